// The algorithm base over the simulated chain: work counts, activation,
// device handles, the chain lock with its ID-code verification, progress.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "pgme_asc_algorithm.h"
#include "pgme_cpld_algorithm.h"
#include "pgme_msgs.h"

namespace {

const SIM_DEVICE kCpldA{"CPLD_A", 21, 21, 10, 0x020A50DD};
const SIM_DEVICE kCpldB{"CPLD_B", 21, 21, 8, 0x020A60DD};
const SIM_DEVICE kAlgorithmFpga{"FPGA_C10", 1, 1, 10, 0x020B10DD};

class AlgorithmBase : public SimulatedChain {
 protected:
  std::unique_ptr<PGME_CPLD_ALGORITHM> cpld() {
    sink = std::make_unique<PGME_JTAG_CHAIN>(chain);
    return std::make_unique<PGME_CPLD_ALGORITHM>(engine.get(), sink.get(), jchain);
  }
  void TearDown() override {
    sink.reset();
    SimulatedChain::TearDown();
  }
  std::unique_ptr<PGME_JTAG_CHAIN> sink;
};

TEST_F(AlgorithmBase, WorkCountsFollowFamilyMaskOperationsAndChildren) {
  build({kCpldA, kAlgorithmFpga, kCpldB});
  chain[0]->set_operation_mask(PGM_OP_PROGRAM | PGM_OP_VERIFY);
  chain[1]->set_operation_mask(PGM_OP_PROGRAM);
  chain[2]->set_operation_mask(PGM_OP_EXAMINE);
  auto alg = cpld();
  const struct {
    std::uint32_t ops, index, count;
  } cases[] = {
      {DEFAULT_STATE, DEFAULT_STATE, 2},
      {PGM_OP_PROGRAM, DEFAULT_STATE, 1},
      {PGM_OP_EXAMINE, DEFAULT_STATE, 1},
      {0x81, DEFAULT_STATE, 1},
      {PGM_OP_SECURE, DEFAULT_STATE, 0},
      {PGM_OP_PROGRAM, 1, 0},
      {PGM_OP_VERIFY, 0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(alg->count_devices_for_operation(c.ops, false, false, c.index), c.count) << c.ops << " @" << c.index;
  // A flash child widens the element's operations unless bit 17 is set.
  PGM_CHAIN_ELEMENT::CHILD child;
  child.operation_mask = PGM_OP_BLANK_CHECK;
  chain[2]->add_child(child);
  EXPECT_EQ(alg->count_devices_for_operation(PGM_OP_BLANK_CHECK, false, false, DEFAULT_STATE), 1u);
  chain[2]->set_flags(1u << 17);
  EXPECT_EQ(alg->count_devices_for_operation(PGM_OP_BLANK_CHECK, false, false, DEFAULT_STATE), 0u);
  MSG_CAPTURE capture;
  EXPECT_THROW(alg->count_element_operations(nullptr, 1, false, false), MSG_INTERNAL_ERROR_EXCEPTION);
}

TEST_F(AlgorithmBase, SerialLoaderElementCountsItsOneFlashChild) {
  build({kAlgorithmFpga});
  chain[0]->set_sfl(true);
  PGM_DEVICE flash("KFDS16", 0, 10, 10, PGM_JTAG_INFO(0));
  PGM_CHAIN_ELEMENT::CHILD child;
  child.device = &flash;
  child.operation_mask = PGM_OP_PROGRAM;
  chain[0]->add_child(child);
  PGME_ASC_ALGORITHM asc(engine.get(), &chain, jchain);
  EXPECT_EQ(asc.count_devices_for_operation(PGM_OP_PROGRAM, false, false, DEFAULT_STATE), 1u);
  EXPECT_EQ(asc.count_devices_for_operation(PGM_OP_VERIFY, false, false, DEFAULT_STATE), 0u);
  chain[0]->add_child(child);
  MSG_CAPTURE capture;
  EXPECT_THROW(asc.count_devices_for_operation(PGM_OP_PROGRAM, false, false, DEFAULT_STATE),
               MSG_INTERNAL_ERROR_EXCEPTION);
}

TEST_F(AlgorithmBase, StandardActivationSetsOperationFlags) {
  build({kCpldA, kAlgorithmFpga, kCpldB});
  chain[0]->set_operation_mask(PGM_OP_PROGRAM | PGM_OP_BLANK_CHECK | PGM_OP_VERIFY);
  chain[2]->set_operation_mask(PGM_OP_BLANK_CHECK | PGM_OP_VERIFY | PGM_OP_EXAMINE);
  auto alg = cpld();
  EXPECT_TRUE(alg->set_active_device(DEFAULT_STATE, DEFAULT_STATE));
  EXPECT_EQ(alg->get_n_active(), 2);
  const PGME_ALG_OP_MASK* states = alg->get_device_states();
  auto flags = [&](int p) {
    std::vector<int> on;
    for (unsigned f = 0; f < 14; ++f)
      if (states[p].flag(f)) on.push_back(static_cast<int>(f));
    return on;
  };
  EXPECT_EQ(flags(0), (std::vector<int>{0, 1, 2, 4, 5, 7, 8, 10}));
  EXPECT_EQ(flags(1), std::vector<int>{});  // not a CPLD
  EXPECT_EQ(flags(2), (std::vector<int>{0, 1, 2, 6, 9, 11, 12}));

  // One device: the others are padding; the device asked for is reported.
  EXPECT_TRUE(alg->set_active_device(2, PGM_OP_EXAMINE));
  EXPECT_FALSE(states[0].active());
  std::uint32_t after = 9, ir_after = 9, before = 9, ir_before = 9;
  sink->get_padding(after, ir_after, before, ir_before);
  EXPECT_EQ((std::vector<std::uint32_t>{after, ir_after, before, ir_before}),
            (std::vector<std::uint32_t>{0, 0, 2, 20}));
  EXPECT_EQ(alg->get_current_device_index(), 2u);
  EXPECT_FALSE(alg->set_active_device(0, PGM_OP_EXAMINE));  // device 0 has no examine
  EXPECT_EQ(sink->get_mask(), states);
}

TEST_F(AlgorithmBase, OpenDevicesClosesEarlierHandlesAndCloseIsIdempotent) {
  build({kCpldA, kAlgorithmFpga, kCpldB});
  chain[0]->set_operation_mask(PGM_OP_PROGRAM);
  chain[2]->set_operation_mask(PGM_OP_PROGRAM);
  auto alg = cpld();
  alg->set_active_device(DEFAULT_STATE, PGM_OP_PROGRAM);
  const std::uint32_t codes[] = {0x2CC, 0x201};
  ASSERT_TRUE(alg->open_devices(codes, 2));
  EXPECT_EQ(jlk_fake::open_handle_count(), 2u);
  EXPECT_EQ(alg->get_tap_position(2), 1u);
  ASSERT_TRUE(alg->open_devices(codes, 2));
  EXPECT_EQ(jlk_fake::open_handle_count(), 2u);  // the first two were closed, not leaked
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);

  JLK_OPEN* handles[3] = {};
  EXPECT_TRUE(alg->lock_active_devices(handles));
  EXPECT_TRUE(jlk_fake::is_locked(handles[0]));
  EXPECT_EQ(jlk_unlock(handles[0]), JLK_OK);

  EXPECT_TRUE(alg->close_devices(true));
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  EXPECT_TRUE(alg->close_devices(true));
  MSG_CAPTURE capture;
  try {
    alg->get_tap_position(1);
    FAIL();
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "Illegal tap position");
    EXPECT_EQ(e.line, 1046);
  }
}

TEST_F(AlgorithmBase, RequestHardwareLocksAMatchingChain) {
  build({kCpldA, kCpldB});
  chain[0]->set_operation_mask(PGM_OP_PROGRAM);
  auto alg = cpld();
  MSG_CAPTURE capture;
  EXPECT_TRUE(alg->request_hardware());
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 1u);
  EXPECT_TRUE(alg->release_hardware());
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
  EXPECT_TRUE(capture.posted().empty());
  ASSERT_FALSE(capture.debug_lines().empty());
  EXPECT_EQ(capture.debug_lines()[0].text, "request_hardware(765): Requesting hardware");
}

