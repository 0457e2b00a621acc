// The operator check: vectors from corner cases and a seeded generator,
// expectations from the reference model, a testbench per language, and the
// simulator's verdict parsed back.
#include "internal.h"

#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace hdl_testing {

namespace {

// Checks a hardware operator by simulating it against a software reference model. A test is
// validated, its vectors go through the model, and inputs, expectations and care masks are written
// to a file for a generated Verilog or VHDL testbench. Tagged lines in the simulator's output then
// decide the CheckResult. Tests with stalls, clears or control ports also get a control file that
// describes the run cycle by cycle. The batch functions put one bench per test into a single
// simulation and split its output by tag before the same parsing. A malformed test throws
// std::invalid_argument, while a failed tool step or a mismatch is reported in the result.
constexpr const char* kVectorFile = "hdlt_vectors.txt";

[[noreturn]] void bad_harness(const std::string& what) { throw std::invalid_argument(what); }

// Declared early because validate_controls uses it ahead of its definition.
void check_widths(const std::vector<Port>& ports, const std::vector<Bits>& values,
                  const std::string& what);

void validate(const Design& d) {
  if (d.top.empty()) bad_harness("design has no top name");
  if (d.outputs.empty()) bad_harness(d.top + ": no output ports to check");
  if (d.latency > 0 && d.clock.empty())
    bad_harness(d.top + ": latency " + std::to_string(d.latency) + " needs a clock port");
  // One set for inputs, outputs, held ports, clock and controls, so a name may appear only once
  // across all of them.
  std::set<std::string> names;
  auto port = [&](const Port& p) {
    if (p.name.empty()) bad_harness(d.top + ": port without a name");
    if (p.width == 0) bad_harness(d.top + ": port " + p.name + " has width 0");
    if (p.scalar && p.width != 1) bad_harness(d.top + ": scalar port " + p.name + " wider than 1");
    if (!names.insert(p.name).second) bad_harness(d.top + ": port " + p.name + " listed twice");
  };
  for (const Port& p : d.inputs) port(p);
  for (const Port& p : d.outputs) port(p);
  for (const HeldPort& h : d.held) {
    // A held port follows the same rules as the others, and its value must give a definite 0 or 1
    // for each bit.
    port(h.port);
    if (h.value.width() != h.port.width || h.value.has_dont_care())
      bad_harness(d.top + ": held value of " + h.port.name + " must be " +
          std::to_string(h.port.width) + " bits of 0/1");
  }
  if (!d.clock.empty() && !names.insert(d.clock).second)
    bad_harness(d.top + ": clock " + d.clock + " is also listed as a port");
  // An empty name means the design lacks that control. A clock enable and a clear of the same name
  // are caught too, since the second insert fails.
  for (const std::string* control : {&d.clock_enable, &d.clear})
    if (!control->empty() && !names.insert(*control).second)
      bad_harness(d.top + ": control " + *control + " is also listed as a port");
}

// Stalls and clears need their control port and registers to act on.
void validate_controls(const OperatorTest& t) {
  const Design& d = t.design;
  if (!t.stalls.empty() && d.clock_enable.empty()) bad_harness(d.top + ": stalls need a clock enable port");
  if (!t.clears.empty() && d.clear.empty()) bad_harness(d.top + ": clears need a clear port");
  if ((!t.stalls.empty() || !t.clears.empty()) && d.latency == 0)
    bad_harness(d.top + ": stalls and clears need a latency");
  // With clears, one cleared value per output is required; an empty list throws here, as a design
  // has at least one output.
  if (!t.clears.empty()) check_widths(d.outputs, t.cleared, "cleared values");
}

// A control port alone selects the scheduled bench, even when no stall or clear is asked for.
bool scheduled(const OperatorTest& t) {
  return !t.stalls.empty() || !t.clears.empty() || !t.design.clock_enable.empty() ||
         !t.design.clear.empty();
}

// The same test as check_widths, but without its message text, so callers can run it per vector
// and build the text only on failure.
bool widths_match(const std::vector<Port>& ports, const std::vector<Bits>& values) {
  if (values.size() != ports.size()) return false;
  for (std::size_t i = 0; i < ports.size(); ++i)
    if (values[i].width() != ports[i].width) return false;
  return true;
}

void check_widths(const std::vector<Port>& ports, const std::vector<Bits>& values,
                  const std::string& what) {
  if (values.size() != ports.size())
    bad_harness(what + ": " + std::to_string(values.size()) + " values for " +
        std::to_string(ports.size()) + " ports");
  for (std::size_t i = 0; i < ports.size(); ++i)
    if (values[i].width() != ports[i].width)
      bad_harness(what + ": " + ports[i].name + " is " + std::to_string(ports[i].width) +
          " bits, value \"" + values[i].str() + "\" has " + std::to_string(values[i].width()));
}

// Corner cases come first, in their given order, then the random vectors. The position in this
// list is the index that mismatch lines report, and the list is never empty on return.
std::vector<std::vector<Bits>> make_vectors(const OperatorTest& t) {
  std::vector<std::vector<Bits>> vecs;
  vecs.reserve(t.corner_cases.size() + t.random_vectors);
  for (std::size_t i = 0; i < t.corner_cases.size(); ++i) {
    // The message is only put together for a case that fails.
    if (!widths_match(t.design.inputs, t.corner_cases[i]))
      check_widths(t.design.inputs, t.corner_cases[i], "corner case " + std::to_string(i));
    for (const Bits& b : t.corner_cases[i])
      if (b.has_dont_care()) bad_harness("corner case " + std::to_string(i) + " has don't-care bits");
    vecs.push_back(t.corner_cases[i]);
  }
  // Ports and vectors draw from one generator in turn, so the port order is part of what a seed
  // reproduces. Corner cases draw nothing: adding one shifts the indices of the random vectors but
  // not their values.
  std::mt19937_64 rng(t.seed);
  for (unsigned n = 0; n < t.random_vectors; ++n) {
    std::vector<Bits> v;
    for (const Port& p : t.design.inputs) v.push_back(Bits::random(p.width, rng));
    vecs.push_back(std::move(v));
  }
  if (vecs.empty()) bad_harness(t.design.top + ": no vectors to apply");
  return vecs;
}

// Everything that happens before a simulator runs: vectors, expectations,
// the vector file and the result skeleton.
struct Prepared_harness {
  // Parallel lists: expected[i] is the model's answer to inputs[i].
  std::vector<std::vector<Bits>> inputs, expected;
  std::string vector_file;
  CheckResult result;
  // Starts as the number of vectors; a scheduled bench lowers it when clears wipe some of them.
  std::size_t expected_checks = 0;  // vectors the testbench must report checked
};

Prepared_harness prepare(const OperatorTest& t, const std::string& workdir,
                 const std::string& vector_file = kVectorFile) {
  // Comes first because the layout and the vectors below rely on valid widths and names.
  validate(t.design);
  if (!t.model) bad_harness(t.design.top + ": no reference model");
  Prepared_harness p;
  p.inputs = make_vectors(t);
  p.expected.reserve(p.inputs.size());
  // The file is put together in one buffer of its final size: with many
  // vectors a growing stream copies and reallocates it again and again.
  const detail::Layout lay = detail::layout_of(t.design);
  // Each field is followed by one character, a '_' or the final newline. Two 8-bit inputs and one
  // 8-bit output give 32 digits and 4 fields, so 36 characters per line.
  const std::size_t fields = t.design.inputs.size() + 2 * t.design.outputs.size();
  std::string text;
  text.reserve(p.inputs.size() * (lay.width + fields));
  for (std::size_t i = 0; i < p.inputs.size(); ++i) {
    // Unlike inputs, model results may hold don't-care bits; they become zeros in the care mask.
    std::vector<Bits> e = t.model(p.inputs[i]);
    if (!widths_match(t.design.outputs, e))
      check_widths(t.design.outputs, e, "model result for vector " + std::to_string(i));
    detail::append_vector_line(text, p.inputs[i], e);
    text += '\n';
    p.expected.push_back(std::move(e));
  }
  p.vector_file = workdir + "/" + vector_file;
  detail::write_text_file(p.vector_file, text);

  p.result.vectors = p.inputs.size();
  p.expected_checks = p.inputs.size();
  for (const Port& port : t.design.inputs) p.result.input_names.push_back(port.name);
  for (const Port& port : t.design.outputs) p.result.output_names.push_back(port.name);
  return p;
}

std::string write_file(const std::string& path, const std::string& text) {
  return detail::write_text_file(path, text);
}

// Reads the testbench's report lines into `p.result`.
CheckResult finish(Prepared_harness& p, const ToolResult& run) {
  CheckResult& r = p.result;
  // Assigns only the ToolResult part, so the vector count and port names filled in by prepare
  // stay.
  static_cast<ToolResult&>(r) = run;
  if (!run.missing_tool.empty()) {
    r.ok = false;
    r.failure = "'" + run.missing_tool + "' was not found on PATH";
    return r;
  }
  bool summary = false;
  std::istringstream in(run.output);
  std::string line;
  while (std::getline(in, line)) {
    // Only the first word of a line selects it. Compiler messages and HDLT-CLEARED-MISMATCH lines
    // match neither tag and stay only in the output text.
    std::istringstream words(line);
    std::string tag;
    words >> tag;
    if (tag == "HDLT-MISMATCH") {
      std::size_t index = 0;
      // A line without a readable index is skipped, and the bound keeps the two lookups below
      // inside their lists.
      if (!(words >> index) || index >= p.inputs.size()) continue;
      Mismatch m{index, p.inputs[index], p.expected[index], {}};
      // The remaining words are the outputs in port order, kept as the bench printed them.
      std::string got;
      while (words >> got) m.got.push_back(got);
      r.first_mismatches.push_back(std::move(m));
    } else if (tag == "HDLT-SUMMARY") {
      std::string checked, mismatches;
      words >> checked >> mismatches;
      // rfind at position 0 tests for a prefix; 8 and 11 are the lengths of the two prefixes cut
      // off below.
      if (checked.rfind("checked=", 0) == 0 && mismatches.rfind("mismatches=", 0) == 0) {
        r.checked = std::stoul(checked.substr(8));
        r.mismatches = std::stoul(mismatches.substr(11));
        summary = true;
      }
    }
  }
  // The first cause that applies is reported, from the broadest to the narrowest. The last one
  // matters for a bench that ends early: checked=90 mismatches=0 still fails when 100 checks were
  // expected.
  if (!run.ok) {
    r.failure = "a tool step failed";
  } else if (!summary) {
    r.failure = "the testbench printed no summary";
  } else if (r.mismatches > 0) {
    r.failure = std::to_string(r.mismatches) + " of " + std::to_string(r.checked) +
                " vectors mismatched";
  } else if (r.checked != p.expected_checks) {
    r.failure = "the testbench checked " + std::to_string(r.checked) + " of " +
                std::to_string(p.expected_checks) + " vectors";
  }
  // Replaces the tools' own verdict: a run passes only when none of the causes above applies.
  r.ok = r.failure.empty();
  return r;
}

}  // namespace

