// A walk over every page of the options sheet, as a user makes it, over the
// families of the index and projects whose device is a named part, "AUTO"
// or empty.  In each pass every control that can be changed is changed:
// boxes clicked, a combo's items passed with the keys to the pass's item
// (every item in turn over the passes), into every edit and list cell one
// of an ordinary, empty, zero, negative, too large and out-of-unit text,
// and the configuration-device dialog worked the same way.  Checked:
//   - OK, then a new sheet shows every control as it was set (what a page
//     shows is what it stores), also in the configuration-device dialog;
//   - an untouched OK changes nothing in the record, and opening the
//     configuration-device dialog on every device and closing it untouched
//     changes nothing in it;
//   - Reset on every page shows what a fresh sheet on the family's
//     defaults shows, and OK then stores what Reset shows;
//   - Cancel leaves the record as it was;
//   - a control that reads "n/a" lets nothing be edited.
// Through the Device dialog the same runs go into the project's store: an
// untouched OK in both dialogs writes nothing but the values the project
// holds (or its family's defaults), also after a family change inside the
// Device dialog.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

#include <strings.h>

#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "assign_store_ui.h"
#include "core_bignum.h"
#include "dset_device.h"
#include "dset_device_dlg.h"
#include "dset_device_wide_harness.h"
#include "dset_io_page_harness.h"
#include "sys_ui.h"
#include "sys_workspace.h"

namespace dset_options_walk_test {

using dset_page_harness::child;

// What is typed into every edit and editable list cell, one text a pass:
// an ordinary one, empty, zero, negative, too large and one in a unit.
const char* const kTexts[] = {"12", "", "0", "-5", "99999999999", "25 GHz"};
constexpr int kPasses = 6;
const int kPages = 13;

// The shown state of one control: enabled or not, and its value.
struct SHOWN {
  bool enabled;
  std::string value;
  bool operator==(const SHOWN& o) const { return enabled == o.enabled && value == o.value; }
};
// Controls by "page:object name" (cells of a list by row and column).
using STATE = std::map<std::string, SHOWN>;

// The controls of a page a user can change, in the order of the form; the
// line edits of combo boxes and the editors of tables are their parents'.
std::vector<QWidget*> controls_of(QWidget* page) {
  std::vector<QWidget*> out;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (qobject_cast<QComboBox*>(w->parentWidget()) != nullptr) continue;
    if (qobject_cast<QAbstractItemView*>(w->parentWidget() != nullptr ? w->parentWidget()->parentWidget() : nullptr))
      continue;
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QLineEdit*>(w) || qobject_cast<QTableView*>(w))
      out.push_back(w);
  }
  return out;
}

std::string key_of(const std::string& prefix, QWidget* w, int index) {
  const QString name = w->objectName().isEmpty() ? QString("#%1").arg(index) : w->objectName();
  return prefix + ":" + name.toStdString();
}

bool reads_not_applicable(const std::string& text) { return text.rfind("n/a", 0) == 0; }

// The controls' states under `prefix`; a control reading "n/a" that can be
// edited is a failure.
void capture(const std::string& prefix, QWidget* page, STATE* state) {
  int index = 0;
  for (QWidget* w : controls_of(page)) {
    const std::string key = key_of(prefix, w, index++);
    if (w->isHidden()) continue;
    const bool enabled = w->isEnabled();
    std::string shown;
    bool editable_cells = false;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      (*state)[key] = {enabled, b->isChecked() ? "checked" : "unchecked"};
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      shown = c->currentText().toStdString();
      (*state)[key] = {enabled, shown};
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      shown = e->text().toStdString();
      (*state)[key] = {enabled, shown};
    } else if (auto* t = qobject_cast<QTableView*>(w)) {
      const QAbstractItemModel* m = t->model();
      if (m == nullptr) continue;
      for (int r = 0; r < m->rowCount(); ++r)
        for (int col = 0; col < m->columnCount(); ++col) {
          const QModelIndex cell = m->index(r, col);
          std::string value = cell.data().toString().toStdString();
          if (r == 0 && col == 0) shown = value;
          if ((m->flags(cell) & Qt::ItemIsUserCheckable) ||
              ((m->flags(cell) & Qt::ItemIsEditable) && t->editTriggers() != QAbstractItemView::NoEditTriggers))
            editable_cells = true;
          if (m->flags(cell) & Qt::ItemIsUserCheckable)
            value += cell.data(Qt::CheckStateRole).toInt() == Qt::Checked ? " [x]" : " [ ]";
          (*state)[key + "[" + std::to_string(r) + "," + std::to_string(col) + "]"] = {enabled, value};
        }
    }
    const bool editable = qobject_cast<QTableView*>(w) == nullptr || editable_cells;
    if (enabled && editable && reads_not_applicable(shown))
      ADD_FAILURE() << key << " reads \"" << shown << "\" and can be edited";
  }
}

