// The I/O Timing and Unused Pins pages, inside the options sheet, driven as
// a user does: values chosen and typed with the keys, Reset and OK pressed.
#include "dset_device_wide_harness.h"

namespace dset_io_timing_unused_pins_test {

using dset_device_wide_harness::choose_item;
using dset_device_wide_harness::combo_items;
using dset_device_wide_harness::type_text;

const char* const kVmeasBoxes[] = {"m_near_end_vmeas_rise", "m_near_end_vmeas_fall", "m_far_end_vmeas_rise",
                                   "m_far_end_vmeas_fall"};

class DSET_IO_TIMING_UNUSED_PINS_TEST : public dset_device_wide_harness::DSET_DEVICE_WIDE_TEST {
 protected:
  QComboBox* box(const char* name) { return widget<QComboBox>(name); }
};

// The endpoint applies to the families of variable 1500, the measurement
// voltages with advanced I/O timing; what does not apply names the family.
TEST_F(DSET_IO_TIMING_UNUSED_PINS_TEST, IoTimingNotApplicableStates) {
  const struct {
    DEV_FAMILY_ENUM family;
    bool advanced;
    bool endpoint, vmeas;
    const char* screenshot;
  } cases[] = {
      {DSET_FX_PENDRA_II, false, false, false, "dset_io_timing_page_not_applicable"},
      {DSET_FX_PENDRA_II, true, false, true, nullptr},
      {DSET_FX_OSTREL, false, true, false, nullptr},
      {DSET_FX_OSTREL, true, true, true, "dset_io_timing_page"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.family) + (c.advanced ? " advanced" : ""));
    m_options.advanced_io_timing = c.advanced;
    m_options.acf_1500 = DSET_FX_ENDPOINT_PIN;
    m_options.acf_1501_arg4 = m_options.acf_1501_arg5 = "Half VCCIO";
    m_options.acf_1502_arg4 = m_options.acf_1502_arg5 = "0.75";
    open_sheet(c.family, 7);
    const QStringList na = {"n/a in " + QString::fromStdString(DEV_DATABASE::family(c.family)->name)};
    EXPECT_EQ(box("m_output_io_timing_endpoint")->isEnabled(), c.endpoint);
    EXPECT_EQ(widget<QLabel>("m_output_io_timing_endpoint_label")->isEnabled(), c.endpoint);
    EXPECT_EQ(combo_items(box("m_output_io_timing_endpoint")), c.endpoint ? QStringList({"Pin", "Near end"}) : na);
    for (const char* name : kVmeasBoxes) {
      EXPECT_EQ(box(name)->isEnabled(), c.vmeas) << name;
      if (!c.vmeas) {
        EXPECT_EQ(combo_items(box(name)), na) << name;
      }
    }
    EXPECT_EQ(widget<QPushButton>("m_reset")->isEnabled(), c.endpoint || c.vmeas);
    EXPECT_EQ(widget<QPlainTextEdit>("m_desc_edit")->isEnabled(), c.endpoint || c.vmeas);
    if (c.screenshot != nullptr) expect_screenshot_fits(c.screenshot);
    // Every OK stores the page and marks a change, applicable or not.
    m_options.acf_1502_arg5 = "changed behind the page";
    press_ok();
    EXPECT_TRUE(m_options.options_changed);
    EXPECT_EQ(m_options.acf_1500, DSET_FX_ENDPOINT_PIN);
    EXPECT_EQ(m_options.acf_1501_arg4, "Half VCCIO");
    EXPECT_EQ(m_options.acf_1502_arg5, "0.75") << "the page's copy of the record goes back";
  }
}

