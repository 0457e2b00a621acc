// The configuration-device dialog driven as a user would: clicks, typing
// and focus changes, over blocks of every device row.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <sstream>
#include <string>

#include "afcq_test_app.h"
#include "assign_db.h"
#include "core_ini.h"
#include "core_thread.h"
#include "core_msg.h"
#include "dset_cdo_dlg.h"
#include "dset_cdo_options.h"
#include "dset_cdo_settings.h"
#include "dset_fixture.h"
#include "gui_forms.h"

namespace {

// Every field of the block, for byte-for-byte comparison.
std::string dump(const DSET_CDO_SETTINGS& s) {
  // Switches stand side by side without a separator, which stays unambiguous because each prints
  // as one 0 or 1; texts and numbers are fenced with bars. A field added to the block must be
  // added here too, or the tests that expect an untouched block will not notice a change to it.
  std::ostringstream o;
  o << s.device_enum << '|' << s.base_family_enum << '|' << s.family_enum << '|' << s.options_locked
    << s.options_show_locked_values << s.auto_user_code << '|' << s.jtag_user_code << '|'
    << s.auto_increment_user_code << s.disable_pull_ups << s.compression << s.low_voltage << '|' << s.clock_source
    << '|' << s.clock_frequency << '|' << s.clock_divisor << '|' << s.files_locked << s.files_show_locked_values
    << s.svf_file << s.isc_file << s.jam_file << s.jbc_file << s.jbc_compressed << s.hexout_file;
  return o.str();
}

// A block with every switch on, an explicit user code and internal clock
// values from the lists.
DSET_CDO_SETTINGS full_block(std::uint32_t device, std::uint32_t base = DSET_FX_KORVEL_III,
                             std::uint32_t family = DSET_FX_KORVEL_III) {
  // The lock fields are not set here and keep the defaults of the type; tests that need a lock set
  // it on the returned block.
  DSET_CDO_SETTINGS s;
  s.device_enum = device;
  s.base_family_enum = base;
  s.family_enum = family;
  s.auto_user_code = false;
  s.jtag_user_code = "1234ABCD";
  s.auto_increment_user_code = true;
  s.disable_pull_ups = true;
  s.compression = true;
  s.low_voltage = true;
  s.clock_source = "Internal";
  s.clock_frequency = "33 MHz";
  s.clock_divisor = "2.0";
  s.svf_file = s.isc_file = s.jam_file = s.jbc_file = s.hexout_file = true;
  // Off although the dialog shows the Compressed box checked. This makes it visible whether OK
  // wrote the file fields: the value turns true if it did and stays false if it did not.
  s.jbc_compressed = false;
  return s;
}

template <typename T>
T* child(QWidget* parent, const char* name) {
  // The search goes through all levels below the parent. Names such as m_desc_edit and
  // m_device_name occur on both tabs, so for those the tab has to be the parent, not the dialog.
  T* w = parent->findChild<T*>(name);
  if (w == nullptr) ADD_FAILURE() << "no child " << name;
  return w;
}

// "E1": enabled and checked, "D0": disabled and unchecked.
std::string state(QAbstractButton* b) {
  return std::string(b->isEnabled() ? "E" : "D") + (b->isChecked() ? "1" : "0");
}

// The items come first and the current text after "=", so "D:n/a in KFD1=n/a in KFD1" is a
// disabled box with that one item selected, and "D:=" is a disabled box with nothing in it.
std::string combo_state(QComboBox* c) {
  std::string s = c->isEnabled() ? "E:" : "D:";
  for (int i = 0; i < c->count(); ++i) s += (i ? "," : "") + c->itemText(i).toStdString();
  return s + "=" + c->currentText().toStdString();
}

class CdoDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The configuration is reset on both sides of a test because ForcedAutoUsercodeInAnyCase sets
    // "auto_usercode", which would otherwise change the user-code controls in the tests that
    // follow.
    cfg_reset_all();
    dset_fixture_load(&m_store);
  }
  void TearDown() override {
    dset_fixture_clear();
    cfg_reset_all();
  }

  // The user-code and switch controls of the Options tab, then the six
  // boxes of the Files tab.
  static std::string options_state(QWidget* d) {
    // Each button gives two characters and a blank, and the code edit comes last. One test cuts
    // off the first nine characters to compare just auto, JTAG and increment.
    std::string s;
    for (const char* n : {"m_auto_button", "m_jtag_button", "m_increment_check", "m_pullup_check",
                          "m_compression_check", "m_low_voltage_check"})
      s += state(child<QAbstractButton>(d, n)) + " ";
    QLineEdit* edit = child<QLineEdit>(d, "m_jtag_edit");
    return s + (edit->isEnabled() ? "E:" : "D:") + edit->text().toStdString();
  }
  static std::string files_state(QWidget* d) {
    std::string s;
    for (const char* n : {"m_svf_check", "m_isc_check", "m_jam_check", "m_jbc_check", "m_compressed_check",
                          "m_hexout_check"})
      s += (s.empty() ? "" : " ") + state(child<QAbstractButton>(d, n));
    return s;
  }

  // Runs the export; `drive` acts on the dialog once it is shown.
  static bool run_export(DSET_CDO_SETTINGS* block, const std::function<void(DSET_CDO_DLG*)>& drive) {
    // The export does not return until its modal dialog is closed, so the driver has to be queued
    // beforehand; the event loop of the dialog then runs it. Capturing `drive` by reference is
    // sound because this call is still on the stack at that time.
    QTimer::singleShot(0, [&drive]() {
      DSET_CDO_DLG* dialog = qobject_cast<DSET_CDO_DLG*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        // Without this the export would wait for a user who never comes: any dialog found among
        // the top-level widgets is rejected so that the call returns and the failure is reported.
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<DSET_CDO_DLG*>(w)) d->reject();
        ADD_FAILURE() << "the dialog is not the active modal widget";
        return;
      }
      drive(dialog);
    });
    return dset_dyn_cdo_dlg(nullptr, block);
  }

  static void click(QWidget* d, const char* name) {
    QAbstractButton* b = child<QAbstractButton>(d, name);
    // On the indicator: a stretched box takes clicks only on its indicator and text.
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(8, b->height() / 2));
  }
  static std::string description(QWidget* tab) {
    return child<QPlainTextEdit>(tab, "m_desc_edit")->toPlainText().toStdString();
  }

  // The fixture loader gets a pointer to this store, so it is a member and outlives the body of
  // the test; TearDown clears the fixture before the store is destroyed.
  ACF_MANAGER m_store;
};

