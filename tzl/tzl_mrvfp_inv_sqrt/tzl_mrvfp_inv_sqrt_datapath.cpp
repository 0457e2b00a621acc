// The reciprocal square root's netlist: input decoding, the delays of
// exponent, sign and mantissa, the seed table and the Newton-Raphson
// iterations, the special values, the result exponent and the output stage.
#include <algorithm>
#include <cmath>
#include <vector>

#include "mlib_integer.h"
#include "nbl_device_info.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_mult.h"
#include "tzl_lpm_mux.h"
#include "tzl_mrvfp_inv_sqrt.h"
#include "tzl_mrvfp_nr_netlist.h"
#include "tzl_mrvfp_inv_sqrt_parts.h"
#include "tzl_util.h"

// Builds 1/sqrt as a hardware netlist: nothing is computed here, objects are wired together that
// later become registers, adders and multipliers. build_datapath decodes the input, hands the
// mantissa bus and its delay chain to build_mantissa, and joins the returned x_n to exponent, sign
// and flags in the output stage. build_mantissa forms a seed in five cycles and adds ten cycles
// per iteration, so the fields that bypass it are tapped at positions counted in 10n. Any change
// to a pipeline depth must move those taps too. The widths and the seed word are plain functions
// of their arguments.
int tzl_mrvfp_inv_sqrt_iterations(int m) { return m < 35 ? 2 : 3; }

// Worked for segment 0: the secant slope over [1, 1.0625] is -0.4777, quantised to -62/128. The
// averaged intercept is 1.48429, which lies 0.03133 below 1.765625 - 0.25, or 128 units of 2^-12
// after truncation. The word is 62 * 1024 + 128 = 63616. At X = 1 this seed gives exactly 1, which
// the datapath relies on for inputs that are powers of four.
unsigned tzl_mrvfp_inv_sqrt_seed_word(int segment)
{
    const double h = 1.0 / static_cast<double>(tzl_power(2, 4));
    const double x0 = segment * h + 1;
    const double x1 = x0 + h;
    // The secant slope, quantised down to a multiple of 2^-7.
    const double s = std::floor(((1 / std::sqrt(x1) - 1 / std::sqrt(x0)) / (x1 - x0)) * 128) / 128;
    // Where 1/sqrt has that slope; the intercept halfway between the secant
    // through x0 and the tangent there.
    const double xt = std::pow(-1 / (s * 2), 2.0 / 3.0);
    const double c = ((1 / std::sqrt(xt) - xt * s) + (1 / std::sqrt(x0) - s * x0)) * 0.5;
    // The baseline uses x0, the segment start, and not X itself, so the netlist can rebuild it
    // from the same six mantissa bits that address the table. Only the small remainder has to be
    // stored, which is what lets it fit in ten bits.
    const double offset = (1.0 / 64 + 1.75) - x0 * 0.25 - c;
    // s is already a multiple of 2^-7, so the ceil only turns |s| * 128 into a whole number. The
    // curve is steepest in segment 0, where that number is 62, so it stays within the six slope
    // bits.
    return static_cast<unsigned>(static_cast<long long>(std::ceil(std::fabs(s) * 128) * 1024) +
                                 static_cast<long long>(offset * 4096));
}

// For m = 23 the cap is 25, so iteration 0 takes a 13-bit x with d = 25, a = 24 and b = 25, and
// iteration 1 already works on 25 bits. For m = 52 the x widths run 13, 40, 54. The seed's 13 bits
// are kept narrow because more bits would carry no accuracy into the first squarer.
TZL_MRVFP_INV_SQRT_WIDTHS tzl_mrvfp_inv_sqrt_widths(int it, int m)
{
    // Only x has a fourth entry, since the last iteration asks for the width of its output. The it
    // < 3 tests below keep index 3 from reading past the other arrays.
    static const int x[] = {13, 40, 54, 54}, d[] = {37, 46, 54}, a[] = {27, 46, 54}, b[] = {25, 46, 54};
    // The mantissa X has two integer bits and m fraction bits, because it ranges over [1, 4).
    const int cap = m + 2;
    TZL_MRVFP_INV_SQRT_WIDTHS w;
    w.x = std::min(x[it], cap);
    w.r = w.x;
    w.s = w.x;
    w.d = it < 3 ? std::min(d[it], cap) : 0;
    w.c = w.d;
    w.a = it < 3 ? std::min(a[it], m + 1) : 0;
    w.b = it < 3 ? std::min(b[it], cap) : 0;
    return w;
}

