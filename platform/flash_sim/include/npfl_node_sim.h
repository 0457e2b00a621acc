// The NAND flash loader as a debug-hub node, for the tests of the NAND
// flash paths.  Its node instructions (the low 5 bits of the hub's
// instruction):
//   0x10 release: the flash goes back to the FPGA (the grant ends);
//   0x11 access request; the 17-bit register captures the information
//        word: bits 13-0 the reserved block area's start in 128 KiB units,
//        bit 14 large pages, bit 15 a 16-bit data bus, bit 16 the grant;
//   0x12 data input: each scan puts one word on the flash's data lines;
//   0x13 data output: each scan (of any length) reads one word;
//   0x14 command latch, 0x15 address latch: one byte per scan;
//   0x16 page header: loading it makes the loader read the page words from
//        the flash's current column into its buffer and sum them up in four
//        header bytes, captured by the next four scans (see header()).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nand_flash_sim.h"
#include "sld_sim.h"

struct NPFL_NODE_CONFIG {
  std::uint32_t rba_units = 0;       // reserved block area start / 128 KiB
  std::uint32_t grant_after = 1;     // access requests before the grant
  bool never_grant = false;
};

class NPFL_NODE_SIM : public SLD_NODE_MODEL {
 public:
  NPFL_NODE_SIM(NPFL_NODE_CONFIG config, std::shared_ptr<NAND_FLASH_SIM> flash);

  std::uint32_t access_ir(std::uint32_t instruction) override;
  void capture_dr() override;
  bool tdo() const override;
  void shift_dr(bool tdi) override;
  void update_dr() override;

  NPFL_NODE_CONFIG& config() { return m_config; }
  std::uint32_t info_word() const;
  bool granted() const { return m_granted; }
  std::uint32_t instruction_loads() const { return m_loads; }
  // The header of page words: for every 512-word sector alike, group g
  // (32 words, byte g / 4, flag bit 7 - g % 4) is flagged when all its words
  // in every sector hold the same all-ones or all-zero value; bit 3 - g % 4
  // of the byte then tells which (1 all ones).
  static std::uint32_t header(const std::vector<std::uint32_t>& words, std::uint32_t ones);

 private:
  NPFL_NODE_CONFIG m_config;
  std::shared_ptr<NAND_FLASH_SIM> m_flash;
  std::uint32_t m_instruction = 0;
  std::uint32_t m_loads = 0;
  std::vector<bool> m_shift;
  std::size_t m_head = 0;  // where register bit 0 sits in m_shift
  std::size_t m_shifted = 0;
  std::uint32_t m_requests = 0;
  bool m_granted = false;
  std::uint32_t m_header = 0;
  std::uint32_t m_header_index = 0;
};
