// Helpers for the compiler tests: an in-process compilation over a program
// text, and a run of the compiler program as a subprocess.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "compilation.h"

namespace fpc::test {

// A compilation whose program file holds `program` and whose output is
// captured.
class Session {
 public:
  explicit Session(const std::string& program = "");
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Parse, linearise, read the declarations and lower the expressions.
  void front_end();
  // Runs `step`; returns the exit code when it ended the compilation.
  std::optional<int> exit_code(const std::function<void()>& step);

  // Index of the variable or node named `name` (first match).
  int32_t node(const std::string& name) const;

  std::ostringstream out;
  std::ostringstream err;
  Compilation cc{out, err};

 private:
  std::FILE* file_ = nullptr;
};

struct RunResult {
  int status = -1;  // exit code, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs tzl_mrvfpc with `args` in a fresh directory that holds `files`
// (name, content) and the symbolic links `links` (name, target); `produced`
// lists the files the run left there (links still there included), and
// `produced_files` receives them with their contents.
RunResult run_compiler(const std::vector<std::string>& args,
                       const std::vector<std::pair<std::string, std::string>>& files = {},
                       std::vector<std::string>* produced = nullptr,
                       std::vector<std::pair<std::string, std::string>>* produced_files = nullptr,
                       const std::vector<std::pair<std::string, std::string>>& links = {});

// The content of the file `name` that a run produced ("" when there is none).
std::string produced_file(const std::vector<std::pair<std::string, std::string>>& files,
                          const std::string& name);

}  // namespace fpc::test
