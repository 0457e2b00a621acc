// A reference of single-error-correcting, double-error-detecting Hamming
// codes in the decoder's codeword layout, written from the code's
// definition: an encoder, and the decoder's answer for any received word.
//
// Layout (bit 0 first): data bits d0 to d(U-1), check bits c1 to cr (ck at
// bit U+k-1), the overall parity bit at bit V-1, V = U + r + 1. As Hamming
// positions 1 to V-1, ck sits at 2^(k-1) and the data bits fill the other
// positions in ascending order; ck is the parity of the data bits whose
// position has bit k-1 set, and the overall parity bit makes the whole
// codeword even.
#ifndef SECDED_REFERENCE_H
#define SECDED_REFERENCE_H

#include <bitset>
#include <cstdint>

#include "hdl_testing.h"

namespace secded {

const int MAX_CODEWORD = 72;
using WORD = std::bitset<MAX_CODEWORD>;

// r: the smallest count of check bits with 2^r >= U + r + 1.
int check_bits(int data_width);
int codeword_width(int data_width);
// The Hamming position of data bit i.
int data_position(int i);

WORD encode(int data_width, std::uint64_t data);
// The data bits of a received word.
std::uint64_t data_of(int data_width, const WORD &word);

struct DECODED {
    std::uint64_t q = 0;
    bool err_detected = false;
    bool err_corrected = false;
    bool err_fatal = false;
    bool syn_e = false;  // the received word has odd parity
};

// What the decoder answers for a received word: a single error in a data
// bit corrected, one in a check or the parity bit ignored, anything with
// even parity and a non-zero syndrome (two errors) uncorrectable; a
// syndrome that names no position is uncorrectable as well.
DECODED decode(int data_width, const WORD &received);

// The first width bits of a word as the HDL checks take them, and back.
hdl_testing::Bits to_bits(const WORD &word, int width);
WORD from_bits(const hdl_testing::Bits &bits);

}  // namespace secded

#endif
