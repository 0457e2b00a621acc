// Conversion setup files in the window: a setup saved and opened again
// gives back the controls and the tree; setups the window cannot use are
// refused with one message and leave the window as it was.
#include <QComboBox>
#include <QDir>
#include <QFile>

#include <fstream>

#include "cpfq_generate_fixture.h"
#include "pgm_chain_element.h"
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
  // The first file also carries the HPS I/O data that an HPS I/O file asks for.
  const std::string first = sof("first.sof", "KFX17", BYTES{1, 2, 3}, 0, PGMIO_CAPABILITY_HPS_IOCSR);
  const std::string second = sof("second.sof", "kfx17", BYTES{4, 5});
  const struct {
    const char* name;
    int type;
    const char* device;  // "" keeps the type's device
    int sof_files;
    const char* mode;  // "" keeps the device's mode
  } cases[] = {
      {"hexout", CPFQ_TYPE_HEXOUT, "", 1, ""},
      {"rbf", CPFQ_TYPE_RBF, "", 2, ""},
      {"ttf", CPFQ_TYPE_TTF, "", 1, ""},
      {"pof enhanced", CPFQ_TYPE_POF, "", 2, ""},
      {"pof cfi flash", CPFQ_TYPE_POF, "CFI_32Mb", 1, ""},
      {"hiof", CPFQ_TYPE_HIOF, "", 1, ""},
      {"jic", CPFQ_TYPE_JIC, "", 1, ""},
      {"pof nand flash", CPFQ_TYPE_POF, "NAND_512Mb", 1, ""},
      // Modes of one stream wider than a bit: their files take no lane.
      {"pof parallel", CPFQ_TYPE_POF, "KFDE16", 2, "Passive Parallel Asynchronous"},
      {"rbf fast parallel", CPFQ_TYPE_RBF, "", 1, "Fast Passive Parallel x16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    choose(type_combo(), c.type);
    if (c.device[0] != '\0') choose(device_combo(), QString(c.device));
    if (c.mode[0] != '\0') choose(mode_combo(), QString(c.mode));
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
    choose(type_combo(), c.type == CPFQ_TYPE_JIC ? CPFQ_TYPE_HEXOUT : CPFQ_TYPE_JIC);
    ASSERT_NE(state(), before);
    {
      MSG_CAPTURE capture;
      ASSERT_TRUE(m_window->load_cof(FIO_PATH(setup))) << messages(capture);
      EXPECT_TRUE(capture.prompted().empty()) << messages(capture);
    }
    // A type of one page shows no page name once opened.
    std::string expected = before;
    const std::string named = "\nSOF Data|Page_0|\n";
    if ((c.type == CPFQ_TYPE_HEXOUT || c.type == CPFQ_TYPE_RBF || c.type == CPFQ_TYPE_TTF || c.type == CPFQ_TYPE_HIOF) &&
        expected.find(named) != std::string::npos)
      expected.replace(expected.find(named), named.size(), "\nSOF Data||\n");
    EXPECT_EQ(state(), expected);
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
  // The page of a raw binary file shows no page name once opened.
  std::string expected = before;
  expected.replace(expected.find("SOF Data|Page_0|"), 16, "SOF Data||");
  EXPECT_EQ(state(), expected);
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
  // A partial-masked SRAM object file is made from its mask and SOF
  // files, which a setup does not hold.
  const PGMIO_COF_SETUP pmsf = one_sof_setup("pmsf");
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
      {"partial-masked SRAM object file", write_setup("pmsf.cof", pmsf), 206003, "Unrecognized file format"},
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

// The main block of an older setup: absolute at the file's own addresses,
// placed automatically at the top of the address space, relative to that
// start; generated there.
TEST_F(CpfqSetupFilesTest, AMainBlockOpensAsHexDataAtItsPlace) {
  open_window();
  sof_path_ = sof("main.sof", "KFX17", BYTES{7});
  const std::string hex = text_file("main.hex", ":0400100001020304E2\n:00000001FF\n");
  const struct {
    const char* name;
    bool absolute;
    std::string row;        // the area's row as the tree shows it
    std::uint32_t address;  // where the data is generated
  } cases[] = {
      {"absolute", true, "Hex Data|Absolute addressing|0x00000010", 0x10},
      // Four bytes: from 0xFFFFFFFF minus their span.
      {"placed automatically", false, "Hex Data|Relative addressing|0xFFFFFFFB", 0xFFFFFFFBu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PGMIO_COF_SETUP setup = one_sof_setup("pof");
    setup.output_path = path("main.pof");
    setup.main_block_files = {{hex, c.absolute, 0}};
    setup.rankings = {{PGMIO_CCF::RANK_MAIN_BLOCK, 0}, {PGMIO_CCF::RANK_SOF_DATA, 0}};
    {
      MSG_CAPTURE capture;
      ASSERT_TRUE(m_window->load_cof(FIO_PATH(write_setup("main.cof", setup)))) << messages(capture);
    }
    const int area = top_row_named("Hex Data");
    ASSERT_GE(area, 0) << dump();
    EXPECT_NE(dump().find(c.row + "\n  main.hex||\n"), std::string::npos) << dump();
    QFile::remove(QString::fromStdString(path("main.pof")));
    MSG_CAPTURE capture;
    generate();
    PGMIO_TEXT_FILE back;
    std::string error;
    ASSERT_TRUE(pgmio_text_file_read(path("main.pof"), &back, &error)) << error << messages(capture);
    std::vector<std::uint32_t> placed;
    for (const PGMIO_TEXT_PLACE& p : back.places)
      if (p.page < 0) placed.push_back(p.address);
    EXPECT_EQ(placed, std::vector<std::uint32_t>{c.address});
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
  EXPECT_EQ(dump(), "SOF Data||\n  good.sof|KFX17|\n");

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

// A setup that asks for what the window refuses gets what a user's choices
// would have given: compression the mode cannot decompress goes, with the
// message a mode change gives.
TEST_F(CpfqSetupFilesTest, CompressionTheModeRefusesIsSwitchedOffOnOpening) {
  const CPFQ_TEST_DEVICE fpgas[] = {{"KFX10", 7001, 1, 0, false, true, false}};
  add_devices(fpgas, 1);
  PGM_DEVICE_INDEX::lookup_device("KFX10")->set_decompression(true, true, false, true);
  open_window();
  sof_path_ = sof("packed.sof", "KFX10", BYTES{1, 2});
  PGMIO_COF_SETUP setup = one_sof_setup("rbf");
  setup.config_scheme = 11;  // Fast Passive Parallel x16
  setup.sof_files[0].device = "KFX10";
  setup.sof_files[0].compression = true;
  setup.sof_files[0].lane = -1;  // a mode wider than one bit has no lanes
  MSG_CAPTURE capture;
  ASSERT_TRUE(m_window->load_cof(FIO_PATH(write_setup("packed.cof", setup)))) << messages(capture);
  ASSERT_EQ(mode_combo()->currentText(), "Fast Passive Parallel x16");
  ASSERT_EQ(capture.posted().size(), 1u) << messages(capture);
  EXPECT_EQ(capture.posted()[0].id, 12315u);
  const QModelIndex file = below(top(0), 0);
  ASSERT_TRUE(file.isValid()) << dump();
  EXPECT_FALSE(m_window->get_item_data(file)->compression);
}

// Files that Add File refuses are refused when a setup brings them, with
// the same message: a POF of other than a serial configuration device for
// raw programming data, an update image for a device that holds none.
TEST_F(CpfqSetupFilesTest, FilesAddFileRefusesAreRefusedOnOpening) {
  const CPFQ_TEST_DEVICE cd20[] = {{"KFC20", 2001, 20, 18, false, true, false}};
  add_devices(cd20, 1);
  open_window();
  const struct {
    const char* what;
    const char* extension;
    const char* device;      // of the setup
    const char* file_device;
    std::uint32_t scheme;
    std::uint32_t update;
    const char* tree_before;  // what the tree shows without the file
    std::uint32_t message;
  } cases[] = {
      {"raw data of an enhanced device's POF", "rpd", "NONE", "KFDE16", 7, 0, "POF Data|Page_0|\n", 206011},
      {"a remote update image on a device of family 20", "pof", "KFC20", "KFX17", 0, 4, "SOF Data||<auto>\n", 206026},
      {"a local update image on a device of family 20", "pof", "KFC20", "KFX17", 0, 2, "SOF Data||<auto>\n", 206026},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sof_path_ = sof(std::string("refused_") + c.extension + ".sof", c.file_device, BYTES{1, 2}, c.update);
    PGMIO_COF_SETUP setup = one_sof_setup(c.extension);
    setup.device = c.device;
    setup.config_scheme = c.scheme;
    setup.sof_files[0].device = c.file_device;
    MSG_CAPTURE capture;
    ASSERT_TRUE(m_window->load_cof(FIO_PATH(write_setup("refused.cof", setup)))) << messages(capture);
    std::vector<std::uint32_t> ids;
    for (const auto& e : capture.prompted()) ids.push_back(e.id);
    for (const auto& e : capture.posted()) ids.push_back(e.id);
    EXPECT_EQ(ids, std::vector<std::uint32_t>({c.message})) << messages(capture);
    EXPECT_EQ(dump(), c.tree_before);
  }
}

// A setup whose output has no file name: Save asks for one and opens no
// dialog.
TEST_F(CpfqSetupFilesTest, SavingWithoutAnOutputNameShowsTheMessageAndNoDialog) {
  open_window();
  sof_path_ = sof("good.sof", "KFX17", BYTES{1});
  PGMIO_COF_SETUP nameless = one_sof_setup("rbf");
  nameless.output_path = path("outputs") + "/";
  ASSERT_TRUE(m_window->load_cof(FIO_PATH(write_setup("nameless.cof", nameless))));
  // Without an extension it is a Programmer Object File: the type gave
  // it its extension, but it has no name.
  ASSERT_EQ(m_window->get_output_path().file_name(), ".pof") << m_window->get_output_path().c_str();

  bool dialog_opened = false;
  QTimer::singleShot(0, [&dialog_opened]() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      dialog_opened = true;
      qobject_cast<QDialog*>(modal)->reject();
    }
  });
  MSG_CAPTURE capture;
  click("Save Conversion Setup...");
  QApplication::processEvents();
  EXPECT_FALSE(dialog_opened);
  ASSERT_EQ(capture.prompted().size(), 1u) << messages(capture);
  EXPECT_EQ(capture.prompted()[0].id, 206008u);
  EXPECT_EQ(capture.prompted()[0].text, "No file name specified for Conversion Setup File");
}

// Keys of encrypted SOF files, read from the key files a setup names when
// it is opened.
class CpfqSetupKeysTest : public CpfqSetupFilesTest {
 protected:
  void TearDown() override {
    pgmio_stub_clear_aes_devices();
    pgmio_stub_set_aes_support_level(2);
    CpfqSetupFilesTest::TearDown();
  }
};

TEST_F(CpfqSetupKeysTest, KeysComeFromTheKeyFilesTheSetupNames) {
  // KFX17: one 256-bit key (family 17); KFX7: two 256-bit keys while the
  // library supports two (level 0); KFX6: 128-bit keys.
  const CPFQ_TEST_DEVICE devices[] = {{"KFX7", 701, 7, 0, false, true, false}, {"KFX6", 601, 6, 0, false, true, false}};
  add_devices(devices, 2);
  const std::string k1(64, 'A');
  const std::string k2 = "0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789ABCDEF";
  const std::string k128 = "00112233445566778899aabbccddeeff";
  const std::string keys = text_file("keys.key", "# board_key " + std::string(64, 'F') + "\n\n  Board_Key \t" + k1 +
                                                     "  \r\nsecond\t" + k2 + "\nshort 0123\n");
  const std::string other = text_file("other.key", "SECOND " + k2 + "\n");
  // A bad key 1 read before a good key 2.
  const std::string short_first = text_file("short_first.key", "short 0123\nsecond\t" + k2 + "\n");
  const std::string narrow = text_file("narrow.key", "small " + k128 + "\n");
  QDir().mkpath(QString::fromStdString(path("folder.key")));
  const std::string keys_missing = path("missing.key");
  const std::string no_key =
      "Failed to setup encryption keys. See the System tab of the Messages window for more details.";

  const struct {
    const char* name;
    int level;           // the library's encryption support level
    const char* device;  // of the SOF file
    int version;
    std::string keyf1, key1, keyf2, key2;
    bool gen_kpf;
    // What the item ends with: its key slots 0 to 3 ("-": no element).
    std::string key_slots[4];
    std::string prompted;  // ids and texts, a line each
    std::string posted;
  } cases[] = {
      {"comments, blank lines and letter case", 1, "KFX17", 6, keys, "board_key", "", "", true, {k1, "", k1, ""}, "", ""},
      {"a stored name in upper case", 1, "KFX17", 6, keys, "BOARD_KEY", "", "", false, {k1, "", k1, ""}, "", ""},
      {"one key and a key 2 given", 1, "KFX17", 6, keys, "board_key", other, "second", false, {k1, "", k1, ""},
       "14909 Key2 will be ignored as device only supports one encryption key.\n", ""},
      {"two keys from one file", 0, "KFX7", 6, keys, "board_key", "", "second", false, {k1, k2, k1, k2}, "", ""},
      {"two keys from two files", 0, "KFX7", 6, keys, "board_key", other, "second", false, {k1, k2, k1, k2}, "", ""},
      {"a 128-bit key", 1, "KFX6", 6, narrow, "small", "", "", false, {k128, "", k128, ""}, "", ""},
      {"key file missing", 1, "KFX17", 6, keys_missing, "board_key", "", "", false, {"", "", "", ""},
       "14574 " + no_key + "\n", "14573 File name \"" + keys_missing + "\" does not exist\n"},
      {"key file a folder", 1, "KFX17", 6, path("folder.key"), "board_key", "", "", false, {"", "", "", ""},
       "14574 " + no_key + "\n", "14573 File name \"" + path("folder.key") + "\" does not exist\n"},
      {"key 1 not in its file", 1, "KFX17", 6, other, "board_key", "", "", false, {"", "", "", ""},
       "14574 " + no_key + "\n", "14570 File " + other + " does not contain key board_key. \n"},
      {"key 2 not in key file 1", 0, "KFX7", 6, keys, "board_key", "", "third", false, {k1, "", k1, ""},
       "14574 " + no_key + "\n", "14570 File " + keys + " does not contain key third. \n"},
      {"key 2 without a name", 0, "KFX7", 6, keys, "board_key", "", "", false, {k1, "", k1, ""},
       "14574 " + no_key + "\n", "14907 Key2 not found. \n"},
      {"key 2 file missing", 0, "KFX7", 6, keys, "board_key", keys_missing, "second", false, {k1, "", k1, ""},
       "14574 " + no_key + "\n", "14573 File name \"" + keys_missing + "\" does not exist\n"},
      {"a key too short", 1, "KFX17", 6, keys, "short", "", "", false, {"", "", "", ""},
       "206019 short in Key 1 file will be ignored because it does not have enough characters.\n" "14574 " + no_key + "\n", ""},
      {"key 1 too short, key 2 good", 0, "KFX7", 6, short_first, "short", "", "second", false, {"", k2, "", k2},
       "206019 short in Key 1 file will be ignored because it does not have enough characters.\n" "14574 " + no_key + "\n", ""},
      {"a key named without its file", 1, "KFX17", 6, "", "board_key", "", "", false, {"", "", "", ""},
       "14574 " + no_key + "\n", "14907 Key1 not found. \n"},
      {"a key file without the key's name", 1, "KFX17", 6, keys, "", "", "", false, {"", "", "", ""},
       "14574 " + no_key + "\n", "14907 Key1 not found. \n"},
      {"keys for a device without encryption", 2, "KFX17", 6, keys, "board_key", "", "", false, {"-", "-", "-", "-"},
       "206033 Cannot encrypt " + path("secret.sof") +
           ": its encryption keys could not be set up. See the System tab of the Messages window for more details.\n",
       ""},
      {"an older setup drops its keys", 1, "KFX17", 5, keys, "board_key", "", "", false, {"-", "-", "-", "-"},
       "206006 Conversion Setup File " + path("keys.cof") + " is in an older Conversion Setup File format\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pgmio_stub_set_aes_support_level(c.level);
    pgmio_stub_set_aes_device(c.device, true);
    open_window();
    sof_path_ = sof("secret.sof", c.device, BYTES{1, 2, 3});
    PGMIO_COF_SETUP setup = one_sof_setup("rbf");
    setup.version = c.version;
    setup.sof_files[0].device = c.device;
    setup.sof_files[0].keyf1_path = c.keyf1;
    setup.sof_files[0].key1_id = c.key1;
    setup.sof_files[0].keyf2_path = c.keyf2;
    setup.sof_files[0].key2_id = c.key2;
    setup.sof_files[0].gen_kpf = c.gen_kpf;
    setup.sof_files[0].kpf_path = c.gen_kpf ? path("secret.ekp") : "";
    MSG_CAPTURE capture;
    ASSERT_TRUE(m_window->load_cof(FIO_PATH(write_setup("keys.cof", setup)))) << messages(capture);

    std::string prompted, posted;
    for (const auto& e : capture.prompted()) prompted += std::to_string(e.id) + " " + e.text + "\n";
    for (const auto& e : capture.posted()) posted += std::to_string(e.id) + " " + e.text + "\n";
    EXPECT_EQ(prompted, c.prompted);
    EXPECT_EQ(posted, c.posted);
    for (const auto& line : capture.debug_lines())
      for (const std::string& key : {k1, k2, k128}) EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;

    const QModelIndex file = below(top(0), 0);
    ASSERT_TRUE(file.isValid()) << dump();
    const CPFQ_FRAME_WND::TREE_ITEM* item = m_window->get_item_data(file);
    if (c.key_slots[0] == "-") {
      EXPECT_FALSE(item->encryption);
      EXPECT_EQ(item->chain_element, nullptr);
      EXPECT_EQ(item->key_texts[0], "");
      m_window.reset();
      continue;
    }
    EXPECT_TRUE(item->encryption);
    ASSERT_NE(item->chain_element, nullptr);
    const PGM_CHAIN_ELEMENT* element = item->chain_element;
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(element->get_key(slot), c.key_slots[slot]) << "slot " << slot;
    // The names and files stay with the item's element for the next save.
    EXPECT_EQ(element->get_key1_id(), c.key1);
    EXPECT_EQ(element->get_key2_id(), c.key2);
    EXPECT_EQ(element->get_key1_file_path(), c.keyf1);
    EXPECT_EQ(element->get_key2_file_path(), c.keyf2);
    EXPECT_EQ(element->is_gen_kpf(), c.gen_kpf);
    EXPECT_EQ(element->get_kpf_path(), c.gen_kpf ? path("secret.ekp") : "");
    EXPECT_EQ(item->key_texts[0].toStdString(), c.key1);
    EXPECT_EQ(item->key_texts[2].toStdString(), c.key1);
    EXPECT_EQ(item->key_texts[1].toStdString(), c.key2);
    // Keys that could not be set up: Generate refuses the file, naming it.
    capture.clear();
    QMetaObject::invokeMethod(m_window.get(), "on_click_generate");
    const bool failed = c.prompted.find("14574") != std::string::npos;
    // (An output of an earlier row is overwritten, when asked.)
    ASSERT_FALSE(capture.prompted().empty());
    const MSG_CAPTURE::ENTRY& last = capture.prompted().back();
    EXPECT_EQ(last.id, failed ? 206033u : 206015u) << messages(capture);
    if (failed) {
      EXPECT_NE(last.text.find(sof_path_), std::string::npos) << messages(capture);
    }
    m_window.reset();
  }
}

// An encrypted file's key names and key files go into the setup file it is
// saved to (never a key value), and come back when it is opened.
TEST_F(CpfqSetupKeysTest, SavedSetupsKeepTheKeyNamesAndFiles) {
  pgmio_stub_set_aes_support_level(1);
  pgmio_stub_set_aes_device("KFX17", true);
  const std::string key(64, 'C');
  const std::string keys = text_file("keys.key", "board_key " + key + "\n");
  open_window();
  sof_path_ = sof("secret.sof", "KFX17", BYTES{1, 2, 3});
  PGMIO_COF_SETUP setup = one_sof_setup("rbf");
  setup.sof_files[0].keyf1_path = keys;
  setup.sof_files[0].key1_id = "board_key";
  setup.sof_files[0].gen_kpf = true;
  setup.sof_files[0].kpf_path = path("secret.ekp");
  ASSERT_TRUE(m_window->load_cof(FIO_PATH(write_setup("first.cof", setup))));
  const std::string before = state();

  ASSERT_TRUE(m_window->save_cof(FIO_PATH(path("second.cof"))));
  EXPECT_EQ(slurp(path("second.cof")).find(key), std::string::npos);
  PGMIO_COF_SETUP saved;
  ASSERT_TRUE(pgmio_cof_read(path("second.cof"), &saved, nullptr));
  ASSERT_EQ(saved.sof_files.size(), 1u);
  EXPECT_EQ(saved.sof_files[0].key1_id, "board_key");
  EXPECT_EQ(saved.sof_files[0].keyf1_path, keys);
  EXPECT_TRUE(saved.sof_files[0].gen_kpf);
  EXPECT_EQ(saved.sof_files[0].kpf_path, path("secret.ekp"));

  choose(type_combo(), CPFQ_TYPE_JIC);
  MSG_CAPTURE capture;
  ASSERT_TRUE(m_window->load_cof(FIO_PATH(path("second.cof")))) << messages(capture);
  EXPECT_TRUE(capture.prompted().empty()) << messages(capture);
  EXPECT_EQ(state(), before);
  const CPFQ_FRAME_WND::TREE_ITEM* item = m_window->get_item_data(below(top(0), 0));
  ASSERT_NE(item->chain_element, nullptr);
  EXPECT_EQ(item->chain_element->get_key(0), key);
}

}  // namespace cpfq_setup_files_test
