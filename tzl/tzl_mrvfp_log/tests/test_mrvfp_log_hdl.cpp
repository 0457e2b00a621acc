// The logarithm's HDL in the simulators: the carry-select adder, the
// reduction and the range-reduction block generated alone against their
// models at their latency, and whole units bit for bit with the model at
// exactly their latency, with clock-enable stalls and clears.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "log_model.h"
#include "tzl_mrvfp_log.h"
#include "tzl_mrvfp_log_parts.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

class MrvfpLogHdl : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

Bits bits_of(unsigned width, log_model::U value)
{
    Bits b(width, 0);
    for (unsigned i = 0; i < width; ++i)
        b.set_bit(i, ((value >> i) & 1) != 0);
    return b;
}

log_model::U value_of(const Bits &b)
{
    log_model::U v = 0;
    for (unsigned i = b.width(); i-- > 0;)
        v = (v << 1) | (b.bit(i) ? 1 : 0);
    return v;
}

// Sums, differences and their carries at the asked pipeline, in every form:
// one adder, three adders, and the constant-operand form with its register.
TEST_F(MrvfpLogHdl, CarrySelectAdderAddsAndSubtractsAtItsPipeline)
{
    struct CASE {
        int width, pipeline;
        const char *direction, *carry_select, *constant;
        std::vector<std::string> present, absent;
    };
    const std::vector<CASE> cases = {
        {12, 1, "ADD", "YES", "NO", {}, {"csa_lower", "csa_result_reg"}},
        {13, 0, "SUB", "YES", "NO", {"csa_lower", "csa_upper0", "csa_upper1"}, {"csa_result_reg"}},
        {39, 2, "ADD", "YES", "NO", {"csa_lower", "csa_upper0", "csa_upper1"}, {"csa_result_reg"}},
        {40, 1, "ADD", "YES", "YES", {"csa_lower", "csa_upper1", "csa_result_reg", "csa_cout_reg"}, {"csa_upper0"}},
        {64, 1, "SUB", "no", "NO", {}, {"csa_lower"}},
        {1, 0, "ADD", "YES", "NO", {}, {"csa_lower"}},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.width);
        hdl_testing::ScratchDir dir;
        TZL_MRVFP_LOG_CSA gen;
        const std::string text = generate_top(
            gen, dir, "csa.v",
            "LPM_WIDTH=" + std::to_string(c.width) + ",LPM_PIPELINE=" + std::to_string(c.pipeline) +
                ",LPM_DIRECTION=" + c.direction + ",LPM_REPRESENTATION=UNSIGNED,CARRY_SELECT=" + c.carry_select +
                ",DATAB_IS_CONSTANT=" + c.constant,
            {"dataa", "datab", "result", "cout", "clock", "clken", "aclr"});
        ASSERT_EQ(gen.generator_result(), 0) << text;
        for (const std::string &name : c.present)
            EXPECT_NE(text.find(name), std::string::npos) << name;
        for (const std::string &name : c.absent)
            EXPECT_EQ(text.find(name), std::string::npos) << name;
        const unsigned w = static_cast<unsigned>(c.width);
        const bool constant = std::string(c.constant) == "YES";
        const bool add = std::string(c.direction) == "ADD";
        hdl_testing::OperatorTest t;
        t.design.top = "csa";
        t.design.inputs = {Port::vec("dataa", w), Port::vec("datab", w)};
        t.design.outputs = {Port::vec("result", w), Port::bit("cout")};
        if (c.pipeline) {
            t.design.clock = "clock";
            t.design.latency = static_cast<unsigned>(c.pipeline);
        }
        const int lo = (c.width + 1) / 2;
        t.model = [=](const std::vector<Bits> &in) {
            const log_model::U a = value_of(in[0]);
            const log_model::U b = value_of(in[1]);
            const log_model::U sum = add ? a + b : a + (~b & log_model::mask(c.width)) + 1;
            return std::vector<Bits>{bits_of(w, sum & log_model::mask(c.width)),
                                     Bits(1, static_cast<std::uint64_t>((sum >> c.width) & 1))};
        };
        // A constant operand has its upper half zero.
        const log_model::U ones = log_model::mask(c.width), b_mask = constant ? log_model::mask(lo) : ones;
        for (log_model::U a : {log_model::U(0), ones, ones >> 1, log_model::U(1)})
            for (log_model::U b : {log_model::U(0), ones, log_model::U(1), log_model::mask(lo)})
                t.corner_cases.push_back({bits_of(w, a), bits_of(w, b & b_mask)});
        std::mt19937_64 rng(static_cast<std::uint64_t>(c.width));
        for (int i = 0; i < 200; ++i) {
            const log_model::U a = ((log_model::U(rng()) << 64) | rng()) & ones;
            const log_model::U b = ((log_model::U(rng()) << 64) | rng()) & b_mask;
            t.corner_cases.push_back({bits_of(w, a), bits_of(w, b)});
        }
        t.random_vectors = 0;
        check_pipelined_file(t, dir, "csa.v", c.pipeline ? "clken" : "", c.pipeline ? "aclr" : "");
    }
}

