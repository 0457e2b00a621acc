// The scan sink over the recording JTAG client and the simulated chain.
#include "pgme_jtag.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chain_client_fake.h"
#include "chain_client_sim.h"
#include "core_mem.h"
#include "pgm_device.h"
#include "pgme_msgs.h"

namespace {

// A chain of devices with the given IR lengths on the recording client; one
// device handle per position.
class ScanSink : public ::testing::Test {
 protected:
  void build(const std::vector<std::uint32_t>& ir_lengths) {
    jlk_fake::reset();
    jlk_fake::CABLE cable;
    for (std::size_t i = 0; i < ir_lengths.size(); ++i) {
      std::string name = "DEV" + std::to_string(i);
      cable.devices.push_back(jlk_fake::device(0x1000 + static_cast<std::uint32_t>(i), ir_lengths[i], name.c_str()));
      devices.push_back(std::make_unique<PGM_DEVICE>(name, 0, 1, 1, PGM_JTAG_INFO(ir_lengths[i])));
      elements.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(devices.back().get()));
      elements.back()->set_position(static_cast<std::uint32_t>(i));
      chain.push_back(elements.back().get());
    }
    jchain = jlk_fake::add_cable(cable);
    for (std::size_t i = 0; i < ir_lengths.size(); ++i) {
      JLK_OPEN* h = nullptr;
      EXPECT_EQ(jlk_open_device(jchain, static_cast<std::uint32_t>(i), &h, nullptr, 0, "Xandel Programmer"), JLK_OK);
      handles.push_back(h);
    }
    masks.assign(ir_lengths.size(), PGME_ALG_OP_MASK());
    sink = std::make_unique<PGME_JTAG_CHAIN>(chain);
    sink->set_mask(masks.data());
    jlk_fake::clear_log();
  }
  void activate(const std::vector<std::uint32_t>& positions) {
    active_handles.clear();
    for (auto& m : masks) m.set_flag(0, false);
    for (std::uint32_t p : positions) {
      masks[p].set_flag(0, true);
      active_handles.push_back(handles[p]);
    }
  }
  void TearDown() override {
    sink.reset();
    jlk_fake::reset();
  }

  std::vector<std::unique_ptr<PGM_DEVICE>> devices;
  std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> elements;
  std::vector<PGM_CHAIN_ELEMENT*> chain;
  JLK_CHAIN* jchain = nullptr;
  std::vector<JLK_OPEN*> handles;
  std::vector<JLK_OPEN*> active_handles;
  std::vector<PGME_ALG_OP_MASK> masks;
  std::unique_ptr<PGME_JTAG_CHAIN> sink;
};

std::vector<std::string> log_lines() { return jlk_fake::log(); }

TEST_F(ScanSink, ChunkedLoadCutsDataAndFlagsEachChunkByItsPlace) {
  const std::uint8_t data[3] = {0xA5, 0x5A, 0x0F};
  const struct {
    std::uint32_t chunk;
    std::vector<std::string> expected;
  } cases[] = {
      {8,
       {"jlk_access_dr_multiple(1, 32, {h2:8 w0=a5})", "jlk_access_dr_multiple(1, 96, {h2:8 w0=5a})",
        "jlk_access_dr_multiple(1, 64, {h2:4 w0=0f})", "jlk_run_test_idle(h2, 4)"}},
      {16,
       {"jlk_access_dr_multiple(1, 32, {h2:16 w0=a55a})", "jlk_access_dr_multiple(1, 64, {h2:4 w0=0f})",
        "jlk_run_test_idle(h2, 4)"}},
      {0, {"jlk_access_dr_multiple(1, 0, {h2:20 w0=a55a0f})", "jlk_run_test_idle(h2, 4)"}},
      {20, {"jlk_access_dr_multiple(1, 0, {h2:20 w0=a55a0f})", "jlk_run_test_idle(h2, 4)"}},
      {64, {"jlk_access_dr_multiple(1, 0, {h2:20 w0=a55a0f})", "jlk_run_test_idle(h2, 4)"}},
  };
  build({10, 8, 6});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chunk);
    jlk_fake::clear_log();
    EXPECT_TRUE(sink->load_dr(20, data, 1, handles[1], 4, c.chunk));
    EXPECT_EQ(log_lines(), c.expected);
  }
}

