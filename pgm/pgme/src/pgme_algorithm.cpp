// Diagnostics shared by the engine and its algorithms.
#include <cstdarg>
#include <memory>

#include "core_msg.h"
#include "pgme_diag.h"
#include "pgme_msgs.h"

namespace {

// Turns JTAG client error codes into posted messages and passes printf-style debug text on to the
// message system. Codes 0 and 80 post nothing, known codes get their own message, and the rest
// fall to the default, which shows the number. The function only reports: the caller still has to
// fail its own step.
const char* const kSource = "pgm/pgme/pgme_algorithm";

// Posts a message that a factory made, then deletes it.
void post_and_delete(MSG_BASE* msg) {
  // Takes ownership, so the message is freed once the post returns and the caller must not touch
  // it again.
  std::unique_ptr<MSG_BASE> owned(msg);
  MSG_POST::post(owned.get());
}

}  // namespace

void pgme_debug_log(const char* format, ...) {
  va_list values;
  va_start(values, format);
  // The values are read through the format, so the argument types must match it exactly.
  msg_local_vdebug(PGME_MODULE, 2, format, values);
  va_end(values);
}

void pgme_report_jlk_error(JLK_ERROR code) {
  switch (code) {
    case 0:
    case 80:
      return;
    case 2:
      post_and_delete(make_msg_EPGME_NOT_RESPONDING());
      return;
    case 32:
      post_and_delete(make_msg_EPGME_UNKNOWN_HARDWARE());
      return;
    case 36:
    case 88:
      post_and_delete(make_msg_EPGME_CHAIN_IN_USE());
      return;
    case 43:
    case 50: {
      const char* txt = jlk_get_error_info();
      // These two codes need the client's error text for their message, so a null text is an
      // internal error.
      if (txt == nullptr) MSG_INTERNAL_ERROR::report("txt != NULL", PGME_MODULE, kSource, __LINE__);
      post_and_delete(make_msg_EPGME_DEVICE_IN_USE(txt));
      return;
    }
    case 81:
      post_and_delete(make_msg_EPGME_NET_DOWN());
      return;
    case 82:
      post_and_delete(make_msg_IPGME_SERVER_ERROR());
      return;
    case 83:
      post_and_delete(make_msg_EPGME_OUT_OF_MEMORY());
      return;
    case 85:
      post_and_delete(make_msg_EPGME_PORT_IN_USE());
      return;
    case 86:
      post_and_delete(make_msg_EPGME_SERVER_HARDWARE_UNAVAILABLE());
      return;
    case 87:
      post_and_delete(make_msg_EPGME_BAD_JTAG_CHAIN());
      return;
    case 90:
      post_and_delete(make_msg_EPGME_HARDWARE_IS_DISABLED());
      return;
    default:
      // Keeps the number visible for codes that have no message of their own.
      post_and_delete(make_msg_EPGME_UNEXPECTED_ERROR(static_cast<int>(code)));
      return;
  }
}
