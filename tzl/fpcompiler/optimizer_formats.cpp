// Number formats of the graph: promotion of arithmetic to the internal
// formats, conversions where formats meet, and the normalisers that bound
// unnormalised adder clusters and feed multipliers and dividers.
#include <algorithm>
#include <vector>

#include "compilation.h"
#include "optimizer.h"

namespace fpc {

namespace {

bool is_complex(const std::string& type) { return nfx_text_is(type, "XFloat") || nfx_text_is(type, "YDouble"); }

// Follows input 0 from an alias through further aliases to the node that
// computes the value.  Returns NFX_NO_NODE for a ring of aliases, which has
// no producer (the latency balancing reports it).
int32_t alias_producer(const NodePool& pool, int32_t alias) {
  int32_t at = alias;
  for (int32_t steps = 0; steps <= pool.capacity; ++steps) {
    int32_t next = nfx_source(pool[at], 0);
    if (next == NFX_NO_NODE) return NFX_NO_NODE;
    if (pool[next].attributes.assigned == 0) return next;
    at = next;
  }
  return NFX_NO_NODE;
}

// The multiplier or divider delivers the consumer's format itself.
bool delivers_own_output(const Node& p, const Node& c) {
  const std::string& pt = p.attributes.type;
  const std::string& ct = c.attributes.type;
  if (nfx_is_multiplier(p) && nfx_text_is(pt, "XFloat") && nfx_text_is(ct, "Float")) return true;
  if (!p.variable && nfx_text_is(p.name, "*") && nfx_text_is(pt, "Float") && nfx_text_is(ct, "XFloat")) return true;
  if (nfx_is_multiplier(p) && nfx_text_is(pt, "YDouble") && nfx_text_is(ct, "Double")) return true;
  return false;
}

}  // namespace

void nfx_insert_type_conversions(Compilation& cc) {
  NodePool& pool = cc.pool;

  // 1. Arithmetic that something reads works in the internal formats.
  for (int32_t i = 0; i < pool.capacity; ++i) {
    Node& n = pool[i];
    if (!n.in_use || nfx_is_datapath_input(n) || nfx_is_sink(n)) continue;
    if (!nfx_is_adder(n) && !nfx_is_multiplier(n)) continue;
    if (nfx_text_is(n.attributes.type, "Float"))
      n.attributes.type = "XFloat";
    else if (nfx_text_is(n.attributes.type, "Double"))
      n.attributes.type = "YDouble";
  }

  // 2. Aliases take the internal format of a producer of their own
  // precision; one of another type holds its declared type, as in C (a
  // long holds the sum's integer part, a float the double rounded).
  for (int32_t i = 0; i < pool.capacity; ++i) {
    const Node& n = pool[i];
    if (!n.in_use || nfx_is_datapath_input(n) || nfx_is_sink(n) || n.attributes.assigned != 1)
      continue;
    int32_t producer = alias_producer(pool, i);
    if (producer == NFX_NO_NODE) continue;
    const std::string& type = pool[producer].attributes.type;
    const std::string& declared = n.attributes.type;
    if ((nfx_text_is(type, "XFloat") && (nfx_text_is(declared, "Float") || nfx_text_is(declared, "XFloat"))) ||
        (nfx_text_is(type, "YDouble") && (nfx_text_is(declared, "Double") || nfx_text_is(declared, "YDouble"))))
      pool[i].attributes.type = type;
  }

  // 3. A product of two datapath inputs read only by one single-precision
  // adder is a dot-product multiplier, which takes IEEE single operands directly.
  if (cc.settings.dot_product_level > 0) {
    auto qualifies = [&pool](int32_t i) {
      const Node& n = pool[i];
      if (!n.in_use || n.variable || !nfx_text_is(n.name, "*") || !nfx_text_is(n.attributes.type, "XFloat")) return false;
      if (n.inputs.size() < 2 || n.inputs[0].constant || n.inputs[1].constant) return false;
      int32_t s0 = nfx_source(n, 0);
      int32_t s1 = nfx_source(n, 1);
      if (s0 == NFX_NO_NODE || s1 == NFX_NO_NODE) return false;
      if (!nfx_is_datapath_input(pool[s0]) || !nfx_is_datapath_input(pool[s1])) return false;
      // The adder is a single-precision one: a product read by a double
      // adder reaches it through a conversion of its XFloat value.
      int32_t first = nfx_first_consumer(n);
      return first != NFX_NO_NODE && nfx_is_adder(pool[first]) &&
             nfx_text_is(pool[first].attributes.type, "XFloat") && n.attributes.consumer_count == 1;
    };
    std::vector<int32_t> products;
    for (int32_t i = 0; i < pool.capacity; ++i)
      if (qualifies(i)) products.push_back(i);
    for (int32_t i : products) {
      // From level 2 on the dot-product multiplier delivers sign and
      // magnitude, which only the dot-product adder reads: its adder must
      // sum two such products.
      if (cc.settings.dot_product_level >= 2) {
        const Node& adder = pool[nfx_first_consumer(pool[i])];
        bool paired = true;
        for (int32_t k = 0; k < 2; ++k) {
          int32_t source = nfx_source(adder, k);
          paired = paired && source != NFX_NO_NODE &&
                   std::find(products.begin(), products.end(), source) != products.end();
        }
        if (!paired) continue;
      }
      pool[i].attributes.type = "Float";
    }
  }

  // 4. A conversion on every edge whose ends differ in type.  Inserted
  // nodes take higher slots and are visited by this same sweep.
  for (int32_t p = 0; p < pool.capacity; ++p) {
    if (!pool[p].in_use || nfx_is_sink(pool[p])) continue;
    // (Not to the exponent of ldexp, which is converted to a Long below.)
    if (pool[p].outputs[0].consumers.size() == 1 &&
        !(nfx_text_is(pool[nfx_first_consumer(pool[p])].name, "ldexp") &&
          pool[p].outputs[0].consumers[0].input == 0) &&
        delivers_own_output(pool[p], pool[nfx_first_consumer(pool[p])]))
      continue;
    for (std::size_t e = 0; e < pool[p].outputs[0].consumers.size(); ++e) {
      const ConsumerEntry entry = pool[p].outputs[0].consumers[e];
      const std::string from = pool[p].attributes.type;
      // The exponent of ldexp (its input 0) is an integer whatever the
      // value's type: a Long, or converted to one.
      const Node& reader = pool[entry.node];
      const bool exponent = nfx_text_is(reader.name, "ldexp") && entry.input == 0;
      const std::string to = exponent ? std::string("Long") : reader.attributes.type;
      if (from == to) continue;
      std::string conversion = "castatoa";
      conversion[4] = nfx_type_letter(cc, from);
      conversion[7] = nfx_type_letter(cc, to);
      int32_t cast = nfx_insert_node(pool, p, "cast", e, entry.node, entry.input);
      pool[cast].attributes.type = to;
      pool[cast].attributes.core_name = conversion;
      pool[cast].attributes.normalised =
          nfx_text_is(conversion, "castxtoy") || nfx_text_is(conversion, "castytox") ? 0 : 1;
    }
  }
}

void nfx_renormalize_complex_clusters(Compilation& cc) {
  NodePool& pool = cc.pool;
  const int32_t limit = cc.settings.max_cluster_size;

  // What a pass reads of each node, in flat tables.  A closed cluster
  // changes only the closed adder, the readers it feeds and the normalisers
  // put between them: their entries are made again, and every size starts
  // over from its value before the first pass (1 for a node in use).
  enum : char { kOther, kAssigned, kAdder };
  constexpr int32_t kAbsent = -2;  // no such input: adds nothing to a sum
  constexpr int32_t kUnit = -3;    // a constant or unfed input: counts 1
  std::vector<char> kind;
  std::vector<int32_t> operand;  // two a node
  std::vector<int32_t> size;
  std::vector<int32_t> start_size;
  auto cover = [&] {
    const std::size_t count = static_cast<std::size_t>(pool.capacity);
    kind.resize(count, kOther);
    operand.resize(2 * count, kAbsent);
    start_size.resize(count, 0);
  };
  auto tabulate = [&](int32_t i) {
    const Node& n = pool[i];
    const std::size_t at = static_cast<std::size_t>(i);
    kind[at] = kOther;
    operand[2 * at] = kAbsent;
    operand[2 * at + 1] = kAbsent;
    start_size[at] = 0;
    if (!n.in_use) return;
    start_size[at] = 1;
    if (n.attributes.assigned == 1) {
      kind[at] = kAssigned;
      if (!n.attributes.normalised && !n.inputs.empty() && !n.inputs[0].constant) {
        const int32_t source = nfx_source(n, 0);
        if (source != NFX_NO_NODE) operand[2 * at] = source;
      }
    } else if (nfx_is_adder(n) && !nfx_text_is(n.attributes.type, "Long")) {
      // A Long sum is exact at any size: it is never normalised.
      kind[at] = kAdder;
      if (n.attributes.normalised) {
        operand[2 * at] = kUnit;  // a normalised sum starts a cluster of 1
        return;
      }
      for (int32_t k = 0; k < 2 && static_cast<std::size_t>(k) < n.inputs.size(); ++k) {
        const int32_t source = n.inputs[static_cast<std::size_t>(k)].constant ? NFX_NO_NODE
                                                                              : nfx_source(n, k);
        operand[2 * at + static_cast<std::size_t>(k)] = source == NFX_NO_NODE ? kUnit : source;
      }
    }
  };
  auto contribution = [&](int32_t input) {
    return input == kAbsent ? 0 : input == kUnit ? 1 : size[static_cast<std::size_t>(input)];
  };
  cover();
  for (int32_t i = 0; i < pool.capacity; ++i) tabulate(i);
  size = start_size;
  // The nodes a pass visits, in index order.  Closing a cluster makes no
  // node an adder or an assignment, nor the reverse.
  std::vector<int32_t> visited;
  for (int32_t i = 0; i < pool.capacity; ++i)
    if (kind[static_cast<std::size_t>(i)] != kOther) visited.push_back(i);

  int32_t passes = 0;
  int32_t before_last = 0;  // largest size raised in the pass before the last
  int32_t last = 0;         // largest size raised in the last pass
  std::vector<int32_t> changed;
  for (;;) {
    ++passes;
    if (before_last > 0 && before_last > last) break;
    before_last = last;
    last = 0;

    for (const int32_t i : visited) {
      const std::size_t at = static_cast<std::size_t>(i);
      int32_t m = 1;
      if (kind[at] == kAssigned) {
        if (operand[2 * at] >= 0) m = size[static_cast<std::size_t>(operand[2 * at])];
      } else {
        m = contribution(operand[2 * at]) + contribution(operand[2 * at + 1]);
      }
      if (m > size[at]) {
        size[at] = m;
        last = std::max(last, m);
      }
      if (kind[at] == kAdder && m >= limit) {
        // Close the cluster: normalise the sum before it is added again.
        pool[i].attributes.normalised = 1;
        changed.assign(1, i);
        for (std::size_t e = 0; e < pool[i].outputs[0].consumers.size(); ++e) {
          const ConsumerEntry entry = pool[i].outputs[0].consumers[e];
          const Node& c = pool[entry.node];
          if (!nfx_is_adder(c) && c.attributes.assigned != 1) continue;
          int32_t norm = nfx_insert_node(pool, i, "norm", e, entry.node, entry.input);
          pool[norm].attributes.normalised = 1;
          changed.push_back(entry.node);
          changed.push_back(norm);
        }
        cover();
        for (const int32_t j : changed) tabulate(j);
        size = start_size;
        before_last = 0;
        last = 0;
        break;
      }
    }
    if (passes == 100) break;
  }
  for (int32_t i = 0; i < pool.capacity; ++i)
    if (pool[i].in_use) pool[i].attributes.cluster_size = size[static_cast<std::size_t>(i)];
}

void nfx_insert_normalizations(Compilation& cc) {
  NodePool& pool = cc.pool;
  for (int32_t p = 0; p < pool.capacity; ++p) {
    if (!pool[p].in_use || nfx_is_sink(pool[p])) continue;
    // An adder's sum stays in the adder form even when its cluster was
    // closed; multipliers and dividers need their own operand format.
    if (pool[p].attributes.normalised && !nfx_is_adder(pool[p])) continue;
    for (std::size_t e = 0; e < pool[p].outputs[0].consumers.size(); ++e) {
      const ConsumerEntry entry = pool[p].outputs[0].consumers[e];
      const Node& producer = pool[p];
      const Node& c = pool[entry.node];
      if (!nfx_is_multiplier(c)) continue;
      const std::string& pt = producer.attributes.type;
      const std::string& ct = c.attributes.type;
      if (nfx_is_multiplier(producer) && is_complex(pt) && pt == ct) continue;
      if (nfx_text_is(pt, "Long") || nfx_text_is(pt, "Float") || nfx_text_is(pt, "Double")) continue;
      int32_t norm = nfx_insert_node(pool, p, "norm", e, entry.node, entry.input);
      pool[norm].attributes.normalised = 1;
    }
  }
}

}  // namespace fpc
