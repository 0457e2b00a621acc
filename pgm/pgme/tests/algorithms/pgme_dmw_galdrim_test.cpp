// Plain Galdrim devices and KFDE devices (a Galdrim controller behind the
// bridge of a Dovra II TAP) on one simulated chain, served by the default
// configuration-device algorithm.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cfgdev_fixture.h"
#include "fault_sweep.h"
#include "core_ini.h"
#include "pgm_instr.h"
#include "pgme_dmw_galdrim_algorithm.h"
#include "sim_galdrim.h"

namespace {

constexpr std::uint32_t kGaldrimIdcode = 0x0100A0DD;
constexpr std::uint32_t kDovraIdcode = 0x020A40DD;
constexpr std::uint16_t kDmwGaldrimSiliconId = 0x1234;
constexpr std::size_t kDmwGaldrimDoneHigh = 0x10001;
constexpr std::uint32_t kWords = 0x9000;  // holds the done word
constexpr std::uint32_t kSmall = 0x2000;

struct KDEV {
  bool kfde;
  std::uint32_t ops;
  std::uint32_t words = kSmall;
  std::uint16_t silicon_id = kDmwGaldrimSiliconId;
};

class DmwGaldrim : public ConfigDeviceChain {
 protected:
  void TearDown() override {
    alg.reset();
    sink.reset();
    ConfigDeviceChain::TearDown();
  }

  void make(const std::vector<KDEV>& devs, const std::string& cable = "LoomLink-X") {
    std::vector<MODEL_DEVICE> described;
    for (const KDEV& d : devs) {
      flashes.push_back(std::make_shared<SIM_GALDRIM>(d.words, galdrim_blocks(d.words), d.silicon_id));
      if (d.kfde) {
        bridges.push_back(std::make_shared<SIM_KFDE>(flashes.back()));
        described.push_back({"KFDE8", 54, kDovraIdcode, bridges.back(), d.ops});
      } else {
        bridges.push_back(nullptr);
        described.push_back({"KFD8", 54, kGaldrimIdcode, flashes.back(), d.ops, 0x059});
      }
    }
    build_models(described, cable);
    for (std::size_t i = 0; i < devs.size(); ++i) {
      devices[i]->set_dmw_galdrim(devs[i].kfde);
      images.push_back(pattern(devs[i].words * 2u, static_cast<unsigned>(i + 3)));
      if (images.back().size() > kDmwGaldrimDoneHigh) images.back()[kDmwGaldrimDoneHigh] |= 0x20;
      PGMIO_PCF_FILE_INFO info;
      info.add_silicon_id(kDmwGaldrimSiliconId);
      info.set_galdrim_constants(kDmwGaldrimSiliconId, 0x8000, galdrim_blocks(devs[i].words));
      give_data(chain[i], images.back(), devs[i].words * 16ull, info);
    }
  }

  PGME_DMW_GALDRIM_ALGORITHM& algorithm() {
    sink = std::make_unique<PGME_JTAG_CHAIN>(chain);
    alg = std::make_unique<PGME_DMW_GALDRIM_ALGORITHM>(engine.get(), sink.get(), jchain);
    return *alg;
  }

  // The chain handle the algorithm opened, unlocked and closed as the run
  // does.
  void release() {
    if (!alg->m_chain_open) return;
    JLK_OPEN* opened = alg->take_device_handle(0);
    (void)jlk_unlock(opened);
    (void)jlk_close_device(opened);
    alg->m_chain_open = false;
  }

  static std::vector<std::uint8_t> done(std::vector<std::uint8_t> image) {
    if (image.size() > kDmwGaldrimDoneHigh) image[kDmwGaldrimDoneHigh] &= static_cast<std::uint8_t>(~0x20);
    return image;
  }

  void load_flash(std::size_t i, const std::vector<std::uint8_t>& bytes) {
    for (std::size_t w = 0; w < flashes[i]->memory().size(); ++w)
      flashes[i]->memory()[w] = static_cast<std::uint16_t>(bytes[2 * w] | bytes[2 * w + 1] << 8);
  }

