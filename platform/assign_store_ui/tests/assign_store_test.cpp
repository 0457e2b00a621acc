/*
 * Checks an in-memory assignment store and the table of variable definitions behind it. A fixture
 * defines two variables and installs a fresh store as the current manager, so each test starts
 * from the same state. Tests write under the write lock, release it, then read back through the
 * typed helpers or through parameter objects. The cases cover lookup keys, lock refusal, the
 * access log, default values, recommendations and integer parsing.
 */
#include <gtest/gtest.h>

#include "assign_db.h"
#include "assign_store_ui.h"

namespace {

class AssignDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variable table lives outside the fixture, so it is emptied before the definitions as
    // well as after each test.
    acf_clear_variables();
    ACF_VARIABLE_INFO code;
    code.variable = 1056;
    code.name = "USER_CODE";
    code.ui_name = "JTAG user code";
    code.description = "The configuration device's user code.";
    code.default_value = "FFFFFFFF";
    code.has_default = true;
    // Only family 37 has a default of its own. Family 40 is listed without one, so the two tables
    // can differ.
    code.family_defaults[37] = "0000ABCD";
    code.families = {37, 40};
    acf_define_variable(code);
    ACF_VARIABLE_INFO flag;
    flag.variable = 1059;
    flag.name = "AUTO_USERCODE";
    flag.default_value = "Off";
    flag.has_default = true;
    acf_define_variable(flag);
    ACF_MANAGER::set_acf_manager(&m_store);
  }
  void TearDown() override {
    // Unregisters the store before the fixture destroys it; otherwise the global manager pointer
    // would dangle.
    ACF_MANAGER::set_acf_manager(nullptr);
    acf_clear_variables();
  }
  ACF_MANAGER m_store;
};

TEST_F(AssignDbTest, ValuesReadBackByVariableTargetSectionEntityAndArgument) {
  ASSERT_TRUE(m_store.write_lock(false));
  // Four writes with distinct keys: 1056 plain, 1056 for pin_a, 1059 plain, and 1056 in section
  // LVDS with argument 4 = x. None replaces another, which is why three entries of 1056 are
  // counted below.
  EXPECT_TRUE(setdq_set_acf_value(1056, std::string("12345678"), &m_store));
  EXPECT_TRUE(setdq_set_acf_value(1056, std::string("AAAA0000"), &m_store, "pin_a", "SSTL-2", false, "top"));
  EXPECT_TRUE(setdq_set_acf_value(1059, true, &m_store));
  EXPECT_TRUE(setdq_set_acf_value(1056, std::string("rise"), &m_store, "", "LVDS", false, "", 4, "x"));
  m_store.write_unlock(true);

  ASSERT_TRUE(m_store.read_lock());
  EXPECT_EQ(setdq_get_acf_value(1056, &m_store, std::string("dflt")), "12345678");
  EXPECT_EQ(setdq_get_acf_value(1056, &m_store, std::string("dflt"), "pin_a", "SSTL-2", "top"), "AAAA0000");
  // A target without its own assignment gets the caller's default; the lookup does not fall back
  // to the plain value 12345678.
  EXPECT_EQ(setdq_get_acf_value(1056, &m_store, std::string("dflt"), "pin_b"), "dflt");
  EXPECT_TRUE(setdq_get_acf_value(1059, &m_store, false));
  // 1060 is neither defined nor assigned, and the read still answers with the default instead of
  // failing.
  EXPECT_EQ(setdq_get_acf_value(1060, &m_store, -1), -1);

  ACF_MGR_INPUT_PARAMETERS p;
  p.set_variable_type(1056);
  p.set_section_identifier("LVDS");
  p.add_argument(4, "x");
  p.set_value_string("none");
  EXPECT_EQ(m_store.get_global_assignment(p), "rise");
  p.add_argument(4, "y");
  EXPECT_EQ(m_store.get_global_assignment(p), "none");  // the caller's default

  ACF_MGR_INPUT_PARAMETERS all;
  // With only the variable set, the collection returns its assignments whatever their target,
  // section or argument, and the pin_a entry, written second, is at index 1.
  all.set_variable_type(1056);
  std::vector<ACF_ASSIGNMENT*> list;
  m_store.get_global_assignment_coll(all, &list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1]->get_target(), "pin_a");
  ACF_MGR_INPUT_PARAMETERS copy;
  list[1]->fill_in_input_parameter(&copy);
  EXPECT_EQ(copy.get_entity_name(), "top");
  EXPECT_EQ(copy.get_value_string(), "AAAA0000");
  m_store.read_unlock();

  // An empty text clears the assignment.
  ASSERT_TRUE(m_store.write_lock(false));
  EXPECT_TRUE(setdq_set_acf_value(1056, std::string(""), &m_store));
  m_store.write_unlock(true);
  // The cleared assignment yields the caller's default, not the FFFFFFFF from the variable's
  // definition.
  EXPECT_EQ(setdq_get_acf_value(1056, &m_store, std::string("dflt")), "dflt");
}

TEST_F(AssignDbTest, LocksRefusedOnRequestAndWritesNeedTheWriteLock) {
  m_store.refuse_locks(true, true);
  EXPECT_FALSE(m_store.read_lock());
  EXPECT_FALSE(m_store.write_lock(false));
  EXPECT_FALSE(m_store.is_read_locked());
  // The write fails because the refused request left no write lock held.
  EXPECT_FALSE(setdq_set_acf_value(1056, std::string("1"), &m_store));
  m_store.refuse_locks(false, false);
  ASSERT_TRUE(m_store.write_lock(false));
  EXPECT_TRUE(m_store.is_write_locked());
  EXPECT_FALSE(m_store.write_lock(false));  // already held
  m_store.write_unlock(true);
  EXPECT_FALSE(m_store.is_write_locked());
}

