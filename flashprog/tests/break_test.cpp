// Breakpoints, stepping, stop reasons and trace on the simulated target.
#include "debug_target.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using flashtest::Target;

namespace {

QUARO2_SIM_CONFIG config(uint32_t hwbreaks, uint32_t log2_trace = 0) {
  QUARO2_SIM_CONFIG c;
  c.hwbreaks = hwbreaks;
  c.log2_trace_depth = log2_trace;
  c.reset_address = 0x100;
  return c;
}

ZVX::BREAKPOINT at(uint32_t address) { return ZVX::BREAKPOINT{ZVX::BREAKPOINT::EXECUTE, address, 4, 0, 0, 0}; }

// Lets the processor go and polls until it halts again.
bool run_until_halt(QUARO2DEBUG& d) {
  if (d.leave_debug_mode() != 0) return false;
  for (int i = 0; i < 500; ++i)
    if (d.debug_mode()) return true;
  return false;
}

uint32_t pc_of(QUARO2DEBUG& d) {
  uint32_t pc = 0;
  d.read_register(QUARO2DEBUG::REGISTER_PC, &pc);
  return pc;
}

} // namespace

TEST(Breakpoints, UseCounts) {
  Target t(config(2));
  ASSERT_TRUE(t.halt_from_reset());
  QUARO2DEBUG& d = *t.debug;
  const uint32_t id = d.enable_breakpoint(at(0x200), false);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(d.enable_breakpoint(at(0x200), false), id);
  EXPECT_EQ(d.breaks()[id - 1].m_use_count, 2);
  d.disable_breakpoint(id);
  EXPECT_EQ(d.find_breakpoint(at(0x200)), id);
  d.disable_breakpoint(id);
  EXPECT_EQ(d.find_breakpoint(at(0x200)), 0u);
  EXPECT_EQ(d.enable_breakpoint(at(0x202), false), 0u) << "unaligned";
  EXPECT_EQ(d.enable_breakpoint(ZVX::BREAKPOINT{ZVX::BREAKPOINT::EXECUTE, 0x200, 0, 0, 0, 0}, false), 0u);
}

TEST(Breakpoints, HardwareFirstThenRamAndRomTakesAMovableRegister) {
  Target t(config(1));
  ASSERT_TRUE(t.halt_from_reset());
  QUARO2DEBUG& d = *t.debug;
  const uint32_t a = d.enable_breakpoint(at(0x200), false);
  const uint32_t b = d.enable_breakpoint(at(0x300), false);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(d.breaks()[a - 1].m_where, QUARO2DEBUG::POINT::HARDWARE);
  EXPECT_EQ(d.breaks()[b - 1].m_where, QUARO2DEBUG::POINT::SOFTINSERT);
  EXPECT_EQ(t.sim.peek32(0x300), QUARO2_SIM::kBreak);
  uint8_t shown[4] = {1, 1, 1, 1};
  uint32_t got = 0;
  ASSERT_EQ(d.read_memory(0x300, shown, 4, &got, 0), 0);
  EXPECT_EQ(shown[0] | shown[1] | shown[2] | shown[3], 0) << "memory is shown without the break instruction";

  const uint32_t rom = 0x00200000;
  const uint32_t c = d.enable_breakpoint(at(rom + 0x40), false);
  ASSERT_NE(c, 0u);
  EXPECT_EQ(d.breaks()[c - 1].m_where, QUARO2DEBUG::POINT::HARDWARE);
  EXPECT_EQ(d.breaks()[a - 1].m_where, QUARO2DEBUG::POINT::SOFTINSERT);
  EXPECT_EQ(t.sim.peek32(0x200), QUARO2_SIM::kBreak);
  // A second ROM point finds no register it can take.
  EXPECT_EQ(d.enable_breakpoint(at(rom + 0x80), false), 0u);
}

TEST(Breakpoints, StepFromABreakpointAddressDoesNotStopOnIt) {
  for (uint32_t hwbreaks : {0u, 2u}) {
    Target t(config(hwbreaks));
    ASSERT_TRUE(t.halt_from_reset());
    QUARO2DEBUG& d = *t.debug;
    ASSERT_EQ(d.single_step(false), 0);
    ASSERT_EQ(pc_of(d), 0x104u);
    ASSERT_NE(d.enable_breakpoint(at(0x104), false), 0u);
    ASSERT_EQ(d.single_step(false), 0);
    EXPECT_EQ(pc_of(d), 0x108u) << hwbreaks;
    EXPECT_EQ(d.get_stop_reason(), QUARO2DEBUG::STOP_STEP);
  }
}

TEST(Breakpoints, HaltsOnABreakpoint) {
  for (uint32_t hwbreaks : {0u, 2u}) {
    Target t(config(hwbreaks));
    ASSERT_TRUE(t.halt_from_reset());
    QUARO2DEBUG& d = *t.debug;
    ASSERT_NE(d.enable_breakpoint(at(0x180), false), 0u);
    ASSERT_TRUE(run_until_halt(d)) << hwbreaks;
    EXPECT_EQ(pc_of(d), 0x180u);
    EXPECT_EQ(d.get_stop_reason(), QUARO2DEBUG::STOP_BREAKPOINT);
  }
}

