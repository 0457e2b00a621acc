// The bitstream encryption dialog, its key lists, key files and key
// programming files, driven as a user does (clicks, typed keys, file
// dialogs).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <dlfcn.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "afcq_layout_check.h"
#include "cpfq_bse_dlg.h"
#include "cpfq_library.h"
#include "core_gen.h"
#include "cpfq_window_fixture.h"
#include "gui_config.h"
#include "pgmio_files.h"
#include "pgmio_text_file.h"

namespace cpfq_bse_test {

// 64 hexadecimal digits make a 256-bit key (64 x 4), and the first 32 digits serve as a 128-bit
// key. The second key differs from the first at its very first digit, so a key that lands in the
// wrong list or under the wrong type shows up in a comparison.
const std::string kKey64 = "00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF";
const std::string kKey64b = "FFEEDDCCBBAA99887766554433221100FFEEDDCCBBAA99887766554433221100";

// Topics the help stand-in has been asked for, so far.
std::vector<std::string> help_topics() {
  std::vector<std::string> out;
  // RTLD_NOLOAD yields a handle just when the library is already in the process. Before the first
  // help request there may be none, and the list is then empty, which still works as a baseline
  // for a later comparison.
  void* handle = dlopen(cpfq_library_file(CPFQ_HELP_LIBRARY).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return out;
  auto count = reinterpret_cast<int (*)()>(dlsym(handle, "hlpq_stub_topic_count"));
  auto topic = reinterpret_cast<const char* (*)(int)>(dlsym(handle, "hlpq_stub_topic"));
  // The topics are copied into strings before dlclose, since the returned pointers belong to the
  // library. A missing symbol ends the loop at once and leaves the list empty.
  for (int i = 0; count != nullptr && topic != nullptr && i < count(); ++i) out.push_back(topic(i));
  // A dlopen with RTLD_NOLOAD that succeeds still takes a reference, so it has to be given back
  // here.
  dlclose(handle);
  return out;
}

// Fixture that holds one encryption dialog at a time, over a temporary directory that takes the
// settings and the files a test writes. open() builds the dialog, the click helpers act on it, and
// with_modal() drives the dialogs it opens in turn. A pointer returned by open() dies with the
// next open(), as both go through m_dialog.
class CpfqBseTest : public CpfqWindowTest {
 protected:
  void SetUp() override {
    CpfqWindowTest::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    // The settings live below the temporary directory, so what one test stores, such as the
    // acknowledgement, is not there when the next test starts.
    cfgq_set_settings_directory(m_dir.path() + "/settings");
    // Two devices that differ in name, in the second argument (4901 and 4902) and in die type (1
    // and 2). The design files are made for KFX49; KFX49D2 supplies the die mismatch for the key
    // programming file test.
    for (const auto& d : {std::make_pair("KFX49", 1u), std::make_pair("KFX49D2", 2u)}) {
      PGM_DEVICE device(d.first, 4900 + d.second, 49, 49, PGM_JTAG_INFO(10));
      device.set_die_type(d.second);
      PGM_DEVICE_INDEX::add_device(device);
    }
    pgmio_stub_clear();
    make_window();
  }
  void TearDown() override {
    // The dialog was constructed with the window's pointer, so it goes before the base class tears
    // down its part.
    m_dialog.reset();
    pgmio_stub_clear();
    cfgq_set_settings_directory(QString());
    CpfqWindowTest::TearDown();
  }

  std::string path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }
  // A programming file in the stand-in's text form.
  std::string program_file(const std::string& name, const char* device, const std::string& key = "",
                           const std::string& iv = "") {
    // The smallest content the tests need: one data byte, hence 8 bits. Key and IV stay empty
    // unless the caller gives them, which is how a file without key information is made.
    PGMIO_TEXT_FILE text;
    text.device = device;
    text.traits.key = key;
    text.traits.iv = iv;
    text.data = {0x5A};
    text.bits = 8;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
    // function has to return the path.
    EXPECT_TRUE(pgmio_text_file_write(path(name), text));
    return path(name);
  }

  // The dialog of a SOF (pr_kind 0) or PMSF (1) of device KFX49, set up as
  // the window sets it up, shown and active.
  CPFQ_BSE_DLG* open(int pr_kind, std::uint32_t bits = 256, bool key2 = true, bool show_keys = false) {
    // The new dialog is constructed before reset() deletes the old one, so both exist for a
    // moment. The flags value 63 is the one with which the CvP box is enabled and shows no reason
    // against it.
    m_dialog.reset(new CPFQ_BSE_DLG(m_window.get(), 63, pr_kind));
    CPFQ_BSE_DLG* d = m_dialog.get();
    // The fields are preset before initialize(), in place of the window that would do it. Kind 1
    // alone gets the .pmsf name; the other kinds use design.sof, which is why that name turns up
    // in the directory listing of the save test.
    d->m_n_key_bits = bits;
    d->m_key2_supported = key2;
    d->m_sof_path = FIO_PATH(program_file(pr_kind == 1 ? "design.pmsf" : "design.sof", "KFX49"));
    d->m_modified = true;
    d->m_show_keys = show_keys;
    // The flag and its check box are both set, so that they agree when initialize() runs.
    d->m_show_key_box->setChecked(show_keys);
    d->initialize();
    d->show();
    QApplication::setActiveWindow(d);
    // A failure here is recorded but does not end the test, since a function that returns a
    // pointer cannot use ASSERT.
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    return d;
  }

  static void click_box(QCheckBox* box) {
    // A check box may be laid out much wider than its text, and a click in the middle of the
    // widget could then miss the part that reacts. Eight pixels from the left edge at half height
    // hits the indicator.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
  }
  // Clicks the check box in the title of a checkable group.
  static void click_group(QGroupBox* group) {
    // QGroupBox keeps its own initStyleOption protected, so the option is filled by hand. The
    // style computes the box's place from the title, alignment, line width and the subcontrols
    // listed; leaving one out could move the rectangle and make the click miss.
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.lineWidth = 1;
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
    const QRect box = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, group);
    QTest::mouseClick(group, Qt::LeftButton, Qt::NoModifier, box.center());
  }
  static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
  static bool ok_enabled(const CPFQ_BSE_DLG* d) { return d->m_button_box->button(QDialogButtonBox::Ok)->isEnabled(); }
  static QStringList items(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  }

