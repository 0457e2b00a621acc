// A script host for the conversion window: opens the window as the
// application's main frame window (offscreen unless QT_QPA_PLATFORM says
// otherwise) and runs a Tcl file in the application's interpreter, where
// the window's package is loaded.
//
//   cpfq_script_host [--delay MS] [--screenshots DIR] [--encryption LEVEL]
//                    [--device NAME:ID:FAMILY:KIND[:FLAG]...]... SCRIPT.tcl [ARG...]
//
// --delay replaces the delay before an armed script looks for its dialog;
// --device adds a device to the device index before the window lists them
// (flags: tsu, a device of the enhanced configuration devices' kind; cmp,
// one that decompresses in every mode);
// --encryption gives the programming-file library's encryption support
// level (0 two keys, 1 one key, 2 none, the default), and the devices
// given support encryption.  The window's settings live in a temporary
// directory for the run.
// Besides the package's commands the script has a few of the host's own,
// to set up the files a walk needs and to look at the result:
//   cpfq_host_write_sof PATH DEVICE ?BITS? ?CAPS?
//                                              a SOF file of that device (with
//                                              the update-mode bits BITS and
//                                              the capability bits CAPS)
//   cpfq_host_state                            type, device, the devices and
//                                              the modes offered, mode,
//                                              output, the check boxes, the
//                                              combos and buttons that are
//                                              enabled (a dict)
//   cpfq_host_devices                          the window's device table: name,
//                                              family, NAND flag and whether
//                                              it is the enhanced default, of
//                                              each entry (a list of lists)
//   cpfq_host_press TEXT                       presses the push button whose
//                                              text begins with TEXT
//   cpfq_host_dialog SCRIPT ACTIONS            runs SCRIPT, which must open a
//                                              modal dialog; on it the ACTIONS
//                                              are done in order, after which
//                                              it must be closed: "set NAME
//                                              TEXT" types into a field or
//                                              picks a combo entry, "check NAME
//                                              STATE" clicks a check box or
//                                              radio button until it shows
//                                              STATE, "press NAME" clicks a
//                                              button, "key NAME" sends a key.
//                                              A field is named by its label,
//                                              a button by its text, either
//                                              by its object name.  Returns
//                                              the title and the values the
//                                              dialog showed when it opened
//                                              (a dict)
//   cpfq_host_click TEXT                       clicks the check box whose
//                                              text begins with TEXT
//   cpfq_host_choose_difference TEXT           chooses the difference-file
//                                              entry whose text begins with TEXT
//   cpfq_host_tree                             the input tree, a row a line
//   cpfq_host_encryption ROW                   encryption of the file at tree
//                                              row ROW (depth first): on, key
//                                              names and key files (a dict;
//                                              never a key value)
//   cpfq_host_settings                         the settings the window's dialogs
//                                              show: Options, Configuration
//                                              Device Options, advanced (a dict)
//   cpfq_host_messages SCRIPT                  runs SCRIPT and returns the
//                                              messages it posted or asked, a
//                                              list of "NUMBER text" (each
//                                              prompt takes its default answer)
//   cpfq_host_update_info PATH MASK START ?SCHEME? ?OUTPUT?
//                                              what the programming-file
//                                              library reads from the POF at
//                                              PATH for an update image: page
//                                              mask, start (-1 for none), the
//                                              configuration scheme and output
//   cpfq_host_limit_file_size BYTES            the largest file the process may
//                                              write (as `ulimit -f` does)
//   cpfq_host_screenshot NAME                  fits the window to its content,
//                                              writes DIR/NAME.png; returns
//                                              the layout problems (a list)
// Exit status: 0 when the script ran without error, 1 when it failed, 2
// when the window could not be opened or the command line is wrong.
#include <tcl.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "afcq_layout_check.h"
#include "core_apptcl.h"
#include "core_msg.h"
#include "cpfq_frame_wnd.h"
#include "gui_config.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgmio_ccf.h"
#include "pgmio_text_file.h"
#include "sys_ui.h"

namespace {

std::string g_screenshots = ".";

CPFQ_FRAME_WND* window() { return dynamic_cast<CPFQ_FRAME_WND*>(zwi_get_main_frame_wnd()); }

void set_result(Tcl_Interp* interp, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  Tcl_SetObjResult(interp, Tcl_NewStringObj(bytes.constData(), bytes.size()));
}

Tcl_Obj* string_list(const QStringList& texts) {
  Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
  for (const QString& t : texts) {
    const QByteArray bytes = t.toUtf8();
    Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(bytes.constData(), bytes.size()));
  }
  return list;
}

