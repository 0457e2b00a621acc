// The Tcl package "::xandel::cpfq": its registration in the application's
// interpreter and its 37 commands, which operate the conversion window
// through its buttons, selectors and the dialog drivers.
#include <tcl.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QStringList>

#include <cstdlib>
#include <string>

#include "atcl_args.h"
#include "core_apptcl.h"
#include "core_fileio.h"
#include "core_gen.h"
#include "core_msg.h"
#include "cpfq.h"
#include "cpfq_frame_wnd.h"
#include "cpfq_tcl_args_auto.h"
#include "cpfq_test.h"
#include "sys_ui.h"

extern "C" {
// C linkage and default visibility keep these names findable from outside the library. Tcl's load
// and unload commands look up entry points by names of the form Cpfq_Init and Cpfq_Unload.
__attribute__((visibility("default"))) int cpfq_cpfq_register_tcl();
__attribute__((visibility("default"))) void cpfq_cpfq_unregister_tcl();
__attribute__((visibility("default"))) int Cpfq_Init(Tcl_Interp* interp);
__attribute__((visibility("default"))) int Cpfq_Unload(Tcl_Interp* interp, int flags);
}

namespace cpfq_tcl_impl {

const char* const kTclSource = "cpfq_tcl";
// Delay before an armed script starts looking for its dialog.
constexpr int kArmDelayMs = 1000;

// Command objects, by table position, made on first use.
ATCL_CMD* g_command_cache[CPFQ_N_TCL_COMMANDS] = {};

typedef CPFQ_TCL_ACCESS ACCESS;

// The text goes to the application's interpreter, not to one passed in by a command. With no
// interpreter it is dropped.
void set_result(const std::string& text) {
  if (Tcl_Interp* interp = atcl_get_interpreter())
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), static_cast<int>(text.size())));
}

// Null both when there is no main window and when the main window is of another class; act turns
// either case into a command error.
CPFQ_FRAME_WND* the_window() { return dynamic_cast<CPFQ_FRAME_WND*>(zwi_get_main_frame_wnd()); }

void arm(const std::string& text) { zwi_prepare_for_modal_dlg_if_in_test(text.c_str(), kArmDelayMs); }

// An unarmed script makes no call at all, while an armed script with empty text still does, so
// callers must keep the two apart.
void arm(const CPFQ_ARMED_SCRIPT& script) {
  if (script.armed) arm(script.text);
}

// A missing or disabled button is passed over without a sign to the caller, because click() does
// nothing on a disabled button. A command that has to report this, such as add_device, checks the
// button itself first.
void press(CPFQ_FRAME_WND* w, ACCESS::BUTTON which) {
  if (QAbstractButton* b = ACCESS::button(w, which)) b->click();
}

// Whether a true/false option says true (absent counts as false).
bool is_true(const ATCL_ARGS& args, int option) {
  const int value = args.get_enum_arg_option(option);
  // The options read here list only true and false as legal words, so any other value means that
  // the tables and this code disagree.
  if (value != CPFQ_VALUE_TRUE && value != CPFQ_VALUE_FALSE && value != CPFQ_VALUE_NO_VALUE)
    MSG_INTERNAL_ERROR::report("Invalid enum returned from target type", CPFQ_MODULE, kTclSource, __LINE__);
  return value == CPFQ_VALUE_TRUE;
}

QString text_option(const ATCL_ARGS& args, int option) {
  return QString::fromStdString(args.get_one_arg_option(option));
}

// A selector that cannot take the given index or text: its debug line, and
// the command fails with the window unchanged.
int refuse_selection(const char* debug_text) {
  qDebug("%s", debug_text);
  set_result(debug_text);
  return TCL_ERROR;
}

