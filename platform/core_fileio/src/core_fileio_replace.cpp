// A file written beside the one it replaces and moved into place when
// complete; an interrupt while it is unfinished takes the temporary away.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "core_fileio_whole.h"

namespace {
namespace replace {

// The temporary files of unfinished replacements, for a signal handler to
// remove.  A slot is filled before it is marked used; without a free slot a
// replacement works all the same.
constexpr int kSlots = 1024;
struct SLOT {
  std::atomic<bool> used{false};
  char path[PATH_MAX];
};
SLOT g_slots[kSlots];

// SIGINT, SIGTERM and SIGHUP remove the temporaries while any is
// unfinished.  The handler is put in only over the default action, which
// would end the process anyway; a program with handlers of its own (which
// calls fio_remove_unfinished_files() itself), or one that ignores the
// signals, keeps them.
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction g_previous[kSignalCount];
bool g_installed[kSignalCount] = {};
int g_users = 0;
std::mutex g_mutex;

extern "C" void remove_and_end(int signal_number) {
  fio_remove_unfinished_files();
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
    for (int k = 0; k < kSignalCount; ++k) {
      struct sigaction current;
      g_installed[k] = false;
      if (::sigaction(kSignals[k], nullptr, &current) != 0) continue;
      if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
      struct sigaction ours;
      std::memset(&ours, 0, sizeof ours);
      ours.sa_handler = remove_and_end;
      sigemptyset(&ours.sa_mask);
      for (int signal_number : kSignals) sigaddset(&ours.sa_mask, signal_number);
      g_installed[k] = ::sigaction(kSignals[k], &ours, &g_previous[k]) == 0;
    }
  }
  return found;
}

void give_slot(int& slot) {
  if (slot < 0) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_slots[slot].used.store(false, std::memory_order_release);
  slot = -1;
  if (--g_users == 0) {
    for (int k = 0; k < kSignalCount; ++k) {
      struct sigaction current;
      // A handler that someone put in meanwhile stays.
      if (g_installed[k] && ::sigaction(kSignals[k], nullptr, &current) == 0 &&
          (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == remove_and_end)
        ::sigaction(kSignals[k], &g_previous[k], nullptr);
      g_installed[k] = false;
    }
  }
}

std::atomic<unsigned> g_counter{0};

// A write past the process's file-size limit raises SIGXFSZ, whose default
// action ends the process with the file half written.  Ignored, the write
// fails with EFBIG and the writer reports it as it does a full disk.  A
// handler or an ignore that the program put in stays.
void keep_size_limit_from_ending_the_process() {
  // Looked at by every replacement: a program may put the default back.
  std::lock_guard<std::mutex> lock(g_mutex);
  struct sigaction current;
  if (::sigaction(SIGXFSZ, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction ignore;
  std::memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

// The finished files that open groups hold, in the order they were
// committed, each still under its temporary name and in its slot.
struct PENDING {
  std::string target;
  std::string temporary;
  int slot;
};
std::vector<PENDING> g_pending;
int g_groups = 0;

// Holds SIGINT, SIGTERM and SIGHUP back while the files of a group move,
// so that an interrupt finds them all moved or none.
struct SIGNALS_HELD {
  sigset_t previous;
  SIGNALS_HELD() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal_number : kSignals) sigaddset(&held, signal_number);
    ::pthread_sigmask(SIG_BLOCK, &held, &previous);
  }
  ~SIGNALS_HELD() { ::pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
};

}  // namespace replace
}  // namespace

FIO_COMMIT_GROUP::FIO_COMMIT_GROUP() {
  std::lock_guard<std::mutex> lock(replace::g_mutex);
  m_first = replace::g_pending.size();
  m_open = true;
  ++replace::g_groups;
}

FIO_COMMIT_GROUP::~FIO_COMMIT_GROUP() { abandon(); }

bool FIO_COMMIT_GROUP::commit() {
  if (!m_open) return true;
  std::vector<replace::PENDING> moved;
  {
    std::lock_guard<std::mutex> lock(replace::g_mutex);
    m_open = false;
    --replace::g_groups;
    // An inner group's files wait for the outer one.
    if (replace::g_groups > 0 || m_first > 0) return true;
    moved.swap(replace::g_pending);
  }
  bool ok = true;
  {
    replace::SIGNALS_HELD held;
    for (replace::PENDING& file : moved) {
      if (ok && std::rename(file.temporary.c_str(), file.target.c_str()) != 0) ok = false;
      if (!ok) ::unlink(file.temporary.c_str());
    }
  }
  for (replace::PENDING& file : moved) replace::give_slot(file.slot);
  return ok;
}

void FIO_COMMIT_GROUP::abandon() {
  if (!m_open) return;
  std::vector<replace::PENDING> dropped;
  {
    std::lock_guard<std::mutex> lock(replace::g_mutex);
    m_open = false;
    --replace::g_groups;
    if (m_first < replace::g_pending.size()) {
      dropped.assign(replace::g_pending.begin() + static_cast<long>(m_first), replace::g_pending.end());
      replace::g_pending.resize(m_first);
    }
  }
  for (replace::PENDING& file : dropped) {
    ::unlink(file.temporary.c_str());
    replace::give_slot(file.slot);
  }
}

bool fio_withdraw_pending_file(const std::string& path) {
  const std::string target = path.empty() ? path : fio_path_through_links(path);
  replace::PENDING file;
  {
    std::lock_guard<std::mutex> lock(replace::g_mutex);
    auto found = replace::g_pending.end();
    for (auto k = replace::g_pending.begin(); k != replace::g_pending.end(); ++k)
      if (k->target == target) found = k;
    if (found == replace::g_pending.end()) return false;
    file = *found;
    replace::g_pending.erase(found);
  }
  ::unlink(file.temporary.c_str());
  replace::give_slot(file.slot);
  return true;
}

std::string fio_temporary_name(const std::string& name, long pid, unsigned count, std::size_t name_max) {
  const std::string tail = "." + std::to_string(pid) + "-" + std::to_string(count) + ".tmp";
  const std::size_t room = name_max > tail.size() + 1 ? name_max - tail.size() - 1 : 0;
  std::size_t keep = name.size() < room ? name.size() : room;
  // A multi-byte letter is kept whole or left out: the cut never falls
  // before a continuation byte.
  if (keep < name.size())
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return "." + name.substr(0, keep) + tail;
}

extern "C" void fio_remove_unfinished_files(void) {
  for (replace::SLOT& slot : replace::g_slots)
    if (slot.used.load(std::memory_order_acquire)) ::unlink(slot.path);
}

FIO_REPLACEMENT::~FIO_REPLACEMENT() { abandon(); }

void FIO_REPLACEMENT::fail(int error) {
  if (m_error == 0) m_error = error != 0 ? error : EIO;
}

bool FIO_REPLACEMENT::begin(const std::string& path, FIO_WRITE_ACCESS access) {
  abandon();
  replace::keep_size_limit_from_ending_the_process();
  m_error = 0;
  m_append = false;
  m_target = path.empty() ? path : fio_path_through_links(path);
  m_write_path = m_target;
  if (path.empty()) {
    fail(ENOENT);
    return false;
  }
  struct stat status;
  const bool exists = ::stat(m_target.c_str(), &status) == 0;
  if (!exists && errno != ENOENT) {
    fail(errno);  // a loop of links, a file for a folder, a folder not searchable
    return false;
  }
  if (exists && S_ISDIR(status.st_mode)) {
    fail(EISDIR);
    return false;
  }
  // A file that may not be written is not replaced either.
  if (exists && ::access(m_target.c_str(), W_OK) != 0) {
    fail(errno);
    return false;
  }
  if (exists && !S_ISREG(status.st_mode)) return true;  // a device, a FIFO: written in place

  const bool owner_only = access == FIO_WRITE_OWNER_ONLY;
  const std::size_t slash = m_target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : m_target.substr(0, slash + 1);
  const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  const std::size_t name_max = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
  const std::string name = m_target.substr(folder.size());
  int fd = -1;
  std::string temporary;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = folder + fio_temporary_name(name, static_cast<long>(::getpid()), replace::g_counter++, name_max);
    // Known to the interrupt cleanup before it exists.
    m_slot = replace::take_slot(temporary);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, owner_only ? 0600 : 0666);
    if (fd >= 0) break;
    const int why = errno;
    replace::give_slot(m_slot);
    errno = why;
    if (why != EEXIST) break;
  }
  if (fd < 0) {
    const int why = errno;
    // A writable file in a folder that takes no new file is written in
    // place; with no earlier file nothing can be written. Any other failure
    // (no room, no inode left) would lose the earlier file in place too.
    if (exists && !owner_only && (why == EACCES || why == EPERM)) return true;
    fail(why);
    return false;
  }
  if (exists) {
    // The owner first: a change of owner clears the set-id bits.
    if (status.st_uid != ::geteuid() || status.st_gid != ::getegid())
      (void)!::fchown(fd, status.st_uid, status.st_gid);
  }
  if (owner_only)
    (void)::fchmod(fd, S_IRUSR | S_IWUSR);
  else if (exists)
    (void)::fchmod(fd, status.st_mode & 07777);
  ::close(fd);
  m_temporary = temporary;
  m_write_path = temporary;
  return true;
}

