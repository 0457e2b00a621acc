// Tree selection and the button rules, the input-file dialog, hex files in
// hex areas and the devices of a flash loader.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QStandardItem>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core_msg.h"
#include "cpfq_frame_wnd.h"
#include "cpfq_app_access.h"
#include "cpfq_library.h"
#include "cpfq_msgs.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgmio_hex_reader.h"

namespace {

const char* const kSelectionSource = "cpfq_frame_wnd";
// In this mode a SOF area takes no files from the Add File button for the HEXOUT, RBF, TTF and POF
// types.
constexpr int kSelectionActiveParallelMode = 11;

// The first input file chosen in any accepted Add File dialog (kept for
// the process, shared by all windows).
std::string& remembered_input_path() {
  static std::string path;
  return path;
}

// Restores the process's current directory when a slot ends.
class CURRENT_DIRECTORY_GUARD {
 public:
  // If the directory cannot be determined, the saved text stays empty and the destructor leaves
  // the current directory alone.
  CURRENT_DIRECTORY_GUARD() {
    char buffer[4096] = "";
    if (FIO_FILE_SYSTEM::get_current_directory(buffer, sizeof buffer)) m_saved = buffer;
  }
  ~CURRENT_DIRECTORY_GUARD() {
    if (!m_saved.empty()) FIO_FILE_SYSTEM::set_current_directory(m_saved.c_str());
  }
  // Not copyable, so the directory is restored once, at the end of the guard's own scope.
  CURRENT_DIRECTORY_GUARD(const CURRENT_DIRECTORY_GUARD&) = delete;
  CURRENT_DIRECTORY_GUARD& operator=(const CURRENT_DIRECTORY_GUARD&) = delete;

 private:
  std::string m_saved;
};

// The lowest address of the data of an Intel HEX file (0xFFFFFFFF without
// data); false when the file cannot be read or a record is malformed.
bool hex_lowest_address(const std::string& path, std::uint32_t* lowest) {
  PGMIO_HEX_READER reader;
  reader.set_file(path.c_str());
  // On failure the caller's value is not written; the callers here check the result before they
  // use it.
  if (!reader.read_hex_file(0)) return false;
  *lowest = reader.get_lowest_address();
  return true;
}

}  // namespace

// More than a query: with no SOF page left it also clears and disables CvP. That happens before
// the result is worked out, so an earlier CvP setting does not block the first new page. The limit
// matches the eight page flags of a record: a seventh page still allows one more, an eighth does
// not.
bool CPFQ_FRAME_WND::sof_page_button_state() {
  if (m_sof_page_count == 0) {
    m_cvp_value = 0;
    m_cvp_box->setChecked(false);
    m_cvp_box->setEnabled(false);
  }
  return m_cvp_value == 0 && m_sof_page_count < 8 && data_areas_allowed();
}

// The CvP value is cleared first because sof_page_button_state refuses new pages while it is set.
void CPFQ_FRAME_WND::reset_cvp_state(bool update_pages, bool update_hex) {
  m_cvp_value = 0;
  m_cvp_box->setChecked(false);
  m_cvp_box->setEnabled(false);
  // refresh_generate_for_cvp_security may have switched Generate off.
  m_generate_button->setEnabled(true);
  if (update_pages) m_add_sof_button->setEnabled(sof_page_button_state());
  if (update_hex) m_add_hex_button->setEnabled(m_hex_allowed != 0);
}

// Any one of three grounds is enough: usable compression, encryption, or the CvP mode value 63.
// The HIOF type and an active first entry of m_pr_modes rule properties out before these are
// looked at.
bool CPFQ_FRAME_WND::sof_file_has_properties(const TREE_ITEM* item) const {
  const int type = m_type_combo->currentIndex();
  if (m_pr_modes[0] != 0 || type == CPFQ_TYPE_HIOF) return false;
  return (item->compression_supported && item->compression_allowed) || item->encryption_supported ||
         item->allow_cvp_mode == 63;
}

