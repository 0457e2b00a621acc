// The simulated JTAG chain.
#include "chain_client_sim.h"

// ---------------------------------------------------------------------------
// Register model.

void JTAG_SIM_REGISTER_MODEL::add_register(std::uint32_t instruction, std::uint32_t width) {
  Reg* r = find(instruction);
  if (r == nullptr) {
    m_regs.push_back(Reg{instruction, {}, {}});
    r = &m_regs.back();
  }
  r->bits.assign(width, false);
  r->shift.clear();
  r->head = 0;
}

void JTAG_SIM_REGISTER_MODEL::set_busy_bit(std::uint32_t instruction, std::uint32_t bit, std::uint32_t busy_clocks) {
  m_has_busy = true;
  m_busy_instruction = instruction;
  m_busy_bit = bit;
  m_busy_clocks = busy_clocks;
}

JTAG_SIM_REGISTER_MODEL::Reg* JTAG_SIM_REGISTER_MODEL::find(std::uint32_t instruction) {
  for (Reg& r : m_regs)
    if (r.instruction == instruction) return &r;
  return nullptr;
}

const JTAG_SIM_REGISTER_MODEL::Reg* JTAG_SIM_REGISTER_MODEL::find(std::uint32_t instruction) const {
  for (const Reg& r : m_regs)
    if (r.instruction == instruction) return &r;
  return nullptr;
}

std::vector<bool>& JTAG_SIM_REGISTER_MODEL::reg(std::uint32_t instruction) {
  Reg* r = find(instruction);
  if (r == nullptr) {
    add_register(instruction, 0);
    r = find(instruction);
  }
  return r->bits;
}

std::uint32_t JTAG_SIM_REGISTER_MODEL::value(std::uint32_t instruction, std::uint32_t first, std::uint32_t count) {
  const std::vector<bool>& bits = reg(instruction);
  std::uint32_t v = 0;
  for (std::uint32_t i = 0; i < count && i < 32; ++i)
    if (first + i < bits.size() && bits[first + i]) v |= 1u << i;
  return v;
}

void JTAG_SIM_REGISTER_MODEL::set_value(std::uint32_t instruction, std::uint64_t value) {
  std::vector<bool>& bits = reg(instruction);
  for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = i < 64 && ((value >> i) & 1u);
}

bool JTAG_SIM_REGISTER_MODEL::selects(std::uint32_t instruction) const { return find(instruction) != nullptr; }

void JTAG_SIM_REGISTER_MODEL::capture_dr(std::uint32_t instruction) {
  Reg* r = find(instruction);
  if (r == nullptr) return;
  r->shift = r->bits;
  r->head = 0;
  if (m_has_busy && instruction == m_busy_instruction && m_busy_bit < r->shift.size()) {
    bool forever = device() != nullptr && device()->faults().busy_forever;
    r->shift[m_busy_bit] = forever || m_busy_left > 0;
  }
}

bool JTAG_SIM_REGISTER_MODEL::tdo(std::uint32_t instruction) const {
  const Reg* r = find(instruction);
  return r != nullptr && !r->shift.empty() && r->shift[r->head];
}

void JTAG_SIM_REGISTER_MODEL::shift_dr(std::uint32_t instruction, bool tdi) {
  Reg* r = find(instruction);
  if (r == nullptr || r->shift.empty()) return;
  r->shift[r->head] = tdi;
  r->head = r->head + 1 == r->shift.size() ? 0 : r->head + 1;
}

void JTAG_SIM_REGISTER_MODEL::update_dr(std::uint32_t instruction) {
  Reg* r = find(instruction);
  if (r == nullptr) return;
  ++m_updates;
  if (m_has_busy && instruction == m_busy_instruction) return;  // the status register is read-only
  const std::size_t n = r->shift.size();
  if (n == r->bits.size())
    for (std::size_t i = 0; i < n; ++i) r->bits[i] = r->shift[(r->head + i) % n];
  if (m_has_busy) m_busy_left = m_busy_clocks;
}

void JTAG_SIM_REGISTER_MODEL::run_test_idle(std::uint32_t) {
  if (m_busy_left > 0) --m_busy_left;
}

// ---------------------------------------------------------------------------
// One TAP.

JTAG_SIM_DEVICE::JTAG_SIM_DEVICE(std::string name, std::uint32_t ir_length, std::uint32_t idcode,
                                 std::shared_ptr<JTAG_SIM_DEVICE_MODEL> model, std::uint32_t idcode_instruction)
    : m_name(std::move(name)),
      m_ir_length(ir_length < 2 ? 2 : (ir_length > 32 ? 32 : ir_length)),
      m_idcode(idcode),
      m_idcode_instruction(idcode_instruction),
      m_model(std::move(model)),
      m_ir_shift(m_ir_length, false) {
  if (m_model) m_model->attach(this);
  m_instruction = m_idcode != 0 ? m_idcode_instruction : 0xFFFFFFFFu >> (32 - m_ir_length);
}

JTAG_SIM_DEVICE::Register JTAG_SIM_DEVICE::dr_kind() const {
  std::uint32_t ones = 0xFFFFFFFFu >> (32 - m_ir_length);
  if (m_instruction == ones) return BYPASS;
  if (m_idcode != 0 && m_instruction == m_idcode_instruction) return IDCODE;
  if (m_model && m_model->selects(m_instruction)) return USER;
  return BYPASS;
}

