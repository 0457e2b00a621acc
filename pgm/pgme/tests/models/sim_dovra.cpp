#include "sim_dovra.h"

#include <cstdio>

#include "pgm_device.h"
#include "pgm_instr.h"

namespace {

std::uint32_t code(PGM_INSTR_NAME name) { return pgm_default_instruction_code(name); }

std::uint16_t reverse16(std::uint16_t value) {
  std::uint16_t out = 0;
  for (int i = 0; i < 16; ++i)
    if ((value >> i) & 1u) out = static_cast<std::uint16_t>(out | (1u << (15 - i)));
  return out;
}

}  // namespace

SIM_DOVRA::SIM_DOVRA(std::uint32_t cfm_words, std::uint32_t ufm_words, const std::vector<std::uint8_t>& silicon_id,
                     std::uint32_t pulses, std::uint32_t bsr_cells)
    : m_cfm_words(cfm_words),
      m_ufm_words(ufm_words),
      m_siid(silicon_id),
      m_pulses(pulses),
      m_bsr_cells(bsr_cells),
      m_cfm(cfm_words, 0xFFFF),
      m_ufm(ufm_words, 0xFFFF) {
  m_siid.resize(10, 0);
}

std::vector<std::uint8_t> SIM_DOVRA::reference_id(std::uint32_t device_enum, std::uint8_t revision) {
  char text[9];
  std::snprintf(text, sizeof text, "DV2-%04u", static_cast<unsigned>(device_enum));
  std::vector<std::uint8_t> id(text, text + 8);
  id.push_back(0);
  id.push_back(revision);
  return id;
}

std::vector<std::uint8_t> SIM_DOVRA::maker_id(const char* suffix) {
  std::vector<std::uint8_t> id(PGM_DOVRA_SIID_MAKER, PGM_DOVRA_SIID_MAKER + 6);
  id.push_back(static_cast<std::uint8_t>(suffix[0]));
  id.push_back(static_cast<std::uint8_t>(suffix[1]));
  id.push_back(0x01);
  id.push_back(0xA5);
  return id;
}

void SIM_DOVRA::fill(std::uint16_t value) {
  for (std::uint16_t& w : m_cfm) w = value;
  for (std::uint16_t& w : m_ufm) w = value;
}

void SIM_DOVRA::fill_pattern(std::uint16_t seed) {
  for (std::size_t w = 0; w < m_cfm.size(); ++w) m_cfm[w] = static_cast<std::uint16_t>(w * 0x9E37u ^ seed);
  for (std::size_t w = 0; w < m_ufm.size(); ++w) m_ufm[w] = static_cast<std::uint16_t>(w * 0x7F4Au ^ seed ^ 0x5A5A);
}

std::uint32_t SIM_DOVRA::reads(std::uint32_t name) const { return name >= 12 && name <= 14 ? m_reads[name - 12] : 0; }

bool SIM_DOVRA::selects(std::uint32_t instruction) const {
  static const std::uint32_t kCodes[] = {code(1), code(9), code(11), code(12), code(13), code(14), code(22), code(23)};
  for (std::uint32_t c : kCodes)
    if (instruction == c) return true;
  return false;
}

std::uint16_t* SIM_DOVRA::word_at(std::uint32_t address) {
  if (address < m_cfm_words) return &m_cfm[address];
  if (address >= PGM_DOVRA_UFM_START && address < PGM_DOVRA_UFM_START + m_ufm_words)
    return &m_ufm[address - PGM_DOVRA_UFM_START];
  return nullptr;
}

std::uint16_t SIM_DOVRA::read_word(std::uint32_t instruction) {
  const std::uint32_t name = instruction == code(12) ? 12 : (instruction == code(13) ? 13 : 14);
  ++m_reads[name - 12];
  const std::uint32_t address = m_address++;
  const std::uint32_t siid = PGM_DOVRA_UFM_START + m_ufm_words + 32;
  if (address >= siid && address < siid + 5) {
    const std::uint32_t k = address - siid;
    return static_cast<std::uint16_t>(m_siid[2 * k] | (m_siid[2 * k + 1] << 8));
  }
  const std::uint16_t* word = word_at(address);
  if (word == nullptr) return 0xFFFF;
  std::uint16_t value = *word;
  if (static_cast<int>(address) == flip_word) value ^= 1;
  if (static_cast<int>(address) == weak_word && name != 14) value ^= 1;
  return value;
}

