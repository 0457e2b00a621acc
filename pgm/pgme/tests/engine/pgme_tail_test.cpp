// The JTAG run's user-flash pass, the loader-node query of a debug hub and
// partial-reconfiguration collection.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "pgme_jtag.h"
#include "pgme_pr_algorithm.h"
#include "pgmio_files.h"
#include "prog_ufl.h"
#include "sld_sim.h"

namespace {

const SIM_DEVICE kTailFpga{"FPGA_C10", 1, 1, 10, 0x020B10DD};

// Adds the user-flash stub and a scratch directory to the simulated chain. SetUp builds no chain,
// so a test must call user_flash() or build() before it uses the engine or chain[0].
class UserFlash : public SimulatedChain {
 protected:
  void SetUp() override { ufp_stub_clear(); }
  void TearDown() override {
    // The base teardown destroys the engine and the elements first, so neither is still alive when
    // the stub's state and the files go. The error_code overload keeps remove_all from throwing,
    // also in tests that never made the directory.
    SimulatedChain::TearDown();
    ufp_stub_clear();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // A user-flash element at position 0 with children (display name, mask).
  PGM_CHAIN_ELEMENT* user_flash(const std::vector<std::pair<std::string, std::uint32_t>>& children) {
    build({kTailFpga});
    PGM_CHAIN_ELEMENT* e = chain[0];
    e->set_flags(e->get_flags() | PGM_FLAG_ENGINE_USER_FLASH);
    // Both values come back in the setup line: 7 as the second number of args()' default place,
    // 0x1234 as its default setting_b, 4660 in decimal.
    e->set_ufp_settings(7, 0x1234);
    for (const auto& c : children) {
      PGM_CHAIN_ELEMENT::CHILD child;
      child.display_name = c.first;
      child.operation_mask = c.second;
      child.filename = file_;
      e->add_child(child);
    }
    return e;
  }

  static std::vector<std::string> setups() {
    std::vector<std::string> out;
    // Keeps the setup lines alone, in call order. The stub logs other calls too, such as
    // common_init() and process_file_input(), which would upset the exact comparisons.
    for (const std::string& line : ufp_stub_log())
      if (line.rfind("setup_arguements(", 0) == 0) out.push_back(line);
    return out;
  }

  // The thirty arguments as the stub writes them.
  std::string args(bool erase, bool program, const char* read_back, bool verify, bool serial,
                   const char* place = "1, 7", const char* setting_b = "4660") const {
    const std::string cable = "\"USB-Wisp [USB-0]\"";  // the cable's name and port
    // The first number of place is the element's position plus one: "1, 7" for position 0, "2, 0"
    // for the second device of a chain. A null read_back is written as a bare dash, a given one in
    // quotes.
    return "setup_arguements(" + cable + ", " + place + ", " + (erase ? "1" : "0") + ", " + (program ? "1" : "0") +
           ", " + (read_back ? "\"" + std::string(read_back) + "\"" : "-") + ", " + (verify ? "1" : "0") + ", 0, 1, " +
           setting_b + ", 0, 0, 0, 0, 0, 0, -, 0, " + (serial ? "1" : "0") +
           ", 0, 4294967295, 0, 0, 0, 0, 0, 0, 0, 0, 1)";
  }

  // One directory per test process: ctest runs the tests of this fixture
  // side by side, and each removes its directory when it ends.
  const std::string dir_ = ::testing::TempDir() + "pgme_ufp_test_" + std::to_string(::getpid());
  // Built from dir_, so it must stay declared after it: members are initialised in order of
  // declaration.
  const std::string file_ = dir_ + "/flash.pof";
};

TEST_F(UserFlash, EachChildIsSetUpWithItsOwnOperations) {
  PGM_CHAIN_ELEMENT* e = user_flash({{"UFM_A", PGM_OP_PROGRAM}, {"KFDS4", PGM_OP_VERIFY}, {"X", 0},
                                     {"KFD", PGM_OP_ERASE}});
  EXPECT_TRUE(engine->do_ufp(e, true));
  // Three lines for four children, as X has an empty mask and is not set up. The last argument
  // turns true at KFDS4 and is still true for KFD, which lacks the S itself; UFM_A came earlier
  // and has false. The order of the children therefore matters.
  EXPECT_EQ(setups(), (std::vector<std::string>{args(false, true, nullptr, false, false),
                                                args(false, false, nullptr, true, true),
                                                args(true, false, nullptr, false, true)}))
      << "the serial-flash flag stays set once a KFDS child was seen";
  // Program and verify read the file; erase alone reads none.
  const auto& log = ufp_stub_log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "process_file_input(\"" + file_ + "\")"), 2);
  // Four matches the number of children, X included, although only three of them are set up.
  EXPECT_EQ(std::count(log.begin(), log.end(), std::string("common_init()")), 4);
}