  // Runs `opener` while `drive` acts on the modal dialog of type DIALOG it
  // opens; false when no such dialog came up.
  template <typename DIALOG>
  bool with_modal(const std::function<void()>& opener, const std::function<void(DIALOG*)>& drive) {
    bool reached = false;
    // The timer is queued before the opener runs because the opener blocks in the modal dialog's
    // own event loop. That loop fires the timer, and the lambda then finds the dialog as the
    // active modal widget.
    QTimer::singleShot(0, [&]() {
      QWidget* modal = QApplication::activeModalWidget();
      DIALOG* dialog = qobject_cast<DIALOG*>(modal);
      if (dialog == nullptr) {
        // A dialog of another type is rejected, or the opener would wait in its event loop without
        // end. The result stays false.
        if (QDialog* other = qobject_cast<QDialog*>(modal)) other->reject();
        return;
      }
      // Set before the drive, so true says that the dialog came up and not that it was accepted.
      // The drive has to close the dialog itself, otherwise the opener does not return.
      reached = true;
      drive(dialog);
    });
    opener();
    return reached;
  }
  // A file typed into the file dialog the button opens ("" cancels it).
  bool choose_file(QAbstractButton* button, const std::string& file, QString* title = nullptr) {
    // The result tells that a file dialog came up, also when it was cancelled or did not take the
    // name. The title is read first, while the dialog is still open, so it is filled on a cancel
    // too.
    return with_modal<QFileDialog>([button]() { click(button); },
                                   [&](QFileDialog* f) {
                                     if (title != nullptr) *title = f->windowTitle();
                                     if (file.empty()) {
                                       f->reject();
                                       return;
                                     }
                                     // This is the object name of the line edit in Qt's own file
                                     // dialog; a native platform dialog has no such child.
                                     QLineEdit* name = f->findChild<QLineEdit*>("fileNameEdit");
                                     ASSERT_NE(name, nullptr);
                                     name->setFocus();
                                     QTest::keyClicks(name, QString::fromStdString(file));
                                     QTest::keyClick(name, Qt::Key_Return);
                                     // Return closes the dialog when it accepts the name. If it is
                                     // still visible, for example because a file to open does not
                                     // exist, the failure is recorded and the dialog rejected so
                                     // that the click which opened it can return.
                                     if (f->isVisible()) {
                                       ADD_FAILURE() << "the file dialog did not take " << file;
                                       f->reject();
                                     }
                                   });
  }
  // Add of a key list with the key typed in the key entry dialog
  // (keyboard; the confirmation only while keys are hidden).
  bool add_key(QPushButton* add, const QString& name, const QString& key, const QString& confirmation) {
    // True means that the key entry dialog opened. When OK is disabled or the entries are refused,
    // the dialog is rejected and the result is still true, so callers check the key list or the
    // element afterwards.
    return with_modal<CPFQ_BSE_KE_DLG>([add]() { click(add); },
                                       [&](CPFQ_BSE_KE_DLG* ke) {
                                         QApplication::setActiveWindow(ke);
                                         ASSERT_TRUE(QTest::qWaitForWindowActive(ke));
                                         // The method is chosen before any typing, because the key
                                         // fields refuse typed characters under the keypad method.
                                         choose(ke->m_method_combo, "Keyboard");
                                         QTest::mouseClick(ke->m_key_name_edit, Qt::LeftButton);
                                         QTest::keyClicks(ke->m_key_name_edit, name);
                                         QTest::mouseClick(ke->m_key_edit, Qt::LeftButton);
                                         QTest::keyClicks(ke->m_key_edit, key);
                                         // The confirmation field is disabled while keys are
                                         // shown, so its state decides whether the confirmation is
                                         // typed.
                                         if (ke->m_confirm_edit->isEnabled()) {
                                           QTest::mouseClick(ke->m_confirm_edit, Qt::LeftButton);
                                           QTest::keyClicks(ke->m_confirm_edit, confirmation);
                                         }
                                         click(ke->m_button_box->button(QDialogButtonBox::Ok));
                                         if (ke->isVisible()) ke->reject();
                                       });
  }
  static std::vector<std::string> prompts(const MSG_CAPTURE& capture) {
    std::vector<std::string> out;
    // Number and text are joined by a space, as in "206013 The keys you entered do not match", so
    // one comparison checks the numbers, the wording, the order and the count of the messages.
    for (const MSG_CAPTURE::ENTRY& e : capture.prompted()) out.push_back(std::to_string(e.id) + " " + e.text);
    return out;
  }

