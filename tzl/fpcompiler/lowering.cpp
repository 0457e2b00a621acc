// Expression lowering: each statement "variable = expression" is read from
// the item list into a prefix sequence of elements, which is reduced one
// operator or call at a time into graph nodes.
#include "lowering.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "compilation.h"

namespace fpc {

namespace {

using Element = ExpressionElement;
using Sequence = std::vector<Element>;

// A statement whose reduction has not ended after this many steps cannot be
// reduced at all.
constexpr int kMaxReductionSteps = 2001;

bool is_operand(const Sequence& seq, std::size_t i) {
  return i < seq.size() && (seq[i].kind == Element::kNode || seq[i].kind == Element::kConstant);
}

bool is_operator_kind(char kind) {
  return kind == '+' || kind == '-' || kind == '*' || kind == '/';
}

Element computed(int32_t node) {
  Element e;
  e.kind = Element::kNode;
  e.name = "synth0000";
  e.node = node;
  return e;
}

class StatementLowering {
 public:
  explicit StatementLowering(Compilation& cc) : cc_(cc) {}

  void run();

 private:
  [[noreturn]] void fail(const std::string& message) { nfx_fatal(cc_, cc_.out, message); }

  const std::string& item(std::size_t index) const { return cc_.items.text(index); }
  const std::string& type_of(int32_t node) const { return cc_.pool[node].attributes.type; }
  int32_t lookup_variable(const std::string& name);
  void read_elements(std::size_t first, std::size_t end);
  void connect(int32_t node, int32_t input, const Element& element);
  Element folded_operation(char op, const Element& left, const Element& right);
  std::string common_type(int32_t a, int32_t b);
  void reduce_at(std::size_t p);
  void round_into_float(int32_t root);

  Compilation& cc_;
  Sequence seq_;
  // Double operations of a float and a floating literal the float holds,
  // made in this statement: assigned to a float at once, the float
  // operation gives the same bits.
  std::vector<int32_t> float_with_literal_;
};

int32_t StatementLowering::lookup_variable(const std::string& name) {
  auto found = cc_.variables.find(name);
  if (found == cc_.variables.end()) fail("DFG6: Undeclared variable " + name);
  return found->second;
}

// Reads the items [first, end) into the element sequence.  The operands of
// a binary operator follow it right operand first; a function's arguments
// follow it in source order.
void StatementLowering::read_elements(std::size_t first, std::size_t end) {
  bool minus = false;
  bool negate_literal = false;
  for (std::size_t j = first; j < end; ++j) {
    const std::string& text = item(j);
    bool literal = nfx_text_is(text, "T:FLOAT_CONSTANT") || nfx_text_is(text, "T:INTEGER_CONSTANT");
    if (minus) {
      minus = false;
      if (literal) {
        negate_literal = true;
      } else {
        Element negate;
        negate.kind = Element::kFunction;
        negate.name = "negate";
        seq_.push_back(negate);
      }
    }
    if (nfx_text_is(text, "OP:unaryoperator castexpression")) {
      continue;
    } else if (nfx_text_is(text, "UOP:-")) {
      minus = true;
    } else if (nfx_text_is(text, "OP:*") || nfx_text_is(text, "OP:+") || nfx_text_is(text, "OP:-") || nfx_text_is(text, "OP:/")) {
      Element op;
      op.kind = text[3];
      op.name = text.substr(3);
      seq_.push_back(op);
    } else if (nfx_text_is(text, "B:function(args)")) {
      if (!nfx_text_is(item(j + 1), "T:IDENTIFIER")) fail("DFG7: Unsupported element " + text + " in expression");
      Element call;
      call.kind = Element::kFunction;
      call.name = item(j + 2);
      seq_.push_back(call);
      j += 2;
    } else if (nfx_text_is(text, "T:IDENTIFIER")) {
      Element var;
      var.kind = Element::kNode;
      var.name = item(j + 1);
      var.node = lookup_variable(var.name);
      seq_.push_back(var);
      ++j;
    } else if (literal) {
      Element constant;
      constant.kind = Element::kConstant;
      constant.name = nfx_text_is(text, "T:FLOAT_CONSTANT") ? "FLOAT" : "LONG";
      uint64_t integer = 0;
      if (constant.name == "FLOAT")
        constant.value = std::strtod(item(j + 1).c_str(), nullptr);
      else if (nfx_integer_constant_value(item(j + 1), integer))
        constant.value = static_cast<double>(integer);
      else
        fail("DFG7: Invalid digit in octal constant " + item(j + 1));
      if (negate_literal) constant.value = -constant.value;
      negate_literal = false;
      seq_.push_back(constant);
      ++j;
    } else {
      // Comparisons, shifts, %, casts, member access, nested assignments,
      // character and string constants ... have no datapath meaning.
      fail("DFG7: Unsupported element " + text + " in expression");
    }
  }
}

namespace {

// Whether a floating literal keeps its value as a float, as an operand of a
// float operation: a normal float, or zero.  (An integer literal is
// converted to float by C as well.)
bool float_holds(const Element& constant) {
  if (!nfx_text_is(constant.name, "FLOAT")) return true;
  const double v = constant.value;
  const float f = static_cast<float>(v);
  if (v == 0.0 || std::isnan(v) || std::isinf(v)) return true;
  return std::isfinite(f) && std::fabs(f) >= FLT_MIN && static_cast<double>(f) == v;
}

}  // namespace

// An operator of two constants, computed as C computes it: two integer
// constants in 32-bit integer arithmetic (wrapping, the quotient truncated),
// any other pair in double.
Element StatementLowering::folded_operation(char op, const Element& left, const Element& right) {
  Element folded;
  folded.kind = Element::kConstant;
  const bool integer = nfx_text_is(left.name, "LONG") && nfx_text_is(right.name, "LONG");
  folded.name = integer ? "LONG" : "FLOAT";
  if (integer) {
    const uint32_t x = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int64_t>(left.value)));
    const uint32_t y = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int64_t>(right.value)));
    uint32_t r = 0;
    if (op == '+') r = x + y;
    if (op == '-') r = x - y;
    if (op == '*') r = x * y;
    if (op == '/') {
      if (y == 0) fail("DFG7: Division by zero in constant expression");
      const int64_t q = static_cast<int64_t>(static_cast<int32_t>(x)) / static_cast<int32_t>(y);
      r = static_cast<uint32_t>(q);
    }
    folded.value = static_cast<double>(static_cast<int32_t>(r));
  } else {
    const double x = left.value, y = right.value;
    folded.value = op == '+' ? x + y : op == '-' ? x - y : op == '*' ? x * y : x / y;
  }
  return folded;
}

