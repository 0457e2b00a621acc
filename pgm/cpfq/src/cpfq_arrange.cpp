// Adding and arranging input files: Add File, Add Sof Page, Add Hex Data,
// Remove, Up and Down beside the input tree.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItem>

#include <functional>
#include <string>

#include "core_msg.h"
#include "cpfq_frame_wnd.h"
#include "cpfq_hex_file_prop_dlg.h"
#include "cpfq_msgs.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"
#include "pgmio_bitfield.h"
#include "pgmio_text_file.h"

namespace {

const char* const kArrangeSource = "cpfq_frame_wnd";

// Shows a message of the catalog as a prompt and deletes it.
void show_message(MSG_O* msg) {
  if (msg == nullptr) return;
  msg->prompt();
  delete msg;
}

}  // namespace

void CPFQ_FRAME_WND::disable_item_buttons() {
  for (QPushButton* b : {m_add_file_button, m_remove_button, m_up_button, m_down_button, m_properties_button})
    b->setEnabled(false);
}

// The Add File, Remove, Up and Down handlers read the current index, not the selection, so it has
// to become invalid too; otherwise they would still act on the old row.
void CPFQ_FRAME_WND::clear_tree_selection() {
  m_file_tree->selectionModel()->clear();
  m_file_tree->setCurrentIndex(QModelIndex());
}

// Numbers the rows from 0 with each parent before its children: a first top row with two children
// takes 0, 1 and 2, and the next top row is 3. An invalid index, or one not in the tree, gives -1.
int CPFQ_FRAME_WND::tree_position(const QModelIndex& index) const {
  const QModelIndex target = column0_index(index);
  if (!target.isValid()) return -1;
  int position = 0;
  int found = -1;
  // Depth-first walk over all rows.
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    // Testing found here also stops the outer levels of the recursion once an inner one has met
    // the target.
    for (int r = 0; r < m_file_model->rowCount(parent) && found < 0; ++r) {
      const QModelIndex child = m_file_model->index(r, 0, parent);
      if (child == target) {
        found = position;
        return;
      }
      ++position;
      walk(child);
    }
  };
  walk(QModelIndex());
  return found;
}

