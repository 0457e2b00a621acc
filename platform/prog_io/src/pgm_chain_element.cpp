#include "pgm_chain_element.h"

#include <algorithm>

PGMIO_BITFIELD::PGMIO_BITFIELD(const char* name, std::uint64_t bit_count, std::uint64_t sec_bit_count, bool, std::uint32_t)
    : m_name(name != nullptr ? name : ""),
      m_bits(bit_count),
      m_sec_bits(sec_bit_count),
      m_data((bit_count + 7) / 8, 0),
      m_sec((sec_bit_count + 7) / 8, 0) {}

void PGMIO_BITFIELD::init_sec_bitfield(std::uint64_t sec_bit_count) {
  m_sec_bits = sec_bit_count;
  m_sec.assign((sec_bit_count + 7) / 8, 0);
}

void PGMIO_BITFIELD::init_sec_bitfield(std::uint64_t bit_count, const PGM_DEVICE*, const std::uint8_t* bytes) {
  init_sec_bitfield(bit_count);
  if (bytes != nullptr && !m_sec.empty()) std::copy(bytes, bytes + m_sec.size(), m_sec.begin());
}

void PGMIO_BITFIELD::set_data(const std::vector<std::uint8_t>& bytes, std::uint64_t bit_count) {
  m_bits = bit_count;
  m_data.assign((bit_count + 7) / 8, 0);
  for (std::size_t i = 0; i < m_data.size() && i < bytes.size(); ++i) m_data[i] = bytes[i];
}

void PGMIO_BITFIELD::set_fuse_data(const std::vector<std::uint8_t>& bytes, std::uint32_t n_bits) {
  m_n_fuse_bits = n_bits;
  m_fuses.assign((n_bits + 7u) / 8u, 0);
  for (std::size_t i = 0; i < m_fuses.size() && i < bytes.size(); ++i) m_fuses[i] = bytes[i];
}

void PGMIO_BITFIELD::set_key_data(const std::vector<std::uint8_t>& bytes, std::uint32_t n_bits) {
  m_n_key_bits = n_bits;
  m_key.assign((n_bits + 7u) / 8u, 0);
  for (std::size_t i = 0; i < m_key.size() && i < bytes.size(); ++i) m_key[i] = bytes[i];
}

void PGMIO_BIT_VECTOR::reverse_bit_copy(const std::uint8_t* source, std::uint32_t from, std::uint32_t to,
                                        std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t s = from + i, d = to + i;
    if (d >= n_bits) break;
    bool bit = (source[s >> 3] >> (7 - (s & 7))) & 1u;
    if (bit)
      m_bytes[d >> 3] = static_cast<std::uint8_t>(m_bytes[d >> 3] | (1u << (d & 7)));
    else
      m_bytes[d >> 3] = static_cast<std::uint8_t>(m_bytes[d >> 3] & ~(1u << (d & 7)));
  }
}

PGM_BIT_ARRAY PGM_CHAIN_ELEMENT::instr(PGM_INSTR_NAME name) const {
  PGM_BIT_ARRAY bits;
  if (m_device == nullptr) return bits;
  const PGM_JTAG_INFO* info = m_device->get_jtag_info();
  std::uint32_t length = info->get_ir_length();
  std::uint32_t code = info->instruction_code(name);
  bits.init_array(false, length);
  for (std::uint32_t i = 0; i < length; ++i) bits.set(i, i < 32 ? ((code >> i) & 1u) : (name == PGM_INSTR_BYPASS));
  return bits;
}

std::uint32_t PGM_CHAIN_ELEMENT::add_child(const CHILD& child) {
  m_children.push_back(child);
  return static_cast<std::uint32_t>(m_children.size() - 1);
}

std::uint32_t PGM_CHAIN_ELEMENT::get_child_operation_mask(std::uint32_t index) const {
  return index < m_children.size() ? m_children[index].operation_mask : 0;
}

void PGM_CHAIN_ELEMENT::set_child_operation_mask(std::uint32_t index, std::uint32_t mask) {
  if (index < m_children.size()) m_children[index].operation_mask = mask;
}

PGM_DEVICE* PGM_CHAIN_ELEMENT::get_sec_device(std::uint32_t index) const {
  return index < m_children.size() ? m_children[index].device : nullptr;
}

int PGM_CHAIN_ELEMENT::find_cfi_device_page(std::uint32_t index) const {
  return index < m_children.size() ? m_children[index].page : -1;
}

std::string PGM_CHAIN_ELEMENT::get_child_user_display_name(std::uint32_t index) const {
  return index < m_children.size() ? m_children[index].display_name : std::string();
}

std::string PGM_CHAIN_ELEMENT::get_child_filename(std::uint32_t index) const {
  return index < m_children.size() ? m_children[index].filename : std::string();
}

std::uint64_t PGM_CHAIN_ELEMENT::get_child_start_addr(std::uint32_t index) const {
  return index < m_children.size() ? m_children[index].start_address : 0;
}

std::uint64_t PGM_CHAIN_ELEMENT::get_child_bitstream_size(std::uint32_t index) const {
  return index < m_children.size() ? m_children[index].bitstream_size : 0;
}
