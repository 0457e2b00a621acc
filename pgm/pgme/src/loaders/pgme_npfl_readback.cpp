// NAND flash loader: the read-back behind examine, blank-check and verify,
// page reads (word by word or through the loader's page header) and the
// comparison of what was read.
#include "pgme_npfl_algorithm.h"
#include "pgme_npfl_internal.h"

#include <algorithm>

#include "core_msg.h"
#include "pgme_diag.h"
#include "pgme_msgs.h"

using namespace pgme_npfl;

// Reads bytes / bytes_per_word() words in one batch and unpacks them, low byte first on a 16-bit
// bus. A byte count that is no multiple of the word size would lose its tail, and out must have
// room for the whole count.
bool PGME_NPFL_ALGORITHM::read_page(std::uint32_t bytes, std::uint8_t* out) {
  const std::uint32_t count = bytes / bytes_per_word();
  std::vector<std::uint32_t> words;
  if (!read_scans(count, &words)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (m_nand_data_bus_width == 8) {
      out[i] = static_cast<std::uint8_t>(words[i]);
    } else if (m_nand_data_bus_width == 16) {
      out[2 * i] = static_cast<std::uint8_t>(words[i]);
      out[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    } else {
      internal_error_npfl("Invalid Data Bus Width", 4003);
    }
  }
  return true;
}

// Reads a page with fewer scans by using four header bytes that describe it in groups of 32 words.
// The high half of a header byte tells which of four groups are uniform, the low half whether such
// a group is all ones or all zeros. Only the other groups are scanned in full. The result is the
// page followed by its spare, low byte first.
bool PGME_NPFL_ALGORITHM::read_page_with_header(std::uint32_t words, std::uint8_t* out, bool second_half) {
  if (words != m_nand_single_page_size) internal_error_npfl("count == m_nand_single_page_size", 3775);
  const std::uint32_t zero = 0;
  const std::uint32_t width = m_nand_data_bus_width;
  bool ok = node_lock() && load_node_instruction(kHeader);
  // Every capture goes into the loader's capture words (a failed flush
  // leaves its scans queued for a later one).
  PGME_SLD_CAPTURES::SCOPE scope(m_captures);
  std::uint32_t* header_bytes = m_captures.take(4);
  for (std::uint32_t i = 0; i < 4 && ok; ++i) ok = node_ok(sld_node_rti(m_node, 133)) && dr(8, &zero, &header_bytes[i]);
  const std::uint32_t ones = width == 16 ? 0xFFFFu : 0xFFu;
  std::uint32_t* spare = m_captures.take(m_nand_spare_size);
  // With ECC disabled the spare is not scanned and is reported as all ones.
  std::fill(spare, spare + m_nand_spare_size, ones);
  if (ok && !settings().ecc_disabled) {
    ok = load_node_instruction(kDataOut);
    for (std::uint32_t i = 0; i < m_nand_spare_size && ok; ++i) ok = dr(width, &zero, &spare[i]);
  }
  // The captures are filled by the flush, so the header must not be looked at before it. The flush
  // stands first in the expression so that it runs even when an earlier scan failed.
  ok = flush_node() && ok;
  if (!ok) return false;
  std::uint32_t header = 0;
  bool all_known = true;
  for (std::uint32_t i = 0; i < 4; ++i) {
    header |= (header_bytes[i] & 0xFF) << (8 * i);
    all_known = all_known && (header_bytes[i] & 0xF0) == 0xF0;
  }
  if (settings().extended_debug) pgme_debug_log("header_value : 0x%08X", header);
  bool started = false;
  // If all sixteen groups are uniform, the page can be built from the header alone. Otherwise the
  // page read is started again, because the data has to be scanned from its first word.
  if (!all_known) {
    if (!start_page_read(second_half, false, false) || !load_node_instruction(kDataOut)) return false;
    started = true;
  }
  std::uint32_t* data = m_captures.take(m_nand_page_size);
  std::fill(data, data + m_nand_page_size, ones);
  for (std::uint32_t sector = 0; sector < m_nand_page_size / 512 && ok; ++sector)
    for (std::uint32_t b = 0; b < 4 && ok; ++b)
      for (std::uint32_t flag = 7; flag >= 4 && ok; --flag) {
        const std::uint32_t byte = header_bytes[b] & 0xFF;
        const std::uint32_t group = b * 4 + (7 - flag);
        for (std::uint32_t w = 0; w < 32 && ok; ++w) {
          const std::uint32_t at = sector * 512 + group * 32 + w;
          // For the header byte 0xB9, bits 7, 5 and 4 are set, so groups 0, 2 and 3 are uniform.
          // Their values are bits 3, 1 and 0, giving ones, zeros and ones. Bit 6 is clear, so
          // group 1, words 32 to 63, is scanned.
          if (((byte >> flag) & 1u) != 0) {
            data[at] = ((byte >> (flag - 4)) & 1u) != 0 ? ones : 0;
            // Uniform words still get a one-bit scan without capture once a read is under way,
            // which keeps one scan for each word and the later groups at their places.
            if (started) ok = dr(1, &zero, nullptr);
          } else {
            ok = dr(width, &zero, &data[at]);
          }
        }
      }
  if (started) ok = flush_node() && ok;
  if (!ok) return false;
  const std::uint32_t bpw = bytes_per_word();
  std::uint32_t at = 0;
  auto put = [&](std::uint32_t word) {
    for (std::uint32_t b = 0; b < bpw; ++b) out[at++] = static_cast<std::uint8_t>(word >> (8 * b));
  };
  for (std::uint32_t i = 0; i < m_nand_page_size; ++i) put(data[i] & ones);
  for (std::uint32_t i = 0; i < m_nand_spare_size; ++i) put(spare[i] & ones);
  return true;
}

bool PGME_NPFL_ALGORITHM::compare_read_data(const std::uint8_t* read, const std::uint8_t* expected,
                                            std::uint32_t count, std::uint64_t address, bool verify,
                                            std::uint32_t position) {
  // Verify compares with the image, blank-check with 0xFF, for which expected is not read. Only
  // the first difference is reported: with address 0x1000 and five equal bytes, the message names
  // 0x1005.
  std::uint32_t same = 0;
  while (same < count && read[same] == (verify ? expected[same] : 0xFF)) ++same;
  if (same >= count) return true;
  const std::string text = format("%s (address 0x%08X)", verify ? "Verify" : "Blank-Check",
                                  static_cast<std::uint32_t>(address + same));
  post_pfl(make_msg_EPGME_OPERATION_FAILED_FOR_DEVICE(text.c_str(), static_cast<int>(position + 1)));
  return false;
}

void PGME_NPFL_ALGORITHM::mark_examined_child(PGM_CHAIN_ELEMENT* element) {
  const int nand = nand_child(element);
  if (nand >= 0) element->set_child_operation_mask(static_cast<std::uint32_t>(nand), PGM_OP_EXAMINE);
}

// Reads one page (or its part from a column) into a page-plus-spare buffer,
// the bytes read placed at its end; the ECC of a small page is checked and
// corrected, with up to two more reads.
bool PGME_NPFL_ALGORITHM::read_one_page(std::uint32_t block, std::uint32_t page, std::uint32_t column,
                                        bool second_half, std::uint32_t portion, bool full_page, bool use_header,
                                        std::vector<std::uint8_t>* buffer) {
  const std::uint32_t single = single_page_bytes();
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (stopped()) return false;
    set_address(block, page, column / bytes_per_word());
    std::uint32_t status = 0;
    (void)start_page_read(second_half, false, false);
    (void)read_status(&status, !m_small_page);
    // After a status read the device keeps giving out its status, and command 0x00 switches it
    // back to the page data.
    if (!send_command(0x00)) return false;
    buffer->assign(single, 0xFF);
    bool ok = false;
    // Pages below 512 words hold no header sector: those are read word by
    // word.
    const bool header = use_header && m_nand_page_size >= 512;
    if (full_page) {
      // The bytes are placed so that the spare sits at its normal position. With a 528-byte page
      // and spare, 16 of them spare, and a portion of 212, n is 228 and the data begins at 300.
      // read_back() finds it there through P - portion.
      const std::uint32_t n = portion + spare_bytes();
      ok = header ? read_page_with_header(m_nand_single_page_size, buffer->data(), second_half)
                  : read_page(n, buffer->data() + (single - n));
    } else {
      // The short tail of an image is read as a whole page from column 0, so its bytes lie at the
      // front of the buffer and the ECC has the complete page.
      ok = header ? read_page_with_header(m_nand_single_page_size, buffer->data(), false)
                  : read_page(single, buffer->data());
    }
    // A failed transfer ends the read at once. Only an ECC failure leads to another attempt, and
    // the third one in a row makes the page fail.
    if (!ok) return false;
    if (!ecc_on_small_page() || check_page_ecc(buffer->data())) return true;
  }
  return false;
}