TEST_F(AlgorithmBase, WrongIdcodeIsReportedWithBothCodesAndLeavesTheChainUnlocked) {
  build({kCpldA, kCpldB});
  chain[1]->set_operation_mask(PGM_OP_PROGRAM);
  // The description expects a code that the chain does not answer.
  PGM_JTAG_INFO other(8);
  other.add_idcode(0x12345678);
  PGM_DEVICE wrong("CPLD_B", 0, 21, 21, other);
  chain[1]->set_device(&wrong);
  auto alg = cpld();
  MSG_CAPTURE capture;
  EXPECT_FALSE(alg->request_hardware());
  EXPECT_EQ(capture.posted_texts(),
            std::vector<std::string>{"Can't configure device. Expected JTAG ID code 0x12345678 for device 2, but "
                                     "found JTAG ID code 0x020A60DD."});
  EXPECT_EQ(capture.posted()[0].id, 209015u);
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);

  // An element with nothing to do is not compared.
  chain[1]->set_operation_mask(0);
  EXPECT_TRUE(alg->request_hardware());
  alg->release_hardware();
}

TEST_F(AlgorithmBase, WrongDeviceCountIsReportedWhateverTheReportFlag) {
  build({kCpldA, kCpldB});
  std::vector<PGM_CHAIN_ELEMENT*> three = {chain[0], chain[1], chain[1]};
  PGME_JTAG_CHAIN three_sink(three);
  PGME_CPLD_ALGORITHM alg(engine.get(), &three_sink, jchain);
  MSG_CAPTURE capture;
  EXPECT_FALSE(alg.verify_device_chain(false));
  EXPECT_EQ(capture.posted_texts(),
            std::vector<std::string>{"Device chain in Chain Description File does not match physical device chain "
                                     "-- expected 3 device(s) but found 2 device(s)."});
  std::vector<PGM_CHAIN_ELEMENT*> none;
  PGME_JTAG_CHAIN none_sink(none);
  PGME_CPLD_ALGORITHM empty(engine.get(), &none_sink, jchain);
  EXPECT_FALSE(empty.verify_device_chain(true));
  EXPECT_EQ(capture.posted_texts().back(),
            "Device chain in Chain Description File does not match physical device chain -- expected 0 device(s) "
            "but found 2 device(s).");
}

