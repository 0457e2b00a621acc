#include "cpfq_test.h"

#include "cpfq_bse_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "core_ini.h"
#include "core_msg.h"
#include "cpfq.h"
#include "cpfq_hex_file_prop_dlg.h"
#include "cpfq_hexout_dlg.h"
#include "cpfq_library.h"
#include "cpfq_properties.h"
#include "cpfq_sof_data_prop_dlg.h"
#include "cpfq_sof_file_prop_dlg.h"
#include "gui_forms.h"
#include "sys_ui.h"

namespace cpfq_test_impl {

// Height of a page row of the SOF data dialog before it is laid out, in
// pixels.
constexpr int kPageRowHeight = 16;

// The root widget of the drivers' search: the window, whose dialogs are all
// its descendants.
QWidget* root_widget() { return zwi_get_main_frame_wnd(); }

}  // namespace cpfq_test_impl

QAbstractButton* CPFQ_TCL_ACCESS::button(CPFQ_FRAME_WND* w, BUTTON which) {
  switch (which) {
    case OPEN_SETUP: return w->m_open_button;
    case SAVE_SETUP: return w->m_save_button;
    case OPTIONS: return w->m_options_button;
    case BROWSE: return w->m_browse_button;
    case ADVANCED: return w->m_advanced_button;
    case ADD_HEX: return w->m_add_hex_button;
    case ADD_SOF: return w->m_add_sof_button;
    case ADD_FILE: return w->m_add_file_button;
    case REMOVE: return w->m_remove_button;
    case UP: return w->m_up_button;
    case DOWN: return w->m_down_button;
    case PROPERTIES: return w->m_properties_button;
    case GENERATE: return w->m_generate_button;
    case CLOSE: return w->m_close_button;
  }
  return nullptr;
}

QDialog* CPFQ_TCL_ACCESS::bse_dialog(CPFQ_FRAME_WND* w) { return w->m_bse_dlg; }

bool CPFQ_TCL_ACCESS::row_opens_encryption_dialog(CPFQ_FRAME_WND* w) {
  const QModelIndex index = w->column0_index(w->m_file_tree->currentIndex());
  if (!index.isValid()) return false;
  const CPFQ_FRAME_WND::TREE_ITEM* item = w->get_item_data(index);
  if (item == nullptr) return false;
  const bool file = item->tree_item_type == CPFQ_FRAME_WND::SOF_FILE_TT || item->tree_item_type == CPFQ_FRAME_WND::PMSF_FILE_TT;
  return file && (item->encryption_supported || cpfq_show_encryption_dialog_switch());
}

QString cpfq_test_key() {
  return QString::fromStdString(cfg_get_value("cpfq_test_key", "5C0E93A7F1B6D2845e2a7c19f0d3b864"));
}

QDialog* test_find_modal_dialog() {
  QWidget* root = cpfq_test_impl::root_widget();
  if (root == nullptr) return nullptr;
  QDialog* found = nullptr;
  for (QDialog* d : root->findChildren<QDialog*>())
    if (d->windowModality() != Qt::NonModal || d->isModal()) found = d;
  return found;
}

QDialog* test_find_bse_dialog(CPFQ_FRAME_WND* w) {
  if (w != nullptr && CPFQ_TCL_ACCESS::bse_dialog(w) != nullptr) return CPFQ_TCL_ACCESS::bse_dialog(w);
  QWidget* root = cpfq_test_impl::root_widget();
  return root != nullptr ? root->findChild<CPFQ_BSE_DLG*>() : nullptr;
}

void test_fill_file_dialog(CPFQ_FRAME_WND*, const QString& text) {
  AFCQ_FILE_DLG* dialog = qobject_cast<AFCQ_FILE_DLG*>(test_find_modal_dialog());
  if (dialog == nullptr) return;
  QLineEdit* edit = dialog->findChild<QLineEdit*>();
  if (edit != nullptr) edit->setText(text);
}

