// Range operations over the programming data of socket-programmed devices:
// the list copies of a hardware block table, the count of mismatching
// words and the forcing of flag bits; the timing of the Dovra 7000 devices
// from their parameter bytes.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pgme_diag.h"
#include "pgme_hw_algorithm.h"

namespace {

// Returns pointers into the caller's vector, not copies, so they hold as long as that vector lives
// and is not resized. A null list gives an empty result, which lets callers loop over it without a
// check of their own.
template <typename T>
std::vector<T*> pointers(std::vector<T>* list) {
  std::vector<T*> out;
  if (list == nullptr) return out;
  for (T& item : *list) out.push_back(&item);
  return out;
}

// Words of the range that every array of the comparison holds.
std::size_t words_held(const PGMIO_HW_DATA_RANGE& range) {
  // Starts from the declared count and shrinks it to the shortest of the four arrays: a word_count
  // of 8 with arrays of 8, 6, 8 and 8 words gives 6. An index below the result is therefore in
  // bounds in all four.
  std::size_t n = range.word_count;
  for (const std::vector<std::uint32_t>* a : {&range.expected, &range.read_back, &range.verify_mask, &range.blank_mask})
    n = std::min(n, a->size());
  return n;
}

}  // namespace

// The selected index is read on each call, so the result follows a later set_selected_index();
// callers should not hold it across one.
const PGMIO_PCF_FILE_INFO* pgme_hw_variant(const PGM_CHAIN_ELEMENT* element) {
  if (element == nullptr || element->get_pcf_info() == nullptr) return nullptr;
  const PGMIO_PCF_INFO* info = element->get_pcf_info();
  return info->get_file_info(info->get_selected_index());
}

const std::uint16_t* pgme_hw_socket_table(const PGM_CHAIN_ELEMENT* element) {
  const PGMIO_PCF_FILE_INFO* variant = pgme_hw_variant(element);
  return variant != nullptr ? variant->get_socket_table() : nullptr;
}

// The element is const, but the table comes back writable: the read steps store device words in it
// and pgme_hw_force_flag_bits() edits it.
PGMIO_HW_BLOCK_TABLE* pgme_hw_block_table(const PGM_CHAIN_ELEMENT* element) {
  if (element == nullptr || element->get_pcf_info() == nullptr) return nullptr;
  PGMIO_PCF_INFO* info = element->get_pcf_info();
  return info->get_block_table(info->get_selected_index());
}

// Like the three functions after it, this gives a new list of pointers to the table's own entries.
// Writing through them changes the table, and a null table gives an empty list.
std::vector<PGMIO_HW_REGISTER_READ*> pgme_hw_block_copy_siid_reads(PGMIO_HW_BLOCK_TABLE* table) {
  return pointers(table != nullptr ? &table->siid_reads : nullptr);
}
std::vector<PGMIO_HW_REGISTER_READ*> pgme_hw_block_copy_security_ranges(PGMIO_HW_BLOCK_TABLE* table) {
  return pointers(table != nullptr ? &table->security_ranges : nullptr);
}
std::vector<PGMIO_HW_DATA_RANGE*> pgme_hw_block_copy_done_ranges(PGMIO_HW_BLOCK_TABLE* table) {
  return pointers(table != nullptr ? &table->done_ranges : nullptr);
}
std::vector<PGMIO_HW_DATA_RANGE*> pgme_hw_block_copy_data_ranges(PGMIO_HW_BLOCK_TABLE* table) {
  return pointers(table != nullptr ? &table->data_ranges : nullptr);
}

