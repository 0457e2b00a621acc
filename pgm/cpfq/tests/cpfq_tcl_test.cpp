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
#include "cpfq_tcl_args_auto.h"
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
    zwi_prepare_for_modal_dlg_if_in_test("", 0);  // nothing stale for the next test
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
  ASSERT_EQ(eval("cpfq_frame_trigger_output_filename_lineedit -path typed_name.pof"), TCL_OK);
  const QString expected = QDir::currentPath() + "/typed_name.pof";
  EXPECT_EQ(filename_edit()->text(), expected);
  EXPECT_EQ(QString::fromStdString(w->get_output_path().text()), expected);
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
  CPFQ_FRAME_WND* w = main_window();
  choose(type_combo(), 1);
  choose(device_combo(), "KFDE16");
  const int areas = w->get_hex_area_count();
  ASSERT_EQ(eval("cpfq_frame_trigger_add_hex -hex_address_mode relative -hex_start 0010 -path " +
                 cpfq_tcl_command_line({hex})),
            TCL_OK)
      << result();
  EXPECT_EQ(w->get_hex_area_count(), areas + 1);
  QStringList rows;
  for (const QStringList& row : top_rows()) rows << row.join("|");
  EXPECT_TRUE(rows.contains("Hex Data|Relative addressing|0x00000010")) << rows.join("\n").toStdString();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace cpfq_tcl_test