  // Declared before m_dialog, so it is destroyed after it; the directory and its files are removed
  // with it.
  QTemporaryDir m_dir;
  std::unique_ptr<CPFQ_BSE_DLG> m_dialog;
};

TEST_F(CpfqBseTest, SofAndPmsfFormsShowTheirOwnRows) {
  // The even kinds show the SOF rows and the odd ones the import row. Kind 4 is a SOF form without
  // the decryption box, so that box cannot be tested by sof_rows alone.
  const struct {
    int pr_kind;
    const char* title;
    bool sof_rows;  // decryption box, generate row and the key groups; else the import row
  } cases[] = {{0, "SOF File Properties: Bitstream Encryption", true},
               {1, "PMSF File Properties: Bitstream Encryption", false},
               {2, "SOF File Properties: Bitstream Encryption", true},
               {3, "PMSF File Properties: Bitstream Encryption", false},
               {4, "SOF File Properties: Bitstream Encryption", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pr_kind);
    CPFQ_BSE_DLG* d = open(c.pr_kind);
    EXPECT_EQ(d->windowTitle(), c.title);
    EXPECT_EQ(d->m_kpf_box->isVisible(), c.sof_rows);
    EXPECT_EQ(d->m_kpf_edit->isVisible(), c.sof_rows);
    EXPECT_EQ(d->m_use_key_file_group->isVisible(), c.sof_rows);
    EXPECT_EQ(d->m_key_entry_group->isVisible(), c.sof_rows);
    EXPECT_EQ(d->m_input_kpf_label->isVisible(), !c.sof_rows);
    EXPECT_EQ(d->m_input_kpf_edit->isVisible(), !c.sof_rows);
    EXPECT_EQ(d->m_pr_decryption_box->isVisible(), c.pr_kind == 0 || c.pr_kind == 2);
    EXPECT_EQ(d->m_scrub_box->isVisible(), c.pr_kind == 1 || c.pr_kind == 3);
    EXPECT_FALSE(d->m_cvp_box->isVisible());  // "PGM_CPF_CVP_IN_PROPERTIES" is off
    EXPECT_EQ(d->m_legal_text->toPlainText(), QString(gen_get_bitstream_encryption_legal_text()));
    EXPECT_FALSE(d->m_encryption_group->isChecked());
    EXPECT_TRUE(ok_enabled(d));
  }
  // The CvP box names the first condition that fails.
  cfg_set_value("PGM_CPF_CVP_IN_PROPERTIES", "on");
  // Each row after the first clears one bit of 63: 62 lacks 1, 61 lacks 2, 59 lacks 4, 31 lacks 32
  // and 55 lacks 8. A row thus has a single failing condition, and its text has to name that one.
  const struct {
    std::uint32_t flags;
    const char* text;
  } cvp[] = {{63, "Create CvP files"},
             {62, "Create CvP files (The selected device does not support CvP)"},
             {61, "Create CvP files (The attached SOF does not enable CvP)"},
             {59, "Create CvP files (The selected mode is not supported)"},
             {31, "Create CvP files (CvP only support single image page)"},
             {55, "Create CvP files (CvP only support single device chain)"}};
  for (const auto& c : cvp) {
    // Built after the setting is switched on, and checked straight after construction without
    // initialize(). The dialog is not shown, so isVisible() would be false in any case; isHidden()
    // tells whether the box itself was hidden.
    CPFQ_BSE_DLG d(m_window.get(), c.flags, 0);
    EXPECT_EQ(d.m_cvp_box->text(), c.text);
    EXPECT_EQ(d.m_cvp_box->isEnabled(), c.flags == 63);
    EXPECT_FALSE(d.m_cvp_box->isHidden());
  }
}

