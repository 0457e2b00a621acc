// AES rounds on the processor's AES instructions.  The schedules of the kit
// hold each round key as four words with the byte of row 0 in the most
// significant position; the instructions take the key as 16 bytes in state
// order, so every word is byte-swapped on load.  The decryption schedule is
// already the equivalent inverse cipher's, which is what the instructions
// expect.
#include "pgmio_aes_core.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace pgmio {

namespace {

__attribute__((target("ssse3"))) inline __m128i round_key(const uint32_t *words) {
  const __m128i swap = _mm_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(words)), swap);
}

}  // namespace

bool aes_instructions_available() {
  static const bool available = __builtin_cpu_supports("aes") && __builtin_cpu_supports("ssse3");
  return available;
}

__attribute__((target("aes,ssse3"))) void encrypt_block_instructions(const uint32_t *rk, int rounds,
                                                                     const uint8_t *in, uint8_t *out) {
  __m128i state = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in)), round_key(rk));
  for (int r = 1; r < rounds; ++r)
    state = _mm_aesenc_si128(state, round_key(rk + 4 * r));
  state = _mm_aesenclast_si128(state, round_key(rk + 4 * rounds));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out), state);
}

__attribute__((target("aes,ssse3"))) void decrypt_block_instructions(const uint32_t *rk, int rounds,
                                                                     const uint8_t *in, uint8_t *out) {
  __m128i state = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in)), round_key(rk));
  for (int r = 1; r < rounds; ++r)
    state = _mm_aesdec_si128(state, round_key(rk + 4 * r));
  state = _mm_aesdeclast_si128(state, round_key(rk + 4 * rounds));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out), state);
}

}  // namespace pgmio

#else

namespace pgmio {

bool aes_instructions_available() { return false; }
void encrypt_block_instructions(const uint32_t *, int, const uint8_t *, uint8_t *) {}
void decrypt_block_instructions(const uint32_t *, int, const uint8_t *, uint8_t *) {}

}  // namespace pgmio

#endif
