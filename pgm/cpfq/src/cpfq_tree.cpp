// The input-file tree of the conversion window: row records, adding and
// clearing rows, the column texts, the order of the top-level areas and the
// fixed Options and NAND reserved-block areas.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "core_gen.h"
#include "core_msg.h"
#include "cpfq_frame_wnd.h"
#include "pgm_chain_element.h"

namespace {

// Passed as the source name to the internal-error reports below, with the failed condition as text
// and the line number.
const char* const kTreeSource = "cpfq_frame_wnd";

// One read-only cell.
QStandardItem* read_only_cell(const QString& text) {
  // Qt cells are editable by default; here texts change only through code such as set_cell.
  QStandardItem* cell = new QStandardItem(text);
  cell->setEditable(false);
  return cell;
}

// The cells of a new row: column 0 owns the record.
QList<QStandardItem*> new_row(CPFQ_FRAME_WND::TREE_ITEM* item, const QString& name, const QString& properties) {
  // Only column 0 gets the record-carrying cell type. get_item_data relies on this: it goes to
  // column 0 and casts, so the two plain cells beside it can be replaced freely.
  CPFQ_STANDARD_ITEM* first = new CPFQ_STANDARD_ITEM(item, name);
  first->setEditable(false);
  return {first, read_only_cell(properties), read_only_cell(QString())};
}

// The kinds that add_tree_item counts in m_hex_area_count.
bool is_hex_area(int kind) {
  return kind == CPFQ_FRAME_WND::TOP_BOOT_DATA_TT || kind == CPFQ_FRAME_WND::MAIN_BLOCK_DATA_TT ||
         kind == CPFQ_FRAME_WND::BOTTOM_BOOT_DATA_TT || kind == CPFQ_FRAME_WND::HEX_DATA_TT;
}

}  // namespace

// Bit i of page_mask sets pages[i], so mask 1 means page 0, mask 2 page 1 and mask 5 pages 0 and
// 2. Bits above 7 are ignored.
CPFQ_FRAME_WND::TREE_ITEM::TREE_ITEM(int kind, const FIO_PATH& item_path, const QString& item_text,
                                     std::uint32_t page_mask, int addressing)
    : tree_item_type(kind), addressing_mode(addressing), text(item_text), path(item_path) {
  for (int i = 0; i < 8; ++i) pages[i] = ((page_mask >> i) & 1u) != 0;
}

// The element goes with the record (its keys with it).
CPFQ_FRAME_WND::TREE_ITEM::~TREE_ITEM() { delete chain_element; }

// Takes ownership of item. At level 0, row is where the new top-level row goes; at levels 1 and 2
// it names an existing top-level area that gets the item as a descendant. The result is row + 1 at
// each level, so callers building top-level rows can feed it straight into the next call.
int CPFQ_FRAME_WND::add_tree_item(int row, int level, TREE_ITEM* item, bool show_start_address) {
  if (item == nullptr) MSG_INTERNAL_ERROR::report("item != NULL", CPFQ_MODULE, kTreeSource, __LINE__);
  if (row < 0) MSG_INTERNAL_ERROR::report("row_index > -1", CPFQ_MODULE, kTreeSource, __LINE__);
  if (level < 0 || level >= CPFQ_COF_MAX_LEVEL)
    MSG_INTERNAL_ERROR::report("(level > -1) && (level < CPFQ_COF_MAX_LEVEL)", CPFQ_MODULE, kTreeSource, __LINE__);

  // Areas carry their name as their path, so areas and files get the text of their first cell the
  // same way.
  const QString name = QString::fromLocal8Bit(item->path.file_name().c_str());
  const int kind = item->tree_item_type;
  if (level == 0) {
    insert_top_row(row, item, name, QString());
    // Comes after the insertion because it writes a cell of the row just made.
    set_properties_text(item, row);
  } else {
    QStandardItem* top = m_file_model->item(row, 0);
    if (top == nullptr) {
      // No area at that row: the record has no row to own it.
      delete item;
      MSG_INTERNAL_ERROR::report("parent != NULL", CPFQ_MODULE, kTreeSource, __LINE__);
    }
    QStandardItem* parent = top;
    // Level 2 goes below the last child of the area, so a parent at level 1 has to be added before
    // its own children. In an area without children the item goes directly below the area.
    if (level == 2 && top->rowCount() > 0) parent = top->child(top->rowCount() - 1, 0);
    append_child_row(parent->index(), item, name, item->text);
  }
  if (show_start_address) {
    QStandardItem* top = m_file_model->item(row, 0);
    // The address is written in the top-level row, whatever the item's level.
    // set_start_address_text skips HEX files and Bit lanes, so adding one of those leaves the
    // area's address alone.
    if (top != nullptr) set_start_address_text(item, row);
  }
  // Both counters start from zero in clear_file_tree. The child-row methods called directly do not
  // touch them, so only items added through here count.
  if (is_hex_area(kind)) ++m_hex_area_count;
  if (kind == SOF_DATA_TT) ++m_sof_page_count;
  return row + 1;
}

