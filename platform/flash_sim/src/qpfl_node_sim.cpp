/*
 * Simulates a JTAG node that drives one or more serial flashes together. Short commands are stored
 * by one instruction and clocked into the flashes at the capture of another. Page transfers start
 * with a frame holding opcode, address and the first data, and go on in further frames until the
 * page of each flash is filled. Their data is interleaved byte by byte across the flashes. A
 * separate instruction clocks the flash lines directly, four bits to a scan.
 */
#include "qpfl_node_sim.h"

namespace {

constexpr std::uint32_t kPage = 256;

// Mirrors the bit order, so 0x0B becomes 0xD0. Frames carry data bytes lowest bit first, while the
// flash commands use them highest bit first.
std::uint8_t reversed(std::uint8_t b) {
  std::uint8_t r = 0;
  for (int i = 0; i < 8; ++i)
    if ((b >> i) & 1u) r = static_cast<std::uint8_t>(r | (0x80u >> i));
  return r;
}

std::uint32_t command_bytes(std::uint32_t instruction) {
  switch (instruction) {
    case 3:
      return 1;
    case 19:
      return 2;
    case 4:
      return 3;
    case 20:
      return 4;
    case 5:
      return 5;
    case 21:
      return 6;
    default:
      return 0;
  }
}

}  // namespace

QPFL_NODE_SIM::QPFL_NODE_SIM(std::vector<SPI_FLASH_SIM*> flashes, bool trimode)
    : m_flashes(std::move(flashes)), m_trimode(trimode) {}

// The list of flashes must not be empty. With a single flash both choices are the same chip.
SPI_FLASH_SIM& QPFL_NODE_SIM::answering() const {
  return m_control_value == 1 ? *m_flashes.back() : *m_flashes.front();
}

std::uint32_t QPFL_NODE_SIM::address_bits(std::uint8_t opcode) const {
  // These opcodes carry four address bytes in either mode; for others the mode of the first flash
  // decides.
  if (opcode == 0x12 || opcode == 0x13 || opcode == 0xDC) return 32;
  return m_flashes.front()->four_byte_mode() ? 32 : 24;
}

std::uint32_t QPFL_NODE_SIM::access_ir(std::uint32_t instruction) {
  m_instruction = instruction;
  m_instructions.push_back(instruction);
  if (instruction == 0 || instruction == 255 || instruction == 16) {
    // Leaving direct line access this way ends a command that is still open on the flashes.
    if (m_pin_selected)
      for (SPI_FLASH_SIM* f : m_flashes) f->deselect();
    m_pin_selected = false;
  }
  if (instruction == 9) {
    m_compare_armed = true;
    m_compare_ok = true;
  }
  return instruction;
}

std::uint32_t QPFL_NODE_SIM::capture_ir(std::uint32_t instruction) {
  if (instruction != 16) return instruction;
  // The poll is compared before it is counted, so a limit of 2 refuses two polls and grants the
  // third.
  const bool granted = m_grant_after != kNever && m_grant_polls >= m_grant_after;
  ++m_grant_polls;
  if (!granted) return 0;
  const std::uint32_t n = m_reported_count != 0 ? m_reported_count : count();
  // The count sits in bits 1 to 5: four flashes without trimode give 0x88.
  return 0x80u | ((n & 31u) << 1) | (m_trimode ? 0x40u : 0u);
}

std::uint32_t QPFL_NODE_SIM::width() const {
  switch (m_instruction) {
    case 1:
      return 2;
    case 2:
    case 3:
    case 4:
    case 5:
    case 19:
    case 20:
    case 21:
      return kCommandBits;
    case 8:
    case 24:
      return kFrameBits;
    case 250:
      return 5;
    default:
      return 1;
  }
}

void QPFL_NODE_SIM::capture_dr() {
  m_reg.assign(width(), false);
  const std::uint32_t bytes = command_bytes(m_instruction);
  // The command stored by instruction 2 runs at the capture, so its reply leaves in the same scan.
  if (bytes != 0) run_command(bytes);
  // On the first scan the data comes after the opcode, the address and one more bit, so with 24
  // address bits it starts at bit 33. Later scans leave only one bit free.
  if (m_instruction == 24 && m_transfer == TRANSFER::READ)
    fill_read_capture(m_read_sent == 0 ? 8 + m_address_bits + 1 : 1);
  if (m_instruction == 25) m_reg[0] = m_compare_ok;
}

bool QPFL_NODE_SIM::tdo() const { return !m_reg.empty() && m_reg.front(); }

void QPFL_NODE_SIM::shift_dr(bool tdi) {
  if (m_reg.empty()) return;
  m_reg.pop_front();
  m_reg.push_back(tdi);
}

void QPFL_NODE_SIM::update_dr() {
  switch (m_instruction) {
    case 1:
      m_control_value = (m_reg[0] ? 1u : 0u) | (m_reg[1] ? 2u : 0u);
      break;
    case 2:
      m_command.assign(m_reg.begin(), m_reg.end());
      break;
    case 8:
      start_transfer();
      break;
    case 24:
      if (m_transfer == TRANSFER::PROGRAM) {
        // Frames fill the page first, and the frame after that commits it, once. With one flash
        // and 24 address bits, 29 bytes come with the start and seven more frames complete the
        // 256.
        if (m_data.size() < kPage * count())
          take_data(0, 33);
        else if (!m_committed)
          commit_program();
      } else if (m_transfer == TRANSFER::READ && m_compare_armed) {
        take_data(0, 33);
      }
      break;
    case 250: {
      if (m_reg[4]) {
        if (m_pin_selected)
          for (SPI_FLASH_SIM* f : m_flashes) f->deselect();
        m_pin_selected = false;
        break;
      }
      std::uint8_t dq = 0;
      for (unsigned k = 0; k < 4; ++k)
        if (m_reg[k]) dq = static_cast<std::uint8_t>(dq | (1u << (3 - k)));
      for (SPI_FLASH_SIM* f : m_flashes) {
        // Select comes only before the first nibble, since a command stays open from scan to scan
        // until bit 4 ends it.
        if (!m_pin_selected) f->select();
        f->clock_lines(dq);
      }
      m_pin_selected = true;
      break;
    }
    default:
      break;
  }
}

