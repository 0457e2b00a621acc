// KFD2 configuration devices programmed in the system through JTAG.
//
// Instruction names: 2 ID code, 4 before the ID checks, 6 leave
// programming, 7 before the first data word, 8 memory access, 9 word
// address, 10 erase, 11 after the first data word, 14 read words, 15 status,
// 16 silicon ID, 17 start the configuration of the attached FPGA.
#include "pgme_cpld_algorithm.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "core_msg.h"
#include "pgme_cfgdev_util.h"
#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_msgs.h"

using pgme_cfgdev::checked;
using pgme_cfgdev::is_active;
using pgme_cfgdev::post;

namespace {

const char* const kCpldSource = "pgm/pgme/pgme_cpld_algorithm";
constexpr std::uint32_t kCpldBlockBytes = 1024;
// The bit's place in the image follows from the two constants: byte 3 with mask 0x40 (bit 6) is 3
// * 8 + 6 = 30, counting from the lowest bit of byte 0.
constexpr std::uint32_t kCompletionByte = 3;  // bit 30 of word 0
constexpr std::uint8_t kCompletionBit = 0x40;

enum : PGM_INSTR_NAME {
  kInstrPrepare = 4,
  kInstrLeave = 6,
  kInstrFirstWord = 7,
  kInstrAccess = 8,
  kCpldInstrAddress = 9,
  kCpldInstrErase = 10,
  kInstrNextWords = 11,
  kInstrStatus = 15,
  kCpldInstrSiliconId = 16,
  kCpldInstrStartConfiguration = 17,
};

// Gives two upper-case digits for the low byte and ignores the higher bits, so 0x01 gives "01" and
// 0x1A5 gives "A5".
std::string hex2(std::uint32_t value) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string{digits[(value >> 4) & 0xF], digits[value & 0xF]};
}

}  // namespace

PGME_CPLD_ALGORITHM::PGME_CPLD_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle,
                                         bool quiet_open)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "CPLD", "JTAG ISP multi-device CPLD programming algorithm",
                          "1.0", quiet_open),
      m_scan_chain(jtag_chain) {
  set_family(21);
  set_active_device(DEFAULT_STATE, DEFAULT_STATE);
}

// Neither of these two steps scans the chain. Both report zero devices whatever index they are
// given.
std::uint32_t PGME_CPLD_ALGORITHM::secure(std::uint32_t) { return 0; }
std::uint32_t PGME_CPLD_ALGORITHM::check_conf_done(std::uint32_t) { return 0; }

bool PGME_CPLD_ALGORITHM::set_active_device(std::uint32_t device_index, std::uint32_t op_mask) {
  return standard_set_active_device(device_index, op_mask);
}

bool PGME_CPLD_ALGORITHM::reset_active_devices() { return set_active_device(DEFAULT_STATE, DEFAULT_STATE); }

std::vector<JLK_OPEN*> PGME_CPLD_ALGORITHM::active_handles() { return pgme_cfgdev::active_handles(*this); }

