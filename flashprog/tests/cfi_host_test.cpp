// The block algorithm, CFI detection and the host-sequenced operations end
// to end on simulated parallel flashes.
#include "cfi_flash_sim.h"
#include "cfi_host.h"
#include "cfi_parts_bus.h"
#include "core_gen.h"
#include "flashprog_cfi.h"
#include "flashprog_globals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

namespace {

// Drives FLASHPROG_CFI through CFI_HOST and a PartsBus onto simulated parts, so an erase_program()
// call runs from the choice of blocks down to the bus cycles. Each rig goes through prepare()
// before it is read as a whole or programmed, and the outcome is judged by the result code, the
// printed text and the flash contents. A manual clock that advances by itself stands in for real
// time, so busy periods and time-outs cost no real waiting.
constexpr uint32_t HOST_BASE = 0x400000;

// These flags are shared by the whole process. The destructor puts them back even when a failed
// ASSERT leaves a test early, so the next test does not inherit quiet output or x16||x16 mode.
struct Globals_cfi_host_test {
  Globals_cfi_host_test() { quiet_opt = true, debug_opt = false, bMode_1616 = false, quit = 0; }
  ~Globals_cfi_host_test() { quiet_opt = false, debug_opt = false, bMode_1616 = false, quit = 0; }
};

// The members are declared in order of dependence: bus, host and cfi each keep a raw pointer to
// something declared earlier. Destruction runs backwards, so no pointer outlives its target; keep
// the order when adding members.
struct HostRig {
  HostRig(const CFI_FLASH_CONFIG& config, uint32_t bus_bytes, int parts, bool big = false) {
    for (int i = 0; i < parts; ++i) sims.push_back(std::make_unique<CFI_FLASH_SIM>(config));
    std::vector<CFI_FLASH_SIM*> raw;
    for (auto& s : sims) raw.push_back(s.get());
    bus = std::make_unique<flashtest::PartsBus>(HOST_BASE, bus_bytes, raw);
    bus->big = big;
    host = std::make_unique<CFI_HOST>(bus.get());
    // The last argument 0 leaves the data width to detection instead of forcing one.
    cfi = std::make_unique<FLASHPROG_CFI>(host.get(), HOST_BASE, 0);
  }
  // Summed over the parts, so an erase that reaches just one of two parallel parts still changes
  // the total.
  uint32_t erases() const {
    uint32_t n = 0;
    for (auto& s : sims) n += s->erases();
    return n;
  }
  uint32_t programs() const {
    uint32_t n = 0;
    for (auto& s : sims) n += s->programs();
    return n;
  }
  std::vector<uint8_t> contents() {
    std::vector<uint8_t> bytes(cfi->device_size());
    // EXPECT, because an ASSERT cannot be used in a function that returns a value. A short read
    // therefore marks the test as failed but still hands back the buffer.
    EXPECT_EQ(cfi->read(0, bytes.data(), static_cast<uint32_t>(bytes.size())), static_cast<int>(bytes.size()));
    return bytes;
  }
  std::vector<std::unique_ptr<CFI_FLASH_SIM>> sims;
  std::unique_ptr<flashtest::PartsBus> bus;
  std::unique_ptr<CFI_HOST> host;
  std::unique_ptr<FLASHPROG_CFI> cfi;
};

CFI_FLASH_CONFIG part(uint32_t width, uint8_t interface_code, uint16_t command_set, uint8_t buffer) {
  CFI_FLASH_CONFIG c = flashtest::small_part(width, interface_code, command_set, buffer);
  c.program_busy_us = 5;
  c.erase_busy_us = 2000;
  return c;
}

// width times parts equals the bus width in bits in each row: two x16 parts fill a 4-byte bus.
struct Form {
  const char* name;
  CFI_FLASH_CONFIG config;
  uint32_t bus_bytes;
  int parts;
  bool big;
};

// Other tests pick rows by index, [1] for x16 AMD word and [4] for x16 Intel, so new rows belong
// after those.
std::vector<Form> forms() {
  return {
      {"x8 AMD word", part(8, 0, 2, 0), 1, 1, false},
      {"x16 AMD word", part(16, 1, 2, 0), 2, 1, false},
      {"x16 AMD buffer", part(16, 1, 2, 5), 2, 1, false},
      {"x8 Intel", part(8, 0, 1, 0), 1, 1, false},
      {"x16 Intel", part(16, 1, 3, 0), 2, 1, false},
      {"x32 Intel", part(32, 3, 1, 0), 4, 1, false},
      {"x32 AMD word", part(32, 3, 2, 0), 4, 1, false},
      {"x32 AMD buffer", part(32, 3, 2, 5), 4, 1, false},
      {"x16||x16 Intel", part(16, 1, 1, 0), 4, 2, false},
      // The part's low data byte last in each bus word: status is read and
      // single command bytes are written there.
      {"x16 AMD word, big-endian", part(16, 1, 2, 0), 2, 1, true},
      {"x16 AMD buffer, big-endian", part(16, 1, 2, 5), 2, 1, true},
      {"x16 Intel, big-endian", part(16, 1, 3, 0), 2, 1, true},
      {"x32 AMD buffer, big-endian", part(32, 3, 2, 5), 4, 1, true},
      {"x16||x16 Intel, big-endian", part(16, 1, 1, 0), 4, 2, true},
  };
}

TEST(FlashCfiHost, RandomImagesProgrammedAndSecondRunSendsNothing) {
  Globals_cfi_host_test g;
  GEN_MANUAL_CLOCK clock;
  clock.set_auto_step_us(1);
  GEN_CLOCK_SCOPE scope(&clock);
  // The fixed seed makes failures repeatable. One generator serves all forms, so adding a form
  // changes the data of those behind it.
  std::mt19937 rng(11);
  for (const Form& form : forms()) {
    SCOPED_TRACE(form.name);
    // prepare() sets this for the paired parts; without the reset the check below would fail for
    // the next single part.
    bMode_1616 = false;
    HostRig rig(form.config, form.bus_bytes, form.parts, form.big);
    for (auto& s : rig.sims)
      for (size_t i = 0; i < s->memory().size(); ++i) s->memory()[i] = static_cast<uint8_t>(rng());
    ASSERT_EQ(rig.cfi->prepare(), 0);
    EXPECT_EQ(bMode_1616, form.parts == 2);
    // Starts from the old random contents, so bytes outside the image must survive the erase of
    // their block.
    std::vector<uint8_t> want = rig.contents();
    MEMAREA image;
    const uint32_t size = rig.cfi->device_size();
    for (int i = 0; i < 3; ++i) {
      // Keeps the data inside the device: with 0x20000 bytes the highest address is 0x1E7FF, and
      // 0x1800 bytes from there end at 0x1FFFE.
      const uint32_t address = rng() % (size - 0x1800);
      std::vector<uint8_t> bytes(1 + rng() % 0x1800);
      for (auto& b : bytes) b = static_cast<uint8_t>(rng());
      image.insert_data(address, bytes.data(), static_cast<uint32_t>(bytes.size()));
      // Areas may overlap. Copying in insertion order lets the later bytes win, and the image has
      // to agree.
      std::copy(bytes.begin(), bytes.end(), want.begin() + address);
    }
    ASSERT_EQ(rig.cfi->erase_program(0, 0, image, true), 0);
    const std::vector<uint8_t> after = rig.contents();
    EXPECT_TRUE(after == want) << "contents differ";
    EXPECT_GT(rig.erases(), 0u);

    const uint32_t erases = rig.erases(), programs = rig.programs();
    MEMAREA again;
    for (MEMAREA::SPAN s : image) again.insert_data(s.address, s.bytes, s.length);
    quiet_opt = false;
    testing::internal::CaptureStdout();
    EXPECT_EQ(rig.cfi->erase_program(0, 0, again, true), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    quiet_opt = true;
    EXPECT_EQ(rig.erases(), erases);
    EXPECT_EQ(rig.programs(), programs);
    EXPECT_NE(out.find("No change to device contents\n"), std::string::npos) << out;
  }
}

TEST(FlashCfiHost, NeverReadyFlashFailsAfterItsTimeout) {
  Globals_cfi_host_test g;
  GEN_MANUAL_CLOCK clock;
  // With steps of 1 ms the time-out of about 4 s passes in some 4096 steps.
  clock.set_auto_step_us(1000);
  GEN_CLOCK_SCOPE scope(&clock);
  // The braces copy the two rows, so they outlive the temporary vectors.
  for (const Form& form : {forms()[1], forms()[4]}) {
    SCOPED_TRACE(form.name);
    CFI_FLASH_CONFIG c = form.config;
    c.busy_forever = true;
    HostRig rig(c, form.bus_bytes, form.parts);
    // Zeroed cells cannot become 0x12 without an erase, so the run must stop in the erase and not
    // in programming.
    for (auto& s : rig.sims) std::fill(s->memory().begin(), s->memory().end(), 0);
    ASSERT_EQ(rig.cfi->prepare(), 0);
    MEMAREA image;
    std::vector<uint8_t> bytes(64, 0x12);
    image.insert_data(0x10000, bytes.data(), 64);
    const uint64_t start = gen_get_time_us();
    testing::internal::CaptureStdout();
    const int result = rig.cfi->erase_program(0, 0, image, false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out, "\rErase failed at offset 10000 " + std::string(40, ' ') + "\n");
    // The erase time-out of the table (4 s) and not much more.
    const uint64_t waited = gen_get_time_us() - start;
    // 4096000 us is 4096 ms, the value printed as 4 s; the upper bound allows another 200 steps.
    EXPECT_GE(waited, 4096000u);
    EXPECT_LT(waited, 4096000u + 200000u);
  }
}

TEST(FlashCfiHost, ProgramAndVerifyFaults) {
  Globals_cfi_host_test g;
  GEN_MANUAL_CLOCK clock;
  clock.set_auto_step_us(1);
  GEN_CLOCK_SCOPE scope(&clock);
  {
    SCOPED_TRACE("program error");
    CFI_FLASH_CONFIG c = forms()[1].config;
    // A program moves two bytes here, so the third one from 0x100 lands on 0x104, the offset in
    // the message.
    c.failing_programs = {3};
    HostRig rig(c, 2, 1);
    ASSERT_EQ(rig.cfi->prepare(), 0);
    MEMAREA image;
    std::vector<uint8_t> bytes(16, 0x12);
    image.insert_data(0x100, bytes.data(), 16);
    testing::internal::CaptureStdout();
    const int result = rig.cfi->erase_program(0, 0, image, false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 4);
    EXPECT_EQ(out, "\rProgram failed at offset 104 " + std::string(40, ' ') + "\n");
  }
  {
    SCOPED_TRACE("stuck bit");
    CFI_FLASH_CONFIG c = forms()[4].config;
    c.stuck_bits = 0x01;
    HostRig rig(c, 2, 1);
    ASSERT_EQ(rig.cfi->prepare(), 0);
    MEMAREA image;
    std::vector<uint8_t> bytes(16, 0x12);
    // 0x2100 lies in the second 8 KiB block. A verify failure names the start of that block,
    // 0x2000, whereas a program failure names the word.
    image.insert_data(0x2100, bytes.data(), 16);
    testing::internal::CaptureStdout();
    const int result = rig.cfi->erase_program(0, 0, image, false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 5);
    EXPECT_EQ(out, "Verify failed at offset 2000\n");
  }
}

} // namespace