void QPFL_NODE_SIM::run_command(std::uint32_t bytes) {
  if (m_command.size() < kCommandBits) return;
  SPI_FLASH_SIM& answer = answering();
  for (SPI_FLASH_SIM* f : m_flashes) f->select();
  // Each flash gets the command, but only the answering one is heard. Its output is stored one bit
  // late, so a reply on clocks 8 to 15 lands in register bits 9 to 16.
  for (std::uint32_t c = 0; c < 8 * bytes && c < m_command.size(); ++c) {
    bool so = true;
    for (SPI_FLASH_SIM* f : m_flashes) {
      const bool out = f->clock(m_command[c]);
      if (f == &answer) so = out;
    }
    if (c + 1 < m_reg.size()) m_reg[c + 1] = so;
  }
  for (SPI_FLASH_SIM* f : m_flashes) f->deselect();
}

// The lowest bit comes first, and bits beyond the end of the register read as 0.
std::uint8_t QPFL_NODE_SIM::frame_byte(std::uint32_t first_bit) const {
  std::uint8_t b = 0;
  for (std::uint32_t j = 0; j < 8; ++j)
    if (first_bit + j < m_reg.size() && m_reg[first_bit + j]) b = static_cast<std::uint8_t>(b | (1u << j));
  return b;
}

void QPFL_NODE_SIM::start_transfer() {
  std::uint8_t opcode = 0;
  // Opcode and address arrive highest bit first, unlike the data bytes.
  for (unsigned c = 0; c < 8; ++c) opcode = static_cast<std::uint8_t>((opcode << 1) | (m_reg[c] ? 1u : 0u));
  m_opcode = opcode;
  m_address_bits = address_bits(opcode);
  m_address = 0;
  for (std::uint32_t c = 0; c < m_address_bits; ++c) m_address = (m_address << 1) | (m_reg[8 + c] ? 1u : 0u);
  m_data.clear();
  m_committed = false;
  m_read_sent = 0;
  const std::uint32_t first = 8 + m_address_bits;
  // The header takes room from the first frame: 24 address bits leave 29 of the 33 bytes, and 32
  // leave 28.
  const std::uint32_t in_first = 33 - first / 8;
  if (opcode == 0x02 || opcode == 0x12) {
    m_transfer = TRANSFER::PROGRAM;
    take_data(first, in_first);
    return;
  }
  if (opcode != 0x03 && opcode != 0x13) {
    m_transfer = TRANSFER::NONE;
    return;
  }
  m_transfer = TRANSFER::READ;
  m_read.assign(kPage * count(), 0xFF);
  std::vector<std::uint8_t> command{opcode};
  for (std::uint32_t b = m_address_bits / 8; b-- > 0;) command.push_back(static_cast<std::uint8_t>(m_address >> (8 * b)));
  for (std::uint32_t f = 0; f < count(); ++f) {
    // The page is read in full now and handed out by later captures. With four flashes, byte 1 of
    // flash 2 goes to index 6.
    const std::vector<std::uint8_t> page = m_flashes[f]->command(command, kPage);
    for (std::uint32_t i = 0; i < kPage; ++i) m_read[i * count() + f] = reversed(page[i]);
  }
  if (m_compare_armed) take_data(first, in_first);
}

void QPFL_NODE_SIM::take_data(std::uint32_t first_bit, std::uint32_t max_bytes) {
  const std::size_t needed = std::size_t(kPage) * count();
  for (std::uint32_t i = 0; i < max_bytes && m_data.size() < needed; ++i) {
    const std::uint8_t b = frame_byte(first_bit + 8 * i);
    // A mismatch sticks until instruction 9 sets the result back to true. The size of m_data is
    // the position in the page, so bytes must arrive in order.
    if (m_transfer == TRANSFER::READ && m_read[m_data.size()] != b) m_compare_ok = false;
    m_data.push_back(b);
  }
}

void QPFL_NODE_SIM::commit_program() {
  m_committed = true;
  // The number in m_drop counts programs from 0. A dropped one reaches no flash and is not listed
  // in m_programs, but still counts as committed.
  if (m_program_count++ == m_drop) return;
  for (std::uint32_t f = 0; f < count(); ++f) {
    std::vector<std::uint8_t> command{m_opcode};
    for (std::uint32_t b = m_address_bits / 8; b-- > 0;)
      command.push_back(static_cast<std::uint8_t>(m_address >> (8 * b)));
    for (std::uint32_t i = 0; i < kPage; ++i) command.push_back(reversed(m_data[i * count() + f]));
    m_flashes[f]->command(command);
  }
  m_programs.push_back(m_address);
}

// Because m_read_sent carries over, each capture continues where the last one stopped; once the
// page is sent, the remaining bits stay 0.
void QPFL_NODE_SIM::fill_read_capture(std::uint32_t first_bit) {
  const std::uint32_t room = (kFrameBits - first_bit) / 8;
  for (std::uint32_t i = 0; i < room && m_read_sent < m_read.size(); ++i, ++m_read_sent)
    for (std::uint32_t j = 0; j < 8; ++j) m_reg[first_bit + 8 * i + j] = ((m_read[m_read_sent] >> j) & 1u) != 0;
}
