// OpenSSL's AES as an independent reference for the tests.
#ifndef PGMIO_TESTS_OPENSSL_ORACLE_H
#define PGMIO_TESTS_OPENSSL_ORACLE_H

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace oracle {

using bytes = std::vector<uint8_t>;

inline const EVP_CIPHER *ecb_cipher(int key_bits) {
  switch (key_bits) {
    case 128: return EVP_aes_128_ecb();
    case 192: return EVP_aes_192_ecb();
    case 256: return EVP_aes_256_ecb();
  }
  throw std::invalid_argument("key size");
}

// One 16-byte block through AES in ECB mode.
inline bytes ecb(bool encrypt, const uint8_t *key, int key_bits, const uint8_t *in) {
  EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
  bytes out(32);
  int n = 0;
  if (!ctx || EVP_CipherInit_ex(ctx, ecb_cipher(key_bits), nullptr, key, nullptr, encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx, 0) != 1 || EVP_CipherUpdate(ctx, out.data(), &n, in, 16) != 1 ||
      n != 16) {
    EVP_CIPHER_CTX_free(ctx);
    throw std::runtime_error("EVP");
  }
  EVP_CIPHER_CTX_free(ctx);
  out.resize(16);
  return out;
}

inline bytes encrypt_block(const bytes &key, const uint8_t *in) {
  return ecb(true, key.data(), int(key.size() * 8), in);
}
inline bytes decrypt_block(const bytes &key, const uint8_t *in) {
  return ecb(false, key.data(), int(key.size() * 8), in);
}

// Words 52 to 59 of the AES-256 key schedule, each most significant byte first.
inline bytes aes256_schedule_tail(const bytes &key) {
  AES_KEY ks;
  AES_set_encrypt_key(key.data(), 256, &ks);
  // Depending on the implementation the words are stored as the key's bytes
  // or as native integers whose most significant byte comes first.
  bytes out;
  if (std::memcmp(&ks.rd_key[0], key.data(), 4) == 0) {
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&ks.rd_key[52]);
    out.assign(p, p + 32);
    return out;
  }
  for (int i = 52; i < 60; ++i) {
    uint32_t w = ks.rd_key[i];
    out.push_back(uint8_t(w >> 24));
    out.push_back(uint8_t(w >> 16));
    out.push_back(uint8_t(w >> 8));
    out.push_back(uint8_t(w));
  }
  return out;
}

inline bytes from_hex(const std::string &h) {
  bytes out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(uint8_t(std::stoul(h.substr(i, 2), nullptr, 16)));
  return out;
}

inline bytes random_bytes(std::mt19937 &rng, size_t n) {
  bytes out(n);
  for (auto &b : out) b = uint8_t(rng());
  return out;
}

}  // namespace oracle

#endif
