// Preloaded into a program by the tests of interrupted runs: the program
// gets a signal as a user's Ctrl-C or a kill reaches it in the middle of
// its writing. TZL_TEST_SIGNAL_AT=N raises the signal TZL_TEST_SIGNAL (a
// number) right after the Nth file that the program creates anew (an open
// with O_CREAT and O_EXCL, as every file it writes beside its place is
// made). Without the variables nothing happens.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>

#include <cstdarg>
#include <cstdlib>

namespace {

long g_count = 0;

void count_and_raise(int flags)
{
    if ((flags & (O_CREAT | O_EXCL)) != (O_CREAT | O_EXCL))
        return;
    const char *at = std::getenv("TZL_TEST_SIGNAL_AT");
    const char *number = std::getenv("TZL_TEST_SIGNAL");
    if (at && number && ++g_count == std::atol(at))
        ::raise(std::atoi(number));
}

template <typename OPEN> int forward(const char *name, const char *path, int flags, va_list modes)
{
    static OPEN next = reinterpret_cast<OPEN>(dlsym(RTLD_NEXT, name));
    mode_t mode = 0;
    if (flags & O_CREAT)
        mode = static_cast<mode_t>(va_arg(modes, int));
    const int fd = next(path, flags, mode);
    if (fd >= 0)
        count_and_raise(flags);
    return fd;
}

}  // namespace

extern "C" int open(const char *path, int flags, ...)
{
    va_list modes;
    va_start(modes, flags);
    const int fd = forward<int (*)(const char *, int, ...)>("open", path, flags, modes);
    va_end(modes);
    return fd;
}

extern "C" int open64(const char *path, int flags, ...)
{
    va_list modes;
    va_start(modes, flags);
    const int fd = forward<int (*)(const char *, int, ...)>("open64", path, flags, modes);
    va_end(modes);
    return fd;
}
