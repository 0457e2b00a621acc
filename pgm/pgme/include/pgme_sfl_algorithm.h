// Serial flash loader: programs the serial configuration flash wired to an
// FPGA's active-serial pins while the FPGA runs a loader image, reached as a
// node of the FPGA's debug hub over raw JTAG scans of the whole chain.  One
// object serves every chain element that carries a serial-flash child.
//
// Loader modes: image version 0 (or above 3) speaks the legacy dialect
// (27-bit offset passes, packed scans), versions 1 to 3 the enhanced one
// (chained scans, pairs of loader control values); 2 and 3 add the speed-mode
// data register.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pgm_bit_array.h"
#include "pgme_algorithm.h"

class PGMIO_FLASH_MANAGER;
struct PGMIO_FLASH_RECORD;

class PGME_SFL_ALGORITHM : public PGME_ALGORITHM {
 public:
  PGME_SFL_ALGORITHM(PGME_PROGRAMMER* owner, const std::vector<PGM_CHAIN_ELEMENT*>* chain, JLK_CHAIN* chain_handle,
                     std::uint32_t hardware_id);
  ~PGME_SFL_ALGORITHM() override;

  // Lifecycle.
  bool select_devices(std::uint32_t size_limit, std::uint32_t position, std::uint32_t child_query,
                      std::uint32_t operation_filter);
  bool initialize(std::uint32_t position) override;
  // Whether a serial-flash child of the chain has an image that holds
  // anything: children with empty images are neither erased nor programmed.
  bool has_image_data() const;
  bool terminate();
  // A failed step gives the chain back; the release locks it again.
  void unlock_after_failure();
  using PGME_ALGORITHM::terminate;
  std::string detect_flash_name(std::uint32_t device_index, std::uint32_t* code);
  void backup_active_devices();
  void restore_active_devices();

  // Identification.
  std::uint32_t check_silicon_id(std::uint32_t device_index) override;
  bool find_sfl_hub_nodes();
  bool request_asmi_grant();
  bool read_legacy_silicon_id(std::uint32_t device_index, std::uint32_t position);
  bool read_legacy_jedec_id(std::uint32_t device_index, std::uint32_t position);
  bool read_enhanced_ids(std::uint32_t device_index);
  bool load_read_id_command(std::uint32_t device_index, std::uint32_t position, bool jedec);
  bool read_silicon_id(std::uint32_t device_index, std::uint32_t position, bool jedec);
  bool set_loader_address_mode(std::uint32_t device_index, bool enable);
  bool set_flash_four_byte_mode(std::uint32_t device_index);

  // Erase and protection.
  bool erase(std::uint32_t device_index) override;
  bool erase_sectors_speed_mode(std::uint32_t device_index);
  bool erase_sector(std::uint32_t address, std::uint32_t device_index);
  bool check_protected_sectors(std::uint32_t device_index);
  bool detect_protection_legacy();
  std::uint32_t detect_protection_enhanced(std::uint32_t device_index, bool return_last, bool* bottom);
  bool load_protection_read(std::uint32_t device_index, std::uint32_t position);
  std::uint32_t read_protection_bits(std::uint32_t device_index, std::uint32_t position, bool* bottom);
  bool poll_status_legacy(std::uint32_t timeout_s);
  bool wait_until_ready(std::uint32_t device_index, std::uint32_t timeout_s, bool flag_status);
  // Before identification: waits while a flash reports itself busy (with
  // what an earlier run left it doing); false, the flash named, when it
  // stays busy.  A status of all ones is no answer, left to the
  // identification.
  bool wait_idle_before_identification(std::uint32_t device_index);
  bool load_status_command(std::uint32_t device_index, std::uint32_t position, bool flag_status);
  bool read_status_busy(std::uint32_t device_index, std::uint32_t position, std::uint32_t timeout_s,
                        bool flag_status);
  bool write_status_register(std::uint32_t device_index);