// Moves a combo to item `target` with the arrow keys, through every item
// between, as a user does (a page may refuse an item and bring its own
// back: then the walk goes on).
void choose_index(QComboBox* combo, int target) {
  combo->setFocus();
  QApplication::processEvents();
  while (combo->currentIndex() != target) {
    const int before = combo->currentIndex();
    QTest::keyClick(combo, before < target ? Qt::Key_Down : Qt::Key_Up);
    QApplication::processEvents();
    if (combo->currentIndex() == before) return;
  }
}

// The cell editor open in a table, or null.
QWidget* open_editor(QTableView* table) {
  QWidget* editor = QApplication::focusWidget();
  return editor != nullptr && table->viewport()->isAncestorOf(editor) ? editor : nullptr;
}

// Opens the editor of a cell with the edit key (an editor the page opened
// itself gives up first), else with a double click, and gives it the
// pass's value: a list's item, a text typed; Return ends the edit, and a
// focus move ends one that Return does not.
void edit_cell(QTableView* table, const QModelIndex& cell, int pass) {
  table->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  table->scrollTo(cell);
  table->setCurrentIndex(cell);
  QTest::keyClick(table, Qt::Key_F2);
  QApplication::processEvents();
  QWidget* editor = open_editor(table);
  if (editor == nullptr) {
    const QPoint at = table->visualRect(cell).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    editor = open_editor(table);
  }
  if (editor == nullptr) return;
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    if (combo->count() > 1) choose_index(combo, pass % combo->count());
    QTest::keyClick(combo, Qt::Key_Return);
  } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, kTexts[pass % kPasses]);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  QApplication::processEvents();
  if (table->viewport()->isAncestorOf(QApplication::focusWidget())) {
    table->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
  }
}

// Changes every control of the page that is enabled when its turn comes:
// boxes clicked, one radio button of two, combos to the pass's
// item, the pass's text typed.
void change_all(QWidget* page, int pass) {
  int radio = 0;
  for (QWidget* w : controls_of(page)) {
    if (w->isHidden() || !w->isEnabled()) continue;
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
      dset_page_harness::click(box);
    } else if (auto* button = qobject_cast<QRadioButton*>(w)) {
      // The second of a pair in most passes (what it enables then takes the
      // texts zero and negative too), the first in passes 1 and 4.
      const bool first = pass == 1 || pass == 4;
      if ((radio++ % 2 == 0) == first && !button->isChecked()) dset_page_harness::click(button);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      if (combo->count() > 1) choose_index(combo, pass % combo->count());
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      if (edit->isReadOnly()) continue;
      dset_device_wide_harness::type_text(edit, kTexts[pass % kPasses]);
    } else if (auto* table = qobject_cast<QTableView*>(w)) {
      QAbstractItemModel* m = table->model();
      if (m == nullptr) continue;
      for (int r = 0; r < m->rowCount(); ++r)
        for (int col = 0; col < m->columnCount(); ++col) {
          const QModelIndex cell = m->index(r, col);
          if (m->flags(cell) & Qt::ItemIsUserCheckable) {
            table->scrollTo(cell);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(cell).center());
            QTest::keyClick(table, Qt::Key_Space);
            QApplication::processEvents();
          } else if (m->flags(cell) & Qt::ItemIsEditable) {
            edit_cell(table, cell, pass);
          }
        }
    }
  }
}

// The differences of `got` from `want`, one line each.
std::string differences(const STATE& want, const STATE& got) {
  std::string out;
  for (const auto& w : want) {
    auto g = got.find(w.first);
    if (g == got.end()) {
      out += "  " + w.first + ": gone (was " + w.second.value + ")\n";
    } else if (!(g->second == w.second)) {
      out += "  " + w.first + ": " + (w.second.enabled ? "" : "(disabled) ") + w.second.value + " -> " +
             (g->second.enabled ? "" : "(disabled) ") + g->second.value + "\n";
    }
  }
  return out;
}

STATE with_prefix(const STATE& s, const std::string& prefix) {
  STATE out;
  for (const auto& c : s)
    if (c.first.rfind(prefix, 0) == 0) out.insert(c);
  return out;
}

// The configuration-device dialog, opened with the Configuration page's
// button: `act` runs on it once it is shown, and a dialog `act` left open
// is cancelled.  False when the button is off.
bool with_config_device_dialog(QWidget* config_page, const std::function<void(QDialog*)>& act) {
  auto* button = config_page->findChild<QPushButton*>("m_options_button");
  if (button == nullptr || !button->isVisible() || !button->isEnabled()) return false;
  bool shown = false;
  dset_page_harness::when_modal<QDialog>([&](QDialog* d) {
    shown = true;
    QApplication::setActiveWindow(d);
    act(d);
    if (d->isVisible()) d->reject();
  });
  button->click();
  QApplication::processEvents();
  EXPECT_TRUE(shown) << "no configuration-device dialog";
  return true;
}

