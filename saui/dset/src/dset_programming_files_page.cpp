/*
 * Edits the choice of optional programming files in the sheet's options record, including the
 * start address and count direction of the .hexout file. The constructor builds the form, loads
 * the record along one of two paths, for base family 37 or for the others, and connects the
 * signals last. showEvent then settles which boxes the family offers. Slots change just widgets,
 * m_changed and the description; store_settings writes the record. A widget's enabled state
 * carries meaning throughout: a disabled box keeps its field in the record, whatever it displays.
 */
#include "dset_programming_files_page.h"

#include <strings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core_msg.h"
#include "dset_config_page.h"
#include "dset_msgs.h"
#include "dset_sheet.h"

namespace {

const char* const kFilesSource = "dset_programming_files_page";

}  // namespace

// The form comes first because the later steps write to its widgets, and the record must be
// fetched before the two families can be read from it.
DSET_PROGRAMMING_FILES_PAGE::DSET_PROGRAMMING_FILES_PAGE(AFCQ_TREE_SHEET* sheet)
    : AFCQ_TREE_PAGE(2, sheet), m_sheet(sheet) {
  build_form();
  auto* dset_sheet = qobject_cast<DSET_SHEET*>(sheet);
  m_device_pin_options = dset_sheet != nullptr ? dset_sheet->get_device_pin_options() : nullptr;
  if (m_device_pin_options == nullptr)
    MSG_INTERNAL_ERROR::report("m_device_pin_options != NULL", DSET_MODULE, kFilesSource, __LINE__);
  m_family = m_device_pin_options->family_enum;
  m_base_family = m_device_pin_options->base_family_enum;
  m_desc_edit->setReadOnly(true);
  // Neither field has a slot for gaining focus, so eventFilter watches both and swaps the
  // description.
  m_address_edit->installEventFilter(this);
  m_count_cbox->installEventFilter(this);
  // The answer is kept because showEvent, on_reset and store_settings depend on it too.
  m_svf_supported = acf_variable_includes_family(1227, m_family);

  load_file_checks();
  // The opening description belongs to a box that this family can use. Family 53 has its .ttf box
  // turned off, so it opens with 1230 (.jbc) instead of 1062 (.ttf).
  if (m_base_family != 37) {
    init_hexout_controls();
    show_description(m_family == 53 ? 1230 : 1062);
  } else {
    init_base_family_37();
    show_description(1227);
  }
  m_built = true;

  // Connected after loading on purpose: setText and setCurrentIndex emit textChanged and
  // currentIndexChanged, which would mark the page as changed and replace the opening description
  // before the user did anything.
  connect(m_reset, &QPushButton::clicked, this, &DSET_PROGRAMMING_FILES_PAGE::on_reset);
  connect(m_count_cbox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &DSET_PROGRAMMING_FILES_PAGE::on_count_cbox_change);
  connect(m_address_edit, &QLineEdit::textChanged, this, &DSET_PROGRAMMING_FILES_PAGE::on_address_edit_change);
  connect(m_jam_check, &QCheckBox::clicked, this, &DSET_PROGRAMMING_FILES_PAGE::on_jam_file);
  connect(m_ttf_check, &QCheckBox::clicked, this, &DSET_PROGRAMMING_FILES_PAGE::on_ttf_file);
  connect(m_rbf_check, &QCheckBox::clicked, this, &DSET_PROGRAMMING_FILES_PAGE::on_rbf_file);
  connect(m_hexout_check, &QCheckBox::clicked, this, &DSET_PROGRAMMING_FILES_PAGE::on_hex_file);
  connect(m_svf_check, &QCheckBox::clicked, this, &DSET_PROGRAMMING_FILES_PAGE::on_svf_file);
  connect(m_isc_check, &QCheckBox::clicked, this, &DSET_PROGRAMMING_FILES_PAGE::on_isc_file);
  connect(m_jbc_check, &QCheckBox::clicked, this, &DSET_PROGRAMMING_FILES_PAGE::on_jbc_file);
  connect(m_compressed_check, &QCheckBox::clicked, this, &DSET_PROGRAMMING_FILES_PAGE::on_jbc_compressed_file);
}

