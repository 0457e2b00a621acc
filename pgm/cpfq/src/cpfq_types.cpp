// The type, device and mode tables of the conversion window and the
// operations that fill their combos and translate between them.
#include <QComboBox>
#include <QPushButton>

#include "core_ini.h"
#include "core_msg.h"
#include "cpfq_frame_wnd.h"
#include "pgm_device.h"

namespace {

const char* const kTypesSource = "cpfq_frame_wnd";

const char* const kDiffRows[] = {
    "NONE",
    "Hexadecimal (Intel-Format) Output File (.hexout)",
    "JEDEC STAPL Format (.jam)",
    "Jam STAPL Byte Code 2.0 (.jbc)",
    "Programmer Object File (.pof)",
};

}  // namespace

const CPFQ_MODE_LIST CPFQ_FRAME_WND::m_mode_list_for_type[CPFQ_N_MODE_LISTS] = {
    {7, {0, 4, 5, 6, 7, 8, 11}},
    {5, {0, 6, 7, 8, 11}},
    {2, {9, 10}},
    {12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
};

void CPFQ_FRAME_WND::add_device(const char* name, std::uint32_t id, std::uint32_t family, bool nand,
                                std::uint32_t size) {
  // The table is as large as the device combo can be; what does not fit is
  // left out rather than written past its end.
  if (m_device_count >= CPFQ_MAX_DEVICES) {
    cpfq_debug("Device %s is not listed: the device table is full", name);
    return;
  }
  CPFQ_DEVICE_ENTRY& entry = m_devices[m_device_count++];
  entry.name = name;
  entry.id = id;
  entry.family = family;
  entry.nand = nand;
  entry.size = size;
}

void CPFQ_FRAME_WND::build_device_list() {
  int n_asc = 0;
  int n_flash = 0;
  const bool allow_cfi4g = cfg_is_on("pgm_allow_cfi4g", false);
  const bool allow_kfde = cfg_is_on("PGM_ALLOW_KFDE_DEVICE", true);
  const bool allow_galdrim = cfg_is_on("PGM_ALLOW_GALDRIM_DEVICE", false);
  // The fixed entries appended after the walk always find room.
  constexpr int kFixedEntries = 9;

  for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list()) {
    if (device == nullptr) MSG_INTERNAL_ERROR::report("device != NULL", CPFQ_MODULE, kTypesSource, __LINE__);
    if (device->is_hidden()) continue;
    if (m_device_count >= CPFQ_MAX_DEVICES - kFixedEntries) {
      cpfq_debug("Device %s is not listed: the device table is full", device->get_name());
      continue;
    }
    const std::uint32_t id = device->get_device_enum();
    const std::uint32_t family = device->get_family();
    if (family == CPFQ_FAMILY_FLASH) {
      if (id == 285 && !allow_cfi4g) continue;
      if (id == 281) m_flash_default = n_flash;
      ++n_flash;
      std::string name = device->get_name();
      if (!name.empty()) name.back() = 'b';
      add_device(name.c_str(), id, CPFQ_FAMILY_FLASH, false, 0);
      continue;
    }
    if (device->get_device_kind() != CPFQ_KIND_CONFIGURATION_DEVICE) continue;
    switch (family) {
      case DEV_FAMILY_ASC:
        if (!PGM_DEVICE_INDEX::enable_asc_device(device, true)) break;
        if (id == 96) m_as_default = n_asc;
        if (id == 111) m_as_x4_default = n_asc;
        ++n_asc;
        add_device(device->get_name(), id, DEV_FAMILY_ASC, false, 0);
        break;
      case CPFQ_FAMILY_CD20:
      case CPFQ_FAMILY_CD21:
        add_device(device->get_name(), id, family, false, 0);
        break;
      case CPFQ_FAMILY_KFDE: {
        const bool tsu = PGM_DEVICE_INDEX::is_tsu_galdrim_device(device->get_name());
        if (!((allow_kfde && tsu) || (allow_galdrim && !tsu))) break;
        if (id == 518) m_enhanced_default = m_device_count;
        add_device(device->get_name(), id, CPFQ_FAMILY_KFDE, false, 0);
        break;
      }
      default:
        cpfq_debug("Device %s is not supported", device->get_name());
        break;
    }
  }

  add_device("KFDQ4A", 126, DEV_FAMILY_ASC, false, 0);
  add_device("KFDQ16A", 127, DEV_FAMILY_ASC, false, 0);
  add_device("KFDQ32A", 181, DEV_FAMILY_ASC, false, 0);
  add_device("KFDQ64A", 182, DEV_FAMILY_ASC, false, 0);
  add_device("KFDQ128A", 337, DEV_FAMILY_ASC, false, 0);
  add_device("NAND_256Mb", 281, CPFQ_FAMILY_FLASH, true, 33554432u);
  add_device("NAND_512Mb", 282, CPFQ_FAMILY_FLASH, true, 67108864u);
  add_device("NAND_1Gb", 283, CPFQ_FAMILY_FLASH, true, 134217728u);
  add_device("NONE", 206, CPFQ_FAMILY_NONE, false, 0);
  m_none_index = m_device_count - 1;
}

