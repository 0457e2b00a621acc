// Shared harness for checking generated HDL with real simulators.
//
// Three layers, each usable on its own:
//   * tool runners: Icarus Verilog (compile + run), Verilator lint, GHDL
//     (analyse, elaborate, run), each reporting what the tool printed;
//   * ScratchDir: a per-test working directory, removed when the test passes
//     and kept (path printed) when it fails;
//   * the operator check: a port description, a C++ reference model and a
//     table of corner cases become a vector file plus a Verilog or VHDL
//     testbench that drives one vector per cycle and compares every output
//     exactly `latency` cycles later.
//
// A program missing from PATH never makes a test pass: the result is not ok
// and names the tool; HDL_TESTING_SKIP_IF_MISSING turns that into a skip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace hdl_testing {

// ---------------------------------------------------------------------------
// Bit-vector values of any width.  Bit 0 is the least significant bit; the
// text form is most significant bit first.  A bit may be "don't care" ('-'),
// which only makes sense in expected outputs: such bits are not compared.
class Bits {
 public:
  Bits() = default;
  // `width` bits holding the low bits of `value` (bits above 63 are zero).
  explicit Bits(unsigned width, std::uint64_t value = 0);

  // '0', '1', and '-' / 'x' / 'X' for don't care; '_' is ignored.
  // Throws std::invalid_argument on any other character.
  static Bits parse(std::string_view text);
  static Bits dont_care(unsigned width);
  static Bits random(unsigned width, std::mt19937_64& rng);

  unsigned width() const { return static_cast<unsigned>(digits_.size()); }
  bool bit(unsigned i) const;            // a don't-care bit reads as 0
  bool is_dont_care(unsigned i) const;
  bool has_dont_care() const;
  void set_bit(unsigned i, bool value);
  void set_dont_care(unsigned i);
  std::uint64_t to_u64() const;          // low 64 bits, don't care as 0
  const std::string& str() const { return digits_; }

  friend bool operator==(const Bits& a, const Bits& b) { return a.digits_ == b.digits_; }
  friend bool operator!=(const Bits& a, const Bits& b) { return !(a == b); }

 private:
  std::string digits_;  // MSB first: '0', '1' or '-'
};
std::ostream& operator<<(std::ostream& os, const Bits& b);

// ---------------------------------------------------------------------------
// A named VHDL library (device-cell models, component packages) that a
// design reaches through `LIBRARY name; USE name.pkg.all;`.
struct VhdlLibrary {
  std::string name;
  std::vector<std::string> files;  // analysed in this order
};

// Programs the runners start.  Tests inject other names to exercise the
// missing-tool path.
struct Tools {
  std::string iverilog = "iverilog";
  std::string vvp = "vvp";
  std::string verilator = "verilator";
  std::string ghdl = "ghdl";
  std::string vhdl_std = "93c";  // GHDL --std= value: 87, 93, 93c, 00, 02, 08
  // Per subprocess; a run past it is killed.  Generous, as the test suite
  // runs many simulators side by side: a hang is what it is there to stop.
  int timeout_seconds = 600;
  // Extra GHDL options (e.g. "-fsynopsys"), given to every analyse,
  // elaborate and run step.
  std::vector<std::string> ghdl_flags;
  // Icarus drops the nets that nothing drives or reads before it writes the
  // simulation image.  That pass is quadratic in a net's fanout: on a large
  // flat netlist whose clock, enable and clear reach thousands of instances
  // it takes most of the compilation.  false compiles without it (the image
  // keeps those nets; what the simulation does is the same).
  bool icarus_drop_unused_nets = true;
  // Analysed first, in order, each into a directory of its own under the
  // workdir; later libraries and the design see all of them.
  std::vector<VhdlLibrary> vhdl_libraries;
};

// What every runner returns.
struct ToolResult {
  bool ok = false;           // every step ran and exited with status 0
  std::string missing_tool;  // set when a program was not found; ok is false
  std::string output;        // each command line followed by what it printed
};

// Full path of `program` (searched in PATH unless it contains '/'), or
// nothing when it is not there or not executable.
std::optional<std::string> find_program(const std::string& program);

