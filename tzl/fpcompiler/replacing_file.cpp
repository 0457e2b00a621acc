// A file written beside the one it replaces and renamed into place when
// complete; interrupts while it is being written take the temporary away.
#include "replacing_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

namespace fpc {

namespace {

// Temporaries that an interrupt (SIGINT, SIGTERM) removes before the
// process ends.  The handler is put in only over the default action, which
// would end the process anyway; a program with handlers of its own, or
// one that ignores the signals, keeps them.
struct Slot {
  std::atomic<bool> used{false};
  char path[PATH_MAX];
};
constexpr int kSlots = 16;
Slot g_slots[kSlots];
const int kSignals[] = {SIGINT, SIGTERM};
struct sigaction g_previous[2];
bool g_installed[2] = {false, false};
int g_users = 0;
std::mutex g_mutex;

extern "C" void remove_temporaries(int signal_number) {
  for (Slot& slot : g_slots)
    if (slot.used.load(std::memory_order_acquire)) ::unlink(slot.path);
  struct sigaction plain;
  std::memset(&plain, 0, sizeof plain);
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  ::sigaction(signal_number, &plain, nullptr);
  // Delivered with the default action once this handler returns.
  ::raise(signal_number);
}

int take_slot(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  std::lock_guard<std::mutex> lock(g_mutex);
  int found = -1;
  for (int k = 0; k < kSlots && found < 0; ++k)
    if (!g_slots[k].used.load(std::memory_order_relaxed)) found = k;
  if (found < 0) return -1;
  std::memcpy(g_slots[found].path, path.c_str(), path.size() + 1);
  g_slots[found].used.store(true, std::memory_order_release);
  if (g_users++ == 0) {
    for (int k = 0; k < 2; ++k) {
      struct sigaction current;
      g_installed[k] = false;
      if (::sigaction(kSignals[k], nullptr, &current) != 0) continue;
      if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
      struct sigaction ours;
      std::memset(&ours, 0, sizeof ours);
      ours.sa_handler = remove_temporaries;
      sigemptyset(&ours.sa_mask);
      for (int signal_number : kSignals) sigaddset(&ours.sa_mask, signal_number);
      g_installed[k] = ::sigaction(kSignals[k], &ours, &g_previous[k]) == 0;
    }
  }
  return found;
}

void give_slot(int slot) {
  if (slot < 0) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_slots[slot].used.store(false, std::memory_order_release);
  if (--g_users == 0) {
    for (int k = 0; k < 2; ++k) {
      struct sigaction current;
      // A handler that someone put in meanwhile stays.
      if (g_installed[k] && ::sigaction(kSignals[k], nullptr, &current) == 0 &&
          (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == remove_temporaries)
        ::sigaction(kSignals[k], &g_previous[k], nullptr);
      g_installed[k] = false;
    }
  }
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

ReplacingFile::~ReplacingFile() { abandon(); }

void ReplacingFile::fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
}

bool ReplacingFile::open(const std::string& name) {
  abandon();
  opened_ = false;
  in_place_ = false;
  error_ = 0;
  // Follow symbolic links to the file that is to be replaced.
  std::string path = name;
  struct stat st;
  bool exists = false;
  for (int depth = 0;; ++depth) {
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        fail(errno);
        return false;
      }
      break;
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      break;
    }
    if (depth == 40) {
      fail(ELOOP);
      return false;
    }
    char link[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), link, sizeof link - 1);
    if (length < 0) {
      fail(errno);
      return false;
    }
    std::string next(link, static_cast<std::size_t>(length));
    if (next.empty() || next[0] != '/') {
      const std::string dir = directory_of(path);
      if (!dir.empty()) next = (dir == "/" ? dir : dir + "/") + next;
    }
    path = next;
  }
  if (exists && S_ISDIR(st.st_mode)) {
    fail(EISDIR);
    return false;
  }
  // A file that could not be opened for writing is not replaced either.
  if (exists && ::access(path.c_str(), W_OK) != 0) {
    fail(errno);
    return false;
  }
  target_ = path;
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a pipe cannot be replaced; it is written as it is.
    fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) {
      fail(errno);
      return false;
    }
    opened_ = in_place_ = true;
    return true;
  }
  const std::size_t slash = path.rfind('/');
  const std::string stem = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." +
                           path.substr(slash == std::string::npos ? 0 : slash + 1) + "." +
                           std::to_string(::getpid()) + ".";
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = stem + std::to_string(counter++) + ".tmp";
    slot_ = take_slot(temporary);
    fd_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      temporary_ = temporary;
      break;
    }
    const int why = errno;
    give_slot(slot_);
    slot_ = -1;
    if (why != EEXIST) {
      fail(why);
      return false;
    }
  }
  if (fd_ < 0) {
    fail(EEXIST);
    return false;
  }
  // The replacement keeps the earlier file's permissions.
  if (exists) (void)::fchmod(fd_, st.st_mode & 07777);
  opened_ = true;
  return true;
}

bool ReplacingFile::write(const void* data, std::size_t size) {
  if (fd_ < 0 || error_ != 0) {
    if (fd_ < 0) fail(EBADF);
    return false;
  }
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t done = ::write(fd_, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      fail(done < 0 ? errno : EIO);
      return false;
    }
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

bool ReplacingFile::commit() {
  if (fd_ < 0) {
    fail(EBADF);
    abandon();
    return false;
  }
  // Some file systems cannot sync; their data is as safe as they make it.
  if (!in_place_ && error_ == 0 && ::fsync(fd_) != 0 && errno != EINVAL && errno != ENOTSUP)
    fail(errno);
  if (::close(fd_) != 0) fail(errno);
  fd_ = -1;
  if (!in_place_) {
    if (error_ == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
    if (error_ != 0) ::unlink(temporary_.c_str());
    temporary_.clear();
    give_slot(slot_);
    slot_ = -1;
  }
  return error_ == 0;
}

void ReplacingFile::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  give_slot(slot_);
  slot_ = -1;
}

bool replace_file(const std::string& name, const std::string& text, int* error, bool* opened) {
  ReplacingFile file;
  const bool written = file.open(name) && file.write(text) && file.commit();
  if (!written) file.abandon();
  if (error) *error = file.error();
  if (opened) *opened = file.opened();
  return written;
}

}  // namespace fpc
