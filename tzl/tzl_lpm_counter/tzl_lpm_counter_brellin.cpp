// Counter netlist of the Brellin class: a chain of Brellin combinational
// cells that adds the direction to the count, and an array of Brellin
// register cells; and what the other cell-chain builders share with it.
#include "nbl_post_error.h"
#include "tzl_korvelii.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_counter_net.h"
#include "tzl_lpm_decode.h"

// ---------------------------------------------------------------------------
// Shared pieces

COUNTER_NET::COUNTER_NET(TZL_LPM_COUNTER &counter)
    : c(counter), w(counter.lpm_width.get_internal_value(false)), modulus(counter.non_trivial_modulus()),
      up(counter.capable_of_up()), equality(counter.need_equality_check()), high_cout(counter.need_high_cout())
{
}

// Every wire is made with the counter as its parent. Callers pass width 0 for a single net, while
// the buses take w, so those of a one-bit counter have width 1 and are still indexed by bit.
NBL_WIRE *COUNTER_NET::wire(const char *name, int width)
{
    return NET_CHECKED(new NBL_WIRE(&c, name, width));
}

// For a one-bit counter the port of the single cell stands in for the port of the whole array.
NBL_PORT &COUNTER_NET::cell_bus(NBL_PORT &bus) { return w == 1 ? static_cast<NBL_PORT &>(bus[0]) : bus; }

// This wraps 0 to all ones in w bits and, unlike ones_unit_lpm_width(), has no guard for a width
// below 1. error_checking() therefore has to pass before a COUNTER_NET is built.
MLIB_UINTEGER COUNTER_NET::ones()
{
    MLIB_UINTEGER value(0, static_cast<unsigned>(w));
    value -= 1u;
    return value;
}

MLIB_UINTEGER COUNTER_NET::value_of(int value) { return MLIB_UINTEGER(static_cast<unsigned>(value), static_cast<unsigned>(w)); }

// Some wires are only created here and get their driver later: the builder drives aclr_actual and
// safe_q, compare_modulus() drives time_to_clear and tail() drives modulus_trigger. The order of
// creation fixes the wire numbers, so moving a line changes the written netlist.
void COUNTER_NET::create_common(const LAYOUT &layout)
{
    if (layout.aclr_actual)
        aclr_actual = wire("aclr_actual", 0);
    time_to_clear = wire("time_to_clear", 0);
    updown_dir = wire("updown_dir", 0);
    if (layout.lsb_wires) {
        updown_lsb = wire("updown_lsb", 0);
        updown_other_bits = wire("updown_other_bits", 0);
    }
    external_cin = wire("external_cin", 0);
    if (layout.lsb_wires)
        lsb_cin = wire("lsb_cin", 0);
    a_val = wire("a_val", w);
    s_val = wire("s_val", w);
    // Without a power-up pattern nothing would drive or read p_val, so it is
    // not made at all: an undriven wire never reaches the text.
    if (layout.p_val && c.lpm_pvalue.is_used())
        p_val = wire("p_val", w);
    safe_q = wire("safe_q", w);
    if (modulus) {
        modulus_trigger = wire("modulus_trigger", 0);
        // The bus holds the last count, not the modulus itself: modulus 10 gives 9. A count up is
        // compared with it, and a count down loads it on wrapping.
        modulus_bus = wire("modulus_bus", w);
        *modulus_bus = value_of(c.lpm_modulus.get_internal_value(false) - 1);
    }
    *a_val = c.lpm_avalue.is_used() ? c.width_bits(c.lpm_avalue) : ones();
    *s_val = c.lpm_svalue.is_used() ? c.width_bits(c.lpm_svalue) : ones();
    if (p_val)
        *p_val = value_of(c.lpm_pvalue.get_internal_value(false));
    // 1 means up and 0 means down. Without updown the direction is a constant.
    if (c.used_updown())
        *updown_dir = c.updown;
    else
        *updown_dir = up ? 1 : 0;
    // Bit 0 gets the plain direction, but the other bits see 1 whenever external_cin is 0 and the
    // direction only when it is 1. Without cin, external_cin is 1 and both nets equal updown_dir.
    if (layout.lsb_wires) {
        *updown_lsb = *updown_dir;
        *updown_other_bits = (!*external_cin) | *updown_dir;
    }
    // updown_other_bits above already reads external_cin. These are net connections, not computed
    // values, so the driver may come after the reader.
    if (c.cin.is_used())
        *external_cin = c.cin;
    else
        *external_cin = 1;
    // An unused cin is 0 here but 1 on external_cin. brellin_lcell_comb_lut_mask() chooses the
    // mask of bit 0 by the same test of cin, so this constant and that mask belong together.
    if (layout.lsb_wires) {
        if (c.cin.is_used())
            *lsb_cin = c.cin;
        else
            *lsb_cin = 0;
    }
}