// Stops at the first active device without a full image and names it in a message. The later steps
// read get_bitfield() without testing it again, so program, verify and terminate must pass through
// here first. With no active device the result is true.
bool PGME_CPLD_ALGORITHM::check_images() {
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    if (!is_active(*this, element->get_position())) continue;
    const PGMIO_BITFIELD* data = element->get_bitfield();
    if (data == nullptr || data->get_base_address() == nullptr || data->get_byte_size() < kImageBytes) {
      pgme_cfgdev::missing_data("no programming data", element);
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Preparation and identification.

bool PGME_CPLD_ALGORITHM::initialize(std::uint32_t device_index) {
  set_active_device(device_index, DEFAULT_STATE);
  // The first active device stands for the whole chain when the instruction codes are claimed.
  // Nothing has been opened yet, so leaving here needs no close_devices.
  const PGM_CHAIN_ELEMENT* first = pgme_cfgdev::first_active(*this);
  if (first == nullptr) return false;
  const std::vector<std::uint32_t> codes = pgme_cfgdev::instruction_claims(first, PGM_INSTR_COUNT);
  bool ok = open_devices(codes.data(), static_cast<std::uint32_t>(codes.size()));
  // Slot 0 serves as the lead handle: the lock, the delays and the unlock of this method all go
  // through it. An open that succeeds but leaves the slot null counts as a failure.
  JLK_OPEN* lead = ok && m_device_handles ? m_device_handles[0] : nullptr;
  if (ok && lead == nullptr) ok = false;
  if (ok) ok = checked(jlk_lock(lead, pgme::kLockTimeoutMs, JLK_PACK_STYLE_2));
  if (ok) {
    // The outcome of the scans is kept apart in `checks`, because from here on the lock is held
    // and must be given back whatever the scans say.
    bool checks = load_instruction(kInstrPrepare, 1);
    (void)jlk_delay(lead, 1000);
    const std::uint32_t n = count_devices_for_operation(DEFAULT_STATE, false, false, DEFAULT_STATE);
    // Both checks must account for every expected device. The && order means that the silicon ID
    // is not read when the preparation or the ID code check has failed.
    checks = checks && check_idcode(DEFAULT_STATE, true, true) == n && check_silicon_id(DEFAULT_STATE) == n;
    // The unlock stands first in the expression so that it runs even when `checks` is false.
    // Swapping the operands would leave the chain locked after a failed check.
    ok = checked(jlk_unlock(lead)) && checks;
  }
  if (!ok) close_devices(true);
  return ok;
}

// Returns the number of devices identified, or 0 as soon as one scan fails or one ID is unknown,
// even if earlier devices matched. The caller compares the number with the expected count.
std::uint32_t PGME_CPLD_ALGORITHM::check_silicon_id(std::uint32_t device_index) {
  set_active_device(device_index, DEFAULT_STATE);
  const std::uint32_t n = chain_size();
  std::vector<PGM_BIT_ARRAY*> buffers(n, nullptr);
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position >= n) continue;
    // An active device delivers its 32-bit ID. The others sit in bypass, where a JTAG device adds
    // exactly one bit to the data path, so their buffer must be one bit long or the following bits
    // would shift.
    element->vdata().init_array(false, is_active(*this, position) ? 32 : 1);
    buffers[position] = &element->vdata();
  }
  const std::vector<JLK_OPEN*> handles = active_handles();
  if (handles.empty() || !load_instruction(kCpldInstrSiliconId, 1)) return 0;
  // The read is only queued until the flush, so the vdata() buffers may not be looked at before
  // the flush has succeeded.
  if (!m_scan_chain->read_dr(buffers, false, 1, handles.data(), 1) || !checked(jlk_flush(handles[0]))) return 0;

  std::uint32_t count = 0;
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (!is_active(*this, position)) continue;
    const std::uint32_t value = element->vdata().get_data_in_dword(0, 32);
    // The upper three bytes are characters and the lowest is shown as two hex digits. For example
    // 0x41393801 splits into 'A', '9', '8' and 0x01, giving "A9801".
    std::string text;
    text += static_cast<char>((value >> 24) & 0xFF);
    text += static_cast<char>((value >> 16) & 0xFF);
    text += static_cast<char>((value >> 8) & 0xFF);
    text += hex2(value & 0xFF);
    if (text != "A9800" && text != "A9801") {
      post(make_msg_EPGME_DEVICE_SIID_ERROR(static_cast<int>(position + 1)));
      return 0;
    }
    post(make_msg_IPGME_DISPLAY_SIID(static_cast<int>(position + 1), text.c_str()));
    ++count;
    // One "A9800" device switches the whole chain, since all active devices are read in the same
    // scans. The setting is not taken back here. It makes read_memory load the word address before
    // every block rather than once.
    if (!m_rev_c && text == "A9800") {
      pgme_debug_log("%s - using rev C algorithm", m_name);
      m_rev_c = true;
    }
  }
  return count;
}

