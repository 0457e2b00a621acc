#include "sim_galdrim.h"

#include <algorithm>

#include "pgm_instr.h"

namespace {

std::uint32_t code(PGM_INSTR_NAME name) { return pgm_default_instruction_code(name); }

const std::uint32_t kMode = code(4), kEnd = code(6), kAddress = code(9), kErase = code(10), kProgram = code(11),
                    kRead = code(14), kStart = code(17), kSiliconId = code(20), kArm = code(42);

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
  m_arms = 0;
  m_setup_log.clear();
  m_lost = 0;
}

std::uint32_t SIM_GALDRIM::block_of(std::uint32_t word) const {
  std::uint32_t start = static_cast<std::uint32_t>(m_memory.size());
  for (std::uint32_t b : m_blocks)
    if (b <= word) start = b;
  return start;
}

bool SIM_GALDRIM::selects(std::uint32_t instruction) const {
  return instruction == kMode || instruction == kAddress || instruction == kErase || instruction == kProgram ||
         instruction == kRead || instruction == kSiliconId || (kfde && instruction == kArm);
}

std::uint32_t SIM_GALDRIM::status() const {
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
  } else if (instruction == kArm) {
    m_armed = (value & 1u) != 0;
    ++m_arms;
  } else if (instruction == kErase || instruction == kProgram) {
    m_pending = instruction == kErase ? ERASE : PROGRAM;
    m_pending_value = value;
    m_idle_clocks = 0;
  }
}

void SIM_GALDRIM::update_ir(std::uint32_t instruction) {
  m_pending = NONE;
  if (instruction == kMode) {
    m_mode = 3;
    m_armed = false;
    m_setup.clear();
  }
  if (instruction == kEnd) m_mode = 0;
  if (instruction == kStart) m_started = true;
}

void SIM_GALDRIM::run_test_idle(std::uint32_t) {
  if (m_busy > 0) --m_busy;
  if (m_pending != NONE && ++m_idle_clocks == 2) commit();
}

void SIM_GALDRIM::commit() {
  const PENDING what = m_pending;
  m_pending = NONE;
  if (m_busy > 0) return;  // data sent while busy is lost
  if (kfde && what == ERASE && m_mode == 2 && !m_armed) {
    m_setup.push_back(block_of(m_pending_value & 0x7FFFFF));
    m_setup_log.push_back(m_setup.back());
    return;
  }
  if (what == PROGRAM && m_mode == 2) {
    const bool set_up = std::find(m_setup.begin(), m_setup.end(), block_of(m_address)) != m_setup.end();
    if (kfde && !set_up)
      ++m_lost;
    else if (m_address < m_memory.size())
      m_memory[m_address] = static_cast<std::uint16_t>(m_memory[m_address] & m_pending_value);
    ++m_address;
    ++m_programmed;
    m_busy = kProgramClocks;
    m_operated = true;
  } else if (what == ERASE && m_mode == (kfde ? 2u : 1u)) {
    m_armed = false;
    auto it = std::find(m_blocks.begin(), m_blocks.end(), m_pending_value);
    if (it == m_blocks.end()) return;
    const std::uint32_t end = it + 1 == m_blocks.end() ? static_cast<std::uint32_t>(m_memory.size()) : *(it + 1);
    for (std::uint32_t w = *it; w < end && w < m_memory.size(); ++w) m_memory[w] = 0xFFFF;
    m_erased.push_back(*it);
    m_busy = kEraseClocks;
    m_operated = true;
  }
}

// ---------------------------------------------------------------------------
// KFDE bridge.

namespace {

constexpr std::uint32_t kUser1 = 0x00E, kUser0 = 0x00C, kBridgeIdcode = 0x059;

}  // namespace

SIM_KFDE::SIM_KFDE(std::shared_ptr<SIM_GALDRIM> flash) : m_flash(std::move(flash)) { m_flash->kfde = true; }

SIM_GALDRIM& SIM_KFDE::flash() {
  if (m_flash->device() == nullptr) m_flash->attach(device());
  return *m_flash;
}

bool SIM_KFDE::to_flash() const { return !m_hub && m_bridge != kBridgeIdcode; }

bool SIM_KFDE::selects(std::uint32_t instruction) const { return instruction == kUser1 || instruction == kUser0; }

void SIM_KFDE::capture_dr(std::uint32_t instruction) {
  if (instruction == kUser1) {
    m_user1.capture(0, 11);
  } else if (m_hub) {
    const std::uint64_t both = signature0 | static_cast<std::uint64_t>(signature1) << 32;
    m_shift.capture((both >> (4 * (m_nibble % 16))) & 0xF, 4);
    ++m_nibble;
  } else if (m_bridge == kBridgeIdcode) {
    m_shift.capture(bridge_idcode, 32);
  } else {
    flash().capture_dr(m_bridge);
  }
}

bool SIM_KFDE::tdo(std::uint32_t instruction) const {
  if (instruction == kUser1) return m_user1.tdo();
  return to_flash() ? m_flash->tdo(m_bridge) : m_shift.tdo();
}

void SIM_KFDE::shift_dr(std::uint32_t instruction, bool tdi) {
  if (instruction == kUser1)
    m_user1.shift(tdi);
  else if (to_flash())
    flash().shift_dr(m_bridge, tdi);
  else
    m_shift.shift(tdi);
}

void SIM_KFDE::update_dr(std::uint32_t instruction) {
  if (instruction == kUser0) {
    if (to_flash()) flash().update_dr(m_bridge);
    return;
  }
  const std::uint32_t value = static_cast<std::uint32_t>(m_user1.value());
  m_hub = (value & 0x400) == 0;
  m_nibble = 0;
  if (m_hub) return;
  m_bridge = value & 0x3FF;
  m_bridge_loads.push_back(m_bridge);
  flash().update_ir(m_bridge);
}

void SIM_KFDE::update_ir(std::uint32_t) { m_flash->cancel_pending(); }

void SIM_KFDE::run_test_idle(std::uint32_t instruction) {
  if (instruction == kUser0 && to_flash()) flash().run_test_idle(m_bridge);
}
