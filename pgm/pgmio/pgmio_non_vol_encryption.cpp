// Bitstream encryption: counter and CBC modes around the AES kit.

#include "pgmio_non_vol_encryption.h"

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "pgmio_aes_core.h"
#include "pgmio_aes_kit.h"
#include "pgmio_aes_lfsr.h"
#include "pgmio_aes_rounds.h"
#include "pgmio_aes_scheme.h"

using namespace pgmio::scheme;

namespace {

void assertion_failed(const char *what, int line) {
  std::fprintf(stderr, "pgm/pgmio/pgmio_non_vol_encryption.cpp:%d: assertion failed: %s\n", line,
               what);
  std::abort();
}

// Preconditions stay checked in every build: a broken one ends the process
// with the condition and the line rather than running on with bad pointers.
#define PGM_AES_CHECK(cond, text)                     \
  do {                                                \
    if (!(cond)) assertion_failed((text), __LINE__);  \
  } while (0)
#define PGM_AES_ASSERT(cond) PGM_AES_CHECK(cond, #cond)

constexpr int kAes128ScheduleWords = 44;

// Counter blocks encrypted one after the other before their key stream is used.
constexpr uint32_t kBatch = 8;

// The page holds the working schedule twice: as words from its start, and from
// this word on as the AES instructions load it (each round key as its 16 bytes
// in state order), so that no block converts it.  Both are wiped with the page.
constexpr int kInstructionScheduleWord = 64;
static_assert((kInstructionScheduleWord + kAes128ScheduleWords) * 4 <= PGM_AES_PAGE_SIZE,
              "both schedules fit the page");

// Heap buffer whose contents are wiped before it is freed.
class secure_buffer {
 public:
  explicit secure_buffer(std::size_t n) : m_n(n) {
    m_p = n ? static_cast<uint8_t *>(std::malloc(n)) : nullptr;
  }
  ~secure_buffer() {
    if (m_p) {
      pgmio::secure_wipe(m_p, m_n);
      std::free(m_p);
    }
  }
  secure_buffer(const secure_buffer &) = delete;
  secure_buffer &operator=(const secure_buffer &) = delete;
  uint8_t *get() const { return m_p; }
  void swap(secure_buffer &other) {
    std::swap(m_p, other.m_p);
    std::swap(m_n, other.m_n);
  }

 private:
  uint8_t *m_p;
  std::size_t m_n;
};

// Wipes a local object when the scope ends.
template <class T>
class wipe_on_exit {
 public:
  explicit wipe_on_exit(T &obj) : m_obj(obj) {}
  ~wipe_on_exit() { pgmio::secure_wipe(&m_obj, sizeof m_obj); }
  wipe_on_exit(const wipe_on_exit &) = delete;
  wipe_on_exit &operator=(const wipe_on_exit &) = delete;

