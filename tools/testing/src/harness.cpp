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

constexpr const char* kVectorFile = "hdlt_vectors.txt";

[[noreturn]] void bad_harness(const std::string& what) { throw std::invalid_argument(what); }

void check_widths(const std::vector<Port>& ports, const std::vector<Bits>& values,
                  const std::string& what);

void validate(const Design& d) {
  if (d.top.empty()) bad_harness("design has no top name");
  if (d.outputs.empty()) bad_harness(d.top + ": no output ports to check");
  if (d.latency > 0 && d.clock.empty())
    bad_harness(d.top + ": latency " + std::to_string(d.latency) + " needs a clock port");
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
    port(h.port);
    if (h.value.width() != h.port.width || h.value.has_dont_care())
      bad_harness(d.top + ": held value of " + h.port.name + " must be " +
          std::to_string(h.port.width) + " bits of 0/1");
  }
  if (!d.clock.empty() && !names.insert(d.clock).second)
    bad_harness(d.top + ": clock " + d.clock + " is also listed as a port");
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
  if (!t.clears.empty()) check_widths(d.outputs, t.cleared, "cleared values");
}

bool scheduled(const OperatorTest& t) {
  return !t.stalls.empty() || !t.clears.empty() || !t.design.clock_enable.empty() ||
         !t.design.clear.empty();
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

std::vector<std::vector<Bits>> make_vectors(const OperatorTest& t) {
  std::vector<std::vector<Bits>> vecs;
  for (std::size_t i = 0; i < t.corner_cases.size(); ++i) {
    check_widths(t.design.inputs, t.corner_cases[i], "corner case " + std::to_string(i));
    for (const Bits& b : t.corner_cases[i])
      if (b.has_dont_care()) bad_harness("corner case " + std::to_string(i) + " has don't-care bits");
    vecs.push_back(t.corner_cases[i]);
  }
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
  std::vector<std::vector<Bits>> inputs, expected;
  std::string vector_file;
  CheckResult result;
  std::size_t expected_checks = 0;  // vectors the testbench must report checked
};

Prepared_harness prepare(const OperatorTest& t, const std::string& workdir) {
  validate(t.design);
  if (!t.model) bad_harness(t.design.top + ": no reference model");
  Prepared_harness p;
  p.inputs = make_vectors(t);
  std::ostringstream text;
  for (std::size_t i = 0; i < p.inputs.size(); ++i) {
    std::vector<Bits> e = t.model(p.inputs[i]);
    check_widths(t.design.outputs, e, "model result for vector " + std::to_string(i));
    text << detail::vector_line(p.inputs[i], e) << "\n";
    p.expected.push_back(std::move(e));
  }
  p.vector_file = workdir + "/" + kVectorFile;
  std::ofstream out(p.vector_file);
  out << text.str();
  out.close();
  if (!out) throw std::runtime_error("cannot write " + p.vector_file);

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
    std::istringstream words(line);
    std::string tag;
    words >> tag;
    if (tag == "HDLT-MISMATCH") {
      std::size_t index = 0;
      if (!(words >> index) || index >= p.inputs.size()) continue;
      Mismatch m{index, p.inputs[index], p.expected[index], {}};
      std::string got;
      while (words >> got) m.got.push_back(got);
      r.first_mismatches.push_back(std::move(m));
    } else if (tag == "HDLT-SUMMARY") {
      std::string checked, mismatches;
      words >> checked >> mismatches;
      if (checked.rfind("checked=", 0) == 0 && mismatches.rfind("mismatches=", 0) == 0) {
        r.checked = std::stoul(checked.substr(8));
        r.mismatches = std::stoul(mismatches.substr(11));
        summary = true;
      }
    }
  }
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
  r.ok = r.failure.empty();
  return r;
}

}  // namespace