int wrong_args(Tcl_Interp* interp, const char* usage) {
  Tcl_SetObjResult(interp, Tcl_ObjPrintf("wrong # args: should be \"%s\"", usage));
  return TCL_ERROR;
}

// NAME:ID:FAMILY:KIND[:FLAG]... as a device of the device index; false
// when the text does not read so.
bool add_device(const std::string& text) {
  const QStringList parts = QString::fromStdString(text).split(':');
  if (parts.size() < 4 || parts[0].isEmpty()) return false;
  const QStringList flags = parts.mid(4);
  for (const QString& flag : flags)
    if (flag != "tsu" && flag != "cmp") return false;
  std::uint32_t numbers[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    numbers[i] = parts[i + 1].toUInt(&ok, 0);
    if (!ok) return false;
  }
  const QByteArray name = parts[0].toLatin1();
  PGM_DEVICE device(name.constData(), numbers[0], numbers[1], numbers[1], PGM_JTAG_INFO(0));
  device.set_device_kind(numbers[2], 0);
  device.set_asc_enabled(true);
  device.set_tsu_galdrim(flags.contains("tsu"));
  if (flags.contains("cmp")) device.set_decompression(true, true, true, true);
  if (numbers[1] == DEV_FAMILY_ASC) device.pcf_info()->add_pcf_file_info(name.constData(), PGMIO_PCF_FILE_INFO());
  PGM_DEVICE_INDEX::add_device(device);
  return true;
}

int write_sof(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  if (argc < 3 || argc > 5) return wrong_args(interp, "cpfq_host_write_sof path device ?update_bits? ?capabilities?");
  PGMIO_TEXT_FILE text;
  text.device = argv[2];
  int bits[2] = {0, 0};
  for (int i = 3; i < argc; ++i)
    if (Tcl_GetInt(interp, argv[i], &bits[i - 3]) != TCL_OK) return TCL_ERROR;
  text.traits.update_bits = static_cast<std::uint32_t>(bits[0]);
  text.traits.capabilities = static_cast<std::uint32_t>(bits[1]);
  text.data = {0x5A, 0xA5};
  text.bits = 16;
  if (!pgmio_text_file_write(argv[1], text)) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("cannot write %s", argv[1]));
    return TCL_ERROR;
  }
  return TCL_OK;
}

// The output group's combos and file name edit, found by their place.
QWidget* output_cell(CPFQ_FRAME_WND* w, int row, int column) {
  for (QGroupBox* g : w->findChildren<QGroupBox*>()) {
    if (g->title() != "Output programming file") continue;
    QGridLayout* grid = qobject_cast<QGridLayout*>(g->layout());
    QLayoutItem* item = grid != nullptr ? grid->itemAtPosition(row, column) : nullptr;
    return item != nullptr ? item->widget() : nullptr;
  }
  return nullptr;
}

QString combo_text(CPFQ_FRAME_WND* w, int row, int column) {
  QComboBox* combo = qobject_cast<QComboBox*>(output_cell(w, row, column));
  return combo != nullptr ? combo->currentText() : QString();
}