// A stored value not in the list becomes an item of its own; one that
// differs only in case picks the listed item.
TEST_F(DSET_IO_TIMING_UNUSED_PINS_TEST, StoredVmeasOutsideTheListBecomesAnItem) {
  m_options.acf_1500 = DSET_FX_ENDPOINT_NEAR;
  m_options.acf_1501_arg4 = "0.9";
  m_options.acf_1501_arg5 = "half vccio";
  m_options.acf_1502_arg4 = "Half Signal Swing";
  m_options.acf_1502_arg5 = "";
  open_sheet(DSET_FX_OSTREL, 7);
  EXPECT_EQ(box("m_output_io_timing_endpoint")->currentText(), "Near end");
  EXPECT_EQ(combo_items(box("m_near_end_vmeas_rise")), QStringList({"Half VCCIO", "Half Signal Swing", "0.9"}));
  EXPECT_EQ(box("m_near_end_vmeas_rise")->currentText(), "0.9");
  EXPECT_EQ(combo_items(box("m_near_end_vmeas_fall")), QStringList({"Half VCCIO", "Half Signal Swing"}));
  EXPECT_EQ(box("m_near_end_vmeas_fall")->currentText(), "Half VCCIO");
  EXPECT_EQ(box("m_far_end_vmeas_rise")->currentText(), "Half Signal Swing");
  EXPECT_EQ(description(), "Description of variable 1500.");
  press_ok();
  EXPECT_EQ(m_options.acf_1500, DSET_FX_ENDPOINT_NEAR);
  EXPECT_EQ(m_options.acf_1501_arg5, "half vccio") << "nothing chosen: the record's own text";
}

