// PGM_AES: counter and CBC modes against OpenSSL, the AES-128 key handling of
// its own, error codes, assertions and the private page.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/mman.h>

#include <cstring>

#include "aes_paths.h"
#include "openssl_oracle.h"
#include "pgmio_aes_lfsr.h"
#include "pgmio_aes_scheme.h"
#include "pgmio_non_vol_encryption.h"

using oracle::bytes;
using oracle::from_hex;

// Checks PGM_AES by comparing what it writes with expected results that helper functions build
// from OpenSSL block operations. The peer class opens the private key functions, key record and
// page to the tests. Most tests draw keys and input from a fixed-seed generator, pass them through
// run() into do_something, and compare the bytes and bit count with the model. The model shares
// the class's shift register, scheme constants and gen_ke_from_kd, so an error in those can show
// up on both sides; gen_ke_from_kd has a test of its own. Later tests cover refusals, failed
// assertions and ownership of the page.
class PGM_AES_TEST_PEER {
 public:
  static int key_init(PGM_AES &a, uint32_t *s, const uint8_t *k, uint32_t bits) { return a.key_init(s, k, bits); }
  static PGM_AES_ERROR_CODE encrypt(PGM_AES &a, const uint32_t *s, int rounds, const uint8_t *in, uint8_t *out) {
    return a.encrypt(s, rounds, in, out);
  }
  static PGM_AES_ERROR_CODE make_key(PGM_AES &a, uint8_t flag, uint32_t bits, const uint8_t *d) {
    return a.make_key(flag, bits, d);
  }
  static void gen_ke_from_kd(uint8_t *ke, const uint8_t *kd, uint32_t bits) { PGM_AES::gen_ke_from_kd(ke, kd, bits); }
  static void cbc_derive(const uint8_t *key, const uint8_t *info, uint8_t *wk, uint8_t *cv) {
    PGM_AES::cbc_derive(key, info, wk, cv);
  }
  // Returns a reference to the pointer itself, so a test can set the record to null and put it
  // back later.
  static PGM_AES_KEY_RECORD *&key_record(PGM_AES &a) { return a.m_key; }
  static const uint32_t *page(const PGM_AES &a) { return static_cast<const uint32_t *>(a.m_mapping); }
  static void wipe_page(PGM_AES &a) { a.wipe_page(); }
  // Gives the object back its state as if the page could not be created.
  static void drop_page(PGM_AES &a) {
    // The mapping is released first because its address is lost once m_mapping is cleared. The key
    // record itself stays in place with a null m_rk, which is a different state from having no
    // record at all.
    munmap(a.m_mapping, PGM_AES_PAGE_SIZE);
    a.m_mapping = nullptr;
    a.m_key->m_rk = nullptr;
    a.m_key->m_rounds = 0;
    a.m_support_type = PGM_AES_PAGE_NOT_CREATED;
  }
};
using Peer = PGM_AES_TEST_PEER;