// The reductions of the unit's widths and the edge widths, with their
// registers where the tree places them.
TEST_F(MrvfpLogHdl, ReductionGivesTheAndOrTheOrAfterItsRegisters)
{
    struct CASE {
        int width, lut, pipeline;
        const char *operation;
        std::vector<std::string> registers;
    };
    const std::vector<CASE> cases = {
        {23, 6, 3, "OR", {"connection_dffe0", "connection_dffe1", "connection_dffe2"}},
        {52, 4, 3, "AND", {"connection_dffe0", "connection_dffe1", "connection_dffe2"}},
        {8, 4, 3, "and", {"connection_dffe0", "connection_dffe1", "connection_dffe2"}},
        {2, 6, 0, "OR", {}},
        {1, 6, 2, "AND", {"connection_dffe0", "connection_dffe1"}},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.width);
        hdl_testing::ScratchDir dir;
        TZL_MRVFP_LOG_AND_OR gen;
        const std::string text =
            generate_top(gen, dir, "and_or.v",
                         "WIDTH=" + std::to_string(c.width) + ",LUT_INPUT_COUNT=" + std::to_string(c.lut) +
                             ",PIPELINE=" + std::to_string(c.pipeline) + ",OPERATION=" + c.operation,
                         {"data", "result", "clock", "clken", "aclr"});
        ASSERT_EQ(gen.generator_result(), 0) << text;
        for (const std::string &name : c.registers)
            EXPECT_NE(text.find(name), std::string::npos) << name;
        EXPECT_EQ(text.find("connection_dffe" + std::to_string(c.registers.size())), std::string::npos);
        const unsigned w = static_cast<unsigned>(c.width);
        const bool is_and = std::string(c.operation) != "OR";
        hdl_testing::OperatorTest t;
        t.design.top = "and_or";
        t.design.inputs = {Port::vec("data", w)};
        t.design.outputs = {Port::bit("result")};
        if (c.pipeline) {
            t.design.clock = "clock";
            t.design.latency = static_cast<unsigned>(c.pipeline);
        }
        t.model = [=](const std::vector<Bits> &in) {
            const log_model::U v = value_of(in[0]);
            const bool r = is_and ? v == log_model::mask(c.width) : v != 0;
            return std::vector<Bits>{Bits(1, r)};
        };
        const log_model::U ones = log_model::mask(c.width);
        for (int i = 0; i < c.width; ++i) {
            t.corner_cases.push_back({bits_of(w, ones & ~(log_model::U(1) << i))});
            t.corner_cases.push_back({bits_of(w, log_model::U(1) << i)});
        }
        t.corner_cases.push_back({bits_of(w, 0)});
        t.corner_cases.push_back({bits_of(w, ones)});
        t.random_vectors = 100;
        if (c.pipeline) {
            t.design.clock_enable = "clken";
            t.design.clear = "aclr";
            t.stalls = {3, 40, 41, 90};
            t.clears = {60, 61};
            t.cleared = {Bits(1, 0)};
        }
        // Icarus only: Verilator's gate optimiser stops with an internal
        // error on the chain that reads its own vector's lower bit when the
        // module stands alone (the same chains lint clean inside the units).
        const hdl_testing::CheckResult result = hdl_testing::check_verilog(t, {dir.file("and_or.v")}, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.report() << text;
    }
}

