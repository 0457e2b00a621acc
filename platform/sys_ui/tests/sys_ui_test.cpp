/*
 * Checks the frame window, the application's current project and the modal-dialog hook with real
 * Qt dialogs. The hook tests create a Tcl interpreter, arm a script, run a dialog and compare its
 * result code and what went to standard error. Interpreter and delay override are process-wide, so
 * each test puts back what it changed before it ends. Where a dialog could wait forever, a timer
 * ends it or its event loop, so that a broken hook fails the test instead of hanging it.
 */
#include "sys_ui.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QPushButton>
#include <QMenu>
#include <QTimer>
#include <QFileDialog>
#include <QApplication>
#include <QToolBar>

#include <string>

#include "afcq_test_app.h"
#include "gui_forms.h"
#include "core_apptcl.h"

namespace {

TEST(SysUiFrameWnd, FrameworkMenusToolbarsAndStatusDisplay) {
  ZWI_FRAME_INFO info;
  info.name = "test";
  ZWI_FRAME_WND w(&info, ZWI_FW_STATE_DETACHED);
  ZWI_MENU_RECORD* menus = w.get_menu_record();
  EXPECT_EQ(w.get_state(), ZWI_FW_STATE_DETACHED);
  EXPECT_EQ(w.get_reg_key_text(), "test");
  // Walks the whole enumeration, so an action added without a table row fails here.
  for (int a = 0; a < ZWI_ACTION_COUNT; ++a) {
    QAction* action = menus->action(static_cast<ZWI_ACTION_ENUM>(a));
    ASSERT_NE(action, nullptr) << a;
    const ZWI_MENU_ENUM m = menus->menu_of(static_cast<ZWI_ACTION_ENUM>(a));
    EXPECT_TRUE(menus->menu(m)->actions().contains(action)) << a;
  }
  EXPECT_FALSE(menus->action(ZWI_ACTION_FILE_SAVE)->isEnabled());
  // trigger() works only on an enabled action, which is why Options is used and not Save.
  menus->action(ZWI_ACTION_TOOLS_OPTIONS)->trigger();
  EXPECT_EQ(menus->trigger_count(ZWI_ACTION_TOOLS_OPTIONS), 1);
  ASSERT_NE(w.get_toolbar("File"), nullptr);
  ASSERT_NE(w.get_toolbar("Standard"), nullptr);
  EXPECT_EQ(w.get_toolbar("Other"), nullptr);
  // The frame is never shown in this test, so this also checks that the answer does not depend on
  // the window's own visibility.
  EXPECT_TRUE(w.status_display_is_visible());
  w.status_display_set_visible(false);
  EXPECT_FALSE(w.status_display_is_visible());
}

TEST(SysUiFrameWnd, MainWindowMdiAreaAndCategories) {
  // The default info does not claim to be the main window, so building this frame registers
  // nothing.
  ZWI_FRAME_INFO plain_info;
  ZWI_FRAME_WND plain(&plain_info, ZWI_FW_STATE_ATTACHED);
  EXPECT_EQ(zwi_get_main_frame_wnd(), nullptr);
  EXPECT_FALSE(plain.is_main_window());
  EXPECT_FALSE(plain.main_wnd_has_mdi_area());
  // QMap returns its keys sorted, which fixes the order of the expected lists.
  EXPECT_EQ(plain.get_toolbar_categories().keys(), QStringList({"Attached/Detached"}));
  {
    ZWI_FRAME_INFO main_info;
    main_info.main_window = true;
    // Lives only in this block; leaving it runs the destructor that has to clear the registration.
    ZWI_FRAME_WND main(&main_info, ZWI_FW_STATE_ATTACHED);
    EXPECT_EQ(zwi_get_main_frame_wnd(), &main);
    EXPECT_TRUE(main.is_main_window());
    // Asked through the other frame: both see the same registered window and its MDI flag.
    EXPECT_EQ(plain.get_main_window(), &main);
    main.set_has_mdi_area(true);
    EXPECT_TRUE(plain.main_wnd_has_mdi_area());
    EXPECT_EQ(main.get_toolbar_categories().keys(), QStringList({"Attached/Detached", "Main"}));
    EXPECT_EQ(main.get_toolbar_category("Main"), QStringList({"File", "Standard"}));
    EXPECT_TRUE(main.get_toolbar_category("Nothing").isEmpty());
  }
  EXPECT_EQ(zwi_get_main_frame_wnd(), nullptr);  // gone with the window
}

TEST(SysUiApp, ProjectOfTheApplication) {
  // Without an application object the lookup has to give null.
  EXPECT_EQ(zwi_get_app(), nullptr);
  ZWI_APP app;
  EXPECT_EQ(zwi_get_app(), &app);
  ZWI_FRAME_INFO info;
  ZWI_FRAME_WND w(&info, ZWI_FW_STATE_ATTACHED);
  EXPECT_FALSE(w.project_is_open());
  EXPECT_FALSE(app.get_prj_ui_mgr()->project_is_open());
  ZWI_PROJECT project("/designs/top");
  app.set_current_project(&project);
  app.get_prj_ui_mgr()->set_current_revision_name("top_rev2");
  // The frame and the project manager reach the project by different paths and have to agree.
  EXPECT_TRUE(w.project_is_open());
  EXPECT_TRUE(zwi_get_app()->get_prj_ui_mgr()->project_is_open());
  EXPECT_EQ(zwi_get_app()->get_prj_ui_mgr()->get_current_revision_name(), "top_rev2");
  EXPECT_EQ(zwi_get_app()->get_current_project()->get_directory(), "/designs/top");
}

TEST(SysUiModalHook, TheArmedScriptRunsOnceInsideTheNextModalDialog) {
  Tcl_Interp* interp = atcl_create_interpreter();
  ASSERT_NE(interp, nullptr);
  QDialog dialog;
  // The script closes the dialog through a command of the test.
  Tcl_CreateObjCommand(
      interp, "close_dialog",
      [](ClientData data, Tcl_Interp*, int, Tcl_Obj* const*) -> int {
        // 7 is neither Accepted (1) nor Rejected (0), so this result can come only from the script
        // and not from the hook closing the dialog.
        static_cast<QDialog*>(data)->done(7);
        return TCL_OK;
      },
      &dialog, nullptr);
  atcl_eval("set ran 0");
  // Looking starts after 10 ms while the dialog opens at 150 ms, so the first polls find no dialog
  // and must neither run the script nor disarm it.
  zwi_prepare_for_modal_dlg_if_in_test("incr ran; close_dialog", 10);
  EXPECT_TRUE(zwi_modal_script_is_armed());
  // Nothing runs before a modal dialog exists.
  QTimer::singleShot(120, &dialog, [&] { EXPECT_EQ(QString(Tcl_GetVar(interp, "ran", 0)), "0"); });
  QTimer::singleShot(150, &dialog, [&] { dialog.open(); });
  // open() returns at once, unlike exec(), so the test runs a loop of its own until the dialog
  // finishes. The 5 s timer ends that loop if the dialog never does.
  QEventLoop loop;
  QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(dialog.result(), 7);
  // The script increments the variable, so "1" shows that it ran exactly once.
  EXPECT_EQ(QString(Tcl_GetVar(interp, "ran", 0)), "1");
  EXPECT_FALSE(zwi_modal_script_is_armed());

  // Arming again replaces a script that has not run.
  zwi_prepare_for_modal_dlg_if_in_test("set ran first", 10);
  zwi_prepare_for_modal_dlg_if_in_test("set ran second; close_dialog", 10);
  dialog.exec();
  EXPECT_EQ(QString(Tcl_GetVar(interp, "ran", 0)), "second");
  atcl_delete_interpreter();
}

TEST(SysUiModalHook, ADialogTheScriptLeavesOpenIsAcceptedOrRejected) {
  atcl_create_interpreter();
  zwi_set_modal_script_delay_for_test(0);
  // The OK button of a button box runs the dialog's own accepting slot
  // (here ending with 5); a dialog whose OK is disabled is rejected.
  enum { NO_BOX, OK_BOX, DISABLED_OK };
  // Without a box a script that succeeds ends in a direct accept, and the empty script counts as
  // success. With an enabled OK the result is 5, which shows that the button was clicked and
  // accept() was not called directly. A failing script rejects whatever the dialog holds, and a
  // disabled OK is neither pressed nor bypassed.
  const struct {
    const char* script;
    int box;
    int result;
  } cases[] = {{"set x 1", NO_BOX, QDialog::Accepted},  {"", NO_BOX, QDialog::Accepted},
               {"no_such_command", NO_BOX, QDialog::Rejected}, {"set x 1", OK_BOX, 5},
               {"no_such_command", OK_BOX, QDialog::Rejected}, {"set x 1", DISABLED_OK, QDialog::Rejected}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.script) + " " + std::to_string(c.box));
    QDialog dialog;
    if (c.box != NO_BOX) {
      QDialogButtonBox* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
      QObject::connect(box, &QDialogButtonBox::accepted, &dialog, [&dialog] { dialog.done(5); });
      box->button(QDialogButtonBox::Ok)->setEnabled(c.box == OK_BOX);
    }
    zwi_prepare_for_modal_dlg_if_in_test(c.script, 1000);  // the test delay replaces the 1000 ms
    QTimer::singleShot(3000, &dialog, [&dialog] { dialog.done(42); });  // not reached when the hook works
    EXPECT_EQ(dialog.exec(), c.result);
    // The text is still there after the script has run.
    EXPECT_EQ(zwi_armed_modal_script(), c.script);
  }
  // A cancelled script does not run in the next dialog.
  zwi_prepare_for_modal_dlg_if_in_test("no_such_command", 1000);
  zwi_cancel_modal_script();
  EXPECT_FALSE(zwi_modal_script_is_armed());
  QDialog dialog;
  QTimer::singleShot(200, &dialog, [&dialog] { dialog.done(42); });
  EXPECT_EQ(dialog.exec(), 42);
  // Back to -1, so that later tests get the delays they ask for.
  zwi_set_modal_script_delay_for_test(-1);
  atcl_delete_interpreter();
}

