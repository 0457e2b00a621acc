// Generate for the partial-reconfiguration types (a PMSF from an MSF and a
// SOF, the PR bitstream of the tree, merged MSF or PMSF files), and the
// Generate rule for CvP with design security.
#include <QPushButton>

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core_ini.h"
#include "core_msg.h"
#include "cpfq_frame_wnd.h"
#include "cpfq_msgs.h"
#include "pgmio_files.h"
#include "gui_config.h"
#include "pgm_chain_element.h"
#include "pgmio_pr_interface.h"

namespace cpfq_pr_outputs {

const char* const kPrSource = "cpfq_frame_wnd";
// Sub-key of the programmer's remembered choices in the settings store.
constexpr int kProgrammerSettingsKey = 2;

// Shows a prompt of the catalog with the wait cursor lifted, and deletes it.
void post_message(MSG_O* msg) {
  if (msg == nullptr) return;
  AFCQ_WAIT_CURSOR::end();
  msg->prompt();
  AFCQ_WAIT_CURSOR::begin();
  delete msg;
}

// Posts an error, info or warning of the catalog, and deletes it.
void post_message(MSG_BASE* msg) {
  if (msg == nullptr) return;
  MSG_POST::post(msg);
  delete msg;
}

// Whether an input can be read: a directory in its place is refused as a
// missing file.
bool exists(const FIO_PATH& path) {
  if (path.empty()) return false;
  struct stat status;
  if (::stat(path.full_path().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  std::FILE* f = std::fopen(path.full_path().c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

}  // namespace cpfq_pr_outputs

void CPFQ_FRAME_WND::generate_pmsf(int answer) {
  const std::string output = m_output_path.full_path();
  if (answer != MSG_ANSWER_YES || !ask_overwrite(output)) return;
  if (!cpfq_pr_outputs::exists(m_pr_paths[0]) || !cpfq_pr_outputs::exists(m_pr_paths[1])) {
    cpfq_pr_outputs::post_message(make_msg_OCPFQ_MISSING_INPUT_FILES());
    m_file_tree->setFocus();
    return;
  }
  // Device names compare exactly: a difference in letter case is a mismatch.
  if (m_pr_texts[0] != m_pr_texts[1]) {
    cpfq_pr_outputs::post_message(make_msg_OCPFQ_MISMATCH_ON_DEVICE_NAME(m_pr_texts[0].toLocal8Bit().constData(),
                                                                         m_pr_texts[1].toLocal8Bit().constData()));
    m_file_tree->setFocus();
    return;
  }
  const bool ok = PGMIO_PR_INTERFACE::pgmio_pr_generate_pmsf(m_pr_paths[0], m_pr_paths[1], m_output_path);
  cpfq_pr_outputs::post_message(ok ? make_msg_OCPFQ_COF_SUCCESSFULLY_GENERATED(output.c_str())
                                   : make_msg_OCPFQ_COF_FAILURE(output.c_str(), pgmio_last_conversion_error().c_str()));
}

void CPFQ_FRAME_WND::generate_pr_bitstream(int answer) {
  if (answer != MSG_ANSWER_YES) return;
  PGMIO_CCF request(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
  const QModelIndex first = m_file_model->index(0, 0);
  if (!first.isValid() || m_file_model->rowCount(first) == 0) {
    cpfq_pr_outputs::post_message(make_msg_OCPFQ_MISSING_INPUT_FILES());
    m_file_tree->setFocus();
    return;
  }
  if (get_item_data(m_file_model->index(0, 0, first))->tree_item_type != PMSF_FILE_TT)
    MSG_INTERNAL_ERROR::report("tree_item->tree_item_type == PMSF_FILE_TT", CPFQ_MODULE, cpfq_pr_outputs::kPrSource,
                               __LINE__);
  if (!fill_ccf(&request)) return;
  const std::string output = m_output_path.full_path();
  if (!ask_overwrite(output)) return;
  msg_local_debug(CPFQ_MODULE, 1, "Generating PR commands and writing output file...");
  const bool ok = PGMIO_PR_INTERFACE::process_pr_commands(&request);
  cpfq_pr_outputs::post_message(ok ? make_msg_OCPFQ_COF_SUCCESSFULLY_GENERATED(output.c_str())
                                   : make_msg_OCPFQ_COF_FAILURE(output.c_str(), pgmio_last_conversion_error().c_str()));
}

void CPFQ_FRAME_WND::merge_pr_inputs(int answer, int extension_kind) {
  if (answer != MSG_ANSWER_YES) return;
  const std::string output = m_output_path.full_path();
  const QModelIndex top = m_file_model->index(0, 0);
  const int count = top.isValid() ? m_file_model->rowCount(top) : 0;
  if (count < 2) {
    cpfq_pr_outputs::post_message(make_msg_OCPFQ_MISSING_MERGE_INPUT_FILES());
    m_file_tree->setFocus();
    return;
  }
  const TREE_ITEM* area = get_item_data(top);
  if (area->tree_item_type != MSF_DATA_TT && area->tree_item_type != PMSF_DATA_TT) {
    cpfq_pr_outputs::post_message(make_msg_OCPFQ_MISSING_INPUT_FILES());
    m_file_tree->setFocus();
    return;
  }
  std::vector<FIO_PATH> inputs(static_cast<std::size_t>(count));
  for (int r = 0; r < count; ++r) {
    const QModelIndex child = m_file_model->index(r, 0, top);
    const TREE_ITEM* item = get_item_data(child);
    if (item->tree_item_type != MSF_FILE_TT && item->tree_item_type != PMSF_FILE_TT)
      MSG_INTERNAL_ERROR::report("Unrecognized file type in file tree.", CPFQ_MODULE, cpfq_pr_outputs::kPrSource,
                                 __LINE__);
    if (m_file_model->rowCount(child) != 0)
      MSG_INTERNAL_ERROR::report("row_count == 0", CPFQ_MODULE, cpfq_pr_outputs::kPrSource, __LINE__);
    if (!cpfq_pr_outputs::exists(item->path)) {
      cpfq_pr_outputs::post_message(make_msg_OCPFQ_CANT_ADD_SOF_FILE(item->path.full_path().c_str()));
      m_file_tree->setFocus();
      return;
    }
    inputs[static_cast<std::size_t>(r)] = FIO_PATH(item->path.full_path());
  }
  if (!ask_overwrite(output)) return;
  const bool ok =
      PGMIO_PR_INTERFACE::merge_pr_files(inputs, m_output_path, static_cast<PGMIO_PR_MERGE_KIND>(extension_kind));
  cpfq_pr_outputs::post_message(ok ? make_msg_OCPFQ_COF_SUCCESSFULLY_GENERATED(output.c_str())
                                   : make_msg_OCPFQ_COF_FAILURE(output.c_str(), pgmio_last_conversion_error().c_str()));
}

namespace cpfq_pr_outputs {

// Whether keys are programmed in volatile mode (the programmer's remembered
// choice; volatile when none is remembered).
bool volatile_keys_chosen() {
  CFGQ_REGISTRY_KEY key(kProgrammerSettingsKey);
  QVariant value;
  return key.get_value(CFGQ_PGMWQ_CONFIGURE_VOLATILE_SECURITY_KEY_STR, &value) ? value.toBool() : true;
}

// Whether a CvP image with design security is clocked in a way that its keys
// do not allow conversion for.
bool cvp_security_forbids(const PGM_CHAIN_ELEMENT* element, const CPFQ_FRAME_WND::TREE_ITEM* item,
                          bool volatile_keys) {
  if (element == nullptr || item == nullptr || !element->is_cvp_pcie_image() || !item->encryption) return false;
  if (element->get_as_clock_external()) return !cfg_is_on("PGM_CVP_DS_ALLOW_EXT_SPI_CLK", false);
  return element->get_as_clock_setting() < 3 && !volatile_keys;
}

}  // namespace cpfq_pr_outputs

void CPFQ_FRAME_WND::check_cvp_security_clock(PGM_CHAIN_ELEMENT* element, TREE_ITEM* item) {
  const bool volatile_keys = cpfq_pr_outputs::volatile_keys_chosen();
  if (element != nullptr && item != nullptr && element->is_cvp_pcie_image() && item->encryption) {
    if (element->get_as_clock_external()) {
      if (!cfg_is_on("PGM_CVP_DS_ALLOW_EXT_SPI_CLK", false))
        cpfq_pr_outputs::post_message(make_msg_OCPFQ_EXT_SPI_CLK_NOT_SUPPORTED_WITH_CVP_DS());
    } else if (element->get_as_clock_setting() >= 3) {
      cpfq_pr_outputs::post_message(make_msg_ICPFQ_SPI_CLK_RESTRICTION());
    } else if (volatile_keys) {
      cpfq_pr_outputs::post_message(make_msg_OCPFQ_FAST_SPI_CLK_WITH_CVP_DS());
    } else {
      cpfq_pr_outputs::post_message(make_msg_OCPFQ_FAST_SPI_CLK_NOT_SUPPORTED_WITH_CVP_NVDS());
    }
  }
  refresh_generate_for_cvp_security(cpfq_pr_outputs::cvp_security_forbids(element, item, volatile_keys));
}

void CPFQ_FRAME_WND::refresh_generate_for_cvp_security(bool forbidden) {
  // Generate stays off while any file's settings forbid conversion, and
  // comes back when the last reason goes (encryption off, file removed).
  const bool volatile_keys = cpfq_pr_outputs::volatile_keys_chosen();
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int r = 0; r < m_file_model->rowCount(parent) && !forbidden; ++r) {
      const QModelIndex index = m_file_model->index(r, 0, parent);
      const TREE_ITEM* item = get_item_data(index);
      if (item->tree_item_type == SOF_FILE_TT &&
          cpfq_pr_outputs::cvp_security_forbids(item->chain_element, item, volatile_keys))
        forbidden = true;
      walk(index);
    }
  };
  walk(QModelIndex());
  m_generate_button->setEnabled(!forbidden);
}
