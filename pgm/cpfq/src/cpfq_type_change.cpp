// Changes of the programming-file type, the configuration device and the
// mode: the controls that go with each, and the input tree they start with.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core_gen.h"
#include "core_msg.h"
#include "cpfq_frame_wnd.h"
#include "cpfq_msgs.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"

#include <vector>

namespace {

const char* const kTypeChangeSource = "cpfq_frame_wnd";

// How a type row picks its initial device; default_device_index turns the choice into a list
// position.
enum DEVICE_DEFAULT { kNoneDevice, kEnhancedDevice, kFirstDevice };

// Controls of one type row.
struct TYPE_ROW_SETTINGS {
  bool options;
  // Filter for fill_device_combo.
  int device_filter;
  DEVICE_DEFAULT device_default;
  bool device_combo;
  // List handed to set_mode_list; the next field is the mode selected in it.
  int mode_list;
  int mode;
  bool mode_combo;
  bool diff_combo;  // on: the row is kept; off: row 0
  bool memory_map;
  // Applied after reset_type_state has switched the button on, so -1 leaves it on.
  int advanced;     // -1 unchanged, 0 off, 1 on
  // Can only switch Save off; reset_type_state switches it on first.
  bool save_off;
  bool data_allowed;  // Add Hex Data and Add Sof Page
};

// Indexed by the row of the type combo, so the entries must stay in the combo's order. Row 7, for
// example, lists only serial devices, selects the first, lets the user change it, and starts mode
// list 2 at mode 9.
const TYPE_ROW_SETTINGS kTypeRowSettings[CPFQ_N_FILE_TYPES] = {
    /* 0 */ {true, 3, kNoneDevice, false, 0, 0, true, false, false, -1, false, false},
    /* 1 */ {true, 0, kEnhancedDevice, true, 3, 0, true, false, true, -1, false, true},
    /* 2 */ {false, 3, kNoneDevice, false, 0, 0, true, false, false, 1, false, false},
    /* 3 */ {false, 3, kNoneDevice, false, 0, 0, true, false, false, -1, false, false},
    /* 4 */ {false, 3, kNoneDevice, false, 3, 0, false, true, true, -1, false, false},
    /* 5 */ {false, 3, kNoneDevice, false, 3, 0, false, true, true, -1, false, false},
    /* 6 */ {false, 3, kNoneDevice, false, 2, 9, true, false, false, -1, false, false},
    /* 7 */ {false, 1, kFirstDevice, true, 2, 9, true, false, true, -1, false, true},
    /* 8 */ {false, 3, kNoneDevice, false, 0, 0, false, false, false, 0, true, false},
    /* 9 */ {false, 3, kNoneDevice, false, 0, 0, false, false, false, 0, true, false},
    /* 10 */ {false, 3, kNoneDevice, false, 0, 0, false, false, false, 0, true, false},
    /* 11 */ {false, 3, kNoneDevice, false, 0, 0, false, false, false, 0, true, false},
    /* 12 */ {false, 3, kNoneDevice, false, 0, 0, false, false, false, 0, false, false},
    /* 13 */ {false, 3, kEnhancedDevice, false, 3, 0, false, false, false, -1, false, false},
};

// The table index of the row's default device.
int default_device_index(const TYPE_ROW_SETTINGS& s, int none_index, int enhanced_index) {
  return s.device_default == kNoneDevice ? none_index : s.device_default == kEnhancedDevice ? enhanced_index : 0;
}

}  // namespace

// A row outside the table, such as the -1 of an empty combo, is read as the Programmer Object File
// row.
int CPFQ_FRAME_WND::type_row_mode_list(int row) {
  return kTypeRowSettings[row >= 0 && row < CPFQ_N_FILE_TYPES ? row : CPFQ_TYPE_POF].mode_list;
}

bool CPFQ_FRAME_WND::type_row_mode_combo(int row) {
  return kTypeRowSettings[row >= 0 && row < CPFQ_N_FILE_TYPES ? row : CPFQ_TYPE_POF].mode_combo;
}

