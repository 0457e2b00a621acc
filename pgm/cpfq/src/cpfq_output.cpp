// The output side of the conversion window: the output file name and its
// browse button, and the Options button.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <string>

#include "core_msg.h"
#include "cpfq_frame_wnd.h"
#include "cpfq_hexout_dlg.h"
#include "cpfq_library.h"
#include "dset_cdo_settings.h"
#include "gui_forms.h"

namespace {

const char* const kCdoFunction = "dset_dyn_cdo_dlg";
constexpr std::size_t kOutputMaxDirectory = 260;

// Directory of the open project, or "" without one.
std::string open_project_directory() {
  const ZWI_APP* app = dynamic_cast<ZWI_APP*>(afcq_get_app());
  if (app == nullptr || app->get_current_project() == nullptr) return std::string();
  return app->get_current_project()->get_directory();
}

// The path relative to the open project's directory, when there is one.
FIO_PATH project_relative(const FIO_PATH& path) {
  const std::string project = open_project_directory();
  return project.empty() ? path : FIO_PATH(path.get_relative_to(project));
}

void post_error_text_output(const char* text) {
  MSG_E* msg = new (CPFQ_MODULE, "cpfq_frame_wnd") MSG_E();
  msg->fill_args("%1!s!", text);
  MSG_POST::post(msg);
  delete msg;
}

}  // namespace

void CPFQ_FRAME_WND::on_kill_focus_filename() {
  FIO_PATH path(m_filename_edit->text().toLocal8Bit().toStdString());
  std::string base = path.file_name();
  const std::string extension = path.extension();
  if (!extension.empty()) base.resize(base.size() - extension.size() - 1);
  if (base.empty()) path.set_file_name(CPFQ_DEFAULT_OUTPUT_NAME);
  path = project_relative(path);
  path.set_extension(fio_get_extension_string(output_extension_type()));
  m_output_path = path;
  m_filename_edit->setText(QString::fromLocal8Bit(m_output_path.c_str()));
  update_cvp_and_map_texts();
  update_rpd_text();
}

void CPFQ_FRAME_WND::on_click_browse() {
  AFCQ_WAIT_CURSOR wait;
  AFCQ_FILE_DLG dialog(this);
  int row = m_type_combo->currentIndex();
  if (row < 0 || row >= CPFQ_N_FILE_TYPES) {
    cpfq_debug("Unknown programming file type - default to POF_PFT");
    row = CPFQ_TYPE_POF;
  }
  dialog.setNameFilter(QString::fromStdString(fio_get_file_type_filter(CPFQ_FILE_TYPE_ROWS[row].extension_type)));
  dialog.setWindowTitle("Select Output File");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setLabelText(QFileDialog::LookIn, "Save in:");
  dialog.setLabelText(QFileDialog::FileType, "Save as type:");

  const std::string directory = FIO_PATH(m_output_path.full_path()).directory();
  if (!directory.empty() && directory.size() < kOutputMaxDirectory) {
    const std::string project = open_project_directory();
    if (!project.empty()) FIO_FILE_SYSTEM::set_current_directory(project.c_str());
    dialog.setDirectory(QString::fromLocal8Bit(directory.c_str()));
  }

  AFCQ_WAIT_CURSOR::end();
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  AFCQ_WAIT_CURSOR::begin();
  FIO_PATH path(dialog.selectedFiles().first().toLocal8Bit().toStdString());
  path.set_extension(fio_get_extension_string(output_extension_type()));
  m_output_path = project_relative(path);
  m_filename_edit->setText(QString::fromLocal8Bit(m_output_path.c_str()));
  update_cvp_and_map_texts();
  update_rpd_text();
}

QString CPFQ_FRAME_WND::output_base_name() const {
  FIO_PATH path(m_filename_edit->text().toLocal8Bit().toStdString());
  std::string base = path.file_name();
  const std::string extension = path.extension();
  if (!extension.empty()) base.resize(base.size() - extension.size() - 1);
  if (base.empty()) base = CPFQ_DEFAULT_OUTPUT_NAME;
  return QString::fromLocal8Bit(base.c_str());
}

