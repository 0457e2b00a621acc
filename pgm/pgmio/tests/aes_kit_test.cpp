// The AES kit against the FIPS-197 examples and against OpenSSL.

#include <gtest/gtest.h>

#include <cstring>

#include "aes_paths.h"
#include "openssl_oracle.h"
#include "pgmio_aes_kit.h"

using oracle::bytes;
using oracle::from_hex;

namespace {

// The three strings are hex that from_hex turns into bytes. key_bits must agree with the length of
// key, four bits per digit, so 48 digits go with 192; the set-ups are handed only a pointer and
// this number.
struct KnownAnswer {
  int key_bits;
  const char *key;
  const char *plain;
  const char *cipher;
};

// Appendix B and appendix C of FIPS-197.
const KnownAnswer kFips197[] = {
    {128, "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
     "3925841d02dc09fbdc118597196a0b32"},
    {128, "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {192, "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {256, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
};

using AesKit = AesPaths;

// Decryption starts from the published ciphertext rather than from the output of the encryption
// before it, so an error in one direction cannot be hidden by a matching error in the other.
TEST_P(AesKit, Fips197ExamplesEncryptAndDecrypt) {
  ASSERT_EQ(aes_init(), AES_SUCCESS);
  for (const KnownAnswer &ka : kFips197) {
    // Adds the key to any failure message in this iteration, which tells the table's entries
    // apart.
    SCOPED_TRACE(ka.key);
    const bytes key = from_hex(ka.key), plain = from_hex(ka.plain), cipher = from_hex(ka.cipher);
    aes_encrypt_ctx ecx;
    aes_decrypt_ctx dcx;
    ASSERT_EQ(aes_encrypt_key(key.data(), ka.key_bits, &ecx), AES_SUCCESS);
    ASSERT_EQ(aes_decrypt_key(key.data(), ka.key_bits, &dcx), AES_SUCCESS);
    bytes out(16), back(16);
    ASSERT_EQ(aes_encrypt(plain.data(), out.data(), &ecx), AES_SUCCESS);
    EXPECT_EQ(out, cipher);
    ASSERT_EQ(aes_decrypt(cipher.data(), back.data(), &dcx), AES_SUCCESS);
    EXPECT_EQ(back, plain);

    // The fixed-size set-ups and the object forms give the same.
    aes_encrypt_ctx e2;
    aes_decrypt_ctx d2;
    AESencrypt enc;
    AESdecrypt dec;
    // Sizes other than 128 and 192 land in the default branch, which reads 32 key bytes. A table
    // entry with a new key size needs a case of its own.
    switch (ka.key_bits) {
      case 128:
        aes_encrypt_key128(key.data(), &e2), aes_decrypt_key128(key.data(), &d2);
        enc.key128(key.data()), dec.key128(key.data());
        break;
      case 192:
        aes_encrypt_key192(key.data(), &e2), aes_decrypt_key192(key.data(), &d2);
        enc.key192(key.data()), dec.key192(key.data());
        break;
      default:
        aes_encrypt_key256(key.data(), &e2), aes_decrypt_key256(key.data(), &d2);
        enc.key256(key.data()), dec.key256(key.data());
    }
    bytes o2(16), b2(16), o3(16), b3(16);
    aes_encrypt(plain.data(), o2.data(), &e2);
    aes_decrypt(cipher.data(), b2.data(), &d2);
    ASSERT_EQ(enc.encrypt(plain.data(), o3.data()), AES_SUCCESS);
    ASSERT_EQ(dec.decrypt(cipher.data(), b3.data()), AES_SUCCESS);
    EXPECT_EQ(o2, cipher);
    EXPECT_EQ(b2, plain);
    EXPECT_EQ(o3, cipher);
    EXPECT_EQ(b3, plain);
  }
}

// The same random block serves as plaintext for one direction and as ciphertext for the other,
// each compared with OpenSSL. The constant seed gives both paths the same keys and blocks and
// makes a failure repeatable.
TEST_P(AesKit, MatchesOpenSslOnRandomKeysAndBlocks) {
  std::mt19937 rng(197);
  for (int key_bits : {128, 192, 256}) {
    for (int n = 0; n < 64; ++n) {
      // 16, 24 or 32 bytes. The oracle works out the key size from this length, so it has to match
      // key_bits.
      const bytes key = oracle::random_bytes(rng, size_t(key_bits / 8));
      const bytes block = oracle::random_bytes(rng, 16);
      AESencrypt enc(key.data(), key_bits);
      AESdecrypt dec(key.data(), key_bits);
      bytes out(16), back(16);
      ASSERT_EQ(enc.encrypt(block.data(), out.data()), AES_SUCCESS);
      ASSERT_EQ(dec.decrypt(block.data(), back.data()), AES_SUCCESS);
      ASSERT_EQ(out, oracle::encrypt_block(key, block.data())) << key_bits;
      ASSERT_EQ(back, oracle::decrypt_block(key, block.data())) << key_bits;
    }
  }
}

TEST_P(AesKit, ContextsHoldTheRoundKeysInStateOrderWhicheverPathExpandedThem) {
  // Round key 0 of an encryption schedule is the key itself, and the last
  // round key of the FIPS-197 AES-128 example is 13111d7f e3944a17 f307a78b
  // 4d2b30c5; a decryption schedule starts with that one and ends with the key.
  const bytes key = from_hex("000102030405060708090a0b0c0d0e0f");
  const bytes last = from_hex("13111d7fe3944a17f307a78b4d2b30c5");
  aes_encrypt_ctx ecx;
  aes_decrypt_ctx dcx;
  ASSERT_EQ(aes_encrypt_key128(key.data(), &ecx), AES_SUCCESS);
  ASSERT_EQ(aes_decrypt_key128(key.data(), &dcx), AES_SUCCESS);
  // Viewing the words as bytes checks the order in memory, whatever the byte order of the
  // machine's integers.
  const uint8_t *e = reinterpret_cast<const uint8_t *>(ecx.ks);
  const uint8_t *d = reinterpret_cast<const uint8_t *>(dcx.ks);
  EXPECT_EQ(bytes(e, e + 16), key);
  // AES-128 has eleven round keys of 16 bytes, numbered 0 to 10, so the last one begins at byte 10
  // * 16 = 160 and ends before 176.
  EXPECT_EQ(bytes(e + 160, e + 176), last);
  EXPECT_EQ(bytes(d, d + 16), last);
  EXPECT_EQ(bytes(d + 160, d + 176), key);

  // A context set up on one path encrypts and decrypts on the other.
  const bool instructions = GetParam() == AesPath::instructions;
  // The switch must come after both expansions, otherwise set-up and use would share a path.
  // TearDown selects the instructions again, and where the processor lacks them both halves run on
  // the tables.
  pgmio::aes_select_instructions(!instructions);
  const bytes plain = from_hex("00112233445566778899aabbccddeeff");
  const bytes cipher = from_hex("69c4e0d86a7b0430d8cdb78070b4c55a");
  bytes out(16), back(16);
  ASSERT_EQ(aes_encrypt(plain.data(), out.data(), &ecx), AES_SUCCESS);
  ASSERT_EQ(aes_decrypt(cipher.data(), back.data(), &dcx), AES_SUCCESS);
  EXPECT_EQ(out, cipher);
  EXPECT_EQ(back, plain);
}

TEST_P(AesKit, EncryptsAndDecryptsInPlace) {
  std::mt19937 rng(16);
  for (int key_bits : {128, 192, 256}) {
    const bytes key = oracle::random_bytes(rng, size_t(key_bits / 8));
    bytes block = oracle::random_bytes(rng, 16);
    // Kept because the first call overwrites block; the second call then takes that ciphertext as
    // its input.
    const bytes plain = block;
    AESencrypt enc(key.data(), key_bits);
    AESdecrypt dec(key.data(), key_bits);
    ASSERT_EQ(enc.encrypt(block.data(), block.data()), AES_SUCCESS);
    EXPECT_EQ(block, oracle::encrypt_block(key, plain.data())) << key_bits;
    ASSERT_EQ(dec.decrypt(block.data(), block.data()), AES_SUCCESS);
    EXPECT_EQ(block, plain) << key_bits;
  }
}

TEST_P(AesKit, RejectsUnsupportedKeySizesAndUnsetContexts) {
  const bytes key(32, 0x5a);
  uint8_t block[16] = {}, out[16];
  // 16 and 32 are key lengths in bytes, which must not be accepted as bit counts, and 129 is just
  // past a valid size. The key buffer has 32 bytes, so 512 has to be refused without reading that
  // many bits.
  for (int bits : {0, 16, 32, 64, 129, 512}) {
    aes_encrypt_ctx ecx;
    aes_decrypt_ctx dcx;
    EXPECT_EQ(aes_encrypt_key(key.data(), bits, &ecx), AES_FAILURE) << bits;
    EXPECT_EQ(aes_decrypt_key(key.data(), bits, &dcx), AES_FAILURE) << bits;
    // A context whose set-up failed is not usable.
    EXPECT_EQ(aes_encrypt(block, out, &ecx), AES_FAILURE);
    EXPECT_EQ(aes_decrypt(block, out, &dcx), AES_FAILURE);
  }
  AESencrypt enc;
  AESdecrypt dec;
  EXPECT_EQ(enc.encrypt(block, out), AES_FAILURE);
  EXPECT_EQ(dec.decrypt(block, out), AES_FAILURE);
  // 128 is a supported size, so only the null key can cause this failure.
  EXPECT_EQ(aes_encrypt_key(nullptr, 128, enc.cx), AES_FAILURE);
}

// Without this line the TEST_P bodies above would have no parameters to run with.
INSTANTIATE_AES_PATHS(AesKit);

// A plain TEST, since the tables are the same whichever path is selected.
TEST(AesKitTables, PublishedTablesFollowTheCipher) {
  // S-box and inverse undo each other; the round constants are the powers of x.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(aes_inv_sbox[aes_sbox[i]], i);
  // Zero has no inverse and is mapped to itself, which leaves just the constant 0x63 of the affine
  // step.
  EXPECT_EQ(aes_sbox[0x00], 0x63);
  EXPECT_EQ(aes_sbox[0x53], 0xed);
  // The constant sits in the top byte and doubles each time. Doubling 0x80 overflows to 0x100,
  // which reduces by 0x11b to 0x1b, and the next doubling gives 0x36.
  const uint32_t rcon[10] = {0x01000000, 0x02000000, 0x04000000, 0x08000000, 0x10000000,
                             0x20000000, 0x40000000, 0x80000000, 0x1b000000, 0x36000000};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(aes_rcon[i], rcon[i]);
  // Row 0 of the encryption table is (2s, s, s, 3s); the others are rotations.
  EXPECT_EQ(aes_enc_table[0][0x00], 0xc66363a5u);
  // For i = 0, t is 0xc66363a5: 0xc6 is twice 0x63 and 0xa5 is 0xc6 ^ 0x63, three times it.
  // Rotated right by eight bits it becomes 0xa5c66363, the entry expected in row 1, and bits 16 to
  // 23 give back the S-box value 0x63.
  for (int i = 0; i < 256; ++i) {
    const uint32_t t = aes_enc_table[0][i];
    ASSERT_EQ(aes_enc_table[1][i], (t >> 8) | (t << 24));
    ASSERT_EQ((t >> 16) & 0xff, aes_sbox[i]);
  }
}

}  // namespace