TEST_F(CpfqBseTest, ScreenshotsOfBothFormsWithKeysHiddenAndShown) {
  CPFQ_BSE_DLG* d = open(0);
  // Encryption is switched on first so that the screenshots show the key controls enabled. The
  // entries are then added directly, without the key entry dialog.
  click_group(d->m_encryption_group);
  d->add_key1_entry("first", QString::fromStdString(kKey64));
  d->add_key2_entry("second", QString::fromStdString(kKey64b));
  EXPECT_EQ(afcq_layout_problems(d), QStringList());
  EXPECT_TRUE(afcq_write_screenshot(d, "cpfq_bse_sof_keys_hidden"));
  click_box(d->m_show_key_box);
  EXPECT_EQ(items(d->m_key1_combo), QStringList({QString("first - (%1)").arg(kKey64.c_str())}));
  EXPECT_EQ(afcq_layout_problems(d), QStringList());
  EXPECT_TRUE(afcq_write_screenshot(d, "cpfq_bse_sof_keys_shown"));
  // The record is given names only, whatever the lists show.
  EXPECT_EQ(d->get_key_text(0), "first");
  // Index 0 reads the first key list and index 3 the second. The names come back bare, although
  // the list now shows "first - (0011...)".
  EXPECT_EQ(d->get_key_text(3), "second");
  d = open(1);
  click_group(d->m_encryption_group);
  EXPECT_EQ(afcq_layout_problems(d), QStringList());
  EXPECT_TRUE(afcq_write_screenshot(d, "cpfq_bse_pmsf"));
}

