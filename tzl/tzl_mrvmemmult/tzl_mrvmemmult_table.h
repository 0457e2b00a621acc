// The table of multiples that the memory-based multiplier keeps in its RAM:
// the coefficient read from its decimal text, held at the coefficient width,
// and the words of the table, addressed by B data bits.
#ifndef TZL_MRVMEMMULT_TABLE_H
#define TZL_MRVMEMMULT_TABLE_H

#include <string>
#include <vector>

#include "mlib_integer.h"

struct MRVMEMMULT_TABLE_SHAPE {
    bool single_cycle = false;
    // Single cycle only: the address is the signed B-bit data value.
    bool signed_data = false;
    bool signed_coeff = false;
    int product_width = 0;
    int bits_per_cycle = 0;
    int width_c = 0;
};

// Width of the product: WC + WD bits, or the wider width when one operand
// is a single unsigned bit (0 or 1 times the other). A single signed bit
// is 0 or -1, whose product needs the extra bit.
int mrvmemmult_product_width(int width_d, int width_c, bool signed_data, bool signed_coeff);

// Width of a table word: the product in one clock; else B + WC bits, or
// B x WC when B is 1 or the coefficient a single unsigned bit.
int mrvmemmult_word_width(const MRVMEMMULT_TABLE_SHAPE &shape);

// An optional leading "-" and at least one decimal digit, read exactly;
// false (value untouched) for any other text.
bool mrvmemmult_parse_coefficient(const std::string &text, MLIB_SINTEGER &value);

// The coefficient held at width_c signed bits. A value outside the range
// of width_c is adjusted: beyond +-2^width_c it becomes 0, else it wraps by
// 2^width_c; out_of_range tells whether it was.
MLIB_SINTEGER mrvmemmult_hold_coefficient(const MLIB_SINTEGER &exact, int width_c, bool &out_of_range);

// The 2^B words of the table as upper-case hexadecimal texts of the word
// width; word j holds j x coefficient (the signed data value x coefficient
// for a single-cycle table of signed data), modulo 2^W.
std::vector<std::string> mrvmemmult_table_words(const MRVMEMMULT_TABLE_SHAPE &shape, const MLIB_SINTEGER &coefficient);

#endif
