// Complex multiplier netlists of multiply-add units: the canonical form of
// three products and the conventional form of two two-product units, and
// the width adapters that end them.
#include <string>

#include "nbl_device_info.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_morvane_mult_add.h"
#include "tzl_mrvmult_add.h"
#include "tzl_mrvmult_complex.h"
#include "tzl_util.h"

namespace {

// The clear selector that means "no clear": the multiply-add front end's
// list has no "UNUSED".
const char *no_clear(TZL_MORVANE_MULT_ADD &) { return "NONE"; }
// The unit argument is there only to pick the overload by class, so that the templates below can
// be written once for both unit classes.
const char *no_clear(TZL_MRVMULT_ADD &) { return "UNUSED"; }

// Only this unit class is given the family; the overload for the other one does nothing, which
// lets the templates call select_family for either.
void select_family(TZL_MORVANE_MULT_ADD &unit, const std::string &family) { unit.SELECTED_DEVICE_FAMILY = family; }
void select_family(TZL_MRVMULT_ADD &, const std::string &) {}

}  // namespace

// Registers of the netlist forms, clocked by clock, enabled by ena and
// cleared by aclr.
NBL_DFFE *TZL_MRVMULT_COMPLEX::new_register(const std::string &name, int width)
{
    NBL_DFFE *reg = new NBL_DFFE(this, width);
    nbl_assert_check(reg != nullptr, __LINE__, __FILE__);
    reg->set_dffe_instance_name(name);
    reg->clk = clock;
    reg->ena = ena;
    // clrn clears on a low level while aclr is active high, hence the inversion.
    reg->clrn = !aclr;
    return reg;
}

// Bits used-1..0 of port (port_width bits wide) as an R-bit source: the
// low R bits, or the bits extended by the fill wire (0, or the top bit when
// sign is set).
NBL_PORT &TZL_MRVMULT_COMPLEX::adapt_width(NBL_PORT &port, int port_width, int used, bool sign,
                                           const char *fill_name, const char *extended_name)
{
    const int r = WIDTH_RESULT.get_value(true);
    // For used = 9 and R = 12, bits 8..0 are copied and bits 11..9 all take the fill bit. With
    // sign set the fill is bit used - 1, not the top bit of the port, which may be wider than
    // used.
    if (used < r) {
        NBL_WIRE *fill = new NBL_WIRE(this, fill_name, 1);
        if (sign)
            *fill = port[used - 1];
        else
            *fill = 0;
        NBL_WIRE *extended = new NBL_WIRE(this, extended_name, r);
        if (used == port_width)
            extended->range(used - 1, 0) = port;
        else
            extended->range(used - 1, 0) = port.range(used - 1, 0);
        extended->range(r - 1, used) = *fill;
        return *extended;
    }
    // From here on used is at least R, so nothing is extended and sign has no effect: the low R
    // bits are the result modulo 2^R. A port of exactly R bits is passed on whole.
    if (r == port_width)
        return port;
    return port.range(r - 1, 0);
}

NBL_PORT &TZL_MRVMULT_COMPLEX::extend_output(NBL_PORT &port, int port_width, int used)
{
    // Each of the four wrappers passes its own wire names, because the adapters for the real and
    // the imaginary output can both create wires in the same instance.
    return adapt_width(port, port_width, used, false, "bit_extend", "result_ext");
}

NBL_PORT &TZL_MRVMULT_COMPLEX::extend_output_imag(NBL_PORT &port, int port_width, int used)
{
    return adapt_width(port, port_width, used, false, "bit_extend_imag", "result_ext_imag");
}

NBL_PORT &TZL_MRVMULT_COMPLEX::extend_output_sign(NBL_PORT &port, int port_width, int used)
{
    return adapt_width(port, port_width, used, true, "bit_extend_sign", "result_ext_sign");
}

NBL_PORT &TZL_MRVMULT_COMPLEX::extend_output_imag_sign(NBL_PORT &port, int port_width, int used)
{
    return adapt_width(port, port_width, used, true, "bit_extend_imag_sign", "new_result_imag_sign");
}