int state(ClientData, Tcl_Interp* interp, int argc, const char*[]) {
  if (argc != 1) return wrong_args(interp, "cpfq_host_state");
  CPFQ_FRAME_WND* w = window();
  if (w == nullptr) return TCL_ERROR;
  QLineEdit* edit = qobject_cast<QLineEdit*>(output_cell(w, 2, 1));
  Tcl_Obj* dict = Tcl_NewDictObj();
  auto put = [interp, dict](const char* key, const QString& value) {
    const QByteArray bytes = value.toUtf8();
    Tcl_DictObjPut(interp, dict, Tcl_NewStringObj(key, -1), Tcl_NewStringObj(bytes.constData(), bytes.size()));
  };
  put("type_row", QString::number(w->get_type_row()));
  put("type", combo_text(w, 0, 1));
  put("device", combo_text(w, 1, 2));
  QStringList devices;
  if (QComboBox* combo = qobject_cast<QComboBox*>(output_cell(w, 1, 2)))
    for (int i = 0; i < combo->count(); ++i) devices << combo->itemText(i);
  Tcl_DictObjPut(interp, dict, Tcl_NewStringObj("devices", -1), string_list(devices));
  put("mode", combo_text(w, 1, 5));
  QStringList modes;
  if (QComboBox* combo = qobject_cast<QComboBox*>(output_cell(w, 1, 5)))
    for (int i = 0; i < combo->count(); ++i) modes << combo->itemText(i);
  Tcl_DictObjPut(interp, dict, Tcl_NewStringObj("modes", -1), string_list(modes));
  put("diff", combo_text(w, 3, 3));
  put("file_name", edit != nullptr ? edit->text() : QString());
  put("output", QString::fromLocal8Bit(w->get_output_path().c_str()));
  // Each check box by the start of its text: checked and enabled, 0 or 1.
  for (QCheckBox* box : w->findChildren<QCheckBox*>()) {
    const QString text = box->text();
    const char* key = text.startsWith("Create CvP") ? "cvp_box"
                      : text.startsWith("Create Memory Map") ? "map_box"
                      : text.startsWith("Create config data RPD") ? "rpd_box"
                                                               : nullptr;
    if (key != nullptr)
      put(key, QString("%1 %2").arg(box->isChecked() ? 1 : 0).arg(box->isEnabled() ? 1 : 0));
  }
  QStringList combos;
  for (QComboBox* combo : w->findChildren<QComboBox*>()) combos << (combo->isEnabled() ? "1" : "0");
  put("combos_enabled", combos.join(" "));
  QStringList buttons;
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->isEnabled() && b->isVisibleTo(w)) buttons << QString(b->text()).remove('&');
  buttons.sort();
  Tcl_DictObjPut(interp, dict, Tcl_NewStringObj("buttons", -1), string_list(buttons));
  Tcl_SetObjResult(interp, dict);
  return TCL_OK;
}

int device_table(ClientData, Tcl_Interp* interp, int argc, const char*[]) {
  if (argc != 1) return wrong_args(interp, "cpfq_host_devices");
  CPFQ_FRAME_WND* w = window();
  if (w == nullptr) return TCL_ERROR;
  Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
  for (int i = 0; i < w->get_device_count(); ++i) {
    const CPFQ_DEVICE_ENTRY& d = w->get_device(i);
    Tcl_Obj* entry = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(interp, entry, Tcl_NewStringObj(d.name.c_str(), -1));
    Tcl_ListObjAppendElement(interp, entry, Tcl_NewWideIntObj(d.family));
    Tcl_ListObjAppendElement(interp, entry, Tcl_NewIntObj(d.nand ? 1 : 0));
    Tcl_ListObjAppendElement(interp, entry, Tcl_NewIntObj(i == w->get_enhanced_default() ? 1 : 0));
    Tcl_ListObjAppendElement(interp, list, entry);
  }
  Tcl_SetObjResult(interp, list);
  return TCL_OK;
}

QString plain_text(QString text) { return text.remove('&'); }

// Clicks the enabled widget of the window of that kind whose text (without
// its shortcut marks) begins with `text`; named as `kind` when it fails.
template <typename WIDGET>
int click_by_text(Tcl_Interp* interp, const char* text, const char* kind) {
  CPFQ_FRAME_WND* w = window();
  if (w == nullptr) return TCL_ERROR;
  for (WIDGET* b : w->findChildren<WIDGET*>()) {
    if (!b->isVisibleTo(w) || !plain_text(b->text()).startsWith(QString::fromUtf8(text))) continue;
    if (!b->isEnabled()) {
      Tcl_SetObjResult(interp, Tcl_ObjPrintf("the %s \"%s\" is disabled", kind, text));
      return TCL_ERROR;
    }
    b->click();
    return TCL_OK;
  }
  Tcl_SetObjResult(interp, Tcl_ObjPrintf("no %s \"%s\"", kind, text));
  return TCL_ERROR;
}

int press(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  if (argc != 2) return wrong_args(interp, "cpfq_host_press text");
  return click_by_text<QPushButton>(interp, argv[1], "button");
}

// The controls of a dialog a user can see (on any page of its tabs), each
// by its name: the text of a button, the label of a field, else the
// object name, else the kind and number of the field.
struct DIALOG_CONTROL {
  QString name;
  QWidget* widget;
};

