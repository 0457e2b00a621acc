// Small pieces of module text shared by the generators that write their own
// module: a port's name in the text, a run of zeros, an undefined value and
// the controls of register stages.
#ifndef TZL_HDL_MODULE_TEXT_H
#define TZL_HDL_MODULE_TEXT_H

#include <string>

#include "mlib_integer.h"
#include "nbl_port.h"
#include "tzl_hdl_stages.h"

namespace tzl_hdl {

// The name by which the module text refers to the port.
inline std::string name_of(NBL_PORT &port) { return port.get_source_name(false); }

// `width` characters "0".
inline std::string zeros(int width) { return std::string(static_cast<size_t>(width), '0'); }

// A width-bit Verilog zero: a binary literal, or past 4,096 bits a
// replication, since a literal token that long is more than a simulator's
// scanner takes.
inline std::string verilog_zero(int width)
{
    if (width > 4096)
        return "{" + std::to_string(width) + "{1'b0}}";
    return std::to_string(width) + "'b" + zeros(width);
}

// A width-bit value with every bit undefined.
inline MLIB_UINTEGER undefined(int width)
{
    MLIB_UINTEGER value(0, static_cast<unsigned>(width));
    value.force_x();
    return value;
}

// The controls of register stages from the ports that drive them: an
// unused enable or clear is left out.
inline TZL_HDL_CONTROLS stage_controls(NBL_PORT &clock, NBL_PORT &enable, NBL_PORT &clear)
{
    return {name_of(clock), enable.is_used() ? name_of(enable) : "", clear.is_used() ? name_of(clear) : ""};
}

}  // namespace tzl_hdl

#endif