 private:
  T &m_obj;
};

bool get_bit(const uint8_t *p, int i) { return (p[i / 8] >> (i % 8)) & 1; }

void set_bit(uint8_t *p, int i, bool v) {
  if (v)
    p[i / 8] |= uint8_t(1u << (i % 8));
  else
    p[i / 8] &= uint8_t(~(1u << (i % 8)));
}

uint8_t reverse_bits8(uint8_t b) {
  b = uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
  b = uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
  return b;
}

// Bit i of the 64-bit value `in` becomes bit 63 - i of `out`.
void reverse_bits64(const uint8_t *in, uint8_t *out) {
  for (int k = 0; k < 8; ++k) out[7 - k] = reverse_bits8(in[k]);
}

// Eight bytes as a word, the first in the least significant position (one
// load or store on a little-endian processor).
uint64_t load_le64(const uint8_t *p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= uint64_t(p[i]) << (8 * i);
  return v;
}

[[maybe_unused]] void store_le64(uint8_t *p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}

// reverse_bits64 on words: bit i becomes bit 63 - i.
uint64_t reverse_bits64(uint64_t v) {
  v = ((v >> 1) & 0x5555555555555555ull) | ((v & 0x5555555555555555ull) << 1);
  v = ((v >> 2) & 0x3333333333333333ull) | ((v & 0x3333333333333333ull) << 2);
  v = ((v >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((v & 0x0F0F0F0F0F0F0F0Full) << 4);
  return __builtin_bswap64(v);
}

// Writes a block given as two words (bytes 0 to 7 and 8 to 15, each first
// byte least significant).  The cipher loads its input block with one 16-byte
// load, which a processor takes straight from a store of the same 16 bytes but
// has to wait for when the block was written in smaller pieces: so one store
// where the processor has 16-byte stores.
void store_block(uint8_t *out, uint64_t lo, uint64_t hi) {
#if defined(__SSE2__)
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_set_epi64x(int64_t(hi), int64_t(lo)));
#else
  store_le64(out, lo);
  store_le64(out + 8, hi);
#endif
}

void reverse_bytes(uint8_t *p, std::size_t n) {
  for (std::size_t i = 0; i < n / 2; ++i) {
    uint8_t t = p[i];
    p[i] = p[n - 1 - i];
    p[n - 1 - i] = t;
  }
}

// Output size for n_in_bits of input: whole 128-bit blocks.  False when the
// output bit count would not fit the 32-bit count.
bool block_count(uint32_t n_in_bits, uint32_t *blocks) {
  const uint64_t b = (uint64_t(n_in_bits) + 127) / 128;
  if (b * 128 > 0xFFFFFFFFull) return false;
  *blocks = uint32_t(b);
  return true;
}

// The input in whole blocks, filled up with 0xFF; a partial last byte keeps
// its valid low bits and has the others set.
void pad_input(const uint8_t *in, uint32_t n_in_bits, uint32_t blocks, uint8_t *p) {
  std::memset(p, 0xFF, std::size_t(blocks) * 16);
  const uint32_t whole = n_in_bits / 8;
  std::memcpy(p, in, whole);
  const uint32_t rest = n_in_bits % 8;
  if (rest) {
    const uint8_t keep = uint8_t((1u << rest) - 1);
    p[whole] = uint8_t((in[whole] & keep) | uint8_t(~keep));
  }
}

// The padded input, read block by block.  The blocks that the input fills
// are read where they stand; only a last block that the input ends inside is
// padded, in a block of its own.  When the output starts inside the input,
// behind its start, writing a block would overwrite input not yet read: the
// whole input is then padded into a copy first.
class padded_input {
 public:
  padded_input(const uint8_t *in, uint32_t n_in_bits, uint32_t blocks, const uint8_t *out)
      : m_data(in), m_full(n_in_bits / 128), m_copy(0) {
    const std::size_t in_bytes = (std::size_t(n_in_bits) + 7) / 8;
    if (out > in && out < in + in_bytes) {
      secure_buffer copy(std::size_t(blocks) * 16);
      if (!copy.get()) return;
      m_copy.swap(copy);
      pad_input(in, n_in_bits, blocks, m_copy.get());
      m_data = m_copy.get();
      m_full = blocks;
    } else if (m_full < blocks) {
      pad_input(in + 16 * std::size_t(m_full), n_in_bits - 128 * m_full, 1, m_tail);
    }
    m_ok = true;
  }
  ~padded_input() { pgmio::secure_wipe(m_tail, sizeof m_tail); }
  padded_input(const padded_input &) = delete;
  padded_input &operator=(const padded_input &) = delete;

  // False when the copy could not be allocated.
  bool ok() const { return m_ok; }
  // Blocks 0 .. full() - 1 start at data(), block full() (when there is one
  // more) is tail().
  uint32_t full() const { return m_full; }
  const uint8_t *data() const { return m_data; }
  const uint8_t *tail() const { return m_tail; }
  const uint8_t *block(uint32_t b) const { return b < m_full ? m_data + 16 * std::size_t(b) : m_tail; }

 private:
  const uint8_t *m_data;
  uint32_t m_full;
  secure_buffer m_copy;
  uint8_t m_tail[16] = {};
  bool m_ok = false;
};

// Draws n_bytes * 8 bits from a generator seeded with `seed` in reversed bit
// order, then reverses the byte order of the result.
void cbc_draw(const uint8_t *seed, uint8_t *out, int n_bytes) {
  uint8_t start[kLfsrBytes];
  reverse_bits64(seed, start);
  pgm_aes_lfsr gen(kLfsrTaps, kLfsrTapCount, start);
  pgmio::secure_wipe(start, sizeof start);
  std::memset(out, 0, std::size_t(n_bytes));
  uint8_t state[kLfsrBytes];
  for (int draw = 0; draw < n_bytes * 8 / kCbcDrawBits; ++draw) {
    gen.step(kCbcStepsPerDraw);
    gen.get_state(state);
    for (int b = 0; b < kCbcDrawBits; ++b)
      set_bit(out, draw * kCbcDrawBits + b, get_bit(state, kCbcDrawFirstBit + b));
  }
  pgmio::secure_wipe(state, sizeof state);
  reverse_bytes(out, std::size_t(n_bytes));
}

void cbc_seed_a(const uint8_t *info, uint8_t *seed) {
  if (info[7] < kSeedALimit) {
    std::memcpy(seed, info, 8);
    return;
  }
  std::memset(seed, 0, 8);
  for (int i = 0; i < 64; ++i) set_bit(seed, i, get_bit(info, (kSeedAStride * i + kSeedAOffset) % 128));
}

void cbc_seed_b(const uint8_t *info, uint8_t *seed) {
  const uint32_t field = uint32_t(info[8]) | (uint32_t(info[9]) << 8);
  uint64_t r = 0;
  for (int k = 0; k < 15; ++k) r |= uint64_t((field >> kSeedBMap[k]) & 1) << k;
  const uint64_t v = r | (r << 15) | (r << 30) | (r << 45) | (uint64_t(field & 0xF) << 60);
  for (int i = 0; i < 8; ++i) seed[i] = uint8_t(v >> (8 * i));
}

}  // namespace

// ---------------------------------------------------------------------------
// Lifecycle

PGM_AES::PGM_AES() : m_support_type(PGM_AES_SUPPORTED), m_key(nullptr), m_mapping(nullptr) {
  m_key = new (std::nothrow) PGM_AES_KEY_RECORD{0, 0, nullptr};
  PGM_AES_ASSERT(m_key != NULL);
  create_page();
}

void PGM_AES::create_page() {
  void *page = mmap(nullptr, PGM_AES_PAGE_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                    -1, 0);
  if (page == MAP_FAILED) {
    m_support_type = PGM_AES_PAGE_NOT_CREATED;
    m_mapping = nullptr;
    return;
  }
  // Keep the round keys out of swap and core dumps.  Locking fails under a low
  // RLIMIT_MEMLOCK; the page is then used unlocked and still wiped on release.
  (void)mlock(page, PGM_AES_PAGE_SIZE);
  (void)madvise(page, PGM_AES_PAGE_SIZE, MADV_DONTDUMP);
  m_mapping = page;
  m_key->m_rk = static_cast<uint32_t *>(page);
  PGM_AES_ASSERT(m_key->m_rk != NULL);
}

void PGM_AES::wipe_page() {
  if (m_mapping) pgmio::secure_wipe(m_mapping, PGM_AES_PAGE_SIZE);
  if (m_key) m_key->m_rounds = 0;
}

PGM_AES::~PGM_AES() {
  wipe_page();
  if (m_mapping) munmap(m_mapping, PGM_AES_PAGE_SIZE);
  m_mapping = nullptr;
  delete m_key;
  m_key = nullptr;
}

void PGM_AES::copy_schedule_from(const PGM_AES &other) {
  m_key->m_flag = other.m_key ? other.m_key->m_flag : 0;
  if (m_mapping && other.m_mapping && other.m_key) {
    std::memcpy(m_mapping, other.m_mapping, PGM_AES_PAGE_SIZE);
    m_key->m_rounds = other.m_key->m_rounds;
  } else {
    m_key->m_rounds = 0;
  }
}

PGM_AES::PGM_AES(const PGM_AES &other) : PGM_AES() { copy_schedule_from(other); }

PGM_AES &PGM_AES::operator=(const PGM_AES &other) {
  if (this != &other) {
    wipe_page();
    copy_schedule_from(other);
  }
  return *this;
}

// ---------------------------------------------------------------------------
// AES-128 of the counter mode, with its schedule in the private page

int PGM_AES::key_init(uint32_t *schedule, const uint8_t *key, uint32_t n_key_bits) {
  for (int i = 0; i < 4; ++i) schedule[i] = pgmio::load_be32(key + 4 * i);
  const int rounds = n_key_bits == 128 ? 10 : 0;
  if (rounds) pgmio::expand_key_words(schedule, 4, 10);
  if (m_key && m_key->m_rk && schedule == m_key->m_rk) {
    // The page's schedule in the instructions' form follows the words.
    uint8_t *bytes = reinterpret_cast<uint8_t *>(schedule + kInstructionScheduleWord);
    pgmio::secure_wipe(bytes, kAes128ScheduleWords * sizeof(uint32_t));
    if (rounds)
      for (int i = 0; i < kAes128ScheduleWords; ++i) pgmio::store_be32(bytes + 4 * i, schedule[i]);
  }
  return rounds;
}

PGM_AES_ERROR_CODE PGM_AES::encrypt(const uint32_t *schedule, int rounds, const uint8_t *in,
                                    uint8_t *out) {
  // A negative count would index before the schedule.
  if (rounds > 10 || rounds < 0) return PGM_AES_TOO_MANY_ROUNDS;
  if (rounds == 10 && pgmio::g_aes_instructions && m_key && schedule == m_key->m_rk)
    pgmio::encrypt_block_instructions(
        reinterpret_cast<const uint8_t *>(schedule + kInstructionScheduleWord), 10, in, out);
  else
    pgmio::encrypt_rounds_tables(pgmio::schedule_words{schedule}, rounds, in, out);
  return PGM_AES_SUCCESS;
}

PGM_AES_ERROR_CODE PGM_AES::make_key(uint8_t flag, uint32_t n_key_bits, const uint8_t *data) {
  if (flag != 0) return PGM_AES_MAKE_KEY_BAD_FLAG;
  if (!m_key) return PGM_AES_NO_KEY_RECORD;
  m_key->m_flag = 0;
  // Without the private page there is nowhere to keep the schedule.
  if (!m_key->m_rk) return PGM_AES_NO_KEY_RECORD;
  const uint32_t n_key_bytes = n_key_bits / 8;
  m_key->m_rounds = key_init(m_key->m_rk, data, n_key_bits);
  uint8_t working[16];
  wipe_on_exit<uint8_t[16]> wipe_working(working);
  PGM_AES_ERROR_CODE rc = encrypt(m_key->m_rk, m_key->m_rounds, data + n_key_bytes, working);
  if (rc != PGM_AES_SUCCESS) return rc;
  // The rest of the first schedule must not linger behind the shorter one.
  pgmio::secure_wipe(m_key->m_rk, kAes128ScheduleWords * sizeof(uint32_t));
  m_key->m_rounds = key_init(m_key->m_rk, working, n_key_bits);
  return PGM_AES_SUCCESS;
}

PGM_AES_ERROR_CODE PGM_AES::init_counter(const uint8_t *iv, uint32_t *low, uint32_t *high) {
  *low = uint32_t(iv[0]) | (uint32_t(iv[1]) << 8) | (uint32_t(iv[2]) << 16) | (uint32_t(iv[3]) << 24);
  *high = uint32_t(iv[4]) | (uint32_t(iv[5]) << 8) | (uint32_t(iv[6]) << 16) | (uint32_t(iv[7]) << 24);
  return PGM_AES_SUCCESS;
}

void PGM_AES::make_counter_array(uint32_t low, uint32_t high, uint8_t *out) {
  const uint64_t half = uint64_t(low) | (uint64_t(high) << 32);
  store_block(out, half, half);
}

void PGM_AES::make_encrypted_bitstream(const uint8_t *data, const uint8_t *key_stream,
                                       uint32_t offset, uint8_t *out) {
  // Eight bytes at a time: the block is read whole before it is written, so
  // data and out may be the same buffer.
  uint64_t d[2], k[2];
  std::memcpy(d, data + offset, 16);
  std::memcpy(k, key_stream, 16);
  d[0] ^= k[0];
  d[1] ^= k[1];
  std::memcpy(out + offset, d, 16);
}

// ---------------------------------------------------------------------------
// AES-256 key schedule run backwards

void PGM_AES::gen_ke_from_kd(uint8_t *ke_key, const uint8_t *kd_key, uint32_t n_key_bits) {
  PGM_AES_ASSERT(ke_key != 0);
  PGM_AES_ASSERT(kd_key != 0);
  PGM_AES_ASSERT(n_key_bits == 256);
  uint32_t w[60];
  for (int i = 0; i < 8; ++i) w[52 + i] = pgmio::load_be32(kd_key + 4 * i);
  // Forward: w[i] = w[i - 8] ^ f(w[i - 1]); so w[i - 8] = w[i] ^ f(w[i - 1]),
  // where w[i - 1] is known once the words above it are.
  for (int i = 59; i >= 8; --i) {
    uint32_t temp = w[i - 1];
    if (i % 8 == 0)
      temp = pgmio::sub_word((temp << 8) | (temp >> 24)) ^ aes_rcon[i / 8 - 1];
    else if (i % 8 == 4)
      temp = pgmio::sub_word(temp);
    w[i - 8] = w[i] ^ temp;
  }
  for (int i = 0; i < 8; ++i) pgmio::store_be32(ke_key + 4 * i, w[i]);
  pgmio::secure_wipe(w, sizeof w);
}

// ---------------------------------------------------------------------------
// Entry

PGM_AES_ERROR_CODE PGM_AES::do_something(const uint8_t *in_data, uint8_t *out_ptr,
                                          uint32_t n_in_bits, uint32_t *out_bit_count,
                                          const uint8_t *key, uint32_t n_key_bits,
                                          const uint8_t *iv, uint32_t n_iv_bits, uint32_t flags) {
  PGM_AES_ASSERT(in_data != NULL);
  PGM_AES_ASSERT(out_ptr != NULL);
  PGM_AES_ASSERT(key != NULL);
  PGM_AES_ASSERT((n_key_bits == 128) || (n_key_bits == 256));
  PGM_AES_ASSERT(iv != NULL);
  PGM_AES_ASSERT(n_iv_bits != 0);
  PGM_AES_ASSERT(flags != 0);
  switch (flags & PGM_AES_MODE_MASK) {
    case PGM_AES_MODE_CTR:
      return do_aes_ctr_mode(in_data, out_ptr, n_in_bits, out_bit_count, key, n_key_bits, iv,
                             n_iv_bits, flags);
    case PGM_AES_MODE_CBC:
      return do_aes_cbc_mode(in_data, out_ptr, n_in_bits, out_bit_count, key, n_key_bits, iv,
                             n_iv_bits, flags);
    default:
      return PGM_AES_UNKNOWN_MODE;
  }
}

// ---------------------------------------------------------------------------
// Counter mode

void PGM_AES::xor_key_stream(const uint8_t *data, uint32_t full, const uint8_t *tail,
                             const uint8_t (*stream)[16], uint32_t first, uint32_t n, uint8_t *out_ptr) {
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t b = first + i;
    if (b < full)
      make_encrypted_bitstream(data, stream[i], b * 16, out_ptr);
    else
      make_encrypted_bitstream(tail, stream[i], 0, out_ptr + 16 * std::size_t(b));
  }
}

