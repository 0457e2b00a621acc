// The Capacitive Loading page inside the options sheet, as a user works
// it: loads typed into the table, Reset and OK.
#include "dset_cap_loading_page.h"
#include "dset_io_page_harness.h"

namespace dset_cap_loading_page_test {

using namespace dset_io_page_harness;

constexpr int kPage = 5;

DSET_LOAD_STRUCT stored_load(const char* name, const char* value) {
  DSET_LOAD_STRUCT load;
  load.io_standard = name;
  load.value = load.loaded_value = value;
  return load;
}

// "standard=value" per entry, joined by ",".
std::string loads(const std::vector<DSET_LOAD_STRUCT>& list) {
  std::string s;
  for (const DSET_LOAD_STRUCT& l : list) s += (s.empty() ? "" : ",") + l.io_standard + "=" + l.value;
  return s;
}

class DSET_CAP_LOADING_PAGE_TEST : public DSET_IO_PAGE_TEST {
 protected:
  void SetUp() override {
    DSET_IO_PAGE_TEST::SetUp();
    m_options.advanced_io_timing = false;
  }
};

TEST_F(DSET_CAP_LOADING_PAGE_TEST, NotApplicableStatesShowWhyAndStoreNothing) {
  const struct {
    DEV_FAMILY_ENUM family;
    const char* part;
    bool advanced;
    const char* screenshot;
    const char* text;
  } cases[] = {
      {DSET_FX_VANTOR, DSET_FX_V1S40, true, "board_trace", "n/a use options in Board Trace Model tab"},
      {DSET_FX_VANTOR, "AUTO", true, "board_trace_auto", "n/a use options in Board Trace Model tab"},
      {DSET_FX_KORVEL_IV, "K4C30F780C7", false, "family", "n/a in Korvel IV"},
      {DSET_FX_KORVEL_III, "Auto", false, "auto", "n/a when Auto device selected"},
      // Advanced I/O timing matters only where board traces are kept.
      {DSET_FX_KORVEL_III, "auto", true, "auto_advanced", "n/a when Auto device selected"},
  };
  const std::vector<DSET_LOAD_STRUCT> loaded = {stored_load("LVTTL", "12")};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screenshot);
    m_options.advanced_io_timing = c.advanced;
    m_options.cap_loading = loaded;
    open_sheet(kPage, c.family, c.part, c.family == DSET_FX_KORVEL_IV ? DSET_FX_KORVEL_III : 0);
    EXPECT_EQ(cells(table()), std::string(c.text) + "=");
    for (const char* name : {"m_table_view", "m_reset", "m_io_standard_text", "m_desc_edit"})
      EXPECT_FALSE(find<QWidget>(name)->isEnabled()) << name;
    EXPECT_EQ(description(), "");
    expect_layout(m_sheet.get(), QString("dset_cap_loading_page_na_%1").arg(c.screenshot));
    EXPECT_FALSE(store_changes(kPage));
    press_ok();
    EXPECT_EQ(loads(m_options.cap_loading), "LVTTL=12") << "apply would remove every load";
  }
}

// Rows in the device's order; values from the record (by I/O standard in
// any case) or from the default descriptor's load.
TEST_F(DSET_CAP_LOADING_PAGE_TEST, LoadsFromTheRecordOrTheDefaults) {
  m_options.cap_loading = {stored_load("Unknown", "99"), stored_load("lvttl", "12"), stored_load("LVTTL", "13"),
                           stored_load("1.8 V", "")};
  open_sheet(kPage, DSET_FX_VANTOR, DSET_FX_V1S40);
  EXPECT_EQ(cells(table()), "SSTL-2 Class I=6,LVTTL=12,LVDS=4,LVCMOS=,HSTL-12=,1.8 V=,Mini-LVDS=")
      << "LVCMOS has a negative default load, HSTL-12 and 1.8 V none";
  EXPECT_EQ(description(), "About Output pin load.");
  EXPECT_TRUE(find<QPushButton>("m_reset")->isEnabled());
  expect_layout(m_sheet.get(), "dset_cap_loading_page");
}

TEST_F(DSET_CAP_LOADING_PAGE_TEST, EditorTakesWholeNumbersInTheVariablesRange) {
  open_sheet(kPage, DSET_FX_VANTOR, DSET_FX_V1S40);
  const struct {
    const char* keys;
    const char* cell;
  } cases[] = {
      {"-3a7", "37"},   // no sign below 0, no letters
      {"1000", "1000"},  // the top of variable 688's range
      {"0", "0"},
  };
  for (const auto& c : cases) {
    type_value(table(), "LVDS", c.keys);
    EXPECT_EQ(table()->model()->index(2, 1).data().toString(), QString(c.cell)) << c.keys;
  }
  // Above the top the editor does not give up its text.
  type_value(table(), "LVDS", "1001");
  EXPECT_EQ(table()->model()->index(2, 1).data().toString(), "0");
  QLineEdit* editor = open_editor(table());
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(DSET_CAP_LOADING_PAGE_TEST, StoreKeepsEditedAndAssignedLoads) {
  m_options.cap_loading = {stored_load("LVTTL", "12"), stored_load("LVDS", "3"), stored_load("HSTL-12", "7")};
  open_sheet(kPage, DSET_FX_VANTOR, DSET_FX_V1S40);
  type_value(table(), "SSTL-2 Class I", "8");
  type_value(table(), "LVCMOS", "15");
  // The whole-number editor never gives up an empty text; the cell emptied
  // as the editor would.
  table()->model()->setData(table()->model()->index(2, 1), QString(), Qt::EditRole);
  press_ok();
  EXPECT_TRUE(m_options.options_changed);
  EXPECT_EQ(loads(m_options.cap_loading), "SSTL-2 Class I=8,LVTTL=12,LVCMOS=15,HSTL-12=7")
      << "an edited load made empty, or one never assigned and untouched, is left out";
}

// Reset brings every row to its default; a default equal to the loaded value
// is still stored.
TEST_F(DSET_CAP_LOADING_PAGE_TEST, ResetTakesTheDefaults) {
  m_options.cap_loading = {stored_load("LVTTL", "10"), stored_load("SSTL-2 Class I", "9")};
  open_sheet(kPage, DSET_FX_VANTOR, DSET_FX_V1S40);
  type_value(table(), "LVDS", "5");
  dset_page_harness::click(find<QPushButton>("m_reset"));
  EXPECT_EQ(cells(table()), "SSTL-2 Class I=6,LVTTL=10,LVDS=4,LVCMOS=,HSTL-12=,1.8 V=,Mini-LVDS=");
  press_ok();
  EXPECT_TRUE(m_options.options_changed);
  EXPECT_EQ(loads(m_options.cap_loading), "LVTTL=10");

  // Unchanged after showing: exactly the assigned loads; never shown:
  // nothing.
  m_options.cap_loading = {stored_load("LVTTL", "12"), stored_load("LVDS", "3")};
  open_sheet(kPage, DSET_FX_VANTOR, DSET_FX_V1S40);
  press_ok();
  EXPECT_EQ(loads(m_options.cap_loading), "LVTTL=12,LVDS=3");
  m_options.cap_loading = {stored_load("LVTTL", "12")};
  open_sheet(0, DSET_FX_VANTOR, DSET_FX_V1S40);
  EXPECT_FALSE(store_changes(kPage));
  press_ok();
  EXPECT_EQ(loads(m_options.cap_loading), "LVTTL=12");
}

}  // namespace dset_cap_loading_page_test
