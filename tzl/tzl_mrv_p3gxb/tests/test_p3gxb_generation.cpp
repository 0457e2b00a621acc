// The transceiver block's family check: a family that fails it is refused
// by name (the error file with the port list and nothing inside); an
// accepted family gets its netlist, its inputs at their unconnected values
// and the exposed parameter. Inside a parent: the required input, and an instance array
// of three.
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "nbl_msg.h"
#include "p3gxb_netlist_testing.h"
#include "tzl_mrv_p3gxb.h"

namespace test_p3gxb_generation {

class P3gxbGeneration : public ::testing::Test {
protected:
    // Both values reset here are static and outlive the fixture, so they have to be put back after
    // each test, also after one that ended early on a failed assertion.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        // The output language is held by the class and shared by all elements. One test asks for
        // VHDL in its settings, and the tests after it expect Verilog text.
        NBL_ELEMENT::m_language = 0;
    }
    // Googletest builds a new fixture object for each test, so every test has a ScratchDir of its
    // own. Within a test, generations that use the same file name write to the same path.
    hdl_testing::ScratchDir m_dir;
};

// Holds copies of what a generation left behind, so that it can be examined after the generator
// itself is gone.
struct OUTCOME {
    // 0 for a generation that went through, 1 for one that was refused.
    int result;
    std::vector<std::string> messages;
    // The text of the generated file. A refused generation has one too, namely the error file with
    // the port list.
    std::string text;
};

// Runs one complete generation at top level and returns its result, messages and file. The default
// ports are a clock input, a data input and a data output, enough to see the port list and both
// directions of the data path.
OUTCOME generate_with_family(const std::string &family, const hdl_testing::ScratchDir &dir,
                             const std::vector<std::string> &ports = {"pll_inclk", "tx_datain", "rx_dataout"})
{
    TZL_MRV_P3GXB gen(nullptr, "", 0);
    // The family is assigned directly and not through the settings text, so leading and trailing
    // spaces and the empty string reach the family check exactly as given.
    gen.device_family = family;
    std::string text = generate_top(gen, dir, "gxb.v", "", ports);
    // The result and the messages are collected after the generation and before the reset, so the
    // outcome does not depend on what the reset clears.
    OUTCOME outcome{gen.generator_result(), messages_of(gen), text};
    NBL_MSG_HANDLER::reset_error_count();
    return outcome;
}

// The space after Pendra and the one before GX or GL may each be left out. Pendra IV is also taken
// without a suffix, while Pendra III needs GX or GL. The forms in parentheses are fixed spellings:
// "Pendra IV (GX)" and "PendraIV(GX)" are here, but "Pendra IV(GX)" is among the refused names
// below.
const char *const ACCEPTED[] = {"Pendra IV GX", "Pendra IVGX", "PendraIV GX", "PendraIVGX", "Pendra IV", "PendraIV",
                                "Pendra IV (GX)", "PendraIV(GX)", "Pendra III GX", "PendraIII GX", "Pendra IIIGX",
                                "PendraIIIGX", "Pendra III GL", "PendraIII GL", "Pendra IIIGL", "PendraIIIGL", "Mossik"};

// The number picks the form: 1 gives upper case, 2 gives lower case, and another number leaves the
// text as it is. The text is taken by value, so the caller's string does not change.
std::string with_case(std::string text, int how)
{
    // The cast to unsigned char is needed because toupper and tolower are undefined for a negative
    // char value other than EOF.
    for (char &c : text)
        c = static_cast<char>(how == 1 ? std::toupper(static_cast<unsigned char>(c))
                                       : how == 2 ? std::tolower(static_cast<unsigned char>(c)) : c);
    return text;
}

// Every accepted form passes in any letter case and gets its netlist (a
// PLL and a clock management unit for the one quad), silently.
TEST_F(P3gxbGeneration, AcceptedFamiliesInAnyCaseGetTheNetlist)
{
    // Seventeen forms in three letter cases make 51 generations. "Pendra IV (GX)", for example, is
    // also tried as "PENDRA IV (GX)" and "pendra iv (gx)".
    for (const char *form : ACCEPTED)
        for (int how : {0, 1, 2}) {
            std::string family = with_case(form, how);
            OUTCOME outcome = generate_with_family(family, m_dir);
            EXPECT_EQ(outcome.result, 0) << family;
            EXPECT_EQ(outcome.messages, std::vector<std::string>{}) << family;
            // The three spaces between the type and the instance name are the spacing of the
            // written file, so a change in how instances are printed shows up here and in the next
            // check.
            EXPECT_NE(outcome.text.find("mrvpll_pll   pll0"), std::string::npos) << family;
            EXPECT_NE(outcome.text.find("mossik_hssi_cmu   cent_unit0"), std::string::npos) << family;
        }
}