PGM_AES_ERROR_CODE PGM_AES::do_aes_ctr_mode(const uint8_t *in_data, uint8_t *out_ptr,
                                             uint32_t n_in_bits, uint32_t *out_bit_count,
                                             const uint8_t *key, uint32_t n_key_bits,
                                             const uint8_t *iv, uint32_t n_iv_bits, uint32_t flags) {
  PGM_AES_ASSERT(in_data != NULL);
  PGM_AES_ASSERT(out_ptr != NULL);
  PGM_AES_ASSERT(out_bit_count != NULL);
  PGM_AES_ASSERT(key != NULL);
  PGM_AES_ASSERT((n_key_bits == 128) || (n_key_bits == 256));
  PGM_AES_ASSERT(iv != NULL);
  PGM_AES_ASSERT(n_iv_bits == 64);
  PGM_AES_ASSERT(flags != 0);

  if (n_key_bits == 128) return do_aes_ctr128(in_data, out_ptr, n_in_bits, out_bit_count, key, iv);

  if (n_in_bits == 0) return PGM_AES_NO_DATA;
  uint32_t blocks = 0;
  if (!block_count(n_in_bits, &blocks)) return PGM_AES_NO_DATA;

  // Working key: the second 32 bytes of the key material encrypted with the
  // first 32 bytes.
  aes_encrypt_ctx kek_ctx;
  aes_encrypt_ctx work_ctx;
  uint8_t working_key[32];
  wipe_on_exit<aes_encrypt_ctx> wipe_kek(kek_ctx);
  wipe_on_exit<aes_encrypt_ctx> wipe_work(work_ctx);
  wipe_on_exit<uint8_t[32]> wipe_key(working_key);
  aes_init();
  aes_encrypt_key(key, 256, &kek_ctx);
  aes_encrypt(key + 32, working_key, &kek_ctx);
  aes_encrypt(key + 48, working_key + 16, &kek_ctx);
  aes_encrypt_key(working_key, 256, &work_ctx);

  padded_input padded(in_data, n_in_bits, blocks, out_ptr);
  if (!padded.ok()) return PGM_AES_NO_DATA;

  uint8_t start[kLfsrBytes];
  reverse_bits64(iv, start);
  pgm_aes_lfsr gen(kLfsrTaps, kLfsrTapCount, start);

  // In batches, as in the 128-bit counter mode.
  const uint64_t iv_half = load_le64(iv);
  uint64_t states[kBatch];
  uint8_t counter[kBatch][16];
  uint8_t stream[kBatch][16];
  wipe_on_exit<uint8_t[kBatch][16]> wipe_stream(stream);
  for (uint32_t b = 0; b < blocks; b += kBatch) {
    const uint32_t n = blocks - b < kBatch ? blocks - b : kBatch;
    // The generator's states for the batch's blocks, as bytes 0 to 7 of a
    // state read as a word.
    gen.walk(states, int(n), kCtrStepsPerBlock);
    for (uint32_t i = 0; i < n; ++i) {
      const uint64_t from_gen = reverse_bits64(states[i]);
      store_block(counter[i], (flags & PGM_AES_CTR_GEN_LOW_HALF) ? from_gen : iv_half,
                  (flags & PGM_AES_CTR_GEN_HIGH_HALF) ? from_gen : iv_half);
    }
    for (uint32_t i = 0; i < n; ++i) aes_encrypt(counter[i], stream[i], &work_ctx);
    xor_key_stream(padded.data(), padded.full(), padded.tail(), stream, b, n, out_ptr);
  }
  *out_bit_count = blocks * 128;
  return PGM_AES_SUCCESS;
}