void CPFQ_FRAME_WND::init_type_combo() {
  const int n_types = cpfq_kfde_type_row_enabled() ? CPFQ_N_FILE_TYPES : CPFQ_TYPE_HEXOUT_KFDE;
  for (int row = 0; row < n_types; ++row) m_type_combo->addItem(CPFQ_FILE_TYPE_ROWS[row].label);
  m_type_combo->setCurrentIndex(CPFQ_TYPE_POF);

  for (int i = 0; i < m_device_count; ++i) m_device_combo->addItem(QString::fromStdString(m_devices[i].name));
  m_device_combo->setCurrentIndex(0);

  set_mode_list(CPFQ_MODE_LIST_ALL, 0, true);

  for (const char* row : kDiffRows) m_diff_combo->addItem(row);
  m_diff_combo->setCurrentIndex(0);

  if (!cfg_is_on("CPFQ_ENABLE_CPF_ADVANCED_OPTIONS", true)) m_advanced_button->hide();

  on_selchange_file_type();
}

void CPFQ_FRAME_WND::set_mode_list(int list_type, int mode, bool force) {
  if (list_type < 0 || list_type >= CPFQ_N_MODE_LISTS)
    MSG_INTERNAL_ERROR::report("list_type < CPFQ_N_MODE_LISTS", CPFQ_MODULE, kTypesSource, __LINE__);
  if (list_type != m_mode_list_type || force) {
    m_mode_combo->clear();
    m_mode_list_type = list_type;
    const CPFQ_MODE_LIST& list = m_mode_list_for_type[list_type];
    for (int i = 0; i < list.n_modes; ++i) m_mode_combo->addItem(m_modes[list.modes[i]].name);
  }
  const int position = position_of_mode(mode);
  m_mode_combo->setCurrentIndex(position);
  m_mode_position = position;
  m_stream_count = m_modes[mode].streams;
}

int CPFQ_FRAME_WND::mode_of_position(int position) const {
  if (m_mode_list_type == CPFQ_MODE_LIST_ALL) return position;
  const CPFQ_MODE_LIST& list = m_mode_list_for_type[m_mode_list_type];
  if (position < 0 || position >= list.n_modes)
    MSG_INTERNAL_ERROR::report("selection < CPFQ_FRAME_WND::m_mode_list_for_type[m_mode_list_type].n_modes",
                               CPFQ_MODULE, kTypesSource, __LINE__);
  return list.modes[position];
}

int CPFQ_FRAME_WND::position_of_mode(int mode) const {
  const CPFQ_MODE_LIST& list = m_mode_list_for_type[m_mode_list_type];
  if (m_mode_list_type == CPFQ_MODE_LIST_ALL && mode >= 0 && mode < CPFQ_N_MODES) return mode;
  for (int i = 0; i < list.n_modes; ++i)
    if (list.modes[i] == mode) return i;
  MSG_INTERNAL_ERROR::report("Invalid programming mode selected", CPFQ_MODULE, kTypesSource, __LINE__);
}

int CPFQ_FRAME_WND::mode_of_scheme(std::uint32_t scheme) {
  switch (scheme) {
    case 0:
    case 9:
      return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    case 5: return 5;
    case 6: return 6;
    case 7: return 9;
    case 8: return 11;
    case 10: return 6;
    case 11: return 7;
    case 12: return 8;
    case 13: return 10;
    default: return 0;
  }
}

bool CPFQ_FRAME_WND::is_not_active_parallel() const {
  return mode_of_position(m_mode_combo->currentIndex()) != 11;
}

int CPFQ_FRAME_WND::output_extension_type() const {
  const int row = m_type_combo->currentIndex();
  if (row < 0 || row >= CPFQ_N_FILE_TYPES) {
    cpfq_debug("Unknown programming file type - default to POF");
    return CPFQ_FILE_TYPE_ROWS[CPFQ_TYPE_POF].extension_type;
  }
  return CPFQ_FILE_TYPE_ROWS[row].extension_type;
}

void CPFQ_FRAME_WND::set_data_buttons(bool sof_allowed, bool hex_allowed) {
  m_hex_allowed = hex_allowed ? 1 : 0;
  m_add_hex_button->setEnabled(m_cvp_value == 0 && hex_allowed);
  m_add_sof_button->setEnabled(m_cvp_value == 0 && sof_allowed);
}
