// The JAM/STAPL player.
#include "pgme_jbi.h"

#include <memory>
#include <string>

#include "core_gen.h"
#include "core_ini.h"
#include "core_mem.h"
#include "core_msg.h"
#include "pgme_common.h"
#include "pgme_diag.h"
#include "pgme_engine.h"
#include "pgme_msgs.h"
#include "pgmio_bitfield.h"

namespace {

// Plays the STAPL program held in a chain element's bitfield and turns the outcome into messages.
// Opening the chain hands a device handle to the interpreter, which keeps it for locking, for
// playing and for the final release. The public actions share one runner, which builds the list of
// DO_ settings, executes the program under the action's name and then posts or counts the result.
// Chain opening also notes a fast JTAG clock, which later shows up in that list, so it has to come
// before the actions.
const char* const kJbiSource = "pgm/pgme/pgme_jbi";
const char* const kJbiSite = "pgme_jbi";

// The initialisation list's entries in their fixed order.
const char* const kInitOff[16] = {
    "DO_ERASE=0",          "DO_BLANKCHECK=0",    "DO_PROGRAM=0",          "DO_VERIFY=0",
    "DO_SECURE=0",         "DO_SECURE_ALL=0",    "DO_CONFIGURE=0",        "DO_BLANK_CHECK=0",
    "DO_READ_USERCODE=0",  "DO_READ_UES=0",      "DO_INIT_CONFIGURATION=0", "DO_EXAMINE=0",
    "DO_REAL_TIME_ISP=0",  "DO_KEY_SECURE=0",    "DO_HALT_ON_CHIP_CC=0",  "DO_PFL_AT_HIGH_SPEED=0"};
// Must stay parallel to kInitOff and to the on[] array in make_jam_init_list: one index means the
// same setting in all three. Index 3, for instance, is DO_VERIFY in both tables.
const char* const kInitOn[16] = {
    "DO_ERASE=1",          "DO_BLANKCHECK=1",    "DO_PROGRAM=1",          "DO_VERIFY=1",
    "DO_SECURE=1",         "DO_SECURE_ALL=1",    "DO_CONFIGURE=1",        "DO_BLANK_CHECK=1",
    "DO_READ_USERCODE=1",  "DO_READ_UES=1",      "DO_INIT_CONFIGURATION=1", "DO_EXAMINE=1",
    "DO_REAL_TIME_ISP=1",  "DO_KEY_SECURE=1",    "DO_HALT_ON_CHIP_CC=1",  "DO_PFL_AT_HIGH_SPEED=1"};

// Pairs the action name given to the interpreter with the log format for its duration; the format
// takes exactly one int, the seconds.
struct ACTION {
  const char* name;
  const char* trace;
};
// Indexed directly by the kind, so the order of the rows matters. Row 0 is an empty placeholder
// that keeps the kinds and rows aligned.
const ACTION kActions[10] = {{nullptr, nullptr},
                             {"PROGRAM", "Programming time -- %d seconds"},
                             {"VERIFY", "Verifying time -- %d seconds"},
                             {"BLANKCHECK", "Blank Check time -- %d seconds"},
                             {"CONFIGURE", "Configuration time -- %d seconds"},
                             {"READ_CHECKSUM", "Programming time -- %d seconds"},
                             {"EXAMINE", "Blank Check time -- %d seconds"},
                             {"KEY_PROGRAM", "Programming time -- %d seconds"},
                             {"KEY_CONFIGURE", "Programming time -- %d seconds"},
                             {"ERASE", "Erasing time -- %d seconds"}};

}  // namespace

// The interpreter is created here and owned by this object; the destructor frees it with
// mem_delete, the counterpart of mem_new.
PGME_JBI::PGME_JBI(PGME_PROGRAMMER* owner)
    : m_owner(owner), m_interpreter(mem_new<PGME_JBI_ALGORITHM>(PGME_MODULE, kJbiSite, owner)) {}

PGME_JBI::~PGME_JBI() { mem_delete(m_interpreter); }

void PGME_JBI::bind(PGME_JTAG_CHAIN* jtag_chain) { m_interpreter->bind(jtag_chain); }