// Compiles `files` with `iverilog -g2005 -s top` and runs the result with vvp.
ToolResult run_icarus(const std::vector<std::string>& files, const std::string& top,
                      const std::string& workdir, const Tools& tools = {});

struct LintOptions {
  std::string top;                  // --top-module, when the files hold several
  bool all_warnings = false;        // -Wall
  std::vector<std::string> ignore;  // warning categories passed as -Wno-<name>
};
struct LintResult : ToolResult {
  // One entry per diagnostic, the first line as Verilator printed it.
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};
// `verilator --lint-only`.  ok means no errors; warnings never fail the run.
LintResult lint_verilog(const std::vector<std::string>& files, const LintOptions& options,
                        const std::string& workdir, const Tools& tools = {});

// Several designs in one lint, each as it is linted with its own top named:
// a wrapper module named options.top ("lint_designs" when empty), written to
// workdir/<name>.v, instantiates every module of `tops` with its ports open
// and is the lint's top.  The modules of `files` that no design uses (the
// rest of a shared core library, say) are read but not elaborated at their
// defaults.  Warnings about the wrapper itself (the open ports) are dropped;
// a top that is no plain Verilog identifier, or no top at all, is not ok.
LintResult lint_verilog_designs(const std::vector<std::string>& files, const std::vector<std::string>& tops,
                                const LintOptions& options, const std::string& workdir,
                                const Tools& tools = {});

// Analyses tools.vhdl_libraries (or, when the same libraries with the same
// files and options were analysed before in this process, copies what that
// analysis left), then `files` into a work library under `workdir`,
// elaborates `top` and runs it, with --stop-time=<stop_time> when
// given (e.g. "10us"), otherwise until nothing is left to simulate.  An
// empty `top` stops after the analysis of `files`.
ToolResult run_ghdl(const std::vector<std::string>& files, const std::string& top,
                    const std::string& workdir, const Tools& tools = {},
                    const std::string& stop_time = "");

// The deepest nesting of parentheses, brackets and braces in an HDL text
// (comments and string literals passed over; `line_comment` is "//" or
// "--"), and the 1-based line where it is first reached.  The simulators
// refuse expressions nested about a thousand deep, so generated text keeps
// well below MAX_HDL_NESTING.
struct Nesting {
  int depth = 0;
  int line = 0;
};
Nesting hdl_nesting(const std::string& text, const std::string& line_comment);
constexpr int MAX_HDL_NESTING = 256;

// ---------------------------------------------------------------------------
// A working directory for one test, named after it, under the build tree.
// The destructor removes it unless the current test has failed or keep() was
// called; a kept directory has its path printed on stderr.  With the
// environment variable HDL_TESTING_KEEP_SCRATCH set (non-empty) every
// directory is kept, silently.
class ScratchDir {
 public:
  ScratchDir();
  explicit ScratchDir(const std::string& root);  // create under `root` instead
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const;  // path()/name
  // Writes `text` to path()/name and returns that path.
  std::string write(const std::string& name, const std::string& text) const;
  void keep() { keep_ = true; }

 private:
  std::string path_;
  bool keep_ = false;
};

// ---------------------------------------------------------------------------
// Operator check.

struct Port {
  std::string name;
  unsigned width = 1;
  // A 1-bit port declared without a range (Verilog `input a`, VHDL
  // std_logic) rather than as a one-element vector ([0:0], (0 downto 0)).
  bool scalar = false;

  static Port vec(std::string name, unsigned width) { return {std::move(name), width, false}; }
  static Port bit(std::string name) { return {std::move(name), 1, true}; }
};

// An input held at one value for the whole run (clock enable, reset, ...).
struct HeldPort {
  Port port;
  Bits value;
};

struct Design {
  std::string top;  // module / entity name
  std::vector<Port> inputs;
  std::vector<Port> outputs;
  std::string clock;             // rising-edge clock port (always scalar); empty: none
  std::vector<HeldPort> held;
  unsigned latency = 0;          // cycles; needs a clock when non-zero
  // Scalar clock enable (active high) and asynchronous clear (active high)
  // that the check drives itself, for OperatorTest::stalls and ::clears;
  // empty: the design has none or holds it through `held`.
  std::string clock_enable;
  std::string clear;
};

