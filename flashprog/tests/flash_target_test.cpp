// CFI flashes on the simulated target's bus, programmed through the halted
// processor by the flash monitors and in host mode.
#include "cfi_flash_sim.h"
#include "cfi_parts_bus.h"
#include "core_gen.h"
#include "flash_target.h"
#include "flashprog_cfi.h"
#include "flashprog_globals.h"
#include "quaro2flash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

namespace {

using flashtest::BASE;
using flashtest::FlashDevice;
using flashtest::FlashProbe;
using flashtest::Globals;
using flashtest::Rig;

TEST(FlashTarget, HostModeProgramsCfiFlashThroughTheProcessor) {
  Globals g;
  GEN_MANUAL_CLOCK clock;
  clock.set_auto_step_us(1);
  GEN_CLOCK_SCOPE scope(&clock);
  struct Form {
    const char* name;
    CFI_FLASH_CONFIG config;
    uint32_t bus_bytes;
    int parts;
    bool big;
  };
  const Form forms[] = {
      {"x16 AMD buffer", flashtest::small_part(16, 1, 2, 5), 2, 1, false},
      {"x8 AMD word", flashtest::small_part(8, 0, 2, 0), 1, 1, false},
      {"x16||x16 Intel", flashtest::small_part(16, 1, 1, 0), 4, 2, false},
      {"x16 AMD word, big-endian", flashtest::small_part(16, 1, 2, 0), 2, 1, true},
      {"x16||x16 Intel, big-endian", flashtest::small_part(16, 1, 1, 0), 4, 2, true},
  };
  std::mt19937 rng(5);
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    bMode_1616 = false;
    std::vector<std::unique_ptr<CFI_FLASH_SIM>> sims;
    std::vector<CFI_FLASH_SIM*> raw;
    for (int i = 0; i < form.parts; ++i) {
      sims.push_back(std::make_unique<CFI_FLASH_SIM>(form.config));
      // Erased but for some bytes around the image and in the next block
      // (host mode sends every kept byte again, one bus cycle at a time).
      std::vector<uint8_t>& memory = sims.back()->memory();
      std::fill(memory.begin(), memory.end(), 0xFF);
      for (uint32_t i = 0x1780; i < 0x1900; ++i) memory[i] = static_cast<uint8_t>(rng());
      for (uint32_t i = 0x2000; i < 0x2100; ++i) memory[i] = static_cast<uint8_t>(rng());
      for (uint32_t i = 0x4000; i < 0x4100; ++i) memory[i] = static_cast<uint8_t>(rng());
      raw.push_back(sims.back().get());
    }
    flashtest::PartsBus parts(BASE, form.bus_bytes, raw);
    FlashDevice device(&parts, form.big);
    QUARO2_SIM_CONFIG config;
    config.big_endian = form.big;
    flashtest::Target target(config);
    target.sim.attach_device(BASE, 128u << 10 << (form.parts - 1), &device);
    FlashProbe* flash = new FlashProbe;
    ASSERT_TRUE(flash->connect());
    ASSERT_EQ(flash->setup(), 0);
    ASSERT_EQ(flash->reset_and_enter_debug_mode(), 0);
    flash->set_host_mode(true);
    {
      FLASHPROG_CFI cfi(flash, BASE, 0);
      ASSERT_EQ(cfi.prepare(), 0);
      // The image's block and the next one: kept bytes and untouched ones.
      constexpr uint32_t LOW = 0x2000, HIGH = 0x6000;
      std::vector<uint8_t> want(HIGH - LOW);
      ASSERT_EQ(cfi.read(LOW, want.data(), HIGH - LOW), static_cast<int>(HIGH - LOW));
      MEMAREA image;
      const uint32_t address = 0x3000 + rng() % 0x100;
      std::vector<uint8_t> bytes(1 + rng() % 0x20);
      for (auto& b : bytes) b = static_cast<uint8_t>(rng());
      image.insert_data(address, bytes.data(), static_cast<uint32_t>(bytes.size()));
      // Without keep nearby the rest of the image's block ends erased.
      std::fill(want.begin(), want.begin() + 0x2000, 0xFF);
      std::copy(bytes.begin(), bytes.end(), want.begin() + (address - LOW));
      ASSERT_EQ(cfi.erase_program(0, 0, image, false), 0);
      std::vector<uint8_t> got(HIGH - LOW);
      ASSERT_EQ(cfi.read(LOW, got.data(), HIGH - LOW), static_cast<int>(HIGH - LOW));
      EXPECT_TRUE(got == want);
    }
    QUARO2OCI::close(flash);
  }
}

