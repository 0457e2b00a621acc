/*
 * Checks how override text becomes sections of key/value pairs and how lookups choose between
 * loaded files and the built-in table. Loaded data is static in OVERRIDE and shared by its
 * objects, so it has to be discarded between tests and between independent steps of one test. A
 * lookup needs a cursor on which select_section has succeeded; get_value and next_key then work on
 * that section. The last tests go one level up, to load_files, which picks files by name prefix,
 * and load_override_data, which combines an option file with the kit directory from the
 * environment.
 */
#include "override.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

using flashtest::TempDir;
using flashtest::write_text;

namespace {

// The environment and the loaded sections outlive a test object, so both are reset by hand before
// and after each test.
class OverrideTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    OVERRIDE::discard_loaded();
    // The text is copied before unsetenv, because the pointer from getenv need not stay valid once
    // the environment changes.
    if (const char* kit = std::getenv("VESK_KIT_QUARO2"))
      saved_kit = kit;
    unsetenv("VESK_KIT_QUARO2");
  }
  void TearDown() override
  {
    OVERRIDE::discard_loaded();
    // An empty optional means the variable was not set at all, which is restored by removing it,
    // not by setting an empty string.
    if (saved_kit)
      setenv("VESK_KIT_QUARO2", saved_kit->c_str(), 1);
    else
      unsetenv("VESK_KIT_QUARO2");
  }

  // Writes the text to a file and loads it; returns the result and stderr.
  std::pair<bool, std::string> load(const std::string& text, const std::string& name = "override.txt")
  {
    // With the default name, repeated loads in one test write to the same path; a test that needs
    // two files side by side passes two names.
    const std::string path = dir.file(name);
    write_text(path, text);
    ::testing::internal::CaptureStderr();
    // The result is kept in a local so that the captured text is fetched only after load_file has
    // written its message.
    const bool ok = OVERRIDE::load_file(path.c_str());
    return {ok, ::testing::internal::GetCapturedStderr()};
  }

  // Uses a new cursor for each lookup, so no earlier selection affects the answer. The two
  // bracketed markers tell a missing section from a missing key, and an empty value stays distinct
  // from both.
  static std::string value(const char* section, const char* key)
  {
    OVERRIDE cursor;
    if (!cursor.select_section(section))
      return "<no section>";
    const char* v = cursor.get_value(key);
    return v != nullptr ? v : "<no key>";
  }

  std::optional<std::string> saved_kit;
  TempDir dir;
};

TEST_F(OverrideTest, ParsesSectionsPairsAndComments)
{
  const auto [ok, errors] = load("# a comment line\n"
                                 "\n"
                                 "[FLASH-0001-2345]\n"
                                 "CFI[0x2A] =   0x05   # buffer size\n"
                                 "\tPRI[3]=7\n"          // leading blank: not a letter
                                 "ignored=after the error\n");
  EXPECT_FALSE(ok);
  EXPECT_EQ(errors, "Syntax error in override file (line 5)\n");
  // Pairs read before the faulty line stay available although the load returned false. The blanks
  // around the value and the trailing comment are not part of it.
  EXPECT_EQ(value("FLASH-0001-2345", "CFI[0x2A]"), "0x05");
  EXPECT_EQ(value("FLASH-0001-2345", "ignored"), "<no key>");

  OVERRIDE::discard_loaded();
  const auto [ok2, errors2] = load("[ name with blanks ]\n"
                                   "sector_size = 4096\n"
                                   "sector_size = 8192\n"
                                   "note=a=b\n"
                                   "empty=\n"
                                   "[second]\n");
  EXPECT_TRUE(ok2) << errors2;
  EXPECT_EQ(value(" name with blanks ", "sector_size"), "4096"); // first of two
  // The pair is split at its first equals sign, so the value keeps the second one.
  EXPECT_EQ(value(" name with blanks ", "note"), "a=b");
  EXPECT_EQ(value(" name with blanks ", "empty"), "");
  // Blanks inside the brackets belong to the section name, so the trimmed name finds nothing.
  EXPECT_EQ(value("name with blanks", "note"), "<no section>");

  OVERRIDE cursor;
  ASSERT_TRUE(cursor.select_section(" name with blanks "));
  std::vector<std::string> keys;
  // Passing true restarts at the first key and false moves on. Duplicate keys are listed in file
  // order, although get_value returns only the first one's value.
  for (const char* key = cursor.next_key(true); key != nullptr; key = cursor.next_key(false))
    keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"sector_size", "sector_size", "note", "empty"}));
  EXPECT_EQ(cursor.next_key(false), nullptr); // stays at the end
  EXPECT_STREQ(cursor.next_key(true), "sector_size");
  EXPECT_EQ(cursor.get_source(), dir.file("override.txt"));

  ASSERT_TRUE(cursor.select_section("second"));
  // A header without pairs still makes a section: it can be selected but has no keys.
  EXPECT_EQ(cursor.next_key(true), nullptr);
}

