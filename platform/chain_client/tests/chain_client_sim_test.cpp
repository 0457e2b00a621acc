// The JTAG client over the simulated TAP chain.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "chain_client_sim.h"

namespace {

constexpr std::uint32_t kUser = 0x00E;  // a user instruction of the models below

std::uint32_t word(const std::uint8_t* p, std::uint32_t first_bit) {
  std::uint32_t v = 0;
  for (std::uint32_t i = 0; i < 32; ++i)
    if ((p[(first_bit + i) >> 3] >> ((first_bit + i) & 7)) & 1u) v |= 1u << i;
  return v;
}

class ChainClientSim : public ::testing::Test {
 protected:
  void SetUp() override {
    jlk_fake::reset();
    for (int i = 0; i < 3; ++i) {
      models[i] = std::make_shared<JTAG_SIM_REGISTER_MODEL>();
      models[i]->add_register(kUser, 12);
    }
    sim.add("DEV_A", 10, 0x020B10DD, models[0]);
    sim.add("DEV_B", 6, 0x020A50DD, models[1]);
    sim.add("DEV_C", 8, 0x020F30DD, models[2]);
    chain = jlk_fake::add_cable(sim.cable());
    jlk_fake::attach_target(chain, &sim);
    ASSERT_EQ(jlk_open_entire_device_chain(chain, &whole, JLK_CHAIN_JTAG, "Xandel Programmer"), JLK_OK);
  }
  void TearDown() override { jlk_fake::reset(); }

