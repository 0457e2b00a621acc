#include "fixtures.h"
#include "hdl_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace ht = hdl_testing;
namespace fs = std::filesystem;

namespace {

bool contains(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// A stand-in for a tool in dir: a shell script that prints what it sees of
// its environment, as `echo_line` (shell text) says.
std::string fake_tool(const ht::ScratchDir& dir, const std::string& name, const std::string& echo_line) {
  const std::string fake = dir.write(name, "#!/bin/sh\necho \"" + echo_line + "\"\n");
  fs::permissions(fake, fs::perms::owner_exec, fs::perm_options::add);
  return fake;
}

struct LintCase {
  const char* name;
  const char* file;
  ht::LintOptions options;
  bool ok;
  const char* error;    // text expected in an error line, or ""
  const char* warning;  // text expected in a warning line, or "" for none at all
};

void PrintTo(const LintCase& c, std::ostream* os) { *os << c.name; }

class Lint : public ::testing::TestWithParam<LintCase> {};

TEST_P(Lint, SeparatesErrorsFromWarnings) {
  const LintCase& c = GetParam();
  ht::ScratchDir dir;
  ht::LintResult r = ht::lint_verilog({hdl_fixture(c.file)}, c.options, dir.path());
  HDL_TESTING_SKIP_IF_MISSING(r);
  EXPECT_EQ(r.ok, c.ok) << r.output;
  if (*c.error) EXPECT_TRUE(contains(r.errors, c.error)) << r.output;
  else EXPECT_TRUE(r.errors.empty()) << r.output;
  if (*c.warning) EXPECT_TRUE(contains(r.warnings, c.warning)) << r.output;
  else EXPECT_TRUE(r.warnings.empty()) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Lint,
    ::testing::Values(
        LintCase{"CleanWithAllWarnings", "adder8.v", {"", true, {}}, true, "", ""},
        LintCase{"SyntaxError", "syntax_error.v", {}, false, "syntax_error.v:5", ""},
        LintCase{"UnusedInputWarnsUnderWall", "unused_input.v", {"", true, {}}, true, "",
                 "UNUSEDSIGNAL"},
        LintCase{"IgnoredCategoryIsDropped", "unused_input.v", {"", true, {"UNUSEDSIGNAL"}},
                 true, "", ""},
        LintCase{"UnusedIsQuietWithoutWall", "unused_input.v", {}, true, "", ""},
        LintCase{"UnknownTopIsAnError", "adder8.v", {"no_such_module", false, {}}, false,
                 "no_such_module", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The linter is started through a shell that raises its stack limit: file
// names with spaces, quotes and shell syntax still reach it unchanged, and
// its verdict still decides.  (A '$' is the linter's own: it reads
// $NAME in a file name as an environment variable.)
TEST(LintRunner, TakesFilesWhoseNamesAShellWouldMangle) {
  ht::ScratchDir dir;
  const std::string clean =
      dir.write("a b'(false);*.v", "module clean (input a, output b);\n  assign b = a;\nendmodule\n");
  const ht::LintResult good = ht::lint_verilog({clean}, {"clean", false, {}}, dir.path());
  HDL_TESTING_SKIP_IF_MISSING(good);
  EXPECT_TRUE(good.ok) << good.output;
  EXPECT_TRUE(good.errors.empty()) << good.output;
  EXPECT_TRUE(good.warnings.empty()) << good.output;
  const std::string broken =
      dir.write("c \"d\" `x` | e.v", "module broken (input a, output b);\n  assign b = a\nendmodule\n");
  const ht::LintResult bad = ht::lint_verilog({broken}, {"broken", false, {}}, dir.path());
  EXPECT_FALSE(bad.ok) << bad.output;
  EXPECT_TRUE(contains(bad.errors, "unexpected endmodule")) << bad.output;
}

// A lint that the linter breaks off with an internal error runs once more
// without its data-flow optimiser (Verilator 5.006 stops so on some legal
// designs), and the second run's verdict is the lint's; a lint with an
// ordinary error runs once, and so does one that leaves out the
// combinational-loop warnings (it runs without the optimiser at once).
TEST(LintRunner, RunsAgainWithoutTheDataFlowOptimiserAfterAnInternalError) {
  ht::ScratchDir dir;
  const std::string crash =
      "echo \"%Error: Internal Error: d.v:3:5: ../V3Number.cpp:935: toUQuad with 4-state\"; exit 1\n";
  const std::string fine_without_optimiser = "for a; do [ \"$a\" = -fno-dfg ] && exit 0; done\n";
  const struct {
    const char* name;
    std::string script;  // of the stand-in linter
    bool ok;
    std::size_t runs;
    const char* error;  // in an error line, "" for none
    std::vector<std::string> ignore = {};
  } cases[] = {
      {"OptimiserCrash", fine_without_optimiser + crash, true, 2, ""},
      {"CrashWithoutTheOptimiserToo", crash, false, 2, "Internal Error"},
      {"OrdinaryError", "echo \"%Error: d.v:3:5: syntax error, unexpected endmodule\"; exit 1\n", false, 1,
       "syntax error"},
      {"LoopsLeftOut", fine_without_optimiser + crash, true, 1, "", {"UNOPTFLAT"}},
      {"LoopsLeftOutCrashToo", crash, false, 1, "Internal Error", {"UNOPTFLAT"}},
  };
  const std::string design = dir.write("d.v", "module d;\nendmodule\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fake = dir.write(c.name, "#!/bin/sh\n" + c.script);
    fs::permissions(fake, fs::perms::owner_exec, fs::perm_options::add);
    ht::Tools tools;
    tools.verilator = fake;
    const ht::LintResult r = ht::lint_verilog({design}, {"d", false, c.ignore}, dir.path(), tools);
    EXPECT_EQ(r.ok, c.ok) << r.output;
    std::size_t runs = 0;  // each run's command line begins with "$ "
    for (std::size_t at = r.output.find("$ "); at != std::string::npos; at = r.output.find("\n$ ", at + 1)) ++runs;
    EXPECT_EQ(runs, c.runs) << r.output;
    if (*c.error) EXPECT_TRUE(contains(r.errors, c.error)) << r.output;
    else EXPECT_TRUE(r.errors.empty()) << r.output;
  }
}

// Several designs linted at once, each from its own top down, beside a
// library whose unused module the linter cannot elaborate at its defaults
// (the division by its default width of 0 stops Verilator 5.006 with an
// internal error).
const char* kLibrary = R"(
module leaf #(parameter W = 0) (input [W-1:0] a, output [W-1:0] y);
  assign y = a;
endmodule
module unused_core #(parameter W = 0) (input tri0 [W-1:0] a, output y);
  localparam integer N = 8 / W;
  wire [N-1:0] z;
  assign y = a[0];
endmodule
)";

struct DesignsCase {
  const char* name;
  const char* design;  // written as d.v beside a sound design e.v
  std::vector<std::string> tops;
  bool all_warnings;
  bool ok;
  const char* found;  // text expected in an error line, else in the output; "" for none
};

void PrintTo(const DesignsCase& c, std::ostream* os) { *os << c.name; }

class LintDesigns : public ::testing::TestWithParam<DesignsCase> {};

TEST_P(LintDesigns, ElaborateWhatTheDesignsUse) {
  const DesignsCase& c = GetParam();
  ht::ScratchDir dir;
  const std::vector<std::string> files = {
      dir.write("lib.v", kLibrary), dir.write("d.v", c.design),
      dir.write("e.v", "module e (input [1:0] a, output [1:0] y);\n"
                       "  leaf #(.W(2)) u (.a(a), .y(y));\nendmodule\n")};
  ht::LintResult r = ht::lint_verilog_designs(files, c.tops, {"", c.all_warnings, {}}, dir.path());
  HDL_TESTING_SKIP_IF_MISSING(r);
  EXPECT_EQ(r.ok, c.ok) << r.output;
  if (!c.ok && *c.found) {
    EXPECT_TRUE(contains(r.errors, c.found) || r.output.find(c.found) != std::string::npos) << r.output;
  }
  // Warnings about the wrapper's open ports are not the designs' own.
  EXPECT_FALSE(contains(r.warnings, "lint_designs.v")) << r.output;
  if (c.ok && c.all_warnings) {
    EXPECT_TRUE(contains(r.warnings, "UNUSEDSIGNAL")) << r.output;
  }
}

const char* kSound = "module d (input [3:0] a, output [3:0] y);\n  leaf #(.W(4)) u (.a(a), .y(y));\nendmodule\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, LintDesigns,
    ::testing::Values(
        DesignsCase{"SoundDesignsBesideAnUnusedCore", kSound, {"d", "e"}, false, true, ""},
        DesignsCase{"DesignsOwnWarningsKept",
                    "module d (input [3:0] a, input b, output [3:0] y);\n"
                    "  leaf #(.W(4)) u (.a(a), .y(y));\nendmodule\n",
                    {"d", "e"}, true, true, ""},
        DesignsCase{"UndeclaredSignal",
                    "module d (input [3:0] a, output [3:0] y);\n"
                    "  wire [3:0] b = a ^ undeclared_net;\n"
                    "  leaf #(.W(4)) u (.a(b), .y(y));\nendmodule\n",
                    {"d", "e"}, false, false, "undeclared_net"},
        DesignsCase{"PortThatDoesNotExist",
                    "module d (input [3:0] a, output [3:0] y);\n"
                    "  leaf #(.W(4)) u (.a(a), .no_such_port(a), .y(y));\nendmodule\n",
                    {"d", "e"}, false, false, "no_such_port"},
        DesignsCase{"TopNotAmongTheFiles", kSound, {"d", "missing_top"}, false, false, "missing_top"},
        DesignsCase{"TopNoIdentifier", kSound, {"d", "e; initial $finish"}, false, false,
                    "cannot instantiate a top named"},
        DesignsCase{"NoTop", kSound, {}, false, false, "no design to lint"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same files with every module a top: the unused core is elaborated at
// its defaults, and the lint fails for a module no design uses.
TEST(LintDesignsControl, EveryModuleATopElaboratesTheUnusedCore) {
  ht::ScratchDir dir;
  ht::LintResult r = ht::lint_verilog({dir.write("lib.v", kLibrary), dir.write("d.v", kSound)}, {"", false, {"MULTITOP"}},
                                      dir.path());
  HDL_TESTING_SKIP_IF_MISSING(r);
  EXPECT_FALSE(r.ok) << r.output;
  EXPECT_TRUE(contains(r.errors, "lib.v")) << r.output;
}

// File names reach the tools as plain arguments: spaces, quotes and shell
// syntax in them change nothing.
TEST(Icarus, RunsFilesWhoseNamesAShellWouldMangle) {
  ht::ScratchDir dir;
  std::string file = dir.write("a b'$(false);*.v",
                               "module hello;\n"
                               "  initial begin $display(\"hello from %0d\", 6 * 7); $finish; end\n"
                               "endmodule\n");
  ht::ToolResult r = ht::run_icarus({file}, "hello", dir.path());
  HDL_TESTING_SKIP_IF_MISSING(r);
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_NE(r.output.find("hello from 42"), std::string::npos) << r.output;
  // The simulation's command line, as the next test looks for it.
  EXPECT_NE(r.output.find(" vvp -n "), std::string::npos) << r.output;
}

TEST(Icarus, CompileErrorStopsBeforeSimulation) {
  ht::ScratchDir dir;
  ht::ToolResult r = ht::run_icarus({hdl_fixture("syntax_error.v")}, "broken", dir.path());
  HDL_TESTING_SKIP_IF_MISSING(r);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("syntax_error.v:5"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(" vvp -n "), std::string::npos) << r.output;
}

// Registers in several instances on one clock, a net that nothing reads
// (its expression a net of the compiler's own) and a bench that prints the
// state on every clock.
const char* kUnusedNetDesign = R"(
module stage (input clk, input [7:0] d, output reg [7:0] q);
  wire [7:0] mixed = d ^ 8'h5a;
  always @(posedge clk) q <= d + 8'd3;
endmodule
module bench;
  reg clk = 0;
  reg [7:0] seed = 8'd1;
  wire [7:0] a, b, c;
  stage s0 (.clk(clk), .d(seed), .q(a));
  stage s1 (.clk(clk), .d(a), .q(b));
  stage s2 (.clk(clk), .d(b), .q(c));
  integer n;
  initial begin
    for (n = 0; n < 12; n = n + 1) begin
      #5 clk = 1; #5 clk = 0; seed = seed * 8'd7 + 8'd1;
      $display("V %0d %h %h %h", n, a, b, c);
    end
    $finish;
  end
endmodule
)";

std::string printed_values(const std::string& output) {
  std::string values;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("V ", 0) == 0) values += line + "\n";
  return values;
}

// The nets a simulation image declares.
std::size_t nets_in_image(const std::string& path) {
  std::ifstream in(path);
  std::size_t nets = 0;
  std::string line;
  while (std::getline(in, line)) nets += line.find(" .net") != std::string::npos;
  return nets;
}

// Compiled without the pass that drops unused nets, the image keeps them
// and the run prints the same; twice in one directory reuses the setup; a
// missing program is still named; a compile error still stops the run.
TEST(Icarus, KeepingUnusedNetsChangesTheImageNotTheRun) {
  ht::ScratchDir usual, keeping;
  const std::string file = usual.write("stages.v", kUnusedNetDesign);
  const ht::ToolResult dropped = ht::run_icarus({file}, "bench", usual.path());
  HDL_TESTING_SKIP_IF_MISSING(dropped);
  ASSERT_TRUE(dropped.ok) << dropped.output;
  ht::Tools keep;
  keep.icarus_drop_unused_nets = false;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const ht::ToolResult kept = ht::run_icarus({file}, "bench", keeping.path(), keep);
    ASSERT_TRUE(kept.ok) << kept.output;
    EXPECT_EQ(printed_values(kept.output), printed_values(dropped.output));
    EXPECT_NE(kept.output.find(" -B"), std::string::npos) << kept.output;
  }
  const std::string values = printed_values(dropped.output);
  EXPECT_EQ(std::count(values.begin(), values.end(), '\n'), 12) << dropped.output;
  const std::size_t nets = nets_in_image(usual.file("bench.vvp"));
  EXPECT_GT(nets, 0u);
  EXPECT_GT(nets_in_image(keeping.file("bench.vvp")), nets);

  ht::Tools absent = keep;
  absent.iverilog = "hdlt-no-such-tool";
  const ht::ToolResult no_compiler = ht::run_icarus({file}, "bench", keeping.path(), absent);
  EXPECT_FALSE(no_compiler.ok);
  EXPECT_EQ(no_compiler.missing_tool, "hdlt-no-such-tool");
  absent = keep;
  absent.vvp = keeping.file("not-there/vvp");
  const ht::ToolResult no_simulator = ht::run_icarus({file}, "bench", keeping.path(), absent);
  EXPECT_FALSE(no_simulator.ok);
  EXPECT_EQ(no_simulator.missing_tool, absent.vvp);

  const ht::ToolResult broken = ht::run_icarus({hdl_fixture("syntax_error.v")}, "broken", keeping.path(), keep);
  EXPECT_FALSE(broken.ok);
  EXPECT_NE(broken.output.find("syntax_error.v:5"), std::string::npos) << broken.output;
  EXPECT_EQ(broken.output.find("$ vvp"), std::string::npos) << broken.output;
}

// An entity with a free-running clock never ends by itself.
const char* kForever = R"(
library ieee;
use ieee.std_logic_1164.all;
entity forever is
end entity forever;
architecture sim of forever is
  signal clk : std_logic := '0';
begin
  clk <= not clk after 5 ns;
  process
  begin
    wait for 20 ns;
    report "reached 20 ns";
    wait;
  end process;
end architecture sim;
)";

TEST(Ghdl, StopTimeEndsAnEndlessRun) {
  ht::ScratchDir dir;
  std::string file = dir.write("forever.vhd", kForever);
  ht::ToolResult r = ht::run_ghdl({file}, "forever", dir.path(), {}, "100ns");
  HDL_TESTING_SKIP_IF_MISSING(r);
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_NE(r.output.find("reached 20 ns"), std::string::npos) << r.output;
}

TEST(Ghdl, RunPastTheTimeoutIsKilled) {
  ht::ScratchDir dir;
  std::string file = dir.write("forever.vhd", kForever);
  ht::Tools tools;
  tools.timeout_seconds = 1;
  ht::ToolResult r = ht::run_ghdl({file}, "forever", dir.path(), tools);
  HDL_TESTING_SKIP_IF_MISSING(r);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("killed after 1 s"), std::string::npos) << r.output;
}

TEST(Ghdl, AnalysisErrorIsReported) {
  ht::ScratchDir dir;
  std::string file = dir.write("bad.vhd", "entity bad is\nend entity;\narchitecture a of bad is\nbegin\n  x <= ;\nend;\n");
  ht::ToolResult r = ht::run_ghdl({file}, "bad", dir.path());
  HDL_TESTING_SKIP_IF_MISSING(r);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("bad.vhd:5"), std::string::npos) << r.output;
}

