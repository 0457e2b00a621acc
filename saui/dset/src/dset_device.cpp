// The Device page: construction, the host interface and the preparation
// of the option record for the options sheet.
#include "dset_device.h"

#include <strings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <memory>
#include <new>

#include "assign_store_ui.h"
#include "core_msg.h"
#include "devdb_mgr.h"
#include "devdb_str.h"
#include "dset_msgs.h"
#include "gui_config.h"

namespace {
// Source names for internal error reports: the page's methods below pass the first, the free
// look-up functions the second.
const char* const kDeviceSource = "dset_device";
const char* const kGlobalSource = "dset_global";

bool is_auto(const std::string& text) { return strcasecmp(text.c_str(), "AUTO") == 0; }
}  // namespace

// Gives null if the allocation fails, so the caller has to test the result.
extern "C" DSET_DEVICE_BASE* dset_device(int initial_family, int option_page_request, QWidget* form_host,
                                          QWidget* parent) {
  return new (std::nothrow) DSET_DEVICE(initial_family, option_page_request, form_host, parent);
}

// Builds the form, loads the settings, fills the filters and the table, and connects the signals
// last, so that the slots do not run on a half-built page. Without a form_host the page itself
// holds the form.
DSET_DEVICE::DSET_DEVICE(int initial_family, int option_page_request, QWidget* form_host, QWidget* parent,
                         Qt::WindowFlags flags)
    : DSET_DEVICE_BASE(parent, flags),
      m_family_enum(static_cast<DEV_FAMILY_ENUM>(initial_family)),
      m_status_label(new QLabel(this)),
      m_option_page_request(option_page_request),
      m_registry(new CFGQ_REGISTRY_KEY(57)) {
  setup_form(form_host != nullptr ? form_host : this);
  QVariant advanced;
  // If the registry has no value for this key, advanced devices are shown.
  m_show_advanced_devices->setChecked(m_registry->get_value(CFGQ_SHOW_ADVANCED_DEVICES, &advanced) ? advanced.toBool()
                                                                                                  : true);
  // show_dialog_controls brings the last three of these back for a dialog around the page; the
  // status label is not among them and is reached through get_status_label.
  m_status_label->hide();
  m_options_button->hide();
  m_migration_button->hide();
  m_migration_text->hide();

  load_settings();

  m_device_list->setModel(&m_device_model);
  m_device_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_device_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  if (m_family_enum != 0) {
    QStringList headers;
    const int count = get_column_headers(&headers);
    if (count > 0) {
      m_device_model.setColumnCount(count);
      m_device_model.setHorizontalHeaderLabels(headers);
      m_device_list->setSortingEnabled(true);
      m_device_list->resizeColumnToContents(0);
      QHeaderView* header = m_device_list->horizontalHeader();
      header->setStretchLastSection(true);
      header->setHighlightSections(false);
      header->setSectionsMovable(false);
      QHeaderView* rows = m_device_list->verticalHeader();
      rows->setDefaultSectionSize(rows->minimumSectionSize());
      rows->setSectionResizeMode(QHeaderView::Fixed);
      rows->hide();
      m_device_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
  }

  QWidget* const selection_controls[] = {m_family_cbox,        m_auto_radio,          m_specific_radio,
                                         m_do_other_radio,     m_device_list,         m_package_filter_cbox,
                                         m_pin_filter_cbox,    m_speed_filter_cbox,   m_filter_lineedit,
                                         m_options_button};
  // Without an installed family there is nothing to choose, so the user gets a message, the
  // selection controls are disabled and the page counts as unchanged.
  if (!fill_family_combo()) {
    std::unique_ptr<MSG_O> msg(dset_msg_no_families_installed());
    msg->prompt();
    for (QWidget* w : selection_controls) w->setEnabled(false);
    m_changed = false;
  } else {
    fill_filter_combos(2);
    const bool complete = fill_device_table(false, false);
    // Families 8 and 48 are not sorted here; for the others the rows go in ascending order of the
    // first column.
    if (m_family_enum != 8 && m_family_enum != 48) sort_device_table(0, true);
    if (!complete) correct_family_and_refill();
    update_migration_text();
    // Migration needs a specific device: it is off in auto mode, for family 30 and for families
    // without migration support.
    const bool migration = m_family_enum != 30 && !m_auto_radio->isChecked() && family_supports_migration();
    m_migration_button->setEnabled(migration);
    m_migration_text->setEnabled(migration);
    update_options_button();
    // Comes after update_options_button because m_options_button is in this list, and a later
    // update could change its state again. The migration controls are not in the list and keep the
    // state set above.
    if (is_family_read_only(m_family_enum)) {
      for (QWidget* w : selection_controls) w->setEnabled(false);
      m_show_advanced_devices->setEnabled(false);
    }
  }

  setup_add_device_button();
  m_device_list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_device_list, &QTableView::customContextMenuRequested, this, &DSET_DEVICE::on_device_list_context_menu);
  connect(m_device_list->horizontalHeader(), &QHeaderView::sectionClicked, this, &DSET_DEVICE::col_clicked);
  connect(m_add_device_button, &QPushButton::clicked, this, [this]() { on_add_device_button(); });
  // activated reports only the user's choices, not setCurrentIndex calls. Code that moves one of
  // these combos must call the handler itself, as select_device does.
  connect(m_family_cbox, QOverload<int>::of(&QComboBox::activated), this, &DSET_DEVICE::family_select);
  // setModel gives the view a new selection model, so this must follow the setModel call above.
  // Setting another model later would leave the connection on the old selection model.
  connect(m_device_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &DSET_DEVICE::device_select);
  connect(m_auto_radio, &QRadioButton::clicked, this, [this]() { auto_radio_click(); });
  connect(m_specific_radio, &QRadioButton::clicked, this, [this]() { specific_radio_click(); });
  connect(m_do_other_radio, &QRadioButton::clicked, this, [this]() { other_radio_click(); });
  connect(m_migration_button, &QPushButton::clicked, this, [this]() { show_migration_dlg(); });
  connect(m_options_button, &QPushButton::clicked, this, [this]() { show_option_dlg(); });
  connect(m_speed_filter_cbox, QOverload<int>::of(&QComboBox::activated), this, &DSET_DEVICE::speed_grade_change);
  connect(m_package_filter_cbox, QOverload<int>::of(&QComboBox::activated), this, &DSET_DEVICE::package_change);
  connect(m_pin_filter_cbox, QOverload<int>::of(&QComboBox::activated), this, &DSET_DEVICE::pin_change);
  connect(m_category_filter_cbox, QOverload<int>::of(&QComboBox::activated), this, &DSET_DEVICE::category_change);
  // Unlike activated on the combos, textChanged also fires when code sets the text.
  connect(m_filter_lineedit, &QLineEdit::textChanged, this, &DSET_DEVICE::name_filter_change);
  connect(m_show_advanced_devices, &QCheckBox::clicked, this, &DSET_DEVICE::show_advanced_change);
}