// The tabs of the configuration-device dialog, each made current in turn.
void for_each_tab(QDialog* d, const std::function<void(int, QWidget*)>& act) {
  auto* tabs = d->findChild<QTabWidget*>();
  if (tabs == nullptr) return;
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    QApplication::processEvents();
    act(i, tabs->widget(i));
  }
}

void capture_config_device(QWidget* config_page, STATE* state) {
  with_config_device_dialog(config_page, [state](QDialog* d) {
    for_each_tab(d, [state](int i, QWidget* tab) { capture("1:cfg" + std::to_string(i), tab, state); });
  });
}

// Works the configuration-device dialog of the device shown (every control
// changed, OK), then opens it on every other device of the list and closes
// it untouched with OK: back on the first device it shows what was set.
void walk_config_device(QWidget* config_page, int pass) {
  if (!with_config_device_dialog(config_page, [pass](QDialog* d) {
        for_each_tab(d, [pass](int, QWidget* tab) { change_all(tab, pass); });
        child<QPushButton>(d, "m_ok_button")->click();
      }))
    return;
  auto* devices = config_page->findChild<QComboBox*>("m_use_device_cbox");
  if (devices == nullptr || !devices->isEnabled() || devices->count() < 2) return;
  STATE set, back;
  capture_config_device(config_page, &set);
  const int home = devices->currentIndex();
  for (int i = 0; i < devices->count(); ++i) {
    if (i == home) continue;
    choose_index(devices, i);
    with_config_device_dialog(config_page, [](QDialog* d) { child<QPushButton>(d, "m_ok_button")->click(); });
  }
  choose_index(devices, home);
  capture_config_device(config_page, &back);
  const std::string d = differences(set, back);
  EXPECT_TRUE(d.empty()) << "the configuration-device dialog opened and closed untouched on the other devices:\n"
                         << d;
}

// What page `id` shows: its controls, the configuration-device dialog of
// the Configuration page, and the Board Trace Model page's table for each
// I/O standard (its combo only chooses which table is shown).
void capture_page(int id, QWidget* page, STATE* s) {
  const std::string prefix = std::to_string(id);
  capture(prefix, page, s);
  if (id == 1) capture_config_device(page, s);
  auto* standards = id == 6 ? page->findChild<QComboBox*>("m_io_cbox") : nullptr;
  auto* table = id == 6 ? page->findChild<QTableView*>("m_table_view") : nullptr;
  if (standards == nullptr || table == nullptr || !standards->isEnabled()) return;
  s->erase(prefix + ":m_io_cbox");
  for (auto it = s->begin(); it != s->end();)
    it = it->first.rfind(prefix + ":m_table_view", 0) == 0 ? s->erase(it) : std::next(it);
  const int shown = standards->currentIndex();
  for (int i = 0; i < standards->count(); ++i) {
    standards->setCurrentIndex(i);
    QApplication::processEvents();
    capture(prefix + ":" + standards->itemText(i).toStdString(), table, s);
  }
  standards->setCurrentIndex(shown);
  QApplication::processEvents();
}

// Opens the configuration-device dialog on every device of the list and
// closes it untouched with OK, then chooses the device shown before.
void visit_config_devices(QWidget* config_page) {
  auto* devices = config_page->findChild<QComboBox*>("m_use_device_cbox");
  if (devices == nullptr || !devices->isEnabled()) return;
  const int home = devices->currentIndex();
  for (int i = 0; i < devices->count(); ++i) {
    choose_index(devices, i);
    with_config_device_dialog(config_page, [](QDialog* d) { child<QPushButton>(d, "m_ok_button")->click(); });
  }
  choose_index(devices, home);
}

STATE sheet_state(DSET_SHEET* sheet) {
  STATE s;
  for (int id = 0; id < kPages; ++id)
    if (AFCQ_TREE_PAGE* page = sheet->get_page(id)) {
      sheet->set_current_page(id);
      QApplication::processEvents();
      capture_page(id, page, &s);
    }
  return s;
}

void change_every_page(DSET_SHEET* sheet, int pass) {
  for (int id = 0; id < kPages; ++id) {
    sheet->set_current_page(id);
    QApplication::processEvents();
    AFCQ_TREE_PAGE* page = sheet->get_page(id);
    if (page == nullptr) continue;
    change_all(page, pass);
    if (id == 1) walk_config_device(page, pass);
  }
}

// Reset on every page that has it: each shows what `fresh` shows of it.
void reset_every_page(DSET_SHEET* sheet, const STATE& fresh) {
  for (int id = 0; id < kPages; ++id) {
    sheet->set_current_page(id);
    QApplication::processEvents();
    AFCQ_TREE_PAGE* page = sheet->get_page(id);
    auto* reset = page != nullptr ? page->findChild<QPushButton*>("m_reset") : nullptr;
    if (reset == nullptr || !reset->isEnabled()) continue;
    dset_page_harness::click(reset);
    STATE got;
    capture_page(id, page, &got);
    const std::string d = differences(with_prefix(fresh, std::to_string(id) + ":"), got);
    EXPECT_TRUE(d.empty()) << "Reset on page " << id << ":\n" << d;
  }
}

