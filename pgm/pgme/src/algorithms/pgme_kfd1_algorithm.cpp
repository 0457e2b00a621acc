// KFD1 configuration devices, programmed in the socket adapter of a socket
// programmer.  The programmer reads and programs whole ranges itself; the
// engine sends the ranges with buffer commands and reads back one word at a
// time.
#include "pgme_kfd1_algorithm.h"

#include <algorithm>
#include <cstring>

#include "pgm_device.h"
#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_msgs.h"
#include "pgmio_bitfield.h"

namespace {

// Mask 0x0800, applied to word 1 of the first data range by clear_option_bit() and
// restore_option_bit().
constexpr std::uint16_t kOptionBit = 1u << 11;

// Word `i` of an array, 0 past its end.
std::uint32_t at_kfd1(const std::vector<std::uint32_t>& words, std::size_t i) { return i < words.size() ? words[i] : 0; }

// Buffer of a range read: first address, word count and the mask words.
SET_PARAMETER_BUFFER range_request(const PGMIO_HW_DATA_RANGE& range, const std::vector<std::uint32_t>& mask) {
  // The dwords go in a fixed order: address, count, then one mask word for each data word, so a
  // range of 3 words makes 5 dwords. A mask array that is too short is filled up with 0 to keep
  // the length in step with the count.
  SET_PARAMETER_BUFFER buffer('n');
  buffer.append_dword(range.first_address);
  buffer.append_dword(range.word_count);
  for (std::uint32_t i = 0; i < range.word_count; ++i) buffer.append_dword(at_kfd1(mask, i));
  return buffer;
}

}  // namespace

// An empty chain leaves m_element null, and the methods below test for that before they use it.
// The chain object itself is dereferenced here and must not be null.
PGME_KFD1_ALGORITHM::PGME_KFD1_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle)
    : PGME_ALGORITHM(owner, &jtag_chain->device_chain(), chain_handle, "KFD1",
                     "single-device KFD1 programming algorithm", "1.0", false),
      m_element(jtag_chain->size() != 0 ? (*jtag_chain)[0] : nullptr) {
  set_family(20);
  set_active_device(DEFAULT_STATE, DEFAULT_STATE);
}

// ---------------------------------------------------------------------------
// Helpers.

JLK_ERROR PGME_KFD1_ALGORITHM::send(char letter, std::uint32_t value) {
  // Parameters are named by a one-letter string, so the letter needs its own terminator.
  const char name[2] = {letter, '\0'};
  return jlk_set_parameter(get_chain_handle(), name, value);
}

JLK_ERROR PGME_KFD1_ALGORITHM::send_buffer(char letter, const SET_PARAMETER_BUFFER& buffer) {
  const char name[2] = {letter, '\0'};
  return jlk_set_parameter(get_chain_handle(), name, buffer.bytes.data(), buffer.size());
}

// Fetches the words one by one, in order, after a read has been requested. The array grows if
// needed but is not shortened, so words beyond count keep their old value; on a failure the words
// fetched so far stay stored.
bool PGME_KFD1_ALGORITHM::read_words(std::uint32_t count, std::vector<std::uint32_t>* words) {
  words->resize(std::max<std::size_t>(words->size(), count));
  for (std::uint32_t i = 0; i < count; ++i)
    if (jlk_get_parameter(get_chain_handle(), "e", &(*words)[i]) != JLK_OK) return false;
  return true;
}

// Gives the selected variant as a writable object, because restore_table() and match_silicon_id()
// change its socket table. The result is null without an element or its PCF info.
PGMIO_PCF_FILE_INFO* PGME_KFD1_ALGORITHM::variant() const {
  if (m_element == nullptr || m_element->get_pcf_info() == nullptr) return nullptr;
  PGMIO_PCF_INFO* info = m_element->get_pcf_info();
  return info->get_file_info(info->get_selected_index());
}

// A missing table reads as 0, so tests of its flag bits come out false.
std::uint32_t PGME_KFD1_ALGORITHM::table_word(std::uint32_t index) const {
  const std::uint16_t* table = pgme_hw_socket_table(m_element);
  return table != nullptr ? table[index] : 0;
}

