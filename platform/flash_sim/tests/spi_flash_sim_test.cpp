/*
 * Drives the SPI flash model with raw command bytes and checks the replies, the array contents and
 * the model's own counters. Most tests send array and register writes through write(), which sets
 * the latch first, and then poll with wait_ready(), because the model stays busy for a number of
 * status reads and not for a length of time. Faults and configuration fields switch on the
 * behaviour of particular parts. One test reaches the same model through the cable's active serial
 * port, and another clocks it over two or four data lines.
 */
#include <gtest/gtest.h>

#include <vector>

#include "chain_client_fake.h"
#include "spi_flash_as_port.h"
#include "spi_flash_sim.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The array is 16 KiB: four sectors of 4096 bytes, each with sixteen 256-byte pages. Tests that
// need another kind of part copy this configuration and change single fields before building the
// model.
SPI_FLASH_CONFIG small_flash() {
  SPI_FLASH_CONFIG c;
  c.size_bytes = 4 * 4096;
  c.sector_size = 4096;
  c.page_size = 256;
  c.silicon_id = 0x14;
  c.jedec[0] = 0x20;
  c.jedec[1] = 0xBA;
  c.jedec[2] = 0x16;
  c.protect_levels = 3;  // levels 1, 2: top quarter, top half; 3 and up: all
  return c;
}

// Write enable, then the command.
void write(SPI_FLASH_SIM& f, const Bytes& cmd) {
  // The latch drops after a program, so it is set again for each command. Nothing here waits for
  // the end of the write; a caller that sends another one must poll first, or it is ignored.
  f.command({0x06});
  f.command(cmd);
}

// Status reads until ready; the number of reads that showed busy.
int wait_ready(SPI_FLASH_SIM& f, int limit = 100) {
  // Each poll is itself one of the busy reads being counted, so the result equals the configured
  // busy count. A result equal to the limit means the part never showed ready.
  int busy = 0;
  while (busy < limit && (f.command({0x05}, 1)[0] & 1) != 0) ++busy;
  return busy;
}

TEST(SpiFlashSim, AnswersItsIdentifiersUnlessTheFaultIsOn) {
  SPI_FLASH_SIM f(small_flash());
  EXPECT_EQ(f.command({0xAB, 0, 0, 0}, 1), Bytes{0x14});
  EXPECT_EQ(f.command({0x9F}, 3), (Bytes{0x20, 0xBA, 0x16}));
  f.faults().wrong_identifier = true;
  EXPECT_EQ(f.command({0xAB, 0, 0, 0}, 1), Bytes{0x00});
  EXPECT_EQ(f.command({0x9F}, 3), (Bytes{0, 0, 0}));

  SPI_FLASH_CONFIG jedec_only = small_flash();
  // An identifier of 0 stands for a part without this command: it reads back 0xFF, unlike the 0x00
  // of the identifier fault.
  jedec_only.silicon_id = 0;
  SPI_FLASH_SIM g(jedec_only);
  EXPECT_EQ(g.command({0xAB, 0, 0, 0}, 1), Bytes{0xFF});
}

TEST(SpiFlashSim, WritesNeedTheLatchAndOnlyClearBits) {
  SPI_FLASH_SIM f(small_flash());
  f.command({0x02, 0x00, 0x01, 0x00, 0x0F});
  EXPECT_EQ(f.memory()[0x100], 0xFF) << "no write enable: nothing written";
  EXPECT_EQ(f.ignored(), 1u);

  write(f, {0x02, 0x00, 0x01, 0x00, 0xF0, 0x3C});
  EXPECT_EQ(f.status() & 0x02, 0) << "the latch clears after a program";
  wait_ready(f);
  // The bytes combine with those already there: 0xF0 & 0x0F = 0x00, and 0x3C & 0xFF = 0x3C.
  write(f, {0x02, 0x00, 0x01, 0x00, 0x0F, 0xFF});
  wait_ready(f);
  EXPECT_EQ(f.command({0x03, 0x00, 0x01, 0x00}, 2), (Bytes{0x00, 0x3C}));
  EXPECT_EQ(f.command({0x0B, 0x00, 0x01, 0x00, 0x00}, 2), (Bytes{0x00, 0x3C})) << "fast read skips one dummy byte";
  // The log holds the start address of each accepted program, so the first attempt without the
  // latch is absent.
  EXPECT_EQ(f.programmed(), (std::vector<std::uint32_t>{0x100, 0x100}));
}