// Cycle count from man_bus: table and first mantissa register 1, partial products 2, then three
// adder levels, so x_0 is ready after 5. Each iteration then spends square, inner product,
// difference and outer product, and x_n appears after 5 + 10n cycles.
NBL_WIRE *TZL_MRVFP_INV_SQRT::build_mantissa(int m, int n, int lut_inputs, NBL_WIRE &gnd, NBL_WIRE &man_bus,
                                             NBL_DFFE **man_chain)
{
    const MRVFP_NR_NETLIST net(this, clock, clk_en, aclr);
    auto reg = [&](const std::string &name, int width) { return net.reg(name, width); };
    auto wire = [&](const std::string &name, int width) { return net.wire(name, width); };
    auto clocked = [&](auto *gen) { net.clocked(gen); };
    auto add_sub = [&](const char *text, int width, int pipeline) {
        TZL_LPM_ADD_SUB *a = new TZL_LPM_ADD_SUB(this, text, 0);
        a->LPM_WIDTH = width;
        a->LPM_DIRECTION = "SUB";
        a->LPM_REPRESENTATION = "UNSIGNED";
        if (pipeline > 0) {
            a->LPM_PIPELINE = pipeline;
            clocked(a);
        }
        return a;
    };

    // The seed table.
    const int segments = 3 * static_cast<int>(tzl_power(2, 4));
    // All segment words lie side by side in one constant bus, word i at bits 16i+15 down to 16i,
    // which is the order in which the multiplexer's select value picks them.
    NBL_WIRE *table = wire("table_bus_full_w", 16 * segments);
    for (int i = 0; i < segments; ++i) {
        MLIB_UINTEGER word(0, 16);
        word.set_value_from_hex_string(tzl_long_to_string(tzl_mrvfp_inv_sqrt_seed_word(i), 16).c_str());
        table->range(16 * i + 15, 16 * i) = word;
    }

    // Segment index 16 X - 16, from the undelayed mantissa.
    NBL_WIRE *zero_one = wire("zero_one_w", 2);
    *zero_one = 1;
    // Subtracting 1 from the integer bits maps 1, 2, 3 to 0, 1, 2, and the top four fraction bits
    // fill the rest of the index. X = 2.5 gives 1 and 8, hence 16 + 8 = 24. As X is never below 1
    // the subtraction cannot wrap, and the index stays within 0 to 47.
    TZL_LPM_ADD_SUB *offset = add_sub("address_offset", 2, 0);
    offset->dataa = man_bus.range(m + 1, m);
    offset->datab = *zero_one;
    NBL_WIRE *selector = wire("selector_w", 6);
    selector->range(5, 4) = offset->result;
    selector->range(3, 0) = man_bus.range(m - 1, m - 4);
    TZL_LPM_MUX *seed_table = new TZL_LPM_MUX(this, "seed_table", 0);
    seed_table->LPM_SIZE = segments;
    seed_table->LPM_WIDTH = 16;
    seed_table->LPM_WIDTHS = 6;
    seed_table->LPM_PIPELINE = 1;
    clocked(seed_table);
    seed_table->sel = *selector;
    seed_table->data = *table;
    NBL_WIRE *slope = wire("slope_w", 6);
    *slope = seed_table->result.range(15, 10);

    // |s| X in six partial products truncated to 12 fraction bits.
    NBL_PORT &x_delayed = man_chain[0]->q;
    // Partial product i belongs to slope bit 5 - i, so partial[0] is the heaviest. Each truncation
    // loses less than 2^-12, which leaves the summed |s| X less than six such units low.
    NBL_DFFE *partial[6];
    for (int i = 0; i < 6; ++i) {
        const int k = 5 - i;
        const std::string index = tzl_int_to_string(i);
        // The slope counts in 2^-7 and X in 2^-m, so the shifted bus has m + 7 fraction bits. Bits
        // m+7 down to m-5 are therefore one integer and twelve fraction bits. The dropped bit m+8
        // is zero, since even the top slope bit contributes 0.25 X, which is below 1.
        NBL_WIRE *shifted = wire("shift_b" + index + "_w", m + 9);
        if (m + 8 > m + 1 + k)
            shifted->range(m + 8, m + 2 + k) = 0;
        shifted->range(m + 1 + k, k) = x_delayed;
        if (k > 0)
            shifted->range(k - 1, 0) = 0;
        NBL_WIRE *gated = wire("and_b" + index + "_w", m + 9);
        *gated = (*slope)[k] & *shifted;
        partial[i] = reg("and_dffe_" + index, 13);
        partial[i]->d = gated->range(m + 7, m - 5);
    }

    // The intercept: the baseline (1.75 + 2^-6) - x0/4 less the table's
    // offset.
    NBL_WIRE *approx_c = wire("approx_c_w", 7);
    *approx_c = 113;
    // The six leading bits of X read as an integer are 16 x0, and in units of 2^-6 that same
    // integer means x0/4. The division is thus only a matter of where the bits are placed. The
    // constant 113 is 1.765625 in the same units, so the difference stays between 50 and 97.
    NBL_WIRE *approx_mx = wire("approx_mx_w", 7);
    (*approx_mx)[6] = gnd;
    approx_mx->range(5, 0) = x_delayed.range(m + 1, m - 4);
    TZL_LPM_ADD_SUB *approx_sub = add_sub("approx_sub", 7, 1);
    approx_sub->dataa = *approx_c;
    approx_sub->datab = *approx_mx;
    NBL_WIRE *approx_y = wire("approx_y_w", 13);
    approx_y->range(12, 6) = approx_sub->result;
    approx_y->range(5, 0) = 0;
    // The register holds the table's offset for one cycle so that it meets the registered output
    // of approx_sub, which is computed from the same mantissa.
    NBL_DFFE *intercept = reg("intercept_dffe", 10);
    intercept->d = seed_table->result.range(9, 0);
    NBL_WIRE *c_offset = wire("c_offset_w", 13);
    c_offset->range(12, 10) = 0;
    c_offset->range(9, 0) = intercept->q;
    TZL_LPM_ADD_SUB *modified = add_sub("modified_add", 13, 1);
    modified->dataa = *approx_y;
    modified->datab = *c_offset;
    NBL_WIRE *modified_c = wire("modified_c_w", 13);
    *modified_c = modified->result.range(12, 0);

    // y0 = c - |s| X by an adder tree.
    auto csa = [&](const std::string &text, int width, const char *direction, bool carry_select) {
        TZL_MRVFP_INV_SQRT_CSA *a = new TZL_MRVFP_INV_SQRT_CSA(this, text.c_str(), 0);
        a->WIDTH = width;
        a->DIRECTION = direction;
        a->REPRESENTATION = "UNSIGNED";
        a->PIPELINE = 1;
        a->CARRY_SELECT = carry_select ? "YES" : "NO";
        a->REGISTER_INPUT = "NO";
        clocked(a);
        return a;
    };
    TZL_MRVFP_INV_SQRT_CSA *r1c1 = csa("iname=slope_r1c1_add", 13, "ADD", false);
    r1c1->dataa = partial[0]->q;
    r1c1->datab = partial[1]->q;
    TZL_MRVFP_INV_SQRT_CSA *r1c2 = csa("iname=slope_r1c2_add", 13, "ADD", false);
    r1c2->dataa = partial[2]->q;
    r1c2->datab = partial[3]->q;
    TZL_MRVFP_INV_SQRT_CSA *r1c3 = csa("iname=slope_r1c3_add", 13, "ADD", false);
    r1c3->dataa = partial[4]->q;
    r1c3->datab = partial[5]->q;
    TZL_MRVFP_INV_SQRT_CSA *r2c1 = csa("iname=slope_r2c1_add", 13, "ADD", false);
    r2c1->dataa = r1c1->result;
    r2c1->datab = r1c2->result;
    // The intercept is ready in the same cycle as the first adder level, so the two lightest
    // partial products are subtracted from it while the other four are still being summed. That
    // saves a fourth level. All operands are 13 bits wide and wrap alike, so the order of
    // subtraction does not change the result.
    TZL_MRVFP_INV_SQRT_CSA *r2c2 = csa("iname=slope_r2c2_add", 13, "SUB", false);
    r2c2->dataa = *modified_c;
    r2c2->datab = r1c3->result;
    TZL_MRVFP_INV_SQRT_CSA *r3c1 = csa("iname=slope_r3c1_add", 13, "SUB", false);
    r3c1->dataa = r2c2->result;
    r3c1->datab = r2c1->result;
    NBL_WIRE *x_initial = wire("x_initial_w", std::min(m + 2, 13));
    *x_initial = r3c1->result;

    // The iterations x' = x (3 - X x^2) / 2.
    std::vector<NBL_DFFE *> x_delay;
    // Seven registers per iteration hold x_it while the square, the inner product and the
    // difference are formed, so that it reaches the outer multiplier together with the difference.
    for (int j = 0; j < 7 * n; ++j)
        x_delay.push_back(reg("x_dffe_" + tzl_int_to_string(j), tzl_mrvfp_inv_sqrt_widths(j / 7, m).x));
    NBL_WIRE *x = wire("x_0_w", 13);
    *x = *x_initial;
    // The format has two integer and m + 1 fraction bits. 11 is 1011 in binary, and after the
    // shift by m + 1 only its two low bits fit into m + 3 bits, which leaves the value 3.
    NBL_WIRE *const_3 = wire("const_3_w", m + 3);
    *const_3 = MLIB_UINTEGER(11, static_cast<unsigned>(m + 3)) << static_cast<unsigned>(m + 1);
    for (int it = 0; it < n; ++it) {
        const TZL_MRVFP_INV_SQRT_WIDTHS w = tzl_mrvfp_inv_sqrt_widths(it, m);
        const std::string suffix = tzl_int_to_string(it);
        // The tap is 8 + 10 it cycles old, the moment when the square of x_it is ready: x_0
        // arrives after 5 cycles and the multiplier is counted with 3. In the last iteration the
        // index is 10n - 3, the end of the chain, so the chain cannot be shortened.
        NBL_PORT &man = man_chain[7 + 10 * it]->q;

        // X truncated to A-2 fraction bits, a sticky bit in the last place.
        TZL_MRVFP_INV_SQRT_AND_OR *sticky =
            new TZL_MRVFP_INV_SQRT_AND_OR(this, ("iname=stickybit_or" + suffix).c_str(), 0);
        sticky->LUT_INPUT_COUNT = lut_inputs;
        sticky->OPERATION = "OR";
        sticky->PIPELINE = 0;
        // The capped a is at most m + 1, so at least two mantissa bits go into the sticky bit. At
        // m = 23 and a = 24, bits 1:0 are merged and bits 24:2 pass unchanged.
        sticky->WIDTH = m - w.a + 3;
        sticky->data = man.range(m - w.a + 2, 0);
        sticky->clock = clock;
        sticky->clken = clk_en;
        sticky->aclr = aclr;
        NBL_WIRE *rounded = wire("man_out_round_" + suffix + "_w", w.a);
        rounded->range(w.a - 1, 1) = man.range(m + 1, m - w.a + 3);
        (*rounded)[0] = sticky->result;
        NBL_WIRE *man_out = wire("man_out_" + suffix + "_w", w.a);
        *man_out = *rounded;

        x_delay[7 * it]->d = *x;
        for (int j = 1; j < 7; ++j)
            x_delay[7 * it + j]->d = x_delay[7 * it + j - 1]->q;

        auto mult = [&](const std::string &text, int a, int b) { return net.multiplier(text, a, b); };
        TZL_LPM_MULT *square = mult("iname=sqr_mult" + suffix, w.s, w.s);
        square->dataa = *x;
        square->datab = *x;
        TZL_LPM_MULT *inner = mult("iname=inner_mult" + suffix, w.a, w.b);
        inner->dataa = *man_out;
        // x has one integer bit, so its square has two. The slice starts at the units bit and
        // keeps b - 1 fraction bits, dropping the weight-2 bit, which is free because x does not
        // exceed 1.
        inner->datab = square->result.range(2 * w.s - 2, 2 * w.s - w.b - 1);
        TZL_MRVFP_INV_SQRT_CSA *diff = csa("iname=diff_adder_" + suffix, w.d + 1, "SUB", true);
        // Both operands are cut to two integer and d - 1 fraction bits so that their binary points
        // agree. X x^2 is close to 1, so the product's weight-4 bit can be left out, and the
        // difference is close to 2.
        diff->dataa = const_3->range(m + 2, m - w.d + 2);
        diff->datab = inner->result.range(w.a + w.b - 2, w.a + w.b - w.d - 2);
        TZL_LPM_MULT *outer = mult("iname=outer_mult" + suffix, w.c + 1, w.r);
        outer->datab = x_delay[7 * it + 6]->q;
        outer->dataa = diff->result.range(w.d, 0);

        // The halving is done by wiring: the product's units bit lands one place below the units
        // bit of x', which is grounded. For X = 1 the seed is exactly 1 and the product exactly 2,
        // whose only set bit falls outside the slice. x' becomes 0 and stays 0 in later
        // iterations, giving the zero fraction that the eql_one_odd exponent expects.
        const int next_width = tzl_mrvfp_inv_sqrt_widths(it + 1, m).x;
        NBL_WIRE *next = wire("x_" + tzl_int_to_string(it + 1) + "_w", next_width);
        (*next)[next_width - 1] = gnd;
        next->range(next_width - 2, 0) = outer->result.range(w.r + w.c - 2, w.r + w.c - next_width);
        x = next;
    }
    return x;
}

