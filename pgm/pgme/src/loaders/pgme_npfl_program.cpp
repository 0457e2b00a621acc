// NAND flash loader: erase, program and the read-back behind examine,
// blank-check and verify, each walking the blocks of a flash image around
// the reserved block area and through the bad-block table.
#include "pgme_npfl_algorithm.h"
#include "pgme_npfl_internal.h"

#include <algorithm>
#include <cstring>

#include "core_msg.h"
#include "pgme_diag.h"
#include "pgme_msgs.h"

using namespace pgme_npfl;

namespace {

// Returns the position of the first match, or -1. Callers use that position in
// m_nand_bbt_replaced_block as well, so the two table vectors must stay parallel.
int table_index(const std::vector<std::uint32_t>& bad, std::uint32_t block) {
  for (std::size_t i = 0; i < bad.size(); ++i)
    if (bad[i] == block) return static_cast<int>(i);
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Images and positions.

int PGME_NPFL_ALGORITHM::nand_child(const PGM_CHAIN_ELEMENT* element) const {
  // Only children whose display name contains "NAND" are counted, and the one numbered
  // m_flash_index among them is wanted. With m_flash_index 1 and NAND children at 2 and 5, the
  // result is 5. The result is -1 when there are too few, and callers must test for that before
  // casting to unsigned.
  std::uint32_t count = 0;
  for (std::uint32_t k = 0; k < element->get_n_children(); ++k) {
    if (element->get_child_user_display_name(k).find("NAND") == std::string::npos) continue;
    if (count == m_flash_index) return static_cast<int>(k);
    ++count;
  }
  return -1;
}

// Picks the children a step has to walk. If the NAND child itself carries one of the bits, it
// stands alone for the whole image. Otherwise the children after it that carry one are returned in
// chain order. The result is empty when the element has no NAND child, so the callers' loops then
// do nothing.
std::vector<std::uint32_t> PGME_NPFL_ALGORITHM::image_children(const PGM_CHAIN_ELEMENT* element,
                                                               std::uint32_t bits) const {
  std::vector<std::uint32_t> out;
  const int nand = nand_child(element);
  if (nand < 0) return out;
  const std::uint32_t n = static_cast<std::uint32_t>(nand);
  if ((element->get_child_operation_mask(n) & bits) != 0) return {n};
  for (std::uint32_t k = n + 1; k < element->get_n_children(); ++k)
    if ((element->get_child_operation_mask(k) & bits) != 0) out.push_back(k);
  return out;
}

// The child's bytes of the element's flash image (which starts at the NAND
// child's address); bytes past the image's end count as 0xFF.
const std::uint8_t* PGME_NPFL_ALGORITHM::image_base(PGM_CHAIN_ELEMENT* element, std::uint64_t start,
                                                    std::vector<std::uint8_t>* copy, std::uint32_t size) const {
  // The returned pointer always refers to the caller's vector, never to the element's bitfield. It
  // stays valid only while that vector lives and is not resized. A missing bitfield, a missing
  // NAND child or a start below the image's origin yields size bytes of 0xFF.
  copy->assign(size, 0xFF);
  PGMIO_BITFIELD* bits = element->get_bitfield();
  const int nand = nand_child(element);
  if (bits == nullptr || nand < 0) return copy->data();
  const std::uint8_t* base = bits->get_sec_base_address(m_flash_index);
  const std::uint64_t length = bits->get_sec_bit_size(m_flash_index) / 8;
  const std::uint64_t origin = element->get_child_start_addr(static_cast<std::uint32_t>(nand));
  if (base == nullptr || start < origin) return copy->data();
  const std::uint64_t from = start - origin;
  for (std::uint64_t i = 0; i < size && from + i < length; ++i) (*copy)[i] = base[from + i];
  return copy->data();
}

// Turns a byte address and size into the first and last block, the first page and the column
// within it. It works on the one-based position a + 1, so exact multiples need stepping back. With
// zero geometry it returns the START as constructed.
PGME_NPFL_ALGORITHM::START PGME_NPFL_ALGORITHM::start_position(std::uint64_t a, std::uint64_t size) const {
  START s;
  const std::uint64_t B = block_bytes();
  const std::uint64_t P = page_bytes();
  if (B == 0 || P == 0) return s;
  const std::uint64_t next = a + 1;
  std::uint64_t block = next / B;
  if (next % B == 0 && block != 0) --block;
  const std::uint64_t r = next % B;
  std::uint64_t page = r / P;
  if (r % P == 0 && page != 0) --page;
  const std::uint64_t c = r % P;
  s.first_block = static_cast<std::uint32_t>(block);
  s.first_page = static_cast<std::uint32_t>(page);
  // On small pages the column is counted from the start of the half that holds it. With P = 512
  // and a = 300, c is 301, which is above 256, so second_half is set and the column is 301 - 256 -
  // 1 = 44. On other pages the column is simply c - 1.
  s.second_half = m_small_page && c > P / 2;
  if (c == 0 || c == P / 2)
    s.column = 0;
  else
    s.column = static_cast<std::uint32_t>(s.second_half ? c - P / 2 - 1 : c - 1);
  const std::uint64_t end = a + size;
  std::uint64_t last = end / B;
  // The end is exclusive, so an image that stops exactly on a block boundary must not pull in the
  // next block. With B = 0x20000, a = 0 and size = 0x20000, the division gives 1 and the step back
  // makes the last block 0.
  if (end % B == 0 && last != 0) --last;
  s.last_block = static_cast<std::uint32_t>(last);
  return s;
}

// Sizes are kept in bits by the element and rounded up here, so 12 bits become 2 bytes. Erase,
// program and read-back all take their block range from this call, which keeps them walking the
// same blocks for the same child.
PGME_NPFL_ALGORITHM::START PGME_NPFL_ALGORITHM::begin_child(const PGM_CHAIN_ELEMENT* element, std::uint32_t k,
                                                             std::uint64_t* start, std::uint32_t* size) const {
  *start = element->get_child_start_addr(k);
  *size = static_cast<std::uint32_t>((element->get_child_bitstream_size(k) + 7) / 8);
  pgme_debug_log("The start address (byte addressing) of the child %u is 0x%08X or %u", k,
                 static_cast<std::uint32_t>(*start), static_cast<std::uint32_t>(*start));
  pgme_debug_log("The size (in byte) of the child %u is 0x%08X or %u", k, *size, *size);
  return start_position(*start, *size);
}

// Adds up the bytes and blocks used as progress totals, with the same child choice as
// image_children(): the NAND child alone if it has the bits, otherwise the later children. Without
// a NAND child the loop starts at its end and the totals stay 0.
void PGME_NPFL_ALGORITHM::count_image_size(std::uint64_t* bytes, std::uint64_t* blocks, std::uint32_t bits) {
  *bytes = 0;
  *blocks = 0;
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!is_active(element->get_position())) continue;
    const int nand = nand_child(element);
    for (std::uint32_t k = nand < 0 ? element->get_n_children() : static_cast<std::uint32_t>(nand);
         k < element->get_n_children(); ++k) {
      const bool handled = (element->get_child_operation_mask(k) & bits) == bits;
      if (handled) {
        const std::uint64_t size = (element->get_child_bitstream_size(k) + 7) / 8;
        const START s = start_position(element->get_child_start_addr(k), size);
        *bytes += size;
        *blocks += s.last_block - s.first_block + 1;
      }
      if (handled && static_cast<int>(k) == nand) break;
    }
    // Only the first active element is measured, while the steps may walk several, so their
    // running count can pass this total. progress() clamps it.
    break;
  }
}

