// The Migration Devices dialog opened from the Device page and driven as a
// user: rows clicked, the move buttons pressed, OK and Cancel.
#include <QCheckBox>
#include <QLabel>

#include "afcq_layout_check.h"
#include "dset_migration.h"
#include "dset_page_harness.h"

namespace dset_migration_test {

using namespace dset_page_harness;

class DsetMigrationTest : public DSET_PAGE_TEST {
 protected:
  // Opens the page on `device` with the migration list `list`, then its
  // Migration Devices dialog, and runs `act` in it.
  void run_dialog(const char* device, const char* list, std::function<void(DSET_MIGRATION_DLG*)> act) {
    if (list != nullptr)
      assign({{305, "Korvel V", nullptr}, {553, device, nullptr}, {556, list, nullptr}});
    else
      assign({{305, "Korvel V", nullptr}, {553, device, nullptr}});
    open();
    bool ran = false;
    when_modal<DSET_MIGRATION_DLG>([&](DSET_MIGRATION_DLG* d) {
      ran = true;
      act(d);
      if (d->isVisible()) d->reject();
    });
    click(child<QPushButton>(m_page.get(), "m_migration_button"));
    EXPECT_TRUE(ran) << "no dialog";
  }
  std::string page_text() { return child<QLabel>(m_page.get(), "m_migration_text")->text().toStdString(); }
};

std::string compatible(DSET_MIGRATION_DLG* d) { return rows_text(child<QTableView>(d, "m_compatible_list")); }
std::string selected(DSET_MIGRATION_DLG* d) { return rows_text(child<QTableView>(d, "m_selected_list")); }
void press(DSET_MIGRATION_DLG* d, const char* button) { click(child<QPushButton>(d, button)); }

TEST_F(DsetMigrationTest, FormSpeedGradesAndScreenshot) {
  run_dialog("K5C20F484C6", nullptr, [](DSET_MIGRATION_DLG* d) {
    EXPECT_EQ(d->windowTitle(), "Migration Devices");
    const struct {
      const char* name;
      const char* text;
    } labels[] = {
        {"label_3", "Compatible &migration devices:"},
        {"label_4", "&Selected migration devices:"},
        {"m_table_label", "Current device:"},
        {"m_current_device_label", "K5C20F484C6"},
    };
    for (const auto& l : labels) EXPECT_EQ(child<QLabel>(d, l.name)->text().toStdString(), l.text) << l.name;
    // The current device stands selected in the selected list; only its
    // speed grade is offered until all are asked for.
    QTableView* sel = child<QTableView>(d, "m_selected_list");
    EXPECT_EQ(selected(d), "K5C20F484C6 (current device)");
    EXPECT_TRUE(sel->selectionModel()->isRowSelected(0, QModelIndex()));
    EXPECT_EQ(compatible(d), "K5C50F672C6,K5C05F324C6") << "in the order of the migration path";
    EXPECT_TRUE(child<QCheckBox>(d, "m_twinmatch_check")->isEnabled());
    EXPECT_TRUE(afcq_write_screenshot(d, "dset_migration_dlg"));
    const QStringList problems = afcq_layout_problems(d);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    click(child<QCheckBox>(d, "m_speed_check"));
    EXPECT_EQ(compatible(d), "K5C50F672C6,K5C50F672C7,K5C05F324C6,K5C20F484C7");
  });
}

// Moves between the lists: several rows at once, all back, double clicks;
// the current device never leaves the selected list.
TEST_F(DsetMigrationTest, MovesKeepTheCurrentDevice) {
  run_dialog("K5C20F484C6", nullptr, [](DSET_MIGRATION_DLG* d) {
    QTableView* comp = child<QTableView>(d, "m_compatible_list");
    QTableView* sel = child<QTableView>(d, "m_selected_list");
    click(child<QCheckBox>(d, "m_speed_check"));
    click_row(comp, "K5C05F324C6");
    click_row(comp, "K5C20F484C7", Qt::ControlModifier);
    click_row(comp, "K5C50F672C7", Qt::ControlModifier);
    press(d, "m_select_button");
    EXPECT_EQ(compatible(d), "K5C50F672C6");
    EXPECT_EQ(selected(d), "K5C20F484C6 (current device),K5C05F324C6,K5C20F484C7,K5C50F672C7");

    click_row(sel, "K5C20F484C6 (current device)");
    click_row(sel, "K5C20F484C7", Qt::ControlModifier);
    press(d, "m_unselect_button");
    EXPECT_EQ(selected(d), "K5C20F484C6 (current device),K5C05F324C6,K5C50F672C7");
    EXPECT_EQ(compatible(d), "K5C20F484C7,K5C50F672C6");

    double_click_row(sel, "K5C20F484C6 (current device)");
    double_click_row(comp, "K5C50F672C6");
    EXPECT_EQ(selected(d), "K5C20F484C6 (current device),K5C05F324C6,K5C50F672C7,K5C50F672C6");

    press(d, "m_unselect_all_button");
    EXPECT_EQ(selected(d), "K5C20F484C6 (current device)");
    EXPECT_EQ(compatible(d), "K5C05F324C6,K5C20F484C7,K5C50F672C6,K5C50F672C7") << "sorted again";
    press(d, "m_select_all_button");
    EXPECT_EQ(compatible(d), "");
    EXPECT_EQ(selected(d), "K5C20F484C6 (current device),K5C05F324C6,K5C20F484C7,K5C50F672C6,K5C50F672C7");
  });
  EXPECT_TRUE(m_page->chip()->migration_devices.empty()) << "Cancel changed the list";
}

// OK with devices that cannot migrate together says so and stays open;
// without them the list reaches the page, which counts the others.
TEST_F(DsetMigrationTest, OkChecksTheSetAndStoresIt) {
  MSG_CAPTURE msgs;
  run_dialog("K5C20F484C6", nullptr, [&](DSET_MIGRATION_DLG* d) {
    click(child<QCheckBox>(d, "m_speed_check"));
    double_click_row(child<QTableView>(d, "m_compatible_list"), "K5C50F672C6");
    double_click_row(child<QTableView>(d, "m_compatible_list"), "K5C50F672C7");
    click(child<QCheckBox>(d, "m_twinmatch_check"));
    press(d, "m_ok_button");
    ASSERT_EQ(msgs.prompted().size(), 1u);
    EXPECT_EQ(msgs.prompted()[0].id, 253018u);
    EXPECT_NE(msgs.prompted()[0].text.find("K5C50F672C7"), std::string::npos);
    EXPECT_TRUE(d->isVisible()) << "closed on a refused set";
    double_click_row(child<QTableView>(d, "m_selected_list"), "K5C50F672C7");
    press(d, "m_ok_button");
    EXPECT_FALSE(d->isVisible());
  });
  EXPECT_EQ(m_page->chip()->migration_devices, (std::vector<std::string>{"K5C20F484C6", "K5C50F672C6"}));
  EXPECT_TRUE(m_page->chip()->twinmatch_pinout);
  EXPECT_EQ(page_text(), "1 migration devices selected");
  EXPECT_TRUE(m_page->is_changed());
  EXPECT_EQ(m_page->migration_reference_device(), "K5C20F484C6");
}

// A current device whose support is not installed: OK names it and keeps
// the dialog open.
TEST_F(DsetMigrationTest, NotInstalledCurrentDeviceIsRefused) {
  MSG_CAPTURE msgs;
  run_dialog("K5C90F672C6", nullptr, [&](DSET_MIGRATION_DLG* d) {
    EXPECT_EQ(child<QLabel>(d, "m_current_device_label")->text(), "K5C90F672C6 (not installed)");
    EXPECT_EQ(selected(d), "K5C90F672C6 (not installed) (current device)");
    press(d, "m_ok_button");
    ASSERT_EQ(msgs.prompted().size(), 1u);
    EXPECT_EQ(msgs.prompted()[0].id, 253017u);
    EXPECT_NE(msgs.prompted()[0].text.find("Selected device K5C90F672C6 is supported"), std::string::npos);
    EXPECT_TRUE(d->isVisible());
  });
  EXPECT_TRUE(m_page->chip()->migration_devices.empty());
}

// Escape leaves the page's list alone; a device without the Twinmatch bit
// disables the check box and OK writes the flag back as off.
TEST_F(DsetMigrationTest, EscapeKeepsAndTwinmatchFollowsThePath) {
  assign({{554, "On", nullptr}});
  run_dialog("K5C20F484C6", "K5C20F484C6,K5C50F672C6", [](DSET_MIGRATION_DLG* d) {
    EXPECT_EQ(selected(d), "K5C20F484C6 (current device),K5C50F672C6");
    EXPECT_TRUE(child<QCheckBox>(d, "m_twinmatch_check")->isChecked());
    press(d, "m_unselect_all_button");
    QTest::keyClick(d, Qt::Key_Escape);
  });
  EXPECT_EQ(m_page->chip()->migration_devices, (std::vector<std::string>{"K5C20F484C6", "K5C50F672C6"}));
  EXPECT_EQ(page_text(), "1 migration devices selected");
  m_page.reset();

  assign({{554, "On", nullptr}, {556, "", nullptr}});
  run_dialog("K5C20U256C6", nullptr, [](DSET_MIGRATION_DLG* d) {
    EXPECT_FALSE(child<QCheckBox>(d, "m_twinmatch_check")->isEnabled());
    EXPECT_EQ(compatible(d), "");
    press(d, "m_ok_button");
  });
  EXPECT_FALSE(m_page->chip()->twinmatch_pinout);
  EXPECT_EQ(m_page->chip()->migration_devices, std::vector<std::string>{"K5C20U256C6"});
  EXPECT_EQ(page_text(), "0 migration devices selected");
}

}  // namespace dset_migration_test
