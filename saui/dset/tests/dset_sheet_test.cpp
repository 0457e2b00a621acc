// The Device and Pin Options sheet: opened through its export and from the
// Device page, as a user clicks its tree, OK and Cancel.
#include <QStandardItemModel>
#include <QTreeView>

#include "afcq_layout_check.h"
#include "core_thread.h"
#include "dset_page_harness.h"
#include "dset_sheet.h"
#include "devdb_str.h"
#include "sys_ui.h"
#include "sys_workspace.h"

namespace dset_sheet_test {

using dset_page_harness::child;
using dset_page_harness::when_modal;

// Simulated clicks drive a tree-based options sheet, and the tests check its title, start page,
// return value and remembered page. A modal sheet blocks its caller, so run_sheet queues a
// callback with when_modal before it calls the export; the callback notes what is shown and clicks
// a button, which closes the sheet and lets the export return. The fixture's m_options record is
// handed to the sheet and read again after it closes. The order of the titles here matters: a
// title's index is both its tree row and its page id.
const char* const kSheetTitles[] = {"General",           "Configuration",      "Programming Files",
                                    "Unused Pins",       "Dual-Purpose Pins",  "Capacitive Loading",
                                    "Board Trace Model", "I/O Timing",         "Voltage",
                                    "Pin Placement",     "Error Detection CRC", "CvP Settings",
                                    "Partial Reconfiguration"};

// The helpers use the result at once, so the tree must hold a QStandardItemModel directly:
// qobject_cast gives null for any other model class, a proxy included.
QStandardItemModel* tree_model(DSET_SHEET* sheet) {
  return qobject_cast<QStandardItemModel*>(sheet->get_tree_view()->model());
}

// A user's click on the tree entry titled `title`.
void click_entry(DSET_SHEET* sheet, const QString& title) {
  QStandardItemModel* model = tree_model(sheet);
  for (int r = 0; r < model->rowCount(); ++r) {
    if (model->item(r)->text() != title) continue;
    QTreeView* tree = sheet->get_tree_view();
    // visualRect answers in viewport coordinates, so the row must be scrolled into view first;
    // otherwise the click point could lie outside the viewport.
    tree->scrollTo(model->index(r, 0));
    const QPoint at = tree->visualRect(model->index(r, 0)).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    return;
  }
  ADD_FAILURE() << "no tree entry " << title.toStdString();
}

void click_button(DSET_SHEET* sheet, const char* name) {
  QPushButton* button = child<QPushButton>(sheet, name);
  // child has already recorded a failure for a missing button, so the null check only keeps the
  // helper from clicking on nothing.
  if (button != nullptr) QTest::mouseClick(button, Qt::LeftButton);
}

// Reads the stored page id back, or -100 when nothing is stored. That value cannot be mistaken for
// a page id (0 to 12) or for the start page -1.
int remembered_page() {
  CFGQ_REGISTRY_KEY key(57);
  QVariant value;
  return key.get_value(CFGQ_SETDQ_LAST_OPENED_PAGE, &value) ? value.toInt() : -100;
}

// What one sheet run saw and what the export returned.
struct SHEET_RUN {
  QString title;
  // Stays -100 if the callback never met a sheet, so a comparison with a real page id then fails.
  int shown_page = -100;
  bool result = false;
};

// Opens the sheet through its export; `act` is the user's part on it.
SHEET_RUN run_sheet(const std::string& revision, int start_page, DSET_DEVICE_PIN_OPTIONS* options,
                    std::function<void(DSET_SHEET*)> act) {
  SHEET_RUN run;
  // Must be queued before the export is called, as that call returns only after the sheet closes.
  // The title and page are read before act, which may switch pages or close the sheet. Capturing
  // run by reference works because the callback fires while this function is still waiting.
  when_modal<DSET_SHEET>([&run, act](DSET_SHEET* sheet) {
    run.title = sheet->windowTitle();
    run.shown_page = sheet->get_current_page_id();
    act(sheet);
  });
  run.result = dset_dyn_option_dlg(nullptr, &revision, start_page, options);
  return run;
}

class DSET_SHEET_TEST : public dset_page_harness::DSET_PAGE_TEST {
 protected:
  void SetUp() override {
    DSET_PAGE_TEST::SetUp();
    m_options.family_enum = DSET_FX_PENDRA_II;
    m_options.base_family_enum = DSET_FX_PENDRA_II;
    m_options.part_name = "AUTO";
  }
  void TearDown() override {
    // Tests register a project that is a local variable and is gone by now. Clearing the pointer
    // here also covers a test that stopped early at a failed ASSERT.
    proj_dyn_impl_set_current(nullptr);
    DSET_PAGE_TEST::TearDown();
  }
  DSET_DEVICE_PIN_OPTIONS m_options;
};

TEST_F(DSET_SHEET_TEST, TitlesEntriesAndStartPage) {
  // An empty revision name gives the title without a suffix, spelled with "&"; a named revision
  // gives "and" plus the name.
  SHEET_RUN plain = run_sheet("", -1, &m_options, [](DSET_SHEET* sheet) {
    QStandardItemModel* model = tree_model(sheet);
    ASSERT_EQ(model->rowCount(), 13);
    for (int id = 0; id < 13; ++id) {
      EXPECT_EQ(model->item(id)->text(), kSheetTitles[id]);
      EXPECT_EQ(model->item(id)->rowCount(), 0);
      ASSERT_NE(sheet->get_page(id), nullptr);
      EXPECT_EQ(sheet->get_page(id)->get_page_id(), id);
    }
    click_button(sheet, "m_cancel_button");
  });
  EXPECT_EQ(plain.title, "Device & Pin Options");
  EXPECT_EQ(plain.shown_page, 0) << "start page -1 leaves the first page shown";

  SHEET_RUN named = run_sheet("chip_rev2", 10, &m_options, [](DSET_SHEET* sheet) {
    EXPECT_EQ(sheet->get_tree_view()->currentIndex().data().toString(), "Error Detection CRC");
    click_button(sheet, "m_cancel_button");
  });
  EXPECT_EQ(named.title, "Device and Pin Options - chip_rev2");
  EXPECT_EQ(named.shown_page, 10);
}

TEST_F(DSET_SHEET_TEST, OkRemembersTheShownPageAndCancelDoesNot) {
  run_sheet("chip", 0, &m_options, [](DSET_SHEET* sheet) {
    click_entry(sheet, "Voltage");
    EXPECT_EQ(sheet->get_current_page_id(), 8);
    click_button(sheet, "m_ok_button");
  });
  EXPECT_EQ(remembered_page(), 8);
  // The sheet starts on 8 and moves to Unused Pins, page 3, before Cancel, so a remembered value
  // of 3 would show that Cancel had stored the page.
  run_sheet("chip", 8, &m_options, [](DSET_SHEET* sheet) {
    click_entry(sheet, "Unused Pins");
    click_button(sheet, "m_cancel_button");
  });
  EXPECT_EQ(remembered_page(), 8);
}

TEST_F(DSET_SHEET_TEST, ResultFollowsOptionsChangedAndTheProjectHearsOfEveryOk) {
  PROJ_DYN_IMPL project;
  proj_dyn_impl_set_current(&project);
  // The I/O Timing page stores on every OK and marks it as a change.
  const struct {
    bool changed_before;
    const char* button;
    bool result;
    int project_calls;
  } cases[] = {
      {false, "m_ok_button", true, 1},
      {true, "m_ok_button", true, 1},
      {true, "m_cancel_button", false, 0},
      {false, "m_cancel_button", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.changed_before ? " changed" : " unchanged"));
    // One project serves all the cases and its counter keeps growing, so each case compares the
    // difference from this starting count.
    const int calls = project.get_settings_changes();
    m_options.options_changed = c.changed_before;
    const char* button = c.button;
    SHEET_RUN run = run_sheet("chip", 0, &m_options, [button](DSET_SHEET* sheet) { click_button(sheet, button); });
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(project.get_settings_changes() - calls, c.project_calls);
    // Unchanged plus OK ends true, because a page marks the change; changed plus Cancel returns
    // false yet the flag stays true; only unchanged plus Cancel ends false.
    EXPECT_EQ(m_options.options_changed, c.result || c.changed_before) << "the sheet never resets the record";
  }

