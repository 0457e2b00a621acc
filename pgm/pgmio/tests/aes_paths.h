// The cipher's two paths, the AES instructions and the table rounds, for tests
// that run on both: a test of the fixture AesPaths runs once per path.
#ifndef PGMIO_TESTS_AES_PATHS_H
#define PGMIO_TESTS_AES_PATHS_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "pgmio_aes_core.h"

enum class AesPath { instructions, tables };

inline void PrintTo(AesPath path, std::ostream *os) {
  *os << (path == AesPath::instructions ? "instructions" : "tables");
}

class AesPaths : public ::testing::TestWithParam<AesPath> {
 protected:
  void SetUp() override {
    const bool want = GetParam() == AesPath::instructions;
    // Where the processor lacks the instructions both runs take the tables.
    ASSERT_EQ(pgmio::aes_select_instructions(want), want && processor_has_aes());
  }
  static bool processor_has_aes() {
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse4.1");
#else
    return false;
#endif
  }
  void TearDown() override { pgmio::aes_select_instructions(true); }
};

inline std::string aes_path_name(const ::testing::TestParamInfo<AesPath> &info) {
  return info.param == AesPath::instructions ? "Instructions" : "Tables";
}

#define INSTANTIATE_AES_PATHS(suite)                                                                 \
  INSTANTIATE_TEST_SUITE_P(BothPaths, suite, ::testing::Values(AesPath::instructions, AesPath::tables), \
                           aes_path_name)

#endif
