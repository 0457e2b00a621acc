// Key-stream generator of the bitstream encryption: a shift register of L bits
// with feedback, L being the first tap + 1.
#ifndef PGMIO_AES_LFSR_H
#define PGMIO_AES_LFSR_H

#include <cstdint>
#include <vector>

class pgm_aes_lfsr {
 public:
  // `taps` names the feedback positions, the first one being the top bit L - 1;
  // every tap must lie in 0 .. taps[0].  `seed` holds (L + 7) / 8 bytes, bit i
  // in byte i / 8, bit i % 8; without a seed the register starts at 1.
  pgm_aes_lfsr(const int *taps, int n_taps, const uint8_t *seed);
  ~pgm_aes_lfsr();
  pgm_aes_lfsr(const pgm_aes_lfsr &) = delete;
  pgm_aes_lfsr &operator=(const pgm_aes_lfsr &) = delete;

  // One step: when the top bit is set the mask is XORed in; then the register
  // shifts up by one and the old top bit comes back in at bit 0.
  void step();
  void step(int n);

  // Copies the (L + 7) / 8 state bytes to `out`, the bits above L - 1 cleared.
  void get_state(uint8_t *out) const;

  // For registers of up to 64 bits: `count` times, stores the state as a word
  // (bit i of the register in bit i) to states[k], then takes n steps.
  void walk(uint64_t *states, int count, int n);

  int length() const { return m_length; }
  int n_bytes() const { return (m_length + 7) / 8; }

 private:
  bool bit(int i) const { return (m_state[i / 8] >> (i % 8)) & 1; }
  void clear_above_top();
  // Registers of 8 to 64 bits live in one 64-bit word (m_word, bit i of the
  // register in bit i) and take several steps at once; the others in bytes.
  bool in_word() const { return m_length >= 8 && m_length <= 64; }
  uint64_t word_step(uint64_t s) const;
  void build_jump(int n);

  int m_length;
  std::vector<uint8_t> m_state;  // registers not in a word
  std::vector<uint8_t> m_mask;
  uint64_t m_word = 0;
  uint64_t m_word_mask = 0;  // the feedback mask as a word
  uint64_t m_word_bits = 0;  // the register's L bits
  // A step is linear over the register's bits, so n steps of a state are the
  // XOR of n steps of each of its bytes alone: m_jump[256 * j + v] holds
  // m_jump_steps steps of the state whose byte j is v and whose other bytes
  // are 0.  Built for the last step count asked of step(n).
  int m_jump_steps = 0;
  std::vector<uint64_t> m_jump;
};

#endif
