// The parallel flash loader as a debug-hub node, for the tests of the
// parallel flash paths: up to 16 flash locations, each one CFI flash (or
// two x16 flashes side by side on a 32-bit bus), reached through the
// loader's node instructions (the low 5 bits of the hub's instruction):
//   0x11 control word (23 bits below version 6, else 32).  Written: bit 0
//        flash-access request, bit 1 release, bit 22 pulse, bits 31-27 the
//        location.  Captured: bit 2 access granted (clear = granted for
//        version 0), bits 5-3 and 22 the address width (19 + bits 5-3, + 8
//        with bit 22), bits 21-6 the option-bits address / 8192, bits 26-23
//        the location count, bit 31 the loader flag;
//   0x14 address, in bus words (address width + 1 bits on an 8-bit bus,
//        - 1 on a 32-bit bus);
//   0x18 data: bus width + 1 bits, bit 0 the hold flag; a write with hold
//        flag 0 steps the address by one word afterwards;
//   0x12 read: captures the word at the address (above bit 0); hold flag 0
//        shifted in steps the address;
//   0x00 hands the flash back to the FPGA (the grant ends);
//   0x1C / 0x1E start a CRC over the 2048 bytes from the address, ready
//        after 4096 Run-Test/Idle clocks; 0x1D reads it (16 bits).
// The registers are true shift registers: a scan longer than a register
// shifts the bits in front of it through.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cfi_flash_sim.h"
#include "sld_sim.h"

struct PFL_LOCATION {
  std::shared_ptr<CFI_FLASH_SIM> flash;
  std::shared_ptr<CFI_FLASH_SIM> upper;  // the second x16 flash of a pair
};

struct PFL_NODE_CONFIG {
  std::uint8_t version = 6;
  std::uint32_t bus_width = 16;       // 8, 16 or 32
  std::uint32_t address_bits = 20;    // the loader's address width (19 to 34)
  std::uint32_t option_address = 0;   // byte address, a multiple of 8192
  bool flag31 = false;
  std::uint32_t grant_after = 1;      // access requests before the grant
  bool never_grant = false;
  bool wrong_crc = false;             // every CRC read is off by one
  std::uint32_t reported_locations = 0;  // 0: the number of locations
};

class PFL_NODE_SIM : public SLD_NODE_MODEL {
 public:
  PFL_NODE_SIM(PFL_NODE_CONFIG config, std::vector<PFL_LOCATION> locations);

  std::uint32_t access_ir(std::uint32_t instruction) override;
  void capture_dr() override;
  bool tdo() const override;
  void shift_dr(bool tdi) override;
  void update_dr() override;
  void run_test_idle(std::uint32_t clocks) override;

  PFL_NODE_CONFIG& config() { return m_config; }
  std::uint32_t location() const { return m_location; }
  std::uint32_t address() const { return m_address; }
  bool granted() const { return m_granted; }
  // Control words written, in order.
  const std::vector<std::uint32_t>& control_writes() const { return m_control_writes; }
  std::uint32_t crc_starts() const { return m_crc_starts; }
  // CRC-16 (polynomial 0x1021, initial 0) of the bytes.
  static std::uint16_t crc16(const std::uint8_t* bytes, std::size_t count);

 private:
  std::uint32_t width(std::uint32_t instruction) const;
  std::uint32_t control_capture() const;
  PFL_LOCATION* current();
  std::uint32_t bus_read();
  void bus_write(std::uint32_t value);

  PFL_NODE_CONFIG m_config;
  std::vector<PFL_LOCATION> m_locations;
  std::uint32_t m_instruction = 0;
  std::vector<bool> m_shift;
  std::uint32_t m_location = 0;
  std::uint32_t m_address = 0;
  std::uint32_t m_requests = 0;
  bool m_granted = false;
  std::uint16_t m_crc = 0;
  std::uint32_t m_crc_clocks = 0;
  bool m_crc_running = false;
  std::uint32_t m_crc_starts = 0;
  std::vector<std::uint32_t> m_control_writes;
};
