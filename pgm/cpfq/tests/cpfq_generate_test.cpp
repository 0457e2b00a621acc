// Generate, driven as a user: files added in the tree, options set in their
// dialogs, the button clicked; what was written is read back (Intel HEX by
// srec_cat and objcopy, raw outputs byte for byte, our text form with its
// pages, lanes and positions) and the messages are checked.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <map>

#include "cpfq_generate_fixture.h"
#include "cpfq_hex_file_prop_dlg.h"
#include "cpfq_hexout_dlg.h"
#include "pgmio_readback.h"

namespace cpfq_generate_test {

using BYTES = std::vector<std::uint8_t>;

// Adds the two option dialogs and the message checks to the fixture. A MSG_CAPTURE collects
// messages while it lives, so tests create it just before the action whose messages they count.
class CpfqGenerateTest : public CpfqGenerateFixture {
 protected:
  // Hexadecimal options: start address and count direction.
  void set_hexout_options(const char* start, bool down) {
    // Returns after OK has closed the dialog, so the options are set by the time Generate is
    // clicked.
    run_modal<CPFQ_HEXOUT_DLG>("&Options...", [&](CPFQ_HEXOUT_DLG* d) {
      d->m_address_edit->setFocus();
      d->m_address_edit->selectAll();
      QTest::keyClicks(d->m_address_edit, start);
      QRadioButton* direction = down ? d->m_down_button : d->m_up_button;
      // A radio button reacts only over its indicator and label, which can be narrower than the
      // widget. A point near the left edge hits it where the centre might not.
      QTest::mouseClick(direction, Qt::LeftButton, Qt::NoModifier, QPoint(8, direction->height() / 2));
      QTest::mouseClick(d->m_button_box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
  }
  // Add Hex Data with its addressing ("" start: none).
  void add_hex_area(bool relative, const char* start) {
    run_modal<CPFQ_HEX_FILE_PROP_DLG>("Add He&x Data", [&](CPFQ_HEX_FILE_PROP_DLG* d) {
      QTest::mouseClick(relative ? d->m_relative_button : d->m_absolute_button, Qt::LeftButton);
      // The start box matters only for relative data: ("8000", relative) ticks it and types the
      // address, ("", relative) leaves the placing automatic.
      if (relative && start[0] != '\0') QTest::mouseClick(d->m_start_box, Qt::LeftButton);
      // The edit's own state decides whether to type, so absolute data, whose edit is disabled,
      // passes through here untouched.
      if (d->m_start_edit->isEnabled()) {
        d->m_start_edit->selectAll();
        QTest::keyClicks(d->m_start_edit, start);
      }
      d->accept();
    });
  }
  // The one prompt after a Generate that succeeded.
  void expect_generated(const MSG_CAPTURE& capture, const std::string& output) {
    // Exactly one prompt, so this fits only when no output existed before; an overwrite question
    // would be a second one. It is fatal because the next lines index the first entry.
    ASSERT_EQ(capture.prompted().size(), 1u) << dump_messages(capture);
    EXPECT_EQ(capture.prompted()[0].id, 206015u);
    EXPECT_EQ(capture.prompted()[0].text, "Generated " + output + " successfully");
  }
  // Text for failure output, one message a line, such as "prompt 206015 Generated ...", with
  // prompted messages before posted ones.
  static std::string dump_messages(const MSG_CAPTURE& capture) {
    std::string out;
    for (const auto& e : capture.prompted()) out += "prompt " + std::to_string(e.id) + " " + e.text + "\n";
    for (const auto& e : capture.posted()) out += "post " + std::to_string(e.id) + " " + e.text + "\n";
    return out;
  }
};

// Two files of 20 and 7 bytes make an image of 27, written once upwards and once downwards to the
// same output and read back by two tools.
TEST_F(CpfqGenerateTest, SramHexoutCountsUpAndDownFromTheOptionsStart) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_HEXOUT);
  const std::string output = path("sram.hexout");
  set_output(output);
  BYTES first, second;
  for (int i = 0; i < 20; ++i) first.push_back(static_cast<std::uint8_t>(0xA0 + i));
  for (int i = 0; i < 7; ++i) second.push_back(static_cast<std::uint8_t>(i * 3));
  const int page = top_row_named("SOF Data");
  // The index is fetched anew for each file, as one taken before a change to the tree may no
  // longer be valid.
  add_file_at(top(page), sof("first.sof", "KFX17", first));
  add_file_at(top(page), sof("second.sof", "KFX1", second));
  // The loop below reads two rows, so both files must have arrived.
  ASSERT_EQ(m_window->get_file_model()->rowCount(top(page)), 2);
  // The files in the order the page shows them.
  BYTES image;
  // The order is taken from the tree and not from the order of adding, as the image follows what
  // the page shows.
  for (int r = 0; r < 2; ++r) {
    const BYTES& data = below(top(page), r).data().toString() == "first.sof" ? first : second;
    image.insert(image.end(), data.begin(), data.end());
  }

  // Upwards, 27 bytes from 0x1FFF0 end at 0x2000A and so cross 0x20000, which needs a new upper
  // address in Intel HEX. Downwards from 0x100 they end at 0x100 - 26 = 0xE6, the lowest address
  // read back.
  const struct {
    const char* start;
    bool down;
    std::uint32_t lowest;
  } cases[] = {
      {"1FFF0", false, 0x1FFF0},  // across a 64 KiB boundary
      {"100", true, 0x100 - 26},  // the first byte at 0x100, the rest below
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    set_hexout_options(c.start, c.down);
    {
      MSG_CAPTURE capture;  // answers yes to the overwrite question of the second run
      generate();
      ASSERT_FALSE(capture.prompted().empty()) << dump_messages(capture);
      // The last prompt is compared, not the only one: the second run finds the first run's file
      // and asks about overwriting before it reports success.
      EXPECT_EQ(capture.prompted().back().text, "Generated " + output + " successfully");
    }
    // The readers return bytes by rising address. Counting down puts image[0] at 0x100 and
    // image[26] at 0xE6, so the bytes come back in reverse.
    const BYTES expected = c.down ? BYTES(image.rbegin(), image.rend()) : image;
    std::uint32_t lowest = 0;
    BYTES read;
    ASSERT_TRUE(pgmio_readback::read_with_srec_cat(output, &lowest, &read));
    EXPECT_EQ(lowest, c.lowest);
    EXPECT_EQ(read, expected);
    // The second tool overwrites `lowest` and `read`, so the checks after it are on its own
    // result.
    ASSERT_TRUE(pgmio_readback::read_with_objcopy(output, &lowest, &read));
    EXPECT_EQ(lowest, c.lowest);
    EXPECT_EQ(read, expected);
  }
  check_window_layout("cpfq_generate_hexout");
}

TEST_F(CpfqGenerateTest, RawAndTabularOutputsHoldTheInputBytes) {
  open_window();
  // Holds a zero byte, 0xFF and a value above 0x7F, which a writer treating data as text or as
  // signed characters would spoil.
  const BYTES design = {0x00, 0xFF, 0x10, 0x7E, 0x81};
  // The raw expectations carry an explicit length of 5, because a plain literal would end at its
  // leading zero byte. The tabular form is decimal: 0xFF is 255, 0x10 is 16, 0x7E is 126 and 0x81
  // is 129.
  const struct {
    int type;
    const char* output;
    const char* area;
    bool pof_input;
    std::string expected;
  } cases[] = {
      {CPFQ_TYPE_RBF, "design.rbf", "SOF Data", false, std::string("\x00\xFF\x10\x7E\x81", 5)},
      {CPFQ_TYPE_TTF, "design.ttf", "SOF Data", false, "0,255,16,126,129\n"},
      {CPFQ_TYPE_RPD, "from_pof.rpd", "POF Data", true, std::string("\x00\xFF\x10\x7E\x81", 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    // The type comes first, since it determines which areas the tree has. The TTF case expects the
    // design once although the RBF case added the same file, so a change of type must start with
    // an empty area.
    choose(type_combo(), c.type);
    set_output(path(c.output));
    const int area = top_row_named(c.area);
    ASSERT_GE(area, 0);
    // Raw programming data is made from a POF of a configuration device, the other two from a
    // design's SOF.
    add_file_at(top(area), c.pof_input ? sof("image.pof", "KFDS16A", design) : sof("design.sof", "KFX17", design));
    // Created after the file is added, so that only messages from Generate are counted.
    MSG_CAPTURE capture;
    generate();
    expect_generated(capture, path(c.output));
    EXPECT_EQ(slurp(path(c.output)), c.expected);
  }
  // An output generated after the raw programming data is in its own form.
  choose(type_combo(), CPFQ_TYPE_POF);
  // Unlike the raw types above, a POF is built for a chosen configuration device.
  choose(device_combo(), "KFDS16A");
  set_output(path("after_rpd.pof"));
  add_file_at(top(top_row_named("SOF Data")), sof("design.sof", "KFX17", design));
  {
    MSG_CAPTURE capture;
    generate();
    expect_generated(capture, path("after_rpd.pof"));
  }
  PGMIO_TEXT_FILE pof;
  ASSERT_TRUE(pgmio_text_file_read(path("after_rpd.pof"), &pof, nullptr));
  // The text form read back must hold the five plain bytes, with nothing left over from the
  // earlier output type.
  EXPECT_EQ(pof.data, design);
  check_window_layout("cpfq_generate_raw");
}

// A flash POF with two pages of lanes and three kinds of HEX data: our
// text form keeps every file at its page, lane and position and the HEX
// data at the addresses the tree shows.
TEST_F(CpfqGenerateTest, APofReadsBackWithItsPagesLanesAndHexData) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_POF);
  choose(device_combo(), "KFDE16");
  // This mode gives a page several lanes, shown as rows below it; below(top(page), 2) is the row
  // of lane 2.
  choose(mode_combo(), "4-bit Passive Serial");
  const std::string output = path("flash.pof");
  set_output(output);
  int page0 = top_row_named("SOF Data", "Page_0");
  add_file_at(below(top(page0), 0), sof("a.sof", "KFX17", {1, 2}));
  // The row is looked up again after each change to the tree, as adding may move or rebuild rows.
  page0 = top_row_named("SOF Data", "Page_0");
  add_file_at(below(top(page0), 2), sof("b.sof", "KFX17", {3}));
  page0 = top_row_named("SOF Data", "Page_0");
  // The clicked row is b.sof itself, inside lane 2, so c.sof goes behind it in the same lane and
  // is expected at position 1.
  add_file_at(below(below(top(page0), 2), 0), sof("c.sof", "KFX1", {4, 5, 6}));
  click("Add &Sof Page");
  // The new page stands above Page_0, so the row held in page0 must not be used from here on.
  const int page1 = top_row_named("SOF Data", "Page_1");
  ASSERT_GE(page1, 0);
  add_file_at(below(top(page1), 1), sof("d.sof", "KFX17", {7}));

  // Data at 0x00010010 (absolute), relative from 0x8000, relative placed
  // automatically.
  const std::string hex_a = text_file("abs.hex", ":020000040001F9\n:0300100041424327\n:00000001FF\n");
  // Two bytes, 0x51 and 0x52, at offset 0x0020: with a start of 0x8000 they belong at 0x8020. A
  // changed byte needs a new checksum; here 02+00+20+00+51+52 is 0xC5 and 0x100 - 0xC5 gives 3B.
  const std::string hex_r = text_file("rel.hex", ":0200200051523B\n:00000001FF\n");
  // One byte, 0x61, at offset 0 and without a start, so its place is left to the conversion.
  const std::string hex_auto = text_file("auto.hex", ":01000000619E\n:00000001FF\n");
  // The first bytes of the three files differ (65, 81 and 97 in decimal), which lets the checks
  // below tell them apart without relying on row order.
  const struct {
    bool relative;
    const char* start;
    std::string file;
  } areas[] = {{false, "", hex_a}, {true, "8000", hex_r}, {true, "", hex_auto}};
  for (const auto& a : areas) {
    // Each area gets its file before the next one is added; otherwise the search for an empty area
    // would find more than one.
    add_hex_area(a.relative, a.start);
    // The new area is the one without a file.
    int row = -1;
    for (int r = 0; r < m_window->get_file_model()->rowCount(); ++r)
      if (top(r).data().toString() == "Hex Data" && m_window->get_file_model()->rowCount(top(r)) == 0) row = r;
    ASSERT_GE(row, 0);
    add_file_at(top(row), a.file);
  }
  // The start address each area shows, by its file's first byte.
  std::map<int, std::string> shown;
  for (int r = 0; r < m_window->get_file_model()->rowCount(); ++r) {
    if (top(r).data().toString() != "Hex Data") continue;
    const QString file = below(top(r), 0).data().toString();
    const int first_byte = file == "abs.hex" ? 65 : file == "rel.hex" ? 81 : 97;
    // Column 2 is the start address as the user sees it, kept as text to compare with the written
    // address later.
    shown[first_byte] = top(r).sibling(r, 2).data().toString().toStdString();
  }
  // 0x00010010 comes from the extended address record (upper half 0x0001) and the data record's
  // offset 0x0010. The area without a start shows "<auto>" until it is placed.
  EXPECT_EQ(shown, (std::map<int, std::string>{{65, "0x00010010"}, {81, "0x00008020"}, {97, "<auto>"}}));

  MSG_CAPTURE capture;
  generate();
  expect_generated(capture, output);
  // The tree is dumped once here and printed with any failure that follows.
  SCOPED_TRACE(dump());
  PGMIO_TEXT_FILE back;
  std::string error;
  ASSERT_TRUE(pgmio_text_file_read(output, &back, &error)) << error;
  EXPECT_EQ(back.device, "KFDE16");
  std::vector<std::string> files;
  std::map<int, std::string> placed;
  for (const PGMIO_TEXT_PLACE& p : back.places) {
    // A place is a slice of the common data: `bytes` bytes from `offset`. The HEX blocks lie in
    // the same data behind the pages.
    const BYTES bytes(back.data.begin() + static_cast<std::ptrdiff_t>(p.offset),
                      back.data.begin() + static_cast<std::ptrdiff_t>(p.offset + p.bytes));
    // Page, lane and position, then the bytes in decimal: c.sof becomes "1/2/1: 4 5 6".
    std::string text = std::to_string(p.page) + "/" + std::to_string(p.lane) + "/" + std::to_string(p.position) + ":";
    for (std::uint8_t b : bytes) text += " " + std::to_string(b);
    files.push_back(text);
    char address[16];
    // The same eight-digit form the tree uses, so the two maps can be compared as text.
    std::snprintf(address, sizeof address, "0x%08X", p.address);
    // A page below zero marks HEX data. The test for emptiness comes before bytes[0] is read.
    if (p.page < 0 && !bytes.empty()) placed[bytes[0]] = address;
  }
  // Pages count in tree order (Page_1 stands above Page_0), lanes from Bit 0,
  // positions within a lane; then the HEX data in tree order.
  EXPECT_EQ(files, (std::vector<std::string>{"0/1/0: 7", "1/0/0: 1 2", "1/2/0: 3", "1/2/1: 4 5 6", "-1/-1/0: 97",
                                             "-1/-1/1: 65 66 67", "-1/-1/2: 81 82"}));
  // HEX data at the addresses the tree shows; the automatically placed one
  // from 0.
  EXPECT_EQ(placed, (std::map<int, std::string>{{65, "0x00010010"}, {81, "0x00008020"}, {97, "0x00000000"}}));
  // The memory map names every block.
  const std::string map = slurp(path("flash.map"));
  // Seven blocks are expected above, four SOF files and three HEX areas; the map has one line more
  // than that.
  EXPECT_EQ(std::count(map.begin(), map.end(), '\n'), 8) << map;
  check_window_layout("cpfq_generate_pof_pages");
}

// A HEX file counts as complete only with its end record, ":00000001FF". The test tries this when
// the file is added and again when Generate reads it.
TEST_F(CpfqGenerateTest, AHexFileWithoutItsEndRecordIsRefusedNamingIt) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_POF);
  const std::string output = path("hex.pof");
  set_output(output);
  // A good SOF file fills the page, so a refusal can only concern the HEX data.
  add_file_at(top(top_row_named("SOF Data")), sof("a.sof", "KFX17", {1}));
  // Empty, and cut at a line's end, in each addressing: refused as files
  // that cannot be read, and the area stays empty.
  const std::string empty = text_file("empty.hex", "");
  // The data record is whole and its checksum right; only the end record is absent.
  const std::string cut = text_file("cut.hex", ":0300100041424327\n");
  for (const std::string& file : {empty, cut}) {
    for (const bool relative : {false, true}) {
      SCOPED_TRACE(file + (relative ? " relative" : " absolute"));
      // Covers the adding itself, because that is where the refusal has to appear.
      MSG_CAPTURE capture;
      add_hex_area(relative, "");
      int row = -1;
      for (int r = 0; r < m_window->get_file_model()->rowCount(); ++r)
        if (top(r).data().toString() == "Hex Data" && m_window->get_file_model()->rowCount(top(r)) == 0) row = r;
      ASSERT_GE(row, 0);
      add_file_at(top(row), file);
      // The refused file leaves no row behind, so `row` still names the same empty area.
      EXPECT_EQ(m_window->get_file_model()->rowCount(top(row)), 0);
      ASSERT_EQ(capture.prompted().size(), 1u) << dump_messages(capture);
      // The wording is that of a file not found, although the file exists.
      EXPECT_EQ(capture.prompted()[0].text, "Cannot find file " + file);
      // The empty area is removed so that the next round finds only its own, and so that the part
      // after the loop has a single "Hex Data" row to look up by name.
      click_row(top(row));
      click("Remove");
    }
  }
  // A file cut after it was added: Generate names it and writes nothing.
  const std::string later = text_file("later.hex", ":0300100041424327\n:00000001FF\n");
  add_hex_area(true, "");
  add_file_at(top(top_row_named("Hex Data")), later);
  // The complete file must be accepted first, or the rest would only repeat the refusal tested
  // above.
  ASSERT_EQ(m_window->get_file_model()->rowCount(top(top_row_named("Hex Data"))), 1);
  // Writes over the same path without the end record; the tree still lists the file, so only
  // Generate can notice.
  text_file("later.hex", ":0300100041424327\n");
  MSG_CAPTURE capture;
  generate();
  ASSERT_EQ(capture.prompted().size(), 1u) << dump_messages(capture);
  EXPECT_EQ(capture.prompted()[0].text, "Cannot find file " + later);
  // The refusal comes before the output is created.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(output)));
}

