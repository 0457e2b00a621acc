// The device choice on the Device page, driven as a user: rows of the
// device table and the three radio buttons clicked, the questions answered.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "dset_migration.h"
#include "dset_page_harness.h"

namespace dset_choice_test {

using namespace dset_page_harness;

class DsetChoiceTest : public DSET_PAGE_TEST {
 protected:
  QRadioButton* radio(const char* name) { return child<QRadioButton>(m_page.get(), name); }
  QPushButton* button(const char* name) { return child<QPushButton>(m_page.get(), name); }
  std::string status() { return m_page->get_status_label()->text().toStdString(); }
  std::string selected_row() {
    const QModelIndexList rows = table()->selectionModel()->selectedRows();
    return rows.isEmpty() ? std::string() : rows.front().data().toString().toStdString();
  }
  static std::vector<std::uint32_t> ids(const std::vector<MSG_CAPTURE::ENTRY>& entries) {
    std::vector<std::uint32_t> out;
    for (const auto& e : entries) out.push_back(e.id);
    return out;
  }
};

// With location assignments the question comes for a device of another
// pin-out, once per page; a device of the same die, package and pin count
// is taken without it.
TEST_F(DsetChoiceTest, LocationQuestionOncePerPageAndNotForTheSamePinOut) {
  assign({{305, "Korvel V", nullptr}, {553, "K5C20F484C6", nullptr}, {156, "PIN_A1", "top|a1"}});
  MSG_CAPTURE msgs;
  msgs.script_answers({7});
  DSET_DEVICE* page = open();
  ASSERT_EQ(selected_row(), "K5C20F484C6");
  EXPECT_FALSE(page->is_device_changed());

  const struct {
    const char* row;
    std::vector<std::uint32_t> asked_so_far;
  } steps[] = {
      {"K5C20F484C7", {}},
      {"K5C50F672C6", {253002}},
      {"K5C05F324C6", {253002}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.row);
    click_row(table(), s.row);
    EXPECT_EQ(page->get_part_name().toStdString(), s.row);
    EXPECT_EQ(status(), s.row);
    EXPECT_EQ(ids(msgs.prompted()), s.asked_so_far);
    EXPECT_TRUE(radio("m_specific_radio")->isChecked());
  }
  EXPECT_TRUE(page->is_changed());
  EXPECT_TRUE(page->is_device_changed());
  // No kept the locations.
  EXPECT_FALSE(page->chip()->remove_location_assignments);
  EXPECT_TRUE(page->chip()->pins.empty()) << "read without need";
}

// Cancel puts the previous row back and changes nothing; the question is
// asked again next time, and Yes drops the locations.
TEST_F(DsetChoiceTest, CancelOnTheLocationQuestionRestoresTheRow) {
  assign({{305, "Korvel V", nullptr}, {553, "K5C20F484C6", nullptr}, {156, "PIN_A1", "top|a1"}});
  MSG_CAPTURE msgs;
  msgs.script_answers({2, 6});
  DSET_DEVICE* page = open();
  click_row(table(), "K5C50F672C6");
  EXPECT_EQ(selected_row(), "K5C20F484C6");
  EXPECT_EQ(page->get_part_name(), "K5C20F484C6");
  EXPECT_FALSE(page->is_changed());
  EXPECT_FALSE(page->is_device_changed());
  EXPECT_FALSE(page->chip()->remove_location_assignments);

  click_row(table(), "K5C50F672C6");
  EXPECT_EQ(ids(msgs.prompted()), (std::vector<std::uint32_t>{253002, 253002}));
  EXPECT_EQ(page->get_part_name(), "K5C50F672C6");
  EXPECT_TRUE(page->chip()->remove_location_assignments);
}

// The automatic choice empties the selection, disables the migration
// controls and shows "AUTO"; the specific button takes the current row
// again.
TEST_F(DsetChoiceTest, AutoAndBackToSpecific) {
  assign({{305, "Korvel V", nullptr}, {553, "K5C20F484C6", nullptr}, {554, "On", nullptr}});
  DSET_DEVICE* page = open();
  ASSERT_TRUE(button("m_migration_button")->isEnabled());
  click(radio("m_auto_radio"));
  EXPECT_EQ(page->get_part_name(), "AUTO");
  EXPECT_EQ(status(), "AUTO");
  EXPECT_EQ(selected_row(), "");
  EXPECT_FALSE(button("m_migration_button")->isEnabled());
  EXPECT_FALSE(child<QLabel>(page, "m_migration_text")->isEnabled());
  EXPECT_FALSE(page->chip()->twinmatch_pinout);

  click_row(table(), "K5C50F672C6");
  EXPECT_TRUE(radio("m_specific_radio")->isChecked());
  EXPECT_FALSE(radio("m_auto_radio")->isChecked());
  EXPECT_EQ(page->get_part_name(), "K5C50F672C6");
  EXPECT_TRUE(button("m_migration_button")->isEnabled());
}

// A target with part trait 7 that the table does not list is offered once
// on the Other button; a row click leaves it and the Other button brings it
// back; a later fill leaves the button as it is.
TEST_F(DsetChoiceTest, OtherDeviceOnItsButton) {
  assign({{305, "Korvel V", nullptr}, {553, "D2X80F256C5", nullptr}});
  DSET_DEVICE* page = open();
  QRadioButton* other = radio("m_do_other_radio");
  EXPECT_EQ(other->text(), "Other: D2X80F256C5");
  EXPECT_TRUE(other->isChecked());
  EXPECT_TRUE(other->isEnabled());
  EXPECT_EQ(status(), "D2X80F256C5");

  click_row(table(), "K5C20F484C6");
  EXPECT_TRUE(radio("m_specific_radio")->isChecked());
  EXPECT_EQ(page->get_part_name(), "K5C20F484C6");
  click(other);
  EXPECT_EQ(page->get_part_name(), "D2X80F256C5");
  EXPECT_EQ(status(), "D2X80F256C5");

  QTest::keyClicks(child<QLineEdit>(page, "m_filter_lineedit"), "C50");
  QApplication::processEvents();
  EXPECT_EQ(rows_text(table()), "K5C50F672C6,K5C50F672C7");
  EXPECT_EQ(other->text(), "Other: D2X80F256C5");
  EXPECT_TRUE(other->isEnabled());
}

// A specific target in a family whose list stays empty: the page says so
// once, chooses the automatic device and fills the table again.
TEST_F(DsetChoiceTest, NoListedDeviceSelectsAutoAndRefills) {
  assign({{305, "Korvel VI", nullptr}, {553, "K3C16F484C6", nullptr}});
  MSG_CAPTURE msgs;
  DSET_DEVICE* page = open();
  EXPECT_EQ(ids(msgs.prompted()), (std::vector<std::uint32_t>{253009}));
  EXPECT_TRUE(radio("m_auto_radio")->isChecked());
  EXPECT_FALSE(radio("m_specific_radio")->isEnabled());
  EXPECT_EQ(page->get_part_name(), "AUTO");
  EXPECT_EQ(status(), "AUTO");
}

// A device shown as not installed can be chosen: the migration devices go,
// the migration controls and the options button are disabled, and the
// page's check refuses the selection.
TEST_F(DsetChoiceTest, NotInstalledDeviceDropsMigrationDevices) {
  assign({{305, "Korvel V", nullptr}, {553, "K5C20F484C6", nullptr}, {556, "K5C20F484C6,K5C50F672C6", nullptr}});
  DSET_DEVICE* page = open();
  EXPECT_EQ(child<QLabel>(page, "m_migration_text")->text(), "1 migration devices selected");
  click_row(table(), "K5C90F672C6 (not installed)");
  EXPECT_EQ(page->get_part_name(), "K5C90F672C6");
  EXPECT_TRUE(page->chip()->migration_devices.empty());
  EXPECT_EQ(child<QLabel>(page, "m_migration_text")->text(), "0 migration devices selected");
  EXPECT_FALSE(child<QLabel>(page, "m_migration_text")->isEnabled());
  EXPECT_FALSE(button("m_migration_button")->isEnabled());
  EXPECT_FALSE(button("m_options_button")->isEnabled());
  MSG_CAPTURE msgs;
  EXPECT_FALSE(page->check_selection(true, false));
  EXPECT_EQ(ids(msgs.prompted()), (std::vector<std::uint32_t>{253017}));
}

// Migration devices that do not fit the new device: each answer to the
// question.
TEST_F(DsetChoiceTest, IncompatibleMigrationDevices) {
  const struct {
    int answer;
    const char* target;
    std::vector<std::string> migration;
    bool dialog;
    bool removal;
  } cases[] = {
      {6, "K5C20U256C6", {"K5C20U256C6"}, true, false},
      {7, "K5C20U256C6", {}, false, true},
      {2, "K5C20F484C6", {"K5C20F484C6", "K5C50F672C6"}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    assign({{305, "Korvel V", nullptr}, {553, "K5C20F484C6", nullptr}, {556, "K5C20F484C6,K5C50F672C6", nullptr}});
    MSG_CAPTURE msgs;
    msgs.script_answers({c.answer});
    DSET_DEVICE* page = open();
    std::string dialog_device;
    if (c.dialog)
      when_modal<DSET_MIGRATION_DLG>([&](DSET_MIGRATION_DLG* d) {
        dialog_device = child<QLabel>(d, "m_current_device_label")->text().toStdString();
        click(child<QPushButton>(d, "m_ok_button"));
      });
    click_row(table(), "K5C20U256C6");
    EXPECT_EQ(ids(msgs.prompted()), (std::vector<std::uint32_t>{253003}));
    EXPECT_EQ(page->get_part_name().toStdString(), c.target);
    EXPECT_EQ(selected_row(), c.target);
    EXPECT_EQ(page->chip()->migration_devices, c.migration);
    EXPECT_EQ(dialog_device, c.dialog ? c.target : "");
    EXPECT_EQ(page->chip()->remove_location_assignments, c.removal);
    EXPECT_EQ(page->is_device_changed(), c.answer != 2);
    m_page.reset();
  }
}

// Compatible migration devices and a target of another speed grade: the
// page says so and takes the new target as the reference.
TEST_F(DsetChoiceTest, OtherSpeedGradeIsReported) {
  assign({{305, "Korvel V", nullptr}, {553, "K5C20F484C6", nullptr}, {556, "K5C20F484C6,K5C50F672C6", nullptr}});
  MSG_CAPTURE msgs;
  DSET_DEVICE* page = open();
  click_row(table(), "K5C20F484C7");
  EXPECT_EQ(ids(msgs.prompted()), (std::vector<std::uint32_t>{253005}));
  EXPECT_EQ(page->migration_reference_device(), "K5C20F484C7");
  EXPECT_TRUE(page->is_pad_check_requested());
}

// A project device that the database does not know: the load offers to
// drop its migration devices (No), the fill names it and takes the first
// listed device instead, asking about the locations.  Nothing is converted
// from the unknown name, and it opens no Migration Devices dialog.
TEST_F(DsetChoiceTest, UnknownProjectDevice) {
  assign({{305, "Korvel V", nullptr},
          {553, "K5Q99F999C9", nullptr},
          {556, "K5C20F484C6,K5C50F672C6", nullptr},
          {156, "PIN_A1", "top|a1"}});
  MSG_CAPTURE msgs;
  msgs.script_answers({7, 1, 7});
  DSET_DEVICE* page = open();
  EXPECT_EQ(ids(msgs.prompted()), (std::vector<std::uint32_t>{253008, 253010, 253002}));
  EXPECT_TRUE(radio("m_specific_radio")->isChecked());
  EXPECT_EQ(page->get_part_name(), "K5C20F484C6");
  EXPECT_FALSE(page->chip()->modified) << "locations touched";
  EXPECT_FALSE(page->run_migration_dialog("K5Q99F999C9"));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A speed-grade filter that hides the target: the refill takes a listed
// device without asking about the locations.
TEST_F(DsetChoiceTest, SpeedGradeRefillNeverAsks) {
  assign({{305, "Korvel V", nullptr}, {553, "K5C20F484C6", nullptr}, {156, "PIN_A1", "top|a1"}});
  MSG_CAPTURE msgs;
  DSET_DEVICE* page = open();
  QComboBox* speed = child<QComboBox>(page, "m_speed_filter_cbox");
  const int index = speed->findText("7");
  ASSERT_GE(index, 0);
  speed->setCurrentIndex(index);
  emit speed->activated(index);
  QApplication::processEvents();
  EXPECT_TRUE(msgs.prompted().empty());
  EXPECT_EQ(rows_text(table()), "K5C20F484C7,K5C50F672C7");
  EXPECT_NE(rows_text(table()).find(page->get_part_name().toStdString()), std::string::npos);
  EXPECT_EQ(selected_row(), page->get_part_name().toStdString());
  EXPECT_FALSE(page->chip()->remove_location_assignments);
}

}  // namespace dset_choice_test
