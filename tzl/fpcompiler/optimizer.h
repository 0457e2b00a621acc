// Optimiser of the data-flow graph: runs once between the expression phase
// and the writers and works in place on the compilation's node pool.
#pragma once

namespace fpc {

struct Compilation;

// Runs the optimiser passes in their fixed order; sets cc.max_latency.
void nfx_optimize(Compilation& cc);

}  // namespace fpc
