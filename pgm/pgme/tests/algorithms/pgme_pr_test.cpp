// Partial reconfiguration, end to end: FPGAs whose debug hubs hold the
// reconfiguration node model, driven by a JTAG run.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "fault_sweep.h"
#include "pgme_pr_algorithm.h"
#include "pgmio_files.h"
#include "sld_pr_node_sim.h"
#include "sld_sim.h"

namespace {

using Words = std::vector<std::uint16_t>;
using Node = SLD_PR_NODE_SIM;

// The chain element used for every position in these tests; setup hands n copies of it to build,
// so elements differ only by position and by the node behind them.
const SIM_DEVICE kPrFpga{"FPGA_C10", 1, 1, 10, 0x020B10DD};
// The path is only a key: setup stores the bitstream in the file stub under it and gives the same
// path to each marked element, so all marked elements read the same data.
const char* const kPrFile = "/designs/region.rbf";

// Fourteen words long. The length matters to the double cycle table: a pattern at word 30 ends
// before word 44, and the idle clocks are expected two words later, after 46 words.
const Words kPlainDone{0xFBAE, 0, 0, 0, 0, 0x4460, 0, 0, 0, 0, 0, 0, 0, 0};
// Seven words long, so with the pattern at word 30 the double cycle's idle clocks are expected
// after 30 + 7 + 2 = 39 words.
const Words kCompressedDone{0xB43C, 0xBAEF, 0x000F, 0x46E0, 0x0004, 0x0000, 0x000E};

// A bitstream: `count` words of filler with each PR_DONE pattern of
// `dones` placed at its word index.
Words stream(std::uint32_t count, const std::vector<std::pair<std::uint32_t, const Words*>>& dones) {
  Words w(count);
  // The filler makes each word tell its own index: word 199 is 0x1000 + 597 = 0x1255, the value
  // the trace check of the streaming test expects. At the lengths used here it stays far below
  // 0xB43C and 0xFBAE, so filler can't start a PR_DONE pattern by accident.
  for (std::uint32_t i = 0; i < count; ++i) w[i] = static_cast<std::uint16_t>(0x1000 + i * 3);
  // The copy overwrites filler and doesn't grow the vector, so index plus pattern length must stay
  // within `count`.
  for (const auto& d : dones) std::copy(d.second->begin(), d.second->end(), w.begin() + d.first);
  return w;
}

// Lays each word out low byte first, so 0x4460 becomes 60 44. The tests compare the words the node
// received with the original words, which ties the algorithm to this byte order.
std::vector<std::uint8_t> bytes_of(const Words& words) {
  std::vector<std::uint8_t> b;
  for (std::uint16_t w : words) {
    b.push_back(static_cast<std::uint8_t>(w & 0xFF));
    b.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  return b;
}

std::string status_text(const std::string& text) { return "Partial Reconfiguration status: " + text; }

// Each test calls setup or setup_words to build hubs, chain and bitstream file, then run, and
// reads the outcome from two sides: what the simulated nodes logged (words, instructions, idle
// clocks) and what the run posted or traced. Tests that loop over a table call fresh before each
// case.
class PartialReconfiguration : public SimulatedChain {
 protected:
  // The hub simulator and the file stub are reached through free functions, not through members of
  // the fixture, so they are emptied before a test as well as after it.
  void SetUp() override {
    sld_sim::reset();
    pgmio_stub_clear();
  }
  void TearDown() override {
    SimulatedChain::TearDown();
    sld_sim::reset();
    pgmio_stub_clear();
  }

  // `n` FPGAs on the cable, each hub holding another node and then a
  // reconfiguration node (none for the positions in `without`); the
  // elements of `marked` are reconfigured with `data` (`bits` bits).
  void setup(std::uint32_t n, const std::vector<std::uint32_t>& marked, const std::vector<std::uint8_t>& data,
             std::uint64_t bits, const SLD_PR_NODE_FAULTS& faults = SLD_PR_NODE_FAULTS(),
             const std::vector<std::uint32_t>& without = {}) {
    sld_sim::add_hardware(1, "USB-Wisp");
    // One hub is made per position, named FPGA_0, FPGA_1 and so on, in the order of the chain
    // built below.
    for (std::uint32_t i = 0; i < n; ++i) {
      auto h = std::make_shared<SLD_SIM_HUB>();
      // The other node comes first, so the algorithm has to search past it. It is also why the
      // trace reports a node count of 2.
      h->nodes.push_back({110, 4, 1, 0, nullptr});
      // A node is stored even for a position in `without`, where it isn't attached to the hub.
      // This keeps nodes[i] matched to chain position i.
      nodes.push_back(std::make_shared<Node>(faults));
      if (std::find(without.begin(), without.end(), i) == without.end())
        h->nodes.push_back({Node::kManufacturer, Node::kType, 3, 0, nodes.back()});
      sld_sim::add_device("USB-Wisp", "FPGA_" + std::to_string(i), h);
    }
    build(std::vector<SIM_DEVICE>(n, kPrFpga));
    // Only marked elements get a path and the operation; the others are on the cable but have
    // nothing to do.
    for (std::uint32_t p : marked) {
      chain[p]->set_pr_path(kPrFile);
      chain[p]->set_pr_operation(1);
    }
    pgmio_stub_set_file(kPrFile, "", data, bits);
  }
  // The common case: one FPGA, marked, with a bitstream of whole words, so the bit count is a
  // multiple of 16 and there is no remainder.
  void setup_words(const Words& words, const SLD_PR_NODE_FAULTS& faults = SLD_PR_NODE_FAULTS()) {
    setup(1, {0}, bytes_of(words), words.size() * 16, faults);
  }

  // Back to an empty set-up for the next case of a table.
  void fresh() {
    TearDown();
    SetUp();
    // Cleared after the teardown, so nothing captured up to here counts for the next case.
    capture.clear();
    // Needed because setup appends: without it nodes[0] would still be the node of the previous
    // case, and the checks would read its old log.
    nodes.clear();
    elements.clear();
    devices.clear();
    chain.clear();
    sim = JTAG_SIM_CHAIN();
  }

  // Posted texts of the run between its start and end lines.
  std::vector<std::string> run_texts() {
    // START and END are dropped only where they stand first and last, so a run that lacks one of
    // them still gives a usable list.
    std::vector<std::string> t = texts(capture);
    if (!t.empty() && t.front() == "START") t.erase(t.begin());
    if (!t.empty() && t.back() == "END") t.pop_back();
    return t;
  }
  bool posted(std::uint32_t id) const {
    for (const auto& e : capture.posted())
      if (e.id == id) return true;
    return false;
  }
  bool traced(const std::string& text) const { return has_line(capture, text); }
  // Compares at position 0 only, so a line that merely contains the prefix further on isn't
  // returned.
  std::vector<std::string> traces_from(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& line : capture.debug_lines())
      if (line.text.rfind(prefix, 0) == 0) out.push_back(line.text);
    return out;
  }
  bool run() { return engine->engage(PGM_MODE_JTAG, &chain); }

  MSG_CAPTURE capture;
  std::vector<std::shared_ptr<Node>> nodes;
};

// Compared as a whole with run_texts, so one extra, missing or reordered text fails the test.
// Device indexes in texts count from 1: nodes[0] is device index 1.
const std::vector<std::string> kSuccessTexts = {
    status_text("Detected PR Paramodule is configured as External Host"),
    "Performing Partial Reconfiguration at device index 1",
    status_text("Detected PR_DONE goes high during operation"),
    status_text("Successfully performed Partial Reconfiguration operation at device index 1"),
    "Successfully performed operation(s)",
};

TEST_F(PartialReconfiguration, RunStreamsEveryWordIntoTheNodeAndReleasesIt) {
  // 200 words with a check after every 20 give checks at 20, 40 and so on to 180: nine, with the
  // stream's end at 200. The data instruction is therefore loaded 1 + 9 = 10 times.
  const Words words = stream(200, {{120, &kPlainDone}});
  setup_words(words);
  EXPECT_TRUE(run());
  EXPECT_EQ(nodes[0]->words(), words);
  EXPECT_EQ(nodes[0]->completed(), 1u);
  EXPECT_FALSE(nodes[0]->double_cycle());
  EXPECT_EQ(run_texts(), kSuccessTexts);
  // Preparation, request, stream with its checks, end, release.
  const std::vector<std::uint32_t>& ir = nodes[0]->instructions();
  EXPECT_EQ(std::vector<std::uint32_t>(ir.begin(), ir.begin() + 5), (std::vector<std::uint32_t>{7, 8, 7, 1, 3}));
  EXPECT_EQ(std::count(ir.begin(), ir.end(), 5u), 10) << "the data instruction and again after each of nine checks";
  EXPECT_EQ(ir[ir.size() - 2], 7u) << "the end status read";
  EXPECT_EQ(ir.back(), 9u) << "the release reaches the node";
  // The last idle clocks the node logs fall under instruction 6, before the end status read and
  // the release.
  EXPECT_EQ(nodes[0]->idles().back().instruction, 6u);
  EXPECT_EQ(nodes[0]->idles().back().clocks, 1000u);
  EXPECT_EQ(sld_sim::open_handles(), 0u);
  EXPECT_TRUE(traced("Device 1 PR IP is version 3"));
  EXPECT_TRUE(traced("Detected hardware: USB-Wisp node count->2"));
  EXPECT_TRUE(traced("The FIRST 20 PR data being programmed at data_word_count 0 is 0x1000"));
  EXPECT_TRUE(traced("The LAST 20 PR data being programmed at data_word_count 199 is 0x1255"));
  // Both traces are capped at 20 lines, so their number doesn't grow with the bitstream.
  EXPECT_EQ(traces_from("The FIRST 20").size(), 20u);
  EXPECT_EQ(traces_from("The LAST 20").size(), 20u);
  EXPECT_EQ(pgme_get_last_percent(), 100u);
}

TEST_F(PartialReconfiguration, WordCountAndTheOddRemainder) {
  // The expected byte count is the bits rounded up to bytes, plus one if the bits don't fill whole
  // words. 1601 bits are 201 bytes, reported as 202; 1615 bits are 202 bytes, reported as 203;
  // 1600 bits stay at 200. The word count is the bits rounded up to words.
  const struct {
    std::uint64_t bits;
    std::uint32_t bytes, words;
    bool remainder;
  } cases[] = {{1600, 200, 100, false}, {1608, 202, 101, true}, {1601, 202, 101, true}, {1615, 203, 101, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    fresh();
    std::vector<std::uint8_t> data = bytes_of(stream(101, {{40, &kPlainDone}}));
    // The stream starts at 101 words, 202 bytes, so this only ever shortens it; 1608 bits leave
    // 201 bytes.
    data.resize((c.bits + 7) / 8);
    // A marker in the final byte shows where it lands in the last word. With 201 bytes it is the
    // low byte and the word is 0x00AB; with 202 bytes it is the high byte over the filler's 0x2C,
    // giving 0xAB2C.
    data.back() = 0xAB;
    setup(1, {0}, data, c.bits);
    EXPECT_TRUE(run());
    ASSERT_EQ(nodes[0]->words().size(), c.words);
    EXPECT_TRUE(traced("PR bitstream size (bit) : " + std::to_string(c.bits)));
    EXPECT_TRUE(traced("PR bitstream size (byte) : " + std::to_string(c.bytes)));
    EXPECT_TRUE(traced("PR bitstream size (word) : " + std::to_string(c.words)));
    EXPECT_EQ(traced("(databuf_bit_size % 16) != 0"), c.remainder);
    // The last word's bits past the data's last byte are 0.
    const std::uint16_t last =
        static_cast<std::uint16_t>(data[200] | (data.size() > 201 ? data[201] << 8 : 0));
    if (c.remainder) {
      EXPECT_EQ(nodes[0]->words().back(), last);
    }
  }
}

// Count and kind of the PR_DONE instructions: the double cycle, where its
// idle clocks go and whether the node accepts the stream.
TEST_F(PartialReconfiguration, TwoPrDoneInstructionsTurnOnTheDoubleCycle) {
  // Exactly two patterns, or the configuration switch, turn the double cycle on; three patterns
  // don't. With the switch on and fewer than two patterns the double cycle is issued, but the
  // operation fails.
  const struct {
    const char* name;
    std::vector<std::pair<std::uint32_t, const Words*>> dones;
    bool ini;
    bool double_cycle;
    // With two patterns this is the first one's index plus its length plus 2. In the switch rows
    // it is one word after the index, or after word 1 when there is no pattern.
    std::uint32_t idle_after_words;  // the words sent before the double cycle's idle clocks
    bool ok;
  } cases[] = {
      {"one plain", {{50, &kPlainDone}}, false, false, 0, true},
      {"two plain", {{30, &kPlainDone}, {90, &kPlainDone}}, false, true, 30 + 16, true},
      {"two compressed", {{30, &kCompressedDone}, {90, &kCompressedDone}}, false, true, 30 + 9, true},
      {"three plain", {{10, &kPlainDone}, {50, &kPlainDone}, {100, &kPlainDone}}, false, false, 0, false},
      {"none, switch on", {}, true, true, 1, false},
      {"one, switch on", {{50, &kPlainDone}}, true, true, 51, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    if (c.ini) cfg_set_value("pgme_pr_double_cycle", "on");
    setup_words(stream(150, c.dones));
    EXPECT_EQ(run(), c.ok);
    const auto& ir = nodes[0]->instructions();
    // Instruction 2 is the one that announces the double cycle to the node; it must be loaded once
    // or not at all.
    EXPECT_EQ(std::count(ir.begin(), ir.end(), 2u), c.double_cycle ? 1 : 0);
    // The text about two instructions depends on the patterns found, not on the double cycle, so
    // it stays absent in the switch rows.
    const bool found_two = c.dones.size() == 2;
    const std::vector<std::string> t = run_texts();
    EXPECT_EQ(std::count(t.begin(), t.end(),
                         status_text("Configuring Partial Reconfiguration Paramodule to handle double PR cycle")),
              c.double_cycle ? 1 : 0);
    EXPECT_EQ(traced("Issue double PR cycle instruction"), c.double_cycle);
    EXPECT_EQ(std::count(t.begin(), t.end(), status_text("Found 2 PR_DONE instructions in the specified bitstream")),
              found_two ? 1 : 0);
    // Keeps just the idle clocks given under the data instruction, with the words received by
    // then. An ordinary stream must have none there, so the empty list is checked too.
    std::vector<std::uint32_t> gaps;
    for (const auto& idle : nodes[0]->idles())
      if (idle.instruction == 5) gaps.push_back(idle.words);
    EXPECT_EQ(gaps, c.double_cycle ? std::vector<std::uint32_t>{c.idle_after_words} : std::vector<std::uint32_t>{});
    EXPECT_EQ(traced("Found " + std::to_string(c.dones.size()) +
                     " PR_DONE instruction in this PR bitstream (checking available for plain and compressed "
                     "bitstream)"),
              true);
    EXPECT_EQ(nodes[0]->completed(), c.ok ? 1u : 0u);
    if (!c.ok) {
      EXPECT_EQ(t.back(), "Operation failed");
      EXPECT_NE(std::find(t.begin(), t.end(),
                          status_text("Failed to perform Partial Reconfiguration operation at device index 1")),
                t.end());
    }
  }
}

TEST_F(PartialReconfiguration, FrozenNodeIsResetBeforeTheRequest) {
  SLD_PR_NODE_FAULTS frozen;
  frozen.frozen_at_start = true;
  // Compared with a normal start, which goes from 7, 8, 7 straight to the request 1, the frozen
  // node adds the reset 4 and one more status read 7.
  setup_words(stream(60, {{20, &kPlainDone}}), frozen);
  EXPECT_TRUE(run());
  EXPECT_EQ(nodes[0]->reset_attempts(), 1u);
  const auto& ir = nodes[0]->instructions();
  // Not idle: the reset follows the first status read at once.
  EXPECT_EQ(std::vector<std::uint32_t>(ir.begin(), ir.begin() + 6), (std::vector<std::uint32_t>{7, 8, 7, 4, 7, 1}));
  EXPECT_TRUE(traced("Resetting PR IP : Issue 5000 RTI"));
  EXPECT_EQ(nodes[0]->completed(), 1u);
}

TEST_F(PartialReconfiguration, ResetGivesUpAfterHundredAndOneAttempts) {
  SLD_PR_NODE_FAULTS stuck;
  stuck.frozen_at_start = true;
  stuck.reset_never_takes = true;
  setup_words(stream(60, {{20, &kPlainDone}}), stuck);
  // 101 attempts before the request and 101 after it give the 202 below.
  EXPECT_FALSE(run());
  // Before the request, and again after it since the node is still frozen.
  EXPECT_EQ(nodes[0]->reset_attempts(), 202u);
  EXPECT_TRUE(nodes[0]->words().empty());
  const std::vector<std::string> t = run_texts();
  // Guards the indexing from the end. The last three texts run from cause to effect: the reset
  // failure, the failed device, then the failed run.
  ASSERT_GE(t.size(), 4u);
  EXPECT_EQ(t[t.size() - 3],
            status_text("Can't reset the PR paramodule. This issue occured because the design was corrupted by an "
                        "incompatible PR bitstream in the previous PR operation. You must reconfigure the device "
                        "with a good design."));
  EXPECT_EQ(t[t.size() - 2], status_text("Failed to perform Partial Reconfiguration operation at device index 1"));
  EXPECT_EQ(sld_sim::open_handles(), 0u);
}

TEST_F(PartialReconfiguration, ErrorBitsPostTheirTextsAndFailTheElement) {
  // The faults come from lambdas called on the spot, because each row sets a single field and
  // leaves the others at their defaults.
  const struct {
    const char* name;
    SLD_PR_NODE_FAULTS faults;
    const char* text;
    bool stream_cut;
  } cases[] = {
      {"crc", [] { SLD_PR_NODE_FAULTS f; f.crc_error_at_word = 25; return f; }(),
       "Detected CRC_ERROR goes high during operation", true},
      {"pr error", [] { SLD_PR_NODE_FAULTS f; f.pr_error_at_end = true; return f; }(),
       "Detected PR_ERROR goes high during operation", false},
      {"incompatible", [] { SLD_PR_NODE_FAULTS f; f.incompatible_bitstream = true; return f; }(),
       "Detected incompatible PR bitstream during operation", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    setup_words(stream(200, {{120, &kPlainDone}}), c.faults);
    EXPECT_FALSE(run());
    const std::vector<std::string> t = run_texts();
    const auto at = std::find(t.begin(), t.end(), status_text(c.text));
    ASSERT_NE(at, t.end());
    // The device's failure text must directly follow the cause, so the next position is checked
    // before it is read.
    ASSERT_NE(at + 1, t.end());
    EXPECT_EQ(*(at + 1), status_text("Failed to perform Partial Reconfiguration operation at device index 1"));
    // The CRC error is seen at the next check point (every 20 words) and
    // ends the stream there.
    if (c.stream_cut) {
      EXPECT_EQ(nodes[0]->words().size(), 25u);
    }
    // The frozen region is reset after the failed operation.
    EXPECT_EQ(nodes[0]->reset_attempts(), 1u);
    EXPECT_EQ(sld_sim::open_handles(), 0u);
  }
}

TEST_F(PartialReconfiguration, WaitForTheReadyStatusTimesOutAfterTenSeconds) {
  SLD_PR_NODE_FAULTS never;
  never.never_ready = true;
  setup_words(stream(60, {{20, &kPlainDone}}), never);
  // Taken after the set-up, so the difference covers the whole run; a sleep added anywhere in it
  // changes the result. 22 sleeps of half a second make 11 seconds, so the wait isn't over yet at
  // 10.5.
  const std::uint64_t slept = clock.total_slept_us();
  EXPECT_FALSE(run());
  EXPECT_TRUE(posted(12872));
  EXPECT_TRUE(nodes[0]->words().empty());
  // Polled every half second until more than ten seconds passed.
  EXPECT_EQ(clock.total_slept_us() - slept, 22u * 500000u);
  EXPECT_EQ(nodes[0]->reset_attempts(), 0u) << "never ready: nothing to recover";
}

TEST_F(PartialReconfiguration, UnlockErrorsAndTheirMessages) {
  const struct {
    SLD_ERROR code;
    std::uint32_t id;
  } cases[] = {{11, 209035}, {1, 209036}, {5, 209053}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    fresh();
    setup_words(stream(60, {{20, &kPlainDone}}));
    // The unlock comes after the stream, so the node has already completed when the run fails. A
    // false result therefore doesn't mean the device was left unconfigured.
    sld_sim::script_result("sld_node_unlock", c.code);
    EXPECT_FALSE(run());
    EXPECT_TRUE(posted(c.id));
    EXPECT_EQ(nodes[0]->completed(), 1u) << "the reconfiguration itself went through";
    EXPECT_EQ(sld_sim::open_handles(), 0u) << "closed after the error";
  }
}

// The release instruction the node does not take fails the run as a
// failed unlock does, with the hub's error.
TEST_F(PartialReconfiguration, RefusedReleaseInstructionFailsTheRun) {
  // The condition below looks for 9 with its separators on both sides, so values such as 19 or 90
  // don't match.
  setup_words(stream(60, {{20, &kPlainDone}}));
  // The release is instruction 9; no other step loads it.
  sld_sim::script_result_when(
      "sld_node_access_ir", [](const std::string& arguments) { return arguments.find(", 9, ") != std::string::npos; },
      5);
  EXPECT_FALSE(run());
  EXPECT_TRUE(posted(209053));
  EXPECT_EQ(nodes[0]->completed(), 1u) << "the reconfiguration itself went through";
  EXPECT_EQ(sld_sim::open_handles(), 0u);
}

TEST_F(PartialReconfiguration, MissingNodeLockedNodeAndHostKind) {
  // Position 1 is marked but its hub holds only the other node; position 0 has a reconfiguration
  // node but isn't marked, and must not be used instead.
  setup(2, {1}, bytes_of(stream(60, {{20, &kPlainDone}})), 60 * 16, SLD_PR_NODE_FAULTS(), {1});
  EXPECT_FALSE(run());
  EXPECT_TRUE(posted(12896));
  EXPECT_EQ(sld_sim::open_handles(), 0u);

  fresh();
  SLD_PR_NODE_FAULTS internal;
  internal.internal_host = true;
  setup_words(stream(60, {{20, &kPlainDone}}), internal);
  // Fails the lock, so no word may reach the node. The result is used up by this run: the next
  // one, with the same set-up, succeeds.
  sld_sim::script_result("sld_node_lock_manual", 11);
  EXPECT_FALSE(run());
  EXPECT_TRUE(posted(209035));
  EXPECT_TRUE(nodes[0]->words().empty());

  // Without this the first text of the next run would be looked up among those of the failed one.
  capture.clear();
  EXPECT_TRUE(run());
  EXPECT_EQ(run_texts().front(), status_text("Detected PR Paramodule is configured as Internal Host"));
  EXPECT_TRUE((chain[0]->get_flags() & PGM_FLAG_PARTIAL_RECONFIG) != 0) << "marked once found";
}

TEST_F(PartialReconfiguration, TimingLinesCarryTheSecondsOfEachPhase) {
  SLD_PR_NODE_FAULTS slow;
  // Two polls of half a second make the 1.000 sec expected below. The wait counts towards
  // programming, not initialization, which stays at 0.000.
  slow.ready_after_clocks = 10000;  // two polls of the ready status
  setup_words(stream(60, {{20, &kPlainDone}}), slow);
  EXPECT_TRUE(run());
  std::vector<std::string> timing;
  // The bitstream size lines start with the same prefix, so the time lines are picked out by their
  // middle part.
  for (const std::string& line : traces_from("PR "))
    if (line.find(" time : ") != std::string::npos) timing.push_back(line);
  EXPECT_EQ(timing, (std::vector<std::string>{"PR initialization time : 0.000 sec",
                                                          "PR programming time : 1.000 sec",
                                                          "PR release time : 0.000 sec",
                                                          "PR overall operation time : 1.000 sec"}));
}

// A hub call that fails once fails the run with the hub's error (a status
// read's capture never lands in a frame that is gone), and everything is
// closed after it.
TEST_F(PartialReconfiguration, HubCallThatFailsOnceFailsTheRunNamingIt) {
  // Higher occurrences move the failure to later phases of the same run, since functions such as
  // the flush are called many times.
  const struct {
    const char* function;
    int occurrence;
  } cases[] = {
      {"sld_get_hardware_name", 1}, {"sld_refresh_device", 1}, {"sld_get_device", 1},
      {"sld_node_open", 1},         {"sld_node_access_ir", 1}, {"sld_node_access_dr", 1},
      {"sld_node_flush", 1},        {"sld_node_flush", 5},     {"sld_node_flush", 7},
      {"sld_node_flush", 10},       {"sld_node_flush", 12},    {"sld_node_rti", 1},
      {"sld_node_access_dr", 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " #" + std::to_string(c.occurrence));
    fresh();
    setup_words(stream(200, {{120, &kPlainDone}}));
    // The counters are shared pointers because the condition is a const lambda that must change
    // them, and the test reads one after the run.
    auto count = std::make_shared<int>(0);
    auto fired = std::make_shared<bool>(false);
    const int n = c.occurrence;
    sld_sim::script_result_when(
        c.function, [count, fired, n](const std::string&) { return *fired = ++*count == n; }, 5);
    EXPECT_FALSE(run());
    // Shows that the run really got as far as the nth call. The condition rewrites the flag each
    // time it is evaluated, so this holds only if it isn't evaluated again after it matched.
    EXPECT_TRUE(*fired);
    const std::vector<std::string> t = run_texts();
    EXPECT_NE(std::find(t.begin(), t.end(), "Unexpected error in JTAG server -- error code 5"), t.end());
    EXPECT_EQ(std::find(t.begin(), t.end(), "Successfully performed operation(s)"), t.end());
    EXPECT_EQ(sld_sim::open_handles(), 0u);
  }
}

FAULT_SWEEP_SUITE(PartialReconfigurationSweep, PartialReconfiguration);

TEST_P(PartialReconfigurationSweep, FaultSweep) {
  const Words words = stream(200, {{120, &kPlainDone}});
  FAULT_SWEEP s;
  // A node record past the one found: the search has ended there.
  s.may_go_without = {"sld_hub_get_node_info"};
  // Starts from an empty set-up each time, so nodes[0] in the lambdas below is the node of the
  // latest set-up.
  s.setup = [&] {
    fresh();
    setup_words(words);
  };
  s.run = [&] { return run(); };
  // Looked up when called, not copied here, so the sweep sees the engine and chain the set-up left
  // in place.
  s.engine = [&] { return engine.get(); };
  s.chain = [&] { return jchain; };
  s.data_as_asked = [&] { return nodes[0]->words() == words && nodes[0]->completed() == 1u; };
  // A retry streams the whole again after what the first run got through.
  s.retried_data_as_asked = [&] {
    // The node keeps the words of both attempts. If the first stopped after 40 words, 240 are
    // logged and only the last 200 must match. The size test comes first, as the subtraction is
    // valid only when there are enough words.
    const Words& got = nodes[0]->words();
    return got.size() >= words.size() && std::equal(words.begin(), words.end(), got.end() - words.size()) &&
           nodes[0]->completed() >= 1u;
  };
  run_fault_sweep(s, GetParam());
}

TEST_F(PartialReconfiguration, SecondElementIsSkippedAfterAFailure) {
  SLD_PR_NODE_FAULTS bad;
  bad.pr_error_at_end = true;
  // Both nodes carry the same fault, so the second's empty instruction log, rather than its
  // failure, is what proves it was never addressed.
  setup(2, {0, 1}, bytes_of(stream(60, {{20, &kPlainDone}})), 60 * 16, bad);
  EXPECT_FALSE(run());
  // The error comes at the end, so the first node has received the whole stream before the pass
  // stops.
  EXPECT_EQ(nodes[0]->words().size(), 60u);
  EXPECT_TRUE(nodes[1]->instructions().empty()) << "a failed position ends the pass";
  EXPECT_EQ(sld_sim::open_handles(), 0u);
}

}  // namespace