// Every bus form and command-set path through the flash monitors: a random
// image over several blocks is programmed and reads back equal, the bytes
// around it in its blocks are kept and the blocks it does not touch keep
// theirs, and a second run sends no erase and no program.
TEST(FlashTarget, MonitorModeProgramsEveryBusForm) {
  Globals g;
  GEN_MANUAL_CLOCK clock;
  clock.set_auto_step_us(1);
  GEN_CLOCK_SCOPE scope(&clock);
  struct Form {
    const char* name;
    CFI_FLASH_CONFIG config;
    uint32_t bus_bytes;
    int parts;
    bool big;
  };
  const Form forms[] = {
      {"x8 AMD word", flashtest::small_part(8, 0, 2, 0), 1, 1, false},
      {"x16 AMD word", flashtest::small_part(16, 1, 2, 0), 2, 1, false},
      {"x16 AMD buffer", flashtest::small_part(16, 1, 2, 5), 2, 1, false},
      {"x32 Intel", flashtest::small_part(32, 3, 1, 0), 4, 1, false},
      {"x32 AMD word", flashtest::small_part(32, 3, 2, 0), 4, 1, false},
      {"x32 AMD buffer", flashtest::small_part(32, 3, 2, 5), 4, 1, false},
      {"x8 Intel, big-endian", flashtest::small_part(8, 0, 1, 0), 1, 1, true},
      {"x16 Intel", flashtest::small_part(16, 1, 1, 0), 2, 1, false},
      {"x16||x16 Intel", flashtest::small_part(16, 1, 1, 0), 4, 2, false},
      // The part's low data byte last in each bus word.
      {"x16 AMD buffer, big-endian", flashtest::small_part(16, 1, 2, 5), 2, 1, true},
      {"x16 Intel, big-endian", flashtest::small_part(16, 1, 3, 0), 2, 1, true},
      {"x32 AMD word, big-endian", flashtest::small_part(32, 3, 2, 0), 4, 1, true},
      {"x16||x16 Intel, big-endian", flashtest::small_part(16, 1, 1, 0), 4, 2, true},
  };
  std::mt19937 rng(11);
  {
    for (const Form& form : forms) {
      SCOPED_TRACE(form.name);
      bMode_1616 = form.parts == 2;
      Rig rig(form.config, form.bus_bytes, form.parts, form.big);
      ASSERT_TRUE(rig.flash != nullptr && rig.ok);
      const uint32_t size = form.config.size_bytes * form.parts;
      for (CFI_FLASH_SIM* part : rig.raw)
        for (uint8_t& b : part->memory()) b = static_cast<uint8_t>(rng());
      FLASHPROG_CFI cfi(rig.flash, BASE, 0);
      ASSERT_EQ(cfi.prepare(), 0);
      std::vector<uint8_t> before(size);
      ASSERT_EQ(cfi.read(0, before.data(), size), static_cast<int>(size));
      // From inside the second boot block into the fifth (blocks of 8 KiB
      // per part), unaligned at both ends.
      const uint32_t block = 8192u * form.parts;
      const uint32_t low = block + 1 + rng() % 64, high = 4 * block + 3 + rng() % 64;
      std::vector<uint8_t> bytes(high - low);
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
      MEMAREA image;
      image.insert_data(low, bytes.data(), static_cast<uint32_t>(bytes.size()));
      ASSERT_EQ(cfi.erase_program(0, 0, image, true), 0);
      std::vector<uint8_t> after(size);
      ASSERT_EQ(cfi.read(0, after.data(), size), static_cast<int>(size));
      std::vector<uint8_t> want = before;
      std::copy(bytes.begin(), bytes.end(), want.begin() + low);
      EXPECT_TRUE(after == want);
      const uint32_t programs = rig.programs(), erases = rig.erases();
      EXPECT_GT(programs, 0u);
      EXPECT_EQ(erases, 4u * form.parts);
      quiet_opt = false;
      testing::internal::CaptureStdout();
      ASSERT_EQ(cfi.erase_program(0, 0, image, true), 0);
      const std::string again = testing::internal::GetCapturedStdout();
      quiet_opt = true;
      EXPECT_NE(again.find("No change to device contents\n"), std::string::npos) << again;
      EXPECT_EQ(rig.programs(), programs);
      EXPECT_EQ(rig.erases(), erases);
    }
  }
}

