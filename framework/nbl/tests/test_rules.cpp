/*
 * Checks how a generator works with a rules file named after it, here rule_gen_rules.xml.
 * initialize_validator reads the file, builds the validator and loads the generator's parameter
 * values and port uses into it; post_errors_from_validator then posts one error for each rule that
 * is broken. The getters ending in from_validator read ranges and values back, and give -1, an
 * empty string or an empty set where there is nothing to read. The file is found through the
 * working directory, which belongs to the whole process, so the fixture changes it for each test
 * and restores it afterwards.
 */
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "hdl_testing.h"
#include "nbl_msg.h"
#include "nbl_port.h"
#include "nbl_test_fixtures.h"
#include "nbl_vector.h"
#include "pm_rules_validator.h"

namespace {

class RULE_GEN : public NBL_GENERATOR {
public:
    // The DEPTH default of 256 matters later: it is the value read back when the parameter text
    // does not mention DEPTH.
    explicit RULE_GEN(const char *text = "")
        : NBL_GENERATOR(nullptr, "rule_gen", text), width(this, "WIDTH", 8), depth(this, "DEPTH", 256),
          mode(this, "MODE", "READ|WRITE", 0), family(this, "DEVICE_FAMILY", "", -1), vec(this, "VEC", 5, 8),
          clock(this, "clock"), q(this, "q", 8)
    {
    }
    using NBL_GENERATOR::get_rules_validator;

    NBL_PARAMETER_INTEGER width;
    NBL_PARAMETER_INTEGER depth;
    NBL_PARAMETER_STRING mode;
    NBL_PARAMETER_STRING family;
    NBL_PARAMETER_VECTOR vec;
    NBL_PORT_INPUT clock;
    NBL_PORT_OUTPUT q;
};

// The WIDTH range is enforced by these rules and not by the parameter list, which accepts
// WIDTH=20. DEPTH has no range, and RULE_GEN has no parameter called INTENDED_DEVICE_FAMILY; the
// last test needs both of these cases.
const char *const RULES =
    "<rules paramodule=\"rule_gen\">\n"
    "  <parameter name=\"WIDTH\" range=\"1..16\"/>\n"
    "  <parameter name=\"DEPTH\"/>\n"
    "  <parameter name=\"MODE\" type=\"string\" range=\"READ|WRITE\"/>\n"
    "  <parameter name=\"VEC\" range=\"0..7\"/>\n"
    "  <parameter name=\"INTENDED_DEVICE_FAMILY\" type=\"string\" range=\"Korvel|Korvel II\"/>\n"
    "  <port name=\"clock\" required=\"true\"/>\n"
    "  <port name=\"q\"/>\n"
    "  <macro name=\"SECTOR_SIZE\" range=\"64|128\"/>\n"
    "  <macro name=\"LABEL\" range=\"big\"/>\n"
    "</rules>\n";

// The rules file is looked up in the working directory: each test runs in a
// scratch directory of its own.
class RulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        char here[4096];
        // getcwd returns null if the path does not fit the buffer. The ASSERT then leaves SetUp
        // before the directory is changed, since there would be no path to return to.
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        m_previous = here;
        ASSERT_EQ(chdir(scratch.path().c_str()), 0);
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so scratch is no longer the working
        // directory when its destructor runs.
        EXPECT_EQ(chdir(m_previous.c_str()), 0);
        NBL_MSG_HANDLER::reset_error_count();
    }
    static std::vector<std::string> texts(const NBL_GENERATOR &gen)
    {
        std::vector<std::string> out;
        // Joins type and text with a blank, so that one comparison covers both.
        for (const STORED_MSG &m : read_messages(gen))
            out.push_back(m.type + " " + m.text);
        return out;
    }

    hdl_testing::ScratchDir scratch;
    std::string m_previous;
};

TEST_F(RulesTest, RejectedRulesFilePostsEachErrorThenTheSummary)
{
    scratch.write("rule_gen_rules.xml", "<rules>\n<widget/>\n<port name=\"clock\" required=\"maybe\"/>\n</rules>\n");
    RULE_GEN gen;
    EXPECT_FALSE(gen.initialize_validator());
    EXPECT_EQ(gen.get_rules_validator(), nullptr);
    std::vector<STORED_MSG> messages = read_messages(gen);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text,
              "NBL_INTERNAL_ERROR: Rules file rule_gen_rules.xml, line 2: unknown element <widget>. CAUSE : ");
    EXPECT_EQ(messages[1].text, "NBL_INTERNAL_ERROR: Rules file rule_gen_rules.xml, line 3: required of port clock "
                                "must be true or false. CAUSE : ");
    EXPECT_EQ(messages[2].text,
              "NBL_INTERNAL_ERROR: (Paramodule rules validator has errors in file ) rule_gen_rules.xml ");
    // The summary counts as an error too: 2 + 1 = 3.
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 3);

    // Without a validator nothing is read and nothing more is posted.
    EXPECT_FALSE(gen.post_errors_from_validator());
    EXPECT_FALSE(gen.set_parameter_value_in_validator("WIDTH", 4));
    EXPECT_EQ(gen.get_parameter_int_value_from_validator("WIDTH"), -1);
    EXPECT_EQ(gen.get_parameter_str_value_from_validator("MODE"), "");
    EXPECT_TRUE(gen.get_macro_range_set_from_validator("SECTOR_SIZE").is_empty());
    // Still three messages, so none of the calls made without a validator posted anything.
    EXPECT_EQ(read_messages(gen).size(), 3u);

    // Once the file is mended, the next call makes a new validator.
    scratch.write("rule_gen_rules.xml", RULES);
    EXPECT_TRUE(gen.initialize_validator());
    EXPECT_NE(gen.get_rules_validator(), nullptr);
}

