// Design-security key programming: writes a volatile or non-volatile key
// (with the device's security options) from an element's key-programming
// data into an FPGA over JTAG, checks the key state before and after, and
// optionally sets the device to accept secured bitstreams only.
#pragma once

#include <cstdint>
#include <vector>

#include "pgme_algorithm.h"

class PGME_JTAG_EKP_ALGORITHM : public PGME_JTAG_ALGORITHM {
 public:
  // Key state of a device read from its key-status register: 0 none, 1-18
  // the states of key_state_text, 20 unrecognised.
  static constexpr std::int32_t kStateNone = 0;
  static constexpr std::int32_t kStateUnrecognised = 20;

  PGME_JTAG_EKP_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle);
  bool initialize(std::uint32_t device_index) override;
  // All devices only (DEFAULT_STATE); the number programmed, 0 on failure.
  std::uint32_t program(std::uint32_t device_index) override;
  bool terminate(std::uint32_t device_index) override;
  bool set_active_device(std::uint32_t device_index, std::uint32_t op_mask) override;
  bool reset_active_devices() override;

  // Reads the key-status register of the current element; with a check
  // value (not 0xFFFFFFFF) on devices that take one, the check bit decides.
  bool read_key_status(bool reload, std::uint32_t ignore_mask, std::uint32_t check_value);

  // The key state of a status (already masked) for an EKP family kind.
  static std::int32_t decode_key_state(std::uint32_t kind, std::uint32_t status);
  // Text of a key state, "%d" standing for the device number.
  static const char* key_state_text(std::int32_t state);
  // Whether key programming goes on from a state (`tck`: the TCK
  // condition of initialize).
  bool state_goes_on(std::int32_t state, bool tck) const;

  std::uint32_t get_ekp_alg_family() const { return m_ekp_alg_family; }
  bool is_volatile_key() const { return m_volatile_key; }
  std::uint32_t get_key_status() const { return m_key_status; }
  std::int32_t get_key_state() const { return m_key_state; }
  const std::vector<std::uint32_t>& get_instruction_codes() const { return m_instruction_codes; }

 private:
  // Steps of one device between its initialize and its unlock.
  bool program_key(std::uint32_t position, JLK_OPEN* handle, std::uint32_t& programmed);
  JLK_OPEN* handle_of(std::uint32_t position);
  bool unlock(JLK_OPEN* handle);

  PGM_CHAIN_ELEMENT* m_element = nullptr;
  std::vector<std::uint32_t> m_instruction_codes;
  std::uint32_t m_ekp_alg_family = 0;
  bool m_volatile_key = true;
  std::uint32_t m_program_rti_cycles = 0;
  std::uint32_t m_n_verify_bits = 0;
  std::uint32_t m_key_status = 512;
  std::int32_t m_key_state = kStateUnrecognised;
  bool m_status_check_bit = false;
};
