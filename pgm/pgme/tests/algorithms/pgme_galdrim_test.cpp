// Galdrim configuration devices on the simulated chain: the algorithm's
// steps on their own and whole runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cfgdev_fixture.h"
#include "fault_sweep.h"
#include "core_ini.h"
#include "pgme_galdrim_algorithm.h"
#include "sim_galdrim.h"

namespace {

constexpr std::uint32_t kGaldrimChainIdcode = 0x0101A0DD;
constexpr std::uint16_t kSiliconId = 0x1234;
constexpr std::size_t kDoneHigh = 0x10001;

std::vector<std::uint32_t> g_progress_galdrim;
PGME_PROGRAMMER* g_stopping_galdrim = nullptr;
void record_galdrim(std::uint32_t percent) {
  g_progress_galdrim.push_back(percent);
  if (g_stopping_galdrim != nullptr && percent > 0) g_stopping_galdrim->set_user_stop(true);
}

struct GDEV {
  std::uint32_t words;
  std::uint32_t ops;
  std::uint16_t silicon_id = kSiliconId;
};

class Galdrim : public ConfigDeviceChain {
 protected:
  void SetUp() override {
    g_progress_galdrim.clear();
    g_stopping_galdrim = nullptr;
  }
  void TearDown() override {
    g_stopping_galdrim = nullptr;
    alg.reset();
    sink.reset();
    ConfigDeviceChain::TearDown();
  }

  void make(const std::vector<GDEV>& devs, const std::string& cable = "LoomLink-X") {
    std::vector<MODEL_DEVICE> described;
    for (const GDEV& d : devs) {
      models.push_back(std::make_shared<SIM_GALDRIM>(d.words, galdrim_blocks(d.words), d.silicon_id));
      described.push_back({"KFD8", 54, kGaldrimChainIdcode, models.back(), d.ops});
    }
    build_models(described, cable);
    for (std::size_t i = 0; i < devs.size(); ++i) {
      images.push_back(pattern(devs[i].words * 2u, static_cast<unsigned>(i + 7)));
      if (images.back().size() > kDoneHigh) images.back()[kDoneHigh] |= 0x20;
      PGMIO_PCF_FILE_INFO info;
      info.add_silicon_id(kSiliconId);
      info.set_galdrim_constants(kSiliconId, 0x8000, galdrim_blocks(devs[i].words));
      give_data(chain[i], images.back(), devs[i].words * 16ull, info);
    }
    engine->set_progress_func(record_galdrim);
  }

  // Refreshes the element's programming data from images[i].
  void reload(std::size_t i) {
    chain[i]->get_bitfield()->set_data(images[i], images[i].size() * 8);
  }

  PGME_GALDRIM_ALGORITHM& algorithm() {
    sink = std::make_unique<PGME_JTAG_CHAIN>(chain);
    alg = std::make_unique<PGME_GALDRIM_ALGORITHM>(engine.get(), sink.get(), jchain);
    return *alg;
  }

  static std::vector<std::uint8_t> done(std::vector<std::uint8_t> image) {
    if (image.size() > kDoneHigh) image[kDoneHigh] &= static_cast<std::uint8_t>(~0x20);
    return image;
  }

  void load_models(bool done_cleared) {
    for (std::size_t i = 0; i < models.size(); ++i) {
      const std::vector<std::uint8_t> bytes = done_cleared ? done(images[i]) : images[i];
      for (std::size_t w = 0; w < models[i]->memory().size(); ++w)
        models[i]->memory()[w] = static_cast<std::uint16_t>(bytes[2 * w] | bytes[2 * w + 1] << 8);
    }
  }

  std::vector<std::shared_ptr<SIM_GALDRIM>> models;
  std::vector<std::vector<std::uint8_t>> images;
  std::unique_ptr<PGME_JTAG_CHAIN> sink;
  std::unique_ptr<PGME_GALDRIM_ALGORITHM> alg;
};

TEST_F(Galdrim, RunProgramsVerifiesExaminesAndVerifiesAgain) {
  cfg_set_value("PGME_REVERT_GALDRIM_ALGO", "on");
  make({{0x9000, PGM_OP_PROGRAM | PGM_OP_VERIFY}, {0x9000, PGM_OP_PROGRAM | PGM_OP_VERIFY}});
  chain[1]->set_flags(PGM_FLAG_INIT_CONFIGURATION);
  {
    MSG_CAPTURE capture;
    ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
    EXPECT_EQ(texts(capture), (std::vector<std::string>{
                                  "START",
                                  "Device 1 contains JTAG ID code 0x0101A0DD",
                                  "Device 2 contains JTAG ID code 0x0101A0DD",
                                  "Device 1 silicon ID is 0x1234",
                                  "Device 2 silicon ID is 0x1234",
                                  "Erasing KFD4/8/16 configuration device(s)",
                                  "Programming device(s)",
                                  "Performing verification on device(s)",
                                  "Successfully performed operation(s)",
                                  "END",
                              }));
  }
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(models[i]->erased_blocks(), galdrim_blocks(0x9000));
    EXPECT_TRUE(models[i]->bytes() == done(images[i])) << "device " << i + 1;
    EXPECT_TRUE(models[i]->configuration_started());
  }
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);

  for (PGM_CHAIN_ELEMENT* e : chain) e->set_operation_mask(PGM_OP_EXAMINE);
  {
    MSG_CAPTURE capture;
    ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  }
  for (std::size_t i = 0; i < 2; ++i) expect_data(chain[i], images[i]);

  for (PGM_CHAIN_ELEMENT* e : chain) e->set_operation_mask(PGM_OP_VERIFY);
  MSG_CAPTURE capture;
  EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
}

