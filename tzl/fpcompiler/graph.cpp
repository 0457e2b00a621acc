// Node pool of the data-flow graph.
#include "graph.h"

#include <utility>

#include "big_memory.h"

namespace fpc {

NodePool::NodePool(const NodePool& other) : capacity(other.capacity), free_head(other.free_head) {
  for (std::size_t i = 0; i < other.records_.size(); ++i) records_.emplace_back(other.records_[i]);
}

NodePool::NodePool(NodePool&& other) noexcept
    : capacity(other.capacity), free_head(other.free_head), records_(std::move(other.records_)) {
  other.capacity = 0;
  other.free_head = NFX_NO_NODE;
}

NodePool& NodePool::operator=(NodePool other) noexcept {
  std::swap(capacity, other.capacity);
  std::swap(free_head, other.free_head);
  std::swap(records_, other.records_);
  return *this;
}

void NodePool::cover_capacity() {
  while (records_.size() < static_cast<std::size_t>(capacity)) records_.emplace_back();
}

void NodePool::clear() noexcept {
  records_.clear();
  capacity = 0;
  free_head = NFX_NO_NODE;
}

namespace {

// Threads the records [first, end) into the free list in index order.
void thread_free_list(NodePool& pool, int32_t first) {
  for (int32_t i = first; i < pool.capacity; ++i)
    pool[i].free_link = i + 1 < pool.capacity ? i + 1 : NFX_NO_NODE;
  pool.free_head = first < pool.capacity ? first : NFX_NO_NODE;
}

}  // namespace

void nfx_new_node_pool(NodePool& pool) {
  pool.clear();
  pool.capacity = NodePool::kInitialCapacity;
  pool.cover_capacity();
  thread_free_list(pool, 0);
}

int32_t nfx_new_node(NodePool& pool, const std::string& name, int32_t input_count,
                     int32_t output_count) {
  if (pool.free_head == NFX_NO_NODE) {
    int32_t old_capacity = pool.capacity;
    pool.capacity = old_capacity > 0 ? 2 * old_capacity : NodePool::kInitialCapacity;
    pool.cover_capacity();
    thread_free_list(pool, old_capacity);
  }
  int32_t index = pool.free_head;
  Node& node = pool[index];
  pool.free_head = node.free_link;
  // Records are never given back, so a record off the free list is still as
  // it was made but for its link: it is filled in place, without building a
  // whole empty record to copy over it.
  node.free_link = NFX_NO_NODE;
  node.in_use = true;
  node.name = name;
  node.input_count = input_count;
  node.inputs.resize(static_cast<std::size_t>(input_count > 0 ? input_count : 0));
  node.output_count = output_count;
  node.outputs.resize(static_cast<std::size_t>(output_count > 0 ? output_count : 0));
  return index;
}

int32_t nfx_find_node(const NodePool& pool, const std::string& name) {
  for (int32_t i = 0; i < pool.capacity; ++i)
    if (pool[i].in_use && pool[i].name == name) return i;
  return NFX_NO_NODE;
}

int32_t nfx_find_variable(const NodePool& pool, const std::string& name) {
  for (int32_t i = 0; i < pool.capacity; ++i)
    if (pool[i].in_use && pool[i].variable && pool[i].name == name) return i;
  return NFX_NO_NODE;
}

void nfx_add_consumer(NodePool& pool, int32_t producer, int32_t consumer,
                      int32_t input_index) {
  pool[producer].outputs.at(0).consumers.push_back({consumer, input_index});
}

void nfx_link_input(NodePool& pool, int32_t node, int32_t input_index, int32_t source,
                    int32_t source_output) {
  pool[node].inputs.at(static_cast<std::size_t>(input_index)).source =
      NodeLink{source, source_output, 0};
}

int32_t nfx_count_consumers(const NodePool& pool, int32_t node) {
  const Node& n = pool[node];
  if (n.outputs.empty()) return 0;
  return static_cast<int32_t>(n.outputs[0].consumers.size());
}

}  // namespace fpc