TEST(Breakpoints, BreakInstructionCodesGiveTheirStopReasons) {
  struct Case {
    uint32_t code;
    int reason;
  };
  for (const Case& k : {Case{1, QUARO2DEBUG::STOP_BREAK_1}, Case{2, QUARO2DEBUG::STOP_BREAK_2}}) {
    Target t(config(2));
    ASSERT_TRUE(t.halt_from_reset());
    t.sim.poke32(0x140, QUARO2_SIM::kBreak | k.code << 6);
    ASSERT_TRUE(run_until_halt(*t.debug));
    EXPECT_EQ(pc_of(*t.debug), 0x140u);
    EXPECT_EQ(t.debug->get_stop_reason(), k.reason) << k.code;
  }
}

TEST(Breakpoints, HaltInsideTheNodeWindow) {
  Target t(config(2));
  ASSERT_TRUE(t.open());
  QUARO2DEBUG& d = *t.debug;
  t.sim.set_speed(0);
  t.sim.run_from(0x00100800 + 0x80);
  ASSERT_EQ(d.enter_debug_mode(), 0);
  EXPECT_EQ(d.get_stop_reason(), QUARO2DEBUG::STOP_BREAK_2);
  EXPECT_EQ(pc_of(d), d.get_ocibase() + 32);
  uint32_t r1 = 0;
  d.read_register(1, &r1);
  EXPECT_EQ(r1, 0xDEADBEEFu);
  EXPECT_EQ(d.leave_debug_mode(), 0);
  EXPECT_EQ(d.get_state(), QUARO2OCI::STATE_DEBUG) << "no restart inside the window";
}

TEST(Breakpoints, ClosingRemovesBreakInstructionsAndLetsTheProcessorRun) {
  Target t(config(0));
  ASSERT_TRUE(t.halt_from_reset());
  ASSERT_NE(t.debug->enable_breakpoint(at(0x1F0), false), 0u);
  ASSERT_EQ(t.sim.peek32(0x1F0), QUARO2_SIM::kBreak);
  QUARO2OCI::close(t.debug);
  t.debug = nullptr;
  EXPECT_EQ(t.sim.peek32(0x1F0), 0u);
  EXPECT_FALSE(t.sim.halted());
}

TEST(Breakpoints, ClosingARunningTargetTakesItsBreakInstructionsOut) {
  Target t(config(1));
  ASSERT_TRUE(t.halt_from_reset());
  ASSERT_NE(t.debug->enable_breakpoint(at(0x8000), false), 0u);
  ASSERT_NE(t.debug->enable_breakpoint(at(0x8100), false), 0u);
  ASSERT_EQ(t.debug->leave_debug_mode(), 0);
  ASSERT_EQ(t.sim.peek32(0x8100), QUARO2_SIM::kBreak);
  ASSERT_NE(t.sim.break_register(16), 0u);
  QUARO2OCI::close(t.debug);
  t.debug = nullptr;
  EXPECT_EQ(t.sim.peek32(0x8100), 0u);
  EXPECT_EQ(t.sim.break_register(16), 0u);
  EXPECT_FALSE(t.sim.halted());
}

TEST(Trace, AWrappedBufferComesBackInWriteOrder) {
  Target t(config(2, 6));
  ASSERT_TRUE(t.open());
  QUARO2DEBUG& d = *t.debug;
  for (uint32_t i = 0; i < 74; ++i) t.sim.trace(i, 1);
  ASSERT_EQ(d.enter_debug_mode(), 0);
  std::vector<uint64_t> out(64);
  ASSERT_EQ(d.get_tracedata(out.data(), 0, 64), 64u);
  for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(out[i], (uint64_t(1) << 32) | (73 - i)) << i;

  jlk_fake::clear_log();
  EXPECT_EQ(d.get_tracedata(out.data(), 60, 64), 64u);
  EXPECT_TRUE(jlk_fake::log().empty()) << "frames already fetched";
  EXPECT_EQ(out[0], (uint64_t(1) << 32) | 13);
}

TEST(Trace, RestartMatchingRetagsFrames) {
  Target t(config(2, 5));
  ASSERT_TRUE(t.halt_from_reset());
  QUARO2DEBUG& d = *t.debug;
  const uint32_t first = d.enable_breakpoint(at(0x140), false);
  ASSERT_TRUE(run_until_halt(d));
  uint64_t out[4] = {};
  ASSERT_EQ(d.get_tracedata(out, 0, 4), 1u);
  EXPECT_EQ(out[0], (uint64_t(10) << 32) | 0x100) << "the very first restart keeps its tag";

  d.disable_breakpoint(first);
  ASSERT_NE(d.enable_breakpoint(at(0x180), false), 0u);
  ASSERT_TRUE(run_until_halt(d));
  ASSERT_EQ(d.get_tracedata(out, 0, 4), 2u);
  EXPECT_EQ(out[0], (uint64_t(11) << 32) | 0x140);
  EXPECT_EQ(out[1], (uint64_t(10) << 32) | 0x100);
}