TEST(SpiFlashSim, PageProgramWrapsInsideItsPage) {
  SPI_FLASH_SIM f(small_flash());
  // The start 0x1FE leaves room for two bytes in the page 0x100 to 0x1FF; the third and fourth
  // wrap to 0x100 and 0x101 instead of reaching 0x200.
  Bytes cmd = {0x02, 0x00, 0x01, 0xFE};
  for (std::uint8_t v = 1; v <= 4; ++v) cmd.push_back(v);
  write(f, cmd);
  EXPECT_EQ(f.memory()[0x1FE], 1);
  EXPECT_EQ(f.memory()[0x1FF], 2);
  EXPECT_EQ(f.memory()[0x100], 3);
  EXPECT_EQ(f.memory()[0x101], 4);
  EXPECT_EQ(f.memory()[0x200], 0xFF);
}

TEST(SpiFlashSim, BusyBitLastsTheSetNumberOfReadsAndBlocksCommands) {
  SPI_FLASH_CONFIG c = small_flash();
  c.sector_erase_busy_reads = 3;
  SPI_FLASH_SIM f(c);
  // Writing through memory() changes the array directly, with no latch, busy time or log entry.
  f.memory()[0] = 0x00;
  f.memory()[4096] = 0x00;
  write(f, {0xD8, 0x00, 0x00, 0x00});
  // While busy, another erase is ignored.
  write(f, {0xD8, 0x00, 0x10, 0x00});
  EXPECT_EQ(f.memory()[4096], 0x00);
  // The full count of 3 is still there, since the ignored erase neither used up a busy read nor
  // started a new busy period.
  EXPECT_EQ(wait_ready(f), 3);
  EXPECT_EQ(f.memory()[0], 0xFF);
  EXPECT_EQ(f.erased_sectors(), std::vector<std::uint32_t>{0});

  f.faults().busy_forever = true;
  write(f, {0xD8, 0x00, 0x10, 0x00});
  EXPECT_EQ(wait_ready(f, 50), 50);
}

TEST(SpiFlashSim, EraseAndProgramFaultsLeaveTheDataAndStuckBitsRead) {
  SPI_FLASH_SIM f(small_flash());
  f.memory()[5] = 0x12;
  f.faults().erase_does_nothing = true;
  write(f, {0xC7});
  wait_ready(f);
  // The faulty erase is still accepted and counted; just the array stays as it was.
  EXPECT_EQ(f.bulk_erases(), 1u);
  EXPECT_EQ(f.memory()[5], 0x12);
  f.faults().erase_does_nothing = false;
  f.faults().program_does_nothing = true;
  // This erase works again and turns byte 5 from 0x12 into 0xFF, so the 0xFF seen after the next
  // program proves that the program changed nothing.
  write(f, {0xC7});
  wait_ready(f);
  write(f, {0x02, 0, 0, 5, 0x00});
  wait_ready(f);
  EXPECT_EQ(f.memory()[5], 0xFF);
  // The first value selects the stuck bits and the second gives their level: bit 7 reads 0 and bit
  // 0 reads 1, so 0xFF reads as 0x7F. The fault acts on the read path and leaves the array alone.
  f.faults().stuck_bits[5] = {0x81, 0x01};
  EXPECT_EQ(f.command({0x03, 0, 0, 5}, 1), Bytes{0x7F});
  EXPECT_EQ(f.memory()[5], 0xFF);
}

