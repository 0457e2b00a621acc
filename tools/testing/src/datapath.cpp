// The datapath check: startin pulses between gaps, two runs (clock enable
// held high, then toggled at random) on two instances in one simulation,
// every cycle's startout and outputs logged by the testbench and judged
// here against the reference.
#include "internal.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace hdl_testing {

namespace {

// The limit covers both runs of a check together, since they append to the same result.
constexpr unsigned kReportedFailures = 10;
constexpr std::size_t kResetCycles = 2;

[[noreturn]] void bad(const std::string& what) { throw std::invalid_argument(what); }

unsigned width_of(ValueKind kind) { return kind == ValueKind::Double ? 64 : 32; }

// Runs before any stimulus is drawn, because the scheduling, bench and judging code index inputs
// and corner cases without checking sizes again. Each violation throws, so a badly described test
// ends in an exception and not in a failed result.
void validate(const DatapathTest& t) {
  if (t.top.empty()) bad("datapath has no top name");
  if (t.outputs.empty()) bad(t.top + ": no outputs to check");
  if (t.latency == 0) bad(t.top + ": a datapath has a latency of at least one enabled edge");
  if (!t.reference) bad(t.top + ": no reference");
  if (t.tolerance_ulps < 0) bad(t.top + ": negative tolerance");
  // Seeding the set with the fixed control ports makes a data port named "reset" fail as a
  // duplicate. Inputs and outputs share the set, so a name may not appear on both sides either.
  std::set<std::string> names = {"sysclk", "reset", "enable", "startin", "startout"};
  for (const auto* ports : {&t.inputs, &t.outputs})
    for (const DatapathPort& p : *ports)
      if (p.name.empty() || !names.insert(p.name).second)
        bad(t.top + ": port name '" + p.name + "' empty or used twice");
  for (const std::vector<double>& c : t.corner_cases)
    if (c.size() != t.inputs.size()) bad(t.top + ": a corner case needs one value per input");
}

// The value as the datapath's port holds it, and back.
// A NaN moves between the two widths by its bits (sign, quiet bit and the
// top of its payload), as the FPU's conversion would not: it quiets a
// signalling NaN.
std::uint64_t encode(ValueKind kind, double v) {
  if (kind == ValueKind::Single) {
    std::uint32_t bits;
    if (std::isnan(v)) {
      std::uint64_t d;
      std::memcpy(&d, &v, sizeof d);
      // A double has 52 fraction bits and a float 23, so shifting by 29 keeps the top 23.
      std::uint32_t fraction = static_cast<std::uint32_t>((d >> 29) & 0x7fffffu);
      // With a zero fraction the pattern would mean infinity, so a NaN whose payload lies entirely
      // in the dropped low bits gets the lowest bit set to stay a NaN.
      if (fraction == 0) fraction = 1;
      return static_cast<std::uint32_t>(d >> 63) << 31 | 0x7f800000u | fraction;
    }
    float f = static_cast<float>(v);
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
  }
  if (kind == ValueKind::Double) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
  }
  // Long values are rounded to an integer in the current rounding mode, then clamped to the 32-bit
  // range: 2.5 becomes 2 under the default ties-to-even mode, and 3e9 becomes INT32_MAX.
  double r = std::nearbyint(v);
  std::int64_t n = r >= INT32_MAX ? INT32_MAX : r <= INT32_MIN ? INT32_MIN : static_cast<std::int64_t>(r);
  // Going through the unsigned 32-bit type leaves the upper half of the result zero: -1 gives
  // 0xffffffff, not 64 ones.
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(n));
}

