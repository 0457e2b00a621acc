// Dovra 7000AE, 7000B and 3000A CPLDs: the operations that walk the rows
// (blank check, program, read-back, verify, examine, secure) and the
// program-done row written when the run ends.  Row 0 holds the
// program-done bits, row 1 the security bits, rows 2 and up the data.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core_msg.h"
#include "pgme_7kae_algorithm.h"
#include "pgme_7kae_internal.h"
#include "pgme_cfgdev_util.h"
#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_engine.h"
#include "pgme_hw_algorithm.h"
#include "pgme_jtag.h"
#include "pgme_msgs.h"

using pgme_cfgdev::checked;
using pgme_cfgdev::is_active;
using pgme_cfgdev::post;
using namespace pgme_7kae;

namespace {

// Words of a data range from a zeroed image.
void take_words(PGMIO_HW_DATA_RANGE* range, const std::uint32_t* image, bool masked) {
  // The range is cut or grown to exactly word_count words. Words past the 256 of the image are not
  // touched by the copy loop, so new ones stay 0. With `masked` set, a word that has no blank_mask
  // entry is kept whole.
  range->read_back.resize(range->word_count, 0);
  for (std::uint32_t w = 0; w < range->word_count && w < kImageWords; ++w) {
    const std::uint32_t mask = masked && w < range->blank_mask.size() ? range->blank_mask[w] : 0xFFFFFFFFu;
    range->read_back[w] = image[w] & mask;
  }
}

// Gives null when the element has no block table or the row lies past its data ranges. Devices of
// different sizes can share a run this way: callers skip the element for that row.
PGMIO_HW_DATA_RANGE* data_range(const PGM_CHAIN_ELEMENT* element, std::uint32_t row) {
  PGMIO_HW_BLOCK_TABLE* table = pgme_hw_block_table(element);
  return table != nullptr && row < table->data_ranges.size() ? &table->data_ranges[row] : nullptr;
}

// The program-done ranges of the element's selected variant into `words`
// (and the complements of their masks into `compare`, when given); the
// number of words they cover.
std::uint32_t gather_done_words(const PGM_CHAIN_ELEMENT* element, std::uint32_t* words, std::uint32_t* compare) {
  // Words that no range covers keep what the caller had in them, so a caller that needs zeroes
  // there must clear the arrays first.
  std::uint32_t sum = 0;
  for (PGMIO_HW_DATA_RANGE* range : pgme_hw_block_copy_done_ranges(pgme_hw_block_table(element))) {
    // Each range has to lie in row 0 and end inside the 256-word arrays. A range with
    // first_address 250 and word_count 8 would end at 258 and stops here, before anything is
    // written past the arrays.
    if (range->row != 0 || sum + range->word_count > kImageWords ||
        range->first_address + range->word_count > kImageWords)
      internal_error_7kae("wrong program done column", __LINE__);
    for (std::uint32_t k = 0; k < range->word_count; ++k) {
      const std::uint32_t index = range->first_address + k;
      words[index] = k < range->expected.size() ? range->expected[k] : 0;
      // A set bit in verify_mask takes that bit out of the comparison: mask 0x0000000F gives
      // compare 0xFFFFFFF0. A word without a mask entry is compared in full.
      if (compare != nullptr) compare[index] = ~(k < range->verify_mask.size() ? range->verify_mask[k] : 0);
    }
    sum += range->word_count;
  }
  return sum;
}

}  // namespace

// Judges the words that read_rows left in the data ranges, so read_rows has to succeed first;
// callers chain the two with &&. The first active device with a mismatch is reported and ends the
// check. Without active devices the result is true.
bool PGME_7KAE_ALGORITHM::check_read_back() {
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!is_active(*this, element->get_position())) continue;
    if (pgme_count_range_mismatches(true, element) != 0) {
      post(make_msg_EPGME_DEVICE_VERIFY_ERROR(static_cast<int>(element->get_position() + 1)));
      return false;
    }
  }
  return true;
}

