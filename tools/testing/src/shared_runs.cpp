// Simulations shared within the process: a check whose simulator would be
// given exactly what an earlier one was given (the same sources, libraries,
// options, testbench and stimuli) takes that run's output instead of
// running the simulator again.  Everything the simulator reads is part of
// the key, by its text; only the places of the files are left out, as every
// check writes its own into a scratch directory of its own.
#include "internal.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace hdl_testing::detail {

namespace {

// The text of `path`, or nothing when it cannot be read.
bool read_file(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return false;
  std::ostringstream s;
  s << in.rdbuf();
  if (!in && !in.eof()) return false;
  text = s.str();
  return true;
}

// A text in the key: its size and two independent hashes of it.
std::string digest(const std::string& text) {
  std::uint64_t fnv = 14695981039346656037ull;
  for (unsigned char c : text) fnv = (fnv ^ c) * 1099511628211ull;
  std::ostringstream s;
  s << text.size() << ':' << std::hex << fnv << ':' << std::hash<std::string>{}(text);
  return s.str();
}

// Every regular file of `dir` by name and text, in name order; false when
// one cannot be read.  A missing directory holds nothing.
bool digest_dir(const std::string& dir, std::ostringstream& key) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return true;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) return false;
    files.push_back(e.path());
  }
  if (ec) return false;
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::string text;
    if (!read_file(f.string(), text)) return false;
    key << "  " << f.filename().string() << ' ' << digest(text) << '\n';
  }
  return true;
}

struct SharedRun {
  bool done = false;
  bool kept = false;  // finished with every step ok, and not too long to keep
  ToolResult result;
};

// Longer outputs are not kept: the process would hold them to its end.
constexpr std::size_t kLongestKept = std::size_t(4) << 20;

std::mutex runs_lock;
std::condition_variable runs_finished;
std::map<std::string, std::shared_ptr<SharedRun>> runs;

}  // namespace

std::string shared_run_key(bool vhdl, const std::vector<std::string>& sources, const std::string& workdir,
                           const Tools& tools, const std::string& bench, const std::vector<std::string>& stimuli) {
  std::ostringstream key;
  if (vhdl) {
    key << "ghdl " << tools.ghdl << " --std=" << tools.vhdl_std << '\n';
    for (const std::string& f : tools.ghdl_flags) {
      key << "flag " << f << '\n';
      if (f.rfind("-P", 0) == 0 && !digest_dir(f.substr(2), key)) return "";
    }
    for (const VhdlLibrary& l : tools.vhdl_libraries) {
      key << "library " << l.name << '\n';
      for (const std::string& f : l.files) {
        std::string text;
        if (!read_file(f, text)) return "";
        key << "  " << f << ' ' << digest(text) << '\n';
      }
    }
    // A work library seeded before the check: its units stand beside the
    // sources.
    key << "work\n";
    if (!digest_dir(workdir + "/ghdl-work", key)) return "";
  } else {
    key << "icarus " << tools.iverilog << ' ' << tools.vvp << '\n';
  }
  for (const std::string& f : sources) {
    std::string text;
    if (!read_file(f, text)) return "";
    if (!vhdl && text.find("`include") != std::string::npos) return "";
    key << "source " << digest(text) << '\n';
  }
  key << "bench " << digest(bench) << '\n';
  for (const std::string& s : stimuli) key << "stimulus " << digest(s) << '\n';
  return key.str();
}

ToolResult run_shared(const std::string& key, const std::function<ToolResult()>& simulate) {
  if (key.empty()) return simulate();
  std::unique_lock<std::mutex> hold(runs_lock);
  for (;;) {
    const auto found = runs.find(key);
    if (found == runs.end()) break;
    const std::shared_ptr<SharedRun> run = found->second;
    runs_finished.wait(hold, [&] { return run->done; });
    if (run->kept) {
      ToolResult r = run->result;
      r.output = "(the same simulation as run before in this process)\n" + r.output;
      return r;
    }
    // That run was dropped: look again, another may be going.
  }
  const auto run = std::make_shared<SharedRun>();
  runs.emplace(key, run);
  hold.unlock();
  ToolResult result;
  try {
    result = simulate();
  } catch (...) {
    hold.lock();
    runs.erase(key);
    run->done = true;
    runs_finished.notify_all();
    throw;
  }
  hold.lock();
  run->kept = result.ok && result.output.size() <= kLongestKept;
  if (run->kept)
    run->result = result;
  else
    runs.erase(key);
  run->done = true;
  runs_finished.notify_all();
  return result;
}

}  // namespace hdl_testing::detail
