// Diagnostics of the programming engine: developer trace lines and the
// reporting of JTAG client failures.
#pragma once

#include "chain_client.h"

// Writes one trace line (printf-style) to the local debug output of the
// module "PGME" at level 2.
void pgme_debug_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Posts the engine message that matches a JTAG client result code; 0 and
// 80 (cancelled) post nothing.
void pgme_report_jlk_error(JLK_ERROR code);
