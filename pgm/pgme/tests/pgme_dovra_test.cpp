// Dovra II CPLDs on the simulated chain, through the run: identification,
// ISP entry and exit, erase pulses, the lock-step word loops over devices
// of different density, verification and the control bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cfgdev_fixture.h"
#include "core_ini.h"
#include "pgme_drumlow_algorithm.h"
#include "sim_dovra.h"

namespace {

struct DOVRA_DEV {
  std::uint32_t device_enum;
  std::uint32_t idcode;
  std::uint32_t pulses;
};
const DOVRA_DEV k501{501, 0x0212A0DD, 1};
const DOVRA_DEV k504{504, 0x0212B0DD, 1};
const DOVRA_DEV k507{507, 0x0212C0DD, 1};

PGME_PROGRAMMER* g_stopping = nullptr;
void stop_now(std::uint32_t percent) {
  if (g_stopping != nullptr && percent > 0) g_stopping->set_user_stop(true);
}

class DovraRun : public ConfigDeviceChain {
 protected:
  void TearDown() override {
    g_stopping = nullptr;
    for (const char* key : {"pgme_ignore_verify_after_programming", "dovraii_background_programming",
                            "PGM_PREVENT_DMW_GALDRIM_ON_DMW"})
      cfg_set_value(key, "");
    ConfigDeviceChain::TearDown();
  }

  // Devices with programming data; `revision` of the silicon ID per device.
  void make(const std::vector<DOVRA_DEV>& devs, std::uint32_t ops, std::vector<std::uint8_t> revisions = {}) {
    std::vector<MODEL_DEVICE> list;
    for (std::size_t i = 0; i < devs.size(); ++i) {
      const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(devs[i].device_enum);
      const std::uint32_t words = static_cast<std::uint32_t>(
          device->get_pcf_info()->get_pcf_file_info(device->get_name()).at(0).get_device_bit_count() / 16);
      const std::uint8_t revision = i < revisions.size() ? revisions[i] : 1;
      models.push_back(std::make_shared<SIM_DOVRA>(words, PGM_DOVRA_UFM_WORDS,
                                                   SIM_DOVRA::reference_id(devs[i].device_enum, revision),
                                                   devs[i].pulses));
      list.push_back({device->get_name(), 53, devs[i].idcode, models.back(), ops});
    }
    build_models(list);
    for (std::size_t i = 0; i < devs.size(); ++i) {
      chain[i]->set_device(PGM_DEVICE_INDEX::lookup_device(devs[i].device_enum));
      const std::uint32_t words = static_cast<std::uint32_t>(models[i]->cfm().size());
      cfm.push_back(pattern(2u * words, static_cast<unsigned>(i)));
      // A file leaves the control bits unprogrammed (1).
      for (std::uint32_t bit : {PGM_DOVRA_COMPLETION_BIT, PGM_DOVRA_SECURITY_BIT_1, PGM_DOVRA_SECURITY_BIT_2})
        cfm.back()[2 * (bit / 16) + ((bit & 15) >> 3)] |= static_cast<std::uint8_t>(1u << (bit & 7));
      ufm.push_back(pattern(2u * PGM_DOVRA_UFM_WORDS, static_cast<unsigned>(i + 10)));
      auto* data = new PGMIO_BITFIELD("file", 16ull * words, 16ull * PGM_DOVRA_UFM_WORDS);
      data->set_data(cfm.back(), 16ull * words);
      std::copy(ufm.back().begin(), ufm.back().end(), data->get_unvm_base_address());
      chain[i]->set_bitfield(data);
    }
  }

  static std::uint16_t word(const std::vector<std::uint8_t>& bytes, std::size_t w) {
    return static_cast<std::uint16_t>(bytes[2 * w] | (bytes[2 * w + 1] << 8));
  }
  static std::uint16_t with_bit(std::uint16_t value, std::uint32_t position, bool on) {
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << (position & 15));
    return static_cast<std::uint16_t>(on ? (value | bit) : (value & ~bit));
  }

