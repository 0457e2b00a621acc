// Datapath writers: print the optimised graph as one VHDL design unit or one
// Verilog module named after the program file.
#pragma once

#include <string>

namespace fpc {

struct Compilation;

// Writes base_name + ".vhd" with the entity base_name.
void nfx_emit_vhdl(Compilation& cc, const std::string& base_name);

// Writes base_name + ".v" with the module base_name.
void nfx_emit_verilog(Compilation& cc, const std::string& base_name);

}  // namespace fpc
