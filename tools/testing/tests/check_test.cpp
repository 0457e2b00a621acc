/*
 * Runs small adder and xor fixtures through check_verilog and check_vhdl and tests the verdict,
 * the counts and the report, not just that good designs pass. Builder functions make an
 * OperatorTest, which pairs a port description with a C++ model of the expected outputs; tests
 * then alter a copy to provoke one particular result. Faulty designs and wrong latencies must be
 * caught, and descriptions that contradict themselves must throw. Later tests put several checks
 * into one simulation and compare them with the same checks run alone. Runs that need an installed
 * simulator are skipped when it is missing, and simulators work in scratch directories.
 */
#include "fixtures.h"
#include "hdl_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace ht = hdl_testing;
using ht::Bits;
using ht::Port;

namespace {

enum class Lang { Verilog, Vhdl };

// Verilog and VHDL fixtures share a base name and differ only in extension, so one OperatorTest
// serves both languages.
ht::CheckResult check(Lang lang, const ht::OperatorTest& t, const std::string& file,
                      const ht::ScratchDir& dir) {
  return lang == Lang::Verilog ? ht::check_verilog(t, {hdl_fixture(file + ".v")}, dir.path())
                               : ht::check_vhdl(t, {hdl_fixture(file + ".vhd")}, dir.path());
}

std::vector<Bits> add8(const std::vector<Bits>& in) {
  // Summed in 64 bits so that the carry survives: 0xff + 0x01 + 0 is 0x100, which Bits(8, sum)
  // cuts to 0x00 while sum >> 8 leaves a carry of 1.
  std::uint64_t sum = in[0].to_u64() + in[1].to_u64() + in[2].to_u64();
  return {Bits(8, sum), Bits(1, sum >> 8)};
}

// The adder fixtures: a, b, carry in -> sum, carry out.  The registered one
// has a clock, an enable held high and a reset held low, and gives its carry
// out as a one-element vector.
ht::OperatorTest adder(bool registered, unsigned latency) {
  ht::OperatorTest t;
  t.design.top = registered ? "adder8_reg" : "adder8";
  t.design.inputs = {Port::vec("a", 8), Port::vec("b", 8), Port::bit("ci")};
  // The order here must match the order in which add8 returns its values: sum first, then carry.
  t.design.outputs = {Port::vec("s", 8), registered ? Port::vec("co", 1) : Port::bit("co")};
  if (registered) {
    t.design.clock = "clk";
    t.design.held = {{Port::bit("en"), Bits(1, 1)}, {Port::vec("rst", 1), Bits(1, 0)}};
  }
  // The registered fixture gives its result after two clock cycles; callers pass 1 or 3 to make
  // the check fail on purpose.
  t.design.latency = latency;
  t.model = add8;
  // Carry rippling through every bit, first.
  t.corner_cases = {{Bits(8, 0xff), Bits(8, 0x01), Bits(1, 0)},
                    {Bits(8, 0x00), Bits(8, 0x00), Bits(1, 0)},
                    {Bits(8, 0xff), Bits(8, 0xff), Bits(1, 1)},
                    {Bits(8, 0x7f), Bits(8, 0x00), Bits(1, 1)}};
  // Random vectors are numbered after the corner cases, so vector 0 is the 0xff + 0x01 case and an
  // adder test has 4 + 200 = 204 vectors.
  t.random_vectors = 200;
  return t;
}

// Ports far wider than 64 bits, so the values cannot pass through to_u64() and the model works bit
// by bit. Output p combines the top bit of a with the bottom bit of b, which shows up a swapped
// bit order or a lost end of the vector.
ht::OperatorTest wide_xor() {
  ht::OperatorTest t;
  t.design.top = "wide_xor";
  t.design.inputs = {Port::vec("a", 256), Port::vec("b", 256)};
  t.design.outputs = {Port::vec("y", 256), Port::bit("p")};
  t.model = [](const std::vector<Bits>& in) {
    Bits y(256);
    for (unsigned i = 0; i < 256; ++i) y.set_bit(i, in[0].bit(i) != in[1].bit(i));
    return std::vector<Bits>{y, Bits(1, in[0].bit(255) && in[1].bit(0))};
  };
  t.random_vectors = 50;
  return t;
}

// One design with the verdict it must get. The same fixture may appear in several cases with
// different tests, as adder8_reg does with latencies 1, 2 and 3.
struct Case {
  const char* name;
  std::string file;  // fixture, without extension
  ht::OperatorTest test;
  bool ok;
};

// Test names carry the case; keep gtest from dumping the bytes.
void PrintTo(Lang lang, std::ostream* os) { *os << (lang == Lang::Verilog ? "Verilog" : "VHDL"); }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Parameterised over the language and the case, so both languages must reach the same verdict on a
// design.
class Check : public ::testing::TestWithParam<std::tuple<Lang, Case>> {};

TEST_P(Check, VerdictMatchesTheDesign) {
  const auto& [lang, c] = GetParam();
  ht::ScratchDir dir;
  ht::CheckResult r = check(lang, c.test, c.file, dir);
  HDL_TESTING_SKIP_IF_MISSING(r);
  ASSERT_EQ(r.ok, c.ok) << r;
  // The vector count is the same whether the check passes or fails: 204 for the adders, 50 for
  // wide_xor, which has no corner cases.
  EXPECT_EQ(r.vectors, c.test.corner_cases.size() + c.test.random_vectors);
  if (c.ok) {
    // No case here drives a clear, so no result is lost in flight and a passing check must have
    // compared every vector.
    EXPECT_EQ(r.checked, r.vectors);
    EXPECT_EQ(r.mismatches, 0u);
  } else {
    // A failed verdict alone could also come from a tool step that failed; a mismatch count above
    // zero shows that the simulation ran and the outputs were compared.
    EXPECT_GT(r.mismatches, 0u);
    EXPECT_FALSE(r.first_mismatches.empty()) << r;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Check,
    ::testing::Combine(
        ::testing::Values(Lang::Verilog, Lang::Vhdl),
        ::testing::Values(Case{"Combinational", "adder8", adder(false, 0), true},
                          Case{"Registered", "adder8_reg", adder(true, 2), true},
                          Case{"Wide", "wide_xor", wide_xor(), true},
                          Case{"WrongCarry", "adder8_bad", adder(false, 0), false},
                          Case{"LatencyTooShort", "adder8_reg", adder(true, 1), false},
                          Case{"LatencyTooLong", "adder8_reg", adder(true, 3), false})),
    [](const auto& info) {
      // Gives names such as VerilogWrongCarry. GoogleTest requires them to be unique and made of
      // letters, digits or underscores, so the case names must stay plain too.
      return std::string(std::get<0>(info.param) == Lang::Verilog ? "Verilog" : "Vhdl") +
             std::get<1>(info.param).name;
    });

// For tests that need one particular design and look at more than the verdict; they run once per
// language.
class CheckLang : public ::testing::TestWithParam<Lang> {};

// The faulty adder loses the carry of the first corner case, 0xff + 0x01.
TEST_P(CheckLang, MismatchNamesInputsExpectedAndGot) {
  ht::ScratchDir dir;
  ht::CheckResult r = check(GetParam(), adder(false, 0), "adder8_bad", dir);
  HDL_TESTING_SKIP_IF_MISSING(r);
  ASSERT_FALSE(r.ok);
  ASSERT_FALSE(r.first_mismatches.empty()) << r;
  const ht::Mismatch& m = r.first_mismatches[0];
  EXPECT_EQ(m.vector, 0u);
  EXPECT_EQ(m.inputs, (std::vector<Bits>{Bits(8, 0xff), Bits(8, 1), Bits(1, 0)}));
  // 0xff + 0x01 is 0x100: sum 0x00 with carry 1. The faulty design gets the sum right and gives
  // carry 0, as the next line expects.
  EXPECT_EQ(m.expected, (std::vector<Bits>{Bits(8, 0), Bits(1, 1)}));
  EXPECT_EQ(m.got, (std::vector<std::string>{"00000000", "0"}));
  // Details are kept for at most ten mismatches, while r.mismatches goes on counting, so the count
  // may exceed the size of the list but never fall below it.
  EXPECT_LE(r.first_mismatches.size(), 10u);
  EXPECT_GE(r.mismatches, r.first_mismatches.size());

  const std::string text = r.report();
  EXPECT_NE(text.find("vectors mismatched"), std::string::npos) << text;
  // The report names the ports as the description does and prints values in binary, most
  // significant bit first.
  EXPECT_NE(text.find("vector 0: a=11111111 b=00000001 ci=0"), std::string::npos) << text;
  EXPECT_NE(text.find("expected: s=00000000 co=1"), std::string::npos) << text;
  EXPECT_NE(text.find("co=0"), std::string::npos) << text;
}

// With the carry out marked don't care, the faulty adder passes: only the
// bits the model cares about are compared.
TEST_P(CheckLang, DontCareBitsAreNotCompared) {
  ht::OperatorTest t = adder(false, 0);
  t.model = [](const std::vector<Bits>& in) {
    std::vector<Bits> out = add8(in);
    // Only the carry is masked. The sum is still compared, so this passes because the fixture's
    // sum bits are right.
    out[1] = Bits::dont_care(1);
    return out;
  };
  ht::ScratchDir dir;
  ht::CheckResult r = check(GetParam(), t, "adder8_bad", dir);
  HDL_TESTING_SKIP_IF_MISSING(r);
  EXPECT_TRUE(r.ok) << r;
}

// Uninitialised registers read as x / U; they never count as a match, even
// where the expectation is all zeros.
TEST_P(CheckLang, UnknownOutputsMismatch) {
  // One cycle less than the fixture needs, so the outputs are sampled before the first result has
  // reached them.
  ht::OperatorTest t = adder(true, 1);
  t.corner_cases = {{Bits(8, 0), Bits(8, 0), Bits(1, 0)}};
  // With a single vector left, the mismatch count must be exactly 1 and entry 0 must be the one
  // sampled too early.
  t.random_vectors = 0;
  ht::ScratchDir dir;
  ht::CheckResult r = check(GetParam(), t, "adder8_reg", dir);
  HDL_TESTING_SKIP_IF_MISSING(r);
  ASSERT_EQ(r.mismatches, 1u) << r;
  ASSERT_EQ(r.first_mismatches.size(), 1u);
  const std::string got = r.first_mismatches[0].got[0];
  EXPECT_EQ(got.size(), 8u);
  // The two languages spell an unknown bit differently, so the test asks only that none of the
  // eight characters is a 0 or a 1.
  EXPECT_EQ(got.find_first_of("01"), std::string::npos) << got;
}

TEST_P(CheckLang, MissingSimulatorFailsWithItsName) {
  ht::Tools tools;
  // Both simulators get the same missing name, so the expectations below hold for either language.
  tools.iverilog = tools.ghdl = "hdlt-no-such-tool";
  ht::ScratchDir dir;
  const std::string file = GetParam() == Lang::Verilog ? "adder8.v" : "adder8.vhd";
  ht::CheckResult r = GetParam() == Lang::Verilog
                          ? ht::check_verilog(adder(false, 0), {hdl_fixture(file)}, dir.path(), tools)
                          : ht::check_vhdl(adder(false, 0), {hdl_fixture(file)}, dir.path(), tools);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.missing_tool, "hdlt-no-such-tool");
  EXPECT_NE(r.report().find("'hdlt-no-such-tool' was not found"), std::string::npos) << r;
}

// The adder with enable and clear driven by the check: stalls of one and
// of several cycles, two clear pulses, and both together.
ht::OperatorTest controlled_adder(const std::string& top) {
  // Starts from the unregistered adder because the registered one holds its enable and reset at
  // fixed values; here the check itself must drive en and clr.
  ht::OperatorTest t = adder(false, 2);
  t.design.top = top;
  t.design.outputs = {Port::vec("s", 8), Port::bit("co")};
  t.design.clock = "clk";
  t.design.clock_enable = "en";
  t.design.clear = "clr";
  t.random_vectors = 60;
  // 3 and 40 stand alone, while 10, 11 and 12 make one stall of three cycles.
  t.stalls = {3, 10, 11, 12, 40};
  t.clears = {20, 50};
  // The values the outputs must show after a clear, one per output and of the same width;
  // InconsistentControlsThrow relies on a list of the wrong length being refused.
  t.cleared = {Bits(8, 0), Bits(1, 0)};
  return t;
}

TEST(CheckControls, StallsHoldAndClearsClearEveryOutput) {
  // The hold and clear_output numbers become the two parameters of adder8_ce. A design that
  // ignores its enable must fail when stalled but pass when only cleared, and one that ignores its
  // clear the other way round. This shows that each control is tested by its own stimulus.
  struct {
    const char* top;
    int hold, clear_output;
    bool stalls, clears, ok;
  } cases[] = {{"adder8_ce", 1, 1, true, true, true},   {"adder8_ce", 1, 1, true, false, true},
               {"no_hold", 0, 1, true, false, false},   {"no_hold", 0, 1, false, true, true},
               {"no_clear", 1, 0, false, true, false},  {"no_clear", 1, 0, true, false, true}};
  for (bool vhdl : {false, true})
    for (const auto& c : cases) {
      ht::OperatorTest t = controlled_adder(c.top);
      if (!c.stalls) t.stalls.clear();
      if (!c.clears) t.clears.clear();
      ht::ScratchDir dir;
      std::vector<std::string> files = {hdl_fixture(vhdl ? "adder8_ce.vhd" : "adder8_ce.v")};
      const std::string generics = std::to_string(c.hold) + ", " + std::to_string(c.clear_output);
      // Only the variants need a wrapper: a module named after the top that sets the parameters by
      // position, #(0, 1) for no_hold and #(1, 0) for no_clear. With 1 and 1, adder8_ce is the top
      // itself.
      if ((c.hold == 0 || c.clear_output == 0) && !vhdl)
        files.push_back(dir.write("variant.v", std::string("module ") + c.top +
                                                   " (clk, en, clr, a, b, ci, s, co);\n"
                                                   "  input clk, en, clr, ci;\n  input [7:0] a, b;\n"
                                                   "  output [7:0] s;\n  output co;\n  adder8_ce #(" +
                                                   generics + ") core (clk, en, clr, a, b, ci, s, co);\nendmodule\n"));
      // The wrapper goes after the fixture in the list because VHDL needs the entity adder8_ce
      // analysed before an architecture instantiates it.
      if ((c.hold == 0 || c.clear_output == 0) && vhdl)
        files.push_back(dir.write("variant.vhd",
                                  std::string("library ieee;\nuse ieee.std_logic_1164.all;\nentity ") + c.top +
                                      " is\n  port (clk, en, clr, ci : in std_logic; a, b : in std_logic_vector(7 "
                                      "downto 0);\n        s : out std_logic_vector(7 downto 0); co : out "
                                      "std_logic);\nend entity;\narchitecture wrap of " + c.top +
                                      " is\nbegin\n  core : entity work.adder8_ce generic map (" + generics +
                                      ")\n    port map (clk, en, clr, ci, a, b, s, co);\nend architecture;\n"));
      ht::CheckResult r = vhdl ? ht::check_vhdl(t, files, dir.path()) : ht::check_verilog(t, files, dir.path());
      HDL_TESTING_SKIP_IF_MISSING(r);
      EXPECT_EQ(r.ok, c.ok) << (vhdl ? "VHDL " : "Verilog ") << c.top << " stalls " << c.stalls << " clears "
                            << c.clears << "\n" << r;
      // There are 4 corner cases and 60 random vectors. Two clears at latency 2 lose 2 * 2 = 4 of
      // these 64, so 60 are compared; stalls only delay results and lose none.
      if (c.ok) {
        // Each clear loses the two vectors in flight.
        EXPECT_EQ(r.checked, r.vectors - (c.clears ? 4 : 0)) << c.top;
      } else {
        EXPECT_GT(r.mismatches, 0u) << c.top;
      }
    }
}

TEST(CheckControls, InconsistentControlsThrow) {
  ht::ScratchDir dir;
  // The stalls stay in place with no enable to apply them through. The clears are emptied so that
  // they play no part in the refusal.
  ht::OperatorTest no_enable = controlled_adder("adder8_ce");
  no_enable.design.clock_enable.clear();
  no_enable.clears.clear();
  ht::OperatorTest no_latency = controlled_adder("adder8_ce");
  no_latency.design.latency = 0;
  ht::OperatorTest cleared_widths = controlled_adder("adder8_ce");
  // One cleared value for two outputs.
  cleared_widths.cleared = {Bits(8, 0)};
  // There is no skip for a missing simulator: the exception must come whether or not one is
  // installed, and the empty file list is never compiled.
  for (const ht::OperatorTest* t : {&no_enable, &no_latency, &cleared_widths})
    for (bool vhdl : {false, true})
      EXPECT_THROW(vhdl ? ht::check_vhdl(*t, {}, dir.path()) : ht::check_verilog(*t, {}, dir.path()),
                   std::invalid_argument);
}

// Checks sharing one simulation: passing and failing ones, with and without
// a clock, of different lengths, with stalls and clears, each judged as it
// is alone.
class CheckTogether : public ::testing::TestWithParam<Lang> {};

TEST_P(CheckTogether, EachCheckIsJudgedAsAlone) {
  const bool vhdl = GetParam() == Lang::Vhdl;
  const std::string ext = vhdl ? ".vhd" : ".v";
  ht::ScratchDir dir;
  std::ifstream bad_in(hdl_fixture("adder8_bad" + ext));
  std::ostringstream bad_text;
  bad_text << bad_in.rdbuf();
  // The faulty fixture declares its module as adder8, which would clash with the good adder8 in a
  // shared simulation, so a renamed copy is made. The word boundaries keep longer names that
  // merely begin with adder8 unchanged, since an underscore counts as a word character.
  const std::string bad =
      dir.write("adder8_bad" + ext, std::regex_replace(bad_text.str(), std::regex("\\badder8\\b"), "adder8_bad"));
  const std::string no_hold =
      vhdl ? dir.write("no_hold.vhd",
                       "library ieee;\nuse ieee.std_logic_1164.all;\nentity no_hold is\n"
                       "  port (clk, en, clr, ci : in std_logic; a, b : in std_logic_vector(7 downto 0);\n"
                       "        s : out std_logic_vector(7 downto 0); co : out std_logic);\nend entity;\n"
                       "architecture wrap of no_hold is\nbegin\n"
                       "  core : entity work.adder8_ce generic map (0, 1)\n"
                       "    port map (clk, en, clr, ci, a, b, s, co);\nend architecture;\n")
           : dir.write("no_hold.v",
                       "module no_hold (clk, en, clr, a, b, ci, s, co);\n"
                       "  input clk, en, clr, ci;\n  input [7:0] a, b;\n"
                       "  output [7:0] s;\n  output co;\n"
                       "  adder8_ce #(0, 1) core (clk, en, clr, a, b, ci, s, co);\nendmodule\n");
  // The files are kept per entry so that the check can be run alone with just what it needs.
  struct Entry {
    ht::OperatorTest test;
    std::vector<std::string> files;
    bool ok;
  };
  ht::OperatorTest wrong = adder(false, 0);
  wrong.design.top = "adder8_bad";
  ht::OperatorTest stalled_only = controlled_adder("no_hold");
  stalled_only.clears.clear();
  ht::OperatorTest longer = controlled_adder("adder8_ce");
  // 304 vectors against 64 in the other controlled check, so the shared simulation has to go on
  // after its shorter checks are finished.
  longer.random_vectors = 300;
  // The order matters: the last expectation of this test refers to entries 4 and 7 by index.
  const std::vector<Entry> entries = {
      {adder(false, 0), {hdl_fixture("adder8" + ext)}, true},
      {adder(true, 2), {hdl_fixture("adder8_reg" + ext)}, true},
      {wrong, {bad}, false},
      {adder(true, 3), {hdl_fixture("adder8_reg" + ext)}, false},
      {longer, {hdl_fixture("adder8_ce" + ext)}, true},
      {stalled_only, {hdl_fixture("adder8_ce" + ext), no_hold}, false},
      {wide_xor(), {hdl_fixture("wide_xor" + ext)}, true},
      {controlled_adder("adder8_ce"), {hdl_fixture("adder8_ce" + ext)}, true},
  };
  std::vector<ht::OperatorTest> tests;
  std::vector<std::string> sources;
  for (const Entry& e : entries) {
    tests.push_back(e.test);
    // Several entries share a fixture, and a file given twice would define its modules twice.
    // Keeping the order of first appearance also leaves adder8_ce ahead of the no_hold wrapper
    // that uses it.
    for (const std::string& f : e.files)
      if (std::find(sources.begin(), sources.end(), f) == sources.end()) sources.push_back(f);
  }
  const std::vector<ht::CheckResult> together = vhdl ? ht::check_vhdl_together(tests, sources, dir.path())
                                                     : ht::check_verilog_together(tests, sources, dir.path());
  ASSERT_EQ(together.size(), entries.size());
  // The checks share one simulator run, so looking at the first result is enough to tell that the
  // tool is missing.
  HDL_TESTING_SKIP_IF_MISSING(together[0]);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    SCOPED_TRACE("check " + std::to_string(k));
    // A directory of its own keeps the files of this run apart from those of the shared one.
    ht::ScratchDir own;
    const ht::CheckResult alone = vhdl ? ht::check_vhdl(entries[k].test, entries[k].files, own.path())
                                       : ht::check_verilog(entries[k].test, entries[k].files, own.path());
    const ht::CheckResult& r = together[k];
    EXPECT_EQ(r.ok, entries[k].ok) << r;
    EXPECT_EQ(r.ok, alone.ok) << r << alone;
    EXPECT_EQ(r.failure, alone.failure);
    EXPECT_EQ(r.vectors, alone.vectors);
    EXPECT_EQ(r.checked, alone.checked);
    EXPECT_EQ(r.mismatches, alone.mismatches);
    // Stops the test on a difference, since the loop below indexes both lists with the same m.
    ASSERT_EQ(r.first_mismatches.size(), alone.first_mismatches.size()) << r << alone;
    for (std::size_t m = 0; m < r.first_mismatches.size(); ++m) {
      EXPECT_EQ(r.first_mismatches[m].vector, alone.first_mismatches[m].vector);
      EXPECT_EQ(r.first_mismatches[m].got, alone.first_mismatches[m].got);
    }
    // Another check's lines never reach this one's output.
    EXPECT_EQ(r.output.find("hdlt#"), std::string::npos) << r.output;
  }
  // Both lose four vectors to their clears: 304 - 4 = 300 compared against 64 - 4 = 60. Equal
  // counts would mean that the longer check was cut short.
  EXPECT_GT(together[4].checked, together[7].checked);
}