// Shared by the device and mode selectors. A missing or disabled selector counts as success with
// nothing changed; only a text that the selector does not hold is an error.
int select_by_text(CPFQ_FRAME_WND* w, QComboBox* combo, const QString& text, void (*run)(CPFQ_FRAME_WND*),
                   const char* debug_text) {
  if (combo == nullptr || !combo->isEnabled()) return TCL_OK;
  // MatchFixedString compares the whole text without regard to case, so "abc" finds "ABC" but not
  // "ABC1".
  const int row = combo->findText(text, Qt::MatchFixedString);
  if (row < 0) return refuse_selection(debug_text);
  combo->setCurrentIndex(row);
  // The window's handler is called directly, so it runs even when the row was already current, a
  // case in which setCurrentIndex signals no change.
  run(w);
  return TCL_OK;
}

int select_type(CPFQ_FRAME_WND* w, int row) {
  QComboBox* combo = ACCESS::type_combo(w);
  if (!combo->isEnabled()) return TCL_OK;
  // The row must lie within the known file types and within the entries now in the selector. With
  // 5 entries, rows 0 to 4 are taken and row 5 is refused, even if more types exist.
  if (row < 0 || row >= CPFQ_N_FILE_TYPES || row >= combo->count())
    return refuse_selection("Invalid Programming File Type QComboBox index selection");
  combo->setCurrentIndex(row);
  ACCESS::selchange_file_type(w);
  return TCL_OK;
}

// The row number is translated by the file model, and the selection handler then runs explicitly,
// as in the other selectors. An invalid index is refused before the tree is touched.
int select_tree_row(CPFQ_FRAME_WND* w, int row) {
  const QModelIndex index = w->get_file_model()->get_index(row);
  if (!index.isValid()) return refuse_selection("Invalid file tree row selection");
  ACCESS::file_tree(w)->setCurrentIndex(index);
  ACCESS::selchange_file_tree(w);
  return TCL_OK;
}

// Types the output file name as a user does: into the edit, then the focus
// moves on, which finishes the editing.
void type_output_name(CPFQ_FRAME_WND* w, const std::string& name) {
  char directory[260] = "";
  FIO_FILE_SYSTEM::get_current_directory(directory, sizeof directory);
  // A name is taken from the current directory; an absolute path as it is.
  FIO_PATH path;
  // The empty test comes first because an empty name has no first character to inspect; such a
  // name takes the directory branch.
  if (!name.empty() && name[0] == '/') {
    path = FIO_PATH(name);
  } else {
    path.set_directory(directory);
    path.set_file_name(name);
  }
  QLineEdit* edit = ACCESS::filename_edit(w);
  int finished = 0;
  // Counts whether the focus change really ended the editing, so that the signal is sent by hand
  // only when Qt did not send it. Without the count, the window's handler could run twice for one
  // name.
  QMetaObject::Connection counter = QObject::connect(edit, &QLineEdit::editingFinished, [&finished] { ++finished; });
  // Focus has to enter the edit before the text is set, since only an edit that has focus can lose
  // it in the step after.
  edit->setFocus(Qt::OtherFocusReason);
  edit->setText(QString::fromLocal8Bit(path.c_str()));
  ACCESS::file_tree(w)->setFocus(Qt::OtherFocusReason);
  // A window that is not the active one takes no focus; end the editing
  // as the focus change would have.
  if (finished == 0) emit edit->editingFinished();
  // The lambda holds a reference to a local counter. Left connected, it would write to a dead
  // stack variable at the next edit.
  QObject::disconnect(counter);
}

