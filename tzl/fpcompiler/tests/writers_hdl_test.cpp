// Generated datapaths go through real HDL tools together with stand-ins of
// the library cores that carry the cores' generics and port lists: GHDL
// analyses and elaborates the VHDL (port widths follow the generic values,
// so a wrong generic or slice fails), Icarus and Verilator read the Verilog.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "core_stubs.h"
#include "hdl_testing.h"
#include "test_support.h"

namespace fpc::test {
namespace {

struct Datapath {
  const char* base;
  const char* program;
  std::vector<std::string> options;
};

const Datapath kDatapaths[] = {
    {"prod", "float a, b, y;\nvoid main() {\ny = a * b;\n}\n", {}},
    {"dot", "float a, b, c, y;\nvoid main() {\ny = a * b + c;\n}\n", {}},
    {"single",
     "float a, b, c, d, y, z, e;\nvoid main() {\n"
     "y = a * 2.5; z = inv(a) + invsqr(b) - c; e = (a + b) * (c - d) - 1.0;\n}\n",
     {}},
    {"dbl",
     "double p, q, r, w, v, u;\nvoid main() {\ndouble t;\n"
     "t = p + q; w = t * r; v = inv(p) * 2.0; u = invsqr(q) - 1.5 + p * q * r;\n}\n",
     {}},
    {"wide",
     "float a, b, c, d, e, f, y, z;\nvoid main() {\n"
     "y = a * b + c * d; z = (a + b + c + d + e + f) * (a - 3.0);\n}\n",
     {"-mm", "36", "-mv", "2", "-ni", "-xc", "2", "-sy"}},
};

// The generated file of one datapath, or "" with a failure recorded.
std::string generate(const Datapath& d, bool verilog) {
  std::vector<std::string> args = {std::string(d.base) + ".c"};
  args.insert(args.end(), d.options.begin(), d.options.end());
  if (verilog) args.push_back("-vlg");
  std::vector<std::pair<std::string, std::string>> files;
  RunResult r = run_compiler(args, {{args[0], d.program}}, nullptr, &files);
  EXPECT_EQ(r.status, 0) << r.out;
  std::string text = produced_file(files, std::string(d.base) + (verilog ? ".v" : ".vhd"));
  EXPECT_FALSE(text.empty());
  return text;
}

// GHDL with the Synopsys arithmetic packages, which the datapaths use.
std::optional<hdl_testing::Tools> synopsys_ghdl(const hdl_testing::ScratchDir& dir) {
  auto ghdl = hdl_testing::find_program("ghdl");
  if (!ghdl) return std::nullopt;
  const std::string wrapper =
      dir.write("ghdl-synopsys", "#!/bin/sh\ncmd=\"$1\"\nshift\nexec " + *ghdl +
                                     " \"$cmd\" -fsynopsys \"$@\"\n");
  chmod(wrapper.c_str(), 0755);
  hdl_testing::Tools tools;
  tools.ghdl = wrapper;
  return tools;
}

TEST(WrittenHdl, VhdlElaboratesAgainstTheCorePortLists) {
  hdl_testing::ScratchDir dir;
  auto ghdl = synopsys_ghdl(dir);
  if (!ghdl) GTEST_SKIP() << "'ghdl' was not found on PATH; install it to run this HDL test";
  const hdl_testing::Tools& tools = *ghdl;
  const std::string stubs = dir.write("cores.vhd", vhdl_core_stubs());
  for (const Datapath& d : kDatapaths) {
    SCOPED_TRACE(d.base);
    const std::string text = generate(d, false);
    const std::string file = dir.write(std::string(d.base) + ".vhd", text);
    auto result = hdl_testing::run_ghdl({stubs, file}, d.base, dir.path(), tools, "50ns");
    EXPECT_TRUE(result.ok) << result.output;
  }
}

TEST(WrittenHdl, VerilogCompilesAndLintsAgainstTheCorePortLists) {
  hdl_testing::ScratchDir dir;
  const std::string stubs = dir.write("cores.v", verilog_core_stubs());
  for (const Datapath& d : kDatapaths) {
    SCOPED_TRACE(d.base);
    const std::string file = dir.write(std::string(d.base) + ".v", generate(d, true));
    auto icarus = hdl_testing::run_icarus({stubs, file}, d.base, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(icarus);
    EXPECT_TRUE(icarus.ok) << icarus.output;
    hdl_testing::LintOptions lint;
    lint.top = d.base;
    auto result = hdl_testing::lint_verilog({stubs, file}, lint, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;
    // Every connection has the width of the port it meets; the only
    // warnings are for the core outputs the datapath leaves open.
    for (const std::string& warning : result.warnings)
      EXPECT_NE(warning.find("PINMISSING"), std::string::npos) << warning;
  }
}

// startout follows startin by exactly the maximum latency, with the clock
// enable high; the datapath's own outputs come from the stand-ins and are
// not compared.
TEST(WrittenHdl, StartPipelineDelaysStartByTheMaximumLatency) {
  using hdl_testing::Bits;
  using hdl_testing::Port;
  hdl_testing::OperatorTest test;
  test.design.top = "dot";
  test.design.inputs = {Port::bit("startin"), Port::vec("a", 32), Port::vec("b", 32),
                        Port::vec("c", 32)};
  test.design.outputs = {Port::bit("startout")};
  test.design.clock = "sysclk";
  test.design.held = {{Port::bit("reset"), Bits(1, 0)}, {Port::bit("enable"), Bits(1, 1)}};
  test.design.latency = 16;
  test.model = [](const std::vector<Bits>& in) { return std::vector<Bits>{in[0]}; };
  test.random_vectors = 60;

  hdl_testing::ScratchDir dir;
  const std::string vlg = dir.write("dot.v", generate(kDatapaths[1], true));
  auto verilog = hdl_testing::check_verilog(test, {dir.write("cores.v", verilog_core_stubs()), vlg},
                                            dir.path());
  HDL_TESTING_SKIP_IF_MISSING(verilog);
  EXPECT_TRUE(verilog.ok) << verilog;
  EXPECT_GT(verilog.checked, 0u);

  auto ghdl = synopsys_ghdl(dir);
  if (!ghdl) GTEST_SKIP() << "'ghdl' was not found on PATH; install it to run this HDL test";
  const std::string vhd = dir.write("dot.vhd", generate(kDatapaths[1], false));
  auto vhdl = hdl_testing::check_vhdl(test, {dir.write("cores.vhd", vhdl_core_stubs()), vhd},
                                      dir.path(), *ghdl);
  EXPECT_TRUE(vhdl.ok) << vhdl;
  EXPECT_GT(vhdl.checked, 0u);
}

}  // namespace
}  // namespace fpc::test