TEST_F(CdoDialogTest, FormTitlesTabsAndButtons) {
  DSET_CDO_SETTINGS block = full_block(DSET_FX_KFDE16);
  DSET_CDO_DLG dialog(nullptr, &block);
  EXPECT_EQ(dialog.windowTitle(), "Configuration Device Options");
  EXPECT_EQ(dialog.objectName(), "m_config_device");
  QTabWidget* tabs = child<QTabWidget>(&dialog, "m_tab_widget");
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "Options");
  EXPECT_EQ(tabs->tabText(1), "Files");
  EXPECT_EQ(child<QPushButton>(&dialog, "m_ok_button")->text(), "OK");
  EXPECT_EQ(child<QPushButton>(&dialog, "m_cancel_button")->text(), "Cancel");
  EXPECT_EQ(child<QPushButton>(&dialog, "m_help_button")->text(), "Help");
  EXPECT_EQ(child<QLabel>(tabs->widget(0), "m_device_name")->text(), "KFDE16");
  EXPECT_EQ(child<QLabel>(tabs->widget(1), "m_device_name")->text(), "KFDE16");
  EXPECT_EQ(combo_state(child<QComboBox>(&dialog, "m_clk_divide_cbox")),
            "E:1.0,1.5,2.0,2.5,3.0,4.0,5.0,6.0,7.0,8.0,9.0,10.0,11.0,12.0,13.0,14.0,15.0,16.0=2.0");
  // The unit belongs to an external frequency. With the internal clock the unit is part of the
  // list entry, such as "33 MHz".
  EXPECT_EQ(combo_state(child<QComboBox>(&dialog, "m_clk_freq_units_cbox")), "D:MHz,KHz,Hz=MHz") << "disabled while the clock is internal";

  dialog.show();
  // The tab is chosen before each screenshot, since the picture holds only the tab on top.
  tabs->setCurrentIndex(0);
  EXPECT_TRUE(afcq_write_screenshot(&dialog, "cfgdev_options_kfde16"));
  tabs->setCurrentIndex(1);
  EXPECT_TRUE(afcq_write_screenshot(&dialog, "cfgdev_files_kfde16"));
}

