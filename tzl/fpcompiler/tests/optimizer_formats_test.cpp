// Optimiser driver, shared graph operations, and the number formats:
// promotion, conversions, dot-product multipliers and normalisers.
#include <gtest/gtest.h>

#include "optimizer_support.h"

namespace fpc::test {
namespace {

TEST(Optimizer, PrintsBannersInOrderWithTheBalancingTrace) {
  Optimised g(program("y = a * b;"));
  ASSERT_FALSE(g.code);
  const std::string out = g.out.str();
  const std::string expected =
      "\n*** INITIALIZE OPTIMIZER SCRATCHPAD ***\n"
      "*** IDENTIFY NODES ***\n"
      "*** INSERT TYPE CONVERSIONS ***\n"
      "*** RENORMALIZE COMPLEX CLUSTERS ***\n"
      "*** ALIAS FUNCTIONS ***\n"
      "*** INSERT NORMALIZATIONS ***\n"
      "*** NODE ATTRIBUTES ***\n"
      "*** MAP FUNCTIONS ***\n"
      "*** BALANCE LATENCIES ***\n"
      "  Iterations 1 Balances 2 Depth 7\n"
      "  Iterations 2 Balances 1 Depth 7\n"
      "  Iterations 3 Balances 0 Depth 7\n"
      "*** INSERT DELAYS ***\n"
      "*** REMOVE REDUNDANT NODES ***\n"
      "*** ASSIGN REMAINING BUS ATTRIBUTES ***\n";
  ASSERT_NE(out.find("\n*** INITIALIZE"), std::string::npos);
  EXPECT_EQ(out.substr(out.find("\n*** INITIALIZE")), expected);
  EXPECT_EQ(g.cc.max_latency, 7);
}

TEST(Optimizer, ScratchpadCountsReadersAndIdentifiesAliases) {
  Optimised g(program("float t; t = a + b; y = t * a; z = a - b;"));
  ASSERT_FALSE(g.code);
  EXPECT_EQ(g.at(g.var("a")).attributes.consumer_count, 3u);
  EXPECT_EQ(g.at(g.var("t")).attributes.assigned, 1u);  // read again: alias
  EXPECT_EQ(g.at(g.var("y")).attributes.assigned, 0u);  // output
  EXPECT_EQ(g.at(g.var("z")).attributes.assigned, 0u);
}

TEST(Optimizer, TypeLettersAndTheirFailure) {
  Session s;
  const std::pair<const char*, char> letters[] = {
      {"Long", 'l'}, {"Float", 'f'}, {"Double", 'd'}, {"XFloat", 'x'}, {"YDouble", 'y'}};
  for (const auto& [type, letter] : letters) EXPECT_EQ(nfx_type_letter(s.cc, type), letter);
  EXPECT_EQ(s.exit_code([&] { nfx_type_letter(s.cc, ""); }), 1);
  EXPECT_EQ(s.out.str(), "Unknown Type ");
  Session t;
  EXPECT_EQ(t.exit_code([&] { nfx_type_letter(t.cc, "float"); }), 1);
  EXPECT_EQ(t.out.str(), "Unknown Type float");
}

TEST(Optimizer, InsertedNodeTakesTheEdgeAndTheConsumersType) {
  NodePool pool;
  nfx_new_node_pool(pool);
  int32_t p = nfx_new_node(pool, "p", 1, 1);
  int32_t c1 = nfx_new_node(pool, "c1", 2, 1);
  int32_t c2 = nfx_new_node(pool, "c2", 2, 1);
  pool[c2].attributes.type = "XFloat";
  for (auto [c, k] : {std::pair{c1, 0}, std::pair{c2, 1}}) {
    nfx_link_input(pool, c, k, p, 0);
    nfx_add_consumer(pool, p, c, k);
  }
  int32_t n = nfx_insert_node(pool, p, "cast", 1, c2, 1);
  const auto& list = pool[p].outputs[0].consumers;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].node, c1);
  EXPECT_EQ(list[1].node, n);
  EXPECT_EQ(list[1].input, 0);
  EXPECT_EQ(pool[c2].inputs[1].source->source_node, n);
  EXPECT_EQ(pool[n].inputs[0].source->source_node, p);
  ASSERT_EQ(pool[n].outputs[0].consumers.size(), 1u);
  EXPECT_EQ(pool[n].outputs[0].consumers[0].node, c2);
  EXPECT_EQ(pool[n].outputs[0].consumers[0].input, 1);
  EXPECT_EQ(pool[n].attributes.type, "XFloat");
  EXPECT_EQ(pool[n].variable, 0u);
  EXPECT_GT(n, c2);
}

