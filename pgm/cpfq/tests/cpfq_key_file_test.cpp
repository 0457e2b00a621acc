// Key files: reading their lines, and writing them so that only the owner
// can read them and a failed write leaves nothing half written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "cpfq_key_file.h"
#include "fio_test_files.h"

namespace cpfq_key_file_test {

// Shows how the parser sorts lines. Only an empty line or a # in the first column is skipped,
// while a line of blanks, or a name without a value, is unrecognized. Blanks before the name are
// dropped, so " #k" starts an entry named #k. Words after the value are ignored.
TEST(CpfqKeyFileLines, EachLineIsAnEntryOrItsReason) {
  const std::string k32 = "00112233445566778899aabbccddeeFF";
  const struct {
    std::string line;
    // The number of hexadecimal digits the key needs. A longer value is cut to it and reported as
    // shortened: with 64, a value of 65 digits gives its first 64. A value with fewer digits is
    // refused.
    std::size_t digits;
    CPFQ_KEY_LINE_RESULT result;
    const char* name;
    std::string value;
  } cases[] = {
      {"", 32, CPFQ_KEY_LINE_SKIPPED, "", ""},
      {"# a comment " + k32, 32, CPFQ_KEY_LINE_SKIPPED, "", ""},
      {" #k " + k32, 32, CPFQ_KEY_LINE_ENTRY, "#k", k32},
      {"key1 " + k32, 32, CPFQ_KEY_LINE_ENTRY, "key1", k32},
      {"  \tkey1\t  " + k32 + "\tmore words", 32, CPFQ_KEY_LINE_ENTRY, "key1", k32},
      {"key1 " + k32 + "\r", 32, CPFQ_KEY_LINE_ENTRY, "key1", k32},
      {"key1 " + k32 + "0", 32, CPFQ_KEY_LINE_SHORTENED, "key1", k32},
      {"key1 " + k32.substr(1), 32, CPFQ_KEY_LINE_SHORT, "key1", ""},
      {"key1 " + k32.substr(0, 31) + "g", 32, CPFQ_KEY_LINE_INVALID, "key1", ""},
      // Only the key's own digits are checked.
      {"key1 " + k32 + "g", 32, CPFQ_KEY_LINE_SHORTENED, "key1", k32},
      {"key1", 32, CPFQ_KEY_LINE_UNRECOGNIZED, "", ""},
      {"key1 \t ", 32, CPFQ_KEY_LINE_UNRECOGNIZED, "", ""},
      {" \t ", 32, CPFQ_KEY_LINE_UNRECOGNIZED, "", ""},
      {"long " + k32 + k32 + "1", 64, CPFQ_KEY_LINE_SHORTENED, "long", k32 + k32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Both strings start out filled, so a result that left old text in them would fail. A short or
    // invalid key still gives its name but clears the value, and an unrecognized line clears both.
    std::string name = "stale", value = "stale";
    EXPECT_EQ(cpfq_parse_key_file_line(c.line, c.digits, &name, &value), c.result);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(value, c.value);
  }
}

TEST(CpfqKeyFileLines, LinesEndInLineFeedOrCarriageReturnLineFeed) {
  // The carriage return goes with its line feed, the empty line keeps its place, and the last line
  // counts without a line end.
  EXPECT_EQ(cpfq_split_key_file_lines("a 1\r\nb 2\n\nc 3"), std::vector<std::string>({"a 1", "b 2", "", "c 3"}));
  // An empty text has no lines at all, rather than one empty line.
  EXPECT_EQ(cpfq_split_key_file_lines(""), std::vector<std::string>());
}

// Gives each test a temporary directory of its own, which QTemporaryDir removes with the fixture.
class CpfqKeyFileWrite : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
  std::string path(const char* name) const { return QDir(m_dir.path()).filePath(name).toStdString(); }
  // Lists plain files but no directories, so a directory that a test makes needs a check of its
  // own.
  QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }
  QTemporaryDir m_dir;
};