// A width of 0 fails the reduction's assertion at its place.
TEST_F(MrvfpLogHdl, ReductionOfNoBitFailsItsAssertion)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_LOG_AND_OR gen;
    generate_top(gen, dir, "and_or.v", "WIDTH=0,PIPELINE=3", {"data", "result"});
    EXPECT_EQ(gen.generator_result(), 1);
    const std::vector<std::string> all = messages_of(gen);
    ASSERT_FALSE(all.empty());
    EXPECT_NE(all[0].find("Assertion failure inside rtl_body at tzl/tzl_mrvfp_log/tzl_mrvfp_log_and_or:120"),
              std::string::npos)
        << all[0];
}

class MrvfpLogRangeReduction : public GeneratorRowTest<int> {};

// The range reduction of a mantissa width against the model after
// 3k + 2 + s1 cycles: every top-bit index on both sides of its segment,
// then random mantissas.
TEST_P(MrvfpLogRangeReduction, GivesTheModelsRemainderAndLogarithm)
{
    {
        const int m = GetParam();
        const TZL_MRVFP_LOG_SHAPE sh = tzl_mrvfp_log_shape(11, m);
        const int u = m + 2, v = sh.a;
        hdl_testing::ScratchDir dir;
        TZL_MRVFP_LOG_RR_BLOCK gen;
        const std::string text = generate_top(gen, dir, "rr.v",
                                              "DEVICE_FAMILY=Korvel,WIDTH_Y0=" + std::to_string(u) +
                                                  ",WIDTH_ALMOSTLOG=" + std::to_string(v) +
                                                  ",WIDTH_Z=" + std::to_string(sh.wz),
                                              {"clock", "clk_en", "aclr", "a0_in", "y0_in", "almostlog", "z"});
        ASSERT_EQ(gen.generator_result(), 0) << text;
        const std::vector<Port> outputs = {Port::vec("almostlog", static_cast<unsigned>(v)),
                                           Port::vec("z", static_cast<unsigned>(sh.wz))};
        // The index is the top five mantissa bits: a wrapper drives the
        // block from a mantissa as the unit does.
        const std::string wrapper =
            "module rr_top(input clock, input clk_en, input aclr, input [" + std::to_string(m - 1) +
            ":0] man, output [" + std::to_string(v - 1) + ":0] almostlog, output [" + std::to_string(sh.wz - 1) +
            ":0] z);\n  wire [" + std::to_string(u - 1) + ":0] y0 = man[" + std::to_string(m - 1) +
            "] ? {2'b01, man} : {1'b1, man, 1'b0};\n  rr inst(.clock(clock), .clk_en(clk_en), .aclr(aclr), "
            ".a0_in(man[" +
            std::to_string(m - 1) + ":" + std::to_string(m - 5) +
            "]), .y0_in(y0), .almostlog(almostlog), .z(z));\nendmodule\n";
        const std::string wrapper_file = dir.write("rr_top.v", wrapper);
        hdl_testing::OperatorTest w;
        w.design.top = "rr_top";
        w.design.inputs = {Port::vec("man", static_cast<unsigned>(m))};
        w.design.outputs = outputs;
        w.design.clock = "clock";
        w.design.latency = static_cast<unsigned>(3 * sh.k + 2 + (m == 23 ? 1 : 0));
        w.model = [m, u, v](const std::vector<Bits> &in) {
            const log_model::U man = value_of(in[0]);
            const bool first = (man >> (m - 1)) & 1;
            const log_model::U y0 = first ? ((log_model::U(1) << m) | man) : ((log_model::U(1) << (m + 1)) | (man << 1));
            const log_model::REDUCED r = log_model::reduce(u, v, static_cast<unsigned>(man >> (m - 5)), y0);
            const TZL_MRVFP_LOG_SHAPE shape = tzl_mrvfp_log_shape(11, m);
            return std::vector<Bits>{bits_of(static_cast<unsigned>(v), r.almostlog),
                                     bits_of(static_cast<unsigned>(shape.wz), r.z)};
        };
        for (std::uint64_t j = 0; j < 32; ++j) {
            const log_model::U top = log_model::U(j) << (m - 5);
            w.corner_cases.push_back({bits_of(static_cast<unsigned>(m), top)});
            w.corner_cases.push_back({bits_of(static_cast<unsigned>(m), top | log_model::mask(m - 5))});
        }
        w.random_vectors = 100;
        check_pipelined_file(w, dir, "rr.v", "clk_en", "aclr", {wrapper_file});
    }
}

