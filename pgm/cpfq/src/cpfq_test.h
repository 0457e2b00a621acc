// Drivers that operate the window's modal dialogs from inside their modal
// loops, the way a user would, for the Tcl package's dialog commands.  Each
// acts only when the dialog it expects is the open one.
#pragma once

#include <string>

#include <QDialog>
#include <QString>
#include <QStringList>

#include "cpfq_frame_wnd.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;

// What the package reaches inside the window.
struct CPFQ_TCL_ACCESS {
  enum BUTTON {
    OPEN_SETUP,
    SAVE_SETUP,
    OPTIONS,
    BROWSE,
    ADVANCED,
    ADD_HEX,
    ADD_SOF,
    ADD_FILE,
    REMOVE,
    UP,
    DOWN,
    PROPERTIES,
    GENERATE,
    CLOSE
  };
  static QAbstractButton* button(CPFQ_FRAME_WND* w, BUTTON which);
  static QComboBox* type_combo(CPFQ_FRAME_WND* w) { return w->m_type_combo; }
  static QComboBox* device_combo(CPFQ_FRAME_WND* w) { return w->m_device_combo; }
  static QComboBox* mode_combo(CPFQ_FRAME_WND* w) { return w->m_mode_combo; }
  static QLineEdit* filename_edit(CPFQ_FRAME_WND* w) { return w->m_filename_edit; }
  static AFCQ_TREE_VIEW* file_tree(CPFQ_FRAME_WND* w) { return w->m_file_tree; }
  static void selchange_file_type(CPFQ_FRAME_WND* w) { w->on_selchange_file_type(); }
  static void selchange_device(CPFQ_FRAME_WND* w) { w->on_selchange_device(); }
  static void selchange_data_width(CPFQ_FRAME_WND* w) { w->on_selchange_data_width(); }
  static void selchange_file_tree(CPFQ_FRAME_WND* w) { w->on_selchange_file_tree(); }
  static void set_modeless_dialogs(CPFQ_FRAME_WND* w, int flag) { w->m_modeless_dialogs = flag; }
  static int modeless_dialogs(CPFQ_FRAME_WND* w) { return w->m_modeless_dialogs; }
  // Whether Properties on the current row opens the encryption dialog.
  static bool row_opens_encryption_dialog(CPFQ_FRAME_WND* w);
  // The encryption dialog the window holds open (null when none).
  static QDialog* bse_dialog(CPFQ_FRAME_WND* w);
  // The window's store-back of that dialog's settings.
  static void confirm_bse_properties(CPFQ_FRAME_WND* w, bool confirm) { w->on_bse_set_properties_confirm(confirm); }
};

// The key that the key-entry driver types; an ini value of the suite's
// settings, read only here.
QString cpfq_test_key();

QDialog* test_find_modal_dialog();
QDialog* test_find_bse_dialog(CPFQ_FRAME_WND* w);
void test_fill_file_dialog(CPFQ_FRAME_WND* w, const QString& text);
void test_set_options_start(CPFQ_FRAME_WND* w, const QString& start);
void test_fill_hex_dialog(CPFQ_FRAME_WND* w, int mode, const QString& start, const QString& path);
void test_set_sof_compression(CPFQ_FRAME_WND* w, bool on);
void test_fill_sof_data_dialog(CPFQ_FRAME_WND* w, const QStringList& pages, int mode, const QString& start,
                               const QString& end);
// Picks the device of the programmer window's device dialog and closes it
// (through its library, loaded by name and kept); a missing library or
// function is skipped.
void cpfq_select_device_and_close(const QString& family, const QString& device);

// Drivers of the encryption and key entry dialogs.  The first two walk the
// encryption dialog shown modally through key entry and key files; the key
// entry driver fills (or cancels) the open key entry dialog with the test
// key; the last three act on the encryption dialog the automation holds
// open without blocking.
void test_bse_add_key_entry(CPFQ_FRAME_WND* w);
void test_bse_use_key_file(CPFQ_FRAME_WND* w, bool same, int method);
void test_key_entry(CPFQ_FRAME_WND* w, bool accept);
void test_bse_set_properties(CPFQ_FRAME_WND* w, bool compression, bool encrypt, bool use_key, bool same);
void test_bse_open_key_file(CPFQ_FRAME_WND* w, int key, const QString& path);
// The Open button of key file 1 or 2 of that dialog (null without it).
QAbstractButton* test_bse_key_file_open_button(CPFQ_FRAME_WND* w, int key);
// With `confirm`, the settings go to the item only when the dialog accepts
// them; when it does not (its OK disabled, or a message keeps it open) it
// stays open and *why, when given, says what held it.  False then.
bool test_bse_ok(CPFQ_FRAME_WND* w, bool confirm, std::string* why = nullptr);
