// NAND flash loader: the bad-block table in the reserved block area, the
// choice of replacement blocks, factory bad-block markers and the Hamming
// ECC of small pages.
#include "pgme_npfl_algorithm.h"
#include "pgme_npfl_internal.h"

#include <algorithm>
#include <utility>

#include "core_msg.h"
#include "pgme_diag.h"
#include "pgme_msgs.h"

using namespace pgme_npfl;

// ---------------------------------------------------------------------------
// ECC: line and column parities over 128-byte chunks.

namespace {

// Folds the value onto bit 0 with shifts of 4, 2 and 1, so just the low eight bits are covered.
// Callers must pass a byte or an XOR of bytes.
std::uint32_t parity(std::uint32_t v) {
  v ^= v >> 4;
  v ^= v >> 2;
  v ^= v >> 1;
  return v & 1u;
}

// Each pass clears the lowest set bit, so the loop runs once per set bit and zero gives 0.
std::uint32_t bit_count(std::uint32_t v) {
  std::uint32_t n = 0;
  for (; v != 0; v &= v - 1) ++n;
  return n;
}

// 128 is 2 to the 7th, which is why the line parities use seven index bits and a decoded offset
// cannot leave the chunk.
constexpr std::uint32_t kChunk = 128;

}  // namespace

// Produces 14 line parities that locate a byte and 6 column parities that locate a bit, packed
// into three bytes. A chunk of all 0xFF gives 00 00 00, as every byte has even parity and the
// columns cancel out.
void PGME_NPFL_ALGORITHM::compute_ecc(std::uint8_t* ecc, const std::uint8_t* chunk) {
  std::uint32_t lp = 0;  // bit i = LP(i)
  std::uint32_t columns = 0;
  for (std::uint32_t n = 0; n < kChunk; ++n) {
    columns ^= chunk[n];
    if (parity(chunk[n]) == 0) continue;
    // For index bit j the byte toggles LP(2j) if that bit is 0 and LP(2j+1) if it is 1, so one
    // parity of each pair changes. Byte 5 toggles LP 1, 2, 5, 6, 8, 10 and 12.
    for (std::uint32_t j = 0; j < 7; ++j) lp ^= 1u << (2 * j + ((n >> j) & 1u));
  }
  std::uint32_t cp = 0;
  cp |= parity(columns & 0x55) << 0;
  cp |= parity(columns & 0xAA) << 1;
  cp |= parity(columns & 0x33) << 2;
  cp |= parity(columns & 0xCC) << 3;
  cp |= parity(columns & 0x0F) << 4;
  cp |= parity(columns & 0xF0) << 5;
  ecc[0] = static_cast<std::uint8_t>(lp & 0xFF);
  // The top two bits here and the low two bits of ecc[2] stay zero. check_page_ecc uses these four
  // bits to tell a stored ECC from other spare content.
  ecc[1] = static_cast<std::uint8_t>((lp >> 8) & 0x3F);
  ecc[2] = static_cast<std::uint8_t>(cp << 2);
  if (settings().extended_debug) pgme_debug_log("ECC[0]: 0x%02X; ECC[1]: 0x%02X; ECC[2]: 0x%02X", ecc[0], ecc[1], ecc[2]);
}