TEST_F(UserFlash, ExamineNamesAReadBackFileInACreatedTmpDirectory) {
  // The parent has to exist beforehand: the engine adds just the tmp level below the directory of
  // the child's file. The end of this test removes the parent to make that step fail.
  std::filesystem::create_directories(dir_);
  PGM_CHAIN_ELEMENT* e = user_flash({{"UFM_A", PGM_OP_EXAMINE}});
  MSG_CAPTURE capture;
  EXPECT_TRUE(engine->do_ufp(e, true));
  const std::string read_back = dir_ + "/tmp/untitled.flash";
  EXPECT_TRUE(std::filesystem::is_directory(dir_ + "/tmp"));
  EXPECT_EQ(setups(), (std::vector<std::string>{args(false, false, read_back.c_str(), false, false)}));
  EXPECT_TRUE(has_line(capture, "Read filename = " + read_back));

  // A directory that cannot be made fails without setting anything up.
  ufp_stub_clear();
  std::filesystem::remove_all(dir_);
  EXPECT_FALSE(engine->do_ufp(e, true));
  EXPECT_TRUE(setups().empty());
}

TEST_F(UserFlash, NonZeroReturnCodeFailsAndLaterChildrenAreNotRun) {
  PGM_CHAIN_ELEMENT* e = user_flash({{"UFM_A", PGM_OP_PROGRAM}, {"UFM_B", PGM_OP_PROGRAM}});
  ufp_stub_script_execute(3);
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->do_ufp(e, true));
  // Setup comes before execution, so the failing UFM_A has left its line; a second line would mean
  // that UFM_B was started.
  EXPECT_EQ(setups().size(), 1u);
  EXPECT_TRUE(has_line(capture, "UFP Return Code = 3"));
  EXPECT_TRUE(has_line(capture, "Performing UFP..."));

  // Drops the setup line of the first call, which would otherwise make the empty check below fail.
  ufp_stub_clear();
  EXPECT_FALSE(engine->do_ufp(e, false)) << "a false carry-in sets nothing up";
  EXPECT_TRUE(setups().empty());
}

TEST_F(UserFlash, FailingUserFlashElementEndsTheRunsTail) {
  user_flash({{"UFM_A", PGM_OP_PROGRAM}});
  // Partial reconfiguration would follow on the same device.
  chain[0]->set_pr_operation(1);
  // The flag is added with OR because user_flash() has already marked this element; a plain
  // assignment would lose the user-flash pass under test.
  chain[0]->set_flags(chain[0]->get_flags() | PGM_FLAG_PARTIAL_RECONFIG);
  ufp_stub_script_execute(1);
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_EQ(setups().size(), 1u);
  // Comparing rfind from position 0 with npos tests the prefix only, so a line may hold "PR "
  // further on but not begin with it.
  for (const auto& line : capture.debug_lines()) EXPECT_EQ(line.text.rfind("PR ", 0), std::string::npos) << line.text;
  EXPECT_EQ(texts(capture), (std::vector<std::string>{"START", "Operation failed", "END"}));
}

