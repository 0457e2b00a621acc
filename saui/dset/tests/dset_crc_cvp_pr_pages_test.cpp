// The Error Detection CRC, CvP Settings and Partial Reconfiguration pages,
// inside the options sheet, driven as a user does: boxes clicked, values
// chosen with the keys, Reset and OK pressed.
#include <QCheckBox>

#include <climits>

#include "devdb_mgr.h"
#include "dset_device_wide_harness.h"

namespace dset_crc_cvp_pr_pages_test {

using dset_device_wide_harness::choose_item;
using dset_device_wide_harness::combo_items;

class DSET_CRC_CVP_PR_PAGES_TEST : public dset_device_wide_harness::DSET_DEVICE_WIDE_TEST {
 protected:
  QCheckBox* check(const char* name) { return widget<QCheckBox>(name); }
  QComboBox* box(const char* name) { return widget<QComboBox>(name); }
  void set_crc_record(int divide, int minimum, int maximum, int default_divide) {
    m_options.acf_627 = divide;
    m_options.acf_627_min = minimum;
    m_options.acf_627_max = maximum;
    m_options.acf_627_default = default_divide;
    m_options.acf_627_user_set = 0;
  }
};

// The family, automatic-device and 0.9 V states: everything disabled, the
// reason in the divide box, and nothing stored.
TEST_F(DSET_CRC_CVP_PR_PAGES_TEST, CrcNotApplicableStates) {
  const struct {
    DEV_FAMILY_ENUM family;
    const char* part;
    bool not_0_9v;
    const char* text;
    const char* screenshot;
  } cases[] = {
      {DSET_FX_PENDRA_II, "P2S60F1020C5", true, "n/a in Pendra II", "dset_crc_page_not_applicable"},
      {DSET_FX_OSTREL, "AUTO", true, "n/a when Auto device selected", "dset_crc_page_auto_device"},
      {DSET_FX_OSTREL, DSET_FX_OSTREL_PART, false, "Not supported at 0.9V core voltage.", "dset_crc_page_0_9v"},
      {DSET_FX_PENDRA_II, "P2S60F1020C5", false, "Not supported at 0.9V core voltage.", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    set_crc_record(4, 2, 256, 4);
    m_options.core_voltage_not_0_9v = c.not_0_9v;
    m_options.acf_925 = true;
    m_options.acf_899 = false;
    open_sheet(c.family, 10, c.part);
    EXPECT_EQ(combo_items(box("m_divide_cbox")), QStringList({c.text}));
    for (const char* name : {"m_enable_check", "m_drain_check", "m_internal_scrubbing_check", "m_divide_cbox",
                             "m_divide_label", "m_reset", "m_desc_edit"})
      EXPECT_FALSE(widget<QWidget>(name)->isEnabled()) << name;
    EXPECT_EQ(description(), "");
    if (c.screenshot != nullptr) expect_screenshot_fits(c.screenshot);
    EXPECT_FALSE(store_changes(10));
    EXPECT_EQ(m_options.acf_627, 4);
    EXPECT_TRUE(m_options.acf_925);
  }
}

// The divide list doubles from the part's minimum up to its maximum.
TEST_F(DSET_CRC_CVP_PR_PAGES_TEST, CrcDivideListFromThePartRange) {
  const struct {
    int minimum, maximum, value;
    QStringList items;
    const char* current;
  } cases[] = {
      {2, 256, 16, {"2", "4", "8", "16", "32", "64", "128", "256"}, "16"},
      {1, 8, 3, {"1", "2", "4", "8"}, "1"},  // not listed: the first
      {3, 20, 12, {"3", "6", "12"}, "12"},
      {0, 4, 4, {"1", "2", "4"}, "4"},       // a minimum below 1 counts as 1
      {-1, -1, -1, {"1"}, "1"},              // no range at all
      {5, 3, 5, {"5"}, "5"},                 // a maximum below the minimum
      {1 << 30, INT_MAX, 1 << 30, {"1073741824"}, "1073741824"},  // no overflow past the largest int
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.minimum) + ".." + std::to_string(c.maximum));
    set_crc_record(c.value, c.minimum, c.maximum, c.minimum);
    open_sheet(DSET_FX_OSTREL, 10, DSET_FX_OSTREL_PART);
    EXPECT_EQ(combo_items(box("m_divide_cbox")), c.items);
    EXPECT_EQ(box("m_divide_cbox")->currentText(), c.current);
    if (c.minimum == 2) expect_screenshot_fits("dset_crc_page");
  }
}