// The operator check of xor_user.vhd, which takes its XOR from the cell
// library: y = a xor b on four bits, over 40 random vectors.
ht::OperatorTest xor_user_test() {
  ht::OperatorTest test;
  test.design.top = "xor_user";
  test.design.inputs = {ht::Port::vec("a", 4), ht::Port::vec("b", 4)};
  test.design.outputs = {ht::Port::vec("y", 4)};
  test.model = [](const std::vector<ht::Bits>& in) {
    return std::vector<ht::Bits>{ht::Bits(4, in[0].to_u64() ^ in[1].to_u64())};
  };
  test.random_vectors = 40;
  return test;
}

// A design that names a cell through `LIBRARY cells; USE cells.cell_pkg.all`
// simulates once the library is analysed into its own directory; the
// operator check takes the libraries through Tools as well.
TEST(GhdlLibraries, DesignReachesACellLibraryThroughItsPackage) {
  ht::ScratchDir dir;
  const ht::OperatorTest test = xor_user_test();
  ht::Tools tools;
  tools.vhdl_libraries = {{"cells", {hdl_fixture("xor_cell.vhd")}}};
  ht::CheckResult r = ht::check_vhdl(test, {hdl_fixture("xor_user.vhd")}, dir.path(), tools);
  HDL_TESTING_SKIP_IF_MISSING(r);
  EXPECT_TRUE(r.ok) << r;
  EXPECT_EQ(r.checked, 40u) << r;
  // The library went to its own directory, not into the work library.
  EXPECT_TRUE(fs::exists(dir.file("ghdl-lib-cells"))) << r;
}

