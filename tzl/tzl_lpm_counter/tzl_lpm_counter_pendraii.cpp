// Counter netlist of the Pendra II family: a chain of Pendra II
// combinational cells feeding Pendra II register cells; an asynchronous set
// is made from the asynchronous clear by storing the count XOR the set
// value, and narrow modulus counters are built around an adder.
#include "tzl_lpm_counter_net.h"

std::string TZL_LPM_COUNTER::pendraii_lcell_comb_lut_mask(int bit, bool latch)
{
    nbl_assert_check(bit >= 0 && bit < lpm_width.get_internal_value(false), __LINE__, __FILE__);
    if (!latch && aset.is_used()) {
        bool set = lpm_avalue.is_used() ? get_bit_value(static_cast<unsigned>(lpm_avalue.get_internal_value(false)),
                                                        static_cast<unsigned>(bit))
                                        : true;
        if (set)
            return "0x5A60";
    }
    return "0x5A90";
}

void TZL_LPM_COUNTER::pendraii_lpm_counter()
{
    if (!error_checking())
        return;
}
