// The multipliers of the library file: the fixed-point blocks against
// exact integer products, the single-precision multiplier's IEEE output
// against the floating-point reference, and its core and output forms in
// GHDL against the model.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core_check.h"
#include "mul_models.h"
#include "fp_reference.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;
namespace fp = hdl_testing::fp;
namespace model = mrvfpc_lib_model;
using model::Internal;

using mrvfpc_lib_testing::wide_bits;

// Drives the multipliers from tables of cases: a row names an entity with its generics and
// latency, and a test turns it into a stimulus with a model, puts the entity in a wrapper and
// compares the two, stating what the outputs should hold after a reset. Between these stand tests
// without simulation, which hold the models to exact 128-bit products over random operands, so
// that a model the VHDL agrees with is also shown to be right arithmetically. Random trials run
// from fixed seeds, so a failing trial number can be repeated.
struct BlockCase {
    const char *entity;
    std::string generics;
    unsigned width_a, width_b, width_result;  // the result: the top bits of the product
    bool is_signed;
    unsigned latency;
    const char *a, *b, *result;  // port names
    bool clears;                 // a reset clears the result
};

const BlockCase BLOCK_CASES[] = {
    {"fp_mul3s", "widthaa=>36,widthbb=>36,widthcc=>72", 36, 36, 72, false, 3, "dataaa", "databb", "result", true},
    {"fp_mul3s", "widthaa=>18,widthbb=>27,widthcc=>30", 18, 27, 30, false, 3, "dataaa", "databb", "result", true},
    {"fp_mul2s", "widthaa=>18,widthbb=>18,widthcc=>36", 18, 18, 36, false, 2, "dataaa", "databb", "result", true},
    {"nfx_mul3236s", "width=>27", 27, 27, 54, true, 3, "mulaa", "mulbb", "mulcc", true},
    {"nfx_mul3236s", "width=>36", 36, 36, 72, true, 3, "mulaa", "mulbb", "mulcc", true},
    {"nfx_mul3236b", "width=>32", 32, 32, 64, true, 3, "aa", "bb", "cc", true},
    {"nfx_mul2727s", "width=>27", 27, 27, 54, true, 2, "aa", "bb", "cc", true},
    {"fp_mul3636us", "", 36, 36, 72, false, 3, "aa", "bb", "cc", false},
};

TEST(MrvfpcLibMultiplierBlocks, ProductsAtTheirLatencies)
{
    for (const BlockCase &c : BLOCK_CASES) {
        SCOPED_TRACE(std::string(c.entity) + " " + c.generics);
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec(c.a, c.width_a), Port::vec(c.b, c.width_b)};
        t.design.outputs = {Port::vec(c.result, c.width_result)};
        t.design.latency = c.latency;
        t.model = [c](const std::vector<Bits> &in) {
            const __int128 product = mrvfpc_lib_testing::read_wide(in[0], c.is_signed) * mrvfpc_lib_testing::read_wide(in[1], c.is_signed);
            // Only the second row of the table drops bits: 18 + 27 - 30 = 15 low bits fall away.
            // The signed rows keep the whole product.
            const unsigned drop = c.width_a + c.width_b - c.width_result;
            // The cast keeps the two's complement bits of a negative product and makes the shift a
            // logical one.
            return std::vector<Bits>{wide_bits(c.width_result, (unsigned __int128)product >> drop)};
        };
        // All ones, the most negative value, one, zero.
        for (std::uint64_t a : std::initializer_list<std::uint64_t>{model::mask(c.width_a), 1ull << (c.width_a - 1), 1, 0})
            for (std::uint64_t b : std::initializer_list<std::uint64_t>{model::mask(c.width_b), 1ull << (c.width_b - 1), 1})
                t.corner_cases.push_back({Bits(c.width_a, a), Bits(c.width_b, b)});
        t.random_vectors = 60;
        std::string wrap;
        // This block gets a port map written by hand. The wrapper has a reset port for the bench
        // to drive, but the map does not connect it to the block, so the row has clears false and
        // the result after a reset is a don't-care.
        if (std::string(c.entity) == "fp_mul3636us")
            wrap = mrvfpc_lib_testing::wrapper(
                c.entity, "",
                "  sysclk, reset, enable : IN STD_LOGIC;\n  aa, bb : IN STD_LOGIC_VECTOR (36 DOWNTO 1);\n"
                "  cc : OUT STD_LOGIC_VECTOR (72 DOWNTO 1)\n",
                "sysclk=>sysclk,enable=>enable,aa=>aa,bb=>bb,cc=>cc");
        else
            wrap = mrvfpc_lib_testing::clocked_wrapper(c.entity, c.generics, t.design);
        // A wrapper of a block without generics passes an empty map.
        if (c.generics.empty())
            wrap.replace(wrap.find("  GENERIC MAP ()\n"), 17, "");
        mrvfpc_lib_testing::check_both_ways(
            t, wrap, {c.clears ? Bits(c.width_result, 0) : Bits::dont_care(c.width_result)});
    }
}

