// The Device page driven as a user would: its form, its load over the
// family defaults, the family combo and the device table with its filters.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "afcq_layout_check.h"
#include "afcq_test_app.h"
#include "assign_db.h"
#include "assign_store_ui.h"
#include "core_ini.h"
#include "core_msg.h"
#include "dset_device.h"
#include "dset_fixture.h"
#include "dset_page_harness.h"
#include "gui_config.h"
#include "timing_model_in.h"

namespace dset_device_test {

// findChild searches the whole subtree by object name. ADD_FAILURE does not end the test, so a
// missing child records its name and the caller gets null.
template <typename T>
T* find(QWidget* parent, const char* name) {
  T* w = parent->findChild<T*>(name);
  if (w == nullptr) ADD_FAILURE() << "no child " << name;
  return w;
}

// Gives the entries in combo order, then "=" and the current text, so one comparison covers both.
// Entries Any, EQFP and FBGA with Any chosen become "Any,EQFP,FBGA=Any".
std::string items(QComboBox* c) {
  std::string s;
  for (int i = 0; i < c->count(); ++i) s += (i ? "," : "") + c->itemText(i).toStdString();
  return s + "=" + c->currentText().toStdString();
}

// Joins the display text of one column in row order. An empty cell leaves nothing between its
// commas, so "4,4,0,,," stands for six rows whose last three cells are blank.
std::string column(QAbstractItemModel* m, int col = 0) {
  std::string s;
  for (int r = 0; r < m->rowCount(); ++r) s += (r ? "," : "") + m->index(r, col).data().toString().toStdString();
  return s;
}

std::string headers(QAbstractItemModel* m) {
  std::string s;
  for (int c = 0; c < m->columnCount(); ++c)
    s += (c ? "," : "") + m->headerData(c, Qt::Horizontal).toString().toStdString();
  return s;
}

using dset_page_harness::choose;

// gtest builds a new fixture object for each test, so the store, the settings directory and the
// page start afresh. The device data, the configuration and the variable definitions are reached
// through free functions and static calls instead, which is why SetUp and TearDown load and reset
// them explicitly.
class DsetDeviceTest : public ::testing::Test {
 protected:
  // The settings directory is redirected to a temporary one before a page exists, because pages
  // remember filters there and an earlier run's values would change what a test sees. A failed
  // ASSERT here keeps the test body from running.
  void SetUp() override {
    cfg_reset_all();
    ASSERT_TRUE(m_settings.isValid());
    cfgq_set_settings_directory(m_settings.path());
    dset_fixture_load(&m_store);
    m_store.set_project("/nonexistent/dset_device/chip.xpf", "chip");
  }
  // The page goes first, while the store and the device data it was built on are still there.
  void TearDown() override {
    m_page.reset();
    dset_fixture_clear();
    cfg_reset_all();
  }

  // Assigns global values (variable, text) to the project.
  void assign(std::initializer_list<std::pair<int, const char*>> values) {
    // Writes happen under the write lock. Only the variables passed in are written, so values from
    // an earlier call in the same test stay unless they are named again. Clearing the log at the
    // end leaves it to record just what the page does afterwards.
    m_store.write_lock();
    for (const auto& v : values) setdq_set_acf_value(v.first, std::string(v.second), &m_store);
    m_store.write_unlock(true);
    m_store.clear_log();
  }

  // The new page is constructed before reset deletes the previous one, so two pages exist briefly
  // when a test opens twice without an m_page.reset() in between. The page stays owned by m_page
  // even when a host is passed.
  DSET_DEVICE* open(QWidget* host = nullptr) {
    m_page.reset(new DSET_DEVICE(0, 0, host, nullptr));
    return m_page.get();
  }

  // Searches below the page itself, so a page must be open and its controls must be in it rather
  // than in a separate host.
  QComboBox* combo(const char* name) { return find<QComboBox>(m_page.get(), name); }
  // Asks the view for its model on each call, so the result is right even after the page has given
  // the view another model.
  QAbstractItemModel* table() { return find<QTableView>(m_page.get(), "m_device_list")->model(); }