PGM_AES_ERROR_CODE PGM_AES::do_aes_ctr128(const uint8_t *in_data, uint8_t *out_ptr,
                                           uint32_t n_in_bits, uint32_t *out_bit_count,
                                           const uint8_t *key, const uint8_t *iv) {
  const PGM_AES_ERROR_CODE key_rc = make_key(0, 128, key);
  if (key_rc == PGM_AES_NO_KEY_RECORD) return PGM_AES_CTR_NO_KEY_RECORD;
  if (key_rc != PGM_AES_SUCCESS) return key_rc;
  uint32_t low = 0;
  uint32_t high = 0;
  init_counter(iv, &low, &high);

  if (!in_data || n_in_bits == 0 || !out_ptr) return PGM_AES_NO_DATA;
  uint32_t blocks = 0;
  if (!block_count(n_in_bits, &blocks)) return PGM_AES_NO_DATA;
  padded_input padded(in_data, n_in_bits, blocks, out_ptr);
  if (!padded.ok()) return PGM_AES_NO_DATA;

  // A batch of counter blocks is encrypted before its key stream is used, so
  // that the encryptions of a batch, which do not depend on each other,
  // overlap in the processor.  Blocks are written in order, as one at a time.
  uint8_t counter[kBatch][16];
  uint8_t stream[kBatch][16];
  wipe_on_exit<uint8_t[kBatch][16]> wipe_stream(stream);
  for (uint32_t b = 0; b < blocks; b += kBatch) {
    const uint32_t n = blocks - b < kBatch ? blocks - b : kBatch;
    for (uint32_t i = 0; i < n; ++i) {
      make_counter_array(low, high, counter[i]);
      if (++low == 0) ++high;
    }
    for (uint32_t i = 0; i < n; ++i) {
      const PGM_AES_ERROR_CODE rc = encrypt(m_key->m_rk, m_key->m_rounds, counter[i], stream[i]);
      if (rc != PGM_AES_SUCCESS) return rc;
    }
    xor_key_stream(padded.data(), padded.full(), padded.tail(), stream, b, n, out_ptr);
  }
  // The number of output bits, as in the other modes.
  *out_bit_count = blocks * 128;
  return PGM_AES_SUCCESS;
}

