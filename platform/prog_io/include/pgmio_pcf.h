// Programming-file information.  A device keeps, for each device name (or
// the name of a flash child), its list of file-information records, one per
// variant of its programming data; a chain element keeps the variants of
// its own data and the one selected.  A record gives the size of the data,
// the memory geometry of the device, for SRAM devices the
// configuration-status register, the silicon IDs the variant accepts and,
// for flash configuration devices, the erase-block layout per silicon ID.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Erase-block layout of a flash configuration device.
struct PGMIO_GALDRIM_CONSTANTS {
  std::uint32_t boot_boundary = 0;            // word address; blocks starting below it are boot blocks
  std::int16_t block_count = 0;               // entries of block_table
  const std::uint32_t* block_table = nullptr;  // first word address of every erase block, ascending
};

// Constants of a Dovra II / Dovra V device: its user flash, address
// register, control-bit positions in the first four configuration-flash
// words, and the silicon IDs it accepts (each id_bits / n_silicon_ids bits,
// one flag byte per ID).
struct PGMIO_DRUMLOW_CONSTANTS {
  std::uint32_t ufm_bits = 0;
  std::uint32_t ufm_start = 0;
  std::uint8_t address_length = 0;
  std::uint8_t completion_bit = 0;
  std::uint8_t security_bit_1 = 0;
  std::uint8_t security_bit_2 = 0;
  std::uint8_t n_silicon_ids = 0;
  std::uint16_t silicon_id_bits = 0;
  const std::uint8_t* silicon_ids = nullptr;
  const std::uint8_t* silicon_id_flags = nullptr;
};

// A user-flash block of a device: its first word address, its size in bits
// and the width of the address register that reaches it.
struct PGMIO_UFM_BLOCK {
  std::uint32_t start = 0;
  std::uint32_t size_bits = 0;
  std::uint32_t address_width = 0;
};

// Parameters of one NAND flash part, as the records of a NAND density list
// them: 32-bit fields (0 manufacturer code, 1 device code, 25 block count,
// 26 pages per block, 27 data bus width, 28 spare bus words per page, 29
// one more than the spare column of the factory bad-block marker; the
// others are kept for the file's own use), then the small-page flag at
// byte 120.
struct PGMIO_NAND_PARAMETERS {
  std::uint32_t field[30] = {};
  std::uint8_t small_page = 0;
};
static_assert(offsetof(PGMIO_NAND_PARAMETERS, small_page) == 120, "small-page flag at byte 120");

// Memory layout of a socket-programmed device (one variant): a block
// descriptor names ranges of words.  Flag 16 marks a silicon-ID block,
// flag value 1024 a block of flag bits.
struct PGMIO_HW_BLOCK {
  std::uint16_t first_range = 0;
  std::uint16_t first_address = 0;
  std::uint16_t range_count = 0;
  std::uint16_t word_count = 0;
  std::uint32_t bit_mask = 0;
  std::uint16_t flags = 0;
};

// Silicon-ID facts of a variant: words per ID, the ID candidates (each with
// its expected words, one run after the other, and its own socket
// parameter table), the blocks and the column count of the array.
struct PGMIO_SOCKET_VARIANT {
  std::uint16_t siid_word_count = 0;
  std::uint16_t siid_candidate_count = 0;
  std::vector<PGMIO_HW_BLOCK> blocks;
  std::vector<std::uint16_t> expected_siid;
  std::uint32_t column_count = 0;
};

// Row devices (Dovra 7000AE, 7000B and 3000A): a row is one data-register
// scan of 80 x column_groups + gia_bits bits reached through a one-hot
// address of address_length bits.  The timing record's flags: 0x10000 the
// last silicon-ID word may differ when compare_mode is 1, 0x40000 the
// device-specific timing is valid, 0x80000 bulk-erase flag, 0x100000 the
// device does not step its row address by itself.  A silicon-ID descriptor
// (flag 0x10) counts factor_1 x factor_2 words of each entry of the
// silicon-ID table; bit k of the GIA scan sits under gia_mask[k].
struct PGMIO_ROW_TIMING {
  std::uint32_t flags = 0;
  std::uint16_t compare_mode = 0;
  std::uint16_t bulk_erase = 0;
};
struct PGMIO_SIID_DESCRIPTOR {
  std::uint32_t flags = 0;
  std::uint16_t factor_1 = 0;
  std::uint16_t factor_2 = 0;
};
struct PGMIO_ROW_GEOMETRY {
  std::uint32_t column_groups = 0;
  std::uint32_t gia_bits = 0;
  std::uint32_t address_length = 0;
  PGMIO_ROW_TIMING timing;
  std::vector<PGMIO_SIID_DESCRIPTOR> siid_descriptors;
  std::vector<std::uint16_t> siid_table;
  std::uint32_t siid_entries = 0;
  std::vector<std::uint32_t> gia_mask;
};