void StatementLowering::connect(int32_t node, int32_t input, const Element& element) {
  if (element.kind == Element::kConstant) {
    NodeInput& in = cc_.pool[node].inputs[static_cast<std::size_t>(input)];
    in.constant = 1;
    in.constant_tag = element.name;
    in.constant_value = element.value;
    return;
  }
  nfx_link_input(cc_.pool, node, input, element.node, 0);
  nfx_add_consumer(cc_.pool, element.node, node, input);
}

std::string StatementLowering::common_type(int32_t a, int32_t b) {
  const std::string& ta = type_of(a);
  const std::string& tb = type_of(b);
  for (const char* type : {"Double", "Float", "Long"})
    if (ta == type || tb == type) return type;
  fail("DFG4: Invalid Type");
}

void StatementLowering::reduce_at(std::size_t p) {
  const Element& e = seq_[p];
  if (e.kind == Element::kFunction && nfx_text_is(e.name, "negate") && is_operand(seq_, p + 1) &&
      seq_[p + 1].kind == Element::kConstant) {
    // A negated constant is a constant (a negated integer zero stays +0).
    Element folded = seq_[p + 1];
    folded.value = nfx_text_is(folded.name, "LONG") ? 0.0 - folded.value : -folded.value;
    seq_[p] = folded;
    seq_.erase(seq_.begin() + static_cast<std::ptrdiff_t>(p) + 1);
    return;
  }
  if (is_operator_kind(e.kind) && is_operand(seq_, p + 1) && is_operand(seq_, p + 2) &&
      seq_[p + 1].kind == Element::kConstant && seq_[p + 2].kind == Element::kConstant) {
    seq_[p] = folded_operation(e.kind, seq_[p + 2], seq_[p + 1]);
    seq_.erase(seq_.begin() + static_cast<std::ptrdiff_t>(p) + 1,
               seq_.begin() + static_cast<std::ptrdiff_t>(p) + 3);
    return;
  }
  if (e.kind == Element::kFunction && nfx_is_unary_builtin(e.name) && is_operand(seq_, p + 1)) {
    const Element& argument = seq_[p + 1];
    if (argument.kind == Element::kConstant)
      fail("Cannot process constant arguments for this function");
    const bool long_argument = nfx_text_is(type_of(argument.node), "Long");
    int32_t node = 0;
    if (long_argument && nfx_text_is(e.name, "negate")) {
      // A long negated stays a long: 0 - x in the long adder.
      Element zero;
      zero.kind = Element::kConstant;
      zero.name = "LONG";
      zero.value = 0.0;
      node = nfx_new_node(cc_.pool, "-", 2, 1);
      connect(node, 0, zero);
      connect(node, 1, argument);
    } else {
      node = nfx_new_node(cc_.pool, e.name, 1, 1);
      connect(node, 0, argument);
    }
    // The other built-ins take a long converted to double, as in C.
    cc_.pool[node].attributes.type =
        long_argument && !nfx_text_is(e.name, "negate") ? std::string("Double") : type_of(argument.node);
    seq_[p] = computed(node);
    seq_.erase(seq_.begin() + static_cast<std::ptrdiff_t>(p) + 1);
  } else if (e.kind == Element::kFunction && !nfx_is_unary_builtin(e.name) &&
             is_operand(seq_, p + 1) && is_operand(seq_, p + 2)) {
    const Element& first = seq_[p + 1];
    Element second = seq_[p + 2];
    if (first.kind == Element::kConstant) fail("Constants not supported for this operand");
    if (second.kind == Element::kConstant) {
      // The second argument of a two-argument call is a 32-bit integer.
      double v = second.value;
      if (std::isnan(v))
        v = 0.0;
      else if (v >= 2147483647.0)
        v = 2147483647.0;
      else if (v <= -2147483648.0)
        v = -2147483648.0;
      second.value = std::trunc(v);
    }
    int32_t node = nfx_new_node(cc_.pool, e.name, 2, 1);
    connect(node, 0, second);
    connect(node, 1, first);
    // A long value is scaled as a double, as in C.
    if (nfx_text_is(type_of(first.node), "Long"))
      cc_.pool[node].attributes.type = "Double";
    else
      cc_.pool[node].attributes.type = second.kind == Element::kConstant
                                           ? type_of(first.node)
                                           : common_type(second.node, first.node);
    seq_[p] = computed(node);
    seq_.erase(seq_.begin() + static_cast<std::ptrdiff_t>(p) + 1,
               seq_.begin() + static_cast<std::ptrdiff_t>(p) + 3);
  } else if (is_operator_kind(e.kind) && is_operand(seq_, p + 1) && is_operand(seq_, p + 2)) {
    const Element& right = seq_[p + 1];
    const Element& left = seq_[p + 2];
    int32_t node = nfx_new_node(cc_.pool, std::string(1, e.kind), 2, 1);
    connect(node, 0, left);
    connect(node, 1, right);
    std::string type;
    if (left.kind == Element::kConstant)
      type = right.kind == Element::kConstant ? std::string() : type_of(right.node);
    else if (right.kind == Element::kConstant)
      type = type_of(left.node);
    else
      type = common_type(left.node, right.node);
    // A floating literal is a double: it makes a long or a float operation
    // a double one, as in C.
    const bool float_literal = (left.kind == Element::kConstant && nfx_text_is(left.name, "FLOAT")) ||
                               (right.kind == Element::kConstant && nfx_text_is(right.name, "FLOAT"));
    if (float_literal && nfx_text_is(type, "Float")) {
      if (float_holds(left.kind == Element::kConstant ? left : right)) float_with_literal_.push_back(node);
      type = "Double";
    }
    if (float_literal && nfx_text_is(type, "Long")) type = "Double";
    cc_.pool[node].attributes.type = type;
    seq_[p] = computed(node);
    seq_.erase(seq_.begin() + static_cast<std::ptrdiff_t>(p) + 1,
               seq_.begin() + static_cast<std::ptrdiff_t>(p) + 3);
  }
}

