// Generated dividers simulated in Icarus against integer division: every
// representation and remainder rule at once, for each width pair and
// pipeline, through one bench module that places all eight dividers.
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "divide_support.h"
#include "tzl_lpm_divide.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

// Builds each requested divider shape in eight sign and remainder variants and compares the
// simulated results with reference_division. On the Verilog path, parameter strings and port lists
// become generated files, bench_text wraps the eight modules in one, and division_test supplies
// the port description, model and stimuli that the checker runs against it. VARIANTS sets the
// order that the bench and the expected results share. Two further tests take single dividers
// through GHDL and through Verilator's lint. Generation works with static library state, so the
// error count and the language are reset afterwards.
struct VARIANT {
    const char *name;
    DIVISION division;
};

// The name becomes part of module, instance and port names, so it has to be a valid identifier
// fragment: su_f gives div_su_f, u_su_f, q_su_f and r_su_f. The VHDL test picks entries by index,
// so reordering the table changes what it covers.
const VARIANT VARIANTS[] = {
    {"uu_t", {false, false, true}}, {"uu_f", {false, false, false}}, {"su_t", {true, false, true}},
    {"su_f", {true, false, false}}, {"us_t", {false, true, true}},   {"us_f", {false, true, false}},
    {"ss_t", {true, true, true}},   {"ss_f", {true, true, false}},
};

struct SHAPE {
    int widthn;
    int widthd;
    int pipeline;
    bool controls;    // clken and aclr used (held at 1 and 0)
    bool pull_downs;  // simulate the files as written (see without_pull_downs)
    // Must stay below widthn: the bench port and the corner values both need at least one free
    // numerator bit. Standing last with a default, it can be left out of the shapes that skip
    // nothing.
    int skip = 0;     // SKIP_BITS: the bench ties that many leading numerator bits to 0
};

// GoogleTest needs a distinct name for each shape, made of letters, digits and underscores, such
// as n8_d8_p9_controls. pull_downs is not part of the name, so two shapes that differ in it alone
// would clash.
std::string shape_name(const ::testing::TestParamInfo<SHAPE> &info)
{
    std::ostringstream name;
    name << "n" << info.param.widthn << "_d" << info.param.widthd << "_p" << info.param.pipeline;
    if (info.param.controls)
        name << "_controls";
    if (info.param.skip)
        name << "_skip" << info.param.skip;
    return name.str();
}

// The pipelines 0, 1, 4 and numerator width + 2 of each width pair, and a
// few shapes for one-bit operands and for one and several extra stages.
std::vector<SHAPE> shapes()
{
    std::vector<SHAPE> all;
    // Four width pairs times four pipelines give the first 16 shapes. The controls are on from
    // pipeline 4 upwards, which also takes in each numerator width + 2 (10, 6, 10 and 18).
    for (auto widths : {std::pair<int, int>{8, 8}, {4, 8}, {8, 4}, {16, 16}})
        for (int pipeline : {0, 1, 4, widths.first + 2})
            all.push_back({widths.first, widths.second, pipeline, pipeline >= 4, false});
    // Index 1 is the 8 by 8 divider with pipeline 1, the second shape pushed by the loops above;
    // changing their order moves this flag to another shape.
    all[1].pull_downs = true;
    all.push_back({8, 8, 9, true, false});   // one input stage, no output stage
    all.push_back({4, 4, 8, false, false});  // three output stages
    all.push_back({1, 1, 0, false, false});
    all.push_back({3, 1, 2, false, false});
    all.push_back({1, 3, 1, false, false});
    all.push_back({8, 8, 0, false, false, 2});
    all.push_back({8, 4, 3, false, false, 3});
    return all;
}

// The files keep a simulation-only pull-down (tri0) on every input that has
// a default value; Icarus then treats those inputs as inout ports and runs
// several times slower. The copy without them drives nothing that the
// netlist relies on: an input left open would read as z and fail the check.
std::string without_pull_downs(const hdl_testing::ScratchDir &dir, const std::string &file)
{
    std::istringstream in(read_text(dir.file(file)));
    std::string line, text;
    // rfind with position 0 matches only at the start of the line, so a declaration is dropped
    // only when it begins with exactly one tab and the keyword.
    while (std::getline(in, line))
        if (line.rfind("\ttri0 ", 0) != 0 && line.rfind("\ttri1 ", 0) != 0)
            text += line + "\n";
    // The copy gets a new file name but keeps its module name, so the bench finds the same div_
    // modules whichever file is compiled.
    return dir.write("sim_" + file, text);
}

