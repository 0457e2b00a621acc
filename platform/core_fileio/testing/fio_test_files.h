// Test helpers for writers of named files: a disk that fills up after a
// given number of bytes, and what a directory holds.
#pragma once

#include <dirent.h>
#include <sys/resource.h>

#include <csignal>
#include <set>
#include <string>

// Runs `write` with files limited to `limit` bytes, as on a disk that fills
// up after that many bytes (a write past it fails with "File too large"),
// and returns its result.
template <typename WRITE>
auto fio_test_with_full_disk(rlim_t limit, WRITE write) -> decltype(write()) {
  struct rlimit old;
  ::getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  small.rlim_cur = limit;
  void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &small);
  auto result = write();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  return result;
}

// The names in a directory (without "." and "..").
inline std::set<std::string> fio_test_names_in(const std::string& directory) {
  std::set<std::string> out;
  if (DIR* d = ::opendir(directory.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.insert(e->d_name);
    ::closedir(d);
  }
  return out;
}
