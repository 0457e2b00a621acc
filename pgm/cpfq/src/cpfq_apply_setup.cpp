// Applying a loaded conversion setup: type, options, mode and device as a
// user would choose them, then the input tree the setup describes.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core_msg.h"
#include "cpfq_frame_wnd.h"
#include "cpfq_app_access.h"
#include "cpfq_msgs.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgmio_bitfield.h"
#include "pgmio_hex_reader.h"
#include "pgmio_text_file.h"

namespace cpfq_apply_setup {

const char* const kApplySetupSource = "cpfq_frame_wnd";

void post(MSG_BASE* msg) {
  if (msg == nullptr) return;
  MSG_POST::post(msg);
  delete msg;
}

}  // namespace cpfq_apply_setup

int CPFQ_FRAME_WND::type_row_of_setup(const PGMIO_CCF* setup) {
  const std::string extension = setup->get_output_file().extension();
  const std::uint32_t flags = setup->get_flags();
  if (extension == "pof")
    return (flags & PGMIO_CCF_REMOTE_UPDATE) != 0   ? CPFQ_TYPE_POF_REMOTE_UPDATE
           : (flags & PGMIO_CCF_LOCAL_UPDATE) != 0 ? CPFQ_TYPE_POF_LOCAL_UPDATE
                                                   : CPFQ_TYPE_POF;
  if (extension == "hexout") return (flags & PGMIO_CCF_CDO_HEX) != 0 ? CPFQ_TYPE_HEXOUT_KFDE : CPFQ_TYPE_HEXOUT;
  const struct {
    const char* extension;
    int row;
  } rows[] = {{"rbf", CPFQ_TYPE_RBF}, {"pmsf", CPFQ_TYPE_PMSF}, {"ttf", CPFQ_TYPE_TTF},
              {"rpd", CPFQ_TYPE_RPD}, {"jic", CPFQ_TYPE_JIC},   {"hiof", CPFQ_TYPE_HIOF}};
  for (const auto& r : rows)
    if (extension == r.extension) return r.row;
  return -1;
}

void CPFQ_FRAME_WND::select_type_from_setup(PGMIO_CCF* setup) {
  if (setup == nullptr) MSG_INTERNAL_ERROR::report("cof != NULL", CPFQ_MODULE, cpfq_apply_setup::kApplySetupSource, __LINE__);
  m_output_path = setup->get_output_file();
  int row = type_row_of_setup(setup);
  if (row < 0) {
    cpfq_debug("Unknown programming file type - default to POF_PFT");
    row = CPFQ_TYPE_POF;
  }
  m_type_row = -1;
  m_type_combo->setCurrentIndex(row);
  on_selchange_file_type();
}

