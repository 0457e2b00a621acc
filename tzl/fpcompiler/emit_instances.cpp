// Core instances of the datapath: which library entity each node becomes,
// with its generic values and the slices of the signals it connects.
#include <functional>
#include <utility>

#include "compilation.h"
#include "emit_common.h"
#include "optimizer.h"

namespace fpc::emit {

namespace {

// Collects the port list of one node's core instance, then packs it into an Instance. A function
// below makes the port calls in the order the lines are to be written, then calls finish once,
// which moves the list out. The settings and the node are held by reference, so the compilation
// must outlive the builder and its pool must not move nodes meanwhile. Signal bits count from 1,
// and a value with flags has them in the three bits directly above it.
class Builder {
 public:
  // `spare` is the port list of an instance already written: its storage
  // is taken over so that each instance does not allocate a fresh one.
  Builder(const Compilation& cc, int32_t index, std::vector<PortLine>&& spare)
      : s_(cc.settings), index_(index), node_(cc.pool[index]),
        n_(static_cast<uint32_t>(cc.settings.mantissa_width)), ports_(std::move(spare)) {
    // Clearing drops the old lines but keeps their capacity, which is the point of taking the
    // spare list over.
    ports_.clear();
  }

  // The facts about the node that choose port slices and generics. A node without outputs has
  // width 0.
  const Node& node() const { return node_; }
  uint32_t target() const { return node_.core.target; }
  uint32_t width() const { return node_.outputs.empty() ? 0 : node_.outputs[0].width; }
  uint32_t n() const { return n_; }
  const Settings& settings() const { return s_; }

  // The signal that feeds input k. An input without a source node reads the constant signal, which
  // is numbered after this node itself and not after the input: a node has one constant signal at
  // most.
  std::string input(int32_t k) const {
    int32_t source = nfx_source(node_, k);
    return source == NFX_NO_NODE ? constant_signal(index_) : node_signal(source);
  }
  std::string own() const { return node_signal(index_); }
  // An input number past the node's list, or a negative one, which the cast turns into a huge
  // index, counts as not constant.
  bool constant(int32_t k) const {
    return static_cast<std::size_t>(k) < node_.inputs.size() &&
           node_.inputs[static_cast<std::size_t>(k)].constant;
  }

