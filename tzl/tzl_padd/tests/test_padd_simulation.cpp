/*
 * Generates each sum in the case table as Verilog, and a chosen subset also as VHDL, then
 * simulates the text against the integer model from the harness. The fixture's generate writes the
 * design, checks how it was built and returns the description that the simulation needs, including
 * the result width the generator arrived at. The Verilog test also lints the design. The design
 * files and the generator stay alive in the fixture, because the checks read them after generate
 * has returned.
 */
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "nbl_msg.h"
#include "padd_harness.h"

namespace {

const TZL_PADD_OPERATOR ADD = TZL_PADD_OP_ADD, SUB = TZL_PADD_OP_SUB, DYN_OP = TZL_PADD_OP_DYNAMIC;
const TZL_PADD_REPRESENTATION S = TZL_PADD_REP_SIGNED, U = TZL_PADD_REP_UNSIGNED, DYN_REP = TZL_PADD_REP_DYNAMIC;
// The family string decides how many operands one adder takes, so the same operands can give trees
// of different depth under these two.
const char *const TWO = "Dovra V";     // two operands per adder
const char *const THREE = "Korvel II";  // Brellin class: three operands per adder



class PaddSimulation : public ::testing::TestWithParam<PADD_CASE> {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        // The output language is a static member shared by all elements, so it is put back here;
        // otherwise a VHDL case could leave its setting to whichever test runs next.
        NBL_ELEMENT::m_language = 0;
    }

    // Writes the case's sum into `file` of a scratch directory (the
    // language by its extension), checks how it was built and keeps the
    // text written; the harness's description of the design.
    hdl_testing::OperatorTest generate(const std::string &file)
    {
        const PADD_CASE &c = GetParam();
        // Each case gets a fresh directory, so files with the same name from another case cannot
        // mix with this one.
        dir = std::make_unique<hdl_testing::ScratchDir>();
        gen = std::make_unique<PADD_TOP>(c);
        // These names must match the ports that the PADD_TOP constructor creates. A DynamicBoth
        // case, for example, lists x0, as0, sg0 and x1, since its second operand has neither
        // control.
        std::vector<std::string> ports;
        for (size_t i = 0; i < c.operands.size(); ++i) {
            ports.push_back("x" + std::to_string(i));
            if (c.operands[i].op == TZL_PADD_OP_DYNAMIC)
                ports.push_back("as" + std::to_string(i));
            if (c.operands[i].rep == TZL_PADD_REP_DYNAMIC)
                ports.push_back("sg" + std::to_string(i));
        }
        // This is the same condition under which PADD_TOP creates its clock ports, so a change to
        // one must be made in the other.
        if (c.pipeline > 0 || c.data_registers > 0 || c.build == PADD_BUILD::SHARED)
            ports.insert(ports.end(), {"clk", "ena", "aclr"});
        text = generate_top(*gen, *dir, file, std::string("DEVICE_FAMILY=") + c.family, ports);
        // The checks in here do not stop the function, because it has to return a value and a
        // fatal assertion cannot be used in it. Callers look at HasFailure before they go on to
        // simulate.
        EXPECT_EQ(gen->generator_result(), 0) << text;
        EXPECT_GT(gen->result_width, 0) << text;
        if (is_merge(c.build)) {
            // A merged term starts at the lower shift; two subtracted terms
            // give a subtracted term.
            EXPECT_EQ(gen->merged_shift, std::min(c.operands[0].shift, c.operands[1].shift));
            EXPECT_EQ(gen->merged_sub, c.operands[0].op == SUB && c.operands[1].op == SUB);
        }
        // The width is raised to at least 1 because a failed build leaves it at -1, which would
        // turn into a huge number as unsigned. The latency adds both kinds of register:
        // DataRegisters has no pipeline but two data stages, so its sum is expected 0 + 2 = 2
        // clocks later.
        return padd_operator_test(c, static_cast<unsigned>(std::max(gen->result_width, 1)),
                                  c.pipeline + c.data_registers);
    }

    std::unique_ptr<hdl_testing::ScratchDir> dir;
    std::unique_ptr<PADD_TOP> gen;
    // The generated text is kept so that a failing check can print the design next to its report.
    std::string text;
};