// One walk serves three steps, and examine takes precedence over verify if both are set. Pages are
// read from the block or its replacement. Then they are either collected for the element or
// compared, and the first mismatch ends the walk.
bool PGME_NPFL_ALGORITHM::read_back(std::uint32_t position, bool verify, bool examine) {
  const std::uint32_t bit = examine ? PGM_OP_EXAMINE : verify ? PGM_OP_VERIFY : PGM_OP_BLANK_CHECK;
  if (examine)
    post_pfl(make_msg_IPGME_PERFORMING_EXAMINE());
  else if (verify)
    post_pfl(make_msg_IPGME_PERFORMING_VERIFY("standard "));
  else
    post_pfl(make_msg_IPGME_PERFORMING_BLANK_CHECK());
  reset_progress();
  select_devices(kNpflAll, bit, position, true, true);
  std::uint64_t total_bytes = 0;
  std::uint64_t total_blocks = 0;
  count_image_size(&total_bytes, &total_blocks, bit);
  const char* what = examine ? "Examining" : verify ? "Verifying" : "Blank-checking";
  const std::uint32_t P = page_bytes();
  std::uint64_t done = 0;
  bool posted = false;
  bool ok = true;

  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t pos = element->get_position();
    if (!ok || !is_active(pos) || (position != kNpflAll && pos != position)) continue;
    const bool found = find_bad_block_table();
    const int nand = nand_child(element);
    for (std::uint32_t k : image_children(element, bit)) {
      if (!ok) break;
      if (!posted) status_message(format("%s NAND flash device at device chain position %u", what, pos + 1));
      posted = true;
      std::uint64_t start = 0;
      std::uint32_t size = 0;
      const START s = begin_child(element, k, &start, &size);
      std::vector<std::uint8_t> copy;
      const std::uint8_t* image = verify ? image_base(element, start, &copy, size) : nullptr;
      std::vector<std::uint8_t> examined;
      // Bytes that are never read, such as those in the reserved area, remain 0xFF in the examined
      // image.
      if (examine) examined.assign(size, 0xFF);
      const bool header_allowed =
          !settings().disable_verify_with_header && (examine || !verify || static_cast<int>(k) == nand);
      std::uint32_t offset = 0;
      std::vector<std::uint8_t> buffer;
      std::vector<std::uint8_t> expected(P, 0xFF);
      for (std::uint32_t block = s.first_block; block <= s.last_block && offset < size && ok; ++block) {
        const bool first = block == s.first_block;
        if (in_rba(block)) {
          if (static_cast<int>(k) == nand) offset = std::min<std::uint32_t>(size, offset + block_bytes());
          continue;
        }
        std::uint32_t source = block;
        const int listed = found ? [&]() {
          for (std::size_t i = 0; i < m_nand_bbt_bad_block.size(); ++i)
            if (m_nand_bbt_bad_block[i] == block) return static_cast<int>(i);
          return -1;
        }() : -1;
        if (listed >= 0) {
          source = m_nand_bbt_replaced_block[listed];
          pgme_debug_log("Block address %d is a bad block", static_cast<int>(block));
          pgme_debug_log("Reading the data stored in the replaced block address %d to replace the bad block address %d",
                         static_cast<int>(source), static_cast<int>(block));
        } else if (!m_bbt_complete && !is_good_block(block) && !node_failed()) {
          pgme_debug_log("Block address %d is a bad block", static_cast<int>(block));
        }
        for (std::uint32_t page = first ? s.first_page : 0; page < m_nand_pages_per_block && offset < size && ok;
             ++page) {
          if (stopped() || node_failed()) {
            ok = false;
            break;
          }
          const bool at_start = first && page == s.first_page;
          const std::uint32_t column = at_start ? s.column : 0;
          const bool half = at_start && s.second_half;
          // Entering a 512-byte page in its second half at column 44 leaves 212 bytes. From column
          // 0 the portion is cut at the image's end: with size 1000, the second page has 488
          // bytes. That one is not a full page and is read in the other way.
          const std::uint32_t portion = half ? P / 2 - column : column == 0 ? std::min(P, size - offset) : P - column;
          const bool full_page = column != 0 || half || portion == P;
          // The header read delivers a complete page, so it is ruled out for a page entered part
          // way.
          const bool header = header_allowed && (full_page ? portion == P : true);
          if (!read_one_page(source, page, column, half, portion, full_page, header, &buffer)) {
            ok = false;
            break;
          }
          const std::uint32_t at = full_page ? P - portion : 0;
          if (examine) {
            for (std::uint32_t i = 0; i < portion && offset + i < size; ++i) examined[offset + i] = buffer[at + i];
          } else {
            // A page entered part way can reach past the image's end, and the bytes beyond it are
            // expected to be 0xFF.
            for (std::uint32_t i = 0; i < portion; ++i)
              expected[i] = verify && offset + i < size ? image[offset + i] : 0xFF;
            ok = compare_read_data(buffer.data() + at, expected.data(), portion, start + offset, verify, pos);
          }
          offset += portion;
          done += portion;
          progress(done, total_bytes);
        }
      }
      // Only the NAND child's walk covers the whole image, so only it may supply examined data to
      // the element.
      if (static_cast<int>(k) != nand) continue;
      // A stop during the last page read still cancels: the element keeps
      // its data rather than a part read.
      if (examine && ok && stopped()) ok = false;
      if (node_failed()) ok = false;
      // The element is changed only after the complete read has succeeded, so a failed examine
      // leaves its earlier data and flags alone.
      if (examine && ok && is_active(pos)) {
        element->set_sfl(false);
        element->set_flags((element->get_flags() | PGM_FLAG_LOADER_READBACK | kFlashFlag) & ~PGM_FLAG_QPFL_READBACK);
        element->set_nand_area(m_rba_start, m_rba_end, m_nand_density / 8 - 1);
        // An existing bitfield is reused and only the section for this flash is filled.
        if (element->get_bitfield() == nullptr) element->set_bitfield(new PGMIO_BITFIELD("examine"));
        element->get_bitfield()->init_sec_bitfield(examined, m_flash_index);
        mark_examined_child(element);
      }
      break;
    }
  }
  if (ok) set_percent_complete(100);
  return step_result(ok);
}