// Each row builds the dialog from full_block and compares the controls as text. A control that
// does not apply is disabled and blank unless the show flag is set, and then it is disabled with
// the block's value; kfd1441_shown proves that this works without a lock. The Compressed box reads
// "D1" in all rows, whatever the block holds.
TEST_F(CdoDialogTest, EnablingAndShownValuesForEveryDeviceRowAndLock) {
  struct ROW {
    const char* name;
    std::uint32_t device;
    // The pairs that differ only in this field, such as kfde16 and kfde16_other_base, differ in
    // one control: the .isc box goes from "E1" to "D0".
    std::uint32_t base;
    bool options_locked, options_show, files_locked, files_show;
    const char* options;  // auto, jtag, increment, pull-ups, compression, low voltage, edit
    const char* clock;    // source combo
    const char* files;    // .svf .isc .jam .jbc Compressed .hexout
  } rows[] = {
      {"kfd1", 206, 37, false, false, false, false, "D0 D0 D0 D0 D0 E1 D:", "D:n/a in KFD1=n/a in KFD1",
       "D0 D0 D0 D0 D1 D0"},
      {"kfd1441_shown", 207, 37, false, true, false, true, "D0 D1 D0 D1 D1 E1 D:1234ABCD",
       "D:n/a in KFD1441=n/a in KFD1441", "D1 D1 D1 D1 D1 D1"},
      {"kfd2", 208, 37, false, false, false, false, "E0 E1 E1 E1 D0 D0 E:1234ABCD", "D:n/a in KFD2=n/a in KFD2",
       "E1 E1 E1 E1 D1 D0"},
      {"kfde4", 516, 37, false, false, false, false, "E0 E1 D0 E1 E1 D0 E:1234ABCD", "E:Internal,External=Internal",
       "E1 E1 E1 E1 D1 D0"},
      {"kfde8_other_base", 517, 41, false, false, false, false, "E0 E1 D0 E1 E1 D0 E:1234ABCD",
       "E:Internal,External=Internal", "E1 D0 E1 E1 D1 D0"},
      {"kfde16", 518, 37, false, false, false, false, "E0 E1 D0 E1 E1 D0 E:1234ABCD", "E:Internal,External=Internal",
       "E1 E1 E1 E1 D1 E1"},
      {"kfde16_other_base", 518, 41, false, false, false, false, "E0 E1 D0 E1 E1 D0 E:1234ABCD",
       "E:Internal,External=Internal", "E1 D0 E1 E1 D1 E1"},
      {"other", 4, 37, false, false, false, false, "E0 E1 D0 D0 D0 D0 E:1234ABCD", "E:Internal,External=Internal",
       "D0 D0 D0 D0 D1 D0"},
      {"other_shown", 4, 37, false, true, false, true, "E0 E1 D0 D1 D1 D1 E:1234ABCD",
       "E:Internal,External=Internal", "D1 D1 D1 D1 D1 D1"},
      {"kfde4_locked", 516, 37, true, false, true, false, "D0 D0 D0 D0 D0 D0 D:", "D:=", "D0 D0 D0 D0 D1 D0"},
      {"kfde4_locked_shown", 516, 37, true, true, true, true, "D0 D1 D0 D1 D1 D1 D:1234ABCD", "D:Internal=Internal",
       "D1 D1 D1 D1 D1 D1"},
      {"kfd2_locked_shown", 208, 37, true, true, false, false, "D0 D1 D1 D1 D1 D1 D:1234ABCD",
       "D:n/a in KFD2=n/a in KFD2", "E1 E1 E1 E1 D1 D0"},
  };
  for (const ROW& row : rows) {
    SCOPED_TRACE(row.name);
    DSET_CDO_SETTINGS block = full_block(row.device, row.base);
    block.options_locked = row.options_locked;
    block.options_show_locked_values = row.options_show;
    block.files_locked = row.files_locked;
    block.files_show_locked_values = row.files_show;
    // Taken after the locks are set, so the comparison below sees only what the constructor of the
    // dialog does.
    const std::string before = dump(block);
    DSET_CDO_DLG dialog(nullptr, &block);
    EXPECT_EQ(options_state(&dialog), row.options);
    EXPECT_EQ(combo_state(child<QComboBox>(&dialog, "m_clk_source_cbox")), row.clock);
    EXPECT_EQ(files_state(&dialog), row.files);
    EXPECT_EQ(dump(block), before) << "building the dialog writes nothing";
    // Row names become part of the picture's file name, so the rows of these two devices need
    // names of their own.
    if (row.device == 206 || row.device == 4) {
      dialog.show();
      child<QTabWidget>(&dialog, "m_tab_widget")->setCurrentIndex(0);
      EXPECT_TRUE(afcq_write_screenshot(&dialog, QString("cfgdev_options_") + row.name));
    }
  }
}

TEST_F(CdoDialogTest, LowVoltageDeviceShowsNotApplicableClocksAndItsDescription) {
  DSET_CDO_SETTINGS block = full_block(DSET_FX_KFD1);
  DSET_CDO_DLG dialog(nullptr, &block);
  for (const char* name : {"m_clk_source_cbox", "m_clk_freq_cbox", "m_clk_divide_cbox"})
    EXPECT_EQ(combo_state(child<QComboBox>(&dialog, name)), "D:n/a in KFD1=n/a in KFD1") << name;
  QComboBox* units = child<QComboBox>(&dialog, "m_clk_freq_units_cbox");
  EXPECT_EQ(units->count(), 0);
  // isHidden() tells whether the widget itself was hidden, so it works on a dialog that is never
  // shown; isVisible() would be false here for all the controls.
  EXPECT_TRUE(units->isHidden());
  EXPECT_TRUE(child<QLineEdit>(&dialog, "m_clk_freq_edit")->isHidden());
  QTabWidget* tabs = child<QTabWidget>(&dialog, "m_tab_widget");
  // A tab starts with the description of a control that can be used. On this device that is the
  // low-voltage box, the one enabled among the switches, and on the Files tab there is none.
  EXPECT_EQ(description(tabs->widget(0)), "Description of Low-voltage mode.");
  EXPECT_EQ(description(tabs->widget(1)), "") << "no file format applies";
}