namespace {

namespace sc = pgmio::scheme;

// ----- independent model of the scheme, with OpenSSL for the cipher -----

bytes xor16(const uint8_t *a, const uint8_t *b) {
  bytes r(16);
  for (int i = 0; i < 16; ++i) r[size_t(i)] = uint8_t(a[i] ^ b[i]);
  return r;
}

// Rounds up to whole 128-bit blocks: 0 gives 0, 1 and 128 give 1, 129 gives 2. The 32-bit sum
// wraps above 0xFFFFFF80, so callers must stay at or below that length.
uint32_t blocks_for(uint32_t bits) { return (bits + 127) / 128; }

bytes padded(const bytes &in, uint32_t bits) {
  // Starts from all ones and only clears bits, so whatever lies beyond the input is already
  // padding. With 9 bits, byte 0 is the input byte, byte 1 becomes 0xFE or 0xFF, and the other 14
  // bytes stay 0xFF. Bits count from the least significant end of each byte.
  bytes p(size_t(blocks_for(bits)) * 16, 0xFF);
  for (uint32_t i = 0; i < bits; ++i) {
    if (!((in[i / 8] >> (i % 8)) & 1)) p[i / 8] &= uint8_t(~(1u << (i % 8)));
  }
  return p;
}

bool bit(const uint8_t *p, int i) { return (p[i / 8] >> (i % 8)) & 1; }
// Only sets bits and never clears one, so the target has to be zeroed beforehand.
void put(uint8_t *p, int i, bool v) {
  if (v) p[i / 8] |= uint8_t(1u << (i % 8));
}

// Mirrors all 64 bits, which reverses both the byte order and the bits inside each byte: a lone
// 0x01 in byte 0 becomes 0x80 in byte 7. Applying it twice gives the input back, so the same
// function converts into the generator's order and out of it.
bytes reversed_bits64(const uint8_t *in) {
  bytes out(8, 0);
  for (int i = 0; i < 64; ++i) put(out.data(), 63 - i, bit(in, i));
  return out;
}

// Reverses the order of the bytes but leaves the bits within each byte alone, unlike
// reversed_bits64.
bytes reversed(bytes v) { return bytes(v.rbegin(), v.rend()); }

bytes ctr128_expected(const bytes &key, const uint8_t *iv, const bytes &in, uint32_t bits) {
  const bytes kek(key.begin(), key.begin() + 16);
  // The 32 key bytes are two halves: the first is an AES-128 key that encrypts the second, and the
  // result is the key that makes the keystream.
  const bytes wk = oracle::encrypt_block(kek, key.data() + 16);
  uint64_t counter = 0;
  // Reads the IV as a little-endian number by starting at its last byte: fd ff ff ff 07 00 00 00
  // becomes 0x7FFFFFFFD. The counter is unsigned, so stepping past all ones continues at zero.
  for (int i = 7; i >= 0; --i) counter = (counter << 8) | iv[i];
  const bytes p = padded(in, bits);
  bytes out;
  for (size_t b = 0; b < p.size() / 16; ++b, ++counter) {
    uint8_t block[16];
    // The same 64-bit counter fills both halves of the block, low byte first.
    for (int i = 0; i < 8; ++i) block[i] = block[8 + i] = uint8_t(counter >> (8 * i));
    const bytes ks = oracle::encrypt_block(wk, block);
    const bytes c = xor16(p.data() + 16 * b, ks.data());
    out.insert(out.end(), c.begin(), c.end());
  }
  return out;
}

bytes ctr256_expected(const bytes &key, const uint8_t *iv, const bytes &in, uint32_t bits, uint32_t flags) {
  const bytes kek(key.begin(), key.begin() + 32);
  // The 64 key bytes are a 32-byte key followed by two blocks. Each block is encrypted separately
  // under that key, without chaining, and the two results joined form the 256-bit working key.
  bytes wk = oracle::encrypt_block(kek, key.data() + 32);
  const bytes wk2 = oracle::encrypt_block(kek, key.data() + 48);
  wk.insert(wk.end(), wk2.begin(), wk2.end());
  const bytes seed = reversed_bits64(iv);
  pgm_aes_lfsr gen(sc::kLfsrTaps, sc::kLfsrTapCount, seed.data());
  const bytes p = padded(in, bits);
  bytes out;
  for (size_t b = 0; b < p.size() / 16; ++b) {
    uint8_t state[8];
    // The state is read before the generator steps, so the first block uses the starting state.
    // draw() does it the other way round and steps first.
    gen.get_state(state);
    const bytes from_gen = reversed_bits64(state);
    uint8_t block[16];
    // Flag bit 0 selects the source of the low half of the block and flag bit 1 that of the high
    // half: generator when set, IV when clear. With flags 5 the low half changes per block while
    // the high half stays the IV.
    std::memcpy(block, (flags & 1) ? from_gen.data() : iv, 8);
    std::memcpy(block + 8, (flags & 2) ? from_gen.data() : iv, 8);
    const bytes ks = oracle::encrypt_block(wk, block);
    const bytes c = xor16(p.data() + 16 * b, ks.data());
    out.insert(out.end(), c.begin(), c.end());
    gen.step(sc::kCtrStepsPerBlock);
  }
  return out;
}

bytes draw(const bytes &seed, int n_bytes) {
  const bytes start = reversed_bits64(seed.data());
  pgm_aes_lfsr gen(sc::kLfsrTaps, sc::kLfsrTapCount, start.data());
  bytes out(size_t(n_bytes), 0);
  // Each draw takes kCbcDrawBits neighbouring bits of the state and packs them from bit 0 of the
  // output upwards. The division drops a remainder, so the requested size in bits must be a
  // multiple of kCbcDrawBits or the last bits would stay zero.
  for (int d = 0; d < n_bytes * 8 / sc::kCbcDrawBits; ++d) {
    gen.step(sc::kCbcStepsPerDraw);
    uint8_t state[8];
    gen.get_state(state);
    for (int b = 0; b < sc::kCbcDrawBits; ++b) put(out.data(), d * sc::kCbcDrawBits + b, bit(state, sc::kCbcDrawFirstBit + b));
  }
  // The bits were packed low byte first, while the cipher takes the block in the opposite byte
  // order.
  return reversed(out);
}

struct CbcKeys {
  bytes working_key;
  bytes chaining;
};

CbcKeys cbc_keys_expected(const bytes &key, const bytes &info) {
  bytes seed_a(8, 0);
  // Byte 7 of the information block decides how seed A is made. Up to 191 the first eight bytes
  // are used as they are; from 192 on, 64 bits are picked from the whole 128-bit block at a fixed
  // stride, wrapping at 128.
  if (info[7] < 192) {
    seed_a.assign(info.begin(), info.begin() + 8);
  } else {
    for (int i = 0; i < 64; ++i) put(seed_a.data(), i, bit(info.data(), (sc::kSeedAStride * i + sc::kSeedAOffset) % 128));
  }
  // Bytes 8 and 9 form a 16-bit field, low byte first, and seed B depends on nothing else. Four
  // copies of 15 mapped bits fill bits 0 to 59, and field bits 0 to 3 fill bits 60 to 63.
  const unsigned field = unsigned(info[8]) | (unsigned(info[9]) << 8);
  bytes seed_b(8, 0);
  for (int rep = 0; rep < 4; ++rep)
    for (int k = 0; k < 15; ++k) put(seed_b.data(), 15 * rep + k, (field >> sc::kSeedBMap[k]) & 1);
  for (int k = 0; k < 4; ++k) put(seed_b.data(), 60 + k, (field >> k) & 1);

  const bytes block = draw(seed_b, 32);
  // The caller's key is not used as a cipher key directly. Its bytes are reversed and handed to
  // gen_ke_from_kd as the end of a key schedule, and the cipher key recovered from that decrypts
  // the drawn block.
  const bytes kd = reversed(key);
  bytes kek(32);
  Peer::gen_ke_from_kd(kek.data(), kd.data(), 256);
  bytes plain = oracle::decrypt_block(kek, block.data());
  const bytes p2 = oracle::decrypt_block(kek, block.data() + 16);
  plain.insert(plain.end(), p2.begin(), p2.end());
  CbcKeys k;
  k.working_key.resize(32);
  // The decrypted 32 bytes are again treated as the end of a schedule, so the working key comes
  // from a second gen_ke_from_kd call rather than from the plaintext itself.
  Peer::gen_ke_from_kd(k.working_key.data(), plain.data(), 256);
  const bytes ivd = draw(seed_a, 16);
  // Needs the finished working key, so this step has to follow the one above. The chaining value
  // therefore depends on both seeds.
  k.chaining = reversed(oracle::decrypt_block(k.working_key, ivd.data()));
  return k;
}

bytes cbc_expected(const CbcKeys &k, const bytes &in, uint32_t bits) {
  const bytes p = padded(in, bits);
  bytes cv = k.chaining, out;
  for (size_t b = 0; b < p.size() / 16; ++b) {
    // The XOR happens in the byte order of the data, and only the cipher's input and output are
    // reversed. The value carried to the next block is the ciphertext as it is written out.
    const bytes x = reversed(xor16(p.data() + 16 * b, cv.data()));
    cv = reversed(oracle::encrypt_block(k.working_key, x.data()));
    out.insert(out.end(), cv.begin(), cv.end());
  }
  return out;
}

// Input lengths around block and byte boundaries.
const uint32_t kLengths[] = {1, 7, 8, 9, 127, 128, 129, 130, 255, 256, 1000, 4101, 65536 + 3};

struct CallResult {
  PGM_AES_ERROR_CODE rc;
  bytes out;
  uint32_t bits;
};

// Output buffer sized exactly by the blocks the call reports, so that a write
// past it is an AddressSanitizer error.
CallResult run(PGM_AES &aes, const bytes &in, uint32_t n_bits, const bytes &key, uint32_t key_bits, const bytes &iv,
        uint32_t iv_bits, uint32_t flags) {
  CallResult r;
  // The 0xA5 fill is copied into the call's buffer too, so a refused call returns it unchanged and
  // a test can tell that nothing was written.
  r.out.assign(size_t(blocks_for(n_bits)) * 16, 0xA5);
  // A marker that shows up in the result if the call never stores a bit count.
  r.bits = 0xDEADBEEF;
  uint8_t *out = new uint8_t[r.out.size() ? r.out.size() : 1];
  std::memcpy(out, r.out.data(), r.out.size());
  r.rc = aes.do_something(in.data(), out, n_bits, &r.bits, key.data(), key_bits, iv.data(), iv_bits, flags);
  std::memcpy(r.out.data(), out, r.out.size());
  delete[] out;
  return r;
}

// The tests of the cipher's results run on both of its paths.
using PgmAesPaths = AesPaths;
INSTANTIATE_AES_PATHS(PgmAesPaths);

// ----- the AES-128 of the class -----

TEST_P(PgmAesPaths, KeyInitAndEncryptGiveTheFips197Example) {
  PGM_AES aes;
  const bytes key = from_hex("000102030405060708090a0b0c0d0e0f");
  const bytes plain = from_hex("00112233445566778899aabbccddeeff");
  // AES-128 needs 4 words for each of 10 rounds plus the initial one, which makes 44.
  uint32_t schedule[44];
  ASSERT_EQ(Peer::key_init(aes, schedule, key.data(), 128), 10);
  // Schedule words hold the key bytes with the first one most significant, whatever the host's
  // byte order.
  EXPECT_EQ(schedule[0], 0x00010203u);
  // Last round key of the FIPS-197 expansion.
  EXPECT_EQ(schedule[40], 0x13111d7fu);
  EXPECT_EQ(schedule[43], 0x4d2b30c5u);
  bytes out(16);
  ASSERT_EQ(Peer::encrypt(aes, schedule, 10, plain.data(), out.data()), PGM_AES_SUCCESS);
  EXPECT_EQ(out, from_hex("69c4e0d86a7b0430d8cdb78070b4c55a"));

  // The same in the private page, where the schedule is also kept in the form
  // the AES instructions load.
  uint32_t *page = Peer::key_record(aes)->m_rk;
  ASSERT_EQ(Peer::key_init(aes, page, key.data(), 128), 10);
  EXPECT_EQ(std::memcmp(page, schedule, sizeof schedule), 0);
  bytes from_page(16);
  ASSERT_EQ(Peer::encrypt(aes, page, 10, plain.data(), from_page.data()), PGM_AES_SUCCESS);
  EXPECT_EQ(from_page, from_hex("69c4e0d86a7b0430d8cdb78070b4c55a"));

  // Other sizes load four words only and report no rounds.
  uint32_t four[4];
  // The array has room for just four words, so writing a longer schedule here would overrun it.
  EXPECT_EQ(Peer::key_init(aes, four, key.data(), 256), 0);
  EXPECT_EQ(four[3], 0x0c0d0e0fu);
}

TEST(PgmAes, ErrorCodesOfKeyHandling) {
  PGM_AES aes;
  uint32_t schedule[44] = {};
  uint8_t block[16] = {}, out[16];
  EXPECT_EQ(Peer::encrypt(aes, schedule, 11, block, out), PGM_AES_TOO_MANY_ROUNDS);
  // A negative count has to be refused as well, which a check against the upper limit alone would
  // miss on a signed value.
  EXPECT_EQ(Peer::encrypt(aes, schedule, -1, block, out), PGM_AES_TOO_MANY_ROUNDS);

  const bytes material(32, 0x11);
  EXPECT_EQ(Peer::make_key(aes, 1, 128, material.data()), PGM_AES_MAKE_KEY_BAD_FLAG);
  EXPECT_EQ(Peer::make_key(aes, 0, 128, material.data()), PGM_AES_SUCCESS);

  // Without a key record: make_key reports 3, counter mode with a 128-bit key 5.
  PGM_AES_KEY_RECORD *saved = Peer::key_record(aes);
  Peer::key_record(aes) = nullptr;
  EXPECT_EQ(Peer::make_key(aes, 0, 128, material.data()), PGM_AES_NO_KEY_RECORD);
  const bytes in(16, 0), iv(8, 0);
  bytes o(16);
  uint32_t bits = 0;
  EXPECT_EQ(aes.do_something(in.data(), o.data(), 128, &bits, material.data(), 128, iv.data(), 64, 4),
            PGM_AES_CTR_NO_KEY_RECORD);
  // Restored before aes goes out of scope, so that its destructor finds the record it had at the
  // start.
  Peer::key_record(aes) = saved;
}

TEST(PgmAes, CounterModeWithoutPageFailsInsteadOfWritingThroughNull) {
  PGM_AES aes;
  Peer::drop_page(aes);
  ASSERT_EQ(aes.support_type(), PGM_AES_PAGE_NOT_CREATED);
  const bytes in(32, 1), key(64, 2), iv(8, 3);
  CallResult r = run(aes, in, 256, key, 128, iv, 64, 4);
  EXPECT_EQ(r.rc, PGM_AES_CTR_NO_KEY_RECORD);
  // The fill is intact, so the failure is reported before any output is written.
  EXPECT_EQ(r.out, bytes(32, 0xA5));
  // The modes that keep their keys in local contexts still work.
  EXPECT_EQ(run(aes, in, 256, key, 256, iv, 64, 4 | 3).rc, PGM_AES_SUCCESS);
  EXPECT_EQ(run(aes, in, 256, bytes(32, 2), 256, bytes(16, 3), 128, 8).rc, PGM_AES_SUCCESS);
}

TEST(PgmAes, GenKeFromKdRecoversTheCipherKey) {
  std::mt19937 rng(256);
  std::vector<bytes> keys = {from_hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"),
                             from_hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4")};
  // Together with the two FIPS-197 example keys this makes 18 keys. The fixed seed gives the same
  // random ones on every run.
  for (int i = 0; i < 16; ++i) keys.push_back(oracle::random_bytes(rng, 32));
  for (const bytes &key : keys) {
    const bytes kd = oracle::aes256_schedule_tail(key);
    bytes ke(32);
    Peer::gen_ke_from_kd(ke.data(), kd.data(), 256);
    EXPECT_EQ(ke, key);
  }
}

// ----- counter mode -----

TEST_P(PgmAesPaths, Counter128MatchesOpenSsl) {
  std::mt19937 rng(128);
  PGM_AES aes;
  for (uint32_t bits : kLengths) {
    SCOPED_TRACE(bits);
    const bytes key = oracle::random_bytes(rng, 32);
    bytes iv = oracle::random_bytes(rng, 8);
    if (bits == 1000) iv = from_hex("fdffffff07000000");  // low word wraps after two blocks
    if (bits == 4101) iv = from_hex("ffffffffffffffff");  // the whole counter wraps
    const bytes in = oracle::random_bytes(rng, (bits + 7) / 8);
    const CallResult r = run(aes, in, bits, key, 128, iv, 64, 4);
    ASSERT_EQ(r.rc, PGM_AES_SUCCESS);
    EXPECT_EQ(r.out, ctr128_expected(key, iv.data(), in, bits));
    // The count covers the padding: 4101 bits need 33 blocks, so 4224 is reported.
    EXPECT_EQ(r.bits, blocks_for(bits) * 128);  // output bits, not blocks << 14
  }
}

TEST_P(PgmAesPaths, Counter128KeepsTheWorkingScheduleInThePage) {
  PGM_AES aes;
  const bytes key = from_hex("000102030405060708090a0b0c0d0e0f00112233445566778899aabbccddeeff");
  ASSERT_EQ(run(aes, bytes(16, 0), 128, key, 128, bytes(8, 0), 64, 4).rc, PGM_AES_SUCCESS);
  // Working key = the FIPS-197 example ciphertext (second half encrypted with
  // the first); its schedule starts the page.
  EXPECT_EQ(Peer::page(aes)[0], 0x69c4e0d8u);
  EXPECT_EQ(Peer::key_record(aes)->m_rounds, 10);
}

// Words 64 to 107 of the page: the working schedule as the AES instructions
// load it.  Nothing else of the page may hold key material.
void expect_page_holds_only(const PGM_AES &aes, const uint32_t *schedule) {
  const uint32_t *page = Peer::page(aes);
  const uint8_t *as_loaded = reinterpret_cast<const uint8_t *>(page + 64);
  for (int i = 0; i < 44; ++i) {
    // A null schedule stands for a wiped page, where both copies must be zero.
    const uint32_t w = schedule ? schedule[i] : 0;
    ASSERT_EQ(page[i], w) << i;
    // Spelled out byte by byte, most significant first, so the comparison does not depend on the
    // host's byte order.
    const uint8_t b[4] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
    ASSERT_EQ(std::memcmp(as_loaded + 4 * i, b, 4), 0) << i;
  }
  // Covers the gap in words 44 to 63 and everything from word 108 to the end of the page. The
  // ASSERT macros here leave only this helper, so the calling test goes on after a failure.
  for (unsigned i = 44; i < PGM_AES_PAGE_SIZE / 4; ++i) {
    if (i >= 64 && i < 108) continue;
    ASSERT_EQ(page[i], 0u) << i;
  }
}

TEST(PgmAes, PageHoldsTheWorkingScheduleTwiceAndTheWipeClearsBoth) {
  PGM_AES aes;
  std::mt19937 rng(44);
  // A second key after a first: neither the first working schedule nor the
  // key-encryption schedules may remain.
  for (int n = 0; n < 2; ++n) {
    const bytes key = oracle::random_bytes(rng, 32);
    ASSERT_EQ(run(aes, bytes(16, 0), 128, key, 128, bytes(8, 0), 64, 4).rc, PGM_AES_SUCCESS);
    const bytes kek(key.begin(), key.begin() + 16);
    // Worked out with OpenSSL from the key, so the expected schedule does not come from the page
    // being checked.
    const bytes working = oracle::encrypt_block(kek, key.data() + 16);
    uint32_t schedule[44];
    ASSERT_EQ(Peer::key_init(aes, schedule, working.data(), 128), 10);
    expect_page_holds_only(aes, schedule);
  }
  // The destructor's wipe, before the page is released.
  Peer::wipe_page(aes);
  expect_page_holds_only(aes, nullptr);
  EXPECT_EQ(Peer::key_record(aes)->m_rounds, 0);
}

// The three modes with the output overlapping the input: in place, and one
// block behind or ahead of it.  The output matches the one written to a
// buffer of its own.
TEST_P(PgmAesPaths, OutputOverlappingTheInput) {
  std::mt19937 rng(3);
  struct Mode {
    // key_bytes is what the call reads and key_bits what it is told. Counter mode reads twice the
    // stated size, 32 bytes for 128 bits and 64 for 256, because the wrapped working key follows
    // the wrapping key; CBC reads 32 bytes for 256 bits.
    uint32_t key_bytes, key_bits, iv_bytes, flags;
  } modes[] = {{32, 128, 8, 4}, {64, 256, 8, 7}, {32, 256, 16, 8}};
  for (const Mode &m : modes) {
    for (uint32_t bits : {128u, 130u, 1000u, 4096u}) {
      const bytes key = oracle::random_bytes(rng, m.key_bytes);
      const bytes iv = oracle::random_bytes(rng, m.iv_bytes);
      const bytes in = oracle::random_bytes(rng, (bits + 7) / 8);
      PGM_AES aes;
      const CallResult apart = run(aes, in, bits, key, m.key_bits, iv, m.iv_bytes * 8, m.flags);
      ASSERT_EQ(apart.rc, PGM_AES_SUCCESS);
      // With +16 the output of one block lands on the next input block, so a plain forward loop
      // would destroy input it has not read yet. With -16 it lands on input already consumed, and
      // with 0 on the block's own input.
      for (int shift : {0, 16, -16}) {
        SCOPED_TRACE(testing::Message() << "flags " << m.flags << " bits " << bits << " shift " << shift);
        // One buffer holding the input at 16 and the output at 16 + shift.
        std::vector<uint8_t> buffer(apart.out.size() + 48, 0xA5);
        // The buffer is built anew for each shift because the previous call may have overwritten
        // the input. Its 48 extra bytes leave room for the output starting anywhere from 0 to 32.
        std::memcpy(buffer.data() + 16, in.data(), in.size());
        uint32_t out_bits = 0;
        ASSERT_EQ(aes.do_something(buffer.data() + 16, buffer.data() + 16 + shift, bits, &out_bits, key.data(),
                                   m.key_bits, iv.data(), m.iv_bytes * 8, m.flags),
                  PGM_AES_SUCCESS);
        EXPECT_EQ(bytes(buffer.begin() + 16 + shift, buffer.begin() + 16 + shift + long(apart.out.size())),
                  apart.out);
      }
    }
  }
}

TEST_P(PgmAesPaths, Counter256MatchesOpenSslForEveryCounterSource) {
  std::mt19937 rng(256);
  PGM_AES aes;
  // The low two bits run through all four combinations: IV in both halves, generator in the low
  // half, in the high half, and in both.
  for (uint32_t flags : {0x4u, 0x5u, 0x6u, 0x7u}) {
    for (uint32_t bits : kLengths) {
      SCOPED_TRACE(testing::Message() << "flags " << flags << " bits " << bits);
      const bytes key = oracle::random_bytes(rng, 64);
      const bytes iv = oracle::random_bytes(rng, 8);
      const bytes in = oracle::random_bytes(rng, (bits + 7) / 8);
      const CallResult r = run(aes, in, bits, key, 256, iv, 64, flags);
      ASSERT_EQ(r.rc, PGM_AES_SUCCESS);
      ASSERT_EQ(r.out, ctr256_expected(key, iv.data(), in, bits, flags));
      EXPECT_EQ(r.bits, blocks_for(bits) * 128);
    }
  }
}

TEST_P(PgmAesPaths, CounterModeRoundTripsAndPadsWithOnes) {
  // 130 bits: two blocks; byte 16 keeps input bits 0 and 1, the rest is 0xFF.
  std::mt19937 rng(130);
  PGM_AES aes;
  bytes in = oracle::random_bytes(rng, 17);
  in[16] = 0x56;  // bits 0 and 1 are 0b10
  for (uint32_t key_bits : {128u, 256u}) {
    const bytes key = oracle::random_bytes(rng, key_bits == 128 ? 32 : 64);
    const bytes iv = oracle::random_bytes(rng, 8);
    const CallResult enc = run(aes, in, 130, key, key_bits, iv, 64, 7);
    ASSERT_EQ(enc.rc, PGM_AES_SUCCESS);
    ASSERT_EQ(enc.out.size(), 32u);
    // Decrypts all 256 bits instead of 130. With 130, the encrypted padding would itself be
    // replaced by ones before the XOR and would not come back as 0xFF.
    const CallResult dec = run(aes, enc.out, 256, key, key_bits, iv, 64, 7);
    ASSERT_EQ(dec.rc, PGM_AES_SUCCESS);
    EXPECT_TRUE(std::equal(in.begin(), in.begin() + 16, dec.out.begin()));
    // 0x56 has bit 0 clear and bit 1 set; with the six padding bits above them set, the byte is
    // 0xFE.
    EXPECT_EQ(dec.out[16], 0xFE);
    EXPECT_EQ(bytes(dec.out.begin() + 17, dec.out.end()), bytes(15, 0xFF));
  }
}

// ----- CBC mode -----

TEST_P(PgmAesPaths, CbcMatchesOpenSslAndRoundTrips) {
  std::mt19937 rng(8);
  PGM_AES aes;
  int n = 0;
  for (uint32_t bits : kLengths) {
    SCOPED_TRACE(bits);
    const bytes key = oracle::random_bytes(rng, 32);
    bytes info = oracle::random_bytes(rng, 16);
    // Both ways of building seed A, the edge 0xBF / 0xC0 included.
    const uint8_t byte7[] = {0x00, 0xBF, 0xC0, 0xFF};
    // Cycles through the four values over the 13 lengths, so each is used at least three times.
    // 0xBF is 191, the last value that copies the bytes, and 0xC0 is 192, the first that picks
    // bits.
    info[7] = byte7[n++ % 4];
    const bytes in = oracle::random_bytes(rng, (bits + 7) / 8);

    const CbcKeys k = cbc_keys_expected(key, info);
    bytes wk(32), cv(16);
    // The derivation is checked separately before the whole call, so a failure shows whether the
    // keys or the chaining went wrong.
    Peer::cbc_derive(key.data(), info.data(), wk.data(), cv.data());
    EXPECT_EQ(wk, k.working_key);
    EXPECT_EQ(cv, k.chaining);

    const CallResult r = run(aes, in, bits, key, 256, info, 128, 8);
    ASSERT_EQ(r.rc, PGM_AES_SUCCESS);
    ASSERT_EQ(r.out, cbc_expected(k, in, bits));
    EXPECT_EQ(r.bits, blocks_for(bits) * 128);

    // Decrypting with the derived key and chaining value gives the padded input.
    const bytes p = padded(in, bits);
    bytes prev = k.chaining;
    for (size_t b = 0; b < r.out.size() / 16; ++b) {
      const bytes c(r.out.begin() + long(16 * b), r.out.begin() + long(16 * b + 16));
      const bytes x = reversed(oracle::decrypt_block(k.working_key, reversed(c).data()));
      ASSERT_EQ(xor16(x.data(), prev.data()), bytes(p.begin() + long(16 * b), p.begin() + long(16 * b + 16)));
      // Chaining uses the ciphertext in its written byte order, not the reversed form given to the
      // cipher.
      prev = c;
    }
  }
}

TEST(PgmAes, CbcSeedsDependOnTheInformationBlock) {
  const bytes key(32, 0x42);
  bytes info(16, 0x10);
  info[7] = 0xBF;
  bytes wk1(32), cv1(16), wk2(32), cv2(16), wk3(32), cv3(16);
  Peer::cbc_derive(key.data(), info.data(), wk1.data(), cv1.data());
  info[12] ^= 1;  // outside seeds A (byte 7 below 192) and B: no change
  Peer::cbc_derive(key.data(), info.data(), wk2.data(), cv2.data());
  EXPECT_EQ(wk1, wk2);
  EXPECT_EQ(cv1, cv2);
  // Bit 6 of byte 9 is bit 14 of the 16-bit field.
  info[9] ^= 0x40;  // the field of seed B changes the working key
  Peer::cbc_derive(key.data(), info.data(), wk3.data(), cv3.data());
  EXPECT_NE(wk1, wk3);
}

// ----- errors and preconditions -----

TEST(PgmAes, UnknownModeAndEmptyInputLeaveTheOutputAlone) {
  PGM_AES aes;
  const bytes in(16, 0x3C), key(64, 1), iv16(16, 2), iv8(8, 2);
  struct Case {
    // Flag bits 0x4 and 0x8 name the mode, and exactly one of them must be set: 0x1, 0x3 and 0xF0
    // have neither, 0xC has both. The rows with zero bits use valid modes, so they reach the
    // empty-input result.
    uint32_t n_bits, key_bits, iv_bits, flags;
    PGM_AES_ERROR_CODE rc;
  } cases[] = {
      {128, 128, 64, 0x1, PGM_AES_UNKNOWN_MODE},  {128, 256, 128, 0x3, PGM_AES_UNKNOWN_MODE},
      {128, 256, 128, 0xC, PGM_AES_UNKNOWN_MODE}, {128, 128, 64, 0xF0, PGM_AES_UNKNOWN_MODE},
      {0, 128, 64, 0x4, PGM_AES_NO_DATA},         {0, 256, 64, 0x4, PGM_AES_NO_DATA},
      {0, 256, 128, 0x8, PGM_AES_NO_DATA},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " bits " << c.n_bits);
    uint8_t out[16];
    std::memset(out, 0xA5, sizeof out);
    uint32_t bits = 7;
    EXPECT_EQ(aes.do_something(in.data(), out, c.n_bits, &bits, key.data(), c.key_bits,
                               c.iv_bits == 64 ? iv8.data() : iv16.data(), c.iv_bits, c.flags),
              c.rc);
    EXPECT_EQ(bytes(out, out + 16), bytes(16, 0xA5));
    // The count keeps the value it had before the call, so callers cannot rely on it after an
    // error.
    EXPECT_EQ(bits, 7u);
  }
}

TEST(PgmAes, InputTooLongForTheBitCountIsRefused) {
  // 2^32 - 1 bits would need 2^32 output bits: the count cannot hold it.
  PGM_AES aes;
  // Only 16 bytes back the huge lengths below, so the refusal has to come before the input is
  // walked.
  const bytes in(16, 0), key(64, 1), iv8(8, 2), iv16(16, 2);
  uint8_t out[16];
  uint32_t bits = 7;
  EXPECT_EQ(aes.do_something(in.data(), out, 0xFFFFFFFFu, &bits, key.data(), 128, iv8.data(), 64, 4), PGM_AES_NO_DATA);
  EXPECT_EQ(aes.do_something(in.data(), out, 0xFFFFFFFFu, &bits, key.data(), 256, iv8.data(), 64, 4), PGM_AES_NO_DATA);
  // 0xFFFFFF81 is the smallest length refused for this reason: it rounds up to 2^25 blocks, or
  // 2^32 bits. 0xFFFFFF80 is itself a whole number of blocks and still fits.
  EXPECT_EQ(aes.do_something(in.data(), out, 0xFFFFFF81u, &bits, key.data(), 256, iv16.data(), 128, 8), PGM_AES_NO_DATA);
  EXPECT_EQ(bits, 7u);
}

using PgmAesDeathTest = ::testing::Test;

TEST(PgmAesDeathTest, BrokenPreconditionsStopWithFileLineAndCondition) {
  // In this style each death check runs the test binary again in a child process rather than
  // continuing from a fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const bytes in(16, 0), key(64, 1), iv8(8, 2), iv16(16, 2);
  uint8_t out[16];
  uint32_t bits = 0;
  PGM_AES aes;
  // This first pattern checks the whole message with file and line; the later ones match just the
  // condition. They are regular expressions, so parentheses and bars in a condition need escaping.
  EXPECT_DEATH(aes.do_something(nullptr, out, 128, &bits, key.data(), 128, iv8.data(), 64, 4),
               "pgmio_non_vol_encryption.cpp:[0-9]+: assertion failed: in_data != NULL");
  EXPECT_DEATH(aes.do_something(in.data(), nullptr, 128, &bits, key.data(), 128, iv8.data(), 64, 4), "out_ptr != NULL");
  EXPECT_DEATH(aes.do_something(in.data(), out, 128, &bits, key.data(), 192, iv8.data(), 64, 4),
               "\\(n_key_bits == 128\\) \\|\\| \\(n_key_bits == 256\\)");
  EXPECT_DEATH(aes.do_something(in.data(), out, 128, &bits, key.data(), 128, iv8.data(), 0, 4), "n_iv_bits != 0");
  EXPECT_DEATH(aes.do_something(in.data(), out, 128, &bits, key.data(), 128, iv8.data(), 64, 0), "flags != 0");
  EXPECT_DEATH(aes.do_something(in.data(), out, 128, &bits, key.data(), 128, iv16.data(), 128, 4), "n_iv_bits == 64");
  EXPECT_DEATH(aes.do_something(in.data(), out, 128, nullptr, key.data(), 256, iv16.data(), 128, 8),
               "out_bit_count != NULL");
  // The information block has the right size here, so the key size is the one precondition that
  // fails.
  EXPECT_DEATH(aes.do_something(in.data(), out, 128, &bits, key.data(), 128, iv16.data(), 128, 8), "n_key_bits == 256");
  EXPECT_DEATH(aes.do_something(in.data(), out, 128, &bits, key.data(), 256, iv8.data(), 64, 8), "n_info_bits == 128");
  uint8_t ke[32];
  EXPECT_DEATH(Peer::gen_ke_from_kd(ke, key.data(), 128), "n_key_bits == 256");
  EXPECT_DEATH(Peer::gen_ke_from_kd(nullptr, key.data(), 256), "ke_key != 0");
}

// ----- the private page -----

TEST(PgmAes, CopiesOwnTheirPage) {
  std::mt19937 rng(2);
  const bytes key = oracle::random_bytes(rng, 32), iv = oracle::random_bytes(rng, 8);
  const bytes in = oracle::random_bytes(rng, 64);
  PGM_AES a;
  ASSERT_EQ(run(a, in, 512, key, 128, iv, 64, 4).rc, PGM_AES_SUCCESS);
  {
    PGM_AES b(a);
    PGM_AES c;
    c = a;
    // Were a page shared, the end of this block would release it while a still uses it.
    EXPECT_NE(Peer::page(b), Peer::page(a));
    EXPECT_NE(Peer::page(c), Peer::page(a));
    EXPECT_NE(Peer::key_record(c), Peer::key_record(a));
    EXPECT_EQ(std::memcmp(Peer::page(b), Peer::page(a), 44 * 4), 0);
    EXPECT_EQ(Peer::key_record(c)->m_rounds, 10);
    // Going through a reference keeps compilers from warning about a plain self-assignment.
    PGM_AES &same = c;
    c = same;  // assignment to itself keeps its own page
  }  // b and c release their own pages only
  // a still works after its copies are gone.
  EXPECT_EQ(run(a, in, 512, key, 128, iv, 64, 4).out, ctr128_expected(key, iv.data(), in, 512));
}

TEST(PgmAes, WorksWhenThePageCannotBeLocked) {
  // Under a zero RLIMIT_MEMLOCK mlock fails for unprivileged users; the page
  // is used all the same.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_MEMLOCK, &saved), 0);
  rlimit zero = saved;
  // Only the soft limit is lowered. The hard limit stays, so an unprivileged process can raise the
  // soft one again afterwards.
  zero.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_MEMLOCK, &zero), 0);
  {
    PGM_AES aes;
    EXPECT_EQ(aes.support_type(), PGM_AES_SUPPORTED);
    const bytes key(32, 9), iv(8, 1), in(16, 0);
    const CallResult r = run(aes, in, 128, key, 128, iv, 64, 4);
    EXPECT_EQ(r.rc, PGM_AES_SUCCESS);
    EXPECT_EQ(r.out, ctr128_expected(key, iv.data(), in, 128));
  }
  // The limit belongs to the whole process, so later tests would inherit it. The block above uses
  // EXPECT checks only, so a failed check there does not skip this line.
  ASSERT_EQ(setrlimit(RLIMIT_MEMLOCK, &saved), 0);
}

}  // namespace