TEST_F(CpfqKeyFileWrite, EntriesAreWrittenInOrderForTheOwnerOnly) {
  // The names are unsorted and b_key occurs twice, so a writer that sorted the entries or merged
  // equal names would fail.
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"b_key", "0F"}, {"a_key", "a0"}, {"b_key", "11"}, {"#hash", "22"}};
  const std::string file = path("keys.key");
  std::ofstream(file) << "older and longer contents\n";
  // The earlier file is made readable for everyone whatever the umask, so the 0600 found at the
  // end has to come from the writer.
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  ASSERT_TRUE(cpfq_write_key_file(file, entries));
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A name read from " #hash" keeps its blank, or it would come back as a
  // comment.
  EXPECT_EQ(text, "b_key\t0F\na_key\ta0\nb_key\t11\n #hash\t22\n");
  std::vector<std::pair<std::string, std::string>> again;
  // Reads the text back with the parser: the blank before #hash is dropped as a leading blank and
  // the name returns unchanged. The final line feed must not yield an empty line, since that would
  // parse as skipped and end the test.
  for (const std::string& line : cpfq_split_key_file_lines(text)) {
    std::string name, value;
    ASSERT_EQ(cpfq_parse_key_file_line(line, 2, &name, &value), CPFQ_KEY_LINE_ENTRY);
    again.emplace_back(name, value);
  }
  EXPECT_EQ(again, entries);
  struct stat status;
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  // No helper file may stay beside the key file after a successful write.
  EXPECT_EQ(files(), QStringList({"keys.key"}));
}

TEST_F(CpfqKeyFileWrite, AFileThatCannotBeWrittenLeavesNothingBehind) {
  const std::vector<std::pair<std::string, std::string>> entries = {{"k", "00"}};
  // A directory that does not exist, a directory in the file's place, and
  // no name at all.
  EXPECT_FALSE(cpfq_write_key_file(path("missing/keys.key"), entries));
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("taken.key"));
  EXPECT_FALSE(cpfq_write_key_file(path("taken.key"), entries));
  EXPECT_FALSE(cpfq_write_key_file("", entries));
  // The directory taken.key does not show in this list, so the next check looks for it separately.
  EXPECT_EQ(files(), QStringList());
  EXPECT_TRUE(QFileInfo(QString::fromStdString(path("taken.key"))).isDir());
}

// Every place a key file may be saved to: the result, what the file it
// leads to holds and its permissions, and the names left beside it.
TEST_F(CpfqKeyFileWrite, KeyFilesInEveryPlace) {
  const std::vector<std::pair<std::string, std::string>> entries = {{"k", "0123456789ABCDEF"}};
  const std::string written = "k\t0123456789ABCDEF\n";
  const std::string keys = path("keys.key");
  auto text_of = [](const std::string& file) {
    struct stat status;
    // stat follows links, so a link to a regular file counts as that file. A missing file gives
    // the marker text instead of an empty string, which keeps it apart from an empty file.
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::string("<not a file>");
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  struct Case {
    const char* what;
    std::function<std::string()> prepare;  // the path to save to
    // The entry takes 19 bytes: name, tab, 16 digits and line feed. A limit of 8 therefore stops
    // the write partway, and the earlier contents must survive.
    rlim_t disk;                           // bytes the disk takes; 0: no limit
    bool ok;
    std::string left;  // in keys.key afterwards
    QStringList names;
  } cases[] = {
      {"a link to the earlier file",
       [&] {
         // The link made below has a relative target, which resolves in the directory that holds
         // the link.
         std::ofstream(keys) << "earlier\n";
         ::chmod(keys.c_str(), 0644);
         ::symlink("keys.key", path("link.key").c_str());
         return path("link.key");
       },
       0, true, written, {"keys.key", "link.key"}},
      {"a full disk", [&] { std::ofstream(keys) << "earlier\n"; return keys; }, 8, false, "earlier\n", {"keys.key"}},
      {"a link to /dev/full",
       [&] {
         std::ofstream(keys) << "earlier\n";
         ::symlink("/dev/full", path("full.key").c_str());
         return path("full.key");
       },
       0, false, "earlier\n", {"full.key", "keys.key"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& name : files()) QFile::remove(QDir(m_dir.path()).filePath(name));
    // Preparation runs before the disk limit applies, so the earlier file is written in full.
    const std::string target = c.prepare();
    auto save = [&] { return cpfq_write_key_file(target, entries); };
    EXPECT_EQ(c.disk != 0 ? fio_test_with_full_disk(c.disk, save) : save(), c.ok);
    EXPECT_EQ(text_of(keys), c.left);
    QDir dir(m_dir.path());
    // QDir::System adds device files and links that lead nowhere, so leftovers of those kinds
    // would show too. The list comes sorted by name, and the expected names have to follow that
    // order.
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot), c.names);
    struct stat status;
    // The one successful case saves through a link: the link must remain a link and the file
    // behind it must get the owner's permissions. A further successful case with a plain file as
    // its target would fail the link check.
    if (c.ok) {
      ASSERT_EQ(::lstat(target.c_str(), &status), 0);
      EXPECT_TRUE(S_ISLNK(status.st_mode));
      ASSERT_EQ(::stat(keys.c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
  }
  // The device must still be a character device. A writer that renamed a new file over the link's
  // target could, given the rights, have replaced it.
  struct stat status;
  ASSERT_EQ(::stat("/dev/full", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

}  // namespace cpfq_key_file_test
