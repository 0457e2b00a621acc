// Programming-file types, the device table built from the device index, and
// the configuration modes.
#include <vector>

#include <QPushButton>

#include "cpfq_window_fixture.h"

namespace {

// Index order; what each entry shows which rule.
const CPFQ_TEST_DEVICE kDevices[] = {
    {"KFDS16A", 96, 10, 18, false, true, false},       // AS default
    {"KFDS_HIDDEN", 97, 10, 18, true, true, false},    // hidden: skipped
    {"KFDS64", 111, 10, 18, false, true, false},       // AS x4 default
    {"KFDS_OFF", 98, 10, 18, false, false, false},     // not enabled: skipped
    {"KFDS_OTHER", 99, 10, 0, false, true, false},     // not a configuration device
    {"CFI_512Mx", 280, 33, 0, false, true, false},     // flash: any kind, last letter b
    {"CFI_1Gx", 281, 33, 0, false, true, false},       // flash default
    {"CFI_4Gx", 285, 33, 0, false, true, false},       // behind pgm_allow_cfi4g
    {"KFD20", 300, 20, 18, false, true, false},
    {"KFD21", 301, 21, 18, false, true, false},
    {"KFDE16", 518, 54, 18, false, true, true},        // enhanced default, TSU line
    {"KFDG8", 519, 54, 18, false, true, false},        // behind PGM_ALLOW_GALDRIM_DEVICE
    {"FPGA_X", 1, 1, 18, false, true, false},          // not supported (traced)
    {"FPGA_Y", 2, 1, 0, false, true, false},           // not a configuration device
};

// One expected row of the window's device table, checked field by field against a
// CPFQ_DEVICE_ENTRY. The nand flag matters because ids repeat: 281 is both CFI_1Gb and NAND_256Mb.
struct ENTRY {
  const char* name;
  std::uint32_t id;
  std::uint32_t family;
  bool nand;
  std::uint32_t size;
};

// Entries expected after whatever the index walk yields, in this order, even with an empty index.
// "NONE" has to stay last, since the device-table test drops the last name to get the combo's
// rows. Sizes are in bytes: 256 Mbit is 256 * 1048576 / 8 = 33554432. The other entries carry 0.
const ENTRY kFixed[] = {
    {"KFDQ4A", 126, 10, false, 0},          {"KFDQ16A", 127, 10, false, 0},
    {"KFDQ32A", 181, 10, false, 0},         {"KFDQ64A", 182, 10, false, 0},
    {"KFDQ128A", 337, 10, false, 0},        {"NAND_256Mb", 281, 33, true, 33554432u},
    {"NAND_512Mb", 282, 33, true, 67108864u}, {"NAND_1Gb", 283, 33, true, 134217728u},
    {"NONE", 206, 0, false, 0},
};

class CpfqTypesTest : public CpfqWindowTest {};

// Each case sets up to three switches, builds a new window and compares the whole table with the
// surviving index entries followed by kFixed. With nothing set, KFDE16 is listed while KFDG8 and
// CFI_4Gb are not, so the KFDE switch defaults to on and the other two to off.
TEST_F(CpfqTypesTest, DeviceTableFollowsTheIndexKindsAndSwitches) {
  add_devices(kDevices, sizeof kDevices / sizeof kDevices[0]);
  const struct {
    // A null switch stays unset, which tests its default; this is a different case from "off".
    const char* kfde;
    const char* galdrim;
    const char* cfi4g;
    std::vector<ENTRY> walked;
    // Table index of KFDE16, or 0 when it is switched off. In the second case KFDG8 is listed at
    // index 7, yet the default stays 0: sharing family 54 is not enough to be chosen.
    int enhanced_default;
  } cases[] = {
      {nullptr, nullptr, nullptr,
       {{"KFDS16A", 96, 10, false, 0}, {"KFDS64", 111, 10, false, 0}, {"CFI_512Mb", 280, 33, false, 0},
        {"CFI_1Gb", 281, 33, false, 0}, {"KFD20", 300, 20, false, 0}, {"KFD21", 301, 21, false, 0},
        {"KFDE16", 518, 54, false, 0}},
       6},
      {"off", "on", "on",
       {{"KFDS16A", 96, 10, false, 0}, {"KFDS64", 111, 10, false, 0}, {"CFI_512Mb", 280, 33, false, 0},
        {"CFI_1Gb", 281, 33, false, 0}, {"CFI_4Gb", 285, 33, false, 0}, {"KFD20", 300, 20, false, 0},
        {"KFD21", 301, 21, false, 0}, {"KFDG8", 519, 54, false, 0}},
       0},
      {"off", "off", nullptr,
       {{"KFDS16A", 96, 10, false, 0}, {"KFDS64", 111, 10, false, 0}, {"CFI_512Mb", 280, 33, false, 0},
        {"CFI_1Gb", 281, 33, false, 0}, {"KFD20", 300, 20, false, 0}, {"KFD21", 301, 21, false, 0}},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.kfde ? c.kfde : "-") << "/" << (c.galdrim ? c.galdrim : "-") << "/"
                                    << (c.cfi4g ? c.cfi4g : "-"));
    // Clears the switches of the previous case. The table is built while the window is
    // constructed, so the settings must be in place before make_window(). The device index is left
    // alone and serves all the cases.
    cfg_reset_all();
    if (c.kfde != nullptr) cfg_set_value("PGM_ALLOW_KFDE_DEVICE", c.kfde);
    if (c.galdrim != nullptr) cfg_set_value("PGM_ALLOW_GALDRIM_DEVICE", c.galdrim);
    if (c.cfi4g != nullptr) cfg_set_value("pgm_allow_cfi4g", c.cfi4g);
    // Has to exist before the window does, because the unsupported-device trace checked below
    // comes out during construction. A new capture per case keeps earlier traces from satisfying
    // that check.
    MSG_CAPTURE capture;
    CPFQ_FRAME_WND* w = make_window();
    ASSERT_NE(w, nullptr);
    std::vector<ENTRY> expected = c.walked;
    expected.insert(expected.end(), std::begin(kFixed), std::end(kFixed));
    // Asserts rather than expects: the loop below indexes expected by the table's count, so a
    // longer table would read past the vector. The first case gives 7 + 9 = 16.
    ASSERT_EQ(w->get_device_count(), static_cast<int>(expected.size()));
    QStringList names;
    for (int i = 0; i < w->get_device_count(); ++i) {
      const CPFQ_DEVICE_ENTRY& e = w->get_device(i);
      SCOPED_TRACE(e.name);
      EXPECT_EQ(e.name, expected[i].name);
      EXPECT_EQ(e.id, expected[i].id);
      EXPECT_EQ(e.family, expected[i].family);
      EXPECT_EQ(e.nand, expected[i].nand);
      EXPECT_EQ(e.size, expected[i].size);
      names << QString::fromStdString(e.name);
    }
    EXPECT_EQ(w->get_none_index(), w->get_device_count() - 1);
    EXPECT_EQ(w->get_enhanced_default(), c.enhanced_default);
    EXPECT_EQ(w->get_as_default(), 0);
    EXPECT_EQ(w->get_as_x4_default(), 1);
    // Unlike the enhanced default, this is not a table index: CFI_1Gb sits at index 3 of the
    // table, but is number 1 among the flash entries, after CFI_512Mb at 0.
    EXPECT_EQ(w->get_flash_default(), 1);
    // The Programmer Object File row applied at construction lists every
    // entry but "NONE" and selects the enhanced default.
    names.removeLast();
    EXPECT_EQ(rows(device_combo()), names);
    // Table index and combo row agree because the one entry left out, "NONE", comes last and
    // shifts nothing.
    EXPECT_EQ(device_combo()->currentIndex(), c.enhanced_default);
    // The unsupported configuration device is traced, not shown.
    bool traced = false;
    // FPGA_X has a kind but an unsupported family, and that combination is traced. The check
    // searches all captured lines, so other debug output does not disturb it.
    for (const auto& line : capture.debug_lines()) traced = traced || line.text == "Device FPGA_X is not supported";
    EXPECT_TRUE(traced);
    EXPECT_TRUE(capture.prompted().empty());
    EXPECT_TRUE(capture.posted().empty());
  }
}

