// The Dual-Purpose Pins page of the options sheet: the pins table and its
// editor as a user works them, and what each configuration scheme does to
// the pins of each base family.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <map>
#include <set>

#include "afcq_layout_check.h"
#include "devdb_str.h"
#include "dset_config_page.h"
#include "dset_dual_purpose_page.h"
#include "dset_page_harness.h"
#include "dset_sheet.h"
#include "sys_ui.h"

namespace dset_dual_purpose_test {

using dset_page_harness::child;
using dset_page_harness::click;
using dset_page_harness::row_of;
using dset_page_harness::rows_text;
using dset_page_harness::when_modal;

// Pin values, as the store numbers them; 150 is the family default of
// every pin here, so that whatever a scheme sets shows.
const std::map<ACF_ENUM_VALUE_ENUM, const char*> kPinValues = {
    {9, "Use as regular I/O"},
    {12, "Use as input tri-stated"},
    {124, "Use as programming pin"},
    {125, "Compiler configured"},
    {150, "Reserved, drives ground"},
};
const char* const kFamilyDefault = "Reserved, drives ground";

// The dual-purpose pin options 605 to 617 (names sort in another order
// than the numbers).
const std::map<ACF_VARIABLE_TYPE_ENUM, const char*> kPinNames = {
    {605, "Write strobe"},  {606, "Chip select out"}, {607, "Data bus 7 to 1"}, {608, "Init done"},
    {609, "Chain enable out"}, {610, "User clock"},  {611, "Serial data out"}, {612, "Data 0"},
    {613, "Read strobe"},   {614, "Check error"},     {615, "Device clear"},   {616, "Chip select"},
    {617, "Ready busy"},
};

// A family none of the pins applies to, and one only 613 and 616 apply to.
constexpr DEV_FAMILY_ENUM kNoPins = 70;
constexpr DEV_FAMILY_ENUM kTwoPins = 71;
// Families of the rules (each its own base family unless a case says;
// 81 and 82 stand for base families 51 and 30, numbers the device fixture
// uses already).
const DEV_FAMILY_ENUM kRuleFamilies[] = {6, 8, 14, 15, 17, 28, 31, 32, 42, 44, 48, 49, 50, 52, 56, 60, 81, 82};

// Parts with part traits 23, 24, both and none (family 14).
constexpr const char* kPartT23 = "Q14T23";
constexpr const char* kPartT24 = "Q14T24";
constexpr const char* kPartPlain = "Q14NONE";

// A family with one device and part, the Configuration page's typical one.
void add_dp_family(DEV_FAMILY_ENUM f, const std::string& name) {
  DEV_FAMILY_ROW row;
  row.family = f;
  row.name = name;
  row.auto_default_part = 4600 + f;
  DEV_DATABASE::add_family(row);
  DEV_DEVICE_ROW device;
  device.device = 4500 + f;
  device.name = name + " D";
  device.family = f;
  DEV_DATABASE::add_device(device);
  DEV_PART_ROW part;
  part.part = 4600 + f;
  part.name = "TV" + std::to_string(f) + "P";
  part.family = f;
  part.device = device.device;
  DEV_DATABASE::add_part(part);
}

void add_dp_part(DEV_PART_ENUM p, const char* name, std::vector<DEV_PART_TRAIT_ENUM> traits) {
  DEV_DEVICE_ROW device;
  device.device = 4400 + p % 100;
  device.name = std::string(name) + "D";
  device.family = 14;
  DEV_DATABASE::add_device(device);
  DEV_PART_ROW row;
  row.part = p;
  row.name = name;
  row.family = 14;
  row.device = device.device;
  row.part_traits = std::move(traits);
  DEV_DATABASE::add_part(row);
}

void load_dual_purpose_fixture() {
  for (const auto& v : kPinValues) {
    ACF_ENUM_INFO info;
    info.value = v.first;
    info.name = std::string("DP_VALUE_") + std::to_string(v.first);
    info.user_string = v.second;
    info.ui_string = v.second;
    acf_define_enum_value(info);
  }
  // Configuration schemes, as the Configuration page announces them.
  for (auto v : std::vector<std::pair<ACF_ENUM_VALUE_ENUM, const char*>>{{132, "PS"}, {137, "FPP"}, {138, "AS"}}) {
    ACF_ENUM_INFO info;
    info.value = v.first;
    info.name = v.second;
    info.user_string = v.second;
    info.ui_string = v.second;
    acf_define_enum_value(info);
  }
  std::set<DEV_FAMILY_ENUM> families(std::begin(kRuleFamilies), std::end(kRuleFamilies));
  for (DEV_FAMILY_ENUM f : {DSET_FX_KORVEL_III, DSET_FX_PENDRA_II, DSET_FX_DOVRA_II, DSET_FX_SELLAN_II})
    families.insert(f);
  for (DEV_FAMILY_ENUM f : kRuleFamilies) add_dp_family(f, "Tessvar " + std::to_string(f));
  add_dp_family(kNoPins, "Ombrel");
  add_dp_family(kTwoPins, "Ombrel Duo");
  for (const auto& pin : kPinNames) {
    ACF_VARIABLE_INFO info;
    info.variable = pin.first;
    info.name = std::string("DP_PIN_") + std::to_string(pin.first);
    info.ui_name = pin.second;
    info.description = std::string("What the ") + pin.second + " pin does after configuration.";
    info.default_value = kFamilyDefault;
    info.has_default = true;
    // The store's order, not the texts' order.
    info.enum_values = {124, 9, 150, 125, 12};
    info.families = families;
    if (pin.first == 613 || pin.first == 616) info.families.insert(kTwoPins);
    info.gui_location = 13;
    acf_define_variable(info);
  }
  add_dp_part(4401, kPartT23, {23});
  add_dp_part(4402, kPartT24, {24});
  add_dp_part(4403, kPartPlain, {});
}

std::string pin_text(ACF_ENUM_VALUE_ENUM value) { return kPinValues.at(value); }

// The number of a pin value's text ("?" when it is none of them).
std::string code(const std::string& text) {
  for (const auto& v : kPinValues)
    if (text == v.second) return std::to_string(v.first);
  return text.empty() ? std::string("''") : "?" + text;
}

// What differs from a pin at its family default with every value allowed,
// pin by pin in the record's order: "613:hide", "617:125!" (forced to the
// one value), "607:9 d9" (its default moved too).
std::string describe(const std::vector<DSET_DP_STRUCT>& settings) {
  std::string out;
  for (const DSET_DP_STRUCT& s : settings) {
    std::string d;
    if (s.hidden) {
      d = "hide";
    } else {
      const bool forced = s.allowed_values.size() == 1;
      const bool moved = s.default_value != s.family_default_value;
      if (s.value == s.family_default_value && !forced && !moved) continue;
      d = code(s.value) + (forced ? "!" : "") + (moved ? " d" + code(s.default_value) : "");
    }
    out += (out.empty() ? "" : ",") + std::to_string(s.variable) + ":" + d;
  }
  return out;
}

QStringList combo_items(QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

// Moves the combo box to item `target` with the arrow keys, as a user does.
void key_to(QComboBox* box, int target) {
  ASSERT_GE(target, 0);
  box->setFocus();
  for (int guard = 0; box->currentIndex() != target && guard < 50; ++guard)
    QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
  QApplication::processEvents();
  EXPECT_EQ(box->currentIndex(), target);
}

class DSET_DUAL_PURPOSE_TEST : public dset_page_harness::DSET_PAGE_TEST {
 protected:
  // The configuration scheme variable (582): passive serial by default, with
  // active serial and one more scheme beside it.
  static void define_configuration_scheme() {
    ACF_VARIABLE_INFO scheme;
    scheme.variable = 582;
    scheme.name = "CONFIGURATION_SCHEME";
    scheme.ui_name = "Configuration scheme";
    scheme.default_value = "PS";
    scheme.has_default = true;
    scheme.enum_values = {132, 138, 137};
    acf_define_variable(scheme);
  }
  void SetUp() override {
    DSET_PAGE_TEST::SetUp();
    load_dual_purpose_fixture();
    m_quiet.reset(new MSG_CAPTURE());
  }
  void TearDown() override {
    m_sheet.reset();
    m_quiet.reset();
    MSG_INDEX::get_default_index()->clear();
    DSET_PAGE_TEST::TearDown();
  }

  // The record as the Device page fills it: one pin per variable, the
  // assigned ones with their values.
  void set_record(DEV_FAMILY_ENUM family, DEV_FAMILY_ENUM base, const char* part = "AUTO",
                  std::map<ACF_VARIABLE_TYPE_ENUM, ACF_ENUM_VALUE_ENUM> assigned = {}) {
    m_options = DSET_DEVICE_PIN_OPTIONS();
    m_options.options_changed = false;
    m_options.family_enum = family;
    m_options.base_family_enum = base;
    m_options.part_name = part;
    for (const auto& pin : kPinNames) {
      DSET_DP_STRUCT s;
      s.variable = pin.first;
      s.default_value = s.family_default_value = kFamilyDefault;
      auto it = assigned.find(pin.first);
      if (it != assigned.end()) {
        s.assigned = true;
        s.value = pin_text(it->second);
      }
      m_options.dual_purpose_pins.push_back(s);
    }
  }

  // The sheet on the Dual-Purpose Pins page (shown when `show`).
  DSET_DUAL_PURPOSE_PAGE* open(bool show = true, int start_page = 4) {
    m_sheet.reset(new DSET_SHEET("Device and Pin Options - chip", nullptr, Qt::WindowFlags(), start_page, &m_options));
    if (show) {
      m_sheet->show();
      QApplication::processEvents();
    }
    return qobject_cast<DSET_DUAL_PURPOSE_PAGE*>(m_sheet->get_page(4));
  }

  // The other pages have controls of the same names: look on this one.
  template <typename T>
  T* pins_child(const char* name) {
    return child<T>(m_sheet->get_page(4), name);
  }
  QTableView* table() { return pins_child<QTableView>("m_table_view"); }
  QPushButton* reset_button() { return pins_child<QPushButton>("m_reset"); }

  // The Value cell of the row named `name`.
  QString shown_value(const char* name) {
    const int row = row_of(table(), name);
    return row < 0 ? QString("<no row>") : table()->model()->index(row, 1).data().toString();
  }

  // Double-clicks the Value cell of the row named `name` and returns the
  // editor that opens.
  QComboBox* open_editor(const char* name) {
    QTableView* view = table();
    const int row = row_of(view, name);
    if (row < 0) {
      ADD_FAILURE() << name << " not listed";
      return nullptr;
    }
    const QModelIndex index = view->model()->index(row, 1);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    for (QComboBox* editor : view->viewport()->findChildren<QComboBox*>())
      if (editor->isVisible()) return editor;
    ADD_FAILURE() << "no editor for " << name;
    return nullptr;
  }

  // Picks `value` in the editor with the keys and confirms with Return.
  void pick(QComboBox* editor, ACF_ENUM_VALUE_ENUM value) {
    ASSERT_NE(editor, nullptr);
    key_to(editor, editor->findText(QString::fromStdString(pin_text(value))));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }

  // Clicks the tree entry titled `title`.
  void click_entry(const QString& title) {
    auto* model = qobject_cast<QStandardItemModel*>(m_sheet->get_tree_view()->model());
    for (int r = 0; r < model->rowCount(); ++r) {
      if (model->item(r)->text() != title) continue;
      QTreeView* tree = m_sheet->get_tree_view();
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(model->index(r, 0)).center());
      QApplication::processEvents();
      return;
    }
    ADD_FAILURE() << "no tree entry " << title.toStdString();
  }

  DSET_DEVICE_PIN_OPTIONS m_options;
  std::unique_ptr<DSET_SHEET> m_sheet;
  std::unique_ptr<MSG_CAPTURE> m_quiet;  // the warnings the tests do not read
};

// Every rule table row, announced as the Configuration page does.
TEST_F(DSET_DUAL_PURPOSE_TEST, SchemeRulesPerBaseFamilySchemeAndPartTraits) {
  const struct {
    DEV_FAMILY_ENUM family, base;
    const char* part;
    ACF_ENUM_VALUE_ENUM scheme;
    const char* expected;
  } cases[] = {
      // Defaults moved with the values.
      {48, 48, "AUTO", 133, "607:9 d9,608:9 d9,609:9 d9,610:9 d9"},
      {48, 48, "AUTO", 132, "607:124 d124,608:124 d124,609:124 d124,610:9 d9"},
      {48, 48, "AUTO", 134, "607:124 d124,608:9 d9,609:9 d9,610:9 d9"},
      {48, 48, "AUTO", 136, "607:124 d124,608:124 d124,609:9 d9,610:9 d9"},
      {48, 48, "AUTO", 135, "607:124 d124,608:124 d124,609:124 d124,610:124 d124"},
      {48, 48, "AUTO", 137, ""},
      {8, 8, "AUTO", 136, "608:124 d124,614:9 d9"},
      {17, 17, "AUTO", 131, "608:124 d124,614:124 d124"},
      {8, 8, "AUTO", 134, "608:9 d9,614:9 d9"},
      // Part traits: 613 needs 23 or 24, 616 needs 24.
      {14, 14, kPartPlain, 137, "610:9,612:9 d9,613:hide,615:124,616:hide,617:125!"},
      {14, 14, kPartT23, 137, "610:9,612:9 d9,613:9 d9,615:124,616:hide,617:125!"},
      {14, 14, kPartT24, 138, "610:9,612:9 d9,613:124,615:9 d9,616:124,617:125"},
      {14, 14, kPartT23, 140, "610:9,612:9 d9,613:9 d9,615:9,616:hide,617:125"},
      {49, 49, kPartT24, 132, "610:9,612:124,613:124,615:124,616:124,617:125!"},
      {44, 44, kPartT24, 138, "610:9,611:9 d9,612:9,613:124,615:9,616:124,617:125"},
      {14, 14, kPartT24, 133, ""},
      {31, 31, "AUTO", 138, "609:124!,610:9!"},
      {32, 32, "AUTO", 132, "609:124,610:9"},
      {50, 50, "AUTO", 137, "609:9,610:9"},
      {81, 51, "AUTO", 138, "609:124! d124,610:9!"},
      {81, 51, "AUTO", 132, "609:124 d9,610:9"},
      {42, 42, "AUTO", 137, "609:9"},
      {42, 42, "AUTO", 138, "609:124"},
      // Every other base family.
      {15, 15, "AUTO", 133, "611:124!"},
      {15, 56, "AUTO", 138, "611:9!"},
      {52, 56, "AUTO", 132, "610:9,611:124!"},
      {6, 6, "AUTO", 138, "610:9!,611:9!"},
      {82, 30, "AUTO", 138, "610:9!,611:9!"},
      {60, 60, "AUTO", 138, "611:12"},
      {60, 60, "AUTO", 132, "611:124"},
      {60, 60, "AUTO", 137, "609:9"},
      {56, 56, "AUTO", 137, "609:9,610:9"},
      {60, 60, "AUTO", 141, "605:9,606:12,609:9"},
      {28, 28, "AUTO", 141, "605:9,606:12"},
      {56, 56, "AUTO", 141, "605:9,606:12,609:9,610:9"},
      {56, 56, "AUTO", 142, "609:9,610:9"},
      {60, 60, "AUTO", 142, "606:12,609:9"},
      {28, 28, "AUTO", 143, "605:9,606:12"},
      {56, 56, "AUTO", 143, "610:9"},
      {60, 60, "AUTO", 143, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("family " + std::to_string(c.family) + " base " + std::to_string(c.base) + " " + c.part +
                 " scheme " + std::to_string(c.scheme));
    // Assigned and edited pins revert as well.
    set_record(c.family, c.base, c.part, {{611, 125}, {609, 12}});
    m_options.dual_purpose_pins[0].write_back = true;
    m_options.dual_purpose_pins[0].value = pin_text(124);
    DSET_DUAL_PURPOSE_PAGE* page = open(false);
    ASSERT_NE(page, nullptr);
    page->on_scheme_changed(c.scheme);
    EXPECT_EQ(describe(page->get_settings()), c.expected);
    EXPECT_TRUE(page->is_changed());
    for (const DSET_DP_STRUCT& s : page->get_settings()) {
      if (s.hidden) {
        EXPECT_TRUE(s.write_back) << s.variable << " hidden: its assignment goes";
      }
    }
  }
}

// Each announcement starts again from the full lists: forcing and hiding
// never outlive their scheme, and a rule for a pin the device lacks is
// skipped.
TEST_F(DSET_DUAL_PURPOSE_TEST, AnnouncementsStartFromTheFullListsAndSkipMissingPins) {
  set_record(14, 14, kPartPlain);
  m_options.dual_purpose_pins.pop_back();  // no 617
  DSET_DUAL_PURPOSE_PAGE* page = open(false);
  page->on_scheme_changed(132);
  EXPECT_EQ(describe(page->get_settings()), "610:9,612:124,613:hide,615:124,616:hide");
  page->on_scheme_changed(133);
  EXPECT_EQ(describe(page->get_settings()), "");
  for (const DSET_DP_STRUCT& s : page->get_settings()) EXPECT_EQ(s.allowed_values.size(), 5u) << s.variable;
  page->on_scheme_changed(140);
  EXPECT_EQ(describe(page->get_settings()), "610:9,612:9 d9,613:hide,615:9,616:hide");
  EXPECT_EQ(page->get_settings().size(), 12u);
}

TEST_F(DSET_DUAL_PURPOSE_TEST, EveryAnnouncementWarnsUnlessTheWarningIsSuppressed) {
  set_record(31, 31);
  DSET_DUAL_PURPOSE_PAGE* page = open(false);
  MSG_CAPTURE capture;
  page->on_scheme_changed(138);
  page->on_scheme_changed(138);
  ASSERT_EQ(capture.posted().size(), 2u);
  for (const auto& posted : capture.posted()) {
    EXPECT_EQ(posted.id, 253016u);
    EXPECT_EQ(posted.kind, MSG_KIND_WARNING);
    EXPECT_EQ(posted.text,
              "Changing the configuration scheme reverts dual-purpose pins assignments to default values consistent "
              "with the new configuration scheme.");
  }
  MSG_INDEX::get_default_index()->suppress(253016);
  capture.clear();
  page->on_scheme_changed(132);
  EXPECT_TRUE(capture.posted().empty());
  EXPECT_EQ(describe(page->get_settings()), "609:124,610:9") << "the rules act all the same";
}

// Rows sorted by pin name, each showing its assigned value or its default
// under the record's scheme; the label names the Configuration page's
// scheme; a click shows the pin's description; the Name cell cannot be
// edited.
TEST_F(DSET_DUAL_PURPOSE_TEST, TableShowsSortedPinsWithValuesDefaultsAndDescriptions) {
  set_record(14, 14, kPartT24, {{613, 124}, {605, 9}});
  m_options.acf_584 = 137;
  open();
  QTableView* view = table();
  ASSERT_NE(view, nullptr);
  std::vector<std::string> names;
  for (const auto& pin : kPinNames) names.push_back(pin.second);
  std::sort(names.begin(), names.end());
  std::string expected;
  for (const std::string& n : names) expected += (expected.empty() ? "" : ",") + n;
  EXPECT_EQ(rows_text(view), expected);
  EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), "Name");
  EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), "Value");

  const struct {
    const char* name;
    ACF_ENUM_VALUE_ENUM shown;
  } rows[] = {
      {"Read strobe", 124},            // assigned, though the scheme's default is 9
      {"Write strobe", 9},             // assigned
      {"Data 0", 9},                   // the default of scheme 137 on base family 14
      {"User clock", 150},             // no scheme default: the family's
      {"Chip select", 150},
  };
  for (const auto& r : rows) EXPECT_EQ(shown_value(r.name).toStdString(), pin_text(r.shown)) << r.name;

  auto* label = pins_child<QLabel>("m_text_label");
  auto* config = qobject_cast<DSET_CONFIG_PAGE*>(m_sheet->get_page(1));
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->get_scheme(), 137);
  EXPECT_TRUE(label->text().endsWith("which is:  FPP")) << label->text().toStdString();
  EXPECT_EQ(label->text().count(':'), 1);

  auto* description = pins_child<QPlainTextEdit>("m_desc_edit");
  EXPECT_TRUE(description->toPlainText().isEmpty());
  dset_page_harness::click_row(view, "Ready busy");
  EXPECT_EQ(description->toPlainText(), "What the Ready busy pin does after configuration.");
  dset_page_harness::double_click_row(view, "Ready busy");
  for (QComboBox* editor : view->viewport()->findChildren<QComboBox*>())
    EXPECT_FALSE(editor->isVisible()) << "the Name cell is not edited";
  EXPECT_FALSE(view->isSortingEnabled());

  EXPECT_TRUE(afcq_write_screenshot(m_sheet.get(), "dset_dual_purpose_page"));
  const QStringList problems = afcq_layout_problems(m_sheet.get());
  EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