namespace detail {

std::string write_text_file(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

Schedule schedule_of(const OperatorTest& t, std::size_t n) {
  const std::set<std::size_t> stalls(t.stalls.begin(), t.stalls.end());
  const std::set<std::size_t> clears(t.clears.begin(), t.clears.end());
  const std::size_t lat = t.design.latency;
  Schedule s;
  std::vector<bool> lost(n, false);
  std::vector<std::size_t> sampled;  // vector taken at each enabled edge (n: none)
  std::size_t applied = 0, edges = 0, last_edge = 0, last_checked = n;
  for (std::size_t cyc = 0;; ++cyc) {
    ScheduledCycle c;
    c.enable = stalls.count(cyc) == 0;
    c.clear = clears.count(cyc) != 0;
    const bool take = c.enable && applied < n;
    // A stalled cycle shows the inputs of another vector.
    c.apply = take ? applied : applied < n ? (applied + 1) % n : n - 1;
    if (c.clear) {
      c.check = 2;
      for (std::size_t j = edges >= lat ? edges - lat : 0; j < edges; ++j)
        if (sampled[j] < n) lost[sampled[j]] = true;
    } else if (edges >= lat && sampled[edges - lat] < n && !lost[sampled[edges - lat]]) {
      c.check = 1;
      c.index = sampled[edges - lat];
      if (c.index != last_checked) ++s.checked;
      last_checked = c.index;
    }
    s.cycles.push_back(c);
    if (applied == n && edges >= lat && edges - lat >= last_edge) break;
    if (c.enable) {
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

Layout layout_of(const Design& d) {
  Layout lay;
  for (const Port& p : d.inputs) lay.width += p.width;
  for (const Port& p : d.outputs) lay.width += 2 * p.width;
  unsigned pos = lay.width;
  auto place = [&](std::vector<Layout::Field>& fields, unsigned width) {
    pos -= width;
    fields.push_back({pos, width});
  };
  for (const Port& p : d.inputs) place(lay.inputs, p.width);
  for (const Port& p : d.outputs) place(lay.expected, p.width);
  for (const Port& p : d.outputs) place(lay.masks, p.width);
  return lay;
}

std::string vector_line(const std::vector<Bits>& inputs, const std::vector<Bits>& expected) {
  std::string line;
  auto field = [&](const std::string& digits) {
    if (!line.empty()) line += '_';
    line += digits;
  };
  for (const Bits& b : inputs) field(b.str());
  for (const Bits& b : expected) {
    std::string s = b.str();
    for (char& c : s)
      if (c == '-') c = '0';
    field(s);
  }
  for (const Bits& b : expected) {
    std::string s = b.str();
    for (char& c : s) c = c == '-' ? '0' : '1';
    field(s);
  }
  return line;
}

}  // namespace detail

namespace {

// The control file of a run with stalls or clears: per cycle the clock
// enable, the clear, the check kind, the vector shown and the one checked.
std::string scheduled_bench(const OperatorTest& test, Prepared_harness& p, const std::string& workdir, bool vhdl) {
  detail::Schedule s = detail::schedule_of(test, p.inputs.size());
  std::ostringstream control;
  for (const detail::ScheduledCycle& c : s.cycles)
    control << c.enable << c.clear << Bits(2, static_cast<std::uint64_t>(c.check)) << "_"
            << Bits(32, c.apply) << "_" << Bits(32, c.index) << "\n";
  std::string control_file = write_file(workdir + "/hdlt_control.txt", control.str());
  std::vector<Bits> cleared = test.cleared;
  if (cleared.empty())
    for (const Port& port : test.design.outputs) cleared.push_back(Bits::dont_care(port.width));
  p.expected_checks = s.checked;
  return vhdl ? detail::vhdl_schedule_testbench(test.design, s, p.inputs.size(), cleared, p.vector_file,
                                                control_file)
              : detail::verilog_schedule_testbench(test.design, s, p.inputs.size(), cleared,
                                                   p.vector_file, control_file);
}

}  // namespace

CheckResult check_verilog(const OperatorTest& test, const std::vector<std::string>& sources,
                          const std::string& workdir, const Tools& tools) {
  validate_controls(test);
  Prepared_harness p = prepare(test, workdir);
  std::vector<std::string> files = sources;
  const std::string bench = scheduled(test) ? scheduled_bench(test, p, workdir, false)
                                            : detail::verilog_testbench(test.design, p.inputs.size(),
                                                                        p.vector_file);
  files.push_back(write_file(workdir + "/" + detail::kTestbenchName + ".v", bench));
  return finish(p, run_icarus(files, detail::kTestbenchName, workdir, tools));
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
  if (mismatches > first_mismatches.size())
    s << "  (" << mismatches - first_mismatches.size() << " more not shown)\n";
  // Without mismatch lines the tool output is what explains the failure.
  if (first_mismatches.empty()) s << "--- tool output ---\n" << output;
  return s.str();
}

std::ostream& operator<<(std::ostream& os, const CheckResult& r) { return os << r.report(); }

}  // namespace hdl_testing