std::uint32_t PGME_7KAE_ALGORITHM::blank_check(std::uint32_t device_index) {
  set_percent_complete(0);
  bool locked = false;
  if (!lock(device_index, &locked)) {
    close_devices(true);
    return 0;
  }
  post(make_msg_IPGME_PERFORMING_BLANK_CHECK_ON_DEVICE(static_cast<int>(device_index + 1)));
  set_active_device(device_index, PGM_OP_BLANK_CHECK);
  size_vdata();
  const std::uint32_t rows = row_count();
  // Three outcomes are kept apart because they end differently: `scans` is false when a row could
  // not be read, `blank` when a bit is not in its erased state, and `stopped` when the user broke
  // off.
  bool scans = true;
  bool blank = true;
  bool stopped = false;
  for (std::uint32_t row = 0; row < rows && scans && blank; ++row) {
    // Rows 0 and 1 are not read here, but they still count towards the percentage.
    if (row >= 2) {
      scans = read_row(static_cast<std::int32_t>(row), true);
      for (PGM_CHAIN_ELEMENT* element : *m_chain) {
        if (!scans || !blank) break;
        PGMIO_HW_DATA_RANGE* range = is_active(*this, element->get_position()) ? data_range(element, row) : nullptr;
        if (range == nullptr) continue;
        std::uint32_t image[kImageWords] = {};
        unpack_row(image, element);
        // The words are stored unmasked; the blank mask is applied in the comparison below.
        take_words(range, image, false);
        for (std::uint32_t w = 0; w < range->word_count && w < kImageWords; ++w) {
          // Erased bits read as ones, so all bits of the mask must be set in the word. With mask
          // 0x0F a read value of 0x07 fails. A word without a mask entry gets mask 0 and passes.
          const std::uint32_t mask = w < range->blank_mask.size() ? range->blank_mask[w] : 0;
          if ((range->read_back[w] & mask) == mask) continue;
          blank = false;
          post(make_msg_EPGME_DEVICE_BLANK_CHECK_ERROR(static_cast<int>(element->get_position() + 1)));
          pgme_debug_log("Blank-check failed at address %04X:%04X", row, w);
          // Leaves the word loop alone; the cleared `blank` then ends the element loop and the row
          // loop, so one device is reported per check.
          break;
        }
      }
    }
    // With 50 rows, row 25 reports 50 and the last row 98, so the loop itself does not reach 100.
    set_percent_complete(row * 100 / rows);
    if (scans && blank && stop_requested()) {
      stopped = true;
      break;
    }
  }
  const bool unlocked = unlock(device_index, locked);
  // A device that is not blank has had its message posted already and returns here, ahead of the
  // close_devices call that a failed scan, a stop or a failed unlock leads to.
  if (!blank) return 0;
  if (!scans || stopped || !unlocked) {
    close_devices(true);
    return 0;
  }
  return 1;
}

std::uint32_t PGME_7KAE_ALGORITHM::program(std::uint32_t device_index) {
  set_percent_complete(0);
  bool locked = false;
  lock(device_index, &locked);
  post(make_msg_IPGME_PERFORMING_PROGRAM_ON_DEVICE(static_cast<int>(device_index + 1)));
  set_active_device(device_index, PGM_OP_PROGRAM);
  m_pulse_ms = m_tprogram;
  bool ok = load_instruction(kInstrRowData, 1);
  const std::uint32_t rows = row_count();
  for (std::uint32_t r = 2; ok && r < rows; ++r) {
    for (PGM_CHAIN_ELEMENT* element : *m_chain) {
      if (!is_active(*this, element->get_position())) {
        element->pdata().init_array(false, 1);
        continue;
      }
      const PGMIO_ROW_GEOMETRY* g = geometry(element);
      // One device with this flag turns the auto-increment off for the whole chain, as the chain
      // shares each address load. It is turned on again after the loop, also when programming
      // fails.
      if (g != nullptr && (g->timing.flags & 0x100000u) != 0) m_auto_increment = false;
      const PGMIO_HW_DATA_RANGE* range = data_range(element, r);
      if (range == nullptr || !range->has_expected()) continue;
      // Advances for rows that carry data in at least one active device, so afterwards it names
      // the last such row.
      m_last_row = static_cast<std::int32_t>(r);
      // The image starts zeroed, so words past the end of the expected data go out as 0.
      std::uint32_t image[kImageWords] = {};
      std::copy_n(range->expected.begin(), std::min<std::size_t>(range->expected.size(), kImageWords), image);
      pack_row(image, element);
    }
    // Data and address must both be in place before the pulse instruction is loaded; a failure of
    // either skips the pulse.
    const bool loaded = load_pdata() && load_address(static_cast<std::int32_t>(r));
    ok = loaded && load_instruction(kInstrProgramPulse, 1);
    // The wait gives the pulse its length. It also runs after a failed load, and can turn `ok` to
    // false but not back to true.
    if (!wait_ms(m_pulse_ms)) ok = false;
    set_percent_complete(r * 100 / rows);
    if (ok && stop_requested()) ok = false;
  }
  m_auto_increment = true;
  // The read-back starts once all rows are programmed. read_rows sets m_pulse_ms to 0, so the
  // programming pulse time does not carry over into the reads.
  if (ok) ok = read_rows(device_index) && check_read_back();
  if (!unlock(device_index, locked)) ok = false;
  if (!ok) close_devices(true);
  // terminate reads this flag to decide whether the program-done row is written, so a failed or
  // stopped run leaves that row unprogrammed.
  m_program_ok = ok;
  return ok ? 1 : 0;
}

