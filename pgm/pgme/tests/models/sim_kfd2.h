// A simulated KFD2 configuration device: 26,496 flash words of 64 bits
// behind a small JTAG instruction set (word address, erase, program, block
// reads, 3-bit status with busy and error, silicon ID text).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chain_client_sim.h"
#include "sim_shift.h"

class SIM_KFD2 : public JTAG_SIM_DEVICE_MODEL {
 public:
  static constexpr std::uint32_t kWords = 26496;
  static constexpr std::uint32_t kEraseClocks = 100;  // Run-Test/Idle clocks an erase stays busy

  // `silicon_id`: the four characters the device answers, e.g. "A980"
  // followed by the revision byte.
  explicit SIM_KFD2(std::uint32_t silicon_id = kRevD) : m_silicon_id(silicon_id), m_memory(kWords, ~0ull) {}
  static constexpr std::uint32_t kRevC = 0x41393800;  // "A98" 00
  static constexpr std::uint32_t kRevD = 0x41393801;  // "A98" 01

  // Faults.
  bool error_status = false;     // the status reports an error after erase or program
  int mismatch_word = -1;        // this word reads back with bit 0 flipped

  // What the device holds, as bytes (word w at 8w, bit 0 first).
  std::vector<std::uint8_t> bytes() const;
  void load(const std::vector<std::uint8_t>& bytes);
  std::uint32_t address_loads() const { return m_address_loads; }
  std::uint32_t erases() const { return m_erases; }
  bool configuration_started() const { return m_started; }

  bool selects(std::uint32_t instruction) const override;
  void capture_dr(std::uint32_t instruction) override;
  bool tdo(std::uint32_t instruction) const override;
  void shift_dr(std::uint32_t instruction, bool tdi) override;
  void update_dr(std::uint32_t instruction) override;
  void update_ir(std::uint32_t instruction) override;
  void run_test_idle(std::uint32_t instruction) override;

 private:
  void program_word(std::uint64_t word);

  std::uint32_t m_silicon_id;
  std::vector<std::uint64_t> m_memory;
  SIM_SHIFT_REGISTER m_shift;
  std::uint32_t m_address = 0;
  std::uint32_t m_busy = 0;
  bool m_error = false;
  bool m_started = false;
  std::uint32_t m_address_loads = 0;
  std::uint32_t m_erases = 0;
};