// The port names and widths here must agree with the description in division_test, since the
// checker drives this module through that description. The clock, clken and aclr ports exist only
// for shapes that use them.
std::string bench_text(const SHAPE &s)
{
    bool clocked = s.pipeline > 0;
    std::ostringstream v;
    v << "module bench (numer, denom";
    if (clocked)
        v << ", clock";
    if (s.controls)
        v << ", clken, aclr";
    for (const VARIANT &k : VARIANTS)
        v << ", q_" << k.name << ", r_" << k.name;
    v << ");\n";
    // With 8 numerator bits of which 2 are skipped, numer is declared [5:0] and each divider
    // receives {2'b0, numer}, which restores its 8 bits.
    v << "\tinput [" << s.widthn - s.skip - 1 << ":0] numer;\n\tinput [" << s.widthd - 1 << ":0] denom;\n";
    if (clocked)
        v << "\tinput clock;\n";
    if (s.controls)
        v << "\tinput clken, aclr;\n";
    for (const VARIANT &k : VARIANTS)
        v << "\toutput [" << s.widthn - 1 << ":0] q_" << k.name << ";\n\toutput [" << s.widthd - 1 << ":0] r_"
          << k.name << ";\n";
    for (const VARIANT &k : VARIANTS) {
        v << "\tdiv_" << k.name << " u_" << k.name << " (.numer(";
        if (s.skip)
            v << "{" << s.skip << "'b0, numer}";
        else
            v << "numer";
        v << "), .denom(denom), ";
        if (clocked)
            v << ".clock(clock), ";
        if (s.controls)
            v << ".clken(clken), .aclr(aclr), ";
        v << ".quotient(q_" << k.name << "), .remain(r_" << k.name << "));\n";
    }
    v << "endmodule\n";
    return v.str();
}

hdl_testing::OperatorTest division_test(const SHAPE &s)
{
    hdl_testing::OperatorTest t;
    t.design.top = "bench";
    // Stimuli cover the free bits only. The tied bits are leading zeros, so the value the model
    // reads from the narrow port is already the full numerator.
    const int free_bits = s.widthn - s.skip;
    t.design.inputs = {Port::vec("numer", free_bits), Port::vec("denom", s.widthd)};
    // Quotient and remainder alternate, variant by variant. The model returns a plain list in this
    // same order, so both loops have to change together.
    for (const VARIANT &k : VARIANTS) {
        t.design.outputs.push_back(Port::vec(std::string("q_") + k.name, s.widthn));
        t.design.outputs.push_back(Port::vec(std::string("r_") + k.name, s.widthd));
    }
    if (s.pipeline > 0) {
        t.design.clock = "clock";
        t.design.latency = static_cast<unsigned>(s.pipeline);
    }
    if (s.controls) {
        t.design.held.push_back({Port::bit("clken"), Bits(1, 1)});
        t.design.held.push_back({Port::bit("aclr"), Bits(1, 0)});
    }
    int wn = s.widthn, wd = s.widthd;
    // The widths are captured by value because the model is returned inside t and runs after s may
    // be gone.
    t.model = [wn, wd](const std::vector<Bits> &in) {
        std::vector<Bits> out;
        std::uint64_t n = in[0].to_u64(), d = in[1].to_u64();
        for (const VARIANT &k : VARIANTS) {
            // A zero denominator has no defined result, yet two entries are still pushed so that
            // the later variants keep their positions in the list.
            if (d == 0) {
                out.push_back(Bits::dont_care(static_cast<unsigned>(wn)));
                out.push_back(Bits::dont_care(static_cast<unsigned>(wd)));
                continue;
            }
            std::uint64_t q, r;
            reference_division(k.division, n, d, wn, wd, q, r);
            out.push_back(Bits(static_cast<unsigned>(wn), q));
            out.push_back(Bits(static_cast<unsigned>(wd), r));
        }
        return out;
    };
    // For w = 4 this gives 0, 1, 15, 8, 7 and 14: both ends of the unsigned range and the values
    // around the sign change. For w = 1 it merely repeats 0 and 1. The shift limits w to 1 through
    // 63.
    auto corners = [](int w) {
        std::uint64_t ones = (std::uint64_t(1) << w) - 1, top = std::uint64_t(1) << (w - 1);
        return std::vector<std::uint64_t>{0, 1, ones, top, top - 1, ones - 1};
    };
    // Zero denominators are left out, as they would compare nothing; an 8 by 8 shape keeps 6 * 5 =
    // 30 pairs.
    for (std::uint64_t n : corners(free_bits))
        for (std::uint64_t d : corners(wd))
            if (d != 0)
                t.corner_cases.push_back(
                    {Bits(static_cast<unsigned>(free_bits), n), Bits(static_cast<unsigned>(wd), d)});
    t.random_vectors = 60;
    return t;
}

