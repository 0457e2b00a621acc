// Node classes, signal names, checks and constant encodings shared by the
// datapath writers.
#include "emit_common.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <unordered_map>

#include "compilation.h"
#include "nbl_hdl_names.h"
#include "optimizer.h"

namespace fpc::emit {

const std::vector<LibraryCore>& library_cores() {
  static const std::vector<LibraryCore> cores = {
      {"nfx_alulong", "nfx_alulong"},   {"nfx_mullong", "nfx_mullong"},
      {"nfx_alufp1x", "nfx_alufp1x"},   {"nfx_alufp1_dot", "nfx_alufp1_dot"},
      {"nfx_mulfp1x", "nfx_mulfp1x"},   {"nfx_mulfp1_dot", "nfx_mulfp1_dot"},
      {"nfx_divfp1x", "nfx_divfp1x"},   {"nfx_normfp1x", "nfx_normfp1x"},
      {"nfx_alufp2x", "nfx_alufp2x"},   {"nfx_mulfp2x", "nfx_mulfp2x"},
      {"nfx_divfp2x", "nfx_divfp2x"},   {"nfx_normfp2x", "nfx_normfp2x"},
      {"nfx_delay", "nfx_delay"},       {"castftox", "nfx_castftox"},
      {"castxtof", "nfx_castxtof"},     {"castftoy", "castftoy"},
      {"castdtoy", "nfx_castdtoy"},     {"castdtox", "castdtox"},
      {"castxtod", "castxtod"},         {"castxtoy", "castxtoy"},
      {"castytod", "nfx_castytod"},     {"castytof", "castytof"},
      {"castytox", "castytox"},         {"castdtof", "nfx_castdtof"},
      {"castftod", "nfx_castftod"},     {"castftol", "nfx_castftol"},
      {"castdtol", "nfx_castdtol"},     {"castxtol", "nfx_castxtol"},
      {"castytol", "nfx_castytol"},     {"castltof", "nfx_castltof"},
      {"castltod", "nfx_castltod"},     {"castltox", "nfx_castltox"},
      {"castltoy", "nfx_castltoy"},     {"fp_sqr", "fp_sqr"},
      {"fp_invsqr", "fp_invsqr"},       {"fp_inv", "fp_inv"},
      {"fp_exp", "fp_exp"},             {"fp_log", "fp_log"},
      {"fp_ldexp", "fp_ldexp"},         {"fp_fabs", "fp_fabs"},
      {"fp_neg", "fp_neg"},             {"dp_sqr", "dp_sqr"},
      {"dp_invsqr", "dp_invsqr"},       {"dp_inv", "dp_inv"},
      {"dp_exp", "dp_exp"},             {"dp_log", "dp_log"},
      {"dp_ldexp", "dp_ldexp"},         {"dp_fabs", "dp_fabs"},
      {"dp_neg", "dp_neg"},
  };
  return cores;
}

namespace {

bool in_library(const std::string& core) {
  for (const LibraryCore& c : library_cores())
    if (core == c.core) return true;
  return false;
}

// The double-precision cores that need a mantissa multiplier: the library
// has one for the Korvel II and III settings only, none for Korvel V.
bool needs_double_mantissa_multiplier(const std::string& core) {
  return nfx_text_is(core, "nfx_mulfp2x") || nfx_text_is(core, "dp_inv") || nfx_text_is(core, "dp_invsqr");
}

std::string describe(const Node& n) {
  const std::string& core = n.attributes.core_name;
  if (nfx_text_is(n.name, "cast")) return "conversion " + core;
  std::string text = "operation " + n.name + " (" + n.attributes.type;
  if (!core.empty()) text += ", core " + core;
  return text + ")";
}

bool two_inputs(const Node& n) { return n.input_count == 2 && n.inputs.size() == 2; }

uint32_t output_width(const Node& n) { return n.outputs.empty() ? 0 : n.outputs[0].width; }

bool single_operand_form(const std::string& core) {
  return nfx_text_is(core, "nfx_mulfp1x") || nfx_text_is(core, "nfx_divfp1x");
}

enum class Encoding { kNone, kLong, kIeeeFloat, kIeeeDouble, kXFloat, kYDouble };

Encoding by_type(const std::string& type) {
  if (nfx_text_is(type, "Long")) return Encoding::kLong;
  if (nfx_text_is(type, "Float")) return Encoding::kIeeeFloat;
  if (nfx_text_is(type, "Double")) return Encoding::kIeeeDouble;
  if (nfx_text_is(type, "XFloat")) return Encoding::kXFloat;
  if (nfx_text_is(type, "YDouble")) return Encoding::kYDouble;
  return Encoding::kNone;
}

// The encoding of the node's constant operand and its value.
Encoding choose_encoding(const Node& n, double& value) {
  if (!n.in_use || n.attributes.removed || nfx_is_datapath_input(n) || n.inputs.empty())
    return Encoding::kNone;
  const std::string& core = n.attributes.core_name;
  const uint32_t w = output_width(n);
  if (n.variable) {
    // A variable assigned a literal holds it in its own type.
    if (!n.inputs[0].constant) return Encoding::kNone;
    value = n.inputs[0].constant_value;
    return by_type(n.attributes.type);
  }
  if (nfx_is_sink(n)) return Encoding::kNone;
  if (n.inputs[0].constant) {
    value = n.inputs[0].constant_value;
    // Single multipliers and dividers read their operands in their own
    // format, whatever form they deliver.
    if (single_operand_form(core)) return Encoding::kXFloat;
    if (w == 32 || nfx_text_is(core, "fp_ldexp") || nfx_text_is(core, "dp_ldexp")) return Encoding::kLong;
    return w < 50 ? Encoding::kXFloat : Encoding::kYDouble;
  }
  if (two_inputs(n) && n.inputs[1].constant) {
    value = n.inputs[1].constant_value;
    if (single_operand_form(core)) return Encoding::kXFloat;
    if (nfx_text_is(n.attributes.type, "Float")) return Encoding::kIeeeFloat;
    if (nfx_text_is(n.attributes.type, "Double")) return Encoding::kIeeeDouble;
    if (w == 32) return Encoding::kLong;
    return w < 50 ? Encoding::kXFloat : Encoding::kYDouble;
  }
  return Encoding::kNone;
}

int32_t to_long(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(std::trunc(v));
}

ConstantPiece piece(uint32_t hi, uint32_t lo, int64_t value, const char* tag) {
  ConstantPiece p;
  p.hi = hi;
  p.lo = lo;
  p.value = value;
  p.tag = tag;
  return p;
}

ConstantPiece comment(double shown) {
  ConstantPiece p;
  p.kind = ConstantPiece::kComment;
  p.shown = shown;
  return p;
}

// The two's complement of `m` within `width` bits, written unsigned.
int64_t negated(int64_t m, unsigned width) {
  const int64_t modulus = INT64_C(1) << width;
  return (modulus - m) & (modulus - 1);
}

void x_float_pieces(std::vector<ConstantPiece>& out, double v, const std::string& core,
                    uint32_t n) {
  const float f = static_cast<float>(v);
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  const int64_t sign = bits >> 31;
  const int64_t exponent = (bits >> 23) & 0xFF;
  // A zero (or a subnormal, which the cores take as zero) holds no unit
  // bit: an adder adds a constant's mantissa as it arrives.
  const int64_t m = exponent == 0 ? 0 : (bits & 0x7FFFFF) + (INT64_C(1) << 23);
  out.push_back(comment(static_cast<double>(f)));
  // A negative mantissa is the exact two's complement of the magnitude,
  // whose bits below the slice are zeros: the fill stays zero and the slice
  // is negated within its width.  A negative zero is all ones, the zero of
  // that sign.
  const bool negative_zero = sign && m == 0;
  if (nfx_text_is(core, "nfx_mulfp1x")) {
    // A zero (flagged as one) keeps its unit bit here: the sign of the
    // product's zero is that of the mantissas.
    const int64_t unit = exponent == 0 ? INT64_C(1) << 23 : m;
    out.push_back(piece(n + 10, n - 14, sign ? negated(unit, 25) : unit, "X Float (mult)"));
    out.push_back(piece(n - 15, 11, 0, "X Float (mult)"));
  } else if (nfx_text_is(core, "nfx_divfp1x")) {
    out.push_back(piece(n + 10, n - 14, sign * (INT64_C(1) << 24) + m, "X Float (div)"));
    out.push_back(piece(n - 15, 11, 0, "X Float (div)"));
  } else {
    const int64_t p = sign ? negated(m, 29) : m;
    const int64_t fill = negative_zero ? (INT64_C(1) << (n - 29)) - 1 : 0;
    out.push_back(piece(n + 10, n - 18, negative_zero ? (INT64_C(1) << 29) - 1 : p, "X Float"));
    out.push_back(piece(n - 19, 11, fill, "X Float"));
  }
  out.push_back(piece(10, 1, exponent, "X Float"));
}

void y_double_pieces(std::vector<ConstantPiece>& out, double v, const std::string& core) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  const int64_t sign = static_cast<int64_t>(bits >> 63);
  const int64_t exponent = static_cast<int64_t>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((UINT64_C(1) << 52) - 1);
  out.push_back(comment(v));
  const bool zero = exponent == 0;  // zeros and subnormals: no unit bit, as above
  if (nfx_text_is(core, "nfx_mulfp2x") || nfx_text_is(core, "nfx_divfp2x")) {
    const int64_t a = zero ? sign * (INT64_C(1) << 26)
                           : sign * (INT64_C(1) << 26) + (INT64_C(1) << 25) +
                                 static_cast<int64_t>(fraction >> 27);
    const int64_t b = zero ? 0 : static_cast<int64_t>(fraction & ((UINT64_C(1) << 27) - 1));
    out.push_back(piece(67, 41, a, "Y Double"));
    out.push_back(piece(40, 14, b, "Y Double"));
  } else {
    // The 58 bits above the six zeros: the magnitude, or its exact two's
    // complement (all ones for a negative zero, the zero of that sign).
    const uint64_t field = (UINT64_C(1) << 58) - 1;
    uint64_t magnitude = zero ? 0 : (UINT64_C(1) << 52) + fraction;
    if (sign) magnitude = zero ? field : (~magnitude + 1) & field;
    const int64_t a = static_cast<int64_t>(magnitude >> 29);
    const int64_t b = static_cast<int64_t>(magnitude & ((UINT64_C(1) << 29) - 1));
    out.push_back(piece(77, 49, a, "Y Double"));
    out.push_back(piece(48, 20, b, "Y Double"));
    ConstantPiece zeros;
    zeros.kind = ConstantPiece::kZeros;
    zeros.hi = 19;
    zeros.lo = 14;
    zeros.tag = "Y Double";
    out.push_back(zeros);
  }
  out.push_back(piece(13, 1, exponent, "Y Double"));
}

}  // namespace

