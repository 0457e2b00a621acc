// Generate: the window's settings and the input tree become one conversion
// request (fill_ccf), the overwrite questions, and the conversion itself.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>

#include "core_gen.h"
#include "core_ini.h"
#include "core_msg.h"
#include "cpfq_frame_wnd.h"
#include "cpfq_msgs.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgmio_files.h"
#include "pgmio_hex_reader.h"
#include "pgmio_pr_interface.h"

namespace cpfq_generate {

const char* const kGenerateSource = "cpfq_frame_wnd";
// Extensions of the difference-file rows 1 to 4.
const char* const kDiffExtensions[] = {"hexout", "jam", "jbc", "pof"};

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

bool file_exists(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

// An input must be a file that can be read: a directory in its place is
// refused as a missing file.
bool input_file_exists(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && file_exists(path);
}

// Directory of the open project, or "" without one.
std::string generate_project_directory() {
  const ZWI_APP* app = dynamic_cast<ZWI_APP*>(afcq_get_app());
  if (app == nullptr || app->get_current_project() == nullptr) return std::string();
  return app->get_current_project()->get_directory();
}

// Running values of the tree walk of fill_ccf.
struct WALK {
  int page = -1;
  int lane = 0;
  int position = 0;
  int hex_counter = 0;
  int hex_kind = CPFQ_FRAME_WND::NO_TT;
  int hex_areas = 0;
  bool reserved_block = false;
  bool compression_conflict = false;
  PGM_CHAIN_ELEMENT* first_element = nullptr;
};

// Restores the process's current directory when a slot ends.
class DIRECTORY_KEEPER {
 public:
  DIRECTORY_KEEPER() {
    char buffer[4096] = "";
    if (FIO_FILE_SYSTEM::get_current_directory(buffer, sizeof buffer)) m_saved = buffer;
  }
  ~DIRECTORY_KEEPER() {
    if (!m_saved.empty()) FIO_FILE_SYSTEM::set_current_directory(m_saved.c_str());
  }
  DIRECTORY_KEEPER(const DIRECTORY_KEEPER&) = delete;
  DIRECTORY_KEEPER& operator=(const DIRECTORY_KEEPER&) = delete;

 private:
  std::string m_saved;
};

}  // namespace cpfq_generate

struct CPFQ_FRAME_WND::FILL_WALK : cpfq_generate::WALK {};

bool CPFQ_FRAME_WND::ask_overwrite(const std::string& path) {
  if (!cpfq_generate::file_exists(path)) return true;
  MSG_YN* msg = make_msg_YNCPFQ_OVERWRITE_PROGRAMMING_FILE(path.c_str());
  AFCQ_WAIT_CURSOR::end();
  const int answer = msg->prompt();
  AFCQ_WAIT_CURSOR::begin();
  delete msg;
  return answer == MSG_ANSWER_YES;
}

FIO_PATH CPFQ_FRAME_WND::side_file_path(const char* suffix, const std::string& extension) const {
  FIO_PATH path(m_output_path);
  std::string base = path.file_name();
  const std::string own = path.extension();
  if (!own.empty()) base.resize(base.size() - own.size() - 1);
  path.set_file_name(base + suffix + (extension.empty() ? "" : "." + extension));
  return path;
}

bool CPFQ_FRAME_WND::encryption_keys_ready() {
  // An encrypted file whose keys a setup could not give is not converted
  // as if it had them.
  std::function<bool(const QModelIndex&, int)> ready = [&](const QModelIndex& parent, int depth) {
    for (int r = 0; r < m_file_model->rowCount(parent); ++r) {
      const QModelIndex index = m_file_model->index(r, 0, parent);
      const TREE_ITEM* item = get_item_data(index);
      if (item != nullptr && item->encryption && item->keys_unset) {
        cpfq_generate::post_message(make_msg_OCPFQ_ENCRYPTION_KEYS_NOT_SET(item->path.full_path().c_str()));
        return false;
      }
      if (depth < CPFQ_COF_MAX_LEVEL && !ready(index, depth + 1)) return false;
    }
    return true;
  };
  return ready(QModelIndex(), 1);
}

void CPFQ_FRAME_WND::on_click_generate() {
  cpfq_generate::DIRECTORY_KEEPER keep_directory;
  PGMIO_CCF request(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
  AFCQ_WAIT_CURSOR wait(true);
  const std::string project = cpfq_generate::generate_project_directory();
  if (!project.empty()) FIO_FILE_SYSTEM::set_current_directory(project.c_str());

  if (m_pr_modes[0] != 0) {
    generate_pmsf(MSG_ANSWER_YES);
    return;
  }
  if (m_pr_modes[1] != 0) {
    generate_pr_bitstream(MSG_ANSWER_YES);
    return;
  }
  if (m_pr_modes[2] != 0 || m_pr_modes[3] != 0) {
    merge_pr_inputs(MSG_ANSWER_YES, m_pr_modes[2] != 0 ? PGMIO_PR_MERGE_MSF : PGMIO_PR_MERGE_PMSF);
    return;
  }
  if (!encryption_keys_ready() || !fill_ccf(&request)) return;

  const std::string output = m_output_path.full_path();
  const std::vector<PGM_CHAIN_ELEMENT*> chain = request.get_device_chain(0, 0);
  if (!chain.empty() && chain[0] != nullptr && (chain[0]->get_cvp() || cfg_is_on("PGMIO_CREATE_CVP_FILES", false))) {
    const std::string extension = m_output_path.extension();
    if (!ask_overwrite(side_file_path(".periph", extension).full_path())) return;
    if (!ask_overwrite(side_file_path(".core", "rbf").full_path())) return;
  }
  // The output itself is asked about also when CvP files are made.
  if (!ask_overwrite(output)) return;
  if (m_rpd_box->isChecked() && !ask_overwrite(side_file_path("_auto", "rpd").full_path())) return;

  if (PGMIO_F2P::convert_sram_files(&request)) {
    request.generate_key_prog_file();
    cpfq_generate::post_message(make_msg_OCPFQ_COF_SUCCESSFULLY_GENERATED(output.c_str()));
  } else {
    cpfq_generate::post_message(make_msg_OCPFQ_COF_FAILURE(output.c_str(), pgmio_last_conversion_error().c_str()));
  }
}

bool CPFQ_FRAME_WND::fill_ccf(PGMIO_CCF* data) {
  if (data == nullptr)
    MSG_INTERNAL_ERROR::report("data != NULL", CPFQ_MODULE, cpfq_generate::kGenerateSource, __LINE__);
  m_device_name = m_device_combo->currentText();
  const int type = m_type_combo->currentIndex();
  const int diff_row = m_diff_combo->currentIndex();

  data->set_output_file(m_output_path);
  data->set_file_options(&m_file_options);
  data->set_flag(PGMIO_CCF_OPTION_DATA, false);
  data->set_device(m_device_name.toLocal8Bit().constData());
  data->set_flag(PGMIO_CCF_ENHANCED_COMPRESSION, m_enhanced_compression != 0);
  data->set_flag(PGMIO_CCF_CVP, m_cvp_value != 0);
  data->set_flag(PGMIO_CCF_CREATE_RPD, m_rpd_box->isChecked());
  // The raw-data flag is the Raw Programming Data File's alone: left over
  // from an earlier generation it would write any later type as raw bytes.
  m_file_options.flags &= ~PGMIO_FILE_OPTION_RAW_PROGRAMMING_DATA;

  FILL_WALK walk;
  int start_row = 0;
  bool ok = true;
  switch (type) {
    case CPFQ_TYPE_HEXOUT:
      data->set_flag(PGMIO_CCF_OPTION_DATA, true);
      break;
    case CPFQ_TYPE_POF_REMOTE_UPDATE:
    case CPFQ_TYPE_POF_LOCAL_UPDATE: {
      data->set_flag(type == CPFQ_TYPE_POF_REMOTE_UPDATE ? PGMIO_CCF_REMOTE_UPDATE : PGMIO_CCF_LOCAL_UPDATE, true);
      FIO_PATH diff;
      if (diff_row >= 1 && diff_row <= 4) diff = side_file_path("_diff", cpfq_generate::kDiffExtensions[diff_row - 1]);
      data->set_diff_path(diff);
      const QModelIndex first = m_file_model->index(0, 0);
      TREE_ITEM* page = first.isValid() ? get_item_data(first) : nullptr;
      if (page != nullptr) set_page_in_request(data, page, 0);
      const QModelIndex second = m_file_model->index(0, 0, first);
      TREE_ITEM* file = second.isValid() ? get_item_data(second) : nullptr;
      if (file != nullptr && file->tree_item_type == SOF_FILE_TT) {
        data->add_sof_file(file->path, 0, 0, 0);
      } else {
        cpfq_generate::post_message(make_msg_OCPFQ_POF_DATA_MISSING_INPUT_FILE());
        m_file_tree->setFocus();
        ok = false;
      }
      start_row = 1;
      walk.page = 0;
      break;
    }
    case CPFQ_TYPE_RPD:
      m_file_options.flags |= PGMIO_FILE_OPTION_RAW_PROGRAMMING_DATA;
      break;
    case CPFQ_TYPE_HEXOUT_KFDE:
      data->set_flag(PGMIO_CCF_CDO_HEX, true);
      break;
    default:
      break;
  }
  if (m_file_model->rowCount() == 0) {
    cpfq_generate::post_message(make_msg_OCPFQ_MISSING_INPUT_FILES());
    m_file_tree->setFocus();
    return false;
  }
  if (!ok) return false;

  const int mode = mode_of_position(m_mode_position);
  const CPFQ_MODE& mode_record = m_modes[mode];
  m_map_value = m_map_box->isChecked() ? 1 : 0;
  data->set_flag(PGMIO_CCF_MEMORY_MAP, m_map_value != 0);
  data->set_width(static_cast<int>(mode_record.width));
  data->set_passive_prog_mode(mode_record.scheme);
  data->set_hex_start_address(m_options_start);
  data->set_hex_address_count_down(m_count_direction != 0);
  const std::uint32_t nand_size = m_is_nand != 0 ? m_nand_size : 0xFFFFFFFFu;
  data->set_nand(m_is_nand != 0, m_options_start, m_nand_reserved_start, nand_size, nand_reserved_size(nand_size));
  data->set_low_voltage_eprom(m_cdo_options.low_voltage != 0);
  data->set_auto_inc_user_code(m_cdo_options.auto_increment_user_code != 0);
  data->set_prog_res(m_cdo_options.resources == 0);
  data->use_chksum_as_usercode(m_cdo_options.checksum_as_user_code != 0);
  data->set_use_compression(m_cdo_options.compression != 0);
  data->set_int_clk_freq(m_cdo_options.frequency.empty() ? "10 MHz" : m_cdo_options.frequency.c_str());
  data->set_ext_clk(m_cdo_options.clock_source != "Internal");
  data->set_freq_div(m_cdo_options.divide_factor.empty() ? 1.0 : gen_local_atof(m_cdo_options.divide_factor.c_str()));
  unsigned user_code = 0;
  if (std::sscanf(m_cdo_options.user_code.c_str(), "%X", &user_code) != 1) user_code = 0;
  data->set_user_code(user_code);

  const bool one_bit = mode_record.width == 1;
  for (int row = start_row; row < m_file_model->rowCount() && ok; ++row) {
    const QModelIndex top = m_file_model->index(row, 0);
    bool row_ok = fill_ccf_entry(data, top, row, one_bit, &walk);
    for (int c = 0; c < m_file_model->rowCount(top); ++c) {
      const QModelIndex child = m_file_model->index(c, 0, top);
      row_ok = fill_ccf_entry(data, child, row, one_bit, &walk) && row_ok;
      for (int g = 0; g < m_file_model->rowCount(child); ++g)
        row_ok = fill_ccf_entry(data, m_file_model->index(g, 0, child), row, one_bit, &walk) && row_ok;
    }
    ok = row_ok;
  }

  if (m_is_nand != 0 && !walk.reserved_block)
    MSG_INTERNAL_ERROR::report("found_nrb_tt", CPFQ_MODULE, cpfq_generate::kGenerateSource, __LINE__);
  if (!ok) return false;
  if (walk.hex_areas == 0 && walk.page < 0) {
    cpfq_generate::post_message(make_msg_OCPFQ_MISSING_INPUT_FILES());
    m_file_tree->setFocus();
    return false;
  }
  if (m_pr_modes[1] != 0 && (data->get_pr_options() & PGMIO_PR_OPTION_SCRUB) != 0 && walk.first_element != nullptr &&
      walk.first_element->has_pr_regions_vertically_overlapped() &&
      !cfg_is_on("cpfq_ignore_pr_region_vertical_overlap", false)) {
    cpfq_generate::post_message(make_msg_OCPFQ_PR_REGION_OVERLAP_VERTICALLY_IN_SCRUB());
    m_file_tree->setFocus();
    return false;
  }

  switch (data->precheck_list()) {
    case 0:
      return !walk.compression_conflict;
    case 1:
    case 4:
      m_device_combo->setFocus();
      return false;
    case 2:
    case 7:
    case 12:
      m_file_tree->setFocus();
      return false;
    case 3:
    case 9:
      m_mode_combo->setFocus();
      return false;
    case 5:
      m_filename_edit->setFocus();
      return false;
    case 13:
      m_file_tree->setFocus();
      msg_local_debug(CPFQ_MODULE, 1, "Newer device (KRV, QLV...) 8 LSB address must be all 0's");
      return false;
    case 16:
      msg_local_debug(CPFQ_MODULE, 1, "Unknown error during Convert Programming Files");
      return false;
    default:
      msg_local_debug(CPFQ_MODULE, 1, "error_code not recognized");
      return false;
  }
}

void CPFQ_FRAME_WND::check_pr_compression(const TREE_ITEM* item, PGM_CHAIN_ELEMENT* element, bool cvp_check,
                                          FILL_WALK* walk) {
  if (item->tree_item_type != PMSF_FILE_TT || !item->pr_capable) return;
  if (cvp_check && element != nullptr && element->is_cvp_pcie_image()) {
    cpfq_generate::post_message(
        make_msg_OCPFQ_PR_COMPRESSION_NOT_SUPPORTED_WHEN_CVP_ENABLED_AND_PR_ENCRYPTION_DISABLED());
    m_file_tree->setFocus();
    walk->compression_conflict = true;
  }
  const PGM_DEVICE* device = element != nullptr ? element->get_device() : nullptr;
  if (!cfg_is_on("pgm_allow_pdv_pr_compression", false) && device != nullptr &&
      (device->get_family() == 17 || device->get_family() == 8)) {
    cpfq_generate::post_message(make_msg_OCPFQ_PR_COMPRESSION_NOT_SUPPORTED());
    m_file_tree->setFocus();
    walk->compression_conflict = true;
  }
}

bool CPFQ_FRAME_WND::fill_ccf_file(PGMIO_CCF* data, TREE_ITEM* item, FILL_WALK* walk) {
  const std::string full = item->path.full_path();
  const bool cvp = m_cvp_value != 0;
  if (!item->encryption) {
    if (!cpfq_generate::input_file_exists(full) || !data->add_sof_file(item->path, walk->position, walk->lane, walk->page)) {
      cpfq_generate::post_message(make_msg_OCPFQ_CANT_ADD_SOF_FILE(full.c_str()));
      return false;
    }
    if (item->is_cvp_mode != cvp)
      MSG_INTERNAL_ERROR::report("tree_item->is_cvp_mode == m_cvp_value", CPFQ_MODULE, cpfq_generate::kGenerateSource,
                                 __LINE__);
    const std::vector<PGM_CHAIN_ELEMENT*> chain = data->get_device_chain(0, 0);
    if (chain.size() < 2 && walk->position == 0) {
      walk->first_element = chain.empty() ? nullptr : chain[0];
      if (walk->first_element != nullptr) walk->first_element->set_cvp(walk->first_element->is_cvp_pcie_image() && cvp);
    } else if (cvp) {
      MSG_INTERNAL_ERROR::report("!m_cvp_value", CPFQ_MODULE, cpfq_generate::kGenerateSource, __LINE__);
    }
    if (item->compression) {
      data->set_compress_bitstream(walk->position, walk->lane, walk->page);
      check_pr_compression(item, walk->first_element, true, walk);
    }
    set_pr_options_in_request(item, data, walk->position, walk->lane, walk->page);
    ++walk->position;
    return true;
  }
  // Encrypted: the item's own element carries the keys.
  PGM_CHAIN_ELEMENT* element = item->chain_element;
  if (element == nullptr || walk->page < 0) return true;
  if (!cpfq_generate::input_file_exists(full)) {
    cpfq_generate::post_message(make_msg_OCPFQ_CANT_ADD_SOF_FILE(full.c_str()));
    return false;
  }
  if (!data->add_chain_element(element, walk->position, walk->lane, walk->page)) return true;
  if (item->compression) {
    data->set_compress_bitstream(walk->position, walk->lane, walk->page);
    check_pr_compression(item, element, false, walk);
  }
  set_pr_options_in_request(item, data, walk->position, walk->lane, walk->page);
  if ((walk->page != 0 || walk->position != 0) && cvp)
    MSG_INTERNAL_ERROR::report("!m_cvp_value", CPFQ_MODULE, cpfq_generate::kGenerateSource, __LINE__);
  if (item->is_cvp_mode != cvp)
    MSG_INTERNAL_ERROR::report("tree_item->is_cvp_mode == m_cvp_value", CPFQ_MODULE, cpfq_generate::kGenerateSource,
                               __LINE__);
  element->set_cvp(element->is_cvp_pcie_image() && cvp);
  ++walk->position;
  return true;
}

bool CPFQ_FRAME_WND::fill_ccf_entry(PGMIO_CCF* data, const QModelIndex& index, int top_row, bool one_bit,
                                    FILL_WALK* walk) {
  TREE_ITEM* item = get_item_data(index);
  const QModelIndex top = m_file_model->index(top_row, 0);
  switch (item->tree_item_type) {
    case MAIN_BLOCK_DATA_TT:
    case BOTTOM_BOOT_DATA_TT:
    case HEX_DATA_TT:
      ++walk->hex_areas;
      walk->hex_kind = item->tree_item_type;
      return require_hex_file(top_row);
    case SOF_DATA_TT:
    case PMSF_DATA_TT:
      if (m_file_model->rowCount(top) == 0) {
        cpfq_generate::post_message(make_msg_OCPFQ_MISSING_INPUT_FILES());
        m_file_tree->setFocus();
        return false;
      }
      ++walk->page;
      walk->position = 0;
      walk->lane = one_bit ? 0 : -1;
      set_page_in_request(data, item, walk->page);
      return true;
    case SOF_FILE_TT:
    case PMSF_FILE_TT:
      return fill_ccf_file(data, item, walk);
    case HEX_FILE_TT: {
      const std::string full = item->path.full_path();
      // The file must still be readable HEX data (whole, with its end
      // record), or its data would be left out.
      PGMIO_HEX_READER reader;
      reader.set_file(full.c_str());
      if (!cpfq_generate::input_file_exists(full) || !reader.read_hex_file(0)) {
        cpfq_generate::post_message(make_msg_OCPFQ_CANT_ADD_SOF_FILE(full.c_str()));
        return false;
      }
      PGMIO_HEX_RECORD record;
      record.path = item->path;
      record.absolute = item->addressing_mode == 0;
      bool added = false;
      if (walk->hex_kind == MAIN_BLOCK_DATA_TT) {
        added = data->add_main_block_file(record, 0, item->start_address);
      } else if (walk->hex_kind == BOTTOM_BOOT_DATA_TT) {
        added = data->add_bottom_boot_file(record, 0, item->start_address);
      } else if (walk->hex_kind == HEX_DATA_TT) {
        added = data->add_hex_file(record, walk->hex_counter, item->start_address);
        ++walk->hex_counter;
      } else {
        return false;
      }
      if (!added) cpfq_generate::post_message(make_msg_OCPFQ_CANT_ADD_SOF_FILE(full.c_str()));
      return added;
    }
    case BIT_TT:
    case LOW_BYTE_TT:
    case HIGH_BYTE_TT:
      ++walk->lane;
      walk->position = 0;
      return true;
    case CONFIGURATION_MASTER_TT:
      if (m_file_model->rowCount(top) == 0) {
        cpfq_generate::post_message(make_msg_OCPFQ_MISSING_INPUT_FILES());
        m_file_tree->setFocus();
        return false;
      }
      ++walk->lane;
      walk->position = 0;
      return true;
    case OPTIONS_TT:
      data->set_flag(PGMIO_CCF_OPTION_DATA, true);
      return true;
    case FLASH_LOADER_TT:
      return true;
    case FLASH_LOADER_DEVICE_TT:
      data->set_hlpr_device(item->path.c_str());
      return true;
    case NAND_RESERVED_BLOCK_TT:
      walk->reserved_block = true;
      if (m_is_nand == 0)
        MSG_INTERNAL_ERROR::report("m_is_nand", CPFQ_MODULE, cpfq_generate::kGenerateSource, __LINE__);
      return true;
    default:
      return false;
  }
}