// Polls the status of all active devices until none is busy. The number of polls is `time` / 10
// rounded up, with at least one: 25 gives 3 polls, 0 gives 1, and the 20,000,000 that erase passes
// gives 2,000,000. Running out of polls counts as failure.
bool PGME_CPLD_ALGORITHM::wait_for_ready(std::uint32_t time, JLK_OPEN* const* handles, std::uint32_t) {
  const std::uint32_t polls = time == 0 ? 1 : time / 10 + (time % 10 != 0 ? 1 : 0);
  const std::uint32_t n = chain_size();
  std::vector<PGM_BIT_ARRAY*> status(n, nullptr);
  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t position = element->get_position();
    if (position >= n) continue;
    element->vdata().init_array(false, is_active(*this, position) ? 3 : 1);
    status[position] = &element->vdata();
  }
  // `own` lives as long as the method, so the pointer taken from it below stays valid through all
  // polls when the caller passes no handles.
  std::vector<JLK_OPEN*> own;
  if (handles == nullptr) {
    own = active_handles();
    handles = own.data();
  }
  if (handles == nullptr || handles[0] == nullptr) return false;
  if (!load_instruction(kInstrStatus, 1)) return false;
  for (std::uint32_t poll = 0; poll < polls; ++poll) {
    (void)jlk_delay(handles[0], 10);
    // Each poll needs its own flush, otherwise vdata() would still hold the status of an earlier
    // poll, or the zeros it was set up with.
    if (!m_scan_chain->read_dr(status, false, 1, handles, 1) || !checked(jlk_flush(handles[0]))) return false;
    bool busy = false;
    for (PGM_CHAIN_ELEMENT* element : *m_chain) {
      if (!is_active(*this, element->get_position())) continue;
      // Bit 2 means busy, and the two low bits count only once it is clear. So 5 (binary 101)
      // means keep polling, 1 means failed and 0 means ready. One failed device ends the wait at
      // once, even while others are busy.
      const std::uint32_t value = element->vdata().get_data_in_dword(0, 3);
      if ((value & 4) != 0)
        busy = true;
      else if ((value & 3) != 0)
        return false;
    }
    if (!busy) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Memory steps.

bool PGME_CPLD_ALGORITHM::memory_step(std::uint32_t device_index, std::uint32_t op_mask, MSG_BASE* announcement,
                                      const std::function<bool()>& precheck,
                                      const std::function<bool(JLK_OPEN* const*)>& body) {
  // Common frame of erase, program, blank check, verify and examine: announce, activate, check,
  // lock, run `body`, unlock. The handle list starts out as nulls, so a null first entry after
  // locking shows that no device was locked.
  std::vector<JLK_OPEN*> handles(chain_size() + 1, nullptr);
  set_percent_complete(0);
  post(announcement);
  set_active_device(device_index, op_mask);
  // The precheck looks at the active devices, so it has to follow set_active_device. It comes
  // before the lock, so a missing image is reported without the chain being locked. An empty
  // precheck is skipped.
  bool ok = (!precheck || precheck()) && lock_active_devices(handles.data()) && handles[0] != nullptr;
  const bool locked = ok;
  if (ok) ok = body(handles.data());
  // Depends on `locked` and not on `ok`, so the lock is also released after a failed body. A
  // failing unlock turns a successful step into a failed one.
  if (locked && !checked(jlk_unlock(handles[0]))) ok = false;
  if (!ok) close_devices(true);
  return ok;
}

bool PGME_CPLD_ALGORITHM::erase(std::uint32_t device_index) {
  // The two factories return different message types, so one branch is cast to give the
  // conditional a common type. Devices are numbered from 1 in messages: index 0 is shown as device
  // 1.
  MSG_BASE* announcement = device_index == DEFAULT_STATE
                               ? static_cast<MSG_BASE*>(make_msg_IPGME_PERFORMING_ERASE("KFD2"))
                               : make_msg_IPGME_PERFORMING_ERASE_ON_DEVICE(static_cast<int>(device_index + 1));
  return memory_step(device_index, PGM_OP_PROGRAM | PGM_OP_ERASE, announcement, nullptr,
                     [this](JLK_OPEN* const* handles) {
                       // The erase instruction is flushed out before the status is polled. The
                       // status read loads another instruction, so the erase must have reached the
                       // devices first.
                       return load_instruction(kCpldInstrErase, 1) && checked(jlk_flush(handles[0])) &&
                              wait_for_ready(20000000, handles, DEFAULT_STATE);
                     });
}

std::uint32_t PGME_CPLD_ALGORITHM::program(std::uint32_t device_index) {
  MSG_BASE* announcement = device_index == DEFAULT_STATE
                               ? static_cast<MSG_BASE*>(make_msg_IPGME_PERFORMING_PROGRAM())
                               : make_msg_IPGME_PERFORMING_PROGRAM_ON_DEVICE(static_cast<int>(device_index + 1));
  // The result is remembered for later steps: verify can withdraw it, and terminate rewrites the
  // first word only while it is still set.
  m_programmed = memory_step(device_index, PGM_OP_PROGRAM, announcement, [this]() { return check_images(); },
                             [this](JLK_OPEN* const* handles) { return program_words(handles); });
  return m_programmed ? count_devices_for_operation(PGM_OP_PROGRAM, false, false, DEFAULT_STATE) : 0;
}

// Writes the image word by word to all active devices at once, one 64-bit data scan for each word.
// The data comes from get_bitfield() unchecked, which is why program runs check_images first.
bool PGME_CPLD_ALGORITHM::program_words(JLK_OPEN* const* handles) {
  bool ok = load_instruction(kInstrAccess, 1);
  const std::uint32_t n = chain_size();
  std::vector<const PGM_BIT_ARRAY*> words(n, nullptr);
  for (std::uint32_t w = 0; ok && w < kWords; ++w) {
    if (user_stop()) {
      ok = false;
      break;
    }
    for (PGM_CHAIN_ELEMENT* element : *m_chain) {
      const std::uint32_t position = element->get_position();
      if (position >= n) continue;
      // Word w starts at byte 8 * w of the image, so word 3 is bytes 24 to 31. A device in bypass
      // gets a single 0 bit to keep the scan aligned.
      if (is_active(*this, position))
        element->pdata().init_array(element->get_bitfield()->get_base_address() + 8u * w, 64);
      else
        element->pdata().init_array(false, 1);
      words[position] = &element->pdata();
    }
    // The first word goes in under an instruction of its own, and the one loaded after it stays in
    // force for all later words. They need only a data scan each, so no other instruction may be
    // loaded inside this loop.
    if (w == 0) ok = load_instruction(kInstrFirstWord, 1);
    if (ok) ok = m_scan_chain->load_dr(words, 1, handles, 1);
    if (ok && w == 0) ok = load_instruction(kInstrNextWords, 1);
    if (!ok) break;
    (void)jlk_delay(handles[0], 500);
    const std::uint32_t k = w + 1;
    if ((k & 0x3C0) == 0 && !checked(jlk_flush(handles[0]))) ok = false;
    set_percent_complete(k * 100u / kWords);
  }
  // Also runs after a stop or an error, because the loop leaves by break. It carries out the scans
  // still queued before the status is read or the lock is given up.
  if (!checked(jlk_flush(handles[0]))) ok = false;
  // A time of 0 makes this a single status read, taken after the last word.
  return ok && wait_for_ready(0, handles, DEFAULT_STATE);
}

// One read loop for blank check, verify and examine. The first two compare each block with
// `expected`, while examine collects the blocks and at the end replaces the element's data with
// them.
bool PGME_CPLD_ALGORITHM::read_memory(READ_KIND kind, JLK_OPEN* const* handles) {
  const std::uint32_t n = chain_size();
  std::vector<std::vector<std::uint8_t>> read(n), expected(n), images(n);
  std::vector<std::uint8_t*> read_ptrs(n, nullptr);
  std::vector<const std::uint8_t*> read_cptrs(n, nullptr), expected_ptrs(n, nullptr);
  for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t p = element->get_position();
    if (!is_active(*this, p)) continue;
    read[p].assign(kCpldBlockBytes, 0);
    // All ones is the content compared against in a blank check, where this buffer is never
    // changed. For verify each block is overwritten with image data before the comparison.
    expected[p].assign(kCpldBlockBytes, 0xFF);
    if (kind == READ_EXAMINE) images[p].assign(kImageBytes, 0);
    read_ptrs[p] = read[p].data();
    read_cptrs[p] = read[p].data();
    expected_ptrs[p] = expected[p].data();
  }

  bool ok = load_instruction(kInstrAccess, 1);
  std::uint32_t w = 0;
  while (ok && w < kWords) {
    if (user_stop()) return false;
    // `w` counts 64-bit words while the buffers count bytes. A full block of 1,024 bytes moves `w`
    // on by 128, and the last block may be shorter.
    const std::uint32_t bytes = std::min((kWords - w) * 8u, kCpldBlockBytes);
    if ((bytes % 8) != 0) MSG_INTERNAL_ERROR::report("(bytes_to_cmp % 8) == 0", PGME_MODULE, kCpldSource, 1010);
    // Normally the address is loaded once and each later block continues where the previous one
    // ended. With m_rev_c set it is loaded for each block, so at words 0, 128, 256 and so on,
    // together with the read instruction that has to follow it.
    if (w == 0 || m_rev_c) {
      std::vector<const PGM_BIT_ARRAY*> addresses(n, nullptr);
      for (PGM_CHAIN_ELEMENT* element : *m_chain) {
        const std::uint32_t p = element->get_position();
        if (p >= n) continue;
        if (is_active(*this, p))
          element->pdata().copy(w & 0x7FFF, 15);
        else
          element->pdata().init_array(false, 1);
        addresses[p] = &element->pdata();
      }
      ok = load_instruction(kCpldInstrAddress, 1) && m_scan_chain->load_dr(addresses, 1, handles, 1) &&
           load_instruction(static_cast<PGM_INSTR_NAME>(m_read_instruction), 1);
      if (!ok) break;
      (void)jlk_delay(handles[0], 100);
      if (kind != READ_VERIFY && !checked(jlk_flush(handles[0]))) return false;
    }
    if (kind == READ_VERIFY) {
      for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
        const std::uint32_t p = element->get_position();
        if (!is_active(*this, p)) continue;
        std::memcpy(expected[p].data(), element->get_bitfield()->get_base_address() + 8u * w, bytes);
        // Without flag 7 the device is expected to hold the first word as terminate leaves it,
        // with the completion bit cleared. With the flag set, the word is compared exactly as the
        // image has it.
        if (w == 0 && !m_device_states[p].flag(7))
          expected[p][kCompletionByte] = static_cast<std::uint8_t>(expected[p][kCompletionByte] & ~kCompletionBit);
      }
    }
    ok = m_scan_chain->read_dr_loop(read_ptrs.data(), 64, handles, bytes / 8, 0);
    if (!ok) break;
    if (kind == READ_EXAMINE) {
      for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
        const std::uint32_t p = element->get_position();
        if (!is_active(*this, p)) continue;
        if (images[p].empty()) MSG_INTERNAL_ERROR::report("data_ptr != NULL", PGME_MODULE, kCpldSource, 880);
        std::memcpy(images[p].data() + 8u * w, read[p].data(), bytes);
      }
    } else {
      ok = compare_device_buffers(read_cptrs.data(), expected_ptrs.data(), bytes, kind == READ_BLANK_CHECK);
    }
    w += bytes / 8;
    set_percent_complete(w * 100u / kWords);
  }
  // Only a complete examine goes on. A failed or stopped read leaves the element's existing data
  // in place.
  if (!ok || kind != READ_EXAMINE) return ok;

  for (PGM_CHAIN_ELEMENT* element : *m_chain) {
    const std::uint32_t p = element->get_position();
    if (!is_active(*this, p)) continue;
    // terminate clears this bit in the device, so it is set again here. The image then does not
    // carry the finished state of the device it was read from.
    images[p][kCompletionByte] = static_cast<std::uint8_t>(images[p][kCompletionByte] | kCompletionBit);
    // The information is used without a null test because examine's precheck has refused devices
    // without it. That check also keeps bits / 8 within kImageBytes, so the copy below cannot read
    // past `images[p]`.
    const std::uint64_t bits = pgme_cfgdev::first_file_info(element)->get_device_bit_count();
    // The new object is handed to the element through set_bitfield and is not deleted here.
    PGMIO_BITFIELD* data = new PGMIO_BITFIELD("Programmer", bits, 0, false, 0);
    if (bits >= 8) std::memcpy(data->get_base_address(), images[p].data(), static_cast<std::size_t>(bits / 8));
    element->set_bitfield(data);
  }
  return true;
}