// Fills read_back of the active devices from row 2 up and compares nothing; check_read_back or
// examine uses the result. It expects the caller to hold the lock.
bool PGME_7KAE_ALGORITHM::read_rows(std::uint32_t device_index) {
  pgme_debug_log("initial verify for device %d", static_cast<int>(device_index + 1));
  m_last_row = 0;
  m_pulse_ms = 0;
  size_vdata();
  const std::uint32_t rows = row_count();
  bool ok = true;
  for (std::uint32_t row = 0; row < rows && ok; ++row) {
    if (row >= 2) {
      ok = read_row(static_cast<std::int32_t>(row), true);
      for (PGM_CHAIN_ELEMENT* element : *m_chain) {
        PGMIO_HW_DATA_RANGE* range =
            ok && is_active(*this, element->get_position()) ? data_range(element, row) : nullptr;
        if (range == nullptr) continue;
        std::uint32_t image[kImageWords] = {};
        unpack_row(image, element);
        // Here the blank mask is applied, unlike in blank_check, so bits outside it are stored as
        // 0.
        take_words(range, image, true);
      }
    }
    set_percent_complete(row * 100 / rows);
    if (ok && stop_requested()) ok = false;
  }
  // Runs after the rows are stored and before the caller compares or adopts them, since it works
  // on the read-back side of the element.
  for (const PGM_CHAIN_ELEMENT* element : *m_chain)
    if (is_active(*this, element->get_position())) pgme_hw_force_flag_bits(false, element);
  return ok;
}

// Covers the data rows alone. Row 0 is not read here, in contrast to verify.
std::uint32_t PGME_7KAE_ALGORITHM::margin_verify(std::uint32_t device_index) {
  post(make_msg_IPGME_PERFORMING_VERIFY(""));
  bool locked = false;
  bool ok = lock(device_index, &locked);
  if (ok) ok = read_rows(device_index) && check_read_back();
  if (!unlock(device_index, locked)) ok = false;
  if (!ok) close_devices(true);
  return ok ? 1 : 0;
}

std::uint32_t PGME_7KAE_ALGORITHM::verify(std::uint32_t device_index) {
  set_percent_complete(0);
  bool locked = false;
  lock(device_index, &locked);
  set_active_device(device_index, PGM_OP_VERIFY);
  post(make_msg_IPGME_PERFORMING_VERIFY_ON_DEVICE("", static_cast<int>(device_index + 1)));
  bool ok = read_rows(device_index) && check_read_back();
  // read_rows starts at row 2, so the program-done row needs a scan of its own: address 0, the
  // read instruction, then the data.
  size_vdata();
  if (!load_address(0)) ok = false;
  if (ok) ok = load_instruction(m_read_instruction, 1) && read_vdata(1);
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!ok) break;
    if (!is_active(*this, element->get_position())) continue;
    // Both arrays are cleared for each device, so done words of one device cannot leak into the
    // comparison of the next.
    std::uint32_t expected[kImageWords] = {};
    std::uint32_t compare[kImageWords] = {};
    const std::uint32_t sum = gather_done_words(element, expected, compare);
    std::uint32_t image[kImageWords] = {};
    unpack_row(image, element);
    for (std::uint32_t w = 0; w < sum; ++w) {
      // XOR marks the differing bits and `compare` drops those that do not count. Image 0x5
      // against expected 0x7 differs in 0x2, which passes when that bit of `compare` is 0.
      if (((image[w] ^ expected[w]) & compare[w]) == 0) continue;
      post(make_msg_EPGME_DEVICE_VERIFY_ERROR(static_cast<int>(element->get_position() + 1)));
      ok = false;
      break;
    }
  }
  if (!unlock(device_index, locked)) ok = false;
  if (!ok) close_devices(true);
  return ok ? 1 : 0;
}

