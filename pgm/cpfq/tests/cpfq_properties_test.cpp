// The Properties button: the dialog each row kind opens, what goes into it
// and comes back, the encryption dialog's key set-up by device family, and
// the store-back of its results into the row's record.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <fstream>
#include <functional>
#include <memory>

#include "cpfq_bse_dlg.h"
#include "cpfq_hex_file_prop_dlg.h"
#include "cpfq_nrb_prop_dlg.h"
#include "cpfq_properties.h"
#include "cpfq_sof_data_prop_dlg.h"
#include "cpfq_sof_file_prop_dlg.h"
#include "cpfq_window_fixture.h"
#include "gui_config.h"
#include "pgm_chain_element.h"
#include "pgmio_ccf.h"
#include "pgmio_files.h"
#include "pgmio_text_file.h"

namespace cpfq_properties_test {

// 64 hexadecimal digits make 256 bits. Upper and lower case are mixed, so an exact comparison
// notices a change of case along the way.
const std::string kKey = "0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789ABCDEF";

// Describes one test device. The name carries the family number, which also serves to build its
// id, so rows need distinct families.
struct DEVICE_ROW {
  const char* name;
  std::uint32_t family;
  // Goes into all four decompression flags alike. Where it is false and encryption is not offered
  // either, the SOF row has no dialog at all.
  bool decompresses;
};
const DEVICE_ROW kDevices[] = {
    {"KFX1", 1, true}, {"KFX2", 2, false}, {"KFX6", 6, true}, {"KFX17", 17, true}, {"KFX49", 49, true},
};

// Runs the Properties command on a real window and acts on the modal dialog it opens. Its central
// helper is properties(); the other helpers prepare rows for it or click inside the dialog.
class CpfqPropertiesTest : public CpfqWindowTest {
 protected:
  void SetUp() override {
    CpfqWindowTest::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    // Points the settings at the temporary directory, so what a dialog remembers neither touches
    // the user's settings nor carries over to the next test. TearDown undoes it.
    cfgq_set_settings_directory(m_dir.path() + "/settings");
    for (const DEVICE_ROW& d : kDevices) {
      PGM_DEVICE device(d.name, 9000 + d.family, d.family, d.family, PGM_JTAG_INFO(10));
      device.set_decompression(d.decompresses, d.decompresses, d.decompresses, d.decompresses);
      PGM_DEVICE_INDEX::add_device(device);
    }
    // The stub's state and the remembered switches live outside the window. Both are cleared
    // before and after each test, or one test's choices would reach the next.
    pgmio_stub_clear();
    cpfq_forget_properties_switches();
  }
  void TearDown() override {
    // The window goes first, while the stub and the settings it was opened with are still in
    // place.
    m_window.reset();
    pgmio_stub_clear();
    pgmio_stub_clear_aes_devices();
    pgmio_stub_set_aes_support_level(2);
    cpfq_forget_properties_switches();
    cfgq_set_settings_directory(QString());
    CpfqWindowTest::TearDown();
  }

  // The window on screen with the encryption support level given; only
  // KFX49 and KFX17 devices support encryption unless `all_encrypt`.
  CPFQ_FRAME_WND* open_window(int aes_level = 1, const char* device = "NAND_256Mb", int type = CPFQ_TYPE_POF) {
    // Support level and device flags are set before the window is made, so the window starts out
    // with them and not with those of the case before.
    pgmio_stub_set_aes_support_level(aes_level);
    for (const DEVICE_ROW& d : kDevices)
      pgmio_stub_set_aes_device(d.name, d.family == 49 || d.family == 17 || d.family == 6);
    CPFQ_FRAME_WND* w = make_window();
    w->resize(900, 1000);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    // The file type is chosen before the device, since it decides whether the device combo is
    // usable and what it lists. A device that is not listed is skipped without an error.
    choose(type_combo(), type);
    if (device_combo()->isEnabled() && device_combo()->findText(device) >= 0) choose(device_combo(), device);
    return w;
  }
  QModelIndex top(int row) const { return m_window->get_file_model()->index(row, 0); }
  // Finds the first top-level row with this name, so of several SOF Data pages the topmost one is
  // used. The result is -1 when there is none.
  int top_row_named(const QString& name) const {
    for (int r = 0; r < m_window->get_file_model()->rowCount(); ++r)
      if (top(r).data().toString() == name) return r;
    return -1;
  }
  // A SOF file of `device` added to the first SOF Data page; its row.
  QModelIndex add_sof(const char* device, const char* name = "design.sof", std::uint32_t capabilities = 0) {
    // Writes a minimal input file: a device name, the capability bits and one data byte, with the
    // bit count matching that byte. Calls with the same name in one test overwrite the file.
    PGMIO_TEXT_FILE text;
    text.device = device;
    text.traits.capabilities = capabilities;
    text.data = {0x5A};
    text.bits = 8;
    const std::string path = m_dir.path().toStdString() + "/" + name;
    EXPECT_TRUE(pgmio_text_file_write(path, text));
    const int page = top_row_named("SOF Data");
    EXPECT_GE(page, 0);
    // The page is made current first, as a user would have it when adding a file.
    m_window->get_file_tree()->setCurrentIndex(top(page));
    m_window->add_sof_input(page, FIO_PATH(path), m_window->get_item_data(top(page)));
    // Takes the page's first child, so the result is the new file only on a page that had none
    // before.
    const QModelIndex file = m_window->get_file_model()->index(0, 0, top(page));
    EXPECT_TRUE(file.isValid());
    return file;
  }
  // A PMSF of `device` added to "PMSF Data"; its row.
  QModelIndex add_pmsf(const char* device) {
    // The same steps as for a SOF file, but with the PMSF area and the .pmsf extension. This needs
    // a file type whose tree has a "PMSF Data" row.
    PGMIO_TEXT_FILE text;
    text.device = device;
    text.data = {0x5A};
    text.bits = 8;
    const std::string path = m_dir.path().toStdString() + "/design.pmsf";
    EXPECT_TRUE(pgmio_text_file_write(path, text));
    const int area = top_row_named("PMSF Data");
    EXPECT_GE(area, 0);
    m_window->get_file_tree()->setCurrentIndex(top(area));
    m_window->add_pmsf_input(area, FIO_PATH(path), m_window->get_item_data(top(area)));
    return m_window->get_file_model()->index(0, 0, top(area));
  }
  // Gives the window's own record of the row. Tests keep the pointer across a run of the dialog to
  // see what was stored back.
  CPFQ_FRAME_WND::TREE_ITEM* record(const QModelIndex& index) const { return m_window->get_item_data(index); }