// The position in this list is the range number that the 'G' and 'J' commands send, so the order
// must stay the same from one step to the next.
std::vector<PGMIO_HW_DATA_RANGE*> PGME_KFD1_ALGORITHM::data_ranges() const {
  return pgme_hw_block_copy_data_ranges(pgme_hw_block_table(m_element));
}

// Posts the error itself, so callers need only stop.
bool PGME_KFD1_ALGORITHM::has_socket_data() const {
  if (pgme_hw_socket_table(m_element) != nullptr && pgme_hw_block_table(m_element) != nullptr) return true;
  pgme_post(make_msg_EPGME_PROCESSING_ERROR("socket programming data"));
  return false;
}

// Undoes the choice made by match_silicon_id(), going back to the candidate that initialize()
// saved.
void PGME_KFD1_ALGORITHM::restore_table() {
  if (PGMIO_PCF_FILE_INFO* v = variant()) v->select_socket_table(m_saved_candidate);
}

// With use_result false both a refused 'H' and a failed voltage setting count as success;
// program() calls it that way.
bool PGME_KFD1_ALGORITHM::set_read_voltages(std::uint32_t h, std::uint32_t operation, bool use_result) {
  PGME_CPLD_HW_ALGORITHM hardware(m_element, get_chain_handle(), nullptr);
  // 'H' goes out before the voltages, and if it fails they are not touched.
  if (send('H', h) != JLK_OK) return !use_result;
  const bool ok = hardware.set_operation_voltages({operation, 16});
  return ok || !use_result;
}

// ---------------------------------------------------------------------------
// Activation and hardware.

bool PGME_KFD1_ALGORITHM::set_active_device(std::uint32_t device_index, std::uint32_t op_mask) {
  // Turns the requested operations into state flags. Apart from flag 0, which is assigned anew,
  // flags are set here and not cleared, so a step still sees what earlier calls asked for. An
  // element with no operation mask leaves them all as they were.
  const std::uint32_t m = m_element != nullptr ? m_element->get_operation_mask() : 0;
  if (m != 0) {
    const std::uint32_t a = op_mask & m;
    m_state.set_flag(0, a != 0);
    m_state.set_flag(1, true);
    m_state.set_flag(2, true);
    if ((a & PGM_OP_PROGRAM) != 0) {
      m_state.set_flag(4, true);
      m_state.set_flag(7, true);
    }
    // Flag 4 must be settled before this line: a blank check together with programming sets flag
    // 5, one on its own sets flag 6.
    if ((a & PGM_OP_BLANK_CHECK) != 0) m_state.set_flag(m_state.flag(4) ? 5 : 6, true);
    if ((a & PGM_OP_VERIFY) != 0) {
      // A verify that goes with programming sets flags 8 and 10, one on its own sets 9 and 11.
      // program() tests flag 8 to read the device back, and verify() tests flag 10 to choose its
      // read.
      const bool with_program = m_state.flag(7);
      m_state.set_flag(with_program ? 8 : 9, true);
      m_state.set_flag(with_program ? 10 : 11, true);
    }
    if ((a & PGM_OP_EXAMINE) != 0) m_state.set_flag(12, true);
    if ((a & PGM_OP_SECURE) != 0) m_state.set_flag(13, true);
  }
  m_current_device_index = device_index;
  return device_index == DEFAULT_STATE || m_state.active();
}

bool PGME_KFD1_ALGORITHM::reset_active_devices() { return set_active_device(DEFAULT_STATE, DEFAULT_STATE); }

// On success the chain stays locked for the steps that follow. If the socket cannot be set up the
// lock is given back here, so a caller that gets false has nothing to release.
bool PGME_KFD1_ALGORITHM::request_hardware() {
  pgme_debug_log("request_hardware(%d): Requesting hardware", 905);
  const JLK_ERROR lock = jlk_lock_chain(get_chain_handle(), pgme::kLockTimeoutMs);
  if (lock != JLK_OK) {
    pgme_report_jlk_error(lock);
    return false;
  }
  const bool ready = setup_socket();
  if (!ready) (void)pgme_check_jlk(jlk_unlock_chain(get_chain_handle()));
  return ready;
}

