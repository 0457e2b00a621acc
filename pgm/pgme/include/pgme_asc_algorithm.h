// Active-serial programming of the serial configuration flash on the
// cable's active-serial port.  The flash is described by the first chain
// element; every access is one command of the cable.  The run calls the
// algorithm's own step operations, not the base's slots.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pgme_algorithm.h"

class PGMIO_FLASH_MANAGER;

class PGME_ASC_ALGORITHM : public PGME_ALGORITHM {
 public:
  PGME_ASC_ALGORITHM(PGME_PROGRAMMER* owner, const std::vector<PGM_CHAIN_ELEMENT*>* chain, JLK_CHAIN* chain_handle);
  ~PGME_ASC_ALGORITHM() override;

  bool initialize();
  bool enter_four_byte_mode();
  bool check_nv_config_register();
  bool clear_protection();
  bool erase();
  bool examine();
  bool blank_check();
  bool program();
  bool verify();
  bool exit_four_byte_mode();
  bool terminate();
  // Drives the cable's configuration pin back when this run drove it low,
  // whatever the run's outcome, so that the FPGA is not left held; the
  // engine calls it before closing a run that failed.  False when the pin
  // could not be driven (reported).
  bool release_pin();

  using PGME_ALGORITHM::blank_check;
  using PGME_ALGORITHM::erase;
  using PGME_ALGORITHM::examine;
  using PGME_ALGORITHM::initialize;
  using PGME_ALGORITHM::program;
  using PGME_ALGORITHM::terminate;
  using PGME_ALGORITHM::verify;

  // Marks the chain elements that take part at one flash address (state
  // bit 0); true when any does.  Device index DEFAULT_STATE: all.
  bool is_address_selected(std::uint32_t address, std::uint32_t op_mask, std::uint32_t device_index);

 private:
  bool detect_flash_device();
  // Before identification: waits while the flash reports itself busy (with
  // what an earlier run left it doing); false, named, when it stays busy.
  // A status of all ones is no answer, left to the identification.
  bool wait_idle_before_identification();
  // Write enable, then 0xB7 or 0xE9 (4-byte flashes only).
  bool address_mode_command(std::uint8_t opcode);
  JLK_OPEN* handle() const { return m_device_handles ? m_device_handles[0] : nullptr; }
  // Size of the first element's image in bits, from its device's
  // programming-file information.
  std::uint32_t image_bit_count() const;
  std::uint16_t image_page_size() const;
  // Bytes to read or program: the image, or its first half on an 8-Mbit
  // part that takes a 16-Mbit image.
  std::uint32_t flash_bytes(std::uint32_t total) const;
  bool build_rev_data();
  std::uint32_t address_bits() const { return m_four_byte_address ? 32u : 24u; }

  JLK_ERROR send(const std::uint8_t* bytes, std::uint32_t n_bytes, std::uint32_t bits_in = 0,
                 std::uint8_t* data_in = nullptr);
  JLK_ERROR send_opcode(std::uint8_t opcode) { return send(&opcode, 1); }
  JLK_ERROR ready_poll(std::uint32_t count);
  JLK_ERROR read_flash(std::uint32_t address, std::uint32_t count, std::uint8_t* buffer);
  // Whether any 256-byte window of [address, address + count) is selected.
  bool chunk_selected(std::uint32_t address, std::uint32_t count, std::uint32_t op_mask);
  // Blank-check (op_mask 4) or verify (2) of the selected chunks of `step`
  // bytes; `trace` is the per-chunk trace format (address, image bytes).
  bool compare_flash(std::uint32_t op_mask, std::uint32_t step, const char* trace);
  // End of a failing step: report the code (2: no message), unlock.
  bool fail_step(JLK_ERROR code);
  // Drives the pin back on a device that is (locked) or is not locked.
  bool drive_pin_back(bool locked);
  // The flash stayed busy after `what`, through `reads` status reads.
  static void post_still_busy(const char* what, std::uint64_t reads);

  std::uint32_t build_address_command(std::uint8_t opcode, std::uint8_t* buffer, std::uint32_t n_bits_to_copy,
                                      std::uint32_t address, std::uint32_t data_count, const std::uint8_t* data);
  std::uint32_t build_data_command(std::uint8_t opcode, std::uint8_t* buffer, std::uint32_t data_count,
                                   const std::uint8_t* data);
  static void reverse_bits_in_bytes(const std::uint8_t* source, std::uint8_t* destination, std::uint32_t count);

  std::unique_ptr<PGMIO_FLASH_MANAGER> m_flash_manager;
  std::unique_ptr<std::uint8_t[]> m_rev_data;
  std::uint8_t m_poll_value = 0;
  std::uint8_t m_poll_mask = 1;
  std::uint8_t m_protect_mask = 0;
  std::uint8_t m_extra_value = 0;
  std::uint8_t m_extra_mask = 0;
  bool m_four_byte_address = false;
  bool m_clear_status_at_start = false;
  bool m_sst_word_program = false;
  bool m_half_size_8m = false;
  bool m_nv_config_device = false;
  bool m_flag_status_device = false;
  std::uint32_t m_sector_size = 0;
  std::uint32_t m_bulk_erase_timeout = 0;
  bool m_pin_low = false;  // initialize drove the configuration pin low
};