// The libraries are analysed once per process: a second run with the same
// libraries gets them without a GHDL step and still simulates right, and a
// library file changed in between (here into a wrong cell) is analysed
// afresh, so that the run sees the change.
TEST(GhdlLibraries, SameLibrariesAreAnalysedOnceUntilAFileChanges) {
  ht::ScratchDir dir;
  std::ifstream in(hdl_fixture("xor_cell.vhd"));
  const std::string cell_text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string cell = dir.write("xor_cell.vhd", cell_text);
  const ht::OperatorTest test = xor_user_test();
  ht::Tools tools;
  tools.vhdl_libraries = {{"cells", {cell}}};
  auto check = [&](const std::string& run) {
    fs::create_directories(dir.file(run));
    return ht::check_vhdl(test, {hdl_fixture("xor_user.vhd")}, dir.file(run), tools);
  };
  const struct {
    const char* run;
    const char* xor_operator;  // what the cell computes
    bool analysed, ok;
  } runs[] = {{"first", "xor", true, true}, {"again", "xor", false, true}, {"changed", "xnor", true, false}};
  for (const auto& c : runs) {
    SCOPED_TRACE(c.run);
    std::string text = cell_text;
    text.replace(text.find("a xor b"), 7, std::string("a ") + c.xor_operator + " b");
    if (text != cell_text) dir.write("xor_cell.vhd", text);
    ht::CheckResult r = check(c.run);
    HDL_TESTING_SKIP_IF_MISSING(r);
    EXPECT_EQ(r.ok, c.ok) << r;
    EXPECT_EQ(r.output.find("--work=cells") != std::string::npos, c.analysed) << r.output;
    EXPECT_TRUE(fs::exists(dir.file(std::string(c.run) + "/ghdl-lib-cells/cells-obj93.cf"))) << r.output;
  }
}