void CPFQ_FRAME_WND::on_click_add_sof_data() {
  // 1-3: the lowest page not used by any page yet, at the bottom for a
  // serial configuration device, otherwise at the top before sorting.
  const std::uint32_t device_kind = current_device_kind();
  const int row = device_kind == DEV_FAMILY_ASC ? m_file_model->rowCount() : 0;
  // Pages are gathered over all page rows, as one row may hold several of the eight. With 0 and 2
  // taken, the search below stops at 1 and the new item gets the flag 1 << 1 = 2.
  bool used[8] = {false, false, false, false, false, false, false, false};
  for (int r = 0; r < m_file_model->rowCount(); ++r) {
    const CPFQ_STANDARD_ITEM* cell = dynamic_cast<const CPFQ_STANDARD_ITEM*>(m_file_model->item(r, 0));
    if (cell == nullptr || cell->item() == nullptr || cell->item()->tree_item_type != SOF_DATA_TT) continue;
    for (int i = 0; i < 8; ++i) used[i] = used[i] || cell->item()->pages[i];
  }
  int page = 0;
  while (page < 8 && used[page]) ++page;
  if (page == 8) return;  // the button is disabled at eight pages

  TREE_ITEM* item = new TREE_ITEM(SOF_DATA_TT, FIO_PATH(m_area_names[SOF_DATA_TT].toStdString()), QString(),
                                  1u << page, 3);
  add_tree_item(row, 0, item, true);
  item->page_name = get_page_name(item, true);

  // 4: the page button.
  m_add_sof_button->setEnabled(sof_page_button_state());

  // 5: lanes by the selected mode.
  const int mode = mode_of_position(m_mode_position);
  // The children go in while row still names the new page; the sort further down may move it. A
  // mode with a single stream adds none, so its files lie directly below the page.
  if (mode == CPFQ_MODE_AP) {
    for (int kind : {CONFIGURATION_MASTER_TT, HIGH_BYTE_TT, LOW_BYTE_TT})
      add_named_item(kind, row, 1, 0, 1u, QString());
  } else if (m_stream_count >= 2) {
    for (int lane = 0; lane < static_cast<int>(m_stream_count); ++lane)
      add_named_item(BIT_TT, row, 1, lane, 1u, QString());
  }

  // 6: the option bits follow the first page of a flash or enhanced
  // configuration device.
  if (m_sof_page_count == 1 && m_mode_combo->currentIndex() != CPFQ_MODE_AP &&
      m_type_combo->currentIndex() != CPFQ_TYPE_JIC)
    add_options_item(row + 1, false);

  // 7 and 8.
  sort_top_rows();
  m_file_tree->setFocus();
  clear_tree_selection();
  // Here the page was added for a remote-update image: add_sof_input and add_sof_to_lane set
  // m_update_image_a before they call this handler. The new page is found again by its item,
  // because sorting may have changed its row.
  if (m_update_image_a != 0 && m_sof_page_count == 2) {
    for (int r = 0; r < m_file_model->rowCount(); ++r) {
      if (m_file_model->item(r, 0) == nullptr || get_item_data(m_file_model->index(r, 0)) != item) continue;
      // Counted in top rows: with the new page at row 1, the Active Serial modes select row 0 and
      // the others row 3. A target outside the tree leaves nothing selected.
      const int target = (mode == CPFQ_MODE_AS || mode == CPFQ_MODE_AS_X4) ? r - 1 : r + 2;
      if (target >= 0 && target < m_file_model->rowCount())
        m_file_tree->setCurrentIndex(m_file_model->index(target, 0));
      break;
    }
  }
  // Runs after the selection changes, so the five buttons end up disabled whatever those changes
  // did to them.
  disable_item_buttons();
  update_cvp_state();
}

void CPFQ_FRAME_WND::on_click_add_hex_data() {
  CPFQ_HEX_FILE_PROP_DLG dialog(this);
  dialog.m_title = tr("Add Hex Data");
  dialog.init_controls();
  if (dialog.exec() == QDialog::Accepted) {
    bool ok = false;
    QString start_text = dialog.m_start_edit->text();
    if (start_text.startsWith("0x", Qt::CaseInsensitive)) start_text = start_text.mid(2);
    // An empty text, a character that is not a hex digit or a value above 32 bits leaves ok false,
    // and the area then starts at 0. "0x1F0000" is read as 1F0000 and gives 0x1F0000.
    const std::uint32_t start = start_text.toUInt(&ok, 16);
    TREE_ITEM* item = new TREE_ITEM(HEX_DATA_TT, FIO_PATH(m_area_names[HEX_DATA_TT].toStdString()), QString(), 1u, 3);
    item->offset = ok ? start : 0;
    item->start_address = item->offset;
    // Addressing modes: 0 is absolute, 1 relative and placed automatically, 2 relative with the
    // start the user entered, and 3 applies when neither button is checked.
    if (dialog.m_absolute_button->isChecked())
      item->addressing_mode = 0;
    else if (dialog.m_relative_button->isChecked())
      item->addressing_mode = dialog.m_start_box->isChecked() ? 2 : 1;
    else
      item->addressing_mode = 3;
    // The area goes in at row 0, and the file below is added through index (0, 0). Sorting
    // therefore has to wait until the file is in, or that index could name another area.
    add_tree_item(0, 0, item, true);
    // The file the dialog names goes below the new area; one that cannot
    // be read is dropped and the area stays empty.
    if (!dialog.m_file_name.isEmpty() &&
        add_hex_file(m_file_model->index(0, 0), FIO_PATH(dialog.m_file_name.toLocal8Bit().toStdString()))) {
      m_add_file_button->setEnabled(false);
      m_cvp_box->setEnabled(false);
    }
    sort_top_rows();
  }
  // Cancelling the dialog comes through here as well, so the selection is dropped even when
  // nothing was added.
  clear_tree_selection();
  disable_item_buttons();
  update_cvp_state();
}