// A range of device words as the socket programmer reads and writes them.
// Every array holds `word_count` words; `expected` is empty when the
// programming data has none for the range.
struct PGMIO_HW_DATA_RANGE {
  std::uint32_t first_address = 0;
  std::uint32_t word_count = 0;
  std::vector<std::uint32_t> expected;
  std::vector<std::uint32_t> read_back;
  std::vector<std::uint32_t> verify_mask;
  std::vector<std::uint32_t> blank_mask;
  std::uint32_t row = 0;  // row of a row device's program-done range
  bool has_expected() const { return !expected.empty(); }
};

// Words of one register: a silicon-ID read (into `destination`) or a
// security range.  `mask` holds `word_count` words.  For a row device the
// register is the row; a silicon-ID read names bytes of it (first byte,
// byte count, one mask per byte), a security range words of it (start
// word, word count, its data words in `destination`).
struct PGMIO_HW_REGISTER_READ {
  std::uint32_t register_number = 0;
  std::uint32_t first_address = 0;
  std::uint32_t word_count = 0;
  std::vector<std::uint32_t> destination;
  std::vector<std::uint32_t> mask;
};

// The hardware block table of a variant.
struct PGMIO_HW_BLOCK_TABLE {
  std::vector<PGMIO_HW_REGISTER_READ> siid_reads;
  std::vector<PGMIO_HW_REGISTER_READ> security_ranges;
  std::vector<PGMIO_HW_DATA_RANGE> done_ranges;
  std::vector<PGMIO_HW_DATA_RANGE> data_ranges;
};

class PGMIO_PCF_FILE_INFO {
 public:
  PGMIO_PCF_FILE_INFO() = default;
  explicit PGMIO_PCF_FILE_INFO(std::uint64_t device_bit_count, std::uint16_t page_size = 256,
                               std::uint32_t sector_size = 65536)
      : m_device_bits(device_bit_count), m_page_size(page_size), m_sector_size(sector_size) {}
  PGMIO_PCF_FILE_INFO(const PGMIO_PCF_FILE_INFO& other);
  PGMIO_PCF_FILE_INFO& operator=(const PGMIO_PCF_FILE_INFO& other);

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

  // Information word of the variant: for a serial configuration device bit
  // 16 says it takes dummy clocks, bits 4 to 7 give their count in single-IO
  // and bits 8 to 11 in quad-IO reads.
  std::uint32_t get_info_word() const { return m_info_word; }
  void set_info_word(std::uint32_t word) { m_info_word = word; }

  // Silicon-ID table.
  const std::vector<std::uint16_t>& get_silicon_ids() const { return m_silicon_ids; }
  void add_silicon_id(std::uint16_t id) { m_silicon_ids.push_back(id); }
  bool has_silicon_id(std::uint16_t id) const;

  // Dovra II constants (null when the record holds none).  The ID bytes and
  // flags are copied; the record stays owned by this information.
  const PGMIO_DRUMLOW_CONSTANTS* get_drumlow_constants() const { return m_drumlow ? &m_drumlow->record : nullptr; }
  void set_drumlow_constants(const PGMIO_DRUMLOW_CONSTANTS& record, const std::vector<std::uint8_t>& ids,
                             const std::vector<std::uint8_t>& flags);

  // Row geometry, timing and silicon-ID table of a row device.
  const PGMIO_ROW_GEOMETRY& get_row_geometry() const { return m_row; }
  void set_row_geometry(const PGMIO_ROW_GEOMETRY& row) { m_row = row; }
  // Mask of GIA bit k (0 past the list).
  std::uint32_t get_gia_mask(std::uint32_t k) const { return k < m_row.gia_mask.size() ? m_row.gia_mask[k] : 0; }

  // User-flash blocks of the device, in address order (the Dovra II
  // constants give one; empty without them).
  std::vector<PGMIO_UFM_BLOCK> get_ufm_blocks() const;

  // Block layout of the device with `silicon_id`; null when the variant
  // holds none for it.  The record stays owned by this information.
  const PGMIO_GALDRIM_CONSTANTS* get_galdrim_constants(std::uint16_t silicon_id) const;
  void set_galdrim_constants(std::uint16_t silicon_id, std::uint32_t boot_boundary,
                             const std::vector<std::uint32_t>& block_table);

  // NAND parameter records of the variant (NAND flash densities), in order.
  const std::vector<PGMIO_NAND_PARAMETERS>& get_nand_parameters() const { return m_nand; }
  void add_nand_parameters(const PGMIO_NAND_PARAMETERS& record) { m_nand.push_back(record); }