TEST_F(AlgorithmBase, DeviceWithoutIdcodeIsDefinedAndAcceptedOnlyWhenAllowed) {
  build({kCpldA, {"NOID", 21, 21, 6, 0}});
  chain[1]->set_operation_mask(PGM_OP_PROGRAM);
  auto alg = cpld();
  MSG_CAPTURE capture;
  EXPECT_FALSE(alg->verify_device_chain(true));
  EXPECT_EQ(capture.posted_texts(),
            std::vector<std::string>{"Can't configure device. Expected JTAG ID code 0x00000000 for device 2, but "
                                     "found JTAG ID code 0x00000000."});
  bool defined = false;
  for (const std::string& line : jlk_fake::log()) defined = defined || line.rfind("jlk_define_device(c1, 1", 0) == 0;
  EXPECT_TRUE(defined);
  devices[1]->jtag_info()->set_allows_zero_idcode(true);
  EXPECT_TRUE(alg->verify_device_chain(true));
}

TEST_F(AlgorithmBase, SerialConfigurationChainIsLockedWithoutVerification) {
  build({{"KFDS16", 10, 10, 10, 0x11111111}});
  chain[0]->set_operation_mask(PGM_OP_PROGRAM);
  devices[0]->jtag_info()->add_idcode(0x22222222);  // would not match
  PGME_ASC_ALGORITHM asc(engine.get(), &chain, jchain);
  MSG_CAPTURE capture;
  EXPECT_TRUE(asc.request_hardware());
  for (const std::string& line : jlk_fake::log()) EXPECT_EQ(line.find("jlk_read_device_chain"), std::string::npos);
  asc.release_hardware();
}

