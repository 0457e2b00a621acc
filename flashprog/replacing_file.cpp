#include "replacing_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

REPLACING_FILE::REPLACING_FILE(const char* path) : m_target(path)
{
  struct stat status = {};
  if (lstat(path, &status) == 0 && S_ISLNK(status.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(path, resolved) != nullptr)
      m_target = resolved;
  }
  const bool exists = stat(m_target.c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) {
    m_stream = std::fopen(m_target.c_str(), "w");
    return;
  }
  // A file that could not be written in place is not replaced either.
  if (exists && access(m_target.c_str(), W_OK) != 0)
    return;
  mode_t mode;
  if (exists) {
    mode = status.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  std::string pattern = m_target + ".XXXXXX";
  const int fd = mkstemp(&pattern[0]);
  if (fd < 0)
    return;
  m_temporary = pattern;
  // The earlier file's owner keeps it where that can be done (a run as root).
  if (exists && fchown(fd, status.st_uid, status.st_gid) != 0)
    errno = 0;
  if (fchmod(fd, mode) != 0 || (m_stream = fdopen(fd, "w")) == nullptr) {
    const int error = errno;
    close(fd);
    unlink(m_temporary.c_str());
    m_temporary.clear();
    errno = error;
  }
}

REPLACING_FILE::~REPLACING_FILE()
{
  discard();
}

void REPLACING_FILE::discard()
{
  if (m_stream != nullptr)
    std::fclose(m_stream);
  m_stream = nullptr;
  if (!m_temporary.empty())
    unlink(m_temporary.c_str());
  m_temporary.clear();
}

bool REPLACING_FILE::commit()
{
  if (m_stream == nullptr)
    return false;
  bool ok = std::fflush(m_stream) == 0 && std::ferror(m_stream) == 0;
  // A disk that fills up may only say so when the data reaches it.
  if (ok && !m_temporary.empty())
    ok = fsync(fileno(m_stream)) == 0;
  const int closed = std::fclose(m_stream);
  m_stream = nullptr;
  ok = closed == 0 && ok;
  if (ok && !m_temporary.empty())
    ok = std::rename(m_temporary.c_str(), m_target.c_str()) == 0;
  if (ok)
    m_temporary.clear();
  else
    discard();
  return ok;
}