// Add Device at the selected flash loader; fails naming why when no device
// was added.
int add_device(CPFQ_FRAME_WND* w, const CPFQ_ARMED_SCRIPT& script) {
  const std::string command = cpfq_tcl_command_name(CPFQ_CMD_ADD_DEVICE);
  const QModelIndex current = ACCESS::file_tree(w)->currentIndex();
  // Children hang from column 0, so a current cell in another column is first moved there. The
  // index is persistent because adding a device changes the model while this function still needs
  // the row; if the row itself goes, the index turns invalid and the test at the end fails
  // cleanly.
  const QPersistentModelIndex loader = current.isValid() ? current.sibling(current.row(), 0) : QModelIndex();
  const CPFQ_FRAME_WND::TREE_ITEM* item = loader.isValid() ? w->get_item_data(loader) : nullptr;
  if (item == nullptr || item->tree_item_type != CPFQ_FRAME_WND::FLASH_LOADER_TT) {
    set_result(command + ": the selected row is not a Flash Loader, which alone takes a device");
    return TCL_ERROR;
  }
  QAbstractButton* add = ACCESS::button(w, ACCESS::ADD_FILE);
  // Checked before arming, because a disabled button opens no dialog to use up the script.
  if (add == nullptr || !add->isEnabled()) {
    set_result(command + ": Add Device is disabled (the Flash Loader already holds its device)");
    return TCL_ERROR;
  }
  // click() returns nothing, so success is judged by the loader's child count: 0 before and 1
  // after means that a device was added, 0 and 0 that the dialog ended without one.
  const int before = w->get_file_model()->rowCount(loader);
  arm(script);
  add->click();
  // A script that no dialog ran stays out of the next one.
  if (zwi_modal_script_is_armed()) zwi_cancel_modal_script();
  if (loader.isValid() && w->get_file_model()->rowCount(loader) > before) return TCL_OK;
  set_result(command + ": no device was added (the device dialog was cancelled or named no device, or the "
                       "programmer window's library could not be loaded)");
  return TCL_ERROR;
}

// These two commands deal with whatever dialog is open, so they also work without the conversion
// window. Their cases in act must therefore not use the window pointer, which may be null.
bool needs_window(int index) {
  return index != CPFQ_CMD_MODAL_DIALOG_ACCEPT && index != CPFQ_CMD_MODAL_DIALOG_RECURSIVE_ACCEPT;
}