// Sets the buttons for the selected row from its kind, the output type and the configuration mode.
// For SOF and PMSF files it also refreshes capability flags in the record, so selecting a row can
// change data that the Properties dialogs use later.
void CPFQ_FRAME_WND::on_selchange_file_tree() {
  const QModelIndex selected = column0_index(m_file_tree->currentIndex());
  // Everything starts switched off, and the cases below mostly switch on what applies. A row kind
  // or type without a rule of its own therefore offers nothing.
  disable_item_buttons();
  if (!selected.isValid()) return;
  TREE_ITEM* item = get_item_data(selected);
  const int position = tree_position(selected);
  const int children = m_file_model->rowCount(selected);
  const int type = m_type_combo->currentIndex();
  const int mode = mode_of_position(m_mode_position);

  // A CvP file must stay the only one in its area. This holds both when the area is selected and
  // when the file itself is.
  bool more_files = true;
  if (item->tree_item_type == SOF_DATA_TT && children == 1 &&
      get_item_data(m_file_model->index(0, 0, selected))->is_cvp_mode)
    more_files = false;
  if (item->tree_item_type == SOF_FILE_TT && item->is_cvp_mode) more_files = false;

  const QString add_file_text = CPFQ_ADD_FILE_TEXT;
  switch (item->tree_item_type) {
    case MAIN_BLOCK_DATA_TT:
    case BOTTOM_BOOT_DATA_TT:
    case HEX_DATA_TT:
      // The text is set again here because a flash loader row changes the same button to its
      // add-device text.
      m_add_file_button->setText(add_file_text);
      // A hex area holds one file, so the button comes back only once that file is removed.
      m_add_file_button->setEnabled(children == 0);
      m_remove_button->setEnabled(true);
      m_properties_button->setEnabled(true);
      break;
    case SOF_DATA_TT:
      m_add_file_button->setText(add_file_text);
      switch (type) {
        case CPFQ_TYPE_HEXOUT:
        case CPFQ_TYPE_RBF:
        case CPFQ_TYPE_TTF:
          m_add_file_button->setEnabled(more_files && mode != kSelectionActiveParallelMode);
          break;
        case CPFQ_TYPE_POF: {
          m_add_file_button->setEnabled(more_files && mode != 1 && mode != 2 && mode != 3 &&
                                        mode != kSelectionActiveParallelMode);
          const std::uint32_t kind = current_device_kind();
          const bool editable = kind == CPFQ_FAMILY_KFDE || kind == CPFQ_FAMILY_FLASH || kind == DEV_FAMILY_ASC;
          m_remove_button->setEnabled(editable);
          m_properties_button->setEnabled(editable);
          break;
        }
        case CPFQ_TYPE_POF_REMOTE_UPDATE:
        case CPFQ_TYPE_POF_LOCAL_UPDATE:
          m_add_sof_button->setEnabled(false);
          // The first area takes a single file and has no properties. Later areas take several
          // files, unless a CvP file is in them.
          if (position == 0) {
            m_add_file_button->setEnabled(children == 0);
          } else {
            m_add_file_button->setEnabled(more_files);
            m_properties_button->setEnabled(true);
          }
          break;
        case CPFQ_TYPE_RPD:
        case CPFQ_TYPE_HEXOUT_KFDE:
        case CPFQ_TYPE_PMSF:
        case CPFQ_TYPE_HIOF:
          m_add_file_button->setEnabled(children == 0);
          break;
        case CPFQ_TYPE_JIC:
          m_add_file_button->setEnabled(more_files);
          m_properties_button->setEnabled(true);
          break;
        default:
          break;
      }
      break;
    case MSF_DATA_TT:
    case PMSF_DATA_TT:
      // One file is enough for most types; the two merging types need several inputs in the same
      // area.
      m_add_file_button->setEnabled(children == 0 || type == CPFQ_TYPE_MSF || type == CPFQ_TYPE_MERGED_PMSF);
      break;
    case MSF_FILE_TT:
      m_remove_button->setEnabled(true);
      break;
    case PMSF_FILE_TT: {
      const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(item->text.toLocal8Bit().constData());
      // Worked out anew at each selection. An unknown device counts as not capable, and the image
      // flag must then go too, since the dialogs test both together.
      item->pr_capable = device != nullptr && is_pr_family(device->get_family());
      if (!item->pr_capable) item->pr_image = false;
      m_remove_button->setEnabled(true);
      m_properties_button->setEnabled(type != CPFQ_TYPE_MSF && type != CPFQ_TYPE_MERGED_PMSF);
      break;
    }
    case HEX_FILE_TT:
      m_remove_button->setEnabled(true);
      m_add_file_button->setText(add_file_text);
      break;
    case BIT_TT:
    case LOW_BYTE_TT:
    case HIGH_BYTE_TT:
      m_add_file_button->setEnabled(true);
      break;
    case SOF_FILE_TT: {
      m_add_file_button->setText(add_file_text);
      PGM_DEVICE* found = PGM_DEVICE_INDEX::lookup_device(item->text.toLocal8Bit().constData());
      {
        // A temporary element serves to query the device, and it ends with this block. The CvP
        // update also runs when the device was not found, while the capability update is left out.
        PGM_CHAIN_ELEMENT element(found);
        if (found != nullptr) update_sof_capabilities(&element, item);
        update_cvp_support(&element, item, false, QModelIndex());
      }
      const std::uint32_t family = found != nullptr ? found->get_family() : 0;
      // An unknown device has family 0 here and so loses both partial-reconfiguration flags.
      if (!(family == 8 || family == 9 || family == 17 || family == 48)) {
        item->pr_capable = false;
        item->pr_image = false;
      }
      // Asked after the capability updates above, because the answer depends on flags in the
      // record.
      m_properties_button->setEnabled(sof_file_has_properties(item));
      const QModelIndex parent = selected.parent();
      switch (type) {
        case CPFQ_TYPE_HEXOUT:
        case CPFQ_TYPE_POF:
        case CPFQ_TYPE_RBF:
        case CPFQ_TYPE_TTF:
          m_add_file_button->setEnabled(
              more_files && !(parent.isValid() && get_item_data(parent)->tree_item_type == CONFIGURATION_MASTER_TT));
          break;
        case CPFQ_TYPE_POF_REMOTE_UPDATE:
        case CPFQ_TYPE_POF_LOCAL_UPDATE:
          m_add_sof_button->setEnabled(false);
          m_add_file_button->setEnabled(position > 1 && more_files);
          break;
        case CPFQ_TYPE_JIC: m_add_file_button->setEnabled(more_files); break;
        case CPFQ_TYPE_PMSF: m_add_file_button->setEnabled(false); break;
        default: break;
      }
      m_remove_button->setEnabled(true);
      const int row = selected.row();
      // Files move only among SOF files of the same area. Past the last row the sibling index is
      // invalid and the test gives false, so the last file has no Down.
      auto is_sof_file = [&](int r) {
        const QModelIndex sibling = m_file_model->index(r, 0, parent);
        return sibling.isValid() && get_item_data(sibling)->tree_item_type == SOF_FILE_TT;
      };
      m_up_button->setEnabled(row > 0 && is_sof_file(row - 1));
      m_down_button->setEnabled(is_sof_file(row + 1));
      break;
    }
    case FLASH_LOADER_TT:
      m_add_file_button->setEnabled(children == 0);
      m_add_file_button->setText(CPFQ_ADD_DEVICE_TEXT);
      break;
    case FLASH_LOADER_DEVICE_TT:
      m_remove_button->setEnabled(true);
      break;
    case CONFIGURATION_MASTER_TT:
      m_add_file_button->setEnabled(children == 0);
      break;
    case NAND_RESERVED_BLOCK_TT:
      m_properties_button->setEnabled(true);
      break;
    default:
      cpfq_debug("No file tree update for this tree item type");
      break;
  }
}