TEST_F(CdoDialogTest, CancelAfterEditsReturnsFalseAndLeavesTheBlockUntouched) {
  DSET_CDO_SETTINGS block = full_block(DSET_FX_KFDE16);
  const std::string before = dump(block);
  // The edits cover a switch, the user code, both kinds of clock choice and the files, so a
  // control that wrote to the block at once instead of on OK would show up in the comparison.
  const bool result = run_export(&block, [](DSET_CDO_DLG* d) {
    click(d, "m_pullup_check");
    click(d, "m_auto_button");
    child<QComboBox>(d, "m_clk_divide_cbox")->setCurrentIndex(5);
    child<QComboBox>(d, "m_clk_source_cbox")->setCurrentIndex(1);
    click(d, "m_svf_check");
    click(d, "m_hexout_check");
    click(d, "m_cancel_button");
  });
  EXPECT_FALSE(result);
  EXPECT_EQ(dump(block), before);

  // Escape closes the dialog without the Cancel button and has to give the same result: false and
  // an untouched block.
  const bool escaped = run_export(&block, [](DSET_CDO_DLG* d) {
    click(d, "m_jam_check");
    QTest::keyClick(d, Qt::Key_Escape);
  });
  EXPECT_FALSE(escaped);
  EXPECT_EQ(dump(block), before);
}

// OK writes a value when the control shows something else than the block holds. Each row prepares
// a block, derives the expected one from a copy, presses OK with no other action and compares all
// fields. Most rows expect no change, as controls that are disabled or show the same value must
// leave their fields alone.
TEST_F(CdoDialogTest, OkUntouchedChangesOnlyWhatTheControlsShowOtherwise) {
  struct ROW {
    const char* name;
    std::function<void(DSET_CDO_SETTINGS&)> setup;
    std::function<void(DSET_CDO_SETTINGS&)> expect;  // applied to the block as set up
  } rows[] = {
      {"kfde4 as shown: nothing", [](DSET_CDO_SETTINGS& s) { s = full_block(516); s.hexout_file = false; },
       [](DSET_CDO_SETTINGS&) {}},
      {"letter case alone is no clock change",
       [](DSET_CDO_SETTINGS& s) { s = full_block(516); s.hexout_file = false; s.auto_increment_user_code = false;
                                  s.low_voltage = false; s.jbc_compressed = true;
                                  // "INTERNAL" and "33 mhz" select the entries "Internal" and "33
                                  // MHz". The comparison on OK ignores case, so the block keeps
                                  // its own spelling.
                                  s.clock_source = "INTERNAL"; s.clock_frequency = "33 mhz"; },
       [](DSET_CDO_SETTINGS&) {}},
      {"divisor outside the list writes the first item",
       [](DSET_CDO_SETTINGS& s) { s = full_block(516); s.hexout_file = false; s.auto_increment_user_code = false;
                                  // The list ends at 16.0, so "17.0" has no entry. The box then
                                  // shows its first item, "1.0", which differs from the block and
                                  // is written.
                                  s.low_voltage = false; s.jbc_compressed = true; s.clock_divisor = "17.0"; },
       [](DSET_CDO_SETTINGS& s) { s.clock_divisor = "1.0"; }},
      {"kfd1: controls that do not apply keep the block's values",
       [](DSET_CDO_SETTINGS& s) { s = full_block(206); },
       [](DSET_CDO_SETTINGS&) {}},
      {"kfd2 with auto: the increment is unchecked, the rest kept",
       [](DSET_CDO_SETTINGS& s) { s = full_block(208); s.auto_user_code = true; s.jbc_compressed = true;
                                  s.hexout_file = false; },
       [](DSET_CDO_SETTINGS& s) { s.auto_increment_user_code = false; }},
      {"kfds16 after an enhanced device: compression and pull-ups kept",
       [](DSET_CDO_SETTINGS& s) { s = full_block(4); s.auto_increment_user_code = false; },
       [](DSET_CDO_SETTINGS&) {}},
      {"options locked: the file fields too are kept",
       [](DSET_CDO_SETTINGS& s) { s = full_block(206); s.options_locked = true; s.clock_divisor = "17.0"; },
       [](DSET_CDO_SETTINGS&) {}},
      {"files locked and shown: nothing of the files",
       [](DSET_CDO_SETTINGS& s) { s = full_block(4); s.files_locked = true; s.files_show_locked_values = true;
                                  s.options_locked = true; },
       [](DSET_CDO_SETTINGS&) {}},
  };
  for (const ROW& row : rows) {
    SCOPED_TRACE(row.name);
    DSET_CDO_SETTINGS block;
    row.setup(block);
    // The copy has to be made before the dialog runs, because OK writes into the block itself.
    DSET_CDO_SETTINGS expected = block;
    row.expect(expected);
    const bool result = run_export(&block, [](DSET_CDO_DLG* d) { click(d, "m_ok_button"); });
    EXPECT_TRUE(result);
    EXPECT_EQ(dump(block), dump(expected));
  }
}

