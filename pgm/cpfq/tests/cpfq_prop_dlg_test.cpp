// The property dialogs of the input tree's items: SOF file, SOF data, HEX
// data and the NAND flash reserved block, driven as a user does.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <dlfcn.h>

#include "afcq_layout_check.h"
#include "cpfq_advanced_dlg.h"
#include "cpfq_hex_file_prop_dlg.h"
#include "cpfq_hexout_dlg.h"
#include "cpfq_library.h"
#include "cpfq_nrb_prop_dlg.h"
#include "cpfq_sof_data_prop_dlg.h"
#include "cpfq_sof_file_prop_dlg.h"
#include "cpfq_window_fixture.h"

namespace cpfq_prop_dlg_test {

// Topics the help stand-in has been asked for, so far.
std::vector<std::string> shown_help_topics() {
  std::vector<std::string> out;
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so this query cannot
  // load it by itself. A null handle therefore reads as no topic asked for yet.
  void* handle = dlopen(cpfq_library_file(CPFQ_HELP_LIBRARY).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return out;
  auto count = reinterpret_cast<int (*)()>(dlsym(handle, "hlpq_stub_topic_count"));
  auto topic = reinterpret_cast<const char* (*)(int)>(dlsym(handle, "hlpq_stub_topic"));
  // Each topic is copied into a std::string before dlclose, so the returned list holds no pointer
  // into the library. If either symbol is missing, the loop does not run and the list stays empty.
  for (int i = 0; count != nullptr && topic != nullptr && i < count(); ++i) out.push_back(topic(i));
  // dlopen with RTLD_NOLOAD still takes a reference. Dropping it here keeps repeated calls from
  // pinning the library.
  dlclose(handle);
  return out;
}

// Helpers that drive the dialogs through real mouse and key events, so that validators, enabled
// states and signal handlers take part. They take the dialog's widgets directly, which the dialogs
// expose as members.
class CpfqPropDlgTest : public CpfqWindowTest {
 protected:
  static void show(QWidget* dialog) {
    dialog->show();
    // A failed ASSERT in this helper leaves only the helper. The test that called it goes on and
    // records the failure.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  }
  static void click_ok(QDialogButtonBox* box) {
    // A click on a disabled button does nothing, so tests that expect acceptance also prove that
    // OK was enabled.
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
  }
  static bool ok_enabled(QDialogButtonBox* box) { return box->button(QDialogButtonBox::Ok)->isEnabled(); }
  // Replaces the text by key presses instead of setText, so input filters see each character. With
  // an empty text the Backspace on the selection does all the work and the field ends up empty.
  static void retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  // Presses on a page row of the list at horizontal position x.
  static void press_page(CPFQ_SOF_DATA_PROP_DLG* d, int page, int x) {
    // The item rectangle and the click are both in viewport coordinates. The row gives y, while x
    // stays free so that a test can aim inside or beside the icon column.
    const QRect rect = d->m_page_list->visualItemRect(d->m_page_list->item(page));
    QTest::mouseClick(d->m_page_list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, rect.center().y()));
  }
  // Picks an entry of a combo through its popup (the combo emits
  // `activated`).
  static void pick(QComboBox* combo, const QString& text) { choose(combo, text); }
  // The checked pages as text in ascending order, so a whole state compares with one list such as
  // {"0", "2", "5"}.
  static QStringList pages_checked(CPFQ_SOF_DATA_PROP_DLG* d) {
    QStringList out;
    for (int i = 0; i < 8; ++i)
      if (d->get_check(i)) out << QString::number(i);
    return out;
  }
};

// Kinds 0 to 4 each give a fixed mix of title, visible boxes, enabled boxes and notes. The table
// spells out all of them, and the values just outside the range must raise an internal error.
TEST_F(CpfqPropDlgTest, SofFileDialogShowsTheBoxesOfItsPartialReconfigurationKind) {
  make_window();
  const char* const no_sof = " (The attached SOF does not enable Partial Reconfiguration)";
  const char* const no_pmsf = " (The attached PMSF does not enable Partial Reconfiguration)";
  const struct {
    int kind;
    const char* title;
    // Shown and enabled are independent: a hidden box still reports its own enabled state. Kind 0,
    // for instance, expects the SCRUB box hidden yet enabled, and kind 1 the same of the
    // decompression box.
    bool scrub_shown, scrub_enabled, decompression_shown, decompression_enabled;
    const char* scrub_note;  // added to the SCRUB and memory texts
    const char* decompression_note;
  } cases[] = {
      {0, "SOF File Properties", false, true, true, true, "", ""},
      {1, "PMSF File Properties", true, true, false, true, "", ""},
      {2, "SOF File Properties", false, true, true, false, "", no_sof},
      {3, "PMSF File Properties", true, false, false, true, no_pmsf, ""},
      {4, "SOF File Properties", false, true, false, true, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // A fresh dialog per kind, because the kind is fixed at construction. Title, boxes and notes
    // are complete after the constructor, with no init_controls step.
    CPFQ_SOF_FILE_PROP_DLG d(m_window.get(), c.kind);
    show(&d);
    EXPECT_EQ(d.windowTitle(), c.title);
    EXPECT_TRUE(d.m_compression_box->isVisible());
    EXPECT_EQ(d.m_compression_box->text(), "Compression");
    EXPECT_EQ(d.m_scrub_box->isVisible(), c.scrub_shown);
    EXPECT_EQ(d.m_memory_box->isVisible(), c.scrub_shown);
    EXPECT_EQ(d.m_scrub_box->isEnabled(), c.scrub_enabled);
    EXPECT_EQ(d.m_memory_box->isEnabled(), c.scrub_enabled);
    // Texts are compared for hidden boxes too, so a note that lands on the wrong box fails even
    // when the user could not see it.
    EXPECT_EQ(d.m_scrub_box->text(), QString("Enable SCRUB mode") + c.scrub_note);
    EXPECT_EQ(d.m_memory_box->text(), QString("Write memory contents") + c.scrub_note);
    EXPECT_EQ(d.m_decompression_box->isVisible(), c.decompression_shown);
    EXPECT_EQ(d.m_decompression_box->isEnabled(), c.decompression_enabled);
    EXPECT_EQ(d.m_decompression_box->text(),
              QString("Enable decompression during Partial Reconfiguration") + c.decompression_note);
    EXPECT_EQ(afcq_layout_problems(&d), QStringList());
    EXPECT_TRUE(afcq_write_screenshot(&d, QString("cpfq_sof_file_properties_%1").arg(c.kind)));
    // The caller reads the boxes after OK.
    QTest::mouseClick(d.m_compression_box, Qt::LeftButton, Qt::NoModifier, QPoint(8, d.m_compression_box->height() / 2));
    click_ok(d.m_button_box);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Read after the dialog has closed, as a caller would do it: acceptance must not reset the box
    // ticked just before OK.
    EXPECT_TRUE(d.m_compression_box->isChecked());
  }
  MSG_CAPTURE capture;  // internal errors come back as exceptions
  // -1 and 5 are the neighbours of the valid range 0 to 4, so a check that is off by one at either
  // end shows up here.
  for (int kind : {-1, 5}) {
    try {
      CPFQ_SOF_FILE_PROP_DLG d(m_window.get(), kind);
      // Reached only when the constructor returns normally, which means that the bad kind got
      // through.
      ADD_FAILURE() << "kind " << kind << " accepted";
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
      EXPECT_EQ(e.condition, "Unsupported PR file properties.");
    }
  }
}

// Clicks on the page list act as one sequence: each step starts from the pages and the comment
// that the step before left behind. Reordering the rows of the table changes what they must
// expect.
TEST_F(CpfqPropDlgTest, SofDataPagesToggleOnlyInTheIconColumn) {
  make_window();
  CPFQ_SOF_DATA_PROP_DLG d(m_window.get());
  // Flags and comment are set before init_controls, which carries them into the list and the edit
  // field. The checks right after the dialog is shown prove that transfer.
  d.m_page_flags[0] = true;
  d.m_comment = "Mine";
  d.init_controls();
  show(&d);
  EXPECT_EQ(d.windowTitle(), "SOF Data Properties");
  // Fatal, because the next line dereferences item 7, which exists only in a list of eight rows.
  ASSERT_EQ(d.m_page_list->count(), 8);
  EXPECT_EQ(d.m_page_list->item(7)->text(), "7");
  EXPECT_EQ(pages_checked(&d), QStringList({"0"}));
  EXPECT_EQ(d.m_comment_edit->text(), "Mine");
  EXPECT_TRUE(ok_enabled(d.m_button_box));

  // Beside the icon column nothing changes, on it the page toggles and the
  // comment becomes the automatic name (replacing the typed one).
  const struct {
    // The x values pin the edges of the column: 3 and 18 change nothing, while 4 and 17 toggle.
    // The column therefore spans 4 to 17, both included.
    int page, x;
    QStringList checked;
    const char* comment;
  } presses[] = {
      {2, 3, {"0"}, "Mine"},
      {2, 18, {"0"}, "Mine"},
      {2, 4, {"0", "2"}, "Page_0_2"},
      {5, 17, {"0", "2", "5"}, "Page_0_2_5"},
      {0, 10, {"2", "5"}, "Page_2_5"},
      {5, 4, {"2"}, "Page_2"},
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(QString("page %1 at x %2").arg(p.page).arg(p.x).toStdString());
    press_page(&d, p.page, p.x);
    // Traced from page 0 checked: pressing 2 gives 0 and 2, pressing 5 adds 5, pressing 0 leaves 2
    // and 5, and pressing 5 again leaves 2 alone.
    EXPECT_EQ(pages_checked(&d), p.checked);
    EXPECT_EQ(d.m_comment_edit->text(), p.comment);
    EXPECT_TRUE(ok_enabled(d.m_button_box));
  }
  // Unchecking the last page leaves nothing to accept.
  press_page(&d, 2, 10);
  EXPECT_EQ(pages_checked(&d), QStringList());
  // The automatic name is "Page" plus "_n" for each checked page, so with none checked the bare
  // word remains. OK is disabled by the missing pages, not by an empty comment.
  EXPECT_EQ(d.m_comment_edit->text(), "Page");
  EXPECT_FALSE(ok_enabled(d.m_button_box));
  press_page(&d, 6, 10);
  EXPECT_TRUE(ok_enabled(d.m_button_box));
  EXPECT_EQ(afcq_layout_problems(&d), QStringList());
  EXPECT_TRUE(afcq_write_screenshot(&d, "cpfq_sof_data_properties"));
  click_ok(d.m_button_box);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // The automatic name was never typed, yet it comes back like a typed comment.
  EXPECT_EQ(d.get_comment(), "Page_6");
  // Page 0, set before the dialog opened, must be gone from the flags as well; a result that
  // merely added page 6 would fail here.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(d.m_page_flags[i], i == 6) << i;
}

TEST_F(CpfqPropDlgTest, SofDataCommentsRefuseReservedAndDeviceNamesAndStrayUnderscores) {
  const CPFQ_TEST_DEVICE devices[] = {{"KFX30", 7003, 1, 0, false, true, false}};
  // The device must be in the device index before OK is clicked, because the name KFX30 is refused
  // only for being a known device.
  add_devices(devices, 1);
  make_window();
  // Typing: letters and digits, each followed by at most one underscore.
  const struct {
    const char* typed;
    const char* shown;
  } typing[] = {{"_ab", "ab"}, {"a__b", "a_b"}, {"x-y z", "xyz"}, {"Pg_1_", "Pg_1_"}};
  for (const auto& t : typing) {
    SCOPED_TRACE(t.typed);
    CPFQ_SOF_DATA_PROP_DLG d(m_window.get());
    d.init_controls();
    show(&d);
    // The filter works key by key. In "a__b" the second underscore is dropped and the b still
    // arrives, giving "a_b"; in "x-y z" the dash and the space vanish, giving "xyz".
    retype(d.m_comment_edit, t.typed);
    EXPECT_EQ(d.m_comment_edit->text(), t.shown);
  }

  const struct {
    const char* name;
    bool refused;
  } names[] = {{"UFM", true}, {"ufm", true}, {"CfM", true}, {"KFX30", true}, {"UFM1", false}, {"Boot_A", false}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.name);
    CPFQ_SOF_DATA_PROP_DLG d(m_window.get());
    // With no page checked OK would be disabled and the click would do nothing, so one page is set
    // to let the name check run.
    d.m_page_flags[1] = true;
    d.init_controls();
    show(&d);
    retype(d.m_comment_edit, n.name);
    // Capturing begins after the typing, so what it holds comes from the click on OK.
    MSG_CAPTURE capture;
    click_ok(d.m_button_box);
    if (n.refused) {
      ASSERT_EQ(capture.prompted().size(), 1u);
      EXPECT_EQ(capture.prompted()[0].id, 206023u);
      // The comparison ignores case, but the message repeats the name as typed: "ufm" is refused
      // and quoted as "ufm". UFM1 passes, so the whole name has to match.
      EXPECT_EQ(capture.prompted()[0].text, std::string("Device name ") + n.name + " already exists");
      EXPECT_TRUE(d.isVisible());
      // Rejected is also the result of a dialog that has not finished. Together with isVisible it
      // shows that OK was refused and the dialog is still running.
      EXPECT_EQ(d.result(), QDialog::Rejected);
      EXPECT_EQ(d.focusWidget(), d.m_comment_edit);
      // The refused name is selected as a whole, so the next key press replaces it.
      EXPECT_EQ(d.m_comment_edit->selectedText(), n.name);
      // A refused name must not reach the stored comment, even though it is still in the edit
      // field.
      EXPECT_EQ(d.get_comment(), "");
    } else {
      EXPECT_TRUE(capture.prompted().empty());
      EXPECT_EQ(d.result(), QDialog::Accepted);
      EXPECT_EQ(d.get_comment(), n.name);
      EXPECT_TRUE(d.m_page_flags[1]);
    }
  }
}

// Choosing an address mode resets the fields which that mode does not use and disables them,
// labels included. Start keeps the start address, Auto keeps neither, Block keeps both.
TEST_F(CpfqPropDlgTest, SofDataAddressModesResetTheirFields) {
  make_window();
  CPFQ_SOF_DATA_PROP_DLG d(m_window.get());
  d.m_page_flags[0] = true;
  d.m_address_mode = 1;
  // Allows the third combo entry. It has to be set before init_controls, which fills the combo;
  // the second dialog below leaves it unset and gets two entries.
  d.m_start_mode_allowed = true;
  d.m_start_edit->setText("0x100");
  d.m_end_edit->setText("0x1FF");
  d.init_controls();
  show(&d);
  QStringList entries;
  for (int i = 0; i < d.m_address_combo->count(); ++i) entries << d.m_address_combo->itemText(i);
  EXPECT_EQ(entries, QStringList({"Auto", "Block", "Start"}));
  EXPECT_EQ(d.m_address_combo->currentText(), "Block");
  EXPECT_EQ(d.m_start_edit->text(), "0x100");
  EXPECT_TRUE(d.m_end_edit->isEnabled());

  // An emptied address leaves nothing to accept.
  retype(d.m_end_edit, "");
  EXPECT_FALSE(ok_enabled(d.m_button_box));
  // The digits are typed without the 0x prefix here, and that is enough to enable OK again.
  retype(d.m_end_edit, "2FF");
  EXPECT_TRUE(ok_enabled(d.m_button_box));

  const struct {
    const char* entry;
    std::uint32_t mode;
    const char* start;
    const char* end;
    bool start_enabled, end_enabled;
  } steps[] = {
      {"Start", 2, "0x1000", "0xFFFFFFFF", true, false},
      {"Auto", 0, "0x0", "0xFFFFFFFF", false, false},
      {"Block", 1, "0x1000", "0x2FFF", true, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.entry);
    // Both fields typed in Block, then the entry chosen.
    pick(d.m_address_combo, "Block");
    // Typing needs both fields enabled, which is why Block is chosen first in each step. Without
    // it the fields disabled by the step before would ignore the keys.
    retype(d.m_start_edit, "0x1000");
    retype(d.m_end_edit, "0x2FFF");
    pick(d.m_address_combo, s.entry);
    EXPECT_EQ(d.m_address_mode, s.mode);
    EXPECT_EQ(d.m_start_edit->text(), s.start);
    // The reset end is 0xFFFFFFFF and not zero. The typed 0x2FFF survives only in the Block step.
    EXPECT_EQ(d.m_end_edit->text(), s.end);
    EXPECT_EQ(d.m_start_edit->isEnabled(), s.start_enabled);
    EXPECT_EQ(d.m_start_label->isEnabled(), s.start_enabled);
    EXPECT_EQ(d.m_end_edit->isEnabled(), s.end_enabled);
    EXPECT_EQ(d.m_end_label->isEnabled(), s.end_enabled);
  }
  click_ok(d.m_button_box);
  // The Block step comes last in the table, so its two addresses are the ones still in the fields
  // when OK is clicked.
  EXPECT_EQ(d.m_start_edit->get_hex_uint(), 0x1000u);
  EXPECT_EQ(d.m_end_edit->get_hex_uint(), 0x2FFFu);

  // Without the start mode a page set in mode 2 opens in Auto.
  CPFQ_SOF_DATA_PROP_DLG plain(m_window.get());
  plain.m_address_mode = 2;
  plain.init_controls();
  EXPECT_EQ(plain.m_address_combo->count(), 2);
  EXPECT_EQ(plain.m_address_combo->currentText(), "Auto");
  // The mode itself is reset to 0 as well, not just the combo, so a caller cannot get back a mode
  // that was not on offer.
  EXPECT_EQ(plain.m_address_mode, 0u);
}

// The start address depends on two choices: the start box is usable only with relative addressing,
// and the edit field only with that box ticked. Going back to absolute clears the box as well.
TEST_F(CpfqPropDlgTest, HexDataStartAddressFollowsTheAddressingChoices) {
  make_window();
  CPFQ_HEX_FILE_PROP_DLG d(m_window.get());
  d.m_addressing_mode = 0;
  // With the add mode off, init_controls hides the file group and uses the title set below. The
  // browse test leaves the mode alone and sees the adding form.
  d.m_add_mode = false;
  d.m_title = "HEX Data Properties";
  d.init_controls();
  show(&d);
  EXPECT_EQ(d.windowTitle(), "HEX Data Properties");
  EXPECT_FALSE(d.m_file_group->isVisible());
  EXPECT_TRUE(d.m_absolute_button->isChecked());
  EXPECT_FALSE(d.m_start_box->isEnabled());
  EXPECT_FALSE(d.m_start_edit->isEnabled());
  EXPECT_EQ(afcq_layout_problems(&d), QStringList());
  EXPECT_TRUE(afcq_write_screenshot(&d, "cpfq_hex_data_properties"));

  // Aims near the left edge, where the indicator is. The centre of a widget that the layout has
  // stretched can lie beyond its text, where Qt ignores the click.
  auto click = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(8, b->height() / 2)); };
  click(d.m_relative_button);
  EXPECT_EQ(d.m_addressing_mode, 1u);
  EXPECT_TRUE(d.m_start_box->isEnabled());
  EXPECT_FALSE(d.m_start_edit->isEnabled());
  click(d.m_start_box);
  EXPECT_TRUE(d.m_start_edit->isEnabled());
  EXPECT_EQ(d.focusWidget(), d.m_start_edit);
  retype(d.m_start_edit, "0x8000");
  click(d.m_start_box);
  EXPECT_FALSE(d.m_start_edit->isEnabled());
  // Ticked again on purpose, so that the click on absolute has a set box to clear.
  click(d.m_start_box);
  click(d.m_absolute_button);
  EXPECT_EQ(d.m_addressing_mode, 0u);
  EXPECT_FALSE(d.m_start_box->isChecked());
  EXPECT_FALSE(d.m_start_box->isEnabled());
  EXPECT_FALSE(d.m_start_edit->isEnabled());
  EXPECT_FALSE(d.m_relative_button->isChecked());

