// Dovra II CPLDs on the simulated chain, through the run: identification,
// ISP entry and exit, erase pulses, the lock-step word loops over devices
// of different density, verification and the control bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cfgdev_fixture.h"
#include "fault_sweep.h"
#include "core_ini.h"
#include "pgme_drumlow_algorithm.h"
#include "sim_dovra.h"

namespace {

// One simulated device as a test asks for it. make() takes the reference device and the silicon ID
// from device_enum but gives the chain model idcode as it stands, so a test can let the two
// disagree: IdentificationFailures pairs 501 with 0x0212F0DD to get a device that answers a
// foreign ID code. pulses goes to the model only; the run has to find it out from the silicon ID.
struct DOVRA_DEV {
  std::uint32_t device_enum;
  std::uint32_t idcode;
  std::uint32_t pulses;
  const PGM_DEVICE* device = nullptr;  // in place of the reference device
};
const DOVRA_DEV k501{501, 0x0212A0DD, 1};
const DOVRA_DEV k504{504, 0x0212B0DD, 1};
const DOVRA_DEV k507{507, 0x0212C0DD, 1};

// The engine that stop_now_dovra() stops, handed over in a global because a free function has no
// fixture to ask. TearDown() sets it back to null, and the null check then turns the callback into
// a no-op.
PGME_PROGRAMMER* g_stopping_dovra = nullptr;
// Reports of 0 percent are passed over, so the stop arrives only after the run has made measurable
// progress.
void stop_now_dovra(std::uint32_t percent) {
  if (g_stopping_dovra != nullptr && percent > 0) g_stopping_dovra->set_user_stop(true);
}

// Grows across runs, since record_percent() only appends; a test has to clear it before the run it
// wants to look at.
std::vector<std::uint32_t> g_percents;
void record_percent(std::uint32_t percent) { g_percents.push_back(percent); }

// Builds a chain of Dovra models with known contents and compares the models with that data after
// a run. models, cfm, ufm and chain run in parallel: index i means the same device in each of
// them. make() appends to the first three, so a test that calls it more than once has to empty
// them and the chain in between, or index i would pair a new element with an old model.
class DovraRun : public ConfigDeviceChain {
 protected:
  // The switches and the stop hook are not members of the fixture and would carry over into the
  // next test, so they are cleared here before the base class tears down the chain.
  void TearDown() override {
    g_stopping_dovra = nullptr;
    for (const char* key : {"pgme_ignore_verify_after_programming", "dovraii_background_programming",
                            "PGM_PREVENT_DMW_GALDRIM_ON_DMW", "pgme_dovraii_es_stringent_verify"})
      cfg_set_value(key, "");
    ConfigDeviceChain::TearDown();
  }