// With no index entry to list, only the nine fixed entries remain. A default of 0 therefore also
// means "not found", and here it points at KFDQ4A, the first row.
TEST_F(CpfqTypesTest, DefaultsStayZeroWithoutTheirDevices) {
  CPFQ_FRAME_WND* w = make_window();  // empty device index
  ASSERT_EQ(w->get_device_count(), 9);
  EXPECT_EQ(w->get_device(0).name, "KFDQ4A");
  EXPECT_EQ(w->get_none_index(), 8);
  EXPECT_EQ(w->get_enhanced_default(), 0);
  EXPECT_EQ(w->get_as_default(), 0);
  EXPECT_EQ(w->get_as_x4_default(), 0);
  EXPECT_EQ(w->get_flash_default(), 0);
}

// The walk has to stop early enough to leave room for the nine fixed entries. Walked devices fill
// 0 to 90, KFDQ4A follows at 91 and "NONE" lands on 99, so the limit is 100 and the last 29 of the
// 120 devices are dropped.
TEST_F(CpfqTypesTest, ALargeDeviceIndexFillsTheTableAndKeepsTheFixedEntries) {
  std::vector<std::string> names;
  // All names are stored before the next loop takes their c_str() pointers. Filling both vectors
  // in one loop could reallocate names and leave earlier pointers dangling.
  for (int i = 0; i < 120; ++i) names.push_back("KFD20_" + std::to_string(i));
  std::vector<CPFQ_TEST_DEVICE> devices;
  for (int i = 0; i < 120; ++i)
    devices.push_back({names[i].c_str(), static_cast<std::uint32_t>(1000 + i), 20, 18, false, true, false});
  add_devices(devices.data(), devices.size());
  CPFQ_FRAME_WND* w = make_window();
  ASSERT_EQ(w->get_device_count(), CPFQ_MAX_DEVICES);
  EXPECT_EQ(w->get_device(90).name, "KFD20_90");
  EXPECT_EQ(w->get_device(91).name, "KFDQ4A");
  EXPECT_EQ(w->get_device(CPFQ_MAX_DEVICES - 1).name, "NONE");
  EXPECT_EQ(w->get_none_index(), CPFQ_MAX_DEVICES - 1);
  EXPECT_EQ(device_combo()->count(), CPFQ_MAX_DEVICES - 1);  // all but "NONE"
}