// ---------------------------------------------------------------------------
// CBC mode

void PGM_AES::cbc_derive(const uint8_t *key, const uint8_t *info, uint8_t *working_key,
                         uint8_t *chaining) {
  uint8_t seed_a[8];
  uint8_t seed_b[8];
  uint8_t block[32];
  uint8_t kd[32];
  uint8_t kek[32];
  uint8_t plain[32];
  uint8_t iv_block[16];
  aes_decrypt_ctx kek_ctx;
  aes_decrypt_ctx work_ctx;
  wipe_on_exit<uint8_t[8]> w1(seed_a);
  wipe_on_exit<uint8_t[8]> w2(seed_b);
  wipe_on_exit<uint8_t[32]> w3(block);
  wipe_on_exit<uint8_t[32]> w4(kd);
  wipe_on_exit<uint8_t[32]> w5(kek);
  wipe_on_exit<uint8_t[32]> w6(plain);
  wipe_on_exit<uint8_t[16]> w7(iv_block);
  wipe_on_exit<aes_decrypt_ctx> w8(kek_ctx);
  wipe_on_exit<aes_decrypt_ctx> w9(work_ctx);

  cbc_seed_a(info, seed_a);
  cbc_seed_b(info, seed_b);

  // Encrypted working key, drawn from the generator seeded with seed B.
  cbc_draw(seed_b, block, 32);

  // Key-encryption key: the key is the end of an AES-256 schedule (in
  // reversed byte order) whose start is the key-encryption key.
  std::memcpy(kd, key, 32);
  reverse_bytes(kd, 32);
  gen_ke_from_kd(kek, kd, 256);

  aes_init();
  aes_decrypt_key(kek, 256, &kek_ctx);
  aes_decrypt(block, plain, &kek_ctx);
  aes_decrypt(block + 16, plain + 16, &kek_ctx);
  gen_ke_from_kd(working_key, plain, 256);

  // Initial chaining value, drawn from the generator seeded with seed A.
  cbc_draw(seed_a, iv_block, 16);
  aes_decrypt_key(working_key, 256, &work_ctx);
  aes_decrypt(iv_block, chaining, &work_ctx);
  reverse_bytes(chaining, 16);
}