// A number typed and left is offered as an item but not chosen; choosing it
// (or Enter) makes it the value.  Text that is no number is refused.
TEST_F(DSET_IO_TIMING_UNUSED_PINS_TEST, TypedVmeasIsKeptOnFocusOutWithoutBeingChosen) {
  m_options.acf_1501_arg4 = "Half VCCIO";
  open_sheet(DSET_FX_OSTREL, 7);
  QComboBox* rise = box("m_near_end_vmeas_rise");
  type_text(rise, "1.25");
  EXPECT_EQ(description(), "Description of variable 1501.");
  box("m_far_end_vmeas_rise")->setFocus();  // the user leaves the box
  QApplication::processEvents();
  EXPECT_EQ(description(), "Description of variable 1502.");
  EXPECT_EQ(combo_items(rise), QStringList({"Half VCCIO", "Half Signal Swing", "1.25"}));
  EXPECT_EQ(rise->currentIndex(), 0);
  press_ok();
  EXPECT_EQ(m_options.acf_1501_arg4, "Half VCCIO");

  open_sheet(DSET_FX_OSTREL, 7);
  rise = box("m_near_end_vmeas_rise");
  type_text(rise, "x2.5y");
  EXPECT_EQ(rise->currentText(), "2.5") << "letters are refused";
  QTest::keyClick(rise, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(rise->currentText(), "2.5");
  press_ok();
  EXPECT_EQ(m_options.acf_1501_arg4, "2.5");

  open_sheet(DSET_FX_OSTREL, 7);
  EXPECT_EQ(box("m_near_end_vmeas_rise")->currentText(), "2.5");
  type_text(box("m_near_end_vmeas_rise"), "0.8");
  box("m_far_end_vmeas_fall")->setFocus();
  QApplication::processEvents();
  choose_item(box("m_near_end_vmeas_rise"), "0.8");
  press_ok();
  EXPECT_EQ(m_options.acf_1501_arg4, "0.8");
}

TEST_F(DSET_IO_TIMING_UNUSED_PINS_TEST, IoTimingResetTakesTheDefaults) {
  m_options.acf_1500 = DSET_FX_ENDPOINT_PIN;
  m_options.acf_1501_arg4 = "0.9";
  m_options.acf_1501_arg5 = "Half Signal Swing";
  m_options.acf_1502_arg4 = "Half VCCIO";
  m_options.acf_1502_arg5 = "1.1";
  AFCQ_TREE_PAGE* page = open_sheet(DSET_FX_OSTREL, 7);
  EXPECT_FALSE(page->is_changed());
  dset_page_harness::click(widget<QPushButton>("m_reset"));
  EXPECT_TRUE(page->is_changed());
  EXPECT_EQ(box("m_output_io_timing_endpoint")->currentText(), "Near end");
  press_ok();
  EXPECT_EQ(m_options.acf_1500, DSET_FX_ENDPOINT_NEAR);
  EXPECT_EQ(m_options.acf_1501_arg4, "Half VCCIO");
  EXPECT_EQ(m_options.acf_1501_arg5, "Half VCCIO");
  EXPECT_EQ(m_options.acf_1502_arg4, "Half Signal Swing");
  EXPECT_EQ(m_options.acf_1502_arg5, "Half Signal Swing");

  // Where nothing applies Reset changes nothing.
  m_options.advanced_io_timing = false;
  m_options.acf_1501_arg4 = "0.9";
  open_sheet(DSET_FX_PENDRA_II, 7);
  widget<QPushButton>("m_reset")->click();
  press_ok();
  EXPECT_EQ(m_options.acf_1501_arg4, "0.9");
}

// The page stores whether shown or not.
TEST_F(DSET_IO_TIMING_UNUSED_PINS_TEST, IoTimingStoresEvenWhenNeverShown) {
  m_options.acf_1500 = DSET_FX_ENDPOINT_NEAR;
  m_options.acf_1502_arg4 = "0.6";
  open_sheet(DSET_FX_OSTREL, 0);
  m_options.acf_1500 = DSET_FX_ENDPOINT_PIN;
  m_options.acf_1502_arg4 = "";
  EXPECT_TRUE(store_changes(7));
  EXPECT_EQ(m_options.acf_1500, DSET_FX_ENDPOINT_NEAR);
  EXPECT_EQ(m_options.acf_1502_arg4, "0.6");
}

// The values offered follow the family's reserve variable; without trait 93
// variable 602 leaves out 147 and 148.
TEST_F(DSET_IO_TIMING_UNUSED_PINS_TEST, UnusedPinsValuesByVariableAndTrait93) {
  const QString input = "As input tri-stated", ground = "As output driving ground",
                pull_up = "As input tri-stated with weak pull-up",
                bus_hold = "As input tri-stated with bus-hold circuitry";
  m_options.acf_602 = DSET_FX_RESERVE_PULL_UP;
  m_options.acf_866 = DSET_FX_RESERVE_INPUT;
  m_options.acf_1069 = DSET_FX_RESERVE_1069_INPUT;
  const struct {
    DEV_FAMILY_ENUM family;
    QStringList items;
    QString current;
    int description;
  } cases[] = {
      {DSET_FX_OSTREL, {input, ground, pull_up, bus_hold}, pull_up, 602},
      {DSET_FX_OSTREL_LP, {input, ground}, input, 602},  // 147 not offered: the first item
      {DSET_FX_KORVEL_III, {bus_hold, input, "As output driving an unspecified signal"}, input, 866},
      {DSET_FX_MIRRAN, {"As input", "As output driving VCC"}, "As input", 1069},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    open_sheet(c.family, 3);
    EXPECT_EQ(combo_items(box("m_unused_cbox")), c.items);
    EXPECT_EQ(box("m_unused_cbox")->currentText(), c.current);
    EXPECT_EQ(description(), "Description of variable " + std::to_string(c.description) + ".");
  }
  expect_screenshot_fits("dset_unused_pins_page");

  open_sheet(DSET_FX_OSTREL_LP, 3);
  EXPECT_FALSE(store_changes(3)) << "nothing chosen: the record's 147 stays";
  choose_item(box("m_unused_cbox"), ground);
  press_ok();
  EXPECT_EQ(m_options.acf_602, DSET_FX_RESERVE_GROUND);
  EXPECT_EQ(m_options.acf_866, DSET_FX_RESERVE_INPUT);
}

// Variable 1069 stores 12 or 9 only: those two are offered, and the one
// chosen is stored and reopens.
TEST_F(DSET_IO_TIMING_UNUSED_PINS_TEST, Reserve1069StoresOnlyItsTwoValues) {
  const struct {
    const char* chosen;
    ACF_ENUM_VALUE_ENUM stored;
  } cases[] = {
      {"As input", DSET_FX_RESERVE_1069_INPUT},
      {"As output driving VCC", DSET_FX_RESERVE_1069_OUTPUT},
  };
  for (DEV_FAMILY_ENUM family : {DSET_FX_MIRRAN, DSET_FX_KORVEL_L, DSET_FX_KORVEL_E}) {
    SCOPED_TRACE(family);
    open_sheet(family, 3);
    EXPECT_EQ(combo_items(box("m_unused_cbox")), QStringList({"As input", "As output driving VCC"}));
    for (const auto& c : cases) {
      SCOPED_TRACE(c.chosen);
      m_options.acf_1069 = c.stored == DSET_FX_RESERVE_1069_INPUT ? DSET_FX_RESERVE_1069_OUTPUT
                                                                   : DSET_FX_RESERVE_1069_INPUT;
      open_sheet(family, 3);
      choose_item(box("m_unused_cbox"), c.chosen);
      press_ok();
      EXPECT_EQ(m_options.acf_1069, c.stored);
      open_sheet(family, 3);
      EXPECT_EQ(box("m_unused_cbox")->currentText().toStdString(), c.chosen);
    }
  }
  // A record value other than 12 or 9 shows as 12.
  m_options.acf_1069 = DSET_FX_RESERVE_1069_PROGRAM;
  open_sheet(DSET_FX_MIRRAN, 3);
  EXPECT_EQ(box("m_unused_cbox")->currentText(), "As output driving VCC");
  EXPECT_TRUE(store_changes(3));
  EXPECT_EQ(m_options.acf_1069, DSET_FX_RESERVE_1069_OUTPUT);
}

// Reset: 12 for the families of 1069 whatever the default; the default's
// value otherwise; without a default the value a record of the family's
// defaults holds (bus-hold for 866), as a page opened on them shows.
TEST_F(DSET_IO_TIMING_UNUSED_PINS_TEST, UnusedPinsResetRules) {
  const struct {
    DEV_FAMILY_ENUM family;
    QString after;
    bool changed;
  } cases[] = {
      {DSET_FX_KORVEL_L, "As output driving VCC", true},
      {DSET_FX_OSTREL, "As output driving ground", true},
      {DSET_FX_KORVEL_III, "As input tri-stated with bus-hold circuitry", true},  // 866 has no default
  };
  m_options.acf_1069 = DSET_FX_RESERVE_1069_INPUT;
  m_options.acf_602 = DSET_FX_RESERVE_INPUT;
  m_options.acf_866 = DSET_FX_RESERVE_INPUT;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    AFCQ_TREE_PAGE* page = open_sheet(c.family, 3);
    dset_page_harness::click(widget<QPushButton>("m_reset"));
    EXPECT_EQ(box("m_unused_cbox")->currentText(), c.after);
    EXPECT_EQ(page->is_changed(), c.changed);
  }
}