// Unsigned operands: the real part ar br - ai bi is negative as often as
// not, so a result wider than F is taken from the F + 1-bit sum, extended by
// its top bit; the imaginary part is extended by zeros.
void TZL_MRVMULT_COMPLEX::drive_unsigned_outputs(NBL_PORT &real, NBL_PORT &imag, int port_width)
{
    const int f = WIDTH_A.get_value(true) + WIDTH_B.get_value(true);
    // Example with 4-bit operands, F = 8 and R = 12: for 15j times 15j the 9-bit real sum is 287,
    // which is -225 with bit 8 as its sign, and must become 0xF1F. The imaginary sum reaches 450,
    // where bit 8 is part of the value, so it must be extended by zeros. For R up to F both are
    // just cut to their low R bits.
    if (WIDTH_RESULT.get_value(true) > f) {
        result_imag = extend_output_imag(imag, port_width, f + 1);
        result_real = extend_output_sign(real, port_width, f + 1);
    } else {
        result_imag = extend_output_imag(imag, port_width, f);
        result_real = extend_output(real, port_width, f);
    }
}

// p1 = ar bi, p2 = ai br, p3 = (ar + ai)(br - bi): real = (p1 - p2) + p3,
// imaginary = p1 + p2, every path P registers long.
template <typename UNIT> void TZL_MRVMULT_COMPLEX::build_canonical()
{
    // Example: (3 + 2j)(1 + 4j) gives p1 = 12, p2 = 2 and p3 = 5 * -3 = -15, so real = 10 - 15 =
    // -5 and imaginary = 14. The stage counts below are tied together: a change to one needs a
    // matching change on every path that meets it, or operands of different clocks are added.
    const int a = WIDTH_A.get_value(true);
    const int b = WIDTH_B.get_value(true);
    const int p = PIPELINE.get_value(true);
    const int f = a + b;
    const bool signed_a = is_signed_a();
    const bool signed_b = is_signed_b();
    const bool unsigned_b = nbl_equal_nocase(REPRESENTATION_B.get_value(true), m_unsigned_representation_string);
    const bool signed_operation = is_signed_operation();
    const std::string family = DEVICE_FAMILY.get_value(true);
    auto wire = [this](const char *name, int width) { return new NBL_WIRE(this, name, width); };

    NBL_WIRE *inputa_real = wire("inputa_real", 36);
    NBL_WIRE *inputa_imag = wire("inputa_imag", 36);
    NBL_WIRE *inputb_real = wire("inputb_real", 36);
    NBL_WIRE *inputb_imag = wire("inputb_imag", 36);
    NBL_WIRE *product1_res = wire("product1_res", f);
    NBL_WIRE *product2_res = wire("product2_res", f);
    NBL_WIRE *product3_res = wire("product3_res", f + 1);
    NBL_WIRE *add1_res = wire("add1_res", a + 1);
    NBL_WIRE *sub1_res = wire("sub1_res", b + 1);
    NBL_WIRE *sub2_res = wire("sub2_res", f + 1);
    NBL_WIRE *gnd_value = wire("gnd_value", 1);
    NBL_WIRE *vcc_value = wire("vcc_value", 1);
    NBL_WIRE *addnsub = wire("addnsub", 1);

    UNIT *product[3];
    for (int i = 0; i < 3; ++i) {
        product[i] = new UNIT(this, ("iname=product" + tzl_int_to_string(i + 1)).c_str(), 0);
        nbl_assert_check(product[i] != nullptr, __LINE__, __FILE__);
        select_family(*product[i], family);
    }

    *gnd_value = 0;
    *vcc_value = 1;
    inputa_real->range(a - 1, 0) = dataa_real;
    inputa_imag->range(a - 1, 0) = dataa_imag;
    inputb_real->range(b - 1, 0) = datab_real;
    inputb_imag->range(b - 1, 0) = datab_imag;
    for (NBL_WIRE *w : {inputa_real, inputa_imag}) {
        if (signed_a)
            w->range(35, a) = (*w)[a - 1];
        else
            w->range(35, a) = *gnd_value;
    }
    for (NBL_WIRE *w : {inputb_real, inputb_imag}) {
        if (signed_b)
            w->range(35, b) = (*w)[b - 1];
        else
            w->range(35, b) = *gnd_value;
    }

    // Bit `bit` of w for a signed operand, else 0.
    auto extension = [gnd_value](bool is_signed, NBL_PORT &w, int bit) -> NBL_PORT & {
        // The adders below are one bit wider than their operands; this supplies the extra top bit,
        // so that neither a carry nor a sign is lost.
        if (is_signed)
            return w[bit];
        return *gnd_value;
    };
    auto clock_unit = [this](UNIT &unit) {
        unit.clock0 = clock;
        unit.aclr0 = aclr;
        unit.ena0 = ena;
    };
    auto clock_adder = [this](TZL_LPM_ADD_SUB &adder) {
        adder.clock = clock;
        adder.aclr = aclr;
        adder.clken = ena;
    };
    auto registered = [](UNIT &unit, NBL_PARAMETER_STRING &reg, NBL_PARAMETER_STRING &clear, bool on) {
        // Register and clear are set as a pair, so an unregistered stage names no clear signal.
        reg = on ? "CLOCK0" : "UNREGISTERED";
        clear = on ? "ACLR0" : no_clear(unit);
    };

    NBL_WIRE *product_res[2] = {product1_res, product2_res};
    NBL_WIRE *a_source[2] = {inputa_real, inputa_imag};
    // The b parts are crossed: unit 0 multiplies ar by bi and unit 1 multiplies ai by br.
    NBL_WIRE *b_source[2] = {inputb_imag, inputb_real};
    for (int i = 0; i < 2; ++i) {
        UNIT &unit = *product[i];
        unit.NUMBER_OF_MULTIPLIERS = 1;
        unit.WIDTH_A = a;
        unit.WIDTH_B = b;
        unit.WIDTH_RESULT = f;
        // These two units have an output stage from P = 2 and an input stage from P = 4. At P = 3
        // they have one stage and the adders after them supply the other two.
        registered(unit, unit.INPUT_REGISTER_A0, unit.INPUT_ACLR_A0, p >= 4);
        registered(unit, unit.INPUT_REGISTER_B0, unit.INPUT_ACLR_B0, p >= 4);
        unit.port_signa = "PORT_UNUSED";
        unit.port_signb = "PORT_UNUSED";
        unit.REPRESENTATION_A = REPRESENTATION_A.get_value(true);
        unit.REPRESENTATION_B = REPRESENTATION_B.get_value(true);
        unit.port_addnsub1 = "PORT_UNUSED";
        registered(unit, unit.MULTIPLIER_REGISTER0, unit.MULTIPLIER_ACLR0, false);
        registered(unit, unit.OUTPUT_REGISTER, unit.OUTPUT_ACLR, p >= 2);
        unit.dataa = a_source[i]->range(a - 1, 0);
        unit.datab = b_source[i]->range(b - 1, 0);
        // At P of 1 or less the unit has no register switched on, so its clock, clear and enable
        // stay unconnected. The adders follow the same rule.
        if (p > 1)
            clock_unit(unit);
        *product_res[i] = unit.result;
    }

    auto new_adder = [this](const char *name) {
        TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(this, name, 0);
        nbl_assert_check(adder != nullptr, __LINE__, __FILE__);
        return adder;
    };

    // adder1 and subtractor1: one stage when P > 2.
    auto operand_adder = [&](const char *name, const char *direction, int width, NBL_PARAMETER_STRING &representation) {
        TZL_LPM_ADD_SUB *adder = new_adder(name);
        // This stage does for the third product what an input register would do, which is why
        // unit3 keeps its own input registers off.
        if (p > 2)
            adder->LPM_PIPELINE = 1;
        adder->LPM_DIRECTION = direction;
        adder->LPM_WIDTH = width;
        adder->LPM_REPRESENTATION = representation.get_value(true);
        return adder;
    };
    TZL_LPM_ADD_SUB *adder1 = operand_adder("iname=adder1", "ADD", a + 1, REPRESENTATION_A);
    adder1->dataa.range(a - 1, 0) = inputa_real->range(a - 1, 0);
    adder1->datab.range(a - 1, 0) = inputa_imag->range(a - 1, 0);
    // For a = 8 unsigned, 255 + 255 = 510 needs the ninth bit. For signed operands the copied top
    // bit keeps the sum's sign right.
    adder1->dataa[a] = extension(signed_a, *inputa_real, a - 1);
    adder1->datab[a] = extension(signed_a, *inputa_imag, a - 1);
    if (p > 2)
        clock_adder(*adder1);
    *add1_res = adder1->result;

    // alb is high when br is less than bi. It controls the operand swap at once and, delayed, the
    // choice of sign for p3.
    TZL_LPM_COMPARE *comparator1 = new TZL_LPM_COMPARE(this, "iname=comparator1", 0);
    nbl_assert_check(comparator1 != nullptr, __LINE__, __FILE__);
    comparator1->LPM_WIDTH = b;
    comparator1->LPM_REPRESENTATION = REPRESENTATION_B.get_value(true);
    comparator1->dataa = datab_real;
    comparator1->datab = datab_imag;
    if (p < 2) {
        *addnsub = comparator1->alb;
    } else {
        // addnsub must meet p3 at the input of adder3, which itself takes one stage, or two from P
        // = 10. So P = 5 needs 4 registers here and P = 10 needs 8. n is at least 1 in this
        // branch, so previous is set after the loop.
        const int n = p < 10 ? p - 1 : p - 2;
        NBL_DFFE *previous = nullptr;
        for (int i = 0; i < n; ++i) {
            NBL_DFFE *reg = new_register("addnsub1" + tzl_int_to_string(i) + "c", 1);
            if (previous)
                reg->d = previous->q;
            else
                reg->d = comparator1->alb;
            previous = reg;
        }
        *addnsub = previous->q;
    }

    TZL_LPM_ADD_SUB *subtractor1 = operand_adder("iname=subtractor1", "SUB", b + 1, REPRESENTATION_B);
    // A signed difference carries its own sign through the multiplier, so the operands go in as
    // they are.
    if (!unsigned_b) {
        subtractor1->dataa.range(b - 1, 0) = inputb_real->range(b - 1, 0);
        subtractor1->datab.range(b - 1, 0) = inputb_imag->range(b - 1, 0);
    } else {
        // The larger of br and bi first, so that the difference is never
        // negative; addnsub tells the sign later.
        NBL_PORT &alb = comparator1->alb;
        // alb masks one source and its inverse the other, so the OR passes exactly one of them.
        // For br = 2 and bi = 5 the subtractor gets 5 - 2 = 3 and alb is 1; for equal parts alb is
        // 0 and the difference is 0.
        NBL_PORT &imag_when_less = inputb_imag->range(b - 1, 0) & alb;
        NBL_PORT &real_when_not = inputb_real->range(b - 1, 0) & !alb;
        subtractor1->dataa.range(b - 1, 0) = imag_when_less | real_when_not;
        NBL_PORT &imag_when_not = inputb_imag->range(b - 1, 0) & !alb;
        NBL_PORT &real_when_less = inputb_real->range(b - 1, 0) & alb;
        subtractor1->datab.range(b - 1, 0) = imag_when_not | real_when_less;
    }
    // For b = 4 signed, 7 - (-8) = 15 needs five bits. For unsigned operands the extra bit is 0.
    subtractor1->dataa[b] = extension(signed_b, *inputb_real, b - 1);
    subtractor1->datab[b] = extension(signed_b, *inputb_imag, b - 1);
    if (p > 2)
        clock_adder(*subtractor1);
    *sub1_res = subtractor1->result;

    UNIT &unit3 = *product[2];
    unit3.NUMBER_OF_MULTIPLIERS = 1;
    // Sum and difference are each one bit wider than the operands, so the full product takes F + 2
    // bits.
    unit3.WIDTH_A = a + 1;
    unit3.WIDTH_B = b + 1;
    unit3.WIDTH_RESULT = f + 2;
    registered(unit3, unit3.INPUT_REGISTER_A0, unit3.INPUT_ACLR_A0, false);
    unit3.port_signa = "PORT_UNUSED";
    unit3.port_signb = "PORT_UNUSED";
    unit3.REPRESENTATION_A = REPRESENTATION_A.get_value(true);
    registered(unit3, unit3.INPUT_REGISTER_B0, unit3.INPUT_ACLR_B0, false);
    unit3.REPRESENTATION_B = REPRESENTATION_B.get_value(true);
    unit3.port_addnsub1 = "PORT_UNUSED";
    registered(unit3, unit3.MULTIPLIER_REGISTER0, unit3.MULTIPLIER_ACLR0, false);
    registered(unit3, unit3.OUTPUT_REGISTER, unit3.OUTPUT_ACLR, p >= 2);
    unit3.dataa = *add1_res;
    unit3.datab = *sub1_res;
    if (p > 1)
        clock_unit(unit3);

    // The sign of p3 back: 0 + p3, or 0 - p3 where bi was the larger.
    auto restore = [&](const char *name, const char *direction) {
        TZL_LPM_ADD_SUB *adder = new_adder(name);
        // The count is P less the stage before unit3, the one in unit3 and those of adder3. P = 9
        // gives 1 + 1 + 6 + 1 and P = 10 gives 1 + 1 + 6 + 2.
        if (p > 3)
            adder->LPM_PIPELINE = p <= 9 ? p - 3 : p - 4;
        adder->LPM_DIRECTION = direction;
        adder->LPM_WIDTH = f + 2;
        adder->LPM_REPRESENTATION = "UNSIGNED";
        adder->dataa.range(f + 1, 0) = *gnd_value;
        adder->datab.range(f + 1, 0) = unit3.result.range(f + 1, 0);
        if (p > 3)
            clock_adder(*adder);
        return adder;
    };
    if (!unsigned_b) {
        // Adding p3 to 0 leaves its value alone; the adder is there for its pipeline stages, which
        // keep p3 level with p1 - p2.
        TZL_LPM_ADD_SUB *subtractor3 = restore("iname=subtractor3", "ADD");
        *product3_res = subtractor3->result.range(f, 0);
    } else {
        // Both signs are computed side by side and addnsub picks one at the end, so the sign is
        // needed only after the last stage of these adders.
        TZL_LPM_ADD_SUB *subtractor3 = restore("iname=subtractor3", "SUB");
        TZL_LPM_ADD_SUB *subtractor4 = restore("iname=subtractor4", "ADD");
        // addnsub high means br was less than bi, so the negated product from subtractor3 is
        // taken; otherwise subtractor4 passes p3 unchanged. Only F + 1 bits are kept, although -p3
        // may need more, because the final sum fits and the wrap cancels. With 4-bit operands, ar
        // = ai = bi = 15 and br = 0: p3 = -450 is 62 modulo 512, and 225 + 62 = 287 is -225 in 9
        // bits.
        NBL_PORT &when_sub = subtractor4->result.range(f, 0) & !*addnsub;
        NBL_PORT &when_add = subtractor3->result.range(f, 0) & *addnsub;
        *product3_res = when_sub | when_add;
    }

    const char *representation = signed_operation ? "SIGNED" : "UNSIGNED";
    auto p1_p2 = [&](TZL_LPM_ADD_SUB &adder) {
        adder.LPM_WIDTH = f + 1;
        adder.dataa.range(f - 1, 0) = *product1_res;
        adder.datab.range(f - 1, 0) = *product2_res;
        // Bit F repeats the sign of a signed product and is 0 for an unsigned one. The F + 1-bit
        // sum p1 + p2 then cannot overflow, and an unsigned p1 - p2 below zero shows in its top
        // bit.
        adder.dataa[f] = extension(signed_operation, *product1_res, f - 1);
        adder.datab[f] = extension(signed_operation, *product2_res, f - 1);
    };
    TZL_LPM_ADD_SUB *subtractor2 = new_adder("iname=subtractor2");
    subtractor2->LPM_REPRESENTATION = representation;
    subtractor2->LPM_DIRECTION = "SUB";
    // Together with the stages of the product units and of adder3 this makes P: 2 + 2 + 1 for P =
    // 5, 1 + 1 + 1 for P = 3. At P = 2 the subtractor is combinational.
    if (p >= 5)
        subtractor2->LPM_PIPELINE = p <= 9 ? p - 3 : p - 4;
    else if (p > 2)
        subtractor2->LPM_PIPELINE = 1;
    p1_p2(*subtractor2);
    if (p > 2)
        clock_adder(*subtractor2);
    *sub2_res = subtractor2->result;

    TZL_LPM_ADD_SUB *adder2 = new_adder("iname=adder2");
    adder2->LPM_REPRESENTATION = representation;
    adder2->LPM_DIRECTION = "ADD";
    // The imaginary part does not pass through adder3, so adder2 takes over those stages as well:
    // 2 + 3 for P = 5, 2 + 8 for P = 10 and 1 + 1 for P = 2.
    if (p >= 5)
        adder2->LPM_PIPELINE = p - 2;
    else if (p >= 3)
        adder2->LPM_PIPELINE = 2;
    else if (p >= 1)
        adder2->LPM_PIPELINE = 1;
    p1_p2(*adder2);
    if (p > 0)
        clock_adder(*adder2);

    TZL_LPM_ADD_SUB *adder3 = new_adder("iname=adder3");
    adder3->LPM_DIRECTION = "ADD";
    adder3->LPM_WIDTH = f + 1;
    // From P = 10 the final adder gets a second stage. The counts of subtractor2, the p3 adders
    // and addnsub drop by one at the same limit to make up for it.
    if (p >= 10)
        adder3->LPM_PIPELINE = 2;
    else if (p > 0)
        adder3->LPM_PIPELINE = 1;
    adder3->dataa.range(f, 0) = *sub2_res;
    adder3->datab.range(f, 0) = *product3_res;
    if (p > 0)
        clock_adder(*adder3);

    if (signed_operation) {
        // Both signed sums are complete in F + 1 bits, so bit F is the sign that fills any wider
        // result.
        result_imag = extend_output_imag_sign(adder2->result, f + 1, f + 1);
        result_real = extend_output_sign(adder3->result, f + 1, f + 1);
    } else {
        drive_unsigned_outputs(adder3->result, adder2->result, f + 1);
    }
}

