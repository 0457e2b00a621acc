// Reciprocal-table divider: the mantissa quotient. The table gives v, about
// 1024 / mb; a1 = ma v and b1 = mb v, b1 just below one. Each iteration
// takes a 17-bit digit, the top of the partial remainder times e1 (about
// 1 / b1), and subtracts digit times b1 from the remainder, which moves up
// 14 bits. The digits, 14 bits apart, are accumulated; the last one gives
// the round and sticky bits.
#include <vector>

#include "mlib_integer.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_mux2.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_mult.h"
#include "tzl_mrvfp_div_pst.h"
#include "tzl_mrvsyncram.h"
#include "tzl_util.h"

namespace {

const char *const PST_MANTISSA_SOURCE = "tzl_mrvfp_div_pst";

std::string indexed(const std::string &stem, int i) { return stem + tzl_int_to_string(i); }

// Zero minus one wraps within the given width and leaves each bit set: width 6 gives 63. The
// rounding adder relies on this for its constant operand.
MLIB_UINTEGER all_ones(int width)
{
    MLIB_UINTEGER ones(0, static_cast<unsigned>(width));
    ones -= 1u;
    return ones;
}

}  // namespace

// The product is as wide as both operands together, so nothing is cut off here and callers pick
// the bits they need. Clock, enable and clear are always connected, and the callers in this file
// ask for at least one pipeline stage.
TZL_LPM_MULT *TZL_MRVFP_DIV_PST::multiplier(const std::string &name, int width_a, int width_b, int pipeline)
{
    TZL_LPM_MULT *mult = new TZL_LPM_MULT(this, ("iname=" + name).c_str(), 0);
    nbl_assert_check(mult != nullptr, __LINE__, PST_MANTISSA_SOURCE);
    mult->LPM_WIDTHA = width_a;
    mult->LPM_WIDTHB = width_b;
    mult->LPM_WIDTHP = width_a + width_b;
    mult->LPM_REPRESENTATION = "UNSIGNED";
    mult->DEDICATED_MULTIPLIER_CIRCUITRY = "YES";
    mult->LPM_PIPELINE = pipeline;
    mult->clock = clock;
    mult->clken = clk_en;
    mult->aclr = aclr;
    return mult;
}

// At pipeline 0 the clock, enable and clear stay unconnected and LPM_PIPELINE keeps its default.
// Carry input and overflow are left to the caller.
TZL_LPM_ADD_SUB *TZL_MRVFP_DIV_PST::adder(const std::string &name, int width, const char *direction, int pipeline)
{
    TZL_LPM_ADD_SUB *add = new TZL_LPM_ADD_SUB(this, ("iname=" + name).c_str(), 0);
    nbl_assert_check(add != nullptr, __LINE__, PST_MANTISSA_SOURCE);
    add->LPM_WIDTH = width;
    add->LPM_DIRECTION = direction;
    add->LPM_REPRESENTATION = "UNSIGNED";
    if (pipeline > 0) {
        add->LPM_PIPELINE = pipeline;
        add->clock = clock;
        add->clken = clk_en;
        add->aclr = aclr;
    }
    return add;
}