// The fields of the record that the sheet stores, by name (the flags that
// say a page was stored are left out).
using FIELDS = std::vector<std::pair<std::string, std::string>>;
template <typename T>
std::string text_of(const T& v) {
  std::ostringstream o;
  o << v;
  return o.str();
}
FIELDS fields_of(const DSET_DEVICE_PIN_OPTIONS& r) {
  FIELDS f;
#define F(name) f.emplace_back(#name, text_of(r.name))
    F(acf_1071); F(acf_1070); F(acf_594); F(acf_600); F(acf_601); F(acf_603); F(acf_1077); F(acf_570); F(acf_571);
    F(acf_514); F(acf_1045); F(acf_1060); F(acf_1061); F(acf_1029); F(acf_1034); F(acf_1035); F(acf_1033);
    F(acf_1062); F(acf_1063); F(acf_1064); F(acf_1225); F(acf_1059); F(acf_1043); F(acf_1042); F(acf_1044);
    F(acf_596); F(acf_597); F(acf_1227); F(acf_1228); F(acf_1229); F(acf_1230); F(acf_1231); F(acf_1232); F(acf_1233);
    F(acf_1234); F(acf_1235); F(acf_1236); F(acf_1237); F(acf_1028); F(acf_893); F(acf_572); F(acf_926); F(acf_942);
    F(acf_1080); F(acf_927); F(acf_618); F(acf_619); F(acf_620); F(acf_621); F(acf_580); F(acf_631); F(acf_632);
    F(acf_1038); F(acf_1039); F(acf_1040); F(acf_1041); F(acf_1036); F(acf_1037); F(acf_587); F(acf_590); F(acf_591);
    F(acf_592); F(acf_593); F(acf_588); F(acf_585); F(acf_586); F(acf_589); F(acf_582); F(acf_584); F(acf_581);
    F(acf_1048); F(acf_1050); F(acf_1051); F(acf_1052); F(acf_1054); F(acf_1047); F(acf_1046); F(acf_1053);
    F(acf_576); F(acf_575); F(acf_1055); F(acf_1057); F(acf_1058); F(acf_1056); F(acf_1065); F(acf_1066); F(acf_602);
    F(acf_866); F(acf_1069); F(acf_1500); F(acf_909); F(acf_558); F(acf_559); F(acf_560); F(acf_561); F(acf_562);
    F(acf_563); F(acf_569); F(acf_564); F(acf_567); F(acf_568); F(acf_1030); F(acf_1031); F(acf_1032); F(acf_892);
    F(acf_779); F(acf_780); F(acf_781); F(acf_782); F(acf_783); F(acf_784); F(acf_627); F(acf_1239); F(acf_1072);
    F(acf_595); F(acf_925);
    F(acf_899); F(acf_628); F(acf_230_copy); F(acf_230); F(acf_930);
    F(acf_1501_arg4); F(acf_1501_arg5); F(acf_1502_arg4); F(acf_1502_arg5);
#undef F
  for (const DSET_LOAD_STRUCT& l : r.cap_loading) f.emplace_back("load " + l.io_standard, l.value);
  for (const DSET_BOARD_INFO& b : r.board_trace)
    for (const DSET_BOARD_PARAM& p : b.params) f.emplace_back("trace " + b.io_standard + " " + p.name, p.value);
  for (const DSET_DP_STRUCT& p : r.dual_purpose_pins) f.emplace_back("pin " + std::to_string(p.variable), p.value);
  return f;
}
// Two clock frequency texts of the same frequency ("25 GHz", "25000 MHz").
bool same_frequency(const std::string& a, const std::string& b) {
  BIG_TIME x, y;
  if (!x.set_time(a.c_str(), true) || !y.set_time(b.c_str(), true)) return false;
  return x.to_string_without_unit(BIG_TIME_UNIT_HZ, 3, true) == y.to_string_without_unit(BIG_TIME_UNIT_HZ, 3, true);
}

// The differences in the fields whose variables include the family (the
// others are never stored).
std::string field_differences(const FIELDS& want, const FIELDS& got, DEV_FAMILY_ENUM family) {
  std::map<std::string, std::string> g(got.begin(), got.end());
  std::string out;
  for (const auto& w : want) {
    const int variable = w.first.rfind("acf_", 0) == 0 ? std::atoi(w.first.c_str() + 4) : -1;
    if (variable >= 0 && !acf_variable_includes_family(variable, family)) continue;
    // Variable 1069 holds 12 or 9 only: another stored value shows, and is
    // stored, as 12.
    if (variable == 1069 && w.second != "12" && w.second != "9") continue;
    auto it = g.find(w.first);
    if (it == g.end()) out += "  " + w.first + ": gone (was " + w.second + ")\n";
    else if (it->second != w.second && !(variable == 1031 && same_frequency(w.second, it->second)))
      out += "  " + w.first + ": " + w.second + " -> " + it->second + "\n";
  }
  if (want.size() != got.size()) out += "  " + std::to_string(want.size()) + " fields -> " + std::to_string(got.size()) + "\n";
  return out;
}