void PGME_NPFL_ALGORITHM::reset_progress() {
  set_percent_complete(0);
}

void PGME_NPFL_ALGORITHM::progress(std::uint64_t done, std::uint64_t total) {
  // A total of 0 means there is nothing to measure against, so no update is made.
  if (total != 0) set_progress(std::min(done, total), total);
}

// ---------------------------------------------------------------------------
// Erase.

bool PGME_NPFL_ALGORITHM::erase_block(std::uint32_t block) {
  // The command sequence is 0x60, the block's address, then 0xD0 to start the erase. The delay
  // comes before the status read. If an earlier step fails, the status is never read and the log
  // shows 0.
  set_address(block, 0, 0);
  std::uint32_t status = 0;
  bool ok = send_command(0x60) && send_address_cycles(m_small_page ? 3 : 2) && send_command(0xD0);
  if (ok) ok = node_delay(3000) && read_status(&status, false);
  if (!ok)
    pgme_debug_log("The ERASE operation FAILED at block address %d. The Status Register value is 0x%08X.",
                   static_cast<int>(block), status);
  return ok;
}

// Walks the reserved area from *candidate until a good block erases. The cursor is shared across
// calls: if 1000 is bad and 1001 erases, the replacement is 1001 and the cursor is left at 1002,
// so no block is handed out twice. When the area is used up, it ends one past m_rba_last_block and
// the result is false.
bool PGME_NPFL_ALGORITHM::replace_in_rba(std::uint32_t* candidate, std::uint32_t* replacement,
                                         std::uint32_t bad_block) {
  for (; *candidate <= m_rba_last_block; ++*candidate) {
    if (stopped()) return false;
    // The block holding the bad-block table must not be given away as a replacement. A table block
    // of 0 stands for none.
    if (*candidate == m_nand_bbt_block && m_nand_bbt_block != 0) continue;
    const bool good = is_good_block(*candidate);
    if (node_failed()) return false;
    if (!good) continue;
    status_message(format("Erasing the replaced block address %d to replace the bad block address %d",
                          static_cast<int>(*candidate), static_cast<int>(bad_block)));
    if (erase_block(*candidate)) {
      *replacement = (*candidate)++;
      return true;
    }
    // A block that fails to erase is passed over, but a failed node ends the search, since the
    // following blocks could not be judged either.
    if (node_failed()) return false;
  }
  return false;
}