// The enabling of the controls and of OK through the states a user goes
// through; each letter is an enabled control, "-" a disabled one:
// OK, key 1 Add, Edit, key 2 list, key 2 Add, Edit, key 1 Open, Save,
// "Use same file for Key 2", key 2 Open.
TEST_F(CpfqBseTest, ControlsAndOkFollowEncryptionAcknowledgementKeysAndFiles) {
  // Among the rows, a device with two keys needs both keys for OK unless key 1's file also serves
  // key 2, and a one-key device needs key 1 alone. The acknowledgement is needed as soon as
  // encryption is on.
  const struct {
    const char* what;
    bool encrypt, acknowledge, key2_supported, key1, key2, use_files, same;
    const char* enabled;
  } cases[] = {
      {"off", false, false, true, false, false, false, false, "O---------"},
      {"on, nothing yet", true, false, true, false, false, false, false, "-A-LA-----"},
      {"keys without acknowledgement", true, false, true, true, true, false, false, "-AELAE----"},
      {"acknowledged, key 1 only", true, true, true, true, false, false, false, "-AELA-----"},
      {"acknowledged, both keys", true, true, true, true, true, false, false, "OAELAE----"},
      {"one key device", true, true, false, true, false, false, false, "OAE-------"},
      {"key files", true, true, true, true, true, true, false, "OAELAEOSUO"},
      {"same file for key 2", true, true, true, true, false, true, true, "OAEL-EOSU-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh dialog for each row. The clicks below toggle, so they count on boxes that start
    // unchecked; as no row presses OK, the acknowledgement is not stored and the next row starts
    // without it.
    CPFQ_BSE_DLG* d = open(0, 256, c.key2_supported);
    if (c.encrypt) click_group(d->m_encryption_group);
    if (c.acknowledge) click_box(d->m_legal_box);
    if (c.key1) d->add_key1_entry("k1", QString::fromStdString(kKey64));
    if (c.key2) d->add_key2_entry("k2", QString::fromStdString(kKey64b));
    if (c.use_files) click_group(d->m_use_key_file_group);
    // Comes after the key file group is switched on, because this box is disabled until then and a
    // click on a disabled box does nothing.
    if (c.same) click_box(d->m_same_file_box);
    // The order has to match the letters below and the strings of the table: position i of the
    // result is control i. In "OAEL-EOSU-" the dashes at positions 4 and 9 are key 2 Add and key 2
    // Open, which give way to key 1's file.
    const QWidget* const controls[] = {d->m_button_box->button(QDialogButtonBox::Ok),
                                       d->m_key1_add_button,
                                       d->m_key1_edit_button,
                                       d->m_key2_combo,
                                       d->m_key2_add_button,
                                       d->m_key2_edit_button,
                                       d->m_key1_open_button,
                                       d->m_key1_save_button,
                                       d->m_same_file_box,
                                       d->m_key2_open_button};
    const char letters[] = "OAELAEOSUO";
    QString enabled;
    for (int i = 0; i < 10; ++i) enabled += controls[i]->isEnabled() ? QChar(letters[i]) : QChar('-');
    EXPECT_EQ(enabled, c.enabled);
  }
}

TEST_F(CpfqBseTest, TheAcknowledgementIsRememberedForTheNextDialog) {
  CPFQ_BSE_DLG* d = open(0);
  EXPECT_FALSE(d->m_legal_box->isChecked());
  click_box(d->m_legal_box);
  // Encryption is still off here; OK stores the acknowledgement all the same.
  click(d->m_button_box->button(QDialogButtonBox::Ok));
  EXPECT_EQ(d->result(), QDialog::Accepted);
  d = open(0);
  EXPECT_TRUE(d->m_legal_box->isChecked());
  EXPECT_TRUE(d->m_legal_acknowledged);
  // Unchecked and cancelled: not stored.
  click_box(d->m_legal_box);
  click(d->m_button_box->button(QDialogButtonBox::Cancel));
  EXPECT_TRUE(open(0)->m_legal_box->isChecked());
  // open() in the line above deleted the dialog d pointed to, so the pointer is fetched again
  // before its next use.
  d = m_dialog.get();
  click_box(d->m_legal_box);
  click(d->m_button_box->button(QDialogButtonBox::Ok));
  EXPECT_FALSE(open(0)->m_legal_box->isChecked());
}

TEST_F(CpfqBseTest, TypedKeysGoIntoTheElementAndAMismatchKeepsTheDialogOpen) {
  CPFQ_BSE_DLG* d = open(0, 128);
  click_group(d->m_encryption_group);
  click_box(d->m_legal_box);
  // The dialog is opened for 128 bits, which is 32 hexadecimal digits, so half of each constant is
  // a whole key.
  const QString key1 = QString::fromStdString(kKey64.substr(0, 32));
  const QString key2 = QString::fromStdString(kKey64b.substr(0, 32));
  ASSERT_TRUE(add_key(d->m_key1_add_button, "first", key1, key1));
  ASSERT_TRUE(add_key(d->m_key2_add_button, "second", key2, key2));
  EXPECT_EQ(items(d->m_key1_combo), QStringList({"first"}));
  EXPECT_EQ(items(d->m_key2_combo), QStringList({"second"}));
  ASSERT_NE(d->m_chain_element, nullptr);
  // Types 0 and 1 hold key 1 and key 2, types 2 and 3 their confirmations. Both of a pair are
  // filled once the key entry dialog is accepted.
  for (int type : {0, 2}) EXPECT_EQ(d->m_chain_element->get_key(type), key1.toStdString());
  for (int type : {1, 3}) EXPECT_EQ(d->m_chain_element->get_key(type), key2.toStdString());
  ASSERT_TRUE(ok_enabled(d));

  // A confirmation that differs from its key in the element: the dialog
  // stays with the mismatch message.
  d->m_chain_element->set_key_char(3, 1, 'E');
  // Key 2 starts with "FF", so the 'E' written at index 1 makes its confirmation "FEEE..." and
  // different from the key, while the length stays 32. OK therefore stays enabled, and the
  // difference is found on the click.
  MSG_CAPTURE capture;
  click(d->m_button_box->button(QDialogButtonBox::Ok));
  EXPECT_EQ(prompts(capture), std::vector<std::string>({"206013 The keys you entered do not match"}));
  EXPECT_TRUE(d->isVisible());
  // With keys shown the comparison is not made.
  click_box(d->m_show_key_box);
  capture.clear();
  click(d->m_button_box->button(QDialogButtonBox::Ok));
  EXPECT_TRUE(capture.prompted().empty());
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_NE(d->m_chain_element, nullptr);  // kept for the item
}

TEST_F(CpfqBseTest, EncryptionOffAndDeletedEntriesTakeTheirKeysOutOfTheElement) {
  CPFQ_BSE_DLG* d = open(0);
  click_group(d->m_encryption_group);
  click_box(d->m_legal_box);
  d->add_key1_entry("k1", QString::fromStdString(kKey64));
  d->add_key2_entry("k2", QString::fromStdString(kKey64b));
  // The same element is used to the end of the test: switching encryption off empties its four
  // keys but does not replace it.
  PGM_CHAIN_ELEMENT* element = d->m_chain_element;
  ASSERT_NE(element, nullptr);
  for (int type = 0; type < 4; ++type) EXPECT_FALSE(element->get_key(type).empty());
  click_group(d->m_encryption_group);
  EXPECT_FALSE(d->m_encryption);
  for (int type = 0; type < 4; ++type) EXPECT_EQ(element->get_key(type), "");
  // On again: nothing comes back until an entry is chosen.
  click_group(d->m_encryption_group);
  for (int type = 0; type < 4; ++type) EXPECT_EQ(element->get_key(type), "");
  // The lists keep their entries while encryption is off, so choosing one is enough to put the key
  // and its confirmation back.
  choose(d->m_key1_combo, 0);
  EXPECT_EQ(element->get_key(0), kKey64);
  EXPECT_EQ(element->get_key(2), kKey64);

  // Deleting the current entry leaves none current, OK disabled, and its
  // key no longer in the element; the other list's key stays.
  choose(d->m_key2_combo, 0);
  // Makes sure OK was enabled before the deletion, so that the disabled OK further down can be put
  // down to the missing key 1.
  ASSERT_TRUE(ok_enabled(d));
  click(d->m_key1_del_button);
  EXPECT_EQ(d->m_key1_combo->currentIndex(), -1);
  EXPECT_EQ(d->m_key1_combo->count(), 0);
  EXPECT_FALSE(ok_enabled(d));
  EXPECT_EQ(element->get_key(0), "");
  EXPECT_EQ(element->get_key(2), "");
  EXPECT_EQ(element->get_key(1), kKey64b);
  EXPECT_EQ(d->get_key_text(0), "");
}

TEST_F(CpfqBseTest, KeyFileLinesLoadTheirEntriesOrSayWhyNot) {
  const std::string k = kKey64;
  const std::string file = path("mixed.key");
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // dialog reads it. "short" has 63 digits, "long" 65, and "bad" 64 characters with an x at index
  // 10. The first two lines, a comment and a blank one, pass without a message, and both line
  // endings occur.
  std::ofstream(file) << "# keys of the board\r\n"
                      << "\r\n"
                      << "  \tlead " << k << " spare words\r\n"
                      << "only_a_name\n"
                      << "short " << k.substr(1) << "\n"
                      << "long " << k << "A\n"
                      << "bad " << k.substr(0, 10) << "x" << k.substr(11) << "\n"
                      << "nameonly \t \n"
                      << " #hash " << k << "\n";
  CPFQ_BSE_DLG* d = open(0);
  click_group(d->m_encryption_group);
  click_group(d->m_use_key_file_group);
  MSG_CAPTURE capture;
  QString title;
  ASSERT_TRUE(choose_file(d->m_key2_open_button, file, &title));
  EXPECT_EQ(title, "Open Key File");
  // The messages come in the order of the lines. The two 206003 entries belong to the lines with a
  // name and no key; trailing blanks after the name do not count as a key.
  EXPECT_EQ(prompts(capture),
            std::vector<std::string>(
                {"206003 Unrecognized file format",
                 "206019 short in Key 2 file will be ignored because it does not have enough characters.",
                 "206018 long in Key 2 file is longer than 64 characters. Only the first 64 characters will be used.",
                 "206017 bad in Key 2 file is ignored because it contains an invalid character.",
                 "206003 Unrecognized file format"}));
  // "lead" loads despite leading blanks and extra words, and "long" with its first 64 characters.
  // A # marks a comment only at the very start of a line: after the blank, "#hash" is an ordinary
  // name.
  EXPECT_EQ(d->m_key2_names, QStringList({"lead", "long", "#hash"}));
  EXPECT_EQ(d->m_key2_values, QStringList({k.c_str(), k.c_str(), k.c_str()}));
  EXPECT_EQ(d->m_key2_file_edit->text(), QString::fromStdString(file));
  // The "same file" box is unchecked, so a file opened for key 2 leaves key 1's list alone.
  EXPECT_TRUE(d->m_key1_names.isEmpty());
  // The first entry is current and in the element.
  EXPECT_EQ(d->m_key2_combo->currentIndex(), 0);
  EXPECT_EQ(d->m_chain_element->get_key(1), k);
}

TEST_F(CpfqBseTest, SavedKeyFilesOpenAgainWithTheSameEntriesForTheOwnerOnly) {
  CPFQ_BSE_DLG* d = open(0);
  click_group(d->m_encryption_group);
  click_group(d->m_use_key_file_group);
  // The entries are out of alphabetical order, one key is in lower case and one name comes twice
  // with different keys. The lists compared after reopening therefore show changes of order, of
  // case or of the handling of equal names.
  d->add_key1_entry("zeta", QString::fromStdString(kKey64b));
  d->add_key1_entry("alpha", QString::fromStdString(kKey64).toLower());
  d->add_key1_entry("zeta", QString::fromStdString(kKey64));
  QString title;
  // A name without extension gets the key-file extension.
  ASSERT_TRUE(choose_file(d->m_key1_save_button, path("saved"), &title));
  EXPECT_EQ(title, "Save Key File");
  const std::string saved = path("saved.key");
  EXPECT_EQ(d->m_key1_file_edit->text(), QString::fromStdString(saved));
  struct stat status;
  ASSERT_EQ(::stat(saved.c_str(), &status), 0);
  // The mask keeps the permission bits and drops the file type. 0600 is read and write for the
  // owner and nothing for group and others.
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  // Cancelling the open dialog leaves the list as it was.
  const QStringList names = d->m_key1_names;
  const QStringList values = d->m_key1_values;
  ASSERT_TRUE(choose_file(d->m_key1_open_button, ""));
  EXPECT_EQ(d->m_key1_names, names);
  EXPECT_EQ(d->m_key1_file_edit->text(), QString::fromStdString(saved));

  MSG_CAPTURE capture;
  ASSERT_TRUE(choose_file(d->m_key1_open_button, saved));
  EXPECT_TRUE(capture.prompted().empty());
  EXPECT_EQ(d->m_key1_names, names);
  EXPECT_EQ(d->m_key1_values, values);
  EXPECT_EQ(items(d->m_key1_combo), names);

  // A file that cannot be written is reported, and nothing is left.
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("taken.key"));
  ASSERT_TRUE(choose_file(d->m_key1_save_button, path("taken")));
  EXPECT_EQ(prompts(capture), std::vector<std::string>({"206000 Cannot save file " + path("taken.key")}));
  // QDir::Files leaves out the directories, so the list is the design, the earlier save and
  // nothing from the failed one, such as a partial file.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"design.sof", "saved.key"}));
}

