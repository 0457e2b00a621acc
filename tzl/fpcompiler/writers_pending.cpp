// Stand-in for the datapath writers until they are built: no output file is
// written yet.
#include "compilation.h"
#include "writers.h"

namespace fpc {

void nfx_emit_vhdl(Compilation&, const std::string&) {}
void nfx_emit_verilog(Compilation&, const std::string&) {}

}  // namespace fpc
