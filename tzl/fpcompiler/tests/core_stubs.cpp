/*
 * Generates VHDL and Verilog source for hollow arithmetic cores, with full interfaces and outputs
 * tied to zero. A single table, cores(), describes the generics and ports of each core, and both
 * public functions loop over it, so the two languages offer the same interfaces. Small helpers put
 * the table together from recurring port groups. One routine prints the generic and port clauses
 * for both the VHDL component declaration and the entity, which keeps those two equal. The only
 * lasting state is the table, built on first use.
 */
#include "core_stubs.h"

#include <vector>

namespace fpc::test {
namespace {

struct StubGeneric {
  const char* name;
  const char* type;  // "positive" or "integer"
  // Default value, printed in both languages; for a "positive" generic VHDL requires at least 1.
  int value;
};

struct StubPort {
  std::string name;
  bool out;
  // Compared as text and never evaluated, so only the exact string "1" gives a scalar; another
  // expression becomes a vector even where it comes to one bit. The text goes unchanged into VHDL
  // and Verilog and must be valid in both.
  std::string width;  // expression over the generics; "1" is a single bit
};

struct StubCore {
  const char* name;
  // Verilog has no packages, so only the VHDL writer looks at this.
  bool library_function;  // declared in nfx_library_package
  std::vector<StubGeneric> generics;
  std::vector<StubPort> ports;
};

// Every entry of the table gets its ports through here, so the control inputs come first in each
// core's port order.
std::vector<StubPort> clocked(std::vector<StubPort> ports) {
  std::vector<StubPort> all = {{"sysclk", false, "1"}, {"reset", false, "1"}, {"enable", false, "1"}};
  all.insert(all.end(), ports.begin(), ports.end());
  return all;
}

// Only the bus takes the width; the flags are single bits in the same direction. For example,
// operand("cc", "77", true) gives the outputs cc, 77 bits wide, ccsat, cczip and ccnan.
std::vector<StubPort> operand(const std::string& name, const char* width, bool out = false) {
  return {{name, out, width}, {name + "sat", out, "1"}, {name + "zip", out, "1"},
          {name + "nan", out, "1"}};
}

std::vector<StubPort> join(std::vector<std::vector<StubPort>> parts) {
  std::vector<StubPort> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Sign, exponent and mantissa travel on separate ports: 1 + 8 + 23 = 32 bits in single precision,
// 1 + 11 + 52 = 64 in double. A divide gets one more flag, added last, which makes 12 ports
// against 11.
std::vector<StubPort> ieee_function(bool dbl, bool divide) {
  const char* exponent = dbl ? "11" : "8";
  const char* mantissa = dbl ? "52" : "23";
  std::vector<StubPort> ports = clocked({{"signin", false, "1"},
                                         {"exponentin", false, exponent},
                                         {"mantissain", false, mantissa},
                                         {"signout", true, "1"},
                                         {"exponentout", true, exponent},
                                         {"mantissaout", true, mantissa},
                                         {"nanout", true, "1"},
                                         {"invalidout", true, "1"}});
  if (divide) ports.push_back({"dividebyzeroout", true, "1"});
  return ports;
}

// Built once, on the first call, and handed out by reference from then on.
const std::vector<StubCore>& cores() {
  static const std::vector<StubCore> list = [] {
    // Refers to the generic called mantissa, so a core using this width must declare it. With the
    // default of 32 the bus has 42 bits.
    const char* x = "mantissa+10";
    std::vector<StubPort> adder1 =
        clocked(join({{{"addsub", false, "1"}}, operand("aa", x), operand("bb", x),
                      operand("cc", x, true)}));
    std::vector<StubGeneric> adder1_generics = {
        {"mantissa", "positive", 32}, {"shiftspeed", "integer", 0}, {"outputpipe", "integer", 1}};
    // Some result widths depend on generics that select the output form, and their terms add up.
    // For nfx_mulfp1x the defaults give 32*0 + 42*(1+0+0) = 42 bits, and ieeeoutput alone gives
    // 32. For nfx_mulfp2x the defaults give 64 + 13 = 77, and multoutput in place of xoutput gives
    // 67.
    return std::vector<StubCore>{
        {"nfx_alufp1x", false, adder1_generics, adder1},
        {"nfx_alufp1_dot", false, adder1_generics, adder1},
        {"nfx_mulfp1x", false,
         {{"ieeeoutput", "integer", 0}, {"xoutput", "integer", 1}, {"multoutput", "integer", 0},
          {"divoutput", "integer", 0}, {"mantissa", "positive", 32},
          {"outputscale", "integer", 1}, {"synthesize", "integer", 1}},
         clocked(join({operand("aa", x), operand("bb", x),
                       operand("cc", "32*ieeeoutput+(mantissa+10)*(xoutput+multoutput+divoutput)",
                               true)}))},
        {"nfx_mulfp1_dot", false,
         {{"mantissa", "positive", 32}, {"device", "integer", 2},
          {"optimization", "positive", 1}, {"synthesize", "integer", 1}},
         clocked(join({{{"aa", false, "32"}, {"bb", false, "32"}}, operand("cc", x, true)}))},
        {"nfx_normfp1x", false,
         {{"mantissa", "positive", 32}, {"inputnormalize", "integer", 1},
          {"roundnormalize", "integer", 1}, {"normspeed", "positive", 2},
          {"target", "integer", 0}},
         clocked(join({operand("aa", x), operand("cc", x, true)}))},
        {"nfx_alufp2x", false,
         {{"shiftspeed", "integer", 1}, {"doublespeed", "integer", 1},
          {"synthesize", "integer", 1}},
         clocked(join({{{"addsub", false, "1"}}, operand("aa", "77"), operand("bb", "77"),
                       operand("cc", "77", true)}))},
        {"nfx_mulfp2x", false,
         {{"ieeeoutput", "integer", 0}, {"xoutput", "integer", 1}, {"multoutput", "integer", 0},
          {"roundconvert", "integer", 0}, {"roundnormalize", "integer", 0},
          {"doublespeed", "integer", 1}, {"outputpipe", "integer", 0},
          {"doubleaccuracy", "integer", 0}, {"device", "integer", 0},
          {"synthesize", "integer", 1}},
         clocked(join({operand("aa", "67"), operand("bb", "67"),
                       operand("cc", "64+13*xoutput+3*multoutput", true)}))},
        {"nfx_normfp2x", false,
         {{"roundconvert", "integer", 1}, {"roundnormalize", "integer", 1},
          {"normspeed", "positive", 3}, {"doublespeed", "integer", 1}, {"target", "integer", 1},
          {"synthesize", "integer", 1}},
         clocked(join({operand("aa", "77"), operand("cc", "67+10*target", true)}))},
        {"nfx_castftox", false,
         {{"target", "integer", 1}, {"roundconvert", "integer", 1}, {"mantissa", "positive", 32},
          {"outputpipe", "integer", 1}},
         clocked(join({{{"aa", false, "32"}}, operand("cc", x, true)}))},
        {"nfx_castxtof", false,
         {{"mantissa", "positive", 32}, {"normspeed", "positive", 2}},
         clocked(join({operand("aa", x), {{"cc", true, "32"}}}))},
        {"nfx_castdtoy", false,
         {{"target", "integer", 0}, {"roundconvert", "integer", 0}, {"outputpipe", "integer", 0},
          {"doublespeed", "integer", 1}, {"synthesize", "integer", 1}},
         clocked(join({{{"aa", false, "64"}}, operand("cc", "67+10*target", true)}))},
        {"nfx_castytod", false,
         {{"roundconvert", "integer", 0}, {"normspeed", "positive", 3},
          {"doublespeed", "integer", 1}, {"synthesize", "integer", 1}},
         clocked(join({operand("aa", "77"), {{"cc", true, "64"}}}))},
        {"nfx_delay", false,
         {{"width", "positive", 32}, {"delay", "positive", 10}, {"synthesize", "integer", 0}},
         clocked({{"aa", false, "width"}, {"cc", true, "width"}})},
        {"fp_inv", true, {{"synthesize", "integer", 1}}, ieee_function(false, true)},
        {"fp_invsqr", true, {{"synthesize", "integer", 1}}, ieee_function(false, false)},
        {"dp_inv", true,
         {{"roundconvert", "integer", 0}, {"doubleaccuracy", "integer", 0},
          {"doublespeed", "integer", 0}, {"device", "integer", 0}, {"synthesize", "integer", 1}},
         ieee_function(true, true)},
        {"dp_invsqr", true,
         {{"doubleaccuracy", "integer", 0}, {"doublespeed", "integer", 0},
          {"device", "integer", 0}, {"synthesize", "integer", 1}},
         ieee_function(true, false)},
    };
  }();
  return list;
}

std::string vhdl_interface(const StubCore& core) {
  std::string text;
  if (!core.generics.empty()) {
    text += "    GENERIC (";
    // Separators go in front of each entry but the first, since VHDL allows no semicolon after the
    // last one.
    for (std::size_t k = 0; k < core.generics.size(); ++k)
      text += std::string(k ? "; " : "") + core.generics[k].name + " : " +
              core.generics[k].type + " := " + std::to_string(core.generics[k].value);
    text += ");\n";
  }
  text += "    PORT (";
  for (std::size_t k = 0; k < core.ports.size(); ++k) {
    const StubPort& p = core.ports[k];
    // Vectors count down to 1, so the width expression is itself the upper bound: "67+10*target"
    // becomes (67+10*target DOWNTO 1).
    text += std::string(k ? ";\n          " : "") + p.name + " : " + (p.out ? "OUT " : "IN ") +
            (p.width == "1" ? "STD_LOGIC"
                                         : "STD_LOGIC_VECTOR (" + p.width +
                                               " DOWNTO 1)");
  }
  return text + ");\n";
}

}  // namespace

std::string vhdl_core_stubs() {
  std::string text;
  for (bool library : {false, true}) {
    const std::string package = library ? "nfx_library_package" : "nfx_package";
    text += "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n\nPACKAGE " + package + " IS\n";
    for (const StubCore& core : cores())
      if (core.library_function == library)
        text += "  COMPONENT " + std::string(core.name) + "\n" + vhdl_interface(core) + "  END COMPONENT;\n";
    text += "END " + package + ";\n\n";
  }
  for (const StubCore& core : cores()) {
    // A VHDL context clause covers only the design unit that follows it, so it is written again
    // for each entity.
    text += "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\n\nENTITY " + std::string(core.name) +
            " IS\n" + vhdl_interface(core) + "END " + core.name + ";\n\nARCHITECTURE stub OF " +
            core.name + " IS\nBEGIN\n";
    // Each output needs a driver, or it would stay at 'U' in simulation. OTHERS fits whatever
    // width the generics produce.
    for (const StubPort& p : core.ports)
      if (p.out)
        text += "  " + p.name +
                (p.width == "1" ? " <= '0';\n" : " <= (OTHERS => '0');\n");
    text += "END stub;\n\n";
  }
  return text;
}

std::string verilog_core_stubs() {
  std::string text = "`timescale 1 ps / 1 ps\n\n";
  for (const StubCore& core : cores()) {
    text += "module " + std::string(core.name) + " (";
    for (std::size_t k = 0; k < core.ports.size(); ++k)
      text += std::string(k ? ", " : "") + core.ports[k].name;
    text += ");\n";
    // Parameters come before the ports because the port ranges use them, as in [mantissa+10 : 1].
    for (const StubGeneric& g : core.generics)
      text += "  parameter " + std::string(g.name) + " = " + std::to_string(g.value) + ";\n";
    for (const StubPort& p : core.ports) {
      const bool scalar = p.width == "1";
      text += std::string(p.out ? "  output " : "  input ") +
              (scalar ? "" : "[" + p.width + " : 1] ") + p.name + ";\n";
      // Verilog extends the 0 to the width of the port, so scalars and vectors share this line.
      if (p.out) text += "  assign " + p.name + " = 0;\n";
    }
    text += "endmodule\n\n";
  }
  return text;
}

}  // namespace fpc::test