void CPFQ_FRAME_WND::apply_setup(PGMIO_CCF* setup) {
  if (setup == nullptr) MSG_INTERNAL_ERROR::report("cof != NULL", CPFQ_MODULE, cpfq_apply_setup::kApplySetupSource, __LINE__);
  select_type_from_setup(setup);
  apply_file_options(m_file_options);
  // What the setup says of the Configuration Device Options and of the HEX
  // direction wins over the file options; an older setup says nothing.
  if (setup->has_device_options()) {
    const std::uint32_t flags = setup->get_device_option_flags();
    m_cdo_options.user_code = QString::asprintf("%X", setup->get_user_code()).toStdString();
    m_cdo_options.checksum_as_user_code = (flags & PGMIO_COF_DEVICE_CHECKSUM_USER_CODE) != 0 ? 1 : 0;
    m_cdo_options.auto_increment_user_code = (flags & PGMIO_COF_DEVICE_AUTO_INC_USER_CODE) != 0 ? 1 : 0;
    m_cdo_options.resources = (flags & PGMIO_COF_DEVICE_PROG_RES) != 0 ? 0 : 1;
    m_cdo_options.compression = (flags & PGMIO_COF_DEVICE_COMPRESSION) != 0 ? 1 : 0;
    m_cdo_options.low_voltage = (flags & PGMIO_COF_DEVICE_LOW_VOLTAGE) != 0 ? 1 : 0;
    m_cdo_options.clock_source =
        (flags & PGMIO_COF_DEVICE_EXTERNAL_CLOCK) != 0 ? CPFQ_CLOCK_SOURCE_EXTERNAL : CPFQ_CLOCK_SOURCE_INTERNAL;
    if (!setup->get_int_clk_freq().empty()) m_cdo_options.frequency = setup->get_int_clk_freq();
    m_cdo_options.divide_factor = QString::asprintf("%.1f", setup->get_freq_div()).toStdString();
  }
  if (setup->has_count_down()) m_count_direction = setup->get_hex_address_count_down() ? 1 : 0;

  const int mode = mode_of_scheme(m_file_options.config_scheme);
  m_mode_position = position_of_mode(mode);
  m_mode_combo->setCurrentIndex(m_mode_position);
  m_stream_count = m_modes[mode].streams;

  // The devices as the user finds them in that type and mode: a
  // Programmer Object File lists them all, Active Parallel brings the flash
  // devices to the other types, which otherwise keep their own.
  const int type = m_type_combo->currentIndex();
  const int list = type == CPFQ_TYPE_POF ? CPFQ_MODE_LIST_ALL : type_row_mode_list(type);
  if (type == CPFQ_TYPE_POF)
    fill_device_combo(0, m_enhanced_default);
  else if (mode == CPFQ_MODE_AP)
    fill_device_combo(2, m_flash_default);
  set_mode_list(list, mode, false);
  // The configuration device; an older file names a NAND flash by its CFI
  // name with the size.
  QString device = QString::fromStdString(m_file_options.get_configuration_eprom());
  if (m_older_format != 0 && device.contains("CFI") &&
      (device.contains("MB") || device.contains("GB") || device.contains("Mb") || device.contains("Gb"))) {
    device = "NAND" + device.mid(3);
    m_is_nand = 1;
  }
  const int found = m_device_combo->findText(device, Qt::MatchFixedString);
  if (found >= 0) m_device_combo->setCurrentIndex(found);
  // The device as it is now, so that the device handler below keeps the
  // tree built from the setup.  A NAND flash has its reserved block only
  // where the device is the user's or Active Parallel brought it; another
  // type shows a remembered one without it, as the type change left it.
  take_selected_device();
  if (type != CPFQ_TYPE_POF && mode != CPFQ_MODE_AP) {
    m_is_nand = 0;
    m_nand_size = 0xFFFFFFFFu;
  }
  // The modes offered are those the type and device offer, as when the
  // user chose them.
  const int offered = offered_mode_list(type, device_kind(m_device_name));
  if (offered != m_mode_list_type && mode_list_has(offered, mode)) set_mode_list(offered, mode, true);

  const std::string diff = setup->get_diff_path().extension();
  const struct {
    const char* extension;
    int row;
  } diff_rows[] = {{"pof", 4}, {"jam", 2}, {"jbc", 3}, {"hexout", 1}};
  for (const auto& d : diff_rows)
    if (diff == d.extension) m_diff_combo->setCurrentIndex(d.row);

  // The memory map as the setup has it, whatever the window showed before.
  const bool map = (setup->get_flags() & PGMIO_CCF_MEMORY_MAP) != 0;
  m_map_value = map ? 1 : 0;
  m_map_box->setChecked(map);

  m_setup_placed.clear();
  rebuild_tree_from_setup(setup);
  report_unplaced_setup_files(setup);
  // Compression that the mode refuses is switched off, as a mode change does.
  switch_off_refused_compression();
  // The HEX output's start, which the rebuilt tree cleared.
  if (m_type_combo->currentIndex() == CPFQ_TYPE_HEXOUT) m_options_start = setup->get_option_bits_address();
  m_setup_placed.clear();

  if (m_older_format != 0) {
    m_older_format = 0;
    add_nand_reserved_block(1);
  }

  // One page and no HEX data: the Options and reserved-block rows of a
  // configuration device hold no data of their own.
  if (m_sof_page_count == 1 && m_hex_area_count == 0 && (setup->get_flags() & PGMIO_CCF_CVP) != 0) {
    if (m_cvp_box->isEnabled()) {
      m_cvp_box->setChecked(true);
      on_click_cvp();
    } else {
      cpfq_apply_setup::post(make_msg_WCPFQ_COF_CVP_NOT_ENABLED_IN_SOF());
      cpfq_prompt_over_wait_cursor(make_msg_OCPFQ_COF_LOADED_WITH_CREATE_CVP_FILE_DISABLED());
    }
  }

  // The device handler, as a device the user chooses runs it; a type that
  // shows a device without letting the user choose it never runs it, and
  // the tree just built from the setup stays.
  if (m_device_combo->isEnabled()) on_selchange_device();
  if (m_rpd_box->isEnabled()) m_rpd_box->setChecked((setup->get_flags() & PGMIO_CCF_CREATE_RPD) != 0);
  // An update image's POF set controls and the local update's start when
  // it was added; they come back with it.
  if ((type == CPFQ_TYPE_POF_REMOTE_UPDATE || type == CPFQ_TYPE_POF_LOCAL_UPDATE) && setup->get_n_sof_files(0, 0) > 0) {
    apply_pof_controls(device_kind(m_device_name), m_file_options.config_scheme);
    if (type == CPFQ_TYPE_POF_LOCAL_UPDATE)
      for (int r = 1; r < m_file_model->rowCount(); ++r) {
        TREE_ITEM* page = get_item_data(m_file_model->index(r, 0));
        if (page != nullptr && page->tree_item_type == SOF_DATA_TT) set_start_address_text(page, r);
      }
  }
  // A conversion the window refuses for a file's settings stays refused.
  check_cvp_security_of_all_files();
}

