// A scan of the debug link that fails anywhere in a program run through
// the flash monitors ends the run as a code, and the run after a reset
// programs the flash.
#include "core_gen.h"
#include "flash_target.h"
#include "flashprog_cfi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using flashtest::BASE;

TEST(FlashSweep, AFailedScanAnywhereInAProgramRunEndsAsACodeAndAResetRecovers) {
  flashtest::Globals g;
  GEN_MANUAL_CLOCK clock;
  clock.set_auto_step_us(1);
  GEN_CLOCK_SCOPE scope(&clock);
  flashtest::Rig rig(flashtest::small_part(16, 1, 2, 5), 2, 1, false);
  ASSERT_TRUE(rig.flash != nullptr && rig.ok);
  jlk_fake::set_logging(false);
  std::vector<uint8_t>& memory = rig.raw[0]->memory();
  FLASHPROG_CFI cfi(rig.flash, BASE, 0);
  ASSERT_EQ(cfi.prepare(), 0);
  // An image across the end of the first boot block: two erases, and
  // programs in both blocks.
  std::vector<uint8_t> bytes(72);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(11 * i + 5);
  MEMAREA image;
  image.insert_data(0x1FE0, bytes.data(), static_cast<uint32_t>(bytes.size()));
  auto old_data = [&memory] { std::fill(memory.begin(), memory.begin() + 0x4000, 0x00); };
  auto programmed = [&memory, &bytes] { return std::equal(bytes.begin(), bytes.end(), memory.begin() + 0x1FE0); };

  old_data();
  const uint32_t before = jlk_fake::node_scan_count(rig.target->chain);
  ASSERT_EQ(cfi.erase_program(0, 0, image, false), 0);
  const uint32_t scans = jlk_fake::node_scan_count(rig.target->chain) - before;
  ASSERT_TRUE(programmed());
  ASSERT_GT(scans, 100u);
  RecordProperty("scans", static_cast<int>(scans));

  uint32_t failed_runs = 0;
  for (uint32_t nth = 1; nth <= scans; ++nth) {
    old_data();
    jlk_fake::fail_node_scan(rig.target->chain, nth, JLK_ERR_CHAIN_NOT_ACCESSIBLE);
    testing::internal::CaptureStdout();
    const int rc = cfi.erase_program(0, 0, image, false);
    testing::internal::GetCapturedStdout();
    jlk_fake::fail_node_scan(rig.target->chain, 0, JLK_OK);
    if (rc == 0) {
      // A failed scan the run did not depend on (a status read it repeats).
      EXPECT_TRUE(programmed()) << nth;
      continue;
    }
    ++failed_runs;
    // Erase, program or verify failed.
    EXPECT_TRUE(rc == 1 || rc == 4 || rc == 5) << nth << ": " << rc;
    if (rig.flash->get_state() != QUARO2OCI::STATE_DEBUG || rig.flash->get_error() != 0) {
      ASSERT_EQ(rig.flash->reset_and_enter_debug_mode(), 0) << nth;
    }
    old_data();
    testing::internal::CaptureStdout();
    ASSERT_EQ(cfi.erase_program(0, 0, image, false), 0) << nth;
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(programmed()) << nth;
  }
  EXPECT_GT(failed_runs, scans / 2);
}

} // namespace
