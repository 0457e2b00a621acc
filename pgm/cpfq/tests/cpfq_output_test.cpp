// The output file name, its browse dialog and the Options button with the
// configuration-device options dialog.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "assign_db.h"
#include "core_fileio.h"
#include "afcq_layout_check.h"
#include "cpfq_hexout_dlg.h"
#include "cpfq_library.h"
#include "pgmio_files.h"
#include "pgmio_text_file.h"
#include "dset_fixture.h"
#include "cpfq_window_fixture.h"

namespace cpfq_output_test {

// The enhanced configuration device and a serial one.
const CPFQ_TEST_DEVICE kOutputDevices[] = {
    {"KFDS16A", 96, 10, 18, false, true, false},
    {"KFDE16", 518, 54, 18, false, true, true},
};

// Adds two devices to the window fixture, along with helpers that use the keyboard and mouse, so
// the tests run the same signals as a user's input.
class CpfqOutputTest : public CpfqWindowTest {
 protected:
  void SetUp() override {
    // The base class prepares the window's surroundings first; the devices are added to them
    // afterwards.
    CpfqWindowTest::SetUp();
    dset_fixture_load(nullptr);  // devices of the dialog; no project
    add_devices(kOutputDevices, sizeof kOutputDevices / sizeof kOutputDevices[0]);
  }
  void TearDown() override {
    CpfqWindowTest::TearDown();
    dset_fixture_clear();
  }

  // Types a name into the file name edit and leaves it with Enter.
  void type_file_name(const QString& text) {
    // Backspace removes the selected text, and Enter makes the line edit report that editing is
    // finished. Setting the text from code would not send that signal.
    QLineEdit* edit = filename_edit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  // Clicks a button of the window while `drive` acts on the modal dialog
  // that the click opens.
  template <typename DIALOG>
  void run_modal(QAbstractButton* opener, const std::function<void(DIALOG*)>& drive) {
    bool reached = false;
    // The click below does not return while a modal dialog is open, so the work on the dialog is
    // queued first and runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&]() {
      DIALOG* dialog = qobject_cast<DIALOG*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        // A dialog of another kind is closed, because the click would otherwise wait for it
        // forever. The flag stays false and the check at the end reports it.
        if (QWidget* other = QApplication::activeModalWidget()) qobject_cast<QDialog*>(other)->reject();
        return;
      }
      reached = true;
      // The callback has to close the dialog, by accepting or cancelling it, or the click never
      // returns.
      drive(dialog);
    });
    QTest::mouseClick(opener, Qt::LeftButton);
    EXPECT_TRUE(reached) << "no dialog of the expected kind";
  }
};

TEST_F(CpfqOutputTest, TheFileNameIsCompletedWhenTheEditIsLeft) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Links in the temporary path are resolved, so the typed names, the project directory and the
  // expected results share one spelling.
  const std::string root = QDir(dir.path()).canonicalPath().toStdString();
  CPFQ_FRAME_WND* w = make_window();
  const struct {
    // The row of the type list decides the extension: here 0 gives hexout, 1 pof and 2 rbf. A path
    // that ends in a slash is a directory alone and gets the default file name.
    int type_row;
    std::string typed;
    std::string expected;
  } cases[] = {
      {1, "", "output_file.pof"},                          // emptied: the default name
      {1, "image.rbf", "image.pof"},                       // the type's extension wins
      {2, root + "/a/b/image", root + "/a/b/image.rbf"},
      {0, root + "/a/", root + "/a/output_file.hexout"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The type is chosen before the name is typed, since leaving the edit completes the name with
    // the extension of the current type.
    choose(type_combo(), c.type_row);
    type_file_name(QString::fromStdString(c.typed));
    EXPECT_EQ(w->get_output_path().text(), c.expected);
    EXPECT_EQ(filename_edit()->text().toStdString(), c.expected);
  }

  // With a project open the path becomes relative to its directory.
  ZWI_APP app;
  ZWI_PROJECT project(root);
  app.set_current_project(&project);
  // The type is still row 0 from the last case, hence the hexout extension. The part of the path
  // up to the project directory is dropped, leaving designs/top.hexout.
  type_file_name(QString::fromStdString(root + "/designs/top.hexout"));
  EXPECT_EQ(w->get_output_path().text(), "designs/top.hexout");
  // A path outside the project directory stays absolute but still gets its extension.
  type_file_name(QString::fromStdString("/elsewhere/top"));
  EXPECT_EQ(w->get_output_path().text(), "/elsewhere/top.hexout");
  // The project is destroyed before the application object, as it was declared later, so it is
  // detached first.
  app.set_current_project(nullptr);
}