void CPFQ_FRAME_WND::update_cvp_and_map_texts() {
  const QString base = output_base_name();
  // The extension of the current type, without its dot.
  QString extension = QString::fromLocal8Bit(fio_get_extension_string(output_extension_type()));
  if (extension.startsWith('.')) extension.remove(0, 1);
  m_cvp_box->setText(
      QString("Create CvP files (Generate %1.periph.%2 and %1.core.rbf)").arg(base, extension));
  m_map_box->setText(QString("Create Memory Map File (Generate %1.map)").arg(base));
}

void CPFQ_FRAME_WND::update_rpd_text() {
  m_rpd_box->setText(QString("Create config data RPD (Generate %1_auto.rpd)").arg(output_base_name()));
}

void CPFQ_FRAME_WND::on_text_change_filename_edit() {
  update_cvp_and_map_texts();
  update_rpd_text();
}

void CPFQ_FRAME_WND::on_state_change_cvp() { update_cvp_and_map_texts(); }

void CPFQ_FRAME_WND::on_state_change_auto_rpd() { update_rpd_text(); }

void CPFQ_FRAME_WND::on_click_options() {
  AFCQ_WAIT_CURSOR wait;
  const int row = m_type_combo->currentIndex();
  if (row == CPFQ_TYPE_HEXOUT) {
    CPFQ_HEXOUT_DLG dialog(this);
    dialog.m_address = m_options_start;
    QAbstractButton* direction = dialog.m_count_buttons->button(m_count_direction);
    if (direction != nullptr) direction->setChecked(true);
    dialog.show_address();
    AFCQ_WAIT_CURSOR::end();
    if (dialog.exec() != QDialog::Accepted) return;
    m_options_start = dialog.m_address;
    m_count_direction = dialog.m_count_buttons->checkedId() == 1 ? 1 : 0;
    return;
  }
  if (row == CPFQ_TYPE_POF) {
    if (current_device_kind() == CPFQ_FAMILY_FLASH) {
      run_option_bits_dialog();
      return;
    }
    m_cdo_options.device_id = current_device_id();
    m_cdo_options.update1 = 0;
    m_cdo_options.update2 = 0;
    if (m_cdo_options.user_code.empty()) m_cdo_options.user_code = CPFQ_DEFAULT_USER_CODE;
    run_cdo_dialog();
    return;
  }
  if (row == CPFQ_TYPE_POF_REMOTE_UPDATE || row == CPFQ_TYPE_POF_LOCAL_UPDATE) {
    m_cdo_options.device_id = current_device_id();
    m_cdo_options.update1 = 1;
    m_cdo_options.update2 = 1;
    run_cdo_dialog();
    return;
  }
  cpfq_debug("Don't have any options");
}

void CPFQ_FRAME_WND::apply_file_options(const PGMIO_FILE_OPTIONS& options) {
  // Option numbers of the programming-file library.
  enum { kResources = 2, kExternalClock = 6, kUserCode = 10, kLowVoltage = 15, kCompression = 28, kFrequency = 29 };
  m_options_start = options.start_address;
  m_count_direction = (options.direction & 1) != 0 ? 0 : 1;
  m_cdo_options.checksum_as_user_code = (options.user_code_flags >> 1) & 1;
  m_cdo_options.user_code = QString::asprintf("%X", options.get_option_value(kUserCode)).toStdString();
  m_cdo_options.auto_increment_user_code = options.increment_flags & 1;
  m_cdo_options.resources = options.get_option_value(kResources) == 0 ? 1 : 0;
  m_cdo_options.compression = options.get_option_value(kCompression) != 0 ? 1 : 0;
  m_cdo_options.low_voltage = options.get_option_value(kLowVoltage) != 0 ? 1 : 0;
  m_cdo_options.clock_source =
      options.get_option_value(kExternalClock) != 0 ? CPFQ_CLOCK_SOURCE_EXTERNAL : CPFQ_CLOCK_SOURCE_INTERNAL;
  if (!options.clock_frequency.empty()) {
    m_cdo_options.frequency = options.clock_frequency;
  } else {
    const std::uint32_t frequency = options.get_option_value(kFrequency);
    if (frequency > 3) cpfq_debug("Unknown clock frequency - using default value - 10 Mhz");
    m_cdo_options.frequency = CPFQ_CLOCK_FREQUENCIES[frequency <= 3 ? frequency : 0];
  }
  m_cdo_options.divide_factor = QString::asprintf("%.1f", options.clock_divide_factor).toStdString();
}

