/*
 * Simulates a NAND flash chip at the level of its command, address and data cycles. A command byte
 * sets the mode and the set-up state, address bytes gather until block, page and column can be
 * decoded, and data cycles move words through one page register. The array is a sparse map of
 * pages in which a page without an entry counts as erased. Reads copy a page into the register,
 * and programs merge the register into the array. Busy time is measured in status reads, not by a
 * clock.
 */
#include "nand_flash_sim.h"

#include <algorithm>

NAND_FLASH_SIM::NAND_FLASH_SIM(NAND_FLASH_CONFIG config) : m_config(config) {}

void NAND_FLASH_SIM::command(std::uint8_t code) {
  // Counting comes before the switch, so codes that fall to the default branch are counted too.
  ++m_commands[code];
  switch (code) {
    case 0xFF:
      m_mode = IDLE;
      m_pointer = 0;
      m_busy_left = 0;
      m_address.clear();
      break;
    case 0x00:
    case 0x01:
    case 0x50:
      // On small pages the read code also picks the area in which the next column starts, and a
      // later program uses the same pointer.
      if (m_config.small_page) m_pointer = code == 0x00 ? 0 : code == 0x01 ? 1 : 2;
      // Without address cycles the data output of the page register goes on
      // (after a status read, for example).
      m_setup = 0x00;
      m_mode = READ;
      m_address.clear();
      break;
    case 0x30:
      // Large pages load only on this confirm; small pages have already loaded on their fourth
      // address byte.
      if (m_setup == 0x00 && m_address.size() >= 4 && !m_config.small_page) {
        decode_address(true);
        load_page_register();
      }
      m_mode = READ;
      break;
    case 0x80:
      m_setup = 0x80;
      m_mode = PROGRAM;
      m_address.clear();
      // All ones are neutral in the later AND, so words that the host does not send leave the
      // array as it was.
      m_register.assign(page_size(), word_mask());
      m_column = 0;
      break;
    case 0x10:
      if (m_mode == PROGRAM && m_address.size() >= 4) {
        // The attempt counts even when write protection or an injected failure keeps the array
        // unchanged.
        ++m_programs[m_block];
        bool failed = false;
        if (!m_write_protected) {
          failed = m_program_fails.count(m_block) != 0;
          if (!failed) {
            std::vector<std::uint32_t> words = page(m_block, m_page);
            // Programming can clear bits but not set them: 0xF0 in the array and 0x3C in the
            // register give 0x30.
            for (std::size_t i = 0; i < words.size(); ++i) words[i] &= m_register[i];
            set_page(m_block, m_page, words);
          }
        }
        finish_operation(failed);
      }
      m_mode = IDLE;
      break;
    case 0x60:
      m_setup = 0x60;
      m_mode = ERASE;
      m_address.clear();
      break;
    case 0xD0:
      if (m_mode == ERASE && !m_address.empty()) {
        decode_address(false);
        ++m_erases[m_block];
        bool failed = false;
        if (!m_write_protected) {
          failed = m_factory_bad.count(m_block) != 0 || m_erase_fails.count(m_block) != 0;
          if (!failed) {
            // Dropping the entries is enough, because page() supplies ones for a page that has
            // none. The two lower bounds enclose the block's keys even where some pages have no
            // entry.
            const std::uint32_t first = page_index(m_block, 0);
            m_pages.erase(m_pages.lower_bound(first), m_pages.lower_bound(first + m_config.pages_per_block));
          }
        }
        finish_operation(failed);
      }
      m_mode = IDLE;
      break;
    case 0x70:
      // Only the mode changes, so register and column survive and a later 0x00 resumes the data
      // output where it stopped.
      m_mode = STATUS;
      break;
    case 0x90:
      m_setup = 0x90;
      m_mode = ID;
      m_id_index = 0;
      m_address.clear();
      break;
    case 0xEF:
      m_setup = 0xEF;
      m_mode = FEATURES;
      m_address.clear();
      m_feature_bytes.clear();
      break;
    default:
      m_mode = IDLE;
      break;
  }
}

void NAND_FLASH_SIM::address(std::uint8_t byte) {
  m_address.push_back(byte);
  switch (m_setup) {
    case 0x00:
      // The test is for exactly four bytes, so a fifth one does not load the page again.
      if (m_config.small_page && m_address.size() == 4) {
        decode_address(true);
        load_page_register();
      }
      break;
    case 0x80:
      if (m_address.size() == 4) {
        decode_address(true);
        m_column = std::min(m_column, page_size());
      }
      break;
    case 0x90:
      m_id_index = 0;
      break;
    case 0xEF:
      m_feature_address = byte;
      m_feature_bytes.clear();
      break;
    default:
      break;
  }
}

// Splits the gathered bytes into block, page and column; bytes that did not arrive read as zero.
// An erase sends row bytes alone, so with_column tells where the row begins.
void NAND_FLASH_SIM::decode_address(bool with_column) {
  const std::vector<std::uint8_t>& a = m_address;
  auto at = [&](std::size_t i) -> std::uint32_t { return i < a.size() ? a[i] : 0; };
  std::uint32_t column = 0;
  std::uint32_t row = 0;
  if (m_config.small_page) {
    const std::size_t r = with_column ? 1 : 0;
    column = with_column ? at(0) : 0;
    // One column byte, then the row with 32 pages to a block. Bytes 05 43 00 00 give row 67, thus
    // block 2, page 3, column 5; with the pointer at 1 and 512-word pages the column becomes 261.
    row = at(r) | at(r + 1) << 8 | at(r + 2) << 16;
    m_block = row >> 5;
    m_page = row & 31u;
    if (m_pointer == 1) column += m_config.page_words / 2;
    if (m_pointer == 2) column += m_config.page_words;
    if (m_pointer == 1) m_pointer = 0;  // the second-half pointer holds for one operation
  } else {
    const std::size_t r = with_column ? 2 : 0;
    // Two column bytes, then the row with 64 pages to a block. Bytes 10 08 85 00 give column 2064
    // and row 133, thus block 2, page 5.
    column = with_column ? (at(0) | at(1) << 8) : 0;
    row = at(r) | at(r + 1) << 8;
    m_block = row >> 6;
    m_page = row & 63u;
  }
  // Addresses past the end wrap, which keeps the indices within the configured array.
  m_block %= m_config.block_count;
  m_page %= m_config.pages_per_block;
  m_column = column;
}

