// Runners for the simulators and the linter.
#include "internal.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

namespace hdl_testing {

using detail::run_step;

ToolResult run_icarus(const std::vector<std::string>& files, const std::string& top,
                      const std::string& workdir, const Tools& tools) {
  ToolResult r;
  r.ok = true;
  const std::string image = workdir + "/" + top + ".vvp";
  std::vector<std::string> compile = {"-g2005", "-s", top, "-o", image};
  compile.insert(compile.end(), files.begin(), files.end());
  if (!run_step(r, tools.iverilog, compile, workdir, tools.timeout_seconds)) return r;
  // -n: a $stop in the design ends the run instead of waiting for input.
  run_step(r, tools.vvp, {"-n", image}, workdir, tools.timeout_seconds);
  return r;
}

LintResult lint_verilog(const std::vector<std::string>& files, const LintOptions& options,
                        const std::string& workdir, const Tools& tools) {
  LintResult r;
  r.ok = true;
  // Warnings are reported, never fatal: the caller decides what they mean.
  std::vector<std::string> args = {"--lint-only", "-Wno-fatal"};
  if (options.all_warnings) args.push_back("-Wall");
  for (const std::string& w : options.ignore) args.push_back("-Wno-" + w);
  if (!options.top.empty()) {
    args.push_back("--top-module");
    args.push_back(options.top);
  }
  args.insert(args.end(), files.begin(), files.end());

  std::string printed;
  bool clean = run_step(r, tools.verilator, args, workdir, tools.timeout_seconds, &printed);
  if (!r.missing_tool.empty()) return r;

  std::istringstream in(printed);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("%Error: Exiting due to", 0) == 0) continue;  // the closing count
    if (line.rfind("%Error", 0) == 0) {
      r.errors.push_back(line);
    } else if (line.rfind("%Warning-", 0) == 0) {
      // "%Warning-CATEGORY: file:line:col: text"
      std::string category = line.substr(9, line.find(':') - 9);
      bool ignored = std::find(options.ignore.begin(), options.ignore.end(), category) !=
                     options.ignore.end();
      if (!ignored) r.warnings.push_back(line);
    }
  }
  r.ok = clean && r.errors.empty();
  return r;
}

namespace {

bool make_dir(ToolResult& r, const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!ec) return true;
  r.ok = false;
  r.output += "cannot create " + dir + ": " + ec.message() + "\n";
  return false;
}

// A library name becomes a directory name and a GHDL option value: only
// plain VHDL identifiers are accepted.
bool valid_library_name(const std::string& name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

}  // namespace

ToolResult run_ghdl(const std::vector<std::string>& files, const std::string& top,
                    const std::string& workdir, const Tools& tools, const std::string& stop_time) {
  ToolResult r;
  r.ok = true;
  const std::string lib = workdir + "/ghdl-work";
  if (!make_dir(r, lib)) return r;

  // Every step sees the named libraries through -P<dir>.
  std::vector<std::string> search;
  for (const VhdlLibrary& l : tools.vhdl_libraries) {
    if (!valid_library_name(l.name)) {
      r.ok = false;
      r.output += "invalid VHDL library name '" + l.name + "'\n";
      return r;
    }
    search.push_back("-P" + workdir + "/ghdl-lib-" + l.name);
  }
  auto options = [&](const std::string& step, const std::string& work_dir) {
    std::vector<std::string> args = {step, "--std=" + tools.vhdl_std};
    args.insert(args.end(), tools.ghdl_flags.begin(), tools.ghdl_flags.end());
    args.push_back("--workdir=" + work_dir);
    args.insert(args.end(), search.begin(), search.end());
    return args;
  };

  for (const VhdlLibrary& l : tools.vhdl_libraries) {
    const std::string dir = workdir + "/ghdl-lib-" + l.name;
    if (!make_dir(r, dir)) return r;
    std::vector<std::string> analyse = options("-a", dir);
    analyse.insert(analyse.begin() + 1, "--work=" + l.name);
    analyse.insert(analyse.end(), l.files.begin(), l.files.end());
    if (!run_step(r, tools.ghdl, analyse, workdir, tools.timeout_seconds)) return r;
  }

  std::vector<std::string> analyse = options("-a", lib);
  analyse.insert(analyse.end(), files.begin(), files.end());
  if (!run_step(r, tools.ghdl, analyse, workdir, tools.timeout_seconds)) return r;

  // Elaboration and the run in one process: with the in-memory code
  // generator a separate -e loads and elaborates the whole design only for
  // -r to do it all again.
  std::vector<std::string> run = options("--elab-run", lib);
  run.push_back(top);
  if (!stop_time.empty()) run.push_back("--stop-time=" + stop_time);
  run_step(r, tools.ghdl, run, workdir, tools.timeout_seconds);
  return r;
}

}  // namespace hdl_testing