bool shown_in(QWidget* widget, QWidget* dialog) {
  for (QWidget* p = widget; p != nullptr && p != dialog; p = p->parentWidget())
    if (p->isHidden() && qobject_cast<QStackedWidget*>(p->parentWidget()) == nullptr) return false;
  return true;
}

std::vector<DIALOG_CONTROL> dialog_controls(QWidget* dialog) {
  std::vector<DIALOG_CONTROL> out;
  QMap<QWidget*, QString> labels;
  for (QLabel* l : dialog->findChildren<QLabel*>())
    if (l->buddy() != nullptr) labels[l->buddy()] = plain_text(l->text());
  int fields = 0;
  for (QWidget* c : dialog->findChildren<QWidget*>()) {
    if (!shown_in(c, dialog)) continue;
    QString name;
    if (QAbstractButton* b = qobject_cast<QAbstractButton*>(c)) {
      if (qobject_cast<QPushButton*>(c) == nullptr) name = plain_text(b->text());
    } else if (qobject_cast<QLineEdit*>(c) != nullptr || qobject_cast<QComboBox*>(c) != nullptr) {
      // The line edit inside an editable combo is the combo's.
      if (qobject_cast<QComboBox*>(c->parentWidget()) != nullptr) continue;
      ++fields;
      name = labels.value(c, c->objectName());
      if (name.isEmpty()) name = QString("field %1").arg(fields);
    }
    if (!name.isEmpty()) out.push_back({name, c});
  }
  return out;
}

QString control_value(QWidget* c) {
  QString value;
  if (QCheckBox* box = qobject_cast<QCheckBox*>(c))
    value = QString::number(box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0);
  else if (QAbstractButton* b = qobject_cast<QAbstractButton*>(c))
    value = b->isChecked() ? "1" : "0";
  else if (QLineEdit* e = qobject_cast<QLineEdit*>(c))
    value = e->text();
  else if (QComboBox* combo = qobject_cast<QComboBox*>(c))
    value = combo->currentText();
  return value + (c->isEnabled() ? "" : " (disabled)");
}

// One action on the open dialog; "" when done, else what went wrong.
QString dialog_action(QWidget* dialog, const QStringList& action) {
  const QString verb = action.value(0);
  const QString name = action.value(1);
  if (verb == "key") {
    const int key = name == "Escape" ? Qt::Key_Escape : name == "Return" ? Qt::Key_Return : 0;
    if (key == 0) return "no key " + name;
    QWidget* target = QApplication::focusWidget() != nullptr && dialog->isAncestorOf(QApplication::focusWidget())
                          ? QApplication::focusWidget()
                          : dialog;
    QTest::keyClick(target, static_cast<Qt::Key>(key));
    return QString();
  }
  if (verb == "press") {
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
      if (plain_text(b->text()) != name && b->objectName() != name) continue;
      if (!b->isEnabled() || !shown_in(b, dialog)) return "the button " + name + " is not offered";
      b->click();
      return QString();
    }
    return "no button " + name;
  }
  for (const DIALOG_CONTROL& c : dialog_controls(dialog)) {
    if (c.name != name && c.widget->objectName() != name) continue;
    if (!c.widget->isEnabled()) return name + " is disabled";
    const QString value = action.value(2);
    if (verb == "set") {
      if (QLineEdit* e = qobject_cast<QLineEdit*>(c.widget)) {
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, value);
        return e->text() == value ? QString() : name + " took " + e->text();
      }
      if (QComboBox* combo = qobject_cast<QComboBox*>(c.widget)) {
        const int row = combo->findText(value);
        if (row < 0) return name + " has no entry " + value;
        combo->setCurrentIndex(row);
        emit combo->activated(row);
        return QString();
      }
      return name + " is not a field";
    }
    if (verb == "check") {
      QAbstractButton* b = qobject_cast<QAbstractButton*>(c.widget);
      if (b == nullptr) return name + " is not a check box";
      for (int i = 0; i < 3 && control_value(b) != value; ++i) b->click();
      return control_value(b) == value ? QString() : name + " shows " + control_value(b);
    }
    return "no action " + verb;
  }
  return "no control " + name;
}

