// The datapath section of the library file: the cores that compiled
// datapaths name beyond the base and inverse sections, group by group.
#include "tzl_mrvfpc_lib_ext_text.h"

namespace mrvfpc_lib {

std::string vhdl_datapath_section()
{
    return "\n" + vhdl_ext_simple_cores() + vhdl_ext_cast_cores() + vhdl_ext_divide_cores() + vhdl_ext_sqrt_cores() +
           vhdl_ext_explog_cores();
}

std::string verilog_datapath_section()
{
    return verilog_ext_simple_cores() + verilog_ext_cast_cores() + verilog_ext_divide_cores() +
           verilog_ext_sqrt_cores() + verilog_ext_explog_cores();
}

}  // namespace mrvfpc_lib
