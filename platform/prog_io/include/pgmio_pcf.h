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

// A known CFI flash part, as the container of a CFI flash density lists
// them: identifier (manufacturer << 16 | device code), extended
// identifier, name, word and buffer program times in microseconds, whether
// the status is checked after programming, write-buffer size in bytes and
// boot type (1 top boot).
struct PGMIO_CFI_PART {
  std::string name;
  std::uint32_t id = 0;
  std::uint32_t ext_id = 0;
  std::uint32_t word_typical_us = 0;
  std::uint32_t word_max_us = 0;
  std::uint32_t buffer_typical_us = 0;
  std::uint32_t buffer_max_us = 0;
  std::uint8_t check_status = 0;
  std::uint32_t buffer_size = 0;
  std::uint8_t boot = 0;
};

class PGM_PCF_CONTAINER {
 public:
  // Known flash parts of a CFI flash density (empty for other devices).
  const std::vector<PGMIO_CFI_PART>& get_cfi_parts() const { return m_cfi_parts; }
  void add_cfi_part(const PGMIO_CFI_PART& part) { m_cfi_parts.push_back(part); }

  // The entries for a device name; an empty list when there are none.
  const std::vector<PGMIO_PCF_FILE_INFO>& get_pcf_file_info(const char* device_name) const;
  void add_pcf_file_info(const char* device_name, const PGMIO_PCF_FILE_INFO& info);

 private:
  std::map<std::string, std::vector<PGMIO_PCF_FILE_INFO>> m_lists;
  std::vector<PGMIO_CFI_PART> m_cfi_parts;
};