TEST_F(ScanSink, FailingChunkIsReportedOnceAndEndsTheLoad) {
  build({10, 8});
  const std::uint8_t data[3] = {1, 2, 3};
  jlk_fake::script_result("jlk_access_dr_multiple", JLK_OK);
  jlk_fake::script_result("jlk_access_dr_multiple", 91);
  MSG_CAPTURE capture;
  EXPECT_FALSE(sink->load_dr(20, data, 1, handles[0], 4, 8));
  EXPECT_EQ(log_lines().size(), 2u);
  EXPECT_EQ(capture.posted_texts(), std::vector<std::string>{"Unexpected error in JTAG server -- error code 91"});

  jlk_fake::clear_log();
  jlk_fake::script_result("jlk_access_dr_multiple", JLK_ERR_NOT_MET);
  PGM_BIT_ARRAY bits(12, true);
  EXPECT_FALSE(sink->load_dr(bits, 1, handles[0], 2));
  EXPECT_EQ(log_lines().size(), 1u);  // no Run-Test/Idle after a failed scan
  EXPECT_EQ(capture.posted_texts().back(), "Device not responding");
}

TEST_F(ScanSink, InstructionBitsBecomeValuesForTheActiveDevicesOnly) {
  build({10, 8, 6});
  PGM_BIT_ARRAY five(5);
  five[0] = true;
  five[2] = true;
  five[3] = true;
  EXPECT_TRUE(sink->load_ir(five, 1, handles[1], 0));

  PGM_BIT_ARRAY a(10), b(8), c(6);
  a.copy(0x2CC, 10);
  b.copy(0xFF, 8);
  c.copy(0x06, 6);
  activate({0, 2});
  EXPECT_TRUE(sink->load_ir(std::vector<const PGM_BIT_ARRAY*>{&a, &b, &c}, 1, active_handles.data(), 16));
  activate({});
  EXPECT_TRUE(sink->load_dr(std::vector<const PGM_BIT_ARRAY*>{&a, &b, &c}, 1, nullptr, 16));
  EXPECT_EQ(log_lines(), (std::vector<std::string>{
                             "jlk_access_ir(h2, 0xd, -, 0)",
                             "jlk_access_ir_multiple(2, {h1 h3}, {0x2cc 0x6}, -)",
                             "jlk_run_test_idle(h1, 16)",
                             "jlk_access_dr_multiple(0, 0, {})",
                         }));
}

TEST_F(ScanSink, WholeChainDataScansPackTheActiveDevicesInChainOrder) {
  build({10, 8, 6});
  activate({1, 2});
  PGM_BIT_ARRAY in0(4), in1(9, true), in2(3);
  in2[1] = true;
  PGM_BIT_ARRAY out0(4), out1(9), out2(5);
  jlk_fake::script_capture("jlk_access_dr_multiple", {0x34, 0x01});
  jlk_fake::script_capture("jlk_access_dr_multiple", {0x05});
  EXPECT_TRUE(sink->swap_dr(std::vector<const PGM_BIT_ARRAY*>{&in0, &in1, &in2},
                            std::vector<PGM_BIT_ARRAY*>{&out0, &out1, &out2}, 1, active_handles.data(), 0));
  EXPECT_EQ(out1.get_data_in_dword(0, 9), 0x134u);
  EXPECT_EQ(out2.get_data_in_dword(0, 3), 0x5u);
  EXPECT_TRUE(sink->read_dr(std::vector<PGM_BIT_ARRAY*>{&out0, &out1, &out2}, false, 1, active_handles.data(), 1));
  EXPECT_EQ(log_lines(), (std::vector<std::string>{
                             "jlk_access_dr_multiple(2, 0, {h2:9 w0=ff01 r0+9 h3:3 w0=02 r0+3})",
                             "jlk_access_dr_multiple(2, 0, {h2:9 r0+9 h3:5 r0+5})",
                             "jlk_run_test_idle(h2, 1)",
                         }));
}

