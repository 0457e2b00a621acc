// Latency balancing, delay lines, merging of equal inserted nodes, widths,
// and the graphs the optimiser must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "compilation.h"
#include "optimizer_support.h"

namespace fpc::test {
namespace {

TEST(Balancing, ProductPlusSumIsDelayedOnItsShortPath) {
  Optimised g(program("y = a * b + c;"));
  ASSERT_FALSE(g.code);
  EXPECT_EQ(g.cc.max_latency, 16);
  int32_t add = g.first("+");
  EXPECT_EQ(g.at(add).attributes.arrival, 9);
  EXPECT_EQ(g.at(g.var("y")).attributes.arrival, 16);
  auto delays = g.all("delay");
  ASSERT_EQ(delays.size(), 1u);
  const Node& d = g.at(delays[0]);
  EXPECT_EQ(d.attributes.core_name, "nfx_delay");
  EXPECT_EQ(d.attributes.latency, 2);
  EXPECT_EQ(d.outputs[0].width, 45u);
  EXPECT_EQ(d.inputs[0].width, 45u);
  EXPECT_EQ(g.at(g.src(delays[0])).attributes.core_name, "castftox");
  EXPECT_EQ(g.src(g.src(delays[0])), g.var("c"));
  EXPECT_EQ(nfx_first_consumer(d), add);
}

TEST(Balancing, ShallowOutputsArePaddedToTheMaximumLatency) {
  Optimised g(program("y = a * b; z = c; w = p;"));
  ASSERT_FALSE(g.code);
  EXPECT_EQ(g.cc.max_latency, 7);
  for (const char* name : {"z", "w"}) {
    SCOPED_TRACE(name);
    int32_t delay = g.src(g.var(name));
    EXPECT_EQ(g.at(delay).name, "delay");
    EXPECT_EQ(g.at(delay).attributes.latency, 7);
    EXPECT_EQ(g.at(g.var(name)).attributes.arrival, 7);
    // Fed by a datapath input: its widths come from the port.
    EXPECT_EQ(g.at(delay).outputs[0].width, std::string(name) == "w" ? 64u : 32u);
  }
  EXPECT_EQ(g.at(g.src(g.var("y"))).name, "*");
}

TEST(Balancing, DatapathWithoutOperators) {
  Optimised g(program("y = a;"));
  ASSERT_FALSE(g.code);
  EXPECT_EQ(g.cc.max_latency, 0);
  EXPECT_TRUE(g.all("delay").empty());
  const std::string out = g.out.str();
  EXPECT_NE(out.find("*** BALANCE LATENCIES ***\n  Iterations 1 Balances 0 Depth 0\n*** INSERT"),
            std::string::npos);
}

TEST(Balancing, CyclesAreRefused) {
  const char* const bodies[] = {
      "y = y + a;",                      // through an operator
      "y = y;",                          // self-assignment
      "float t; t = z; z = t; y = z;",   // ring of aliases
      "float t; t = a * z; z = t + b;",  // through two statements
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    Optimised g(program(body));
    EXPECT_EQ(g.code, 1);
    const std::string out = g.out.str();
    EXPECT_NE(out.find("*** BALANCE LATENCIES ***\nDFG9: Variable "), std::string::npos);
    EXPECT_NE(out.find(" is computed from its own value\n"), std::string::npos);
  }
  Optimised named(program("y = y + a;"));
  EXPECT_NE(named.out.str().find("DFG9: Variable y is"), std::string::npos);
}

TEST(Redundancy, ConversionsOfOneInputIntoThreeMultipliersMerge) {
  Optimised g(
      "float a, b, c, d, x, y, z;\nvoid main() {\nx = a * b; y = a * c; z = a * d;\n}\n");
  ASSERT_FALSE(g.code);
  const std::string out = g.out.str();
  EXPECT_NE(out.find("*** REMOVE REDUNDANT NODES ***\n"
                     "  Replace 11 with 10  Connect 8,0 to 10  \n"
                     "  Replace 12 with 10  Connect 9,0 to 10  \n"
                     "*** ASSIGN"),
            std::string::npos);
  EXPECT_EQ(g.at(11).attributes.removed, 1u);
  EXPECT_EQ(g.at(12).attributes.removed, 1u);
  EXPECT_EQ(g.readers(10), 3);
  for (const char* v : {"x", "y", "z"}) EXPECT_EQ(g.src(g.src(g.var(v)), 0), 10);
}

TEST(Redundancy, WhatMergesAndWhatStays) {
  // One multiplier and one adder need different operand forms.
  Optimised mixed(program("y = a * b; z = a + c;"));
  ASSERT_FALSE(mixed.code);
  int32_t casts_of_a = 0;
  for (int32_t cast : mixed.all("castftox")) casts_of_a += mixed.src(cast) == mixed.var("a");
  EXPECT_EQ(casts_of_a, 2);

  // IEEE results merge whoever reads them.
  Optimised ieee(program("float t; t = a + b; y = t; z = t;"));
  ASSERT_FALSE(ieee.code);
  EXPECT_EQ(ieee.all("castxtof").size(), 1u);
  EXPECT_EQ(ieee.src(ieee.var("y")), ieee.src(ieee.var("z")));

  // Equal delay lines on one value merge.
  Optimised delays(program("y = a * b; z = c; e = c;"));
  ASSERT_FALSE(delays.code);
  ASSERT_EQ(delays.all("delay").size(), 1u);
  EXPECT_EQ(delays.src(delays.var("z")), delays.src(delays.var("e")));

  // Normalisers merge only into the same operand form.
  Optimised two_products(program("float t; t = a + b; y = t * c; z = t * d;"));
  ASSERT_FALSE(two_products.code);
  EXPECT_EQ(two_products.all("nfx_normfp1x").size(), 1u);
  Optimised product_and_quotient(program("float t; t = a + b; y = t * c; z = t / d;"));
  ASSERT_FALSE(product_and_quotient.code);
  EXPECT_EQ(product_and_quotient.all("nfx_normfp1x").size(), 2u);
}

// Delay lines behind delay lines: once the first two merge, the second
// two read one value and merge too, if they are equal.
TEST(Redundancy, MergedDelaysLetTheirReadersMerge) {
  struct Case {
    int32_t second_latencies[2];
    const char* lines;
  };
  const Case cases[] = {
      {{3, 3},
       "  Replace 2 with 1  Connect 4 to 1  \n"
       "  Replace 4 with 3  Connect 6 to 3  \n"},
      {{3, 4}, "  Replace 2 with 1  Connect 4 to 1  \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second_latencies[1]);
    std::ostringstream out;
    std::ostringstream err;
    Compilation cc(out, err);
    nfx_new_node_pool(cc.pool);
    NodePool& pool = cc.pool;
    // x, then two delays of x, a delay behind each, and a reader of each.
    const int32_t x = nfx_new_node(pool, "x", 1, 1);
    int32_t chain[3][2];
    const char* names[3] = {"delay", "delay", "+"};
    for (int32_t level = 0; level < 3; ++level)
      for (int32_t k = 0; k < 2; ++k) chain[level][k] = nfx_new_node(pool, names[level], 1, 1);
    for (int32_t k = 0; k < 2; ++k) {
      int32_t source = x;
      for (int32_t level = 0; level < 3; ++level) {
        const int32_t node = chain[level][k];
        nfx_link_input(pool, node, 0, source, 0);
        nfx_add_consumer(pool, source, node, 0);
        pool[node].outputs[0].width = 32;
        source = node;
      }
      pool[chain[0][k]].attributes.latency = 2;
      pool[chain[1][k]].attributes.latency = c.second_latencies[k];
    }
    ASSERT_EQ(chain[2][1], 6);
    nfx_remove_redundant_nodes(cc);
    EXPECT_EQ(out.str(), c.lines);
    const bool both = c.second_latencies[0] == c.second_latencies[1];
    EXPECT_EQ(pool[chain[1][1]].attributes.removed, both ? 1u : 0u);
    EXPECT_EQ(nfx_source(pool[chain[2][1]], 0), both ? chain[1][0] : chain[1][1]);
  }
}

TEST(Redundancy, ConversionsForDifferentOperandFormsStayApartBehindDelays) {
  // c converted for a multiplier and, behind a delay, for an adder: the
  // forms differ although both conversions are read by delay lines.
  Optimised g(program("y = (a * 2 + b) * c; z = a * 3 * 4 + c;"));
  ASSERT_FALSE(g.code) << g.out.str();
  for (int32_t cast : g.all("castftox")) {
    if (g.src(cast) != g.var("c")) continue;
    int32_t reader = nfx_first_consumer(g.at(cast));
    while (g.at(reader).name == "delay") reader = nfx_first_consumer(g.at(reader));
    const uint32_t expected = g.at(reader).name == "*" ? 1u : 0u;
    EXPECT_EQ(g.at(cast).core.target, expected) << "conversion " << cast;
  }
}

TEST(BusWidths, PortsAliasesAndLiterals) {
  Optimised g(program("float t; double s; w = a; k = m; t = a + b; y = t; s = p + q; r = s;"));
  ASSERT_FALSE(g.code);
  EXPECT_EQ(g.at(g.var("a")).inputs[0].width, 32u);
  EXPECT_EQ(g.at(g.var("w")).outputs[0].width, 64u);
  EXPECT_EQ(g.at(g.var("m")).inputs[0].width, 32u);
  EXPECT_EQ(g.at(g.var("t")).outputs[0].width, 45u);
  EXPECT_EQ(g.at(g.var("s")).outputs[0].width, 80u);

  Optimised wide(program("float t; t = a + b; y = t;"), {"-mm", "36"});
  EXPECT_EQ(wide.at(wide.var("t")).outputs[0].width, 49u);

  // A variable assigned a literal has its own type's width.
  Optimised literal(program("float t; t = 3.0; y = t + a;"));
  ASSERT_FALSE(literal.code);
  EXPECT_EQ(literal.at(literal.var("t")).outputs[0].width, 32u);
  for (int32_t i = 0; i < literal.cc.pool.capacity; ++i) {
    const Node& n = literal.at(i);
    if (n.in_use && !n.attributes.removed) {
      EXPECT_NE(n.outputs[0].width, 0u) << n.name;
    }
  }
}

TEST(BusWidths, PortsOfOtherTypesAreRefused) {
  Optimised g("int i; float a, y;\nvoid main() {\ny = a;\n}\n");
  EXPECT_EQ(g.code, 1);
  const std::string out = g.out.str();
  const std::string last = "*** ASSIGN REMAINING BUS ATTRIBUTES ***\nUnsupported I/O Type";
  ASSERT_GE(out.size(), last.size());
  EXPECT_EQ(out.substr(out.size() - last.size()), last);
}

TEST(Program, ReportsTheLatencyOrTheRefusal) {
  RunResult ok = run_compiler({"dot.c"}, {{"dot.c", program("y = a * b + c;")}});
  EXPECT_EQ(ok.status, 0);
  EXPECT_NE(ok.out.find(" Maximum Latency 16    \n"), std::string::npos);

  RunResult ring = run_compiler({"ring.c"}, {{"ring.c", program("y = y * a;")}});
  EXPECT_EQ(ring.status, 1);
  EXPECT_EQ(ring.out.find("Maximum Latency"), std::string::npos);
}

// The balancing lines tell how many arrivals each sweep over the pool in
// index order raised; a pass that skips nodes must still tell the counts of
// visiting every node.  Random graphs whose edges run both up and down the
// pool, checked against such plain sweeps.
struct SweepReference {
  std::string lines;
  int32_t depth = 0;
  std::vector<int32_t> arrivals;
};

SweepReference sweep_every_node(NodePool pool) {
  SweepReference ref;
  std::ostringstream lines;
  int32_t raises;
  int32_t sweeps = 0;
  do {
    ++sweeps;
    raises = 0;
    for (int32_t i = 0; i < pool.capacity; ++i) {
      Node& n = pool[i];
      if (!n.in_use) continue;
      for (int32_t k = 0; k < 2; ++k) {
        int32_t source = nfx_source(n, k);
        if (source == NFX_NO_NODE) continue;
        int32_t candidate = pool[source].attributes.arrival + n.attributes.latency;
        if (n.attributes.arrival < candidate) {
          n.attributes.arrival = candidate;
          ++raises;
        }
        ref.depth = std::max(ref.depth, candidate);
      }
    }
    lines << "  Iterations " << sweeps << " Balances " << raises << " Depth " << ref.depth << "\n";
  } while (raises != 0);
  ref.lines = lines.str();
  for (int32_t i = 0; i < pool.capacity; ++i) ref.arrivals.push_back(pool[i].attributes.arrival);
  return ref;
}

// Balances the graph of cc and checks the lines it wrote to out, the depth
// and every arrival against visiting every node in every sweep.
void expect_balanced_as_every_node_sweep(Compilation& cc, const std::ostringstream& out) {
  const SweepReference ref = sweep_every_node(cc.pool);
  nfx_balance_latencies(cc);
  EXPECT_EQ(out.str(), ref.lines);
  EXPECT_EQ(cc.max_latency, ref.depth);
  for (int32_t i = 0; i < cc.pool.capacity; ++i)
    ASSERT_EQ(cc.pool[i].attributes.arrival, ref.arrivals[static_cast<std::size_t>(i)]) << i;
}

TEST(Balancing, SweepCountsMatchVisitingEveryNode) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::ostringstream out;
    std::ostringstream err;
    Compilation cc(out, err);
    nfx_new_node_pool(cc.pool);
    const int32_t count = 2 + static_cast<int32_t>(rng() % 300);
    // A value may read only values earlier in `order`, which is shuffled
    // against the pool's index order.
    std::vector<int32_t> order(static_cast<std::size_t>(count));
    auto pick = [&rng](uint32_t below) { return static_cast<int32_t>(rng() % below); };
    for (int32_t& node : order) {
      node = nfx_new_node(cc.pool, "+", 1 + pick(3), 1);
      cc.pool[node].attributes.latency = pick(6);
      cc.pool[node].attributes.arrival = pick(3);
    }
    std::shuffle(order.begin(), order.end(), rng);
    for (int32_t p = 1; p < count; ++p) {
      const int32_t node = order[static_cast<std::size_t>(p)];
      for (int32_t k = 0; k < cc.pool[node].input_count; ++k) {
        const int32_t kind = pick(5);
        if (kind == 0) continue;  // unfed
        if (kind == 1) {
          cc.pool[node].inputs[static_cast<std::size_t>(k)].constant = 1;
          continue;
        }
        // Mostly recent values, so that chains grow long.
        const int32_t back = 1 + pick(std::min<uint32_t>(static_cast<uint32_t>(p), 6));
        const int32_t source = order[static_cast<std::size_t>(p - back)];
        nfx_link_input(cc.pool, node, k, source, 0);
        nfx_add_consumer(cc.pool, source, node, k);
      }
    }
    expect_balanced_as_every_node_sweep(cc, out);
  }
}

// Chains laid out in set patterns over the pool: reads of the node just
// before (which must see its arrival of this sweep) and just after (which
// must see that of the last sweep) inside small groups of neighbours,
// stretches of nodes with one operand next to nodes with two, and chains
// that climb one node per sweep down the pool, so that late sweeps raise
// few nodes.  Each checked against the plain sweeps.
TEST(Balancing, SweepCountsMatchOnLaidOutChains) {
  constexpr int32_t kCount = 261;
  struct Layout {
    const char* name;
    int32_t (*node_at)(int32_t step);  // the pool index of the chain's step
  };
  const Layout layouts[] = {
      {"up the pool", [](int32_t step) { return step; }},
      {"down the pool", [](int32_t step) { return kCount - 1 - step; }},
      {"groups of eight turned round",
       [](int32_t step) {
         const int32_t turned = step / 8 * 8 + 7 - step % 8;
         return turned < kCount ? turned : step;
       }},
      {"scattered", [](int32_t step) { return step * 37 % kCount; }},
      {"down and up in turn",
       [](int32_t step) { return step % 2 == 0 ? step / 2 : kCount - 1 - step / 2; }},
  };
  struct RestoreWide {
    ~RestoreWide() { nfx_wide_sweeps = true; }
  } restore;
  for (bool wide : {true, false}) {
    for (const Layout& layout : layouts) {
      for (int32_t reach : {1, 2, 9}) {
        SCOPED_TRACE(std::string(layout.name) + ", second operand " + std::to_string(reach) +
                     " steps back" + (wide ? "" : ", one node at a time"));
        nfx_wide_sweeps = wide;
        std::ostringstream out;
        std::ostringstream err;
        Compilation cc(out, err);
        nfx_new_node_pool(cc.pool);
        std::vector<int32_t> nodes;
        for (int32_t i = 0; i < kCount; ++i) nodes.push_back(nfx_new_node(cc.pool, "+", 2, 1));
        auto node = [&](int32_t step) { return nodes[static_cast<std::size_t>(layout.node_at(step))]; };
        auto link = [&](int32_t step, int32_t input, int32_t source_step) {
          nfx_link_input(cc.pool, node(step), input, node(source_step), 0);
          nfx_add_consumer(cc.pool, node(source_step), node(step), input);
        };
        for (int32_t step = 0; step < kCount; ++step) {
          cc.pool[node(step)].attributes.latency = 1 + step % 3;
          if (step >= 1) link(step, 0, step - 1);
          // Stretches of 24 steps with a second operand, then 24 without.
          if (step >= reach && step / 24 % 2 == 0) link(step, 1, step - reach);
        }
        expect_balanced_as_every_node_sweep(cc, out);
      }
    }
  }
}

}  // namespace
}  // namespace fpc::test