  // Devices with programming data; `revision` of the silicon ID per device.
  void make(const std::vector<DOVRA_DEV>& devs, std::uint32_t ops, std::vector<std::uint8_t> revisions = {}) {
    std::vector<MODEL_DEVICE> list;
    for (std::size_t i = 0; i < devs.size(); ++i) {
      const PGM_DEVICE* device = device_of(devs[i]);
      const std::vector<PGMIO_PCF_FILE_INFO>& info = device->get_pcf_info()->get_pcf_file_info(device->get_name());
      // Flash size in 16-bit words: variant_501() with 700 words records 11200 bits, which gives
      // 700 here. A device without information still needs a model to sit on the chain, so it gets
      // 520 words.
      const std::uint32_t words = info.empty() ? 520u : static_cast<std::uint32_t>(info[0].get_device_bit_count() / 16);
      // A list shorter than devs is filled up with revision 1, so most tests can leave it out.
      const std::uint8_t revision = i < revisions.size() ? revisions[i] : 1;
      std::vector<std::uint8_t> id = SIM_DOVRA::reference_id(devs[i].device_enum, revision);
      // The third character of the ID tells the families apart: the run shows DV2-0501-1 for
      // device 501 but DV5-0540-3 for device 540, which is of family 40.
      if (device->get_family() == 40) id[2] = '5';
      models.push_back(std::make_shared<SIM_DOVRA>(words, PGM_DOVRA_UFM_WORDS, id, devs[i].pulses));
      list.push_back({device->get_name(), device->get_family(), devs[i].idcode, models.back(), ops});
    }
    build_models(list);
    for (std::size_t i = 0; i < devs.size(); ++i) {
      // build_models() was given only a name, a family and an ID code. The exact device object is
      // attached here, which matters for a variant_501() copy that carries its own sizes. The cast
      // is needed because the lookup returns a const pointer and the setter takes a plain one.
      chain[i]->set_device(const_cast<PGM_DEVICE*>(device_of(devs[i])));
      const std::uint32_t words = static_cast<std::uint32_t>(models[i]->cfm().size());
      // The second argument differs per device and per flash (i here, i + 10 for the user flash).
      // The loop below turns a bit position into a byte and a mask with the low byte of each word
      // first, as word() reads it: position 45 is bit 13 of word 2, so byte 2 * 2 + 1 = 5 and mask
      // 0x20.
      cfm.push_back(pattern(2u * words, static_cast<unsigned>(i)));
      // A file leaves the control bits unprogrammed (1).
      for (std::uint32_t bit : {PGM_DOVRA_COMPLETION_BIT, PGM_DOVRA_SECURITY_BIT_1, PGM_DOVRA_SECURITY_BIT_2})
        cfm.back()[2 * (bit / 16) + ((bit & 15) >> 3)] |= static_cast<std::uint8_t>(1u << (bit & 7));
      ufm.push_back(pattern(2u * PGM_DOVRA_UFM_WORDS, static_cast<unsigned>(i + 10)));
      // Both sizes are in bits, so 520 words are passed as 8320. set_data() is given the
      // configuration flash alone; the user flash is copied to its own base address afterwards.
      auto* data = new PGMIO_BITFIELD("file", 16ull * words, 16ull * PGM_DOVRA_UFM_WORDS);
      data->set_data(cfm.back(), 16ull * words);
      std::copy(ufm.back().begin(), ufm.back().end(), data->get_unvm_base_address());
      chain[i]->set_bitfield(data);
    }
  }

  static const PGM_DEVICE* device_of(const DOVRA_DEV& dev) {
    return dev.device != nullptr ? dev.device : PGM_DEVICE_INDEX::lookup_device(dev.device_enum);
  }

  // A copy of device 501 with `ufm_words` of user flash and `cfm_words` of
  // configuration flash, or with no device information at all.
  const PGM_DEVICE* variant_501(std::uint32_t ufm_words, bool with_info = true, std::uint32_t cfm_words = 520) {
    // The copy keeps the ID code, silicon IDs and constants of device 501, so identification
    // treats it as a 501 and only the sizes differ. make() looks the information up by device
    // name, so it has to be added under the same name the device was created with.
    const PGM_DEVICE* base = PGM_DEVICE_INDEX::lookup_device(501);
    const PGMIO_PCF_FILE_INFO& base_info = base->get_pcf_info()->get_pcf_file_info(base->get_name()).at(0);
    const PGMIO_DRUMLOW_CONSTANTS* c = base_info.get_drumlow_constants();
    PGM_JTAG_INFO jtag(10);
    jtag.add_idcode(0x0212A0DD);
    custom.push_back(std::make_unique<PGM_DEVICE>("DOVRAII_VARIANT", 0, 53, 53, jtag));
    if (with_info) {
      PGMIO_PCF_FILE_INFO info(16ull * cfm_words);
      PGMIO_DRUMLOW_CONSTANTS record = *c;
      record.ufm_bits = 16u * ufm_words;
      // The record holds the IDs and flags as pointers with separate lengths. The ID length is
      // counted in bits, hence the division by 8, while the flags take one byte per ID.
      const std::vector<std::uint8_t> ids(c->silicon_ids, c->silicon_ids + c->silicon_id_bits / 8);
      const std::vector<std::uint8_t> flags(c->silicon_id_flags, c->silicon_id_flags + c->n_silicon_ids);
      info.set_drumlow_constants(record, ids, flags);
      custom.back()->pcf_info()->add_pcf_file_info("DOVRAII_VARIANT", info);
    }
    return custom.back().get();
  }

  // Low byte first: bytes 0x34, 0x12 give 0x1234.
  static std::uint16_t word(const std::vector<std::uint8_t>& bytes, std::size_t w) {
    return static_cast<std::uint16_t>(bytes[2 * w] | (bytes[2 * w + 1] << 8));
  }
  // position counts bits from the start of the flash, but only its low four bits are used here.
  // The caller has to pick word position / 16 itself: position 37 changes mask 0x0020, and that
  // belongs to word 2.
  static std::uint16_t with_bit(std::uint16_t value, std::uint32_t position, bool on) {
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << (position & 15));
    return static_cast<std::uint16_t>(on ? (value | bit) : (value & ~bit));
  }