// Carries out one parsed command. The follow-up script is worked out from the arguments first, and
// each case decides whether and when to arm it. The texts "1" and "-1" are fixed per command and
// do not report what a dialog driver achieved.
int act(int index, const ATCL_ARGS& args) {
  CPFQ_FRAME_WND* w = the_window();
  if (w == nullptr && needs_window(index)) {
    set_result(std::string(cpfq_tcl_command_name(index)) + ": there is no Convert Programming Files window");
    return TCL_ERROR;
  }
  // Computing the script arms nothing. It is done for every command, and cases that do not call
  // arm simply leave it unused.
  const CPFQ_ARMED_SCRIPT script = cpfq_tcl_armed_script(index, args);
  const QString path = text_option(args, CPFQ_ARG_PATH);
  switch (index) {
    // Arming has to come before the press: a click runs its handlers at once, so if one opens a
    // modal dialog, control does not come back here until that dialog closes. The same order holds
    // in the cases below that arm and press.
    case CPFQ_CMD_OPEN_COF_FILE: arm(script); press(w, ACCESS::OPEN_SETUP); return TCL_OK;
    case CPFQ_CMD_SAVE_COF_FILE: arm(script); press(w, ACCESS::SAVE_SETUP); return TCL_OK;
    case CPFQ_CMD_OUTPUT_FILENAME: arm(script); press(w, ACCESS::BROWSE); return TCL_OK;
    case CPFQ_CMD_ADD_FILE: arm(script); press(w, ACCESS::ADD_FILE); return TCL_OK;
    case CPFQ_CMD_OPTIONS: arm(script); press(w, ACCESS::OPTIONS); return TCL_OK;
    case CPFQ_CMD_ADVANCED: arm(script); press(w, ACCESS::ADVANCED); return TCL_OK;
    case CPFQ_CMD_GENERATE: arm(script); press(w, ACCESS::GENERATE); return TCL_OK;
    case CPFQ_CMD_ADD_SOF_DATA: press(w, ACCESS::ADD_SOF); return TCL_OK;
    case CPFQ_CMD_REMOVE: press(w, ACCESS::REMOVE); return TCL_OK;
    case CPFQ_CMD_UP: press(w, ACCESS::UP); return TCL_OK;
    case CPFQ_CMD_DOWN: press(w, ACCESS::DOWN); return TCL_OK;
    case CPFQ_CMD_CLOSE: press(w, ACCESS::CLOSE); return TCL_OK;
    case CPFQ_CMD_ADD_HEX: arm(script); press(w, ACCESS::ADD_HEX); return TCL_OK;
    // Add File adds a device where the selected entry takes devices.
    case CPFQ_CMD_ADD_DEVICE: return add_device(w, script);
    case CPFQ_CMD_PROPERTIES: arm(script); press(w, ACCESS::PROPERTIES); return TCL_OK;
    case CPFQ_CMD_PROPERTIES_DLG:
      // Another row's dialog is modal, and nothing is armed to close it.
      if (!ACCESS::row_opens_encryption_dialog(w)) {
        set_result(std::string(cpfq_tcl_command_name(index)) +
                   ": the selected row does not open the encryption dialog");
        return TCL_ERROR;
      }
      // Set before the press, as the handler run by the click is what opens the dialog. The
      // command can then return while the dialog stays open for the cpfq_bse_dlg commands that
      // follow.
      ACCESS::set_modeless_dialogs(w, 1);
      press(w, ACCESS::PROPERTIES);
      return TCL_OK;
    case CPFQ_CMD_FILE_TYPE_SELECTION: return select_type(w, args.get_int_arg_option(CPFQ_ARG_INDEX, nullptr));
    case CPFQ_CMD_DEVICE_SELECTION:
      return select_by_text(w, ACCESS::device_combo(w), text_option(args, CPFQ_ARG_DEVICE), ACCESS::selchange_device,
                            "Invalid Configuration Device QComboBox index selection");
    case CPFQ_CMD_MODE_SELECTION: {
      const QString mode = text_option(args, CPFQ_ARG_MODE);
      // The option is required but may be an empty string, which leaves the mode as it is and
      // succeeds.
      if (mode.isEmpty()) return TCL_OK;
      return select_by_text(w, ACCESS::mode_combo(w), mode, ACCESS::selchange_data_width,
                            "Invalid Mode QComboBox index selection");
    }
    case CPFQ_CMD_FILE_TREE_SELECTION: return select_tree_row(w, args.get_int_arg_option(CPFQ_ARG_ROW, nullptr));
    case CPFQ_CMD_OUTPUT_FILENAME_LINEEDIT:
      type_output_name(w, args.get_one_arg_option(CPFQ_ARG_PATH));
      return TCL_OK;
    case CPFQ_CMD_BSE_SET_PROPERTIES:
      // An omitted option counts as false here, and an omitted -same_key counts as different keys.
      // The command thus passes all four settings each time and cannot leave one unchanged by
      // omitting it.
      test_bse_set_properties(w, is_true(args, CPFQ_ARG_COMPRESSION), is_true(args, CPFQ_ARG_ENCRYPT),
                              is_true(args, CPFQ_ARG_USE_KEY),
                              args.get_enum_arg_option(CPFQ_ARG_SAME_KEY) == CPFQ_VALUE_SAME);
      set_result("1");
      return TCL_OK;
    case CPFQ_CMD_BSE_OPEN_KEYFILE: {
      // Key 1 is the default; only the word "two" picks key 2.
      const int key = args.get_enum_arg_option(CPFQ_ARG_KEY) == CPFQ_VALUE_TWO ? 2 : 1;
      // A disabled button opens no file dialog: the file script would stay
      // armed for whatever dialog opens next.
      const QAbstractButton* open = test_bse_key_file_open_button(w, key);
      // The refusal applies only when a path was given, because without one the script has empty
      // text and names no file.
      if (open != nullptr && !path.isEmpty() && !open->isEnabled()) {
        set_result(std::string(cpfq_tcl_command_name(index)) + ": the Open button of the key " +
                   std::to_string(key) + " file is disabled" +
                   (key == 1 ? " (it needs encryption and \"Use key file\" on)"
                             : " (it needs encryption, \"Use key file\" on, a device with two keys and not "
                               "\"Use same file for Key 2\")"));
        return TCL_ERROR;
      }
      arm(script);
      test_bse_open_key_file(w, key, path);
      set_result("1");
      return TCL_OK;
    }
    case CPFQ_CMD_BSE_OK: {
      std::string why;
      // The accept script is armed only after the settings were taken. A refusal returns with its
      // reason and leaves nothing armed by this command.
      if (!test_bse_ok(w, is_true(args, CPFQ_ARG_OK), &why)) {
        set_result(std::string(cpfq_tcl_command_name(index)) +
                   ": the encryption dialog did not accept its settings: " + why);
        return TCL_ERROR;
      }
      arm(script);
      return TCL_OK;
    }
    // With -cd_path the dialog gets the directory first and the file on a second pass. For
    // "-cd_path /keys -path a.key", this run fills in /keys and arms the same command with "-path
    // a.key" alone; that run fills in a.key and arms nothing.
    case CPFQ_CMD_DLG_FILE_DIALOG: {
      arm(script);
      const QString cd_path = text_option(args, CPFQ_ARG_CD_PATH);
      test_fill_file_dialog(w, cd_path.isEmpty() ? path : cd_path);
      set_result("1");
      return TCL_OK;
    }
    // Fills in the first path only. A second path travels in the armed script, to be used by the
    // next file dialog.
    case CPFQ_CMD_DLG_OPEN_FILE_DIALOG:
      arm(script);
      test_fill_file_dialog(w, text_option(args, CPFQ_ARG_PATH1));
      set_result("1");
      return TCL_OK;
    // The last step of Add Device: it arms nothing, so the chain started by the frame command ends
    // here.
    case CPFQ_CMD_DLG_ADD_DEVICE:
      cpfq_select_device_and_close(text_option(args, CPFQ_ARG_FAMILY), text_option(args, CPFQ_ARG_DEVICE));
      set_result("1");
      return TCL_OK;
    case CPFQ_CMD_DLG_OPTIONS_DIALOG:
      test_set_options_start(w, text_option(args, CPFQ_ARG_START_HEX));
      set_result("1");
      return TCL_OK;
    case CPFQ_CMD_DLG_HEX_DIALOG:
      arm(script);
      // Anything but "relative", an omitted option included, is passed as mode 0.
      test_fill_hex_dialog(w, args.get_enum_arg_option(CPFQ_ARG_HEX_ADDRESS_MODE) == CPFQ_VALUE_RELATIVE ? 1 : 0,
                           text_option(args, CPFQ_ARG_HEX_START), path);
      set_result("1");
      return TCL_OK;
    case CPFQ_CMD_DLG_SOFF_PROPERTIES:
      test_set_sof_compression(w, is_true(args, CPFQ_ARG_COMPRESSION));
      set_result("1");
      return TCL_OK;
    case CPFQ_CMD_DLG_SOFD_PROPERTIES: {
      // These defaults stand unless the address mode brings its own values. "-address_mode start
      // -start_hex 1000" passes mode 2 with start 1000 and end FFFFFFFF; "auto" passes mode 0 with
      // both defaults; without -address_mode the mode stays 3 and a given -start_hex is not read.
      QString start = CPFQ_START_ADDRESS_TEXT;
      QString end = "FFFFFFFF";
      QStringList pages;
      // The list pointer is null when -page was not given, and the driver then receives an empty
      // page list.
      if (const std::vector<std::string>* given = args.get_mult_arg_option(CPFQ_ARG_PAGE))
        for (const std::string& p : *given) pages << QString::fromStdString(p);
      int mode = 3;
      switch (args.get_enum_arg_option(CPFQ_ARG_ADDRESS_MODE)) {
        case CPFQ_VALUE_AUTO: mode = 0; break;
        case CPFQ_VALUE_BLOCK:
          mode = 1;
          start = text_option(args, CPFQ_ARG_START_HEX);
          end = text_option(args, CPFQ_ARG_END_HEX);
          break;
        case CPFQ_VALUE_START:
          mode = 2;
          start = text_option(args, CPFQ_ARG_START_HEX);
          break;
        case CPFQ_VALUE_NO_VALUE: break;
        default: MSG_INTERNAL_ERROR::report("Invalid enum returned from target type", CPFQ_MODULE, kTclSource, __LINE__);
      }
      test_fill_sof_data_dialog(w, pages, mode, start, end);
      set_result("1");
      return TCL_OK;
    }
    case CPFQ_CMD_DLG_BSE_PROPERTIES:
      // The key entry commands form a chain in which each one arms its successor before the step
      // that may open the next dialog. Doing the step first could leave that dialog waiting with
      // no script.
      arm(script);
      test_bse_add_key_entry(w);
      set_result("-1");
      return TCL_OK;
    case CPFQ_CMD_DLG_BSE_ADD_KEY:
      arm(script);
      test_key_entry(w, true);
      set_result("-1");
      return TCL_OK;
    case CPFQ_CMD_DLG_BSE_EDIT_KEY:
      arm(script);
      test_key_entry(w, false);
      set_result("-1");
      return TCL_OK;
    case CPFQ_CMD_DLG_BSE_USE_KEYFILE: {
      arm(script);
      bool method_given = false;
      const int method = args.get_int_arg_option(CPFQ_ARG_METHOD, &method_given);
      test_bse_use_key_file(w, args.get_enum_arg_option(CPFQ_ARG_KEY_FILE) == CPFQ_VALUE_SAME, method);
      set_result("1");
      return TCL_OK;
    }
    // Arms nothing, so a chain of scripts stops with this command.
    case CPFQ_CMD_MODAL_DIALOG_ACCEPT: set_result("1"); return TCL_OK;
    // Its script is this same command again, which is how one call carries on through each dialog
    // that follows.
    case CPFQ_CMD_MODAL_DIALOG_RECURSIVE_ACCEPT:
      arm(script);
      set_result("-1");
      return TCL_OK;
    default: return TCL_OK;
  }
}