int run_dialog(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  if (argc != 3) return wrong_args(interp, "cpfq_host_dialog script actions");
  int n_actions = 0;
  const char** actions = nullptr;
  if (Tcl_SplitList(interp, argv[2], &n_actions, &actions) != TCL_OK) return TCL_ERROR;
  std::vector<QStringList> steps;
  for (int i = 0; i < n_actions; ++i) {
    int n = 0;
    const char** words = nullptr;
    if (Tcl_SplitList(interp, actions[i], &n, &words) != TCL_OK) {
      Tcl_Free(reinterpret_cast<char*>(actions));
      return TCL_ERROR;
    }
    QStringList step;
    for (int k = 0; k < n; ++k) step << QString::fromUtf8(words[k]);
    Tcl_Free(reinterpret_cast<char*>(words));
    steps.push_back(step);
  }
  Tcl_Free(reinterpret_cast<char*>(actions));

  // The dialog is looked for from the event loop it runs.
  QString title, problem;
  QStringList values;
  bool seen = false;
  bool stayed = false;
  QTimer poll;
  poll.setInterval(0);
  QObject::connect(&poll, &QTimer::timeout, [&]() {
    QDialog* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (d == nullptr || seen) return;
    seen = true;
    poll.stop();
    title = d->windowTitle();
    for (const DIALOG_CONTROL& c : dialog_controls(d)) values << c.name << control_value(c.widget);
    QPointer<QDialog> open(d);
    for (const QStringList& step : steps) {
      if (open.isNull()) {
        problem = "the dialog closed before " + step.join(' ');
        break;
      }
      problem = dialog_action(d, step);
      if (!problem.isEmpty()) break;
    }
    if (!open.isNull() && open->isVisible()) {
      stayed = problem.isEmpty();
      open->reject();
    }
  });
  // A script a package command armed for a dialog that never came would
  // take this one.
  zwi_cancel_modal_script();
  poll.start();
  const int status = Tcl_Eval(interp, argv[1]);
  poll.stop();
  if (status != TCL_OK) return status;
  if (!seen) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("no dialog opened by {%s}", argv[1]));
    return TCL_ERROR;
  }
  if (stayed) problem = "the dialog stayed open";
  if (!problem.isEmpty()) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("%s \"%s\": %s", "dialog", title.toUtf8().constData(),
                                           problem.toUtf8().constData()));
    return TCL_ERROR;
  }
  Tcl_Obj* dict = Tcl_NewDictObj();
  const QByteArray title_bytes = title.toUtf8();
  Tcl_DictObjPut(interp, dict, Tcl_NewStringObj("title", -1),
                 Tcl_NewStringObj(title_bytes.constData(), title_bytes.size()));
  Tcl_DictObjPut(interp, dict, Tcl_NewStringObj("values", -1), string_list(values));
  Tcl_SetObjResult(interp, dict);
  return TCL_OK;
}

int click(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  if (argc != 2) return wrong_args(interp, "cpfq_host_click text");
  return click_by_text<QCheckBox>(interp, argv[1], "check box");
}

int choose_difference(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  if (argc != 2) return wrong_args(interp, "cpfq_host_choose_difference text");
  CPFQ_FRAME_WND* w = window();
  if (w == nullptr) return TCL_ERROR;
  QComboBox* combo = qobject_cast<QComboBox*>(output_cell(w, 3, 3));
  if (combo == nullptr) return TCL_ERROR;
  if (!combo->isEnabled()) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj("the difference-file combo is disabled", -1));
    return TCL_ERROR;
  }
  for (int i = 0; i < combo->count(); ++i) {
    if (!combo->itemText(i).startsWith(QString::fromUtf8(argv[1]))) continue;
    // As a user's choice: the entry, then the signal the choice sends.
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    return TCL_OK;
  }
  Tcl_SetObjResult(interp, Tcl_ObjPrintf("no difference file \"%s\"", argv[1]));
  return TCL_ERROR;
}

int tree(ClientData, Tcl_Interp* interp, int argc, const char*[]) {
  if (argc != 1) return wrong_args(interp, "cpfq_host_tree");
  CPFQ_FRAME_WND* w = window();
  if (w == nullptr) return TCL_ERROR;
  const QStandardItemModel* model = w->get_file_model();
  QStringList rows;
  std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
    for (int r = 0; r < model->rowCount(parent); ++r) {
      rows << QString(depth * 2, ' ') + model->index(r, 0, parent).data().toString() + "|" +
                  model->index(r, 1, parent).data().toString() + "|" + model->index(r, 2, parent).data().toString();
      walk(model->index(r, 0, parent), depth + 1);
    }
  };
  walk(QModelIndex(), 0);
  set_result(interp, rows.join("\n"));
  return TCL_OK;
}