void SIM_DOVRA::capture_dr(std::uint32_t instruction) {
  if (identification_design && instruction == code(22)) {
    m_shift.capture(0, PGM_DOVRA_PROBE_QUERY_BITS);
    return;
  }
  if (identification_design && instruction == code(23)) {
    if (m_query == 0) {
      const std::uint64_t both = probe_words[0] | (static_cast<std::uint64_t>(probe_words[1]) << 32);
      m_shift.capture((both >> (4 * (m_hub_nibble % 16))) & 0xF, 4);
      ++m_hub_nibble;
    } else {
      m_shift.capture(m_query == PGM_DOVRA_PROBE_QUERY ? probe_words[2] : 0, 32);
    }
    return;
  }
  if (instruction == code(9)) {
    m_shift.capture(0, PGM_DOVRA_ADDRESS_BITS);
  } else if (instruction == code(11)) {
    m_shift.capture(0, 16);
  } else if (instruction == code(12) || instruction == code(13) || instruction == code(14)) {
    m_shift.capture(reverse16(read_word(instruction)), 16);
  } else if (instruction == code(23)) {
    m_shift.capture(0, 32);
  } else if (instruction == code(22)) {
    const std::uint64_t both = hub0 | (static_cast<std::uint64_t>(hub1) << 32);
    m_shift.capture((both >> (4 * (m_hub_nibble % 16))) & 0xF, 4);
    ++m_hub_nibble;
  } else if (instruction == code(1)) {
    // Inputs sampled as alternating levels.
    std::uint64_t value = 0;
    for (std::uint32_t c = 0; c < m_bsr_cells && 3 * c < 64; ++c)
      if (c & 1u) value |= 1ull << (3 * c);
    m_shift.capture(value, m_bsr_cells == 0 ? 1 : 3 * m_bsr_cells);
  }
}

bool SIM_DOVRA::tdo(std::uint32_t) const { return m_shift.tdo(); }

void SIM_DOVRA::shift_dr(std::uint32_t, bool tdi) { m_shift.shift(tdi); }

void SIM_DOVRA::update_dr(std::uint32_t instruction) {
  if (identification_design && (instruction == code(22) || instruction == code(23))) {
    if (instruction == code(22)) {
      m_query = static_cast<std::uint32_t>(m_shift.value()) & 0x7FFu;
      m_hub_nibble = 0;
    }
    return;
  }
  if (instruction == code(9)) {
    const std::uint64_t v = m_shift.value();
    std::uint32_t address = 0;
    for (std::uint32_t k = 0; k < PGM_DOVRA_ADDRESS_BITS; ++k)
      if ((v >> k) & 1u) address |= 1u << (PGM_DOVRA_ADDRESS_BITS - 1 - k);
    m_address = address;
    m_addresses.push_back(address);
    ++m_address_loads;
  } else if (instruction == code(11)) {
    const std::uint16_t value = reverse16(static_cast<std::uint16_t>(m_shift.value()));
    std::uint16_t* word = m_isp ? word_at(m_address) : nullptr;
    if (word != nullptr) *word = static_cast<std::uint16_t>(*word & value);  // programming only clears bits
    ++m_address;
  } else if (instruction == code(23)) {
    m_hub_nibble = 0;
  } else if (instruction == code(1)) {
    ++m_bsr_loads;
  }
}

void SIM_DOVRA::update_ir(std::uint32_t instruction) {
  if (instruction == code(4) || instruction == code(24)) {
    m_isp = true;
    ++(instruction == code(4) ? m_isp_entries : m_rt_entries);
  } else if (instruction == code(6) || instruction == code(25)) {
    if (m_isp) ++(instruction == code(6) ? m_isp_exits : m_rt_exits);
    m_isp = false;
  } else if (instruction == code(10) && m_isp) {
    if (m_address < m_cfm_words) {
      ++m_erase_loads[0];
      for (std::uint16_t& w : m_cfm) w = 0xFFFF;
      return;
    }
    if (m_address < PGM_DOVRA_UFM_START || m_address >= PGM_DOVRA_UFM_START + m_ufm_words) return;
    const std::uint32_t half = (m_ufm_words + 1) / 2;
    const int sector = m_address - PGM_DOVRA_UFM_START < half ? 0 : 1;
    ++m_erase_loads[1 + sector];
    if (++m_sector_pulses[sector] < m_pulses) return;
    m_sector_pulses[sector] = 0;
    const std::uint32_t from = sector == 0 ? 0 : half;
    const std::uint32_t to = sector == 0 ? half : m_ufm_words;
    for (std::uint32_t i = from; i < to; ++i) m_ufm[i] = 0xFFFF;
  }
}
