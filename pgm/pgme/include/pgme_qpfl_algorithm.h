// Quad-SPI flash loader: programs the quad-SPI flashes that hang off an FPGA
// running the quad-SPI flash loader image, reached as a node of the FPGA's
// debug hub over raw JTAG scans of the whole chain.  One loader drives 1, 2,
// 4 or 8 identical flashes in parallel; one object serves every chain
// element that carries quad-SPI flash children.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pgm_bit_array.h"
#include "pgme_algorithm.h"

constexpr std::uint32_t QPFL_PROGRAM_PAGE_SIZE = 256;

// One row of the quad-SPI device table.
struct QSPI_FLASH_DEVICE {
  const char* manufacturer_name;
  const char* device_name;
  std::uint32_t manufacturer_select;  // 0xFFFFFFFF: always eligible, else PGM_PFL_QSPI_MFC must share a bit
  std::uint32_t manufacturer_id;
  std::uint32_t device_id;
  std::uint32_t extended_id;
  std::uint32_t density_bits;
  std::uint32_t sector_size;
  std::uint32_t page_program_time_us;
  std::uint32_t page_program_opcode;
  std::uint32_t bulk_erase_c7;
  std::uint32_t bulk_erase_time_s;
  std::uint32_t sector_erase_time_s;
  std::uint32_t sector_erase_opcode;
  std::uint32_t address_bits;
  std::uint32_t read_opcode;
  std::uint32_t status_read_bits;
  std::uint32_t status_expected;
  std::uint32_t status_protect_mask;
  std::uint32_t status_write_bits;
  std::uint32_t status_write_value;
  std::uint8_t has_config_register;
  std::uint8_t config_write_3e;
  std::uint32_t config_read_opcode;
  std::uint32_t config_read_bits;
  std::uint32_t config_quad_mask;
  std::uint32_t config_write_bits;
  std::uint32_t config_write_value;
};

// 40 rows and an empty terminator row.
extern const QSPI_FLASH_DEVICE qspi_flash_devices[41];

// A part of a child erased by a sector erase that another child needed:
// [first, end).
struct QPFL_ERASED_RANGE {
  bool flag = false;
  std::uint32_t first = 0;
  std::uint32_t end = 0;
};

struct QPFL_CHILD_MASK_INFO {
  std::uint32_t operation_mask = 0;
  std::uint32_t start_address = 0;
  std::uint32_t end_address = 0;  // exclusive
  QPFL_ERASED_RANGE front_erased;
  QPFL_ERASED_RANGE middle_erased;
  QPFL_ERASED_RANGE end_erased;
};

struct QPFL_DEVICE_INFO {
  std::uint8_t device_count = 0;
  std::uint8_t io_width = 1;
  std::uint32_t flash_index = 0xFFFFFFFFu;
  bool is_trimode = false;
  std::uint32_t frame_count = 0;
  std::uint32_t last_frame_bytes = 0;
  std::uint32_t last_valid_bit = 0;
  std::vector<QPFL_CHILD_MASK_INFO> child_mask_info;
  std::uint32_t child_count = 0;
};

class PGME_QPFL_ALGORITHM : public PGME_ALGORITHM {
 public:
  PGME_QPFL_ALGORITHM(PGME_PROGRAMMER* owner, const std::vector<PGM_CHAIN_ELEMENT*>* chain, JLK_CHAIN* chain_handle,
                      std::uint32_t hardware_id);
  ~PGME_QPFL_ALGORITHM() override;

  // Lifecycle.
  bool initialize(std::uint32_t position) override;
  bool terminate();
  using PGME_ALGORITHM::terminate;
  void build_child_mask_info();
  void free_child_mask_info();
  void reset_device_info();
  void find_active_index();
  std::uint64_t get_total_density_bits(std::uint32_t position) const;
  bool mark_device_operations(std::uint32_t position, std::uint32_t operation, std::uint32_t child_mask);