void PGME_7KAE_ALGORITHM::adopt_read_data(PGM_CHAIN_ELEMENT* element, std::uint32_t variant) {
  PGMIO_PCF_INFO* info = element->get_pcf_info();
  PGMIO_HW_BLOCK_TABLE* table = info != nullptr ? info->get_block_table(variant) : nullptr;
  if (table == nullptr) return;
  // The device contents become the data to program or verify from now on. This is a copy, so
  // read_back stays valid, and the earlier expected words are lost.
  for (PGMIO_HW_DATA_RANGE& range : table->data_ranges) range.expected = range.read_back;
}

std::uint32_t PGME_7KAE_ALGORITHM::examine(std::uint32_t device_index) {
  set_percent_complete(0);
  // An index past the chain gives null here and becomes an internal error further down, once the
  // rows have been read.
  PGM_CHAIN_ELEMENT* element = device_index < chain_size() ? (*m_chain)[device_index] : nullptr;
  bool locked = false;
  lock(device_index, &locked);
  set_active_device(device_index, PGM_OP_EXAMINE);
  post(make_msg_IPGME_PERFORMING_EXAMINE_ON_DEVICE(static_cast<int>(device_index + 1)));
  bool ok = read_rows(device_index);
  if (ok) {
    if (element == nullptr || !is_active(*this, element->get_position()))
      internal_error_7kae("not a active device", __LINE__);
    PGMIO_PCF_INFO* info = element->get_pcf_info();
    const std::uint32_t variant = info->get_selected_index();
    // The read words are adopted before the tree update and the copy of the image, so both follow
    // the device contents.
    adopt_read_data(element, variant);
    info->svf_update_tree(variant);
    const std::uint64_t bits = info->get_image_bit_count();
    auto* data = new PGMIO_BITFIELD("Programmer", bits);
    // The bit count is rounded up to whole bytes: 13 bits copy 2 bytes. An empty image skips the
    // copy.
    if (bits > 0) std::memcpy(data->get_base_address(), info->get_image().data(), (bits + 7) / 8);
    // The new bit field is handed to the element and not deleted here.
    element->set_bitfield(data);
  }
  if (!unlock(device_index, locked)) ok = false;
  if (!ok) close_devices(true);
  return ok ? 1 : 0;
}

std::uint32_t PGME_7KAE_ALGORITHM::secure(std::uint32_t device_index) {
  std::uint32_t words[kImageWords] = {};
  set_active_device(device_index, PGM_OP_SECURE);
  pgme_debug_log("secure for device %d", static_cast<int>(device_index + 1));
  bool locked = false;
  lock(device_index, &locked);
  m_pulse_ms = m_tprogram;
  (void)load_instruction(kInstrRowData, 1);
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!is_active(*this, element->get_position())) {
      element->pdata().init_array(false, 1);
      continue;
    }
    std::uint32_t sum = 0;
    for (PGMIO_HW_REGISTER_READ* range : pgme_hw_block_copy_security_ranges(pgme_hw_block_table(element))) {
      // Security words must lie in row 1 and inside the 256-word buffer; anything else is an
      // internal error before a word is written.
      if (range->register_number != 1 || sum + range->word_count > kImageWords ||
          range->first_address + range->word_count > kImageWords)
        internal_error_7kae("wrong security word line", __LINE__);
      for (std::uint32_t k = 0; k < range->word_count; ++k)
        words[range->first_address + k] = k < range->destination.size() ? range->destination[k] : 0;
      sum += range->word_count;
    }
    pack_row(words, element);
  }
  const bool loaded = load_pdata() && load_address(1);
  // Records row 1 once data and address are in, and -1 when either load failed.
  m_last_row = loaded ? 1 : -1;
  bool ok = loaded && load_instruction(kInstrProgramPulse, 1);
  if (!wait_ms(m_pulse_ms)) ok = false;
  if (!unlock(device_index, locked)) ok = false;
  if (!ok) close_devices(true);
  return ok ? 1 : 0;
}

