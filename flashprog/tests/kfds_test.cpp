// A serial configuration flash behind an SPI controller on the simulated
// target's bus, found and programmed through the halted processor.
#include "core_gen.h"
#include "flash_target.h"
#include "flashprog_kfds.h"
#include "spi_flash_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t SPI_BASE = 0x00800000;

class FlashOnSpi : public QUARO2_SPI_DEVICE {
public:
  explicit FlashOnSpi(SPI_FLASH_SIM& flash) : m_flash(flash) {}
  void select() override { m_flash.select(); }
  void deselect() override { m_flash.deselect(); }
  uint8_t transfer(uint8_t out) override { return m_flash.transfer(out); }

private:
  SPI_FLASH_SIM& m_flash;
};

// Registers that are not an SPI controller's; counts the accesses.
class NotAController : public QUARO2_BUS_DEVICE {
public:
  uint32_t bus_read(uint32_t, uint32_t) override {
    ++accesses;
    return 0x12345678;
  }
  void bus_write(uint32_t, uint32_t, uint32_t) override { ++accesses; }
  uint32_t accesses = 0;
};

// The flash (512 KiB, identifier 0x202013) behind a controller at
// SPI_BASE + 0x200; below it memory that is no controller and a
// controller whose slave-select bit 1 does not work, above it registers
// the search must not reach.
struct SpiRig {
  explicit SpiRig(const SPI_FLASH_CONFIG& c = config()) : flash(c), on_spi(flash), good(&on_spi, 0xF), gapped(nullptr, 0x5), rig(part(), 1, 1, false) {
    gapped.set_reg(3, 0x100);
    gapped.set_reg(5, 0x4);
    QUARO2_SIM& sim = rig.target->sim;
    sim.attach_device(SPI_BASE, 0x100, &not_here);
    sim.attach_device(SPI_BASE + 0x100, 0x100, &gapped);
    sim.attach_device(SPI_BASE + 0x200, 0x100, &good);
    sim.attach_device(SPI_BASE + 0x300, 0x100, &beyond);
  }
  static SPI_FLASH_CONFIG config() {
    SPI_FLASH_CONFIG c;
    c.size_bytes = 512u << 10;
    c.sector_size = 65536;
    c.silicon_id = 0x12;
    c.jedec[0] = 0x20;
    c.jedec[1] = 0x20;
    c.jedec[2] = 0x13;
    return c;
  }
  // The rig's CFI part is not used; it only fills the parallel bus.
  static CFI_FLASH_CONFIG part() { return flashtest::small_part(8, 0, 2, 0); }

  SPI_FLASH_SIM flash;
  FlashOnSpi on_spi;
  QUARO2_SPI_CONTROLLER good;
  QUARO2_SPI_CONTROLLER gapped;
  NotAController not_here;
  NotAController beyond;
  flashtest::Rig rig;
};

TEST(FlashKfds, TheRegisterSearchTakesTheFirstValidBaseAndRestoresTheRejectedOnes) {
  flashtest::Globals g;
  SpiRig spi;
  ASSERT_TRUE(spi.rig.flash != nullptr && spi.rig.ok);
  debug_opt = true;
  FLASHPROG_KFDS kfds(spi.rig.flash, SPI_BASE, -1);
  testing::internal::CaptureStdout();
  const int rc = kfds.prepare();
  const std::string out = testing::internal::GetCapturedStdout();
  debug_opt = false;
  ASSERT_EQ(rc, 0) << out;
  EXPECT_EQ(kfds.register_address(), SPI_BASE + 0x200);
  const char* const expected[] = {
      "Looking for KFDS registers at address 0x00800000 (with 32bit alignment)\n"
      "  Initial values: 12345678 12345678 12345678 12345678 12345678 12345678\n"
      "  Not here: reserved fields are non-zero\n",
      "Looking for KFDS registers at address 0x00800100 (with 32bit alignment)\n"
      "  Initial values: 00000000 00000000 00000020 00000100 00000000 00000004\n"
      "  Not here: bit 2 of SPI_SLAVE_SEL works but bit 1 doesn't\n",
      "Looking for KFDS registers at address 0x00800200 (with 32bit alignment)\n"
      "  Initial values: 00000000 00000000 00000020 00000000 00000000 00000000\n"
      "  Valid registers found\n"
      "KFDS signature is 0x12\n"
      "KFDS identifier is 0x202013\n"
      "Using KFDS size information from section [KFDS-202013]\n"
      "Device size is 512KByte (4Mbit)\n"
      "Erase regions are:\n"
      "  offset  0: 8 x 64K\n"
      "KFDS status is 0x00\n",
  };
  for (const char* text : expected) EXPECT_NE(out.find(text), std::string::npos) << text << "\nin\n" << out;
  EXPECT_EQ(spi.gapped.reg(3), 0x100u);
  EXPECT_EQ(spi.gapped.reg(5), 0x4u);
  EXPECT_EQ(spi.good.reg(5), 1u);
  EXPECT_EQ(spi.beyond.accesses, 0u);
}