namespace detail {

std::string write_text_file(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  // Closing flushes the buffer, so a late write error, such as a full disk, shows in the stream
  // state tested next. The destructor would hide it.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

// Plays the pipeline forward one cycle at a time, counting only enabled edges: what was taken at
// edge j shows at the outputs once j + latency edges have passed. With latency 2, two vectors and
// no stalls, cycles 0 and 1 apply them, cycles 2 and 3 check them, and the run ends after 4
// cycles. Needs at least one vector, which make_vectors ensures.
Schedule schedule_of(const OperatorTest& t, std::size_t n) {
  const std::set<std::size_t> stalls(t.stalls.begin(), t.stalls.end());
  const std::set<std::size_t> clears(t.clears.begin(), t.clears.end());
  const std::size_t lat = t.design.latency;
  Schedule s;
  // Marks vectors that a clear wiped while they were still in the pipeline; they are not checked
  // later.
  std::vector<bool> lost(n, false);
  std::vector<std::size_t> sampled;  // vector taken at each enabled edge (n: none)
  // Vector indices end at n - 1, so n stands for no vector here and in sampled.
  std::size_t applied = 0, edges = 0, last_edge = 0, last_checked = n;
  for (std::size_t cyc = 0;; ++cyc) {
    ScheduledCycle c;
    c.enable = stalls.count(cyc) == 0;
    c.clear = clears.count(cyc) != 0;
    // A stalled cycle takes no vector; the same one is offered again in the next cycle.
    const bool take = c.enable && applied < n;
    // A stalled cycle shows the inputs of another vector.
    c.apply = take ? applied : applied < n ? (applied + 1) % n : n - 1;
    // A clear expects the cleared values in its own cycle and drops whatever the last `lat`
    // enabled edges took. With latency 3 and 5 edges so far, these are the entries 2, 3 and 4. A
    // vector taken in this same cycle is recorded further down and so is not dropped.
    if (c.clear) {
      c.check = 2;
      for (std::size_t j = edges >= lat ? edges - lat : 0; j < edges; ++j)
        if (sampled[j] < n) lost[sampled[j]] = true;
    } else if (edges >= lat && sampled[edges - lat] < n && !lost[sampled[edges - lat]]) {
      // Edges do not advance during a stall, so the outputs must hold and the same vector is
      // checked again in each stalled cycle.
      c.check = 1;
      c.index = sampled[edges - lat];
      // Vectors are taken in rising order, so repeats are always neighbours and comparing with the
      // previous one is enough to count each vector once.
      if (c.index != last_checked) ++s.checked;
      last_checked = c.index;
    }
    // Stored ahead of the stop test, so the cycle that checks the last vector is part of the
    // schedule.
    s.cycles.push_back(c);
    // Ends once every vector is taken and the last one has reached the outputs, or would have if a
    // clear had not wiped it.
    if (applied == n && edges >= lat && edges - lat >= last_edge) break;
    if (c.enable) {
      // After the last vector, enabled edges still move the pipeline on, recorded as taking
      // nothing.
      sampled.push_back(take ? applied : n);
      if (take) {
        last_edge = edges;
        ++applied;
      }
      ++edges;
    }
  }
  return s;
}

// The fields must be placed in the order append_vector_line writes them, or the bench would cut
// the line at the wrong bits. Inputs a and b and one output, 8 bits each, give width 32 with a at
// bit 24, b at 16, the expected value at 8 and its mask at 0.
Layout layout_of(const Design& d) {
  Layout lay;
  for (const Port& p : d.inputs) lay.width += p.width;
  // Counted twice: once for the expected value, once for its mask.
  for (const Port& p : d.outputs) lay.width += 2 * p.width;
  unsigned pos = lay.width;
  auto place = [&](std::vector<Layout::Field>& fields, unsigned width) {
    // Runs down from the full width and reaches 0 after the last mask, so the first field holds
    // the top bits.
    pos -= width;
    fields.push_back({pos, width});
  };
  for (const Port& p : d.inputs) place(lay.inputs, p.width);
  for (const Port& p : d.outputs) place(lay.expected, p.width);
  for (const Port& p : d.outputs) place(lay.masks, p.width);
  return lay;
}

// Input 10 with expected 1- becomes 10_10_10: the don't-care bit is written as 0 and its mask bit
// is 0, so it takes no part in the comparison.
void append_vector_line(std::string& text, const std::vector<Bits>& inputs,
                        const std::vector<Bits>& expected) {
  bool first = true;
  // Puts '_' before every field but the first, so a line has none at either end.
  auto separate = [&] {
    if (!first) text += '_';
    first = false;
  };
  for (const Bits& b : inputs) {
    separate();
    text += b.str();
  }
  for (const Bits& b : expected) {
    separate();
    for (char c : b.str()) text += c == '-' ? '0' : c;
  }
  for (const Bits& b : expected) {
    separate();
    for (char c : b.str()) text += c == '-' ? '0' : '1';
  }
}

std::string vector_line(const std::vector<Bits>& inputs, const std::vector<Bits>& expected) {
  std::string line;
  append_vector_line(line, inputs, expected);
  return line;
}

}  // namespace detail

namespace {

// The control file of a run with stalls or clears: per cycle the clock
// enable, the clear, the check kind, the vector shown and the one checked.
std::string scheduled_bench(const OperatorTest& test, Prepared_harness& p, const std::string& workdir, bool vhdl,
                            const std::string& control_name = "hdlt_control.txt",
                            const detail::BenchFrame& frame = {}) {
  detail::Schedule s = detail::schedule_of(test, p.inputs.size());
  // Per cycle: enable, clear and the check kind (2 bits), then the vector
  // shown and the one checked, 32 bits each, most significant bit first.
  std::string control;
  // 71 characters per cycle: 4 flag digits, two vector numbers of 32 digits, two separators and a
  // newline.
  control.reserve(s.cycles.size() * 71);
  auto binary = [&control](unsigned width, std::uint64_t value) {
    // Testing before the decrement lets the unsigned counter reach bit 0 and stop without
    // wrapping. Check kind 2 is written as 10.
    for (unsigned i = width; i-- > 0;) control += ((value >> i) & 1u) ? '1' : '0';
  };
  for (const detail::ScheduledCycle& c : s.cycles) {
    // An enabled cycle without a clear that checks a vector starts with 1001: enable 1, clear 0,
    // check kind 01.
    control += c.enable ? '1' : '0';
    control += c.clear ? '1' : '0';
    binary(2, static_cast<std::uint64_t>(c.check));
    control += '_';
    binary(32, c.apply);
    control += '_';
    binary(32, c.index);
    control += '\n';
  }
  std::string control_file = write_file(workdir + "/" + control_name, control);
  std::vector<Bits> cleared = test.cleared;
  // Only a test without clears can get here with an empty list, since validate_controls demands
  // the values otherwise. The don't-care bits stand in so that the bench still gets one value per
  // output.
  if (cleared.empty())
    for (const Port& port : test.design.outputs) cleared.push_back(Bits::dont_care(port.width));
  // Must be set before finish compares the summary: with clears, fewer vectors than applied may
  // ever be checked.
  p.expected_checks = s.checked;
  return vhdl ? detail::vhdl_schedule_testbench(test.design, s, p.inputs.size(), cleared, p.vector_file,
                                                control_file, frame)
              : detail::verilog_schedule_testbench(test.design, s, p.inputs.size(), cleared,
                                                   p.vector_file, control_file, frame);
}

}  // namespace

CheckResult check_verilog(const OperatorTest& test, const std::vector<std::string>& sources,
                          const std::string& workdir, const Tools& tools) {
  // Comes before prepare, so a bad stall or clear setup is refused before the model runs or a file
  // is written.
  validate_controls(test);
  Prepared_harness p = prepare(test, workdir);
  std::vector<std::string> files = sources;
  // scheduled_bench also updates the expected count in p, so it has to run before finish reads it.
  const std::string bench = scheduled(test) ? scheduled_bench(test, p, workdir, false)
                                            : detail::verilog_testbench(test.design, p.inputs.size(),
                                                                        p.vector_file);
  files.push_back(write_file(workdir + "/" + detail::kTestbenchName + ".v", bench));
  return finish(p, run_icarus(files, detail::kTestbenchName, workdir, tools));
}

namespace {

// Several checks in one simulation: every check is prepared and validated
// as it would be alone, its bench a module or entity of its own with its
// own vector and control files, its report lines tagged; the top
// instantiates each bench (in Verilog it ends the run when all have
// finished, in VHDL the run ends when every bench waits for good).  Each
// check then reads the tools' own lines and its bench's lines, untagged.
std::vector<CheckResult> check_together(bool vhdl, const std::vector<OperatorTest>& tests,
                                        const std::vector<std::string>& sources, const std::string& workdir,
                                        const Tools& tools) {
  // Without tests no simulator is started.
  if (tests.empty()) return {};
  std::vector<Prepared_harness> prepared;
  std::vector<std::string> tags, modules;
  std::ostringstream bench;
  for (std::size_t k = 0; k < tests.size(); ++k) {
    const OperatorTest& test = tests[k];
    // All tests are prepared before the single run, so one malformed test throws and none is
    // simulated.
    validate_controls(test);
    const std::string n = std::to_string(k);
    // The number in the file name keeps the benches from overwriting each other's vectors.
    prepared.push_back(prepare(test, workdir, "hdlt_vectors_" + n + ".txt"));
    // Valid only within this pass: the next push_back may move the elements.
    Prepared_harness& p = prepared.back();
    detail::BenchFrame frame;
    frame.module = std::string(detail::kTestbenchName) + "_" + n;
    // The trailing space ends the number, so the tag of check 1 does not match the lines of check
    // 10.
    frame.tag = "hdlt#" + n + " ";
    // A bench that ended the run itself would cut off those still checking.
    frame.finish = false;
    tags.push_back(frame.tag);
    modules.push_back(frame.module);
    if (scheduled(test))
      bench << scheduled_bench(test, p, workdir, vhdl, "hdlt_control_" + n + ".txt", frame);
    else if (vhdl)
      bench << detail::vhdl_testbench(test.design, p.inputs.size(), p.vector_file, frame);
    else
      bench << detail::verilog_testbench(test.design, p.inputs.size(), p.vector_file, frame);
  }
  // The top takes the name a lone bench would have; the benches below it carry a number after it.
  const std::string top = detail::kTestbenchName;
  if (vhdl) {
    // Written after all the benches, because direct instantiation needs each entity analysed
    // earlier in the file.
    bench << "\nentity " << top << " is\nend entity " << top << ";\n\n"
          << "architecture sim of " << top << " is\nbegin\n";
    for (std::size_t k = 0; k < modules.size(); ++k)
      bench << "  b" << k << " : entity work." << modules[k] << ";\n";
    bench << "end architecture sim;\n";
  } else {
    bench << "`timescale 1ns/1ps\n"
          << "module " << top << ";\n";
    for (std::size_t k = 0; k < modules.size(); ++k) bench << "  " << modules[k] << " b" << k << " ();\n";
    bench << "  initial begin\n";
    // The waits run one after another, but a wait on a flag already raised passes at once, so the
    // benches may finish in any order.
    for (std::size_t k = 0; k < modules.size(); ++k) bench << "    wait (b" << k << ".hdlt_done);\n";
    bench << "    $finish;\n  end\nendmodule\n";
  }
  std::vector<std::string> files = sources;
  files.push_back(write_file(workdir + "/" + top + (vhdl ? ".vhd" : ".v"), bench.str()));
  const ToolResult run = vhdl ? run_ghdl(files, top, workdir, tools) : run_icarus(files, top, workdir, tools);

  std::vector<CheckResult> results;
  for (std::size_t k = 0; k < tests.size(); ++k) {
    // Every check starts from the shared run's status, so a failed or missing tool fails all of
    // them.
    ToolResult own = run;
    own.output.clear();
    std::istringstream in(run.output);
    std::string line;
    while (std::getline(in, line)) {
      bool other = false;
      // Lines without a tag, such as compiler messages, go to every check. A tagged line goes only
      // to its own, with the tag cut off so that finish finds the HDLT- word first. For check 0, a
      // line starting with hdlt#1 is dropped.
      if (line.rfind("hdlt#", 0) == 0) {
        if (line.rfind(tags[k], 0) == 0)
          line.erase(0, tags[k].size());
        else
          other = true;
      }
      if (!other) own.output += line + "\n";
    }
    results.push_back(finish(prepared[k], own));
  }
  return results;
}

}  // namespace

std::vector<CheckResult> check_verilog_together(const std::vector<OperatorTest>& tests,
                                               const std::vector<std::string>& sources,
                                               const std::string& workdir, const Tools& tools) {
  return check_together(false, tests, sources, workdir, tools);
}

std::vector<CheckResult> check_vhdl_together(const std::vector<OperatorTest>& tests,
                                            const std::vector<std::string>& sources,
                                            const std::string& workdir, const Tools& tools) {
  return check_together(true, tests, sources, workdir, tools);
}

CheckResult check_vhdl(const OperatorTest& test, const std::vector<std::string>& sources,
                       const std::string& workdir, const Tools& tools) {
  validate_controls(test);
  Prepared_harness p = prepare(test, workdir);
  std::vector<std::string> files = sources;
  const std::string bench = scheduled(test) ? scheduled_bench(test, p, workdir, true)
                                            : detail::vhdl_testbench(test.design, p.inputs.size(),
                                                                     p.vector_file);
  files.push_back(write_file(workdir + "/" + detail::kTestbenchName + ".vhd", bench));
  return finish(p, run_ghdl(files, detail::kTestbenchName, workdir, tools));
}

std::string CheckResult::report() const {
  std::ostringstream s;
  if (ok) {
    s << "ok: " << checked << " vectors checked\n";
    return s.str();
  }
  s << failure << "\n";
  // The values are named by position; a value beyond the known port names is labelled "?", which
  // can happen when a bench line holds extra words.
  for (const Mismatch& m : first_mismatches) {
    s << "  vector " << m.vector << ":";
    for (std::size_t i = 0; i < m.inputs.size(); ++i)
      s << " " << (i < input_names.size() ? input_names[i] : "?") << "=" << m.inputs[i];
    s << "\n    expected:";
    for (std::size_t i = 0; i < m.expected.size(); ++i)
      s << " " << (i < output_names.size() ? output_names[i] : "?") << "=" << m.expected[i];
    s << "\n    got:     ";
    for (std::size_t i = 0; i < m.got.size(); ++i)
      s << " " << (i < output_names.size() ? output_names[i] : "?") << "=" << m.got[i];
    s << "\n";
  }
  // The summary counts every mismatch, but a bench prints at most kPrintedMismatches lines: 37
  // mismatches with 10 lines leave 27 not shown. The comparison also keeps the unsigned
  // subtraction from wrapping.
  if (mismatches > first_mismatches.size())
    s << "  (" << mismatches - first_mismatches.size() << " more not shown)\n";
  // Without mismatch lines the tool output is what explains the failure.
  if (first_mismatches.empty()) s << "--- tool output ---\n" << output;
  return s.str();
}

std::ostream& operator<<(std::ostream& os, const CheckResult& r) { return os << r.report(); }

}  // namespace hdl_testing