// The chain is locked only while the device is opened and again while the clock is read. On
// success the device handle belongs to the interpreter until release_device closes it.
bool PGME_JBI::open_device_chain(JLK_CHAIN* chain_handle) {
  JLK_ERROR code = jlk_lock_chain(chain_handle, 10000);
  if (code != JLK_OK) {
    pgme_report_jlk_error(code);
    return false;
  }
  JLK_OPEN* device = nullptr;
  code = jlk_open_entire_device_chain(chain_handle, &device, JLK_CHAIN_JTAG, "JAM Player");
  // A chain the cable keeps locked is not left behind a success.
  const JLK_ERROR unlocked = jlk_unlock_chain(chain_handle);
  // The first error wins: a failed unlock is reported only if the open itself succeeded.
  if (code == JLK_OK) code = unlocked;
  if (code != JLK_OK) {
    pgme_report_jlk_error(code);
    // The open may have worked and only the unlock failed; the handle has not reached the
    // interpreter yet, so it must be closed here or it would leak.
    if (device != nullptr) (void)jlk_close_device(device);
    return false;
  }
  m_interpreter->set_device(device);
  // Reading the clock is optional. If the lock or the parameter fails, m_high_speed keeps its
  // value and the open still succeeds; only a failed unlock turns the result into false.
  if (jlk_lock_chain(chain_handle, 10000) == JLK_OK) {
    std::uint32_t clock = 0;
    // The limit is exclusive: a reading of exactly 10000000 does not set the flag, 10000001 does.
    // Nothing here clears it again.
    if (jlk_get_parameter(chain_handle, "JtagClock", &clock) == JLK_OK && clock > 10000000u) m_high_speed = true;
    const JLK_ERROR released = jlk_unlock_chain(chain_handle);
    if (released != JLK_OK) {
      pgme_report_jlk_error(released);
      return false;
    }
  }
  return true;
}

// Works on the handle stored by open_device_chain, so that call must have succeeded first.
bool PGME_JBI::lock_device() {
  const JLK_ERROR code = jlk_lock(m_interpreter->get_device(), 10000, JLK_PACK_DEFAULT);
  if (code != JLK_OK) {
    pgme_report_jlk_error(code);
    return false;
  }
  return true;
}

// Unlocks before closing, since the handle is no longer usable afterwards. The stored handle is
// cleared even if either call fails, so a second call finds null and returns true without touching
// the device.
bool PGME_JBI::release_device() {
  JLK_OPEN* device = m_interpreter->get_device();
  if (device == nullptr) return true;
  const JLK_ERROR unlocked = jlk_unlock(device);
  const JLK_ERROR closed = jlk_close_device(device);
  m_interpreter->set_device(nullptr);
  // An unlock of a device that was never locked (the lock failed) says
  // nothing new.
  if (unlocked != JLK_OK && unlocked != JLK_ERR_NOT_LOCKED) pgme_report_jlk_error(unlocked);
  if (closed != JLK_OK) pgme_report_jlk_error(closed);
  return (unlocked == JLK_OK || unlocked == JLK_ERR_NOT_LOCKED) && closed == JLK_OK;
}

