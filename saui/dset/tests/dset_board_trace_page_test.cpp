// The Board Trace Model page inside the options sheet, as a user works it:
// I/O standards chosen with keys, values typed into the table, Reset and OK.
#include "dset_board_trace_page.h"
#include "dset_io_page_harness.h"

namespace dset_board_trace_page_test {

using namespace dset_io_page_harness;

// The id by which the harness opens this page and asks it to store; the sheet reports the same
// number as its current page id.
constexpr int kPage = 6;

// value and loaded_value start out equal, as for a parameter that was loaded and not edited since.
// The page tells the two states apart when it stores, so a test that set only one of them would
// begin with an edit.
DSET_BOARD_PARAM stored_param(int variable, int model, const char* value) {
  DSET_BOARD_PARAM p;
  p.variable = variable;
  p.model_enum = model;
  p.value = p.loaded_value = value;
  return p;
}

// The name is passed apart from the enum so that a test can spell a standard in another case, such
// as "lvttl" with DSET_FX_IO_LVTTL.
DSET_BOARD_INFO stored_record(const char* name, DEV_IO_STANDARD_ENUM io, std::vector<DSET_BOARD_PARAM> params) {
  DSET_BOARD_INFO r;
  r.io_standard = name;
  r.io_standard_enum = io;
  r.params = std::move(params);
  return r;
}

// "standard: variable/model=value ..." per record, joined by "; ".
std::string records(const std::vector<DSET_BOARD_INFO>& list) {
  std::string s;
  for (const DSET_BOARD_INFO& r : list) {
    // A record without parameters still leaves its name and colon, so "LVDS:" in an expected text
    // means that a record exists and is empty.
    s += (s.empty() ? "" : "; ") + r.io_standard + ":";
    for (const DSET_BOARD_PARAM& p : r.params)
      s += " " + std::to_string(p.variable) + "/" + std::to_string(p.model_enum) + "=" + p.value;
  }
  return s;
}

class DSET_BOARD_TRACE_PAGE_TEST : public DSET_IO_PAGE_TEST {
 protected:
  void SetUp() override {
    DSET_IO_PAGE_TEST::SetUp();
    m_options.advanced_io_timing = true;
    // These four voltages are the source of the defaults shown in the table: "1.65V" appears there
    // as "1.65v (default)" in the near-end rise row, and the others fill the near-end fall and the
    // two far-end rows.
    m_options.acf_1501_arg4 = "1.65V";
    m_options.acf_1501_arg5 = "1.6V";
    m_options.acf_1502_arg4 = "0.9V";
    m_options.acf_1502_arg5 = "0.8V";
    m_options.acf_1500 = 429;
  }
  QComboBox* standards() { return find<QComboBox>("m_io_cbox"); }
};

// In these states the table holds the reason in place of parameters, one row per line of text with
// an empty value, which is why each line ends in "=". The page must then store nothing: with no
// parameters on show, storing would drop what was loaded.
TEST_F(DSET_BOARD_TRACE_PAGE_TEST, NotApplicableStatesShowWhyAndStoreNothing) {
  const struct {
    DEV_FAMILY_ENUM family;
    const char* part;
    bool advanced;
    const char* screenshot;
    std::string rows;
  } cases[] = {
      {DSET_FX_KORVEL_III, "K3C16F484C6", true, "family", "n/a in Korvel III="},
      {DSET_FX_VANTOR, DSET_FX_V1S40, false, "advanced_off",
       "Board trace model assignments are ignored when Advanced I/O Timing=,"
       "is disabled. In order to use Advanced I/O Timing, turn on the=,"
       "'Enable Advanced I/O Timing' option on the Chronwick Timing Analyzer=,"
       "page of the Settings dialog box.="},
      {DSET_FX_VANTOR, "auto", true, "auto", "n/a when Auto device selected="},
  };
  const std::vector<DSET_BOARD_INFO> loaded = {
      stored_record("LVTTL", DSET_FX_IO_LVTTL, {stored_param(1510, 1, "1.5IN")})};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screenshot);
    m_options.advanced_io_timing = c.advanced;
    // Set anew for each case before the sheet opens, since the case before ended with OK on the
    // same options.
    m_options.board_trace = loaded;
    open_sheet(kPage, c.family, c.part);
    EXPECT_EQ(cells(table()), c.rows);
    for (const char* name : {"m_io_cbox", "m_table_view", "m_reset", "m_io_label", "m_table_label", "m_desc_edit"})
      EXPECT_FALSE(find<QWidget>(name)->isEnabled()) << name;
    EXPECT_EQ(description(), "");
    EXPECT_EQ(standards()->count(), 0);
    expect_layout(m_sheet.get(), QString("dset_board_trace_page_na_%1").arg(c.screenshot));
    EXPECT_FALSE(store_changes(kPage));
    press_ok();
    EXPECT_FALSE(m_sheet->isVisible());
    EXPECT_EQ(records(m_options.board_trace), records(loaded)) << "apply would remove every assignment";
  }
}

