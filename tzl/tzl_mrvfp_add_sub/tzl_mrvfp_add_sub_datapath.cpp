// The adder/subtractor's netlist, in four stages: the operands are
// classified and the smaller one aligned to the larger exponent with a
// sticky bit for what falls out; both differences of the mantissas are
// formed side by side and the non-negative one kept; leading zeros are
// counted and shifted out with the exponent adjusted; the mantissa is
// rounded to nearest, ties to even, and the special results and the flags
// are decided.
#include "mlib_integer.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_compare.h"
#include "tzl_mrvbarrel_shift.h"
#include "tzl_mrvfp_add_sub.h"
#include "tzl_mrvpriority_encoder.h"
#include "tzl_util.h"

namespace {

// Handed to nbl_assert_check together with the source line, so that a failed check can be traced
// to this generator.
const char *const DATAPATH_SOURCE = "tzl_mrvfp_add_sub";

// Starts from a zero of the wanted width and lets it wrap below zero: for width 3, 0 - 1 gives 7,
// binary 111. The constant carries its own width, so callers pass exactly the width of the wire or
// range they fill.
MLIB_UINTEGER all_ones(int width)
{
    MLIB_UINTEGER ones(0, static_cast<unsigned>(width));
    ones -= 1u;
    return ones;
}

// A shifter or encoder pipelined depth stages deep on the generator's
// clock, enable and clear; combinational at depth 0.
template <class SUB> void set_depth(SUB *sub, int depth, TZL_MRVFP_ADD_SUB &gen)
{
    // At depth 0 the parameter and the clock, enable and clear are left untouched here, so a
    // combinational instance gets none of those ports connected by this helper.
    if (depth <= 0)
        return;
    sub->PIPELINE = depth;
    sub->clock = gen.clock;
    sub->clken = gen.clk_en;
    sub->aclr = gen.aclr;
}

}  // namespace

// What one stage hands to the next.
struct TZL_MRVFP_ADD_SUB_PATH {
    // Exponent width, fraction width and PIPELINE, read once in rtl_body so that the four stages
    // size their wires from the same values. The fraction width excludes the hidden bit: a word is
    // e + m + 1 bits, 32 for e = 8 and m = 23.
    int e = 0, m = 0, p = 0;
    bool variable = false;  // DIRECTION "VARIABLE": the add_sub port decides
    bool subtract = false;  // DIRECTION "SUB"

    // From the alignment front.
    NBL_WIRE *input_datab_infinite_dffe15 = nullptr;
    NBL_WIRE *aligned_dataa_sign_dffe15 = nullptr;
    NBL_WIRE *aligned_datab_sign_dffe15 = nullptr;
    // Both add_sub wires stay null unless variable is set, so they may be dereferenced only under
    // that test. The other pointers are filled by the stage named above their group and must not
    // be read before that stage has run.
    NBL_WIRE *add_sub_dffe15 = nullptr;
    NBL_WIRE *add_sub_dffe1 = nullptr;
    NBL_WIRE *dataa_sign_dffe1 = nullptr;
    NBL_WIRE *datab_sign_dffe1 = nullptr;
    NBL_WIRE *dataa_man_dffe1 = nullptr;
    NBL_WIRE *datab_man_dffe1 = nullptr;
    NBL_WIRE *data_exp_dffe1 = nullptr;
    NBL_WIRE *sticky_bit_dffe1 = nullptr;
    NBL_WIRE *both_inputs_are_infinite_dffe1 = nullptr;
    NBL_WIRE *input_is_infinite_dffe1 = nullptr;
    NBL_WIRE *input_is_nan_dffe1 = nullptr;

    // From the mantissa addition.
    NBL_WIRE *man_add_sub_res_mag_dffe21 = nullptr;
    NBL_WIRE *man_add_sub_res_mag_dffe26 = nullptr;
    NBL_WIRE *exp_adj_dffe26 = nullptr;
    NBL_WIRE *man_add_sub_res_sign_dffe26 = nullptr;
    NBL_WIRE *zero_man_sign_dffe26 = nullptr;
    NBL_WIRE *man_res_not_zero_dffe26 = nullptr;
    NBL_WIRE *sticky_bit_dffe26 = nullptr;
    NBL_WIRE *round_bit_dffe26 = nullptr;
    NBL_WIRE *exp_res_dffe26 = nullptr;
    NBL_WIRE *infinity_magnitude_sub_dffe26 = nullptr;
    NBL_WIRE *input_is_infinite_dffe26 = nullptr;
    NBL_WIRE *infinite_output_sign_dffe26 = nullptr;
    NBL_WIRE *input_is_nan_dffe26 = nullptr;

    // From the normalisation.
    NBL_WIRE *man_res_w3 = nullptr;
    NBL_WIRE *exp_res_dffe3 = nullptr;
    NBL_WIRE *sign_res_dffe3 = nullptr;
    NBL_WIRE *man_res_is_not_zero_dffe3 = nullptr;
    NBL_WIRE *infinite_res_dffe3 = nullptr;
    NBL_WIRE *denormal_res_dffe3 = nullptr;
    NBL_WIRE *infinity_magnitude_sub_dffe3 = nullptr;
    NBL_WIRE *input_is_infinite_dffe3 = nullptr;
    NBL_WIRE *infinite_output_sign_dffe3 = nullptr;
    NBL_WIRE *input_is_nan_dffe3 = nullptr;
    NBL_WIRE *sticky_bit_dffe3 = nullptr;
    NBL_WIRE *round_bit_dffe3 = nullptr;
};

// A width of 1 is passed on as 0, so a single-bit signal is declared as a plain node and not as a
// bus of one. The wire is created with this generator as its parent, and nothing in this code
// deletes it.
NBL_WIRE *TZL_MRVFP_ADD_SUB::new_wire(const std::string &name, int width)
{
    NBL_WIRE *made = new NBL_WIRE(this, name, width > 1 ? width : 0);
    nbl_assert_check(made != nullptr, __LINE__, DATAPATH_SOURCE);
    return made;
}

// Runs one signal through the listed stages in order. Each stage gets a _wi wire fed by the
// previous stage and a _wo wire behind it, and the last _wo is returned. Calling it with
// "rshift_distance" and {"dffe14", "dffe15"} makes four wires and returns
// rshift_distance_dffe15_wo. An empty list would return null, so callers name at least one stage.
NBL_WIRE *TZL_MRVFP_ADD_SUB::chain(const std::string &signal, const std::vector<std::string> &groups, NBL_PORT &in,
                                   int width)
{
    const int p = PIPELINE.get_value(true);
    NBL_PORT *from = &in;
    NBL_WIRE *wo = nullptr;
    for (const std::string &group : groups) {
        // The wire name is built from signal and stage, so a signal may pass a given stage only
        // once. Callers that continue a chain therefore start at the stage after the one already
        // built.
        NBL_WIRE *wi = new_wire(signal + "_" + group + "_wi", width);
        wo = new_wire(signal + "_" + group + "_wo", width);
        *wi = *from;
        // A bus and a node take different connection calls, matching the choice new_wire makes for
        // the same width. The stage name and PIPELINE go along; chain itself places no register.
        if (width > 1)
            connect_pipeline_bus(signal, group, p, wi, wo, width);
        else
            connect_pipeline_node(signal, group, p, wi, wo);
        from = wo;
    }
    return wo;
}

// When the parameter check fails no datapath is built, yet dump_hdl still runs. Otherwise the
// column choice and the pipeline table come first, then the four builders run in this order,
// because each one dereferences wires that the one before it left in path.
void TZL_MRVFP_ADD_SUB::rtl_body(std::ostream &out)
{
    if (perform_error_check()) {
        select_column();
        build_pipeline_table();
        TZL_MRVFP_ADD_SUB_PATH path;
        path.e = WIDTH_EXP.get_value(true);
        path.m = WIDTH_MAN.get_value(true);
        path.p = PIPELINE.get_value(true);
        std::string direction = DIRECTION.get_value(true);
        // The comparison ignores case. A direction that is neither VARIABLE nor SUB leaves both
        // flags false, and the later stages then build a plain adder.
        path.variable = nbl_equal_nocase(direction, "VARIABLE");
        path.subtract = nbl_equal_nocase(direction, "SUB");
        build_front(path);
        build_addition(path);
        build_normalisation(path);
        build_rounding(path);
    }
    dump_hdl(out);
}

