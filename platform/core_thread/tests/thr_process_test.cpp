#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "core_thread.h"

namespace {

std::string wait_and_read(int pid, const std::string& path) {
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return text;
}

TEST(ThrProcess, StartsWithoutAShellInTheWorkingDirectory) {
  char dir_template[] = "/tmp/thr_process_XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  // Quotes group words; shell syntax is passed on as plain text.
  const int pid = thr_process_create("sh -c \"pwd > out.txt; echo \\\"$0\\\" >> out.txt\" 'a;b'", dir.c_str());
  ASSERT_GT(pid, 0) << thr_drl_get_error();
  const std::string text = wait_and_read(pid, dir + "/out.txt");
  EXPECT_NE(text.find(dir), std::string::npos) << text;
  EXPECT_NE(text.find("'a;b'"), std::string::npos) << text;
  rmdir(dir.c_str());
}

TEST(ThrProcess, FailuresReturnZeroWithTheReason) {
  EXPECT_EQ(thr_process_create("/nonexistent/device_installer --flag", nullptr), 0);
  EXPECT_NE(std::string(thr_drl_get_error()).find("cannot start /nonexistent/device_installer"), std::string::npos);
  EXPECT_EQ(thr_process_create("   ", nullptr), 0);
  EXPECT_EQ(thr_process_create("prog \"unbalanced", nullptr), 0);
  EXPECT_EQ(thr_process_create("true", "/nonexistent/dir"), 0);
}

}  // namespace
