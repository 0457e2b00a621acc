// Design-security key programming: the key-state decode, and whole runs
// against the key block model on the simulated chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "fault_sweep.h"
#include "pgme_ekp_algorithm.h"
#include "pgme_jtag.h"
#include "pgme_msgs.h"
#include "sim_fpga_models.h"

namespace {

TEST(KeyState, StatusDecodesPerFamilyKind) {
  const struct {
    std::uint32_t kind, status;
    std::int32_t state;
  } cases[] = {
      {0, 1, 1},
      {1, 1, 1},
      {2, 1, 1},
      {3, 1, 1},
      {4, 1, 1},
      {0, 8, 9},
      {1, 8, 20},
      {1, 10, 9},
      {2, 10, 9},
      {0, 10, 20},
      {4, 10, 9},
      {0, 12, 10},
      {0, 14, 11},
      {1, 14, 11},
      {3, 14, 20},
      {2, 16, 2},
      {2, 17, 2},
      {4, 16, 2},
      {2, 32, 16},
      {4, 32, 17},
      {2, 33, 4},
      {4, 33, 6},
      {2, 42, 12},
      {4, 42, 13},
      {2, 46, 14},
      {4, 46, 15},
      {2, 48, 5},
      {2, 49, 5},
      {4, 49, 7},
      {4, 81, 3},
      {2, 81, 20},
      {4, 113, 8},
      {4, 128, 18},
      {2, 128, 20},
      // Kind 4 normalises first: bit 8 dropped, bit 7 alone counts, bit 0
      // dropped beside bit 1 or 3.
      {4, 11, 9},
      {4, 0x10B, 9},
      {4, 0x1FF, 18},
      {4, 0x0F, 11},
      {4, 0x111, 2},
      {0, 0x10B, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " status " + std::to_string(c.status));
    EXPECT_EQ(PGME_JTAG_EKP_ALGORITHM::decode_key_state(c.kind, c.status), c.state);
  }
  MSG_CAPTURE capture;
  EXPECT_THROW(PGME_JTAG_EKP_ALGORITHM::decode_key_state(5, 1), MSG_INTERNAL_ERROR_EXCEPTION);
  EXPECT_EQ(std::string(PGME_JTAG_EKP_ALGORITHM::key_state_text(18)),
            "Device %d is disabled. It cannot accept any configuration bitstreams");
  EXPECT_EQ(std::string(PGME_JTAG_EKP_ALGORITHM::key_state_text(17)),
            "Detected failed attempt to program the non-volatile design security key on device %d");
  EXPECT_EQ(PGME_JTAG_EKP_ALGORITHM::key_state_text(20), PGME_JTAG_EKP_ALGORITHM::key_state_text(17));
}

constexpr std::uint32_t kIdcode = 0x02A150DD;
constexpr std::uint32_t kKeyBits = 64;
constexpr std::uint32_t kFuseBits = 16;

std::vector<bool> bits_of(const std::vector<std::uint8_t>& bytes, std::uint32_t n) {
  std::vector<bool> out;
  for (std::uint32_t i = 0; i < n; ++i) out.push_back(((bytes[i / 8] >> (i % 8)) & 1u) != 0);
  return out;
}

class KeyProgramming : public SimulatedChain {
 protected:
  void SetUp() override { cfg_reset_all(); }

  // One FPGA of user family type `type` with the key block model.
  void make(std::uint32_t type, std::uint32_t status_bits, bool check_bit, std::uint32_t nv_status,
            std::uint32_t jam_type = 0, std::uint32_t flags2 = 0, std::uint32_t tck = 0) {
    TearDown();
    devices.clear();
    chain.clear();
    sim = JTAG_SIM_CHAIN();
    model = std::make_shared<SIM_KEY_BLOCK>(status_bits, check_bit, nv_status, kKeyBits, kFuseBits);
    build({{"FPGA_KEY", type, type, 10, kIdcode, PGM_OP_PROGRAM, model}});
    chain[0]->set_ekp(true);
    chain[0]->set_flags2(flags2);
    auto* data = new PGMIO_BITFIELD("ekp", 0);
    data->set_key_data(key, kKeyBits);
    data->set_fuse_data(fuses, kFuseBits);
    data->set_jam({}, jam_type);
    data->set_tck_freq(tck);
    chain[0]->set_bitfield(data);
  }

  std::vector<std::string> texts(const MSG_CAPTURE& capture) {
    std::vector<std::string> out;
    for (const auto& e : capture.posted())
      if (e.id != 209060 && e.id != 209061 && e.id != 209017) out.push_back(e.text);
    return out;
  }