// The frame of every command: parse against the command's definition, act
// only on a good parse that was not a help request.
int run_command(int index, int argc, const char* const* argv) {
  // A reference to the table slot, so the object made below is kept for later calls of the same
  // command. It stays until exit_routine, even when the parse fails.
  ATCL_CMD*& command = g_command_cache[index];
  if (command == nullptr) command = new ATCL_CMD(cpfq_tcl_command_definition(index));
  ATCL_ARGS args;
  bool answered = false;
  int status = args.process_tcl_command_arguments(command, &answered, argc, argv);
  // A help request parses well too; the answered flag is what keeps it from operating the window.
  if (status == TCL_OK && !answered) status = act(index, args);
  return status;
}

// Tcl calls a plain function and the client data is not used, so the command's number is built
// into the function as a template argument. Each number gives a function of its own.
template <int INDEX>
int command_proc(ClientData, Tcl_Interp*, int argc, const char* argv[]) {
  return run_command(INDEX, argc, argv);
}

template <int... I>
struct SEQUENCE {};
// Counts down while collecting numbers in front: MAKE_SEQUENCE<3> becomes <2, 2>, then <1, 1, 2>,
// then <0, 0, 1, 2>, whose type is SEQUENCE<0, 1, 2>.
template <int N, int... I>
struct MAKE_SEQUENCE : MAKE_SEQUENCE<N - 1, N - 1, I...> {};
template <int... I>
struct MAKE_SEQUENCE<0, I...> {
  typedef SEQUENCE<I...> type;
};

