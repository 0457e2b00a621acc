#include "tzl_mrvfpc_lib_ext_text.h"

namespace mrvfpc_lib {

std::string vhdl_ext_explog_cores() { return ""; }
std::string verilog_ext_explog_cores() { return ""; }

}  // namespace mrvfpc_lib
