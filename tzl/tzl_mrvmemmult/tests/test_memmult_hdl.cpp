// Memory-based multipliers simulated in Icarus Verilog (with Verilator's
// lint) and GHDL with the RAM, counter and cell models: each product is
// data x coefficient at the generator's latency, its top bits for a
// narrower result, sign- or zero-extended for a wider one; serial results
// are marked by result_valid; a loadable coefficient is used by the
// products after its load is done.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_model_files.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "tzl_mrvmemmult.h"
#include "tzl_mrvmemmult_calc.h"
#include "tzl_mrvmemmult_table.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// One multiplier to generate and simulate. Whether it is single-cycle or serial is not stored:
// config_of works it out from the family and the widths, and the words in name have no influence.
struct MULT_CASE {
    const char *name;
    const char *family;
    int wd, wc, wr;
    bool signed_data, signed_coeff;
    // The value as a number; it is written into the parameter string as it stands, and the tests
    // cut it to wc bits for their model.
    long long coefficient;
    int extra;  // latency above the minimum
    bool vhdl;
};

// Reads the low width bits as a number. With width 4 the bits 13 are 13 when unsigned and -3 when
// signed: bit 3 is set, so all higher bits are filled with ones. The width must be at least 1, and
// bits above it must be clear, as nothing here masks them.
std::int64_t signed_value(std::uint64_t bits, int width, bool is_signed)
{
    // At width 64 the conversion alone gives the sign, and a shift by 64 would be undefined.
    if (is_signed && width < 64 && ((bits >> (width - 1)) & 1))
        return static_cast<std::int64_t>(bits | (~0ULL << width));
    return static_cast<std::int64_t>(bits);
}

// The low w bits set, 15 for w = 4. The case of 64 stands apart because shifting a 64-bit value by
// 64 is undefined.
std::uint64_t mask_of(int w) { return w >= 64 ? ~0ULL : (1ULL << w) - 1; }

// The result port's value for a product: its top bits when the port is
// narrower, else the product extended.
std::uint64_t result_of(std::int64_t product, int pw, int wr, bool extend_sign)
{
    // Two's complement in pw bits: the product -27 with pw = 11 becomes 2048 - 27 = 2021.
    std::uint64_t p = static_cast<std::uint64_t>(product) & mask_of(pw);
    // The low bits are dropped and not rounded: with wr = 7 the 2021 above gives 2021 >> 4 = 126,
    // which is -2 in 7 bits, the quotient -27 / 16 rounded down.
    if (wr < pw)
        return p >> (pw - wr);
    // Ones go in from bit pw upwards, and the mask below cuts them at wr: -25 with pw = 9 and wr =
    // 12 is first 487 and then 4096 - 25 = 4071. Such a shift needs pw under 64, which the small
    // widths of the cases keep.
    if (extend_sign && ((p >> (pw - 1)) & 1))
        p |= ~0ULL << pw;
    return p & mask_of(wr);
}

// What the configuration search returns for a case. The tests take latency, spacing of the
// operands and run length from it instead of storing these in the rows.
struct CONFIG {
    int cycles, latency, k, blocks;
};

CONFIG config_of(const MULT_CASE &c, bool loadable)
{
    CONFIG cfg{};
    // "AUTO" has to agree with the generated design: params_of does not set RAM_BLOCK_TYPE, whose
    // default is AUTO. Another type here could give another latency than the design has, and all
    // comparisons would be shifted.
    mrvmemmult_calc_coeff(c.wd, c.wc, c.family, "AUTO", &cfg.cycles, &cfg.latency, &cfg.k, &cfg.blocks, loadable);
    return cfg;
}