TEST(SpiFlashSim, BlockProtectionGuardsTheTopOfTheArray) {
  struct Case {
    std::uint8_t status;
    std::vector<bool> sector_erased;  // 4 sectors
    bool bulk;
  };
  // The protection level is bits 2 to 4 of the status byte: 0x08 >> 2 is level 2, and 0x1C >> 2 is
  // level 7, which covers the whole array as level 3 does.
  const std::vector<Case> cases = {
      {0x00, {true, true, true, true}, true},
      {0x04, {true, true, true, false}, false},   // level 1: top quarter
      {0x08, {true, true, false, false}, false},  // level 2: top half
      {0x0C, {false, false, false, false}, false},
      {0x1C, {false, false, false, false}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.status));
    SPI_FLASH_SIM f(small_flash());
    // An array of zeros makes an erase visible, as a fresh one already reads 0xFF.
    std::fill(f.memory().begin(), f.memory().end(), 0);
    write(f, {0x01, k.status});
    wait_ready(f);
    EXPECT_EQ(f.status() & 0x1C, k.status);
    write(f, {0xC7});
    wait_ready(f);
    EXPECT_EQ(f.memory()[0] == 0xFF, k.bulk);
    // After a successful bulk erase each sector reads 0xFF already, so sector erases would prove
    // nothing.
    if (k.bulk) continue;
    for (std::uint8_t s = 0; s < 4; ++s) {
      // Sector s starts at s * 0x1000, so the middle address byte is s * 0x10; sector 3 gives 0x30
      // for address 0x3000.
      write(f, {0xD8, 0x00, static_cast<std::uint8_t>(s * 0x10), 0x00});
      wait_ready(f);
      EXPECT_EQ(f.memory()[s * 4096u + 7] == 0xFF, k.sector_erased[s]) << "sector " << int(s);
    }
  }
}

TEST(SpiFlashSim, FourByteAddressingOnlyOnPartsThatHaveIt) {
  SPI_FLASH_CONFIG c = small_flash();
  c.four_byte_commands = true;
  SPI_FLASH_SIM f(c);
  f.memory()[0x123] = 0x5A;
  f.command({0xB7});
  EXPECT_TRUE(f.four_byte_mode());
  // In this mode the read carries four address bytes; after 0xE9 the same location takes three
  // again.
  EXPECT_EQ(f.command({0x03, 0, 0, 0x01, 0x23}, 1), Bytes{0x5A});
  f.command({0xE9});
  EXPECT_EQ(f.command({0x03, 0, 0x01, 0x23}, 1), Bytes{0x5A});

  SPI_FLASH_SIM g(small_flash());
  g.command({0xB7});
  EXPECT_FALSE(g.four_byte_mode());
  EXPECT_EQ(g.ignored(), 1u);
}

TEST(SpiFlashSim, NonVolatileConfigurationRegister) {
  SPI_FLASH_CONFIG c = small_flash();
  c.has_nv_config = true;
  c.nv_config = 0xCFEF;
  SPI_FLASH_SIM f(c);
  // The register travels low byte first: 0xCFEF is read as 0xEF, 0xCF, and the bytes 0xEE, 0x4F
  // written below store 0x4FEE.
  EXPECT_EQ(f.command({0xB5}, 2), (Bytes{0xEF, 0xCF}));
  f.command({0xB1, 0xEE, 0x4F});
  EXPECT_EQ(f.nv_config(), 0xCFEF) << "no write enable";
  write(f, {0xB1, 0xEE, 0x4F});
  wait_ready(f);
  EXPECT_EQ(f.command({0xB5}, 2), (Bytes{0xEE, 0x4F}));
  EXPECT_EQ(f.nv_config_writes(), 1u);
}

TEST(SpiFlashSim, WordProgramSequenceAdvancesUntilWriteDisable) {
  SPI_FLASH_CONFIG c = small_flash();
  c.word_program = true;
  SPI_FLASH_SIM f(c);
  write(f, {0xAD, 0x00, 0x00, 0x10, 0x11, 0x22});
  wait_ready(f);
  // Later commands of the sequence carry two data bytes and no address, and need no new write
  // enable. The address moves on by 2, from 0x10 to 0x12.
  f.command({0xAD, 0x33, 0x44});
  wait_ready(f);
  f.command({0x04});
  f.command({0xAD, 0x55, 0x66});  // sequence over: ignored
  // The fifth byte, at 0x14, is still erased, which shows that the pair sent after the write
  // disable was dropped.
  EXPECT_EQ(f.command({0x03, 0x00, 0x00, 0x10}, 5), (Bytes{0x11, 0x22, 0x33, 0x44, 0xFF}));
  EXPECT_EQ(f.programmed(), (std::vector<std::uint32_t>{0x10, 0x12}));
}

TEST(SpiFlashSim, FlagStatusMustBeReadBetweenArrayWritesWhenRequired) {
  SPI_FLASH_CONFIG c = small_flash();
  c.needs_flag_status_read = true;
  SPI_FLASH_SIM f(c);
  write(f, {0x02, 0, 0, 0, 0x00});
  wait_ready(f);
  // Polling with 0x05 has ended the busy time, but the program is still refused until 0x70 has
  // been read.
  write(f, {0x02, 0, 0, 1, 0x00});
  EXPECT_EQ(f.memory()[1], 0xFF);
  EXPECT_EQ(f.command({0x70}, 1), Bytes{0x80});
  write(f, {0x02, 0, 0, 1, 0x00});
  EXPECT_EQ(f.memory()[1], 0x00);
  EXPECT_EQ(f.command({0x70}, 1), Bytes{0x00}) << "busy reads as not ready";
}

