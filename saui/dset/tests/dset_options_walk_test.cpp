// A walk over every page of the options sheet, as a user makes it: every
// control that can be changed is changed (boxes clicked, the next item
// chosen with the keys, digits typed, list rows ticked with the space bar,
// list cells edited).  Then Reset on every page shows what a fresh sheet
// on the family's defaults shows, Cancel leaves the record as it was, and
// OK followed by a new sheet shows every control as it was set.  The walk
// runs on the sheet alone over every family of the device-wide fixture,
// and through the Device dialog and the store over the families the dialog
// offers in the device-wide and the I/O pages' fixtures.
#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QTableView>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assign_store_ui.h"
#include "dset_device.h"
#include "dset_device_dlg.h"
#include "dset_device_wide_harness.h"
#include "dset_io_page_harness.h"
#include "sys_ui.h"
#include "sys_workspace.h"

namespace dset_options_walk_test {

using dset_page_harness::child;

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

std::string key_of(int id, QWidget* w, int index) {
  const QString name = w->objectName().isEmpty() ? QString("#%1").arg(index) : w->objectName();
  return std::to_string(id) + ":" + name.toStdString();
}

void capture(int id, QWidget* page, STATE* state) {
  int index = 0;
  for (QWidget* w : controls_of(page)) {
    const std::string key = key_of(id, w, index++);
    if (w->isHidden()) continue;
    const bool enabled = w->isEnabled();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      (*state)[key] = {enabled, b->isChecked() ? "checked" : "unchecked"};
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      (*state)[key] = {enabled, c->currentText().toStdString()};
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      (*state)[key] = {enabled, e->text().toStdString()};
    } else if (auto* t = qobject_cast<QTableView*>(w)) {
      const QAbstractItemModel* m = t->model();
      if (m == nullptr) continue;
      for (int r = 0; r < m->rowCount(); ++r)
        for (int col = 0; col < m->columnCount(); ++col) {
          const QModelIndex cell = m->index(r, col);
          std::string value = cell.data().toString().toStdString();
          if (m->flags(cell) & Qt::ItemIsUserCheckable)
            value += cell.data(Qt::CheckStateRole).toInt() == Qt::Checked ? " [x]" : " [ ]";
          (*state)[key + "[" + std::to_string(r) + "," + std::to_string(col) + "]"] = {enabled, value};
        }
    }
  }
}

// Opens the editor of a cell with a double click and changes its value: the
// next item of a list, "12" typed into a text; Return ends the edit.
void edit_cell(QTableView* table, const QModelIndex& cell) {
  table->scrollTo(cell);
  const QPoint at = table->visualRect(cell).center();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
  QWidget* editor = QApplication::focusWidget();
  if (editor == nullptr || !table->viewport()->isAncestorOf(editor)) return;
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    if (combo->count() > 1)
      QTest::keyClick(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(combo, Qt::Key_Return);
  } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    edit->selectAll();
    QTest::keyClicks(edit, "12");
    QTest::keyClick(edit, Qt::Key_Return);
  }
  QApplication::processEvents();
}

// Changes every control of the page that is enabled when its turn comes.
void change_all(QWidget* page) {
  for (QWidget* w : controls_of(page)) {
    if (w->isHidden() || !w->isEnabled()) continue;
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
      dset_page_harness::click(box);
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
      if (!radio->isChecked()) dset_page_harness::click(radio);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      if (combo->count() < 2) continue;
      combo->setFocus();
      QTest::keyClick(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
      QApplication::processEvents();
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      if (edit->isReadOnly()) continue;
      dset_device_wide_harness::type_text(edit, "12");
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
            edit_cell(table, cell);
          }
        }
    }
  }
}

