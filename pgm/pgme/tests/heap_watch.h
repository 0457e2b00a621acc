// Memory given back while a queued scan of the JTAG client or the hub is
// still to write into it.  The sanitizer build finds such a write by
// itself; in other builds the program's allocation functions check each
// block given back, while a watch is armed.
#pragma once

#include <cstddef>

namespace heap_watch {

void arm(bool on);
// Blocks given back while a queued read pointed into them, since the last
// clear.
std::size_t caught();
void clear();

}  // namespace heap_watch