TEST(SpiFlashSim, ReachedThroughTheCablesActiveSerialPort) {
  jlk_fake::reset();
  JLK_CHAIN* chain = jlk_fake::add_cable(jlk_fake::CABLE{});
  SPI_FLASH_SIM flash(small_flash());
  SPI_FLASH_AS_PORT port(flash);
  jlk_fake::attach_active_serial(chain, &port);
  JLK_OPEN* h = nullptr;
  ASSERT_EQ(jlk_lock_chain(chain, 10000), JLK_OK);
  ASSERT_EQ(jlk_open_entire_device_chain(chain, &h, JLK_CHAIN_ACTIVE_SERIAL, "test"), JLK_OK);
  jlk_unlock_chain(chain);

  const std::uint8_t res[4] = {0xAB, 0, 0, 0};
  std::uint8_t id = 0;
  // The chain lock was needed to open the device; commands need the lock on the open handle as
  // well.
  EXPECT_EQ(jlk_active_serial_command(h, 32, res, 8, &id), JLK_ERR_NOT_LOCKED);
  ASSERT_EQ(jlk_lock(h, 10000, JLK_PACK_STYLE_1), JLK_OK);
  // Lengths are in bits: 32 bits send the opcode and three dummy bytes, and 8 bits read one byte
  // back.
  EXPECT_EQ(jlk_active_serial_command(h, 32, res, 8, &id), JLK_OK);
  EXPECT_EQ(id, 0x14);
  std::uint8_t jedec[3] = {};
  const std::uint8_t rdid = 0x9F;
  EXPECT_EQ(jlk_active_serial_command(h, 8, &rdid, 24, jedec), JLK_OK);
  EXPECT_EQ(Bytes(jedec, jedec + 3), (Bytes{0x20, 0xBA, 0x16}));

  // The ready poll repeats the status read.
  const std::uint8_t wren = 0x06, erase[4] = {0xD8, 0, 0, 0}, rdsr = 0x05;
  std::uint8_t status = 0;
  jlk_active_serial_command(h, 8, &wren, 0, nullptr);
  jlk_active_serial_command(h, 32, erase, 0, nullptr);
  // The poll waits for bit 0 to read 0, and the last argument limits the number of reads. Three
  // reads do not outlast the erase, but up to ten more do.
  EXPECT_EQ(jlk_active_serial_command_repeat(h, 8, &rdsr, 8, &status, 1, 0, 0, 0, 3), JLK_ERR_NOT_MET);
  EXPECT_EQ(jlk_active_serial_command_repeat(h, 8, &rdsr, 8, &status, 1, 0, 0, 0, 10), JLK_OK);
  // A count of 0 still reads once.
  const std::uint32_t before = port.commands();
  EXPECT_EQ(jlk_active_serial_command_repeat(h, 8, &rdsr, 8, &status, 1, 0, 0, 0, 0), JLK_OK);
  EXPECT_EQ(port.commands(), before + 1);

  // Counting starts at this call: the next command passes and the one after it returns 86.
  port.fail_command(2, 86);
  EXPECT_EQ(jlk_active_serial_command(h, 8, &rdsr, 8, &status), JLK_OK);
  EXPECT_EQ(jlk_active_serial_command(h, 8, &rdsr, 8, &status), 86u);
  // The first number selects the pin and the second gives its level, so bit 1 goes low here and
  // high again below.
  EXPECT_EQ(jlk_direct_pin_control(h, 2, 0, nullptr), JLK_OK);
  EXPECT_EQ(jlk_fake::pins(chain) & 2, 0u);
  EXPECT_EQ(jlk_direct_pin_control(h, 2, 2, nullptr), JLK_OK);
  EXPECT_EQ(jlk_fake::pins(chain) & 2, 2u);
  jlk_unlock(h);
  jlk_close_device(h);
  // The chain was given a pointer to the local port, so the fake is reset while that port still
  // exists.
  jlk_fake::reset();
}

}  // namespace