// The differences of `got` from `want`, one line each.
std::string differences(const STATE& want, const STATE& got, bool enabled_only_of_want) {
  std::string out;
  for (const auto& w : want) {
    if (enabled_only_of_want && !w.second.enabled) continue;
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

const int kPages = 13;

// With Auto usercode ticked the General page stores no user code: its
// disabled edit reopens empty.
void allow_dropped_automatic_code(const STATE& set, STATE* reopened) {
  auto code = set.find("0:m_jtag_user_code_edit");
  auto automatic = set.find("0:m_auto_usercode_check");
  if (code != set.end() && !code->second.enabled && automatic != set.end() && automatic->second.value == "checked")
    (*reopened)[code->first] = code->second;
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

class DSET_OPTIONS_WALK_TEST : public dset_device_wide_harness::DSET_DEVICE_WIDE_TEST {
 protected:
  void SetUp() override {
    DSET_DEVICE_WIDE_TEST::SetUp();
    define_first_device_item();
  }

  // The record a Device page gives the family before any assignment: the
  // store's defaults for it.
  DSET_DEVICE_PIN_OPTIONS defaults_of(DEV_FAMILY_ENUM family, const char* part) {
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
    m_options = record;
    m_sheet.reset();
    m_sheet.reset(new DSET_SHEET("Device and Pin Options - chip", nullptr, Qt::WindowFlags(), 0, &m_options));
    m_sheet->show();
    QApplication::setActiveWindow(m_sheet.get());
    for (int id = 0; id < kPages; ++id) show_page(id);
  }
  void show_page(int id) {
    m_sheet->set_current_page(id);
    QApplication::processEvents();
  }
  STATE state() {
    STATE s;
    for (int id = 0; id < kPages; ++id)
      if (AFCQ_TREE_PAGE* page = m_sheet->get_page(id)) capture(id, page, &s);
    return s;
  }
  STATE page_state(int id) {
    STATE s;
    capture(id, m_sheet->get_page(id), &s);
    return s;
  }
  void change_every_page() {
    for (int id = 0; id < kPages; ++id) {
      show_page(id);
      if (AFCQ_TREE_PAGE* page = m_sheet->get_page(id)) change_all(page);
    }
  }
};

TEST_F(DSET_OPTIONS_WALK_TEST, ResetCancelAndOkOnEveryPageOfEveryFamily) {
  const struct {
    DEV_FAMILY_ENUM family;
    const char* part;
  } families[] = {
      {DSET_FX_KORVEL_III, "K3C16F484C6"}, {DSET_FX_KORVEL_IV, "K4C30F780C7"}, {DSET_FX_PENDRA_II, "P2S60F1020C5"},
      {DSET_FX_DOVRA_II, "AUTO"},         {DSET_FX_SELLAN_II, "S2X10F256C5"}, {DSET_FX_KORVEL_V, "K5C20F484C6"},
      {DSET_FX_MIRRAN, "MR10F256C6"},     {DSET_FX_KORVEL_L, "KL20F484C7"},  {DSET_FX_KORVEL_E, "KE20F484C7"},
      {DSET_FX_VESTRA, "VS40F780C6"},     {DSET_FX_OSTREL, DSET_FX_OSTREL_PART},
      {DSET_FX_OSTREL_LP, DSET_FX_OSTREL_LP_PART}, {DSET_FX_TESSAN, "AUTO"}, {DSET_FX_KORVEL_VI, "AUTO"},
  };
  MSG_CAPTURE quiet;  // warnings of the scheme rules; prompts answered OK
  for (const auto& f : families) {
    SCOPED_TRACE(std::to_string(f.family) + " " + f.part);
    const DSET_DEVICE_PIN_OPTIONS defaults = defaults_of(f.family, f.part);
    open_on(defaults);
    const STATE fresh = state();

    // Reset after every change shows the defaults again, page by page;
    // Cancel then leaves the record as it was.
    open_on(defaults);
    change_every_page();
    std::vector<int> reset_pages;
    for (int id = 0; id < kPages; ++id) {
      show_page(id);
      auto* reset = m_sheet->get_page(id)->findChild<QPushButton*>("m_reset");
      if (reset == nullptr || !reset->isEnabled()) continue;
      dset_page_harness::click(reset);
      reset_pages.push_back(id);
    }
    for (int id : reset_pages) {
      STATE want;
      for (const auto& c : fresh)
        if (c.first.rfind(std::to_string(id) + ":", 0) == 0) want.insert(c);
      const std::string d = differences(want, page_state(id), false);
      EXPECT_TRUE(d.empty()) << "Reset on page " << id << ":\n" << d;
    }
    child<QPushButton>(m_sheet.get(), "m_cancel_button")->click();
    QApplication::processEvents();
    EXPECT_FALSE(m_options.options_changed);
    const DSET_DEVICE_PIN_OPTIONS after_cancel = m_options;
    open_on(after_cancel);
    {
      const std::string d = differences(fresh, state(), false);
      EXPECT_TRUE(d.empty()) << "after Cancel:\n" << d;
    }

    // OK, then a new sheet on the record shows every control as set.
    open_on(defaults);
    change_every_page();
    const STATE set = state();
    EXPECT_FALSE(differences(fresh, set, false).empty()) << "the walk changed nothing";
    child<QPushButton>(m_sheet.get(), "m_ok_button")->click();
    QApplication::processEvents();
    const DSET_DEVICE_PIN_OPTIONS after_ok = m_options;
    open_on(after_ok);
    STATE reopened = state();
    allow_dropped_automatic_code(set, &reopened);
    const std::string d = differences(set, reopened, false);
    EXPECT_TRUE(d.empty()) << "OK, then reopened:\n" << d;
    child<QPushButton>(m_sheet.get(), "m_cancel_button")->click();
  }
}

// The same walk through the Device dialog on a project of each family that
// the dialog offers: the sheet opened with the dialog's button, OK in both,
// and the next dialog's sheet reads the project back from the store.
struct DIALOG_FAMILY {
  const char* family;
  const char* part;
};

template <typename FIXTURE>
class DIALOG_WALK : public FIXTURE, public ::testing::WithParamInterface<DIALOG_FAMILY> {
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

  // One run of the Device dialog: its options button, `act` on the sheet
  // with every page shown once, then the buttons named in the sheet and in
  // the dialog.
  void run(const std::function<void(DSET_SHEET*)>& act, const char* sheet_button, const char* dialog_button) {
    bool sheet_shown = false;
    dset_page_harness::when_modal<DSET_DEVICE_DLG>([&](DSET_DEVICE_DLG* d) {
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
  static STATE sheet_state(DSET_SHEET* sheet) {
    STATE s;
    for (int id = 0; id < kPages; ++id)
      if (AFCQ_TREE_PAGE* page = sheet->get_page(id)) capture(id, page, &s);
    return s;
  }
  static void change_every_page(DSET_SHEET* sheet) {
    for (int id = 0; id < kPages; ++id) {
      sheet->set_current_page(id);
      QApplication::processEvents();
      if (AFCQ_TREE_PAGE* page = sheet->get_page(id)) change_all(page);
    }
  }

  void walk() {
    const DIALOG_FAMILY& f = this->GetParam();
    this->assign({{305, f.family, nullptr}, {553, f.part, nullptr}});
    MSG_CAPTURE quiet;
    STATE fresh;
    run([&](DSET_SHEET* sheet) { fresh = sheet_state(sheet); }, "m_cancel_button", "m_cancel_button");

    // Reset after every change shows the project's defaults again; Cancel
    // in the sheet, then OK in the dialog, writes nothing.
    this->m_store.clear_log();
    run(
        [&](DSET_SHEET* sheet) {
          change_every_page(sheet);
          for (int id = 0; id < kPages; ++id) {
            sheet->set_current_page(id);
            QApplication::processEvents();
            auto* reset = sheet->get_page(id)->findChild<QPushButton*>("m_reset");
            if (reset == nullptr || !reset->isEnabled()) continue;
            dset_page_harness::click(reset);
            STATE want, got;
            for (const auto& c : fresh)
              if (c.first.rfind(std::to_string(id) + ":", 0) == 0) want.insert(c);
            capture(id, sheet->get_page(id), &got);
            const std::string d = differences(want, got, false);
            EXPECT_TRUE(d.empty()) << "Reset on page " << id << ":\n" << d;
          }
        },
        "m_cancel_button", "m_ok_button");
    const std::vector<std::string> written = this->writes();
    EXPECT_TRUE(written.empty()) << written.size() << " writes, the first " << written.front();

    // OK in both: the next dialog's sheet shows every control as set.
    STATE set, reopened;
    run(
        [&](DSET_SHEET* sheet) {
          change_every_page(sheet);
          set = sheet_state(sheet);
        },
        "m_ok_button", "m_ok_button");
    run([&](DSET_SHEET* sheet) { reopened = sheet_state(sheet); }, "m_cancel_button", "m_cancel_button");
    EXPECT_FALSE(differences(fresh, set, false).empty()) << "the walk changed nothing";
    allow_dropped_automatic_code(set, &reopened);
    const std::string d = differences(set, reopened, false);
    EXPECT_TRUE(d.empty()) << "OK, then reopened through the store:\n" << d;
  }

  ZWI_APP m_app;
  ZWI_PROJECT m_zwi_project{this->m_project.path().toStdString()};
};

// The families of the I/O pages (voltages, loads, board traces).
using DSET_IO_DIALOG_WALK_TEST = DIALOG_WALK<dset_io_page_harness::DSET_IO_PAGE_TEST>;
TEST_P(DSET_IO_DIALOG_WALK_TEST, ResetCancelAndOkThroughTheDeviceDialog) { walk(); }
INSTANTIATE_TEST_SUITE_P(Families, DSET_IO_DIALOG_WALK_TEST,
                         ::testing::Values(DIALOG_FAMILY{"Vantor", "V1S40F484C6"},
                                           DIALOG_FAMILY{"Vantor SE", "VSE20F256C7"},
                                           DIALOG_FAMILY{"Korvel LP", "KLP30F484C7"},
                                           DIALOG_FAMILY{"Orsk", "OR10Q144C5"},
                                           DIALOG_FAMILY{"Brellin", "BR8F256C6"}));

// The offered families of the device-wide pages (General, CRC, CvP and
// the others).
using DSET_DEVICE_WIDE_DIALOG_WALK_TEST = DIALOG_WALK<dset_device_wide_harness::DSET_DEVICE_WIDE_TEST>;
TEST_P(DSET_DEVICE_WIDE_DIALOG_WALK_TEST, ResetCancelAndOkThroughTheDeviceDialog) { walk(); }
INSTANTIATE_TEST_SUITE_P(Families, DSET_DEVICE_WIDE_DIALOG_WALK_TEST,
                         ::testing::Values(DIALOG_FAMILY{"Korvel III", "K3C16F484C6"},
                                           DIALOG_FAMILY{"Pendra II", "P2S60F1020C5"},
                                           DIALOG_FAMILY{"Korvel V", "K5C20F484C6"}));

}  // namespace dset_options_walk_test
