// Stand-in for the optimiser until its passes are built: the graph reaches
// the writers as the expression phase left it and the maximum latency stays 0.
#include "compilation.h"
#include "optimizer.h"

namespace fpc {

void nfx_optimize(Compilation&) {}

}  // namespace fpc