// The drain box: the record's value where 899 applies; otherwise the current
// device's setting, disabled, and neither compared nor written.
TEST_F(DSET_CRC_CVP_PR_PAGES_TEST, CrcDrainFollowsVariable899AndTheDevice) {
  set_crc_record(4, 1, 8, 1);
  m_options.acf_899 = true;
  m_options.acf_925 = false;
  open_sheet(DSET_FX_OSTREL, 10, DSET_FX_OSTREL_PART);
  EXPECT_TRUE(check("m_drain_check")->isEnabled());
  EXPECT_TRUE(check("m_drain_check")->isChecked());
  EXPECT_EQ(check("m_drain_check")->text(), "Enable open drain on CRC_ERROR pin");
  EXPECT_EQ(check("m_enable_check")->text(), "Enable Error Detection CRC_ERROR pin");
  dset_page_harness::click(check("m_drain_check"));
  EXPECT_EQ(description(), "Description of variable 899.");
  EXPECT_TRUE(store_changes(10));
  EXPECT_FALSE(m_options.acf_899);

  // Ostrel LP: 899, 925 and 628 do not include it; its device says "on".
  m_options.acf_899 = true;
  m_options.acf_628 = true;
  open_sheet(DSET_FX_OSTREL_LP, 10, DSET_FX_OSTREL_LP_PART);
  EXPECT_FALSE(check("m_drain_check")->isEnabled());
  EXPECT_TRUE(check("m_drain_check")->isChecked());
  EXPECT_EQ(check("m_enable_check")->text(), "&Enable error detection CRC");
  EXPECT_FALSE(check("m_internal_scrubbing_check")->isEnabled());
  EXPECT_FALSE(store_changes(10)) << "only the disabled boxes differ";
  EXPECT_TRUE(m_options.acf_899);
  dset_page_harness::click(check("m_enable_check"));
  EXPECT_EQ(description(), "Description of variable 626.");
  EXPECT_TRUE(store_changes(10));
  EXPECT_TRUE(m_options.acf_925);
  EXPECT_TRUE(m_options.acf_899) << "a disabled drain box is not written";
  EXPECT_TRUE(m_options.acf_628) << "nor a disabled scrubbing box";

  // Without a current device the box is unchecked.  (No other page may
  // make one: the Pin Placement page without its variable, the
  // Configuration page without a scheme that it knows.)
  ACF_VARIABLE_INFO electromigration = *acf_find_variable(780);
  electromigration.families = {DSET_FX_OSTREL};
  acf_define_variable(electromigration);
  m_options.acf_582 = 999;
  DMGR_UTILITY::destroy_device();
  open_sheet(DSET_FX_OSTREL_LP, 10, DSET_FX_OSTREL_LP_PART);
  EXPECT_FALSE(check("m_drain_check")->isChecked());
  EXPECT_FALSE(check("m_drain_check")->isEnabled());
}

