// The datapath check on a hand-written datapath of the compiled shape: it
// passes the right one and fails one whose outputs come a cycle late, whose
// startout is early or late, whose outputs are swapped, that ignores the
// clock enable, or that is off by more than the tolerance.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "hdl_testing.h"

namespace ht = hdl_testing;

namespace {

// Runs the datapath checker against a known datapath and compares its verdicts with expected ones.
// The base description comes from shape(), and the tests adjust a few fields of it before use. For
// a simulation, a generated wrapper named datapath_variant sets the parameters of the fixture
// core, so one core stands for both the right and the faulty hardware. The description and the
// wrapper must agree: top names the wrapper, and the ports, latency and reference match the right
// row of VARIANTS. The simulating tests repeat their work in VHDL and Verilog with separate
// scratch directories, while the last test expects a throw before any source is needed.
ht::DatapathTest shape()
{
    ht::DatapathTest t;
    t.top = "datapath_shape";
    t.inputs = {{"x", ht::ValueKind::Single}, {"y", ht::ValueKind::Single}, {"d", ht::ValueKind::Double}};
    t.outputs = {{"n", ht::ValueKind::Single},
                 {"a", ht::ValueKind::Single},
                 {"m", ht::ValueKind::Double},
                 {"h", ht::ValueKind::Single}};
    t.latency = 3;
    // Inputs arrive in the order of t.inputs and results leave in the order of t.outputs. The
    // first corner case {1.0, -0.0, inf} therefore expects n = -1.0, a = 0.0, m = -inf and h =
    // 1.0. Since h is x itself and n its negation, the two differ for every x that is not a NaN.
    t.reference = [](const std::vector<double>& in) {
        return std::vector<double>{-in[0], std::fabs(in[1]), -in[2], in[0]};
    };
    t.tolerance_ulps = 1;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each row is one vector in the order x, y, d. The rows place signed zeros, infinities, a NaN
    // and very large and small doubles where sign handling or a mix-up of the two widths would
    // show.
    t.corner_cases = {{1.0, -0.0, inf}, {nan, -2.5, -0.0}, {-1.5, inf, 1e300}, {-0.0, 3.0, -1e-300}};
    // With the four corner cases this makes the 64 vectors that the parameterized test counts on.
    t.random_vectors = 60;
    return t;
}

// One row pairs a setting of the core with the verdict the checker must reach. The four integers
// go into the generated wrapper, whereas tolerance goes into the description and leaves the
// hardware alone.
struct Variant {
    const char* name;
    // The wrappers pass these by position, so their order must stay that of the core's generics
    // and parameters. The two delays are separate so that startout and the data can drift apart: 3
    // and 4 announce the data a cycle early.
    int start_delay, data_delay, swap, hold;
    double tolerance;
    bool ok;
};

// The right row must stay first, because later tests take VARIANTS[0] as the good datapath. Names
// must be unique and usable in a test name, as they become the suffix of each instance. The last
// row has the right hardware and fails only because its tolerance is 0 instead of 1.
const Variant VARIANTS[] = {
    {"right", 3, 3, 0, 1, 1, true},
    {"whole_output_a_cycle_late", 4, 4, 0, 1, 1, false},
    {"data_a_cycle_late", 3, 4, 0, 1, 1, false},
    {"startout_early", 2, 3, 0, 1, 1, false},
    {"outputs_swapped", 3, 3, 1, 1, 1, false},
    {"enable_ignored", 3, 3, 0, 0, 1, false},
    {"beyond_the_tolerance", 3, 3, 0, 1, 0, false},
};

// Writes a wrapper with fixed ports whose only varying part is the generic map, for example (3, 4,
// 0, 1) for data_a_cycle_late. The file name is the same for every variant, so a second call with
// the same directory replaces the earlier text.
std::string vhdl_variant(const ht::ScratchDir& dir, const Variant& v)
{
    return dir.write("variant.vhd",
                     "library ieee;\nuse ieee.std_logic_1164.all;\nentity datapath_variant is\n"
                     "  port (sysclk, reset, enable, startin : in std_logic;\n"
                     "        x, y : in std_logic_vector(32 downto 1); d : in std_logic_vector(64 downto 1);\n"
                     "        startout : out std_logic; n, a : out std_logic_vector(32 downto 1);\n"
                     "        m : out std_logic_vector(64 downto 1); h : out std_logic_vector(32 downto 1));\n"
                     "end entity;\narchitecture wrap of datapath_variant is\nbegin\n"
                     "  core : entity work.datapath_shape generic map (" +
                         std::to_string(v.start_delay) + ", " + std::to_string(v.data_delay) + ", " +
                         std::to_string(v.swap) + ", " + std::to_string(v.hold) +
                         ")\n    port map (sysclk, reset, enable, startin, x, y, d, startout, n, a, m, h);\n"
                         "end architecture;\n");
}

// The Verilog counterpart binds parameters and ports by position as well, so a change to the
// core's port order has to be made here and in the VHDL wrapper.
std::string verilog_variant(const ht::ScratchDir& dir, const Variant& v)
{
    return dir.write("variant.v",
                     "module datapath_variant (input sysclk, reset, enable, startin, input [32:1] x, y,\n"
                     "  input [64:1] d, output startout, output [32:1] n, a, output [64:1] m, output [32:1] h);\n"
                     "  datapath_shape #(" +
                         std::to_string(v.start_delay) + ", " + std::to_string(v.data_delay) + ", " +
                         std::to_string(v.swap) + ", " + std::to_string(v.hold) +
                         ") core (sysclk, reset, enable, startin, x, y, d, startout, n, a, m, h);\nendmodule\n");
}

class DatapathCheck : public ::testing::TestWithParam<Variant> {};

TEST_P(DatapathCheck, JudgesTimingPairingAndValuesInBothLanguages)
{
    const Variant& v = GetParam();
    for (bool vhdl : {true, false}) {
        ht::ScratchDir dir;
        ht::DatapathTest t = shape();
        // The wrapper has to be the top, since simulating the core directly would bypass the
        // variant's settings.
        t.top = "datapath_variant";
        t.tolerance_ulps = v.tolerance;
        // The core is listed ahead of the wrapper because VHDL needs an entity analysed before
        // another unit instantiates it directly.
        ht::DatapathCheckResult r =
            vhdl ? ht::check_datapath_vhdl(t, {hdl_fixture("datapath_shape.vhd"), vhdl_variant(dir, v)}, dir.path())
                 : ht::check_datapath_verilog(t, {hdl_fixture("datapath_shape.v"), verilog_variant(dir, v)},
                                              dir.path());
        HDL_TESTING_SKIP_IF_MISSING(r);
        EXPECT_EQ(r.ok, v.ok) << (vhdl ? "VHDL " : "Verilog ") << r;
        if (v.ok) {
            // Every vector is judged twice, with one of the runs toggling the enable, so 64
            // vectors give 128 checks.
            EXPECT_EQ(r.checked, 2 * r.vectors);
            EXPECT_EQ(r.vectors, 64u);
        } else {
            EXPECT_GT(r.failures, 0u);
            EXPECT_FALSE(r.first_failures.empty());
        }
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test on each reported failure.
        if (std::string(v.name) == "enable_ignored") {
            // Only the run with the enable toggled can see it.
            for (const std::string& f : r.first_failures)
                EXPECT_EQ(f.rfind("enable toggled: ", 0), 0u) << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, DatapathCheck, ::testing::ValuesIn(VARIANTS),
                         [](const ::testing::TestParamInfo<Variant>& info) { return info.param.name; });

// An output whose tolerance is infinite on some inputs is not judged on
// them, its class included: a reference of the wrong class for one output
// passes where it is left unchecked, and still fails where another output
// is.
TEST(DatapathCheckTolerances, AnInfiniteToleranceLeavesAnOutputUnchecked)
{
    const Variant& right = VARIANTS[0];
    for (bool vhdl : {true, false}) {
        SCOPED_TRACE(vhdl ? "VHDL" : "Verilog");
        // Excusing output 3 hides the forced NaN and the check passes. Excusing output 0 leaves h
        // judged at 1 ulp against a NaN, so the check fails.
        for (std::size_t unchecked : {3u, 0u}) {
            ht::ScratchDir dir;
            ht::DatapathTest t = shape();
            t.top = "datapath_variant";
            // The copy is taken before t.reference is replaced, so the new function wraps the
            // original instead of calling itself.
            const auto reference = t.reference;
            // h (output 3) is given a NaN on every input.
            t.reference = [reference](const std::vector<double>& in) {
                std::vector<double> out = reference(in);
                out[3] = std::numeric_limits<double>::quiet_NaN();
                return out;
            };
            t.tolerance_of = [unchecked](const std::vector<double>&, std::size_t o) {
                return o == unchecked ? std::numeric_limits<double>::infinity() : 1.0;
            };
            const ht::DatapathCheckResult r =
                vhdl ? ht::check_datapath_vhdl(t, {hdl_fixture("datapath_shape.vhd"), vhdl_variant(dir, right)},
                                               dir.path())
                     : ht::check_datapath_verilog(t, {hdl_fixture("datapath_shape.v"), verilog_variant(dir, right)},
                                                  dir.path());
            HDL_TESTING_SKIP_IF_MISSING(r);
            EXPECT_EQ(r.ok, unchecked == 3) << unchecked << " " << r;
        }
    }
}

// Checks that share one simulation are judged each as it would be alone:
// a passing and a failing description of the same datapath, and one with
// vectors of its own.
TEST(DatapathChecksTogether, EachIsJudgedAsAlone)
{
    const Variant& right = VARIANTS[0];
    ht::DatapathTest strict = shape();
    // Zero tolerance makes the right hardware fail, as in the last row of VARIANTS, so a passing
    // and a failing description share the same sources.
    strict.tolerance_ulps = 0;
    ht::DatapathTest other = shape();
    other.seed = 7;
    other.random_vectors = 20;
    std::vector<ht::DatapathTest> tests = {shape(), strict, other};
    // The loop variable is a reference so that the new top reaches the elements of the vector.
    for (ht::DatapathTest& t : tests)
        t.top = "datapath_variant";
    for (bool vhdl : {true, false}) {
        SCOPED_TRACE(vhdl ? "VHDL" : "Verilog");
        ht::ScratchDir dir;
        const std::vector<std::string> sources =
            vhdl ? std::vector<std::string>{hdl_fixture("datapath_shape.vhd"), vhdl_variant(dir, right)}
                 : std::vector<std::string>{hdl_fixture("datapath_shape.v"), verilog_variant(dir, right)};
        const std::vector<ht::DatapathCheckResult> together =
            vhdl ? ht::check_datapaths_vhdl(tests, sources, dir.path())
                 : ht::check_datapaths_verilog(tests, sources, dir.path());
        // Stops the test here on a wrong count, as the lines below index the results by position.
        ASSERT_EQ(together.size(), tests.size());
        HDL_TESTING_SKIP_IF_MISSING(together[0]);
        EXPECT_TRUE(together[0].ok) << together[0];
        EXPECT_FALSE(together[1].ok);
        EXPECT_TRUE(together[2].ok) << together[2];
        // Four corner cases and 20 random vectors, which shows that the shared run kept this
        // description's own vector count.
        EXPECT_EQ(together[2].vectors, 24u);
        for (std::size_t k = 0; k < tests.size(); ++k) {
            // A directory of its own keeps the single check's files apart from those of the shared
            // run.
            ht::ScratchDir alone_dir;
            const std::vector<std::string> alone_sources =
                vhdl ? std::vector<std::string>{hdl_fixture("datapath_shape.vhd"), vhdl_variant(alone_dir, right)}
                     : std::vector<std::string>{hdl_fixture("datapath_shape.v"), verilog_variant(alone_dir, right)};
            const ht::DatapathCheckResult alone =
                vhdl ? ht::check_datapath_vhdl(tests[k], alone_sources, alone_dir.path())
                     : ht::check_datapath_verilog(tests[k], alone_sources, alone_dir.path());
            EXPECT_EQ(together[k].ok, alone.ok) << k;
            EXPECT_EQ(together[k].vectors, alone.vectors) << k;
            EXPECT_EQ(together[k].checked, alone.checked) << k;
            EXPECT_EQ(together[k].failures, alone.failures) << k;
            // Comparing the messages as well as the counts catches failures credited to the wrong
            // description or worded differently in a shared run.
            EXPECT_EQ(together[k].first_failures, alone.first_failures) << k;
        }
    }
}

// A simulation is taken from an earlier one only when the simulator would
// be given the same texts: a faulty datapath written where a right one
// stood runs afresh and fails, and the right one in another directory
// takes the earlier run.
TEST(DatapathChecksTogether, OnlyIdenticalSimulationsAreShared)
{
    const std::string shared = "(the same simulation as run before in this process)";
    for (bool vhdl : {true, false}) {
        SCOPED_TRACE(vhdl ? "VHDL" : "Verilog");
        // Each call rewrites the variant file in the given directory before checking, so the same
        // path can hold different text from one call to the next.
        auto check = [vhdl](const ht::ScratchDir& dir, const Variant& v) {
            ht::DatapathTest t = shape();
            t.top = "datapath_variant";
            return vhdl ? ht::check_datapath_vhdl(t, {hdl_fixture("datapath_shape.vhd"), vhdl_variant(dir, v)},
                                                  dir.path())
                        : ht::check_datapath_verilog(t, {hdl_fixture("datapath_shape.v"), verilog_variant(dir, v)},
                                                     dir.path());
        };
        ht::ScratchDir dir;
        const ht::DatapathCheckResult first = check(dir, VARIANTS[0]);
        HDL_TESTING_SKIP_IF_MISSING(first);
        EXPECT_TRUE(first.ok) << first;
        for (const Variant& faulty : VARIANTS) {
            // The zero-tolerance row is left out because its wrapper text equals the right one, so
            // it is not a faulty datapath.
            if (faulty.ok || faulty.tolerance == 0)
                continue;
            const ht::DatapathCheckResult r = check(dir, faulty);
            EXPECT_FALSE(r.ok) << faulty.name;
        }
        // The path is new but the texts match the first check, so a reuse here shows that the
        // directory plays no part in the comparison.
        ht::ScratchDir again;
        const ht::DatapathCheckResult second = check(again, VARIANTS[0]);
        EXPECT_TRUE(second.ok) << second;
        // The notice must open the output. Without this line a fresh and equally successful run
        // would pass unnoticed.
        EXPECT_EQ(second.output.rfind(shared, 0), 0u);
        EXPECT_EQ(second.checked, first.checked);
    }
}

// Each description breaks a single rule, so a throw can be traced to it: a latency of 0, an output
// that repeats the input name x, an input named like the control port startin, a corner case with
// one value for three inputs, and an empty reference.
TEST(DatapathCheckDescription, InconsistentDescriptionsThrow)
{
    ht::ScratchDir dir;
    ht::DatapathTest no_latency = shape();
    no_latency.latency = 0;
    ht::DatapathTest twice = shape();
    twice.outputs.push_back({"x", ht::ValueKind::Single});
    ht::DatapathTest reserved = shape();
    reserved.inputs[0].name = "startin";
    ht::DatapathTest short_corner = shape();
    short_corner.corner_cases.push_back({1.0});
    ht::DatapathTest no_reference = shape();
    no_reference.reference = nullptr;
    // The source list is empty, so the exception has to come from examining the description and
    // not from a simulation.
    for (const ht::DatapathTest* t : {&no_latency, &twice, &reserved, &short_corner, &no_reference})
        EXPECT_THROW(ht::check_datapath_vhdl(*t, {}, dir.path()), std::invalid_argument);
}

}  // namespace
