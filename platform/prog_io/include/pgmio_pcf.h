// Programming-file information of a device: for each device name (or the
// name of a flash child) its list of file-information records, one per
// variant of its programming data, giving the size of the data, the memory
// geometry of the device and, for SRAM devices, the configuration-status
// register.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class PGMIO_PCF_FILE_INFO {
 public:
  PGMIO_PCF_FILE_INFO() = default;
  explicit PGMIO_PCF_FILE_INFO(std::uint64_t device_bit_count, std::uint16_t page_size = 256,
                               std::uint32_t sector_size = 65536)
      : m_device_bits(device_bit_count), m_page_size(page_size), m_sector_size(sector_size) {}

  // Size of the device's programming data in bits.
  std::uint64_t get_device_bit_count() const { return m_device_bits; }
  void set_device_bit_count(std::uint64_t bits) { m_device_bits = bits; }
  // Program page and erase sector of the device's memory, in bytes.
  std::uint16_t get_page_size() const { return m_page_size; }
  std::uint32_t get_sector_size() const { return m_sector_size; }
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
  std::uint16_t m_page_size = 256;
  std::uint32_t m_sector_size = 65536;
  std::uint32_t m_status_length = 0;
  std::uint32_t m_conf_done = 0;
};

class PGM_PCF_CONTAINER {
 public:
  // The records kept for a name, in order; empty when there are none.
  const std::vector<PGMIO_PCF_FILE_INFO>& get_pcf_file_info(const char* device_name) const;
  void add_pcf_file_info(const char* device_name, const PGMIO_PCF_FILE_INFO& info);
  void add_pcf_file_info(const std::string& device_name, const PGMIO_PCF_FILE_INFO& info) {
    add_pcf_file_info(device_name.c_str(), info);
  }

 private:
  std::map<std::string, std::vector<PGMIO_PCF_FILE_INFO>> m_lists;
};
