// Generated comparators simulated against the relations in Icarus and GHDL.
#include <dirent.h>

#include <algorithm>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "compare_support.h"
#include "sliced_array.h"
#include "tzl_lpm_compare.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

// Simulates generated comparators and compares their outputs with a software model of the
// relations. A test generates the design into a scratch directory, describes its ports, clock and
// latency in an OperatorTest, adds corner cases and random vectors, and hands both to the Verilog
// or VHDL checker. The tests cover single comparators in many forms, a 4096-bit one, comparators
// placed in a parent, and arrays connected slice by slice. The order of the names in this table
// must match the order in which relations() returns its results, because positions found here
// index that vector.
const char *const RELATIONS[] = {"alb", "aeb", "agb", "ageb", "aneb", "aleb"};
// CASES below copies this list while it is being initialised, so the list has to stay above it in
// the file.
const std::vector<std::string> COMPARE_HDL_ALL = {"alb", "aeb", "agb", "ageb", "aneb", "aleb"};

// The operator check of a comparator (or of a parent) whose outputs carry
// some of the relations, under the names given.
hdl_testing::OperatorTest relation_test(const std::string &top, const std::string &a, const std::string &b, int width,
                                        bool sign, const std::vector<std::string> &relations_used,
                                        const std::vector<std::string> &output_names, const std::string &clock,
                                        unsigned latency)
{
    // Usable for widths from 1 to 63: the operands travel as 64-bit integers, and the mask of ones
    // below shifts by the full width.
    hdl_testing::OperatorTest t;
    t.design.top = top;
    t.design.inputs = {Port::vec(a, width), Port::vec(b, width)};
    for (const std::string &name : output_names)
        t.design.outputs.push_back(Port::bit(name));
    t.design.clock = clock;
    t.design.latency = latency;
    std::vector<int> picks;
    // Turns each relation name into its position in RELATIONS. A name that is not in the table
    // would give 6, one past the last result, so callers must use the six listed names.
    for (const std::string &r : relations_used)
        picks.push_back(static_cast<int>(std::find(std::begin(RELATIONS), std::end(RELATIONS), r) - RELATIONS));
    // The model is called after this function has returned, so it captures picks, width and sign
    // by value. It computes all six relations and returns only the picked ones, in the order of
    // the declared outputs.
    t.model = [=](const std::vector<Bits> &in) {
        std::vector<Bits> all = relations(in[0].to_u64(), in[1].to_u64(), width, sign);
        std::vector<Bits> out;
        for (int k : picks)
            out.push_back(all[static_cast<size_t>(k)]);
        return out;
    };
    std::uint64_t top_bit = std::uint64_t(1) << (width - 1);
    std::uint64_t ones = (std::uint64_t(1) << width) - 1;
    // Pairs the values at which signed and unsigned order part. For 8 bits these are 0, 255, 128,
    // 127 and 1; 128 against 127 is greater when unsigned but -128 against 127 when signed. The
    // final x in the inner list makes sure that every value also meets itself. This gives 5 * 5 =
    // 25 pairs, some of them repeated.
    for (std::uint64_t x : {std::uint64_t(0), ones, top_bit, top_bit - 1, std::uint64_t(1)})
        for (std::uint64_t y : {std::uint64_t(0), ones, top_bit, top_bit - 1, x})
            t.corner_cases.push_back({Bits(width, x), Bits(width, y)});
    t.random_vectors = 200;
    return t;
}

// One generated comparator and what the model needs to know about it. Sign and latency repeat what
// the parameter string says and are not derived from it, so a row with SIGNED or LPM_PIPELINE must
// set both to match.
struct HDL_CASE {
    const char *name;
    bool vhdl;
    // Further parameters without LPM_WIDTH, which the test adds from the width field. May be an
    // empty string.
    const char *parameters;
    int width;
    bool sign;
    std::vector<std::string> outputs;
    std::vector<std::string> controls;  // clock, clken, aclr as used
    // Clocks from operands to result, equal to LPM_PIPELINE. Zero makes the test treat the design
    // as combinational and name no clock, so a row above zero must list clock among its controls.
    unsigned latency;
};

