// AES block cipher (FIPS-197): tables, key expansion, encryption and the
// equivalent inverse cipher for decryption.

#include "pgmio_aes_kit.h"

#include <cstring>

#include "pgmio_aes_core.h"
#include "pgmio_aes_rounds.h"

namespace {

using pgmio::word;

// ---------------------------------------------------------------------------
// Tables, computed at compile time from the field arithmetic of GF(2^8) with
// the reduction polynomial x^8 + x^4 + x^3 + x + 1.

constexpr uint8_t xtime(uint8_t b) {
  return uint8_t((b << 1) ^ ((b & 0x80) ? 0x1b : 0x00));
}

constexpr uint8_t gf_mul(uint8_t a, uint8_t b) {
  uint8_t r = 0;
  while (b) {
    if (b & 1) r ^= a;
    a = xtime(a);
    b >>= 1;
  }
  return r;
}

constexpr uint8_t rotl8(uint8_t b, int n) {
  return uint8_t((b << n) | (b >> (8 - n)));
}

constexpr uint32_t ror32(uint32_t w, int n) {
  return n == 0 ? w : (w >> n) | (w << (32 - n));
}


struct Tables {
  uint8_t sbox[256];
  uint8_t inv_sbox[256];
  uint32_t rcon[10];
  uint32_t enc[4][256];
  uint32_t dec[4][256];
};

constexpr Tables build_tables() {
  Tables t{};
  // Powers and logarithms of the generator 3 give the multiplicative inverses.
  uint8_t exp_tab[256] = {};
  uint8_t log_tab[256] = {};
  uint8_t x = 1;
  for (int i = 0; i < 255; ++i) {
    exp_tab[i] = x;
    log_tab[x] = uint8_t(i);
    x = gf_mul(x, 3);
  }
  for (int a = 0; a < 256; ++a) {
    uint8_t inv = a == 0 ? 0 : exp_tab[(255 - log_tab[a]) % 255];
    // Affine transformation over GF(2).
    uint8_t s = uint8_t(inv ^ rotl8(inv, 1) ^ rotl8(inv, 2) ^ rotl8(inv, 3) ^ rotl8(inv, 4) ^ 0x63);
    t.sbox[a] = s;
    t.inv_sbox[s] = uint8_t(a);
  }
  uint8_t rc = 1;
  for (int i = 0; i < 10; ++i) {
    t.rcon[i] = uint32_t(rc) << 24;
    rc = xtime(rc);
  }
  for (int a = 0; a < 256; ++a) {
    // Column contribution of a state byte in row 0 after SubBytes and
    // MixColumns: (2s, s, s, 3s); rows 1 to 3 are byte rotations of it.
    uint8_t s = t.sbox[a];
    uint32_t e = word(gf_mul(s, 2), s, s, gf_mul(s, 3));
    // Same for InvSubBytes and InvMixColumns: (14s, 9s, 13s, 11s).
    uint8_t v = t.inv_sbox[a];
    uint32_t d = word(gf_mul(v, 14), gf_mul(v, 9), gf_mul(v, 13), gf_mul(v, 11));
    for (int r = 0; r < 4; ++r) {
      t.enc[r][a] = ror32(e, 8 * r);
      t.dec[r][a] = ror32(d, 8 * r);
    }
  }
  return t;
}

constexpr Tables kTables = build_tables();

}  // namespace

// Brace lists of 256 entries, so that the published C arrays are constant
// initialised from the compile-time tables.
#define PGMIO_E4(F, n) F(n), F(n + 1), F(n + 2), F(n + 3)
#define PGMIO_E16(F, n) PGMIO_E4(F, n), PGMIO_E4(F, n + 4), PGMIO_E4(F, n + 8), PGMIO_E4(F, n + 12)
#define PGMIO_E64(F, n) PGMIO_E16(F, n), PGMIO_E16(F, n + 16), PGMIO_E16(F, n + 32), PGMIO_E16(F, n + 48)
#define PGMIO_E256(F) PGMIO_E64(F, 0), PGMIO_E64(F, 64), PGMIO_E64(F, 128), PGMIO_E64(F, 192)

#define PGMIO_SBOX(i) kTables.sbox[i]
#define PGMIO_INV_SBOX(i) kTables.inv_sbox[i]
#define PGMIO_ENC0(i) kTables.enc[0][i]
#define PGMIO_ENC1(i) kTables.enc[1][i]
#define PGMIO_ENC2(i) kTables.enc[2][i]
#define PGMIO_ENC3(i) kTables.enc[3][i]
#define PGMIO_DEC0(i) kTables.dec[0][i]
#define PGMIO_DEC1(i) kTables.dec[1][i]
#define PGMIO_DEC2(i) kTables.dec[2][i]
#define PGMIO_DEC3(i) kTables.dec[3][i]
#define PGMIO_RCON(i) kTables.rcon[i]

