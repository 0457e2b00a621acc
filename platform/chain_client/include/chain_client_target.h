// The wire below the JTAG client: a simulated chain of TAP controllers
// plugs in here.  The client turns every scan into TCK clocks on the
// target; the target answers TDO.
#pragma once

#include <cstdint>

#include "chain_client.h"

class JLK_TARGET {
 public:
  virtual ~JLK_TARGET() = default;
  // One TCK clock: TMS and TDI as given; returns TDO as driven before the
  // clock edge.
  virtual bool clock(bool tms, bool tdi) = 0;
  // Error the cable reports for the clocks since the last call (0 none);
  // the client reports it at the next flush.
  virtual JLK_ERROR take_error() { return JLK_OK; }
  // Drives the cable's control pins; returns the pins read back.
  virtual std::uint32_t pins(std::uint32_t mask, std::uint32_t value) {
    (void)mask;
    return value;
  }
  // Passive-serial download of `bit_count` bits (bit 0 of byte 0 first):
  // *accepted receives the bits the devices took; the result is the
  // cable's code.
  virtual JLK_ERROR passive_serial(const std::uint8_t* data, std::uint32_t bit_count, std::uint32_t* accepted) {
    (void)data;
    *accepted = bit_count;
    return JLK_OK;
  }
};

// What hangs on a cable's active-serial port (a serial flash).  One command
// is one chip-select window: `bits_out` bits of `data_out` go out first byte
// first, most significant bit first, then `bits_in` bits come back into
// `data_in` the same way (the first bit received is bit 7 of byte 0).
class JLK_AS_TARGET {
 public:
  virtual ~JLK_AS_TARGET() = default;
  virtual JLK_ERROR command(std::uint32_t bits_out, const std::uint8_t* data_out, std::uint32_t bits_in,
                            std::uint8_t* data_in) = 0;
};