void CPFQ_FRAME_WND::report_unplaced_setup_files(const PGMIO_CCF* setup) {
  // Every file the setup names has a row, or the user is told where it
  // would have gone.
  for (const PGMIO_CCF_FILE& file : setup->get_files()) {
    if (file.element == nullptr ||
        std::find(m_setup_placed.begin(), m_setup_placed.end(), file.element) != m_setup_placed.end())
      continue;
    const std::string why = "the setup puts it on page " + std::to_string(file.where.page) + ", lane " +
                            std::to_string(file.where.lane) + ", position " + std::to_string(file.where.position) +
                            ", which this type and mode have no place for";
    cpfq_prompt_over_wait_cursor(
        make_msg_OCPFQ_CANT_READ_INPUT_FILE(FIO_PATH(file.element->get_path()).full_path().c_str(), why.c_str()));
  }
}

void CPFQ_FRAME_WND::check_cvp_security_of_all_files() {
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int r = 0; r < m_file_model->rowCount(parent); ++r) {
      const QModelIndex index = m_file_model->index(r, 0, parent);
      TREE_ITEM* item = get_item_data(index);
      if (item != nullptr && item->tree_item_type == SOF_FILE_TT && item->encryption && item->chain_element != nullptr &&
          item->chain_element->is_cvp_pcie_image())
        check_cvp_security_clock(item->chain_element, item);
      walk(index);
    }
  };
  walk(QModelIndex());
  refresh_generate_for_cvp_security();
}