// Through the SPI monitor and with the host sequencing write enable and
// busy polling: an image across two sectors is programmed in pages split at
// 256-byte boundaries, the rest of its sectors is kept, and a second run
// sends no erase and no page program.
TEST(FlashKfds, ImagesAreProgrammedInBothModes) {
  flashtest::Globals g;
  GEN_MANUAL_CLOCK clock;
  clock.set_auto_step_us(1);
  GEN_CLOCK_SCOPE scope(&clock);
  std::mt19937 rng(3);
  for (const bool host : {false, true}) {
    SCOPED_TRACE(host ? "host mode" : "monitor mode");
    SpiRig spi;
    ASSERT_TRUE(spi.rig.flash != nullptr && spi.rig.ok);
    spi.rig.flash->set_host_mode(host);
    std::vector<uint8_t>& memory = spi.flash.memory();
    for (uint8_t& b : memory) b = static_cast<uint8_t>(rng());
    const std::vector<uint8_t> before = memory;
    FLASHPROG_KFDS kfds(spi.rig.flash, SPI_BASE, 0x200);
    ASSERT_EQ(kfds.prepare(), 0);
    const uint32_t low = 0x1FF10 + rng() % 0x40, high = 0x20000 + 0x300 + rng() % 0x40;
    std::vector<uint8_t> bytes(high - low);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    MEMAREA image;
    image.insert_data(low, bytes.data(), static_cast<uint32_t>(bytes.size()));
    testing::internal::CaptureStdout();
    const int rc = kfds.erase_program(0, 0, image, true);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(rc, 0) << out;
    std::vector<uint8_t> want = before;
    std::copy(bytes.begin(), bytes.end(), want.begin() + low);
    EXPECT_TRUE(memory == want);
    EXPECT_EQ(spi.flash.erased_sectors().size(), 2u);
    const size_t commands = spi.flash.opcodes().size();
    testing::internal::CaptureStdout();
    ASSERT_EQ(kfds.erase_program(0, 0, image, true), 0);
    testing::internal::GetCapturedStdout();
    size_t writes = 0;
    for (size_t i = commands; i < spi.flash.opcodes().size(); ++i) {
      const uint8_t op = spi.flash.opcodes()[i];
      if (op == 0xD8 || op == 0x02) ++writes;
    }
    EXPECT_EQ(writes, 0u);
  }
}

// In host mode the host sends the write enable and polls the status
// itself, and the trace shows each transfer.
TEST(FlashKfds, HostModeTraceShowsWriteEnableCommandAndStatusPolls) {
  flashtest::Globals g;
  SpiRig spi;
  ASSERT_TRUE(spi.rig.flash != nullptr && spi.rig.ok);
  spi.rig.flash->set_host_mode(true);
  FLASHPROG_KFDS kfds(spi.rig.flash, SPI_BASE, 0x200);
  ASSERT_EQ(kfds.prepare(), 0);
  debug_opt = true;
  testing::internal::CaptureStdout();
  const int rc = kfds.erase_block(0x10000);
  const std::string out = testing::internal::GetCapturedStdout();
  debug_opt = false;
  ASSERT_EQ(rc, 0);
  const std::string start = "  SPI command 06 \n  SPI command D8 01 00 00 \n  SPI command 05 => 0";
  EXPECT_EQ(out.substr(0, start.size()), start) << out;
  const std::string last = "  SPI command 05 => 00\n";
  ASSERT_GE(out.size(), last.size());
  EXPECT_EQ(out.substr(out.size() - last.size()), last) << out;
  // Busy for the flash's erase reads, then ready.
  size_t polls = 0;
  for (size_t at = out.find("05 =>"); at != std::string::npos; at = out.find("05 =>", at + 1)) ++polls;
  EXPECT_EQ(polls, SpiRig::config().sector_erase_busy_reads + 1) << out;
  EXPECT_EQ(spi.flash.erased_sectors(), std::vector<uint32_t>{1});  // sector numbers
}

