#include "tzl_file_replace.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary files of unfinished replacements, for a signal handler to
// remove. A slot is claimed with its flag and filled before it is marked
// ready; without a free slot a replacement works all the same.
const int SLOTS = 32;
struct SLOT {
    std::atomic<int> state{0};  // 0 free, 1 being filled or emptied, 2 ready
    char path[PATH_MAX];
};
SLOT g_slots[SLOTS];

int claim_slot(const std::string &path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < SLOTS; ++i) {
        int expected = 0;
        if (g_slots[i].state.compare_exchange_strong(expected, 1)) {
            std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
            g_slots[i].state.store(2);
            return i;
        }
    }
    return -1;
}

void free_slot(int &slot)
{
    if (slot < 0)
        return;
    g_slots[slot].state.store(0);
    slot = -1;
}

std::atomic<unsigned> g_counter{0};

// The folder part of a path, with its separator ("" for a bare name).
std::string folder_of(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string name_of(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TZL_FILE_REPLACEMENT::~TZL_FILE_REPLACEMENT()
{
    abandon();
}

bool TZL_FILE_REPLACEMENT::begin(const std::string &path)
{
    abandon();
    m_error = 0;
    m_target = path;
    m_write_path = path;

    struct stat link_status;
    bool exists = ::lstat(path.c_str(), &link_status) == 0;
    struct stat status = link_status;
    if (exists && S_ISLNK(link_status.st_mode)) {
        // A link is kept: its target is replaced. A dangling link is written
        // through, as there is no earlier file to keep.
        if (::stat(path.c_str(), &status) != 0)
            return true;
        if (S_ISREG(status.st_mode)) {
            char *resolved = ::realpath(path.c_str(), nullptr);
            if (!resolved)
                return true;
            m_target = resolved;
            std::free(resolved);
        }
    }
    if (exists && !S_ISREG(status.st_mode))
        return true;  // a device, a FIFO: written in place
    if (exists && ::access(m_target.c_str(), W_OK) != 0) {
        m_error = errno;
        return false;  // a write-protected file is not replaced
    }

    const std::string stem = folder_of(m_target) + "." + name_of(m_target) + ".";
    int fd = -1;
    std::string temporary;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = stem + std::to_string(::getpid()) + "-" + std::to_string(g_counter++) + ".tmp";
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        m_error = errno;
        // A writable file in a folder that takes no new file is written in
        // place, as before; with no earlier file nothing can be written.
        return exists;
    }
    if (exists) {
        // The owner first: a change of owner clears the set-id bits.
        if (status.st_uid != ::geteuid() || status.st_gid != ::getegid())
            (void)!::fchown(fd, status.st_uid, status.st_gid);
        (void)::fchmod(fd, status.st_mode & 07777);
    }
    ::close(fd);
    m_temporary = temporary;
    m_write_path = temporary;
    m_slot = claim_slot(temporary);
    return true;
}

bool TZL_FILE_REPLACEMENT::commit()
{
    if (m_temporary.empty())
        return true;  // written in place
    if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        m_error = errno;
        abandon();
        return false;
    }
    m_temporary.clear();
    free_slot(m_slot);
    m_write_path = m_target;
    return true;
}

void TZL_FILE_REPLACEMENT::abandon()
{
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    free_slot(m_slot);
}

extern "C" void tzl_remove_unfinished_files(void)
{
    for (int i = 0; i < SLOTS; ++i)
        if (g_slots[i].state.load() == 2)
            ::unlink(g_slots[i].path);
}

bool tzl_read_whole_file(const std::string &path, std::string &text, int &error)
{
    text.clear();
    error = 0;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat status;
    errno = 0;
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        error = errno;
        ::close(fd);
        if (error == 0)
            error = EISDIR;
        return false;
    }
    char buffer[65536];
    while (true) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            ::close(fd);
            text.clear();
            return false;
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return true;
}