// The written sum equals the exact integer sum modulo 2^(result width), at
// the requested latency (with stalls of the clock enable).
TEST_P(PaddSimulation, SumsExactlyAtTheRequestedLatency)
{
    // The ".v" ending selects Verilog.
    hdl_testing::OperatorTest test = generate("padd_top.v");
    if (HasFailure())
        return;
    // The soft buffers are library cells: their model comes from the framework's tests.
    std::vector<std::string> sources = {dir->file("padd_top.v"),
                                        std::string(SUITE_SOURCE_DIR) + "/framework/nbl/tests/models/nbl_mux_primitives.v"};
    // The simulation runs before the lint, so a wrong sum is reported even if the lint has
    // complaints as well.
    hdl_testing::CheckResult result = hdl_testing::check_verilog(test, sources, dir->path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
    hdl_testing::LintOptions options;
    options.top = "padd_top";
    // "soft" is a keyword of SystemVerilog, which Verilator reads by default:
    // lint the design and the cell model as Verilog-2005.
    std::string as_2005 = dir->file("padd_top_2005.v");
    // The design and the cell model go into one file so that a single keyword directive covers
    // both. The stream is a temporary that closes at the end of this statement, so the file is
    // complete before the lint opens it.
    std::ofstream(as_2005) << "`begin_keywords \"1364-2005\"\n"
                           << read_text(sources[0]) << read_text(sources[1]) << "`end_keywords\n";
    hdl_testing::LintResult lint = hdl_testing::lint_verilog({as_2005}, options, dir->path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
}

// The same sums written in VHDL, for a subset of the cases that covers each
// builder, the dynamic controls, slicing and the merges.
class PaddVhdl : public PaddSimulation {};

// A test belongs to the fixture it names, so this class inherits generate from PaddSimulation but
// not its Verilog test.
TEST_P(PaddVhdl, SumsExactlyAtTheRequestedLatency)
{
    // The ".vhd" ending switches the output to VHDL; the operands, the model and the expected
    // latency stay as in the Verilog run.
    hdl_testing::OperatorTest test = generate("padd_top.vhd");
    if (HasFailure())
        return;
    // The harness names a clock enable only for clocked designs, so combinational cases skip this
    // and have no "ena" port to drive.
    if (!test.design.clock_enable.empty()) {
        // The VHDL bench drives no clock enable of its own: held high.
        test.stalls.clear();
        // Clearing the name takes the enable away from the bench, but the design still has the
        // port. It therefore joins aclr in the held list, at 1, because an enable stuck at 0 would
        // freeze the registers. The stalls go as well, since nothing is left to produce them.
        test.design.clock_enable.clear();
        test.design.held.push_back({hdl_testing::Port::bit("ena"), hdl_testing::Bits(1, 1)});
    }
    hdl_testing::Tools tools;
    // The adders are written with the arithmetic of std_logic_unsigned.
    tools.ghdl_flags = {"-fsynopsys"};
    // The cell model is compiled into a library of its own, because the design refers to its cells
    // through that library name and not through the working library.
    tools.vhdl_libraries = {{"morvane", {std::string(SUITE_SOURCE_DIR) + "/framework/nbl/tests/models/soft.vhd"}}};
    hdl_testing::CheckResult result = hdl_testing::check_vhdl(test, {dir->file("padd_top.vhd")}, dir->path(), tools);
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

// The fields are name, family, operands, pipeline and then, where needed, build, forced top bit,
// forced stages and data registers. An operand reads width, shift, operator, representation and an
// optional priority. Names become part of the test names, so they must be unique and use only
// letters, digits and underscores. The build field, not the name, picks the function:
// MergeAddDynamicBoth runs through MERGE. When both merged terms are subtracted the model flips
// the sign: MergeSubBothSubtracted with x0 = 1 and x1 = 1 stands for -(1 + 4), and "sum" must show
// 5.
const PADD_CASE CASES[] = {
    {"TwoUnsigned", TWO, {{8, 0, ADD, U}, {8, 0, ADD, U}}, 0},
    {"OneOperandPassesThrough", TWO, {{6, 0, ADD, U}}, 0},
    {"ShiftedUnsignedThree", THREE, {{8, 0, ADD, U}, {6, 3, ADD, U}, {5, 1, ADD, U}, {7, 2, ADD, U}}, 0},
    {"SignedMix", TWO, {{7, 0, ADD, S}, {5, 2, ADD, U}, {6, 1, ADD, S}}, 0},
    {"Subtractions", TWO, {{8, 0, ADD, U}, {6, 0, SUB, U}, {5, 2, SUB, S}}, 0},
    {"SubtractionsThree", THREE, {{8, 0, SUB, S}, {6, 1, SUB, U}, {5, 2, ADD, S}, {4, 0, ADD, U}}, 0},
    {"DynamicOperator", TWO, {{6, 0, DYN_OP, U}, {5, 1, DYN_OP, S}, {4, 0, ADD, U}}, 0},
    {"DynamicRepresentation", THREE, {{6, 0, ADD, DYN_REP}, {5, 2, SUB, DYN_REP}, {4, 1, ADD, U}}, 0},
    {"DynamicBoth", TWO, {{6, 1, DYN_OP, DYN_REP}, {5, 0, ADD, S}}, 0},
    {"NegativeShifts", TWO, {{8, -3, ADD, U}, {6, -1, SUB, S}, {5, 0, ADD, S}}, 0},
    {"Priorities", THREE, {{6, 0, ADD, U, 0}, {6, 0, ADD, U, 2}, {6, 0, ADD, U, 1}, {6, 0, ADD, U, 0}}, 0},
    {"ForcedTopBit", TWO, {{6, 0, ADD, U}, {6, 0, ADD, U}}, 0, PADD_BUILD::CIRCUIT, 9},
    {"BitwiseBuilder", TWO, {{5, 0, ADD, S}, {5, 0, SUB, S}}, 0, PADD_BUILD::BITWISE},
    {"PipelineOne", TWO, {{8, 0, ADD, U}, {7, 1, ADD, U}, {6, 2, SUB, S}}, 1},
    {"PipelineThree", THREE, {{8, 0, ADD, U}, {7, 1, ADD, U}, {6, 2, SUB, S}, {5, 0, ADD, S}, {4, 0, ADD, U}}, 3},
    {"PipelineBeyondDepth", TWO, {{6, 0, ADD, U}, {6, 0, ADD, U}, {6, 0, ADD, S}}, 7},
    {"DataRegisters", TWO, {{6, 0, ADD, U}, {5, 1, SUB, U}}, 0, PADD_BUILD::CIRCUIT, -1, {}, 2},
    {"SharedCalculator", TWO, {{6, 0, ADD, U}, {6, 0, ADD, U}, {5, 1, SUB, S}, {4, 2, ADD, U}}, 2, PADD_BUILD::SHARED},
    {"SharedForcedStages", THREE, {{6, 0, ADD, U}, {6, 0, ADD, U}, {5, 1, SUB, S}, {4, 2, ADD, U}, {3, 0, ADD, U}},
     2, PADD_BUILD::SHARED, -1, {0, 1}},
    // The whole-operand builder (its sums start at the smallest shift, 0 here).
    {"OptimisedUnsigned", TWO, {{8, 0, ADD, U}, {6, 2, ADD, U}, {5, 1, ADD, U}}, 0, PADD_BUILD::OPTIMISED},
    {"OptimisedSubtract", TWO, {{8, 0, ADD, S}, {6, 2, SUB, U}, {5, 1, SUB, S}, {4, 0, ADD, U}}, 0,
     PADD_BUILD::OPTIMISED},
    {"OptimisedDynamic", THREE, {{6, 0, DYN_OP, DYN_REP}, {5, 1, ADD, DYN_REP}, {4, 2, DYN_OP, S}}, 0,
     PADD_BUILD::OPTIMISED},
    {"OptimisedFiveTermsPipelineOne", TWO,
     {{6, 0, ADD, U}, {6, 1, ADD, U}, {5, 0, SUB, S}, {4, 3, ADD, U}, {6, 2, ADD, S}}, 1, PADD_BUILD::OPTIMISED},
    {"OptimisedPipelineAtDepth", THREE,
     {{6, 0, ADD, U}, {6, 1, ADD, U}, {5, 0, SUB, S}, {4, 3, ADD, U}, {6, 2, ADD, S}}, 2, PADD_BUILD::OPTIMISED},
    {"OptimisedPipelineBeyond", TWO, {{7, 0, ADD, U}, {7, 0, SUB, U}}, 4, PADD_BUILD::OPTIMISED},
    {"OptimisedSingleTerm", TWO, {{7, 0, SUB, S}}, 2, PADD_BUILD::OPTIMISED},
    // Pipelines longer than the tree cut the sum into slices of the carry
    // length (8 on Brellin, 16 here on two-input families) joined by carries.
    {"SlicedUnsignedThree", THREE, {{12, 0, ADD, U}, {12, 1, ADD, U}, {11, 2, ADD, U}}, 3, PADD_BUILD::OPTIMISED},
    {"SlicedDirectSliceSigned", TWO, {{20, 0, ADD, S}, {18, 4, ADD, U}, {16, 7, SUB, S}}, 4, PADD_BUILD::OPTIMISED},
    {"SlicedThreeSlicesTwoMerges", TWO, {{40, 0, ADD, U}, {40, 0, ADD, U}}, 5, PADD_BUILD::OPTIMISED},
    {"SlicedSignedThreeSlices", TWO, {{40, 0, ADD, S}, {38, 1, SUB, U}, {30, 9, ADD, S}}, 6, PADD_BUILD::OPTIMISED},
    {"SlicedEmptySlices", TWO, {{8, 0, ADD, U}, {8, 40, ADD, U}}, 5, PADD_BUILD::OPTIMISED},
    {"SlicedEmptySlicesSigned", TWO, {{8, 0, ADD, S}, {8, 40, SUB, S}, {6, 20, ADD, U}}, 5, PADD_BUILD::OPTIMISED},
    {"SlicedDynamic", THREE, {{14, 0, DYN_OP, DYN_REP}, {13, 1, ADD, DYN_REP}, {12, 2, DYN_OP, S}, {10, 0, ADD, U}}, 5,
     PADD_BUILD::OPTIMISED},
    {"SlicedLowestShiftAboveZero", THREE, {{12, 3, ADD, S}, {12, 5, ADD, U}, {10, 4, SUB, U}}, 4,
     PADD_BUILD::OPTIMISED},
    {"SlicedNegativeShifts", THREE, {{12, -3, ADD, U}, {12, 0, SUB, S}, {10, -1, ADD, S}}, 4, PADD_BUILD::OPTIMISED},
    {"SlicedSingleTerm", THREE, {{20, 0, ADD, S}}, 3, PADD_BUILD::OPTIMISED},
    // Two terms merged into one; "sum" is the merged term's input with four
    // extension bits, so a merged term too narrow for its value shows.
    {"MergeAddOverlapping", TWO, {{8, 0, ADD, U}, {6, 3, ADD, U}}, 0, PADD_BUILD::MERGE_ADD},
    {"MergeAddMeeting", TWO, {{4, 0, ADD, U}, {4, 4, ADD, U}}, 0, PADD_BUILD::MERGE_ADD},
    {"MergeAddApart", TWO, {{5, 6, ADD, U}, {4, 0, ADD, U}}, 0, PADD_BUILD::MERGE_ADD},
    {"MergeAddSignedAbove", TWO, {{4, 0, ADD, U}, {5, 6, ADD, S}}, 0, PADD_BUILD::MERGE_ADD},
    {"MergeAddMixedSigns", TWO, {{6, 0, ADD, S}, {6, 0, ADD, U}}, 0, PADD_BUILD::MERGE_ADD},
    {"MergeAddMixedShifted", TWO, {{7, 0, ADD, U}, {5, 2, ADD, S}}, 0, PADD_BUILD::MERGE_ADD},
    {"MergeAddDynamicBoth", TWO, {{6, 1, ADD, DYN_REP}, {5, 0, ADD, DYN_REP}}, 0, PADD_BUILD::MERGE},
    {"MergeAddDynamicUnsigned", TWO, {{6, 0, ADD, DYN_REP}, {4, 2, ADD, U}}, 0, PADD_BUILD::MERGE},
    {"EvenShiftSubtractSigned", TWO, {{5, 0, ADD, S}, {7, 0, ADD, S}}, 0, PADD_BUILD::EVEN_SUB},
    {"EvenShiftSubtractUnsigned", TWO, {{4, 1, ADD, U}, {6, 1, ADD, U}}, 0, PADD_BUILD::EVEN_SUB},
    {"EvenShiftSubtractMixed", TWO, {{6, 2, ADD, U}, {6, 2, ADD, S}}, 0, PADD_BUILD::EVEN_SUB},
    {"EvenShiftSubtractDynamic", TWO, {{5, 0, ADD, DYN_REP}, {5, 0, ADD, U}}, 0, PADD_BUILD::EVEN_SUB},
    {"MergeSubBothSubtracted", TWO, {{6, 0, SUB, S}, {5, 2, SUB, U}}, 0, PADD_BUILD::MERGE},
    {"MergeSubEqualShifts", TWO, {{6, 1, SUB, U}, {5, 1, ADD, S}}, 0, PADD_BUILD::MERGE},
    {"MergeSubLowerAddedWide", TWO, {{10, 0, ADD, U}, {6, 3, SUB, U}}, 0, PADD_BUILD::MERGE},
    {"MergeSubLowerAddedWideSigned", TWO, {{6, 3, SUB, S}, {9, 0, ADD, S}}, 0, PADD_BUILD::MERGE},
    {"MergeSubLowerAddedNarrow", TWO, {{3, 0, ADD, S}, {6, 5, SUB, U}}, 0, PADD_BUILD::MERGE},
    {"MergeSubLowerAddedAtGap", TWO, {{5, 0, ADD, U}, {4, 5, SUB, S}}, 0, PADD_BUILD::MERGE},
    {"MergeSubLowerSubtracted", TWO, {{6, 0, SUB, U}, {5, 3, ADD, S}}, 0, PADD_BUILD::MERGE},
    {"MergeSubLowerSubtractedByOne", TWO, {{4, 0, SUB, S}, {6, 1, ADD, U}}, 0, PADD_BUILD::MERGE},
    {"MergeSubDynamic", TWO, {{6, 0, SUB, DYN_REP}, {5, 2, ADD, DYN_REP}}, 0, PADD_BUILD::MERGE},
};

INSTANTIATE_TEST_SUITE_P(Cases, PaddSimulation, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<PADD_CASE> &info) { return info.param.name; });

// These must repeat names from CASES letter for letter. A name without a match adds no test and
// raises no error, so renaming a case means changing it here too.
const char *const VHDL_SUBSET[] = {"Subtractions", "DynamicBoth", "NegativeShifts", "Priorities", "PipelineThree",
                                   "SharedForcedStages", "OptimisedDynamic", "OptimisedFiveTermsPipelineOne",
                                   "SlicedDirectSliceSigned", "SlicedDynamic", "SlicedEmptySlicesSigned",
                                   "MergeAddDynamicUnsigned", "EvenShiftSubtractMixed", "MergeSubLowerAddedNarrow"};

// Looks up each listed name in the full table and copies the matching case, which keeps operands
// and settings in one place. The result follows the order of the list, and a name listed twice
// would yield two tests with the same name, which GoogleTest rejects.
std::vector<PADD_CASE> vhdl_cases()
{
    std::vector<PADD_CASE> cases;
    for (const char *name : VHDL_SUBSET)
        for (const PADD_CASE &c : CASES)
            if (std::string(c.name) == name)
                cases.push_back(c);
    return cases;
}

// The prefix "Cases" can be reused because the fixture name is part of the full test name and
// keeps the VHDL runs apart from the Verilog ones.
INSTANTIATE_TEST_SUITE_P(Cases, PaddVhdl, ::testing::ValuesIn(vhdl_cases()),
                         [](const ::testing::TestParamInfo<PADD_CASE> &info) { return info.param.name; });

}  // namespace
