// Round functions shared by the AES kit and the bitstream encryption class.
// Internal to prog_aes: not exported.
#ifndef PGMIO_AES_CORE_H
#define PGMIO_AES_CORE_H

#include <cstddef>
#include <cstdint>

#define PGMIO_INTERNAL __attribute__((visibility("hidden")))

namespace pgmio {

// Overwrites n bytes with zeros in a way the optimiser must keep, so that key
// material does not outlive its use.
PGMIO_INTERNAL void secure_wipe(void *p, std::size_t n);

// A word from its four bytes, the first in the most significant position.
constexpr uint32_t word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return (uint32_t(b0) << 24) | (uint32_t(b1) << 16) | (uint32_t(b2) << 8) | uint32_t(b3);
}

inline uint32_t load_be32(const uint8_t *p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline void store_be32(uint8_t *p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

// SubWord of the key expansion.
PGMIO_INTERNAL uint32_t sub_word(uint32_t w);

// Key expansion: words 0 .. nk-1 of w must already hold the cipher key; fills
// the words up to 4 * (rounds + 1).
PGMIO_INTERNAL void expand_key_words(uint32_t *w, int nk, int rounds);

// Whether the kit's block functions run on the AES instructions: set when the
// library is loaded, from whether the processor has them.  Read on every
// block, so that choosing a path costs one test of a flag.
extern PGMIO_INTERNAL bool g_aes_instructions;

// Chooses the path of the block functions: the AES instructions when `use` is
// true and the processor has them, the table rounds otherwise.  Returns whether
// the instructions are in use afterwards.  Exported for the tests, which run
// the cipher both ways on one machine; not for concurrent use with the cipher.
__attribute__((visibility("default"))) bool aes_select_instructions(bool use);

// One block on the AES instructions, with a schedule of the kit's contexts
// (each round key as its 16 bytes in state order, see pgmio_aes_kit.h).
// rounds is 10, 12 or 14.  For decryption the schedule is the equivalent
// inverse cipher's, which is what the instructions expect.
PGMIO_INTERNAL void encrypt_block_instructions(const uint8_t *ks, int rounds, const uint8_t *in,
                                               uint8_t *out);
PGMIO_INTERNAL void decrypt_block_instructions(const uint8_t *ks, int rounds, const uint8_t *in,
                                               uint8_t *out);

}  // namespace pgmio

#endif