double decode(ValueKind kind, std::uint64_t bits) {
  if (kind == ValueKind::Single) {
    std::uint32_t b = static_cast<std::uint32_t>(bits);
    // An all-ones exponent with a nonzero fraction is a NaN and is widened by hand. Infinities
    // have a zero fraction and take the ordinary float conversion below.
    if ((b & 0x7f800000u) == 0x7f800000u && (b & 0x7fffffu) != 0) {
      const std::uint64_t d = static_cast<std::uint64_t>(b >> 31) << 63 | 0x7ff0000000000000ull |
                              static_cast<std::uint64_t>(b & 0x7fffffu) << 29;
      double v;
      std::memcpy(&v, &d, sizeof v);
      return v;
    }
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
  }
  if (kind == ValueKind::Double) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  // The signed 32-bit step restores the sign before widening to double, so 0xffffffff reads as -1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

// The round trip gives the value the port can really hold: 0.1 as Single comes back as the nearest
// float, which differs slightly from the double 0.1.
double rounded(ValueKind kind, double v) { return decode(kind, encode(kind, v)); }

// Whether `got` is acceptable for the reference value `expected`.
bool acceptable(ValueKind kind, double expected, double got, double tolerance, bool zero_signs) {
  if (std::isinf(tolerance)) return true;  // not decided by the reference
  // For Long the tolerance is an absolute difference, not ulps, and the expected value is not
  // rounded first. An expected 2.5 against a got of 2 therefore needs a tolerance of at least 0.5.
  if (kind == ValueKind::Long) return std::fabs(got - expected) <= tolerance;
  const double e = rounded(kind, expected);
  // NaNs match whatever their sign or payload. This must precede the comparisons below, which are
  // false for a NaN.
  if (std::isnan(e)) return std::isnan(got);
  // An infinity has to match exactly, sign included, whatever finite tolerance is set.
  if (std::isinf(e)) return got == e;
  if (!std::isfinite(got)) return false;
  // The sign test also applies when the expected value is nonzero and the output is zero, so it
  // has to come before the flush-to-zero acceptance, which would let a wrongly signed zero
  // through.
  if (zero_signs && got == 0 && std::signbit(got) != std::signbit(e)) return false;
  const bool single = kind == ValueKind::Single;
  const double smallest = single ? FLT_MIN : DBL_MIN;
  if (std::fabs(e) < smallest && got == 0) return true;  // flushed to zero
  // Zero has no exponent, so it is given INT_MIN, which the clamp below turns into the lowest
  // normal exponent.
  const int exponent = e == 0 ? INT_MIN : std::ilogb(e);
  const int lowest = single ? -126 : -1022;
  // One ulp is the spacing at the expected value, not at the output: for Single, 8.0 has exponent
  // 3 and an ulp of 2^-20. Clamping at the lowest exponent gives subnormals and zero their fixed
  // spacing, 2^-149 for Single.
  const double ulp = std::ldexp(1.0, (exponent < lowest ? lowest : exponent) - (single ? 23 : 52));
  return std::fabs(got - e) <= tolerance * ulp;
}

std::string show(ValueKind kind, double v, std::uint64_t bits) {
  std::ostringstream s;
  // Nine and seventeen significant digits are enough to tell any two floats or doubles apart.
  s.precision(kind == ValueKind::Single ? 9 : 17);
  s << v << " (" << Bits(width_of(kind), bits) << ")";
  return s.str();
}

// Used when a test brings no generator of its own. Long inputs span -1000000 to 1000000; the
// others get a random sign and a magnitude between 2^-20 and 2^21. Zeros, subnormals, infinities
// and NaNs do not arise here, so a test that needs them must supply them as corner cases or
// through random_input.
std::vector<double> default_random(const DatapathTest& t, std::mt19937_64& rng) {
  std::vector<double> v;
  for (const DatapathPort& p : t.inputs) {
    if (p.kind == ValueKind::Long) {
      v.push_back(static_cast<double>(static_cast<std::int64_t>(rng() % 2000001) - 1000000));
      continue;
    }
    // The top 53 bits of the draw become a fraction below 1, so the mantissa starts at 1 and
    // reaches up to 2.
    const double mantissa = 1.0 + std::ldexp(static_cast<double>(rng() >> 11), -53);
    const int exponent = static_cast<int>(rng() % 41) - 20;
    v.push_back((rng() & 1 ? -1.0 : 1.0) * std::ldexp(mantissa, exponent));
  }
  return v;
}

// One cycle of a run: the controls and the index of the input values shown
// (a vector, or a garbage row when `garbage`).
struct Cycle {
  bool reset = false, enable = true, startin = false;
  // One port bit pattern per input, already encoded, in the order of the test's inputs.
  std::vector<std::uint64_t> inputs;
};

struct Run {
  std::vector<Cycle> cycles;
};

// Builds the rows of one run: reset, then each vector after a random gap, then a flush. The draws
// come from the caller's generator, so adding, removing or reordering one changes every later row
// for the same seed.
Run schedule(const DatapathTest& t, const std::vector<std::vector<double>>& vectors, bool toggle,
             std::mt19937_64& rng) {
  Run run;
  auto garbage = [&] {
    Cycle c;
    // The mask is built as 2^(w-1) * 2 - 1 because shifting a 64-bit value by 64 is undefined. For
    // w = 64 the product wraps to 0 and the subtraction gives all ones; for w = 32 it gives
    // 0xffffffff.
    for (const DatapathPort& p : t.inputs) c.inputs.push_back(rng() & ((1ull << (width_of(p.kind) - 1)) * 2 - 1));
    c.startin = false;
    return c;
  };
  // Disabled cycles show garbage and a random startin, which must be ignored.
  auto stalls = [&] {
    // Each further stalled row has a 4 in 10 chance, so a stall can be any length, including none.
    // With toggle false the test short-circuits and nothing is drawn.
    while (toggle && rng() % 10 < 4) {
      Cycle c = garbage();
      c.enable = false;
      c.startin = rng() & 1;
      run.cycles.push_back(c);
    }
  };
  // Reset rows keep enable high and startin low while the data inputs show random bits.
  for (std::size_t k = 0; k < kResetCycles; ++k) {
    Cycle c = garbage();
    c.reset = true;
    run.cycles.push_back(c);
  }
  for (const std::vector<double>& v : vectors) {
    // A gap of 0 to 2 enabled rows without startin; 0 puts two vectors on consecutive enabled
    // edges, which exercises back-to-back starts.
    for (unsigned gap = rng() % 3; gap > 0; --gap) {
      stalls();
      run.cycles.push_back(garbage());
    }
    stalls();
    Cycle c;
    c.startin = true;
    for (std::size_t i = 0; i < v.size(); ++i) c.inputs.push_back(encode(t.inputs[i].kind, v[i]));
    run.cycles.push_back(c);
  }
  // The last result comes out latency - 1 enabled edges after its start, so these rows carry it
  // through and leave three more enabled edges on which startout must be low again. Stalled rows
  // in between do not count toward the flush.
  for (unsigned flush = 0; flush < t.latency + 2; ++flush) {
    stalls();
    run.cycles.push_back(garbage());
  }
  return run;
}

// Writes one text line per cycle: reset, enable, startin, then each input after an underscore.
// Both benches unpack the row in this order from the top bit down, so a change here has to be made
// in them too.
std::string stimulus(const DatapathTest& t, const Run& run) {
  std::string text;
  for (const Cycle& c : run.cycles) {
    text += c.reset ? '1' : '0';
    text += c.enable ? '1' : '0';
    text += c.startin ? '1' : '0';
    for (std::size_t i = 0; i < t.inputs.size(); ++i) text += "_" + Bits(width_of(t.inputs[i].kind), c.inputs[i]).str();
    text += '\n';
  }
  return text;
}

// Three control bits plus the data; two Single inputs give 67. The underscores of the stimulus
// text are not counted.
unsigned row_width(const DatapathTest& t) {
  unsigned w = 3;
  for (const DatapathPort& p : t.inputs) w += width_of(p.kind);
  return w;
}

// Both runs of every check go into one simulation, each on an instance of
// its own with its own clock, stimulus file and log tag: the design is
// analysed, elaborated and compiled once instead of once per run.
struct BenchRun {
  // Not owned: it points into the caller's list of tests, which must outlive the bench text
  // generation.
  const DatapathTest* test = nullptr;
  std::string tag;  // "high" or "toggled", with the check's number when several share the bench
  std::size_t cycles = 0;
  std::string file;  // the stimulus
};

// Testbenches: per cycle apply a row at t+0, rising edge at t+5, log
// "DPC-<tag> <cycle> <startout> <output bits>..." at t+9, falling edge at
// t+10.
std::string vhdl_bench(const std::vector<BenchRun>& runs) {
  // Each run gets its own block, so signal names can repeat from one run to the next. The dpc_
  // prefix keeps them distinct from the port names they are mapped to.
  std::ostringstream v;
  v << "library ieee;\nuse ieee.std_logic_1164.all;\nuse std.textio.all;\n\n"
    << "entity " << detail::kTestbenchName << " is\nend entity;\n\n"
    << "architecture sim of " << detail::kTestbenchName << " is\n"
    << detail::vhdl_helpers() << "begin\n";
  for (const BenchRun& run : runs) {
    const DatapathTest& t = *run.test;
    const unsigned w = row_width(t);
    // startout is held as a one-element vector so it can go through the same hdlt_image call as
    // the outputs; the port map connects its element 0.
    v << "  run_" << run.tag << " : block\n"
      << "  signal dpc_sysclk, dpc_reset, dpc_enable, dpc_startin : std_logic := '0';\n"
      << "  signal dpc_startout : std_logic_vector(0 downto 0);\n";
    for (const DatapathPort& p : t.inputs)
      v << "  signal dpc_" << p.name << " : std_logic_vector(" << width_of(p.kind) << " downto 1);\n";
    for (const DatapathPort& p : t.outputs)
      v << "  signal dpc_" << p.name << " : std_logic_vector(" << width_of(p.kind) << " downto 1);\n";
    v << "  begin\n"
      << "  dut : entity work." << t.top << "\n    port map (sysclk => dpc_sysclk, reset => dpc_reset, "
      << "enable => dpc_enable, startin => dpc_startin";
    for (const DatapathPort& p : t.inputs) v << ",\n      " << p.name << " => dpc_" << p.name;
    v << ",\n      startout => dpc_startout(0)";
    for (const DatapathPort& p : t.outputs) v << ",\n      " << p.name << " => dpc_" << p.name;
    v << ");\n\n"
      << "  process\n"
      << "    file f : text open read_mode is \"" << detail::escaped(run.file) << "\";\n"
      << "    variable l, o : line;\n"
      << "    variable row : std_logic_vector(" << w - 1 << " downto 0);\n"
      << "  begin\n"
      << "    for cyc in 0 to " << run.cycles - 1 << " loop\n"
      << "      readline(f, l);\n"
      << "      hdlt_read(l, row);\n"
      << "      dpc_reset <= row(" << w - 1 << ");\n"
      << "      dpc_enable <= row(" << w - 2 << ");\n"
      << "      dpc_startin <= row(" << w - 3 << ");\n";
    // Walks down the row below the three control bits. With a 32-bit and a 64-bit input the row
    // has 99 bits and top starts at 96, so they take 95 downto 64 and 63 downto 0.
    unsigned top = w - 3;
    for (const DatapathPort& p : t.inputs) {
      v << "      dpc_" << p.name << " <= row(" << top - 1 << " downto " << top - width_of(p.kind) << ");\n";
      top -= width_of(p.kind);
    }
    // Data settles for 5 ns before the rising edge, and the log is taken 4 ns after it, so a
    // logged line shows the state that this cycle's own edge produced. The judging counts edges on
    // that basis.
    v << "      wait for 5 ns;\n"
      << "      dpc_sysclk <= '1';\n"
      << "      wait for 4 ns;\n"
      << "      write(o, string'(\"DPC-" << run.tag << " \"));\n"
      << "      write(o, cyc);\n"
      << "      write(o, string'(\" \"));\n"
      << "      write(o, hdlt_image(dpc_startout));\n";
    for (const DatapathPort& p : t.outputs)
      v << "      write(o, string'(\" \"));\n      write(o, hdlt_image(dpc_" << p.name << "));\n";
    // The closing wait stops this run's clock after its last row. No run ends the simulation
    // itself, so a shorter one cannot cut off a longer one.
    v << "      writeline(output, o);\n"
      << "      wait for 1 ns;\n"
      << "      dpc_sysclk <= '0';\n"
      << "    end loop;\n"
      << "    wait;\n"
      << "  end process;\n"
      << "  end block;\n\n";
  }
  v << "end architecture sim;\n";
  return v.str();
}

// One module per run, instantiated once each by the top, which ends the
// simulation when every run is through.
std::string verilog_bench(const std::vector<BenchRun>& runs) {
  const std::string run_module = std::string(detail::kTestbenchName) + "_run_";
  std::ostringstream v;
  v << "`timescale 1ns/1ps\n";
  for (const BenchRun& run : runs) {
    const DatapathTest& t = *run.test;
    const unsigned w = row_width(t);
    // The memory has exactly one word per stimulus line, and dpc_done tells the top module that
    // this run has logged its last cycle.
    v << "module " << run_module << run.tag << " (output reg dpc_done);\n"
      << "  reg [" << w - 1 << ":0] dpc_mem [0:" << run.cycles - 1 << "];\n"
      << "  reg dpc_sysclk, dpc_reset, dpc_enable, dpc_startin;\n"
      << "  wire dpc_startout;\n";
    for (const DatapathPort& p : t.inputs) v << "  reg [" << width_of(p.kind) << ":1] dpc_" << p.name << ";\n";
    for (const DatapathPort& p : t.outputs) v << "  wire [" << width_of(p.kind) << ":1] dpc_" << p.name << ";\n";
    v << "  integer cyc;\n\n"
      << "  " << t.top << " dut (.sysclk(dpc_sysclk), .reset(dpc_reset), .enable(dpc_enable), "
      << ".startin(dpc_startin)";
    for (const DatapathPort& p : t.inputs) v << ",\n    ." << p.name << "(dpc_" << p.name << ")";
    v << ",\n    .startout(dpc_startout)";
    for (const DatapathPort& p : t.outputs) v << ",\n    ." << p.name << "(dpc_" << p.name << ")";
    v << ");\n\n"
      << "  initial begin\n"
      << "    dpc_done = 1'b0;\n"
      << "    $readmemb(\"" << detail::escaped(run.file) << "\", dpc_mem);\n"
      << "    dpc_sysclk = 1'b0;\n"
      << "    for (cyc = 0; cyc < " << run.cycles << "; cyc = cyc + 1) begin\n"
      << "      {dpc_reset, dpc_enable, dpc_startin";
    for (const DatapathPort& p : t.inputs) v << ", dpc_" << p.name;
    v << "} = dpc_mem[cyc];\n"
      << "      #5 dpc_sysclk = 1'b1;\n"
      << "      #4 $display(\"DPC-" << run.tag << " %0d %b";
    // One %b per output, matching the arguments appended just after.
    for (std::size_t i = 0; i < t.outputs.size(); ++i) v << " %b";
    v << "\", cyc, dpc_startout";
    for (const DatapathPort& p : t.outputs) v << ", dpc_" << p.name;
    v << ");\n"
      << "      #1 dpc_sysclk = 1'b0;\n"
      << "    end\n"
      << "    dpc_done = 1'b1;\n"
      << "  end\n"
      << "endmodule\n\n";
  }
  v << "module " << detail::kTestbenchName << ";\n";
  // Collects the done wires into one condition such as "dpc_done_high && dpc_done_toggled", since
  // $finish stops every instance at once and has to wait for the slowest.
  std::string all;
  for (const BenchRun& run : runs) {
    v << "  wire dpc_done_" << run.tag << ";\n"
      << "  " << run_module << run.tag << " run_" << run.tag << " (dpc_done_" << run.tag << ");\n";
    all += (all.empty() ? "" : " && ") + std::string("dpc_done_") + run.tag;
  }
  v << "  initial begin\n"
    << "    wait (" << all << ");\n"
    << "    $finish;\n"
    << "  end\n"
    << "endmodule\n";
  return v.str();
}

// What the testbench logged: per cycle the startout text and the outputs.
struct Logged {
  std::string startout;
  std::vector<std::string> outputs;
};

// Picks one run's lines out of output that all runs share and keys them by cycle, so interleaving
// does not matter. Lines that do not parse or have the wrong number of outputs are dropped, and
// judge then reports that cycle as not logged.
std::map<std::size_t, Logged> parse_log(const std::string& output, std::size_t outputs, const std::string& tag) {
  std::map<std::size_t, Logged> log;
  // The trailing space ends the tag, so "high_1" does not match lines of "high_10".
  const std::string key = "DPC-" + tag + " ";
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    // The key may stand anywhere in the line, which tolerates text the simulator puts in front.
    std::size_t at = line.find(key);
    if (at == std::string::npos) continue;
    std::istringstream fields(line.substr(at + key.size()));
    std::size_t cycle;
    Logged l;
    if (!(fields >> cycle >> l.startout)) continue;
    std::string value;
    while (fields >> value) l.outputs.push_back(value);
    if (l.outputs.size() == outputs) log[cycle] = l;
  }
  return log;
}