// In the builders below, operands that both make gates or ranges are made
// one a statement, left first: a compiler evaluates the operands of a gate in
// an order of its own, and every new element takes the next wire number.
NBL_PORT &COUNTER_NET::sync()
{
    // The synchronous value follows a priority: sset gives s_val, then sload gives data, then a
    // modulus wrap gives modulus_bus when counting down and 0 when counting up. With modulus 10, a
    // wrap loads 9 going down and 0 going up.
    NBL_PORT &set_value = c.sset & *s_val;
    if (modulus) {
        NBL_PORT &not_set = !c.sset;
        NBL_PORT &load_value = c.sload & c.data;
        NBL_PORT &wrap_value = (!c.sload) & *modulus_bus;
        NBL_PORT &count_value = wrap_value & !*updown_dir;
        return set_value | (not_set & (load_value | count_value));
    }
    // No sload term is needed without a modulus: sel() is then true only for sset or sload, so
    // once sset is ruled out the value must be data.
    return set_value | ((!c.sset) & c.data);
}

// This tells when the value of sync() replaces the sum. With a modulus the wrap is one more reason
// to load, through modulus_trigger.
NBL_PORT &COUNTER_NET::sel()
{
    if (modulus)
        return (c.sset | c.sload) | *modulus_trigger;
    return c.sset | c.sload;
}

// Here sclr becomes a load of 0. It has to be paired with sel_with_clear(), because sel() does not
// react to sclr and the zero would not be taken.
NBL_PORT &COUNTER_NET::sync_with_clear()
{
    NBL_PORT &not_clear = !c.sclr;
    return not_clear & sync();
}

NBL_PORT &COUNTER_NET::sel_with_clear()
{
    if (modulus)
        return ((c.sclr | c.sset) | c.sload) | *modulus_trigger;
    return (c.sclr | c.sset) | c.sload;
}

// cnt_en holds back counting only: sclr, sset and sload open the register even when it is low.
// clk_en gates all of them. A modulus wrap is a counting step, so it waits for cnt_en and is not
// listed.
NBL_PORT &COUNTER_NET::ena() { return c.clk_en & (((c.cnt_en | c.sclr) | c.sset) | c.sload); }

void COUNTER_NET::post_latch_warning()
{
    nbl_post_warning(c,
                     "Counter will power up to an undefined state.  An asynchronous signal should be asserted "
                     "before the counter reaches a known state./WTZL_LPM_COUNTER_TZL_LPM_COUNTER_LATCH_USED_WARNING");
}

void COUNTER_NET::compare_modulus()
{
    // tail() reads time_to_clear whenever it builds the top carry, so the wire needs a driver even
    // when there is nothing to compare.
    if (!equality) {
        *time_to_clear = 0;
        return;
    }
    NBL_WIRE *compare_result = wire("compare_result", 0);
    TZL_LPM_COMPARE *compare = NET_CHECKED(new TZL_LPM_COMPARE(&c, "ONE_INPUT_IS_CONSTANT=YES", 0));
    compare->LPM_WIDTH = w;
    compare->dataa = *safe_q;
    compare->datab = *modulus_bus;
    *compare_result = compare->aeb;
    // At the last count with cin low the counter must stay where it is, so the match is gated with
    // cin; otherwise it would wrap without a carry in.
    if (c.cin.is_used())
        *time_to_clear = *compare_result & c.cin;
    else
        *time_to_clear = *compare_result;
}