  MSG_CAPTURE m_quiet;  // messages of tests that do not look at them
  QTemporaryDir m_settings;
  ACF_MANAGER m_store;
  // Declared last and therefore destroyed first, before the store and the settings directory, also
  // when a test ends early.
  std::unique_ptr<DSET_DEVICE> m_page;
};

// ---------------------------------------------------------------------------
// The form.

TEST_F(DsetDeviceTest, FormWithAndWithoutHost) {
  // One expected control. A null buddy means that the buddy is not checked, not that the control
  // must lack one.
  struct TEXT_ROW {
    const char* name;
    const char* text;
    const char* buddy;
  };
  const TEXT_ROW texts[] = {
      {"label",
       "Select the family and device you want to target for compilation.<p/>You can install additional device "
       "support with the Install Devices command on the Tools menu.",
       nullptr},
      {"m_add_device_button", "Add Device...", nullptr},
      {"label_2", "&Family:", "m_family_cbox"},
      {"m_category_filter_text", "Dev&ices:", "m_category_filter_cbox"},
      {"m_auto_radio", "&Auto device selected by the Fitter", nullptr},
      {"m_specific_radio", "&Specific device selected in 'Available devices' list", nullptr},
      {"m_do_other_radio", "&Other:  n/a", nullptr},
      {"m_package_filter_text", "Pac&kage:", "m_package_filter_cbox"},
      {"m_pin_filter_text", "Pin &count:", "m_pin_filter_cbox"},
      {"m_speed_filter_text", "Sp&eed grade:", "m_speed_filter_cbox"},
      {"m_filter_text", "Name filter:", nullptr},
      {"m_show_advanced_devices", "S&how advanced devices", nullptr},
      {"m_options_button", "&Device and Pin Options...", nullptr},
      {"label_7", "A&vailable devices:", "m_device_list"},
      {"m_migration_button", "&Migration Devices...", nullptr},
      {"m_migration_text", "0 migration devices selected", nullptr},
  };
  assign({{305, "Korvel III"}, {553, "K3C16F484C6"}});
  // The same expectations run twice: once with the page as its own form, once with the controls,
  // name, title and size placed on a host widget.
  for (bool with_host : {false, true}) {
    SCOPED_TRACE(with_host ? "form host" : "page");
    QWidget host;
    DSET_DEVICE* page = open(with_host ? &host : nullptr);
    QWidget* form = with_host ? &host : static_cast<QWidget*>(page);
    EXPECT_EQ(form->objectName(), "device");
    EXPECT_EQ(form->windowTitle(), "Device");
    EXPECT_EQ(form->size(), QSize(911, 541));
    for (const TEXT_ROW& row : texts) {
      SCOPED_TRACE(row.name);
      QWidget* w = find<QWidget>(form, row.name);
      ASSERT_NE(w, nullptr);
      // Reading "text" as a property serves labels, buttons and radio buttons alike without a
      // cast. A widget with no such property yields an empty string, which matches none of the
      // rows.
      const QVariant text = w->property("text");
      EXPECT_EQ(text.toString().toStdString(), row.text);
      if (row.buddy != nullptr) {
        EXPECT_EQ(qobject_cast<QLabel*>(w)->buddy(), find<QWidget>(form, row.buddy));
      }
    }
    for (const char* group : {"groupBox", "groupBox_2", "groupBox_3"}) EXPECT_NE(find<QWidget>(form, group), nullptr);
    EXPECT_EQ(find<QLineEdit>(form, "m_filter_lineedit")->toolTip(), "Enter text to filter the available devices.");
    EXPECT_EQ(find<QTableView>(form, "m_device_list")->contextMenuPolicy(), Qt::CustomContextMenu);
    // Shown again only by the Device dialog.
    for (const char* hidden : {"m_options_button", "m_migration_button", "m_migration_text"})
      EXPECT_TRUE(find<QWidget>(form, hidden)->isHidden()) << hidden;
    // isHidden reports a child's own explicit hide. isVisible would be false for each control
    // here, because the form is never shown, and would prove nothing.
    EXPECT_TRUE(page->get_status_label()->isHidden());
    EXPECT_FALSE(find<QWidget>(form, "m_do_other_radio")->isEnabled());
    EXPECT_EQ(page->get_family_combo(), find<QComboBox>(form, "m_family_cbox"));
    // The page must be deleted before the local host goes out of scope. If the host were destroyed
    // first, it would delete its children, and m_page would then delete a child page a second
    // time.
    m_page.reset();
  }
}

TEST_F(DsetDeviceTest, ExportBuildsThePage) {
  // No part is assigned, so the part name checked below has to come from the page's own choice for
  // the family.
  assign({{305, "Pendra II"}});
  std::unique_ptr<DSET_DEVICE_BASE> page(dset_device(0, 0, nullptr, nullptr));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->objectName(), "device");
  EXPECT_EQ(page->get_part_name(), "P2S60F1020C5");
}