// Fails on an empty text or on any digit other than 0 and 1, such as an undefined or
// high-impedance state, so that these are reported and not read as numbers.
bool binary(const std::string& text, std::uint64_t& value) {
  value = 0;
  for (char c : text) {
    if (c != '0' && c != '1') return false;
    value = value << 1 | static_cast<std::uint64_t>(c == '1');
  }
  return !text.empty();
}

// Judges one run; appends to the result.
void judge(const DatapathTest& t, const Run& run, const std::vector<std::vector<double>>& vectors,
           const std::map<std::size_t, Logged>& log, const std::string& name, DatapathCheckResult& r) {
  // Every failure is counted, but just the first few texts are kept.
  auto fail = [&](const std::string& what) {
    ++r.failures;
    if (r.first_failures.size() < kReportedFailures) r.first_failures.push_back(name + ": " + what);
  };
  // Results are due by enabled edge, not by cycle, which lets one rule serve both the steady and
  // the toggled run.
  std::map<std::size_t, std::size_t> due;  // enabled-edge count -> vector
  std::size_t edges = 0, next = 0, taken = 0;
  for (std::size_t c = 0; c < run.cycles.size(); ++c) {
    const Cycle& cy = run.cycles[c];
    bool advanced = false;
    // Reset and disabled rows leave the count alone, so a startin shown on them schedules nothing.
    if (!cy.reset && cy.enable) {
      ++edges;
      advanced = true;
      // The edge that takes the input counts as the first of the latency: with a latency of 3, a
      // start on enabled edge 5 is due at edge 7, and with a latency of 1 it is due in the same
      // cycle's log.
      if (cy.startin) due[edges + t.latency - 1] = next++;
    }
    auto found = log.find(c);
    if (found == log.end()) {
      fail("cycle " + std::to_string(c) + " was not logged");
      // Stops at the first gap, as a simulation that broke off would otherwise add a failure for
      // each remaining cycle.
      return;
    }
    const Logged& l = found->second;
    auto d = due.find(edges);
    // On a disabled cycle the edge count has not moved, so startout is expected to hold the value
    // it had after the last enabled edge.
    const bool expected = !cy.reset && d != due.end();
    // Compared as text, so an undefined startout fails as well.
    if (l.startout != (expected ? "1" : "0")) {
      fail("cycle " + std::to_string(c) + " (enabled edge " + std::to_string(edges) + "): startout is " +
           l.startout + ", expected " + (expected ? "1 for input " + std::to_string(d->second) : std::string("0")));
      continue;
    }
    // Outputs are judged once, on the edge where they become due; stalled cycles after it check
    // startout alone, which keeps taken and checked from counting a vector twice.
    if (!expected || !advanced) continue;
    const std::size_t k = d->second;
    ++taken;
    ++r.checked;
    std::vector<double> in;
    // The reference gets the inputs as rounded to their ports, the same values the datapath saw,
    // so input rounding is not charged to the design.
    for (std::size_t i = 0; i < t.inputs.size(); ++i)
      in.push_back(rounded(t.inputs[i].kind, vectors[k][i]));
    const std::vector<double> want = t.reference(in);
    // A reference of the wrong size is an error in the test, so it throws and does not count as a
    // failure of the design.
    if (want.size() != t.outputs.size()) bad(t.top + ": the reference gives the wrong number of outputs");
    for (std::size_t o = 0; o < t.outputs.size(); ++o) {
      const ValueKind kind = t.outputs[o].kind;
      std::uint64_t bits;
      if (!binary(l.outputs[o], bits)) {
        fail("input " + std::to_string(k) + ": output " + t.outputs[o].name + " reads " + l.outputs[o]);
        continue;
      }
      const double got = decode(kind, bits);
      // A per-output tolerance_of, when set, replaces the fixed tolerance for this input;
      // returning infinity leaves the output undecided.
      const double tolerance = t.tolerance_of ? t.tolerance_of(in, o) : t.tolerance_ulps;
      if (!acceptable(kind, want[o], got, tolerance, t.zero_signs)) {
        std::ostringstream s;
        s << "input " << k << ":";
        for (std::size_t i = 0; i < in.size(); ++i)
          s << " " << t.inputs[i].name << "=" << show(t.inputs[i].kind, in[i], encode(t.inputs[i].kind, in[i]));
        s << "; " << t.outputs[o].name << " expected " << show(kind, rounded(kind, want[o]), encode(kind, want[o]))
          << ", got " << show(kind, got, bits);
        fail(s.str());
      }
    }
  }
  // Catches vectors whose result was not taken, for example because startout was wrong on the
  // cycle where it was due.
  if (taken != vectors.size())
    fail(std::to_string(taken) + " of " + std::to_string(vectors.size()) + " inputs came out");
}

