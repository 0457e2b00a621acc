// Checks that guard additions to the input tree, and the reader of one line
// of an encryption key file.
#include <QComboBox>
#include <QStandardItem>

#include <cstring>

#include "core_msg.h"
#include "cpfq_frame_wnd.h"
#include "cpfq_msgs.h"
#include "pgm_chain_element.h"
#include "pgm_device.h"

namespace {

const char* const kAreaChecksSource = "cpfq_frame_wnd";

void post(MSG_O* msg) {
  MSG_POST::post(msg);
  delete msg;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

// Only the plain POF type without a noted update image qualifies, and only with fewer than three
// pages. The current row must stand at position 0 or 1; position 2 counts only when the first top
// row has exactly one child.
bool CPFQ_FRAME_WND::can_insert_sof(int type_row) {
  if (type_row != CPFQ_TYPE_POF || m_update_image_a != 0 || m_update_image_b != 0) return false;
  int sof_areas = 0;
  for (int r = 0; r < m_file_model->rowCount(); ++r) {
    const TREE_ITEM* item = get_item_data(m_file_model->index(r, 0));
    if (item->tree_item_type == SOF_DATA_TT) ++sof_areas;
  }
  if (sof_areas >= 3) return false;
  const int position = m_file_model->get_position(m_file_tree->currentIndex());
  if (position == 0 || position == 1) return true;
  return position == 2 && m_file_model->rowCount(m_file_model->index(0, 0)) == 1;
}

bool CPFQ_FRAME_WND::require_serial_config_device(const PGM_DEVICE* device) {
  if (device == nullptr) MSG_INTERNAL_ERROR::report("device != NULL", CPFQ_MODULE, kAreaChecksSource, __LINE__);
  if (device->get_family() == DEV_FAMILY_ASC) return true;
  post(make_msg_OCPFQ_CANNOT_LOAD_RPD_POF());
  return false;
}

bool CPFQ_FRAME_WND::require_hex_file(int row) {
  if (m_file_model->rowCount(m_file_model->index(row, 0)) > 0) return true;
  post(make_msg_OCPFQ_HEX_DATA_MISSING_INPUT_FILE());
  m_file_tree->setFocus();
  return false;
}

bool CPFQ_FRAME_WND::read_key_line(const char* line, int key, PGM_CHAIN_ELEMENT* element) {
  if (line == nullptr || line[0] == '\0' || line[0] == '#') return true;
  // Four bits make one hex digit, so a 256-bit key needs 64 digits.
  const std::size_t digits = element->get_key_length() / 4;
  // The name ends at the first blank or tab; the value starts after them.
  const char* p = line;
  while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
  while (*p == ' ' || *p == '\t') ++p;
  // This comes before the length test, so a line of the wrong length still clears the first
  // character of the key.
  element->set_key_char(key, 1, '\0');
  // The rest of the line must match exactly: a trailing blank or line end counts as a character
  // and fails it.
  const bool whole = std::strlen(p) == digits;
  if (!whole) return false;
  for (std::size_t i = 0; i < digits; ++i) {
    if (!is_hex_digit(p[i])) return false;
    element->set_key_char(key, static_cast<int>(i) + 1, p[i]);
  }
  return true;
}

// 4 marks an item that is not PR capable. Otherwise the RBF_PR type gives 1 for an image and 3 for
// the rest, and other types give 0 and 2.
int CPFQ_FRAME_WND::pr_item_kind(const TREE_ITEM* item) const {
  if (!item->pr_capable) return 4;
  if (m_type_combo->currentIndex() == CPFQ_TYPE_RBF_PR) return item->pr_image ? 1 : 3;
  return item->pr_image ? 0 : 2;
}

// Returns the NAND flag of the named device and passes its size through value, which may be null;
// an unknown name gives false and 0.
bool CPFQ_FRAME_WND::device_flag_and_value(const QString& name, std::uint32_t* value) const {
  const QByteArray wanted = name.toLocal8Bit();
  for (int i = 0; i < m_device_count; ++i) {
    if (m_devices[i].name != wanted.constData()) continue;
    if (value != nullptr) *value = m_devices[i].size;
    return m_devices[i].nand;
  }
  if (value != nullptr) *value = 0;
  return false;
}