  // Scan assembly.  Chained layout: the arrays from the last to the first;
  // packed layout: the arrays of more than one bit from the first, then one
  // bit per chain element.
  std::uint32_t build_tdi(const std::vector<PGM_BIT_ARRAY*>& arrays, std::unique_ptr<std::uint8_t[]>* buffer);
  std::uint32_t build_tdi_tdo(const std::vector<PGM_BIT_ARRAY*>& tdi, const std::vector<PGM_BIT_ARRAY*>& tdo,
                              std::unique_ptr<std::uint8_t[]>* tdi_buffer,
                              std::unique_ptr<std::uint8_t[]>* tdo_buffer);
  std::uint32_t build_packed_tdi(const std::vector<PGM_BIT_ARRAY*>& arrays, std::unique_ptr<std::uint8_t[]>* buffer);
  std::uint32_t build_packed_tdi_tdo(const std::vector<PGM_BIT_ARRAY*>& tdi, const std::vector<PGM_BIT_ARRAY*>& tdo,
                                     std::unique_ptr<std::uint8_t[]>* tdi_buffer,
                                     std::unique_ptr<std::uint8_t[]>* tdo_buffer);
  void split_tdo(const std::uint8_t* capture, std::uint32_t n_bits, const std::vector<PGM_BIT_ARRAY*>& tdo,
                 std::uint32_t leading, std::uint32_t trailing, std::uint32_t skip, bool exact);
  void split_packed_tdo(const std::uint8_t* capture, std::uint32_t n_bits, const std::vector<PGM_BIT_ARRAY*>& tdo);

  // Loader control.
  bool load_instruction(PGM_INSTR_NAME instruction, bool busy_retry);
  bool load_instruction_to_device(PGM_INSTR_NAME instruction, std::uint32_t ordinal, bool busy_retry);
  bool write_sfl_control(std::uint32_t value);
  bool write_sfl_control_to_device(std::uint32_t value, std::uint32_t ordinal);
  bool reset_sfl_control();
  bool write_shift_offsets(const std::vector<PGM_BIT_ARRAY*>& payloads, bool first_pass);

  // Flash commands.
  void put_opcode_address(std::uint8_t opcode, PGM_BIT_ARRAY* array, std::uint32_t address_bits,
                          std::uint32_t address);
  void put_command_data(std::uint8_t opcode, PGM_BIT_ARRAY* array, std::uint32_t address_bits, std::uint32_t address,
                        std::uint32_t gap_bits, std::uint32_t n_data, const std::uint8_t* data);
  void put_write_enable_program(PGM_BIT_ARRAY* array, std::uint32_t address_bits, std::uint32_t address,
                                std::uint32_t gap_bits, std::uint32_t n_data, const std::uint8_t* data,
                                bool write_enable);
  void put_sst_word_program(PGM_BIT_ARRAY* array, std::uint32_t address_bits, std::uint32_t address,
                            std::uint32_t gap_bits, std::uint32_t n_data, const std::uint8_t* data);
  bool send_flash_opcode(std::uint32_t ordinal, std::uint8_t opcode);
  bool write_flash_register(std::uint8_t opcode, std::uint32_t bits, std::uint32_t value);
  bool read_flash_register(std::uint8_t opcode, std::uint32_t bits, std::uint32_t* value, bool second_phase = false);
  bool write_register_multi_io(std::uint8_t opcode, std::uint32_t data_bits, std::uint32_t value,
                               std::uint32_t lines);
  bool configure_flash_device(std::uint32_t device_index, bool nv_check);
  std::uint32_t get_total_active() const;

  // Programming and read-back.
  std::uint32_t program(std::uint32_t position) override;
  std::uint32_t examine(std::uint32_t position) override;
  std::uint32_t blank_check(std::uint32_t position) override;
  std::uint32_t verify(std::uint32_t position) override;
  bool read_back_enhanced(std::uint32_t position, std::uint32_t op);
  bool issue_enhanced_read(std::uint32_t position, std::uint32_t k, std::uint32_t page, std::uint32_t offset);
  bool collect_enhanced_read(std::uint32_t position, std::uint32_t k, std::uint32_t page, std::uint32_t op,
                             std::uint32_t offset, std::vector<std::uint8_t>* buffer);

