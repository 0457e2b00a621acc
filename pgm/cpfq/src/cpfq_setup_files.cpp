// Conversion setup files: the Save and Open slots, saving and loading with
// their checks and messages, and the page builders that turn the pages of a
// loaded setup into rows of the input tree.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include <fstream>
#include <initializer_list>
#include <string>

#include "core_gen.h"
#include "core_msg.h"
#include "cpfq_frame_wnd.h"
#include "cpfq_app_access.h"
#include "cpfq_key_file.h"
#include "cpfq_msgs.h"
#include "cpfq_properties.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgmio_bitfield.h"

namespace cpfq_setup_files {

const char* const kSetupFilesSource = "cpfq_frame_wnd";
// core_fileio's extension type of conversion setup files.
constexpr int kSetupExtensionType = 190;

// The setup-file dialog's start: the project directory as the current
// directory, and the output file's directory when its text is usable.
void start_in_output_directory(QFileDialog* dialog, const FIO_PATH& output) {
  const std::string directory = FIO_PATH(output.full_path()).directory();
  if (directory.empty() || directory.size() > 259) return;
  const std::string project = cpfq_project_directory();
  if (!project.empty()) FIO_FILE_SYSTEM::set_current_directory(project.c_str());
  dialog->setDirectory(QString::fromLocal8Bit(directory.c_str()));
}

void post(MSG_BASE* msg) {
  if (msg == nullptr) return;
  MSG_POST::post(msg);
  delete msg;
}

// Families whose devices take a single key whatever the library supports.
bool one_key_family(std::uint32_t family) { return family == 48 || family == 9 || family == 8 || family == 17; }

// A key a setup names and where its lines go: key slot 0 or 1 and its
// confirmation (slot + 2).
struct WANTED_KEY {
  std::string name;
  int slot;
  bool found;
};

// Reads the key lines of the file at `path` (a full path) for the keys
// wanted, until each is found; names are compared lower-cased.  False when
// the file cannot be read; *applied tells whether the last line applied
// was a good key.
bool read_setup_keys(CPFQ_FRAME_WND* w, const std::string& path, std::initializer_list<WANTED_KEY*> wanted,
                     PGM_CHAIN_ELEMENT* element, bool* applied) {
  if (!QFileInfo(QString::fromLocal8Bit(path.c_str())).isFile()) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return false;
  std::size_t missing = wanted.size();
  std::string line;
  while (missing > 0 && std::getline(in, line)) {
    line = gen_strip(line);
    if (line.empty() || line[0] == '#') continue;
    const std::string name = gen_ascii_tolower(line.substr(0, line.find_first_of(" \t")));
    for (WANTED_KEY* key : wanted) {
      if (key->found || key->name.empty() || gen_ascii_tolower(key->name) != name) continue;
      const bool good = w->read_key_line(line.c_str(), key->slot, element) &&
                        w->read_key_line(line.c_str(), key->slot + 2, element);
      // One bad key fails the set-up whatever the other keys read; the key
      // is named with what is wrong with it.
      if (!good) {
        std::string key_name, value;
        const CPFQ_KEY_LINE_RESULT result =
            cpfq_parse_key_file_line(line, element->get_key_length() / 4, &key_name, &value);
        const char* const number = key->slot == 0 ? "1" : "2";
        cpfq_prompt_over_wait_cursor(result == CPFQ_KEY_LINE_SHORT
                                         ? make_msg_OCPFQ_SHORTER_KEY(key_name.c_str(), number)
                                         : make_msg_OCPFQ_INVALID_KEY(key_name.c_str(), number));
      }
      *applied = *applied && good;
      key->found = true;
      --missing;
    }
  }
  return !in.bad();
}

// The message for a key that its file does not hold.
void post_key_not_found(const WANTED_KEY& key, const char* label, const std::string& path) {
  if (key.name.empty())
    post(make_msg_ECPFQ_MISSING_KEY(label));
  else
    post(make_msg_ECPFQ_KEY_NOT_FOUND(path.c_str(), key.name.c_str()));
}

std::string full_path_of(const std::string& path) { return path.empty() ? path : FIO_PATH(path).full_path(); }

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
  // A path without a name before its extension (as a setup that named no
  // output file leaves it) has no file name.
  const std::string name = m_output_path.file_name();
  const std::string extension = m_output_path.extension();
  if (name.empty() || name.size() == extension.size() + 1) {
    cpfq_prompt_over_wait_cursor(make_msg_OCPFQ_NO_FILE_NAME());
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
  cpfq_prompt_over_wait_cursor(written ? make_msg_OCPFQ_COF_SUCCESSFULLY_SAVED(full.c_str()) : make_msg_OCPFQ_CANT_SAVE_FILE(full.c_str()));
  return written;
}

bool CPFQ_FRAME_WND::setup_can_be_applied(const PGMIO_CCF* setup, const PGMIO_FILE_OPTIONS& options,
                                          bool older_format) const {
  // The partial-reconfiguration types are made from their inputs, which a
  // setup does not hold: such a setup has nothing to open.
  const int type = type_row_of_setup(setup);
  if (type >= CPFQ_TYPE_PMSF && type <= CPFQ_TYPE_MERGED_PMSF) return false;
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
    cpfq_prompt_over_wait_cursor(make_msg_OCPFQ_MISSING_FILE_IN_COF(full.c_str()));
    if (ZWI_FRAME_WND* main = get_main_window()) main->set_active_msg_tab(0);
  }
  if (setup.get_n_hex_files(3) > 0) {
    cpfq_prompt_over_wait_cursor(make_msg_OCPFQ_UNSUPPORT_TOP_BOOT_DATA());
    return false;
  }
  if (setup.get_n_hex_files(0) > 1) {
    cpfq_prompt_over_wait_cursor(make_msg_OCPFQ_UNSUPPORT_MULTIPLE_HEX_FILES(m_area_names[MAIN_BLOCK_DATA_TT].toLocal8Bit().constData()));
    return false;
  }
  if (setup.get_n_hex_files(1) > 1) {
    cpfq_prompt_over_wait_cursor(make_msg_OCPFQ_UNSUPPORT_MULTIPLE_HEX_FILES(m_area_names[BOTTOM_BOOT_DATA_TT].toLocal8Bit().constData()));
    return false;
  }
  if (setup.get_version() == 0 || !setup_can_be_applied(&setup, options, older_format)) {
    cpfq_prompt_over_wait_cursor(make_msg_OCPFQ_UNRECOGNIZED_FILE_FORMAT());
    return false;
  }
  if (older_format) cpfq_prompt_over_wait_cursor(make_msg_OCPFQ_NEW_FORMAT(full.c_str()));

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
  // A mode of one stream (the parallel modes, Active Serial x4) has no
  // lanes: its files lie below the page.
  const std::uint32_t streams = m_modes[mode].streams;
  if (streams <= 1) {
    add_cof_sof_files(setup, row, 1, page_lane(), page);
    return row + 1;
  }
  for (int lane = 0; lane < static_cast<int>(streams); ++lane) {
    const QString name = QString::asprintf("%s %d", "Bit ", lane);
    add_tree_item(row, 1, new TREE_ITEM(BIT_TT, FIO_PATH(name.toStdString()), QString(), item->pages[0] ? 1u : 0u, 3),
                  false);
    add_cof_sof_files(setup, row, 2, lane, page);
  }
  return row + 1;
}

