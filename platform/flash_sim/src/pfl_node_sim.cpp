#include "pfl_node_sim.h"

namespace {

std::uint32_t mask_of(std::uint32_t bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; }

}  // namespace

PFL_NODE_SIM::PFL_NODE_SIM(PFL_NODE_CONFIG config, std::vector<PFL_LOCATION> locations)
    : m_config(config), m_locations(std::move(locations)) {}

std::uint16_t PFL_NODE_SIM::crc16(const std::uint8_t* bytes, std::size_t count) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < count; ++i) {
    crc = static_cast<std::uint16_t>(crc ^ (bytes[i] << 8));
    for (int b = 0; b < 8; ++b)
      crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

std::uint32_t PFL_NODE_SIM::width(std::uint32_t instruction) const {
  switch (instruction) {
    case 0x11:
      return m_config.version >= 6 ? 32 : 23;
    case 0x14:
      return m_config.address_bits + (m_config.bus_width == 8 ? 1 : 0) - (m_config.bus_width == 32 ? 1 : 0);
    case 0x12:
    case 0x18:
      return m_config.bus_width + 1;
    case 0x1D:
      return 16;
    default:
      return 1;
  }
}

std::uint32_t PFL_NODE_SIM::access_ir(std::uint32_t instruction) {
  const std::uint32_t previous = m_instruction;
  m_instruction = instruction & 0x1F;
  if (m_instruction == 0) {
    m_granted = false;
    m_requests = 0;
  }
  if (m_instruction == 0x1C || m_instruction == 0x1E) {
    m_crc_running = true;
    m_crc_clocks = 0;
    ++m_crc_starts;
  }
  return previous;
}

PFL_LOCATION* PFL_NODE_SIM::current() {
  return m_location < m_locations.size() ? &m_locations[m_location] : nullptr;
}

std::uint32_t PFL_NODE_SIM::bus_read() {
  PFL_LOCATION* loc = current();
  if (loc == nullptr || !loc->flash) return 0;
  if (loc->upper) return (loc->flash->read(m_address) & 0xFFFF) | ((loc->upper->read(m_address) & 0xFFFF) << 16);
  return loc->flash->read(m_address) & mask_of(m_config.bus_width);
}

void PFL_NODE_SIM::bus_write(std::uint32_t value) {
  PFL_LOCATION* loc = current();
  if (loc == nullptr || !loc->flash) return;
  if (loc->upper) {
    loc->flash->write(m_address, value & 0xFFFF);
    loc->upper->write(m_address, value >> 16);
    return;
  }
  loc->flash->write(m_address, value & mask_of(m_config.bus_width));
}

std::uint32_t PFL_NODE_SIM::control_capture() const {
  std::uint32_t word = 0;
  const bool granted = m_config.version == 0 ? !m_granted : m_granted;
  if (granted) word |= 1u << 2;
  std::uint32_t extra = m_config.address_bits - 19;
  if (extra >= 8) {
    word |= 1u << 22;
    extra -= 8;
  }
  word |= (extra & 7u) << 3;
  word |= ((m_config.option_address / 8192) & 0xFFFFu) << 6;
  const std::uint32_t count =
      m_config.reported_locations != 0 ? m_config.reported_locations : static_cast<std::uint32_t>(m_locations.size());
  word |= (count & 0xFu) << 23;
  if (m_config.flag31) word |= 1u << 31;
  return word;
}

void PFL_NODE_SIM::capture_dr() {
  const std::uint32_t bits = width(m_instruction);
  std::uint64_t value = 0;
  switch (m_instruction) {
    case 0x11:
      value = control_capture();
      break;
    case 0x12:
      value = static_cast<std::uint64_t>(bus_read()) << 1;
      break;
    case 0x14:
      value = m_address;
      break;
    case 0x1D:
      value = m_crc;
      break;
    default:
      break;
  }
  m_shift.assign(bits, false);
  for (std::uint32_t i = 0; i < bits && i < 64; ++i) m_shift[i] = ((value >> i) & 1u) != 0;
}

bool PFL_NODE_SIM::tdo() const { return !m_shift.empty() && m_shift.front(); }

void PFL_NODE_SIM::shift_dr(bool tdi) {
  if (m_shift.empty()) return;
  m_shift.erase(m_shift.begin());
  m_shift.push_back(tdi);
}

void PFL_NODE_SIM::update_dr() {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < m_shift.size() && i < 64; ++i)
    if (m_shift[i]) value |= std::uint64_t{1} << i;
  switch (m_instruction) {
    case 0x11: {
      const std::uint32_t word = static_cast<std::uint32_t>(value);
      m_control_writes.push_back(word);
      if (width(0x11) == 32) m_location = word >> 27;
      if ((word & 1u) != 0) {
        ++m_requests;
        if (!m_config.never_grant && m_requests >= m_config.grant_after) m_granted = true;
      } else if ((word & 2u) != 0) {
        m_granted = false;
        m_requests = 0;
      }
      break;
    }
    case 0x14:
      m_address = static_cast<std::uint32_t>(value);
      break;
    case 0x18:
      bus_write(static_cast<std::uint32_t>(value >> 1));
      if ((value & 1u) == 0) ++m_address;
      break;
    case 0x12:
      if ((value & 1u) == 0) ++m_address;
      break;
    default:
      break;
  }
}

void PFL_NODE_SIM::run_test_idle(std::uint32_t clocks) {
  if (!m_crc_running) return;
  m_crc_clocks += clocks;
  if (m_crc_clocks < 4096) return;
  m_crc_running = false;
  PFL_LOCATION* loc = current();
  m_crc = 0;
  if (loc == nullptr || !loc->flash) return;
  std::vector<std::uint8_t> bytes(2048, 0);
  const std::uint32_t word_bytes = m_config.bus_width / 8;
  for (std::uint32_t w = 0; w < 2048 / word_bytes; ++w) {
    const std::uint32_t saved = m_address;
    m_address = saved + w;
    const std::uint32_t v = bus_read();
    m_address = saved;
    for (std::uint32_t b = 0; b < word_bytes; ++b) bytes[w * word_bytes + b] = static_cast<std::uint8_t>(v >> (8 * b));
  }
  m_crc = crc16(bytes.data(), bytes.size());
  if (m_config.wrong_crc) ++m_crc;
}