// For a Programmer Object File the shown device decides the list; other types take it from the
// table. The family cases must agree with the lists on_selchange_device sets, since
// on_selchange_data_width uses this result to keep or replace the list.
int CPFQ_FRAME_WND::offered_mode_list(int row, std::uint32_t family) {
  if (row != CPFQ_TYPE_POF) return type_row_mode_list(row);
  if (family == DEV_FAMILY_ASC) return 2;
  if (family == CPFQ_FAMILY_CD20 || family == CPFQ_FAMILY_CD21 || family == CPFQ_FAMILY_FLASH) return 1;
  return CPFQ_MODE_LIST_ALL;
}

bool CPFQ_FRAME_WND::mode_list_has(int list, int mode) {
  // The full list is checked by range alone; other list numbers index the table of modes.
  if (list == CPFQ_MODE_LIST_ALL) return mode >= 0 && mode < CPFQ_N_MODES;
  const CPFQ_MODE_LIST& modes = m_mode_list_for_type[list];
  for (int i = 0; i < modes.n_modes; ++i)
    if (modes.modes[i] == mode) return true;
  return false;
}

// Reads both combos directly, so the answer matches what is shown even while m_device_name still
// holds an earlier device.
bool CPFQ_FRAME_WND::data_areas_allowed() {
  const int row = m_type_combo->currentIndex();
  if (row < 0 || row >= CPFQ_N_FILE_TYPES || !kTypeRowSettings[row].data_allowed) return false;
  // The configuration devices of families 20 and 21 take one page of SOF
  // data and no HEX data.
  const std::uint32_t family = device_kind(m_device_combo->currentText());
  return row != CPFQ_TYPE_POF || (family != CPFQ_FAMILY_CD20 && family != CPFQ_FAMILY_CD21);
}

// Gives each type a neutral start, so that what an earlier type left in the m_pr_ arrays or
// switched off does not carry over. It has to run before the table row is applied, because the row
// only names deviations.
void CPFQ_FRAME_WND::reset_type_state() {
  for (std::uint8_t& mode : m_pr_modes) mode = 0;
  for (FIO_PATH& path : m_pr_paths) path = FIO_PATH();
  for (QString& text : m_pr_texts) text.clear();
  m_advanced_button->setEnabled(true);
  m_save_button->setEnabled(true);
}

