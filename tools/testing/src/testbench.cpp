// Verilog and VHDL testbenches for the operator check.
//
// Both run the same schedule, one vector per 10 ns cycle:
//   t+0  apply vector `cyc` (while there are vectors left)
//   t+4  compare the outputs with the expectation of vector `cyc - latency`
//   t+5  rising clock edge (when the design has a clock)
//   t+10 falling edge, next cycle
// so vector i is sampled at edge i and checked after edge i + latency - 1,
// i.e. exactly `latency` edges after it was applied.
#include "internal.h"

#include <sstream>

namespace hdl_testing::detail {

namespace {

// Generates self-checking testbenches as source text: for each language a plain one with a fixed
// latency, and a scheduled one steered by a control file. Each generator takes the bit positions
// from layout_of, writes the declarations and the instance through verilog_dut or vhdl_dut, then
// the stimulus and compare loop. Nothing is run or written to disk here; the returned text names
// the files that the simulator will open. The benches report through HDLT- lines, prefixed with
// the frame's tag, so their wording has to stay the same in both languages. Bits given as '-'
// become '0' wherever a plain binary literal is needed.
std::string literal_bits(const Bits& b) {
  std::string s = b.str();
  for (char& c : s)
    if (c == '-') c = '0';
  return s;
}

// Verilog part select of a field in a vector line: lsb 8 and width 4 give "[11:8]".
std::string range(const Layout::Field& f) {
  return "[" + std::to_string(f.lsb + f.width - 1) + ":" + std::to_string(f.lsb) + "]";
}

// The same field as a VHDL slice: lsb 8 and width 4 give "(11 downto 8)".
std::string vrange(const Layout::Field& f) {
  return "(" + std::to_string(f.lsb + f.width - 1) + " downto " + std::to_string(f.lsb) + ")";
}

// Declares the signal that stands for a port. Width 8 gives "reg [7:0] dut_a"; a scalar port gets
// no range, while a vector port of width 1 keeps its "[0:0]". The dut_ prefix keeps port names
// apart from the bench's own hdlt_ names.
std::string verilog_decl(const char* kind, const Port& p) {
  std::string s = std::string(kind) + " ";
  if (!p.scalar) s += "[" + std::to_string(p.width - 1) + ":0] ";
  return s + "dut_" + p.name;
}

// The signals of the design's ports and the instance `dut`: inputs and the
// check's own clock enable and clear as regs, outputs as wires, held ports
// as constants, the clock from hdlt_clk.
void verilog_dut(std::ostream& v, const Design& d) {
  for (const Port& p : d.inputs) v << "  " << verilog_decl("reg", p) << ";\n";
  for (const Port& p : d.outputs) v << "  " << verilog_decl("wire", p) << ";\n";
  // A held port is a wire with its constant in the declaration, so the stimulus loops need not
  // know of it.
  for (const HeldPort& h : d.held)
    v << "  " << verilog_decl("wire", h.port) << " = " << h.port.width << "'b"
      << literal_bits(h.value) << ";\n";
  // An empty name means that the design has no such control; the same test decides below whether
  // it is connected.
  for (const std::string* control : {&d.clock_enable, &d.clear})
    if (!control->empty()) v << "  reg dut_" << *control << ";\n";

  v << "\n  " << d.top << " dut (";
  // Empty before the first connection and a comma afterwards, so the list has no trailing comma
  // whichever groups of ports are empty.
  const char* sep = "";
  auto connect = [&](const std::string& port, const std::string& signal) {
    v << sep << "\n    ." << port << "(" << signal << ")";
    sep = ",";
  };
  for (const Port& p : d.inputs) connect(p.name, "dut_" + p.name);
  for (const Port& p : d.outputs) connect(p.name, "dut_" + p.name);
  for (const HeldPort& h : d.held) connect(h.port.name, "dut_" + h.port.name);
  for (const std::string* control : {&d.clock_enable, &d.clear})
    if (!control->empty()) connect(*control, "dut_" + *control);
  // hdlt_clk is declared by the callers, before they call this function.
  if (!d.clock.empty()) connect(d.clock, "hdlt_clk");
  v << ");\n\n";
}

// Subprograms of the VHDL testbenches: reading a vector-file line, the
// image of a vector and the masked comparison.
const char* const kVhdlHelpers = R"(
  -- Reads v'length binary digits from l, skipping '_'.
  procedure hdlt_read(variable l : inout line; variable v : out std_logic_vector) is
    variable c : character;
    variable i : integer;
  begin
    i := v'high;
    while i >= v'low loop
      read(l, c);
      if c /= '_' then
        if c = '1' then
          v(i) := '1';
        else
          v(i) := '0';
        end if;
        i := i - 1;
      end if;
    end loop;
  end procedure;