// Every JTAG-client call of a program-and-verify run failing once, and a
// stop at calls spread over it.
FAULT_SWEEP_SUITE(GaldrimSweep, Galdrim);

TEST_P(GaldrimSweep, FaultSweep) {
  FAULT_SWEEP s;
  // A wait the cable refuses: the scans after it poll, or the run fails
  // on what they find.
  s.may_go_without = {"jlk_delay"};
  s.named_by_what_is_missing.insert("jlk_delay");
  s.setup = [&] {
    models.clear();
    images.clear();
    clear_chain();
    jlk_fake::reset();
    cfg_set_value("PGME_REVERT_GALDRIM_ALGO", "on");
    make({{0x400, PGM_OP_PROGRAM | PGM_OP_VERIFY}});
  };
  s.run = [&] { return engine->engage(PGM_MODE_JTAG, &chain); };
  s.engine = [&] { return engine.get(); };
  s.chain = [&] { return jchain; };
  s.data_as_asked = [&] { return models[0]->bytes() == done(images[0]); };
  run_fault_sweep(s, GetParam());
}

TEST_F(Galdrim, SiliconIdHalvesCombineAndAnUnknownIdFailsInitialize) {
  make({{0x1000, PGM_OP_VERIFY}, {0x1000, PGM_OP_VERIFY, 0x5678}});
  {
    chain[1]->set_operation_mask(0);
    MSG_CAPTURE capture;
    PGME_GALDRIM_ALGORITHM& a = algorithm();
    EXPECT_TRUE(a.initialize(DEFAULT_STATE));
    EXPECT_EQ(a.silicon_id(0), 0x1234);
    EXPECT_EQ(texts(capture).back(), "Device 1 silicon ID is 0x1234");
    EXPECT_TRUE(a.close_devices(true));
  }
  chain[1]->set_operation_mask(PGM_OP_VERIFY);
  MSG_CAPTURE capture;
  PGME_GALDRIM_ALGORITHM& a = algorithm();
  EXPECT_FALSE(a.initialize(DEFAULT_STATE));
  EXPECT_EQ(texts(capture).back(), "Can't recognize silicon ID for device 2");
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
}

TEST_F(Galdrim, ProgramSkipsBlankBlocksAndReaddressesAfterThem) {
  // Both write paths: streamed blocks, and word by word for the cables that need it.
  for (const char* cable : {"LoomLink-X", "USB-Wisp"}) {
    models.clear();
    images.clear();
    clear_chain();
    make({{0x3000, PGM_OP_PROGRAM}}, cable);
    std::fill(images[0].begin() + 0x1000, images[0].begin() + 0x2000, 0xFF);  // words 0x800 to 0xFFF
    reload(0);
    MSG_CAPTURE capture;
    PGME_GALDRIM_ALGORITHM& a = algorithm();
    ASSERT_TRUE(a.initialize(DEFAULT_STATE));
    models[0]->clear_counters();
    EXPECT_EQ(a.program(DEFAULT_STATE), 1u) << cable;
    EXPECT_TRUE(a.program_ok());
    EXPECT_EQ(models[0]->address_loads(), (std::vector<std::uint32_t>{0, 0x1000})) << cable;
    EXPECT_EQ(models[0]->words_programmed(), 0x3000u - 0x800u) << cable;
    EXPECT_TRUE(models[0]->bytes() == images[0]) << cable;
    EXPECT_TRUE(a.terminate(DEFAULT_STATE));
    alg.reset();
    engine.reset();
  }
}