TEST(GhdlLibraries, MissingLibraryFileFailsWithTheToolOutput) {
  ht::ScratchDir dir;
  ht::Tools tools;
  const std::string absent = dir.file("no_such_cells.vhd");
  tools.vhdl_libraries = {{"cells", {absent}}};
  ht::ToolResult r = ht::run_ghdl({hdl_fixture("xor_user.vhd")}, "xor_user", dir.path(), tools);
  HDL_TESTING_SKIP_IF_MISSING(r);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("--work=cells"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("no_such_cells.vhd"), std::string::npos) << r.output;
  // The design is never analysed against a half-built library.
  EXPECT_EQ(r.output.find("xor_user.vhd"), std::string::npos) << r.output;
}

// Without the library the design does not analyse: the search path is what
// makes the first test pass.
TEST(GhdlLibraries, DesignWithoutItsLibraryDoesNotAnalyse) {
  ht::ScratchDir dir;
  ht::ToolResult r = ht::run_ghdl({hdl_fixture("xor_user.vhd")}, "xor_user", dir.path());
  HDL_TESTING_SKIP_IF_MISSING(r);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("cells"), std::string::npos) << r.output;
}

// A library name ends up in a path and an option: anything but a plain
// identifier is refused before a tool runs.
TEST(GhdlLibraries, LibraryNameThatIsNotAnIdentifierIsRefused) {
  ht::ScratchDir dir;
  ht::Tools tools;
  tools.vhdl_libraries = {{"../up", {hdl_fixture("xor_cell.vhd")}}};
  ht::ToolResult r = ht::run_ghdl({hdl_fixture("xor_user.vhd")}, "xor_user", dir.path(), tools);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("invalid VHDL library name '../up'"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(dir.path() + "/../up"));
}

