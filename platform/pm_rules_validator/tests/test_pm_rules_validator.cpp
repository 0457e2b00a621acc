#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "pm_rules_validator.h"

namespace {

class RulesValidatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/pmrulesXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        for (const std::string &path : m_files)
            std::remove(path.c_str());
        ::rmdir(m_dir.c_str());
    }
    std::string write(const std::string &name, const std::string &text)
    {
        std::string path = m_dir + "/" + name;
        std::ofstream(path) << text;
        m_files.push_back(path);
        return path;
    }
    static std::vector<std::string> messages(PM_RULES_VALIDATOR &validator)
    {
        std::vector<std::string> out;
        validator.reset_error_message_list();
        for (std::string m = validator.get_next_error_message(); !m.empty(); m = validator.get_next_error_message())
            out.push_back(m);
        return out;
    }

    std::string m_dir;
    std::vector<std::string> m_files;
};

const char *const UFM_RULES =
    "<?xml version=\"1.0\"?>\n"
    "<!-- rules of the flash core -->\n"
    "<rules paramodule=\"UFM_core\">\n"
    "  <parameter name=\"WIDTH\" type=\"integer\" range=\"1..16\" default=\"8\"/>\n"
    "  <parameter name=\"MODE\" type=\"string\" range=\"READ|write\"></parameter>\n"
    "  <parameter name=\"DEPTH\" default=\"512\"/>\n"
    "  <parameter name=\"NOTE\" type=\"string\" default=\"a &amp; b\"/>\n"
    "  <port name=\"clock\" required=\"true\"/>\n"
    "  <port name=\"data\"/>\n"
    "  <macro name=\"SECTOR_SIZE\" range=\"64|128\"/>\n"
    "</rules>\n";

TEST_F(RulesValidatorTest, MissingFileMeansNoRulesAndNoError)
{
    PM_RULES_VALIDATOR validator("ufm_core", m_dir + "/ufm_core_rules.xml", "", "", "", "", "");
    EXPECT_TRUE(validator.initialize_validator());
    EXPECT_FALSE(validator.has_rules_file());
    EXPECT_FALSE(validator.has_errors());
    validator.set_integer_parameter_value("WIDTH", 99);
    EXPECT_TRUE(validator.run_validator());
    EXPECT_EQ(validator.get_parameter_object("WIDTH"), nullptr);
    EXPECT_EQ(validator.get_next_error_message(), "");
}

TEST_F(RulesValidatorTest, LoadsRecordsAndChecksValues)
{
    PM_RULES_VALIDATOR validator("ufm_core", write("ufm_core_rules.xml", UFM_RULES), "", "", "", "", "");
    ASSERT_TRUE(validator.initialize_validator()) << testing::PrintToString(messages(validator));
    EXPECT_EQ(validator.get_function_name(), "ufm_core");

    PM_PARAMETER_OBJ *width = validator.get_parameter_object("width");
    ASSERT_NE(width, nullptr);
    EXPECT_TRUE(width->is_integer());
    EXPECT_TRUE(width->has_range_text());
    EXPECT_EQ(width->get_range_text(), "1..16");
    PM_PARAMETER_OBJ *depth = validator.get_parameter_object("DEPTH");
    ASSERT_NE(depth, nullptr);
    EXPECT_FALSE(depth->has_range_text());
    EXPECT_EQ(depth->get_alt_value(), "512");
    EXPECT_EQ(validator.get_parameter_object("NOTE")->get_alt_value(), "a & b");
    ASSERT_NE(validator.get_pm_obj("sector_size"), nullptr);
    EXPECT_EQ(validator.get_pm_obj("sector_size")->get_kind(), PM_RULES_VALIDATOR::MACRO_KIND);
    EXPECT_EQ(validator.get_pm_obj("sector_size")->get_first_text(), "64|128");
    EXPECT_EQ(validator.get_pm_obj("WIDTH"), nullptr);
    EXPECT_EQ(validator.get_port_object("nothing"), nullptr);

    // Values inside their ranges, the required port in use: no complaint,
    // and the derived value follows the set value.
    validator.get_port_object("CLOCK")->set_in_use(1);
    validator.set_integer_parameter_value("WIDTH", 16);
    validator.set_string_parameter_value("mode", "WRITE");
    validator.set_parameter_value("DEPTH", "1024");
    validator.set_integer_parameter_value("UNKNOWN", 3);
    EXPECT_TRUE(validator.run_validator()) << testing::PrintToString(messages(validator));
    EXPECT_EQ(depth->get_alt_value(), "1024");

    // Each broken rule gives its own message, in record order; a later run
    // replaces the complaints of the earlier one.
    validator.get_port_object("clock")->set_in_use(0);
    validator.set_integer_parameter_value("WIDTH", 17);
    validator.set_string_parameter_value("MODE", "ERASE");
    validator.set_parameter_value("DEPTH", "lots");
    EXPECT_FALSE(validator.run_validator());
    EXPECT_EQ(messages(validator),
              (std::vector<std::string>{
                  "Parameter WIDTH has value 17, which is not in its allowed range 1..16.",
                  "Parameter MODE has value ERASE, which is not in its allowed range READ|write.",
                  "Parameter DEPTH has value lots, which is not an integer.",
                  "Port clock is required but not used.",
              }));
    validator.get_port_object("clock")->set_in_use(1);
    validator.set_integer_parameter_value("WIDTH", 1);
    validator.set_string_parameter_value("MODE", "read");
    validator.set_parameter_value("DEPTH", "-4");
    EXPECT_TRUE(validator.run_validator());
    EXPECT_FALSE(validator.has_errors());
}

