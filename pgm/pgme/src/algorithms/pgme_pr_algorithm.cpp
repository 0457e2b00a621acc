// Partial reconfiguration.  It serves no family: its devices are collected
// apart.  The reconfiguration node of the device's debug hub takes the
// partial bitstream one 16-bit word per data access; its 15-bit status
// register tells when it is ready, done or in error.
#include "pgme_pr_algorithm.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core_fileio.h"
#include "core_gen.h"
#include "core_ini.h"
#include "core_msg.h"
#include "core_thread.h"
#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_msgs.h"
#include "pgme_sld.h"

namespace {

const char* const kPrSource = "pgm/pgme/pgme_pr_algorithm";

constexpr std::uint16_t kPrManufacturer = 110;
constexpr std::uint8_t kPrNodeType = 0x71;
// The width of a status read, and also the length of kStatusNames.
constexpr std::uint32_t kStatusBits = 15;
constexpr std::uint32_t kResetAttempts = 101;
constexpr std::uint32_t kWaitLimitSec = 10;

// Node instructions.
enum : std::uint32_t {
  kPrIdle = 1,
  kDoubleCycle = 2,
  kRequest = 3,
  kReset = 4,
  kData = 5,
  kEndOfStream = 6,
  kStatus = 7,
  kStart = 8,
  kPrRelease = 9,
};

// Status bits.
enum : std::uint32_t {
  // The first seven bits are tested to see what the node is doing now, in the ready wait and in
  // frozen_or_busy(). The constants ending in Reg are used to report how an operation went.
  kCrcError = 1u << 0,
  kPrError = 1u << 1,
  kPrDone = 1u << 2,
  kPrReady = 1u << 3,
  kFreeze = 1u << 4,
  kReadyForData = 1u << 5,
  kJtagIdle = 1u << 6,
  kCrcErrorReg = 1u << 10,
  kPrErrorReg = 1u << 11,
  kPrDoneReg = 1u << 12,
  kInternalHost = 1u << 13,
  kIncompatibleReg = 1u << 14,
};

// Indexed by bit number, so the order must follow the status bits. Bits 7 to 9 have a name here
// but no constant above.
const char* const kStatusNames[kStatusBits] = {
    "CRC_ERROR",       "PR_ERROR",        "PR_DONE",       "PR_READY",      "FREEZE",
    "READY_FOR_PR_DATA", "JTAG_STATE_IDLE", "JTAG_STATE_BIT0", "JTAG_STATE_BIT1", "JTAG_STATE_BIT2",
    "CRC_ERROR_REG",   "PR_ERROR_REG",    "PR_DONE_REG",   "INFO_INTERNAL_HOST", "INFO_BITSTREAM_INCOMPATIBLE_REG"};

// find_pr_done() compares both patterns word for word with its window, the first entry against the
// oldest word.
const std::uint16_t kPlainDone[14] = {0xFBAE, 0, 0, 0, 0, 0x4460, 0, 0, 0, 0, 0, 0, 0, 0};
const std::uint16_t kCompressedDone[7] = {0xB43C, 0xBAEF, 0x000F, 0x46E0, 0x0004, 0x0000, 0x000E};

[[noreturn]] void internal_error_pr(const char* text, int line) {
  MSG_INTERNAL_ERROR::report(text, PGME_MODULE, kPrSource, line);
}

// A status of 0 counts as busy because the idle bit is missing. reset_pr_ip() relies on this: its
// status starts at 0, so a reset without a status read is not taken for a good one.
bool frozen_or_busy(std::uint32_t status) { return (status & kFreeze) != 0 || (status & kJtagIdle) == 0; }

// The element's partial bitstream: its reconfiguration file, else its
// programming file.
std::string pr_file(const PGM_CHAIN_ELEMENT* element) {
  return element->get_pr_path().empty() ? element->get_path() : element->get_pr_path();
}

// An element counts if it is flagged or if pr_file() finds a name, which includes its ordinary
// programming file. collect_pr_devices() is narrower and looks at the reconfiguration path alone.
bool marked(const PGM_CHAIN_ELEMENT* element) {
  return (element->get_flags() & PGM_FLAG_PARTIAL_RECONFIG) != 0 || !FIO_PATH(pr_file(element)).file_name().empty();
}

}  // namespace