  // A relative item with its start address set opens with both enabled.
  CPFQ_HEX_FILE_PROP_DLG r(m_window.get());
  r.m_addressing_mode = 1;
  // The box and the text are set straight on the widgets before init_controls, which must keep
  // them and work out the enabled states from them.
  r.m_start_box->setChecked(true);
  r.m_start_edit->setText("0x8000");
  r.m_add_mode = false;
  r.m_title = "HEX Data Properties";
  r.init_controls();
  EXPECT_TRUE(r.m_relative_button->isChecked());
  EXPECT_TRUE(r.m_start_box->isEnabled());
  EXPECT_TRUE(r.m_start_edit->isEnabled());
  click_ok(r.m_button_box);
  EXPECT_EQ(r.result(), QDialog::Accepted);
  EXPECT_EQ(r.m_start_edit->get_hex_uint(), 0x8000u);
}

TEST_F(CpfqPropDlgTest, HexDataBrowseTakesTheChosenFileOrNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The temporary directory may lie behind a symbolic link. The canonical path makes the text
  // typed into the file dialog and the text expected back agree.
  const QString root = QDir(dir.path()).canonicalPath();
  QFile file(root + "/data.hex");
  // The file dialog accepts only existing files, so the file has to be there; it may be empty, as
  // its contents play no part in this test.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  make_window();
  CPFQ_HEX_FILE_PROP_DLG d(m_window.get());
  show(&d);
  EXPECT_EQ(d.windowTitle(), "Add Hex Data");
  EXPECT_TRUE(d.m_file_group->isVisible());
  EXPECT_EQ(afcq_layout_problems(&d), QStringList());
  EXPECT_TRUE(afcq_write_screenshot(&d, "cpfq_add_hex_data"));

  // Typed text is taken as it is typed.
  retype(d.m_file_edit, "typed.hex");
  EXPECT_EQ(d.m_file_name, "typed.hex");

  // The timer must be armed before the click, because the click does not return until the modal
  // file dialog closes. The callback then runs inside that dialog's own event loop.
  auto browse = [&d](const std::function<void(QFileDialog*)>& drive) {
    bool reached = false;
    QTimer::singleShot(0, [&]() {
      QFileDialog* f = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (f == nullptr) return;
      reached = true;
      drive(f);
    });
    QTest::mouseClick(d.m_browse_button, Qt::LeftButton);
    // Fails when no file dialog came up. Otherwise the checks inside the callback would be skipped
    // without a trace.
    EXPECT_TRUE(reached);
  };
  browse([](QFileDialog* f) {
    EXPECT_EQ(f->windowTitle(), "Select File");
    EXPECT_EQ(f->fileMode(), QFileDialog::ExistingFile);
    EXPECT_TRUE(f->nameFilters().join(";").contains("*.hex")) << f->nameFilters().join(";").toStdString();
    f->reject();
  });
  // Cancelling the file dialog must leave the typed name alone.
  EXPECT_EQ(d.m_file_name, "typed.hex");
  browse([&root](QFileDialog* f) {
    // "fileNameEdit" is the object name that Qt's own file dialog gives its name field. A native
    // platform dialog has no such child.
    QLineEdit* name = f->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, root + "/data.hex");
    QTest::keyClick(name, Qt::Key_Return);
  });
  EXPECT_EQ(d.m_file_edit->text(), root + "/data.hex");
  EXPECT_EQ(d.m_file_name, root + "/data.hex");
  // The edit field, the plain name and the path object must agree after browsing, since a caller
  // may read any of the three.
  EXPECT_EQ(d.m_file_path.text(), (root + "/data.hex").toStdString());
}