// No pin applies, or the scheme hides every pin that does: one row saying
// so, and the controls disabled.
TEST_F(DSET_DUAL_PURPOSE_TEST, NotApplicableWhenNoPinIsShown) {
  const struct {
    DEV_FAMILY_ENUM family, base;
    const char* na;
    ACF_ENUM_VALUE_ENUM scheme;  // announced after the sheet opened, 0 none
  } cases[] = {
      {kNoPins, 60, "n/a in Ombrel", 0},
      {kTwoPins, 14, "n/a in Ombrel Duo", 137},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.na);
    set_record(c.family, c.base, kPartPlain);
    DSET_DUAL_PURPOSE_PAGE* page = open(true, 0);
    if (c.scheme != 0) page->on_scheme_changed(c.scheme);
    click_entry("Dual-Purpose Pins");
    QTableView* view = table();
    EXPECT_EQ(rows_text(view), c.na);
    EXPECT_EQ(view->model()->index(0, 1).data().toString(), "");
    EXPECT_FALSE(view->isEnabled());
    EXPECT_FALSE(view->showGrid());
    EXPECT_FALSE(reset_button()->isEnabled());
    EXPECT_FALSE(pins_child<QLabel>("m_table_label")->isEnabled());
    EXPECT_FALSE(pins_child<QPlainTextEdit>("m_desc_edit")->isEnabled());
    if (c.scheme == 0) {
      EXPECT_TRUE(afcq_write_screenshot(m_sheet.get(), "dset_dual_purpose_page_not_applicable"));
      const QStringList problems = afcq_layout_problems(m_sheet.get());
      EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    }
  }
}