// Builds an area on page 0 with addressing mode 3. A HEX or main-block area made here is therefore
// not auto-placed, which takes mode 1, and shows its address as a number.
int CPFQ_FRAME_WND::add_data_area(int row, int level, int kind, std::uint32_t start_address) {
  if (row < 0) MSG_INTERNAL_ERROR::report("row > -1", CPFQ_MODULE, kTreeSource, __LINE__);
  if (level < 0 || level >= CPFQ_COF_MAX_LEVEL)
    MSG_INTERNAL_ERROR::report("(level > -1) && (level < CPFQ_COF_MAX_LEVEL)", CPFQ_MODULE, kTreeSource, __LINE__);
  TREE_ITEM* item = new TREE_ITEM(kind, FIO_PATH(m_area_names[kind].toStdString()), QString(), 1u, 3);
  // Set before the item is added, since add_tree_item writes the address cell from it.
  item->start_address = start_address;
  return add_tree_item(row, level, item, true);
}

// An empty label falls back to the area name of the kind. For BIT_TT the label is ignored and the
// lane number is appended to the area name, the form split_sof_data_into_bits also gives its
// lanes.
int CPFQ_FRAME_WND::add_named_item(int kind, int row, int level, int lane, std::uint32_t page_mask,
                                   const QString& label) {
  QString name = label.isEmpty() ? m_area_names[kind] : label;
  if (kind == BIT_TT) name = m_area_names[BIT_TT] + QString::number(lane);
  TREE_ITEM* item = new TREE_ITEM(kind, FIO_PATH(name.toStdString()), QString(), page_mask, 3);
  return add_tree_item(row, level, item, true);
}

// The text shows in the Properties column only at levels 1 and 2, where add_tree_item passes it to
// the child row. At level 0 the column is filled by set_properties_text, which picks its text by
// kind.
int CPFQ_FRAME_WND::add_labelled_area(int row, int level, int kind, const QString& text, bool show_start_address) {
  TREE_ITEM* item = new TREE_ITEM(kind, FIO_PATH(m_area_names[kind].toStdString()), QString(), 1u, 3);
  item->text = text;
  return add_tree_item(row, level, item, show_start_address);
}

// Takes ownership of item: the new row owns it, or it is deleted when the parent index leads to no
// cell.
void CPFQ_FRAME_WND::append_child_row(const QModelIndex& parent, TREE_ITEM* item, const QString& name,
                                      const QString& properties) {
  QStandardItem* parent_item = m_file_model->itemFromIndex(column0_index(parent));
  if (parent_item == nullptr) {
    delete item;
    MSG_INTERNAL_ERROR::report("parent != NULL", CPFQ_MODULE, kTreeSource, __LINE__);
  }
  parent_item->appendRow(new_row(item, name, properties));
  m_file_tree->expand(parent_item->index());
  widen_name_column();
}

// Places a child according to the current selection, whereas append_child_row puts it last.
// Ownership of item passes as it does there.
void CPFQ_FRAME_WND::insert_child_row(const QModelIndex& parent, TREE_ITEM* item, const QString& name,
                                      const QString& properties) {
  // Parent and selection are both brought to column 0, because model indexes of different columns
  // compare unequal even in the same row.
  const QModelIndex parent0 = column0_index(parent);
  QStandardItem* parent_item = m_file_model->itemFromIndex(parent0);
  if (parent_item == nullptr) {
    delete item;
    MSG_INTERNAL_ERROR::report("parent != NULL", CPFQ_MODULE, kTreeSource, __LINE__);
  }
  // The end is the default; it stands when the selection is elsewhere in the tree.
  int position = parent_item->rowCount();
  const QModelIndex selected = column0_index(m_file_tree->currentIndex());
  if (parent_item->rowCount() == 0) {
    position = 0;
  } else if (selected.isValid() && selected == parent0) {
    // With the parent itself selected, page, partial and lane containers take the new child first.
    // Other kinds, such as a HEX data area, still get it last.
    const TREE_ITEM* parent_record = get_item_data(parent0);
    const int kind = parent_record->tree_item_type;
    if (kind == SOF_DATA_TT || kind == MSF_DATA_TT || kind == PMSF_DATA_TT || kind == BIT_TT || kind == LOW_BYTE_TT ||
        kind == HIGH_BYTE_TT)
      position = 0;
  } else if (selected.isValid() && selected.parent() == parent0) {
    // A selected sibling gets the new row directly below it: with row 1 selected, the child
    // becomes row 2.
    position = selected.row() + 1;
  }
  parent_item->insertRow(position, new_row(item, name, properties));
  m_file_tree->expand(parent0);
  widen_name_column();
}

