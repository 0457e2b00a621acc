// A simulated CFI parallel NOR flash, for the tests of the programming
// paths that reach a parallel flash: its query table (JESD68.01 layout,
// primary command sets after JEP137), the identifier (autoselect) mode and
// the array read.
//
// The part is driven by bus cycles in its own address units: bytes for an
// x8 part, 16-bit words for an x16 part, 32-bit words for an x32 part.
// Data are the part's bus width; address lines above its size are not
// connected (addresses wrap).  Commands:
//   0x98 (any address): query mode; the query byte i is read at unit i (an
//     x8 part in byte mode at byte 2i and 2i + 1, a byte-packed x8 part at
//     byte i; identifier words sit at 2i and 2i + 1 on every x8 part);
//   0xFF (Intel sets) or 0xF0: read array;
//   0x90: identifier mode, directly on Intel sets, after the unlock cycles
//     0xAA at 0x555 and 0x55 at 0x2AA on the others (x8: 0xAAA and 0x555,
//     x32: 0x2AA and 0x155; the decoder sees 12, 11 or 10 address lines);
//     unit i then reads identifier word i (0 manufacturer, 1 device,
//     14 and 15 the extended device codes);
//   0x70: status mode (reads 0x80, ready), 0x50 clears the status.
// Writing: Intel sets program a word after 0x40, a buffer after 0xE8 or
// 0xE9 (count, words, 0xD0), erase the block after 0x20 / 0xD0 and then
// read their status (bit 7 ready, 5 erase error, 4 program error); 0x60 /
// 0xD0 unlocks.  AMD sets take the unlock cycles before 0xA0 (word), 0x25
// (buffer: count, words, 0x29) and 0x80 plus a second unlock before 0x30
// (block erase); unlock bypass (0x20) lets 0xA0 come without them until
// 0x90 / 0x00.  While an AMD operation runs, reads give DQ7 inverted and
// DQ5 on a fault; afterwards they give the array.  Programming only clears
// bits.  A program or erase keeps the part busy for its busy time on the
// process clock (Intel status bit 7 clear; AMD reads give DQ7 inverted).
// Faults: an erase or program error (of every operation, or of the
// numbered ones), an operation that never ends, a program that silently
// writes nothing, bits stuck at 1.  reset() is the part's reset input: it
// ends any sequence and operation and returns to the array.
// A dual-die part keeps one mode per die (the upper die starts at half the
// size); a command reaches the die its address lies in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CFI_REGION {
  std::uint32_t blocks;
  std::uint32_t block_bytes;
};

struct CFI_FLASH_CONFIG {
  std::string name = "cfi";
  std::uint32_t size_bytes = 2u << 20;  // the whole part (both dies)
  std::uint32_t width = 16;             // the part's data bus: 8, 16 or 32
  bool byte_packed_query = false;       // x8 part with the query at consecutive bytes
  std::uint16_t command_set = 2;        // primary set: 1 and 3 Intel, 2 and 4 AMD, 0x200 performance
  std::uint16_t manufacturer = 0x01;
  std::uint16_t device = 0x227E;
  std::uint16_t ext_id1 = 0x2221;       // identifier words 14 and 15
  std::uint16_t ext_id2 = 0x2201;
  std::uint8_t interface_code = 2;      // query 0x28: 0 x8, 1 x16, 2 x8/x16, 3 x32
  std::uint8_t buffer_exponent = 5;     // query 0x2A (0: no buffer)
  // Erase-block regions as the query table lists them.  The blocks lie in
  // this order from address 0 up, except on a top-boot AMD-set part
  // (extended-query byte 0x0F = 3), which lists its regions from the
  // bottom-boot side: its blocks lie in the reverse order, the small boot
  // blocks at the top.
  std::vector<CFI_REGION> regions = {{32, 65536}};
  std::uint16_t ext_address = 0x40;     // P, the primary extended query
  char ext_major = '1';
  char ext_minor = '3';
  std::vector<std::uint8_t> ext_bytes;  // bytes P+5 onward
  bool dual_die = false;
  std::uint8_t erased = 0xFF;           // contents at power-up
  std::uint32_t stored_bytes = 0;       // memory kept (0: the whole part); beyond it reads erased
  // Faults.
  bool erase_error = false;
  bool program_error = false;
  bool busy_forever = false;            // program and erase never finish
  bool silent_program = false;          // programs report success and write nothing
  std::uint8_t stuck_bits = 0;          // bits of every byte that cannot be cleared
  std::vector<std::uint32_t> failing_programs;  // program operations (from 1) that end in an error
  std::vector<std::uint32_t> failing_erases;    // block erases (from 1) that end in an error
  // Busy times (microseconds of the process clock).
  std::uint32_t program_busy_us = 0;    // a word, or a whole buffer
  std::uint32_t erase_busy_us = 0;
};

