// The serial flash database of the programming-file library and the
// per-device mapping of the flashes found behind the loaders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One serial flash description.
struct PGMIO_FLASH_RECORD {
  std::string name;                 // e.g. "KFDS16"
  std::string manufacturer;         // e.g. "Xandel"
  std::uint8_t silicon_id = 0;      // one-byte silicon identifier (0: none)
  std::uint8_t jedec_id[3] = {0, 0, 0};  // maker, type, capacity (all 0: none)
  std::uint8_t quad_device_code = 0;
  std::uint32_t size_bits = 0;
  std::uint32_t sector_size = 0;    // bytes per erase sector
  std::uint32_t sector_erase_timeout_s = 0;
  bool configure_after_identification = false;
  bool clear_status_after_identification = false;
  bool flag_status_device = false;
  std::uint8_t die_count = 1;
  bool half_size_image = false;     // a 16-Mbit image is accepted
  bool word_program = false;
  bool four_byte_addressing = false;
  std::uint8_t block_protect_mask = 0;
  std::uint8_t unprotect_value = 0;
  std::uint8_t protect_levels = 255;  // 255: not described
  std::uint8_t bottom_protect_mask = 0;
  std::uint8_t protection_mask = 0;
  std::uint32_t bulk_erase_timeout = 0;
  std::uint32_t factory_option_end = 0;
  std::uint32_t page_program_time_us = 0;
};

class PGMIO_FLASH_MANAGER {
 public:
  // `device_count` mapping slots, one per chain element; the flags are kept
  // for the caller and do not change the database.
  PGMIO_FLASH_MANAGER(bool flag1, std::uint32_t device_count, bool flag2, bool flag3);

  // Maps device `device_index` to the flash with that identifier: one byte
  // (silicon ID) or three (JEDEC, least significant byte first: capacity,
  // type, maker).  False when the database does not know it (the mapping
  // is then cleared).
  bool flash_id_database_mapping(bool silicon_id, std::uint32_t device_index, const std::uint8_t* id_bytes);
  // The mapped record of a device, null when none.
  const PGMIO_FLASH_RECORD* get_flash_mapping_index(std::uint32_t device_index, bool flag) const;
  const char* sfl_get_device_name(std::uint32_t device_index) const;
  const char* sfl_get_manufacturer_name(std::uint32_t device_index) const;
  // Longest page-program time among the mapped flashes, in microseconds.
  std::uint32_t sfl_get_chain_longest_program_utime() const;

  // The database (process-wide).  Built-in entries (ours):
  //   "KFDS4"   silicon ID 0x12   4 Mbit   64 KiB sectors
  //   "KFDS16"  silicon ID 0x14  16 Mbit   64 KiB sectors
  //   "KFDS64"  silicon ID 0x16  64 Mbit   64 KiB sectors
  //   "KFDQ256" JEDEC 20 BA 19  256 Mbit   64 KiB sectors, 4-byte addresses
  static void add_record(const PGMIO_FLASH_RECORD& record);
  static void reset_database();
  static std::vector<PGMIO_FLASH_RECORD> database();

 private:
  std::vector<int> m_mapping;  // database index per device, -1 none
  std::vector<PGMIO_FLASH_RECORD> m_records;  // copies of the mapped records
};
