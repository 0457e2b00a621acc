// What the cell-chain builders of the counter share: the flags, the common
// wires, the synchronous load value and select, the clock enable and the
// tail (modulus comparison, carry-out and the equality decoder).
#ifndef TZL_LPM_COUNTER_NET_H
#define TZL_LPM_COUNTER_NET_H

#include <functional>

#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_counter.h"

// Every allocation of a builder is checked with the builder's location.
#define COUNTER_CHECKED(expr) counter_checked(this, (expr), __LINE__, __FILE__)
#define NET_CHECKED(expr) counter_checked(&c, (expr), __LINE__, __FILE__)

template <class T>
T *counter_checked(NBL_GENERATOR *generator, T *object, int line, const char *file)
{
    generator->nbl_assert_check(object != nullptr, line, file);
    return object;
}

struct COUNTER_NET {
    // Which common wires a family creates.
    struct LAYOUT {
        bool aclr_actual;  // a common aclr_actual (Korvel III makes its own)
        bool lsb_wires;    // updown_lsb, updown_other_bits and lsb_cin
        bool p_val;
    };

    explicit COUNTER_NET(TZL_LPM_COUNTER &counter);

    TZL_LPM_COUNTER &c;
    int w;
    bool modulus;
    bool up;
    bool equality;
    bool high_cout;

    NBL_WIRE *aclr_actual = nullptr;
    NBL_WIRE *time_to_clear = nullptr;
    NBL_WIRE *updown_dir = nullptr;
    NBL_WIRE *updown_lsb = nullptr;
    NBL_WIRE *updown_other_bits = nullptr;
    NBL_WIRE *external_cin = nullptr;
    NBL_WIRE *lsb_cin = nullptr;
    NBL_WIRE *a_val = nullptr;
    NBL_WIRE *s_val = nullptr;
    NBL_WIRE *p_val = nullptr;
    NBL_WIRE *safe_q = nullptr;
    NBL_WIRE *modulus_trigger = nullptr;
    NBL_WIRE *modulus_bus = nullptr;
    // Set by the builders that use them.
    NBL_WIRE *latch_signal = nullptr;
    NBL_WIRE *custom_cout = nullptr;
    NBL_PORT *register_q = nullptr;

    NBL_WIRE *wire(const char *name, int width);
    // The output bus of a cell array as a whole: bit 0 of a one-cell array,
    // whose bus the VHDL writers declare as a one-element vector but would
    // read as a single bit when connected whole.
    NBL_PORT &cell_bus(NBL_PORT &bus);
    // The all-ones value of the counter's width.
    MLIB_UINTEGER ones();
    // The W-bit value of a 32-bit parameter value.
    MLIB_UINTEGER value_of(int value);
    // Creates and drives the common wires in the family's order.
    void create_common(const LAYOUT &layout);

    // The load value and select of the next enabled clock edge.
    NBL_PORT &sync();
    NBL_PORT &sel();
    // The same with sclr folded in: !sclr & SYNC, and sclr added to SEL.
    NBL_PORT &sync_with_clear();
    NBL_PORT &sel_with_clear();
    // clk_en & (((cnt_en | sclr) | sset) | sload).
    NBL_PORT &ena();

    // The shared tail after the family's register connections: q, the
    // modulus comparison, the carry-out from the given carry term, and eq.
    void tail(const std::function<NBL_PORT &()> &carry_term);
    // The comparison of the count with lpm_modulus - 1 that drives
    // time_to_clear (0 without the equality check).
    void compare_modulus();
    // The equality decoder behind eq, when eq is used.
    void decoder();
    // The latch warning of the asynchronous set and load emulation.
    void post_latch_warning();
};

#endif
