/*
 * Checks path splitting and editing, and the lookups of extensions, filters and file types, by
 * comparing exact texts. The cases create no files; the outside state they touch is the process's
 * current directory.
 */
#include <gtest/gtest.h>

#include "core_fileio.h"

namespace {

// A dot counts only within the last component, so "a.b/c" has no extension, while a leading dot
// does count: ".hidden" yields "hidden". The directory of "/x.jbc" stays "/" rather than becoming
// empty.
TEST(CoreFileioPath, PartsOfPaths) {
  struct Case {
    const char* path;
    const char* ext;
    const char* name;
    const char* dir;
  } cases[] = {
      {"designs/top.POF", "POF", "top.POF", "designs"},
      {"top", "", "top", ""},
      {"a.b/c", "", "c", "a.b"},
      {"/x.jbc", "jbc", "x.jbc", "/"},
      {"dir/.hidden", "hidden", ".hidden", "dir"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    FIO_PATH p(c.path);
    EXPECT_EQ(p.extension(), c.ext) << c.path;
    EXPECT_EQ(p.file_name(), c.name) << c.path;
    EXPECT_EQ(p.directory(), c.dir) << c.path;
  }
}

// Each edit works on the result of the one before, so the order of the steps matters.
TEST(CoreFileioPath, EditsAndRelativePaths) {
  FIO_PATH p("out/chain.cdf");
  p.set_extension("jam");
  EXPECT_EQ(p.text(), "out/chain.jam");
  p.set_extension(".svf");
  EXPECT_EQ(p.text(), "out/chain.svf");
  p.set_directory("/tmp/work");
  EXPECT_EQ(p.text(), "/tmp/work/chain.svf");
  p.set_file_name("k.key");
  EXPECT_EQ(p.text(), "/tmp/work/k.key");
  EXPECT_EQ(p.get_relative_to("/tmp"), "work/k.key");
  // "/tmp/wo" is a prefix of the text but not a whole component of the path, so the path comes
  // back unchanged.
  EXPECT_EQ(p.get_relative_to("/tmp/wo"), "/tmp/work/k.key");
  EXPECT_EQ(FIO_PATH("rel.pof").full_path().front(), '/');
}

TEST(CoreFileioRegistry, ExtensionsFiltersAndCurrentDirectory) {
  EXPECT_STREQ(FIO_EXTENSION_TYPE_INFO::get_extension_string(80), ".jbc");
  EXPECT_STREQ(FIO_EXTENSION_TYPE_INFO::get_extension_string(81), ".jam");
  EXPECT_STREQ(fio_get_extension_string(12345), "");
  EXPECT_EQ(fio_get_file_type_filter(167), "Key Files (*.key)");
  EXPECT_EQ(fio_get_file_type_filter(1), "");
  // Two bytes hold one character and the terminator; a longer directory must be refused, not cut
  // short.
  char small[2];
  EXPECT_FALSE(FIO_FILE_SYSTEM::get_current_directory(small, sizeof small));
  char buffer[4096];
  ASSERT_TRUE(FIO_FILE_SYSTEM::get_current_directory(buffer, sizeof buffer));
  EXPECT_EQ(buffer[0], '/');
}

TEST(CoreFileioTypes, ExtensionsOfProgrammingFileTypes) {
  const std::vector<std::string> programming = fio_get_file_type_extensions(FIO_FLAG_PROGRAMMING_FILE);
  const std::vector<std::string> expected = {".jbc", ".jam",  ".sof", ".ekp", ".pof", ".jic",  ".hexout",
                                             ".rbf", ".ttf", ".rpd", ".pmsf", ".msf", ".hiof"};
  // Vector equality also fixes the order of the list.
  EXPECT_EQ(programming, expected);
  EXPECT_TRUE(fio_get_file_type_extensions(0).empty());
  const std::vector<std::string> all = fio_get_file_type_extensions(FIO_FLAG_ALL_TYPES);
  EXPECT_EQ(all, expected);  // the other types carry no flag
  EXPECT_STREQ(fio_get_extension_string(196), ".rpd");
  EXPECT_EQ(fio_get_file_type_filter(193), "Hexadecimal (Intel-Format) Output Files (*.hexout)");
}

}  // namespace