// The rows vary mode, family, language, width, sign and pipeline depth, since together with the
// outputs used these decide which form is built. The one-bit signed row is an edge case: there 1
// means -1, so agb is true only for a = 0 and b = 1.
const HDL_CASE CASES[] = {
    {"structural_signed_no_pipeline", false, "TZL_STRUCTURAL_NETLIST=ON,LPM_REPRESENTATION=SIGNED", 8, true, COMPARE_HDL_ALL, {}, 0},
    {"structural_signed_pipeline_2", false, "TZL_STRUCTURAL_NETLIST=ON,LPM_REPRESENTATION=SIGNED,LPM_PIPELINE=2", 8,
     true, COMPARE_HDL_ALL, {"clock"}, 2},
    {"structural_exact_difference_path", false, "TZL_STRUCTURAL_NETLIST=ON,LPM_PIPELINE=1", 5, false,
     {"alb", "ageb"}, {"clock", "clken", "aclr"}, 1},
    {"structural_equality_both_chains", false, "TZL_STRUCTURAL_NETLIST=ON,LPM_PIPELINE=2", 6, false,
     {"aeb", "aneb"}, {"clock"}, 2},
    {"structural_signed_agb_only", false, "TZL_STRUCTURAL_NETLIST=ON,LPM_REPRESENTATION=SIGNED", 1, true, {"agb"}, {}, 0},
    {"equality_tree_pipeline_3", false, "LPM_PIPELINE=3", 8, false, {"aeb", "aneb"}, {"clock", "aclr"}, 3},
    {"equality_tree_one_bit", false, "", 1, false, {"aeb"}, {}, 0},
    {"equality_tree_odd_width", false, "LPM_PIPELINE=2", 9, false, {"aneb"}, {"clock"}, 2},
    {"equality_tree_vhdl", true, "LPM_PIPELINE=2", 8, false, {"aeb", "aneb"}, {"clock", "clken"}, 2},
    {"subtractor_netlist_lineage_pipeline_2", false, "DEVICE_FAMILY=Korvel,LPM_REPRESENTATION=SIGNED,LPM_PIPELINE=2",
     7, true, COMPARE_HDL_ALL, {"clock"}, 2},
    {"behavioural_verilog_signed_pipeline_1", false,
     "DEVICE_FAMILY=Korvel,LPM_REPRESENTATION=SIGNED,LPM_PIPELINE=1", 8, true, COMPARE_HDL_ALL, {"clock", "clken", "aclr"}, 1},
    {"behavioural_vhdl_signed_pipeline_1", true, "DEVICE_FAMILY=Korvel,LPM_REPRESENTATION=SIGNED,LPM_PIPELINE=1", 8,
     true, COMPARE_HDL_ALL, {"clock", "clken", "aclr"}, 1},
    {"behavioural_vhdl_greater_only", true, "DEVICE_FAMILY=Korvel II", 3, false, {"agb", "ageb"}, {}, 0},
    {"tree_vhdl_signed_pipeline_4", true, "DEVICE_FAMILY=Korvel,LPM_REPRESENTATION=SIGNED,LPM_PIPELINE=4", 9, true,
     COMPARE_HDL_ALL, {"clock", "clken", "aclr"}, 4},
    {"wide_cell_tree_vhdl_greater_only", true, "DEVICE_FAMILY=Korvel II,LPM_PIPELINE=3", 8, false, {"agb"},
     {"clock"}, 3},
};

class CompareHdl : public GeneratorRowTest<HDL_CASE> {};