// Maps one value per input (in Design::inputs order) to one value per output
// (in Design::outputs order, same widths; don't-care bits allowed).
using Model = std::function<std::vector<Bits>(const std::vector<Bits>& inputs)>;

struct OperatorTest {
  Design design;
  Model model;
  std::vector<std::vector<Bits>> corner_cases;  // applied first, in order
  unsigned random_vectors = 300;                // then this many uniform random ones
  std::uint64_t seed = 1;
  // Cycles of the run (counted from 0) in which the clock enable is low: no
  // vector is taken (the inputs show another vector's values) and every
  // output must hold, so that each vector is expected after `latency`
  // enabled edges.  Needs design.clock_enable and a latency.
  std::vector<std::size_t> stalls;
  // Cycles in which the clear pulses high before the clock edge: during the
  // pulse every output must read its value in `cleared` (same widths as the
  // outputs; don't-care bits allowed); the vectors taken before it are lost
  // and not checked.  Needs design.clear and a latency.
  std::vector<std::size_t> clears;
  std::vector<Bits> cleared;
};

struct Mismatch {
  std::size_t vector = 0;  // position in the applied sequence
  std::vector<Bits> inputs;
  std::vector<Bits> expected;
  std::vector<std::string> got;  // as the simulator printed them (may hold x, z, U)
};

struct CheckResult : ToolResult {
  std::size_t vectors = 0;     // applied
  std::size_t checked = 0;     // compared, as the testbench reported
  std::size_t mismatches = 0;
  std::vector<Mismatch> first_mismatches;  // the first few, in order
  std::vector<std::string> input_names;    // port names, for report()
  std::vector<std::string> output_names;
  std::string failure;         // why ok is false, in one line

  // Readable account for a test failure message: the failure, the
  // mismatches with port names, and the tool output.
  std::string report() const;
};
std::ostream& operator<<(std::ostream& os, const CheckResult& r);

// Checks the HDL in `sources` (file paths; the design's own files and
// anything it instantiates) against the reference model.  The testbench,
// vector file and tool output go to `workdir`; check_vhdl analyses
// tools.vhdl_libraries before them.  Throws std::invalid_argument
// for an inconsistent description or a model that returns the wrong widths.
CheckResult check_verilog(const OperatorTest& test, const std::vector<std::string>& sources,
                          const std::string& workdir, const Tools& tools = {});
CheckResult check_vhdl(const OperatorTest& test, const std::vector<std::string>& sources,
                       const std::string& workdir, const Tools& tools = {});

// Several checks of designs in `sources` in one simulation: every check on
// a testbench of its own, with its own vectors, stalls and clears, judged
// as check_verilog or check_vhdl would judge it alone; one result per
// check, in order.  The sources are compiled (analysed and elaborated) once
// for all of them.
std::vector<CheckResult> check_verilog_together(const std::vector<OperatorTest>& tests,
                                               const std::vector<std::string>& sources,
                                               const std::string& workdir, const Tools& tools = {});
std::vector<CheckResult> check_vhdl_together(const std::vector<OperatorTest>& tests,
                                            const std::vector<std::string>& sources,
                                            const std::string& workdir, const Tools& tools = {});

// ---------------------------------------------------------------------------
// Datapath check: a compiled floating-point datapath (ports sysclk, reset,
// enable, startin, one vector per input variable numbered from its width
// down to 1, startout, one vector per output variable) driven as its users
// drive it.  Each input vector is presented with a one-cycle pulse on
// startin, between gaps of other values; outputs are taken while startout
// is high and compared with a reference within a tolerance.  Two runs: the
// clock enable held high, and toggled at random (inputs and startin of a
// cycle with enable low are garbage the datapath must ignore), each on an
// instance of its own in one simulation.  The check fails unless startout
// rises exactly `latency` enabled edges after each startin pulse (counting
// the edge that takes the input) and at no other time, and the outputs
// taken then are those of that input.  A simulation given exactly what one
// before it in the process was given (sources, libraries, options,
// testbench and stimuli, by their text) is not run again: its output is
// judged anew.