TEST_F(CpfqOutputTest, SideFileBoxesNameTheFilesAfterTheOutputName) {
  make_window();
  // The boxes are found by row and column of the window's layout, so moving them there means
  // changing these numbers.
  QCheckBox* map = qobject_cast<QCheckBox*>(cell(4, 1));
  QCheckBox* cvp = qobject_cast<QCheckBox*>(cell(5, 1));
  QCheckBox* rpd = qobject_cast<QCheckBox*>(cell(6, 1));
  ASSERT_TRUE(map != nullptr && cvp != nullptr && rpd != nullptr);
  const struct {
    int type_row;
    const char* typed;
    // Without Enter the labels have to follow each keystroke; with it they have to agree with the
    // completed name.
    bool leave;  // Enter after typing
    const char* base;
    const char* extension;
  } cases[] = {
      {1, "top", false, "top", "pof"},             // followed while typing
      {1, "dir/img.rbf", true, "img", "pof"},      // the type's extension, not the typed one
      {7, "", true, "output_file", "jic"},         // emptied
      {2, "a/b.c/", false, "output_file", "rbf"},  // a directory alone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    choose(type_combo(), c.type_row);
    QLineEdit* edit = filename_edit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, c.typed);
    if (c.leave) QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(map->text(), QString("Create Memory Map File (Generate %1.map)").arg(c.base));
    // The periphery file takes the extension of the chosen type, while the core file is an rbf for
    // each type tried. For dir/img.rbf with row 1 the names are img.periph.pof and img.core.rbf,
    // without the directory.
    EXPECT_EQ(cvp->text(), QString("Create CvP files (Generate %1.periph.%2 and %1.core.rbf)").arg(c.base, c.extension));
    EXPECT_EQ(rpd->text(), QString("Create config data RPD (Generate %1_auto.rpd)").arg(c.base));
  }
}

TEST_F(CpfqOutputTest, BrowseTakesTheChosenFileOrNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = QDir(dir.path()).canonicalPath();
  CPFQ_FRAME_WND* w = make_window();
  QAbstractButton* browse = qobject_cast<QAbstractButton*>(cell(2, 6));
  ASSERT_NE(browse, nullptr);
  // Row 7 has the extension jic, which differs from the one typed into the dialog later and so
  // shows which of them wins.
  choose(type_combo(), 7);
  const std::string before = w->get_output_path().text();

  run_modal<QFileDialog>(browse, [](QFileDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Select Output File");
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(d->labelText(QFileDialog::LookIn), "Save in:");
    EXPECT_EQ(d->labelText(QFileDialog::FileType), "Save as type:");
    // Escape cancels the dialog, and the output path has to stay as it was.
    QTest::keyClick(d, Qt::Key_Escape);
  });
  EXPECT_EQ(w->get_output_path().text(), before);

  run_modal<QFileDialog>(browse, [&root](QFileDialog* d) {
    // fileNameEdit is the object name inside Qt's own file dialog. A native dialog of the platform
    // has no such child.
    QLineEdit* name = d->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, root + "/chosen.pof");
    QTest::keyClick(name, Qt::Key_Return);
  });
  // The chosen name goes through the same completion as a typed one, so chosen.pof becomes
  // chosen.jic in both the stored path and the edit.
  EXPECT_EQ(w->get_output_path().text(), root.toStdString() + "/chosen.jic");
  EXPECT_EQ(filename_edit()->text(), root + "/chosen.jic");
}

TEST_F(CpfqOutputTest, OptionsOfRowsWithoutOptionsOpenNothing) {
  make_window();
  for (int row : {3, 6, 7}) {
    SCOPED_TRACE(row);
    choose(type_combo(), row);
    MSG_CAPTURE capture;
    QTest::mouseClick(button("&Options..."), Qt::LeftButton);  // disabled for these rows
    // The click on the disabled button does nothing, so the slot is called directly. Exactly one
    // trace line shows that the call reached it and the click did not.
    QMetaObject::invokeMethod(m_window.get(), "on_click_options");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(capture.debug_lines().size(), 1u);
    EXPECT_EQ(capture.debug_lines()[0].text, "Don't have any options");
  }
}