// Screenshots at the initial size of a family with resource columns and one
// without, each passing the layout check.
TEST_F(DsetDeviceTest, ScreenshotsPassTheLayoutCheck) {
  const struct {
    const char* family;
    const char* part;
    const char* shot;
    const char* headers;
  } cases[] = {
      {"Korvel III", "K3C16F484C6", "dset_device_korvel", "Name,Core Voltage,Logic Cells,Memory Bits,PLLs"},
      {"Pendra II", "P2S60F1020C5", "dset_device_pendra", "Name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    // Both values are assigned again on each pass because the store outlives the page; a part left
    // over from the previous family would not belong to the new one.
    assign({{305, c.family}, {553, c.part}});
    DSET_DEVICE* page = open();
    page->show();
    // Delivers the pending show, layout and paint events, so that the screenshot and the layout
    // check see final geometry.
    QApplication::processEvents();
    EXPECT_EQ(headers(table()), c.headers);
    EXPECT_TRUE(afcq_write_screenshot(page, c.shot));
    const QStringList problems = afcq_layout_problems(page);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    m_page.reset();
  }
}

// ---------------------------------------------------------------------------
// Loading.

TEST_F(DsetDeviceTest, LoadTakesAssignedValuesOverDefaultsInReadOrder) {
  using R = DSET_DEVICE_PIN_OPTIONS;
  // Variables with or without a family default, some assigned; the load
  // reads them in this order.
  const struct {
    // Null in default_value defines the variable without a default, and null in assigned leaves
    // the project without a value. Variable 571 has both, "On" and "Off", and must load as 0
    // because the assignment wins. Variables 1060 and 627 have neither: the record then holds 1
    // for the first, and -1 with the unassigned flag set for the second.
    int variable;
    const char* default_value;
    const char* assigned;
    // A lambda without captures converts to a plain function pointer. Each one turns its field
    // into text, so numeric and string fields share one table and one comparison.
    std::string (*field)(const R&);
    const char* expected;
  } rows[] = {
      {1071, "Off", "On", [](const R& r) { return std::to_string(r.acf_1071); }, "1"},
      {594, "On", nullptr, [](const R& r) { return std::to_string(r.acf_594); }, "1"},
      {571, "On", "Off", [](const R& r) { return std::to_string(r.acf_571); }, "0"},
      {1060, nullptr, nullptr, [](const R& r) { return std::to_string(r.acf_1060); }, "1"},
      {1029, "Off", nullptr, [](const R& r) { return std::to_string(r.acf_1029); }, "0"},
      {1232, "Off", "On", [](const R& r) { return std::to_string(r.acf_1232); }, "1"},
      {1038, "10 ns", nullptr, [](const R& r) { return r.acf_1038; }, "10 ns"},
      {1056, "FFFFFFFF", "0000ABCD", [](const R& r) { return r.acf_1056; }, "0000ABCD"},
      {627, nullptr, nullptr, [](const R& r) { return std::to_string(r.acf_627) + "/" + std::to_string(r.acf_627_unassigned); },
       "-1/1"},
      {1065, nullptr, "top.pof", [](const R& r) { return r.acf_1065; }, "top.pof"},
      {1030, "Internal", nullptr, [](const R& r) { return r.acf_1030; }, "Internal"},
      {1239, "", "x.cdf", [](const R& r) { return r.acf_1239; }, "x.cdf"},
      {779, "On", nullptr, [](const R& r) { return std::to_string(r.acf_779); }, "1"},
      {230, "1.2V", nullptr, [](const R& r) { return r.acf_230; }, "1.2V"},
      {926, "Off", "On", [](const R& r) { return std::to_string(r.acf_926); }, "1"},
  };
  for (const auto& r : rows) {
    ACF_VARIABLE_INFO info;
    // A known variable keeps its other properties and only its default is replaced; an unknown one
    // is defined from an otherwise default-constructed record.
    if (const ACF_VARIABLE_INFO* known = acf_find_variable(r.variable)) info = *known;
    info.variable = r.variable;
    info.has_default = r.default_value != nullptr;
    info.default_value = r.default_value != nullptr ? r.default_value : "";
    // Family defaults are dropped so that the value from the table is the only default the
    // variable can supply.
    info.family_defaults.clear();
    acf_define_variable(info);
  }
  assign({{305, "Korvel III"}, {553, "K3C16F484C8"}});
  m_store.write_lock();
  for (const auto& r : rows)
    if (r.assigned != nullptr) setdq_set_acf_value(r.variable, std::string(r.assigned), &m_store);
  m_store.write_unlock(true);
  // Cleared after the last write and just before the page opens, so the positions examined below
  // belong to the page's load.
  m_store.clear_log();

  DSET_DEVICE* page = open();
  std::vector<std::size_t> order;
  const std::vector<std::string>& log = m_store.get_log();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.variable);
    EXPECT_EQ(r.field(page->pin_options()), r.expected);
    // The trailing space ends the number, so a variable does not match a longer number that begins
    // with the same digits.
    const std::string read = "read ptr " + std::to_string(r.variable) + " ";
    // The log size serves as "not found". The loop stops at the first entry that begins with the
    // wanted text, so later reads of the same variable do not matter.
    std::size_t at = log.size();
    for (std::size_t i = 0; i < log.size() && at == log.size(); ++i)
      if (log[i].rfind(read, 0) == 0) at = i;
    // Fatal, so that a variable that was not found adds no false position to the order.
    ASSERT_LT(at, log.size()) << "never read";
    if (!order.empty()) {
      // Each first read must come later than that of the row before, which makes the row order of
      // the table part of the test. Other log entries may lie in between.
      EXPECT_GT(at, order.back()) << "read out of order";
    }
    order.push_back(at);
  }
  const R& rec = page->pin_options();
  EXPECT_EQ(rec.acf_1501_arg4 + "|" + rec.acf_1502_arg5, "Half VCCIO|Half Signal Swing");
  EXPECT_FALSE(rec.options_changed);
  EXPECT_EQ(page->get_part_name(), "K3C16F484C8");
  // The load has to do its reads under a read lock and give that lock back when it ends.
  EXPECT_EQ(m_store.get_unlocked_reads(), 0);
  EXPECT_FALSE(m_store.is_read_locked());
}

TEST_F(DsetDeviceTest, AutoWithAutoDefaultPartSelectsItOnce) {
  assign({{305, "Pendra II"}, {553, "auto"}});
  // Created before the page, since the message of interest is posted while the page loads.
  MSG_CAPTURE capture;
  DSET_DEVICE* page = open();
  EXPECT_EQ(page->get_part_name(), "P2S60F1020C5");
  EXPECT_FALSE(find<QRadioButton>(page, "m_auto_radio")->isEnabled());
  int info = 0;
  // The comparison adds 1 or 0. The total must be exactly 1, so a load that selected the part
  // twice and announced it each time would fail.
  for (const auto& e : capture.posted()) info += e.id == 253020;
  EXPECT_EQ(info, 1);
}

