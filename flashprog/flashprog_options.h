// Numeric option values and byte ranges of the command line.
#ifndef FLASHPROG_OPTIONS_H
#define FLASHPROG_OPTIONS_H

#include <cstdint>

// Decodes one number: "0x" followed by hex digits, or decimal digits with an
// optional K/k (x1024) or M/m (x1048576) suffix and an optional trailing 'u'.
// Leading white space is skipped.  The value, taken as a signed 32-bit number,
// must lie in [minimum, maximum].  With `end` the position after the number is
// returned there; without it the number must end the text.  `value` is only
// written on success.
bool decode_int_option(int32_t* value, const char* text, int32_t minimum, int32_t maximum,
                       const char** end = nullptr);

// Decodes "<start>+<size>", "<start>,<size>" or "<start>-<end>" (end exclusive,
// not below start).  Both numbers lie in 0..0x7FFFFFFF.  `start` and `size` are
// only written on success.
bool decode_range(uint32_t* start, uint32_t* size, const char* text);

#endif