// The two-multiplier sum and the 18-bit block with the primitive's own
// port names, its enable held low in the stalls.
TEST(MrvfpcLibMultiplierBlocks, SumOfProductsAndPrimitivePortNames)
{
    {
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec("aaone", 18), Port::vec("aatwo", 18), Port::vec("bbone", 36),
                           Port::vec("bbtwo", 36)};
        // Each product of 18 by 36 bits has 54 bits, so the sum of two needs 55. The all-ones
        // corner comes close to 2^55 and so exercises the carry into the top bit.
        t.design.outputs = {Port::vec("cc", 55)};
        t.design.latency = 3;
        t.model = [](const std::vector<Bits> &in) {
            const unsigned __int128 sum = (unsigned __int128)in[0].to_u64() * in[2].to_u64() +
                                          (unsigned __int128)in[1].to_u64() * in[3].to_u64();
            return std::vector<Bits>{wide_bits(55, sum)};
        };
        t.corner_cases = {{Bits(18, model::mask(18)), Bits(18, model::mask(18)), Bits(36, model::mask(36)),
                           Bits(36, model::mask(36))}};
        t.random_vectors = 60;
        const std::string wrap = mrvfpc_lib_testing::wrapper(
            "fp_mul3618sum", "",
            "  sysclk, reset, enable : IN STD_LOGIC;\n  aaone, aatwo : IN STD_LOGIC_VECTOR (18 DOWNTO 1);\n"
            "  bbone, bbtwo : IN STD_LOGIC_VECTOR (36 DOWNTO 1);\n  cc : OUT STD_LOGIC_VECTOR (55 DOWNTO 1)\n",
            "sysclk=>sysclk,enable=>enable,aaone=>aaone,aatwo=>aatwo,bbone=>bbone,bbtwo=>bbtwo,cc=>cc");
        std::string text = wrap;
        // The 17 characters removed are the whole line, from its two leading spaces to its
        // newline. The text searched for must match what the wrapper writes, since replace throws
        // when find returns npos.
        text.replace(text.find("  GENERIC MAP ()\n"), 17, "");
        // The map above leaves reset unconnected, so nothing can be expected of the sum after a
        // reset.
        mrvfpc_lib_testing::check_both_ways(t, text, {Bits::dont_care(55)});
    }
    {
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec("dataa_0", 18), Port::vec("datab_0", 18)};
        t.design.outputs = {Port::vec("result", 36)};
        t.design.latency = 2;
        t.model = [](const std::vector<Bits> &in) { return std::vector<Bits>{Bits(36, in[0].to_u64() * in[1].to_u64())}; };
        t.corner_cases = {{Bits(18, model::mask(18)), Bits(18, model::mask(18))}};
        t.random_vectors = 60;
        // Here reset reaches the block through aclr3, so unlike the sum above this result must be
        // zero after a reset. The enable goes to ena0.
        std::string text = mrvfpc_lib_testing::wrapper(
            "nfx_mul18usus", "",
            "  sysclk, reset, enable : IN STD_LOGIC;\n  dataa_0, datab_0 : IN STD_LOGIC_VECTOR (18 DOWNTO 1);\n"
            "  result : OUT STD_LOGIC_VECTOR (36 DOWNTO 1)\n",
            "aclr3=>reset,clock0=>sysclk,dataa_0=>dataa_0,datab_0=>datab_0,ena0=>enable,result=>result");
        text.replace(text.find("  GENERIC MAP ()\n"), 17, "");
        mrvfpc_lib_testing::check_both_ways(t, text, {Bits(36, 0)});
    }
}

