/*
 * Turns instruction and data scans into traffic on a simulated SPI flash. access_ir() stores the
 * instruction in m_control, which sets the register width capture_dr() allocates and what
 * update_dr() does with the bits, so it has to come before the data scan. In between, tdo() shows
 * the front of m_reg and shift_dr() pushes the next bit in at the back. In enhanced mode a command
 * runs at update_dr() and its answer waits in m_answer for a later read scan; speed() adds a
 * pipeline that works one scan behind through m_latch and m_page.
 */
#include "sfl_node_sim.h"

namespace {

bool register_read(std::uint8_t opcode) {
  return opcode == 0x05 || opcode == 0x70 || opcode == 0xB5 || opcode == 0x85 || opcode == 0x65;
}

std::uint32_t value_of(const std::deque<bool>& bits) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < bits.size() && i < 32; ++i)
    if (bits[i]) v |= 1u << i;
  return v;
}

// CRC-16, polynomial 0x1021, initial 0, most significant bit first.
std::uint16_t crc_step(std::uint16_t crc, std::uint8_t byte) {
  crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
  for (int b = 0; b < 8; ++b)
    crc = static_cast<std::uint16_t>((crc & 0x8000u) != 0 ? (crc << 1) ^ 0x1021u : crc << 1);
  return crc;
}

bool any_set(const std::deque<bool>& bits, std::size_t first, std::size_t count) {
  for (std::size_t i = first; i < first + count && i < bits.size(); ++i)
    if (bits[i]) return true;
  return false;
}

}  // namespace

std::uint32_t SFL_NODE_SIM::access_ir(std::uint32_t instruction) {
  m_control = instruction;
  m_controls.push_back(instruction);
  if (speed() && (instruction == 0x0A || instruction == 0x0B)) m_latch.clear();
  if (speed() && instruction == 0xF00) m_synced = false;
  const bool reset = enhanced() ? instruction == 0xF00 : instruction == 1;
  if (reset) {
    ++m_resets;
    m_flash.deselect();
    m_pin_selected = false;
  }
  if (enhanced() && instruction == 0xFFF && m_pin_selected) {
    m_flash.deselect();
    m_pin_selected = false;
  }
  return instruction;
}

std::uint32_t SFL_NODE_SIM::capture_ir(std::uint32_t instruction) {
  const std::uint32_t request = enhanced() ? 0xFFF : 2;
  if (instruction != request) return instruction;
  // The count is compared before it goes up, so an m_grant_after of 2 refuses two requests and
  // grants the third. kNever refuses them all.
  const bool granted = m_grant_after != kNever && m_grant_requests >= m_grant_after;
  ++m_grant_requests;
  if (!enhanced()) return granted ? 0x8 : 0;
  return (granted ? 0x800u : 0u) | (m_flash.io_lines() != 1 ? 0x400u : 0u);
}

bool SFL_NODE_SIM::executes() const {
  return enhanced() && (m_control == 1 || m_control == 2 || m_control == 0x400 || m_control == 0x100 ||
                        m_control == 0x0B || m_control == 4 || m_control == 8);
}

bool SFL_NODE_SIM::reads_back() const {
  return enhanced() && (m_control == 16 || m_control == 0x20 || m_control == 0x800 || m_control == 0x200 ||
                        m_control == 0x1B || m_control == 0x40 || m_control == 0x80);
}