// Ends a dialog that waits, with 42, and a question it may be asking, so
// that a test of a hook that leaves them open fails instead of waiting.
void end_waiting(QDialog* dialog) {
  // The question goes first: it runs a nested event loop inside the dialog's slot, and the
  // dialog's exec() cannot return before that loop ends.
  if (QMessageBox* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
  dialog->done(42);
}

// The script types a text into the open file dialog's name field, as the
// dialog drivers do; the hook then presses Open or Save.
int fill_file_name(ClientData, Tcl_Interp*, int argc, const char* argv[]) {
  QFileDialog* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  // argc counts the command name too, so 2 means exactly one argument. An error here makes the
  // hook reject the dialog.
  if (dialog == nullptr || argc != 2) return TCL_ERROR;
  dialog->findChild<QLineEdit*>()->setText(QString::fromLocal8Bit(argv[1]));
  return TCL_OK;
}

TEST(SysUiModalHook, AFileDialogTakesTheScriptsFileOrSaysWhyItDoesNot) {
  atcl_create_interpreter();
  Tcl_CreateCommand(atcl_get_interpreter(), "fill", fill_file_name, nullptr, nullptr);
  zwi_set_modal_script_delay_for_test(0);
  QTemporaryDir work;
  const QString dir = work.path();
  QDir(dir).mkdir("sub");
  {
    QFile old(dir + "/old.cof");
    // Creates an empty file that is closed at the end of the block; only its existence matters.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  }
  // 300 letters and ".cof" make 304 bytes, above the 255 that the last case expects as the limit.
  const QString too_long = QString(300, 'a') + ".cof";
  // Each refused case reaches a different reason, or the same reason in another accept mode. "sub"
  // is a folder when saving as well as when opening, and "none/x.cof" fails on its folder before
  // the file is looked for.
  const struct {
    QFileDialog::AcceptMode accept;
    QFileDialog::FileMode mode;
    QString text;
    bool accepted;
    QString why;  // the end of the refusal's line
  } cases[] = {
      // Saving over a file that exists replaces it: no question waits.
      {QFileDialog::AcceptSave, QFileDialog::AnyFile, "old.cof", true, ""},
      {QFileDialog::AcceptSave, QFileDialog::AnyFile, "new.cof", true, ""},
      {QFileDialog::AcceptOpen, QFileDialog::ExistingFile, "old.cof", true, ""},
      {QFileDialog::AcceptOpen, QFileDialog::ExistingFile, "missing.cof", false,
       "\"missing.cof\" that the test script left: there is no such file"},
      {QFileDialog::AcceptSave, QFileDialog::AnyFile, "sub", false, "\"sub\" that the test script left: it is a folder"},
      {QFileDialog::AcceptOpen, QFileDialog::ExistingFile, "sub", false,
       "\"sub\" that the test script left: it is a folder"},
      {QFileDialog::AcceptOpen, QFileDialog::ExistingFile, "none/x.cof", false,
       "\"none/x.cof\" that the test script left: the folder " + dir + "/none does not exist"},
      {QFileDialog::AcceptSave, QFileDialog::AnyFile, too_long, false,
       "\"" + too_long + "\" that the test script left: its name is longer than 255 characters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    AFCQ_FILE_DLG dialog;
    dialog.setWindowTitle("Save");
    dialog.setAcceptMode(c.accept);
    dialog.setFileMode(c.mode);
    dialog.setDirectory(dir);
    // Braces keep Tcl from substituting or splitting the name.
    const std::string script = "fill {" + c.text.toStdString() + "}";
    zwi_prepare_for_modal_dlg_if_in_test(script.c_str(), 1000);
    QTimer::singleShot(5000, &dialog, [&dialog] { end_waiting(&dialog); });  // not reached when the hook works
    // Captured around exec() alone, because the hook writes its report before the dialog returns.
    testing::internal::CaptureStderr();
    const int result = dialog.exec();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.accepted ? QDialog::Accepted : QDialog::Rejected) << err;
    if (c.accepted) {
      EXPECT_EQ(dialog.selectedFiles(), QStringList(dir + "/" + c.text));
      // No line from the hook at all, which also shows that no overwrite question came up and had
      // to be answered.
      EXPECT_EQ(err.find("sys_ui"), std::string::npos) << err;
    } else {
      const std::string line = "sys_ui: the file dialog \"Save\" did not accept " + c.why.toStdString() + "\n";
      // Searches for the line instead of comparing everything, so other output on standard error
      // does not matter.
      EXPECT_NE(err.find(line), std::string::npos) << err;
    }
  }
  zwi_set_modal_script_delay_for_test(-1);
  atcl_delete_interpreter();
}

TEST(SysUiModalHook, AQuestionThatThePressRaisesIsAnswered) {
  atcl_create_interpreter();
  zwi_set_modal_script_delay_for_test(0);
  // OK asks a question before the dialog ends: Yes goes on with what the
  // script asked for; a warning with a single button is acknowledged.
  for (const bool yes_no : {true, false}) {
    SCOPED_TRACE(yes_no);
    QDialog dialog;
    dialog.setWindowTitle("Key");
    QDialogButtonBox* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    int answer = -1;
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, [&] {
      // No is the default here, so getting Yes shows that the hook prefers Yes over the default
      // button.
      answer = yes_no ? QMessageBox::question(&dialog, "Key", "Replace the key?", QMessageBox::Yes | QMessageBox::No,
                                              QMessageBox::No)
                      : QMessageBox::warning(&dialog, "Key", "The key is weak.");
      // 5 for the expected answer and 6 for another; 42 would mean that the hook left the question
      // waiting.
      dialog.done(answer == (yes_no ? QMessageBox::Yes : QMessageBox::Ok) ? 5 : 6);
    });
    zwi_prepare_for_modal_dlg_if_in_test("set x 1", 1000);
    QTimer::singleShot(5000, &dialog, [&dialog] { end_waiting(&dialog); });  // not reached when the hook works
    testing::internal::CaptureStderr();
    EXPECT_EQ(dialog.exec(), 5);
    const std::string err = testing::internal::GetCapturedStderr();
    // The hook prints the button's raw text, mnemonic sign included, hence "&Yes".
    EXPECT_NE(err.find(yes_no ? "sys_ui: the dialog asked \"Replace the key?\"; answered \"&Yes\""
                              : "sys_ui: the dialog asked \"The key is weak.\"; answered \"OK\""),
              std::string::npos)
        << err;
  }
  // A dialog that stays open is named with the reason.
  QDialog dialog;
  dialog.setWindowTitle("Key");
  QDialogButtonBox* box = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  // With its only accepting button disabled nothing is pressed, so the dialog stays open, the
  // reason is printed and the hook rejects it.
  box->button(QDialogButtonBox::Ok)->setEnabled(false);
  zwi_prepare_for_modal_dlg_if_in_test("set x 1", 1000);
  testing::internal::CaptureStderr();
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "sys_ui: the dialog \"Key\" did not accept what the test script left: its accepting button is disabled"),
            std::string::npos);
  zwi_set_modal_script_delay_for_test(-1);
  atcl_delete_interpreter();
}

}  // namespace