// Operations (from `first`) that the part refuses on every try of the
// monitor.
std::vector<uint32_t> refused_every_try(uint32_t first) {
  std::vector<uint32_t> operations;
  for (uint32_t i = 0; i <= QUARO2_SIM::kFlashRetries; ++i) operations.push_back(first + i);
  return operations;
}

// Flash faults through the monitors end as the run's codes and texts: a
// refused program at its offset, a refused erase, and a flash that never
// gets ready, whose monitor keeps polling until the host's wait runs out
// and stops it.
TEST(FlashTarget, MonitorModeFlashFaultsEndAsCodes) {
  Globals g;
  GEN_MANUAL_CLOCK clock;
  clock.set_auto_step_us(1);
  GEN_CLOCK_SCOPE scope(&clock);
  struct Case {
    const char* name;
    CFI_FLASH_CONFIG config;
    int result;
    const char* text;
  };
  auto faulty = [](CFI_FLASH_CONFIG c, void (*fault)(CFI_FLASH_CONFIG&)) {
    fault(c);
    return c;
  };
  const Case cases[] = {
      {"AMD buffer, second buffer refused",
       faulty(flashtest::small_part(16, 1, 2, 5), [](CFI_FLASH_CONFIG& c) { c.failing_programs = refused_every_try(2); }),
       4,
       "Program failed at offset 2020"},
      {"Intel word, third word refused",
       faulty(flashtest::small_part(16, 1, 1, 0), [](CFI_FLASH_CONFIG& c) { c.failing_programs = refused_every_try(3); }),
       4,
       "Program failed at offset 2004"},
      {"AMD word, erase refused",
       faulty(flashtest::small_part(16, 1, 2, 0), [](CFI_FLASH_CONFIG& c) { c.erase_error = true; }), 1,
       "Erase failed at offset 2000"},
      {"AMD word, never ready",
       faulty(flashtest::small_part(16, 1, 2, 0), [](CFI_FLASH_CONFIG& c) { c.busy_forever = true; }), 1,
       "Erase failed at offset 2000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.config, 2, 1, false);
    ASSERT_TRUE(rig.flash != nullptr && rig.ok);
    std::fill(rig.raw[0]->memory().begin(), rig.raw[0]->memory().end(), 0x00);  // old data: erased first
    FLASHPROG_CFI cfi(rig.flash, BASE, 0);
    ASSERT_EQ(cfi.prepare(), 0);
    std::vector<uint8_t> bytes(64);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(7 * i + 1);
    MEMAREA image;
    image.insert_data(0x2000, bytes.data(), static_cast<uint32_t>(bytes.size()));
    const uint64_t start = gen_get_time_us();
    testing::internal::CaptureStdout();
    const int result = cfi.erase_program(0, 0, image, false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.result);
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
    // Within the time-outs of the process clock, not the poll limit's.
    EXPECT_LT(gen_get_time_us() - start, 60000000u);
  }
}

// A program or erase the part refuses a few times succeeds on the monitor's
// retries; the retries are counted per block, and the data is there.
TEST(FlashTarget, MonitorRetriesAreCounted) {
  Globals g;
  GEN_MANUAL_CLOCK clock;
  clock.set_auto_step_us(1);
  GEN_CLOCK_SCOPE scope(&clock);
  struct Case {
    const char* name;
    CFI_FLASH_CONFIG config;
    std::vector<uint32_t> programs, erases;
    const char* text;
  };
  const Case cases[] = {
      {"AMD word, second word refused once", flashtest::small_part(16, 1, 2, 0), {2}, {},
       "    1 retry programming this block\n"},
      {"Intel word, words refused three times", flashtest::small_part(16, 1, 1, 0), {2, 3, 4}, {},
       "    3 retries programming this block\n"},
      {"AMD buffers, each refused once", flashtest::small_part(16, 1, 2, 5), {1, 3}, {},
       "    2 retries programming this block\n"},
      {"AMD erase refused once", flashtest::small_part(16, 1, 2, 0), {}, {1}, "    1 retrie erasing this block\n"},
      {"Intel erase refused twice", flashtest::small_part(8, 0, 1, 0), {}, {1, 2},
       "    2 retries erasing this block\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFI_FLASH_CONFIG config = c.config;
    config.failing_programs = c.programs;
    config.failing_erases = c.erases;
    const uint32_t bus_bytes = config.width / 8;
    Rig rig(config, bus_bytes, 1, false);
    ASSERT_TRUE(rig.flash != nullptr && rig.ok);
    std::fill(rig.raw[0]->memory().begin(), rig.raw[0]->memory().end(), 0x00);  // old data: erased first
    FLASHPROG_CFI cfi(rig.flash, BASE, 0);
    ASSERT_EQ(cfi.prepare(), 0);
    std::vector<uint8_t> bytes(64);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(5 * i + 3);
    MEMAREA image;
    image.insert_data(0x2000, bytes.data(), static_cast<uint32_t>(bytes.size()));
    debug_opt = true;
    testing::internal::CaptureStdout();
    const int result = cfi.erase_program(0, 0, image, false);
    const std::string out = testing::internal::GetCapturedStdout();
    debug_opt = false;
    EXPECT_EQ(result, 0) << out;
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
    std::vector<uint8_t> got(bytes.size());
    ASSERT_EQ(cfi.read(0x2000, got.data(), 64), 64);
    EXPECT_TRUE(got == bytes);
  }
}

// Intel flashes: the monitor's time-out loop is calibrated on the target
// (the simulated processor runs 4 loops a microsecond) and set from the
// word program time.
TEST(FlashTarget, IntelTimeoutLoopsComeFromTheCalibration) {
  Globals g;
  GEN_MANUAL_CLOCK clock;
  clock.set_auto_step_us(1);
  GEN_CLOCK_SCOPE scope(&clock);
  Rig rig(flashtest::small_part(16, 1, 1, 0), 2, 1, false);
  ASSERT_TRUE(rig.flash != nullptr && rig.ok);
  FLASHPROG_CFI cfi(rig.flash, BASE, 0);
  debug_opt = true;
  testing::internal::CaptureStdout();
  const int rc = cfi.prepare();
  const std::string out = testing::internal::GetCapturedStdout();
  debug_opt = false;
  ASSERT_EQ(rc, 0) << out;
  const uint32_t per_second = QUARO2_SIM::kLoopsPerUs * 1000000;
  const std::string runs = "Target timeout loop runs " + std::to_string(per_second) + " times/s\n";
  const std::string loops =
      "Timeout set to " + std::to_string((uint64_t(cfi.word_timeout_us()) * per_second + 999999) / 1000000) + " loops\n";
  EXPECT_NE(out.find(runs + loops), std::string::npos) << out;
}

// A bit stuck at 1 passes the Intel program status but not the target's
// checksums of the blocks; a monitor that never becomes idle fails the
// erase after its wait, on the process clock.
TEST(FlashTarget, MonitorModeVerifyAndHungMonitorEndAsCodes) {
  Globals g;
  GEN_MANUAL_CLOCK clock;
  clock.set_auto_step_us(1);
  GEN_CLOCK_SCOPE scope(&clock);
  std::vector<uint8_t> bytes(64, 0x00);
  MEMAREA image;
  image.insert_data(0x2000, bytes.data(), static_cast<uint32_t>(bytes.size()));
  {
    CFI_FLASH_CONFIG config = flashtest::small_part(16, 1, 1, 0);
    config.stuck_bits = 0x10;
    Rig rig(config, 2, 1, false);
    ASSERT_TRUE(rig.flash != nullptr && rig.ok);
    FLASHPROG_CFI cfi(rig.flash, BASE, 0);
    ASSERT_EQ(cfi.prepare(), 0);
    testing::internal::CaptureStdout();
    const int rc = cfi.erase_program(0, 0, image, false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 5);
    EXPECT_NE(out.find("Verify failed at offset 2000\n"), std::string::npos) << out;
  }
  {
    Rig rig(flashtest::small_part(16, 1, 2, 0), 2, 1, false);
    ASSERT_TRUE(rig.flash != nullptr && rig.ok);
    std::fill(rig.raw[0]->memory().begin(), rig.raw[0]->memory().end(), 0x00);
    FLASHPROG_CFI cfi(rig.flash, BASE, 0);
    ASSERT_EQ(cfi.prepare(), 0);
    rig.target->sim.set_monitor_never_idle(true);
    const uint32_t scans = jlk_fake::node_scan_count(rig.target->chain);
    testing::internal::CaptureStdout();
    const int rc = cfi.erase_program(0, 0, image, false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 1);
    EXPECT_NE(out.find("Erase failed at offset 2000 "), std::string::npos) << out;
    // The waits are bounded: a few tens of thousands of status scans.
    EXPECT_LT(jlk_fake::node_scan_count(rig.target->chain) - scans, 100000u);
    EXPECT_NE(rig.flash->get_state(), QUARO2OCI::STATE_DEBUG);
  }
}

} // namespace