int encryption(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  if (argc != 2) return wrong_args(interp, "cpfq_host_encryption row");
  CPFQ_FRAME_WND* w = window();
  if (w == nullptr) return TCL_ERROR;
  int row = 0;
  if (Tcl_GetInt(interp, argv[1], &row) != TCL_OK) return TCL_ERROR;
  const QModelIndex index = w->get_file_model()->get_index(row);
  const CPFQ_FRAME_WND::TREE_ITEM* item = index.isValid() ? w->get_item_data(index) : nullptr;
  if (item == nullptr) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("no tree row %d", row));
    return TCL_ERROR;
  }
  const PGM_CHAIN_ELEMENT* element = item->chain_element;
  Tcl_Obj* dict = Tcl_NewDictObj();
  auto put = [interp, dict](const char* key, const std::string& value) {
    Tcl_DictObjPut(interp, dict, Tcl_NewStringObj(key, -1),
                   Tcl_NewStringObj(value.c_str(), static_cast<int>(value.size())));
  };
  put("encryption", item->encryption ? "1" : "0");
  put("key1", element != nullptr ? element->get_key1_id() : std::string());
  put("key2", element != nullptr ? element->get_key2_id() : std::string());
  put("key1_file", element != nullptr ? element->get_key1_file_path() : std::string());
  put("key2_file", element != nullptr ? element->get_key2_file_path() : std::string());
  Tcl_SetObjResult(interp, dict);
  return TCL_OK;
}

int settings(ClientData, Tcl_Interp* interp, int argc, const char*[]) {
  if (argc != 1) return wrong_args(interp, "cpfq_host_settings");
  CPFQ_FRAME_WND* w = window();
  if (w == nullptr) return TCL_ERROR;
  Tcl_Obj* dict = Tcl_NewDictObj();
  auto put = [interp, dict](const char* key, const QString& value) {
    const QByteArray bytes = value.toUtf8();
    Tcl_DictObjPut(interp, dict, Tcl_NewStringObj(key, -1), Tcl_NewStringObj(bytes.constData(), bytes.size()));
  };
  auto hex = [](std::uint32_t value) { return QString::asprintf("0x%08X", value); };
  put("options_start", hex(w->get_options_start()));
  put("count_down", QString::number(w->get_count_direction()));
  put("nand_reserved_start", hex(w->get_nand_reserved_start()));
  put("enhanced_compression", w->get_enhanced_compression() ? "1" : "0");
  const CPFQ_CDO_OPTIONS& cdo = w->get_cdo_options();
  put("user_code", QString::fromStdString(cdo.user_code));
  put("checksum_as_user_code", QString::number(cdo.checksum_as_user_code));
  put("auto_increment_user_code", QString::number(cdo.auto_increment_user_code));
  put("disable_pull_ups", QString::number(cdo.resources));
  put("compression", QString::number(cdo.compression));
  put("low_voltage", QString::number(cdo.low_voltage));
  put("clock_source", QString::fromStdString(cdo.clock_source));
  put("frequency", QString::fromStdString(cdo.frequency));
  put("divide_factor", QString::fromStdString(cdo.divide_factor));
  PGMIO_CPF_ADVANCED_OPTIONS& advanced = w->get_advanced_options();
  put("dummy_clocks", QString("%1 %2").arg(advanced.get_asc_asx1_dummy_clk()).arg(advanced.get_asc_asx4_dummy_clk()));
  Tcl_SetObjResult(interp, dict);
  return TCL_OK;
}

int messages(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  if (argc != 2) return wrong_args(interp, "cpfq_host_messages script");
  Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
  int status = TCL_OK;
  {
    MSG_CAPTURE capture;
    status = Tcl_Eval(interp, argv[1]);
    std::vector<MSG_CAPTURE::ENTRY> entries = capture.posted();
    entries.insert(entries.end(), capture.prompted().begin(), capture.prompted().end());
    for (const MSG_CAPTURE::ENTRY& e : entries) {
      const std::string text = std::to_string(e.id) + " " + e.text;
      std::fprintf(stderr, "%s\n", text.c_str());
      Tcl_ListObjAppendElement(interp, list, Tcl_NewStringObj(text.c_str(), static_cast<int>(text.size())));
    }
  }
  if (status != TCL_OK) return status;
  Tcl_SetObjResult(interp, list);
  return TCL_OK;
}