void DSET_PROGRAMMING_FILES_PAGE::build_form() {
  QWidget* body = get_ui_page_widget();
  body->setWindowTitle("Programming Files");
  auto* form = new QWidget(body);
  form->setObjectName("m_programming_files");
  auto* outer = new QVBoxLayout(body);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(form);
  auto* layout = new QVBoxLayout(form);
  auto* intro = new QLabel(
      "Selects the optional programming file formats to generate. For device families with multiple configuration "
      "schemes, if you select a passive configuration scheme in the Configuration tab, the Xandel II software "
      "always generates an SRAM Object File (.sof) and either a Partial SRAM Object File (.psof) or a Programmer "
      "Object File (.pof), depending on the configurable device you are targeting.",
      form);
  intro->setObjectName("label");
  intro->setWordWrap(true);
  layout->addWidget(intro);
  auto* line = new QFrame(form);
  line->setObjectName("line");
  line->setFrameShape(QFrame::HLine);
  layout->addWidget(line);
  // Each box gets the form as its parent, so Qt deletes it along with the form.
  auto check = [form](const char* name, const char* text) {
    auto* box = new QCheckBox(text, form);
    box->setObjectName(name);
    return box;
  };
  m_ttf_check = check("m_ttf_check", "&Tabular Text File (.ttf)");
  m_svf_check = check("m_svf_check", "&Serial Vector Format File (.svf)");
  m_rbf_check = check("m_rbf_check", "Ra&w Binary File (.rbf)");
  m_isc_check = check("m_isc_check", "&In System Configuration File (.isc)");
  m_jbc_check = check("m_jbc_check", "Jam STAPL &Byte Code 2.0 File (.jbc)");
  m_jam_check = check("m_jam_check", "&JEDEC STAPL Format File (.jam)");
  m_compressed_check = check("m_compressed_check", "&Compressed");
  m_hexout_check = check("m_hexout_check", "&Hexadecimal (Intel-Format) Output File (.hexout)");
  auto* grid = new QGridLayout();
  grid->addWidget(m_ttf_check, 0, 0);
  grid->addWidget(m_svf_check, 0, 1);
  grid->addWidget(m_rbf_check, 1, 0);
  grid->addWidget(m_isc_check, 1, 1);
  grid->addWidget(m_jbc_check, 2, 0);
  grid->addWidget(m_jam_check, 2, 1);
  layout->addLayout(grid);
  auto* compressed_row = new QHBoxLayout();
  compressed_row->addSpacing(20);
  compressed_row->addWidget(m_compressed_check);
  compressed_row->addStretch(1);
  layout->addLayout(compressed_row);
  layout->addWidget(m_hexout_check);
  auto* hex_row = new QHBoxLayout();
  hex_row->addSpacing(20);
  m_address_label = new QLabel("Start &address:", form);
  m_address_label->setObjectName("m_address_label");
  m_address_edit = new QLineEdit(form);
  m_address_edit->setObjectName("m_address_edit");
  m_count_label = new QLabel("C&ount:", form);
  m_count_label->setObjectName("m_count_label");
  m_count_cbox = new QComboBox(form);
  m_count_cbox->setObjectName("m_count_cbox");
  m_count_cbox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // A buddy makes the letter after & in the label a shortcut to the field. The focus gained that
  // way also passes through eventFilter, so the description follows.
  m_address_label->setBuddy(m_address_edit);
  m_count_label->setBuddy(m_count_cbox);
  hex_row->addWidget(m_address_label);
  hex_row->addWidget(m_address_edit);
  hex_row->addWidget(m_count_label);
  hex_row->addWidget(m_count_cbox);
  hex_row->addStretch(1);
  layout->addLayout(hex_row);
  layout->addStretch(1);
  m_desc_label = new QLabel("Description:", form);
  m_desc_label->setObjectName("m_desc_label");
  m_desc_edit = new QPlainTextEdit(form);
  m_desc_edit->setObjectName("m_desc_edit");
  m_desc_edit->setMaximumHeight(100);
  m_desc_label->setBuddy(m_desc_edit);
  layout->addWidget(m_desc_label);
  layout->addWidget(m_desc_edit);
  auto* reset_row = new QHBoxLayout();
  reset_row->addStretch(1);
  m_reset = new QPushButton("&Reset", form);
  m_reset->setObjectName("m_reset");
  reset_row->addWidget(m_reset);
  layout->addLayout(reset_row);
}

// Shows the record's values as they are, without asking what the family offers; showEvent later
// clears the .isc and .svf boxes where they do not apply.
void DSET_PROGRAMMING_FILES_PAGE::load_file_checks() {
  const DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  m_svf_check->setChecked(o->acf_1227);
  m_isc_check->setChecked(o->acf_1228);
  m_jam_check->setChecked(o->acf_1229);
  m_jbc_check->setChecked(o->acf_1230);
  m_compressed_check->setChecked(o->acf_1231);
}