// The Configuration page keeps the first device item of a family for the
// process: the text the Configuration page tests give it, whichever test
// runs first.
void define_first_device_item() {
  ACF_VARIABLE_INFO device;
  device.variable = 1048;
  device.name = "CFG_1048";
  device.ui_name = "Configuration device";
  device.has_default = true;
  device.default_value = "Auto";
  acf_define_variable(device);
}

// The devices a project of `family` is walked with: its first part, the
// automatic device and none.
std::vector<std::string> devices_of(DEV_FAMILY_ENUM family) {
  std::vector<std::string> out;
  for (const DEV_PART_ROW& p : DEV_DATABASE::parts())
    if (p.family == family) {
      out.push_back(p.name);
      break;
    }
  out.push_back("AUTO");
  out.push_back("");
  return out;
}

// The families of the index, the `shard`th of every `shards`.
std::vector<DEV_FAMILY_ENUM> families_of_shard(int shard, int shards) {
  std::vector<DEV_FAMILY_ENUM> out;
  int i = 0;
  for (const DEV_FAMILY_ROW& f : DEV_DATABASE::families())
    if (i++ % shards == shard) out.push_back(f.family);
  return out;
}
constexpr int kShards = 3;

// The walk on the sheet alone, over a fixture's families.
template <typename FIXTURE>
class SHEET_WALK : public FIXTURE, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    FIXTURE::SetUp();
    define_first_device_item();
  }

  // The record a Device page built on the family gives it before any
  // assignment: the store's defaults for it (the Device dialog offers only
  // some of the families).
  DSET_DEVICE_PIN_OPTIONS defaults_of(DEV_FAMILY_ENUM family, const std::string& part) {
    DSET_DEVICE page(family, 0, nullptr, nullptr);
    DSET_DEVICE_PIN_OPTIONS record = page.pin_options();
    record.family_enum = family;
    const DEV_FAMILY_ROW* row = DEV_DATABASE::family(family);
    record.base_family_enum = row != nullptr && row->base_family != 0 ? row->base_family : family;
    record.part_name = part;
    record.options_changed = false;
    return record;
  }

  // Opens the sheet on `record` and shows every page once, so that each
  // one stores on OK as a user's visit makes it.
  void open_on(const DSET_DEVICE_PIN_OPTIONS& record) {
    this->m_options = record;
    this->m_options.options_changed = false;
    this->m_sheet.reset();
    this->m_sheet.reset(new DSET_SHEET("Device and Pin Options - chip", nullptr, Qt::WindowFlags(), 0, &this->m_options));
    this->m_sheet->show();
    QApplication::setActiveWindow(this->m_sheet.get());
    for (int id = 0; id < kPages; ++id) {
      this->m_sheet->set_current_page(id);
      QApplication::processEvents();
    }
  }
  void press(const char* button) {
    child<QPushButton>(this->m_sheet.get(), button)->click();
    QApplication::processEvents();
  }

  // The walk on a project of the family: every pass for a named part, the
  // first two for the automatic and the empty device.
  void walk_family(DEV_FAMILY_ENUM family, const std::string& part) {
    DSET_DEVICE_PIN_OPTIONS record = defaults_of(family, part);
    open_on(record);
    const STATE fresh = sheet_state(this->m_sheet.get());
    const int passes = part.empty() || part == "AUTO" ? 2 : kPasses;
    for (int pass = 0; pass < passes; ++pass) {
      SCOPED_TRACE("pass " + std::to_string(pass));
      // Every control changed, OK: a new sheet shows every control as set,
      // and an untouched OK on it changes nothing.
      open_on(record);
      change_every_page(this->m_sheet.get(), pass);
      const STATE set = sheet_state(this->m_sheet.get());
      if (pass == 0) {
        EXPECT_FALSE(differences(fresh, set).empty()) << "the walk changed nothing";
      }
      press("m_ok_button");
      record = this->m_options;
      open_on(record);
      const std::string d = differences(set, sheet_state(this->m_sheet.get()));
      EXPECT_TRUE(d.empty()) << "OK, then reopened:\n" << d;
      press("m_ok_button");
      const std::string u = field_differences(fields_of(record), fields_of(this->m_options), family);
      EXPECT_TRUE(u.empty()) << "an untouched OK on what was set:\n" << u;
      record = this->m_options;

      if (pass == 1 || pass == 4) {
        // Changed, then Reset on every page: each shows the defaults, and
        // OK stores what Reset shows.
        open_on(record);
        change_every_page(this->m_sheet.get(), pass + 1);
        reset_every_page(this->m_sheet.get(), fresh);
        const STATE after_reset = sheet_state(this->m_sheet.get());
        press("m_ok_button");
        record = this->m_options;
        open_on(record);
        const std::string r = differences(after_reset, sheet_state(this->m_sheet.get()));
        EXPECT_TRUE(r.empty()) << "Reset, OK, then reopened:\n" << r;

        // Changed, then Cancel: the record is as it was.
        change_every_page(this->m_sheet.get(), pass + 2);
        press("m_cancel_button");
        const std::string c = field_differences(fields_of(record), fields_of(this->m_options), family);
        EXPECT_TRUE(c.empty()) << "Cancel:\n" << c;
        EXPECT_FALSE(this->m_options.options_changed);
      }
    }
    // Odd values a project may hold (an external clock in a unit the list
    // lacks, limits of zero and below): an untouched OK, the configuration
    // -device dialog opened and closed on every device, changes none.
    DSET_DEVICE_PIN_OPTIONS odd = record;
    odd.acf_1030 = "External";
    odd.acf_1031 = "25 GHz";
    odd.acf_781 = 0;
    odd.acf_782 = -5;
    open_on(odd);
    this->m_sheet->set_current_page(1);
    QApplication::processEvents();
    if (AFCQ_TREE_PAGE* config = this->m_sheet->get_page(1)) visit_config_devices(config);
    press("m_ok_button");
    const std::string o = field_differences(fields_of(odd), fields_of(this->m_options), family);
    EXPECT_TRUE(o.empty()) << "an untouched OK on odd stored values:\n" << o;
    this->m_sheet.reset();
  }

  void walk() {
    MSG_CAPTURE quiet;  // warnings of the scheme rules; prompts answered OK
    for (DEV_FAMILY_ENUM family : families_of_shard(this->GetParam(), kShards))
      for (const std::string& part : devices_of(family)) {
        SCOPED_TRACE(std::to_string(family) + " '" + part + "'");
        walk_family(family, part);
        if (this->HasFatalFailure()) return;
      }
  }
};

