// The debug core on the simulated target: debug entry, registers, memory
// in both byte orders, the node window, checksums and the memory cache.
#include "debug_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using flashtest::Target;

namespace {

QUARO2_SIM_CONFIG debug_config(bool big_endian = false, uint32_t version = 2) {
  QUARO2_SIM_CONFIG c;
  c.big_endian = big_endian;
  c.node_version = version;
  c.reset_address = 0x100;
  return c;
}

} // namespace

TEST(DebugCore, ResetHaltsAtTheResetAddress) {
  Target t(debug_config());
  ASSERT_TRUE(t.halt_from_reset());
  EXPECT_TRUE(t.sim.halted());
  EXPECT_EQ(t.debug->get_state(), QUARO2OCI::STATE_DEBUG);
  uint32_t pc = 0;
  // read_register takes a slot, not a register number, so number 32 goes through get_regid first,
  // which gives slot 30 on this configuration.
  ASSERT_EQ(t.debug->read_register(t.debug->get_regid(32), &pc), 0);
  EXPECT_EQ(pc, 0x100u);
  EXPECT_EQ(t.debug->get_stop_reason(), QUARO2DEBUG::STOP_REQUEST);
  EXPECT_EQ(t.debug->get_ocibase(), 0x00100800u);
}

namespace {

// The accesses a memory request is split into: 1 byte, 2 halfword, 4 words.
std::vector<uint32_t> expected_split(uint32_t address, uint32_t length) {
  std::vector<uint32_t> ops;
  // Length must be at least 1, because an odd address takes a byte off it without a check. Nine
  // bytes at offset 1 give 1, 2, 4, 2: a byte, a halfword, one word run of 4 bytes and a trailing
  // halfword.
  if (address & 1) {
    ops.push_back(1);
    ++address;
    --length;
  }
  // With only one byte left at a halfword address, this step is passed over and the final byte
  // access takes it. If 4 or more bytes remain afterwards, the address is word-aligned.
  if ((address & 3) == 2 && length >= 2) {
    ops.push_back(2);
    address += 2;
    length -= 2;
  }
  // A run of words counts as one entry however long it is: 9 bytes from an aligned address give 4,
  // 1 and not 4, 4, 1.
  if (length >= 4) {
    ops.push_back(4);
    address += length & ~3u;
    length &= 3;
  }
  if (length >= 2) {
    ops.push_back(2);
    length -= 2;
  }
  if (length >= 1) ops.push_back(1);
  return ops;
}

std::vector<uint32_t> accesses(const std::vector<uint32_t>& log, uint32_t byte_op, uint32_t half_op,
                               uint32_t word_op) {
  std::vector<uint32_t> out;
  for (uint32_t cmd : log) {
    // The low byte selects the operation and the upper bits are ignored. Commands with other
    // operations drop out, so only the order and size of the memory accesses are compared.
    uint32_t op = cmd & 0xFF;
    if (op == byte_op) out.push_back(1);
    if (op == half_op) out.push_back(2);
    if (op == word_op) out.push_back(4);
  }
  return out;
}

} // namespace

TEST(DebugCore, MemoryRoundTripsAtEveryAlignmentInBothByteOrders) {
  for (bool big : {false, true}) {
    Target t(debug_config(big));
    ASSERT_TRUE(t.halt_from_reset());
    QUARO2DEBUG& d = *t.debug;
    uint32_t n = 0;
    for (uint32_t offset = 0; offset < 4; ++offset) {
      for (uint32_t length = 1; length <= 9; ++length) {
        // Each case gets its own 16-byte slot. The furthest byte looked at is offset 3 plus length
        // 9, which is 12, so no case touches the next slot and the byte after the range is still
        // zero when it is checked.
        const uint32_t address = 0x2000 + 16 * n++ + offset;
        uint8_t data[9];
        // The bytes are all different and nonzero (at most 0x9C), so swapped lanes or a byte that
        // was not written show up in either byte order.
        for (uint32_t i = 0; i < length; ++i) data[i] = uint8_t(0x11 * (i + 1) + offset);
        t.sim.clear_command_log();
        ASSERT_EQ(d.write_memory(address, data, length, 0), 0);
        EXPECT_EQ(accesses(t.sim.command_log(), 0x84, 0x44, 0x04), expected_split(address, length))
            << big << " " << offset << " " << length;
        for (uint32_t i = 0; i < length; ++i) ASSERT_EQ(t.sim.peek8(address + i), data[i]) << big << " " << i;
        EXPECT_EQ(t.sim.peek8(address + length), 0) << "byte after the range";

        // One byte longer than the longest request, so the 0xEE guard at back[length] exists for
        // length 9 too.
        uint8_t back[10];
        std::memset(back, 0xEE, sizeof back);
        uint32_t got = 0;
        t.sim.clear_command_log();
        ASSERT_EQ(d.read_memory(address, back, length, &got, 0), 0);
        EXPECT_EQ(accesses(t.sim.command_log(), 0x88, 0x48, 0x08), expected_split(address, length));
        EXPECT_EQ(got, length);
        EXPECT_EQ(std::memcmp(back, data, length), 0) << big << " " << offset << " " << length;
        EXPECT_EQ(back[length], 0xEE) << "nothing stored past the request";
      }
    }
  }
}