// Extra flags reach every step: a design using a package that only exists
// under -fsynopsys analyses, elaborates and runs.
TEST(GhdlFlags, ExtraFlagsReachEveryStep) {
  ht::ScratchDir dir;
  std::string file = dir.write("count.vhd", R"(library ieee;
use ieee.std_logic_1164.all;
use ieee.std_logic_unsigned.all;
entity count is
end entity count;
architecture sim of count is
  signal x : std_logic_vector(3 downto 0) := "0001";
begin
  process
  begin
    x <= x + 1;
    wait for 1 ns;
    assert x(1) = '1' and x(0) = '0' report "increment failed" severity failure;
    report "incremented";
    wait;
  end process;
end architecture sim;
)");
  ht::ToolResult plain = ht::run_ghdl({file}, "count", dir.path());
  HDL_TESTING_SKIP_IF_MISSING(plain);
  EXPECT_FALSE(plain.ok) << plain.output;

  ht::Tools tools;
  tools.ghdl_flags = {"-fsynopsys"};
  ht::ToolResult r = ht::run_ghdl({file}, "count", dir.path(), tools);
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_NE(r.output.find("incremented"), std::string::npos) << r.output;
  std::size_t steps = 0;
  for (std::size_t at = r.output.find("-fsynopsys"); at != std::string::npos;
       at = r.output.find("-fsynopsys", at + 1))
    ++steps;
  EXPECT_EQ(steps, 2u) << r.output;  // -a, --elab-run
}