void test_set_options_start(CPFQ_FRAME_WND*, const QString& start) {
  QDialog* open = test_find_modal_dialog();
  CPFQ_HEXOUT_DLG* dialog = qobject_cast<CPFQ_HEXOUT_DLG*>(open);
  if (dialog == nullptr || dialog->windowTitle() != CPFQ_OPTIONS_TITLE || dialog->m_address_edit == nullptr) return;
  dialog->m_address_edit->setText(start);
}

void test_fill_hex_dialog(CPFQ_FRAME_WND*, int mode, const QString& start, const QString& path) {
  CPFQ_HEX_FILE_PROP_DLG* dialog = qobject_cast<CPFQ_HEX_FILE_PROP_DLG*>(test_find_modal_dialog());
  if (dialog == nullptr) return;
  if (mode == 0)
    dialog->m_absolute_button->click();
  else if (mode == 1)
    dialog->m_relative_button->click();
  else
    cpfq_debug("Unrecognized addressing mode.");
  dialog->m_start_box->setChecked(!start.isEmpty());
  if (dialog->m_start_box->isChecked()) {
    dialog->m_start_edit->setEnabled(true);
    dialog->m_start_edit->setFocus(Qt::OtherFocusReason);
  } else {
    dialog->m_start_edit->setEnabled(false);
  }
  if (!start.isEmpty()) {
    bool ok = false;
    const qulonglong value = start.toULongLong(&ok, 16);
    dialog->m_start_edit->setText(QString::number(ok ? value : 0, 16));
  }
  if (!path.isEmpty()) dialog->m_browse_button->click();
}

void test_set_sof_compression(CPFQ_FRAME_WND*, bool on) {
  CPFQ_SOF_FILE_PROP_DLG* dialog = qobject_cast<CPFQ_SOF_FILE_PROP_DLG*>(test_find_modal_dialog());
  if (dialog != nullptr && dialog->m_compression_box != nullptr) dialog->m_compression_box->setChecked(on);
}

void test_fill_sof_data_dialog(CPFQ_FRAME_WND*, const QStringList& pages, int mode, const QString& start,
                               const QString& end) {
  CPFQ_SOF_DATA_PROP_DLG* dialog = qobject_cast<CPFQ_SOF_DATA_PROP_DLG*>(test_find_modal_dialog());
  if (dialog == nullptr) return;
  for (const QString& page : pages) {
    bool ok = false;
    int n = page.toInt(&ok, 10);
    if (!ok) n = 0;
    // A press in the icon column of row n.  The rows are as high as the
    // style makes them: the row's own rectangle gives its height when the
    // list is laid out.
    QPoint point(8, cpfq_test_impl::kPageRowHeight * n + 7);
    QListWidgetItem* row = dialog->m_page_list->item(n);
    const QRect rect = row != nullptr ? dialog->m_page_list->visualItemRect(row) : QRect();
    if (rect.isValid()) point.setY(rect.center().y());
    dialog->on_click_pages(point);
  }
  dialog->m_address_combo->setCurrentIndex(mode < dialog->m_address_combo->count() ? mode : -1);
  dialog->on_selchange_address_type();
  if (dialog->m_start_edit->isEnabled()) dialog->m_start_edit->setText(start);
  if (dialog->m_end_edit->isEnabled()) dialog->m_end_edit->setText(end);
}

