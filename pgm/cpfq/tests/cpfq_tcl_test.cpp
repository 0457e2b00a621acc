// The window's Tcl package in the application's interpreter: registration,
// commands without a window, the selectors, and commands whose armed
// scripts fill the dialogs they open.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

#include <fstream>
#include <string>

#include "cpfq_hex_file_prop_dlg.h"
#include "cpfq_hexout_dlg.h"
#include "cpfq_sof_data_prop_dlg.h"
#include "cpfq_sof_file_prop_dlg.h"
#include "cpfq_tcl_args_auto.h"
#include "cpfq_test.h"
#include "cpfq_window_fixture.h"
#include "sys_ui.h"

extern "C" {
int cpfq_cpfq_register_tcl();
void cpfq_cpfq_unregister_tcl();
}

namespace cpfq_tcl_test {

const CPFQ_TEST_DEVICE kTclDevices[] = {
    {"KFDE16", 518, 54, 18, false, true, true},
    {"KFDS16A", 96, 10, 18, false, true, false},
};

// Qt debug lines written while a test runs.
QStringList* g_debug_lines = nullptr;
void keep_debug_line(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtDebugMsg && g_debug_lines != nullptr) *g_debug_lines << text;
}

class CpfqTclTest : public CpfqWindowTest {
 protected:
  void SetUp() override {
    CpfqWindowTest::SetUp();
    add_devices(kTclDevices, sizeof kTclDevices / sizeof kTclDevices[0]);
    g_debug_lines = &m_debug;
    m_previous_handler = qInstallMessageHandler(keep_debug_line);
    zwi_set_modal_script_delay_for_test(0);
  }
  void TearDown() override {
    zwi_cancel_modal_script();  // nothing stale for the next test
    zwi_set_modal_script_delay_for_test(-1);
    qInstallMessageHandler(m_previous_handler);
    g_debug_lines = nullptr;
    CpfqWindowTest::TearDown();
  }
  // The window as the application's main frame window, which the commands
  // act on.
  CPFQ_FRAME_WND* main_window() {
    CPFQ_FRAME_WND* w = make_window();
    zwi_set_main_frame_wnd(w);
    return w;
  }
  static int eval(const std::string& script) { return atcl_eval(script.c_str()); }
  static std::string result() { return atcl_get_result(); }

  QStringList m_debug;
  QtMessageHandler m_previous_handler = nullptr;
};

TEST_F(CpfqTclTest, TheWindowRequiresThePackageWhichRegistersItsCommands) {
  EXPECT_NE(eval("package require ::xandel::cpfq"), TCL_OK);  // not loaded yet
  main_window();
  ASSERT_EQ(eval("package require ::xandel::cpfq"), TCL_OK);
  EXPECT_EQ(result(), "1.0");
  ASSERT_EQ(eval("llength [info commands cpfq_*]"), TCL_OK);
  EXPECT_EQ(result(), "37");
  cpfq_cpfq_unregister_tcl();
  ASSERT_EQ(eval("llength [info commands cpfq_*]"), TCL_OK);
  EXPECT_EQ(result(), "0");
  EXPECT_EQ(cpfq_cpfq_register_tcl(), TCL_OK);
  ASSERT_EQ(eval("llength [info commands cpfq_*]"), TCL_OK);
  EXPECT_EQ(result(), "37");
}

TEST_F(CpfqTclTest, ARegistrationThatCannotProvideThePackageFails) {
  ASSERT_EQ(eval("package provide ::xandel::cpfq 2.0"), TCL_OK);  // another version is there already
  EXPECT_EQ(eval("load {} Cpfq"), TCL_ERROR);
  ASSERT_EQ(eval("package present ::xandel::cpfq"), TCL_OK);
  EXPECT_EQ(result(), "2.0");
}

TEST_F(CpfqTclTest, RegisteringWithoutAnInterpreterStops) {
  atcl_delete_interpreter();
  MSG_CAPTURE capture;
  try {
    cpfq_cpfq_register_tcl();
    ADD_FAILURE() << "registered without an interpreter";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "A Tcl interpreter must exist before registering ::xandel::cpfq!");
  }
}