PGM_AES_ERROR_CODE PGM_AES::do_aes_cbc_mode(const uint8_t *in_data, uint8_t *out_ptr,
                                             uint32_t n_in_bits, uint32_t *out_bit_count,
                                             const uint8_t *key, uint32_t n_key_bits,
                                             const uint8_t *iv, uint32_t n_iv_bits, uint32_t flags) {
  PGM_AES_ASSERT(in_data != NULL);
  PGM_AES_ASSERT(out_ptr != NULL);
  PGM_AES_ASSERT(out_bit_count != NULL);
  PGM_AES_ASSERT(key != NULL);
  PGM_AES_ASSERT(n_key_bits == 256);
  PGM_AES_CHECK(iv != NULL, "info != NULL");
  PGM_AES_CHECK(n_iv_bits == 128, "n_info_bits == 128");
  PGM_AES_ASSERT(flags != 0);

  if (n_in_bits == 0) return PGM_AES_NO_DATA;
  uint32_t blocks = 0;
  if (!block_count(n_in_bits, &blocks)) return PGM_AES_NO_DATA;
  padded_input padded(in_data, n_in_bits, blocks, out_ptr);
  if (!padded.ok()) return PGM_AES_NO_DATA;

  uint8_t working_key[32];
  uint8_t chaining[16];
  uint8_t block[16];
  aes_encrypt_ctx ctx;
  wipe_on_exit<uint8_t[32]> w1(working_key);
  wipe_on_exit<uint8_t[16]> w2(chaining);
  wipe_on_exit<uint8_t[16]> w3(block);
  wipe_on_exit<aes_encrypt_ctx> w4(ctx);
  cbc_derive(key, iv, working_key, chaining);
  aes_encrypt_key(working_key, 256, &ctx);

  // Blocks go through the cipher in reversed byte order.  The chaining value
  // is kept here, so nothing is written after the last output block.
  // The chaining value stays in two words (bytes 0 to 7 and 8 to 15); the
  // reversal of a block's 16 bytes swaps its words and reverses each.
  uint64_t c0 = load_le64(chaining);
  uint64_t c1 = load_le64(chaining + 8);
  for (uint32_t m = 0; m < blocks; ++m) {
    const uint8_t *in = padded.block(m);
    const uint64_t x0 = load_le64(in) ^ c0;
    const uint64_t x1 = load_le64(in + 8) ^ c1;
    store_block(block, __builtin_bswap64(x1), __builtin_bswap64(x0));
    aes_encrypt(block, chaining, &ctx);
    c0 = __builtin_bswap64(load_le64(chaining + 8));
    c1 = __builtin_bswap64(load_le64(chaining));
    store_block(out_ptr + 16 * std::size_t(m), c0, c1);
  }
  *out_bit_count = blocks * 128;
  return PGM_AES_SUCCESS;
}
