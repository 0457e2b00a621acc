// Counter netlist of the Pendra III class: the Pendra II cell chain, masks
// and adder form with the framework's register, whose power-up values keep
// the lpm_pvalue pattern; the latch circuit is made of two-to-one
// multiplexers.
#include "nbl_dffe.h"
#include "tzl_lpm_counter_net.h"
#include "tzl_pendraii.h"

// Builds the same five-way family of counters from the shared cell chain or adder, but around
// NBL_DFFE, whose power-up level can be set bit by bit. pendraiii_lpm_counter therefore needs four
// branches: latch, set by XOR, adder and plain, the last also covering lpm_pvalue. In the latch
// form the stored bits are turned into the count before the chain and back after it, so direction
// and masks stay uniform there. The masks chosen here differ from bit to bit only when aset works
// without the latch.
std::string TZL_LPM_COUNTER::pendraiii_lcell_comb_lut_mask(int bit, bool latch)
{
    nbl_assert_check(bit >= 0 && bit < lpm_width.get_internal_value(false), __LINE__, __FILE__);
    if (!latch && aset.is_used()) {
        bool set = const_val(avalue_actual(), bit) != 0;
        if (set)
            return "0x5A60";
    }
    return "0x5A90";
}

// Chooses the form, wires data, load and enable of the registers in its branch, then connects
// clock and clear and hands the carry source to tail. If error_checking fails, nothing is built.
void TZL_LPM_COUNTER::pendraiii_lpm_counter()
{
    if (!error_checking())
        return;
    COUNTER_NET net(*this);
    int w = net.w;
    bool latch = aload.is_used() || (aset.is_used() && aclr.is_used());
    bool adder = pendra_adder_variant();
    net.create_common({true, false, true});

    // Null in the adder form, which gets its next count from pendra_adder instead.
    TZL_PENDRAII_LCELL_COMB *comb = adder ? nullptr : pendra_comb_cells(net, latch, true);
    NBL_DFFE *reg = COUNTER_CHECKED(new NBL_DFFE(this, w));
    reg->set_dffe_instance_name("counter_reg_bit");
    net.register_q = &reg->q;
    auto aclr_or_zero = [&]() {
        if (aclr.is_used())
            *net.aclr_actual = aclr;
        else
            *net.aclr_actual = 0;
    };

    if (latch) {
        net.post_latch_warning();
        *net.aclr_actual = (aclr | aset) | aload;
        // This wire closes the loop from latch_signal back into the multiplexers, which is how the
        // latch holds its value.
        NBL_WIRE *pre_latch_signal = net.wire("pre_latch_signal", w);
        net.latch_signal = net.wire("latch_signal", w);
        NBL_WIRE *latch_signal = net.latch_signal;
        // pre_hazard is the complement of the count: with latch_signal 1 it is the inverted
        // register bit, with 0 the register bit itself, which is then the complement of the count.
        NBL_WIRE *pre_hazard = net.wire("pre_hazard", w);
        set_morvane_internal_option("suppress_da_rule_internal=a101");
        set_morvane_internal_option("suppress_da_rule_internal=s102");
        set_morvane_internal_option("suppress_da_rule_internal=s103");
        *pre_latch_signal = *latch_signal;
        latch_multiplexers(net, pre_latch_signal, nullptr);
        *pre_hazard = *latch_signal ^ reg->q;
        // Operands that both make gates or ranges are made one a statement,
        // left first: a compiler evaluates the operands of a gate in an order
        // of its own, and every new element takes the next wire number.
        NBL_PORT &not_aclr = !aclr;
        // The nesting sets the precedence: aclr forces 0, then aset gives the set value, then
        // aload passes data, and with none of them active the held count appears.
        NBL_PORT &set_data = aset & *net.a_val;
        NBL_PORT &not_set = !aset;
        NBL_PORT &load_data = aload & data;
        NBL_PORT &not_load = !aload;
        NBL_PORT &held = not_load & !*pre_hazard;
        *net.safe_q = not_aclr & (set_data | (not_set & (load_data | held)));
        NBL_PORT &load_flip = !*latch_signal;
        // Where latch_signal is 0 the register keeps the complement, so loaded data is flipped to
        // match.
        reg->adata = load_flip ^ net.sync_with_clear();
        reg->sload = net.sel_with_clear();
        reg->ena = net.ena();
        for (int i = 0; i < w; ++i) {
            pendra_chain(*comb, net, i);
            // The cell sees the true count bit, so every cell uses the same direction; its result
            // is flipped back to the stored polarity on the way into d.
            comb->lut_a[i] = !(*pre_hazard)[i];
            comb->lut_b[i] = *net.updown_dir;
            NBL_PORT &data_flip = !(*latch_signal)[i];
            reg->d[i] = data_flip ^ comb->comb_out[i];
        }
    } else if (aset.is_used()) {
        *net.aclr_actual = aset;
        NBL_WIRE *pre_hazard = net.wire("pre_hazard", w);
        *pre_hazard = reg->q;
        // Stored bits are the count XOR the set value, so data is XORed here and again in safe_q.
        // The chain reads the raw register, and the mask accounts for the complemented bits.
        reg->adata = *net.a_val ^ net.sync_with_clear();
        reg->sload = net.sel_with_clear();
        reg->ena = net.ena();
        *net.safe_q = *pre_hazard ^ *net.a_val;
        for (int i = 0; i < w; ++i) {
            pendra_chain(*comb, net, i);
            comb->lut_a[i] = reg->q[i];
            comb->lut_b[i] = *net.updown_dir;
            reg->d[i] = comb->comb_out[i];
        }
    } else if (adder) {
        aclr_or_zero();
        *net.safe_q = reg->q;
        // Drives d and custom_cout; safe_q is assigned before it because the adder form reads it
        // when counting down.
        pendra_adder(net, reg->q, reg->d);
        reg->ena = clk_en & cnt_en;
    } else {
        aclr_or_zero();
        if (lpm_pvalue.is_used())
            for (int i = 0; i < w; ++i)
                if (bit_is_inverted(static_cast<unsigned>(i)))
                    (*reg)[i].power_up = "ON";
        reg->adata = net.sync_with_clear();
        reg->sload = net.sel_with_clear();
        // Any synchronous control opens the enable even with cnt_en low; clk_en gates them all.
        reg->ena = clk_en & (((sclr | sset) | sload) | cnt_en);
        *net.safe_q = reg->q;
        for (int i = 0; i < w; ++i) {
            pendra_chain(*comb, net, i);
            comb->lut_a[i] = reg->q[i];
            comb->lut_b[i] = *net.updown_dir;
            reg->d[i] = comb->comb_out[i];
        }
    }

    reg->clk = clock;
    // clrn is active low, hence the inversion of aclr_actual.
    reg->clrn = !*net.aclr_actual;
    // The adder's carry is checked before the chain's, as there is no chain to read in that form.
    net.tail([&]() -> NBL_PORT & {
        if (net.custom_cout)
            return *net.custom_cout;
        return comb->carry_out[w - 1];
    });
}