// Compares two ECCs through their XOR and repairs the chunk in place when the difference points to
// a single data bit. Returns false just for an uncorrectable difference; a repaired chunk counts
// as success.
bool PGME_NPFL_ALGORITHM::correct_ecc(const std::uint8_t* computed, const std::uint8_t* stored, std::uint8_t* chunk) {
  const std::uint32_t s0 = computed[0] ^ stored[0];
  const std::uint32_t s1 = computed[1] ^ stored[1];
  const std::uint32_t s2 = computed[2] ^ stored[2];
  const std::uint32_t bits = bit_count(s0) + bit_count(s1) + bit_count(s2);
  if (bits == 0) {
    if (settings().extended_debug) pgme_debug_log("ECC checking status : No error");
    return true;
  }
  // A flipped data bit disturbs ten parities, so a lone difference lies in the ECC bytes
  // themselves and the data is left as it is.
  if (bits == 1) {
    pgme_debug_log("ECC checking status : ECC error");
    return true;
  }
  // One flipped data bit changes one parity in each of the seven line pairs and three column
  // pairs, ten in total. Any other count left at this point cannot be located.
  if (bits != 10) {
    pgme_debug_log("ECC checking status : Uncorrectable error");
    return false;
  }
  // The odd-numbered parity of each pair carries the address bit. If bit 2 of byte 5 flips, the
  // differences are 0x66, 0x15 and 0x64: bits 1 and 5 of s0 give offset 5, and bit 5 of s2 gives
  // bit 2.
  const std::uint32_t offset = ((s0 >> 1) & 1u) | ((s0 >> 3) & 1u) << 1 | ((s0 >> 5) & 1u) << 2 |
                               ((s0 >> 7) & 1u) << 3 | ((s1 >> 1) & 1u) << 4 | ((s1 >> 3) & 1u) << 5 |
                               ((s1 >> 5) & 1u) << 6;
  const std::uint32_t bit = ((s2 >> 3) & 1u) | ((s2 >> 5) & 1u) << 1 | ((s2 >> 7) & 1u) << 2;
  if (settings().extended_debug)
    pgme_debug_log("Before error correction : datbuf[%d] : 0x%02X", static_cast<int>(offset), chunk[offset]);
  chunk[offset] = static_cast<std::uint8_t>(chunk[offset] ^ (1u << bit));
  if (settings().extended_debug)
    pgme_debug_log("After error correction : datbuf[%d] : 0x%02X", static_cast<int>(offset), chunk[offset]);
  pgme_debug_log("ECC checking status : Correctable single bit error (offset: 0x%02X, bit: 0x%02X)", offset, bit);
  return true;
}

// Expects the page data directly followed by its spare bytes in one buffer, and may change the
// data through correct_ecc. Chunks whose ECC would lie beyond the spare area are not checked.
bool PGME_NPFL_ALGORITHM::check_page_ecc(std::uint8_t* buffer) {
  const std::uint32_t page = page_bytes();
  const std::uint8_t* spare = buffer + page;
  bool failed = false;
  for (std::uint32_t k = 0; k < page / kChunk; ++k) {
    // The ECC fields start at spare bytes 2, 6, 9, 12 and so on, skipping byte 5.
    // program_spare_ecc uses the same formula, and the two must stay in step.
    const std::uint32_t at = k == 0 ? 2 : 3 * (k + 1);
    if (at + 2 >= spare_bytes()) break;
    const std::uint8_t* stored = spare + at;
    // An erased or foreign spare area holds no ECC.
    if ((stored[1] & 0xC0) != 0 || (stored[2] & 0x03) != 0) return true;
    // The walk goes on after a failure because a later field that cannot be an ECC still ends the
    // check with true.
    if (failed) continue;
    std::uint8_t computed[3];
    compute_ecc(computed, buffer + k * kChunk);
    if (!correct_ecc(computed, stored, buffer + k * kChunk)) failed = true;
  }
  return !failed;
}

