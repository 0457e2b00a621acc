#include "cpfq_test.h"

#include "cpfq_bse_dlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "core_ini.h"
#include "cpfq.h"
#include "cpfq_hex_file_prop_dlg.h"
#include "cpfq_hexout_dlg.h"
#include "cpfq_library.h"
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
  return w != nullptr ? CPFQ_TCL_ACCESS::bse_dialog(w) : nullptr;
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

void test_bse_add_key_entry(CPFQ_FRAME_WND*) {}
void test_bse_use_key_file(CPFQ_FRAME_WND*, bool, int) {}
void test_key_entry(CPFQ_FRAME_WND*, bool) {}
void test_bse_set_properties(CPFQ_FRAME_WND*, bool, bool, bool, bool) {}
void test_bse_open_key_file(CPFQ_FRAME_WND*, int, const QString&) {}
void test_bse_ok(CPFQ_FRAME_WND*, bool) {}

void cpfq_select_device_and_close(const QString& family, const QString& device) {
  (void)family;  // the dialog lists the devices of every family
  THR_DRL library = cpfq_load_library(cpfq_device_dlg_library_name());
  if (library == nullptr) return;
  typedef void (*SELECT_FN)(const char*);
  SELECT_FN select = reinterpret_cast<SELECT_FN>(thr_drl_find_function(library, "pgmwq_select_device_and_close"));
  if (select != nullptr) select(device.toLocal8Bit().constData());
}