// Puts the controls in the state the table gives for the type, then builds its default input tree.
// The device list comes before the tree, because add_options_item decides from the selected
// device.
void CPFQ_FRAME_WND::on_selchange_file_type() {
  int row = m_type_combo->currentIndex();
  // Selecting the same type again must not clear the user's tree.
  if (row == m_type_row) return;
  // While set, on_selchange_device rebuilds the tree even if the device family is the same. It is
  // cleared at the end of this method, after that call.
  m_type_changing = 1;
  m_is_nand = 0;
  m_type_row = row;
  m_add_file_button->setText(CPFQ_ADD_FILE_TEXT);

  clear_file_tree();
  reset_type_state();

  // Only the local row is replaced; m_type_row keeps the combo's own value for the comparison
  // above.
  if (row < 0 || row >= CPFQ_N_FILE_TYPES) row = CPFQ_TYPE_POF;
  const TYPE_ROW_SETTINGS& s = kTypeRowSettings[row];
  m_options_button->setEnabled(s.options);
  // The default applies only when the device shown so far is missing from the new list.
  fill_device_combo(s.device_filter, default_device_index(s, m_none_index, m_enhanced_default));
  m_device_combo->setEnabled(s.device_combo);
  set_mode_list(s.mode_list, s.mode, true);
  m_mode_combo->setEnabled(s.mode_combo);
  m_diff_combo->setEnabled(s.diff_combo);
  if (!s.diff_combo) m_diff_combo->setCurrentIndex(0);
  m_map_box->setEnabled(s.memory_map);
  if (!s.memory_map) {
    // Unticked and cleared as well as disabled, so a choice made for an earlier type does not
    // linger.
    m_map_box->setChecked(false);
    m_map_value = 0;
  }
  if (s.advanced >= 0) m_advanced_button->setEnabled(s.advanced != 0);
  if (s.save_off) m_save_button->setEnabled(false);
  if (s.data_allowed)
    set_data_buttons(true, true);
  else
    set_data_buttons(false, false);

  m_output_path.set_extension(fio_get_extension_string(output_extension_type()));
  m_filename_edit->setText(QString::fromLocal8Bit(m_output_path.c_str()));

  // The PMSF type sets entry 0, the types after it the entries that follow. This precedes the tree
  // because set_properties_text leaves cells alone while entry 0 is set.
  if (row >= CPFQ_TYPE_PMSF && row <= CPFQ_TYPE_MERGED_PMSF) m_pr_modes[row - CPFQ_TYPE_PMSF] = 1;

  // The default tree of the type.
  auto area = [this](int row_index, int kind, std::uint32_t page_mask, const QString& label, bool start) {
    // Returns the next free row, so in area(area(0, ...), ...) the inner call adds row 0 and the
    // outer one row 1.
    TREE_ITEM* item = new TREE_ITEM(kind, FIO_PATH(label.toStdString()), QString(), page_mask, 3);
    return add_tree_item(row_index, 0, item, start);
  };
  const QString& sof = m_area_names[SOF_DATA_TT];
  const QString& pof = m_area_names[POF_DATA_TT];
  switch (row) {
    case CPFQ_TYPE_POF: {
      // next is 0 without an Options row, 1 with Options alone, and 2 when a NAND reserved block
      // follows it.
      const int next = add_options_item(0, true);
      add_data_area(next, 0, SOF_DATA_TT, 0);
      break;
    }
    case CPFQ_TYPE_POF_REMOTE_UPDATE:
    case CPFQ_TYPE_POF_LOCAL_UPDATE:
      // Two page areas: the one named for the POF on page 0 (mask 1), the SOF one on page 1 (mask
      // 2). Both are of kind SOF_DATA_TT, so the page count becomes 2.
      area(area(0, SOF_DATA_TT, 1u, pof, false), SOF_DATA_TT, 2u, sof, false);
      break;
    case CPFQ_TYPE_RPD:
    case CPFQ_TYPE_HEXOUT_KFDE:
      area(0, SOF_DATA_TT, 1u, pof, false);
      break;
    case CPFQ_TYPE_JIC:
      // The loader row shows no address; the page added by add_data_area shows one.
      add_data_area(area(0, FLASH_LOADER_TT, 1u, m_area_names[FLASH_LOADER_TT], false), 0, SOF_DATA_TT, 0);
      break;
    case CPFQ_TYPE_PMSF:
      area(area(0, MSF_DATA_TT, 1u, m_area_names[MSF_DATA_TT], false), SOF_DATA_TT, 1u, sof, false);
      break;
    case CPFQ_TYPE_RBF_PR:
    case CPFQ_TYPE_MERGED_PMSF:
      area(0, PMSF_DATA_TT, 1u, m_area_names[PMSF_DATA_TT], false);
      break;
    case CPFQ_TYPE_MSF:
      area(0, MSF_DATA_TT, 1u, m_area_names[MSF_DATA_TT], false);
      break;
    default:
      area(0, SOF_DATA_TT, 1u, sof, false);
      break;
  }
  m_hex_allowed = (row == CPFQ_TYPE_POF || row == CPFQ_TYPE_JIC) ? 1 : 0;

  update_rpd_box(device_kind(m_device_combo->currentText()));
  // Brings the mode list and the controls in line with the selected device and builds the tree
  // again for it. While a setup is being opened this is left out and the tree built above stands.
  if (row == CPFQ_TYPE_POF && m_opening_setup == 0) on_selchange_device();
  m_type_changing = 0;
}

