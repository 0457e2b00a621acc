#include "sim_kfd2.h"

#include "pgm_instr.h"

namespace {

std::uint32_t code(PGM_INSTR_NAME name) { return pgm_default_instruction_code(name); }

}  // namespace

std::vector<std::uint8_t> SIM_KFD2::bytes() const {
  std::vector<std::uint8_t> out(kWords * 8u);
  for (std::uint32_t w = 0; w < kWords; ++w)
    for (int b = 0; b < 8; ++b) out[8u * w + b] = static_cast<std::uint8_t>(m_memory[w] >> (8 * b));
  return out;
}

void SIM_KFD2::load(const std::vector<std::uint8_t>& bytes) {
  for (std::uint32_t w = 0; w < kWords; ++w) {
    std::uint64_t v = 0;
    for (int b = 0; b < 8; ++b) v |= static_cast<std::uint64_t>(bytes.at(8u * w + b)) << (8 * b);
    m_memory[w] = v;
  }
}

bool SIM_KFD2::selects(std::uint32_t instruction) const {
  static const std::uint32_t kCodes[] = {code(7), code(9), code(11), code(14), code(15), code(16)};
  for (std::uint32_t c : kCodes)
    if (instruction == c) return true;
  return false;
}

void SIM_KFD2::capture_dr(std::uint32_t instruction) {
  std::uint64_t value = 0;
  std::uint32_t width = 64;
  if (instruction == code(9)) {
    width = 15;
  } else if (instruction == code(14)) {
    if (m_address < kWords) value = m_memory[m_address];
    if (static_cast<int>(m_address) == mismatch_word) value ^= 1;
    ++m_address;
  } else if (instruction == code(15)) {
    width = 3;
    const bool busy = m_busy > 0 || device()->faults().busy_forever;
    value = busy ? 4 : (m_error ? 2 : 0);
  } else if (instruction == code(16)) {
    width = 32;
    value = m_silicon_id;
  }
  m_shift.capture(value, width);
}

bool SIM_KFD2::tdo(std::uint32_t) const { return m_shift.tdo(); }

void SIM_KFD2::shift_dr(std::uint32_t, bool tdi) { m_shift.shift(tdi); }

void SIM_KFD2::program_word(std::uint64_t word) {
  // Flash: programming only clears bits.
  if (m_address < kWords) m_memory[m_address] &= word;
  ++m_address;
  if (error_status) m_error = true;
}

void SIM_KFD2::update_dr(std::uint32_t instruction) {
  if (instruction == code(9)) {
    m_address = static_cast<std::uint32_t>(m_shift.value() & 0x7FFF);
    ++m_address_loads;
  } else if (instruction == code(7)) {
    m_address = 0;
    program_word(m_shift.value());
  } else if (instruction == code(11)) {
    program_word(m_shift.value());
  }
}

void SIM_KFD2::update_ir(std::uint32_t instruction) {
  if (instruction == code(10)) {
    for (std::uint64_t& w : m_memory) w = ~0ull;
    m_busy = kEraseClocks;
    m_error = error_status;
    ++m_erases;
  } else if (instruction == code(17)) {
    m_started = true;
  }
}

void SIM_KFD2::run_test_idle(std::uint32_t) {
  if (m_busy > 0) --m_busy;
}