// The editor offers exactly the allowed values, sorted; a pick is the new
// value, written back and marking the page.
TEST_F(DSET_DUAL_PURPOSE_TEST, EditorOffersTheAllowedValuesAndStoresThePick) {
  set_record(31, 31, "AUTO", {{611, 125}});
  DSET_DUAL_PURPOSE_PAGE* page = open(true, 0);
  page->on_scheme_changed(138);
  click_entry("Dual-Purpose Pins");

  QStringList all;
  for (const auto& v : kPinValues) all << v.second;
  all.sort();
  const struct {
    const char* name;
    QStringList offered;
    QString current;
  } editors[] = {
      {"User clock", {QString::fromStdString(pin_text(9))}, QString::fromStdString(pin_text(9))},      // 610 forced
      {"Chain enable out", {QString::fromStdString(pin_text(124))}, QString::fromStdString(pin_text(124))},
      {"Serial data out", all, QString::fromStdString(pin_text(150))},  // reverted to its default
  };
  for (const auto& e : editors) {
    SCOPED_TRACE(e.name);
    QComboBox* editor = open_editor(e.name);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(combo_items(editor), e.offered);
    EXPECT_EQ(editor->currentText(), e.current);
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  pick(open_editor("Serial data out"), 12);
  EXPECT_EQ(shown_value("Serial data out").toStdString(), pin_text(12));
  for (const DSET_DP_STRUCT& s : page->get_settings()) {
    if (s.variable != 611) continue;
    EXPECT_EQ(s.value, pin_text(12));
    EXPECT_TRUE(s.write_back);
  }
}

// A value from the project that is not among the allowed ones: the editor
// offers the first allowed value.
TEST_F(DSET_DUAL_PURPOSE_TEST, EditorOnAValueOutsideTheAllowedOnesOffersTheFirst) {
  set_record(60, 60);
  m_options.dual_purpose_pins[4].assigned = true;  // 609
  m_options.dual_purpose_pins[4].value = "Left over from an older release";
  open();
  EXPECT_EQ(shown_value("Chain enable out"), "Left over from an older release");
  QComboBox* editor = open_editor("Chain enable out");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->currentIndex(), 0);
  EXPECT_EQ(editor->count(), 5);
  const QString first = combo_items(editor).value(0);
  EXPECT_EQ(first.toStdString(), pin_text(125));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(shown_value("Chain enable out"), first);
}

