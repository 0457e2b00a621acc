// The floating-point multiplier's frame: the rule check and its messages,
// the error file, the version inventory, the language choice on Korvel V,
// use as a sub-generator of another generator, and the plug-in as a host
// loads it.
#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "mult_model.h"
#include "nbl_dffe.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_mult.h"
#include "tzl_mrvbarrel_shift.h"
#include "tzl_mrvfp_mult.h"
#include "tzl_mrvfp_mult_parts.h"
#include "tzl_mrvmult_add.h"

using hdl_testing::Bits;
using hdl_testing::Port;
namespace fp = hdl_testing::fp;

namespace {

// All six flag outputs of the multiplier, for the placement row that connects every one. It must
// stay above PLACEMENT_CASES: both are filled at run time in order of declaration, and that row
// copies this vector.
const std::vector<std::string> FLAGS = {"overflow", "underflow", "zero", "nan", "indefinite", "denormal"};

// Fixture for the tests that are not table rows. What it resets is static and so outlives the
// generator of a single test.
class MrvfpMult : public ::testing::Test {
protected:
    // Runs after a failed ASSERT as well, so neither the errors a test provoked nor a language it
    // switched to carries over into the next test.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// The messages as the check posts them, "TYPE: text/help id".
std::string total_width(int e, int m)
{
    // The limit applies to the sum: 12 + 51 = 63 passes and 12 + 52 = 64 is refused. The help id
    // after the slash is compared letter for letter, here and in the helpers below, so a change to
    // a message of the check has to be repeated here.
    return "ERROR: Parameter error:  In mrvfp_mult paramodule, the value of WIDTH_EXP parameter is " +
           std::to_string(e) + " and the value of WIDTH_MAN parameter is " + std::to_string(m) +
           ", but value of [WIDTH_EXP + WIDTH_MAN] must be less than 64/ETZL_MRVFP_MULT_EXCEED_TOTAL_WIDTH";
}
std::string below_exp(int e)
{
    // Posted for exponent widths 7 and 0 in the table; 8 is the smallest that passes.
    return "ERROR: Parameter error:  In mrvfp_mult paramodule, the value of WIDTH_EXP parameter is " +
           std::to_string(e) + ", but must be at least 8/ETZL_MRVFP_MULT_BELOW_MININUM_WIDTH_EXP";
}
std::string below_man(int m)
{
    // This text starts without the "Parameter error:" prefix that the other width messages carry.
    return "ERROR: In mrvfp_mult paramodule, the value of WIDTH_MAN is " + std::to_string(m) +
           ", but must be at least 23/ETZL_MRVFP_MULT_BELOW_MININUM_WIDTH_MAN";
}
std::string single_exp(int e)
{
    // Expected when the pair is not exactly 8 and 23 and the exponent is below 11: the rows with
    // 10 get it, the rows with 11 do not. The value named may itself be the right one, as in 8
    // with 24, where the mantissa is what differs.
    return "ERROR: Parameter error:  WIDTH_EXP parameter of mrvfp_mult paramodule has value " + std::to_string(e) +
           " -- however, WIDTH_EXP parameter value must be 8 and WIDTH_MAN parameter value must be 23 for single "
           "precision floating point format/ETZL_MRVFP_MULT_INCORRECT_SINGLE_PRECISION_WIDTH_EXP";
}
std::string single_man(int m)
{
    // The mantissa's half of the same rule: expected below 31 unless the pair is exactly 8 and 23.
    // So 30 is refused and 31 passes, and 7 with 23 names the mantissa 23 too, because the pair as
    // a whole does not fit.
    return "ERROR: Parameter error:  WIDTH_MAN parameter of mrvfp_mult paramodule has value " + std::to_string(m) +
           " -- however, WIDTH_MAN parameter value must be 23 and WIDTH_EXP parameter value must be 8 for single "
           "precision floating point format/ETZL_MRVFP_MULT_INCORRECT_SINGLE_PRECISION_WIDTH_MAN";
}
std::string exp_man(int e, int m)
{
    // Equality already fails: 11 with 11 gets this message, and so do 0 with 0 and the largest int
    // with itself.
    return "ERROR: Parameter error:  In mrvfp_mult paramodule, the value of WIDTH_EXP parameter is " +
           std::to_string(e) + ", but must be less than the value of WIDTH_MAN parameter, which is " +
           std::to_string(m) + "/ETZL_MRVFP_MULT_INCORRECT_WIDTH_EXP_WIDTH_MAN";
}
std::string pipeline(int p)
{
    // The table accepts depths 5, 6, 10 and 11 and refuses 0, 7 and the largest int, so a depth
    // between two legal ones is not rounded to a neighbour.
    return "ERROR: Parameter error:  In mrvfp_mult paramodule, PIPELINE parameter has illegal value " +
           std::to_string(p) + "/ETZL_MRVFP_MULT_ILLEGAL_PIPELINE_VALUE";
}

// One parameter set and the messages it must produce. An empty expected list means that the set
// passes and a netlist is written.
struct RULE_CASE {
    const char *name;
    int e, m, p;
    const char *more;  // further parameter text
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument lookup and prints the row's name in place of the raw bytes of
// the struct.
void PrintTo(const RULE_CASE &c, std::ostream *os) { *os << c.name; }

// The rows sit on both sides of each width limit, and expected lists the messages in the order the
// rules run: sum, exponent minimum, mantissa minimum, single exponent, single mantissa, exponent
// against mantissa, pipeline. Take man_11: 11 + 11 is under 64 and the exponent 11 is at least 8,
// but the mantissa 11 is below 23, below 31 and not above the exponent, which gives three
// messages. In largest_int the sum does not fit an int, yet the sum rule must still fire.
const RULE_CASE RULE_CASES[] = {
    {"single_precision", 8, 23, 5, "", {}},
    {"double_precision", 11, 52, 11, "", {}},
    {"narrowest_above_single", 11, 31, 6, "", {}},
    {"widest_sum", 12, 51, 10, "", {}},
    {"any_case_of_the_values", 8, 23, 6, "ROUNDING=to_nearest,EXCEPTION_HANDLING=yes,DEDICATED_MULTIPLIER_CIRCUITRY=aUtO,"
                                         "REDUCED_FUNCTIONALITY=yes",
     {}},
    {"near_single_man", 8, 24, 5, "", {single_exp(8), single_man(24)}},
    {"exp_10", 10, 40, 5, "", {single_exp(10)}},
    {"man_30", 11, 30, 5, "", {single_man(30)}},
    {"sum_63", 12, 52, 5, "", {total_width(12, 52)}},
    {"man_11", 11, 11, 5, "", {below_man(11), single_man(11), exp_man(11, 11)}},
    {"exp_7", 7, 23, 5, "", {below_exp(7), single_exp(7), single_man(23)}},
    {"pipeline_7", 8, 23, 7, "", {pipeline(7)}},
    {"every_width_rule", 0, 0, 0, "", {below_exp(0), below_man(0), single_exp(0), single_man(0), exp_man(0, 0),
                                       pipeline(0)}},
    {"largest_int", INT_MAX, INT_MAX, INT_MAX, "", {total_width(INT_MAX, INT_MAX), exp_man(INT_MAX, INT_MAX),
                                                    pipeline(INT_MAX)}},
    // -1 reads as "not assigned": the defaults hold.
    {"minus_one", -1, -1, -1, "", {}},
};

class MrvfpMultRules : public GeneratorRowTest<RULE_CASE> {};

// Every rule runs, in order; a failure leaves an error file holding the
// ports and no netlist.
TEST_P(MrvfpMultRules, PostsTheMessagesOfTheFailedRulesInOrder)
{
    const RULE_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = std::make_unique<TZL_MRVFP_MULT>(nullptr, "", 0);
    std::string text = fp_rule_parameters(c.e, c.m, c.p);
    if (*c.more)
        text += std::string(",") + c.more;
    std::string hdl = generate_top(*gen, dir, "fpmul.v", text, {"dataa", "datab", "clock", "result", "nan"});
    // The whole list is compared, so an additional message or a changed order fails the row just
    // as a missing message does.
    EXPECT_EQ(messages_of(*gen, true), c.expected);
    if (!c.expected.empty()) {
        expect_rules_refused(*gen, hdl, {"always", "assign", "endmodule //fpmul_"});
        // The newline straight after the name pins the module fpmul itself; a longer name that
        // starts with fpmul_ would not match.
        EXPECT_NE(hdl.find("module  fpmul\n"), std::string::npos) << hdl;
        EXPECT_NE(hdl.find("input   datab;"), std::string::npos) << hdl;
    } else {
        expect_rules_passed(*gen, hdl);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpMultRules, ::testing::ValuesIn(RULE_CASES), RowName());

// Values outside the value lists, which the framework keeps with a warning:
// the check names them, the invalid functionality first.
TEST_F(MrvfpMult, StringRulesNameTheValueAndComeInOrder)
{
    // Nothing is generated here: the values are assigned through the members and the check is
    // called directly, so the messages come from those two steps alone.
    TZL_MRVFP_MULT gen;
    gen.REDUCED_FUNCTIONALITY = "MAYBE";
    gen.DEDICATED_MULTIPLIER_CIRCUITRY = "SOMETIMES";
    gen.ROUNDING = "TO_ZERO";
    gen.EXCEPTION_HANDLING = "PERHAPS";
    // With the default exponent width of 8 this breaks the single precision rule, which shows that
    // the width rules run between the functionality rule and the multiplier rule. An integer
    // parameter adds no warning, hence four warnings for five assignments.
    gen.WIDTH_MAN = 24;
    // The framework keeps such values with a warning each.
    const size_t warnings = messages_of(gen).size();
    EXPECT_EQ(warnings, 4u);
    EXPECT_FALSE(gen.perform_error_check());
    const std::vector<std::string> expected = {
        "ERROR: Parameter error:  In mrvfp_mult paramodule, REDUCED_FUNCTIONALITY parameter has illegal value MAYBE"
        "/ETZL_MRVFP_MULT_ILLEGAL_REDUCED_FUNCTIONALITY_VALUE",
        single_exp(8),
        single_man(24),
        "ERROR: Parameter error:  In mrvfp_mult paramodule, DEDICATED_MULTIPLIER_CIRCUITRY parameter has illegal value "
        "SOMETIMES/ETZL_MRVFP_MULT_ILLEGAL_DEDICATED_MULTIPLIER_CIRCUITRY_VALUE",
        "ERROR: In mrvfp_mult paramodule, the ROUNDING parameter has illegal value TO_ZERO"
        "/ETZL_MRVFP_MULT_INCORRECT_ROUNDING",
        "ERROR: In mrvfp_mult paramodule, the EXCEPTION_HANDLING parameter has illegal value PERHAPS"
        "/ETZL_MRVFP_MULT_INCORRECT_EXCEPTION_HANDLING"};
    // The list still begins with the warnings from the assignments, so the comparison starts
    // behind them. The cast turns the unsigned count into the signed offset that iterators take.
    std::vector<std::string> all = messages_of(gen, true);
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(warnings), all.end()), expected);
}

// ---------------------------------------------------------------------------
// Structure

// The registers of the generator, by instance name.
std::vector<std::string> register_names(NBL_GENERATOR &gen)
{
    std::vector<std::string> names;
    // An entry may be null or an element that is no generator, and both are passed over. The
    // generator test comes first because the cast to NBL_GENERATOR below relies on it.
    for (auto &entry : gen.get_element_registry()) {
        NBL_ELEMENT *e = entry.second;
        if (e && e->is_generator() && dynamic_cast<NBL_DFFE *>(e))
            names.push_back(static_cast<NBL_GENERATOR *>(e)->get_instance_name());
    }
    // Sorting makes the result independent of the registry's own order.
    std::sort(names.begin(), names.end());
    return names;
}

bool has(const std::vector<std::string> &names, const std::string &name)
{
    // Matches the whole name, so input_not_zero_ff4 does not count as input_not_zero_ff5. The
    // placement rows depend on this to tell one stage of a delay chain from the next.
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A configuration with registers that must exist and registers that must not. Registers in neither
// list are left unchecked, so a row pins only what sets its configuration apart.
struct PLACEMENT_CASE {
    const char *name;
    fp::Format format;
    int pipeline;
    const char *parameters;
    std::vector<std::string> flags;
    std::vector<std::string> present, absent;
};

void PrintTo(const PLACEMENT_CASE &c, std::ostream *os) { *os << c.name; }

// The present and absent lists bracket the length of the delay chains. For input_not_zero_ff,
// depth 6 ends at 2, depth 10 at 4 and depth 11 at 5, and each row also names the following stage
// or a later one as absent where the chain stops. man_shift_ff and lsb_dffe tell the two
// multiplier paths apart: the double path has the first, the library multiplier the second. When a
// stage is added or moved, the neighbouring depths need a look as well.
const PLACEMENT_CASE PLACEMENT_CASES[] = {
    {"p5",
     fp::kSingle,
     5,
     "DEVICE_FAMILY=Korvel",
     {"zero"},
     {"lsb_dffe", "man_round_p", "input_not_zero_dffe_1", "zero_ff"},
     {"delay_exp3_bias", "input_not_zero_ff2", "delay_round", "exp_adj_p2", "overflow_ff", "nan_ff",
      "input_not_zero_dffe_2"}},
    {"p6", fp::kSingle, 6, "DEVICE_FAMILY=Korvel", {}, {"delay_exp3_bias", "input_not_zero_ff2"},
     {"input_not_zero_ff3", "exp_bias_p1", "delay_round", "man_round_p0"}},
    {"p10_flags_without_exception_handling",
     fp::kSingle,
     10,
     "DEVICE_FAMILY=Korvel,EXCEPTION_HANDLING=NO",
     FLAGS,
     {"exp_bias_p2", "man_round_p0", "delay_man_product_msb2", "exp_adj_p1", "input_not_zero_ff4",
      "input_not_zero_dffe_3", "overflow_ff", "underflow_ff", "zero_ff", "nan_ff"},
     {"exp_bias_p3", "man_round_p1", "input_not_zero_ff5"}},
    {"p11_no_flags_with_exception_handling",
     fp::kSingle,
     11,
     "DEVICE_FAMILY=Korvel,EXCEPTION_HANDLING=YES",
     {"indefinite", "denormal"},
     {"exp_bias_p3", "man_round_p1", "man_round_carry", "delay_man_product_msb_p1", "input_not_zero_ff5"},
     {"overflow_ff", "underflow_ff", "zero_ff", "nan_ff", "man_shift_ff"}},
    {"double_path",
     fp::kDouble,
     11,
     "DEVICE_FAMILY=Korvel II",
     {"nan"},
     {"delay_exp_bias4", "man_shift_ff", "round_carry_ff", "delay_man_product_msb3", "exp_adj_p2", "nan_ff"},
     {"exp_adj_p1", "lsb_dffe", "man_round_p", "delay_man_product_msb_p0"}},
    // Korvel III-class families and a multiplier choice other than "YES"
    // keep the library multiplier.
    {"double_on_korvel_iii", fp::kDouble, 11, "DEVICE_FAMILY=Korvel III", {}, {"lsb_dffe", "exp_adj_p1"},
     {"man_shift_ff", "delay_exp_bias4"}},
    {"double_auto", fp::kDouble, 11, "DEVICE_FAMILY=Korvel II,DEDICATED_MULTIPLIER_CIRCUITRY=AUTO", {},
     {"lsb_dffe"}, {"man_shift_ff"}},
};

class MrvfpMultPlacement : public GeneratorRowTest<PLACEMENT_CASE> {};

// Registers by pipeline depth and path; flag registers only for the used
// flag ports, whatever EXCEPTION_HANDLING says.
TEST_P(MrvfpMultPlacement, PlacesTheRegistersOfTheConfiguration)
{
    const PLACEMENT_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    auto gen = std::make_unique<TZL_MRVFP_MULT>(nullptr, "", 0);
    // The flags are copied before the four data ports are added, since the row itself is const and
    // shared.
    std::vector<std::string> ports = c.flags;
    ports.insert(ports.end(), {"result", "dataa", "datab", "clock"});
    std::string text = "WIDTH_EXP=" + std::to_string(c.format.exp_bits) +
                       ",WIDTH_MAN=" + std::to_string(c.format.man_bits) + ",PIPELINE=" + std::to_string(c.pipeline) +
                       "," + c.parameters;
    std::string hdl = generate_top(*gen, dir, "fpmul.v", text, ports);
    // Stops the row here, because a refused or broken generation would leave no complete set of
    // registers to compare.
    ASSERT_EQ(gen->generator_result(), 0) << hdl;
    // Has to follow generate_top: the registers are looked up in the generator object and not in
    // the text, and they exist once the netlist has been built.
    std::vector<std::string> names = register_names(*gen);
    for (const std::string &name : c.present)
        EXPECT_TRUE(has(names, name)) << name;
    for (const std::string &name : c.absent)
        EXPECT_FALSE(has(names, name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, MrvfpMultPlacement, ::testing::ValuesIn(PLACEMENT_CASES), RowName());

// ---------------------------------------------------------------------------
// Use as a sub-generator, as the matrix inverse builds it: constructed on
// the heap by its parent, parameters assigned through the members, the flag
// outputs left open.

class FP_PARENT : public NBL_GENERATOR {
public:
    // The port widths are computed from the arguments and not from m_exp and m_man: those two are
    // declared last, so they are still unset while the ports are constructed. The additional bit
    // is the sign, giving 32 bits for 8 and 23 and 64 bits for 11 and 52.
    FP_PARENT(int exp_bits, int man_bits)
        : NBL_GENERATOR(nullptr, "fp_parent", ""), clock(this, "clock"), clk_en(this, "clk_en"), aclr(this, "aclr"),
          a(this, "a", exp_bits + man_bits + 1), b(this, "b", exp_bits + man_bits + 1),
          product(this, "product", exp_bits + man_bits + 1), DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
          m_exp(exp_bits), m_man(man_bits)
    {
        // The family is not assigned to the multiplier in rtl_body; it gets there by inheritance,
        // which the test proves by the path the multiplier takes.
        DEVICE_FAMILY.set_as_inherit_only();
        clk_en.set_default_port_value(1);
        aclr.set_default_port_value(0);
    }
    // Builds the netlist first and writes it last: dump_hdl has to come after the sub-generator
    // and its connections exist. The flag outputs are not mentioned at all, which is what leaves
    // them open.
    void rtl_body(std::ostream &out) override
    {
        NBL_WIRE *result = new NBL_WIRE(this, "mult_result", m_exp + m_man + 1);
        multiplier = new TZL_MRVFP_MULT(this, "iname=mult", 0);
        multiplier->WIDTH_EXP = m_exp;
        multiplier->WIDTH_MAN = m_man;
        // Must equal the latency given to the simulation in the test below; the two numbers are
        // not linked in code.
        multiplier->PIPELINE = 11;
        // Any other choice would keep double precision on the library multiplier, and the test's
        // check for man_shift_ff would fail.
        multiplier->DEDICATED_MULTIPLIER_CIRCUITRY = "YES";
        // Assigning one port to another makes a connection in the netlist; no value is copied at
        // this point.
        multiplier->clock = clock;
        multiplier->clk_en = clk_en;
        multiplier->aclr = aclr;
        multiplier->dataa = a;
        multiplier->datab = b;
        *result = multiplier->result;
        product = *result;
        dump_hdl(out);
    }
    NBL_PORT_INPUT clock, clk_en, aclr, a, b;
    NBL_PORT_OUTPUT product;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    // Null until rtl_body has run. It is kept so that the test can look into the multiplier's
    // registers after generation.
    TZL_MRVFP_MULT *multiplier = nullptr;

private:
    int m_exp, m_man;
};

TEST_F(MrvfpMult, AsASubGeneratorBuildsNoFlagLogicAndKeepsItsLatency)
{
    for (const fp::Format &f : {fp::kSingle, fp::kDouble}) {
        // TearDown runs once, after both formats, so the count is cleared here for each pass of
        // the loop.
        NBL_MSG_HANDLER::reset_error_count();
        hdl_testing::ScratchDir dir;
        FP_PARENT parent(f.exp_bits, f.man_bits);
        std::string text = generate_top(parent, dir, "fp_parent.v", "DEVICE_FAMILY=Korvel II",
                                        {"clock", "clk_en", "aclr", "a", "b", "product"});
        ASSERT_EQ(parent.generator_result(), 0) << text;
        ASSERT_NE(parent.multiplier, nullptr);
        // Reads the multiplier's registers and not the parent's, since the flag registers would
        // belong to the multiplier.
        std::vector<std::string> names = register_names(*parent.multiplier);
        for (const char *flag : {"overflow_ff", "underflow_ff", "zero_ff", "nan_ff"})
            EXPECT_FALSE(has(names, flag)) << flag;
        // The parent's family reaches the multiplier: double precision on
        // Korvel II takes the double path.
        EXPECT_EQ(has(names, "man_shift_ff"), f.man_bits == 52);
        unsigned width = static_cast<unsigned>(f.exp_bits + f.man_bits + 1);
        hdl_testing::OperatorTest t;
        t.design.top = "fp_parent";
        t.design.inputs = {Port::vec("a", width), Port::vec("b", width)};
        t.design.outputs = {Port::vec("product", width)};
        t.design.clock = "clock";
        // The product of a pair is expected 11 clocks after its operands, the same number as
        // PIPELINE in FP_PARENT.
        t.design.latency = 11;
        // The clock enable stays at 1 and the clear at 0 for the whole run, so the simulation
        // covers arithmetic and latency, not stalling or clearing.
        t.design.held = {{Port::bit("clk_en"), Bits(1, 1)}, {Port::bit("aclr"), Bits(1, 0)}};
        // The operands arrive in the order of design.inputs, a and then b. Only the word of the
        // outcome is used, because the parent has no flag outputs. Format and width are captured
        // by value, so the model does not depend on the loop variables.
        t.model = [f, width](const std::vector<Bits> &in) {
            return std::vector<Bits>{Bits(width, mrvfp_mult_model::multiply(f, in[0].to_u64(), in[1].to_u64()).word)};
        };
        // For each format this gives 797 pairs: 22 special words against each other make 484, then
        // come 13 ties, carries and boundary cases and 300 random normal pairs. The fixed seed 5
        // repeats the same pairs in every run.
        for (auto [x, y] : mrvfp_mult_model::corner_pairs(f, 5))
            t.corner_cases.push_back({Bits(width, x), Bits(width, y)});
        auto result = hdl_testing::check_verilog(t, {dir.file("fp_parent.v")}, dir.path());
        // The register checks stand above this line, so they have run by the time it can end the
        // test.
        HDL_TESTING_SKIP_IF_MISSING(result);
        EXPECT_TRUE(result.ok) << f.man_bits << "\n" << result.report();
    }
}

// ---------------------------------------------------------------------------
// Language

// On Korvel V a request for MHDL gives Verilog; elsewhere MHDL stays, in
// every sub-design of the double-precision path too.
TEST_F(MrvfpMult, KorvelVWritesVerilogWhereMhdlWasAsked)
{
    for (const char *family : {"Korvel V", "Korvel II"}) {
        NBL_MSG_HANDLER::reset_error_count();
        hdl_testing::ScratchDir dir;
        auto gen = std::make_unique<TZL_MRVFP_MULT>(nullptr, "", 0);
        // The request for MHDL lies in the .tdf name; the parameter text differs between the two
        // passes in the family alone.
        std::string text = generate_top(*gen, dir, "fpmul.tdf",
                                        std::string("WIDTH_EXP=11,WIDTH_MAN=52,PIPELINE=11,DEVICE_FAMILY=") + family,
                                        {"result", "dataa", "datab", "clock"});
        EXPECT_EQ(gen->generator_result(), 0) << family;
        bool korvel_v = std::string(family) == "Korvel V";
        // Comparing with the flag tests both directions: Korvel V must have the Verilog keyword
        // and lack the MHDL one, and Korvel II the reverse.
        EXPECT_EQ(text.find("endmodule") != std::string::npos, korvel_v) << text;
        EXPECT_EQ(text.find("SUBDESIGN") != std::string::npos, !korvel_v) << text;
        EXPECT_NE(text.find("VALID FILE"), std::string::npos) << text;
        if (korvel_v)
            continue;
        std::vector<std::string> files = files_with(dir.path(), ".tdf");
        // A lower bound that keeps the loop below from passing on an empty or nearly empty
        // directory.
        EXPECT_GT(files.size(), 5u);
        for (const std::string &file : files) {
            std::string sub = read_text(file);
            EXPECT_NE(sub.find("SUBDESIGN"), std::string::npos) << file;
            // Searching for module also catches endmodule, so one test covers both Verilog
            // keywords.
            EXPECT_EQ(sub.find("module"), std::string::npos) << file << "\n" << sub;
        }
    }
}

// ---------------------------------------------------------------------------
// Version inventory

TEST_F(MrvfpMult, VersionOnAnEmptyInventoryEntersEveryLinkedLibrary)
{
    NBL_VERSION_MAP versions;
    get_tzl_mrvfp_mult_version(versions);
    NBL_VERSION_MAP expected;
    // The expected entries come from the libraries' own version functions, so a new stamp in one
    // of them needs no change here. Six libraries and the multiplier's own entry make the 7
    // checked below.
    for (auto enter : {get_tzl_mrvbarrel_shift_version, get_tzl_mrvmult_add_version, get_tzl_lpm_add_sub_version,
                       get_tzl_lpm_compare_version, get_tzl_lpm_mult_version, get_tzl_nbl_version})
        enter(expected);
    // The multiplier's own stamp is spelled out here, in the next test and in the plug-in test;
    // the three have to change together with the generator.
    expected["tzl_mrvfp_mult"] = "2017:12:04:11:08:00:PN";
    EXPECT_EQ(versions, expected);
    EXPECT_EQ(versions.size(), 7u);
}

TEST_F(MrvfpMult, VersionKeepsPresentLibrariesAndOverwritesItsOwnStamp)
{
    NBL_VERSION_MAP versions;
    // The different case is deliberate input: the map must treat this key as equal to tzl_lpm_mult
    // and keep both its spelling and its value. A map that told them apart would gain a separate
    // entry and end with 8.
    versions["TZL_LPM_Mult"] = "old mult";
    versions["tzl_mrvfp_mult"] = "old own";
    get_tzl_mrvfp_mult_version(versions);
    EXPECT_EQ(versions.find("tzl_lpm_mult")->first, "TZL_LPM_Mult");
    EXPECT_EQ(versions["tzl_lpm_mult"], "old mult");
    EXPECT_EQ(versions["tzl_mrvfp_mult"], "2017:12:04:11:08:00:PN");
    // Two entries were there before and five are new. The index operator adds a missing key, so
    // counting after the lookups also shows that they found existing entries.
    EXPECT_EQ(versions.size(), 7u);
}

TEST_F(MrvfpMult, EveryClassOfThePlugInEntersTheSameInventory)
{
    NBL_VERSION_MAP direct;
    get_tzl_mrvfp_mult_version(direct);
    TZL_MRVFP_MULT gen;
    TZL_MRVFP_MULT_MULTIPLIER multiplier;
    TZL_MRVFP_MULT_CSA csa;
    // The calls go through the base class pointer, as get_version is virtual, so a class whose
    // override enters a different set is caught by name.
    for (NBL_GENERATOR *g : std::vector<NBL_GENERATOR *>{&gen, &multiplier, &csa}) {
        NBL_VERSION_MAP through_class;
        g->get_version(through_class);
        EXPECT_EQ(through_class, direct) << g->get_name();
    }
}

// ---------------------------------------------------------------------------
// The plug-in

TEST_F(MrvfpMult, PluginExportsTheInterfaceTheVersionFunctionAndTheClass)
{
    // With the constructor of the class that other generators link.
    EXPECT_EQ(missing_exports(MRVFP_MULT_PLUGIN,
                              {"get_tzl_mrvfp_mult_version", "_ZN14TZL_MRVFP_MULTC2EP13NBL_GENERATORPKci"}),
              std::vector<std::string>{});

    // RTLD_NOW resolves the symbols while loading, so an unresolved one fails at this call and not
    // later in the middle of a test step. RTLD_LOCAL keeps the plug-in's symbols from being
    // offered to libraries loaded afterwards.
    void *library = dlopen(MRVFP_MULT_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // dlsym returns an untyped pointer, so the compiler cannot compare these signatures with the
    // plug-in's; they have to be kept in step by hand.
    auto create = reinterpret_cast<void *(*)()>(dlsym(library, "tzl_create_generator"));
    auto destroy = reinterpret_cast<void (*)(void *)>(dlsym(library, "tzl_destroy_generator"));
    auto entity = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_entity_name"));
    auto ports = reinterpret_cast<char **(*)(void *)>(dlsym(library, "tzl_get_port_list"));
    auto version = reinterpret_cast<const char *(*)(void *)>(dlsym(library, "tzl_get_version_string"));
    ASSERT_TRUE(create && destroy && entity && ports && version);
    void *handle = create();
    EXPECT_STREQ(entity(handle), "mrvfp_mult");
    std::vector<std::string> port_names;
    // The list ends with an empty string and not with a null pointer, hence the test of the first
    // character.
    for (char **p = ports(handle); **p; ++p)
        port_names.push_back(*p);
    // The order of the ports is not part of the check; the expected list is alphabetical.
    std::sort(port_names.begin(), port_names.end());
    EXPECT_EQ(port_names, (std::vector<std::string>{"aclr", "clk_en", "clock", "dataa", "datab", "denormal",
                                                    "indefinite", "nan", "overflow", "result", "underflow",
                                                    "zero"}));
    // Copied into a string at once, so the text does not depend on the handle after it is
    // destroyed.
    std::string inventory = version(handle);
    // The blank after a library name marks its end, and the libraries' stamps are left open; only
    // the multiplier's own stamp is compared.
    for (const char *entry : {"tzl_mrvfp_mult 2017:12:04:11:08:00:PN", "tzl_mrvbarrel_shift ", "tzl_mrvmult_add ",
                              "tzl_lpm_add_sub ", "tzl_lpm_compare ", "tzl_lpm_mult ", "tzl_nbl "})
        EXPECT_NE(inventory.find(entry), std::string::npos) << inventory;
    // Must come before dlclose, because the code that destroys the generator lies in the library.
    destroy(handle);
    dlclose(library);
}

TEST_F(MrvfpMult, HostWritesADoublePrecisionMultiplier)
{
    hdl_testing::ScratchDir dir;
    std::string file = dir.file("fpmul.v");
    int status = 0;
    // The quotes keep the parameter text one argument despite the blank in the family name; the
    // words after it are the ports to use. Standard error is merged in so that messages reach the
    // output string.
    std::string output = run_command(std::string(HOST_PROGRAM) + " " + MRVFP_MULT_PLUGIN +
                                 " \"WIDTH_EXP=11,WIDTH_MAN=52,PIPELINE=11,DEVICE_FAMILY=Korvel II,TZL_FILE=" + file +
                                 "\" clock dataa datab result nan 2>&1",
                             status);
    EXPECT_EQ(status, 0) << output;
    std::string text = read_text(file);
    EXPECT_NE(text.find("VALID FILE"), std::string::npos) << text;
    EXPECT_NE(text.find("mrvfp_mult_multiplier"), std::string::npos);

    // The widths are left to their defaults, so the illegal depth is the one thing to refuse. The
    // host must report that through exit status 1 as well as through the message.
    output = run_command(std::string(HOST_PROGRAM) + " " + MRVFP_MULT_PLUGIN + " \"PIPELINE=7,TZL_FILE=" + file +
                     "\" clock dataa datab result 2>&1",
                 status);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("PIPELINE parameter has illegal value 7"), std::string::npos) << output;
}

}  // namespace
