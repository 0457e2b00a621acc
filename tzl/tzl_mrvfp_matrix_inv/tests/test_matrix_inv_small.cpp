// The fixed cores of the 4x4 and 6x6 path, simulated in Icarus with the
// floating-point operators: the small root unit, the sequencer, the dot
// products and the M x transpose(M) cores.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "inv_sqrt_model.h"
#include "matrix_inv_testing.h"
#include "mult_model.h"
#include "nbl_dffe.h"
#include "tzl_mrvfp_add_sub.h"
#include "tzl_mrvfp_inv_sqrt.h"
#include "tzl_mrvfp_matrix_inv_parts.h"
#include "tzl_mrvfp_mult.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
namespace fp = hdl_testing::fp;
using matrix_inv_testing::count_of;
using matrix_inv_testing::float_of;
using matrix_inv_testing::SIGNAL;
using matrix_inv_testing::word_of;
using matrix_inv_testing::cycle_bench;
using matrix_inv_testing::parse_outputs;

// A normal single-precision number of either sign, magnitude 2^-8 to 2^8.
float random_float(std::mt19937_64 &rng)
{
    // The exponent field runs from 119 to 135, so the result is a normal number from 2^-8 up to
    // just below 2^9. Zeros, subnormals, infinities and NaNs cannot occur.
    const std::uint32_t exponent = 127 - 8 + static_cast<std::uint32_t>(rng() % 17);
    return float_of((static_cast<std::uint32_t>(rng() & 1) << 31) | (exponent << 23) |
                    static_cast<std::uint32_t>(rng() & 0x7FFFFF));
}

// How many sub-generators of class T, and registers of `width` bits, the
// generator holds.

