/*
 * Simulates a JTAG node through which a host drives a NAND flash simulator. The loaded instruction
 * selects what the data register means; a capture fills it, shifts exchange it bit by bit, and an
 * update passes the received value to the flash as data, command or address. The flash is read at
 * the capture, or at the instruction load for the header summary, so the order of scans decides
 * which words the host gets.
 */
#include "npfl_node_sim.h"

NPFL_NODE_SIM::NPFL_NODE_SIM(NPFL_NODE_CONFIG config, std::shared_ptr<NAND_FLASH_SIM> flash)
    : m_config(config), m_flash(std::move(flash)) {}

std::uint32_t NPFL_NODE_SIM::info_word() const {
  const NAND_FLASH_CONFIG& f = m_flash->config();
  std::uint32_t word = m_config.rba_units & 0x3FFFu;
  if (!f.small_page) word |= 1u << 14;
  if (f.bus_width == 16) word |= 1u << 15;
  if (m_granted) word |= 1u << 16;
  return word;
}

// Describes a page by two flags for each group of 32 words. A group is uniform only if it holds
// the same value, zero or all ones, in every 512-word sector. Group 5 sets bit 14 when uniform,
// and bit 10 as well for ones. A page of ones gives 0xFFFFFFFF, a page of zeros 0xF0F0F0F0, and
// less than one sector gives 0.
std::uint32_t NPFL_NODE_SIM::header(const std::vector<std::uint32_t>& words, std::uint32_t ones) {
  std::uint32_t value = 0;
  const std::size_t sectors = words.size() / 512;
  for (std::uint32_t g = 0; g < 16; ++g) {
    bool uniform = sectors > 0;
    const std::uint32_t first = sectors > 0 ? words[g * 32] : 0;
    if (first != 0 && first != ones) uniform = false;
    for (std::size_t s = 0; s < sectors && uniform; ++s)
      for (std::uint32_t w = 0; w < 32 && uniform; ++w) uniform = words[s * 512 + g * 32 + w] == first;
    if (!uniform) continue;
    const std::uint32_t byte = g / 4;
    const std::uint32_t flag = 7 - g % 4;
    value |= 1u << (8 * byte + flag);
    if (first == ones) value |= 1u << (8 * byte + flag - 4);
  }
  return value;
}

std::uint32_t NPFL_NODE_SIM::access_ir(std::uint32_t instruction) {
  const std::uint32_t previous = m_instruction;
  m_instruction = instruction & 0x1F;
  ++m_loads;
  if (m_instruction == 0x10) {
    m_granted = false;
    m_requests = 0;
  }
  if (m_instruction == 0x16) {
    const NAND_FLASH_CONFIG& f = m_flash->config();
    std::vector<std::uint32_t> words(f.page_words);
    // This takes page_words words out of the flash, so data reads that follow continue behind
    // them.
    for (std::uint32_t& w : words) w = m_flash->data_out();
    m_header = header(words, f.bus_width == 16 ? 0xFFFFu : 0xFFu);
    m_header_index = 0;
  }
  return previous;
}

void NPFL_NODE_SIM::capture_dr() {
  std::uint32_t value = 0;
  std::uint32_t bits = 1;
  switch (m_instruction) {
    case 0x11:
      // Each access request is answered at once.
      ++m_requests;
      // The request is counted before the test, so the capture that reaches grant_after already
      // reports the grant.
      if (!m_config.never_grant && m_requests >= m_config.grant_after) m_granted = true;
      value = info_word();
      bits = 17;
      break;
    case 0x13:
      value = m_flash->data_out();
      bits = 16;
      break;
    case 0x16:
      // The header leaves lowest byte first, and the index wraps after four bytes.
      value = (m_header >> (8 * (m_header_index & 3))) & 0xFFu;
      ++m_header_index;
      bits = 8;
      break;
    case 0x12:
    case 0x14:
    case 0x15:
      bits = 16;
      break;
    default:
      break;
  }
  m_shift.assign(bits, false);
  m_head = 0;
  m_shifted = 0;
  for (std::uint32_t i = 0; i < bits; ++i) m_shift[i] = ((value >> i) & 1u) != 0;
}

bool NPFL_NODE_SIM::tdo() const { return !m_shift.empty() && m_shift[m_head]; }

// The register is a ring: the cell at the head leaves on TDO and takes TDI,
// and the head moves on, so that register bit i is the cell i after it.
void NPFL_NODE_SIM::shift_dr(bool tdi) {
  ++m_shifted;
  if (m_shift.empty()) return;
  m_shift[m_head] = tdi;
  m_head = m_head + 1 == m_shift.size() ? 0 : m_head + 1;
}

void NPFL_NODE_SIM::update_dr() {
  if (m_instruction != 0x12 && m_instruction != 0x14 && m_instruction != 0x15) return;
  // The bits shifted in sit at the top of the register.
  const std::size_t n = m_shift.size();
  // A scan may be shorter than the register: after eight shifts into 16 cells the value is cells 0
  // to 7, with the first bit shifted in as bit 0. Of a longer scan only the last n bits count.
  const std::size_t k = m_shifted < n ? m_shifted : n;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < k; ++i)
    if (m_shift[(m_head + n - k + i) % n]) value |= 1u << i;
  if (m_instruction == 0x12)
    m_flash->data_in(value);
  else if (m_instruction == 0x14)
    m_flash->command(static_cast<std::uint8_t>(value));
  else
    m_flash->address(static_cast<std::uint8_t>(value));
}