// m_chip is an owning raw pointer and may still be null, which delete accepts. The registry key is
// released by its unique_ptr.
DSET_DEVICE::~DSET_DEVICE() { delete m_chip; }

void DSET_DEVICE::show_dialog_controls() {
  m_options_button->show();
  m_migration_button->show();
  m_migration_text->show();
}

// Takes the caller's line number so that the report points to the method that needed the chip, not
// to this check.
void DSET_DEVICE::need_chip(int line) const {
  if (m_chip == nullptr) MSG_INTERNAL_ERROR::report("m_chip != NULL", DSET_MODULE, kDeviceSource, line);
}

// Any number outside 0 to 3 gives the category text, not just 4.
std::string DSET_DEVICE::filter_text(int which) const {
  switch (which) {
    case 0: return m_package_filter;
    case 1: return m_pin_count_filter;
    case 2: return m_speed_grade_filter;
    case 3: return m_name_filter;
    default: return m_category_text;
  }
}

QString DSET_DEVICE::get_part_name() {
  need_chip(__LINE__);
  return QString::fromStdString(m_chip->get_device_name());
}

// True means that the choice can stand: auto mode, no current row, or a current cell without the "
// (not installed)" mark. The message comes before the switch to auto because it names the chip's
// present part. The result is false even after that switch.
bool DSET_DEVICE::check_selection(bool report, bool switch_to_auto) {
  if (m_auto_radio->isChecked()) return true;
  const QModelIndex index = m_device_list->currentIndex();
  if (!index.isValid() || !index.data().toString().contains(" (not installed)")) return true;
  if (report) {
    std::unique_ptr<MSG_O> msg(dset_msg_selected_non_installed_device(get_part_name().toLocal8Bit().constData()));
    msg->prompt();
  }
  if (switch_to_auto) auto_radio_click();
  return false;
}