INSTANTIATE_TEST_SUITE_P(Langs, CheckTogether, ::testing::Values(Lang::Verilog, Lang::Vhdl),
                         [](const auto& info) {
                           return std::string(info.param == Lang::Verilog ? "Verilog" : "Vhdl");
                         });

// A design that does not compile fails every check of the simulation, and a
// missing simulator is named in each result.
TEST(CheckTogetherRun, FailedCompilationOrMissingToolFailsEveryCheck) {
  ht::ScratchDir dir;
  const std::vector<ht::OperatorTest> tests = {adder(false, 0), adder(true, 2)};
  // Neither design is at fault here: the unrelated file with the syntax error breaks the one
  // compilation that both checks depend on.
  std::vector<ht::CheckResult> r =
      ht::check_verilog_together(tests, {hdl_fixture("adder8.v"), hdl_fixture("syntax_error.v")}, dir.path());
  ASSERT_EQ(r.size(), 2u);
  HDL_TESTING_SKIP_IF_MISSING(r[0]);
  for (const ht::CheckResult& c : r) {
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.failure, "a tool step failed");
  }
  ht::Tools tools;
  tools.iverilog = "no-such-iverilog-program";
  r = ht::check_verilog_together(tests, {hdl_fixture("adder8.v"), hdl_fixture("adder8_reg.v")}, dir.path(), tools);
  ASSERT_EQ(r.size(), 2u);
  for (const ht::CheckResult& c : r) {
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.missing_tool, "no-such-iverilog-program");
  }
  // No tests give an empty result, not an error.
  EXPECT_TRUE(ht::check_verilog_together({}, {hdl_fixture("adder8.v")}, dir.path()).empty());
}