// The divide choice marks the value as the user's only when it changed.
TEST_F(DSET_CRC_CVP_PR_PAGES_TEST, CrcUserSetOnlyWhenTheDivideChanged) {
  set_crc_record(4, 2, 256, 4);
  m_options.acf_925 = false;
  m_options.acf_628 = false;
  open_sheet(DSET_FX_OSTREL, 10, DSET_FX_OSTREL_PART);
  dset_page_harness::click(check("m_internal_scrubbing_check"));
  EXPECT_EQ(description(), "Description of variable 628.");
  EXPECT_TRUE(store_changes(10));
  EXPECT_TRUE(m_options.acf_628);
  EXPECT_EQ(m_options.acf_627_user_set, 0);

  open_sheet(DSET_FX_OSTREL, 10, DSET_FX_OSTREL_PART);
  choose_item(box("m_divide_cbox"), "16");
  EXPECT_EQ(description(), "Description of variable 627.");
  choose_item(box("m_divide_cbox"), "4");
  EXPECT_FALSE(store_changes(10)) << "the stored value chosen again";
  choose_item(box("m_divide_cbox"), "16");
  press_ok();
  EXPECT_EQ(m_options.acf_627, 16);
  EXPECT_EQ(m_options.acf_627_user_set, 1);
}

// Reset: the checks from the store's defaults, the divide from the part's.
TEST_F(DSET_CRC_CVP_PR_PAGES_TEST, CrcResetTakesTheDefaults) {
  set_crc_record(64, 2, 256, 8);
  m_options.acf_925 = false;
  m_options.acf_899 = false;
  m_options.acf_628 = true;
  open_sheet(DSET_FX_OSTREL, 10, DSET_FX_OSTREL_PART);
  dset_page_harness::click(widget<QPushButton>("m_reset"));
  EXPECT_TRUE(check("m_enable_check")->isChecked());
  EXPECT_TRUE(check("m_drain_check")->isChecked());
  EXPECT_FALSE(check("m_internal_scrubbing_check")->isChecked());
  EXPECT_EQ(box("m_divide_cbox")->currentText(), "8");
  press_ok();
  EXPECT_EQ(m_options.acf_627, 8);
  EXPECT_TRUE(m_options.acf_925);
  EXPECT_TRUE(m_options.acf_899);
  EXPECT_FALSE(m_options.acf_628);
}