TEST_F(CpfqPropDlgTest, NandReservedBlockStartsAtItsDefaultAndKeepsItsLimits) {
  make_window();
  constexpr std::uint32_t k64MiB = 0x4000000;
  // Construction: the start shown and the limits stated.
  const struct {
    // A start beyond the memory selects the default, which is the highest start allowed: 0x4000000
    // - 0x160000 = 0x3EA0000. A start within the limits is kept, and the stated maximum stays the
    // same.
    std::uint32_t size, start;
    const char* shown;
    const char* note;
    const char* maximum;
  } opens[] = {
      {k64MiB, 0xFFFFFFFFu, "0x03EA0000", "0x00160000", "0x03EA0000"},
      {k64MiB, k64MiB + 1, "0x03EA0000", "0x00160000", "0x03EA0000"},
      {k64MiB, 0x3E00000, "0x03E00000", "0x00160000", "0x03EA0000"},
      {33554432u, 0xFFFFFFFFu, "0x01F40000", "0x000C0000", "0x01F40000"},
  };
  for (const auto& o : opens) {
    SCOPED_TRACE(o.shown);
    CPFQ_NRB_PROP_DLG d(m_window.get(), o.start, 0, o.size);
    EXPECT_EQ(d.m_start_edit->text(), o.shown);
    // The reserve shown fits 2% of the memory rounded up to a multiple of 0x20000. For 64 MiB, 2%
    // is about 0x147AE1, giving 0x160000; for 32 MiB it is about 0xA3D70, giving 0xC0000.
    EXPECT_EQ(d.m_note_label.text(), QString("Note: You must reserve %1 byte of memory for the selected NAND flash "
                                             "reserved block").arg(o.note));
    EXPECT_EQ(d.m_maximum_label.text(),
              QString("Maximum byte address for the selected NAND flash reserved block is %1").arg(o.maximum));
    EXPECT_EQ(d.m_note_label.palette().color(QPalette::Inactive, QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(d.m_maximum_label.palette().color(QPalette::Disabled, QPalette::WindowText), QColor(0, 0, 255));
  }

  // OK: the first limit broken is named and the dialog stays open.
  const struct {
    // The first two rows trace the start: 3EC0000 leaves 0x140000 bytes, less than 2% of 64 MiB,
    // and 3E10000 is no multiple of 0x20000.
    const char* start;
    // The overlap rows fix the option range at 130 bytes. From 129 below the block its last byte
    // is the block's first one; from 130 below it ends just before the block. An option address
    // equal to the memory size is already invalid.
    std::uint32_t option_address;
    std::uint32_t message;  // 0: accepted
    const char* text;
  } oks[] = {
      {"3EC0000", 0, 206029, "You must reserve at least 2% of memory density for NAND flash reserved block"},
      {"3E10000", 0, 206030, "NAND Flash Reserved Block address 3E10000 is not a valid block address."},
      {"3E00000", k64MiB, 206030, "Option bit address 4000000 is not a valid block address."},
      {"3E00000", 0x3E00000, 206031,
       "Option bit address range cannot overlap with NAND flash reserved block address range."},
      {"3E00000", 0x3E00000 - 129, 206031,
       "Option bit address range cannot overlap with NAND flash reserved block address range."},
      {"3E00000", 0x3E00000 - 130, 0, ""},
      {"3EA0000", 0, 0, ""},
  };
  for (const auto& o : oks) {
    SCOPED_TRACE(o.text);
    CPFQ_NRB_PROP_DLG d(m_window.get(), 0xFFFFFFFFu, o.option_address, k64MiB);
    show(&d);
    retype(d.m_start_edit, o.start);
    MSG_CAPTURE capture;
    click_ok(d.m_button_box);
    if (o.message == 0) {
      EXPECT_TRUE(capture.prompted().empty());
      EXPECT_EQ(d.result(), QDialog::Accepted);
      // The typed text has no prefix, so base 16 is given explicitly; base 0 would read "3EA0000"
      // as decimal and fail.
      EXPECT_EQ(d.m_start_address, QString(o.start).toUInt(nullptr, 16));
      continue;
    }
    ASSERT_EQ(capture.prompted().size(), 1u);
    EXPECT_EQ(capture.prompted()[0].id, o.message);
    EXPECT_EQ(capture.prompted()[0].text, o.text);
    EXPECT_TRUE(d.isVisible());
    // The refused text stays exactly as typed, without the padding to eight digits seen on
    // opening, so the user can correct it.
    EXPECT_EQ(d.m_start_edit->text(), o.start);
  }

  CPFQ_NRB_PROP_DLG d(m_window.get(), 0xFFFFFFFFu, 0, k64MiB);
  show(&d);
  EXPECT_EQ(afcq_layout_problems(&d), QStringList());
  EXPECT_TRUE(afcq_write_screenshot(&d, "cpfq_nand_reserved_block"));
  retype(d.m_start_edit, "");
  EXPECT_FALSE(ok_enabled(d.m_button_box));
  MSG_CAPTURE capture;
  try {
    // A memory of size 0 has no room for a block, so construction must stop with the internal
    // error and not show a dialog.
    CPFQ_NRB_PROP_DLG empty(m_window.get(), 0xFFFFFFFFu, 0, 0);
    ADD_FAILURE() << "a memory of size 0 accepted";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "size != 0");
  }
}

TEST_F(CpfqPropDlgTest, F1ShowsEachDialogsHelpTopic) {
  make_window();
  // Kind 1 titles the dialog "PMSF File Properties", yet its expected topic is the SOF one: the
  // help topic does not follow the window title here.
  CPFQ_SOF_FILE_PROP_DLG pmsf(m_window.get(), 1);
  CPFQ_SOF_DATA_PROP_DLG data(m_window.get());
  data.init_controls();
  CPFQ_HEX_FILE_PROP_DLG hex(m_window.get());
  hex.m_add_mode = false;
  hex.m_title = "HEX Data Properties";
  hex.init_controls();
  CPFQ_HEXOUT_DLG hexout(m_window.get());
  CPFQ_HEXOUT_DLG option_bits(m_window.get());
  // The same class serves two purposes. With this title and show_address it must ask for the topic
  // "Options" in place of its own default.
  option_bits.m_title = "Options";
  option_bits.show_address();
  CPFQ_ADVANCED_DLG advanced(m_window.get(), &m_window->get_advanced_options(), true);
  CPFQ_NRB_PROP_DLG nrb(m_window.get(), 0xFFFFFFFFu, 0, 0x4000000);
  const struct {
    QWidget* dialog;
    QWidget* focus;  // the key goes to this child
    const char* topic;  // null: none
  } cases[] = {
      {&pmsf, pmsf.m_compression_box, "SOF File Properties"},
      {&data, data.m_comment_edit, "SOF Data Properties"},
      {&hex, hex.m_start_edit, "HEX Data Properties"},
      {&hexout, hexout.m_address_edit, "Hexadecimal File Options"},
      {&option_bits, option_bits.m_address_edit, "Options"},
      {&advanced, advanced.m_plc_edit, "Convert Programming Files - Advanced Options"},
      {&nrb, nrb.m_start_edit, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog->windowTitle().toStdString());
    show(c.dialog);
    const std::vector<std::string> before = shown_help_topics();
    // The key goes to an edit field or a box as it would for a user. A key that the child does not
    // consume travels up to the dialog.
    QTest::keyClick(c.focus, Qt::Key_F1);
    std::vector<std::string> expected = before;
    if (c.topic != nullptr) expected.push_back(c.topic);
    EXPECT_EQ(shown_help_topics(), expected);
    EXPECT_TRUE(c.dialog->isVisible());
    c.dialog->hide();
  }
}

}  // namespace cpfq_prop_dlg_test