TEST_F(CdoDialogTest, ForcedAutoUsercodeInAnyCase) {
  for (const char* value : {"forced", "FORCED", "ForCed"}) {
    SCOPED_TRACE(value);
    cfg_set_value("auto_usercode", value);
    DSET_CDO_SETTINGS block = full_block(DSET_FX_KFDE4);
    DSET_CDO_DLG dialog(nullptr, &block);
    // Nine characters are three states: auto is checked and disabled, while JTAG and increment are
    // unchecked and disabled, although the block asks for an explicit code.
    EXPECT_EQ(options_state(&dialog).substr(0, 9), "D1 D0 D0 ");
    EXPECT_FALSE(child<QLineEdit>(&dialog, "m_jtag_edit")->isEnabled());
    child<QPushButton>(&dialog, "m_ok_button")->click();
    // The block came with auto off, so an OK without any edit stores the forced choice.
    EXPECT_TRUE(block.auto_user_code);
    EXPECT_EQ(block.jtag_user_code, "1234ABCD") << "the disabled code edit keeps the stored code";
  }
  // Another value of the same variable leaves the choice to the block, which has the explicit
  // code.
  cfg_set_value("auto_usercode", "on");
  DSET_CDO_SETTINGS block = full_block(DSET_FX_KFDE4);
  DSET_CDO_DLG dialog(nullptr, &block);
  EXPECT_TRUE(child<QRadioButton>(&dialog, "m_jtag_button")->isChecked()) << "only \"forced\" forces";
}

TEST_F(CdoDialogTest, AutoOnKfd2FillsTheFamilyDefaultCode) {
  // The family is given as well as the device because the default code shown after the click on
  // auto depends on it; the KFDE4 tests with the usual family get "FFFFFFFF".
  DSET_CDO_SETTINGS block = full_block(DSET_FX_KFD2, DSET_FX_PENDRA_II, DSET_FX_PENDRA_II);
  DSET_CDO_DLG dialog(nullptr, &block);
  dialog.show();
  QLineEdit* edit = child<QLineEdit>(&dialog, "m_jtag_edit");
  QCheckBox* increment = child<QCheckBox>(&dialog, "m_increment_check");
  ASSERT_TRUE(edit->isEnabled());
  ASSERT_TRUE(increment->isChecked());
  // Auto replaces the text of the edit with the default code and takes the check off the increment
  // box, besides disabling both. An OK after this would therefore store the increment as off.
  click(&dialog, "m_auto_button");
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_EQ(edit->text().toStdString(), DSET_FX_PENDRA_USER_CODE);
  EXPECT_FALSE(increment->isEnabled());
  EXPECT_FALSE(increment->isChecked());
  QWidget* options = child<QTabWidget>(&dialog, "m_tab_widget")->widget(0);
  EXPECT_EQ(description(options), "Description of Auto usercode.");
  EXPECT_TRUE(afcq_write_screenshot(&dialog, "cfgdev_options_kfd2_auto"));

  // Going back enables both controls again, since on this device the increment applies to an
  // explicit code.
  click(&dialog, "m_jtag_button");
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_TRUE(increment->isEnabled());
  EXPECT_EQ(description(options), "Description of JTAG user code.");
}

TEST_F(CdoDialogTest, AnEmptiedCodeRefillsOnFocusOutAndAPartialOneStays) {
  DSET_CDO_SETTINGS block = full_block(DSET_FX_KFDE4);
  DSET_CDO_DLG dialog(nullptr, &block);
  dialog.show();
  // Focus events reach widgets of the active window only. Without the activation setFocus() would
  // not make the edit lose focus, and the refill would never run.
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  QLineEdit* edit = child<QLineEdit>(&dialog, "m_jtag_edit");
  QCheckBox* pullup = child<QCheckBox>(&dialog, "m_pullup_check");

  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  ASSERT_EQ(edit->text(), "");
  // Leaving the edit is what triggers the refill, so the text is still empty up to this point.
  pullup->setFocus();
  EXPECT_EQ(edit->text(), "FFFFFFFF");

  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "12");
  // The refill is for an empty code alone: two digits stay as typed and OK stores them as "12",
  // without padding to eight.
  pullup->setFocus();
  EXPECT_EQ(edit->text(), "12");
  // The keys are sent to the edit directly, so it gets them although the focus is on the check
  // box.
  QTest::keyClicks(edit, "zz");  // not hexadecimal: refused by the edit
  EXPECT_EQ(edit->text(), "12");
  child<QPushButton>(&dialog, "m_ok_button")->click();
  EXPECT_EQ(block.jtag_user_code, "12");
}