bool PGME_KFD1_ALGORITHM::setup_socket() {
  if (m_element == nullptr || m_element->get_pcf_info() == nullptr) return false;
  // The lookups of the variant, socket table and block table all go through the selected index, so
  // it is set before the hardware object is made.
  m_element->get_pcf_info()->set_selected_index(0);
  PGME_CPLD_HW_ALGORITHM hardware(m_element, get_chain_handle(), nullptr);
  return hardware.setup();
}

bool PGME_KFD1_ALGORITHM::initialize(std::uint32_t device_index) {
  set_active_device(device_index, DEFAULT_STATE);
  // The candidate is saved before the silicon ID check, which may select another; every restore
  // goes back to this one.
  if (PGMIO_PCF_FILE_INFO* v = variant()) m_saved_candidate = v->get_socket_candidate();
  if (m_state.active() && request_hardware()) {
    if (send('F', 0) == JLK_OK) {
      // A failed check restores the table and releases the hardware itself.
      return check_silicon_id(DEFAULT_STATE) == 1;
    }
    // Reached when the hardware was obtained but 'F' was refused, so it has to be given back here.
    release_hardware();
  }
  restore_table();
  return false;
}

// ---------------------------------------------------------------------------
// Silicon ID.

std::uint32_t PGME_KFD1_ALGORITHM::check_silicon_id(std::uint32_t) {
  // Reads the ID words of the block table and compares them with the candidates. Returns 1 on a
  // match; missing data, a failed read and an unknown ID all end in the same error and cleanup.
  bool ok = m_element != nullptr && m_element->get_pcf_info() != nullptr;
  std::vector<std::uint32_t> read;
  if (ok) {
    m_element->get_pcf_info()->set_selected_index(0);
    for (PGMIO_HW_REGISTER_READ* d : pgme_hw_block_copy_siid_reads(pgme_hw_block_table(m_element))) {
      for (std::uint32_t j = 0; j < d->word_count && ok; ++j) {
        // Each word takes a select with register and address, then a fetch: an entry with first
        // address 4 and two words reads addresses 4 and 5.
        SET_PARAMETER_BUFFER select('m');
        select.append_dword(d->register_number);
        select.append_dword(d->first_address + j);
        std::uint32_t word = 0;
        ok = send_buffer('m', select) == JLK_OK && jlk_get_parameter(get_chain_handle(), "e", &word) == JLK_OK;
        if (!ok) break;
        // The flat list follows the order of the entries, which is how pgme_hw_match_silicon_id()
        // steps through it.
        read.push_back(word);
        if (d->destination.size() <= j) d->destination.resize(j + 1);
        d->destination[j] = word;
      }
      if (!ok) break;
    }
  }
  if (ok && match_silicon_id(read)) {
    m_element->get_pcf_info()->set_selected_index(0);
    return 1;
  }
  // After this path the table is restored and the hardware released, so a caller must not do
  // either again.
  pgme_post(make_msg_EPGME_DEVICE_SIID_ERROR(1));
  restore_table();
  release_hardware();
  return 0;
}

// Each candidate is tried with its own socket table, and both negative results count as no match.
bool PGME_KFD1_ALGORITHM::match_silicon_id(const std::vector<std::uint32_t>& read) {
  std::string text;
  const int candidate = pgme_hw_match_silicon_id(m_element, read, true, &text);
  if (candidate < 0) return false;
  // variant() cannot be null here, since a match is not reported without one. The selection
  // decides which table words the later steps use.
  variant()->select_socket_table(static_cast<std::uint32_t>(candidate));
  pgme_post(make_msg_IPGME_DISPLAY_SIID(1, text.c_str()));
  return true;
}

// ---------------------------------------------------------------------------
// Steps.

bool PGME_KFD1_ALGORITHM::erase(std::uint32_t) { return false; }
std::uint32_t PGME_KFD1_ALGORITHM::secure(std::uint32_t) { return 0; }
std::uint32_t PGME_KFD1_ALGORITHM::check_conf_done(std::uint32_t) { return 0; }

