// Integer and string conversions shared by the generators.
#ifndef TZL_UTIL_H
#define TZL_UTIL_H

#include <string>

// Decimal text of a number, with a leading "-" when negative.
std::string tzl_int_to_string(int value);

// The smallest k with 2 to the power k at least `value` (0 for values up to
// 1): the number of bits that address `value` items.
int tzl_ceil_log2(long long value);

// The smallest k with base to the power k at least `value` (0 for values up
// to 1, and for a base below 2): the number of tree levels that reduce
// `value` operands by `base` per level.
int tzl_ceil_log(long long value, int base);

// The smallest k, at least `minimum`, with base to the power k at least
// `count`: the width of a counter that holds 0 to count - 1 in that base
// (`minimum` for counts up to 1 and for a base below 2).
int tzl_get_ceil_quotient_closest_to_power_of(int base, long long count, int minimum);

// base to the power exponent (1 for a non-positive exponent).
long long tzl_power(long long base, int exponent);

// Text of a number in the given base (2 to 16, lower-case digits), with a
// leading "-" when negative; base 10 for any other base.
std::string tzl_long_to_string(long long value, int base);

// True when the text is a decimal integer (optional sign, at least one digit,
// nothing else) that fits in an int.
bool tzl_is_integer_value(const std::string &text);

// Returns the text up to the first separator character and removes that token
// and the separator characters that follow it from `text`, so that repeated
// calls end with `text` empty.  The flag is accepted for compatibility and
// has no effect.
std::string tzl_get_token(std::string &text, const std::string &separators, bool flag);

// Converts "0x..." (hexadecimal), "0b..." (binary) or decimal text into binary
// digits, most significant first, without leading zeros ("0" for zero).
// Returns false, leaving `bits` empty, for any other text.
bool tzl_convert_numeric_string_to_binary_format(const std::string &text, std::string &bits);

// Makes the directory name end with a path separator.
void add_trailing_slashes_to_directory_name(std::string &directory);

// Deletes the file when it exists; true when it is gone afterwards.
bool tzl_remove_file(const std::string &name);

// The full path of the loaded shared library (or program) that holds the
// given address; without one, of the library that holds this function,
// which the plug-ins share a directory with. "" when it cannot be told.
// A plug-in passes the address of one of its own functions.
std::string tzl_get_module_path(const void *address = nullptr);

#endif