// The thirteen base rows do not depend on the switches. The KFDE/KFD row is appended when either
// switch is on, where an unset KFDE switch counts as on and an unset GALDRIM switch as off: "off"
// with unset hides it, "off" with "on" shows it.
TEST_F(CpfqTypesTest, TypeRowsFollowTheTwoSwitches) {
  const QStringList base = {
      "Hexadecimal (Intel-Format) Output File for SRAM (.hexout)",
      "Programmer Object File (.pof)",
      "Raw Binary File (.rbf)",
      "Tabular Text File (.ttf)",
      "Programmer Object File for Remote Update (.pof)",
      "Programmer Object File for Local Update (.pof)",
      "Raw Programming Data File (.rpd)",
      "JTAG Indirect Configuration File (.jic)",
      "Partial-Masked SRAM Object File (.pmsf)",
      "Raw Binary File for Partial Reconfiguration (.rbf)",
      "Merged Mask Settings File (.msf)",
      "Merged Partial-Masked SRAM Object File (.pmsf)",
      "HPS IO File (.hiof)",
  };
  const QString kfde = "Hexadecimal (Intel-Format) Output File for KFDE(4|8|16)/KFD(4|8|16) (.hexout)";
  const struct {
    const char* kfde;
    const char* galdrim;
    bool row13;
  } cases[] = {
      {nullptr, nullptr, true}, {"off", nullptr, false}, {"off", "on", true}, {"on", "off", true}, {"off", "off", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.kfde ? c.kfde : "-") << "/" << (c.galdrim ? c.galdrim : "-"));
    cfg_reset_all();
    if (c.kfde != nullptr) cfg_set_value("PGM_ALLOW_KFDE_DEVICE", c.kfde);
    if (c.galdrim != nullptr) cfg_set_value("PGM_ALLOW_GALDRIM_DEVICE", c.galdrim);
    make_window();
    QStringList expected = base;
    if (c.row13) expected << kfde;
    EXPECT_EQ(rows(type_combo()), expected);
    // Row 1 is "Programmer Object File (.pof)", the initial choice whether or not the extra row
    // exists.
    EXPECT_EQ(type_combo()->currentIndex(), 1);
  }
}

