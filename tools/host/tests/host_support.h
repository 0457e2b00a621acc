// Running the host program from a test: its exit status and what it wrote
// to standard output and standard error, kept apart.
#ifndef HOST_SUPPORT_H
#define HOST_SUPPORT_H

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct RUN {
    int status = -1;
    std::string out, err;
};

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `child` in a child process in the directory cwd, its standard output
// and error sent to files and read back apart; the child ends itself (with
// _exit or exec), 127 when it cannot start.
template <typename CHILD> RUN run_in_child(const std::string &cwd, CHILD child)
{
    std::string out = cwd + "/.stdout", err = cwd + "/.stderr";
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0)
            _exit(127);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0)
            _exit(127);
        child();
        _exit(127);
    }
    RUN r;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    r.out = read_file(out);
    r.err = read_file(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
}

// Runs the host with args in the directory cwd, its standard output and
// error kept apart.
RUN run_host(const std::vector<std::string> &args, const std::string &cwd)
{
    return run_in_child(cwd, [&] {
        // Programs that a plug-in starts (the datapath compiler) are found
        // beside the host.
        std::string program = HOST_PROGRAM;
        std::string path = program.substr(0, program.rfind('/'));
        if (const char *inherited = getenv("PATH"))
            path += std::string(":") + inherited;
        setenv("PATH", path.c_str(), 1);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(HOST_PROGRAM));
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(HOST_PROGRAM, argv.data());
    });
}

// The plug-ins that `tzl_host --list` names: its lines that do not begin
// with a blank (those that do are version entries). Empty, with the run's
// error output in `error`, when the listing fails.
inline std::vector<std::string> listed_plugins(const std::string &cwd, std::string &error)
{
    RUN list = run_host({"--list"}, cwd);
    std::vector<std::string> plugins;
    error = list.status == 0 ? std::string() : "tzl_host --list exited " + std::to_string(list.status) + ": " + list.err;
    std::istringstream lines(list.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != ' ')
            plugins.push_back(line);
    return plugins;
}

}  // namespace

#endif
