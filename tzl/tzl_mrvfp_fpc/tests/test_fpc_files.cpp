// The files of a compilation cycle when they are in the way or cannot be
// written or read whole: kernel programs and reports written over /dev/full,
// on a full disk, through links and over earlier files, and reports that
// are directories or cannot be read.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "fake_compiler.h"
#include "generator_testing.h"
#include "tzl_mrvfp_fpc_driver.h"

namespace {

namespace fs = std::filesystem;

// Runs a table of file situations, each in a directory of its own. A row's files and setup
// commands are put in place, one driver call is made there, and its result, its standard output
// and the directory's final contents are joined into one text that is compared with the text built
// from the row. Rows that need a full disk do this in a forked child with a small mounted file
// system and send the text back through a pipe; where the mount is refused, the row is reported as
// skipped.
enum class ACTION { write_program, compile, read_latency };

// The earlier files are written before the setup commands run, so a link made by the setup can
// point at one of them.
struct ROW {
    const char *what;
    std::map<std::string, std::string> files;  // written before
    const char *setup;                          // shell commands run then
    ACTION action;
    bool full_disk;
    bool result;          // the call's success
    const char *printed;  // the whole standard output of the call
    // A link is given as "-> target" and a directory as "<directory>"; anything else is given by
    // its content.
    std::map<std::string, std::string> left;  // the whole directory afterwards
};

const char kEarlier[] = "earlier\n";
const char kProgram[] = "float a, y;\nvoid main() {\ny = a * a;\n}\n";
// Must match the script's default output byte for byte, including the four blanks after the 7.
const char kReport[] = "* REPORT\n Maximum Latency 7    \n";

// A failed write must leave the earlier file as it was, and a write through a link must keep the
// link and change its target. /proc/self/mem can be opened, but reading it from offset 0 fails, so
// that row covers an error after a successful open.
const ROW kRows[] = {
    {"a program written over an earlier one", {{"a.c", kEarlier}}, "", ACTION::write_program, false, true, "",
     {{"a.c", kProgram}}},
    {"a program written through a link", {{"real.c", kEarlier}}, "ln -s real.c a.c", ACTION::write_program, false,
     true, "", {{"a.c", "-> real.c"}, {"real.c", kProgram}}},
    {"a program written to /dev/full", {}, "ln -s /dev/full a.c", ACTION::write_program, false, false,
     "Unable to write the file a.c whole (No space left on device).\n", {{"a.c", "-> /dev/full"}}},
    {"a program on a full disk", {{"a.c", kEarlier}}, "", ACTION::write_program, true, false,
     "Unable to write the file a.c whole (No space left on device).\n", {{"a.c", kEarlier}}},
    {"a program where a directory is", {}, "mkdir a.c", ACTION::write_program, false, false,
     "Unable to open the file a.c for writing.\n", {{"a.c", "<directory>"}}},
    {"a report written over an earlier one", {{"a.c.out", kEarlier}}, "", ACTION::compile, false, true, "",
     {{"a.c.out", kReport}}},
    {"a report written to /dev/full", {}, "ln -s /dev/full a.c.out", ACTION::compile, false, false,
     "Unable to write the file a.c.out whole (No space left on device).\n", {{"a.c.out", "-> /dev/full"}}},
    {"a report on a full disk", {{"a.c.out", kEarlier}}, "", ACTION::compile, true, false,
     "Unable to write the file a.c.out whole (No space left on device).\n", {{"a.c.out", kEarlier}}},
    {"a report that is a directory", {}, "mkdir a.c.out", ACTION::read_latency, false, false,
     "Unable to open the file a.c.out for reading.\n", {{"a.c.out", "<directory>"}}},
    {"a report that cannot be read", {}, "ln -s /proc/self/mem a.c.out", ACTION::read_latency, false, false,
     "Unable to open the file a.c.out for reading.\n", {{"a.c.out", "-> /proc/self/mem"}}},
};

std::string whole_file(const fs::path &path)
{
    std::string text;
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return text;
    char block[4096];
    size_t count;
    while ((count = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, count);
    std::fclose(file);
    return text;
}

// What the directory holds, the stand-in compiler's record left out.
std::string listing(const fs::path &dir)
{
    // Directory iteration has no fixed order; the map sorts by name so that the text can be
    // compared.
    std::map<std::string, std::string> left;
    for (const auto &entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name == "fpc_args.txt" || name == "fill")
            continue;
        // Links have to be tested first, since the other checks follow them. A link to /dev/full
        // would otherwise be read as a file, and that device supplies zero bytes without end.
        if (entry.is_symlink())
            left[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            left[name] = "<directory>";
        else
            left[name] = whole_file(entry.path());
    }
    std::string text;
    for (const auto &[name, content] : left)
        text += name + ": " + content + "|\n";
    return text;
}

// Gives the expected side the same form as the directory listing. The bar marks where the content
// ends: a.c holding "earlier" and a newline becomes "a.c: earlier", a line break, then "|".
std::string listing(const std::map<std::string, std::string> &left)
{
    std::string text;
    for (const auto &[name, content] : left)
        text += name + ": " + content + "|\n";
    return text;
}

// Runs the row's call in `dir`; the result, what it printed and what it left.
std::string run_row(const ROW &row, const fs::path &dir)
{
    for (const auto &[name, content] : row.files) {
        FILE *file = std::fopen((dir / name).c_str(), "wb");
        if (file != nullptr) {
            std::fwrite(content.data(), 1, content.size(), file);
            std::fclose(file);
        }
    }
    // The cd happens in the shell that system() starts, so the test's own directory does not
    // change. The text returned on failure can match no row, because expected texts begin with
    // true or false.
    if (*row.setup != '\0' && std::system(("cd '" + dir.string() + "' && " + row.setup).c_str()) != 0)
        return "setup failed";
    if (row.full_disk) {
        // Fill the disk to its last byte.
        const int fill = open((dir / "fill").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        static const char block[4096] = {};
        while (fill >= 0 && write(fill, block, sizeof block) > 0) {
        }
        if (fill >= 0)
            close(fill);
    }
    char here[4096];
    // The driver calls below use bare names such as a.c, so the process has to be inside the row's
    // directory.
    if (getcwd(here, sizeof here) == nullptr || chdir(dir.c_str()) != 0)
        return "no directory";
    bool result = false;
    ::testing::internal::CaptureStdout();
    switch (row.action) {
    case ACTION::write_program:
        result = tzl_mrvfp_write_text_file("a.c", kProgram);
        break;
    case ACTION::compile:
        // No report header is asked for, so the report holds just the script's output. The program
        // a.c need not exist, since the script never opens it.
        result = tzl_mrvfp_compile("a.c", "tzl_mrvfpc a.c -sy -xc 16", false) == TZL_MRVFP_FPC_RESULT::compiled;
        break;
    case ACTION::read_latency: {
        int latency = 0;
        result = tzl_mrvfp_read_latency("a.c.out", latency);
        break;
    }
    }
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // A failed return is added to the answer, so it fails this row instead of quietly upsetting
    // the next ones.
    const bool back = chdir(here) == 0;
    std::remove((dir / "fill").c_str());
    return std::string(result ? "true" : "false") + "\n" + printed + "--\n" + listing(dir) + (back ? "" : "no way back");
}

// Runs a full-disk row in a child with a small file system of its own
// mounted on `dir`; empty when that cannot be had, with the reason.
std::string run_on_full_disk(const ROW &row, const fs::path &dir, std::string &why)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string answer;
        // The child gets its own mount namespace, and making its mounts private keeps the new one
        // from spreading to the rest of the system. The file system is visible only there, so the
        // child must also do the listing. A leading "!" marks a reason instead of an answer; no
        // text from run_row starts with it.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") != 0)
            answer = "!" + std::string(std::strerror(errno));
        else
            answer = run_row(row, dir);
        size_t done = 0;
        while (done < answer.size()) {
            // A write to a pipe may take only part of the text, so the loop goes on from what was
            // accepted.
            const ssize_t n = write(channel[1], answer.data() + done, answer.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        // Ends the child without the exit handlers or the flushing of stdio buffers copied from
        // the parent, which could print pending test output twice.
        _exit(0);
    }
    // The parent must give up its copy of the write end, or the read loop below would never see
    // the end of the data.
    close(channel[1]);
    std::string answer;
    char block[4096];
    ssize_t n;
    // Reading comes before waiting: a child whose answer overfills the pipe blocks until someone
    // reads, and would never exit.
    while ((n = read(channel[0], block, sizeof block)) > 0)
        answer.append(block, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!answer.empty() && answer[0] == '!') {
        why = "a small file system cannot be mounted in a mount namespace here (" + answer.substr(1) +
              "; it needs root)";
        return "";
    }
    return answer;
}

using FpcFiles = CompilerDirectory;

TEST_F(FpcFiles, EveryRowEndsWithItsResultMessageAndFilesOnDisk)
{
    // "report" is not a mode the script knows, so it takes the default branch and prints the text
    // of kReport.
    use_fake_compiler("report");
    int number = 0;
    for (const ROW &row : kRows) {
        SCOPED_TRACE(row.what);
        // Numbered directories, row0, row1 and so on, keep one row's files out of the next row's
        // listing.
        const fs::path dir = fs::path(m_dir.path()) / ("row" + std::to_string(number++));
        fs::create_directory(dir);
        std::string why;
        const std::string answer = row.full_disk ? run_on_full_disk(row, dir, why) : run_row(row, dir);
        if (answer.empty()) {
            std::cout << "[  SKIPPED ] row \"" << row.what << "\": " << why << "\n";
            continue;
        }
        // Built in the same layout as run_row's answer: the result, the printed text, a "--" line,
        // then the listing.
        EXPECT_EQ(answer,
                  std::string(row.result ? "true" : "false") + "\n" + row.printed + "--\n" + listing(row.left));
    }
}

}  // namespace