TEST_F(Galdrim, SmallerDeviceIsDroppedAndTheLargerReaddressed) {
  make({{0x1800, PGM_OP_PROGRAM}, {0x3000, PGM_OP_PROGRAM}});
  MSG_CAPTURE capture;
  PGME_GALDRIM_ALGORITHM& a = algorithm();
  ASSERT_TRUE(a.initialize(DEFAULT_STATE));
  models[0]->clear_counters();
  models[1]->clear_counters();
  EXPECT_EQ(a.program(DEFAULT_STATE), 2u);
  EXPECT_EQ(models[0]->address_loads(), std::vector<std::uint32_t>{0});
  EXPECT_EQ(models[1]->address_loads(), (std::vector<std::uint32_t>{0, 0x1800}));
  EXPECT_TRUE(models[0]->bytes() == images[0]);
  EXPECT_TRUE(models[1]->bytes() == images[1]);
  EXPECT_TRUE(a.terminate(DEFAULT_STATE));
}

TEST_F(Galdrim, EraseBlocksSwitchSkipsBlocksBlankInTheImage) {
  const struct {
    const char* erase_blocks;
    std::vector<std::uint32_t> first, second;
  } cases[] = {
      {"off", {0, 0x1000, 0x2000}, {0, 0x1000, 0x2000}},
      {"on", {0}, {0, 0x1000}},
  };
  for (const auto& c : cases) {
    models.clear();
    images.clear();
    clear_chain();
    cfg_set_value("erase_blocks", c.erase_blocks);
    make({{0x3000, PGM_OP_PROGRAM}, {0x3000, PGM_OP_PROGRAM}});
    std::fill(images[0].begin() + 0x2000, images[0].end(), 0xFF);  // device 1: blocks 1 and 2 blank
    std::fill(images[1].begin() + 0x4000, images[1].end(), 0xFF);  // device 2: block 2 blank
    reload(0);
    reload(1);
    MSG_CAPTURE capture;
    PGME_GALDRIM_ALGORITHM& a = algorithm();
    ASSERT_TRUE(a.initialize(DEFAULT_STATE));
    EXPECT_TRUE(a.erase(DEFAULT_STATE)) << c.erase_blocks;
    EXPECT_EQ(models[0]->erased_blocks(), c.first) << c.erase_blocks;
    EXPECT_EQ(models[1]->erased_blocks(), c.second) << c.erase_blocks;
    EXPECT_EQ(texts(capture).back(), "Erasing KFD4/8/16 configuration device(s)");
    EXPECT_TRUE(a.terminate(DEFAULT_STATE));
    alg.reset();
    engine.reset();
  }
}

TEST_F(Galdrim, SkippingTheBootAreaStartsAtWord0x8000) {
  cfg_set_value("galdrim_skip_bottom_boot_during_program", "on");
  make({{0x9000, PGM_OP_PROGRAM}});
  for (std::uint32_t w = 0; w < 0x8000; ++w) models[0]->memory()[w] = 0x0F0F;
  MSG_CAPTURE capture;
  PGME_GALDRIM_ALGORITHM& a = algorithm();
  ASSERT_TRUE(a.initialize(DEFAULT_STATE));
  models[0]->clear_counters();
  g_progress_galdrim.clear();
  pgme_set_last_percent(50);
  EXPECT_EQ(a.program(DEFAULT_STATE), 1u);
  EXPECT_EQ(models[0]->address_loads(), std::vector<std::uint32_t>{0x8000});
  EXPECT_EQ(models[0]->words_programmed(), 0x1000u);
  EXPECT_EQ(g_progress_galdrim, (std::vector<std::uint32_t>{0, 94, 100}));  // the first report counts the boot area
  EXPECT_EQ(models[0]->memory()[0x7FFF], 0x0F0F);
  const std::vector<std::uint8_t> held = models[0]->bytes();
  EXPECT_TRUE(std::equal(held.begin() + 0x10000, held.end(), images[0].begin() + 0x10000));
}

TEST_F(Galdrim, VerifyExpectsTheDoneBitClearedOnlyWithoutProgramming) {
  const struct {
    std::uint32_t ops;
    bool device_done_cleared;
    bool passes;
  } cases[] = {
      {PGM_OP_VERIFY, true, true},
      {PGM_OP_VERIFY, false, false},
      {PGM_OP_PROGRAM | PGM_OP_VERIFY, false, true},
      {PGM_OP_PROGRAM | PGM_OP_VERIFY, true, false},
  };
  for (const auto& c : cases) {
    models.clear();
    images.clear();
    clear_chain();
    make({{0x9000, c.ops}});
    load_models(c.device_done_cleared);
    MSG_CAPTURE capture;
    PGME_GALDRIM_ALGORITHM& a = algorithm();
    ASSERT_TRUE(a.initialize(DEFAULT_STATE));
    EXPECT_EQ(a.verify(DEFAULT_STATE), c.passes ? 1u : 0u) << c.ops << " " << c.device_done_cleared;
    if (!c.passes) {
      EXPECT_EQ(texts(capture).back(), "Verify failure on device number 1");
    }
    a.close_devices(true);
    alg.reset();
    engine.reset();
  }
}