  std::shared_ptr<SIM_KEY_BLOCK> model;
  const std::vector<std::uint8_t> key = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
  const std::vector<std::uint8_t> fuses = {0x5A, 0x0F};
};

TEST_F(KeyProgramming, KeysAreProgrammedCheckedAndSecured) {
  const struct {
    const char* what;
    std::uint32_t type, status_bits;
    bool check_bit;
    std::uint32_t nv_status, jam_type, flags2;
    bool volatile_key, fuses_written;
    std::uint32_t final_status;
    bool secured;
  } cases[] = {
      {"kind 1 volatile", 7, 4, false, 10, 0, PGM_FLAG2_VOLATILE_KEY, true, false, 1, false},
      {"kind 1 non-volatile", 7, 4, false, 10, 0, 0, false, false, 10, false},
      {"kind 1 non-volatile, secured", 50, 4, false, 10, 0x80, 0, false, false, 14, true},
      {"kind 1 volatile, security bit ignored", 7, 4, false, 10, 0x80, PGM_FLAG2_VOLATILE_KEY, true, false, 1, false},
      {"kind 4 volatile, secured with check", 8, 9, true, 10, 0x80, PGM_FLAG2_VOLATILE_KEY, true, false, 0x11, true},
      {"kind 0 non-volatile with fuses, secured", 6, 4, false, 8, 0x80, 0, false, true, 14, true},
      {"kind 3 always volatile", 49, 4, false, 10, 0, 0, true, false, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    make(c.type, c.status_bits, c.check_bit, c.nv_status, c.jam_type, c.flags2);
    MSG_CAPTURE capture;
    EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
    std::vector<std::string> expected = {"Programming device 1"};
    if (c.secured)
      expected.push_back("Programming the FPGA_KEY device at position 1 for exclusive-secure bitstream configuration");
    expected.push_back("Successfully performed operation(s)");
    EXPECT_EQ(texts(capture), expected);
    EXPECT_EQ(c.volatile_key ? model->volatile_key() : model->nonvolatile_key(), bits_of(key, kKeyBits));
    EXPECT_TRUE((c.volatile_key ? model->nonvolatile_key() : model->volatile_key()).empty());
    EXPECT_EQ(model->fuses().empty(), !c.fuses_written);
    if (c.fuses_written) {
      EXPECT_EQ(model->fuses(), bits_of(fuses, kFuseBits));
    }
    EXPECT_EQ(model->status(), c.final_status);
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
  }
}

// Every JTAG-client call of a non-volatile key programming with fuses and
// the security bit failing once, and a stop at calls spread over it.
// No retry mode: Start pressed again after a failure that came once the key
// was written finds the non-volatile key programmed and stops, naming that
// state (a key is written once); the retry mode asks the retry to succeed.
FAULT_SWEEP_SUITE_OF(KeyProgrammingSweep, KeyProgramming, FAULT_SWEEP_MODE::SINGLE, FAULT_SWEEP_MODE::QUEUED, FAULT_SWEEP_MODE::SECOND);

TEST_P(KeyProgrammingSweep, FaultSweep) {
  FAULT_SWEEP s;
  s.per_kind = 5;
  s.setup = [&] { make(6, 4, false, 8, 0x80); };
  s.run = [&] { return engine->engage(PGM_MODE_JTAG, &chain); };
  s.engine = [&] { return engine.get(); };
  s.chain = [&] { return jchain; };
  s.data_as_asked = [&] {
    return model->nonvolatile_key() == bits_of(key, kKeyBits) && model->fuses() == bits_of(fuses, kFuseBits) &&
           model->status() == 14u;
  };
  run_fault_sweep(s, GetParam());
}

TEST_F(KeyProgramming, StateFoundBeforeProgrammingStopsOrContinues) {
  const std::string programmed_exclusive =
      "Programming status: Device 1 has already had a volatile design security key successfully programmed for "
      "exclusive-secure bitstream configuration.  It can only accept secured configuration bitstreams";
  const struct {
    const char* what;
    std::uint32_t type, status, flags2;
    bool goes_on;
    std::string text;
  } cases[] = {
      {"state 2, volatile key", 42, 16, PGM_FLAG2_VOLATILE_KEY, true, programmed_exclusive},
      {"state 2, non-volatile key", 42, 16, 0, false, programmed_exclusive},
      {"state 9 (kind 0)", 6, 8, 0, false,
       "Programming status: Device 1 has already had a non-volatile design security key successfully programmed "
       "for optional-secure bitstream configuration.  It can accept both secured and unsecured configuration "
       "bitstreams"},
      {"unrecognised status", 7, 4, PGM_FLAG2_VOLATILE_KEY, false,
       "Programming status: Detected failed attempt to program the non-volatile design security key on device 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    make(c.type, c.type == 42 ? 6 : 4, false, 10, 0, c.flags2);
    model->set_status(c.status);
    MSG_CAPTURE capture;
    EXPECT_EQ(engine->engage(PGM_MODE_JTAG, &chain), c.goes_on);
    const auto got = texts(capture);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), c.text);
    EXPECT_EQ(got.back(), c.goes_on ? "Successfully performed operation(s)" : "Operation failed");
    EXPECT_EQ(got.size(), c.goes_on ? 3u : 2u);
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  }
}

TEST_F(KeyProgramming, CableRefusingTheTckFrequencyStopsUnlessTheSwitchAllowsIt) {
  for (bool allow : {false, true}) {
    SCOPED_TRACE(allow);
    make(7, 4, false, 10, 0, 0, 10000000);
    if (allow) cfg_set_value("PGME_DISABLE_EKP_SNOB_MODE", "on");
    jlk_fake::script_result("jlk_set_parameter", JLK_ERR_NO_PARAMETER);
    MSG_CAPTURE capture;
    EXPECT_EQ(engine->engage(PGM_MODE_JTAG, &chain), allow);
    const auto got = texts(capture);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), "Programming status: Current hardware doesn't support security key programming");
    EXPECT_EQ(model->nonvolatile_key().empty(), !allow);
    EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
    EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
  }
  // A cable that takes it gets the frequency in kHz, then the control.
  make(7, 4, false, 10, 0, 0, 10000000);
  MSG_CAPTURE capture;
  EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_EQ(jlk_fake::parameter(jchain, "Set_TCK_Frequency_KHz"), 10000u);
  EXPECT_EQ(jlk_fake::parameter(jchain, "Set_TCK_Frequency_Control"), 1u);
}