// Controls by the families their variables include; the description of
// variable 0 before any is used.
TEST_F(DSET_CRC_CVP_PR_PAGES_TEST, CvpAndPrControlsPerVariable) {
  const QStringList modes = {"Off (CvP disabled)", "Core initialization", "Core initialization and update"};
  const struct {
    DEV_FAMILY_ENUM family;
    bool mode, confdone, open_drain, pr_pin, pr_open_drain;
  } cases[] = {
      {DSET_FX_OSTREL, true, true, true, true, true},
      {DSET_FX_OSTREL_LP, true, false, true, false, true},
      {DSET_FX_PENDRA_II, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    m_options.acf_580 = DSET_FX_CVP_UPDATE;
    m_options.acf_631 = m_options.acf_632 = m_options.acf_926 = m_options.acf_927 = true;
    open_sheet(c.family, 11, "AUTO");
    EXPECT_EQ(widget<QLabel>("m_cvp_mode_label")->text(), "Configuration via Protocol:");
    EXPECT_EQ(check("m_cvp_confdone")->text(), "Enable CvP_CONFDONE pin");
    EXPECT_EQ(description(), "Description of variable 0.");
    EXPECT_EQ(box("m_cvp_mode_cbox")->isEnabled(), c.mode);
    EXPECT_EQ(widget<QLabel>("m_cvp_mode_label")->isEnabled(), c.mode);
    if (c.mode) {
      EXPECT_EQ(combo_items(box("m_cvp_mode_cbox")), modes);
      EXPECT_EQ(box("m_cvp_mode_cbox")->currentText(), "Core initialization and update");
    } else {
      EXPECT_EQ(combo_items(box("m_cvp_mode_cbox")), QStringList({"n/a in Pendra II"}));
      expect_screenshot_fits("dset_cvp_page_not_applicable");
    }
    EXPECT_EQ(check("m_cvp_confdone")->isEnabled(), c.confdone);
    EXPECT_EQ(check("m_cvp_confdone")->isChecked(), c.confdone) << "loaded only where it applies";
    EXPECT_EQ(check("m_open_drain")->isEnabled(), c.open_drain);

    m_sheet->set_current_page(12);
    QApplication::processEvents();
    EXPECT_EQ(check("m_pr_pin")->text(), "Enable Partial Reconfiguration pin");
    EXPECT_EQ(description(), "Description of variable 0.");
    EXPECT_EQ(check("m_pr_pin")->isEnabled(), c.pr_pin);
    EXPECT_EQ(check("m_pr_pin")->isChecked(), c.pr_pin);
    EXPECT_EQ(check("m_pr_open_drain")->isEnabled(), c.pr_open_drain);
    if (c.family == DSET_FX_OSTREL) expect_screenshot_fits("dset_pr_page");
    if (c.family == DSET_FX_PENDRA_II) expect_screenshot_fits("dset_pr_page_not_applicable");
  }
  // A record value that no item shows: the first item.
  m_options.acf_580 = 0;
  open_sheet(DSET_FX_OSTREL, 11, "AUTO");
  EXPECT_EQ(box("m_cvp_mode_cbox")->currentText(), "Off (CvP disabled)");
  expect_screenshot_fits("dset_cvp_page");
}

// Each control shows its description and marks the page; what differs is
// stored, all three together.
TEST_F(DSET_CRC_CVP_PR_PAGES_TEST, CvpStoresItsThreeFields) {
  m_options.acf_580 = DSET_FX_CVP_OFF;
  m_options.acf_631 = false;
  m_options.acf_632 = false;
  AFCQ_TREE_PAGE* page = open_sheet(DSET_FX_OSTREL, 11, "AUTO");
  EXPECT_FALSE(page->is_changed());
  EXPECT_FALSE(store_changes(11));
  const struct {
    const char* control;
    const char* description;
  } steps[] = {{"m_cvp_confdone", "Description of variable 631."}, {"m_open_drain", "Description of variable 632."}};
  for (const auto& step : steps) {
    dset_page_harness::click(check(step.control));
    EXPECT_EQ(description(), step.description);
  }
  choose_item(box("m_cvp_mode_cbox"), "Core initialization");
  EXPECT_EQ(description(), "Description of variable 580.");
  EXPECT_TRUE(page->is_changed());
  press_ok();
  EXPECT_EQ(m_options.acf_580, DSET_FX_CVP_INIT);
  EXPECT_TRUE(m_options.acf_631);
  EXPECT_TRUE(m_options.acf_632);
}

// Reset of the check boxes alone leaves the marker; a Reset that moves the
// mode sets it.  A family without CvP modes keeps its mode.
TEST_F(DSET_CRC_CVP_PR_PAGES_TEST, CvpResetAndTheExcludedFamily) {
  m_options.acf_580 = DSET_FX_CVP_INIT;  // the default
  m_options.acf_631 = false;
  m_options.acf_632 = true;
  AFCQ_TREE_PAGE* page = open_sheet(DSET_FX_OSTREL, 11, "AUTO");
  dset_page_harness::click(widget<QPushButton>("m_reset"));
  EXPECT_TRUE(check("m_cvp_confdone")->isChecked());
  EXPECT_FALSE(check("m_open_drain")->isChecked());
  EXPECT_FALSE(page->is_changed());

  m_options.acf_580 = DSET_FX_CVP_UPDATE;
  page = open_sheet(DSET_FX_OSTREL, 11, "AUTO");
  dset_page_harness::click(widget<QPushButton>("m_reset"));
  EXPECT_EQ(box("m_cvp_mode_cbox")->currentText(), "Core initialization");
  EXPECT_TRUE(page->is_changed());

  // Pendra II, which none of the three variables includes: Reset leaves the
  // disabled boxes as they opened, and OK, after Reset or without it, keeps
  // their fields and the mode as they were.
  for (bool reset : {false, true}) {
    SCOPED_TRACE(reset);
    m_options.acf_580 = DSET_FX_CVP_UPDATE;
    m_options.acf_631 = true;
    m_options.acf_632 = true;
    open_sheet(DSET_FX_PENDRA_II, 11, "AUTO");
    if (reset) dset_page_harness::click(widget<QPushButton>("m_reset"));
    EXPECT_FALSE(check("m_cvp_confdone")->isChecked());
    EXPECT_FALSE(check("m_open_drain")->isChecked());
    EXPECT_FALSE(store_changes(11));
    EXPECT_EQ(m_options.acf_580, DSET_FX_CVP_UPDATE);
    EXPECT_TRUE(m_options.acf_631);
    EXPECT_TRUE(m_options.acf_632);
  }
}

// Partial reconfiguration: clicks describe and mark; on a family neither
// variable includes, Reset leaves the disabled boxes as they opened, and OK
// keeps their fields, with Reset or without.
TEST_F(DSET_CRC_CVP_PR_PAGES_TEST, PrClicksResetAndStore) {
  m_options.acf_926 = false;
  m_options.acf_927 = false;
  AFCQ_TREE_PAGE* page = open_sheet(DSET_FX_OSTREL, 12, "AUTO");
  dset_page_harness::click(check("m_pr_open_drain"));
  EXPECT_EQ(description(), "Description of variable 927.");
  dset_page_harness::click(check("m_pr_pin"));
  EXPECT_EQ(description(), "Description of variable 926.");
  EXPECT_TRUE(page->is_changed());
  press_ok();
  EXPECT_TRUE(m_options.acf_926);
  EXPECT_TRUE(m_options.acf_927);

  for (bool reset : {false, true}) {
    SCOPED_TRACE(reset);
    m_options.acf_926 = true;
    m_options.acf_927 = false;
    page = open_sheet(DSET_FX_PENDRA_II, 12, "AUTO");
    EXPECT_FALSE(check("m_pr_pin")->isChecked());
    EXPECT_FALSE(check("m_pr_open_drain")->isChecked());
    if (reset) {
      dset_page_harness::click(widget<QPushButton>("m_reset"));
      EXPECT_TRUE(page->is_changed());
    }
    EXPECT_FALSE(check("m_pr_pin")->isChecked());
    EXPECT_FALSE(check("m_pr_open_drain")->isChecked());
    EXPECT_FALSE(store_changes(12)) << "disabled boxes keep their fields";
    EXPECT_TRUE(m_options.acf_926);
    EXPECT_FALSE(m_options.acf_927);
  }
}

// Until built and shown, none of the three pages stores.
TEST_F(DSET_CRC_CVP_PR_PAGES_TEST, StoreNothingUntilShown) {
  set_crc_record(4, 2, 256, 4);
  m_options.acf_925 = true;
  m_options.acf_580 = DSET_FX_CVP_UPDATE;
  m_options.acf_631 = false;
  m_options.acf_926 = false;
  open_sheet(DSET_FX_OSTREL, 0, DSET_FX_OSTREL_PART);
  m_sheet->get_page(10)->findChild<QCheckBox*>("m_enable_check")->setChecked(false);
  m_sheet->get_page(11)->findChild<QComboBox*>("m_cvp_mode_cbox")->setCurrentIndex(0);
  m_sheet->get_page(11)->findChild<QCheckBox*>("m_cvp_confdone")->setChecked(true);
  m_sheet->get_page(12)->findChild<QCheckBox*>("m_pr_pin")->setChecked(true);
  for (int id : {10, 11, 12}) EXPECT_FALSE(store_changes(id)) << id;
  EXPECT_TRUE(m_options.acf_925);
  EXPECT_EQ(m_options.acf_580, DSET_FX_CVP_UPDATE);
  EXPECT_FALSE(m_options.acf_631);
  EXPECT_FALSE(m_options.acf_926);
}

}  // namespace dset_crc_cvp_pr_pages_test