  // Speed mode: programming through the wide data register, and read-back
  // by page or by the loader's CRC table.
  bool program_speed_mode(std::uint32_t position);
  bool sector_program_speed_mode(std::uint32_t position);
  bool program_sst(std::uint32_t position);
  bool send_speed_mode_sync(std::uint32_t position);
  bool read_back_speed_mode(std::uint32_t position, std::uint32_t op);
  bool read_back_bytes(std::uint32_t k, std::uint32_t op, std::uint32_t page, std::uint32_t size,
                       std::vector<std::uint8_t>* buffer);
  bool crc_check(std::uint32_t k, std::uint32_t op, std::uint32_t page, std::uint32_t size);
  bool crc_check_sector_mode(std::uint32_t k, std::uint32_t op, std::uint32_t page, std::uint32_t size);
  // Compares the first `entries` values of the loader's CRC table.
  bool compare_crc_block(std::uint32_t k, std::uint32_t block_start, std::uint32_t page, std::uint32_t op,
                         std::uint32_t entries);

  // State for callers and tests.
  bool enhanced() const { return m_enhanced_sfl; }
  bool speed_mode() const { return m_speed_mode_enhanced_sfl; }
  void set_enhanced(bool enhanced) { m_enhanced_sfl = enhanced; }
  std::uint32_t sfl_version(std::uint32_t index) const { return m_sfl_version ? m_sfl_version[index] : 0; }
  std::uint32_t data_reg_size(std::uint32_t index) const {
    return m_speed_mode_enhanced_sfl_data_reg_size ? m_speed_mode_enhanced_sfl_data_reg_size[index] : 0;
  }
  std::uint32_t node_address_bits(std::uint32_t index) const { return m_node_address_bits ? m_node_address_bits[index] : 0; }
  std::uint32_t node_position(std::uint32_t index) const { return m_sfl_node_position ? m_sfl_node_position[index] : 0; }
  std::uint32_t hub_ir_length(std::uint32_t index) const { return m_hub_ir_length ? m_hub_ir_length[index] : 0; }
  bool loader_error() const { return m_loader_error; }
  PGMIO_FLASH_MANAGER* flash_manager() const { return m_flash_manager; }
  // Test set-up of the hub addressing without the hub search.
  void set_hub_info(std::uint32_t index, std::uint32_t address_bits, std::uint32_t node_position,
                    std::uint32_t ir_length);
  bool active(std::uint32_t index) const { return m_device_states[index].active(); }
  void set_active(std::uint32_t index, bool value) { m_device_states[index].set_flag(0, value); }

 private:
  JLK_OPEN* handle() const { return m_device_handles ? m_device_handles[0] : nullptr; }
  const PGMIO_FLASH_RECORD* record(std::uint32_t index) const;
  bool four_byte(std::uint32_t index) const;
  std::uint32_t image_bits(const PGM_CHAIN_ELEMENT* element) const;
  std::uint32_t image_bytes_whole(const PGM_CHAIN_ELEMENT* element, int line) const;
  const std::uint8_t* image_data(const PGM_CHAIN_ELEMENT* element) const;
  bool sector_blank(const PGM_CHAIN_ELEMENT* element, std::uint32_t sector, std::uint32_t sector_bytes) const;
  // `n` image bytes from `offset`; bytes past the image's end read 0xFF.
  std::vector<std::uint8_t> image_window(const PGM_CHAIN_ELEMENT* element, std::uint32_t offset,
                                         std::uint32_t n) const;
  bool in_range(std::uint32_t index, std::uint32_t position) const {
    return position == 0xFFFFFFFFu || position == index;
  }
  // Largest image and page size of the active devices in range.
  void gather_images(std::uint32_t position, int line, std::uint32_t* total, std::uint32_t* page);
  bool program_pages(std::uint32_t position);
  std::uint32_t image_page(const PGM_CHAIN_ELEMENT* element) const;
  // Speed mode.  Image size after the 16-Mbit case (half an image on flashes
  // that allow it).
  std::uint32_t speed_image_bytes(std::uint32_t index, int line, bool word_program);
  void gather_speed_images(std::uint32_t position, int line, bool word_program, std::vector<std::uint32_t>* sizes,
                           std::uint32_t* total, std::uint32_t* page);
  std::vector<std::uint8_t> speed_window(std::uint32_t index, std::uint32_t offset, std::uint32_t n,
                                         std::uint32_t size) const;
  bool shift_frames(const std::vector<PGM_BIT_ARRAY>& frames);
  // False once the pass loop ends: at `total`, or at a user stop (which
  // clears `ok`).
  bool pass_open(bool* ok, std::uint32_t offset, std::uint32_t total) const;
  void deselect_word_program_devices();
  PGM_BIT_ARRAY speed_page_frame(std::uint32_t index, std::uint32_t offset, std::uint32_t page, std::uint32_t size);
  bool stream_program_speed_mode(std::uint32_t position);
  bool sector_pass(std::uint32_t position, const std::vector<PGM_BIT_ARRAY>& frames, bool poll,
                   std::uint32_t program_time);
  void put_speed_read(std::uint32_t k, std::uint32_t address, bool command, bool capture);
  bool start_speed_read(std::uint32_t k);
  std::uint16_t host_crc(std::uint32_t k, std::uint32_t op, std::uint32_t offset, std::uint32_t page,
                         std::uint32_t size) const;
  bool read_crc_table(std::uint32_t k, std::vector<std::uint16_t>* table);
  void trace_crc_mismatch(std::uint32_t address, std::uint16_t loader, std::uint16_t host);
  bool read_back_legacy(std::uint32_t position, std::uint32_t op);
  std::uint32_t read_step(std::uint32_t position, std::uint32_t op, const char* what);
  void store_examined(std::uint32_t index, const std::vector<std::uint8_t>& buffer);
  // The page loop of both read-backs: from offset 0 up to `total` in steps
  // of `page`, the devices selected at each offset (`more` false when none
  // has data left there) and `step` run, the progress reported after each
  // page.  False when a step fails or the user stops.
  bool read_back_pages(std::uint32_t position, std::uint32_t op, std::uint32_t total, std::uint32_t page,
                       const std::function<bool(std::uint32_t offset, bool more)>& step);
  // Every buffer an examine filled goes to its device.
  void store_all_examined(const std::vector<std::vector<std::uint8_t>>& buffers);

