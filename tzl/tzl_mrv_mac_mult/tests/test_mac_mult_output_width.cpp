// OUTPUT_WIDTH against the operand widths: in bypass mode the stage is the
// two operands side by side, so any other width is a parameter error (not an
// operand copied into the spare bits, nor a framework error); without bypass
// the output takes the low bits of the product and may not be wider.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "stage_wrapper.h"
#include "tzl_mrv_mac_mult.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

struct OUTPUT_WIDTH_ROW {
    const char *name;
    int wa, wb;
    int out;            // OUTPUT_WIDTH; -1 leaves it unassigned
    bool bypass;
    const char *rep_b;  // MULT_REPRESENTATION_B; operand A is unsigned
    const char *error;  // the one message, with its help id; "" when built
};

void PrintTo(const OUTPUT_WIDTH_ROW &row, std::ostream *os) { *os << row.name; }

const OUTPUT_WIDTH_ROW ROWS[] = {
    {"bypass_two_operand_widths_wide", 8, 8, 24, true, "UNSIGNED",
     "ERROR: Value of OUTPUT_WIDTH parameter is 24, but must be the sum of DATAA_WIDTH (8) and DATAB_WIDTH (8) when "
     "BYPASS_MULTIPLIER is YES/ETZL_MRV_MAC_MULT_BYPASS_OUTPUT_WIDTH"},
    {"bypass_operand_a_fits_twice", 4, 8, 16, true, "UNSIGNED",
     "ERROR: Value of OUTPUT_WIDTH parameter is 16, but must be the sum of DATAA_WIDTH (4) and DATAB_WIDTH (8) when "
     "BYPASS_MULTIPLIER is YES/ETZL_MRV_MAC_MULT_BYPASS_OUTPUT_WIDTH"},
    {"bypass_narrower", 8, 8, 12, true, "UNSIGNED",
     "ERROR: Value of OUTPUT_WIDTH parameter is 12, but must be the sum of DATAA_WIDTH (8) and DATAB_WIDTH (8) when "
     "BYPASS_MULTIPLIER is YES/ETZL_MRV_MAC_MULT_BYPASS_OUTPUT_WIDTH"},
    {"bypass_narrower_than_operand_a", 72, 8, 63, true, "UNSIGNED",
     "ERROR: Value of OUTPUT_WIDTH parameter is 63, but must be the sum of DATAA_WIDTH (72) and DATAB_WIDTH (8) when "
     "BYPASS_MULTIPLIER is YES/ETZL_MRV_MAC_MULT_BYPASS_OUTPUT_WIDTH"},
    {"bypass_unassigned", 8, 8, -1, true, "UNSIGNED", ""},
    {"bypass_sum", 8, 8, 16, true, "UNSIGNED", ""},
    {"product_wider", 8, 8, 17, false, "UNSIGNED",
     "ERROR: Value of OUTPUT_WIDTH parameter is 17, but must not exceed 16, the width of the product of DATAA_WIDTH "
     "(8) and DATAB_WIDTH (8)/ETZL_MRV_MAC_MULT_OUTPUT_WIDER_THAN_PRODUCT"},
    {"product_low_bits", 8, 8, 12, false, "UNSIGNED", ""},
    // Unsigned by signed: operand A gains a zero bit, and the product a bit.
    {"mixed_product_full", 8, 8, 17, false, "SIGNED", ""},
    {"mixed_product_wider", 8, 8, 18, false, "SIGNED",
     "ERROR: Value of OUTPUT_WIDTH parameter is 18, but must not exceed 17, the width of the product of DATAA_WIDTH "
     "(8) and DATAB_WIDTH (8)/ETZL_MRV_MAC_MULT_OUTPUT_WIDER_THAN_PRODUCT"},
};

