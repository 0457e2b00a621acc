// Programming-file information of a device: one record per variant of its
// programming data, looked up by the name of the device (or of a flash
// child) that the data is for.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class PGMIO_PCF_FILE_INFO {
 public:
  PGMIO_PCF_FILE_INFO() = default;

  // Size of the device's image in bits.
  std::uint64_t get_device_bit_count() const { return m_device_bits; }
  void set_device_bit_count(std::uint64_t bits) { m_device_bits = bits; }
  // Length of the configuration-status register and the position of the
  // CONF_DONE bit in it (SRAM devices).
  std::uint32_t get_status_register_length() const { return m_status_length; }
  std::uint32_t get_conf_done_position() const { return m_conf_done; }
  void set_status_register(std::uint32_t length, std::uint32_t conf_done_position) {
    m_status_length = length;
    m_conf_done = conf_done_position;
  }

 private:
  std::uint64_t m_device_bits = 0;
  std::uint32_t m_status_length = 0;
  std::uint32_t m_conf_done = 0;
};

class PGM_PCF_CONTAINER {
 public:
  // The records kept for `name`, in order; empty when there are none.
  const std::vector<PGMIO_PCF_FILE_INFO>& get_pcf_file_info(const char* name) const;
  void add_pcf_file_info(const std::string& name, const PGMIO_PCF_FILE_INFO& info) { m_records[name].push_back(info); }

 private:
  std::map<std::string, std::vector<PGMIO_PCF_FILE_INFO>> m_records;
};