// Classifies both operands, finds which exponent is larger, shifts the other mantissa right and
// works out the sticky bit. The two mantissas leave in their own dataa and datab slots whichever
// was shifted, so the signs and the order of the subtraction in build_addition stay valid.
void TZL_MRVFP_ADD_SUB::build_front(TZL_MRVFP_ADD_SUB_PATH &path)
{
    const int e = path.e, m = path.m, p = path.p;
    // d is the width of the shift distance over m + 3 mantissa bits, n the width of the trailing
    // zero count, and t the encoder's input width. For m = 23 they are 5, 5 and 32. They can
    // differ: m = 31 gives d = 6 but n = 5, hence the variable padding of the count further down.
    const int d = tzl_ceil_log2(m + 3);
    const int n = tzl_ceil_log2(m + 1);
    const int t = 1 << n;

    NBL_WIRE *aligned_dataa_sign_w = new_wire("aligned_dataa_sign_w", 1);
    NBL_WIRE *aligned_dataa_exp_w = new_wire("aligned_dataa_exp_w", e + 1);
    NBL_WIRE *aligned_dataa_man_w = new_wire("aligned_dataa_man_w", m + 3);
    NBL_WIRE *aligned_datab_sign_w = new_wire("aligned_datab_sign_w", 1);
    NBL_WIRE *aligned_datab_exp_w = new_wire("aligned_datab_exp_w", e + 1);
    NBL_WIRE *aligned_datab_man_w = new_wire("aligned_datab_man_w", m + 3);
    NBL_WIRE *input_dataa_infinite_w = new_wire("input_dataa_infinite_w", 1);
    NBL_WIRE *input_dataa_denormal_w = new_wire("input_dataa_denormal_w", 1);
    NBL_WIRE *input_dataa_zero_w = new_wire("input_dataa_zero_w", 1);
    NBL_WIRE *input_dataa_nan_w = new_wire("input_dataa_nan_w", 1);
    NBL_WIRE *input_datab_infinite_w = new_wire("input_datab_infinite_w", 1);
    NBL_WIRE *input_datab_denormal_w = new_wire("input_datab_denormal_w", 1);
    NBL_WIRE *input_datab_zero_w = new_wire("input_datab_zero_w", 1);
    NBL_WIRE *input_datab_nan_w = new_wire("input_datab_nan_w", 1);
    NBL_WIRE *exp_a_not_zero_w = new_wire("exp_a_not_zero_w", e);
    NBL_WIRE *exp_a_all_one_w = new_wire("exp_a_all_one_w", e);
    NBL_WIRE *man_a_not_zero_w = new_wire("man_a_not_zero_w", m);
    NBL_WIRE *exp_b_not_zero_w = new_wire("exp_b_not_zero_w", e);
    NBL_WIRE *exp_b_all_one_w = new_wire("exp_b_all_one_w", e);
    NBL_WIRE *man_b_not_zero_w = new_wire("man_b_not_zero_w", m);
    NBL_WIRE *exp_diff_abs_w = new_wire("exp_diff_abs_w", e);
    NBL_WIRE *man_smaller_w = new_wire("man_smaller_w", m + 1);

    // Field tests as prefix chains: the top bits say "exponent not zero",
    // "exponent all ones" and "fraction not zero".
    (*exp_a_not_zero_w)[0] = dataa[m];
    (*exp_a_all_one_w)[0] = dataa[m];
    (*man_a_not_zero_w)[0] = dataa[0];
    (*exp_b_not_zero_w)[0] = datab[m];
    (*exp_b_all_one_w)[0] = datab[m];
    (*man_b_not_zero_w)[0] = datab[0];
    // Here and below, operands that both make elements are made one a
    // statement, left first: a compiler evaluates a gate's operands in an
    // order of its own, and every new element takes the next wire number.
    for (int i = 1; i < e; ++i) {
        NBL_PORT &a_bit = dataa[m + i];
        (*exp_a_not_zero_w)[i] = a_bit | (*exp_a_not_zero_w)[i - 1];
        // The bit is indexed a second time instead of reusing a_bit. Sharing the element could
        // change how many elements are made, and with that the wire numbers that follow.
        NBL_PORT &a_bit_one = dataa[m + i];
        (*exp_a_all_one_w)[i] = a_bit_one & (*exp_a_all_one_w)[i - 1];
        NBL_PORT &b_bit = datab[m + i];
        (*exp_b_not_zero_w)[i] = b_bit | (*exp_b_not_zero_w)[i - 1];
        NBL_PORT &b_bit_one = datab[m + i];
        (*exp_b_all_one_w)[i] = b_bit_one & (*exp_b_all_one_w)[i - 1];
    }
    for (int i = 1; i < m; ++i) {
        NBL_PORT &a_bit = dataa[i];
        (*man_a_not_zero_w)[i] = a_bit | (*man_a_not_zero_w)[i - 1];
        NBL_PORT &b_bit = datab[i];
        (*man_b_not_zero_w)[i] = b_bit | (*man_b_not_zero_w)[i - 1];
    }

    // Turns the ends of the three prefix chains into four exclusive classes. An exponent of all
    // ones means infinity with a zero fraction and NaN otherwise; an exponent of zero means zero
    // or denormal in the same way. An ordinary number sets none of them. With e = 8 and m = 23,
    // 7F800000 is infinite and 7F800001 is NaN.
    auto classify = [&](NBL_WIRE *not_zero, NBL_WIRE *all_one, NBL_WIRE *man_not_zero, NBL_WIRE *infinite,
                        NBL_WIRE *nan_w, NBL_WIRE *denormal_w, NBL_WIRE *zero_w) {
        NBL_PORT &ez = (*not_zero)[e - 1];
        NBL_PORT &eo = (*all_one)[e - 1];
        NBL_PORT &mz = (*man_not_zero)[m - 1];
        *infinite = eo & (!mz);
        *nan_w = eo & mz;
        *denormal_w = (!ez) & mz;
        NBL_PORT &exp_zero = !ez;
        *zero_w = exp_zero & (!mz);
    };
    classify(exp_a_not_zero_w, exp_a_all_one_w, man_a_not_zero_w, input_dataa_infinite_w, input_dataa_nan_w,
             input_dataa_denormal_w, input_dataa_zero_w);
    classify(exp_b_not_zero_w, exp_b_all_one_w, man_b_not_zero_w, input_datab_infinite_w, input_datab_nan_w,
             input_datab_denormal_w, input_datab_zero_w);

    // Stage 1.1: the classification and both operands.
    NBL_WIRE *infinite_a = chain("input_dataa_infinite", {"dffe11"}, *input_dataa_infinite_w, 1);
    NBL_WIRE *nan_a = chain("input_dataa_nan", {"dffe11"}, *input_dataa_nan_w, 1);
    NBL_WIRE *denormal_a = chain("input_dataa_denormal", {"dffe11"}, *input_dataa_denormal_w, 1);
    NBL_WIRE *zero_a = chain("input_dataa_zero", {"dffe11"}, *input_dataa_zero_w, 1);
    NBL_WIRE *infinite_b = chain("input_datab_infinite", {"dffe11"}, *input_datab_infinite_w, 1);
    NBL_WIRE *nan_b = chain("input_datab_nan", {"dffe11"}, *input_datab_nan_w, 1);
    NBL_WIRE *denormal_b = chain("input_datab_denormal", {"dffe11"}, *input_datab_denormal_w, 1);
    NBL_WIRE *zero_b = chain("input_datab_zero", {"dffe11"}, *input_datab_zero_w, 1);
    NBL_WIRE *dataa_r = chain("dataa", {"dffe11"}, dataa, e + m + 1);
    NBL_WIRE *datab_r = chain("datab", {"dffe11"}, datab, e + m + 1);

    // Aligned words: a denormal operand enters as zero; the hidden bit is
    // 1 unless the operand is infinite, denormal or zero.
    auto align = [&](NBL_WIRE *word, NBL_WIRE *denormal_w, NBL_WIRE *infinite, NBL_WIRE *zero_w, NBL_WIRE *sign,
                     NBL_WIRE *exp_w, NBL_WIRE *man_w) {
        *sign = (*word)[e + m];
        NBL_PORT &exp_kept = !*denormal_w;
        exp_w->range(e - 1, 0) = exp_kept & word->range(e + m - 1, m);
        (*exp_w)[e] = 0;
        man_w->range(1, 0) = 0;
        NBL_PORT &man_kept = !*denormal_w;
        man_w->range(m + 1, 2) = man_kept & word->range(m - 1, 0);
        NBL_PORT &finite = !*infinite;
        NBL_PORT &finite_normal = finite & (!*denormal_w);
        (*man_w)[m + 2] = finite_normal & (!*zero_w);
    };
    align(dataa_r, denormal_a, infinite_a, zero_a, aligned_dataa_sign_w, aligned_dataa_exp_w, aligned_dataa_man_w);
    align(datab_r, denormal_b, infinite_b, zero_b, aligned_datab_sign_w, aligned_datab_exp_w, aligned_datab_man_w);

    // Both exponent differences.
    NBL_WIRE *exp_amb_w = new_wire("exp_amb_w", e + 1);
    carry_select_adder("exp_amb", e + 1, "SUB", "SIGNED", p, false, aligned_dataa_exp_w, aligned_datab_exp_w, nullptr,
                       nullptr, exp_amb_w, nullptr);
    // Having both differences at hand makes the absolute value a plain selection, with no negation
    // after the first subtraction. For exponents 3 and 5 with e = 8, the first gives 1FE with its
    // top bit set, and the second gives the usable distance 2.
    NBL_WIRE *exp_bma_w = new_wire("exp_bma_w", e + 1);
    carry_select_adder("exp_bma", e + 1, "SUB", "SIGNED", p, false, aligned_datab_exp_w, aligned_dataa_exp_w, nullptr,
                       nullptr, exp_bma_w, nullptr);

    // The two low bits are constant zeros at this point, so just the upper m + 1 bits travel
    // through the stages. The zeros are put back where the m + 3 bit words are rebuilt.
    NBL_WIRE *man_a_12 = chain("aligned_dataa_man", {"dffe12"}, aligned_dataa_man_w->range(m + 2, 2), m + 1);
    NBL_WIRE *man_b_12 = chain("aligned_datab_man", {"dffe12"}, aligned_datab_man_w->range(m + 2, 2), m + 1);

    // The smaller operand; with equal exponents datab counts as smaller.
    NBL_WIRE *exp_amb_mux_w = new_wire("exp_amb_mux_w", 1);
    *exp_amb_mux_w = (*exp_amb_w)[e];
    // The sign of a - b steers both selections. When it is set, dataa has the smaller exponent, so
    // b - a is the distance and dataa's mantissa goes to the shifter; otherwise a - b and datab's
    // mantissa are taken.
    NBL_PORT &a_larger = !*exp_amb_mux_w;
    NBL_PORT &diff_amb = a_larger & exp_amb_w->range(e - 1, 0);
    *exp_diff_abs_w = diff_amb | (*exp_amb_mux_w & exp_bma_w->range(e - 1, 0));
    NBL_PORT &smaller_a = *exp_amb_mux_w & *man_a_12;
    *man_smaller_w = smaller_a | ((!*exp_amb_mux_w) & *man_b_12);

    // The shift distance saturates at all ones once the difference needs
    // more than d bits.
    NBL_WIRE *rshift_distance_w = new_wire("rshift_distance_w", d);
    // Collects the distance bits from d upwards, which needs e to be greater than d: index 0 and
    // index e - d - 1 must both exist. With e = 8 and d = 5 these are bits 5 to 7.
    NBL_WIRE *exceed = new_wire("exp_diff_abs_exceed_max_w", e - d);
    (*exceed)[0] = (*exp_diff_abs_w)[d];
    for (int i = 1; i < e - d; ++i) {
        NBL_PORT &previous = (*exceed)[i - 1];
        (*exceed)[i] = previous | (*exp_diff_abs_w)[d + i];
    }
    NBL_WIRE *exp_diff_abs_max_w = new_wire("exp_diff_abs_max_w", d);
    *exp_diff_abs_max_w = all_ones(d);
    // The last bit of the chain says the distance does not fit. For d = 5 a distance of 40 has bit
    // 5 set and becomes 31, which is beyond the 26 mantissa bits of m = 23. Taking the low five
    // bits alone would have given 8, leaving part of the operand in the sum.
    NBL_PORT &x = (*exceed)[e - d - 1];
    NBL_PORT &saturated = x & *exp_diff_abs_max_w;
    NBL_PORT &in_range = !x;
    *rshift_distance_w = saturated | (in_range & exp_diff_abs_w->range(d - 1, 0));

    NBL_WIRE *man_smaller_13 = chain("man_smaller", {"dffe13"}, *man_smaller_w, m + 1);
    NBL_WIRE *rshift_distance_13 = chain("rshift_distance", {"dffe13"}, *rshift_distance_w, d);

    // Right shift of the smaller mantissa, two extension bits below it.
    TZL_MRVBARREL_SHIFT *rbarrel = new TZL_MRVBARREL_SHIFT(this, "iname=rbarrel_shift", 0);
    rbarrel->WIDTH = m + 3;
    rbarrel->WIDTHDIST = d;
    rbarrel->DIRECTION = "RIGHT";
    // The input register of the shifter is turned off only when the instance is pipelined; a
    // combinational one keeps the parameter at its default.
    if (module_reg("rbarrel_shift", p) > 0)
        rbarrel->REGISTER_INPUT = "NO";
    set_depth(rbarrel, module_reg("rbarrel_shift", p), *this);
    NBL_WIRE *rbarrel_data_w = new_wire("rbarrel_shift_data_w", m + 3);
    rbarrel_data_w->range(m + 2, 2) = *man_smaller_13;
    rbarrel_data_w->range(1, 0) = 0;
    rbarrel->data = *rbarrel_data_w;
    rbarrel->distance = *rshift_distance_13;
    NBL_WIRE *rbarrel_result_w = new_wire("rbarrel_shift_result_w", m + 3);
    *rbarrel_result_w = rbarrel->result;

    // Sticky bit: a 1 of the smaller fraction falls below the extension
    // bits exactly when the distance exceeds its trailing zeros by more
    // than 2.
    TZL_MRVPRIORITY_ENCODER *trailing = new TZL_MRVPRIORITY_ENCODER(this, "iname=trailing_zeros_cnt", 0);
    trailing->WIDTH = t;
    trailing->WIDTHAD = n;
    trailing->LSB_PRIORITY = "YES";
    set_depth(trailing, module_reg("trailing_zeros_cnt", p), *this);
    NBL_WIRE *trailing_data_w = new_wire("trailing_zeros_cnt_data_w", t);
    // The hidden bit is not part of the encoder's input; the ones above the fraction stand in its
    // place. A zero fraction then reads as m trailing zeros, which is the position of the hidden
    // bit. For m = 23 and t = 32 the top nine bits are filled.
    if (t > m)
        trailing_data_w->range(t - 1, m) = all_ones(t - m);
    trailing_data_w->range(m - 1, 0) = man_smaller_13->range(m - 1, 0);
    trailing->data = *trailing_data_w;
    // The distance has to arrive together with the count, so it continues through two more stages
    // while the encoder works.
    NBL_WIRE *rshift_distance_15 = chain("rshift_distance", {"dffe14", "dffe15"}, *rshift_distance_13, d);
    NBL_WIRE *cnt_dataa_w = new_wire("sticky_bit_cnt_dataa_w", d + 1);
    NBL_WIRE *cnt_datab_w = new_wire("sticky_bit_cnt_datab_w", d + 1);
    NBL_WIRE *cnt_res_w = new_wire("sticky_bit_cnt_res_w", d + 1);
    (*cnt_dataa_w)[d] = 0;
    cnt_dataa_w->range(d - 1, 0) = *rshift_distance_15;
    // Zero-extends the count to d + 1 bits. The range is one bit wide when d equals n and two bits
    // when d is one larger, as for m = 31.
    cnt_datab_w->range(d, n) = 0;
    cnt_datab_w->range(n - 1, 0) = trailing->q;
    carry_select_adder("sticky_bit_cnt", d + 1, "SUB", "SIGNED", p, area_optimized == 0, cnt_dataa_w, cnt_datab_w,
                       nullptr, nullptr, cnt_res_w, nullptr);
    NBL_WIRE *limit_w = new_wire("trailing_zeros_limit_w", d + 1);
    *limit_w = MLIB_UINTEGER(2, static_cast<unsigned>(d + 1));
    TZL_LPM_COMPARE *limit = new TZL_LPM_COMPARE(this, "iname=trailing_zeros_limit_comparator", 0);
    // The difference is negative when the fraction has more trailing zeros than the distance, for
    // instance 1 - 5 = -4. Read as unsigned, that would be a large number and would set the sticky
    // bit although nothing was lost.
    limit->LPM_REPRESENTATION = "SIGNED";
    limit->LPM_WIDTH = d + 1;
    limit->dataa = *cnt_res_w;
    limit->datab = *limit_w;
    // Strictly greater than 2 is the right limit because of the two extension bits. A fraction
    // with its lowest 1 at bit 0 sits at bit 2 of the shifter input: a distance of 2 moves it to
    // bit 0, where it is kept, while 3 moves it out and sets the sticky bit.
    path.sticky_bit_dffe1 = chain("sticky_bit", {"dffe1"}, limit->agb, 1);

    NBL_WIRE *mux = chain("exp_amb_mux", {"dffe13", "dffe14", "dffe15"}, *exp_amb_mux_w, 1);
    // The add_sub port is taken raw, so it passes all five front stages from dffe11. The signs it
    // is combined with have already passed dffe11 and join at dffe12; skipping a stage here would
    // pair an operation with the operands of another clock cycle.
    if (path.variable) {
        path.add_sub_dffe15 = chain("add_sub", {"dffe11", "dffe12", "dffe13", "dffe14", "dffe15"}, add_sub, 1);
        path.add_sub_dffe1 = chain("add_sub", {"dffe1"}, *path.add_sub_dffe15, 1);
    }

    // Signs, the larger exponent and the two mantissas, the smaller one
    // shifted.
    const std::vector<std::string> to15 = {"dffe12", "dffe13", "dffe14", "dffe15"};
    path.aligned_dataa_sign_dffe15 = chain("aligned_dataa_sign", to15, *aligned_dataa_sign_w, 1);
    path.dataa_sign_dffe1 = chain("dataa_sign", {"dffe1"}, *path.aligned_dataa_sign_dffe15, 1);
    NBL_WIRE *exp_a_15 = chain("aligned_dataa_exp", to15, *aligned_dataa_exp_w, e + 1);
    NBL_WIRE *exp_b_15 = chain("aligned_datab_exp", to15, *aligned_datab_exp_w, e + 1);
    // The delayed comparison selects the larger exponent at dffe15. It is the same signal that
    // chose the shifted operand, so the exponent that goes on and the unshifted mantissa belong to
    // the same operand.
    NBL_PORT &pick_a = !*mux;
    NBL_PORT &exp_a_picked = pick_a & exp_a_15->range(e - 1, 0);
    path.data_exp_dffe1 = chain("data_exp", {"dffe1"}, exp_a_picked | (*mux & exp_b_15->range(e - 1, 0)), e);
    const std::vector<std::string> to15_from13 = {"dffe13", "dffe14", "dffe15"};
    NBL_WIRE *man_a_15 = chain("aligned_dataa_man", to15_from13, *man_a_12, m + 1);
    // Rebuilds the m + 3 bit form with zeros in the extension bits, so the unshifted mantissa
    // lines up bit for bit with the shifter's result.
    NBL_WIRE *man_a_15_w = new_wire("aligned_dataa_man_dffe15_w", m + 3);
    man_a_15_w->range(m + 2, 2) = *man_a_15;
    man_a_15_w->range(1, 0) = 0;
    NBL_PORT &man_a_picked = (!*mux) & *man_a_15_w;
    path.dataa_man_dffe1 = chain("dataa_man", {"dffe1"}, man_a_picked | (*mux & *rbarrel_result_w), m + 3);
    path.aligned_datab_sign_dffe15 = chain("aligned_datab_sign", to15, *aligned_datab_sign_w, 1);
    path.datab_sign_dffe1 = chain("datab_sign", {"dffe1"}, *path.aligned_datab_sign_dffe15, 1);
    NBL_WIRE *man_b_15 = chain("aligned_datab_man", to15_from13, *man_b_12, m + 1);
    NBL_WIRE *man_b_15_w = new_wire("aligned_datab_man_dffe15_w", m + 3);
    man_b_15_w->range(m + 2, 2) = *man_b_15;
    man_b_15_w->range(1, 0) = 0;
    // The opposite selection to the one for dataa: with the comparison at 0 the shifter holds
    // datab, and with 1 it holds dataa. One slot gets the shifted word and the other the rebuilt
    // one, never both from the same source.
    NBL_PORT &man_b_shifted = (!*mux) & *rbarrel_result_w;
    path.datab_man_dffe1 = chain("datab_man", {"dffe1"}, man_b_shifted | (*mux & *man_b_15_w), m + 3);

    // Exception bits.
    NBL_WIRE *nan_a_12 = chain("input_dataa_nan", {"dffe12"}, *nan_a, 1);
    NBL_WIRE *nan_b_12 = chain("input_datab_nan", {"dffe12"}, *nan_b, 1);
    // The two NaN bits can merge early because any NaN operand gives the same result. The infinity
    // bits stay apart up to dffe15, since the sign of an infinite result depends on whether datab
    // is the infinite one.
    path.input_is_nan_dffe1 = chain("input_is_nan", {"dffe13", "dffe14", "dffe15", "dffe1"}, *nan_a_12 | *nan_b_12, 1);
    NBL_WIRE *infinite_a_15 = chain("input_dataa_infinite", to15, *infinite_a, 1);
    NBL_WIRE *infinite_b_15 = chain("input_datab_infinite", to15, *infinite_b, 1);
    path.input_datab_infinite_dffe15 = infinite_b_15;
    path.both_inputs_are_infinite_dffe1 = chain("both_inputs_are_infinite", {"dffe1"}, *infinite_a_15 & *infinite_b_15, 1);
    path.input_is_infinite_dffe1 = chain("input_is_infinite", {"dffe1"}, *infinite_a_15 | *infinite_b_15, 1);
}