  // Makes the row current and runs Properties; `drive` acts on the modal
  // dialog that opens.  The class of that dialog, or "" for none.
  QString properties(const QModelIndex& row, const std::function<void(QDialog*)>& drive) {
    m_window->get_file_tree()->setCurrentIndex(row);
    QString seen;
    // The timer is the way into the modal dialog: Properties blocks until the dialog closes, so
    // the callback has to be waiting before the command is called.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&]() {
      QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      // With no modal dialog there is nothing to drive, and the empty class name tells the caller
      // so.
      if (dialog == nullptr) return;
      // Noted before `drive` runs, because `drive` normally closes the dialog.
      seen = dialog->metaObject()->className();
      drive(dialog);
      // When `drive` leaves the dialog open, for instance because OK was refused, this ends the
      // modal loop. Without it the test would hang.
      if (dialog->isVisible()) dialog->reject();
    });
    timer.start(0);
    QMetaObject::invokeMethod(m_window.get(), "on_click_properties");
    // If no dialog opened, the timer may not have fired yet. It is stopped so that it cannot catch
    // some later dialog.
    timer.stop();
    return seen;
  }
  static void reject(QDialog* d) { d->reject(); }
  static void click_box(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
  }
  // A click at the centre of the group would miss its check box, so the style is asked where that
  // box lies. The option is filled in by hand because QGroupBox keeps its own set-up of it
  // protected.
  static void click_group(QGroupBox* group) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.lineWidth = 1;
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
    const QRect box = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, group);
    QTest::mouseClick(group, Qt::LeftButton, Qt::NoModifier, box.center());
  }
  static void click_ok(QDialogButtonBox* box) { QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton); }
  // Add of key list 1 with a key typed in the key entry dialog.
  static void add_key(CPFQ_BSE_DLG* d, const QString& name, const QString& key) {
    // A second timer of the same kind as in properties(). The click on Add blocks in the key entry
    // dialog while the callback for the outer dialog is still running, so the nested dialog needs
    // its own.
    QTimer timer;
    timer.setSingleShot(true);
    bool reached = false;
    QObject::connect(&timer, &QTimer::timeout, [&]() {
      CPFQ_BSE_KE_DLG* ke = qobject_cast<CPFQ_BSE_KE_DLG*>(QApplication::activeModalWidget());
      if (ke == nullptr) return;
      reached = true;
      // The mouse and key input below belongs in an active window, so the entry dialog is
      // activated and waited for before anything is typed.
      QApplication::setActiveWindow(ke);
      ASSERT_TRUE(QTest::qWaitForWindowActive(ke));
      // The entry method is set before the fields are filled, since typing the key is what this
      // method stands for.
      choose(ke->m_method_combo, "Keyboard");
      QTest::mouseClick(ke->m_key_name_edit, Qt::LeftButton);
      QTest::keyClicks(ke->m_key_name_edit, name);
      // The key is typed twice, once as the confirmation. The casts give both fields one common
      // type for the list.
      for (QLineEdit* field : {static_cast<QLineEdit*>(ke->m_key_edit), static_cast<QLineEdit*>(ke->m_confirm_edit)}) {
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, key);
      }
      click_ok(ke->m_button_box);
      // A refused entry leaves the dialog open. Rejecting it lets the click on Add return, and the
      // missing key then shows up in the checks of the test.
      if (ke->isVisible()) ke->reject();
    });
    timer.start(0);
    QTest::mouseClick(d->m_key1_add_button, Qt::LeftButton);
    timer.stop();
    EXPECT_TRUE(reached);
  }
  // Encryption turned on in the file's properties, the legal notice
  // accepted, and key board_key of kKey added.
  void encrypt_with_board_key(const QModelIndex& file) {
    // Converted once outside the callback and captured by reference, which is fine because
    // properties() returns only after the callback is done.
    const QString key = QString::fromStdString(kKey);
    properties(file, [&key](QDialog* d) {
      // The cast is unchecked, so this helper is for files whose Properties open the encryption
      // dialog.
      auto* bse = static_cast<CPFQ_BSE_DLG*>(d);
      click_group(bse->m_encryption_group);
      // A click toggles, so a box that already stands checked must be left alone or the acceptance
      // would be withdrawn.
      if (!bse->m_legal_box->isChecked()) click_box(bse->m_legal_box);
      add_key(bse, "board_key", key);
      click_ok(bse->m_button_box);
    });
  }

  // Holds the settings, the input files and the saved set-ups of one test, and is removed together
  // with the fixture.
  QTemporaryDir m_dir;
};

