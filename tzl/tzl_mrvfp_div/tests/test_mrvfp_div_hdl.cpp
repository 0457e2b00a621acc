// The divider module at each accepted latency: the reciprocal table at the
// two short ones against its own model, the SRT divider at the two long
// ones against the exact quotient rounded to nearest-even, with the
// special values and every flag, at exactly PIPELINE cycles; a table
// divider in a folder or an output directory reads its table.
#include <algorithm>
#include <memory>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "div_pst_model.h"
#include "div_srt_model.h"
#include "generator_rows.h"
#include "generator_testing.h"
#include "side_file_rows.h"
#include "sliced_array.h"
#include "tzl_mrvfp_div.h"
#include "tzl_mrvfp_div_pst.h"

using hdl_testing::Bits;
using hdl_testing::Port;
namespace fp = hdl_testing::fp;

namespace {

using div_srt_model::OUTCOME;
using div_srt_model::srt_divide;

const std::vector<std::string> HDL_FLAGS = {"overflow", "underflow", "nan", "division_by_zero", "zero"};

TEST(MrvfpDivSrtModel, WorkedQuotientsAndSpecialRows)
{
    const fp::Format f = fp::kSingle;
    auto wd = [&](bool s, std::uint64_t e, std::uint64_t m) { return fp::pack(f, s, e, m); };
    const std::uint64_t one = wd(false, 127, 0), inf = wd(false, 255, 0), zero = wd(false, 0, 0),
                        denormal = wd(true, 0, 5), qnan = wd(true, 255, 1);
    struct {
        std::uint64_t a, b, result;
        bool overflow, underflow, nan, divbyzero, zero;
    } cases[] = {
        {one, wd(false, 127, 0x400000), wd(false, 126, 0x2aaaab), false, false, false, false, false},
        // Correctly rounded where the table path is one unit below.
        {one, wd(false, 127, 0x7fffff), wd(false, 126, 1), false, false, false, false, false},
        {qnan, one, wd(true, 255, 0x400000), false, false, true, false, false},
        {zero, denormal, wd(true, 255, 0x400000), false, false, true, false, false},
        {inf, wd(true, 255, 0), wd(true, 255, 0x400000), false, false, true, false, false},
        {one, denormal, wd(true, 255, 0), false, false, false, true, false},
        {inf, zero, wd(false, 255, 0), false, false, false, false, false},
        {denormal, one, wd(true, 0, 0), false, false, false, false, true},
        {one, wd(true, 255, 0), wd(true, 0, 0), false, false, false, false, true},
        {wd(false, 254, 0), wd(false, 126, 0), wd(false, 255, 0), true, false, false, false, false},
        {wd(false, 1, 0), wd(false, 128, 0), wd(false, 0, 0), false, true, false, false, true},
        {wd(false, 2, 0), wd(false, 128, 0), wd(false, 1, 0), false, false, false, false, false},
    };
    for (auto &c : cases) {
        OUTCOME o = srt_divide(f, c.a, c.b);
        EXPECT_EQ(o.word, c.result) << std::hex << c.a << " / " << c.b << " -> " << o.word;
        EXPECT_EQ(o.overflow, c.overflow) << std::hex << c.a << " / " << c.b;
        EXPECT_EQ(o.underflow, c.underflow) << std::hex << c.a << " / " << c.b;
        EXPECT_EQ(o.nan, c.nan) << std::hex << c.a << " / " << c.b;
        EXPECT_EQ(o.division_by_zero, c.divbyzero) << std::hex << c.a << " / " << c.b;
        EXPECT_EQ(o.zero, c.zero) << std::hex << c.a << " / " << c.b;
    }
}

// Pairs whose quotient lies just above or just below a point halfway
// between two results, by a remainder of a few units only: ma / mb =
// (t + s / mb) / 2^(W+1) for an odd t and a small s of either sign, so that
// only a sticky bit that sees every remainder bit rounds them right.
std::vector<std::pair<std::uint64_t, std::uint64_t>> near_ties(const fp::Format &f, std::uint64_t seed, int count)
{
    using u128 = unsigned __int128;
    const int w = f.man_bits;
    const std::uint64_t bias = static_cast<std::uint64_t>(fp::bias(f)), frac = (std::uint64_t(1) << w) - 1;
    const std::uint64_t modulus_mask = (std::uint64_t(1) << (w + 1)) - 1;
    std::mt19937_64 rng(seed);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
    while (static_cast<int>(pairs.size()) < count) {
        const bool above = pairs.size() % 2 == 0;
        const std::uint64_t mb = (std::uint64_t(1) << w) | (rng() & frac) | 1;
        std::uint64_t inverse = mb;  // mb * inverse = 1 modulo 2^64
        for (int i = 0; i < 6; ++i)
            inverse *= 2 - mb * inverse;
        const std::uint64_t s = (rng() % 512) * 2 + 1;
        // mb * t = residue modulo 2^(W+1).
        const std::uint64_t residue = (above ? (std::uint64_t(1) << (w + 1)) - s : s) & modulus_mask;
        const u128 t = (u128(1) << (w + 1)) | ((residue * inverse) & modulus_mask);
        const u128 product = u128(mb) * t;
        const u128 ma = (product >> (w + 1)) + (above ? 1 : 0);
        if (ma >> (w + 1))
            continue;
        pairs.push_back({fp::pack(f, rng() & 1, bias + rng() % 16, static_cast<std::uint64_t>(ma) & frac),
                         fp::pack(f, rng() & 1, bias - 8 + rng() % 16, mb & frac)});
    }
    return pairs;
}

// The constructed quotients sit within a few units of 2^-(2W+2) of a
// halfway point, on the side the pair asks for.
TEST(MrvfpDivSrtModel, NearTiesSitJustBesideHalfway)
{
    using u128 = unsigned __int128;
    for (const fp::Format &f : {fp::kSingle, fp::kDouble}) {
        const int w = f.man_bits;
        const std::uint64_t frac = (std::uint64_t(1) << w) - 1;
        int i = 0;
        for (auto [a, b] : near_ties(f, 5, 40)) {
            const u128 ma = (u128(1) << w) | (a & frac), mb = (u128(1) << w) | (b & frac);
            // ma * 2^(W+1) = mb * t + r with t odd and r a few units.
            const u128 scaled = ma << (w + 1);
            const u128 t = scaled / mb, r = scaled % mb;
            const bool above = i++ % 2 == 0;
            if (above) {
                EXPECT_EQ(t & 1, 1u);
                EXPECT_LT(r, 1024u);
                EXPECT_GT(r, 0u);
            } else {
                EXPECT_EQ(t & 1, 0u);  // just below the odd t + 1
                EXPECT_GT(mb - r, 0u);
                EXPECT_LT(mb - r, 1024u);
            }
        }
    }
}

class MrvfpDivNetlist : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    // The Verilog text of the divider with the given parameters and ports.
    std::string generate(const std::string &parameters, std::vector<std::string> ports)
    {
        hdl_testing::ScratchDir dir;
        TZL_MRVFP_DIV gen;
        ports.insert(ports.end(), {"result", "dataa", "datab", "clock"});
        std::string text = generate_top(gen, dir, "fpdiv.v", parameters + ",DEVICE_FAMILY=Korvel II", ports);
        EXPECT_EQ(gen.generator_result(), 0) << text;
        return text;
    }
};

