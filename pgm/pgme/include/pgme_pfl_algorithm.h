// Parallel flash loader: CFI parallel flashes wired to an FPGA that runs
// the parallel flash loader image, reached as a node of the FPGA's debug
// hub.  The host drives the flash bus through the loader one command
// cycle or data word at a time; up to 16 flash locations per loader.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pgme_algorithm.h"
#include "pgme_sld.h"
#include "sld_hostapi.h"

class PGME_PFL_ALGORITHM : public PGME_JTAG_ALGORITHM {
 public:
  enum : std::uint32_t { CMD_NONE = 0, CMD_INTEL = 1, CMD_AMD = 2 };
  enum : std::uint32_t { MOD_WORD = 1, MOD_BUFF = 2 };
  static constexpr std::uint32_t kMaxLocations = 16;

  struct FLASH_INFO {
    std::string name = "unknown";
    std::uint32_t command_set = 0;
    std::uint32_t mode = 0;
    std::uint32_t density = 0;  // Mbit
    std::uint32_t data_width = 16;
    std::uint32_t typical_program_time = 0;  // us
    std::uint32_t max_program_time = 0;      // us
    std::uint32_t buffer_size = 0;           // bytes
    std::uint8_t check_program_status = 0;
    std::uint8_t dual_die = 0;
  };

  // Decoded CFI query of one location.
  struct CFI_QUERY {
    std::uint16_t words[0x3D] = {};      // query byte i as word i
    std::uint32_t regions[8][2] = {};    // block count, block bytes; 4-7 the upper die
    std::uint16_t ext[19] = {};          // words P+0 to P+18
    std::uint32_t ext_address = 0;       // P
    std::uint16_t region_count() const { return words[0x2C]; }
  };

  // How a location is programmed.
  enum PROGRAM_METHOD { METHOD_LEGACY, METHOD_INTEL_BUFFERED, METHOD_STATE_MACHINE, METHOD_STATE_MACHINE_INTEL };