TEST_F(CpfqTclTest, WithoutAWindowOnlyHelpAndTheAcceptsWork) {
  ASSERT_EQ(atcl_package_require(atcl_get_interpreter(), "cpfq", nullptr, true, true), TCL_OK);
  const struct {
    const char* script;
    int status;
    const char* result;
  } cases[] = {
      {"cpfq_frame_trigger_generate", TCL_ERROR,
       "cpfq_frame_trigger_generate: there is no Convert Programming Files window"},
      {"cpfq_dlg_trigger_file_dialog -path x", TCL_ERROR,
       "cpfq_dlg_trigger_file_dialog: there is no Convert Programming Files window"},
      {"cpfq_frame_trigger_generate -h", TCL_OK, "Usage: cpfq_frame_trigger_generate [-h | -help | -long_help]"},
      {"cpfq_frame_trigger_mode_selection -mode", TCL_ERROR, "option \"-mode\" needs a value"},
      {"cpfq_modal_dialog_accept", TCL_OK, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(eval(c.script), c.status);
    EXPECT_EQ(result(), c.result);
  }
  EXPECT_EQ(eval("cpfq_modal_dialog_recursive_accept"), TCL_OK);
  EXPECT_EQ(result(), "-1");
  EXPECT_EQ(zwi_armed_modal_script(), "cpfq_modal_dialog_recursive_accept");
}

TEST_F(CpfqTclTest, SelectorsTakeUsableEntriesAndRefuseOthers) {
  CPFQ_FRAME_WND* w = main_window();
  const struct {
    const char* script;
    int status;
    const char* debug;
    int type_row;
    const char* device;
  } cases[] = {
      {"cpfq_frame_trigger_programming_file_type_selection -index 1", TCL_OK, nullptr, 1, "KFDE16"},
      {"cpfq_frame_trigger_programming_file_type_selection -index 14", TCL_ERROR,
       "Invalid Programming File Type QComboBox index selection", 1, "KFDE16"},
      {"cpfq_frame_trigger_programming_file_type_selection -index -1", TCL_ERROR,
       "Invalid Programming File Type QComboBox index selection", 1, "KFDE16"},
      {"cpfq_frame_trigger_configuration_device_selection -device kfds16a", TCL_OK, nullptr, 1, "KFDS16A"},
      {"cpfq_frame_trigger_configuration_device_selection -device KFDE99", TCL_ERROR,
       "Invalid Configuration Device QComboBox index selection", 1, "KFDS16A"},
      {"cpfq_frame_trigger_mode_selection -mode {}", TCL_OK, nullptr, 1, "KFDS16A"},
      {"cpfq_frame_trigger_mode_selection -mode {no such mode}", TCL_ERROR, "Invalid Mode QComboBox index selection",
       1, "KFDS16A"},
      {"cpfq_frame_trigger_file_tree_selection -row 999", TCL_ERROR, "Invalid file tree row selection", 1, "KFDS16A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    m_debug.clear();
    const QString mode = mode_combo()->currentText();
    EXPECT_EQ(eval(c.script), c.status) << result();
    EXPECT_EQ(m_debug, c.debug != nullptr ? QStringList({c.debug}) : QStringList());
    EXPECT_EQ(w->get_type_row(), c.type_row);
    EXPECT_EQ(device_combo()->currentText(), c.device);
    if (c.status == TCL_ERROR) {
      EXPECT_EQ(mode_combo()->currentText(), mode);
    }
  }
  // A usable tree row becomes the current one and updates the buttons.
  ASSERT_EQ(eval("cpfq_frame_trigger_file_tree_selection -row 0"), TCL_OK);
  EXPECT_EQ(w->get_file_tree()->currentIndex().row(), 0);
}

TEST_F(CpfqTclTest, TheOutputNameIsTypedRelativeToTheCurrentDirectory) {
  CPFQ_FRAME_WND* w = main_window();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const struct {
    QString typed;
    QString expected;
  } cases[] = {
      {"typed_name.pof", QDir::currentPath() + "/typed_name.pof"},
      {"sub/typed_name.pof", QDir::currentPath() + "/sub/typed_name.pof"},
      // An absolute path is kept as it is, not put below the current
      // directory.
      {dir.path() + "/absolute.pof", dir.path() + "/absolute.pof"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    ASSERT_EQ(eval("cpfq_frame_trigger_output_filename_lineedit -path " +
                   cpfq_tcl_command_line({c.typed.toStdString()})),
              TCL_OK);
    EXPECT_EQ(filename_edit()->text(), c.expected);
    EXPECT_EQ(QString::fromStdString(w->get_output_path().text()), c.expected);
  }
}

TEST_F(CpfqTclTest, TheArmedAcceptPressesOkOfTheAdvancedDialog) {
  CPFQ_FRAME_WND* w = main_window();
  const int commits = w->get_advanced_options().get_commit_count();
  ASSERT_EQ(eval("cpfq_frame_trigger_advanced"), TCL_OK) << result();
  EXPECT_EQ(w->get_advanced_options().get_commit_count(), commits + 1);  // the dialog's OK ran
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(CpfqTclTest, AddHexWalksTheHexDialogAndItsFileDialog) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string hex = dir.path().toStdString() + "/data [1] $x.hex";
  std::ofstream(hex) << ":0400100001020304E2\n:00000001FF\n";
  const std::string not_hex = dir.path().toStdString() + "/text.hex";
  std::ofstream(not_hex) << "no records\n";
  CPFQ_FRAME_WND* w = main_window();
  // The file the dialog names goes below the new area, its lowest address
  // (0x10) giving the start; relative addressing counts it from the start
  // the dialog was given.  A file that cannot be read leaves the area empty.
  const struct {
    const char* options;
    std::string path;
    const char* row;
    bool file_added;
  } cases[] = {
      {"-hex_address_mode absolute", hex, "Hex Data|Absolute addressing|0x00000010", true},
      {"-hex_address_mode relative -hex_start 0010", hex, "Hex Data|Relative addressing|0x00000020", true},
      {"-hex_address_mode absolute", not_hex, "Hex Data|Absolute addressing|0x00000000", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    // The tree of the type anew.
    choose(type_combo(), 0);
    choose(type_combo(), 1);
    choose(device_combo(), "KFDE16");
    const int areas = w->get_hex_area_count();
    ASSERT_EQ(eval(std::string("cpfq_frame_trigger_add_hex ") + c.options + " -path " + cpfq_tcl_command_line({c.path})),
              TCL_OK)
        << result();
    EXPECT_EQ(w->get_hex_area_count(), areas + 1);
    const QStandardItemModel* model = w->get_file_model();
    int area = -1;
    for (int r = 0; r < model->rowCount(); ++r)
      if (model->item(r, 0)->text() == "Hex Data") area = r;
    ASSERT_GE(area, 0);
    QStringList row;
    for (int col = 0; col < 3; ++col) row << model->item(area, col)->text();
    EXPECT_EQ(row.join("|"), c.row);
    EXPECT_EQ(child_names(model->index(area, 0)),
              c.file_added ? QStringList("data [1] $x.hex") : QStringList());
    EXPECT_FALSE(CPFQ_TCL_ACCESS::button(w, CPFQ_TCL_ACCESS::ADD_FILE)->isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

// Add Device through its armed script: the device chosen in the open device
// dialog is added; where no device can be added the command fails naming
// why, with no script left armed.
TEST_F(CpfqTclTest, AddDeviceAddsTheDeviceOrFailsNamingWhy) {
  CPFQ_FRAME_WND* w = main_window();
  choose(type_combo(), CPFQ_TYPE_JIC);
  const QStandardItemModel* model = w->get_file_model();
  int loader = -1;
  for (int r = 0; r < model->rowCount(); ++r)
    if (model->item(r, 0)->text() == "Flash Loader") loader = r;
  ASSERT_GE(loader, 0);
  const std::string add = "cpfq_frame_trigger_add_device -device KFX17 -family X";
  const int sof_row = model->rowCount() - 1;
  ASSERT_EQ(eval("cpfq_frame_trigger_file_tree_selection -row " + std::to_string(sof_row == loader ? 0 : sof_row)),
            TCL_OK);
  EXPECT_EQ(eval(add), TCL_ERROR);
  EXPECT_EQ(result(), "cpfq_frame_trigger_add_device: the selected row is not a Flash Loader, which alone takes a device");
  ASSERT_EQ(eval("cpfq_frame_trigger_file_tree_selection -row " + std::to_string(loader)), TCL_OK);
  ASSERT_EQ(eval(add), TCL_OK) << result();
  EXPECT_EQ(child_names(model->index(loader, 0)), QStringList("KFX17"));
  EXPECT_FALSE(zwi_modal_script_is_armed());
  ASSERT_EQ(eval("cpfq_frame_trigger_file_tree_selection -row " + std::to_string(loader)), TCL_OK);
  EXPECT_EQ(eval(add), TCL_ERROR);
  EXPECT_EQ(result(), "cpfq_frame_trigger_add_device: Add Device is disabled (the Flash Loader already holds its device)");
  // A dialog closed without a device.
  ASSERT_EQ(eval("cpfq_frame_trigger_file_tree_selection -row " + std::to_string(loader + 1)), TCL_OK);
  ASSERT_EQ(eval("cpfq_frame_trigger_remove"), TCL_OK);
  ASSERT_EQ(eval("cpfq_frame_trigger_file_tree_selection -row " + std::to_string(loader)), TCL_OK);
  EXPECT_EQ(eval("cpfq_frame_trigger_add_device -device {} -family X"), TCL_ERROR);
  EXPECT_EQ(result().rfind("cpfq_frame_trigger_add_device: no device was added", 0), 0u) << result();
  EXPECT_EQ(child_names(model->index(loader, 0)), QStringList());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace cpfq_tcl_test

namespace cpfq_tcl_test {

// The dialog drivers on dialogs opened over the window (window-modal, as
// exec shows them), without their event loops.
class CpfqDriverTest : public CpfqTclTest {
 protected:
  template <typename DIALOG>
  static void open(DIALOG* d) {
    d->open();
    QApplication::processEvents();
  }
};

TEST_F(CpfqDriverTest, HexDialogStartIsWrittenInHexadecimalAndTheBoxFollowsIt) {
  CPFQ_FRAME_WND* w = main_window();
  const struct {
    int mode;
    const char* start;
    bool relative, absolute, box, field_enabled;
    const char* field;
    bool debug;
  } cases[] = {
      {1, "0010", true, false, true, true, "10", false},
      {1, "ABCdef", true, false, true, true, "abcdef", false},
      {1, "xyz", true, false, true, true, "0", false},
      {0, "", false, true, false, false, "0x0", false},
      {7, "", true, false, false, false, "0x0", true},  // neither button pressed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    CPFQ_HEX_FILE_PROP_DLG d(w);
    d.m_addressing_mode = 1;  // relative until a driver presses otherwise
    d.init_controls();
    open(&d);
    MSG_CAPTURE capture;
    test_fill_hex_dialog(w, c.mode, c.start, QString());
    EXPECT_EQ(d.m_relative_button->isChecked(), c.relative);
    EXPECT_EQ(d.m_absolute_button->isChecked(), c.absolute);
    EXPECT_EQ(d.m_start_box->isChecked(), c.box);
    EXPECT_EQ(d.m_start_edit->isEnabled(), c.field_enabled);
    EXPECT_EQ(d.m_start_edit->text(), c.field);
    bool traced = false;
    for (const MSG_CAPTURE::DEBUG_LINE& line : capture.debug_lines())
      traced = traced || line.text == "Unrecognized addressing mode.";
    EXPECT_EQ(traced, c.debug);
    d.reject();
  }
}

TEST_F(CpfqDriverTest, SofDataPagesToggleAndTheAddressFieldsTakeTheirTexts) {
  CPFQ_FRAME_WND* w = main_window();
  CPFQ_SOF_DATA_PROP_DLG d(w);
  d.m_page_flags[0] = true;
  d.init_controls();
  open(&d);
  test_fill_sof_data_dialog(w, {"1", "3", "1"}, 1, "100", "200");
  EXPECT_TRUE(d.get_check(0));
  EXPECT_FALSE(d.get_check(1));  // toggled twice
  EXPECT_TRUE(d.get_check(3));
  EXPECT_EQ(d.m_address_combo->currentIndex(), 1);
  EXPECT_EQ(d.m_start_edit->text(), "100");
  EXPECT_EQ(d.m_end_edit->text(), "200");

  // A page text that is no number means page 0; the mode past the last row
  // leaves the combo without a current row, and both address fields take
  // their texts.
  test_fill_sof_data_dialog(w, {"x"}, 3, "5", "6");
  EXPECT_FALSE(d.get_check(0));
  EXPECT_EQ(d.m_address_combo->currentIndex(), -1);
  EXPECT_TRUE(d.m_start_edit->isEnabled());
  EXPECT_TRUE(d.m_end_edit->isEnabled());
  EXPECT_EQ(d.m_start_edit->text(), "5");
  EXPECT_EQ(d.m_end_edit->text(), "6");
  EXPECT_EQ(d.m_address_mode, 1u);
  d.reject();
}

TEST_F(CpfqDriverTest, DriversActOnTheirOwnDialogOnlyAndOnTheLastOpened) {
  CPFQ_FRAME_WND* w = main_window();
  CPFQ_HEXOUT_DLG options(w);
  options.m_title = "Options";
  options.show_address();
  open(&options);
  ASSERT_EQ(test_find_modal_dialog(), &options);
  test_set_options_start(w, "20000");
  EXPECT_EQ(options.m_address_edit->text(), "20000");

  // Another dialog opened over it is the one the drivers look at.
  CPFQ_SOF_FILE_PROP_DLG sof(w, 4);
  open(&sof);
  test_set_options_start(w, "30000");
  EXPECT_EQ(options.m_address_edit->text(), "20000");
  test_set_sof_compression(w, true);
  EXPECT_TRUE(sof.m_compression_box->isChecked());
  test_fill_hex_dialog(w, 0, "1", QString());  // not a HEX dialog: nothing
  sof.reject();

  // An options dialog with another title is left alone.
  options.setWindowTitle("Hexadecimal File Options");
  test_set_options_start(w, "40000");
  EXPECT_EQ(options.m_address_edit->text(), "20000");
  options.reject();
  EXPECT_EQ(test_find_modal_dialog(), nullptr);
}

TEST_F(CpfqDriverTest, TheTypedTestKeyIsAnIniValueOfTheDrivers) {
  EXPECT_EQ(cpfq_test_key(), "5C0E93A7F1B6D2845e2a7c19f0d3b864");
  cfg_set_value("cpfq_test_key", "00112233445566778899aabbccddeeff");
  EXPECT_EQ(cpfq_test_key(), "00112233445566778899aabbccddeeff");
}

}  // namespace cpfq_tcl_test
