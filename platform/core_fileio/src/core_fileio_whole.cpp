#include "core_fileio_whole.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
namespace whole {

std::string reason_of(int error) { return std::strerror(error); }

bool fail(std::string* reason, int error) {
  if (reason != nullptr) *reason = reason_of(error);
  return false;
}

// Closes `fd` unless it is -1, keeping errno.
void close_quietly(int fd) {
  if (fd < 0) return;
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The path that `path` leads to through its symbolic links (itself when it
// is none, or when it does not exist).
std::string through_links(const std::string& path) {
  std::string at = path;
  for (int i = 0; i < 40; ++i) {
    struct stat status;
    if (::lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return at;
    std::vector<char> buffer(static_cast<std::size_t>(PATH_MAX) + 1);
    const ssize_t n = ::readlink(at.c_str(), buffer.data(), buffer.size() - 1);
    if (n <= 0) return at;
    const std::string link(buffer.data(), static_cast<std::size_t>(n));
    const std::size_t slash = at.rfind('/');
    at = link[0] == '/' || slash == std::string::npos ? link : at.substr(0, slash + 1) + link;
  }
  return at;  // a loop: opening it reports it
}

// Creates a new file "<target>.XXXXXX" with a free suffix; its descriptor,
// or -1 with errno set.
int create_beside(const std::string& target, mode_t mode, std::string* name) {
  static std::atomic<unsigned long long> counter{0};
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned long long seed =
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (static_cast<unsigned long long>(::getpid()) << 32) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    std::string suffix(6, 'X');
    for (char& c : suffix) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      c = kLetters[(seed >> 33) % (sizeof kLetters - 1)];
    }
    *name = target + "." + suffix;
    const int fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Writes a device, a pipe or the like where it is.
bool write_in_place(const std::string& path, const std::string& bytes, std::string* reason) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return fail(reason, errno);
  if (!write_all(fd, bytes)) {
    close_quietly(fd);
    return fail(reason, errno);
  }
  if (::close(fd) != 0) return fail(reason, errno);
  return true;
}

}  // namespace whole
}  // namespace

FIO_READ_RESULT fio_read_whole_file(const std::string& path, std::string* bytes, std::size_t max_bytes,
                                    std::string* reason) {
  const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (reason != nullptr) *reason = whole::reason_of(path.empty() ? ENOENT : errno);
    return FIO_READ_CANNOT_OPEN;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    whole::close_quietly(fd);
    if (reason != nullptr) *reason = whole::reason_of(error);
    return FIO_READ_CANNOT_OPEN;
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      whole::close_quietly(fd);
      if (reason != nullptr) *reason = whole::reason_of(error);
      return FIO_READ_CANNOT_OPEN;
    }
    if (n == 0) break;
    if (text.size() + static_cast<std::size_t>(n) > max_bytes) {
      whole::close_quietly(fd);
      if (reason != nullptr) *reason = "larger than " + std::to_string(max_bytes) + " bytes";
      return FIO_READ_TOO_LARGE;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  bytes->swap(text);
  return FIO_READ_OK;
}

bool fio_write_whole_file(const std::string& path, const std::string& bytes, FIO_WRITE_ACCESS permissions,
                          std::string* reason) {
  if (path.empty()) return whole::fail(reason, ENOENT);
  const std::string target = whole::through_links(path);
  struct stat earlier;
  const bool exists = ::stat(target.c_str(), &earlier) == 0;
  if (exists && S_ISDIR(earlier.st_mode)) return whole::fail(reason, EISDIR);
  if (exists && !S_ISREG(earlier.st_mode)) return whole::write_in_place(target, bytes, reason);
  // A file that may not be written is not replaced either.
  if (exists && ::access(target.c_str(), W_OK) != 0) return whole::fail(reason, errno);

  const bool owner_only = permissions == FIO_WRITE_OWNER_ONLY;
  std::string part;
  const int fd = whole::create_beside(target, owner_only ? S_IRUSR | S_IWUSR : 0666, &part);
  if (fd < 0) return whole::fail(reason, errno);
  bool ok = true;
  if (owner_only)
    ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  else if (exists)
    ok = ::fchmod(fd, earlier.st_mode & 07777) == 0;
  ok = ok && whole::write_all(fd, bytes);
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(part.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(part.c_str());
    return whole::fail(reason, error);
  }
  return true;
}

std::string fio_path_through_links(const std::string& path) { return whole::through_links(path); }