std::uint32_t PGME_CPLD_ALGORITHM::blank_check(std::uint32_t device_index) {
  MSG_BASE* announcement = device_index == DEFAULT_STATE
                               ? static_cast<MSG_BASE*>(make_msg_IPGME_PERFORMING_BLANK_CHECK())
                               : make_msg_IPGME_PERFORMING_BLANK_CHECK_ON_DEVICE(static_cast<int>(device_index + 1));
  // Has no precheck, because the comparison is with 0xFF bytes and needs no image.
  const bool ok = memory_step(device_index, PGM_OP_BLANK_CHECK, announcement, nullptr,
                              [this](JLK_OPEN* const* handles) { return read_memory(READ_BLANK_CHECK, handles); });
  return ok ? count_devices_for_operation(PGM_OP_BLANK_CHECK, false, false, DEFAULT_STATE) : 0;
}

std::uint32_t PGME_CPLD_ALGORITHM::verify(std::uint32_t device_index) {
  MSG_BASE* announcement = device_index == DEFAULT_STATE
                               ? static_cast<MSG_BASE*>(make_msg_IPGME_PERFORMING_VERIFY(""))
                               : make_msg_IPGME_PERFORMING_VERIFY_ON_DEVICE("", static_cast<int>(device_index + 1));
  const bool ok = memory_step(device_index, PGM_OP_VERIFY, announcement, [this]() { return check_images(); },
                              [this](JLK_OPEN* const* handles) { return read_memory(READ_VERIFY, handles); });
  // A failed verify withdraws the programmed state, so terminate will not rewrite the first word.
  // A verify on its own can never set the state.
  if (m_programmed) m_programmed = ok;
  return ok ? count_devices_for_operation(PGM_OP_VERIFY, false, false, DEFAULT_STATE) : 0;
}

