// The Voltage page inside the options sheet, as a user works it: its mode
// per family, items chosen with keys, Reset and OK, and the core voltage.
#include <QLabel>

#include "assign_store_ui.h"
#include "dset_io_page_harness.h"
#include "dset_voltage_page.h"

namespace dset_voltage_page_test {

using namespace dset_io_page_harness;

// Checks the Voltage page by driving the whole options sheet and reading its widgets back. A test
// fills m_options first, then opens the sheet on a page for a family, a part and often a base
// family, since the page takes its starting texts from those options. It then looks up boxes and
// labels by object name, and where storing matters it presses OK and compares m_options
// afterwards. The core voltage test also prepares two things outside the options: the assignments
// in m_store and the current device.
constexpr int kPage = 8;

class DSET_VOLTAGE_PAGE_TEST : public DSET_IO_PAGE_TEST {
 protected:
  // The lookup goes by the widget's object name as a string, so renaming a box in the page shows
  // up when the tests run and not when they are compiled.
  QComboBox* box(const char* name) { return find<QComboBox>(name); }
  std::string core_text() { return find<QLabel>("m_core_label")->text().toStdString(); }
  // Whole item lists are compared with this text, so wording, spacing and the family's display
  // name must match the page's exactly.
  std::string na(const char* family) { return std::string("n/a in ") + family + " -- use Padsmith to adjust VCCIO voltage"; }
};

// The rows cover the page's modes. Korvel III edits the banks and shows a single n/a item as
// default standard; Korvel LP on base Korvel III, and Vantor, do the reverse. Pendra II offers
// neither, yet its empty default box stays enabled.
TEST_F(DSET_VOLTAGE_PAGE_TEST, EveryModeWithItsNotApplicableText) {
  // The lists are compared in order, so this is a sequence and not a set.
  const QStringList standards = {"SSTL-2 Class I", "LVTTL", "LVDS", "LVCMOS", "1.8 V", "Mini-LVDS"};
  const struct {
    const char* screenshot;
    DEV_FAMILY_ENUM family, base;
    const char* part;
    QStringList defaults;
    // Read when the default box has several items. With one item, that n/a text is itself the
    // expected current text, and with none the check is skipped.
    const char* default_current;
    bool default_enabled;
    QStringList banks;
    const char* bank2_current;
    bool banks_enabled;
    const char* description;
  } cases[] = {
      {"bank_voltages", DSET_FX_KORVEL_III, DSET_FX_KORVEL_III, "K3C16F484C6",
       {QString::fromStdString(na("Korvel III"))}, "", false, {"1.8V", "2.5V", "3.3V"}, "2.5V", true,
       "About VCCIO of I/O bank 1."},
      {"derived_family", DSET_FX_KORVEL_LP, DSET_FX_KORVEL_III, DSET_FX_KLP30, standards, "LVCMOS", true,
       {QString::fromStdString(na("Korvel LP"))}, "", false, "About Default I/O standard of the family."},
      {"default_io_standard", DSET_FX_VANTOR, DSET_FX_VANTOR, DSET_FX_V1S40, standards, "LVDS", true,
       {QString::fromStdString(na("Vantor"))}, "", false, "About Default I/O standard."},
      {"none", DSET_FX_PENDRA_II, DSET_FX_PENDRA_II, "AUTO", {}, "", true,
       {QString::fromStdString(na("Pendra II"))}, "", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screenshot);
    m_options.acf_564 = "";
    // Lower case on purpose: the Vantor row expects the item "LVDS" to be current, so a stored
    // text finds its item whatever its case. "2.5v" for bank 2 does the same with "2.5V".
    m_options.acf_569 = "lvds";
    // Left empty so that bank 1 has to fall back to a voltage of its own, 3.3V for this part.
    m_options.acf_567 = "";
    m_options.acf_568 = "2.5v";
    open_sheet(kPage, c.family, c.part, c.base);
    EXPECT_EQ(items(box("m_default_cbox")), c.defaults) << "the device's order; HSTL-12 and PCI-X left out";
    if (!c.defaults.isEmpty()) {
      EXPECT_EQ(box("m_default_cbox")->currentText(),
                c.defaults.size() == 1 ? c.defaults.front() : QString(c.default_current));
    }
    EXPECT_EQ(box("m_default_cbox")->isEnabled(), c.default_enabled);
    EXPECT_EQ(find<QLabel>("m_default_label")->isEnabled(), c.default_enabled);
    for (const char* bank : {"m_bank1_cbox", "m_bank2_cbox"}) {
      EXPECT_EQ(items(box(bank)), c.banks) << bank;
      EXPECT_EQ(box(bank)->isEnabled(), c.banks_enabled) << bank;
    }
    for (const char* label : {"m_bank1_label", "m_bank2_label"})
      EXPECT_EQ(find<QLabel>(label)->isEnabled(), c.banks_enabled) << label;
    // Disabled banks hold just the n/a item, which the list comparison above has already covered.
    if (c.banks_enabled) {
      EXPECT_EQ(box("m_bank1_cbox")->currentText(), "3.3V") << "the pad's default standard's voltage";
      EXPECT_EQ(box("m_bank2_cbox")->currentText(), c.bank2_current);
    }
    EXPECT_EQ(description(), c.description);
    expect_layout(m_sheet.get(), QString("dset_voltage_page_%1").arg(c.screenshot));
  }
}

// The automatic device: the bank voltages of the first part that passes the
// Device page's filters, both boxes disabled; no part: empty and disabled.
TEST_F(DSET_VOLTAGE_PAGE_TEST, AutomaticDeviceTakesTheFirstFilteredPart) {
  const struct {
    const char* pin_count;
    QStringList banks;
    // The fallback voltage follows the part found and not the family: 3.3V for the first row, 1.8V
    // for the 780-pin part.
    const char* current;
  } cases[] = {
      {"Any", {"1.8V", "2.5V", "3.3V"}, "3.3V"},                  // K3C16F484C6
      {"780", {"1.2V", "1.5V", "1.8V", "2.5V", "3.3V"}, "1.8V"},  // K3C40F780C6
      {"999", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pin_count);
    m_options.acf_567 = "";
    m_options.acf_568 = "";
    // Package and speed grade stay open, so the pin count alone decides which part comes first.
    m_options.package_filter = "Any";
    m_options.speed_grade_filter = "Any";
    m_options.pin_count_filter = c.pin_count;
    open_sheet(kPage, DSET_FX_KORVEL_III, "AUTO");
    EXPECT_EQ(items(box("m_bank1_cbox")), c.banks);
    EXPECT_EQ(items(box("m_bank2_cbox")), c.banks);
    EXPECT_EQ(box("m_bank1_cbox")->currentText(), c.current);
    EXPECT_FALSE(box("m_bank1_cbox")->isEnabled());
    EXPECT_FALSE(box("m_bank2_cbox")->isEnabled());
    EXPECT_EQ(core_text(), "Core voltage: n/a");
    if (c.banks.isEmpty()) expect_layout(m_sheet.get(), "dset_voltage_page_auto_no_part");
    press_ok();
    // In the first row the disabled box displays "3.3V", yet the option stays empty: a displayed
    // fallback must not become an assignment.
    EXPECT_EQ(m_options.acf_567, "") << "nothing stored from disabled boxes";
    EXPECT_TRUE(m_options.options_changed);
  }
}

// A device without the default descriptor of its pads' default standard
// has no default voltage: the banks offer nothing and store nothing.
TEST_F(DSET_VOLTAGE_PAGE_TEST, BanksOfADeviceWithoutDefaultDescriptorStayEmpty) {
  // A non-empty value shows whether OK overwrites the option with the empty text of a box that has
  // no items.
  m_options.acf_567 = "1.8V";
  m_options.acf_568 = "";
  open_sheet(kPage, DSET_FX_KORVEL_III, "K3C25E144C8");
  for (const char* bank : {"m_bank1_cbox", "m_bank2_cbox"}) {
    // No n/a item either, unlike the banks of families that do not offer bank voltages.
    EXPECT_EQ(box(bank)->count(), 0) << bank;
    EXPECT_FALSE(box(bank)->isEnabled()) << bank;
  }
  press_ok();
  EXPECT_EQ(m_options.acf_567, "1.8V");
  EXPECT_EQ(m_options.acf_568, "");
  EXPECT_TRUE(m_options.options_changed);
}

TEST_F(DSET_VOLTAGE_PAGE_TEST, StoresTheChosenItemsOfAShownPage) {
  const struct {
    DEV_FAMILY_ENUM family, base;
    const char* part;
    const char* cbox;
    const char* choice;
    // A pointer to member lets one loop check a different option in each row.
    std::string DSET_DEVICE_PIN_OPTIONS::*field;
    // Differs from the choice in the Korvel IV row, where "LVDS" is picked but the starting
    // "lvcmos" remains.
    const char* stored;
  } cases[] = {
      {DSET_FX_KORVEL_III, DSET_FX_KORVEL_III, "K3C16F484C6", "m_bank1_cbox", "1.8V", &DSET_DEVICE_PIN_OPTIONS::acf_567,
       "1.8V"},
      {DSET_FX_KORVEL_LP, DSET_FX_KORVEL_III, DSET_FX_KLP30, "m_default_cbox", "LVDS",
       &DSET_DEVICE_PIN_OPTIONS::acf_564, "LVDS"},
      // Korvel IV's choice is shown but not kept.
      {DSET_FX_KORVEL_IV, DSET_FX_KORVEL_III, "K4C30F780C7", "m_default_cbox", "LVDS",
       &DSET_DEVICE_PIN_OPTIONS::acf_564, "lvcmos"},
      {DSET_FX_VANTOR, DSET_FX_VANTOR, DSET_FX_V1S40, "m_default_cbox", "1.8 V", &DSET_DEVICE_PIN_OPTIONS::acf_569,
       "1.8 V"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    // All four options are set again for each row, because the OK of the row before may have
    // changed them.
    m_options.acf_564 = "lvcmos";
    m_options.acf_569 = "lvttl";
    m_options.acf_567 = "3.3V";
    m_options.acf_568 = "2.5v";
    open_sheet(kPage, c.family, c.part, c.base);
    choose(box(c.cbox), c.choice);
    press_ok();
    // The member access binds tighter than .*, so this reads the option that c.field points to.
    EXPECT_EQ(m_options.*c.field, c.stored);
    EXPECT_EQ(m_options.acf_568, "2.5v") << "a text that differs only in case is not replaced";
    // Variable 569 may change in the Vantor row alone; the other rows must leave "lvttl" as it
    // was, even when a default standard was chosen.
    EXPECT_EQ(m_options.acf_569, c.family == DSET_FX_VANTOR ? c.stored : "lvttl");
    EXPECT_TRUE(m_options.options_changed);
  }

  // Shown and stored unchanged: still marked changed; never shown: nothing.
  m_options.acf_569 = "lvttl";
  open_sheet(kPage, DSET_FX_VANTOR, DSET_FX_V1S40);
  press_ok();
  EXPECT_EQ(m_options.acf_569, "lvttl");
  EXPECT_TRUE(m_options.options_changed);
  // Opening on page 0 leaves the Voltage page unshown, and store_changes then reports false for
  // it.
  open_sheet(0, DSET_FX_VANTOR, DSET_FX_V1S40);
  EXPECT_FALSE(store_changes(kPage));
  press_ok();
}

// Outside base family 37 the default I/O standard is offered and kept by
// whether variable 569 includes the base family, not the family itself.
TEST_F(DSET_VOLTAGE_PAGE_TEST, DefaultIoStandardFollowsTheBaseFamily) {
  const QStringList standards = {"SSTL-2 Class I", "LVTTL", "LVDS", "LVCMOS", "1.8 V", "Mini-LVDS"};
  const struct {
    const char* trace;
    DEV_FAMILY_ENUM family, base;
    const char* part;
    QStringList offered;
    const char* description;
    const char* stored;
  } cases[] = {
      {"family without 569, base with it", DSET_FX_KORVEL_LP, DSET_FX_VANTOR, DSET_FX_KLP30, standards,
       "About Default I/O standard.", "LVDS"},
      {"family with 569, base without it", DSET_FX_VANTOR, DSET_FX_PENDRA_II, DSET_FX_V1S40, {}, "", "lvttl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trace);
    m_options.acf_569 = "lvttl";
    open_sheet(kPage, c.family, c.part, c.base);
    EXPECT_EQ(items(box("m_default_cbox")), c.offered);
    EXPECT_EQ(description(), c.description);
    // An empty box has nothing to choose; OK is still pressed, to show that "lvttl" survives.
    if (!c.offered.isEmpty()) choose(box("m_default_cbox"), "LVDS");
    press_ok();
    EXPECT_EQ(m_options.acf_569, c.stored);
  }
}

TEST_F(DSET_VOLTAGE_PAGE_TEST, ResetTakesTheFamilyDefaults) {
  // Both banks start at 1.8V, which is neither expected result, so each box has to move: bank 1 to
  // 2.5V and bank 2 to 3.3V.
  m_options.acf_567 = "1.8V";
  m_options.acf_568 = "1.8V";
  open_sheet(kPage, DSET_FX_KORVEL_III, "K3C16F484C6");
  dset_page_harness::click(find<QPushButton>("m_reset"));
  EXPECT_EQ(box("m_bank1_cbox")->currentText(), "2.5V") << "variable 567's default";
  EXPECT_EQ(box("m_bank2_cbox")->currentText(), "3.3V") << "no default: the pad's default standard's voltage";
  EXPECT_TRUE(box("m_bank1_cbox")->isEnabled());
  EXPECT_EQ(items(box("m_default_cbox")), QStringList({QString::fromStdString(na("Korvel III"))}));
  press_ok();
  EXPECT_EQ(m_options.acf_567, "2.5V");
  // The fallback voltage is stored like a real default, because after Reset the box is enabled and
  // its text differs from the old "1.8V".
  EXPECT_EQ(m_options.acf_568, "3.3V");

  m_options.acf_569 = "LVDS";
  open_sheet(kPage, DSET_FX_VANTOR, DSET_FX_V1S40);
  dset_page_harness::click(find<QPushButton>("m_reset"));
  EXPECT_EQ(box("m_default_cbox")->currentText(), "LVTTL");
  EXPECT_EQ(items(box("m_bank1_cbox")), QStringList({QString::fromStdString(na("Vantor"))}));
}

// The core voltage from the current device's power table: rows without a
// rail name or a user-voltage variable are skipped; at the voltage index
// the core variable (1340 in Brellin, 230 elsewhere) is read, else the
// rail's own; unassigned, the first candidate voltage.
TEST_F(DSET_VOLTAGE_PAGE_TEST, CoreVoltageText) {
  const struct {
    const char* trace;
    DEV_FAMILY_ENUM family;
    const char* part;
    std::vector<std::pair<int, const char*>> assigned;
    // Matters in the family 51 rows: "1.25V" here wins over the 1.15V assigned to 230, and when it
    // is empty the assigned 1.15V is still not used and the text shows 1.1V.
    const char* acf_230_copy;
    const char* text;
  } cases[] = {
      {"candidate", DSET_FX_VANTOR, DSET_FX_V1S40, {}, "", "VCCINT voltage: 1.2V"},
      {"230", DSET_FX_VANTOR, DSET_FX_V1S40, {{230, "1.15V"}, {1375, "1.3V"}}, "", "VCCINT voltage: 1.15V"},
      {"1340", DSET_FX_BRELLIN, DSET_FX_BRELLIN8, {{230, "1.15V"}, {1340, "0.95V"}}, "", "VCCINT voltage: 0.95V"},
      {"own variable", DSET_FX_VANTOR, DSET_FX_V1S40_I7, {{230, "1.15V"}, {1375, "1.05V"}}, "",
       "VCCINT voltage: 1.05V"},
      {"own candidate", DSET_FX_VANTOR, DSET_FX_V1S40_I7, {}, "", "VCCINT voltage: 1.1V"},
      {"family 51 copy", DSET_FX_DOVRA_II, DSET_FX_DOVRA_D2, {{230, "1.15V"}}, "1.25V", "VCCINT voltage: 1.25V"},
      {"family 51 no copy", DSET_FX_DOVRA_II, DSET_FX_DOVRA_D2, {{230, "1.15V"}}, "", "Core voltage: 1.1V"},
      {"family 16", DSET_FX_ORSK, DSET_FX_ORSK10, {{230, "1.15V"}}, "", "Core voltage: 1.5V"},
      {"automatic", DSET_FX_PENDRA_II, "AUTO", {{230, "1.15V"}}, "", "Core voltage: n/a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trace);
    // The store is changed under its write lock, which is released before the sheet opens and the
    // page reads it.
    m_store.write_lock();
    // Clears what earlier rows assigned. Without this, the 1.05V given to 1375 in "own variable"
    // would still be there in "own candidate", which expects 1.1V.
    for (int v : {230, 1340, 1375}) {
      ACF_MGR_INPUT_PARAMETERS p;
      p.set_variable_type(v);
      m_store.remove_global_assignment(p);
    }
    for (const auto& a : c.assigned) setdq_set_acf_value(a.first, std::string(a.second), &m_store, "");
    m_store.write_unlock(true);
    m_options.acf_230_copy = c.acf_230_copy;
    // The Device page leaves the chosen part's device current.
    DMGR_UTILITY::destroy_device();
    const DEV_PART_ENUM part = DEV_PART_MANAGER().get_part_enum_by_string(c.part);
    // The previous row's device is already destroyed, so a name that gives no part leaves no
    // current device, and the text must read n/a.
    if (part != DEV_PART_INVALID) DMGR_UTILITY::create_device(part);
    open_sheet(kPage, c.family, c.part);
    EXPECT_EQ(core_text(), c.text);
    EXPECT_FALSE(m_store.is_read_locked()) << "the read lock taken is released";
  }
}

// A family without a typical device has no device for "AUTO", and an empty
// device name names none: the Voltage, Capacitive Loading and Board Trace
// pages open without one, let nothing be edited and store nothing.
TEST_F(DSET_VOLTAGE_PAGE_TEST, PagesWithoutADeviceOpenAsNotApplicable) {
  const struct {
    DEV_FAMILY_ENUM family, base;
  } families[] = {{DSET_FX_KORVEL_LP, DSET_FX_KORVEL_III}, {DSET_FX_ORSK, DSET_FX_ORSK},
                  {DSET_FX_BRELLIN, DSET_FX_BRELLIN}, {DSET_FX_KORVEL_III, DSET_FX_KORVEL_III}};
  m_options.advanced_io_timing = true;
  for (const auto& f : families)
    for (const char* part : {"AUTO", ""}) {
      SCOPED_TRACE(std::to_string(f.family) + " '" + part + "'");
      DMGR_UTILITY::destroy_device();
      m_options.acf_564 = "LVTTL";
      m_options.acf_569 = "LVDS";
      m_options.acf_567 = "";
      m_options.acf_568 = "";
      // Taken after the four options are set and before any page opens, so the comparisons below
      // show what opening the pages and pressing OK changed.
      const DSET_DEVICE_PIN_OPTIONS before = m_options;
      for (int page : {5, 6, 8}) {
        SCOPED_TRACE(page);
        open_sheet(page, f.family, part, f.base);
        // ASSERT ends the test here, before the next line would use a null page.
        ASSERT_NE(m_sheet->get_page(page), nullptr);
        for (QWidget* w : m_sheet->get_page(page)->findChildren<QWidget*>()) {
          // Labels, buttons and plain containers are passed over; the combo boxes and tables are
          // what must be disabled.
          if (qobject_cast<QComboBox*>(w) == nullptr && qobject_cast<QTableView*>(w) == nullptr) continue;
          EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString() << " can be edited";
        }
      }
      // Pressed once after the page loop, so it acts on the sheet opened last, the one on page 8.
      press_ok();
      EXPECT_EQ(m_options.acf_564, before.acf_564);
      EXPECT_EQ(m_options.acf_569, before.acf_569);
      EXPECT_EQ(m_options.acf_567, before.acf_567);
      EXPECT_EQ(m_options.acf_568, before.acf_568);
      EXPECT_EQ(m_options.cap_loading.size(), before.cap_loading.size());
    }
}

}  // namespace dset_voltage_page_test