bool declares(const std::string &text, const std::string &reg)
{
    return text.find("\t" + reg + ";\n") != std::string::npos;
}

// Where the register level behind the divider sits, the flag pipeline's
// length, and the extra output stages of the longer latency.
TEST_F(MrvfpDivNetlist, RegisterPlacementByFormatAndLatency)
{
    const std::string single = generate("PIPELINE=33", {"nan"});
    for (const char *reg : {"quotient_pipe1a", "remainder_pipe1a", "divider_pipe1a", "and_or_pipeline27c"})
        EXPECT_TRUE(declares(single, reg)) << reg;
    for (const char *reg : {"checked_quotient_dffe1a", "guard_bit_dffe1a", "and_or_pipeline28c",
                            "result_output_extra_pipeline0c", "underflow_port_dffe", "zero_port_dffe"})
        EXPECT_FALSE(declares(single, reg)) << reg;
    EXPECT_TRUE(declares(single, "nan_port_dffe"));

    const std::string wide = generate("WIDTH_EXP=11,WIDTH_MAN=52,PIPELINE=61", {});
    for (const char *reg : {"checked_quotient_dffe1a", "guard_bit_dffe1a", "round_bit_dffe1a", "sticky_bit_dffe1a",
                            "and_or_pipeline55c"})
        EXPECT_TRUE(declares(wide, reg)) << reg;
    for (const char *reg : {"quotient_pipe1a", "remainder_pipe1a", "divider_pipe1a", "nan_port_dffe"})
        EXPECT_FALSE(declares(wide, reg)) << reg;

    // 3h + 7 = 49: h + 2 = 16 stages more on the result and each used flag.
    const std::string longer = generate("PIPELINE=49", {"nan", "zero"});
    for (const char *reg : {"result_output_extra_pipeline15c", "nan_port_dffe_extra_pipeline15c",
                            "zero_port_dffe_extra_pipeline15c"})
        EXPECT_TRUE(declares(longer, reg)) << reg;
    EXPECT_FALSE(declares(longer, "result_output_extra_pipeline16c"));
}