void CPFQ_FRAME_WND::rebuild_tree_from_setup(PGMIO_CCF* setup) {
  if (setup == nullptr) MSG_INTERNAL_ERROR::report("cof != NULL", CPFQ_MODULE, cpfq_apply_setup::kApplySetupSource, __LINE__);
  clear_file_tree();
  const int type = m_type_combo->currentIndex();
  // The mode combo as the type gives it to a user.
  m_mode_combo->setEnabled(type_row_mode_combo(type));
  const QString& pof_name = m_area_names[POF_DATA_TT];
  // "POF Data" shows its pages and no start address.
  auto add_pof_data = [&](std::uint32_t page_flags) {
    TREE_ITEM* item = new TREE_ITEM(SOF_DATA_TT, FIO_PATH(pof_name.toStdString()), QString(), page_flags, 3);
    add_tree_item(0, 0, item, false);
  };
  switch (type) {
    case CPFQ_TYPE_HEXOUT:
    case CPFQ_TYPE_RBF:
    case CPFQ_TYPE_TTF:
    case CPFQ_TYPE_HIOF:
      // A single page: no page name.  Active Parallel gives it its three
      // parts and takes Options away, as choosing the mode does.
      if (mode_of_position(m_mode_position) == CPFQ_MODE_AP) {
        m_options_button->setEnabled(false);
        add_cof_ap_page(0, 0, setup);
        set_cell(0, 1, QString());
        // A NAND flash the mode brought keeps its reserved block.
        if (m_is_nand != 0) {
          m_nand_reserved_start = setup->get_nand_reserved_start();
          add_setup_reserved_block();
        }
      } else {
        add_cof_page(0, 0, setup);
        set_cell(0, 1, QString());
      }
      break;
    case CPFQ_TYPE_POF: {
      const std::uint32_t family = current_device_kind();
      if (family == CPFQ_FAMILY_CD20 || family == CPFQ_FAMILY_CD21) {
        m_mode_combo->setEnabled(false);
        m_map_box->setEnabled(false);
        m_map_box->setChecked(false);
        m_map_value = 0;
        set_data_buttons(false, false);
        add_cof_page(0, 0, setup);
        set_cell(0, 1, QString());
      } else if (family == CPFQ_FAMILY_FLASH) {
        m_options_start = setup->get_option_bits_address();
        if (m_is_nand != 0) m_nand_reserved_start = setup->get_nand_reserved_start();
        m_enhanced_compression = (setup->get_flags() & PGMIO_CCF_ENHANCED_COMPRESSION) != 0 ? 1 : 0;
        add_ranked_data_areas(setup);
        if (mode_of_position(m_mode_position) == CPFQ_MODE_AP) {
          m_options_button->setEnabled(false);
          // A NAND flash keeps its reserved block, as the mode gives it.
          if (m_is_nand != 0) add_setup_reserved_block();
        } else if (m_sof_page_count > 0) {
          add_options_item(0, m_older_format == 0);
          set_options_address(m_options_start, true);
          if (m_is_nand != 0 && m_older_format == 0) set_reserved_block_address(m_nand_reserved_start, true);
        }
      } else if (family == DEV_FAMILY_ASC) {
        m_options_button->setEnabled(false);
        add_ranked_data_areas(setup);
      } else {
        add_ranked_data_areas(setup);
        add_data_area(0, 0, OPTIONS_TT, 0x00010000u);
        sort_top_rows();
      }
      if (family != CPFQ_FAMILY_CD20 && family != CPFQ_FAMILY_CD21) {
        // A file's update images mark the tree as a user's adding of that
        // file does: remote update (0x04) keeps further pages and hex data
        // out, local update (0x02) is only noted.  The file may stand on
        // any page (the pages are numbered in the order the tree shows).
        std::uint32_t update_bits = 0;
        for (const PGMIO_CCF_FILE& file : setup->get_files()) {
          const PGMIO_BITFIELD* record = file.element != nullptr ? file.element->get_bitfield() : nullptr;
          if (record != nullptr) update_bits |= record->get_update_bits();
        }
        if ((update_bits & PGMIO_UPDATE_REMOTE) != 0) {
          m_update_image_a = 1;
          m_hex_allowed = 0;
          m_add_hex_button->setEnabled(false);
          m_add_sof_button->setEnabled(false);
        } else if ((update_bits & PGMIO_UPDATE_LOCAL) != 0) {
          m_update_image_b = 1;
        }
      }
      break;
    }
    case CPFQ_TYPE_POF_REMOTE_UPDATE:
    case CPFQ_TYPE_POF_LOCAL_UPDATE: {
      add_pof_data(setup->get_page_flags(0));
      const int next = add_cof_sof_files(setup, 0, 1, 0, 0);
      add_cof_page(next, 1, setup);
      break;
    }
    case CPFQ_TYPE_RPD:
    case CPFQ_TYPE_HEXOUT_KFDE:
      // The POF lies below its page at the lane the mode gives it.
      add_pof_data(1u);
      add_cof_sof_files(setup, 0, 1, page_lane(), 0);
      break;
    case CPFQ_TYPE_JIC: {
      add_ranked_data_areas(setup);
      TREE_ITEM* loader =
          new TREE_ITEM(FLASH_LOADER_TT, FIO_PATH(m_area_names[FLASH_LOADER_TT].toStdString()), QString(), 1u, 3);
      add_tree_item(0, 0, loader, false);
      const std::string device = setup->get_hlpr_device();
      if (!device.empty())
        add_tree_item(0, 1, new TREE_ITEM(FLASH_LOADER_DEVICE_TT, FIO_PATH(device), QString(), 1u, 3), false);
      break;
    }
    default:
      break;
  }
}

