// Runners for the simulators and the linter.
#include "internal.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <utility>

namespace hdl_testing {

using detail::run_step;

namespace {

// The simulators build large designs in many small heap blocks: GHDL's
// in-memory code generator (over 3 GB for the widest floating-point
// units), Icarus's compiler joining the nets of a 10 MB netlist and vvp
// walking the same nets event by event.  With the heap in small pages
// about half of GHDL's time and a third of Icarus's compiler's went to
// page faults and address translation misses: the heap grows in large
// steps backed by huge pages instead, which changes nothing but the speed.
// Settings already in the environment come last and win.
std::vector<std::string> large_heap_environment() {
  std::string tunables =
      "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=1073741824:glibc.malloc.mmap_threshold=33554432";
  if (const char* own = std::getenv("GLIBC_TUNABLES"); own && *own) tunables += std::string(":") + own;
  return {"GLIBC_TUNABLES=" + tunables};
}

// The large heap for the tools run on `files` when they are large: only
// large sources gain, a small design starts a little faster with the heap
// as it is.
std::vector<std::string> heap_environment_for(const std::vector<std::string>& files) {
  std::uintmax_t source_bytes = 0;
  for (const std::string& file : files) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec) source_bytes += size;
  }
  return source_bytes >= (std::uintmax_t(1) << 20) ? large_heap_environment() : std::vector<std::string>{};
}

// The directory Icarus takes its compiler stages, target configuration and
// VPI modules from, as `iverilog -v` names it (the directory of the
// vvp.conf it reads); empty when it cannot be told.  Asked once per
// program and process.
std::string icarus_base(const Tools& tools, const std::string& workdir) {
  static std::mutex lock;
  static std::map<std::string, std::string> known;
  const std::optional<std::string> program = find_program(tools.iverilog);
  if (!program) return "";
  std::lock_guard<std::mutex> hold(lock);
  const auto found = known.find(*program);
  if (found != known.end()) return found->second;
  // Compiling an empty file fails, after the stages' command line is printed.
  const detail::ProcessResult probe =
      detail::run_process({*program, "-v", "-o", "/dev/null", "/dev/null"}, workdir, 60);
  std::string base;
  const std::string conf = "/vvp.conf\"";
  for (std::size_t at = probe.output.find("-C\""); at != std::string::npos;
       at = probe.output.find("-C\"", at + 3)) {
    const std::size_t end = probe.output.find('"', at + 3);
    if (end == std::string::npos) break;
    if (end + 1 >= at + 3 + conf.size() && probe.output.compare(end + 1 - conf.size(), conf.size(), conf) == 0)
      base = probe.output.substr(at + 3, end + 1 - conf.size() - (at + 3));
  }
  known.emplace(*program, base);
  return base;
}

// A copy of the Icarus directory under `workdir`, every file a link to the
// original but vvp.conf, which lacks the pass that drops unused nets; empty
// when it cannot be made (the compilation then takes the usual one).
std::string icarus_base_keeping_unused_nets(const Tools& tools, const std::string& workdir) {
  namespace fs = std::filesystem;
  const std::string base = icarus_base(tools, workdir);
  if (base.empty()) return "";
  const std::string made = workdir + "/icarus-base";
  std::error_code ec;
  if (fs::exists(made + "/vvp.conf", ec)) return made;
  // Built aside and renamed into place: runs in the same directory at the
  // same time find either nothing or the whole copy.
  std::string pattern = made + "-XXXXXX";
  if (!mkdtemp(pattern.data())) return "";
  const std::string building = pattern;
  bool complete = true;
  for (const auto& entry : fs::directory_iterator(base, ec)) {
    const std::string name = entry.path().filename().string();
    if (name != "vvp.conf") {
      fs::create_symlink(entry.path(), building + "/" + name, ec);
      complete = complete && !ec;
      continue;
    }
    std::ifstream in(entry.path());
    std::ostringstream kept;
    std::string line;
    while (std::getline(in, line))
      if (line != "functor:nodangle") kept << line << '\n';
    complete = complete && in.eof();
    detail::write_text_file(building + "/vvp.conf", kept.str());
  }
  complete = complete && !ec && fs::exists(building + "/vvp.conf");
  if (complete) fs::rename(building, made, ec);
  if (!complete || ec) fs::remove_all(building, ec);
  return fs::exists(made + "/vvp.conf", ec) ? made : "";
}