// Every GHDL step gets the huge-page heap settings on top of the rest of
// the environment, and settings the caller gave the process itself stay
// and come last, so that they win.
TEST(GhdlEnvironment, EveryStepKeepsTheEnvironmentAndTheCallersHeapSettings) {
  ht::ScratchDir dir;
  const std::string fake = fake_tool(dir, "fake-ghdl", "probe=$HDLT_PROBE tunables=$GLIBC_TUNABLES");
  ht::Tools tools;
  tools.ghdl = fake;
  ::setenv("HDLT_PROBE", "kept", 1);
  ::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=0", 1);
  ht::ToolResult r = ht::run_ghdl({hdl_fixture("adder8.vhd")}, "adder8", dir.path(), tools);
  ::unsetenv("GLIBC_TUNABLES");
  ht::ToolResult plain = ht::run_ghdl({hdl_fixture("adder8.vhd")}, "adder8", dir.path(), tools);
  ::unsetenv("HDLT_PROBE");
  EXPECT_TRUE(r.ok) << r.output;
  const struct {
    const ht::ToolResult& run;
    std::string printed;
  } cases[] = {
      {r, "probe=kept tunables=glibc.malloc.hugetlb=1:glibc.malloc.top_pad=1073741824:"
          "glibc.malloc.mmap_threshold=33554432:glibc.malloc.hugetlb=0\n"},
      {plain, "probe=kept tunables=glibc.malloc.hugetlb=1:glibc.malloc.top_pad=1073741824:"
              "glibc.malloc.mmap_threshold=33554432\n"}};
  for (const auto& c : cases) {
    std::size_t steps = 0;
    for (std::size_t at = c.run.output.find(c.printed); at != std::string::npos;
         at = c.run.output.find(c.printed, at + 1))
      ++steps;
    EXPECT_EQ(steps, 2u) << c.run.output;  // -a, --elab-run
  }
}