TEST_F(Galdrim, TerminateWritesTheDoneWordOnlyAfterAGoodProgram) {
  make({{0x9000, PGM_OP_PROGRAM}});
  chain[0]->set_flags(PGM_FLAG_INIT_CONFIGURATION);
  {
    MSG_CAPTURE capture;
    PGME_GALDRIM_ALGORITHM& a = algorithm();
    ASSERT_TRUE(a.initialize(DEFAULT_STATE));
    EXPECT_TRUE(a.terminate(DEFAULT_STATE));  // no program: nothing written, no start
    EXPECT_FALSE(models[0]->configuration_started());
    EXPECT_EQ(models[0]->words_programmed(), 0u);
  }
  {
    MSG_CAPTURE capture;
    PGME_GALDRIM_ALGORITHM& a = algorithm();
    ASSERT_TRUE(a.initialize(DEFAULT_STATE));
    ASSERT_EQ(a.program(DEFAULT_STATE), 1u);
    EXPECT_EQ(models[0]->memory()[0x8000], images[0][0x10000] | images[0][kDoneHigh] << 8);
    models[0]->clear_counters();
    EXPECT_TRUE(a.terminate(DEFAULT_STATE));
    EXPECT_EQ(models[0]->address_loads(), std::vector<std::uint32_t>{0x8000});
    EXPECT_EQ(models[0]->words_programmed(), 1u);
    EXPECT_TRUE(models[0]->bytes() == done(images[0]));
    EXPECT_TRUE(models[0]->configuration_started());
  }
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
}

TEST_F(Galdrim, StopDuringVerifyEndsAfterTheCurrentBlock) {
  make({{0x9000, PGM_OP_VERIFY}});
  load_models(true);
  MSG_CAPTURE capture;
  PGME_GALDRIM_ALGORITHM& a = algorithm();
  ASSERT_TRUE(a.initialize(DEFAULT_STATE));
  models[0]->clear_counters();
  g_stopping_galdrim = engine.get();
  pgme_set_last_percent(50);
  EXPECT_EQ(a.verify(DEFAULT_STATE), 0u);
  EXPECT_EQ(models[0]->words_read(), 2048u);
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
}

TEST_F(Galdrim, BadStatusOrNeverReadyFailsTheRun) {
  cfg_set_value("PGME_REVERT_GALDRIM_ALGO", "on");
  const struct {
    int status;
    bool stuck;
  } cases[] = {{0, false}, {3, false}, {-1, true}};
  for (const auto& c : cases) {
    models.clear();
    images.clear();
    clear_chain();
    make({{0x2000, PGM_OP_PROGRAM}, {0x2000, PGM_OP_PROGRAM}});
    models[1]->fault_status = c.status;
    models[1]->stuck_busy = c.stuck;
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    const std::vector<std::string> t = texts(capture);
    EXPECT_EQ(std::vector<std::string>(t.end() - 3, t.end()),
              (std::vector<std::string>{"Erasing KFD4/8/16 configuration device(s)", "Operation failed", "END"}))
        << c.status;
    EXPECT_EQ(models[1]->erased_blocks().size(), 1u);
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    engine.reset();
  }
}

TEST_F(Galdrim, PartialLastBlocksAndImagesWithoutDoneWordRoundTrip) {
  cfg_set_value("PGME_REVERT_GALDRIM_ALGO", "on");
  // 0x4400 words: no done word; 0x8400 words: done word and a half block at the end.
  make({{0x4400, PGM_OP_PROGRAM | PGM_OP_VERIFY}, {0x8400, PGM_OP_PROGRAM | PGM_OP_VERIFY}});
  {
    MSG_CAPTURE capture;
    ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  }
  EXPECT_TRUE(models[0]->bytes() == images[0]);
  EXPECT_TRUE(models[1]->bytes() == done(images[1]));
  for (PGM_CHAIN_ELEMENT* e : chain) e->set_operation_mask(PGM_OP_EXAMINE);
  {
    MSG_CAPTURE capture;
    ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  }
  for (std::size_t i = 0; i < 2; ++i) expect_data(chain[i], images[i]);
}

TEST_F(Galdrim, DeviceInformationBeyondTheAddressRangeFailsTheStep) {
  make({{0x1000, PGM_OP_EXAMINE}});
  MSG_CAPTURE capture;
  PGME_GALDRIM_ALGORITHM& a = algorithm();
  ASSERT_TRUE(a.initialize(DEFAULT_STATE));
  chain[0]->get_pcf_info()->get_file_info(0)->set_device_bit_count(0x800001ull * 16);
  EXPECT_EQ(a.examine(DEFAULT_STATE), 0u);
  EXPECT_EQ(texts(capture).back(), "Programming error: no device information of device 1");
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

}  // namespace