  JTAG_SIM_CHAIN sim;
  std::shared_ptr<JTAG_SIM_REGISTER_MODEL> models[3];
  JLK_CHAIN* chain = nullptr;
  JLK_OPEN* whole = nullptr;
};

TEST_F(ChainClientSim, FiveTmsOnesAndAZeroReachRunTestIdleFromEveryState) {
  for (int target = 0; target < TAP_STATE_COUNT; ++target) {
    // Walk from Test-Logic-Reset to the target state (breadth-first path).
    for (int i = 0; i < 5; ++i) sim.clock(true, false);
    std::deque<std::pair<JTAG_TAP_STATE, std::vector<bool>>> queue{{TAP_TEST_LOGIC_RESET, {}}};
    std::vector<bool> seen(TAP_STATE_COUNT, false), path;
    while (!queue.empty()) {
      auto [s, p] = queue.front();
      queue.pop_front();
      if (s == target) {
        path = p;
        break;
      }
      if (seen[s]) continue;
      seen[s] = true;
      for (bool tms : {false, true}) {
        auto q = p;
        q.push_back(tms);
        queue.push_back({jtag_tap_next(s, tms), q});
      }
    }
    for (bool tms : path) sim.clock(tms, false);
    ASSERT_EQ(sim[1].state(), target);
    for (bool tms : {true, true, true, true, true, false}) sim.clock(tms, false);
    for (std::size_t d = 0; d < sim.size(); ++d) EXPECT_EQ(sim[d].state(), TAP_RUN_TEST_IDLE) << target;
  }
  // The same through the client's raw sequence.
  const std::uint8_t tms = 0x1F;  // 1,1,1,1,1,0
  ASSERT_EQ(jlk_any_sequence(whole, 6, nullptr, &tms, nullptr), JLK_OK);
  EXPECT_EQ(sim[0].state(), TAP_RUN_TEST_IDLE);
}

TEST_F(ChainClientSim, InstructionScanCapturesZeroOnePerDevice) {
  const std::uint8_t ones[3] = {0xFF, 0xFF, 0xFF};
  std::uint8_t captured[3] = {0, 0, 0};
  ASSERT_EQ(jlk_access_ir(whole, 24, ones, captured, 0), JLK_OK);
  // Device nearest TDO first: DEV_C (8 bits), DEV_B (6), DEV_A (10).
  std::uint32_t bits = captured[0] | (captured[1] << 8) | (captured[2] << 16);
  std::uint32_t expected = 0x1u | (0x1u << 8) | (0x1u << 14);
  EXPECT_EQ(bits, expected);
  for (std::size_t d = 0; d < 3; ++d) EXPECT_EQ(sim[d].instruction(), 0xFFFFFFFFu >> (32 - sim[d].ir_length()));
}

TEST_F(ChainClientSim, DataScanAfterResetReturnsIdcodesNearestTdoFirst) {
  ASSERT_EQ(jlk_test_logic_reset(whole), JLK_OK);
  const std::uint8_t zeros[12] = {};
  std::uint8_t tdo[12] = {};
  ASSERT_EQ(jlk_access_dr(whole, 96, 16, 0, 96, zeros, 0, 96, tdo), JLK_OK);
  EXPECT_EQ(word(tdo, 0), 0x020F30DDu);
  EXPECT_EQ(word(tdo, 32), 0x020A50DDu);
  EXPECT_EQ(word(tdo, 64), 0x020B10DDu);

  // A device without ID code sits in BYPASS after reset: one 0 bit.
  jlk_fake::reset();
  JTAG_SIM_CHAIN mixed;
  mixed.add("ID", 10, 0x020B10DD);
  mixed.add("NOID", 6, 0);
  JLK_CHAIN* c = jlk_fake::add_cable(mixed.cable());
  jlk_fake::attach_target(c, &mixed);
  JLK_OPEN* h = nullptr;
  ASSERT_EQ(jlk_open_entire_device_chain(c, &h, JLK_CHAIN_JTAG, "Programmer"), JLK_OK);
  const std::uint8_t all_ones[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::uint8_t out[5] = {};
  ASSERT_EQ(jlk_access_dr(h, 34, 16, 0, 34, all_ones, 0, 34, out), JLK_OK);
  EXPECT_EQ(out[0] & 1u, 0u);
  EXPECT_EQ(word(out, 1), 0x020B10DDu);
  EXPECT_EQ((out[4] >> 1) & 1u, 1u);  // the ones shifted in come out behind
}

TEST_F(ChainClientSim, SingleDeviceAccessPadsTheOthersWithOneBitEach) {
  JLK_OPEN* b = nullptr;
  ASSERT_EQ(jlk_open_device(chain, 1, &b, nullptr, 0, "Xandel Programmer"), JLK_OK);
  std::uint32_t ir_capture = 0;
  ASSERT_EQ(jlk_access_ir(b, kUser, &ir_capture), JLK_OK);
  EXPECT_EQ(ir_capture, 0x1u);
  EXPECT_EQ(sim[1].instruction(), kUser & 0x3Fu);
  EXPECT_EQ(sim[0].instruction(), 0x3FFu);
  EXPECT_EQ(sim[2].instruction(), 0xFFu);

  const std::uint8_t value[2] = {0x5A, 0x0C};
  std::uint64_t before = sim.clocks();
  ASSERT_EQ(jlk_access_dr(b, 12, 16, 0, 12, value, 0, 0, nullptr), JLK_OK);
  // Three clocks to Shift-DR, 12 + 2 shift clocks, two back to Run-Test/Idle.
  EXPECT_EQ(sim.clocks() - before, 12u + 2u + 5u);
  EXPECT_EQ(models[1]->value(kUser), 0xC5Au);
  std::uint8_t back[2] = {};
  ASSERT_EQ(jlk_access_dr(b, 12, 16, 0, 0, nullptr, 0, 12, back), JLK_OK);
  EXPECT_EQ(back[0] | (back[1] << 8), 0xC5A);
  EXPECT_EQ(models[1]->value(kUser), 0u);  // zeros were shifted in
  EXPECT_EQ(models[0]->updates() + models[2]->updates(), 0u);
}

// A scan of any length passes through the registers as through a row of
// cells: what was in them leaves first, the bits shifted in follow after the
// path's length, and each register keeps what sits in its cells at the end
// (after a short scan, the rest of its old value moved down).
TEST_F(ChainClientSim, ScansShorterAndLongerThanThePathShiftThroughIt) {
  JLK_OPEN* b = nullptr;
  ASSERT_EQ(jlk_open_device(chain, 1, &b, nullptr, 0, "Xandel Programmer"), JLK_OK);
  ASSERT_EQ(jlk_access_ir(b, kUser, nullptr), JLK_OK);  // the others in BYPASS
  const std::uint32_t old = 0xA5C;
  const std::uint64_t in = 0x2D3C4B5A69ull;
  // The path from TDO: device 2's BYPASS cell (captures 0), the 12 bits of
  // device 1's register, device 0's BYPASS cell; then what TDI brings.
  auto path_bit = [&](std::uint32_t j) {
    if (j == 0 || j == 13) return false;
    if (j < 13) return ((old >> (j - 1)) & 1u) != 0;
    return ((in >> (j - 14)) & 1u) != 0;
  };
  for (std::uint32_t length : {1u, 5u, 11u, 13u, 14u, 15u, 26u, 40u}) {
    models[1]->set_value(kUser, old);
    std::uint8_t w[8] = {}, r[8] = {};
    for (int i = 0; i < 8; ++i) w[i] = static_cast<std::uint8_t>(in >> (8 * i));
    ASSERT_EQ(jlk_access_dr(whole, length, 16, 0, length, w, 0, length, r), JLK_OK);
    for (std::uint32_t k = 0; k < length; ++k)
      EXPECT_EQ(((r[k / 8] >> (k % 8)) & 1u) != 0, path_bit(k)) << "length " << length << ", bit " << k;
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < 12; ++i)
      if (path_bit(length + 1 + i)) kept |= 1u << i;
    EXPECT_EQ(models[1]->value(kUser), kept) << "length " << length;
  }
  // The ID code registers of the whole chain in a scan longer than the
  // chain: after the 96 ID code bits come the bits shifted in.
  ASSERT_EQ(jlk_test_logic_reset(whole), JLK_OK);
  std::uint8_t w[16] = {}, r[16] = {};
  for (int i = 0; i < 16; ++i) w[i] = static_cast<std::uint8_t>(0x3B * (i + 1));
  ASSERT_EQ(jlk_access_dr(whole, 125, 16, 0, 125, w, 0, 125, r), JLK_OK);
  EXPECT_EQ(word(r, 0), 0x020F30DDu);
  EXPECT_EQ(word(r, 32), 0x020A50DDu);
  EXPECT_EQ(word(r, 64), 0x020B10DDu);
  for (std::uint32_t k = 96; k < 125; ++k)
    EXPECT_EQ(((r[k / 8] >> (k % 8)) & 1u) != 0, ((w[(k - 96) / 8] >> ((k - 96) % 8)) & 1u) != 0) << k;
}

TEST_F(ChainClientSim, MultipleFormsAddressSeveralDevicesInOneScan) {
  JLK_OPEN* h[3] = {};
  for (std::uint32_t i = 0; i < 3; ++i) ASSERT_EQ(jlk_open_device(chain, i, &h[i], nullptr, 0, "Xandel Programmer"), JLK_OK);
  JLK_OPEN* const pair[2] = {h[0], h[2]};
  const std::uint32_t codes[2] = {kUser, kUser};
  std::uint32_t captured[2] = {};
  ASSERT_EQ(jlk_access_ir_multiple(2, pair, codes, captured), JLK_OK);
  EXPECT_EQ(captured[0], 1u);
  EXPECT_EQ(captured[1], 1u);
  EXPECT_EQ(sim[1].instruction(), 0x3Fu);  // the one left out is in BYPASS

  const std::uint8_t a[2] = {0x23, 0x01}, c[2] = {0x67, 0x04};
  const std::uint8_t* writes[2] = {a, c};
  const std::uint32_t lengths[2] = {12, 12}, zero[2] = {0, 0};
  ASSERT_EQ(jlk_access_dr_multiple(2, 0, pair, lengths, zero, lengths, writes, zero, zero, nullptr), JLK_OK);
  EXPECT_EQ(models[0]->value(kUser), 0x123u);
  EXPECT_EQ(models[2]->value(kUser), 0x467u);
  std::uint8_t ra[2] = {}, rc[2] = {};
  std::uint8_t* reads[2] = {ra, rc};
  const std::uint32_t offsets[2] = {4, 0}, counts[2] = {8, 12};
  ASSERT_EQ(jlk_access_dr_multiple(2, 1, pair, lengths, zero, zero, nullptr, offsets, counts, reads), JLK_OK);
  EXPECT_EQ(ra[0], 0x12);
  EXPECT_EQ(rc[0] | (rc[1] << 8), 0x467);
}

TEST_F(ChainClientSim, InjectedFaults) {
  JLK_OPEN* a = nullptr;
  ASSERT_EQ(jlk_open_device(chain, 0, &a, nullptr, 0, "Xandel Programmer"), JLK_OK);

  // Wrong ID code.
  sim[0].faults().wrong_idcode = true;
  sim[0].faults().idcode = 0x0BADBEEF;
  std::uint8_t id[4] = {};
  ASSERT_EQ(jlk_access_ir(a, JTAG_SIM_DEVICE::kDefaultIdcodeInstruction), JLK_OK);
  ASSERT_EQ(jlk_access_dr(a, 32, 16, 0, 0, nullptr, 0, 32, id), JLK_OK);
  EXPECT_EQ(word(id, 0), 0x0BADBEEFu);

  // Mismatching read-back.
  ASSERT_EQ(jlk_access_ir(a, kUser), JLK_OK);
  const std::uint8_t v[2] = {0x00, 0x08};
  ASSERT_EQ(jlk_access_dr(a, 12, 16, 0, 12, v, 0, 0, nullptr), JLK_OK);
  sim[0].faults().readback_xor = 0x1;
  std::uint8_t back[2] = {};
  ASSERT_EQ(jlk_access_dr(a, 12, 16, 0, 12, v, 0, 12, back), JLK_OK);
  EXPECT_EQ(back[0] | (back[1] << 8), 0x801);
  sim[0].faults().readback_xor = 0;

  // Busy: a write starts a busy time of 3 clocks; polled to its end, or
  // never ending with the fault.
  const std::uint32_t kStatus = 0x011;
  models[0]->add_register(kStatus, 2);
  models[0]->set_busy_bit(kStatus, 0, 3);
  ASSERT_EQ(jlk_access_dr(a, 12, 16, 0, 12, v, 0, 0, nullptr), JLK_OK);
  ASSERT_EQ(jlk_access_ir(a, kStatus), JLK_OK);
  const std::uint8_t mask = 1, idle = 0;
  EXPECT_EQ(jlk_access_dr_repeat(a, 2, 15, 0, 0, nullptr, 0, 1, nullptr, &mask, &idle, nullptr, nullptr, 10), JLK_OK);
  sim[0].faults().busy_forever = true;
  EXPECT_EQ(jlk_access_dr_repeat(a, 2, 15, 0, 0, nullptr, 0, 1, nullptr, &mask, &idle, nullptr, nullptr, 10),
            JLK_ERR_NOT_MET);

  // A cable error is reported at the flush that covers the scans.
  sim.inject_error(JLK_ERR_NOT_MET);
  ASSERT_EQ(jlk_run_test_idle(a, 5), JLK_OK);
  EXPECT_EQ(jlk_flush(a), JLK_ERR_NOT_MET);
  EXPECT_EQ(jlk_flush(a), JLK_OK);
}

TEST_F(ChainClientSim, RawSequenceShiftsTdoBitKOutAtClockK) {
  // Two captures of the chain's data registers after reset, as
  // capture_dr_sequence does: TMS 1 at p, p + L + 2 and p + L + 3.
  ASSERT_EQ(jlk_test_logic_reset(whole), JLK_OK);
  const std::uint32_t L = 96, per = L + 5, total = 2 * per;
  std::vector<std::uint8_t> tms((total + 7) / 8, 0), tdo((total + 7) / 8, 0);
  for (std::uint32_t k = 0; k < 2; ++k)
    for (std::uint32_t c : {k * per, k * per + L + 2, k * per + L + 3}) tms[c / 8] |= 1u << (c % 8);
  ASSERT_EQ(jlk_any_sequence(whole, total, nullptr, tms.data(), tdo.data()), JLK_OK);
  for (std::uint32_t k = 0; k < 2; ++k) {
    std::uint32_t p = k * per + 3;
    EXPECT_EQ(word(tdo.data(), p), 0x020F30DDu) << k;
    EXPECT_EQ(word(tdo.data(), p + 32), 0x020A50DDu) << k;
    EXPECT_EQ(word(tdo.data(), p + 64), 0x020B10DDu) << k;
  }
  EXPECT_EQ(sim[0].state(), TAP_RUN_TEST_IDLE);
  // The client follows the state through raw clocks: a scan afterwards
  // still works.
  std::uint8_t id[12] = {};
  ASSERT_EQ(jlk_access_dr(whole, 96, 16, 0, 0, nullptr, 0, 96, id), JLK_OK);
  EXPECT_EQ(word(id, 0), 0x020F30DDu);
}

}  // namespace

