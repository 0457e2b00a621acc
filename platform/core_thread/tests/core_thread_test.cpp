#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core_gen.h"
#include "core_thread.h"

namespace {

TEST(CoreThread, MutexGuardsASharedCounterAndNests) {
  THR_MUTEX m = thr_mutex_create();
  ASSERT_NE(m, nullptr);
  long counter = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      thr_mutex_lock(m);
      thr_mutex_lock(m);
      ++counter;
      thr_mutex_unlock(m);
      thr_mutex_unlock(m);
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(counter, 40000);
  thr_mutex_destroy(m);
  thr_mutex_destroy(nullptr);
}

TEST(CoreThread, SleepGoesThroughTheSuiteClock) {
  GEN_MANUAL_CLOCK clock;
  GEN_CLOCK_SCOPE scope(&clock);
  thr_msleep(5000);
  EXPECT_EQ(clock.total_slept_us(), 5000000u);
}

TEST(CoreThread, LibrariesLoadByNameAndFailuresAreExplained) {
  THR_DRL missing = thr_drl_load("no_such_library_here.dll");
  EXPECT_EQ(missing, nullptr);
  EXPECT_STRNE(thr_drl_get_error(), "");

  THR_DRL self = thr_drl_load("libm.so.6");
  ASSERT_NE(self, nullptr) << thr_drl_get_error();
  EXPECT_NE(thr_drl_find_function(self, "cos"), nullptr);
  EXPECT_EQ(thr_drl_find_function(self, "no_such_function"), nullptr);
  EXPECT_STRNE(thr_drl_get_error(), "");
  thr_drl_unload(self);
}

}  // namespace
