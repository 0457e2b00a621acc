// Files that carry a device (MSF, PMSF, and SOF files of the Active
// Parallel byte lanes): their device look-up through the programming engine
// and their rows in the input tree.
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardItem>

#include "core_msg.h"
#include "cpfq_msgs.h"
#include "cpfq_app_access.h"
#include "cpfq_frame_wnd.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgme_engine.h"
#include "pgmio_text_file.h"

namespace {

const char* const kFileItemsSource = "cpfq_frame_wnd";
// Fast Passive Parallel x8: the mode whose scheme the byte lanes read with.
constexpr int kFileItemsFppX8Mode = 6;

}  // namespace

bool CPFQ_FRAME_WND::is_pr_family(std::uint32_t family) {
  return family == 8 || family == 9 || family == 17 || family == 48;
}

bool CPFQ_FRAME_WND::lookup_file_device(PGM_CHAIN_ELEMENT* element, const FIO_PATH& path, int mode) {
  element->set_path(path.text());
  PGME_PROGRAMMER programmer;
  const std::uint32_t scheme = m_modes[mode >= 0 && mode < CPFQ_N_MODES ? mode : 0].scheme;
  if (programmer.lookup_device(element, static_cast<PGMIO_CONFIG_SCHEME>(scheme), false, false) &&
      element->get_bitfield() != nullptr && element->get_device() != nullptr)
    return true;
  // The user is told which file could not be used, and why.
  const std::string why = input_file_problem(path);
  cpfq_prompt_over_wait_cursor(make_msg_OCPFQ_CANT_READ_INPUT_FILE(path.full_path().c_str(), why.c_str()));
  return false;
}

std::string CPFQ_FRAME_WND::input_file_problem(const FIO_PATH& path) {
  const QFileInfo info(QString::fromLocal8Bit(path.full_path().c_str()));
  if (!info.exists()) return "the file does not exist";
  if (!info.isFile()) return "it is not a file";
  if (info.size() == 0) return "the file is empty";
  PGMIO_TEXT_FILE file;
  std::string error;
  if (!pgmio_text_file_read(path.full_path(), &file, &error)) return "it is not a programming file (" + error + ")";
  if (PGM_DEVICE_INDEX::lookup_device(file.device.c_str()) == nullptr)
    return "its device " + file.device + " is not known";
  return "its device " + file.device + " cannot be configured in this mode";
}

void CPFQ_FRAME_WND::add_msf_input(int row, const FIO_PATH& path, TREE_ITEM* selected) {
  (void)selected;
  PGM_CHAIN_ELEMENT element;
  if (!lookup_file_device(&element, path, mode_of_position(m_mode_position))) return;
  const QString device = QString::fromLocal8Bit(element.get_device()->get_name());
  insert_msf_item(row, path, device, &element);
  if (m_pr_modes[0] != 0) {
    m_pr_paths[0] = path;
    m_pr_texts[0] = device;
  }
}

void CPFQ_FRAME_WND::add_pmsf_input(int row, const FIO_PATH& path, TREE_ITEM* selected) {
  (void)selected;
  PGM_CHAIN_ELEMENT element;
  if (!lookup_file_device(&element, path, mode_of_position(m_mode_position))) return;
  insert_pmsf_item(row, path, QString::fromLocal8Bit(element.get_device()->get_name()), &element);
}

void CPFQ_FRAME_WND::add_byte_lane_input(int row, const FIO_PATH& path, TREE_ITEM* selected) {
  (void)selected;
  PGM_CHAIN_ELEMENT element;
  if (!lookup_file_device(&element, path, kFileItemsFppX8Mode)) return;
  insert_sof_item(row, path, QString::fromLocal8Bit(element.get_device()->get_name()), &element);
}

void CPFQ_FRAME_WND::insert_sof_item(int row, const FIO_PATH& path, const QString& device, PGM_CHAIN_ELEMENT* element) {
  insert_file_item(SOF_FILE_TT, row, path, device, element);
}

void CPFQ_FRAME_WND::insert_msf_item(int row, const FIO_PATH& path, const QString& device, PGM_CHAIN_ELEMENT* element) {
  const int type = m_type_combo->currentIndex();
  if (type != CPFQ_TYPE_PMSF && type != CPFQ_TYPE_MSF)
    MSG_INTERNAL_ERROR::report("(prog_file_type == PMSF_PFT) || (prog_file_type == MERGE_MSF_PFT)", CPFQ_MODULE,
                               kFileItemsSource, __LINE__);
  insert_file_item(MSF_FILE_TT, row, path, device, element);
}

void CPFQ_FRAME_WND::insert_pmsf_item(int row, const FIO_PATH& path, const QString& device,
                                      PGM_CHAIN_ELEMENT* element) {
  const int type = m_type_combo->currentIndex();
  if (type != CPFQ_TYPE_RBF_PR && type != CPFQ_TYPE_MERGED_PMSF)
    MSG_INTERNAL_ERROR::report("(prog_file_type == PRRBF_PFT) || (prog_file_type == MERGE_PMSF_PFT)", CPFQ_MODULE,
                               kFileItemsSource, __LINE__);
  insert_file_item(PMSF_FILE_TT, row, path, device, element);
}

void CPFQ_FRAME_WND::insert_file_item(int kind, int row, const FIO_PATH& path, const QString& device,
                                      PGM_CHAIN_ELEMENT* element) {
  // The area the file goes to: the current row, or the area of the current
  // file of the same kind, else the top-level row given.
  QModelIndex parent = column0_index(m_file_tree->currentIndex());
  if (!parent.isValid()) parent = m_file_model->index(row, 0);
  const TREE_ITEM* current = parent.isValid() ? get_item_data(parent) : nullptr;
  if (current == nullptr) MSG_INTERNAL_ERROR::report("tree_item != NULL", CPFQ_MODULE, kFileItemsSource, __LINE__);
  if (current->tree_item_type == kind) {
    parent = parent.parent();
  } else if (m_file_model->rowCount(parent) > 0) {
    const TREE_ITEM* first = get_item_data(m_file_model->index(0, 0, parent));
    if (first->tree_item_type != kind) {
      // The file does not belong with the files already there.
      MSG_E* msg = new (CPFQ_MODULE, kFileItemsSource) MSG_E();
      msg->fill_args("%1!s!", "CPFQ - Invalid Convert Programming File Tree");
      MSG_POST::post(msg);
      delete msg;
      return;
    }
  }
  if (!parent.isValid()) MSG_INTERNAL_ERROR::report("tree_item != NULL", CPFQ_MODULE, kFileItemsSource, __LINE__);
  const bool first_file = m_file_model->rowCount(parent) == 0;

  TREE_ITEM* item = new TREE_ITEM(kind, path, device, 1u, 3);
  const PGM_DEVICE* pgm_device = element->get_device();
  update_sof_capabilities(element, item);
  item->pr_capable = pgm_device != nullptr && is_pr_family(pgm_device->get_family());
  item->pr_image = item->pr_capable && element->is_pr_image();
  insert_child_row(parent, item, QString::fromLocal8Bit(path.file_name().c_str()), device);

  const int type = m_type_combo->currentIndex();
  if (kind == SOF_FILE_TT && first_file &&
      (type == CPFQ_TYPE_HEXOUT_KFDE || type == CPFQ_TYPE_RPD || type == CPFQ_TYPE_POF_REMOTE_UPDATE ||
       type == CPFQ_TYPE_POF_LOCAL_UPDATE))
    m_add_file_button->setEnabled(false);
  update_cvp_support(element, item, true, QModelIndex());
}
