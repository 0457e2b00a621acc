// KFD2 configuration devices on the simulated chain, through the run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cfgdev_fixture.h"
#include "fault_sweep.h"
#include "pgme_cpld_algorithm.h"
#include "sim_kfd2.h"

namespace {

constexpr std::uint32_t kKfd2Idcode = 0x0100A0DD;
constexpr std::uint32_t kImageBytes = SIM_KFD2::kWords * 8;

PGME_PROGRAMMER* g_stopping = nullptr;
std::uint32_t g_stop_at = 0;
void stop_at(std::uint32_t percent) {
  if (g_stopping != nullptr && percent >= g_stop_at) g_stopping->set_user_stop(true);
}

class Kfd2Run : public ConfigDeviceChain {
 protected:
  void TearDown() override {
    g_stopping = nullptr;
    ConfigDeviceChain::TearDown();
  }

  // `n` KFD2 devices with images (word 0's completion bit set in each).
  void make(std::size_t n, std::uint32_t ops, std::vector<std::uint32_t> silicon = {}) {
    std::vector<MODEL_DEVICE> devs;
    for (std::size_t i = 0; i < n; ++i) {
      models.push_back(std::make_shared<SIM_KFD2>(i < silicon.size() ? silicon[i] : SIM_KFD2::kRevD));
      devs.push_back({"KFD2", 21, kKfd2Idcode, models.back(), ops});
    }
    build_models(devs);
    for (std::size_t i = 0; i < n; ++i) {
      images.push_back(pattern(kImageBytes, static_cast<unsigned>(i)));
      images.back()[3] |= 0x40;
      give_data(chain[i], images.back(), kImageBytes * 8ull, PGMIO_PCF_FILE_INFO());
    }
  }

  void set_ops(std::uint32_t ops) {
    for (PGM_CHAIN_ELEMENT* e : chain) e->set_operation_mask(ops);
  }

  static std::vector<std::uint8_t> completed(std::vector<std::uint8_t> image) {
    image[3] &= static_cast<std::uint8_t>(~0x40);
    return image;
  }

  std::vector<std::shared_ptr<SIM_KFD2>> models;
  std::vector<std::vector<std::uint8_t>> images;
};

TEST_F(Kfd2Run, ProgramVerifyThenExamineThenVerifyOnly) {
  make(2, PGM_OP_PROGRAM | PGM_OP_VERIFY);
  chain[1]->set_flags(PGM_FLAG_INIT_CONFIGURATION);
  {
    MSG_CAPTURE capture;
    ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
    EXPECT_EQ(texts(capture), (std::vector<std::string>{
                                  "START",
                                  "Device 1 contains JTAG ID code 0x0100A0DD",
                                  "Device 2 contains JTAG ID code 0x0100A0DD",
                                  "Device 1 silicon ID is A9801",
                                  "Device 2 silicon ID is A9801",
                                  "Erasing KFD2 configuration device(s)",
                                  "Programming device(s)",
                                  "Performing verification on device(s)",
                                  "Successfully performed operation(s)",
                                  "END",
                              }));
    EXPECT_FALSE(has_line(capture, "CPLD - using rev C algorithm"));
  }
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(models[i]->erases(), 1u);
    EXPECT_TRUE(models[i]->bytes() == completed(images[i])) << "device " << i + 1;
  }
  EXPECT_TRUE(models[0]->configuration_started());  // one device asked: all are started in the same scan
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);

  // Examine hands the memory back with the completion bit set again.
  set_ops(PGM_OP_EXAMINE);
  for (PGM_CHAIN_ELEMENT* e : chain) e->set_bitfield(nullptr);
  {
    MSG_CAPTURE capture;
    ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  }
  for (std::size_t i = 0; i < 2; ++i) expect_data(chain[i], images[i]);

  // A verify-only run expects the completion bit cleared, as the devices hold it.
  set_ops(PGM_OP_VERIFY);
  MSG_CAPTURE capture;
  EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_EQ(models[0]->erases(), 1u);
}

// Every JTAG-client call of a program run failing once, and a stop at
// calls spread over it (each run shifts the whole memory bit by bit: the
// sample is small).
FAULT_SWEEP_SUITE(Kfd2RunSweep, Kfd2Run);

TEST_P(Kfd2RunSweep, FaultSweep) {
  FAULT_SWEEP s;
  s.may_go_without = {"jlk_delay"};  // a wait the cable refuses: the scans after it poll
  // A run makes tens of thousands of calls: every kind at its phases, few
  // spread between them.
  s.every = 8;
  s.per_kind = 2;
  s.stops = 4;
  s.sampled = 12;
  s.setup = [&] {
    models.clear();
    images.clear();
    clear_chain();
    jlk_fake::reset();
    make(1, PGM_OP_PROGRAM);
  };
  s.run = [&] { return engine->engage(PGM_MODE_JTAG, &chain); };
  s.engine = [&] { return engine.get(); };
  s.chain = [&] { return jchain; };
  s.data_as_asked = [&] { return models[0]->bytes() == completed(images[0]); };
  run_fault_sweep(s, GetParam());
}