TEST_F(RulesValidatorTest, RejectedFilesGiveOneMessagePerProblemAndNoRules)
{
    const struct {
        const char *text;
        std::vector<std::string> expected;  // the message texts after "Rules file <path>"
    } cases[] = {
        {"<rules>\n  <parameter name=\"A\"\n</rules>\n", {", line 3: a name is expected."}},
        {"<rules>\n  <parameter name\n/>\n</rules>\n", {", line 3: '=' is expected after attribute name."}},
        {"<rules>\n<port name=\"a\">\n</rules>\n", {", line 3: </rules> closes <port>."}},
        {"<rules>\n", {", line 2: element <rules> is not closed."}},
        {"", {", line 1: no root element."}},
        {"<rules/><rules/>", {", line 1: content after the root element."}},
        {"<rules>text</rules>", {", line 1: text inside element <rules>."}},
        {"<rules a=\"&bad;\"/>", {", line 1: unknown character entity."}},
        {"<limits/>", {", line 1: the root element is <limits>, not <rules>."}},
        {"<rules paramodule=\"other\"/>", {", line 1: the rules are for paramodule other, not ufm_core."}},
        {"<rules>\n<widget name=\"x\"/>\n<parameter name=\"W\" kind=\"x\"/>\n</rules>",
         {", line 2: unknown element <widget>.", ", line 3: unknown attribute kind of <parameter>."}},
        {"<rules>\n<parameter name=\"W\" range=\"1..\"/>\n<parameter name=\"V\" range=\"1||2\"/>\n</rules>",
         {", line 2: range 1.. of parameter W is not valid.", ", line 3: range 1||2 of parameter V is not valid."}},
        {"<rules>\n<parameter name=\"W\" range=\"1..4\" default=\"5\"/>\n"
         "<parameter name=\"V\" default=\"x\"/>\n<parameter name=\"T\" type=\"real\"/>\n</rules>",
         {", line 2: default 5 of parameter W is not in its range 1..4.",
          ", line 3: default x of parameter V is not an integer.",
          ", line 4: type of parameter T must be integer or string."}},
        {"<rules>\n<port name=\"a\"/>\n<port name=\"A\" required=\"yes\"/>\n<macro name=\"m\"/>\n<port/>\n</rules>",
         {", line 3: required of port A must be true or false.", ", line 3: port A is declared twice.",
          ", line 4: macro m has no range.", ", line 5: <port> has no name."}},
    };
    for (const auto &c : cases) {
        std::string path = write("ufm_core_rules.xml", c.text);
        PM_RULES_VALIDATOR validator("ufm_core", path, "", "", "", "", "");
        EXPECT_FALSE(validator.initialize_validator()) << c.text;
        EXPECT_TRUE(validator.has_errors()) << c.text;
        std::vector<std::string> expected;
        for (const std::string &text : c.expected)
            expected.push_back("Rules file " + path + text);
        EXPECT_EQ(messages(validator), expected) << c.text;
        // Nothing of a rejected file is kept.
        EXPECT_EQ(validator.get_port_object("a"), nullptr) << c.text;
    }
}

TEST_F(RulesValidatorTest, UnreadableRulesPathsAreErrors)
{
    PM_RULES_VALIDATOR validator("ufm_core", m_dir, "", "", "", "", "");
    EXPECT_FALSE(validator.initialize_validator());
    EXPECT_EQ(messages(validator), std::vector<std::string>{"Rules file " + m_dir + " is not a regular file."});

    std::string big = write("big_rules.xml", "<rules>" + std::string(PM_RULES_VALIDATOR::MAX_RULES_FILE_SIZE, ' ') +
                                                 "</rules>");
    PM_RULES_VALIDATOR large("ufm_core", big, "", "", "", "", "");
    EXPECT_FALSE(large.initialize_validator());
    EXPECT_EQ(messages(large), std::vector<std::string>{"Rules file " + big + " is larger than 1048576 bytes."});

    // Initializing again after the file is mended replaces the complaints.
    write("big_rules.xml", UFM_RULES);
    EXPECT_TRUE(large.initialize_validator());
    EXPECT_FALSE(large.has_errors());
}

TEST(RangeSetTest, FirstValueMembershipAndAdding)
{
    const struct {
        const char *text;
        const char *first;
        const char *inside;
        const char *outside;
    } cases[] = {
        {"4..16|32", "4", "32", "17"},
        {" -3..-1 ", "-3", "-2", "0"},
        {"ON|off", "ON", "OFF", "onx"},
        {"007|x", "007", "7", "8"},
        {"", "", nullptr, "0"},
        {"5..1", "", nullptr, "3"},
    };
    for (const auto &c : cases) {
        PM_RANGE_SET set(c.text);
        EXPECT_EQ(set.get_first_value(), c.first) << c.text;
        if (c.inside) {
            EXPECT_TRUE(set.contains(c.inside)) << c.text;
        }
        EXPECT_FALSE(set.contains(c.outside)) << c.text;
    }
    PM_RANGE_SET set("1..2");
    set.set_input("9", false);
    EXPECT_EQ(set.get_text(), "1..2|9");
    set.set_input("A", true);
    EXPECT_EQ(set.get_text(), "A");
}

}  // namespace
