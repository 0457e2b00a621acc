// Datapath writers: print the optimised graph as one VHDL design unit or one
// Verilog module named after the program file.  A graph that cannot become
// a working datapath (an operation the core library has no core for, no
// output, no pipeline stage, a port name the language cannot hold) ends the
// compilation with a message and exit code 1 before any file is written.
#pragma once

#include <string>

namespace fpc {

struct Compilation;

// Writes base_name + ".vhd" with the entity base_name.
void nfx_emit_vhdl(Compilation& cc, const std::string& base_name);

// Writes base_name + ".v" with the module base_name.
void nfx_emit_verilog(Compilation& cc, const std::string& base_name);

}  // namespace fpc
