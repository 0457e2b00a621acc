// The cores of the datapath section: the operators, functions and format
// conversions that compiled datapaths instantiate beyond the base and
// inverse sections (dividers, roots, exponentials and logarithms, Long
// arithmetic, the remaining casts).  Each writer returns the whole text of
// its cores, context lines and banners included, ready to be appended.
#ifndef TZL_MRVFPC_LIB_EXT_TEXT_H
#define TZL_MRVFPC_LIB_EXT_TEXT_H

#include <string>

namespace mrvfpc_lib {

// nfx_divfp1x and nfx_divfp2x, every output form.
std::string vhdl_ext_divide_cores();
std::string verilog_ext_divide_cores();

// fp_sqr and dp_sqr.
std::string vhdl_ext_sqrt_cores();
std::string verilog_ext_sqrt_cores();

// fp_exp, fp_log, dp_exp and dp_log.
std::string vhdl_ext_explog_cores();
std::string verilog_ext_explog_cores();

// The format conversions that the base section does not hold, the Long
// ones included.
std::string vhdl_ext_cast_cores();
std::string verilog_ext_cast_cores();

// nfx_alulong, nfx_mullong, fp_/dp_ldexp, fp_/dp_fabs and fp_/dp_neg.
std::string vhdl_ext_simple_cores();
std::string verilog_ext_simple_cores();

// The whole datapath section: every group above, in this order.
std::string vhdl_datapath_section();
std::string verilog_datapath_section();

}  // namespace mrvfpc_lib

#endif