// Counts words, not bits: a word that differs in three masked bits adds 1. It compares what is
// already stored in expected and read_back, so the device must have been read beforehand.
std::uint32_t pgme_count_range_mismatches(bool verify, const PGM_CHAIN_ELEMENT* element) {
  const std::uint16_t* table = pgme_hw_socket_table(element);
  // Decides whether erased bits read as 1 or as 0. Without a socket table, 0 is taken as blank.
  const bool blank_is_ones = table != nullptr && table[110] == 1;
  std::uint32_t count = 0;
  bool expected_not_blank = false;
  bool read_not_blank = false;
  for (const PGMIO_HW_DATA_RANGE* range : pgme_hw_block_copy_data_ranges(pgme_hw_block_table(element))) {
    if (!range->has_expected()) continue;
    const std::vector<std::uint32_t>* mask = verify ? &range->verify_mask : &range->blank_mask;
    const std::size_t n = words_held(*range);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t e = range->expected[i];
      const std::uint32_t r = range->read_back[i];
      // The XOR leaves the differing bits and the mask picks those that matter: 0x00F0 against
      // 0x00F1 counts under mask 0x000F but not under 0x00F0.
      if (((*mask)[i] & (e ^ r)) != 0) ++count;
      if (!expected_not_blank && !read_not_blank) {
        // Until either image shows data, the range is compared as blank.
        mask = &range->blank_mask;
        const std::uint32_t m = range->blank_mask[i];
        // With ones as blank and mask 0xFFFF, 0xFFFE shows data and 0xFFFF does not; with zeros as
        // blank, any masked bit that is set shows data. The two flags run on across ranges, and
        // once one is set neither is tested again.
        expected_not_blank = blank_is_ones ? (e & m) != m : (e & m) != 0;
        read_not_blank = blank_is_ones ? (r & m) != m : (r & m) != 0;
      }
    }
  }
  // Two blank images match, whatever the masked differences.
  if (!expected_not_blank && !read_not_blank) count = 0;
  return count;
}

// Overwrites the bits of the flagged blocks in one image, expected or read back, so that those
// bits take a fixed value whatever the file or the device held. Bits outside a block's bit_mask
// keep their value.
void pgme_hw_force_flag_bits(bool expected, const PGM_CHAIN_ELEMENT* element) {
  const PGMIO_PCF_FILE_INFO* variant = pgme_hw_variant(element);
  PGMIO_HW_BLOCK_TABLE* blocks = pgme_hw_block_table(element);
  if (variant == nullptr || blocks == nullptr) return;
  const std::uint16_t* table = variant->get_socket_table();
  // One choice serves all blocks of the call. Without a socket table the bits are cleared.
  const bool set = table != nullptr && ((table[0] & 0x80) != 0 || table[110] == 1);
  for (const PGMIO_HW_BLOCK& block : variant->get_socket_variant().blocks) {
    if (block.flags != 1024) continue;
    for (std::uint32_t r = block.first_range; r < std::uint32_t{block.first_range} + block.range_count; ++r) {
      // Range numbers rise within a block, so once one lies past the table the rest would too.
      if (r >= blocks->data_ranges.size()) break;
      PGMIO_HW_DATA_RANGE& range = blocks->data_ranges[r];
      std::vector<std::uint32_t>& words = expected ? range.expected : range.read_back;
      for (std::uint32_t a = block.first_address; a < std::uint32_t{block.first_address} + block.word_count; ++a) {
        // Addresses outside the range's words are left alone.
        if (a < range.first_address || a - range.first_address >= words.size()) continue;
        // Block addresses are absolute and word indices start at the range: address 0x103 in a
        // range that starts at 0x100 is word 3.
        std::uint32_t& word = words[a - range.first_address];
        // With bit_mask 0x0800, setting turns 0x1234 into 0x1A34 and clearing turns 0x1A34 back
        // into 0x1234.
        word = set ? word | block.bit_mask : word & ~block.bit_mask;
      }
    }
  }
}

