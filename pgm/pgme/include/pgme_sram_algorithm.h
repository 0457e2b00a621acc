// SRAM configuration of FPGAs through JTAG: the configuration bitstream of
// each device asking for programming is shifted in through the
// configuration instruction, CONF_DONE is checked, and at the end every
// configured device is started and its ID code read back.  Devices that the
// programming-file library marks for special treatment get a whole-chain
// instruction before and after configuration, or a preload of their I/O
// configuration shift register.
#pragma once

#include <cstdint>
#include <vector>

#include "pgm_chain_element.h"
#include "pgme_algorithm.h"
#include "pgmio_bitfield.h"

class PGME_JTAG_SRAM_ALGORITHM : public PGME_JTAG_ALGORITHM {
 public:
  PGME_JTAG_SRAM_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle);
  bool initialize(std::uint32_t device_index) override;
  // Configures every active device; the number configured, 0 on failure.
  std::uint32_t program(std::uint32_t device_index) override;
  std::uint32_t check_conf_done(std::uint32_t device_index) override;
  // Start-up of the configured devices and the special-treat sequences.
  bool terminate(std::uint32_t device_index) override;
  bool set_active_device(std::uint32_t device_index, std::uint32_t op_mask) override;
  bool reset_active_devices() override;

  bool open_active_devices();
  bool has_special_treat_device();
  bool shift_special_treat_instruction(bool after);
  bool load_iocsr_data();
  bool configure_device(const PGMIO_BIT_VECTOR& bitstream, std::uint32_t device_index);

  std::uint32_t get_cable_shift_limit() const { return m_cable_shift_limit; }
  std::uint32_t get_configured_shift_size() const { return m_configured_shift_size; }
  bool is_old_network_cable() const { return m_old_network_cable; }
  bool get_halt_on_chip() const { return m_halt_on_chip; }

 private:
  // Opens the whole chain and locks it; on failure nothing stays open.
  bool open_whole_chain(JLK_OPEN** handle);
  // Unlocks and closes the whole-chain handle; false when either failed.
  bool close_whole_chain(JLK_OPEN* handle);
  bool special(const PGM_CHAIN_ELEMENT* element, std::uint32_t kind) const;
  // IR bits of the elements after `position` (they come first on the wire).
  std::uint32_t bypass_bits_after(std::uint32_t position) const;
  JLK_OPEN* handle_of(std::uint32_t position);

  std::uint32_t m_cable_shift_limit = 0;
  std::uint32_t m_configured_shift_size = 0;
  bool m_old_network_cable = false;
  bool m_halt_on_chip = false;
  bool m_device_locked = false;
};
