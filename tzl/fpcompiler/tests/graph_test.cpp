// The node pool: allocation, growth, look-ups and edges.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "graph.h"

namespace fpc {
namespace {

TEST(NodePool, GrowsByDoublingAndKeepsIndicesAndFields) {
  NodePool pool;
  nfx_new_node_pool(pool);
  EXPECT_EQ(pool.capacity, 10000);
  for (int32_t i = 0; i < 10000; ++i) {
    ASSERT_EQ(nfx_new_node(pool, "n" + std::to_string(i), 1, 1), i);
  }
  pool[5].attributes.type = "Float";
  nfx_link_input(pool, 7, 0, 5, 0);
  nfx_add_consumer(pool, 5, 7, 0);

  int32_t grown = nfx_new_node(pool, "extra", 2, 1);
  EXPECT_EQ(grown, 10000);
  EXPECT_EQ(pool.capacity, 20000);
  EXPECT_EQ(pool[5].name, "n5");
  EXPECT_EQ(pool[5].attributes.type, "Float");
  ASSERT_TRUE(pool[7].inputs[0].source);
  EXPECT_EQ(pool[7].inputs[0].source->source_node, 5);
  EXPECT_EQ(nfx_count_consumers(pool, 5), 1);
  EXPECT_EQ(pool[grown].input_count, 2);
  EXPECT_EQ(pool[grown].inputs.size(), 2u);
  EXPECT_FALSE(pool[grown].inputs[1].constant);
  EXPECT_FALSE(pool[grown].inputs[1].source);
  EXPECT_EQ(nfx_new_node(pool, "next", 1, 1), 10001);
  EXPECT_FALSE(pool[10002].in_use);
}

// A record taken off the free list, from the first block or from one added
// by growth, carries nothing of the list: no link, no attributes, no edges.
TEST(NodePool, TakenRecordsAreBlankBesideTheirShape) {
  NodePool pool;
  nfx_new_node_pool(pool);
  for (int32_t i = 0; i < 10001; ++i) {
    const int32_t index = nfx_new_node(pool, "n", 2, 1);
    if (i != 0 && i != 9999 && i != 10000) continue;
    SCOPED_TRACE(i);
    const Node& n = pool[index];
    EXPECT_TRUE(n.in_use);
    EXPECT_EQ(n.free_link, NFX_NO_NODE);
    EXPECT_EQ(n.variable, 0u);
    EXPECT_EQ(n.attributes.core_name, "");
    EXPECT_EQ(n.attributes.latency, 0);
    EXPECT_EQ(n.attributes.arrival, 0);
    EXPECT_EQ(n.attributes.removed, 0u);
    ASSERT_EQ(n.outputs.size(), 1u);
    EXPECT_TRUE(n.outputs[0].consumers.empty());
    ASSERT_EQ(n.inputs.size(), 2u);
    EXPECT_FALSE(n.inputs[0].source);
  }
}

TEST(NodePool, LookupsAndEdges) {
  NodePool pool;
  nfx_new_node_pool(pool);
  int32_t a = nfx_new_node(pool, "a", 1, 1);
  int32_t b = nfx_new_node(pool, "b", 1, 1);
  int32_t a2 = nfx_new_node(pool, "a", 1, 1);
  pool[a2].variable = 1;
  int32_t op = nfx_new_node(pool, "+", 2, 1);

  EXPECT_EQ(nfx_find_node(pool, "a"), a);  // the lower index
  EXPECT_EQ(nfx_find_variable(pool, "a"), a2);
  EXPECT_EQ(nfx_find_node(pool, "A"), NFX_NO_NODE);
  EXPECT_EQ(nfx_find_node(pool, "missing"), NFX_NO_NODE);

  nfx_link_input(pool, op, 0, a, 0);
  nfx_add_consumer(pool, a, op, 0);
  nfx_link_input(pool, op, 1, a, 0);
  nfx_add_consumer(pool, a, op, 1);
  EXPECT_EQ(nfx_count_consumers(pool, a), 2);
  EXPECT_EQ(pool[a].outputs[0].consumers[1].input, 1);

  // Relinking replaces the link; the old source keeps its consumer entry.
  nfx_link_input(pool, op, 0, b, 0);
  nfx_add_consumer(pool, b, op, 0);
  EXPECT_EQ(pool[op].inputs[0].source->source_node, b);
  EXPECT_EQ(nfx_count_consumers(pool, a), 2);
  EXPECT_EQ(nfx_count_consumers(pool, b), 1);
}

// Growth through several doublings fills blocks only part way and then
// finishes them; every record keeps its index, name and edges, records of a
// block boundary included, and the slots above the last node stay blank.
TEST(NodePool, GrowthAcrossBlocksKeepsEveryRecord) {
  NodePool pool;
  nfx_new_node_pool(pool);
  constexpr int32_t kNodes = 45000;
  for (int32_t i = 0; i < kNodes; ++i) {
    ASSERT_EQ(nfx_new_node(pool, "n" + std::to_string(i), 1, 1), i);
    if (i > 0) {
      nfx_link_input(pool, i, 0, i - 1, 0);
      nfx_add_consumer(pool, i - 1, i, 0);
    }
  }
  EXPECT_EQ(pool.capacity, 80000);
  for (int32_t i = 0; i < kNodes; ++i) {
    const Node& n = pool[i];
    ASSERT_EQ(n.name, "n" + std::to_string(i));
    ASSERT_EQ(n.inputs.size(), 1u);
    ASSERT_EQ(static_cast<bool>(n.inputs[0].source), i > 0);
    if (i > 0) {
      ASSERT_EQ(n.inputs[0].source->source_node, i - 1);
    }
    ASSERT_EQ(nfx_count_consumers(pool, i), i + 1 < kNodes ? 1 : 0);
  }
  for (int32_t i : {kNodes, 49151, 49152, 65535, 65536, 79999}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(pool[i].in_use);
    EXPECT_TRUE(pool[i].name.empty());
    EXPECT_EQ(pool[i].free_link, i + 1 < pool.capacity ? i + 1 : NFX_NO_NODE);
  }
  EXPECT_EQ(nfx_find_node(pool, "n40000"), 40000);

  // A fresh pool in the same object starts over.
  nfx_new_node_pool(pool);
  EXPECT_EQ(pool.capacity, 10000);
  EXPECT_EQ(pool.free_head, 0);
  EXPECT_FALSE(pool[0].in_use);
  EXPECT_EQ(nfx_find_node(pool, "n0"), NFX_NO_NODE);
}

// A copied pool owns its records: changing either leaves the other as it
// was, and both go on handing out the same indices.  A moved-from pool is
// empty.
TEST(NodePool, CopiesAreIndependentAndMovesEmptyTheSource) {
  NodePool pool;
  nfx_new_node_pool(pool);
  for (int32_t i = 0; i < 10005; ++i) nfx_new_node(pool, "n" + std::to_string(i), 2, 1);
  nfx_link_input(pool, 10001, 1, 9000, 0);
  nfx_add_consumer(pool, 9000, 10001, 1);

  NodePool copy = pool;
  EXPECT_EQ(copy.capacity, pool.capacity);
  EXPECT_EQ(copy.free_head, pool.free_head);
  copy[9000].name = "changed";
  copy[9000].attributes.type = "Double";
  nfx_add_consumer(copy, 9000, 10002, 0);
  EXPECT_EQ(pool[9000].name, "n9000");
  EXPECT_EQ(pool[9000].attributes.type, "");
  EXPECT_EQ(nfx_count_consumers(pool, 9000), 1);
  ASSERT_TRUE(copy[10001].inputs[1].source);
  EXPECT_EQ(copy[10001].inputs[1].source->source_node, 9000);
  EXPECT_EQ(nfx_new_node(copy, "c", 1, 1), 10005);
  EXPECT_EQ(nfx_new_node(pool, "p", 1, 1), 10005);
  EXPECT_EQ(pool[10005].name, "p");
  EXPECT_EQ(copy[10005].name, "c");

  copy = pool;  // assignment replaces every record
  EXPECT_EQ(copy[9000].name, "n9000");
  EXPECT_EQ(copy[10005].name, "p");

  NodePool moved = std::move(copy);
  EXPECT_EQ(moved.capacity, 20000);
  EXPECT_EQ(moved[10005].name, "p");
  EXPECT_EQ(copy.capacity, 0);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(copy.free_head, NFX_NO_NODE);
  nfx_new_node_pool(copy);
  EXPECT_EQ(nfx_new_node(copy, "again", 1, 1), 0);
}

}  // namespace
}  // namespace fpc