void CPFQ_FRAME_WND::run_option_bits_dialog() {
  bool nand = false;
  std::uint32_t size = 0;
  for (int i = 0; i < m_device_count; ++i) {
    if (m_devices[i].name != m_device_name.toStdString()) continue;
    nand = m_devices[i].nand;
    size = m_devices[i].size;
    break;
  }
  CPFQ_HEXOUT_DLG dialog(this);
  dialog.m_address = m_options_start;
  if (nand) {
    if (m_nand_reserved_start == 0xFFFFFFFFu) m_nand_reserved_start = nand_reserved_start(size);
    dialog.m_reserved_start = m_nand_reserved_start;
    dialog.m_reserved_end = m_nand_reserved_start + nand_reserved_size(size);
    dialog.m_memory_size = size;
    dialog.m_check_reserved = true;
  }
  dialog.m_title = CPFQ_OPTIONS_TITLE;
  dialog.m_compression = m_enhanced_compression != 0;
  dialog.show_address();
  AFCQ_WAIT_CURSOR::end();
  if (dialog.exec() != QDialog::Accepted) return;
  AFCQ_WAIT_CURSOR::begin();
  m_options_start = dialog.m_address;
  m_nand_reserved_start = dialog.m_reserved_start;
  set_options_address(m_options_start, true);
  set_reserved_block_address(m_nand_reserved_start, true);
  m_enhanced_compression = dialog.m_compression_box->isChecked() ? 1 : 0;
}

void CPFQ_FRAME_WND::run_cdo_dialog() {
  THR_DRL library = cpfq_load_library(cpfq_cdo_library_name());
  DSET_DYN_CDO_DLG_FN run = nullptr;
  if (library != nullptr) run = reinterpret_cast<DSET_DYN_CDO_DLG_FN>(thr_drl_find_function(library, kCdoFunction));
  if (run == nullptr) {
    // Without the dialog the options stay as they are.
    AFCQ_WAIT_CURSOR::end();
    post_error_text_output(thr_drl_get_error());
    if (library != nullptr) thr_drl_unload(library);
    return;
  }

  DSET_CDO_SETTINGS settings;
  settings.device_enum = m_cdo_options.device_id;
  settings.auto_user_code = m_cdo_options.checksum_as_user_code != 0;
  settings.jtag_user_code = m_cdo_options.user_code;
  settings.auto_increment_user_code = m_cdo_options.auto_increment_user_code != 0;
  settings.disable_pull_ups = m_cdo_options.resources != 0;
  settings.compression = m_cdo_options.compression != 0;
  settings.low_voltage = m_cdo_options.low_voltage != 0;
  settings.clock_source = m_cdo_options.clock_source;
  settings.clock_frequency = m_cdo_options.frequency;
  settings.clock_divisor = m_cdo_options.divide_factor;
  settings.options_locked = false;
  settings.files_locked = true;

  AFCQ_WAIT_CURSOR::end();
  const bool accepted = run(this, &settings);
  AFCQ_WAIT_CURSOR::begin();
  if (accepted) {
    m_cdo_options.checksum_as_user_code = settings.auto_user_code ? 1 : 0;
    m_cdo_options.user_code = settings.jtag_user_code;
    m_cdo_options.auto_increment_user_code = settings.auto_increment_user_code ? 1 : 0;
    m_cdo_options.resources = settings.disable_pull_ups ? 1 : 0;
    m_cdo_options.compression = settings.compression ? 1 : 0;
    m_cdo_options.low_voltage = settings.low_voltage ? 1 : 0;
    m_cdo_options.clock_source = settings.clock_source;
    m_cdo_options.frequency = settings.clock_frequency;
    m_cdo_options.divide_factor = settings.clock_divisor;
  }
  thr_drl_unload(library);
}