// A check's input vectors and its two runs, drawn from its seed.
struct Prepared {
  std::vector<std::vector<double>> vectors;
  std::vector<Run> runs;  // enable high, enable toggled
};

// One generator, seeded by the test, feeds the random vectors and then both schedules, so a
// failing check can be repeated from its seed.
Prepared prepare(const DatapathTest& t) {
  validate(t);
  std::mt19937_64 rng(t.seed);
  Prepared p;
  p.vectors = t.corner_cases;
  for (unsigned k = 0; k < t.random_vectors; ++k)
    p.vectors.push_back(t.random_input ? t.random_input(rng) : default_random(t, rng));
  for (const std::vector<double>& v : p.vectors)
    if (v.size() != t.inputs.size()) bad(t.top + ": a random input needs one value per input");
  // The order matters: check names and tags run 0 as enable high and run 1 as toggled. Both runs
  // use the same vectors.
  for (bool toggle : {false, true}) p.runs.push_back(schedule(t, p.vectors, toggle, rng));
  return p;
}

std::vector<DatapathCheckResult> check(const std::vector<DatapathTest>& tests, const std::vector<std::string>& sources,
                                       const std::string& workdir, const Tools& tools, bool vhdl) {
  // All tests are prepared before any file is written, so an invalid one throws without leaving a
  // partial bench behind.
  std::vector<Prepared> prepared;
  for (const DatapathTest& t : tests) prepared.push_back(prepare(t));
  std::vector<DatapathCheckResult> results(tests.size());
  if (tests.empty()) return results;
  // The runs as the bench reads them, and as the shared-run key sees them:
  // the stimulus by its text instead of its place in this workdir.
  std::vector<BenchRun> bench_runs, keyed_runs;
  std::vector<std::string> stimuli;
  for (std::size_t k = 0; k < tests.size(); ++k) {
    results[k].vectors = prepared[k].vectors.size();
    results[k].ok = true;
    for (std::size_t run = 0; run < prepared[k].runs.size(); ++run) {
      std::string tag = run == 0 ? "high" : "toggled";
      // With several checks the index keeps tags, stimulus files and module names apart, as in
      // "toggled_1".
      if (tests.size() > 1) tag += "_" + std::to_string(k);
      const std::string name = "dpc_stimulus_" + tag + ".txt";
      stimuli.push_back(stimulus(tests[k], prepared[k].runs[run]));
      const std::size_t cycles = prepared[k].runs[run].cycles.size();
      bench_runs.push_back({&tests[k], tag, cycles, detail::write_text_file(workdir + "/" + name, stimuli.back())});
      // Same run, but with the bare file name, so the bench text made for the key does not contain
      // the workdir.
      keyed_runs.push_back({&tests[k], tag, cycles, name});
    }
  }
  std::vector<std::string> files = sources;
  const std::string bench = vhdl ? vhdl_bench(bench_runs) : verilog_bench(bench_runs);
  files.push_back(detail::write_text_file(
      workdir + "/" + detail::kTestbenchName + (vhdl ? ".vhd" : ".v"), bench));
  // The stimuli are passed along because the keyed bench names its files without showing what they
  // contain.
  const std::string key = detail::shared_run_key(vhdl, sources, workdir, tools,
                                                 vhdl ? vhdl_bench(keyed_runs) : verilog_bench(keyed_runs), stimuli);
  const ToolResult sim = detail::run_shared(key, [&] {
    return vhdl ? run_ghdl(files, detail::kTestbenchName, workdir, tools)
                : run_icarus(files, detail::kTestbenchName, workdir, tools);
  });
  for (std::size_t k = 0; k < tests.size(); ++k) {
    const DatapathTest& t = tests[k];
    DatapathCheckResult& r = results[k];
    r.output = sim.output;
    // One simulation serves every check, so its failure fails them all. No single failures are
    // recorded then, which makes report() print the tool output.
    if (!sim.ok) {
      r.ok = false;
      r.missing_tool = sim.missing_tool;
      r.failure = sim.missing_tool.empty() ? "the simulation did not run" : "'" + sim.missing_tool + "' was not found";
      continue;
    }
    for (std::size_t run = 0; run < prepared[k].runs.size(); ++run) {
      const std::string name = run == 0 ? "enable high" : "enable toggled";
      // Each test pushed two entries in order, so the toggled run of test 1 is at index 3.
      const BenchRun& b = bench_runs[2 * k + run];
      judge(t, prepared[k].runs[run], prepared[k].vectors, parse_log(sim.output, t.outputs.size(), b.tag), name, r);
    }
    if (r.failures > 0) {
      r.ok = false;
      r.failure = std::to_string(r.failures) + " failure(s) in " + std::to_string(r.vectors) + " inputs per run";
    }
  }
  return results;
}

}  // namespace