template <int... I>
const ATCL_CALLBACK* make_command_table(SEQUENCE<I...>) {
  // One entry per command in number order, closed by a null entry. It is static because the
  // registration is handed a pointer that has to outlive this call.
  static const ATCL_CALLBACK table[] = {{command_proc<I>, cpfq_tcl_command_name(I), 0}..., {nullptr, nullptr, 0}};
  return table;
}

const ATCL_CALLBACK* command_table() { return make_command_table(MAKE_SEQUENCE<CPFQ_N_TCL_COMMANDS>::type()); }

// At process exit: the package leaves the interpreter of a Qt user
// interface (when it is still there), and the command objects and name
// tables go.
void exit_routine() {
  // The interpreter is tested first because unregistering without one reports an internal error.
  if (gen_get_is_qt() && atcl_get_interpreter() != nullptr) cpfq_cpfq_unregister_tcl();
  // Clearing each slot as well as deleting its object means that a command run after this point
  // would make a new object instead of using a freed one.
  for (ATCL_CMD*& command : g_command_cache) {
    delete command;
    command = nullptr;
  }
  cpfq_tcl_args_reset();
}

// Declared while the library is loaded.
struct STATIC_PACKAGE {
  STATIC_PACKAGE() {
    // A library loaded by Tcl has its init function called by Tcl. Otherwise the package is
    // announced as static, with the same function as its entry.
    if (!atcl_is_dynamically_loading()) atcl_declare_static_package("Cpfq", Cpfq_Init);
    // Registered in both cases, since command objects and name tables can exist however the
    // library came in.
    std::atexit(exit_routine);
  }
};
STATIC_PACKAGE g_static_package;

}  // namespace cpfq_tcl_impl

