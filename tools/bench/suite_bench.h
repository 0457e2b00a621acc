// suite_bench: what its jobs share (timing, the table of results).
#ifndef SUITE_BENCH_H
#define SUITE_BENCH_H

#include <algorithm>
#include <string>
#include <vector>

struct Sample {
    double seconds = 0;
    long peak_kb = 0;
    bool ok = false;
    int result = -1;  // the exit status, or -1 when the program did not exit
};

struct Measure {
    double seconds = 0;  // median
    long peak_kb = 0;    // largest
    bool ok = false;
};

template <typename F>
Measure measure(int rounds, F one_round)
{
    Measure m;
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        Sample s = one_round();
        if (!s.ok)
            return m;
        times.push_back(s.seconds);
        m.peak_kb = std::max(m.peak_kb, s.peak_kb);
    }
    std::sort(times.begin(), times.end());
    m.seconds = times[times.size() / 2];
    m.ok = !times.empty();
    return m;
}

// Runs a program (argv[0] looked up on PATH) with its output discarded, in
// the directory cwd when one is given.
Sample run_program(const std::vector<std::string> &args, const std::string &cwd = std::string());

// One row of the table; for a rate (bytes per second) the ratio is our speed
// over the yardstick's.
void print_row(const std::string &job, const Measure &ours, const Measure &yard, bool rate = false);

// Makes the folder and those above it, whatever characters its name holds
// (no shell); false, with a line naming it on standard error, when it cannot.
bool make_folder(const std::string &path);

// The encryption jobs (suite_bench_aes.cpp); openssl_program tells whether the
// openssl command is there for the stream's yardstick of old.  False when a
// file they need could not be written whole (named on standard error).
bool run_aes_jobs(int rounds, const std::string &work, bool openssl_program);

// The flash programmer on the simulated target (suite_bench_flash.cpp).
void run_flash_jobs(int rounds);

// The plug-ins that the scale tables generate with.
std::vector<std::string> scale_plugins();

// Every generator plug-in at three sizes of the parameter it grows with, in
// the three languages (suite_bench_scale.cpp); one round a cell.  False when
// its folder could not be made.
bool run_scale_jobs(const std::string &build, const std::string &work);

// The same plug-ins at the first two of those sizes on every device family
// each accepts, in the three languages (suite_bench_scale.cpp); one round a
// cell.  False when its folder could not be made.
bool run_family_scale_jobs(const std::string &build, const std::string &work);

#endif
