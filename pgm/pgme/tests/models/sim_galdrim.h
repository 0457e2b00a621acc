// A simulated Galdrim flash configuration device: 16-bit flash words
// behind a mode register, a 23-bit word-address register, block erase,
// word program, word read with a 2-bit status, a silicon ID read in two
// halves, an end instruction and configuration start.
//
// Erase and program are carried out by the Run-Test/Idle clocks after the
// scan that brought their data: a scan followed by fewer than two such
// clocks (a status poll) starts nothing.
//
// As the flash controller of a KFDE device (`kfde`) it works in mode 2
// only: an erase scan erases its block when the arming instruction (name
// 42) loaded bit 0 since the last one, otherwise it sets the block up for
// programming; a word outside the blocks set up since the last mode
// instruction is not written.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chain_client_sim.h"
#include "sim_shift.h"

// Erase blocks of 0x1000 words over `words` words (first word addresses).
inline std::vector<std::uint32_t> galdrim_blocks(std::uint32_t words) {
  std::vector<std::uint32_t> blocks;
  for (std::uint32_t a = 0; a < words; a += 0x1000) blocks.push_back(a);
  return blocks;
}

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
  bool kfde = false;         // behind a KFDE bridge (see above)

  std::vector<std::uint16_t>& memory() { return m_memory; }
  // What the device holds as little-endian bytes.
  std::vector<std::uint8_t> bytes() const;
  const std::vector<std::uint32_t>& address_loads() const { return m_address_loads; }
  const std::vector<std::uint32_t>& erased_blocks() const { return m_erased; }
  std::uint32_t words_programmed() const { return m_programmed; }
  std::uint32_t words_read() const { return m_read; }
  bool configuration_started() const { return m_started; }
  // KFDE controller: erase arming loads, blocks set up for programming
  // (first word addresses, in order) and words lost for want of a set-up.
  std::uint32_t arms() const { return m_arms; }
  const std::vector<std::uint32_t>& setups() const { return m_setup_log; }
  std::uint32_t words_lost() const { return m_lost; }
  // A strobe that has not run yet is dropped (the TAP left the register).
  void cancel_pending() { m_pending = NONE; }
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
  // First word of the block holding `word` (the memory size past the end).
  std::uint32_t block_of(std::uint32_t word) const;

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
  bool m_armed = false;
  std::uint32_t m_arms = 0;
  std::vector<std::uint32_t> m_setup;
  std::vector<std::uint32_t> m_setup_log;
  std::uint32_t m_lost = 0;
};

// A KFDE device: the model of a Dovra II TAP (ID code 0x020A40DD) whose
// USER1 register (0x00E) takes an 11-bit value.  With bit 10 set its low
// ten bits become the instruction of the Galdrim controller behind the
// bridge (0x059 selects the controller's 32-bit ID code); with bit 10
// clear the hub answers its signature, four bits a capture.  USER0 (0x00C)
// reaches the selected register.
class SIM_KFDE : public JTAG_SIM_DEVICE_MODEL {
 public:
  explicit SIM_KFDE(std::shared_ptr<SIM_GALDRIM> flash);

  // Faults: what the bridge answers.
  std::uint32_t bridge_idcode = 0x0100A0DD;
  std::uint32_t signature0 = 0x08086E0A;
  std::uint32_t signature1 = 0x03806E00;

  SIM_GALDRIM& flash();
  // Controller instructions loaded through the bridge, in order.
  const std::vector<std::uint32_t>& bridge_loads() const { return m_bridge_loads; }
  void clear_bridge_loads() { m_bridge_loads.clear(); }

  bool selects(std::uint32_t instruction) const override;
  void capture_dr(std::uint32_t instruction) override;
  bool tdo(std::uint32_t instruction) const override;
  void shift_dr(std::uint32_t instruction, bool tdi) override;
  void update_dr(std::uint32_t instruction) override;
  void update_ir(std::uint32_t instruction) override;
  void run_test_idle(std::uint32_t instruction) override;

 private:
  bool to_flash() const;

  std::shared_ptr<SIM_GALDRIM> m_flash;
  SIM_SHIFT_REGISTER m_user1;
  SIM_SHIFT_REGISTER m_shift;
  bool m_hub = true;
  std::uint32_t m_bridge = 0;
  std::uint32_t m_nibble = 0;
  std::vector<std::uint32_t> m_bridge_loads;
};