// Erases each block of the selected images, sending listed bad blocks to their replacements and
// finding replacements for newly found ones. With program_follows set, the children are chosen by
// their program bit, and the table stays in memory for program() to use.
bool PGME_NPFL_ALGORITHM::erase(std::uint32_t position, bool program_follows) {
  post_pfl(make_msg_IPGME_PERFORMING_ERASE(""));
  reset_progress();
  const std::uint32_t child_bit = program_follows ? PGM_OP_PROGRAM : PGM_OP_ERASE;
  select_devices(kNpflAll, program_follows ? 0x81 : 0x80, kNpflAll, false, false);
  std::vector<std::uint32_t> new_bad;
  std::vector<std::uint32_t> new_replaced;
  std::uint32_t candidate = m_rba_first_block;
  std::uint64_t total_bytes = 0;
  std::uint64_t total_blocks = 0;
  count_image_size(&total_bytes, &total_blocks, child_bit);
  std::uint32_t manufacturer = 0;
  std::uint32_t developed = 0;
  std::uint64_t done_blocks = 0;
  bool posted = false;
  bool blank_check_asked = false;
  bool full_chip = false;
  bool nand_handled = false;
  bool table_changed = false;
  bool ok = true;

  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (!ok || !is_active(pos) || (position != kNpflAll && pos != position)) continue;
    const int nand = nand_child(element);
    for (std::uint32_t k : image_children(element, child_bit)) {
      if (!ok) break;
      if ((element->get_child_operation_mask(k) & PGM_OP_BLANK_CHECK) != 0) blank_check_asked = true;
      if (!posted) status_message(format("Erasing NAND flash device at device chain position %u", pos + 1));
      posted = true;
      std::uint64_t start = 0;
      std::uint32_t size = 0;
      const START s = begin_child(element, k, &start, &size);
      // A full-chip erase applies only to the NAND child itself and never ahead of programming. It
      // is the one case in which blocks of the reserved area are erased by this walk.
      const bool full = settings().full_chip_erase && static_cast<int>(k) == nand && !program_follows;
      full_chip = full_chip || full;
      const bool found = find_bad_block_table();
      // done_blocks advances in the loop header, so blocks left by continue, such as reserved
      // ones, still move the progress on.
      for (std::uint32_t block = s.first_block; block <= s.last_block && ok; ++block, ++done_blocks) {
        if (stopped() || node_failed()) {
          ok = false;
          break;
        }
        progress(done_blocks, total_blocks);
        if (in_rba(block) && !full) continue;
        const int listed = found ? table_index(m_nand_bbt_bad_block, block) : -1;
        if (listed >= 0) {
          const std::uint32_t replacement = m_nand_bbt_replaced_block[listed];
          bool erased = false;
          // The data of a listed block lives in its replacement, so that is what gets erased. If
          // the replacement is itself bad or fails to erase, a fresh one takes its place in the
          // same table entry.
          if (is_good_block(replacement)) {
            status_message(format("Erasing the replaced block address %d to replace the bad block address %d",
                                  static_cast<int>(replacement), static_cast<int>(block)));
            erased = erase_block(replacement);
          }
          if (node_failed()) {
            ok = false;
            break;
          }
          if (!erased) {
            std::uint32_t fresh = 0;
            ok = allocate_replacement_block(&candidate, &fresh, static_cast<std::uint32_t>(new_bad.size()),
                                            new_replaced, &developed, block);
            if (ok) m_nand_bbt_replaced_block[listed] = fresh;
            // The entry was changed in place and new_bad stays as it was, so this flag is what
            // makes the table count as changed further down.
            table_changed = true;
          }
          continue;
        }
        // A complete table already names the bad blocks, so an unlisted block is taken as good
        // without reading its mark. With no table, or a partial one, each block has to be checked.
        const bool good = (found && m_bbt_complete) || is_good_block(block);
        if (node_failed()) {
          ok = false;
          break;
        }
        if (good) {
          pgme_debug_log("Erasing NAND flash block address %d", static_cast<int>(block));
          if (erase_block(block)) continue;
          if (node_failed()) {
            ok = false;
            break;
          }
          // Two counts are kept apart: blocks that looked good but failed to erase are counted
          // here, and blocks already marked bad are counted in manufacturer.
          ++developed;
        } else {
          ++manufacturer;
        }
        std::uint32_t replacement = 0;
        if (found)
          ok = allocate_replacement_block(&candidate, &replacement, static_cast<std::uint32_t>(new_bad.size()),
                                          new_replaced, &developed, block);
        else
          ok = replace_in_rba(&candidate, &replacement, block);
        // The two vectors are filled together, so entry i of one belongs to entry i of the other.
        // Nothing is recorded when no replacement was found, and the walk then ends.
        if (ok) {
          new_bad.push_back(block);
          new_replaced.push_back(replacement);
        }
      }
      // The NAND child covers the whole image, so its walk has checked every block outside the
      // reserved area. That is what later allows the table to be written as complete.
      if (static_cast<int>(k) == nand) {
        nand_handled = true;
        break;
      }
    }
  }

  if (node_failed()) ok = false;
  if (ok) {
    pgme_debug_log("Number of bad block marked by manufacturer = %u", manufacturer);
    ok = add_new_entries(new_bad, new_replaced, developed, 2627);
  }
  if (ok) {
    // A walk over the whole NAND child has learned what a partial table lacked, so a write is due
    // even if no bad block turned up.
    if (!m_bbt_complete && nand_handled) m_bbt_update_pending = true;
    const bool bad_found = !new_bad.empty() || table_changed;
    bool write = false;
    // Nothing is written when a table block exists, no update is pending and no entry changed.
    // Ahead of programming, the write is normally put off: the pending flag makes program() write
    // the table once, with its own findings included. If a blank-check was asked for, the table is
    // written now, because read_back() looks it up again.
    if (!m_bbt_update_pending && m_nand_bbt_block != 0 && !bad_found) {
      write = false;
    } else if (program_follows) {
      if (!blank_check_asked || full_chip)
        m_bbt_update_pending = true;
      else
        write = true;
    } else {
      // A full-chip erase has erased the table with the rest of the RBA:
      // the known bad blocks are written back, not forgotten.
      write = true;
    }
    if (write) {
      ok = write_bad_block_table(m_bbt_complete || nand_handled);
      m_bbt_update_pending = false;
    }
  }
  if (ok) set_percent_complete(100);
  // program() does not search for the table but uses the one held in memory, so it may be dropped
  // here only when no programming follows.
  if (!program_follows) forget_table();
  return step_result(ok);
}