int CPFQ_FRAME_WND::page_lane() const { return m_modes[mode_of_position(m_mode_position)].width == 1 ? 0 : -1; }

int CPFQ_FRAME_WND::add_cof_ap_page(int row, int page, PGMIO_CCF* setup) {
  TREE_ITEM* item = new TREE_ITEM(SOF_DATA_TT, FIO_PATH(m_area_names[SOF_DATA_TT].toStdString()), QString(),
                                  setup->get_page_flags(page), 3);
  item->page_addressing = setup->get_addr_scheme(page);
  item->start_address = setup->get_start_address(page);
  item->end_address = setup->get_end_address(page);
  item->page_name = get_page_name(item, true);
  add_tree_item(row, 0, item, true);
  // The lanes in the order of a page the window builds, which gives them
  // their numbers when a conversion is filled.
  const struct {
    int kind;
    int lane;
  } lanes[] = {{CONFIGURATION_MASTER_TT, PGMIO_CCF::AP_CONF_MASTER},
               {HIGH_BYTE_TT, PGMIO_CCF::AP_HIGH_BYTE},
               {LOW_BYTE_TT, PGMIO_CCF::AP_LOW_BYTE}};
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
    if (element == nullptr) MSG_INTERNAL_ERROR::report("element != NULL", CPFQ_MODULE, cpfq_setup_files::kSetupFilesSource, __LINE__);
    const PGM_DEVICE* device = element->get_device();
    if (device == nullptr) MSG_INTERNAL_ERROR::report("device != NULL", CPFQ_MODULE, cpfq_setup_files::kSetupFilesSource, __LINE__);
    // A file that Add File refuses is refused here too, with its message.
    if (!setup_file_admitted(element)) {
      m_setup_placed.push_back(element);
      ++i;
      continue;
    }
    TREE_ITEM* item = new TREE_ITEM(SOF_FILE_TT, setup->get_sof_file(i, lane, page),
                                    QString::fromLocal8Bit(device->get_name()), 1u, 3);
    // Marks the item as supporting encryption when the library encrypts
    // for its device.
    update_sof_capabilities(element, item);
    // What partial reconfiguration offers the file, as when it was added.
    item->pr_capable = is_pr_family(device->get_family());
    item->pr_image = item->pr_capable && element->is_pr_image();
    if (item->compression_supported) item->compression = setup->is_bitstream_cmp_enabled(i, lane, page);
    add_tree_item(row, level, item, false);
    QModelIndex parent = m_file_model->index(row, 0);
    if (level == 2) parent = m_file_model->index(m_file_model->rowCount(parent) - 1, 0, parent);
    update_cvp_support(element, item, true, parent);
    take_cof_keys(setup, element, item, i, lane, page);
    m_setup_placed.push_back(element);
    ++i;
  }
  return row + 1;
}

