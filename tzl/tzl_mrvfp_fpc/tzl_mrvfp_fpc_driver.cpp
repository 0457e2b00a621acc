// The datapath compiler driver of the floating-point matrix generators.
#include "tzl_mrvfp_fpc_driver.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <strings.h>

#include "core_thread.h"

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
    FILE *file = std::fopen(report.c_str(), "w");
    bool written = file != nullptr;
    if (written) {
        if (report_header)
            written = std::fprintf(file, "run command:\n\t%s\nin directory %s\n\n", command.c_str(),
                                   directory.c_str()) >= 0;
        written = written && std::fwrite(output.data(), 1, output.size(), file) == output.size();
        written = std::fclose(file) == 0 && written;
    }
    if (!written) {
        std::printf("Unable to open the file %s for writing.\n", report.c_str());
        std::fflush(stdout);
        return TZL_MRVFP_FPC_RESULT::report_unwritable;
    }
    return TZL_MRVFP_FPC_RESULT::compiled;
}

bool tzl_mrvfp_write_text_file(const std::string &name, const std::string &text)
{
    FILE *file = std::fopen(name.c_str(), "w");
    bool written = file != nullptr;
    if (written) {
        written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        written = std::fclose(file) == 0 && written;
    }
    if (!written) {
        std::printf("Unable to open the file %s for writing.\n", name.c_str());
        std::fflush(stdout);
    }
    return written;
}

bool tzl_mrvfp_read_latency(const std::string &report, int &latency)
{
    std::ifstream in(report, std::ios::binary);
    if (!in) {
        std::printf("Unable to open the file %s for reading.\n", report.c_str());
        std::fflush(stdout);
        return false;
    }
    static const char key[] = "Maximum Latency";
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find(key);
        if (at == std::string::npos)
            continue;
        const char *text = line.c_str() + at + sizeof key - 1;
        while (*text == ' ' || *text == '\t')
            ++text;
        if (!(*text >= '0' && *text <= '9') && !((*text == '-' || *text == '+') && text[1] >= '0' && text[1] <= '9'))
            return false;
        errno = 0;
        char *end = nullptr;
        const long value = std::strtol(text, &end, 10);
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
