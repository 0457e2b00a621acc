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

std::uint8_t* PGMIO_BITFIELD::get_sec_base_address(std::uint32_t location) {
  auto it = m_flash.find(location);
  return it == m_flash.end() || it->second.bytes.empty() ? nullptr : it->second.bytes.data();
}

std::uint64_t PGMIO_BITFIELD::get_sec_bit_size(std::uint32_t location) const {
  auto it = m_flash.find(location);
  return it == m_flash.end() ? 0 : it->second.bytes.size() * 8ull;
}

std::uint32_t PGMIO_BITFIELD::get_sec_pfl_ip_version(std::uint32_t location) const {
  auto it = m_flash.find(location);
  return it == m_flash.end() ? 0 : it->second.version;
}

void PGMIO_BITFIELD::init_sec_bitfield(const std::vector<std::uint8_t>& image, std::uint32_t location) {
  m_flash[location].bytes = image;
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

void PGMIO_BITFIELD::set_iv_data(const std::vector<std::uint8_t>& initial, const std::vector<std::uint8_t>& swizzled,
                                 std::uint32_t n_bits) {
  m_n_iv_bits = n_bits;
  m_iv_init.assign((n_bits + 7u) / 8u, 0);
  m_iv_swizzled.assign(m_iv_init.size(), 0);
  for (std::size_t i = 0; i < m_iv_init.size() && i < initial.size(); ++i) m_iv_init[i] = initial[i];
  for (std::size_t i = 0; i < m_iv_swizzled.size() && i < swizzled.size(); ++i) m_iv_swizzled[i] = swizzled[i];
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

std::vector<PGMIO_UFM_BLOCK> PGM_CHAIN_ELEMENT::get_ufm_blocks() const {
  if (m_pcf_info != nullptr) {
    const PGMIO_PCF_FILE_INFO* info = m_pcf_info->get_file_info(m_pcf_info->get_selected_index());
    if (info != nullptr) return info->get_ufm_blocks();
  }
  if (m_device == nullptr) return {};
  const std::vector<PGMIO_PCF_FILE_INFO>& records = m_device->get_pcf_info()->get_pcf_file_info(m_device->get_name());
  return records.empty() ? std::vector<PGMIO_UFM_BLOCK>() : records[0].get_ufm_blocks();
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

bool PGM_CHAIN_ELEMENT::is_multiple_flash() const {
  for (const CHILD& c : m_children)
    if (c.flash_index != 0) return true;
  return false;
}

std::uint32_t PGM_CHAIN_ELEMENT::get_n_page_before_flash_index(std::uint32_t location) const {
  std::uint32_t n = 0;
  for (const CHILD& c : m_children) n += c.flash_index < location ? 1 : 0;
  return n;
}

std::uint32_t PGM_CHAIN_ELEMENT::get_n_children_in_one_flash(std::uint32_t location) const {
  std::uint32_t n = 0;
  for (const CHILD& c : m_children) n += c.flash_index == location ? 1 : 0;
  return n;
}

std::uint32_t PGM_CHAIN_ELEMENT::get_actual_flash_page_index(std::uint32_t index) const {
  return index < m_children.size() ? m_children[index].flash_index : 0;
}

void PGM_CHAIN_ELEMENT::set_child_option_address(std::uint32_t index, std::uint64_t address, bool, std::uint32_t) {
  if (index < m_children.size()) m_children[index].option_address = address;
}

std::uint64_t PGM_CHAIN_ELEMENT::get_child_option_address(std::uint32_t index) const {
  return index < m_children.size() ? m_children[index].option_address : 0;
}

bool PGM_CHAIN_ELEMENT::is_cfi_child(std::uint32_t index) const {
  return index < m_children.size() && m_children[index].cfi_child;
}

void PGM_CHAIN_ELEMENT::set_cfi_child(std::uint32_t index, bool cfi) {
  if (index < m_children.size()) m_children[index].cfi_child = cfi;
}

void PGM_CHAIN_ELEMENT::setup_cfi_child_device(const std::string& name, std::uint32_t count) {
  m_children.clear();
  m_pfl = true;
  for (std::uint32_t k = 0; k < count; ++k) {
    CHILD child;
    child.device = PGM_DEVICE_INDEX::lookup_device(name.c_str());
    child.display_name = name;
    child.operation_mask = PGM_OP_EXAMINE;
    child.flash_index = k;
    child.page = 0;
    m_children.push_back(child);
  }
}

bool PGM_CHAIN_ELEMENT::get_nrb_info(std::uint32_t* start, std::uint32_t* length, std::uint32_t) const {
  *start = m_nrb_given ? m_nrb_start : 0;
  *length = m_nrb_given ? m_nrb_length : 0;
  return m_nrb_given;
}

void PGM_JTAG_BSR::set_pin_state(std::uint32_t cell, bool value) { m_pins.emplace_back(cell, value); }

void PGM_JTAG_BSR::make_bsr_vector(PGM_BIT_ARRAY& bits, bool tristate) const {
  for (std::uint32_t cell = 0; cell < m_cells && 3 * cell + 2 < bits.n_bits(); ++cell) {
    bool value = bits.get(3 * cell);
    for (const auto& pin : m_pins)
      if (pin.first == cell) value = pin.second;
    bits.set(3 * cell + 1, value);
    bits.set(3 * cell + 2, !tristate);
  }
}

bool PGM_CHAIN_ELEMENT::is_advanced_family() const { return m_device != nullptr && m_device->get_family() >= 17; }

void PGM_CHAIN_ELEMENT::set_key_for_pr(int key, const std::uint8_t* data, std::uint32_t n_bits) {
  init_key(key);
  if (data == nullptr) return;
  static const char kDigits[] = "0123456789ABCDEF";
  const std::uint32_t digits = std::min(n_bits / 4, std::min<std::uint32_t>(m_key_bits / 4, kKeyDigits));
  for (std::uint32_t i = 0; i < digits; ++i) {
    const std::uint8_t byte = data[i / 2];
    set_key_char(key, static_cast<int>(i) + 1, kDigits[(i % 2 == 0 ? byte >> 4 : byte) & 0xF]);
  }
}

void PGM_CHAIN_ELEMENT::set_imported_iv_data(const std::uint8_t* initial, const std::uint8_t* swizzled,
                                             std::uint32_t n_bits) {
  const std::size_t bytes = (n_bits + 7u) / 8u;
  m_iv_bits = n_bits;
  m_iv_initial.assign(bytes, 0);
  m_iv_swizzled.assign(bytes, 0);
  if (initial != nullptr) std::copy(initial, initial + bytes, m_iv_initial.begin());
  if (swizzled != nullptr) std::copy(swizzled, swizzled + bytes, m_iv_swizzled.begin());
}