TEST_F(OverrideTest, SyntaxErrorsNameTheirLine)
{
  // With "key=" in front, the line has 604 characters.
  const std::string long_value = "key=" + std::string(600, 'x') + "\n";
  const struct {
    const char* what;
    std::string text;
    int line;
  } cases[] = {
      {"pair before any section", "# header comes later\nkey=value\n[S]\n", 2},
      {"no equals sign", "[S]\nkey=value\nno equals sign\n", 3},
      {"key not starting with a letter", "[S]\n=value\n", 2},
      {"digit first", "[S]\n1key=value\n", 2},
      {"unterminated header", "[S\n", 1},
      {"line longer than 511 characters", "[S]\n" + long_value, 2},
  };
  for (const auto& c : cases) {
    // A failed load keeps the sections read before the error, so without this a row would start
    // with the S section of an earlier one.
    OVERRIDE::discard_loaded();
    const auto [ok, errors] = load(c.text);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(errors, "Syntax error in override file (line " + std::to_string(c.line) + ")\n") << c.what;
  }

  // A long comment is not a long line.
  OVERRIDE::discard_loaded();
  EXPECT_TRUE(load("[S]\nkey=v # " + std::string(600, 'c') + "\n").first);
  EXPECT_EQ(value("S", "key"), "v");
}

TEST_F(OverrideTest, LoadedSectionsHideBuiltInOnes)
{
  EXPECT_EQ(value("KFDS-12", "sector_size"), "65536");
  EXPECT_EQ(value("KFDS-202018", "sector_size"), "262144");
  EXPECT_EQ(value("FLASH-00BF-2781", "CFI[0x2C]"), "0x01");
  // A change that adds or removes an entry of the built-in table must update this count.
  EXPECT_EQ(OVERRIDE::s_builtin.size(), 19u);
  OVERRIDE builtin;
  ASSERT_TRUE(builtin.select_section("KFDS-12"));
  // A null source marks a built-in section; a loaded one gives the path of its file.
  EXPECT_EQ(builtin.get_source(), nullptr);

  // The lower-case section stands first, so a lookup that ignored case would find 1 for KFDS-12
  // instead of 4096.
  ASSERT_TRUE(load("[kfds-12]\nsector_size=1\n[KFDS-12]\nsector_size = 4096\n", "first.txt").first);
  ASSERT_TRUE(load("[KFDS-12]\nsector_size = 2048\n[FLASH-20-7E]\nCFI[0x2A]=0x04\n", "second.txt").first);
  EXPECT_EQ(value("KFDS-12", "sector_size"), "4096");   // earlier file first
  EXPECT_EQ(value("KFDS-12", "sector_count"), "<no key>"); // whole section hidden
  EXPECT_EQ(value("kfds-12", "sector_size"), "1");       // names are case-sensitive
  EXPECT_EQ(value("FLASH-20-7E", "CFI[0x2A]"), "0x04");
  // No loaded file names KFDS-13, so the built-in section still answers.
  EXPECT_EQ(value("KFDS-13", "sector_count"), "16");
  EXPECT_EQ(value("KFDS-99", "sector_count"), "<no section>");

  OVERRIDE cursor;
  // A new cursor has no section selected, and both calls answer null.
  EXPECT_EQ(cursor.next_key(true), nullptr);
  EXPECT_EQ(cursor.get_value("sector_size"), nullptr);
  ASSERT_TRUE(cursor.select_section("KFDS-12"));
  EXPECT_FALSE(cursor.select_section("KFDS-99")); // a failed selection clears the old one
  EXPECT_EQ(cursor.get_value("sector_size"), nullptr);
}

