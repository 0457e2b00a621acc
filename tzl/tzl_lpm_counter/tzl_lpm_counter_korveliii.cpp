// Counter netlist of the Korvel III class: the Brellin cell chain with the
// framework's register, which gives per-bit power-up values and
// asynchronous preset and clear; asynchronous load (or set together with
// clear) is emulated by a latch circuit of two-to-one multiplexers.
#include "nbl_dffe.h"
#include "nbl_mux2.h"
#include "tzl_korvelii.h"
#include "tzl_lpm_counter_net.h"

std::string TZL_LPM_COUNTER::korveliii_lcell_comb_lut_mask(int bit)
{
    nbl_assert_check(bit >= 0 && bit < lpm_width.get_internal_value(false), __LINE__, __FILE__);
    // Bit 0 has a mask of its own for each use of cin; with w = 4 bits 1 to 3 share the last one.
    if (bit == 0)
        return cin.is_used() ? "0x0000FFFF0000FF00" : "0x000000000000FF00";
    return "0x0000FF000000FF00";
}

// Builds one feedback latch per bit from a chain of multiplexers. The later a stage, the higher
// its priority: held value, power-up pattern, aload, aset and finally aclr. Values enter inverted,
// so a latch of 1 stands for a count bit of 0, which is why aclr is simply ORed in.
// power_up_select may be null, and then the power-up stage is left out.
NBL_WIRE *TZL_LPM_COUNTER::latch_multiplexers(COUNTER_NET &net, NBL_WIRE *pre_latch_signal, NBL_PORT *power_up_select)
{
    NBL_WIRE *latch_signal = net.latch_signal;
    for (int i = 0; i < net.w; ++i) {
        NBL_PORT *held = &(*pre_latch_signal)[i];
        if (power_up_select) {
            NBL_MUX21 *power_up = COUNTER_CHECKED(new NBL_MUX21(this, nullptr, 0));
            power_up->dataa = *held;
            power_up->datab = !(*net.p_val)[i];
            power_up->outputselect = *power_up_select;
            held = &power_up->dataout;
        }
        NBL_MUX21 *load = COUNTER_CHECKED(new NBL_MUX21(this, nullptr, 0));
        load->dataa = *held;
        load->datab = !data[i];
        load->outputselect = aload;
        NBL_MUX21 *set = COUNTER_CHECKED(new NBL_MUX21(this, nullptr, 0));
        set->dataa = load->dataout;
        set->datab = !(*net.a_val)[i];
        set->outputselect = aset;
        (*latch_signal)[i] = aclr | set->dataout;
    }
    return latch_signal;
}