std::string params_of(const MULT_CASE &c, int total_latency, bool with_coefficient)
{
    std::string text = "WIDTH_D=" + std::to_string(c.wd) + ",WIDTH_C=" + std::to_string(c.wc) +
                       ",WIDTH_R=" + std::to_string(c.wr) + ",TOTAL_LATENCY=" + std::to_string(total_latency) +
                       ",DATA_REPRESENTATION=" + (c.signed_data ? "SIGNED" : "UNSIGNED") +
                       ",COEFF_REPRESENTATION=" + (c.signed_coeff ? "SIGNED" : "UNSIGNED") +
                       ",DEVICE_FAMILY=" + c.family;
    // Left out, the parameter keeps its default, which stands for a table of zeros in a loadable
    // design.
    if (with_coefficient)
        text += ",COEFFICIENT0=" + std::to_string(c.coefficient);
    return text;
}

// Collects the files the generator wrote into the folder and runs them against the model in t. The
// cell models reach the two languages differently: as libraries for VHDL, as further source files
// for Verilog.
hdl_testing::CheckResult run_check(const hdl_testing::OperatorTest &t, const hdl_testing::ScratchDir &dir, bool vhdl)
{
    if (vhdl) {
        hdl_testing::Tools tools;
        tools.vhdl_libraries = cell_libraries();
        return hdl_testing::check_vhdl(t, files_with(dir.path(), ".vhd"), dir.path(), tools);
    }
    std::vector<std::string> sources = files_with(dir.path(), ".v");
    for (const std::string &model : cell_models())
        sources.push_back(model);
    return hdl_testing::check_verilog(t, sources, dir.path());
}

void lint(const hdl_testing::ScratchDir &dir)
{
    std::vector<std::string> sources = files_with(dir.path(), ".v");
    for (const std::string &model : cell_models())
        sources.push_back(model);
    hdl_testing::LintOptions options;
    // The models bring modules of their own into the same run, so the top must be named. It is
    // "mult" because the tests generate into "mult.v".
    options.top = "mult";
    hdl_testing::LintResult result = hdl_testing::lint_verilog(sources, options, dir.path());
    // Without the lint program nothing is checked and the test does not fail for it.
    if (!result.missing_tool.empty())
        return;
    EXPECT_TRUE(result.ok) << result.output;
}

// The check of the products in the case's language, and the lint of the
// Verilog.
void check_products(const hdl_testing::OperatorTest &t, const hdl_testing::ScratchDir &dir, const MULT_CASE &c,
                    const CONFIG &cfg, const std::string &text)
{
    hdl_testing::CheckResult result = run_check(t, dir, c.vhdl);
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << "cycles " << cfg.cycles << ", k " << cfg.k << ", latency " << cfg.latency << "\n"
                           << result.report() << text;
    // The lint reads .v files, which a VHDL case does not write.
    if (!c.vhdl)
        lint(dir);
}

// sload_data of vector v of a serial run: operands at least the cycles per
// result apart, none in the last cycles so that the vectors that follow
// the run do not restart the last products.
bool take_operand(int v, int vectors, int &next_load, const CONFIG &cfg, int extra, std::mt19937_64 &rng)
{
    // The comparison is for equality, so callers must ask for each v in turn from 0. The second
    // condition ends the loads for good, since next_load no longer moves: with 3 cycles, no extra
    // latency and 210 vectors, v = 202 is the last that can load.
    if (v != next_load || v >= vectors - cfg.cycles - extra - 4)
        return false;
    // The gap is the cycles per result plus 0 to 2, so back-to-back operands and ones with idle
    // clocks between them both occur. A number is drawn only when an operand is taken.
    next_load += cfg.cycles + static_cast<int>(rng() % 3);
    return true;
}

// Shared by the two suites below. Its reset keeps the static error count and language of one case
// from reaching the next, as Verilog and VHDL cases alternate.
class MemmultTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

class MemmultHdl : public MemmultTest, public ::testing::WithParamInterface<MULT_CASE> {};

