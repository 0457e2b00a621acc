// The reciprocal's netlist: input split, the delays of exponent, sign and
// mantissa, the seed table and the Newton-Raphson iterations, the special
// values, the result exponent and the output stage.
#include <algorithm>
#include <cmath>
#include <vector>

#include "mlib_integer.h"
#include "nbl_device_info.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_mult.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvfp_inv.h"
#include "tzl_mrvfp_inv_parts.h"
#include "tzl_mrvfp_nr_netlist.h"
#include "tzl_util.h"

// Builds the reciprocal as a fixed pipeline: build_seed turns the mantissa into a 13-bit
// approximation, and build_datapath refines it, derives exponent and flags beside it and joins
// them in the output registers. The iteration count returned here sets the length of the delay
// chains, so PIPELINE has to agree with it. Paths meet by cycle count alone, so an extra register
// in one of them needs a matching one in the others.
int tzl_mrvfp_inv_iterations(int m) { return m < 36 ? 2 : 3; }

// At m = 23 iteration 0 gets a = 24, b = 13, v = 25, c = 25, and iteration 1 gets b = 25. The c of
// one iteration must equal the b of the next, as the caps 37 and 54 do, because that output is the
// next input. k indexes the tables unchecked.
TZL_MRVFP_INV_WIDTHS tzl_mrvfp_inv_widths(int k, int m)
{
    static const int a_caps[] = {25, 40, 53}, b_caps[] = {13, 37, 54}, v_caps[] = {25, 40, 54},
                     c_caps[] = {37, 54, 54};
    return {std::min(a_caps[k], m + 1), std::min(b_caps[k], m + 2), std::min(v_caps[k], m + 2),
            std::min(c_caps[k], m + 2)};
}

// For segment 0 the chord slope is -32/33; 64 times that is -62.06, so the floor makes s = -63/64.
// The intercept is about 1.98434, which lies 64.1 units of 2^-12 below 3 - z = 2, and the word is
// 63 * 1024 + 64 = 64576.
unsigned tzl_mrvfp_inv_seed_word(int segment)
{
    const double h = 1.0 / static_cast<double>(tzl_power(2, 5));
    const double z = segment * h + 1;
    const double zn = z + h;
    // The chord slope of 1/x over the segment, rounded down to a multiple of
    // 2^-6.
    const double chord = (1 / zn - 1 / z) / (zn - z);
    const double s = std::floor(64 * chord) / 64;
    // Where 1/x has that slope; the intercept halfway between the tangent
    // there and the line of that slope through (z, 1/z).
    const double a = std::sqrt(-1 / s);
    const double c = ((1 / a - a * s) + (1 / z - s * z)) * 0.5;
    const long long slope = static_cast<long long>(std::ceil(std::fabs(s) * 64) * 1024);
    // The cast drops the fraction. The sum below keeps the two fields apart as long as this stays
    // under 1024.
    const long long offset = static_cast<long long>(((3 - z) - c) * 4096);
    return static_cast<unsigned>(slope + offset);
}