PGME_PR_ALGORITHM::PGME_PR_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle,
                                     std::uint32_t hardware_id)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "PR", "PR programming algorithm", "1.0", false),
      m_pr_chain(jtag_chain),
      m_hardware_id(hardware_id) {
  (void)cfg_read_ini_file();
  // The ini file must have been read first. When switched on, this setting forces the double cycle
  // even if find_pr_done() does not find two ends.
  m_double_cycle = cfg_is_on("pgme_pr_double_cycle", false);
}

PGME_PR_ALGORITHM::~PGME_PR_ALGORITHM() = default;

// Rebuilds the list on each call and returns its length. The operation must be equal to op,
// whereas set_active_device() accepts one shared bit.
std::uint32_t PGME_PR_ALGORITHM::collect_pr_devices(std::uint32_t op) {
  m_pr_devices.clear();
  for (const PGM_CHAIN_ELEMENT* element : get_chain()) {
    const bool pr = (element->get_flags() & PGM_FLAG_PARTIAL_RECONFIG) != 0 ||
                    !FIO_PATH(element->get_pr_path()).file_name().empty();
    if (pr && element->get_pr_operation() == op) m_pr_devices.push_back(element->get_position());
  }
  return static_cast<std::uint32_t>(m_pr_devices.size());
}

// Marks the devices that the next step works on: all suitable ones for DEFAULT_STATE, otherwise
// the one at the given position. Returns whether any was marked.
bool PGME_PR_ALGORITHM::set_active_device(std::uint32_t device_index, std::uint32_t op_mask) {
  bool any = false;
  if (device_index == DEFAULT_STATE) m_n_active = 0;
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    const PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
    PGME_ALG_OP_MASK& state = m_device_states[i];
    // Cleared before the tests, so a device skipped below does not stay active from an earlier
    // call.
    state.set_flag(0, false);
    const std::uint32_t ops = element->get_pr_operation();
    if (!marked(element) || ops == 0) continue;
    if ((ops & op_mask) != 0 && (device_index == DEFAULT_STATE || device_index == element->get_position())) {
      state.set_flag(0, true);
      any = true;
    }
    // Counts the devices that have a reconfiguration operation at all, whether or not op_mask
    // selected them.
    if (device_index == DEFAULT_STATE) ++m_n_active;
  }
  // Padding and mask go to the chain after the loop, when the states are complete.
  m_pr_chain->set_padding(device_index);
  m_pr_chain->set_mask(m_device_states.get());
  m_current_device_index = device_index;
  return any;
}

// ---------------------------------------------------------------------------
// Node access.

bool PGME_PR_ALGORITHM::select_node_instruction(SLD_NODE node, std::uint32_t instruction, SLD_ERROR* code) {
  // The instruction last loaded is remembered, and loading it again costs no access. In that case
  // *code is left unwritten, so a caller that reads it must set it first, as terminate() does.
  if (instruction == m_node_instruction) return true;
  const SLD_ERROR rc = sld_node_access_ir(node, instruction, nullptr, 0);
  // Only a load that took effect is remembered.
  m_node_instruction = rc == SLD_OK ? instruction : 15;
  if (code != nullptr) *code = rc;
  return node_ok(rc);
}

// The node must already have the kStatus instruction loaded, otherwise this shifts some other
// register.
bool PGME_PR_ALGORITHM::read_status_word(SLD_NODE node, std::uint32_t* status) {
  const std::uint32_t zero = 0;
  PGME_SLD_CAPTURES::SCOPE scope(m_captures);
  std::uint32_t* word = m_captures.take(1);
  const bool shifted = node_ok(sld_node_access_dr(node, kStatusBits, &zero, word, 0));
  // The captured word is used after the flush, not before. The flush runs even if the shift
  // failed, and both must succeed before *status is written.
  const bool flushed = node_ok(m_captures.flush(node));
  if (!shifted || !flushed) return false;
  *status = *word & ((1u << kStatusBits) - 1u);
  PGME_PR_ALGORITHM::dump_pr_status(*status);
  return true;
}

void PGME_PR_ALGORITHM::dump_pr_status(std::uint32_t status) {
  pgme_debug_log("---- PR IP INFO is 0x%08X ----", status);
  for (std::uint32_t bit = 0; bit < kStatusBits; ++bit)
    pgme_debug_log("PR IP INFO - %s : %d", kStatusNames[bit], static_cast<int>((status >> bit) & 1u));
}