TEST(Formats, SingleProductConvertsItsOperandsButNotItsResult) {
  Optimised g(program("y = a * b;"));
  ASSERT_FALSE(g.code);
  int32_t mul = g.src(g.var("y"));
  EXPECT_EQ(g.at(mul).name, "*");
  EXPECT_EQ(g.at(mul).attributes.type, "XFloat");
  for (int k = 0; k < 2; ++k) {
    int32_t cast = g.src(mul, k);
    EXPECT_EQ(g.at(cast).name, "cast");
    EXPECT_EQ(g.at(cast).attributes.core_name, "castftox");
    EXPECT_EQ(g.at(cast).attributes.normalised, 1u);
    EXPECT_EQ(g.src(cast), g.var(k == 0 ? "a" : "b"));
  }
}

TEST(Formats, DotProductMultipliersFeedTheirAdderDirectly) {
  Optimised dot(program("y = a * b + c * d;"));
  ASSERT_FALSE(dot.code);
  auto products = dot.all("*");
  ASSERT_EQ(products.size(), 2u);
  int32_t add = dot.first("+");
  for (int32_t mul : products) {
    EXPECT_EQ(dot.at(mul).attributes.type, "Float");
    EXPECT_TRUE(dot.at(dot.src(mul, 0)).variable);
    EXPECT_TRUE(dot.at(dot.src(mul, 1)).variable);
  }
  EXPECT_EQ(dot.at(dot.src(add, 0)).name, "*");
  EXPECT_EQ(dot.at(dot.src(add, 1)).name, "*");
  int32_t out = dot.src(dot.var("y"));
  EXPECT_EQ(dot.at(out).attributes.core_name, "castxtof");
  EXPECT_EQ(dot.src(out), add);
  EXPECT_TRUE(dot.all("castftox").empty());

  Optimised off(program("y = a * b + c * d;"), {"-mv", "0"});
  ASSERT_FALSE(off.code);
  for (int32_t mul : off.all("*")) {
    EXPECT_EQ(off.at(mul).attributes.type, "XFloat");
    EXPECT_EQ(off.at(off.src(mul, 0)).attributes.core_name, "castftox");
    EXPECT_EQ(off.at(off.src(mul, 1)).attributes.core_name, "castftox");
  }
  EXPECT_EQ(off.all("castftox").size(), 4u);

  // From level 2 on the dot-product adder alone reads the products' sign
  // and magnitude form: a product whose adder sums anything else stays a
  // plain multiplier.
  Optimised level2(program("y = a * b + c * d + e * z;"), {"-mv", "2"});
  ASSERT_FALSE(level2.code);
  ASSERT_EQ(level2.all("*").size(), 3u);
  for (int32_t add : level2.all("+")) {
    const int32_t s0 = level2.feed(add, 0);
    const int32_t s1 = level2.feed(add, 1);
    const bool paired = level2.at(s0).name == "*" && level2.at(s1).name == "*";
    EXPECT_EQ(level2.at(add).attributes.core_name, paired ? "nfx_alufp1_dot" : "nfx_alufp1x");
    for (int32_t source : {s0, s1})
      if (level2.at(source).name == "*") {
        EXPECT_EQ(level2.at(source).attributes.type, paired ? "Float" : "XFloat");
      }
  }
  EXPECT_EQ(level2.all("nfx_mulfp1_dot").size(), 2u);
  Optimised lone(program("y = a * b + c;"), {"-mv", "2"});
  EXPECT_EQ(lone.at(lone.first("*")).attributes.core_name, "nfx_mulfp1x");

  // A constant operand, or a product read through a variable, is no dot
  // product.
  Optimised konst(program("y = a * 2 + c;"));
  EXPECT_EQ(konst.at(konst.first("*")).attributes.type, "XFloat");
  Optimised alias(program("float t; t = a * b; y = t + c; z = t + d;"));
  EXPECT_EQ(alias.at(alias.first("*")).attributes.type, "XFloat");
}