bool CPFQ_FRAME_WND::setup_file_admitted(const PGM_CHAIN_ELEMENT* element) {
  const int type = m_type_combo->currentIndex();
  if (type == CPFQ_TYPE_RPD) return require_serial_config_device(element->get_device());
  if (type == CPFQ_TYPE_POF) {
    const std::uint32_t kind = device_kind(m_device_combo->currentText());
    const PGMIO_BITFIELD* bits = element->get_bitfield();
    if ((kind == CPFQ_FAMILY_CD20 || kind == CPFQ_FAMILY_CD21) && bits != nullptr &&
        (bits->get_update_bits() & (PGMIO_UPDATE_REMOTE | PGMIO_UPDATE_LOCAL)) != 0) {
      cpfq_prompt_over_wait_cursor(
          make_msg_OCPFQ_CANT_ADD_RU_LU_SOF(m_device_combo->currentText().toLocal8Bit().constData()));
      return false;
    }
  }
  return true;
}

void CPFQ_FRAME_WND::take_cof_keys(PGMIO_CCF* setup, PGM_CHAIN_ELEMENT* element, TREE_ITEM* item, int i, int lane,
                                   int page) {
  // An older setup's key names and key files are dropped: its file loads
  // without encryption, which Properties can switch on again.
  if (setup->get_version() <= 5) return;
  const std::string key1 = setup->get_key1_id(i, lane, page);
  const std::string key2 = setup->get_key2_id(i, lane, page);
  const std::string keyf1 = setup->get_keyf1_path(i, lane, page);
  const std::string keyf2 = setup->get_keyf2_path(i, lane, page);
  if (keyf1.empty() && key1.empty()) return;
  // Keys for a device that is not encrypted for: the file goes unencrypted,
  // and the user is told.
  if (!item->encryption_supported) {
    cpfq_prompt_over_wait_cursor(make_msg_OCPFQ_ENCRYPTION_KEYS_NOT_SET(item->path.full_path().c_str()));
    return;
  }
  item->encryption = true;
  // A key named without its file (typed and never saved), or a file without
  // the key's name, gives no key: the file stays encrypted without it.
  const bool named = !keyf1.empty() && !key1.empty();
  if (!named) cpfq_setup_files::post(make_msg_ECPFQ_MISSING_KEY("Key1"));
  if (!named || !setup_cof_keys(setup, element, i, lane, page)) {
    item->keys_unset = true;
    cpfq_prompt_over_wait_cursor(make_msg_OCPFQ_SETUP_KEY_FAILED());
  }
  // The item keeps the element with its keys.
  setup->release_chain_element(element);
  item->chain_element = element;
  if (setup->is_gen_kpf(i, lane, page)) {
    element->set_gen_kpf(true);
    element->set_kpf_path(setup->get_kpf_path(i, lane, page));
  }
  element->set_key1_file_path(keyf1);
  if (!keyf2.empty()) element->set_key2_file_path(keyf2);
  element->set_key1_id(key1);
  item->key_texts[0] = item->key_texts[2] = QString::fromLocal8Bit(key1.c_str());
  if (!key2.empty()) {
    element->set_key2_id(key2);
    item->key_texts[1] = item->key_texts[3] = QString::fromLocal8Bit(key2.c_str());
  }
}

