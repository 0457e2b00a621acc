// The counter's parameter checks, predicates, cell masks, behavioural text,
// unsupported requests and version entry.
#include <memory>

#include <gtest/gtest.h>

#include "counter_support.h"
#include "tzl_lpm_counter.h"

namespace {

// Checks the counter generator without simulating anything: messages, predicates, cell masks,
// generated text, result codes and version entries are compared with values written out by hand.
// Tests of internals build a PROBE from a parameter string and a port list, then call one function
// on it. Tests of whole requests pass a new TZL_LPM_COUNTER to generate_top and read
// generator_result and messages_of afterwards; 0 stands for built, 1 for refused with an error and
// 2 for not supported. The error count and the output language are static state shared by all
// tests, so the fixtures reset them between tests.
class CounterTest : public ::testing::Test {
protected:
    // Runs after a failed test too, so a test that stops at an ASSERT still leaves the static
    // state clean for the next one.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// Reaches the protected masks and predicates of a counter set up by text.
class PROBE : public TZL_LPM_COUNTER {
public:
    // Parameters are comma-separated NAME=value pairs and ports are set one by one by name. A
    // parameter or port the counter refuses is reported with EXPECT, because ASSERT returns from
    // the function and cannot be used in a constructor; the object is still built and the test is
    // marked as failed.
    PROBE(const std::string &parameters, const std::vector<std::string> &ports) : TZL_LPM_COUNTER(nullptr, "", 0)
    {
        EXPECT_TRUE(init_param_list_from_string(parameters.c_str(), false)) << parameters;
        for (const std::string &port : ports)
            EXPECT_TRUE(set_port_to_used(port.c_str())) << port;
    }
    using TZL_LPM_COUNTER::brellin_lcell_comb_lut_mask;
    using TZL_LPM_COUNTER::error_checking;
    using TZL_LPM_COUNTER::korvel_cell_mask;
    using TZL_LPM_COUNTER::need_big_asynch_circuit;
    using TZL_LPM_COUNTER::non_trivial_modulus;
    using TZL_LPM_COUNTER::pendraii_lcell_comb_lut_mask;
    using TZL_LPM_COUNTER::cout_cell;
};

// One row of the check table: a request and the complete list of messages it must produce. An
// empty list means that the request passes in silence.
struct CHECK_CASE {
    const char *name;
    const char *parameters;
    std::vector<std::string> ports;
    // The first entry also decides the expected return value of error_checking: an "ERROR" there
    // means false, a "WARNING" or no entry means true. No row may therefore list a warning ahead
    // of an error.
    std::vector<std::string> messages;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CHECK_CASE. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const CHECK_CASE &c, std::ostream *out) { *out << c.name; }

// Messages are compared as whole strings, so a change of wording in the generator has to be
// repeated in these constants and in the helpers below.
const char *const NO_CLOCK = "ERROR: CLOCK port is not connected";
const char *const CONFLICT = "ERROR: UPDOWN port is connected and LPM_DIRECTION parameter is used";

// Takes an int, so it serves only rows whose value fits one; the row with 8589934592 spells its
// message out. Negative values appear with their sign, as in "value is -2.".
std::string avalue_error(int value)
{
    return "ERROR: LPM_AVALUE input value is " + std::to_string(value) +
           ". It should be less than 2^LPM_WIDTH or less than LPM_MODULUS(if used). Behavior of counter is not "
           "defined.";
}

// The width is printed as a number here, unlike the literal 2^LPM_WIDTH of the value errors:
// modulus 17 at width 4 gives "within the range of 1 to 2^4".
std::string modulus_warning(int modulus, int width)
{
    return "WARNING: LPM_MODULUS input value is " + std::to_string(modulus) +
           ". It should be within the range of 1 to 2^" + std::to_string(width) + ". Assume no modulus input";
}

// Rows mostly come in pairs on either side of a limit. At width 3 the value 7 passes and 8 is
// refused, since 2^3 is 8; with modulus 10 the value 9 passes and 10 is refused. The rows that
// expect several messages fix their order as well, and error_hides_warnings shows that an error
// keeps the modulus warning from being posted.
const CHECK_CASE CHECKS[] = {
    {"no_width_no_clock", "", {"q"}, {NO_CLOCK, "ERROR: LPM_WIDTH parameter is not used"}},
    {"zero_width", "LPM_WIDTH=0", {"clock", "q"},
     {"ERROR: LPM_WIDTH parameter should be set to positive integer value"}},
    {"updown_with_direction_down", "LPM_WIDTH=4,LPM_DIRECTION=DOWN", {"clock", "updown", "q"}, {CONFLICT}},
    {"port_used_with_direction_up", "LPM_WIDTH=4,LPM_DIRECTION=UP,LPM_PORT_UPDOWN=PORT_USED", {"clock", "q"},
     {CONFLICT}},
    {"updown_with_direction_default", "LPM_WIDTH=4,LPM_DIRECTION=DEFAULT", {"clock", "updown", "q"}, {}},
    {"updown_port_unused", "LPM_WIDTH=4,LPM_DIRECTION=DOWN,LPM_PORT_UPDOWN=PORT_UNUSED",
     {"clock", "updown", "q"}, {}},
    {"modulus_two_to_width", "LPM_WIDTH=4,LPM_MODULUS=16", {"clock", "q"}, {}},
    {"modulus_zero", "LPM_WIDTH=4,LPM_MODULUS=0", {"clock", "q"}, {}},
    {"modulus_too_large", "LPM_WIDTH=4,LPM_MODULUS=17", {"clock", "q"}, {modulus_warning(17, 4)}},
    {"avalue_fits_width", "LPM_WIDTH=3,LPM_AVALUE=7", {"clock", "aset", "q"}, {}},
    {"avalue_beyond_width", "LPM_WIDTH=3,LPM_AVALUE=8", {"clock", "aset", "q"}, {avalue_error(8)}},
    {"avalue_below_modulus", "LPM_WIDTH=4,LPM_MODULUS=10,LPM_AVALUE=9", {"clock", "aset", "q"}, {}},
    {"avalue_at_modulus", "LPM_WIDTH=4,LPM_MODULUS=10,LPM_AVALUE=10", {"clock", "aset", "q"}, {avalue_error(10)}},
    {"avalue_with_modulus_zero", "LPM_WIDTH=4,LPM_MODULUS=0,LPM_AVALUE=100", {"clock", "aset", "q"}, {}},
    {"avalue_without_aset", "LPM_WIDTH=3,LPM_AVALUE=100", {"clock", "q"}, {}},
    {"error_hides_warnings", "LPM_WIDTH=4,LPM_MODULUS=17", {"aload", "sload", "q"}, {NO_CLOCK}},
    {"every_warning_in_order", "LPM_WIDTH=3,LPM_MODULUS=9,LPM_AVALUE=5,LPM_SVALUE=3",
     {"clock", "aload", "sload", "q"},
     {modulus_warning(9, 3),
      "WARNING: The data port is not connected or grounded when ALOAD is used",
      "WARNING: The data port is not connected or grounded when SLOAD is used"}},
    // Values of a counter wider than 31 bits are loaded as given: no word
    // of an undefined behaviour.
    {"wide_counter_values", "LPM_WIDTH=32,LPM_AVALUE=5,LPM_SVALUE=3", {"clock", "aset", "q"}, {}},
    // Negative values as given: -1 is all ones, any other negative needs
    // 32 bits (or a width of its two's complement) and never lies below a
    // modulus.
    {"avalue_minus_one", "LPM_WIDTH=3,LPM_AVALUE=-1", {"clock", "aset", "q"}, {}},
    {"avalue_minus_two", "LPM_WIDTH=3,LPM_AVALUE=-2", {"clock", "aset", "q"}, {avalue_error(-2)}},
    {"avalue_negative_wide", "LPM_WIDTH=32,LPM_AVALUE=-2", {"clock", "aset", "q"}, {}},
    {"avalue_negative_modulus", "LPM_WIDTH=4,LPM_MODULUS=10,LPM_AVALUE=-1", {"clock", "aset", "q"},
     {avalue_error(-1)}},
    {"modulus_negative", "LPM_WIDTH=4,LPM_MODULUS=-3", {"clock", "q"}, {modulus_warning(-3, 4)}},
    {"svalue_beyond_width", "LPM_WIDTH=8,LPM_SVALUE=256", {"clock", "sset", "q"},
     {"ERROR: LPM_SVALUE input value is 256. It should be less than 2^LPM_WIDTH. Behavior of counter is not "
      "defined."}},
    {"svalue_minus_one", "LPM_WIDTH=8,LPM_SVALUE=-1", {"clock", "sset", "q"}, {}},
    // The power-up pattern fits the width the same way.
    {"pvalue_fits_width", "LPM_WIDTH=3,LPM_PVALUE=7", {"clock", "q"}, {}},
    {"pvalue_beyond_width", "LPM_WIDTH=3,LPM_PVALUE=8", {"clock", "q"},
     {"ERROR: LPM_PVALUE input value is 8. It should be less than 2^LPM_WIDTH. Behavior of counter is not "
      "defined."}},
    {"pvalue_minus_one", "LPM_WIDTH=3,LPM_PVALUE=-1", {"clock", "q"}, {}},
    // Beyond the int range: the value as given, refused where it does not
    // fit the width, and a modulus or power-up pattern beyond it refused.
    {"avalue_wide_fits", "LPM_WIDTH=40,LPM_AVALUE=8589934591", {"clock", "aset", "q"}, {}},
    {"avalue_wide_beyond_width", "LPM_WIDTH=33,LPM_AVALUE=8589934592", {"clock", "aset", "q"},
     {"ERROR: LPM_AVALUE input value is 8589934592. It should be less than 2^LPM_WIDTH or less than "
      "LPM_MODULUS(if used). Behavior of counter is not defined."}},
    {"svalue_beyond_64_bits", "LPM_WIDTH=100,LPM_SVALUE=36893488147419103232", {"clock", "sset", "q"},
     {"ERROR: LPM_SVALUE input value is out of the 64-bit range. It should be less than 2^LPM_WIDTH. Behavior of "
      "counter is not defined."}},
    {"modulus_wide", "LPM_WIDTH=40,LPM_MODULUS=3000000000", {"clock", "q"},
     {"ERROR: LPM_MODULUS input value is 3000000000. It should lie within the range of a 32-bit integer"}},
    {"pvalue_wide", "LPM_WIDTH=40,LPM_PVALUE=4294967296", {"clock", "q"},
     {"ERROR: LPM_PVALUE input value is 4294967296. It should lie within the range of a 32-bit integer"}},
    {"all_errors_in_order", "LPM_WIDTH=0,LPM_DIRECTION=UP,LPM_MODULUS=5,LPM_AVALUE=5", {"updown", "aset", "q"},
     {NO_CLOCK, CONFLICT, "ERROR: LPM_WIDTH parameter should be set to positive integer value", avalue_error(5)}},
};

class CounterChecks : public ::testing::TestWithParam<CHECK_CASE> {
protected:
    // Only the error count needs resetting, because these tests call error_checking directly and
    // generate no output in either language.
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

TEST_P(CounterChecks, PostTheMessagesInOrder)
{
    const CHECK_CASE &c = GetParam();
    // Cleared before the counter is built as well as in TearDown, so nothing counted earlier in
    // the process is still there when error_checking runs.
    NBL_MSG_HANDLER::reset_error_count();
    PROBE counter(c.parameters, c.ports);
    // rfind with position 0 can match only at the start, which makes it a prefix test. The check
    // for an empty list must come first, since messages[0] does not exist then.
    EXPECT_EQ(counter.error_checking(), c.messages.empty() || c.messages[0].rfind("WARNING", 0) == 0);
    // Read after error_checking, which posts the messages. Comparing the whole vectors also
    // catches an extra message, a lost one or a changed order.
    EXPECT_EQ(messages_of(counter), c.messages);
}

// The row name becomes part of the test name, so it must be unique within the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CounterChecks, ::testing::ValuesIn(CHECKS),
                         [](const ::testing::TestParamInfo<CHECK_CASE> &info) { return info.param.name; });

TEST_F(CounterTest, ModulusAndBitCounts)
{
    // bit_count gives the bits a value needs: 7 is 111 and takes 3, 8 is 1000 and takes 4, and -2
    // takes 32 because its two's complement has the top bit of an int set. The exception is -1,
    // which counts as 0 bits because all ones fits a counter of any width.
    EXPECT_EQ(TZL_LPM_COUNTER::bit_count(0), 0);
    EXPECT_EQ(TZL_LPM_COUNTER::bit_count(-1), 0);
    EXPECT_EQ(TZL_LPM_COUNTER::bit_count(7), 3);
    EXPECT_EQ(TZL_LPM_COUNTER::bit_count(8), 4);
    EXPECT_EQ(TZL_LPM_COUNTER::bit_count(-2), 32);
    // Bit numbers wrap within a 32-bit word: 33 is bit 1 of the second word, and 1 shifted left by
    // 1 is 2.
    EXPECT_EQ(TZL_LPM_COUNTER::get_bit_mask(33), 2u);
    // A modulus matters only if the counter would not wrap there by itself: at width 4, 15 needs
    // extra logic, while 16 is the natural wrap, and 0 and -3 count as no modulus. The first entry
    // spells out its pair type because the element type cannot be deduced from bare braces.
    for (auto [modulus, expected] : {std::pair<int, bool>{10, true}, {15, true}, {16, false}, {0, false}, {-3, false}}) {
        PROBE counter("LPM_WIDTH=4,LPM_MODULUS=" + std::to_string(modulus), {"clock"});
        EXPECT_EQ(counter.non_trivial_modulus(), expected) << modulus;
    }
}

TEST_F(CounterTest, UnusedUpdownBecomesPortUnusedInTheDeclaration)
{
    // The parameter is rewritten only when the updown port is unused and the parameter was not
    // given. The three counters cover that case and the two exceptions: a connected port keeps the
    // default, and an explicit PORT_USED stays even though updown is not connected.
    PROBE unused("LPM_WIDTH=4", {"clock"});
    unused.customize_declaration_from_parameters();
    EXPECT_EQ(unused.lpm_port_updown.get_value(false), "PORT_UNUSED");
    PROBE used("LPM_WIDTH=4", {"clock", "updown"});
    used.customize_declaration_from_parameters();
    EXPECT_EQ(used.lpm_port_updown.get_value(false), "PORT_CONNECTIVITY");
    PROBE given("LPM_WIDTH=4,LPM_PORT_UPDOWN=PORT_USED", {"clock"});
    given.customize_declaration_from_parameters();
    EXPECT_EQ(given.lpm_port_updown.get_value(false), "PORT_USED");
}

TEST_F(CounterTest, LatchEmulationDecision)
{
    // The parameters are appended directly to "LPM_WIDTH=4", so a text that is not empty has to
    // begin with a comma.
    struct ROW {
        std::vector<std::string> ports;
        const char *parameters;
        bool latch;
    };
    // Neighbouring rows differ by little, to show what tips the decision. With aload and sset the
    // answer is false, and adding either cnt_en or a modulus of 9 turns it to true. With aset and
    // aclr, sset alone leaves it false, but sset together with updown makes it true.
    const ROW rows[] = {
        {{"aset", "aclr"}, "", false},
        {{"aset", "aclr", "sload"}, "", true},
        {{"aset", "aclr", "sset", "updown"}, "", true},
        {{"aset", "aclr", "updown"}, ",LPM_MODULUS=9", true},
        {{"aset", "aclr", "sset"}, "", false},
        {{"aset"}, "", false},
        {{"aload", "aset"}, "", true},
        {{"aload", "sset", "cnt_en"}, "", true},
        {{"aload", "sset"}, "", false},
        {{"aload", "sset"}, ",LPM_MODULUS=9", true},
        {{"aload", "updown"}, ",LPM_MODULUS=9", true},
        {{"aload"}, ",LPM_MODULUS=9", false},
    };
    for (const ROW &row : rows) {
        // Clock goes into a copy, so the failure message below prints the ports exactly as the row
        // lists them.
        std::vector<std::string> ports = row.ports;
        ports.push_back("clock");
        PROBE counter(std::string("LPM_WIDTH=4") + row.parameters, ports);
        EXPECT_EQ(counter.need_big_asynch_circuit(), row.latch) << ::testing::PrintToString(row.ports) << row.parameters;
    }
}

// The number of masks decides how many cells the test asks for, so a row should list one mask for
// each bit of its width. Clock is left out of the ports because the loop adds it.
struct MASK_CASE {
    const char *parameters;
    std::vector<std::string> ports;
    std::vector<std::string> masks;  // cells 0 upwards
};

TEST_F(CounterTest, KorvelMasksFollowTheRules)
{
    // Masks depend on the bit each cell holds. Counting down with modulus 11 reloads 10, which is
    // 1010 in binary: cells 1 and 3 expect DE50, and cell 2, whose bit is 0, expects 1250.
    // Likewise LPM_SVALUE=2 is 010, so only cell 1 of that row has DEA0. Cell 0 starts the chain
    // and mostly has a mask of its own.
    const MASK_CASE cases[] = {
        {"LPM_WIDTH=1", {}, {"11AA"}},
        {"LPM_WIDTH=1,LPM_DIRECTION=DOWN", {}, {"1155"}},
        {"LPM_WIDTH=1", {"updown"}, {"5599"}},
        {"LPM_WIDTH=3", {"cin"}, {"12A0", "12A0", "12A0"}},
        {"LPM_WIDTH=3,LPM_DIRECTION=DOWN", {"cnt_en"}, {"6655", "6A50", "6A50"}},
        {"LPM_WIDTH=3,LPM_AVALUE=5", {"aset", "cnt_en"}, {"6655", "6AA0", "6A50"}},
        {"LPM_WIDTH=3,LPM_SVALUE=2", {"sset"}, {"11AA", "DEA0", "12A0"}},
        {"LPM_WIDTH=3,LPM_SVALUE=2,LPM_AVALUE=3", {"sset", "aset"}, {"DD55", "1250", "12A0"}},
        {"LPM_WIDTH=3,LPM_AVALUE=4,LPM_DIRECTION=DOWN", {"aset"}, {"1155", "1250", "DEA0"}},
        {"LPM_WIDTH=4,LPM_MODULUS=11,LPM_DIRECTION=DOWN", {"aload"}, {"1155", "DE50", "1250", "DE50"}},
        {"LPM_WIDTH=3,LPM_MODULUS=6", {"aload"}, {"11AA", "12A0", "12A0"}},
        {"LPM_WIDTH=3,LPM_MODULUS=6,LPM_AVALUE=1", {"aset", "aclr"}, {"11AA", "12A0", "12A0"}},
        {"LPM_WIDTH=2", {"aset", "aload"}, {"5599", "5A90"}},
    };
    for (const MASK_CASE &c : cases) {
        std::vector<std::string> ports = c.ports;
        ports.push_back("clock");
        PROBE counter(c.parameters, ports);
        std::vector<std::string> masks;
        // Collects the masks of all cells before comparing, so a failure shows the whole chain and
        // not just the first wrong cell.
        for (size_t i = 0; i < c.masks.size(); ++i)
            masks.push_back(counter.korvel_cell_mask(static_cast<int>(i)));
        EXPECT_EQ(masks, c.masks) << c.parameters << " " << ::testing::PrintToString(c.ports);
    }
    // The carry-out cell depends on the direction, since the last value of a modulus 10 counter is
    // 9 when counting up and 0 when counting down.
    EXPECT_EQ(PROBE("LPM_WIDTH=4,LPM_MODULUS=10", {"clock"}).cout_cell(), "F8F8");
    EXPECT_EQ(PROBE("LPM_WIDTH=4,LPM_MODULUS=10,LPM_DIRECTION=DOWN", {"clock"}).cout_cell(), "F0F0");
}

TEST_F(CounterTest, ChainMasksOfTheOtherFamilies)
{
    PROBE plain("LPM_WIDTH=3", {"clock"});
    // Cell 0 has no cell below it, so its mask differs from that of cell 2, and it changes again
    // when cin feeds the chain.
    EXPECT_EQ(plain.brellin_lcell_comb_lut_mask(0), "0x000000000000FF00");
    EXPECT_EQ(plain.brellin_lcell_comb_lut_mask(2), "0x0000FF000000FF00");
    PROBE carry("LPM_WIDTH=3", {"clock", "cin"});
    EXPECT_EQ(carry.brellin_lcell_comb_lut_mask(0), "0x0000FFFF0000FF00");

    // The preset 5 is 0101, so cells 0 and 2, whose bits are 1, share one mask and cells 1 and 3
    // share the other.
    PROBE set("LPM_WIDTH=4,LPM_AVALUE=5", {"clock", "aset"});
    std::vector<std::string> masks;
    for (int i = 0; i < 4; ++i)
        masks.push_back(set.pendraii_lcell_comb_lut_mask(i, false));
    // The parentheses around the vector are needed: the preprocessor would otherwise split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ(masks, (std::vector<std::string>{"0x5A60", "0x5A90", "0x5A60", "0x5A90"}));
    // Without LPM_AVALUE the preset is all ones, so cell 1 gets the mask of a 1 bit. Passing true
    // as the second argument gives the same cell the mask that a 0 bit had above.
    PROBE all_ones("LPM_WIDTH=2", {"clock", "aset"});
    EXPECT_EQ(all_ones.pendraii_lcell_comb_lut_mask(1, false), "0x5A60");
    EXPECT_EQ(all_ones.pendraii_lcell_comb_lut_mask(1, true), "0x5A90");
}

}  // namespace

namespace {

TEST_F(CounterTest, BehaviouralTextOutsideTheDeviceFamilies)
{
    hdl_testing::ScratchDir dir;
    TZL_LPM_COUNTER counter(nullptr, "", 0);
    std::string text = generate_top(counter, dir, "cnt.v", "LPM_WIDTH=4,LPM_MODULUS=10,DEVICE_FAMILY=Halden",
                                    {"clock", "clk_en", "cnt_en", "sclr", "sset", "q"});
    // Stops here if generation failed, because comparing the text would then only add noise.
    ASSERT_EQ(counter.generator_result(), 0) << text;
    // The nesting fixes the priority: clk_en gates everything, then sclr, sset and cnt_en follow.
    // The register has 5 bits for a width of 4, so reads use wire_q_int[3:0]. Modulus 10 appears
    // as a comparison with 4'd9, the last count before 0, and sset loads all ones because no
    // LPM_SVALUE is given.
    const std::string expected =
        "\treg\t[4:0]\twire_q_int;\n\n"
        "\t// synopsys translate_off\n\tinitial\n\t\twire_q_int = 0;\n\t// synopsys translate_on\n"
        "\talways @(posedge clock)"
        "\n\t\t\tif ( clk_en == 1'b1)"
        "\n\t\t\t\tif (sclr == 1'b1)\twire_q_int <= 5'b0;\n\t\t\t\telse"
        "\n\t\t\t\tif (sset == 1'b1)\twire_q_int <= {4{1'b1}};\n\t\t\t\telse"
        "\n\t\t\t\tif (cnt_en == 1'b1)"
        "\n\t\t\t\t\tif (wire_q_int[3:0] == 4'd9)\n\t\t\t\t\t\twire_q_int <= 4'b0;"
        "\n\t\t\t\t\telse\n\t\t\t\t\t\twire_q_int <= wire_q_int[3:0] + 1'b1;\n"
        "\tassign\n\t\tq = wire_q_int[3:0];\n"
        "endmodule //cnt\n";
    // Searching for a substring leaves the header and port declarations unchecked, but from the
    // register to endmodule each tab and newline has to match.
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

// A set value the width cannot hold is refused by name on the families
// whose counters are behavioural text as on those with a counter netlist;
// -1 (all ones) builds on all of them.
TEST_F(CounterTest, SetValueTheWidthCannotHoldIsRefusedOnEveryFamily)
{
    for (const char *family : {"Halden", "OrvoII", "Tamsk10K", "Korvel", "Korvel II", "Pendra II", "Korvel III"}) {
        // 256 is the first value beyond 8 bits and -129 lies just below -128, the lowest 8-bit
        // two's complement number. -1 comes last, so it also shows that a build succeeds after
        // several refusals.
        for (const char *value : {"256", "300", "-129", "-1000", "-1"}) {
            hdl_testing::ScratchDir dir;
            TZL_LPM_COUNTER counter(nullptr, "", 0);
            std::string text = generate_top(counter, dir, "cnt.v",
                                            std::string("LPM_WIDTH=8,LPM_SVALUE=") + value + ",DEVICE_FAMILY=" + family,
                                            {"clock", "sset", "q"});
            if (std::string(value) == "-1") {
                EXPECT_EQ(counter.generator_result(), 0) << family << "\n" << text;
                EXPECT_TRUE(messages_of(counter).empty()) << family;
            } else {
                EXPECT_EQ(counter.generator_result(), 1) << family << " " << value << "\n" << text;
                // Exactly one message is expected, with the value spelled as it was given.
                EXPECT_EQ(messages_of(counter),
                          std::vector<std::string>{std::string("ERROR: LPM_SVALUE input value is ") + value +
                                                   ". It should be less than 2^LPM_WIDTH. Behavior of counter is not "
                                                   "defined."})
                    << family;
            }
            // TearDown runs only once, after both loops, so the errors of one request have to be
            // cleared here before the next one starts.
            NBL_MSG_HANDLER::reset_error_count();
        }
    }
}

TEST_F(CounterTest, BehaviouralRequestInVhdlIsNotSupported)
{
    hdl_testing::ScratchDir dir;
    TZL_LPM_COUNTER counter(nullptr, "", 0);
    // The same request as in the Verilog text test except for the .vhd file name, so the language
    // alone causes the result 2. No partial text may be left behind.
    std::string text = generate_top(counter, dir, "cnt.vhd", "LPM_WIDTH=4,LPM_MODULUS=10,DEVICE_FAMILY=Halden",
                                    {"clock", "clk_en", "cnt_en", "sclr", "sset", "q"});
    EXPECT_EQ(counter.generator_result(), 2);
    EXPECT_EQ(text, "");
}

TEST_F(CounterTest, PortsThatNeedANetlistAreNotSupportedOutsideTheDeviceFamilies)
{
    // Each port is tried alone beside clock and q, so a failure names the port that was wrongly
    // accepted.
    for (const char *port : {"cin", "cout", "sload", "aload", "aset", "eq"}) {
        hdl_testing::ScratchDir dir;
        TZL_LPM_COUNTER counter(nullptr, "", 0);
        generate_top(counter, dir, "cnt.v", "LPM_WIDTH=4,DEVICE_FAMILY=Halden", {"clock", "q", port});
        EXPECT_EQ(counter.generator_result(), 2) << port;
    }
}

TEST_F(CounterTest, VersionEntriesOfTheLinkedLibraries)
{
    NBL_VERSION_MAP versions;
    // An entry is stored under the upper-case name beforehand. Reading it back in lower case must
    // still give "kept", so names are looked up without regard to case and an existing entry is
    // not overwritten.
    versions["TZL_NBL"] = "kept";
    get_tzl_lpm_counter_version(versions);
    EXPECT_EQ(versions["tzl_lpm_counter"], "2017:12:04:11:08:01:PN");
    EXPECT_EQ(versions["tzl_nbl"], "kept");
    // Only the presence of these entries is checked, so a new version of one of these libraries
    // does not break the test.
    for (const char *library : {"tzl_pendraii", "tzl_lpm_add_sub", "tzl_lpm_compare", "tzl_lpm_decode", "tzl_korvel",
                                "tzl_korvelii"})
        EXPECT_EQ(versions.count(library), 1u) << library;
}

}  // namespace

namespace {

TEST_F(CounterTest, UndrivenWiresAndLatchWarnings)
{
    struct ROW {
        const char *parameters;
        std::vector<std::string> ports;
        const char *absent;  // a name the text must not hold
        bool warning;
    };
    // The Korvel III rows show that a power-up value silences the warning for aload, while Pendra
    // III warns even with LPM_PVALUE=3. The simulated aload cases of these families agree, with
    // power-up values of 3 and -1 (undefined).
    const ROW rows[] = {
        {"DEVICE_FAMILY=Brellin", {"aclr"}, "p_val", false},
        {"DEVICE_FAMILY=Korvel III,LPM_PVALUE=3", {"aload", "data"}, "", false},
        {"DEVICE_FAMILY=Korvel III", {"aload", "data"}, "", true},
        {"DEVICE_FAMILY=Pendra III,LPM_PVALUE=3", {"aload", "data"}, "", true},
        {"DEVICE_FAMILY=Pendra II", {"aset", "aclr"}, "", true},
    };
    for (const ROW &row : rows) {
        hdl_testing::ScratchDir dir;
        TZL_LPM_COUNTER counter(nullptr, "", 0);
        std::vector<std::string> ports = row.ports;
        ports.insert(ports.end(), {"clock", "q"});
        std::string text = generate_top(counter, dir, "cnt.v", std::string("LPM_WIDTH=3,") + row.parameters, ports);
        EXPECT_EQ(counter.generator_result(), 0) << row.parameters;
        // The search is skipped when the row names nothing, since find reports an empty string at
        // position 0 and the check would fail.
        if (*row.absent) {
            EXPECT_EQ(text.find(row.absent), std::string::npos) << row.parameters;
        }
        std::vector<std::string> messages = messages_of(counter);
        // Looks for part of the sentence in any message, because other messages may come before
        // it. The two spaces after "state." belong to the generator's wording.
        bool warned = std::any_of(messages.begin(), messages.end(), [](const std::string &m) {
            return m.find("Counter will power up to an undefined state.  An asynchronous") != std::string::npos;
        });
        EXPECT_EQ(warned, row.warning) << row.parameters;
    }
}

}  // namespace

namespace {

// The preset branch of Korvel III declares no wire it leaves undriven.
TEST_F(CounterTest, PresetBranchMakesNoUndrivenWires)
{
    hdl_testing::ScratchDir dir;
    TZL_LPM_COUNTER counter(nullptr, "", 0);
    std::string text = generate_top(counter, dir, "cnt.v", "LPM_WIDTH=3,DEVICE_FAMILY=Korvel III,LPM_AVALUE=6",
                                    {"aset", "clock", "q"});
    EXPECT_EQ(counter.generator_result(), 0) << text;
    // A wire that is merely declared would still put its name into the text, so the absence of the
    // name shows that there is no declaration. Being a substring search, it also rejects longer
    // names that contain it.
    EXPECT_EQ(text.find("pre_actual"), std::string::npos) << text;
    EXPECT_EQ(text.find("aclr_actual"), std::string::npos) << text;
}

}  // namespace
