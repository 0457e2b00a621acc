// The programming run and the chain check, on the simulated chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_mem.h"
#include "engine_fixture.h"
#include "pgme_msgs.h"
#include "pgmio_bitfield.h"

namespace {

// Global because the progress callbacks are plain functions with no context argument. It outlives
// a single test, so the fixture's SetUp() empties it.
std::vector<std::uint32_t> g_progress;
// The engine that stop_at_start() acts on. It is set only around the run to be cancelled; while it
// is null the callback merely records.
PGME_PROGRAMMER* g_stopping_engine = nullptr;
void record(std::uint32_t percent) { g_progress.push_back(percent); }
// A front end that asks to stop as soon as the run reports its start.
void stop_at_start(std::uint32_t percent) {
  g_progress.push_back(percent);
  if (percent == 0 && g_stopping_engine != nullptr) g_stopping_engine->set_user_stop(true);
}

const SIM_DEVICE kFpga{"FPGA_C10", 1, 1, 10, 0x020B10DD};
const SIM_DEVICE kCpld{"CPLD_X", 21, 21, 10, 0x020A50DD};

class ProgrammingRun : public SimulatedChain {
 protected:
  void SetUp() override { g_progress.clear(); }
  // Only forwards to texts(). In its result START and END stand for the lines that carry a time,
  // which is why the first test compares the raw opening text separately.
  std::vector<std::string> texts_without_times(const MSG_CAPTURE& capture) { return texts(capture); }
};

TEST_F(ProgrammingRun, ChainWithNothingToDoSucceedsAndReportsFullProgress) {
  build({kFpga, kFpga});
  std::uint32_t meter = 0;
  engine->set_progress_func(record);
  engine->set_external_progress_meter(&meter);
  // Stands for a percentage left by an earlier run. The new run must report 0 and then 100
  // regardless, to the callback and the external meter alike.
  pgme_set_last_percent(37);
  MSG_CAPTURE capture;
  EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_EQ(texts_without_times(capture),
            (std::vector<std::string>{"START", "Successfully performed operation(s)", "END"}));
  EXPECT_EQ(capture.posted().front().text, "Started Programmer operation at " + gen_get_current_date_and_time());
  EXPECT_EQ(g_progress, (std::vector<std::uint32_t>{0, 100}));
  EXPECT_EQ(meter, 100u);
  EXPECT_TRUE(has_line(capture, "Using JLK Programmer support"));
  EXPECT_TRUE(has_line(capture, "Release Hardware"));
  // Nothing may stay open or locked once engage() has returned; the failing runs below are held to
  // the same rule.
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
}

TEST_F(ProgrammingRun, ActiveSerialWithNothingToDoNeverInitializes) {
  build({{"KFDS16", 10, 10, 0, 0}});
  MSG_CAPTURE capture;
  EXPECT_TRUE(engine->engage(PGM_MODE_ACTIVE_SERIAL, &chain));
  EXPECT_EQ(texts_without_times(capture),
            (std::vector<std::string>{"START", "Successfully performed operation(s)", "END"}));
  EXPECT_FALSE(has_line(capture, "ASP: initialize is not available in this build"));
}

TEST_F(ProgrammingRun, NoHardwareIsReportedBetweenStartAndEnd) {
  build({kFpga});
  // A programmer built here, not by the fixture, has no hardware selected, so the message names it
  // Unknown. Nothing was acquired, hence no release line either, but START and END still frame the
  // error.
  PGME_PROGRAMMER bare;
  MSG_CAPTURE capture;
  EXPECT_FALSE(bare.engage(PGM_MODE_JTAG, &chain));
  EXPECT_EQ(texts_without_times(capture),
            (std::vector<std::string>{"START", "Can't access programming hardware Unknown", "END"}));
  EXPECT_FALSE(has_line(capture, "Release Hardware"));
}

TEST_F(ProgrammingRun, UnknownModeIsInternalError) {
  build({kFpga});
  MSG_CAPTURE capture;
  try {
    // A mode outside the known ones throws instead of returning false, so a caller can't mistake
    // it for an ordinary failed run.
    engine->engage(static_cast<PGM_PROGRAMMING_MODE>(7), &chain);
    FAIL() << "no internal error";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "Unknown programming mode");
    EXPECT_EQ(e.source, "pgm/pgme/pgme_engine");
  }
}