void CPFQ_FRAME_WND::insert_top_row(int row, TREE_ITEM* item, const QString& name, const QString& properties) {
  // A row past the end becomes an append: row 5 in a tree of two rows is inserted as row 2.
  if (row > m_file_model->rowCount()) row = m_file_model->rowCount();
  m_file_model->insertRow(row, new_row(item, name, properties));
  widen_name_column();
}

void CPFQ_FRAME_WND::widen_name_column() {
  // Names and properties (long page lists) longer than their columns widen
  // them rather than being cut short.
  for (int column : {0, 1}) {
    // QTreeView redeclares sizeHintForColumn as protected, while the base class has it public. The
    // cast makes the call possible, and being virtual it still runs the tree's own version.
    const int needed = static_cast<QAbstractItemView*>(m_file_tree)->sizeHintForColumn(column);
    // Columns only grow here, so a width the user has enlarged is kept.
    if (needed > m_file_tree->columnWidth(column)) m_file_tree->setColumnWidth(column, needed);
  }
}

// Accepts an index in any column of the row. The row keeps ownership of the record returned, so
// the pointer is good only until that row is removed, as clear_file_tree does with all of them.
CPFQ_FRAME_WND::TREE_ITEM* CPFQ_FRAME_WND::get_item_data(const QModelIndex& index) const {
  if (!index.isValid()) MSG_INTERNAL_ERROR::report("index.isValid()", CPFQ_MODULE, kTreeSource, __LINE__);
  const CPFQ_STANDARD_ITEM* cell = dynamic_cast<CPFQ_STANDARD_ITEM*>(m_file_model->itemFromIndex(column0_index(index)));
  TREE_ITEM* item = cell != nullptr ? cell->item() : nullptr;
  if (item == nullptr) MSG_INTERNAL_ERROR::report("item != NULL", CPFQ_MODULE, kTreeSource, __LINE__);
  return item;
}

// A stored page name wins unless use_default is set. Otherwise the name lists the pages: pages 0
// and 2 give "Page_0_2", and no page at all gives plain "Page".
QString CPFQ_FRAME_WND::get_page_name(TREE_ITEM* item, bool use_default) const {
  if (!use_default && !item->page_name.isEmpty()) return item->page_name;
  QString name = "Page";
  for (int i = 0; i < 8; ++i)
    if (item->pages[i]) name += QString("_%1").arg(i);
  return name;
}

// Returns tree and counters to the empty state that the type, device and mode handlers build on.
// m_nand_reserved_start is not among the values reset; add_nand_reserved_block decides whether it
// can be used again.
void CPFQ_FRAME_WND::clear_file_tree() {
  m_cvp_value = 0;
  m_cvp_box->setChecked(false);
  m_cvp_box->setEnabled(false);
  m_generate_button->setEnabled(true);
  // Deletes the cells and the records they own, so item pointers and indexes taken earlier must
  // not be used afterwards.
  m_file_model->removeRows(0, m_file_model->rowCount());
  for (QPushButton* b : {m_add_file_button, m_remove_button, m_up_button, m_down_button, m_properties_button})
    b->setEnabled(false);
  m_sof_page_count = 0;
  m_hex_area_count = 0;
  m_update_image_a = 0;
  m_update_image_b = 0;
  // add_options_item reads this for flash devices, so an Options row added after a clear starts at
  // address 0.
  m_options_start = 0;
}

// The current index may lie in any column, but records and child rows hang on column 0. An invalid
// index comes back unchanged, so callers can still test it.
QModelIndex CPFQ_FRAME_WND::column0_index(const QModelIndex& index) const {
  if (!index.isValid() || index.column() == 0) return index;
  return index.sibling(index.row(), 0);
}