// The dialog depends on the row kind, on the device's encryption and decompression, and on a
// switch in the configuration. KFX2 shows it best: it has no dialog with the switch off and the
// encryption dialog with it on.
TEST_F(CpfqPropertiesTest, EachRowKindOpensItsDialogOrNone) {
  const struct {
    const char* what;
    int type;
    const char* device;  // of the configuration device list
    const char* row;     // top-level row, or the SOF ("file:") or PMSF ("pmsf:") of this device
    bool show_switch;
    const char* dialog;
    const char* title;
  } cases[] = {
      {"SOF Data", CPFQ_TYPE_POF, "NAND_256Mb", "SOF Data", false, "CPFQ_SOF_DATA_PROP_DLG", "SOF Data Properties"},
      {"reserved block", CPFQ_TYPE_POF, "NAND_256Mb", "NAND Flash Reserved Block", false, "CPFQ_NRB_PROP_DLG",
       "NAND Flash Reserved Block"},
      {"Options", CPFQ_TYPE_POF, "NAND_256Mb", "Options", false, "", ""},
      {"SOF without encryption", CPFQ_TYPE_POF, "NAND_256Mb", "file:KFX1", false, "CPFQ_SOF_FILE_PROP_DLG",
       "SOF File Properties"},
      {"SOF without encryption or compression", CPFQ_TYPE_POF, "NAND_256Mb", "file:KFX2", false, "", ""},
      {"SOF with encryption", CPFQ_TYPE_POF, "NAND_256Mb", "file:KFX49", false, "CPFQ_BSE_DLG",
       "SOF File Properties: Bitstream Encryption"},
      {"the switch shows encryption for any SOF", CPFQ_TYPE_POF, "NAND_256Mb", "file:KFX2", true, "CPFQ_BSE_DLG",
       "SOF File Properties: Bitstream Encryption"},
      {"PMSF with encryption", CPFQ_TYPE_RBF_PR, "NONE", "pmsf:KFX17", false, "CPFQ_BSE_DLG",
       "PMSF File Properties: Bitstream Encryption"},
      // A device without partial reconfiguration gives its PMSF no PR boxes,
      // and the dialog its plain title.
      {"PMSF without encryption", CPFQ_TYPE_RBF_PR, "NONE", "pmsf:KFX1", false, "CPFQ_SOF_FILE_PROP_DLG",
       "SOF File Properties"},
      {"the PMSF Data area", CPFQ_TYPE_RBF_PR, "NONE", "PMSF Data", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The switches are remembered once read, so they are forgotten before the new value is set.
    // Otherwise a case would run with the switch of the one before.
    cpfq_forget_properties_switches();
    cfg_set_value("pgmw_show_encryption_dlg", c.show_switch ? "on" : "off");
    open_window(1, c.device, c.type);
    const QString row = c.row;
    // Both prefixes, "file:" and "pmsf:", are five characters long, so "file:KFX49" gives "KFX49".
    // For a plain row name the result is not used.
    const QByteArray device = row.mid(5).toLatin1();
    const QModelIndex index = row.startsWith("file:")   ? add_sof(device.constData())
                              : row.startsWith("pmsf:") ? add_pmsf(device.constData())
                                                        : top(top_row_named(row));
    ASSERT_TRUE(index.isValid());
    MSG_CAPTURE capture;
    QString title;
    // The title is taken inside the callback, since the dialog exists only during the call. Where
    // no dialog opens, it stays empty and matches the empty title in the table.
    EXPECT_EQ(properties(index,
                         [&title](QDialog* d) {
                           title = d->windowTitle();
                           d->reject();
                         }),
              c.dialog);
    EXPECT_EQ(title, c.title);
    // Without a dialog only the trace tells.
    bool traced = false;
    for (const auto& line : capture.debug_lines())
      traced = traced || line.text == "The selection does not have any properties.";
    // The trace is expected for plain rows without a dialog, such as Options. The SOF of KFX2
    // opens nothing either, but its row text contains a colon and no trace may appear.
    EXPECT_EQ(traced, *c.dialog == '\0' && row.indexOf(':') < 0);
    // After a modal run the window must not keep a pointer to the encryption dialog, which is gone
    // by then.
    EXPECT_EQ(m_window->get_bse_dialog(), nullptr);
    EXPECT_EQ(m_window->get_file_tree()->currentIndex(), index);
  }
}

// Follows one HEX area through its three states in the record: 0 for absolute, 1 for relative
// without a start, and 2 for relative with a start address.
TEST_F(CpfqPropertiesTest, HexDataValuesComeBackOnOkAndStayOnCancel) {
  open_window(1, "NAND_256Mb");
  // The result counts one past the new area here, so 1 is taken off to get its row.
  const int area = m_window->add_data_area(m_window->get_file_model()->rowCount(), 0,
                                           CPFQ_FRAME_WND::HEX_DATA_TT, 0) - 1;
  // The record pointer identifies the area while its row number changes, and row_of below searches
  // for exactly this pointer.
  CPFQ_FRAME_WND::TREE_ITEM* item = record(top(area));
  item->addressing_mode = 0;
  // The area's row (rows are reordered by their start addresses).
  auto row_of = [this, item]() {
    for (int r = 0; r < m_window->get_file_model()->rowCount(); ++r)
      if (record(top(r)) == item) return top(r);
    return QModelIndex();
  };
  QModelIndex index = row_of();
  // Absolute, accepted unchanged: the record stays as it was.
  EXPECT_EQ(properties(index,
                       [](QDialog* d) {
                         auto* hex = static_cast<CPFQ_HEX_FILE_PROP_DLG*>(d);
                         EXPECT_EQ(hex->windowTitle(), "HEX Data Properties");
                         EXPECT_TRUE(hex->m_absolute_button->isChecked());
                         EXPECT_FALSE(hex->m_file_group->isVisible());
                         hex->accept();
                       }),
            "CPFQ_HEX_FILE_PROP_DLG");
  EXPECT_EQ(item->addressing_mode, 0);
  // Relative without a start: start 0, shown as automatic.
  item->start_address = 0x40;
  properties(index, [](QDialog* d) {
    auto* hex = static_cast<CPFQ_HEX_FILE_PROP_DLG*>(d);
    QTest::mouseClick(hex->m_relative_button, Qt::LeftButton);
    hex->accept();
  });
  EXPECT_EQ(item->addressing_mode, 1);
  // The 0x40 planted before the run must be gone: relative addressing without a start clears the
  // old address instead of keeping it.
  EXPECT_EQ(item->start_address, 0u);
  // Storing the values can move the row, so the index is looked up again after each accepted
  // change.
  index = row_of();
  EXPECT_EQ(m_window->get_file_model()->index(index.row(), 2).data().toString(), "<auto>");
  EXPECT_EQ(m_window->get_file_model()->index(index.row(), 1).data().toString(), "Relative addressing");
  // A start address: mode 2 and the start in the record, shown in the
  // dialog the next time.
  properties(index, [](QDialog* d) {
    auto* hex = static_cast<CPFQ_HEX_FILE_PROP_DLG*>(d);
    QTest::mouseClick(hex->m_start_box, Qt::LeftButton);
    // Typed without the 0x prefix; the record must still receive it as the hexadecimal value
    // 0x8000.
    hex->m_start_edit->setText("8000");
    hex->accept();
  });
  // The dialog has two radio buttons and a box where the record has a single mode, so relative
  // plus a ticked start box becomes 2.
  EXPECT_EQ(item->addressing_mode, 2);
  EXPECT_EQ(item->offset, 0x8000u);
  EXPECT_EQ(item->start_address, 0x8000u);
  index = row_of();
  EXPECT_EQ(m_window->get_file_model()->index(index.row(), 2).data().toString(), "0x00008000");
  // Cancel keeps everything.
  properties(index, [](QDialog* d) {
    auto* hex = static_cast<CPFQ_HEX_FILE_PROP_DLG*>(d);
    EXPECT_TRUE(hex->m_start_box->isChecked());
    // The second opening reads from the record, which shows that the stored start finds its way
    // back into the dialog.
    EXPECT_EQ(hex->m_start_edit->text(), "8000");
    QTest::mouseClick(hex->m_absolute_button, Qt::LeftButton);
    hex->reject();
  });
  EXPECT_EQ(item->addressing_mode, 2);
  // The dialog was switched to absolute before the cancel, so an early write to the record would
  // show up here.
  EXPECT_EQ(item->start_address, 0x8000u);
}

TEST_F(CpfqPropertiesTest, SofDataAndSofFileValuesComeBackOnOkAndStayOnCancel) {
  open_window(1, "NAND_256Mb");
  const QModelIndex page = top(top_row_named("SOF Data"));
  CPFQ_FRAME_WND::TREE_ITEM* data = record(page);
  // One more page checked: the automatic name follows.
  properties(page, [](QDialog* d) {
    auto* dialog = static_cast<CPFQ_SOF_DATA_PROP_DLG*>(d);
    EXPECT_EQ(dialog->m_comment_edit->text(), "Page_0");
    // Calls the click handler directly with a point in the row of page 3. The x of 8 lies in the
    // icon column, where a click toggles the page.
    dialog->on_click_pages(QPoint(8, dialog->m_page_list->visualItemRect(dialog->m_page_list->item(3)).center().y()));
    click_ok(dialog->m_button_box);
  });
  EXPECT_TRUE(data->pages[3]);
  // The row started as "Page_0" with page 0 checked. Adding page 3 extends the automatic name to
  // "Page_0_3", in the record and in the tree alike.
  EXPECT_EQ(data->page_name, "Page_0_3");
  EXPECT_EQ(m_window->get_file_model()->index(page.row(), 1).data().toString(), "Page_0_3");
  properties(page, [](QDialog* d) {
    auto* dialog = static_cast<CPFQ_SOF_DATA_PROP_DLG*>(d);
    dialog->on_click_pages(QPoint(8, dialog->m_page_list->visualItemRect(dialog->m_page_list->item(5)).center().y()));
    dialog->reject();
  });
  // Page 5 was toggled in the dialog only; the cancel must discard both the flag and the name
  // derived from it.
  EXPECT_FALSE(data->pages[5]);
  EXPECT_EQ(data->page_name, "Page_0_3");

  const QModelIndex file = add_sof("KFX1");
  CPFQ_FRAME_WND::TREE_ITEM* item = record(file);
  // The click below toggles, so compression has to start out off for the two outcomes to mean
  // anything.
  ASSERT_FALSE(item->compression);
  properties(file, [](QDialog* d) {
    auto* dialog = static_cast<CPFQ_SOF_FILE_PROP_DLG*>(d);
    click_box(dialog->m_compression_box);
    dialog->reject();
  });
  EXPECT_FALSE(item->compression);
  properties(file, [](QDialog* d) {
    auto* dialog = static_cast<CPFQ_SOF_FILE_PROP_DLG*>(d);
    click_box(dialog->m_compression_box);
    click_ok(dialog->m_button_box);
  });
  EXPECT_TRUE(item->compression);
}

// The Start entry appears when either the mode allows it or the set-up flag is set. Passive
// Serial, for example, offers two entries at level 2 and three at levels 0 and 1.
TEST_F(CpfqPropertiesTest, TheStartAddressModeIsOfferedByTheModeTheDeviceAndTheSetupFlag) {
  const CPFQ_TEST_DEVICE enhanced[] = {{"KFDE16", 518, 54, 18, false, true, true}};
  add_devices(enhanced, 1);
  const struct {
    const char* mode;
    const char* device;  // the device the mode leaves selected
    bool start;          // without the setup flag
  } cases[] = {
      {"1-bit Passive Serial", "KFDE16", false},          {"8-bit Passive Serial", "KFDE16", false},
      {"Passive Parallel Asynchronous", "KFDE16", false}, {"Fast Passive Parallel x8", "KFDE16", false},
      {"Active Serial", nullptr, true},                   {"Active Serial x4", nullptr, true},
  };
  // Encryption support level 2 (none) leaves the options record's setup
  // flag clear; levels 0 and 1 (two keys, one key) set it.
  for (const int level : {2, 0, 1}) {
    // A new window per level, because the level is taken up when the window opens. The modes are
    // then walked through within that one window.
    open_window(level, "KFDE16");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.mode) + " at level " + std::to_string(level));
      choose(mode_combo(), c.mode);
      ASSERT_EQ(mode_combo()->currentText(), c.mode);
      // The Active Serial rows name no device, so what is selected there is left unchecked.
      if (c.device != nullptr) {
        ASSERT_EQ(device_combo()->currentText(), c.device);
      }
      QStringList offered;
      const QString seen = properties(top(top_row_named("SOF Data")), [&offered](QDialog* d) {
        auto* dialog = static_cast<CPFQ_SOF_DATA_PROP_DLG*>(d);
        // The entries are collected while the dialog is open; it is then cancelled so that no
        // choice carries over to the next mode.
        for (int i = 0; i < dialog->m_address_combo->count(); ++i) offered << dialog->m_address_combo->itemText(i);
        dialog->reject();
      });
      EXPECT_EQ(seen, "CPFQ_SOF_DATA_PROP_DLG");
      const bool start = c.start || level != 2;
      EXPECT_EQ(offered, start ? QStringList({"Auto", "Block", "Start"}) : QStringList({"Auto", "Block"}));
    }
  }
}