// Joins a factory POF and an application SOF into one POF and writes a second file for the
// difference. Both inputs carry PGMIO_UPDATE_REMOTE, which the output must carry too.
TEST_F(CpfqGenerateTest, ARemoteUpdateWritesItsDifferenceFile) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_POF_REMOTE_UPDATE);
  // A POF of an enhanced configuration device (one of a serial device
  // would lock the difference file to "NONE").
  const std::string factory = sof("factory.pof", "KFDE16", {0xF0, 0x0F}, PGMIO_UPDATE_REMOTE);
  // In this type the first row takes the POF, and the application goes to the SOF page below it.
  add_file_at(top(0), factory);
  const int page = top_row_named("SOF Data");
  ASSERT_GE(page, 0);
  add_file_at(top(page), sof("app.sof", "KFX17", {0x11, 0x22, 0x33}, PGMIO_UPDATE_REMOTE));
  const std::string output = path("update.pof");
  set_output(output);
  // The combo has to accept a choice at this point; the device of the factory file decides that,
  // so the POF is added before.
  ASSERT_TRUE(diff_combo()->isEnabled());
  choose(diff_combo(), 4);                                         // ".pof"
  // Confirms that the choice held, as a combo locked to "NONE" would leave no difference file to
  // read.
  ASSERT_EQ(diff_combo()->currentIndex(), 4);

  MSG_CAPTURE capture;
  generate();
  expect_generated(capture, output);
  PGMIO_TEXT_FILE back, diff;
  ASSERT_TRUE(pgmio_text_file_read(output, &back, nullptr));
  EXPECT_EQ(back.traits.update_bits, PGMIO_UPDATE_REMOTE);
  // The factory's two bytes come first and the application's three follow.
  EXPECT_EQ(back.data, (BYTES{0xF0, 0x0F, 0x11, 0x22, 0x33}));
  ASSERT_EQ(back.places.size(), 2u);
  EXPECT_EQ(back.places[0], (PGMIO_TEXT_PLACE{0, 0, 0, 0, 0, 2}));
  // Page 1 starts at 2, where the factory's two bytes end, and is 3 bytes long.
  EXPECT_EQ(back.places[1], (PGMIO_TEXT_PLACE{1, 0, 0, 2, 2, 3}));
  // The name is derived from the output: update.pof gives update_diff.pof.
  ASSERT_TRUE(pgmio_text_file_read(path("update_diff.pof"), &diff, nullptr));
  EXPECT_EQ(diff.data, back.data);
  check_window_layout("cpfq_generate_remote_update");
}