void TZL_LPM_COUNTER::korveliii_lpm_counter()
{
    if (!error_checking())
        return;
    COUNTER_NET net(*this);
    int w = net.w;
    // These are the cases in which a register would need an asynchronous value that is not a
    // constant, or both set and clear.
    bool latch = aload.is_used() || (aset.is_used() && aclr.is_used());
    bool pvalue = lpm_pvalue.is_used();
    net.create_common({false, true, true});

    TZL_BRELLIN_LCELL_COMB *comb = COUNTER_CHECKED(
        new TZL_BRELLIN_LCELL_COMB(this, "SHARED_ARITH=OFF, EXTENDED_LUT=OFF, iname=counter_comb_bit", w));
    NBL_DFFE *reg = COUNTER_CHECKED(new NBL_DFFE(this, w));
    reg->set_dffe_instance_name("counter_reg_bit");
    for (int i = 0; i < w; ++i)
        (*comb)[i].TRUTH_TABLE = korveliii_lcell_comb_lut_mask(i).c_str();
    // Bit 0 takes its carry and direction from the separate low-bit wires, the others from the
    // cell below and the common direction wire.
    auto chain = [&](int i) {
        if (i == 0) {
            comb->carry_in[0] = *net.lsb_cin;
            comb->lut_f[0] = *net.updown_lsb;
        } else {
            comb->carry_in[i] = comb->carry_out[i - 1];
            comb->lut_f[i] = *net.updown_other_bits;
        }
    };

    if (latch) {
        // With lpm_pvalue the do_pup register gives the latches a defined starting value, and the
        // warning is not posted.
        if (!pvalue)
            net.post_latch_warning();
        NBL_WIRE *aclr_actual = net.wire("aclr_actual", 0);
        *aclr_actual = (aclr | aset) | aload;
        NBL_WIRE *pre_latch_signal = net.wire("pre_latch_signal", w);
        net.latch_signal = net.wire("latch_signal", w);
        NBL_WIRE *latch_signal = net.latch_signal;
        NBL_WIRE *pre_hazard = net.wire("pre_hazard", w);
        set_morvane_internal_option("suppress_da_rule_internal=a101");
        set_morvane_internal_option("suppress_da_rule_internal=s102");
        set_morvane_internal_option("suppress_da_rule_internal=s103");
        *pre_latch_signal = *latch_signal;
        NBL_PORT *power_up_select = nullptr;
        if (pvalue) {
            // Selects the power-up pattern until the first asynchronous
            // signal clears it.
            NBL_DFFE *do_pup = COUNTER_CHECKED(new NBL_DFFE(this, 0));
            do_pup->set_dffe_instance_name("do_pup");
            do_pup->power_up = "ON";
            do_pup->d = 1;
            do_pup->clrn = !*aclr_actual;
            power_up_select = &do_pup->q;
        }
        latch_multiplexers(net, pre_latch_signal, power_up_select);
        *pre_hazard = *latch_signal ^ reg->q;
        // Operands that both make gates or ranges are made one a statement,
        // left first: a compiler evaluates the operands of a gate in an order
        // of its own, and every new element takes the next wire number.
        NBL_PORT &not_aclr = !aclr;
        // During an asynchronous event the output takes the new value directly, with aclr before
        // aset before aload. Otherwise it is the inverse of pre_hazard, so it is 1 when latch and
        // register agree: after loading a 1 both are 0.
        NBL_PORT &set_data = aset & *net.a_val;
        NBL_PORT &not_set = !aset;
        NBL_PORT &load_data = aload & data;
        NBL_PORT &not_load = !aload;
        NBL_PORT &held = not_load & !*pre_hazard;
        *net.safe_q = not_aclr & (set_data | (not_set & (load_data | held)));
        // Where the latch is 0 the register holds the inverted count bit, so load data is flipped
        // to match. sclr is folded into the value and the select, because a plain register clear
        // would read as 1 on those bits.
        NBL_PORT &load_flip = !*latch_signal;
        reg->adata = load_flip ^ net.sync_with_clear();
        reg->sload = net.sel_with_clear();
        reg->ena = net.ena();
        for (int i = 0; i < w; ++i) {
            chain(i);
            // The adder sees the true count bit, so the direction needs no change per bit; only
            // its sum is flipped on the way back to the register. With latch 0 and register 0 the
            // bit is 1, and a sum of 0 is stored as 1.
            comb->lut_d[i] = !(*pre_hazard)[i];
            NBL_PORT &data_flip = !(*latch_signal)[i];
            reg->d[i] = data_flip ^ comb->sum_out[i];
        }
        reg->clrn = !*aclr_actual;
    } else if (aset.is_used()) {
        if (!lpm_avalue.is_used() && !pvalue) {
            NBL_WIRE *aclr_actual = net.wire("aclr_actual", 0);
            *aclr_actual = 0;
            NBL_WIRE *pre_actual = net.wire("pre_actual", 0);
            *pre_actual = aset;
            // Without lpm_avalue the set value is all ones, so one preset serves the whole
            // register and the clear is tied inactive.
            reg->prn = !*pre_actual;
            reg->clrn = !*aclr_actual;
        } else {
            // The power-up pattern follows lpm_avalue, else lpm_pvalue; the
            // preset loads lpm_avalue, or all ones when it is not given.
            unsigned pattern = static_cast<unsigned>(lpm_pvalue.get_internal_value(false));
            MLIB_UINTEGER preset = avalue_actual();
            // The pattern from lpm_pvalue has 32 bits, so it turns on no power-up bit from 32
            // upwards.
            for (int i = 0; i < w; ++i)
                if (lpm_avalue.is_used() ? const_val(preset, i) != 0
                                         : get_bit_value(pattern, static_cast<unsigned>(i)) && i < 32)
                    (*reg)[i].power_up = "ON";
            // Each bit connects aset to either its preset or its clear. For a preset of 5 on four
            // bits, bits 0 and 2 get prn and bits 1 and 3 get clrn, so nothing has to be stored
            // inverted.
            for (int i = 0; i < w; ++i) {
                if (const_val(preset, i))
                    (*reg)[i].prn = !aset;
                else
                    (*reg)[i].clrn = !aset;
            }
        }
        reg->adata = net.sync();
        reg->sload = net.sel();
        reg->ena = net.ena();
        reg->sclr = sclr;
        *net.safe_q = reg->q;
        for (int i = 0; i < w; ++i) {
            chain(i);
            comb->lut_d[i] = reg->q[i];
            reg->d[i] = comb->sum_out[i];
        }
    } else {
        NBL_WIRE *aclr_actual = net.wire("aclr_actual", 0);
        if (aclr.is_used())
            *aclr_actual = aclr;
        else
            *aclr_actual = 0;
        // Only the power-up level differs for these bits; the register, the adder input and safe_q
        // all use the plain count value.
        if (pvalue)
            for (int i = 0; i < w; ++i)
                if (bit_is_inverted(static_cast<unsigned>(i)))
                    (*reg)[i].power_up = "ON";
        reg->adata = net.sync();
        reg->sload = net.sel();
        reg->ena = net.ena();
        reg->sclr = sclr;
        *net.safe_q = reg->q;
        for (int i = 0; i < w; ++i) {
            chain(i);
            comb->lut_d[i] = reg->q[i];
            reg->d[i] = comb->sum_out[i];
        }
        reg->clrn = !*aclr_actual;
    }

    reg->clk = clock;
    // The carry term is passed as a function, so its gates are made when tail calls it, not here.
    // The tail comes last because it builds on the finished register connections.
    net.tail([&]() -> NBL_PORT & { return !comb->carry_out[w - 1] ^ *net.updown_other_bits; });
}