// Above 16 MB every read, erase and program is wrapped in entering and
// leaving 4-byte address mode, and its addresses have four bytes.
TEST(FlashKfds, LargeDevicesUseFourByteAddressesAroundEveryOperation) {
  flashtest::Globals g;
  SPI_FLASH_CONFIG c = SpiRig::config();
  c.size_bytes = 32u << 20;
  c.jedec[1] = 0xBA;
  c.jedec[2] = 0x19;
  c.four_byte_commands = true;
  SpiRig spi(c);
  ASSERT_TRUE(spi.rig.flash != nullptr && spi.rig.ok);
  spi.rig.flash->set_host_mode(true);
  FLASHPROG_KFDS kfds(spi.rig.flash, SPI_BASE, 0x200);
  ASSERT_EQ(kfds.prepare(), 0);
  ASSERT_TRUE(kfds.four_byte_addressing());
  ASSERT_EQ(kfds.device_size(), 32u << 20);
  std::vector<uint8_t>& memory = spi.flash.memory();
  for (uint32_t i = 0; i < 16; ++i) memory[0x1010000 + i] = static_cast<uint8_t>(i * 9);
  memory[0x1020000] = 0x00;  // old data in the sector to erase
  const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t got[16] = {};
  struct Step {
    const char* name;
    std::function<int()> run;
    int result;
    const char* command;  // the host-sequenced transfer, or null
  };
  const Step steps[] = {
      {"read", [&] { return kfds.read(0x1010000, got, 16); }, 16, nullptr},
      {"erase", [&] { return kfds.erase_block(0x1020000); }, 0, "  SPI command D8 01 02 00 00 \n"},
      {"program", [&] { return kfds.program_block(0x1020000, 0x1020100, data, 8); }, 8,
       "  SPI command 02 01 02 01 00 01 02 03 04 05 06 07 08 \n"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    debug_opt = true;
    testing::internal::CaptureStdout();
    const int rc = step.run();
    const std::string out = testing::internal::GetCapturedStdout();
    debug_opt = false;
    EXPECT_EQ(rc, step.result);
    const size_t enter = out.find("  SPI command 06 \n  SPI command B7 \n");
    const size_t leave = out.find("  SPI command 06 \n  SPI command E9 \n");
    ASSERT_NE(enter, std::string::npos) << out;
    ASSERT_NE(leave, std::string::npos) << out;
    EXPECT_LT(enter, leave);
    if (step.command != nullptr) {
      const size_t at = out.find(step.command);
      ASSERT_NE(at, std::string::npos) << out;
      EXPECT_TRUE(enter < at && at < leave) << out;
    }
    EXPECT_FALSE(spi.flash.four_byte_mode());
  }
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(got[i], static_cast<uint8_t>(i * 9));
  EXPECT_EQ(memory[0x1020000], 0xFF);
  EXPECT_TRUE(std::equal(data, data + 8, memory.begin() + 0x1020100));
}

// A flash that stays busy after an erase keeps the SPI monitor polling
// until the host's wait runs out; the host stops it, the erase fails, and
// the next transfer works.
TEST(FlashKfds, ANeverReadyFlashFailsTheEraseAndTheMonitorIsStopped) {
  flashtest::Globals g;
  SpiRig spi;
  ASSERT_TRUE(spi.rig.flash != nullptr && spi.rig.ok);
  FLASHPROG_KFDS kfds(spi.rig.flash, SPI_BASE, 0x200);
  ASSERT_EQ(kfds.prepare(), 0);
  spi.flash.faults().busy_forever = true;
  EXPECT_EQ(kfds.erase_block(0x10000), -1);
  EXPECT_EQ(spi.rig.flash->get_state(), QUARO2OCI::STATE_DEBUG);
  spi.flash.faults().busy_forever = false;
  uint8_t got[4] = {};
  EXPECT_EQ(kfds.read(0x20000, got, 4), 4);
}

} // namespace
