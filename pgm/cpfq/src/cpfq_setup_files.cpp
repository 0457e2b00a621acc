// Conversion setup files: the Save and Open slots, saving and loading with
// their checks and messages, and the page builders that turn the pages of a
// loaded setup into rows of the input tree.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

#include <string>

#include "core_msg.h"
#include "cpfq_frame_wnd.h"
#include "cpfq_msgs.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"

namespace cpfq_setup_files {

const char* const kSource = "cpfq_frame_wnd";
// core_fileio's extension type of conversion setup files.
constexpr int kSetupExtensionType = 190;

// Shows a prompt of the catalog with the wait cursor lifted, and deletes it.
void prompt(MSG_O* msg) {
  if (msg == nullptr) return;
  AFCQ_WAIT_CURSOR::end();
  msg->prompt();
  AFCQ_WAIT_CURSOR::begin();
  delete msg;
}

std::string project_directory() {
  const ZWI_APP* app = dynamic_cast<ZWI_APP*>(afcq_get_app());
  if (app == nullptr || app->get_current_project() == nullptr) return std::string();
  return app->get_current_project()->get_directory();
}

// The setup-file dialog's start: the project directory as the current
// directory, and the output file's directory when its text is usable.
void start_in_output_directory(QFileDialog* dialog, const FIO_PATH& output) {
  const std::string directory = FIO_PATH(output.full_path()).directory();
  if (directory.empty() || directory.size() > 259) return;
  const std::string project = project_directory();
  if (!project.empty()) FIO_FILE_SYSTEM::set_current_directory(project.c_str());
  dialog->setDirectory(QString::fromLocal8Bit(directory.c_str()));
}

// The first file chosen, with the setup extension, or "" when cancelled.
std::string chosen_setup_file(QFileDialog* dialog) {
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::string();
  FIO_PATH path(dialog->selectedFiles().first().toLocal8Bit().toStdString());
  path.set_extension(fio_get_extension_string(kSetupExtensionType));
  return path.c_str();
}

}  // namespace cpfq_setup_files

void CPFQ_FRAME_WND::on_click_config_save() {
  AFCQ_WAIT_CURSOR wait;
  if (m_output_path.file_name().empty()) {
    cpfq_setup_files::prompt(make_msg_OCPFQ_NO_FILE_NAME());
    m_filename_edit->setFocus();
    return;
  }
  m_output_path.set_extension(fio_get_extension_string(output_extension_type()));
  m_filename_edit->setText(QString::fromLocal8Bit(m_output_path.c_str()));
  AFCQ_FILE_DLG dialog(this);
  dialog.setNameFilters(QStringList(QString::fromStdString(fio_get_file_type_filter(cpfq_setup_files::kSetupExtensionType))));
  dialog.setWindowTitle("Save");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setLabelText(QFileDialog::LookIn, "Save in:");
  dialog.setLabelText(QFileDialog::FileType, "Save as type:");
  dialog.selectFile("output_file");
  cpfq_setup_files::start_in_output_directory(&dialog, m_output_path);
  AFCQ_WAIT_CURSOR::end();
  const std::string path = cpfq_setup_files::chosen_setup_file(&dialog);
  if (path.empty()) return;
  if (save_cof(FIO_PATH(path))) m_setup_file_path = FIO_PATH(path);
}

void CPFQ_FRAME_WND::on_click_config_open() {
  AFCQ_WAIT_CURSOR wait;
  AFCQ_FILE_DLG dialog(this);
  const QStringList filters(QString::fromStdString(fio_get_file_type_filter(cpfq_setup_files::kSetupExtensionType)));
  dialog.setNameFilters(filters);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setWindowTitle("Open");
  cpfq_setup_files::start_in_output_directory(&dialog, m_output_path);
  AFCQ_WAIT_CURSOR::end();
  const std::string path = cpfq_setup_files::chosen_setup_file(&dialog);
  if (path.empty()) return;
  if (load_cof(FIO_PATH(path))) {
    m_setup_file_path = FIO_PATH(path);
    m_filename_edit->setText(QString::fromLocal8Bit(m_output_path.full_path().c_str()));
  }
}