  // Without a current project the accept still closes the sheet.
  proj_dyn_impl_set_current(nullptr);
  m_options.options_changed = true;
  EXPECT_TRUE(run_sheet("chip", 0, &m_options, [](DSET_SHEET* sheet) { click_button(sheet, "m_ok_button"); }).result);
}

TEST_F(DSET_SHEET_TEST, ScreenshotPassesTheLayoutCheck) {
  // Built directly and shown without a modal loop, so the test can go on and switch pages itself
  // without a queued callback.
  DSET_SHEET sheet("Device and Pin Options - chip", nullptr, Qt::WindowFlags(), -1, &m_options);
  sheet.show();
  QApplication::processEvents();
  EXPECT_GE(sheet.minimumHeight(), sheet.get_page(0)->sizeHint().height());
  for (int id : {0, 12}) {
    sheet.set_current_page(id);
    QApplication::processEvents();
    EXPECT_TRUE(afcq_write_screenshot(&sheet, QString("dset_sheet_page_%1").arg(id)));
    const QStringList problems = afcq_layout_problems(&sheet);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
  }
}

// The sheet's own library, its pages, the configuration-device dialog and
// the workspace come from the directory of devset_ui, never the search path.
TEST_F(DSET_SHEET_TEST, LibrariesComeFromTheDirectoryOfDevsetUi) {
  // The second "lib" is the file name prefix: "devset_ui.dll" and "devset_ui" both become
  // lib/libdevset_ui.so under the binary directory.
  const std::string lib = std::string(SUITE_BINARY_DIR) + "/lib/lib";
  const struct {
    const char* name;
    const char* file;
  } names[] = {
      {"devset_ui.dll", "devset_ui.so"},
      {"devset_ui", "devset_ui.so"},
      {"devset_cfgdev_ui.dll", "devset_cfgdev_ui.so"},
      {"sys_workspace", "sys_workspace.so"},
  };
  for (const auto& n : names) EXPECT_EQ(dset_library_file(n.name), lib + n.file) << n.name;
  THR_DRL workspace = dset_load_library("sys_workspace");
  ASSERT_NE(workspace, nullptr) << thr_drl_get_error();
  // Finding a known export shows that the loaded file is the workspace library, not merely that
  // something loaded.
  EXPECT_NE(thr_drl_find_function(workspace, "proj_dyn_impl_get_current"), nullptr);
  thr_drl_unload(workspace);
}