  // Scan assembly and loader transport.
  std::uint32_t build_tdi(const std::vector<PGM_BIT_ARRAY*>& arrays, std::unique_ptr<std::uint8_t[]>* buffer);
  std::uint32_t build_tdi_tdo(const std::vector<PGM_BIT_ARRAY*>& tdi, const std::vector<PGM_BIT_ARRAY*>& tdo,
                              std::unique_ptr<std::uint8_t[]>* tdi_buffer, std::unique_ptr<std::uint8_t[]>* tdo_buffer);
  void split_tdo(const std::uint8_t* capture, std::uint32_t n_bits, const std::vector<PGM_BIT_ARRAY*>& tdo,
                 std::uint32_t leading, std::uint32_t trailing, std::uint32_t skip);
  void encode_command(std::uint8_t opcode, PGM_BIT_ARRAY* frame, std::uint32_t n_bits, std::uint32_t value);
  bool load_chain_ir(PGM_INSTR_NAME instruction, bool retry);
  bool load_loader_instruction(std::uint32_t value, bool retry);
  bool read_hub_info();
  bool wait_for_flash_grant();
  bool write_enable();
  bool power_mode_command(bool release);
  bool enable_4byte_addressing();
  bool bulk_erase_command();
  bool write_flash_register(std::uint8_t opcode, std::uint32_t n_bits, std::uint32_t value);
  bool read_flash_register(std::uint8_t opcode, std::uint32_t n_bits, std::uint32_t* value);
  bool set_loader_control(std::uint32_t value);
  bool read_flash_id(std::uint32_t selector, bool compare);
  bool write_register_multi_io(std::uint8_t opcode, std::uint32_t n_bits, std::uint32_t value, std::uint32_t width);
  bool leave_loader();

  // Identification.
  std::string identify_flash();
  bool configure_numonyx(bool after_identification);
  std::uint32_t check_silicon_id(std::uint32_t device_index) override;
  std::string detect_flash_name(std::uint32_t device_index);

  // Device and page selection.
  bool select_devices(std::uint32_t address, std::uint32_t position, std::uint32_t op, std::uint32_t unused);

  // Status register and protection.
  std::uint32_t get_total_active() const;
  std::vector<std::uint8_t> save_active_devices() const;
  void clear_active_devices();
  void restore_active_devices(const std::vector<std::uint8_t>& saved);
  bool send_read_status();
  // The second pass of a status read: the frames captured, in `tdo`.
  bool capture_status(std::vector<PGM_BIT_ARRAY>* tdo);
  int read_status_register();
  int check_status_register();
  bool write_status_register();
  int check_config_register();
  bool write_config_register();
  bool unprotect_devices();
  bool read_busy_bit();
  bool is_ready();
  // Before identification: waits while a flash behind the loader at
  // `position` reports itself busy (with what an earlier run left it doing);
  // false, the flash named, when it stays busy past the longest chip erase
  // of the table.  A status of all ones is no answer, left to the
  // identification.
  bool wait_idle_before_identification(std::uint32_t position);
  bool wait_until_ready(std::uint32_t timeout_s, bool show_progress);

  // Erase and program.
  bool erase(std::uint32_t device_index) override;
  bool erase_device(std::uint32_t position);
  bool bulk_erase(std::uint32_t timeout_s);
  bool send_sector_erase(std::uint32_t position, std::uint32_t address);
  std::uint32_t program(std::uint32_t device_index) override;
  bool program_device(std::uint32_t position);
  bool program_page(std::uint32_t position, std::uint32_t address);
  void build_page_frame(std::uint8_t opcode, PGM_BIT_ARRAY* frame, std::uint32_t address_bits, std::uint32_t address,
                        std::uint32_t bit_offset, std::uint32_t n_data, const std::uint8_t* data);

  // Examine, blank-check and verify.
  std::uint32_t examine(std::uint32_t device_index) override;
  std::uint32_t blank_check(std::uint32_t device_index) override;
  std::uint32_t verify(std::uint32_t device_index) override;
  // Blank-check (4) or verify (2) of the devices selected for it, one at a
  // time; `label` names the verification kind.
  bool read_back_selected(std::uint32_t op, const char* label);
  bool read_back_device(std::uint32_t position, std::uint32_t op);
  bool read_page(std::uint32_t position, std::uint32_t address, std::uint32_t op, std::vector<std::uint8_t>* examined);
  bool read_on_chip_verify_status();
  void fill_frame_data(PGM_BIT_ARRAY* frame, std::uint32_t n_data, const std::uint8_t* data, std::uint32_t bit_offset);
  void mark_examined_flash_child(PGM_CHAIN_ELEMENT* element);