// Replaces the whole cell of a top-level row. Column 0 must not be passed, since its cell owns the
// record. The row must exist, because setItem enlarges the model to fit and would create a row
// without a record.
void CPFQ_FRAME_WND::set_cell(int row, int column, const QString& text) {
  m_file_model->setItem(row, column, read_only_cell(text));
  widen_name_column();
}

// Two different fields decide: HEX and main-block areas are automatic at addressing mode 1, SOF
// pages at page addressing 0. The boot areas and the other kinds have fixed addresses.
bool CPFQ_FRAME_WND::is_auto_placed(const TREE_ITEM* item) const {
  const int kind = item->tree_item_type;
  if (kind == MAIN_BLOCK_DATA_TT || kind == HEX_DATA_TT) return item->addressing_mode == 1;
  return kind == SOF_DATA_TT && item->page_addressing == 0;
}

void CPFQ_FRAME_WND::set_properties_text(TREE_ITEM* item, int row) {
  // on_selchange_file_type sets this flag for the PMSF type before it builds the tree, so the
  // Properties cells of that tree stay as inserted.
  if (m_pr_modes[0] != 0) return;
  QString text;
  switch (item->tree_item_type) {
    case MAIN_BLOCK_DATA_TT:
    case HEX_DATA_TT:
      // A mode outside the name table leaves the cell blank.
      if (item->addressing_mode >= 0 && item->addressing_mode < CPFQ_N_ADDRESSING_NAMES)
        text = m_addressing_names[item->addressing_mode];
      break;
    case SOF_DATA_TT:
      text = get_page_name(item, false);
      // The generated name is stored in the record, so later calls find it there. A record first
      // shown as "Page_0" keeps that text after its pages change, until page_name is cleared or
      // set anew.
      item->page_name = text;
      break;
    case SOF_FILE_TT:
      text = item->text;
      break;
    case HEX_FILE_TT:
      // Leaves the cell as it is, whereas the kinds under default have theirs blanked.
      return;
    default:
      break;
  }
  set_cell(row, 1, text);
}

// For a top-level row. An address of 65536 reads 0x00010000; an auto-placed area shows <auto> and
// its stored address stays hidden.
void CPFQ_FRAME_WND::set_start_address_text(TREE_ITEM* item, int row) {
  const int kind = item->tree_item_type;
  if (kind == HEX_FILE_TT || kind == BIT_TT) return;
  set_cell(row, 2, is_auto_placed(item) ? QString("<auto>") : QString::asprintf("0x%08X", item->start_address));
}

void CPFQ_FRAME_WND::move_top_row_up(int row) {
  if (row < 1 || row >= m_file_model->rowCount()) return;
  // takeRow releases the cells without deleting them, so the record and all child rows move along.
  // removeRow would destroy them.
  const QList<QStandardItem*> cells = m_file_model->takeRow(row);
  m_file_model->insertRow(row - 1, cells);
}