TEST_F(CpfqOutputTest, TheConfigurationDeviceDialogEditsTheRecordOnlyWhenConfirmed) {
  CPFQ_FRAME_WND* w = make_window();
  ASSERT_EQ(device_combo()->currentText(), "KFDE16");
  // A copy, not a reference, so that later changes to the window's record can be compared with it.
  const CPFQ_CDO_OPTIONS before = w->get_cdo_options();
  ASSERT_EQ(before.resources, 0);

  // Cancel after edits: nothing changes but the device id the window set.
  run_modal<QDialog>(button("&Options..."), [](QDialog* d) {
    QCheckBox* pullups = d->findChild<QCheckBox*>("m_pullup_check");
    ASSERT_NE(pullups, nullptr);
    // The box is ticked before Escape, so there is an edit that the cancel has to throw away.
    pullups->click();
    QTest::keyClick(d, Qt::Key_Escape);
  });
  EXPECT_EQ(w->get_cdo_options().resources, 0);
  EXPECT_EQ(w->get_cdo_options().user_code, before.user_code);
  // 518 is the number given to KFDE16 in the device table above.
  EXPECT_EQ(w->get_cdo_options().device_id, 518u);

  // OK: the record takes the edited fields; the Files tab is locked.
  run_modal<QDialog>(button("&Options..."), [](QDialog* d) {
    // The record's values come in: the internal clock at its default.
    QCheckBox* pullups = d->findChild<QCheckBox*>("m_pullup_check");
    QCheckBox* compression = d->findChild<QCheckBox*>("m_compression_check");
    ASSERT_NE(pullups, nullptr);
    ASSERT_NE(compression, nullptr);
    EXPECT_FALSE(pullups->isChecked());
    pullups->click();
    compression->click();
    QCheckBox* hexout = d->findChild<QCheckBox*>("m_hexout_check");
    ASSERT_NE(hexout, nullptr);
    EXPECT_FALSE(hexout->isEnabled());
    QAbstractButton* ok = d->findChild<QAbstractButton*>("m_ok_button");
    ASSERT_NE(ok, nullptr);
    ok->click();
  });
  // The two ticked boxes arrive as ones, and the fields the dialog was not asked to change keep
  // their earlier values.
  EXPECT_EQ(w->get_cdo_options().resources, 1);
  EXPECT_EQ(w->get_cdo_options().compression, 1);
  EXPECT_EQ(w->get_cdo_options().clock_source, "Internal");
  EXPECT_EQ(w->get_cdo_options().count, before.count);
  EXPECT_EQ(w->get_cdo_options().setup, before.setup);
  EXPECT_EQ(w->get_cdo_options().update1, 0);
}

