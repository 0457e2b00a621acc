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
// The FIFO state machine (versions 5, 7 and later) issues the bus cycles of
// program operations itself, from a queue that it drains while the flash
// is ready (Intel status bit 7, AMD DQ7 polling at the last data word):
//   0x1F resets it, 0x01 runs it (both also end what a run left: its
//        queue is dropped and the flash reset), 0x0F leaves it (likewise);
//   0x0D configuration (12 bits below version 6, 13 to version 7, else
//        15): bits 0-7 the bus cycles of a buffer, 8-9 word-mode field,
//        10 Intel, 11 word mode, 12 variant, 13 and up extra clocks;
//   0x0C buffer command (16 bits below version 6, else 32): bits 0-7 the
//        write-buffer command, 8 and up the count cycle's value;
//   0x0B start address (as 0x14);
//   0x03, 0x04, 0x0E the unlock cycles 0xAA at 0x555, 0x55 at 0x2AA, and
//        0x20 at 0x555 (unlock bypass);
//   0x06, 0x07 the write-buffer command and the count cycle at the
//        address, 0x05 data: in a buffer every word goes to the next
//        address; outside a buffer a word with the hold flag is a command
//        at the address and one without it the data there (a program);
//   0x08 / 0x09 with a 1 scanned: the confirm 0xD0 / 0x29 at the buffer's
//        start (a program);
//   0x18 while running: the word joins the queue;
//   0x0A status (3 bits): bit 2 FULL (more data words queued than the
//        FIFO holds; the word is dropped), bit 1 DONE (queue empty and the
//        last program ended), bit 0 ERROR (a program ended in an error, or
//        a buffer's cycles differed from the configured count).
// With `tck_mhz` set, every scanned bit (plus 5 clocks a scan) and every
// Run-Test/Idle clock passes time on the process clock.
// The registers are true shift registers: a scan longer than a register
// shifts the bits in front of it through.
#pragma once

#include <cstdint>
#include <deque>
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
  std::uint32_t tck_mhz = 0;          // JTAG clock that passes time (0: none)
  std::uint32_t fifo_words = 256;     // data words the state machine's FIFO holds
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
  // The state machine's registers and its status reads.
  std::uint32_t sm_config() const { return m_sm_config; }
  std::uint32_t sm_buffer_command() const { return m_sm_buffer_command; }
  std::uint32_t sm_status_reads() const { return m_sm_status_reads; }
  bool sm_running() const { return m_sm_running; }
  // CRC-16 (polynomial 0x1021, initial 0) of the bytes.
  static std::uint16_t crc16(const std::uint8_t* bytes, std::size_t count);

 private:
  std::uint32_t width(std::uint32_t instruction) const;
  std::uint32_t control_capture() const;
  PFL_LOCATION* current();
  std::uint32_t bus_read(std::uint32_t address);
  void bus_write(std::uint32_t address, std::uint32_t value);
  void pass_clocks(std::uint64_t clocks);

  // The FIFO state machine.
  struct SM_CYCLE {
    std::uint32_t address;
    std::uint32_t data;
    bool data_word;  // counts against the FIFO; DQ7 polling reads it back
    bool starts;     // starts a program operation
  };
  bool has_state_machine() const { return m_config.version >= 5 && m_config.version != 6; }
  bool sm_intel() const { return (m_sm_config & (1u << 10 | 1u << 12)) != 0; }
  void sm_restart(bool run);
  void sm_queue(std::uint32_t address, std::uint32_t data, bool data_word, bool starts);
  void sm_data(std::uint32_t value, bool hold);
  void sm_confirm(bool intel);
  // The flash ended the last program (error: it failed).
  bool sm_flash_ready(bool* error);
  void sm_pump();
  std::uint32_t sm_status() const;
  // A command byte for every flash of the location.
  std::uint32_t command_value(std::uint32_t command);

  PFL_NODE_CONFIG m_config;
  std::vector<PFL_LOCATION> m_locations;
  std::uint32_t m_instruction = 0;
  std::vector<bool> m_shift;
  std::size_t m_head = 0;  // where register bit 0 sits in m_shift
  std::uint32_t m_location = 0;
  std::uint32_t m_address = 0;
  std::uint32_t m_requests = 0;
  bool m_granted = false;
  std::uint16_t m_crc = 0;
  std::uint32_t m_crc_clocks = 0;
  bool m_crc_running = false;
  std::uint32_t m_crc_starts = 0;
  std::vector<std::uint32_t> m_control_writes;
  std::uint64_t m_clock_rest = 0;

  bool m_sm_running = false;
  std::uint32_t m_sm_config = 0;
  std::uint32_t m_sm_buffer_command = 0;
  std::uint32_t m_sm_address = 0;
  std::deque<SM_CYCLE> m_sm_queue;
  std::uint32_t m_sm_queued_data = 0;
  bool m_sm_in_buffer = false;
  std::uint32_t m_sm_buffer_start = 0;
  std::uint32_t m_sm_buffer_words = 0;
  bool m_sm_waiting = false;   // a program runs in the flash
  std::uint32_t m_sm_poll_address = 0;
  std::uint32_t m_sm_poll_data = 0;
  bool m_sm_full = false;
  bool m_sm_error = false;
  std::uint32_t m_sm_status_reads = 0;
};
