// A simulated JTAG chain: IEEE 1149.1 TAP controllers with instruction
// registers, BYPASS and IDCODE, and user data registers supplied by device
// models.  Attach it to a cable of the client stand-in with
// jlk_fake::attach_target.
//
// Standard behaviour of every simulated device:
// - the 16-state TAP controller (jtag_tap_state.h), TMS and TDI sampled on
//   each clock, TDO driven from the shift registers in Shift-IR/Shift-DR;
// - Capture-IR loads ...01 (bit 0 one, bit 1 zero, the rest zero);
// - Test-Logic-Reset selects IDCODE (BYPASS for a device without ID code);
// - the all-ones instruction and every code no model claims select the
//   one-bit BYPASS register, which captures 0;
// - IDCODE (code 0x006 unless given otherwise) selects the 32-bit ID code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chain_client.h"
#include "chain_client_fake.h"
#include "chain_client_target.h"
#include "jtag_tap_state.h"

class JTAG_SIM_DEVICE;

// Faults a test can switch on for one device.
struct JTAG_SIM_FAULTS {
  bool wrong_idcode = false;
  std::uint32_t idcode = 0;           // what IDCODE captures when wrong_idcode
  bool busy_forever = false;          // models report busy for ever
  std::uint32_t readback_xor = 0;     // XORed into the first 32 bits a user register shifts out
};

// User instructions and data registers of a device.  The TAP asks the
// model whether an instruction is one of its own; for those it calls
// capture, then tdo/shift per shift clock, then update.
class JTAG_SIM_DEVICE_MODEL {
 public:
  virtual ~JTAG_SIM_DEVICE_MODEL() = default;
  virtual bool selects(std::uint32_t instruction) const = 0;
  virtual void capture_dr(std::uint32_t instruction) { (void)instruction; }
  // Bit the register drives on TDO now.
  virtual bool tdo(std::uint32_t instruction) const = 0;
  virtual void shift_dr(std::uint32_t instruction, bool tdi) = 0;
  virtual void update_dr(std::uint32_t instruction) { (void)instruction; }
  // A new instruction became current (Update-IR or reset).
  virtual void update_ir(std::uint32_t instruction) { (void)instruction; }
  // One clock in Run-Test/Idle with this instruction current.
  virtual void run_test_idle(std::uint32_t instruction) { (void)instruction; }
  virtual void test_logic_reset() {}

  // The device the model sits in (set when attached), for its faults.
  JTAG_SIM_DEVICE* device() const { return m_device; }
  void attach(JTAG_SIM_DEVICE* device) { m_device = device; }

 private:
  JTAG_SIM_DEVICE* m_device = nullptr;
};

// A model whose user instructions select plain shift registers of fixed
// widths.  A register keeps what was shifted in; a scan of n bits shifts
// out its low n bits.  Optionally one register is a read-only status
// register with a busy bit: every update of another register starts a busy
// time of `busy_clocks` Run-Test/Idle clocks, during which (and for ever
// with the busy_forever fault) the bit reads 1.
class JTAG_SIM_REGISTER_MODEL : public JTAG_SIM_DEVICE_MODEL {
 public:
  JTAG_SIM_REGISTER_MODEL() = default;
  void add_register(std::uint32_t instruction, std::uint32_t width);
  void set_busy_bit(std::uint32_t instruction, std::uint32_t bit, std::uint32_t busy_clocks);
  std::vector<bool>& reg(std::uint32_t instruction);
  std::uint32_t value(std::uint32_t instruction, std::uint32_t first = 0, std::uint32_t count = 32);
  void set_value(std::uint32_t instruction, std::uint64_t value);
  std::uint32_t updates() const { return m_updates; }

  bool selects(std::uint32_t instruction) const override;
  void capture_dr(std::uint32_t instruction) override;
  bool tdo(std::uint32_t instruction) const override;
  void shift_dr(std::uint32_t instruction, bool tdi) override;
  void update_dr(std::uint32_t instruction) override;
  void run_test_idle(std::uint32_t instruction) override;