TEST(DebugCore, RegistersWhileRunningAndUnchangedWrites) {
  Target t(debug_config());
  ASSERT_TRUE(t.open());
  uint32_t value = 77;
  // open() leaves the processor running, so the read is refused and the caller's value must stay
  // as it was.
  EXPECT_EQ(t.debug->read_register(5, &value), -3);
  EXPECT_EQ(value, 77u);
  ASSERT_EQ(t.debug->enter_debug_mode(), 0);
  ASSERT_EQ(t.debug->write_register(7, 0x1234), 0);
  ASSERT_EQ(t.debug->read_register(7, &value), 0);
  EXPECT_EQ(value, 0x1234u);
  // Value still holds 0x1234 here, so the zero below proves that the read stored a result and did
  // not just return success.
  EXPECT_EQ(t.debug->read_register(60, &value), 0);
  EXPECT_EQ(value, 0u);
}

TEST(DebugCore, WritesOverTheNodeWindowAreRefusedWithoutAScan) {
  Target t(debug_config());
  ASSERT_TRUE(t.halt_from_reset());
  const uint32_t base = t.debug->get_ocibase();
  const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The request at base - 4 starts below the window but its last four bytes fall inside, so the
  // end of a range counts as well as its start. The one at base - 8 ends at base - 1 and is
  // accepted.
  for (uint32_t address : {base, base + 0x7FC, base - 4}) {
    jlk_fake::clear_log();
    EXPECT_EQ(t.debug->write_memory(address, data, 8, 0), -2) << std::hex << address;
    EXPECT_TRUE(jlk_fake::log().empty());
  }
  EXPECT_EQ(t.debug->write_memory(base - 8, data, 8, 0), 0);
}

TEST(DebugCore, VerifyMatchesTheHostSum) {
  QUARO2_SIM_CONFIG c = debug_config();
  c.hwbreaks = 0;  // breakpoints become break instructions
  Target t(c);
  ASSERT_TRUE(t.halt_from_reset());
  QUARO2DEBUG& d = *t.debug;
  std::vector<uint8_t> data(301);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + 3);
  ASSERT_EQ(d.write_memory(0x3001, data.data(), 301, 0), 0);
  ZVX::BREAKPOINT bp{ZVX::BREAKPOINT::EXECUTE, 0x3040, 4, 0, 0, 0};
  ASSERT_NE(d.enable_breakpoint(bp, false), 0u);
  // The target now holds a break instruction in place of data bytes 63 to 66. The verify below
  // must still match the host's bytes, so it has to allow for the inserted instruction.
  ASSERT_EQ(t.sim.peek32(0x3040), QUARO2_SIM::kBreak);

  bool match = false;
  ASSERT_EQ(d.verify_memory(0x3001, data.data(), 301, &match), 0);
  EXPECT_TRUE(match);
  // The range starts at an odd address and ends at 0x312D, so these indexes reach the unaligned
  // head, the aligned middle and the tail after the last whole word.
  for (size_t changed : {size_t(0), size_t(100), size_t(300)}) {
    std::vector<uint8_t> other = data;
    other[changed] ^= 1;
    ASSERT_EQ(d.verify_memory(0x3001, other.data(), 301, &match), 0);
    EXPECT_FALSE(match) << changed;
  }
}

TEST(DebugCore, TheThirtyThirdCachedBlockReplacesTheLeastRecentlyUsed) {
  Target t(debug_config());
  ASSERT_TRUE(t.halt_from_reset());
  QUARO2DEBUG& d = *t.debug;
  for (uint32_t b = 0; b < 33; ++b) t.sim.poke32(0x4000 + b * 1024 + 8, 0xB10C0000 + b);
  uint32_t word = 0;
  // Reading in ascending order leaves block 0 the least recently used when block 32 needs a place.
  for (uint32_t b = 0; b < 33; ++b) {
    ASSERT_EQ(d.read_memory_cached(0x4000 + b * 1024 + 8, &word, 1), 0);
    EXPECT_EQ(word, 0xB10C0000 + b);
  }
  t.sim.clear_command_log();
  ASSERT_EQ(d.read_memory_cached(0x4000 + 1 * 1024 + 8, &word, 1), 0);
  ASSERT_EQ(d.read_memory_cached(0x4000 + 32 * 1024 + 8, &word, 1), 0);
  EXPECT_TRUE(t.sim.command_log().empty());
  // Block 0 is read last because loading it again replaces another block, which could disturb the
  // two hits checked above.
  ASSERT_EQ(d.read_memory_cached(0x4000 + 8, &word, 1), 0);
  EXPECT_EQ(word, 0xB10C0000u);
  EXPECT_FALSE(t.sim.command_log().empty());
}