// The `verilator` command is a Perl script that raises the stack limit and
// starts the linter binary installed beside it, passing every argument on;
// loading the interpreter and its modules costs several times what the
// linter itself takes on a design of a few thousand lines.  The binary's
// path when `program` is that script and nothing in the environment would
// make the script choose another binary or add arguments; empty otherwise
// (the script is run as it is).
std::string verilator_bin_beside(const std::string& program) {
  static std::mutex lock;
  static std::map<std::string, std::string> known;
  for (const char* variable : {"VERILATOR_ROOT", "VERILATOR_BIN", "VERILATOR_TEST_FLAGS"})
    if (const char* value = std::getenv(variable); value && *value) return "";
  const std::optional<std::string> path = find_program(program);
  if (!path) return "";
  std::lock_guard<std::mutex> hold(lock);
  const auto found = known.find(*path);
  if (found != known.end()) return found->second;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path real = fs::canonical(*path, ec);
  std::string bin;
  if (!ec && real.filename() == "verilator") {
    std::ifstream script(real);
    std::string first;
    std::getline(script, first);
    const std::optional<std::string> beside = find_program((real.parent_path() / "verilator_bin").string());
    if (first.rfind("#!", 0) == 0 && first.find("perl") != std::string::npos && beside) bin = *beside;
  }
  known.emplace(*path, bin);
  return bin;
}

// The `ghdl` command is a shell script that picks the back end installed
// beside it (the one GHDL_BACKEND names when it is there, else the first of
// mcode, gcc and llvm that is) and passes every argument on; the shell and
// the `dirname` it starts cost more processor time than the back end
// takes to analyse a small file, on every one of the thousands of steps a
// test run makes.  The back end's path when `program` is that script;
// `program` itself otherwise (the script, or whatever it is, runs as it is).
std::string ghdl_backend_beside(const std::string& program) {
  static std::mutex lock;
  static std::map<std::string, std::string> known;
  const std::optional<std::string> path = find_program(program);
  if (!path) return program;
  const char* chosen = std::getenv("GHDL_BACKEND");
  const std::string backend = chosen ? chosen : "";
  const std::string key = *path + '\n' + backend;
  std::lock_guard<std::mutex> hold(lock);
  const auto found = known.find(key);
  if (found != known.end()) return found->second;
  // The script finds the back ends in the directory of the path it was
  // started by, not of the file that path may link to.
  const std::string bindir = std::filesystem::path(*path).parent_path().string();
  std::ifstream script(*path);
  std::ostringstream text;
  text << script.rdbuf();
  const std::string body = text.str();
  std::string bin = program;
  if (body.rfind("#!/bin/sh\n", 0) == 0 && body.find("bindir=$(dirname $0)\n") != std::string::npos &&
      body.find("exec \"${bindir}/ghdl-$backend\" \"$@\"") != std::string::npos) {
    std::vector<std::string> order = {"mcode", "gcc", "llvm"};
    if (!backend.empty()) order.insert(order.begin(), backend);
    for (const std::string& b : order)
      if (const std::optional<std::string> beside = find_program(bindir + "/ghdl-" + b)) {
        bin = *beside;
        break;
      }
  }
  known.emplace(key, bin);
  return bin;
}

}  // namespace

ToolResult run_icarus(const std::vector<std::string>& files, const std::string& top,
                      const std::string& workdir, const Tools& tools) {
  ToolResult r;
  r.ok = true;
  const std::string image = workdir + "/" + top + ".vvp";
  std::vector<std::string> compile = {"-g2005", "-s", top, "-o", image};
  if (!tools.icarus_drop_unused_nets) {
    const std::string base = icarus_base_keeping_unused_nets(tools, workdir);
    if (!base.empty()) compile.insert(compile.begin(), "-B" + base);
  }
  compile.insert(compile.end(), files.begin(), files.end());
  const std::vector<std::string> env = heap_environment_for(files);
  if (!run_step(r, tools.iverilog, compile, workdir, tools.timeout_seconds, nullptr, env)) return r;
  // -n: a $stop in the design ends the run instead of waiting for input.
  run_step(r, tools.vvp, {"-n", image}, workdir, tools.timeout_seconds, nullptr, env);
  return r;
}

