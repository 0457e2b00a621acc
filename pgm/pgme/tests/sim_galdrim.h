// A simulated Galdrim flash configuration device: 16-bit flash words
// behind a mode register, a 23-bit word-address register, block erase,
// word program, word read with a 2-bit status, a silicon ID read in two
// halves, an end instruction and configuration start.
//
// Erase and program are carried out by the Run-Test/Idle clocks after the
// scan that brought their data: a scan followed by fewer than two such
// clocks (a status poll) starts nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "chain_client_sim.h"
#include "sim_shift.h"

class SIM_GALDRIM : public JTAG_SIM_DEVICE_MODEL {
 public:
  static constexpr std::uint32_t kEraseClocks = 20;
  static constexpr std::uint32_t kProgramClocks = 2;

  // `words` flash words, erase blocks starting at the given word addresses.
  SIM_GALDRIM(std::uint32_t words, std::vector<std::uint32_t> blocks, std::uint16_t silicon_id)
      : m_memory(words, 0xFFFF), m_blocks(std::move(blocks)), m_silicon_id(silicon_id) {}

  // Faults, each taking effect once the first erase or program started.
  int fault_status = -1;     // 0 or 3: the status field reads this
  bool stuck_busy = false;   // the device never becomes ready again
  int mismatch_word = -1;    // this word reads back with bit 0 flipped

  std::vector<std::uint16_t>& memory() { return m_memory; }
  // What the device holds as little-endian bytes.
  std::vector<std::uint8_t> bytes() const;
  const std::vector<std::uint32_t>& address_loads() const { return m_address_loads; }
  const std::vector<std::uint32_t>& erased_blocks() const { return m_erased; }
  std::uint32_t words_programmed() const { return m_programmed; }
  std::uint32_t words_read() const { return m_read; }
  bool configuration_started() const { return m_started; }
  void clear_counters();

  bool selects(std::uint32_t instruction) const override;
  void capture_dr(std::uint32_t instruction) override;
  bool tdo(std::uint32_t instruction) const override;
  void shift_dr(std::uint32_t instruction, bool tdi) override;
  void update_dr(std::uint32_t instruction) override;
  void update_ir(std::uint32_t instruction) override;
  void run_test_idle(std::uint32_t instruction) override;

 private:
  std::uint32_t status() const;
  void commit();

  std::vector<std::uint16_t> m_memory;
  std::vector<std::uint32_t> m_blocks;
  std::uint16_t m_silicon_id;
  SIM_SHIFT_REGISTER m_shift;
  std::uint32_t m_mode = 0;
  std::uint32_t m_address = 0;
  std::uint32_t m_busy = 0;
  bool m_operated = false;
  enum PENDING { NONE, ERASE, PROGRAM } m_pending = NONE;
  std::uint32_t m_pending_value = 0;
  std::uint32_t m_idle_clocks = 0;
  std::vector<std::uint32_t> m_address_loads;
  std::vector<std::uint32_t> m_erased;
  std::uint32_t m_programmed = 0;
  std::uint32_t m_read = 0;
  bool m_started = false;
};