// Returns the index of the first candidate whose expected words match, -1 if none does, and -2 if
// a match used a different number of words than the layout declares. The words in read must be in
// the order of the table's siid_reads, as check_silicon_id() collects them.
int pgme_hw_match_silicon_id(const PGM_CHAIN_ELEMENT* element, const std::vector<std::uint32_t>& read, bool own_tables,
                             std::string* display) {
  const PGMIO_PCF_FILE_INFO* variant = pgme_hw_variant(element);
  PGMIO_HW_BLOCK_TABLE* blocks = pgme_hw_block_table(element);
  if (variant == nullptr || blocks == nullptr) return -1;
  const PGMIO_SOCKET_VARIANT& layout = variant->get_socket_variant();
  // Number of ID words for one candidate, summed over the blocks that carry flag 16: one block of
  // 2 ranges with 3 words each gives 6.
  std::uint32_t total = 0;
  for (const PGMIO_HW_BLOCK& block : layout.blocks)
    if ((block.flags & 16) != 0) total += std::uint32_t{block.range_count} * block.word_count;
  for (std::uint32_t c = 0; c < layout.siid_candidate_count; ++c) {
    // The trial selection is made on a copy, so a candidate that fails does not change the
    // element's selected table. The caller selects the winner itself.
    PGMIO_PCF_FILE_INFO probe = *variant;
    // With own_tables each candidate is judged by its own table, and the first one that cannot be
    // selected ends the search. Otherwise the table already selected serves for all candidates.
    if (own_tables && !probe.select_socket_table(c)) break;
    const std::uint16_t* table = probe.get_socket_table();
    const bool tolerant = table != nullptr && (table[1] & 1) != 0 && table[110] == 1;
    // The expected words lie candidate after candidate: with a total of 6, candidate 2 starts at
    // word 12.
    const std::size_t base = static_cast<std::size_t>(c) * total;
    std::vector<std::uint8_t> text;
    std::uint32_t w = 0;
    bool matched = true;
    for (const PGMIO_HW_REGISTER_READ& d : blocks->siid_reads) {
      for (std::uint32_t j = 0; j < d.word_count && matched; ++j) {
        // A word with no mask entry gets mask 0, so it matches whatever value was read, provided
        // the word is there.
        const std::uint32_t m = j < d.mask.size() ? d.mask[j] : 0;
        // Words missing from the data never match.
        if (base + w >= layout.expected_siid.size() || w >= read.size()) {
          matched = false;
          break;
        }
        const std::uint32_t e = layout.expected_siid[base + w];
        // The display text is built from the masked low bytes of the expected words, not from what
        // the device returned.
        if (text.size() < 256) text.push_back(static_cast<std::uint8_t>(m & e & 0xFF));
        // A tolerant table accepts a difference in the last word alone; the words before it must
        // still match under their masks.
        if ((read[w] & m) == (e & m) || (tolerant && w + 1 == total))
          ++w;
        else
          matched = false;
      }
      if (!matched) break;
    }
    if (!matched) continue;
    if (w != total) return -2;
    // Padding with zeros to 12 bytes keeps the reads of bytes 0 to 11 below in bounds when the ID
    // is short.
    text.resize(std::max<std::size_t>(text.size(), 12), 0);
    const std::string name(reinterpret_cast<const char*>(text.data()), strnlen(reinterpret_cast<const char*>(text.data()), 8));
    // Bytes 0 to 7 are the name, which ends at the first zero, and bytes 8 to 11 are a number with
    // the low byte first: 0x34, 0x12, 0, 0 prints as 1234.
    const std::uint32_t value = text[8] | text[9] << 8 | text[10] << 16 | static_cast<std::uint32_t>(text[11]) << 24;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", value);
    if (display != nullptr) *display = name + " (" + hex + ")";
    return static_cast<int>(c);
  }
  return -1;
}

// The low five bits of byte8 pick the program time, its top three the erase time, and the top
// three bits of byte9 the voltage. For byte8 0x45 and byte9 0x60 the codes are 5, 2 and 3, giving
// 120 tenths (12.0 ms), 30 ms and 48 * 250 = 12000 mV.
void pgme_7k_decode_timing(std::uint8_t byte8, std::uint8_t byte9, std::uint32_t* vpp_mv,
                           std::uint32_t* tprogram_tenths, std::uint32_t* terase_ms) {
  // Program-pulse times (tenths of a ms) and bulk-erase times (ms) by code.
  static const std::uint32_t kTprogram[32] = {20,  40,  60,  80,  100, 120, 140, 160, 180, 200, 220,
                                              240, 260, 280, 300, 340, 360, 380, 400, 440, 480, 520,
                                              560, 600, 660, 720, 800, 900, 1000, 1300, 1600, 2000};
  static const std::uint32_t kTerase[8] = {10, 20, 30, 40, 60, 100, 200, 500};
  // The masks limit the codes to 0..31 and 0..7, the exact sizes of the two tables, so no input
  // byte can index past them.
  const std::uint32_t tp_code = byte8 & 0x1Fu;
  const std::uint32_t te_code = (byte8 >> 5) & 7u;
  const std::uint32_t vpp_code = (byte9 >> 5) & 7u;
  *vpp_mv = (vpp_code + 45) * 250;
  *tprogram_tenths = kTprogram[tp_code];
  *terase_ms = kTerase[te_code];
  pgme_debug_log("Using %s tables", "MEDIT");
  // Splits the millivolts into digits: 11250 prints as 11.25v. The codes span 11250 to 13000 mV in
  // steps of 250, so two decimals lose nothing.
  pgme_debug_log("Vpp = %u.%u%uv (%u)", *vpp_mv / 1000, *vpp_mv / 100 % 10, *vpp_mv / 10 % 10, vpp_code);
  pgme_debug_log("Tprogram = %u.%ums (%u)", *tprogram_tenths / 10, *tprogram_tenths % 10, tp_code);
  pgme_debug_log("Terase = %u.0ms (%u)", *terase_ms, te_code);
}