// A constant coefficient: single-cycle multipliers take an operand every
// clock; serial ones take one on sload_data, at least the cycles per result
// apart, and mark its product with result_valid.
TEST_P(MemmultHdl, ConstantCoefficientProducts)
{
    const MULT_CASE &c = GetParam();
    // The constant and the loadable design may get different configurations for the same widths,
    // so the flag must match the ports requested below.
    const CONFIG cfg = config_of(c, false);
    const bool serial = cfg.cycles != 1;
    hdl_testing::ScratchDir dir;
    TZL_MRVMEMMULT gen;
    const std::string file = c.vhdl ? "mult.vhd" : "mult.v";
    std::vector<std::string> ports{"clock", "data_in", "result"};
    if (serial) {
        ports.push_back("sload_data");
        ports.push_back("result_valid");
    }
    // TOTAL_LATENCY is the minimum plus the row's extra clocks, so it is legal by construction and
    // the rows with extra test the added delay.
    std::string text = generate_top(gen, dir, file, params_of(c, cfg.latency + c.extra, true), ports);
    ASSERT_EQ(gen.generator_result(), 0) << text;

    const int pw = mrvmemmult_product_width(c.wd, c.wc, c.signed_data, c.signed_coeff);
    // One signed operand is enough to make the product signed.
    const bool extend = c.signed_data || c.signed_coeff;
    // The coefficient as the hardware sees it: cut to wc bits and read back. -5 in 4 bits is 11
    // and returns to -5, while an unsigned 13 stays 13.
    const std::int64_t coefficient = signed_value(static_cast<std::uint64_t>(c.coefficient) & mask_of(c.wc), c.wc,
                                                  c.signed_coeff);
    hdl_testing::OperatorTest t;
    t.design.top = "mult";
    t.design.clock = "clock";
    t.design.latency = static_cast<unsigned>(cfg.latency + c.extra);
    // The order of the ports fixes the indices in the model and in the vectors: data_in is 0 and
    // sload_data, if present, is 1.
    t.design.inputs = {Port::vec("data_in", static_cast<unsigned>(c.wd))};
    t.design.outputs = {Port::vec("result", static_cast<unsigned>(c.wr))};
    if (serial) {
        t.design.inputs.push_back(Port::bit("sload_data"));
        t.design.outputs.push_back(Port::bit("result_valid"));
    }
    const MULT_CASE config = c;
    // Captures by value, so the model stored in t does not depend on the locals of this function.
    t.model = [config, pw, extend, coefficient, serial](const std::vector<Bits> &in) {
        const std::int64_t data = signed_value(in[0].to_u64(), config.wd, config.signed_data);
        Bits value(static_cast<unsigned>(config.wr), result_of(data * coefficient, pw, config.wr, extend));
        if (!serial)
            return std::vector<Bits>{value};
        // A clock without a load expects result_valid low and accepts any result, as the serial
        // design is then still busy or idle.
        if (!in[1].to_u64())
            return std::vector<Bits>{Bits::dont_care(static_cast<unsigned>(config.wr)), Bits(1, 0)};
        return std::vector<Bits>{value, Bits(1, 1)};
    };
    // The seed depends only on the widths, so a failing case repeats with the same vectors.
    std::mt19937_64 rng(static_cast<std::uint64_t>(c.wd * 100 + c.wc));
    const std::uint64_t top = 1ULL << (c.wd - 1);
    // For 4 bits these are 0, 1, 8, 7, 15 and 9, which as signed data are 0, 1, -8, 7, -1 and -7:
    // both ends of the range and their neighbours.
    const std::uint64_t extremes[] = {0, 1, top, top - 1, mask_of(c.wd), top + 1};
    const int vectors = serial ? 70 * cfg.cycles : 200;
    int next_load = 0;
    for (int v = 0; v < vectors; ++v) {
        // The first 12 vectors go through the six extremes twice. Later ones are random, and in a
        // serial run also fill the clocks without a load, where data_in must have no effect.
        std::uint64_t data = v < 12 ? extremes[v % 6] : rng();
        std::vector<Bits> vector{Bits(static_cast<unsigned>(c.wd), data)};
        if (serial) {
            const bool load = take_operand(v, vectors, next_load, cfg, c.extra, rng);
            vector.push_back(Bits(1, load));
            if (load && next_load - v <= cfg.cycles + 2)
                vector[0] = Bits(static_cast<unsigned>(c.wd), extremes[(v / cfg.cycles) % 6]);
        }
        t.corner_cases.push_back(vector);
    }
    // The sequence is complete as it stands; freely drawn vectors would not keep the distance
    // between loads that a serial design needs.
    t.random_vectors = 0;
    check_products(t, dir, c, cfg, text);
}