TEST(Formats, AliasTakesItsProducersFormatAndIsNormalisedForAMultiplier) {
  Optimised g(program("float t; t = a + b; y = t * c;"));
  ASSERT_FALSE(g.code);
  int32_t t = g.var("t");
  EXPECT_EQ(g.at(t).attributes.type, "XFloat");
  EXPECT_EQ(g.at(g.src(t)).name, "+");
  int32_t mul = g.first("*");
  int32_t norm = g.src(mul, 0);
  EXPECT_EQ(g.at(norm).name, "norm");
  EXPECT_EQ(g.at(norm).attributes.normalised, 1u);
  EXPECT_EQ(g.src(norm), t);

  // A long variable assigned a float sum holds a Long, a float assigned a
  // double product a Float: each reached through a conversion, as in C.
  Optimised l(program("long t; t = a + b; y = t + c;"));
  ASSERT_FALSE(l.code);
  EXPECT_EQ(l.at(l.var("t")).attributes.type, "Long");
  EXPECT_EQ(l.at(l.feed(l.var("t"))).attributes.core_name, "castxtol");
  Optimised f(program("float t; t = p * q; r = t - p;"));
  ASSERT_FALSE(f.code);
  EXPECT_EQ(f.at(f.var("t")).attributes.type, "Float");
  EXPECT_EQ(f.at(f.feed(f.var("t"))).attributes.core_name, "castytof");
}

TEST(Formats, ConversionsBetweenLongAndFloat) {
  Optimised g(program("y = m + a; n = a + b;"));
  ASSERT_FALSE(g.code);
  int32_t in = g.feed(g.first("+"), 0);
  EXPECT_EQ(g.at(in).attributes.core_name, "castltox");
  EXPECT_EQ(g.src(in), g.var("m"));
  EXPECT_EQ(g.at(g.feed(g.var("n"))).attributes.core_name, "castxtol");
}

// The exponent of ldexp stays an integer: a Long is read as it is, a float
// or a double is converted to a Long (not the exponent promoted with the
// value), and the inserted conversion has the type it converts to.
TEST(Formats, TheExponentOfLdexpIsALong) {
  Optimised own(program("w = ldexp(p, m);"));
  ASSERT_FALSE(own.code);
  EXPECT_EQ(own.src(own.first("ldexp"), 0), own.var("m"));

  // A product or quotient, which could deliver IEEE itself, is converted
  // all the same.
  Optimised converted(program("y = ldexp(a, b); w = ldexp(p, q); z = ldexp(a, b * c); r = ldexp(p, q / w);"));
  ASSERT_FALSE(converted.code);
  const std::vector<int32_t> scalings = converted.all("ldexp");
  ASSERT_EQ(scalings.size(), 4u);
  for (int32_t scaling : scalings) {
    const int32_t cast = converted.src(scaling, 0);
    EXPECT_EQ(converted.at(cast).name, "cast");
    EXPECT_EQ(converted.at(cast).attributes.type, "Long");
    const std::string& core = converted.at(cast).attributes.core_name;
    EXPECT_TRUE(core == "castftol" || core == "castdtol" || core == "castxtol" || core == "castytol")
        << converted.at(cast).attributes.core_name;
  }
}

// A product of two float inputs read by a double sum is no dot-product
// multiplier (whose IEEE operands and XFloat result only a single adder
// takes): it stays an XFloat product, converted for the sum.
TEST(Formats, AProductReadByADoubleSumIsNoDotProduct) {
  Optimised g(program("w = a * b + p;"));
  ASSERT_FALSE(g.code);
  EXPECT_EQ(g.at(g.first("*")).attributes.type, "XFloat");
  EXPECT_NE(g.at(g.first("*")).attributes.core_name, "nfx_mulfp1_dot");
}

TEST(Formats, DividersTakeMultiplierResultsWithoutNormaliser) {
  Optimised direct(program("w = (p * q) / r;"));
  ASSERT_FALSE(direct.code);
  EXPECT_EQ(direct.src(direct.first("/"), 0), direct.first("*"));
  EXPECT_TRUE(direct.all("norm").empty());

  Optimised sum(program("w = (p + q) / r;"));
  ASSERT_FALSE(sum.code);
  int32_t norm = sum.src(sum.first("/"), 0);
  EXPECT_EQ(sum.at(norm).attributes.core_name, "nfx_normfp2x");
  EXPECT_EQ(sum.src(norm), sum.first("+"));
}

std::string sixteen_term_sum() {
  std::string decl = "float ";
  std::string sum;
  for (int i = 1; i <= 16; ++i) {
    decl += "a" + std::to_string(i) + ", ";
    sum += (i > 1 ? " + a" : "a") + std::to_string(i);
  }
  return decl + "y;\nvoid main() {\ny = " + sum + ";\n}\n";
}