// Returns an empty string when the user cancels, and the remembered path then stays as it was.
QString CPFQ_FRAME_WND::run_input_file_dialog(const QString& filter) {
  // Created before the directory is changed, so every return below restores it.
  CURRENT_DIRECTORY_GUARD keep_directory;
  AFCQ_FILE_DLG dialog(this);
  if (!filter.isEmpty()) dialog.setNameFilter(filter);
  dialog.setWindowTitle("Select Input File");
  dialog.setFileMode(QFileDialog::ExistingFiles);
  const std::string project = cpfq_project_directory();
  if (!project.empty()) FIO_FILE_SYSTEM::set_current_directory(project.c_str());
  // A first dialog starts in the project (or the output file's) directory;
  // later ones where the last chosen file was.
  std::string directory = FIO_PATH(remembered_input_path()).directory();
  if (remembered_input_path().empty())
    directory = !project.empty() ? project : FIO_PATH(m_output_path.full_path()).directory();
  if (!directory.empty()) dialog.setDirectory(QString::fromLocal8Bit(directory.c_str()));
  cpfq_debug("Current file directory is %s", dialog.directory().absolutePath().toLocal8Bit().constData());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  remembered_input_path() = dialog.selectedFiles().first().toLocal8Bit().toStdString();
  return dialog.selectedFiles().first();
}

