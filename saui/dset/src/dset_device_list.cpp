// The Device page's device table and its filters.
#include <strings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExp>
#include <QTableView>

#include <algorithm>
#include <set>

#include "core_gen.h"
#include "core_ini.h"
#include "core_msg.h"
#include "devdb_mgr.h"
#include "devdb_str.h"
#include "dset_device.h"
#include "dset_msgs.h"
#include "gui_config.h"
#include "gui_forms.h"

namespace {
// Turns the filter choices into a part list and shows it as table rows. The combos and the
// m_*_filter members mirror each other: read_filter_combos copies the combos into the members, and
// select_filter_value and restore_filter_combos go the other way. A filter handler reads the
// combos, stores the filters in m_chip, and then refills what depends on them. Combos are rebuilt
// before the table, because fill_device_table starts by reading them again. When the choices leave
// no usable part, the table widens the filters itself and reports that by returning false.
const char* const kDeviceListSource = "dset_device";
// fill_device_table picks these by index, and find_device_row tries each of them. A new marker has
// to be added here too, or its rows cannot be found by part name.
const char* const kSuffixes[] = {" (not installed)", " (Advanced)", " (Initial)"};

bool same_text(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

void need_valid_part(DEV_PART_ENUM part, int line) {
  if (part <= DEV_PART_INVALID || part == DEV_PART_GENERIC)
    MSG_INTERNAL_ERROR::report("(part_enum > DEV_PART_INVALID) && (part_enum != DEV_PART_GENERIC)", DSET_MODULE,
                               kDeviceListSource, line);
}
}  // namespace

// Appends to part_list without clearing it, so a caller wanting a fresh list passes an empty one.
// A variant of 38 accepts any part; a variant of 5 keeps just the parts whose family variant is 5.
void dset_filter_parts(std::vector<std::string>* part_list, const std::string& family, const std::string& package,
                       const std::string& pin_count, const std::string& speed_grade, std::uint32_t variant) {
  if (part_list == nullptr) MSG_INTERNAL_ERROR::report("part_list != 0", DSET_MODULE, "dset_global", __LINE__);
  dset_debug_log("==> FILTER: family = %s, package = %s, pin_count = %s, speed = %s", family.c_str(),
                 package.c_str(), pin_count.c_str(), speed_grade.c_str());
  DEV_PART_MANAGER part_mgr;
  DEV_PART_LIST parts;
  parts.reserve(DEV_PART_MAX);
  const int count = part_mgr.filter_part_list(&parts, DEV_FAMILY_MANAGER().get_family_enum_by_string(family.c_str()),
                                              package.c_str(), pin_count.c_str(), speed_grade.c_str(), true, false,
                                              DEV_PART_MAX);
  dset_debug_log("--> Got %d parts", count);
  for (DEV_PART_ENUM part : parts)
    if (variant == 38 || static_cast<std::uint32_t>(part_mgr.get_family_variant_of(part)) == variant)
      part_list->push_back(dstr_get_part_user_string(part));
}

// ---------------------------------------------------------------------------
// Columns and rows.

int DSET_DEVICE::get_column_headers(QStringList* headers) {
  // Returns the column count and records in m_column_resources which resource each column after
  // the name shows. For a family without trait 9, or without a device to ask, just the name column
  // remains.
  headers->clear();
  headers->append("Name");
  if (!DEV_FAMILY_MANAGER().test_trait_of(m_family_enum, 9)) return 1;
  // The column set is read from a typical device of the family, so that device has to be created
  // before the current one is fetched.
  DMGR_UTILITY::create_typical_device(m_family_enum);
  const DEV_DEVICE* device = DMGR_UTILITY::get_current_device();
  if (device == nullptr) return 1;
  const DEV_BASIC_INFO* info = device->get_basic_info();
  if (info == nullptr) MSG_INTERNAL_ERROR::report("basic_info != NULL", DSET_MODULE, kDeviceListSource, __LINE__);
  m_column_resources.clear();
  if (info->is_valid_2d_int_enum(3)) {
    m_column_resources.push_back(21);
    // The row of resources ends at the first 0. A row of 4, 7, 0 gives the resources 21, 4, 7 and
    // thus four columns with the name.
    for (int column = 0;; ++column) {
      const int resource = info->get_2d_int_data(3, 0, column);
      if (resource == 0) break;
      m_column_resources.push_back(resource);
    }
    for (int resource : m_column_resources)
      headers->append(QString::fromStdString(dstr_get_user_string(DSTR_RESOURCE, static_cast<std::uint32_t>(resource))));
  }
  return 1 + static_cast<int>(m_column_resources.size());
}

// Family 0 returns 0 and leaves the present columns alone.
int DSET_DEVICE::setup_columns() {
  if (m_family_enum == 0) return 0;
  QStringList headers;
  // get_column_headers can return early without touching the resources, so they are cleared here.
  // Otherwise rows would get cells for the previous family's columns.
  m_column_resources.clear();
  const int count = get_column_headers(&headers);
  m_device_model.setColumnCount(count);
  m_device_model.setHorizontalHeaderLabels(headers);
  if (count > 0) m_device_list->resizeColumnToContents(0);
  return count;
}

// Trait 4 marks both special kinds and trait 9 separates them: without it the part is advanced,
// with it the part is initial. A part is therefore never both.
bool DSET_DEVICE::is_advanced_part(DEV_PART_ENUM part) const {
  DEV_PART_MANAGER part_mgr;
  return part_mgr.test_part_trait_of(part, 4) && !part_mgr.test_part_trait_of(part, 9);
}

bool DSET_DEVICE::is_initial_part(DEV_PART_ENUM part) const {
  DEV_PART_MANAGER part_mgr;
  return part_mgr.test_part_trait_of(part, 4) && part_mgr.test_part_trait_of(part, 9);
}

std::string DSET_DEVICE::get_core_voltage_text(DEV_PART_ENUM part) const {
  if (part == DEV_PART_INVALID || part == DEV_PART_GENERIC) return "n/a";
  DEV_PART_MANAGER part_mgr;
  const DEV_DEVICE_ENUM device = part_mgr.get_device_of(part);
  const DEV_OPERATING_CONDITIONS conditions(device);
  // Devices with trait 20 give one voltage, others a list. Entries "1.1V" and "1.2V" become "1.1V
  // or 1.2V", and an empty list becomes "n/a".
  const std::vector<std::string> voltages = part_mgr.test_device_trait_of(device, 20)
                                                ? std::vector<std::string>{conditions.get_device_voltage()}
                                                : conditions.get_voltage_list();
  if (voltages.empty()) return "n/a";
  std::string text;
  for (const std::string& v : voltages) text += (text.empty() ? "" : " or ") + v;
  return text;
}

// Cells follow the order of m_column_resources, so setup_columns must have run for the present
// family. The model takes ownership of the items.
void DSET_DEVICE::append_device_row(const QString& name, DEV_PART_ENUM part) {
  QList<QStandardItem*> row;
  row.append(new QStandardItem(name));
  DEV_PART_MANAGER part_mgr;
  for (int resource : m_column_resources) {
    if (resource == 21) {
      row.append(new QStandardItem(QString::fromStdString(get_core_voltage_text(part))));
      continue;
    }
    const int count = part_mgr.get_device_resource_count_of(part, resource);
    // A negative count leaves the cell blank, while 0 is shown as a number.
    row.append(new QStandardItem(count < 0 ? QString() : QString::number(count)));
  }
  m_device_model.appendRow(row);
}

// Returns an invalid index for AUTO, for an unknown name and for a part that has no row. The name
// is first turned into the part's user string, because that is what the rows show.
QModelIndex DSET_DEVICE::find_device_row(const std::string& name) const {
  if (same_text(name, "AUTO")) return QModelIndex();
  DEV_PART_MANAGER part_mgr;
  if (!part_mgr.exists_part_enum_by_string(name.c_str())) return QModelIndex();
  const QString user = QString::fromStdString(dstr_get_part_user_string(part_mgr.get_part_enum_by_string(name.c_str())));
  // A contains match finds rows with a suffix but also longer names: looking for "P1" finds "P10"
  // too. The full comparison below against the bare name and its three suffixed forms removes
  // those.
  const QList<QStandardItem*> found = m_device_model.findItems(user, Qt::MatchContains, 0);
  QStringList wanted{user};
  for (const char* suffix : kSuffixes) wanted.append(user + suffix);
  for (const QString& w : wanted)
    for (const QStandardItem* item : found)
      if (item->text().compare(w, Qt::CaseInsensitive) == 0) return item->index();
  return QModelIndex();
}

QModelIndex DSET_DEVICE::get_current_row_index() const {
  const QItemSelectionModel* selection = m_device_list->selectionModel();
  if (selection == nullptr || !selection->currentIndex().isValid()) return QModelIndex();
  // Moves to column 0 of the current row, so the caller gets the name cell whichever column was
  // clicked.
  return m_device_model.index(selection->currentIndex().row(), 0);
}

// Rebuilds the rows from the combos. With check_current the present device should stay in the
// list, and filters are widened for it. The result is false when filters had to be changed, even
// if the table then has rows. It does not mean that the table is empty.
bool DSET_DEVICE::fill_device_table(bool check_current, bool reset_sort) {
  need_chip(__LINE__);
  const std::string current = m_chip->get_device_name();
  const bool current_auto = same_text(current, "AUTO");
  read_filter_combos();
  m_family_name = m_family_cbox->currentText().toStdString();
  DEV_PART_MANAGER part_mgr;
  m_family_enum = static_cast<DEV_FAMILY_ENUM>(get_combo_family(m_family_cbox->currentIndex()));
  const std::string family = current_family_db_name();
  if (reset_sort) setup_columns();
  // Has to come before the filtering, because it may force the speed grade to "Any".
  update_speed_grade_filter_state();
  bool result = true;
  // The name filter matches anywhere in the part's name.
  QRegExp name_filter(QString::fromStdString(m_name_filter), Qt::CaseInsensitive, QRegExp::Wildcard);
  // The second pass runs only when check_current was set and the first pass left the wanted device
  // without a row.
  for (int pass = 0; pass < 2; ++pass) {
    AFCQ_WAIT_CURSOR wait;
    const bool show_advanced = m_show_advanced_devices->isChecked();
    std::vector<std::string> names;
    names.reserve(DEV_PART_MAX);
    dset_filter_parts(&names, family, m_package_filter, m_pin_count_filter, m_speed_grade_filter,
                      m_category_variant);
    // Emptying the list when the present device is not in it sends the code into the widening
    // below, just as if no part had matched.
    if (check_current &&
        std::none_of(names.begin(), names.end(), [&](const std::string& n) { return same_text(n, current.c_str()); }))
      names.clear();
    // Pin count, speed grade and category are opened here, but the package is kept. The members
    // and combos are changed along with the list so that they agree with the rows.
    if (names.empty()) {
      m_pin_count_filter = "Any";
      m_speed_grade_filter = "Any";
      m_category_text = "All";
      select_filter_value(m_pin_filter_cbox, "Any", &m_pin_count_filter);
      select_filter_value(m_speed_filter_cbox, "Any", &m_speed_grade_filter);
      select_filter_value(m_category_filter_cbox, "All", &m_category_text);
      m_category_variant = 38;
      result = false;
      dset_filter_parts(&names, family, m_package_filter, "Any", "Any", 38);
    }
    m_device_model.removeRows(0, m_device_model.rowCount());
    for (const std::string& name : names) {
      const DEV_PART_ENUM part = part_mgr.get_part_enum_by_string(name.c_str());
      need_valid_part(part, __LINE__);
      const DEV_DEVICE_ENUM device = part_mgr.get_device_of(part);
      const QString user = QString::fromStdString(dstr_get_part_user_string(part));
      // The pattern takes wildcards, so "P?C" finds "P1C" inside a longer name. An empty filter
      // keeps each part.
      if (!m_name_filter.empty() && name_filter.indexIn(user) < 0) continue;
      const bool special = is_advanced_part(part) || is_initial_part(part);
      QString display = user;
      // A part counts as installed when its device is installed and the part lacks trait 15. "Not
      // installed" takes the place of the advanced or initial marker; the two are not combined.
      if (part_mgr.device_is_installed(device, DEV_PART_INVALID) && !part_mgr.test_part_trait_of(part, 15)) {
        if (special && !show_advanced) continue;
        if (is_advanced_part(part)) display += kSuffixes[1];
        else if (is_initial_part(part)) display += kSuffixes[2];
      } else {
        if (special && !show_advanced) continue;
        display += kSuffixes[0];
      }
      append_device_row(display, part);
    }
    if (!check_current) break;
    // Clearing this makes the second pass stop at the test above, so the loop cannot widen again.
    check_current = false;
    bool again = false;
    if (!current_auto) {
      // With package, pin count and speed grade at "Any" and advanced devices shown, there is
      // nothing left for this step to open, so a second pass is not tried.
      const bool all_open = same_text(m_package_filter, "Any") && same_text(m_pin_count_filter, "Any") &&
                            same_text(m_speed_grade_filter, "Any") && show_advanced;
      again = !all_open && !find_device_row(current).isValid();
    } else {
      again = m_device_model.rowCount() == 0;
    }
    if (!again) break;
    m_package_filter = m_pin_count_filter = m_speed_grade_filter = "Any";
    select_filter_value(m_package_filter_cbox, "Any", &m_package_filter);
    select_filter_value(m_pin_filter_cbox, "Any", &m_pin_count_filter);
    select_filter_value(m_speed_filter_cbox, "Any", &m_speed_grade_filter);
    // The second pass reads this box again, and advanced parts are skipped until it is checked.
    m_show_advanced_devices->setChecked(true);
    result = false;
  }
  sync_device_choice();
  if (m_device_model.rowCount() == 0) {
    m_migration_button->setEnabled(false);
    m_migration_text->setEnabled(false);
  }
  if (reset_sort) m_sort_ascending = true;
  // Families 8 and 48 are not sorted here, so their rows stay in the order in which the filter
  // returned the parts.
  if (m_family_enum != 8 && m_family_enum != 48) sort_device_table(0, m_sort_ascending);
  restore_filter_combos();
  m_device_list->resizeColumnsToContents();
  QHeaderView* header = m_device_list->horizontalHeader();
  // The length is compared after the columns are fitted to their contents. Columns narrower than
  // the page let the last one take the rest.
  if (header->length() < width()) header->setStretchLastSection(true);
  return result;
}

// ---------------------------------------------------------------------------
// Filters.

void DSET_DEVICE::fill_combo_sorted(QComboBox* combo, const std::vector<std::string>& texts) {
  // Clearing loses the selection, so the caller has to select a value again, as fill_filter_combos
  // does at its end.
  combo->clear();
  std::vector<std::string> sorted = texts;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const std::string& a, const std::string& b) { return gen_lexcmp(a.c_str(), b.c_str()) < 0; });
  for (const std::string& t : sorted) combo->addItem(QString::fromStdString(t));
}

