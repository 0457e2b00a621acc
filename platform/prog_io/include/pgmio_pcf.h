// Programming-file information of a device: for each device name its list
// of file-information entries (one per device variant), each giving the
// size of the device's programming data and its memory geometry.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class PGMIO_PCF_FILE_INFO {
 public:
  explicit PGMIO_PCF_FILE_INFO(std::uint32_t device_bit_count = 0, std::uint16_t page_size = 256,
                               std::uint32_t sector_size = 65536)
      : m_bit_count(device_bit_count), m_page_size(page_size), m_sector_size(sector_size) {}

  // Size of the device's programming data in bits.
  std::uint32_t get_device_bit_count() const { return m_bit_count; }
  // Program page and erase sector of the device's memory, in bytes.
  std::uint16_t get_page_size() const { return m_page_size; }
  std::uint32_t get_sector_size() const { return m_sector_size; }

 private:
  std::uint32_t m_bit_count;
  std::uint16_t m_page_size;
  std::uint32_t m_sector_size;
};

class PGM_PCF_CONTAINER {
 public:
  // The entries for a device name; an empty list when there are none.
  const std::vector<PGMIO_PCF_FILE_INFO>& get_pcf_file_info(const char* device_name) const;
  void add_pcf_file_info(const char* device_name, const PGMIO_PCF_FILE_INFO& info);

 private:
  std::map<std::string, std::vector<PGMIO_PCF_FILE_INFO>> m_lists;
};