class DivideHdl : public ::testing::TestWithParam<SHAPE> {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

TEST_P(DivideHdl, MatchesIntegerDivisionWithLatencyOfThePipeline)
{
    const SHAPE &s = GetParam();
    hdl_testing::ScratchDir dir;
    std::vector<GENERATION> jobs;
    for (const VARIANT &k : VARIANTS) {
        std::ostringstream parameters;
        parameters << "LPM_WIDTHN=" << s.widthn << ",LPM_WIDTHD=" << s.widthd << ",LPM_PIPELINE=" << s.pipeline
                   << ",LPM_NREPRESENTATION=" << (k.division.numer_signed ? "SIGNED" : "UNSIGNED")
                   << ",LPM_DREPRESENTATION=" << (k.division.denom_signed ? "SIGNED" : "UNSIGNED")
                   << ",LPM_REMAINDERPOSITIVE=" << (k.division.remainder_positive ? "TRUE" : "FALSE")
                   << ",SKIP_BITS=" << s.skip << ",DEVICE_FAMILY=Korvel";
        // Only the ports named here are requested from the generator, and they have to match the
        // connections bench_text writes for the same shape.
        std::vector<std::string> ports = {"numer", "denom", "quotient", "remain"};
        if (s.pipeline > 0)
            ports.push_back("clock");
        if (s.controls) {
            ports.push_back("clken");
            ports.push_back("aclr");
        }
        jobs.push_back({std::string("div_") + k.name + ".v", parameters.str(), ports});
    }
    std::string failures = generate_in_parallel(dir.path(), jobs);
    // An empty string means that no job reported a failure. The test stops otherwise, because the
    // next step reads the generated files.
    ASSERT_EQ(failures, "");

    std::vector<std::string> sources;
    for (const GENERATION &job : jobs)
        sources.push_back(s.pull_downs ? dir.file(job.file) : without_pull_downs(dir, job.file));
    sources.push_back(dir.write("bench.v", bench_text(s)));
    hdl_testing::CheckResult result = hdl_testing::check_verilog(division_test(s), sources, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report();
}

INSTANTIATE_TEST_SUITE_P(Shapes, DivideHdl, ::testing::ValuesIn(shapes()), shape_name);

// The VHDL of signed dividers, whose adders are entity instances fed by
// concatenations, analyses as VHDL-93 (an actual is a name, never an
// expression) and divides like the reference.
TEST_F(DivideHdl, VhdlSimulatesInGhdl)
{
    // A TEST_F has no parameter to read with GetParam, so the shape is a constant. pull_downs
    // plays no part here.
    const SHAPE s{8, 4, 3, false, true};
    // Indices 3, 4 and 7 are su_f, us_t and ss_f: signed numerator, signed denominator, and both,
    // with each remainder rule present.
    for (const VARIANT &k : {VARIANTS[3], VARIANTS[4], VARIANTS[7]}) {
        SCOPED_TRACE(k.name);
        hdl_testing::ScratchDir dir;
        std::ostringstream parameters;
        parameters << "LPM_WIDTHN=" << s.widthn << ",LPM_WIDTHD=" << s.widthd << ",LPM_PIPELINE=" << s.pipeline
                   << ",LPM_NREPRESENTATION=" << (k.division.numer_signed ? "SIGNED" : "UNSIGNED")
                   << ",LPM_DREPRESENTATION=" << (k.division.denom_signed ? "SIGNED" : "UNSIGNED")
                   << ",LPM_REMAINDERPOSITIVE=" << (k.division.remainder_positive ? "TRUE" : "FALSE")
                   << ",DEVICE_FAMILY=Korvel";
        std::string file = std::string("vdiv_") + k.name + ".vhd";
        TZL_LPM_DIVIDE gen(nullptr, "", 0);
        generate_top(gen, dir.path(), file, parameters.str(), {"numer", "denom", "clock", "quotient", "remain"});
        ASSERT_EQ(gen.generator_result(), 0);

        hdl_testing::OperatorTest t;
        // There is no bench here: the generated entity is itself the top, so the ports carry the
        // generator's own names and the model returns one quotient and one remainder.
        t.design.top = std::string("vdiv_") + k.name;
        t.design.inputs = {Port::vec("numer", s.widthn), Port::vec("denom", s.widthd)};
        t.design.outputs = {Port::vec("quotient", s.widthn), Port::vec("remain", s.widthd)};
        t.design.clock = "clock";
        t.design.latency = static_cast<unsigned>(s.pipeline);
        DIVISION division = k.division;
        t.model = [s, division](const std::vector<Bits> &in) {
            std::uint64_t n = in[0].to_u64(), d = in[1].to_u64(), q = 0, r = 0;
            if (d == 0)
                return std::vector<Bits>{Bits::dont_care(static_cast<unsigned>(s.widthn)),
                                         Bits::dont_care(static_cast<unsigned>(s.widthd))};
            reference_division(division, n, d, s.widthn, s.widthd, q, r);
            return std::vector<Bits>{Bits(static_cast<unsigned>(s.widthn), q), Bits(static_cast<unsigned>(s.widthd), r)};
        };
        // Only the stimuli are borrowed. They fit because both descriptions take numer and then
        // denom, and with skip at 0 the numerator has its full width.
        t.corner_cases = division_test(s).corner_cases;
        t.random_vectors = 60;
        hdl_testing::CheckResult result = hdl_testing::check_vhdl(t, {dir.file(file)}, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.report();
    }
}

}  // namespace

namespace {

// Verilator reads the written files without errors: a signed divider with
// output stages and an unsigned one without pipeline.
TEST(DivideLint, WrittenVerilogPassesVerilatorLint)
{
    const std::pair<const char *, const char *> cases[] = {
        {"lint_ss", "LPM_WIDTHN=8,LPM_WIDTHD=8,LPM_PIPELINE=11,LPM_NREPRESENTATION=SIGNED,"
                    "LPM_DREPRESENTATION=SIGNED,LPM_REMAINDERPOSITIVE=FALSE"},
        {"lint_us", "LPM_WIDTHN=4,LPM_WIDTHD=8,LPM_DREPRESENTATION=SIGNED"},
    };
    hdl_testing::ScratchDir dir;
    for (const auto &c : cases) {
        std::string file = std::string(c.first) + ".v";
        TZL_LPM_DIVIDE gen(nullptr, "", 0);
        std::vector<std::string> ports = {"numer", "denom", "quotient", "remain"};
        // The clock is requested only if the parameter text mentions a pipeline, which the first
        // case does and the second does not.
        if (std::string(c.second).find("PIPELINE") != std::string::npos)
            ports.push_back("clock");
        generate_top(gen, dir.path(), file, std::string(c.second) + ",DEVICE_FAMILY=Korvel", ports);
        ASSERT_EQ(gen.generator_result(), 0) << c.second;
        hdl_testing::LintOptions options;
        options.top = c.first;
        hdl_testing::LintResult result = hdl_testing::lint_verilog({dir.file(file)}, options, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << c.first << "\n" << result.output;
        // This test has no fixture, so the loop itself does the reset that DivideHdl leaves to
        // TearDown.
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
}

}  // namespace