// Reads each range that has expected data and requires all bits under its blank mask to be 1. On
// failure it restores the table and releases the hardware before returning 0.
std::uint32_t PGME_KFD1_ALGORITHM::blank_check(std::uint32_t device_index) {
  set_percent_complete(0);
  pgme_post(make_msg_IPGME_PERFORMING_BLANK_CHECK_ON_DEVICE(1));
  set_active_device(device_index, PGM_OP_BLANK_CHECK);
  // The voltages are not set unless the socket data exists. After a failure the list below stays
  // empty, so the loop, with its division by n, does not run.
  bool ok = has_socket_data() && set_read_voltages(0, 13, true);
  const std::vector<PGMIO_HW_DATA_RANGE*> ranges = ok ? data_ranges() : std::vector<PGMIO_HW_DATA_RANGE*>();
  const std::uint32_t n = static_cast<std::uint32_t>(ranges.size());
  for (std::uint32_t i = 0; i < n && ok; ++i) {
    PGMIO_HW_DATA_RANGE& range = *ranges[i];
    if (range.has_expected()) {
      // The order is part of the exchange: 'G' names the range, 'n' carries address, count and
      // mask, and then the words are fetched.
      ok = send('G', i) == JLK_OK && send_buffer('n', range_request(range, range.blank_mask)) == JLK_OK &&
           read_words(range.word_count, &range.read_back);
      for (std::uint32_t w = 0; w < range.word_count && ok; ++w) {
        const std::uint32_t m = at_kfd1(range.blank_mask, w);
        // With mask 0x00FF a read of 0x12FF passes and 0x12FE fails; a mask of 0 passes any word.
        if ((range.read_back[w] & m) == m) continue;
        pgme_post(make_msg_EPGME_DEVICE_BLANK_CHECK_ERROR(1));
        pgme_debug_log("Blank-check failed at address %04X:%04X", i, range.first_address + w);
        ok = false;
      }
    }
    // Progress counts ranges already finished before this one: four ranges report 0, 25, 50 and
    // 75.
    set_percent_complete(i * 100u / n);
    // A stop by the user is handled as a failure, so it goes through the same cleanup.
    if (user_stop()) ok = false;
  }
  if (ok) return 1;
  restore_table();
  release_hardware();
  return 0;
}

// Shared read of examine(), program() and verify(): it fills read_back and leaves judging the
// words to the caller. It does not restore or release anything on failure, so the caller must.
bool PGME_KFD1_ALGORITHM::read_ranges(std::uint32_t operation, std::uint32_t, std::uint32_t h) {
  bool ok = has_socket_data() && set_read_voltages(h, operation, true);
  pgme_debug_log("initial verify for device %d", 1);
  const std::vector<PGMIO_HW_DATA_RANGE*> ranges = ok ? data_ranges() : std::vector<PGMIO_HW_DATA_RANGE*>();
  const std::uint32_t n = static_cast<std::uint32_t>(ranges.size());
  for (std::uint32_t i = 0; i < n && ok; ++i) {
    PGMIO_HW_DATA_RANGE& range = *ranges[i];
    if (m_state.active() && range.has_expected()) {
      ok = send('G', i) == JLK_OK && send_buffer('n', range_request(range, range.verify_mask)) == JLK_OK &&
           read_words(range.word_count, &range.read_back);
      // Bits outside the blank mask are dropped from the stored words: 0x12FF under mask 0x00FF is
      // kept as 0x00FF.
      for (std::uint32_t w = 0; w < range.word_count && ok; ++w) range.read_back[w] &= at_kfd1(range.blank_mask, w);
    }
    set_percent_complete(i * 100u / n);
    if (user_stop()) ok = false;
  }
  // Must come after the loop, because the reads overwrite read_back and would undo the forced
  // bits.
  pgme_hw_force_flag_bits(false, m_element);
  return ok;
}

