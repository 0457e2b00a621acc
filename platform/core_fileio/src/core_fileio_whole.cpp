/*
 * Reads and writes files in one call, follows symbolic links to the path they end at, and tests a
 * file's last bytes. Reading gathers the content in a local string and hands it over once the end
 * is reached. Writing goes through FIO_REPLACEMENT, whose begin in turn uses the link resolution
 * here to find its real target. Failures come back as a result value, and the read and write calls
 * can add a reason in words.
 */
#include "core_fileio_whole.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace {
namespace whole {

std::string reason_of(int error) { return std::strerror(error); }

// Closes `fd` unless it is -1, keeping errno.
void close_quietly(int fd) {
  if (fd < 0) return;
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

// The path that `path` leads to through its symbolic links (itself when it
// is none, or when it does not exist).
std::string through_links(const std::string& path) {
  std::string at = path;
  // The bound ends a loop of links. A dangling link yields the name it points to, because lstat
  // fails on that name in the next round.
  for (int i = 0; i < 40; ++i) {
    struct stat status;
    if (::lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return at;
    std::vector<char> buffer(static_cast<std::size_t>(PATH_MAX) + 1);
    const ssize_t n = ::readlink(at.c_str(), buffer.data(), buffer.size() - 1);
    if (n <= 0) return at;
    const std::string link(buffer.data(), static_cast<std::size_t>(n));
    const std::size_t slash = at.rfind('/');
    // A relative link counts from the folder holding it: "d/l" pointing to "x" leads to "d/x".
    at = link[0] == '/' || slash == std::string::npos ? link : at.substr(0, slash + 1) + link;
  }
  return at;  // a loop: opening it reports it
}

}  // namespace whole
}  // namespace

// Output in `bytes` changes on success alone; after a failure it keeps its earlier content.
// `bytes` must not be null, while `reason` may be.
FIO_READ_RESULT fio_read_whole_file(const std::string& path, std::string* bytes, std::size_t max_bytes,
                                    std::string* reason) {
  const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (reason != nullptr) *reason = whole::reason_of(path.empty() ? ENOENT : errno);
    return FIO_READ_CANNOT_OPEN;
  }
  // Zeroed so that the S_ISDIR test below is false when fstat fails, and errno is then the error
  // reported.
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
    // Checked before appending, so the text held never exceeds the limit; a file of exactly
    // max_bytes is accepted.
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
  FIO_REPLACEMENT replacement;
  // The steps stop at the first failure, whose error the replacement keeps; its destructor then
  // abandons what was begun. While a commit group is open, success means the file is queued and
  // moves with the group.
  if (replacement.begin(path, permissions) && replacement.write(bytes) && replacement.commit()) return true;
  if (reason != nullptr) *reason = whole::reason_of(replacement.error());
  return false;
}

std::string fio_path_through_links(const std::string& path) { return whole::through_links(path); }

bool fio_file_ends_with(const std::string& path, const std::string& tail) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status;
  bool ends = false;
  // The size test keeps the pread offset from going negative: 4 bytes with a 1-byte tail are read
  // from offset 3. An empty tail matches any regular file that can be opened.
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      status.st_size >= static_cast<off_t>(tail.size())) {
    std::string last(tail.size(), '\0');
    const ssize_t got = ::pread(fd, &last[0], last.size(), status.st_size - static_cast<off_t>(tail.size()));
    ends = got == static_cast<ssize_t>(last.size()) && last == tail;
  }
  whole::close_quietly(fd);
  return ends;
}