// real = ar br - ai bi and imaginary = ar bi + ai br, each from one unit of
// two multipliers, then P - 3 register stages.
template <typename UNIT> void TZL_MRVMULT_COMPLEX::build_conventional()
{
    const int a = WIDTH_A.get_value(true);
    const int b = WIDTH_B.get_value(true);
    const int r = WIDTH_RESULT.get_value(true);
    const int p = PIPELINE.get_value(true);
    const int f = a + b;
    // This width agrees with the used width in drive_unsigned_outputs, F + 1 for R above F and F
    // otherwise, so the whole port is used there. For F = 8, R = 12 gives 9 and R = 6 gives 8. A
    // signed unit is asked for R bits directly.
    const bool signed_operation = is_signed_operation();
    // Unsigned operands keep the sign of the real part when the result is
    // wider than F.
    const int unit_width = signed_operation ? r : r > f ? f + 1 : f;

    NBL_WIRE *inputa = new NBL_WIRE(this, "mult_add1_inputa", 2 * a);
    NBL_WIRE *inputb1 = new NBL_WIRE(this, "mult_add1_inputb", 2 * b);
    NBL_WIRE *inputb2 = new NBL_WIRE(this, "mult_add2_inputb", 2 * b);
    // The low half of each packed operand feeds multiplier 0 and the high half multiplier 1, so
    // real parts below imaginary ones pair ar with br and ai with bi.
    inputa->range(2 * a - 1, a) = dataa_imag;
    inputa->range(a - 1, 0) = dataa_real;
    inputb1->range(2 * b - 1, b) = datab_imag;
    inputb1->range(b - 1, 0) = datab_real;
    // Swapping the halves of b turns the same pairing into ar with bi and ai with br, so both
    // units can share inputa.
    inputb2->range(2 * b - 1, b) = datab_real;
    inputb2->range(b - 1, 0) = datab_imag;

    UNIT *unit[2];
    const char *names[2] = {"iname=mult_add1", "iname=mult_add2"};
    NBL_WIRE *b_source[2] = {inputb1, inputb2};
    for (int i = 0; i < 2; ++i) {
        UNIT *u = new UNIT(this, names[i], 0);
        nbl_assert_check(u != nullptr, __LINE__, __FILE__);
        unit[i] = u;
        select_family(*u, DEVICE_FAMILY.get_value(true));
        auto registered = [u](NBL_PARAMETER_STRING &reg, NBL_PARAMETER_STRING &clear, bool on) {
            reg = on ? "CLOCK0" : "UNREGISTERED";
            clear = on ? "ACLR0" : no_clear(*u);
        };
        u->NUMBER_OF_MULTIPLIERS = 2;
        u->WIDTH_A = a;
        u->WIDTH_B = b;
        if (morvane_mult_add_supported())
            u->WIDTH_C = 22;
        // Stages are switched on in the order output, input, multiplier as P grows from 1 to 3.
        // The two multipliers of a unit need identical settings, or their products would be added
        // a clock apart.
        registered(u->INPUT_REGISTER_A0, u->INPUT_ACLR_A0, p >= 2);
        registered(u->INPUT_REGISTER_A1, u->INPUT_ACLR_A1, p >= 2);
        registered(u->INPUT_REGISTER_B0, u->INPUT_ACLR_B0, p >= 2);
        registered(u->INPUT_REGISTER_B1, u->INPUT_ACLR_B1, p >= 2);
        u->port_signa = "PORT_UNUSED";
        u->port_signb = "PORT_UNUSED";
        u->REPRESENTATION_A = REPRESENTATION_A.get_value(true);
        u->REPRESENTATION_B = REPRESENTATION_B.get_value(true);
        u->port_addnsub1 = "PORT_UNUSED";
        u->WIDTH_RESULT = unit_width;
        registered(u->MULTIPLIER_REGISTER0, u->MULTIPLIER_ACLR0, p >= 3);
        registered(u->MULTIPLIER_REGISTER1, u->MULTIPLIER_ACLR1, p >= 3);
        // The direction applies to the second product: unit 0 gives ar br - ai bi and unit 1 gives
        // ar bi + ai br.
        u->MULTIPLIER1_DIRECTION = i == 0 ? "SUB" : "ADD";
        registered(u->OUTPUT_REGISTER, u->OUTPUT_ACLR, p >= 1);
        u->dataa = *inputa;
        u->datab = *b_source[i];
        if (p > 0) {
            u->clock0 = clock;
            u->aclr0 = aclr;
            u->ena0 = ena;
        }
    }

    NBL_PORT *real = &unit[0]->result;
    NBL_PORT *imag = &unit[1]->result;
    NBL_DFFE *real_reg = nullptr;
    NBL_DFFE *imag_reg = nullptr;
    // The units hold at most three stages, so P = 5 adds two register pairs here, and for P up to
    // 3 the loop does not run and the unit results are used directly.
    for (int i = 0; i < p - 3; ++i) {
        const std::string index = tzl_int_to_string(i);
        NBL_DFFE *next_imag = new_register("result_imag" + index + "c", unit_width);
        NBL_DFFE *next_real = new_register("result_real" + index + "c", unit_width);
        // The first stage takes the unit's result and later ones the stage before. real_reg and
        // imag_reg must move on only after both inputs are connected.
        next_imag->d = imag_reg ? imag_reg->q : unit[1]->result;
        next_real->d = real_reg ? real_reg->q : unit[0]->result;
        imag_reg = next_imag;
        real_reg = next_real;
        imag = &imag_reg->q;
        real = &real_reg->q;
    }
    if (signed_operation) {
        // The units already deliver R bits for a signed operation, so no width adapter is needed.
        result_imag = *imag;
        result_real = *real;
    } else {
        drive_unsigned_outputs(*real, *imag, unit_width);
    }
}

// The template bodies are in this source file, so callers elsewhere can link only to the instances
// listed here. A further unit class would also need its own overloads of no_clear and
// select_family.
template void TZL_MRVMULT_COMPLEX::build_canonical<TZL_MORVANE_MULT_ADD>();
template void TZL_MRVMULT_COMPLEX::build_canonical<TZL_MRVMULT_ADD>();
template void TZL_MRVMULT_COMPLEX::build_conventional<TZL_MORVANE_MULT_ADD>();
template void TZL_MRVMULT_COMPLEX::build_conventional<TZL_MRVMULT_ADD>();