  std::vector<std::shared_ptr<SIM_GALDRIM>> flashes;
  std::vector<std::shared_ptr<SIM_KFDE>> bridges;
  std::vector<std::vector<std::uint8_t>> images;
  std::unique_ptr<PGME_JTAG_CHAIN> sink;
  std::unique_ptr<PGME_DMW_GALDRIM_ALGORITHM> alg;
};

TEST_F(DmwGaldrim, RunProgramsEachKindInItsOwnPass) {
  make({{false, PGM_OP_PROGRAM | PGM_OP_VERIFY, kWords}, {true, PGM_OP_PROGRAM | PGM_OP_VERIFY, kWords}}, "USB-Wisp");
  for (auto& f : flashes) f->memory().assign(kWords, 0x0F0F);  // old contents
  chain[1]->set_flags(PGM_FLAG_INIT_CONFIGURATION);
  {
    MSG_CAPTURE capture;
    ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
    const std::string erase = "Erasing KFD(4|8|16)/KFDE(4|8|16) configuration device(s)";
    EXPECT_EQ(texts(capture), (std::vector<std::string>{
                                  "START",
                                  "Device 1 contains JTAG ID code 0x0100A0DD",
                                  "Device 2 contains JTAG ID code 0x020A40DD",
                                  "Device 1 silicon ID is 0x1234",
                                  "Device 2 silicon ID is 0x1234",
                                  erase,
                                  "Programming device(s)",
                                  "Performing verification on device(s)",
                                  erase,
                                  "Programming device(s)",
                                  "Performing verification on device(s)",
                                  "Successfully performed operation(s)",
                                  "END",
                              }));
  }
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(flashes[i]->bytes(), done(images[i])) << i;
    // One pass each: every block erased once, every word written once plus the done word.
    EXPECT_EQ(flashes[i]->erased_blocks(), galdrim_blocks(kWords)) << i;
    EXPECT_EQ(flashes[i]->words_programmed(), kWords + 1) << i;
    EXPECT_GE(flashes[i]->words_read(), kWords) << i;
    EXPECT_LT(flashes[i]->words_read(), 2 * kWords) << i;
  }
  // The KFDE controller: every erase block armed once, every written block
  // and the done word's block set up before programming.
  EXPECT_EQ(flashes[0]->arms(), 0u);
  EXPECT_EQ(flashes[1]->arms(), galdrim_blocks(kWords).size());
  EXPECT_EQ(flashes[1]->words_lost(), 0u);
  EXPECT_FALSE(flashes[0]->configuration_started());
  EXPECT_TRUE(flashes[1]->configuration_started());
  // Reads: one reset sequence, then one capture sequence per verified block and pass.
  EXPECT_EQ(log_count("jlk_any_sequence("), 1u + 2 * (kWords / 2048));
  EXPECT_EQ(log_count("jlk_open_entire_device_chain("), 1u);
  EXPECT_EQ(log_count("jlk_close_device("), 1u);
}

// With erase_blocks on, blank blocks of the programming data are left out
// of the erase; a device that has no programming data has nothing to leave
// out and is erased whole, in both passes.
// Every JTAG-client call of a program-and-verify run of a device behind its
// bridge failing once, and a stop at calls spread over it.
FAULT_SWEEP_SUITE(DmwGaldrimSweep, DmwGaldrim);

TEST_P(DmwGaldrimSweep, FaultSweep) {
  FAULT_SWEEP s;
  s.may_go_without = {"jlk_delay"};  // a wait the cable refuses: the scans after it poll
  s.setup = [&] {
    flashes.clear();
    bridges.clear();
    images.clear();
    clear_chain();
    jlk_fake::reset();
    make({{true, PGM_OP_PROGRAM | PGM_OP_VERIFY, 0x400}}, "USB-Wisp");
    flashes[0]->memory().assign(0x400, 0x0F0F);
  };
  s.run = [&] { return engine->engage(PGM_MODE_JTAG, &chain); };
  s.engine = [&] { return engine.get(); };
  s.chain = [&] { return jchain; };
  s.data_as_asked = [&] { return flashes[0]->bytes() == done(images[0]); };
  run_fault_sweep(s, GetParam());
}