namespace cpfq_test_impl {

void press(QAbstractButton* button) {
  if (button != nullptr) button->click();
}

// Switches encryption on as a user does, and with `use_key_file` the key
// files too.
void check_encryption(CPFQ_BSE_DLG* dialog, bool use_key_file) {
  dialog->m_encryption_group->setChecked(true);
  dialog->on_click_encryption();
  if (!use_key_file) return;
  dialog->m_use_key_file_group->setChecked(true);
  dialog->on_click_use_key_file();
}

// The acknowledgement, then OK.
void acknowledge_and_ok(CPFQ_BSE_DLG* dialog) {
  if (!dialog->m_legal_box->isChecked()) press(dialog->m_legal_box);
  press(dialog->m_button_box->button(QDialogButtonBox::Ok));
}

// The encryption dialog that the automation holds open, when the window
// shows it so.
CPFQ_BSE_DLG* modeless_bse_dialog(CPFQ_FRAME_WND* w) {
  if (w == nullptr || CPFQ_TCL_ACCESS::modeless_dialogs(w) != 1) return nullptr;
  return qobject_cast<CPFQ_BSE_DLG*>(test_find_bse_dialog(w));
}

// Typing into a field of the key entry dialog: one key press a character.
void type_into(CPFQ_BSE_EDIT* field, const QString& text) {
  for (const QChar c : text) emit field->key_press(QString(c));
}

void click_into(CPFQ_BSE_EDIT* field) {
  field->setFocus(Qt::OtherFocusReason);
  emit field->mouse_click();
}

}  // namespace cpfq_test_impl

void test_bse_add_key_entry(CPFQ_FRAME_WND*) {
  using cpfq_test_impl::press;
  CPFQ_BSE_DLG* dialog = qobject_cast<CPFQ_BSE_DLG*>(test_find_modal_dialog());
  if (dialog == nullptr) return;
  cpfq_test_impl::check_encryption(dialog, true);
  // Each press may open the key entry dialog or a file dialog, which runs
  // the script armed for it and closes before the next press.
  press(dialog->m_key1_add_button);
  press(dialog->m_key1_edit_button);
  press(dialog->m_key1_save_button);
  press(dialog->m_key2_add_button);
  press(dialog->m_key2_edit_button);
  cpfq_test_impl::acknowledge_and_ok(dialog);
}

void test_bse_use_key_file(CPFQ_FRAME_WND*, bool same, int method) {
  using cpfq_test_impl::press;
  CPFQ_BSE_DLG* dialog = qobject_cast<CPFQ_BSE_DLG*>(test_find_modal_dialog());
  if (dialog == nullptr) return;
  switch (method) {
    case 0:
      cpfq_test_impl::check_encryption(dialog, false);
      press(dialog->m_kpf_box);
      press(dialog->m_kpf_box);
      dialog->m_use_key_file_group->setChecked(true);
      dialog->on_click_use_key_file();
      press(dialog->m_key1_open_button);
      if (same) {
        for (int i = 0; i < 3; ++i) press(dialog->m_same_file_box);
      } else {
        press(dialog->m_key2_open_button);
      }
      break;
    case 1:
      cpfq_test_impl::check_encryption(dialog, true);
      if (same) press(dialog->m_same_file_box);
      press(dialog->m_key1_open_button);
      break;
    case 2:
      cpfq_test_impl::check_encryption(dialog, true);
      press(dialog->m_key1_open_button);
      press(dialog->m_same_file_box);
      press(dialog->m_same_file_box);
      press(dialog->m_key2_open_button);
      break;
    default: break;
  }
  cpfq_test_impl::acknowledge_and_ok(dialog);
}

void test_key_entry(CPFQ_FRAME_WND*, bool accept) {
  using cpfq_test_impl::press;
  if (qApp == nullptr) MSG_INTERNAL_ERROR::report("app != NULL", CPFQ_MODULE, "cpfq_test", __LINE__);
  CPFQ_BSE_KE_DLG* dialog = qobject_cast<CPFQ_BSE_KE_DLG*>(QApplication::activeModalWidget());
  if (dialog == nullptr) return;
  if (!accept) {
    press(dialog->m_button_box->button(QDialogButtonBox::Cancel));
    return;
  }
  // Typed into the dialog a user looks at: the active window, whose focus
  // the key fields take.
  if (!dialog->isActiveWindow()) QApplication::setActiveWindow(dialog);
  // The keys are typed hidden, so the confirmation is needed; typed wrong
  // first and cleared, as a user corrects a slip.
  if (dialog->m_show_key_box->isChecked()) press(dialog->m_show_key_box);
  dialog->m_method_combo->setCurrentIndex(1);
  dialog->on_select_entry_method();
  cpfq_test_impl::type_into(dialog->m_key_name_edit, "test_az_09");
  const QString key = cpfq_test_key();
  cpfq_test_impl::click_into(dialog->m_key_edit);
  cpfq_test_impl::type_into(dialog->m_key_edit, "aaa");
  press(dialog->m_clear_button);
  cpfq_test_impl::click_into(dialog->m_key_edit);
  cpfq_test_impl::type_into(dialog->m_key_edit, key);
  cpfq_test_impl::click_into(dialog->m_confirm_edit);
  cpfq_test_impl::type_into(dialog->m_confirm_edit, "000");
  press(dialog->m_clear_button);
  cpfq_test_impl::click_into(dialog->m_confirm_edit);
  cpfq_test_impl::type_into(dialog->m_confirm_edit, key);
  if (!dialog->m_show_key_box->isChecked()) press(dialog->m_show_key_box);
  press(dialog->m_button_box->button(QDialogButtonBox::Ok));
}