// A chain with more active devices than a scan's small arrays hold in place:
// every device still gets its own length, data and capture.
TEST_F(ScanSink, WholeChainScansOfManyDevicesKeepEveryDevicesPart) {
  for (std::uint32_t n : {8u, 9u, 13u}) {
    devices.clear();
    elements.clear();
    chain.clear();
    handles.clear();
    build(std::vector<std::uint32_t>(n, 4));
    std::vector<std::uint32_t> all;
    for (std::uint32_t i = 0; i < n; ++i) all.push_back(i);
    activate(all);
    std::vector<std::unique_ptr<PGM_BIT_ARRAY>> in, out;
    std::vector<const PGM_BIT_ARRAY*> in_ptrs;
    std::vector<PGM_BIT_ARRAY*> out_ptrs;
    std::string expected = "jlk_access_dr_multiple(" + std::to_string(n) + ", 0, {";
    for (std::uint32_t i = 0; i < n; ++i) {
      in.push_back(std::make_unique<PGM_BIT_ARRAY>(i + 2));
      (*in.back())[i] = true;
      out.push_back(std::make_unique<PGM_BIT_ARRAY>(i + 2));
      in_ptrs.push_back(in.back().get());
      out_ptrs.push_back(out.back().get());
      jlk_fake::script_capture("jlk_access_dr_multiple", {static_cast<std::uint8_t>(i + 1)});
      // Handle h<i+1>, i + 2 bits written (bit i set, every byte shown) and read.
      expected += (i ? " h" : "h") + std::to_string(i + 1) + ":" + std::to_string(i + 2) + " w0=";
      for (std::uint32_t byte = 0; byte < (i + 2 + 7) / 8; ++byte) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte == i / 8 ? 1u << (i % 8) : 0u);
        expected += hex;
      }
      expected += " r0+" + std::to_string(i + 2);
    }
    EXPECT_TRUE(sink->swap_dr(in_ptrs, out_ptrs, 1, active_handles.data(), 0)) << n;
    for (std::uint32_t i = 0; i < n; ++i)
      EXPECT_EQ(out[i]->get_data_in_dword(0, i + 2), (i + 1) & ((1u << (i + 2)) - 1u)) << n << " devices, device " << i;
    EXPECT_EQ(log_lines(), std::vector<std::string>{expected + "})"}) << n;
  }
}

TEST_F(ScanSink, ReadLoopAppendsTheKeptBitsOfEveryRepeat) {
  build({10, 8, 6});
  activate({0, 2});
  // L = 10, S = 2: 8 bits per repeat; captures arrive per device per repeat.
  const std::uint8_t captures[3][2] = {{0x11, 0xA1}, {0x22, 0xB2}, {0x33, 0xC3}};
  for (const auto& r : captures)
    for (std::uint8_t c : r) jlk_fake::script_capture("jlk_access_dr_multiple", {c});
  std::vector<std::uint8_t> out0(4, 0xEE), out1(4, 0xEE), out2(4, 0xEE);
  std::uint8_t* buffers[3] = {out0.data(), out1.data(), out2.data()};
  EXPECT_TRUE(sink->read_dr_loop(buffers, 10, active_handles.data(), 3, 2));
  EXPECT_EQ(out0, (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0xEE}));
  EXPECT_EQ(out1, (std::vector<std::uint8_t>{0xEE, 0xEE, 0xEE, 0xEE}));
  EXPECT_EQ(out2, (std::vector<std::uint8_t>{0xA1, 0xB2, 0xC3, 0xEE}));
  const std::string scan = "jlk_access_dr_multiple(2, 1, {h1:10 r2+8 h3:10 r2+8})";
  EXPECT_EQ(log_lines(), (std::vector<std::string>{scan, "jlk_run_test_idle(h1, 1)", scan, "jlk_run_test_idle(h1, 1)",
                                                   scan, "jlk_run_test_idle(h1, 1)", "jlk_flush(h1)"}));
}

TEST_F(ScanSink, ReadLoopPacksRepeatsWithoutGapsAndFailedFlushFails) {
  build({10});
  activate({0});
  // L = 7, S = 2: 5 bits per repeat, packed one after another.
  for (std::uint8_t c : {0x1F, 0x00, 0x15}) jlk_fake::script_capture("jlk_access_dr_multiple", {c});
  std::vector<std::uint8_t> out(3, 0xFF);
  std::uint8_t* buffers[1] = {out.data()};
  EXPECT_TRUE(sink->read_dr_loop(buffers, 7, active_handles.data(), 3, 2));
  // bits 0-4 = 11111, 5-9 = 00000, 10-14 = 10101, bit 15 untouched.
  EXPECT_EQ(out, (std::vector<std::uint8_t>{0x1F, 0xD4, 0xFF}));

  jlk_fake::script_result("jlk_flush", JLK_ERR_NOT_MET);
  MSG_CAPTURE capture;
  EXPECT_FALSE(sink->read_dr_loop(buffers, 7, active_handles.data(), 1, 2));
  EXPECT_EQ(capture.posted_texts(), std::vector<std::string>{"Device not responding"});
}