// Counted in registers from the data input, the table and man_first are stage 1, the partial
// products and approx_sub stage 2, the first adder row and modified_add stage 3, the second row
// stage 4 and the last subtraction stage 5. Values have one integer and 12 fraction bits and wrap
// modulo 2; the wraps cancel because x0 itself is below 2.
NBL_WIRE *TZL_MRVFP_INV::build_seed(int m, NBL_WIRE &vcc, NBL_WIRE &gnd, NBL_WIRE &man_bus, NBL_DFFE &man_first)
{
    const MRVFP_NR_NETLIST net(this, clock, clk_en, aclr);
    auto reg = [&](const std::string &name, int width) { return net.reg(name, width); };
    auto wire = [&](const std::string &name, int width) { return net.wire(name, width); };
    auto sub = [&](const char *text, int width) {
        TZL_LPM_ADD_SUB *a = new TZL_LPM_ADD_SUB(this, text, 0);
        a->LPM_WIDTH = width;
        a->LPM_DIRECTION = "SUB";
        a->LPM_REPRESENTATION = "UNSIGNED";
        a->LPM_PIPELINE = 1;
        return net.clocked(a);
    };

    // The table, addressed by the top five mantissa bits of the undelayed
    // operand; its register meets the first mantissa register.
    TZL_LPM_MUX *seed_table = new TZL_LPM_MUX(this, "seed_table", 0);
    seed_table->LPM_SIZE = 32;
    seed_table->LPM_WIDTH = 16;
    seed_table->LPM_WIDTHS = 5;
    seed_table->LPM_PIPELINE = 1;
    net.clocked(seed_table);
    seed_table->sel = man_bus.range(m - 1, m - 5);
    NBL_WIRE *table = wire("table_bus_full_w", 512);
    for (int i = 0; i < 32; ++i) {
        MLIB_UINTEGER word(0, 16);
        word.set_value_from_hex_string(tzl_long_to_string(tzl_mrvfp_inv_seed_word(i), 16).c_str());
        table->range(16 * i + 15, 16 * i) = word;
    }
    seed_table->data = *table;
    NBL_WIRE *slope = wire("slope_w", 6);
    *slope = seed_table->result.range(15, 10);

    // |s| X as six shifted copies of the significand gated by the slope
    // bits, each cut to 12 fraction bits.
    NBL_PORT &x = man_first.q;
    NBL_DFFE *partial[6];
    for (int i = 0; i < 6; ++i) {
        // Position of the hidden 1. At m = 23, i = 0 puts it at bit 28 with the fraction in bits
        // 27 to 5; i = 5 puts it at bit 23, the fraction reaches bit 0 and no low bits remain to
        // clear.
        const int z = m + 5 - i;
        const std::string index = tzl_int_to_string(i);
        NBL_WIRE *shifted = wire("shift_b" + index + "_w", m + 7);
        shifted->range(m + 6, z + 1) = 0;
        (*shifted)[z] = vcc;
        shifted->range(z - 1, z - m) = x;
        if (i < 5)
            shifted->range(z - m - 1, 0) = 0;
        NBL_WIRE *gated = wire("and_b" + index + "_w", m + 7);
        *gated = (*slope)[5 - i] & *shifted;
        partial[i] = reg("and_dffe_" + index, 13);
        // Each copy is cut before the addition, which can lose more than cutting the sum would, so
        // a bit-exact model has to cut here too.
        partial[i]->d = gated->range(m + 6, m - 6);
    }

    // The intercept (3 - Z) - D, Z = 1 + t/32, rebuilt modulo 2^13.
    NBL_WIRE *approx_c = wire("approx_c_w", 7);
    *approx_c = 96;
    // This is 32 + t, Z in units of 1/32. The 96 is 3 in the same units, so approx_sub yields 64 -
    // t.
    NBL_WIRE *approx_mx = wire("approx_mx_w", 7);
    (*approx_mx)[6] = gnd;
    (*approx_mx)[5] = vcc;
    approx_mx->range(4, 0) = x.range(m - 1, m - 5);
    TZL_LPM_ADD_SUB *approx_sub = sub("iname=approx_sub", 7);
    approx_sub->dataa = *approx_c;
    approx_sub->datab = *approx_mx;
    NBL_WIRE *approx_y = wire("approx_y_w", 13);
    // For t = 0 the low six bits of 64 are 0, so 3 - Z = 2 is held as 0. Subtracting the offset 64
    // wraps to 8192 - 64 = 8128, which is the intercept 1.984375.
    approx_y->range(12, 7) = approx_sub->result.range(5, 0);
    approx_y->range(6, 0) = 0;
    // Delays the offset by one cycle to meet the registered result of approx_sub.
    NBL_DFFE *intercept = reg("intercept_dffe", 10);
    intercept->d = seed_table->result.range(9, 0);
    NBL_WIRE *c_offset = wire("c_offset_w", 13);
    c_offset->range(12, 10) = 0;
    c_offset->range(9, 0) = intercept->q;
    TZL_LPM_ADD_SUB *modified = sub("iname=modified_add", 13);
    modified->dataa = *approx_y;
    modified->datab = *c_offset;
    NBL_WIRE *modified_c = wire("modified_c_w", 13);
    *modified_c = modified->result.range(12, 0);

    // x0 = c - |s| X by a tree of 13-bit adders.
    auto csa = [&](const char *text, const char *direction, NBL_PORT &a, NBL_PORT &b) {
        TZL_MRVFP_INV_CSA *adder = new TZL_MRVFP_INV_CSA(this, text, 0);
        adder->WIDTH = 13;
        adder->REPRESENTATION = "UNSIGNED";
        adder->PIPELINE = 1;
        adder->CARRY_SELECT = "NO";
        adder->REGISTER_INPUT = "NO";
        adder->DIRECTION = direction;
        net.clocked(adder);
        adder->dataa = a;
        adder->datab = b;
        return adder;
    };
    TZL_MRVFP_INV_CSA *r1c1 = csa("iname=slope_r1c1_add", "ADD", partial[0]->q, partial[1]->q);
    TZL_MRVFP_INV_CSA *r1c2 = csa("iname=slope_r1c2_add", "ADD", partial[2]->q, partial[3]->q);
    TZL_MRVFP_INV_CSA *r1c3 = csa("iname=slope_r1c3_add", "ADD", partial[4]->q, partial[5]->q);
    TZL_MRVFP_INV_CSA *r2c1 = csa("iname=slope_r2c1_add", "ADD", r1c1->result, r1c2->result);
    // The two lowest partial products leave the intercept while the other four are still being
    // summed. For X = 1 all six total 4032, and the seed is 8128 - 4032 = 4096, exactly 1.0.
    TZL_MRVFP_INV_CSA *r2c2 = csa("iname=slope_r2c2_add", "SUB", *modified_c, r1c3->result);
    TZL_MRVFP_INV_CSA *r3c1 = csa("iname=slope_r3c1_add", "SUB", r2c2->result, r2c1->result);
    NBL_WIRE *x_initial = wire("x_initial_w", bit_width_check(13, 1));
    *x_initial = r3c1->result;
    return x_initial;
}