TEST_F(CpfqPropertiesTest, TheReservedBlockStartComesBackOnOkAndStaysOnCancel) {
  open_window(1, "NAND_256Mb");
  const std::uint32_t start = m_window->get_nand_reserved_start();
  // Looks the row up on each use, so no index has to outlive a change to the tree.
  auto block_row = [this]() { return top(top_row_named("NAND Flash Reserved Block")); };
  properties(block_row(), [](QDialog* d) {
    auto* nrb = static_cast<CPFQ_NRB_PROP_DLG*>(d);
    nrb->m_start_edit->setText("1F00000");
    nrb->reject();
  });
  EXPECT_EQ(m_window->get_nand_reserved_start(), start);
  properties(block_row(), [start](QDialog* d) {
    auto* nrb = static_cast<CPFQ_NRB_PROP_DLG*>(d);
    // Also the check on the cancelled run: the dialog must open with the original start and not
    // with the 1F00000 typed before.
    EXPECT_EQ(nrb->m_start_edit->get_hex_uint(), start);
    nrb->m_start_edit->setText("1F00000");
    // A real click on OK, so the dialog's own limits are applied and 1F00000 has to pass them.
    click_ok(nrb->m_button_box);
  });
  EXPECT_EQ(m_window->get_nand_reserved_start(), 0x1F00000u);
  // The tree shows the address with eight digits: 1F00000 becomes 0x01F00000.
  EXPECT_EQ(m_window->get_file_model()->index(block_row().row(), 2).data().toString(), "0x01F00000");
}

