// The table-driven AES rounds, the form every processor runs; the kit takes
// the processor's AES instructions instead where they exist, with the same
// results.  Internal to prog_aes (and its tests).
//
// Two layouts of a schedule are read: words holding four key bytes with the
// first in the most significant position (the bitstream class's own schedule),
// and the kit's contexts, where each round key is its 16 bytes in state order.
#ifndef PGMIO_AES_ROUNDS_H
#define PGMIO_AES_ROUNDS_H

#include <cstdint>

#include "pgmio_aes_core.h"
#include "pgmio_aes_kit.h"

namespace pgmio {

// Word i of a schedule in either layout.
struct schedule_words {
  const uint32_t *w;
  uint32_t operator[](int i) const { return w[i]; }
};
struct schedule_bytes {
  const uint8_t *b;
  uint32_t operator[](int i) const { return load_be32(b + 4 * i); }
};

// Encryption of one block through `rounds` rounds (0 or more) with the
// schedule rk.
template <class Schedule>
inline void encrypt_rounds_tables(Schedule rk, int rounds, const uint8_t *in, uint8_t *out) {
  const uint32_t(*T)[256] = aes_enc_table;
  const uint8_t *S = aes_sbox;
  uint32_t s0 = load_be32(in) ^ rk[0];
  uint32_t s1 = load_be32(in + 4) ^ rk[1];
  uint32_t s2 = load_be32(in + 8) ^ rk[2];
  uint32_t s3 = load_be32(in + 12) ^ rk[3];
  for (int r = 1; r < rounds; ++r) {
    const int k = 4 * r;
    uint32_t t0 = T[0][s0 >> 24] ^ T[1][(s1 >> 16) & 0xff] ^ T[2][(s2 >> 8) & 0xff] ^ T[3][s3 & 0xff] ^ rk[k];
    uint32_t t1 = T[0][s1 >> 24] ^ T[1][(s2 >> 16) & 0xff] ^ T[2][(s3 >> 8) & 0xff] ^ T[3][s0 & 0xff] ^ rk[k + 1];
    uint32_t t2 = T[0][s2 >> 24] ^ T[1][(s3 >> 16) & 0xff] ^ T[2][(s0 >> 8) & 0xff] ^ T[3][s1 & 0xff] ^ rk[k + 2];
    uint32_t t3 = T[0][s3 >> 24] ^ T[1][(s0 >> 16) & 0xff] ^ T[2][(s1 >> 8) & 0xff] ^ T[3][s2 & 0xff] ^ rk[k + 3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  // Final round: SubBytes, ShiftRows, AddRoundKey.
  const int k = 4 * rounds;
  store_be32(out, word(S[s0 >> 24], S[(s1 >> 16) & 0xff], S[(s2 >> 8) & 0xff], S[s3 & 0xff]) ^ rk[k]);
  store_be32(out + 4, word(S[s1 >> 24], S[(s2 >> 16) & 0xff], S[(s3 >> 8) & 0xff], S[s0 & 0xff]) ^ rk[k + 1]);
  store_be32(out + 8, word(S[s2 >> 24], S[(s3 >> 16) & 0xff], S[(s0 >> 8) & 0xff], S[s1 & 0xff]) ^ rk[k + 2]);
  store_be32(out + 12, word(S[s3 >> 24], S[(s0 >> 16) & 0xff], S[(s1 >> 8) & 0xff], S[s2 & 0xff]) ^ rk[k + 3]);
}

// Decryption of one block with an equivalent-inverse-cipher schedule rk
// (round keys in reverse order, the inner ones through InvMixColumns).
template <class Schedule>
inline void decrypt_rounds_tables(Schedule rk, int rounds, const uint8_t *in, uint8_t *out) {
  const uint32_t(*T)[256] = aes_dec_table;
  const uint8_t *S = aes_inv_sbox;
  uint32_t s0 = load_be32(in) ^ rk[0];
  uint32_t s1 = load_be32(in + 4) ^ rk[1];
  uint32_t s2 = load_be32(in + 8) ^ rk[2];
  uint32_t s3 = load_be32(in + 12) ^ rk[3];
  // InvShiftRows takes row r of column c from column c - r.
  for (int r = 1; r < rounds; ++r) {
    const int k = 4 * r;
    uint32_t t0 = T[0][s0 >> 24] ^ T[1][(s3 >> 16) & 0xff] ^ T[2][(s2 >> 8) & 0xff] ^ T[3][s1 & 0xff] ^ rk[k];
    uint32_t t1 = T[0][s1 >> 24] ^ T[1][(s0 >> 16) & 0xff] ^ T[2][(s3 >> 8) & 0xff] ^ T[3][s2 & 0xff] ^ rk[k + 1];
    uint32_t t2 = T[0][s2 >> 24] ^ T[1][(s1 >> 16) & 0xff] ^ T[2][(s0 >> 8) & 0xff] ^ T[3][s3 & 0xff] ^ rk[k + 2];
    uint32_t t3 = T[0][s3 >> 24] ^ T[1][(s2 >> 16) & 0xff] ^ T[2][(s1 >> 8) & 0xff] ^ T[3][s0 & 0xff] ^ rk[k + 3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  const int k = 4 * rounds;
  store_be32(out, word(S[s0 >> 24], S[(s3 >> 16) & 0xff], S[(s2 >> 8) & 0xff], S[s1 & 0xff]) ^ rk[k]);
  store_be32(out + 4, word(S[s1 >> 24], S[(s0 >> 16) & 0xff], S[(s3 >> 8) & 0xff], S[s2 & 0xff]) ^ rk[k + 1]);
  store_be32(out + 8, word(S[s2 >> 24], S[(s1 >> 16) & 0xff], S[(s0 >> 8) & 0xff], S[s3 & 0xff]) ^ rk[k + 2]);
  store_be32(out + 12, word(S[s3 >> 24], S[(s2 >> 16) & 0xff], S[(s1 >> 8) & 0xff], S[s0 & 0xff]) ^ rk[k + 3]);
}

// The round keys of a kit context as bytes in state order.
inline const uint8_t *schedule_of(const uint32_t *ks) { return reinterpret_cast<const uint8_t *>(ks); }

}  // namespace pgmio

#endif