void CPFQ_FRAME_WND::add_setup_reserved_block() {
  // An older setup's block is made once the tree stands (apply_setup).
  if (m_older_format == 0 && add_nand_reserved_block(0) != 0) set_reserved_block_address(m_nand_reserved_start, true);
}

void CPFQ_FRAME_WND::add_ranked_data_areas(PGMIO_CCF* setup) {
  int row = 0;
  const bool active_parallel = mode_of_position(m_mode_position) == CPFQ_MODE_AP;
  for (const PGMIO_COF_RANK& rank : setup->get_rankings()) {
    const PGMIO_CCF_HEX* hex = nullptr;
    if (rank.kind == PGMIO_CCF::RANK_SOF_DATA) {
      if (setup->get_version() >= 4)
        row = active_parallel ? add_cof_ap_page(row, rank.index, setup) : add_cof_page(row, rank.index, setup);
      else
        row += add_cof_page(0, rank.index, setup);
      continue;
    }
    if (rank.kind == PGMIO_CCF::RANK_MAIN_BLOCK)
      hex = setup->get_main_block_file();
    else if (rank.kind == PGMIO_CCF::RANK_HEX_FILE || rank.kind == PGMIO_CCF::RANK_HEX_USER_FILE)
      hex = setup->get_hex_file(rank.index);
    else
      continue;
    if (hex == nullptr) continue;
    const bool main_block = rank.kind == PGMIO_CCF::RANK_MAIN_BLOCK;
    // Absolute, relative with its start, or relative placed automatically
    // (no offset: the start the setup gives is kept, so the data lies where
    // it lay when the setup was saved).  A main block placed automatically
    // goes to the top of the address space.
    int addressing = hex->record.absolute ? 0 : (hex->start != 0 && !main_block ? 2 : 1);
    TREE_ITEM* file = new TREE_ITEM(HEX_FILE_TT, hex->record.path, QString(), 1u, addressing);
    file->offset = hex->record.absolute ? 0 : hex->start;
    file->start_address = hex->start;
    if (addressing == 1 && main_block) {
      place_main_block_at_top(file);
      addressing = 2;
      file->addressing_mode = 2;
    } else if (addressing == 0 && main_block) {
      recompute_hex_file_start(file);
    } else if (addressing == 2) {
      take_setup_hex_start(file);
    }
    TREE_ITEM* area = new TREE_ITEM(HEX_DATA_TT, FIO_PATH(m_area_names[HEX_DATA_TT].toStdString()), QString(), 1u,
                                    addressing);
    if (area == nullptr) MSG_INTERNAL_ERROR::report("parent_item != NULL", CPFQ_MODULE, cpfq_apply_setup::kApplySetupSource, __LINE__);
    // The area keeps the start the user gave it, as its offset.
    area->offset = file->offset;
    area->start_address = file->start_address;
    add_tree_item(row, 0, area, true);
    add_tree_item(row, 1, file, false);
    ++row;
  }
}