TEST_F(AlgorithmBase, IdcodeCheckReadsEveryActiveDeviceInOneScan) {
  build({kCpldA, kAlgorithmFpga, kCpldB});
  chain[0]->set_operation_mask(PGM_OP_PROGRAM);
  chain[2]->set_operation_mask(PGM_OP_PROGRAM);
  auto alg = cpld();
  alg->set_active_device(DEFAULT_STATE, DEFAULT_STATE);
  const std::uint32_t codes[] = {0x006};
  ASSERT_TRUE(alg->open_devices(codes, 1));
  MSG_CAPTURE capture;
  EXPECT_EQ(alg->check_idcode(DEFAULT_STATE, true, true), 2u);
  EXPECT_EQ(capture.posted_texts(), (std::vector<std::string>{"Device 1 contains JTAG ID code 0x020A50DD",
                                                              "Device 3 contains JTAG ID code 0x020A60DD"}));
  EXPECT_EQ(chain[1]->idcode_read().n_bits(), 1u);

  capture.clear();
  sim[2].faults().wrong_idcode = true;
  sim[2].faults().idcode = 0x0BAD0BAD;
  EXPECT_EQ(alg->check_idcode(DEFAULT_STATE, false, true), 0u);
  EXPECT_EQ(capture.posted_texts(),
            std::vector<std::string>{"Can't configure device. Expected JTAG ID code 0x020A60DD for device 3, but "
                                     "found JTAG ID code 0x0BAD0BAD."});
  EXPECT_TRUE(alg->close_devices(true));
}

TEST_F(AlgorithmBase, ProgressAccumulatesAndReportsOnlyChanges) {
  build({kCpldA});
  std::vector<std::uint32_t> reports;
  static std::vector<std::uint32_t>* sink_reports;
  sink_reports = &reports;
  engine->set_progress_func([](std::uint32_t p) { sink_reports->push_back(p); });
  auto alg = cpld();
  alg->set_progress_total(200);
  alg->add_progress(0);
  alg->add_progress(50);
  alg->add_progress(1);   // 51 / 200 = 25 %: no change
  alg->add_progress(49);  // 100 / 200
  alg->add_progress(0);   // restarts the count, reports nothing
  alg->add_progress(20);
  PGME_ALG_PROGRESS_CONTEXT ctx{alg.get(), 0};
  PGME_ALGORITHM::jlk_progress_callback(&ctx, 100);  // +100 -> 120 / 200
  PGME_ALGORITHM::jlk_progress_callback(&ctx, 30);   // smaller: +30 -> 150 / 200
  EXPECT_EQ(reports, (std::vector<std::uint32_t>{25, 50, 10, 60, 75}));
  alg->add_progress(0);
  PGME_ALGORITHM::jlk_progress_callback(nullptr, 0);
}

TEST_F(AlgorithmBase, BufferComparisonReportsEveryDifferingActiveDevice) {
  build({kCpldA, kAlgorithmFpga, kCpldB});
  chain[0]->set_operation_mask(PGM_OP_VERIFY);
  chain[2]->set_operation_mask(PGM_OP_VERIFY);
  auto alg = cpld();
  alg->set_active_device(DEFAULT_STATE, PGM_OP_VERIFY);
  std::uint8_t r0[2] = {1, 2}, r1[2] = {9, 9}, r2[2] = {5, 6};
  std::uint8_t e0[2] = {1, 2}, e1[2] = {0, 0}, e2[2] = {5, 7};
  const std::uint8_t* read[3] = {r0, r1, r2};
  const std::uint8_t* expected[3] = {e0, e1, e2};
  MSG_CAPTURE capture;
  EXPECT_FALSE(alg->compare_device_buffers(read, expected, 2, false));
  EXPECT_EQ(capture.posted_texts(), std::vector<std::string>{"Verify failure on device number 3"});
  e2[1] = 6;
  EXPECT_TRUE(alg->compare_device_buffers(read, expected, 2, true));
}

TEST_F(AlgorithmBase, UnknownDevicesMakeTheChainUnknown) {
  build({kCpldA});
  auto alg = cpld();
  EXPECT_TRUE(alg->check_known_device_chain());
  PGM_DEVICE unknown("UNKNOWN_12345678", 0, 58, 58, PGM_JTAG_INFO(10));
  chain[0]->set_device(&unknown);
  MSG_CAPTURE capture;
  EXPECT_FALSE(alg->check_known_device_chain());
  EXPECT_EQ(capture.debug_lines().back().text, "Unknown device chain");
}

}  // namespace