// Compares the new device with the previous one and rebuilds mode list and tree only where the
// difference matters. Picking another device of the same family therefore keeps the user's inputs,
// unless one of the other conditions below holds.
void CPFQ_FRAME_WND::on_selchange_device() {
  // Must be read before m_device_name is overwritten in the next statement.
  const std::uint32_t old_family = device_kind(m_device_name);
  m_device_name = m_device_combo->currentText();
  const QByteArray name = m_device_name.toLocal8Bit();
  std::uint32_t family = 0;
  bool nand = false;
  std::uint32_t size = 0;
  for (int i = 0; i < m_device_count; ++i) {
    if (gen_strcmp(m_devices[i].name.c_str(), name.constData()) != 0) continue;
    family = m_devices[i].family;
    nand = m_devices[i].nand;
    size = m_devices[i].size;
    break;
  }
  // True when only one of the two devices is NAND, or when the reserved block would start past the
  // end of the new one: a start of 0x7D60000 does not fit a device of 0x4000000 bytes. Evaluated
  // before m_is_nand takes its new value.
  const bool nand_changed =
      (nand != (m_is_nand != 0)) || (nand && m_is_nand != 0 && m_nand_reserved_start > size);
  m_is_nand = nand ? 1 : 0;
  // 0xFFFFFFFF stands for no NAND device.
  m_nand_size = nand ? size : 0xFFFFFFFFu;

  if (family != old_family || m_type_changing != 0 || nand_changed || m_older_format != 0) {
    switch (family) {
      case DEV_FAMILY_ASC:
        m_options_button->setEnabled(false);
        // Serial devices get mode list 2 at mode 9 and a single page, with no Options row.
        set_mode_list(2, 9, true);
        m_map_box->setEnabled(true);
        clear_file_tree();
        add_data_area(0, 0, SOF_DATA_TT, 0);
        set_data_buttons(true, true);
        break;
      case CPFQ_FAMILY_CD20:
      case CPFQ_FAMILY_CD21:
        m_options_button->setEnabled(true);
        set_mode_list(1, 0, true);
        // One fixed mode, a single page and no further data, in agreement with data_areas_allowed.
        // The Properties cell of the page is blanked too, though its record keeps the page name.
        m_mode_combo->setEnabled(false);
        m_map_box->setEnabled(false);
        m_map_box->setChecked(false);
        m_map_value = 0;
        clear_file_tree();
        add_data_area(0, 0, SOF_DATA_TT, 0);
        set_cell(0, 1, QString());
        set_data_buttons(false, false);
        break;
      case CPFQ_FAMILY_FLASH: {
        set_mode_list(1, 0, true);
        m_options_button->setEnabled(is_not_active_parallel());
        m_mode_combo->setEnabled(true);
        m_map_box->setEnabled(true);
        clear_file_tree();
        // clear_file_tree has just zeroed m_options_start, so Options begins at 0. A NAND device
        // also gets its reserved block before the page.
        const int next = add_options_item(0, true);
        add_data_area(next, 0, SOF_DATA_TT, 0);
        set_data_buttons(true, true);
        break;
      }
      default: {
        m_options_button->setEnabled(true);
        set_mode_list(CPFQ_MODE_LIST_ALL, 0, true);
        m_mode_combo->setEnabled(true);
        m_map_box->setEnabled(true);
        clear_file_tree();
        // The flash family has its own case, so of the devices that arrive here only KFDE ones
        // receive an Options row.
        const int next = add_options_item(0, true);
        add_data_area(next, 0, SOF_DATA_TT, 0);
        set_data_buttons(true, true);
        break;
      }
    }
  }

  // Runs even when the tree was kept, because the dummy-clock values come from the individual
  // device and not only from its family.
  apply_device_family_settings(family);
}

void CPFQ_FRAME_WND::apply_device_family_settings(std::uint32_t family) {
  update_rpd_box(family);
  if (family == DEV_FAMILY_ASC) {
    apply_dummy_clock_defaults();
  } else {
    // Dummy-clock values apply only to serial configuration devices.
    m_advanced_options.set_asc_asx1_dummy_clk(m_advanced_options.get_asc_asx1_dummy_clk() & 0x7F);
    m_advanced_options.set_asc_asx4_dummy_clk(m_advanced_options.get_asc_asx4_dummy_clk() & 0x7F);
  }
}

