// The encryption dialog's files: key files of the two key lists, the key
// programming file to generate, and the one a PMSF imports its keys from.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <cstdint>
#include <memory>

#include "core_fileio_whole.h"
#include "core_msg.h"
#include "cpfq.h"
#include "cpfq_app_access.h"
#include "cpfq_bse_dlg.h"
#include "cpfq_key_file.h"
#include "cpfq_msgs.h"
#include "pgm_device.h"
#include "pgmio_files.h"
#include "sys_ui.h"

namespace {

const char* const kBseKeyFilesSource = "cpfq_bse_dlg";
// File types and extension types of the file registry.
constexpr int kKeyFileType = 167;
// Extension given to a chosen key file; the type above it selects the name filter.
constexpr int kKeyFileExtension = 185;
constexpr int kKpfFileType = 95;
constexpr int kKpfExtension = 104;
// A longer start directory is not passed to the file dialog, which then opens where it would by
// itself.
constexpr std::size_t kBseKeyFilesMaxDirectory = 259;

void show_prompt_bse_key_files(MSG_O* msg) {
  if (msg == nullptr) MSG_INTERNAL_ERROR::report("msg != NULL", CPFQ_MODULE, kBseKeyFilesSource, __LINE__);
  cpfq_prompt_over_wait_cursor(msg);
}

// Describes one file dialog for run_file_dialog(). The callers fill it by position, so a new or
// moved field means changing each of them.
struct FILE_DIALOG_SETUP {
  const char* title;
  const char* look_in;    // null: the dialog's own label
  const char* file_type;  // likewise
  // Chooses between the Save and Open forms of the dialog only; whether the file must exist is set
  // apart by the next field.
  bool save;
  bool existing;  // only an existing file may be chosen
  int file_type_number;
  // Chooses the extension that is set on the result, whatever the user typed.
  int extension_type;
  std::string directory;  // start directory
};

// Runs one of the dialog's file dialogs.  The chosen file with the
// extension of its type, relative to the project directory when there is
// one, and in *absolute its absolute path; "" when cancelled.
std::string run_file_dialog(QWidget* parent, const FILE_DIALOG_SETUP& setup, std::string* absolute) {
  AFCQ_FILE_DLG dialog(parent);
  dialog.setWindowTitle(setup.title);
  if (setup.look_in != nullptr) dialog.setLabelText(QFileDialog::LookIn, setup.look_in);
  if (setup.file_type != nullptr) dialog.setLabelText(QFileDialog::FileType, setup.file_type);
  dialog.setAcceptMode(setup.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(setup.existing ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters({QString::fromStdString(fio_get_file_type_filter(setup.file_type_number)),
                         QString::fromStdString(fio_get_file_type_trait_string(FIO_TRAIT_ALL_FILES))});
  const std::string project = cpfq_project_directory();
  if (!setup.directory.empty() && setup.directory.size() <= kBseKeyFilesMaxDirectory) {
    // The project directory becomes the current one before the dialog gets its start directory,
    // and this function does not change it back. Without a usable start directory the step is
    // skipped.
    if (!project.empty()) FIO_FILE_SYSTEM::set_current_directory(project.c_str());
    dialog.setDirectory(QString::fromLocal8Bit(setup.directory.c_str()));
  }
  // The callers run under the wait cursor, which is lifted while the user chooses. It is restored
  // before the cancel test, so every return leaves begin and end paired.
  AFCQ_WAIT_CURSOR::end();
  const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  AFCQ_WAIT_CURSOR::begin();
  if (!accepted) return std::string();
  FIO_PATH path(dialog.selectedFiles().first().toLocal8Bit().toStdString());
  path.set_extension(fio_get_extension_string(setup.extension_type));
  // Must be taken before the path is made relative to the project below.
  if (absolute != nullptr) *absolute = path.full_path();
  if (!project.empty()) path = FIO_PATH(path.get_relative_to(project));
  return path.text();
}

std::string default_directory() { return FIO_PATH(FIO_PATH("").full_path()).directory(); }

}  // namespace

// Returns the path as shown to the user and leaves the absolute one in m_last_key_file, which the
// callers read from or write to. A cancelled dialog returns an empty string and leaves
// m_last_key_file alone.
QString CPFQ_BSE_DLG::browse_key_file(bool open) {
  const FILE_DIALOG_SETUP setup{open ? "Open Key File" : "Save Key File",
                                open ? "Look in:" : "Save in:",
                                open ? "Files of type:" : "Save as type:",
                                !open,
                                open,
                                kKeyFileType,
                                kKeyFileExtension,
                                default_directory()};
  std::string absolute;
  const std::string chosen = run_file_dialog(this, setup, &absolute);
  if (chosen.empty()) return QString();
  m_last_key_file = absolute;
  return QString::fromLocal8Bit(chosen.c_str());
}

void CPFQ_BSE_DLG::read_key_file(int list, const std::string& path) {
  // A file that cannot be read whole gives no keys, as a missing one.
  std::string text;
  if (fio_read_whole_file(path, &text, SIZE_MAX) != FIO_READ_OK) return;
  // Each line stands alone: one that is refused prompts, and the lines after it are still read.
  for (const std::string& line : cpfq_split_key_file_lines(text)) parse_key_file_line(line, list);
}

// Adds the key of one line to list 0 or 1, or tells the user why not. The prompts number the lists
// from 1, so list 0 is reported as "1".
void CPFQ_BSE_DLG::parse_key_file_line(const std::string& line, int list) {
  // Four bits to a hexadecimal digit: 256 key bits ask for 64 digits.
  const std::size_t digits = m_n_key_bits / 4;
  const char* const number = list == 0 ? "1" : "2";
  std::string name, value;
  const CPFQ_KEY_LINE_RESULT result = cpfq_parse_key_file_line(line, digits, &name, &value);
  switch (result) {
    case CPFQ_KEY_LINE_SKIPPED:
      return;
    case CPFQ_KEY_LINE_UNRECOGNIZED:
      show_prompt_bse_key_files(make_msg_OCPFQ_UNRECOGNIZED_FILE_FORMAT());
      return;
    case CPFQ_KEY_LINE_SHORT:
      show_prompt_bse_key_files(make_msg_OCPFQ_SHORTER_KEY(name.c_str(), number));
      return;
    case CPFQ_KEY_LINE_INVALID:
      show_prompt_bse_key_files(make_msg_OCPFQ_INVALID_KEY(name.c_str(), number));
      return;
    case CPFQ_KEY_LINE_ENTRY:
    // A shortened key is still an entry: it is added like a good one, and the user is told about
    // it afterwards.
    case CPFQ_KEY_LINE_SHORTENED:
      break;
  }
  const QString qname = QString::fromLocal8Bit(name.c_str());
  const QString qvalue = QString::fromLocal8Bit(value.c_str());
  if (list == 0)
    add_key1_entry(qname, qvalue);
  else
    add_key2_entry(qname, qvalue);
  if (result == CPFQ_KEY_LINE_SHORTENED)
    show_prompt_bse_key_files(make_msg_OCPFQ_LONGER_KEY(name.c_str(), number, static_cast<int>(digits), static_cast<int>(digits)));
}

bool CPFQ_BSE_DLG::write_key_file(int list, const std::string& path) {
  const QStringList& names = list == 0 ? m_key1_names : m_key2_names;
  const QStringList& values = list == 0 ? m_key1_values : m_key2_values;
  std::vector<std::pair<std::string, std::string>> entries;
  // Names and values are parallel lists matched by index. Stopping at the shorter one keeps the
  // pairs whole: three names with two values give two entries.
  for (int i = 0; i < names.size() && i < values.size(); ++i)
    entries.emplace_back(names[i].toLocal8Bit().toStdString(), values[i].toLocal8Bit().toStdString());
  return cpfq_write_key_file(path, entries);
}

// Clears the stored names and values first, then has the widgets filled again from them.
void CPFQ_BSE_DLG::empty_key_list(int list) {
  (list == 0 ? m_key1_names : m_key2_names).clear();
  (list == 0 ? m_key1_values : m_key2_values).clear();
  fill_key_lists();
  // The keys of the emptied list no longer encrypt.
  if (m_chain_element != nullptr) {
    m_chain_element->delete_key(list);
    // Each list stands for two keys of the chain element: list 0 for keys 0 and 2, list 1 for keys
    // 1 and 3. Both must go together.
    m_chain_element->delete_key(list + 2);
  }
}

// Replaces a key list with the contents of a chosen file. The dialog is marked modified before the
// choice, so a cancelled one counts too.
void CPFQ_BSE_DLG::open_key_file(int list) {
  m_modified = true;
  const QString chosen = browse_key_file(true);
  // A cancelled dialog leaves the list as it was.
  if (chosen.isEmpty()) return;
  // Emptied before reading, so the new keys replace the old ones instead of joining them. If the
  // file cannot be read, the list stays empty.
  empty_key_list(list);
  (list == 0 ? m_key1_file_edit : m_key2_file_edit)->setText(chosen);
  (list == 0 ? m_key1_file_path : m_key2_file_path) = FIO_PATH(chosen.toLocal8Bit().toStdString());
  // Reads by the absolute path; the chosen text may be relative to the project.
  read_key_file(list, m_last_key_file);
  // Runs last, once the list and the file path have their new values.
  all_rules();
}

// Writes one list to a chosen file and leaves the keys themselves unchanged. The field and the
// path take the new name before the write, and keep it when the write fails and the user is
// prompted.
void CPFQ_BSE_DLG::save_key_file(int list) {
  m_modified = true;
  const QString chosen = browse_key_file(false);
  if (chosen.isEmpty()) return;
  QLineEdit* field = list == 0 ? m_key1_file_edit : m_key2_file_edit;
  field->setText(chosen);
  (list == 0 ? m_key1_file_path : m_key2_file_path) = FIO_PATH(field->text().toLocal8Bit().toStdString());
  if (!write_key_file(list, m_last_key_file)) show_prompt_bse_key_files(make_msg_OCPFQ_CANT_SAVE_FILE(m_last_key_file.c_str()));
}

void CPFQ_BSE_DLG::on_click_keyf1_open() { open_key_file(0); }
void CPFQ_BSE_DLG::on_click_keyf2_open() { open_key_file(1); }
void CPFQ_BSE_DLG::on_click_keyf1_save() { save_key_file(0); }
void CPFQ_BSE_DLG::on_click_keyf2_save() { save_key_file(1); }

// Returns the text for the field and stores the absolute path in m_input_kpf_path, which the
// import then uses. Cancelling changes neither.
QString CPFQ_BSE_DLG::browse_ekp_file() {
  const FILE_DIALOG_SETUP setup{"Open EKP File", "Look in:",    "Files of type:",    false, true,
                                kKpfFileType,    kKpfExtension, default_directory()};
  std::string absolute;
  const std::string chosen = run_file_dialog(this, setup, &absolute);
  if (chosen.empty()) return QString();
  m_input_kpf_path = FIO_PATH(absolute);
  return QString::fromLocal8Bit(chosen.c_str());
}

void CPFQ_BSE_DLG::on_click_browse() {
  m_modified = true;
  // Starts where the present output file lies; with no file set the directory is empty and the
  // dialog picks its own start.
  const std::string directory = m_kpf_path.empty() ? std::string() : FIO_PATH(m_kpf_path.full_path()).directory();
  // The file to generate need not exist yet.
  const FILE_DIALOG_SETUP setup{CPFQ_SELECT_FILE_TITLE, nullptr, nullptr, false, false, kKpfFileType, kKpfExtension,
                                directory};
  const std::string chosen = run_file_dialog(this, setup, nullptr);
  if (chosen.empty()) return;
  m_kpf_path = FIO_PATH(chosen);
  // The chosen path may be relative to the project, while the field shows the full one.
  const std::string full = m_kpf_path.full_path();
  if (!full.empty()) {
    m_kpf_edit->setText(QString::fromLocal8Bit(full.c_str()));
    // Choosing a file also turns its generation on, so the field is enabled with it.
    m_gen_kpf = true;
    m_kpf_edit->setEnabled(true);
  }
}

void CPFQ_BSE_DLG::on_click_input_kpf_browse() {
  m_modified = true;
  const QString chosen = browse_ekp_file();
  if (!chosen.isEmpty()) {
    m_input_kpf_edit->setText(chosen);
    // The import may clear m_input_kpf_path when it refuses the file, so ok_rule() has to come
    // after it; it also runs after a cancelled dialog.
    import_key_programming_file(m_input_kpf_path);
  }
  ok_rule();
}

// Reads a key programming file and gives its key and IV data to the chain element. A file that is
// missing or cannot be read returns without a prompt; a wrong die type or missing data prompts,
// moves the focus to the browse button and clears the path.
void CPFQ_BSE_DLG::import_key_programming_file(const FIO_PATH& path) {
  if (!cpfq_file_exists(path)) return;
  PGMIO_BITFIELD* read = nullptr;
  PGM_DEVICE* file_device = nullptr;
  std::uint64_t checksum = 0;
  if (!PGMIO_DEVICE_FILE_READER::read_file(path.full_path().c_str(), &checksum, &read, &file_device, nullptr,
                                           nullptr, nullptr, false, nullptr, false, nullptr, nullptr))
    return;
  // Owns the bitfield from here on, so every return below frees it. The key and IV pointers are
  // obtained from it and are used only while it lives.
  std::unique_ptr<PGMIO_BITFIELD> bitfield(read);
  if (bitfield == nullptr) return;
  const std::uint8_t* key = bitfield->get_key_data_base_address();
  const std::uint32_t iv_bits = bitfield->get_n_iv_bits();
  const std::uint8_t* initial_iv = bitfield->get_init_iv_data_base_address();
  const std::uint8_t* swizzled_iv = bitfield->get_swizzled_iv_data_base_address();
  bool refused = false;
  const PGM_DEVICE* target = m_chain_element != nullptr ? m_chain_element->get_device() : nullptr;
  // A missing device counts as die type 0. Two missing devices therefore match, while a file with
  // a nonzero die type is refused when there is no target.
  const std::uint32_t target_die = target != nullptr ? target->get_die_type() : 0;
  const std::uint32_t file_die = file_device != nullptr ? file_device->get_die_type() : 0;
  if (target_die != file_die) {
    show_prompt_bse_key_files(make_msg_OCPFQ_EKP_DEVICE_DIE_TYPE_MISMATCH());
    m_input_kpf_browse_button->setFocus();
    m_input_kpf_path = FIO_PATH();
    refused = true;
  }
  // Checked even after a die type mismatch, so a file with both problems gives two prompts;
  // refused carries the result past both.
  if (key == nullptr || initial_iv == nullptr || swizzled_iv == nullptr) {
    show_prompt_bse_key_files(make_msg_OCPFQ_EKP_MISSING_KEY_IV_DATA());
    m_input_kpf_browse_button->setFocus();
    m_input_kpf_path = FIO_PATH();
    refused = true;
  }
  // Nothing has been stored up to this point, so a refused file leaves the chain element's keys as
  // they were. Without a chain element the file is still checked, but there is nowhere to put its
  // data.
  if (refused || m_chain_element == nullptr) return;
  // The one key goes to numbers 0 and 2, the same pair that empty_key_list() deletes for list 0.
  m_chain_element->set_key_for_pr(0, key, bitfield->get_n_key_bits());
  m_chain_element->set_key_for_pr(2, key, bitfield->get_n_key_bits());
  // Both IV blocks are passed with the single bit count read from the file.
  m_chain_element->set_imported_iv_data(initial_iv, swizzled_iv, iv_bits);
}