// The linter gets the huge-page heap settings for a large design (a
// megabyte of sources or more) and the environment as it is for a small one.
TEST(LintEnvironment, LargeSourcesGetTheHeapSettings) {
  ht::ScratchDir dir;
  const std::string fake = fake_tool(dir, "fake-verilator", "tunables=$GLIBC_TUNABLES");
  ht::Tools tools;
  tools.verilator = fake;
  const std::string small = dir.write("small.v", "module small;\nendmodule\n");
  const std::string large = dir.write("large.v", "module large;\n" + std::string(1 << 20, ' ') + "\nendmodule\n");
  const ht::LintResult big = ht::lint_verilog({large}, {}, dir.path(), tools);
  const ht::LintResult little = ht::lint_verilog({small}, {}, dir.path(), tools);
  EXPECT_TRUE(big.ok) << big.output;
  EXPECT_NE(big.output.find("tunables=glibc.malloc.hugetlb=1:"), std::string::npos) << big.output;
  EXPECT_TRUE(little.ok) << little.output;
  EXPECT_EQ(little.output.find("tunables=glibc.malloc.hugetlb=1:"), std::string::npos) << little.output;
}

// Each runner names the program it could not find; nothing passes silently.
TEST(MissingTool, EveryRunnerNamesTheMissingProgram) {
  ht::ScratchDir dir;
  const std::string v = hdl_fixture("adder8.v"), vhd = hdl_fixture("adder8.vhd");
  const std::string absent = "hdlt-no-such-tool";
  const std::string absent_path = dir.file("not-there/tool");

  ht::Tools t1;
  t1.iverilog = absent;
  ht::ToolResult r1 = ht::run_icarus({v}, "adder8", dir.path(), t1);
  ht::Tools t2;
  t2.vvp = absent_path;
  ht::ToolResult r2 = ht::run_icarus({v}, "adder8", dir.path(), t2);
  ht::Tools t3;
  t3.verilator = absent;
  ht::LintResult r3 = ht::lint_verilog({v}, {}, dir.path(), t3);
  ht::Tools t4;
  t4.ghdl = absent;
  ht::ToolResult r4 = ht::run_ghdl({vhd}, "adder8", dir.path(), t4);

  if (!ht::find_program("iverilog")) GTEST_SKIP() << "iverilog is needed to reach vvp";
  EXPECT_EQ(r1.missing_tool, absent);
  EXPECT_EQ(r2.missing_tool, absent_path);
  EXPECT_EQ(r3.missing_tool, absent);
  EXPECT_EQ(r4.missing_tool, absent);
  for (const ht::ToolResult* r : std::vector<const ht::ToolResult*>{&r1, &r2, &r3, &r4}) {
    EXPECT_FALSE(r->ok);
    EXPECT_NE(r->output.find("not found on PATH"), std::string::npos) << r->output;
  }
}

