// Stand-ins for the cores of the core library, with the generics and port
// lists of the real cores (port widths follow the generics), so that
// generated datapaths can be analysed and elaborated by HDL tools.  Every
// output is tied to zero.
#pragma once

#include <string>

namespace fpc::test {

// VHDL: the packages nfx_package and nfx_library_package with the component
// declarations, followed by one entity per core.
std::string vhdl_core_stubs();

// Verilog: one module per core.
std::string verilog_core_stubs();

}  // namespace fpc::test