  // Socket parameter tables of socket-programmed devices: one table of
  // kSocketTableWords words per silicon-ID candidate, and the one in force
  // (null when the variant holds none).
  static constexpr std::uint32_t kSocketTableWords = 118;
  const std::uint16_t* get_socket_table() const;
  std::uint32_t get_n_socket_tables() const {
    return static_cast<std::uint32_t>(m_socket_words.size() / kSocketTableWords);
  }
  // Whole tables only (a partial last table is dropped); selects candidate 0.
  void set_socket_tables(const std::vector<std::uint16_t>& words);
  // False (nothing changed) past the last table.
  bool select_socket_table(std::uint32_t candidate);
  std::uint32_t get_socket_candidate() const { return m_socket_candidate; }
  // Silicon-ID candidates and block layout of a socket-programmed device.
  const PGMIO_SOCKET_VARIANT& get_socket_variant() const { return m_socket_variant; }
  void set_socket_variant(const PGMIO_SOCKET_VARIANT& variant) { m_socket_variant = variant; }

 private:
  struct LAYOUT {
    std::uint32_t boot_boundary;
    std::vector<std::uint32_t> blocks;
    PGMIO_GALDRIM_CONSTANTS record;
  };
  void relink();
  struct DRUMLOW {
    PGMIO_DRUMLOW_CONSTANTS record;
    std::vector<std::uint8_t> ids;
    std::vector<std::uint8_t> flags;
  };

  std::uint64_t m_device_bits = 0;
  std::uint16_t m_page_size = 256;
  std::uint32_t m_sector_size = 65536;
  std::uint32_t m_status_length = 0;
  std::uint32_t m_conf_done = 0;
  std::uint32_t m_info_word = 0;
  std::vector<std::uint16_t> m_silicon_ids;
  std::map<std::uint16_t, LAYOUT> m_layouts;
  std::shared_ptr<DRUMLOW> m_drumlow;  // shared by copies; never changed once set
  std::vector<std::uint16_t> m_socket_words;
  std::uint32_t m_socket_candidate = 0;
  std::vector<PGMIO_NAND_PARAMETERS> m_nand;
  PGMIO_SOCKET_VARIANT m_socket_variant;
  PGMIO_ROW_GEOMETRY m_row;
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

// The records of a device, by device name, and the known parts of a CFI
// flash density.
class PGM_PCF_CONTAINER {
 public:
  // Known flash parts of a CFI flash density (empty for other devices).
  const std::vector<PGMIO_CFI_PART>& get_cfi_parts() const { return m_cfi_parts; }
  void add_cfi_part(const PGMIO_CFI_PART& part) { m_cfi_parts.push_back(part); }

  // The records kept for a name, in order; empty when there are none.
  const std::vector<PGMIO_PCF_FILE_INFO>& get_pcf_file_info(const char* device_name) const;
  void add_pcf_file_info(const char* device_name, const PGMIO_PCF_FILE_INFO& info);
  void add_pcf_file_info(const std::string& device_name, const PGMIO_PCF_FILE_INFO& info) {
    add_pcf_file_info(device_name.c_str(), info);
  }

 private:
  std::map<std::string, std::vector<PGMIO_PCF_FILE_INFO>> m_lists;
  std::vector<PGMIO_CFI_PART> m_cfi_parts;
};

// The variants of an element's programming data and the one selected.
class PGMIO_PCF_INFO {
 public:
  std::uint32_t get_n_file_infos() const { return static_cast<std::uint32_t>(m_infos.size()); }
  // Null past the end.
  const PGMIO_PCF_FILE_INFO* get_file_info(std::uint32_t index) const;
  PGMIO_PCF_FILE_INFO* get_file_info(std::uint32_t index);
  void add_file_info(const PGMIO_PCF_FILE_INFO& info) { m_infos.push_back(info); }
  std::uint32_t get_selected_index() const { return m_selected; }
  void set_selected_index(std::uint32_t index) { m_selected = index; }
  // Hardware block tables of socket-programmed devices, by variant index;
  // null past the end.
  PGMIO_HW_BLOCK_TABLE* get_block_table(std::uint32_t index) {
    return index < m_block_tables.size() ? &m_block_tables[index] : nullptr;
  }
  void add_block_table(const PGMIO_HW_BLOCK_TABLE& table) { m_block_tables.push_back(table); }
  // Rebuilds the device image from the expected words of the data ranges
  // of a variant's block table, each word in little-endian bytes: two, or
  // four for a row of more than 16 column groups.
  void svf_update_tree(std::uint32_t index);
  const std::vector<std::uint8_t>& get_image() const { return m_image; }
  std::uint64_t get_image_bit_count() const { return m_image.size() * 8u; }

 private:
  std::vector<std::uint8_t> m_image;
  std::vector<PGMIO_PCF_FILE_INFO> m_infos;
  std::vector<PGMIO_HW_BLOCK_TABLE> m_block_tables;
  std::uint32_t m_selected = 0;
};