// The flips go into the register copy alone, so the stored page stays intact and each load shows
// the same bit errors.
void NAND_FLASH_SIM::load_page_register() {
  m_register = page(m_block, m_page);
  auto it = m_flips.find(page_index(m_block, m_page));
  if (it != m_flips.end())
    for (const auto& f : it->second)
      if (f.first < m_register.size()) m_register[f.first] ^= 1u << f.second;
}

void NAND_FLASH_SIM::finish_operation(bool failed) {
  m_failed = failed;
  m_busy_left = m_busy_after_op;
}

std::uint8_t NAND_FLASH_SIM::status() const {
  std::uint8_t s = 0;
  if (!m_write_protected) s |= 0x80;
  if (!m_busy_forever && m_busy_left == 0) s |= 0x40;
  if (m_rewrite) s |= 0x08;
  if (m_failed) s |= 0x01;
  return s;
}

std::uint32_t NAND_FLASH_SIM::data_out() {
  switch (m_mode) {
    case STATUS: {
      const std::uint8_t s = status();
      // The status is taken before the count drops, so a busy count of 2 gives two busy answers
      // before a ready one.
      if (m_busy_left > 0) --m_busy_left;
      return s;
    }
    case ID: {
      const std::uint32_t i = m_id_index++;
      return i == 0 ? m_config.manufacturer : i == 1 ? m_config.device : 0;
    }
    case READ:
      if (m_column < m_register.size()) return m_register[m_column++];
      return word_mask();
    default:
      return word_mask();
  }
}

void NAND_FLASH_SIM::data_in(std::uint32_t word) {
  if (m_mode == PROGRAM) {
    if (m_column < m_register.size()) m_register[m_column++] = word & word_mask();
  } else if (m_mode == FEATURES) {
    m_feature_bytes.push_back(static_cast<std::uint8_t>(word));
    // The set is stored once, on the fourth byte; further bytes do not change it.
    if (m_feature_bytes.size() == 4) m_features[m_feature_address] = m_feature_bytes;
  }
}

// The zeros in the first two pages are the mark. Erase commands fail on a block in m_factory_bad,
// so the mark outlives them.
void NAND_FLASH_SIM::mark_factory_bad(std::uint32_t block) {
  m_factory_bad.insert(block);
  for (std::uint32_t p = 0; p < 2; ++p) set_page(block, p, std::vector<std::uint32_t>(page_size(), 0));
}

void NAND_FLASH_SIM::flip_on_read(std::uint32_t block, std::uint32_t page, std::uint32_t word, std::uint32_t bit) {
  m_flips[page_index(block, page)].emplace_back(word, bit);
}

std::vector<std::uint32_t> NAND_FLASH_SIM::page(std::uint32_t block, std::uint32_t page) const {
  auto it = m_pages.find(page_index(block, page));
  if (it == m_pages.end()) return std::vector<std::uint32_t>(page_size(), word_mask());
  return it->second;
}

void NAND_FLASH_SIM::set_page(std::uint32_t block, std::uint32_t page, const std::vector<std::uint32_t>& words) {
  std::vector<std::uint32_t> w = words;
  // Short input is padded with ones, as if unprogrammed, and long input is cut, so a stored page
  // has page_size() words.
  w.resize(page_size(), word_mask());
  m_pages[page_index(block, page)] = w;
}

// Gives only the first page_words words of each page. On a 16-bit bus the low byte comes first:
// 0x1234 becomes 0x34, 0x12.
std::vector<std::uint8_t> NAND_FLASH_SIM::block_bytes(std::uint32_t block) const {
  std::vector<std::uint8_t> out;
  for (std::uint32_t p = 0; p < m_config.pages_per_block; ++p) {
    const std::vector<std::uint32_t> words = page(block, p);
    for (std::uint32_t i = 0; i < m_config.page_words; ++i) {
      out.push_back(static_cast<std::uint8_t>(words[i]));
      if (m_config.bus_width == 16) out.push_back(static_cast<std::uint8_t>(words[i] >> 8));
    }
  }
  return out;
}

// Unlike block_bytes, this looks at the full page_size() words of each page.
bool NAND_FLASH_SIM::is_erased(std::uint32_t block) const {
  for (std::uint32_t p = 0; p < m_config.pages_per_block; ++p)
    for (std::uint32_t w : page(block, p))
      if (w != word_mask()) return false;
  return true;
}

// Counts attempts, including protected and failed ones.
std::uint32_t NAND_FLASH_SIM::erase_count(std::uint32_t block) const {
  auto it = m_erases.find(block);
  return it == m_erases.end() ? 0 : it->second;
}

std::uint32_t NAND_FLASH_SIM::program_count(std::uint32_t block) const {
  auto it = m_programs.find(block);
  return it == m_programs.end() ? 0 : it->second;
}

std::uint32_t NAND_FLASH_SIM::commands_seen(std::uint8_t code) const {
  auto it = m_commands.find(code);
  return it == m_commands.end() ? 0 : it->second;
}