std::uint32_t SFL_NODE_SIM::width() const {
  if (!enhanced()) return m_control == 2 || m_control == 4 ? 27 : 1;
  if (speed()) {
    if (m_control == 0x41 || m_control == 9 || m_control == 0x81) return speed_width();
    if (m_control == 0x89) return 8192;
    if (m_control == 0x0A || m_control == 0x1A) return 48;
  }
  // Register reads get one bit more because the flash's answer starts one place late in m_answer;
  // without it the last data bit would be cut off.
  const std::uint32_t read = register_read(m_last_opcode) ? 1 : 0;
  switch (m_control) {
    case 1:
    case 16:
      return 8;
    case 2:
      return 40;
    case 0x20:
      return 41;
    case 0x400:
      return m_four_byte ? 40 : 32;
    case 0x800:
      return m_last_opcode == 0x9F ? 33 : (m_four_byte ? 40 : 32);
    case 0x100:
      return 16;
    case 0x200:
      return 16 + read;
    case 0x0B:
      return 24;
    case 0x1B:
      return 24 + read;
    case 4:
    case 0x40:
    case 8:
      return kPageFrameBits;
    case 0x80:
      return kPageFrameBits + 1;
    case 0xAAA:
      return 5;
    default:
      return 1;
  }
}

void SFL_NODE_SIM::capture_dr() {
  m_reg.assign(width(), false);
  m_clock = 0;
  if (reads_back())
    for (std::size_t i = 0; i < m_reg.size() && i < m_answer.size(); ++i) m_reg[i] = m_answer[i];
  if (speed() && m_control == 0x81) deliver();
  if (speed() && m_control == 0x89) {
    // Entries take 16 bits, lowest bit first, so entry 2 fills bits 32 to 47. Resetting m_slot
    // lets the next batch of pages fill the table from entry 0.
    for (std::size_t i = 0; i < m_table.size(); ++i)
      for (unsigned b = 0; b < 16; ++b) m_reg[16 * i + b] = ((m_table[i] >> b) & 1u) != 0;
    m_slot = 0;
  }
}

void SFL_NODE_SIM::deliver() {
  if (!m_have_page) return;
  // Page data follows the opcode, the address and one spare bit: with 24 address bits it starts at
  // bit 33.
  const std::size_t first = 9 + address_bits();
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < m_page.size(); ++i) {
    if (first + i < m_reg.size()) m_reg[first + i] = m_page[i];
    if (i % 8 == 7) {
      std::uint8_t byte = 0;
      for (std::size_t b = i - 7; b <= i; ++b) byte = static_cast<std::uint8_t>((byte << 1) | m_page[b]);
      crc = crc_step(crc, byte);
    }
  }
  m_table[m_slot++ % m_table.size()] = static_cast<std::uint16_t>(crc + (m_crc_fault ? 1 : 0));
  m_slot %= static_cast<std::uint32_t>(m_table.size());
  m_have_page = false;
}

void SFL_NODE_SIM::execute(const std::deque<bool>& frame, std::size_t first, std::size_t count) {
  m_flash.select();
  for (std::size_t c = first; c < first + count && c < frame.size(); ++c) m_flash.clock(frame[c]);
  m_flash.deselect();
}

void SFL_NODE_SIM::read_ahead() {
  const std::size_t command = 8 + address_bits();
  // An all-zero command starts no read, so the last page can be collected without fetching
  // another.
  if (!any_set(m_reg, 0, command)) return;
  ++m_speed_reads;
  m_flash.select();
  for (std::size_t c = 0; c < command; ++c) m_flash.clock(m_reg[c]);
  m_page.assign(std::size_t(m_flash.config().page_size) * 8, false);
  for (std::size_t i = 0; i < m_page.size(); ++i) m_page[i] = m_flash.clock(false);
  m_flash.deselect();
  m_have_page = true;
}

void SFL_NODE_SIM::update_speed() {
  switch (m_control) {
    case 0x41: {
      const std::size_t page = 8 + address_bits() + std::size_t(m_flash.config().page_size) * 8;
      // The frame run here is the previous scan's: a one-byte command in bits 0 to 7, then opcode,
      // address and page from bit 16. A part whose opcode byte is zero is skipped. The new scan
      // waits in the latch, so one more scan is needed to push the last page out.
      if (any_set(m_latch, 0, 8)) execute(m_latch, 0, 8);
      if (any_set(m_latch, 16, 8)) execute(m_latch, 16, page);
      m_latch = m_reg;
      break;
    }
    case 0x0A:
      execute(m_reg, 0, m_reg.size());
      break;
    case 0x1A:
    case 0x1B:
      if (any_set(m_latch, 0, m_latch.size())) execute(m_latch, 0, m_latch.size());
      m_latch = m_reg;
      break;
    // Instruction 9 begins a read run: it forgets an undelivered page and restarts the CRC slots.
    // An 0x81 scan then delivers the page at capture and can fetch the next at update.
    case 9:
      m_have_page = false;
      m_slot = 0;
      read_ahead();
      break;
    case 0x81:
      read_ahead();
      break;
    default:
      break;
  }
}