// Each expected array keeps its length, and words the read did not supply become 0. Ranges without
// expected data are skipped. The element and its PCF info must exist, which examine() knows once
// read_ranges() has succeeded.
void PGME_KFD1_ALGORITHM::copy_read_to_expected(std::uint32_t index) {
  PGMIO_HW_BLOCK_TABLE* table = m_element->get_pcf_info()->get_block_table(index);
  for (PGMIO_HW_DATA_RANGE* range : pgme_hw_block_copy_data_ranges(table))
    if (range->has_expected())
      for (std::size_t w = 0; w < range->expected.size(); ++w) range->expected[w] = at_kfd1(range->read_back, w);
}

// Turns the device content into a programming image for the element. On failure terminate()
// restores the table and releases the hardware; on success both are left for a later terminate().
std::uint32_t PGME_KFD1_ALGORITHM::examine(std::uint32_t device_index) {
  set_percent_complete(0);
  set_active_device(device_index, PGM_OP_EXAMINE);
  pgme_post(make_msg_IPGME_PERFORMING_EXAMINE_ON_DEVICE(1));
  if (!read_ranges(2, 2, 0)) {
    terminate(device_index);
    return 0;
  }
  PGMIO_PCF_INFO* info = m_element->get_pcf_info();
  const std::uint32_t selected = info->get_selected_index();
  // The order matters: the read words replace the expected ones, then the tree is updated for the
  // same index, and the image is copied out last.
  copy_read_to_expected(selected);
  info->svf_update_tree(selected);
  // The new bitfield is handed to the element and not deleted here. The copy below takes the
  // bitfield's byte size, so the image in the PCF info must hold at least that many bytes.
  auto* image = new PGMIO_BITFIELD("Programmer", info->get_image_bit_count());
  if (image->get_base_address() != nullptr)
    std::memcpy(image->get_base_address(), info->get_image().data(), image->get_byte_size());
  m_element->set_bitfield(image);
  return 1;
}

// Returns true if it really changed the word, which tells the caller whether to restore it. The
// check of range 1024 needs more than 1024 ranges; with fewer, nothing is touched.
bool PGME_KFD1_ALGORITHM::clear_option_bit() {
  const std::vector<PGMIO_HW_DATA_RANGE*> ranges = data_ranges();
  if (ranges.size() <= 1024 || ranges[0]->expected.size() < 2 || ranges[1024]->expected.empty()) return false;
  std::vector<std::uint32_t>& first = ranges[0]->expected;
  // The first range counts as programmed if one of its first 64 words differs from 0xFFFF.
  const bool programmed =
      std::any_of(first.begin(), first.begin() + std::min<std::size_t>(64, first.size()),
                  [](std::uint32_t w) { return w != 0xFFFF; });
  if (!programmed || (ranges[1024]->expected[0] & 1) == 0 || (first[1] & kOptionBit) == 0) return false;
  // Clears one bit and keeps the rest: 0x3FFF becomes 0x37FF.
  first[1] &= ~std::uint32_t{kOptionBit};
  return true;
}

// Sets the bit unconditionally, so it may be called only after clear_option_bit() returned true;
// otherwise it would add a bit the data did not have.
void PGME_KFD1_ALGORITHM::restore_option_bit() {
  const std::vector<PGMIO_HW_DATA_RANGE*> ranges = data_ranges();
  if (!ranges.empty() && ranges[0]->expected.size() >= 2) ranges[0]->expected[1] |= kOptionBit;
}