// A loadable coefficient: the table starts with the multiples of
// COEFFICIENT0 (zeros when it is not given); a sload_coeff while load_done
// is high loads coeff_in, and the products of the operands taken after
// load_done has returned use it. Around each load the products and
// load_done are not compared.
struct LOAD_CASE {
    MULT_CASE mult;
    bool with_initial;           // COEFFICIENT0 given (mult.coefficient)
    long long loaded[2];         // the coefficients loaded, one after the other
};

// Parametrised apart from MemmultHdl because its rows also carry the coefficients to load.
class MemmultLoadHdl : public MemmultTest, public ::testing::WithParamInterface<LOAD_CASE> {};

TEST_P(MemmultLoadHdl, ReloadedCoefficientIsUsedAfterTheLoad)
{
    const LOAD_CASE &lc = GetParam();
    const MULT_CASE &c = lc.mult;
    const CONFIG cfg = config_of(c, true);
    const bool serial = cfg.cycles != 1;
    // The number of data bits that address the table. A single-cycle design can have k above the
    // data width, and then only c.wd bits count: 4 data bits mean 16 words even with k = 7.
    const int b = serial ? cfg.k : std::min(c.wd, cfg.k);
    hdl_testing::ScratchDir dir;
    TZL_MRVMEMMULT gen;
    const std::string file = c.vhdl ? "mult.vhd" : "mult.v";
    std::vector<std::string> ports{"clock", "data_in", "result", "coeff_in", "sload_coeff", "load_done"};
    if (serial) {
        ports.push_back("sload_data");
        ports.push_back("result_valid");
    }
    std::string text = generate_top(gen, dir, file, params_of(c, cfg.latency + c.extra, lc.with_initial), ports);
    ASSERT_EQ(gen.generator_result(), 0) << text;

    const int pw = mrvmemmult_product_width(c.wd, c.wc, c.signed_data, c.signed_coeff);
    const bool extend = c.signed_data || c.signed_coeff;
    const unsigned latency = static_cast<unsigned>(cfg.latency + c.extra);
    hdl_testing::OperatorTest t;
    t.design.top = "mult";
    t.design.clock = "clock";
    t.design.latency = latency;
    // The model reads these by position: data_in 0, coeff_in 1, sload_coeff 2 and, when serial,
    // sload_data 3. The outputs are result 0, load_done 1 and result_valid 2.
    t.design.inputs = {Port::vec("data_in", static_cast<unsigned>(c.wd)), Port::vec("coeff_in", static_cast<unsigned>(c.wc)),
                       Port::bit("sload_coeff")};
    t.design.outputs = {Port::vec("result", static_cast<unsigned>(c.wr)), Port::bit("load_done")};
    if (serial) {
        t.design.inputs.push_back(Port::bit("sload_data"));
        t.design.outputs.push_back(Port::bit("result_valid"));
    }
    // Phases: products of the initial table, a load, products of the first
    // loaded coefficient, a second load, products of the second.
    const int per_phase = serial ? 40 * cfg.cycles : 80;
    // Room for a load: one clock for each of the 2^b table words, plus the latency and a margin.
    // With b = 4 and a latency of 2 this is 16 + 10 + 2 = 28 vectors.
    const int window = (1 << b) + 10 + static_cast<int>(latency);
    // With 80 vectors per phase and a window of 28 the loads are at 80 and 188, and the run has
    // 296 vectors, which leaves 80 after the second window.
    const int load_at[2] = {per_phase, 2 * per_phase + window};
    const int vectors = 3 * per_phase + 2 * window;
    // True for vectors whose outputs a load may disturb. For the products this starts at the load,
    // 80 to 100 in the example. With before set it starts latency + 1 earlier, at 77, because
    // load_done does not pass through the delay of the products and so its fall meets the rows of
    // earlier vectors.
    auto in_window = [load_at, window, latency](int v, bool before) {
        for (int at : load_at)
            if (v >= at - (before ? static_cast<int>(latency) + 1 : 0) && v <= at + window - 8)
                return true;
        return false;
    };
    auto coefficient_at = [&lc, load_at, c](int v) {
        // The coefficient that applies to vector v. The vector of the load itself still counts
        // with the old one, but lies inside the window and is not compared.
        long long value = v > load_at[1] ? lc.loaded[1] : v > load_at[0] ? lc.loaded[0]
                                                        : (lc.with_initial ? c.coefficient : 0);
        return signed_value(static_cast<std::uint64_t>(value) & mask_of(c.wc), c.wc, c.signed_coeff);
    };
    // The model needs the number of the vector, which its inputs do not tell. The counter is
    // shared because the lambda is constant and may be copied; the model must be called once per
    // vector and in order.
    auto index = std::make_shared<int>(0);
    const MULT_CASE config = c;
    t.model = [=](const std::vector<Bits> &in) {
        const int v = (*index)++;
        const std::int64_t data = signed_value(in[0].to_u64(), config.wd, config.signed_data);
        // Outside the windows load_done is expected high, which also proves that a load ends in
        // time.
        std::vector<Bits> out{Bits(static_cast<unsigned>(config.wr),
                                   result_of(data * coefficient_at(v), pw, config.wr, extend)),
                              Bits(1, 1)};
        if (in_window(v, false))
            out[0] = Bits::dont_care(static_cast<unsigned>(config.wr));
        if (in_window(v, true))
            out[1] = Bits::dont_care(1);
        if (serial) {
            const bool load = in[3].to_u64() != 0;
            out.push_back(Bits(1, load));
            if (!load)
                out[0] = Bits::dont_care(static_cast<unsigned>(config.wr));
            // result_valid is left open for loads of data during a coefficient load, in the same
            // range as the product.
            if (in_window(v, false))
                out[2] = Bits::dont_care(1);
        }
        return out;
    };
    std::mt19937_64 rng(static_cast<std::uint64_t>(c.wd * 31 + c.wc));
    int next_load = 0;
    for (int v = 0; v < vectors; ++v) {
        const int phase = v >= load_at[1] ? 2 : v >= load_at[0] ? 1 : 0;
        // coeff_in shows the next coefficient from the first vector on, without sload_coeff, so a
        // design that took it without the strobe would fail in phase 0. It then stays constant
        // through the load, which lasts many clocks.
        const long long coeff = phase == 0 ? lc.loaded[0] : lc.loaded[phase - 1];
        std::vector<Bits> vector{Bits(static_cast<unsigned>(c.wd), rng()),
                                 Bits(static_cast<unsigned>(c.wc), static_cast<std::uint64_t>(phase == 2 ? lc.loaded[1] : coeff)),
                                 Bits(1, v == load_at[0] || v == load_at[1])};
        if (serial) {
            // Operands are also taken inside the windows; their products are simply not compared.
            vector.push_back(Bits(1, take_operand(v, vectors, next_load, cfg, c.extra, rng)));
        }
        t.corner_cases.push_back(vector);
    }
    t.random_vectors = 0;
    check_products(t, dir, c, cfg, text);
}