bool FIO_REPLACEMENT::write(const void* data, std::size_t size) {
  if (m_error != 0) return false;
  if (m_write_path.empty()) {
    fail(EBADF);
    return false;
  }
  if (m_fd < 0) {
    m_fd = ::open(m_write_path.c_str(), O_WRONLY | O_CLOEXEC | (m_append ? O_APPEND : O_TRUNC));
    if (m_fd < 0) {
      fail(errno);
      return false;
    }
  }
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t done = ::write(m_fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      fail(done < 0 ? errno : ENOSPC);
      return false;
    }
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

bool FIO_REPLACEMENT::commit() { return finish(true); }

bool FIO_REPLACEMENT::commit_at_once() { return finish(false); }

bool FIO_REPLACEMENT::finish(bool with_group) {
  if (m_fd >= 0 && ::close(m_fd) != 0) fail(errno);
  m_fd = -1;
  if (m_error != 0) {
    abandon();
    return false;
  }
  if (!m_temporary.empty()) {
    // An open group moves the file with the others of its set.
    std::lock_guard<std::mutex> lock(replace::g_mutex);
    if (replace::g_groups > 0 && with_group) {
      replace::g_pending.push_back({m_target, m_temporary, m_slot});
      m_slot = -1;
      m_temporary.clear();
      m_earlier_length = -1;
      m_write_path = m_target;
      return true;
    }
  }
  if (m_error == 0 && !m_temporary.empty() && std::rename(m_temporary.c_str(), m_target.c_str()) != 0)
    fail(errno);
  if (m_error != 0) {
    abandon();
    return false;
  }
  m_temporary.clear();
  m_earlier_length = -1;
  replace::give_slot(m_slot);
  m_write_path = m_target;
  return true;
}

void FIO_REPLACEMENT::abandon() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_temporary.empty())
    ::unlink(m_temporary.c_str());
  else if (m_earlier_length >= 0)
    (void)!::truncate(m_target.c_str(), static_cast<off_t>(m_earlier_length));
  m_earlier_length = -1;
  m_temporary.clear();
  replace::give_slot(m_slot);
}