TEST_F(DmwGaldrim, EraseOfDevicesWithoutProgrammingDataErasesEveryBlock) {
  make({{false, PGM_OP_ERASE, kWords}, {true, PGM_OP_ERASE, kWords}});
  cfg_set_value("erase_blocks", "on");
  for (auto& f : flashes) f->memory().assign(kWords, 0x0F0F);  // old contents
  for (PGM_CHAIN_ELEMENT* element : chain) element->set_bitfield(nullptr);
  MSG_CAPTURE capture;
  EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  const std::vector<std::string> t = texts(capture);
  EXPECT_EQ(std::count(t.begin(), t.end(), "Erasing KFD(4|8|16)/KFDE(4|8|16) configuration device(s)"), 2);
  EXPECT_EQ(t[t.size() - 2], "Successfully performed operation(s)");
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(flashes[i]->erased_blocks(), galdrim_blocks(kWords)) << i;
    EXPECT_EQ(flashes[i]->memory(), std::vector<std::uint16_t>(kWords, 0xFFFF)) << i;
  }
  EXPECT_EQ(log_count("jlk_close_device("), 1u);
}

// The chain the algorithm held is released by the run; a release the
// cable refuses fails the run after the devices were programmed.
TEST_F(DmwGaldrim, ChainThatIsNotReleasedFailsTheRun) {
  make({{false, PGM_OP_PROGRAM, kWords}});
  jlk_fake::script_result("jlk_unlock", JLK_ERR_NOT_MET);
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_EQ(flashes[0]->bytes(), done(images[0]));
  const std::vector<std::string> t = texts(capture);
  EXPECT_NE(std::find(t.begin(), t.end(), "Device not responding"), t.end());
  EXPECT_EQ(t[t.size() - 2], "Operation failed");
  EXPECT_EQ(log_count("jlk_close_device("), 1u);
}

TEST_F(DmwGaldrim, InstructionsReachBothKindsInOneScan) {
  make({{false, PGM_OP_PROGRAM}, {true, PGM_OP_PROGRAM}});
  PGME_DMW_GALDRIM_ALGORITHM& a = algorithm();
  ASSERT_TRUE(a.initialize(DEFAULT_STATE));
  bridges[1]->clear_bridge_loads();
  jlk_fake::clear_log();
  ASSERT_TRUE(a.set_active_device(DEFAULT_STATE, DEFAULT_STATE, true));
  ASSERT_TRUE(a.load_instruction(14, 1));
  // USER1 into the KFDE TAP, the bridge value, then one instruction scan for both.
  EXPECT_EQ(log_count("jlk_access_ir("), 2u);
  EXPECT_EQ(log_count("jlk_access_dr("), 1u);
  EXPECT_EQ(sim[0].instruction(), pgm_default_instruction_code(14));
  EXPECT_EQ(sim[1].instruction(), 0x00Cu);
  EXPECT_EQ(bridges[1]->bridge_loads(), std::vector<std::uint32_t>{pgm_default_instruction_code(14)});

  // Pass filter: the first pass sees the plain device only, the second the KFDE device.
  EXPECT_TRUE(a.set_active_device(DEFAULT_STATE, PGM_OP_PROGRAM, false));
  EXPECT_EQ(a.get_n_active(), 1);
  EXPECT_TRUE(a.get_device_states()[0].active());
  EXPECT_FALSE(a.get_device_states()[1].active());
  a.m_dmw_pass = true;
  EXPECT_TRUE(a.set_active_device(DEFAULT_STATE, PGM_OP_PROGRAM, false));
  EXPECT_FALSE(a.get_device_states()[0].active());
  EXPECT_TRUE(a.get_device_states()[1].active());
  EXPECT_FALSE(a.set_active_device(DEFAULT_STATE, PGM_OP_VERIFY, false));
  release();
}