// Without wait it reads once and returns whatever the status is. With wait it polls until the node
// is ready to take data, an access fails or the time runs out. It leaves kStatus loaded, so data
// can follow only after another select.
bool PGME_PR_ALGORITHM::read_pr_status(SLD_NODE node, std::uint32_t* status, bool wait) {
  const std::time_t start = gen_get_time_sec();
  for (;;) {
    // A status that could not be read fails the read.
    if (!select_node_instruction(node, kStatus) || !read_status_word(node, status)) return false;
    if (!wait) return true;
    const std::uint32_t ready = kReadyForData | kFreeze | kPrReady;
    // Needs all three ready bits and none of the done or error bits: 0x38 ends the wait, while
    // 0x39, with CRC_ERROR set as well, goes on waiting.
    if ((*status & ready) == ready && (*status & (kPrDone | kPrError | kCrcError)) == 0) return true;
    // Tested after the status, so at least one read is judged before a timeout. The difference
    // must exceed 10 whole seconds.
    if (gen_get_time_sec() - start > static_cast<std::time_t>(kWaitLimitSec)) {
      pgme_post(make_msg_EPGME_PR_ACCESS_TIMEOUT());
      return false;
    }
    if (!node_ok(sld_node_rti(node, 5000))) return false;
    thr_msleep(500);
  }
}

// Each error bit gets its own message, so one status can post several. The success message is held
// back if there was an error: 0x1800, with PR_ERROR_REG and PR_DONE_REG set, reports the error
// alone.
bool PGME_PR_ALGORITHM::report_pr_errors(std::uint32_t status) {
  bool error = false;
  if ((status & kIncompatibleReg) != 0) {
    pgme_post(make_msg_EPGME_PR_ERROR_MESSAGE("Detected incompatible PR bitstream during operation"));
    error = true;
  }
  if ((status & kCrcErrorReg) != 0) {
    pgme_post(make_msg_EPGME_PR_ERROR_MESSAGE("Detected CRC_ERROR goes high during operation"));
    error = true;
  }
  if ((status & kPrErrorReg) != 0) {
    pgme_post(make_msg_EPGME_PR_ERROR_MESSAGE("Detected PR_ERROR goes high during operation"));
    error = true;
  }
  if (!error && (status & kPrDoneReg) != 0)
    pgme_post(make_msg_IPGME_PR_MESSAGE("Detected PR_DONE goes high during operation"));
  return error;
}

// Looks at the status in the middle of the stream. The return value tells whether the access
// worked, and *error whether the node reported a fault.
bool PGME_PR_ALGORITHM::check_pr_error(SLD_NODE node, bool* error) {
  std::uint32_t status = 0;
  if (!read_pr_status(node, &status, false)) return false;
  *error = (status & (kCrcErrorReg | kPrErrorReg)) != 0;
  // The status read switched the node to kStatus; without this reload the next data word would not
  // go to the data register.
  return select_node_instruction(node, kData);
}

// Repeats the reset until the node is idle and not frozen. A user stop ends it without a message.
bool PGME_PR_ALGORITHM::reset_pr_ip(SLD_NODE node) {
  std::uint32_t status = 0;
  for (std::uint32_t attempt = 1; attempt <= kResetAttempts; ++attempt) {
    if (user_stop()) return false;
    bool ok = select_node_instruction(node, kReset);
    pgme_debug_log("Resetting PR IP : Issue 5000 RTI");
    // The call stands before the && so that the idle clocks are issued even when loading the reset
    // instruction failed.
    ok = node_ok(sld_node_rti(node, 5000)) && ok;
    if (ok) {
      if (!select_node_instruction(node, kStatus)) {
        (void)node_ok(sld_node_rti(node, 5000));
        thr_msleep(500);
        ok = false;
      } else {
        ok = read_status_word(node, &status);
      }
    }
    if (!frozen_or_busy(status)) return ok;
    // A failed access ends the attempts at once. On the last attempt it goes on to the message
    // below instead.
    if (attempt < kResetAttempts && !ok) return false;
  }
  pgme_post(make_msg_EPGME_PR_ERROR_MESSAGE(
      "Can't reset the PR paramodule. This issue occured because the design was corrupted by an incompatible PR "
      "bitstream in the previous PR operation. You must reconfigure the device with a good design."));
  return false;
}

// ---------------------------------------------------------------------------
// The bitstream.