TEST_F(OverrideTest, MissingAndEmptyFiles)
{
  const std::string missing = dir.file("missing.txt");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(OVERRIDE::load_file(missing.c_str()));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Unable to open override file \"" + missing + "\"\n");

  EXPECT_TRUE(load("").first);
  EXPECT_TRUE(OVERRIDE::s_loaded.empty());
}

TEST_F(OverrideTest, DirectoryLoadsOnlyFilesWithThePrefix)
{
  const std::string bin = dir.file("bin");
  std::filesystem::create_directory(bin);
  write_text(bin + "/quaro2-flash-override-a.txt", "[FLASH-0001-0001]\nCFI[0x13]=0x02\n");
  // This text has no section and no equals sign, so loading it would be a syntax error; the true
  // result below shows that it was skipped.
  write_text(bin + "/other.txt", "this is no override file\n");

  EXPECT_TRUE(OVERRIDE::load_files(bin.c_str(), "quaro2-flash-override"));
  EXPECT_EQ(value("FLASH-0001-0001", "CFI[0x13]"), "0x02");
  EXPECT_EQ(OVERRIDE::s_loaded.size(), 1u);

  // A directory that does not exist counts as success, unlike a missing file given to load_file.
  EXPECT_TRUE(OVERRIDE::load_files(dir.file("no-such-dir").c_str(), "quaro2-flash-override"));

  // The valid file is still in the directory, so one bad file is enough to make the whole call
  // return false.
  write_text(bin + "/quaro2-flash-override-b.txt", "[S]\nbroken\n");
  OVERRIDE::discard_loaded();
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(OVERRIDE::load_files(bin.c_str(), "quaro2-flash-override"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Syntax error in override file (line 2)\n");
}

TEST_F(OverrideTest, KitDirectoryAndOptionFile)
{
  // The kit path holds shell metacharacters: it must be used as a plain path.
  const std::string kit = dir.file("kit $(touch hacked); `touch hacked2`");
  std::filesystem::create_directories(kit + "/bin");
  // The name is the bare prefix with nothing after it, which has to match as well.
  write_text(kit + "/bin/quaro2-flash-override", "[KFDS-12]\nsector_size=1024\n");
  const std::string option_file = dir.file("option.txt");
  write_text(option_file, "[KFDS-12]\nsector_size=512\n");

  EXPECT_EQ(load_override_data(nullptr), 0); // variable unset: nothing loaded
  EXPECT_TRUE(OVERRIDE::s_loaded.empty());

  setenv("VESK_KIT_QUARO2", kit.c_str(), 1);
  EXPECT_EQ(load_override_data(nullptr), 0);
  EXPECT_EQ(value("KFDS-12", "sector_size"), "1024");

  OVERRIDE::discard_loaded();
  EXPECT_EQ(load_override_data(option_file.c_str()), 0);
  EXPECT_EQ(value("KFDS-12", "sector_size"), "512"); // the option's file comes first
  // Both files are loaded: the kit's 1024 is hidden by the option file's 512, not dropped.
  EXPECT_EQ(OVERRIDE::s_loaded.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(dir.file("hacked")));
  // Relative names are checked too, because a command run from this process would create its files
  // in the current directory.
  EXPECT_FALSE(std::filesystem::exists("hacked"));
  EXPECT_FALSE(std::filesystem::exists("hacked2"));

  OVERRIDE::discard_loaded();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(load_override_data(dir.file("missing.txt").c_str()), 4);
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(OVERRIDE::s_loaded.empty()); // the kit files are not read after a failure

  // Without an equals sign the kit file itself is now faulty, and that gives the same status 4 as
  // a missing option file.
  write_text(kit + "/bin/quaro2-flash-override", "[KFDS-12]\nsector_size\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(load_override_data(nullptr), 4);
  ::testing::internal::GetCapturedStderr();

  setenv("VESK_KIT_QUARO2", "", 1); // empty counts as unset
  OVERRIDE::discard_loaded();
  EXPECT_EQ(load_override_data(nullptr), 0);
  EXPECT_TRUE(OVERRIDE::s_loaded.empty());
}

} // namespace