// A double result assigned to a float is rounded to float.  Where it is
// an operation of a float and a floating literal the float holds (or its
// negation or absolute value), rounding the exact result through double
// first changes nothing (53 bits hold twice the float's 24 and two more),
// so the float operation computes it.  Read by anything else, the
// operation stays the double one C computes.
void StatementLowering::round_into_float(int32_t root) {
  std::vector<int32_t> chain;
  for (int32_t n = root;;) {
    const Node& node = cc_.pool[n];
    if (!nfx_text_is(node.attributes.type, "Double")) return;
    chain.push_back(n);
    if (std::find(float_with_literal_.begin(), float_with_literal_.end(), n) != float_with_literal_.end()) break;
    if (!(nfx_text_is(node.name, "negate") || nfx_text_is(node.name, "fabs")) || node.variable ||
        !node.inputs[0].source)
      return;
    n = node.inputs[0].source->source_node;
  }
  for (int32_t n : chain) cc_.pool[n].attributes.type = "Float";
}

void StatementLowering::run() {
  ItemList& items = cc_.items;
  std::size_t start = items.cursor;
  std::size_t end = start + 1;
  while (end < items.size() && items.at(end) != "T:end_expr_stat") ++end;

  // The statement must be an assignment to a plain variable.
  std::size_t target_at = start + 1;
  while (target_at < end && !nfx_text_is(item(target_at), "T:IDENTIFIER")) ++target_at;
  if (target_at >= end || !nfx_text_is(item(target_at - 1), "B:assignment_expression") ||
      !nfx_text_is(item(target_at + 2), "B:=expression"))
    fail("DFG3: Error in Expression");
  if (!nfx_text_is(item(target_at + 3), "T:=")) fail("DFG4: Error in Expression");
  const std::string target_name = item(target_at + 1);
  int32_t target = lookup_variable(target_name);
  const NodeInput& assigned = cc_.pool[target].inputs[0];
  if (assigned.constant || assigned.source)
    fail("DFG8: Variable " + target_name + " is assigned more than once");

  read_elements(target_at + 4, end);
  items.cursor = end;
  if (seq_.empty()) fail("DFG3: Error in Expression");

  if (seq_.size() == 1) {
    const Element& only = seq_[0];
    if (only.kind == Element::kConstant) {
      connect(target, 0, only);
      return;
    }
    if (only.kind != Element::kNode) fail("DFG3: Error in Expression");
  } else {
    std::size_t p = 0;
    for (int step = 1;; ++step) {
      reduce_at(p);
      if (seq_.size() == 1) break;
      if (step >= kMaxReductionSteps) fail("DFG5: endless loop in stack");
      if (++p >= seq_.size()) p = 0;
    }
    // A reduction always leaves a computed value, never an operator.
  }
  connect(target, 0, seq_[0]);
  // An operation of constants alone was folded into a constant.
  if (seq_[0].kind != Element::kConstant) {
    cc_.pool[target].attributes.assigned = 1;
    if (nfx_text_is(type_of(target), "Float") && !cc_.pool[seq_[0].node].variable) round_into_float(seq_[0].node);
  }
}

}  // namespace

bool nfx_integer_constant_value(const std::string& text, uint64_t& value) {
  const bool octal = text.size() > 1 && text[0] == '0' && std::isdigit(static_cast<unsigned char>(text[1]));
  value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    if (octal && c > '7') return false;
    value = value * (octal ? 8u : 10u) + static_cast<uint64_t>(c - '0');
  }
  return true;
}

bool nfx_is_unary_builtin(const std::string& name) {
  for (const char* builtin : {"sqrt", "invsqr", "inv", "exp", "log", "fabs", "negate"})
    if (name == builtin) return true;
  return false;
}

void nfx_make_expression_nodes(Compilation& cc) { StatementLowering(cc).run(); }

void nfx_make_expressions(Compilation& cc) {
  nfx_new_node_pool(cc.pool);
  nfx_make_variable_nodes(cc);
  cc.out << "***MAKE EXPRESSIONS***\n";
  ItemList& items = cc.items;
  for (items.cursor = 0; items.cursor < items.size(); ++items.cursor)
    if (items.at(items.cursor) == "T:start_expr_stat") nfx_make_expression_nodes(cc);
}

}  // namespace fpc