namespace {

// One command over `lines` data lines: each byte in groups from its most
// significant end, line `lines - 1` carrying the group's top bit.
void multi_line(SPI_FLASH_SIM& f, const Bytes& bytes, unsigned lines) {
  f.select();
  for (std::uint8_t b : bytes)
    for (unsigned g = 0; g < 8 / lines; ++g)
      f.clock_lines(static_cast<std::uint8_t>((b >> (8 - lines * (g + 1))) & ((1u << lines) - 1u)));
  f.deselect();
}

TEST(SpiFlashSim, PartLeftInQuadOrDualModeAnswersOnlyOnItsLines) {
  for (unsigned lines : {4u, 2u}) {
    SPI_FLASH_CONFIG c = small_flash();
    c.io_lines = lines;
    SPI_FLASH_SIM f(c);
    EXPECT_EQ(f.io_lines(), lines);
    // Single-line commands reach it garbled and read back ones.
    EXPECT_EQ(f.command({0x9F}, 3), (Bytes{0xFF, 0xFF, 0xFF}));
    // The enhanced volatile configuration register brings it back.
    multi_line(f, {0x06}, lines);
    // 0xCF has bits 7 and 6 set, which returns the part to one line; 0x7F, used below, clears bit
    // 7 and selects four.
    multi_line(f, {0x61, 0xCF}, lines);
    EXPECT_EQ(f.io_lines(), 1u);
    EXPECT_EQ(f.command({0x9F}, 3), (Bytes{0x20, 0xBA, 0x16}));
    EXPECT_EQ(f.command({0x65}, 1), Bytes{0xCF});
    // And the same register, written in single-line mode, selects quad.
    write(f, {0x61, 0x7F});
    EXPECT_EQ(f.io_lines(), 4u);
  }
}

}  // namespace

namespace {

// The quad-SPI forms: the second register (0x35, written as the second byte
// of a 16-bit status write), the 0x3F / 0x3E configuration register, stuck
// register bits, identification bytes past the third, and the 4-byte-address
// opcodes.
TEST(SpiFlashSim, QuadSpiRegistersAndOpcodes) {
  SPI_FLASH_CONFIG c = small_flash();
  c.has_second_register = true;
  c.has_config_3f = true;
  c.jedec_more = {0x4D, 0x01};
  SPI_FLASH_SIM f(c);
  EXPECT_EQ(f.command({0x9F}, 5), (Bytes{0x20, 0xBA, 0x16, 0x4D, 0x01}));
  write(f, {0x01, 0x00, 0x02});
  EXPECT_EQ(f.command({0x35}, 1)[0], 0x02);
  write(f, {0x3E, 0x80});
  EXPECT_EQ(f.command({0x3F}, 1)[0], 0x80);
  // Stuck bits keep their present value through a write, so both registers must hold the tested
  // bits before the zeros are written.
  f.faults().second_stuck_mask = 0x02;
  f.faults().status_stuck_mask = 0x1C;
  f.set_status(0x1C);
  write(f, {0x01, 0x00, 0x00});
  EXPECT_EQ(f.second_register(), 0x02);
  EXPECT_EQ(f.status() & 0x1C, 0x1C);

  SPI_FLASH_SIM g(small_flash());
  // These opcodes carry four address bytes on their own, without the 0xB7 mode switch.
  write(g, {0x12, 0x00, 0x00, 0x10, 0x00, 0x3C});  // 4-byte page program at 0x1000
  wait_ready(g);
  EXPECT_EQ(g.command({0x13, 0x00, 0x00, 0x10, 0x00}, 1)[0], 0x3C);
  write(g, {0xDC, 0x00, 0x00, 0x10, 0x00});  // 4-byte sector erase
  wait_ready(g);
  EXPECT_EQ(g.read_byte(0x1000), 0xFF);
  write(g, {0x02, 0x00, 0x20, 0x00, 0x11});
  wait_ready(g);
  // This fault drops the command altogether, so the part does not even go busy and no wait is
  // needed before the checks.
  g.faults().bulk_erase_ignored = true;
  write(g, {0x60});
  EXPECT_EQ(g.read_byte(0x2000), 0x11);
  EXPECT_FALSE(g.busy());
  g.faults().bulk_erase_ignored = false;
  write(g, {0x60});
  wait_ready(g);
  EXPECT_EQ(g.read_byte(0x2000), 0xFF);
}

}  // namespace
