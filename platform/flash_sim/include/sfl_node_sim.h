// A serial flash loader node on a simulated debug hub (sld_sim.h), with a
// simulated serial flash behind it through an SPI bridge:
//   auto node = std::make_shared<SFL_NODE_SIM>(flash, version);
//   hub->nodes.push_back({110, 4, version, 0, node});
// The hub's raw JTAG face (SLD_HUB_JTAG_MODEL) passes the loader control
// values (the node instruction written through the hub's instruction field,
// chain instruction 23) and the data scans (instruction 22) to the node.
//
// Image version 0 (or above 3): the legacy dialect.  The node's data
// register is one bit long; the loader watches the data scan's clocks:
//   2  the next data scan carries a 27-bit register: the clock at which the
//      device's command starts (counted from the first shift clock);
//   4  the same for the clock at which it ends;
//   8  bridge: for clocks start <= t < end the chip is selected, the bit
//      shifted in at clock t is MOSI, and MISO of clock t is what the node
//      shifts out at clock t + 1 (replacing the bit passing through); the
//      chip select rises at clock end (or at the end of the scan);
//   1  reset.
// A grant request is the value 2 captured back through the hub's
// instruction field: bit 3 is set once the interface is granted.
//
// Image versions 1 to 3: the enhanced dialect.  Each control value selects
// a data register of its own width; the first value of a pair executes the
// command held in its register when the scan updates (TDI bit c of the
// field is MOSI at clock c, one chip-select window), the second returns the
// answer: captured bit c + 1 is MISO of clock c.
//   execute  read back  width (read back)
//   1        16         8
//   2        0x20       40 (41)
//   0x400    0x800      32, 40 in 4-byte mode (33 after 0x9F)
//   0x100    0x200      16 (17 after a register read)
//   0x0B     0x1B       24 (25 after a register read)
//   4        0x40       2080: a page program of 256 bytes
//   8        0x80       2080 (2081): a read of 256 bytes
//   0x111  one bit: 1 selects 4-byte addresses (version 3 only);
//   0xAAA  pin words: every 5-bit scan is one flash clock, bit 4 the chip
//          select (1 = not selected), bit k (k < 4) data line 3 - k;
//   0xFFF  grant request (and the end of pin words): the instruction field
//          captures 0x800 once granted, plus 0x400 while the flash listens
//          on two or four lines;
//   0xF00  reset: the flash interface is released.
// Any other value selects a one-bit register.
//
// Image versions 2 and 3 add the speed-mode data register, 2100 bits wide
// (2108 for version 3), and a few pipelined registers:
//   1      a byte 0xA5 is the sync: the pipeline, the read-ahead page and the
//          CRC table are cleared (the byte that follows it, 0x00, is
//          dropped); it does not reach the flash;
//   0x41   page stream: the update executes the frame latched by the
//          previous scan and latches the new one; a frame is byte 0 (a
//          command of its own when not 0), byte 1 unused, then a command of
//          opcode, address and one page from bit 16;
//   0x0A   48 bits: executed at once (word program, first word); clears the
//          pipeline;
//   0x1A / 0x1B  after a sync: pipelined like 0x41, one command per frame
//          (the later words of a word program); 0x0B clears the pipeline;
//   9      a read command (opcode, address) executed into the read-ahead
//          page; the CRC table restarts;
//   0x81   the capture returns the read-ahead page from bit 9 + address
//          bits (bit c + 1 is MISO of data clock c) and enters its CRC in
//          the next table slot; the update executes the new read command;
//   0x89   8192 bits: the capture returns the table, value i at bit 16 i;
//          the table restarts.
// Address width of the speed-mode commands: 32 bits after 0x111 set the
// 4-byte mode, else 24.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "sld_sim.h"
#include "spi_flash_sim.h"

class SFL_NODE_SIM : public SLD_NODE_MODEL {
 public:
  SFL_NODE_SIM(SPI_FLASH_SIM& flash, std::uint32_t version) : m_flash(flash), m_version(version) {}

  std::uint32_t access_ir(std::uint32_t instruction) override;
  std::uint32_t capture_ir(std::uint32_t instruction) override;
  void capture_dr() override;
  bool tdo() const override;
  void shift_dr(bool tdi) override;
  void update_dr() override;

  bool enhanced() const { return m_version >= 1 && m_version <= 3; }
  // The grant is given from the n-th grant request on (0: at once);
  // kNever: never.
  static constexpr std::uint32_t kNever = 0xFFFFFFFFu;
  // Width of the page frames: opcode, 24-bit address and 256 bytes.
  static constexpr std::uint32_t kPageFrameBits = 2080;
  void set_grant_after(std::uint32_t requests) { m_grant_after = requests; }
  std::uint32_t resets() const { return m_resets; }
  bool four_byte_addresses() const { return m_four_byte; }
  // Control values in the order they were loaded.
  const std::vector<std::uint32_t>& controls() const { return m_controls; }
  bool speed() const { return m_version == 2 || m_version == 3; }
  std::uint32_t speed_width() const { return m_version == 3 ? 2108 : 2100; }
  // Read commands executed by the speed-mode read registers.
  std::uint32_t speed_reads() const { return m_speed_reads; }
  // A fault: every CRC entered in the table is off by one.
  void set_crc_fault(bool on) { m_crc_fault = on; }

 private:
  std::uint32_t width() const;
  bool executes() const;
  bool reads_back() const;
  void update_speed();
  void execute(const std::deque<bool>& frame, std::size_t first, std::size_t count);
  void read_ahead();
  void deliver();
  std::uint32_t address_bits() const { return m_four_byte ? 32 : 24; }

  SPI_FLASH_SIM& m_flash;
  std::uint32_t m_version;
  std::uint32_t m_control = 0;
  std::deque<bool> m_reg;  // shifts from the front: long registers stay linear
  std::vector<bool> m_answer;  // bit c + 1: MISO of clock c
  std::uint8_t m_last_opcode = 0;
  bool m_four_byte = false;
  bool m_pin_selected = false;
  std::uint32_t m_grant_after = 0;
  std::uint32_t m_grant_requests = 0;
  std::uint32_t m_resets = 0;
  std::vector<std::uint32_t> m_controls;
  // Speed mode.
  bool m_synced = false;
  std::deque<bool> m_latch;
  std::vector<bool> m_page;  // read-ahead data, MISO bits
  bool m_have_page = false;
  std::vector<std::uint16_t> m_table = std::vector<std::uint16_t>(512, 0);
  std::uint32_t m_slot = 0;
  std::uint32_t m_speed_reads = 0;
  bool m_crc_fault = false;
  // Legacy bridge.
  std::uint32_t m_start = 0;
  std::uint32_t m_end = 0;
  std::uint32_t m_clock = 0;
  bool m_selected = false;
};