std::vector<std::string> register_names(NBL_GENERATOR &owner, int width)
{
    // The names come back sorted, which both the binary search in the root test and the
    // comparisons with literal lists depend on.
    std::vector<std::string> names;
    for (auto &entry : owner.get_element_registry()) {
        auto *reg = dynamic_cast<NBL_DFFE *>(entry.second);
        // A scalar signal can report width 0, so it is counted as one bit wide; a call with width
        // 1 therefore finds the single-bit registers.
        if (reg && std::max(reg->q.get_width(), 1) == width)
            names.push_back(reg->get_instance_name());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The same check in GHDL on the unit's VHDL (`vhdl_file`, written by
// `generate`), with the clock enable held high.
void check_in_vhdl(hdl_testing::OperatorTest t, const hdl_testing::ScratchDir &dir, const std::string &vhdl_file)
{
    // t is taken by value, so these changes do not reach the caller. Stalls have to go because the
    // enable can no longer drop, and the port must be added to the held inputs before its name is
    // cleared.
    t.stalls.clear();
    t.design.held.push_back({Port::bit(t.design.clock_enable), Bits(1, 1)});
    t.design.clock_enable.clear();
    auto result = hdl_testing::check_vhdl(t, {dir.file(vhdl_file)}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report();
}

// ---------------------------------------------------------------------------
// Small root unit.

TEST(MatrixInvSmallRoot, RootAndDivrootThirtySevenClocksAfterTheirInputs)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_MATRIX_ROOT_SMALL unit;
    const std::string text =
        generate_top(unit, dir, "root_small.v", "DEVICE_FAMILY=Korvel V",
                     {"sysclk", "enable", "reset", "startin", "aa", "bb", "startout", "root", "divroot"});
    ASSERT_EQ(unit.generator_result(), 0) << text;
    // The 52 registers match two delay chains of 26 stages, numbered 0 to 25, one for aa and one
    // for bb. Both operands have to wait for the inverse root that they are multiplied by.
    EXPECT_EQ(register_names(unit, 32).size(), 52u);
    EXPECT_EQ(count_of<TZL_MRVFP_INV_SQRT>(unit), 1);
    EXPECT_EQ(count_of<TZL_MRVFP_MULT>(unit), 2);
    const std::vector<std::string> names = register_names(unit, 32);
    for (const char *name : {"aaff_0", "aaff_25", "bbff_0", "bbff_25"})
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), name)) << name;

    hdl_testing::OperatorTest t;
    t.design.top = "root_small";
    t.design.inputs = {Port::vec("aa", 32), Port::vec("bb", 32), Port::bit("startin")};
    t.design.outputs = {Port::vec("root", 32), Port::vec("divroot", 32), Port::bit("startout")};
    t.design.clock = "sysclk";
    t.design.latency = 37;
    t.design.clock_enable = "enable";
    t.design.held = {{Port::bit("reset"), Bits(1, 0)}};
    // Collects the largest relative error over the vectors the model evaluates. The model holds a
    // reference to it, so it must outlive the checks that call the model.
    double worst = 0;
    // Both results share one inverse root: root is aa times it and divroot is bb times it. For aa
    // = 4 and bb = 3 the ideal inverse is 0.5, which gives 2 and 1.5. startout is startin passed
    // through with the same latency.
    t.model = [&worst](const std::vector<Bits> &in) {
        const std::uint64_t aa = in[0].to_u64(), bb = in[1].to_u64();
        const std::uint64_t inverse =
            static_cast<std::uint64_t>(inv_sqrt_model::evaluate(aa, 8, 23).result);
        const std::uint64_t root = mrvfp_mult_model::multiply(fp::kSingle, aa, inverse).word;
        const std::uint64_t divroot = mrvfp_mult_model::multiply(fp::kSingle, bb, inverse).word;
        // Within the inverse square root's 2 units in the last place and one
        // rounding of the product.
        const double a = float_of(static_cast<std::uint32_t>(aa));
        // A relative error means nothing for zero, negative, infinite or NaN inputs, and
        // subnormals are outside the bound, so only positive normal values count.
        if (a > 0 && std::isfinite(a) && std::isnormal(a)) {
            const double error = std::fabs(float_of(static_cast<std::uint32_t>(root)) - std::sqrt(a)) / std::sqrt(a);
            worst = std::max(worst, error);
        }
        return std::vector<Bits>{Bits(32, root), Bits(32, divroot), in[2]};
    };
    std::mt19937_64 rng(37);
    // Even and odd powers of two come first, then values near the two ends of the exponent range,
    // which the random vectors do not reach.
    for (float a : {1.0f, 4.0f, 2.0f, 0.25f, 1e-30f, 3e30f})
        t.corner_cases.push_back({Bits(32, word_of(a)), Bits(32, word_of(3.0f)), Bits(1, 1)});
    // aa is made positive so that its root exists, while bb keeps either sign. startin varies at
    // random, so a startout that is stuck or has the wrong delay shows up.
    for (int i = 0; i < 300; ++i)
        t.corner_cases.push_back({Bits(32, word_of(std::fabs(random_float(rng)))), Bits(32, word_of(random_float(rng))),
                                  Bits(1, rng() & 1)});
    // All vectors come from the list above, which keeps the operands within the ranges chosen
    // there.
    t.random_vectors = 0;
    t.stalls = {5, 6, 40, 77, 78, 79, 200};
    auto result = hdl_testing::check_verilog(t, {dir.file("root_small.v")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report();
    // 2^-22 is two units of 2^-23 for the inverse root, 2^-24 is the half unit from rounding the
    // product, and 2^-40 leaves room for the tiny cross term of the two. This bounds the model's
    // words, which the simulation has just been compared with.
    EXPECT_LE(worst, std::ldexp(1.0, -22) + std::ldexp(1.0, -24) + std::ldexp(1.0, -40));
    hdl_testing::LintOptions lint;
    lint.top = "root_small";
    hdl_testing::LintResult linted = hdl_testing::lint_verilog({dir.file("root_small.v")}, lint, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(linted);
    EXPECT_TRUE(linted.ok) << linted.output;

    TZL_MRVFP_MATRIX_ROOT_SMALL vhdl_unit;
    generate_top(vhdl_unit, dir, "root_small.vhd", "DEVICE_FAMILY=Korvel V",
                 {"sysclk", "enable", "reset", "startin", "aa", "bb", "startout", "root", "divroot"});
    ASSERT_EQ(vhdl_unit.generator_result(), 0);
    // Keeps the six fixed values and the first 54 random ones for the VHDL run.
    t.corner_cases.resize(60);
    check_in_vhdl(t, dir, "root_small.vhd");
}

// ---------------------------------------------------------------------------
// Sequencer.

// The state table: one-hot states s00, s10, s11, s12, s20, s99.
struct SEQUENCER_MODEL {
    // Values 0 to 5 stand for s00, s10, s11, s12, s20 and s99 in that order.
    int state = 0;  // index into the six states
    void reset() { state = 0; }
    void clock(bool loadbb, bool calcmatrix, bool loadvector, bool calc)
    {
        switch (state) {
        case 0: state = loadbb ? 1 : 0; break;
        case 1: state = calcmatrix ? 2 : 1; break;
        // loadbb blocks this step even when loadvector is high, so the machine leaves s11 only
        // once loadbb has dropped.
        case 2: state = loadvector && !loadbb ? 3 : 2; break;
        case 3: state = calc ? 4 : 3; break;
        // Covers two states: s20 lasts a single enabled clock and moves on to s99, and s99 holds
        // until a reset.
        default: state = 5; break;
        }
    }
    // sgm_mmult, sgm_initbusy, sgm_outvalid, sgm_done
    std::vector<std::uint64_t> outputs() const
    {
        // These are decoded from the state after the edge, with no register in between, so they
        // change on the same clock as the state. State 3 gives 1, 1, 1, 0; state 4 gives all
        // zeros; state 5 gives only done.
        return {state == 3, state == 2 || state == 3, state == 3, state == 5};
    }
};

TEST(MatrixInvSmallSequencer, WalksTheStateTable)
{
    hdl_testing::ScratchDir dir;
    // The columns of the cycle table below follow this order, as do the indices in[0] to in[5]
    // used when the model is replayed.
    const std::vector<SIGNAL> inputs = {{"enable", 0}, {"reset", 0}, {"loadbb", 0}, {"calcmatrix", 0},
                                        {"sgm_loadvector", 0}, {"sgm_calc", 0}};
    const std::vector<SIGNAL> outputs = {{"sgm_mmult", 0}, {"sgm_initbusy", 0}, {"sgm_outvalid", 0}, {"sgm_done", 0}};
    // Directed walks through every transition and edge case, then random
    // inputs with rare resets.
    std::vector<std::vector<std::uint64_t>> cycles = {
        {1, 1, 0, 0, 0, 0},  // reset
        {1, 0, 0, 1, 0, 0},  // calcmatrix in s00 is ignored
        {1, 0, 1, 0, 0, 0},  // s10
        {1, 0, 1, 0, 0, 0},  // loadbb keeps s10
        {0, 0, 0, 1, 0, 0},  // enable low freezes
        {1, 0, 0, 1, 0, 0},  // s11
        {1, 0, 1, 0, 1, 0},  // loadvector with loadbb: stays in s11
        {1, 0, 0, 0, 0, 0},
        {1, 0, 0, 0, 1, 0},  // s12
        {1, 0, 0, 0, 0, 0},
        {1, 0, 0, 0, 0, 1},  // s20
        {0, 0, 0, 0, 0, 0},  // frozen in s20
        {1, 0, 0, 0, 0, 0},  // s99
        {1, 0, 1, 1, 1, 1},  // s99 holds
        {1, 1, 0, 0, 0, 0},  // reset leaves s99
    };
    std::mt19937_64 rng(114);
    // A reset comes about once in 40 clocks, which leaves time to walk through to s99 between two
    // of them. Enable and reset are drawn independently, so a reset can also fall on a clock with
    // enable low.
    for (int i = 0; i < 400; ++i)
        cycles.push_back({rng() % 5 != 0, rng() % 40 == 0, rng() % 3 == 0, rng() % 3 == 0, rng() % 2, rng() % 4 == 0});
    TZL_MRVFP_MATRIX_INV_SGM_SMALL_CTL ctl;
    const std::string text =
        generate_top(ctl, dir, "ctl.v", "DEVICE_FAMILY=Korvel V,DIMENSION=9,ADD_WIDTH=1,VECTOR_LATENCY=3",
                     {"sysclk", "enable", "reset", "loadbb", "calcmatrix", "sgm_loadvector", "sgm_calc", "sgm_mmult",
                      "sgm_initbusy", "sgm_outvalid", "sgm_done"});
    ASSERT_EQ(ctl.generator_result(), 0) << text;
    // The exact list shows that the state is one-hot and that the generator holds no other one-bit
    // register, which fits outputs decoded straight from the state.
    EXPECT_EQ(register_names(ctl, 1), (std::vector<std::string>{"s00_dffe", "s10_dffe", "s11_dffe", "s12_dffe",
                                                                "s20_dffe", "s99_dffe"}));
    const std::string bench = dir.write("tb.v", cycle_bench("ctl", inputs, outputs, cycles));
    hdl_testing::ToolResult run = hdl_testing::run_icarus({dir.file("ctl.v"), bench}, "tb", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    ASSERT_TRUE(run.ok) << run.output;
    std::vector<std::vector<std::uint64_t>> rows;
    ASSERT_TRUE(parse_outputs(run.output, outputs.size(), rows)) << run.output;
    ASSERT_EQ(rows.size(), cycles.size());
    SEQUENCER_MODEL model;
    model.state = 0;  // power-up: s00
    for (size_t c = 0; c < cycles.size(); ++c) {
        const auto &in = cycles[c];
        // Reset is tested first and acts whatever enable is, so the netlist must let it through a
        // stalled clock too.
        if (in[1])
            model.reset();
        else if (in[0])
            model.clock(in[2], in[3], in[4], in[5]);
        EXPECT_EQ(rows[c], model.outputs()) << "clock " << c;
    }
}

// ---------------------------------------------------------------------------
// Dot-product cores.

// A vector of `count` words of `w` bits packed with element 1 in the most
// significant word, in a port of `width` bits.
Bits packed(const std::vector<std::uint64_t> &words, unsigned w, unsigned width)
{
    // With four 32-bit words, words[0] lands in bits 127 to 96 and words[3] in bits 31 to 0. The
    // caller must make the port at least words.size() * w bits wide.
    Bits b(width);
    const size_t count = words.size();
    for (size_t k = 0; k < count; ++k)
        for (unsigned bit = 0; bit < w; ++bit)
            b.set_bit(static_cast<unsigned>((count - 1 - k) * w + bit), (words[k] >> bit) & 1);
    return b;
}

// Word k (from 1) of the lowest `count` words of a packed vector.
std::uint64_t element(const Bits &b, unsigned w, int count, int k)
{
    // Counting from the low end lets a core use only part of a wide port. With count 4 and 32-bit
    // words, k = 1 reads bits 127 to 96 even if the port is 256 bits wide. k must lie between 1
    // and count, and w can be at most 64.
    std::uint64_t word = 0;
    const unsigned low = static_cast<unsigned>(count - k) * w;
    for (unsigned bit = 0; bit < w; ++bit)
        word |= static_cast<std::uint64_t>(b.bit(low + bit)) << bit;
    return word;
}

// The cores' sums in the order of their adder trees, each operation
// rounded to nearest as the operators round.
template <class T> T tree_sum(const std::vector<T> &p)
{
    // The grouping matters because rounded addition is not associative. In single precision
    // 16777216, 1, 1, 1 gives 16777218 here, but 16777216 when added from left to right. The
    // argument must have four or six elements, since any other size is read as six.
    if (p.size() == 4)
        return (p[0] + p[1]) + (p[2] + p[3]);
    // The first pair skips one adder level and joins the sum of the other four at the end, so in
    // the hardware it has to wait for that sum.
    return (p[0] + p[1]) + ((p[2] + p[3]) + (p[4] + p[5]));
}

// Reinterprets the bits instead of converting the number. T and WORD must have the same size, such
// as float with a 32-bit word, and any bits above WORD are dropped.
template <class T, class WORD> T value_of_word(std::uint64_t word)
{
    const WORD narrow = static_cast<WORD>(word);
    T value;
    std::memcpy(&value, &narrow, sizeof value);
    return value;
}

// The inverse of value_of_word; a 32-bit pattern is zero-extended to the 64-bit result.
template <class T, class WORD> std::uint64_t word_of_value(T value)
{
    WORD word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

// The family comes from the enclosing generator, as in the product cores.
template <class CORE> class MM_HOST : public NBL_GENERATOR {
public:
    // The port widths are computed from the arguments, not from m_dimension, m_e and m_m, because
    // those members are declared last and are not yet initialised at that point. Four
    // single-precision words give 4 * (8 + 23 + 1) = 128 bits.
    MM_HOST(int dimension, int e, int m)
        : NBL_GENERATOR(nullptr, "mm_host", nullptr, 0), DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
          sysclk(this, "sysclk"), enable(this, "enable"), reset(this, "reset"),
          aadata(this, "aadata", dimension * (e + m + 1)), bbdata(this, "bbdata", dimension * (e + m + 1)),
          result(this, "result", e + m + 1), m_dimension(dimension), m_e(e), m_m(m)
    {
        DEVICE_FAMILY.set_as_inherit_only();
    }
    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_mrvfp_matrix_inv_version(versions); }
    void rtl_body(std::ostream &out) override
    {
        // The core is created with this host as its parent, which is how it comes by the device
        // family. Its parameters are set and its ports connected before dump_hdl writes the design
        // out.
        core = new CORE(this, "core", 0);
        core->WIDTH_EXP = m_e;
        core->WIDTH_MAN = m_m;
        core->DIMENSION = m_dimension;
        core->sysclk = sysclk;
        core->enable = enable;
        core->reset = reset;
        core->aadata = aadata;
        core->bbdata = bbdata;
        result = core->result;
        dump_hdl(out);
    }
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT sysclk, enable, reset, aadata, bbdata;
    NBL_PORT_OUTPUT result;
    // Stays null until rtl_body has run, so a test that looks inside the core must generate the
    // host first.
    CORE *core = nullptr;

private:
    int m_dimension, m_e, m_m;
};

// terms is the number of products that are summed and dimension is the number of words in each
// port. They differ when a four-term core sits on eight-word ports and must use only the low half.
struct MM_CASE {
    const char *name;
    int terms;       // 4 or 6
    bool single;
    int dimension;   // words in the ports
    int latency;
};

// Wraps the core in a host, compares its Verilog bit for bit with sums computed in the host
// machine's own arithmetic, then repeats a shorter run on the VHDL.
template <class CORE> void check_dot_product(const MM_CASE &c)
{
    SCOPED_TRACE(c.name);
    // Eight single-precision words make 256-bit ports, and so do four double-precision words.
    const unsigned w = c.single ? 32 : 64, width = static_cast<unsigned>(c.dimension) * w;
    hdl_testing::ScratchDir dir;
    MM_HOST<CORE> host(c.dimension, c.single ? 8 : 11, c.single ? 23 : 52);
    const std::string text = generate_top(host, dir, "mm.v", "DEVICE_FAMILY=Korvel V",
                                          {"sysclk", "enable", "reset", "aadata", "bbdata", "result"});
    ASSERT_EQ(host.generator_result(), 0) << text;
    hdl_testing::OperatorTest t;
    t.design.top = "mm";
    t.design.inputs = {Port::vec("aadata", width), Port::vec("bbdata", width)};
    t.design.outputs = {Port::vec("result", w)};
    t.design.clock = "sysclk";
    t.design.latency = static_cast<unsigned>(c.latency);
    t.design.clock_enable = "enable";
    t.design.held = {{Port::bit("reset"), Bits(1, 0)}};
    const int n = c.terms;
    const bool single = c.single;
    t.model = [n, w, single](const std::vector<Bits> &in) {
        std::uint64_t word = 0;
        // The two formats need separate branches so that each product and each sum is rounded in
        // the format under test. Computing single precision in double and rounding once at the end
        // could differ in the last bit.
        if (single) {
            std::vector<float> p;
            for (int k = 1; k <= n; ++k)
                p.push_back(value_of_word<float, std::uint32_t>(element(in[0], w, n, k)) *
                            value_of_word<float, std::uint32_t>(element(in[1], w, n, k)));
            word = word_of_value<float, std::uint32_t>(tree_sum(p));
        } else {
            std::vector<double> p;
            for (int k = 1; k <= n; ++k)
                p.push_back(value_of_word<double, std::uint64_t>(element(in[0], w, n, k)) *
                            value_of_word<double, std::uint64_t>(element(in[1], w, n, k)));
            word = word_of_value<double, std::uint64_t>(tree_sum(p));
        }
        return std::vector<Bits>{Bits(w, word)};
    };
    std::mt19937_64 rng(static_cast<std::uint64_t>(n * 100 + c.dimension));
    auto random_word = [&]() -> std::uint64_t {
        const float value = random_float(rng);
        // A widened float has 29 zero bits at the low end of its significand. The factor 1 + 2^-40
        // fills some of them, so the double-precision operators see operands that use their full
        // width.
        return single ? word_of(value) : word_of_value<double, std::uint64_t>(value * (1.0 + std::ldexp(1.0, -40)));
    };
    for (int v = 0; v < 200; ++v) {
        // All words of the port are filled, including those above the ones a four-term core reads
        // on eight-word ports. Their random contents would spoil the result if the core picked
        // them up.
        std::vector<std::uint64_t> a(static_cast<size_t>(c.dimension)), b(a.size());
        for (size_t k = 0; k < a.size(); ++k) {
            a[k] = random_word();
            // Every tenth vector multiplies a by itself, which gives a sum of squares with no
            // cancellation; the others mix signs, so their sums may cancel.
            b[k] = v % 10 == 0 ? a[k] : random_word();
        }
        t.corner_cases.push_back({packed(a, w, width), packed(b, w, width)});
    }
    t.random_vectors = 0;
    t.stalls = {3, 4, 50, 51, 52, 120};
    auto result = hdl_testing::check_verilog(t, {dir.file("mm.v")}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report();

    // The VHDL is generated from a new host, since the first one has already produced its Verilog.
    MM_HOST<CORE> vhdl_host(c.dimension, c.single ? 8 : 11, c.single ? 23 : 52);
    generate_top(vhdl_host, dir, "mm.vhd", "DEVICE_FAMILY=Korvel V",
                 {"sysclk", "enable", "reset", "aadata", "bbdata", "result"});
    ASSERT_EQ(vhdl_host.generator_result(), 0);
    t.corner_cases.resize(60);
    check_in_vhdl(t, dir, "mm.vhd");
}

TEST(MatrixInvSmallDotProduct, FourTermsInEveryFormat)
{
    check_dot_product<TZL_MRVFP_MATRIX_INV_SGM_4X4_MM>({"single, 4 words", 4, true, 4, 39});
    // The four words in the low half of 256-bit ports.
    check_dot_product<TZL_MRVFP_MATRIX_INV_SGM_4X4_MM>({"single, 8 words", 4, true, 8, 39});
    check_dot_product<TZL_MRVFP_MATRIX_INV_SGM_4X4_MM>({"double, 4 words", 4, false, 4, 39});
}

TEST(MatrixInvSmallDotProduct, SixTermsWithTheFirstPairDelayed)
{
    check_dot_product<TZL_MRVFP_MATRIX_INV_SGM_6X6_MM>({"single, 6 words", 6, true, 6, 26});
    // check_dot_product keeps its host to itself, so a second one is generated here just to look
    // inside the core.
    MM_HOST<TZL_MRVFP_MATRIX_INV_SGM_6X6_MM> host(6, 8, 23);
    hdl_testing::ScratchDir dir;
    generate_top(host, dir, "mm6.v", "DEVICE_FAMILY=Korvel V", {"sysclk", "aadata", "bbdata", "result"});
    ASSERT_NE(host.core, nullptr);
    TZL_MRVFP_MATRIX_INV_SGM_6X6_MM &core = *host.core;
    // Read from the core and not from the host, which only wires it up. The seven registers form
    // the delay line for the first pair's sum.
    EXPECT_EQ(register_names(core, 32), (std::vector<std::string>{"delaybus0_dffe", "delaybus1_dffe", "delaybus2_dffe",
                                                                  "delaybus3_dffe", "delaybus4_dffe", "delaybus5_dffe",
                                                                  "delaybus6_dffe"}));
    // Six products need six multipliers, and reducing six terms to one takes five two-input
    // additions.
    EXPECT_EQ(count_of<TZL_MRVFP_MULT>(core), 6);
    EXPECT_EQ(count_of<TZL_MRVFP_ADD_SUB>(core), 5);
}

// ---------------------------------------------------------------------------
// Product cores: M x transpose(M).

enum class SCENARIO { normal, stalls, loadbb_at_start, no_load };

// The caller sets the scenario and the matrix, and add_run fills in the positions. The run covers
// cycles first up to but not including last, stalled clocks included.
struct PRODUCT_RUN {
    SCENARIO scenario;
    std::vector<float> matrix;  // n*n words in loading order
    size_t first = 0;           // first cycle of the run in the bench
    size_t calc = 0;            // cycle of calcmatrix
    size_t last = 0;            // one past the last cycle
};

// Inputs per cycle: enable, reset, calcmatrix, loadaa, loadbb, loaddata.
void add_run(PRODUCT_RUN &run, int n, std::vector<std::vector<std::uint64_t>> &cycles, std::mt19937_64 &rng)
{
    // Each run begins with a reset and a loadbb pulse, so that runs can follow one another in one
    // simulation without depending on what came before.
    std::vector<std::vector<std::uint64_t>> own = {{1, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0}};
    // The no_load scenario still presents the matrix on loaddata but keeps loadaa low, so the core
    // has to ignore the words.
    for (int k = 0; k < n * n; ++k)
        own.push_back({1, 0, 0, run.scenario == SCENARIO::no_load ? 0u : 1u, 0, word_of(run.matrix[k])});
    const size_t calc = own.size();
    own.push_back({1, 0, 1, 0, 0, 0});
    // The 80 idle clocks must outlast the output: the last element comes 41 + 15 = 56 enabled
    // clocks after calcmatrix for 4x4, and 30 + 35 = 65 for 6x6.
    for (int k = 0; k < 80; ++k)
        own.push_back({1, 0, 0, 0, 0, 0});
    // loadbb high around the clock at which the products become valid.
    if (run.scenario == SCENARIO::loadbb_at_start)
        for (size_t k = calc + 20; k < calc + 50; ++k)
            own[k][4] = 1;
    run.first = cycles.size();
    for (size_t k = 0; k < own.size(); ++k) {
        // The position is taken while copying, because stalled clocks inserted earlier push
        // calcmatrix further back in the bench than its index in own.
        if (k == calc)
            run.calc = cycles.size();
        cycles.push_back(own[k]);
        // A stalled clock: the other inputs carry anything but a reset.
        if (run.scenario == SCENARIO::stalls && k > 0 && rng() % 5 == 0)
            cycles.push_back({0, 0, rng() & 1, rng() & 1, rng() & 1, rng() & 0xFFFFFFFF});
    }
    run.last = cycles.size();
}

// What the core returns for element (i, j), from 0: the dot product of
// rows i and j in the order of its adders, and the bound of its roundings.
float expected_element(const std::vector<float> &matrix, int n, int i, int j, double &bound, double &exact)
{
    // Element (i, j) of M x transpose(M) pairs row i with row j, so no column is ever read. p
    // holds products rounded to single precision, as the multipliers deliver them.
    std::vector<float> p;
    bound = 0;
    exact = 0;
    for (int k = 0; k < n; ++k) {
        p.push_back(matrix[i * n + k] * matrix[j * n + k]);
        // Two 24-bit significands need at most 48 bits, so this product is exact in double
        // precision.
        const double product = static_cast<double>(matrix[i * n + k]) * matrix[j * n + k];
        exact += product;
        // The bound grows with the magnitudes and not with the sum itself, because terms that
        // cancel leave a small result that still carries the rounding errors of the large ones.
        bound += std::fabs(product);
    }
    // One product and two (4x4) or three (6x6) sums on the longest path.
    bound *= (n == 4 ? 3 : 4) * std::ldexp(1.0, -24);
    return tree_sum(p);
}

// first_output is the number of enabled clocks from calcmatrix to the first element. All the
// scenarios run in one simulation, and the results are then judged run by run.
template <class TOP> void check_product_core(int n, int first_output)
{
    hdl_testing::ScratchDir dir;
    TOP top;
    const std::string text = generate_top(top, dir, "top.v", "DEVICE_FAMILY=Korvel V,DIMENSION=" + std::to_string(n),
                                          {"sysclk", "enable", "reset", "calcmatrix", "loadaa", "loadbb", "loaddata",
                                           "outvalid", "done", "outdata"});
    ASSERT_EQ(top.generator_result(), 0) << text;
    hdl_testing::LintOptions lint;
    lint.top = "top";
    hdl_testing::LintResult linted = hdl_testing::lint_verilog({dir.file("top.v")}, lint, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(linted);
    EXPECT_TRUE(linted.ok) << linted.output;
    std::mt19937_64 rng(static_cast<std::uint64_t>(n));
    // The identity makes a misplaced element easy to spot, and equal rows make all the elements
    // the same sum of squares. The random matrices give the elements distinct values.
    std::vector<float> identity(n * n, 0.0f), equal_rows, random_a, random_b;
    for (int k = 0; k < n; ++k)
        identity[k * n + k] = 1.0f;
    for (int k = 0; k < n * n; ++k) {
        // The first n values are drawn and the later ones copy the first row: with n = 4, word 6
        // repeats word 2.
        equal_rows.push_back(k < n ? random_float(rng) : equal_rows[k % n]);
        random_a.push_back(random_float(rng));
        random_b.push_back(random_float(rng));
    }
    // The order matters for the last entry: no_load follows runs that did load a matrix, so its
    // zeros also show that nothing of an earlier matrix survives the start of a run.
    std::vector<PRODUCT_RUN> runs = {{SCENARIO::normal, identity},        {SCENARIO::normal, equal_rows},
                                     {SCENARIO::normal, random_a},        {SCENARIO::stalls, random_b},
                                     {SCENARIO::loadbb_at_start, random_a}, {SCENARIO::no_load, random_b}};
    std::vector<std::vector<std::uint64_t>> cycles;
    for (PRODUCT_RUN &run : runs)
        add_run(run, n, cycles, rng);
    const std::vector<SIGNAL> inputs = {{"enable", 0}, {"reset", 0}, {"calcmatrix", 0},
                                        {"loadaa", 0}, {"loadbb", 0}, {"loaddata", 32}};
    const std::vector<SIGNAL> outputs = {{"outvalid", 0}, {"done", 0}, {"outdata", 32}};
    const std::string bench = dir.write("tb.v", cycle_bench("top", inputs, outputs, cycles));
    // The dot-product cores' clock and clear reach thousands of instances.
    hdl_testing::Tools tools;
    tools.icarus_drop_unused_nets = false;
    hdl_testing::ToolResult sim = hdl_testing::run_icarus({dir.file("top.v"), bench}, "tb", dir.path(), tools);
    HDL_TESTING_SKIP_IF_MISSING(sim);
    ASSERT_TRUE(sim.ok) << sim.output;
    std::vector<std::vector<std::uint64_t>> rows;
    ASSERT_TRUE(parse_outputs(sim.output, outputs.size(), rows)) << sim.output;
    ASSERT_EQ(rows.size(), cycles.size());

    for (const PRODUCT_RUN &run : runs) {
        SCOPED_TRACE("run " + std::to_string(&run - runs.data()));
        // The samples after enabled clocks; a stalled clock holds everything.
        std::vector<std::vector<std::uint64_t>> samples;
        // Recounted in samples, where stalled clocks are left out, so the latency below is in
        // enabled clocks. calcmatrix is itself on an enabled clock, so this index does get set.
        size_t calc = 0;
        for (size_t c = run.first; c < run.last; ++c) {
            // A stalled clock must repeat the row before it. That row belongs to the same run,
            // since a run opens with an enabled reset clock.
            if (cycles[c][0] == 0) {
                EXPECT_EQ(rows[c], rows[c - 1]) << "stalled clock " << c;
                continue;
            }
            if (c == run.calc)
                calc = samples.size();
            samples.push_back(rows[c]);
        }
        std::vector<size_t> valid;
        for (size_t k = 0; k < samples.size(); ++k)
            if (samples[k][0])
                valid.push_back(k);
        const size_t start = calc + static_cast<size_t>(first_output);
        // loadbb is high from 20 to 49 clocks after calcmatrix, which spans the first output of
        // both sizes, at 41 and at 30.
        if (run.scenario == SCENARIO::loadbb_at_start) {
            // The first element is gated by the products-valid state, which
            // was never entered: 0, the others as usual, no outvalid, no done.
            EXPECT_TRUE(valid.empty());
            for (const auto &sample : samples)
                EXPECT_EQ(sample[1], 0u);
            EXPECT_EQ(samples[start][2], 0u);
            // The other elements must still be right to the bit, so they are found by position
            // here, as there is no outvalid to mark them.
            for (int q = 1; q < n * n; ++q) {
                double bound, exact;
                EXPECT_EQ(samples[start + q][2], word_of(expected_element(run.matrix, n, q / n, q % n, bound, exact)));
            }
            continue;
        }
        // An assertion, because front() and back() below need a list that is not empty.
        ASSERT_EQ(valid.size(), static_cast<size_t>(n * n));
        EXPECT_EQ(valid.front(), start);
        // Together with the count of n * n, this proves that the elements come on consecutive
        // enabled clocks without a gap.
        EXPECT_EQ(valid.back(), valid.front() + n * n - 1);
        // done must be low from the start of the run, rise together with the last element and stay
        // high to the end.
        for (size_t k = 0; k < samples.size(); ++k)
            EXPECT_EQ(samples[k][1], k >= valid.back() ? 1u : 0u) << "done at " << k;
        for (int q = 0; q < n * n; ++q) {
            // Elements leave row by row: with n = 4, q = 6 is row 1, column 2, counted from 0.
            const int i = q / n, j = q % n;
            double bound = 0, exact = 0;
            const float expected = run.scenario == SCENARIO::no_load
                                       ? 0.0f
                                       : expected_element(run.matrix, n, i, j, bound, exact);
            // The word is compared as bits, so for no_load a negative zero would fail where a
            // comparison of floats would accept it.
            const std::uint64_t got = samples[valid[q]][2];
            EXPECT_EQ(got, word_of(expected)) << "element " << i + 1 << "," << j + 1;
            if (run.scenario != SCENARIO::no_load) {
                // A second check that does not rely on the adder order: the result must also lie
                // within the rounding bound of the product computed in double precision.
                EXPECT_LE(std::fabs(static_cast<double>(float_of(static_cast<std::uint32_t>(got))) - exact), bound);
            }
        }
    }
}

// Counted from the enabled clock edge that takes calcmatrix: the first
// element leaves 41 (4x4) or 30 (6x6) enabled edges later, the tap of the
// start delay line plus the output register and the outvalid delay.
TEST(MatrixInvSmallProduct, FourByFour)
{
    // The sixteen elements occupy enabled clocks 41 to 56 after calcmatrix.
    check_product_core<TZL_MRVFP_MATRIX_INV_SGM_4X4_TOP>(4, 41);
}

TEST(MatrixInvSmallProduct, SixBySix)
{
    check_product_core<TZL_MRVFP_MATRIX_INV_SGM_6X6_TOP>(6, 30);
}

// The VHDL of the sequencer and of both product cores passes GHDL.
TEST(MatrixInvSmallProduct, VhdlElaborates)
{
    const std::vector<std::string> top_ports = {"sysclk", "enable", "reset", "calcmatrix", "loadaa", "loadbb",
                                                "loaddata", "outvalid", "done", "outdata"};
    hdl_testing::ScratchDir dir;
    TZL_MRVFP_MATRIX_INV_SGM_SMALL_CTL ctl;
    TZL_MRVFP_MATRIX_INV_SGM_4X4_TOP four;
    TZL_MRVFP_MATRIX_INV_SGM_6X6_TOP six;
    // dimension is appended to the parameter string, and the sequencer leaves it empty, so its own
    // parameters are not set here. top must match the stem of the file name, as that is the unit
    // GHDL is asked to run.
    const struct {
        NBL_GENERATOR *generator;
        const char *file, *top, *dimension;
        std::vector<std::string> ports;
    } units[] = {
        {&ctl, "ctl.vhd", "ctl", "", {"sysclk", "loadbb", "calcmatrix", "sgm_loadvector", "sgm_calc", "sgm_done"}},
        {&four, "top4.vhd", "top4", ",DIMENSION=4", top_ports},
        {&six, "top6.vhd", "top6", ",DIMENSION=6", top_ports},
    };
    for (const auto &unit : units) {
        SCOPED_TRACE(unit.file);
        generate_top(*unit.generator, dir, unit.file, std::string("DEVICE_FAMILY=Korvel V") + unit.dimension,
                     unit.ports);
        // Ends the loop at the first generator that fails, since there would be no valid VHDL to
        // hand to GHDL.
        ASSERT_EQ(unit.generator->generator_result(), 0);
        hdl_testing::ToolResult result = hdl_testing::run_ghdl({dir.file(unit.file)}, unit.top, dir.path(), {}, "100ns");
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.output;
    }
}

}  // namespace