TEST(Trace, StatusFlagsMapOntoControlBits) {
  Target t(config(2, 5));
  ASSERT_TRUE(t.open());
  QUARO2DEBUG& d = *t.debug;
  d.set_tracestatus(0x02 | 0x08 | 0x10 | 0x20 | 0x40);
  EXPECT_EQ(d.get_tracestatus(), 0x01u | 0x02u | 0x04u | 0x08u | 0x10u | 0x20u | 0x40u);
  d.set_tracestatus(0x80);
  EXPECT_EQ(d.get_tracestatus(), 0x01u | 0x04u | 0x80u);

  Target none(config(2, 0));
  ASSERT_TRUE(none.open());
  EXPECT_EQ(none.debug->get_tracestatus(), 0u);
  EXPECT_EQ(none.debug->get_tracedata(nullptr, 0, 0), 0u);
}

TEST(Breakpoints, WatchpointsArmTheirRegisters) {
  Target t(config(2));
  ASSERT_TRUE(t.halt_from_reset());
  QUARO2DEBUG& d = *t.debug;
  const uint32_t plain = d.enable_breakpoint(ZVX::BREAKPOINT{0x10, 0x600, 4, 0x55, 0, 0}, false);
  ASSERT_EQ(plain, 0x10001u);
  EXPECT_EQ(d.enable_breakpoint(ZVX::BREAKPOINT{0x20, 0x700, 16, 0, 0, 0}, false), 0u) << "a range needs two registers and one is left";
  ASSERT_EQ(d.leave_debug_mode(), 0);
  EXPECT_EQ(t.sim.break_register(8), 0x600u);
  EXPECT_EQ(t.sim.break_register(12), 0x55u);
  EXPECT_EQ(t.sim.break_register(24), (1u << 31) + 0x2000000u + 0x800000u);
  EXPECT_EQ(t.sim.break_register(25), 0u);
}

TEST(Breakpoints, PerformanceCountersAreArmedAndReadAtEveryHalt) {
  QUARO2_SIM_CONFIG c = config(2);
  c.pm_count = 2;
  c.pm_width = 40;
  Target t(c);
  ASSERT_TRUE(t.halt_from_reset());
  QUARO2DEBUG& d = *t.debug;
  d.setup_pm(1, 0x77);
  EXPECT_EQ(d.read_pm(1), 0u);
  ASSERT_NE(d.enable_breakpoint(at(0x140), false), 0u);
  ASSERT_EQ(d.leave_debug_mode(), 0);
  EXPECT_EQ(t.sim.window_register(0x440), 5u);
  EXPECT_EQ(t.sim.window_register(0x448), 0x77u);
  t.sim.set_window_register(0x450, 0x89ABCDEF);
  t.sim.set_window_register(0x454, 0x12);
  for (int i = 0; i < 500 && !d.debug_mode(); ++i) {
  }
  ASSERT_EQ(d.get_state(), QUARO2OCI::STATE_DEBUG);
  EXPECT_EQ(d.read_pm(1), 0x1289ABCDEFull);
  EXPECT_EQ(d.read_pm(0), 0u) << "counter without a setting";
}

TEST(ThreadList, WalksTheLinkedRecordsAndStopsAtALoop) {
  Target t(config(2));
  ASSERT_TRUE(t.halt_from_reset());
  QUARO2DEBUG& d = *t.debug;
  // Records at 0x6000, 0x6100, 0x6200: link at +0x10, a byte field at +0x25.
  const uint32_t threads[3] = {0x6000, 0x6100, 0x6200};
  t.sim.poke32(0x5000, threads[0]);
  for (int i = 0; i < 3; ++i) {
    t.sim.poke32(threads[i] + 0x10, i < 2 ? threads[i + 1] : 0);
    t.sim.poke32(threads[i] + 0x24, uint32_t(0x100 * (i + 1) + 0x7F) << 8);
  }
  const uint32_t offsets[5] = {0x10, 0x25, 0x30, 0x34, 0x38};
  d.setup_tlist_parms(0x5000, offsets, 5, 0x4000, 0x8000);
  const uint32_t* out = nullptr;
  ASSERT_EQ(d.get_tlist(0x5000, false, &out), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(out[5 * i], threads[i]);
    EXPECT_EQ(out[5 * i + 1], uint32_t(0x100 * (i + 1) + 0x7F)) << "field taken from its byte offset";
  }

  t.sim.poke32(threads[2] + 0x10, threads[0]);  // the last record links back
  ASSERT_EQ(d.get_tlist(0x5000, false, &out), 3u);
  // Continuing after the first record: the second, the third, the first
  // again, then the second would repeat.
  ASSERT_EQ(d.get_tlist(threads[0] + 0x10, true, &out), 3u);
  EXPECT_EQ(out[0], threads[1]);
  EXPECT_EQ(out[10], threads[0]);
}
