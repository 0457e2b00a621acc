// Diagnostics of the programming engine: developer trace lines and the
// reporting of JTAG client failures.
#pragma once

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

// Posts a message that a factory made, then deletes it.
void pgme_post(MSG_BASE* msg);