bool CPFQ_FRAME_WND::save_cof(const FIO_PATH& path) {
  PGMIO_CCF data(m_output_path, m_device_name.toLocal8Bit().constData(), &m_file_options, 1, 0, false, 10.0, 1.0,
                 false, true);
  AFCQ_WAIT_CURSOR wait;
  if (!fill_ccf(&data)) return false;
  const bool written = data.write_cof(path);
  const std::string full = path.full_path();
  cpfq_setup_files::prompt(written ? make_msg_OCPFQ_COF_SUCCESSFULLY_SAVED(full.c_str()) : make_msg_OCPFQ_CANT_SAVE_FILE(full.c_str()));
  return written;
}

bool CPFQ_FRAME_WND::setup_can_be_applied(const PGMIO_CCF* setup, const PGMIO_FILE_OPTIONS& options,
                                          bool older_format) const {
  // The configuration scheme must give one of the modes of the type row.
  const int mode = mode_of_scheme(options.config_scheme);
  const CPFQ_MODE_LIST& list = m_mode_list_for_type[type_row_mode_list(type_row_of_setup(setup))];
  bool offered = false;
  for (int i = 0; i < list.n_modes; ++i) offered = offered || list.modes[i] == mode;
  if (!offered) return false;
  // Every file of the chains has its element and device.
  for (const PGMIO_CCF_FILE& file : setup->get_files())
    if (file.element == nullptr || file.element->get_device() == nullptr) return false;
  // A NAND flash needs its reserved block; an older file gets one made.
  if (!older_format) {
    for (int i = 0; i < m_device_count; ++i)
      if (m_devices[i].nand && QString::fromStdString(m_devices[i].name)
                                       .compare(QString::fromStdString(options.get_configuration_eprom()),
                                                Qt::CaseInsensitive) == 0)
        return setup->get_nand_reserved_start() <= m_devices[i].size;
  }
  return true;
}

bool CPFQ_FRAME_WND::load_cof(const FIO_PATH& path) {
  AFCQ_WAIT_CURSOR wait;
  const std::string full = path.full_path();
  // The setup is read into options of its own: the window's change only
  // once the setup is accepted.
  PGMIO_FILE_OPTIONS options;
  PGMIO_CCF setup(m_output_path, m_device_name.toLocal8Bit().constData(), &options, 1, 0, false, 10.0, 1.0, false,
                  true);
  bool older_format = false;
  if (!PGMIO_CCF::read_cof(path, &setup, &older_format, false)) {
    cpfq_setup_files::prompt(make_msg_OCPFQ_MISSING_FILE_IN_COF(full.c_str()));
    if (ZWI_FRAME_WND* main = get_main_window()) main->set_active_msg_tab(0);
  }
  if (setup.get_n_hex_files(3) > 0) {
    cpfq_setup_files::prompt(make_msg_OCPFQ_UNSUPPORT_TOP_BOOT_DATA());
    return false;
  }
  if (setup.get_n_hex_files(0) > 1) {
    cpfq_setup_files::prompt(make_msg_OCPFQ_UNSUPPORT_MULTIPLE_HEX_FILES(m_area_names[MAIN_BLOCK_DATA_TT].toLocal8Bit().constData()));
    return false;
  }
  if (setup.get_n_hex_files(1) > 1) {
    cpfq_setup_files::prompt(make_msg_OCPFQ_UNSUPPORT_MULTIPLE_HEX_FILES(m_area_names[BOTTOM_BOOT_DATA_TT].toLocal8Bit().constData()));
    return false;
  }
  if (setup.get_version() == 0 || !setup_can_be_applied(&setup, options, older_format)) {
    cpfq_setup_files::prompt(make_msg_OCPFQ_UNRECOGNIZED_FILE_FORMAT());
    return false;
  }
  if (older_format) cpfq_setup_files::prompt(make_msg_OCPFQ_NEW_FORMAT(full.c_str()));

  m_opening_setup = 1;
  m_file_options = options;
  setup.set_file_options(&m_file_options);
  m_older_format = older_format ? 1 : 0;
  apply_setup(&setup);
  m_opening_setup = 0;
  return true;
}

