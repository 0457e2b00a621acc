// The CFI parallel flash model and the parallel flash loader node model.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "cfi_flash_sim.h"
#include "core_gen.h"
#include "pfl_node_sim.h"

namespace {

CFI_FLASH_CONFIG amd_x16() {
  CFI_FLASH_CONFIG c;
  c.size_bytes = 1u << 20;
  // Eight blocks of 8 KiB and fifteen of 64 KiB add up to exactly 1 MiB, the size above; the block
  // erase test relies on this layout.
  c.regions = {{8, 8192}, {15, 65536}};
  return c;
}

TEST(CfiFlashSim, QueryTableFollowsTheStandardLayout) {
  CFI_FLASH_SIM flash(amd_x16());
  flash.write(0x55, 0x98);
  EXPECT_EQ(flash.mode(), CFI_FLASH_SIM::QUERY);
  // Pairs of word address and value. The device size is a power of two, so 20 stands for 1 MiB;
  // region counts are stored less one, 8 as 7 and 15 as 14; block sizes are in units of 256 bytes,
  // so 8192 reads 32 and 65536 reads 0 then 1.
  const std::uint32_t expected[][2] = {
      {0x10, 'Q'}, {0x11, 'R'}, {0x12, 'Y'}, {0x13, 2},  {0x15, 0x40}, {0x27, 20}, {0x28, 2},
      {0x2A, 5},   {0x2C, 2},   {0x2D, 7},   {0x2F, 32}, {0x31, 14},   {0x33, 0},  {0x34, 1},
      {0x40, 'P'}, {0x41, 'R'}, {0x42, 'I'}, {0x43, '1'}, {0, 0x01},   {1, 0x227E}};
  for (const auto& e : expected) EXPECT_EQ(flash.read(e[0]), e[1]) << std::hex << e[0];
  flash.write(0, 0xF0);
  EXPECT_EQ(flash.read(0x10), 0xFFFFu) << "array, erased";
}

TEST(CfiFlashSim, IdentifierModeNeedsTheUnlockCyclesAtTheBusAddresses) {
  struct CASE {
    // The unlock addresses scale with the bus: 0x555 in words is 0xAAA in bytes and 0x2AA in
    // 32-bit units.
    std::uint32_t width, unlock1, unlock2;
    bool byte_packed;
  } cases[] = {{16, 0x555, 0x2AA, false}, {8, 0xAAA, 0x555, false}, {8, 0xAAA, 0x555, true}, {32, 0x2AA, 0x155, false}};
  for (const CASE& c : cases) {
    CFI_FLASH_CONFIG config = amd_x16();
    config.width = c.width;
    config.byte_packed_query = c.byte_packed;
    CFI_FLASH_SIM flash(config);
    flash.write(c.unlock1, 0xAA);
    flash.write(c.unlock2 - 1, 0x55);  // a wrong second address
    flash.write(c.unlock1, 0x90);
    EXPECT_EQ(flash.mode(), CFI_FLASH_SIM::READ_ARRAY);
    flash.write(c.unlock1, 0xAA);
    flash.write(c.unlock2, 0x55);
    flash.write(c.unlock1, 0x90);
    ASSERT_EQ(flash.mode(), CFI_FLASH_SIM::IDENTIFIER);
    // A byte-wide part puts identifier words at doubled addresses. The byte-packed query is the
    // exception: its 'Q' stays at 0x10 while the identifiers still step by 2.
    const std::uint32_t step = c.width == 8 ? 2 : 1;
    EXPECT_EQ(flash.read(1 * step), c.width == 8 ? 0x7Eu : 0x227Eu);
    EXPECT_EQ(flash.read(14 * step), c.width == 8 ? 0x21u : 0x2221u);
    flash.write(0, 0x98);
    EXPECT_EQ(flash.read(c.width == 8 && !c.byte_packed ? 0x20 : 0x10), static_cast<std::uint32_t>('Q'));
  }
}

TEST(CfiFlashSim, DualDieKeepsOneModePerDie) {
  CFI_FLASH_CONFIG config = amd_x16();
  config.command_set = 1;
  config.dual_die = true;
  CFI_FLASH_SIM flash(config);
  // Byte 0x80000 is word 0x40000, the first of the upper half, and the low byte comes first. The
  // query command at 0x55 lands in the lower half and must leave that word readable.
  flash.memory()[0x80000] = 0x34;
  flash.memory()[0x80001] = 0x12;
  flash.write(0x55, 0x98);
  EXPECT_EQ(flash.read(0x40000), 0x1234u) << "upper die still reads its array";
  EXPECT_EQ(flash.read(0x10), static_cast<std::uint32_t>('Q'));
  flash.write(0x40000, 0x70);
  EXPECT_EQ(flash.mode(1), CFI_FLASH_SIM::STATUS);
  EXPECT_EQ(flash.read(0x40000), 0x80u);
}

TEST(CfiFlashSim, OperationsStayBusyForTheirTimeAndFailuresUntilReset) {
  GEN_MANUAL_CLOCK clock;
  GEN_CLOCK_SCOPE scope(&clock);
  CFI_FLASH_CONFIG config = amd_x16();
  config.program_busy_us = 100;
  config.failing_programs = {2};
  CFI_FLASH_SIM amd(config);
  auto program = [&](std::uint32_t address, std::uint32_t data) {
    amd.write(0x555, 0xAA);
    amd.write(0x2AA, 0x55);
    amd.write(0x555, 0xA0);
    amd.write(address, data);
  };
  program(0x10, 0x1234);
  EXPECT_EQ(amd.read(0x10), 0x80u) << "DQ7 inverted while busy";
  clock.advance_us(100);
  EXPECT_EQ(amd.read(0x10), 0x1234u);
  program(0x11, 0x0F0F);
  clock.advance_us(1000);
  // 0x0F0F has bit 7 clear, so its inverse gives 0x80, and the DQ5 error mark adds 0x20. Waiting
  // longer does not end it; after the reset the word reads 0xFFFF because the failed program left
  // it unchanged.
  EXPECT_EQ(amd.read(0x11), 0xA0u) << "the second program failed: DQ5 until reset";
  amd.reset();
  EXPECT_EQ(amd.read(0x11), 0xFFFFu);

  config.command_set = 1;
  config.erase_busy_us = 50;
  CFI_FLASH_SIM intel(config);
  intel.write(0, 0x20);
  intel.write(0, 0xD0);
  EXPECT_EQ(intel.read(0), 0x00u) << "status bit 7 clear while erasing";
  clock.advance_us(50);
  EXPECT_EQ(intel.read(0), 0x80u);
}

// A block erase clears the block that the query table places at the
// address: a top-boot AMD part lists its regions from the bottom-boot side,
// so its 8 KiB blocks lie at the top; bottom-boot parts and the Intel sets
// (whose extended table has no boot byte there) keep the listed order.
TEST(CfiFlashSim, BlockEraseFollowsTheLayoutOfTheQueryTable) {
  struct CASE {
    const char* what;
    std::uint16_t command_set;
    std::uint8_t boot;        // extended-query byte 0x0F
    std::uint32_t at;         // byte address erased
    std::uint32_t first, end;  // the bytes that read erased afterwards
  };
  const CASE cases[] = {
      {"AMD bottom boot, boot block", 2, 2, 0x2100, 0x2000, 0x4000},
      {"AMD bottom boot, main block", 2, 2, 0xF2000, 0xF0000, 0x100000},
      {"AMD top boot, main block at 0", 2, 3, 0x2100, 0x0, 0x10000},
      {"AMD top boot, boot block at the top", 2, 3, 0xF2100, 0xF2000, 0xF4000},
      {"AMD top boot, first boot block", 2, 3, 0xF0000, 0xF0000, 0xF2000},
      {"Intel, byte 3 is no boot mark", 1, 3, 0x2100, 0x2000, 0x4000},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    CFI_FLASH_CONFIG config = amd_x16();  // 8 x 8 KiB then 15 x 64 KiB in the table
    config.command_set = c.command_set;
    config.ext_bytes.assign(0x10 - 5, 0);
    // Entry 0 of ext_bytes appears at offset 5 of the extended table, so index 10 lands at 0x40 +
    // 0x0F, as the read below confirms.
    config.ext_bytes[0x0F - 5] = c.boot;
    config.erased = 0xFF;
    CFI_FLASH_SIM flash(config);
    std::fill(flash.memory().begin(), flash.memory().end(), 0x00);
    flash.write(0x55, 0x98);
    EXPECT_EQ(flash.read(0x40 + 0x0F), c.boot) << "the table names the boot side";
    EXPECT_EQ(flash.read(0x2D), 7u) << "regions stay in listed order in the table";
    flash.write(0, 0xF0);
    const std::uint32_t word = c.at / 2;
    if (c.command_set == 2) {
      for (std::uint32_t data : {0xAAu, 0x55u, 0x80u, 0xAAu, 0x55u})
        flash.write(data == 0x55 ? 0x2AA : 0x555, data);
      flash.write(word, 0x30);
    } else {
      flash.write(word, 0x20);
      flash.write(word, 0xD0);
    }
    const std::vector<std::uint8_t>& m = flash.memory();
    const auto first = static_cast<std::uint32_t>(std::find(m.begin(), m.end(), 0xFF) - m.begin());
    // Searching backwards gives the index just past the last erased byte. Comparing the count with
    // end - first then shows that there is no gap between them.
    const auto end = static_cast<std::uint32_t>(m.rend() - std::find(m.rbegin(), m.rend(), 0xFF));
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(static_cast<std::uint32_t>(std::count(m.begin(), m.end(), 0xFF)), end - first) << "one whole block";
  }
}

// The loader node driven scan by scan, as the hub library does it.
class PflNode : public ::testing::Test {
 protected:
  void SetUp() override {
    flash = std::make_shared<CFI_FLASH_SIM>(amd_x16());
    // A pattern from which expected words can be worked out: word 0x10 holds bytes 0x60 and 0x63,
    // read as 0x6360.
    for (std::uint32_t i = 0; i < 4096; ++i) flash->memory()[i] = static_cast<std::uint8_t>(i * 3);
    PFL_NODE_CONFIG config;
    config.address_bits = 20;
    config.option_address = 3 * 8192;
    node = std::make_unique<PFL_NODE_SIM>(config, std::vector<PFL_LOCATION>{{flash, nullptr}});
  }
  // Runs one full scan in the order the node needs: instruction, capture, shifts, update. tdo() is
  // read before the shift that replaces it, lowest bit first. Both in and out are 64 bits wide,
  // which limits bits to 64.
  std::uint64_t scan(std::uint32_t instruction, std::uint32_t bits, std::uint64_t in) {
    node->access_ir(0x20 | instruction);
    node->capture_dr();
    std::uint64_t out = 0;
    for (std::uint32_t i = 0; i < bits; ++i) {
      if (node->tdo()) out |= std::uint64_t{1} << i;
      node->shift_dr(((in >> i) & 1u) != 0);
    }
    node->update_dr();
    return out;
  }
  std::shared_ptr<CFI_FLASH_SIM> flash;
  std::unique_ptr<PFL_NODE_SIM> node;
};

TEST_F(PflNode, ControlWordReportsGrantWidthOptionAndCount) {
  std::uint64_t word = scan(0x11, 32, 0);
  EXPECT_EQ((word >> 2) & 1u, 0u);
  EXPECT_EQ((word >> 3) & 7u, 1u) << "20 address bits";
  EXPECT_EQ((word >> 6) & 0xFFFFu, 3u);
  EXPECT_EQ((word >> 23) & 0xFu, 1u);
  // Bit 0 makes the request, and it is handed over at the end of this scan, so the grant is looked
  // for in the next one.
  scan(0x11, 32, 1);
  word = scan(0x11, 32, 1);
  EXPECT_EQ((word >> 2) & 1u, 1u) << "granted after the request";
}

TEST_F(PflNode, ReadsStepTheAddressAndCommandsHoldIt) {
  scan(0x14, 20, 0x10);
  // A flag bit comes before the 16 data bits, hence the 17 bits and the shift by one.
  EXPECT_EQ(scan(0x12, 17, 0) >> 1, 0x6360u) << "bytes 0x20 and 0x21, little-endian";
  EXPECT_EQ(node->address(), 0x11u);
  EXPECT_EQ(scan(0x12, 17, 0) >> 1, flash->read(0x11));
  scan(0x14, 20, 0x55);
  scan(0x18, 17, 0x98 * 2 + 1);
  EXPECT_EQ(node->address(), 0x55u) << "hold flag keeps the address";
  EXPECT_EQ(flash->mode(), CFI_FLASH_SIM::QUERY);
  // A scan longer than the register shifts the leading bits through.
  scan(0x18, 33, (0xF0ull * 2 + 1));
  EXPECT_EQ(flash->mode(), CFI_FLASH_SIM::QUERY);
}

TEST_F(PflNode, CrcCoversTheBlockOnceEnoughClocksRan) {
  scan(0x14, 20, 0);
  node->access_ir(0x20 | 0x1C);
  node->run_test_idle(4095);
  EXPECT_EQ(scan(0x1D, 16, 0), 0u) << "not ready";
  // The short run gave a result of 0, so the instruction is loaded again before the longer run of
  // 4106 clocks that covers the 2048-byte block.
  node->access_ir(0x20 | 0x1C);
  node->run_test_idle(4106);
  const std::uint64_t crc = scan(0x1D, 16, 0);
  EXPECT_EQ(crc, PFL_NODE_SIM::crc16(flash->memory().data(), 2048));
  const std::uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  // 0x31C3 is the widely published check value for this CRC over the digits 1 to 9; it ties
  // crc16() to a reference outside the model.
  EXPECT_EQ(PFL_NODE_SIM::crc16(digits, 9), 0x31C3);
}

}  // namespace