TEST(Formats, ClusterLimitClosesLongSums) {
  Optimised whole(sixteen_term_sum());
  ASSERT_FALSE(whole.code);
  auto adders = whole.all("+");
  ASSERT_EQ(adders.size(), 15u);
  int32_t last = whole.src(whole.src(whole.var("y")));
  EXPECT_EQ(whole.at(last).name, "+");
  for (int32_t add : adders)
    EXPECT_EQ(whole.at(add).attributes.normalised, add == last ? 1u : 0u);
  EXPECT_TRUE(whole.all("norm").empty());

  Optimised pairs(sixteen_term_sum(), {"-xc", "2"});
  ASSERT_FALSE(pairs.code);
  auto norms = pairs.all("norm");
  EXPECT_EQ(norms.size(), 14u);
  for (int32_t norm : norms) {
    EXPECT_EQ(pairs.at(pairs.src(norm)).name, "+");
    EXPECT_EQ(pairs.at(nfx_first_consumer(pairs.at(norm))).name, "+");
  }
  for (int32_t add : pairs.all("+")) EXPECT_EQ(pairs.at(add).attributes.normalised, 1u);

  Optimised konst(program("y = a - 1.5;"));
  EXPECT_EQ(konst.at(konst.first("-")).attributes.cluster_size, 2);
}

TEST(Formats, ClosedSumGetsANormaliserInFrontOfAMultiplier) {
  // The adder's output is in the adder form even when its cluster is closed.
  Optimised g(program("y = (a + b) * c;"), {"-xc", "2"});
  ASSERT_FALSE(g.code);
  int32_t norm = g.src(g.first("*"), 0);
  EXPECT_EQ(g.at(norm).attributes.core_name, "nfx_normfp1x");
  EXPECT_EQ(g.at(norm).core.target, 0u);
}


// Closing a cluster puts normalisers in front of its readers, here an alias
// read twice by the next sum and the sums of a sum of sums, and the sizes
// start over.  Each adder, normaliser and alias in node order: name, cluster
// size, normalised, and the names of the nodes it reads.
TEST(Formats, ClosedClustersFeedAliasesAndSumsOfSums) {
  const std::string source =
      program("z = a + b + c + d;\ny = z + z + e;\nw = (p + q) + (p + r) + (q + r);");
  const struct {
    const char* limit;
    const char* expected;
  } cases[] = {
      {"2",
       "z/1/0(norm) +/1/1(cast,cast) +/1/1(norm,cast) +/1/1(norm,cast) +/1/1(z,z) "
       "+/1/1(norm,cast) +/1/1(cast,cast) +/1/1(cast,cast) +/1/1(cast,cast) +/1/1(norm,norm) "
       "+/1/1(norm,norm) norm/1/1(+) norm/1/1(+) norm/1/1(+) norm/1/1(+) norm/1/1(+) "
       "norm/1/1(+) norm/1/1(+) norm/1/1(+) "},
      {"3",
       "z/2/0(+) +/2/0(cast,cast) +/1/1(+,cast) +/2/0(norm,cast) +/1/1(z,z) +/1/1(norm,cast) "
       "+/2/0(cast,cast) +/2/0(cast,cast) +/2/0(cast,cast) +/1/1(+,+) +/1/1(norm,+) "
       "norm/1/1(+) norm/1/1(+) norm/1/1(+) "},
      {"4",
       "z/1/0(norm) +/2/0(cast,cast) +/3/0(+,cast) +/1/1(+,cast) +/2/0(z,z) +/3/0(+,cast) "
       "+/2/0(cast,cast) +/2/0(cast,cast) +/2/0(cast,cast) +/1/1(+,+) +/3/0(norm,+) "
       "norm/1/1(+) norm/1/1(+) "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    Optimised g(source, {"-xc", c.limit});
    ASSERT_FALSE(g.code);
    std::string shape;
    for (int32_t i = 0; i < g.cc.pool.capacity; ++i) {
      const Node& n = g.at(i);
      if (!n.in_use || n.attributes.removed) continue;
      if (n.name != "+" && n.name != "norm" && !(n.variable && n.attributes.assigned)) continue;
      shape += n.name + "/" + std::to_string(n.attributes.cluster_size) + "/" +
               std::to_string(n.attributes.normalised) + "(";
      for (int32_t k = 0; k < 2; ++k) {
        const int32_t from = g.feed(i, k);
        if (from == NFX_NO_NODE) continue;
        shape += (k ? "," : "") + g.at(from).name;
      }
      shape += ") ";
    }
    EXPECT_EQ(shape, c.expected);
  }
}

TEST(Formats, OperatorOfTwoLiteralsIsItsValue) {
  Optimised g(program("y = a * (1.0 / 3.0);"));
  EXPECT_FALSE(g.code) << g.out.str();
  EXPECT_EQ(g.out.str().find("Unknown Type"), std::string::npos);
}

}  // namespace
}  // namespace fpc::test