// Runs the file through the one check that fits the type and row, and a refusal returns before
// insert_sof_item. The row is that of the top-level page, while page is the item the user
// selected, which may be the configuration master below it.
void CPFQ_FRAME_WND::add_sof_input(int row, const FIO_PATH& path, TREE_ITEM* page) {
  PGM_CHAIN_ELEMENT element;
  if (!lookup_file_device(&element, path, mode_of_position(m_mode_position))) return;
  const PGM_DEVICE* device = element.get_device();
  const QString device_name = QString::fromLocal8Bit(device->get_name());
  const std::uint32_t update_bits = element.get_bitfield()->get_update_bits();
  const int type = m_type_combo->currentIndex();
  const int mode = mode_of_position(m_mode_position);

  // In the two update types the first top row takes the POF, from which the window's device, mode
  // and pages are set. Their other rows match no branch here and go straight to the insertion.
  if (row == 0 && (type == CPFQ_TYPE_POF_REMOTE_UPDATE || type == CPFQ_TYPE_POF_LOCAL_UPDATE)) {
    if (!synchronise_pof(&element, path, type == CPFQ_TYPE_POF_REMOTE_UPDATE)) return;
  } else if (row == 0 && type == CPFQ_TYPE_RPD) {
    if (!require_serial_config_device(device)) return;
  } else if (can_insert_sof(type)) {
    // can_insert_sof holds only for the POF type with no update image noted yet, so the update
    // bits are looked at for the first such image and not for files added after it.
    const std::uint32_t kind = current_device_kind();
    if ((kind == CPFQ_FAMILY_CD20 || kind == CPFQ_FAMILY_CD21) &&
        (update_bits & (PGMIO_UPDATE_REMOTE | PGMIO_UPDATE_LOCAL)) != 0) {
      show_message(make_msg_OCPFQ_CANT_ADD_RU_LU_SOF(m_device_combo->currentText().toLocal8Bit().constData()));
      return;
    }
    if ((update_bits & PGMIO_UPDATE_REMOTE) != 0) {
      // Set before the new page is added, because on_click_add_sof_data reads it to choose the row
      // it selects. The remote bit is tested first, so an image with both bits is treated as
      // remote.
      m_update_image_a = 1;
      if (m_sof_page_count == 1) {
        on_click_add_sof_data();
        // The page's row after the new page went in above or below it.
        for (int r = 0; page != nullptr && r < m_file_model->rowCount(); ++r)
          if (get_item_data(m_file_model->index(r, 0)) == page) row = r;
        // The page that receives the image gives up its other pages and holds page 0 alone. Name
        // and cell are refreshed from the flags, since neither follows them by itself.
        if (page != nullptr) {
          for (bool& p : page->pages) p = false;
          page->pages[0] = true;
          page->page_name = get_page_name(page, true);
          set_cell(row, 1, page->page_name);
        }
      }
      // The second page is the update image's: no further pages or hex data
      // (also when the buttons are looked at again later).
      m_hex_allowed = 0;
      m_add_hex_button->setEnabled(false);
      m_add_sof_button->setEnabled(false);
    } else if ((update_bits & PGMIO_UPDATE_LOCAL) != 0 && m_sof_page_count == 1) {
      // A local-update image gets no second page. It is noted, and its page is put on page 0;
      // Active Parallel leaves the page's text cell as it is.
      m_update_image_b = 1;
      m_properties_button->setEnabled(false);
      if (page != nullptr) {
        for (bool& p : page->pages) p = false;
        page->pages[0] = true;
        page->page_name = get_page_name(page, true);
        if (mode != CPFQ_MODE_AP) set_cell(row, 1, page->page_name);
      }
    }
  } else if (type == CPFQ_TYPE_HIOF) {
    // An HPS I/O file is made only from a design that carries the HPS I/O
    // configuration data.
    if (!element.support_hps_iocsr(true)) return;
  }
  insert_sof_item(row, path, device_name, &element);
  // Slot 1 holds the SOF's path and device, and slot 0 belongs to the MSF or PMSF file;
  // on_click_remove empties the same slots.
  if (m_pr_modes[0] != 0) {
    m_pr_paths[1] = path;
    m_pr_texts[1] = device_name;
  }
}

