// The coefficient and the table of multiples of the memory-based
// multiplier.
#include "tzl_mrvmemmult_table.h"

namespace {

// Works out plus or minus 2^exponent by shifting 1 or -1 left. The width is set before the shift
// and leaves room for either sign: exponent 3 gives 6 bits, which hold both 8 and -8. The exponent
// must not be negative.
MLIB_SINTEGER power_of_two(int exponent, bool negative)
{
    MLIB_SINTEGER value(negative ? -1 : 1, static_cast<unsigned>(exponent) + 3);
    value <<= static_cast<unsigned>(exponent);
    return value;
}

}  // namespace

int mrvmemmult_product_width(int width_d, int width_c, bool signed_data, bool signed_coeff)
{
    // Multiplying the widths yields the wider one here, since one of them is 1. A signed single
    // bit takes the sum instead: -1 x -128 is 128, which needs 9 signed bits.
    if ((width_d == 1 && !signed_data) || (width_c == 1 && !signed_coeff))
        return width_c * width_d;
    return width_c + width_d;
}

int mrvmemmult_word_width(const MRVMEMMULT_TABLE_SHAPE &shape)
{
    if (shape.single_cycle)
        return shape.product_width;
    // The table is addressed by unsigned data bits.
    if (shape.bits_per_cycle == 1 || (shape.width_c == 1 && !shape.signed_coeff))
        return shape.bits_per_cycle * shape.width_c;
    return shape.bits_per_cycle + shape.width_c;
}

bool mrvmemmult_parse_coefficient(const std::string &text, MLIB_SINTEGER &value)
{
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    // Rejects an empty text and a lone "-", and bounds the width computed below.
    if (digits.empty() || digits.size() > MLIB_MAX_WIDTH / 8)
        return false;
    for (char digit : digits)
        if (digit < '0' || digit > '9')
            return false;
    // Four bits per decimal digit and a sign bit hold any value exactly.
    const unsigned width = static_cast<unsigned>(digits.size()) * 4 + 2;
    MLIB_SINTEGER sum(0, width);
    for (char digit : digits) {
        // Ten times the sum is built as eight times plus twice, so the eightfold copy must be
        // taken before sum is doubled. For "25", the 2 becomes 4 + 16, then 5 is added.
        MLIB_SINTEGER times_eight = sum << 3;
        sum <<= 1;
        sum += times_eight;
        sum += static_cast<int>(digit - '0');
    }
    if (negative)
        sum.complement_me();
    value = sum;
    return true;
}

MLIB_SINTEGER mrvmemmult_hold_coefficient(const MLIB_SINTEGER &exact, int width_c, bool &out_of_range)
{
    const MLIB_SINTEGER limit = power_of_two(width_c, false);
    const MLIB_SINTEGER half = power_of_two(width_c - 1, false);
    const MLIB_SINTEGER negative_half = power_of_two(width_c - 1, true);
    const MLIB_SINTEGER negative_limit = power_of_two(width_c, true);
    MLIB_SINTEGER value = exact;
    out_of_range = true;
    // With width_c 8, 200 becomes -56, -129 becomes 127, and 256 or -256 becomes 0. The range is
    // lopsided: -128 is kept, while 128 wraps to -128.
    if (exact >= limit || exact <= negative_limit)
        value = MLIB_SINTEGER(0, 1);
    else if (exact >= half)
        value = exact - limit;
    else if (exact < negative_half)
        value = exact + limit;
    else
        out_of_range = false;
    // Narrowed only after the comparisons, which need the exact value; by now it lies in the
    // signed range, so no significant bit is lost.
    value.bitwidth(static_cast<unsigned>(width_c));
    return value;
}

std::vector<std::string> mrvmemmult_table_words(const MRVMEMMULT_TABLE_SHAPE &shape, const MLIB_SINTEGER &coefficient)
{
    const int word_width = mrvmemmult_word_width(shape);
    const int bits = shape.bits_per_cycle;
    const bool signed_address = shape.single_cycle && shape.signed_data;
    std::vector<std::string> words;
    words.reserve(std::size_t{1} << bits);
    words.emplace_back("0");
    for (unsigned j = 1; j < (1u << bits); ++j) {
        // The address as a (bits + 1)-bit signed value, its top bit the
        // data sign when the address is signed.
        MLIB_SINTEGER address(j, static_cast<unsigned>(bits) + 1);
        // Narrowing makes the top address bit the sign, and widening again extends it: with 3
        // bits, j = 5 (101) becomes -3. With a coefficient of 7, that word is -21, or EB at 8
        // bits.
        if (signed_address)
            address.bitwidth(static_cast<unsigned>(bits)).bitwidth(static_cast<unsigned>(bits) + 1);
        MLIB_SINTEGER word = address * coefficient;
        word.bitwidth(static_cast<unsigned>(word_width));
        words.emplace_back(word.as_hex_string());
    }
    return words;
}