// The family gives the key length, while level and family together give the count: KFX49 has two
// keys at level 0 but one at level 1, and KFX17 has one at level 0.
TEST_F(CpfqPropertiesTest, TheDeviceFamilyGivesKeyLengthAndCount) {
  const struct {
    int aes_level;
    const char* device;
    // The second switch makes key 2 available for KFX17 while its key count stays 1, so support
    // and count are checked separately.
    bool show_switch, key2_switch;
    std::uint32_t bits, count;
    bool key2;
    bool stored_key_offered;  // a stored 64-digit key comes in as "KEY1"
  } cases[] = {
      {0, "KFX6", false, false, 128, 2, true, false},  {0, "KFX49", false, false, 256, 2, true, true},
      {0, "KFX17", false, false, 256, 1, false, true}, {0, "KFX17", false, true, 256, 1, true, true},
      {1, "KFX49", false, false, 256, 1, false, true}, {1, "KFX1", true, false, 0, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " level " + std::to_string(c.aes_level));
    cpfq_forget_properties_switches();
    cfg_set_value("pgmw_show_encryption_dlg", c.show_switch ? "on" : "off");
    cfg_set_value("pgmw_enable_key2", c.key2_switch ? "on" : "off");
    open_window(c.aes_level);
    const QModelIndex file = add_sof(c.device);
    // The record keeps names; a stored text of key form is still offered.
    record(file)->key_texts[0] = QString::fromStdString(kKey);
    // A plain name in the second slot. It is not of key form, so it must not turn up among the
    // names on offer.
    record(file)->key_texts[1] = "first_key";
    MSG_CAPTURE capture;
    EXPECT_EQ(properties(file,
                         [&c](QDialog* d) {
                           auto* bse = static_cast<CPFQ_BSE_DLG*>(d);
                           EXPECT_EQ(bse->m_n_key_bits, c.bits);
                           EXPECT_EQ(bse->m_key2_supported, c.key2);
                           // 64 digits are 256 bits, so the stored key is offered where the family
                           // uses that length. With 128 bits, or with no known length, the list
                           // stays empty.
                           EXPECT_EQ(bse->m_key1_names, c.stored_key_offered ? QStringList({"KEY1"}) : QStringList());
                           EXPECT_TRUE(bse->m_key2_names.isEmpty());
                           d->reject();
                         }),
              "CPFQ_BSE_DLG");
    bool traced = false;
    for (const auto& line : capture.debug_lines())
      traced = traced || line.text == std::string("Don't have a key length value for ") + c.device;
    // KFX1 has no key length. The switch opens the dialog for it all the same, and the trace then
    // names the device.
    EXPECT_EQ(traced, c.bits == 0);
    EXPECT_EQ(m_window->get_key_bits(), c.bits);
    EXPECT_EQ(m_window->get_key_count(), c.count);
  }
}