// The 54-bit mantissa multipliers, each against the sum its form builds:
// the exact upper bits, the nine-multiplier form's lost carry, the
// eight-multiplier forms' pieces.
struct Mul54Case {
    const char *entity;
    std::string generics;
    const char *a, *b, *c;  // port names
    // width counts the upper bits kept of the 108-bit product: 64 drops the low 44, 72 drops the
    // low 36.
    unsigned width, latency;
    int form;  // 0 exact upper bits, 1 nine-multiplier sum, 2 and 3 the eight-multiplier sums
};

// Rows that repeat an entity at another latency share one form, so a deeper or shallower pipeline
// must return the same bits. A row with a wrong form would fail only on operands whose low pieces
// lose a carry, which is why the lossy forms are listed apart from the exact ones.
const Mul54Case MUL54_CASES[] = {
    {"nfx_mul54uss", "", "mulaa", "mulbb", "mulcc", 64, 6, 1},
    {"nfx_mul54us_29s", "", "mulaa", "mulbb", "mulcc", 64, 6, 1},
    {"fp_mul54us_29s", "latency=>5", "mulaa", "mulbb", "mulcc", 72, 5, 0},
    {"fp_mul54us_29s", "latency=>6", "mulaa", "mulbb", "mulcc", 72, 6, 0},
    {"fp_mul54us_29s", "latency=>4", "mulaa", "mulbb", "mulcc", 72, 4, 0},
    {"nfx_mul54us_3xs", "", "mulaa", "mulbb", "mulcc", 64, 4, 0},
    {"nfx_mul54us_28s", "", "mulaa", "mulbb", "mulcc", 64, 6, 0},
    {"nfx_mul54us_38s", "", "mulaa", "mulbb", "mulcc", 64, 4, 0},
    {"nfx_mul54usb", "doubleaccuracy=>1,device=>0", "aa", "bb", "cc", 64, 6, 0},
    {"nfx_mul54usb", "doubleaccuracy=>0,device=>1", "aa", "bb", "cc", 64, 4, 0},
    {"fp_mul5454_8ms2s", "synthesize=>1,pipes=>5", "dataaa", "databb", "result", 72, 5, 2},
    {"fp_mul5454_8ms2s", "synthesize=>0,pipes=>6", "dataaa", "databb", "result", 72, 6, 2},
    {"fp_mul5454_8ms3s", "pipes=>5", "dataaa", "databb", "result", 72, 5, 3},
};

// Reads nothing of the case but form and width, so callers may leave the names and the latency
// blank.
unsigned __int128 mul54_model(const Mul54Case &c, std::uint64_t a, std::uint64_t b)
{
    return mrvfpc_lib_testing::mul54_form(c.form, c.width, a, b);
}

TEST(MrvfpcLibMantissaMultipliers, UpperProductBitsAtTheirLatencies)
{
    for (const Mul54Case &c : MUL54_CASES) {
        SCOPED_TRACE(std::string(c.entity) + " " + c.generics);
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec(c.a, 54), Port::vec(c.b, 54)};
        t.design.outputs = {Port::vec(c.c, c.width)};
        t.design.latency = c.latency;
        t.model = [c](const std::vector<Bits> &in) {
            return std::vector<Bits>{wide_bits(c.width, mul54_model(c, in[0].to_u64(), in[1].to_u64()))};
        };
        // All ones, zero, low pieces zero, single top and bottom bits.
        const std::uint64_t ones = model::mask(54), hidden = 1ull << 52;
        // The values are paired with one another, giving 49 corners. All ones makes the low pieces
        // as large as they can be; values with the low 18 bits clear leave a lossy sum nothing to
        // lose.
        const std::uint64_t values[] = {ones, 0, ones & ~model::mask(18), hidden | 0x2aaaaaaaaaaaaull, 1,
                                        1ull << 53, model::mask(36) << 18};
        for (std::uint64_t a : values)
            for (std::uint64_t b : values)
                t.corner_cases.push_back({Bits(54, a), Bits(54, b)});
        t.random_vectors = 60;
        // Adding the latency gives the rows of one entity different random operands at different
        // depths.
        t.seed = 91 + c.latency;
        std::string wrap = mrvfpc_lib_testing::clocked_wrapper(c.entity, c.generics, t.design);
        if (c.generics.empty())
            wrap.replace(wrap.find("  GENERIC MAP ()\n"), 17, "");
        // The eight-multiplier form on the 36-bit blocks keeps what it held.
        mrvfpc_lib_testing::check_both_ways(t, wrap, {c.form == 3 ? Bits::dont_care(c.width) : Bits(c.width, 0)});
    }
}