  // State for callers and tests.
  const QPFL_DEVICE_INFO* device_info(std::uint32_t position) const {
    return m_device_info && position < chain_size() ? &m_device_info[position] : nullptr;
  }
  QPFL_DEVICE_INFO* device_info(std::uint32_t position) {
    return m_device_info && position < chain_size() ? &m_device_info[position] : nullptr;
  }
  // Test set-up of identified devices without the loader.
  void allocate_device_info();
  std::uint32_t node_address_bits(std::uint32_t i) const { return m_node_address_bits ? m_node_address_bits[i] : 0; }
  std::uint32_t node_position(std::uint32_t i) const { return m_qpfl_node_position ? m_qpfl_node_position[i] : 0; }
  std::uint32_t hub_ir_length(std::uint32_t i) const { return m_hub_ir_length ? m_hub_ir_length[i] : 0; }
  bool active(std::uint32_t i) const { return m_device_states[i].active(); }
  void set_active(std::uint32_t i, bool on) { m_device_states[i].set_flag(0, on); }
  std::uint16_t state_bits(std::uint32_t i) const { return m_device_states[i].bits; }
  bool use_bulk_erase() const { return m_use_bulk_erase; }
  void set_use_bulk_erase(bool on) { m_use_bulk_erase = on; }
  bool on_chip_verify() const { return m_on_chip_verify; }
  std::uint32_t manufacturer_id() const { return m_manufacturer_id; }
  std::uint32_t device_id() const { return m_device_id; }
  std::uint32_t extended_id() const { return m_extended_id; }

 private:
  JLK_OPEN* handle() const { return m_device_handles ? m_device_handles[0] : nullptr; }
  const QSPI_FLASH_DEVICE& row(std::uint32_t position, int line) const;
  std::uint32_t image_bytes(const PGM_CHAIN_ELEMENT* element) const;
  std::uint32_t image_bytes_whole(const PGM_CHAIN_ELEMENT* element, int line) const;
  const std::uint8_t* image_data(const PGM_CHAIN_ELEMENT* element) const;
  // `n` image bytes from `offset`; bytes past the image's end read 0xFF.
  std::vector<std::uint8_t> image_window(std::uint32_t position, std::uint32_t offset, std::uint32_t n) const;
  std::uint32_t active_position() const;
  void compute_frame_figures(std::uint32_t position);
  std::uint32_t command_byte_size(std::uint32_t position) const;

  // Scan fields: every active element gets `bits` zero bits (and a capture
  // of as many when `tdo` is given), every other one bypass bit.  `leading`
  // counts the bypassed elements after the active one, `trailing` those
  // before it.
  void fields(std::uint32_t bits, std::vector<PGM_BIT_ARRAY>* tdi, std::vector<PGM_BIT_ARRAY>* tdo,
              std::uint32_t* leading, std::uint32_t* trailing) const;
  bool shift(std::vector<PGM_BIT_ARRAY>& tdi);
  bool shift_capture(std::vector<PGM_BIT_ARRAY>& tdi, std::vector<PGM_BIT_ARRAY>& tdo, std::uint32_t leading,
                     std::uint32_t trailing, std::uint32_t skip);
  // 49-bit command frames with the opcode and an n-bit value.
  void command_frames(std::uint8_t opcode, std::uint32_t n_bits, std::uint32_t value, std::vector<PGM_BIT_ARRAY>* tdi,
                      std::vector<PGM_BIT_ARRAY>* tdo, std::uint32_t* leading, std::uint32_t* trailing);
  // The first pass (loader instruction 2) and the second pass with
  // `second`, both write-only.
  bool two_pass(std::vector<PGM_BIT_ARRAY>& tdi, std::uint32_t second);
  bool one_byte_command(std::uint8_t opcode, bool release_delay);
  bool delay(std::uint32_t us);
  bool stop_requested() const { return user_stop(); }
  std::uint32_t captured_value(const PGM_BIT_ARRAY& capture, std::uint32_t n_bits) const;
  void record_accidental_erase(std::uint32_t position, std::uint32_t address, std::uint32_t length);
  bool reprogram_erased(std::uint32_t position, std::uint32_t address, std::uint32_t length);

  std::uint32_t m_manufacturer_id = 0;
  std::uint32_t m_device_id = 0;
  std::uint32_t m_extended_id = 0;
  std::uint32_t m_hardware_id = 0;
  bool m_hub_info_valid = false;
  std::unique_ptr<std::uint32_t[]> m_node_address_bits;
  std::unique_ptr<std::uint32_t[]> m_qpfl_node_position;
  std::unique_ptr<std::uint32_t[]> m_hub_ir_length;
  bool m_name_query = false;
  bool m_use_bulk_erase = false;
  bool m_on_chip_verify = true;
  bool m_blank_mode = false;
  std::unique_ptr<QPFL_DEVICE_INFO[]> m_device_info;
  std::uint32_t m_active_index = 0xFFFFFFFFu;
  bool m_per_device_mode = false;
};