TEST_F(DSET_BOARD_TRACE_PAGE_TEST, StandardsSortedWithLvttlFirstInAnyCase) {
  open_sheet(kPage, DSET_FX_VANTOR, DSET_FX_V1S40);
  EXPECT_EQ(items(standards()),
            QStringList({"1.8 V", "HSTL-12", "LVCMOS", "LVDS", "LVTTL", "Mini-LVDS", "SSTL-2 Class I"}))
      << "differential and single-ended; PCI-X is not usable";
  EXPECT_EQ(standards()->currentText(), "LVTTL");
  expect_layout(m_sheet.get(), "dset_board_trace_page");

  // Single-ended only; LVTTL named in another case is still the first choice.
  DEV_IO_STANDARD_ROW lvttl = *DEV_DATABASE::io_standard(DSET_FX_IO_LVTTL);
  // The choice of LVTTL ignores case but the sorting does not: "lvTTL" moves behind "SSTL-2 Class
  // I", because lower-case letters sort after capitals, and is still the entry selected.
  lvttl.name = "lvTTL";
  DEV_DATABASE::add_io_standard(lvttl);
  open_sheet(kPage, DSET_FX_VANTOR_SE, DSET_FX_VSE20);
  EXPECT_EQ(items(standards()), QStringList({"1.8 V", "HSTL-12", "LVCMOS", "SSTL-2 Class I", "lvTTL"}));
  EXPECT_EQ(standards()->currentText(), "lvTTL");

  // Without LVTTL the first entry.
  DEV_DEVICE_ROW device = *DEV_DATABASE::device(3811);
  // SSTL-2 is named first here and LVCMOS is expected, so the fallback is the first entry of the
  // sorted list, not the first one the device names.
  device.io_standards = {DSET_FX_IO_SSTL2, DSET_FX_IO_LVCMOS};
  DEV_DATABASE::add_device(device);
  open_sheet(kPage, DSET_FX_VANTOR_SE, DSET_FX_VSE20);
  EXPECT_EQ(standards()->currentText(), "LVCMOS");
}

TEST_F(DSET_BOARD_TRACE_PAGE_TEST, ValuesAndDefaultsShownInLowerCaseAndStoredAsLoaded) {
  // The record "lvttl" is matched to the device's LVTTL despite its case. Its 1501/21 value takes
  // the place of the 1.6V default from SetUp, so that row shows "1.55v" without the marker.
  m_options.board_trace = {
      stored_record("lvttl", DSET_FX_IO_LVTTL, {stored_param(1510, 1, "1.5IN"), stored_param(1501, 21, "1.55V")}),
      stored_record("SSTL-2 Class I", DSET_FX_IO_SSTL2, {stored_param(1514, 5, "3 PF")})};
  open_sheet(kPage, DSET_FX_VANTOR, DSET_FX_V1S40);
  EXPECT_EQ(cells(table()),
            "Near-end trace length=1.5in,"
            "Near-end trace inductance=3.1 nh,"
            "Near-end trace capacitance=,"
            "Near-end measurement voltage(rise)=1.65v (default),"
            "Near-end measurement voltage(fall)=1.55v,"
            "Far-end measurement voltage(rise)=0.9v (default),"
            "Far-end measurement voltage(fall)=0.8v (default),"
            "Measurement edge=falling (default)");
  EXPECT_EQ(description().rfind("Specifies board trace, termination, and capacitive load parameters for each I/O "
                                "standard.  Note: These settings affect Advanced I/O Timing only",
                                0),
            0u)
      << description();
  dset_page_harness::click_row(table(), "Near-end trace inductance");
  EXPECT_EQ(description(), "About Near-end trace inductance.");
  // Focus on the standards box brings back the description of the page, which the click on a row
  // had replaced.
  standards()->setFocus();
  QApplication::processEvents();
  EXPECT_NE(description().find("Board trace model parameters are ignored"), std::string::npos);

  choose(standards(), "SSTL-2 Class I");
  EXPECT_EQ(cells(table()),
            "Near-end trace length=1 in,Far-end capacitance=3 pf,"
            "Near-end measurement voltage(rise)=1.65v (default),Near-end measurement voltage(fall)=1.6v (default)");
  press_ok();
  EXPECT_FALSE(m_sheet->isVisible());
  EXPECT_TRUE(m_options.options_changed);
  EXPECT_EQ(records(m_options.board_trace),
            "SSTL-2 Class I: 1514/5=3 PF; LVTTL: 1510/1=1.5IN 1501/21=1.55V; LVDS:; LVCMOS:; HSTL-12:; 1.8 V:; "
            "Mini-LVDS:")
      << "untouched values go back as loaded, not lowered";
}