// The forms stay within the loss their sums allow: the nine-multiplier
// form one below the exact upper bits, the eight-multiplier forms two and
// one, and exact when the low pieces are zero.
TEST(MrvfpcLibMantissaMultipliers, LossesStayWithinTheirBounds)
{
    std::mt19937_64 rng(17);
    for (int trial = 0; trial < 20000; ++trial) {
        std::uint64_t a = rng() & model::mask(54), b = rng() & model::mask(54);
        // Every fourth trial clears the low 18 bits of both operands, to reach the case where the
        // eight-multiplier forms must be exact. Random operands would hardly ever produce it.
        if (trial % 4 == 0) {
            a &= ~model::mask(18);
            b &= ~model::mask(18);
        }
        const unsigned __int128 exact = (unsigned __int128)a * b;
        const std::uint64_t upper = std::uint64_t(exact >> 44);
        const std::uint64_t nine = model::mul54_upper(a, b, true);
        // The second comparison adds to nine instead of subtracting from upper, so an upper of
        // zero does not need a case of its own.
        ASSERT_TRUE(nine == upper || nine + 1 == upper) << trial;
        for (int form : {2, 3}) {
            // Width 72 matches the shift by 36 that top is made with; a different width would
            // compare bits of different weight.
            const Mul54Case c = {"", "", "", "", "", 72, 0, form};
            const unsigned __int128 got = mul54_model(c, a, b), top = exact >> 36;
            // This must come before the difference is taken: the subtraction is unsigned, and a
            // result above the exact one would wrap to a huge loss.
            ASSERT_LE(got, top);
            ASSERT_LE(top - got, unsigned(form == 2 ? 2 : 1)) << trial;
            if (trial % 4 == 0) {
                ASSERT_EQ(got, top) << trial;
            }
        }
    }
}