  PGME_PFL_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle,
                     std::uint32_t hardware_id, bool quiet_open);
  ~PGME_PFL_ALGORITHM() override;

  // Process-wide values: the loader version, the control-word length and
  // the settings read by initialize.  Back to their start values.
  static void reset_process_settings();
  static std::uint32_t loader_version();
  static std::uint32_t control_word_bits();

  // Loader elements that have work for `op_mask`; their chain positions
  // are kept for get_flash_indices.
  using PGME_ALGORITHM::count_devices_for_operation;
  std::uint32_t count_devices_for_operation(std::uint32_t op_mask, bool qpfl, bool npfl);
  std::vector<std::uint32_t> get_flash_indices() const { return m_device_positions; }

  bool select_devices(std::uint32_t address, std::uint32_t op_mask, std::uint32_t position, bool search,
                      bool reset_location);
  bool reset_active_devices() override;

  bool initialize(std::uint32_t position) override;
  std::uint32_t count_cfi_flash(std::uint32_t position);
  // 1 when every selected flash was read back into its element.
  std::uint32_t examine(std::uint32_t position) override;
  bool terminate(std::uint32_t position) override;
  // A step's result: false, with the hub's error posted, when a node call
  // of the step failed and nothing has posted it yet.
  bool step_result(bool ok);
  std::string get_flash_device_name(std::uint32_t position) override;
  // Names of the `count` CFI flashes behind the loader at `position`, or an
  // empty list when any of them is not found.
  void make_cfi_name_list(std::vector<std::string>* names, std::uint32_t position, std::uint32_t count);

  std::uint32_t erase_or_program(std::uint32_t position, bool program);
  PROGRAM_METHOD choose_program_method(bool program);
  bool check_flash_and_ip_version(std::uint32_t position);
  // False, the start named, when a page of an element in range starts
  // inside a data word of the current flash (an odd byte of a 16-bit one).
  bool pages_start_on_words(std::uint32_t position);
  // The children of an element that are pages of the current flash:
  // [*first, *first + *count).
  void pages_of_flash(const PGM_CHAIN_ELEMENT* element, std::uint32_t* first, std::uint32_t* count) const;
  std::uint32_t blank_check_or_verify(std::uint32_t position, bool verify);
  std::uint32_t verify_by_readback(std::uint32_t position, bool verify);
  std::uint32_t verify_by_crc(std::uint32_t position, bool verify);

  std::uint32_t get_block_size(const CFI_QUERY& cfi, std::uint32_t byte_address);
  std::uint32_t get_next_block_address(const CFI_QUERY& cfi, std::uint32_t byte_address);
  std::uint32_t get_next_page_offset(std::uint32_t byte_address, std::uint32_t length, std::uint32_t op_mask,
                                     std::uint32_t position);
  std::uint32_t get_data_word(std::uint32_t bit_offset, const std::uint8_t* image) const;

  // Programming methods; each returns the step's count or 0.
  std::uint32_t erase_program_legacy(std::uint32_t position, bool program);
  std::uint32_t program_intel_buffered(std::uint32_t position);
  // 0 erased; else the last status code, 7 when no erase sequence went out.
  std::uint32_t erase_block();
  // 0 good, 2 program error or not ready, 3 erase error.
  std::uint32_t wait_status_intel(std::uint32_t pulse_us, bool program, bool report);
  std::uint32_t poll_status_intel(std::uint32_t time_us, bool program, bool report);
  // 0 when DQ7 reads 1 within the time, else 1.
  std::uint32_t poll_status_amd(std::uint32_t time_us, bool program, bool report);
  // Programming through the loader's FIFO state machine; with `program`
  // false nothing is programmed and 0 returned.
  std::uint32_t erase_program_state_machine(std::uint32_t position, bool program);
  std::uint32_t program_state_machine_intel(std::uint32_t position);
  // Run-Test/Idle clocks that make the loader wait `microseconds`.
  std::uint32_t delay_cycles(std::uint32_t microseconds) const;
  void report_address_progress(std::uint32_t current, std::uint32_t total);

  // Loader-node primitives.
  bool send_pfl_command(std::uint32_t value);
  bool read_loader_status(bool request, bool bit1, bool bit22);
  std::uint32_t read_flash_count();
  bool wait_for_flash_access();
  bool write_command(std::uint32_t address, std::uint32_t data);
  bool write_data(std::uint32_t value);
  bool write_address(std::uint32_t word_address, std::uint32_t code);
  std::uint32_t get_address_bits() const;
  bool read_flash_words(std::vector<std::uint8_t>* out, std::uint32_t byte_address, std::uint32_t byte_count,
                        bool sixteen, std::uint8_t command, std::uint32_t command_address,
                        std::vector<std::uint8_t>* upper);
  bool read_block_crc(std::uint32_t word_address, std::uint32_t* crc);
  bool compare_read_data(const std::vector<std::uint8_t>* read, const std::vector<std::uint8_t>* expected,
                         std::uint32_t length, std::uint32_t base, bool verify);
  static void report_sld_error(SLD_ERROR code);
  static std::uint16_t crc16(const std::uint8_t* bytes, std::size_t count);
  void unpack_cfi_query(CFI_QUERY* query, const std::uint8_t* raw) const;

  // Plain-JTAG forms, used while the hub node is closed.
  bool load_node_instruction_jtag(JLK_OPEN** handles, std::uint32_t code);
  bool write_data_jtag(JLK_OPEN** handles, std::uint32_t value);
  bool read_loader_status_jtag(JLK_OPEN** handles, bool request, bool bit1, bool bit22);

  const std::vector<FLASH_INFO>& flash() const { return m_flash; }
  std::vector<FLASH_INFO>& flash() { return m_flash; }
  const CFI_QUERY* cfi_query(std::uint32_t location) const {
    return location < kMaxLocations ? m_cfi_query[location].get() : nullptr;
  }
  std::int64_t flash_size_bits(std::uint32_t location) const {
    return location < m_flash_size_bits.size() ? m_flash_size_bits[location] : 0;
  }
  std::uint32_t flash_count() const { return m_flash_count; }
  std::uint32_t option_address() const { return m_option_address; }
  std::uint32_t pfl_ip_size() const { return m_pfl_ip_size; }
  bool paired_devices() const { return m_paired_devices; }
  bool crc_verify() const { return m_crc_verify; }
  bool intel_performance() const { return m_intel_performance; }
  bool intel_variant() const { return m_intel_variant; }
  bool amd_variant() const { return m_amd_variant; }
  bool intel_block_lock() const { return m_intel_block_lock; }
  bool loader_found() const { return m_loader_found; }
  bool examined() const { return m_examined; }
  std::uint32_t extra_clocks() const { return m_extra_clocks; }
  std::uint32_t identifier() const { return m_identifier; }
  std::uint32_t extended_identifier() const { return m_extended_identifier; }
  const std::vector<std::uint32_t>& active_flash_locations() const { return m_active_flash_location; }
  void set_flash_index(std::uint32_t index) { m_flash_index = index; }
  void set_quiet(bool quiet) { m_quiet = quiet; }

 private:
  // The flash device of a loader element at one location.
  PGM_DEVICE* flash_device(const PGM_CHAIN_ELEMENT* element, std::uint32_t location) const;
  std::uint32_t element_locations(const PGM_CHAIN_ELEMENT* element) const;
  bool is_loader_element(const PGM_CHAIN_ELEMENT* element) const;
  // Image bytes of the element's flash at the current location (0 none).
  std::uint32_t image_bytes(const PGM_CHAIN_ELEMENT* element) const;
  FLASH_INFO& current() { return m_flash[m_flash_index]; }
  const FLASH_INFO& current() const { return m_flash[m_flash_index]; }
  std::uint32_t data_width() const { return m_flash_index < m_flash.size() ? current().data_width : 16; }
  std::uint8_t read_array_command() const {
    return m_flash_index < m_flash.size() && current().command_set == CMD_INTEL ? 0xFF : 0xF0;
  }
  bool is_active(std::uint32_t position) const {
    return position < chain_size() && m_device_states[position].active();
  }
  bool node_lock();
  // Remembers a failing node call's code; the failure of a read reports it.
  bool node_ok(SLD_ERROR code);
  void report_node_failure();
  bool load_ir(std::uint32_t code);
  bool dr_scan(std::uint32_t bits, const std::uint32_t* in, std::uint32_t* capture);
  std::uint32_t control_word(bool request, bool bit1, bool bit22) const;
  void decode_status(std::uint32_t captured);
  bool stopped() const { return user_stop(); }

  // Initialize's parts.
  bool discover_loader(std::uint32_t position, bool measure_cable);
  void read_settings();
  // False, the error posted, when the cable keeps the chain locked.
  bool measure_cable();
  bool access_handshake();
  bool identify_location(std::uint32_t location, bool location_ok);
  bool identify_position(std::uint32_t position, std::uint32_t location, bool paired_tried, bool* plausible,
                         bool* found);
  void match_known_part(std::uint32_t position, std::uint32_t location, bool* ok, bool* plausible,
                        std::uint8_t* boot);
  void set_boot_type(std::uint32_t position, std::uint32_t location, std::uint8_t known_boot, bool* ok);
  void trace_flash(std::uint32_t position, std::uint32_t location);

  // Unlocks and closes the loader node and closes the hubs opened; false
  // when the node could not be unlocked (reported).
  bool release_node();
  // Instruction codes of the first active element's device (up to 43).
  std::vector<std::uint32_t> device_instruction_codes() const;

  // Examine's finishing steps.
  void set_cfi_child_addresses(PGM_CHAIN_ELEMENT* element);
  void mark_examined_child(PGM_CHAIN_ELEMENT* element);

  std::uint32_t check_pass(std::uint32_t position, bool verify, bool crc);

  // Programming helpers.
  struct IMAGE {
    const std::uint8_t* data = nullptr;
    std::uint32_t bytes = 0;
  };
  IMAGE element_image(const PGM_CHAIN_ELEMENT* element) const;
  // The flash word at a byte address of an image; bytes past its end are 0xFF.
  std::uint32_t image_word(const IMAGE& image, std::uint32_t byte_address) const;
  // Bytes of [address, address + length) up to the last byte that is not 0xFF.
  static std::uint32_t data_bytes(const IMAGE& image, std::uint32_t address, std::uint32_t length);
  bool in_range(const PGM_CHAIN_ELEMENT* element, std::uint32_t position) const {
    return position == 0xFFFFFFFFu || element->get_position() == position;
  }
  std::uint32_t largest_image(std::uint32_t position, const char* invariant);
  void reset_progress();
  bool scan_word(std::uint64_t word);
  bool read_word(std::uint64_t* word, bool step = false);
  bool ready_bits(std::uint64_t word) const;
  std::uint32_t intel_status_result(std::uint64_t word, bool ready, bool read_ok, bool program, bool report);
  std::uint32_t legacy_block_loop(std::uint32_t position, bool program, bool buffered);
  bool write_block_legacy(std::uint32_t position, std::uint32_t address, std::uint32_t* block_length,
                          std::uint32_t program_length, std::uint32_t tail, std::uint32_t next_boundary,
                          std::uint32_t* status);
  bool write_block_intel_buffered(std::uint32_t position, std::uint32_t address, std::uint32_t* block_length,
                                  std::uint32_t program_length);
  // Data words of the selected elements for one word offset of a block.
  bool scan_data_words(std::uint32_t position, std::uint32_t byte_address, bool hold, std::uint32_t* last_word);
  // Reads the `length` bytes written from `address` back in one run of
  // reads; `same` tells whether every selected element holds its image.
  bool read_back_block(std::uint32_t position, std::uint32_t address, std::uint32_t length, bool* same);

  // The state machine's settings for the current location.
  struct SM_SETUP {
    std::uint32_t config = 0;
    std::uint32_t config_bits = 0;
    std::uint32_t buffer_command = 0;
    std::uint32_t buffer_command_bits = 0;
    std::uint32_t buffer_mask = 0;
    bool buffered = false;
    bool intel_confirm = false;  // buffers confirmed with the Intel command
    bool intel_command = false;  // words programmed with the Intel command
    bool amd_cycles = false;     // unlock cycles before buffers and word passes
  };
  SM_SETUP state_machine_setup(bool performance) const;
  std::uint32_t state_machine_program(std::uint32_t position, bool performance);
  // Reads the status until DONE, an error or the limit; false when a node call failed or the user stopped.
  bool state_machine_status(std::uint32_t units, bool* error, std::uint32_t* offset_in_block);
  bool scan_value(std::uint32_t bits, std::uint32_t value);

  std::vector<FLASH_INFO> m_flash;
  std::uint32_t m_flash_index = 0;
  std::vector<std::uint32_t> m_active_flash_location;
  std::uint32_t m_flash_count = 0;
  std::vector<std::int64_t> m_flash_size_bits;
  std::unique_ptr<CFI_QUERY> m_cfi_query[kMaxLocations];
  std::vector<std::uint8_t> m_cfi_raw[kMaxLocations];
  std::vector<std::uint8_t> m_autoselect_raw[kMaxLocations];
  std::vector<std::uint8_t> m_autoselect_words[kMaxLocations];
  std::vector<std::uint8_t> m_autoselect_short[kMaxLocations];
  std::vector<std::uint8_t> m_autoselect_alt[kMaxLocations];
  // Per chain position: raw query, the upper half of a pair, autoselect.
  std::vector<std::vector<std::uint8_t>> m_position_raw;
  std::vector<std::vector<std::uint8_t>> m_position_upper;
  std::vector<std::vector<std::uint8_t>> m_position_autoselect;
  std::vector<std::uint32_t> m_word_address;
  SLD_NODE m_node = 0;
  // Every capture of a node scan is queued into these words, never into a
  // caller's locals: a flush that fails leaves the scans queued.
  PGME_SLD_CAPTURES m_captures;
  SLD_ERROR m_last_error = SLD_OK;
  bool m_node_open = false;
  std::vector<SLD_HUB> m_hubs;
  std::vector<bool> m_hub_open;
  std::uint32_t m_ir_cache = 255;
  std::uint32_t m_user_ir_cache = 0;
  std::uint32_t m_pfl_ip_size = 0;
  std::uint32_t m_option_address = 0;
  bool m_access_granted = false;
  bool m_loader_found = false;
  bool m_quiet = false;
  bool m_examined = false;
  bool m_crc_verify = false;
  bool m_loader_flag31 = false;
  bool m_paired_devices = false;
  bool m_intel_block_lock = false;
  bool m_intel_variant = false;
  bool m_amd_variant = false;
  bool m_intel_performance = false;
  bool m_fast_cable = false;
  std::uint32_t m_cable_mhz = 8;
  std::uint32_t m_extra_clocks = 0;
  std::uint32_t m_saved_buffer_size = 0;
  std::uint32_t m_message_position = 0;
  std::uint32_t m_identifier = 0;
  std::uint32_t m_extended_identifier = 0;
  FLASH_INFO m_default_flash;
  char m_user_flash_name[256] = {};
  std::vector<std::uint32_t> m_device_positions;
  std::uint32_t m_hardware_id;
  const char* m_hardware_name = nullptr;
  [[maybe_unused]] std::uint32_t m_probe_child = 0xFFFFFFFFu;
};
