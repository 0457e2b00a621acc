// Subprocesses without a shell: posix_spawn with an argument vector, output
// read through a pipe, a deadline enforced with poll().
#include "internal.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs external tools as child processes and turns their outcome into text and status that a test
// can report. run_step is the upper layer: it logs the command, resolves the program through
// find_program, hands the full path to run_process and folds the outcome into the caller's
// ToolResult. run_process starts the child, collects its output until end of file or the deadline,
// then reaps it. Failures come back as values, not exceptions, so callers have to look at the
// returned flags.
extern char** environ;

namespace hdl_testing {

namespace {

bool is_executable_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Quotes an argument for the printed command line only.
std::string quoted(const std::string& arg) {
  // An empty argument is quoted too, as it would otherwise vanish from the printed line.
  if (!arg.empty() && arg.find_first_of(" \t\n'\"\\$*?") == std::string::npos) return arg;
  std::string out = "'";
  // A single quote cannot stand inside single quotes, so the string is closed, an escaped quote
  // added and the string reopened: it's becomes 'it'\''s'.
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::optional<std::string> find_program(const std::string& program) {
  if (program.empty()) return std::nullopt;
  // A name with a slash is a path already and is not looked up in PATH.
  if (program.find('/') != std::string::npos) {
    if (is_executable_file(program)) return program;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // The bound is inclusive so that an empty last entry is seen: for "/a:" the second round starts
  // at 3, the size, and yields "", which stands for the current directory.
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + program;
    if (is_executable_file(candidate)) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

namespace detail {

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& cwd,
                          int timeout_seconds, const std::vector<std::string>& env) {
  ProcessResult r;
  int fds[2];
  // Close-on-exec keeps the pipe's own descriptors out of the child's program; the copies made by
  // dup2 as 1 and 2 stay open there.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    r.output = std::string("pipe: ") + std::strerror(errno) + "\n";
    return r;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

  std::vector<char*> args;
  // The pointers refer into argv, which has to stay unchanged until the spawn has returned.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  std::vector<char*> envp;
  if (!env.empty()) {
    auto name_of = [](const char* entry) {
      const char* eq = std::strchr(entry, '=');
      return std::string(entry, eq ? static_cast<std::size_t>(eq - entry) : std::strlen(entry));
    };
    // Inherited entries whose name also occurs in env are left out, so the child sees one value
    // for it: with env {"A=2"}, an inherited "A=1" is dropped and "B=1" stays.
    for (char** e = environ; *e; ++e) {
      const std::string name = name_of(*e);
      bool replaced = false;
      for (const std::string& mine : env) replaced = replaced || name_of(mine.c_str()) == name;
      if (!replaced) envp.push_back(*e);
    }
    for (const std::string& mine : env) envp.push_back(const_cast<char*>(mine.c_str()));
    envp.push_back(nullptr);
  }

  pid_t pid = -1;
  int err = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(),
                        env.empty() ? environ : envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to give up its write end, or read() would never report end of file after the
  // child exits.
  close(fds[1]);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (err != 0) {
    close(fds[0]);
    r.output = "cannot start " + argv[0] + ": " + std::strerror(err) + "\n";
    return r;
  }
  r.started = true;

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(timeout_seconds);
  char buf[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      r.timed_out = true;
      break;
    }
    // The wait is limited to the time left, so a silent child cannot hold the loop past the
    // deadline.
    pollfd p{fds[0], POLLIN, 0};
    int n = poll(&p, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) continue;  // deadline check at the top
    ssize_t got = read(fds[0], buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    r.output.append(buf, static_cast<std::size_t>(got));
  }
  close(fds[0]);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Death by a signal is reported the way shells do, as 128 plus its number: SIGKILL, 9, gives
  // 137.
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) r.status = 128 + WTERMSIG(status);
  if (r.timed_out)
    r.output += "\n[killed after " + std::to_string(timeout_seconds) + " s]\n";
  return r;
}

// Returns true only for a start, an exit in time and status 0. result.ok is cleared on failure but
// never set here, so one ToolResult can gather several steps and keep an earlier failure.
bool run_step(ToolResult& result, const std::string& program, std::vector<std::string> args,
              const std::string& cwd, int timeout_seconds, std::string* step_output,
              const std::vector<std::string>& env) {
  std::string line = "$";
  for (const std::string& e : env) line += " " + quoted(e);
  line += " " + quoted(program);
  for (const std::string& a : args) line += " " + quoted(a);
  result.output += line + "\n";

  std::optional<std::string> path = find_program(program);
  if (!path) {
    result.ok = false;
    result.missing_tool = program;
    result.output += "'" + program + "' not found on PATH\n";
    return false;
  }
  args.insert(args.begin(), *path);
  ProcessResult p = run_process(args, cwd, timeout_seconds, env);
  result.output += p.output;
  if (!p.output.empty() && p.output.back() != '\n') result.output += "\n";
  // The caller gets the tool's bare output, without the command line or the notes added to result.
  // It is left untouched when the program is not found.
  if (step_output) *step_output = p.output;
  if (!p.started || p.timed_out || p.status != 0) {
    if (p.started && !p.timed_out)
      result.output += "[exit status " + std::to_string(p.status) + "]\n";
    result.ok = false;
    return false;
  }
  return true;
}

}  // namespace detail
}  // namespace hdl_testing