TEST(DebugCore, AFailedScanAnywhereInAReadEndsAsACodeAndAResetRecovers) {
  for (uint32_t nth = 1; nth <= 30; ++nth) {
    Target t(debug_config());
    ASSERT_TRUE(t.halt_from_reset());
    for (uint32_t i = 0; i < 16; ++i) t.sim.poke8(0x500 + i, uint8_t(0xA0 + i));
    // Armed after the halt and the pokes, so that the failure falls in the read. Its 15 bytes from
    // 0x501 split into a byte, a halfword and three words, which covers each access size.
    jlk_fake::fail_node_scan(t.chain, nth, JLK_ERR_CHAIN_NOT_ACCESSIBLE);
    uint8_t buffer[16] = {};
    uint32_t got = 0;
    const int rc = t.debug->read_memory(0x501, buffer, 15, &got, 0);
    // Success is allowed when the failure did not affect the read, for instance when nth is beyond
    // its last scan, but the data must then be right.
    if (rc == 0) {
      EXPECT_EQ(buffer[0], 0xA1) << nth;
      EXPECT_EQ(buffer[14], 0xAF) << nth;
      continue;
    }
    EXPECT_EQ(rc, -4) << nth;
    EXPECT_EQ(t.debug->get_state(), QUARO2OCI::STATE_HUNG) << nth;
    ASSERT_EQ(t.debug->reset_and_enter_debug_mode(), 0) << nth;
    // The memory is not filled again, so this also relies on the simulated contents outliving the
    // reset.
    ASSERT_EQ(t.debug->read_memory(0x501, buffer, 15, &got, 0), 0) << nth;
    EXPECT_EQ(buffer[14], 0xAF) << nth;
  }
}

TEST(DebugCore, ClientFailuresOutsideTheScansEndAsCodes) {
  for (const char* function : {"jlk_flush", "jlk_get_checkpoint"}) {
    Target t(debug_config());
    ASSERT_TRUE(t.halt_from_reset());
    jlk_fake::script_result(function, JLK_ERR_CHAIN_NOT_ACCESSIBLE);
    uint8_t buffer[8] = {};
    uint32_t got = 0;
    EXPECT_EQ(t.debug->read_memory(0x500, buffer, 8, &got, 0), -4) << function;
    EXPECT_EQ(t.debug->get_state(), QUARO2OCI::STATE_HUNG) << function;
  }
  Target t(debug_config());
  ASSERT_TRUE(t.open());
  ASSERT_TRUE(t.debug->lock());
  t.debug->set_overlay(QUARO2OCI::BREAK_INSTR);
  // Scripted after set_overlay() so that the failure meets the overlay access made during
  // unlock(). It shows first in the state, and then as the code of the next operation.
  jlk_fake::script_result("jlk_access_overlay", JLK_ERR_CHAIN_NOT_ACCESSIBLE);
  t.debug->unlock();
  EXPECT_EQ(t.debug->get_state(), QUARO2OCI::STATE_ERROR);
  EXPECT_EQ(t.debug->enter_debug_mode(), -4);
}

TEST(DebugCore, RegisterNumbersWithoutTheirFeatureHaveNoSlot) {
  Target t(debug_config());
  ASSERT_TRUE(t.open());
  struct Case {
    uint32_t number;
    uint8_t slot;
  };
  // Slots do not simply follow the numbers: 31 keeps slot 31, while 32 maps to 30 and 49 to 42. A
  // slot of 0xFF means that the number has none, as for 200.
  const Case cases[] = {{0, 0},     {24, 24},   {25, 0xFF}, {30, 0xFF}, {31, 31},   {32, 30},
                        {33, 32},   {36, 34},   {38, 0xFF}, {40, 0xFF}, {41, 0xFF}, {45, 0xFF},
                        {46, 0xFF}, {49, 42},   {50, 0xFF}, {37, 35},   {35, 0xFF}, {200, 0xFF}};
  for (const Case& k : cases) EXPECT_EQ(t.debug->get_regid(k.number), k.slot) << k.number;
}

TEST(DebugCore, HaltAtTheResetAddressInitialisesTheCaches) {
  QUARO2_SIM_CONFIG c = debug_config();
  c.log2_icache = 12;
  c.log2_dcache = 11;
  Target t(c);
  ASSERT_TRUE(t.open());
  // Drops the commands sent by open(), so a match can only come from the reset.
  t.sim.clear_command_log();
  ASSERT_EQ(t.debug->reset_and_enter_debug_mode(), 0);
  const std::vector<uint32_t>& log = t.sim.command_log();
  // The instruction cache has 2^12 = 4096 bytes, so the command looked for carries 4092, the
  // offset of its last word, above bit 16.
  EXPECT_NE(std::find(log.begin(), log.end(), (4096u - 4) << 16 | 4u), log.end());
}

TEST(DebugCore, OutOfRangeConfigurationFieldsReadAsAbsent) {
  QUARO2_SIM_CONFIG c = debug_config();
  c.log2_icache = 40;
  // 32 is the smallest exponent whose size no longer fits in 32 bits, and shifting a 32-bit value
  // that far is undefined in C++. Such a field must give size 0 while the open still succeeds.
  c.log2_dcache = 32;
  Target t(c);
  ASSERT_TRUE(t.open());
  EXPECT_EQ(t.debug->get_icache_size(), 0u);
  EXPECT_EQ(t.debug->get_dcache_size(), 0u);
}