// The seed is ready after 5 cycles, an iteration adds 7 and the output registers 1, which makes 7n
// + 6. Sign, exponent and flags must therefore reach the output stage after 7n + 5 cycles.
void TZL_MRVFP_INV::build_datapath()
{
    const int e = WIDTH_EXP.get_value(true);
    const int m = WIDTH_MAN.get_value(true);
    const int n = tzl_mrvfp_inv_iterations(m);
    const int lut_inputs = NBL_DEVICE_INFO(this).family_brellin() ? 6 : 4;
    const MRVFP_NR_NETLIST net(this, clock, clk_en, aclr);
    auto reg = [&](const std::string &name, int width) { return net.reg(name, width); };
    auto wire = [&](const std::string &name, int width) { return net.wire(name, width); };

    NBL_WIRE *vcc = wire("vcc_w", 0);
    *vcc = 1;
    NBL_WIRE *gnd = wire("gnd_w", 0);
    *gnd = 0;

    NBL_WIRE *data_sign = wire("data_sign_w", 0);
    *data_sign = data[e + m];
    NBL_WIRE *data_exp_bus = wire("data_exp_bus_w", e);
    *data_exp_bus = data.range(e + m - 1, m);
    NBL_WIRE *data_man_bus = wire("data_man_bus_w", m);
    *data_man_bus = data.range(m - 1, 0);

    // Tapped after 7n - 2 registers for the special values and after 7n + 1 for the underflow
    // comparison and the result exponent, when man_zero is available.
    std::vector<NBL_DFFE *> exp1 = net.chain("exp_dffe1_", 7 * n + 1, e, *data_exp_bus);
    NBL_DFFE *sign = net.shift("sign_dffe", 7 * n + 5, *data_sign);
    // The last register, index 7n - 3, feeds the final iteration, since 4 + 7(n - 1) = 7n - 3, and
    // also the special-value reductions.
    std::vector<NBL_DFFE *> man = net.chain("man_dffe_", 7 * n - 2, m, *data_man_bus);

    NBL_WIRE *x = build_seed(m, *vcc, *gnd, *data_man_bus, *man[0]);

    // Refinement x' = x (2 - X x), each iteration on a significand and an
    // approximation truncated to its widths.
    std::vector<NBL_DFFE *> x_delay;
    for (int j = 0; j < 4 * n; ++j)
        x_delay.push_back(reg("x_dffe_" + tzl_int_to_string(j), tzl_mrvfp_inv_widths(j / 4, m).b));
    NBL_WIRE *x_0 = wire("x_0_w", 13);
    *x_0 = *x;
    x = x_0;
    NBL_WIRE *const_2 = wire("const_2_w", m + 3);
    *const_2 = MLIB_UINTEGER(1, static_cast<unsigned>(m + 3)) << static_cast<unsigned>(m + 2);
    for (int k = 0; k < n; ++k) {
        const TZL_MRVFP_INV_WIDTHS widths = tzl_mrvfp_inv_widths(k, m);
        const int a = widths.a, b = widths.b, v = widths.v, c = widths.c;
        const std::string suffix = tzl_int_to_string(k);

        NBL_WIRE *man_out = wire("man_out_" + suffix + "_w", a);
        (*man_out)[a - 1] = *vcc;
        // Register 4 + 7k holds the mantissa after 5 + 7k cycles, the moment x enters iteration k.
        man_out->range(a - 2, 0) = man[4 + 7 * k]->q.range(m - 1, m - a + 1);
        x_delay[4 * k]->d = *x;
        for (int j = 1; j < 4; ++j)
            x_delay[4 * k + j]->d = x_delay[4 * k + j - 1]->q;

        TZL_LPM_MULT *inner = net.multiplier("iname=inner_mult" + suffix, a, b);
        inner->dataa = *man_out;
        inner->datab = *x;

        TZL_MRVFP_INV_CSA *diff = new TZL_MRVFP_INV_CSA(this, ("iname=diff_adder_" + suffix).c_str(), 0);
        diff->WIDTH = v + 1;
        diff->DIRECTION = "SUB";
        diff->REPRESENTATION = "UNSIGNED";
        diff->PIPELINE = 1;
        diff->CARRY_SELECT = "YES";
        diff->REGISTER_INPUT = "NO";
        net.clocked(diff);
        diff->dataa = const_2->range(m + 2, m + 2 - v);
        // The product of two numbers with one integer bit has two, so its top bit weighs 2, like
        // the top bit of const_2. Taking v + 1 bits from the top of both aligns them.
        diff->datab = inner->result.range(a + b - 1, a + b - 1 - v);

        TZL_LPM_MULT *outer = net.multiplier("iname=outer_mult" + suffix, v, b);
        // X x is close to 1, so the difference is below 2 and its top bit can be dropped.
        outer->dataa = diff->result.range(v - 1, 0);
        // Four registers keep this x level with the inner product and the subtraction made from
        // it.
        outer->datab = x_delay[4 * k + 3]->q;

        // The slice starts at the bit of weight 1 and keeps c bits: at m = 23 the first pass takes
        // bits 36 to 12 of a 38-bit product.
        NBL_WIRE *next = wire("x_" + tzl_int_to_string(k + 1) + "_w", c);
        *next = outer->result.range(v + b - 2, v + b - 1 - c);
        x = next;
    }

    // Special values, from the fields delayed 7n - 2 cycles.
    NBL_WIRE *man_bus = wire("man_bus_w", m);
    *man_bus = man[7 * n - 3]->q;
    auto reduce = [&](const char *text, const char *operation, int width, NBL_WIRE &source, const char *out_name) {
        return net.reduce<TZL_MRVFP_INV_AND_OR>(text, operation, width, lut_inputs, source, out_name);
    };
    NBL_WIRE *man_or = reduce("man_or", "OR", m, *man_bus, "man_or_msb_w");
    NBL_WIRE *man_and = reduce("man_and", "AND", m, *man_bus, "man_and_msb_w");
    NBL_WIRE *man_zero = wire("man_zero_w", 0);
    *man_zero = !*man_or;
    NBL_WIRE *man_non_zero = wire("man_non_zero_w", 0);
    *man_non_zero = *man_or;
    NBL_WIRE *man_one = wire("man_one_w", 0);
    *man_one = *man_and;
    NBL_WIRE *exp_bus = wire("exp_bus_w", e);
    *exp_bus = exp1[7 * n - 3]->q;
    NBL_WIRE *exp_or = reduce("exp_or", "OR", e, *exp_bus, "exp_or_msb_w");
    NBL_WIRE *exp_and = reduce("exp_and", "AND", e, *exp_bus, "exp_and_msb_w");
    NBL_WIRE *exp_one = wire("exp_one_w", 0);
    *exp_one = *exp_and;
    NBL_WIRE *exp_non_zero = wire("exp_non_zero_w", 0);
    *exp_non_zero = *exp_or;
    NBL_WIRE *exp_zero = wire("exp_zero_w", 0);
    *exp_zero = !*exp_or;
    // One of the bracketed terms holds for any mantissa, so the zero exponent alone decides and
    // subnormal operands count as zero.
    NBL_WIRE *zero_input = net.registered("zero_input", *exp_zero & ((*man_one | *man_non_zero) | *man_zero));
    NBL_WIRE *infinite_input = net.registered("infinite_input", *exp_one & *man_zero);
    NBL_WIRE *nan_input = net.registered("nan_input", *exp_one & (*man_non_zero | *man_one));

    // Flags, and the exponent 2 bias - e (x a power of two) or 2 bias - 1 - e.
    NBL_WIRE *infinite_w = wire("infinite_w", 0);
    NBL_WIRE *underflow_w = wire("underflow_w", 0);
    NBL_WIRE *nan_w = wire("nan_w", 0);
    NBL_WIRE *zero_w = wire("zero_w", 0);
    NBL_WIRE *division_by_zero_w = wire("division_by_zero_w", 0);
    *infinite_w = *zero_input;
    // Operands that both make gates are made one a statement, left first: a
    // compiler evaluates a gate's operands in an order of its own.
    NBL_PORT &zero_number = !*nan_input;
    *zero_w = zero_number & (*infinite_input | *underflow_w);
    *nan_w = *nan_input;
    *division_by_zero_w = *zero_input;
    // At e = 8 the constants are 253 and 254, used both as minuend of the result exponent and as
    // underflow limit. Operand exponent 253 with a zero mantissa gives 254 - 253 = 1, the smallest
    // normal; with a nonzero mantissa it gives 0 and underflows.
    const unsigned long long top = 1ULL << e;
    NBL_WIRE *greater_one = wire("const_bias_adj_greater_one_w", e + 1);
    *greater_one = MRVFP_NR_NETLIST::constant(top - 3, e + 1);
    NBL_WIRE *one = wire("const_bias_adj_one_w", e + 1);
    *one = MRVFP_NR_NETLIST::constant(top - 2, e + 1);
    NBL_WIRE *bias_adj = wire("const_bias_adj_w", e + 1);
    NBL_PORT &bias_greater = (!*man_zero) & *greater_one;
    *bias_adj = bias_greater | (*man_zero & *one);
    TZL_LPM_COMPARE *checker = new TZL_LPM_COMPARE(this, "underflow_checker", 0);
    checker->LPM_REPRESENTATION = "UNSIGNED";
    checker->LPM_WIDTH = e + 1;
    checker->LPM_PIPELINE = 1;
    net.clocked(checker);
    checker->dataa[e] = *gnd;
    checker->dataa.range(e - 1, 0) = exp1[7 * n]->q;
    checker->datab = *bias_adj;
    // An all-ones exponent also reaches the limit, so without these masks infinities and NaNs
    // would raise underflow.
    NBL_PORT &finite_input = !*infinite_input;
    *underflow_w = (finite_input & (!*nan_input)) & checker->ageb;
    NBL_WIRE *infinite_out = net.delayed_flag("infinite", *infinite_w);
    NBL_WIRE *underflow_out = net.delayed_flag("underflow", *underflow_w);
    NBL_WIRE *nan_out = net.delayed_flag("nan", *nan_w);
    NBL_WIRE *zero_out = net.delayed_flag("zero", *zero_w);
    NBL_WIRE *division_by_zero_out = net.delayed_flag("division_by_zero", *division_by_zero_w);
    TZL_LPM_ADD_SUB *bias = net.bias_adjustment(e, *bias_adj, *gnd, exp1[7 * n]->q);
    // On underflow these bits can wrap, as 253 - 254 does to 255 at e = 8; the zero flag overrides
    // them in the output stage.
    std::vector<NBL_DFFE *> exp2 = net.chain("exp_dffe2_", 3, e, bias->result.range(e - 1, 0));
    // Output stage: NaN before zero before infinity before the number.
    NBL_WIRE *sign_res = wire("sign_res_w", 0);
    *sign_res = sign->q[7 * n + 4];
    NBL_WIRE *exp_res = wire("exp_res_w", e);
    *exp_res = exp2.back()->q;
    // For X above 1 the reciprocal lies between 1/2 and 1, so bit m is the hidden 1 and is left
    // out. For X = 1 the iterations keep x at exactly 1.0, these bits are 0, and the larger
    // exponent constant makes up for it.
    NBL_WIRE *man_res = wire("man_res_w", m);
    *man_res = x->range(m - 1, 0);
    result = net.result_stage(e, m, *vcc, *sign_res, *exp_res, *man_res, *infinite_out, *zero_out, *nan_out)->q;
    net.output_flag(nan, "nan_output_dffe", *nan_out);
    net.output_flag(underflow, "underflow_output_dffe", *underflow_out);
    net.output_flag(zero, "zero_output_dffe", *zero_out);
    net.output_flag(division_by_zero, "division_by_zero_output_dffe", *division_by_zero_out);
}