TEST_F(DSET_SHEET_TEST, NotApplicableTextNamesTheFamily) {
  EXPECT_EQ(dset_get_na_in_family_text(DSET_FX_KORVEL_III), "n/a in " + dstr_get_family_user_string(DSET_FX_KORVEL_III));
  // Without this check an empty family name would pass the comparison above, since both sides
  // would read "n/a in ".
  EXPECT_NE(dstr_get_family_user_string(DSET_FX_KORVEL_III), "");
}

// The Device page opens the sheet from its button (on the remembered page)
// and from the page requests given at construction, only while a project is
// open.
TEST_F(DSET_SHEET_TEST, DevicePageOpensTheSheetAtItsPages) {
  ZWI_APP app;
  ZWI_PROJECT zwi_project(m_project.path().toStdString());
  app.set_current_project(&zwi_project);
  app.get_prj_ui_mgr()->set_current_revision_name("chip");

  const struct {
    // A request number is not a page id: 50 opens Dual-Purpose Pins (4), 51 Unused Pins (3), 52
    // Configuration (1) and 61 General (0).
    int request;
    int page;
  } requests[] = {{50, 4}, {51, 3}, {52, 1}, {61, 0}};
  for (const auto& r : requests) {
    SCOPED_TRACE(r.request);
    int shown = -100;
    QString title;
    // Queued before the page exists, because the request given to the constructor opens the sheet
    // with no click, and the sheet then blocks until the callback cancels it.
    when_modal<DSET_SHEET>([&shown, &title](DSET_SHEET* sheet) {
      shown = sheet->get_current_page_id();
      title = sheet->windowTitle();
      click_button(sheet, "m_cancel_button");
    });
    DSET_DEVICE page(0, r.request, nullptr, nullptr);
    page.show_dialog_controls();
    page.show();
    QApplication::processEvents();
    EXPECT_EQ(shown, r.page);
    EXPECT_EQ(title, "Device and Pin Options - chip");
  }

  DSET_DEVICE* page = open();
  int shown = -100;
  when_modal<DSET_SHEET>([&shown](DSET_SHEET* sheet) {
    shown = sheet->get_current_page_id();
    // Pin Placement is page 9; accepting there is what makes the next click on the button open the
    // sheet on 9.
    click_entry(sheet, "Pin Placement");
    click_button(sheet, "m_ok_button");
  });
  dset_page_harness::click(child<QPushButton>(page, "m_options_button"));
  EXPECT_EQ(shown, 0) << "nothing remembered: the first page";
  EXPECT_EQ(remembered_page(), 9);
  page->pin_options().options_changed = true;
  when_modal<DSET_SHEET>([&shown](DSET_SHEET* sheet) {
    shown = sheet->get_current_page_id();
    click_button(sheet, "m_ok_button");
  });
  dset_page_harness::click(child<QPushButton>(page, "m_options_button"));
  EXPECT_EQ(shown, 9) << "the page shown at the last OK";
  EXPECT_TRUE(page->pin_options().options_changed);

  // No open project: the button opens nothing.
  app.set_current_project(nullptr);
  shown = -100;
  // Five retries make six polls 20 ms apart, about 120 ms, so the 200 ms wait below outlasts them.
  // With the default 100 retries the polling would run for about two seconds and could touch shown
  // after the test has ended. If a sheet does open, reject closes it so the test can go on to
  // fail.
  when_modal<DSET_SHEET>([&shown](DSET_SHEET* sheet) {
    shown = sheet->get_current_page_id();
    sheet->reject();
  }, 5);
  dset_page_harness::click(child<QPushButton>(page, "m_options_button"));
  QTest::qWait(200);
  EXPECT_EQ(shown, -100);
}

}  // namespace dset_sheet_test
