// Complex multiplier on two chained Korvel V DSP blocks whose operands and
// results are chosen at run time by the port complex: a complex product, or
// the 72-bit product of {dataa_real, dataa_imag} and {datab_real,
// datab_imag}.
#include <string>

#include "nbl_dffe.h"
#include "nbl_mux2.h"
#include "nbl_range.h"
#include "tzl_korvelv.h"
#include "tzl_mrvmult_complex.h"
#include "tzl_util.h"

// Builds the netlist in which the port complex switches two chained DSP atoms between a complex
// product and one wide product. The operands are laid out twice, as packed 36-bit words cut into
// halves and as single 18-bit parts, and a mux before each atom operand picks one layout. The
// atoms register operands and results, so a last mux, steered by a copy of complex delayed by the
// same two clocks, picks the matching result. PIPELINE stages beyond two follow that mux, so the
// select delay stays at two. The atoms' two clocks are fixed, so the latency equals PIPELINE only
// from 2 upwards.
void TZL_MRVMULT_COMPLEX::build_dynamic()
{
    const int a = WIDTH_A.get_value(true);
    const int b = WIDTH_B.get_value(true);
    const int r = WIDTH_RESULT.get_value(true);
    const int p = PIPELINE.get_value(true);
    const std::string sa = is_signed_a() ? "true" : "false";
    const std::string sb = is_signed_b() ? "true" : "false";
    auto wire = [this](const char *name, int width) { return new NBL_WIRE(this, name, width); };
    // Bits top..from of w: the sign bit of source, or 0.
    auto fill = [](NBL_WIRE &w, int top, int from, NBL_PORT &source, int width, bool is_signed) {
        // Two 18-bit parts fill a 36-bit word completely: from is then 36 and top 35, an empty
        // range that must not be assigned.
        if (from > top)
            return;
        if (is_signed)
            w.range(top, from) = source[width - 1];
        else
            w.range(top, from) = 0;
    };

    // The two 36-bit operands, real part above imaginary part, and their
    // halves.
    auto operand = [&](const char *name, NBL_PORT &real, NBL_PORT &imag, int width, bool is_signed) {
        // With 16-bit parts, bits 15..0 are the imaginary part, 31..16 the real part and 35..32
        // the fill. The fill repeats the top bit of the real part because that bit is the sign of
        // the packed word.
        NBL_WIRE *w = wire(name, 36);
        w->range(width - 1, 0) = imag;
        w->range(2 * width - 1, width) = real;
        fill(*w, 35, 2 * width, real, width, is_signed);
        return w;
    };
    auto half = [&](const char *name, NBL_WIRE &whole, int low) {
        // The cut is at bit 18 whatever the part width: with 16-bit parts the low half holds the
        // imaginary part and the two lowest bits of the real part.
        NBL_WIRE *w = wire(name, 18);
        *w = whole.range(low + 17, low);
        return w;
    };
    NBL_WIRE *x_wire = operand("x_wire", dataa_real, dataa_imag, a, is_signed_a());
    NBL_WIRE *x_h_wire = half("x_h_wire", *x_wire, 18);
    NBL_WIRE *x_l_wire = half("x_l_wire", *x_wire, 0);
    NBL_WIRE *y_wire = operand("y_wire", datab_real, datab_imag, b, is_signed_b());
    NBL_WIRE *y_h_wire = half("y_h_wire", *y_wire, 18);
    NBL_WIRE *y_l_wire = half("y_l_wire", *y_wire, 0);

    // The four parts on 18 bits.
    auto part = [&](const char *name, NBL_PORT &source, int width, bool is_signed) {
        // Unlike in the packed word, each part is extended by its own top bit, as the complex
        // product uses it as a separate factor.
        NBL_WIRE *w = wire(name, 18);
        w->range(width - 1, 0) = source;
        fill(*w, 17, width, source, width, is_signed);
        return w;
    };
    NBL_WIRE *x_r_wire = part("x_r_wire", dataa_real, a, is_signed_a());
    NBL_WIRE *x_i_wire = part("x_i_wire", dataa_imag, a, is_signed_a());
    NBL_WIRE *y_r_wire = part("y_r_wire", datab_real, b, is_signed_b());
    NBL_WIRE *y_i_wire = part("y_i_wire", datab_imag, b, is_signed_b());

    NBL_WIRE *result_real_wire = wire("result_real_wire", r);
    NBL_WIRE *result_imag_wire = wire("result_imag_wire", r);
    NBL_WIRE *chain_wire = wire("chain_wire", 64);
    NBL_WIRE *complex_wire = wire("complex_wire", 0);
    *complex_wire = complex;

    auto mux = [this](const char *name, int width, NBL_PORT &when_0, NBL_PORT &when_1, NBL_PORT &select) {
        // dataa passes while the select is 0 and datab while it is 1, so callers give the
        // wide-product source first and the complex one second.
        NBL_MUX21 *m = new NBL_MUX21(this, nullptr, width);
        nbl_assert_check(m != nullptr, __LINE__, __FILE__);
        m->set_mux_instance_name(name);
        m->dataa = when_0;
        m->datab = when_1;
        m->outputselect = select;
        return m;
    };
    auto atom = [&](int position) {
        TZL_KORVELV_MAC *mac = new TZL_KORVELV_MAC(this, nullptr, 0);
        nbl_assert_check(mac != nullptr, __LINE__, __FILE__);
        mac->ax_width = 18;
        mac->ay_width = 18;
        mac->ay_use_scan_in = "false";
        mac->bx_width = 18;
        mac->by_width = 18;
        mac->by_use_scan_in = "false";
        // The sum of two 18 by 18-bit products needs 37 bits. The second atom's 54 bits, placed
        // above the low 18 of the first, make up the 72-bit product.
        mac->result_a_width = position == 0 ? 37 : 54;
        mac->operation_mode = "m36x36_dynamic";
        mac->chain_position = position;
        for (NBL_PARAMETER_STRING *clock_of :
             {&mac->ax_clock, &mac->ay_clock, &mac->bx_clock, &mac->by_clock, &mac->complex_clock, &mac->output_clock})
            *clock_of = "0";
        mac->ax_signed = sa;
        mac->ay_signed = sb;
        mac->bx_signed = sa;
        mac->by_signed = sb;
        mac->clk = clock;
        mac->ena = ena;
        mac->aclr = aclr;
        mac->complex = *complex_wire;
        return mac;
    };

    TZL_KORVELV_MAC *atom1 = atom(0);
    // With complex high this atom gets ai with br and ar with bi, the terms of the imaginary part;
    // with it low, both halves of x meet the low half of y. The muxes use complex unregistered
    // because the operand registers come after them, inside the atom.
    atom1->ax = mux("mux_ax0", 18, *x_l_wire, *x_i_wire, complex)->dataout.range(17, 0);
    atom1->bx = mux("mux_bx0", 18, *x_h_wire, *x_r_wire, complex)->dataout.range(17, 0);
    atom1->ay = mux("mux_ay0", 18, *y_l_wire, *y_r_wire, complex)->dataout.range(17, 0);
    atom1->by = mux("mux_by0", 18, *y_l_wire, *y_i_wire, complex)->dataout.range(17, 0);
    *chain_wire = atom1->chainout;

    TZL_KORVELV_MAC *atom2 = atom(1);
    atom2->chainin = *chain_wire;
    // With complex high this atom gets ai with bi and ar with br, the terms of the real part; with
    // it low, both halves of x meet the high half of y.
    atom2->ax = mux("mux_ax1", 18, *x_l_wire, *x_i_wire, complex)->dataout.range(17, 0);
    atom2->bx = mux("mux_bx1", 18, *x_h_wire, *x_r_wire, complex)->dataout.range(17, 0);
    atom2->ay = mux("mux_ay1", 18, *y_h_wire, *y_i_wire, complex)->dataout.range(17, 0);
    atom2->by = mux("mux_by1", 18, *y_h_wire, *y_r_wire, complex)->dataout.range(17, 0);

    NBL_WIRE *normal_result_w = wire("normal_result_w", 2 * r);
    if (2 * r <= 18) {
        *normal_result_w = atom1->resulta.range(2 * r - 1, 0);
    } else {
        // Products with a high half start at bit 18, so the low 18 bits are final in the first
        // atom. For R = 36 the second atom supplies its bits 53..0 as bits 71..18.
        normal_result_w->range(17, 0) = atom1->resulta.range(17, 0);
        normal_result_w->range(2 * r - 1, 18) = atom2->resulta.range(2 * r - 19, 0);
    }
    NBL_WIRE *complex_result_w = wire("complex_result_w", 2 * r);
    // The real part goes on top, as in the packed operands, so one mux and one split into the two
    // outputs serve both modes.
    complex_result_w->range(r - 1, 0) = atom1->resulta.range(r - 1, 0);
    complex_result_w->range(2 * r - 1, r) = atom2->resulta.range(r - 1, 0);

    // The atoms answer two clocks after their operands: the result is chosen
    // by the value complex had then.
    NBL_DFFE *select = nullptr;
    for (int i = 0; i < 2; ++i) {
        // With one stage fewer, a result would be chosen by the complex value of the operands that
        // followed it.
        NBL_DFFE *reg = new_register("complex_select_dffe" + tzl_int_to_string(i), 1);
        if (select)
            reg->d = select->q;
        else
            reg->d = complex;
        select = reg;
    }
    NBL_MUX21 *mux_result = mux("mux_result", 2 * r, *normal_result_w, *complex_result_w, select->q);
    *result_real_wire = mux_result->dataout.range(2 * r - 1, r);
    *result_imag_wire = mux_result->dataout.range(r - 1, 0);

    NBL_PORT *real = result_real_wire;
    NBL_PORT *imag = result_imag_wire;
    for (int i = 0; i < p - 2; ++i) {
        // The numbering goes on from the atoms' two clocks: PIPELINE 4 adds stages 2 and 3,
        // PIPELINE 2 adds none. Both parts get the same number of stages and so stay aligned.
        NBL_DFFE *real_reg = new_register("extra_real_dffe" + tzl_int_to_string(i + 2), r);
        NBL_DFFE *imag_reg = new_register("extra_imag_dffe" + tzl_int_to_string(i + 2), r);
        real_reg->d = *real;
        imag_reg->d = *imag;
        real = &real_reg->q;
        imag = &imag_reg->q;
    }
    result_real = *real;
    result_imag = *imag;
}