// The macro must end the test as skipped; reaching the end unskipped is a fault.
void skip_if_missing(const ht::ToolResult& r) { HDL_TESTING_SKIP_IF_MISSING(r); }

TEST(MissingTool, MacroSkipsTheTest) {
  ht::ScratchDir dir;
  ht::Tools tools;
  tools.verilator = "hdlt-no-such-tool";
  skip_if_missing(ht::lint_verilog({hdl_fixture("adder8.v")}, {}, dir.path(), tools));
  EXPECT_TRUE(::testing::Test::IsSkipped()) << "a missing tool did not skip the test";
}

TEST(FindProgram, SearchesPathUnlessGivenAPath) {
  std::optional<std::string> sh = ht::find_program("sh");
  ASSERT_TRUE(sh.has_value());
  EXPECT_EQ(sh->front(), '/');
  EXPECT_EQ(ht::find_program(*sh), sh);
  EXPECT_FALSE(ht::find_program("hdlt-no-such-tool"));
  ht::ScratchDir dir;
  EXPECT_FALSE(ht::find_program(dir.write("plain-file", "not executable")));  // not executable
  EXPECT_FALSE(ht::find_program(dir.path()));                                // a directory
}

TEST(ScratchDir, RemovedAfterAPassingTestUnlessKept) {
  const char* keep_all = std::getenv("HDL_TESTING_KEEP_SCRATCH");
  std::string saved = keep_all ? keep_all : "";
  unsetenv("HDL_TESTING_KEEP_SCRATCH");
  std::string removed, kept, kept_by_environment;
  {
    ht::ScratchDir a;
    ht::ScratchDir b;
    removed = a.path();
    kept = b.path();
    EXPECT_NE(removed, kept);
    EXPECT_NE(removed.find("ScratchDir.RemovedAfterAPassingTestUnlessKept"), std::string::npos);
    std::ifstream in(a.write("f.txt", "text"));
    std::string text;
    in >> text;
    EXPECT_EQ(text, "text");
    b.keep();
  }
  EXPECT_FALSE(fs::exists(removed));
  EXPECT_TRUE(fs::exists(kept));
  fs::remove_all(kept);

  // HDL_TESTING_KEEP_SCRATCH keeps every directory, for comparing two runs.
  setenv("HDL_TESTING_KEEP_SCRATCH", "1", 1);
  {
    ht::ScratchDir c;
    kept_by_environment = c.path();
  }
  EXPECT_TRUE(fs::exists(kept_by_environment));
  fs::remove_all(kept_by_environment);
  if (keep_all)
    setenv("HDL_TESTING_KEEP_SCRATCH", saved.c_str(), 1);
  else
    unsetenv("HDL_TESTING_KEEP_SCRATCH");
}

}  // namespace