TEST_F(DmwGaldrim, ExamineAndBlankCheckReadEachKindBack) {
  make({{true, PGM_OP_EXAMINE}, {false, PGM_OP_EXAMINE}});
  load_flash(0, done(images[0]));
  load_flash(1, done(images[1]));
  ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  expect_data(chain[0], images[0]);
  expect_data(chain[1], images[1]);

  clear_chain();
  flashes.clear();
  bridges.clear();
  images.clear();
  make({{true, PGM_OP_BLANK_CHECK}, {false, PGM_OP_BLANK_CHECK}});
  flashes[0]->memory()[0x1321] = 0xFFFE;
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  const std::vector<std::string> t = texts(capture);
  EXPECT_NE(std::find(t.begin(), t.end(), "Blank-Check failure on device number 1"), t.end());
  // The plain device is read in the first pass only.
  EXPECT_GE(flashes[1]->words_read(), kSmall);
  EXPECT_LT(flashes[1]->words_read(), 2 * kSmall);
}

TEST_F(DmwGaldrim, IdentificationFailures) {
  struct CASE {
    const char* name;
    std::function<void()> fault;
    const char* message;
  };
  const CASE cases[] = {
      {"wrong ID code", [this] { sim[0].faults() = {true, 0x0100A0DE}; },
       "Can't configure device. Expected JTAG ID code 0x0100A0DD for device 1, but found JTAG ID code "
       "0x00000000."},
      {"bridge ID code", [this] { bridges[1]->bridge_idcode = 0x0100A0DE; },
       "Can't recognize SLD node for device 2"},
      {"bridge signature", [this] { bridges[1]->signature1 = 0x03806E01; },
       "Can't recognize SLD node for device 2"},
      {"KFDE file for a plain device", [this] { devices[0]->set_dmw_galdrim(true); },
       "Can't recognize silicon ID for device 1"},
      {"plain file for a KFDE device, switch off",
       [this] {
         devices[1]->set_dmw_galdrim(false);
         cfg_set_value("PGM_ALLOW_GALDRIM_POF_IN_KFDE", "off");
       },
       "Can't recognize silicon ID for device 2"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    make({{false, PGM_OP_VERIFY}, {true, PGM_OP_VERIFY}});
    c.fault();
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    const std::vector<std::string> t = texts(capture);
    EXPECT_NE(std::find(t.begin(), t.end(), c.message), t.end());
    EXPECT_EQ(std::find(t.begin(), t.end(), "Device 1 silicon ID is 0x1234"), t.end());
    // The chain handle is released after the failed step.
    EXPECT_EQ(log_count("jlk_close_device("), 1u);
    clear_chain();
    flashes.clear();
    bridges.clear();
    images.clear();
    cfg_reset_all();
  }
}

TEST_F(DmwGaldrim, FileAndDeviceKindsThatDifferFollowTheSwitches) {
  // A plain Galdrim file for a KFDE device is accepted by default; a KFDE
  // file for a plain device only with its switch.
  make({{false, PGM_OP_VERIFY}, {true, PGM_OP_VERIFY}});
  load_flash(0, done(images[0]));
  load_flash(1, done(images[1]));
  devices[1]->set_dmw_galdrim(false);
  EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  devices[0]->set_dmw_galdrim(true);
  cfg_set_value("PGM_ALLOW_KFDE_POF_IN_GALDRIM", "on");
  EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
}

TEST_F(DmwGaldrim, UnknownSiliconIdFailsWithItsTraceLine) {
  make({{false, PGM_OP_VERIFY}, {true, PGM_OP_VERIFY, kSmall, 0x4321}});
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_TRUE(has_line(capture, "Dmw Galdrim Silicon ID : 0x4321"));
  const std::vector<std::string> t = texts(capture);
  EXPECT_NE(std::find(t.begin(), t.end(), "Can't recognize silicon ID for device 2"), t.end());
}

TEST_F(DmwGaldrim, ProgramFailureAndVerifyMismatchFailTheRun) {
  struct CASE {
    const char* name;
    std::size_t device;
    int status;           // status fault, -1 none
    int mismatch;         // word that reads back wrong, -1 none
    const char* message;  // expected among the posted texts
  };
  const CASE cases[] = {
      {"plain device reports an error status", 0, 3, -1, "Operation failed"},
      {"KFDE device reports an error status", 1, 0, -1, "Operation failed"},
      {"plain device reads back wrong", 0, -1, 0x1234, "Verify failure on device number 1"},
      {"KFDE device reads back wrong", 1, -1, 0x0801, "Verify failure on device number 2"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    make({{false, PGM_OP_PROGRAM | PGM_OP_VERIFY}, {true, PGM_OP_PROGRAM | PGM_OP_VERIFY}});
    flashes[c.device]->fault_status = c.status;
    flashes[c.device]->mismatch_word = c.mismatch;
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    const std::vector<std::string> t = texts(capture);
    EXPECT_NE(std::find(t.begin(), t.end(), c.message), t.end());
    // A failure in the first pass leaves the KFDE device untouched.
    if (c.device == 0) {
      EXPECT_EQ(flashes[1]->words_programmed(), 0u);
    }
    EXPECT_EQ(log_count("jlk_close_device("), 1u);
    clear_chain();
    flashes.clear();
    bridges.clear();
    images.clear();
  }
}

// Start pressed again after a run whose erase never ended (plain device, and
// KFDE device in the second pass): the device still busy is named before it is
// identified, and nothing is erased.
TEST_F(DmwGaldrim, ADeviceLeftBusyIsNamedWhenStartIsPressedAgain) {
  for (const std::size_t device : {std::size_t(0), std::size_t(1)}) {
    SCOPED_TRACE(device == 0 ? "plain device" : "KFDE device");
    make({{false, PGM_OP_PROGRAM | PGM_OP_VERIFY}, {true, PGM_OP_PROGRAM | PGM_OP_VERIFY}});
    flashes[device]->stuck_busy = true;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    const std::size_t erased = flashes[device]->erased_blocks().size();
    ASSERT_GT(erased, 0u);
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    const std::vector<std::string> t = texts(capture);
    const std::string named = "Programming error: device " + std::to_string(device + 1) +
                              " stayed busy after what an earlier run left it doing (100 status reads)";
    EXPECT_NE(std::find(t.begin(), t.end(), named), t.end());
    EXPECT_EQ(std::count(t.begin(), t.end(), "Operation failed"), 1);
    EXPECT_EQ(flashes[device]->erased_blocks().size(), erased);
    EXPECT_EQ(log_count("jlk_close_device("), 2u);
    clear_chain();
    flashes.clear();
    bridges.clear();
    images.clear();
  }
}

TEST_F(DmwGaldrim, StopDuringProgramCancelsTheRun) {
  make({{true, PGM_OP_PROGRAM | PGM_OP_VERIFY, kSmall}});
  // The erase ends at 100 percent; the first block written stops the run.
  static PGME_PROGRAMMER* stopping;
  static bool erased;
  stopping = engine.get();
  erased = false;
  engine->set_progress_func([](std::uint32_t percent) {
    if (percent == 100) erased = true;
    if (erased && percent > 0 && percent < 100) stopping->set_user_stop(true);
  });
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_EQ(texts(capture)[texts(capture).size() - 2], "Operation canceled");
  EXPECT_EQ(log_count("jlk_close_device("), 1u);
  EXPECT_EQ(flashes[0]->words_programmed(), 2048u);
}

}  // namespace