LintResult lint_verilog(const std::vector<std::string>& files, const LintOptions& options,
                        const std::string& workdir, const Tools& tools) {
  LintResult r;
  r.ok = true;
  // Warnings are reported, never fatal: the caller decides what they mean.
  std::vector<std::string> args = {"--lint-only", "-Wno-fatal"};
  // The linter's data-flow optimiser only optimises the model, which a lint
  // does not use; of what the lint reports it changes only the
  // combinational-loop warnings (UNOPTFLAT: with it, fewer of them). A lint
  // that leaves those out runs without it: the same report in about a
  // fifth less time on the large designs.
  const bool loops_left_out =
      std::find(options.ignore.begin(), options.ignore.end(), "UNOPTFLAT") != options.ignore.end();
  if (loops_left_out) args.push_back("-fno-dfg");
  if (options.all_warnings) args.push_back("-Wall");
  for (const std::string& w : options.ignore) args.push_back("-Wno-" + w);
  if (!options.top.empty()) {
    args.push_back("--top-module");
    args.push_back(options.top);
  }
  args.insert(args.end(), files.begin(), files.end());

  // The linter builds its tree of a large design in many small heap
  // blocks too: on the widest floating-point units (4 to 10 MB of Verilog)
  // a sixth of its time went to the allocator and page faults.
  const std::vector<std::string> env = heap_environment_for(files);
  const std::string bin = verilator_bin_beside(tools.verilator);
  std::string printed;
  auto lint = [&](std::vector<std::string> lint_args) {
    if (bin.empty()) return run_step(r, tools.verilator, lint_args, workdir, tools.timeout_seconds, &printed, env);
    // What the front script runs: the stack limit raised, then the linter.
    lint_args.insert(lint_args.begin(), {"-c", "ulimit -s unlimited 2>/dev/null; exec \"$0\" \"$@\"", bin});
    return run_step(r, "/bin/sh", lint_args, workdir, tools.timeout_seconds, &printed, env);
  };
  bool clean = lint(args);
  if (!r.missing_tool.empty()) return r;
  // Verilator 5.006 stops with an internal error on some legal designs
  // (large trigger flows: "toUQuad with 4-state" on a constant that its
  // data-flow optimiser leaves behind).  Such a lint runs once more with
  // that optimiser off: it only optimises the model, which a lint does not
  // use, and the second run's verdict is the lint's.
  if (!clean && !loops_left_out && printed.find("%Error: Internal Error") != std::string::npos) {
    args.insert(args.begin() + 2, "-fno-dfg");
    clean = lint(args);
  }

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

LintResult lint_verilog_designs(const std::vector<std::string>& files, const std::vector<std::string>& tops,
                                const LintOptions& options, const std::string& workdir,
                                const Tools& tools) {
  LintResult r;
  const std::string wrapper = options.top.empty() ? "lint_designs" : options.top;
  auto identifier = [](const std::string& name) {
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
    });
  };
  if (tops.empty()) {
    r.output = "no design to lint\n";
    return r;
  }
  std::string text = "module " + wrapper + ";\n";
  for (std::size_t k = 0; k < tops.size(); ++k) {
    if (!identifier(tops[k]) || tops[k] == wrapper) {
      r.output = "cannot instantiate a top named \"" + tops[k] + "\"\n";
      return r;
    }
    text += "  " + tops[k] + " u" + std::to_string(k) + " ();\n";
  }
  text += "endmodule\n";
  const std::string path = workdir + "/" + wrapper + ".v";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      r.output = "cannot write " + path + "\n";
      return r;
    }
  }
  std::vector<std::string> all = files;
  all.push_back(path);
  LintOptions wrapped = options;
  wrapped.top = wrapper;
  r = lint_verilog(all, wrapped, workdir, tools);
  // "%Warning-PINMISSING: <path>:3:5: ..." names the file it is about.
  const std::string about_wrapper = ": " + path + ":";
  r.warnings.erase(std::remove_if(r.warnings.begin(), r.warnings.end(),
                                  [&](const std::string& w) { return w.find(about_wrapper) != std::string::npos; }),
                   r.warnings.end());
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

