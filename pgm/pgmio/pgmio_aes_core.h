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

// One block through `rounds` rounds with the encryption schedule rk; the final
// round uses the round key at word 4 * rounds.  rounds must be 0 or more.
PGMIO_INTERNAL void encrypt_block(const uint32_t *rk, int rounds, const uint8_t *in, uint8_t *out);

// Whether the processor has the AES instructions (asked once).
PGMIO_INTERNAL bool aes_instructions_available();
// One block on the AES instructions: rounds 1 or more; rk as for
// encrypt_block, or an equivalent-inverse-cipher schedule for decryption.
PGMIO_INTERNAL void encrypt_block_instructions(const uint32_t *rk, int rounds, const uint8_t *in,
                                               uint8_t *out);
PGMIO_INTERNAL void decrypt_block_instructions(const uint32_t *rk, int rounds, const uint8_t *in,
                                               uint8_t *out);

}  // namespace pgmio

#endif
