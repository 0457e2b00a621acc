// The Properties button: the dialog of the selected row's kind, and the
// store-back of the encryption dialog's results.
#include "cpfq_properties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core_ini.h"
#include "core_msg.h"
#include "cpfq_bse_dlg.h"
#include "cpfq_frame_wnd.h"
#include "cpfq_hex_file_prop_dlg.h"
#include "cpfq_msgs.h"
#include "cpfq_nrb_prop_dlg.h"
#include "cpfq_sof_data_prop_dlg.h"
#include "cpfq_sof_file_prop_dlg.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"

namespace {

const char* const kPropertiesSource = "cpfq_frame_wnd";
// The family whose devices cannot both decompress and decrypt.
constexpr std::uint32_t kEncryptOrCompressFamily = 49;

// The read flag tells "not fetched yet" apart from "both switches off", so a default-built value
// means the settings are read at the next use.
struct SWITCHES {
  bool read = false;
  bool show_encryption_dialog = false;
  bool enable_key2 = false;
};

// Fetches both settings on the first call and serves the kept values after that. It returns a
// reference to the static so that cpfq_forget_properties_switches can overwrite it in place.
SWITCHES& switches() {
  static SWITCHES s;
  if (!s.read) {
    s.read = true;
    s.show_encryption_dialog = cfg_is_on("pgmw_show_encryption_dlg", false);
    s.enable_key2 = cfg_is_on("pgmw_enable_key2", false);
  }
  return s;
}

// Key length in bits of a family's devices (0: none known), and whether the
// family takes only one key.
struct KEY_FAMILY {
  std::uint32_t family;
  std::uint32_t bits;
  bool one_key;
};
// A family that is not in this table counts as having no known key length. Its bits stay 0, and
// is_key_text then refuses every text for it.
const KEY_FAMILY kKeyFamilies[] = {
    {6, 128, false},  {46, 128, false}, {47, 128, false}, {7, 256, false}, {42, 256, false}, {49, 256, false},
    {50, 256, false}, {51, 256, false}, {8, 256, true},   {9, 256, true},  {17, 256, true},  {48, 256, true},
};

// One hex digit carries four bits, so a 128-bit key must have exactly 32 digits and a 256-bit key
// 64. The test for 0 bits comes first because an empty text would otherwise match the length 0 and
// pass as a key.
bool is_key_text(const QString& text, std::uint32_t bits) {
  if (bits == 0 || text.length() != static_cast<int>(bits / 4)) return false;
  for (const QChar c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Gives lower-case digits without prefix or padding: 4096 becomes "1000".
QString hex_text(std::uint32_t value) { return QString::number(value, 16); }

}  // namespace

std::uint32_t cpfq_key_bits_of_family(std::uint32_t family) {
  for (const KEY_FAMILY& f : kKeyFamilies)
    if (f.family == family) return f.bits;
  return 0;
}

bool cpfq_show_encryption_dialog_switch() { return switches().show_encryption_dialog; }
bool cpfq_enable_key2_switch() { return switches().enable_key2; }
// The fresh value has its read flag off, which makes the next call of switches() fetch both
// settings again.
void cpfq_forget_properties_switches() { switches() = SWITCHES(); }

// Picks the dialog by the kind of the selected row; the run_ helpers show it and write accepted
// results into the record. Each helper lifts the wait cursor just around its dialog. A click with
// no valid row ends before any state is touched.
void CPFQ_FRAME_WND::on_click_properties() {
  const QModelIndex current = m_file_tree->currentIndex();
  (void)switches();
  AFCQ_WAIT_CURSOR wait;
  const QModelIndex index = column0_index(current);
  if (!index.isValid()) return;
  TREE_ITEM* item = get_item_data(index);
  // on_bse_set_properties_confirm takes its record from this member. In automation mode it runs
  // after this slot has returned, so the local pointer would not reach it.
  m_edit_item = item;
  const int pr_kind = pr_item_kind(item);
  switch (item->tree_item_type) {
    case MAIN_BLOCK_DATA_TT:
    case HEX_DATA_TT:
      run_hex_data_properties(item, index);
      break;
    case SOF_DATA_TT:
      run_sof_data_properties(item, index);
      break;
    case PMSF_FILE_TT:
    case SOF_FILE_TT:
      // The encryption dialog also carries the compression box, so a file gets one dialog or the
      // other, not both. The switch forces the encryption dialog even for a file without
      // encryption support.
      if (item->encryption_supported || switches().show_encryption_dialog)
        run_encryption_properties(item, pr_kind);
      else
        run_file_properties(item, pr_kind);
      break;
    case NAND_RESERVED_BLOCK_TT:
      run_reserved_block_properties();
      break;
    default:
      cpfq_debug("The selection does not have any properties.");
      break;
  }
  AFCQ_WAIT_CURSOR::end();
  if (index.isValid()) m_file_tree->setCurrentIndex(index);
  m_file_tree->setFocus();
}

// The record knows three addressing modes, the dialog two and a start address box. Mode 2 is
// therefore shown as mode 1 with the box ticked, and translated back after OK. The area and its
// single file must end up with the same mode and the same start address.
void CPFQ_FRAME_WND::run_hex_data_properties(TREE_ITEM* item, const QModelIndex& index) {
  CPFQ_HEX_FILE_PROP_DLG dialog(this);
  switch (item->addressing_mode) {
    case 0:
    case 1:
      dialog.m_addressing_mode = static_cast<std::uint32_t>(item->addressing_mode);
      break;
    case 2:
      dialog.m_addressing_mode = 1;
      dialog.m_start_box->setChecked(true);
      dialog.m_start_edit->setText(hex_text(item->offset));
      break;
    // A record with another mode value is shown as mode 0, and OK on an unchanged dialog then
    // really stores 0.
    default:
      dialog.m_addressing_mode = 0;
      break;
  }
  dialog.m_add_mode = false;
  dialog.m_title = CPFQ_HEX_DATA_PROPERTIES_TITLE;
  dialog.init_controls();
  dialog.setWindowTitle(CPFQ_HEX_DATA_PROPERTIES_TITLE);
  AFCQ_WAIT_CURSOR::end();
  const bool accepted = dialog.exec() == QDialog::Accepted;
  AFCQ_WAIT_CURSOR::begin();
  if (!accepted) return;

  TREE_ITEM* child = nullptr;
  if (m_file_model->rowCount(index) == 1) child = get_item_data(m_file_model->index(0, 0, index));
  const int row = index.row();
  // The two text setters find their cells by row number, so they run before the sort, which can
  // move the row.
  auto refresh = [this, item, row]() {
    set_properties_text(item, row);
    set_start_address_text(item, row);
    sort_top_rows();
  };
  if (dialog.m_addressing_mode == 0) {
    if (item->addressing_mode == 0) return;
    item->addressing_mode = 0;
    if (child == nullptr) {
      item->start_address = 0;
      set_properties_text(item, row);
      set_start_address_text(item, row);
      return;
    }
    // Mode and offset are set before the recomputation, which does nothing in mode 1. With offset
    // 0 the start becomes the lowest data address of the file: data from 0x200 on gives 0x200 for
    // the file and the area.
    child->addressing_mode = 0;
    child->offset = 0;
    recompute_hex_file_start(child);
    item->start_address = child->start_address;
    refresh();
    return;
  }
  // There is no early return for an unchanged mode here, since the typed address may differ while
  // the mode stays 2.
  if (dialog.m_start_box->isChecked()) {
    const std::uint32_t start = dialog.m_start_edit->get_hex_uint();
    item->offset = start;
    // This value stands for an empty area. With a file, the start is offset plus lowest data
    // address instead: 0x1000 typed and data from 0x200 on give 0x1200.
    item->start_address = start;
    item->addressing_mode = 2;
    if (child != nullptr) {
      child->addressing_mode = 2;
      child->offset = start;
      recompute_hex_file_start(child);
      item->start_address = child->start_address;
    }
    refresh();
    return;
  }
  // In mode 1 the start is held as 0 for the area and its file, and the file is not read.
  if (item->addressing_mode == 1) return;
  item->addressing_mode = 1;
  item->start_address = 0;
  if (child != nullptr) {
    child->addressing_mode = 1;
    child->start_address = 0;
  }
  refresh();
}

// Edits the page flags, name, addressing and range of a SOF area. Nothing is written to the record
// before the dialog is accepted, so Cancel needs no undo.
void CPFQ_FRAME_WND::run_sof_data_properties(TREE_ITEM* item, const QModelIndex& index) {
  CPFQ_SOF_DATA_PROP_DLG dialog(this);
  const int mode = mode_of_position(m_mode_position);
  const std::uint32_t family = device_kind(m_device_combo->currentText());
  dialog.m_start_mode_allowed = mode == CPFQ_MODE_AS || mode == CPFQ_MODE_AS_X4 || family == DEV_FAMILY_ASC || family == CPFQ_FAMILY_FLASH ||
                                m_cdo_options.setup != 0;
  dialog.m_address_mode = item->page_addressing;
  for (int i = 0; i < 8; ++i) dialog.m_page_flags[i] = item->pages[i];
  // Taken before the dialog opens, as the yardstick for telling whether the user typed a name of
  // their own.
  const QString automatic = get_page_name(item, true);
  dialog.m_comment = (item->page_name.isEmpty() ? automatic : item->page_name).toLocal8Bit().toStdString();
  dialog.init_controls();
  // The fields show the record's range in the modes that keep one.
  if (dialog.m_start_edit->isEnabled()) dialog.m_start_edit->setText(hex_text(item->start_address));
  if (dialog.m_end_edit->isEnabled()) dialog.m_end_edit->setText(hex_text(item->end_address));
  AFCQ_WAIT_CURSOR::end();
  const bool accepted = dialog.exec() == QDialog::Accepted;
  AFCQ_WAIT_CURSOR::begin();
  if (!accepted) return;
  for (int i = 0; i < 8; ++i) item->pages[i] = dialog.m_page_flags[i];
  const QString comment = QString::fromLocal8Bit(dialog.get_comment().c_str());
  // An untouched comment still equals the earlier automatic name, and the name is then built anew.
  // That must come after the page flags are stored, so that it is built from the record with the
  // new flags. A comment that differs is kept as typed.
  item->page_name = comment != automatic ? comment : get_page_name(item, true);
  const int row = index.row();
  set_cell(row, 1, item->page_name);
  item->page_addressing = dialog.m_address_mode;
  item->start_address = dialog.m_start_edit->get_hex_uint();
  item->end_address = dialog.m_end_edit->get_hex_uint();
  set_start_address_text(item, row);
  sort_top_rows();
}

// Without usable compression there is no dialog at all, also for a partial-reconfiguration image.
void CPFQ_FRAME_WND::run_file_properties(TREE_ITEM* item, int pr_kind) {
  if (!item->compression_supported || !item->compression_allowed) return;
  CPFQ_SOF_FILE_PROP_DLG dialog(this, pr_kind);
  // The same two conditions guard filling the extra boxes and reading them back. A record of
  // another kind thus keeps its stored values instead of taking the state of boxes that were not
  // filled.
  const bool pr = item->pr_capable && item->pr_image;
  const bool sof = item->tree_item_type == SOF_FILE_TT && pr;
  const bool pmsf = item->tree_item_type == PMSF_FILE_TT && pr;
  dialog.m_compression_box->setChecked(item->compression);
  if (sof) dialog.m_decompression_box->setChecked(item->pr_decompression);
  if (pmsf) {
    dialog.m_scrub_box->setChecked(item->scrub_mode);
    dialog.m_memory_box->setChecked(item->write_memory_contents);
  }
  AFCQ_WAIT_CURSOR::end();
  const bool accepted = dialog.exec() == QDialog::Accepted;
  AFCQ_WAIT_CURSOR::begin();
  if (!accepted) return;
  item->compression = dialog.m_compression_box->isChecked();
  if (sof) item->pr_decompression = dialog.m_decompression_box->isChecked();
  if (pmsf) {
    item->scrub_mode = dialog.m_scrub_box->isChecked();
    item->write_memory_contents = dialog.m_memory_box->isChecked();
  }
}

// The block's address is held by the window and not by the row's record, which is why no item is
// passed in. Cancel leaves both the member and the shown address as they were.
void CPFQ_FRAME_WND::run_reserved_block_properties() {
  std::uint32_t size = 0;
  const bool nand = device_flag_and_value(m_device_combo->currentText(), &size);
  if (!nand) MSG_INTERNAL_ERROR::report("is_nand", CPFQ_MODULE, kPropertiesSource, __LINE__);
  CPFQ_NRB_PROP_DLG dialog(this, m_nand_reserved_start, m_options_start, size);
  AFCQ_WAIT_CURSOR::end();
  const bool accepted = dialog.exec() == QDialog::Accepted;
  AFCQ_WAIT_CURSOR::begin();
  if (!accepted) return;
  m_nand_reserved_start = dialog.m_start_address;
  set_reserved_block_address(m_nand_reserved_start, true);
}

// Fills the encryption dialog from the record and runs it in one of two ways. Normally it is
// modal, and the results are stored on return. While m_modeless_dialogs is set it is only shown,
// and on_bse_set_properties_confirm has to be called later to store the results and delete it.
void CPFQ_FRAME_WND::run_encryption_properties(TREE_ITEM* item, int pr_kind) {
  delete m_bse_dlg;  // one left open by the automation
  m_bse_dlg = new CPFQ_BSE_DLG(this, item->allow_cvp_mode, pr_kind);
  CPFQ_BSE_DLG* dialog = m_bse_dlg;

  // The family table can lower this count to one but does not raise it. Family 8 ends with one key
  // whatever the support level; family 7 keeps the count chosen here.
  m_key_count = m_aes_support_level != 0 ? 1 : 2;
  // Cleared for each dialog, so that an unknown device does not inherit the key length or family
  // of the file edited before.
  m_key_bits = 0;
  m_family_code = 0;
  const QByteArray device_name = item->text.toLocal8Bit();
  const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(device_name.constData());
  bool known = false;
  if (device != nullptr) {
    m_family_code = device->get_family();
    for (const KEY_FAMILY& f : kKeyFamilies) {
      if (f.family != m_family_code) continue;
      m_key_bits = f.bits;
      if (f.one_key) m_key_count = 1;
      known = true;
    }
  }
  if (!known) cpfq_debug("Don't have a key length value for %s", device_name.constData());

  dialog->m_n_key_bits = m_key_bits;
  // The switch opens the second key in the dialog only. m_key_count is left alone, so a chain
  // element may still be given a count of 1.
  if (m_key_count == 2 || switches().enable_key2) dialog->m_key2_supported = true;
  if (item->chain_element != nullptr) {
    dialog->set_kpf_path(FIO_PATH(item->chain_element->get_kpf_path()));
    // The dialog gets a plain pointer and the record keeps the element; it is deleted and replaced
    // only when changed settings are confirmed.
    dialog->m_existing_element = item->chain_element;
    item->chain_element->set_key_count(m_key_count);
    item->chain_element->set_key_length(m_key_bits);
  }
  dialog->m_compression_box->setChecked(item->compression);
  dialog->m_cvp_box->setChecked(item->is_cvp_mode);
  dialog->m_sof_path = item->path;
  dialog->m_encryption = item->encryption;
  const bool pr = item->pr_capable && item->pr_image;
  if (item->tree_item_type == SOF_FILE_TT && pr) {
    dialog->m_pr_decompression_box->setChecked(item->pr_decompression);
    dialog->m_pr_decryption_box->setChecked(item->pr_decryption);
  }
  if (item->tree_item_type == PMSF_FILE_TT && pr) {
    dialog->m_scrub_box->setChecked(item->scrub_mode);
    dialog->m_memory_box->setChecked(item->write_memory_contents);
  }
  dialog->m_config_scheme = static_cast<PGMIO_CONFIG_SCHEME>(m_modes[mode_of_position(m_mode_position)].scheme);
  dialog->m_modified = true;
  dialog->m_show_keys = item->show_keys;
  dialog->m_show_key_box->setChecked(item->show_keys);
  dialog->initialize();
  // Records keep key names; a stored text is offered as a key only when it
  // has the form of one.
  if (is_key_text(item->key_texts[0], m_key_bits)) dialog->add_key1_entry("KEY1", item->key_texts[0]);
  if (is_key_text(item->key_texts[1], m_key_bits)) dialog->add_key2_entry("KEY1", item->key_texts[1]);

  AFCQ_WAIT_CURSOR::end();
  // show() returns at once, so the dialog must outlive this call. m_bse_dlg keeps it until the
  // confirm slot or the next run of this method deletes it.
  if (m_modeless_dialogs != 0) {
    dialog->m_automation = true;
    dialog->show();
    return;
  }
  const bool accepted = dialog->exec() == QDialog::Accepted;
  // Called for Cancel too: the slot then stores nothing but still does its automation clean-up.
  on_bse_set_properties_confirm(accepted);
  // Deletes through the member and not through the local pointer. If the slot has already deleted
  // the dialog, the member is null and this does nothing.
  delete m_bse_dlg;
  m_bse_dlg = nullptr;
}

// Copies the accepted dialog into the record that was being edited, then brings the window's
// buttons in line. It relies on m_bse_dlg, m_edit_item and the key count, key bits and family that
// run_encryption_properties left in the window.
void CPFQ_FRAME_WND::on_bse_set_properties_confirm(bool confirm) {
  AFCQ_WAIT_CURSOR wait;
  CPFQ_BSE_DLG* dialog = m_bse_dlg;
  TREE_ITEM* item = m_edit_item;
  if (confirm && dialog != nullptr && item != nullptr) {
    item->compression = dialog->m_compression_box->isChecked();
    item->show_keys = dialog->m_show_keys;
    item->is_cvp_mode = dialog->m_cvp_box->isChecked();
    m_cvp_value = item->is_cvp_mode ? 1 : 0;
    const bool pr = item->pr_capable && item->pr_image;
    if (item->tree_item_type == SOF_FILE_TT && pr) {
      item->pr_decompression = dialog->m_pr_decompression_box->isChecked();
      item->pr_decryption = dialog->m_pr_decryption_box->isChecked();
    }
    if (item->tree_item_type == PMSF_FILE_TT && pr) {
      item->scrub_mode = dialog->m_scrub_box->isChecked();
      item->write_memory_contents = dialog->m_memory_box->isChecked();
    }
    // Encryption state, key names and chain element are replaced together, and only if the dialog
    // reports a change. Otherwise the record keeps them, and just the KPF path is brought up to
    // date.
    if (dialog->m_bse_changed) {
      item->encryption = dialog->m_encryption;
      item->keys_unset = false;
      for (int i = 0; i < 4; ++i) item->key_texts[i] = QString::fromLocal8Bit(dialog->get_key_text(i).c_str());
      delete item->chain_element;
      item->chain_element = dialog->m_chain_element;
      // The record has taken the element over; clearing the dialog's pointer leaves it with a
      // single owner.
      dialog->m_chain_element = nullptr;
      if (item->chain_element != nullptr) {
        item->chain_element->set_key_count(m_key_count);
        item->chain_element->set_key_length(m_key_bits);
        item->chain_element->set_key1_file_path(dialog->get_key1_file().text());
        item->chain_element->set_key2_file_path(dialog->get_key2_file().text());
        item->chain_element->set_key1_id(dialog->get_key_text(0));
        item->chain_element->set_key2_id(dialog->get_key_text(1));
      }
    } else if (item->chain_element != nullptr) {
      // An empty path is stored when m_gen_kpf is off, which removes a path set earlier.
      item->chain_element->set_kpf_path(dialog->m_gen_kpf ? dialog->get_kpf_path().text() : std::string());
    }
    // Encryption wins over compression for this family. With both boxes on, the compression flag
    // stored above is taken back and the user is told. It therefore has to come after that store.
    if (dialog->m_compression_box->isChecked() && dialog->m_encryption && m_family_code == kEncryptOrCompressFamily) {
      item->compression = false;
      MSG_O* msg = make_msg_OCPFQ_CANT_USE_ENCRYPTION_WITH_COMPRESSION(item->text.toLocal8Bit().constData());
      if (msg == nullptr) MSG_INTERNAL_ERROR::report("msg != NULL", CPFQ_MODULE, kPropertiesSource, __LINE__);
      AFCQ_WAIT_CURSOR::end();
      msg->prompt();
      AFCQ_WAIT_CURSOR::begin();
      delete msg;
    }
    if (!m_file_tree->currentIndex().isValid())
      MSG_INTERNAL_ERROR::report("m_file_tree->currentIndex().isValid()", CPFQ_MODULE, kPropertiesSource, __LINE__);
    // The CvP flag stored above decides whether the area may take more files, so the button rules
    // are run again. They work on the current row, hence the check before.
    if (item->tree_item_type == SOF_FILE_TT) on_selchange_file_tree();
    // Set after the selection update, so that the box shows the value that is in force at the end.
    m_cvp_box->setChecked(m_cvp_value != 0);
    // Also when encryption went off with the element: Generate comes back.
    check_cvp_security_clock(item->chain_element, item);
  }
  // In automation mode the dialog goes and the window leaves the mode, also
  // when the driver cleared the dialog's own flag to let OK accept.
  if (dialog != nullptr && (dialog->m_automation || m_modeless_dialogs != 0)) {
    delete m_bse_dlg;
    m_bse_dlg = nullptr;
    m_modeless_dialogs = 0;
  }
}
