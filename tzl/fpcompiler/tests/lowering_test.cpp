// Shapes of the graph that the expression phase builds, and its fatal
// messages.
#include <gtest/gtest.h>

#include "lowering.h"
#include "test_support.h"

namespace fpc::test {
namespace {

const char kDeclarations[] = "float a, b, x, y; double d; long n; int i, j;\n";

// A session whose front end has run over the declarations and `body`.
struct Lowered : Session {
  explicit Lowered(const std::string& body)
      : Session(std::string(kDeclarations) + "void main() {\n" + body + "\n}\n") {
    code = exit_code([this] { front_end(); });
    EXPECT_EQ(cc.parse_errors, 0);
  }
  const Node& at(int32_t index) const { return cc.pool[index]; }
  const Node& var(const std::string& name) const {
    return cc.pool[nfx_find_variable(cc.pool, name)];
  }
  // The node feeding input `k` of `node`.
  int32_t source(const Node& node, int k = 0) const {
    const auto& link = node.inputs.at(static_cast<std::size_t>(k)).source;
    EXPECT_TRUE(link.has_value());
    return link ? link->source_node : NFX_NO_NODE;
  }
  int32_t index_of(const std::string& variable) const {
    return nfx_find_variable(cc.pool, variable);
  }
  std::optional<int> code;
};

// The node that the statement `body` assigns to its target, the variable
// named by its first letter.
const Node& assigned_operation(const Lowered& g, const char* body) {
  return g.at(g.source(g.var(std::string(1, body[0]))));
}

void expect_constant(const NodeInput& in, const char* tag, double value) {
  EXPECT_EQ(in.constant, 1u);
  EXPECT_EQ(in.constant_tag, tag);
  EXPECT_DOUBLE_EQ(in.constant_value, value);
  EXPECT_FALSE(in.source);
}

TEST(Lowering, ConstantsAndPlainCopies) {
  Lowered g("x = 3.0; y = -2; d = a;");
  ASSERT_FALSE(g.code);
  expect_constant(g.var("x").inputs[0], "FLOAT", 3.0);
  EXPECT_EQ(g.var("x").attributes.assigned, 0u);
  expect_constant(g.var("y").inputs[0], "LONG", -2.0);
  EXPECT_EQ(g.var("y").attributes.assigned, 0u);
  EXPECT_EQ(g.source(g.var("d")), g.index_of("a"));
  EXPECT_EQ(g.var("d").attributes.assigned, 1u);
  const auto& consumers = g.var("a").outputs[0].consumers;
  ASSERT_EQ(consumers.size(), 1u);
  EXPECT_EQ(consumers[0].node, g.index_of("d"));
  EXPECT_EQ(consumers[0].input, 0);
  // Literals make no nodes.
  EXPECT_FALSE(g.cc.pool[g.index_of("j") + 1].in_use);
}

TEST(Lowering, OperatorsTakeLeftOperandOnInputZero) {
  Lowered g("x = a - b; y = a * -2.5;");
  ASSERT_FALSE(g.code);
  const Node& minus = g.at(g.source(g.var("x")));
  EXPECT_EQ(minus.name, "-");
  EXPECT_EQ(minus.variable, 0u);
  EXPECT_EQ(minus.attributes.type, "Float");
  EXPECT_EQ(g.source(minus, 0), g.index_of("a"));
  EXPECT_EQ(g.source(minus, 1), g.index_of("b"));

  const Node& times = g.at(g.source(g.var("y")));
  EXPECT_EQ(times.name, "*");
  EXPECT_EQ(g.source(times, 0), g.index_of("a"));
  expect_constant(times.inputs[1], "FLOAT", -2.5);
  EXPECT_EQ(times.attributes.type, "Float");
  EXPECT_EQ(g.var("y").attributes.assigned, 1u);
  // Each edge is recorded on both ends.
  EXPECT_EQ(nfx_count_consumers(g.cc.pool, g.index_of("a")), 2);
}

TEST(Lowering, NestedExpressionBuildsOneNodePerOperation) {
  Lowered g("x = (a + b) * sqrt(a) - b / 4;");
  ASSERT_FALSE(g.code);
  const Node& minus = g.at(g.source(g.var("x")));
  ASSERT_EQ(minus.name, "-");
  const Node& times = g.at(g.source(minus, 0));
  const Node& divide = g.at(g.source(minus, 1));
  ASSERT_EQ(times.name, "*");
  ASSERT_EQ(divide.name, "/");
  EXPECT_EQ(g.source(divide, 0), g.index_of("b"));
  expect_constant(divide.inputs[1], "LONG", 4.0);
  const Node& plus = g.at(g.source(times, 0));
  const Node& root = g.at(g.source(times, 1));
  EXPECT_EQ(plus.name, "+");
  EXPECT_EQ(root.name, "sqrt");
  EXPECT_EQ(root.input_count, 1);
  EXPECT_EQ(root.attributes.type, "Float");
  EXPECT_EQ(g.source(root), g.index_of("a"));
  int used = 0;
  for (int32_t k = 0; k < g.cc.pool.capacity; ++k) used += g.cc.pool[k].in_use;
  EXPECT_EQ(used, 8 + 5);
}

TEST(Lowering, NegationAndCallsOfFunctions) {
  Lowered g("x = -a; y = ldexp(a, 3); b = ldexp(a, -2.7); d = -(-a);");
  ASSERT_FALSE(g.code);
  const Node& negate = g.at(g.source(g.var("x")));
  EXPECT_EQ(negate.name, "negate");
  EXPECT_EQ(g.source(negate), g.index_of("a"));

  const Node& ldexp = g.at(g.source(g.var("y")));
  EXPECT_EQ(ldexp.name, "ldexp");
  EXPECT_EQ(ldexp.input_count, 2);
  expect_constant(ldexp.inputs[0], "LONG", 3.0);
  EXPECT_EQ(g.source(ldexp, 1), g.index_of("a"));
  EXPECT_EQ(ldexp.attributes.type, "Float");
  // The exponent is an integer, truncated toward zero.
  expect_constant(g.at(g.source(g.var("b"))).inputs[0], "FLOAT", -2.0);

  const Node& outer = g.at(g.source(g.var("d")));
  EXPECT_EQ(outer.name, "negate");
  EXPECT_EQ(g.at(g.source(outer)).name, "negate");
}

TEST(Lowering, ResultTypes) {
  Lowered g("x = a + d; b = n * 2; a = 2.0 / d;");
  ASSERT_FALSE(g.code);
  EXPECT_EQ(g.at(g.source(g.var("x"))).attributes.type, "Double");
  EXPECT_EQ(g.at(g.source(g.var("b"))).attributes.type, "Long");
  EXPECT_EQ(g.at(g.source(g.var("a"))).attributes.type, "Double");
}

// Integer literals as C reads them (a leading zero is octal), and
// operators of two constants computed as C computes them: integers in 32
// bits, truncating their quotient, anything else in double.
TEST(Lowering, LiteralsAndOperatorsOfConstants) {
  const struct {
    const char* body;
    const char* tag;
    double value;
    const char* type;  // of the product that reads the constant
  } cases[] = {
      {"x = a * 010;", "LONG", 8.0, "Float"},
      {"x = a * 077uL;", "LONG", 63.0, "Float"},
      {"x = a * 0;", "LONG", 0.0, "Float"},
      {"x = a * 10;", "LONG", 10.0, "Float"},
      {"x = a * (1.0 / 4.0);", "FLOAT", 0.25, "Float"},
      {"x = a * (1.0 / 3.0);", "FLOAT", 1.0 / 3.0, "Double"},
      {"x = a * (6 / 4);", "LONG", 1.0, "Float"},
      {"x = a * (7 - 010);", "LONG", -1.0, "Float"},
      {"x = a * -(2.0 - 3.0);", "FLOAT", 1.0, "Float"},
      {"x = a * (2147483647 + 1);", "LONG", -2147483648.0, "Float"},
      {"n = n * (3 * 2.5);", "FLOAT", 7.5, "Double"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    Lowered g(c.body);
    ASSERT_FALSE(g.code) << g.out.str();
    const Node& product = assigned_operation(g, c.body);
    EXPECT_EQ(product.name, "*");
    expect_constant(product.inputs[1], c.tag, c.value);
    EXPECT_EQ(product.attributes.type, c.type);
  }
  // A statement of constants alone assigns their value.
  Lowered g("y = 2.0 * 3.0; x = -(010 + 1);");
  ASSERT_FALSE(g.code);
  expect_constant(g.var("y").inputs[0], "FLOAT", 6.0);
  EXPECT_EQ(g.var("y").attributes.assigned, 0u);
  expect_constant(g.var("x").inputs[0], "LONG", -9.0);
}

// A floating literal is a double, so a float beside it makes a double
// operation, as in C; assigned to a float at once (or negated or made
// absolute first), the float operation gives the same bits and is kept.
TEST(Lowering, FloatsBesideFloatingLiteralsAreDoubles) {
  const struct {
    const char* body;
    const char* root;   // the type of the operation assigned
    const char* inner;  // of the one feeding its input 0, or nullptr
  } cases[] = {
      {"y = a * 0.5;", "Float", nullptr},
      {"y = 1.5 + a;", "Float", nullptr},
      {"y = a / -0.0;", "Float", nullptr},
      {"y = -(a * 1.5);", "Float", "Float"},
      {"y = fabs(a - 0.25);", "Float", "Float"},
      {"y = (a + b) * 0.5;", "Float", "Float"},
      {"y = a * 0.1;", "Double", nullptr},   // a float does not hold 0.1
      {"y = a * 1.0E-40;", "Double", nullptr},  // nor a denormal
      {"d = a * 0.5;", "Double", nullptr},
      {"n = a + 1.5;", "Double", nullptr},
      {"y = (a * 1.5) + b;", "Double", "Double"},
      {"y = (a * 0.5) * (b + 2.0);", "Double", "Double"},
      {"y = sqrt(a * 1.5);", "Double", "Double"},
      {"y = ldexp(a * 0.5, 2);", "Double", nullptr},
      {"y = -(a * 1.5) + b;", "Double", "Double"},
      {"y = n + 0.5;", "Double", nullptr},
      {"y = a + 3;", "Float", nullptr},
      {"y = n + a;", "Float", nullptr},
      {"n = n * 3;", "Long", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    Lowered g(c.body);
    ASSERT_FALSE(g.code) << g.out.str();
    const Node& root = assigned_operation(g, c.body);
    EXPECT_EQ(root.attributes.type, c.root);
    if (c.inner) {
      EXPECT_EQ(g.at(g.source(root)).attributes.type, c.inner);
    }
  }
  // A float variable holds the rounded value: the operation that reads it
  // is a float one.
  Lowered g("x = a * 1.5; y = x * b;");
  ASSERT_FALSE(g.code);
  EXPECT_EQ(g.at(g.source(g.var("x"))).attributes.type, "Float");
  EXPECT_EQ(g.at(g.source(g.var("y"))).attributes.type, "Float");
}

TEST(Lowering, WorkedExampleOfTheRootKernel) {
  Session s(
      "float aa, bb, root, divroot;\nvoid main() {\nfloat invrootnode;\n"
      "invrootnode = invsqr(aa);\nroot = invrootnode * aa;\ndivroot = invrootnode * bb; }\n");
  s.front_end();
  const NodePool& pool = s.cc.pool;
  int32_t inv = nfx_find_variable(pool, "invrootnode");
  EXPECT_EQ(inv, 4);
  const Node& invsqr = pool[pool[inv].inputs[0].source->source_node];
  EXPECT_EQ(invsqr.name, "invsqr");
  EXPECT_EQ(invsqr.attributes.type, "Float");
  EXPECT_EQ(invsqr.inputs[0].source->source_node, 0);
  const Node& product = pool[pool[2].inputs[0].source->source_node];
  EXPECT_EQ(product.name, "*");
  EXPECT_EQ(product.inputs[0].source->source_node, inv);
  EXPECT_EQ(product.inputs[1].source->source_node, 0);
  EXPECT_EQ(pool[2].attributes.assigned, 1u);
  EXPECT_EQ(nfx_count_consumers(pool, inv), 2);
}

TEST(Lowering, VariableNamedAfterABuiltinStaysAVariable) {
  // The reciprocal kernel assigns the variable inv from the function inv.
  Session s("float aa, inv, exp, y;\nvoid main() { inv = inv(aa); y = exp * aa; }\n");
  s.front_end();
  const NodePool& pool = s.cc.pool;
  const Node& call = pool[pool[1].inputs[0].source->source_node];
  EXPECT_EQ(call.name, "inv");
  EXPECT_EQ(call.variable, 0u);
  EXPECT_EQ(call.inputs[0].source->source_node, 0);
  EXPECT_EQ(pool[1].variable, 1u);
  const Node& product = pool[pool[3].inputs[0].source->source_node];
  EXPECT_EQ(product.name, "*");
  EXPECT_EQ(product.inputs[0].source->source_node, 2);  // the variable exp
  EXPECT_EQ(product.inputs[1].source->source_node, 0);

  // Without such a variable the name is undeclared, even after a call made a
  // node of that name.
  Session t("float a, x, y;\nvoid main() { x = sqrt(a); y = sqrt * a; }\n");
  EXPECT_EQ(t.exit_code([&] { t.front_end(); }), 1);
  EXPECT_EQ(t.out.str(), "***MAKE EXPRESSIONS***\nDFG6: Undeclared variable sqrt");
}

TEST(Lowering, RejectedStatementsEndTheCompilation) {
  const struct {
    const char* body;
    const char* message;
  } cases[] = {
      {"x = sqrt(4.0);", "Cannot process constant arguments for this function"},
      {"x = ldexp(2.0, n);", "Constants not supported for this operand"},
      {"ldexp(a, n);", "DFG3: Error in Expression"},
      {"a;", "DFG3: Error in Expression"},
      {"*x = a;", "DFG3: Error in Expression"},
      {"x = \"text\";", "DFG3: Error in Expression"},
      {"x += 1;", "DFG4: Error in Expression"},
      {"x = i + j;", "DFG4: Invalid Type"},
      {"x = a, b;", "DFG5: endless loop in stack"},
      {"x = ldexp(a, b, y);", "DFG5: endless loop in stack"},
      {"x = foo(a);", "DFG5: endless loop in stack"},
      {"x = b + foo(a);", "DFG5: endless loop in stack"},
      {"x = sqrt(a, b);", "DFG5: endless loop in stack"},
      {"x = q + a;", "DFG6: Undeclared variable q"},
      {"q = a;", "DFG6: Undeclared variable q"},
      {"x = a % b;", "DFG7: Unsupported element OP:% in expression"},
      {"x = a < b;", "DFG7: Unsupported element OP:a<b in expression"},
      {"x = (float) a;", "DFG7: Unsupported element OP:cast in expression"},
      {"x = y = a;", "DFG7: Unsupported element B:assignment_expression in expression"},
      {"x = 'c';", "DFG7: Unsupported element T:CHARACTER_CONSTANT in expression"},
      {"x = f();", "DFG7: Unsupported element B:function(noargs) in expression"},
      {"x = +a;", "DFG7: Unsupported element UOP:+ in expression"},
      {"x = a * 089;", "DFG7: Invalid digit in octal constant 089"},
      {"x = a * (1 / 0);", "DFG7: Division by zero in constant expression"},
      {"x = a; x = b;", "DFG8: Variable x is assigned more than once"},
      {"x = 1.0; x = b;", "DFG8: Variable x is assigned more than once"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    Lowered g(c.body);
    EXPECT_EQ(g.code, 1);
    EXPECT_EQ(g.out.str(), std::string("***MAKE EXPRESSIONS***\n") + c.message);
  }
}

}  // namespace
}  // namespace fpc::test
