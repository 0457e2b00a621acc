// Configuration via protocol (CvP): which SOF file may carry it, the
// "Create CvP files" box and the buttons that CvP switches off.
#include <QCheckBox>
#include <QPushButton>
#include <QStandardItem>

#include "core_msg.h"
#include "cpfq_frame_wnd.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"

namespace {

const char* const kCvpSource = "cpfq_frame_wnd";

}  // namespace

void CPFQ_FRAME_WND::refresh_for_cvp(bool reselect) {
  m_add_sof_button->setEnabled(sof_page_button_state());
  const bool has_selection = m_file_tree->currentIndex().isValid();
  if (m_cvp_value != 0) {
    if (reselect)
      on_selchange_file_tree();
    else
      m_add_file_button->setEnabled(false);
    m_add_hex_button->setEnabled(false);
  } else {
    if (has_selection) on_selchange_file_tree();
    m_add_hex_button->setEnabled(m_hex_allowed != 0);
  }
}

void CPFQ_FRAME_WND::update_cvp_support(PGM_CHAIN_ELEMENT* element, TREE_ITEM* item, bool new_element,
                                        const QModelIndex& parent) {
  std::uint32_t mask = item->allow_cvp_mode & 2u;
  if (element->is_advanced_family()) mask |= 1u;
  if (new_element) mask = (mask & ~2u) | (element->is_cvp_pcie_image() ? 2u : 0u);
  if (m_modes[mode_of_position(m_mode_position)].width == 1) mask |= 4u;
  if (m_sof_page_count == 1) mask |= 8u;
  if (m_hex_area_count == 0) mask |= 32u;

  int siblings = -1;
  if (parent.isValid()) {
    siblings = m_file_model->rowCount(column0_index(parent));
    if (siblings <= 0) MSG_INTERNAL_ERROR::report("child_count > 0", CPFQ_MODULE, kCvpSource, __LINE__);
  } else {
    const QModelIndex current = column0_index(m_file_tree->currentIndex());
    if (!current.isValid()) {
      siblings = 1;
    } else if (current.parent().isValid()) {
      siblings = m_file_model->rowCount(current.parent());
      if (siblings <= 0) MSG_INTERNAL_ERROR::report("child_count > 0", CPFQ_MODULE, kCvpSource, __LINE__);
    }
  }
  if (siblings == 1) mask |= 16u;
  item->allow_cvp_mode = mask;

  if (!is_cvp_mode_supported(mask)) {
    item->is_cvp_mode = false;
    m_cvp_value = 0;
    m_cvp_box->setChecked(false);
    m_cvp_box->setEnabled(false);
    m_generate_button->setEnabled(true);
    m_add_hex_button->setEnabled(m_hex_allowed != 0);
  } else {
    m_cvp_box->setEnabled(true);
  }
  if (new_element) update_cvp_state();
}

void CPFQ_FRAME_WND::for_each_page_sof_file(const std::function<void(TREE_ITEM*, const QModelIndex&)>& visit) {
  for (int r = 0; r < m_file_model->rowCount(); ++r) {
    const QModelIndex page = m_file_model->index(r, 0);
    if (get_item_data(page)->tree_item_type != SOF_DATA_TT) continue;
    for (int c = 0; c < m_file_model->rowCount(page); ++c) {
      const QModelIndex child = m_file_model->index(c, 0, page);
      TREE_ITEM* item = get_item_data(child);
      if (item->tree_item_type == SOF_FILE_TT) {
        visit(item, page);
      } else if (item->tree_item_type == BIT_TT) {
        for (int f = 0; f < m_file_model->rowCount(child); ++f) {
          TREE_ITEM* file = get_item_data(m_file_model->index(f, 0, child));
          if (file->tree_item_type == SOF_FILE_TT) visit(file, child);
        }
      }
    }
  }
}

void CPFQ_FRAME_WND::update_cvp_state() {
  bool visited = false;
  bool last_full = false;
  for_each_page_sof_file([&](TREE_ITEM* item, const QModelIndex& parent) {
    if (item->text.isEmpty()) return;
    PGM_CHAIN_ELEMENT scratch(PGM_DEVICE_INDEX::lookup_device(item->text.toLocal8Bit().constData()));
    update_cvp_support(&scratch, item, false, parent);
    visited = true;
    last_full = is_cvp_mode_supported(item->allow_cvp_mode);
  });
  if (!visited) {
    m_cvp_value = 0;
    m_cvp_box->setChecked(false);
    m_cvp_box->setEnabled(false);
    m_generate_button->setEnabled(true);
    m_add_hex_button->setEnabled(m_hex_allowed != 0);
  } else {
    m_cvp_box->setEnabled(last_full);
  }
}

void CPFQ_FRAME_WND::on_click_cvp() {
  const bool checked = m_cvp_box->isChecked();
  bool found = false;
  for_each_page_sof_file([&](TREE_ITEM* item, const QModelIndex& parent) {
    PGM_CHAIN_ELEMENT scratch(PGM_DEVICE_INDEX::lookup_device(item->text.toLocal8Bit().constData()));
    update_cvp_support(&scratch, item, false, parent);
    if (!(checked ^ item->is_cvp_mode))
      MSG_INTERNAL_ERROR::report("checked ^ tree_item->is_cvp_mode", CPFQ_MODULE, kCvpSource, __LINE__);
    if (!is_cvp_mode_supported(item->allow_cvp_mode))
      MSG_INTERNAL_ERROR::report("is_cvp_mode_supported(tree_item->allow_cvp_mode)", CPFQ_MODULE, kCvpSource, __LINE__);
    if (found) MSG_INTERNAL_ERROR::report("!found", CPFQ_MODULE, kCvpSource, __LINE__);
    item->is_cvp_mode = checked;
    found = true;
  });
  if (!found) {
    // Reported, and the box changes nothing.
    MSG_E* msg = new (CPFQ_MODULE, kCvpSource) MSG_E();
    msg->fill_args("%1!s!", "found");
    MSG_POST::post(msg);
    delete msg;
    return;
  }
  m_cvp_value = checked ? 1 : 0;
  refresh_for_cvp(false);
}