// Generates one row's comparator, requires result 0, and then simulates it against relation_test.
TEST_P(CompareHdl, SimulatesToTheRelations)
{
    const HDL_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    std::string file = c.vhdl ? "compare.vhd" : "compare.v";
    auto gen = std::make_unique<TZL_LPM_COMPARE>(nullptr, "", 0);
    std::vector<std::string> ports = c.outputs;
    ports.insert(ports.end(), {"dataa", "datab"});
    ports.insert(ports.end(), c.controls.begin(), c.controls.end());
    std::string parameters = "LPM_WIDTH=" + std::to_string(c.width);
    // An empty string must not leave a trailing comma, so the one-bit equality row passes just
    // LPM_WIDTH=1.
    if (*c.parameters)
        parameters += std::string(",") + c.parameters;
    std::string text = generate_top(*gen, dir, file, parameters, ports);
    ASSERT_EQ(gen->generator_result(), 0) << text;
    // The sub-designs come first in the file; the design is named after it.
    auto t = relation_test("compare", "dataa", "datab", c.width, c.sign,
                           c.outputs, c.outputs, c.latency ? "clock" : "", c.latency);
    // The clock is driven through the design's clock field. Other controls are held at their
    // inactive level, clken at 1 and aclr at 0, so that the model can stay a pure function of the
    // operands.
    for (const std::string &control : c.controls)
        if (control != "clock")
            t.design.held.push_back({Port::bit(control), Bits(1, control == "clken" ? 1 : 0)});
    hdl_testing::CheckResult result;
    if (c.vhdl) {
        result = hdl_testing::check_vhdl(t, {dir.file(file)}, dir.path());
    } else {
        // The output of a register instance is a net, never a reg.
        EXPECT_EQ(text.find("\treg   "), std::string::npos) << text;
        // A Verilog design may be spread over several files, so every .v file in the scratch
        // directory is compiled, together with a model of the register primitive that the netlists
        // instantiate. The VHDL branch passes the one generated file.
        std::vector<std::string> sources = files_with(dir.path(), ".v");
        sources.push_back(std::string(TEST_SOURCE_DIR) + "/tests/models/dffe.v");
        result = hdl_testing::check_verilog(t, sources, dir.path());
    }
    // Has to come before the check of ok, so that a run without the simulator is not reported as a
    // wrong comparator.
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, CompareHdl, ::testing::ValuesIn(CASES), RowName());

// A parent that places a signed, three-stage comparator whose clock enable
// is tied to a constant: for a family outside the Korvel lineage the
// comparator writes itself into the parent; for the lineage it is a
// comparison tree in a module of its own.
class COMPARING_PARENT : public NBL_GENERATOR {
public:
    COMPARING_PARENT()
        : NBL_GENERATOR(nullptr, "comparing_parent", ""), a(this, "a", 6), b(this, "b", 6), clk(this, "clk"),
          lt(this, "lt"), ge(this, "ge"), ne(this, "ne"), DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1)
    {
    }

    // Passes the map on to the comparator's own version function, so that the parent lists the
    // versions of the generator it contains.
    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_lpm_compare_version(versions); }

    // Builds the comparator as a child, connects it and only then writes the text. Width, sign and
    // the three stages are repeated as literals in the test that simulates this parent and must be
    // changed together with it.
    void rtl_body(std::ostream &out) override
    {
        TZL_LPM_COMPARE *cmp = new TZL_LPM_COMPARE(this, "iname=cmp1", 0);
        nbl_assert_check(cmp != nullptr, __LINE__, __FILE__);
        cmp->LPM_WIDTH = 6;
        cmp->LPM_REPRESENTATION = "SIGNED";
        cmp->LPM_PIPELINE = 3;
        cmp->dataa = a;
        cmp->datab = b;
        cmp->clock = clk;
        // A constant instead of a signal: the generated text must turn it into a one-bit literal,
        // which the test looks for in the behavioural form.
        cmp->clken = 1;
        lt = cmp->alb;
        ge = cmp->ageb;
        ne = cmp->aneb;
        dump_hdl(out);
    }

    NBL_PORT_INPUT a;
    NBL_PORT_INPUT b;
    NBL_PORT_INPUT clk;
    NBL_PORT_OUTPUT lt;
    NBL_PORT_OUTPUT ge;
    NBL_PORT_OUTPUT ne;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
};

