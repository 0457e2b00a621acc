// The simulated cables, devices and debug hubs behind sld_hostapi.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sld_hostapi.h"

// Behaviour of one hub node: its instruction register and the data
// registers the instructions select.
class SLD_NODE_MODEL {
 public:
  virtual ~SLD_NODE_MODEL() = default;
  // Loads an instruction; returns what the instruction register captured.
  virtual std::uint32_t access_ir(std::uint32_t instruction) = 0;
  // Shifts `bits` bits in (bit 0 first) and returns the bits shifted out.
  virtual std::vector<bool> access_dr(const std::vector<bool>& in) = 0;
  virtual void run_test_idle(std::uint32_t clocks) { (void)clocks; }
};

// A node whose instructions select plain shift registers: shifting n bits
// returns the register's low n bits and leaves the bits shifted in (a
// register longer than n keeps its top bits and moves them down).
class SLD_REGISTER_NODE : public SLD_NODE_MODEL {
 public:
  // Width of the register each instruction selects.
  explicit SLD_REGISTER_NODE(std::map<std::uint32_t, std::uint32_t> widths) : m_widths(std::move(widths)) {}
  std::uint32_t access_ir(std::uint32_t instruction) override;
  std::vector<bool> access_dr(const std::vector<bool>& in) override;
  std::uint32_t instruction() const { return m_instruction; }
  std::vector<bool>& reg(std::uint32_t instruction);
  std::uint32_t clocks() const { return m_clocks; }
  void run_test_idle(std::uint32_t clocks) override { m_clocks += clocks; }

 private:
  std::map<std::uint32_t, std::uint32_t> m_widths;
  std::map<std::uint32_t, std::vector<bool>> m_regs;
  std::uint32_t m_instruction = 0;
  std::uint32_t m_clocks = 0;
};

struct SLD_SIM_NODE {
  std::uint16_t manufacturer;
  std::uint8_t type;
  std::uint8_t version;
  std::uint8_t instance;
  std::shared_ptr<SLD_NODE_MODEL> model;
};

// A debug hub: its nodes, in node-index order.
struct SLD_SIM_HUB {
  std::uint8_t version = 1;
  std::vector<SLD_SIM_NODE> nodes;
};

namespace sld_sim {

void reset();
void add_hardware(std::uint32_t hardware_id, const std::string& name);
// Adds a device to the cable's chain (after those before); `hub` null: the
// device has no debug hub.  Returns the device's chain position.
std::uint32_t add_device(const std::string& hardware_name, const std::string& device_name,
                         std::shared_ptr<SLD_SIM_HUB> hub);
std::shared_ptr<SLD_SIM_HUB> hub_of(const std::string& hardware_name, std::uint32_t position);
// Devices reported by sld_get_device until the next refresh: a cable
// whose device list is stale reports `stale_count` entries first.
void set_stale_until_refresh(const std::string& hardware_name, std::uint32_t stale_count);

// Calls made, one line each ("sld_node_access_dr(n1, 15, 00000000, out, 0)").
const std::vector<std::string>& log();
void clear_log();
// The next call of `function` answers `code` without doing anything.
void script_result(const std::string& function, SLD_ERROR code);
std::size_t open_handles();

}  // namespace sld_sim
