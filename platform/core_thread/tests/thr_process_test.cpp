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

namespace {

// Drains the pipe and polls the process until it has ended; returns the
// output of both streams.
std::string capture(THR_PROCESS process, THR_PIPE pipe, int* exit_code) {
  std::string out;
  char buffer[4096];
  for (;;) {
    unsigned count = 0;
    while (thr_process_read(pipe, buffer, sizeof buffer, &count) == 0) out.append(buffer, count);
    const int state = thr_process_wait(process, exit_code, 1);
    if (state != 0) {
      EXPECT_EQ(state, 1);
      break;
    }
    thr_msleep(5);
  }
  unsigned count = 0;
  while (thr_process_read(pipe, buffer, sizeof buffer, &count) == 0) out.append(buffer, count);
  thr_process_close_pipe(pipe);
  return out;
}

}  // namespace

TEST(ThrProcessPipe, CapturesBothStreamsInOrderAndTheExitCode) {
  THR_PIPE pipe = nullptr;
  int id = 0;
  // 20000 bytes pass the pipe in many reads; stderr shares the pipe.
  THR_PROCESS process = thr_process_create(
      "sh -c \"i=0; while [ $i -lt 2000 ]; do printf '%08d%%\\\\n' $i; i=$((i+1)); done; echo err 1>&2; exit 3\"",
      nullptr, &pipe, &pipe, 0, &id);
  ASSERT_NE(process, nullptr) << thr_drl_get_error();
  ASSERT_NE(pipe, nullptr);
  EXPECT_GT(id, 0);
  int exit_code = -5;
  const std::string out = capture(process, pipe, &exit_code);
  EXPECT_EQ(exit_code, 3);
  ASSERT_EQ(out.size(), 2000u * 10 + 4);
  EXPECT_EQ(out.substr(0, 20), "00000000%\n00000001%\n");
  EXPECT_EQ(out.substr(out.size() - 14), "00001999%\nerr\n");
}

TEST(ThrProcessPipe, AMissingProgramGivesNullHandles) {
  THR_PIPE pipe = reinterpret_cast<THR_PIPE>(&pipe);
  EXPECT_EQ(thr_process_create("/nonexistent/compiler a.c", ".", &pipe, &pipe, 0, nullptr), nullptr);
  EXPECT_EQ(pipe, nullptr);
  EXPECT_NE(std::string(thr_drl_get_error()).find("cannot start /nonexistent/compiler"), std::string::npos);
  unsigned count = 7;
  char buffer[8];
  EXPECT_EQ(thr_process_read(nullptr, buffer, sizeof buffer, &count), -1);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(thr_process_wait(nullptr, nullptr, 1), -1);
}