TEST_F(ProgrammingRun, RejectedChainFailsNamingTheDeviceAndWhatItRefuses) {
  build({kFpga, kFpga});
  // Program and verify together are refused for this device in JTAG mode. The element at index 1
  // appears as device 2 in the message, since the text counts from one.
  chain[1]->set_operation_mask(PGM_OP_PROGRAM | PGM_OP_VERIFY);
  engine->set_progress_func(record);
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_TRUE(has_line(capture, "Illegal device chain"));
  EXPECT_EQ(texts_without_times(capture),
            (std::vector<std::string>{"START",
                                      "Programming error: device 2 (FPGA_C10) can't take program and verify in "
                                      "JTAG mode",
                                      "END"}));
  EXPECT_EQ(capture.posted()[1].kind, MSG_KIND_ERROR);
  // The refusal comes before the run reports its start, so not even 0 percent reaches the
  // callback.
  EXPECT_TRUE(g_progress.empty());
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

// The chain is checked as it answers, not as it was described: a device
// missing from the cable is seen before any device is opened.
TEST_F(ProgrammingRun, AMissingDeviceIsSeenBeforeAnyDeviceIsOpened) {
  build({kCpld, kFpga});
  chain[0]->set_operation_mask(PGM_OP_PROGRAM);
  // The description lists two devices, but the simulated cable is switched to a chain that holds
  // only the first. The ID code still matches, so the count is the only thing that gives the
  // mismatch away.
  JTAG_SIM_CHAIN attached;
  attached.add(kCpld.name, kCpld.ir_length, kCpld.idcode);
  jlk_fake::attach_target(jchain, &attached);
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_EQ(texts_without_times(capture),
            (std::vector<std::string>{"START",
                                      "Device chain in Chain Description File does not match physical device chain "
                                      "-- expected 2 device(s) but found 1 device(s).",
                                      "Operation failed", "END"}));
  // The opening bracket is part of the prefix, so locking the chain, logged as jlk_lock_chain(, is
  // allowed while locking a device is not.
  for (const std::string& line : jlk_fake::log()) EXPECT_EQ(line.rfind("jlk_lock(", 0), std::string::npos) << line;
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

TEST_F(ProgrammingRun, FailedStepIsReportedAsFailureOrAsCancelWhenStopped) {
  build({kCpld, kFpga});
  chain[0]->set_operation_mask(PGM_OP_PROGRAM);
  // The engine keeps blocks of its own between runs, so the leak check at the end compares against
  // this count and not against zero.
  const std::size_t engine_blocks = mem_live_blocks(PGME_MODULE);  // cable record, user-flash programmer
  {
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    // The device answers no silicon ID: the first step fails.
    EXPECT_EQ(texts_without_times(capture),
              (std::vector<std::string>{"START", "Device 1 contains JTAG ID code 0x020A50DD",
                                        "Can't recognize silicon ID for device 1", "Operation failed", "END"}));
  }
  {
    g_stopping_engine = engine.get();
    engine->set_progress_func(stop_at_start);
    // The callback raises the stop flag only on a report of 0, so the stored percentage is moved
    // away from 0 before the run that has to make that report.
    pgme_set_last_percent(50);
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    // stop_at_start() stays installed for the last run of this test. Were the pointer still set,
    // that run's report of 0 would raise the flag again and the final check would fail.
    g_stopping_engine = nullptr;
    EXPECT_EQ(texts_without_times(capture).back(), "END");
    // The device fails in the same way as in the first run; the stop flag alone turns the closing
    // "Operation failed" into "Operation canceled".
    EXPECT_EQ(texts_without_times(capture).end()[-2], "Operation canceled");
    EXPECT_TRUE(engine->get_user_stop());  // kept until the next run starts
  }
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
  EXPECT_EQ(mem_live_blocks(PGME_MODULE), engine_blocks);
  // The next run clears the stop flag at its start.
  chain[0]->set_operation_mask(0);
  MSG_CAPTURE quiet;
  EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_FALSE(engine->get_user_stop());
}

TEST_F(ProgrammingRun, StaplFileTakesThePlayerPathAndNeedsAOneElementChain) {
  build({kFpga});
  // The extension selects the player, and it is given in capitals here, so the match can't depend
  // on lower case.
  chain[0]->set_path("designs/top.JBC");
  chain[0]->set_operation_mask(PGM_OP_PROGRAM);
  chain[0]->set_bitfield(new PGMIO_BITFIELD("top"));
  chain[0]->get_bitfield()->set_jam({}, 4);  // the program action, without byte code
  {
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    // The player refuses the empty program, and the run
    // posts no outcome of its own.
    EXPECT_EQ(texts_without_times(capture),
              (std::vector<std::string>{
                  "START", "Programming status: Current hardware doesn't support security key programming",
                  "Programming error: File I/O error", "END"}));
  }
  // The same element twice is enough, because the rule is about the number of elements. With the
  // operations cleared there is nothing left to do, and the run is still refused.
  std::vector<PGM_CHAIN_ELEMENT*> two = {chain[0], chain[0]};
  chain[0]->set_operation_mask(0);
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &two));
  EXPECT_EQ(texts_without_times(capture),
            (std::vector<std::string>{"START", "Multiple files specified in Programmer", "END"}));
}

