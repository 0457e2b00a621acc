// The socket-adapter catalogue: for each adapter identifier the channels
// of its named pins, the pins each device uses, the devices it accepts and
// the pins of its serial data and status lines.  Entered with `begin` and
// left with `end` (nested brackets are counted).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pgm_device.h"

struct PGMIO_CHANNEL_PIN_PAIR {
  std::string name;
  std::int32_t channel;  // negative: not connected
};

typedef std::vector<PGMIO_CHANNEL_PIN_PAIR> PGMIO_PIN_LIST;

class PGMIO_ADAPTER_MAPPING {
 public:
  explicit PGMIO_ADAPTER_MAPPING(std::uint32_t id, std::uint32_t channel_groups = 5)
      : m_id(id), m_groups(channel_groups) {}

  std::uint32_t get_id() const { return m_id; }
  std::uint32_t get_channel_group_count() const { return m_groups; }

  // Channel of an adapter pin; -1 when the adapter has no such pin.
  std::int32_t get_pin_to_channel(const char* pin) const;
  const PGMIO_PIN_LIST& get_channel_pin_list() const { return m_pins; }
  void add_pin(const std::string& name, std::int32_t channel) { m_pins.push_back({name, channel}); }

  // Pins of one device in this adapter; null when the adapter lists none.
  const PGMIO_PIN_LIST* get_p2c_list(DEV_DEVICE_ENUM device) const { return find(m_p2c, device); }
  void set_p2c_list(DEV_DEVICE_ENUM device, PGMIO_PIN_LIST pins) { m_p2c[device] = std::move(pins); }
  // Serial data in, read data in and status out pins of a device; null
  // when the adapter defines none of that kind for it.
  const PGMIO_PIN_LIST* get_sdin_list(DEV_DEVICE_ENUM device) const { return find(m_sdin, device); }
  const PGMIO_PIN_LIST* get_rdin_list(DEV_DEVICE_ENUM device) const { return find(m_rdin, device); }
  const PGMIO_PIN_LIST* get_sco_list(DEV_DEVICE_ENUM device) const { return find(m_sco, device); }
  void set_sdin_list(DEV_DEVICE_ENUM device, PGMIO_PIN_LIST pins) { m_sdin[device] = std::move(pins); }
  void set_rdin_list(DEV_DEVICE_ENUM device, PGMIO_PIN_LIST pins) { m_rdin[device] = std::move(pins); }
  void set_sco_list(DEV_DEVICE_ENUM device, PGMIO_PIN_LIST pins) { m_sco[device] = std::move(pins); }
  // Read and serial data-out pins of a device; null when none.
  const PGMIO_PIN_LIST* get_rdo_list(DEV_DEVICE_ENUM device) const { return find(m_rdo, device); }
  void set_rdo_list(DEV_DEVICE_ENUM device, PGMIO_PIN_LIST pins) { m_rdo[device] = std::move(pins); }

  bool is_device_supported(DEV_DEVICE_ENUM device, std::uint32_t number) const {
    return m_devices.count({device, number}) != 0;
  }
  bool is_die_type_supported(DEV_DEVICE_ENUM device) const { return m_dies.count(device) != 0; }
  void add_device(DEV_DEVICE_ENUM device, std::uint32_t number) { m_devices.insert({device, number}); }
  void add_die_type(DEV_DEVICE_ENUM device) { m_dies.insert(device); }

 private:
  static const PGMIO_PIN_LIST* find(const std::map<DEV_DEVICE_ENUM, PGMIO_PIN_LIST>& lists, DEV_DEVICE_ENUM device) {
    auto it = lists.find(device);
    return it == lists.end() ? nullptr : &it->second;
  }

  std::uint32_t m_id;
  std::uint32_t m_groups;
  PGMIO_PIN_LIST m_pins;
  std::map<DEV_DEVICE_ENUM, PGMIO_PIN_LIST> m_p2c, m_sdin, m_rdin, m_sco, m_rdo;
  std::set<std::pair<DEV_DEVICE_ENUM, std::uint32_t>> m_devices;
  std::set<DEV_DEVICE_ENUM> m_dies;
};

class PGMIO_ADAPTER_MANAGER {
 public:
  static PGMIO_ADAPTER_MANAGER* get_instance();

  void begin() { ++m_depth; }
  void end() {
    if (m_depth > 0) --m_depth;
  }
  // Open brackets (begin without end).
  std::uint32_t depth() const { return m_depth; }

  // The adapter with identifier `id`; null when the catalogue has none.
  // The mapping stays owned by the catalogue.
  const PGMIO_ADAPTER_MAPPING* get_adapter_info(std::uint32_t id) const;
  void add_adapter(const PGMIO_ADAPTER_MAPPING& mapping);
  // Forgets every adapter and open bracket.
  void clear();

 private:
  std::map<std::uint32_t, std::unique_ptr<PGMIO_ADAPTER_MAPPING>> m_adapters;
  std::uint32_t m_depth = 0;
};
