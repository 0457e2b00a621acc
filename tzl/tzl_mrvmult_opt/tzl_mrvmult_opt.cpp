// Optimised multiplier: declaration, checks, version entry and the netlist
// of three half-width products, two carry-save rows and the final adder.
#include "tzl_mrvmult_opt.h"

#include <climits>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_mux2.h"
#include "nbl_post_error.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_mult.h"
#include "tzl_mrvmult_opt_csa.h"
#include "tzl_util.h"
#include "tzl_util_nbl.h"
#include "tzl_integer_values.h"

namespace {

const char *const SOURCE = "tzl/tzl_mrvmult_opt/tzl_mrvmult_opt";

// The ceiling of x / 2 (integer division truncates towards zero, which is
// the ceiling for a negative x).
long long ceil_half(long long x) { return x >= 0 ? (x + 1) / 2 : x / 2; }

// The error text takes an int, while the sum of two widths can exceed one: INT_MAX + INT_MAX is
// 4294967294 and is reported as 2147483647. Only the message is clamped; the check itself compares
// the full long long values.
int clamped(long long x) { return x > INT_MAX ? INT_MAX : x < INT_MIN ? INT_MIN : static_cast<int>(x); }

// sink (width bits) takes source (source_width bits) with zeros above it.
void drive_extended(NBL_PORT &sink, int width, NBL_PORT &source, int source_width)
{
    // Callers pass a source no wider than the sink. At equal widths there is no bit left to zero
    // and the first slice would run backwards, so the whole port is assigned instead. With width
    // 27 and source_width 26, bit 26 becomes 0 and bits 25 to 0 take the source.
    if (source_width < width) {
        sink.range(width - 1, source_width) = 0;
        sink.range(source_width - 1, 0) = source;
    } else {
        sink = source;
    }
}

// Builds the constant bit by bit because the fills above the inverted products can reach 2048 bits
// at the largest accepted widths, more than a built-in integer holds.
MLIB_UINTEGER all_ones(int width)
{
    MLIB_UINTEGER ones(0, static_cast<unsigned>(width));
    for (int i = 0; i < width; ++i)
        ones.set_bit(i, 1);
    return ones;
}

}  // namespace

extern "C" void get_tzl_mrvmult_opt_version(NBL_VERSION_MAP &versions)
{
    // This entry is written on every call, the others only when their key is absent, so a map that
    // already holds a sub-generator's stamp does not collect it again.
    versions["tzl_mrvmult_opt"] = TZL_MRVMULT_OPT_BUILD_STAMP;
    if (!versions.count("tzl_lpm_add_sub"))
        get_tzl_lpm_add_sub_version(versions);
    if (!versions.count("tzl_lpm_compare"))
        get_tzl_lpm_compare_version(versions);
    if (!versions.count("tzl_lpm_mult"))
        get_tzl_lpm_mult_version(versions);
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
    if (!versions.count("tzl_util_nbl"))
        get_tzl_util_nbl_version(versions);
}

TZL_MRVMULT_OPT::TZL_MRVMULT_OPT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvmult_opt", parameters, count),
      LPM_WIDTHA(this, "LPM_WIDTHA", 54),
      LPM_WIDTHB(this, "LPM_WIDTHB", 54),
      LPM_WIDTHP(this, "LPM_WIDTHP", 108),
      LPM_PIPELINE(this, "LPM_PIPELINE", 3),
      MAXIMIZE_SPEED(this, "MAXIMIZE_SPEED", 4),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      dataa(this, "dataa", "LPM_WIDTHA"), datab(this, "datab", "LPM_WIDTHB"), clock(this, "clock"),
      clken(this, "clken"), aclr(this, "aclr"), result(this, "result", "LPM_WIDTHP")
{
    set_instance_basename("mrvmult_opt");
    DEVICE_FAMILY.set_as_inherit_only();
    // With clken and aclr left unconnected, the registers run on every clock and are never
    // cleared.
    clken.set_default_port_value(1);
    aclr.set_default_port_value(0);
}

TZL_MRVMULT_OPT::TZL_MRVMULT_OPT(const TZL_MRVMULT_OPT &other)
    : NBL_GENERATOR(other), LPM_WIDTHA(other.LPM_WIDTHA), LPM_WIDTHB(other.LPM_WIDTHB),
      LPM_WIDTHP(other.LPM_WIDTHP), LPM_PIPELINE(other.LPM_PIPELINE), MAXIMIZE_SPEED(other.MAXIMIZE_SPEED),
      DEVICE_FAMILY(other.DEVICE_FAMILY), dataa(other.dataa), datab(other.datab), clock(other.clock),
      clken(other.clken), aclr(other.aclr), result(other.result)
{
}