TEST_F(ProgrammingRun, Dovra7000AeSecureAloneWithAFileIsVerifiedToo) {
  build({{"DOVRA_7KAE", 34, 34, 10, 0x0170A0DD}});
  chain[0]->set_operation_mask(PGM_OP_SECURE);
  chain[0]->set_path("top.pof");
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));  // its steps come later
  // engage() writes to the caller's element: a mask of secure alone comes back with verify added
  // when the element names a file. The mask changes even though the run itself fails.
  EXPECT_EQ(chain[0]->get_operation_mask(), static_cast<std::uint32_t>(PGM_OP_SECURE | PGM_OP_VERIFY));
}

// ---------------------------------------------------------------------------

struct LEGALITY_CASE {
  const char* what;
  PGM_PROGRAMMING_MODE mode;
  SIM_DEVICE device;
  // When set, the element is marked with set_sfl() and given a child before the run. The two
  // serial JTAG rows differ in this alone, and only the marked one is legal.
  bool sfl;
  bool legal;
};

TEST_F(ProgrammingRun, ChainCheckAppliesTheRulesOfEachDeviceKind) {
  const SIM_DEVICE fpga{"FPGA_C10", 1, 1, 10, 0x020B10DD};
  const SIM_DEVICE nv{"CPLD_X", 21, 21, 10, 0x020A50DD};
  const SIM_DEVICE serial{"KFDS16", 10, 10, 0, 0};
  const SIM_DEVICE other{"ODD", 45, 45, 8, 0x11111111};
  const SIM_DEVICE multiple{"MULTIPLE", 45, 45, 8, 0x11111111};
  auto with = [](SIM_DEVICE d, std::uint32_t ops) {
    d.ops = ops;
    return d;
  };
  // The masks follow from the row names: program is 1, verify 2, blank 4, examine 8 and clamp
  // 0x40. So 0x48 is examine with clamp, 9 is examine with program, and 0x201 is judged as a plain
  // 1 once bit 0x200 is ignored.
  const LEGALITY_CASE cases[] = {
      {"fpga program+verify, JTAG", PGM_MODE_JTAG, with(fpga, 3), false, false},
      {"fpga program, JTAG", PGM_MODE_JTAG, with(fpga, 1), false, true},
      {"fpga bit 0x200 ignored", PGM_MODE_JTAG, with(fpga, 0x201), false, true},
      {"fpga in socket", PGM_MODE_IN_SOCKET, with(fpga, 0), false, false},
      {"fpga passive serial", PGM_MODE_PASSIVE_SERIAL, with(fpga, 3), false, true},
      {"nv examine+clamp, socket", PGM_MODE_IN_SOCKET, with(nv, 0x48), false, true},
      {"nv examine+blank, socket", PGM_MODE_IN_SOCKET, with(nv, 0x0C), false, false},
      {"nv active serial", PGM_MODE_ACTIVE_SERIAL, with(nv, 1), false, false},
      {"serial JTAG without loader", PGM_MODE_JTAG, with(serial, 0), false, false},
      {"serial JTAG behind loader", PGM_MODE_JTAG, with(serial, 0), true, true},
      {"serial examine+program, AS", PGM_MODE_ACTIVE_SERIAL, with(serial, 9), false, false},
      {"serial examine, AS", PGM_MODE_ACTIVE_SERIAL, with(serial, 8), false, true},
      {"other untouched, AS", PGM_MODE_ACTIVE_SERIAL, with(other, 0), false, true},
      {"other program, JTAG", PGM_MODE_JTAG, with(other, 1), false, false},
      {"MULTIPLE program, JTAG", PGM_MODE_JTAG, with(multiple, 1), false, true},
  };
  for (const LEGALITY_CASE& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row needs a fresh chain, so the fixture is taken down by hand and its lists and
    // simulator are emptied before build() fills them again. The framework calls TearDown() once
    // more at the end.
    TearDown();
    devices.clear();
    chain.clear();
    sim = JTAG_SIM_CHAIN();
    // The bystander has no operations and is legal in every mode used here, so a refusal can only
    // be about the second device.
    build({{"BYSTANDER", 45, 45, 8, 0x22222222}, c.device});
    // Deliberately wrong positions: the check has to renumber the elements to 0 and 1, and
    // leftovers of 7 and 9 would show that it didn't.
    chain[0]->set_position(7);
    chain[1]->set_position(9);
    if (c.sfl) {
      chain[1]->set_sfl(true);
      PGM_CHAIN_ELEMENT::CHILD child;
      child.device = devices[1].get();
      chain[1]->add_child(child);
    }
    MSG_CAPTURE capture;
    // The result is ignored, because a legal chain may still fail in a later step. Only the
    // messages tell whether the chain check itself refused it.
    engine->engage(c.mode, &chain);
    EXPECT_EQ(has_line(capture, "Illegal device chain"), !c.legal);
    std::size_t refusals = 0;
    for (const auto& posted : capture.posted())
      refusals += posted.id == 209004 && posted.text.find("device 2 (" + std::string(c.device.name) + ") can't ") !=
                                             std::string::npos;
    EXPECT_EQ(refusals, c.legal ? 0u : 1u);
    EXPECT_EQ(chain[0]->get_position(), 0u);
    EXPECT_EQ(chain[1]->get_position(), 1u);  // the illegal element is numbered too
  }
}