// A family without a reserve variable shows that the page does not apply
// and stores nothing; so does one whose record holds no value.
TEST_F(DSET_IO_TIMING_UNUSED_PINS_TEST, UnusedPinsNotApplicableFamily) {
  m_options.acf_602 = DSET_FX_RESERVE_INPUT;
  AFCQ_TREE_PAGE* page = open_sheet(DSET_FX_PENDRA_II, 3);
  EXPECT_EQ(combo_items(box("m_unused_cbox")), QStringList({"n/a in Pendra II"}));
  EXPECT_FALSE(box("m_unused_cbox")->isEnabled());
  EXPECT_FALSE(widget<QLabel>("m_unused_label")->isEnabled());
  EXPECT_FALSE(widget<QPushButton>("m_reset")->isEnabled());
  expect_screenshot_fits("dset_unused_pins_page_not_applicable");
  page->findChild<QPushButton*>("m_reset")->click();
  EXPECT_FALSE(page->is_changed());
  EXPECT_FALSE(store_changes(3));
  EXPECT_EQ(m_options.acf_602, DSET_FX_RESERVE_INPUT);

  m_options.acf_866 = 0;
  open_sheet(DSET_FX_KORVEL_III, 3);
  EXPECT_EQ(combo_items(box("m_unused_cbox")), QStringList({"n/a in Korvel III"}));
  EXPECT_FALSE(store_changes(3));
  EXPECT_EQ(m_options.acf_866, 0);
}

TEST_F(DSET_IO_TIMING_UNUSED_PINS_TEST, UnusedPinsStoreNothingUntilShown) {
  m_options.acf_602 = DSET_FX_RESERVE_INPUT;
  open_sheet(DSET_FX_OSTREL, 0);
  auto* unused = m_sheet->get_page(3)->findChild<QComboBox*>("m_unused_cbox");
  ASSERT_NE(unused, nullptr);
  unused->setCurrentIndex(1);
  EXPECT_FALSE(store_changes(3));
  EXPECT_EQ(m_options.acf_602, DSET_FX_RESERVE_INPUT);
}

}  // namespace dset_io_timing_unused_pins_test