bool SFL_NODE_SIM::tdo() const { return !m_reg.empty() && m_reg.front(); }

void SFL_NODE_SIM::shift_dr(bool tdi) {
  if (m_reg.empty()) return;
  bool in = tdi;
  if (!enhanced() && m_control == 8) {
    const std::uint32_t t = m_clock++;
    // Clocks from m_start up to but not including m_end reach the flash: 2 and 10 pass clocks 2 to
    // 9, one byte. The flash's bit goes into the one-bit register, so tdo() shows it a clock
    // later.
    if (t >= m_start && t < m_end) {
      if (!m_selected) {
        m_flash.select();
        m_selected = true;
      }
      in = m_flash.clock(tdi);
    } else if (t >= m_end && m_selected) {
      m_flash.deselect();
      m_selected = false;
    }
  }
  m_reg.pop_front();
  m_reg.push_back(in);
}

void SFL_NODE_SIM::update_dr() {
  if (!enhanced()) {
    if (m_control == 2) m_start = value_of(m_reg);
    if (m_control == 4) m_end = value_of(m_reg);
    // A scan that stops before the clock at m_end has not deselected the flash yet; doing it here
    // lets the command finish.
    if (m_control == 8 && m_selected) {
      m_flash.deselect();
      m_selected = false;
    }
    return;
  }
  if (m_control == 0x111) {
    if (m_version == 3) m_four_byte = !m_reg.empty() && m_reg[0];
    return;
  }
  if (m_control == 0xAAA && m_reg.size() == 5) {
    const bool deselect = m_reg[4];
    if (deselect) {
      if (m_pin_selected) m_flash.deselect();
      m_pin_selected = false;
      return;
    }
    if (!m_pin_selected) m_flash.select();
    m_pin_selected = true;
    std::uint8_t dq = 0;
    // The first bit shifted in drives DQ3 and the fourth DQ0, so register bits 1, 0, 0, 0 give a
    // dq of 8.
    for (unsigned k = 0; k < 4; ++k)
      if (m_reg[k]) dq = static_cast<std::uint8_t>(dq | (1u << (3 - k)));
    m_flash.clock_lines(dq);
    return;
  }
  if (speed() && (m_control == 0x41 || m_control == 0x0A || m_control == 9 || m_control == 0x81 ||
                  (m_synced && (m_control == 0x1A || m_control == 0x1B)))) {
    update_speed();
    return;
  }
  if (!executes()) return;
  std::uint8_t opcode = 0;
  for (unsigned c = 0; c < 8 && c < m_reg.size(); ++c) opcode = static_cast<std::uint8_t>((opcode << 1) | m_reg[c]);
  if (speed() && m_control == 1 && m_reg.size() == 8 && (opcode == 0xA5 || (m_synced && opcode == 0))) {
    // The sync: the byte after 0xA5 is not a command either.
    if (opcode == 0xA5) {
      m_synced = true;
      m_latch.clear();
      m_have_page = false;
      m_slot = 0;
    }
    return;
  }
  m_last_opcode = opcode;
  m_answer.assign(m_reg.size() + 1, false);
  m_flash.select();
  // The flash's bit for clock c goes to slot c + 1 and slot 0 stays false. After a one-byte
  // command the data therefore starts at bit 9 of the read scan.
  for (std::size_t c = 0; c < m_reg.size(); ++c) m_answer[c + 1] = m_flash.clock(m_reg[c]);
  m_flash.deselect();
}