// Every refusal is one message and writes nothing.
TEST_F(CpfqGenerateTest, MissingInputsAreNamedAndNothingIsWritten) {
  open_window();
  // The cases run one after another in the same window, so each setup begins with a type and
  // thereby gets that type's tree. The two RBF cases have another type between them, so the last
  // one does not inherit the deleted file of the second.
  const struct {
    const char* what;
    std::function<void()> setup;
    std::uint32_t id;
    std::string text;  // "$" stands for the deleted file's full path
  } cases[] = {
      {"an empty tree",
       [this]() {
         choose(type_combo(), CPFQ_TYPE_POF);
         choose(device_combo(), "KFDS16A");
         // Takes the SOF page itself away, which leaves no place for input; the last case keeps
         // its page but puts nothing in it.
         click_row(top(0));
         click("Remove");
       },
       206025, "No input file specified"},
      {"a SOF file deleted after it was added",
       [this]() {
         choose(type_combo(), CPFQ_TYPE_RBF);
         const std::string file = sof("gone.sof", "KFX17", {1});
         add_file_at(top(0), file);
         // Deleted only now, since the dialog would not take a file that does not exist.
         std::remove(file.c_str());
       },
       206009, "Cannot find file $"},
      {"an update without its POF",
       [this]() {
         // The application is supplied and the POF row left empty, so the message has to name the
         // POF item.
         choose(type_combo(), CPFQ_TYPE_POF_REMOTE_UPDATE);
         add_file_at(top(top_row_named("SOF Data")), sof("app.sof", "KFX17", {1}));
       },
       206022, "POF Data item missing input file"},
      {"a page without files", [this]() { choose(type_combo(), CPFQ_TYPE_RBF); }, 206025, "No input file specified"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.setup();
    // One name serves all four cases whatever their type, so the check for a written file looks at
    // the same path each time.
    set_output(path("refused.rbf"));
    // Cleared after the setup, so that the log holds only what Generate calls.
    pgmio_stub_clear();
    MSG_CAPTURE capture;
    generate();
    std::string text = c.text;
    // Only the case with the deleted file has a "$"; its message must give the full path.
    if (text.find('$') != std::string::npos) text.replace(text.find('$'), 1, path("gone.sof"));
    ASSERT_EQ(capture.prompted().size(), 1u) << dump_messages(capture);
    EXPECT_EQ(capture.prompted()[0].id, c.id);
    EXPECT_EQ(capture.prompted()[0].text, text);
    // The refusal comes before any conversion starts, not merely before the file is written.
    EXPECT_TRUE(calls("PGMIO_F2P::").empty());
    EXPECT_FALSE(std::ifstream(path("refused.rbf")).good());
  }
  // Two deleted files of one page: each is named, in tree order.
  choose(type_combo(), CPFQ_TYPE_RBF);
  const std::string one = sof("one.sof", "KFX17", {1}), two = sof("two.sof", "KFX17", {2});
  add_file_at(top(0), one);
  // Clicking the first file puts the second behind it in the same page, which fixes the order of
  // the two messages.
  add_file_at(below(top(0), 0), two);
  std::remove(one.c_str());
  std::remove(two.c_str());
  {
    MSG_CAPTURE capture;
    generate();
    // One missing file does not end the check: both are reported in a single run.
    ASSERT_EQ(capture.prompted().size(), 2u) << dump_messages(capture);
    EXPECT_EQ(capture.prompted()[0].text, "Cannot find file " + one);
    EXPECT_EQ(capture.prompted()[1].text, "Cannot find file " + two);
  }
  // A hex area without its file: the message of the hex-file check.
  choose(type_combo(), CPFQ_TYPE_POF);
  choose(device_combo(), "KFDE16");
  // With a good SOF file in place, the empty HEX area is the only thing left to refuse.
  add_file_at(top(top_row_named("SOF Data")), sof("ok.sof", "KFX17", {1}));
  add_hex_area(false, "");
  MSG_CAPTURE capture;
  generate();
  // This refusal is posted to the message list and not prompted, unlike the ones above, so the two
  // kinds are checked apart.
  const std::vector<std::string> texts = capture.posted_texts();
  EXPECT_EQ(texts, std::vector<std::string>{"HEX Data item missing input file"}) << dump_messages(capture);
  EXPECT_TRUE(capture.prompted().empty()) << dump_messages(capture);
  // The log was last cleared in the final round of the loop, so this also covers the run with two
  // deleted files.
  EXPECT_TRUE(calls("PGMIO_F2P::").empty());
}

// Answering no must end Generate without a conversion, a further message or a change to the file.
TEST_F(CpfqGenerateTest, NoToTheOverwriteQuestionLeavesTheFileAsItWas) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_RBF);
  add_file_at(top(0), sof("design.sof", "KFX17", {1, 2, 3}));
  const std::string output = path("kept.rbf");
  set_output(output);
  const std::string before = "an older file\n";
  // Written at the output's path before Generate, so that the question is asked at all.
  text_file("kept.rbf", before);
  MSG_CAPTURE capture;
  // Without a scripted answer the capture says yes, and the file would be replaced.
  capture.script_answers({MSG_ANSWER_NO});
  generate();
  ASSERT_EQ(capture.prompted().size(), 1u) << dump_messages(capture);
  EXPECT_EQ(capture.prompted()[0].id, 206001u);
  EXPECT_EQ(capture.prompted()[0].text,
            "Programming File " + output + " already exists. Do you want to overwrite file?");
  // A refusal by the user is not an error, so nothing is posted about it.
  EXPECT_TRUE(capture.posted().empty());
  EXPECT_EQ(slurp(output), before);
  EXPECT_TRUE(calls("PGMIO_F2P::").empty());
}