TEST_F(KeyProgramming, UserSettingChoosesTheVolatileKeyEvenForKindZero) {
  make(6, 4, false, 8);
  cfg_set_user_ini_int_value(87, 0x20000);
  MSG_CAPTURE capture;
  EXPECT_TRUE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_EQ(model->volatile_key(), bits_of(key, kKeyBits));
  EXPECT_TRUE(model->nonvolatile_key().empty());
  // Kind 0 raises the programming pins around the key load.
  const auto& log = jlk_fake::log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "jlk_direct_pin_control(h1, 0x18, 0x10, out)"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "jlk_direct_pin_control(h1, 0x18, 0x18, out)"), 2);
}

TEST_F(KeyProgramming, KeyReadBackWrongFailsTheDevice) {
  make(7, 4, false, 10, 0, PGM_FLAG2_VOLATILE_KEY);
  model->faults().key_not_taken = true;
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_EQ(texts(capture), (std::vector<std::string>{"Programming device 1", "Verification failed for device number 1",
                                                      "Operation failed"}));
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
  EXPECT_EQ(jlk_fake::chain_lock_count(jchain), 0u);
}

TEST_F(KeyProgramming, MissingKeyDataIsAProcessingError) {
  make(7, 4, false, 10, 0, PGM_FLAG2_VOLATILE_KEY);
  chain[0]->get_bitfield()->set_key_data({}, 0);
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
  EXPECT_EQ(texts(capture),
            (std::vector<std::string>{"Programming device 1", "Programming error: No key data for device 1",
                                      "Operation failed"}));
  EXPECT_TRUE(model->volatile_key().empty());
  EXPECT_EQ(jlk_fake::open_handle_count(), 0u);
}

TEST_F(KeyProgramming, KeyElementAskingMoreThanProgrammingIsRefusedByTheChainCheck) {
  make(7, 4, false, 10);
  chain[0]->set_operation_mask(PGM_OP_PROGRAM | PGM_OP_VERIFY);
  MSG_CAPTURE capture;
  EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));  // no internal error escapes
  EXPECT_TRUE(has_line(capture, "Illegal device chain"));
  EXPECT_TRUE(model->instructions().empty());
}

}  // namespace

namespace {

// Kind 0 raises the programming pins around the fuse load and the key
// load: a cable failure while they are raised fails the run and still
// lowers them.
TEST_F(KeyProgramming, FailureWhileTheProgrammingPinsAreRaisedLowersThem) {
  const struct {
    const char* what;
    int delays_before;  // the delays that succeed first
  } cases[] = {{"fuse load", 3}, {"key load", 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    make(6, 4, false, 8);
    for (int i = 0; i < c.delays_before; ++i) jlk_fake::script_result("jlk_delay", JLK_OK);
    jlk_fake::script_result("jlk_delay", JLK_ERR_NET_DOWN);
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine->engage(PGM_MODE_JTAG, &chain));
    const auto got = texts(capture);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "Operation failed");
    EXPECT_NE(std::find(got.begin(), got.end(), "Can't find JTAG Server"), got.end()) << ::testing::PrintToString(got);
    EXPECT_EQ(jlk_fake::pins(jchain) & 24, 24u) << "the programming pins are idle";
  }
}

}  // namespace