bool CPFQ_FRAME_WND::setup_cof_keys(PGMIO_CCF* setup, PGM_CHAIN_ELEMENT* element, int position, int lane,
                                    int page) {
  cpfq_setup_files::WANTED_KEY key1{setup->get_key1_id(position, lane, page), 0, false};
  cpfq_setup_files::WANTED_KEY key2{setup->get_key2_id(position, lane, page), 1, false};
  const std::string file1 = cpfq_setup_files::full_path_of(setup->get_keyf1_path(position, lane, page));
  const std::string file2 = cpfq_setup_files::full_path_of(setup->get_keyf2_path(position, lane, page));
  const PGM_DEVICE* device = element->get_device();
  const std::uint32_t family = device != nullptr ? device->get_family() : 0;
  const std::uint32_t n_keys = cpfq_setup_files::one_key_family(family) ? 1 : (m_aes_support_level == 0 ? 2 : 1);
  element->set_key_count(n_keys);
  if (const std::uint32_t bits = cpfq_key_bits_of_family(family)) element->set_key_length(bits);
  if (n_keys == 1 && (!key2.name.empty() || !file2.empty())) cpfq_prompt_over_wait_cursor(make_msg_OCPFQ_EXTRA_KEY());
  const bool key2_in_file1 = n_keys == 2 && file2.empty();

  bool applied = true;
  const bool read = key2_in_file1
                        ? cpfq_setup_files::read_setup_keys(this, file1, {&key1, &key2}, element, &applied)
                        : cpfq_setup_files::read_setup_keys(this, file1, {&key1}, element, &applied);
  if (!read) {
    cpfq_setup_files::post(make_msg_ECPFQ_FILE_IO_ERROR(file1.c_str()));
    return false;
  }
  if (!key1.found) cpfq_setup_files::post_key_not_found(key1, "Key1", file1);
  if (key2_in_file1 && !key2.found) cpfq_setup_files::post_key_not_found(key2, "Key2", file1);
  if (n_keys == 2 && !file2.empty()) {
    if (!cpfq_setup_files::read_setup_keys(this, file2, {&key2}, element, &applied))
      cpfq_setup_files::post(make_msg_ECPFQ_FILE_IO_ERROR(file2.c_str()));
    else if (!key2.found)
      cpfq_setup_files::post_key_not_found(key2, "Key2", file2);
  }
  element->initialize_iv();
  return applied && key1.found && (n_keys == 1 || key2.found);
}
