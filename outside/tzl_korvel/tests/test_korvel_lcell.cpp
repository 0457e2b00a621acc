/*
 * Checks the korvel_lcell models in Verilog and VHDL against references computed here, and the
 * generator class for its port widths, version entries and entity name. Each model test fills a
 * CELL_CASE with parameters, inputs, tied pins and an expected function, and check_cell wraps and
 * simulates it in both languages. In the mask tests the reference is read from the truth table by
 * index, and is itself compared with a separate statement of what some of the masks compute. The
 * register test adds a clock, so its result is compared one clock later.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_support.h"
#include "tzl_korvel.h"

namespace {

const std::string MODELS = std::string(TEST_SOURCE_DIR) + "/tests/models/";

// Reads the digits without a prefix and in either case, so "5a90" and "5A90" give the same table.
unsigned long long hex_table(const std::string &text) { return std::stoull(text, nullptr, 16); }

// What the netlists rely on for the masks they name, written from the
// behaviour, not from the table: -1 where nothing is stated.
int stated(const std::string &mask, bool arith, bool carry, int a, int b, int c)
{
    // The low byte 90 has bits 4 and 7 set, that is c alone or all three inputs at 1, hence the
    // carry; the high byte 5A has bits 1, 3, 4 and 6 set, where a and c differ.
    if (arith && mask == "5A90")
        return carry ? (c & (a == b)) : (a ^ c);
    if (arith && mask == "CCCC" && carry)
        return b;
    if (!arith && !carry && mask == "F8F8")
        return c | (a & b);
    if (!arith && !carry && mask == "F0F0")
        return c;
    // Byte 69 has bits 0, 3, 5 and 6 set, the indexes with an even number of ones.
    if (!arith && !carry && mask == "6969")
        return 1 - (a ^ b ^ c);
    return -1;
}

struct MASK_CASE {
    const char *mask;
    const char *mode;
};

// Some masks appear in both modes because the mode decides which half of the table is read. The
// last entry repeats the first in lower case, so the models must accept either spelling.
const MASK_CASE MASKS[] = {
    {"5A90", "ARITHMETIC"}, {"CCCC", "ARITHMETIC"}, {"96E8", "ARITHMETIC"}, {"00CC", "ARITHMETIC"},
    {"9696", "ARITHMETIC"}, {"F8F8", "NORMAL"},     {"F0F0", "NORMAL"},     {"6969", "NORMAL"},
    {"9696", "NORMAL"},     {"96E8", "NORMAL"},     {"00CC", "NORMAL"},     {"5a90", "arithmetic"},
};

class KorvelLcellTable : public ::testing::TestWithParam<MASK_CASE> {};

// Combinational outputs for every input combination: the table halves in
// arithmetic mode, the whole table in normal mode, carry_in standing for c
// and operation_in inverting a.
TEST_P(KorvelLcellTable, ModelFollowsTheIndexRules)
{
    std::string mask = GetParam().mask;
    std::string mode = GetParam().mode;
    // Only these two spellings count as arithmetic; a mixed-case mode added to MASKS would get the
    // reference for normal mode.
    bool arith = mode == "ARITHMETIC" || mode == "arithmetic";
    unsigned long long table = hex_table(mask);
    // stated() compares upper-case text, while the models still receive the mask as it was
    // written.
    std::string upper = mask;
    for (char &ch : upper)
        ch = static_cast<char>(toupper(ch));
    CELL_CASE c;
    c.cell = "korvel_lcell";
    c.parameters = {string_parameter("operation_mode", mode), string_parameter("sum_lutc_input", "cin"),
                    string_parameter("truth_table", mask)};
    c.inputs = {"lut_a", "lut_b", "lut_c", "lut_d", "carry_in", "operation_in"};
    c.outputs = {"comb_out", "carry_out"};
    c.expected = [=](const std::vector<int> &in) {
        int a = in[0] ^ in[5], b = in[1], d = in[3], cin = in[4];
        // The sum is in bits 8 to 15 and the carry in bits 0 to 7, and d plays no part in
        // arithmetic mode. For 5A90 with a = 1, b = 0 and cin = 0, the sum reads bit 9, which is
        // 1, and the carry reads bit 1, which is 0.
        int comb = arith ? table_bit(table, 8 + 4 * cin + 2 * b + a) : table_bit(table, 8 * d + 4 * cin + 2 * b + a);
        int carry = arith ? table_bit(table, 4 * cin + 2 * b + a) : 0;
        int s = stated(upper, arith, false, a, b, cin);
        int t = stated(upper, arith, true, a, b, cin);
        EXPECT_TRUE(s < 0 || s == comb) << upper;
        EXPECT_TRUE(t < 0 || t == carry) << upper;
        return std::vector<int>{comb, carry};
    };
    check_cell(c, {MODELS + "korvel_lcell.v"}, {MODELS + "korvel_lcell.vhd"});
}

// Test names must be unique and made of letters, digits and underscores; the mode in front
// separates masks that occur twice.
INSTANTIATE_TEST_SUITE_P(Masks, KorvelLcellTable, ::testing::ValuesIn(MASKS),
                         [](const ::testing::TestParamInfo<MASK_CASE> &info) {
                             return std::string(info.param.mode) + "_" + info.param.mask;
                         });

// F0F0 returns the third table input, so the output must equal lut_c (in[1]) for both values of
// carry_in.
TEST(KorvelLcell, WithoutCinTheTableReadsLutC)
{
    CELL_CASE c;
    c.cell = "korvel_lcell";
    c.parameters = {string_parameter("truth_table", "F0F0")};
    c.inputs = {"lut_a", "lut_c", "carry_in"};
    c.tied = {{"lut_b", 0}, {"lut_d", 0}, {"operation_in", 0}};
    c.outputs = {"comb_out"};
    c.expected = [](const std::vector<int> &in) { return std::vector<int>{in[1]}; };
    check_cell(c, {MODELS + "korvel_lcell.v"}, {MODELS + "korvel_lcell.vhd"});
}

// The register: with synchronous mode, sync_clear wins over sync_load (which
// loads lut_c) over the table's result; reg_out follows one clock later.
TEST(KorvelLcell, RegisterTakesSyncControlsThenTheTable)
{
    CELL_CASE c;
    c.cell = "korvel_lcell";
    c.parameters = {string_parameter("operation_mode", "ARITHMETIC"), string_parameter("synch_mode", "ON"),
                    string_parameter("sum_lutc_input", "CIN"), string_parameter("truth_table", "5A90")};
    c.inputs = {"lut_a", "lut_b", "lut_c", "carry_in", "sync_clear", "sync_load"};
    c.outputs = {"reg_out"};
    c.clock = "clk_in";
    c.tied = {{"clock_enable", 1}, {"async_clear", 0}, {"async_load", 0}, {"operation_in", 0}};
    c.expected = [](const std::vector<int> &in) {
        // The 5A90 sum is lut_a xor carry_in, so lut_b is driven but must not change the result.
        int next = in[4] ? 0 : in[5] ? in[2] : (in[0] ^ in[3]);
        return std::vector<int>{next};
    };
    check_cell(c, {MODELS + "korvel_lcell.v"}, {MODELS + "korvel_lcell.vhd"});
}

// An array of five gets ports five bits wide, while a cell built without a count reports width 0,
// not 1.
TEST(KorvelLcell, ArrayPortsAreAsWideAsTheArrayAndVersionIsEntered)
{
    TZL_KORVEL_LCELL cells(nullptr, nullptr, 5);
    EXPECT_EQ(cells.lut_a.get_width(), 5);
    EXPECT_EQ(cells.reg_out.get_width(), 5);
    TZL_KORVEL_LCELL one;
    EXPECT_EQ(one.lut_a.get_width(), 0);
    NBL_VERSION_MAP versions;
    one.get_version(versions);
    EXPECT_EQ(versions["tzl_korvel"], TZL_KORVEL_BUILD_STAMP);
    EXPECT_EQ(versions.count("tzl_nbl"), 1u);
    EXPECT_EQ(one.get_entity_name(), "korvel_lcell");
}

}  // namespace