std::uint16_t PGME_PR_ALGORITHM::get_data_word(std::uint32_t bit, const std::uint8_t* bits, std::uint32_t n_bytes) {
  // Bits are taken lowest first, so the bytes 0xAE, 0xFB at bit 0 give the word 0xFBAE.
  std::uint16_t word = 0;
  for (std::uint32_t k = 0; k < 16; ++k) {
    // Widened to 64 bits so that adding k near the top of the 32-bit range cannot wrap to the
    // start of the data.
    const std::uint64_t b = std::uint64_t(bit) + k;
    // Bits past the end stay 0, which pads a partial last word.
    if (b / 8 >= n_bytes) break;
    if ((bits[b / 8] >> (b % 8)) & 1u) word = static_cast<std::uint16_t>(word | (1u << k));
  }
  return word;
}

// Returns true for exactly two matches, plain and compressed taken together. *first and
// *compressed are not written when nothing matches, so the caller must preset them.
bool PGME_PR_ALGORITHM::find_pr_done(const std::uint8_t* bits, std::uint32_t n_bytes, std::uint32_t n_words,
                                     std::uint32_t* first, bool* compressed) {
  std::uint16_t window[14] = {};  // oldest first
  std::uint32_t found = 0;
  // A pattern is recognised when it reaches the front of the window, 13 words after its first word
  // was taken in. The extra turns, filled with 0xFFFF, push a short pattern at the very end of the
  // data that far.
  for (std::uint64_t i = 0; i < std::uint64_t(n_words) + 15; ++i) {
    for (int k = 0; k < 13; ++k) window[k] = window[k + 1];
    window[13] = i < n_words ? get_data_word(static_cast<std::uint32_t>(16 * i), bits, n_bytes) : 0xFFFF;
    const bool plain = std::equal(window, window + 14, kPlainDone);
    const bool packed = std::equal(window, window + 7, kCompressedDone);
    if (!plain && !packed) continue;
    // The window's front word was taken in 13 turns earlier: a match at i = 20 starts at word 7.
    // Unfilled slots hold 0 and both patterns begin with a nonzero word, so no match comes before
    // i = 13 and the difference is not negative.
    const std::uint32_t p = static_cast<std::uint32_t>(i - 13);
    if (packed) *compressed = true;
    pgme_debug_log(plain ? "Plain PR: Found PR_DONE instruction at word addressing 0x%08X or %d"
                         : "Compressed PR: Found PR_DONE instruction at word addressing 0x%08X or %d",
                   p, static_cast<int>(p));
    // Keeps the first position; later matches raise the count alone.
    if (found == 0) *first = p;
    ++found;
  }
  pgme_debug_log("Found %d PR_DONE instruction in this PR bitstream (checking available for plain and compressed "
                 "bitstream)",
                 static_cast<int>(found));
  if (found != 2) return false;
  pgme_post(make_msg_IPGME_PR_MESSAGE("Found 2 PR_DONE instructions in the specified bitstream"));
  return true;
}

// ---------------------------------------------------------------------------
// Steps.

bool PGME_PR_ALGORITHM::find_node(std::uint32_t position, SLD_HUB hub, std::uint8_t count) {
  // Takes the first node with the right manufacturer and type, and passes over nodes whose
  // information cannot be read. If none fits, an error is posted.
  for (std::uint8_t k = 0; k < count; ++k) {
    SLD_NODE_INFO info{};
    if (sld_hub_get_node_info(hub, k, &info) != SLD_OK) continue;
    if (info.manufacturer != kPrManufacturer || info.node_type != kPrNodeType) continue;
    // Tells initialize() not to search the hubs of later devices.
    m_pr_ip_found = true;
    PGM_CHAIN_ELEMENT* element = (*m_chain)[position];
    element->set_flags(element->get_flags() | PGM_FLAG_PARTIAL_RECONFIG);
    pgme_debug_log("Device %d PR IP is version %d", static_cast<int>(position + 1), static_cast<int>(info.version));
    const SLD_ERROR opened = sld_node_open(hub, k, &m_node);
    if (opened != SLD_OK) {
      // Zero means no open node, which is what terminate() tests before it releases and closes.
      m_node = 0;
      pgme_report_sld_error(opened);
      return false;
    }
    const SLD_ERROR lock = sld_node_lock_manual(m_node, pgme::kLockTimeoutMs);
    // After a failed lock the handle stays in m_node, where terminate() finds it to close.
    if (lock != SLD_OK) {
      pgme_report_sld_error(lock);
      return false;
    }
    std::uint32_t status = 0;
    if (!read_pr_status(m_node, &status, false)) return m_fault.result(false);
    pgme_post(make_msg_IPGME_PR_MESSAGE((status & kInternalHost) != 0
                                            ? "Detected PR Paramodule is configured as Internal Host"
                                            : "Detected PR Paramodule is configured as External Host"));
    return true;
  }
  pgme_post(make_msg_EPGME_PR_IP_NOT_IN_CHAIN());
  return false;
}