// Adds or subtracts the aligned magnitudes, keeps the non-negative difference, and handles the
// possible carry. The round and sticky bits are settled here, before normalisation, while the
// position of every low bit is still known.
void TZL_MRVFP_ADD_SUB::build_addition(TZL_MRVFP_ADD_SUB_PATH &path)
{
    const int e = path.e, m = path.m, p = path.p;

    // The sign an infinite result takes: datab's as seen after the
    // operation when datab is infinite, else dataa's.
    NBL_PORT &b15 = *path.aligned_datab_sign_dffe15;
    // With the port in control, add_sub = 1 keeps datab's sign and 0 inverts it, which is the XNOR
    // of the two. A fixed SUB always inverts, and an addition leaves the sign as it is.
    NBL_PORT &effective_b = path.variable ? (!(b15 ^ *path.add_sub_dffe15)) : path.subtract ? (!b15) : b15;
    NBL_PORT &inf_b = *path.input_datab_infinite_dffe15;
    // Dataa's sign matters for finite operands too, since build_rounding also uses this wire when
    // the result overflows. A result grows past the range only when the magnitudes add, and then
    // dataa's sign is the sign of the result.
    NBL_PORT &sign_of_a = (!inf_b) & *path.aligned_dataa_sign_dffe15;
    NBL_WIRE *infinite_output_sign_dffe1 =
        chain("infinite_output_sign", {"dffe1"}, sign_of_a | (inf_b & effective_b), 1);

    NBL_WIRE *add_sub_w2 = new_wire("add_sub_w2", 1);
    NBL_WIRE *man_add_sub_res_sign_w2 = new_wire("man_add_sub_res_sign_w2", 1);
    NBL_WIRE *man_add_sub_res_mag_w2 = new_wire("man_add_sub_res_mag_w2", m + 5);
    NBL_WIRE *man_res_mag_w2 = new_wire("man_res_mag_w2", m + 3);
    NBL_WIRE *man_res_not_zero_w2 = new_wire("man_res_not_zero_w2", m + 2);
    NBL_WIRE *pos_sign_bit_ext = new_wire("pos_sign_bit_ext", 2);
    NBL_WIRE *exp_adjust_by_add1 = new_wire("exp_adjust_by_add1", 2);
    NBL_WIRE *exp_adjust_by_add2 = new_wire("exp_adjust_by_add2", 2);
    *pos_sign_bit_ext = 0;
    *exp_adjust_by_add1 = 1;
    *exp_adjust_by_add2 = 2;

    NBL_WIRE *dataa_sign_25 = chain("dataa_sign", {"dffe25"}, *path.dataa_sign_dffe1, 1);

    // 1 when the magnitudes are added, 0 when subtracted.
    NBL_PORT &a = *path.dataa_sign_dffe1;
    NBL_PORT &b = *path.datab_sign_dffe1;
    // The four product terms amount to a XOR b XOR c, where c is the add_sub port. For 5 - (-3), a
    // = 0, b = 1 and c = 0 give 1, so the magnitudes are added. The two fixed directions are the
    // same function with c held at 0 for SUB and at 1 for an addition.
    if (path.variable) {
        NBL_PORT &c = *path.add_sub_dffe1;
        NBL_PORT &t1_ab = a & (!b);
        NBL_PORT &t1 = t1_ab & (!c);
        NBL_PORT &t2_a = !a;
        NBL_PORT &t12 = t1 | ((t2_a & (!b)) & c);
        NBL_PORT &t3_ab = (!a) & b;
        NBL_PORT &t123 = t12 | (t3_ab & (!c));
        *add_sub_w2 = t123 | ((a & b) & c);
    } else if (path.subtract) {
        *add_sub_w2 = a ^ b;
    } else {
        *add_sub_w2 = (!(a ^ b));
    }
    NBL_WIRE *add_sub_25 = chain("add_sub", {"dffe25"}, *add_sub_w2, 1);

    // An exact subtraction adds the carry that completes the two's
    // complement; one that lost bits stays a unit below, the sticky bit
    // standing for the rest.
    NBL_WIRE *borrow_w = new_wire("borrow_w", 1);
    // Suppose the larger magnitude is 8 and the smaller 2.25, cut to 2 by the shift. The true
    // difference is 5.75; without the carry the adder gives 8 - 2 - 1 = 5, and the sticky bit
    // stands for the missing part. With nothing lost, the carry restores the exact 6. An addition
    // gets no carry.
    NBL_PORT &exact = !*path.sticky_bit_dffe1;
    *borrow_w = exact & (!*add_sub_w2);

    NBL_WIRE *man_add_sub_dataa_w = new_wire("man_add_sub_dataa_w", m + 5);
    NBL_WIRE *man_add_sub_datab_w = new_wire("man_add_sub_datab_w", m + 5);
    NBL_WIRE *man_add_sub_w = new_wire("man_add_sub_w", m + 5);
    // The two zeros above each mantissa give the sum room: bit m + 3 takes the carry of an
    // addition, and bit m + 4 is the sign of a difference. Two m + 3 bit magnitudes cannot add up
    // into bit m + 4, so it reads 0 after an addition.
    man_add_sub_dataa_w->range(m + 4, m + 3) = *pos_sign_bit_ext;
    man_add_sub_dataa_w->range(m + 2, 0) = *path.dataa_man_dffe1;
    man_add_sub_datab_w->range(m + 4, m + 3) = *pos_sign_bit_ext;
    man_add_sub_datab_w->range(m + 2, 0) = *path.datab_man_dffe1;
    carry_select_adder("man_add_sub", m + 5, "UNUSED", "SIGNED", p, false, man_add_sub_dataa_w, man_add_sub_datab_w,
                       add_sub_w2, borrow_w, man_add_sub_w, nullptr);
    // The same operation with the operands swapped, using the same mode and carry. It has the
    // wanted magnitude when the first difference is negative, so no second carry chain has to
    // follow the first adder.
    NBL_WIRE *man_2comp_res_dataa_w = new_wire("man_2comp_res_dataa_w", m + 5);
    NBL_WIRE *man_2comp_res_datab_w = new_wire("man_2comp_res_datab_w", m + 5);
    NBL_WIRE *man_2comp_res_w = new_wire("man_2comp_res_w", m + 5);
    man_2comp_res_dataa_w->range(m + 4, m + 3) = *pos_sign_bit_ext;
    man_2comp_res_dataa_w->range(m + 2, 0) = *path.datab_man_dffe1;
    man_2comp_res_datab_w->range(m + 4, m + 3) = *pos_sign_bit_ext;
    man_2comp_res_datab_w->range(m + 2, 0) = *path.dataa_man_dffe1;
    carry_select_adder("man_2comp_res", m + 5, "UNUSED", "SIGNED", p, false, man_2comp_res_dataa_w,
                       man_2comp_res_datab_w, add_sub_w2, borrow_w, man_2comp_res_w, nullptr);

    NBL_WIRE *both_infinite_25 = chain("both_inputs_are_infinite", {"dffe25"}, *path.both_inputs_are_infinite_dffe1, 1);
    NBL_WIRE *input_is_infinite_25 = chain("input_is_infinite", {"dffe25"}, *path.input_is_infinite_dffe1, 1);
    NBL_WIRE *infinite_output_sign_25 = chain("infinite_output_sign", {"dffe25"}, *infinite_output_sign_dffe1, 1);
    NBL_WIRE *input_is_nan_25 = chain("input_is_nan", {"dffe25"}, *path.input_is_nan_dffe1, 1);

    // Dataa's sign travels beside the adders, because the sign of the result is that sign,
    // inverted when a - b is negative.
    NBL_WIRE *need_complement = chain("need_complement", {"dffe2", "dffe22"}, *dataa_sign_25, 1);
    // The sign of a zero result is negative only when dataa is negative and the magnitudes were
    // added, as in (-0) + (-0). An exact cancellation such as x - x has add_sub at 0 and gives +0.
    NBL_WIRE *zero_man_sign_27 =
        chain("zero_man_sign", {"dffe2", "dffe22", "dffe27"}, *dataa_sign_25 & *add_sub_25, 1);

    // The non-negative one of a - b and b - a, and the sign it stands for.
    NBL_PORT &negative = (*man_add_sub_w)[m + 4];
    NBL_PORT &sign_complemented = *need_complement & (!negative);
    *man_add_sub_res_sign_w2 = sign_complemented | ((!*need_complement) & negative);
    // For +2 - (+5) the first adder gives -3, so the sign becomes 1 and the magnitude 3 comes from
    // the swapped subtraction. Equal operands give 0 with a clear top bit, so the first adder's
    // result is kept.
    NBL_PORT &mag_complemented = negative & *man_2comp_res_w;
    *man_add_sub_res_mag_w2 = mag_complemented | ((!negative) & *man_add_sub_w);
    NBL_WIRE *res_sign_27 = chain("man_add_sub_res_sign", {"dffe27"}, *man_add_sub_res_sign_w2, 1);
    NBL_WIRE *r = chain("man_add_sub_res_mag", {"dffe27"}, *man_add_sub_res_mag_w2, m + 5);

    NBL_PORT &carry = (*r)[m + 3];
    NBL_PORT &adjust_carried = carry & *exp_adjust_by_add2;
    // The adjustment is 2 after a carry and 1 otherwise, one more than the change in exponent. The
    // extra 1 makes up for the leading zero term in build_normalisation, which is one too low.
    path.exp_adj_dffe26 = chain("exp_adj", {"dffe21", "dffe23", "dffe26"},
                                adjust_carried | ((!carry) & *exp_adjust_by_add1), 2);

    // At dffe21 the flip-flop takes the dffe27 output itself.
    NBL_WIRE *res_sign_21 = new_wire("man_add_sub_res_sign_dffe21_wo", 1);
    connect_pipeline_node("man_add_sub_res_sign", "dffe21", p, res_sign_27, res_sign_21);
    path.man_add_sub_res_sign_dffe26 = chain("man_add_sub_res_sign", {"dffe23", "dffe26"}, *res_sign_21, 1);
    path.zero_man_sign_dffe26 = chain("zero_man_sign", {"dffe21", "dffe23", "dffe26"}, *zero_man_sign_27, 1);

    // Round and sticky bits below the position the hidden bit will take.
    NBL_WIRE *s = chain("sticky_bit", {"dffe25", "dffe2", "dffe22", "dffe27"}, *path.sticky_bit_dffe1, 1);
    NBL_PORT &h = (*r)[m + 2];
    NBL_WIRE *round_bit_w = new_wire("round_bit_w", 1);
    NBL_WIRE *sticky_bit_w = new_wire("sticky_bit_w", 1);
    // The round bit is the first bit below the kept mantissa. That is r[2] after a carry, r[1]
    // when the hidden bit is already in place, and r[0] when one left shift is needed. Longer left
    // shifts occur only when the exponents differ by at most 1; r[0] and the old sticky bit are
    // then 0, so nothing is rounded twice.
    NBL_PORT &rb_no_carry = !carry;
    NBL_PORT &rb_low = rb_no_carry & (!h);
    NBL_PORT &rb_t1 = rb_low & (*r)[0];
    NBL_PORT &rb_t2_sel = (!carry) & h;
    NBL_PORT &rb_t12 = rb_t1 | (rb_t2_sel & (*r)[1]);
    NBL_PORT &rb_t3_sel = carry & (!h);
    NBL_PORT &rb_t123 = rb_t12 | (rb_t3_sel & (*r)[2]);
    NBL_PORT &rb_t4_sel = carry & h;
    *round_bit_w = rb_t123 | (rb_t4_sel & (*r)[2]);
    // The sticky bit gathers what lies below the round bit chosen above: the old sticky bit alone
    // for r[0], also r[0] when the round bit is r[1], and r[0] with r[1] after a carry. With a
    // carry the value of h makes no difference, so both of those terms read the same bits.
    NBL_PORT &sb_no_carry = !carry;
    NBL_PORT &sb_t1 = (sb_no_carry & (!h)) & *s;
    NBL_PORT &sb_t2_sel = (!carry) & h;
    NBL_PORT &sb_t12 = sb_t1 | (sb_t2_sel & (*s | (*r)[0]));
    NBL_PORT &sb_t3_sel = carry & (!h);
    NBL_PORT &sb_t3_low = *s | (*r)[0];
    NBL_PORT &sb_t123 = sb_t12 | (sb_t3_sel & (sb_t3_low | (*r)[1]));
    NBL_PORT &sb_t4_sel = carry & h;
    NBL_PORT &sb_t4_low = *s | (*r)[0];
    *sticky_bit_w = sb_t123 | (sb_t4_sel & (sb_t4_low | (*r)[1]));
    path.sticky_bit_dffe26 = chain("sticky_bit", {"dffe21", "dffe23", "dffe26"}, *sticky_bit_w, 1);
    path.round_bit_dffe26 = chain("round_bit", {"dffe21", "dffe23", "dffe26"}, *round_bit_w, 1);

    // One position right after a carry.
    NBL_PORT &mag_shifted = carry & r->range(m + 3, 1);
    NBL_PORT &mag_kept = !carry;
    *man_res_mag_w2 = mag_shifted | (mag_kept & r->range(m + 2, 0));
    NBL_WIRE *q = chain("man_add_sub_res_mag", {"dffe21"}, *man_res_mag_w2, m + 3);
    path.man_add_sub_res_mag_dffe21 = q;
    path.man_add_sub_res_mag_dffe26 = chain("man_add_sub_res_mag", {"dffe23", "dffe26"}, *q, m + 3);

    (*man_res_not_zero_w2)[0] = (*q)[1];
    // Covers bits 1 to m + 2 of the magnitude and leaves bit 0 out. For finite operands that bit
    // can be 1 only when the exponents differ by at least 2 or after a carry; one of the top two
    // bits is then set as well, so a nonzero result is not taken for zero.
    for (int i = 1; i <= m + 1; ++i) {
        NBL_PORT &previous = (*man_res_not_zero_w2)[i - 1];
        (*man_res_not_zero_w2)[i] = previous | (*q)[i + 1];
    }
    path.man_res_not_zero_dffe26 = chain("man_res_not_zero", {"dffe23", "dffe26"}, (*man_res_not_zero_w2)[m + 1], 1);

    const std::vector<std::string> to26 = {"dffe2", "dffe22", "dffe27", "dffe21", "dffe23", "dffe26"};
    NBL_WIRE *exp_res_25 = chain("exp_res", {"dffe25"}, *path.data_exp_dffe1, e);
    path.exp_res_dffe26 = chain("exp_res", to26, *exp_res_25, e);
    // Infinity minus infinity in magnitude, in whatever way signs and operation led to it. It has
    // no numeric value, and build_rounding turns it into a NaN.
    path.infinity_magnitude_sub_dffe26 = chain("infinity_magnitude_sub", to26, (!*add_sub_25) & *both_infinite_25, 1);
    path.input_is_infinite_dffe26 = chain("input_is_infinite", to26, *input_is_infinite_25, 1);
    path.infinite_output_sign_dffe26 = chain("infinite_output_sign", to26, *infinite_output_sign_25, 1);
    path.input_is_nan_dffe26 = chain("input_is_nan", to26, *input_is_nan_25, 1);
}