// Reset puts each pin's default back when it is allowed; a pin forced to
// another value keeps it, and moved defaults are the ones restored.
TEST_F(DSET_DUAL_PURPOSE_TEST, ResetRestoresAllowedDefaults) {
  const struct {
    DEV_FAMILY_ENUM base;
    ACF_ENUM_VALUE_ENUM scheme;
    const char* after_reset;
  } cases[] = {
      {31, 138, "609:124!,610:9!"},  // forced away from their defaults: kept
      {48, 133, "607:9 d9,608:9 d9,609:9 d9,610:9 d9"},
      {60, 141, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    set_record(c.base, c.base, "AUTO", {{608, 124}});
    DSET_DUAL_PURPOSE_PAGE* page = open(true, 0);
    page->on_scheme_changed(c.scheme);
    click_entry("Dual-Purpose Pins");
    pick(open_editor("Device clear"), 12);
    ASSERT_EQ(shown_value("Device clear").toStdString(), pin_text(12));
    click(reset_button());
    EXPECT_EQ(describe(page->get_settings()), c.after_reset);
    EXPECT_EQ(shown_value("Device clear").toStdString(), kFamilyDefault);
    for (const DSET_DP_STRUCT& s : page->get_settings()) EXPECT_TRUE(s.write_back) << s.variable;
  }
}

// OK stores the page's pins into the record only when the page was shown:
// every applicable pin written back, names and allowed lists left out.
TEST_F(DSET_DUAL_PURPOSE_TEST, StoreOnOkOnlyFromAShownPage) {
  set_record(31, 31, "AUTO", {{611, 125}});
  const DSET_DEVICE_PIN_OPTIONS before = m_options;
  open(true, 0);
  m_options.options_changed = false;
  EXPECT_TRUE(m_sheet->get_page(4)->store_settings());
  EXPECT_FALSE(m_options.options_changed) << "a page never shown stores nothing";
  child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
  ASSERT_EQ(m_options.dual_purpose_pins.size(), before.dual_purpose_pins.size());
  for (std::size_t i = 0; i < before.dual_purpose_pins.size(); ++i) {
    EXPECT_EQ(m_options.dual_purpose_pins[i].value, before.dual_purpose_pins[i].value);
    EXPECT_FALSE(m_options.dual_purpose_pins[i].write_back);
  }

  // Shown, nothing edited: still a change, every applicable pin written.
  m_options.dual_purpose_pins.push_back(DSET_DP_STRUCT());
  m_options.dual_purpose_pins.back().variable = 699;  // a variable of no family here
  m_options.dual_purpose_pins.back().family_default_value = "Off";
  DSET_DUAL_PURPOSE_PAGE* page = open(true, 0);
  page->on_scheme_changed(138);
  click_entry("Dual-Purpose Pins");
  child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
  EXPECT_TRUE(m_options.options_changed);
  ASSERT_EQ(m_options.dual_purpose_pins.size(), 14u);
  for (const DSET_DP_STRUCT& s : m_options.dual_purpose_pins) {
    SCOPED_TRACE(s.variable);
    EXPECT_EQ(s.write_back, s.variable != 699);
    EXPECT_EQ(s.applicable, s.variable != 699);
    EXPECT_TRUE(s.name.empty());
    EXPECT_TRUE(s.allowed_values.empty());
    EXPECT_EQ(s.values.size(), s.variable != 699 ? 5u : 0u);
  }
  EXPECT_EQ(m_options.dual_purpose_pins[4].value, pin_text(124));  // 609, forced
  EXPECT_EQ(m_options.dual_purpose_pins[6].value, kFamilyDefault);  // 611 reverted
}

// A scheme picked on the Configuration page reaches the Dual-Purpose Pins
// and Programming Files pages, whichever page was shown before.
TEST_F(DSET_DUAL_PURPOSE_TEST, SchemeChosenOnTheConfigurationPageReachesThePins) {
  define_configuration_scheme();

  for (int first_page : {0, 4}) {
    SCOPED_TRACE(first_page);
    set_record(31, 31);
    m_options.acf_582 = 132;
    MSG_CAPTURE capture;
    open(true, first_page);
    click_entry("Configuration");
    auto* schemes = child<QComboBox>(m_sheet.get(), "m_scheme_cbox");
    ASSERT_NE(schemes, nullptr);
    key_to(schemes, schemes->findData(138));
    int warnings = 0;
    for (const auto& posted : capture.posted()) warnings += posted.id == 253016u ? 1 : 0;
    EXPECT_EQ(warnings, 1);

    EXPECT_TRUE(child<QCheckBox>(m_sheet.get(), "m_ttf_check")->isChecked());
    click_entry("Dual-Purpose Pins");
    EXPECT_EQ(shown_value("User clock").toStdString(), pin_text(9));
    EXPECT_EQ(shown_value("Chain enable out").toStdString(), pin_text(124));
    EXPECT_TRUE(pins_child<QLabel>("m_text_label")->text().endsWith("which is:  AS"));

    // The Configuration page's Reset announces its default scheme too: once
    // as its combo moves back to the first scheme, once as it ends.
    click_entry("Configuration");
    capture.clear();
    click(child<QPushButton>(m_sheet->get_page(1), "m_reset"));
    EXPECT_EQ(capture.posted().size(), 2u);
    click_entry("Dual-Purpose Pins");
    EXPECT_TRUE(pins_child<QLabel>("m_text_label")->text().endsWith("which is:  PS"));
    QComboBox* editor = open_editor("User clock");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->count(), 5) << "no longer forced";
  }
}

