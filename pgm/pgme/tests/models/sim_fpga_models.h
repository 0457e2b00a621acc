// Device models of the engine tests behind the simulated JTAG chain: an
// FPGA that takes its configuration through JTAG (configuration data,
// CONF_DONE, start-up, I/O configuration shift register), and the
// design-security key block of an FPGA.  Both answer the instruction codes
// of prog_io's instruction table.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "chain_client_sim.h"

class SIM_SRAM_FPGA : public JTAG_SIM_DEVICE_MODEL {
 public:
  struct FAULTS {
    bool conf_done_stuck_low = false;
    bool wrong_idcode_after_startup = false;
  };

  // `data_bits`: the configuration bits it needs before CONF_DONE goes high.
  SIM_SRAM_FPGA(std::uint32_t data_bits, std::uint32_t status_length, std::uint32_t conf_done_position,
                std::uint32_t iocsr_bits = 0);

  FAULTS& faults() { return m_faults; }
  // Every bit clocked into the configuration register since the last load
  // of the configuration instruction.
  const std::vector<bool>& received() const { return m_received; }
  bool conf_done() const { return !m_faults.conf_done_stuck_low && m_received.size() >= m_data_bits; }
  bool started() const { return m_started; }
  std::uint32_t startup_clocks() const { return m_startup_clocks; }
  // Instructions loaded, in order.
  const std::vector<std::uint32_t>& instructions() const { return m_instructions; }
  const std::vector<bool>& iocsr() const { return m_iocsr; }
  // Called at the first configuration bit of each configuration.
  void on_data(std::function<void()> hook) { m_on_data = std::move(hook); }
  // Called with every instruction loaded.
  void on_instruction(std::function<void(std::uint32_t)> hook) { m_on_instruction = std::move(hook); }

  bool selects(std::uint32_t instruction) const override;
  void capture_dr(std::uint32_t instruction) override;
  bool tdo(std::uint32_t instruction) const override;
  void shift_dr(std::uint32_t instruction, bool tdi) override;
  void update_dr(std::uint32_t instruction) override;
  void update_ir(std::uint32_t instruction) override;
  void run_test_idle(std::uint32_t instruction) override;

 private:
  std::uint32_t m_data_bits;
  std::uint32_t m_status_length;
  std::uint32_t m_conf_done_position;
  FAULTS m_faults;
  std::vector<bool> m_received;
  std::vector<bool> m_shift;
  std::vector<bool> m_iocsr;
  std::vector<std::uint32_t> m_instructions;
  std::uint32_t m_startup_clocks = 0;
  bool m_started = false;
  std::function<void()> m_on_data;
  std::function<void(std::uint32_t)> m_on_instruction;
};

class SIM_KEY_BLOCK : public JTAG_SIM_DEVICE_MODEL {
 public:
  struct FAULTS {
    bool key_not_taken = false;  // a key load leaves the status as it was
    bool check_fails = false;    // the status check bit reads 1
  };

  // `status_bits`: width of the key-status register; `check_bit`: a check
  // bit is captured in front of it; `nv_status`: the status bits a
  // non-volatile key sets.
  SIM_KEY_BLOCK(std::uint32_t status_bits, bool check_bit, std::uint32_t nv_status, std::uint32_t key_bits,
                std::uint32_t fuse_bits = 0);

  FAULTS& faults() { return m_faults; }
  std::uint32_t status() const { return m_status; }
  void set_status(std::uint32_t status) { m_status = status; }
  const std::vector<bool>& volatile_key() const { return m_volatile; }
  const std::vector<bool>& nonvolatile_key() const { return m_nonvolatile; }
  const std::vector<bool>& fuses() const { return m_fuses; }
  const std::vector<std::uint32_t>& instructions() const { return m_instructions; }

  bool selects(std::uint32_t instruction) const override;
  void capture_dr(std::uint32_t instruction) override;
  bool tdo(std::uint32_t instruction) const override;
  void shift_dr(std::uint32_t instruction, bool tdi) override;
  void update_dr(std::uint32_t instruction) override;
  void update_ir(std::uint32_t instruction) override;
  void run_test_idle(std::uint32_t instruction) override;

 private:
  std::uint32_t m_status_bits;
  bool m_check_bit;
  std::uint32_t m_nv_status;
  std::uint32_t m_key_bits;
  std::uint32_t m_fuse_bits;
  FAULTS m_faults;
  std::uint32_t m_status = 0;
  std::vector<bool> m_shift;
  std::vector<bool> m_volatile;
  std::vector<bool> m_nonvolatile;
  std::vector<bool> m_fuses;
  std::vector<std::uint32_t> m_instructions;
  std::uint32_t m_pending = 0;  // securing instruction waiting for its clocks
  bool m_secured = false;
};