// A new project's record holds its own family's defaults: the page is
// built with no family, and the defaults follow the one the project names.
TEST_F(DsetDeviceTest, NewProjectTakesItsFamilysDefaults) {
  const struct {
    const char* family;
    const char* user_code;
  } cases[] = {{"Pendra II", DSET_FX_PENDRA_USER_CODE}, {"Korvel III", "FFFFFFFF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    m_store.write_lock();
    // With no project value left for 1056, the user code in the record can only be a default.
    m_store.remove_all_assignments_of_type(1056);
    m_store.write_unlock(true);
    assign({{305, c.family}, {553, "AUTO"}});
    EXPECT_EQ(open()->pin_options().acf_1056, c.user_code);
  }
}

// The stored migration devices against the loaded part: a Yes to either
// question removes variable 556, a No keeps it.
TEST_F(DsetDeviceTest, MigrationQuestionsOnLoad) {
  const struct {
    const char* part;
    int answer;
    // The question depends on the loaded part: a specific part leads to 253006, "AUTO" to 253008.
    std::uint32_t asked;
    bool removed;
  } cases[] = {
      {"K3C16F484C6", 6, 253006, true},
      {"K3C16F484C6", 7, 253006, false},
      {"AUTO", 6, 253008, true},
      {"AUTO", 7, 253008, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " " + std::to_string(c.answer));
    // The list is untidy on purpose. Blanks around the names are trimmed and NOPE9, which is no
    // known part, is dropped, so the kept list is K3C16F484C6 and K3C40F780C6. Assigning it on
    // each pass also restores what a Yes removed in the previous one.
    assign({{305, "Korvel III"}, {553, c.part}, {556, " K3C16F484C6 , K3C40F780C6,NOPE9 "}});
    MSG_CAPTURE capture;
    // The answer has to be in place before the page is built, because the question comes up during
    // the load.
    capture.script_answers({c.answer});
    DSET_DEVICE* page = open();
    ASSERT_EQ(capture.prompted().size(), 1u);
    EXPECT_EQ(capture.prompted()[0].id, c.asked);
    // The test takes its own read lock for this query, as the load has already released its one.
    m_store.read_lock();
    ACF_MGR_INPUT_PARAMETERS q;
    q.set_variable_type(556);
    const std::string left = m_store.get_global_assignment(q);
    m_store.read_unlock();
    EXPECT_EQ(left.empty(), c.removed);
    // The page's chip record must agree with the store: after a Yes both are empty, after a No
    // both still hold migration devices.
    EXPECT_EQ(page->chip()->migration_devices.empty(), c.removed);
    if (!c.removed) {
      EXPECT_EQ(page->chip()->migration_devices, (std::vector<std::string>{"K3C16F484C6", "K3C40F780C6"}));
    }
    // The removal needs the write lock, which must not be left held after either answer.
    EXPECT_FALSE(m_store.is_write_locked());
    m_page.reset();
  }
}

TEST_F(DsetDeviceTest, WithoutReadLockOnlyDefaults) {
  assign({{305, "Korvel III"}, {553, "K3C16F484C8"}});
  // With locks refused, the load must skip the project's values rather than read them unlocked.
  // The count of unlocked reads stays 0, and the part is not the one the project names.
  m_store.refuse_locks(true, true);
  DSET_DEVICE* page = open();
  EXPECT_EQ(m_store.get_unlocked_reads(), 0);
  EXPECT_NE(page->get_part_name(), "K3C16F484C8");
  m_store.refuse_locks(false, false);
  // A lock that another holder took stays with it.
  m_store.read_lock();
  // This page loads while the test itself holds the read lock. The load may release only a lock it
  // took, so the test's lock must still be there afterwards.
  open();
  EXPECT_TRUE(m_store.is_read_locked());
  m_store.read_unlock();
}

// Capacitive load and board trace per I/O standard section: a section of
// an unknown standard, or one without board-model assignments, still gets
// its board-trace row.
TEST_F(DsetDeviceTest, BoardTraceRowsPerSection) {
  // Registers standards 7 and 8 by name. "Nonstandard", used as a section below, is left
  // unregistered to provide the unknown case.
  DEV_IO_STANDARD_ROW sstl;
  sstl.io_standard = 7;
  sstl.name = "SSTL-2 Class I";
  DEV_DATABASE::add_io_standard(sstl);
  DEV_IO_STANDARD_ROW lvt;
  lvt.io_standard = 8;
  lvt.name = "LVT 3.3";
  DEV_DATABASE::add_io_standard(lvt);
  // Model enumerations 1 (variable 1510) and 20 (1501, rising edge).
  SIN_VALUE_UTILS::set_default_board_model(DSET_FX_PENDRA_II, 7, {1, 20});
  SIN_VALUE_UTILS::set_default_board_model(DSET_FX_PENDRA_II, 8, {1});
  // The ui_name given here is the parameter name expected in the board-trace rows, as in "Board
  // value 1510".
  for (int v : {688, 1510, 1501}) {
    ACF_VARIABLE_INFO info;
    info.variable = v;
    info.ui_name = "Board value " + std::to_string(v);
    info.category = 13;
    acf_define_variable(info);
  }
  assign({{305, "Pendra II"}});
  m_store.write_lock();
  // The last argument is the I/O standard section the value belongs to. The three sections appear
  // in the order SSTL-2 Class I, Nonstandard, LVT 3.3, and the loaded rows are expected in that
  // order.
  setdq_set_acf_value(688, std::string("10"), &m_store, "", "SSTL-2 Class I");
  setdq_set_acf_value(1510, std::string("0.5 nH"), &m_store, "", "SSTL-2 Class I");
  setdq_set_acf_value(688, std::string("4"), &m_store, "", "Nonstandard");
  setdq_set_acf_value(688, std::string("7"), &m_store, "", "LVT 3.3");
  m_store.write_unlock(true);
  DSET_DEVICE* page = open();
  const DSET_DEVICE_PIN_OPTIONS& r = page->pin_options();
  ASSERT_EQ(r.cap_loading.size(), 3u);
  EXPECT_EQ(r.cap_loading[0].io_standard + "=" + r.cap_loading[0].loaded_value, "SSTL-2 Class I=10");
  ASSERT_EQ(r.board_trace.size(), 3u);
  std::string rows;
  for (const DSET_BOARD_INFO& b : r.board_trace) {
    rows += b.io_standard + ":" + std::to_string(b.io_standard_enum);
    for (const DSET_BOARD_PARAM& p : b.params) rows += " " + p.name + "=" + p.loaded_value;
    rows += ";";
  }
  EXPECT_EQ(rows, "SSTL-2 Class I:7 Board value 1510=0.5 nH;Nonstandard:1;LVT 3.3:8;");
  EXPECT_EQ(r.board_trace_loaded.size(), 3u);
  // The board models were set through static calls and are not held by the fixture object, so the
  // test removes what it added.
  SIN_VALUE_UTILS::clear_board_models();
}

// ---------------------------------------------------------------------------
// Family.

TEST_F(DsetDeviceTest, FamilyComboSortedAndUnknownFamilyReplaced) {
  assign({{305, "Nonesuch"}});
  MSG_CAPTURE capture;
  DSET_DEVICE* page = open();
  // Offered with trait 5; Sellan II is read-only and not shown.
  EXPECT_EQ(items(combo("m_family_cbox")), "Korvel III,Pendra II,Tessan=Korvel III");
  // Guards the index below: with no prompt there would be no first element to read.
  ASSERT_FALSE(capture.prompted().empty());
  EXPECT_EQ(capture.prompted()[0].id, 253011u);
  EXPECT_EQ(page->family_enum(), DSET_FX_KORVEL_III);
}

// Tessan is offered without device data: a project of it opens on the
// default family, and activating it falls back to the default family; in
// both the table lists the devices of the family shown.  The default family
// is found when its item carries a unified suffix as well.
TEST_F(DsetDeviceTest, FamilyWithoutDeviceDataGivesWayToTheDefaultFamilysTable) {
  // The Pendra II case tells the default family apart from the previous one. When Tessan is
  // activated from Korvel III, the page must go to Pendra II, not back to Korvel III. In the first
  // case the two families coincide.
  const struct {
    const char* default_family;
    const char* suffix;
    const char* shown;
    const char* rows;
  } cases[] = {
      {"Korvel III", "", "Korvel III",
       "K3C16F484C6,K3C16F484C8,K3C25E144C8 (not installed),K3C40F780C6,K3C40F780I7 (Initial),"
       "K3C40U484C7 (Advanced)"},
      {"Pendra II", "(ES)", "Pendra II (ES)", "P2S60F1020C5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // The default family is the default value of variable 305, so redefining that variable changes
    // the fallback without touching the project.
    ACF_VARIABLE_INFO family = *acf_find_variable(305);
    family.default_value = c.default_family;
    acf_define_variable(family);
    DEV_FAMILY_ROW pendra = *DEV_DATABASE::family(DSET_FX_PENDRA_II);
    // Works on a copy of the row with a new suffix and adds it again under the same family. The
    // combo then shows "Pendra II (ES)" while the default is still spelled "Pendra II".
    pendra.unified_suffix = c.suffix;
    DEV_DATABASE::add_family(pendra);
    for (bool activated : {false, true}) {
      SCOPED_TRACE(activated ? "activated" : "opened");
      // The opened pass starts on Tessan itself. The activated pass starts on a family with
      // devices and switches to Tessan in the combo.
      assign({{305, activated ? "Korvel III" : "Tessan"}, {553, activated ? "K3C40F780C6" : "AUTO"}});
      MSG_CAPTURE capture;
      DSET_DEVICE* page = open();
      if (activated) choose(combo("m_family_cbox"), "Tessan");
      ASSERT_FALSE(capture.prompted().empty());
      // Looks at the last prompt, so messages asked earlier on the way do not disturb the check.
      EXPECT_EQ(capture.prompted().back().id, 253011u);
      EXPECT_EQ(combo("m_family_cbox")->currentText().toStdString(), c.shown);
      EXPECT_EQ(page->family_enum(), DEV_FAMILY_MANAGER().get_family_enum_by_string(c.default_family));
      EXPECT_EQ(column(table()), c.rows);
      m_page.reset();
    }
  }
}

TEST_F(DsetDeviceTest, SellanSwitchListsTheReadOnlyFamily) {
  // Must be set before the page is built, because the combo is filled during construction.
  // TearDown resets it.
  cfg_set_value("enable_settings_devices_dialog_for_sellanii", "on");
  assign({{305, "Sellan II"}, {553, "S2X10F256C6"}});
  DSET_DEVICE* page = open();
  EXPECT_EQ(items(combo("m_family_cbox")), "Korvel III,Pendra II,Sellan II,Tessan=Sellan II");
  EXPECT_TRUE(combo("m_family_cbox")->isEnabled());
  // Family 30 locks the speed-grade filter at "Any".
  EXPECT_FALSE(combo("m_speed_filter_cbox")->isEnabled());
  EXPECT_EQ(combo("m_speed_filter_cbox")->currentText(), "Any");
  EXPECT_EQ(page->family_enum(), DSET_FX_SELLAN_II);
}

// Activating another family with a companion revision and location
// assignments: each answer to the two questions.
TEST_F(DsetDeviceTest, FamilyChangeQuestions) {
  // The answers are 6 for Yes, 7 for No and 2 for Cancel, in the order the questions come:
  // companion first, then locations. A Yes to the companion question takes effect even if the
  // change is then cancelled, so the second case stays on Korvel III with its companion gone.
  const struct {
    std::vector<int> answers;
    const char* family_after;
    bool locations_kept;
    bool companion_after;
  } cases[] = {
      {{7}, "Korvel III", true, true},       // No to the companion question
      {{6, 2}, "Korvel III", true, false},   // Cancel at the location question
      {{6, 7}, "Pendra II", true, false},    // locations kept
      {{6, 6}, "Pendra II", false, false},   // locations removed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family_after);
    assign({{305, "Korvel III"}, {553, "K3C16F484C8"}, {112, "chip_companion"}, {277, "FBGA"}});
    m_store.write_lock();
    // One location assignment is enough to bring up the second question.
    setdq_set_acf_value(156, std::string("PIN_A1"), &m_store, "top|a1");
    m_store.write_unlock(true);
    DSET_DEVICE* page = open();
    // Created after the page has loaded, so the prompt count covers the family change alone.
    MSG_CAPTURE capture;
    capture.script_answers(c.answers);
    choose(combo("m_family_cbox"), "Pendra II");
    // As many prompts as answers: a No to the first question ends the change without asking the
    // second.
    EXPECT_EQ(capture.prompted().size(), c.answers.size());
    EXPECT_EQ(combo("m_family_cbox")->currentText().toStdString(), c.family_after);
    const bool changed = std::string(c.family_after) == "Pendra II";
    EXPECT_EQ(page->has_companion_revision(), c.companion_after) << "asked once on a page";
    if (changed) {
      EXPECT_EQ(page->family_enum(), DSET_FX_PENDRA_II);
      EXPECT_EQ(page->get_part_name(), "P2S60F1020C5");
      // The project stored FBGA as package filter, yet a completed change resets the three
      // filters. The remembered settings read below must have been reset as well, or the old
      // filter would survive the change there.
      for (int f = 0; f < 3; ++f) EXPECT_EQ(page->filter_text(f), "Any");
      EXPECT_EQ(page->category_variant(), 38u);
      CFGQ_REGISTRY_KEY key(57);
      for (const char* name : {CFGQ_SHOW_AVAILABLE_DEVICE_PACKAGE, CFGQ_SHOW_AVAILABLE_DEVICE_PIN_COUNT,
                               CFGQ_SHOW_AVAILABLE_DEVICE_SPEED_GRADE}) {
        QVariant v;
        EXPECT_TRUE(key.get_value(name, &v));
        EXPECT_EQ(v.toString(), "Any") << name;
      }
      // Agreeing to remove the locations is recorded as a flag on the chip record; this test
      // checks the flag, not the store.
      EXPECT_EQ(page->chip()->remove_all_pin_assignments, !c.locations_kept);
    } else {
      EXPECT_EQ(page->family_enum(), DSET_FX_KORVEL_III);
      // A refused or cancelled change must leave the filter as it was loaded.
      EXPECT_EQ(page->filter_text(0), "FBGA");
    }
    m_page.reset();
    m_store.write_lock();
    // Takes the location assignment out so that the next pass starts from the single one it writes
    // itself.
    m_store.remove_all_assignments_of_type(156);
    m_store.write_unlock(true);
  }
}

// The family's default device is an advanced part that the table hides
// with show-advanced off: the fill turns it on and fills a second time,
// and no third time.
TEST_F(DsetDeviceTest, FamilyChangeRefillsOnceMoreForTheTargetDevice) {
  ACF_VARIABLE_INFO device = *acf_find_variable(553);
  device.family_defaults[DSET_FX_PENDRA_II] = "K3C40U484C7";
  acf_define_variable(device);
  assign({{305, "Pendra II"}, {553, "P2S60F1020C5"}});
  DSET_DEVICE* page = open();
  QCheckBox* advanced = find<QCheckBox>(page, "m_show_advanced_devices");
  // The click is aimed at the indicator near the left edge. The centre of a check box stretched
  // wider than its text may not respond to clicks.
  QTest::mouseClick(advanced, Qt::LeftButton, Qt::NoModifier, QPoint(8, advanced->height() / 2));
  // The box starts out checked when nothing is remembered. It has to be off here, or the fill
  // would have nothing to turn on.
  ASSERT_FALSE(advanced->isChecked());
  MSG_CAPTURE capture;
  // Debug output is raised just around the family change, so lines from the page's load are not
  // counted.
  msg_set_debug_level("DSET", 2);
  choose(combo("m_family_cbox"), "Korvel III");
  msg_set_debug_level("DSET", 0);
  EXPECT_TRUE(advanced->isChecked());
  EXPECT_EQ(page->get_part_name(), "K3C40U484C7");
  // Counts the debug lines that begin with the filter mark. The sum is 2 for the combos, 2 for the
  // table and 2 for the combos again; an exact count also catches a further fill.
  int filters = 0;
  for (const auto& line : capture.debug_lines()) filters += line.text.rfind("==> FILTER", 0) == 0;
  // The combos twice (probe and parts), the table twice, then the combos
  // again after the incomplete fill.
  EXPECT_EQ(filters, 6);
  EXPECT_NE(column(table()).find("K3C40U484C7 (Advanced)"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Device list and filters.

TEST_F(DsetDeviceTest, RowsVoltagesAndSuffixes) {
  assign({{305, "Korvel III"}, {553, "K3C16F484C6"}});
  DSET_DEVICE* page = open();
  QCheckBox* advanced = find<QCheckBox>(page, "m_show_advanced_devices");
  ASSERT_TRUE(advanced->isChecked()) << "on when nothing is remembered";
  EXPECT_EQ(column(table()),
            "K3C16F484C6,K3C16F484C8,K3C25E144C8 (not installed),K3C40F780C6,K3C40F780I7 (Initial),"
            "K3C40U484C7 (Advanced)");
  // Core voltage: one, two joined, the fixed voltage of a device with trait
  // 20; a negative count is an empty cell.
  EXPECT_EQ(column(table(), 1), "1.2V,1.2V,1.0V,1.1V or 1.2V,1.1V or 1.2V,1.1V or 1.2V");
  // The third device has a real count of 0, which is shown, while the three blanks come from
  // negative counts.
  EXPECT_EQ(column(table(), 4), "4,4,0,,,");
  QTest::mouseClick(advanced, Qt::LeftButton, Qt::NoModifier, QPoint(8, advanced->height() / 2));
  EXPECT_FALSE(advanced->isChecked());
  // Turning the box off hides the (Initial) and (Advanced) rows. A device that is not installed
  // stays listed.
  EXPECT_EQ(column(table()), "K3C16F484C6,K3C16F484C8,K3C25E144C8 (not installed),K3C40F780C6");
  // The filter lists follow the visible parts: UBGA disappears with K3C40U484C7, the one part in
  // that package.
  EXPECT_EQ(items(combo("m_package_filter_cbox")), "Any,EQFP,FBGA=Any");
}

TEST_F(DsetDeviceTest, TypedNameFilterRefillsTableOnly) {
  assign({{305, "Korvel III"}, {553, "K3C16F484C6"}});
  DSET_DEVICE* page = open();
  const std::string before = items(combo("m_package_filter_cbox")) + items(combo("m_pin_filter_cbox"));
  QLineEdit* edit = find<QLineEdit>(page, "m_filter_lineedit");
  edit->setFocus();
  // Keys are sent one at a time, so the filter passes through each partial text before it reaches
  // the full pattern.
  QTest::keyClicks(edit, "*c40*");
  EXPECT_EQ(column(table()), "K3C40F780C6,K3C40F780I7 (Initial),K3C40U484C7 (Advanced)");
  // Four backspaces take "*c40*" down to "*", so the text typed next makes the filter "*f48".
  // K3C16F484C6 contains F48, while K3C40U484C7 has U48 and is left out.
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, "f48");
  EXPECT_EQ(column(table()), "K3C16F484C6,K3C16F484C8") << "matched anywhere, ignoring case";
  EXPECT_EQ(items(combo("m_package_filter_cbox")) + items(combo("m_pin_filter_cbox")), before);
  EXPECT_TRUE(page->is_changed());
}

TEST_F(DsetDeviceTest, PackageNarrowsTheOtherFilters) {
  assign({{305, "Korvel III"}, {553, "K3C16F484C6"}});
  DSET_DEVICE* page = open();
  EXPECT_EQ(items(combo("m_speed_filter_cbox")), "6,7,8,Any,Fastest=Any");
  choose(combo("m_package_filter_cbox"), "FBGA");
  EXPECT_EQ(items(combo("m_package_filter_cbox")), "Any,EQFP,FBGA,UBGA=FBGA") << "its own list stays";
  // The 144-pin count is gone because its one part, K3C25E144C8, is in the EQFP package.
  EXPECT_EQ(items(combo("m_pin_filter_cbox")), "484,780,Any=Any");
  EXPECT_EQ(column(table()), "K3C16F484C6,K3C16F484C8,K3C40F780C6,K3C40F780I7 (Initial)");
  choose(combo("m_pin_filter_cbox"), "780");
  // The two FBGA parts with 780 pins end in C6 and I7, which leaves speed grades 6 and 7.
  EXPECT_EQ(items(combo("m_speed_filter_cbox")), "6,7,Any,Fastest=Any");
  EXPECT_EQ(column(table()), "K3C40F780C6,K3C40F780I7 (Initial)");
  // Filter index 1 is the pin count and index 0 the package. A choice reaches the chip record and,
  // as checked below, the remembered settings.
  EXPECT_EQ(page->chip()->get_stored_filter(1), "780");
  CFGQ_REGISTRY_KEY key(57);
  QVariant v;
  EXPECT_TRUE(key.get_value(CFGQ_SHOW_AVAILABLE_DEVICE_PACKAGE, &v));
  EXPECT_EQ(v.toString(), "FBGA");
  EXPECT_TRUE(key.get_value(CFGQ_SHOW_AVAILABLE_DEVICE_PIN_COUNT, &v));
  EXPECT_EQ(v.toString(), "780");
  // "Any" again offers every package's values.
  choose(combo("m_package_filter_cbox"), "Any");
  EXPECT_EQ(items(combo("m_pin_filter_cbox")), "780,Any=780") << "narrowed by the pin count it keeps";
  // The narrowing works in both directions: with 780 pins still chosen, FBGA is the only package
  // left to offer.
  EXPECT_EQ(items(combo("m_package_filter_cbox")), "Any,FBGA=Any");
}

// Stored filters that match no part: the combos offer only "Any", the
// filters fall back to it and every part is listed.
TEST_F(DsetDeviceTest, StoredFiltersMatchingNothingFallBack) {
  // Package FBGA, pin count 144 and speed grade 8 each exist, but not together, since the one
  // 144-pin part is in EQFP. The three filters fall back, not just the one in conflict.
  assign({{305, "Korvel III"}, {553, "K3C16F484C6"}, {277, "FBGA"}, {278, "144"}, {279, "8"}});
  DSET_DEVICE* page = open();
  for (int f = 0; f < 3; ++f) EXPECT_EQ(page->filter_text(f), "Any") << f;
  EXPECT_EQ(column(table()),
            "K3C16F484C6,K3C16F484C8,K3C25E144C8 (not installed),K3C40F780C6,K3C40F780I7 (Initial),"
            "K3C40U484C7 (Advanced)");
  EXPECT_TRUE(page->is_changed()) << "the corrected filters are written by the next apply";
}

TEST_F(DsetDeviceTest, CategoryTexts) {
  assign({{305, "Korvel III"}, {553, "K3C16F484C6"}});
  DSET_DEVICE* page = open();
  // Unlike the other filter lists, this one is not in alphabetical order: LS comes before GT, and
  // All is last.
  EXPECT_EQ(items(combo("m_category_filter_cbox")), "Korvel III LS,Korvel III GT,All=All");
  EXPECT_TRUE(combo("m_category_filter_cbox")->isEnabled());
  choose(combo("m_category_filter_cbox"), "Korvel III GT");
  EXPECT_EQ(page->category_variant(), 3u);
  // Choosing a category narrows its own list to that entry and All, whereas the package list stays
  // complete after a choice.
  EXPECT_EQ(items(combo("m_category_filter_cbox")), "Korvel III GT,All=Korvel III GT");
  EXPECT_EQ(column(table()), "K3C40F780C6,K3C40F780I7 (Initial),K3C40U484C7 (Advanced)");
}

TEST_F(DsetDeviceTest, CheckSelectionAndSelectDevice) {
  assign({{305, "Korvel III"}, {553, "K3C16F484C6"}});
  DSET_DEVICE* page = open();
  MSG_CAPTURE capture;
  // The family is found from a lower-case part of its name, and the part is given exactly as its
  // row shows it, suffix included.
  page->select_device("korvel", "K3C25E144C8 (not installed)", "Any", "Any", "Any");
  QTableView* view = find<QTableView>(page, "m_device_list");
  ASSERT_TRUE(view->currentIndex().isValid());
  EXPECT_EQ(view->currentIndex().data().toString(), "K3C25E144C8 (not installed)");
  // A device that is not installed can be selected but does not pass the check: the user is told
  // once and the row stays current.
  EXPECT_FALSE(page->check_selection(true, false));
  ASSERT_EQ(capture.prompted().size(), 1u);
  EXPECT_EQ(capture.prompted()[0].id, 253017u);
  EXPECT_EQ(view->currentIndex().data().toString(), "K3C25E144C8 (not installed)") << "selection kept";
  // A part that no row shows applies the filters and leaves the choice.
  page->select_device("Korvel", "K9NOPE", "FBGA", "Any", "Any");
  EXPECT_EQ(page->filter_text(0), "FBGA");
  // An unknown family changes nothing.
  page->select_device("Zzz", "AUTO", "EQFP", "Any", "Any");
  EXPECT_EQ(page->filter_text(0), "FBGA");
}

TEST_F(DsetDeviceTest, PrepareOptionRecord) {
  assign({{305, "Korvel III"}, {553, "K3C16F484C8"}, {277, "FBGA"}});
  DSET_DEVICE* page = open();
  page->prepare_option_record();
  const DSET_DEVICE_PIN_OPTIONS& r = page->pin_options();
  EXPECT_EQ(r.family_enum, DSET_FX_KORVEL_III);
  EXPECT_EQ(r.base_family_enum, DSET_FX_KORVEL_III);
  EXPECT_EQ(r.part_name, "K3C16F484C8");
  EXPECT_EQ(r.package_filter, "FBGA");
  // This part runs at 1.2V, the second value in the core voltage column, so the flag is true.
  EXPECT_TRUE(r.core_voltage_not_0_9v);
  EXPECT_FALSE(r.advanced_io_timing);
  EXPECT_EQ(r.sheet_value, 0);
  // "AUTO" and an empty name stand for no specific part, so no device is created for either.
  EXPECT_EQ(dset_create_device_for_part("AUTO"), nullptr);
  EXPECT_EQ(dset_create_device_for_part(""), nullptr);
  DEV_DEVICE* device = dset_create_device_with_migration("K3C16F484C6", {"K3C16F484C8"});
  ASSERT_NE(device, nullptr);
  // The migration part K3C16F484C8 has the number 1002 and the device's own part K3C16F484C6 has
  // 1001, which is appended after the migration parts.
  EXPECT_EQ(device->get_migration_list(), (DEV_PART_LIST{1002, 1001})) << "the part joins last";
}

}  // namespace dset_device_test
