#include "pgmio_aes_lfsr.h"

#include <cstdio>
#include <cstdlib>

#include "pgmio_aes_core.h"

namespace {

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
  const std::size_t n = std::size_t(m_length + 7) / 8;
  m_state.assign(n, 0);
  m_mask.assign(n, 0);
  for (int i = 0; i < n_taps; ++i) {
    LFSR_ASSERT(taps[i] >= 0 && taps[i] <= taps[0]);
    m_mask[taps[i] / 8] |= uint8_t(1u << (taps[i] % 8));
  }
  if (seed) {
    for (std::size_t i = 0; i < n; ++i) m_state[i] = seed[i];
  } else {
    m_state[0] = 1;
  }
  clear_above_top();
  if (in_word()) {
    m_word_bits = m_length == 64 ? ~uint64_t(0) : (uint64_t(1) << m_length) - 1;
    for (std::size_t i = 0; i < n; ++i) m_word_mask |= uint64_t(m_mask[i]) << (8 * i);
    m_eight_steps.resize(256);
    for (uint64_t top = 0; top < 256; ++top) {
      uint64_t s = top << (m_length - 8);
      for (int k = 0; k < 8; ++k) s = word_step(s);
      m_eight_steps[top] = s;
    }
  }
}

uint64_t pgm_aes_lfsr::word_step(uint64_t s) const {
  const uint64_t top = (s >> (m_length - 1)) & 1;
  if (top) s ^= m_word_mask;
  return ((s << 1) | top) & m_word_bits;
}

pgm_aes_lfsr::~pgm_aes_lfsr() {
  // The state is derived from key material.
  pgmio::secure_wipe(m_state.data(), m_state.size());
}

void pgm_aes_lfsr::clear_above_top() {
  const int used = m_length % 8;
  if (used != 0) m_state.back() &= uint8_t((1u << used) - 1);
}

void pgm_aes_lfsr::step() {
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
  uint64_t s = 0;
  for (std::size_t i = 0; i < m_state.size(); ++i) s |= uint64_t(m_state[i]) << (8 * i);
  const int top_shift = m_length - 8;
  for (; n >= 8; n -= 8) s = ((s << 8) & m_word_bits) ^ m_eight_steps[s >> top_shift];
  for (; n > 0; --n) s = word_step(s);
  for (std::size_t i = 0; i < m_state.size(); ++i) m_state[i] = uint8_t(s >> (8 * i));
  pgmio::secure_wipe(&s, sizeof s);
}

void pgm_aes_lfsr::get_state(uint8_t *out) const {
  for (std::size_t i = 0; i < m_state.size(); ++i) out[i] = m_state[i];
}