// Opens the hub of each active device and looks for the node until one is found. On failure the
// hubs and node opened so far stay recorded for terminate() to close.
bool PGME_PR_ALGORITHM::initialize(std::uint32_t device_index) {
  m_pr_ip_found = false;
  (void)set_active_device(device_index, DEFAULT_STATE);
  // The trailing parentheses set all handles to zero, which terminate() takes as not open.
  m_hubs.reset(new SLD_HUB[chain_size()]());
  const char* name = pgme_sld_hardware_name(m_hardware_id);
  if (name == nullptr) return false;
  std::uint32_t count = 0;
  const SLD_DEVICE_ID* ids = nullptr;
  SLD_ERROR listed = SLD_OK;
  if (!pgme_sld_device_list(name, chain_size(), true, &count, &ids, &listed)) {
    pgme_report_device_list_length(count, ids, chain_size(), listed);
    return false;
  }
  for (std::uint32_t position = 0; position < chain_size(); ++position) {
    if (!m_device_states[position].active()) continue;
    // The device list is indexed by chain position, the same index that m_hubs and m_device_states
    // use.
    if (sld_hub_open(name, ids[position], &m_hubs[position]) != SLD_OK) {
      pgme_post(make_msg_EPGME_PR_IP_NOT_IN_CHAIN());
      return false;
    }
    std::uint8_t nodes = 0;
    const bool counted = sld_hub_get_number_of_nodes(m_hubs[position], &nodes) == SLD_OK;
    pgme_debug_log("Detected hardware: %s node count->%d", name, static_cast<int>(nodes));
    if (!counted) {
      pgme_post(make_msg_EPGME_PR_IP_NOT_IN_CHAIN());
      return false;
    }
    // One node serves the whole object, so the first active device has to have it. Hubs of later
    // active devices are opened but not searched.
    if (!m_pr_ip_found && !find_node(position, m_hubs[position], nodes)) return false;
  }
  return true;
}

// Sends the words in order. The return value covers failed accesses and *error a fault reported by
// the node; the stream can end early with true and *error set, so the caller must test both.
bool PGME_PR_ALGORITHM::stream(const std::uint8_t* bits, std::uint32_t n_bytes, std::uint32_t n_words,
                               std::uint32_t double_point, bool double_cycle, bool* error) {
  if (!select_node_instruction(m_node, kData)) return false;
  // The status is checked about every tenth: for 1000 words after words 100, 200 and so on up to
  // 900. With fewer than 10 words the step is 0, and the one check comes after word 0.
  const std::uint32_t step = n_words / 10;
  std::uint32_t next_check = step;
  bool ok = true;
  for (std::uint32_t i = 0; i < n_words && ok && !*error; ++i) {
    const std::uint32_t word = get_data_word(16 * i, bits, n_bytes);
    if (!node_ok(sld_node_access_dr(m_node, 16, &word, nullptr, 0))) {
      ok = false;
      break;
    }
    if (i == next_check) {
      ok = check_pr_error(m_node, error);
      next_check += step;
    }
    // Gives the node idle clocks after the first end pattern, before words of the second cycle
    // follow.
    if (ok && double_cycle && i == double_point) {
      pgme_debug_log("Double PR: just sent first PR_DONE instruction");
      pgme_debug_log("Issue 5000 RTI to meet back-to-back PR_REQUEST spec");
      ok = node_ok(sld_node_rti(m_node, 5000));
    }
    if (i < 20) pgme_debug_log("The FIRST 20 PR data being programmed at data_word_count %d is 0x%04X", i, word);
    if (n_words - i < 21) pgme_debug_log("The LAST 20 PR data being programmed at data_word_count %d is 0x%04X", i, word);
    // The product is formed in 64 bits because i * 100 can exceed 32. Dividing by one more than
    // the word count keeps the value below 100, which program() reports when all is done.
    set_percent_complete(static_cast<std::uint32_t>(std::uint64_t(i) * 100u / (std::uint64_t(n_words) + 1)));
  }
  return ok;
}

