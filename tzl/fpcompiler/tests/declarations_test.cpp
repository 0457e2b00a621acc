// Declaration records, variable nodes and integer initialisers.
#include <gtest/gtest.h>

#include "test_support.h"

namespace fpc::test {
namespace {

struct Variable {
  std::string name;
  std::string type;
  bool operator==(const Variable& o) const { return name == o.name && type == o.type; }
};

std::ostream& operator<<(std::ostream& os, const Variable& v) {
  return os << v.name << ":" << v.type;
}

// The variable nodes in index order.
std::vector<Variable> variables_of(Session& session) {
  session.front_end();
  std::vector<Variable> vars;
  const NodePool& pool = session.cc.pool;
  for (int32_t i = 0; i < pool.capacity; ++i) {
    if (!pool[i].in_use) continue;
    EXPECT_EQ(pool[i].variable, 1u) << pool[i].name;
    EXPECT_EQ(pool[i].input_count, 1);
    EXPECT_EQ(pool[i].output_count, 1);
    vars.push_back({pool[i].name, pool[i].attributes.type});
  }
  return vars;
}

std::vector<Variable> variables_of(const std::string& program) {
  Session session(program);
  return variables_of(session);
}

TEST(Declarations, VariablesGetNodesInChainOrderWithTheirTypes) {
  EXPECT_EQ(variables_of("float a, b, c;"),
            (std::vector<Variable>{{"a", "Float"}, {"b", "Float"}, {"c", "Float"}}));
  // A nested block starts a new chain; a later file-scope declaration joins
  // the chain that is current then.
  EXPECT_EQ(variables_of("double d;\nvoid main() { long l; { float in; } }\nfloat late;\n"),
            (std::vector<Variable>{{"d", "Double"}, {"l", "Long"}, {"in", "Float"}, {"late", "Float"}}));
  // The later type specifier wins; int, short and char leave no type.
  EXPECT_EQ(variables_of("long double a; double long b; unsigned long c; long int d;\n"
                         "int e; short f; char g; unsigned h;"),
            (std::vector<Variable>{{"a", "Double"}, {"b", "Long"}, {"c", "Long"}, {"d", "Long"},
                                   {"e", ""}, {"f", ""}, {"g", ""}, {"h", ""}}));
  // Array sizes, parameter names and the declared function are names too.
  EXPECT_EQ(variables_of("float v[4]; float w[n]; float f(float x);"),
            (std::vector<Variable>{{"v", "Float"}, {"w", "Float"}, {"n", "Float"},
                                   {"f", "Float"}, {"x", "Float"}}));
}

TEST(Declarations, RepeatedQualifierIsReported) {
  Session session("const volatile float q; const float r;");
  variables_of(session);
  EXPECT_EQ(session.out.str(), "type qualifier already exists***MAKE EXPRESSIONS***\n");
}

TEST(Declarations, IntegerInitialisersAreEvaluated) {
  const struct {
    const char* initialiser;
    const char* printed;
  } cases[] = {
      {"7", "Value : 7"},
      {"2 * 3 + 1", "Value : 7"},
      {"10 - 4", "Value : 6"},
      {"1 + 2 * 3 - 4", "Value : 3"},
      {"(1 + 2) * (10 - 3)", "Value : 21"},
      {"65536 * 65536 + 5", "Value : 5"},  // 32-bit wrap-around
      {"12uL", "Value : 12"},
      // Not reducible to one integer: evaluated as 0, and the evaluation ends.
      {"10 / 2", "Value : 0"},
      {"1 + x", "Value : 0"},
      {"2.5", "Value : 0"},
      {"x", "Value : 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.initialiser);
    Session session(std::string("long v = ") + c.initialiser + ";");
    variables_of(session);
    EXPECT_EQ(session.out.str(), std::string(c.printed) + "***MAKE EXPRESSIONS***\n");
  }

  // Each initialiser of a declaration prints its value; the names are kept.
  Session session("long a = 2 * 3 + 1, b = 7, c = 10 - 4;");
  EXPECT_EQ(variables_of(session),
            (std::vector<Variable>{{"a", "Long"}, {"b", "Long"}, {"c", "Long"}}));
  EXPECT_EQ(session.out.str(), "Value : 7Value : 7Value : 6***MAKE EXPRESSIONS***\n");
}

TEST(Declarations, LongInitialiserWithManyTermsEnds) {
  std::string sum = "1";
  for (int i = 0; i < 100; ++i) sum += " + 1";
  Session session("long s = " + sum + ";");
  variables_of(session);
  EXPECT_EQ(session.out.str(), "Value : 101***MAKE EXPRESSIONS***\n");
}

}  // namespace
}  // namespace fpc::test