// Bubble sort of the top-level areas. Options, the flash loader and the POF area go first and the
// NAND reserved block moves up to just below Options. Then come auto-placed areas, HEX before SOF,
// and last the areas with fixed addresses, highest first. Options at the top, a page at 0x0 and
// one at 0x20000 end as Options, 0x20000, 0x0.
void CPFQ_FRAME_WND::sort_top_rows() {
  const int count = m_file_model->rowCount();
  const QString& reserved = m_area_names[NAND_RESERVED_BLOCK_TT];
  const QString& options = m_area_names[OPTIONS_TT];
  // Names are compared rather than kinds, because the POF area is created with kind SOF_DATA_TT
  // and differs from a SOF page only in its name.
  auto is_fixed_top = [&](const QString& name) {
    return name == m_area_names[FLASH_LOADER_TT] || name == options || name == m_area_names[POF_DATA_TT];
  };
  for (int pass = 1; pass < count; ++pass) {
    // Walks from the bottom so that one pass can carry a row all the way up; count - 1 passes are
    // then enough. Trees of zero or one row skip the loops.
    for (int r = count - 1; r >= 1; --r) {
      const QStandardItem* a_cell = m_file_model->item(r, 0);
      const QStandardItem* b_cell = m_file_model->item(r - 1, 0);
      const CPFQ_STANDARD_ITEM* a_std = dynamic_cast<const CPFQ_STANDARD_ITEM*>(a_cell);
      const CPFQ_STANDARD_ITEM* b_std = dynamic_cast<const CPFQ_STANDARD_ITEM*>(b_cell);
      if (a_std == nullptr || b_std == nullptr || a_std->item() == nullptr || b_std->item() == nullptr) continue;
      const TREE_ITEM* a = a_std->item();
      const TREE_ITEM* b = b_std->item();
      const QString a_name = a_cell->text();
      const QString b_name = b_cell->text();
      bool up = false;
      if (a_name == reserved) {
        // The reserved block climbs past everything but Options.
        up = b_name != options;
      } else if (b_name == reserved) {
        // Nothing passes the reserved block from below, not even Options, so Options has to be
        // inserted above it, as add_options_item does.
        up = false;
      } else if (is_fixed_top(a_name)) {
        up = true;
      } else if (is_fixed_top(b_name)) {
        up = false;
      } else {
        const bool a_auto = is_auto_placed(a);
        const bool b_auto = is_auto_placed(b);
        if (a_auto && !b_auto)
          up = true;
        else if (a_auto && b_auto)
          up = b->tree_item_type == SOF_DATA_TT && a->tree_item_type != SOF_DATA_TT;
        else if (!a_auto && !b_auto)
          up = a->start_address > b->start_address;
      }
      if (up) move_top_row_up(r);
    }
  }
  // Rows taken out and put back come back collapsed, so the tree is opened again.
  m_file_tree->expandAll();
  widen_name_column();
}

namespace {

// First top-level row whose name is `name`, or -1.
int find_top_row(const QStandardItemModel* model, const QString& name) {
  // Gives the first match, and -1 in an empty tree too.
  for (int r = 0; r < model->rowCount(); ++r)
    if (model->item(r, 0) != nullptr && model->item(r, 0)->text() == name) return r;
  return -1;
}

}  // namespace

// Does nothing when the tree has no Options row. It changes the record and its cell but not
// m_options_start. Passing sort as false leaves the row order alone.
void CPFQ_FRAME_WND::set_options_address(std::uint32_t address, bool sort) {
  const int row = find_top_row(m_file_model, m_area_names[OPTIONS_TT]);
  if (row < 0) return;
  TREE_ITEM* item = get_item_data(m_file_model->index(row, 0));
  item->start_address = address;
  set_start_address_text(item, row);
  if (sort) sort_top_rows();
}

// Like set_options_address, for the reserved block; m_nand_reserved_start is not changed here.
void CPFQ_FRAME_WND::set_reserved_block_address(std::uint32_t address, bool sort) {
  const int row = find_top_row(m_file_model, m_area_names[NAND_RESERVED_BLOCK_TT]);
  if (row < 0) return;
  TREE_ITEM* item = get_item_data(m_file_model->index(row, 0));
  item->start_address = address;
  set_start_address_text(item, row);
  if (sort) sort_top_rows();
}

// Reserves two percent of the device, rounded up to whole blocks of 131072 bytes. For 134217728
// bytes, 2 * 1342177 is 2684354, or 20.5 blocks, so 21 blocks or 2752512 bytes are reserved.
std::uint32_t CPFQ_FRAME_WND::nand_reserved_size(std::uint32_t size) {
  if (size == 0) MSG_INTERNAL_ERROR::report("size != 0", CPFQ_MODULE, "cpfq", __LINE__);
  constexpr std::uint64_t kBlock = 131072;
  const std::uint64_t raw = 2ull * (size / 100u);
  return static_cast<std::uint32_t>((raw + kBlock - 1) / kBlock * kBlock);
}

// The reserved part ends at the end of the device: a size of 0x8000000 minus 0x2A0000 gives a
// start of 0x7D60000.
std::uint32_t CPFQ_FRAME_WND::nand_reserved_start(std::uint32_t size) {
  return size - nand_reserved_size(size);
}