// A comparator of 4,096 bits on Korvel, pipelined: its equality is a chain
// of gates over every bit of the difference, cut into wires of its own. The
// relations of unsigned operands of any width, and operands equal or
// differing in one bit below, at or above a cut.
std::vector<Bits> wide_relations(const Bits &a, const Bits &b)
{
    // Holds -1, 0 or 1 for a below, equal to or above b. The operands are too wide for a 64-bit
    // integer, so they are compared bit by bit.
    int order = 0;
    // Runs from the highest bit down and stops at the first difference, which alone decides the
    // order. For 0110 and 0101 bits 3 and 2 agree, bit 1 is set only in a, and order becomes 1
    // without looking at bit 0. Both operands must have the same width.
    for (unsigned i = a.width(); i-- > 0 && order == 0;)
        if (a.bit(i) != b.bit(i))
            order = a.bit(i) ? 1 : -1;
    // Same order as relations(), so results are picked by the same positions.
    return {Bits(1, order < 0), Bits(1, order == 0), Bits(1, order > 0),
            Bits(1, order >= 0), Bits(1, order != 0), Bits(1, order <= 0)};
}

class CompareHdlWide : public ::testing::TestWithParam<bool> {};

// Checks the text for excessive nesting and then simulates it, once in each language. Only alb,
// aeb and agb are generated.
TEST_P(CompareHdlWide, PipelinedChainOfFourThousandBitsSimulatesToTheRelations)
{
    const bool vhdl = GetParam();
    // Must agree with the LPM_WIDTH written in the parameter string below.
    const unsigned width = 4096;
    hdl_testing::ScratchDir dir;
    std::string file = vhdl ? "compare.vhd" : "compare.v";
    auto gen = std::make_unique<TZL_LPM_COMPARE>(nullptr, "", 0);
    std::string text = generate_top(*gen, dir, file, "LPM_WIDTH=4096,LPM_PIPELINE=2,DEVICE_FAMILY=Korvel",
                                    {"dataa", "datab", "clock", "alb", "aeb", "agb"});
    ASSERT_EQ(gen->generator_result(), 0);
    // A chain over thousands of bits written as a single expression would nest very deeply. The
    // measured depth must stay within the limit, and the failure message gives the line of the
    // text concerned. The comment mark passed in depends on the language.
    hdl_testing::Nesting nesting = hdl_testing::hdl_nesting(text, vhdl ? "--" : "//");
    EXPECT_LE(nesting.depth, hdl_testing::MAX_HDL_NESTING) << "line " << nesting.line;
    hdl_testing::OperatorTest t;
    t.design.top = "compare";
    t.design.inputs = {Port::vec("dataa", width), Port::vec("datab", width)};
    for (const char *name : {"alb", "aeb", "agb"})
        t.design.outputs.push_back(Port::bit(name));
    t.design.clock = "clock";
    t.design.latency = 2;
    t.model = [](const std::vector<Bits> &in) {
        std::vector<Bits> all = wide_relations(in[0], in[1]);
        // Returns the first three relations, in the order in which the outputs were declared
        // above.
        return std::vector<Bits>{all[0], all[1], all[2]};
    };
    // The fixed seed makes every run use the same operands, so a failure can be repeated.
    std::mt19937_64 rng(4096);
    for (int k = 0; k < 4; ++k) {
        Bits a = Bits::random(width, rng);
        t.corner_cases.push_back({a, a});
        // Bit 0 and bit 4095 are the ends of the chain; 199, 200 and 201 lie around a cut.
        // Flipping one bit makes the operands differ there and nowhere else, so a bit lost from
        // the chain would show as a false aeb. Each pair is tried both ways round to get less-than
        // and greater-than. Together that is 4 * (1 + 7 * 2) = 60 cases.
        for (unsigned bit : {0u, 1u, 199u, 200u, 201u, 2048u, 4095u}) {
            Bits b = a;
            b.set_bit(bit, !a.bit(bit));
            t.corner_cases.push_back({a, b});
            t.corner_cases.push_back({b, a});
        }
    }
    // Random operands of this width are practically never equal and usually differ near the top,
    // so equality and low-bit differences rest on the corner cases.
    t.random_vectors = 40;
    hdl_testing::CheckResult result;
    if (vhdl) {
        result = hdl_testing::check_vhdl(t, {dir.file(file)}, dir.path());
    } else {
        std::vector<std::string> sources = files_with(dir.path(), ".v");
        sources.push_back(std::string(TEST_SOURCE_DIR) + "/tests/models/dffe.v");
        result = hdl_testing::check_verilog(t, sources, dir.path());
    }
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report();
}