TEST_F(CpfqGenerateTest, CvpFilesAreAskedPeripheralFirstThenTheOutput) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_RBF);
  const std::string output = path("cvp.rbf");
  set_output(output);
  // The capability in the input is what makes the CvP box in row 5 available; the zero before it
  // means no update bits.
  add_file_at(top(0), sof("cvp.sof", "KFX17", {1, 2, 3, 4}, 0, PGMIO_CAPABILITY_CVP_PCIE));
  QCheckBox* cvp = check_box(5);
  ASSERT_TRUE(cvp->isEnabled());
  QTest::mouseClick(cvp, Qt::LeftButton);
  ASSERT_TRUE(cvp->isChecked());
  // Both names come from the output's: cvp.rbf gives cvp.periph.rbf and cvp.core.rbf.
  const std::string periph = path("cvp.periph.rbf"), core = path("cvp.core.rbf");
  // All three must exist beforehand, as a question is asked only about a file that is there.
  for (const std::string& f : {periph, core, output}) std::ofstream(f) << "old";

  {
    // No at the core file: nothing more is asked or written.
    MSG_CAPTURE capture;
    // Two answers are enough: the no to the second question means the third, about the output, is
    // never asked.
    capture.script_answers({MSG_ANSWER_YES, MSG_ANSWER_NO});
    generate();
    ASSERT_EQ(capture.prompted().size(), 2u) << dump_messages(capture);
    EXPECT_EQ(capture.prompted()[0].text,
              "Programming File " + periph + " already exists. Do you want to overwrite file?");
    EXPECT_EQ(capture.prompted()[1].text,
              "Programming File " + core + " already exists. Do you want to overwrite file?");
    // The peripheral file was answered with yes and is still untouched, so writing starts only
    // after the last question.
    EXPECT_EQ(slurp(periph), "old");
  }
  MSG_CAPTURE capture;
  generate();
  // Three questions, each answered yes by default, and the success message.
  ASSERT_EQ(capture.prompted().size(), 4u) << dump_messages(capture);
  EXPECT_EQ(capture.prompted()[0].text,
            "Programming File " + periph + " already exists. Do you want to overwrite file?");
  EXPECT_EQ(capture.prompted()[1].text, "Programming File " + core + " already exists. Do you want to overwrite file?");
  EXPECT_EQ(capture.prompted()[2].text,
            "Programming File " + output + " already exists. Do you want to overwrite file?");
  EXPECT_EQ(capture.prompted()[3].text, "Generated " + output + " successfully");
  // The four input bytes are split between the two files, 1 and 2 here and 3 and 4 in the core
  // file.
  EXPECT_EQ(slurp(periph), std::string("\x01\x02", 2));
  EXPECT_EQ(slurp(core), std::string("\x03\x04", 2));
  check_window_layout("cpfq_generate_cvp");
}