// Works in two passes: the first sends the data of all ranges, the second asks for the result of
// each one.
std::uint32_t PGME_KFD1_ALGORITHM::program(std::uint32_t device_index) {
  set_percent_complete(0);
  pgme_post(make_msg_IPGME_PERFORMING_PROGRAM_ON_DEVICE(1));
  set_active_device(device_index, PGM_OP_PROGRAM);
  bool ok = has_socket_data();
  // Bit 13 of table word 0 decides whether the option bit is handled at all.
  const bool option_bit = ok && (table_word(0) & (1u << 13)) != 0;
  bool changed = false;
  if (ok) {
    (void)set_read_voltages(table_word(69), 12, false);
    // Done before the data is sent, since the loop below takes its words from the same expected
    // array. The flag records whether there is anything to put back.
    if (option_bit) changed = clear_option_bit();
  }
  const std::vector<PGMIO_HW_DATA_RANGE*> ranges = ok ? data_ranges() : std::vector<PGMIO_HW_DATA_RANGE*>();
  const std::uint32_t n = static_cast<std::uint32_t>(ranges.size());
  // Announces the number of ranges; with an active state, one message for each of them follows.
  ok = ok && send('I', n) == JLK_OK;
  for (std::uint32_t i = 0; i < n && ok; ++i) {
    if (!m_state.active()) continue;
    const PGMIO_HW_DATA_RANGE& range = *ranges[i];
    if (range.has_expected()) {
      SET_PARAMETER_BUFFER data('o');
      data.append_dword(range.word_count);
      data.append_dword(table_word(71));
      for (std::uint32_t w = 0; w < range.word_count; ++w) data.append_dword(at_kfd1(range.expected, w));
      ok = send_buffer('o', data) == JLK_OK;
    } else {
      // A range without data still sends one message, which keeps the messages in step with the
      // count sent by 'I' and the range number sent by 'J'.
      ok = send('K', 255) == JLK_OK;
    }
  }
  for (std::uint32_t i = 0; i < n && ok; ++i) {
    std::uint32_t status = 0;
    // A status other than 1 fails the step, as does a failed request.
    ok = send('J', i) == JLK_OK && jlk_get_parameter(get_chain_handle(), "f", &status) == JLK_OK && status == 1;
    set_percent_complete(i * 100u / n);
    if (user_stop()) ok = false;
  }
  // Reads the device back when verifying was asked for together with programming. The words are
  // only stored here; verify() does the comparison.
  if (ok && m_state.flag(8)) ok = read_ranges(11, 1, 0);
  // Runs after failures too, so the expected data does not keep the cleared bit.
  if (option_bit && changed) restore_option_bit();
  if (ok) return 1;
  restore_table();
  release_hardware();
  return 0;
}

// Reads the device with the operation that suits the flags, then needs a count of zero mismatches.
// A failed read ends in the same verify error as a mismatch.
std::uint32_t PGME_KFD1_ALGORITHM::verify(std::uint32_t device_index) {
  set_percent_complete(0);
  set_active_device(device_index, PGM_OP_VERIFY);
  pgme_post(make_msg_IPGME_PERFORMING_VERIFY_ON_DEVICE("", 1));
  bool changed = false;
  bool ok;
  if (m_state.flag(10)) {
    ok = read_ranges(3, 2, 0);
  } else {
    if ((table_word(0) & (1u << 13)) != 0) changed = clear_option_bit();
    ok = read_ranges(15, 2, 0);
  }
  // Passing false compares under the blank masks, the same masks read_ranges() applied to the
  // stored words.
  if (ok) ok = pgme_count_range_mismatches(false, m_element) == 0;
  // Must follow the count, which has to see the expected word with the bit still cleared.
  if (changed) restore_option_bit();
  if (ok) return 1;
  pgme_post(make_msg_EPGME_DEVICE_VERIFY_ERROR(1));
  terminate(device_index);
  return 0;
}

bool PGME_KFD1_ALGORITHM::terminate(std::uint32_t) {
  restore_table();
  // A socket the cable keeps locked has not been given back.
  return release_hardware();
}

// Builds a chain of one new KFD2 element that takes over this element's operation mask. The caller
// owns it through the returned pointers. Index 1 is selected in it, where the steps above use
// index 0.
std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> PGME_KFD1_ALGORITHM::make_kfd2_chain() const {
  std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> chain;
  chain.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(PGM_DEVICE_INDEX::lookup_device("KFD2")));
  // The plain pointer stays good because the vector owns the element on the heap.
  PGM_CHAIN_ELEMENT* element = chain.back().get();
  element->set_position(0);
  if (m_element != nullptr) element->set_operation_mask(m_element->get_operation_mask());
  (void)PGM_CHAIN_ELEMENT::create_chain_element(element, true, nullptr, false, PGMIO_CONFIG_SCHEME_NONE, false);
  if (element->get_pcf_info() != nullptr) element->get_pcf_info()->set_selected_index(1);
  return chain;
}