// Loads the .ttf, .rbf and .hexout part for base families other than 37. Family 53 has these three
// boxes turned off, which also makes store_settings keep their fields.
void DSET_PROGRAMMING_FILES_PAGE::init_hexout_controls() {
  const DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  if (m_family != 53) {
    m_ttf_check->setChecked(o->acf_1062);
    m_rbf_check->setChecked(o->acf_1063);
  } else {
    m_ttf_check->setEnabled(false);
    m_rbf_check->setEnabled(false);
    m_hexout_check->setEnabled(false);
  }
  m_hexout_check->setChecked(o->acf_1064);
  m_address_edit->setText(QString::fromStdString(o->acf_1065));
  // Each item carries its enum value as data, and store_settings reads that data rather than the
  // position. The position still matters here and in on_reset, where 345 must be item 0 and 346
  // item 1.
  m_count_cbox->addItem(QString::fromStdString(acf_enum_type_to_user_string(345)), 345);
  m_count_cbox->addItem(QString::fromStdString(acf_enum_type_to_user_string(346)), 346);
  // A record value other than 345 selects the second item, so the combo box does not open without
  // a selection.
  m_count_cbox->setCurrentIndex(o->acf_1066 == 345 ? 0 : 1);
  // The count and address follow the .hexout choice; on_hex_file and on_reset keep the same rule.
  m_count_cbox->setEnabled(o->acf_1064);
  m_address_edit->setEnabled(o->acf_1064);
}

// Turns off Reset and the .ttf, .rbf and .hexout controls for base family 37. The "n/a" texts are
// for display only: with these controls disabled, store_settings does not read them.
void DSET_PROGRAMMING_FILES_PAGE::init_base_family_37() {
  m_reset->setEnabled(false);
  m_ttf_check->setEnabled(false);
  m_rbf_check->setEnabled(false);
  m_hexout_check->setEnabled(false);
  m_address_edit->setText("n/a");
  m_count_cbox->clear();
  m_count_cbox->addItem("n/a");
  m_count_cbox->setCurrentIndex(0);
  m_address_edit->setEnabled(false);
  m_count_cbox->setEnabled(false);
}

// Returns false and touches nothing when the family lacks trait 81. Otherwise it disables the
// whole page, so store_settings finds no enabled control and leaves the record unchanged.
bool DSET_PROGRAMMING_FILES_PAGE::disable_for_trait_81() {
  if (!DEV_FAMILY_MANAGER().test_trait_of(m_family, 81)) return false;
  for (QWidget* w : std::initializer_list<QWidget*>{
           m_ttf_check, m_rbf_check, m_svf_check, m_isc_check, m_jam_check, m_jbc_check, m_compressed_check,
           m_hexout_check, m_address_label, m_address_edit, m_count_label, m_count_cbox, m_desc_label, m_desc_edit,
           m_reset})
    w->setEnabled(false);
  // The signals are connected by the time this runs, so without the blockers "n/a" would set
  // m_changed and bring back a description. The blockers end with the function.
  const QSignalBlocker address_blocker(m_address_edit);
  const QSignalBlocker count_blocker(m_count_cbox);
  m_address_edit->setText("n/a");
  m_count_cbox->clear();
  m_count_cbox->addItem("n/a");
  m_count_cbox->setCurrentIndex(0);
  m_desc_edit->clear();
  return true;
}

// Runs at each show, after the constructor has loaded the record. m_shown is set before the trait
// check, so even a fully disabled page counts as shown.
void DSET_PROGRAMMING_FILES_PAGE::showEvent(QShowEvent* event) {
  AFCQ_TREE_PAGE::showEvent(event);
  m_shown = true;
  if (disable_for_trait_81()) return;
  // The .isc box belongs to base family 37. For other families the tick is cleared on screen only,
  // since store_settings skips the box and acf_1228 keeps its value.
  m_isc_check->setEnabled(m_base_family == 37);
  if (m_base_family != 37) m_isc_check->setChecked(false);
  m_svf_check->setEnabled(m_svf_supported);
  // As with .isc, this clears the display; acf_1227 stays as it is in the record.
  if (!m_svf_supported) m_svf_check->setChecked(false);
  m_jam_check->setEnabled(true);
  m_jbc_check->setEnabled(true);
  m_compressed_check->setEnabled(false);
}

// Skips the lookup and the text update when the same variable is asked for twice in a row, as
// happens with each letter typed in the address field.
void DSET_PROGRAMMING_FILES_PAGE::show_description(ACF_VARIABLE_TYPE_ENUM variable) {
  if (variable == m_last_description) return;
  m_last_description = variable;
  m_desc_edit->setPlainText(QString::fromStdString(acf_get_variable_desc(variable)));
}

