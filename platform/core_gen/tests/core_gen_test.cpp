/*
 * Checks the clock calls, stopwatch, text helpers and temporary files through their public
 * functions. The clock tests install a manual clock for one scope, so minutes pass without waiting
 * and results are exact. The temporary-file test works in the real temporary directory and deletes
 * what it created.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "core_gen.h"

namespace {

TEST(CoreGenClock, ManualClockMakesLongWaitsInstantAndStopwatchFollowsIt) {
  GEN_MANUAL_CLOCK clock;
  GEN_CLOCK_SCOPE scope(&clock);
  GEN_STOPWATCH watch(false, 7);
  EXPECT_EQ(watch.lap_sec(1), 0.0);
  watch.start();
  gen_sleep_us(60u * 1000000u);  // a 60 s time-out passes at once
  EXPECT_DOUBLE_EQ(watch.lap_sec(1), 60.0);
  watch.stop();
  // These 5 s fall between stop and start, so the accumulated time must stay at 60 s.
  clock.advance_us(5000000);  // stopped: not counted
  EXPECT_DOUBLE_EQ(watch.lap_sec(3), 60.0);
  watch.start();
  // Time passed outside a sleep still counts: 60000000 + 1234567 = 61234567 us, which is 61.235 at
  // three decimals.
  gen_pass_external_time_us(1234567);
  watch.stop();
  EXPECT_DOUBLE_EQ(watch.lap_sec(3), 61.235);
  EXPECT_DOUBLE_EQ(watch.lap_sec(6), 61.234567);
  watch.reset();
  EXPECT_EQ(watch.lap_us(), 0u);
  // Only the gen_sleep_us call adds to this total, not the advance or the external time.
  EXPECT_EQ(clock.total_slept_us(), 60000000u);
}

TEST(CoreGenClock, AutoStepEndsPollingLoopsThatNeverSleep) {
  GEN_MANUAL_CLOCK clock;
  GEN_CLOCK_SCOPE scope(&clock);
  clock.set_auto_step_us(1000000);
  // Each read moves the clock on by 1 s. After this one, the loop sees differences 1 to 10 and
  // counts them, then 11 ends it.
  std::time_t start = gen_get_time_sec();
  int rounds = 0;
  while (gen_get_time_sec() - start <= 10) ++rounds;  // "more than 10 s"
  EXPECT_EQ(rounds, 10);
}

TEST(CoreGenClock, ScopeRestoresThePreviousClock) {
  GEN_CLOCK* system = gen_get_clock();
  {
    GEN_MANUAL_CLOCK a;
    // Declared after its clock, so it is destroyed first and the pointer is put back while the
    // clock still exists.
    GEN_CLOCK_SCOPE sa(&a);
    EXPECT_EQ(gen_get_clock(), &a);
    {
      GEN_MANUAL_CLOCK b;
      GEN_CLOCK_SCOPE sb(&b);
      EXPECT_EQ(gen_get_clock(), &b);
    }
    EXPECT_EQ(gen_get_clock(), &a);
  }
  EXPECT_EQ(gen_get_clock(), system);
}

TEST(CoreGenText, DateTextAndStringHelpers) {
  GEN_MANUAL_CLOCK clock(0);
  GEN_CLOCK_SCOPE scope(&clock);
  std::string text = gen_get_current_date_and_time();
  // The date format has fixed widths: 3+1+3+1+2+1+8+1+4 = 24.
  EXPECT_EQ(text.size(), 24u) << text;
  EXPECT_NE(text.find("1970"), std::string::npos) << text;

  EXPECT_EQ(gen_strcmp(nullptr, nullptr), 0);
  EXPECT_LT(gen_strcmp(nullptr, ""), 0);
  EXPECT_GT(gen_strcmp("b", "a"), 0);
  EXPECT_EQ(gen_ascii_tolower(std::string("AbC-Z9")), "abc-z9");
  EXPECT_EQ(gen_strip(" \t key value \r\n"), "key value");
  EXPECT_EQ(gen_strip("   "), "");
  EXPECT_DOUBLE_EQ(gen_local_atof("2.5"), 2.5);
  EXPECT_DOUBLE_EQ(gen_local_atof("junk"), 0.0);
}

TEST(CoreGenTemp, TemporaryFileIsNewPrivateAndNamedAsAsked) {
  std::string a = gen_make_temp_file("JAM", ".jbc");
  std::string b = gen_make_temp_file("JAM", ".jbc");
  ASSERT_FALSE(a.empty());
  // Both files still exist at this point, so the names have to differ.
  ASSERT_NE(a, b);
  std::string dir = gen_get_temp_directory() + "/JAM";
  EXPECT_EQ(a.compare(0, dir.size(), dir), 0) << a;
  EXPECT_EQ(a.substr(a.size() - 4), ".jbc");
  struct stat st {};
  ASSERT_EQ(stat(a.c_str(), &st), 0);
  // The mask drops the file-type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Slashes in the prefix become underscores, ".._x_", so the name cannot climb out of the
  // directory.
  std::string odd = gen_make_temp_file("../x/", ".t");
  EXPECT_EQ(odd.find("/../"), std::string::npos) << odd;
  std::remove(a.c_str());
  std::remove(b.c_str());
  std::remove(odd.c_str());
}

}  // namespace