int update_info(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  if (argc < 4 || argc > 6) return wrong_args(interp, "cpfq_host_update_info path mask start ?scheme? ?output?");
  PGMIO_RU_INFO info;
  Tcl_WideInt numbers[3] = {0, 0, 0};
  for (int i = 2; i < argc && i < 5; ++i)
    if (Tcl_GetWideIntFromObj(interp, Tcl_NewStringObj(argv[i], -1), &numbers[i - 2]) != TCL_OK) return TCL_ERROR;
  info.page_mask = static_cast<std::uint32_t>(numbers[0]);
  info.start_address = static_cast<std::uint32_t>(numbers[1]);
  info.config_scheme = static_cast<std::uint32_t>(numbers[2]);
  if (argc == 6) info.output_path = argv[5];
  pgmio_stub_set_ru_info(argv[1], info);
  return TCL_OK;
}

int limit_file_size(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  if (argc != 2) return wrong_args(interp, "cpfq_host_limit_file_size bytes");
  Tcl_WideInt bytes = 0;
  if (Tcl_GetWideIntFromObj(interp, Tcl_NewStringObj(argv[1], -1), &bytes) != TCL_OK) return TCL_ERROR;
  struct rlimit limit;
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = bytes < 0 ? limit.rlim_max : static_cast<rlim_t>(bytes);
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj("cannot set the file size limit", -1));
    return TCL_ERROR;
  }
  return TCL_OK;
}

int screenshot(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  if (argc != 2) return wrong_args(interp, "cpfq_host_screenshot name");
  CPFQ_FRAME_WND* w = window();
  if (w == nullptr) return TCL_ERROR;
  // The window at a size that shows all of its content, as a user would
  // make it to look at the result.
  if (QScrollArea* scroll = qobject_cast<QScrollArea*>(w->centralWidget()))
    w->resize(scroll->widget()->minimumSizeHint().expandedTo(scroll->widget()->sizeHint()) + QSize(40, 40));
  QApplication::processEvents();
  QDir().mkpath(QString::fromStdString(g_screenshots));
  const QString file = QString::fromStdString(g_screenshots) + "/" + QString::fromUtf8(argv[1]) + ".png";
  if (!w->grab().save(file, "PNG")) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("cannot write %s", file.toLocal8Bit().constData()));
    return TCL_ERROR;
  }
  Tcl_Obj* problems = Tcl_NewListObj(0, nullptr);
  for (const QString& p : afcq_layout_problems(w)) {
    const QByteArray bytes = p.toUtf8();
    Tcl_ListObjAppendElement(interp, problems, Tcl_NewStringObj(bytes.constData(), bytes.size()));
  }
  Tcl_SetObjResult(interp, problems);
  return TCL_OK;
}

