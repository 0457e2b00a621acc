// Conversion setup files in the window: a setup saved and opened again
// gives back the controls and the tree; setups the window cannot use are
// refused with one message and leave the window as it was.
#include <QComboBox>

#include <fstream>

#include "cpfq_generate_fixture.h"
#include "pgmio_cof.h"

namespace cpfq_setup_files_test {

using BYTES = std::vector<std::uint8_t>;

class CpfqSetupFilesTest : public CpfqGenerateFixture {
 protected:
  // What the user sees of the window: controls, then the tree.
  std::string state() const {
    std::string out = type_combo()->currentText().toStdString() + "|" + device_combo()->currentText().toStdString() +
                      "|" + mode_combo()->currentText().toStdString() + "|" +
                      filename_edit()->text().toStdString() + "\n";
    return out + dump();
  }
  static std::string messages(const MSG_CAPTURE& capture) {
    std::string out;
    for (const auto& e : capture.prompted()) out += "prompt " + std::to_string(e.id) + " " + e.text + "\n";
    for (const auto& e : capture.posted()) out += "post " + std::to_string(e.id) + " " + e.text + "\n";
    return out;
  }
  // Types `file` into the open file dialog and accepts it.
  void choose_in_file_dialog(const QString& opener, const std::string& file) {
    run_modal<QFileDialog>(opener, [&file](QFileDialog* d) {
      QLineEdit* name = d->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setFocus();
      name->selectAll();
      QTest::keyClicks(name, QString::fromStdString(file));
      QTest::keyClick(name, Qt::Key_Return);
      if (d->isVisible()) {
        ADD_FAILURE() << "the file dialog did not take " << file;
        d->reject();
      }
    });
  }
  // A setup of one SOF file on page 0 for an output of `extension`.
  PGMIO_COF_SETUP one_sof_setup(const std::string& extension) {
    PGMIO_COF_SETUP s;
    s.output_path = path("crafted." + extension);
    s.device = "KFDE16";
    s.rankings = {{PGMIO_CCF::RANK_SOF_DATA, 0}};
    s.pages[0] = PGMIO_COF_PAGE();
    PGMIO_COF_SOF sof;
    sof.path = sof_path_;
    sof.device = "KFX17";
    s.sof_files = {sof};
    return s;
  }
  std::string write_setup(const std::string& name, const PGMIO_COF_SETUP& s) {
    EXPECT_TRUE(pgmio_cof_write(path(name), s));
    return path(name);
  }
  std::string sof_path_;
};

// Each type: the tree a user builds, saved, the window changed, opened.
TEST_F(CpfqSetupFilesTest, SaveThenOpenRestoresControlsAndTree) {
  open_window();
  const std::string first = sof("first.sof", "KFX17", BYTES{1, 2, 3});
  const std::string second = sof("second.sof", "kfx17", BYTES{4, 5});
  const struct {
    const char* name;
    int type;
    const char* device;  // "" keeps the type's device
    int sof_files;
  } cases[] = {
      {"hexout", CPFQ_TYPE_HEXOUT, "", 1},       {"rbf", CPFQ_TYPE_RBF, "", 2},
      {"ttf", CPFQ_TYPE_TTF, "", 1},             {"pof enhanced", CPFQ_TYPE_POF, "", 2},
      {"pof cfi flash", CPFQ_TYPE_POF, "CFI_32Mb", 1},
      {"pof nand flash", CPFQ_TYPE_POF, "NAND_512Mb", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    choose(type_combo(), c.type);
    if (c.device[0] != '\0') choose(device_combo(), QString(c.device));
    set_output(path(std::string("out_") + std::to_string(c.type) + "." + c.name));
    const int page = top_row_named("SOF Data");
    ASSERT_GE(page, 0) << dump();
    add_file_at(top(page), first);
    if (c.sof_files > 1) add_file_at(top(top_row_named("SOF Data")), second);
    const std::string before = state();
    const std::string setup = path(std::string("setup_") + std::to_string(c.type) + c.device + ".cof");
    {
      MSG_CAPTURE capture;
      ASSERT_TRUE(m_window->save_cof(FIO_PATH(setup))) << messages(capture);
      ASSERT_EQ(capture.prompted().size(), 1u) << messages(capture);
      EXPECT_EQ(capture.prompted()[0].id, 206007u);
      EXPECT_EQ(capture.prompted()[0].text, "Saved Conversion Setup File " + setup);
    }
    choose(type_combo(), CPFQ_TYPE_JIC);
    ASSERT_NE(state(), before);
    {
      MSG_CAPTURE capture;
      ASSERT_TRUE(m_window->load_cof(FIO_PATH(setup))) << messages(capture);
      EXPECT_TRUE(capture.prompted().empty()) << messages(capture);
    }
    EXPECT_EQ(state(), before);
  }
}

// The two buttons with their file dialogs: a name with another extension
// is saved to and opened from the ".cof" file of that name.
TEST_F(CpfqSetupFilesTest, ButtonsSaveAndOpenTheCofFileOfTheNameChosen) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_RBF);
  set_output(path("design.rbf"));
  add_file_at(top(top_row_named("SOF Data")), sof("design.sof", "KFX17", BYTES{9, 8, 7}));
  const std::string before = state();
  {
    MSG_CAPTURE capture;
    choose_in_file_dialog("Save Conversion Setup...", path("saved.txt"));
    ASSERT_EQ(capture.prompted().size(), 1u) << messages(capture);
    EXPECT_EQ(capture.prompted()[0].text, "Saved Conversion Setup File " + path("saved.cof"));
  }
  EXPECT_STREQ(m_window->get_setup_file_path().c_str(), path("saved.cof").c_str());
  PGMIO_COF_SETUP written;
  ASSERT_TRUE(pgmio_cof_read(path("saved.cof"), &written, nullptr));
  EXPECT_EQ(written.output_path, path("design.rbf"));

