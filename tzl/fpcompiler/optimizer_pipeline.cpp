// Pipeline balancing and the last clean-up: arrivals and the maximum
// latency, delay lines on early edges and in front of outputs, merging of
// equal inserted nodes, and the widths of ports and of everything left.
#include <ostream>
#include <vector>

#include "compilation.h"
#include "optimizer.h"

namespace fpc {

namespace {

// Ends the compilation when a value depends on itself: such a graph has no
// pipeline schedule (its arrivals would grow without end).  Depth-first
// over the input links, iteratively, since chains may be long.
void reject_cycles(Compilation& cc) {
  NodePool& pool = cc.pool;
  enum : char { kNew, kOpen, kDone };
  std::vector<char> state(static_cast<std::size_t>(pool.capacity), kNew);
  struct Frame {
    int32_t node;
    int32_t next_input;
  };
  std::vector<Frame> stack;
  for (int32_t root = 0; root < pool.capacity; ++root) {
    if (!pool[root].in_use || state[static_cast<std::size_t>(root)] != kNew) continue;
    stack.push_back({root, 0});
    state[static_cast<std::size_t>(root)] = kOpen;
    while (!stack.empty()) {
      Frame& top = stack.back();
      const Node& n = pool[top.node];
      if (top.next_input >= static_cast<int32_t>(n.inputs.size())) {
        state[static_cast<std::size_t>(top.node)] = kDone;
        stack.pop_back();
        continue;
      }
      int32_t source = nfx_source(n, top.next_input++);
      if (source == NFX_NO_NODE) continue;
      char& seen = state[static_cast<std::size_t>(source)];
      if (seen == kNew) {
        seen = kOpen;
        stack.push_back({source, 0});
      } else if (seen == kOpen) {
        // The open frames from `source` up are the cycle; name a variable
        // on it (every cycle runs through an assigned variable).
        std::string name = pool[source].name;
        for (std::size_t f = stack.size(); f-- > 0;) {
          if (pool[stack[f].node].variable) name = pool[stack[f].node].name;
          if (stack[f].node == source) break;
        }
        nfx_fatal(cc, cc.out, "DFG9: Variable " + name + " is computed from its own value",
                  true);
      }
    }
  }
}

uint32_t port_width(const std::string& type) {
  if (type == "Float" || type == "Long") return 32;
  if (type == "Double") return 64;
  return 0;
}

void set_widths(Node& n, uint32_t width) {
  for (NodeInput& in : n.inputs) in.width = width;
  if (!n.outputs.empty()) n.outputs[0].width = width;
}

uint32_t input_width(const Node& n) { return n.inputs.empty() ? 0 : n.inputs[0].width; }
uint32_t output_width(const Node& n) { return n.outputs.empty() ? 0 : n.outputs[0].width; }

// Moves j's reader to i; j stays in the pool, marked removed.
void merge(Compilation& cc, int32_t j, int32_t i, bool show_input) {
  NodePool& pool = cc.pool;
  cc.out << "  Replace " << j << " with " << i << "  ";
  pool[j].attributes.removed = 1;
  const ConsumerEntry reader = pool[j].outputs[0].consumers.front();
  nfx_link_input(pool, reader.node, reader.input, i, 0);
  nfx_add_consumer(pool, i, reader.node, reader.input);
  if (show_input)
    cc.out << "Connect " << reader.node << "," << reader.input << " to " << i << "  \n";
  else
    cc.out << "Connect " << reader.node << " to " << i << "  \n";
}

bool inserted(const Node& n, const char* name) {
  return n.in_use && !n.variable && n.name == name && !n.attributes.removed;
}

bool same_first_consumer_name(const NodePool& pool, const Node& a, const Node& b) {
  int32_t ca = nfx_first_consumer(a);
  int32_t cb = nfx_first_consumer(b);
  return ca != NFX_NO_NODE && cb != NFX_NO_NODE && pool[ca].name == pool[cb].name;
}

}  // namespace

void nfx_balance_latencies(Compilation& cc) {
  reject_cycles(cc);
  NodePool& pool = cc.pool;
  cc.max_latency = 0;
  int32_t sweeps = 0;
  int32_t raises;
  do {
    ++sweeps;
    raises = 0;
    for (int32_t i = 0; i < pool.capacity; ++i) {
      Node& n = pool[i];
      if (!n.in_use) continue;
      for (int32_t k = 0; k < 2 && static_cast<std::size_t>(k) < n.inputs.size(); ++k) {
        int32_t source = nfx_source(n, k);
        if (source == NFX_NO_NODE) continue;
        int32_t candidate = pool[source].attributes.arrival + n.attributes.latency;
        if (n.attributes.arrival < candidate) {
          n.attributes.arrival = candidate;
          ++raises;
        }
        if (candidate > cc.max_latency) cc.max_latency = candidate;
      }
    }
    cc.out << "  Iterations " << sweeps << " Balances " << raises << " Depth "
           << cc.max_latency << "\n";
  } while (raises != 0);
}

void nfx_insert_delays(Compilation& cc) {
  NodePool& pool = cc.pool;
  for (int32_t p = 0; p < pool.capacity; ++p) {
    if (!pool[p].in_use || nfx_is_sink(pool[p])) continue;
    for (std::size_t e = 0; e < pool[p].outputs[0].consumers.size(); ++e) {
      const ConsumerEntry entry = pool[p].outputs[0].consumers[e];
      const Node& c = pool[entry.node];
      const bool output = nfx_is_sink(c);
      const int32_t slack = output ? cc.max_latency - c.attributes.arrival
                                   : c.attributes.arrival - pool[p].attributes.arrival -
                                         c.attributes.latency;
      if (slack == 0) continue;
      const int32_t delay = nfx_insert_node(pool, p, "delay", e, entry.node, entry.input);
      Node& d = pool[delay];
      set_widths(d, output_width(pool[p]));
      d.attributes.core_name = "nfx_delay";
      d.attributes.latency = slack;
      if (output) {
        d.attributes.arrival = cc.max_latency;
        pool[entry.node].attributes.arrival = cc.max_latency;
      } else {
        d.attributes.arrival = pool[p].attributes.arrival + slack;
      }
    }
  }
}

void nfx_remove_redundant_nodes(Compilation& cc) {
  NodePool& pool = cc.pool;

  // A. Conversions of one value into the same form.  Beside the conversion
  // name the target and latency must agree too: a conversion followed by a
  // delay line names the delay as its reader, not the core whose operand
  // form it was made for.
  for (int32_t i = 0; i < pool.capacity; ++i) {
    if (!inserted(pool[i], "cast")) continue;
    const std::string& type = pool[i].attributes.type;
    const bool complex = type == "XFloat" || type == "YDouble";
    if (!complex && type != "Float" && type != "Double") continue;
    for (int32_t j = i + 1; j < pool.capacity; ++j) {
      const Node& a = pool[i];
      const Node& b = pool[j];
      if (!inserted(b, "cast") || b.attributes.core_name != a.attributes.core_name) continue;
      if (nfx_source(b, 0) != nfx_source(a, 0)) continue;
      if (b.core.target != a.core.target || b.attributes.latency != a.attributes.latency)
        continue;
      if (complex && !same_first_consumer_name(pool, a, b)) continue;
      merge(cc, j, i, true);
    }
  }

  // B. Normalisers of one value into the same form.
  for (int32_t i = 0; i < pool.capacity; ++i) {
    const Node& a = pool[i];
    if (!a.in_use || a.variable || a.attributes.removed) continue;
    if (a.attributes.core_name != "nfx_normfp1x" && a.attributes.core_name != "nfx_normfp2x")
      continue;
    for (int32_t j = i + 1; j < pool.capacity; ++j) {
      const Node& b = pool[j];
      if (!b.in_use || b.variable || b.attributes.removed) continue;
      if (b.attributes.core_name != pool[i].attributes.core_name) continue;
      if (nfx_source(b, 0) != nfx_source(pool[i], 0) || b.core.target != pool[i].core.target)
        continue;
      merge(cc, j, i, false);
    }
  }

  // C. Equal delay lines on one value.
  for (int32_t i = 0; i < pool.capacity; ++i) {
    if (!inserted(pool[i], "delay")) continue;
    for (int32_t j = i + 1; j < pool.capacity; ++j) {
      const Node& a = pool[i];
      const Node& b = pool[j];
      if (!inserted(b, "delay") || nfx_source(b, 0) != nfx_source(a, 0)) continue;
      if (b.attributes.latency != a.attributes.latency || output_width(b) != output_width(a))
        continue;
      merge(cc, j, i, false);
    }
  }
}

void nfx_assign_bus_attributes(Compilation& cc) {
  NodePool& pool = cc.pool;
  for (int32_t i = 0; i < pool.capacity; ++i) {
    Node& n = pool[i];
    if (!n.in_use || (!nfx_is_datapath_input(n) && !nfx_is_sink(n))) continue;
    uint32_t width = port_width(n.attributes.type);
    if (width == 0) nfx_fatal(cc, cc.out, "Unsupported I/O Type");
    set_widths(n, width);
  }

  const uint32_t xfloat = static_cast<uint32_t>(cc.settings.mantissa_width + 13);
  for (bool changed = true; changed;) {
    changed = false;
    for (int32_t i = 0; i < pool.capacity; ++i) {
      Node& n = pool[i];
      if (!n.in_use || (input_width(n) != 0 && output_width(n) != 0)) continue;
      uint32_t width = 0;
      int32_t source = nfx_source(n, 0);
      if (source != NFX_NO_NODE) {
        width = output_width(pool[source]);
      } else if (!n.inputs.empty() && n.inputs[0].constant) {
        // A variable assigned a literal has the width of its own type.
        const std::string& type = n.attributes.type;
        width = type == "XFloat" ? xfloat : type == "YDouble" ? 80 : port_width(type);
      }
      if (width == 0) continue;
      set_widths(n, width);
      changed = true;
    }
  }
}

}  // namespace fpc