TEST_F(AssignDbTest, ReadsAndWritesAreLoggedInOrder) {
  // Drops earlier entries so the whole log can be compared with the expected list.
  m_store.clear_log();
  ASSERT_TRUE(m_store.write_lock(false));
  setdq_set_acf_value(1059, false, &m_store);
  m_store.write_unlock(false);
  setdq_get_acf_value(1059, &m_store, true);
  // Family 37 finds its own default, family 99 falls back to the general one, and the undefined
  // 1061 has none.
  m_store.get_assignment_default_value(1056, nullptr, false, 37);
  m_store.get_assignment_default_value(1056, nullptr, false, 99);
  m_store.get_assignment_default_value(1061, nullptr, false, 37);
  const std::vector<std::string> expected = {
      "write_lock",
      "write global 1059 = Off",
      "write_unlock",
      "read ptr 1059 -> Off",
      "read default 1056 family=37 -> 0000ABCD",
      "read default 1056 family=99 -> FFFFFFFF",
      "read default 1061 family=37 -> (none)",
  };
  EXPECT_EQ(m_store.get_log(), expected);
  // Only the value read after write_unlock counts as unlocked; the three default reads do not.
  EXPECT_EQ(m_store.get_unlocked_reads(), 1);
}

TEST_F(AssignDbTest, VariableDataAndRecommendations) {
  EXPECT_TRUE(acf_variable_includes_family(1056, 40));
  EXPECT_FALSE(acf_variable_includes_family(1056, 41));
  EXPECT_TRUE(acf_variable_includes_family(1059, 41));  // no family list: every family
  // An undefined variable includes no family, unlike a defined one with an empty list.
  EXPECT_FALSE(acf_variable_includes_family(9999, 41));
  EXPECT_EQ(acf_get_variable_desc(1056), "The configuration device's user code.");
  EXPECT_EQ(acf_get_variable_desc(9999), "");
  EXPECT_EQ(acf_get_variable_default_value(1056, nullptr, false, 37), "0000ABCD");
  // Names match regardless of case.
  EXPECT_EQ(acf_string_to_variable_type_enum("auto_usercode"), 1059);

  acf_define_enum_value({132, "AS_INPUT_TRI_STATED", "As input tri-stated", "As input tri-stated (default)"});
  EXPECT_EQ(acf_enum_type_to_user_string(132), "As input tri-stated");
  EXPECT_EQ(acf_user_string_to_enum_type_enum("AS INPUT TRI-STATED"), 132);
  EXPECT_EQ(acf_string_to_enum_type_enum("as_input_tri_stated"), 132);
  EXPECT_EQ(acf_user_string_to_enum_type_enum("nothing"), -1);

  ACF_MGR_INPUT_PARAMETERS p;
  p.set_variable_type(1056);
  std::vector<ACF_MGR_INPUT_PARAMETERS> recommended;
  EXPECT_FALSE(acf_get_recommendation_for_variable(p, &recommended));
  acf_define_recommendation(1056, "00000001");
  ASSERT_TRUE(acf_get_recommendation_for_variable(p, &recommended));
  EXPECT_EQ(recommended.at(0).get_value_string(), "00000001");
  // Rules of one variable come after its own recommendation, in definition
  // order, each naming the variable it sets.
  acf_define_recommendation_rule(1056, 1059, "On");
  acf_define_recommendation_rule(1056, 1060, "Off");
  // Emptied so that the size checked next counts this call's entries alone.
  recommended.clear();
  ASSERT_TRUE(acf_get_recommendation_for_variable(p, &recommended));
  ASSERT_EQ(recommended.size(), 3u);
  EXPECT_EQ(recommended[1].get_variable_type(), 1059);
  EXPECT_EQ(recommended[2].get_variable_type(), 1060);
  EXPECT_EQ(recommended[2].get_value_string(), "Off");

  std::vector<int> all(acf_begin_const_iter_for_acf_variable_type_enum(),
                       acf_end_const_iter_for_acf_variable_type_enum());
  // 1060 is absent: naming it in a rule does not define it.
  EXPECT_EQ(all, (std::vector<int>{1056, 1059}));
}

}  // namespace

namespace {

// A number the int cannot hold is not an int: the default comes back.
TEST_F(AssignDbTest, IntReadOfANumberPastTheIntRangeGivesTheDefault) {
  // The default -5 differs from every valid result here, so it marks a rejected text. Both int
  // limits parse and one step past either is refused. A leading blank is accepted, a trailing one
  // is not, and a sign without digits is no number. The minimum is written as a subtraction
  // because 2147483648 does not fit an int literal.
  const std::pair<const char*, int> cases[] = {
      {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"2147483648", -5},
      {"-2147483649", -5},        {"99999999999", -5},             {"99999999999999999999999", -5},
      {" 12", 12},                {"12 ", -5},                     {"+", -5},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(m_store.write_lock(false));
    EXPECT_TRUE(setdq_set_acf_value(1059, std::string(c.first), &m_store));
    // Released in every round, since write_lock refuses while the lock is held and the next
    // ASSERT_TRUE would end the test.
    m_store.write_unlock(true);
    EXPECT_EQ(setdq_get_acf_value(1059, &m_store, -5), c.second) << c.first;
  }
}

}  // namespace