 private:
  struct Reg {
    std::uint32_t instruction;
    std::vector<bool> bits;
    std::vector<bool> shift;  // a ring: register bit i is shift[(head + i) % size]
    std::size_t head = 0;
  };
  Reg* find(std::uint32_t instruction);
  const Reg* find(std::uint32_t instruction) const;
  std::vector<Reg> m_regs;
  bool m_has_busy = false;
  std::uint32_t m_busy_instruction = 0;
  std::uint32_t m_busy_bit = 0;
  std::uint32_t m_busy_clocks = 0;
  std::uint32_t m_busy_left = 0;
  std::uint32_t m_updates = 0;
};

class JTAG_SIM_DEVICE {
 public:
  static constexpr std::uint32_t kDefaultIdcodeInstruction = 0x006;

  // `idcode` 0: the device has no ID code register.
  JTAG_SIM_DEVICE(std::string name, std::uint32_t ir_length, std::uint32_t idcode,
                  std::shared_ptr<JTAG_SIM_DEVICE_MODEL> model = nullptr,
                  std::uint32_t idcode_instruction = kDefaultIdcodeInstruction);

  const std::string& name() const { return m_name; }
  std::uint32_t ir_length() const { return m_ir_length; }
  std::uint32_t idcode() const { return m_idcode; }
  JTAG_TAP_STATE state() const { return m_state; }
  std::uint32_t instruction() const { return m_instruction; }
  JTAG_SIM_FAULTS& faults() { return m_faults; }
  JTAG_SIM_DEVICE_MODEL* model() const { return m_model.get(); }

  // Level on TDO before the next clock.
  bool tdo() const;
  // One clock edge with the given TMS and TDI.
  void clock(bool tms, bool tdi);

 private:
  enum Register { NONE, IR, BYPASS, IDCODE, USER };
  Register dr_kind() const;
  void enter(JTAG_TAP_STATE next);

  std::string m_name;
  std::uint32_t m_ir_length;
  std::uint32_t m_idcode;
  std::uint32_t m_idcode_instruction;
  std::shared_ptr<JTAG_SIM_DEVICE_MODEL> m_model;
  JTAG_SIM_FAULTS m_faults;
  JTAG_TAP_STATE m_state = TAP_TEST_LOGIC_RESET;
  std::uint32_t m_instruction;
  // The shift registers are rings: bit i of the register is cell
  // (head + i) % size; a shift clock puts TDI into the cell at the head
  // (the bit that just left on TDO) and moves the head on.
  std::vector<bool> m_ir_shift;
  std::size_t m_ir_head = 0;
  std::vector<bool> m_dr_shift;  // BYPASS / IDCODE
  std::size_t m_dr_head = 0;
  std::uint32_t m_shift_index = 0;
};

// The chain: device 0 nearest TDI, the last device drives TDO.
class JTAG_SIM_CHAIN : public JLK_TARGET {
 public:
  JTAG_SIM_DEVICE& add(std::shared_ptr<JTAG_SIM_DEVICE> device);
  JTAG_SIM_DEVICE& add(const std::string& name, std::uint32_t ir_length, std::uint32_t idcode,
                       std::shared_ptr<JTAG_SIM_DEVICE_MODEL> model = nullptr);
  std::size_t size() const { return m_devices.size(); }
  JTAG_SIM_DEVICE& operator[](std::size_t i) { return *m_devices[i]; }

  bool clock(bool tms, bool tdi) override;
  JLK_ERROR take_error() override;
  // Reported by the cable at the next flush.
  void inject_error(JLK_ERROR code) { m_error = code; }
  std::uint64_t clocks() const { return m_clocks; }

  // A cable description of this chain for jlk_fake::add_cable (true ID
  // codes and IR lengths, device names).
  jlk_fake::CABLE cable(const std::string& name = "USB-Wisp", std::uint32_t persistent_id = 1) const;

 private:
  std::vector<std::shared_ptr<JTAG_SIM_DEVICE>> m_devices;
  JLK_ERROR m_error = JLK_OK;
  std::uint64_t m_clocks = 0;
};