using DSET_DEVICE_WIDE_SHEET_WALK_TEST = SHEET_WALK<dset_device_wide_harness::DSET_DEVICE_WIDE_TEST>;
TEST_P(DSET_DEVICE_WIDE_SHEET_WALK_TEST, EveryPageOfEveryFamily) { walk(); }
INSTANTIATE_TEST_SUITE_P(Shards, DSET_DEVICE_WIDE_SHEET_WALK_TEST, ::testing::Range(0, kShards));

using DSET_IO_SHEET_WALK_TEST = SHEET_WALK<dset_io_page_harness::DSET_IO_PAGE_TEST>;
TEST_P(DSET_IO_SHEET_WALK_TEST, EveryPageOfEveryFamily) { walk(); }
INSTANTIATE_TEST_SUITE_P(Shards, DSET_IO_SHEET_WALK_TEST, ::testing::Range(0, kShards));

// The same runs through the Device dialog on projects of each family that
// the dialog offers: the sheet opened with the dialog's button, the buttons
// pressed in both, and the next dialog's sheet reads the project back from
// the store.
template <typename FIXTURE>
class DIALOG_WALK : public FIXTURE, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    FIXTURE::SetUp();
    m_app.set_current_project(&m_zwi_project);
    m_app.get_prj_ui_mgr()->set_current_revision_name("chip");
    CFGQ_REGISTRY_KEY(2).set_value(CFGQ_SETDQ_ALWAYS_ACCEPT_REC, true);
    define_first_device_item();
  }
  void TearDown() override {
    m_app.set_current_project(nullptr);
    FIXTURE::TearDown();
  }

  // One run of the Device dialog: `on_device` on it, its options button,
  // `act` on the sheet with every page shown once, then the buttons named
  // in the sheet and in the dialog.  The store's writes go into `m_held`.
  void run(const std::function<void(DSET_SHEET*)>& act, const char* sheet_button, const char* dialog_button,
           const std::function<void(DSET_DEVICE_DLG*)>& on_device = nullptr) {
    bool sheet_shown = false;
    this->m_store.clear_log();
    dset_page_harness::when_modal<DSET_DEVICE_DLG>([&](DSET_DEVICE_DLG* d) {
      if (on_device) on_device(d);
      dset_page_harness::when_modal<DSET_SHEET>([&](DSET_SHEET* sheet) {
        sheet_shown = true;
        QApplication::setActiveWindow(sheet);
        for (int id = 0; id < kPages; ++id) {
          sheet->set_current_page(id);
          QApplication::processEvents();
        }
        act(sheet);
        child<QPushButton>(sheet, sheet_button)->click();
        if (sheet->isVisible()) sheet->reject();
      });
      dset_page_harness::click(child<QPushButton>(d, "m_options_button"));
      child<QPushButton>(d, dialog_button)->click();
      if (d->isVisible()) d->reject();
    });
    dset_dyn_device_dlg(nullptr, 0);
    EXPECT_TRUE(sheet_shown);
  }

  // The store's writes of the last run, as (key, value); a removal has no
  // value.
  std::vector<std::pair<std::string, const char*>> last_writes(std::vector<std::string>* lines) {
    *lines = this->writes();
    std::vector<std::pair<std::string, const char*>> out;
    for (const std::string& line : *lines) {
      const std::size_t how = line.find(' ');
      const std::size_t is = line.find(" = ");
      const std::string key = line.substr(how + 1, is == std::string::npos ? std::string::npos : is - how - 1);
      out.emplace_back(key, is == std::string::npos ? nullptr : line.c_str() + is + 3);
    }
    return out;
  }

  // Two texts of a variable's value: the same text in any case, or the
  // same enumeration value (a user string and a UI string).
  static bool same_value(int variable, const char* a, const char* b) {
    if (strcasecmp(a, b) == 0) return true;
    const ACF_ENUM_VALUE_ENUM x = dset_default_enum_value(variable, a), y = dset_default_enum_value(variable, b);
    return x != -1 && x == y;
  }

  // After an untouched run: every value written is the one the project
  // held, or, where it held none, the family's default.  Then the writes
  // go into what the project holds.
  void expect_untouched_writes(DEV_FAMILY_ENUM family, bool untouched) {
    std::vector<std::string> lines;
    for (const auto& w : last_writes(&lines)) {
      const int variable = std::atoi(w.first.c_str());
      const char* fallback = this->m_store.get_assignment_default_value(variable, nullptr, false, family);
      auto held = m_held.find(w.first);
      const char* before = held != m_held.end() ? held->second.c_str() : fallback;
      const char* after = w.second != nullptr && *w.second != '\0' ? w.second : fallback;
      // The Device page itself takes the family's default part for "AUTO"
      // (and says so).
      if (untouched && variable != 553 && before != nullptr && after != nullptr && !same_value(variable, before, after))
        ADD_FAILURE() << "an untouched OK wrote " << w.first << " = " << after << " over " << before;
      m_written.insert(variable);
      if (w.second == nullptr || *w.second == '\0') m_held.erase(w.first);
      else m_held[w.first] = w.second;
    }
  }

  // Forgets every assignment the walk made.
  void new_project() {
    this->m_store.write_lock();
    for (int v : m_written) this->m_store.remove_all_assignments_of_type(v);
    this->m_store.write_unlock(true);
    m_written = {305, 553};
    m_held.clear();
  }

  void walk_project(DEV_FAMILY_ENUM family, const std::string& device) {
    const std::string name = DEV_DATABASE::family(family)->name;
    new_project();
    m_held.clear();
    this->assign({{305, name.c_str(), nullptr}, {553, device.c_str(), nullptr}});
    m_held["305"] = name;
    if (!device.empty()) m_held["553"] = device;

    // An untouched OK in both, the configuration-device dialog opened and
    // closed on the way, writes nothing new into a new project.
    STATE fresh;
    auto untouched = [&fresh](DSET_SHEET* sheet) {
      fresh = sheet_state(sheet);
      for (int id = 0; id < kPages; ++id)
        if (id == 1 && sheet->get_page(id) != nullptr) {
          sheet->set_current_page(id);
          with_config_device_dialog(sheet->get_page(id),
                                    [](QDialog* d) { child<QPushButton>(d, "m_ok_button")->click(); });
        }
    };
    run(untouched, "m_ok_button", "m_ok_button");
    expect_untouched_writes(family, true);
    const bool named = !device.empty() && device != "AUTO";

    // An ordinary text and zero (an emptied text is no assignment: the
    // project's default then shows; the sheet's walk has it).
    for (int pass : {0, 2}) {
      if (pass != 0 && !named) break;
      SCOPED_TRACE("pass " + std::to_string(pass));
      STATE set, reopened;
      run([&](DSET_SHEET* sheet) {
            change_every_page(sheet, pass);
            set = sheet_state(sheet);
          },
          "m_ok_button", "m_ok_button");
      expect_untouched_writes(family, false);
      run([&](DSET_SHEET* sheet) {
            untouched(sheet);
            reopened = fresh;
          },
          "m_ok_button", "m_ok_button");
      expect_untouched_writes(family, true);
      const std::string d = differences(set, reopened);
      EXPECT_TRUE(d.empty()) << "OK, then reopened through the store:\n" << d;
    }

    if (!named) return;
    // Changed, Reset, OK on the saved project: the next sheet shows what
    // Reset showed.
    STATE after_reset, reopened;
    run([&](DSET_SHEET* sheet) {
          change_every_page(sheet, 4);
          for (int id = 0; id < kPages; ++id) {
            sheet->set_current_page(id);
            QApplication::processEvents();
            auto* reset = sheet->get_page(id) != nullptr ? sheet->get_page(id)->findChild<QPushButton*>("m_reset")
                                                         : nullptr;
            if (reset != nullptr && reset->isEnabled()) dset_page_harness::click(reset);
          }
          after_reset = sheet_state(sheet);
        },
        "m_ok_button", "m_ok_button");
    expect_untouched_writes(family, false);
    run([&](DSET_SHEET* sheet) { reopened = sheet_state(sheet); }, "m_cancel_button", "m_cancel_button");
    const std::string r = differences(after_reset, reopened);
    EXPECT_TRUE(r.empty()) << "Reset, OK, then reopened through the store:\n" << r;

    // Changed, Cancel in the sheet, OK in the dialog: nothing written.
    run([](DSET_SHEET* sheet) { change_every_page(sheet, 3); }, "m_cancel_button", "m_ok_button");
    std::vector<std::string> lines;
    last_writes(&lines);
    EXPECT_TRUE(lines.empty()) << lines.size() << " writes, the first " << lines.front();
  }

  // A project of `from` whose family is changed to `to` in the Device
  // dialog: the sheet opens on the new family, and OK in both stores what
  // the sheet showed.
  void walk_family_change(DEV_FAMILY_ENUM from, DEV_FAMILY_ENUM to) {
    const std::string name = DEV_DATABASE::family(from)->name;
    new_project();
    this->assign({{305, name.c_str(), nullptr}, {553, "AUTO", nullptr}});
    const QString target = QString::fromStdString(DEV_DATABASE::family(to)->name);
    STATE shown, reopened;
    bool changed = false;
    m_held.clear();
    run([&](DSET_SHEET* sheet) { shown = sheet_state(sheet); }, "m_ok_button", "m_ok_button",
        [&](DSET_DEVICE_DLG* d) {
          auto* families = child<QComboBox>(d, "m_family_cbox");
          if (families->findText(target) < 0) return;
          dset_page_harness::choose(families, target);  // one choice: each family change refills the lists
          changed = families->currentText() == target;
        });
    expect_untouched_writes(to, false);
    if (!changed) return;
    run([&](DSET_SHEET* sheet) { reopened = sheet_state(sheet); }, "m_cancel_button", "m_cancel_button");
    const std::string d = differences(shown, reopened);
    EXPECT_TRUE(d.empty()) << "a family changed in the Device dialog, OK, then reopened:\n" << d;
  }

  // The families the Device dialog offers.
  static std::vector<DEV_FAMILY_ENUM> offered() {
    std::vector<DEV_FAMILY_ENUM> out;
    for (const DEV_FAMILY_ROW& f : DEV_DATABASE::families()) {
      // Offered (5) with device data (9), and not read-only (60).
      bool five = false, nine = false, read_only = false;
      for (DEV_FAMILY_TRAIT_ENUM t : f.traits) {
        five = five || t == 5;
        nine = nine || t == 9;
        read_only = read_only || t == 60;
      }
      if (five && nine && !read_only) out.push_back(f.family);
    }
    return out;
  }

  void walk() {
    MSG_CAPTURE quiet;
    const std::vector<DEV_FAMILY_ENUM> families = offered();
    if (GetParam() == 0) {
      // Every family changed into the next one of the list.
      for (std::size_t i = 0; i < families.size(); ++i) {
        const DEV_FAMILY_ENUM from = families[i], to = families[(i + 1) % families.size()];
        SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
        walk_family_change(from, to);
      }
      return;
    }
    for (std::size_t i = GetParam() - 1; i < families.size(); i += 2)
      for (const std::string& device : devices_of(families[i])) {
        const DEV_FAMILY_ENUM family = families[i];
        SCOPED_TRACE(std::to_string(family) + " '" + device + "'");
        walk_project(family, device);
      }
  }

  std::map<std::string, std::string> m_held;  // what the project holds, by key
  std::set<int> m_written{305, 553};          // the variables written
  ZWI_APP m_app;
  ZWI_PROJECT m_zwi_project{this->m_project.path().toStdString()};
};

// The families of the I/O pages (voltages, loads, board traces); the
// offered families of the device-wide pages.  Projects, and family changes.
using DSET_IO_DIALOG_WALK_TEST = DIALOG_WALK<dset_io_page_harness::DSET_IO_PAGE_TEST>;
TEST_P(DSET_IO_DIALOG_WALK_TEST, ThroughTheDeviceDialog) { walk(); }
INSTANTIATE_TEST_SUITE_P(ProjectsAndFamilyChanges, DSET_IO_DIALOG_WALK_TEST, ::testing::Values(1, 2, 0));

using DSET_DEVICE_WIDE_DIALOG_WALK_TEST = DIALOG_WALK<dset_device_wide_harness::DSET_DEVICE_WIDE_TEST>;
TEST_P(DSET_DEVICE_WIDE_DIALOG_WALK_TEST, ThroughTheDeviceDialog) { walk(); }
INSTANTIATE_TEST_SUITE_P(ProjectsAndFamilyChanges, DSET_DEVICE_WIDE_DIALOG_WALK_TEST, ::testing::Values(1, 2, 0));

}  // namespace dset_options_walk_test
