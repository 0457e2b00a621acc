// suite_bench: times the suite's heavy jobs beside a yardstick that does the
// same work (reading and writing the same netlist, compiling the same program
// text, encrypting the same stream) and prints the medians, their ratio and
// the peak memory of each side.
//
//   suite_bench [--build DIR] [--work DIR] [--rounds N]
//
// DIR is a release build tree (bin/ and lib/); the work directory receives
// the generated files.  Yardsticks missing from the machine are reported as
// such and their rows carry no ratio.
#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "core_fileio_whole.h"
#include "suite_bench.h"

Sample run_program(const std::vector<std::string> &args, const std::string &cwd)
{
    Sample sample;
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(127);
        std::FILE *null_out = std::freopen("/dev/null", "w", stdout);
        std::FILE *null_err = std::freopen("/dev/null", "w", stderr);
        (void)null_out;
        (void)null_err;
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0)
        return sample;
    int status = 0;
    struct rusage usage;
    std::memset(&usage, 0, sizeof usage);
    if (wait4(pid, &status, 0, &usage) != pid)
        return sample;
    sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sample.peak_kb = usage.ru_maxrss;
    sample.result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    sample.ok = sample.result == 0;
    return sample;
}

namespace {

std::string cwd_path()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

std::string absolute(const std::string &path) { return path[0] == '/' ? path : cwd_path() + "/" + path; }

// The files of a directory whose names end in suffix, sorted.
std::vector<std::string> files_ending(const std::string &directory, const std::string &suffix)
{
    std::vector<std::string> files;
    if (DIR *dir = opendir(directory.c_str())) {
        while (const dirent *entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                files.push_back(directory + "/" + name);
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool on_path(const std::string &program)
{
    std::string command = "command -v " + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

long file_size(const std::string &path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<long>(in.tellg()) : -1;
}

struct Generation {
    std::string name;
    std::string plugin;
    std::string parameters;
    std::vector<std::string> ports;
    bool yardstick;
};

// A datapath program of n random additions, subtractions and products over
// sixteen inputs, each statement reading recent results.  False, with a line
// naming the file, when it could not be written whole.
bool write_program(const std::string &path, int n)
{
    std::mt19937 rng(1);
    std::ofstream out(path);
    out << "float ";
    for (int k = 0; k < 16; ++k)
        out << "i" << k << ", ";
    out << "result;\nvoid main() {\n";
    for (int k = 0; k < n; k += 20) {
        out << "float ";
        for (int j = k; j < std::min(n, k + 20); ++j)
            out << (j > k ? ", " : "") << "t" << j;
        out << ";\n";
    }
    std::vector<std::string> values;
    for (int k = 0; k < 16; ++k)
        values.push_back("i" + std::to_string(k));
    const char operators[] = {'+', '-', '*'};
    for (int k = 0; k < n; ++k) {
        size_t window = std::min<size_t>(values.size(), 40);
        std::uniform_int_distribution<size_t> pick(values.size() - window, values.size() - 1);
        std::string a = values[pick(rng)];
        std::string b = values[pick(rng)];
        out << "t" << k << " = " << a << " " << operators[rng() % 3] << " " << b << ";\n";
        values.push_back("t" + std::to_string(k));
    }
    out << "result = t" << n - 1 << ";\n}\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "suite_bench: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// What the jobs need of the build tree: its programs in bin/ and the
// plug-ins in lib/.  A line on standard error for each that is not there;
// false when one is missing, or when the build folder itself is.
bool build_has_everything(const std::string &build, const std::vector<std::string> &plugins)
{
    std::error_code error;
    if (!std::filesystem::is_directory(build, error)) {
        std::fprintf(stderr, "suite_bench: the build folder %s %s\n", build.c_str(),
                     std::filesystem::exists(build, error) ? "is not a folder" : "does not exist");
        return false;
    }
    bool ok = true;
    for (const char *program :
         {"tzl_host", "tzl_mrvfpc", "tzl_padd_wide_sum", "tzl_flow_mgr_wide_flow", "dset_device_bench"}) {
        const std::string path = build + "/bin/" + program;
        if (access(path.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "suite_bench: %s is missing: the jobs that run it cannot run\n", path.c_str());
            ok = false;
        }
    }
    std::vector<std::string> names = plugins;
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::string &plugin : names) {
        const std::string path = build + "/lib/lib" + plugin + ".so";
        if (!std::filesystem::is_regular_file(path, error)) {
            std::fprintf(stderr, "suite_bench: the plug-in %s is missing (%s): its jobs cannot run\n", plugin.c_str(),
                         path.c_str());
            ok = false;
        }
    }
    return ok;
}

// Runs of a program one after the other as one sample: their times added,
// the largest peak.
template <typename F>
Sample runs_in_a_row(int count, F one_run)
{
    Sample all;
    all.ok = true;
    all.result = 0;
    for (int i = 0; i < count && all.ok; ++i) {
        const Sample one = one_run();
        all.seconds += one.seconds;
        all.peak_kb = std::max(all.peak_kb, one.peak_kb);
        all.ok = one.ok;
        all.result = one.result;
    }
    return all;
}

}  // namespace

bool make_folder(const std::string &path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (!error && std::filesystem::is_directory(path, error))
        return true;
    std::fprintf(stderr, "suite_bench: cannot create the folder %s: %s\n", path.c_str(),
                 error ? error.message().c_str() : "a file of that name is in the way");
    return false;
}

static void print_header()
{
    std::printf("%-44s %10s %10s %7s %9s %9s %7s\n", "job", "ours s", "yard s", "ratio", "ours MB",
                "yard MB", "mem");
}

void print_row(const std::string &job, const Measure &ours, const Measure &yard, bool rate)
{
    if (!ours.ok) {
        std::printf("%-44s %10s\n", job.c_str(), "failed");
        return;
    }
    if (!yard.ok) {
        std::printf("%-44s %10.3f %10s %7s %9.1f\n", job.c_str(), ours.seconds, "-", "-",
                    ours.peak_kb / 1024.0);
        return;
    }
    // For a rate (bytes per second) the ratio is ours over the yardstick's
    // speed, that is the yardstick's time over ours.
    double ratio = rate ? yard.seconds / ours.seconds : ours.seconds / yard.seconds;
    std::printf("%-44s %10.3f %10.3f %7.2f %9.1f %9.1f %7.2f\n", job.c_str(), ours.seconds, yard.seconds,
                ratio, ours.peak_kb / 1024.0, yard.peak_kb / 1024.0,
                yard.peak_kb ? static_cast<double>(ours.peak_kb) / yard.peak_kb : 0.0);
}

int main(int argc, char **argv)
{
    std::string build = "build";
    std::string work = "out/bench";
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--build" && i + 1 < argc)
            build = argv[++i];
        else if (arg == "--work" && i + 1 < argc)
            work = argv[++i];
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: suite_bench [--build DIR] [--work DIR] [--rounds N]\n");
            return 2;
        }
    }
    if (!make_folder(work))
        return 1;

    const std::vector<Generation> generations = {
        {"divider 64/64, pipeline 66, Korvel III", "tzl_lpm_divide",
         "LPM_WIDTHN=64,LPM_WIDTHD=64,LPM_PIPELINE=66,DEVICE_FAMILY=Korvel III",
         {"numer", "denom", "quotient", "remain", "clock"}, true},
        {"multiplexer 256 x 32, pipeline 3", "tzl_lpm_mux",
         "LPM_WIDTH=32,LPM_SIZE=256,LPM_WIDTHS=8,LPM_PIPELINE=3,DEVICE_FAMILY=Korvel III",
         {"data", "sel", "result", "clock"}, true},
        {"comparator 2048 bits, pipeline 4", "tzl_lpm_compare",
         "LPM_WIDTH=2048,LPM_PIPELINE=4,LPM_REPRESENTATION=UNSIGNED,DEVICE_FAMILY=Korvel III",
         {"dataa", "datab", "alb", "aeb", "agb", "clock"}, true},
        {"multiplexer 64 x 200, Korvel, no pipeline", "tzl_lpm_mux",
         "LPM_WIDTH=64,LPM_SIZE=200,LPM_WIDTHS=8,DEVICE_FAMILY=Korvel", {"data", "sel", "result"}, false},
    };
    // Units whose size comes from their tables: generating each beside
    // Icarus compiling the Verilog it wrote.
    struct Unit {
        std::string name;
        std::string plugin;
        std::string parameters;
        std::vector<std::string> ports;
    };
    const std::vector<Unit> units = {
        {"exponential (11, 52)", "tzl_mrvfp_exp", "WIDTH_EXP=11,WIDTH_MAN=52,PIPELINE=25,DEVICE_FAMILY=Korvel",
         {"clock", "clk_en", "aclr", "data", "result", "nan", "overflow", "underflow", "zero"}},
        {"logarithm (11, 52)", "tzl_mrvfp_log", "WIDTH_EXP=11,WIDTH_MAN=52,PIPELINE=34,DEVICE_FAMILY=Korvel",
         {"clock", "clk_en", "aclr", "data", "result", "nan", "zero"}},
        {"sine", "tzl_mrvfp_sincos", "OPERATION=SIN,PIPELINE=36,DEVICE_FAMILY=Korvel", {"clock", "data", "result"}},
        {"arctangent", "tzl_mrvfp_atan", "PIPELINE=35,DEVICE_FAMILY=Korvel",
         {"clock", "clk_en", "aclr", "data", "result"}},
        {"SRT divider (11, 52)", "tzl_mrvfp_div", "WIDTH_EXP=11,WIDTH_MAN=52,PIPELINE=61,DEVICE_FAMILY=Korvel",
         {"clock", "clk_en", "aclr", "dataa", "datab", "result", "overflow", "underflow", "zero", "nan"}},
    };
    // A job that cannot run at all (no build, a plug-in or program missing
    // from it) stops the benchmark before anything is timed.
    std::vector<std::string> plugins = scale_plugins();
    for (const Generation &job : generations)
        plugins.push_back(job.plugin);
    for (const Unit &unit : units)
        plugins.push_back(unit.plugin);
    for (const char *plugin : {"tzl_mrvcal_dpa_pll", "tzl_lpm_counter", "tzl_mrvaccumulate", "tzl_mrv_p3gxb",
                               "tzl_mrvfp_matrix_inv", "tzl_lpm_divide"})
        plugins.push_back(plugin);
    if (!build_has_everything(build, plugins))
        return 1;
    bool files_written = true;

    const std::string host = build + "/bin/tzl_host";
    // The matrix generators run the datapath compiler found on PATH: this
    // build's first.
    const char *path = std::getenv("PATH");
    const std::string search = absolute(build) + "/bin" + (path ? ":" + std::string(path) : std::string());
    setenv("PATH", search.c_str(), 1);
    const std::string compiler = build + "/bin/tzl_mrvfpc";
    const bool yosys = on_path("yosys");
    const bool gcc = on_path("gcc");
    const bool openssl = on_path("openssl");
    std::printf("suite_bench: %d round(s) a job, medians; ratio = ours / yardstick (for the stream: "
                "our speed / the yardstick's)\n",
                rounds);
    if (!yosys || !gcc || !openssl)
        std::printf("missing yardsticks:%s%s%s\n", yosys ? "" : " yosys", gcc ? "" : " gcc",
                    openssl ? "" : " openssl");
    print_header();

    for (size_t g = 0; g < generations.size(); ++g) {
        const Generation &job = generations[g];
        std::string file = work + "/gen" + std::to_string(g) + ".v";
        std::vector<std::string> args = {host, job.plugin, job.parameters + ",TZL_FILE=" + file};
        args.insert(args.end(), job.ports.begin(), job.ports.end());
        Measure ours = measure(rounds, [&] { return run_program(args); });
        Measure yard;
        if (job.yardstick && yosys && ours.ok) {
            // read_verilog of the file, write_verilog at the end: no script
            // text, so that the names are only names.
            yard = measure(rounds,
                           [&] { return run_program({"yosys", "-q", "-f", "verilog", "-o", work + "/yosys.v", file}); });
        }
        print_row(job.name + " (" + std::to_string(file_size(file) / 1024) + " KB)", ours, yard);
    }

    // The units, beside Icarus compiling the Verilog each wrote.
    const bool icarus = on_path("iverilog");
    if (!icarus)
        std::printf("missing yardstick: iverilog\n");
    for (size_t u = 0; u < units.size(); ++u) {
        const Unit &unit = units[u];
        const std::string file = work + "/unit" + std::to_string(u) + ".v";
        std::vector<std::string> args = {host, unit.plugin, unit.parameters + ",TZL_FILE=" + file};
        args.insert(args.end(), unit.ports.begin(), unit.ports.end());
        Measure ours = measure(rounds, [&] { return run_program(args); });
        Measure yard;
        if (icarus && ours.ok)
            yard = measure(rounds, [&] {
                return run_program({"iverilog", "-g2005", "-o", work + "/unit" + std::to_string(u) + ".vvp", file});
            });
        print_row(unit.name + " beside iverilog (" + std::to_string(file_size(file) / 1024) + " KB)", ours, yard);
    }

    // The DPA PLL calibration per channel: its gates chain across every
    // channel. The larger run beside the half-size one shows how time and
    // memory grow with the channel count (a ratio of 2 is linear).
    {
        auto calibration = [&](int channels) {
            const std::string file = work + "/dpa_pll_" + std::to_string(channels) + ".v";
            std::vector<std::string> args = {host, "tzl_mrvcal_dpa_pll",
                                             "DEVICE_FAMILY=Korvel,CALIBRATE_FOR_ALL_CHANNELS=OFF,NUMBER_OF_CHANNELS=" +
                                                 std::to_string(channels) + ",TZL_FILE=" + file};
            for (const char *port : {"calibration_busy", "clock", "dpa_fifo_reset", "dpa_lock_out", "dpa_lock_reset",
                                     "dpa_locked", "dpa_reset", "pll_locked", "pll_phasecounterselect",
                                     "pll_phasedone", "pll_phasestep", "pll_phaseupdown", "pll_scanclk",
                                     "recalibrate"})
                args.push_back(port);
            return measure(rounds, [&] { return run_program(args); });
        };
        Measure full = calibration(8192);
        Measure half = calibration(4096);
        print_row("DPA PLL calibration 8192 channels, beside 4096", full, half);
    }

    // The calibration at the most channels it takes, in both modes and the
    // three languages: its chains of gates run across all 65,535 channels.
    // One round each (they are the longest generations here); a run whose
    // file does not end as a complete one counts as failed. They run in the
    // work directory, where MHDL's sub-design files go.
    const std::string host_path = absolute(host);
    const std::string work_path = absolute(work);
    for (const char *mode : {"ON", "OFF"}) {
        for (const char *extension : {".v", ".vhd", ".tdf"}) {
            const std::string file = work_path + "/dpa_pll_65535_" + mode + extension;
            std::vector<std::string> args = {host_path, "tzl_mrvcal_dpa_pll",
                                             std::string("DEVICE_FAMILY=Sellan IV,NUMBER_OF_CHANNELS=65535,"
                                                         "CALIBRATE_FOR_ALL_CHANNELS=") +
                                                 mode + ",TZL_FILE=" + file};
            for (const char *port : {"pll_phasedone", "pll_scanclk", "pll_locked", "clock", "pll_phaseupdown",
                                     "pll_phasestep", "pll_phasecounterselect", "dpa_locked"})
                args.push_back(port);
            Measure ours = measure(1, [&] {
                Sample sample = run_program(args, work_path);
                sample.ok = sample.ok && fio_file_ends_with(file, "VALID FILE\n");
                return sample;
            });
            print_row(std::string("DPA PLL calibration 65535 channels, ") +
                          (mode[1] == 'N' ? "all channels" : "per channel") + ", " + (extension + 1) + " (" +
                          std::to_string(file_size(file) / (1024 * 1024)) + " MB)",
                      ours, Measure());
        }
    }

    // The counter at its largest width: one array of Korvel logic cells,
    // one cell a bit, written as an instance per cell. The full width beside
    // the half, in each language, shows how time and memory grow with the
    // number of slices (a ratio of 2 is linear).
    for (const char *extension : {".v", ".vhd", ".tdf"}) {
        auto counter = [&](int width) {
            const std::string file = work_path + "/counter_" + std::to_string(width) + extension;
            return measure(rounds, [&] {
                return run_program({host_path, "tzl_lpm_counter",
                                    "LPM_WIDTH=" + std::to_string(width) + ",DEVICE_FAMILY=Korvel,TZL_FILE=" + file,
                                    "clock", "q", "cout"},
                                   work_path);
            });
        };
        Measure full = counter(65536);
        Measure half = counter(32768);
        print_row(std::string("counter 65536 bits (") + (extension + 1) + "), beside 32768", full, half);
    }

    // The counter and the accumulator at 65,536 bits on the families whose
    // cells are arrays of register and combinational cells wired cell by
    // cell through ranges of the arrays' ports (Korvel II, its other name
    // Brellin, and Pendra II), in each language; one round each. A run whose
    // file does not end as a complete one counts as failed.
    for (const char *family : {"Korvel II", "Pendra II", "Brellin"}) {
        for (const char *extension : {".v", ".vhd", ".tdf"}) {
            struct Wide {
                const char *name;
                const char *plugin;
                std::string parameters;
                std::vector<std::string> ports;
            };
            const Wide jobs[] = {
                {"counter", "tzl_lpm_counter", "LPM_WIDTH=65536", {"clock", "q", "cout"}},
                {"accumulator", "tzl_mrvaccumulate",
                 "WIDTH_IN=65536,WIDTH_OUT=65544,EXTRA_LATENCY=2,LPM_REPRESENTATION=SIGNED",
                 {"data", "clock", "result"}},
            };
            for (const Wide &job : jobs) {
                std::string stem = std::string(job.name) + "_65536_" + family + extension;
                std::replace(stem.begin(), stem.end(), ' ', '_');
                const std::string file = work_path + "/" + stem;
                std::vector<std::string> args = {host_path, job.plugin,
                                                 job.parameters + ",DEVICE_FAMILY=" + family + ",TZL_FILE=" + file};
                args.insert(args.end(), job.ports.begin(), job.ports.end());
                Measure ours = measure(1, [&] {
                    Sample sample = run_program(args, work_path);
                    sample.ok = sample.ok && fio_file_ends_with(file, "VALID FILE\n");
                    return sample;
                });
                print_row(std::string(job.name) + " 65536 bits, " + family + ", " + (extension + 1) + " (" +
                              std::to_string(file_size(file) / (1024 * 1024)) + " MB)",
                          ours, Measure());
            }
        }
    }

    // The transceiver block at the widest configuration its port widths
    // allow (eight channels of 40 bits in two bonded quads, full-width
    // reconfiguration data), beside Icarus compiling it with the models of
    // the transceiver atoms and the PLL.
    {
        const std::string file = work + "/transceiver.v";
        std::vector<std::string> args = {
            host, "tzl_mrv_p3gxb",
            "DEVICE_FAMILY=Pendra IV,number_of_channels=8,number_of_quads=2,pll_control_width=2,"
            "gxb_powerdown_width=2,tx_channel_width=40,rx_channel_width=40,tx_dwidth_factor=4,rx_dwidth_factor=4,"
            "reconfig_dprio_mode=4,tx_datainfull_width=44,rx_dataoutfull_width=64,rx_word_aligner_num_byte=4,"
            "tx_digitalreset_port_width=8,rx_digitalreset_port_width=8,tx_channel_bonding=x4,rx_channel_bonding=x4,"
            "tx_clkout_width=8,TZL_FILE=" + file};
        for (const char *port : {"pll_inclk", "tx_datain", "rx_dataout", "rx_datain", "tx_dataout", "tx_datainfull",
                                 "rx_dataoutfull", "tx_ctrlenable", "rx_ctrldetect", "rx_patterndetect",
                                 "rx_syncstatus", "rx_errdetect", "rx_disperr", "rx_a1detect", "rx_k1detect",
                                 "reconfig_togxb", "reconfig_fromgxb", "tx_digitalreset", "rx_digitalreset",
                                 "rx_analogreset", "rx_clkout", "tx_clkout", "coreclkout"})
            args.push_back(port);
        Measure ours = measure(rounds, [&] { return run_program(args); });
        Measure yard;
        if (icarus && ours.ok)
            yard = measure(rounds, [&] {
                return run_program({"iverilog", "-g2005", "-o", work + "/transceiver.vvp", file,
                                    std::string(SUITE_SOURCE_DIR) + "/outside/tzl_mossik/models/mossik_atoms.v",
                                    std::string(SUITE_SOURCE_DIR) + "/outside/tzl_mrvpll/models/mrvpll.v"});
            });
        print_row("transceiver block 8 x 40, beside iverilog (" + std::to_string(file_size(file) / 1024) + " KB)",
                  ours, yard);
    }

    // The adder tree: a program of the adder-tree library writes a sum of 48
    // operands of 32 bits in a pipelined tree, beside Icarus compiling it with
    // the multiplexer primitives it names.
    {
        const std::string directory = absolute(work) + "/padd";
        Measure ours;
        if (make_folder(directory))
            ours = measure(rounds, [&] { return run_program({build + "/bin/tzl_padd_wide_sum", directory}); });
        Measure yard;
        const std::string file = directory + "/wide_sum.v";
        if (icarus && ours.ok)
            yard = measure(rounds, [&] {
                return run_program({"iverilog", "-g2005", "-o", directory + "/wide_sum.vvp", file,
                                    std::string(SUITE_SOURCE_DIR) + "/framework/nbl/tests/models/nbl_mux_primitives.v"});
            });
        print_row("adder tree 48 x 32, beside iverilog (" + std::to_string(file_size(file) / 1024) + " KB)", ours,
                  yard);
    }

    // The trigger flow manager: a program builds a flow of 32 states with
    // wide counters through the tree builder and writes its module, beside
    // Icarus compiling it with the cell models of the counters.
    {
        const std::string directory = absolute(work) + "/flow";
        Measure ours;
        if (make_folder(directory))
            ours = measure(rounds, [&] { return run_program({build + "/bin/tzl_flow_mgr_wide_flow", directory}); });
        Measure yard;
        const std::string file = directory + "/flow32.v";
        if (icarus && ours.ok) {
            std::vector<std::string> compile = {"iverilog", "-g2005", "-s", "flow32", "-o", directory + "/flow32.vvp",
                                                file};
            for (const char *model : {"/outside/tzl_korvel/tests/models/korvel_lcell.v",
                                      "/outside/tzl_korvelii/tests/models/brellin_cells.v",
                                      "/outside/tzl_pendraii/tests/models/pendraii_cells.v"})
                compile.push_back(std::string(SUITE_SOURCE_DIR) + model);
            yard = measure(rounds, [&] { return run_program(compile); });
        }
        print_row("trigger flow 32 states, beside iverilog (" + std::to_string(file_size(file) / 1024) + " KB)",
                  ours, yard);
    }

    // The matrix inverse of the largest size its checks admit (288 x 288 in
    // 48 blocks, double precision), generated in a directory of its own with
    // the datapath compiler runs it makes, beside Icarus compiling the set of
    // files it leaves with the primitives' models.  Each round starts in an
    // empty directory so that every round compiles its kernels.
    {
        const std::string directory = absolute(work) + "/inverse";
        const std::vector<std::string> args = {
            absolute(host), "tzl_mrvfp_matrix_inv",
            "WIDTH_EXP=11,WIDTH_MAN=52,DIMENSION=288,BLOCKS=48,DEVICE_FAMILY=Korvel V,TZL_FILE=mi.v",
            "sysclk", "enable", "reset", "load", "datain", "busy", "dataout", "outvalid", "done"};
        Measure ours = measure(rounds, [&] {
            std::error_code error;
            std::filesystem::remove_all(directory, error);
            if (error) {
                std::fprintf(stderr, "suite_bench: cannot empty the folder %s: %s\n", directory.c_str(),
                             error.message().c_str());
                return Sample();
            }
            if (!make_folder(directory))
                return Sample();
            return run_program(args, directory);
        });
        Measure yard;
        long bytes = 0;
        if (ours.ok) {
            std::vector<std::string> compile = {"iverilog", "-g2005", "-s", "mi", "-o", directory + "/mi.vvp"};
            for (const std::string &file : files_ending(directory, ".v")) {
                compile.push_back(file);
                bytes += file_size(file);
            }
            for (const char *model : {"lpm_add_sub.v", "lpm_mult.v", "mrvmult_add.v", "mrvshift_taps.v"})
                compile.push_back(std::string(SUITE_SOURCE_DIR) + "/tools/primitive_models/verilog/" + model);
            if (icarus)
                yard = measure(rounds, [&] { return run_program(compile, directory); });
        }
        print_row("matrix inverse 288, 48 blocks, double, beside iverilog (" + std::to_string(bytes / 1024) +
                      " KB)",
                  ours, yard);
    }

    // Growth: time per output byte of the divider over its widths.
    for (int width : {16, 32, 64}) {
        std::string file = work + "/div" + std::to_string(width) + ".v";
        std::string w = std::to_string(width);
        Measure ours = measure(rounds, [&] {
            return run_program({host, "tzl_lpm_divide",
                                "LPM_WIDTHN=" + w + ",LPM_WIDTHD=" + w + ",LPM_PIPELINE=" +
                                    std::to_string(width + 2) + ",DEVICE_FAMILY=Korvel III,TZL_FILE=" + file,
                                "numer", "denom", "quotient", "remain", "clock"});
        });
        long size = file_size(file);
        if (ours.ok && size > 0)
            std::printf("growth: divider %2d bits: %8ld bytes in %7.3f s, %7.3f us per byte\n", width, size,
                        ours.seconds, ours.seconds * 1e6 / size);
    }

    // The compiler beside gcc -O0 on the same program text, and its growth.
    for (int statements : {1000, 4000, 16000}) {
        // The compiler takes a bare file name and writes beside it.
        std::string name = "prog" + std::to_string(statements) + ".c";
        std::string program = work + "/" + name;
        const bool written = write_program(program, statements);
        files_written = files_written && written;
        std::string compiler_path = absolute(compiler);
        Measure ours;
        if (written)
            ours = measure(rounds, [&] { return run_program({compiler_path, name}, work); });
        Measure yard;
        if (gcc && written)
            yard = measure(rounds, [&] {
                return run_program({"gcc", "-O0", "-w", "-c", "-x", "c", program, "-o", work + "/prog.o"});
            });
        print_row("compiler, " + std::to_string(statements) + " statements", ours, yard);
        if (ours.ok)
            std::printf("growth: compiler %5d statements: %7.2f us per statement\n", statements,
                        ours.seconds * 1e6 / statements);
    }

    // The Device page opened on a family of 3000 parts and a project of 20000
    // locations, a name filter typed letter by letter (one table fill a
    // letter), then a change to a device of the same footprint converting
    // every location and the apply writing them; beside sort over the same
    // rows once a letter, once more, and twice for the change and the apply.
    {
        const std::string page = absolute(build + "/bin/dset_device_bench");
        const std::string rows = absolute(work + "/dset_rows.txt");
        const std::string filter = "k5b1000";
        Measure ours = measure(rounds, [&] { return run_program({page, "3000", "20000", filter, rows}); });
        const int sorts = static_cast<int>(filter.size()) + 3;
        Measure yard;
        if (ours.ok)
            yard = measure(rounds, [&] { return runs_in_a_row(sorts, [&] { return run_program({"sort", rows}); }); });
        print_row("device page 3000 parts, 20000 locations, filter typed, device changed and applied", ours, yard);
    }

    files_written = run_aes_jobs(rounds, work, openssl) && files_written;
    run_flash_jobs(rounds);
    const bool scaled = run_scale_jobs(build, work);
    const bool by_family = run_family_scale_jobs(build, work);
    // The tables are the benchmark's result: a standard output that could not
    // take them all (a full disk under a redirection) fails the run.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "suite_bench: cannot write the tables to standard output\n");
        return 1;
    }
    return files_written && scaled && by_family ? 0 : 1;
}