  // The device holds its data, with the completion bit programmed and the
  // security bits as `secured` asks (the data's own bits ANDed in).
  void expect_programmed(std::size_t i, bool secured) {
    const std::vector<std::uint16_t>& held = models[i]->cfm();
    for (std::size_t w = 0; w < held.size(); ++w) {
      std::uint16_t expected = word(cfm[i], w);
      if (w == PGM_DOVRA_COMPLETION_BIT / 16u) expected = with_bit(expected, PGM_DOVRA_COMPLETION_BIT, false);
      if (secured && w == PGM_DOVRA_SECURITY_BIT_1 / 16u) expected = with_bit(expected, PGM_DOVRA_SECURITY_BIT_1, false);
      if (secured && w == PGM_DOVRA_SECURITY_BIT_2 / 16u) expected = with_bit(expected, PGM_DOVRA_SECURITY_BIT_2, false);
      ASSERT_EQ(held[w], expected) << "device " << i + 1 << " word " << w;
    }
    for (std::size_t w = 0; w < PGM_DOVRA_UFM_WORDS; ++w)
      ASSERT_EQ(models[i]->ufm()[w], word(ufm[i], w)) << "device " << i + 1 << " user word " << w;
  }

  void expect_released() {
    for (const auto& m : models) EXPECT_FALSE(m->in_isp());
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
  }

  static bool posted(const MSG_CAPTURE& capture, const std::string& text) {
    const std::vector<std::string> t = texts(capture);
    return std::find(t.begin(), t.end(), text) != t.end();
  }

  std::vector<std::shared_ptr<SIM_DOVRA>> models;
  std::vector<std::vector<std::uint8_t>> cfm, ufm;
};

TEST_F(DovraRun, TwoDensitiesProgramVerifySecure) {
  make({k501, k504}, PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_BLANK_CHECK | PGM_OP_SECURE);
  for (auto& m : models) m->fill(0x1234);  // old contents: erase must clear them
  MSG_CAPTURE capture;
  ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_EQ(texts(capture), (std::vector<std::string>{
                                "START",
                                "Device 1 contains JTAG ID code 0x0212A0DD",
                                "Device 2 contains JTAG ID code 0x0212B0DD",
                                "Device 1 silicon ID is DV2-0501-1",
                                "Device 2 silicon ID is DV2-0504-1",
                                "Erasing DOVRAII/DOVRAV configuration device(s)",
                                "Blank-checking device(s)",
                                "Programming device(s)",
                                "Performing verification on device(s)",
                                "Successfully performed operation(s)",
                                "END",
                            }));
  for (std::size_t i = 0; i < 2; ++i) {
    expect_programmed(i, true);
    EXPECT_EQ(models[i]->isp_entries(), 1u);
    EXPECT_EQ(models[i]->isp_exits(), 1u);
    EXPECT_EQ(models[i]->erase_loads(0), 1u);
    EXPECT_EQ(models[i]->erase_loads(1), 1u);
    EXPECT_EQ(models[i]->erase_loads(2), 1u);
  }
  // The smaller device leaves at its end; the larger is addressed again at that word.
  const std::vector<std::uint32_t>& big = models[1]->addresses();
  EXPECT_NE(std::find(big.begin(), big.end(), 520u), big.end());
  const std::vector<std::uint32_t>& small = models[0]->addresses();
  EXPECT_EQ(std::find(small.begin(), small.end(), 520u), small.end());
  expect_released();
}

TEST_F(DovraRun, VerifyMismatchErasesEveryDeviceAndFails) {
  make({k501, k504}, PGM_OP_PROGRAM | PGM_OP_VERIFY);
  models[1]->flip_word = 700;
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_TRUE(posted(capture, "Verify failure on device number 2"));
  EXPECT_FALSE(posted(capture, "Verify failure on device number 1"));
  EXPECT_TRUE(posted(capture, "Operation failed"));
  for (const auto& m : models) {
    EXPECT_EQ(m->erase_loads(0), 2u);  // the device that verified is erased too
    for (std::uint16_t w : m->cfm()) ASSERT_EQ(w, 0xFFFF);
  }
  expect_released();
}

TEST_F(DovraRun, IgnoredVerificationReadsNothing) {
  make({k501}, PGM_OP_PROGRAM | PGM_OP_VERIFY);
  models[0]->flip_word = 5;
  cfg_set_value("pgme_ignore_verify_after_programming", "on");
  MSG_CAPTURE capture;
  EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  // Only the silicon ID, the completion-bit read-back and the scan that
  // leaves ISP under the read instruction.
  EXPECT_EQ(models[0]->reads(14), 5u + 4u + 1u);
}

