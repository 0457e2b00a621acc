/*
 * Steps a feedback shift register held in one of two forms: the constructor leaves lengths of 8 to
 * 64 bits in a single word and others in a byte vector, and stepping and reading choose their path
 * to match. On a word, longer runs of steps become one table lookup per state byte, with the
 * tables built on first use and rebuilt when the step count changes.
 */
#include "pgmio_aes_lfsr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pgmio_aes_core.h"

namespace {

// Does not depend on NDEBUG, so the constructor's bounds hold in release builds too.
void lfsr_check(bool ok, const char *what, int line) {
  if (ok) return;
  std::fprintf(stderr, "pgm/pgmio/pgmio_aes_lfsr.cpp:%d: assertion failed: %s\n", line, what);
  std::abort();
}

}  // namespace

#define LFSR_ASSERT(cond) lfsr_check((cond), #cond, __LINE__)

pgm_aes_lfsr::pgm_aes_lfsr(const int *taps, int n_taps, const uint8_t *seed) {
  LFSR_ASSERT(taps != NULL);
  LFSR_ASSERT(n_taps > 0);
  LFSR_ASSERT(taps[0] >= 0);
  m_length = taps[0] + 1;
  const std::size_t n = std::size_t(n_bytes());
  m_state.assign(n, 0);
  m_mask.assign(n, 0);
  for (int i = 0; i < n_taps; ++i) {
    // Keeps the index below inside m_mask, which is sized from taps[0].
    LFSR_ASSERT(taps[i] >= 0 && taps[i] <= taps[0]);
    m_mask[taps[i] / 8] |= uint8_t(1u << (taps[i] % 8));
  }
  if (seed) {
    for (std::size_t i = 0; i < n; ++i) m_state[i] = seed[i];
  } else {
    // A state of 0 would only ever step to 0.
    m_state[0] = 1;
  }
  clear_above_top();
  if (in_word()) {
    // Length 64 is handled apart because shifting a 64-bit value by 64 is undefined.
    m_word_bits = m_length == 64 ? ~uint64_t(0) : (uint64_t(1) << m_length) - 1;
    for (std::size_t i = 0; i < n; ++i) {
      m_word_mask |= uint64_t(m_mask[i]) << (8 * i);
      m_word |= uint64_t(m_state[i]) << (8 * i);
    }
    // From here on m_word alone holds the state; the byte vector stays zeroed.
    pgmio::secure_wipe(m_state.data(), m_state.size());
  }
}

pgm_aes_lfsr::~pgm_aes_lfsr() {
  // The state is derived from key material.
  pgmio::secure_wipe(m_state.data(), m_state.size());
  pgmio::secure_wipe(&m_word, sizeof m_word);
}

void pgm_aes_lfsr::clear_above_top() {
  const int used = m_length % 8;
  if (used != 0) m_state.back() &= uint8_t((1u << used) - 1);
}

// With length 8 and taps 7 and 3 the mask is 0x88, so 0x80 becomes 0x08 after the XOR and 0x11
// after the shift.
uint64_t pgm_aes_lfsr::word_step(uint64_t s) const {
  const uint64_t top = (s >> (m_length - 1)) & 1;
  if (top) s ^= m_word_mask;
  return ((s << 1) | top) & m_word_bits;
}

void pgm_aes_lfsr::build_jump(int n) {
  // n steps of each single bit, then of each byte value by linearity.
  uint64_t bit_steps[64] = {};
  for (int k = 0; k < m_length; ++k) {
    uint64_t s = uint64_t(1) << k;
    for (int i = 0; i < n; ++i) s = word_step(s);
    bit_steps[k] = s;
  }
  const int bytes = n_bytes();
  m_jump.assign(256 * std::size_t(bytes), 0);
  for (int j = 0; j < bytes; ++j) {
    uint64_t *table = &m_jump[256 * std::size_t(j)];
    for (int v = 1; v < 256; ++v) {
      const int k = 8 * j + __builtin_ctz(unsigned(v));
      // Clearing the lowest set bit of v gives a smaller index, already filled: entry 6 is entry 4
      // XOR the steps of bit 1. Bits past the register's length add nothing.
      table[v] = table[v & (v - 1)] ^ (k < m_length ? bit_steps[k] : 0);
    }
  }
  m_jump_steps = n;
}

void pgm_aes_lfsr::step() {
  if (in_word()) {
    m_word = word_step(m_word);
    return;
  }
  // Read before the XOR, which clears this bit because the mask includes the top tap.
  const bool top = bit(m_length - 1);
  if (top) {
    for (std::size_t i = 0; i < m_state.size(); ++i) m_state[i] ^= m_mask[i];
  }
  uint8_t carry = top ? 1 : 0;
  for (std::size_t i = 0; i < m_state.size(); ++i) {
    const uint8_t next = uint8_t(m_state[i] >> 7);
    m_state[i] = uint8_t((m_state[i] << 1) | carry);
    carry = next;
  }
  clear_above_top();
}

void pgm_aes_lfsr::step(int n) {
  if (!in_word() || n < 8) {
    for (int i = 0; i < n; ++i) step();
    return;
  }
  // m_jump_steps starts at 0 and n is at least 8 here, so the first call builds the table.
  if (n != m_jump_steps) build_jump(n);
  const uint64_t s = m_word;
  const uint64_t *jump = m_jump.data();
  uint64_t next = 0;
  if (n_bytes() == 8) {
    // Eight lookups that do not wait for each other.
    for (int j = 0; j < 8; ++j) next ^= jump[256 * j + ((s >> (8 * j)) & 0xFF)];
  } else {
    for (int j = 0; j < n_bytes(); ++j) next ^= jump[256 * j + ((s >> (8 * j)) & 0xFF)];
  }
  m_word = next;
}

void pgm_aes_lfsr::get_state(uint8_t *out) const {
  if (in_word()) {
    // Written in one piece: a caller that reads the bytes back as a word then
    // gets them straight from the store.
    const uint64_t w = m_word;
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(w >> (8 * i));
    if (n_bytes() == 8)
      std::memcpy(out, bytes, 8);
    else
      std::memcpy(out, bytes, std::size_t(n_bytes()));
    return;
  }
  for (std::size_t i = 0; i < m_state.size(); ++i) out[i] = m_state[i];
}

void pgm_aes_lfsr::walk(uint64_t *states, int count, int n) {
  LFSR_ASSERT(m_length <= 64);
  for (int k = 0; k < count; ++k) {
    // Registers shorter than 8 bits fit in the first byte.
    states[k] = in_word() ? m_word : m_state[0];
    step(n);
  }
}
