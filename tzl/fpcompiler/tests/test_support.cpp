/*
 * Gives the tests two ways to run the compiler. A Session feeds a program text to the passes
 * inside the test process through a temporary file and turns an early exit into a return value, so
 * one step can be checked alone. run_compiler starts the real program in a scratch directory and
 * collects its exit code, its two output streams and the files it left. The scratch directory is
 * removed before the results are returned, so everything a test needs is copied out first.
 */
#include "test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "declarations.h"
#include "lowering.h"
#include "parse_tree.h"

namespace fpc::test {

namespace fs = std::filesystem;

Session::Session(const std::string& program) {
  file_ = std::tmpfile();
  if (file_) {
    std::fwrite(program.data(), 1, program.size(), file_);
    // Writing leaves the position at the end of the file; without the rewind the scanner would
    // meet the end at once.
    std::rewind(file_);
  }
  cc.program = file_;
  cc.line_number = 1;
}

Session::~Session() {
  if (file_) std::fclose(file_);
}

// Each pass works on what the one before left in cc, so the order is fixed. Results are not
// checked: a test reads parse_errors or the captured output itself.
void Session::front_end() {
  nfx_parse_program(cc);
  nfx_walk_parse_tree(cc);
  nfx_process_declarations(cc);
  nfx_make_expressions(cc);
}

// Only CompilationExit is caught; any other exception goes on to the test framework. No value
// means that the step returned normally, which differs from an exit with code 0.
std::optional<int> Session::exit_code(const std::function<void()>& step) {
  try {
    step();
  } catch (const CompilationExit& exit) {
    return exit.code;
  }
  return std::nullopt;
}

int32_t Session::node(const std::string& name) const {
  return nfx_find_node(cc.pool, name);
}

namespace {

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

RunResult run_compiler(const std::vector<std::string>& args,
                       const std::vector<std::pair<std::string, std::string>>& files,
                       std::vector<std::string>* produced,
                       std::vector<std::pair<std::string, std::string>>* produced_files,
                       const std::vector<std::pair<std::string, std::string>>& links) {
  std::string pattern = (fs::temp_directory_path() / "tzl_mrvfpc_XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  const fs::path dir = pattern;
  // The captured streams go next to this directory, not into it, so they are never listed as files
  // the run produced.
  const fs::path work = dir / "work";
  fs::create_directory(work);
  // The temporary stream is closed at the end of the statement, so the content is on disk before
  // the program starts.
  for (const auto& [name, content] : files) std::ofstream(work / name, std::ios::binary) << content;
  for (const auto& [name, target] : links) fs::create_symlink(target, work / name);
  const fs::path out_path = dir / "stdout";
  const fs::path err_path = dir / "stderr";

  std::vector<std::string> argv_text = {"tzl_mrvfpc"};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer into argv_text, which must not grow or change from here until the spawn.
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  RunResult result;
  // Spawned rather than forked: a fork copies the page tables of the whole
  // sanitized test process for every run, only for the child to replace it.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, TZL_MRVFPC_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // posix_spawn returns its error instead of setting errno. A program ended by a signal matches
  // neither branch and keeps the status of -1.
  if (spawned != 0)
    result.status = 127;  // the files, the directory or the program could not be opened
  else if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    result.status = WEXITSTATUS(status);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  if (produced) produced->clear();
  if (produced_files) produced_files->clear();
  for (const auto& entry : fs::directory_iterator(work)) {
    std::string name = entry.path().filename().string();
    bool given = false;
    // Names given in files are skipped even if the run rewrote them. Links are not in that list,
    // so they are reported, but their contents are not read.
    for (const auto& file : files) given = given || file.first == name;
    if (given) continue;
    if (produced) produced->push_back(name);
    if (produced_files && !entry.is_symlink()) produced_files->emplace_back(name, read_file(entry.path()));
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return result;
}

std::string produced_file(const std::vector<std::pair<std::string, std::string>>& files,
                          const std::string& name) {
  for (const auto& [file, content] : files)
    if (file == name) return content;
  // A missing file and an empty one look the same to the caller.
  return "";
}

}  // namespace fpc::test