// Bit 31 of the export's mask: the device itself is left alone and its
// flash children take the rest of the mask in place of the file's.
TEST_F(UserFlash, ExportMaskBitThirtyOneHandsTheMaskToTheChildrenOnly) {
  build({kTailFpga, kTailFpga});
  // The exported call gets no chain description from the test, so the device type is registered
  // here under its ID code. The lambda adds the code to the JTAG info before the device is
  // constructed from it.
  PGM_DEVICE_INDEX::add_device(PGM_DEVICE(kTailFpga.name, 0, kTailFpga.user_family_type, kTailFpga.family, [] {
    PGM_JTAG_INFO info(kTailFpga.ir_length);
    info.add_idcode(kTailFpga.idcode);
    return info;
  }()));
  const std::string pof = "/designs/user.pof";
  PGM_CHAIN_ELEMENT::CHILD child;
  child.display_name = "UFM_A";
  // Differs from both masks tried below. Since program is false in both expected lines, a run that
  // took the file's mask would be noticed.
  child.operation_mask = PGM_OP_PROGRAM | PGM_OP_VERIFY;
  child.filename = file_;
  pgmio_stub_set_file(pof, kTailFpga.name, {0x5A}, 8);
  pgmio_stub_set_file_children(pof, PGM_FLAG_ENGINE_USER_FLASH, {child});
  const struct {
    std::uint32_t mask;
    bool erase, verify;
  } cases[] = {{0x80000000u | PGM_OP_VERIFY, false, true}, {0x80000000u | PGM_OP_ERASE, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    ufp_stub_clear();
    MSG_CAPTURE capture;
    EXPECT_TRUE(pgme_program_device_in_chain(1, 1, pof.c_str(), nullptr, c.mask));
    // Device index 1 gives place 2. No user-flash settings were made for this element, so both are
    // expected as 0 instead of the helper's 7 and 4660.
    EXPECT_EQ(setups(), (std::vector<std::string>{args(c.erase, false, nullptr, c.verify, false, "2, 0", "0")}));
    EXPECT_EQ(texts(capture), (std::vector<std::string>{"START", "Successfully performed operation(s)", "END"}))
        << "nothing else to do on the device";
  }
  // The fixture's teardown does not reset the file stub or the device index, so the test does; the
  // registered ID code would otherwise stay known to later tests in the process.
  pgmio_stub_clear();
  PGM_DEVICE_INDEX::reset();
}

// ---------------------------------------------------------------------------
// Partial-reconfiguration elements.

TEST_F(SimulatedChain, PartialReconfigurationCollectsMarkedElementsOfTheOperation) {
  build({kTailFpga, kTailFpga, kTailFpga, kTailFpga});
  // Element 0 qualifies by its flag alone and element 1 by a path that names a file, without the
  // flag. Elements 2 and 3 each miss one condition for operation 1.
  chain[0]->set_flags(PGM_FLAG_PARTIAL_RECONFIG);
  chain[0]->set_pr_operation(1);
  chain[1]->set_pr_path("/designs/part.rbf");
  chain[1]->set_pr_operation(1);
  chain[2]->set_flags(PGM_FLAG_PARTIAL_RECONFIG);
  chain[2]->set_pr_operation(2);  // another operation
  chain[3]->set_pr_path("/designs/");  // a directory names no file
  chain[3]->set_pr_operation(1);
  PGME_JTAG_CHAIN sink(chain);
  PGME_PR_ALGORITHM pr(engine.get(), &sink, jchain, 1);
  EXPECT_EQ(pr.collect_pr_devices(1), 2u);
  EXPECT_EQ(pr.get_device_indices(), (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(pr.collect_pr_devices(2), 1u);
  // A new collection replaces the earlier one: the list is {2}, not {0, 1, 2}.
  EXPECT_EQ(pr.get_device_indices(), (std::vector<std::uint32_t>{2}));
}

// ---------------------------------------------------------------------------
// Programming one device of a cable's chain.

TEST_F(SimulatedChain, OneDeviceOfTheCablesChainIsRunOnAPrivateEngine) {
  const SIM_DEVICE odd{"FPGA_ODD", 1, 1, 10, 0x0E11E0DD};
  build({odd, odd, odd});
  // If this ID code were already known, no device would be made for it and the check after the run
  // would prove nothing.
  ASSERT_EQ(PGM_DEVICE_INDEX::lookup_unknown_device(odd.idcode, false), nullptr);
  std::uint32_t meter = 0;
  MSG_CAPTURE capture;
  bool result = true;
  (void)pgme_export_program_device_in_chain(1, 1, "/designs/top.sof", &meter, &result);
  EXPECT_EQ(texts(capture).front(), "START") << "the run was engaged";
  EXPECT_EQ(PGM_DEVICE_INDEX::lookup_unknown_device(odd.idcode, false), nullptr)
      << "devices made for unknown ID codes are removed again";
  for (const auto& e : capture.posted()) EXPECT_NE(e.id, 209029u);

  capture.clear();
  // Starts as true so that the false read below must have been written by the call. Index 3 is the
  // first one past a chain of three devices, whose indices run from 0 to 2.
  result = true;
  EXPECT_FALSE(pgme_export_program_device_in_chain(1, 3, "/designs/top.sof", &meter, &result));
  EXPECT_FALSE(result);
  EXPECT_EQ(texts(capture), (std::vector<std::string>{"Can't invoke Programmer to configure device"}));

  capture.clear();
  EXPECT_FALSE(pgme_program_device_in_chain(9, 0, "/designs/top.sof", nullptr, 0x80000002u)) << "no such cable";
  EXPECT_EQ(texts(capture), (std::vector<std::string>{"Can't invoke Programmer to configure device"}));
}

// ---------------------------------------------------------------------------
// Serial flash names of the silicon-ID table of older loaders.

TEST(LegacySerialFlashName, EverySiliconIdOfTheTable) {
  // Several IDs may share a name, as 18, 68, 102 and 141 do for KFDS4. The last row takes gaps
  // such as 19 and values up to 255, which must give an empty name rather than that of a
  // neighbour.
  const struct {
    std::vector<std::uint32_t> ids;
    const char* name;
  } table[] = {
      {{16}, "KFDS1"},  {{18, 68, 102, 141}, "KFDS4"}, {{20, 65, 69, 70, 142}, "KFDS16"},
      {{21, 71, 74}, "KFDS32"}, {{22, 72}, "KFDS64"}, {{24}, "KFDS128"}, {{25}, "KFDQ256"},
      {{32}, "KFDQ512"}, {{33}, "KFDQ1024"}, {{0, 17, 19, 23, 99, 140, 143, 255}, ""},
  };
  for (const auto& row : table)
    for (std::uint32_t id : row.ids) EXPECT_EQ(pgme_legacy_serial_flash_name(id), row.name) << "id " << id;
}

// ---------------------------------------------------------------------------
// The loader node in a device's debug hub.

class LoaderNodeQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    sld_sim::reset();
    sld_sim::set_logging(true);  // the tests read the calls made
    sld_sim::add_hardware(1, "USB-Wisp");
  }
  void TearDown() override {
    sld_sim::reset();
    // One test switches on pgm_enable_old_pfl_node_id, which would change the answers in later
    // tests if it stayed set.
    cfg_reset_all();
  }
  // A device whose hub holds nodes (manufacturer, type); none: no hub.
  void device(const std::string& name, const std::vector<std::pair<std::uint16_t, std::uint8_t>>* nodes) {
    // Stays null when nodes is null, which keeps a device without a hub apart from one whose hub
    // is empty. Positions follow the order of the device() calls.
    std::shared_ptr<SLD_SIM_HUB> hub;
    if (nodes != nullptr) {
      hub = std::make_shared<SLD_SIM_HUB>();
      for (const auto& n : *nodes) hub->nodes.push_back({n.first, n.second, 1, 0, nullptr});
    }
    sld_sim::add_device("USB-Wisp", name, hub);
  }
  // With the default null pointers there is no device list to hand on between queries; a caller
  // that passes both can give the list from one query to the next.
  PGM_JIC_ID query(std::uint32_t position, std::uint32_t* count = nullptr, const SLD_DEVICE_ID** list = nullptr) {
    PGM_CHAIN_ELEMENT element(nullptr);
    element.set_position(position);
    return engine.check_for_jic_ip(&element, "USB-Wisp", count, list);
  }
  PGME_PROGRAMMER engine;
};

TEST_F(LoaderNodeQuery, NodeIdSearchAcrossTheHub) {
  // The expected answers depend on node order. In parallel, 5 is kept although a 4 follows; in
  // old_nand, 9 replaces the 7 before it. In foreign, the node of maker 77 ends the search with 0,
  // discarding the 9 already seen and never reaching the 4.
  const std::vector<std::pair<std::uint16_t, std::uint8_t>> parallel{{110, 1}, {110, 5}, {110, 4}};
  const std::vector<std::pair<std::uint16_t, std::uint8_t>> old_nand{{110, 7}, {110, 9}};
  const std::vector<std::pair<std::uint16_t, std::uint8_t>> foreign{{110, 9}, {77, 4}, {110, 4}};
  device("FPGA_0", &parallel);
  device("FPGA_1", &old_nand);
  device("FPGA_2", &foreign);
  device("CPLD_3", nullptr);
  MSG_CAPTURE capture;
  EXPECT_EQ(query(0), 5u);
  EXPECT_EQ(query(1), 9u) << "the last node's id stands";
  EXPECT_EQ(query(2), 0u) << "another maker's node ends the search";
  EXPECT_EQ(query(3), 0u);
  // With this setting on, the same hub answers 7 although a 9 follows.
  cfg_set_value("pgm_enable_old_pfl_node_id", "on");
  EXPECT_EQ(query(1), 7u);
  EXPECT_TRUE(capture.posted().empty()) << "a device without a hub answers silently";
}

TEST_F(LoaderNodeQuery, CallersDeviceListIsUsedAndHandedBack) {
  const std::vector<std::pair<std::uint16_t, std::uint8_t>> serial{{110, 4}};
  device("FPGA_0", &serial);
  device("CPLD_1", nullptr);
  std::uint32_t count = 0;
  const SLD_DEVICE_ID* list = nullptr;
  EXPECT_EQ(query(0, &count, &list), 4u);
  ASSERT_EQ(count, 2u);
  ASSERT_NE(list, nullptr);
  // Leaves only the second query's calls in the log, so the loop below shows that the list passed
  // in was used and the cable's devices were not read again.
  sld_sim::clear_log();
  EXPECT_EQ(query(1, &count, &list), 0u);
  EXPECT_EQ(count, 2u) << "handed back after a device without a hub";
  for (const std::string& line : sld_sim::log()) EXPECT_EQ(line.rfind("sld_get_device", 0), std::string::npos);

  // A position beyond the cable's devices is a hub failure.
  MSG_CAPTURE capture;
  // An empty list makes the engine fetch its own. Position 5 lies beyond the two devices present,
  // and after the failure the caller must hold neither a count nor a pointer.
  count = 0;
  list = nullptr;
  EXPECT_EQ(query(5, &count, &list), 0u);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(list, nullptr);
  ASSERT_EQ(capture.posted().size(), 1u);
  EXPECT_EQ(capture.posted()[0].id, 209053u);
}

}  // namespace