TEST_F(CpfqBseTest, KeyProgrammingFilesOfAnotherDieOrWithoutKeysAreRefused) {
  const std::string key = kKey64, iv = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";
  // The "both" file has a key but no IV, so a missing IV alone brings message 12319. It also shows
  // that the die mismatch does not end the checks: the two messages come one after the other.
  const struct {
    const char* name;
    const char* device;
    std::string key, iv;
    std::vector<std::string> messages;
  } cases[] = {
      {"die.ekp", "KFX49D2", key, iv,
       {"12318 Failed to use the selected key programming file. Found device database mismatch between key "
        "programming file and the target device"}},
      {"nokey.ekp", "KFX49", "", iv,
       {"12319 Failed to use the selected key programming file. Missing key information to generate encrypted "
        "bitstream for Partial Reconfiguration design"}},
      {"both.ekp", "KFX49D2", key, "",
       {"12318 Failed to use the selected key programming file. Found device database mismatch between key "
        "programming file and the target device",
        "12319 Failed to use the selected key programming file. Missing key information to generate encrypted "
        "bitstream for Partial Reconfiguration design"}},
      {"good.ekp", "KFX49", key, iv, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPFQ_BSE_DLG* d = open(1);
    click_group(d->m_encryption_group);
    click_box(d->m_legal_box);
    // A click on a disabled button would open no file dialog, so its state is checked first. In
    // this form OK waits for an accepted key programming file.
    ASSERT_TRUE(d->m_input_kpf_browse_button->isEnabled());
    EXPECT_FALSE(ok_enabled(d));
    const std::string file = program_file(c.name, c.device, c.key, c.iv);
    MSG_CAPTURE capture;
    QString title;
    ASSERT_TRUE(choose_file(d->m_input_kpf_browse_button, file, &title));
    EXPECT_EQ(title, "Open EKP File");
    EXPECT_EQ(prompts(capture), c.messages);
    // The field shows the chosen name even when the file is refused. Acceptance shows in
    // m_input_kpf_path, which stays empty after a refusal and keeps OK disabled.
    EXPECT_EQ(d->m_input_kpf_edit->text(), QString::fromStdString(file));
    const bool good = c.messages.empty();
    EXPECT_EQ(d->m_input_kpf_path.empty(), !good);
    EXPECT_EQ(ok_enabled(d), good);
    EXPECT_EQ(d->m_chain_element->get_key(0), good ? key : "");
    EXPECT_EQ(d->m_chain_element->get_key(2), good ? key : "");
    // The IV is 32 hexadecimal digits, hence 128 bits or 16 bytes, and byte 0 is the first pair,
    // "0F". In the swizzled copy that byte is F0, which reversed bits and exchanged halves would
    // both give, so this value alone does not tell them apart.
    EXPECT_EQ(d->m_chain_element->get_n_imported_iv_bits(), good ? 128u : 0u);
    if (good) {
      ASSERT_EQ(d->m_chain_element->get_imported_iv_data().size(), 16u);
      EXPECT_EQ(d->m_chain_element->get_imported_iv_data()[0], 0x0F);
      EXPECT_EQ(d->m_chain_element->get_imported_swizzled_iv_data()[0], 0xF0);
    }
  }
}

TEST_F(CpfqBseTest, AKeyProgrammingFileToGenerateIsNeededWhenAskedFor) {
  // Without support for a second key, key 1 and the acknowledgement are enough to enable OK, so
  // the missing file name is what holds the dialog open.
  CPFQ_BSE_DLG* d = open(0, 256, false);
  click_group(d->m_encryption_group);
  click_box(d->m_legal_box);
  d->add_key1_entry("k1", QString::fromStdString(kKey64));
  click_box(d->m_kpf_box);
  EXPECT_TRUE(d->m_kpf_edit->isEnabled());
  MSG_CAPTURE capture;
  // The missing output name does not disable OK; it is found on the click, which reports it and
  // leaves the dialog open.
  click(d->m_button_box->button(QDialogButtonBox::Ok));
  EXPECT_EQ(prompts(capture), std::vector<std::string>({"206012 Missing key programming file output file name"}));
  EXPECT_TRUE(d->isVisible());
  QString title;
  ASSERT_TRUE(choose_file(d->m_kpf_browse_button, path("out"), &title));
  EXPECT_EQ(title, "Select File");
  EXPECT_EQ(d->m_kpf_edit->text(), QString::fromStdString(path("out.ekp")));
  capture.clear();
  click(d->m_button_box->button(QDialogButtonBox::Ok));
  EXPECT_TRUE(capture.prompted().empty());
  ASSERT_NE(d->m_chain_element, nullptr);
  EXPECT_TRUE(d->m_chain_element->is_gen_kpf());
  EXPECT_EQ(d->m_chain_element->get_kpf_path(), path("out.ekp"));
}

TEST_F(CpfqBseTest, OkWithoutAnEncryptionChangeDropsTheWorkingElement) {
  CPFQ_BSE_DLG* d = open(0);
  // Compression is a change, but not one of encryption, so the dialog is accepted and its element
  // pointer is null afterwards.
  click_box(d->m_compression_box);
  click(d->m_button_box->button(QDialogButtonBox::Ok));
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(d->m_chain_element, nullptr);
  // In automation OK checks but keeps the dialog open.
  d = open(0);
  d->m_automation = true;
  // With m_automation set, the click on Cancel leaves the dialog visible, and the element pointer
  // is null here too.
  click(d->m_button_box->button(QDialogButtonBox::Cancel));
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->m_chain_element, nullptr);
}