TEST_F(ScanSink, LoadLoopScansTheLastBlockOnceMore) {
  build({10, 8});
  activate({1});
  const std::uint8_t blocks[3] = {0xB0, 0xB1, 0xB2};
  const std::uint8_t* data[2] = {nullptr, blocks};
  const std::string tail = "}, 8, 0, 8, 0, 2, -, 03, 02, -, -, 30)";
  auto scan = [&](const char* block) {
    return "jlk_access_dr_repeat_multiple(1, 15, {h2=" + std::string(block) + tail;
  };
  const struct {
    std::uint32_t repeats;
    std::vector<std::string> expected;
  } cases[] = {
      {1, {scan("b0"), "jlk_run_test_idle(h2, 5)", scan("b0"), "jlk_flush(h2)"}},
      {3,
       {scan("b0"), "jlk_run_test_idle(h2, 5)", scan("b1"), "jlk_run_test_idle(h2, 5)", scan("b2"),
        "jlk_run_test_idle(h2, 5)", scan("b2"), "jlk_flush(h2)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.repeats);
    jlk_fake::clear_log();
    for (std::uint32_t i = 0; i <= c.repeats; ++i) jlk_fake::script_capture("jlk_access_dr_repeat_multiple", {0x02});
    EXPECT_TRUE(sink->load_dr_loop(data, 8, active_handles.data(), c.repeats, 5));
    EXPECT_EQ(log_lines(), c.expected);
  }
}

TEST_F(ScanSink, PaddingCountsDevicesAndInstructionBitsAroundThePosition) {
  build({10, 8, 6, 4});
  std::uint32_t a = 9, b = 9, c = 9, d = 9;
  sink->set_padding(1);
  sink->get_padding(a, b, c, d);
  EXPECT_EQ((std::vector<std::uint32_t>{a, b, c, d}), (std::vector<std::uint32_t>{2, 10, 1, 10}));
  sink->set_padding(3);
  sink->get_padding(a, b, c, d);
  EXPECT_EQ((std::vector<std::uint32_t>{a, b, c, d}), (std::vector<std::uint32_t>{0, 0, 3, 24}));
  sink->set_padding(0xFFFFFFFFu);
  sink->get_padding(a, b, c, d);
  EXPECT_EQ((std::vector<std::uint32_t>{a, b, c, d}), (std::vector<std::uint32_t>{0, 0, 0, 0}));
  EXPECT_EQ(sink->size(), 4u);
  EXPECT_EQ((*sink)[2], chain[2]);
}

TEST_F(ScanSink, BrokenContractsAreInternalErrors) {
  build({10});
  MSG_CAPTURE capture;
  PGM_BIT_ARRAY in(32), out(31);
  try {
    sink->swap_dr(in, out, 1, handles[0], 0);
    FAIL() << "no internal error";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition, "tdi_ba.n_bits() == tdo_ba.n_bits()");
    EXPECT_EQ(e.source, "pgm/pgme/pgme_jtag");
  }
  EXPECT_TRUE(log_lines().empty());
}

TEST_F(ScanSink, MoreActiveDevicesThanRoomIsRefusedWithoutScanning) {
  build(std::vector<std::uint32_t>(101, 4));
  std::vector<std::uint32_t> all;
  for (std::uint32_t i = 0; i < 101; ++i) all.push_back(i);
  activate(all);
  PGM_BIT_ARRAY ir(4);
  std::vector<const PGM_BIT_ARRAY*> irs(101, &ir);
  EXPECT_FALSE(sink->load_ir(irs, 1, active_handles.data(), 0));
  // Caller's arrays shorter than the chain: refused as well.
  std::vector<const PGM_BIT_ARRAY*> short_irs(3, &ir);
  activate({0});
  EXPECT_FALSE(sink->load_dr(short_irs, 1, active_handles.data(), 0));
  EXPECT_TRUE(log_lines().empty());
  activate({0, 100});
  EXPECT_TRUE(sink->load_ir(irs, 1, active_handles.data(), 0));
}

}  // namespace