std::uint32_t PGME_CPLD_ALGORITHM::examine(std::uint32_t device_index) {
  MSG_BASE* announcement = device_index == DEFAULT_STATE
                               ? static_cast<MSG_BASE*>(make_msg_IPGME_PERFORMING_EXAMINE())
                               : make_msg_IPGME_PERFORMING_EXAMINE_ON_DEVICE(static_cast<int>(device_index + 1));
  // The read-back data takes the size the device information gives.
  auto sizes_known = [this]() {
    // Runs before the lock. read_memory sizes the new data from this information and copies that
    // many bytes out of a kImageBytes buffer, so a larger size is refused here.
    for (const PGM_CHAIN_ELEMENT* element : *m_chain) {
      if (!is_active(*this, element->get_position())) continue;
      const PGMIO_PCF_FILE_INFO* info = pgme_cfgdev::first_file_info(element);
      if (info == nullptr || info->get_device_bit_count() / 8 > kImageBytes) {
        pgme_cfgdev::missing_data("no device information", element);
        return false;
      }
    }
    return true;
  };
  const bool ok = memory_step(device_index, PGM_OP_EXAMINE, announcement, sizes_known,
                              [this](JLK_OPEN* const* handles) { return read_memory(READ_EXAMINE, handles); });
  return ok ? count_devices_for_operation(PGM_OP_EXAMINE, false, false, DEFAULT_STATE) : 0;
}

