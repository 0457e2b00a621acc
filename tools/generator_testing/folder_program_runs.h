// Runs of a program that writes into a folder named on its command line
// (the benchmark's generator programs), for the tests of what it does with
// folders it cannot write: the program runs without a shell in a child
// process, its standard output and error kept.  The child can first lay a
// small file system of its own over a folder (read-only, or a few kilobytes
// big), in a mount namespace that only it sees.
#ifndef FOLDER_PROGRAM_RUNS_H
#define FOLDER_PROGRAM_RUNS_H

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace folder_program_runs {

struct Run {
    int status = -1;  // the exit status; -1 when the program did not exit
    std::string out;
    std::string err;
    std::string skipped;  // why the run could not be set up, or empty
};

// A file system laid over a folder before the program starts.
struct Cover {
    std::string folder;  // empty: none
    bool read_only = false;
    std::string size;  // tmpfs size option, "8k" say; empty: the default
};

inline std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `program` with `args` in the folder `scratch`, where its output goes
// to out.txt and err.txt.  A cover needs the right to mount (root, as in CI);
// without it a read-only cover falls back to a folder of mode 0555 for a
// user other than root, and otherwise the run is skipped with the reason.
inline Run run(const std::string &program, const std::vector<std::string> &args, const std::string &scratch,
               const Cover &cover = Cover())
{
    Run run;
    const std::string out = scratch + "/out.txt", err = scratch + "/err.txt", why = scratch + "/skipped.txt";
    std::remove(why.c_str());
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        run.skipped = std::string("fork: ") + std::strerror(errno);
        return run;
    }
    if (child == 0) {
        if (!cover.folder.empty()) {
            const std::string options = cover.size.empty() ? std::string() : "size=" + cover.size;
            const bool mounted =
                unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                mount("tmpfs", cover.folder.c_str(), "tmpfs", cover.read_only ? MS_RDONLY : 0,
                      options.empty() ? nullptr : options.c_str()) == 0;
            if (!mounted) {
                const std::string reason = std::string("cannot mount a file system of its own: ") + std::strerror(errno);
                if (!(cover.read_only && geteuid() != 0 && chmod(cover.folder.c_str(), 0555) == 0)) {
                    std::ofstream(why) << reason;
                    _exit(127);
                }
            }
        }
        const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out_fd < 0 || err_fd < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0 || chdir(scratch.c_str()) != 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        run.skipped = std::string("waitpid: ") + std::strerror(errno);
        return run;
    }
    run.skipped = slurp(why);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = slurp(out);
    run.err = slurp(err);
    return run;
}

}  // namespace folder_program_runs

#endif
