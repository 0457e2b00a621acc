// The files of one run are kept or replaced together: a run that fails
// (a design file that cannot be written whole) or that a signal stops
// leaves every earlier file as it was (the design, its sub-designs' files,
// the table it reads) and none of its own.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "host_support.h"

namespace {

// The files of a folder with their bytes (but for the host's captures).
std::map<std::string, std::string> folder_files(const std::string &folder)
{
    std::map<std::string, std::string> files;
    for (const std::string &name : hdl_testing::names_in(folder))
        if (name != ".stdout" && name != ".stderr")
            files[name] = read_file(folder + "/" + name);
    return files;
}

std::string names(const std::map<std::string, std::string> &files)
{
    std::string text;
    for (const auto &file : files)
        text += file.first + " ";
    return text;
}

// Runs the host in `cwd` with the child's environment and limits set by
// `prepare` before it starts.
template <typename PREPARE> RUN run_host_with(const std::vector<std::string> &args, const std::string &cwd,
                                              PREPARE prepare)
{
    return run_in_child(cwd, [&] {
        prepare();
        std::string program = HOST_PROGRAM;
        std::string path = program.substr(0, program.rfind('/'));
        if (const char *inherited = getenv("PATH"))
            path += std::string(":") + inherited;
        setenv("PATH", path.c_str(), 1);
        std::vector<char *> argv = {const_cast<char *>(HOST_PROGRAM)};
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(HOST_PROGRAM, argv.data());
    });
}

std::vector<std::string> request(const char *plugin, const std::string &parameters,
                                 const std::vector<const char *> &ports)
{
    std::vector<std::string> args = {plugin, parameters};
    args.insert(args.end(), ports.begin(), ports.end());
    return args;
}

const std::vector<const char *> TABLE_MULTIPLIER_PORTS = {"clock", "data_in", "result", "sload_data", "result_valid", "sclr"};
const std::vector<const char *> FP_DIVIDER_PORTS = {"clock", "dataa", "datab", "result"};

// A design (with a table beside it, or without one); then a design of the
// same name with another table, whose design file cannot be written whole
// (a file size limit below it, above the table): the run fails, and the
// folder holds the first run's files as they were, no table that the
// second run made.
TEST(HostRunFiles, AFailedRunKeepsTheTableOfTheDesignItKeeps)
{
    struct GENERATION {
        const char *plugin;
        std::string parameters;
        std::vector<const char *> ports;
    };
    struct ROW {
        GENERATION first, second;
        const char *design, *table;
    };
    const std::string memmult = "WIDTH_D=7,WIDTH_C=6,WIDTH_R=14,TOTAL_LATENCY=5,DEVICE_FAMILY=Korvel,"
                                "DATA_REPRESENTATION=SIGNED,COEFF_REPRESENTATION=SIGNED,TZL_FILE=e.v";
    const std::vector<ROW> rows = {
        {{"tzl_mrvmemmult", memmult + ",COEFFICIENT0=-5", TABLE_MULTIPLIER_PORTS},
         {"tzl_mrvmemmult", memmult + ",COEFFICIENT0=27", TABLE_MULTIPLIER_PORTS}, "e.v", "e.hex"},
        {{"tzl_lpm_compare", "LPM_WIDTH=8,DEVICE_FAMILY=Korvel,TZL_FILE=e.v", {"dataa", "datab", "agb"}},
         {"tzl_mrvfp_div", "WIDTH_EXP=8,WIDTH_MAN=23,PIPELINE=14,DEVICE_FAMILY=Korvel III,TZL_FILE=e.v", FP_DIVIDER_PORTS},
         "e.v", "e.hex"},
    };
    for (const ROW &row : rows) {
        SCOPED_TRACE(std::string(row.second.plugin) + " \"" + row.second.parameters + "\"");
        hdl_testing::ScratchDir dir;
        RUN first = run_host(request(row.first.plugin, row.first.parameters, row.first.ports), dir.path());
        ASSERT_EQ(first.status, 0) << first.out << first.err;
        const std::map<std::string, std::string> earlier = folder_files(dir.path());
        ASSERT_TRUE(earlier.count(row.design)) << names(earlier);
        // The second run's table differs from the first's (else the row
        // shows nothing), and fits under the limit that its design passes.
        hdl_testing::ScratchDir probe;
        const std::vector<std::string> second = request(row.second.plugin, row.second.parameters, row.second.ports);
        RUN whole = run_host(second, probe.path());
        ASSERT_EQ(whole.status, 0) << whole.out << whole.err;
        const std::string table = read_file(probe.file(row.table)), design = read_file(probe.file(row.design));
        ASSERT_FALSE(table.empty());
        ASSERT_TRUE(!earlier.count(row.table) || table != earlier.at(row.table));
        const rlim_t limit = table.size() + 64;
        ASSERT_GT(design.size(), limit);
        RUN failed = run_host_with(second, dir.path(), [&] {
            struct rlimit size = {limit, limit};
            setrlimit(RLIMIT_FSIZE, &size);
        });
        EXPECT_EQ(failed.status, 1) << failed.out << failed.err;
        EXPECT_NE(failed.out.find(std::string("File ") + row.design + " cannot be written."), std::string::npos)
            << failed.out;
        EXPECT_EQ(folder_files(dir.path()), earlier) << names(folder_files(dir.path()));
    }
}

// A run that writes its sub-designs into files of their own, stopped by
// SIGINT, SIGTERM or SIGHUP early, midway and late in its writing: the
// files of an earlier run of another design of the same name stay as they
// were, and no file of the stopped run is left, under its name or under
// a temporary one.
TEST(HostRunFiles, AnInterruptedRunLeavesTheEarlierFilesAndNoneOfItsOwn)
{
    struct ROW {
        const char *plugin;
        std::string earlier, stopped;
        std::vector<const char *> ports;
    };
    const std::vector<const char *> divide_ports = {"numer", "denom", "quotient", "remain"};
    const std::vector<ROW> rows = {
        {"tzl_lpm_divide", "LPM_WIDTHN=48,LPM_WIDTHD=48,DEVICE_FAMILY=Korvel,TZL_FILE=e.tdf",
         "LPM_WIDTHN=64,LPM_WIDTHD=64,DEVICE_FAMILY=Korvel,TZL_FILE=e.tdf", divide_ports},
        {"tzl_mrvfp_div", "WIDTH_EXP=8,WIDTH_MAN=23,PIPELINE=14,DEVICE_FAMILY=Korvel III,TZL_FILE=e.v,TZL_SINGLE_OUTPUT_FILE=OFF",
         "WIDTH_EXP=11,WIDTH_MAN=52,PIPELINE=10,DEVICE_FAMILY=Korvel III,TZL_FILE=e.v,TZL_SINGLE_OUTPUT_FILE=OFF",
         FP_DIVIDER_PORTS},
    };
    for (const ROW &row : rows) {
        SCOPED_TRACE(std::string(row.plugin) + " \"" + row.stopped + "\"");
        // How many files the whole run makes.
        hdl_testing::ScratchDir probe;
        RUN whole = run_host(request(row.plugin, row.stopped, row.ports), probe.path());
        ASSERT_EQ(whole.status, 0) << whole.out << whole.err;
        const size_t made = folder_files(probe.path()).size();
        ASSERT_GT(made, 3u) << names(folder_files(probe.path()));
        hdl_testing::ScratchDir dir;
        RUN first = run_host(request(row.plugin, row.earlier, row.ports), dir.path());
        ASSERT_EQ(first.status, 0) << first.out << first.err;
        const std::map<std::string, std::string> earlier = folder_files(dir.path());
        const std::vector<size_t> points = {2, made / 2, made - 1};
        const std::vector<int> signals = {SIGINT, SIGTERM, SIGHUP};
        for (size_t k = 0; k < points.size(); ++k) {
            const int signal_number = signals[k];
            SCOPED_TRACE("signal " + std::to_string(signal_number) + " at file " + std::to_string(points[k]));
            RUN stopped = run_host_with(request(row.plugin, row.stopped, row.ports), dir.path(), [&] {
                setenv("LD_PRELOAD", SIGNAL_AT_FILE_LIBRARY, 1);
                // The preloaded library comes before the sanitizer's runtime.
                const char *options = getenv("ASAN_OPTIONS");
                setenv("ASAN_OPTIONS",
                       ((options && *options ? std::string(options) + ":" : std::string()) + "verify_asan_link_order=0")
                           .c_str(),
                       1);
                setenv("TZL_TEST_SIGNAL_AT", std::to_string(points[k]).c_str(), 1);
                setenv("TZL_TEST_SIGNAL", std::to_string(signal_number).c_str(), 1);
            });
            // Ended by the signal, not by an exit of its own.
            EXPECT_EQ(stopped.status, -1) << stopped.out << stopped.err;
            EXPECT_EQ(folder_files(dir.path()), earlier) << names(folder_files(dir.path()));
        }
    }
}

}  // namespace