std::string parameters_of(const OUTPUT_WIDTH_ROW &row)
{
    std::string p = "DATAA_WIDTH=" + std::to_string(row.wa) + ",DATAB_WIDTH=" + std::to_string(row.wb) +
                    ",MULT_REPRESENTATION_A=UNSIGNED,MULT_REPRESENTATION_B=" + row.rep_b;
    if (row.out >= 0)
        p += ",OUTPUT_WIDTH=" + std::to_string(row.out);
    if (row.bypass)
        p += ",BYPASS_MULTIPLIER=YES";
    return p;
}

const std::vector<std::string> PORTS = {"dataa", "datab", "dataout"};

// The operands side by side in bypass mode, else the low bits of the
// product (B signed or not).
hdl_testing::OperatorTest operator_test(const OUTPUT_WIDTH_ROW &row)
{
    const int out = row.out >= 0 ? row.out : row.wa + row.wb;
    hdl_testing::OperatorTest t;
    t.design.top = "stage_wrap";
    t.design.inputs = {Port::vec("dataa", row.wa), Port::vec("datab", row.wb)};
    t.design.outputs = {Port::vec("dataout", out)};
    const bool b_signed = std::string(row.rep_b) == "SIGNED";
    t.model = [row, out, b_signed](const std::vector<Bits> &in) {
        std::uint64_t a = in[0].to_u64(), b = in[1].to_u64();
        std::uint64_t value;
        if (row.bypass) {
            value = (a << row.wb) | b;
        } else {
            std::int64_t sb = static_cast<std::int64_t>(b);
            if (b_signed && ((b >> (row.wb - 1)) & 1))
                sb -= std::int64_t(1) << row.wb;
            value = static_cast<std::uint64_t>(static_cast<std::int64_t>(a) * sb);
        }
        return std::vector<Bits>{Bits(static_cast<unsigned>(out), value & ((std::uint64_t(1) << out) - 1))};
    };
    const std::uint64_t a_top = (std::uint64_t(1) << row.wa) - 1, b_top = (std::uint64_t(1) << row.wb) - 1;
    for (std::uint64_t a : {std::uint64_t(0), std::uint64_t(1), a_top})
        for (std::uint64_t b : {std::uint64_t(0), std::uint64_t(1), b_top})
            t.corner_cases.push_back({Bits(row.wa, a), Bits(row.wb, b)});
    t.random_vectors = 100;
    return t;
}

STAGE_WRAPPER wrapper_of(const hdl_testing::OperatorTest &t)
{
    STAGE_WRAPPER w;
    w.inputs = t.design.inputs;
    w.outputs = t.design.outputs;
    return w;
}

void check_row(const OUTPUT_WIDTH_ROW &row, bool vhdl)
{
    if (!*row.error) {
        // Built: the written stage simulates as the model.
        hdl_testing::OperatorTest t = operator_test(row);
        expect_stage_matches_model<TZL_MRV_MAC_MULT>(parameters_of(row), PORTS, wrapper_of(t), t, vhdl);
        return;
    }
    // Refused: the one parameter error and a file that says so, with no
    // netlist in it.
    hdl_testing::ScratchDir dir;
    TZL_MRV_MAC_MULT gen;
    std::string text = generate_top(gen, dir, vhdl ? "stage.vhd" : "stage.v", parameters_of(row), PORTS);
    EXPECT_EQ(gen.generator_result(), 1) << text;
    EXPECT_EQ(messages_of(gen, true), std::vector<std::string>{row.error});
    EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << text;
    EXPECT_EQ(text.find("VALID FILE"), std::string::npos) << text;
    EXPECT_EQ(text.find("x_output"), std::string::npos) << text;
}

using MacMultOutputWidth = GeneratorRowTest<OUTPUT_WIDTH_ROW>;

TEST_P(MacMultOutputWidth, Verilog) { check_row(GetParam(), false); }

TEST_P(MacMultOutputWidth, Vhdl) { check_row(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(Rows, MacMultOutputWidth, ::testing::ValuesIn(ROWS), RowName());

}  // namespace