TEST_F(DovraRun, IdentificationFailures) {
  const struct {
    const char* name;
    std::uint8_t revision;
    std::uint32_t hub1;
    std::uint32_t idcode;
    const char* message;  // null: fails without a message of its own
  } cases[] = {
      {"unknown silicon ID", 7, 0, 0x0212A0DD, "Can't recognize silicon ID for device 1"},
      {"Galdrim hub words", 1, 0x03806E00, 0x0212A0DD,
       "Device 1 is detected as KFD device instead of DOVRAII/DOVRAV."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    models.clear();
    cfm.clear();
    ufm.clear();
    clear_chain();
    make({{501, c.idcode, 1}}, PGM_OP_PROGRAM, {c.revision});
    models[0]->hub1 = c.hub1;
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    EXPECT_TRUE(posted(capture, c.message));
    EXPECT_EQ(models[0]->erase_loads(0), 0u);
    expect_released();
    engine.reset();
  }
}

TEST_F(DovraRun, TenPulseDeviceNeedsItsOptionBit) {
  make({{507, 0x0212C0DD, 10}, k501}, PGM_OP_PROGRAM, {0, 1});
  {
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    EXPECT_TRUE(posted(capture, "Device 1 silicon ID is DV2-0507-0"));
    EXPECT_FALSE(posted(capture, "Can't recognize silicon ID for device 1"));
    EXPECT_NE(chain[0]->get_flags() & PGM_FLAG_TEN_ERASE_PULSES, 0u);
    expect_released();
  }
  chain[0]->set_flags(PGM_FLAG_TEN_PULSES_ALLOWED);
  MSG_CAPTURE capture;
  ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  // Each user-flash sector: one long pulse for both, then nine short ones
  // for the ten-pulse device alone; one pulse for the configuration flash.
  for (int area : {1, 2}) {
    EXPECT_EQ(models[0]->erase_loads(area), 10u);
    EXPECT_EQ(models[1]->erase_loads(area), 1u);
  }
  EXPECT_EQ(models[0]->erase_loads(0), 1u);
  EXPECT_EQ(models[1]->erase_loads(0), 1u);
  for (std::size_t i = 0; i < 2; ++i) expect_programmed(i, false);
  expect_released();
}

TEST_F(DovraRun, StopDuringProgramLeavesIsp) {
  make({k504}, PGM_OP_PROGRAM);
  g_stopping = engine.get();
  engine->set_progress_func(stop_now);
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_TRUE(posted(capture, "Operation canceled"));
  expect_released();
}

TEST_F(DovraRun, IspEntryAndExitWithAndWithoutRealTimeIsp) {
  const struct {
    bool real_time;
    std::uint32_t clamp_cells;
  } cases[] = {{false, 0}, {false, 8}, {true, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.real_time ? "real-time" : (c.clamp_cells ? "clamp" : "plain"));
    models.clear();
    cfm.clear();
    ufm.clear();
    clear_chain();
    make({k501}, PGM_OP_PROGRAM);
    if (c.real_time) chain[0]->set_flags(PGM_FLAG_REAL_TIME_ISP);
    if (c.clamp_cells != 0) {
      chain[0]->set_jtag_bsr(new PGM_JTAG_BSR(c.clamp_cells, true));
      chain[0]->set_operation_mask(PGM_OP_PROGRAM | 64);  // operation bit 64 picks the devices to clamp
      chain[0]->set_ips_path("pins.ips");
    }
    MSG_CAPTURE capture;
    ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
    EXPECT_EQ(models[0]->isp_entries(), c.real_time ? 0u : 1u);
    EXPECT_EQ(models[0]->isp_exits(), c.real_time ? 0u : 1u);
    EXPECT_EQ(models[0]->real_time_entries(), c.real_time ? 1u : 0u);
    EXPECT_EQ(models[0]->real_time_exits(), c.real_time ? 1u : 0u);
    // The pins are captured and held only without real-time ISP.
    EXPECT_EQ(models[0]->bsr_loads(), !c.real_time && c.clamp_cells != 0 ? 2u : 0u);
    EXPECT_EQ(chain[0]->ips_reads(), !c.real_time && c.clamp_cells != 0 ? 1u : 0u);
    expect_programmed(0, false);
    expect_released();
    engine.reset();
  }
}

}  // namespace