// What OK stores after a scheme change does not depend on whether the
// Dual-Purpose Pins page was looked at: the pins the scheme forces are
// written either way.
TEST_F(DSET_DUAL_PURPOSE_TEST, SchemeChangeStoresThePinsWhetherOrNotThePageWasShown) {
  define_configuration_scheme();
  std::vector<std::string> stored;
  for (bool look_first : {false, true}) {
    SCOPED_TRACE(look_first ? "pins page looked at" : "pins page never shown");
    set_record(31, 31);
    m_options.acf_582 = 132;
    open(true, look_first ? 4 : 1);
    click_entry("Configuration");
    auto* schemes = child<QComboBox>(m_sheet.get(), "m_scheme_cbox");
    ASSERT_NE(schemes, nullptr);
    key_to(schemes, schemes->findData(138));
    child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
    EXPECT_TRUE(m_options.options_changed);
    std::string pins;
    for (const DSET_DP_STRUCT& p : m_options.dual_purpose_pins)
      pins += std::to_string(p.variable) + "=" + code(p.value) + (p.write_back ? "w " : " ");
    EXPECT_NE(pins.find("609=124w"), std::string::npos) << pins;
    EXPECT_NE(pins.find("610=9w"), std::string::npos) << pins;
    stored.push_back(pins);
  }
  EXPECT_EQ(stored[0], stored[1]);
}

