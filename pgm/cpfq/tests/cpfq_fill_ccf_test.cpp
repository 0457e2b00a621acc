// The conversion request that Generate fills from a tree (the stand-in's
// call log), the settings read from the options, the partial-
// reconfiguration outputs and the Generate rule for CvP with design
// security.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdio>

#include "cpfq_generate_fixture.h"
#include "cpfq_library.h"
#include "gui_config.h"
#include "pgm_chain_element.h"
#include "pgmio_pr_interface.h"

namespace cpfq_fill_ccf_test {

using CALLS = std::vector<std::string>;

// These helpers turn the stub's call log into something comparable: fill() runs fill_ccf and cuts
// the log in two, while page_calls(), add_sof() and join() build the expected second half from the
// window's own page records. Since the comparison is by whole vectors, the order of the calls
// counts as much as their arguments.
class CpfqFillCcfTest : public CpfqGenerateFixture {
 protected:
  // The calls of one fill of a fresh request, from the first call after the
  // global settings (set_user_code) to the pre-check; the global settings
  // themselves in *globals.
  CALLS fill(bool* result, CALLS* globals = nullptr) {
    // The log is cleared after the request is built, so nothing its constructor may log ends up in
    // the compared calls.
    PGMIO_CCF request(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
    pgmio_stub_clear();
    *result = m_window->fill_ccf(&request);
    const std::vector<std::string>& log = pgmio_stub_log();
    CALLS walk, head;
    bool in_walk = false;
    for (const std::string& call : log) {
      (in_walk ? walk : head).push_back(call);
      // The flag is set after the call has been stored, so set_user_code itself is the last entry
      // of the head and the walk starts with the call after it. If set_user_code were not logged,
      // the walk would come back empty and the head would hold the whole log.
      if (call.rfind("PGMIO_CCF::set_user_code(", 0) == 0) in_walk = true;
    }
    if (globals != nullptr) *globals = head;
    return walk;
  }
  // The page calls for the page record of top-level row `row` as page `n`.
  CALLS page_calls(int row, int n) const {
    // The addressing scheme, addresses and page name come from the window's record of the row, so
    // the tests don't hard-code them. The row and n are separate because a page's place in the
    // tree and its number in the request can differ.
    const CPFQ_FRAME_WND::TREE_ITEM* page = m_window->get_item_data(top(row));
    char text[200];
    // The page count is raised before the page is selected, so page n is announced as n + 1 pages:
    // for n = 1 that is set_n_pages(2), then set_page(1).
    CALLS out = {"PGMIO_CCF::set_n_pages(" + std::to_string(n + 1) + ")",
                 "PGMIO_CCF::set_page(" + std::to_string(n) + ")",
                 "PGMIO_CCF::set_addr_scheme(" + std::to_string(page->page_addressing) + ")"};
    std::snprintf(text, sizeof text, "PGMIO_CCF::set_start_address(0x%08X)", page->start_address);
    out.push_back(text);
    std::snprintf(text, sizeof text, "PGMIO_CCF::set_end_address(0x%08X)", page->end_address);
    out.push_back(text);
    // A page record has eight flags, and each one that is set gives three calls. With n = 1 and
    // only pages[0] set, these are set_page_table(1, 0), set_page_number(1, 0) and
    // set_page_user_name(1, ...). The name call carries no flag index, so it repeats unchanged for
    // a record with several flags.
    for (int i = 0; i < 8; ++i) {
      if (!page->pages[i]) continue;
      const std::string at = std::to_string(n) + ", " + std::to_string(i);
      out.push_back("PGMIO_CCF::set_page_table(" + at + ")");
      out.push_back("PGMIO_CCF::set_page_number(" + at + ")");
      out.push_back("PGMIO_CCF::set_page_user_name(" + std::to_string(n) + ", \"" + page->page_name.toStdString() +
                    "\")");
    }
    return out;
  }
  // Concatenates the parts in the order given, without separators or sorting, so the argument
  // order is the expected call order.
  static CALLS join(std::initializer_list<CALLS> parts) {
    CALLS out;
    for (const CALLS& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  // The numbers are the position within the lane, the lane and the page, in that order. A page
  // without lanes uses lane 0.
  static std::string add_sof(const std::string& file, int position, int lane, int page) {
    return "PGMIO_CCF::add_sof_file(\"" + file + "\", " + std::to_string(position) + ", " + std::to_string(lane) +
           ", " + std::to_string(page) + ")";
  }
  // The first file of a top-level row's page (or of its lane `lane`).
  std::string file_in(int row, int lane = -1) const {
    // With the default lane of -1 the files sit directly under the page row; otherwise they are
    // one level deeper, under the lane row. The row must have a file, since its first child is
    // read without a check.
    QModelIndex parent = top(row);
    if (lane >= 0) parent = below(parent, lane);
    return m_window->get_item_data(below(parent, 0))->path.text();
  }
};

// Goes through an SRAM output, a flash POF with lanes, a remote update and a flash loader in the
// same window. Choosing the next type starts a new tree, as the files of the previous one don't
// turn up in the next expected walk. The last part relies on the flash loader tree still being in
// place.
TEST_F(CpfqFillCcfTest, EachTreeGivesItsCallSequence) {
  open_window();
  const CALLS precheck = {"PGMIO_CCF::precheck_list()"};

  // SRAM output, two files on the only page of a 1-bit mode.
  choose(type_combo(), CPFQ_TYPE_HEXOUT);
  set_output(path("s.hexout"));
  add_file_at(top(0), sof("a.sof", "KFX17", {1}));
  // The new file is added with a.sof as the current row, so it lands behind it and gets position
  // 1. Adding at the page row would put it in front.
  add_file_at(below(top(0), 0), sof("b.sof", "KFX1", {2}));
  bool ok = false;
  CALLS globals;
  CALLS walk = fill(&ok, &globals);
  EXPECT_TRUE(ok);
  EXPECT_EQ(walk,
            join({page_calls(0, 0), {add_sof(path("a.sof"), 0, 0, 0), add_sof(path("b.sof"), 1, 0, 0)}, precheck}));
  // The global settings from the defaults of the window and its options
  // (an SRAM output has its memory-map box off).
  ASSERT_FALSE(check_box(4)->isChecked());
  const std::string output = m_window->get_output_path().text();
  // Compares the complete list, so an added, dropped or reordered global setting fails here.
  // set_user_code must stay the last entry, because fill() splits the log at it.
  EXPECT_EQ(
      globals,
      (CALLS{"PGMIO_CCF::set_output_file(\"" + output + "\")",
             "PGMIO_CCF::set_flag(0x00000001, 0)",
             "PGMIO_CCF::set_device(\"" + device_combo()->currentText().toStdString() + "\")",
             "PGMIO_CCF::set_flag(0x00000040, 0)",
             "PGMIO_CCF::set_flag(0x00000080, 0)",
             "PGMIO_CCF::set_flag(0x00000100, 0)",
             "PGMIO_CCF::set_flag(0x00000001, 1)",
             "PGMIO_CCF::set_flag(0x00000010, 0)",
             "PGMIO_CCF::set_width(1)",
             "PGMIO_CCF::set_passive_prog_mode(" +
                 std::to_string(CPFQ_MODES[m_window->mode_of_position(m_window->get_mode_position())].scheme) + ")",
             "PGMIO_CCF::set_hex_start_address(0x00000000)",
             "PGMIO_CCF::set_hex_address_count_down(0)",
             "PGMIO_CCF::set_nand(0, 0x00000000, 0xFFFFFFFF, 0xFFFFFFFF, " +
                 [] {
                   // The reserved size is computed by the window's own function from the same
                   // 0xFFFFFFFF that appears in the call, so the test checks that the result is
                   // passed on, not the formula.
                   char t[16];
                   std::snprintf(t, sizeof t, "0x%08X", CPFQ_FRAME_WND::nand_reserved_size(0xFFFFFFFFu));
                   return std::string(t);
                 }() +
                 ")",
             "PGMIO_CCF::set_low_voltage_eprom(1)",
             "PGMIO_CCF::set_auto_inc_user_code(1)",
             "PGMIO_CCF::set_prog_res(1)",
             "PGMIO_CCF::use_chksum_as_usercode(0)",
             "PGMIO_CCF::set_use_compression(0)",
             "PGMIO_CCF::set_int_clk_freq(\"10 MHz\")",
             "PGMIO_CCF::set_ext_clk(0)",
             "PGMIO_CCF::set_freq_div(1)",
             "PGMIO_CCF::set_user_code(0xFFFFFFFF)"}));

  // A flash POF in 4-bit mode: "Options" sets the option data, the lanes
  // count from 0 and each lane's positions from 0.
  choose(type_combo(), CPFQ_TYPE_POF);
  choose(device_combo(), "KFDE16");
  choose(mode_combo(), "4-bit Passive Serial");
  // The page is looked up by name because the "Options" row comes first in this tree, so the SOF
  // page is not row 0.
  int page = top_row_named("SOF Data");
  add_file_at(below(top(page), 0), sof("c.sof", "KFX17", {3}));
  // Lane 1 is left empty on purpose of the numbering: it gives no call, yet the files of the next
  // lane still carry lane 2. Position counting restarts there, so d.sof is 0 and e.sof is 1.
  add_file_at(below(top(page), 2), sof("d.sof", "KFX17", {4}));
  add_file_at(below(below(top(page), 2), 0), sof("e.sof", "KFX1", {5}));
  ASSERT_EQ(top(0).data().toString(), "Options");
  walk = fill(&ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(walk,
            join({{"PGMIO_CCF::set_flag(0x00000001, 1)"},
                  page_calls(page, 0),
                  {add_sof(path("c.sof"), 0, 0, 0), add_sof(path("d.sof"), 0, 2, 0), add_sof(path("e.sof"), 1, 2, 0)},
                  precheck}));

  // A remote update: the POF is page 0 before the settings, the SOF page
  // is page 1 of the walk.
  choose(type_combo(), CPFQ_TYPE_POF_REMOTE_UPDATE);
  add_file_at(top(0), sof("f.pof", "KFDS16A", {6}, PGMIO_UPDATE_REMOTE));
  page = top_row_named("SOF Data");
  add_file_at(top(page), sof("g.sof", "KFX17", {7}, PGMIO_UPDATE_REMOTE));
  walk = fill(&ok, &globals);
  EXPECT_TRUE(ok);
  // The POF's page calls are expected among the globals, ahead of set_user_code, and not in the
  // walk.
  const CALLS pof_page = page_calls(0, 0);
  CALLS expected_head = {"PGMIO_CCF::set_flag(0x00000002, 1)", "PGMIO_CCF::set_diff_path(\"\")"};
  expected_head.insert(expected_head.end(), pof_page.begin(), pof_page.end());
  expected_head.push_back(add_sof(path("f.pof"), 0, 0, 0));
  // The offset 6 skips the calls in front of the POF block. In the SRAM list above, the same
  // stretch is the output file, a flag, the device and three more flags.
  EXPECT_EQ(CALLS(globals.begin() + 6, globals.begin() + 6 + static_cast<std::ptrdiff_t>(expected_head.size())),
            expected_head);
  // Page 0 is already taken by the POF, so the SOF page is built with n = 1: its first call is
  // set_n_pages(2) and its file is added to page 1 at position 0.
  EXPECT_EQ(walk, join({page_calls(page, 1), {add_sof(file_in(page), 0, 0, 1)}, precheck}));

  // A flash loader with its device: the helper device goes to the request.
  choose(type_combo(), CPFQ_TYPE_JIC);
  THR_DRL library = cpfq_load_library("prog_window_ui.dll");
  ASSERT_NE(library, nullptr) << thr_drl_get_error();
  typedef void (*SELECT_FN)(const char*);
  SELECT_FN select = reinterpret_cast<SELECT_FN>(thr_drl_find_function(library, "pgmwq_select_device_and_close"));
  ASSERT_NE(select, nullptr);
  const int loader = top_row_named("Flash Loader");
  click_row(top(loader));
  // The device is handed over before "add file" is clicked. The library may be unloaded only after
  // this call, since the function pointer leads into it.
  select("KFX17");
  click("add file");
  thr_drl_unload(library);
  page = top_row_named("SOF Data");
  add_file_at(top(page), sof("h.sof", "KFX17", {8}));
  walk = fill(&ok);
  EXPECT_TRUE(ok);
  // The helper device comes first in the walk, before the page calls, and the loader row takes no
  // page number: the SOF page is still page 0.
  EXPECT_EQ(walk, join({{"PGMIO_CCF::set_hlpr_device(\"KFX17\")"},
                        page_calls(page, 0),
                        {add_sof(path("h.sof"), 0, 0, 0)},
                        precheck}));
  // Generated: the indirect configuration file reads back in our form.
  const std::string jic = path("flash.jic");
  set_output(jic);
  {
    MSG_CAPTURE capture;
    generate();
    ASSERT_EQ(capture.prompted().size(), 1u);
    EXPECT_EQ(capture.prompted()[0].text, "Generated " + jic + " successfully");
  }
  PGMIO_TEXT_FILE back;
  ASSERT_TRUE(pgmio_text_file_read(jic, &back, nullptr));
  EXPECT_EQ(back.device, device_combo()->currentText().toStdString());
  // The one data byte is the 8 written into h.sof, which shows that the file's content went
  // through the conversion and not just its name.
  EXPECT_EQ(back.data, std::vector<std::uint8_t>{8});
  EXPECT_EQ(back.places, (std::vector<PGMIO_TEXT_PLACE>{{0, 0, 0, 0, 0, 1}}));
  check_window_layout("cpfq_fill_ccf_jic");

  // The pre-check's code decides, the walk having passed.
  const struct {
    int code;
    bool result;
  } codes[] = {{0, true}, {2, false}, {13, false}, {99, false}};
  // The tree is unchanged from the JIC case, so the pre-check code is the one thing that varies.
  // Code 0 alone among these gives true; 99 stands with the others as a failure.
  for (const auto& c : codes) {
    PGMIO_CCF request(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
    pgmio_stub_set_precheck(c.code);
    EXPECT_EQ(m_window->fill_ccf(&request), c.result) << c.code;
  }
  // Puts the pre-check back to passing, so the code 99 of the last round is not left behind in the
  // stub.
  pgmio_stub_set_precheck(0);
}

// User code and clock as the configuration-device options dialog leaves
// them, read into the request.
TEST_F(CpfqFillCcfTest, UserCodeAndClockSourceAreReadFromTheOptions) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_POF);
  choose(device_combo(), "KFDE16");
  add_file_at(top(top_row_named("SOF Data")), sof("a.sof", "KFX17", {1}));
  // The user code is read as hexadecimal and padded to eight digits: "C0FFEE" becomes 0x00C0FFEE
  // and "7" becomes 0x00000007. The divisor loses its trailing zero, so "16.0" is logged as 16.
  const struct {
    const char* user_code;
    const char* source;
    const char* divisor;
    CALLS calls;
  } cases[] = {
      {"C0FFEE",
       "External",
       "2.5",
       {"PGMIO_CCF::set_ext_clk(1)", "PGMIO_CCF::set_freq_div(2.5)", "PGMIO_CCF::set_user_code(0x00C0FFEE)"}},
      {"7",
       "Internal",
       "16.0",
       {"PGMIO_CCF::set_ext_clk(0)", "PGMIO_CCF::set_freq_div(16)", "PGMIO_CCF::set_user_code(0x00000007)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user_code);
    run_modal<QDialog>("&Options...", [&c](QDialog* d) {
      // The button is clicked before the edit is filled.
      d->findChild<QRadioButton*>("m_jtag_button")->click();
      QLineEdit* code = d->findChild<QLineEdit*>("m_jtag_edit");
      code->setFocus();
      // The old text is selected so that typing replaces it. In the second round the field may
      // still hold the first code, and "7" must not be appended to it.
      code->selectAll();
      QTest::keyClicks(code, c.user_code);
      QComboBox* source = d->findChild<QComboBox*>("m_clk_source_cbox");
      // findText gives -1 for an unknown text, which would clear the selection, so the texts in
      // the table must match the entries of the box.
      source->setCurrentIndex(source->findText(c.source));
      QComboBox* divisor = d->findChild<QComboBox*>("m_clk_divide_cbox");
      divisor->setCurrentIndex(divisor->findText(c.divisor));
      d->findChild<QAbstractButton*>("m_ok_button")->click();
    });
    // Confirms that OK stored the choice before the request is filled, so a failure in the dialog
    // is not mistaken for one in fill_ccf.
    ASSERT_EQ(m_window->get_cdo_options().clock_source, c.source);
    bool ok = false;
    CALLS globals;
    fill(&ok, &globals);
    CALLS got;
    // Keeps just the three calls under test, in log order, so changes to other global settings
    // don't affect this test.
    for (const std::string& call : globals)
      if (call.find("set_ext_clk") != std::string::npos || call.find("set_freq_div") != std::string::npos ||
          call.find("set_user_code") != std::string::npos)
        got.push_back(call);
    EXPECT_EQ(got, c.calls);
  }
}

TEST_F(CpfqFillCcfTest, PmsfInputsAreCheckedBeforeGeneration) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_PMSF);
  const std::string output = path("out.pmsf");
  set_output(output);
  add_file_at(top(top_row_named("SOF Data")), sof("design.sof", "KFX17", {0xFF, 0x0F}));
  {
    // Without an MSF: after the overwrite question for an existing output.
    text_file("out.pmsf", "old");
    MSG_CAPTURE capture;
    generate();
    // Two prompts in this order: the question about the existing file, then the refusal. The old
    // content must survive, so agreeing to overwrite does not by itself touch the file.
    ASSERT_EQ(capture.prompted().size(), 2u);
    EXPECT_EQ(capture.prompted()[0].id, 206001u);
    EXPECT_EQ(capture.prompted()[1].id, 206025u);
    EXPECT_EQ(capture.prompted()[1].text, "No input file specified");
    EXPECT_EQ(slurp(output), "old");
    // With the old output gone, the next run asks no overwrite question and its refusal is the
    // single prompt.
    std::remove(output.c_str());
  }
  // An MSF of a device whose name differs only in case.
  add_file_at(top(top_row_named("MSF Data")), sof("mask.msf", "kfx17", {0xF0, 0xF0}));
  {
    MSG_CAPTURE capture;
    generate();
    ASSERT_EQ(capture.prompted().size(), 1u);
    EXPECT_EQ(capture.prompted()[0].id, 11571u);
    // The device names are compared with case, so "kfx17" and "KFX17" count as different devices.
    // The refusal comes before any output file is created.
    EXPECT_EQ(capture.prompted()[0].text, "Found mismatched device name for MSF and SOF files. MSF: kfx17, SOF: KFX17");
    EXPECT_FALSE(std::ifstream(output).good());
  }
  // The matching MSF: the masked design is written.
  const int msf_area = top_row_named("MSF Data");
  // The mismatched MSF is taken out first, so the new one is the area's sole file.
  click_row(below(top(msf_area), 0));
  click("Remove");
  add_file_at(top(msf_area), sof("mask2.msf", "KFX17", {0xF0, 0x33}));
  MSG_CAPTURE capture;
  generate();
  ASSERT_EQ(capture.prompted().size(), 1u);
  EXPECT_EQ(capture.prompted()[0].text, "Generated " + output + " successfully");
  PGMIO_TEXT_FILE back;
  ASSERT_TRUE(pgmio_text_file_read(output, &back, nullptr));
  // The mask is applied byte by byte as an AND: 0xFF & 0xF0 = 0xF0 and 0x0F & 0x33 = 0x03.
  EXPECT_EQ(back.data, (std::vector<std::uint8_t>{0xF0, 0x03}));
  check_window_layout("cpfq_generate_pmsf");
}

TEST_F(CpfqFillCcfTest, AMergeNeedsTwoInputs) {
  open_window();
  // Both merges follow the same rule, so the same steps run for MSF and PMSF, with the area name
  // and file extension taken from the table.
  const struct {
    int type;
    const char* area;
    const char* extension;
  } cases[] = {{CPFQ_TYPE_MSF, "MSF Data", "msf"}, {CPFQ_TYPE_MERGED_PMSF, "PMSF Data", "pmsf"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area);
    choose(type_combo(), c.type);
    const std::string output = path(std::string("merged.") + c.extension);
    set_output(output);
    const int area = top_row_named(c.area);
    // A single input is refused with a prompt and leaves no output, so the second run below meets
    // no overwrite question.
    add_file_at(top(area), sof(std::string("one.") + c.extension, "KFX17", {1, 2}, 0, PGMIO_CAPABILITY_PR_IMAGE));
    {
      MSG_CAPTURE capture;
      generate();
      ASSERT_EQ(capture.prompted().size(), 1u);
      EXPECT_EQ(capture.prompted()[0].id, 12403u);
      EXPECT_EQ(capture.prompted()[0].text, "You must specify two or more data input files");
      EXPECT_FALSE(std::ifstream(output).good());
    }
    add_file_at(top(area), sof(std::string("two.") + c.extension, "KFX17", {3}, 0, PGMIO_CAPABILITY_PR_IMAGE));
    MSG_CAPTURE capture;
    generate();
    ASSERT_EQ(capture.prompted().size(), 1u);
    EXPECT_EQ(capture.prompted()[0].text, "Generated " + output + " successfully");
    PGMIO_TEXT_FILE back;
    ASSERT_TRUE(pgmio_text_file_read(output, &back, nullptr));
    EXPECT_EQ(back.places.size(), 2u);
    // Two bytes from the first file and one from the second make three, with one place recorded
    // for each input.
    EXPECT_EQ(back.data.size(), 3u);
    const std::vector<std::string> merges = calls("PGMIO_PR_INTERFACE::merge_pr_files");
    ASSERT_FALSE(merges.empty());
    // The last logged merge belongs to this round. Its argument tells the kinds apart: 0 for MSF
    // files, 1 for PMSF files.
    EXPECT_NE(merges.back().find(std::string(", ") + (c.type == CPFQ_TYPE_MSF ? "0" : "1")), std::string::npos);
  }
}

// Generate with CvP and design security by the design's active-serial
// clock, the ini switch and the remembered volatile-key choice.
TEST_F(CpfqFillCcfTest, CvpWithDesignSecurityChecksTheClock) {
  open_window();
  // The remembered key choice is written and removed below, so the settings are moved to the
  // test's own directory first. The end of the test undoes this.
  cfgq_set_settings_directory(QString::fromStdString(path("settings")));
  QPushButton* generate_button = button("&Generate");
  // The external clock refuses unless the ini switch allows it. An internal clock with setting 3
  // leaves Generate enabled with a message; with setting 1 the volatile-key choice decides, and no
  // remembered choice counts as volatile. The last two rows use an external clock but get no
  // message, because the check needs both a CvP image and encryption.
  const struct {
    const char* what;
    bool cvp_image;
    bool encryption;
    bool external;
    std::uint32_t setting;
    const char* volatile_choice;  // remembered value, "" none
    bool allow_external;
    bool enabled;
    std::vector<std::uint32_t> messages;
  } cases[] = {
      {"external clock", true, true, true, 0, "", false, false, {11980}},
      {"external clock allowed", true, true, true, 0, "", true, true, {}},
      {"internal setting 3", true, true, false, 3, "", false, true, {11988}},
      {"slow clock, volatile keys by default", true, true, false, 1, "", false, true, {11983}},
      {"slow clock, non-volatile keys", true, true, false, 1, "false", false, false, {11981}},
      {"not a CvP image", false, true, true, 0, "", false, true, {}},
      {"not encrypted", true, false, true, 0, "", false, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A refusing row leaves the button disabled, so it is enabled again for each row; otherwise
    // the next row would see the previous result.
    generate_button->setEnabled(true);
    cfg_set_value("PGM_CVP_DS_ALLOW_EXT_SPI_CLK", c.allow_external ? "on" : "off");
    {
      // The value is removed when the row has no choice, so that the default is really tested and
      // not a value left by an earlier row.
      CFGQ_REGISTRY_KEY key(2);
      if (c.volatile_choice[0] != '\0')
        key.set_value(CFGQ_PGMWQ_CONFIGURE_VOLATILE_SECURITY_KEY_STR, QString(c.volatile_choice) == "true");
      else
        key.remove_value(CFGQ_PGMWQ_CONFIGURE_VOLATILE_SECURITY_KEY_STR);
    }
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("KFX17"));
    auto* bitfield = new PGMIO_BITFIELD("file", 8);
    PGMIO_FILE_TRAITS traits;
    traits.capabilities = c.cvp_image ? PGMIO_CAPABILITY_CVP_PCIE : 0;
    bitfield->set_traits(traits);
    element.set_bitfield(bitfield);
    element.set_as_clock(c.external, c.setting);
    CPFQ_FRAME_WND::TREE_ITEM item;
    item.encryption = c.encryption;
    MSG_CAPTURE capture;
    m_window->check_cvp_security_clock(&element, &item);
    // Prompts are collected before posted messages. No row expects more than one message, so the
    // order between the two kinds does not matter.
    std::vector<std::uint32_t> ids;
    for (const auto& e : capture.prompted()) ids.push_back(e.id);
    for (const auto& e : capture.posted()) ids.push_back(e.id);
    EXPECT_EQ(ids, c.messages);
    EXPECT_EQ(generate_button->isEnabled(), c.enabled);
    if (c.messages == std::vector<std::uint32_t>{11980}) {
      EXPECT_EQ(capture.prompted()[0].text,
                "File conversion is not allowed for external active serial clock source when you enable the CvP and "
                "design security features");
    }
  }
  cfgq_set_settings_directory(QString());
}

}  // namespace cpfq_fill_ccf_test

namespace cpfq_fill_ccf_test {

// The PR bitstream of a PMSF file, and what refuses it: no file, the
// compression of a PR bitstream for the families that cannot decompress
// it (unless allowed), and overlapping regions in SCRUB mode.
TEST_F(CpfqFillCcfTest, PrBitstreamAndItsRefusals) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_RBF_PR);
  const std::string output = path("pr.rbf");
  set_output(output);
  {
    MSG_CAPTURE capture;
    generate();
    ASSERT_EQ(capture.prompted().size(), 1u);
    EXPECT_EQ(capture.prompted()[0].text, "No input file specified");
  }
  add_file_at(top(0), sof("part.pmsf", "KFX17", {0x12, 0x34}, 0, PGMIO_CAPABILITY_PR_IMAGE));
  // The cases change this item directly, without going through a dialog, and the same row serves
  // for all of them.
  CPFQ_FRAME_WND::TREE_ITEM* item = m_window->get_item_data(below(top(0), 0));
  ASSERT_EQ(item->tree_item_type, CPFQ_FRAME_WND::PMSF_FILE_TT);
  item->pr_capable = true;
  const struct {
    const char* what;
    bool compression;
    bool allow_compression;
    bool scrub;
    bool overlapping;
    std::vector<std::uint32_t> messages;  // prompts after the overwrite questions
  } cases[] = {
      {"plain", false, false, false, false, {206015}},
      {"compressed", true, false, false, false, {12271}},
      {"compressed and allowed", true, true, false, false, {206015}},
      {"scrub without overlap", false, false, true, false, {206015}},
      {"scrub over overlapping regions", false, false, true, true, {11625}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing the output keeps the overwrite question out of the prompts and makes the later
    // existence test speak for this round alone.
    std::remove(output.c_str());
    cfg_set_value("pgm_allow_pdv_pr_compression", c.allow_compression ? "on" : "off");
    // Rewrites the file on disk under the row that is already in the tree. The overlap case is
    // refused although the item is not told about it, so the capability is read from the file at
    // generation.
    sof("part.pmsf", "KFX17", {0x12, 0x34}, 0,
        PGMIO_CAPABILITY_PR_IMAGE | (c.overlapping ? PGMIO_CAPABILITY_PR_REGIONS_OVERLAP : 0));
    item->compression = c.compression;
    item->scrub_mode = c.scrub;
    MSG_CAPTURE capture;
    generate();
    std::vector<std::uint32_t> ids;
    for (const auto& e : capture.prompted()) ids.push_back(e.id);
    EXPECT_EQ(ids, c.messages);
    // A row counts as written when its one expected prompt is 206015; the other ids are refusals,
    // which must leave no file.
    const bool written = c.messages == std::vector<std::uint32_t>{206015};
    EXPECT_EQ(std::ifstream(output).good(), written);
    if (written) {
      EXPECT_EQ(slurp(output), "\x12\x34");
    }
    // The trace line must appear exactly when a file is written, which shows that both refusals
    // happen before the writing step starts.
    bool traced = false;
    for (const auto& line : capture.debug_lines())
      traced = traced || line.text == "Generating PR commands and writing output file...";
    EXPECT_EQ(traced, written);
  }
}

}  // namespace cpfq_fill_ccf_test

namespace cpfq_fill_ccf_test {

// Encrypted files go to the request as their own elements; one without an
// element, or one the request refuses, is skipped without a message and
// takes no position.
TEST_F(CpfqFillCcfTest, EncryptedFilesGoAsTheirElements) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_RBF);
  add_file_at(top(0), sof("plain.sof", "KFX17", {1}));
  add_file_at(top(0), sof("secret.sof", "KFX17", {2}));
  // Adding at the page row puts the new file first, so secret.sof is in front of plain.sof. The
  // cases depend on this: a skipped first file is visible in the position of the second.
  ASSERT_EQ(below(top(0), 0).data().toString(), "secret.sof");
  CPFQ_FRAME_WND::TREE_ITEM* secret = m_window->get_item_data(below(top(0), 0));
  PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("KFX17"));
  // With its element, the encrypted file takes position 0 and plain.sof gets 1. Without an element
  // there is no call for it and plain.sof gets 0. When the request refuses, the call is logged at
  // position 0, but the position is not used up, so plain.sof gets 0 as well.
  const struct {
    const char* what;
    bool with_element;
    bool refused;
    CALLS files;
  } cases[] = {
      {"with its element",
       true,
       false,
       {"PGMIO_CCF::add_chain_element(KFX17, 0, 0, 0)", add_sof(path("plain.sof"), 1, 0, 0)}},
      {"without an element", false, false, {add_sof(path("plain.sof"), 0, 0, 0)}},
      {"refused by the request",
       true,
       true,
       {"PGMIO_CCF::add_chain_element(KFX17, 0, 0, 0)", add_sof(path("plain.sof"), 0, 0, 0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    secret->encryption = true;
    secret->chain_element = c.with_element ? &element : nullptr;
    PGMIO_CCF request(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
    pgmio_stub_clear();
    // The refusal is scripted after the log is cleared and just before the fill it is meant for.
    if (c.refused) pgmio_stub_script_result("PGMIO_CCF::add_chain_element", false);
    MSG_CAPTURE capture;
    // A skipped file does not make the fill fail, so the result is true in the refused case too.
    EXPECT_TRUE(m_window->fill_ccf(&request));
    EXPECT_EQ(calls("PGMIO_CCF::add_"), c.files);
    EXPECT_TRUE(capture.prompted().empty());
    EXPECT_TRUE(capture.posted().empty());
  }
  // The item keeps a plain pointer to a local element that ends with this test body, while the
  // window lives on in the fixture, so the pointer is taken back here.
  secret->chain_element = nullptr;
}

// Only hex areas, no page: the walk passes; a merge input that went
// missing is named.
TEST_F(CpfqFillCcfTest, HexAreasAloneAndAMissingMergeInput) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_POF);
  choose(device_combo(), "KFDS16A");
  // The default page is removed so that the tree holds no page when the request is filled.
  click_row(top(top_row_named("SOF Data")));
  click("Remove");
  run_modal<QDialog>("Add He&x Data", [](QDialog* d) { d->accept(); });
  const int area = top_row_named("Hex Data");
  ASSERT_GE(area, 0);
  // One Intel HEX data record with three bytes (41 42 43) at address 0x0010, followed by the
  // end-of-file record. The checksum 27 brings the sum of the record's bytes to zero modulo 256.
  add_file_at(top(area), text_file("data.hex", ":0300100041424327\n:00000001FF\n"));
  bool ok = false;
  fill(&ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(calls("PGMIO_CCF::add_").size(), 1u);
  // rfind from position 0 with a result of 0 is a starts-with test: the file name, the absolute
  // addressing and the first number are checked, and the rest of the call is left open.
  EXPECT_EQ(calls("PGMIO_CCF::add_")[0].rfind("PGMIO_CCF::add_hex_file(\"" + path("data.hex") + "\" absolute, 0, ", 0),
            0u)
      << calls("PGMIO_CCF::add_")[0];

  choose(type_combo(), CPFQ_TYPE_MSF);
  set_output(path("merged.msf"));
  const int msf = top_row_named("MSF Data");
  add_file_at(top(msf), sof("one.msf", "KFX17", {1}));
  // The second input must exist while it is added and is deleted afterwards, so the tree still
  // lists it. With two inputs listed, the refusal is about the missing file and not about too few
  // inputs.
  const std::string gone = sof("two.msf", "KFX17", {2});
  add_file_at(top(msf), gone);
  std::remove(gone.c_str());
  MSG_CAPTURE capture;
  generate();
  ASSERT_EQ(capture.prompted().size(), 1u);
  EXPECT_EQ(capture.prompted()[0].id, 206009u);
  EXPECT_EQ(capture.prompted()[0].text, "Cannot find file " + gone);
  EXPECT_FALSE(std::ifstream(path("merged.msf")).good());
}

}  // namespace cpfq_fill_ccf_test