namespace {

// `prefix` followed by the node index in decimal, at least four digits with
// leading zeros ("0007", "12345").
std::string numbered(const char* prefix, int32_t node) {
  std::string out(prefix);
  append_decimal(out, node, 4);
  return out;
}

}  // namespace

std::string node_digits(int32_t node) { return numbered("", node); }
std::string node_signal(int32_t node) { return numbered("synth", node); }
std::string constant_signal(int32_t node) { return numbered("const", node); }

bool is_input_port(const Node& node) {
  return node.in_use && nfx_is_datapath_input(node) && !nfx_is_sink(node);
}

bool is_output_port(const Node& node) {
  return node.in_use && nfx_is_sink(node) && !nfx_is_datapath_input(node);
}

bool is_pass_through(const Node& node) {
  return node.in_use && !node.attributes.removed && !nfx_is_datapath_input(node) &&
         !nfx_is_sink(node) && node.attributes.core_name.empty();
}

namespace {

// A name as VHDL compares it: without regard to case.
std::string vhdl_key(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// Whether `text` is `prefix` and a number as append_decimal writes it with
// at least `width` digits: `width` digits, or more without a leading zero.
bool numbered_name(const std::string& text, const char* prefix, size_t width) {
  const size_t start = std::strlen(prefix);
  if (text.compare(0, start, prefix) != 0 || text.size() <= start) return false;
  for (size_t i = start; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  const size_t digits = text.size() - start;
  return digits == width || (digits > width && text[start] != '0');
}

// Whether a port named `name` would meet a name the writer declares or uses
// itself: the clock and control ports, the start pipeline and, in Verilog,
// its loop counter; the signals of the nodes and constants and the instance
// labels; in VHDL, where the entity and its architecture are one name
// space, also the process label, the types and functions of its packages
// that the text names, and the entities of the cores.  VHDL names are
// compared without regard to case.
bool writer_name(const std::string& name, bool verilog) {
  const std::string key = verilog ? name : vhdl_key(name);
  for (const char* own : {"sysclk", "reset", "enable", "startin", "startout", "startff"})
    if (key == own) return true;
  if (numbered_name(key, "synth", 4) || numbered_name(key, "const", 4) || numbered_name(key, "cmp", 1) ||
      numbered_name(key, "lib", 1))
    return true;
  if (verilog) return nfx_text_is(key, "k");
  for (const char* used : {"psd", "std_logic", "std_logic_vector", "conv_std_logic_vector", "rising_edge"})
    if (key == used) return true;
  for (const LibraryCore& c : library_cores())
    if (key == c.entity) return true;
  return false;
}

// The ports are written under their variables' names as the compiler keeps
// them (31 characters at most): each must be an identifier of the language,
// and in VHDL, which does not tell upper from lower case, no two may differ
// in case only.  No other signal carries a variable's name, not even in
// part: the writer's own are "synth" or "const" and digits.
void check_port_names(Compilation& cc) {
  const NodePool& pool = cc.pool;
  const int language = cc.settings.verilog_output != 0 ? NBL_HDL_NAMES_VERILOG : NBL_HDL_NAMES_VHDL;
  std::unordered_map<std::string, int32_t> vhdl_names;  // lower case to the first port
  for (int32_t i = 0; i < pool.capacity; ++i) {
    const Node& n = pool[i];
    if (!is_input_port(n) && !is_output_port(n)) continue;
    const std::string fault = nbl_hdl_identifier_fault(n.name, language);
    if (!fault.empty())
      nfx_fatal(cc, cc.out,
                "EMIT6: The variable " + n.name + " cannot be a " + nbl_hdl_language_name(language) +
                    " port name: " + fault,
                true);
    if (language != NBL_HDL_NAMES_VHDL) continue;
    const auto first = vhdl_names.emplace(vhdl_key(n.name), i).first;
    const std::string& other = pool[first->second].name;
    if (other != n.name)
      nfx_fatal(cc, cc.out,
                "EMIT6: The variables " + other + " and " + n.name +
                    " are one name in VHDL, which does not tell upper from lower case",
                true);
  }
}

}  // namespace

void check_datapath(Compilation& cc) {
  if (cc.parse_errors != 0) return;
  const NodePool& pool = cc.pool;
  bool outputs = false;
  for (int32_t i = 0; i < pool.capacity; ++i) {
    const Node& n = pool[i];
    if (!n.in_use || n.attributes.removed) continue;
    outputs = outputs || is_output_port(n);
    if ((is_input_port(n) || is_output_port(n)) && writer_name(n.name, cc.settings.verilog_output != 0))
      nfx_fatal(cc, cc.out, "EMIT5: The variable " + n.name + " has the name of a signal of the datapath",
                true);
    if (n.variable) continue;
    if (!in_library(n.attributes.core_name) ||
        (cc.settings.device_target == 2 && needs_double_mantissa_multiplier(n.attributes.core_name)))
      nfx_fatal(cc, cc.out, "EMIT1: The core library has no core for the " + describe(n), true);
  }
  if (!outputs) nfx_fatal(cc, cc.out, "EMIT2: The datapath has no output", true);
  if (cc.max_latency <= 0)
    nfx_fatal(cc, cc.out, "EMIT3: The datapath has no pipeline stage (maximum latency 0)",
              true);
  check_port_names(cc);
}

bool has_constant_signal(const Node& node) {
  if (node.inputs.empty()) return false;
  return node.inputs[0].constant || (two_inputs(node) && node.inputs[1].constant);
}

uint32_t constant_width(const Compilation& cc, const Node& node) {
  const std::string& core = node.attributes.core_name;
  const uint32_t w = output_width(node);
  if (node.variable) {
    const std::string& type = node.attributes.type;
    if (nfx_text_is(type, "Float") || nfx_text_is(type, "Long")) return 32;
    if (nfx_text_is(type, "Double")) return 64;
    return w > 3 ? w - 3 : w;
  }
  if (nfx_text_is(core, "nfx_mulfp2x") || nfx_text_is(core, "nfx_divfp2x")) return 67;
  if (single_operand_form(core)) return static_cast<uint32_t>(cc.settings.mantissa_width + 10);
  if (nfx_text_is(core, "fp_ldexp") || nfx_text_is(core, "dp_ldexp") || w == 32) return 32;
  return w > 3 ? w - 3 : w;
}

uint32_t constant_flags(const Node& node) {
  double v = 0.0;
  const Encoding encoding = choose_encoding(node, v);
  if (encoding != Encoding::kXFloat && encoding != Encoding::kYDouble) return 0;
  // The flags an IEEE input of this value takes on its way in: zeros and
  // subnormals zip, infinities sat, NaNs nan.
  const double held = encoding == Encoding::kXFloat ? static_cast<double>(static_cast<float>(v)) : v;
  if (std::isnan(held)) return kConstantNan;
  if (std::isinf(held)) return kConstantSat;
  const double smallest = encoding == Encoding::kXFloat ? static_cast<double>(FLT_MIN) : DBL_MIN;
  return std::fabs(held) < smallest ? kConstantZip : 0;
}

std::vector<ConstantPiece> constant_pieces(const Compilation& cc, const Node& node,
                                           bool& grouped) {
  std::vector<ConstantPiece> out;
  double v = 0.0;
  const Encoding encoding = choose_encoding(node, v);
  const std::string& core = node.attributes.core_name;
  grouped = encoding == Encoding::kLong || encoding == Encoding::kXFloat ||
            encoding == Encoding::kYDouble;
  switch (encoding) {
    case Encoding::kNone:
      break;
    case Encoding::kLong:
      out.push_back(piece(32, 1, to_long(v), "Long"));
      break;
    case Encoding::kIeeeFloat: {
      const float f = static_cast<float>(v);
      int32_t bits = 0;
      std::memcpy(&bits, &f, sizeof bits);
      out.push_back(piece(32, 1, bits, "IEEE Float"));
      break;
    }
    case Encoding::kIeeeDouble: {
      uint64_t bits = 0;
      std::memcpy(&bits, &v, sizeof bits);
      out.push_back(piece(64, 33, static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)),
                          "IEEE Double"));
      out.push_back(piece(32, 1, static_cast<int32_t>(static_cast<uint32_t>(bits)),
                          "IEEE Double"));
      break;
    }
    case Encoding::kXFloat:
      x_float_pieces(out, v, core, static_cast<uint32_t>(cc.settings.mantissa_width));
      break;
    case Encoding::kYDouble:
      y_double_pieces(out, v, core);
      break;
  }
  return out;
}

}  // namespace fpc::emit