TZL_MRVMULT_OPT::~TZL_MRVMULT_OPT() = default;

void TZL_MRVMULT_OPT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // The element starts from the constructor's defaults, not from the copy constructor, and is
    // then told its array, its index and its name.
    TZL_MRVMULT_OPT *copy = new TZL_MRVMULT_OPT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVMULT_OPT::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvmult_opt_version(versions); }

void TZL_MRVMULT_OPT::get_inheritable()
{
    // Each sub-generator is built without a parent, only to be shown to tell_inheritable, and is
    // deleted at once; none of them enters the netlist.
    TZL_MRVMULT_OPT_CSA *csa = new TZL_MRVMULT_OPT_CSA(nullptr, nullptr, 0);
    tell_inheritable(*csa);
    delete csa;
    TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(nullptr, nullptr, 0);
    tell_inheritable(*adder);
    delete adder;
    TZL_LPM_MULT *mult = new TZL_LPM_MULT(nullptr, nullptr, 0);
    tell_inheritable(*mult);
    delete mult;
}

bool TZL_MRVMULT_OPT::perform_error_check()
{
    // Held as long long so that wa + wb below cannot overflow before the range checks have refused
    // huge widths.
    long long wa = LPM_WIDTHA.get_value(true);
    long long wb = LPM_WIDTHB.get_value(true);
    int wp = LPM_WIDTHP.get_value(true);
    int pipeline = LPM_PIPELINE.get_value(true);
    // From here on passed can only fall to false. No check returns early, so one run reports every
    // rule that the parameters break.
    bool passed = !tzl_refuse_unheld_integer_values(*this);
    auto error = [&](const char *literal, auto... args) {
        nbl_post_error(*this, literal, args...);
        passed = false;
    };
    const char *const too_narrow =
        "Width of %1!s! cannot be less than or equal to half of %2!s!'s width/ETZL_MRVMULT_OPT_MINIMUM_WIDTH_INPUT";
    // With a 54-bit dataa, datab needs at least 28 bits; with 55 bits, at least 29. This leaves
    // the narrower operand a high part of one bit or more. Together with the mirrored check it
    // also refuses zero and negative widths, which is why no separate test for them exists.
    if (wb <= ceil_half(wa))
        error(too_narrow, "datab", "dataa");
    if (wa <= ceil_half(wb))
        error(too_narrow, "dataa", "datab");
    // Three is the shortest latency the netlist can have: one clock in the multipliers, one in the
    // registers after them and one in the final adder.
    if (pipeline < 3)
        error("Minimun LPM_PIPELINE setting allowed is %1!d!. However, LPM_PIPELINE should be more than %2!d!."
              "/ETZL_MRVMULT_OPT_MINIMUM_TOTAL_PIPELINE",
              pipeline, 2);
    // The netlist drives exactly LPM_WIDTHA + LPM_WIDTHB product bits.
    if (static_cast<long long>(wp) != wa + wb)
        error("Value of LPM_WIDTHP parameter is %1!d!, but it must be the sum of LPM_WIDTHA and LPM_WIDTHB, "
              "%2!d!/ETZL_MRVMULT_OPT_PRODUCT_WIDTH",
              wp, clamped(wa + wb));
    // Beyond these the netlist would only run away in size.
    if (wa > TZL_MRVMULT_OPT_MAX_WIDTH)
        error("Value of %1!s! parameter must not exceed %2!d!/ETZL_MRVMULT_OPT_WIDTH_OUT_OF_RANGE", "LPM_WIDTHA",
              TZL_MRVMULT_OPT_MAX_WIDTH);
    if (wb > TZL_MRVMULT_OPT_MAX_WIDTH)
        error("Value of %1!s! parameter must not exceed %2!d!/ETZL_MRVMULT_OPT_WIDTH_OUT_OF_RANGE", "LPM_WIDTHB",
              TZL_MRVMULT_OPT_MAX_WIDTH);
    if (pipeline > TZL_MRVMULT_OPT_MAX_PIPELINE)
        error("Value of LPM_PIPELINE parameter must not exceed %1!d!/ETZL_MRVMULT_OPT_PIPELINE_OUT_OF_RANGE",
              TZL_MRVMULT_OPT_MAX_PIPELINE);
    return passed;
}