// What the Options dialogs were given comes back with the setup saved from
// the window: the HEX output's start and direction, the Configuration Device
// Options.
TEST_F(CpfqOutputTest, OptionsComeBackWithTheSetupSavedFromThem) {
  CPFQ_FRAME_WND* w = make_window();
  QTemporaryDir dir;
  PGMIO_TEXT_FILE text;
  text.device = "KFDE16";
  text.data = {0x5A, 0xA5};
  // Two data bytes make 16 bits.
  text.bits = 16;
  const std::string sof = dir.path().toStdString() + "/plain.sof";
  ASSERT_TRUE(pgmio_text_file_write(sof, text));
  // The page is searched by its caption because its row is not assumed to be the same for each
  // output type. It is made current before the file is added, and a missing page is reported as a
  // failure.
  auto add_sof = [w, &sof] {
    for (int r = 0; r < w->get_file_model()->rowCount(); ++r) {
      const QModelIndex page = w->get_file_model()->index(r, 0);
      if (page.data().toString() != "SOF Data") continue;
      w->get_file_tree()->setCurrentIndex(page);
      w->add_sof_input(r, FIO_PATH(sof), w->get_item_data(page));
      return;
    }
    ADD_FAILURE() << "no SOF Data page";
  };
  const FIO_PATH setup(dir.path().toStdString() + "/options.cof");
  auto reopen = [&] {
    ASSERT_TRUE(w->save_cof(setup));
    // Switching to another type between saving and loading means that the type and options found
    // afterwards come from the file, not from what the window still held.
    choose(type_combo(), 2);
    ASSERT_TRUE(w->load_cof(setup));
  };
  const struct {
    const char* start;
    bool down;
  } hex_cases[] = {{"20000", true}, {"1000", false}};
  // The second case changes both the address and the direction, so values left over from the first
  // would be noticed.
  for (const auto& c : hex_cases) {
    SCOPED_TRACE(c.start);
    choose(type_combo(), 0);
    run_modal<CPFQ_HEXOUT_DLG>(button("&Options..."), [&c](CPFQ_HEXOUT_DLG* d) {
      d->m_address_edit->setFocus();
      d->m_address_edit->selectAll();
      QTest::keyClick(d->m_address_edit, Qt::Key_Backspace);
      QTest::keyClicks(d->m_address_edit, c.start);
      QRadioButton* direction = c.down ? d->m_down_button : d->m_up_button;
      // The click lands on the round mark at the left edge. The middle of a wide button can lie
      // beyond its label, where a click has no effect.
      QTest::mouseClick(direction, Qt::LeftButton, Qt::NoModifier, QPoint(8, direction->height() / 2));
      QTest::mouseClick(d->m_button_box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    const std::uint32_t start = w->get_options_start();
    // The address is read as hexadecimal: 20000 is stored as 131072.
    ASSERT_EQ(start, QString(c.start).toUInt(nullptr, 16));
    ASSERT_EQ(w->get_count_direction(), c.down ? 1 : 0);
    add_sof();
    reopen();
    EXPECT_EQ(type_combo()->currentIndex(), 0);
    EXPECT_EQ(w->get_options_start(), start);
    EXPECT_EQ(w->get_count_direction(), c.down ? 1 : 0);
  }

  // The defaults, and edited options, of a Programmer Object File.
  choose(type_combo(), 1);
  choose(device_combo(), "KFDE16");
  add_sof();
  // The untouched options are recorded first, so the round trip is also checked for values that
  // nobody edited.
  const CPFQ_CDO_OPTIONS defaults = w->get_cdo_options();
  reopen();
  EXPECT_EQ(w->get_cdo_options().user_code, defaults.user_code);
  EXPECT_EQ(w->get_cdo_options().resources, defaults.resources);
  EXPECT_EQ(w->get_cdo_options().low_voltage, defaults.low_voltage);
  EXPECT_EQ(w->get_cdo_options().auto_increment_user_code, defaults.auto_increment_user_code);
  run_modal<QDialog>(button("&Options..."), [](QDialog* d) {
    QLineEdit* code = d->findChild<QLineEdit*>("m_jtag_edit");
    QCheckBox* compression = d->findChild<QCheckBox*>("m_compression_check");
    QComboBox* frequency = d->findChild<QComboBox*>("m_clk_freq_cbox");
    QComboBox* divide = d->findChild<QComboBox*>("m_clk_divide_cbox");
    ASSERT_TRUE(code != nullptr && compression != nullptr && frequency != nullptr && divide != nullptr);
    code->setFocus();
    code->selectAll();
    QTest::keyClick(code, Qt::Key_Backspace);
    QTest::keyClicks(code, "ABCD1234");
    compression->click();
    // findText gives -1 for a missing entry, and selecting that would empty the list's choice, so
    // the entry is checked before it is used.
    ASSERT_GE(frequency->findText("33 MHz"), 0);
    frequency->setCurrentIndex(frequency->findText("33 MHz"));
    ASSERT_GE(divide->findText("2.0"), 0);
    divide->setCurrentIndex(divide->findText("2.0"));
    d->findChild<QAbstractButton*>("m_ok_button")->click();
  });
  const CPFQ_CDO_OPTIONS edited = w->get_cdo_options();
  // These checks make sure the dialog's edits reached the window. Without them, a lost edit would
  // compare equal before and after the reload.
  ASSERT_EQ(edited.user_code, "ABCD1234");
  ASSERT_EQ(edited.compression, 1);
  ASSERT_EQ(edited.frequency, "33 MHz");
  ASSERT_EQ(edited.divide_factor, "2.0");
  reopen();
  const CPFQ_CDO_OPTIONS opened = w->get_cdo_options();
  EXPECT_EQ(opened.user_code, edited.user_code);
  EXPECT_EQ(opened.compression, edited.compression);
  EXPECT_EQ(opened.frequency, edited.frequency);
  EXPECT_EQ(opened.divide_factor, edited.divide_factor);
  EXPECT_EQ(opened.clock_source, edited.clock_source);
  EXPECT_EQ(opened.resources, edited.resources);
  EXPECT_EQ(opened.low_voltage, edited.low_voltage);
  EXPECT_EQ(opened.checksum_as_user_code, edited.checksum_as_user_code);
  EXPECT_EQ(opened.auto_increment_user_code, edited.auto_increment_user_code);
  // Generate hands them to the conversion.
  pgmio_stub_clear();
  // The log was cleared just before, so the calls found in it belong to this conversion. The user
  // code arrives as a hexadecimal number and the divide factor 2.0 as 2.
  QMetaObject::invokeMethod(w, "on_click_generate");
  const std::vector<std::string>& log = pgmio_stub_log();
  for (const char* call : {"PGMIO_CCF::set_user_code(0xABCD1234)", "PGMIO_CCF::set_use_compression(1)",
                           "PGMIO_CCF::set_int_clk_freq(\"33 MHz\")", "PGMIO_CCF::set_freq_div(2)"})
    EXPECT_NE(std::find(log.begin(), log.end(), call), log.end()) << call;
}

TEST_F(CpfqOutputTest, WithoutTheDialogsLibraryOptionsPostsTheLoadersError) {
  CPFQ_FRAME_WND* w = make_window();
  const CPFQ_CDO_OPTIONS before = w->get_cdo_options();
  cpfq_cdo_set_library_name("cpfq_no_such_library");
  MSG_CAPTURE capture;
  QTest::mouseClick(button("&Options..."), Qt::LeftButton);
  // The library name is reset before any check, so a failed assertion cannot leave the wrong name
  // behind for later tests.
  cpfq_cdo_set_library_name(nullptr);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_EQ(capture.posted().size(), 1u);
  // The wording of a loader error depends on the platform, so the test looks just for the
  // library's name in it.
  EXPECT_NE(capture.posted()[0].text.find("cpfq_no_such_library"), std::string::npos) << capture.posted()[0].text;
  EXPECT_EQ(w->get_cdo_options().user_code, before.user_code);
}

TEST_F(CpfqOutputTest, UpdateRowsSetTheUpdateBytes) {
  CPFQ_FRAME_WND* w = make_window();
  choose(type_combo(), 4);
  // Options is off for this row in the window; the slot still serves scripts.
  bool opened = false;
  // run_modal clicks a button and does not fit here, as the button is disabled. The timer takes
  // its place and closes the dialog that the direct call opens.
  QTimer::singleShot(0, [&opened]() {
    QDialog* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (d == nullptr) return;
    opened = true;
    d->reject();
  });
  QMetaObject::invokeMethod(w, "on_click_options");
  EXPECT_TRUE(opened);
  // The dialog was cancelled, yet both bytes are set: the window fills them in itself, whatever
  // the dialog's outcome.
  EXPECT_EQ(w->get_cdo_options().update1, 1);
  EXPECT_EQ(w->get_cdo_options().update2, 1);
  EXPECT_EQ(w->get_cdo_options().device_id, 518u);  // the device remembered from row 1
}

TEST_F(CpfqOutputTest, HexadecimalOptionsStoreTheStartAddressAndDirection) {
  CPFQ_FRAME_WND* w = make_window();
  choose(type_combo(), 0);
  run_modal<CPFQ_HEXOUT_DLG>(button("&Options..."), [](CPFQ_HEXOUT_DLG* d) {
    EXPECT_EQ(d->windowTitle(), "Hexadecimal File Options");
    // The same dialog class serves two uses. For a hexadecimal file it shows the count direction
    // and hides compression; for option bits it is the other way round.
    EXPECT_TRUE(d->m_compression_box->isHidden());
    EXPECT_FALSE(d->m_count_group->isHidden());
    EXPECT_EQ(d->m_address_label->text(), "&Start address (32-bit hexadecimal):");
    EXPECT_EQ(d->m_address_edit->text(), "0");
    EXPECT_TRUE(d->m_up_button->isChecked());
    EXPECT_EQ(afcq_layout_problems(d), QStringList());
    EXPECT_TRUE(afcq_write_screenshot(d, "cpfq_hexout_options"));
    QPushButton* ok = d->m_button_box->button(QDialogButtonBox::Ok);
    d->m_address_edit->setFocus();
    d->m_address_edit->selectAll();
    QTest::keyClick(d->m_address_edit, Qt::Key_Backspace);
    EXPECT_FALSE(ok->isEnabled());  // nothing to store
    QTest::keyClicks(d->m_address_edit, "FFFFFFFF");  // no check in this use
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(d->m_down_button, Qt::LeftButton, Qt::NoModifier, QPoint(8, d->m_down_button->height() / 2));
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  // The largest 32-bit value is stored whole, so the address has to be kept unsigned.
  EXPECT_EQ(w->get_options_start(), 0xFFFFFFFFu);
  EXPECT_EQ(w->get_count_direction(), 1);

  // Reopened: the stored values show; Cancel keeps them.
  run_modal<CPFQ_HEXOUT_DLG>(button("&Options..."), [](CPFQ_HEXOUT_DLG* d) {
    // The edit is filled from the stored number, which is why the capitals typed before come back
    // in lower case.
    EXPECT_EQ(d->m_address_edit->text(), "ffffffff");
    EXPECT_TRUE(d->m_down_button->isChecked());
    // The other direction is selected before Cancel, so a dialog that stored changes at once would
    // fail the checks below.
    QTest::mouseClick(d->m_up_button, Qt::LeftButton, Qt::NoModifier, QPoint(8, d->m_up_button->height() / 2));
    QTest::mouseClick(d->m_button_box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  });
  EXPECT_EQ(w->get_options_start(), 0xFFFFFFFFu);
  EXPECT_EQ(w->get_count_direction(), 1);
}

TEST_F(CpfqOutputTest, OptionBitsOfANandStayClearOfItsReservedBlock) {
  CPFQ_FRAME_WND* w = make_window();
  choose(device_combo(), "NAND_256Mb");
  // 256 Mbit are 0x2000000 bytes, and the reserved block starts 0xC0000 bytes below that end.
  ASSERT_EQ(top_rows()[1], (QStringList{"NAND Flash Reserved Block", "", "0x01F40000"}));
  // The capture outlives the dialog because the text of its first prompt is checked after the
  // dialog has closed.
  MSG_CAPTURE capture;
  run_modal<CPFQ_HEXOUT_DLG>(button("&Options..."), [&capture](CPFQ_HEXOUT_DLG* d) {
    EXPECT_EQ(d->windowTitle(), "Options");
    EXPECT_FALSE(d->m_compression_box->isHidden());
    EXPECT_TRUE(d->m_count_group->isHidden());
    EXPECT_EQ(d->m_address_label->text(), "&Option bit address (32-bit hexadecimal):");
    EXPECT_EQ(afcq_layout_problems(d), QStringList());
    EXPECT_TRUE(afcq_write_screenshot(d, "cpfq_option_bits"));
    // The tries run in one open dialog, so the accepted address has to come last. The two closest
    // ones lie 0x81 and 0x82 bytes below 0x1F40000, one on each side of the limit.
    const struct {
      const char* address;
      int message;  // 0: accepted
    } tries[] = {
        {"2000000", 206030},  // the memory size
        {"1F40000", 206031},  // the reserved block's start
        {"1F3FF7F", 206031},  // 129 bytes before it
        {"1F3FF7E", 0},       // 130 bytes before it
    };
    for (const auto& t : tries) {
      SCOPED_TRACE(t.address);
      const std::size_t before = capture.prompted().size();
      d->m_address_edit->setFocus();
      d->m_address_edit->selectAll();
      QTest::keyClicks(d->m_address_edit, t.address);
      // Compression is ticked just before the accepting click, so its value can be checked in the
      // window afterwards.
      if (t.message == 0) QTest::mouseClick(d->m_compression_box, Qt::LeftButton);
      QTest::mouseClick(d->m_button_box->button(QDialogButtonBox::Ok), Qt::LeftButton);
      if (t.message == 0) {
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(capture.prompted().size(), before);
        continue;
      }
      ASSERT_EQ(capture.prompted().size(), before + 1);
      EXPECT_EQ(capture.prompted().back().id, static_cast<std::uint32_t>(t.message));
      // A refused address leaves the dialog open for another try.
      EXPECT_TRUE(d->isVisible());
    }
  });
  EXPECT_EQ(capture.prompted().front().text, "Option bit address 2000000 is not a valid block address.");
  EXPECT_EQ(w->get_options_start(), 0x1F3FF7Eu);
  EXPECT_TRUE(w->get_enhanced_compression());
  // The table shows the address padded to eight digits, while the prompt above repeats it without
  // leading zeros.
  EXPECT_EQ(top_rows()[0], (QStringList{"Options", "", "0x01F3FF7E"}));
  EXPECT_EQ(top_rows()[1][2], "0x01F40000");
}

}  // namespace cpfq_output_test