bool JTAG_SIM_DEVICE::tdo() const {
  if (m_state == TAP_SHIFT_IR) return m_ir_shift[m_ir_head];
  if (m_state != TAP_SHIFT_DR) return false;
  if (dr_kind() == USER) {
    bool bit = m_model->tdo(m_instruction);
    if (m_shift_index < 32 && ((m_faults.readback_xor >> m_shift_index) & 1u)) bit = !bit;
    return bit;
  }
  return !m_dr_shift.empty() && m_dr_shift[m_dr_head];
}

void JTAG_SIM_DEVICE::clock(bool tms, bool tdi) {
  switch (m_state) {
    case TAP_CAPTURE_IR:
      for (std::size_t i = 0; i < m_ir_shift.size(); ++i) m_ir_shift[i] = i == 0;
      m_ir_head = 0;
      break;
    case TAP_SHIFT_IR:
      m_ir_shift[m_ir_head] = tdi;
      m_ir_head = m_ir_head + 1 == m_ir_shift.size() ? 0 : m_ir_head + 1;
      break;
    case TAP_UPDATE_IR: {
      std::uint32_t v = 0;
      const std::size_t n = m_ir_shift.size();
      for (std::size_t i = 0; i < n; ++i)
        if (m_ir_shift[(m_ir_head + i) % n]) v |= 1u << i;
      m_instruction = v;
      if (m_model) m_model->update_ir(v);
      break;
    }
    case TAP_CAPTURE_DR: {
      m_shift_index = 0;
      m_dr_head = 0;
      Register kind = dr_kind();
      if (kind == USER) {
        m_model->capture_dr(m_instruction);
      } else if (kind == IDCODE) {
        std::uint32_t code = m_faults.wrong_idcode ? m_faults.idcode : m_idcode;
        m_dr_shift.assign(32, false);
        for (int i = 0; i < 32; ++i) m_dr_shift[i] = (code >> i) & 1u;
      } else {
        m_dr_shift.assign(1, false);
      }
      break;
    }
    case TAP_SHIFT_DR:
      if (dr_kind() == USER) {
        m_model->shift_dr(m_instruction, tdi);
        ++m_shift_index;
      } else if (!m_dr_shift.empty()) {
        m_dr_shift[m_dr_head] = tdi;
        m_dr_head = m_dr_head + 1 == m_dr_shift.size() ? 0 : m_dr_head + 1;
      }
      break;
    case TAP_UPDATE_DR:
      if (dr_kind() == USER) m_model->update_dr(m_instruction);
      break;
    case TAP_RUN_TEST_IDLE:
      if (m_model) m_model->run_test_idle(m_instruction);
      break;
    default:
      break;
  }
  enter(jtag_tap_next(m_state, tms));
}

void JTAG_SIM_DEVICE::enter(JTAG_TAP_STATE next) {
  if (next == TAP_TEST_LOGIC_RESET && m_state != TAP_TEST_LOGIC_RESET) {
    m_instruction = m_idcode != 0 ? m_idcode_instruction : 0xFFFFFFFFu >> (32 - m_ir_length);
    if (m_model) {
      m_model->test_logic_reset();
      m_model->update_ir(m_instruction);
    }
  }
  m_state = next;
}

// ---------------------------------------------------------------------------
// The chain.

JTAG_SIM_DEVICE& JTAG_SIM_CHAIN::add(std::shared_ptr<JTAG_SIM_DEVICE> device) {
  m_devices.push_back(std::move(device));
  return *m_devices.back();
}

JTAG_SIM_DEVICE& JTAG_SIM_CHAIN::add(const std::string& name, std::uint32_t ir_length, std::uint32_t idcode,
                                     std::shared_ptr<JTAG_SIM_DEVICE_MODEL> model) {
  return add(std::make_shared<JTAG_SIM_DEVICE>(name, ir_length, idcode, std::move(model)));
}

bool JTAG_SIM_CHAIN::clock(bool tms, bool tdi) {
  ++m_clocks;
  if (m_devices.empty()) return tdi;
  // Kept between clocks: long scans clock millions of times.
  static thread_local std::vector<char> out;
  out.resize(m_devices.size());
  for (std::size_t i = 0; i < m_devices.size(); ++i) out[i] = m_devices[i]->tdo();
  for (std::size_t i = 0; i < m_devices.size(); ++i) m_devices[i]->clock(tms, i == 0 ? tdi : out[i - 1]);
  return out.back();
}

JLK_ERROR JTAG_SIM_CHAIN::take_error() {
  JLK_ERROR e = m_error;
  m_error = JLK_OK;
  return e;
}

jlk_fake::CABLE JTAG_SIM_CHAIN::cable(const std::string& name, std::uint32_t persistent_id) const {
  jlk_fake::CABLE c;
  c.name = name;
  c.persistent_id = persistent_id;
  for (const auto& d : m_devices) c.devices.push_back(jlk_fake::device(d->idcode(), d->ir_length(), d->name().c_str()));
  return c;
}
