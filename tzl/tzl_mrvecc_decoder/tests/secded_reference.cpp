// SECDED reference: encoder and decoder answers.
#include "secded_reference.h"

namespace secded {

int check_bits(int data_width)
{
    int r = 0;
    while ((1 << r) < data_width + r + 1)
        ++r;
    return r;
}

int codeword_width(int data_width) { return data_width + check_bits(data_width) + 1; }

int data_position(int i)
{
    // Every power of two up to the position is a check bit's place.
    int position = i + 1;
    for (int power = 1; power <= position; power *= 2)
        ++position;
    return position;
}

namespace {

// The data bits below data_width.
std::uint64_t data_mask(int data_width)
{
    return data_width >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << data_width) - 1;
}

// data_position of every data bit a word can hold, worked out once: the
// search over flips encodes millions of words.
const int *data_positions()
{
    static const struct TABLE {
        int at[64];
        TABLE()
        {
            for (int i = 0; i < 64; ++i)
                at[i] = data_position(i);
        }
    } table;
    return table.at;
}

}  // namespace

std::uint64_t data_of(int data_width, const WORD &word)
{
    // The data bits are the word's lowest, and none is past bit 63.
    return (word & WORD(~std::uint64_t(0))).to_ullong() & data_mask(data_width);
}

WORD encode(int data_width, std::uint64_t data)
{
    int r = check_bits(data_width);
    int v = data_width + r + 1;
    data &= data_mask(data_width);
    // Check bit k covers the data bits whose position has bit k-1 set: the
    // check bits are the XOR of the positions of the data bits that are set.
    const int *positions = data_positions();
    unsigned syndrome = 0;
    for (std::uint64_t rest = data; rest != 0; rest &= rest - 1)
        syndrome ^= static_cast<unsigned>(positions[__builtin_ctzll(rest)]);
    WORD word(data);
    word |= WORD(syndrome) << static_cast<size_t>(data_width);
    word[static_cast<size_t>(v - 1)] = (__builtin_popcountll(data) + __builtin_popcount(syndrome)) % 2 == 1;
    return word;
}

DECODED decode(int data_width, const WORD &received)
{
    int r = check_bits(data_width);
    int v = data_width + r + 1;
    // The syndrome: the XOR of the positions that hold a 1.
    int syndrome = 0;
    for (int i = 0; i < data_width; ++i)
        if (received[static_cast<size_t>(i)])
            syndrome ^= data_position(i);
    for (int k = 1; k <= r; ++k)
        if (received[static_cast<size_t>(data_width + k - 1)])
            syndrome ^= 1 << (k - 1);
    int ones = 0;
    for (int b = 0; b < v; ++b)
        ones += received[static_cast<size_t>(b)];

    DECODED out;
    out.q = data_of(data_width, received);
    out.syn_e = ones % 2 == 1;
    if (syndrome == 0)
        return out;  // no error, or the parity bit alone
    bool check_position = (syndrome & (syndrome - 1)) == 0;
    if (out.syn_e && check_position)
        return out;  // a check bit alone: the data stand
    out.err_detected = true;
    if (out.syn_e) {
        for (int i = 0; i < data_width; ++i)
            if (data_position(i) == syndrome) {
                out.q ^= std::uint64_t(1) << i;
                out.err_corrected = true;
            }
    }
    out.err_fatal = !out.err_corrected;
    return out;
}

hdl_testing::Bits to_bits(const WORD &word, int width)
{
    hdl_testing::Bits bits(static_cast<unsigned>(width));
    for (int b = 0; b < width; ++b)
        bits.set_bit(static_cast<unsigned>(b), word[static_cast<size_t>(b)]);
    return bits;
}

WORD from_bits(const hdl_testing::Bits &bits)
{
    WORD word;
    for (unsigned b = 0; b < bits.width() && b < MAX_CODEWORD; ++b)
        word[b] = bits.bit(b);
    return word;
}

}  // namespace secded
