// Core mapping: binds conversions, normalisers, operators and built-in
// functions to the library cores, with the form each core delivers (its
// target), its widths and the latency the balancing assumes for it.  The
// latencies model the cores of the core library and must change with them.
#include <ostream>

#include "compilation.h"
#include "optimizer.h"

namespace fpc {

namespace {

// What a node gets from its core.
struct Binding {
  const char* core = nullptr;  // nullptr: keep the node's core name
  int32_t latency = 0;
  uint32_t width = 0;     // output width
  uint32_t in_width = 0;  // width of the operand form
  uint32_t target = 0;
};

void bind(Node& node, const Binding& b) {
  if (b.core) node.attributes.core_name = b.core;
  node.attributes.latency = b.latency;
  node.attributes.arrival = b.latency;
  node.core.target = b.target;
  if (!node.outputs.empty()) node.outputs[0].width = b.width;
  for (NodeInput& in : node.inputs) in.width = b.in_width;
}

// The settings as the latency formulas name them.
struct Symbols {
  explicit Symbols(const Settings& s)
      : X(static_cast<uint32_t>(s.mantissa_width + 13)),
        DS(s.double_speed),
        RC(s.round_conversions),
        RN(s.round_normalisations),
        OP(s.output_pipelining),
        NB(s.norm_block_performance),
        NS(s.norm_speed),
        PS(s.shift_speed),
        NI(s.input_normalise),
        NO(s.multiplier_post_normalise),
        DEV(s.device_target),
        MV(s.dot_product_level) {}
  uint32_t X;
  int32_t DS, RC, RN, OP, NB, NS, PS, NI, NO, DEV, MV;
};

uint32_t width_of_letter(char letter, const Symbols& s) {
  switch (letter) {
    case 'd': return 64;
    case 'x': return s.X;
    case 'y': return 80;
    default: return 32;
  }
}

// Row of the conversion table for the node's conversion name; false when
// the conversion has no attributes.
bool conversion_binding(const std::string& name, const std::string& consumer,
                        const Symbols& s, Binding& b) {
  const bool div = nfx_text_is(consumer, "/");
  const bool mul = nfx_text_is(consumer, "*");
  // Target and width of the conversions that choose an operand form.
  const int32_t x_target = div ? 2 : mul ? 1 : 0;
  const uint32_t y_width = div || mul ? 70 : 80;
  const uint32_t y_target = div || mul ? 0 : 1;
  const int32_t unrounded_dtoy = s.RC == 0 && s.OP == 0 ? 1 : s.DS * s.RC + 2;

  if (nfx_text_is(name, "castftox")) {
    b = {nullptr, div ? 1 : s.OP + 1, s.X, 0, static_cast<uint32_t>(x_target)};
  } else if (nfx_text_is(name, "castftoy")) {
    // The divider reads the multiplier's operand form, which the core
    // gives in as many cycles as the multiplier's.
    b = {nullptr, 2, y_width, 0, y_target};
  } else if (nfx_text_is(name, "castdtoy")) {
    b = {nullptr, div || mul ? s.OP + 1 : unrounded_dtoy, y_width, 0, y_target};
  } else if (nfx_text_is(name, "castdtox")) {
    b = {nullptr, s.DS * s.RC + 4, s.X, 0, static_cast<uint32_t>(x_target)};
  } else if (nfx_text_is(name, "castxtoy")) {
    b = {nullptr, 0, y_width, 0, y_target};
  } else if (nfx_text_is(name, "castxtod")) {
    b = {nullptr, (s.DS + 1) * s.RC + s.DS + 7, 64, 0, 0};
  } else if (nfx_text_is(name, "castxtof")) {
    b = {nullptr, 2 * s.NS + 3, 32, 0, 0};
  } else if (nfx_text_is(name, "castytod")) {
    b = {nullptr, (2 * s.DS + 1) * s.RC + s.NB + 4, 64, 0, 0};
  } else if (nfx_text_is(name, "castytof")) {
    b = {nullptr, 2 * s.NS + 5, 32, 0, 0};
  } else if (nfx_text_is(name, "castytox")) {
    b = {nullptr, 2, s.X, 0, 0};
  } else if (nfx_text_is(name, "castdtof")) {
    b = {nullptr, 2, 32, 0, 0};
  } else if (nfx_text_is(name, "castftod")) {
    b = {nullptr, 2, 64, 0, 0};
  } else if (nfx_text_is(name, "castdtol")) {
    // The core has no output pipelining setting: the unrounded case of
    // "castdtoy" without output pipelining does not shorten it.
    b = {nullptr, s.DS * s.RC + s.NB + 3, 32, 0, 0};
  } else if (nfx_text_is(name, "castftol")) {
    b = {nullptr, s.NS + 3, 32, 0, 0};
  } else if (nfx_text_is(name, "castltod")) {
    b = {nullptr, (s.DS + 1) * s.RC + s.NB + s.DS + 4, 64, 0, 0};
  } else if (nfx_text_is(name, "castltof")) {
    b = {nullptr, 2 * s.NS + 3, 32, 0, 0};
  } else if (nfx_text_is(name, "castltox")) {
    // Long to an internal format: the two cores have no clock, as castxtoy,
    // and give the operand form of their reader, as the single-precision
    // casts do.
    b = {nullptr, 0, s.X, 0, static_cast<uint32_t>(x_target)};
  } else if (nfx_text_is(name, "castltoy")) {
    b = {nullptr, 0, y_width, 0, y_target};
  } else if (nfx_text_is(name, "castxtol")) {
    b = {nullptr, s.NB + 1, 32, 64, 0};
    return true;
  } else if (nfx_text_is(name, "castytol")) {
    b = {nullptr, s.NB + 1, 32, 80, 0};
    return true;
  } else {
    return false;
  }
  b.in_width = width_of_letter(name[4], s);
  return true;
}

const std::string& first_consumer_name(const NodePool& pool, const Node& node) {
  static const std::string none;
  int32_t first = nfx_first_consumer(node);
  return first == NFX_NO_NODE ? none : pool[first].name;
}

const std::string& first_consumer_type(const NodePool& pool, const Node& node) {
  static const std::string none;
  int32_t first = nfx_first_consumer(node);
  return first == NFX_NO_NODE ? none : pool[first].attributes.type;
}

struct Function {
  const char* name;
  const char* core;
};

const Function kFloatFunctions[] = {
    {"sqrt", "fp_sqr"}, {"invsqr", "fp_invsqr"}, {"inv", "fp_inv"}, {"exp", "fp_exp"},
    {"log", "fp_log"},  {"ldexp", "fp_ldexp"},   {"fabs", "fp_fabs"}, {"negate", "fp_neg"},
};
const int32_t kFloatLatencies[] = {28, 19, 14, 16, 21, 2, 1, 1};

const Function kDoubleFunctions[] = {
    {"sqrt", "dp_sqr"}, {"invsqr", "dp_invsqr"}, {"inv", "dp_inv"}, {"exp", "dp_exp"},
    {"log", "dp_log"},  {"ldexp", "dp_ldexp"},   {"fabs", "dp_fabs"}, {"negate", "dp_neg"},
};

int32_t double_function_latency(const std::string& name, const Symbols& s) {
  if (nfx_text_is(name, "sqrt")) return 57;
  if (nfx_text_is(name, "invsqr")) return 2 * s.DS + 32 - (s.DS + 1) * s.DEV;
  if (nfx_text_is(name, "inv")) return (s.RC - s.DEV) * (s.DS + 1) + 2 * s.DS + 20;
  if (nfx_text_is(name, "exp")) return (s.RC - 2 * s.DEV) * (s.DS + 1) + 2 * s.DS + 20;
  if (nfx_text_is(name, "log")) return (s.DS + 1) * s.RC + 7 * s.DS + 27;
  if (nfx_text_is(name, "ldexp")) return 2;
  return 1;  // fabs, negate
}

// Form delivered by a single multiplier or divider, from its only reader:
// IEEE single, the next multiplier's or divider's operand format, or XFloat.
struct SingleOutput {
  int32_t kind;  // 0 IEEE, 1 to a multiplier, 2 to a divider, 3 XFloat
};

SingleOutput single_output(const NodePool& pool, const Node& n) {
  if (n.attributes.consumer_count == 1) {
    const std::string& type = first_consumer_type(pool, n);
    const std::string& name = first_consumer_name(pool, n);
    if (nfx_text_is(type, "Float")) return {0};
    if (nfx_text_is(name, "*") && nfx_text_is(type, "XFloat")) return {1};
    if (nfx_text_is(name, "/") && nfx_text_is(type, "XFloat")) return {2};
  }
  return {3};
}

bool map_node(Compilation& cc, int32_t i, const Symbols& s, Binding& b) {
  NodePool& pool = cc.pool;
  const Node& n = pool[i];
  const std::string& type = n.attributes.type;
  const std::string& name = n.name;
  const bool add = nfx_text_is(name, "+") || nfx_text_is(name, "-");

  if (nfx_text_is(type, "Long")) {
    if (nfx_text_is(name, "*")) b = {"nfx_mullong", 3, 32, 32, 0};
    else if (add) b = {"nfx_alulong", 3, 32, 32, 0};
    else return false;
    return true;
  }
  if (nfx_text_is(type, "Float")) {
    for (std::size_t f = 0; f < sizeof kFloatFunctions / sizeof kFloatFunctions[0]; ++f)
      if (name == kFloatFunctions[f].name) {
        b = {kFloatFunctions[f].core, kFloatLatencies[f], 32, 32, 0};
        return true;
      }
    if (nfx_text_is(name, "*")) {
      cc.out << "dot multiplier";
      int32_t latency = (s.MV < 3 ? 4 : 3) - (s.DEV == 2 ? 1 : 0);
      b = {"nfx_mulfp1_dot", latency, s.X, 32, 0};
      return true;
    }
    return false;
  }
  if (nfx_text_is(type, "XFloat")) {
    if (nfx_text_is(name, "*") || nfx_text_is(name, "/")) {
      static const uint32_t kTargets[] = {0, 2, 3, 1};
      SingleOutput out = single_output(pool, n);
      uint32_t width = out.kind == 0 ? 32 : s.X;
      int32_t latency;
      if (nfx_text_is(name, "*"))
        latency = out.kind == 0 ? 5 : out.kind == 3 ? s.NO + 3 : 4;
      else
        latency = out.kind == 0 ? s.RC + 13 : 13;
      b = {nfx_text_is(name, "*") ? "nfx_mulfp1x" : "nfx_divfp1x", latency, width, s.X,
           kTargets[out.kind]};
      return true;
    }
    if (add) {
      // The dot-product adder needs both operands from dot-product
      // multipliers mapped earlier in this sweep.
      bool dot = s.MV >= 2;
      for (int32_t k = 0; k < 2 && dot; ++k) {
        int32_t source = nfx_source(n, k);
        dot = source != NFX_NO_NODE && nfx_text_is(pool[source].attributes.core_name, "nfx_mulfp1_dot");
      }
      b = {dot ? "nfx_alufp1_dot" : "nfx_alufp1x", s.OP + s.PS + 3, s.X, s.X, 0};
      return true;
    }
    return false;
  }
  if (nfx_text_is(type, "Double")) {
    for (const Function& f : kDoubleFunctions)
      if (name == f.name) {
        b = {f.core, double_function_latency(name, s), 64, 64, 0};
        return true;
      }
    return false;
  }
  if (nfx_text_is(type, "YDouble")) {
    if (add) {
      b = {"nfx_alufp2x", s.DS + s.PS + 4, 80, 80, 0};
      return true;
    }
    if (!nfx_text_is(name, "*") && !nfx_text_is(name, "/")) return false;
    const bool single_reader = n.attributes.consumer_count == 1;
    const std::string& ct = first_consumer_type(pool, n);
    const std::string& cn = first_consumer_name(pool, n);
    int kind = !single_reader ? 2 : nfx_text_is(ct, "Double") ? 0 : nfx_text_is(cn, "*") || nfx_text_is(cn, "/") ? 1 : 2;
    static const uint32_t kWidths[] = {64, 70, 80};
    static const uint32_t kTargets[] = {0, 2, 1};
    int32_t latency;
    if (nfx_text_is(name, "*")) {
      int32_t a = s.RC == 0 ? (s.OP == 1 ? 1 : 0) : (s.DS == 0 ? 1 : 2);
      latency = kind == 0   ? (s.DS + 1) * s.RC - 2 * s.DEV + 7
                : kind == 1 ? 7 - 2 * s.DEV
                            : a + 2 * (3 - s.DEV);
    } else {
      const int32_t dev = (2 * s.DS + 1) * s.DEV;
      latency = kind == 0   ? (s.DS + 1) * s.RC - dev + 4 * s.DS + 21
                : kind == 1 ? 4 * s.DS + 20 - dev
                            : (s.RC + 4) * s.DS - dev + 20;
    }
    b = {nfx_text_is(name, "*") ? "nfx_mulfp2x" : "nfx_divfp2x", latency, kWidths[kind], 70,
         kTargets[kind]};
    return true;
  }
  return false;
}

}  // namespace

void nfx_assign_node_attributes(Compilation& cc) {
  NodePool& pool = cc.pool;
  const Symbols s(cc.settings);
  for (int32_t i = 0; i < pool.capacity; ++i) {
    Node& n = pool[i];
    if (!n.in_use || n.variable) continue;
    Binding b;
    const std::string& consumer = first_consumer_name(pool, n);
    if (nfx_text_is(n.name, "cast") && conversion_binding(n.attributes.core_name, consumer, s, b)) {
      bind(n, b);
      continue;
    }
    if (!nfx_text_is(n.name, "norm")) continue;
    const bool div = nfx_text_is(consumer, "/");
    const bool mul = nfx_text_is(consumer, "*");
    if (nfx_text_is(n.attributes.type, "XFloat")) {
      int32_t latency = div ? s.NS + 3 : mul ? (s.NI == 0 ? 1 : s.NS + 2) : s.RN + s.NS + 2;
      bind(n, {"nfx_normfp1x", latency, s.X, s.X, div ? 1u : mul ? 0u : 2u});
    } else if (nfx_text_is(n.attributes.type, "YDouble")) {
      int32_t latency = s.RN * (s.DS + 1) + s.DS * s.RC + s.NB + 3;
      bind(n, {"nfx_normfp2x", latency, div || mul ? 70u : 80u, 80, div || mul ? 0u : 1u});
    }
  }
}

void nfx_map_functions(Compilation& cc) {
  NodePool& pool = cc.pool;
  const Symbols s(cc.settings);
  for (int32_t i = 0; i < pool.capacity; ++i) {
    // Variables may carry a function's name (inv = inv(aa);): never a core.
    if (!pool[i].in_use || pool[i].variable) continue;
    const std::string& name = pool[i].name;
    if (nfx_text_is(name, "cast") || nfx_text_is(name, "norm") || nfx_text_is(name, "delay")) continue;
    Binding b;
    if (map_node(cc, i, s, b)) bind(pool[i], b);
  }
}

}  // namespace fpc