// Makes the window follow an existing POF: pages, file options, device, mode and output name. Both
// refusals, an unreadable update record and a device the combo does not list, come before the tree
// and the controls are touched.
bool CPFQ_FRAME_WND::synchronise_pof(PGM_CHAIN_ELEMENT* element, const FIO_PATH& path, bool remote) {
  PGM_DEVICE* device = element->get_device();
  std::uint32_t page_mask = 0;
  // All ones means that no start address was found; the local update below tests for this value.
  std::uint32_t start = 0xFFFFFFFFu;
  if (!PGMIO_CCF::get_ru_info(element->get_bitfield(), device, &m_file_options, remote, path.full_path().c_str(),
                              &page_mask, &start))
    return false;
  const QString device_name = QString::fromLocal8Bit(device->get_name());
  const int device_row = m_device_combo->findText(device_name, Qt::MatchFixedString);
  if (device_row < 0) {
    show_message(make_msg_OCPFQ_UNKNOWN_DEVICE(device->get_name()));
    return false;
  }

  // Page flags: "POF Data" holds the pages the POF leaves free.
  TREE_ITEM* pof_data = get_item_data(m_file_model->index(0, 0));
  // A clear bit in the mask gives the page to "POF Data". A mask of 0xFE leaves it page 0 only,
  // and spare becomes 1, the lowest set bit.
  for (int i = 0; i < 8; ++i) pof_data->pages[i] = ((page_mask >> i) & 1u) == 0;
  int spare = 7;
  for (int i = 0; i < 32; ++i) {
    if (((page_mask >> i) & 1u) != 0) {
      spare = i >= 2 ? i - 1 : i;
      break;
    }
  }
  // The mask is searched over 32 bits but an item has eight pages, so the cap keeps the index
  // inside the array: a lowest set bit of 12 gives 11, which becomes 7.
  if (spare > 7) spare = 7;
  pof_data->page_name = get_page_name(pof_data, true);
  set_cell(0, 1, pof_data->page_name);
  for (int r = 1; r < m_file_model->rowCount(); ++r) {
    TREE_ITEM* page = get_item_data(m_file_model->index(r, 0));
    if (page->tree_item_type != SOF_DATA_TT) continue;
    bool any = false;
    for (int i = 0; i < 8; ++i) {
      // No page may belong to both the POF and another row, so the other row gives it up. A row
      // that loses its last page gets the spare one, so that none is left without a page.
      if (page->pages[i] && pof_data->pages[i]) page->pages[i] = false;
      any = any || page->pages[i];
    }
    if (!any) page->pages[spare] = true;
    page->page_name = get_page_name(page, true);
    set_cell(r, 1, page->page_name);
    if (!remote) {
      // Only a local update carries a start. With one, the page is addressed from it; without one,
      // both the addressing and the start fall back to 0. The end stays open in either case.
      page->page_addressing = start != 0xFFFFFFFFu ? 1u : 0u;
      page->start_address = start != 0xFFFFFFFFu ? start : 0u;
      page->end_address = 0xFFFFFFFFu;
      set_start_address_text(page, r);
    }
  }

  apply_file_options(m_file_options);
  const std::uint32_t scheme = m_file_options.config_scheme;
  // The kind is taken from the text of the row about to be chosen, because the combo still shows
  // the previous device at this point.
  apply_pof_controls(device_kind(m_device_combo->itemText(device_row)), scheme);
  m_device_combo->setCurrentIndex(device_row);
  m_device_name = m_device_combo->currentText();
  // Only modes the combo offers are tried, and the first with the POF's scheme wins. The combo,
  // m_mode_position and m_stream_count change together, as later additions read the latter two.
  // Without a match the mode stays as it was.
  for (int position = 0; position < m_mode_combo->count(); ++position) {
    const int mode = mode_of_position(position);
    if (m_modes[mode].scheme != scheme) continue;
    m_mode_combo->setCurrentIndex(position);
    m_mode_position = position;
    m_stream_count = m_modes[mode].streams;
    break;
  }
  // A POF that names no output file keeps the name the window already has.
  if (!m_file_options.output_path.empty()) {
    m_output_path = FIO_PATH(m_file_options.output_path);
    m_filename_edit->setText(QString::fromLocal8Bit(m_output_path.c_str()));
  }
  return true;
}

