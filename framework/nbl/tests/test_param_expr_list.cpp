// Expression texts built from exposed parameters, the list form of
// parameter assignment and the VHDL library setter.
#include <gtest/gtest.h>

#include "nbl_test_fixtures.h"

namespace {

class ParamExprListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        m_saved_language = NBL_ELEMENT::m_language;
    }
    void TearDown() override
    {
        NBL_ELEMENT::m_language = m_saved_language;
        NBL_MSG_HANDLER::reset_error_count();
    }
    int m_saved_language = 1;
};

TEST_F(ParamExprListTest, OperatorsNestInOrderOfApplication)
{
    NBL_PARAMETER_EXPR empty(1);
    EXPECT_EQ(empty.get_expression(), "");
    empty.add_to_expression("W");  // an empty expression takes the text as it is
    EXPECT_EQ(empty.get_expression(), "W");

    NBL_PARAMETER_EXPR e(1, "WIDTH");
    (e + 1) * 2;
    EXPECT_EQ(e.get_expression(), "((WIDTH + 1) * 2)");
    e - 3;
    e / -4;
    EXPECT_EQ(e.get_expression(), "((((WIDTH + 1) * 2) - 3) / -4)");

    NBL_PARAMETER_EXPR copy(e);
    copy + 1;
    EXPECT_EQ(e.get_expression(), "((((WIDTH + 1) * 2) - 3) / -4)");  // copies are independent
    EXPECT_EQ(copy.get_language(), 1);
}

TEST_F(ParamExprListTest, ModuloFollowsTheLanguageOfCreation)
{
    const struct {
        int language;
        const char *text;
    } cases[] = {{0, "(N MOD 4)"}, {1, "(N % 4)"}, {2, "(N MOD 4)"}, {3, "(N % 4)"}};
    for (const auto &c : cases) {
        NBL_PARAMETER_EXPR e(c.language, "N");
        e % 4;
        EXPECT_EQ(e.get_expression(), c.text) << c.language;
    }
}

TEST_F(ParamExprListTest, ExposedParameterExpressionReachesTheTarget)
{
    // The language is taken when the expression starts, not when it is read.
    NBL_ELEMENT::m_language = 2;
    TEST_GEN gen(nullptr);
    NBL_PARAMETER_INTEGER target(&gen, "TARGET", 1);
    target = (gen.width.get_parameter() + 1) % 4;
    NBL_ELEMENT::m_language = 1;
    EXPECT_EQ(target.get_expr_assignment(), "((LPM_WIDTH + 1) MOD 4)");
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 0);
}

TEST_F(ParamExprListTest, ListAssignment)
{
    TEST_GEN gen(nullptr);
    const char *list[] = {" lpm_width = 1 2 ", "MODE=OFF", "DEVICE_FAMILY==Korvel=Pendra",
                          "NO_EQUAL_SIGN", "", "LPM_WIDTH=99"};
    gen.assign_parameter_values(list);
    EXPECT_EQ(gen.width.get_value(), 12);                    // blanks dropped everywhere
    EXPECT_EQ(gen.mode.get_value(true), "OFF");
    EXPECT_EQ(gen.family.get_value(true), "Pendra");         // value after the last "="
    EXPECT_EQ(NBL_MSG_HANDLER::m_error_count, 0);            // entry without "=" skipped

    // Nothing past the empty string, and no failure on a missing list or a
    // null pointer in place of the empty string.
    gen.assign_parameter_values(nullptr);
    const char *short_list[] = {"LPM_WIDTH=3", nullptr};
    gen.assign_parameter_values(short_list);
    EXPECT_EQ(gen.width.get_value(), 3);
}

TEST_F(ParamExprListTest, SetVhdlLibraryStoresTextAndComponentNeed)
{
    TEST_GEN gen(nullptr);
    EXPECT_TRUE(gen.needs_vhdl_component());
    gen.set_vhdl_library("lpm.lpm_components", true);
    EXPECT_EQ(gen.get_vhdl_library(), "lpm.lpm_components");
    EXPECT_FALSE(gen.needs_vhdl_component());
    gen.set_vhdl_library("work.pkg;ieee", false);
    EXPECT_TRUE(gen.needs_vhdl_component());
    auto list = gen.get_vhdl_library_list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.begin()->first, "ieee");
}

}  // namespace