// Fills the list with pointers to string constants, so the caller frees nothing. A program action
// with only PGM_OP_VERIFY in the mask and no flags sets DO_ERASE, DO_PROGRAM, DO_VERIFY,
// DO_READ_USERCODE and DO_READ_UES to 1; the others stay 0, apart from DO_PFL_AT_HIGH_SPEED, which
// follows the clock.
void PGME_JBI::make_jam_init_list(const char* list[kInitListSize], int kind, std::uint32_t op_mask,
                                  const PGM_CHAIN_ELEMENT* element) const {
  if (element == nullptr) MSG_INTERNAL_ERROR::report("element != NULL", PGME_MODULE, kJbiSource, __LINE__);
  if (kind < JBI_KIND_PROGRAM || kind > JBI_KIND_ERASE)
    MSG_INTERNAL_ERROR::report("make_jam_init_list", PGME_MODULE, kJbiSource, __LINE__);
  bool on[16] = {};
  const std::uint32_t flags = element->get_flags();
  const bool program = kind == JBI_KIND_PROGRAM;
  const bool erase_kind = program || kind == JBI_KIND_ERASE;
  // Feeds both spellings, DO_BLANKCHECK and DO_BLANK_CHECK. A blank check action always sets it;
  // program and erase do so only when the mask asks.
  const bool blank = kind == JBI_KIND_BLANK_CHECK || (erase_kind && (op_mask & PGM_OP_BLANK_CHECK) != 0);
  const bool secure = program && (op_mask & PGM_OP_SECURE) != 0;
  const PGMIO_BITFIELD* bitfield = element->get_bitfield();
  const bool key_secure = bitfield != nullptr && (bitfield->get_jam_device_type() & 0x80) != 0;
  on[0] = erase_kind;
  on[1] = blank;
  on[2] = program;
  on[3] = kind == JBI_KIND_VERIFY || (program && (op_mask & PGM_OP_VERIFY) != 0);
  on[4] = secure;
  on[5] = secure;
  on[6] = kind == JBI_KIND_CONFIGURE;
  on[7] = blank;
  on[8] = program || kind == JBI_KIND_VERIFY || kind == JBI_KIND_CONFIGURE;
  on[9] = program || kind == JBI_KIND_VERIFY;
  on[10] = program && (flags & PGM_FLAG_INIT_CONFIGURATION) != 0;
  on[11] = kind == JBI_KIND_EXAMINE;
  on[12] = (flags & PGM_FLAG_REAL_TIME_ISP) != 0;
  on[13] = (kind == JBI_KIND_KEY_PROGRAM || kind == JBI_KIND_KEY_CONFIGURE) && key_secure;
  // Either the element's flag or the configuration setting is enough, but only for a configure
  // action.
  on[14] = kind == JBI_KIND_CONFIGURE &&
           ((flags & PGM_FLAG_HALT_ON_CHIP_CC) != 0 || cfg_is_on("HALT_ON_CHIP_CC", false));
  on[15] = m_high_speed;
  // Slots from 16 on are filled with null, so no entry is left uninitialised.
  for (int i = 0; i < kInitListSize; ++i) list[i] = i < 16 ? (on[i] ? kInitOn[i] : kInitOff[i]) : nullptr;
}

const char* PGME_JBI::status_text(int status) {
  switch (status) {
    case 1: return "Out of memory";
    case 2: return "File I/O error";
    case 4: return "Unexpected end of file";
    case 5: return "Undefined symbolic name";
    case 7: return "Integer overflow";
    case 8: return "Division by zero";
    case 9: return "CRC mismatch";
    case 10: return "Internal error";
    case 11: return "Bounds error";
    case 18: return "Unrecognized vector signal name";
    case 19: return "Processing cancelled";
    case 20: return "Stack error";
    case 21: return "Illegal instruction code";
    case 24: return "ACTION statement not found";
    default: return "Unknown error";
  }
}

// The interpreter's status takes precedence, and the exit code counts only when the status is
// JBI_SUCCESS. Status 8 gives "Division by zero" whatever the exit code; a successful run with
// exit code 6 gives the verify error, and exit code 3 reaches the default with its number in the
// text.
void PGME_JBI::post_failure(int status, std::int32_t exit_code) const {
  if (status != JBI_SUCCESS) {
    pgme_post(make_msg_EPGME_PROCESSING_ERROR(status_text(status)));
    return;
  }
  switch (exit_code) {
    case 2: pgme_post(make_msg_EPGME_JAM_DEVICE_IDCODE_ERROR()); break;
    case 5: pgme_post(make_msg_EPGME_JAM_DEVICE_BLANK_CHECK_ERROR()); break;
    case 6: pgme_post(make_msg_EPGME_JAM_DEVICE_VERIFY_ERROR()); break;
    case 7: case 9: pgme_post(make_msg_EPGME_CONFIGURATION_FAILED()); break;
    case 4: case 10: pgme_post(make_msg_EPGME_OPERATION_FAILED()); break;
    // The table names no other code: the failure names the code itself
    // rather than leaving the action's end unexplained.
    default: {
      const std::string text = "the STAPL program ended with exit code " + std::to_string(exit_code);
      pgme_post(make_msg_EPGME_PROCESSING_ERROR(text.c_str()));
      break;
    }
  }
}

