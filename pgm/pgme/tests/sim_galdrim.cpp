/*
 * Simulates a flash device seen through its JTAG data registers. A capture fills the shift
 * register with status, flash data or silicon ID as the instruction asks, shifts move bits through
 * it, and an update stores what arrived as mode, address or pending operation. Idle clocks then
 * count down the busy time and commit the pending operation. Mode, address and busy count are
 * shared between these steps, so a word is programmed only if earlier scans set mode 2 and the
 * address.
 */
#include "sim_galdrim.h"

#include <algorithm>

#include "pgm_instr.h"

namespace {

std::uint32_t code(PGM_INSTR_NAME name) { return pgm_default_instruction_code(name); }

const std::uint32_t kMode = code(4), kEnd = code(6), kAddress = code(9), kErase = code(10), kProgram = code(11),
                    kRead = code(14), kStart = code(17), kSiliconId = code(20);

}  // namespace

std::vector<std::uint8_t> SIM_GALDRIM::bytes() const {
  std::vector<std::uint8_t> out;
  for (std::uint16_t w : m_memory) {
    out.push_back(static_cast<std::uint8_t>(w));
    out.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  return out;
}

void SIM_GALDRIM::clear_counters() {
  m_address_loads.clear();
  m_erased.clear();
  m_programmed = 0;
  m_read = 0;
}

bool SIM_GALDRIM::selects(std::uint32_t instruction) const {
  return instruction == kMode || instruction == kAddress || instruction == kErase || instruction == kProgram ||
         instruction == kRead || instruction == kSiliconId;
}

std::uint32_t SIM_GALDRIM::status() const {
  // A forced fault status wins over the busy state, but not before an erase or program has taken
  // effect. Otherwise 1 means busy and 2 means ready.
  if (m_operated && fault_status >= 0) return static_cast<std::uint32_t>(fault_status) & 3u;
  if (m_busy > 0 || (m_operated && stuck_busy) || device()->faults().busy_forever) return 1;
  return 2;
}

void SIM_GALDRIM::capture_dr(std::uint32_t instruction) {
  m_pending = NONE;
  std::uint64_t value = status();
  std::uint32_t width = 2;
  if (instruction == kAddress || instruction == kErase) {
    width = 23;
  } else if (instruction == kProgram) {
    width = 16;
  } else if (instruction == kRead) {
    width = 18;
    std::uint32_t word = m_address < m_memory.size() ? m_memory[m_address] : 0xFFFF;
    if (static_cast<int>(m_address) == mismatch_word) word ^= 1;
    // Status sits in bits 0 and 1 with the word above it: word 0x1234 read while ready gives
    // 0x48D2. In other modes the value is 0, yet the address still advances.
    value = (m_mode == 2 || m_mode == 3) ? (value | word << 2) : 0;
    ++m_address;
    ++m_read;
  } else if (instruction == kSiliconId) {
    width = 18;
    const std::uint32_t byte = m_address == 0 ? m_silicon_id >> 8 : m_silicon_id & 0xFF;
    value = m_mode == 2 ? (value | byte << 2) : 0;
  }
  m_shift.capture(value, width);
}

bool SIM_GALDRIM::tdo(std::uint32_t) const { return m_shift.tdo(); }

void SIM_GALDRIM::shift_dr(std::uint32_t, bool tdi) { m_shift.shift(tdi); }

void SIM_GALDRIM::update_dr(std::uint32_t instruction) {
  const std::uint32_t value = static_cast<std::uint32_t>(m_shift.value());
  if (instruction == kMode) {
    m_mode = value & 3;
  } else if (instruction == kAddress) {
    m_address = value & 0x7FFFFF;
    m_address_loads.push_back(m_address);
  } else if (instruction == kErase || instruction == kProgram) {
    m_pending = instruction == kErase ? ERASE : PROGRAM;
    m_pending_value = value;
    m_idle_clocks = 0;
  }
}

void SIM_GALDRIM::update_ir(std::uint32_t instruction) {
  // Loading an instruction before the second idle clock drops the pending operation.
  m_pending = NONE;
  if (instruction == kMode) m_mode = 3;
  if (instruction == kEnd) m_mode = 0;
  if (instruction == kStart) m_started = true;
}

void SIM_GALDRIM::run_test_idle(std::uint32_t) {
  // Busy counts down before the commit check, so an operation whose second idle clock ends the
  // busy time is accepted.
  if (m_busy > 0) --m_busy;
  if (m_pending != NONE && ++m_idle_clocks == 2) commit();
}

void SIM_GALDRIM::commit() {
  const PENDING what = m_pending;
  m_pending = NONE;
  if (m_busy > 0) return;  // data sent while busy is lost
  if (what == PROGRAM && m_mode == 2) {
    // Programming can only clear bits: 0xFF0F programmed with 0xF0FF leaves 0xF00F.
    if (m_address < m_memory.size()) m_memory[m_address] = static_cast<std::uint16_t>(m_memory[m_address] & m_pending_value);
    ++m_address;
    ++m_programmed;
    m_busy = kProgramClocks;
    m_operated = true;
  } else if (what == ERASE && m_mode == 1) {
    auto it = std::find(m_blocks.begin(), m_blocks.end(), m_pending_value);
    if (it == m_blocks.end()) return;
    // A block ends where the next entry starts, so the list must be ascending. The last block runs
    // to the end of memory.
    const std::uint32_t end = it + 1 == m_blocks.end() ? static_cast<std::uint32_t>(m_memory.size()) : *(it + 1);
    for (std::uint32_t w = *it; w < end && w < m_memory.size(); ++w) m_memory[w] = 0xFFFF;
    m_erased.push_back(*it);
    m_busy = kEraseClocks;
    m_operated = true;
  }
}