// Kind and scheme are passed in because the callers stand at different points: synchronise_pof has
// not yet switched the device, while apply_setup has.
void CPFQ_FRAME_WND::apply_pof_controls(std::uint32_t kind, std::uint32_t scheme) {
  // The controls an update image's POF sets: Options as its scheme and
  // device allow, no difference file for a serial configuration device.
  m_options_button->setEnabled(scheme != 7 && scheme != 13 && kind != CPFQ_FAMILY_FLASH);
  if (kind == DEV_FAMILY_ASC) {
    m_diff_combo->setEnabled(false);
    // Row 0 lies before rows 1 to 4, which apply_setup picks for the hexout, jam, jbc and pof
    // difference files.
    m_diff_combo->setCurrentIndex(0);
  }
}

// The selection is either a lane, which takes the file as its child, or a file already there,
// which gets the new one as a sibling under the same parent.
void CPFQ_FRAME_WND::add_sof_to_lane(const QModelIndex& selected, const FIO_PATH& path) {
  const TREE_ITEM* selected_item = get_item_data(selected);
  const bool after_file = selected_item->tree_item_type == SOF_FILE_TT;
  int mode = mode_of_position(m_mode_position);
  // A file added beside another one in Active Parallel is looked up as passive parallel x8
  // instead. Only the lookup uses this value; the window's mode does not change.
  if (after_file && mode == CPFQ_MODE_AP) mode = CPFQ_MODE_FPP_X8;
  PGM_CHAIN_ELEMENT element;
  if (!lookup_file_device(&element, path, mode)) return;
  const PGM_DEVICE* device = element.get_device();
  const QString device_name = QString::fromLocal8Bit(device->get_name());

  // A remote-update image in the first lane of the second area brings a
  // second page with it.
  const std::uint32_t update_bits = element.get_bitfield()->get_update_bits();
  // The parent tests pin the depth: a valid parent without a parent of its own means the selection
  // sits directly below a top row. Row 0 under top row 1 is then the first lane of the second
  // area.
  if (!after_file && m_type_combo->currentIndex() == CPFQ_TYPE_POF && m_update_image_a == 0 &&
      m_update_image_b == 0 && selected.row() == 0 && selected.parent().isValid() &&
      !selected.parent().parent().isValid() && selected.parent().row() == 1) {
    if ((update_bits & PGMIO_UPDATE_REMOTE) != 0) {
      m_update_image_a = 1;
      if (m_sof_page_count == 1) {
        on_click_add_sof_data();
        m_hex_allowed = 0;
        m_add_hex_button->setEnabled(false);
        m_add_sof_button->setEnabled(false);
      }
    }
    if ((update_bits & PGMIO_UPDATE_LOCAL) != 0) m_update_image_b = 1;
  }

  TREE_ITEM* item = new TREE_ITEM(SOF_FILE_TT, path, device_name, 1u, 3);
  update_sof_capabilities(&element, item);
  item->pr_capable = is_pr_family(device->get_family());
  // The image test is asked only for a family that supports PR, so pr_image is never set without
  // pr_capable, which pr_item_kind tests first.
  item->pr_image = item->pr_capable && element.is_pr_image();
  // The selection may have moved with a new page: insert by the parent.
  QModelIndex parent = after_file ? selected.parent() : selected;
  const QModelIndex current = m_file_tree->currentIndex();
  m_file_tree->setCurrentIndex(selected);
  insert_child_row(parent, item, QString::fromLocal8Bit(path.file_name().c_str()), device_name);
  m_file_tree->setCurrentIndex(current);
  if (after_file) m_down_button->setEnabled(true);
  update_cvp_support(&element, item, true, QModelIndex());
}