void CPFQ_FRAME_WND::update_rpd_box(std::uint32_t family) {
  // The config data of a serial configuration device that the user chose:
  // only the types that let the user choose the device offer it (an update
  // image's device comes from its POF, the other types convert for none).
  const int type = m_type_combo->currentIndex();
  const bool offered = family == DEV_FAMILY_ASC && (type == CPFQ_TYPE_POF || type == CPFQ_TYPE_JIC);
  // Unticked before it is disabled, so the box does not stay ticked where the user cannot change
  // it.
  if (!offered) m_rpd_box->setChecked(false);
  m_rpd_box->setEnabled(offered);
}

// Brings the device name, NAND flag and size in line with the combo without touching the tree. The
// mode handler calls it after refilling the list, before it adds areas that depend on the device.
void CPFQ_FRAME_WND::take_selected_device() {
  m_device_name = m_device_combo->currentText();
  std::uint32_t size = 0;
  m_is_nand = device_flag_and_value(m_device_name, &size) ? 1 : 0;
  m_nand_size = m_is_nand != 0 ? size : 0xFFFFFFFFu;
}

void CPFQ_FRAME_WND::apply_dummy_clock_defaults() {
  // The selected device must be a serial configuration device; apply_device_family_settings calls
  // this for that family only.
  const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(m_device_name.toLocal8Bit().constData());
  if (device == nullptr || device->get_family() != DEV_FAMILY_ASC)
    MSG_INTERNAL_ERROR::report("device != NULL && device->get_family_type() == DEV_FAMILY_ASC", CPFQ_MODULE, kTypeChangeSource,
                               __LINE__);
  const std::vector<PGMIO_PCF_FILE_INFO>& list = device->get_pcf_info()->get_pcf_file_info(device->get_name());
  if (list.empty()) MSG_INTERNAL_ERROR::report("tree_list != NULL", CPFQ_MODULE, kTypeChangeSource, __LINE__);
  const std::uint32_t word = list.front().get_info_word();
  const std::uint8_t asx1 = m_advanced_options.get_asc_asx1_dummy_clk();
  const std::uint8_t asx4 = m_advanced_options.get_asc_asx4_dummy_clk();
  // Without this bit the counts do not apply to the device: bit 7 goes off in both values and
  // whatever they hold is kept.
  if ((word & 0x10000u) == 0) {
    m_advanced_options.set_asc_asx1_dummy_clk(asx1 & 0x7F);
    m_advanced_options.set_asc_asx4_dummy_clk(asx4 & 0x7F);
    return;
  }
  // Bit 6: a value is present (it is kept); bit 7: it applies to this device.
  auto value = [](std::uint8_t stored, std::uint32_t count) {
    // A value already present wins over the device's count. With stored 0x4A the result is 0xCA;
    // with bit 6 clear and a count of 8 it is 0xC8.
    return static_cast<std::uint8_t>((stored & 0x40) != 0 ? (stored | 0x80) : ((count & 0xF) | 0xC0));
  };
  // The x1 count sits in bits 4 to 7 of the word, the x4 count in bits 8 to 11. A word of 0x10840
  // gives 4 and 8.
  m_advanced_options.set_asc_asx1_dummy_clk(value(asx1, word >> 4));
  m_advanced_options.set_asc_asx4_dummy_clk(value(asx4, word >> 8));
}