  // Field set-up: every element in range gets `bits` zero bits when active
  // (and at the ordinal, when one is given), else one bypass bit.
  void clear_fields(std::uint32_t bits, std::uint32_t ordinal, bool capture);
  std::vector<PGM_BIT_ARRAY*> data_arrays();
  std::vector<PGM_BIT_ARRAY*> capture_arrays();
  // One chained write-only scan, or with capture.
  bool chained_scan(bool capture);
  bool packed_scan(bool capture);
  bool access_dr(std::uint32_t n_bits, const std::uint8_t* tdi, std::uint8_t* tdo);
  // Loader access: control value, then instruction 22.
  bool loader_access(std::uint32_t value);
  bool loader_access_to_device(std::uint32_t value, std::uint32_t ordinal);
  // The legacy command sequence: two offset passes, control 8, instruction 22.
  bool legacy_sequence();
  bool flush();
  bool delay(std::uint32_t us);
  std::uint32_t status_from(const PGM_BIT_ARRAY& capture) const;
  bool unprotect_active();
  void free_arrays();
  bool image_size_ok(std::uint32_t index, const PGM_CHAIN_ELEMENT* element, bool legacy);
  void display_siid(std::uint32_t index);
  std::uint8_t id_byte(std::uint32_t position, std::uint32_t width, std::uint32_t k) const;

  PGMIO_FLASH_MANAGER* m_flash_manager = nullptr;
  std::uint32_t m_hardware_id = 0;
  bool m_name_query = false;
  bool m_enhanced_sfl = false;
  bool m_speed_mode_enhanced_sfl = false;
  bool m_hub_info_valid = false;
  std::uint32_t* m_node_address_bits = nullptr;
  std::uint32_t* m_sfl_node_position = nullptr;
  std::uint32_t* m_hub_ir_length = nullptr;
  bool m_version_from_hub_scan = false;
  std::uint8_t* m_multi_io_recovery = nullptr;
  std::uint8_t* m_backup_active_device = nullptr;
  std::uint32_t m_recovery_io_mode = 0;
  bool m_loader_error = false;
  // A failed step gave the chain back (unlock_after_failure): the release
  // locks it again before its scans.
  bool m_unlocked_after_failure = false;
  std::uint32_t* m_sfl_version = nullptr;
  std::uint32_t* m_speed_mode_enhanced_sfl_data_reg_size = nullptr;
  std::uint32_t* m_asc_mode_info = nullptr;
  std::uint32_t m_sector_erase_timeout = 0;
  // A status or protection read met a JTAG error: the read cannot be
  // taken as "ready" or "unprotected".
  bool m_status_failed = false;
  // No identification error is posted while a recovery may still follow.
  bool m_quiet_id = false;
};