std::string DatapathCheckResult::report() const {
  std::ostringstream s;
  if (ok) {
    s << "ok: " << checked << " output sets checked\n";
    return s.str();
  }
  s << failure << "\n";
  for (const std::string& f : first_failures) s << "  " << f << "\n";
  if (failures > first_failures.size()) s << "  (" << failures - first_failures.size() << " more not shown)\n";
  // Tool output is added just when there are no individual failures to explain the result.
  if (first_failures.empty()) s << "--- tool output ---\n" << output;
  return s.str();
}

std::ostream& operator<<(std::ostream& os, const DatapathCheckResult& r) { return os << r.report(); }

DatapathCheckResult check_datapath_vhdl(const DatapathTest& test, const std::vector<std::string>& sources,
                                        const std::string& workdir, const Tools& tools) {
  // One test in gives exactly one result out, so front() is valid. The temporary list lives until
  // the call returns, which keeps the pointers into it good.
  return check({test}, sources, workdir, tools, true).front();
}

DatapathCheckResult check_datapath_verilog(const DatapathTest& test, const std::vector<std::string>& sources,
                                           const std::string& workdir, const Tools& tools) {
  return check({test}, sources, workdir, tools, false).front();
}

std::vector<DatapathCheckResult> check_datapaths_vhdl(const std::vector<DatapathTest>& tests,
                                                      const std::vector<std::string>& sources,
                                                      const std::string& workdir, const Tools& tools) {
  // Results come back in the order of the tests, and an empty list returns at once without a
  // simulation.
  return check(tests, sources, workdir, tools, true);
}

std::vector<DatapathCheckResult> check_datapaths_verilog(const std::vector<DatapathTest>& tests,
                                                         const std::vector<std::string>& sources,
                                                         const std::string& workdir, const Tools& tools) {
  return check(tests, sources, workdir, tools, false);
}

}  // namespace hdl_testing
