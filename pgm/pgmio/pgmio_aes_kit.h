/*
 * AES block cipher kit (FIPS-197) with 128-, 192- and 256-bit keys.
 *
 * C interface: a key is expanded into a caller-owned context, then blocks of
 * 16 bytes are encrypted or decrypted one at a time.  Key lengths are given in
 * bits (128, 192 or 256).  The functions return AES_SUCCESS or AES_FAILURE.
 *
 * The tables are published for code that runs its own rounds: the S-box and
 * its inverse, the round constants (the constant byte in the most significant
 * position of the word) and the combined SubBytes/MixColumns tables of the
 * encryption and of the equivalent inverse cipher.  Words hold four state
 * bytes with the byte of row 0 in the most significant position.
 */
#ifndef PGMIO_AES_KIT_H
#define PGMIO_AES_KIT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define AES_BLOCK_SIZE 16
#define AES_MAX_ROUNDS 14
#define AES_KS_WORDS (4 * (AES_MAX_ROUNDS + 1))

typedef int AES_RETURN;
#define AES_SUCCESS 0
#define AES_FAILURE 1

/* Expanded keys.  `rounds` is 10, 12 or 14 once a key is set, 0 before.
 * `ks` holds the round keys (for decryption those of the equivalent inverse
 * cipher, in the order they are used), each as its 16 bytes in state order:
 * the key bytes as they stand for round key 0 of an encryption schedule. */
typedef struct aes_encrypt_ctx {
  uint32_t ks[AES_KS_WORDS];
  uint32_t rounds;
} aes_encrypt_ctx;

typedef struct aes_decrypt_ctx {
  uint32_t ks[AES_KS_WORDS];
  uint32_t rounds;
} aes_decrypt_ctx;

extern const uint8_t aes_sbox[256];
extern const uint8_t aes_inv_sbox[256];
extern const uint32_t aes_rcon[10];
extern const uint32_t aes_enc_table[4][256];
extern const uint32_t aes_dec_table[4][256];

/* The tables are built at compile time; kept for callers that initialise the
 * kit before a key set-up.  Always succeeds. */
AES_RETURN aes_init(void);

AES_RETURN aes_encrypt_key128(const unsigned char *key, aes_encrypt_ctx *cx);
AES_RETURN aes_encrypt_key192(const unsigned char *key, aes_encrypt_ctx *cx);
AES_RETURN aes_encrypt_key256(const unsigned char *key, aes_encrypt_ctx *cx);
AES_RETURN aes_encrypt_key(const unsigned char *key, int key_bits, aes_encrypt_ctx *cx);
AES_RETURN aes_encrypt(const unsigned char *in, unsigned char *out, const aes_encrypt_ctx *cx);

AES_RETURN aes_decrypt_key128(const unsigned char *key, aes_decrypt_ctx *cx);
AES_RETURN aes_decrypt_key192(const unsigned char *key, aes_decrypt_ctx *cx);
AES_RETURN aes_decrypt_key256(const unsigned char *key, aes_decrypt_ctx *cx);
AES_RETURN aes_decrypt_key(const unsigned char *key, int key_bits, aes_decrypt_ctx *cx);
AES_RETURN aes_decrypt(const unsigned char *in, unsigned char *out, const aes_decrypt_ctx *cx);

#ifdef __cplusplus
}

/* Object forms of the two directions.  The expanded key is wiped when the
 * object goes away. */
class AESencrypt {
 public:
  aes_encrypt_ctx cx[1];

  AESencrypt();
  AESencrypt(const unsigned char *key, int key_bits);
  ~AESencrypt();
  AESencrypt(const AESencrypt &) = default;
  AESencrypt &operator=(const AESencrypt &) = default;

  AES_RETURN key128(const unsigned char *key);
  AES_RETURN key192(const unsigned char *key);
  AES_RETURN key256(const unsigned char *key);
  AES_RETURN key(const unsigned char *key, int key_bits);
  AES_RETURN encrypt(const unsigned char *in, unsigned char *out) const;
};

class AESdecrypt {
 public:
  aes_decrypt_ctx cx[1];

  AESdecrypt();
  AESdecrypt(const unsigned char *key, int key_bits);
  ~AESdecrypt();
  AESdecrypt(const AESdecrypt &) = default;
  AESdecrypt &operator=(const AESdecrypt &) = default;

  AES_RETURN key128(const unsigned char *key);
  AES_RETURN key192(const unsigned char *key);
  AES_RETURN key256(const unsigned char *key);
  AES_RETURN key(const unsigned char *key, int key_bits);
  AES_RETURN decrypt(const unsigned char *in, unsigned char *out) const;
};

#endif /* __cplusplus */

#endif /* PGMIO_AES_KIT_H */
