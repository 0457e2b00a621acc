// The datapath compiler driver of the floating-point matrix generators.
#include "tzl_mrvfp_fpc_driver.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>

#include "core_thread.h"
#include "core_fileio_whole.h"

namespace {

bool same_text(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

// Appends everything that the pipe offers now.  Returns when it is empty.
void drain(THR_PIPE pipe, std::string &output)
{
    static const unsigned chunk = 4096;
    char buffer[chunk + 1];
    unsigned count = 0;
    std::memset(buffer, 0, sizeof buffer);
    while (thr_process_read(pipe, buffer, chunk, &count) == 0) {
        buffer[count] = '\0';
        output.append(buffer, count);  // the count, not the text: output may hold NUL bytes
    }
}

// Writes a file whole or not at all, beside an earlier one and renamed into
// its place when complete.  A file that cannot be created prints "Unable to
// open the file %s for writing.", one that cannot be written whole says so
// with the reason; either way the earlier file is left as it was.
bool write_whole(const std::string &name, const std::string &text, bool at_once)
{
    FIO_REPLACEMENT file;
    const bool opened = file.begin(name);
    if (opened && file.write(text) && (at_once ? file.commit_at_once() : file.commit()))
        return true;
    if (opened)
        std::printf("Unable to write the file %s whole (%s).\n", name.c_str(), std::strerror(file.error()));
    else
        std::printf("Unable to open the file %s for writing.\n", name.c_str());
    std::fflush(stdout);
    return false;
}

}  // namespace

std::string tzl_mrvfp_fpc_command(const std::string &program, const TZL_MRVFP_FPC_TARGET &target)
{
    const bool single = same_text(target.precision, "single");
    std::string options;
    if (target.korvelv_or_quillov && single)
        options += target.multiplier ? " -k5 -mv 2" : " -k5";
    else if (target.korveliii)
        options += " -k3";
    if (single)
        options += " -sy -mm 36";
    else if (same_text(target.precision, "double"))
        options += " -sy";
    if (!target.vhdl)
        options += " -vlg";
    return "tzl_mrvfpc " + program + options + " -xc " + std::to_string(target.cluster);
}

bool tzl_mrvfp_run_process(const std::string &command, const std::string &directory, int &exit_code,
                           std::string &output)
{
    THR_PIPE pipe = nullptr;
    int unused_id = 0;
    THR_PROCESS process = thr_process_create(command.c_str(), directory.c_str(), &pipe, &pipe, 0, &unused_id);
    if (process == nullptr)
        return false;
    std::string collected;
    int code = 0;
    bool ended = false;
    thr_msleep(300);
    for (;;) {
        if (pipe != nullptr)
            drain(pipe, collected);
        const int state = thr_process_wait(process, &code, 1);
        if (state == 0) {
            thr_msleep(10);
            continue;
        }
        if (state == -1)
            thr_process_close_handle(process);
        else
            ended = true;
        break;
    }
    if (pipe != nullptr) {
        // What the compiler wrote between the last read and its end.
        if (ended)
            drain(pipe, collected);
        thr_process_close_pipe(pipe);
    }
    if (!ended)
        return false;
    exit_code = code;
    output = collected;
    return true;
}

TZL_MRVFP_FPC_RESULT tzl_mrvfp_compile(const std::string &program, const std::string &command, bool report_header)
{
    const std::string directory = ".";
    int exit_code = 0;
    std::string output;
    if (!tzl_mrvfp_run_process(command, directory, exit_code, output))
        return TZL_MRVFP_FPC_RESULT::not_started;
    if (exit_code != 0) {
        std::printf("\t> %s\n", command.c_str());
        std::printf("MRVFPC executed with errors (erro code = %d.)\n", exit_code);
        std::fflush(stdout);
        return TZL_MRVFP_FPC_RESULT::failed;
    }
    const std::string report = program + ".out";
    std::string text;
    if (report_header)
        text = "run command:\n\t" + command + "\nin directory " + directory + "\n\n";
    text += output;
    // The report is read back during the run: it takes its name at once.
    if (!write_whole(report, text, true))
        return TZL_MRVFP_FPC_RESULT::report_unwritable;
    return TZL_MRVFP_FPC_RESULT::compiled;
}

bool tzl_mrvfp_write_text_file(const std::string &name, const std::string &text)
{
    return write_whole(name, text, false);
}

bool tzl_mrvfp_write_program_file(const std::string &name, const std::string &text)
{
    return write_whole(name, text, true);
}

bool tzl_mrvfp_read_latency(const std::string &report, int &latency)
{
    // Read whole first: a directory or a file that fails on the way is
    // refused like a missing one.
    std::string text;
    FILE *file = std::fopen(report.c_str(), "rb");
    struct stat status;
    bool read = file != nullptr && fstat(fileno(file), &status) == 0 && !S_ISDIR(status.st_mode);
    if (read) {
        char block[4096];
        size_t count;
        while ((count = std::fread(block, 1, sizeof block, file)) > 0)
            text.append(block, count);
        read = !std::ferror(file);
    }
    if (file != nullptr)
        std::fclose(file);
    if (!read) {
        std::printf("Unable to open the file %s for reading.\n", report.c_str());
        std::fflush(stdout);
        return false;
    }
    static const char key[] = "Maximum Latency";
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find(key);
        if (at == std::string::npos)
            continue;
        const char *value_text = line.c_str() + at + sizeof key - 1;
        while (*value_text == ' ' || *value_text == '\t')
            ++value_text;
        if (!(*value_text >= '0' && *value_text <= '9') &&
            !((*value_text == '-' || *value_text == '+') && value_text[1] >= '0' && value_text[1] <= '9'))
            return false;
        errno = 0;
        char *end = nullptr;
        const long value = std::strtol(value_text, &end, 10);
        if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
            return false;
        latency = static_cast<int>(value);
        return true;
    }
    return false;
}

std::string tzl_mrvfp_term(int row, int column, const char *suffix)
{
    char text[64];
    if (row == 0)
        std::snprintf(text, sizeof text, "(L%03d%s*M%03d%s)", column, suffix, column, suffix);
    else
        std::snprintf(text, sizeof text, "mr%dc%02d%s", row - 1, column, suffix);
    return text;
}

std::string tzl_mrvfp_zeros(int count) { return count < 1 ? std::string() : std::string(count, '0'); }
