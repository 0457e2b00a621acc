// What the VHDL and the Verilog datapath writers share: the node classes of
// the written datapath, signal names, the checks made before a file is
// written, the constant pieces and the description of one core instance.
// Each writer renders these in its own language.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fpc {

struct Compilation;
struct Node;

namespace emit {

// Appends the decimal digits of `value`, with leading zeros up to `width`
// characters, a minus sign included (as "%0*lld" writes them; a width of 1
// writes what std::to_string writes).  The writers make nearly every number
// of their files here rather than by the formatted print.
inline void append_decimal(std::string& out, int64_t value, int width = 1) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* at = end;
  uint64_t magnitude = value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const int digits_wanted = value < 0 ? width - 1 : width;
  while (end - at < digits_wanted && at > digits + 1) *--at = '0';
  if (value < 0) *--at = '-';
  out.append(at, end);
}

// "synth" or "const" followed by the node number, at least four digits.
std::string node_digits(int32_t node);
std::string node_signal(int32_t node);
std::string constant_signal(int32_t node);

// Datapath input with a port (a variable that nothing assigns and that
// something reads).
bool is_input_port(const Node& node);
// Datapath output with a port (an assigned variable that nothing reads).
bool is_output_port(const Node& node);
// Node whose signal is a plain copy of its input: aliases and variables.
bool is_pass_through(const Node& node);

// The cores of the core library that the writers instantiate: the core
// name the optimiser sets and the entity or module written for it.  A
// graph that needs any other core (a Long division) is refused
// (check_datapath).
struct LibraryCore {
  const char* core;
  const char* entity;
};
const std::vector<LibraryCore>& library_cores();

// Ends the compilation with a message when the graph cannot be written as
// a working datapath: an operation without a core of the core library (a
// Long division; with the Korvel V setting the double products,
// reciprocals and inverse square roots), no
// output, no pipeline stage, a port variable named like one of the
// writer's own signals, or port variables whose names the language written
// cannot hold (a reserved word, VHDL's rules for underscores, two names
// that VHDL takes for one).  A compilation with syntax errors is not
// checked: it fails anyway, after its report.
void check_datapath(Compilation& cc);

// The constant signal of a node: whether it has one, and its width.
bool has_constant_signal(const Node& node);
uint32_t constant_width(const Compilation& cc, const Node& node);

// One line of the constant section, for slice (hi DOWNTO lo) of the node's
// constant signal.
struct ConstantPiece {
  enum Kind { kComment, kValue, kZeros };
  Kind kind = kValue;
  double shown = 0.0;  // kComment: the value printed with %f
  uint32_t hi = 0;
  uint32_t lo = 0;
  int64_t value = 0;   // kValue: the slice's value (may be negative)
  std::string tag;     // "Long", "IEEE Float", "X Float (mult)", ...
};

// The pieces of a node's constant; `grouped` is set when the encoding is
// one of those after which the section ends with an empty line.
std::vector<ConstantPiece> constant_pieces(const Compilation& cc, const Node& node,
                                           bool& grouped);

// --- Core instances ----------------------------------------------------------

struct Generic {
  const char* name = "";  // a constant text
  int64_t value = 0;
};

// Generics written together.  A group either goes on after a comma on the
// current line (indent -1) or starts a new line after that many blanks.  A
// selection group (the output form generics) ends its own line, so the
// group after it starts with its blanks only.
struct GenericGroup {
  std::vector<Generic> items;
  bool selection = false;
  int vhdl_indent = -1;
  int verilog_indent = -1;
};

// The flags of a constant operand, as its value sets them.
constexpr uint32_t kConstantSat = 4;
constexpr uint32_t kConstantZip = 2;
constexpr uint32_t kConstantNan = 1;
uint32_t constant_flags(const Node& node);

struct PortLine {
  enum Kind { kAddsub, kVector, kBit, kFlags, kConstantFlags };
  Kind kind = kVector;
  const char* port = "";  // port name, or the operand prefix "aa" for flags
                          // (a constant text)
  std::string signal;  // node or constant signal
  uint32_t hi = 0;     // vector: upper bit; bit: the bit; flags: the sat bit
  uint32_t lo = 1;
  bool subtract = false;       // addsub
  uint32_t constant_flags = 0;  // constant flags: kConstantSat, kConstantZip, kConstantNan
  bool blank_after_sat = false;
  bool empty_line_after = false;
};

struct Instance {
  std::string entity;
  bool function = false;  // "lib" instance, else "cmp"
  bool clocked = true;
  std::vector<GenericGroup> generics;
  // Verilog: the parameter list starts on the line after "# (".
  bool verilog_head_break = false;
  int verilog_first_indent = 0;
  bool verilog_spaced_addsub = false;  // "1'b 0"
  bool verilog_wide_name = false;      // two blanks before "("
  // Verilog: the instance name follows the entity name on its line
  // ("  fp_sqr   lib0 (").
  bool verilog_name_inline = false;
  std::vector<PortLine> ports;
};

// The instances of the operator section and of the function section, in
// node order, each handed to `take` as soon as it is built (a datapath of
// many thousand nodes is written without holding all its instances).
void operator_instances(const Compilation& cc, const std::function<void(const Instance&)>& take);
void function_instances(const Compilation& cc, const std::function<void(const Instance&)>& take);

}  // namespace emit
}  // namespace fpc