// Succeeds only if the interpreter finished normally and the program's own exit code is 0; either
// one alone is not enough.
bool PGME_JBI::run_action(int kind, PGM_CHAIN_ELEMENT* element, void* context) {
  const char* list[kInitListSize];
  make_jam_init_list(list, kind, element != nullptr ? element->get_operation_mask() : 0, element);
  // These values are reached through the class, not through m_interpreter, so they carry over
  // between actions. An expectation left by a different kind of action would not fit this one and
  // is reset.
  if (PGME_JBI_ALGORITHM::last_success_kind() != kind) PGME_JBI_ALGORITHM::expected_ticks() = 0;
  const std::time_t start = gen_get_time_sec();

  const PGMIO_BITFIELD* bitfield = element->get_bitfield();
  const std::uint8_t* program = bitfield != nullptr ? bitfield->get_jam_buffer() : nullptr;
  const std::uint32_t size = bitfield != nullptr ? bitfield->get_jam_buffer_size() : 0;
  std::int32_t error_address = 0;
  std::int32_t exit_code = 0;
  // The interpreter takes a signed size, so larger values are capped at 0x7FFFFFFF; a size of
  // 0x80000000 would otherwise turn negative.
  const int status = m_interpreter->execute(program, static_cast<std::int32_t>(std::min<std::uint32_t>(size, 0x7FFFFFFF)),
                                            kActions[kind].name, list, &error_address, &exit_code, context);
  // Runs before the result is judged, so progress reaches 100 for failed and cancelled actions
  // too.
  if (pgme_get_last_percent() != 100 && m_owner != nullptr) m_owner->set_percent_complete(100);

  const bool success = status == JBI_SUCCESS && exit_code == 0;
  if (success) {
    PGME_JBI_ALGORITHM::last_success_kind() = kind;
    pgme_debug_log(kActions[kind].trace, static_cast<int>(gen_get_time_sec() - start));
    // Deferred successes are only counted; post_successes turns the count into messages later.
    if (m_defer_successes)
      ++m_successes;
    else
      pgme_post(make_msg_IPGME_OPERATION_SUCCEEDED());
  } else if (status == JBI_USER_ABORT) {
    // Earlier successes go out first, so the messages keep the order in which the actions ran.
    post_successes();
    PGME_JBI_ALGORITHM::expected_ticks() = 0;
    pgme_post(make_msg_IPGME_OPERATION_CANCELLED());
  } else {
    post_successes();
    post_failure(status, exit_code);
  }
  return success;
}

// Posts one message per counted success and brings the counter down to zero, so a repeated call
// posts nothing.
void PGME_JBI::post_successes() {
  for (; m_successes > 0; --m_successes) pgme_post(make_msg_IPGME_OPERATION_SUCCEEDED());
}

bool PGME_JBI::program(PGM_CHAIN_ELEMENT* element) { return run_action(JBI_KIND_PROGRAM, element, nullptr); }
bool PGME_JBI::verify(PGM_CHAIN_ELEMENT* element) { return run_action(JBI_KIND_VERIFY, element, nullptr); }
bool PGME_JBI::blank_check(PGM_CHAIN_ELEMENT* element) { return run_action(JBI_KIND_BLANK_CHECK, element, nullptr); }
bool PGME_JBI::configure(PGM_CHAIN_ELEMENT* element) { return run_action(JBI_KIND_CONFIGURE, element, nullptr); }
bool PGME_JBI::read_checksum(PGM_CHAIN_ELEMENT* element) {
  return run_action(JBI_KIND_READ_CHECKSUM, element, nullptr);
}
// The one action that passes a caller's context through to the interpreter; the others pass null.
bool PGME_JBI::examine(PGM_CHAIN_ELEMENT* element, void* context) {
  return run_action(JBI_KIND_EXAMINE, element, context);
}
bool PGME_JBI::key_program(PGM_CHAIN_ELEMENT* element) { return run_action(JBI_KIND_KEY_PROGRAM, element, nullptr); }
bool PGME_JBI::key_configure(PGM_CHAIN_ELEMENT* element) {
  return run_action(JBI_KIND_KEY_CONFIGURE, element, nullptr);
}
bool PGME_JBI::erase(PGM_CHAIN_ELEMENT* element) { return run_action(JBI_KIND_ERASE, element, nullptr); }