TEST_F(CpfqTypesTest, OutputExtensionOfEachTypeRow) {
  CPFQ_FRAME_WND* w = make_window();
  const char* const extensions[] = {".hexout", ".pof", ".rbf",  ".ttf", ".pof", ".pof",  ".rpd",
                                    ".jic",    ".pmsf", ".rbf", ".msf", ".pmsf", ".hiof", ".hexout"};
  // Runs with default settings, under which the optional last row is present, so its index can be
  // selected too. Extensions are not unique: rows 1, 4 and 5 all give ".pof".
  for (int row = 0; row < CPFQ_N_FILE_TYPES; ++row) {
    type_combo()->setCurrentIndex(row);
    EXPECT_STREQ(fio_get_extension_string(w->output_extension_type()), extensions[row]) << row;
  }
  // Starts after the loop so that the single debug line expected below can come only from the
  // fallback.
  MSG_CAPTURE capture;
  // Index -1 leaves the combo with no selection, which no type row matches.
  type_combo()->setCurrentIndex(-1);
  EXPECT_STREQ(fio_get_extension_string(w->output_extension_type()), ".pof");
  ASSERT_EQ(capture.debug_lines().size(), 1u);
  EXPECT_EQ(capture.debug_lines()[0].text, "Unknown programming file type - default to POF");
}

// Several schemes can share a mode: 0 and 9 both give mode 0, 6 and 10 both give mode 6. So only
// the way from a mode to its scheme and back is a round trip, not the reverse.
TEST_F(CpfqTypesTest, ModeOfScheme) {
  const int expected[] = {0, 1, 2, 3, 4, 5, 6, 9, 11, 0, 6, 7, 8, 10};
  for (std::uint32_t scheme = 0; scheme < 14; ++scheme)
    EXPECT_EQ(CPFQ_FRAME_WND::mode_of_scheme(scheme), expected[scheme]) << scheme;
  // 14 is the first value past the known schemes. Unknown schemes fall back to mode 0, up to the
  // largest 32-bit value.
  EXPECT_EQ(CPFQ_FRAME_WND::mode_of_scheme(14), 0);
  EXPECT_EQ(CPFQ_FRAME_WND::mode_of_scheme(0xFFFFFFFFu), 0);
  // Every mode's own scheme leads back to it.
  for (int mode = 0; mode < CPFQ_N_MODES; ++mode)
    EXPECT_EQ(CPFQ_FRAME_WND::mode_of_scheme(CPFQ_MODES[mode].scheme), mode) << mode;
}