// Applies the family first, then the filters, then the part. The family is matched by prefix
// without regard to case and the first hit in combo order wins, so an empty name takes the first
// entry. An unknown family ends the call with nothing changed.
void DSET_DEVICE::select_device(const QString& family, const QString& part, const QString& package,
                                const QString& pin_count, const QString& speed_grade) {
  int found = -1;
  for (int i = 0; i < m_family_cbox->count() && found < 0; ++i)
    if (m_family_cbox->itemText(i).startsWith(family, Qt::CaseInsensitive)) found = i;
  if (found < 0) return;
  m_family_cbox->setCurrentIndex(found);
  family_select(found);
  const struct {
    QComboBox* combo;
    const QString& text;
    void (DSET_DEVICE::*handler)(int);
  } filters[] = {{m_package_filter_cbox, package, &DSET_DEVICE::package_change},
                 {m_pin_filter_cbox, pin_count, &DSET_DEVICE::pin_change},
                 {m_speed_filter_cbox, speed_grade, &DSET_DEVICE::speed_grade_change}};
  // A filter text that its combo does not list is skipped, leaving that filter as it stands, and
  // the remaining filters are still applied.
  for (const auto& f : filters) {
    const int index = f.combo->findText(f.text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) continue;
    f.combo->setCurrentIndex(index);
    (this->*f.handler)(index);
  }
  if (part.compare("AUTO", Qt::CaseInsensitive) == 0) {
    auto_radio_click();
    return;
  }
  // A part that no row shows leaves the device choice as it is.
  for (int row = 0; row < m_device_model.rowCount(); ++row) {
    const QModelIndex index = m_device_model.index(row, 0);
    if (index.data().toString() != part) continue;
    QItemSelectionModel* selection = m_device_list->selectionModel();
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // selectionChanged is emitted only if the selection really changes, so this direct call covers
    // a row that was already selected. When the row does change, device_select runs for the signal
    // and again here.
    device_select(selection->selection(), QItemSelection());
    return;
  }
}

void DSET_DEVICE::set_registry_text(const char* name, const QString& value) { m_registry->set_value(name, value); }

// ---------------------------------------------------------------------------
// Part look-up and the option record.

DEV_DEVICE* dset_create_device_for_part(const std::string& part_name) {
  // An unknown name is an ordinary outcome and gives null. Once past this test, a part manager
  // that cannot resolve the name is reported as an internal error.
  if (!dstr_exists_dev_part_enum_by_string(part_name.c_str())) return nullptr;
  DEV_PART_MANAGER part_mgr;
  if (!part_mgr.exists_part_enum_by_string(part_name.c_str()))
    MSG_INTERNAL_ERROR::report("part_mgr.exists_part_enum_by_string(part_name)", DSET_MODULE, kGlobalSource,
                               __LINE__);
  const DEV_PART_ENUM part = part_mgr.get_part_enum_by_string(part_name.c_str());
  if (part == DEV_PART_INVALID)
    MSG_INTERNAL_ERROR::report("part_enum != DEV_PART_INVALID", DSET_MODULE, kGlobalSource, __LINE__);
  DMGR_UTILITY::create_device(part);
  return DMGR_UTILITY::get_current_device();
}