int CPFQ_FRAME_WND::add_cof_page(int row, int page, PGMIO_CCF* setup) {
  const int mode = mode_of_position(m_mode_position);
  const std::uint32_t width = m_modes[mode].width;
  TREE_ITEM* item = new TREE_ITEM(SOF_DATA_TT, FIO_PATH(m_area_names[SOF_DATA_TT].toStdString()), QString(),
                                  setup->get_page_flags(page), 3);
  if (width == 1) item->page_name = QString::fromStdString(setup->get_page_user_name(page));
  item->page_addressing = setup->get_addr_scheme(page);
  item->start_address = setup->get_start_address(page);
  item->end_address = setup->get_end_address(page);
  // Pages show their start address where the type places pages in memory.
  const int type = m_type_combo->currentIndex();
  add_tree_item(row, 0, item, type == CPFQ_TYPE_POF || type == CPFQ_TYPE_JIC);
  if (width == 1) {
    add_cof_sof_files(setup, row, 1, 0, page);
    return row + 1;
  }
  for (int lane = 0; lane < static_cast<int>(width); ++lane) {
    const QString name = QString::asprintf("%s %d", "Bit ", lane);
    add_tree_item(row, 1, new TREE_ITEM(BIT_TT, FIO_PATH(name.toStdString()), QString(), item->pages[0] ? 1u : 0u, 3),
                  false);
    add_cof_sof_files(setup, row, 2, lane, page);
  }
  return row + 1;
}

int CPFQ_FRAME_WND::add_cof_ap_page(int row, int page, PGMIO_CCF* setup) {
  TREE_ITEM* item = new TREE_ITEM(SOF_DATA_TT, FIO_PATH(m_area_names[SOF_DATA_TT].toStdString()), QString(),
                                  setup->get_page_flags(page), 3);
  item->page_addressing = setup->get_addr_scheme(page);
  item->start_address = setup->get_start_address(page);
  item->end_address = setup->get_end_address(page);
  item->page_name = get_page_name(item, true);
  add_tree_item(row, 0, item, true);
  const struct {
    int kind;
    int lane;
  } lanes[] = {{CONFIGURATION_MASTER_TT, PGMIO_CCF::AP_CONF_MASTER},
               {LOW_BYTE_TT, PGMIO_CCF::AP_LOW_BYTE},
               {HIGH_BYTE_TT, PGMIO_CCF::AP_HIGH_BYTE}};
  for (const auto& lane : lanes) {
    add_tree_item(row, 1, new TREE_ITEM(lane.kind, FIO_PATH(m_area_names[lane.kind].toStdString()), QString(), 1u, 3),
                  false);
    add_cof_sof_files(setup, row, 2, lane.lane, page);
  }
  return row + 1;
}

int CPFQ_FRAME_WND::add_cof_sof_files(PGMIO_CCF* setup, int row, int level, int lane, int page) {
  const std::vector<PGM_CHAIN_ELEMENT*> chain = setup->get_device_chain(lane, page);
  const int n_files = setup->get_n_sof_files(lane, page);
  if (n_files == 0) return row + 1;
  int i = 0;
  for (PGM_CHAIN_ELEMENT* element : chain) {
    if (i >= n_files) break;
    if (element == nullptr) MSG_INTERNAL_ERROR::report("element != NULL", CPFQ_MODULE, cpfq_setup_files::kSource, __LINE__);
    const PGM_DEVICE* device = element->get_device();
    if (device == nullptr) MSG_INTERNAL_ERROR::report("device != NULL", CPFQ_MODULE, cpfq_setup_files::kSource, __LINE__);
    TREE_ITEM* item = new TREE_ITEM(SOF_FILE_TT, setup->get_sof_file(i, lane, page),
                                    QString::fromLocal8Bit(device->get_name()), 1u, 3);
    update_sof_capabilities(element, item);
    if (item->compression_supported) item->compression = setup->is_bitstream_cmp_enabled(i, lane, page);
    item->encryption_supported = m_aes_support_level != 2 && setup->is_aes_supported();
    add_tree_item(row, level, item, false);
    QModelIndex parent = m_file_model->index(row, 0);
    if (level == 2) parent = m_file_model->index(m_file_model->rowCount(parent) - 1, 0, parent);
    update_cvp_support(element, item, true, parent);
    ++i;
  }
  return row + 1;
}