// Changes the device list and the tree when the new mode needs other devices, then adapts what
// stays: mode list, Bit lanes, buttons and compression. The tree is replaced on entering a serial
// mode or mode 11 and on leaving them for another mode; between ordinary modes the inputs are
// kept.
void CPFQ_FRAME_WND::on_selchange_data_width() {
  // Taken before m_mode_position moves, as it tells which kind of mode is being left.
  const int old_mode = mode_of_position(m_mode_position);
  const int position = m_mode_combo->currentIndex();
  if (position == m_mode_position) return;
  m_mode_position = position;
  const int mode = mode_of_position(position);
  // split_sof_data_into_bits takes its number of lanes from here.
  m_stream_count = m_modes[mode].streams;
  const bool old_serial = old_mode == 9 || old_mode == 10;
  // Compared further down to see whether this mode change brought another device.
  const QString device_before = m_device_name;

  // A device list filled anew may show another device: its NAND flag goes
  // with it, and a NAND flash keeps its reserved block in every tree.
  const int type_row = m_type_combo->currentIndex();
  if ((mode == 9 || mode == 10) && !old_serial) {
    m_options_button->setEnabled(false);
    // Each serial mode has its own default, counted within the serial devices.
    bring_mode_device(1, mode == 9 ? m_as_default : m_as_x4_default);
    clear_file_tree();
    add_data_area(0, 0, SOF_DATA_TT, 0);
  } else if (mode == 11) {
    m_options_button->setEnabled(false);
    bring_mode_device(2, m_flash_default);
    clear_file_tree();
    add_data_area(0, 0, SOF_DATA_TT, 0);
    // The three inputs of this mode become children of the page area at row 0.
    add_labelled_area(0, 1, CONFIGURATION_MASTER_TT, QString(), false);
    add_labelled_area(0, 1, HIGH_BYTE_TT, QString(), false);
    add_labelled_area(0, 1, LOW_BYTE_TT, QString(), false);
    // The block is added below the page area at row 1, and a result other than 1 means it really
    // was added. Sorting then lifts it above the page.
    if (add_nand_reserved_block(1) != 1) sort_top_rows();
  } else if ((old_serial || old_mode == 11) && mode != 9 && mode != 10) {
    // Between the two serial modes the devices and the tree stay.  Left,
    // a Programmer Object File keeps the device shown when it offers the
    // new mode (else the enhanced default comes back); another type gets
    // its own device and Options again.
    if (type_row == CPFQ_TYPE_POF) {
      m_options_button->setEnabled(true);
      // An empty name makes fill_device_combo take the default position.
      if (!mode_list_has(offered_mode_list(type_row, device_kind(m_device_name)), mode)) m_device_name.clear();
      fill_device_combo(0, m_enhanced_default);
    } else {
      const TYPE_ROW_SETTINGS& own = kTypeRowSettings[type_row >= 0 && type_row < CPFQ_N_FILE_TYPES ? type_row : 0];
      m_options_button->setEnabled(own.options);
      m_device_name.clear();
      fill_device_combo(own.device_filter, default_device_index(own, m_none_index, m_enhanced_default));
    }
    take_selected_device();
    // Follows take_selected_device, so the new areas are built for the device now shown.
    clear_file_tree();
    const int next = add_options_item(0, true);
    add_data_area(next, 0, SOF_DATA_TT, 0);
  }
  // The modes a Programmer Object File offers are those of the device shown.
  if (type_row == CPFQ_TYPE_POF) {
    const int offered = offered_mode_list(type_row, device_kind(m_device_name));
    // The list is replaced only if it differs and contains the chosen mode, so the user's choice
    // is not lost.
    if (offered != m_mode_list_type && mode_list_has(offered, mode)) set_mode_list(offered, mode, true);
  }
  // A device the mode brought has the settings of its family, as one the
  // user chose.
  if (m_device_name != device_before) apply_device_family_settings(device_kind(m_device_name));
  // The serial modes and mode 11 keep their page areas undivided.
  if (mode != 9 && mode != 10 && mode != 11) split_sof_data_into_bits();

  // Pages and HEX data only where the type takes them: a mode change gives
  // the buttons back, it does not offer them to a type of one page.
  if (m_sof_page_count < 8 && type_row >= 0 && type_row < CPFQ_N_FILE_TYPES && kTypeRowSettings[type_row].data_allowed)
    set_data_buttons(true, true);

  // Needs m_mode_position already moved, since the allowed compression is worked out from it.
  switch_off_refused_compression();

  // Inputs may have moved or gone, so no row stays current and the buttons that depend on one are
  // switched off.
  m_file_tree->setCurrentIndex(QModelIndex());
  for (QPushButton* b : {m_add_file_button, m_remove_button, m_up_button, m_down_button, m_properties_button})
    b->setEnabled(false);
  // What the new mode allows of CvP.
  update_cvp_state();
}