TEST(CheckVhdl, StandardIsSelectable) {
  ht::ScratchDir dir;
  ht::Tools tools;
  tools.vhdl_std = "08";
  ht::CheckResult r = ht::check_vhdl(adder(true, 2), {hdl_fixture("adder8_reg.vhd")}, dir.path(), tools);
  HDL_TESTING_SKIP_IF_MISSING(r);
  EXPECT_TRUE(r.ok) << r;
  // The adder also passes under the default standard, so the verdict does not show that the
  // setting took effect; the option in the recorded output does.
  EXPECT_NE(r.output.find("--std=08"), std::string::npos) << r.output;

  // GHDL knows no such standard, so its first step fails. The report must show the option, which
  // lets a reader find the cause.
  tools.vhdl_std = "99";
  r = ht::check_vhdl(adder(true, 2), {hdl_fixture("adder8_reg.vhd")}, dir.path(), tools);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failure, "a tool step failed");
  EXPECT_NE(r.report().find("--std=99"), std::string::npos) << r;
}

INSTANTIATE_TEST_SUITE_P(Langs, CheckLang, ::testing::Values(Lang::Verilog, Lang::Vhdl),
                         [](const auto& info) {
                           return std::string(info.param == Lang::Verilog ? "Verilog" : "Vhdl");
                         });