  // Connects bits hi down to lo of a signal. With the default lo of 1, hi is also the number of
  // bits connected.
  void vector(const char* port, const std::string& signal, uint32_t hi, uint32_t lo = 1) {
    PortLine line;
    line.kind = PortLine::kVector;
    line.port = port;
    line.signal = signal;
    line.hi = hi;
    line.lo = lo;
    add(std::move(line));
  }
  // A single-bit line keeps its position in hi; lo has no meaning for it.
  void bit(const char* port, const std::string& signal, uint32_t at) {
    PortLine line;
    line.kind = PortLine::kBit;
    line.port = port;
    line.signal = signal;
    line.hi = at;
    add(std::move(line));
  }
  // Takes the operand prefix, not a full port name: one line stands for the three flag ports of
  // that operand. The position given is that of the sat bit, the lowest of the three.
  void flags(const char* prefix, const std::string& signal, uint32_t sat) {
    PortLine line;
    line.kind = PortLine::kFlags;
    line.port = prefix;
    line.signal = signal;
    line.hi = sat;
    add(std::move(line));
  }
  // Every operator name other than "+" makes the core subtract, so a node given to this must be an
  // addition or a subtraction.
  void addsub() {
    PortLine line;
    line.kind = PortLine::kAddsub;
    line.subtract = !nfx_text_is(node_.name, "+");
    add(std::move(line));
  }
  // A value of `value_bits` bits with its three flags above it; a constant
  // operand (when allowed) comes from the constant signal with the flags
  // of its value.
  void operand(const char* port, int32_t k, uint32_t value_bits, bool constant_allowed) {
    // A constant signal holds the value bits alone, so its flags cannot be sliced from it and are
    // written as literals worked out from the value. A constant 0.0 in the XFloat form, for
    // instance, gets kConstantZip and no other flag.
    if (constant_allowed && constant(k)) {
      vector(port, constant_signal(index_), value_bits);
      PortLine line;
      line.kind = PortLine::kConstantFlags;
      line.port = port;
      line.constant_flags = constant_flags(node_);
      add(std::move(line));
      return;
    }
    // With a mantissa width of 32 an XFloat has 42 value bits: the vector is 42 down to 1 and the
    // sat flag is bit 43 of a 45-bit signal.
    const std::string signal = input(k);
    vector(port, signal, value_bits);
    flags(port, signal, value_bits + 1);
  }
  // Connects the node's own signal to port cc in the same layout as an operand: the value, then
  // the flags from the next bit up.
  void result(uint32_t value_bits) {
    const std::string signal = own();
    vector("cc", signal, value_bits);
    flags("cc", signal, value_bits + 1);
  }
  // IEEE fields of the operand and of the result, on separate ports.
  void ieee_fields(const std::string& operand, bool dbl) {
    // For a double the sign is bit 64, the exponent bits 63 to 53 and the mantissa bits 52 to 1;
    // for a single they are bit 32, bits 31 to 24 and bits 23 to 1. The three input lines come
    // first and the three output lines after them, an order scaling_function relies on.
    const uint32_t top = dbl ? 64 : 32;
    const uint32_t exp_lo = dbl ? 53 : 24;
    bit("signin", operand, top);
    vector("exponentin", operand, top - 1, exp_lo);
    vector("mantissain", operand, exp_lo - 1);
    bit("signout", own(), top);
    vector("exponentout", own(), top - 1, exp_lo);
    vector("mantissaout", own(), exp_lo - 1);
  }
  // The line added last, for setting its layout marks. There must be one already, and the
  // reference must not be kept across another add or insert, which may move the list.
  PortLine& last() { return ports_.back(); }
  // Puts a line before position `at`, counted from 0, which may not exceed the number of lines so
  // far.
  void insert(std::size_t at, PortLine&& line) {
    ports_.insert(ports_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  }
  // Reserves on the first line, so that a fresh list grows once instead of step by step; a list
  // taken over with at least that capacity is left as it is.
  void add(PortLine&& line) {
    if (ports_.empty()) ports_.reserve(kUsualPorts);
    ports_.push_back(std::move(line));
  }

  // Moves the ports out, so it must be the last call on a builder. Flags of the instance that are
  // not set here keep their defaults: clocked, an operator, and no special Verilog layout.
  Instance finish(const char* entity, std::vector<GenericGroup> generics) {
    Instance instance;
    instance.entity = entity;
    instance.generics = std::move(generics);
    instance.ports = std::move(ports_);
    return instance;
  }

 private:
  // Enough for every core's port list but the widest.
  static constexpr std::size_t kUsualPorts = 16;

  const Settings& s_;
  int32_t index_;
  const Node& node_;
  uint32_t n_;
  std::vector<PortLine> ports_;
};

// Makes a group that goes on after a comma or, with new_line, one that starts a new line after 15
// blanks in both languages. Callers that need another indent change it afterwards.
GenericGroup group(std::vector<Generic> items, bool new_line = false) {
  GenericGroup g;
  g.items = std::move(items);
  g.vhdl_indent = new_line ? 15 : -1;
  g.verilog_indent = g.vhdl_indent;
  return g;
}

// Turns the target number into one generic per output form, with 1 for the chosen form and 0 for
// the others. Target 1 with ieeeoutput, xoutput and multoutput gives 0, 1, 0. The position in the
// list is the target number, so the order of the names matters.
GenericGroup selection(uint32_t t, std::vector<const char*> names) {
  GenericGroup g;
  g.selection = true;
  g.vhdl_indent = g.verilog_indent = -1;
  // A target beyond the list leaves the group without generics, yet it is still marked as a
  // selection and so still ends its line.
  if (t >= names.size()) return g;
  for (std::size_t k = 0; k < names.size(); ++k) g.items.push_back({names[k], k == t ? 1 : 0});
  return g;
}

// Serves two cores with the same ports and generics. The plain adder may take a constant operand
// with literal flags; the dot product adder reads both operands as signals with flag bits.
Instance single_adder(Builder& b, bool dot) {
  const Settings& s = b.settings();
  b.addsub();
  b.operand("aa", 0, b.n() + 10, !dot);
  b.operand("bb", 1, b.n() + 10, !dot);
  b.result(b.n() + 10);
  Instance i = b.finish(dot ? "nfx_alufp1_dot" : "nfx_alufp1x",
                        {group({{"mantissa", s.mantissa_width},
                                {"shiftspeed", s.shift_speed},
                                {"outputpipe", s.output_pipelining}})});
  i.verilog_spaced_addsub = true;
  i.verilog_wide_name = dot;
  return i;
}

// The operands are plain 32-bit vectors without flags, while the result is an XFloat with flags.
// The optimization generic takes the dot product level.
Instance dot_multiplier(Builder& b) {
  const Settings& s = b.settings();
  b.vector("aa", b.input(0), 32);
  b.vector("bb", b.input(1), 32);
  b.result(b.n() + 10);
  return b.finish("nfx_mulfp1_dot", {group({{"mantissa", s.mantissa_width},
                                            {"device", s.device_target},
                                            {"optimization", s.dot_product_level},
                                            {"synthesize", s.synthesize}})});
}

// The operands and result of a single multiplier or divider: XFloat
// operands (constants allowed), an IEEE single alone or an XFloat result.
void single_operator_ports(Builder& b) {
  b.operand("aa", 0, b.n() + 10, true);
  b.operand("bb", 1, b.n() + 10, true);
  // The port form follows the node's width, while the selection generics of the callers follow its
  // target, so the two must agree: width 32 belongs to target 0, ieeeoutput.
  if (b.width() == 32)
    b.vector("cc", b.own(), 32);
  else
    b.result(b.n() + 10);
}

// The same of a double multiplier or divider: operands in the double
// multiplier format, and the result in the form of the target: an IEEE
// double alone, a YDouble or the multiplier format, none for another
// target.
void double_operator_ports(Builder& b) {
  // 67 bits is also what constant_width gives a constant of these two cores, so the slice covers
  // the whole constant signal.
  b.operand("aa", 0, 67, true);
  b.operand("bb", 1, 67, true);
  // The flags start at bit 78 for a YDouble, which makes an 80-bit signal, and at bit 68 for the
  // multiplier format, which makes a 70-bit one. The IEEE form has none.
  if (b.target() == 0)
    b.vector("cc", b.own(), 64);
  else if (b.target() == 1)
    b.result(77);
  else if (b.target() == 2)
    b.result(67);
}

Instance single_multiplier(Builder& b) {
  const Settings& s = b.settings();
  single_operator_ports(b);
  // The post-normalisation lengthens the core by one cycle in every form;
  // the latency model counts it for the XFloat form only, so only that form
  // gets it.
  const int64_t outputscale = b.target() == 1 ? s.multiplier_post_normalise : 0;
  // The selection group before it ends its own line, so this group must start a new one. It is
  // indented by 12 in place of the 15 that group sets.
  GenericGroup tail = group({{"outputscale", outputscale}, {"synthesize", s.synthesize}}, true);
  tail.vhdl_indent = tail.verilog_indent = 12;
  return b.finish("nfx_mulfp1x",
                  {group({{"mantissa", s.mantissa_width}}),
                   selection(b.target(), {"ieeeoutput", "xoutput", "multoutput", "divoutput"}),
                   tail});
}

// Takes and delivers an XFloat, so operand and result have the same slices.
Instance single_normaliser(Builder& b) {
  const Settings& s = b.settings();
  b.operand("aa", 0, b.n() + 10, false);
  // After operand or result the last line is the flags line, so these marks fall on the flags and
  // not on the vector before them.
  b.last().empty_line_after = true;
  b.result(b.n() + 10);
  b.last().blank_after_sat = true;
  // The input normalise setting counts for target 0 alone; for every other target the generic is
  // fixed at 1.
  const int64_t normalise = b.target() == 0 ? s.input_normalise : 1;
  return b.finish("nfx_normfp1x", {group({{"mantissa", s.mantissa_width},
                                          {"inputnormalize", normalise},
                                          {"roundnormalize", s.round_normalisations}}),
                                   group({{"normspeed", s.norm_speed},
                                          {"target", b.target()}},
                                         true)});
}

// Operands and result are all YDouble values: 77 bits with the sat flag at bit 78. Constants are
// allowed on either side.
Instance double_adder(Builder& b) {
  const Settings& s = b.settings();
  b.addsub();
  b.operand("aa", 0, 77, true);
  b.operand("bb", 1, 77, true);
  b.result(77);
  return b.finish("nfx_alufp2x", {group({{"shiftspeed", s.shift_speed},
                                         {"doublespeed", s.double_speed},
                                         {"synthesize", s.synthesize}})});
}

// Ports come from double_operator_ports, and the selection list has just the three forms that
// function connects.
Instance double_multiplier(Builder& b) {
  const Settings& s = b.settings();
  double_operator_ports(b);
  Instance i = b.finish(
      "nfx_mulfp2x",
      {selection(b.target(), {"ieeeoutput", "xoutput", "multoutput"}),
       group({{"roundconvert", s.round_conversions},
              {"roundnormalize", s.round_normalisations},
              {"doublespeed", s.double_speed}},
             true),
       group({{"outputpipe", s.output_pipelining}, {"doubleaccuracy", s.double_mult_accuracy}},
             true),
       group({{"device", s.device_target}, {"synthesize", s.synthesize}}, true)});
  i.verilog_head_break = true;
  return i;
}

Instance double_normaliser(Builder& b) {
  const Settings& s = b.settings();
  b.operand("aa", 0, 77, false);
  b.last().empty_line_after = true;
  // Gives 67 bits for target 0 and 77 for target 1; the formula holds for these two alone. The
  // numbering differs from that of the double multiplier and divider, where the 67-bit form is
  // target 2.
  b.result(67 + 10 * b.target());
  b.last().blank_after_sat = true;
  // The normspeed generic takes the norm block performance here, whereas the single normaliser
  // takes the norm speed setting. The conversions below differ in the same way, so check which
  // setting a core uses before copying a generic list.
  Instance i = b.finish("nfx_normfp2x", {group({{"roundconvert", s.round_conversions},
                                               {"roundnormalize", s.round_normalisations},
                                               {"normspeed", s.norm_block_performance}}),
                                        group({{"doublespeed", s.double_speed},
                                               {"target", b.target()},
                                               {"synthesize", s.synthesize}},
                                              true)});
  i.verilog_head_break = true;
  return i;
}

// Delays the signal as a whole: the flags are part of the node's width and travel with the value,
// so no flag lines are written. An XFloat with mantissa width 32 is a 45-bit vector here. The
// node's latency is the number of stages asked for.
Instance delay_line(Builder& b) {
  b.vector("aa", b.input(0), b.width());
  b.vector("cc", b.own(), b.width());
  return b.finish("nfx_delay", {group({{"width", b.width()},
                                       {"delay", b.node().attributes.latency},
                                       {"synthesize", b.settings().synthesize}})});
}

// An IEEE single carries no flags, so the operand is a bare 32-bit vector; the XFloat result has
// them.
Instance single_to_internal(Builder& b) {
  const Settings& s = b.settings();
  b.vector("aa", b.input(0), 32);
  b.result(b.n() + 10);
  Instance i = b.finish("nfx_castftox", {group({{"target", b.target()},
                                               {"roundconvert", s.round_conversions},
                                               {"mantissa", s.mantissa_width},
                                               {"outputpipe", s.output_pipelining}})});
  i.verilog_head_break = true;
  return i;
}

// The reverse direction: the operand brings its flags along, and the IEEE result is connected
// without any.
Instance internal_to_single(Builder& b) {
  const Settings& s = b.settings();
  b.operand("aa", 0, b.n() + 10, false);
  b.vector("cc", b.own(), 32);
  return b.finish("nfx_castxtof",
                  {group({{"mantissa", s.mantissa_width}, {"normspeed", s.norm_speed}})});
}

Instance double_to_internal(Builder& b) {
  const Settings& s = b.settings();
  // The result form is read off the width: 80 bits hold a 77-bit YDouble with sat at bit 78, and
  // 70 bits a 67-bit multiplier operand with sat at bit 68. The width is unsigned, so the node
  // must have an output wider than three bits.
  const uint32_t w = b.width();
  b.vector("aa", b.input(0), 64);
  b.vector("cc", b.own(), w - 3);
  b.flags("cc", b.own(), w - 2);
  Instance i = b.finish("nfx_castdtoy", {group({{"target", b.target()},
                                               {"roundconvert", s.round_conversions},
                                               {"outputpipe", s.output_pipelining}}),
                                        group({{"doublespeed", s.double_speed},
                                               {"synthesize", s.synthesize}},
                                              true)});
  i.verilog_head_break = true;
  return i;
}

Instance internal_to_double(Builder& b) {
  const Settings& s = b.settings();
  b.operand("aa", 0, 77, false);
  b.vector("cc", b.own(), 64);
  GenericGroup tail = group({{"doublespeed", s.double_speed}, {"synthesize", s.synthesize}}, true);
  // The second group starts at the left margin in Verilog, but keeps its 15 blanks in VHDL.
  tail.verilog_indent = 0;
  Instance i = b.finish("nfx_castytod", {group({{"roundconvert", s.round_conversions},
                                               {"normspeed", s.norm_block_performance}}),
                                        tail});
  i.verilog_head_break = true;
  return i;
}

// Long arithmetic: 32-bit operands and result, no flags.
Instance long_core(Builder& b, bool adder) {
  if (adder) b.addsub();
  b.vector("aa", b.input(0), 32);
  b.vector("bb", b.input(1), 32);
  b.vector("cc", b.own(), 32);
  return b.finish(adder ? "nfx_alulong" : "nfx_mullong", {});
}

// Shares its ports and output forms with the single multiplier, but has no outputscale generic and
// is told of the conversion rounding instead.
Instance single_divider(Builder& b) {
  const Settings& s = b.settings();
  single_operator_ports(b);
  return b.finish("nfx_divfp1x",
                  {group({{"mantissa", s.mantissa_width}}),
                   selection(b.target(), {"ieeeoutput", "xoutput", "multoutput", "divoutput"}),
                   group({{"roundconvert", s.round_conversions}, {"synthesize", s.synthesize}}, true)});
}

Instance double_divider(Builder& b) {
  const Settings& s = b.settings();
  double_operator_ports(b);
  // Target 2 is named divoutput here and multoutput for the double multiplier, though both connect
  // 67 bits with flags.
  Instance i = b.finish(
      "nfx_divfp2x",
      {selection(b.target(), {"ieeeoutput", "xoutput", "divoutput"}),
       group({{"roundconvert", s.round_conversions}, {"doublespeed", s.double_speed}}, true),
       group({{"doubleaccuracy", s.double_mult_accuracy},
              {"device", s.device_target},
              {"synthesize", s.synthesize}},
             true)});
  i.verilog_head_break = true;
  return i;
}

// A conversion whose result is a YDouble or double multiplier value of
// the node's width, with its flags above it.
void internal_result(Builder& b) {
  const uint32_t w = b.width();
  b.vector("cc", b.own(), w - 3);
  b.flags("cc", b.own(), w - 2);
}

// The target generic and the width of the result both come from the node and must describe the
// same form, since the port slice follows the width alone.
Instance single_to_ydouble(Builder& b) {
  const Settings& s = b.settings();
  b.vector("aa", b.input(0), 32);
  internal_result(b);
  return b.finish("castftoy", {group({{"target", b.target()},
                                      {"roundconvert", s.round_conversions},
                                      {"mantissa", s.mantissa_width}})});
}

// The result is sliced by the mantissa width setting, but unlike single_to_internal the core gets
// no mantissa generic.
Instance double_to_xfloat(Builder& b) {
  const Settings& s = b.settings();
  b.vector("aa", b.input(0), 64);
  b.result(b.n() + 10);
  Instance i = b.finish("castdtox", {group({{"target", b.target()},
                                            {"roundconvert", s.round_conversions},
                                            {"doublespeed", s.double_speed}})});
  i.verilog_head_break = true;
  return i;
}

Instance xfloat_to_double(Builder& b) {
  const Settings& s = b.settings();
  b.operand("aa", 0, b.n() + 10, false);
  b.vector("cc", b.own(), 64);
  GenericGroup tail = group({{"roundconvert", s.round_conversions}, {"doublespeed", s.double_speed}}, true);
  // Both languages start the second group at the left margin here.
  tail.vhdl_indent = tail.verilog_indent = 0;
  return b.finish("castxtod", {group({{"mantissa", s.mantissa_width}}), tail});
}

// Wiring only: no clock, reset or enable.  The target is the node's: a
// conversion read by a double multiplier or divider delivers that core's
// operand format, 67 bits and flags, not the 77-bit YDouble value that a
// fixed target 1 would write into a 70-bit signal.
Instance xfloat_to_ydouble(Builder& b) {
  b.operand("aa", 0, b.n() + 10, false);
  internal_result(b);
  Instance i = b.finish("castxtoy",
                        {group({{"target", b.target()}, {"mantissa", b.settings().mantissa_width}})});
  // Tells the writers that the instance has no clock, reset and enable ports to connect.
  i.clocked = false;
  return i;
}

// Its latency follows the normalisation speed, which the core is told of.
Instance ydouble_to_single(Builder& b) {
  b.operand("aa", 0, 77, false);
  b.last().empty_line_after = true;
  b.vector("cc", b.own(), 32);
  return b.finish("castytof", {group({{"roundconvert", b.settings().round_conversions},
                                      {"normspeed", b.settings().norm_speed}})});
}

// From 77 bits and flags down to an XFloat of mantissa width plus 10 bits and flags; the mantissa
// generic tells the core that width.
Instance ydouble_to_xfloat(Builder& b) {
  const Settings& s = b.settings();
  b.operand("aa", 0, 77, false);
  b.last().empty_line_after = true;
  b.result(b.n() + 10);
  return b.finish("castytox",
                  {group({{"roundconvert", s.round_conversions}, {"mantissa", s.mantissa_width}})});
}

// Both ends are IEEE values, so neither side has flag lines.
Instance double_to_single(Builder& b) {
  b.vector("aa", b.input(0), 64);
  b.vector("cc", b.own(), 32);
  return b.finish("nfx_castdtof", {group({{"roundconvert", b.settings().round_conversions}})});
}

Instance single_to_double(Builder& b) {
  b.vector("aa", b.input(0), 32);
  b.vector("cc", b.own(), 64);
  return b.finish("nfx_castftod", {});
}

// The conversions to and from Long, with the generics of their package
// declarations (the `unsigned` one keeps its default: Long is signed).
Instance long_conversion(Builder& b, const std::string& core) {
  const Settings& s = b.settings();
  const int64_t n = s.mantissa_width;
  if (nfx_text_is(core, "castftol")) {
    b.vector("aa", b.input(0), 32);
    b.vector("cc", b.own(), 32);
    return b.finish("nfx_castftol", {group({{"roundconvert", s.round_conversions},
                                            {"normspeed", s.norm_speed},
                                            {"mantissa", n}})});
  }
  if (nfx_text_is(core, "castdtol")) {
    b.vector("aa", b.input(0), 64);
    b.vector("cc", b.own(), 32);
    return b.finish("nfx_castdtol", {group({{"roundconvert", s.round_conversions},
                                            {"doublespeed", s.double_speed},
                                            {"synthesize", s.synthesize},
                                            {"normspeed", s.norm_block_performance}})});
  }
  if (nfx_text_is(core, "castxtol") || nfx_text_is(core, "castytol")) {
    const bool x = nfx_text_is(core, "castxtol");
    // The operand is an XFloat or a YDouble with its flags, while the Long result is a bare 32-bit
    // vector.
    b.operand("aa", 0, x ? b.n() + 10 : 77, false);
    b.vector("cc", b.own(), 32);
    if (x)
      return b.finish("nfx_castxtol",
                      {group({{"normspeed", s.norm_block_performance}, {"mantissa", n}})});
    return b.finish("nfx_castytol", {group({{"normspeed", s.norm_block_performance}})});
  }
  // From here on the operand is a Long: 32 bits without flags.
  b.vector("aa", b.input(0), 32);
  if (nfx_text_is(core, "castltof")) {
    b.vector("cc", b.own(), 32);
    return b.finish("nfx_castltof", {group({{"mantissa", n}, {"normspeed", s.norm_speed}})});
  }
  if (nfx_text_is(core, "castltod")) {
    b.vector("cc", b.own(), 64);
    return b.finish("nfx_castltod", {group({{"roundconvert", s.round_conversions},
                                            {"normspeed", s.norm_block_performance},
                                            {"doublespeed", s.double_speed},
                                            {"synthesize", s.synthesize}})});
  }
  // The two conversions from Long to an internal form are instantiated without a clock, unlike the
  // conversions from Long to IEEE values above.
  Instance i;
  if (nfx_text_is(core, "castltox")) {
    b.result(b.n() + 10);
    i = b.finish("nfx_castltox", {group({{"target", b.target()}, {"mantissa", n}})});
  } else {
    internal_result(b);
    i = b.finish("nfx_castltoy", {group({{"target", b.target()}})});
  }
  i.clocked = false;
  return i;
}

// Lists exactly the names long_conversion handles. A name added here needs its own branch there,
// or it would be written as castltoy.
bool is_long_conversion(const std::string& core) {
  for (const char* name : {"castftol", "castdtol", "castxtol", "castytol", "castltof", "castltod",
                           "castltox", "castltoy"})
    if (core == name) return true;
  return false;
}

// Functions: parameters on lines of their own in Verilog, indented 2.
Instance function_instance(Builder& b, const char* entity, std::vector<GenericGroup> generics) {
  for (GenericGroup& g : generics)
    if (g.verilog_indent >= 0) g.verilog_indent = 2;
  Instance i = b.finish(entity, std::move(generics));
  i.function = true;
  i.verilog_head_break = true;
  i.verilog_first_indent = 2;
  return i;
}

Instance library_function(Builder& b, const char* entity, bool dbl,
                          std::vector<GenericGroup> generics) {
  int32_t operand = 0;
  // A single-precision function whose input 0 has no source node reads input 1 instead. Should
  // that have no source either, input() still falls back to the node's constant signal.
  if (!dbl && nfx_source(b.node(), 0) == NFX_NO_NODE) operand = 1;
  b.ieee_fields(b.input(operand), dbl);
  return function_instance(b, entity, std::move(generics));
}

// ldexp: the value is input 1, the integer exponent input 0 (a constant
// there comes from the constant signal), on port bb after the mantissa.
Instance scaling_function(Builder& b, const char* entity, bool dbl) {
  b.ieee_fields(b.input(1), dbl);
  PortLine exponent;
  exponent.kind = PortLine::kVector;
  exponent.port = "bb";
  exponent.signal = b.input(0);
  exponent.hi = 32;
  // Position 3 lies behind signin, exponentin and mantissain and before signout, so this depends
  // on the line order of ieee_fields.
  b.insert(3, std::move(exponent));
  return function_instance(b, entity, {});
}

}  // namespace

// Goes through the pool in index order and picks a builder function by core name, except that
// delays are known by their operator name. Nodes without a matching branch, such as the functions
// and nodes without a core, are passed over. A new core needs a branch here and an entry in
// library_cores(), or check_datapath refuses the graph.
void operator_instances(const Compilation& cc, const std::function<void(const Instance&)>& take) {
  const NodePool& pool = cc.pool;
  std::vector<PortLine> spare;
  for (int32_t i = 0; i < pool.capacity; ++i) {
    const Node& n = pool[i];
    // Variables become ports or plain copies of their input, not core instances.
    if (!n.in_use || n.attributes.removed || n.variable) continue;
    const std::string& core = n.attributes.core_name;
    // The spare list is empty after this move. If no branch matches, its storage goes with the
    // builder and the next instance allocates again.
    Builder b(cc, i, std::move(spare));
    Instance instance;
    if (nfx_text_is(core, "nfx_alufp1_dot") || nfx_text_is(core, "nfx_alufp1x"))
      instance = single_adder(b, nfx_text_is(core, "nfx_alufp1_dot"));
    else if (nfx_text_is(core, "nfx_mulfp1_dot"))
      instance = dot_multiplier(b);
    else if (nfx_text_is(core, "nfx_mulfp1x"))
      instance = single_multiplier(b);
    else if (nfx_text_is(core, "nfx_normfp1x"))
      instance = single_normaliser(b);
    else if (nfx_text_is(core, "nfx_alufp2x"))
      instance = double_adder(b);
    else if (nfx_text_is(core, "nfx_mulfp2x"))
      instance = double_multiplier(b);
    else if (nfx_text_is(core, "nfx_normfp2x"))
      instance = double_normaliser(b);
    else if (nfx_text_is(n.name, "delay"))
      instance = delay_line(b);
    else if (nfx_text_is(core, "castftox"))
      instance = single_to_internal(b);
    else if (nfx_text_is(core, "castxtof"))
      instance = internal_to_single(b);
    else if (nfx_text_is(core, "castdtoy"))
      instance = double_to_internal(b);
    else if (nfx_text_is(core, "castytod"))
      instance = internal_to_double(b);
    else if (nfx_text_is(core, "nfx_alulong") || nfx_text_is(core, "nfx_mullong"))
      instance = long_core(b, nfx_text_is(core, "nfx_alulong"));
    else if (nfx_text_is(core, "nfx_divfp1x"))
      instance = single_divider(b);
    else if (nfx_text_is(core, "nfx_divfp2x"))
      instance = double_divider(b);
    else if (nfx_text_is(core, "castftoy"))
      instance = single_to_ydouble(b);
    else if (nfx_text_is(core, "castdtox"))
      instance = double_to_xfloat(b);
    else if (nfx_text_is(core, "castxtod"))
      instance = xfloat_to_double(b);
    else if (nfx_text_is(core, "castxtoy"))
      instance = xfloat_to_ydouble(b);
    else if (nfx_text_is(core, "castytof"))
      instance = ydouble_to_single(b);
    else if (nfx_text_is(core, "castytox"))
      instance = ydouble_to_xfloat(b);
    else if (nfx_text_is(core, "castdtof"))
      instance = double_to_single(b);
    else if (nfx_text_is(core, "castftod"))
      instance = single_to_double(b);
    else if (is_long_conversion(core))
      instance = long_conversion(b, core);
    else
      continue;
    take(instance);
    // Takes the port storage back for the next node. The instance is thus valid only during the
    // call of `take`, which must copy whatever it wants to keep.
    spare = std::move(instance.ports);
  }
}

// The second pass over the same pool, for the cores written as functions. It skips the same nodes
// as operator_instances and writes nothing for a core that is not a function. Here the core name
// is also the entity name; it is copied into the instance.
void function_instances(const Compilation& cc, const std::function<void(const Instance&)>& take) {
  const NodePool& pool = cc.pool;
  const Settings& s = cc.settings;
  for (int32_t i = 0; i < pool.capacity; ++i) {
    const Node& n = pool[i];
    if (!n.in_use || n.attributes.removed || n.variable) continue;
    const std::string& core = n.attributes.core_name;
    // Each function starts with a fresh port list; storage is not handed on as it is for the
    // operators.
    Builder b(cc, i, {});
    if (nfx_text_is(core, "fp_invsqr") || nfx_text_is(core, "fp_inv") || nfx_text_is(core, "fp_exp")) {
      take(library_function(b, core.c_str(), false, {group({{"synthesize", s.synthesize}})}));
    } else if (nfx_text_is(core, "fp_sqr") || nfx_text_is(core, "fp_log") || nfx_text_is(core, "fp_fabs") ||
               nfx_text_is(core, "fp_neg")) {
      Instance in = library_function(b, core.c_str(), false, {});
      // Of the functions, fp_sqr alone has its instance name on the line of the entity name in
      // Verilog.
      in.verilog_name_inline = nfx_text_is(core, "fp_sqr");
      take(in);
    } else if (nfx_text_is(core, "dp_sqr") || nfx_text_is(core, "dp_fabs") || nfx_text_is(core, "dp_neg")) {
      take(library_function(b, core.c_str(), true, {}));
    } else if (nfx_text_is(core, "fp_ldexp") || nfx_text_is(core, "dp_ldexp")) {
      // The last argument selects the field positions: 64-bit ones for dp_ldexp, 32-bit ones for
      // fp_ldexp. The exponent is a 32-bit Long in both cases.
      take(scaling_function(b, core.c_str(), nfx_text_is(core, "dp_ldexp")));
    } else if (nfx_text_is(core, "dp_invsqr")) {
      take(library_function(
          b, "dp_invsqr", true,
          {group({{"doubleaccuracy", s.double_mult_accuracy}, {"doublespeed", s.double_speed}}),
           group({{"device", s.device_target}, {"synthesize", s.synthesize}}, true)}));
    } else if (nfx_text_is(core, "dp_inv") || nfx_text_is(core, "dp_exp")) {
      take(library_function(
          b, core.c_str(), true,
          {group({{"roundconvert", s.round_conversions},
                  {"doubleaccuracy", s.double_mult_accuracy}}),
           group({{"doublespeed", s.double_speed}, {"device", s.device_target}}, true),
           group({{"synthesize", s.synthesize}}, true)}));
    } else if (nfx_text_is(core, "dp_log")) {
      // The device generic of the logarithm takes the double-precision
      // multiplier accuracy.  Its latency grows with the rounding of the
      // conversions, so the core is told of it too.
      take(library_function(
          b, "dp_log", true,
          {group({{"device", s.double_mult_accuracy}, {"doublespeed", s.double_speed}}),
           group({{"synthesize", s.synthesize}, {"roundconvert", s.round_conversions}}, true)}));
    }
  }
}

}  // namespace fpc::emit