// Selects *value in the combo, or else the fallback, and writes what was chosen back to *value. It
// returns false only if neither is offered. With "256" stored and just "Any" and "144" listed, the
// combo and value become "Any" and m_changed is set.
bool DSET_DEVICE::select_filter_value(QComboBox* combo, const char* fallback, std::string* value) {
  // MatchFixedString ignores case, and on a match the stored text keeps its own spelling.
  int index = combo->findText(QString::fromStdString(*value), Qt::MatchFixedString);
  if (index >= 0) {
    combo->setCurrentIndex(index);
    return true;
  }
  // A remembered value the combo no longer offers is corrected by the next
  // apply; an empty one (never chosen, or "Any" as apply writes it) is no
  // change.
  if (!value->empty()) m_changed = true;
  index = combo->findText(QString::fromUtf8(fallback), Qt::MatchExactly);
  if (index >= 0) {
    combo->setCurrentIndex(index);
    *value = combo->currentText().toStdString();
    return true;
  }
  // Last resort: the first item, or an empty value if the combo has no items.
  combo->setCurrentIndex(0);
  *value = combo->currentText().toStdString();
  return false;
}

// Overwrites the members with what the combos show. A value set only in a member is lost here
// unless select_filter_value has moved the combo to it first.
void DSET_DEVICE::read_filter_combos() {
  m_pin_count_filter = m_pin_filter_cbox->currentText().toStdString();
  m_package_filter = m_package_filter_cbox->currentText().toStdString();
  m_speed_grade_filter = m_speed_filter_cbox->currentText().toStdString();
  m_category_text = m_category_filter_cbox->currentText().toStdString();
}