// Sends the spare bytes for a page whose data has just been shifted in, so it must run before the
// command that starts programming. Without data the caller's buffer is overwritten with 0xFF, and
// the ECC is computed over that.
bool PGME_NPFL_ALGORITHM::program_spare_ecc(std::uint8_t* page, std::uint32_t page_size, bool with_data) {
  if (m_nand_data_bus_width != 8 && m_nand_data_bus_width != 16) internal_error_npfl("Invalid Data Bus Width", 2214);
  if (!with_data) std::fill(page, page + page_size, 0xFF);
  const std::uint32_t chunks = page_size / kChunk;
  // For a 512-byte page this is 15 bytes, with fields at 2, 6, 9 and 12. Bytes 0, 1 and 5 keep
  // 0xFF, which programs nothing there.
  std::vector<std::uint8_t> spare(3 * chunks + 3, 0xFF);
  for (std::uint32_t k = 0; k < chunks; ++k) {
    std::uint8_t ecc[3];
    compute_ecc(ecc, page + k * kChunk);
    const std::uint32_t at = k == 0 ? 2 : 3 * (k + 1);
    std::copy(ecc, ecc + 3, spare.begin() + at);
  }
  for (std::uint8_t byte : spare)
    if (!data_scan(8, byte)) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Factory markers and replacement blocks.

bool PGME_NPFL_ALGORITHM::is_good_block(std::uint32_t block) {
  // The marker is read on large pages too: a factory-marked block must never
  // be erased or used, whatever the page kind.
  const std::uint32_t erased = m_nand_data_bus_width == 16 ? 0xFFFFu : 0xFFu;
  // The marker position counts from 1, so 6 means column 5; 0 is treated like 1.
  const std::uint32_t column = m_nand_bad_block_marker == 0 ? 0 : m_nand_bad_block_marker - 1;
  for (std::uint32_t page = 0; page < 2; ++page) {
    std::uint32_t word = 0;
    bool ok = false;
    if (m_small_page) {
      set_address(block, page, column);
      ok = start_page_read(false, true, false) && read_word(&word);
    } else {
      set_address(block, page, m_nand_page_size + column);
      ok = start_page_read(false, false, false) && read_word(&word);
    }
    pgme_debug_log("Bad block checking at block address %d page %d is 0x%08X.", static_cast<int>(block),
                   static_cast<int>(page), word);
    // Both pages must read fully erased. A failed read also reports the block as bad, so callers
    // check node_failed() to tell a dead link from a real marker.
    if (!ok || word != erased) return false;
  }
  return true;
}

// Hands out reserved blocks in ascending order and returns one that has been erased successfully.
// False can mean a stop, a node failure or an exhausted area, and *replacement may then hold a
// rejected candidate. new_replacements must hold at least new_entries elements.
bool PGME_NPFL_ALGORITHM::allocate_replacement_block(std::uint32_t* next_candidate, std::uint32_t* replacement,
                                                     std::uint32_t new_entries,
                                                     const std::vector<std::uint32_t>& new_replacements,
                                                     std::uint32_t* attempts, std::uint32_t bad_block) {
  std::uint32_t candidate = m_rba_first_block;
  if (new_entries == 0) {
    if (!m_nand_bbt_replaced_block.empty())
      candidate = *std::max_element(m_nand_bbt_replaced_block.begin(), m_nand_bbt_replaced_block.end()) + 1;
  } else {
    candidate = *std::max_element(new_replacements.begin(), new_replacements.begin() + new_entries) + 1;
  }
  // *next_candidate keeps blocks that were already tried and rejected from being tried again. If
  // the highest replacement in use is 1002 but the search had reached 1005, it resumes at 1005.
  candidate = std::max(candidate, *next_candidate);
  while (candidate <= m_rba_last_block) {
    if (stopped()) return false;
    // The block holding the table must not be erased as a replacement; skipping it does not count
    // as an attempt.
    if (candidate == m_nand_bbt_block) {
      ++candidate;
      continue;
    }
    *replacement = candidate;
    bool erased = false;
    const bool good = is_good_block(candidate);
    if (node_failed()) return false;
    if (good) {
      status_message(format("Erasing NAND flash replaced block address %d to replace bad block address %d",
                            static_cast<int>(candidate), static_cast<int>(bad_block)));
      erased = erase_block(candidate);
    }
    ++*attempts;
    ++candidate;
    *next_candidate = candidate;
    if (erased) return true;
  }
  return false;
}

// Quicksort on the keys that moves each value with its key, so a bad block keeps its replacement.
// Both bounds are inclusive.
void PGME_NPFL_ALGORITHM::sort_bad_block_pairs(std::uint32_t* keys, std::uint32_t* values, int first, int last) {
  if (first >= last) return;
  const std::uint32_t pivot = keys[first + (last - first) / 2];
  // The indices are signed because j can drop to -1: with keys 1 and 2 the pivot is 1, and the
  // swap at index 0 leaves i at 1 and j at -1.
  int i = first;
  int j = last;
  while (i <= j) {
    while (keys[i] < pivot) ++i;
    while (keys[j] > pivot) --j;
    if (i <= j) {
      std::swap(keys[i], keys[j]);
      std::swap(values[i], values[j]);
      ++i;
      --j;
    }
  }
  if (first < j) sort_bad_block_pairs(keys, values, first, j);
  if (i < last) sort_bad_block_pairs(keys, values, i, last);
}

// ---------------------------------------------------------------------------
// The table on flash.

bool PGME_NPFL_ALGORITHM::read_table_header(std::uint32_t block, std::uint32_t page, std::uint32_t* header,
                                            bool status) {
  // Opens the page at column 0 and reads just the header, leaving the device positioned behind it
  // so that find_bad_block_table can go on with the rest of the page.
  set_address(block, page, 0);
  bool ok = send_command(0x00) && send_address_cycles(4);
  // Large pages need the confirming 0x30 before the array is read; small pages start after the
  // address and just need the wait.
  if (ok) ok = m_small_page ? node_delay(kSmallPageWaitUs) : send_command(0x30) && node_delay(settings().read_wait_us);
  if (ok && status) {
    std::uint32_t value = 0;
    (void)read_status(&value, !m_small_page);
    // After a status read the device outputs its status register, so 0x00 switches it back to page
    // data.
    ok = send_command(0x00);
  }
  if (!ok) return false;
  if (m_nand_data_bus_width == 16) return read_word(header);
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  if (!read_word(&first) || !read_word(&second)) return false;
  *header = (first << 8) | second;
  return true;
}

bool PGME_NPFL_ALGORITHM::find_bad_block_table() {
  m_bbt_complete = false;
  // An empty reserved area has no room for a table and counts as success.
  if (m_rba_last_block < m_rba_first_block) {
    pgme_debug_log("Successfully found the bad block table at block address %d", static_cast<int>(m_rba_last_block));
    return true;
  }
  // The header has already been shifted out: one word on a 16-bit bus, two on an 8-bit bus.
  const std::uint32_t words = m_nand_single_page_size - (m_nand_data_bus_width == 16 ? 1 : 2);
  // Searches from the top down, the same direction in which write_bad_block_table looks for a
  // usable block. The first page with a known header decides the result, accepted or not.
  for (std::uint32_t block = m_rba_last_block;; --block) {
    for (std::uint32_t page : {0u, kSecondTablePage}) {
      if (page >= m_nand_pages_per_block) continue;
      std::uint32_t header = 0;
      if (!read_table_header(block, page, &header, true)) {
        if (node_failed()) return false;
        continue;
      }
      if (header != kHeaderComplete && header != kHeaderPartial) continue;
      m_bbt_complete = header == kHeaderComplete;
      std::vector<std::uint8_t> buffer(single_page_bytes(), 0xFF);
      // The header goes back in front of the data because the ECC of the first chunk covers it.
      buffer[0] = static_cast<std::uint8_t>(header >> 8);
      buffer[1] = static_cast<std::uint8_t>(header);
      bool accepted = read_words(words, buffer.data() + 2);
      if (node_failed()) return false;
      if (accepted && ecc_on_small_page()) accepted = check_page_ecc(buffer.data());
      const std::uint32_t entries = static_cast<std::uint32_t>(buffer[2]) << 8 | buffer[3];
      pgme_debug_log("m_nand_bbt_total_bad_block: 0x%08X or %d", entries, static_cast<int>(entries));
      // One reserved block is needed for the table itself. An area of 1000 to 1019 has 20 blocks
      // and allows at most 19 entries.
      if (entries > m_rba_last_block - m_rba_first_block) accepted = false;
      if (accepted && 4 + 4 * static_cast<std::uint64_t>(entries) > buffer.size()) accepted = false;
      m_nand_bbt_bad_block.clear();
      m_nand_bbt_replaced_block.clear();
      m_nand_bbt_total_bad_block = 0;
      if (accepted) {
        for (std::uint32_t i = 0; i < entries; ++i) {
          m_nand_bbt_bad_block.push_back(static_cast<std::uint32_t>(buffer[4 + 4 * i]) << 8 | buffer[5 + 4 * i]);
          m_nand_bbt_replaced_block.push_back(static_cast<std::uint32_t>(buffer[6 + 4 * i]) << 8 | buffer[7 + 4 * i]);
        }
        m_nand_bbt_total_bad_block = entries;
      }
      // Kept even when the content was rejected, so that the next write starts at this block.
      m_nand_bbt_block = block;
      if (accepted)
        pgme_debug_log("Successfully found the bad block table at block address %d", static_cast<int>(block));
      else
        pgme_debug_log("There is no bad block table in this NAND flash");
      return accepted;
    }
    // Leaves before the decrement, since an unsigned block number would wrap below 0.
    if (block == m_rba_first_block || block == 0) break;
  }
  pgme_debug_log("There is no bad block table in this NAND flash");
  return false;
}

bool PGME_NPFL_ALGORITHM::write_table_pages(std::uint32_t target, const std::vector<std::uint32_t>& values) {
  const std::uint32_t per_page = m_nand_page_size;  // bus words
  std::vector<std::uint32_t> words;
  for (std::uint32_t v : values) {
    if (m_nand_data_bus_width == 16) {
      words.push_back(v & 0xFFFF);
    } else {
      // High byte first, the order in which read_table_header and find_bad_block_table put the
      // values together again.
      words.push_back((v >> 8) & 0xFF);
      words.push_back(v & 0xFF);
    }
  }
  const std::uint32_t pages = static_cast<std::uint32_t>((words.size() + per_page - 1) / per_page);
  const std::uint32_t erased = m_nand_data_bus_width == 16 ? 0xFFFFu : 0xFFu;
  std::vector<std::uint32_t> starts = {0};
  // A table that fits one page gets a second copy at page 16, where the search also looks. With
  // 512-word pages on an 8-bit bus, 127 entries fill exactly one page and 128 need two.
  if (pages == 1 && kSecondTablePage < m_nand_pages_per_block) starts.push_back(kSecondTablePage);
  for (std::uint32_t first : starts) {
    for (std::uint32_t p = 0; p < pages; ++p) {
      const std::uint32_t page = first + p;
      std::vector<std::uint8_t> buffer(page_bytes(), 0xFF);
      set_address(target, page, 0);
      // Small-page devices keep an area pointer that an earlier spare read may have moved; 0x00
      // sets it back to the start of the page.
      if (m_small_page && !send_command(0x00)) return false;
      if (!send_command(0x80) || !send_address_cycles(4) || !load_node_instruction(kDataIn)) return false;
      for (std::uint32_t i = 0; i < per_page; ++i) {
        const std::size_t at = static_cast<std::size_t>(p) * per_page + i;
        // The tail is padded with the erased value, which leaves those cells unchanged.
        const std::uint32_t word = at < words.size() ? words[at] : erased;
        buffer[i * bytes_per_word()] = static_cast<std::uint8_t>(word);
        if (!data_scan(m_nand_data_bus_width, word)) return false;
      }
      if (ecc_on_small_page() && !program_spare_ecc(buffer.data(), page_bytes(), true)) return false;
      std::uint32_t status = 0;
      if (!send_command(0x10)) return false;
      if (!read_status(&status, false)) {
        pgme_debug_log("The PROGRAM operation FAILED at block address %d page %d. The Status Register value is 0x%08X.",
                       static_cast<int>(target), static_cast<int>(page), status);
        return false;
      }
    }
  }
  return true;
}

// Makes sure a partly written table cannot be found by a later search. Success is judged by
// reading both header positions back, not by the erase result, and a failed read counts as not
// cleared.
void PGME_NPFL_ALGORITHM::clear_table_header(std::uint32_t target) {
  for (int attempt = 0; attempt < 100 && !node_failed(); ++attempt) {
    (void)erase_block(target);
    std::uint32_t h0 = 0;
    std::uint32_t h16 = 0;
    const bool read0 = read_table_header(target, 0, &h0, false);
    const bool read16 = kSecondTablePage >= m_nand_pages_per_block || read_table_header(target, kSecondTablePage, &h16, false);
    const auto header = [](std::uint32_t h) { return h == kHeaderComplete || h == kHeaderPartial; };
    if (read0 && read16 && !header(h0) && !header(h16)) return;
  }
  pgme_debug_log("Failed to clear the header of the bad block table stored in the bad block address %d after %d attempts.",
                 static_cast<int>(target), 100);
}

// Sorts the pairs by bad block, then erases and programs the table, moving one block down after
// each failure. m_nand_bbt_block changes only on success.
bool PGME_NPFL_ALGORITHM::write_bad_block_table(bool complete) {
  const std::uint32_t n = m_nand_bbt_total_bad_block;
  if (n >= 2) sort_bad_block_pairs(m_nand_bbt_bad_block.data(), m_nand_bbt_replaced_block.data(), 0, static_cast<int>(n) - 1);
  std::vector<std::uint32_t> values = {complete ? kHeaderComplete : kHeaderPartial, n};
  for (std::uint32_t i = 0; i < n; ++i) {
    values.push_back(m_nand_bbt_bad_block[i]);
    values.push_back(m_nand_bbt_replaced_block[i]);
  }
  const std::uint32_t highest_bad = n == 0 ? 0 : *std::max_element(m_nand_bbt_bad_block.begin(), m_nand_bbt_bad_block.end());
  // Zero means that no table block is known, so the search starts at the top of the reserved area.
  std::uint32_t target = m_nand_bbt_block != 0 ? m_nand_bbt_block : m_rba_last_block;
  for (;;) {
    if (target < m_rba_first_block || stopped()) return false;
    // Reaching the highest listed bad block ends the attempt instead of stepping over it.
    if (target == highest_bad) return false;
    if (target != m_nand_bbt_block && !is_good_block(target)) {
      if (node_failed()) return false;
      if (target == 0) return false;
      --target;
      continue;
    }
    if (erase_block(target) && write_table_pages(target, values)) {
      m_nand_bbt_block = target;
      pgme_debug_log("The bad block table was programmed successfully at block address %d.", static_cast<int>(target));
      return true;
    }
    if (node_failed()) return false;
    clear_table_header(target);
    if (target == 0) return false;
    --target;
  }
}

// Puts the new pairs in front of the existing ones and installs the merged table. The table is
// replaced even when the result is false.
bool PGME_NPFL_ALGORITHM::add_new_entries(const std::vector<std::uint32_t>& bad,
                                          const std::vector<std::uint32_t>& replaced, std::uint32_t developed,
                                          int line) {
  const std::uint32_t rba_blocks = m_rba_last_block - m_rba_first_block + 1;
  if (m_nand_bbt_total_bad_block + bad.size() > rba_blocks)
    internal_error_npfl("(m_nand_bbt_total_bad_block + vir_bbt_total_bad_block) <= temp_size", line);
  std::vector<std::uint32_t> all_bad = bad;
  std::vector<std::uint32_t> all_replaced = replaced;
  all_bad.insert(all_bad.end(), m_nand_bbt_bad_block.begin(), m_nand_bbt_bad_block.end());
  all_replaced.insert(all_replaced.end(), m_nand_bbt_replaced_block.begin(), m_nand_bbt_replaced_block.end());
  set_bad_block_table(std::move(all_bad), std::move(all_replaced));
  pgme_debug_log("Bad block developed during operation = %u", developed);
  pgme_debug_log("Total bad block = %u", m_nand_bbt_total_bad_block);
  // One block less than the area, as the table needs its own. With 20 reserved blocks, 20 entries
  // pass the check above but return false here, while 21 raise the internal error.
  const std::uint32_t room = m_rba_last_block - m_rba_first_block;
  if (m_nand_bbt_total_bad_block <= room) return true;
  status_message(format("Total bad block (%d blocks) exceed the size of reserved block area (%d blocks)",
                        static_cast<int>(m_nand_bbt_total_bad_block), static_cast<int>(room)));
  return false;
}

void PGME_NPFL_ALGORITHM::forget_table() {
  // Zero marks the table block as unknown, so a following write starts again from the last
  // reserved block.
  m_nand_bbt_block = 0;
  m_nand_bbt_total_bad_block = 0;
  m_nand_bbt_bad_block.clear();
  m_nand_bbt_replaced_block.clear();
}
