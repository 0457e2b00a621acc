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
     "y = a * b + c * d; z = (a + b + c + d + e + f) * (a - 3);\n}\n",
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

// A name the language written cannot hold is refused with exit code 1 and
// leaves no file: the program file's base name (the entity or module) before
// anything is compiled, a port variable's name as written (31 characters at
// most) once the graph is made.  A name legal in the other language compiles
// there, and the tools read what is written.
TEST(WrittenHdl, NamesTheLanguageCannotHoldAreRefused) {
  const std::string vhdl_rule = " (a VHDL identifier is a letter followed by letters, digits and single";
  const std::string verilog_rule = " (a Verilog identifier is a letter or \"_\" followed by letters";
  auto product = [](const std::string& a, const std::string& b, const std::string& y) {
    return "float " + a + ", " + b + ", " + y + ";\nvoid main() {\n" + y + " = " + a + " * " + b + ";\n}\n";
  };
  auto base = [](const std::string& file, const std::string& name, const char* unit,
                 const std::string& what) {
    return "Program file name " + file + " gives the name " + name + ", which cannot be a " + unit +
           " name: " + what;
  };
  auto port = [](const std::string& name, const char* language, const std::string& what) {
    return "EMIT6: The variable " + name + " cannot be a " + language + " port name: " + what;
  };
  const std::string reserved = "it is a VHDL reserved word" + vhdl_rule;
  const std::string keyword = "it is a keyword of Verilog or SystemVerilog" + verilog_rule;
  const struct {
    std::string file;
    std::string program;
    std::string vhdl_refusal;     // start of the message; "": written
    std::string verilog_refusal;
  } cases[] = {
      {"entity.c", product("a", "b", "y"), base("entity.c", "entity", "VHDL entity", reserved), ""},
      {"in.c", product("a", "b", "y"), base("in.c", "in", "VHDL entity", reserved), ""},
      {"Signal.c", product("a", "b", "y"), base("Signal.c", "Signal", "VHDL entity", reserved), ""},
      {"a__b.c", product("a", "b", "y"),
       base("a__b.c", "a__b", "VHDL entity", "it holds two underscores in a row" + vhdl_rule), ""},
      {"x_.c", product("a", "b", "y"),
       base("x_.c", "x_", "VHDL entity", "it ends with \"_\"" + vhdl_rule), ""},
      {"module.c", product("a", "b", "y"), "", base("module.c", "module", "Verilog module", keyword)},
      {"wire.c", product("a", "b", "y"), "", base("wire.c", "wire", "Verilog module", keyword)},
      {"prod.c", product("in", "b", "y"), port("in", "VHDL", reserved), ""},
      {"prod.c", product("a", "b", "out"), port("out", "VHDL", reserved), ""},
      {"prod.c", product("signal", "b", "y"), port("signal", "VHDL", reserved), ""},
      {"prod.c", product("Entity", "b", "y"), port("Entity", "VHDL", reserved), ""},
      {"prod.c", product("_c", "b", "y"), port("_c", "VHDL", "it begins with \"_\"" + vhdl_rule), ""},
      {"prod.c", product("a__b", "b", "y"),
       port("a__b", "VHDL", "it holds two underscores in a row" + vhdl_rule), ""},
      {"prod.c", product("a", "b", "c_"), port("c_", "VHDL", "it ends with \"_\"" + vhdl_rule), ""},
      // The name is written cut to 31 characters, which end with "_".
      {"prod.c", product("abcdefghijklmnopqrstuvwxyz1234_5", "b", "y"),
       port("abcdefghijklmnopqrstuvwxyz1234_", "VHDL", "it ends with \"_\"" + vhdl_rule), ""},
      {"prod.c", product("a", "A", "y"),
       "EMIT6: The variables a and A are one name in VHDL, which does not tell upper from lower case\n", ""},
      {"prod.c", product("a", "b", "A"),
       "EMIT6: The variables a and A are one name in VHDL, which does not tell upper from lower case\n", ""},
      {"prod.c", product("input", "b", "y"), "", port("input", "Verilog", keyword)},
      {"prod.c", product("a", "b", "output"), "", port("output", "Verilog", keyword)},
      {"prod.c", product("wire", "b", "y"), "", port("wire", "Verilog", keyword)},
      {"prod.c", product("module", "b", "y"), "", port("module", "Verilog", keyword)},
      {"prod.c", product("a", "logic", "y"), "", port("logic", "Verilog", keyword)},
      // Written in both: Verilog tells upper from lower case, and a variable
      // that is no port is written under a signal name of the writer's own.
      {"prod.c", product("Module", "b", "y"), "", ""},
      // Names near the writer's own that meet none of them.
      {"prod.c", product("ieee", "synth1", "cmp01"), "", ""},
      // The VHDL architecture's process and the cores' entities share its
      // name space; Verilog's modules and blocks have names of their own.
      {"prod.c", product("psd", "nfx_mulfp1x", "y"),
       "EMIT5: The variable psd has the name of a signal of the datapath\n", ""},
      {"prod.c", "float a, b, y;\nvoid main() {\nfloat in;\nin = a * b; y = in + a;\n}\n", "", ""},
  };
  hdl_testing::ScratchDir dir;
  auto ghdl = synopsys_ghdl(dir);
  const std::string vhdl_stubs = dir.write("cores.vhd", vhdl_core_stubs());
  const std::string verilog_stubs = dir.write("cores.v", verilog_core_stubs());
  std::vector<std::string> missing;
  for (const auto& c : cases) {
    for (bool verilog : {false, true}) {
      SCOPED_TRACE(c.file + (verilog ? " -vlg: " : ": ") + c.program);
      std::vector<std::string> args = {c.file};
      if (verilog) args.push_back("-vlg");
      std::vector<std::string> produced;
      std::vector<std::pair<std::string, std::string>> files;
      RunResult r = run_compiler(args, {{c.file, c.program}}, &produced, &files);
      const std::string& refusal = verilog ? c.verilog_refusal : c.vhdl_refusal;
      if (!refusal.empty()) {
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(produced.empty());
        // The base name is refused on standard error before the compilation
        // starts; a port name in the log, where the writing would begin.
        if (refusal.rfind("Program file name ", 0) == 0) {
          EXPECT_EQ(r.err.find(refusal), 0u) << r.err;
          EXPECT_EQ(r.out, "");
        } else {
          EXPECT_NE(r.out.find("EMIT CODE  ***\n********************\n\n" + refusal), std::string::npos) << r.out;
          EXPECT_EQ(r.err, "");
        }
        continue;
      }
      EXPECT_EQ(r.status, 0) << r.err << r.out;
      const std::string name = c.file.substr(0, c.file.find('.'));
      const std::string text = produced_file(files, name + (verilog ? ".v" : ".vhd"));
      if (text.empty()) {
        ADD_FAILURE() << "no file was written";
        continue;
      }
      hdl_testing::ScratchDir run_dir;
      if (verilog) {
        auto icarus =
            hdl_testing::run_icarus({verilog_stubs, run_dir.write(name + ".v", text)}, name, run_dir.path());
        if (!icarus.missing_tool.empty())
          missing.push_back(icarus.missing_tool);
        else
          EXPECT_TRUE(icarus.ok) << icarus.output;
      } else if (!ghdl) {
        missing.push_back("ghdl");
      } else {
        auto result = hdl_testing::run_ghdl({vhdl_stubs, run_dir.write(name + ".vhd", text)}, name,
                                            run_dir.path(), *ghdl, "50ns");
        EXPECT_TRUE(result.ok) << result.output;
      }
    }
  }
  if (!missing.empty())
    GTEST_SKIP() << "'" << missing[0] << "' was not found on PATH; install it to run this HDL test";
}

}  // namespace
}  // namespace fpc::test