bool DSET_PROGRAMMING_FILES_PAGE::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == m_address_edit) show_description(1065);
    else if (watched == m_count_cbox) show_description(1066);
  }
  // The base class decides whether the event is consumed, so the field still receives its focus
  // normally.
  return AFCQ_TREE_PAGE::eventFilter(watched, event);
}

// Shared by the slots for user edits: records that something changed and explains the setting just
// touched.
void DSET_PROGRAMMING_FILES_PAGE::mark(ACF_VARIABLE_TYPE_ENUM variable) {
  m_changed = true;
  show_description(variable);
}

void DSET_PROGRAMMING_FILES_PAGE::on_ttf_file() { mark(1062); }
void DSET_PROGRAMMING_FILES_PAGE::on_rbf_file() { mark(1063); }
// The address and count are usable only while .hexout is ticked, so they are switched along with
// the box.
void DSET_PROGRAMMING_FILES_PAGE::on_hex_file() {
  mark(1064);
  m_count_cbox->setEnabled(m_hexout_check->isChecked());
  m_address_edit->setEnabled(m_hexout_check->isChecked());
}
void DSET_PROGRAMMING_FILES_PAGE::on_svf_file() { mark(1227); }
void DSET_PROGRAMMING_FILES_PAGE::on_isc_file() { mark(1228); }
void DSET_PROGRAMMING_FILES_PAGE::on_jam_file() { mark(1229); }
void DSET_PROGRAMMING_FILES_PAGE::on_jbc_file() {
  mark(1230);
  m_compressed_check->setEnabled(false);
}
void DSET_PROGRAMMING_FILES_PAGE::on_jbc_compressed_file() { mark(1231); }
// Unlike the boxes' clicked signal, currentIndexChanged and textChanged also fire for changes made
// by code. This slot and the next therefore run during on_reset as well, whenever it really alters
// the selection or the text.
void DSET_PROGRAMMING_FILES_PAGE::on_count_cbox_change() { mark(1066); }
void DSET_PROGRAMMING_FILES_PAGE::on_address_edit_change() { mark(1065); }

// Leaves at most the .ttf box ticked: true gives .ttf alone, and false clears all three.
void DSET_PROGRAMMING_FILES_PAGE::on_set_tabular_text_file(bool check_option) {
  m_ttf_check->setChecked(check_option);
  m_rbf_check->setChecked(false);
  m_hexout_check->setChecked(false);
}

// The comparison ignores case, so "ON" and "on" both tick the box, while text such as "Off" clears
// it.
void DSET_PROGRAMMING_FILES_PAGE::set_check_from_default(QCheckBox* box, ACF_VARIABLE_TYPE_ENUM variable) {
  // No default reads as off, as the load gives the record's field.
  const char* text = ACF_MANAGER::get_acf_manager()->get_assignment_default_value(variable, nullptr, false, m_family);
  box->setChecked(text != nullptr && strcasecmp(text, "On") == 0);
}

// Puts defaults into the widgets and leaves the record alone; store_settings has to run for them
// to take effect. Boxes the family does not offer are mostly skipped by the conditions below.
void DSET_PROGRAMMING_FILES_PAGE::on_reset() {
  ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
  if (acf_mgr == nullptr) MSG_INTERNAL_ERROR::report("acf_mgr != NULL", DSET_MODULE, kFilesSource, __LINE__);
  if (m_family != 53) {
    auto* config = qobject_cast<DSET_CONFIG_PAGE*>(m_sheet->get_page(1));
    // The .ttf default comes from the configuration page rather than from the assignment defaults:
    // scheme 132 clears the box and other schemes tick it. If page 1 is not a configuration page,
    // the cast gives null and the box is ticked.
    m_ttf_check->setChecked(config == nullptr || config->get_scheme() != 132);
    set_check_from_default(m_rbf_check, 1063);
  }
  if (m_svf_supported) set_check_from_default(m_svf_check, 1227);
  if (m_base_family == 37) set_check_from_default(m_isc_check, 1228);
  if (m_base_family != 28) {
    set_check_from_default(m_jam_check, 1229);
    set_check_from_default(m_jbc_check, 1230);
    set_check_from_default(m_compressed_check, 1231);
    m_compressed_check->setEnabled(false);
  }
  set_check_from_default(m_hexout_check, 1064);
  // setChecked does not emit clicked, so on_hex_file does not run and its enabling rule is
  // repeated here.
  const bool hex = m_hexout_check->isChecked();
  m_count_cbox->setEnabled(hex);
  m_address_edit->setEnabled(hex);
  // With .hexout on, a missing default leaves the typed address in place; with .hexout off, the
  // address is emptied.
  if (hex) {
    const char* address = acf_mgr->get_assignment_default_value(1065, nullptr, false, m_family);
    if (address != nullptr) m_address_edit->setText(address);
  } else {
    m_address_edit->clear();
  }
  const char* count = acf_mgr->get_assignment_default_value(1066, nullptr, false, m_family);
  // The default arrives as text, so it is compared with the display name of 345. A match picks
  // item 0 and other text picks item 1; a null default keeps the selection.
  if (count != nullptr)
    m_count_cbox->setCurrentIndex(strcasecmp(acf_enum_type_to_user_string(345).c_str(), count) == 0 ? 0 : 1);
}