// IEEE products of normal operands: to nearest, ties away, on the product
// cut to the core's grid (whose floor of a negative product may move a
// magnitude just below a tie onto it); positive products equal the exact
// product so rounded.
TEST(MrvfpcLibFloatMultipliers, IeeeProductsRoundToNearestAway)
{
    std::mt19937_64 rng(23);
    std::uniform_real_distribution<float> dist(-1e5f, 1e5f);
    for (int trial = 0; trial < 4000; ++trial) {
        // Alternates between the two mantissa widths, so both get 2000 trials.
        const unsigned w = trial % 2 ? 36 : 32;
        const std::uint32_t a = mrvfpc_lib_testing::word_of(dist(rng)), b = mrvfpc_lib_testing::word_of(dist(rng));
        const Internal x = model::cast_ftox(a, 1, 1, w), y = model::cast_ftox(b, 1, 1, w);
        const std::uint32_t got = model::mulfp1x_ieee(x, y);
        const model::Scaled vx = model::value_of(x, model::Layout::single_mult);
        const model::Scaled vy = model::value_of(y, model::Layout::single_mult);
        const __int128 product = __int128(vx.mantissa) * vy.mantissa;
        // The core's grid, the dropped bits sticking to its lowest bit, one
        // place coarser when the product reaches 2.
        const bool sticky = (product & ((__int128(1) << (w + 2)) - 1)) != 0;
        // The arithmetic shift floors a negative product. A nonzero remainder is pressed into the
        // lowest bit kept, so that the rounding further on can still tell a value just above a tie
        // from the tie itself.
        std::int64_t q = std::int64_t(product >> (w + 2)) | std::int64_t(sticky);
        // Bit w - 1 is the sign, and bit w - 5 differs from it once the magnitude has reached 2.
        // For w = 32 these are bits 31 and 27. The result then moves one place down, which the
        // exponent below makes up for by adding shifted.
        const bool shifted = ((q >> (w - 5)) & 1) != ((q >> (w - 1)) & 1);
        q >>= shifted;
        // The exponent adds the w + 2 places dropped, and one more if shifted, to those of the
        // operands, so the scale of the product is kept and only the rounding changes its value.
        const fp::Value cut = fp::scaled(fp::kSingle, q, vx.exponent + vy.exponent + w + 2 + shifted,
                                         fp::Rounding::nearest_away);
        ASSERT_EQ(got, fp::pack(fp::kSingle, cut.negative, std::uint64_t(cut.exponent + 127), cut.fraction))
            << std::hex << a << " " << b;
        if (!((a ^ b) >> 31)) {
            const std::int64_t sa = (a & 0x7fffff) | 0x800000, sb = (b & 0x7fffff) | 0x800000;
            // The two biases take off 254, and the 23 fraction bits of each significand another
            // 46. For 1.0 times 1.0 the product is 2^46 and the exponent 127 + 127 - 254 - 46 =
            // -46, which is 1.0 again.
            const fp::Value exact = fp::scaled(fp::kSingle, sa * sb,
                                               std::int64_t((a >> 23) & 0xff) + ((b >> 23) & 0xff) - 254 - 46,
                                               fp::Rounding::nearest_away);
            ASSERT_EQ(exact, cut) << std::hex << a << " " << b;
        }
    }
    // Specials: zero, infinity, NaN, underflow to a signed zero, overflow.
    struct Special {
        std::uint32_t a, b, product;
    };
    // In the last row (2 - 2^-23)(1 + 2^-23) = 2 + 2^-23 - 2^-46. A unit at 2 is 2^-22, so this
    // lies just below the tie and must round down to 2.0; taken for a tie it would go up to
    // 0x40000001.
    for (const Special &s : {Special{0x00000000, 0x3f800000, 0x00000000}, Special{0x7f800000, 0x3f800000, 0x7f800000},
                             Special{0x7f800000, 0x00000000, 0x7fffffff}, Special{0x7fc00000, 0x3f800000, 0x7fffffff},
                             Special{0x00800000, 0x80800000, 0x80000000}, Special{0x7f000000, 0x7f000000, 0x7f800000},
                             Special{0x3fffffff, 0x3f800001, 0x40000000}}) {
        const std::uint32_t got =
            model::mulfp1x_ieee(model::cast_ftox(s.a, 1, 1, 32), model::cast_ftox(s.b, 1, 1, 32));
        EXPECT_EQ(got, s.product) << std::hex << s.a << " " << s.b;
    }
}

struct MulCase {
    const char *entity;
    int form;  // 0 XFloat, 1 multiplier, 2 divider, 3 IEEE
    int mantissa, synthesize, outputscale;
    unsigned latency;
};

// The latencies follow one rule: 3 cycles for the XFloat form, one more for the multiplier or
// divider form, two more for IEEE, and one more with outputscale. An IEEE row with outputscale
// thus takes 3 + 2 + 1 = 6.
const MulCase MUL_CASES[] = {
    {"nfx_mulfp3236", 0, 32, 1, 0, 3},   {"nfx_mulfp3236", 0, 36, 0, 0, 3},   {"nfx_mulfppn3236", 0, 32, 0, 1, 4},
    {"nfx_mulfppn3236", 0, 36, 1, 1, 4}, {"nfx_mulfp1x", 0, 36, 1, 0, 3},     {"nfx_mulfp1x", 1, 32, 0, 0, 4},
    {"nfx_mulfp1x", 2, 36, 1, 0, 4},     {"nfx_mulfp1x", 3, 32, 1, 0, 5},     {"nfx_mulfp1x", 3, 36, 0, 0, 5},
    {"nfx_mulfp1x", 1, 36, 1, 0, 4},     {"nfx_mulfp1x", 2, 32, 0, 0, 4},     {"nfx_mulfp1x", 0, 32, 1, 1, 4},
    {"nfx_mulfp1x", 1, 36, 0, 1, 5},     {"nfx_mulfp1x", 2, 32, 1, 1, 5},     {"nfx_mulfp1x", 3, 36, 1, 1, 6},
};

using mrvfpc_lib_testing::shrunk;