namespace {

TEST_F(ChainClientSim, DeferredScansRunAtTheFlushWhichReportsTheirErrors) {
  jlk_fake::set_queueing(chain, true);
  JLK_OPEN* b = nullptr;
  ASSERT_EQ(jlk_open_device(chain, 1, &b, nullptr, 0, "Quaro II flash programmer"), JLK_OK);
  ASSERT_EQ(jlk_lock(b, 10000, JLK_PACK_STYLE_2), JLK_OK);
  ASSERT_EQ(jlk_access_ir(b, kUser), JLK_OK);
  std::uint8_t value[2] = {0x21, 0x03};
  ASSERT_EQ(jlk_access_dr(b, 12, 15, 0, 12, value, 0, 0, nullptr), JLK_OK);
  value[0] = 0xFF;  // the queued scan keeps its own copy of the data
  std::uint8_t back[2] = {0xEE, 0xEE};
  ASSERT_EQ(jlk_set_checkpoint(b, 5), JLK_OK);
  ASSERT_EQ(jlk_access_dr(b, 12, 15, 0, 0, nullptr, 0, 12, back), JLK_OK);
  ASSERT_EQ(jlk_set_checkpoint(b, 6), JLK_OK);
  EXPECT_EQ(jlk_fake::queued(chain), 5u);
  EXPECT_EQ(back[0], 0xEE);  // not carried out yet
  EXPECT_EQ(models[1]->updates(), 0u);
  std::uint32_t cp = 99;
  ASSERT_EQ(jlk_get_checkpoint(b, &cp), JLK_OK);
  EXPECT_EQ(cp, 0u);

  sim.inject_error(JLK_ERR_NOT_MET);
  EXPECT_EQ(jlk_flush(b), JLK_ERR_NOT_MET);
  EXPECT_EQ((back[0] | (back[1] << 8)) & 0xFFF, 0x321);  // bits past the read stay
  ASSERT_EQ(jlk_get_checkpoint(b, &cp), JLK_OK);
  EXPECT_EQ(cp, 6u);
  EXPECT_EQ(jlk_flush(b), JLK_OK);

  // A full queue runs by itself; the checkpoint shows how far it got.
  jlk_fake::set_queueing(chain, true, 2);
  ASSERT_EQ(jlk_set_checkpoint(b, 7), JLK_OK);
  ASSERT_EQ(jlk_run_test_idle(b, 3), JLK_OK);
  ASSERT_EQ(jlk_set_checkpoint(b, 8), JLK_OK);
  ASSERT_EQ(jlk_get_checkpoint(b, &cp), JLK_OK);
  EXPECT_EQ(cp, 7u);
  // Unlocking carries out the rest.
  ASSERT_EQ(jlk_unlock(b), JLK_OK);
  ASSERT_EQ(jlk_get_checkpoint(b, &cp), JLK_OK);
  EXPECT_EQ(cp, 8u);
  EXPECT_EQ(jlk_fake::queued(chain), 0u);
}

TEST_F(ChainClientSim, AnswersNeededAtOnceRunTheQueueFirst) {
  jlk_fake::set_queueing(chain, true);
  JLK_OPEN* a = nullptr;
  ASSERT_EQ(jlk_open_device(chain, 0, &a, nullptr, 0, "Xandel Programmer"), JLK_OK);
  ASSERT_EQ(jlk_access_ir(a, kUser), JLK_OK);
  const std::uint8_t v[2] = {0x34, 0x02};
  ASSERT_EQ(jlk_access_dr(a, 12, 16, 0, 12, v, 0, 0, nullptr), JLK_OK);
  std::uint32_t captured = 0;
  ASSERT_EQ(jlk_access_ir(a, 0x3FF, &captured), JLK_OK);  // needs its capture now
  EXPECT_EQ(captured, 1u);
  EXPECT_EQ(models[0]->value(kUser), 0x234u);
  EXPECT_EQ(jlk_fake::queued(chain), 0u);
  ASSERT_EQ(jlk_close_device(a), JLK_OK);
}

}  // namespace