struct CASE {
    const char *name;
    fp::Format format;
    int pipeline;
    bool flags;
    bool vhdl;
    const char *optimize = "SPEED";
};

void PrintTo(const CASE &c, std::ostream *os) { *os << c.name; }

const CASE HDL_CASES[] = {
    {"single_table_p6", fp::kSingle, 6, true, false},
    {"single_table_p14", fp::kSingle, 14, true, false},
    {"single_srt_p33", fp::kSingle, 33, true, false},
    {"single_srt_p49", fp::kSingle, 49, true, false},
    {"single_srt_p33_area_no_flags", fp::kSingle, 33, false, false, "AREA"},
    {"double_srt_p61", fp::kDouble, 61, true, false},
    {"w31_srt_p41", {11, 31}, 41, true, false},
    {"w45_srt_p55", {11, 45}, 55, true, false, "AREA"},
    {"single_table_p6_vhdl", fp::kSingle, 6, true, true},
    {"single_srt_p33_vhdl", fp::kSingle, 33, true, true},
};

bool is_table_path(const CASE &c)
{
    int accepted[4];
    tzl_mrvfp_div_latencies(c.format.man_bits, accepted);
    return c.pipeline == accepted[0] || c.pipeline == accepted[1];
}

// The divider of case c, module top, against its reference at its latency.
hdl_testing::OperatorTest divider_test(const CASE &c, const std::string &top)
{
    const fp::Format f = c.format;
    const bool table = is_table_path(c);
    std::vector<std::string> flags = c.flags ? HDL_FLAGS : std::vector<std::string>{};
    const unsigned width = static_cast<unsigned>(f.exp_bits + f.man_bits + 1);
    hdl_testing::OperatorTest t;
    t.design.top = top;
    t.design.inputs = {Port::vec("dataa", width), Port::vec("datab", width)};
    t.design.outputs = {Port::vec("result", width)};
    for (const std::string &flag : flags)
        t.design.outputs.push_back(Port::bit(flag));
    if (c.flags) {
        t.design.outputs.push_back(Port::bit("denormal"));
        t.design.outputs.push_back(Port::bit("indefinite"));
    }
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(c.pipeline);
    t.model = [f, width, flags, table, c](const std::vector<Bits> &in) {
        OUTCOME o;
        if (table) {
            div_pst_model::OUTCOME p = div_pst_model::divide(f, in[0].to_u64(), in[1].to_u64());
            o = {p.word, p.overflow, p.underflow, p.zero, p.nan, p.division_by_zero};
        } else {
            o = srt_divide(f, in[0].to_u64(), in[1].to_u64());
        }
        std::vector<Bits> out = {Bits(width, o.word)};
        for (const std::string &flag : flags) {
            bool value = flag == "overflow"    ? o.overflow
                         : flag == "underflow" ? o.underflow
                         : flag == "nan"       ? o.nan
                         : flag == "zero"      ? o.zero
                                               : o.division_by_zero;
            out.push_back(Bits(1, value));
        }
        if (c.flags) {
            out.push_back(Bits(1, 0));
            out.push_back(Bits(1, 0));
        }
        return out;
    };
    const std::uint64_t seed = static_cast<std::uint64_t>(c.pipeline * 131 + f.man_bits);
    // Wide SRT dividers simulate slowly in Icarus: fewer vectors (50 of the
    // 200 random normal pairs that end the corner list), more time.
    const bool slow = !table && f.man_bits > 30;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs = div_pst_model::corner_pairs(f, seed);
    if (slow)
        pairs.resize(pairs.size() - 150);
    for (auto [a, b] : pairs)
        t.corner_cases.push_back({Bits(width, a), Bits(width, b)});
    if (!table)
        for (auto [a, b] : near_ties(f, seed, slow ? 60 : 120))
            t.corner_cases.push_back({Bits(width, a), Bits(width, b)});
    t.random_vectors = slow ? 100 : 300;
    t.seed = seed;
    return t;
}

class MrvfpDivHdl : public GeneratorRowTest<CASE> {};