// A mode number is fixed, while its position depends on the list in force. List 3 holds all twelve
// modes, so there the two are equal; list 1 holds modes 0, 6, 7, 8 and 11, so mode 7 is at
// position 2.
TEST_F(CpfqTypesTest, ModeListsPositionsAndStreamCounts) {
  add_devices(kDevices, sizeof kDevices / sizeof kDevices[0]);
  CPFQ_FRAME_WND* w = make_window();
  // After construction with an enhanced configuration device: list 3, mode 0.
  EXPECT_EQ(w->get_mode_list_type(), 3);
  EXPECT_EQ(mode_combo()->count(), 12);
  EXPECT_EQ(mode_combo()->itemText(11), "Active Parallel");
  EXPECT_EQ(w->get_mode_position(), 0);

  const struct {
    int list;
    int mode;
    QStringList names;
    int position;
    std::uint32_t streams;
  } cases[] = {
      {0, 11,
       {"1-bit Passive Serial", "Passive Parallel Asynchronous", "Passive Parallel Synchronous",
        "Fast Passive Parallel x8", "Fast Passive Parallel x16", "Fast Passive Parallel x32", "Active Parallel"},
       6, 3},
      {1, 7,
       {"1-bit Passive Serial", "Fast Passive Parallel x8", "Fast Passive Parallel x16", "Fast Passive Parallel x32",
        "Active Parallel"},
       2, 1},
      {2, 10, {"Active Serial", "Active Serial x4"}, 1, 1},
      {3, 3,
       {"1-bit Passive Serial", "2-bit Passive Serial", "4-bit Passive Serial", "8-bit Passive Serial",
        "Passive Parallel Asynchronous", "Passive Parallel Synchronous", "Fast Passive Parallel x8",
        "Fast Passive Parallel x16", "Fast Passive Parallel x32", "Active Serial", "Active Serial x4",
        "Active Parallel"},
       3, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    w->set_mode_list(c.list, c.mode, true);
    EXPECT_EQ(rows(mode_combo()), c.names);
    EXPECT_EQ(mode_combo()->currentIndex(), c.position);
    EXPECT_EQ(w->get_mode_position(), c.position);
    EXPECT_EQ(w->get_stream_count(), c.streams);
    EXPECT_EQ(w->position_of_mode(c.mode), c.position);
    EXPECT_EQ(w->mode_of_position(c.position), c.mode);
    EXPECT_EQ(w->is_not_active_parallel(), c.mode != 11);
    // Checks every row of the list, not just the selected one: the two lookups must be inverses of
    // each other.
    for (int p = 0; p < c.names.size(); ++p) EXPECT_EQ(w->position_of_mode(w->mode_of_position(p)), p);
  }
}

TEST_F(CpfqTypesTest, SetModeListKeepsTheRowsOfTheSameListUnlessForced) {
  CPFQ_FRAME_WND* w = make_window();
  w->set_mode_list(2, 9, true);
  // A row that set_mode_list() would never add. It survives only if the rows are kept, giving 2 +
  // 1 = 3 below, and disappears on a rebuild.
  mode_combo()->addItem("marker");
  w->set_mode_list(2, 10, false);  // same list, no force: rows kept, selection moves
  EXPECT_EQ(mode_combo()->count(), 3);
  EXPECT_EQ(mode_combo()->currentIndex(), 1);
  EXPECT_EQ(w->get_mode_position(), 1);
  w->set_mode_list(2, 9, true);  // forced: rows rebuilt
  EXPECT_EQ(rows(mode_combo()), QStringList({"Active Serial", "Active Serial x4"}));
  mode_combo()->addItem("marker");
  w->set_mode_list(1, 0, false);  // another list: rebuilt without force
  EXPECT_EQ(mode_combo()->count(), 5);
  EXPECT_EQ(w->get_mode_list_type(), 1);
}

// List 2 holds modes 9 and 10 at positions 0 and 1. Mode 0 and position 2 are therefore the misses
// tried here, the latter being the first position past the end.
TEST_F(CpfqTypesTest, ModesMissingFromTheListAreInternalErrors) {
  CPFQ_FRAME_WND* w = make_window();
  w->set_mode_list(2, 9, true);
  MSG_CAPTURE capture;  // internal errors become exceptions while captured
  try {
    w->position_of_mode(0);
    ADD_FAILURE() << "no internal error";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "Invalid programming mode selected");
    EXPECT_EQ(e.module, "CPFQ");
    EXPECT_EQ(e.source, "cpfq_frame_wnd");
  }
  try {
    w->mode_of_position(2);
    ADD_FAILURE() << "no internal error";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "selection < CPFQ_FRAME_WND::m_mode_list_for_type[m_mode_list_type].n_modes");
  }
  // The selected mode must belong to the new list: mode 9, Active Serial, is not in list 1.
  EXPECT_THROW(w->set_mode_list(1, 9, true), MSG_INTERNAL_ERROR_EXCEPTION);
}

// The two flags act independently, so all four combinations are tried. Buttons are found by their
// exact text, including the "&" of the shortcut, and the lookup returns null if a label changes.
TEST_F(CpfqTypesTest, DataButtonsFollowTheFlagsWhileCvpIsOff) {
  CPFQ_FRAME_WND* w = make_window();
  const struct {
    bool sof, hex;
  } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const auto& c : cases) {
    w->set_data_buttons(c.sof, c.hex);
    EXPECT_EQ(button("Add &Sof Page")->isEnabled(), c.sof);
    EXPECT_EQ(button("Add He&x Data")->isEnabled(), c.hex);
    EXPECT_EQ(w->get_hex_allowed(), c.hex);
  }
}

}  // namespace