// ---------------------------------------------------------------------------
// Finishing.

bool PGME_CPLD_ALGORITHM::terminate(std::uint32_t device_index) {
  // Finishes in two stages. After a successful program, the first word is written again with its
  // completion bit cleared, and then all selected devices leave programming. The handles are
  // closed in every case.
  bool ok = true;
  bool start_configuration = false;
  const std::uint32_t n = chain_size();
  if (m_programmed) {
    std::vector<JLK_OPEN*> handles(n + 1, nullptr);
    set_active_device(device_index, PGM_OP_PROGRAM);
    ok = check_images() && lock_active_devices(handles.data()) && handles[0] != nullptr;
    if (ok) {
      std::vector<const PGM_BIT_ARRAY*> words(n, nullptr);
      for (PGM_CHAIN_ELEMENT* element : *m_chain) {
        const std::uint32_t p = element->get_position();
        if (p >= n) continue;
        if (is_active(*this, p)) {
          // Works on a local copy, so the element's own image keeps its completion bit. Clearing
          // it turns a byte 3 of 0xFF into 0xBF.
          std::uint8_t word[8];
          std::memcpy(word, element->get_bitfield()->get_base_address(), 8);
          word[kCompletionByte] = static_cast<std::uint8_t>(word[kCompletionByte] & ~kCompletionBit);
          element->pdata().init_array(word, 64);
          // One active device with this flag is enough: the start instruction below is then loaded
          // for all devices active at that point.
          if ((element->get_flags() & PGM_FLAG_INIT_CONFIGURATION) != 0) start_configuration = true;
        } else {
          element->pdata().init_array(false, 1);
        }
        words[p] = &element->pdata();
      }
      // The same instruction order as for the first word in program_words: access, first word,
      // data scan, then the instruction for the following words.
      ok = load_instruction(kInstrAccess, 1) && load_instruction(kInstrFirstWord, 1) &&
           checked(jlk_flush(handles[0])) && m_scan_chain->load_dr(words, 1, handles.data(), 1) &&
           load_instruction(kInstrNextWords, 1);
      (void)jlk_delay(handles[0], 500);
      // Flush and unlock run even when the scans above failed, since this stage took the lock and
      // must return it before the second stage locks again.
      if (!checked(jlk_flush(handles[0]))) ok = false;
      if (!checked(jlk_unlock(handles[0]))) ok = false;
    }
  }
  // The first stage narrowed the activation to devices being programmed. It is widened again so
  // that the leave instruction also reaches devices that were only read or erased.
  set_active_device(device_index, DEFAULT_STATE);

  // Without an open handle the whole leave sequence is skipped, and the result depends on the
  // first stage and the closing alone.
  JLK_OPEN* lead = (m_device_handles && m_open_count > 0) ? m_device_handles[0] : nullptr;
  bool locked = false;
  if (ok && lead != nullptr) {
    // `locked` is kept apart from `ok`, because a later failure clears `ok` while the lock still
    // has to be released below.
    locked = ok = checked(jlk_lock(lead, pgme::kLockTimeoutMs, JLK_PACK_STYLE_2));
    if (ok) ok = load_instruction(kInstrLeave, 1);
    if (ok && start_configuration)
      ok = load_instruction(kCpldInstrStartConfiguration, 1) && checked(jlk_run_test_idle(lead, 256));
    if (ok) ok = checked(jlk_flush(lead));
  }
  if (lead != nullptr) {
    (void)jlk_delay(lead, 1000);
    if (locked && !checked(jlk_unlock(lead))) ok = false;
  }
  // Closing is done before the results are combined, so an earlier failure cannot skip it.
  const bool closed = close_devices(true);
  return closed && ok;
}