// Each row loads one end of its coefficient range, such as -16 for 5 signed bits or 127 for 7
// unsigned ones, and another value.
const LOAD_CASE LOAD_CASES[] = {
    {{"single_signed", "Korvel II", 4, 5, 9, true, true, -7, 0, false}, true, {11, -16}},
    {{"single_unsigned_no_initial", "Pendra II", 4, 6, 10, false, false, 0, 1, false}, false, {45, 63}},
    {{"serial_signed", "Korvel II", 16, 6, 22, true, true, 21, 0, false}, true, {-32, 17}},
    {{"serial_unsigned_coefficient", "Pendra II", 14, 7, 21, true, false, 100, 1, false}, true, {127, 3}},
    {{"single_signed_vhdl", "Korvel II", 4, 5, 9, true, true, -7, 0, true}, true, {11, -16}},
    {{"serial_signed_vhdl", "Korvel II", 16, 6, 22, true, true, 21, 0, true}, true, {-32, 17}},
    {{"single_one_bit_signed_data", "Korvel II", 1, 4, 5, true, true, 7, 0, false}, true, {-8, 5}}};

INSTANTIATE_TEST_SUITE_P(Configs, MemmultLoadHdl, ::testing::ValuesIn(LOAD_CASES),
                         [](const ::testing::TestParamInfo<LOAD_CASE> &info) { return info.param.mult.name; });

