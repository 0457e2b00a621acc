// Diagnostics of the programming engine: developer trace lines and the
// reporting of JTAG client failures.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "chain_client.h"

class MSG_BASE;

// Writes one trace line (printf-style) to the local debug output of the
// module "PGME" at level 2.
void pgme_debug_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Posts the engine message that matches a JTAG client result code; 0 and
// 80 (cancelled) post nothing.
void pgme_report_jlk_error(JLK_ERROR code);

// Reports a failing client result through pgme_report_jlk_error; true when
// `code` is 0.
bool pgme_check_jlk(JLK_ERROR code);

// A flush the client refused may leave the scans before it queued, to be
// carried out at the unlock or the close: the buffers they read into must
// stay in place.  Such a buffer is handed over here and kept from then on.
void pgme_keep_queued_reads(std::shared_ptr<void> owner);
template <typename BUFFER>
void pgme_keep_queued_buffer(BUFFER&& buffer) {
  pgme_keep_queued_reads(std::make_shared<std::decay_t<BUFFER>>(std::forward<BUFFER>(buffer)));
}

// Posts a message that a factory made, then deletes it.
void pgme_post(MSG_BASE* msg);