// Single precision (the extra product registers, the 39-bit tables) and a
// wide format with rounded table entries. The 83-bit tables of double
// precision are simulated in the whole unit: alone the block would cost as
// much as the unit, most of it in generating the table multiplexers.
INSTANTIATE_TEST_SUITE_P(MantissaWidths, MrvfpLogRangeReduction, ::testing::Values(23, 36),
                         [](const ::testing::TestParamInfo<int> &info) { return "m" + std::to_string(info.param); });

struct FORMAT_CASE {
    const char *name;
    int e, m;
    const char *file, *family;
};

void PrintTo(const FORMAT_CASE &c, std::ostream *os) { *os << c.name; }

const FORMAT_CASE FORMAT_CASES[] = {
    {"single_verilog", 8, 23, "log.v", "Korvel"},
    {"single_vhdl", 8, 23, "log.vhd", "Korvel"},
    {"single_brellin", 8, 23, "log.v", "Brellin"},
    {"e11_m31", 11, 31, "log.v", "Korvel"},
    {"e11_m33", 11, 33, "log.v", "Korvel"},
    {"e11_m40", 11, 40, "log.v", "Korvel"},
    // The widest exponent: a 128-bit normalisation and no padding below
    // the 32 mantissa bits of the leading-zero count.
    {"e31_m32", 31, 32, "log.v", "Korvel"},
    {"double_verilog", 11, 52, "log.v", "Korvel"},
    {"double_vhdl", 11, 52, "log.vhd", "Korvel"},
};

class MrvfpLogUnit : public GeneratorRowTest<FORMAT_CASE> {};

// The inputs that matter for format (e, m): the special values, 2, both
// sides of 1 on the small path and across its boundary, the boundaries of
// E0 = 0 and every table index.
std::vector<std::uint64_t> unit_corners(int e, int m)
{
    const std::uint64_t bias = (std::uint64_t(1) << (e - 1)) - 1, ones = (std::uint64_t(1) << e) - 1;
    const std::uint64_t man_ones = (std::uint64_t(1) << m) - 1;
    auto word = [&](std::uint64_t sign, std::uint64_t exponent, std::uint64_t mantissa) {
        return (sign << (e + m)) | (exponent << m) | mantissa;
    };
    std::vector<std::uint64_t> words;
    for (std::uint64_t sign : {0, 1})
        for (std::uint64_t exponent : {std::uint64_t(0), ones, bias})
            for (std::uint64_t mantissa : {std::uint64_t(0), std::uint64_t(1), man_ones})
                words.push_back(word(sign, exponent, mantissa));
    words.push_back(word(0, bias + 1, 0));         // 2.0
    words.push_back(word(0, bias - 1, man_ones));  // 1 - 2^-(M+1), the word below 1
    words.push_back(word(0, 1, 0));
    words.push_back(word(0, ones - 1, man_ones));
    const TZL_MRVFP_LOG_SHAPE sh = tzl_mrvfp_log_shape(e, m);
    // Just above 1 and just below: fractions with j leading zeros, j at both
    // ends and around the path boundary Pk.
    std::vector<int> distances = {1, 2, 3, m - 3, m - 2, m - 1};
    for (int j = sh.pk - 3; j <= sh.pk + 3; ++j)
        distances.push_back(j);
    for (int j : distances) {
        words.push_back(word(0, bias, std::uint64_t(1) << (m - j)));
        words.push_back(word(0, bias, (std::uint64_t(1) << (m - j)) | 1));
        words.push_back(word(0, bias - 1, man_ones - (man_ones >> j)));
        words.push_back(word(0, bias - 1, man_ones & ~(std::uint64_t(1) << (m - 1 - j))));
    }
    // Both sides of the path boundary: Y0 - 1 with Pk - 1, Pk and Pk + 1
    // leading zeros.
    for (int j = sh.pk; j <= sh.pk + 2; ++j) {
        words.push_back(word(0, bias, (std::uint64_t(1) << (m - j)) + 12345 % (std::uint64_t(1) << (m - j))));
        words.push_back(word(0, bias - 1, man_ones - (std::uint64_t(1) << (m - j))));
    }
    for (std::uint64_t j = 0; j < 32; ++j) {
        words.push_back(word(0, bias, j << (m - 5)));
        words.push_back(word(0, bias - 3, (j << (m - 5)) | (man_ones >> 5)));
    }
    // Random positive finite inputs.
    std::mt19937_64 rng(static_cast<std::uint64_t>(e * 100 + m));
    for (int i = 0; i < 100; ++i)
        words.push_back(word(0, 1 + rng() % (ones - 1), rng() & man_ones));
    return words;
}

