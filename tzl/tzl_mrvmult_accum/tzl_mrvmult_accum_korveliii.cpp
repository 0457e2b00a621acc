// Multiplier-accumulator on one Korvel III-class DSP block: four multiplier
// atoms, of which only the fourth carries the operands, and one output atom
// in accumulator mode. Registers of one level share the clock and clear of
// the level's first registered member.
#include "tzl_mrvmult_accum.h"

#include "less_c_string.h"
#include "nbl_concat.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_korvel_mac.h"

namespace {

// Builds the netlist for the case where the whole multiply-accumulate fits one DSP block.
// Parameters and helper results fix widths, clocks and modes first; the operands are then placed
// and extended on two buses, multiplied, accumulated in the output atom and trimmed or extended to
// the result width. The choice of swapping the two operands is made once and must be followed by
// data, clocks, clears and sign controls alike. Logic beside the block is added for the overflow
// of a narrow result and for a saturation flag under a run-time saturation control.
const char *const KORVELIII_SOURCE = "tzl_mrvmult_accum";

}  // namespace

// Works by side effect: it creates elements owned by this generator and assigns the output ports,
// returning nothing. The order matters in places, since the buses need the final widths and the
// result, overflow and flag all read the finished output atom.
void TZL_MRVMULT_ACCUM::korveliii_mult_accum()
{
    // 1.
    TZL_KORVEL_MAC_MULT *mults[4] = {nullptr, nullptr, nullptr, nullptr};
    // Leaves before any element is made, so in other cases this method drives no output at all.
    if (!one_atom_case())
        return;
    const int wa = width_a(), wb = width_b(), wr = width_result();
    const bool switched = switch_input();
    const bool extend = sign_extend_to_18();

    // 2. Working widths and the four multiplier atoms.
    int a_w = switched ? wb : wa, b_w = switched ? wa : wb;
    // Extension widens both operands together, even if one is already 18 bits. The later fill and
    // placement steps rely on neither operand being wider than 18.
    if (extend)
        a_w = b_w = 18;
    // Full product width, so no product bit is lost: operands of 12 and 9 bits give 21 unextended,
    // and 18 + 18 = 36 extended.
    const int p = a_w + b_w;
    for (TZL_KORVEL_MAC_MULT *&m : mults) {
        m = new TZL_KORVEL_MAC_MULT(this, nullptr, 0);
        nbl_assert_check(m != nullptr, __LINE__, KORVELIII_SOURCE);
        set_number(m, "dataa_width", a_w);
        set_number(m, "datab_width", b_w);
        // When the operands are swapped, the atom's A side holds operand b and so takes b's clock.
        // The same crossing is repeated for the sign registers and the clears; missing one would
        // register an operand and its sign at different levels.
        set_text(m, "dataa_clock", switched ? tr_wys_datab_clock() : tr_wys_dataa_clock());
        set_text(m, "datab_clock", switched ? tr_wys_dataa_clock() : tr_wys_datab_clock());
        set_text(m, "signa_clock", switched ? tr_wys_signb_clock() : tr_wys_signa_clock());
        set_text(m, "signb_clock", switched ? tr_wys_signa_clock() : tr_wys_signb_clock());
        set_text(m, "dataa_clear", switched ? tr_wys_datab_clear() : tr_wys_dataa_clear());
        set_text(m, "datab_clear", switched ? tr_wys_dataa_clear() : tr_wys_datab_clear());
        set_text(m, "signa_clear", switched ? tr_wys_signb_clear() : tr_wys_signa_clear());
        set_text(m, "signb_clear", switched ? tr_wys_signa_clear() : tr_wys_signb_clear());
    }

    // 3. The output atom.
    TZL_KORVEL_MAC_OUT *o = new TZL_KORVEL_MAC_OUT(this, nullptr, 0);
    nbl_assert_check(o != nullptr, __LINE__, KORVELIII_SOURCE);
    set_text(o, "operation_mode", "accumulator");
    // Both directions are "add", so the three idle products, which are zero, leave the fourth
    // product unchanged on its way to the accumulator.
    set_text(o, "multiplier1_direction", "add");
    set_text(o, "multiplier3_direction", "add");
    set_text(o, "multiplier01_clock", tr_wys_multiplier_clock());
    set_text(o, "multiplier01_clear", tr_wys_multiplier_clear());
    set_text(o, "multiplier23_clock", tr_wys_multiplier_clock());
    set_text(o, "multiplier23_clear", tr_wys_multiplier_clear());
    // All four inputs get the same width because all four multiplier atoms were built with the
    // same operand widths, the idle ones included.
    for (const char *width : {"datab_width", "dataa_width", "datac_width", "datad_width"})
        set_number(o, width, p);
    set_text(o, "output_clock", wys_output_clock());
    set_text(o, "output_clear", wys_output_clear());
    set_text(o, "zeroacc_clock", tr_wys_zeroacc_clock());
    set_text(o, "zeroacc_clear", tr_wys_zeroacc_clear());
    set_text(o, "zeroacc_pipeline_clock", tr_wys_zeroacc_pipeline_clock());
    set_text(o, "zeroacc_pipeline_clear", tr_wys_zeroacc_pipeline_clear());
    // These sign settings cross over exactly as on the multiplier atoms, because the output atom
    // must interpret each product with the signs it was formed with.
    set_text(o, "signa_pipeline_clock", switched ? tr_wys_signb_pipeline_clock() : tr_wys_signa_pipeline_clock());
    set_text(o, "signb_pipeline_clock", switched ? tr_wys_signa_pipeline_clock() : tr_wys_signb_pipeline_clock());
    set_text(o, "signa_pipeline_clear", switched ? tr_wys_signb_pipeline_clear() : tr_wys_signa_pipeline_clear());
    set_text(o, "signb_pipeline_clear", switched ? tr_wys_signa_pipeline_clear() : tr_wys_signb_pipeline_clear());
    set_text(o, "signa_clock", switched ? tr_wys_signb_clock() : tr_wys_signa_clock());
    set_text(o, "signb_clock", switched ? tr_wys_signa_clock() : tr_wys_signb_clock());
    set_text(o, "signa_clear", switched ? tr_wys_signb_clear() : tr_wys_signa_clear());
    set_text(o, "signb_clear", switched ? tr_wys_signa_clear() : tr_wys_signb_clear());
    // The direction is fixed here from the parameter; any value other than the add word gives
    // "sub".
    set_text(o, "accum_direction",
             nbl_equal_nocase(ACCUM_DIRECTION.get_value(true), s_add_direction) ? "add" : "sub");
    set_text(o, "round0_clock", tr_wys_accum_round_clock());
    set_text(o, "round0_clear", tr_wys_accum_round_clear());
    set_text(o, "round0_pipeline_clock", tr_wys_accum_round_pipeline_clock());
    set_text(o, "round0_pipeline_clear", tr_wys_accum_round_pipeline_clear());
    set_text(o, "round_mode", "nearest_integer");
    set_number(o, "round_width", 44);
    set_text(o, "saturate_clock", tr_wys_accum_saturation_clock());
    set_text(o, "saturate_clear", tr_wys_accum_saturation_clear());
    set_text(o, "saturate_pipeline_clock", tr_wys_accum_saturation_pipeline_clock());
    set_text(o, "saturate_pipeline_clear", tr_wys_accum_saturation_pipeline_clear());
    set_text(o, "saturate_mode", "asymmetric");
    set_number(o, "saturate_width", 14);

    // 4. The operand buses and the operands' top bits.
    NBL_WIRE *dataa_bus = new NBL_WIRE(this, "dataa_bus", a_w);
    NBL_WIRE *datab_bus = new NBL_WIRE(this, "datab_bus", b_w);
    nbl_assert_check(dataa_bus != nullptr, __LINE__, KORVELIII_SOURCE);
    nbl_assert_check(datab_bus != nullptr, __LINE__, KORVELIII_SOURCE);
    // The top bits come from whichever port really supplies the operand, the scan input if used
    // and the data port otherwise, so the extension matches the value placed on the bus later.
    NBL_WIRE *msb_data_a = new NBL_WIRE(this, "msb_data_a", 1);
    NBL_WIRE *msb_data_b = new NBL_WIRE(this, "msb_data_b", 1);
    nbl_assert_check(msb_data_a && msb_data_b, __LINE__, KORVELIII_SOURCE);
    *msb_data_a = scanina.is_used() ? scanina.range(wa - 1, wa - 1) : dataa.range(wa - 1, wa - 1);
    *msb_data_b = scaninb.is_used() ? scaninb.range(wb - 1, wb - 1) : datab.range(wb - 1, wb - 1);

    // 5. The sign bits of the operands. A run-time sign decides the
    // extension as it decides the atoms' arithmetic: an operand extended by
    // its top bit while the atoms take it as unsigned would be read as a
    // large number.
    NBL_WIRE *sign_bit_a = new NBL_WIRE(this, "sign_bit_a", 1);
    NBL_WIRE *sign_bit_b = new NBL_WIRE(this, "sign_bit_b", 1);
    nbl_assert_check(sign_bit_a && sign_bit_b, __LINE__, KORVELIII_SOURCE);
    // A sign port takes precedence over the representation parameter. For the 4-bit operand 1010,
    // sign 0 gives fill bit 0 and the value stays 10; sign 1 gives fill bit 1 and the value is -6.
    // Filling with 1 under sign 0 would make it 262138 in 18 bits.
    auto sign_bit = [&](NBL_WIRE *bit, bool used, NBL_PARAMETER_STRING &rep, NBL_PORT_INPUT &sign, NBL_WIRE *msb) {
        if (used)
            *bit = sign & *msb;
        else if (is_text(rep, "SIGNED"))
            *bit = *msb;
        else
            *bit = 0;
    };
    // The sign bits belong to the user's operands a and b, not to the atom's sides; the swap is
    // applied only when they are filled in below.
    sign_bit(sign_bit_a, used_signa(), REPRESENTATION_A, signa, msb_data_a);
    sign_bit(sign_bit_b, used_signb(), REPRESENTATION_B, signb, msb_data_b);

    // 6. Sign extension to 18 bits.
    auto fill = [](NBL_WIRE *bus, int from, NBL_WIRE *bit) {
        // Drives the bits above the operand only: a 12-bit operand fills bits 12 to 17, an 18-bit
        // one fills none. Together with the placement below, each bus bit gets one driver.
        for (int k = from; k <= 17; ++k)
            bus->range(k, k) = *bit;
    };
    if (extend) {
        if (switched) {
            fill(dataa_bus, wb, sign_bit_b);
            fill(datab_bus, wa, sign_bit_a);
        } else {
            fill(dataa_bus, wa, sign_bit_a);
            fill(datab_bus, wb, sign_bit_b);
        }
    }

    // 7. Operand placement.
    if (scaninb.is_used()) {
        // This branch puts b on the A side without testing the swap, so it relies on a used
        // scaninb implying a swapped configuration; otherwise bus widths and clocks would belong
        // to the other operand.
        dataa_bus->range(wb - 1, 0) = scaninb;
        datab_bus->range(wa - 1, 0) = dataa;
    } else if (scanina.is_used()) {
        dataa_bus->range(wa - 1, 0) = scanina;
        datab_bus->range(wb - 1, 0) = datab;
    } else if (switched) {
        dataa_bus->range(wb - 1, 0) = datab;
        datab_bus->range(wa - 1, 0) = dataa;
    } else {
        dataa_bus->range(wa - 1, 0) = dataa;
        datab_bus->range(wb - 1, 0) = datab;
    }

    // 8. Only the fourth multiplier carries the operands.
    mults[3]->dataa.range(a_w - 1, 0) = *dataa_bus;
    mults[3]->datab.range(b_w - 1, 0) = *datab_bus;
    // The idle atoms need explicit zeros, since their products are still wired into the sum.
    for (int k = 0; k < 3; ++k) {
        mults[k]->dataa.range(a_w - 1, 0) = 0;
        mults[k]->datab.range(b_w - 1, 0) = 0;
    }

    // 9. Rounding and saturation controls.
    if (accum_round.is_used())
        o->round0 = accum_round;
    else
        o->round0 = is_text(ACCUMULATOR_ROUNDING, "YES") ? 1 : 0;
    // As with rounding above, a used port wins and the parameter counts only without one.
    if (accum_saturation.is_used())
        o->saturate = accum_saturation;
    else
        o->saturate = is_text(ACCUMULATOR_SATURATION, "YES") ? 1 : 0;

    // 10. Sign inputs: the port, or a constant from the representation.
    enum MODE { PORT, ONE, ZERO };
    // Must keep the same precedence as the sign-bit step, port first and then "SIGNED", or the
    // extension and the multiplier would disagree about an operand.
    auto mode_of = [&](bool used, NBL_PARAMETER_STRING &rep) {
        return used ? PORT : is_text(rep, "SIGNED") ? ONE : ZERO;
    };
    // The modes are named for the atom's sides, so under a swap side A takes its mode, and below
    // its port, from operand b.
    const MODE mode_a = switched ? mode_of(used_signb(), REPRESENTATION_B) : mode_of(used_signa(), REPRESENTATION_A);
    const MODE mode_b = switched ? mode_of(used_signa(), REPRESENTATION_A) : mode_of(used_signb(), REPRESENTATION_B);
    NBL_PORT_INPUT &port_a = switched ? signb : signa;
    NBL_PORT_INPUT &port_b = switched ? signa : signb;
    auto drive = [](NBL_PORT &input, MODE mode, NBL_PORT_INPUT &port) {
        if (mode == ONE)
            input = 1;
        else if (mode == PORT)
            input = port;
        else
            input = 0;
    };
    // The idle atoms get the same signs as the live one; zero times zero is zero under either
    // sign, so this cannot disturb the sum.
    for (TZL_KORVEL_MAC_MULT *m : mults) {
        drive(m->signa, mode_a, port_a);
        drive(m->signb, mode_b, port_b);
    }
    drive(o->signa, mode_a, port_a);
    drive(o->signb, mode_b, port_b);

    // 11. Clock, enable and clear buses.
    NBL_PORT_INPUT *clocks[] = {&clock0, &clock1, &clock2, &clock3};
    NBL_PORT_INPUT *enables[] = {&ena0, &ena1, &ena2, &ena3};
    NBL_PORT_INPUT *clears[] = {&aclr0, &aclr1, &aclr2, &aclr3};
    const char *digits[] = {"0", "1", "2", "3"};
    // Clock k is always paired with enable k. Ports are looked up by name so that one helper
    // serves both atom types. An unused clock bit is tied to 1 and its enable is left unconnected.
    auto clock_bits = [&](NBL_GENERATOR *g, bool used, int k) {
        if (used) {
            g->port("clk").range(k, k) = *clocks[k];
            g->port("ena").range(k, k) = *enables[k];
        } else {
            g->port("clk").range(k, k) = 1;
        }
    };
    for (TZL_KORVEL_MAC_MULT *m : mults)
        for (int k = 0; k < 4; ++k)
            clock_bits(m, using_clock_mult(digits[k]) != 0, k);
    for (int k = 0; k < 4; ++k)
        clock_bits(o, using_clock_multout(digits[k]) != 0, k);
    // Only clears that some register level uses are connected; the other bits are not assigned
    // here.
    for (TZL_KORVEL_MAC_MULT *m : mults)
        for (int k = 0; k < 4; ++k)
            if (using_clear_mult(digits[k]))
                m->aclr.range(k, k) = *clears[k];
    for (int k = 0; k < 4; ++k)
        if (using_clear_multout(digits[k]))
            o->aclr.range(k, k) = *clears[k];

    // 12. The products into the output atom; scan outputs; load.
    NBL_PORT_INPUT *inputs[] = {&o->dataa, &o->datab, &o->datac, &o->datad};
    // Product k goes to input k, which puts the live product on datad and zeros on the other
    // three.
    for (int k = 0; k < 4; ++k)
        inputs[k]->range(p - 1, 0) = mults[k]->dataout.range(p - 1, 0);
    // The scan output repeats what sits on the atom's A side: operand a normally, operand b when
    // swapped. That is why both scan ports read scanouta, each cut to its operand's own width to
    // drop extension bits.
    if (scanouta.is_used())
        scanouta = mults[3]->scanouta.range(wa - 1, 0);
    if (switched)
        scanoutb = mults[3]->scanouta.range(wb - 1, 0);
    // A load goes through the zeroacc input. The external overflow logic mirrors it by taking the
    // earlier accumulator bits as 0 on a load without upper data.
    o->zeroacc = accum_sload;

    // 13. Result, extended above the accumulator by its sign (or 0).
    const int d = get_dataout_width();
    if (wr <= d) {
        result = o->dataout.range(wr - 1, 0);
    } else {
        const bool any_signed = is_text(REPRESENTATION_A, "SIGNED") || is_text(REPRESENTATION_B, "SIGNED");
        // With d = 52 and wr = 64, bits 52 to 63 are filled here and bits 51 to 0 come straight
        // from the atom.
        for (int k = d; k < wr; ++k) {
            if (any_signed)
                result.range(k, k) = o->dataout.range(d - 1, d - 1);
            else
                result.range(k, k) = 0;
        }
        result.range(d - 1, 0) = o->dataout.range(d - 1, 0);
    }
    // The atom flags the overflow of its own accumulator; a narrower result
    // wraps before that, and its overflow is computed in logic beside the
    // block from the two accumulator bits at the result's top.
    if (overflow.is_used()) {
        // Strictly less, because bit wr must exist in the accumulator; at equal width the atom's
        // own flag already fits.
        if (wr < d) {
            NBL_WIRE *msb_bit = new NBL_WIRE(this, "msb_bit", 0);
            NBL_WIRE *msb_bit_1 = new NBL_WIRE(this, "msb_bit_1", 0);
            nbl_assert_check(msb_bit && msb_bit_1, __LINE__, KORVELIII_SOURCE);
            *msb_bit = o->dataout.range(wr, wr);
            *msb_bit_1 = o->dataout.range(wr - 1, wr - 1);
            // The argument order matters: the first bit, just above the result, is compared with
            // its registered earlier value to find a carry, and the second is used as the result's
            // sign. For a 4-bit unsigned result, 14 + 3 = 17 turns bit 4 from 0 to 1 and raises
            // the flag.
            overflow = *calculate_external_overflow(msb_bit, msb_bit_1);
        } else {
            overflow = o->accoverflow;
        }
    }

    // 14. The saturation flag.
    if (!is_text(PORT_ACCUM_IS_SATURATED, "USED"))
        return;
    // From here on only the saturation flag is built, with early returns, so logic for other
    // outputs belongs above this point.
    NBL_PORT &flag_bit = o->dataout.range(2, 2);
    // Without the port the saturation control is constant, so there is no request to delay and the
    // atom's bit is passed on directly.
    if (!accum_saturation.is_used()) {
        accum_is_saturated = flag_bit;
        return;
    }
    // Four-bit buses let one translated index pick a clock together with its enable, and another
    // pick the clear.
    NBL_WIRE *clock_wire = new NBL_WIRE(this, "clock_wire", 4);
    NBL_WIRE *ena_wire = new NBL_WIRE(this, "ena_wire", 4);
    NBL_WIRE *aclr_wire = new NBL_WIRE(this, "aclr_wire", 4);
    nbl_assert_check(clock_wire && ena_wire && aclr_wire, __LINE__, KORVELIII_SOURCE);
    *clock_wire = (clock3, clock2, clock1, clock0);
    *ena_wire = (ena3, ena2, ena1, ena0);
    *aclr_wire = (aclr3, aclr2, aclr1, aclr0);
    NBL_WIRE *flag1 = new NBL_WIRE(this, "accum_is_saturated1", 0);
    NBL_WIRE *flag2 = new NBL_WIRE(this, "accum_is_saturated2", 0);
    nbl_assert_check(flag1 && flag2, __LINE__, KORVELIII_SOURCE);
    auto dffe = [&](const char *name, NBL_PARAMETER_STRING &clock, NBL_PARAMETER_STRING &clear, NBL_PORT &in) {
        NBL_DFFE *reg = new NBL_DFFE(this, 0);
        nbl_assert_check(reg != nullptr, __LINE__, KORVELIII_SOURCE);
        reg->set_dffe_instance_name(name);
        const int c = clock_translate_n(clock.get_value(true));
        const int a = clear_translate_n(clear.get_value(true));
        reg->clk = clock_wire->range(c, c);
        reg->ena = ena_wire->range(c, c);
        // The flip-flop's clear is active low while the aclr ports are active high, hence the
        // inversion.
        reg->clrn = !aclr_wire->range(a, a);
        reg->d = in;
        return reg;
    };
    // The request is delayed through the same optional levels as inside the block, so that it
    // meets the flag bit of its own cycle. With both levels registered it arrives after three
    // clock edges, with neither after one.
    if (is_text(ACCUM_SATURATION_REG, "UNREGISTERED"))
        *flag1 = accum_saturation;
    else
        *flag1 = dffe("accum_is_saturated_dffe1", ACCUM_SATURATION_REG, ACCUM_SATURATION_ACLR, accum_saturation)->q;
    if (is_text(ACCUM_SATURATION_PIPELINE_REG, "UNREGISTERED"))
        *flag2 = *flag1;
    else
        *flag2 = dffe("accum_is_saturated_dffe2", ACCUM_SATURATION_PIPELINE_REG, ACCUM_SATURATION_PIPELINE_ACLR,
                      *flag1)->q;
    // The output level has no "UNREGISTERED" test: this register is always made, so OUTPUT_REG
    // must name a clock.
    NBL_DFFE *third = dffe("accum_is_saturated_dffe3", OUTPUT_REG, OUTPUT_ACLR, *flag2);
    // The AND lets the atom's bit through only for a cycle in which saturation was requested.
    accum_is_saturated = third->q & flag_bit;
}
