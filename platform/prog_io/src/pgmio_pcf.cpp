#include "pgmio_pcf.h"

#include <algorithm>
#include <utility>

PGMIO_PCF_FILE_INFO::PGMIO_PCF_FILE_INFO(const PGMIO_PCF_FILE_INFO& other) { *this = other; }

PGMIO_PCF_FILE_INFO& PGMIO_PCF_FILE_INFO::operator=(const PGMIO_PCF_FILE_INFO& other) {
  if (this != &other) {
    m_device_bits = other.m_device_bits;
    m_page_size = other.m_page_size;
    m_sector_size = other.m_sector_size;
    m_status_length = other.m_status_length;
    m_conf_done = other.m_conf_done;
    m_info_word = other.m_info_word;
    m_silicon_ids = other.m_silicon_ids;
    m_layouts = other.m_layouts;
    m_drumlow = other.m_drumlow;
    m_socket_words = other.m_socket_words;
    m_socket_candidate = other.m_socket_candidate;
    m_nand = other.m_nand;
    m_socket_variant = other.m_socket_variant;
    m_row = other.m_row;
    relink();
  }
  return *this;
}

// The records point into their own block vectors.
void PGMIO_PCF_FILE_INFO::relink() {
  for (auto& entry : m_layouts) {
    LAYOUT& layout = entry.second;
    layout.record.boot_boundary = layout.boot_boundary;
    layout.record.block_count = static_cast<std::int16_t>(std::min<std::size_t>(layout.blocks.size(), 0x7FFF));
    layout.record.block_table = layout.blocks.empty() ? nullptr : layout.blocks.data();
  }
}

bool PGMIO_PCF_FILE_INFO::has_silicon_id(std::uint16_t id) const {
  return std::find(m_silicon_ids.begin(), m_silicon_ids.end(), id) != m_silicon_ids.end();
}

const PGMIO_GALDRIM_CONSTANTS* PGMIO_PCF_FILE_INFO::get_galdrim_constants(std::uint16_t silicon_id) const {
  auto it = m_layouts.find(silicon_id);
  return it == m_layouts.end() ? nullptr : &it->second.record;
}

void PGMIO_PCF_FILE_INFO::set_galdrim_constants(std::uint16_t silicon_id, std::uint32_t boot_boundary,
                                                const std::vector<std::uint32_t>& block_table) {
  LAYOUT& layout = m_layouts[silicon_id];
  layout.boot_boundary = boot_boundary;
  layout.blocks = block_table;
  relink();
}

const PGMIO_PCF_FILE_INFO* PGMIO_PCF_INFO::get_file_info(std::uint32_t index) const {
  return index < m_infos.size() ? &m_infos[index] : nullptr;
}

PGMIO_PCF_FILE_INFO* PGMIO_PCF_INFO::get_file_info(std::uint32_t index) {
  return index < m_infos.size() ? &m_infos[index] : nullptr;
}

void PGMIO_PCF_FILE_INFO::set_drumlow_constants(const PGMIO_DRUMLOW_CONSTANTS& record,
                                                const std::vector<std::uint8_t>& ids,
                                                const std::vector<std::uint8_t>& flags) {
  auto held = std::make_shared<DRUMLOW>();
  held->record = record;
  held->ids = ids;
  held->flags = flags;
  held->record.silicon_ids = held->ids.empty() ? nullptr : held->ids.data();
  held->record.silicon_id_flags = held->flags.empty() ? nullptr : held->flags.data();
  m_drumlow = std::move(held);
}

const std::uint16_t* PGMIO_PCF_FILE_INFO::get_socket_table() const {
  if (m_socket_candidate >= get_n_socket_tables()) return nullptr;
  return m_socket_words.data() + static_cast<std::size_t>(m_socket_candidate) * kSocketTableWords;
}

void PGMIO_PCF_FILE_INFO::set_socket_tables(const std::vector<std::uint16_t>& words) {
  m_socket_words.assign(words.begin(), words.begin() + (words.size() / kSocketTableWords) * kSocketTableWords);
  m_socket_candidate = 0;
}

bool PGMIO_PCF_FILE_INFO::select_socket_table(std::uint32_t candidate) {
  if (candidate >= get_n_socket_tables()) return false;
  m_socket_candidate = candidate;
  return true;
}

void PGMIO_PCF_INFO::svf_update_tree(std::uint32_t index) {
  m_image.clear();
  const PGMIO_HW_BLOCK_TABLE* table = get_block_table(index);
  if (table == nullptr) return;
  // Each word takes two bytes, low byte first; a row of more than 16 column
  // groups has a bit per group in its words and takes four.
  const PGMIO_PCF_FILE_INFO* info = get_file_info(index);
  const std::uint32_t bytes = info != nullptr && info->get_row_geometry().column_groups > 16 ? 4 : 2;
  for (const PGMIO_HW_DATA_RANGE& range : table->data_ranges)
    for (std::uint32_t word : range.expected)
      for (std::uint32_t b = 0; b < bytes; ++b) m_image.push_back(static_cast<std::uint8_t>(word >> (8 * b)));
}

std::vector<PGMIO_UFM_BLOCK> PGMIO_PCF_FILE_INFO::get_ufm_blocks() const {
  std::vector<PGMIO_UFM_BLOCK> blocks;
  const PGMIO_DRUMLOW_CONSTANTS* c = get_drumlow_constants();
  if (c == nullptr || c->ufm_bits == 0) return blocks;
  PGMIO_UFM_BLOCK block;
  block.start = c->ufm_start;
  block.size_bits = c->ufm_bits;
  block.address_width = c->address_length;
  blocks.push_back(block);
  return blocks;
}
