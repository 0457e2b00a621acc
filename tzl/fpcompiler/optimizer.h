// Optimiser of the data-flow graph: runs once between the expression phase
// and the writers and works in place on the compilation's node pool.  It
// gives every value a number format, inserts conversions, normalisers and
// delays, binds every operation to a library core and sets all widths.
#pragma once

#include <cstdint>
#include <string>

namespace fpc {

struct Compilation;
struct Node;
struct NodePool;

// Runs the optimiser passes in their fixed order; sets cc.max_latency.
void nfx_optimize(Compilation& cc);

// --- Shared operations of the passes ---------------------------------------

// 'l', 'f', 'd', 'x' or 'y' for "Long", "Float", "Double", "XFloat",
// "YDouble"; any other text prints "Unknown Type <text>" and ends the
// compilation with exit code 1.
char nfx_type_letter(Compilation& cc, const std::string& type);

// True for operator nodes "+" and "-".
bool nfx_is_adder(const Node& node);
// True for operator nodes "*" and "/" (dividers included).
bool nfx_is_multiplier(const Node& node);

// A declared variable that is never assigned: one input, neither linked nor
// constant.
bool nfx_is_datapath_input(const Node& node);
// A node that nothing reads (a datapath output).
bool nfx_is_sink(const Node& node);

// The node linked to input `k`, or NFX_NO_NODE for a constant or unfed input.
int32_t nfx_source(const Node& node, int32_t k);
// The head of the node's consumer list, or NFX_NO_NODE when it is empty.
int32_t nfx_first_consumer(const Node& node);

// Places a new node named `name` on the edge named by entry `entry` of the
// producer's consumer list (which leads to input `input` of `consumer`).
// The new node has one input and one output and the consumer's type; the
// entry is rewritten to name it, so the list keeps its length and order.
// Returns the new node's index.
int32_t nfx_insert_node(NodePool& pool, int32_t producer, const std::string& name,
                        std::size_t entry, int32_t consumer, int32_t input);

// --- The passes, in the order nfx_optimize runs them -------------------------

void nfx_insert_type_conversions(Compilation& cc);
void nfx_renormalize_complex_clusters(Compilation& cc);
void nfx_insert_normalizations(Compilation& cc);
void nfx_assign_node_attributes(Compilation& cc);
void nfx_map_functions(Compilation& cc);
void nfx_balance_latencies(Compilation& cc);
// Whether the balancing may visit several nodes at once where the processor
// allows (on by default); tests turn it off to check the one-by-one sweeps
// on machines that would never take them.
extern bool nfx_wide_sweeps;
void nfx_insert_delays(Compilation& cc);
void nfx_remove_redundant_nodes(Compilation& cc);
void nfx_assign_bus_attributes(Compilation& cc);

}  // namespace fpc