int usage() {
  std::fprintf(stderr,
               "usage: cpfq_script_host [--delay MS] [--screenshots DIR] [--encryption LEVEL] "
               "[--device NAME:ID:FAMILY:KIND[:FLAG]...]... "
               "SCRIPT.tcl [ARG...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  int delay = -1;
  int encryption_level = 2;
  std::vector<std::string> devices;
  while (first < argc && argv[first][0] == '-' && argv[first][1] == '-') {
    const std::string option = argv[first];
    if (first + 1 >= argc) return usage();
    if (option == "--delay")
      delay = std::atoi(argv[first + 1]);
    else if (option == "--screenshots")
      g_screenshots = argv[first + 1];
    else if (option == "--device")
      devices.push_back(argv[first + 1]);
    else if (option == "--encryption")
      encryption_level = std::atoi(argv[first + 1]);
    else
      return usage();
    first += 2;
  }
  if (first >= argc) return usage();
  const std::string script = argv[first];

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qt_argc = 1;
  QApplication qt(qt_argc, argv);
  ZWI_APP app;
  Tcl_Interp* interp = atcl_create_interpreter();
  if (delay >= 0) zwi_set_modal_script_delay_for_test(delay);
  Tcl_CreateCommand(interp, "cpfq_host_write_sof", write_sof, nullptr, nullptr);
  Tcl_CreateCommand(interp, "cpfq_host_state", state, nullptr, nullptr);
  Tcl_CreateCommand(interp, "cpfq_host_tree", tree, nullptr, nullptr);
  Tcl_CreateCommand(interp, "cpfq_host_click", click, nullptr, nullptr);
  Tcl_CreateCommand(interp, "cpfq_host_devices", device_table, nullptr, nullptr);
  Tcl_CreateCommand(interp, "cpfq_host_press", press, nullptr, nullptr);
  Tcl_CreateCommand(interp, "cpfq_host_dialog", run_dialog, nullptr, nullptr);
  Tcl_CreateCommand(interp, "cpfq_host_choose_difference", choose_difference, nullptr, nullptr);
  Tcl_CreateCommand(interp, "cpfq_host_encryption", encryption, nullptr, nullptr);
  Tcl_CreateCommand(interp, "cpfq_host_settings", settings, nullptr, nullptr);
  Tcl_CreateCommand(interp, "cpfq_host_messages", messages, nullptr, nullptr);
  Tcl_CreateCommand(interp, "cpfq_host_update_info", update_info, nullptr, nullptr);
  Tcl_CreateCommand(interp, "cpfq_host_limit_file_size", limit_file_size, nullptr, nullptr);
  // The window's settings (the encryption notice's acknowledgement among
  // them) stay out of the user's own.
  QTemporaryDir settings;
  cfgq_set_settings_directory(settings.path());
  pgmio_stub_set_aes_support_level(encryption_level);
  Tcl_CreateCommand(interp, "cpfq_host_screenshot", screenshot, nullptr, nullptr);
  // The serial configuration devices that the window always lists.
  for (const char* name : {"KFDQ4A", "KFDQ16A", "KFDQ32A", "KFDQ64A", "KFDQ128A"}) {
    PGM_DEVICE device(name, 0, DEV_FAMILY_ASC, DEV_FAMILY_ASC, PGM_JTAG_INFO(0));
    device.set_hidden(true);
    device.pcf_info()->add_pcf_file_info(name, PGMIO_PCF_FILE_INFO());
    PGM_DEVICE_INDEX::add_device(device);
  }
  for (const std::string& d : devices)
    if (!add_device(d)) {
      std::fprintf(stderr, "cpfq_script_host: cannot read the device %s\n", d.c_str());
      return usage();
    }
  if (encryption_level != 2)
    for (const std::string& d : devices) pgmio_stub_set_aes_device(d.substr(0, d.find(':')), true);

  ZWI_FRAME_INFO info;
  info.name = "cpfq";
  info.main_window = true;
  std::unique_ptr<CPFQ_FRAME_WND> w(prog_convert_ui_create_frame_wnd(ZWI_FW_STATE_ATTACHED, &info));
  if (w == nullptr) {
    std::fprintf(stderr, "cpfq_script_host: the conversion window could not be opened\n");
    atcl_delete_interpreter();
    return 2;
  }
  zwi_set_main_frame_wnd(w.get());
  w->resize(900, 1000);
  w->show();
  qt.processEvents();

  Tcl_Obj* args = Tcl_NewListObj(0, nullptr);
  for (int i = first + 1; i < argc; ++i) Tcl_ListObjAppendElement(interp, args, Tcl_NewStringObj(argv[i], -1));
  Tcl_SetVar2Ex(interp, "argv", nullptr, args, TCL_GLOBAL_ONLY);
  Tcl_SetVar2Ex(interp, "argv0", nullptr, Tcl_NewStringObj(script.c_str(), -1), TCL_GLOBAL_ONLY);
  const int status = Tcl_EvalFile(interp, script.c_str());
  if (status != TCL_OK) {
    const char* trace = Tcl_GetVar(interp, "errorInfo", TCL_GLOBAL_ONLY);
    std::fprintf(stderr, "%s\n", trace != nullptr ? trace : Tcl_GetStringResult(interp));
  }
  w.reset();
  zwi_set_main_frame_wnd(nullptr);
  PGM_DEVICE_INDEX::reset();
  atcl_delete_interpreter();
  cfgq_set_settings_directory(QString());
  return status == TCL_OK ? 0 : 1;
}
