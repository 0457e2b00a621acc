// OUTPUT_WIDTH against the width of the mode's result: dataout takes the
// result whole, so a wider output is a parameter error (not copies of the
// result in the spare bits, nor a framework error); a narrower one keeps the
// low bits. In the adder modes every operand must fit the result: an
// OUTPUT_WIDTH below an operand, or a DATAC_WIDTH or DATAD_WIDTH above the
// two-level result, is a parameter error (not the framework's range errors).
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "tzl_mrv_mac_out.h"

namespace {

// One generator run per language. check_row() feeds the parameters and ports to the generator and
// uses error alone to choose between the built and the refused expectations. All members are
// pointers to string literals, so a row can be copied freely by the parameterized test.
struct OUTPUT_WIDTH_ROW {
    const char *name;
    const char *parameters;
    const char *ports;  // used, separated by spaces
    // Several messages are joined with a newline and must stand in the order in which the
    // generator posts them, because lines_of() turns them into a vector that is compared element
    // by element.
    const char *error;  // the messages, with their help ids, one a line; "" when built
};

void PrintTo(const OUTPUT_WIDTH_ROW &row, std::ostream *os) { *os << row.name; }

// The numbers are turned into text with #, while mode must be passed as a string literal so that
// it joins the neighbouring literals. WIDER(18, 9, "ONE_LEVEL_ADDER") thus reads "... is 18, but
// must not exceed 9 ...".
#define WIDER(ow, limit, mode)                                                                                    \
    "ERROR: Value of OUTPUT_WIDTH parameter is " #ow ", but must not exceed " #limit ", the width of the result in " \
    mode " mode/ETZL_MRV_MAC_OUT_OUTPUT_WIDER_THAN_RESULT"

// Here ow is the assigned output width and width the value of the operand's parameter; operand is
// a quoted name, such as "DATAA_WIDTH".
#define NARROWER(ow, operand, width, mode)                                                                        \
    "ERROR: Value of OUTPUT_WIDTH parameter is " #ow ", but must not be less than " #width ", the value of the "    \
    operand " parameter, in " mode " mode/ETZL_MRV_MAC_OUT_OUTPUT_NARROWER_THAN_OPERAND"

// The limit is the result width after any narrowing by OUTPUT_WIDTH, and the blame falls on the
// operand's parameter, unlike in NARROWER.
#define OPERAND_WIDER(operand, width, limit)                                                                      \
    "ERROR: Value of " operand " parameter is " #width ", but must not exceed " #limit                             \
    ", the width of the result in TWO_LEVEL_ADDER mode/ETZL_MRV_MAC_OUT_OPERAND_WIDER_THAN_RESULT"

// The limits follow from the mode: the wider of A and B plus 1 for one level (8 and 8 give 9),
// plus 2 for two levels (8 and 8 give 10), the accumulated operand plus 16 for the accumulator (8
// gives 24, 36 gives 52), and DATAA_WIDTH itself for OUTPUT_ONLY. For two_level_both_above_result,
// 2 and 3 give 5, so both 6 and 18 are reported, DATAC first.
const OUTPUT_WIDTH_ROW ROWS[] = {
    {"one_level_twice_as_wide", "OPERATION_MODE=ONE_LEVEL_ADDER,DATAA_WIDTH=8,DATAB_WIDTH=8,OUTPUT_WIDTH=18",
     "dataa datab dataout", WIDER(18, 9, "ONE_LEVEL_ADDER")},
    {"one_level_registered_three_times_as_wide",
     "OPERATION_MODE=ONE_LEVEL_ADDER,DATAA_WIDTH=8,DATAB_WIDTH=8,OUTPUT_WIDTH=27,OUTPUT_CLOCK=A_0",
     "dataa datab clk dataout", WIDER(27, 9, "ONE_LEVEL_ADDER")},
    {"one_level_wider", "OPERATION_MODE=ONE_LEVEL_ADDER,DATAA_WIDTH=8,DATAB_WIDTH=8,OUTPUT_WIDTH=12",
     "dataa datab dataout", WIDER(12, 9, "ONE_LEVEL_ADDER")},
    {"two_level_twice_as_wide",
     "OPERATION_MODE=TWO_LEVEL_ADDER,DATAA_WIDTH=8,DATAB_WIDTH=8,DATAC_WIDTH=8,DATAD_WIDTH=8,OUTPUT_WIDTH=20",
     "dataa datab datac datad dataout", WIDER(20, 10, "TWO_LEVEL_ADDER")},
    {"accumulator_twice_as_wide", "OPERATION_MODE=ACCUMULATOR,DATAA_WIDTH=8,OUTPUT_WIDTH=48", "dataa clk dataout",
     WIDER(48, 24, "ACCUMULATOR")},
    {"loadable_accumulator_twice_as_wide",
     "OPERATION_MODE=ACCUMULATOR,DATAA_WIDTH=8,DATAB_WIDTH=8,LOADABLE_ACCUM_SUPPORTED=YES,OUTPUT_WIDTH=48",
     "dataa datab clk dataout", WIDER(48, 24, "ACCUMULATOR")},
    {"widest_saturating_accumulator_twice_as_wide",
     "OPERATION_MODE=ACCUMULATOR,DATAA_WIDTH=36,OUTPUT_WIDTH=104,USING_SATURATION=YES", "dataa clk dataout",
     WIDER(104, 52, "ACCUMULATOR")},
    {"output_only_twice_as_wide", "OPERATION_MODE=OUTPUT_ONLY,DATAA_WIDTH=8,OUTPUT_WIDTH=16", "dataa dataout",
     WIDER(16, 8, "OUTPUT_ONLY")},
    {"one_level_result_width", "OPERATION_MODE=ONE_LEVEL_ADDER,DATAA_WIDTH=8,DATAB_WIDTH=8,OUTPUT_WIDTH=9",
     "dataa datab dataout", ""},
    {"one_level_low_bits", "OPERATION_MODE=ONE_LEVEL_ADDER,DATAA_WIDTH=8,DATAB_WIDTH=8,OUTPUT_WIDTH=8",
     "dataa datab dataout", ""},
    {"accumulator_result_width", "OPERATION_MODE=ACCUMULATOR,DATAA_WIDTH=8,OUTPUT_WIDTH=24", "dataa clk dataout",
     ""},
    {"output_only_low_bits", "OPERATION_MODE=OUTPUT_ONLY,DATAA_WIDTH=8,OUTPUT_WIDTH=6", "dataa dataout", ""},
    // Operands against the adders' width.
    {"one_level_narrower_than_dataa", "OPERATION_MODE=ONE_LEVEL_ADDER,DATAA_WIDTH=12,DATAB_WIDTH=8,OUTPUT_WIDTH=10",
     "dataa datab dataout", NARROWER(10, "DATAA_WIDTH", 12, "ONE_LEVEL_ADDER")},
    {"one_level_registered_narrower_than_datab",
     "OPERATION_MODE=ONE_LEVEL_ADDER,DATAA_WIDTH=4,DATAB_WIDTH=9,OUTPUT_WIDTH=8,OUTPUT_CLOCK=A_0",
     "dataa datab clk dataout", NARROWER(8, "DATAB_WIDTH", 9, "ONE_LEVEL_ADDER")},
    {"two_level_narrower_than_dataa",
     "OPERATION_MODE=TWO_LEVEL_ADDER,DATAA_WIDTH=8,DATAB_WIDTH=8,DATAC_WIDTH=4,DATAD_WIDTH=4,OUTPUT_WIDTH=7",
     "dataa datab datac datad dataout", NARROWER(7, "DATAA_WIDTH", 8, "TWO_LEVEL_ADDER")},
    {"two_level_datac_above_result",
     "OPERATION_MODE=TWO_LEVEL_ADDER,DATAA_WIDTH=8,DATAB_WIDTH=8,DATAC_WIDTH=12,DATAD_WIDTH=8",
     "dataa datab datac datad dataout", OPERAND_WIDER("DATAC_WIDTH", 12, 10)},
    {"two_level_datad_above_assigned_output",
     "OPERATION_MODE=TWO_LEVEL_ADDER,DATAA_WIDTH=8,DATAB_WIDTH=8,DATAC_WIDTH=8,DATAD_WIDTH=10,OUTPUT_WIDTH=9",
     "dataa datab datac datad dataout", OPERAND_WIDER("DATAD_WIDTH", 10, 9)},
    {"two_level_both_above_result",
     "OPERATION_MODE=TWO_LEVEL_ADDER,DATAA_WIDTH=2,DATAB_WIDTH=3,DATAC_WIDTH=6,DATAD_WIDTH=18",
     "dataa datab datac datad dataout",
     OPERAND_WIDER("DATAC_WIDTH", 6, 5) "\n" OPERAND_WIDER("DATAD_WIDTH", 18, 5)},
    {"one_level_output_as_wide_as_dataa",
     "OPERATION_MODE=ONE_LEVEL_ADDER,DATAA_WIDTH=12,DATAB_WIDTH=8,OUTPUT_WIDTH=12", "dataa datab dataout", ""},
    {"two_level_datac_as_wide_as_result",
     "OPERATION_MODE=TWO_LEVEL_ADDER,DATAA_WIDTH=8,DATAB_WIDTH=8,DATAC_WIDTH=10,DATAD_WIDTH=1",
     "dataa datab datac datad dataout", ""},
    {"two_level_low_bits",
     "OPERATION_MODE=TWO_LEVEL_ADDER,DATAA_WIDTH=8,DATAB_WIDTH=8,DATAC_WIDTH=8,DATAD_WIDTH=8,OUTPUT_WIDTH=8",
     "dataa datab datac datad dataout", ""},
    // Widths that only the unused operands exceed.
    {"one_level_wide_datac_unused", "OPERATION_MODE=ONE_LEVEL_ADDER,DATAA_WIDTH=8,DATAB_WIDTH=8,DATAC_WIDTH=30",
     "dataa datab dataout", ""},
};

#undef WIDER
#undef NARROWER
#undef OPERAND_WIDER

// Text without a newline gives one element and empty text gives none, so the result compares
// directly with what messages_of() returns.
std::vector<std::string> lines_of(const char *text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Extraction with >> skips runs of spaces, so the spacing in a row's list does not matter and no
// empty port name can arise.
std::vector<std::string> ports_of(const OUTPUT_WIDTH_ROW &row)
{
    std::istringstream in(row.ports);
    std::vector<std::string> ports;
    for (std::string port; in >> port;)
        ports.push_back(port);
    return ports;
}

// Both languages share this check, so a row must post the same messages for Verilog and VHDL. The
// generator is declared after the scratch directory and is therefore destroyed before it.
void check_row(const OUTPUT_WIDTH_ROW &row, bool vhdl)
{
    hdl_testing::ScratchDir dir;
    TZL_MRV_MAC_OUT gen;
    std::string text = generate_top(gen, dir, vhdl ? "stage.vhd" : "stage.v", row.parameters, ports_of(row));
    // An empty error marks a row that must build: the rules pass and no message at all is
    // tolerated, so a stray warning fails the row as well.
    if (!*row.error) {
        expect_rules_passed(gen, text);
        EXPECT_EQ(messages_of(gen, true), std::vector<std::string>{});
        return;
    }
    // Refused: the one parameter error and a file that says so, with no
    // netlist in it.
    EXPECT_EQ(gen.generator_result(), 1) << text;
    // The whole list is compared, so an additional message, such as a range error from the
    // framework, fails the row even when the expected one is present.
    EXPECT_EQ(messages_of(gen, true), lines_of(row.error));
    EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << text;
    EXPECT_EQ(text.find("VALID FILE"), std::string::npos) << text;
    // Verilog assigns with = and VHDL with <=, so the two searches together show that no driver of
    // dataout was written in either language.
    EXPECT_EQ(text.find("dataout ="), std::string::npos) << text;
    EXPECT_EQ(text.find("dataout <="), std::string::npos) << text;
}

using MacOutOutputWidth = GeneratorRowTest<OUTPUT_WIDTH_ROW>;

// Each row gives two separate tests, so a failure shows at once whether one language or both are
// affected.
TEST_P(MacOutOutputWidth, Verilog) { check_row(GetParam(), false); }

TEST_P(MacOutOutputWidth, Vhdl) { check_row(GetParam(), true); }

// Rows are taken from the table by ValuesIn, so a new entry in ROWS is run in both languages
// without further code. The row names become part of the test names and must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, MacOutOutputWidth, ::testing::ValuesIn(ROWS), RowName());

}  // namespace
