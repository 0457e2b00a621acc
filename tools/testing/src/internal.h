// Pieces shared by the runner and the check sources; not part of the API.
#pragma once

#include "hdl_testing.h"

#include <functional>
#include <string>
#include <vector>

namespace hdl_testing::detail {

// Module / entity name of the generated testbenches.
inline constexpr const char* kTestbenchName = "hdlt_tb";

struct ProcessResult {
  bool started = false;    // false: could not start (output says why)
  bool timed_out = false;  // killed after the timeout
  int status = -1;         // exit status, or 128 + signal
  std::string output;      // stdout and stderr, interleaved
};

// Starts argv[0] (a full path) with posix_spawn in `cwd` and collects its
// output; no shell is involved.  `env` entries ("NAME=value") replace or
// add to this process's environment for the child.
ProcessResult run_process(const std::vector<std::string>& argv, const std::string& cwd,
                          int timeout_seconds, const std::vector<std::string>& env = {});

// Runs one step of a tool chain: looks the program up, runs it, appends the
// command line and output to `result`.  Returns true when it exited with 0;
// on false, result.ok is cleared (and missing_tool set when not found).
// `env` goes to run_process and leads the printed command line.
bool run_step(ToolResult& result, const std::string& program, std::vector<std::string> args,
              const std::string& cwd, int timeout_seconds, std::string* step_output = nullptr,
              const std::vector<std::string>& env = {});

// Where each field of a vector-file line lives.  A line holds, most
// significant first, the inputs in port order, then the expected outputs
// (don't care as 0), then one care mask per output (1 = compare).  Fields
// are separated by '_', which both $readmemb and the VHDL reader skip.
struct Layout {
  struct Field {
    unsigned lsb;
    unsigned width;
  };
  std::vector<Field> inputs, expected, masks;
  unsigned width = 0;
};
Layout layout_of(const Design& d);

// One line of the vector file, and the same appended to `text`.
std::string vector_line(const std::vector<Bits>& inputs, const std::vector<Bits>& expected);
void append_vector_line(std::string& text, const std::vector<Bits>& inputs,
                        const std::vector<Bits>& expected);

// Testbench texts.  Both print, per failing vector, a line
//   HDLT-MISMATCH <index> <got output 0> <got output 1> ...
// (the first few only) and at the end
//   HDLT-SUMMARY checked=<n> mismatches=<m>
// `frame` names the module or entity and, for a bench sharing a simulation
// with others, the tag that leads each of its report lines and (Verilog)
// the flag it raises instead of ending the run.
struct BenchFrame {
  std::string module = kTestbenchName;
  std::string tag;      // printed before every HDLT- line
  bool finish = true;   // false: sets hdlt_done instead of $finish
};
std::string verilog_testbench(const Design& d, std::size_t vectors, const std::string& vector_file,
                              const BenchFrame& frame = {});
std::string vhdl_testbench(const Design& d, std::size_t vectors, const std::string& vector_file,
                           const BenchFrame& frame = {});

// One cycle of a run with stalls or clears.
struct ScheduledCycle {
  bool enable = true;
  bool clear = false;
  std::size_t apply = 0;   // vector whose inputs are shown
  int check = 0;           // 0 nothing, 1 vector `index`, 2 the cleared values
  std::size_t index = 0;
};
struct Schedule {
  std::vector<ScheduledCycle> cycles;
  std::size_t checked = 0;  // distinct vectors checked
};
Schedule schedule_of(const OperatorTest& t, std::size_t vectors);

// The testbench of a run with stalls or clears: one line of the control
// file per cycle drives the clock enable and the clear and names the vector
// to apply and the one to check; a failing cleared check prints
//   HDLT-CLEARED-MISMATCH <cycle> <got output 0> ...
std::string verilog_schedule_testbench(const Design& d, const Schedule& s, std::size_t vectors,
                                       const std::vector<Bits>& cleared,
                                       const std::string& vector_file,
                                       const std::string& control_file,
                                       const BenchFrame& frame = {});

// The same for VHDL.
std::string vhdl_schedule_testbench(const Design& d, const Schedule& s, std::size_t vectors,
                                    const std::vector<Bits>& cleared, const std::string& vector_file,
                                    const std::string& control_file, const BenchFrame& frame = {});
// The subprograms every VHDL testbench declares: hdlt_read (a line of
// binary digits into a vector), hdlt_image (a vector as text) and
// hdlt_differs (a masked comparison).
const char* vhdl_helpers();
// A path as the text of a Verilog or VHDL string literal.
std::string escaped(const std::string& path);
// Writes `text` to `path` and returns the path; throws std::runtime_error
// when the file cannot be written.
std::string write_text_file(const std::string& path, const std::string& text);
// Simulations shared within the process.  The key of a run covers what
// decides what the simulator prints: the tools and their options, the named
// VHDL libraries and the -P directories with their contents, every source
// by its text, what the VHDL work library under `workdir` holds already,
// and the testbench with its stimulus files by their text (`bench` names
// the stimuli as `stimuli` hold them).  Empty when a file cannot be read or
// a Verilog source includes another file: such a run is never shared.
std::string shared_run_key(bool vhdl, const std::vector<std::string>& sources, const std::string& workdir,
                           const Tools& tools, const std::string& bench, const std::vector<std::string>& stimuli);
// Runs `simulate` unless a run with the same non-empty key has finished
// with every step ok in this process; then hands back that run's result,
// its output marked as shared.  A run with the same key still going is
// waited for.  A failed run, or one that printed more than a few
// megabytes, is not kept: the next one runs again.
ToolResult run_shared(const std::string& key, const std::function<ToolResult()>& simulate);

// Most mismatch lines a testbench prints.
inline constexpr unsigned kPrintedMismatches = 10;

}  // namespace hdl_testing::detail
