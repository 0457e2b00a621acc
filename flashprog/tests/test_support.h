// Small helpers shared by the flash programmer tests.
#ifndef FLASHPROG_TEST_SUPPORT_H
#define FLASHPROG_TEST_SUPPORT_H

#include "memarea.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace flashtest {

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return m_path; }
  std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
  std::filesystem::path m_path;
};

void write_text(const std::string& path, const std::string& text);
std::string read_text(const std::string& path);
std::vector<std::string> split_lines(const std::string& text);

// Address -> byte, the image as a plain map.
using ByteMap = std::map<uint32_t, uint8_t>;
ByteMap bytes_of(const MEMAREA& image);
void add_bytes(ByteMap& map, uint32_t address, const std::vector<uint8_t>& bytes);

// Regions of the image as (address, length).
std::vector<std::pair<uint32_t, uint32_t>> regions_of(const MEMAREA& image);

// Full path of a program found on PATH, or empty.
std::string find_program(const std::string& name);
// Runs the program with the argument vector (no shell) and returns its exit
// status, or -1 when it could not be run or did not exit normally.  Its
// standard error goes to `stderr_path` and its standard output to
// `stdout_path` when given.  The signals of `ignored` start ignored in the
// program, as under nohup.
int run_program(const std::vector<std::string>& argv, const std::string& stderr_path = "",
                const std::string& stdout_path = "", const std::vector<int>& ignored = {});

} // namespace flashtest

#endif
