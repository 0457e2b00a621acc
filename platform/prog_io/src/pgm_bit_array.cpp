#include "pgm_bit_array.h"

#include <algorithm>

PGM_BIT& PGM_BIT::operator=(bool value) {
  m_array->set(m_index, value);
  return *this;
}

PGM_BIT::operator bool() const { return m_array->get(m_index); }

void PGM_BIT_ARRAY::resize(std::uint32_t n_bits) {
  std::vector<std::uint8_t> old = m_bytes;
  std::uint32_t keep = std::min(n_bits, m_bits);
  init_array(false, n_bits);
  for (std::uint32_t i = 0; i < keep; ++i) set(i, (old[i >> 3] >> (i & 7)) & 1u);
}

void PGM_BIT_ARRAY::init_array(bool value, std::uint32_t n_bits) {
  m_bits = n_bits;
  m_bytes.assign((n_bits + 7) / 8, value ? 0xFF : 0x00);
  if (value && (n_bits & 7) != 0) m_bytes.back() = static_cast<std::uint8_t>((1u << (n_bits & 7)) - 1u);
}

void PGM_BIT_ARRAY::init_array(const std::uint8_t* bytes, std::uint32_t n_bits) {
  init_array(false, n_bits);
  if (bytes == nullptr) return;
  std::copy(bytes, bytes + m_bytes.size(), m_bytes.begin());
  if ((n_bits & 7) != 0) m_bytes.back() &= static_cast<std::uint8_t>((1u << (n_bits & 7)) - 1u);
}

void PGM_BIT_ARRAY::copy(std::uint32_t word, std::uint32_t n_bits) {
  if (n_bits > 32) n_bits = 32;
  init_array(false, n_bits);
  for (std::uint32_t i = 0; i < n_bits; ++i) set(i, (word >> i) & 1u);
}

std::uint32_t PGM_BIT_ARRAY::get_data_in_dword(std::uint32_t first, std::uint32_t count) const {
  if (count > 32) count = 32;
  std::uint32_t v = 0;
  for (std::uint32_t i = 0; i < count; ++i)
    if (static_cast<std::uint64_t>(first) + i < m_bits && get(first + i)) v |= 1u << i;
  return v;
}

std::uint16_t PGM_BIT_ARRAY::get_data_in_word(std::uint32_t first, std::uint32_t count) const {
  return static_cast<std::uint16_t>(get_data_in_dword(first, count > 16 ? 16 : count));
}

bool PGM_BIT_ARRAY::compare(const PGM_BIT_ARRAY& other) const {
  return m_bits == other.m_bits && m_bytes == other.m_bytes;
}

bool PGM_BIT_ARRAY::get(std::uint32_t index) const {
  if (index >= m_bits) return false;
  return (m_bytes[index >> 3] >> (index & 7)) & 1u;
}

void PGM_BIT_ARRAY::set(std::uint32_t index, bool value) {
  if (index >= m_bits) return;
  if (value)
    m_bytes[index >> 3] = static_cast<std::uint8_t>(m_bytes[index >> 3] | (1u << (index & 7)));
  else
    m_bytes[index >> 3] = static_cast<std::uint8_t>(m_bytes[index >> 3] & ~(1u << (index & 7)));
}

void PGM_BIT_ARRAY::erase() {
  m_bits = 0;
  m_bytes.clear();
}