// The box is ticked first and the mode widened afterwards, so the test covers a choice that was
// already made and not just one that is unavailable.
TEST_F(CpfqGenerateTest, AModeWiderThanOneBitTakesTheCvpChoiceAway) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_RBF);
  const std::string output = path("wide.rbf");
  set_output(output);
  add_file_at(top(0), sof("wide.sof", "KFX17", {1, 2, 3, 4}, 0, PGMIO_CAPABILITY_CVP_PCIE));
  QCheckBox* cvp = check_box(5);
  ASSERT_TRUE(cvp->isEnabled());
  QTest::mouseClick(cvp, Qt::LeftButton);
  ASSERT_TRUE(cvp->isChecked());
  // CvP files come from a 1-bit configuration only.
  choose(mode_combo(), "Fast Passive Parallel x8");
  // Both states matter: a box that was disabled but still ticked could go on asking for the extra
  // files.
  EXPECT_FALSE(cvp->isChecked());
  EXPECT_FALSE(cvp->isEnabled());
  MSG_CAPTURE capture;
  generate();
  // The output holds the whole input of four bytes, with no part moved to other files.
  EXPECT_EQ(slurp(output).size(), 4u) << dump_messages(capture);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("wide.periph.rbf"))));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("wide.core.rbf"))));
}