TEST(MrvfpcLibFloatMultipliers, MatchTheModel)
{
    for (const MulCase &c : MUL_CASES) {
        const std::string m = std::to_string(c.mantissa), sy = std::to_string(c.synthesize);
        // The two bare cores take only the mantissa and synthesize generics. Their outputscale is
        // not passed on but says which entity it is, and the model below uses it to choose between
        // mulfppn3236 and mulfp3236.
        const bool core = std::string(c.entity) != "nfx_mulfp1x";
        // For the wrapper exactly one of the four output generics is 1, as each compares form with
        // a different number.
        const std::string generics =
            core ? "mantissa=>" + m + ",synthesize=>" + sy
                 : "ieeeoutput=>" + std::to_string(c.form == 3) + ",xoutput=>" + std::to_string(c.form == 0) +
                       ",multoutput=>" + std::to_string(c.form == 1) + ",divoutput=>" + std::to_string(c.form == 2) +
                       ",mantissa=>" + m + ",outputscale=>" + std::to_string(c.outputscale) + ",synthesize=>" + sy;
        SCOPED_TRACE(std::string(c.entity) + " " + generics);
        const unsigned w = unsigned(c.mantissa);
        // An IEEE result is a plain 32-bit word. The other forms put ten exponent bits beside the
        // mantissa, so a mantissa of 36 gives 46 bits.
        const unsigned out_width = c.form == 3 ? 32 : w + 10;
        hdl_testing::OperatorTest t;
        t.design.inputs = mrvfpc_lib_testing::operand_inputs(w + 10);
        t.design.outputs = {Port::vec("cc", out_width)};
        t.design.outputs.insert(t.design.outputs.end(), mrvfpc_lib_testing::FLAG_OUTPUTS.begin(),
                                mrvfpc_lib_testing::FLAG_OUTPUTS.end());
        t.design.latency = c.latency;
        t.model = [c, w, core](const std::vector<Bits> &in) {
            const Internal a = mrvfpc_lib_testing::from_ports({in[0], in[1], in[2], in[3]}, w, 10);
            const Internal b = mrvfpc_lib_testing::from_ports({in[4], in[5], in[6], in[7]}, w, 10);
            // Only the wrapper takes a cancelled mantissa as a zero.
            if (core)
                return mrvfpc_lib_testing::with_flags(c.outputscale ? model::mulfppn3236(a, b) : model::mulfp3236(a, b));
            // An IEEE word encodes zero, infinity and NaN itself, so the three flag outputs are
            // expected to stay low.
            if (c.form == 3)
                return std::vector<Bits>{Bits(32, model::mulfp1x_ieee(a, b, c.outputscale)), Bits(1, 0), Bits(1, 0),
                                         Bits(1, 0)};
            return mrvfpc_lib_testing::with_flags(model::mulfp1x(a, b, c.form, c.outputscale));
        };
        t.corner_cases = mrvfpc_lib_testing::single_multiplier_corners(w, c.form == 0);
        t.random_vectors = 80;
        t.seed = 71 + c.form;
        mrvfpc_lib_testing::check_both_ways(t, mrvfpc_lib_testing::clocked_wrapper(c.entity, generics, t.design),
                                            {Bits(out_width, 0), Bits(1, 0), Bits(1, 0), Bits(1, 0)});
    }
}

// The post-normalising core keeps the product's value: its result reads
// as the product of the operands, cut to its grid, whichever window it
// takes; normalised operands take the plain core's result.
TEST(MrvfpcLibFloatMultipliers, PostNormalisedProductKeepsItsValue)
{
    std::mt19937_64 rng(5);
    for (int trial = 0; trial < 3000; ++trial) {
        const unsigned w = trial % 2 ? 36 : 32;
        // The mask leaves a random sign and fraction, and the fixed exponent of 127 puts the
        // magnitudes in [1, 2), away from zeros, overflow and underflow.
        const std::uint32_t ieee[2] = {0x3f800000u | std::uint32_t(rng() & 0x807fffff),
                                       0x3f800000u | std::uint32_t(rng() & 0x807fffff)};
        Internal x[2];
        int places[2];
        for (int k = 0; k < 2; ++k) {
            places[k] = int(rng() % 16);
            x[k] = mrvfpc_lib_testing::from_ports(shrunk(ieee[k], w, unsigned(places[k])), w, 10);
        }
        const Internal p = model::mulfppn3236(x[0], x[1]);
        // The result has to be read in the xfloat layout and the operands in single_mult; with one
        // layout for both, the exponents compared below would not be on the same scale.
        const model::Scaled got = model::value_of(p, model::Layout::xfloat);
        const model::Scaled va = model::value_of(x[0], model::Layout::single_mult);
        const model::Scaled vb = model::value_of(x[1], model::Layout::single_mult);
        const __int128 exact = __int128(va.mantissa) * vb.mantissa;
        // The number of low bits the core cut, found from the exponents alone. It must not be
        // negative, since it is used as a shift count next.
        const std::int64_t drop = got.exponent - (va.exponent + vb.exponent);
        ASSERT_GE(drop, 0);
        // (The dropped bits stick to the lowest bit kept.)
        const bool sticky = (exact & ((__int128(1) << drop) - 1)) != 0;
        ASSERT_EQ(got.mantissa, std::int64_t(exact >> drop) | std::int64_t(sticky)) << trial;
        // The window falls no further than the emptier operand allows.
        ASSERT_LE(drop, std::int64_t(w) + 2) << trial;
        if (places[0] == 0 && places[1] == 0) {
            ASSERT_EQ(p, model::mulfp3236(x[0], x[1])) << trial;
        } else if (places[0] >= 4 && places[1] >= 4) {
            // With both operands at least four places down, the core must really have moved its
            // window, not just have kept the value. Trials between the two cases are held only to
            // the upper limit above.
            ASSERT_LT(drop, std::int64_t(w) + 2) << trial;
        }
    }
}