class CFI_FLASH_SIM {
 public:
  enum MODE { READ_ARRAY, QUERY, IDENTIFIER, STATUS };

  explicit CFI_FLASH_SIM(CFI_FLASH_CONFIG config);

  void write(std::uint32_t address, std::uint32_t data);
  void reset();
  std::uint32_t read(std::uint32_t address) const;

  const CFI_FLASH_CONFIG& config() const { return m_config; }
  std::vector<std::uint8_t>& memory() { return m_memory; }
  // The erase-block regions of the part (of the lower die of a dual-die
  // part) from address 0 up, as its query table describes them.
  std::vector<CFI_REGION> erase_layout() const;
  MODE mode(std::uint32_t die = 0) const { return m_mode[die & 1]; }
  // Query byte i of the table (words 0 and 1 are the 16-bit codes).
  std::uint32_t query_value(std::uint32_t index) const;
  std::uint32_t identifier_value(std::uint32_t index) const;
  // Every bus write, "address:data" in hexadecimal.
  const std::vector<std::string>& writes() const { return m_writes; }
  void clear_writes() { m_writes.clear(); }
  std::uint32_t erases() const { return m_erases; }
  std::uint32_t programs() const { return m_programs; }
  bool unlock_bypass() const { return m_bypass; }

 private:
  // Address lines above the part's size are not connected.
  std::uint32_t wrap(std::uint32_t address) const;
  // The AMD command decoder: the address lines it sees and the unlock
  // cycles' addresses (cycle 1 or 2), in the part's units.
  std::uint32_t width_shift() const;
  std::uint32_t command_mask() const;
  std::uint32_t unlock_address(int cycle) const;
  // The extended query names the part a top-boot one (AMD sets).
  bool top_boot() const;
  bool intel() const { return m_config.command_set == 1 || m_config.command_set == 3 || m_config.command_set == 0x200; }
  std::uint32_t die_of(std::uint32_t address) const;
  // Table index of a unit address in query and identifier modes (-1: none).
  std::int64_t table_index(std::uint32_t address, bool query) const;

  // The writing command sets.
  bool write_intel(std::uint32_t address, std::uint32_t data);
  bool write_amd(std::uint32_t address, std::uint32_t data, int unlocked);
  // Data and confirm cycles of a program sequence (false: none runs).
  bool write_program_cycle(std::uint32_t address, std::uint32_t data);
  // Starts a program operation; true when it is to fail.
  bool start_program();
  void program_unit(std::uint32_t address, std::uint32_t data, bool fail);
  // True when the erase is to fail.
  bool erase_block(std::uint32_t address);
  void finish(bool erase, bool error);
  bool busy_now() const;
  // Buffered program: words still expected (-1: the count comes next).
  enum PENDING { NONE, WORD, BUFFER_COUNT, BUFFER_DATA, BUFFER_CONFIRM, ERASE_CONFIRM, LOCK_CONFIRM, ERASE_SETUP,
                 BYPASS_EXIT };

  CFI_FLASH_CONFIG m_config;
  PENDING m_pending = NONE;
  std::uint32_t m_buffer_left = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> m_buffer;
  std::uint8_t m_status = 0x80;
  bool m_bypass = false;
  bool m_busy = false;        // AMD: an operation that never ended
  std::uint32_t m_last_data = 0xFFFFFFFFu;  // what DQ7 polling compares with
  std::uint64_t m_busy_until = 0;
  std::uint32_t m_erases = 0;
  std::uint32_t m_programs = 0;
  std::uint32_t m_program_operations = 0;
  std::vector<std::uint8_t> m_memory;
  std::vector<std::uint8_t> m_query;
  MODE m_mode[2] = {READ_ARRAY, READ_ARRAY};
  int m_unlock = 0;
  std::vector<std::string> m_writes;
};
