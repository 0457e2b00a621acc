// NAND flash loader: NAND flashes wired to an FPGA that runs the NAND flash
// loader image, reached as a node of the FPGA's debug hub.  The host drives
// the flash's command, address and data cycles through the node; bad blocks
// are redirected to replacement blocks of a reserved block area (RBA) at a
// fixed place in the flash, recorded in a bad-block table kept in the RBA,
// and small pages carry a Hamming ECC computed here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pgme_algorithm.h"
#include "pgme_sld.h"
#include "sld_hostapi.h"

class PGME_NPFL_ALGORITHM : public PGME_JTAG_ALGORITHM {
 public:
  // Process-wide settings, written by initialize.
  struct SETTINGS {
    bool full_chip_erase = false;
    bool ecc_disabled = true;
    std::uint32_t read_wait_us = 25;
    bool disable_verify_with_header = true;
    bool extended_debug = false;
    std::uint32_t ip_version = 0;
    std::uint32_t access_scan_bits = 17;
  };
  static SETTINGS& settings();
  // Back to the values before the first initialize.
  static void reset_process_settings();

  PGME_NPFL_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle,
                      std::uint32_t hardware_id);
  ~PGME_NPFL_ALGORITHM() override;

  // Lifecycle.
  bool initialize(std::uint32_t position) override;
  bool terminate(std::uint32_t position) override;
  using PGME_ALGORITHM::count_devices_for_operation;
  std::uint32_t count_devices_for_operation(std::uint32_t op_mask, std::uint64_t ignored, bool enable);
  std::vector<std::uint32_t> get_flash_indices() const { return m_flash_positions; }
  std::string get_nand_device_name(std::string* name, std::uint32_t position);
  bool select_devices(std::uint32_t address, std::uint32_t op_mask, std::uint32_t position, bool advance,
                      bool reset_flash_index);
  bool identify_flash();
  // False, the image and the area named, when an image of an active
  // element does not fit the flash identified, or would put data into its
  // reserved block area (which every step leaves out).
  bool images_fit();

  // Steps (results count as booleans).
  using PGME_ALGORITHM::erase;
  bool erase(std::uint32_t position, bool program_follows);
  std::uint32_t program(std::uint32_t position) override;
  std::uint32_t blank_check(std::uint32_t position) override { return read_back(position, false, false) ? 1 : 0; }
  std::uint32_t verify(std::uint32_t position) override { return read_back(position, true, false) ? 1 : 0; }
  std::uint32_t examine(std::uint32_t position) override { return read_back(position, false, true) ? 1 : 0; }
  bool read_back(std::uint32_t position, bool verify, bool examine);

  // Node commands.
  // `code` (when given) gets the hub's answer to a load that failed.
  bool load_node_instruction(std::uint32_t low, SLD_ERROR* code = nullptr);
  bool wait_flash_access(std::uint32_t* information, bool wait);
  bool send_command(std::uint32_t command);
  bool send_address_byte(std::uint32_t byte);
  bool send_address_cycles(std::uint32_t count);
  bool read_word(std::uint32_t* word);
  bool read_words(std::uint32_t count, std::uint8_t* out);
  bool read_status_words(std::uint32_t count, std::uint32_t* value);
  bool read_status(std::uint32_t* status, bool rewrite_check);
  bool start_page_read(bool second_half, bool spare, bool command_only);
  bool node_delay(std::uint32_t microseconds);
  void set_address(std::uint32_t block, std::uint32_t page, std::uint32_t column);

  // Bad-block table, reserved block area and ECC.
  bool find_bad_block_table();
  bool write_bad_block_table(bool complete);
  bool allocate_replacement_block(std::uint32_t* next_candidate, std::uint32_t* replacement,
                                  std::uint32_t new_entries, const std::vector<std::uint32_t>& new_replacements,
                                  std::uint32_t* attempts, std::uint32_t bad_block);
  bool is_good_block(std::uint32_t block);
  static void sort_bad_block_pairs(std::uint32_t* keys, std::uint32_t* values, int first, int last);
  static void compute_ecc(std::uint8_t* ecc, const std::uint8_t* chunk);
  static bool correct_ecc(const std::uint8_t* computed, const std::uint8_t* stored, std::uint8_t* chunk);
  bool program_spare_ecc(std::uint8_t* page, std::uint32_t page_bytes, bool with_data);
  // The ECC check of a small page followed by its spare area, correcting in
  // place; false when a chunk cannot be corrected.
  bool check_page_ecc(std::uint8_t* buffer);

  // Erase, program and read-back helpers.
  bool erase_block(std::uint32_t block);
  bool program_block(std::uint32_t block, std::uint32_t first_page, std::uint32_t column, bool* second_half,
                     const std::uint8_t* image, std::uint32_t image_size, std::uint32_t* data_offset,
                     std::uint32_t* failures);
  bool read_page(std::uint32_t bytes, std::uint8_t* out);
  bool read_page_with_header(std::uint32_t words, std::uint8_t* out, bool second_half);

  // Where an image child lies in the flash.
  struct START {
    std::uint32_t first_block = 0;
    std::uint32_t first_page = 0;
    std::uint32_t column = 0;  // bytes
    bool second_half = false;
    std::uint32_t last_block = 0;
  };
  START start_position(std::uint64_t start, std::uint64_t size) const;

  // State, for the tests.
  std::uint32_t rba_start() const { return m_rba_start; }
  std::uint32_t rba_end() const { return m_rba_end; }
  std::uint32_t rba_first_block() const { return m_rba_first_block; }
  std::uint32_t rba_last_block() const { return m_rba_last_block; }
  bool small_page() const { return m_small_page; }
  std::uint32_t bus_width() const { return m_nand_data_bus_width; }
  std::uint32_t density() const { return m_nand_density; }
  std::uint32_t block_count() const { return m_nand_block_count; }
  std::uint32_t page_words() const { return m_nand_page_size; }
  std::uint32_t spare_words() const { return m_nand_spare_size; }
  std::uint32_t bbt_block() const { return m_nand_bbt_block; }
  bool bbt_complete() const { return m_bbt_complete; }
  bool bbt_update_pending() const { return m_bbt_update_pending; }
  const std::vector<std::uint32_t>& bbt_bad_blocks() const { return m_nand_bbt_bad_block; }
  const std::vector<std::uint32_t>& bbt_replaced_blocks() const { return m_nand_bbt_replaced_block; }
  void set_bad_block_table(std::vector<std::uint32_t> bad, std::vector<std::uint32_t> replaced) {
    m_nand_bbt_bad_block = std::move(bad);
    m_nand_bbt_replaced_block = std::move(replaced);
    m_nand_bbt_total_bad_block = static_cast<std::uint32_t>(m_nand_bbt_bad_block.size());
  }
  const std::uint32_t* address_cycle() const { return m_address_cycle; }
  std::uint32_t node_instruction() const { return m_node_instruction; }
  bool node_found() const { return m_npfl_node_found; }

 private:
  std::uint32_t bytes_per_word() const { return m_nand_data_bus_width / 8; }
  std::uint32_t page_bytes() const { return m_nand_page_size * bytes_per_word(); }
  std::uint32_t block_bytes() const { return m_nand_block_size * bytes_per_word(); }
  std::uint32_t spare_bytes() const { return m_nand_spare_size * bytes_per_word(); }
  std::uint32_t single_page_bytes() const { return m_nand_single_page_size * bytes_per_word(); }
  bool in_rba(std::uint32_t block) const { return block >= m_rba_first_block && block <= m_rba_last_block; }
  bool is_active(std::uint32_t position) const {
    return position < chain_size() && m_device_states[position].active();
  }
  bool ecc_on_small_page() const { return m_small_page && !settings().ecc_disabled; }
  bool stopped() const { return user_stop(); }
  bool ir(std::uint32_t instruction, SLD_ERROR* code = nullptr);
  // `out` (when given) is capture words of m_captures: the flush that
  // writes them may come after the caller's frame is gone.
  bool dr(std::uint32_t bits, const std::uint32_t* in, std::uint32_t* out);
  // Notes the first node call of the run that failed; true for success.
  bool node_ok(SLD_ERROR code) { return m_fault.note(code); }
  bool flush_node() { return node_ok(m_captures.flush(m_node)); }
  // A step's result: false, with the hub's error posted once, after a
  // failed node call.
  bool step_result(bool ok) { return m_fault.result(ok, m_quiet); }
  // A node call failed: nothing read since can be trusted, and no block
  // may be taken for bad on its account.
  bool node_failed() const { return m_fault.failed(); }
  bool data_scan(std::uint32_t bits, std::uint32_t value);
  bool node_lock();
  // `count` word scans of the data output (instruction 0x13) under the
  // node lock, flushed.
  bool read_scans(std::uint32_t count, std::vector<std::uint32_t>* words);
  // The child's start and size in bytes (with their trace lines) and where
  // it lies in the flash.
  START begin_child(const PGM_CHAIN_ELEMENT* element, std::uint32_t k, std::uint64_t* start,
                    std::uint32_t* size) const;
  void reset_progress();
  void progress(std::uint64_t done, std::uint64_t total);
  void read_settings();
  bool discover(std::uint32_t position);
  bool set_features();
  void forget_table();
  // Adds the run's new entries in front of the table and traces the
  // counts; false, with its message, when the RBA cannot hold the total.
  bool add_new_entries(const std::vector<std::uint32_t>& bad, const std::vector<std::uint32_t>& replaced,
                       std::uint32_t developed, int line);
  bool read_table_header(std::uint32_t block, std::uint32_t page, std::uint32_t* header, bool status);
  bool write_table_pages(std::uint32_t target, const std::vector<std::uint32_t>& values);
  void clear_table_header(std::uint32_t target);
  bool replace_in_rba(std::uint32_t* candidate, std::uint32_t* replacement, std::uint32_t bad_block);

  // Image children of an element.
  int nand_child(const PGM_CHAIN_ELEMENT* element) const;
  std::vector<std::uint32_t> image_children(const PGM_CHAIN_ELEMENT* element, std::uint32_t bits) const;
  const std::uint8_t* image_base(PGM_CHAIN_ELEMENT* element, std::uint64_t start, std::vector<std::uint8_t>* copy,
                                 std::uint32_t size) const;
  void count_image_size(std::uint64_t* bytes, std::uint64_t* blocks, std::uint32_t bits);
  void mark_examined_child(PGM_CHAIN_ELEMENT* element);
  bool compare_read_data(const std::uint8_t* read, const std::uint8_t* expected, std::uint32_t count,
                         std::uint64_t address, bool verify, std::uint32_t position);
  bool read_one_page(std::uint32_t block, std::uint32_t page, std::uint32_t column, bool second_half,
                     std::uint32_t portion, bool full_page, bool use_header, std::vector<std::uint8_t>* buffer);
  bool program_image_block(std::uint32_t block, const START& s, bool first, bool* second_half,
                           const std::uint8_t* image, std::uint32_t size, std::uint32_t* offset,
                           std::uint32_t* failures);

  PGME_JTAG_CHAIN* m_jtag_chain_ref;
  std::uint32_t m_hardware_id;
  const char* m_hardware_name = nullptr;
  bool m_npfl_node_found = false;
  bool m_quiet = false;  // a name query: causes of a failure are not posted
  std::uint32_t m_flash_index = 0;
  std::uint32_t m_address_cycle[4] = {0, 0, 0, 0};
  std::uint32_t m_nand_density = 0;
  std::uint32_t m_nand_block_count = 0;
  std::uint32_t m_nand_pages_per_block = 0;
  std::uint32_t m_nand_data_bus_width = 8;
  std::uint32_t m_nand_bad_block_marker = 0;
  std::uint32_t m_nand_block_size = 0;
  std::uint32_t m_nand_block_spare_size = 0;
  std::uint32_t m_nand_page_size = 0;
  std::uint32_t m_nand_spare_size = 0;
  std::uint32_t m_nand_single_page_size = 0;
  std::uint32_t m_nand_bbt_block = 0;
  std::uint32_t m_nand_bbt_total_bad_block = 0;
  std::vector<std::uint32_t> m_nand_bbt_bad_block;
  std::vector<std::uint32_t> m_nand_bbt_replaced_block;
  std::uint32_t m_rba_start = 0;
  std::uint32_t m_rba_end = 0;
  std::uint32_t m_rba_first_block = 0;
  std::uint32_t m_rba_last_block = 0;
  bool m_bbt_update_pending = false;
  bool m_bbt_complete = false;
  bool m_small_page = false;
  std::vector<std::uint32_t> m_flash_positions;
  SLD_NODE m_node = 0;
  bool m_node_open = false;
  PGME_SLD_CAPTURES m_captures;
  PGME_SLD_FAULT m_fault;
  std::vector<SLD_HUB> m_hub;
  std::vector<bool> m_hub_open;
  std::uint32_t m_loader_position = 0xFFFFFFFFu;
  std::uint32_t m_node_instruction = 15;
};