// ---------------------------------------------------------------------------
// Program.

bool PGME_NPFL_ALGORITHM::program_block(std::uint32_t block, std::uint32_t first_page, std::uint32_t column,
                                        bool* second_half, const std::uint8_t* image, std::uint32_t image_size,
                                        std::uint32_t* data_offset, std::uint32_t* failures) {
  // Programs one block from first_page on, taking image bytes at *data_offset and moving it
  // forward. It returns true when the block is full or the image has run out. After a failure the
  // offset may stand in the middle of a page, so the caller has to restore it before trying
  // another block.
  const std::uint32_t P = page_bytes();
  const std::uint32_t bpw = bytes_per_word();
  // Bytes in front of the start column stay 0xFF, so the ECC of a first page entered part way is
  // computed over a full page. Later pages with data begin at column 0 and overwrite the whole
  // buffer.
  std::vector<std::uint8_t> buffer(P, 0xFF);
  for (std::uint32_t page = first_page; page < m_nand_pages_per_block && *data_offset < image_size; ++page) {
    if (stopped()) return false;
    const std::uint32_t half_base = m_small_page && *second_half ? P / 2 : 0;
    // For a 512-byte small page entered in its second half at column 44, this is 256 - 44 = 212
    // bytes, and they land in the buffer from 256 + 44 = 300.
    const std::uint32_t bytes = (m_small_page && *second_half ? P / 2 : P) - column;
    bool blank = true;
    for (std::uint32_t i = 0; i < bytes && blank; ++i) {
      const std::uint64_t at = static_cast<std::uint64_t>(*data_offset) + i;
      blank = at >= image_size || image[at] == 0xFF;
    }
    const std::uint32_t count = blank ? 0 : bytes;
    // An erased page already reads as 0xFF, so without ECC it can be skipped. With ECC enabled the
    // page goes on with a count of 0 and no data scans.
    if (count == 0 && settings().ecc_disabled) {
      *data_offset = std::min(image_size, *data_offset + bytes);
      column = 0;
      *second_half = false;
      continue;
    }
    set_address(block, page, count != 0 ? column / bpw : 0);
    bool ok = true;
    if (m_small_page) {
      // A page with no data gets its spare bytes only: through the spare
      // pointer, never through the second-half pointer, whose column would
      // put the spare bytes over the page's data.
      const std::uint32_t pointer = count == 0 ? 0x50 : *second_half ? 0x01 : 0x00;
      ok = send_command(pointer);
    }
    ok = ok && send_command(0x80) && send_address_cycles(4) && load_node_instruction(kDataIn);
    for (std::uint32_t i = 0; i < count && ok; i += bpw) {
      std::uint32_t word = 0;
      for (std::uint32_t b = 0; b < bpw; ++b) {
        const std::uint64_t at = static_cast<std::uint64_t>(*data_offset);
        const std::uint8_t byte = at < image_size ? image[at] : 0xFF;
        buffer[half_base + column + i + b] = byte;
        // The lower byte comes first: on a 16-bit bus the bytes 0x34, 0x12 are sent as 0x1234.
        // Past the image's end the offset stands still and 0xFF fills the rest of the page.
        word |= static_cast<std::uint32_t>(byte) << (8 * b);
        if (*data_offset < image_size) ++*data_offset;
      }
      ok = data_scan(m_nand_data_bus_width, word);
    }
    if (ok && ecc_on_small_page()) ok = program_spare_ecc(buffer.data(), P, count != 0);
    std::uint32_t status = 0;
    ok = ok && send_command(0x10);
    if (!ok || !read_status(&status, false)) {
      ++*failures;
      pgme_debug_log("The PROGRAM operation FAILED at block address %d page %d. The Status Register value is 0x%08X.",
                     static_cast<int>(block), static_cast<int>(page), status);
      return false;
    }
    // The data loop did not run for a blank page, so its bytes are accounted for here. Otherwise
    // the next page would be given this page's data.
    if (count == 0) *data_offset = std::min(image_size, *data_offset + bytes);
    // Only the first page can start part way in. The following ones begin at column 0 of the first
    // half.
    column = 0;
    *second_half = false;
  }
  return true;
}