// Expects n of at least 2, because accumulated[0] gets its driver only in pass j = 1, and w of at
// least 9 for the table address. The bit positions also need w + d = 14n, as in 23 + 5 = 28. Every
// path into one operator must carry the same number of registers, so a stage added to one path has
// to be matched on the others.
NBL_PORT &TZL_MRVFP_DIV_PST::build_mantissa(const SHAPE &s, FLAGS &f)
{
    const int w = s.w, n = s.n, d = s.d;
    const bool deep = s.deep;
    // Digit 0 sits at the top of this word and each later digit 14 bits lower, so the last of n
    // digits lands on bits 16 to 0. With n = 2 the word has 31 bits.
    const int top = 14 * n + 2;  // top bit of an accumulated quotient word

    // Input registers and the table.
    NBL_WIRE *e0 = make_wire("e0_w", 9);
    // No register is added here: the clocked table already answers one cycle after its address, in
    // step with man_a_out and man_b_out.
    NBL_WIRE *e0_out = make_wire("e0_dffe1_wo", 9);
    *e0_out = *e0;
    NBL_WIRE *man_a_in = make_wire("man_a_dffe1_wi", w);
    NBL_WIRE *man_a_out = make_wire("man_a_dffe1_wo", w);
    *man_a_in = dataa.range(w - 1, 0);
    add_bus_register(this, "man_a_dffe1", "dffe1", 0, *man_a_in, *man_a_out, w);
    NBL_WIRE *man_b_in = make_wire("man_b_dffe1_wi", w);
    NBL_WIRE *man_b_out = make_wire("man_b_dffe1_wo", w);
    *man_b_in = datab.range(w - 1, 0);
    add_bus_register(this, "man_b_dffe1", "dffe1", 0, *man_b_in, *man_b_out, w);

    TZL_MRVSYNCRAM *table = new TZL_MRVSYNCRAM(this, "lookup_table", 0);
    nbl_assert_check(table != nullptr, __LINE__, PST_MANTISSA_SOURCE);
    table->operation_mode = "ROM";
    table->width_a = 9;
    table->widthad_a = 9;
    table->init_file = get_side_file_name(FILE_NAME.get_value(true), ".hex").c_str();
    // The address comes straight from the port, not from man_b_out; taking it after the register
    // would deliver the reciprocal one cycle behind its divisor.
    table->address_a = datab.range(w - 1, w - 9);
    table->clock0 = clock;
    table->clocken0 = clk_en;
    *e0 = table->q_a;

    // ma, doubled when the dividend's fraction is the smaller; mb.
    NBL_MUX21 *adjust = new NBL_MUX21(this, "iname=man_a_adjusted", w + 2);
    nbl_assert_check(adjust != nullptr, __LINE__, PST_MANTISSA_SOURCE);
    adjust->dataa[w + 1] = 0;
    adjust->dataa[w] = 1;
    adjust->dataa.range(w - 1, 0) = *man_a_out;
    adjust->datab[w + 1] = 1;
    adjust->datab.range(w, 1) = *man_a_out;
    adjust->datab[0] = 0;
    adjust->outputselect = *f.frac_a_smaller;
    NBL_WIRE *man_a_adjusted = make_wire("man_a_adjusted_w", w + 2);
    *man_a_adjusted = adjust->dataout;
    NBL_WIRE *man_b_adjusted = make_wire("man_b_adjusted_w", w + 1);
    (*man_b_adjusted)[w] = 1;
    man_b_adjusted->range(w - 1, 0) = *man_b_out;

    // Prescaling.
    const int prescale = deep ? (n < 3 ? 3 : 2) : 1;
    TZL_LPM_MULT *a1 = multiplier("a1_prod", w + 2, 10, prescale);
    a1->dataa = *man_a_adjusted;
    // The table stores nine bits without the leading one, so bit 9 puts it back. For a divisor of
    // 1.0 the word is 509 and v = 512 + 509 = 1021.
    a1->datab[9] = 1;
    a1->datab.range(8, 0) = *e0_out;
    TZL_LPM_MULT *b1 = multiplier("b1_prod", w + 1, 10, prescale);
    b1->dataa = *man_b_adjusted;
    b1->datab[9] = 1;
    b1->datab.range(8, 0) = *e0_out;

    // One wire per word of e1, the partial remainder, the delayed b1 and
    // the accumulated quotient.
    std::vector<NBL_WIRE *> e1, remainder, b1_delayed, accumulated;
    for (int k = 0; k < 2 * n - 1; ++k)
        e1.push_back(make_wire(indexed("e1_w_", k), 17));
    for (int k = 0; k < n; ++k)
        remainder.push_back(make_wire(indexed("remainder_j_w_", k), w + 27));
    *e1[0] = !b1->result.range(w + 10, w - 6);
    // a1 is w + 12 bits wide and goes to the top of the word; the 15 zeros below it line the
    // remainder up with the product of digit and b1.
    remainder[0]->range(w + 26, 15) = a1->result;
    remainder[0]->range(14, 0) = 0;
    for (int k = 0; k < n - 1; ++k)
        b1_delayed.push_back(make_wire(indexed("b1_dffe_w_", k), w + 11));
    // Tap 2j, or 6j + 1 when deep, delays b1 until digit j is ready. The last tap read is for j =
    // n - 2, which fixes the length: n = 3 needs taps 0 and 2, so three registers, or taps 1 and
    // 7, so eight, when deep.
    std::vector<NBL_DFFE *> b1_chain = chain("b1_dffe_", w + 11, deep ? 6 * n - 10 : 2 * n - 3, b1->result);

    // The registers that hold remainder word j until its digit's product
    // with b1 is there; returns the last.
    auto remainder_registers = [&](int j) {
        NBL_DFFE *first = make_register(indexed("remainder_j_dffe_", 2 * j), w + 27);
        first->d = *remainder[j];
        NBL_DFFE *last = first;
        if (deep)
            for (int k = 3 * j; k <= 3 * j + 2; ++k) {
                NBL_DFFE *reg = make_register(indexed("remainder_j_dffe_perf_", k), w + 27);
                reg->d = last->q;
                last = reg;
            }
        NBL_DFFE *held = make_register(indexed("remainder_j_dffe_", 2 * j + 1), w + 27);
        held->d = last->q;
        return held;
    };
    // In the deep variant, four more registers after a stage.
    auto perf_registers = [&](const std::string &stem, int first, int width, NBL_PORT &input) -> NBL_PORT & {
        NBL_PORT *last = &input;
        for (int k = first; k < first + 4; ++k) {
            NBL_DFFE *reg = make_register(indexed(stem, k), width);
            reg->d = *last;
            last = &reg->q;
        }
        return *last;
    };
    // Filled for words 0 to n - 2 only; the last entry stays null and must not be read, since no
    // subtraction follows the last digit.
    std::vector<NBL_DFFE *> held_remainder(n, nullptr);
    held_remainder[0] = remainder_registers(0);
    for (int k = 0; k < n; ++k)
        accumulated.push_back(make_wire(indexed("quotient_accumulate_w_", k), top + 1));

    // The iterations.
    std::vector<NBL_PORT *> product(n, nullptr);  // digit j is bits 32..16
    for (int j = 0; j < n; ++j) {
        // Digit 0 needs no addition, so a plain register stands where later passes have the
        // adder's stage, keeping accumulated[1] in step with digit 1.
        if (j == 1) {
            NBL_DFFE *first = make_register("quotient_j_dffe", 17);
            first->d = product[0]->range(32, 16);
            accumulated[0]->range(top, top - 16) = first->q;
            accumulated[0]->range(top - 17, 0) = 0;
            NBL_DFFE *next = make_register(indexed("quotient_k_dffe_", 0), 17);
            if (deep)
                next->d = perf_registers("quotient_k_dffe_perf_", 0, 17, accumulated[0]->range(top, top - 16));
            else
                next->d = accumulated[0]->range(top, top - 16);
            accumulated[1]->range(top, top - 16) = next->q;
            accumulated[1]->range(top - 17, 0) = 0;
        }
        if (j >= 2) {
            // Digits are 17 bits but only 14 apart, so neighbours overlap by three bits and must
            // be added, not joined. For j = 2 the sum has m = 31 bits: the earlier digit on bits
            // 30 to 14, the new one on 16 to 0.
            const int k = j - 1, m = 14 * k + 17;
            TZL_LPM_ADD_SUB *sum = adder(indexed("quotient_accumulate_", j - 2), m, "ADD", 1);
            sum->dataa.range(m - 1, 14) = accumulated[k]->range(top, top - m + 15);
            sum->dataa.range(13, 0) = 0;
            sum->datab.range(m - 1, 17) = 0;
            sum->datab.range(16, 0) = product[k]->range(32, 16);
            NBL_DFFE *reg = make_register(indexed("quotient_k_dffe_", k), m);
            if (deep)
                reg->d = perf_registers("quotient_k_dffe_perf_", 4 * k, m, sum->result);
            else
                reg->d = sum->result;
            accumulated[j]->range(top, top - m + 1) = reg->q;
            accumulated[j]->range(top - m, 0) = 0;
        }
        // e1 is the same for all digits and only travels along with the remainder, two registers
        // per iteration or six when deep.
        if (j < n - 1) {
            NBL_DFFE *reg = make_register(indexed("e1_dffe_", 2 * j), 17);
            reg->d = *e1[2 * j];
            if (deep)
                *e1[2 * j + 1] = perf_registers("e1_dffe_perf_", 4 * j, 17, reg->q);
            else
                *e1[2 * j + 1] = reg->q;
        }
        TZL_LPM_MULT *partial = multiplier(indexed("q_partial_", j), 17, 17, 1);
        partial->dataa = remainder[j]->range(w + 26, w + 10);
        partial->datab = *e1[2 * j];
        product[j] = &partial->result;
        if (deep) {
            NBL_DFFE *reg = make_register(indexed("q_partial_perf_dffe_", j), 34);
            reg->d = partial->result;
            product[j] = &reg->q;
        }
        if (j < n - 1) {
            NBL_DFFE *reg = make_register(indexed("e1_dffe_", 2 * j + 1), 17);
            reg->d = *e1[2 * j + 1];
            *e1[2 * j + 2] = reg->q;
            *b1_delayed[j] = b1_chain[deep ? 6 * j + 1 : 2 * j]->q;
            TZL_LPM_MULT *times = multiplier(indexed("remainder_mult_", j), w + 11, 17, deep ? 3 : 1);
            times->dataa = *b1_delayed[j];
            times->datab = product[j]->range(32, 16);
            TZL_LPM_ADD_SUB *sub = adder(indexed("remainder_sub_", j), w + 27, "SUB", deep ? 1 : 0);
            sub->dataa.range(w + 26, 15) = held_remainder[j]->q.range(w + 26, 15);
            sub->dataa.range(14, 0) = 0;
            sub->datab = times->result.range(w + 26, 0);
            remainder[j + 1]->range(13, 0) = 0;
            // The shift by 14 drops the top 14 bits of the difference, which relies on the digit
            // having brought the remainder below 2^(w+13).
            remainder[j + 1]->range(w + 26, 14) = sub->result.range(w + 12, 0);
            if (j < n - 2)
                held_remainder[j + 1] = remainder_registers(j + 1);
        }
    }

    // Rounding: the last digit product Q supplies the guard, round and
    // sticky bits below the accumulated word A.
    NBL_PORT &q = *product[n - 1];
    NBL_WIRE &a = *accumulated[n - 1];
    TZL_LPM_ADD_SUB *process = adder("quotient_process", top + 1, "ADD", deep && n < 3 ? 1 : 0);
    NBL_WIRE *sticky = nullptr;
    NBL_WIRE *round = nullptr;
    NBL_WIRE *guard = nullptr;
    if (d <= 13) {
        process->dataa.range(top, 14) = a.range(top, 14);
        process->dataa.range(13, 0) = 0;
        process->datab.range(top, 17) = 0;
        // Digit bit 16 + i has the weight of word bit i. With d = 5 the sum takes q[32..22], q[22]
        // is the guard, q[21] the round bit, and q[20..16] feed the sticky chain.
        process->datab.range(16, d + 1) = q.range(32, d + 17);
        sticky = make_wire("sticky_bits", d);
        (*sticky)[0] = q[16];
        // The digit bit is made before the sticky bit below it: a compiler
        // evaluates a gate's operands in an order of its own.
        for (int i = 1; i < d; ++i) {
            NBL_PORT &bit = q[16 + i];
            (*sticky)[i] = bit | (*sticky)[i - 1];
        }
        round = make_wire("round_bit", 0);
        *round = q[d + 16];
        guard = make_wire("guard_bit", 0);
        *guard = q[d + 17];
    } else {
        // A reaches into the rounding positions 14 to D: those bits are
        // added to the matching digit bits, the carry going to the guard.
        TZL_LPM_ADD_SUB *temp = adder("temp_adder", d - 13, "ADD", 0);
        NBL_WIRE *carry = make_wire("temp_adder_overflow", 0);
        temp->dataa = q.range(d + 16, 30);
        temp->datab = a.range(d, 14);
        *carry = temp->overflow;
        process->dataa.range(top, d + 1) = a.range(top, d + 1);
        process->dataa.range(d, 0) = 0;
        process->datab.range(top, d + 3) = 0;
        // A half adder merges the carry of temp_adder with the digit bit above it: the XOR stays
        // at the guard position, the AND moves up one. For d = 15 that digit bit is q[32], the
        // digit's highest.
        process->datab[d + 2] = q[d + 17] & *carry;
        process->datab[d + 1] = q[d + 17] ^ *carry;
        sticky = make_wire("sticky_bits", d);
        (*sticky)[0] = q[16];
        for (int i = 1; i < d; ++i) {
            if (d == 15 && i == 14) {
                NBL_PORT &bit = q[30];
                NBL_PORT &low = bit | (*sticky)[13];
                (*sticky)[i] = low | temp->result[0];
            } else {
                NBL_PORT &bit = q[16 + i];
                (*sticky)[i] = bit | (*sticky)[i - 1];
            }
        }
        round = make_wire("round_bit", 0);
        *round = temp->result[d - 14];
        guard = make_wire("guard_bit", 0);
        *guard = q[d + 17] ^ *carry;
    }
    NBL_WIRE *cin = make_wire("quotient_process_cin_w", 0);
    *cin = *round & (*guard | (*sticky)[d - 1]);
    process->cin = *cin;
    // The first operand is zero in bits d to 0, so these ones pass a carry into bit d + 1 exactly
    // when cin is 1. A tie, with round set and sticky clear, therefore goes up only if the guard
    // is 1.
    process->datab.range(d, 0) = all_ones(d + 1);
    // The leading one sits at bit w + d + 1 and is left out: with w = 23 and d = 5 it is bit 29,
    // and the fraction is bits 28 to 6.
    return process->result.range(w + d, d + 1);
}