TEST_F(CpfqGenerateTest, TheConfigDataRpdIsAskedAfterTheOutput) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_POF);
  choose(device_combo(), "KFDQ16A");
  add_file_at(top(top_row_named("SOF Data")), sof("design.sof", "KFX17", {0x5A, 0xA5}));
  // The second name is derived from the output: serial.pof gives serial_auto.rpd.
  const std::string output = path("serial.pof"), rpd = path("serial_auto.rpd");
  set_output(output);
  QCheckBox* box = check_box(6);
  ASSERT_TRUE(box->isEnabled());
  // As with a radio button, only the indicator and label react, so the click goes near the left
  // edge of a box that may fill a wide cell.
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
  ASSERT_TRUE(box->isChecked());
  for (const std::string& f : {output, rpd}) std::ofstream(f) << "old";
  {
    MSG_CAPTURE capture;
    // Yes to the output and no to the RPD: the later no also holds back the file already agreed
    // to.
    capture.script_answers({MSG_ANSWER_YES, MSG_ANSWER_NO});
    generate();
    ASSERT_EQ(capture.prompted().size(), 2u) << dump_messages(capture);
    EXPECT_EQ(capture.prompted()[0].text,
              "Programming File " + output + " already exists. Do you want to overwrite file?");
    EXPECT_EQ(capture.prompted()[1].text,
              "Programming File " + rpd + " already exists. Do you want to overwrite file?");
    EXPECT_EQ(slurp(output), "old");
    EXPECT_EQ(slurp(rpd), "old");
  }
  MSG_CAPTURE capture;
  generate();
  // Two questions and the success message; the order of the questions was checked in the run
  // above.
  ASSERT_EQ(capture.prompted().size(), 3u) << dump_messages(capture);
  EXPECT_EQ(capture.prompted()[2].text, "Generated " + output + " successfully");
  // A plain literal is enough here, as the data has no zero byte.
  EXPECT_EQ(slurp(rpd), "\x5A\xA5");
}