  // The device holds its data, with the completion bit programmed and the
  // security bits as `secured` asks (the data's own bits ANDed in).
  void expect_programmed(std::size_t i, bool secured) {
    // make() put a 1 in all three control bits, so the completion bit is expected to have gone to
    // 0, and with secured false the same compare also shows that the security bits were left
    // alone. A failed ASSERT returns from this helper only; the calling test goes on.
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

  // Holds after a failed or cancelled run just as after a good one: no device is left in ISP, no
  // client handle is open and the chain is not locked.
  void expect_released() {
    for (const auto& m : models) EXPECT_FALSE(m->in_isp());
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
  }

  // Compares whole texts, so a message for device 1 is not mistaken for one for device 2, and a
  // longer line that merely contains the text does not count.
  static bool posted(const MSG_CAPTURE& capture, const std::string& text) {
    const std::vector<std::string> t = texts(capture);
    return std::find(t.begin(), t.end(), text) != t.end();
  }

  // To be called before each further make() in one test. custom is left alone, because the devices
  // in it are referred to by plain pointers.
  void reset_case() {
    models.clear();
    cfm.clear();
    ufm.clear();
    clear_chain();
  }

  // Owns the devices variant_501() hands out as plain pointers. Each sits in its own allocation,
  // so the pointers stay good when the vector grows.
  std::vector<std::unique_ptr<PGM_DEVICE>> custom;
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
    // Area 0 is the configuration flash, areas 1 and 2 are the two user-flash sectors; a one-pulse
    // device gets one load for each.
    EXPECT_EQ(models[i]->erase_loads(0), 1u);
    EXPECT_EQ(models[i]->erase_loads(1), 1u);
    EXPECT_EQ(models[i]->erase_loads(2), 1u);
  }
  // The smaller device leaves at its end; the larger is addressed again at that word.
  const std::vector<std::uint32_t>& big = models[1]->addresses();
  // Device 501 holds words 0 to 519, so 520 is the first word that only the larger device has. The
  // smaller one must not see that address at all.
  EXPECT_NE(std::find(big.begin(), big.end(), 520u), big.end());
  const std::vector<std::uint32_t>& small = models[0]->addresses();
  EXPECT_EQ(std::find(small.begin(), small.end(), 520u), small.end());
  expect_released();
}

// Every JTAG-client call of a program-and-verify run failing once, and a
// stop at calls spread over it.
FAULT_SWEEP_SUITE(DovraRunSweep, DovraRun);

TEST_P(DovraRunSweep, FaultSweep) {
  FAULT_SWEEP s;
  // Left in its programming mode after this idle fails: not mended yet.
  s.known_faults = {"jlk_run_test_idle #20"};
  // Builds the chain and the models anew, so nothing a faulted run left behind reaches the next
  // one. The fill with 0x1234 keeps a flash that was never programmed from passing as good data.
  s.setup = [&] {
    reset_case();
    make({k501}, PGM_OP_PROGRAM | PGM_OP_VERIFY);
    models[0]->fill(0x1234);
  };
  s.run = [&] { return engine->engage(PGM_MODE_JTAG, &chain); };
  s.engine = [&] { return engine.get(); };
  s.chain = [&] { return jchain; };
  // Gives an answer instead of asserting as expect_programmed() does, because a run with a fault
  // in it may rightly end without the data. The sweep does not ask for PGM_OP_SECURE, so the
  // completion bit is the only one that differs from the file.
  s.data_as_asked = [&] {
    const std::vector<std::uint16_t>& held = models[0]->cfm();
    for (std::size_t w = 0; w < held.size(); ++w) {
      std::uint16_t expected = word(cfm[0], w);
      if (w == PGM_DOVRA_COMPLETION_BIT / 16u) expected = with_bit(expected, PGM_DOVRA_COMPLETION_BIT, false);
      if (held[w] != expected) return false;
    }
    for (std::size_t w = 0; w < PGM_DOVRA_UFM_WORDS; ++w)
      if (models[0]->ufm()[w] != word(ufm[0], w)) return false;
    return true;
  };
  s.released = [&] { return !models[0]->in_isp(); };
  run_fault_sweep(s, GetParam());
}