// A value the combo does not offer leaves that combo as it is.
void DSET_DEVICE::restore_filter_combos() {
  const std::pair<QComboBox*, const std::string*> pairs[] = {{m_pin_filter_cbox, &m_pin_count_filter},
                                                             {m_speed_filter_cbox, &m_speed_grade_filter},
                                                             {m_package_filter_cbox, &m_package_filter},
                                                             {m_category_filter_cbox, &m_category_text}};
  for (const auto& p : pairs) {
    const int index = p.first->findText(QString::fromStdString(*p.second), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) p.first->setCurrentIndex(index);
  }
}

void DSET_DEVICE::update_speed_grade_filter_state() {
  const bool locked = m_family_enum == 30 && !cfg_is_on("show_cobbin_speed_grade", false);
  if (locked) {
    // Setting the member first means select_filter_value looks for "Any" itself. If the combo
    // offers it, the page is not marked as changed.
    m_speed_grade_filter = "Any";
    select_filter_value(m_speed_filter_cbox, "Any", &m_speed_grade_filter);
  }
  m_speed_filter_cbox->setEnabled(!locked);
  m_speed_filter_text->setEnabled(!locked);
}

// The kind says which combo the user just changed: 3 category, 4 package, 5 pin count, 6 speed
// grade. 2 is used for a full refill. Choices are collected from the parts that pass the present
// filters.
void DSET_DEVICE::fill_filter_combos(int kind) {
  need_chip(__LINE__);
  if (ACF_MANAGER::get_acf_manager() == nullptr)
    MSG_INTERNAL_ERROR::report("acf_mgr != NULL", DSET_MODULE, kDeviceListSource, __LINE__);
  m_family_name = m_family_cbox->currentText().toStdString();
  const std::string family = current_family_db_name();
  const std::string group = dstr_get_user_string(DSTR_PART_TRAIT, DEV_PART_TRAIT_PACKAGE_GROUP);
  std::vector<std::string> probe;
  // Asks whether any part fits the package group. The group name is offered as a package only if
  // it would give a result.
  dset_filter_parts(&probe, family, group, m_pin_count_filter, "Any", m_category_variant);
  std::vector<std::string> names;
  dset_filter_parts(&names, family, m_package_filter, m_pin_count_filter, m_speed_grade_filter, m_category_variant);
  std::set<std::string> packages{"Any"}, pins{"Any"}, speeds{"Any"};
  if (!probe.empty()) packages.insert(group);
  m_category_filter_cbox->clear();
  m_category_filter_cbox->setEnabled(false);
  m_category_filter_text->setEnabled(false);
  DEV_PART_MANAGER part_mgr;
  const bool show_advanced = m_show_advanced_devices->checkState() != Qt::Unchecked;
  for (const std::string& name : names) {
    const DEV_PART_ENUM part = part_mgr.get_part_enum_by_string(name.c_str());
    need_valid_part(part, __LINE__);
    // Packages, pin counts and speeds of hidden parts are left out. The variant below is still
    // collected from them, so a category can be offered for parts the table does not show.
    if (show_advanced || !(is_advanced_part(part) || is_initial_part(part))) {
      packages.insert(part_mgr.get_pkg_of(part));
      pins.insert(std::to_string(part_mgr.get_pin_count_of(part)));
      speeds.insert(part_mgr.get_speed_of(part));
    }
    const int variant = part_mgr.get_family_variant_of(part);
    // Values outside 2 to 37 add no category; 38 is used below for "All".
    if (variant < 2 || variant > 37) continue;
    const std::size_t paren = m_family_name.find('(');
    // Cuts the name at the parenthesis and keeps the space before it. "Fam (A/B)" and "Fam" both
    // give "Fam " followed by the variant's name.
    const std::string text =
        (paren != std::string::npos ? m_family_name.substr(0, paren) : m_family_name + " ") +
        dstr_get_user_string(DSTR_FAMILY_VARIANT, static_cast<std::uint32_t>(variant));
    if (m_category_filter_cbox->findText(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
      m_category_filter_cbox->addItem(QString::fromStdString(text), variant);
    m_category_filter_cbox->setEnabled(true);
    m_category_filter_text->setEnabled(true);
  }
  if (m_category_filter_cbox->findText("All", Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
    m_category_filter_cbox->addItem("All", 38);
  // The set already holds "Any", so a size above 1 means at least one real speed grade was found.
  if (speeds.size() > 1) speeds.insert("Fastest");
  auto vec = [](const std::set<std::string>& s) { return std::vector<std::string>(s.begin(), s.end()); };
  // A narrowed combo that the user just changed is not rebuilt. With package "X" chosen, the parts
  // found all fit "X", and a rebuild would drop the other packages the user might switch to.
  if (!(kind == 4 && !same_text(m_package_filter, "Any"))) fill_combo_sorted(m_package_filter_cbox, vec(packages));
  if (!(kind == 5 && !same_text(m_pin_count_filter, "Any"))) fill_combo_sorted(m_pin_filter_cbox, vec(pins));
  if (!(kind == 6 && !same_text(m_speed_grade_filter, "Any"))) fill_combo_sorted(m_speed_filter_cbox, vec(speeds));
  // Rebuilt combos have lost their selection. Values that are no longer offered fall back to "Any"
  // or "All" and mark the page as changed.
  select_filter_value(m_package_filter_cbox, "Any", &m_package_filter);
  select_filter_value(m_pin_filter_cbox, "Any", &m_pin_count_filter);
  select_filter_value(m_speed_filter_cbox, "Any", &m_speed_grade_filter);
  select_filter_value(m_category_filter_cbox, "All", &m_category_text);
}

void DSET_DEVICE::package_change(int) {
  need_chip(__LINE__);
  read_filter_combos();
  m_package_filter = m_package_filter_cbox->currentText().toStdString();
  m_chip->set_stored_filters(m_package_filter, m_pin_count_filter, m_speed_grade_filter);
  check_family_supported();
  fill_filter_combos(4);
  fill_device_table(false, false);
  m_changed = true;
  // Written after the refill, so the registry gets the value the combo settled on. The pin count
  // and speed grade handlers do the same.
  set_registry_text(CFGQ_SHOW_AVAILABLE_DEVICE_PACKAGE, m_package_filter_cbox->currentText());
}

void DSET_DEVICE::pin_change(int index) {
  need_chip(__LINE__);
  read_filter_combos();
  m_pin_count_filter = m_pin_filter_cbox->currentText().toStdString();
  // Qt reports -1 when a combo has no current item, as after a clear. Returning here keeps that
  // state out of m_chip and the registry.
  if (index == -1) return;
  m_chip->set_stored_filters(m_package_filter, m_pin_count_filter, m_speed_grade_filter);
  check_family_supported();
  fill_filter_combos(5);
  fill_device_table(false, false);
  m_changed = true;
  set_registry_text(CFGQ_SHOW_AVAILABLE_DEVICE_PIN_COUNT, m_pin_filter_cbox->currentText());
}

void DSET_DEVICE::speed_grade_change(int) {
  need_chip(__LINE__);
  read_filter_combos();
  m_speed_grade_filter = m_speed_filter_cbox->currentText().toStdString();
  // The flag is off while the refill runs and is set again afterwards. There is no return between
  // the two, and a new one would leave it off.
  m_ask_location_removal = false;
  m_chip->set_stored_filters(m_package_filter, m_pin_count_filter, m_speed_grade_filter);
  check_family_supported();
  fill_filter_combos(6);
  fill_device_table(false, false);
  m_ask_location_removal = true;
  m_changed = true;
  set_registry_text(CFGQ_SHOW_AVAILABLE_DEVICE_SPEED_GRADE, m_speed_filter_cbox->currentText());
}

void DSET_DEVICE::category_change(int index) {
  need_chip(__LINE__);
  read_filter_combos();
  m_category_text = m_category_filter_cbox->currentText().toStdString();
  m_chip->set_stored_filters(m_package_filter, m_pin_count_filter, m_speed_grade_filter);
  // The variant is read before fill_filter_combos clears this combo and its item data. "All"
  // carries 38, which switches the variant filter off.
  m_category_variant = static_cast<std::uint32_t>(m_category_filter_cbox->itemData(index, Qt::UserRole).toInt());
  check_family_supported();
  fill_filter_combos(3);
  fill_device_table(false, false);
  m_changed = true;
}

void DSET_DEVICE::name_filter_change(const QString& text) {
  need_chip(__LINE__);
  read_filter_combos();
  m_name_filter = text.toStdString();
  m_chip->set_stored_filters(m_package_filter, m_pin_count_filter, m_speed_grade_filter);
  // Only the rows depend on the name filter, so the filter combos are not rebuilt here.
  fill_device_table(false, false);
  m_changed = true;
}

void DSET_DEVICE::show_advanced_change(bool) {
  read_filter_combos();
  m_changed = true;
  // Hiding or showing advanced parts changes both the filter choices and the rows. The package
  // handler refreshes both, although a narrowed package combo keeps its present list.
  package_change(m_package_filter_cbox->currentIndex());
}