// The named libraries as analysed, per set of libraries, options and
// files, kept for the rest of the process: every library directory's files
// by name.  A run with the same libraries gets copies of the files instead
// of analysing them again.  A file's size and a hash of its text are part
// of the key, so an edited file is analysed afresh even when it keeps its
// size and time stamp; a failed analysis is not kept.
using AnalysedFiles = std::vector<std::pair<std::string, std::string>>;

std::mutex analysed_lock;
std::map<std::string, std::vector<AnalysedFiles>> analysed;

std::string analysis_key(const Tools& tools) {
  std::ostringstream key;
  key << tools.ghdl << '\n' << tools.vhdl_std << '\n';
  for (const std::string& f : tools.ghdl_flags) key << f << '\n';
  for (const VhdlLibrary& l : tools.vhdl_libraries) {
    key << "library " << l.name << '\n';
    for (const std::string& f : l.files) {
      std::ifstream in(f, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      // A file that cannot be read is never taken from the cache.
      if (!in.is_open() || (!in && !in.eof())) return "";
      const std::string content = text.str();
      key << f << ' ' << content.size() << ' ' << std::hash<std::string>{}(content) << '\n';
    }
  }
  return key.str();
}

bool read_library(const std::string& dir, AnalysedFiles& files) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) return false;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) return false;
    files.emplace_back(e.path().filename().string(), text.str());
  }
  return !ec;
}

}  // namespace

ToolResult run_ghdl(const std::vector<std::string>& files, const std::string& top,
                    const std::string& workdir, const Tools& tools, const std::string& stop_time) {
  ToolResult r;
  r.ok = true;
  const std::string lib = workdir + "/ghdl-work";
  if (!make_dir(r, lib)) return r;

  const std::vector<std::string> env = large_heap_environment();
  const std::string ghdl = ghdl_backend_beside(tools.ghdl);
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

  const std::string key = tools.vhdl_libraries.empty() ? "" : analysis_key(tools);
  std::unique_lock<std::mutex> hold(analysed_lock);
  const auto found = key.empty() ? analysed.end() : analysed.find(key);
  if (found != analysed.end()) {
    for (std::size_t k = 0; k < tools.vhdl_libraries.size(); ++k) {
      const std::string dir = workdir + "/ghdl-lib-" + tools.vhdl_libraries[k].name;
      if (!make_dir(r, dir)) return r;
      for (const auto& [name, text] : found->second[k]) detail::write_text_file(dir + "/" + name, text);
    }
    r.output += "(VHDL libraries as analysed before in this process)\n";
  } else {
    // Not under the lock: other runs may analyse the same libraries meanwhile.
    hold.unlock();
    for (const VhdlLibrary& l : tools.vhdl_libraries) {
      const std::string dir = workdir + "/ghdl-lib-" + l.name;
      if (!make_dir(r, dir)) return r;
      std::vector<std::string> analyse = options("-a", dir);
      analyse.insert(analyse.begin() + 1, "--work=" + l.name);
      analyse.insert(analyse.end(), l.files.begin(), l.files.end());
      if (!run_step(r, ghdl, analyse, workdir, tools.timeout_seconds, nullptr, env)) return r;
    }
    std::vector<AnalysedFiles> libraries(tools.vhdl_libraries.size());
    bool complete = !key.empty();
    for (std::size_t k = 0; complete && k < libraries.size(); ++k)
      complete = read_library(workdir + "/ghdl-lib-" + tools.vhdl_libraries[k].name, libraries[k]);
    if (complete) {
      hold.lock();
      analysed.emplace(key, std::move(libraries));
    }
  }
  if (hold.owns_lock()) hold.unlock();

  std::vector<std::string> analyse = options("-a", lib);
  analyse.insert(analyse.end(), files.begin(), files.end());
  if (!run_step(r, ghdl, analyse, workdir, tools.timeout_seconds, nullptr, env)) return r;
  if (top.empty()) return r;

  // Elaboration and the run in one process: with the in-memory code
  // generator a separate -e loads and elaborates the whole design only for
  // -r to do it all again.
  std::vector<std::string> run = options("--elab-run", lib);
  run.push_back(top);
  if (!stop_time.empty()) run.push_back("--stop-time=" + stop_time);
  run_step(r, ghdl, run, workdir, tools.timeout_seconds, nullptr, env);
  return r;
}

}  // namespace hdl_testing