void TZL_MRVFP_INV_SQRT::build_datapath()
{
    const int e = WIDTH_EXP.get_value(true);
    const int m = WIDTH_MAN.get_value(true);
    const int n = tzl_mrvfp_inv_sqrt_iterations(m);
    const int lut_inputs = NBL_DEVICE_INFO(this).family_brellin() ? 6 : 4;
    const MRVFP_NR_NETLIST net(this, clock, clk_en, aclr);
    auto wire = [&](const std::string &name, int width) { return net.wire(name, width); };

    NBL_WIRE *vcc = wire("vcc_w", 0);
    *vcc = 1;
    NBL_WIRE *gnd = wire("gnd_w", 0);
    *gnd = 0;

    // Input decoding: X in [1, 2) for an odd biased exponent, the mantissa
    // doubled in [2, 4) for an even one.
    NBL_WIRE *data_sign = wire("data_sign_w", 0);
    *data_sign = data[e + m];
    NBL_WIRE *data_exp_bus = wire("data_exp_bus_w", e);
    *data_exp_bus = data.range(e + m - 1, m);
    // The lowest exponent bit decides the parity. With an odd bias, an even biased exponent means
    // an odd power of two, and doubling the mantissa moves that factor into X so that the
    // remaining power has an exact root. For 8 exponent bits, 8.0 has exponent 130 and becomes X =
    // 2 times 2^2.
    NBL_WIRE *data_man_mux = wire("data_man_mux_w", 0);
    *data_man_mux = data[m];
    NBL_WIRE *data_man_bus0 = wire("data_man_bus0_w", m + 2);
    (*data_man_bus0)[m + 1] = *gnd;
    (*data_man_bus0)[m] = *vcc;
    data_man_bus0->range(m - 1, 0) = data.range(m - 1, 0);
    NBL_WIRE *data_man_bus1 = wire("data_man_bus1_w", m + 2);
    (*data_man_bus1)[m + 1] = *vcc;
    data_man_bus1->range(m, 1) = data.range(m - 1, 0);
    (*data_man_bus1)[0] = *gnd;
    NBL_WIRE *data_man_bus = wire("data_man_bus_w", m + 2);
    // Here and below, operands that both make elements are made one a
    // statement, left first: a compiler evaluates a gate's operands in an
    // order of its own, and every new element takes the next wire number.
    NBL_PORT &man_bus_picked = *data_man_mux & *data_man_bus0;
    *data_man_bus = man_bus_picked | ((!*data_man_mux) & *data_man_bus1);

    // The chain lengths follow the mantissa path. The exponent needs 10n + 1 stages before the
    // bias adder, the sign 10n + 5 up to the output register, and the mantissa only lasts until
    // the final inner multiplication.
    std::vector<NBL_DFFE *> exp1 = net.chain("exp_dffe1_", 10 * n + 1, e, *data_exp_bus);
    NBL_DFFE *sign = net.shift("sign_dffe", 10 * n + 5, *data_sign);
    std::vector<NBL_DFFE *> man = net.chain("man_dffe_", 10 * n - 2, m + 2, *data_man_bus);

    NBL_WIRE *x_n = build_mantissa(m, n, lut_inputs, *gnd, *data_man_bus, man.data());

    // Special values, from the fields delayed 10n-2 cycles.
    NBL_PORT &q = man[10 * n - 3]->q;
    // The chain holds X, not the original fraction. Bit m + 1 is set exactly when the mantissa was
    // doubled, so it selects the bits one place higher and undoes the shift before the fraction is
    // tested.
    NBL_WIRE *man_bus = wire("man_bus_w", m);
    NBL_PORT &man_top = q[m + 1];
    NBL_PORT &man_shifted = man_top & q.range(m, 1);
    NBL_PORT &man_unshifted_sel = !q[m + 1];
    *man_bus = man_shifted | (man_unshifted_sel & q.range(m - 1, 0));
    NBL_WIRE *exp_bus = wire("exp_bus_w", e);
    *exp_bus = exp1[10 * n - 3]->q;
    // The flags below combine with exponent and sign taps that are three cycles later than the
    // fields tested here, so a different latency of the reduction would mix neighbouring inputs.
    auto reduce = [&](const char *text, const char *operation, int width, NBL_WIRE &source, const char *out_name) {
        return net.reduce<TZL_MRVFP_INV_SQRT_AND_OR>(text, operation, width, lut_inputs, source, out_name);
    };
    NBL_WIRE *man_or = reduce("man_or", "OR", m, *man_bus, "man_or_msb_w");
    NBL_WIRE *man_and = reduce("man_and", "AND", m, *man_bus, "man_and_msb_w");
    NBL_WIRE *exp_or = reduce("exp_or", "OR", e, *exp_bus, "exp_or_msb_w");
    NBL_WIRE *exp_and = reduce("exp_and", "AND", e, *exp_bus, "exp_and_msb_w");
    NBL_WIRE *man_zero = wire("man_zero_w", 0);
    *man_zero = !*man_or;
    NBL_WIRE *man_non_zero = wire("man_non_zero_w", 0);
    *man_non_zero = *man_or;
    NBL_WIRE *man_one = wire("man_one_w", 0);
    *man_one = *man_and;
    NBL_WIRE *exp_one = wire("exp_one_w", 0);
    *exp_one = *exp_and;
    NBL_WIRE *exp_non_zero = wire("exp_non_zero_w", 0);
    *exp_non_zero = *exp_or;
    NBL_WIRE *exp_zero = wire("exp_zero_w", 0);
    *exp_zero = !*exp_or;
    // The mantissa terms together are true for any fraction, so the exponent field alone decides
    // and subnormal inputs count as zeros.
    NBL_WIRE *zero_input = net.registered("zero_input", *exp_zero & ((*man_one | *man_non_zero) | *man_zero));
    NBL_WIRE *infinite_input = net.registered("infinite_input", *exp_one & *man_zero);
    NBL_WIRE *nan_input = net.registered("nan_input", *exp_one & (*man_non_zero | *man_one));
    // This sign tap is 10n + 2 cycles old, the same age as the registered input flags it is
    // combined with.
    NBL_PORT &s = sign->q[10 * n + 1];
    NBL_WIRE *infinite_w = wire("infinite_w", 0);
    *infinite_w = *zero_input;
    NBL_WIRE *zero_w = wire("zero_w", 0);
    // Only positive infinity gives a zero result. With the sign set, infinity falls under the NaN
    // term below, because it is not a zero input.
    NBL_PORT &infinite_number = (!*nan_input) & *infinite_input;
    *zero_w = infinite_number & (!s);
    // A negative number gives NaN; a zero of either sign gives the infinity
    // of its sign, with the division-by-zero flag.
    NBL_WIRE *nan_w = wire("nan_w", 0);
    *nan_w = *nan_input | (s & (!*zero_input));
    NBL_WIRE *division_by_zero_w = wire("division_by_zero_w", 0);
    *division_by_zero_w = *zero_input;
    NBL_WIRE *infinite_out = net.delayed_flag("infinite", *infinite_w);
    NBL_WIRE *nan_out = net.delayed_flag("nan", *nan_w);
    NBL_WIRE *zero_out = net.delayed_flag("zero", *zero_w);
    NBL_WIRE *division_by_zero_out = net.delayed_flag("division_by_zero", *division_by_zero_w);

    // Result exponent (3 bias - e) / 2, adjusted for the mantissa's range.
    const unsigned long long k = 3ULL << (e - 1);
    // With e = 8, k is 384 and the constants are 379, 380, 381 and 380. Input 4.0 has exponent 129
    // and a zero fraction, so (381 - 129) / 2 = 126, which is 0.5. Input 2.0 has exponent 128, so
    // (380 - 128) / 2 = 126 with a fraction for 0.7071 * 2.
    NBL_WIRE *grt_one_odd = wire("const_bias_adj_grt_one_odd_w", e + 1);
    *grt_one_odd = MRVFP_NR_NETLIST::constant(k - 5, e + 1);
    NBL_WIRE *grt_one_even = wire("const_bias_adj_grt_one_even_w", e + 1);
    *grt_one_even = MRVFP_NR_NETLIST::constant(k - 4, e + 1);
    // Two more than grt_one_odd, so one more after halving: X = 1 gives a root of exactly 1, while
    // a larger X below 2 gives one under 1, normalised one place lower. For even exponents X
    // starts at 2, so a zero fraction needs no separate value.
    NBL_WIRE *eql_one_odd = wire("const_bias_adj_eql_one_odd_w", e + 1);
    *eql_one_odd = MRVFP_NR_NETLIST::constant(k - 3, e + 1);
    NBL_WIRE *eql_one_even = wire("const_bias_adj_eql_one_even_w", e + 1);
    *eql_one_even = MRVFP_NR_NETLIST::constant(k - 4, e + 1);
    // man_zero and the exponent tap must describe the same input here. Exactly one of the four
    // products below is active, so OR-ing them acts as a multiplexer.
    NBL_PORT &z = *man_zero;
    NBL_PORT &b = exp1[10 * n]->q[0];
    NBL_WIRE *bias_adj = wire("const_bias_adj_w", e + 1);
    NBL_PORT &z_clear = !z;
    NBL_PORT &bias_t1 = (z_clear & (!b)) & *grt_one_even;
    NBL_PORT &bias_t12 = bias_t1 | (((!z) & b) & *grt_one_odd);
    NBL_PORT &bias_t123 = bias_t12 | ((z & (!b)) & *eql_one_even);
    *bias_adj = bias_t123 | ((z & b) & *eql_one_odd);
    TZL_LPM_ADD_SUB *bias = net.bias_adjustment(e, *bias_adj, *gnd, exp1[10 * n]->q);
    // The constants match the exponent's parity, so the difference is even and the dropped bit 0
    // is zero.
    NBL_WIRE *halved = wire("", e);
    *halved = bias->result.range(e, 1);
    // Three more stages bring the exponent to 10n + 5 cycles, level with x_n, the sign tap and the
    // delayed flags.
    std::vector<NBL_DFFE *> exp2 = net.chain("exp_dffe2_", 3, e, *halved);
    NBL_WIRE *exp_res = wire("exp_res_w", e);
    *exp_res = exp2.back()->q;

    // Output stage.
    NBL_WIRE *sign_res = wire("sign_res_w", 0);
    *sign_res = sign->q[10 * n + 4];
    NBL_WIRE *man_res = wire("man_res_w", m);
    *man_res = x_n->range(m - 1, 0);
    // The output register is the last cycle, which makes 10n + 6 in total: 26 for two iterations,
    // 36 for three. The special-value flags go in beside the computed fields because the datapath
    // yields meaningless bits for such inputs.
    result = net.result_stage(e, m, *vcc, *sign_res, *exp_res, *man_res, *infinite_out, *zero_out, *nan_out)->q;
    net.output_flag(nan, "nan_output_dffe", *nan_out);
    net.output_flag(zero, "zero_output_dffe", *zero_out);
    net.output_flag(division_by_zero, "division_by_zero_output_dffe", *division_by_zero_out);
}
