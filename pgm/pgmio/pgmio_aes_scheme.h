// Constants of the bitstream encryption scheme (key-stream generator and CBC
// key derivation).  Whatever decrypts the bitstreams must use the same values.
#ifndef PGMIO_AES_SCHEME_H
#define PGMIO_AES_SCHEME_H

#include <cstdint>

namespace pgmio {
namespace scheme {

// Key-stream generator: 64 bits, taps 63, 54, 39, 32, 30, 18.  One step is a
// multiplication by x modulo x^64 + x^55 + x^40 + x^33 + x^31 + x^19 + 1, a
// primitive polynomial, so any non-zero seed runs through all 2^64 - 1 states.
inline constexpr int kLfsrTaps[6] = {63, 54, 39, 32, 30, 18};
inline constexpr int kLfsrTapCount = 6;
inline constexpr int kLfsrBytes = 8;

// Counter mode, 256-bit key: generator steps after each block.
inline constexpr int kCtrStepsPerBlock = 64;

// CBC mode: each draw steps the generator 40 times, then takes the 32 state
// bits 16 to 47 into the next 32 bits of the block being filled (bit i of a
// block is bit i % 8 of byte i / 8).
inline constexpr int kCbcStepsPerDraw = 40;
inline constexpr int kCbcDrawFirstBit = 16;
inline constexpr int kCbcDrawBits = 32;

// CBC seed A when byte 7 of the information block is 192 or more: bit i of the
// seed is bit (37 * i + 11) mod 128 of the block (64 distinct bits, as 37 is
// odd).
inline constexpr int kSeedAStride = 37;
inline constexpr int kSeedAOffset = 11;
inline constexpr uint8_t kSeedALimit = 192;

// CBC seed B: bit k of the 15-bit rearrangement is bit kSeedBMap[k] of the
// 16-bit field in bytes 8 (low) and 9 (high) of the information block; the
// seed is the rearrangement in bits 0-14, 15-29, 30-44 and 45-59 and the
// field's bits 0-3 in bits 60-63.
inline constexpr int kSeedBMap[15] = {14, 3, 9, 0, 12, 6, 1, 15, 10, 4, 7, 13, 2, 11, 5};

}  // namespace scheme
}  // namespace pgmio

#endif