TEST_F(CpfqPropertiesTest, AcceptedEncryptionStoresNamesNeverValues) {
  open_window(1);
  const QModelIndex file = add_sof("KFX49");
  CPFQ_FRAME_WND::TREE_ITEM* item = record(file);
  // Set before the first run, so the dialog opens with compression on and there is something for
  // the encryption to switch off later.
  item->compression = true;
  MSG_CAPTURE capture;
  // Cancelled: nothing changes.
  properties(file, [](QDialog* d) {
    auto* bse = static_cast<CPFQ_BSE_DLG*>(d);
    click_group(bse->m_encryption_group);
    QTest::mouseClick(bse->m_button_box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  });
  EXPECT_FALSE(item->encryption);
  // A cancelled dialog must not leave a new element behind, even though encryption had been turned
  // on inside it.
  EXPECT_EQ(item->chain_element, nullptr);

  const QString key = QString::fromStdString(kKey);
  properties(file, [&key](QDialog* d) {
    auto* bse = static_cast<CPFQ_BSE_DLG*>(d);
    EXPECT_TRUE(bse->m_compression_box->isChecked());
    click_group(bse->m_encryption_group);
    click_box(bse->m_legal_box);
    add_key(bse, "board_key", key);
    click_ok(bse->m_button_box);
  });
  EXPECT_TRUE(item->encryption);
  // Slots 0 and 2 carry the name of key 1, slots 1 and 3 that of key 2. No second key was added,
  // so the odd slots stay empty.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(item->key_texts[i], i % 2 == 0 ? "board_key" : "") << i;
  ASSERT_NE(item->chain_element, nullptr);
  EXPECT_EQ(item->chain_element->get_key1_id(), "board_key");
  EXPECT_EQ(item->chain_element->get_key2_id(), "");
  // The key value lives in the chain element alone, while the record's texts hold its name. This
  // split is what keeps values out of whatever is built from the record.
  EXPECT_EQ(item->chain_element->get_key(0), kKey);
  EXPECT_EQ(item->chain_element->get_key_count(), 1u);
  EXPECT_EQ(item->chain_element->get_key_length(), 256u);
  // Family 49 cannot both decompress and decrypt: compression goes.
  EXPECT_FALSE(item->compression);
  // One run was cancelled and one accepted, so a single message shows that compression is dropped
  // on acceptance and not as soon as encryption is ticked.
  ASSERT_EQ(capture.prompted().size(), 1u);
  EXPECT_EQ(capture.prompted()[0].id, 206027u);
  EXPECT_EQ(capture.prompted()[0].text,
            "Device KFX49 supports using either bitstream encryption or bitstream compression.  The Xandel II "
            "software is disabling bitstream compression and using bitstream encryption.");

  // The next run offers no key from the record (it holds a name), and OK
  // without a change keeps the item's element and keys.
  PGM_CHAIN_ELEMENT* element = item->chain_element;
  properties(file, [element](QDialog* d) {
    auto* bse = static_cast<CPFQ_BSE_DLG*>(d);
    EXPECT_TRUE(bse->m_encryption_group->isChecked());
    EXPECT_TRUE(bse->m_key1_names.isEmpty());
    // The dialog is handed the element already in use, which is how it can be accepted with empty
    // key lists.
    EXPECT_EQ(bse->m_existing_element, element);
    d->accept();
  });
  // The same pointer is expected, not an equal copy: an unchanged acceptance must not replace the
  // element, since its key value could not be rebuilt from a name.
  EXPECT_EQ(item->chain_element, element);
  EXPECT_EQ(item->key_texts[0], "board_key");

  // No key value reached a trace or a message.
  for (const auto& line : capture.debug_lines()) EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
  for (const auto& m : capture.prompted()) EXPECT_EQ(m.text.find(kKey), std::string::npos) << m.text;
  for (const auto& m : capture.posted()) EXPECT_EQ(m.text.find(kKey), std::string::npos) << m.text;
}

// The key programming file to generate, chosen at one acceptance, is still
// chosen when the dialog opens again: the keys entered anew and OK keep it.
TEST_F(CpfqPropertiesTest, TheKeyProgrammingFileChosenBeforeIsOfferedAgain) {
  open_window(1);
  const QModelIndex file = add_sof("KFX49");
  const QString key = QString::fromStdString(kKey);
  const QString kpf = m_dir.path() + "/board.ekp";
  properties(file, [&](QDialog* d) {
    auto* bse = static_cast<CPFQ_BSE_DLG*>(d);
    click_group(bse->m_encryption_group);
    if (!bse->m_legal_box->isChecked()) click_box(bse->m_legal_box);
    click_box(bse->m_kpf_box);
    // Keys sent to a disabled field are lost, so the test stops here if ticking the box did not
    // enable it.
    ASSERT_TRUE(bse->m_kpf_edit->isEnabled());
    QTest::keyClicks(bse->m_kpf_edit, kpf);
    add_key(bse, "board_key", key);
    click_ok(bse->m_button_box);
  });
  // The element is read from the record again after each accepted run, as an acceptance with a new
  // key may replace it.
  PGM_CHAIN_ELEMENT* element = record(file)->chain_element;
  ASSERT_NE(element, nullptr);
  EXPECT_TRUE(element->is_gen_kpf());
  EXPECT_EQ(element->get_kpf_path(), kpf.toStdString());

  properties(file, [&](QDialog* d) {
    auto* bse = static_cast<CPFQ_BSE_DLG*>(d);
    EXPECT_TRUE(bse->m_kpf_box->isChecked());
    EXPECT_EQ(bse->m_kpf_edit->text(), kpf);
    EXPECT_TRUE(bse->m_kpf_edit->isEnabled());
    EXPECT_TRUE(bse->m_kpf_browse_button->isEnabled());
    // The record keeps only the key's name, so the key must be entered again. The file choice has
    // to survive without being entered again.
    add_key(bse, "board_key", key);
    click_ok(bse->m_button_box);
  });
  element = record(file)->chain_element;
  ASSERT_NE(element, nullptr);
  EXPECT_TRUE(element->is_gen_kpf());
  EXPECT_EQ(element->get_kpf_path(), kpf.toStdString());

  // Unchecked by the user, it is gone and not offered the next time.
  properties(file, [&](QDialog* d) {
    auto* bse = static_cast<CPFQ_BSE_DLG*>(d);
    // The box opens checked from the stored choice, so this one click turns it off.
    click_box(bse->m_kpf_box);
    add_key(bse, "board_key", key);
    click_ok(bse->m_button_box);
  });
  ASSERT_NE(record(file)->chain_element, nullptr);
  // The path must be cleared along with the box, or the next opening would find it and offer the
  // file again.
  EXPECT_EQ(record(file)->chain_element->get_kpf_path(), "");
  properties(file, [](QDialog* d) {
    auto* bse = static_cast<CPFQ_BSE_DLG*>(d);
    EXPECT_FALSE(bse->m_kpf_box->isChecked());
    EXPECT_TRUE(bse->m_kpf_edit->text().isEmpty());
    d->reject();
  });
}

TEST_F(CpfqPropertiesTest, TheCvpChoiceGoesToTheRecordAndTheWindowOnlyOnOk) {
  // Set before the window opens, so that the dialog contains a usable CvP box.
  cfg_set_value("PGM_CPF_CVP_IN_PROPERTIES", "on");
  open_window(1);
  const QModelIndex file = add_sof("KFX17");
  record(file)->allow_cvp_mode = 63;  // every CvP condition holds
  QCheckBox* window_box = qobject_cast<QCheckBox*>(cell(5, 1));
  // Fatal because the loop reads this box; the cell must hold a check box for the comparison to
  // make sense.
  ASSERT_NE(window_box, nullptr);
  // The cancelled run comes first on purpose. After an accepted one the box would open checked and
  // the click would turn it off.
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    properties(file, [accept](QDialog* d) {
      auto* bse = static_cast<CPFQ_BSE_DLG*>(d);
      ASSERT_TRUE(bse->m_cvp_box->isEnabled());
      EXPECT_FALSE(bse->m_cvp_box->isChecked());
      click_box(bse->m_cvp_box);
      if (accept)
        click_ok(bse->m_button_box);
      else
        QTest::mouseClick(bse->m_button_box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(record(file)->is_cvp_mode, accept);
    // The window's own box follows the record: unchanged after the cancel, checked after OK.
    EXPECT_EQ(window_box->isChecked(), accept);
  }
}

// For a CvP image with the default clock, the kind of key decides: non-volatile keys forbid the
// conversion, volatile ones only give a message. Without the capability bit nothing is reported.
TEST_F(CpfqPropertiesTest, ConfirmedEncryptionOfACvpImageChecksItsActiveSerialClock) {
  // The file's element keeps its default clock: internal, setting 0 (the
  // fast one).
  const struct {
    const char* what;
    std::uint32_t capabilities;
    const char* volatile_choice;  // "" for none remembered
    std::vector<std::uint32_t> messages;
    bool generate;
  } cases[] = {
      {"non-volatile keys", PGMIO_CAPABILITY_CVP_PCIE, "false", {11981}, false},
      {"volatile keys by default", PGMIO_CAPABILITY_CVP_PCIE, "", {11983}, true},
      {"not a CvP image", 0, "false", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The extra scope closes the settings key before the window opens. Removing the value is a
      // case of its own: with no remembered choice the keys count as volatile.
      CFGQ_REGISTRY_KEY key(2);
      if (c.volatile_choice[0] != '\0')
        key.set_value(CFGQ_PGMWQ_CONFIGURE_VOLATILE_SECURITY_KEY_STR, QString(c.volatile_choice) == "true");
      else
        key.remove_value(CFGQ_PGMWQ_CONFIGURE_VOLATILE_SECURITY_KEY_STR);
    }
    open_window(1);
    const QModelIndex file = add_sof("KFX17", "cvp.sof", c.capabilities);
    QPushButton* generate = button("&Generate");
    ASSERT_NE(generate, nullptr);
    ASSERT_TRUE(generate->isEnabled());
    // Started after the file was added, so messages from opening the window and reading the file
    // do not mix with those of the encryption.
    MSG_CAPTURE capture;
    encrypt_with_board_key(file);
    ASSERT_TRUE(record(file)->encryption);
    std::vector<std::uint32_t> ids;
    // Prompted messages are collected before posted ones, so the expected list does not depend on
    // which way a message is sent.
    for (const auto& m : capture.prompted()) ids.push_back(m.id);
    for (const auto& m : capture.posted()) ids.push_back(m.id);
    EXPECT_EQ(ids, c.messages);
    EXPECT_EQ(generate->isEnabled(), c.generate);
    // Encryption turned off again: nothing forbids conversion any more.
    properties(file, [](QDialog* d) {
      auto* bse = static_cast<CPFQ_BSE_DLG*>(d);
      // The group opens checked from the acceptance above, so the same click now turns encryption
      // off.
      click_group(bse->m_encryption_group);
      click_ok(bse->m_button_box);
    });
    ASSERT_FALSE(record(file)->encryption);
    EXPECT_TRUE(generate->isEnabled());
  }
}

// The refusal of a CvP image's encryption under non-volatile keys holds for
// the setup saved from that window and opened again.
TEST_F(CpfqPropertiesTest, AConversionRefusedForACvpImagesKeysStaysRefusedOnceItsSetupIsOpened) {
  {
    // The choice of non-volatile keys is stored before the window opens and stays in force for the
    // reopened set-up.
    CFGQ_REGISTRY_KEY key(2);
    key.set_value(CFGQ_PGMWQ_CONFIGURE_VOLATILE_SECURITY_KEY_STR, false);
  }
  open_window(1);
  const QModelIndex file = add_sof("KFX17", "cvp.sof", PGMIO_CAPABILITY_CVP_PCIE);
  QPushButton* generate = button("&Generate");
  ASSERT_NE(generate, nullptr);
  encrypt_with_board_key(file);
  ASSERT_TRUE(record(file)->encryption);
  // The refusal must hold before the set-up is saved; otherwise the check after loading would
  // prove nothing about its return.
  ASSERT_FALSE(generate->isEnabled());
  // The key kept in a key file, as the dialog's Save does.
  const std::string keys = m_dir.path().toStdString() + "/board.key";
  {
    std::ofstream out(keys);
    // One line per key, the name and then the value. Leaving the scope closes the file, so it is
    // complete before anything reads it.
    out << "board_key " << kKey << "\n";
  }
  // The element is told the file and the name, so the saved set-up can refer to the key without
  // containing its value.
  record(file)->chain_element->set_key1_file_path(keys);
  record(file)->chain_element->set_key1_id("board_key");
  const FIO_PATH setup(m_dir.path().toStdString() + "/cvp.cof");
  ASSERT_TRUE(m_window->save_cof(setup));
  choose(type_combo(), CPFQ_TYPE_RBF);
  // Changing the file type lifts the refusal. Generate is enabled again, so finding it disabled at
  // the end must be due to the loading.
  ASSERT_TRUE(generate->isEnabled());
  MSG_CAPTURE capture;
  ASSERT_TRUE(m_window->load_cof(setup));
  // Loading fills the tree again, so the file's row is looked up anew and the old index is not
  // used any more.
  const QModelIndex opened = m_window->get_file_model()->index(0, 0, top(top_row_named("SOF Data")));
  ASSERT_TRUE(opened.isValid());
  EXPECT_TRUE(record(opened)->encryption);
  std::vector<std::uint32_t> ids;
  for (const auto& m : capture.prompted()) ids.push_back(m.id);
  // Loading must report the refusal by itself, with the same single message as the encryption
  // dialog gives.
  EXPECT_EQ(ids, std::vector<std::uint32_t>({11981u}));
  EXPECT_FALSE(generate->isEnabled());
}

// Under automation the dialog does not block: OK only checks, and a separate confirmation stores
// the values and closes it.
TEST_F(CpfqPropertiesTest, TheAutomationKeepsTheDialogOpenUntilItConfirms) {
  open_window(1);
  const QModelIndex file = add_sof("KFX17");
  m_window->set_modeless_dialogs(1);
  m_window->get_file_tree()->setCurrentIndex(file);
  // Called directly and not through properties(), since with modeless dialogs the command returns
  // while the dialog is still open.
  QMetaObject::invokeMethod(m_window.get(), "on_click_properties");
  CPFQ_BSE_DLG* d = m_window->get_bse_dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->m_automation);
  EXPECT_TRUE(d->isVisible());
  click_group(d->m_encryption_group);
  click_ok(d->m_button_box);  // checks, stays open
  EXPECT_TRUE(d->isVisible());
  // The confirmation goes to the window by slot name, as an outside driver would send it.
  // Afterwards the window has let go of the dialog, so `d` must not be used any more.
  QMetaObject::invokeMethod(m_window.get(), "on_bse_set_properties_confirm", Q_ARG(bool, true));
  EXPECT_EQ(m_window->get_bse_dialog(), nullptr);
  // The modeless setting lasts for one dialog: it was set to 1 and is back at 0 after the
  // confirmation.
  EXPECT_EQ(m_window->get_modeless_dialogs(), 0);
  EXPECT_TRUE(record(file)->encryption);
  ASSERT_NE(record(file)->chain_element, nullptr);
  // No key was added, yet the confirmation stores encryption and creates an element. Its key is
  // simply empty.
  EXPECT_EQ(record(file)->chain_element->get_key(0), "");
}

}  // namespace cpfq_properties_test
