/*
 * Tests setting lookup, number parsing and both settings files, including writes that fail or go
 * through links. The store is shared by the whole process, so the fixture empties it around each
 * test. File tests work under the test temporary directory, and those that list a directory make
 * their own so the listing can be compared exactly. Helpers from fio_test_files.h simulate a full
 * disk and list directory names.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "core_ini.h"
#include "fio_test_files.h"

namespace {

class CoreIni : public ::testing::Test {
 protected:
  void SetUp() override { cfg_reset_all(); }
  void TearDown() override { cfg_reset_all(); }
};

TEST_F(CoreIni, SwitchTextsAndDefaults) {
  // Unrecognised text appears with both defaults, to show that it yields the default and not a
  // fixed answer.
  struct Case {
    const char* value;
    bool def;
    bool expected;
  } cases[] = {{"on", false, true},  {"ON", false, true},   {"1", false, true},   {"yes", false, true},
               {"off", true, false}, {"FALSE", true, false}, {"0", true, false},  {"maybe", true, true},
               {"maybe", false, false}, {nullptr, true, true}, {nullptr, false, false}};
  for (const Case& c : cases) {
    // Clears the previous row's value, which the null rows need in order to see an unset name.
    cfg_reset_all();
    // Set in upper case and read in lower case, so every row also checks that names ignore case.
    if (c.value != nullptr) cfg_set_value("PGME_ALLOW_INVALID_FAMILY", c.value);
    EXPECT_EQ(cfg_is_on("pgme_allow_invalid_family", c.def), c.expected) << (c.value ? c.value : "(unset)");
  }
}

TEST_F(CoreIni, IntegerValuesWithDefaults) {
  cfg_set_value("PGM_PFL_PGM_N_RETRY", "0x10");
  cfg_set_value("bad", "12abc");
  // Above INT_MAX but within 32 bits: stored as -1, and the cast in the check turns it back into
  // the mask.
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
    // Covers a comment, blanks around name and value, an "=" without blanks, and an upper-case
    // name that is read back in lower case.
    out << "# comment\n pgme_pr_double_cycle = on \nerase_blocks=off\nPGME_X = 7\n";
  }
  cfg_set_ini_file_path(path.c_str());
  ASSERT_TRUE(cfg_read_ini_file());
  EXPECT_TRUE(cfg_is_on("pgme_pr_double_cycle", false));
  EXPECT_EQ(cfg_get_int_value("pgme_x", 0), 7);
  // The file said "off", so reading "on" afterwards shows that the code setting has priority.
  cfg_set_value("erase_blocks", "on");
  EXPECT_TRUE(cfg_is_on("erase_blocks", false));
  // A path that leads nowhere is an error, whereas having no path at all succeeds.
  cfg_set_ini_file_path((path + ".missing").c_str());
  EXPECT_FALSE(cfg_read_ini_file());
  std::remove(path.c_str());
}

TEST_F(CoreIni, UserValuesRoundTripThroughTheUserFile) {
  EXPECT_EQ(cfg_get_user_ini_int_value(87), 0);
  EXPECT_FALSE(cfg_user_ini_is_on(77, false));
  EXPECT_TRUE(cfg_user_ini_is_on(77, true));
  // The bits combine to 0x3C00, which the file holds in decimal as 15360.
  cfg_set_user_ini_int_value(87, 0x400 | 0x3800);
  cfg_set_user_ini_int_value(80, 1);
  EXPECT_TRUE(cfg_user_ini_is_on(80, false));
  EXPECT_TRUE(cfg_write_user_ini_file());  // no path: nothing to do

  std::string path = std::string(::testing::TempDir()) + "core_ini_user.ini";
  cfg_set_user_ini_file_path(path.c_str());
  ASSERT_TRUE(cfg_write_user_ini_file());
  // Overwrites the value in memory, so the check below can only pass if the file supplied it.
  cfg_set_user_ini_int_value(87, 0);
  ASSERT_TRUE(cfg_read_user_ini_file());
  EXPECT_EQ(cfg_get_user_ini_int_value(87), 0x3C00);
  std::remove(path.c_str());
}

// A write that fails half way (here: a full disk) keeps the settings that
// were saved before and leaves no partial file beside them.
TEST_F(CoreIni, FailedUserFileWriteKeepsTheOldFile) {
  std::string pattern = std::string(::testing::TempDir()) + "core_ini_kept_XXXXXX";
  // mkdtemp replaces the X characters inside the string itself, so pattern then holds the real
  // directory name.
  ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
  const std::string dir = pattern;
  const std::string path = dir + "/kept.ini";
  cfg_set_user_ini_file_path(path.c_str());
  cfg_set_user_ini_int_value(87, 5);
  ASSERT_TRUE(cfg_write_user_ini_file());
  auto text_of = [](const std::string& name) {
    std::ifstream in(name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string saved = text_of(path);
  ASSERT_FALSE(saved.empty());

  // A disk that fills up part way: the earlier settings stay, nothing is
  // left beside them.
  cfg_set_user_ini_int_value(87, 6);
  // The new text "87 = 6" with its newline takes 7 bytes, so a disk that accepts 3 stops the write
  // part way.
  EXPECT_FALSE(fio_test_with_full_disk(3, [] { return cfg_write_user_ini_file(); }));
  EXPECT_EQ(text_of(path), saved);
  EXPECT_EQ(fio_test_names_in(dir), std::set<std::string>{"kept.ini"});

  // A file planted under a name beside the settings is neither written
  // through nor removed.
  const std::string planted = dir + "/planted";
  std::ofstream(planted) << "planted\n";
  // The link's target is relative to the directory it lies in. Writing through "kept.ini.new"
  // would therefore change "planted".
  ASSERT_EQ(symlink("planted", (path + ".new").c_str()), 0);
  EXPECT_TRUE(cfg_write_user_ini_file());
  EXPECT_EQ(text_of(planted), "planted\n");
  EXPECT_EQ(fio_test_names_in(dir), (std::set<std::string>{"kept.ini", "kept.ini.new", "planted"}));
  // The stored 6 now reaches the file, so the write really happened despite the occupied name.
  EXPECT_NE(text_of(path), saved);
  for (const char* name : {"kept.ini", "kept.ini.new", "planted"}) std::remove((dir + "/" + name).c_str());
  ::rmdir(dir.c_str());
}

// Settings files a user may name: a directory is read as a missing file, and
// the user file is written whole in every place it may lead to.
TEST_F(CoreIni, SettingsFilesInEveryPlace) {
  std::string pattern = std::string(::testing::TempDir()) + "core_ini_places_XXXXXX";
  ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
  const std::string dir = pattern;
  const std::string sub = dir + "/settings.d";
  ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);

  cfg_set_ini_file_path(sub.c_str());
  EXPECT_FALSE(cfg_read_ini_file());
  cfg_set_user_ini_file_path(sub.c_str());
  EXPECT_FALSE(cfg_read_user_ini_file());

  auto text_of = [](const std::string& path) {
    struct stat status;
    // stat follows links. The marker text keeps a missing or replaced file distinct from an empty
    // one.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::string("<not a file>");
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string file = dir + "/user.ini";
  const std::string link = dir + "/link.ini";
  const std::string full_link = dir + "/full.ini";
  ASSERT_EQ(::symlink("user.ini", link.c_str()), 0);
  ASSERT_EQ(::symlink("/dev/full", full_link.c_str()), 0);
  // Rows run in order and share user.ini, so each expected text depends on the rows before it. The
  // first writes 5; the full disk refuses 6 and leaves 5; the link then takes 6; the last two try
  // 7, fail and leave 6.
  struct Case {
    const char* what;
    std::string path;
    rlim_t disk;  // bytes the disk takes; 0: no limit
    bool ok;
    std::string left;  // in user.ini afterwards
  } cases[] = {
      {"a new file", file, 0, true, "87 = 5\n"},
      {"a full disk", file, 4, false, "87 = 5\n"},
      {"a link to the file", link, 0, true, "87 = 6\n"},
      {"a link to /dev/full", full_link, 0, false, "87 = 6\n"},
      {"a directory", sub, 0, false, "87 = 6\n"},
  };
  int value = 5;
  for (const Case& c : cases) {
    cfg_set_user_ini_file_path(c.path.c_str());
    cfg_set_user_ini_int_value(87, value);
    const bool ok = c.disk != 0 ? fio_test_with_full_disk(c.disk, [] { return cfg_write_user_ini_file(); })
                                : cfg_write_user_ini_file();
    EXPECT_EQ(ok, c.ok) << c.what;
    // Moves on only after a success, so a failed write always carries a value that differs from
    // the file's.
    if (ok) ++value;
    EXPECT_EQ(text_of(file), c.left) << c.what;
    // The same four names after each row: no temporary file stays behind and neither link
    // disappears.
    EXPECT_EQ(fio_test_names_in(dir), (std::set<std::string>{"settings.d", "user.ini", "link.ini", "full.ini"}))
        << c.what;
  }
  char target[64] = "";
  // readlink returns the target's length: 8 for "user.ini" and 9 for "/dev/full". Both links thus
  // survived, where a rename over them would have left plain files.
  EXPECT_EQ(::readlink(link.c_str(), target, sizeof target - 1), 8);
  EXPECT_EQ(::readlink(full_link.c_str(), target, sizeof target - 1), 9);
  struct stat status;
  ASSERT_EQ(::stat("/dev/full", &status), 0);
  // The device must still be a device, not a regular file moved into its place.
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  // The refused write to the directory left nothing inside it either.
  EXPECT_EQ(fio_test_names_in(sub), std::set<std::string>());
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