TEST_F(RulesTest, MissingRulesFileIsNoError)
{
    RULE_GEN gen;
    // True here means only that nothing went wrong. It does not tell whether any rules were found,
    // as the reads below show.
    EXPECT_TRUE(gen.initialize_validator());
    EXPECT_FALSE(gen.post_errors_from_validator());
    EXPECT_TRUE(read_messages(gen).empty());
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 0);
    EXPECT_EQ(gen.get_parameter_int_value_from_validator("WIDTH"), -1);
    EXPECT_EQ(gen.get_macro_str_value_from_validator("SECTOR_SIZE"), "");
}

TEST_F(RulesTest, ValuesAndPortUsesAreLoadedCheckedAndReadBack)
{
    scratch.write("rule_gen_rules.xml", RULES);
    RULE_GEN gen;
    // Three values break the rules: 20 is above 16, 9 is above 7 and Pendra is not a listed
    // family. The fourth error comes from clock, which is required but never marked as used before
    // the check.
    ASSERT_TRUE(gen.init_param_list_from_string("WIDTH=20,DEVICE_FAMILY=Pendra,VEC=9", false));
    gen.set_port_to_used("q");
    ASSERT_TRUE(gen.initialize_validator()) << testing::PrintToString(texts(gen));
    PM_RULES_VALIDATOR *validator = gen.get_rules_validator();
    ASSERT_NE(validator, nullptr);
    EXPECT_EQ(validator->get_port_object("clock")->get_in_use(), 0);
    EXPECT_EQ(validator->get_port_object("q")->get_in_use(), 1);
    EXPECT_EQ(validator->get_parameter_object("WIDTH")->get_in_use(), 1);
    // No parameter of that name: the family reaches the rules through
    // DEVICE_FAMILY.
    EXPECT_EQ(validator->get_parameter_object("INTENDED_DEVICE_FAMILY")->get_value(), "Pendra");

    // True means that errors were posted, so the sense is the opposite of initialize_validator,
    // where true is the good result.
    EXPECT_TRUE(gen.post_errors_from_validator());
    EXPECT_EQ(texts(gen), (std::vector<std::string>{
                              "ERROR Parameter WIDTH has value 20, which is not in its allowed range 1..16.",
                              "ERROR Parameter VEC has value 9, which is not in its allowed range 0..7.",
                              "ERROR Parameter INTENDED_DEVICE_FAMILY has value Pendra, which is not in its "
                              "allowed range Korvel|Korvel II.",
                              "ERROR Port clock is required but not used.",
                          }));

    // Reads: the first allowed value, or for a parameter without a range its
    // value; a word is no integer.
    const struct {
        const char *name;
        // Selects the macro getters or the parameter getters. Their names are kept apart: WIDTH
        // asked for as a macro finds nothing.
        bool macro;
        int number;
        const char *text;
    } reads[] = {
        {"WIDTH", false, 1, "1"},      {"depth", false, 256, "256"}, {"MODE", false, -1, "READ"},
        {"nothing", false, -1, ""},    {"SECTOR_SIZE", true, 64, "64"}, {"LABEL", true, -1, "big"},
        {"WIDTH", true, -1, ""},
    };
    // WIDTH reads as 1, the start of its range 1..16, although the generator holds 20. DEPTH has
    // no range and reads as its value, 256. Asking for it as depth shows that case does not
    // matter.
    for (const auto &r : reads) {
        EXPECT_EQ(r.macro ? gen.get_macro_int_value_from_validator(r.name)
                          : gen.get_parameter_int_value_from_validator(r.name),
                  r.number)
            << r.name;
        EXPECT_EQ(r.macro ? gen.get_macro_str_value_from_validator(r.name)
                          : gen.get_parameter_str_value_from_validator(r.name),
                  r.text)
            << r.name;
    }
    EXPECT_EQ(gen.get_parameter_range_set_from_validator("MODE").get_text(), "READ|WRITE");

    // A value set in the validator is used by the next read.
    EXPECT_TRUE(gen.set_parameter_value_in_validator("DEPTH", 1024));
    EXPECT_EQ(gen.get_parameter_int_value_from_validator("DEPTH"), 1024);
    // The validator takes a word even for DEPTH, which is an integer parameter in the generator.
    EXPECT_TRUE(gen.set_parameter_value_in_validator("DEPTH", "many"));
    EXPECT_EQ(gen.get_parameter_str_value_from_validator("DEPTH"), "many");

    // A second initialization keeps the validator and loads the generator's
    // values and port uses again.
    gen.set_port_to_used("clock");
    EXPECT_TRUE(gen.initialize_validator());
    EXPECT_EQ(gen.get_rules_validator(), validator);
    EXPECT_EQ(validator->get_port_object("clock")->get_in_use(), 1);
    // Loading again has replaced the word set above with the generator's own 256, so values set
    // directly in the validator last only until the next initialization.
    EXPECT_EQ(gen.get_parameter_int_value_from_validator("DEPTH"), 256);
}

}  // namespace
