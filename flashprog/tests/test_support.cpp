/*
 * Gives the tests temporary directories, whole-file text access, plain views of a MEMAREA and a
 * way to run other programs. bytes_of and add_bytes both produce a ByteMap, so an image can be
 * compared with expected contents built without it. find_program supplies the path that
 * run_program needs as its first argument.
 */
#include "test_support.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare environ.
extern char** environ;

namespace flashtest {

TempDir::TempDir()
{
  // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable string; afterwards it
  // holds the real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "flashprog-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempDir::~TempDir()
{
  // The error_code overload reports failure without a filesystem_error, which would end the
  // program if it left a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

void write_text(const std::string& path, const std::string& text)
{
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A file that cannot be opened gives an empty string.
std::string read_text(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A final newline adds no empty entry, and a CR before the newline stays in the line.
std::vector<std::string> split_lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Shows contents only: how the bytes are divided into spans is lost, and regions_of covers that.
ByteMap bytes_of(const MEMAREA& image)
{
  ByteMap map;
  for (const MEMAREA::SPAN span : image)
    for (uint32_t i = 0; i < span.length; ++i)
      map[span.address + i] = span.bytes[i];
  return map;
}

// Bytes already present at an address are replaced.
void add_bytes(ByteMap& map, uint32_t address, const std::vector<uint8_t>& bytes)
{
  for (size_t i = 0; i < bytes.size(); ++i)
    map[address + static_cast<uint32_t>(i)] = bytes[i];
}

std::vector<std::pair<uint32_t, uint32_t>> regions_of(const MEMAREA& image)
{
  std::vector<std::pair<uint32_t, uint32_t>> regions;
  for (const MEMAREA::SPAN span : image)
    regions.emplace_back(span.address, span.length);
  return regions;
}

std::string find_program(const std::string& name)
{
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // An empty PATH element means the current directory.
    const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

// Returns the exit status, or -1 if the program could not be started or was ended by a signal.
// posix_spawn does not search PATH, so argv[0] must be a path.
int run_program(const std::vector<std::string>& argv, const std::string& stderr_path, const std::string& stdout_path,
                const std::vector<int>& ignored)
{
  // The pointers refer to the strings in argv, and the list must end with a null pointer.
  std::vector<char*> args;
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // An empty path leaves the stream as inherited from the test.
  if (!stderr_path.empty())
    posix_spawn_file_actions_addopen(&actions, 2, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!stdout_path.empty())
    posix_spawn_file_actions_addopen(&actions, 1, stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // An ignored disposition is inherited through exec: ignore the signals
  // here for the spawn only.
  std::vector<struct sigaction> saved(ignored.size());
  for (size_t i = 0; i < ignored.size(); ++i) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(ignored[i], &ignore, &saved[i]);
  }
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Restored before rc is checked, so a failed spawn does not leave the signals ignored in the
  // test process.
  for (size_t i = 0; i < ignored.size(); ++i)
    sigaction(ignored[i], &saved[i], nullptr);
  if (rc != 0)
    return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

} // namespace flashtest