bool CPFQ_FRAME_WND::add_hex_file(const QModelIndex& area_index, const FIO_PATH& path) {
  TREE_ITEM* area = get_item_data(area_index);
  // A file that cannot be read as HEX data (also one without its end
  // record) is refused whatever the addressing: its data would be missing.
  std::uint32_t lowest = 0;
  // The file is read before a record is created, so a refused file leaves the tree and the area
  // unchanged.
  if (!hex_lowest_address(path.full_path(), &lowest)) {
    cpfq_prompt_over_wait_cursor(make_msg_OCPFQ_CANT_ADD_SOF_FILE(path.full_path().c_str()));
    return false;
  }
  TREE_ITEM* item = new TREE_ITEM(HEX_FILE_TT, path, QString(), 1u, area->addressing_mode);
  item->offset = area->offset;
  // The offset shifts the file's own addresses: an area offset of 0x1000 and data from 0x20 on
  // give 0x1020 for both records. In mode 1 the area's start is left alone.
  if (area->addressing_mode == 0 || area->addressing_mode == 2) {
    item->start_address = item->offset + lowest;
    area->start_address = item->start_address;
  }
  insert_child_row(area_index, item, QString::fromLocal8Bit(path.file_name().c_str()), QString());
  m_add_file_button->setEnabled(false);
  // The address setter gets a row number without a parent, so it can only address top-level rows.
  // It runs before the sort, which may change that number.
  if (!area_index.parent().isValid()) set_start_address_text(area, area_index.row());
  sort_top_rows();
  return true;
}

// True also means that nothing had to be computed, as in mode 1. False is returned for an
// unreadable file, whose start address is then left as it was.
bool CPFQ_FRAME_WND::recompute_hex_file_start(TREE_ITEM* item) {
  if (item->addressing_mode != 0 && item->addressing_mode != 2) return true;
  std::uint32_t lowest = 0;
  if (!hex_lowest_address(item->path.full_path(), &lowest)) return false;
  item->start_address = item->offset + lowest;
  return true;
}

// On entry the offset holds the wanted start address, not a shift. It is turned into one so that
// start equals offset plus lowest address, as elsewhere: 0x1000 with data from 0x200 on gives
// start 0x1000 and offset 0xE00. Call it once per record, as a second call would subtract again.
bool CPFQ_FRAME_WND::take_setup_hex_start(TREE_ITEM* item) {
  std::uint32_t lowest = 0;
  if (!hex_lowest_address(item->path.full_path(), &lowest)) return false;
  item->start_address = item->offset;
  item->offset -= lowest;
  return true;
}

void CPFQ_FRAME_WND::place_main_block_at_top(TREE_ITEM* item) {
  PGMIO_HEX_READER reader;
  reader.set_file(item->path.full_path().c_str());
  // Kept as the result when the file cannot be read or holds no data.
  std::uint32_t top = 0xFFFFFFFFu;
  if (reader.read_hex_file(0) && !reader.get_blocks().empty()) {
    // 64 bits wide, so that the end of a block reaching the top of the 32-bit range does not wrap
    // to 0.
    std::uint64_t highest = 0;
    for (const PGMIO_HEX_BLOCK& block : reader.get_blocks())
      highest = std::max<std::uint64_t>(highest, std::uint64_t(block.address()) + block.data.size());
    // The span runs from the lowest address to one past the highest, gaps included. A span of
    // 0x100 gives 0xFFFFFEFF.
    top = static_cast<std::uint32_t>(0xFFFFFFFFull - (highest - reader.get_lowest_address()));
  }
  item->offset = top;
  item->start_address = top;
}

void CPFQ_FRAME_WND::add_flash_loader_device(const QModelIndex& loader) {
  THR_DRL library = cpfq_load_library(cpfq_device_dlg_library_name());
  if (library == nullptr) return;
  // The cast below is not checked by the compiler, so this signature has to match the library's
  // function exactly.
  typedef void (*EXPORT_DEVICE_DLG_FN)(const char*, char**, bool, bool*);
  EXPORT_DEVICE_DLG_FN show =
      reinterpret_cast<EXPORT_DEVICE_DLG_FN>(thr_drl_find_function(library, "pgmwq_export_device_dlg"));
  char* name = nullptr;
  bool accepted = false;
  // If the function is not found, the name stays null and the method ends without adding a row, as
  // after Cancel.
  if (show != nullptr) show("", &name, true, &accepted);
  // The name belongs to the library: take a copy before letting it go.
  const std::string device = accepted && name != nullptr ? std::string(name) : std::string();
  thr_drl_unload(library);
  if (device.empty()) return;
  // For this row kind the path field carries the device name, not a file.
  TREE_ITEM* item = new TREE_ITEM(FLASH_LOADER_DEVICE_TT, FIO_PATH(device), QString(), 1u, 3);
  append_child_row(loader, item, QString::fromLocal8Bit(device.c_str()), QString());
  // A loader takes one device, the same rule the selection code applies by its child count.
  m_add_file_button->setEnabled(false);
  (void)kSelectionSource;
}