bool FIO_REPLACEMENT::begin_append(const std::string& path) {
  if (!begin(path)) {
    // A folder with no inode left for the copy: unlike a replacement, an
    // addition made in place keeps the earlier bytes, since it is cut back
    // to them when it fails.
    struct stat status;
    if ((m_error != ENOSPC && m_error != EDQUOT) || ::stat(m_target.c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode))
      return false;
    m_error = 0;
    m_write_path = m_target;
  }
  m_append = true;
  if (in_place()) {
    struct stat status;
    if (::stat(m_target.c_str(), &status) == 0 && S_ISREG(status.st_mode)) m_earlier_length = status.st_size;
    return true;
  }
  const int from = ::open(m_target.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) {
    if (errno == ENOENT) return true;  // nothing before the addition
    fail(errno);
    abandon();
    return false;
  }
  char block[1 << 16];
  bool copied = true;
  for (;;) {
    const ssize_t got = ::read(from, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(errno);
    if (got <= 0) {
      copied = got == 0;
      break;
    }
    if (!write(block, static_cast<std::size_t>(got))) {
      copied = false;
      break;
    }
  }
  ::close(from);
  if (!copied) abandon();
  return copied;
}

namespace {
namespace uncaught {

char g_memory_line[1024];
char g_other_line[1024];
// The line of an error thrown as its text: the text between these two.
char g_text_line_start[1024];
char g_text_line_end[1024];

void write_all(const char* text) {
  std::size_t size = std::strlen(text);
  while (size > 0) {
    const ssize_t done = ::write(STDERR_FILENO, text, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) break;
    text += done;
    size -= static_cast<std::size_t>(done);
  }
}

[[noreturn]] void end() {
  const char* line = g_other_line;
  const char* text = nullptr;
  // Rethrowing the exception that ended the run only looks at its type (and
  // at the text of an error thrown as one); nothing here asks for memory.
  if (std::exception_ptr exception = std::current_exception()) {
    try {
      std::rethrow_exception(exception);
    } catch (const std::bad_alloc&) {
      line = g_memory_line;
    } catch (const char* thrown) {
      text = thrown;
    } catch (...) {
    }
  }
  fio_remove_unfinished_files();
  if (text) {
    write_all(g_text_line_start);
    write_all(text);
    write_all(g_text_line_end);
  } else {
    write_all(line);
  }
  ::_exit(1);
}

}  // namespace uncaught
}  // namespace

std::string fio_memory_ran_out_line(const std::string& program, const std::string& design) {
  return program + ": memory ran out while generating " + design + "; no file was left unfinished";
}

void fio_end_uncaught_exceptions(const char* program, const char* design) {
  // Formed without any allocation: memory may be short already.
  std::snprintf(uncaught::g_memory_line, sizeof uncaught::g_memory_line,
                "%s: memory ran out while generating %s; no file was left unfinished\n", program, design);
  std::snprintf(uncaught::g_other_line, sizeof uncaught::g_other_line,
                "%s: an unexpected error stopped the generation of %s; no file was left unfinished\n", program,
                design);
  std::snprintf(uncaught::g_text_line_start, sizeof uncaught::g_text_line_start,
                "%s: the error \"", program);
  std::snprintf(uncaught::g_text_line_end, sizeof uncaught::g_text_line_end,
                "\" stopped the generation of %s; no file was left unfinished\n", design);
  for (char* line : {uncaught::g_memory_line, uncaught::g_other_line, uncaught::g_text_line_end}) {
    const std::size_t size = std::strlen(line);
    if (size > 0 && line[size - 1] != '\n') line[size - 1] = '\n';  // a line cut at the buffer's end
  }
  std::set_terminate(uncaught::end);
}
