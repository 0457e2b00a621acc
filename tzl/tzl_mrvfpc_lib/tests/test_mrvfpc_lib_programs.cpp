// Whole programs with every operator and built-in of the compiler's
// grammar, in single and double precision, in Long and mixing them,
// compiled under the default settings and under a set that changes the
// latencies, and run on the library file written for compiled datapaths:
// GHDL on the VHDL forms and Icarus on the Verilog forms, with bubbles
// between the starts and enable gaps, each output read at the latency the
// compiler printed and compared with the host's arithmetic.  (The double
// reciprocal and inverse square root run in compiled programs of their own
// in the double inverse tests.)
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysed_library.h"
#include "full_folder.h"
#include "compiled_datapath.h"
#include "vlg_check.h"

namespace {

#ifdef MRVFPC_PROGRAM

using hdl_testing::ValueKind;
using Options = std::vector<std::string>;
using Values = std::vector<double>;

const ValueKind F = ValueKind::Single;
const ValueKind D = ValueKind::Double;
const ValueKind L = ValueKind::Long;

struct Variable {
    const char *name;
    ValueKind kind;
    double low = 0, high = 0;  // random magnitudes (Long: values) of an input
    bool either_sign = false;
};

struct WholeProgram {
    const char *name;
    std::vector<Variable> inputs;
    std::vector<Variable> outputs;
    std::vector<const char *> statements;
    std::function<Values(const Values &)> reference;
    double tolerance;  // units in the last place (Long: absolute)
    std::vector<Values> exact;
    std::vector<std::vector<std::string>> settings = {};  // none: SETTINGS below
};

const char *type_word(ValueKind k) { return k == F ? "float" : k == D ? "double" : "long"; }

std::string program_text(const WholeProgram &p)
{
    std::string text;
    for (const std::vector<Variable> *list : {&p.inputs, &p.outputs})
        for (const Variable &v : *list)
            text += std::string(type_word(v.kind)) + " " + v.name + ";\n";
    text += "void main() {\n";
    for (const char *s : p.statements)
        text += std::string(s) + "\n";
    return text + "}\n";
}

// C's 32-bit Long arithmetic: two's complement, wrapping.
double wrap(long double v)
{
    return double(int32_t(uint32_t(int64_t(v))));
}

double to_long(long double v) { return double(std::trunc(v)); }

const std::vector<WholeProgram> &programs()
{
    static const std::vector<WholeProgram> all = {
        {"fsimple",
         {{"a", F, 0.5, 64, true}, {"b", F, 0.5, 64, true}, {"c", F, 0.5, 64, true}},
         {{"y", F}, {"w", F}},
         {"y = fabs(a) * ldexp(b, -3) - c;", "w = -a;"},
         [](const Values &v) { return Values{std::fabs(v[0]) * std::ldexp(v[1], -3) - v[2], -v[0]}; },
         2,
         {{-2.0, 8.0, 1.0}, {3.0, -16.0, -4.0}}},
        {"fdivide",
         {{"a", F, 0.5, 64, true}, {"b", F, 0.5, 64, true}, {"c", F, 0.5, 64, true}},
         {{"y", F}, {"w", F}, {"x", F}},
         {"y = a / b;", "w = c / (a * b) + b;", "x = 3.0 / a - c / 4.0;"},
         [](const Values &v) { return Values{v[0] / v[1], v[2] / (v[0] * v[1]) + v[1], 3.0 / v[0] - v[2] / 4.0}; },
         3,
         {{6.0, 2.0, 12.0}, {-1.0, 4.0, -8.0}}},
        {"ffunc",
         {{"a", F, 0.25, 64, false}, {"b", F, 0.5, 16, true}, {"c", F, 0.25, 64, false}},
         {{"y", F}, {"w", F}, {"x", F}},
         {"y = sqrt(a);", "w = exp(b) + log(c);", "x = inv(a) * invsqr(c);"},
         [](const Values &v) {
             return Values{std::sqrt(v[0]), std::exp(v[1]) + std::log(v[2]), 1.0 / v[0] / std::sqrt(v[2])};
         },
         4,
         {{4.0, 0.0, 1.0}, {16.0, 0.0, 1.0}}},
        {"dsimple",
         {{"c", D, 32, 64, true}, {"d", D, 0.5, 16, true}, {"e", D, 0.5, 16, true}},
         {{"z", D}, {"u", D}},
         {"z = fabs(c) * ldexp(d, 5) - e * c;", "u = -d;"},
         [](const Values &v) { return Values{std::fabs(v[0]) * std::ldexp(v[1], 5) - v[2] * v[0], -v[1]}; },
         3,
         {{-32.0, 2.0, 1.0}}},
        {"dfunc",
         {{"c", D, 0.5, 64, false}, {"d", D, 0.5, 16, false}, {"e", D, 0.5, 16, false}},
         {{"z", D}, {"u", D}, {"t", D}, {"s", D}},
         {"z = c / d + e;", "u = sqrt(c) * exp(e);", "t = log(d);", "s = 2.5 / d;"},
         [](const Values &v) {
             return Values{v[0] / v[1] + v[2], std::sqrt(v[0]) * std::exp(v[2]), std::log(v[1]), 2.5 / v[1]};
         },
         4,
         {{4.0, 1.0, 0.0}}},
        {"longs",
         {{"m", L, -100000, 100000, false}, {"n", L, -100000, 100000, false}},
         {{"q", L}, {"r", L}},
         {"q = m * n + m - n;", "r = m - 7 * n;"},
         [](const Values &v) {
             const long double m = v[0], n = v[1];
             return Values{wrap(m * n + m - n), wrap(m - 7 * n)};
         },
         0,
         {{2147.0, 1000000.0}, {-1.0, 1.0}, {0.0, 0.0}}},
        {"mixlong",
         {{"a", F, 0.5, 64, true}, {"m", L, -30000, 30000, false}, {"c", D, 0.5, 64, true}},
         {{"y", F}, {"q", L}, {"z", D}, {"g", L}},
         {"y = a * m + m;", "q = a * 1000.0;", "z = c * m + m;", "g = c;"},
         [](const Values &v) {
             const long double a = v[0], m = v[1], c = v[2];
             return Values{double(a * m + m), to_long(double(float(a * 1000.0L))), double(c * m + m), to_long(c)};
         },
         2,
         {{2.0, 3.0, 1.5}}},
        {"mixfloat",
         {{"a", F, 0.5, 64, true}, {"b", F, 0.5, 64, true}, {"c", D, 0.5, 64, true}, {"m", L, -64, 64, false}},
         {{"y", F}, {"x", F}, {"u", D}, {"w", F}, {"v", F}},
         {"y = c + a;", "x = c;", "u = a;", "w = ldexp(b, m);", "v = ldexp(b, a);"},
         [](const Values &v) {
             const long double a = v[0], c = v[2];
             return Values{double(c + a), v[2], v[0], std::ldexp(v[1], int(v[3])),
                           std::ldexp(v[1], int(std::trunc(v[0])))};
         },
         2,
         {{1.0, 2.0, 4.0, 3.0}}},
        // A float divided by a double and the other way round: the float
        // reaches the double divider through its conversion.
        {"mixdiv",
         {{"a", F, 0.5, 64, true}, {"c", D, 0.5, 64, true}},
         {{"z", D}, {"w", D}},
         {"z = a / c;", "w = c / a;"},
         [](const Values &v) { return Values{v[0] / v[1], v[1] / v[0]}; },
         4,
         {{2.0, 4.0}}},
        // The Korvel V setting, under which the library has no double
        // multiplier: the double divider, root, exponential and logarithm.
        {"dkorvelv",
         {{"c", D, 0.5, 64, false}, {"d", D, 0.5, 16, false}, {"e", D, 0.5, 16, false}},
         {{"z", D}, {"u", D}, {"t", D}},
         {"z = c / d + e;", "u = sqrt(c) + exp(e);", "t = log(d);"},
         [](const Values &v) {
             return Values{v[0] / v[1] + v[2], std::sqrt(v[0]) + std::exp(v[2]), std::log(v[1])};
         },
         4,
         {{4.0, 1.0, 0.0}},
         {{"-k5"}, {"-k5", "-ds", "-rc"}}},
        // A float product read by a double sum is a single-precision value
        // (in the internal format, a little finer than a float): the sum
        // is within a float's precision of the exact one.
        {"mixprod",
         {{"a", F, 0.5, 64, true}, {"b", F, 0.5, 64, true}, {"c", D, 0.5, 64, true}},
         {{"z", D}},
         {"z = a * b + c;"},
         [](const Values &v) { return Values{double(static_cast<long double>(v[0]) * v[1] + v[2])}; },
         double(1 << 30),
         {{1.0, 2.0, 4.0}, {3.0, 0.5, 2.0}}},
    };
    return all;
}

// Random inputs within each variable's range; a float input holds a float.
std::function<Values(std::mt19937_64 &)> random_inputs(const std::vector<Variable> &inputs)
{
    return [inputs](std::mt19937_64 &rng) {
        Values v;
        for (const Variable &in : inputs) {
            if (in.kind == L) {
                std::uniform_int_distribution<int64_t> value(int64_t(in.low), int64_t(in.high));
                v.push_back(double(value(rng)));
                continue;
            }
            std::uniform_real_distribution<double> magnitude(in.low, in.high);
            double x = magnitude(rng);
            if (in.either_sign && (rng() & 1))
                x = -x;
            v.push_back(in.kind == F ? double(float(x)) : x);
        }
        return v;
    };
}

hdl_testing::DatapathTest program_test(const WholeProgram &p, const std::string &top, unsigned latency)
{
    hdl_testing::DatapathTest t;
    t.top = top;
    for (const Variable &v : p.inputs)
        t.inputs.push_back({v.name, v.kind});
    for (const Variable &v : p.outputs)
        t.outputs.push_back({v.name, v.kind});
    t.latency = latency;
    t.reference = p.reference;
    t.random_input = random_inputs(p.inputs);
    return t;
}

// The settings besides the defaults: rounding of the conversions, double
// speed, the short normalisation and the wide mantissa change the
// latencies of most cores; the Korvel III device those of the double
// divider, exponential and multiplier, the middle normalisation speed,
// the unpipelined outputs and rounded normalisations theirs, and synthesis
// the delay lines.
const std::vector<Options> SETTINGS = {
    {}, {"-rc", "-ds", "-ns", "1", "-mm", "36"}, {"-k3", "-sy", "-ns", "2", "-op", "-rn"}};

void check_whole_programs(bool verilog)
{
    std::unique_ptr<mrvfpc_lib_testing::AnalysedLibrary> library;
    hdl_testing::ScratchDir dir;
    if (verilog) {
        ASSERT_TRUE(mrvfpc_lib_testing::write_verilog_library(dir, "datapath"));
    } else {
        library = std::make_unique<mrvfpc_lib_testing::AnalysedLibrary>("datapath");
        HDL_TESTING_SKIP_IF_MISSING(library->analysis());
        ASSERT_TRUE(library->analysis().ok) << library->analysis().output;
    }
    std::vector<std::string> sources;
    if (verilog) {
        sources.push_back(dir.file("fpc_lib.v"));
        for (const std::string &m : primitive_models::verilog_files())
            sources.push_back(m);
    }
    std::vector<mrvfpc_lib_testing::PendingCheck> checks;
    for (const WholeProgram &p : programs()) {
        const std::vector<Options> &settings = p.settings.empty() ? SETTINGS : p.settings;
        for (size_t k = 0; k < settings.size(); ++k) {
            Options options = settings[k];
            if (verilog)
                options.push_back("-vlg");
            std::string trace = p.name;
            for (const std::string &o : options)
                trace += " " + o;
            SCOPED_TRACE(trace);
            const std::string name = std::string(p.name) + "_s" + std::to_string(k);
            const mrvfpc_lib_testing::Compiled c =
                mrvfpc_lib_testing::compile_program(dir, name, program_text(p), options);
            ASSERT_EQ(c.status, 0) << c.log;
            const unsigned latency = mrvfpc_lib_testing::printed_latency(c.log);
            ASSERT_GT(latency, 0u) << c.log;
            sources.push_back(dir.file(name + (verilog ? ".v" : ".vhd")));
            checks.push_back(
                mrvfpc_lib_testing::exact_then_random(trace, program_test(p, name, latency), p.exact, p.tolerance));
        }
    }
    if (verilog) {
        mrvfpc_lib_testing::check_together(checks, [&](const std::vector<hdl_testing::DatapathTest> &tests) {
            return hdl_testing::check_datapaths_verilog(tests, sources, dir.path());
        });
        return;
    }
    ASSERT_TRUE(library->seed(dir.path()));
    mrvfpc_lib_testing::check_together(checks, [&](const std::vector<hdl_testing::DatapathTest> &tests) {
        return hdl_testing::check_datapaths_vhdl(tests, sources, dir.path(), library->tools());
    });
}

TEST(MrvfpcLibWholePrograms, EveryOperatorComputesInVhdl) { check_whole_programs(false); }

TEST(MrvfpcLibWholePrograms, EveryOperatorComputesInVerilog) { check_whole_programs(true); }

#ifdef LIB_FILE_PROGRAM

// The library file program in `dir`: its exit status and what it printed.
int write_library_file(const hdl_testing::ScratchDir &dir, const std::string &arguments, std::string &out)
{
    int status = -1;
    out = run_command("cd '" + dir.path() + "' && " LIB_FILE_PROGRAM " " + arguments + " 2>&1", status);
    return status;
}

// The program writes a file that holds the datapath section behind the
// four marker lines; a second run leaves it as it is, a file written for
// the matrix generators gets the datapath section, a file with marker
// lines of another arrangement is left alone with exit 1, and a name that
// cannot name the dummy unit is refused before anything is written.
TEST(MrvfpcLibFileProgram, WritesTheDatapathSectionAndKeepsIt)
{
    for (bool verilog : {false, true}) {
        SCOPED_TRACE(verilog ? "Verilog" : "VHDL");
        hdl_testing::ScratchDir dir;
        const std::string ext = verilog ? ".v" : ".vhd";
        const std::string mark = verilog ? "//" : "--";
        std::string out;
        ASSERT_EQ(write_library_file(dir, std::string("corelib") + (verilog ? " -vlg" : ""), out), 0) << out;
        const std::string text = read_text(dir.file("corelib" + ext));
        const std::string head = (verilog ? "" : mark + "mrvfpc_lib_package\n") + mark + "mrvfpc_lib_matrix_mult\n" +
                                 mark + "mrvfpc_lib_matrix_inv\n" + mark + "mrvfpc_lib_datapath\n";
        EXPECT_EQ(text.substr(0, head.size()), head);
        // The cores themselves are the library's (its contract test).
        EXPECT_NE(text.find(verilog ? "\nmodule nfx_mullong " : "ENTITY nfx_mullong IS\n"), std::string::npos);
        ASSERT_EQ(write_library_file(dir, std::string("corelib") + (verilog ? " -vlg" : ""), out), 0) << out;
        EXPECT_EQ(read_text(dir.file("corelib" + ext)), text);

        hdl_testing::ScratchDir matrix;
        ASSERT_TRUE(verilog ? mrvfpc_lib_testing::write_verilog_library(matrix, "matrix_inv")
                            : mrvfpc_lib_testing::write_library(matrix, "matrix_inv"));
        ASSERT_EQ(write_library_file(matrix, std::string("fpc_lib") + (verilog ? " -vlg" : ""), out), 0) << out;
        const std::string upgraded = read_text(matrix.file("fpc_lib" + ext));
        EXPECT_NE(upgraded.find(mark + "mrvfpc_lib_datapath\n"), std::string::npos);
        EXPECT_NE(upgraded.find(verilog ? "\nmodule nfx_alulong " : "\nENTITY nfx_alulong IS\n"), std::string::npos);

        if (!verilog) {
            // The package marker without the base marker: someone else's file.
            const std::string foreign = mark + "mrvfpc_lib_package\n-- my own design\n";
            dir.write("mine.vhd", foreign);
            EXPECT_EQ(write_library_file(dir, "mine", out), 1);
            EXPECT_EQ(read_text(dir.file("mine.vhd")), foreign);
        }
        EXPECT_EQ(write_library_file(dir, std::string(verilog ? "module" : "entity") + (verilog ? " -vlg" : ""), out), 1);
        EXPECT_FALSE(file_exists(dir.file(std::string(verilog ? "module" : "entity") + ext)));
    }
}

// --help prints the usage on standard output and succeeds, writing nothing;
// a call without a name prints it on standard error and fails.
TEST(MrvfpcLibFileProgram, HelpIsAnsweredOnStandardOutput)
{
    hdl_testing::ScratchDir dir;
    struct CALL {
        const char *arguments;
        int status;
        bool usage_on_output;
    };
    for (const CALL &call : {CALL{"--help", 0, true}, CALL{"", 1, false}, CALL{"-vlg", 1, false}}) {
        SCOPED_TRACE(call.arguments);
        int status = -1, error_status = -1;
        const std::string command = "cd '" + dir.path() + "' && " LIB_FILE_PROGRAM " " + call.arguments;
        const std::string out = run_command(command + " 2>/dev/null", status);
        const std::string err = run_command(command + " 2>&1 >/dev/null", error_status);
        EXPECT_EQ(status, call.status);
        EXPECT_EQ(error_status, call.status);
        const std::string &usage = call.usage_on_output ? out : err;
        const std::string &other = call.usage_on_output ? err : out;
        EXPECT_EQ(usage.rfind("usage: tzl_mrvfpc_lib_file NAME [-vlg] [-family FAMILY]\n", 0), 0u) << usage;
        EXPECT_EQ(other, "");
    }
    EXPECT_TRUE(hdl_testing::names_in(dir.path()).empty());
}

#endif

#endif

}  // namespace
