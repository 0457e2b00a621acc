// AES rounds on the processor's AES instructions.  The kit's contexts hold
// each round key as its 16 bytes in state order, so a round key is one load:
// no conversion of the schedule on any block.
#include "pgmio_aes_core.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#include <wmmintrin.h>

namespace pgmio {

namespace {

// The explicit init is needed because this runs during static initialisation, when the compiler
// runtime may not yet have filled in its processor data. SSE4.1 is tested too, since the target
// attribute below lets the compiler emit it.
bool processor_has_aes() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse4.1");
}

// Asked once, when the library is loaded.
const bool g_available = processor_has_aes();

#define PGMIO_AES_TARGET __attribute__((target("aes,sse4.1")))

// Round key r starts at byte 16 * r, so key 10 is bytes 160 to 175. The unaligned load puts no
// alignment demand on ks.
PGMIO_AES_TARGET inline __m128i round_key(const uint8_t *ks, int r) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(ks + 16 * r));
}

}  // namespace

// Must stay below g_available, as initialisation follows definition order. Until then it reads
// false, which selects the table rounds.
bool g_aes_instructions = g_available;

bool aes_select_instructions(bool use) {
  g_aes_instructions = use && g_available;
  return g_aes_instructions;
}

// Relies on the caller for a valid round count and for testing the flag, as aes_encrypt does. The
// input is fully loaded before the store, so in and out may be the same block.
PGMIO_AES_TARGET void encrypt_block_instructions(const uint8_t *ks, int rounds, const uint8_t *in,
                                                 uint8_t *out) {
  __m128i s = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in)), round_key(ks, 0));
  s = _mm_aesenc_si128(s, round_key(ks, 1));
  s = _mm_aesenc_si128(s, round_key(ks, 2));
  s = _mm_aesenc_si128(s, round_key(ks, 3));
  s = _mm_aesenc_si128(s, round_key(ks, 4));
  s = _mm_aesenc_si128(s, round_key(ks, 5));
  s = _mm_aesenc_si128(s, round_key(ks, 6));
  s = _mm_aesenc_si128(s, round_key(ks, 7));
  s = _mm_aesenc_si128(s, round_key(ks, 8));
  s = _mm_aesenc_si128(s, round_key(ks, 9));
  // With 12 rounds, keys 10 and 11 are used here and key 12 below; with 14, keys 10 to 13 and then
  // 14.
  if (rounds > 10) {
    s = _mm_aesenc_si128(s, round_key(ks, 10));
    s = _mm_aesenc_si128(s, round_key(ks, 11));
    if (rounds > 12) {
      s = _mm_aesenc_si128(s, round_key(ks, 12));
      s = _mm_aesenc_si128(s, round_key(ks, 13));
    }
  }
  // The final round has no MixColumns, hence its own instruction.
  s = _mm_aesenclast_si128(s, round_key(ks, rounds));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out), s);
}

PGMIO_AES_TARGET void decrypt_block_instructions(const uint8_t *ks, int rounds, const uint8_t *in,
                                                 uint8_t *out) {
  __m128i s = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in)), round_key(ks, 0));
  // aesdec applies InvMixColumns before adding the key, so aes_decrypt_key has already transformed
  // the inner keys and reversed their order.
  s = _mm_aesdec_si128(s, round_key(ks, 1));
  s = _mm_aesdec_si128(s, round_key(ks, 2));
  s = _mm_aesdec_si128(s, round_key(ks, 3));
  s = _mm_aesdec_si128(s, round_key(ks, 4));
  s = _mm_aesdec_si128(s, round_key(ks, 5));
  s = _mm_aesdec_si128(s, round_key(ks, 6));
  s = _mm_aesdec_si128(s, round_key(ks, 7));
  s = _mm_aesdec_si128(s, round_key(ks, 8));
  s = _mm_aesdec_si128(s, round_key(ks, 9));
  if (rounds > 10) {
    s = _mm_aesdec_si128(s, round_key(ks, 10));
    s = _mm_aesdec_si128(s, round_key(ks, 11));
    if (rounds > 12) {
      s = _mm_aesdec_si128(s, round_key(ks, 12));
      s = _mm_aesdec_si128(s, round_key(ks, 13));
    }
  }
  s = _mm_aesdeclast_si128(s, round_key(ks, rounds));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out), s);
}

}  // namespace pgmio

#else

namespace pgmio {

// Staying false keeps aes_encrypt and aes_decrypt on the table rounds, so the empty bodies below
// are not reached from them.
bool g_aes_instructions = false;
bool aes_select_instructions(bool) { return false; }
void encrypt_block_instructions(const uint8_t *, int, const uint8_t *, uint8_t *) {}
void decrypt_block_instructions(const uint8_t *, int, const uint8_t *, uint8_t *) {}

}  // namespace pgmio

#endif