namespace {

std::vector<JLK_DEVICE> read_chain(JLK_CHAIN* chain) {
  std::uint32_t count = 0;
  std::vector<JLK_DEVICE> devices;
  JLK_ERROR code = jlk_read_device_chain(chain, &count, nullptr, true);
  if (code == JLK_ERR_BUFFER_TOO_SHORT) {
    devices.resize(count);
    code = jlk_read_device_chain(chain, &count, devices.data(), true);
  }
  EXPECT_EQ(code, JLK_OK);
  devices.resize(count);
  return devices;
}

JLK_DEVICE described(const char* name, std::uint32_t ir_length, std::uint32_t idcode) {
  JLK_DEVICE d{};
  d.idcode = idcode;
  d.ir_length = ir_length;
  std::snprintf(d.name, sizeof d.name, "%s", name);
  return d;
}

}  // namespace

// The device list is what the attached chain answers, read by its ID codes
// and instruction lengths: the description lends names and lengths only
// where the ID codes agree.
TEST(ChainClientRead, TheListIsWhatTheAttachedChainAnswers) {
  struct CASE {
    const char* what;
    std::vector<JLK_DEVICE> description;
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::string>> read;  // ID code, IR length, name
  };
  const CASE cases[] = {
      {"as described",
       {described("DEV_A", 10, 0x020B10DD), described("DEV_N", 5, 0), described("DEV_C", 8, 0x020F30DD)},
       {{0x020B10DD, 10, "DEV_A"}, {0, 5, "DEV_N"}, {0x020F30DD, 8, "DEV_C"}}},
      {"a device missing from the description",
       {described("DEV_A", 10, 0x020B10DD), described("DEV_N", 5, 0)},
       {{0x020B10DD, 10, "DEV_A"}, {0, 5, "DEV_N"}, {0x020F30DD, 8, ""}}},
      {"a device the chain does not have",
       {described("DEV_A", 10, 0x020B10DD), described("DEV_X", 6, 0x0170A0DD), described("DEV_N", 5, 0),
        described("DEV_C", 8, 0x020F30DD)},
       {{0x020B10DD, 10, "DEV_A"}, {0, 0, ""}, {0x020F30DD, 8, "DEV_C"}}},
      {"described out of order",
       {described("DEV_C", 8, 0x020F30DD), described("DEV_N", 5, 0), described("DEV_A", 10, 0x020B10DD)},
       {{0x020B10DD, 10, "DEV_A"}, {0, 5, "DEV_N"}, {0x020F30DD, 8, "DEV_C"}}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    jlk_fake::reset();
    JTAG_SIM_CHAIN sim;
    sim.add("DEV_A", 10, 0x020B10DD);
    sim.add("DEV_N", 5, 0);
    sim.add("DEV_C", 8, 0x020F30DD);
    jlk_fake::CABLE cable = sim.cable();
    cable.devices = c.description;
    JLK_CHAIN* chain = jlk_fake::add_cable(cable);
    jlk_fake::attach_target(chain, &sim);
    const std::vector<JLK_DEVICE> read = read_chain(chain);
    ASSERT_EQ(read.size(), c.read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
      EXPECT_EQ(read[i].idcode, std::get<0>(c.read[i])) << i;
      EXPECT_EQ(read[i].ir_length, std::get<1>(c.read[i])) << i;
      EXPECT_EQ(std::string(read[i].name), std::get<2>(c.read[i])) << i;
    }
  }
  jlk_fake::reset();
}

// A device that answers another ID code is seen as it answers; the chain is
// read once, so later scans are not disturbed by further reads.
TEST_F(ChainClientSim, AWrongIdcodeIsReadAsTheDeviceAnswersIt) {
  sim[1].faults().wrong_idcode = true;
  sim[1].faults().idcode = 0x0BAD0BAD;
  std::vector<JLK_DEVICE> read = read_chain(chain);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[1].idcode, 0x0BAD0BADu);
  EXPECT_EQ(read[1].ir_length, 6u) << "the instruction bits the others leave";
  const std::uint64_t clocks = sim.clocks();
  read = read_chain(chain);
  EXPECT_EQ(sim.clocks(), clocks);
  EXPECT_EQ(read[1].idcode, 0x0BAD0BADu);
}
