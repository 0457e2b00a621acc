// Data-flow graph store: the node pool and the node record.  Nodes are
// addressed by their index everywhere.  Nodes are never freed; the optimiser
// marks the nodes it drops as removed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "big_memory.h"

namespace fpc {

// Returned by the look-ups when no node carries the name.
constexpr int32_t NFX_NO_NODE = -1;

struct NodeLink {
  int32_t source_node = 0;
  int32_t source_output = 0;  // always 0: every node has one output
  int64_t reserved = 0;
};

struct NodeInput {
  uint32_t width = 0;      // operand width in bits, set by the optimiser
  uint32_t constant = 0;   // 1 when the operand is a literal of the program
  std::string constant_tag;  // "FLOAT" or "LONG" for a literal, else empty
  double constant_value = 0.0;
  std::optional<NodeLink> source;  // none for constants and unfed inputs
};

struct ConsumerEntry {
  int32_t node = 0;   // consumer node index
  int32_t input = 0;  // the consumer's input index
};

struct NodeOutput {
  uint32_t width = 0;  // result width in bits, set by the optimiser
  std::vector<ConsumerEntry, SmallAllocator<ConsumerEntry>> consumers;  // in insertion order
};

struct NodeAttributes {
  std::string core_name;
  std::string type;  // "Long", "Float", "Double", "XFloat", "YDouble" or ""
  uint32_t assigned = 0;
  int32_t latency = 0;
  int32_t arrival = 0;
  uint32_t normalised = 0;
  int32_t cluster_size = 0;
  uint32_t consumer_count = 0;
  uint32_t removed = 0;
};

struct CoreAttributes {
  uint32_t target = 0;
  uint32_t reserved = 0;
};

// The members are ordered for a compact record: a sweep over the pool reads
// every record, in use or not.
struct Node {
  std::string name;
  std::vector<NodeInput, SmallAllocator<NodeInput>> inputs;
  std::vector<NodeOutput, SmallAllocator<NodeOutput>> outputs;
  NodeAttributes attributes;
  CoreAttributes core;
  int32_t input_count = 0;
  int32_t output_count = 0;
  int32_t free_link = NFX_NO_NODE;
  // 1 on the nodes made for declared variables.  A variable may carry the
  // name of a built-in function or of an operator node; this tells them apart.
  uint32_t variable = 0;
  bool in_use = false;  // a slot is in use exactly when its name is set
};

struct NodePool {
  static constexpr int32_t kInitialCapacity = 10000;

  int32_t capacity = 0;
  int32_t free_head = NFX_NO_NODE;

  NodePool() = default;
  NodePool(const NodePool& other);
  NodePool(NodePool&& other) noexcept;
  NodePool& operator=(NodePool other) noexcept;

  Node& operator[](int32_t index) { return records_[static_cast<std::size_t>(index)]; }
  const Node& operator[](int32_t index) const { return records_[static_cast<std::size_t>(index)]; }
  // Makes records until there is one for every index below the capacity.
  void cover_capacity();
  // Drops every record; the capacity becomes 0.
  void clear() noexcept;

 private:
  // Records never move, so growing the pool adds records instead of
  // copying every one into a larger array; only those below the capacity
  // are made.
  BigArena<Node> records_;
};

// Makes the pool: 10000 empty records threaded into the free list in index
// order.
void nfx_new_node_pool(NodePool& pool);

// Takes the free-list head (growing the pool when the list is empty) and
// makes it a node with the given name and input and output counts.
int32_t nfx_new_node(NodePool& pool, const std::string& name, int32_t input_count,
                     int32_t output_count);

// The lowest in-use index whose name equals `name`, or NFX_NO_NODE.
int32_t nfx_find_node(const NodePool& pool, const std::string& name);

// As nfx_find_node, over the nodes of declared variables only.
int32_t nfx_find_variable(const NodePool& pool, const std::string& name);

// Appends (consumer, input index) to the producer's output-0 consumer list.
void nfx_add_consumer(NodePool& pool, int32_t producer, int32_t consumer,
                      int32_t input_index);

// Gives the node's input a new link to (source, source output), replacing
// any earlier one.
void nfx_link_input(NodePool& pool, int32_t node, int32_t input_index, int32_t source,
                    int32_t source_output);

// Length of the node's output-0 consumer list.
int32_t nfx_count_consumers(const NodePool& pool, int32_t node);

}  // namespace fpc