// The kind of the selected row decides twice: first which files the dialog offers, then which
// method takes the chosen file. However it ends, with a file, a refusal or a cancelled dialog, the
// selection is cleared and the item buttons go off.
void CPFQ_FRAME_WND::on_click_add_file() {
  const QModelIndex selected = column0_index(m_file_tree->currentIndex());
  if (!selected.isValid()) {
    show_message(make_msg_OCPFQ_NO_SELECTION_FOR_NEW_FILE());
    return;
  }
  TREE_ITEM* item = get_item_data(selected);
  const int kind = item->tree_item_type;
  const int type = m_type_combo->currentIndex();

  // The flash loader takes a device rather than a file, so no file dialog is shown for it.
  if (kind == FLASH_LOADER_TT) {
    add_flash_loader_device(selected);
  } else {
    QString filter;
    QString extension;
    switch (kind) {
      case TOP_BOOT_DATA_TT:
      case MAIN_BLOCK_DATA_TT:
      case BOTTOM_BOOT_DATA_TT:
      case HEX_FILE_TT:
      case HEX_DATA_TT:
        filter = QString::fromStdString(fio_get_file_type_filter(200));
        extension = ".hex";
        break;
      case SOF_DATA_TT:
      case BIT_TT:
      case SOF_FILE_TT:
      case CONFIGURATION_MASTER_TT:
      case LOW_BYTE_TT:
      case HIGH_BYTE_TT: {
        // RPD and HEXOUT_KFDE convert from a POF on every such row. The two update types want one
        // only on the first row of the tree, position 0, and a SOF on their other pages.
        const bool pof = type == CPFQ_TYPE_RPD || type == CPFQ_TYPE_HEXOUT_KFDE ||
                         ((type == CPFQ_TYPE_POF_REMOTE_UPDATE || type == CPFQ_TYPE_POF_LOCAL_UPDATE) &&
                          tree_position(selected) == 0);
        filter = QString::fromStdString(fio_get_file_type_filter(pof ? 99 : 85));
        extension = pof ? ".pof" : ".sof";
        break;
      }
      case MSF_DATA_TT:
        filter = QString::fromStdString(fio_get_file_type_filter(198));
        extension = ".msf";
        break;
      case PMSF_DATA_TT:
        filter = QString::fromStdString(fio_get_file_type_filter(197));
        extension = ".pmsf";
        break;
      default:
        cpfq_debug("Unrecognized selection in tree.");
        break;
    }
    const QString chosen = run_input_file_dialog(filter);
    if (!chosen.isEmpty()) {
      FIO_PATH path(chosen.toLocal8Bit().toStdString());
      // The expected extension is set whatever name was picked, so the methods below get a path
      // with the extension that fits the row.
      if (!extension.isEmpty()) path.set_extension(extension.toStdString());
      const int top_row = selected.parent().isValid() ? -1 : selected.row();
      switch (kind) {
        case TOP_BOOT_DATA_TT:
          MSG_INTERNAL_ERROR::report("Top Boot Data is no longer supported", CPFQ_MODULE, kArrangeSource, __LINE__);
          break;
        case MAIN_BLOCK_DATA_TT:
        case BOTTOM_BOOT_DATA_TT:
        case HEX_DATA_TT:
          add_hex_file(selected, path);
          break;
        case SOF_DATA_TT:
        case CONFIGURATION_MASTER_TT:
          // The configuration master lies below its page, so its own row would not name the page;
          // the parent's row is passed instead.
          add_sof_input(top_row >= 0 ? top_row : selected.parent().row(), path, item);
          break;
        case MSF_DATA_TT:
          add_msf_input(top_row, path, item);
          break;
        case PMSF_DATA_TT:
          add_pmsf_input(top_row, path, item);
          break;
        case HEX_FILE_TT:
          MSG_INTERNAL_ERROR::report("Cannot add hex file: at most one hex file", CPFQ_MODULE, kArrangeSource, __LINE__);
          break;
        case BIT_TT:
        case SOF_FILE_TT:
          add_sof_to_lane(selected, path);
          break;
        case LOW_BYTE_TT:
        case HIGH_BYTE_TT:
          add_byte_lane_input(top_row, path, item);
          break;
        default:
          cpfq_debug("Unrecognized selection in tree.");
          break;
      }
    }
  }
  clear_tree_selection();
  disable_item_buttons();
}