void test_bse_set_properties(CPFQ_FRAME_WND* w, bool compression, bool encrypt, bool use_key, bool same) {
  CPFQ_BSE_DLG* dialog = cpfq_test_impl::modeless_bse_dialog(w);
  if (dialog == nullptr) return;
  dialog->m_compression_box->setChecked(compression);
  dialog->m_encryption_group->setChecked(encrypt);
  dialog->on_click_encryption();
  if (!use_key) return;
  dialog->m_use_key_file_group->setChecked(true);
  dialog->on_click_use_key_file();
  if (same) cpfq_test_impl::press(dialog->m_same_file_box);
}

QAbstractButton* test_bse_key_file_open_button(CPFQ_FRAME_WND* w, int key) {
  CPFQ_BSE_DLG* dialog = cpfq_test_impl::modeless_bse_dialog(w);
  if (dialog == nullptr) return nullptr;
  return key == 1 ? dialog->m_key1_open_button : key == 2 ? dialog->m_key2_open_button : nullptr;
}

void test_bse_open_key_file(CPFQ_FRAME_WND* w, int key, const QString& path) {
  if (path.isEmpty()) return;
  cpfq_test_impl::press(test_bse_key_file_open_button(w, key));
}

bool test_bse_ok(CPFQ_FRAME_WND* w, bool confirm, std::string* why) {
  CPFQ_BSE_DLG* dialog = cpfq_test_impl::modeless_bse_dialog(w);
  if (dialog == nullptr) return true;
  QAbstractButton* ok = dialog->m_button_box->button(QDialogButtonBox::Ok);
  if (!confirm) {
    // The dialog checks what it holds and stays open.
    cpfq_test_impl::press(ok);
    return true;
  }
  // Settings the dialog refuses never reach the item: a user could not
  // have closed it with them either.
  const bool enabled = ok->isEnabled();
  dialog->setResult(QDialog::Rejected);
  dialog->m_automation = false;
  cpfq_test_impl::press(ok);
  if (dialog->result() != QDialog::Accepted) {
    dialog->m_automation = true;
    if (why != nullptr)
      *why = enabled ? "it stayed open after the message it showed"
                     : "its OK button is disabled (with encryption on it needs the acknowledgement and a current "
                       "entry in each key list, or an imported key programming file)";
    return false;
  }
  CPFQ_TCL_ACCESS::confirm_bse_properties(w, true);
  return true;
}

void cpfq_select_device_and_close(const QString& family, const QString& device) {
  (void)family;  // the dialog lists the devices of every family
  // Loaded once and kept: a device chosen before its dialog opens lives in
  // the library until then.
  static THR_DRL library = nullptr;
  if (library == nullptr) library = cpfq_load_library(cpfq_device_dlg_library_name());
  if (library == nullptr) return;
  typedef void (*SELECT_FN)(const char*);
  SELECT_FN select = reinterpret_cast<SELECT_FN>(thr_drl_find_function(library, "pgmwq_select_device_and_close"));
  if (select != nullptr) select(device.toLocal8Bit().constData());
}