extern "C" {
alignas(64) const uint8_t aes_sbox[256] = {PGMIO_E256(PGMIO_SBOX)};
alignas(64) const uint8_t aes_inv_sbox[256] = {PGMIO_E256(PGMIO_INV_SBOX)};
const uint32_t aes_rcon[10] = {PGMIO_E4(PGMIO_RCON, 0), PGMIO_E4(PGMIO_RCON, 4), PGMIO_RCON(8),
                               PGMIO_RCON(9)};
alignas(64) const uint32_t aes_enc_table[4][256] = {{PGMIO_E256(PGMIO_ENC0)},
                                                    {PGMIO_E256(PGMIO_ENC1)},
                                                    {PGMIO_E256(PGMIO_ENC2)},
                                                    {PGMIO_E256(PGMIO_ENC3)}};
alignas(64) const uint32_t aes_dec_table[4][256] = {{PGMIO_E256(PGMIO_DEC0)},
                                                    {PGMIO_E256(PGMIO_DEC1)},
                                                    {PGMIO_E256(PGMIO_DEC2)},
                                                    {PGMIO_E256(PGMIO_DEC3)}};
}

namespace pgmio {

void secure_wipe(void *p, std::size_t n) {
  if (!p || n == 0) return;
  std::memset(p, 0, n);
  // The zeros count as read by the statement below, so the optimiser keeps
  // the store however dead the memory looks afterwards.
  __asm__ __volatile__("" : : "r"(p) : "memory");
}

uint32_t sub_word(uint32_t w) {
  return word(aes_sbox[w >> 24], aes_sbox[(w >> 16) & 0xff], aes_sbox[(w >> 8) & 0xff],
              aes_sbox[w & 0xff]);
}

void expand_key_words(uint32_t *w, int nk, int rounds) {
  const int total = 4 * (rounds + 1);
  for (int i = nk; i < total; ++i) {
    uint32_t temp = w[i - 1];
    if (i % nk == 0) {
      temp = sub_word((temp << 8) | (temp >> 24)) ^ aes_rcon[i / nk - 1];
    } else if (nk > 6 && i % nk == 4) {
      temp = sub_word(temp);
    }
    w[i] = w[i - nk] ^ temp;
  }
}

}  // namespace pgmio

namespace {

using pgmio::load_be32;
using pgmio::store_be32;

// Stores expanded key words into a context: each round key as its 16 bytes
// in state order, the form the AES instructions load and the table rounds
// read back through schedule_bytes.
void store_schedule(uint32_t *ks, const uint32_t *w, int words) {
  uint8_t *b = reinterpret_cast<uint8_t *>(ks);
  for (int i = 0; i < words; ++i) store_be32(b + 4 * i, w[i]);
}

// Rounds for a key length in bits, 0 for an unsupported length.
int rounds_for(int key_bits) {
  switch (key_bits) {
    case 128: return 10;
    case 192: return 12;
    case 256: return 14;
    default: return 0;
  }
}

// InvMixColumns of one word: the decryption tables include InvSubBytes, which
// the S-box undoes first.
uint32_t inv_mix_word(uint32_t w) {
  return aes_dec_table[0][aes_sbox[w >> 24]] ^ aes_dec_table[1][aes_sbox[(w >> 16) & 0xff]] ^
         aes_dec_table[2][aes_sbox[(w >> 8) & 0xff]] ^ aes_dec_table[3][aes_sbox[w & 0xff]];
}

}  // namespace

