// Every reader of a named file refuses a directory as a missing file, and
// every writer writes its file whole or reports that it did not, leaving an
// earlier file as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fio_test_files.h"
#include "pgmio_ccf.h"
#include "pgmio_cof.h"
#include "pgmio_files.h"
#include "pgmio_pr_interface.h"
#include "pgmio_text_file.h"
#include "prog_io.h"

namespace pgmio_whole_files_test {

// The bytes of a regular file ("" for anything else).
std::string contents(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::string();
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PgmioWholeFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    pgmio_stub_clear();
    PGM_DEVICE_INDEX::add_device(PGM_DEVICE("KFX17", 1701, 17, 17, PGM_JTAG_INFO(10)));
    std::string pattern = ::testing::TempDir() + "pgmio_whole_XXXXXX";
    ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
    m_dir = pattern;
    PGMIO_TEXT_FILE input;
    input.device = "KFX17";
    input.data.assign(64, 0xA5);
    input.bits = 8 * input.data.size();
    ASSERT_TRUE(pgmio_text_file_write(m_dir + "/in.sof", input));
    m_input = m_dir + "/in.sof";
  }
  void TearDown() override {
    PGM_DEVICE_INDEX::reset();
    pgmio_stub_clear();
    std::system(("rm -rf '" + m_dir + "'").c_str());
  }
  std::string path(const std::string& name) const { return m_dir + "/" + name; }
  std::string m_dir;
  std::string m_input;
};

// Readers given a directory: the message of a missing file, with its name.
TEST_F(PgmioWholeFiles, ADirectoryIsReadAsAMissingFile) {
  ASSERT_EQ(::mkdir(path("d.sof").c_str(), 0755), 0);
  const std::string dir = path("d.sof");
  const std::string missing = path("missing.sof");
  struct Case {
    const char* reader;
    const char* message;  // before the path
    std::function<bool(const std::string&, std::string*)> read;
  } cases[] = {
      {"programming file", "line 0: cannot open ",
       [](const std::string& p, std::string* error) {
         PGMIO_TEXT_FILE file;
         return pgmio_text_file_read(p, &file, error);
       }},
      {"conversion setup", "cannot open ",
       [](const std::string& p, std::string* error) {
         PGMIO_COF_SETUP setup;
         return pgmio_cof_read(p, &setup, error);
       }},
  };
  for (const Case& c : cases) {
    for (const std::string& p : {missing, dir}) {
      std::string error;
      EXPECT_FALSE(c.read(p, &error)) << c.reader << " " << p;
      EXPECT_EQ(error, c.message + p) << c.reader;
    }
  }
  // A programming file of a directory gives no data to a conversion.
  auto ccf = std::make_unique<PGMIO_CCF>(FIO_PATH(path("out.rbf")), "KFDE16", nullptr, 1, 0, false, 10.0, 1.0,
                                         false, true);
  EXPECT_FALSE(ccf->add_sof_file(FIO_PATH(dir), 0, 0, 0));
  EXPECT_FALSE(
      PGMIO_PR_INTERFACE::merge_pr_files({FIO_PATH(dir)}, FIO_PATH(path("m.msf")), PGMIO_PR_MERGE_MSF));
  EXPECT_EQ(pgmio_stub_last_error(), "cannot read " + dir);
  EXPECT_EQ(fio_test_names_in(m_dir), (std::set<std::string>{"in.sof", "d.sof"}));
}

// Each writer in each place it may be asked to write: its result, the
// reason a conversion gives, and what is left under the name and beside it.
TEST_F(PgmioWholeFiles, WritersWriteWholeFilesOrNoneAndSaySo) {
  struct Writer {
    const char* name;
    bool conversion;  // reports "cannot write <path>" in pgmio_stub_last_error
    std::function<bool(const std::string&)> write;
  };
  const std::string input = m_input;
  const Writer writers[] = {
      {"programming file", false,
       [](const std::string& p) {
         PGMIO_TEXT_FILE file;
         file.device = "KFX17";
         file.data.assign(40, 0x11);
         file.bits = 8 * file.data.size();
         return pgmio_text_file_write(p, file);
       }},
      {"conversion setup", false,
       [](const std::string& p) {
         PGMIO_COF_SETUP setup;
         setup.device = "KFDE16";
         return pgmio_cof_write(p, setup);
       }},
      {"Generate's output", true,
       [input](const std::string& p) {
         PGMIO_CCF ccf(FIO_PATH(p), "KFDE16", nullptr, 1, 0, false, 10.0, 1.0, false, true);
         return ccf.add_sof_file(FIO_PATH(input), 0, 0, 0) && PGMIO_F2P::convert_sram_files(&ccf);
       }},
      {"merged partial-reconfiguration files", true,
       [input](const std::string& p) {
         return PGMIO_PR_INTERFACE::merge_pr_files({FIO_PATH(input)}, FIO_PATH(p), PGMIO_PR_MERGE_PMSF);
       }},
      {"STAPL program", false,
       [](const std::string& p) {
         pgmio_stub_set_jam_program(std::vector<std::uint8_t>(40, 0x4A), 3);
         PGMIO_JAM jam;
         return jam.create_output_file({}, p.c_str(), false);
       }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    // A full device.
    EXPECT_FALSE(w.write("/dev/full"));
    if (w.conversion) {
      EXPECT_EQ(pgmio_stub_last_error(), "cannot write /dev/full");
    }
    struct stat status;
    ASSERT_EQ(::stat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));

    // A disk that fills up half way: the earlier file stays, nothing beside.
    std::ofstream(path("out.pof")) << "earlier";
    EXPECT_FALSE(fio_test_with_full_disk(16, [&] { return w.write(path("out.pof")); }));
    if (w.conversion) {
      EXPECT_EQ(pgmio_stub_last_error(), "cannot write " + path("out.pof"));
    }
    EXPECT_EQ(contents(path("out.pof")), "earlier");
    EXPECT_EQ(fio_test_names_in(m_dir), (std::set<std::string>{"in.sof", "out.pof"}));

    // A directory in the file's place stays a directory.
    ASSERT_EQ(::mkdir(path("d.pof").c_str(), 0755), 0);
    EXPECT_FALSE(w.write(path("d.pof")));
    EXPECT_EQ(fio_test_names_in(path("d.pof")), std::set<std::string>());

    // A link keeps its link; the file it leads to is replaced whole.
    ASSERT_EQ(::symlink("out.pof", path("link.pof").c_str()), 0);
    EXPECT_TRUE(w.write(path("link.pof")));
    char target[64] = "";
    EXPECT_EQ(::readlink(path("link.pof").c_str(), target, sizeof target - 1), 7);
    EXPECT_NE(contents(path("out.pof")), "earlier");
    EXPECT_EQ(fio_test_names_in(m_dir), (std::set<std::string>{"in.sof", "out.pof", "d.pof", "link.pof"}));
    ::unlink(path("link.pof").c_str());
    ::unlink(path("out.pof").c_str());
    ::rmdir(path("d.pof").c_str());
  }
}

}  // namespace pgmio_whole_files_test