void COUNTER_NET::decoder()
{
    if (!c.eq.is_used())
        return;
    TZL_LPM_DECODE *decode = NET_CHECKED(new TZL_LPM_DECODE(&c, "iname=lpm_decode", 0));
    decode->LPM_WIDTH = 4;
    decode->LPM_DECODES = 16;
    // The decoder takes four bits, so a narrower count is padded with zeros. With a width of 2,
    // data bits 3 and 2 are 0 and only eq outputs 0 to 3 can become active.
    if (w < 4) {
        decode->data.range(w - 1, 0) = safe_q->range(w - 1, 0);
        decode->data.range(3, w) = 0;
    } else {
        decode->data = safe_q->range(3, 0);
        // Above 4 bits the low four alone are ambiguous: 21 and 5 share 0101. The decoder is
        // enabled only while all upper bits are 0, so 21 does not show up as 5.
        if (w > 4) {
            TZL_LPM_COMPARE *upper = NET_CHECKED(new TZL_LPM_COMPARE(&c, "ONE_INPUT_IS_CONSTANT=YES", 0));
            upper->LPM_WIDTH = w - 4;
            upper->dataa = safe_q->range(w - 1, 4);
            upper->datab = 0;
            decode->enable = upper->aeb;
        }
    }
    c.eq = decode->eq;
}

// The carry arrives as a function because it makes gates: it is called only when the top carry is
// needed, and only after cout_actual has taken its wire number.
void COUNTER_NET::tail(const std::function<NBL_PORT &()> &carry_term)
{
    if (c.q.is_used())
        c.q = *safe_q;
    compare_modulus();
    if (high_cout) {
        NBL_WIRE *cout_actual = wire("cout_actual", 0);
        // The equality match counts as a wrap only when going up. With modulus 10, a counter at 9
        // that is going down just moves on to 8.
        NBL_PORT &carry = carry_term();
        *cout_actual = carry | (*time_to_clear & *updown_dir);
        if (c.cout.is_used())
            c.cout = *cout_actual;
        // This closes the loop: the top carry selects the wrap value in sel(), and the register
        // loads it at the next enabled clock.
        if (modulus)
            *modulus_trigger = *cout_actual;
    }
    decoder();
}

// ---------------------------------------------------------------------------
// Brellin

std::string TZL_LPM_COUNTER::brellin_lcell_comb_lut_mask(int bit)
{
    nbl_assert_check(bit >= 0 && bit < lpm_width.get_internal_value(false), __LINE__, __FILE__);
    if (bit == 0)
        return cin.is_used() ? "0x0000FFFF0000FF00" : "0x000000000000FF00";
    return "0x0000FF000000FF00";
}