NBL_WIRE *TZL_MRVMULT_OPT::new_wire(const std::string &name, int width)
{
    NBL_WIRE *wire = new NBL_WIRE(this, name, width);
    nbl_assert_check(wire != nullptr, __LINE__, SOURCE);
    return wire;
}

// Chains the registers by moving stage from the input to each new q in turn, so the output is the
// input count clocks later. All stages share the generator's clock, enable and clear, which keeps
// parallel buses in step when clken stalls them.
void TZL_MRVMULT_OPT::connect_pipeline_bus(int count, NBL_WIRE *input, NBL_WIRE *output)
{
    nbl_assert_check(count >= 1, __LINE__, SOURCE);
    std::string base = input->get_source_name(false);
    NBL_PORT *stage = input;
    for (int i = 0; i < count; ++i) {
        NBL_DFFE *reg = new NBL_DFFE(this, input->get_width());
        nbl_assert_check(reg != nullptr, __LINE__, SOURCE);
        reg->set_dffe_instance_name(base + "_reg" + tzl_int_to_string(i));
        reg->clk = clock;
        reg->ena = clken;
        // The register's clear is active low, the generator's aclr active high.
        reg->clrn = !aclr;
        reg->d = *stage;
        stage = &reg->q;
    }
    *output = *stage;
}