TEST_F(DovraRun, VerifyMismatchErasesEveryDeviceAndFails) {
  make({k501, k504}, PGM_OP_PROGRAM | PGM_OP_VERIFY);
  // Word 700 lies past the 520 words of device 1, so the mismatch turns up when only the larger
  // device is still being read.
  models[1]->flip_word = 700;
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_TRUE(posted(capture, "Verify failure on device number 2"));
  EXPECT_FALSE(posted(capture, "Verify failure on device number 1"));
  EXPECT_TRUE(posted(capture, "Operation failed"));
  for (const auto& m : models) {
    // One load before programming and one after the failed verify.
    EXPECT_EQ(m->erase_loads(0), 2u);  // the device that verified is erased too
    for (std::uint16_t w : m->cfm()) ASSERT_EQ(w, 0xFFFF);
  }
  expect_released();
}

// A word that reads wrong fails the blank check or the verify, in the
// configuration flash and in the user flash alike, and only on its device.
TEST_F(DovraRun, AWrongWordInEitherFlashFailsBlankCheckAndVerify) {
  // flip_word uses the device's own addresses, in which the user flash begins at
  // PGM_DOVRA_UFM_START; adding 17 picks user word 17. Word 300 exists in both devices, so blaming
  // device 2 alone shows that the results are kept apart within a shared read.
  const struct {
    const char* what;
    std::uint32_t ops;
    int word;
    const char* failure;
  } cases[] = {
      {"blank check, configuration flash", PGM_OP_BLANK_CHECK, 300, "Blank-Check failure on device number 2"},
      {"blank check, user flash", PGM_OP_BLANK_CHECK, static_cast<int>(PGM_DOVRA_UFM_START) + 17,
       "Blank-Check failure on device number 2"},
      {"verify, user flash", PGM_OP_PROGRAM | PGM_OP_VERIFY, static_cast<int>(PGM_DOVRA_UFM_START) + 17,
       "Verify failure on device number 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_case();
    make({k501, k504}, c.ops);
    models[1]->flip_word = c.word;
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    // Turns the expected message into the one for device 1 by changing its last character, which
    // works because the device number ends the text and has one digit.
    std::string other = c.failure;
    other.back() = '1';
    EXPECT_TRUE(posted(capture, c.failure));
    EXPECT_FALSE(posted(capture, other));
    EXPECT_TRUE(posted(capture, "Operation failed"));
    expect_released();
  }
}

// The wrong word 5 would fail a verify that read it, so success already hints that none took
// place; the count of reads settles it. An ID such as DV2-0501-1 is ten characters, or five 16-bit
// words, which is the 5 in that sum.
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
      {"wrong ID code", 1, 0, 0x0212F0DD,
       "Can't configure device. Expected JTAG ID code 0x0212A0DD for device 1, but found JTAG ID code 0x0212F0DD."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    models.clear();
    cfm.clear();
    ufm.clear();
    clear_chain();
    // The element still stands for device 501, while the model answers the ID code and revision of
    // the case.
    make({{501, c.idcode, 1}}, PGM_OP_PROGRAM, {c.revision});
    models[0]->hub1 = c.hub1;
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    EXPECT_TRUE(posted(capture, c.message));
    // Each case has to be turned down before the first erase load, so that a device that was not
    // identified keeps its contents.
    EXPECT_EQ(models[0]->erase_loads(0), 0u);
    expect_released();
    engine.reset();
  }
}