TEST_F(CpfqBseTest, F1ShowsTheHelpOfTheEncryptionDialogsInBothForms) {
  const char* const topic = "SOF File Properties: Bitstream Encryption";
  for (int pr_kind : {0, 1}) {
    CPFQ_BSE_DLG* d = open(pr_kind);
    // The list keeps growing across the tests of one process, so it is read just before the key
    // press. Comparing the whole list afterwards proves that F1 added exactly one topic.
    std::vector<std::string> expected = help_topics();
    QTest::keyClick(d->m_compression_box, Qt::Key_F1);
    expected.push_back(topic);
    EXPECT_EQ(help_topics(), expected);
  }
  // The key entry dialog: F1 in a key field reaches the dialog, as the
  // field inserts nothing itself.
  CPFQ_BSE_KE_DLG ke;
  // The key length is set before prepare(), in the same order as the encryption dialog's presets.
  ke.m_n_key_bits = 128;
  ke.prepare();
  ke.show();
  QApplication::setActiveWindow(&ke);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&ke));
  std::vector<std::string> expected = help_topics();
  QTest::keyClick(ke.m_key_name_edit, Qt::Key_F1);
  expected.push_back(std::string(topic) + " - Key Entry");
  EXPECT_EQ(help_topics(), expected);
  // The empty name shows that F1 was not taken as a character by the field that had the focus.
  EXPECT_EQ(ke.get_key_name(), "");
}

}  // namespace cpfq_bse_test