struct DotCase {
    int mantissa, device, optimization, synthesize;
};

const DotCase DOT_CASES[] = {
    {32, 0, 1, 1}, {36, 1, 2, 0}, {32, 1, 3, 1}, {36, 2, 1, 1}, {32, 2, 2, 1}, {36, 2, 3, 1}, {36, 0, 3, 0},
};

TEST(MrvfpcLibFloatMultipliers, DotProductFirstLevelMatchesTheModel)
{
    for (const DotCase &c : DOT_CASES) {
        const std::string generics = "mantissa=>" + std::to_string(c.mantissa) + ",device=>" +
                                     std::to_string(c.device) + ",optimization=>" + std::to_string(c.optimization) +
                                     ",synthesize=>" + std::to_string(c.synthesize);
        SCOPED_TRACE(generics);
        const unsigned w = unsigned(c.mantissa);
        hdl_testing::OperatorTest t;
        t.design.inputs = {Port::vec("aa", 32), Port::vec("bb", 32)};
        t.design.outputs = {Port::vec("cc", w + 10)};
        t.design.outputs.insert(t.design.outputs.end(), mrvfpc_lib_testing::FLAG_OUTPUTS.begin(),
                                mrvfpc_lib_testing::FLAG_OUTPUTS.end());
        // Four cycles, less one on device 2 and less one with optimization 3: the row {36, 2, 3,
        // 1} takes 2, the row {32, 0, 1, 1} takes 4.
        t.design.latency = unsigned(4 - (c.device == 2) - (c.optimization == 3));
        // The model is not given device or synthesize, so rows that differ only in these must
        // produce the same bits. They may change the timing, not the result.
        t.model = [c, w](const std::vector<Bits> &in) {
            return mrvfpc_lib_testing::with_flags(model::mulfp1_dot(std::uint32_t(in[0].to_u64()),
                                                                    std::uint32_t(in[1].to_u64()), w, c.optimization));
        };
        t.corner_cases = mrvfpc_lib_testing::dot_multiplier_corners();
        t.random_vectors = 80;
        t.seed = 83 + c.device;
        mrvfpc_lib_testing::check_both_ways(t, mrvfpc_lib_testing::clocked_wrapper("nfx_mulfp1_dot", generics, t.design),
                                            {Bits(w + 10, 0), Bits(1, 0), Bits(1, 0), Bits(1, 0)});
    }
}

// 1.0 times 1.0: exponent 127 with the unit bit at mantissa - 5, or 128
// with it one place lower when scaled.
TEST(MrvfpcLibFloatMultipliers, DotProductOfOnes)
{
    for (int optimization : {1, 2, 3}) {
        const Internal p = model::mulfp1_dot(0x3f800000, 0x3f800000, 32, optimization);
        // Both encodings have the same value: raising the exponent from 127 to 128 doubles it, and
        // moving the unit bit from 26 to 25 halves it.
        EXPECT_EQ(p.exponent, optimization == 3 ? 128u : 127u);
        EXPECT_EQ(p.mantissa, optimization == 3 ? 1ull << 25 : 1ull << 26);
    }
}

}  // namespace