extern "C" {

AES_RETURN aes_init(void) { return AES_SUCCESS; }

AES_RETURN aes_encrypt_key(const unsigned char *key, int key_bits, aes_encrypt_ctx *cx) {
  if (!cx) return AES_FAILURE;
  const int rounds = rounds_for(key_bits);
  if (!key || rounds == 0) {
    pgmio::secure_wipe(cx, sizeof *cx);
    return AES_FAILURE;
  }
  uint32_t w[AES_KS_WORDS];
  const int nk = key_bits / 32;
  for (int i = 0; i < nk; ++i) w[i] = load_be32(key + 4 * i);
  pgmio::expand_key_words(w, nk, rounds);
  store_schedule(cx->ks, w, 4 * (rounds + 1));
  cx->rounds = uint32_t(rounds);
  pgmio::secure_wipe(w, sizeof w);
  return AES_SUCCESS;
}

AES_RETURN aes_encrypt_key128(const unsigned char *key, aes_encrypt_ctx *cx) {
  return aes_encrypt_key(key, 128, cx);
}
AES_RETURN aes_encrypt_key192(const unsigned char *key, aes_encrypt_ctx *cx) {
  return aes_encrypt_key(key, 192, cx);
}
AES_RETURN aes_encrypt_key256(const unsigned char *key, aes_encrypt_ctx *cx) {
  return aes_encrypt_key(key, 256, cx);
}

AES_RETURN aes_encrypt(const unsigned char *in, unsigned char *out, const aes_encrypt_ctx *cx) {
  if (!in || !out || !cx) return AES_FAILURE;
  const int rounds = int(cx->rounds);
  if (rounds != 10 && rounds != 12 && rounds != 14) return AES_FAILURE;
  if (pgmio::g_aes_instructions)
    pgmio::encrypt_block_instructions(pgmio::schedule_of(cx->ks), rounds, in, out);
  else
    pgmio::encrypt_rounds_tables(pgmio::schedule_bytes{pgmio::schedule_of(cx->ks)}, rounds, in, out);
  return AES_SUCCESS;
}

AES_RETURN aes_decrypt_key(const unsigned char *key, int key_bits, aes_decrypt_ctx *cx) {
  if (!cx) return AES_FAILURE;
  const int rounds = rounds_for(key_bits);
  if (!key || rounds == 0) {
    pgmio::secure_wipe(cx, sizeof *cx);
    return AES_FAILURE;
  }
  // Equivalent inverse cipher: the round keys in reverse order, those of the
  // inner rounds passed through InvMixColumns.
  uint32_t w[AES_KS_WORDS];
  const int nk = key_bits / 32;
  for (int i = 0; i < nk; ++i) w[i] = load_be32(key + 4 * i);
  pgmio::expand_key_words(w, nk, rounds);
  uint32_t d[AES_KS_WORDS];
  for (int r = 0; r <= rounds; ++r) {
    for (int c = 0; c < 4; ++c) {
      uint32_t k = w[4 * (rounds - r) + c];
      d[4 * r + c] = (r == 0 || r == rounds) ? k : inv_mix_word(k);
    }
  }
  store_schedule(cx->ks, d, 4 * (rounds + 1));
  pgmio::secure_wipe(d, sizeof d);
  cx->rounds = uint32_t(rounds);
  pgmio::secure_wipe(w, sizeof w);
  return AES_SUCCESS;
}

AES_RETURN aes_decrypt_key128(const unsigned char *key, aes_decrypt_ctx *cx) {
  return aes_decrypt_key(key, 128, cx);
}
AES_RETURN aes_decrypt_key192(const unsigned char *key, aes_decrypt_ctx *cx) {
  return aes_decrypt_key(key, 192, cx);
}
AES_RETURN aes_decrypt_key256(const unsigned char *key, aes_decrypt_ctx *cx) {
  return aes_decrypt_key(key, 256, cx);
}

AES_RETURN aes_decrypt(const unsigned char *in, unsigned char *out, const aes_decrypt_ctx *cx) {
  if (!in || !out || !cx) return AES_FAILURE;
  const int rounds = int(cx->rounds);
  if (rounds != 10 && rounds != 12 && rounds != 14) return AES_FAILURE;
  if (pgmio::g_aes_instructions)
    pgmio::decrypt_block_instructions(pgmio::schedule_of(cx->ks), rounds, in, out);
  else
    pgmio::decrypt_rounds_tables(pgmio::schedule_bytes{pgmio::schedule_of(cx->ks)}, rounds, in, out);
  return AES_SUCCESS;
}

}  // extern "C"

// ---------------------------------------------------------------------------
// Object forms

AESencrypt::AESencrypt() {
  aes_init();
  std::memset(cx, 0, sizeof cx);
}

AESencrypt::AESencrypt(const unsigned char *k, int key_bits) : AESencrypt() { key(k, key_bits); }

AESencrypt::~AESencrypt() { pgmio::secure_wipe(cx, sizeof cx); }

AES_RETURN AESencrypt::key128(const unsigned char *k) { return aes_encrypt_key128(k, cx); }
AES_RETURN AESencrypt::key192(const unsigned char *k) { return aes_encrypt_key192(k, cx); }
AES_RETURN AESencrypt::key256(const unsigned char *k) { return aes_encrypt_key256(k, cx); }
AES_RETURN AESencrypt::key(const unsigned char *k, int key_bits) {
  return aes_encrypt_key(k, key_bits, cx);
}
AES_RETURN AESencrypt::encrypt(const unsigned char *in, unsigned char *out) const {
  return aes_encrypt(in, out, cx);
}

AESdecrypt::AESdecrypt() {
  aes_init();
  std::memset(cx, 0, sizeof cx);
}

AESdecrypt::AESdecrypt(const unsigned char *k, int key_bits) : AESdecrypt() { key(k, key_bits); }

AESdecrypt::~AESdecrypt() { pgmio::secure_wipe(cx, sizeof cx); }

AES_RETURN AESdecrypt::key128(const unsigned char *k) { return aes_decrypt_key128(k, cx); }
AES_RETURN AESdecrypt::key192(const unsigned char *k) { return aes_decrypt_key192(k, cx); }
AES_RETURN AESdecrypt::key256(const unsigned char *k) { return aes_decrypt_key256(k, cx); }
AES_RETURN AESdecrypt::key(const unsigned char *k, int key_bits) {
  return aes_decrypt_key(k, key_bits, cx);
}
AES_RETURN AESdecrypt::decrypt(const unsigned char *in, unsigned char *out) const {
  return aes_decrypt(in, out, cx);
}