TEST_P(MrvfpDivHdl, SimulatesToTheReferenceAtItsLatency)
{
    const CASE &c = GetParam();
    const fp::Format f = c.format;
    hdl_testing::ScratchDir dir;
    const std::string file = c.vhdl ? "fpdiv.vhd" : "fpdiv.v";
    auto gen = std::make_unique<TZL_MRVFP_DIV>(nullptr, "", 0);
    std::vector<std::string> flags = c.flags ? HDL_FLAGS : std::vector<std::string>{};
    std::vector<std::string> ports = flags;
    ports.insert(ports.end(), {"result", "dataa", "datab", "clock", "clk_en", "aclr"});
    if (c.flags)
        ports.insert(ports.end(), {"denormal", "indefinite"});
    std::ostringstream text;
    text << "WIDTH_EXP=" << f.exp_bits << ",WIDTH_MAN=" << f.man_bits << ",PIPELINE=" << c.pipeline
         << ",OPTIMIZE=" << c.optimize << ",DEVICE_FAMILY=Korvel II";
    std::string hdl = generate_top(*gen, dir, file, text.str(), ports);
    ASSERT_EQ(gen->generator_result(), 0) << hdl;

    const bool table = is_table_path(c);
    // The table path is the table divider alone; the SRT path never holds it.
    EXPECT_EQ(hdl.find("mrvfp_div_srt_ext") == std::string::npos, table);
    EXPECT_EQ(hdl.find("mrvfp_div_pst") == std::string::npos, !table);

    hdl_testing::Tools tools;
    tools.timeout_seconds = 540;
    check_pipelined_file(divider_test(c, "fpdiv"), dir, file, "clk_en", "aclr", {}, tools);
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpDivHdl, ::testing::ValuesIn(HDL_CASES), RowName());

// A design in a folder or in an output directory, simulated from where its
// tools run (the output directory when one is given, else the working
// folder), reads its reciprocal table.
TEST(MrvfpDivTableFolder, DesignFindsItsTableWhereItsToolsRun)
{
    const CASE c = {"single_table_p6", fp::kSingle, 6, false, false};
    for (const SIDE_FILE_ROW &row : side_file_rows()) {
        SCOPED_TRACE(std::string(row.tzl_file) + " " + row.output_directory);
        hdl_testing::ScratchDir dir;
        const std::string text = check_side_file_row(HOST_PROGRAM, MRVFP_DIV_PLUGIN,
                                                     "WIDTH_EXP=8,WIDTH_MAN=23,PIPELINE=6,DEVICE_FAMILY=Korvel II",
                                                     "dataa datab result clock", row, dir);
        const std::string workdir = *row.output_directory ? dir.file(row.output_directory) : dir.path();
        hdl_testing::CheckResult result = hdl_testing::check_verilog(divider_test(c, "x"), {dir.file(row.design)},
                                                                     workdir);
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.report() << text;
    }
}

// Two dividers made as an array and connected slice by slice, clock and
// controls shared, each dividing its own operands at the unit's latency:
// the divider on its table path, and the table divider itself.
template <typename DIVIDER> void check_sliced_divider(const std::string &parameters)
{
    hdl_testing::ScratchDir dir;
    SLICED_ARRAY_TOP<DIVIDER> gen(parameters, {{"dataa", 32, true},
                                               {"datab", 32, true},
                                               {"clock", 0, true, true},
                                               {"clk_en", 0, true, true},
                                               {"aclr", 0, true, true},
                                               {"result", 32, false}});
    std::string text = generate_top(gen, dir, "sliced_top.v", "DEVICE_FAMILY=Korvel II", gen.port_names());
    ASSERT_EQ(gen.generator_result(), 0) << ::testing::PrintToString(messages_of(gen)) << text;
    const CASE c = {"single_table_p6", fp::kSingle, 6, false, false};
    hdl_testing::OperatorTest t = sliced_test(divider_test(c, "fpdiv"), 2);
    t.corner_cases.resize(std::min<size_t>(t.corner_cases.size(), 40));
    t.random_vectors = 20;
    t.design.held = {{Port::bit("clk_en"), Bits(1, 1)}, {Port::bit("aclr"), Bits(1, 0)}};
    hdl_testing::CheckResult result = hdl_testing::check_verilog(t, {dir.file("sliced_top.v")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report();
    NBL_MSG_HANDLER::reset_error_count();
}

TEST(MrvfpDivArray, SlicesConnectedOneByOneDivideTheirOwnOperands)
{
    {
        SCOPED_TRACE("divider");
        check_sliced_divider<TZL_MRVFP_DIV>("WIDTH_EXP=8,WIDTH_MAN=23,PIPELINE=6");
    }
    {
        SCOPED_TRACE("table divider");
        check_sliced_divider<TZL_MRVFP_DIV_PST>("WIDTH_EXP=8,WIDTH_MAN=23,PIPELINE=6,FILE_NAME=sliced_top.v");
    }
}

}  // namespace