// Stricter than dset_create_device_for_part: an unknown part, an unknown migration name or an
// empty list is an internal error, not a null result.
DEV_DEVICE* dset_create_device_with_migration(const std::string& part_name,
                                              const std::vector<std::string>& migration_devices) {
  DEV_PART_MANAGER part_mgr;
  if (!part_mgr.exists_part_enum_by_string(part_name.c_str()))
    MSG_INTERNAL_ERROR::report("part_mgr.exists_part_enum_by_string(part_name)", DSET_MODULE, kGlobalSource,
                               __LINE__);
  const DEV_PART_ENUM part = part_mgr.get_part_enum_by_string(part_name.c_str());
  if (part == DEV_PART_INVALID)
    MSG_INTERNAL_ERROR::report("part_enum != DEV_PART_INVALID", DSET_MODULE, kGlobalSource, __LINE__);
  if (migration_devices.empty())
    MSG_INTERNAL_ERROR::report("!migration_device->empty()", DSET_MODULE, kGlobalSource, __LINE__);
  DEV_PART_LIST parts;
  bool has_part = false;
  for (const std::string& name : migration_devices) {
    if (!part_mgr.exists_part_enum_by_string(name.c_str()))
      MSG_INTERNAL_ERROR::report("part_mgr.exists_part_enum_by_string(*itr)", DSET_MODULE, kGlobalSource, __LINE__);
    parts.push_back(part_mgr.get_part_enum_by_string(name.c_str()));
    has_part = has_part || parts.back() == part;
  }
  // The part itself must be in the list it migrates within. For part P, the names A and B give A,
  // B, P, while A and P stay as they are. Repeated names are not removed.
  if (!has_part) parts.push_back(part);
  DMGR_UTILITY::create_device(part, parts);
  return DMGR_UTILITY::get_current_device();
}

// Needs a chip. It refreshes the fields derived from the chip and the family, so it has to run
// again after either changes and before the sheet reads the record.
void DSET_DEVICE::prepare_option_record() {
  need_chip(__LINE__);
  DSET_DEVICE_PIN_OPTIONS& r = m_pin_options;
  r.family_enum = m_family_enum;
  r.part_name = m_chip->get_device_name();
  r.package_filter = m_chip->get_stored_filter(0);
  r.pin_count_filter = m_chip->get_stored_filter(1);
  r.speed_grade_filter = m_chip->get_stored_filter(2);
  DEV_FAMILY_MANAGER family_mgr;
  r.base_family_enum = family_mgr.get_base_family_enum(m_family_enum);
  if (!is_auto(r.part_name)) {
    clamp_acf_627();
    // The default replaces the value only if it is neither assigned nor set by the user. With a
    // value of 5 and a default of 3, an unassigned value becomes 3, but stays 5 if
    // acf_627_user_set is true.
    if (r.acf_627_unassigned && !r.acf_627_user_set) r.acf_627 = r.acf_627_default;
  }
  r.sheet_value = 0;
  r.core_voltage_not_0_9v = core_voltage_not_0_9v();
  r.advanced_io_timing = read_advanced_io_timing();
  if (m_family_enum == 51) r.acf_230_copy = r.acf_230;
}

// The family decides first: trait 102 gives true and the lack of both traits gives false, without
// reading any assignment. Only a family with trait 104 alone gets as far as variable 1503.
bool DSET_DEVICE::read_advanced_io_timing() {
  ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
  if (acf_mgr == nullptr) MSG_INTERNAL_ERROR::report("acf_mgr != NULL", DSET_MODULE, kDeviceSource, __LINE__);
  DEV_FAMILY_MANAGER family_mgr;
  if (family_mgr.test_trait_of(m_family_enum, 102)) return true;
  if (!family_mgr.test_trait_of(m_family_enum, 104)) return false;
  bool took = false;
  // The lock is taken only if none is held, and took records that, so the unlock below does not
  // release a lock the caller already had. If no lock can be had, the answer is false.
  if (!acf_mgr->is_read_locked()) took = acf_mgr->read_lock();
  if (!acf_mgr->is_read_locked()) return false;
  const char* text = acf_mgr->get_assignment_default_value(1503, nullptr, false, m_family_enum);
  // This value is handed to the read of variable 1503 as its fallback. It is true only for a
  // default of "On" in any letter case; a null default counts as off.
  const bool fallback = text != nullptr && strcasecmp(text, "On") == 0;
  const bool result = setdq_get_acf_value(1503, acf_mgr, fallback);
  if (took) acf_mgr->read_unlock();
  return result;
}
