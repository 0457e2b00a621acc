// Expression phase: lowers the program's assignment statements into the
// data-flow graph.  Each operator and built-in call becomes one node; the
// assigned variable's node is linked to the node that computes its value;
// literals are stored in the inputs that use them.
#pragma once

#include <cstdint>
#include <string>

namespace fpc {

struct Compilation;

// One operand, operator or call of the statement being lowered.
struct ExpressionElement {
  enum Kind : char { kNode = 'N', kConstant = 'C', kFunction = 'F' };
  char kind = kNode;  // 'N', 'C', 'F', or the operator '+', '-', '*', '/'
  std::string name;   // variable, function, "FLOAT"/"LONG", or "synth0000"
  double value = 0.0;  // literals only
  int32_t node = -1;   // node holding the element's value, or -1
};

// Makes the node pool and the variable nodes, prints "***MAKE EXPRESSIONS***"
// and lowers every expression statement of the item list.
void nfx_make_expressions(Compilation& cc);

// Lowers the statement whose "T:start_expr_stat" item is the current item;
// the cursor is left on its "T:end_expr_stat" item.
void nfx_make_expression_nodes(Compilation& cc);

// The value of an integer constant as C reads it: decimal, or octal after a
// leading zero, modulo 2^64; the suffix letters u, U, l, L are skipped.
// False for an
// octal constant with a digit 8 or 9.
bool nfx_integer_constant_value(const std::string& text, uint64_t& value);

// True for the one-argument built-in functions.
bool nfx_is_unary_builtin(const std::string& name);

}  // namespace fpc