// The common end of the two refusals, for a family that is not served and for one that is missing.
// It begins with the colon so that it can be appended directly to either message.
const char *const SERVED = ": the transceiver block serves the Pendra III GX, Pendra III GL and Pendra IV families";

// A family the block does not serve, a near miss of one it serves among
// them, is refused by name: result 1 and the error file, which keeps the
// ports but holds no atom, PLL or gate.
TEST_F(P3gxbGeneration, FamiliesNotServedAreRefusedByName)
{
    // The near misses show that the whole name counts, apart from letter case: a space at either
    // end, a missing suffix (Pendra III), an unknown suffix (Pendra IV E) and an extra character
    // (Mossik2) each lead to a refusal.
    for (const char *family : {"Korvel IV", "Korvel", "Brellin", "Pendra IV GX ", " Pendra IV", "Pendra III",
                               "Pendra III LS", "Pendra IV E", "Pendra IV(GX)", "Mossik2", "Mossik "}) {
        // The brackets make a leading or trailing space visible in the failure output.
        SCOPED_TRACE(std::string("[") + family + "]");
        OUTCOME outcome = generate_with_family(family, m_dir);
        EXPECT_EQ(outcome.result, 1);
        // Comparing the full list also proves that the refusal is the only message: no later step
        // adds an error of its own after the family has failed.
        EXPECT_EQ(outcome.messages,
                  std::vector<std::string>{std::string("ERROR: Illegal value (") + family + ") for device_family" +
                                           SERVED});
        // This has to be an assertion that ends the test. If the module line were not found, the
        // substr call below would get npos as its start and throw.
        ASSERT_NE(outcome.text.find("module  gxb"), std::string::npos) << outcome.text;
        EXPECT_NE(outcome.text.find("input   [7:0]  tx_datain;"), std::string::npos) << outcome.text;
        EXPECT_NE(outcome.text.find("output   [7:0]  rx_dataout;"), std::string::npos) << outcome.text;
        // The search for atoms starts at the module line, so a name mentioned in the text ahead of
        // it does not count as an instance.
        std::string module = outcome.text.substr(outcome.text.find("module  gxb"));
        EXPECT_EQ(module.find("mossik"), std::string::npos) << module;
        EXPECT_EQ(module.find("mrvpll"), std::string::npos) << module;
        EXPECT_EQ(module.find("assign"), std::string::npos) << module;
        EXPECT_NE(outcome.text.find("//ERROR FILE"), std::string::npos);
        // The two end marks exclude each other; a refused family must not leave a file that claims
        // to be valid.
        EXPECT_EQ(outcome.text.find("VALID FILE"), std::string::npos);
    }
}

// Never assigned or empty, the family is refused as missing.
TEST_F(P3gxbGeneration, MissingFamilyIsRefused)
{
    // The wording differs from that for a wrong family, because there is no value to quote.
    const std::vector<std::string> missing = {std::string("ERROR: Parameter device_family has no value") + SERVED};
    {
        // generate_with_family always assigns the parameter, so the case of a family that was
        // never assigned needs its own generator here.
        TZL_MRV_P3GXB gen(nullptr, "", 0);
        std::string text = generate_top(gen, m_dir, "gxb.v", "", {"pll_inclk", "tx_datain"});
        EXPECT_EQ(gen.generator_result(), 1);
        EXPECT_EQ(messages_of(gen), missing);
        EXPECT_NE(text.find("input   [7:0]  tx_datain;"), std::string::npos) << text;
        EXPECT_NE(text.find("//ERROR FILE"), std::string::npos) << text;
        // Clears the error of the first half, so that the second generation starts from a count of
        // zero.
        NBL_MSG_HANDLER::reset_error_count();
    }
    // An empty string that was assigned must end in the same message as no assignment at all.
    OUTCOME outcome = generate_with_family("", m_dir);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.messages, missing);
    EXPECT_NE(outcome.text.find("//ERROR FILE"), std::string::npos) << outcome.text;
}

// The inputs cover every kind of unconnected value in the declaration: all ones for fixedclk_fast
// and rx_phfifordenable, high impedance for reconfig_togxb and rx_datain, all zeros for tx_datain
// and cal_blk_clk, and none for pll_inclk. cal_blk_clk is also the one scalar among them, which
// the languages write without a range.
const std::vector<std::string> DEFAULT_PORTS = {"pll_inclk", "fixedclk_fast", "rx_phfifordenable", "reconfig_togxb",
                                                "rx_datain", "tx_datain", "cal_blk_clk", "rx_dataout"};

