// The simulated passive-serial chain.
#include "chain_client_ps.h"

// Plays the receiving end of a passive-serial download: accept_all and fail_after set an outcome
// that holds for later downloads, and passive_serial keeps the bits it takes and returns that
// outcome.
void JLK_PASSIVE_SERIAL_TARGET::accept_all() {
  m_fail = false;
  m_limit = 0;
  m_code = JLK_OK;
}

void JLK_PASSIVE_SERIAL_TARGET::fail_after(std::uint32_t bits, JLK_ERROR code) {
  m_fail = true;
  m_limit = bits;
  m_code = code;
}

// No JTAG port behind a passive-serial cable: TDO stays low.
bool JLK_PASSIVE_SERIAL_TARGET::clock(bool, bool) { return false; }

JLK_ERROR JLK_PASSIVE_SERIAL_TARGET::passive_serial(const std::uint8_t* data, std::uint32_t bit_count,
                                                    std::uint32_t* accepted) {
  ++m_downloads;
  // Limit 140000 takes 140000 of 160000 bits; a limit of 160000 takes all, yet the code is still
  // returned.
  const std::uint32_t taken = (m_fail && m_limit < bit_count) ? m_limit : bit_count;
  m_received.assign((taken + 7u) / 8u, 0);
  for (std::uint32_t i = 0; i < taken; ++i)
    if (((data[i / 8] >> (i % 8)) & 1u) != 0)
      m_received[i / 8] = static_cast<std::uint8_t>(m_received[i / 8] | (1u << (i % 8)));
  m_received_bits = taken;
  *accepted = taken;
  return m_fail ? m_code : JLK_OK;
}
