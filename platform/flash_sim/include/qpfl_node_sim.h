// The quad-SPI flash loader as a debug-hub node, driving 1, 2, 4 or 8
// simulated serial flashes in parallel, for the tests of the quad-SPI
// loader paths.  Reached through the hub's raw JTAG face
// (SLD_HUB_JTAG_MODEL): node instructions go through the hub's instruction
// field, data scans through the hub's data register.
//
// Node instructions:
//   0     reset;  255 leave: every flash deselected;
//   1     control: a 2-bit register, value bit 0 first; 2 is the normal
//         selection (flash 0 answers reads), 1 lets the last flash answer;
//   2     first pass of a command: the 49-bit frame (opcode in bits 0-7,
//         most significant first, then its value) is latched;
//   3, 19, 4, 20, 5, 21  second pass for a command of 1, 2, 3, 4, 5 or 6
//         bytes: the capture runs the latched frame's first bytes through
//         every flash in one chip-select window and returns the selected
//         flash's answer one bit later (captured bit c + 1 is its data out
//         at clock c);
//   16    idle: the captured instruction field is the grant word (bit 7
//         granted, bits 1-5 the flash count, bit 6 trimode);
//   8     first frame of a page transfer (268 bits: opcode, address, then
//         data bytes least significant bit first); 24 the frames after it:
//         33 data bytes each;
//         program (0x02, 0x12): 256 bytes per flash are gathered, byte k
//         of the page group for flash k mod count at page offset k / count
//         (its bits reversed on the wire); the frame after the last one
//         (the last frame shifted again) programs the page on every flash;
//         read (0x03, 0x13): the page group is read at once; the captures
//         of the 24 frames return it, the first after 8 + address bits + 1
//         bits, the others after one bit;
//   9     arm the on-chip compare: the data bytes of the read transfers that
//         follow are compared with what the flashes hold;
//   25    a one-bit register that captures 1 when every compared byte
//         matched since 9;
//   250   pin words: every 5-bit scan is one clock, bit 4 the chip select
//         (1 = not selected), bit k (k < 4) data line 3 - k.
// The address width is 32 bits for 0x12, 0x13 and 0xDC and while flash 0
// is in 4-byte mode, else 24.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "sld_sim.h"
#include "spi_flash_sim.h"

class QPFL_NODE_SIM : public SLD_NODE_MODEL {
 public:
  // `flashes`: 1, 2, 4 or 8 flashes (not owned).
  QPFL_NODE_SIM(std::vector<SPI_FLASH_SIM*> flashes, bool trimode);

  std::uint32_t access_ir(std::uint32_t instruction) override;
  std::uint32_t capture_ir(std::uint32_t instruction) override;
  void capture_dr() override;
  bool tdo() const override;
  void shift_dr(bool tdi) override;
  void update_dr() override;

  static constexpr std::uint32_t kNever = 0xFFFFFFFFu;
  static constexpr std::uint32_t kFrameBits = 268;
  static constexpr std::uint32_t kCommandBits = 49;
  // The grant is given from the n-th grant poll on (kNever: never).
  void set_grant_after(std::uint32_t polls) { m_grant_after = polls; }
  // A fault: the count the grant word reports (0: the real one).
  void set_reported_count(std::uint32_t count) { m_reported_count = count; }
  // A fault: the n-th page-group program (from 0) is silently dropped.
  void drop_program(std::uint32_t n) { m_drop = n; }
  // Node instructions in the order they were loaded.
  const std::vector<std::uint32_t>& instructions() const { return m_instructions; }
  // Page-group programs carried out (flash addresses).
  const std::vector<std::uint32_t>& programs() const { return m_programs; }
  std::uint32_t control() const { return m_control_value; }

 private:
  std::uint32_t width() const;
  std::uint32_t count() const { return static_cast<std::uint32_t>(m_flashes.size()); }
  SPI_FLASH_SIM& answering() const;
  std::uint32_t address_bits(std::uint8_t opcode) const;
  std::uint8_t frame_byte(std::uint32_t first_bit) const;
  void run_command(std::uint32_t bytes);
  void start_transfer();
  void take_data(std::uint32_t first_bit, std::uint32_t max_bytes);
  void commit_program();
  void fill_read_capture(std::uint32_t first_bit);

  std::vector<SPI_FLASH_SIM*> m_flashes;
  bool m_trimode;
  std::uint32_t m_instruction = 0;
  std::vector<std::uint32_t> m_instructions;
  std::deque<bool> m_reg;  // shifts from the front
  std::vector<bool> m_command;  // latched first pass
  std::uint32_t m_control_value = 2;
  std::uint32_t m_grant_after = 0;
  std::uint32_t m_grant_polls = 0;
  std::uint32_t m_reported_count = 0;
  bool m_pin_selected = false;
  // Page transfer.
  enum class TRANSFER { NONE, PROGRAM, READ } m_transfer = TRANSFER::NONE;
  std::uint8_t m_opcode = 0;
  std::uint32_t m_address = 0;
  std::uint32_t m_address_bits = 24;
  std::vector<std::uint8_t> m_data;  // gathered (program) or expected (compare) bytes
  std::vector<std::uint8_t> m_read;  // page group as read
  std::uint32_t m_read_sent = 0;
  bool m_committed = false;
  bool m_compare_armed = false;
  bool m_compare_ok = true;
  std::uint32_t m_program_count = 0;
  std::uint32_t m_drop = kNever;
  std::vector<std::uint32_t> m_programs;
};