// Descriptions that cannot produce a meaningful testbench are refused before
// any tool runs.
TEST(CheckDescription, InconsistentDescriptionsThrow) {
  // A plain function pointer is enough for spoil because the lambdas below capture nothing.
  struct Bad {
    const char* what;
    void (*spoil)(ht::OperatorTest&);
  };
  // Each entry spoils one aspect of an otherwise valid adder. For example, the duplicate port
  // renames output s to a, which is already an input, and the wide scalar marks the 8-bit a as a
  // single bit.
  const Bad cases[] = {
      {"latency without clock", [](ht::OperatorTest& t) { t.design.latency = 1; }},
      {"zero-width port", [](ht::OperatorTest& t) { t.design.inputs[0].width = 0; }},
      {"wide scalar", [](ht::OperatorTest& t) { t.design.inputs[0].scalar = true; }},
      {"duplicate port", [](ht::OperatorTest& t) { t.design.outputs[0].name = "a"; }},
      {"corner case width", [](ht::OperatorTest& t) { t.corner_cases[0][0] = Bits(9); }},
      {"corner case count", [](ht::OperatorTest& t) { t.corner_cases[0].pop_back(); }},
      {"no vectors",
       [](ht::OperatorTest& t) {
         t.corner_cases.clear();
         t.random_vectors = 0;
       }},
      {"model width",
       [](ht::OperatorTest& t) {
         // Nine bits for the 8-bit output s. This shows only once the model is called, unlike a
         // wrong port or corner case, which the description itself reveals.
         t.model = [](const std::vector<Bits>&) { return std::vector<Bits>{Bits(9), Bits(1)}; };
       }},
      {"model count",
       [](ht::OperatorTest& t) {
         t.model = [](const std::vector<Bits>&) { return std::vector<Bits>{Bits(8)}; };
       }},
  };
  ht::ScratchDir dir;
  for (const Bad& b : cases) {
    // Built afresh for each entry, so one spoiled field cannot carry over and cause the next
    // exception.
    ht::OperatorTest t = adder(false, 0);
    b.spoil(t);
    EXPECT_THROW(ht::check_verilog(t, {hdl_fixture("adder8.v")}, dir.path()),
                 std::invalid_argument)
        << b.what;
  }
}

}  // namespace
