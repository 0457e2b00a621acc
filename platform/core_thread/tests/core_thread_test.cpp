#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core_gen.h"
#include "core_thread.h"

namespace {

// A function of the test program itself.
void function_of_the_test_program() {}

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

// A library loads its companions from its own directory: the tests sit in
// tests/, the libraries in lib/, where the test program's search path finds
// them too.
TEST(CoreThread, LibrariesBesideTheCallerComeFromItsDirectoryOnly) {
  const void* in_library = reinterpret_cast<const void*>(&thr_drl_load);
  const void* in_program = reinterpret_cast<const void*>(&function_of_the_test_program);
  const std::string lib = std::string(SUITE_BINARY_DIR) + "/lib";
  EXPECT_EQ(thr_drl_directory_of(in_library), lib);
  EXPECT_EQ(thr_drl_directory_of(in_program), std::string(SUITE_BINARY_DIR) + "/tests");
  EXPECT_EQ(thr_drl_directory_of(nullptr), ".");

  const struct {
    const char* name;
    const char* file;
  } names[] = {
      {"sys_workspace", "/libsys_workspace.so"},
      {"devset_ui.dll", "/libdevset_ui.so"},
      {"devset_cfgdev_ui", "/libdevset_cfgdev_ui.so"},
  };
  for (const auto& n : names) EXPECT_EQ(thr_drl_file_beside(in_library, n.name), lib + n.file) << n.name;

  THR_DRL beside = thr_drl_load_beside(in_library, "core_gen.dll");
  ASSERT_NE(beside, nullptr) << thr_drl_get_error();
  thr_drl_unload(beside);

  // Found on the search path, but not beside the program: not loaded.
  THR_DRL on_path = thr_drl_load("core_gen");
  ASSERT_NE(on_path, nullptr) << thr_drl_get_error();
  thr_drl_unload(on_path);
  EXPECT_EQ(thr_drl_load_beside(in_program, "core_gen"), nullptr);
  EXPECT_NE(std::string(thr_drl_get_error()).find(std::string(SUITE_BINARY_DIR) + "/tests/libcore_gen.so"),
            std::string::npos)
      << thr_drl_get_error();
  EXPECT_EQ(thr_drl_load_beside(in_library, ""), nullptr);
  EXPECT_STRNE(thr_drl_get_error(), "");
}

}  // namespace