INSTANTIATE_TEST_SUITE_P(Languages, CompareHdlWide, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "vhdl" : "verilog");
                         });

struct PARENT_CASE {
    bool vhdl;
    const char *family;
    // Whether the family is expected to give the comparison tree in a module of its own. It only
    // selects the text checks and has to agree with the family.
    bool tree;
};

class CompareInParent : public GeneratorRowTest<PARENT_CASE> {};

// Generates the parent, confirms from the text which form was chosen, and then simulates the
// parent as a whole through its own port names.
TEST_P(CompareInParent, SimulatesInsideTheParent)
{
    const PARENT_CASE &c = GetParam();
    bool vhdl = c.vhdl;
    hdl_testing::ScratchDir dir;
    std::string file = vhdl ? "parent.vhd" : "parent.v";
    COMPARING_PARENT gen;
    std::string text = generate_top(gen, dir, file, std::string("DEVICE_FAMILY=") + c.family,
                                    {"a", "b", "clk", "lt", "ge", "ne"});
    ASSERT_EQ(gen.generator_result(), 0) << text;
    if (c.tree) {
        // This register name identifies the tree form. It is expected even though the parent reads
        // alb, ageb and aneb but not agb.
        EXPECT_NE(text.find("agb_output_dffe"), std::string::npos) << text;
    } else {
        // The one-bit enable tied to 1 is a legal one-bit constant.
        if (vhdl)
            EXPECT_NE(text.find("\twire_cmp1_clken <= '1';\n"), std::string::npos) << text;
        else
            EXPECT_NE(text.find("\t\twire_cmp1_clken = 1'b1"), std::string::npos) << text;
    }
    // A constant written with width zero would begin this way; the enable tied to 1 must not
    // produce one in either form.
    EXPECT_EQ(text.find("0'b"), std::string::npos) << text;
    // The two name lists match by position: lt carries alb, ge carries ageb and ne carries aneb.
    // Width 6, signed and latency 3 repeat the settings made in rtl_body.
    auto t = relation_test("parent", "a", "b", 6, true, {"alb", "ageb", "aneb"}, {"lt", "ge", "ne"}, "clk", 3);
    auto result = vhdl ? hdl_testing::check_vhdl(t, {dir.file(file)}, dir.path())
                       : hdl_testing::check_verilog(t, {dir.file(file)}, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, CompareInParent,
                         ::testing::Values(PARENT_CASE{false, "Halden", false}, PARENT_CASE{true, "Halden", false},
                                           PARENT_CASE{false, "Korvel", true}, PARENT_CASE{true, "Korvel II", true}),
                         [](const ::testing::TestParamInfo<PARENT_CASE> &info) {
                             // Test names within a suite must be unique, and this one is built
                             // from tree and vhdl only. The four rows use up the four
                             // combinations, so another row would need the family in its name.
                             return std::string(info.param.tree ? "tree_" : "behavioural_") +
                                    (info.param.vhdl ? "vhdl" : "verilog");
                         });

// Two comparators made as an array and connected slice by slice: each
// compares its own operands.
TEST(CompareArray, SlicesConnectedOneByOneCompareTheirOwnOperands)
{
    // Runs for Verilog alone; the test that follows expects the same array to be refused in VHDL
    // and MHDL.
    for (bool vhdl : {false}) {
        SCOPED_TRACE(vhdl ? "VHDL" : "Verilog");
        hdl_testing::ScratchDir dir;
        const std::string file = vhdl ? "sliced_top.vhd" : "sliced_top.v";
        // Each slice takes three bits of the operands, so the two slices give six-bit inputs at
        // the top. The outputs listed with 0 are single bits and join into two-bit vectors, with
        // slice 0 in bit 0.
        SLICED_ARRAY_TOP<TZL_LPM_COMPARE> gen(
            "LPM_WIDTH=3", {{"dataa", 3, true}, {"datab", 3, true}, {"agb", 0, false}, {"aeb", 0, false}});
        std::string text = generate_top(gen, dir, file, "DEVICE_FAMILY=Korvel", gen.port_names());
        ASSERT_EQ(gen.generator_result(), 0) << ::testing::PrintToString(messages_of(gen)) << text;
        hdl_testing::OperatorTest t;
        t.design.top = "sliced_top";
        t.design.inputs = {Port::vec("dataa", 6), Port::vec("datab", 6)};
        t.design.outputs = {Port::vec("agb", 2), Port::vec("aeb", 2)};
        t.model = [](const std::vector<Bits> &in) {
            std::uint64_t agb = 0, aeb = 0;
            for (int i = 0; i < 2; ++i) {
                // The shift binds tighter than the mask, so this moves slice i down by 3 * i bits
                // and keeps its three bits.
                const std::uint64_t a = in[0].to_u64() >> (3 * i) & 7, b = in[1].to_u64() >> (3 * i) & 7;
                agb |= std::uint64_t(a > b) << i;
                aeb |= std::uint64_t(a == b) << i;
            }
            return std::vector<Bits>{Bits(2, agb), Bits(2, aeb)};
        };
        // Each pair tells the slices apart. 0x3a against 0x02 is 7 and 2 against 0 and 2: slice 1
        // is greater and slice 0 equal, so agb is 2 and aeb is 1. 0x01 against 0x08 gives agb 1,
        // because slice 0 compares 1 with 0, although the whole six-bit number is smaller.
        t.corner_cases = {{Bits(6, 0x0c), Bits(6, 0x0c)}, {Bits(6, 0x3a), Bits(6, 0x02)}, {Bits(6, 0x01), Bits(6, 0x08)}};
        t.random_vectors = 60;
        auto result = vhdl ? hdl_testing::check_vhdl(t, {dir.file(file)}, dir.path())
                           : hdl_testing::check_verilog(t, {dir.file(file)}, dir.path());
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << result.report() << text;
    }
}

// The comparator's own VHDL and MHDL text stands for an array's ports as a
// whole: an array connected slice by slice is refused there by name, rather
// than written with its slices' inputs tied to zero.
TEST(CompareArray, SlicesConnectedOneByOneAreRefusedInVhdlAndMhdl)
{
    // The extension selects the language; the array is the same one that the Verilog test accepts.
    for (const char *file : {"sliced_top.vhd", "sliced_top.tdf"}) {
        SCOPED_TRACE(file);
        hdl_testing::ScratchDir dir;
        SLICED_ARRAY_TOP<TZL_LPM_COMPARE> gen(
            "LPM_WIDTH=3", {{"dataa", 3, true}, {"datab", 3, true}, {"agb", 0, false}, {"aeb", 0, false}});
        std::string text = generate_top(gen, dir, file, "DEVICE_FAMILY=Korvel", gen.port_names());
        EXPECT_EQ(gen.generator_result(), 1) << text;
        const std::vector<std::string> messages = messages_of(gen);
        // Two fragments are searched within a single message, so the wording between them is left
        // open, while the module and the top-level name are still required.
        const bool named = std::any_of(messages.begin(), messages.end(), [](const std::string &m) {
            return m.find("The array slices") != std::string::npos &&
                   m.find("of lpm_compare in sliced_top has its slices connected one by one") != std::string::npos;
        });
        EXPECT_TRUE(named) << ::testing::PrintToString(messages);
        // A refused design must not carry the mark of a valid one in whatever text is left behind.
        EXPECT_EQ(text.find("VALID FILE"), std::string::npos) << text;
    }
}

}  // namespace