TEST_F(CpfqGenerateTest, AConversionFailureShowsOnlyTheFailureWithItsReason) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_RBF);
  add_file_at(top(0), sof("design.sof", "KFX17", {1}));
  const std::string output = path("failed.rbf");
  set_output(output);
  // Makes the named conversion report failure although the input is good, so the test reaches the
  // path after a conversion has started.
  pgmio_stub_script_result("PGMIO_F2P::convert_sram_files", false);
  MSG_CAPTURE capture;
  generate();
  // A single prompt means that no success message follows the failure.
  ASSERT_EQ(capture.prompted().size(), 1u) << dump_messages(capture);
  EXPECT_EQ(capture.prompted()[0].id, 206016u);
  EXPECT_EQ(capture.prompted()[0].text, "Failed to generate " + output + ": scripted failure");
  // Steps that would follow a good conversion are not tried after a failed one.
  EXPECT_TRUE(calls("PGMIO_CCF::generate_key_prog_file").empty());
}

// With a project open, relative paths resolve against its directory while
// Generate runs; the current directory is the same afterwards.
TEST_F(CpfqGenerateTest, RelativePathsResolveInTheProjectDirectory) {
  open_window();
  choose(type_combo(), CPFQ_TYPE_RBF);
  add_file_at(top(0), sof("design.sof", "KFX17", {0x42}));
  char before[4096] = "";
  ASSERT_TRUE(FIO_FILE_SYSTEM::get_current_directory(before, sizeof before));
  // The test proves nothing if the process already runs in the project's directory, so the two
  // must differ from the start.
  ASSERT_NE(std::string(before), m_dir.path().toStdString());
  ZWI_APP app;
  // Declared after `app` and so destroyed before it; the pointer given to `app` has to be
  // withdrawn before this scope ends.
  ZWI_PROJECT project(m_dir.path().toStdString());
  app.set_current_project(&project);
  // Set after the project is current: the full path is typed, and the window shortens it to one
  // relative to the project.
  set_output(path("in_project.rbf"));
  ASSERT_EQ(m_window->get_output_path().text(), "in_project.rbf");
  {
    MSG_CAPTURE capture;
    generate();
    // The message still gives the full path although the window holds only the relative one.
    expect_generated(capture, path("in_project.rbf"));
  }
  // The file lies in the project's directory, so the relative name was not resolved against the
  // process's own.
  EXPECT_EQ(slurp(path("in_project.rbf")), "\x42");
  char after[4096] = "";
  ASSERT_TRUE(FIO_FILE_SYSTEM::get_current_directory(after, sizeof after));
  // The current directory belongs to the whole process, so a change left behind would affect the
  // tests that follow.
  EXPECT_EQ(std::string(after), std::string(before));
  // `project` is destroyed first at the end of this scope, so `app` must let go of it here.
  app.set_current_project(nullptr);
}

}  // namespace cpfq_generate_test
