#include "sim_7kae.h"

#include "pgm_instr.h"

namespace {

std::uint32_t code(PGM_INSTR_NAME name) { return pgm_default_instruction_code(name); }

std::vector<bool> one_hot(std::uint32_t bits, std::uint32_t r) {
  std::vector<bool> a(bits, false);
  if (r < bits) a[bits - r - 1] = true;
  return a;
}

}  // namespace

SIM_7KAE::SIM_7KAE(std::uint32_t row_bits, std::uint32_t address_bits)
    : m_row_bits(row_bits), m_address_bits(address_bits), m_address(address_bits, false), m_latch(row_bits, true) {}

std::vector<bool> SIM_7KAE::row(std::uint32_t r) const {
  auto it = m_rows.find(one_hot(m_address_bits, r));
  std::vector<bool> bits = it != m_rows.end() ? it->second : std::vector<bool>(m_row_bits, true);
  for (const STUCK& s : stuck)
    if (s.row == r && s.bit < bits.size()) bits[s.bit] = s.value;
  return bits;
}

void SIM_7KAE::set_row(std::uint32_t r, const std::vector<bool>& bits) { m_rows[one_hot(m_address_bits, r)] = bits; }

void SIM_7KAE::set_factory_row(std::uint32_t r, const std::vector<bool>& bits) {
  m_factory[one_hot(m_address_bits, r)] = bits;
  set_row(r, bits);
}

std::uint32_t SIM_7KAE::pulses(std::uint32_t r) const {
  auto it = m_pulses.find(r);
  return it != m_pulses.end() ? it->second : 0;
}

int SIM_7KAE::current_row() const {
  int found = -1;
  for (std::uint32_t p = 0; p < m_address_bits; ++p) {
    if (!m_address[p]) continue;
    if (found >= 0) return -1;
    found = static_cast<int>(m_address_bits - 1 - p);
  }
  return found;
}

void SIM_7KAE::step() {
  const int r = current_row();
  if (!steps_address || r < 0 || static_cast<std::uint32_t>(r) + 1 >= m_address_bits) return;
  m_address = one_hot(m_address_bits, static_cast<std::uint32_t>(r) + 1);
}

bool SIM_7KAE::selects(std::uint32_t instruction) const {
  return instruction == code(9) || instruction == code(11) || instruction == code(14);
}

void SIM_7KAE::capture_dr(std::uint32_t instruction) {
  m_in.clear();
  const int r = current_row();
  if (instruction == code(11)) {
    m_captured = m_latch;
    return;
  }
  if (instruction == code(9) && !m_address_loaded) {
    m_captured.assign(m_address_bits, false);
    return;
  }
  m_captured = m_isp && r >= 0 ? row(static_cast<std::uint32_t>(r)) : std::vector<bool>(m_row_bits, false);
  if (instruction == code(14) && m_isp && r >= 0) {
    ++m_row_reads;
    step();
  }
}

bool SIM_7KAE::tdo(std::uint32_t) const {
  const std::size_t k = m_in.size();
  if (k < m_captured.size()) return m_captured[k];
  return m_in[k - m_captured.size()];
}

void SIM_7KAE::shift_dr(std::uint32_t, bool tdi) { m_in.push_back(tdi); }

std::vector<bool> SIM_7KAE::last_in(std::uint32_t n) const {
  std::vector<bool> out(n, false);
  const std::size_t have = m_in.size();
  for (std::uint32_t i = 0; i < n; ++i) {
    // Bit i of the register: shifted in n - i bits before the end.
    const std::size_t from_end = n - i;
    if (from_end <= have) out[i] = m_in[have - from_end];
    else if (have + i < m_captured.size()) out[i] = m_captured[have + i];
  }
  return out;
}

void SIM_7KAE::update_dr(std::uint32_t instruction) {
  if (instruction == code(9)) {
    if (m_address_loaded) return;
    m_address = last_in(m_address_bits);
    m_address_loaded = true;
    ++m_address_loads;
  } else {
    m_latch = last_in(m_row_bits);
  }
}

void SIM_7KAE::update_ir(std::uint32_t instruction) {
  m_address_loaded = false;
  if (instruction == code(4)) {
    m_isp = true;
    ++m_isp_entries;
  } else if (instruction == code(6)) {
    if (m_isp) ++m_isp_exits;
    m_isp = false;
  } else if (instruction == code(10) && m_isp) {
    m_rows = m_factory;
    ++m_erases;
  } else if (instruction == code(11) && m_isp) {
    const int r = current_row();
    if (r < 0) return;
    std::vector<bool> bits = row(static_cast<std::uint32_t>(r));
    for (std::uint32_t i = 0; i < m_row_bits; ++i) bits[i] = bits[i] && m_latch[i];
    set_row(static_cast<std::uint32_t>(r), bits);
    ++m_pulses[static_cast<std::uint32_t>(r)];
    step();
  }
}