// Expects the lock to be held and the row-data instruction to be loaded, as release_devices does.
// One pulse at address 0 then programs the done bits of all active devices together.
bool PGME_7KAE_ALGORITHM::load_done_rows(std::uint32_t* words) {
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!is_active(*this, element->get_position())) {
      element->pdata().init_array(false, 1);
      continue;
    }
    // The words stay from element to element.
    gather_done_words(element, words, nullptr);
    pack_row(words, element);
  }
  m_pulse_ms = m_tprogram;
  const bool loaded = load_pdata() && load_address(0);
  bool ok = loaded && load_instruction(kInstrProgramPulse, 1);
  if (!wait_ms(m_pulse_ms)) ok = false;
  return ok;
}

bool PGME_7KAE_ALGORITHM::release_devices(std::uint32_t device_index, bool done_rows) {
  std::uint32_t words[kImageWords] = {};
  set_active_device(device_index, DEFAULT_STATE);
  const std::vector<std::uint32_t> codes = instruction_codes(pgme_cfgdev::first_active(*this));
  // With the cable feature the run left the devices open; a device that
  // is not open after all (each initialize opens its own) is opened here.
  bool all_open = m_device_handles != nullptr;
  // A single active device without a TAP position is enough to have the chain opened again below.
  for (const PGM_CHAIN_ELEMENT* element : *m_chain)
    if (is_active(*this, element->get_position()) && m_tap_positions.count(element->get_position()) == 0)
      all_open = false;
  bool ok = true;
  if (m_owner == nullptr || (m_owner->get_jlk_feautures() & JLK_FEATURE_WORD_WRITES) == 0 || !all_open)
    ok = open_devices(codes.data(), static_cast<std::uint32_t>(codes.size()));
  bool locked = false;
  if (ok) {
    // The whole chain is locked through its first handle. `locked` is kept apart from `ok` so that
    // a later failure does not hide that an unlock is due.
    ok = m_device_handles && m_device_handles[0] != nullptr &&
         checked(jlk_lock(m_device_handles[0], pgme::kLockTimeoutMs, JLK_PACK_STYLE_1));
    locked = ok;
  }
  // The done row is written before the leave instruction, while the devices are still in
  // programming mode.
  if (ok && done_rows) {
    ok = load_instruction(kInstrRowData, 1);
    if (ok) ok = load_done_rows(words);
  }
  if (m_device_handles && m_device_handles[0] != nullptr) {
    set_active_device(device_index, DEFAULT_STATE);
    // The programming mode is left whatever went before: a device is never
    // left in it.
    const bool left = locked && load_instruction(kInstrLeaveIsp, 1);
    // Cleared only when the leave instruction was loaded under the lock; otherwise it keeps its
    // value and terminate tries a second time.
    if (left) m_in_isp = false;
    ok = left && ok;
    if (!wait_ms(1)) ok = false;
  }
  if (locked && !checked(jlk_unlock(m_device_handles[0]))) ok = false;
  // The devices are closed on the failure paths too, and the close counts towards the result.
  const bool closed = close_devices(true);
  return ok && closed;
}

bool PGME_7KAE_ALGORITHM::terminate(std::uint32_t device_index) {
  const bool ok = release_devices(device_index, m_program_ok);
  // Devices the first try could not take out of their programming mode
  // get one more, without the done rows.
  if (m_in_isp) (void)release_devices(device_index, false);
  // The result is that of the first try; a second one that succeeds does not turn a failure into
  // success.
  return ok;
}