// Value formats of the datapath's variables: IEEE single (32 bits), IEEE
// double (64 bits) and the 32-bit two's-complement Long.
enum class ValueKind { Single, Double, Long };

struct DatapathPort {
  std::string name;
  ValueKind kind = ValueKind::Single;
};

struct DatapathTest {
  std::string top;  // entity / module name
  std::vector<DatapathPort> inputs;
  std::vector<DatapathPort> outputs;
  unsigned latency = 0;  // the latency the compiler printed, in enabled edges
  // One exact (or nearly exact) value per output from one value per input;
  // the check rounds it to the output's format before comparing.
  std::function<std::vector<double>(const std::vector<double>& inputs)> reference;
  // Accepted distance from the rounded reference, in units in the last
  // place of the output format at the reference's magnitude (for Long:
  // an absolute difference).  A NaN or an infinity must come out as such;
  // a reference below the smallest normal number also accepts a zero of
  // either sign.
  double tolerance_ulps = 0;
  // When set, the tolerance of output `output` (by its index) on `inputs`,
  // in place of tolerance_ulps; an infinite one leaves that output
  // unchecked on those inputs.
  std::function<double(const std::vector<double>& inputs, std::size_t output)> tolerance_of;
  // A zero must also have the reference's sign (a zero in place of a
  // reference below the smallest normal number included).
  bool zero_signs = false;
  std::vector<std::vector<double>> corner_cases;  // applied first, in order
  unsigned random_vectors = 200;
  // Random input values; by default finite values of either sign with
  // magnitudes between 2^-20 and 2^20 (Long: integers up to a million).
  std::function<std::vector<double>(std::mt19937_64& rng)> random_input;
  std::uint64_t seed = 1;
};

struct DatapathCheckResult : ToolResult {
  std::size_t vectors = 0;      // input vectors per run
  std::size_t checked = 0;      // output sets compared, both runs together
  std::size_t failures = 0;     // timing faults and output mismatches
  std::vector<std::string> first_failures;  // readable, the first few
  std::string failure;          // why ok is false, in one line
  std::string report() const;
};
std::ostream& operator<<(std::ostream& os, const DatapathCheckResult& r);

// The check in VHDL (GHDL, after tools.vhdl_libraries) or Verilog (Icarus);
// `sources` are the datapath and the cores it instantiates.  Throws
// std::invalid_argument for an inconsistent description.
DatapathCheckResult check_datapath_vhdl(const DatapathTest& test, const std::vector<std::string>& sources,
                                        const std::string& workdir, const Tools& tools = {});
DatapathCheckResult check_datapath_verilog(const DatapathTest& test, const std::vector<std::string>& sources,
                                           const std::string& workdir, const Tools& tools = {});

// Several checks of datapaths in `sources` in one simulation: each check's
// two runs on instances of their own, judged as the check alone would be;
// one result per check, in order.  The design is analysed, elaborated or
// compiled once for all of them.
std::vector<DatapathCheckResult> check_datapaths_vhdl(const std::vector<DatapathTest>& tests,
                                                      const std::vector<std::string>& sources,
                                                      const std::string& workdir, const Tools& tools = {});
std::vector<DatapathCheckResult> check_datapaths_verilog(const std::vector<DatapathTest>& tests,
                                                         const std::vector<std::string>& sources,
                                                         const std::string& workdir, const Tools& tools = {});

}  // namespace hdl_testing

// Inside a test body: skip the test (with the tool's name) when a runner or
// a check could not find its program.
#define HDL_TESTING_SKIP_IF_MISSING(result)                                              \
  do {                                                                                   \
    if (!(result).missing_tool.empty())                                                  \
      GTEST_SKIP() << "'" << (result).missing_tool                                       \
                   << "' was not found on PATH; install it to run this HDL test";       \
  } while (0)