// Counts the leading zeros from the magnitude at dffe21, while the magnitude itself goes on
// through the later stages to meet the count at the left shifter. The same count lowers the
// exponent, whose sign and limits then decide between a normal, a flushed and an infinite result.
void TZL_MRVFP_ADD_SUB::build_normalisation(TZL_MRVFP_ADD_SUB_PATH &path)
{
    const int e = path.e, m = path.m, p = path.p;
    // c is the width of the leading zero count, n the encoder's input width, and d the distance
    // width of the shifter. For m = 23 they are 5, 32 and 5; for m = 30 the count has 5 bits but
    // the distance 6.
    const int c = tzl_ceil_log2(m + 2);
    const int n = 1 << c;
    const int d = tzl_ceil_log2(m + 3);
    NBL_WIRE *q = path.man_add_sub_res_mag_dffe21;

    TZL_MRVPRIORITY_ENCODER *leading = new TZL_MRVPRIORITY_ENCODER(this, "iname=leading_zeroes_cnt", 0);
    NBL_WIRE *priority_encoder_1pads_w = new_wire("priority_encoder_1pads_w", e - c + 1);
    NBL_WIRE *exp_adj_0pads = new_wire("exp_adj_0pads", e - 1);
    NBL_WIRE *exp_res_not_zero_w = new_wire("exp_res_not_zero_w", e + 1);
    NBL_WIRE *exp_res_max_w = new_wire("exp_res_max_w", e);
    *priority_encoder_1pads_w = all_ones(e - c + 1);
    *exp_adj_0pads = 0;

    leading->WIDTH = n;
    leading->WIDTHAD = c;
    set_depth(leading, module_reg("leading_zeroes_cnt", p), *this);
    // The magnitude without its lowest bit, then a 1 so that a zero
    // magnitude reads as m + 2 leading zeros.
    NBL_WIRE *leading_data_w = new_wire("leading_zeroes_cnt_data_w", n);
    // The magnitude sits at the top of the encoder input, so the index of its highest 1 depends
    // only on the leading zeros. For m = 23 it fills bits 31 to 7, bit 6 is the 1 and the rest is
    // zero. A zero magnitude encodes as 6, and 31 - 6 = 25 is m + 2.
    leading_data_w->range(n - 1, n - m - 2) = q->range(m + 2, 1);
    if (n > m + 2)
        (*leading_data_w)[n - m - 3] = 1;
    if (n >= m + 4)
        leading_data_w->range(n - m - 4, 0) = 0;
    leading->data = *leading_data_w;
    NBL_WIRE *leading_q_w = new_wire("leading_zeroes_cnt_q_w", c);
    *leading_q_w = leading->q;

    // (count - n) + exp_adj: +1 after a carry, minus the leading zeros
    // otherwise.
    NBL_WIRE *adj_a = new_wire("exp_adjustment_add_sub_dataa_w", e + 1);
    NBL_WIRE *adj_b = new_wire("exp_adjustment_add_sub_datab_w", e + 1);
    NBL_WIRE *adj = new_wire("exp_adjustment_add_sub_w", e + 1);
    // The ones above the index make the word equal to index - n in two's complement. With n = 32
    // and three leading zeros the index is 28, so 28 - 32 = -4, and the adjustment of 1 brings it
    // to -3. After a carry the index is 31, and -1 + 2 raises the exponent by 1.
    adj_a->range(e, c) = *priority_encoder_1pads_w;
    adj_a->range(c - 1, 0) = *leading_q_w;
    adj_b->range(e, 2) = *exp_adj_0pads;
    adj_b->range(1, 0) = *path.exp_adj_dffe26;
    carry_select_adder("exp_adjustment_add_sub", e + 1, "ADD", "SIGNED", p, false, adj_a, adj_b, nullptr, nullptr, adj,
                       nullptr);

    // Inverting the c bits of the index gives n - 1 - index, the number of leading zeros, without
    // a subtractor: for n = 32, index 28 becomes 3.
    NBL_WIRE *leading_zeros_31 = chain("man_leading_zeros", {"dffe31"}, (!*leading_q_w), c);
    NBL_WIRE *man_31 = new_wire("man_dffe31_wo", m + 3);
    connect_pipeline_bus("man", "dffe31", p, path.man_add_sub_res_mag_dffe26, man_31, m + 3);

    // A zero mantissa takes the zero sign of the addition.
    NBL_PORT &not_zero = *path.man_res_not_zero_dffe26;
    // The sign of the sum is used only for a nonzero magnitude. Without this choice the difference
    // of two equal negative numbers would come out as -0.
    NBL_PORT &sign_of_sum = not_zero & *path.man_add_sub_res_sign_dffe26;
    NBL_WIRE *sign_33 = chain("sign", {"dffe31", "dffe32", "dffe33"},
                              sign_of_sum | ((!not_zero) & *path.zero_man_sign_dffe26), 1);

    const std::vector<std::string> to33 = {"dffe31", "dffe32", "dffe33"};
    NBL_WIRE *not_zero_33 = chain("man_res_is_not_zero", to33, not_zero, 1);
    NBL_WIRE *inf_sub_33 = chain("infinity_magnitude_sub", to33, *path.infinity_magnitude_sub_dffe26, 1);
    NBL_WIRE *inf_33 = chain("input_is_infinite", to33, *path.input_is_infinite_dffe26, 1);
    NBL_WIRE *inf_sign_33 = chain("infinite_output_sign", to33, *path.infinite_output_sign_dffe26, 1);
    NBL_WIRE *nan_33 = chain("input_is_nan", to33, *path.input_is_nan_dffe26, 1);
    NBL_WIRE *sticky_33 = chain("sticky_bit", to33, *path.sticky_bit_dffe26, 1);
    NBL_WIRE *round_33 = chain("round_bit", to33, *path.round_bit_dffe26, 1);

    // The normalised exponent X, negative when its top bit is set.
    NBL_WIRE *exp_value = new_wire("exp_value", e + 1);
    (*exp_value)[e] = 0;
    // The extra top bit lets the sum hold both ends of the range. With e = 8, 254 + 1 = 255 stays
    // positive, while 5 - 10 = -5 sets bit 8.
    exp_value->range(e - 1, 0) = *path.exp_res_dffe26;
    NBL_WIRE *adj2_a = new_wire("exp_adjustment2_add_sub_dataa_w", e + 1);
    NBL_WIRE *adj2_b = new_wire("exp_adjustment2_add_sub_datab_w", e + 1);
    NBL_WIRE *x = new_wire("exp_adjustment2_add_sub_w", e + 1);
    *adj2_a = *exp_value;
    *adj2_b = *adj;
    carry_select_adder("exp_adjustment2_add_sub", e + 1, "ADD", "SIGNED", p, false, adj2_a, adj2_b, nullptr, nullptr,
                       x, nullptr);

    NBL_WIRE *denormal_result_w = new_wire("denormal_result_w", 1);
    // The result is too small for a normal number when X is zero or negative. The prefix chain
    // read here is driven further down; in a netlist a wire may be used before its driver is
    // connected.
    NBL_PORT &exp_res_zero = !(*exp_res_not_zero_w)[e];
    *denormal_result_w = exp_res_zero | (*x)[e];

    // The count has to fit into the shift distance. A distance wider than the count is filled with
    // zeros below, but a narrower one could not take all c bits.
    nbl_assert_check(d >= c, __LINE__, DATAPATH_SOURCE);
    TZL_MRVBARREL_SHIFT *lbarrel = new TZL_MRVBARREL_SHIFT(this, "iname=lbarrel_shift", 0);
    lbarrel->WIDTH = m + 3;
    lbarrel->WIDTHDIST = d;
    lbarrel->DIRECTION = "LEFT";
    set_depth(lbarrel, module_reg("lbarrel_shift", p), *this);
    lbarrel->data = *man_31;
    NBL_WIRE *cnt_w = new_wire("man_leading_zeros_cnt_w", d);
    if (d == c) {
        *cnt_w = *leading_zeros_31;
    } else {
        cnt_w->range(c - 1, 0) = *leading_zeros_31;
        cnt_w->range(d - 1, c) = 0;
    }
    lbarrel->distance = *cnt_w;

    (*exp_res_not_zero_w)[0] = (*x)[0];
    for (int i = 1; i <= e; ++i) {
        NBL_PORT &previous = (*exp_res_not_zero_w)[i - 1];
        (*exp_res_not_zero_w)[i] = previous | (*x)[i];
    }
    (*exp_res_max_w)[0] = (*x)[0];
    // This chain covers only the low e bits of X, so -1 also reads as all ones. The sign bit is
    // left for the infinity test below to check.
    for (int i = 1; i < e; ++i) {
        NBL_PORT &previous = (*exp_res_max_w)[i - 1];
        (*exp_res_max_w)[i] = previous & (*x)[i];
    }

    NBL_WIRE *lbarrel_result_w = new_wire("lbarrel_shift_result_w", m + 3);
    *lbarrel_result_w = lbarrel->result;
    // Keeps the hidden bit and the fraction. The two bits below are dropped, because their effect
    // is already in the round and sticky bits worked out before the shift.
    path.man_res_w3 = new_wire("man_res_w3", m + 1);
    *path.man_res_w3 = lbarrel_result_w->range(m + 2, 2);

    // A result that is too small leaves with exponent 0. Its mantissa goes on unchanged, and
    // build_rounding clears it with the help of the denormal bit.
    NBL_PORT &exp_res_kept = !*denormal_result_w;
    NBL_WIRE *exp_res_33 = chain("exp_res", {"dffe32", "dffe33"}, exp_res_kept & x->range(e - 1, 0), e);

    // The exponent reached all ones: an infinity. Its stage wires carry
    // "dff32" and "dff33" in their names.
    NBL_WIRE *infinite_32_wi = new_wire("infinite_res_dff32_wi", 1);
    NBL_WIRE *infinite_32_wo = new_wire("infinite_res_dff32_wo", 1);
    NBL_WIRE *infinite_33_wi = new_wire("infinite_res_dff33_wi", 1);
    NBL_WIRE *infinite_33_wo = new_wire("infinite_res_dff33_wo", 1);
    // Both conditions are needed: X = -1 has its low bits all ones too, and without the sign test
    // the smallest results would turn into infinities.
    NBL_PORT &exp_res_max = (*exp_res_max_w)[e - 1];
    *infinite_32_wi = exp_res_max & (!(*x)[e]);
    connect_pipeline_node("infinite_res", "dffe32", p, infinite_32_wi, infinite_32_wo);
    *infinite_33_wi = *infinite_32_wo;
    connect_pipeline_node("infinite_res", "dffe33", p, infinite_33_wi, infinite_33_wo);
    NBL_WIRE *denormal_33 = chain("denormal_res", {"dffe32", "dffe33"}, *denormal_result_w, 1);

    path.exp_res_dffe3 = chain("exp_res", {"dffe3"}, *exp_res_33, e);
    path.sign_res_dffe3 = chain("sign_res", {"dffe3"}, *sign_33, 1);
    path.man_res_is_not_zero_dffe3 = chain("man_res_is_not_zero", {"dffe3"}, *not_zero_33, 1);
    path.infinite_res_dffe3 = chain("infinite_res", {"dffe3"}, *infinite_33_wo, 1);
    path.denormal_res_dffe3 = chain("denormal_res", {"dffe3"}, *denormal_33, 1);
    path.infinity_magnitude_sub_dffe3 = chain("infinity_magnitude_sub", {"dffe3"}, *inf_sub_33, 1);
    path.input_is_infinite_dffe3 = chain("input_is_infinite", {"dffe3"}, *inf_33, 1);
    path.infinite_output_sign_dffe3 = chain("infinite_output_sign", {"dffe3"}, *inf_sign_33, 1);
    path.input_is_nan_dffe3 = chain("input_is_nan", {"dffe3"}, *nan_33, 1);
    path.sticky_bit_dffe3 = chain("sticky_bit", {"dffe3"}, *sticky_33, 1);
    path.round_bit_dffe3 = chain("round_bit", {"dffe3"}, *round_33, 1);
}