TEST_F(CdoDialogTest, ExternalClockShowsNumberAndUnitAndInternalShowsTheList) {
  // A frequency in a unit the list lacks shows in a listed one, and an
  // untouched OK stores what is shown; one that is no frequency shows none.
  struct { const char* stored; const char* number; const char* unit; const char* after_ok; } cases[] = {
      {"25 MHz", "25", "MHz", "25 MHz"},      {"500 khz", "500", "KHz", "500 khz"},
      {"1 GHz", "1000", "MHz", "1000 MHz"},   {"25 GHz", "25000", "MHz", "25000 MHz"},
      {"0.5 MHz", "500", "KHz", "500 KHz"},   {"2000 kHz", "2000", "KHz", "2000 kHz"},
      {"25 ns", "", "MHz", nullptr},          {"", "", "MHz", nullptr}};
  // The number edit takes whole numbers, so the frequency moves to a unit that fits: "0.5 MHz"
  // becomes 500 KHz and "1 GHz", whose unit is not listed, becomes 1000 MHz. If number and unit
  // come out the same apart from case, as with "500 khz", OK leaves the stored text alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    DSET_CDO_SETTINGS block = full_block(DSET_FX_KFDE4);
    block.clock_source = "External";
    block.clock_frequency = c.stored;
    DSET_CDO_DLG dialog(nullptr, &block);
    QComboBox* source = child<QComboBox>(&dialog, "m_clk_source_cbox");
    QComboBox* list = child<QComboBox>(&dialog, "m_clk_freq_cbox");
    QLineEdit* number = child<QLineEdit>(&dialog, "m_clk_freq_edit");
    QComboBox* units = child<QComboBox>(&dialog, "m_clk_freq_units_cbox");
    EXPECT_EQ(source->currentText(), "External");
    EXPECT_TRUE(list->isHidden());
    EXPECT_FALSE(number->isHidden());
    EXPECT_EQ(number->text().toStdString(), c.number);
    EXPECT_EQ(units->currentText().toStdString(), c.unit);
    // Null marks the texts that show no number. OK is not pressed for them, as an empty external
    // frequency is refused with a message.
    if (c.after_ok != nullptr) {
      child<QPushButton>(&dialog, "m_ok_button")->click();
      EXPECT_EQ(block.clock_frequency, c.after_ok);
    }
  }

  DSET_CDO_SETTINGS block = full_block(DSET_FX_KFDE4);
  block.clock_source = "External";
  block.clock_frequency = "25 MHz";
  DSET_CDO_DLG dialog(nullptr, &block);
  dialog.show();
  EXPECT_TRUE(afcq_write_screenshot(&dialog, "cfgdev_options_external_clock"));
  QComboBox* source = child<QComboBox>(&dialog, "m_clk_source_cbox");
  QComboBox* list = child<QComboBox>(&dialog, "m_clk_freq_cbox");
  QWidget* options = child<QTabWidget>(&dialog, "m_tab_widget")->widget(0);
  source->setCurrentIndex(0);  // Internal
  EXPECT_FALSE(list->isHidden());
  EXPECT_TRUE(child<QLineEdit>(&dialog, "m_clk_freq_edit")->isHidden());
  // The list does not take over the external frequency: the block holds "25 MHz" and the list
  // shows "10 MHz".
  EXPECT_EQ(list->currentText(), "10 MHz");
  EXPECT_EQ(description(options), "Description of Clock source.");

  // Back to External, a new number in KHz.
  source->setCurrentIndex(1);
  QLineEdit* number = child<QLineEdit>(&dialog, "m_clk_freq_edit");
  number->setText("");
  QTest::keyClicks(number, " 40x");  // the edit takes whole numbers only
  // Index 1 is KHz in the list MHz, KHz, Hz. The blank and the x were refused by the edit, so OK
  // joins "40" and "KHz".
  child<QComboBox>(&dialog, "m_clk_freq_units_cbox")->setCurrentIndex(1);
  child<QPushButton>(&dialog, "m_ok_button")->click();
  EXPECT_EQ(block.clock_source, "External");
  EXPECT_EQ(block.clock_frequency, "40 KHz");
}