void TZL_LPM_COUNTER::brellin_lpm_counter()
{
    // The checks come before COUNTER_NET because its constructor reads lpm_width, from which the
    // bus and cell array widths are taken.
    if (!error_checking())
        return;
    COUNTER_NET net(*this);
    int w = net.w;
    // The register's async_load and load_data can serve aset or aload alone. When both are used,
    // the asynchronous value is kept outside the register in a loop of gates instead.
    bool latch = aset.is_used() && aload.is_used();
    net.create_common({true, true, true});

    TZL_BRELLIN_LCELL_COMB *comb =
        COUNTER_CHECKED(new TZL_BRELLIN_LCELL_COMB(this, "SHARED_ARITH=OFF, EXTENDED_LUT=OFF, iname=counter_comb_bit", w));
    TZL_BRELLIN_LCELL_FF *reg = COUNTER_CHECKED(new TZL_BRELLIN_LCELL_FF(this, w));
    reg->set_instance_basename("counter_reg_bit");
    for (int i = 0; i < w; ++i)
        (*comb)[i].TRUTH_TABLE = brellin_lcell_comb_lut_mask(i).c_str();

    auto chain = [&](int i) {
        // The carry ripples from cell to cell. Bit 0 alone takes the external carry and the plain
        // direction.
        if (i == 0) {
            comb->carry_in[0] = *net.lsb_cin;
            comb->lut_f[0] = *net.updown_lsb;
        } else {
            comb->carry_in[i] = comb->carry_out[i - 1];
            comb->lut_f[i] = *net.updown_other_bits;
        }
    };
    auto inv = [&](int i) { return bit_is_inverted(static_cast<unsigned>(i)); };
    auto aclr_or_zero = [&]() {
        if (aclr.is_used())
            *net.aclr_actual = aclr;
        else
            *net.aclr_actual = 0;
    };
    // Both stay null until a branch creates them. next() dereferences them, so such a branch has
    // to do so before its loop over the bits.
    NBL_WIRE *select = nullptr;
    NBL_WIRE *sync_data = nullptr;
    // The synchronous choice of bit i made ahead of the register.
    auto next = [&](int i) -> NBL_PORT & {
        NBL_PORT &loaded = *select & (*sync_data)[i];
        NBL_PORT &not_select = !*select;
        return loaded | (not_select & comb->sum_out[i]);
    };

    bool pvalue = lpm_pvalue.is_used();
    if (latch) {
        // In this branch aclr, aset and aload all clear the register, and latch_signal records per
        // bit what a cleared register stands for. After loading a 1, latch_signal is 0 and the
        // stored 0 reads as 1; after loading a 0 or an aclr, latch_signal is 1 and the stored bit
        // reads plainly.
        net.post_latch_warning();
        *net.aclr_actual = (aclr | aset) | aload;
        NBL_WIRE *a_data = net.wire("a_data", w);
        NBL_WIRE *effective_clrn = net.wire("effective_clrn", w);
        NBL_WIRE *effective_prn = net.wire("effective_prn", w);
        NBL_WIRE *pre_latch_signal = net.wire("pre_latch_signal", w);
        NBL_WIRE *latch_signal = net.wire("latch_signal", w);
        NBL_WIRE *pre_hazard = net.wire("pre_hazard", w);
        set_morvane_internal_option("suppress_da_rule_internal=a101");
        set_morvane_internal_option("suppress_da_rule_internal=s102");
        set_morvane_internal_option("suppress_da_rule_internal=s103");
        // aset takes precedence over aload, so data counts only while aset is low. aclr overrides
        // both through effective_clrn.
        NBL_PORT &set_data = aset & *net.a_val;
        *a_data = set_data | ((!aset) & data);
        NBL_PORT &not_a_data = !*a_data;
        *effective_clrn = !(aclr | (not_a_data & (aload | aset)));
        *effective_prn = !((aload | aset) & *a_data);
        *pre_latch_signal = *effective_prn & *latch_signal;
        *latch_signal = (!*effective_clrn) | *pre_latch_signal;
        *pre_hazard = net.cell_bus(reg->reg_out);
        // held passes the register bit where it is stored plainly, and cleared passes its inverse
        // where it is stored inverted. The last term of safe_q shows a bit being set to 1
        // directly, while the asynchronous control is still active.
        NBL_PORT &held = (*pre_hazard & *latch_signal) & *effective_clrn;
        NBL_PORT &not_latched = !*latch_signal;
        NBL_PORT &cleared = (not_latched & !*pre_hazard) & *effective_clrn;
        NBL_PORT &kept = held | cleared;
        NBL_PORT &not_aclr = !aclr;
        *net.safe_q = kept | (not_aclr & !*effective_prn);
        // Whatever enters the register has to take the stored form, so each bit is flipped where
        // latch_signal is 0. The register's own synchronous clear is not used, as a stored 0 would
        // read as 1 there; sclr goes through the load.
        NBL_PORT &load_flip = !*latch_signal;
        reg->load_data = load_flip ^ net.sync_with_clear();
        reg->sync_load = net.sel_with_clear();
        reg->clock_enable = net.ena();
        for (int i = 0; i < w; ++i) {
            chain(i);
            NBL_PORT &lut_flip = !(*latch_signal)[i];
            // The stored bit is turned back into the true count before the adder, and the sum is
            // flipped again on its way into the register.
            comb->lut_d[i] = lut_flip ^ reg->reg_out[i];
            NBL_PORT &data_flip = !(*latch_signal)[i];
            reg->data_in[i] = data_flip ^ comb->sum_out[i];
        }
    } else if (aset.is_used()) {
        // Branch A keeps the power-up pattern of lpm_pvalue by storing those
        // bits inverted; branch B stores every bit plainly.
        bool inverted = !aclr.is_used() && pvalue;
        select = net.wire("sync_select_wire", 0);
        sync_data = net.wire("sync_data_wire", w);
        NBL_WIRE *not_a_val = inverted ? net.wire("not_a_val", w) : nullptr;
        // The inverted form is used only without aclr, because an asynchronous clear to 0 would
        // read as 1 in every inverted bit. That is why the clear can be tied to 0 here.
        if (inverted)
            *net.aclr_actual = 0;
        else
            aclr_or_zero();
        reg->async_load = aset;
        if (inverted) {
            for (int i = 0; i < w; ++i) {
                if (inv(i)) {
                    // With lpm_pvalue 5 and a width of 4, bits 0 and 2 are inverted, so a register
                    // of 0000 reads as 0101. A set value of 1111 is therefore stored as 1010.
                    net.safe_q->range(i, i) = !reg->reg_out[i];
                    not_a_val->range(i, i) = !(*net.a_val)[i];
                } else {
                    net.safe_q->range(i, i) = reg->reg_out[i];
                    not_a_val->range(i, i) = (*net.a_val)[i];
                }
            }
            reg->load_data = *not_a_val;
            // The register's own synchronous clear would read as 1 in an
            // inverted bit: sclr is a load of 0 instead.
            *sync_data = net.sync_with_clear();
            *select = net.sel_with_clear();
        } else {
            // With plain storage the register's own clear gives the right value, so sync() and
            // sel() are used without sclr.
            reg->sync_clear = sclr;
            *net.safe_q = net.cell_bus(reg->reg_out);
            reg->load_data = *net.a_val;
            *sync_data = net.sync();
            *select = net.sel();
        }
        reg->clock_enable = net.ena();
        for (int i = 0; i < w; ++i) {
            chain(i);
            if (inverted && inv(i)) {
                // load_data is taken by the asynchronous value, so the synchronous choice is made
                // in next() and arrives on data_in. An inverted bit is restored ahead of the adder
                // and inverted again after the choice.
                comb->lut_d[i] = !reg->reg_out[i];
                reg->data_in[i] = !next(i);
            } else {
                comb->lut_d[i] = reg->reg_out[i];
                reg->data_in[i] = next(i);
            }
        }
    } else if (!aload.is_used()) {
        bool inverted = !aclr.is_used() && pvalue;
        if (inverted) {
            *net.aclr_actual = 0;
            for (int i = 0; i < w; ++i) {
                if (inv(i))
                    net.safe_q->range(i, i) = !reg->reg_out[i];
                else
                    net.safe_q->range(i, i) = reg->reg_out[i];
            }
            // sclr is folded into the load, as in branch A.
            NBL_PORT &value = net.sync_with_clear();
            for (int i = 0; i < w; ++i) {
                if (inv(i))
                    reg->load_data[i] = !value[i];
                else
                    reg->load_data[i] = value[i];
            }
            // No asynchronous load is used here, so load_data is free for the synchronous value
            // and the register itself chooses between it and the sum.
            reg->sync_load = net.sel_with_clear();
            reg->clock_enable = net.ena();
        } else {
            aclr_or_zero();
            *net.safe_q = net.cell_bus(reg->reg_out);
            reg->load_data = net.sync();
            reg->sync_load = net.sel();
            reg->clock_enable = net.ena();
            reg->sync_clear = sclr;
        }
        for (int i = 0; i < w; ++i) {
            chain(i);
            if (inverted && inv(i)) {
                // Only the sum goes to data_in here, not next(), since the choice is already made
                // through sync_load.
                comb->lut_d[i] = !reg->reg_out[i];
                reg->data_in[i] = !comb->sum_out[i];
            } else {
                comb->lut_d[i] = reg->reg_out[i];
                reg->data_in[i] = comb->sum_out[i];
            }
        }
    } else {
        aclr_or_zero();
        // aload claims load_data for data, and the bits are stored plainly.
        reg->async_load = aload;
        *net.safe_q = net.cell_bus(reg->reg_out);
        reg->sync_clear = sclr;
        reg->load_data = data;
        // Both aload and sload load data, so when sload is the only synchronous load they can
        // share load_data. An sset value or a modulus wrap would need other data there, so the
        // choice then moves ahead of the register into next().
        bool plain = !net.modulus && !sset.is_used();
        if (plain) {
            reg->sync_load = sload;
        } else {
            select = net.wire("sync_select_wire", 0);
            sync_data = net.wire("sync_data_wire", w);
            *sync_data = net.sync();
            *select = net.sel();
        }
        reg->clock_enable = net.ena();
        for (int i = 0; i < w; ++i) {
            chain(i);
            comb->lut_d[i] = reg->reg_out[i];
            reg->data_in[i] = plain ? comb->sum_out[i] : next(i);
        }
    }

    reg->clk_in = clock;
    reg->async_clear = *net.aclr_actual;
    // This runs after a branch above has connected the sums and driven safe_q, which tail() passes
    // to q, the comparator and the decoder. The function reads the carry out of the last cell,
    // relative to the same direction net that feeds the upper bits.
    net.tail([&]() -> NBL_PORT & { return !comb->carry_out[w - 1] ^ *net.updown_other_bits; });
}
