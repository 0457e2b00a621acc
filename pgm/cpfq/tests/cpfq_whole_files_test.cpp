// Generate with inputs that are no files and an output that cannot be
// written whole: the messages a user sees and what is left on disk.
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "cpfq_generate_fixture.h"
#include "fio_test_files.h"

namespace cpfq_whole_files_test {

class CpfqWholeFilesTest : public CpfqGenerateFixture {
 protected:
  // Puts a directory in the place of an added input.
  static void make_directory_of(const std::string& file) {
    std::remove(file.c_str());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(file)));
  }
  std::set<std::string> names() const { return fio_test_names_in(m_dir.path().toStdString()); }
};

// An input that became a directory after it was added is named as a
// missing file, and nothing is converted or written.
TEST_F(CpfqWholeFilesTest, AnInputThatIsADirectoryIsNamedAsAMissingFile) {
  open_window();
  const struct {
    const char* what;
    int type;
    const char* area;
    std::vector<std::string> inputs;  // the last one becomes a directory
    const char* output;
    std::uint32_t id;
    const char* text;  // before the directory's path
  } cases[] = {
      {"a SOF file of a raw binary", CPFQ_TYPE_RBF, "SOF Data", {"design.sof"}, "refused.rbf", 206009,
       "Cannot find file "},
      {"an input of merged MSF files", CPFQ_TYPE_MSF, "MSF Data", {"one.msf", "two.msf"}, "refused.msf", 206009,
       "Cannot find file "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    choose(type_combo(), c.type);
    set_output(path(c.output));
    const int area = top_row_named(c.area);
    ASSERT_GE(area, 0);
    for (const std::string& input : c.inputs) add_file_at(top(area), sof(input, "KFX17", {1, 2, 3}));
    const std::string directory = path(c.inputs.back());
    make_directory_of(directory);
    pgmio_stub_clear();
    MSG_CAPTURE capture;
    generate();
    ASSERT_EQ(capture.prompted().size(), 1u);
    EXPECT_EQ(capture.prompted()[0].id, c.id);
    EXPECT_EQ(capture.prompted()[0].text, c.text + directory);
    EXPECT_TRUE(calls("PGMIO_F2P::").empty());
    EXPECT_TRUE(calls("PGMIO_PR_INTERFACE::").empty());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path(c.output))));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(directory)).isDir());
    for (std::size_t i = 0; i < c.inputs.size(); ++i) {
      click_row(below(top(area), 0));
      click("Remove");
    }
  }
}

// A PMSF's mask that became a directory: "No input file specified", as
// for a missing mask, and no conversion runs.
TEST_F(CpfqWholeFilesTest, APmsfMaskThatIsADirectoryIsAMissingInput) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_PMSF);
  const std::string output = path("out.pmsf");
  set_output(output);
  add_file_at(top(top_row_named("SOF Data")), sof("design.sof", "KFX17", {0xFF, 0x0F}));
  add_file_at(top(top_row_named("MSF Data")), sof("mask.msf", "KFX17", {0xF0, 0xF0}));
  make_directory_of(path("mask.msf"));
  pgmio_stub_clear();
  MSG_CAPTURE capture;
  generate();
  ASSERT_EQ(capture.prompted().size(), 1u);
  EXPECT_EQ(capture.prompted()[0].id, 206025u);
  EXPECT_EQ(capture.prompted()[0].text, "No input file specified");
  EXPECT_TRUE(calls("PGMIO_PR_INTERFACE::").empty());
  EXPECT_EQ(names(), (std::set<std::string>{"design.sof", "mask.msf"}));
}

// Generate over an earlier output on a disk that fills up: the failure is
// shown, and the earlier output is left as it was with nothing beside it.
TEST_F(CpfqWholeFilesTest, AFailedGenerateLeavesTheEarlierOutput) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_RBF);
  add_file_at(top(0), sof("design.sof", "KFX17", std::vector<std::uint8_t>(64, 0x5A)));
  const std::string output = path("kept.rbf");
  set_output(output);
  const std::string before = "an older file\n";
  text_file("kept.rbf", before);
  MSG_CAPTURE capture;
  capture.script_answers({MSG_ANSWER_YES});
  fio_test_with_full_disk(32, [this] {
    generate();
    return 0;
  });
  ASSERT_EQ(capture.prompted().size(), 2u);
  EXPECT_EQ(capture.prompted()[0].id, 206001u);
  EXPECT_EQ(capture.prompted()[1].id, 206016u);
  EXPECT_EQ(capture.prompted()[1].text, "Failed to generate " + output + ": cannot write " + output);
  EXPECT_EQ(slurp(output), before);
  EXPECT_EQ(names(), (std::set<std::string>{"design.sof", "kept.rbf"}));
}

}  // namespace cpfq_whole_files_test