TEST_F(Kfd2Run, RevCSiliconLoadsTheAddressBeforeEveryBlock) {
  const struct {
    std::uint32_t silicon;
    std::size_t address_loads;
    bool trace;
  } cases[] = {{SIM_KFD2::kRevD, 1, false}, {SIM_KFD2::kRevC, 207, true}};
  for (const auto& c : cases) {
    models.clear();
    images.clear();
    clear_chain();
    make(2, PGM_OP_BLANK_CHECK, {SIM_KFD2::kRevD, c.silicon});
    MSG_CAPTURE capture;
    EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
    EXPECT_EQ(has_line(capture, "CPLD - using rev C algorithm"), c.trace);
    // Both devices take every address scan, so the rev C device changes the walk for all.
    EXPECT_EQ(models[0]->address_loads(), c.address_loads);
    EXPECT_EQ(log_count("jlk_access_ir_multiple(2, {h1 h2}, {0x10 0x10}"), c.address_loads);
    engine.reset();
  }
}

TEST_F(Kfd2Run, VerifyMismatchOnSecondDeviceFailsTheRun) {
  make(3, PGM_OP_VERIFY);
  for (std::size_t i = 0; i < 3; ++i) models[i]->load(completed(images[i]));
  models[1]->mismatch_word = 20000;
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  const std::vector<std::string> t = texts(capture);
  EXPECT_EQ(std::vector<std::string>(t.end() - 3, t.end()),
            (std::vector<std::string>{"Verify failure on device number 2", "Operation failed", "END"}));
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

TEST_F(Kfd2Run, ErrorStatusFailsEraseWithoutSuccess) {
  make(2, PGM_OP_PROGRAM);
  models[1]->error_status = true;
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  const std::vector<std::string> t = texts(capture);
  EXPECT_EQ(std::vector<std::string>(t.end() - 3, t.end()),
            (std::vector<std::string>{"Erasing KFD2 configuration device(s)", "Operation failed", "END"}));
  EXPECT_LT(log_count("jlk_delay(h1, 10)"), 100u);  // the first poll after the busy time sees the error
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

// The erase waits 20 s of device time: two million status polls.
TEST_F(Kfd2Run, DeviceBusyForEverFailsEraseAfterTheWholeWait) {
  make(1, PGM_OP_PROGRAM);
  MSG_CAPTURE capture;
  sim[0].faults().busy_forever = true;  // the silicon ID read does not look at it
  jlk_fake::set_logging(false);         // two million polls
  const std::uint64_t before = clock.now_us();
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  const std::vector<std::string> t = texts(capture);
  EXPECT_EQ(std::vector<std::string>(t.end() - 3, t.end()),
            (std::vector<std::string>{"Erasing KFD2 configuration device(s)", "Operation failed", "END"}));
  // Every poll waits 10 us of device time before it reads.
  EXPECT_GE(clock.now_us() - before, 20000000u);
  EXPECT_LT(clock.now_us() - before, 21000000u);
  EXPECT_EQ(models[0]->erases(), 1u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

TEST_F(Kfd2Run, StopInsideProgramCancelsAndClosesEverything) {
  make(2, PGM_OP_PROGRAM);
  g_stopping = engine.get();
  g_stop_at = 30;
  engine->set_progress_func(stop_at);
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  const std::vector<std::string> t = texts(capture);
  EXPECT_EQ(std::vector<std::string>(t.end() - 3, t.end()),
            (std::vector<std::string>{"Programming device(s)", "Operation canceled", "END"}));
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
  EXPECT_FALSE(models[0]->configuration_started());
}

TEST_F(Kfd2Run, MissingProgrammingDataFailsTheStep) {
  make(2, PGM_OP_PROGRAM);
  chain[1]->set_bitfield(nullptr);
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  const std::vector<std::string> t = texts(capture);
  EXPECT_EQ(std::vector<std::string>(t.end() - 3, t.end()),
            (std::vector<std::string>{"Programming error: no programming data of device 2", "Operation failed",
                                      "END"}));
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

// A cable error that only shows at a flush is a failure of the step, not a
// success: the scans before it may not have reached the devices.
TEST_F(Kfd2Run, CableErrorAtTheFlushFailsErase) {
  make(1, PGM_OP_PROGRAM);
  PGME_JTAG_CHAIN sink(chain);
  PGME_CPLD_ALGORITHM cpld(engine.get(), &sink, jchain);
  MSG_CAPTURE capture;
  ASSERT_TRUE(cpld.initialize(DEFAULT_STATE));
  sim.inject_error(81);
  EXPECT_FALSE(cpld.erase(DEFAULT_STATE));
  EXPECT_EQ(texts(capture).back(), "Can't find JTAG Server");
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

}  // namespace