// Loads the file, prepares the node, streams the data and brings the node back to rest. program()
// passes *ready as true; it is replaced once the request has been made, so a failure before that
// point still leads to the recovery below.
bool PGME_PR_ALGORITHM::program_element(PGM_CHAIN_ELEMENT* element, bool* ready, bool* error) {
  pgme_post(make_msg_IPGME_PARTIAL_RECONFIG_STARTED(static_cast<int>(element->get_position() + 1)));
  // The bits streamed below belong to this temporary element, so it must live until the stream has
  // ended.
  PGM_CHAIN_ELEMENT pr_element(nullptr);
  pr_element.set_path(FIO_PATH(pr_file(element)).full_path());
  pr_element.set_operation_mask(PGM_OP_PROGRAM);
  if (!PGM_CHAIN_ELEMENT::create_chain_element(&pr_element, true, nullptr, true, PGMIO_CONFIG_SCHEME(0), false))
    internal_error_pr("Failed to create chain element for prpof", 1161);
  const PGMIO_BITFIELD* bitfield = pr_element.get_bitfield();
  const std::uint8_t* bits = bitfield != nullptr ? bitfield->get_base_address() : nullptr;
  if (bits == nullptr) internal_error_pr("data_ptr != NULL", 1168);
  const std::uint64_t n_bits = bitfield->get_bit_size();
  std::uint64_t bytes = (n_bits + 7) / 8;
  // This byte count is only logged: 40 bits give 5 and then 6 bytes, while the stream uses n_words
  // = 3 and n_bytes = 5.
  if (n_bits % 16 != 0) {
    pgme_debug_log("(databuf_bit_size %% 16) != 0");
    ++bytes;
  }
  // Every whole 16 bits is a word and a remainder one more.  (The byte
  // count with its extra byte would add a word of padding for a remainder
  // above 8 bits.)
  const std::uint32_t n_words = static_cast<std::uint32_t>((n_bits + 15) / 16);
  // Only what the bitfield holds is read; the padding reads as 0.
  const std::uint32_t n_bytes = static_cast<std::uint32_t>((n_bits + 7) / 8);
  pgme_debug_log("PR bitstream size (bit) : %d", static_cast<int>(n_bits));
  pgme_debug_log("PR bitstream size (byte) : %d", static_cast<int>(bytes));
  pgme_debug_log("PR bitstream size (word) : %d", static_cast<int>(n_words));

  // Preparation.
  std::uint32_t status = 0;
  bool ok = select_node_instruction(m_node, kStart) && read_pr_status(m_node, &status, false);
  // A node left frozen or busy by an earlier operation is reset before it gets a new request.
  if (ok && frozen_or_busy(status)) {
    if ((status & kJtagIdle) != 0) ok = select_node_instruction(m_node, kPrIdle);
    ok = ok && reset_pr_ip(m_node);
  }
  ok = ok && select_node_instruction(m_node, kPrIdle);
  std::uint32_t double_point = 0;
  bool two = false;
  if (ok) {
    std::uint32_t first = 0;
    bool compressed = false;
    two = find_pr_done(bits, n_bytes, n_words, &first, &compressed);
    double_point = first;
    // Moves from the start of the first pattern to the word after which stream() pauses: a plain
    // pattern at word 100 gives 115, a compressed one 108.
    if (two) double_point += compressed ? 8 : 15;
  }
  const bool double_cycle = two || m_double_cycle;
  if (ok && double_cycle) {
    pgme_post(make_msg_IPGME_PR_MESSAGE("Configuring Partial Reconfiguration Paramodule to handle double PR cycle"));
    pgme_debug_log("Issue double PR cycle instruction");
    // Has to be loaded before the request below, since it prepares the node for two cycles.
    ok = select_node_instruction(m_node, kDoubleCycle);
  }
  if (ok) {
    // Data may be sent after the wait has seen the node ready; if it does not become ready,
    // nothing is streamed.
    ok = select_node_instruction(m_node, kRequest);
    *ready = ok && read_pr_status(m_node, &status, true);
    ok = *ready;
  }

  // The stream and its end.
  const bool streamed = ok && stream(bits, n_bytes, n_words, double_point, double_cycle, error);
  // Sent even when the stream failed or did not start, so that the node is told of the end before
  // its status is read.
  const bool ended = select_node_instruction(m_node, kEndOfStream);
  bool idle_ok = true;
  if (streamed) idle_ok = node_ok(sld_node_rti(m_node, 1000));
  const bool read = read_pr_status(m_node, &status, false);
  if (ended && read && report_pr_errors(status)) *error = true;
  bool recovered = true;
  // Resets the node unless the end was sent, the status was read and it shows the node at rest. If
  // the wait ended without ready, this is skipped.
  if (*ready && !(ended && read && !frozen_or_busy(status))) {
    if ((status & kJtagIdle) != 0) recovered = select_node_instruction(m_node, kPrIdle);
    recovered = recovered && reset_pr_ip(m_node);
  }
  // *error is not part of the result; program() tests it separately.
  return ok && streamed && ended && idle_ok && read && recovered;
}

