// A simulated passive-serial chain: the devices behind the cable's
// passive-serial port take the configuration bits, until a set number of
// bits after which the cable answers an error code.  Attach it to a cable
// with jlk_fake::attach_target.
#pragma once

#include <cstdint>
#include <vector>

#include "chain_client_target.h"

class JLK_PASSIVE_SERIAL_TARGET : public JLK_TARGET {
 public:
  // Every download is taken whole and succeeds.
  void accept_all();
  // The devices take at most `bits` bits of a download; the download then
  // ends with `code` (1 or 2 as a cable reports a configuration that did
  // not complete), also when the whole stream fit.
  void fail_after(std::uint32_t bits, JLK_ERROR code);

  // Bits taken by the last download, bit 0 of byte 0 first.
  const std::vector<std::uint8_t>& received() const { return m_received; }
  std::uint32_t received_bits() const { return m_received_bits; }
  std::uint32_t downloads() const { return m_downloads; }

  bool clock(bool tms, bool tdi) override;
  JLK_ERROR passive_serial(const std::uint8_t* data, std::uint32_t bit_count, std::uint32_t* accepted) override;

 private:
  bool m_fail = false;
  std::uint32_t m_limit = 0;
  JLK_ERROR m_code = JLK_OK;
  std::vector<std::uint8_t> m_received;
  std::uint32_t m_received_bits = 0;
  std::uint32_t m_downloads = 0;
};