// From the Device page: the pins it loads from the store, a value picked on
// the page, OK, and the page's apply writes it.
TEST_F(DSET_DUAL_PURPOSE_TEST, PickedValueReachesTheStoreThroughTheDevicePage) {
  ZWI_APP app;
  ZWI_PROJECT project(m_project.path().toStdString());
  app.set_current_project(&project);
  app.get_prj_ui_mgr()->set_current_revision_name("chip");
  assign({{305, "Korvel III", nullptr}, {553, "K3C16F484C6", nullptr}, {610, "Use as programming pin", nullptr}});

  DSET_DEVICE* page = dset_page_harness::DSET_PAGE_TEST::open();
  bool accepted = false;
  when_modal<DSET_SHEET>([this, &accepted](DSET_SHEET* sheet) {
    m_sheet.reset(sheet);
    click_entry("Dual-Purpose Pins");
      EXPECT_EQ(shown_value("User clock").toStdString(), pin_text(124)) << "the assigned value";
    pick(open_editor("Init done"), 9);
    child<QPushButton>(sheet, "m_ok_button")->click();
    m_sheet.release();
    accepted = true;
  });
  click(child<QPushButton>(page, "m_options_button"));
  ASSERT_TRUE(accepted);
  EXPECT_TRUE(page->pin_options().options_changed);
  EXPECT_TRUE(page->is_changed()) << "without it the apply writes nothing of what the sheet accepted";
  ASSERT_TRUE(page->apply());
  EXPECT_EQ(value(608), pin_text(9));
  EXPECT_EQ(value(610), pin_text(124));
  app.set_current_project(nullptr);
}

}  // namespace dset_dual_purpose_test