TEST(DeviceLegality, ModeFamilyAndExtensionGiveTheLegalOperations) {
  struct DEV {
    std::uint32_t type, family;
    bool always_configurable, jtag_program_only;
  };
  // For type 10 in JTAG mode a .pof file gives 0x8F, and no file gives 0x8C, which is the same
  // mask without program (1) and verify (2). The last two rows swap type and family to show that
  // active serial goes by the family.
  const struct {
    PGM_PROGRAMMING_MODE mode;
    DEV dev;
    const char* ext;
    bool file_required;
    bool legal;
    std::uint32_t mask;
  } cases[] = {
      {PGM_MODE_PASSIVE_SERIAL, {1, 1, false, false}, "sof", false, true, 1},
      {PGM_MODE_PASSIVE_SERIAL, {1, 1, false, false}, ".pof", false, false, 0},
      {PGM_MODE_PASSIVE_SERIAL, {1, 1, true, false}, ".pof", false, true, 1},
      {PGM_MODE_IN_SOCKET, {21, 21, false, false}, "", false, true, 0x8F},
      {PGM_MODE_IN_SOCKET, {36, 36, false, false}, "", false, true, 0xBF},
      {PGM_MODE_IN_SOCKET, {38, 38, false, false}, "", false, true, 0x17},
      {PGM_MODE_IN_SOCKET, {1, 1, false, false}, "", false, false, 0},
      {PGM_MODE_JTAG, {10, 10, false, false}, ".pof", false, true, 0x8F},
      {PGM_MODE_JTAG, {10, 10, false, false}, "", false, true, 0x8C},
      {PGM_MODE_JTAG, {10, 10, false, false}, "", true, false, 0},
      {PGM_MODE_JTAG, {10, 10, false, false}, ".jic", false, false, 0},
      {PGM_MODE_JTAG, {37, 37, false, false}, "", false, true, 0xFF},
      {PGM_MODE_JTAG, {53, 53, false, false}, "", false, true, 0xDF},
      {PGM_MODE_JTAG, {35, 35, false, false}, "", false, true, 0x17},
      {PGM_MODE_JTAG, {1, 1, false, false}, ".sof", false, true, 0},
      {PGM_MODE_JTAG, {1, 1, false, true}, ".sof", false, true, 1},
      {PGM_MODE_JTAG, {45, 0, false, false}, "", false, false, 0},
      {PGM_MODE_ACTIVE_SERIAL, {1, 10, false, false}, "", false, true, 0x8F},
      {PGM_MODE_ACTIVE_SERIAL, {10, 1, false, false}, "", false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " type " + std::to_string(c.dev.type) + " ext '" + c.ext + "'");
    PGM_DEVICE device("D", 0, c.dev.type, c.dev.family, PGM_JTAG_INFO(10));
    device.set_descriptor_flags(c.dev.always_configurable, c.dev.jtag_program_only);
    // A marker value: an illegal combination must leave the caller's mask untouched, so 0xDEAD has
    // to survive in those cases.
    std::uint32_t mask = 0xDEAD;
    EXPECT_EQ(PGME_PROGRAMMER::device_is_legal(c.mode, &device, &mask, c.ext, c.file_required), c.legal);
    EXPECT_EQ(mask, c.legal ? c.mask : 0xDEADu);
  }
  // Family 0 was illegal in the table. With this setting it is accepted, but with an empty mask,
  // so no operation becomes available.
  cfg_set_value("PGME_ALLOW_INVALID_FAMILY", "on");
  PGM_DEVICE invalid("D", 0, 45, 0, PGM_JTAG_INFO(10));
  std::uint32_t mask = 7;
  EXPECT_TRUE(PGME_PROGRAMMER::device_is_legal(PGM_MODE_JTAG, &invalid, &mask, "", false));
  EXPECT_EQ(mask, 0u);
  // The setting is not tied to this test's scope, so it is undone here before the checks below and
  // before other tests run.
  cfg_reset_all();

  MSG_CAPTURE capture;
  // A family of 70, an unknown mode and a null device all throw, unlike an illegal combination,
  // which returns false.
  PGM_DEVICE bad_family("D", 0, 45, 70, PGM_JTAG_INFO(10));
  EXPECT_THROW(PGME_PROGRAMMER::device_is_legal(PGM_MODE_JTAG, &bad_family, &mask, "", false),
               MSG_INTERNAL_ERROR_EXCEPTION);
  EXPECT_THROW(PGME_PROGRAMMER::device_is_legal(static_cast<PGM_PROGRAMMING_MODE>(4), &invalid, &mask, "", false),
               MSG_INTERNAL_ERROR_EXCEPTION);
  EXPECT_THROW(PGME_PROGRAMMER::device_is_legal(PGM_MODE_JTAG, nullptr, &mask, "", false),
               MSG_INTERNAL_ERROR_EXCEPTION);
}

}  // namespace
