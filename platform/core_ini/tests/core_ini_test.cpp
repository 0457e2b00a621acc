#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "core_ini.h"

namespace {

class CoreIni : public ::testing::Test {
 protected:
  void SetUp() override { cfg_reset_all(); }
  void TearDown() override { cfg_reset_all(); }
};

TEST_F(CoreIni, SwitchTextsAndDefaults) {
  struct Case {
    const char* value;
    bool def;
    bool expected;
  } cases[] = {{"on", false, true},  {"ON", false, true},   {"1", false, true},   {"yes", false, true},
               {"off", true, false}, {"FALSE", true, false}, {"0", true, false},  {"maybe", true, true},
               {"maybe", false, false}, {nullptr, true, true}, {nullptr, false, false}};
  for (const Case& c : cases) {
    cfg_reset_all();
    if (c.value != nullptr) cfg_set_value("PGME_ALLOW_INVALID_FAMILY", c.value);
    EXPECT_EQ(cfg_is_on("pgme_allow_invalid_family", c.def), c.expected) << (c.value ? c.value : "(unset)");
  }
}

TEST_F(CoreIni, IntegerValuesWithDefaults) {
  cfg_set_value("PGM_PFL_PGM_N_RETRY", "0x10");
  cfg_set_value("bad", "12abc");
  cfg_set_value("mask", "0xFFFFFFFF");
  EXPECT_EQ(cfg_get_int_value("PGM_PFL_PGM_N_RETRY", 3), 16);
  EXPECT_EQ(cfg_get_int_value("bad", 3), 3);
  EXPECT_EQ(cfg_get_int_value("missing", -5), -5);
  EXPECT_EQ(static_cast<unsigned>(cfg_get_int_value("mask", 0)), 0xFFFFFFFFu);
}

TEST_F(CoreIni, FileSettingsAreReadAndCodeSettingsWin) {
  std::string path = std::string(::testing::TempDir()) + "core_ini_test.ini";
  {
    std::ofstream out(path);
    out << "# comment\n pgme_pr_double_cycle = on \nerase_blocks=off\nPGME_X = 7\n";
  }
  cfg_set_ini_file_path(path.c_str());
  ASSERT_TRUE(cfg_read_ini_file());
  EXPECT_TRUE(cfg_is_on("pgme_pr_double_cycle", false));
  EXPECT_EQ(cfg_get_int_value("pgme_x", 0), 7);
  cfg_set_value("erase_blocks", "on");
  EXPECT_TRUE(cfg_is_on("erase_blocks", false));
  cfg_set_ini_file_path((path + ".missing").c_str());
  EXPECT_FALSE(cfg_read_ini_file());
  std::remove(path.c_str());
}

TEST_F(CoreIni, UserValuesRoundTripThroughTheUserFile) {
  EXPECT_EQ(cfg_get_user_ini_int_value(87), 0);
  EXPECT_FALSE(cfg_user_ini_is_on(77, false));
  EXPECT_TRUE(cfg_user_ini_is_on(77, true));
  cfg_set_user_ini_int_value(87, 0x400 | 0x3800);
  cfg_set_user_ini_int_value(80, 1);
  EXPECT_TRUE(cfg_user_ini_is_on(80, false));
  EXPECT_TRUE(cfg_write_user_ini_file());  // no path: nothing to do

  std::string path = std::string(::testing::TempDir()) + "core_ini_user.ini";
  cfg_set_user_ini_file_path(path.c_str());
  ASSERT_TRUE(cfg_write_user_ini_file());
  cfg_set_user_ini_int_value(87, 0);
  ASSERT_TRUE(cfg_read_user_ini_file());
  EXPECT_EQ(cfg_get_user_ini_int_value(87), 0x3C00);
  std::remove(path.c_str());
}

// A write that fails half way (here: a full disk) keeps the settings that
// were saved before and leaves no partial file beside them.
TEST_F(CoreIni, FailedUserFileWriteKeepsTheOldFile) {
  std::string path = std::string(::testing::TempDir()) + "core_ini_kept.ini";
  const std::string part = path + ".new";
  std::remove(part.c_str());
  cfg_set_user_ini_file_path(path.c_str());
  cfg_set_user_ini_int_value(87, 5);
  ASSERT_TRUE(cfg_write_user_ini_file());
  std::ifstream before(path);
  const std::string saved((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(saved.empty());

  ASSERT_EQ(symlink("/dev/full", part.c_str()), 0);
  cfg_set_user_ini_int_value(87, 6);
  EXPECT_FALSE(cfg_write_user_ini_file());
  std::ifstream after(path);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), saved);
  EXPECT_NE(access(part.c_str(), F_OK), 0);
  std::remove(part.c_str());
  std::remove(path.c_str());
}

}  // namespace
