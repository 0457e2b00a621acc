// Optimiser driver: the fixed order of the passes with their banners, the
// scratchpad and identification steps, and the graph operations the passes
// share.
#include "optimizer.h"

#include <ostream>

#include "compilation.h"

namespace fpc {

// The same letters spell the conversion names: "castftox" takes an 'f' value to an 'x' one, and
// core mapping reads the fifth character for the operand width.
char nfx_type_letter(Compilation& cc, const std::string& type) {
  if (nfx_text_is(type, "Long")) return 'l';
  if (nfx_text_is(type, "Float")) return 'f';
  if (nfx_text_is(type, "Double")) return 'd';
  if (nfx_text_is(type, "XFloat")) return 'x';
  if (nfx_text_is(type, "YDouble")) return 'y';
  nfx_fatal(cc, cc.out, "Unknown Type " + type);
}

// The length test comes before name[0], so an empty name is rejected, as is a longer one that
// merely begins with a sign.
bool nfx_is_adder(const Node& node) {
  return !node.variable && node.name.size() == 1 && (node.name[0] == '+' || node.name[0] == '-');
}

// The two share a predicate because both read the 70-bit operand form in YDouble, where an adder
// reads 80 bits.
bool nfx_is_multiplier(const Node& node) {
  return !node.variable && node.name.size() == 1 && (node.name[0] == '*' || node.name[0] == '/');
}

// Lowering an assignment fills input 0 of the target with a link or a constant, and from then on
// the variable fails this test.
bool nfx_is_datapath_input(const Node& node) {
  return node.input_count == 1 && !node.inputs.empty() && !node.inputs[0].source &&
         !node.inputs[0].constant;
}

bool nfx_is_sink(const Node& node) {
  return node.outputs.empty() || node.outputs[0].consumers.empty();
}

// An index outside the inputs also gives NFX_NO_NODE, so a caller may probe operands 0 and 1
// without checking the input count.
int32_t nfx_source(const Node& node, int32_t k) {
  if (k < 0 || static_cast<std::size_t>(k) >= node.inputs.size()) return NFX_NO_NODE;
  const NodeInput& in = node.inputs[static_cast<std::size_t>(k)];
  if (in.constant || !in.source) return NFX_NO_NODE;
  return in.source->source_node;
}

// The sink test guards front(), which must not be called on an empty list.
int32_t nfx_first_consumer(const Node& node) {
  if (nfx_is_sink(node)) return NFX_NO_NODE;
  return node.outputs[0].consumers.front().node;
}

int32_t nfx_insert_node(NodePool& pool, int32_t producer, const std::string& name,
                        std::size_t entry, int32_t consumer, int32_t input) {
  // The pool may move while the node is made: no references across this.
  int32_t inserted = nfx_new_node(pool, name, 1, 1);
  pool[inserted].attributes.type = pool[consumer].attributes.type;
  // Both directions of the edge must agree afterwards. With n placed between a and input 1 of b,
  // a's entry {b, 1} becomes {n, 0}, n reads a, n's list gains {b, 1}, and input 1 of b reads n.
  pool[producer].outputs[0].consumers[entry] = ConsumerEntry{inserted, 0};
  nfx_link_input(pool, inserted, 0, producer, 0);
  nfx_add_consumer(pool, inserted, consumer, input);
  nfx_link_input(pool, consumer, input, inserted, 0);
  return inserted;
}

void nfx_optimize(Compilation& cc) {
  NodePool& pool = cc.pool;

  cc.out << "\n*** INITIALIZE OPTIMIZER SCRATCHPAD ***\n";
  // Core mapping compares this count with 1 to decide whether a multiplier or divider can deliver
  // the form its sole reader wants.
  for (int32_t i = 0; i < pool.capacity; ++i)
    if (pool[i].in_use)
      pool[i].attributes.consumer_count = static_cast<uint32_t>(nfx_count_consumers(pool, i));

  // An assigned variable that nothing reads is an output, not an alias.
  cc.out << "*** IDENTIFY NODES ***\n";
  // After "t = a * b; r = t + c;" with r never read, t keeps assigned at 1 and r drops to 0.
  for (int32_t i = 0; i < pool.capacity; ++i)
    if (pool[i].in_use && pool[i].attributes.assigned == 1 && nfx_is_sink(pool[i]))
      pool[i].attributes.assigned = 0;

  cc.out << "*** INSERT TYPE CONVERSIONS ***\n";
  nfx_insert_type_conversions(cc);
  cc.out << "*** RENORMALIZE COMPLEX CLUSTERS ***\n";
  nfx_renormalize_complex_clusters(cc);
  cc.out << "*** ALIAS FUNCTIONS ***\n";
  cc.out << "*** INSERT NORMALIZATIONS ***\n";
  nfx_insert_normalizations(cc);
  cc.out << "*** NODE ATTRIBUTES ***\n";
  // Binds the cast and norm nodes, so it has to follow the passes that insert them.
  nfx_assign_node_attributes(cc);
  cc.out << "*** MAP FUNCTIONS ***\n";
  // Skips cast and norm nodes, which keep the cores bound just before.
  nfx_map_functions(cc);
  cc.out << "*** BALANCE LATENCIES ***\n";
  // Needs the latencies that the two binding passes have stored in the nodes.
  nfx_balance_latencies(cc);
  cc.out << "*** INSERT DELAYS ***\n";
  nfx_insert_delays(cc);
  cc.out << "*** REMOVE REDUNDANT NODES ***\n";
  nfx_remove_redundant_nodes(cc);
  cc.out << "*** ASSIGN REMAINING BUS ATTRIBUTES ***\n";
  nfx_assign_bus_attributes(cc);
}

}  // namespace fpc
