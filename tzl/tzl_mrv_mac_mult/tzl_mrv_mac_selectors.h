// What the two stages of the DSP multiply-accumulate slice share about
// their source selectors: their values, whether one is in use, the bus bit
// it picks, and the clock, enable and clear of a register placed by one.
#ifndef TZL_MRV_MAC_SELECTORS_H
#define TZL_MRV_MAC_SELECTORS_H

#include <string>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "nbl_range.h"

namespace mrv_mac {

// The values of every clock and clear selector, and of the yes/no flags.
constexpr const char *SELECTOR_VALUES = "NONE|A_0|A_1|A_2|A_3";
constexpr const char *FLAG_VALUES = "NO|YES";

// A register exists when its clock selector is neither "UNUSED" nor "NONE".
inline bool in_use(const std::string &selector)
{
    return !nbl_equal_nocase(selector, "UNUSED") && !nbl_equal_nocase(selector, "NONE");
}

inline bool is_yes(NBL_PARAMETER_STRING &flag) { return nbl_equal_nocase(flag.get_value(true), "YES"); }

}  // namespace mrv_mac

// "A_0" to "A_2" pick bits 0 to 2 of a bus; every other value bit 3.
inline int mrv_mac_source_bit(const std::string &selector, const std::string &a0, const std::string &a1,
                              const std::string &a2)
{
    if (nbl_equal_nocase(selector, a0))
        return 0;
    if (nbl_equal_nocase(selector, a1))
        return 1;
    if (nbl_equal_nocase(selector, a2))
        return 2;
    return 3;
}

// Clock bit k of clk, enable bit k of ena when ena is used, and the
// inverted clear bit c of aclr when aclr is used.
inline void mrv_mac_register_control(NBL_DFFE *reg, NBL_PORT_INPUT &clk, NBL_PORT_INPUT &ena,
                                     NBL_PORT_INPUT &aclr, int k, int c)
{
    reg->clk = clk.range(k, k);
    if (ena.is_used())
        reg->ena = ena.range(k, k);
    if (aclr.is_used())
        reg->clrn = !aclr.range(c, c);
}

#endif