// Registers the command table between the begin and end calls, then tells Tcl that the package is
// present. The interpreter has to be set beforehand, which Cpfq_Init does for a plain shell.
int cpfq_cpfq_register_tcl() {
  atcl_begin_package_setup(CPFQ_TCL_PACKAGE, CPFQ_TCL_PACKAGE_VERSION, nullptr, nullptr, false);
  atcl_register_callbacks(cpfq_tcl_impl::command_table());
  atcl_end_package_setup();
  Tcl_Interp* interp = atcl_get_interpreter();
  if (interp == nullptr)
    MSG_INTERNAL_ERROR::report("A Tcl interpreter must exist before registering ::xandel::cpfq!", CPFQ_MODULE,
                               "cpfq_tcl_args_auto", __LINE__);
  // This status is the function's result, so a version conflict that Tcl finds reaches the caller.
  return Tcl_PkgProvide(interp, CPFQ_TCL_PACKAGE, CPFQ_TCL_PACKAGE_VERSION);
}

// Takes the package out within the same begin and end bracket that registration uses. Callers must
// make sure that an interpreter exists, as exit_routine does.
void cpfq_cpfq_unregister_tcl() {
  Tcl_Interp* interp = atcl_get_interpreter();
  if (interp == nullptr)
    MSG_INTERNAL_ERROR::report("A Tcl interpreter must exist before unregistering ::xandel::cpfq!", CPFQ_MODULE,
                               "cpfq_tcl_args_auto", __LINE__);
  atcl_begin_package_setup(CPFQ_TCL_PACKAGE, CPFQ_TCL_PACKAGE_VERSION, "prog_convert_ui", "cpfq_cpfq", true);
  atcl_unregister_package(interp);
  atcl_end_package_setup();
}

// The adoption has to come first, because the registration asks for the application's interpreter
// and is not given this one.
int Cpfq_Init(Tcl_Interp* interp) {
  // Loaded into a plain Tcl shell: its interpreter becomes the application's.
  atcl_adopt_interpreter(interp);
  return cpfq_cpfq_register_tcl() == TCL_OK ? TCL_OK : TCL_ERROR;
}

// Ignores the interpreter and flags it is given and works on the application's interpreter.
int Cpfq_Unload(Tcl_Interp*, int) {
  cpfq_cpfq_unregister_tcl();
  return TCL_OK;
}