// The port widths go beyond and below the product width to reach both branches of result_of. Of
// the one-bit rows, -1 x -8 = 8 shows the need for the extra bit: 4 signed bits end at 7, so the
// result has 5.
const MULT_CASE MEMMULT_HDL_CASES[] = {
    // The coefficient 3 of an unsigned 2-bit coefficient is 3, not -1.
    {"single_unsigned_coefficient_3", "Korvel II", 4, 2, 6, false, false, 3, 0, false},
    {"two_cycles_signed_wider_result", "Korvel II", 6, 4, 13, true, true, -5, 1, false},
    {"single_signed_wider_result", "Korvel II", 5, 4, 12, true, true, -5, 1, false},
    {"single_signed_narrower_result", "Pendra II", 5, 6, 7, true, true, 27, 0, false},
    {"single_signed_data_unsigned_coefficient", "Korvel II", 5, 4, 9, true, false, 13, 0, false},
    {"serial_unsigned_narrower", "Korvel II", 20, 8, 12, false, false, 77, 0, false},
    {"serial_signed", "Korvel II", 20, 8, 28, true, true, -93, 2, false},
    {"serial_signed_data_unsigned_coefficient", "Pendra II", 18, 8, 26, true, false, 200, 0, false},
    {"serial_unsigned_data_signed_coefficient_korvel", "Korvel", 17, 6, 25, false, true, -29, 1, false},
    {"single_signed_vhdl", "Korvel II", 5, 4, 12, true, true, -5, 1, true},
    {"serial_signed_vhdl", "Pendra II", 20, 8, 28, true, true, -93, 2, true},
    // One-bit operands: a signed bit is 0 or -1, whose products need a bit
    // more than the other operand.
    {"one_bit_signed_data_unsigned_coefficient", "Korvel II", 1, 4, 6, true, false, 15, 0, false},
    {"one_bit_signed_data_signed_coefficient", "Korvel II", 1, 4, 5, true, true, -8, 0, false},
    {"one_bit_signed_coefficient", "Korvel II", 4, 1, 5, false, true, -1, 0, false},
    {"one_bit_unsigned_data", "Korvel II", 1, 5, 5, false, true, -16, 0, false},
    {"one_bit_both_signed", "Korvel II", 1, 1, 3, true, true, -1, 0, false},
    {"serial_one_bit_signed_coefficient", "Korvel II", 18, 1, 20, true, true, -1, 0, false}};

INSTANTIATE_TEST_SUITE_P(Configs, MemmultHdl, ::testing::ValuesIn(MEMMULT_HDL_CASES),
                         [](const ::testing::TestParamInfo<MULT_CASE> &info) { return info.param.name; });

}  // namespace