// Adds the rounding increment, corrects the exponent if that carries, and then selects the final
// fields. The special cases are decided after rounding, since rounding can itself turn a finite
// number into an infinity.
void TZL_MRVFP_ADD_SUB::build_rounding(TZL_MRVFP_ADD_SUB_PATH &path)
{
    const int e = path.e, m = path.m, p = path.p;

    // Round to nearest, ties to even.
    NBL_WIRE *guard = new_wire("guard_bit_dffe3_wo", 1);
    *guard = (*path.man_res_w3)[0];
    // The round bit alone is an exact half. With a sticky bit the rest is more than half and the
    // mantissa goes up; without one it goes up only if its lowest bit is 1. So a mantissa ending
    // in 1 with a rest of one half becomes even, and one ending in 0 stays.
    NBL_WIRE *add_value = new_wire("man_rounding_add_value_w", 1);
    *add_value = *path.round_bit_dffe3 & (*path.sticky_bit_dffe3 | *guard);

    NBL_WIRE *intermediate = new_wire("man_intermediate_res_w", m + 3);
    // The two zeros above the hidden bit leave bit m + 1 free for the rounding carry and keep the
    // signed operand positive.
    intermediate->range(m + 2, m + 1) = 0;
    intermediate->range(m, 0) = *path.man_res_w3;
    NBL_WIRE *exp_intermediate = new_wire("exp_intermediate_res_w", e);
    *exp_intermediate = *path.exp_res_dffe3;
    // The signal passes dffe42 before dffe41, and the lists below use the same order. Sorting the
    // stages by number would rewire the pipeline.
    NBL_WIRE *exp_intermediate_41 = chain("exp_intermediate_res", {"dffe42", "dffe41"}, *exp_intermediate, e);

    NBL_WIRE *increment = new_wire("man_res_rounding_add_sub_datab_w", m + 3);
    NBL_WIRE *y = new_wire("man_res_rounding_add_sub_w", m + 3);
    increment->range(m + 2, 1) = MLIB_UINTEGER(0, static_cast<unsigned>(m + 2));
    (*increment)[0] = *add_value;
    carry_select_adder("man_res_rounding_add_sub", m + 3, "ADD", "SIGNED", p, true, intermediate, increment, nullptr,
                       nullptr, y, nullptr);

    // After a rounding carry the fraction moves right by one.
    NBL_PORT &carry = (*y)[m + 1];
    NBL_WIRE *man_rounded = new_wire("man_rounded_res_w", m);
    // The carry appears only when the whole mantissa was ones: with m = 3, 1.111 plus one unit is
    // 10.000. The hidden bit is then at m + 1 and the fraction is bits m to 1; without a carry the
    // fraction is bits m - 1 to 0. The hidden bit is dropped either way.
    NBL_PORT &man_shifted = carry & y->range(m, 1);
    NBL_PORT &man_kept = !carry;
    *man_rounded = man_shifted | (man_kept & y->range(m - 1, 0));
    NBL_WIRE *adjustment = new_wire("exp_rounding_adjustment_w", e + 1);
    (*adjustment)[0] = carry;
    adjustment->range(e, 1) = 0;
    NBL_WIRE *exp_a = new_wire("exp_res_rounding_adder_dataa_w", e + 1);
    NBL_WIRE *exp_sum = new_wire("exp_res_rounding_adder_w", e + 1);
    (*exp_a)[e] = 0;
    exp_a->range(e - 1, 0) = *exp_intermediate_41;
    carry_select_adder("exp_res_rounding_adder", e + 1, "ADD", "SIGNED", p, false, exp_a, adjustment, nullptr, nullptr,
                       exp_sum, nullptr);
    NBL_WIRE *exp_rounded = new_wire("exp_rounded_res_w", e);
    *exp_rounded = exp_sum->range(e - 1, 0);
    NBL_WIRE *exp_max = new_wire("exp_rounded_res_max_w", e);
    NBL_WIRE *exp_infinity = new_wire("exp_rounded_res_infinity_w", 1);
    (*exp_max)[0] = (*exp_rounded)[0];
    for (int i = 1; i < e; ++i) {
        NBL_PORT &previous = (*exp_max)[i - 1];
        (*exp_max)[i] = previous & (*exp_rounded)[i];
    }
    *exp_infinity = (*exp_max)[e - 1];

    // Stage 4.
    const std::vector<std::string> to4 = {"dffe42", "dffe41", "dffe4"};
    NBL_WIRE *man_4 = chain("man_res", {"dffe4"}, *man_rounded, m);
    NBL_WIRE *exp_4 = chain("exp_res", {"dffe4"}, *exp_rounded, e);
    NBL_WIRE *sign_4 = chain("sign_res", to4, *path.sign_res_dffe3, 1);
    NBL_WIRE *not_zero_4 = chain("man_res_is_not_zero", to4, *path.man_res_is_not_zero_dffe3, 1);
    NBL_WIRE *rounded_infinity_4 = chain("rounded_res_infinity", {"dffe4"}, *exp_infinity, 1);
    NBL_WIRE *infinite_res_4 = chain("infinite_res", to4, *path.infinite_res_dffe3, 1);
    NBL_WIRE *denormal_4 = chain("denormal_res", to4, *path.denormal_res_dffe3, 1);
    NBL_WIRE *inf_sub_4 = chain("infinity_magnitude_sub", to4, *path.infinity_magnitude_sub_dffe3, 1);
    NBL_WIRE *inf_input_4 = chain("input_is_infinite", to4, *path.input_is_infinite_dffe3, 1);
    NBL_WIRE *inf_sign_4 = chain("infinite_output_sign", to4, *path.infinite_output_sign_dffe3, 1);
    NBL_WIRE *nan_4 = chain("input_is_nan", to4, *path.input_is_nan_dffe3, 1);

    // Which result applies: NaN, infinity, zero, flushed, or the number.
    NBL_WIRE *fn = new_wire("force_nan_w", 1);
    NBL_WIRE *fi = new_wire("force_infinity_w", 1);
    NBL_WIRE *fz = new_wire("force_zero_w", 1);
    NBL_WIRE *exp_all_ones_w = new_wire("exp_all_ones_w", e);
    NBL_WIRE *exp_all_zeros_w = new_wire("exp_all_zeros_w", e);
    NBL_WIRE *man_all_zeros_w = new_wire("man_all_zeros_w", m);
    NBL_WIRE *man_nan_w = new_wire("man_nan_w", m);
    *exp_all_ones_w = all_ones(e);
    *exp_all_zeros_w = MLIB_UINTEGER(0, static_cast<unsigned>(e));
    *man_all_zeros_w = MLIB_UINTEGER(0, static_cast<unsigned>(m));
    // The NaN result has just the top fraction bit set, with an exponent of all ones and sign 0:
    // 7FC00000 for e = 8 and m = 23. The fraction and sign of a NaN operand are not passed on.
    MLIB_UINTEGER nan_fraction(0, static_cast<unsigned>(m));
    nan_fraction.set_bit(m - 1, 1);
    *man_nan_w = nan_fraction;
    *fn = *inf_sub_4 | *nan_4;
    *fi = (*inf_input_4 | *rounded_infinity_4) | *infinite_res_4;
    *fz = (!*not_zero_4);
    // Marks a nonzero finite result that is too small for a normal number. The stored denormal bit
    // alone is not enough, since a zero mantissa or a special operand can set it as well.
    NBL_WIRE *df = new_wire("denormal_flag_w", 1);
    NBL_PORT &df_not_nan = !*fn;
    NBL_PORT &df_finite = df_not_nan & (!*fi);
    *df = (df_finite & (!*fz)) & *denormal_4;

    NBL_WIRE *exp_out_wi = new_wire("exp_out_dffe5_wi", e);
    NBL_WIRE *exp_out_wo = new_wire("exp_out_dffe5_wo", e);
    // The output stage is connected before its input is driven. The two assignments that drive
    // these wires follow once the selection terms exist.
    connect_pipeline_bus("exp_out", "dffe5", p, exp_out_wi, exp_out_wo, e);
    NBL_WIRE *man_out_wi = new_wire("man_out_dffe5_wi", m);
    NBL_WIRE *man_out_wo = new_wire("man_out_dffe5_wo", m);
    connect_pipeline_bus("man_out", "dffe5", p, man_out_wi, man_out_wo, m);
    // True and flushed zeros share one case, and both fields use the same order of choices, so
    // exponent and fraction belong to the same kind of result.
    NBL_PORT &zero_or_flushed = *fz | *df;
    NBL_PORT &exp_nan = *fn & *exp_all_ones_w;
    NBL_PORT &exp_not_nan = !*fn;
    NBL_PORT &exp_inf = *fi & *exp_all_ones_w;
    NBL_PORT &exp_not_inf = !*fi;
    NBL_PORT &exp_zeroed = zero_or_flushed & *exp_all_zeros_w;
    *exp_out_wi = exp_nan | (exp_not_nan & (exp_inf | (exp_not_inf & (exp_zeroed | ((!zero_or_flushed) & *exp_4)))));
    NBL_PORT &man_nan = *fn & *man_nan_w;
    NBL_PORT &man_not_nan = !*fn;
    NBL_PORT &man_inf = *fi & *man_all_zeros_w;
    NBL_PORT &man_not_inf = !*fi;
    NBL_PORT &man_zeroed = zero_or_flushed & *man_all_zeros_w;
    *man_out_wi = man_nan | (man_not_nan & (man_inf | (man_not_inf & (man_zeroed | ((!zero_or_flushed) & *man_4)))));
    NBL_PORT &sign_not_nan = !*fn;
    NBL_PORT &sign_inf = *fi & *inf_sign_4;
    // A NaN has sign 0, and an infinity takes the sign worked out in build_addition. A zero or
    // flushed result keeps the ordinary sign, so a tiny negative result becomes -0.
    NBL_WIRE *sign_out = chain("sign_out", {"dffe5"}, sign_not_nan & (sign_inf | ((!*fi) & *sign_4)), 1);

    // Flags get logic only when their ports are used.
    if (overflow.is_used()) {
        NBL_WIRE *flag = new_wire("overflow_flag_w", 1);
        // Overflow means that finite operands led to an infinite result, either through the
        // exponent or through rounding. An infinite operand makes the result infinite as well but
        // does not raise the flag.
        NBL_PORT &inf_result = (!*fn) & *fi;
        *flag = inf_result & (!*inf_input_4);
        overflow = *chain("overflow_flag", {"dffe5"}, *flag, 1);
    }
    if (nan.is_used()) {
        // Rises for a NaN operand and also for infinity minus infinity, since both force the NaN
        // result.
        NBL_WIRE *flag = new_wire("nan_flag_w", 1);
        *flag = *fn;
        nan = *chain("nan_flag", {"dffe5"}, *flag, 1);
    }
    if (underflow.is_used()) {
        NBL_WIRE *flag = new_wire("underflow_flag_w", 1);
        // The same condition as denormal_flag_w, built again so that this logic appears only when
        // the port is used.
        NBL_PORT &not_nan = !*fn;
        NBL_PORT &finite = not_nan & (!*fi);
        *flag = (finite & (!*fz)) & *denormal_4;
        underflow = *chain("underflow_flag", {"dffe5"}, *flag, 1);
    }
    if (zero.is_used()) {
        // Registered inverted, so it reads 1 while the clear holds.
        NBL_WIRE *flag = new_wire("zero_flag_n_w", 1);
        // A flushed result reads as zero too, so underflow and zero rise together for it, while an
        // exact zero raises this flag alone.
        NBL_PORT &not_nan = !*fn;
        *flag = !((not_nan & (!*fi)) & zero_or_flushed);
        // The second inversion comes after the last stage and restores the flag's polarity.
        // Dropping either one alone would reverse the meaning of the port.
        zero = !*chain("zero_flag_n", {"dffe5"}, *flag, 1);
    }
    if (indefinite.is_used())
        indefinite = 0;
    // The unit never delivers a denormal result.
    if (denormal.is_used())
        denormal = 0;

    // Puts the word together in the same layout as the operands: the sign on top, then e exponent
    // bits, then m fraction bits. All three fields come from stage dffe5, the same stage as the
    // flags, so they describe the same operation.
    result[e + m] = *sign_out;
    result.range(e + m - 1, m) = *exp_out_wo;
    result.range(m - 1, 0) = *man_out_wo;
}