  choose(type_combo(), CPFQ_TYPE_HEXOUT);
  text_file("saved.rbf", "not a setup");  // the dialog takes existing files only
  {
    MSG_CAPTURE capture;
    choose_in_file_dialog("Open Conversion Setup Data...", path("saved.rbf"));
    EXPECT_TRUE(capture.prompted().empty()) << messages(capture);
  }
  EXPECT_EQ(state(), before);
  EXPECT_STREQ(m_window->get_setup_file_path().c_str(), path("saved.cof").c_str());
}

// Refused setups: one message, nothing of the window changed.
TEST_F(CpfqSetupFilesTest, SetupsTheWindowCannotUseAreRefusedBeforeAnythingChanges) {
  open_window();
  sof_path_ = sof("good.sof", "KFX17", BYTES{1});
  choose(type_combo(), CPFQ_TYPE_RBF);
  set_output(path("kept.rbf"));
  add_file_at(top(top_row_named("SOF Data")), sof("kept.sof", "KFX17", BYTES{2}));
  const std::string before = state();

  PGMIO_COF_SETUP two_main = one_sof_setup("pof");
  two_main.main_block_files = {{path("a.hex"), true, 0}, {path("b.hex"), true, 0}};
  PGMIO_COF_SETUP two_bottom = one_sof_setup("pof");
  two_bottom.bottom_boot_files = {{path("a.hex"), true, 0}, {path("b.hex"), true, 0}};
  PGMIO_COF_SETUP top_boot = one_sof_setup("pof");
  top_boot.top_boot_files = {{path("a.hex"), true, 0}};
  PGMIO_COF_SETUP foreign_mode = one_sof_setup("rbf");
  foreign_mode.config_scheme = 1;  // a mode the raw binary type does not offer
  PGMIO_COF_SETUP nand = one_sof_setup("pof");
  nand.device = "NAND_512Mb";
  nand.nand_reserved_start = 0xFFFFFFFFu;
  std::ofstream(path("crafted.cof"), std::ios::binary)
      << std::string("cof 6\nsof 0 0 0 0 0 ") + std::string(5000, 'A') + " \x01\xFF%ZZ\nend\n";
  std::ofstream(path("not_a_setup.cof"), std::ios::binary) << "\x7F" "ELF\x02\x01\x01";

  const struct {
    const char* name;
    std::string file;
    std::uint32_t id;
    std::string text;
  } cases[] = {
      {"two main-block files", write_setup("two_main.cof", two_main), 206005,
       "Cannot add multiple HEX files to Main Block Data item"},
      {"two bottom-boot files", write_setup("two_bottom.cof", two_bottom), 206005,
       "Cannot add multiple HEX files to Bottom Boot Data item"},
      {"top-boot file", write_setup("top_boot.cof", top_boot), 206004,
       "Top Boot Data is not supported in current version of the Xandel II software"},
      {"scheme outside the type's modes", write_setup("foreign_mode.cof", foreign_mode), 206003,
       "Unrecognized file format"},
      {"NAND without reserved block", write_setup("nand.cof", nand), 206003, "Unrecognized file format"},
      {"crafted text", path("crafted.cof"), 206003, "Unrecognized file format"},
      {"another kind of file", path("not_a_setup.cof"), 206003, "Unrecognized file format"},
      {"no such file", path("missing.cof"), 206003, "Unrecognized file format"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_window->load_cof(FIO_PATH(c.file)));
    ASSERT_EQ(capture.prompted().size(), 1u) << messages(capture);
    EXPECT_EQ(capture.prompted()[0].id, c.id);
    EXPECT_EQ(capture.prompted()[0].text, c.text);
    EXPECT_EQ(state(), before);
  }
}