  function hdlt_image(v : std_logic_vector) return string is
    constant chars : string(1 to 9) := "UX01ZWLH-";
    variable s : string(1 to v'length);
    variable k : positive := 1;
  begin
    for i in v'range loop
      s(k) := chars(std_ulogic'pos(v(i)) + 1);
      k := k + 1;
    end loop;
    return s;
  end function;

  -- True when a bit with mask '1' differs; anything but '0'/'1' differs.
  function hdlt_differs(got, expect, mask : std_logic_vector) return boolean is
    alias g : std_logic_vector(got'length - 1 downto 0) is got;
    alias e : std_logic_vector(got'length - 1 downto 0) is expect;
    alias m : std_logic_vector(got'length - 1 downto 0) is mask;
  begin
    for i in g'range loop
      if m(i) = '1' and g(i) /= e(i) then
        return true;
      end if;
    end loop;
    return false;
  end function;
)";

}  // namespace

const char* vhdl_helpers() { return kVhdlHelpers; }

// Puts a backslash before a double quote or backslash, so that in a Verilog string the path is not
// cut short or altered: a"b becomes a\"b.
std::string escaped(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

namespace {

// Type of a vector signal or variable: 8 gives "std_logic_vector(7 downto 0)". The width has to be
// at least 1, as width - 1 is computed unsigned.
std::string slv(unsigned width) {
  return "std_logic_vector(" + std::to_string(width - 1) + " downto 0)";
}

// Context, entity and the signals of the design's ports (every port a
// vector signal; a scalar port connects to element 0; the check's own
// clock enable and clear are std_logic), the helpers and the instance
// `dut`, up to the testbench's process.
void vhdl_dut(std::ostream& v, const Design& d, const BenchFrame& frame) {
  v << "library ieee;\n"
    << "use ieee.std_logic_1164.all;\n"
    << "use std.textio.all;\n\n"
    << "entity " << frame.module << " is\n"
    << "end entity " << frame.module << ";\n\n"
    << "architecture sim of " << frame.module << " is\n"
    << "  signal hdlt_clk : std_logic := '0';\n";
  // Inputs start at zero, so the design does not see 'U' before the first vector. Outputs get no
  // initial value and show 'U' until the design drives them, which the comparison counts as a
  // difference.
  for (const Port& p : d.inputs)
    v << "  signal dut_" << p.name << " : " << slv(p.width) << " := (others => '0');\n";
  for (const Port& p : d.outputs) v << "  signal dut_" << p.name << " : " << slv(p.width) << ";\n";
  // The constant is the signal's initial value; as no process assigns the signal, it stays for the
  // whole run.
  for (const HeldPort& h : d.held)
    v << "  signal dut_" << h.port.name << " : " << slv(h.port.width) << " := \""
      << literal_bits(h.value) << "\";\n";
  for (const std::string* control : {&d.clock_enable, &d.clear})
    if (!control->empty()) v << "  signal dut_" << *control << " : std_logic := '0';\n";
  v << kVhdlHelpers << "begin\n";
  // The design is instantiated directly from library work, so it has to be analysed there before
  // the bench.
  v << "  dut : entity work." << d.top << "\n    port map (";
  const char* sep = "";
  auto connect = [&](const std::string& port, const std::string& signal) {
    v << sep << "\n      " << port << " => " << signal;
    sep = ",";
  };
  // Scalar ports are vector signals here because hdlt_image and hdlt_differs take
  // std_logic_vector; only the connection picks the single element.
  for (const Port& p : d.inputs) connect(p.name, "dut_" + p.name + (p.scalar ? "(0)" : ""));
  for (const Port& p : d.outputs) connect(p.name, "dut_" + p.name + (p.scalar ? "(0)" : ""));
  for (const HeldPort& h : d.held) connect(h.port.name, "dut_" + h.port.name + (h.port.scalar ? "(0)" : ""));
  for (const std::string* control : {&d.clock_enable, &d.clear})
    if (!control->empty()) connect(*control, "dut_" + *control);
  if (!d.clock.empty()) connect(d.clock, "hdlt_clk");
  v << ");\n\n";
}

}  // namespace

// Builds the bench for a fixed latency. The loop runs vectors + latency cycles, so that the last
// results still come out: 10 vectors at latency 3 take cycles 0 to 12, apply in 0 to 9 and check
// in 3 to 12. At least one vector is needed, as the memory bound is vectors - 1.
std::string verilog_testbench(const Design& d, std::size_t vectors, const std::string& vector_file,
                              const BenchFrame& frame) {
  // The fields in lay.inputs, lay.expected and lay.masks are used by the same index as d.inputs
  // and d.outputs. One memory word holds a vector's inputs, expected outputs and masks together.
  const Layout lay = layout_of(d);
  const unsigned lat = d.latency;
  const bool clocked = !d.clock.empty();
  std::ostringstream v;
  v << "`timescale 1ns/1ps\n"
    << "module " << frame.module << ";\n"
    << "  reg [" << lay.width - 1 << ":0] hdlt_mem [0:" << vectors - 1 << "];\n"
    << "  reg [" << lay.width - 1 << ":0] hdlt_in;\n"
    << "  reg [" << lay.width - 1 << ":0] hdlt_chk;\n"
    << "  integer hdlt_cyc, hdlt_checked, hdlt_errors;\n"
    << "  reg hdlt_bad;\n"
    << "  reg hdlt_clk;\n";
  // Declared only when the bench must not end the simulation itself: $finish would stop everything
  // in it, so the end is then signalled by this flag, which has to start at 0.
  if (!frame.finish) v << "  reg hdlt_done = 1'b0;\n";
  verilog_dut(v, d);

  // The whole vector file is loaded before the loop, since one cycle needs two different words of
  // it: the one to apply and the one to check.
  v << "  initial begin\n"
    << "    $readmemb(\"" << escaped(vector_file) << "\", hdlt_mem);\n"
    << "    hdlt_checked = 0;\n"
    << "    hdlt_errors = 0;\n"
    << "    hdlt_clk = 1'b0;\n"
    << "    for (hdlt_cyc = 0; hdlt_cyc < " << vectors + lat << "; hdlt_cyc = hdlt_cyc + 1) begin\n"
    << "      if (hdlt_cyc < " << vectors << ") begin\n"
    << "        hdlt_in = hdlt_mem[hdlt_cyc];\n";
  // These assignments sit inside the test for remaining vectors, so in the trailing cycles the
  // inputs keep the last vector.
  for (std::size_t i = 0; i < d.inputs.size(); ++i)
    v << "        dut_" << d.inputs[i].name << " = hdlt_in" << range(lay.inputs[i]) << ";\n";
  // The wait lets the design settle before the outputs are sampled. With latency 0 the condition
  // holds from the first cycle on, and a vector is checked in the cycle that applies it.
  v << "      end\n"
    << "      #4;\n"
    << "      if (hdlt_cyc >= " << lat << ") begin\n"
    << "        hdlt_chk = hdlt_mem[hdlt_cyc - " << lat << "];\n"
    << "        hdlt_bad = 1'b0;\n";
  // An x or z in a compared bit makes the masked difference unknown, which
  // !== 0 counts as a mismatch.
  for (std::size_t i = 0; i < d.outputs.size(); ++i)
    v << "        if (((dut_" << d.outputs[i].name << " ^ hdlt_chk" << range(lay.expected[i])
      << ") & hdlt_chk" << range(lay.masks[i]) << ") !== 0) hdlt_bad = 1'b1;\n";
  // Each mismatch is counted, but only the first kPrintedMismatches are printed, so a broken
  // design does not flood the output and the summary still has the full number.
  v << "        hdlt_checked = hdlt_checked + 1;\n"
    << "        if (hdlt_bad) begin\n"
    << "          hdlt_errors = hdlt_errors + 1;\n"
    << "          if (hdlt_errors <= " << kPrintedMismatches << ")\n"
    << "            $display(\"" << frame.tag << "HDLT-MISMATCH %0d";
  // One %b for each output; the argument list below has to follow with the same outputs in the
  // same order. Two outputs x and y give "%0d %b %b" with the vector number, dut_x and dut_y.
  for (std::size_t i = 0; i < d.outputs.size(); ++i) v << " %b";
  v << "\", hdlt_cyc - " << lat;
  for (const Port& p : d.outputs) v << ", dut_" << p.name;
  v << ");\n"
    << "        end\n"
    << "      end\n";
  // Either way the cycle fills up to 10 ns after the 4 already waited: 1 + 5 with a clock, 6
  // without. The rising edge comes after the comparison, so a check sees the state left by the
  // previous edge.
  if (clocked)
    v << "      #1 hdlt_clk = 1'b1;\n"
      << "      #5 hdlt_clk = 1'b0;\n";
  else
    v << "      #6;\n";
  // The summary is printed also when nothing differs. A simulation that breaks off inside the loop
  // leaves no such line.
  v << "    end\n"
    << "    $display(\"" << frame.tag << "HDLT-SUMMARY checked=%0d mismatches=%0d\", hdlt_checked, hdlt_errors);\n"
    << (frame.finish ? "    $finish;\n" : "    hdlt_done = 1'b1;\n")
    << "  end\n"
    << "endmodule\n";
  return v.str();
}

// Builds a bench in which a control line for each cycle says what to apply and what to compare, so
// vectors can be held, repeated or skipped. cleared has one entry for each output, by the same
// index as d.outputs. Both vectors and s.cycles have to be non-empty, because the memory bounds
// are their sizes minus 1.
std::string verilog_schedule_testbench(const Design& d, const Schedule& s, std::size_t vectors,
                                       const std::vector<Bits>& cleared,
                                       const std::string& vector_file,
                                       const std::string& control_file,
                                       const BenchFrame& frame) {
  // Input, expected and mask fields come from the vector word as in the plain bench; only the
  // choice of the word moves to the control line.
  const Layout lay = layout_of(d);
  // Control line: enable, clear, check kind (2), apply (32), index (32).
  const unsigned ctl = 68;
  // From the top, the control word holds enable in bit 67, clear in 66, the check kind in 65:64,
  // the vector to apply in 63:32 and the vector to compare in 31:0. The bit selects written below
  // depend on this order.
  std::ostringstream v;
  v << "`timescale 1ns/1ps\n"
    << "module " << frame.module << ";\n"
    << "  reg [" << lay.width - 1 << ":0] hdlt_mem [0:" << vectors - 1 << "];\n"
    << "  reg [" << ctl - 1 << ":0] hdlt_ctl [0:" << s.cycles.size() - 1 << "];\n"
    << "  reg [" << ctl - 1 << ":0] hdlt_now;\n"
    << "  reg [" << lay.width - 1 << ":0] hdlt_in;\n"
    << "  reg [" << lay.width - 1 << ":0] hdlt_chk;\n"
    << "  integer hdlt_cyc, hdlt_checked, hdlt_errors, hdlt_last;\n"
    << "  reg hdlt_bad;\n"
    << "  reg hdlt_clk;\n";
  if (!frame.finish) v << "  reg hdlt_done = 1'b0;\n";
  verilog_dut(v, d);

  // Writes one masked comparison for each output, against the functions named by the caller. A
  // function's result is wider than the output, but its upper bits are zero in the mask and do not
  // count. An unknown bit under a set mask makes the result differ from 0 under !==.
  auto compare = [&](const std::string& expect, const std::string& mask) {
    for (std::size_t i = 0; i < d.outputs.size(); ++i) {
      const Port& p = d.outputs[i];
      v << "        if (((dut_" << p.name << " ^ " << expect << "(" << i << ")) & " << mask << "(" << i
        << ")) !== 0) hdlt_bad = 1'b1;\n";
    }
  };
  // Expected values and masks of one output, as functions of its number.
  auto table = [&](const char* name, auto value) {
    // The result starts at 0 and one branch replaces it for a known k, so the function has a
    // defined value for other numbers as well.
    v << "  function [" << lay.width - 1 << ":0] " << name << ";\n"
      << "    input integer k;\n"
      << "    begin\n"
      << "      " << name << " = 0;\n";
    for (std::size_t i = 0; i < d.outputs.size(); ++i)
      v << "      if (k == " << i << ") " << name << " = " << value(i) << ";\n";
    v << "    end\n  endfunction\n";
  };
  // These two slice hdlt_chk, a variable of the module, so the loop has to load it before calling
  // them.
  table("hdlt_vexp", [&](std::size_t i) { return "hdlt_chk" + range(lay.expected[i]); });
  table("hdlt_vmask", [&](std::size_t i) { return "hdlt_chk" + range(lay.masks[i]); });
  // The cleared values do not depend on a vector and are written as constants.
  table("hdlt_cexp", [&](std::size_t i) {
    return std::to_string(d.outputs[i].width) + "'b" + literal_bits(cleared[i]);
  });
  table("hdlt_cmask", [&](std::size_t i) {
    // The mask is 0 where the cleared value is '-' and 1 elsewhere: "1-0" gives the expected bits
    // 100 and the mask 101, so the middle bit is not compared.
    std::string m = cleared[i].str();
    for (char& c : m) c = c == '-' ? '0' : '1';
    return std::to_string(d.outputs[i].width) + "'b" + m;
  });

  // hdlt_last starts at -1, which matches no vector number in use, so the first comparison is
  // counted even when it is for vector 0.
  v << "\n  initial begin\n"
    << "    $readmemb(\"" << escaped(vector_file) << "\", hdlt_mem);\n"
    << "    $readmemb(\"" << escaped(control_file) << "\", hdlt_ctl);\n"
    << "    hdlt_checked = 0;\n"
    << "    hdlt_errors = 0;\n"
    << "    hdlt_last = -1;\n"
    << "    hdlt_clk = 1'b0;\n";
  // The loop raises clear only in cycles that ask for it and lowers it late in the cycle; without
  // this start value it would be unknown for the first 4.5 ns.
  if (!d.clear.empty()) v << "    dut_" << d.clear << " = 1'b0;\n";
  v << "    for (hdlt_cyc = 0; hdlt_cyc < " << s.cycles.size() << "; hdlt_cyc = hdlt_cyc + 1) begin\n"
    << "      hdlt_now = hdlt_ctl[hdlt_cyc];\n"
    << "      hdlt_in = hdlt_mem[hdlt_now[63:32]];\n";
  // Inputs are driven anew in each cycle, with whichever vector the control line names; naming the
  // same one again holds them.
  for (std::size_t i = 0; i < d.inputs.size(); ++i)
    v << "      dut_" << d.inputs[i].name << " = hdlt_in" << range(lay.inputs[i]) << ";\n";
  if (!d.clock_enable.empty()) v << "      dut_" << d.clock_enable << " = hdlt_now[67];\n";
  v << "      #1;\n";
  // Clear rises 1 ns after the inputs and is still high at the comparison at 4 ns, so its effect
  // is checked without a clock edge in between.
  if (!d.clear.empty()) v << "      if (hdlt_now[66]) dut_" << d.clear << " = 1'b1;\n";
  // Kind 1 compares with a vector's expectation and kind 2 with the cleared values; other kinds
  // compare nothing. hdlt_bad is reset outside the branches, so a cycle without a check cannot
  // inherit an earlier mismatch.
  v << "      #3;\n"
    << "      hdlt_bad = 1'b0;\n"
    << "      if (hdlt_now[65:64] == 2'd1) begin\n"
    << "        hdlt_chk = hdlt_mem[hdlt_now[31:0]];\n";
  compare("hdlt_vexp", "hdlt_vmask");
  // A result that stays in view for several cycles is counted once: vector numbers 0, 0, 0, 1 give
  // checked = 2. Mismatches are counted in each cycle, and cleared checks add to them but not to
  // checked, so mismatches can exceed checked.
  v << "        if (hdlt_now[31:0] != hdlt_last) hdlt_checked = hdlt_checked + 1;\n"
    << "        hdlt_last = hdlt_now[31:0];\n"
    << "      end else if (hdlt_now[65:64] == 2'd2) begin\n";
  compare("hdlt_cexp", "hdlt_cmask");
  // A vector mismatch is reported by vector number, a cleared mismatch by cycle number, as no
  // vector belongs to it.
  v << "      end\n"
    << "      if (hdlt_bad) begin\n"
    << "        hdlt_errors = hdlt_errors + 1;\n"
    << "        if (hdlt_errors <= " << kPrintedMismatches << ") begin\n"
    << "          if (hdlt_now[65:64] == 2'd1)\n"
    << "            $write(\"" << frame.tag << "HDLT-MISMATCH %0d\", hdlt_now[31:0]);\n"
    << "          else\n"
    << "            $write(\"" << frame.tag << "HDLT-CLEARED-MISMATCH %0d\", hdlt_cyc);\n";
  // $write leaves the line open, so the outputs join the number on one line; the empty $display
  // ends it.
  for (const Port& p : d.outputs) v << "          $write(\" %b\", dut_" << p.name << ");\n";
  v << "          $display(\"\");\n"
    << "        end\n"
    << "      end\n"
    << "      #0.5;\n";
  // Clear falls at 4.5 ns, half a nanosecond before the rising edge, so that the edge does not
  // coincide with the change.
  if (!d.clear.empty()) v << "      dut_" << d.clear << " = 1'b0;\n";
  // The edge follows at 5 ns and the cycle ends at 10 ns, as in the plain bench.
  v << "      #0.5 hdlt_clk = 1'b1;\n"
    << "      #5 hdlt_clk = 1'b0;\n"
    << "    end\n"
    << "    $display(\"" << frame.tag << "HDLT-SUMMARY checked=%0d mismatches=%0d\", hdlt_checked, hdlt_errors);\n"
    << (frame.finish ? "    $finish;\n" : "    hdlt_done = 1'b1;\n")
    << "  end\n"
    << "endmodule\n";
  return v.str();
}

std::string vhdl_testbench(const Design& d, std::size_t vectors, const std::string& vector_file,
                           const BenchFrame& frame) {
  const Layout lay = layout_of(d);
  const unsigned lat = d.latency;
  const bool clocked = !d.clock.empty();
  std::ostringstream v;
  vhdl_dut(v, d, frame);

  // The loop bound is inclusive in VHDL, hence the - 1: 10 vectors at latency 3 run from 0 to 12.
  v << "  process\n"
    << "    file hdlt_apply_f : text open read_mode is \"" << escaped(vector_file) << "\";\n"
    << "    file hdlt_check_f : text open read_mode is \"" << escaped(vector_file) << "\";\n"
    << "    variable l, o : line;\n"
    << "    variable hdlt_in, hdlt_chk : " << slv(lay.width) << ";\n"
    << "    variable checked, errors : natural := 0;\n"
    << "    variable bad : boolean;\n"
    << "  begin\n"
    << "    for cyc in 0 to " << vectors + lat - 1 << " loop\n"
    << "      if cyc < " << vectors << " then\n"
    << "        readline(hdlt_apply_f, l);\n"
    << "        hdlt_read(l, hdlt_in);\n";
  // A signal takes its new value only once the process waits, so the design sees these inputs at
  // the start of the 4 ns below.
  for (std::size_t i = 0; i < d.inputs.size(); ++i)
    v << "        dut_" << d.inputs[i].name << " <= hdlt_in" << vrange(lay.inputs[i]) << ";\n";
  v << "      end if;\n"
    << "      wait for 4 ns;\n"
    << "      if cyc >= " << lat << " then\n"
    << "        readline(hdlt_check_f, l);\n"
    << "        hdlt_read(l, hdlt_chk);\n"
    << "        bad := false;\n";
  // Each output is tested on its own, and bad gathers the outcome, so a vector counts as one
  // mismatch however many outputs differ.
  for (std::size_t i = 0; i < d.outputs.size(); ++i)
    v << "        if hdlt_differs(dut_" << d.outputs[i].name << ", hdlt_chk"
      << vrange(lay.expected[i]) << ", hdlt_chk" << vrange(lay.masks[i])
      << ") then\n          bad := true;\n        end if;\n";
  // The string' qualifier is needed because write is overloaded for string and bit_vector, and a
  // bare literal would be ambiguous.
  v << "        checked := checked + 1;\n"
    << "        if bad then\n"
    << "          errors := errors + 1;\n"
    << "          if errors <= " << kPrintedMismatches << " then\n"
    << "            write(o, string'(\"" << frame.tag << "HDLT-MISMATCH \"));\n"
    << "            write(o, cyc - " << lat << ");\n";
  // The pieces collect in the line variable o and appear only with writeline, which also empties
  // it for the next report.
  for (const Port& p : d.outputs)
    v << "            write(o, string'(\" \"));\n"
      << "            write(o, hdlt_image(dut_" << p.name << "));\n";
  v << "            writeline(output, o);\n"
    << "          end if;\n"
    << "        end if;\n"
    << "      end if;\n";
  if (clocked)
    v << "      wait for 1 ns;\n"
      << "      hdlt_clk <= '1';\n"
      << "      wait for 5 ns;\n"
      << "      hdlt_clk <= '0';\n";
  else
    v << "      wait for 6 ns;\n";
  // The final wait suspends the process for good. Without it the process would start again at its
  // first statement and read past the end of the files.
  v << "    end loop;\n"
    << "    write(o, string'(\"" << frame.tag << "HDLT-SUMMARY checked=\"));\n"
    << "    write(o, checked);\n"
    << "    write(o, string'(\" mismatches=\"));\n"
    << "    write(o, errors);\n"
    << "    writeline(output, o);\n"
    << "    wait;\n"
    << "  end process;\n"
    << "end architecture sim;\n";
  return v.str();
}

// VHDL counterpart of verilog_schedule_testbench, reading the same 68-bit control lines. Vector
// numbers are taken from 31 of their 32 bits, (62 downto 32) and (30 downto 0), because the result
// is a natural, which reaches only 2**31 - 1 in the usual 32-bit range. Numbers therefore have to
// stay below 2**31.
std::string vhdl_schedule_testbench(const Design& d, const Schedule& s, std::size_t vectors,
                                    const std::vector<Bits>& cleared, const std::string& vector_file,
                                    const std::string& control_file, const BenchFrame& frame) {
  const Layout lay = layout_of(d);
  std::ostringstream v;
  vhdl_dut(v, d, frame);
  // The vectors are read into memory first: a cycle may show any of them.
  v << "  process\n"
    << "    file hdlt_vector_f : text open read_mode is \"" << escaped(vector_file) << "\";\n"
    << "    file hdlt_control_f : text open read_mode is \"" << escaped(control_file) << "\";\n"
    << "    type hdlt_mem_t is array (0 to " << vectors - 1 << ") of " << slv(lay.width) << ";\n"
    << "    variable hdlt_mem : hdlt_mem_t;\n"
    << "    variable l, o : line;\n"
    << "    variable hdlt_now : std_logic_vector(67 downto 0);\n"
    << "    variable hdlt_in, hdlt_chk : " << slv(lay.width) << ";\n"
    << "    variable checked, errors : natural := 0;\n"
    << "    variable last : integer := -1;\n"
    << "    variable bad : boolean;\n"
    << "    -- A 32-bit field of the control line as a number.\n"
    << "    function hdlt_index(f : std_logic_vector) return natural is\n"
    << "      variable n : natural := 0;\n"
    << "    begin\n"
    << "      for i in f'range loop\n"
    << "        n := n * 2;\n"
    << "        if f(i) = '1' then\n"
    << "          n := n + 1;\n"
    << "        end if;\n"
    << "      end loop;\n"
    << "      return n;\n"
    << "    end function;\n"
    << "  begin\n"
    << "    for k in 0 to " << vectors - 1 << " loop\n"
    << "      readline(hdlt_vector_f, l);\n"
    << "      hdlt_read(l, hdlt_in);\n"
    << "      hdlt_mem(k) := hdlt_in;\n"
    << "    end loop;\n"
    << "    for cyc in 0 to " << s.cycles.size() - 1 << " loop\n"
    << "      readline(hdlt_control_f, l);\n"
    << "      hdlt_read(l, hdlt_now);\n"
    << "      hdlt_in := hdlt_mem(hdlt_index(hdlt_now(62 downto 32)));\n";
  for (std::size_t i = 0; i < d.inputs.size(); ++i)
    v << "      dut_" << d.inputs[i].name << " <= hdlt_in" << vrange(lay.inputs[i]) << ";\n";
  if (!d.clock_enable.empty()) v << "      dut_" << d.clock_enable << " <= hdlt_now(67);\n";
  v << "      wait for 1 ns;\n";
  // The bit is assigned directly, high or low. No start value is needed before the loop, since
  // vhdl_dut declares the signal with '0'.
  if (!d.clear.empty()) v << "      dut_" << d.clear << " <= hdlt_now(66);\n";
  // Together with the 1 ns before, this puts the comparison at 4 ns, while a requested clear is
  // still active.
  v << "      wait for 3 ns;\n"
    << "      bad := false;\n"
    << "      if hdlt_now(65 downto 64) = \"01\" then\n"
    << "        hdlt_chk := hdlt_mem(hdlt_index(hdlt_now(30 downto 0)));\n";
  for (std::size_t i = 0; i < d.outputs.size(); ++i)
    v << "        if hdlt_differs(dut_" << d.outputs[i].name << ", hdlt_chk" << vrange(lay.expected[i])
      << ", hdlt_chk" << vrange(lay.masks[i]) << ") then\n          bad := true;\n        end if;\n";
  // last is updated after the comparison with it; in the other order no vector would ever be
  // counted.
  v << "        if hdlt_index(hdlt_now(30 downto 0)) /= last then\n"
    << "          checked := checked + 1;\n"
    << "        end if;\n"
    << "        last := hdlt_index(hdlt_now(30 downto 0));\n"
    << "      elsif hdlt_now(65 downto 64) = \"10\" then\n";
  // The cleared values and their masks go into the text as literals, one character for each bit,
  // so cleared[i] has to be as wide as output i. "1-0" is written as "100" with the mask "101".
  for (std::size_t i = 0; i < d.outputs.size(); ++i) {
    std::string mask = cleared[i].str();
    for (char& c : mask) c = c == '-' ? '0' : '1';
    v << "        if hdlt_differs(dut_" << d.outputs[i].name << ", \"" << literal_bits(cleared[i]) << "\", \""
      << mask << "\") then\n          bad := true;\n        end if;\n";
  }
  // The test of the check kind is repeated here because both kinds share the error count and the
  // print limit but differ in tag and number.
  v << "      end if;\n"
    << "      if bad then\n"
    << "        errors := errors + 1;\n"
    << "        if errors <= " << kPrintedMismatches << " then\n"
    << "          if hdlt_now(65 downto 64) = \"01\" then\n"
    << "            write(o, string'(\"" << frame.tag << "HDLT-MISMATCH \"));\n"
    << "            write(o, hdlt_index(hdlt_now(30 downto 0)));\n"
    << "          else\n"
    << "            write(o, string'(\"" << frame.tag << "HDLT-CLEARED-MISMATCH \"));\n"
    << "            write(o, cyc);\n"
    << "          end if;\n";
  for (const Port& p : d.outputs)
    v << "          write(o, string'(\" \"));\n"
      << "          write(o, hdlt_image(dut_" << p.name << "));\n";
  v << "          writeline(output, o);\n"
    << "        end if;\n"
    << "      end if;\n"
    << "      wait for 0.5 ns;\n";
  // Clear returns to '0' before the clock edge, matching the Verilog bench.
  if (!d.clear.empty()) v << "      dut_" << d.clear << " <= '0';\n";
  // The second half nanosecond completes the 5 ns before the rising edge: 1 + 3 + 0.5 + 0.5.
  v << "      wait for 0.5 ns;\n"
    << "      hdlt_clk <= '1';\n"
    << "      wait for 5 ns;\n"
    << "      hdlt_clk <= '0';\n"
    << "    end loop;\n"
    << "    write(o, string'(\"" << frame.tag << "HDLT-SUMMARY checked=\"));\n"
    << "    write(o, checked);\n"
    << "    write(o, string'(\" mismatches=\"));\n"
    << "    write(o, errors);\n"
    << "    writeline(output, o);\n"
    << "    wait;\n"
    << "  end process;\n"
    << "end architecture sim;\n";
  return v.str();
}

}  // namespace hdl_testing::detail
