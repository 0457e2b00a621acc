#include <gtest/gtest.h>

#include "nbl_test_fixtures.h"

namespace {

class ParameterTest : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

struct STRING_CASE {
    const char *list;
    int default_index;
    std::vector<const char *> assignments;
    const char *expected;
    int warnings;
};

TEST_F(ParameterTest, StringValueListTable)
{
    const STRING_CASE cases[] = {
        {"ON|OFF", 1, {}, "OFF", 0},
        {"ON|OFF", 1, {"on"}, "ON", 0},                       // reads as written in the list
        {"high(on)|low(off)|dont_care", 0, {"off"}, "low", 0}, // alias selects the entry
        {"high(on)|low(off)|dont_care", 0, {"LOW"}, "low", 0},
        {"high(on,yes)|low(off)", 0, {"yes"}, "high", 0},
        {"ON|OFF", 0, {"MAYBE"}, "MAYBE", 1},                 // appended with a warning
        {"ON|OFF", -1, {"MAYBE"}, "MAYBE", 1},                // replaces the list
        {"", -1, {"free"}, "free", 0},                        // empty list takes any value
        {"", -1, {"free", "UNUSED"}, "free", 0},
        {"ON|OFF", 1, {"unused"}, "OFF", 0},                  // UNUSED not in list: no change
        {"A||C", 0, {"C"}, "C", 1},                           // empty entry hides the rest
    };
    for (const auto &c : cases) {
        TEST_GEN gen(nullptr);
        NBL_PARAMETER_STRING p(&gen, "P", c.list, c.default_index);
        for (const char *value : c.assignments)
            p = value;
        EXPECT_EQ(p.get_value(true), c.expected) << c.list;
        int warnings = 0;
        for (auto &m : read_messages(gen))
            warnings += m.type == "WARNING";
        EXPECT_EQ(warnings, c.warnings) << c.list;
    }
}

TEST_F(ParameterTest, AppendedAndReplacedValues)
{
    TEST_GEN gen(nullptr);
    NBL_PARAMETER_STRING appended(&gen, "A", "ON|OFF", 0);
    appended = "THIRD";
    EXPECT_EQ(appended.get_value_list(), "ON|OFF|THIRD");
    EXPECT_EQ(appended.get_value_index(), 2);
    auto msgs = read_messages(gen);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text,
              "NBL_INTERNAL_WARNING: ( The parameter value is not one of the pre-specified values "
              "in the value list.) test_gen|A The value assigned is THIRD and the valid value list "
              "is ON|OFF");

    NBL_PARAMETER_STRING replaced(&gen, "R", "ON|OFF", -1);
    replaced = "X";
    EXPECT_EQ(replaced.get_value_list(), "X");
    EXPECT_EQ(replaced.get_default_value(), "");

    NBL_PARAMETER_STRING open(&gen, "O", "ON|OFF", 0);
    open.set_allow_all_values();
    open = "ANY";
    EXPECT_EQ(read_messages(gen).size(), 2u);  // none for the open list
    EXPECT_EQ(open.get_value(true), "ANY");
}

TEST_F(ParameterTest, IntegerEffectiveValue)
{
    TEST_GEN gen(nullptr);
    gen.width = -3;  // accepted, reads as unassigned
    EXPECT_EQ(gen.width.get_value(), 8);
    gen.width = 12;
    EXPECT_EQ(gen.width.get_value(), 12);
    EXPECT_TRUE(gen.width.value_changed());

    NBL_PARAMETER_INTEGER none(&gen, "NONE", -1);
    EXPECT_EQ(none.get_value(false), -1);  // missing values are always reported
    auto msgs = read_messages(gen);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text,
              "NBL_INTERNAL_ERROR: Parameter test_gen|NONE has no default value and has not been "
              "assigned any value. CAUSE : An attempt was made to access the value of a parameter "
              "which has no default, and has not been assigned a value. All parameters should have "
              "a default value, or, if the parameter is a required parameter, an assignment should "
              "be made. ACTION : Specify a value for the parameter or if the parameter is an "
              "optional parameter, specify a default value.");
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 1);
}

TEST_F(ParameterTest, InheritOnlyNames)
{
    TEST_GEN gen(nullptr);
    NBL_PARAMETER_STRING family(&gen, "device_Family", "", -1);
    NBL_PARAMETER_STRING intended(&gen, "INTENDED_DEVICE_FAMILY", "", -1);
    NBL_PARAMETER_INTEGER integer(&gen, "DEVICE_FAMILY_X", 0);
    EXPECT_TRUE(family.is_inherit_only());
    EXPECT_FALSE(family.is_included_in_declaration());
    EXPECT_TRUE(intended.is_inherit_only());
    EXPECT_TRUE(integer.is_inherit_never());
}

