// A script host for the conversion window: opens the window as the
// application's main frame window (offscreen unless QT_QPA_PLATFORM says
// otherwise) and runs a Tcl file in the application's interpreter, where
// the window's package is loaded.
//
//   cpfq_script_host [--delay MS] [--screenshots DIR] [--encryption LEVEL]
//                    [--device NAME:ID:FAMILY:KIND[:tsu]]... SCRIPT.tcl [ARG...]
//
// --delay replaces the delay before an armed script looks for its dialog;
// --device adds a device to the device index before the window lists them;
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
//   cpfq_host_state                            type, device, mode, the modes
//                                              offered, output, the check
//                                              boxes, the combos and buttons
//                                              that are enabled (a dict)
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

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>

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

int wrong_args(Tcl_Interp* interp, const char* usage) {
  Tcl_SetObjResult(interp, Tcl_ObjPrintf("wrong # args: should be \"%s\"", usage));
  return TCL_ERROR;
}

// NAME:ID:FAMILY:KIND[:tsu] as a device of the device index; false when
// the text does not read so.
bool add_device(const std::string& text) {
  const QStringList parts = QString::fromStdString(text).split(':');
  if (parts.size() < 4 || parts.size() > 5 || parts[0].isEmpty()) return false;
  if (parts.size() == 5 && parts[4] != "tsu") return false;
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
  device.set_tsu_galdrim(parts.size() == 5);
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
  put("mode", combo_text(w, 1, 5));
  QStringList modes;
  if (QComboBox* combo = qobject_cast<QComboBox*>(output_cell(w, 1, 5)))
    for (int i = 0; i < combo->count(); ++i) modes << combo->itemText(i);
  Tcl_Obj* mode_list = Tcl_NewListObj(0, nullptr);
  for (const QString& m : modes) {
    const QByteArray bytes = m.toUtf8();
    Tcl_ListObjAppendElement(interp, mode_list, Tcl_NewStringObj(bytes.constData(), bytes.size()));
  }
  Tcl_DictObjPut(interp, dict, Tcl_NewStringObj("modes", -1), mode_list);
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
  Tcl_Obj* button_list = Tcl_NewListObj(0, nullptr);
  for (const QString& b : buttons) {
    const QByteArray bytes = b.toUtf8();
    Tcl_ListObjAppendElement(interp, button_list, Tcl_NewStringObj(bytes.constData(), bytes.size()));
  }
  Tcl_DictObjPut(interp, dict, Tcl_NewStringObj("buttons", -1), button_list);
  Tcl_SetObjResult(interp, dict);
  return TCL_OK;
}

int click(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  if (argc != 2) return wrong_args(interp, "cpfq_host_click text");
  CPFQ_FRAME_WND* w = window();
  if (w == nullptr) return TCL_ERROR;
  for (QCheckBox* box : w->findChildren<QCheckBox*>()) {
    if (!box->text().startsWith(QString::fromUtf8(argv[1]))) continue;
    if (!box->isEnabled()) {
      Tcl_SetObjResult(interp, Tcl_ObjPrintf("the check box \"%s\" is disabled", argv[1]));
      return TCL_ERROR;
    }
    box->click();
    return TCL_OK;
  }
  Tcl_SetObjResult(interp, Tcl_ObjPrintf("no check box \"%s\"", argv[1]));
  return TCL_ERROR;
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
               "[--device NAME:ID:FAMILY:KIND[:tsu]]... "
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
