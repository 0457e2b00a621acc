// Core mapping: core names, assumed latencies, targets and widths under the
// option sets that change them.
#include <gtest/gtest.h>

#include "optimizer_support.h"

namespace fpc::test {
namespace {

// One row of the table: the statement in body, compiled with the given options, must yield a node
// on the named core with this latency, width and target. Rows may share a body and check different
// cores of the same graph, as "y = a * b + c * d;" does for its multiplier, adder and output
// conversion.
struct CoreCase {
  const char* body;
  // An option and its value are separate entries, as in {"-mv", "3"}; an empty list adds no
  // options.
  std::vector<const char*> options;
  const char* core;  // the first node carrying this core is checked
  int32_t latency;
  uint32_t width;
  // The same core takes different targets depending on what reads it: nfx_mulfp2x expects 0 in "w
  // = p * q;", 1 when an addition reads the product and 2 when another product does.
  uint32_t target;
};

// Rows that repeat a statement with other options pin down what those options change. For the dot
// product, nfx_mulfp1_dot has latency 4 by default, 3 with -k5, and 2 with -k5 and -mv 3.
TEST(Cores, LatenciesTargetsAndWidths) {
  const CoreCase cases[] = {
      // Single precision product with an IEEE output.
      {"y = a * b;", {}, "castftox", 2, 45, 1},
      {"y = a * b;", {}, "nfx_mulfp1x", 5, 32, 0},
      {"y = a * b;", {"-mm", "36"}, "castftox", 2, 49, 1},
      {"y = a / b;", {}, "castftox", 1, 45, 2},
      // Dot products and their adder.
      {"y = a * b + c * d;", {}, "nfx_mulfp1_dot", 4, 45, 0},
      {"y = a * b + c * d;", {"-k5"}, "nfx_mulfp1_dot", 3, 45, 0},
      {"y = a * b + c * d;", {"-k5", "-mv", "3"}, "nfx_mulfp1_dot", 2, 45, 0},
      {"y = a * b + c * d;", {}, "nfx_alufp1x", 5, 45, 0},
      {"y = a * b + c * d;", {"-mv", "2"}, "nfx_alufp1_dot", 5, 45, 0},
      {"y = a * b + c * d;", {"-op", "-ps"}, "nfx_alufp1x", 3, 45, 0},
      {"y = a * b + c * d;", {}, "castxtof", 7, 32, 0},
      {"y = a * b + c * d;", {"-ns", "1"}, "castxtof", 5, 32, 0},
      // Single multipliers and dividers by their one reader.
      {"y = a * b * c;", {}, "nfx_mulfp1x", 4, 45, 2},
      {"y = (a * b) / c;", {}, "nfx_mulfp1x", 4, 45, 3},
      {"y = a * 2 + c;", {}, "nfx_mulfp1x", 3, 45, 1},
      {"y = a * 2 + c;", {"-no"}, "nfx_mulfp1x", 4, 45, 1},
      {"y = a / b;", {}, "nfx_divfp1x", 13, 32, 0},
      {"y = a / b;", {"-rc"}, "nfx_divfp1x", 14, 32, 0},
      {"y = a / b + c;", {}, "nfx_divfp1x", 13, 45, 1},
      // Single normalisers by their reader.
      {"float t; t = a + b; y = t * c;", {}, "nfx_normfp1x", 1, 45, 0},
      {"float t; t = a + b; y = t * c;", {"-ni"}, "nfx_normfp1x", 4, 45, 0},
      {"float t; t = a + b; y = t * c;", {"-ns", "1", "-ni"}, "nfx_normfp1x", 3, 45, 0},
      {"float t; t = a + b; y = t / c;", {}, "nfx_normfp1x", 5, 45, 1},
      {"float t; t = a + b; y = t / c;", {"-ns", "1"}, "nfx_normfp1x", 4, 45, 1},
      {"y = a + b + c;", {"-xc", "2"}, "nfx_normfp1x", 4, 45, 2},
      {"y = a + b + c;", {"-xc", "2", "-rn"}, "nfx_normfp1x", 5, 45, 2},
      {"y = a + b + c;", {"-xc", "2", "-ns", "1"}, "nfx_normfp1x", 3, 45, 2},
      // Double precision conversions, normalisers and arithmetic.
      {"w = p * q;", {}, "castdtoy", 2, 70, 0},
      {"w = p + q;", {}, "castdtoy", 2, 80, 1},
      {"w = p + q;", {"-rc", "-ds"}, "castdtoy", 3, 80, 1},
      {"w = p + q;", {"-op"}, "castdtoy", 1, 80, 1},
      {"w = p + q;", {}, "castytod", 7, 64, 0},
      {"w = p + q;", {}, "nfx_alufp2x", 5, 80, 0},
      {"double t; t = p + q; w = t * r;", {}, "nfx_normfp2x", 6, 70, 0},
      {"w = p * q;", {}, "nfx_mulfp2x", 7, 64, 0},
      {"w = p * q;", {"-k5"}, "nfx_mulfp2x", 3, 64, 0},
      {"w = p * q + r;", {}, "nfx_mulfp2x", 7, 80, 1},
      {"w = p * q + r;", {"-k3"}, "nfx_mulfp2x", 5, 80, 1},
      {"w = p * q * r;", {}, "nfx_mulfp2x", 7, 70, 2},
      {"w = p / q;", {}, "nfx_divfp2x", 21, 64, 0},
      {"w = p / q;", {"-ds"}, "nfx_divfp2x", 25, 64, 0},
      {"w = p / q;", {"-ds", "-rc"}, "nfx_divfp2x", 27, 64, 0},
      {"w = p / q + r;", {}, "nfx_divfp2x", 20, 80, 1},
      // Built-in functions.
      {"w = sqrt(p);", {}, "dp_sqr", 57, 64, 0},
      {"w = invsqr(p);", {}, "dp_invsqr", 32, 64, 0},
      {"w = invsqr(p);", {"-k3"}, "dp_invsqr", 31, 64, 0},
      {"w = inv(p);", {}, "dp_inv", 20, 64, 0},
      {"w = inv(p);", {"-k3"}, "dp_inv", 19, 64, 0},
      {"w = exp(p);", {}, "dp_exp", 20, 64, 0},
      {"w = exp(p);", {"-k3"}, "dp_exp", 18, 64, 0},
      {"w = log(p);", {}, "dp_log", 27, 64, 0},
      {"y = sqrt(a);", {}, "fp_sqr", 28, 32, 0},
      {"y = invsqr(a);", {}, "fp_invsqr", 19, 32, 0},
      {"y = inv(a);", {}, "fp_inv", 14, 32, 0},
      {"y = -a;", {}, "fp_neg", 1, 32, 0},
      {"y = ldexp(a, 3);", {}, "fp_ldexp", 2, 32, 0},
      // Long arithmetic.
      {"k = m * n;", {}, "nfx_mullong", 3, 32, 0},
      {"k = m - n;", {}, "nfx_alulong", 3, 32, 0},
  };
  for (const CoreCase& c : cases) {
    std::string line = c.body;
    for (const char* option : c.options) line += std::string(" ") + option;
    // Bodies repeat across rows, so the trace needs the options and the core as well to identify a
    // failing row, for example "y = a * b; -mm 36 -> castftox".
    SCOPED_TRACE(line + " -> " + c.core);
    // Each row compiles in its own object, so options and nodes of one row cannot affect the next.
    Optimised g(program(c.body), c.options);
    // An exit code means the compilation ended early; the captured output is then printed with the
    // failure. A failed ASSERT also leaves the whole test, so later rows do not run.
    ASSERT_FALSE(g.code) << g.out.str();
    int32_t node = g.first(c.core);
    // This must precede the access below, since NFX_NO_NODE is not the index of a node.
    ASSERT_NE(node, NFX_NO_NODE);
    const Node& n = g.at(node);
    // These three are EXPECTs, so one run reports every attribute that differs in the row.
    EXPECT_EQ(n.attributes.latency, c.latency);
    EXPECT_EQ(n.outputs[0].width, c.width);
    EXPECT_EQ(n.core.target, c.target);
  }
}

TEST(Cores, NodesWithoutACore) {
  // A long division has no core; it takes its width from its producer.
  Optimised div(program("k = m / n;"));
  ASSERT_FALSE(div.code);
  // With no core name to search for, the node is found by its operator.
  const Node& n = div.at(div.first("/"));
  EXPECT_EQ(n.attributes.core_name, "");
  EXPECT_EQ(n.attributes.latency, 0);
  EXPECT_EQ(n.outputs[0].width, 32u);
  // The division is the only operation here and has latency 0, so nothing raises the maximum.
  EXPECT_EQ(div.cc.max_latency, 0);

  // Variables named like a built-in function or an inserted node are
  // variables, never cores.
  Optimised named(
      "float aa, b, inv, norm, y;\nvoid main() {\ninv = inv(aa);\nnorm = aa + b;\n"
      "y = norm * b;\n}\n");
  ASSERT_FALSE(named.code) << named.out.str();
  const Node& inv = named.at(named.var("inv"));
  EXPECT_EQ(inv.attributes.core_name, "");
  EXPECT_EQ(inv.attributes.latency, 0);
  // The call and the variable are both named inv. Starting from the variable and following its
  // input reaches the call, which does carry the core.
  EXPECT_EQ(named.at(named.src(named.var("inv"))).attributes.core_name, "fp_inv");
  EXPECT_EQ(named.at(named.var("norm")).attributes.core_name, "");
  // The normaliser feeds input 0 of the product, where the source reads norm, while the variable
  // itself stays without a core.
  EXPECT_EQ(named.at(named.src(named.first("*"), 0)).attributes.core_name, "nfx_normfp1x");
}

TEST(Cores, DotMultipliersAreAnnounced) {
  Optimised g(program("y = a * b + c * d;"));
  ASSERT_FALSE(g.code);
  const std::string out = g.out.str();
  // The message comes once per product and without a separator, so two products print it twice in
  // a row. Matching from this heading to the start of the next one also rules out a third message
  // or other text between them.
  EXPECT_NE(out.find("*** MAP FUNCTIONS ***\ndot multiplierdot multiplier*** BALANCE"),
            std::string::npos);
}

}  // namespace
}  // namespace fpc::test