TEST_F(ParameterTest, TokensAndAliases)
{
    EXPECT_EQ(NBL_PARAMETER_STRING::get_token("a|b|c", 2), "c");
    EXPECT_EQ(NBL_PARAMETER_STRING::get_token("a|b|c", 3), "");
    EXPECT_EQ(NBL_PARAMETER_STRING::get_token("a|b|c", -1), "");
    EXPECT_EQ(NBL_PARAMETER_STRING::strip_alias_values("high(on)"), "high");
    EXPECT_EQ(NBL_PARAMETER_STRING::strip_alias_values("(on)"), "(on)");
    EXPECT_EQ(NBL_PARAMETER_STRING::strip_alias_values("a(b)c"), "a(b)c");
    EXPECT_TRUE(NBL_PARAMETER_STRING::compare_alias_values("high(on,yes)", "YES"));
    EXPECT_FALSE(NBL_PARAMETER_STRING::compare_alias_values("high(on,yes)", "ye"));
    EXPECT_TRUE(NBL_PARAMETER_STRING::compare_alias_values("(x)", "(X)"));
}

TEST_F(ParameterTest, DefaultValueUpdates)
{
    TEST_GEN gen(nullptr);
    NBL_PARAMETER_STRING p(&gen, "P", "high(on)|low(off)", 0);
    EXPECT_EQ(p.get_default_value(), "high");
    p.update_default_value("OFF");
    EXPECT_EQ(p.get_default_value_index(), 1);
    EXPECT_EQ(p.get_value(true), "low");
    p.update_default_value("nothing");
    EXPECT_EQ(p.get_default_value_index(), 1);
    p.safely_change_value("other");  // no warning, no check
    EXPECT_TRUE(read_messages(gen).empty());
    EXPECT_EQ(p.get_value(true), "other");
}

TEST_F(ParameterTest, InheritOnlyAssignmentInsideRtlBodyIsRefused)
{
    TEST_GEN gen(nullptr);
    gen.family = "Korvel";
    gen.freeze_parameter_assignments();
    gen.family = "Pendra";
    EXPECT_EQ(gen.family.get_value(true), "Korvel");
    auto msgs = read_messages(gen);
    ASSERT_FALSE(msgs.empty());
    EXPECT_NE(msgs.back().text.find("Inherit only parameter test_gen|DEVICE_FAMILY is being "
                                    "assigned the value Pendra inside rtl_body."),
              std::string::npos);
}

// A sub-generator reads the family its parent was given, written form and
// all: a part in parentheses is no alias of a free text.
TEST_F(ParameterTest, InheritedFreeTextKeepsItsParentheses)
{
    for (const char *family : {"Korvel V (GS)", "KorvelV(GS/GT)", "Quillo V (SX)", "Korvel III"}) {
        TEST_GEN parent(nullptr);
        parent.family = family;
        TEST_GEN *child = new TEST_GEN(&parent);
        EXPECT_EQ(child->family.get_value(true), family);
        EXPECT_EQ(parent.family.get_value(true), family);
    }
}

TEST_F(ParameterTest, ExpressionsAreAssignedOnce)
{
    TEST_GEN gen(nullptr);
    NBL_PARAMETER_INTEGER target(&gen, "TARGET", 1);
    target = gen.width.get_parameter();
    EXPECT_TRUE(target.uses_expr_assignment());
    EXPECT_EQ(target.get_expr_assignment(), "LPM_WIDTH");
    EXPECT_TRUE(gen.width.is_used());
    target = 4;  // refused: it already holds an expression
    auto msgs = read_messages(gen);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_NE(msgs[0].text.find("has already been assigned the expression LPM_WIDTH and cannot "
                                "be reassigned with the value 4"),
              std::string::npos);
}

TEST_F(ParameterTest, ExposedParameterRefusesGetValue)
{
    TEST_GEN gen(nullptr);
    gen.mode.set_as_parameterized();
    EXPECT_EQ(gen.mode.get_value(true), "UNUSED");
    gen.width.set_as_parameterized();
    EXPECT_EQ(gen.width.get_value(), -1);
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 2);
}

}  // namespace