void CPFQ_FRAME_WND::on_click_remove() {
  const QModelIndex selected = column0_index(m_file_tree->currentIndex());
  if (!selected.isValid()) return;
  const TREE_ITEM* item = get_item_data(selected);
  const int kind = item->tree_item_type;
  // Position and parent are taken before the switch, because the selected index no longer names
  // this row once removeRow has run.
  const int position = tree_position(selected);
  const int type = m_type_combo->currentIndex();
  const QModelIndex parent = selected.parent();

  switch (kind) {
    case MAIN_BLOCK_DATA_TT:
    case HEX_DATA_TT:
      m_file_model->removeRow(selected.row(), parent);
      if (m_hex_area_count > 0) --m_hex_area_count;
      for (QPushButton* b : {m_add_file_button, m_remove_button, m_properties_button}) b->setEnabled(false);
      break;
    case SOF_DATA_TT: {
      m_file_model->removeRow(selected.row(), parent);
      if (m_sof_page_count > 0) --m_sof_page_count;
      // Options belongs to the pages and goes with the last one. It is found by its text, and the
      // loop stops right after the removal because the row numbers have shifted.
      if (m_sof_page_count == 0) {
        for (int r = 0; r < m_file_model->rowCount(); ++r) {
          if (m_file_model->item(r, 0) != nullptr && m_file_model->item(r, 0)->text() == m_area_names[OPTIONS_TT]) {
            m_file_model->removeRow(r);
            break;
          }
        }
      }
      m_add_sof_button->setEnabled(sof_page_button_state());
      for (QPushButton* b : {m_add_file_button, m_remove_button, m_properties_button}) b->setEnabled(false);
      if (m_cvp_value != 0) reset_cvp_state(true, true);
      break;
    }
    case MSF_FILE_TT:
    case PMSF_FILE_TT:
      m_file_model->removeRow(selected.row(), parent);
      for (QPushButton* b : {m_add_file_button, m_remove_button, m_properties_button}) b->setEnabled(false);
      m_pr_paths[0] = FIO_PATH("");
      m_pr_texts[0].clear();
      break;
    case HEX_FILE_TT:
      // Only the file goes. Its area stays in the tree and can take another file, so
      // m_hex_area_count does not change.
      m_file_model->removeRow(selected.row(), parent);
      m_remove_button->setEnabled(false);
      m_properties_button->setEnabled(false);
      break;
    case SOF_FILE_TT: {
      m_file_model->removeRow(selected.row(), parent);
      disable_item_buttons();
      // Position 0 is the first top row, so position 1 is the file directly below it: the POF that
      // set the device in synchronise_pof. Without it, that device no longer holds.
      if ((type == CPFQ_TYPE_POF_REMOTE_UPDATE || type == CPFQ_TYPE_POF_LOCAL_UPDATE) && position == 1)
        reset_device_to_none();
      // The update marks stay while the page or lane still has another file. The parent index
      // remains usable here, as only a row below it was removed.
      if (type == CPFQ_TYPE_POF && (m_update_image_a != 0 || m_update_image_b != 0) && parent.isValid() &&
          m_file_model->rowCount(parent) == 0) {
        m_update_image_a = 0;
        m_update_image_b = 0;
        // The update image took pages and HEX data away: both come back as
        // the device allows them.
        const std::uint32_t device_kind = current_device_kind();
        const bool allowed = device_kind != CPFQ_FAMILY_CD20 && device_kind != CPFQ_FAMILY_CD21;
        m_hex_allowed = allowed ? 1 : 0;
        m_add_sof_button->setEnabled(allowed && sof_page_button_state());
        m_add_hex_button->setEnabled(allowed && m_cvp_value == 0);
      }
      if (m_cvp_value != 0) reset_cvp_state(true, true);
      refresh_generate_for_cvp_security();
      if (m_pr_modes[0] != 0) {
        m_pr_paths[1] = FIO_PATH("");
        m_pr_texts[1].clear();
      }
      break;
    }
    case FLASH_LOADER_DEVICE_TT:
      m_file_model->removeRow(selected.row(), parent);
      m_remove_button->setEnabled(false);
      break;
    // Lanes, Options and the other fixed rows cannot be removed. This path returns early and
    // leaves the selection as it is.
    default:
      MSG_INTERNAL_ERROR::report("Cannot delete this tree item type", CPFQ_MODULE, kArrangeSource, __LINE__);
      return;
  }
  clear_tree_selection();
  update_cvp_state();
}