// Looks the device up by m_device_name, which must be current. Returns row + 1 when the block was
// added and row unchanged when the device is not NAND or not in the table, so callers can tell the
// cases apart.
int CPFQ_FRAME_WND::add_nand_reserved_block(int row) {
  for (int i = 0; i < m_device_count; ++i) {
    const CPFQ_DEVICE_ENTRY& entry = m_devices[i];
    if (gen_strcmp(entry.name.c_str(), m_device_name.toLocal8Bit().constData()) != 0) continue;
    if (!entry.nand) return row;
    // 0xFFFFFFFF marks an address not set yet. An earlier address is kept as long as it does not
    // exceed this device's size, and otherwise computed anew.
    if (m_nand_reserved_start == 0xFFFFFFFFu || m_nand_reserved_start > entry.size)
      m_nand_reserved_start = nand_reserved_start(entry.size);
    TREE_ITEM* item = new TREE_ITEM(NAND_RESERVED_BLOCK_TT,
                                    FIO_PATH(m_area_names[NAND_RESERVED_BLOCK_TT].toStdString()), QString(), 1u, 3);
    item->start_address = m_nand_reserved_start;
    const int next = add_tree_item(row, 0, item, true);
    set_cell(row, 1, QString());
    return next;
  }
  return row;
}

// Only the FLASH and KFDE families have an Options row; for others row comes back unchanged and
// the caller's next area takes its place. Asking for the current kind also refreshes m_device_name
// from the combo, which add_nand_reserved_block then relies on.
int CPFQ_FRAME_WND::add_options_item(int row, bool add_reserved_block) {
  const std::uint32_t kind = current_device_kind();
  if (kind != CPFQ_FAMILY_FLASH && kind != CPFQ_FAMILY_KFDE) return row;
  // The KFDE family has its Options at a fixed address, flash at the remembered start.
  row = add_data_area(row, 0, OPTIONS_TT, kind == CPFQ_FAMILY_FLASH ? m_options_start : 0x00010000u);
  if (add_reserved_block) row = add_nand_reserved_block(row);
  return row;
}

// Filter 1 lists serial configuration devices, 2 flash devices, 3 the whole table, and any other
// value the table without its last entry. The device named in m_device_name stays selected if the
// new list has it, ignoring case. A caller that wants the default clears that name first.
void CPFQ_FRAME_WND::fill_device_combo(int filter, int default_index) {
  m_device_combo->clear();
  for (int i = 0; i < m_device_count; ++i) {
    const std::uint32_t family = m_devices[i].family;
    bool take = true;
    if (filter == 1)
      take = family == DEV_FAMILY_ASC;
    else if (filter == 2)
      take = family == CPFQ_FAMILY_FLASH;
    else if (filter != 3)
      take = i < m_device_count - 1;
    if (take) m_device_combo->addItem(QString::fromStdString(m_devices[i].name));
  }
  const int found = m_device_name.isEmpty() ? -1 : m_device_combo->findText(m_device_name, Qt::MatchFixedString);
  // default_index counts positions in the list just filled, which differ from table positions once
  // a filter leaves entries out.
  m_device_combo->setCurrentIndex(found >= 0 ? found : default_index);
  m_device_name = m_device_combo->currentText();
}

std::uint32_t CPFQ_FRAME_WND::device_kind(const QString& name) const {
  // Kept in a variable so that constData stays valid through the loop.
  const QByteArray text = name.toLocal8Bit();
  for (int i = 0; i < m_device_count; ++i)
    if (gen_strcmp(m_devices[i].name.c_str(), text.constData()) == 0) return m_devices[i].family;
  // An unknown or empty name gives 0.
  return 0;
}

// Also copies the shown device into m_device_name, so the call changes window state.
std::uint32_t CPFQ_FRAME_WND::current_device_kind() {
  m_device_name = m_device_combo->currentText();
  return device_kind(m_device_name);
}

std::uint32_t CPFQ_FRAME_WND::device_id(const QString& name) const {
  const QByteArray text = name.toLocal8Bit();
  for (int i = 0; i < m_device_count; ++i)
    if (gen_strcmp(m_devices[i].name.c_str(), text.constData()) == 0) return m_devices[i].id;
  return 0;
}

// Updates m_device_name as current_device_kind does.
std::uint32_t CPFQ_FRAME_WND::current_device_id() {
  m_device_name = m_device_combo->currentText();
  return device_id(m_device_name);
}

void CPFQ_FRAME_WND::reset_device_to_none() {
  m_options_button->setEnabled(false);
  // findText gives -1 when the list has no such entry; the combo then shows nothing and the device
  // name becomes empty.
  m_device_combo->setCurrentIndex(m_device_combo->findText("NONE"));
  m_device_name = m_device_combo->currentText();
  set_mode_list(CPFQ_MODE_LIST_ALL, 0, true);
  // The check matters because setting a cell in an empty model would create a row.
  if (m_file_model->rowCount() > 0) set_cell(0, 1, QString());
  m_diff_combo->setEnabled(true);
}