void TZL_MRVMULT_OPT::rtl_body(std::ostream &out)
{
    // The refusal comes before any wire or sub-generator is created, so the arithmetic below may
    // rely on the checked widths; dump_hdl still runs.
    if (!perform_error_check()) {
        dump_hdl(out);
        return;
    }
    const int pipeline = LPM_PIPELINE.get_value(true);
    const int width_a = LPM_WIDTHA.get_value(true);
    const int width_b = LPM_WIDTHB.get_value(true);
    // A is the wider operand (dataa on a tie), B the other.
    const bool swapped = width_b > width_a;
    const int na = swapped ? width_b : width_a;
    const int nb = swapped ? width_a : width_b;
    // The checks guarantee 1 <= nb - h <= na - h <= h, so each high part exists and fits in h
    // bits. For 54 by 54, h is 27 and n is 81, exactly the product bits above the low h. For 55 by
    // 54 they are 28 and 82, one bit more than the 81 needed.
    const int h = (na + 1) / 2;
    const int n = nb + h;

    NBL_WIRE *wire_a = new_wire("wire_a", na);
    NBL_WIRE *wire_b = new_wire("wire_b", nb);
    *wire_a = swapped ? datab : dataa;
    *wire_b = swapped ? dataa : datab;

    auto clocked = [&](NBL_PORT &sub_clock, NBL_PORT &sub_clken, NBL_PORT &sub_aclr) {
        sub_clock = clock;
        sub_clken = clken;
        sub_aclr = aclr;
    };

    // The sums of the halves, {carry out, sum}.
    auto compress = [&](const char *parameters, NBL_WIRE *operand, int width, const std::string &sum_name) {
        // Adds an operand's high part to its low part. Both are below 2^h, so h + 1 bits hold the
        // sum: with h = 2, 3 + 3 = 6 arrives as carry out 1 and sum 10 in binary.
        TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(this, parameters, 0);
        nbl_assert_check(adder != nullptr, __LINE__, SOURCE);
        adder->LPM_WIDTH = h;
        adder->LPM_DIRECTION = "ADD";
        adder->LPM_REPRESENTATION = "UNSIGNED";
        drive_extended(adder->dataa, h, operand->range(width - 1, h), width - h);
        adder->datab = operand->range(h - 1, 0);
        NBL_WIRE *sum = new_wire(sum_name, h + 1);
        sum->range(h - 1, 0) = adder->result;
        (*sum)[h] = adder->cout;
        return sum;
    };
    NBL_WIRE *sum_a = compress("iname=compress_a", wire_a, na, "compress_a_sum");
    NBL_WIRE *sum_b = compress("iname=compress_b", wire_b, nb, "compress_b_sum");

    auto product = [&](const char *parameters, int wa, int wb, int wp) {
        // Each multiplier has a latency of one clock, and all share clock, enable and clear, so
        // their results belong to the same operands.
        TZL_LPM_MULT *mult = new TZL_LPM_MULT(this, parameters, 0);
        nbl_assert_check(mult != nullptr, __LINE__, SOURCE);
        mult->LPM_WIDTHA = wa;
        mult->LPM_WIDTHB = wb;
        mult->LPM_WIDTHP = wp;
        mult->LPM_PIPELINE = 1;
        mult->DEDICATED_MULTIPLIER_CIRCUITRY = "YES";
        mult->LPM_REPRESENTATION = "UNSIGNED";
        clocked(mult->clock, mult->clken, mult->aclr);
        return mult;
    };
    // Traced with 4-bit operands 13 and 11, where h = 2: the low halves 1 and 3 give 3, the high
    // halves 3 and 2 give 6, and the sums 4 and 5 give 20. The middle term is then 20 - 6 - 3 =
    // 11, and 6 * 16 + 11 * 4 + 3 = 143.
    TZL_LPM_MULT *lsb_prod = product("iname=lsb_prod", h, h, 2 * h);
    lsb_prod->dataa = wire_a->range(h - 1, 0);
    lsb_prod->datab = wire_b->range(h - 1, 0);
    TZL_LPM_MULT *mid_prod = product("iname=mid_prod", h + 1, h + 1, 2 * h + 2);
    mid_prod->dataa = *sum_a;
    mid_prod->datab = *sum_b;

    // The high product, of one clock's latency like the others.
    NBL_WIRE *msb_prod_out = new_wire("msb_prod_out", nb);
    if (nb - h >= 2) {
        TZL_LPM_MULT *msb_prod = product("iname=msb_prod", h, nb - h, nb);
        drive_extended(msb_prod->dataa, h, wire_a->range(na - 1, h), na - h);
        msb_prod->datab = wire_b->range(nb - 1, h);
        *msb_prod_out = msb_prod->result;
    } else {
        // B's high part is one bit: A's high part or nothing.
        NBL_WIRE *gnd = new_wire("gnd", h);
        *gnd = 0;
        // (A single multiplexer where the array would have one element.)
        NBL_MUX21 *mux = new NBL_MUX21(this, "iname=msb_prod_mux", h > 1 ? h : 0);
        nbl_assert_check(mux != nullptr, __LINE__, SOURCE);
        mux->dataa = gnd->range(h - 1, 0);
        drive_extended(mux->datab, h, wire_a->range(na - 1, h), na - h);
        mux->outputselect = (*wire_b)[nb - 1];
        NBL_WIRE *msb_prod_in = new_wire("msb_prod_in", nb);
        // Here nb - 1 equals h, so the multiplexer output fills every bit but the top one, which
        // stays 0 because the product of h bits and one bit needs only h.
        msb_prod_in->range(nb - 2, 0) = mux->dataout;
        (*msb_prod_in)[nb - 1] = 0;
        // Stands in for the multiplier's own clock of latency; without it the high product would
        // arrive one clock ahead of the other two.
        connect_pipeline_bus(1, msb_prod_in, msb_prod_out);
    }

    // One register stage after each product.
    auto registered = [&](const std::string &name, int width, NBL_PORT &source) {
        NBL_WIRE *in = new_wire(name + "_wi", width);
        NBL_WIRE *reg_out = new_wire(name + "_wo", width);
        *in = source;
        connect_pipeline_bus(1, in, reg_out);
        return reg_out;
    };
    NBL_WIRE *lsb_prod_wo = registered("lsb_prod", 2 * h, lsb_prod->result);
    NBL_WIRE *mid_prod_wo = registered("mid_prod", 2 * h + 2, mid_prod->result);
    NBL_WIRE *msb_prod_wo = registered("msb_prod", nb, *msb_prod_out);

    // The low bits of the product are final here; they wait for the rest.
    NBL_WIRE *lowest_bits_wi = new_wire("lowest_bits_wi", h);
    NBL_WIRE *lowest_bits_wo = new_wire("lowest_bits_wo", h);
    *lowest_bits_wi = lsb_prod_wo->range(h - 1, 0);
    // Two clocks have passed at this point, so the remaining pipeline - 2 stages bring these bits
    // out together with the final sum.
    connect_pipeline_bus(pipeline - 2, lowest_bits_wi, lowest_bits_wo);

    // The product above the low bits is vector1 + vector2 - high - low,
    // modulo 2^n: the two inverted products each lack a 1, which the free
    // low bits of the shifted carry rows supply.
    NBL_WIRE *vector1 = new_wire("vector1", n);
    // The high product weighs 2^h relative to the low bits already split off, and the upper half
    // of the low product lies beneath it without overlap. For 13 by 11 this gives 6 * 4 + 0 = 24.
    vector1->range(n - 1, h) = *msb_prod_wo;
    vector1->range(h - 1, 0) = lsb_prod_wo->range(2 * h - 1, h);
    NBL_WIRE *vector2 = new_wire("vector2", n);
    // When B's high part is one bit, n is 2h + 1, one less than the middle product's width. Its
    // top bit may then be dropped, since the sum is taken modulo 2^n.
    if (n >= 2 * h + 2) {
        drive_extended(*vector2, n, *mid_prod_wo, 2 * h + 2);
    } else {
        *vector2 = mid_prod_wo->range(n - 1, 0);
    }
    NBL_WIRE *neg_msb = new_wire("neg_msb", n);
    // The ones above the inverted product extend the inversion to all n bits, so that adding 1
    // gives the negative modulo 2^n. With n = 6, a high product of 6 becomes 57, and 57 + 1 = 58 =
    // 64 - 6.
    neg_msb->range(n - 1, nb) = all_ones(n - nb);
    neg_msb->range(nb - 1, 0) = !*msb_prod_wo;
    NBL_WIRE *neg_lsb = new_wire("neg_lsb", n);
    neg_lsb->range(n - 1, 2 * h) = all_ones(n - 2 * h);
    neg_lsb->range(2 * h - 1, 0) = !*lsb_prod_wo;

    // Reduces three rows to two without a carry chain: the sum row is the exclusive or, the carry
    // row the majority of the three bits, moved up one place. The two returned rows add up to x +
    // y + z + 1 modulo 2^n.
    auto carry_save = [&](NBL_WIRE *x, NBL_WIRE *y, NBL_WIRE *z, const std::string &sum_name,
                          const std::string &carry_name, const std::string &adjusted_name) {
        NBL_WIRE *sum = new_wire(sum_name, n);
        NBL_WIRE *carry = new_wire(carry_name, n);
        NBL_WIRE *adjusted = new_wire(adjusted_name, n);
        *sum = (*x ^ *y) ^ *z;
        NBL_PORT &xy = *x & *y;
        NBL_PORT &xz = *x & *z;
        NBL_PORT &x_pair = xy | xz;
        NBL_PORT &yz = *y & *z;
        *carry = x_pair | yz;
        // The carry out of the top bit is dropped, as it weighs 2^n. The shift leaves bit 0 empty,
        // and the 1 placed there completes one of the two negations.
        adjusted->range(n - 1, 1) = carry->range(n - 2, 0);
        (*adjusted)[0] = 1;
        return std::make_pair(sum, adjusted);
    };
    // Two rows are needed both to take in four vectors and to supply two ones. For 13 by 11, row
    // one turns 20, 57 and 60 into 17 and 57, and row two turns 24, 17 and 57 into 48 and 51.
    // Their sum 99 is 35 modulo 64, and 35 * 4 + 3 = 143.
    auto row_one = carry_save(vector2, neg_msb, neg_lsb, "sum_one", "car_one", "car_one_adj");
    auto row_two = carry_save(vector1, row_one.first, row_one.second, "sum_two", "car_two", "car_two_adj");

    NBL_WIRE *sum_two_wo = new_wire("sum_two_wo", n);
    NBL_WIRE *car_two_wo = new_wire("car_two_wo", n);
    // At the shortest latency the rows feed the final adder directly; otherwise a register stage
    // separates them from it.
    if (pipeline == 3) {
        *sum_two_wo = *row_two.first;
        *car_two_wo = *row_two.second;
    } else {
        connect_pipeline_bus(1, row_two.first, sum_two_wo);
        connect_pipeline_bus(1, row_two.second, car_two_wo);
    }

    TZL_MRVMULT_OPT_CSA *sum = new TZL_MRVMULT_OPT_CSA(this, "iname=sum", 0);
    nbl_assert_check(sum != nullptr, __LINE__, SOURCE);
    sum->LPM_WIDTH = n;
    sum->LPM_DIRECTION = "ADD";
    sum->LPM_REPRESENTATION = "UNSIGNED";
    sum->CARRY_SELECT = MAXIMIZE_SPEED.get_value(true) == 5 ? "YES" : "NO";
    // Brings the total to LPM_PIPELINE: 3 is 2 + 0 + 1, 4 is 2 + 1 + 1, and 6 is 2 + 1 + 3,
    // counting the product stages, the row register and the adder.
    sum->LPM_PIPELINE = pipeline == 3 ? 1 : pipeline - 3;
    clocked(sum->clock, sum->clken, sum->aclr);
    sum->dataa = *car_two_wo;
    sum->datab = *sum_two_wo;

    // When the wider operand has an odd width, the adder is one bit wider than this slice and its
    // top bit is left out.
    result.range(na + nb - 1, h) = sum->result.range(na + nb - h - 1, 0);
    result.range(h - 1, 0) = *lowest_bits_wo;
    dump_hdl(out);
}