void CPFQ_FRAME_WND::move_sof_file(bool up) {
  const QModelIndex selected = column0_index(m_file_tree->currentIndex());
  if (!selected.isValid()) return;
  if (get_item_data(selected)->tree_item_type != SOF_FILE_TT) {
    cpfq_debug(up ? "Can't move up a non-SOF file item" : "Can't move down a non-SOF file item");
    return;
  }
  // A file can move only among its siblings. An index without a parent gives no item here, and the
  // move ends.
  QStandardItem* parent = m_file_model->itemFromIndex(selected.parent());
  if (parent == nullptr) return;
  const int from = selected.row();
  const int to = up ? from - 1 : from + 1;
  if (to < 0 || to >= parent->rowCount()) return;
  // takeRow runs first and keeps the items, so the target counts in the shortened list. Moving row
  // 1 of three down leaves two rows and inserts at 2, which is the end.
  parent->insertRow(to, parent->takeRow(from));

  // Active Parallel in whichever list shows it (the flash devices' list
  // too).
  const bool active_parallel = mode_of_position(m_mode_position) == CPFQ_MODE_AP;
  auto record = [&](int row) -> TREE_ITEM* {
    const CPFQ_STANDARD_ITEM* cell = dynamic_cast<const CPFQ_STANDARD_ITEM*>(parent->child(row, 0));
    return cell != nullptr ? cell->item() : nullptr;
  };
  if (up) {
    m_down_button->setEnabled(true);
    if (to == 0) {
      m_up_button->setEnabled(false);
      // In Active Parallel the first file may not be compressed. The file that just arrived at row
      // 0 loses the setting and the right to it, and the one it pushed to row 1 gets the right
      // back.
      if (active_parallel) {
        TREE_ITEM* first = record(0);
        first->compression = false;
        first->compression_allowed = false;
        m_properties_button->setEnabled(false);
        if (TREE_ITEM* second = record(1)) second->compression_allowed = true;
      }
    }
  } else {
    m_up_button->setEnabled(true);
    if (to == parent->rowCount() - 1) m_down_button->setEnabled(false);
    // Moving the first file down brings its neighbour to row 0, and the rule for the first file
    // now falls on that neighbour.
    if (from == 0 && active_parallel) {
      TREE_ITEM* first = record(0);
      first->compression = false;
      first->compression_allowed = false;
    }
    // The moved file is at row 1 or lower here, never first, so compression is open to it again.
    record(to)->compression_allowed = true;
    m_properties_button->setEnabled(true);
  }
  m_file_tree->setFocus();
  // The current index follows the moved file, so pressing the button again moves the same file on.
  m_file_tree->setCurrentIndex(parent->child(to, 0)->index());
}

void CPFQ_FRAME_WND::on_click_up() { move_sof_file(true); }
void CPFQ_FRAME_WND::on_click_down() { move_sof_file(false); }