// Copies the widgets into the record and raises options_changed only if a value differs. It
// returns true on each path, also for a page that was not shown.
bool DSET_PROGRAMMING_FILES_PAGE::store_settings() {
  if (!m_built || !m_shown) return true;
  DSET_DEVICE_PIN_OPTIONS* o = m_device_pin_options;
  // The locals start from the record, and only enabled controls overwrite them. A value without a
  // usable control therefore compares equal below and is written back unchanged.
  bool ttf = o->acf_1062, rbf = o->acf_1063, hex = o->acf_1064, svf = o->acf_1227, isc = o->acf_1228,
       jam = o->acf_1229, jbc = o->acf_1230, compressed = o->acf_1231;
  std::string address = o->acf_1065;
  ACF_ENUM_VALUE_ENUM count = o->acf_1066;
  if (m_ttf_check->isEnabled()) ttf = m_ttf_check->isChecked();
  if (m_rbf_check->isEnabled()) rbf = m_rbf_check->isChecked();
  if (m_jam_check->isEnabled()) jam = m_jam_check->isChecked();
  if (m_jbc_check->isEnabled()) jbc = m_jbc_check->isChecked();
  if (m_compressed_check->isEnabled()) compressed = m_compressed_check->isChecked();
  if (m_hexout_check->isEnabled()) hex = m_hexout_check->isChecked();
  if (m_svf_supported && m_svf_check->isEnabled()) svf = m_svf_check->isChecked();
  if (m_base_family == 37 && m_isc_check->isEnabled()) isc = m_isc_check->isChecked();
  // The address and count are the .hexout choice's: while .hexout can be
  // chosen, what they show (Reset empties the address) is stored, also
  // while they are off with .hexout.
  const bool hexout_offered = m_hexout_check->isEnabled();
  if (m_address_edit->isEnabled() || hexout_offered) address = m_address_edit->text().toStdString();
  // The index test lets a disabled combo box without a selection pass by, keeping the record's
  // count. An enabled one must have a selection, or the internal error is reported.
  if (m_count_cbox->isEnabled() || (hexout_offered && m_count_cbox->currentIndex() >= 0)) {
    if (m_count_cbox->currentIndex() < 0)
      MSG_INTERNAL_ERROR::report("combo_selection != -1", DSET_MODULE, kFilesSource, __LINE__);
    count = m_count_cbox->currentData().toInt();
  }
  if (m_base_family != 37) {
    // The address is compared without regard to case: changing "1f00" to "1F00" alone stores
    // nothing. If another value differs too, the address is stored exactly as typed.
    const bool differs = ttf != o->acf_1062 || rbf != o->acf_1063 || hex != o->acf_1064 || svf != o->acf_1227 ||
                         isc != o->acf_1228 || jam != o->acf_1229 || jbc != o->acf_1230 ||
                         compressed != o->acf_1231 || strcasecmp(address.c_str(), o->acf_1065.c_str()) != 0 ||
                         count != o->acf_1066;
    if (!differs) return true;
    o->acf_1062 = ttf;
    o->acf_1063 = rbf;
    o->acf_1064 = hex;
    o->acf_1227 = svf;
    o->acf_1228 = isc;
    o->acf_1229 = jam;
    o->acf_1230 = jbc;
    o->acf_1231 = compressed;
    o->acf_1065 = address;
    o->acf_1066 = count;
    o->options_changed = true;
    return true;
  }
  // For base family 37 just these four fields are compared and written. The .ttf, .rbf, .hexout,
  // address and count fields have no usable control there and stay as they were.
  const bool differs = svf != o->acf_1227 || isc != o->acf_1228 || jam != o->acf_1229 || jbc != o->acf_1230;
  if (!differs) return true;
  o->acf_1227 = svf;
  o->acf_1228 = isc;
  o->acf_1229 = jam;
  o->acf_1230 = jbc;
  o->options_changed = true;
  return true;
}