// An external clock needs a frequency OK can write as a number, a blank and
// a unit: an empty, zero, negative or too large one stops OK with a word
// naming the field, the dialog stays open and the block keeps its text.
TEST_F(CdoDialogTest, ExternalFrequencyThatCannotBeWrittenStopsOk) {
  // The limit is the largest signed 32-bit number: 2147483647 is stored and 2147483648 is refused.
  // The twenty nines go far beyond 64 bits as well, so they must be refused and not wrap to some
  // smaller number.
  const struct {
    const char* typed;
    const char* stored;  // null: refused
  } cases[] = {{"", nullptr}, {"0", nullptr}, {"-5", nullptr}, {"99999999999999999999", nullptr},
               {"2147483648", nullptr}, {"2147483647", "2147483647 KHz"}, {"25", "25 KHz"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    DSET_CDO_SETTINGS block = full_block(DSET_FX_KFDE4);
    block.clock_source = "External";
    // Differs from all the texts that are typed, so an unchanged "10 MHz" after a refusal shows
    // that nothing was written.
    block.clock_frequency = "10 MHz";
    MSG_CAPTURE msgs;
    bool stayed_open = false;
    const bool accepted = run_export(&block, [&](DSET_CDO_DLG* dialog) {
      QLineEdit* number = child<QLineEdit>(dialog, "m_clk_freq_edit");
      number->setFocus();
      number->selectAll();
      QTest::keyClick(number, Qt::Key_Delete);
      QTest::keyClicks(number, c.typed);
      child<QComboBox>(dialog, "m_clk_freq_units_cbox")->setCurrentIndex(1);
      QTest::mouseClick(child<QPushButton>(dialog, "m_ok_button"), Qt::LeftButton);
      // Read inside the driver, while the dialog still exists. A refused OK leaves it open, and it
      // must then be rejected here, or the export would not return.
      stayed_open = dialog->isVisible();
      if (stayed_open) dialog->reject();
    });
    if (c.stored == nullptr) {
      EXPECT_TRUE(stayed_open);
      EXPECT_FALSE(accepted);
      // An assertion, not an expectation, because the next line reads the first message.
      ASSERT_EQ(msgs.prompted().size(), 1u);
      EXPECT_EQ(msgs.prompted()[0].text.rfind("Clock frequency ", 0), 0u) << msgs.prompted()[0].text;
      EXPECT_EQ(block.clock_frequency, "10 MHz");
    } else {
      EXPECT_FALSE(stayed_open);
      EXPECT_TRUE(accepted);
      EXPECT_TRUE(msgs.prompted().empty());
      EXPECT_EQ(block.clock_frequency, c.stored);
    }
  }
}

TEST_F(CdoDialogTest, DescriptionsFollowTheTriggers) {
  DSET_CDO_SETTINGS block = full_block(DSET_FX_KFDE16);
  DSET_CDO_DLG dialog(nullptr, &block);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  QTabWidget* tabs = child<QTabWidget>(&dialog, "m_tab_widget");
  QWidget* options = tabs->widget(0);
  QWidget* files = tabs->widget(1);
  EXPECT_EQ(description(options), "Description of JTAG user code.");
  EXPECT_EQ(description(files), "Description of Serial Vector Format File.");

  // Auto comes before JTAG on purpose: the block starts with the explicit code, so the click on
  // JTAG changes the selection only after auto was chosen.
  struct { const char* control; const char* text; } clicks[] = {
      {"m_pullup_check", "Disable nCS and OE pull-ups"},
      {"m_compression_check", "Compression mode"},
      {"m_auto_button", "Auto usercode"},
      {"m_jtag_button", "JTAG user code"},
  };
  for (const auto& c : clicks) {
    click(&dialog, c.control);
    EXPECT_EQ(description(options), std::string("Description of ") + c.text + ".") << c.control;
  }
  struct { const char* control; const char* text; } focus[] = {
      {"m_clk_source_cbox", "Clock source"},
      {"m_clk_divide_cbox", "Divide clock frequency by"},
      {"m_clk_freq_cbox", "Clock frequency"},
  };
  for (const auto& f : focus) {
    child<QWidget>(&dialog, f.control)->setFocus();
    EXPECT_EQ(description(options), std::string("Description of ") + f.text + ".") << f.control;
  }
  // The focus goes to the divisor first, so its description is on show. The change of the
  // frequency entry then has to bring the description itself, without help from a focus change.
  child<QComboBox>(&dialog, "m_clk_divide_cbox")->setFocus();
  child<QComboBox>(&dialog, "m_clk_freq_cbox")->setCurrentIndex(2);
  EXPECT_EQ(description(options), "Description of Clock frequency.");

  tabs->setCurrentIndex(1);
  // The .svf box is last because its description is the one the tab starts with; clicked first, it
  // would prove nothing.
  struct { const char* control; const char* text; } file_clicks[] = {
      {"m_isc_check", "In System Configuration File"},
      {"m_jam_check", "JEDEC STAPL Format File"},
      {"m_jbc_check", "Jam STAPL Byte Code 2.0 File"},
      {"m_hexout_check", "Hexadecimal Output File"},
      {"m_svf_check", "Serial Vector Format File"},
  };
  for (const auto& c : file_clicks) {
    click(&dialog, c.control);
    EXPECT_EQ(description(files), std::string("Description of ") + c.text + ".") << c.control;
  }
  EXPECT_FALSE(child<QCheckBox>(&dialog, "m_compressed_check")->isEnabled());
  EXPECT_TRUE(child<QCheckBox>(&dialog, "m_compressed_check")->isChecked());
}

// One click on the Files tab is enough to have the whole group written as shown. The Compressed
// box is checked and disabled, so jbc_compressed turns true though nobody touched it; an OK
// without edits leaves that field false, as the row "kfde4 as shown" tests.
TEST_F(CdoDialogTest, OkAfterClickingSvfOnWritesAllSixFileFields) {
  DSET_CDO_SETTINGS block = full_block(DSET_FX_KFDE4);
  block.svf_file = false;
  block.hexout_file = false;
  block.jbc_compressed = false;
  const bool result = run_export(&block, [](DSET_CDO_DLG* d) {
    child<QTabWidget>(d, "m_tab_widget")->setCurrentIndex(1);
    click(d, "m_svf_check");
    click(d, "m_ok_button");
  });
  EXPECT_TRUE(result);
  EXPECT_TRUE(block.svf_file);
  EXPECT_TRUE(block.jbc_compressed);
  EXPECT_FALSE(block.hexout_file);
}

TEST_F(CdoDialogTest, TheExportIsFoundByNameInTheLibrary) {
  THR_DRL library = thr_drl_load(DEVSET_CFGDEV_UI_FILE);
  ASSERT_NE(library, nullptr) << thr_drl_get_error();
  // The lookup gives an address without a type, so the cast is correct only as long as
  // DSET_DYN_CDO_DLG_FN matches the signature of the exported function.
  auto fn = reinterpret_cast<DSET_DYN_CDO_DLG_FN>(thr_drl_find_function(library, "dset_dyn_cdo_dlg"));
  ASSERT_NE(fn, nullptr) << thr_drl_get_error();
  DSET_CDO_SETTINGS block = full_block(DSET_FX_KFDE8);
  block.compression = false;
  // Queued before the call for the same reason as in run_export: fn blocks until the dialog is
  // closed.
  QTimer::singleShot(0, []() {
    if (auto* d = qobject_cast<DSET_CDO_DLG*>(QApplication::activeModalWidget())) {
      click(d, "m_compression_check");
      click(d, "m_ok_button");
    }
  });
  EXPECT_TRUE(fn(nullptr, &block));
  EXPECT_TRUE(block.compression);
  // Unloaded only after fn has returned, as the pointer must not be called once the library is
  // gone.
  thr_drl_unload(library);
}

TEST_F(CdoDialogTest, BrokenInvariantsAreInternalErrors) {
  MSG_CAPTURE capture;
  try {
    DSET_CDO_OPTIONS options(nullptr, nullptr);
    ADD_FAILURE() << "no internal error";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    // The condition is compared as text, so rewording the check or renaming its variable in the
    // options class breaks this test.
    EXPECT_EQ(e.condition, "info != NULL");
    EXPECT_EQ(e.module, "DSET_CDO");
    EXPECT_EQ(e.source, "dset_cdo_options");
  }
  // The Files tab is built first: it reports the missing block too instead
  // of reading through it.
  EXPECT_THROW(dset_dyn_cdo_dlg(nullptr, nullptr), MSG_INTERNAL_ERROR_EXCEPTION);

}

TEST_F(CdoDialogTest, WithoutAProjectTheDefaultCodeComesFromTheVariableData) {
  // The conversion window opens the dialog with no project open.
  ACF_MANAGER::set_acf_manager(nullptr);
  DSET_CDO_SETTINGS block = full_block(DSET_FX_KFD2, DSET_FX_PENDRA_II, DSET_FX_PENDRA_II);
  block.jtag_user_code = "1234";
  DSET_CDO_DLG dialog(nullptr, &block);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  QLineEdit* edit = child<QLineEdit>(&dialog, "m_jtag_edit");
  // A stored code shorter than eight digits is shown as it is; the default replaces an empty one.
  EXPECT_EQ(edit->text(), "1234");
  // An emptied code is refilled from the variable data when the edit is left.
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  child<QCheckBox>(&dialog, "m_pullup_check")->setFocus();
  EXPECT_EQ(edit->text().toStdString(), DSET_FX_PENDRA_USER_CODE);
  // Auto user code shows the same default.
  edit->setFocus();
  edit->selectAll();
  // Another code is typed first, because the edit already holds the default from the refill, and
  // the check after the click on auto would pass even if auto did nothing.
  QTest::keyClicks(edit, "12");
  click(&dialog, "m_auto_button");
  EXPECT_EQ(edit->text().toStdString(), DSET_FX_PENDRA_USER_CODE);
}

}  // namespace
