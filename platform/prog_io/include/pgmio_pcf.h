// Device information that comes with a device's programming data: one
// entry per device variant, each with the device's memory size in bits,
// the silicon IDs the variant accepts and, for flash configuration
// devices, the erase-block layout per silicon ID.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

// Erase-block layout of a flash configuration device.
struct PGMIO_GALDRIM_CONSTANTS {
  std::uint32_t boot_boundary = 0;            // word address; blocks starting below it are boot blocks
  std::int16_t block_count = 0;               // entries of block_table
  const std::uint32_t* block_table = nullptr;  // first word address of every erase block, ascending
};

class PGMIO_PCF_FILE_INFO {
 public:
  explicit PGMIO_PCF_FILE_INFO(std::uint64_t device_bit_count = 0) : m_bit_count(device_bit_count) {}
  PGMIO_PCF_FILE_INFO(const PGMIO_PCF_FILE_INFO& other);
  PGMIO_PCF_FILE_INFO& operator=(const PGMIO_PCF_FILE_INFO& other);

  std::uint64_t get_device_bit_count() const { return m_bit_count; }
  void set_device_bit_count(std::uint64_t bits) { m_bit_count = bits; }

  // Silicon-ID table.
  const std::vector<std::uint16_t>& get_silicon_ids() const { return m_silicon_ids; }
  void add_silicon_id(std::uint16_t id) { m_silicon_ids.push_back(id); }
  bool has_silicon_id(std::uint16_t id) const;

  // Block layout of the device with `silicon_id`; null when the variant
  // holds none for it.  The record stays owned by this information.
  const PGMIO_GALDRIM_CONSTANTS* get_galdrim_constants(std::uint16_t silicon_id) const;
  void set_galdrim_constants(std::uint16_t silicon_id, std::uint32_t boot_boundary,
                             const std::vector<std::uint32_t>& block_table);

 private:
  struct LAYOUT {
    std::uint32_t boot_boundary;
    std::vector<std::uint32_t> blocks;
    PGMIO_GALDRIM_CONSTANTS record;
  };
  void relink();

  std::uint64_t m_bit_count;
  std::vector<std::uint16_t> m_silicon_ids;
  std::map<std::uint16_t, LAYOUT> m_layouts;
};

// The variants of a device's programming data and the one selected.
class PGMIO_PCF_INFO {
 public:
  std::uint32_t get_n_file_infos() const { return static_cast<std::uint32_t>(m_infos.size()); }
  // Null past the end.
  const PGMIO_PCF_FILE_INFO* get_file_info(std::uint32_t index) const;
  PGMIO_PCF_FILE_INFO* get_file_info(std::uint32_t index);
  void add_file_info(const PGMIO_PCF_FILE_INFO& info) { m_infos.push_back(info); }
  std::uint32_t get_selected_index() const { return m_selected; }
  void set_selected_index(std::uint32_t index) { m_selected = index; }

 private:
  std::vector<PGMIO_PCF_FILE_INFO> m_infos;
  std::uint32_t m_selected = 0;
};