// Sets the half afresh on each call, because program_block() clears it after a page. A retry on a
// replacement block therefore starts at the same page and column as the block that failed.
bool PGME_NPFL_ALGORITHM::program_image_block(std::uint32_t block, const START& s, bool first, bool* second_half,
                                              const std::uint8_t* image, std::uint32_t size, std::uint32_t* offset,
                                              std::uint32_t* failures) {
  *second_half = first && s.second_half;
  return program_block(block, first ? s.first_page : 0, first ? s.column : 0, second_half, image, size, offset,
                       failures);
}

// Writes each image block to its own place or to the replacement named by the table in memory.
// When a write fails, the block is entered as bad and its data is written again to reserved blocks
// until one takes it. The table is written at the end if anything changed.
std::uint32_t PGME_NPFL_ALGORITHM::program(std::uint32_t position) {
  post_pfl(make_msg_IPGME_PERFORMING_PROGRAM());
  reset_progress();
  select_devices(kNpflAll, PGM_OP_PROGRAM, kNpflAll, false, false);
  std::vector<std::uint32_t> new_bad;
  std::vector<std::uint32_t> new_replaced;
  std::uint32_t candidate = m_rba_first_block;
  std::uint64_t total_bytes = 0;
  std::uint64_t total_blocks = 0;
  count_image_size(&total_bytes, &total_blocks, PGM_OP_PROGRAM);
  std::uint32_t attempts = 0;
  std::uint32_t failures = 0;
  std::uint64_t done_bytes = 0;
  bool posted = false;
  bool nand_handled = false;
  bool went_bad = false;
  bool ok = true;

  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (!ok || !is_active(pos) || (position != kNpflAll && pos != position)) continue;
    const int nand = nand_child(element);
    for (std::uint32_t k : image_children(element, PGM_OP_PROGRAM)) {
      if (!ok) break;
      if (!posted) status_message(format("Programming NAND flash device at device chain position %u", pos + 1));
      posted = true;
      std::uint64_t start = 0;
      std::uint32_t size = 0;
      const START s = begin_child(element, k, &start, &size);
      std::vector<std::uint8_t> copy;
      const std::uint8_t* image = image_base(element, start, &copy, size);
      std::uint32_t offset = 0;
      for (std::uint32_t block = s.first_block; block <= s.last_block && offset < size && ok; ++block) {
        if (stopped() || node_failed()) {
          ok = false;
          break;
        }
        const bool first = block == s.first_block;
        // The image is laid out across the reserved area, so the offset moves on by a block
        // although nothing is written. Without this, the data behind the area would land one block
        // off.
        if (in_rba(block)) {
          offset = std::min<std::uint32_t>(size, offset + block_bytes());
          continue;
        }
        // Every attempt at this block must start from the same image position, since a failed one
        // has already used up some bytes.
        const std::uint32_t saved = offset;
        bool half = false;
        const int listed = table_index(m_nand_bbt_bad_block, block);
        std::uint32_t replacement = listed >= 0 ? m_nand_bbt_replaced_block[listed] : block;
        if (listed >= 0)
          status_message(format("Programming NAND flash replaced block address %d to replace bad block address %d",
                                static_cast<int>(replacement), static_cast<int>(block)));
        bool done = program_image_block(replacement, s, first, &half, image, size, &offset, &failures);
        if (done) {
          done_bytes += offset - saved;
          progress(done_bytes, total_bytes);
          continue;
        }
        // A block the hub could not reach has not gone bad.
        if (node_failed()) {
          ok = false;
          break;
        }
        went_bad = true;
        // An unlisted block gets its pair now, with 0 as a placeholder that is overwritten once
        // the replacement is known. A listed block keeps its entry and only the replacement
        // changes.
        if (listed < 0) {
          new_bad.push_back(block);
          new_replaced.push_back(0);
        }
        // The entry's replacement: a fresh block from the RBA, then any
        // further candidate that erases, until one takes the data.
        std::uint32_t fresh = 0;
        // The count leaves out the placeholder just added: with two earlier entries and this one,
        // new_bad has three and known is 2.
        const std::uint32_t known = static_cast<std::uint32_t>(listed < 0 ? new_bad.size() - 1 : new_bad.size());
        if (allocate_replacement_block(&candidate, &fresh, known, new_replaced, &attempts, block)) {
          if (listed >= 0)
            status_message(format("Programming NAND flash replaced block address %d to replace bad block address %d",
                                  static_cast<int>(fresh), static_cast<int>(replacement)));
          offset = saved;
          done = program_image_block(fresh, s, first, &half, image, size, &offset, &failures);
          replacement = fresh;
        }
        for (; !done && candidate <= m_rba_last_block && !node_failed(); ++candidate) {
          if (stopped()) break;
          // The table's own block is passed over here too, as programming data into it would
          // destroy the table.
          if (candidate == m_nand_bbt_block && m_nand_bbt_block != 0) continue;
          replacement = candidate;
          ++attempts;
          if (listed >= 0)
            status_message(format("Erasing NAND flash replaced block address %d to replace bad block address %d",
                                  static_cast<int>(candidate), static_cast<int>(block)));
          else
            pgme_debug_log("Erasing replaced block address %d to replace bad block address %d",
                           static_cast<int>(candidate), static_cast<int>(block));
          if (!is_good_block(candidate) || !erase_block(candidate)) continue;
          offset = saved;
          done = program_image_block(candidate, s, first, &half, image, size, &offset, &failures);
        }
        // After a success in the loop above, its increment has already moved the cursor past the
        // block. This covers a block taken from allocate_replacement_block(): if fresh is 2040 and
        // the cursor is still 2040, it becomes 2041.
        if (done && candidate <= replacement) candidate = replacement + 1;
        if (listed >= 0)
          m_nand_bbt_replaced_block[listed] = replacement;
        else
          new_replaced.back() = replacement;
        ok = done && !node_failed();
        done_bytes += offset - saved;
        progress(done_bytes, total_bytes);
      }
      if (static_cast<int>(k) == nand) {
        nand_handled = true;
        break;
      }
    }
  }

  if (node_failed()) ok = false;
  if (ok) {
    ok = add_new_entries(new_bad, new_replaced, attempts, 1667);
    // m_bbt_update_pending carries over the write that erase() put off. went_bad also covers a
    // listed block whose replacement changed, which leaves new_bad empty.
    if (ok && (m_bbt_update_pending || went_bad)) {
      ok = write_bad_block_table(m_bbt_complete || nand_handled);
      m_bbt_update_pending = false;
    }
  }
  if (ok) set_percent_complete(100);
  // The table is dropped on failure as well, so a later operation looks it up on the device again.
  forget_table();
  return step_result(ok) ? 1 : 0;
}