// Unconnected inputs as the framework writes them: all ones, high
// impedance (no pull at all in Verilog) or all zeros; the exposed
// starting channel number is a module parameter.
TEST_F(P3gxbGeneration, InputDefaultsAndTheExposedParameterInVerilog)
{
    TZL_MRV_P3GXB gen(nullptr, "", 0);
    // The starting channel number is set to 8 because its default is 0; the module parameter then
    // shows that the setting got through and not just the default.
    std::string text = generate_top(gen, m_dir, "gxb.v", "device_family=Pendra IV,starting_channel_number=8",
                                    DEFAULT_PORTS);
    ASSERT_EQ(gen.generator_result(), 0) << text;
    // The ranges follow from the widths: fixedclk_fast is 4*1 bits and gives [3:0], a vector of
    // one bit gives [0:0], and cal_blk_clk with width 0 has no range.
    for (const char *line : {"tri1   [3:0]  fixedclk_fast;", "tri1   [0:0]  rx_phfifordenable;",
                             "tri0   [7:0]  tx_datain;", "tri0   cal_blk_clk;", "parameter\tstarting_channel_number = 8;",
                             "input   [3:0]  reconfig_togxb;", "input   [0:0]  rx_datain;"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    for (const char *name : {"reconfig_togxb;", "rx_datain;", "pll_inclk;"})
        for (const char *pull : {"tri0 ", "tri1 "})
            EXPECT_EQ(text.find(std::string(pull) + "  " + name), std::string::npos) << pull << name;
    // The text checks cannot tell whether the file is valid Verilog, so it is also compiled
    // together with the models of the atoms and the PLL that it instantiates.
    auto result = hdl_testing::run_icarus(
        {m_dir.file("gxb.v"), p3gxb_testing::mossik_models(), p3gxb_testing::mrvpll_models()}, "gxb", m_dir.path());
    // This must come before the check of result.ok, or a machine without the simulator would
    // report a failure instead of a skipped test.
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;
}

TEST_F(P3gxbGeneration, InputDefaultsAndTheExposedParameterInVhdl)
{
    TZL_MRV_P3GXB gen(nullptr, "", 0);
    std::string text = generate_top(gen, m_dir, "gxb.vhd",
                                    "device_family=Pendra IV,starting_channel_number=8,TZL_HDL_LANGUAGE=VHDL",
                                    DEFAULT_PORTS);
    ASSERT_EQ(gen.generator_result(), 0) << text;
    // VHDL can state high impedance as a default value, so it appears here as 'Z', where Verilog
    // just leaves out the pull. A vector takes its value through OTHERS, while the scalar
    // cal_blk_clk takes a plain '0'.
    for (const char *line : {"fixedclk_fast\t:\tIN  STD_LOGIC_VECTOR (3 DOWNTO 0) := (OTHERS => '1')",
                             "rx_phfifordenable\t:\tIN  STD_LOGIC_VECTOR (0 DOWNTO 0) := (OTHERS => '1')",
                             "reconfig_togxb\t:\tIN  STD_LOGIC_VECTOR (3 DOWNTO 0) := (OTHERS => 'Z')",
                             "rx_datain\t:\tIN  STD_LOGIC_VECTOR (0 DOWNTO 0) := (OTHERS => 'Z')",
                             "tx_datain\t:\tIN  STD_LOGIC_VECTOR (7 DOWNTO 0) := (OTHERS => '0')",
                             "cal_blk_clk\t:\tIN  STD_LOGIC := '0'", "starting_channel_number\t:\tNATURAL := 8"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // pll_inclk has no unconnected value, so its declaration must end without an assignment. A
    // default here would let an instance leave the clock open unnoticed.
    EXPECT_EQ(text.find("pll_inclk\t:\tIN  STD_LOGIC_VECTOR (0 DOWNTO 0) :="), std::string::npos) << text;
    hdl_testing::Tools tools;
    // The generated file refers to the models through libraries, so these are handed to the tool
    // separately from the one source file.
    tools.vhdl_libraries = p3gxb_testing::model_libraries();
    auto result = hdl_testing::run_ghdl({m_dir.file("gxb.vhd")}, "gxb", m_dir.path(), tools, "1ns");
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;
}

// A parent that places the block, optionally as an array of three slices,
// leaving pll_inclk unconnected unless asked.
class GXB_PARENT : public NBL_GENERATOR {
public:
    // A count of 0 places a single block and a larger count an array. The clock and the family
    // parameter are built with this parent as their owner, which makes them a port and a parameter
    // of the parent's own module.
    GXB_PARENT(int count, bool connect)
        : NBL_GENERATOR(nullptr, "gxb_parent", ""), m_count(count), m_connect(connect), clk(this, "clk"),
          DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1)
    {
    }

    // Creates the block while the parent generates, makes the connections and writes the parent's
    // text last. device_family is never assigned here; the block takes it from the parent's
    // DEVICE_FAMILY.
    void rtl_body(std::ostream &out) override
    {
        TZL_MRV_P3GXB *block = new TZL_MRV_P3GXB(this, "iname=gxb", m_count);
        if (m_count > 0) {
            // Indexing the array gives its slices, and their addresses are kept for the test.
            // m_connect is not looked at in this branch, so the slices of an array never get their
            // clock here.
            for (int i = 0; i < m_count; ++i)
                m_slices.push_back(&(*block)[i]);
        } else if (m_connect) {
            block->pll_inclk = clk;
        }
        m_block = block;
        // Has to follow the connections, because a connection made after the text is written could
        // not appear in it.
        dump_hdl(out);
    }

    int m_count;
    bool m_connect;
    // Stays null until rtl_body has run, so a test that reads it checks for null first.
    TZL_MRV_P3GXB *m_block = nullptr;
    // Filled only for an array, one entry per index in rising order. The pointers refer to objects
    // reached through the block; this class does not delete them.
    std::vector<TZL_MRV_P3GXB *> m_slices;
    NBL_PORT_INPUT clk;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
};

// Inside a parent the unconnected pll_inclk is the framework's required-port
// error; at top level the framework marks it used instead.
TEST_F(P3gxbGeneration, PllInclkIsRequiredInsideAParent)
{
    // The part of the message before the bar is not fixed here, so the text is searched for and
    // not compared as a whole.
    const std::string error = "|pll_inclk is a required port (has no default value), but it is not connected.";
    {
        // The parent's own clk is used in both halves, so the missing connection between clk and
        // pll_inclk is the only difference from the second half.
        GXB_PARENT parent(0, false);
        generate_top(parent, m_dir, "parent.v", "DEVICE_FAMILY=Pendra IV", {"clk"});
        EXPECT_EQ(parent.generator_result(), 1);
        std::string all = ::testing::PrintToString(messages_of(parent));
        EXPECT_NE(all.find(error), std::string::npos) << all;
        // Without this reset the error just provoked would still be counted when the connected
        // parent is generated.
        NBL_MSG_HANDLER::reset_error_count();
    }
    {
        // The same parent with the clock connected must be free of messages, which shows that
        // pll_inclk is the only required input of the block with these settings.
        GXB_PARENT parent(0, true);
        generate_top(parent, m_dir, "parent.v", "DEVICE_FAMILY=Pendra IV", {"clk"});
        EXPECT_EQ(parent.generator_result(), 0);
        EXPECT_EQ(messages_of(parent), std::vector<std::string>{});
        NBL_MSG_HANDLER::reset_error_count();
    }
    TZL_MRV_P3GXB top(nullptr, "", 0);
    // The port list is empty on purpose: pll_inclk is not asked for, and the check below finds it
    // marked as used all the same.
    generate_top(top, m_dir, "top.v", "device_family=Pendra IV", {});
    EXPECT_EQ(top.generator_result(), 0);
    EXPECT_TRUE(top.pll_inclk.is_used());
}

// An array of three: three slices, one per index, each a sub-generator of
// the array under the array's instance name.
TEST_F(P3gxbGeneration, ArrayOfThreeMakesThreeSlices)
{
    // The clock stays unconnected, so this test looks at the slice objects and makes no statement
    // about the result of the generation.
    GXB_PARENT parent(3, false);
    generate_top(parent, m_dir, "parent.v", "DEVICE_FAMILY=Pendra IV", {"clk"});
    ASSERT_NE(parent.m_block, nullptr);
    // Must hold before the loop, which indexes the vector without a further check.
    ASSERT_EQ(parent.m_slices.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        TZL_MRV_P3GXB *slice = parent.m_slices[static_cast<size_t>(i)];
        // Indexing has to give a separate object and not the array itself, even for index 0.
        EXPECT_NE(slice, parent.m_block);
        EXPECT_EQ(slice->get_slice_index(), i);
        EXPECT_EQ(slice->get_instance_name(), parent.m_block->get_instance_name());
        EXPECT_EQ(slice->get_parent(), parent.m_block);
        // Comparing with the lower indices only is enough to cover every pair once: 1 with 0, then
        // 2 with 0 and 1.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(slice, parent.m_slices[static_cast<size_t>(j)]);
    }
}

// The integers that size ports at the edges of int: each generation of the
// error file of a family not served ends with a result, and a refused width
// says why.
TEST_F(P3gxbGeneration, WidthSettingsAtTheEdgesEndWithAResult)
{
    // Together these ports use all the parameters varied below, for instance fixedclk_fast for
    // number_of_quads and pll_scandata for reconfig_pll_control_width. A parameter whose ports are
    // not in use might never have its width worked out.
    const std::vector<std::string> ports = {"pll_inclk", "tx_datain", "rx_dataout", "fixedclk_fast",
                                            "rx_patterndetect", "pll_scandata", "tx_digitalreset"};
    for (const char *name : {"number_of_channels", "number_of_quads", "tx_channel_width", "rx_dwidth_factor",
                             "pll_control_width", "reconfig_pll_control_width", "tx_digitalreset_port_width"})
        for (const char *value : {"2147483647", "-1", "0"}) {
            // Pendra III without a suffix is not an accepted family, so the run stays on the path
            // of the error file, where the ports are still written and need their widths.
            std::string settings = std::string("device_family=Pendra III,") + name + "=" + value;
            SCOPED_TRACE(settings);
            TZL_MRV_P3GXB gen(nullptr, "", 0);
            generate_top(gen, m_dir, "edges.v", settings, ports);
            int result = gen.generator_result();
            std::vector<std::string> messages = messages_of(gen);
            NBL_MSG_HANDLER::reset_error_count();
            // Either result passes, because the point is that the run comes back at all with one
            // of the two. Only a refusal has to explain itself.
            EXPECT_TRUE(result == 0 || result == 1) << result;
            if (result == 1) {
                ASSERT_FALSE(messages.empty());
                // rfind with start position 0 can match at the beginning only, so this asks
                // whether the first message starts with "ERROR: ". The assertion above keeps
                // front() from being called on an empty vector.
                EXPECT_EQ(messages.front().rfind("ERROR: ", 0), 0u) << messages.front();
            }
        }
}

}  // namespace test_p3gxb_generation

namespace test_p3gxb_generation {

// One row of the table below: what is set, and how the generation has to end.
struct END_CASE {
    // Appended to the accepted family in the loop, so a row does not name a family itself.
    const char *settings;
    int result;
    // Empty for a setting that is built. The order matters because the lists are compared whole.
    std::vector<std::string> messages;  // every posted message, in order
    bool built;                         // the file holds atoms
    // The default lets a row leave out this last field. A row names a port here when the rule it
    // tests applies only while that port is used.
    std::vector<std::string> ports = {};  // used beside pll_inclk, tx_datain and rx_dataout
};

// How a generation of an accepted family ends: a width factor of 0 is
// refused before anything is built (the channel widths are divided by it);
// so are channel and quad counts the quads cannot hold, and each port
// narrower than the channels, quads or PLLs it serves, with the values and
// the rule, and each width beyond what the channel atoms hold. A port
// wider than that is built.
TEST_F(P3gxbGeneration, RefusedSettingsAndIndexLimitsEndWithErrors)
{
    // The %s is a mark that the lambda below replaces as text; no printf formatting takes place.
    const std::string refused = "ERROR: Parameter %s must be a positive integer, but it is 0";
    auto refusal = [&](const char *name) {
        std::string text = refused;
        return text.replace(text.find("%s"), 2, name);
    };
    // Builds the message for a port that is too narrow. narrow("gxb_powerdown_width", 1, 2,
    // powerdown_rule) gives "ERROR: Parameter gxb_powerdown_width value 1 is less than 2: port
    // gxb_powerdown takes one bit per quad (number_of_quads 2)".
    auto narrow = [](const char *width, int value, int needed, const std::string &rule) {
        return "ERROR: Parameter " + std::string(width) + " value " + std::to_string(value) + " is less than " +
               std::to_string(needed) + ": " + rule;
    };
    // Ends in an open "0 to ", and each row adds the highest PLL index. The width needed is one
    // more than that index: two quads with one PLL each end in "1" and need 2 bits.
    const std::string pll_rule = "ports pll_inclk, pll_areset and pll_powerdown take one bit per PLL, and these "
                                 "settings number the PLLs 0 to ";
    // The wording for rows that use pll_locked. That output also makes the width exact: a
    // pll_control_width of 3 for one PLL is built while only inputs use it, but is refused once
    // pll_locked would have bits without a driver.
    const std::string pll_locked_rule = "ports pll_inclk, pll_areset, pll_powerdown and pll_locked take one bit per "
                                        "PLL, and these settings number the PLLs 0 to ";
    const std::string powerdown_rule = "port gxb_powerdown takes one bit per quad (number_of_quads 2)";
    // The limit comes as words, so one helper serves both ends of a range: 41 with "greater than
    // 40" and 0 with "less than 1".
    auto beyond = [](const char *name, int value, const char *limit, const char *rule) {
        return "ERROR: Parameter " + std::string(name) + " value " + std::to_string(value) + " is " + limit + ": " +
               rule;
    };
    const char *const aligner_rule = "the receive PCS's word aligner reports 1 to 4 bytes a channel";
    // Some rows in numbers: three channels bonded x2 in one quad exceed its 2 places. With
    // iqtxrxclk, four quads have two PLLs each, numbered 0 to 7, so 7 bits are one too few. Six
    // channels bonded x4 fill one quad and part of a second, so the reset needs 2 bits. A
    // reconfig_dprio_mode of 4 has just bit 2 set, which brings in the limits of 44 and 64 bits.
    // Rows with two wrong values expect two messages, as the checks do not stop at the first.
    const END_CASE cases[] = {
        {"tx_dwidth_factor=0", 1, {refusal("tx_dwidth_factor")}, false},
        {"rx_dwidth_factor=0,tx_dwidth_factor=0", 1, {refusal("tx_dwidth_factor"), refusal("rx_dwidth_factor")}, false},
        // A negative factor is refused as given, not read as the default.
        {"rx_dwidth_factor=-4,tx_dwidth_factor=-1", 1,
         {"ERROR: Parameter error: rx_dwidth_factor parameter value -4 is negative, but the parameter takes no "
          "negative value",
          "ERROR: Parameter error: tx_dwidth_factor parameter value -1 is negative, but the parameter takes no "
          "negative value"},
         false},
        // Counts the quads cannot hold.
        {"number_of_channels=1,number_of_quads=2,pll_control_width=2,gxb_powerdown_width=2", 1,
         {"ERROR: Parameter number_of_quads value 2 is greater than number_of_channels value 1: every quad holds at "
          "least one channel"},
         false},
        {"number_of_channels=5", 1,
         {"ERROR: Parameter number_of_channels value 5 is greater than 4: number_of_quads value 1 holds 4 channels "
          "per quad with these settings"},
         false},
        {"number_of_channels=3,tx_channel_bonding=x2", 1,
         {"ERROR: Parameter number_of_channels value 3 is greater than 2: number_of_quads value 1 holds 2 channels "
          "per quad with these settings"},
         false},
        {"protocol=xaui,tx_channel_bonding=x2,number_of_channels=2", 1,
         {"ERROR: Central deskew (protocol xaui, or reconfiguration of the receive PCS with x4 bonding) needs quads "
          "of 4 channels, but these settings give 2 channels per quad"},
         false},
        {"tx_channel_bonding=x4,rx_channel_bonding=x4,hip_enable=true,number_of_channels=2", 1,
         {"ERROR: Parameter number_of_channels value 2 is less than 4: with hip_enable true and bonded channels port "
          "hip_tx_clkout takes the channel positions of every quad of number_of_quads value 1"},
         false},
        {"number_of_quads=0", 1,
         {"ERROR: Parameters number_of_channels value 1 and number_of_quads value 0 must both be at least 1"}, false},
        {"number_of_channels=0", 1,
         {"ERROR: Parameters number_of_channels value 0 and number_of_quads value 1 must both be at least 1"}, false},
        // Ports narrower than what they serve, each named with its rule.
        {"number_of_channels=4,number_of_quads=2", 1,
         {narrow("gxb_powerdown_width", 1, 2, powerdown_rule), narrow("pll_control_width", 1, 2, pll_rule + "1")},
         false},
        {"pll_pfd_fb_mode=iqtxrxclk,number_of_channels=4,number_of_quads=4,pll_control_width=7,gxb_powerdown_width=4",
         1, {narrow("pll_control_width", 7, 8, pll_locked_rule + "7")}, false, {"pll_locked"}},
        {"protocol=cpri,operation_mode=rx,number_of_channels=4,number_of_quads=2,pll_control_width=1,"
         "gxb_powerdown_width=2",
         1, {narrow("pll_control_width", 1, 2, pll_rule + "1")}, false},
        {"protocol=sdi_3g,reconfig_dprio_mode=16,pll_control_width=2", 1,
         {narrow("reconfig_pll_control_width", 1, 2,
                 "with the PLLs reconfigured the scan ports take one bit per PLL, and these settings number the PLLs "
                 "0 to 1")},
         false},
        {"pll_en_switchover=true,number_of_channels=8,number_of_quads=2,pll_control_width=2,gxb_powerdown_width=2", 1,
         {narrow("number_of_rx_pll", 1, 2,
                 "with pll_en_switchover true, ports pll_inclk1 and pll_clkswitch take one bit per quad "
                 "(number_of_quads 2)")},
         false},
        {"protocol=cpri,pll_en_switchover=true,pll_control_width=2,number_of_tx_pll=0", 1,
         {narrow("number_of_tx_pll", 0, 1,
                 "with pll_en_switchover true, ports tx_pll_inclk1 and tx_pll_clkswitch take one bit per transmit "
                 "PLL, one a quad (number_of_quads 1)")},
         false},
        {"number_of_channels=4,tx_digitalreset_port_width=3", 1,
         {narrow("tx_digitalreset_port_width", 3, 4,
                 "port tx_digitalreset takes one bit per channel (number_of_channels 4)")},
         false, {"tx_digitalreset"}},
        {"number_of_channels=6,number_of_quads=2,pll_control_width=2,gxb_powerdown_width=2,tx_channel_bonding=x4", 1,
         {narrow("tx_digitalreset_port_width", 1, 2,
                 "port tx_digitalreset takes one bit per quad of bonded channels (number_of_channels 6 fill 2 quads)")},
         false, {"tx_digitalreset"}},
        {"number_of_channels=4", 1,
         {narrow("rx_digitalreset_port_width", 1, 4,
                 "ports rx_digitalreset and rx_analogreset take one bit per channel (number_of_channels 4)")},
         false, {"rx_analogreset"}},
        {"number_of_channels=2", 1,
         {narrow("tx_clkout_width", 1, 2, "port tx_clkout takes one bit per channel (number_of_channels 2)")}, false,
         {"tx_clkout"}},
        // Bonded resets take a bit per quad; a receive-only block has no
        // transmit reset or clock to serve; wider ports are built.
        {"number_of_channels=4,rx_channel_bonding=x4,tx_channel_bonding=x4", 0, {}, true,
         {"rx_digitalreset", "rx_analogreset", "tx_digitalreset"}},
        {"number_of_channels=4,operation_mode=rx", 0, {}, true, {"tx_digitalreset", "tx_clkout"}},
        {"number_of_channels=2,pll_control_width=3,gxb_powerdown_width=2,rx_digitalreset_port_width=5,"
         "tx_digitalreset_port_width=4,number_of_rx_pll=2",
         0, {}, true, {"rx_digitalreset", "tx_digitalreset", "pll_areset", "gxb_powerdown"}},
        // An output wider than its channels or PLLs would leave bits that
        // nothing drives.
        {"number_of_channels=2,tx_clkout_width=4,pll_control_width=3", 1,
         {"ERROR: Parameter pll_control_width value 3 is not 1: " + pll_locked_rule +
              "0, and nothing drives a bit beyond them",
          "ERROR: Parameter tx_clkout_width value 4 is not 2: port tx_clkout takes one bit per channel "
          "(number_of_channels 2), and nothing drives a bit beyond them"},
         false, {"tx_clkout", "pll_locked"}},
        // Widths beyond what the channel atoms hold, each named with its
        // limit; at the limits the block is built.
        {"tx_channel_width=41,rx_channel_width=0", 1,
         {beyond("tx_channel_width", 41, "greater than 40", "the transmit PCS takes 1 to 40 data bits a channel"),
          beyond("rx_channel_width", 0, "less than 1", "the receive PCS gives 1 to 40 data bits a channel")},
         false},
        {"tx_dwidth_factor=5,rx_dwidth_factor=8", 1,
         {beyond("tx_dwidth_factor", 5, "greater than 4", "the transmit PCS takes 1 to 4 control bits a channel"),
          beyond("rx_dwidth_factor", 8, "greater than 4", "the receive PCS gives 1 to 4 status bits a channel")},
         false, {"tx_ctrlenable", "rx_patterndetect"}},
        {"rx_word_aligner_num_byte=0", 1,
         {beyond("rx_word_aligner_num_byte", 0, "less than 1", aligner_rule)}, false, {"rx_k1detect"}},
        {"rx_word_aligner_num_byte=5", 1,
         {beyond("rx_word_aligner_num_byte", 5, "greater than 4", aligner_rule)}, false, {"rx_a1detect"}},
        {"reconfig_dprio_mode=4,tx_datainfull_width=45,rx_dataoutfull_width=65", 1,
         {beyond("tx_datainfull_width", 45, "greater than 44",
                 "with bit 2 of reconfig_dprio_mode set the transmit PCS takes 1 to 44 bits a channel of "
                 "tx_datainfull"),
          beyond("rx_dataoutfull_width", 65, "greater than 64",
                 "with bit 2 of reconfig_dprio_mode set the receive PCS gives 1 to 64 bits a channel of "
                 "rx_dataoutfull")},
         false, {"tx_datainfull", "rx_dataoutfull"}},
        {"protocol=pcie,hip_enable=true,tx_channel_width=16", 1,
         {"ERROR: Parameter tx_channel_width value 16 is not 8: with hip_enable true the hard IP takes 8 data bits a "
          "channel"},
         false},
        // The hard IP gives the received data back for PCI Express alone.
        {"protocol=gige,hip_enable=true", 1,
         {"ERROR: Parameter protocol value gige is not pcie: with hip_enable true the hard IP takes the received "
          "data, and it gives it back for PCI Express alone"},
         false},
        {"protocol=gige,hip_enable=true,operation_mode=tx", 0, {}, true},
        // Bit reversal turns whole bytes of at least one bit.
        {"tx_channel_width=3,tx_dwidth_factor=2,tx_flip_tx_in=true", 1,
         {"ERROR: Parameter tx_channel_width value 3 is not a multiple of tx_dwidth_factor value 2: with "
          "tx_flip_tx_in true each byte of a channel is reversed in place"},
         false},
        {"rx_channel_width=10,rx_dwidth_factor=4,rx_flip_rx_out=true", 1,
         {"ERROR: Parameter rx_channel_width value 10 is not a multiple of rx_dwidth_factor value 4: with "
          "rx_flip_rx_out true each byte of a channel is reversed in place"},
         false},
        {"tx_channel_width=2,tx_dwidth_factor=4,tx_flip_tx_in=true", 1,
         {"ERROR: Parameter tx_dwidth_factor value 4 is greater than tx_channel_width value 2: with tx_flip_tx_in "
          "true each byte of a channel is reversed in place and needs at least one bit"},
         false},
        {"rx_channel_width=2,rx_dwidth_factor=4,rx_flip_rx_out=true", 1,
         {"ERROR: Parameter rx_dwidth_factor value 4 is greater than rx_channel_width value 2: with rx_flip_rx_out "
          "true each byte of a channel is reversed in place and needs at least one bit"},
         false},
        {"tx_channel_width=40,rx_channel_width=40,tx_dwidth_factor=4,rx_dwidth_factor=4,rx_word_aligner_num_byte=4,"
         "tx_flip_tx_in=true,rx_flip_rx_out=true",
         0, {}, true, {"tx_ctrlenable", "rx_patterndetect", "rx_k1detect"}},
        {"tx_channel_width=1,rx_channel_width=4,tx_dwidth_factor=1,rx_dwidth_factor=4,tx_flip_tx_in=true,"
         "rx_flip_rx_out=true",
         0, {}, true},
        {"reconfig_dprio_mode=4,tx_datainfull_width=44,rx_dataoutfull_width=64", 0, {}, true,
         {"tx_datainfull", "rx_dataoutfull"}},
        // A receive-only block has no transmit PCS to hold the transmit widths.
        {"operation_mode=rx,tx_channel_width=41,tx_dwidth_factor=5", 0, {}, true},
        {"protocol=basic,reconfig_dprio_mode=17,reconfig_pll_control_width=2", 1,
         {"ERROR: Parameter reconfig_pll_control_width value 2 is not 1: with the PLLs reconfigured the scan ports "
          "take one bit per PLL, and these settings number the PLLs 0 to 0, and nothing drives a bit beyond them"},
         false, {"pll_scandataout"}},
    };
    for (const END_CASE &c : cases) {
        SCOPED_TRACE(c.settings);
        TZL_MRV_P3GXB gen(nullptr, "", 0);
        std::vector<std::string> ports = {"pll_inclk", "tx_datain", "rx_dataout"};
        // The extra ports decide which width rules apply. Four channels with a one-bit
        // rx_digitalreset_port_width are refused when rx_analogreset is used, yet a receive-only
        // block with four channels is built while neither receive reset is in its list.
        ports.insert(ports.end(), c.ports.begin(), c.ports.end());
        std::string text =
            generate_top(gen, m_dir, "ends.v", std::string("device_family=Pendra IV,") + c.settings, ports);
        int result = gen.generator_result();
        std::vector<std::string> messages = messages_of(gen);
        // Done inside the loop, since the rows share one test and an error of one row would
        // otherwise count against the next.
        NBL_MSG_HANDLER::reset_error_count();
        EXPECT_EQ(result, c.result) << ::testing::PrintToString(messages);
        // Checks the number, the order and the full wording of the messages, so a row that is
        // built also proves that nothing was posted.
        EXPECT_EQ(messages, c.messages);
        if (result == 1) {
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.front().rfind("ERROR: ", 0), 0u) << messages.front();
            // A refusal must still leave a file, marked as an error file, and not an empty or
            // missing one.
            EXPECT_NE(text.find("ERROR FILE"), std::string::npos);
        }
        // Compared in both directions: a row that is built must contain the clock management unit,
        // and a refused row must not, which shows that the refusal came before any atom was
        // written.
        EXPECT_EQ(text.find("mossik_hssi_cmu") != std::string::npos, c.built) << text;
    }
}

}  // namespace test_p3gxb_generation