void CPFQ_FRAME_WND::bring_mode_device(int kind, int default_position) {
  // Other types list the mode's devices; a Programmer Object File keeps
  // all of them listed, so that another device (with its own modes) can be
  // chosen again, and shows the mode's default unless the device shown is
  // one of the mode's.
  const std::uint32_t family = kind == 1 ? DEV_FAMILY_ASC : CPFQ_FAMILY_FLASH;
  if (m_type_combo->currentIndex() != CPFQ_TYPE_POF) {
    fill_device_combo(kind, default_position);
  } else if (device_kind(m_device_combo->currentText()) != family) {
    // default_position counts only devices of the wanted family, while the list keeps the others
    // too. The loop turns the position into a name: position 1 is the family's second table entry.
    // If none is found, the empty name lets the enhanced default in.
    int position = 0;
    m_device_name.clear();
    for (int i = 0; i < m_device_count; ++i) {
      if (m_devices[i].family != family) continue;
      if (position++ == default_position) {
        m_device_name = QString::fromStdString(m_devices[i].name);
        break;
      }
    }
    fill_device_combo(0, m_enhanced_default);
  }
  take_selected_device();
}

// Sets two separate answers: whether the device can decompress at all, and whether it can in the
// current mode. Modes 6, 7 and 8 ask for widths 8, 16 and 32, mode 11 allows none, and the rest
// follow the general answer. An element without a device allows no compression.
void CPFQ_FRAME_WND::update_sof_capabilities(PGM_CHAIN_ELEMENT* element, TREE_ITEM* item) {
  const PGM_DEVICE* device = element->get_device();
  const bool decompresses = device != nullptr && device->supports_decompression();
  item->compression_supported = decompresses;
  const int mode = mode_of_position(m_mode_position);
  switch (mode) {
    case 11: item->compression_allowed = false; break;
    case 6: item->compression_allowed = device != nullptr && device->supports_fpp_decompression(8); break;
    case 7: item->compression_allowed = device != nullptr && device->supports_fpp_decompression(16); break;
    case 8: item->compression_allowed = device != nullptr && device->supports_fpp_decompression(32); break;
    default: item->compression_allowed = decompresses; break;
  }
  // At level 2 the record's encryption_supported is left as it was.
  if (m_aes_support_level != 2) {
    // A throwaway conversion object, created only to ask about the device.
    PGMIO_CCF setup(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
    item->encryption_supported = setup.is_aes_supported(element->get_device());
  }
}

// Gives the SOF page areas as many Bit lanes as the mode has streams, keeping the files already
// there where a lane remains for them. Areas are matched by name, so one labelled as POF data is
// not split.
void CPFQ_FRAME_WND::split_sof_data_into_bits() {
  const int n = static_cast<int>(m_stream_count);
  const QString& sof = m_area_names[SOF_DATA_TT];
  auto add_lane = [this](QStandardItem* area, int lane) {
    const QString name = QString("%0%1").arg(m_area_names[BIT_TT]).arg(lane);
    append_child_row(area->index(), new TREE_ITEM(BIT_TT, FIO_PATH(name.toStdString()), QString(), 1u, 3), name,
                     QString());
  };
  for (int r = 0; r < m_file_model->rowCount(); ++r) {
    QStandardItem* area = m_file_model->item(r, 0);
    if (area == nullptr || area->text() != sof) continue;
    const int children = area->rowCount();
    // An empty area gets its lanes only from two streams up; with one stream files go directly
    // into it.
    if (children == 0) {
      if (n >= 2)
        for (int lane = 0; lane < n; ++lane) add_lane(area, lane);
      continue;
    }
    const CPFQ_STANDARD_ITEM* first = dynamic_cast<const CPFQ_STANDARD_ITEM*>(area->child(0, 0));
    if (first == nullptr || first->item() == nullptr)
      MSG_INTERNAL_ERROR::report("item != NULL", CPFQ_MODULE, kTypeChangeSource, __LINE__);
    // The first child tells the layout: a Bit lane means the area is already split, anything else
    // means files lie directly in it.
    if (first->item()->tree_item_type != BIT_TT) {
      if (n < 2) continue;
      // Every existing child moves under Bit 0.
      QList<QList<QStandardItem*>> moved;
      while (area->rowCount() > 0) moved.append(area->takeRow(0));
      add_lane(area, 0);
      QStandardItem* lane0 = area->child(0, 0);
      for (const QList<QStandardItem*>& cells : moved) lane0->appendRow(cells);
      m_file_tree->expand(lane0->index());
      for (int lane = 1; lane < n; ++lane) add_lane(area, lane);
      continue;
    }
    if (children > n) {
      // Going from four lanes to two deletes lanes 2 and 3 together with the files in them.
      area->removeRows(n, children - n);
      // One stream needs no lanes, so the files of lane 0 move up into the area.
      if (n == 1) {
        QStandardItem* lane0 = area->child(0, 0);
        QList<QList<QStandardItem*>> moved;
        while (lane0->rowCount() > 0) moved.append(lane0->takeRow(0));
        for (const QList<QStandardItem*>& cells : moved) area->appendRow(cells);
        // The files were appended behind the lane, so the lane is still row 0; its children have
        // been taken out and are not deleted with it.
        area->removeRow(0);
        m_file_tree->expand(area->index());
      }
    } else {
      // Existing lanes stay and only missing ones are added: going from two to four adds lanes 2
      // and 3.
      for (int lane = children; lane < n; ++lane) add_lane(area, lane);
    }
  }
}

// Visits every row with an explicit stack, as SOF files lie at different depths depending on
// whether the areas are split.
void CPFQ_FRAME_WND::switch_off_refused_compression() {
  // The SOF files of the tree: what the mode allows them, with one message
  // naming every device whose compression goes.
  QStringList switched_off;
  std::vector<QModelIndex> pending;
  // Rows are pushed from last to first so that they are popped from first to last; the message
  // then names devices in tree order.
  for (int r = m_file_model->rowCount() - 1; r >= 0; --r) pending.push_back(m_file_model->index(r, 0));
  while (!pending.empty()) {
    const QModelIndex index = pending.back();
    pending.pop_back();
    for (int r = m_file_model->rowCount(index) - 1; r >= 0; --r) pending.push_back(m_file_model->index(r, 0, index));
    const CPFQ_STANDARD_ITEM* cell = dynamic_cast<const CPFQ_STANDARD_ITEM*>(m_file_model->itemFromIndex(index));
    TREE_ITEM* item = cell != nullptr ? cell->item() : nullptr;
    if (item == nullptr || item->tree_item_type != SOF_FILE_TT) continue;
    // The text of a SOF file row is taken as its device name. The element lives for this row only
    // and carries the device into update_sof_capabilities.
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device(item->text.toLocal8Bit().constData()));
    update_sof_capabilities(&element, item);
    // Compression that was already off needs no report; the capabilities are refreshed either way.
    if (item->compression && !item->compression_allowed) {
      item->compression = false;
      // A file whose device is unknown loses its compression without being named. Two files for
      // the same device name it twice.
      if (element.get_device() != nullptr) switched_off << QString::fromLocal8Bit(element.get_device()->get_name());
    }
  }
  // Posted once after the whole walk; with nothing switched off there is no message.
  if (!switched_off.isEmpty()) {
    MSG_BASE* msg = make_msg_OCPFQ_DEV_NOT_SUPPORT_DECOMPRESSION_IN_THIS_CONFIGURATION_MODE(
        switched_off.join(", ").toLocal8Bit().constData());
    MSG_POST::post(msg);
    // The message is still owned here after posting.
    delete msg;
  }
}