TEST_F(DSET_BOARD_TRACE_PAGE_TEST, IllegalValueBlocksTheSwitchAndTheOk) {
  MSG_CAPTURE msgs;
  open_sheet(kPage, DSET_FX_VANTOR, DSET_FX_V1S40);
  // The editor lets this through since a text with one point passes while typing. Legality is
  // checked later, when the user leaves the standard or presses OK.
  type_value(table(), "Near-end trace inductance", "1.5 xyz");
  EXPECT_EQ(table()->model()->index(1, 1).data().toString(), "1.5 xyz");
  choose(standards(), "LVDS");
  EXPECT_EQ(standards()->currentText(), "LVTTL") << "the shown standard comes back";
  ASSERT_EQ(msgs.prompted().size(), 1u);
  EXPECT_EQ(msgs.prompted()[0].id, 253019u);
  EXPECT_EQ(msgs.prompted()[0].text,
            "Value Near-end trace inductance, value, 1.5 xyz, are illegal. Enter a legal value or leave it blank to set "
            "to the default value.");
  QLineEdit* editor = open_editor(table());
  ASSERT_NE(editor, nullptr) << "the editor opens on the value";
  EXPECT_EQ(editor->text(), "1.5 xyz");
  EXPECT_EQ(table()->currentIndex().row(), 1);

  // OK keeps the sheet open on this page; the value is still there.
  QTest::keyClick(editor, Qt::Key_Escape);
  // Another page is brought up first, so that the return to this page below can be put down to OK.
  m_sheet->set_current_page(0);
  press_ok();
  EXPECT_TRUE(m_sheet->isVisible());
  EXPECT_EQ(m_sheet->get_current_page_id(), kPage);
  ASSERT_EQ(msgs.prompted().size(), 2u);
  EXPECT_EQ(msgs.prompted()[1].id, 253019u);

  type_value(table(), "Near-end trace inductance", "2.5 nh");
  press_ok();
  EXPECT_FALSE(m_sheet->isVisible());
  // Still two messages: the corrected value raised no third one.
  EXPECT_EQ(msgs.prompted().size(), 2u);
  ASSERT_GE(m_options.board_trace.size(), 2u);
  EXPECT_EQ(records({m_options.board_trace[1]}), "LVTTL: 1511/2=2.5 nh");
}

// Reset discards both kinds of change: the loaded 1510/1 falls back from "1.5IN" to the default
// "0.5 in", and the capacitance just typed becomes blank again. Defaults put in by Reset are not
// stored, so LVTTL ends as an empty record.
TEST_F(DSET_BOARD_TRACE_PAGE_TEST, ResetTouchesOnlyTheShownStandard) {
  m_options.board_trace = {
      stored_record("LVTTL", DSET_FX_IO_LVTTL, {stored_param(1510, 1, "1.5IN")}),
      stored_record("SSTL-2 Class I", DSET_FX_IO_SSTL2, {stored_param(1510, 1, "2 in")})};
  open_sheet(kPage, DSET_FX_VANTOR, DSET_FX_V1S40);
  type_value(table(), "Near-end trace capacitance", "4.5 pf");
  dset_page_harness::click(find<QPushButton>("m_reset"));
  EXPECT_EQ(cells(table()).rfind(
                "Near-end trace length=0.5 in,Near-end trace inductance=3.1 nh,Near-end trace capacitance=,", 0),
            0u)
      << cells(table());
  press_ok();
  EXPECT_EQ(records({m_options.board_trace[0], m_options.board_trace[1]}), "SSTL-2 Class I: 1510/1=2 in; LVTTL:")
      << "the reset assignment goes, the other standard's stays";
}

TEST_F(DSET_BOARD_TRACE_PAGE_TEST, StoreKeepsTheEditedAndTheAssignedParameters) {
  m_options.board_trace = {stored_record("LVTTL", DSET_FX_IO_LVTTL, {stored_param(1510, 1, "1.5IN")}),
                           stored_record("LVDS", DSET_FX_IO_LVDS, {stored_param(1514, 5, "2 pf")})};
  open_sheet(kPage, DSET_FX_VANTOR, DSET_FX_V1S40);
  type_value(table(), "Near-end trace inductance", "4.5 NH");
  choose(standards(), "LVDS");
  EXPECT_EQ(standards()->currentText(), "LVDS");
  // Emptying an assigned value does not remove the parameter: it stays in the record as "1514/5="
  // with an empty value.
  type_value(table(), "Far-end capacitance", "");
  choose(standards(), "LVTTL");
  // The model was filled again on the way back from LVDS, which is where "4.5 NH" became lower
  // case. The loaded "1.5IN" was not edited, so it keeps its spelling through the same round trip.
  EXPECT_EQ(table()->model()->index(1, 1).data().toString(), "4.5 nh") << "the edit was kept in the record";
  press_ok();
  EXPECT_EQ(records({m_options.board_trace[1], m_options.board_trace[2]}),
            "LVTTL: 1510/1=1.5IN 1511/2=4.5 nh; LVDS: 1514/5=")
      << "an edited value shown again is taken as shown; one emptied is stored empty";

  // A page never shown stores nothing.
  m_options.board_trace.clear();
  open_sheet(0, DSET_FX_VANTOR, DSET_FX_V1S40);
  EXPECT_FALSE(store_changes(kPage));
  press_ok();
  EXPECT_TRUE(m_options.board_trace.empty());
}

}  // namespace dset_board_trace_page_test
