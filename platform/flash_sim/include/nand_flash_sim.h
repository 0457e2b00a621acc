// A simulated NAND flash, for the tests of the NAND flash loader: the
// part is driven by command, address and data cycles as its pins see them.
//
// Large-page parts (2048-byte or 1024-word pages, 64 pages per block) take
// the ONFI-style command set: 0x00 / 0x30 read a page (two column and two
// row cycles), 0x80 / 0x10 program a page, 0x60 / 0xD0 erase a block (two
// row cycles), 0x70 status, 0x90 identifier (one address cycle), 0xEF set
// features (one address cycle, four parameter bytes), 0xFF reset.  Small-
// page parts (512-byte pages, 32 pages per block) take one column and three
// row cycles and start the read when the last address cycle arrives; the
// pointer commands 0x00 (area A), 0x01 (second half of the page) and 0x50
// (spare area) choose where the column counts from.  0x00 without address
// cycles after 0x70 goes back to the data output of the page register.
//
// Status: bit 7 not write-protected, bit 6 ready, bit 3 rewrite
// recommended, bit 0 the last erase or program failed.  Programming only
// clears bits.  Faults: factory bad blocks (marker 0x00 in the spare of
// pages 0 and 1, never erasable), erase and program failures per block,
// bits flipped on every read of a page, write protection, a part that
// stays busy for a number of status reads or for ever.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

struct NAND_FLASH_CONFIG {
  std::uint8_t manufacturer = 0x2C;
  std::uint8_t device = 0xF1;
  std::uint32_t bus_width = 8;          // 8 or 16
  bool small_page = false;
  std::uint32_t page_words = 2048;      // main area, bus words
  std::uint32_t spare_words = 64;       // spare area, bus words
  std::uint32_t pages_per_block = 64;
  std::uint32_t block_count = 1024;
  std::uint32_t marker_column = 0;      // spare column of the factory marker
};

class NAND_FLASH_SIM {
 public:
  explicit NAND_FLASH_SIM(NAND_FLASH_CONFIG config);

  // Pin cycles.
  void command(std::uint8_t code);
  void address(std::uint8_t byte);
  void data_in(std::uint32_t word);
  std::uint32_t data_out();

  // Faults.
  void mark_factory_bad(std::uint32_t block);
  void fail_erase(std::uint32_t block) { m_erase_fails.insert(block); }
  void fail_program(std::uint32_t block) { m_program_fails.insert(block); }
  // Flips `bit` of word `word` (page words, then spare words) on every read
  // of the page.
  void flip_on_read(std::uint32_t block, std::uint32_t page, std::uint32_t word, std::uint32_t bit);
  void clear_flips() { m_flips.clear(); }
  void set_write_protected(bool on) { m_write_protected = on; }
  void set_busy_reads(std::uint32_t reads) { m_busy_after_op = reads; }
  void set_busy_forever(bool on) { m_busy_forever = on; }
  void set_rewrite_recommended(bool on) { m_rewrite = on; }

  // Direct access for the tests: the words of a page (main then spare).
  std::vector<std::uint32_t> page(std::uint32_t block, std::uint32_t page) const;
  void set_page(std::uint32_t block, std::uint32_t page, const std::vector<std::uint32_t>& words);
  // Main-area bytes of a block, low byte first for a 16-bit part.
  std::vector<std::uint8_t> block_bytes(std::uint32_t block) const;
  bool is_erased(std::uint32_t block) const;

  const NAND_FLASH_CONFIG& config() const { return m_config; }
  std::uint32_t erase_count(std::uint32_t block) const;
  std::uint32_t program_count(std::uint32_t block) const;
  // Parameters of the last set-features per feature address.
  const std::map<std::uint8_t, std::vector<std::uint8_t>>& features() const { return m_features; }
  std::uint32_t commands_seen(std::uint8_t code) const;

 private:
  enum MODE { IDLE, READ, STATUS, ID, PROGRAM, ERASE, FEATURES };
  std::uint32_t page_size() const { return m_config.page_words + m_config.spare_words; }
  std::uint32_t word_mask() const { return m_config.bus_width == 16 ? 0xFFFFu : 0xFFu; }
  std::uint32_t page_index(std::uint32_t block, std::uint32_t page) const {
    return block * m_config.pages_per_block + page;
  }
  void decode_address(bool with_column);
  void load_page_register();
  std::uint8_t status() const;
  void finish_operation(bool failed);

  NAND_FLASH_CONFIG m_config;
  std::map<std::uint32_t, std::vector<std::uint32_t>> m_pages;  // absent: erased
  std::set<std::uint32_t> m_factory_bad;
  std::set<std::uint32_t> m_erase_fails;
  std::set<std::uint32_t> m_program_fails;
  std::map<std::uint32_t, std::vector<std::pair<std::uint32_t, std::uint32_t>>> m_flips;
  std::map<std::uint32_t, std::uint32_t> m_erases;
  std::map<std::uint32_t, std::uint32_t> m_programs;
  std::map<std::uint8_t, std::uint32_t> m_commands;
  std::map<std::uint8_t, std::vector<std::uint8_t>> m_features;
  bool m_write_protected = false;
  bool m_busy_forever = false;
  bool m_rewrite = false;
  std::uint32_t m_busy_after_op = 0;
  std::uint32_t m_busy_left = 0;
  bool m_failed = false;

  MODE m_mode = IDLE;
  std::uint8_t m_setup = 0;  // the command whose address cycles are coming
  std::vector<std::uint8_t> m_address;
  std::uint32_t m_pointer = 0;  // small page: 0 area A, 1 second half, 2 spare
  std::uint32_t m_block = 0;
  std::uint32_t m_page = 0;
  std::uint32_t m_column = 0;
  std::vector<std::uint32_t> m_register;
  std::uint32_t m_id_index = 0;
  std::uint8_t m_feature_address = 0;
  std::vector<std::uint8_t> m_feature_bytes;
};