// Setups that load with a message: an older format (its CFI flash name
// becomes the NAND entry with the reserved block), files that cannot be
// loaded, and CvP for a SOF without CvP.
TEST_F(CpfqSetupFilesTest, SetupsThatLoadWithAMessage) {
  open_window();
  sof_path_ = sof("good.sof", "KFX17", BYTES{1, 2});

  PGMIO_COF_SETUP older = one_sof_setup("pof");
  older.version = 4;
  older.device = "CFI_512Mb";
  const std::string older_file = write_setup("older.cof", older);
  {
    MSG_CAPTURE capture;
    ASSERT_TRUE(m_window->load_cof(FIO_PATH(older_file))) << messages(capture);
    ASSERT_EQ(capture.prompted().size(), 1u) << messages(capture);
    EXPECT_EQ(capture.prompted()[0].id, 206006u);
    EXPECT_EQ(capture.prompted()[0].text,
              "Conversion Setup File " + older_file + " is in an older Conversion Setup File format");
  }
  EXPECT_EQ(device_combo()->currentText(), "NAND_512Mb");
  EXPECT_EQ(top_row_named("NAND Flash Reserved Block"), 1) << dump();
  EXPECT_GE(top_row_named("SOF Data"), 0) << dump();
  EXPECT_EQ(m_window->get_file_model()->rowCount(top(top_row_named("SOF Data"))), 1) << dump();

  PGMIO_COF_SETUP partial = one_sof_setup("rbf");
  PGMIO_COF_SOF lost = partial.sof_files[0];
  lost.position = 1;
  lost.path = path("gone.sof");
  partial.sof_files.push_back(lost);
  const std::string partial_file = write_setup("partial.cof", partial);
  {
    MSG_CAPTURE capture;
    ASSERT_TRUE(m_window->load_cof(FIO_PATH(partial_file))) << messages(capture);
    ASSERT_EQ(capture.prompted().size(), 1u) << messages(capture);
    EXPECT_EQ(capture.prompted()[0].id, 206028u);
    EXPECT_EQ(capture.prompted()[0].text, "Unable to load all the programming files specified in " + partial_file +
                                              ". See the System tab of the Messages window for more details.");
  }
  EXPECT_EQ(type_combo()->currentIndex(), CPFQ_TYPE_RBF);
  EXPECT_EQ(dump(), "SOF Data|Page_0|\n  good.sof|KFX17|\n");

  PGMIO_COF_SETUP cvp = one_sof_setup("rbf");
  cvp.flags = PGMIO_COF_CVP;
  const std::string cvp_file = write_setup("cvp.cof", cvp);
  {
    MSG_CAPTURE capture;
    ASSERT_TRUE(m_window->load_cof(FIO_PATH(cvp_file))) << messages(capture);
    ASSERT_EQ(capture.posted().size(), 1u) << messages(capture);
    EXPECT_EQ(capture.posted()[0].id, 14898u);
    EXPECT_EQ(capture.posted()[0].text,
              "Create CvP files option is enabled in the specified Conversion Setup File. However, this option will "
              "be disabled as the current SOF file loaded does not have CvP feature enabled.");
    ASSERT_EQ(capture.prompted().size(), 1u) << messages(capture);
    EXPECT_EQ(capture.prompted()[0].id, 14899u);
    EXPECT_EQ(capture.prompted()[0].text,
              "Current design SOF does not support CvP. Unable to enable \"Create CvP Files\" checkbox. See the "
              "System tab of the Messages window for more details.");
  }
  for (QCheckBox* box : m_window->findChildren<QCheckBox*>())
    if (box->text().contains("CvP")) {
      EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    }
}

}  // namespace cpfq_setup_files_test