// One generation of the unit through the plug-in's C interface (the host),
// checked in the simulator (stalls and clears in Verilog) and Verilator's
// lint, against the model at exactly the format's latency.
TEST_P(MrvfpLogUnit, MatchesTheModelAtItsLatency)
{
    const FORMAT_CASE &c = GetParam();
    const int e = c.e, m = c.m;
    const TZL_MRVFP_LOG_SHAPE sh = tzl_mrvfp_log_shape(e, m);
    const unsigned w = static_cast<unsigned>(e + m + 1);
    hdl_testing::ScratchDir dir;
    int status = 0;
    const std::string output = run_command(
        std::string(HOST_PROGRAM) + " " + MRVFP_LOG_PLUGIN + " \"WIDTH_EXP=" + std::to_string(e) +
            ",WIDTH_MAN=" + std::to_string(m) + ",PIPELINE=" + std::to_string(sh.latency) +
            ",DEVICE_FAMILY=" + c.family + ",TZL_FILE=" + dir.file(c.file) +
            "\" clock clk_en aclr data result nan zero 2>&1",
        status);
    ASSERT_EQ(status, 0) << output;
    const std::string text = read_text(dir.file(c.file));
    EXPECT_NE(text.find("VALID FILE"), std::string::npos);
    // The Brellin family chains six bits a gate level, the others four:
    // the 23 mantissa bits make four groups or six.
    if (m == 23 && std::string(c.file) == "log.v") {
        const bool brellin = std::string(c.family) == "Brellin";
        EXPECT_EQ(text.find("[3:0]  connection_r1_w") != std::string::npos, brellin);
        EXPECT_EQ(text.find("[5:0]  connection_r1_w") != std::string::npos, !brellin);
    }
    hdl_testing::OperatorTest t;
    t.design.top = "log";
    t.design.inputs = {Port::vec("data", w)};
    t.design.outputs = {Port::vec("result", w), Port::bit("nan"), Port::bit("zero")};
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(sh.latency);
    t.model = [e, m, w](const std::vector<Bits> &in) {
        const log_model::OUTPUT out = log_model::evaluate(in[0].to_u64(), e, m);
        return std::vector<Bits>{Bits(w, out.result), Bits(1, out.nan), Bits(1, out.zero)};
    };
    for (std::uint64_t x : unit_corners(e, m))
        t.corner_cases.push_back({Bits(w, x)});
    t.random_vectors = 60;
    // The table multiplexers make the wide units slow to simulate on a busy
    // machine: the tool runs may take longer than the default.
    hdl_testing::Tools tools;
    tools.timeout_seconds = 400;
    check_pipelined_file(t, dir, c.file, "clk_en", "aclr", {}, tools);
}

INSTANTIATE_TEST_SUITE_P(Formats, MrvfpLogUnit, ::testing::ValuesIn(FORMAT_CASES), RowName());

}  // namespace