TEST_F(DovraRun, TenPulseDeviceNeedsItsOptionBit) {
  // Revision 0 makes the 507 a ten-pulse device. It is recognised, yet the run fails until the
  // element carries the permission flag.
  make({{507, 0x0212C0DD, 10}, k501}, PGM_OP_PROGRAM, {0, 1});
  {
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    EXPECT_TRUE(posted(capture, "Device 1 silicon ID is DV2-0507-0"));
    EXPECT_FALSE(posted(capture, "Can't recognize silicon ID for device 1"));
    // The refused run leaves this mark on the element, so a caller can tell that the missing
    // permission was the cause.
    EXPECT_NE(chain[0]->get_flags() & PGM_FLAG_TEN_ERASE_PULSES, 0u);
    expect_released();
  }
  chain[0]->set_flags(PGM_FLAG_TEN_PULSES_ALLOWED);
  MSG_CAPTURE capture;
  ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  // Each user-flash sector: one long pulse for both, then nine short ones
  // for the ten-pulse device alone; one pulse for the configuration flash.
  for (int area : {1, 2}) {
    // The models count from their creation, so these totals cover both runs. They come to exactly
    // 10 and 1 only if the refused run erased nothing.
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
  g_stopping_dovra = engine.get();
  engine->set_progress_func(stop_now_dovra);
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_TRUE(posted(capture, "Operation canceled"));
  expect_released();
}

TEST_F(DovraRun, IspEntryAndExitWithAndWithoutRealTimeIsp) {
  // The last case has clamp cells as well as real-time ISP, to show that real-time ISP leaves the
  // pins alone even when a clamp is set up.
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

TEST_F(DovraRun, ExamineReadsBothFlashesIntoTheProgrammingData) {
  make({k501, {507, 0x0212C0DD, 10}}, PGM_OP_EXAMINE, {1, 0});
  models[0]->fill_pattern(0x1111);
  models[1]->fill_pattern(0x2222);
  // Device 2 is a ten-pulse device and is refused without this flag. Device 1 does not need it,
  // and the checks at the end expect the run to have taken it away again.
  for (PGM_CHAIN_ELEMENT* element : chain) element->set_flags(PGM_FLAG_TEN_PULSES_ALLOWED);
  MSG_CAPTURE capture;
  ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_TRUE(posted(capture, "Examining devices"));
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    PGMIO_BITFIELD* data = chain[i]->get_bitfield();
    ASSERT_NE(data, nullptr);
    // make() attached data named "file"; the new name shows that the run put its own data in place
    // instead of leaving the old.
    EXPECT_STREQ(data->get_name(), "Programmer");
    const std::vector<std::uint16_t>& held = models[i]->cfm();
    ASSERT_EQ(data->get_byte_size(), 2 * held.size());
    const std::vector<std::uint8_t> bytes(data->get_base_address(), data->get_base_address() + 2 * held.size());
    for (std::size_t w = 0; w < held.size(); ++w) {
      std::uint16_t expected = held[w];
      // The control bits read as unprogrammed whatever the device holds.
      for (std::uint32_t bit : {PGM_DOVRA_COMPLETION_BIT, PGM_DOVRA_SECURITY_BIT_1, PGM_DOVRA_SECURITY_BIT_2})
        if (w == bit / 16u) expected = with_bit(expected, bit, true);
      ASSERT_EQ(word(bytes, w), expected) << "word " << w;
    }
    ASSERT_EQ(data->get_sec_bit_size(), 16u * PGM_DOVRA_UFM_WORDS);
    const std::vector<std::uint8_t> user(data->get_unvm_base_address(),
                                         data->get_unvm_base_address() + 2 * PGM_DOVRA_UFM_WORDS);
    for (std::size_t w = 0; w < PGM_DOVRA_UFM_WORDS; ++w) ASSERT_EQ(word(user, w), models[i]->ufm()[w]) << w;
  }
  // The ten-pulse mark found by identification becomes the permission.
  EXPECT_EQ(chain[0]->get_flags() & PGM_FLAG_TEN_PULSES_ALLOWED, 0u);
  EXPECT_NE(chain[1]->get_flags() & PGM_FLAG_TEN_PULSES_ALLOWED, 0u);
  expect_released();
}

TEST_F(DovraRun, StringentVerifyReadsFlaggedDevicesAtBothMargins) {
  const struct {
    const char* name;
    int weak_device;  // device whose word 300 reads wrong under a margin read
    bool ok;
  } cases[] = {{"all good", -1, true}, {"weak flagged device", 0, false}, {"weak unflagged device", 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_case();
    make({k501, k504}, PGM_OP_PROGRAM | PGM_OP_VERIFY);
    // This mark on the data is what singles out device 1 for the margin reads; device 2 keeps the
    // ordinary verify.
    chain[0]->get_bitfield()->set_automotive_grade(true);
    if (c.weak_device >= 0) models[c.weak_device]->weak_word = 300;
    cfg_set_value("pgme_dovraii_es_stringent_verify", "on");
    g_percents.clear();
    engine->set_progress_func(record_percent);
    MSG_CAPTURE capture;
    EXPECT_EQ(engine->engage(PGM_MODE_JTAG, &chain), c.ok);
    // Reading a device twice goes past the planned total; the meter stops at 100.
    for (std::uint32_t percent : g_percents) EXPECT_LE(percent, 100u);
    EXPECT_TRUE(posted(capture, "Performing high-margin verification on device 1"));
    // The high-margin read comes first and its failure ends the verification, so neither the
    // low-margin read nor the verify of device 2 is announced.
    EXPECT_EQ(posted(capture, "Performing low-margin verification on device 1"), c.ok);
    EXPECT_EQ(posted(capture, "Performing verification on device 2"), c.ok);
    EXPECT_FALSE(posted(capture, "Performing verification on device(s)"));
    // Read instruction 13 belongs to the high-margin pass, which takes place in each case, and 12
    // to the low-margin pass, which is reached only if the first one was good. Device 2 sees
    // neither, so its weak word 300 does no harm.
    EXPECT_GT(models[0]->reads(13), 0u);
    EXPECT_EQ(models[1]->reads(13), 0u);
    EXPECT_EQ(models[1]->reads(12), 0u);
    if (c.ok) {
      EXPECT_GT(models[0]->reads(12), 0u);
      for (std::size_t i = 0; i < 2; ++i) expect_programmed(i, false);
    } else {
      EXPECT_TRUE(posted(capture, "Verify failure on device number 1"));
      for (const auto& m : models)
        for (std::uint16_t w : m->cfm()) ASSERT_EQ(w, 0xFFFF);
    }
    expect_released();
  }
}

TEST_F(DovraRun, DovraVMatchesTheIdsOfItsSoftwareId) {
  const DOVRA_DEV k540{540, 0x0213A0DD, 1};
  // Revision 3 is accepted without the switch and 5 is refused; 7 is accepted or refused by the
  // switch alone.
  const struct {
    const char* name;
    std::uint8_t revision;  // byte 9 of the silicon ID the device answers
    bool compatible;        // the element's compatibility switch
    bool ok;
  } cases[] = {
      {"its own software ID", 3, false, true},
      {"another software ID", 5, false, false},
      {"an ID flagged for Dovra II", 7, false, false},
      {"an ID flagged for Dovra II, compatible", 7, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_case();
    make({k540}, PGM_OP_PROGRAM | PGM_OP_VERIFY, {c.revision});
    chain[0]->set_unobscure_dovra_pof_compatible_ini(c.compatible);
    MSG_CAPTURE capture;
    EXPECT_EQ(engine->engage(PGM_MODE_JTAG, &chain), c.ok);
    // The ID is shown only once it has been recognised, so this text and the refusal exclude each
    // other.
    const std::string shown = "Device 1 silicon ID is DV5-0540-" + std::to_string(c.revision);
    EXPECT_EQ(posted(capture, shown), c.ok);
    EXPECT_EQ(posted(capture, "Can't recognize silicon ID for device 1"), !c.ok);
    if (c.ok) expect_programmed(0, false);
    expect_released();
  }
}

TEST_F(DovraRun, ProgressDuringProgrammingAtWordsOneToFifteenThenAt1024) {
  make({{511, 0x0212E0DD, 1}}, PGM_OP_PROGRAM);
  g_percents.clear();
  engine->set_progress_func(record_percent);
  // Percentages are rounded down and a repeated value is recorded once. Word 1024 of 4288 units
  // gives 23 and word 1030 gives 24; the end of the user flash, 2144, gives 50. Verification then
  // moves in steps of 512 and 8 words: 2656 gives 61, 2664 gives 62, and 3176 and 3184 both give
  // 74.
  ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  // 2080 words written and verified, 64 user-flash words likewise: 4288
  // units.  Programming reports only after words 1 to 15, 1024 to 1039 and
  // 2048 to 2063, then in the user flash; verification after every read,
  // its reads cut at the ends of the reference devices (520, 1040, 1560).
  EXPECT_EQ(g_percents, (std::vector<std::uint32_t>{23, 24, 47, 48, 49, 50, 61, 62, 74, 86, 98, 100}));
  // Each word is followed by its wait; the queue is flushed after words 1
  // to 15, 1024 to 1039, 2048 to 2063 and at the end of the pass.
  std::vector<std::uint32_t> flushed;
  std::uint32_t words = 0;
  const std::vector<std::string>& log = jlk_fake::log();
  // Stops at 2080 words so that the waits of the user flash are not counted. The bound k + 1 is
  // there because the entry after each wait is looked at.
  for (std::size_t k = 0; k + 1 < log.size() && words < 2080; ++k) {
    // A word's wait is known by its last argument, 100; the longer erase waits do not match.
    if (log[k].find("jlk_delay(") == std::string::npos || log[k].find(", 100)") == std::string::npos) continue;
    ++words;
    if (log[k + 1].find("jlk_flush(") == 0) flushed.push_back(words);
  }
  // The first group starts at 1, since no word 0 is counted, and has 15 entries; the other two
  // have 16 each. With the flush at the end of the pass that makes 48.
  std::vector<std::uint32_t> expected;
  for (std::uint32_t base : {0u, 1024u, 2048u})
    for (std::uint32_t w = std::max(base, 1u); w < base + 16; ++w) expected.push_back(w);
  expected.push_back(2080);
  EXPECT_EQ(flushed, expected);
}

TEST_F(DovraRun, ErasePulseTimes) {
  const struct {
    const char* name;
    std::vector<DOVRA_DEV> devs;
    std::vector<std::uint8_t> revisions;
    // With two user-flash sectors, the mixed chain takes 2 + 1 = 3 long and 2 * 9 = 18 short
    // pulses. A ten-pulse device alone has no neighbour that needs a long pulse, so all ten are
    // short: 2 * 10 = 20, and one long pulse remains for the configuration flash.
    std::size_t long_pulses, short_pulses;
  } cases[] = {
      // Per sector one long pulse for both, nine short ones for the
      // ten-pulse device; one long pulse for the configuration flash.
      {"ten-pulse and one-pulse devices", {{507, 0x0212C0DD, 10}, k501}, {0, 1}, 3, 18},
      {"ten-pulse device alone", {{507, 0x0212C0DD, 10}}, {0}, 1, 20},
      {"one-pulse device", {k507}, {1}, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_case();
    make(c.devs, PGM_OP_PROGRAM, c.revisions);
    // Set in the one-pulse case too, which shows that the permission by itself adds no pulses.
    chain[0]->set_flags(PGM_FLAG_TEN_PULSES_ALLOWED);
    MSG_CAPTURE capture;
    ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
    // The closing bracket in the search text matters: without it the count for 50000 would take in
    // the 500000 waits.
    EXPECT_EQ(log_count(", 500000)"), c.long_pulses);
    EXPECT_EQ(log_count(", 50000)"), c.short_pulses);
    for (std::size_t i = 0; i < c.devs.size(); ++i) expect_programmed(i, false);
  }
}

TEST_F(DovraRun, InitializeRefusesUnsupportedUserFlashesBeforeIsp) {
  const struct {
    const char* name;
    // Changes only what the device record says; make() still gives the model PGM_DOVRA_UFM_WORDS
    // words. It has no effect when with_info is false.
    std::uint32_t second_ufm_words;
    bool with_info;
    const char* message;
  } cases[] = {
      {"user flashes of different sizes", 32, true, "Programming error: unsupported user-flash size of device 2"},
      {"user flash above 512 words", 1024, true, "Programming error: unsupported user-flash size of device 2"},
      {"no device information", 64, false, "Programming error: no device information of device 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_case();
    make({k504, {501, 0x0212A0DD, 1, variant_501(c.second_ufm_words, c.with_info)}}, PGM_OP_PROGRAM);
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    EXPECT_TRUE(posted(capture, c.message)) << ::testing::PrintToString(texts(capture));
    // Checked on both devices: the first one is supported, but must not have been put into ISP
    // before the second was turned down.
    for (const auto& m : models) EXPECT_EQ(m->isp_entries(), 0u);
    expect_released();
  }
}

TEST_F(DovraRun, DeviceOfNoReferenceSizeLeavesTheReadsAtItsEnd) {
  // 700 lies between the reference ends 520 and 1040, so a read cut only at those ends would run
  // past this device. make() takes the size of the model from the same record, so model and device
  // agree on 700 words.
  make({{501, 0x0212A0DD, 1, variant_501(PGM_DOVRA_UFM_WORDS, true, 700)}, k504},
       PGM_OP_PROGRAM | PGM_OP_VERIFY | PGM_OP_BLANK_CHECK);
  MSG_CAPTURE capture;
  ASSERT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  for (std::size_t i = 0; i < 2; ++i) expect_programmed(i, false);
  // The larger device is addressed again where the smaller one ends.
  const std::vector<std::uint32_t>& big = models[1]->addresses();
  EXPECT_NE(std::find(big.begin(), big.end(), 700u), big.end());
  expect_released();
}

}  // namespace