std::uint32_t PGME_PR_ALGORITHM::program(std::uint32_t device_index) {
  pgme_debug_log("Starting to configure PR bitstream...");
  set_percent_complete(0);
  (void)set_active_device(DEFAULT_STATE, PGM_OP_PROGRAM);
  for (std::uint32_t i = 0; i < chain_size(); ++i) {
    PGM_CHAIN_ELEMENT* element = (*m_chain)[i];
    if (device_index != DEFAULT_STATE && element->get_position() != device_index) continue;
    if (user_stop()) return 0;
    bool ready = true, error = false, ok = false;
    if (m_device_states[i].active()) ok = program_element(element, &ready, &error);
    const int number = static_cast<int>(element->get_position() + 1);
    // The last test catches a fault that m_fault recorded even though the calls above reported
    // success.
    if (ok && ready && !error && !m_fault.failed()) {
      const std::string text =
          "Successfully performed Partial Reconfiguration operation at device index " + std::to_string(number);
      pgme_post(make_msg_IPGME_PR_MESSAGE(text.c_str()));
    } else {
      // The hub's error of the call that failed, then the device's result.
      (void)m_fault.result(false);
      const std::string text =
          "Failed to perform Partial Reconfiguration operation at device index " + std::to_string(number);
      pgme_post(make_msg_EPGME_PR_ERROR_MESSAGE(text.c_str()));
      // The first failure ends the run, and later devices are not started.
      return 0;
    }
  }
  set_percent_complete(100);
  return 1;
}

// Gives back the node and then the hubs, carrying on after an error so that as much as possible is
// closed. It may be called after an initialize() that failed part way, because handles that were
// not opened are zero.
bool PGME_PR_ALGORITHM::terminate(std::uint32_t device_index) {
  // A release the node did not take leaves it with the reconfiguration:
  // reported and failed, as a failed unlock is.
  bool result = true;
  if (m_node != 0) {
    SLD_ERROR code = SLD_OK;
    // The flush carries the release out: a release left queued would be
    // dropped with the node handle, the paramodule never released.
    if (select_node_instruction(m_node, kPrRelease, &code)) code = m_captures.flush(m_node);
    // The unlock is tried only after the release has gone through; otherwise code keeps the
    // earlier error, which is the one reported.
    if (code == SLD_OK) code = sld_node_unlock(m_node);
    if (code != SLD_OK) {
      pgme_report_sld_error(code);
      result = false;
    }
  }
  // A node or hub the hub does not close is still held: no success.
  const auto closed = [&](SLD_ERROR code) {
    // result also serves as the mark that an error has been posted, so one failure does not bring
    // a row of messages. Later errors still leave the result false.
    if (code != SLD_OK && result) {
      pgme_report_sld_error(code);
      result = false;
    }
  };
  // The node was opened through a hub, so it is closed before the hubs are.
  if (m_node != 0) closed(sld_node_close(m_node));
  // Cleared even if the close failed, so a second call does not use the handle again.
  m_node = 0;
  if (m_hubs != nullptr) {
    for (std::uint32_t i = 0; i < chain_size(); ++i) {
      // With a single device index the hubs of the other positions stay open, although the node
      // has been closed in either case.
      if (m_hubs[i] == 0 || (device_index != DEFAULT_STATE && i != device_index)) continue;
      closed(sld_hub_close(m_hubs[i]));
      m_hubs[i] = 0;
    }
  }
  return result;
}
