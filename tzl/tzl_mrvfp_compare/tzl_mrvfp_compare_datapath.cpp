// The comparator's netlist: operand classification, the magnitude
// comparison in groups of at most eight bits, the sign resolution and the
// three register stages dffe1, dffe2 and dffe3.
#include <algorithm>
#include <cmath>
#include <vector>

#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_compare.h"
#include "tzl_mrvfp_compare.h"

// Builds the comparator's netlist and writes it out, provided the parameters pass the check. Each
// operand is classified from its exponent and fraction as zero or NaN, while the exponent and
// fraction together are compared as one unsigned number. Signs then turn that magnitude result
// into equal and greater, from which the other relations are derived, and a NaN on either side
// forces every relation to 0. The flags and the magnitude results cross the same register stages,
// so they meet in the same cycle. Parts that no used output needs are left out.
void TZL_MRVFP_COMPARE::rtl_body(std::ostream &out)
{
    if (perform_error_check())
        build_datapath();
    // Runs after a failed check as well; the datapath has then not been built.
    dump_hdl(out);
}

void TZL_MRVFP_COMPARE::build_datapath()
{
    const int p = PIPELINE.get_value(true);
    const int w = WIDTH_MAN.get_value(true);
    const int e = WIDTH_EXP.get_value(true);
    // Fraction segments of 12 bits and magnitude groups of 8 bits.
    const int s = static_cast<int>(std::ceil(w / 12.0));
    // Multiplying by 0.125 is exact for these small sums, so the rounding up is too. Widths 8 and
    // 23 give 31 bits, 3.875, hence 4 groups; the largest permitted sum, 63, gives 8.
    const int n = static_cast<int>(std::ceil(static_cast<float>(w + e) * 0.125f));
    const bool r = relation_used();
    const bool g = order_used();

    auto wire = [&](const char *name, int width) {
        // A width of 1 is passed on as 0, the same value connect_pipeline_node uses for a single
        // bit.
        NBL_WIRE *made = new NBL_WIRE(this, name, width > 1 ? width : 0);
        nbl_assert_check(made != nullptr, __LINE__, __FILE__);
        return made;
    };
    NBL_WIRE *aligned_dataa_w = wire("aligned_dataa_w", w + e);
    NBL_WIRE *aligned_datab_w = wire("aligned_datab_w", w + e);
    NBL_WIRE *input_dataa_zero_w = wire("input_dataa_zero_w", 1);
    NBL_WIRE *input_dataa_nan_w = wire("input_dataa_nan_w", 1);
    NBL_WIRE *input_datab_zero_w = wire("input_datab_zero_w", 1);
    NBL_WIRE *input_datab_nan_w = wire("input_datab_nan_w", 1);
    NBL_WIRE *flip_outputs_w = wire("flip_outputs_w", 1);
    NBL_WIRE *exp_a_not_zero_w = wire("exp_a_not_zero_w", e);
    NBL_WIRE *exp_a_all_one_w = wire("exp_a_all_one_w", e);
    NBL_WIRE *exp_b_not_zero_w = wire("exp_b_not_zero_w", e);
    NBL_WIRE *exp_b_all_one_w = wire("exp_b_all_one_w", e);
    NBL_WIRE *aligned_dataa_sign_w = wire("aligned_dataa_sign_w", 1);
    NBL_WIRE *aligned_datab_sign_w = wire("aligned_datab_sign_w", 1);
    NBL_WIRE *man_a_not_zero_w = wire("man_a_not_zero_w", w);
    NBL_WIRE *man_b_not_zero_w = wire("man_b_not_zero_w", w);
    NBL_WIRE *exp_aeb_w = wire("exp_aeb_w", 1);
    NBL_WIRE *exp_agb_w = wire("exp_agb_w", 1);

    // Exponent chains: bit E-1 is "not all zeros" and "all ones".
    (*exp_a_not_zero_w)[0] = dataa[w];
    (*exp_b_not_zero_w)[0] = datab[w];
    (*exp_a_all_one_w)[0] = dataa[w];
    (*exp_b_all_one_w)[0] = datab[w];
    // Here and below, operands that both make elements are made one a
    // statement, left first: a compiler evaluates a gate's operands in an
    // order of its own, and every new element takes the next wire number.
    for (int k = 1; k < e; ++k) {
        NBL_PORT &a_bit = dataa[w + k];
        (*exp_a_not_zero_w)[k] = a_bit | (*exp_a_not_zero_w)[k - 1];
        NBL_PORT &b_bit = datab[w + k];
        (*exp_b_not_zero_w)[k] = b_bit | (*exp_b_not_zero_w)[k - 1];
        NBL_PORT &a_bit_one = dataa[w + k];
        (*exp_a_all_one_w)[k] = a_bit_one & (*exp_a_all_one_w)[k - 1];
        NBL_PORT &b_bit_one = datab[w + k];
        (*exp_b_all_one_w)[k] = b_bit_one & (*exp_b_all_one_w)[k - 1];
    }

    // Fraction chains restarting at every 12-bit segment.
    for (int seg = 0; seg < s; ++seg) {
        // With 23 fraction bits there are two segments, bits 0 to 11 and 12 to 22. Restarting the
        // chain keeps each one to at most 12 bits ahead of dffe1; the segments are joined after
        // that stage.
        int j = 12 * seg;
        (*man_a_not_zero_w)[j] = dataa[j];
        (*man_b_not_zero_w)[j] = datab[j];
        // The second bound matters when the last segment is short: it stops at the top fraction
        // bit and keeps exponent bits out of the chain.
        for (int i = j + 1; i <= std::min(j + 11, w - 1); ++i) {
            NBL_PORT &a_bit = dataa[i];
            (*man_a_not_zero_w)[i] = a_bit | (*man_a_not_zero_w)[i - 1];
            NBL_PORT &b_bit = datab[i];
            (*man_b_not_zero_w)[i] = b_bit | (*man_b_not_zero_w)[i - 1];
        }
    }

    // Everything but the sign bit. As the exponent lies above the fraction, comparing these bits
    // as an unsigned number orders the magnitudes: 1.0 has exponent field 127 and 2.0 has 128, so
    // the exponent settles it.
    aligned_dataa_w->range(w + e - 1, 0) = dataa.range(w + e - 1, 0);
    aligned_datab_w->range(w + e - 1, 0) = datab.range(w + e - 1, 0);

    if (r) {
        *aligned_dataa_sign_w = dataa[w + e];
        *aligned_datab_sign_w = datab[w + e];

        // Unsigned magnitude comparison in groups of eight bits, the most
        // significant group first; the last group holds the rest.
        NBL_WIRE *exp_aeb = wire("exp_aeb", n);
        NBL_WIRE *exp_agb = wire("exp_agb", n);
        std::vector<TZL_LPM_COMPARE *> comparators;
        // For 31 bits the groups are 30 to 23, 22 to 15, 14 to 7 and 6 to 0. The last one always
        // ends at bit 0, so it may be narrower than eight bits, and its width is set from its
        // bounds below.
        for (int grp = 0; grp < n; ++grp) {
            int hi = w + e - 1 - 8 * grp;
            int lo = grp == n - 1 ? 0 : hi - 7;
            TZL_LPM_COMPARE *cmp = new TZL_LPM_COMPARE(this, nullptr, 0);
            nbl_assert_check(cmp != nullptr, __LINE__, __FILE__);
            comparators.push_back(cmp);
            cmp->LPM_WIDTH = hi - lo + 1;
            cmp->LPM_REPRESENTATION = "UNSIGNED";
            // This internal register takes the place of dffe1 for the magnitude path, so the
            // condition must match the one pipeline_reg uses for dffe1. Otherwise the group
            // results would reach the sign logic a cycle apart from the flags.
            if (p > 1) {
                cmp->LPM_PIPELINE = 1;
                cmp->clock = clock;
                cmp->aclr = aclr;
                cmp->clken = clk_en;
            }
            cmp->dataa = aligned_dataa_w->range(hi, lo);
            cmp->datab = aligned_datab_w->range(hi, lo);
            (*exp_aeb)[grp] = cmp->aeb;
            (*exp_agb)[grp] = cmp->agb;
        }
        // Equal when every group is equal; greater when some group is
        // greater and every more significant group equal.
        NBL_WIRE *exp_aeb_tmp_w = wire("exp_aeb_tmp_w", n);
        (*exp_aeb_tmp_w)[0] = (*exp_aeb)[0];
        for (int j = 1; j < n; ++j) {
            NBL_PORT &group = (*exp_aeb)[j];
            (*exp_aeb_tmp_w)[j] = group & (*exp_aeb_tmp_w)[j - 1];
        }
        // One element shorter than the number of groups, since no group follows the last to be
        // gated by its equality. The checked widths total at least 31 bits, so there are at least
        // 4 groups and element 0 exists.
        NBL_WIRE *exp_eq_grp = wire("exp_eq_grp", n - 1);
        (*exp_eq_grp)[0] = (*exp_aeb)[0];
        for (int j = 1; j < n - 1; ++j) {
            NBL_PORT &previous = (*exp_eq_grp)[j - 1];
            (*exp_eq_grp)[j] = previous & (*exp_aeb)[j];
        }
        NBL_WIRE *exp_eq_gt_grp = wire("exp_eq_gt_grp", n);
        (*exp_eq_gt_grp)[0] = (*exp_agb)[0];
        // A greater group counts only while all groups above it are equal. If group 0 is equal,
        // group 1 greater and group 2 less, the equality chain reads 1, 0, 0 and only element 1 is
        // set here, so the less significant groups cannot change the result.
        for (int j = 1; j < n; ++j) {
            NBL_PORT &previous = (*exp_eq_grp)[j - 1];
            (*exp_eq_gt_grp)[j] = previous & (*exp_agb)[j];
        }
        NBL_WIRE *exp_agb_tmp_w = wire("exp_agb_tmp_w", n);
        (*exp_agb_tmp_w)[0] = (*exp_eq_gt_grp)[0];
        for (int j = 1; j < n; ++j) {
            NBL_PORT &previous = (*exp_agb_tmp_w)[j - 1];
            (*exp_agb_tmp_w)[j] = previous | (*exp_eq_gt_grp)[j];
        }
        *exp_aeb_w = (*exp_aeb_tmp_w)[n - 1];
        *exp_agb_w = (*exp_agb_tmp_w)[n - 1];
    }

    // A single-bit register row: input and output wire, the input driven
    // from the source, then the register or the join.
    auto node = [&](const char *base, const char *stage, const std::string &name, NBL_PORT &source) {
        // The wires take their names from name and the register from base: exp_a_all_one with base
        // exp_a_all_one_w gives exp_a_all_one_dffe1_wi, exp_a_all_one_dffe1_wo and the register
        // exp_a_all_one_w_dffe1.
        NBL_WIRE *in = wire((name + "_" + stage + "_wi").c_str(), 1);
        NBL_WIRE *out = wire((name + "_" + stage + "_wo").c_str(), 1);
        *in = source;
        connect_pipeline_node(base, stage, p, in, out);
        return out;
    };

    // Stage dffe1.
    NBL_WIRE *man_a_dffe1_wi = wire("man_a_not_zero_dffe1_wi", s);
    NBL_WIRE *man_a_dffe1_wo = wire("man_a_not_zero_dffe1_wo", s);
    NBL_WIRE *man_b_dffe1_wi = wire("man_b_not_zero_dffe1_wi", s);
    NBL_WIRE *man_b_dffe1_wo = wire("man_b_not_zero_dffe1_wo", s);
    // Picks the last bit of each segment's chain, which tells whether that segment holds a one.
    // For 23 fraction bits these are bits 11 and 22, the second index being capped from 23.
    for (int seg = 0; seg < s; ++seg) {
        (*man_a_dffe1_wi)[seg] = (*man_a_not_zero_w)[std::min(w - 1, 12 * seg + 11)];
        (*man_b_dffe1_wi)[seg] = (*man_b_not_zero_w)[std::min(w - 1, 12 * seg + 11)];
    }
    connect_pipeline_bus("man_a_not_zero_w", "dffe1", p, man_a_dffe1_wi, man_a_dffe1_wo, s);
    connect_pipeline_bus("man_b_not_zero_w", "dffe1", p, man_b_dffe1_wi, man_b_dffe1_wo, s);
    NBL_WIRE *exp_a_all_one_dffe1_wo = node("exp_a_all_one_w", "dffe1", "exp_a_all_one", (*exp_a_all_one_w)[e - 1]);
    NBL_WIRE *exp_b_all_one_dffe1_wo = node("exp_b_all_one_w", "dffe1", "exp_b_all_one", (*exp_b_all_one_w)[e - 1]);
    // These stay null unless a relation is used, so they may be dereferenced only under the same
    // condition. The exponent all-ones and fraction signals have no such condition, because each
    // output depends on the NaN flags.
    NBL_WIRE *exp_a_not_zero_dffe1_wo = nullptr;
    NBL_WIRE *exp_b_not_zero_dffe1_wo = nullptr;
    NBL_WIRE *sign_a_dffe1_wo = nullptr;
    NBL_WIRE *sign_b_dffe1_wo = nullptr;
    if (r) {
        exp_a_not_zero_dffe1_wo = node("exp_a_not_zero_w", "dffe1", "exp_a_not_zero", (*exp_a_not_zero_w)[e - 1]);
        exp_b_not_zero_dffe1_wo = node("exp_b_not_zero_w", "dffe1", "exp_b_not_zero", (*exp_b_not_zero_w)[e - 1]);
        sign_a_dffe1_wo = node("aligned_dataa_sign", "dffe1", "aligned_dataa_sign", *aligned_dataa_sign_w);
        sign_b_dffe1_wo = node("aligned_datab_sign", "dffe1", "aligned_datab_sign", *aligned_datab_sign_w);
    }

    // Between dffe1 and dffe2: NaN and zero flags, signs with zeros positive.
    NBL_WIRE *man_a_merge = wire("man_a_not_zero_merge_w", s);
    NBL_WIRE *man_b_merge = wire("man_b_not_zero_merge_w", s);
    (*man_a_merge)[0] = (*man_a_dffe1_wo)[0];
    (*man_b_merge)[0] = (*man_b_dffe1_wo)[0];
    // Joins the segments, so the last element tells whether the whole fraction is nonzero.
    // Together with an all-ones exponent that marks a NaN; with a zero fraction the operand is an
    // infinity and is compared like any other number.
    for (int seg = 1; seg < s; ++seg) {
        NBL_PORT &a_segment = (*man_a_dffe1_wo)[seg];
        (*man_a_merge)[seg] = a_segment | (*man_a_merge)[seg - 1];
        NBL_PORT &b_segment = (*man_b_dffe1_wo)[seg];
        (*man_b_merge)[seg] = b_segment | (*man_b_merge)[seg - 1];
    }
    *input_dataa_nan_w = *exp_a_all_one_dffe1_wo & (*man_a_merge)[s - 1];
    *input_datab_nan_w = *exp_b_all_one_dffe1_wo & (*man_b_merge)[s - 1];
    if (r) {
        *input_dataa_zero_w = !*exp_a_not_zero_dffe1_wo;
        *input_datab_zero_w = !*exp_b_not_zero_dffe1_wo;
    }
    NBL_WIRE *both_inputs_zero = wire("both_inputs_zero", 1);
    *both_inputs_zero = *input_dataa_zero_w & *input_datab_zero_w;
    NBL_WIRE *sign_a_adjusted = nullptr;
    NBL_WIRE *sign_b_adjusted = nullptr;
    // Clearing the sign of a zero makes -0 and +0 agree in sign, and keeps a negative zero from
    // ranking below a positive number for its sign alone. The flip flag is therefore set only when
    // both operands are negative and nonzero.
    if (r) {
        sign_a_adjusted = wire("aligned_dataa_sign_adjusted_w", 1);
        sign_b_adjusted = wire("aligned_datab_sign_adjusted_w", 1);
        *sign_a_adjusted = *sign_a_dffe1_wo & !*input_dataa_zero_w;
        *sign_b_adjusted = *sign_b_dffe1_wo & !*input_datab_zero_w;
        *flip_outputs_w = *sign_a_adjusted & *sign_b_adjusted;
    }

    // Stage dffe2.
    NBL_WIRE *nan_a = node("input_dataa_nan", "dffe2", "input_dataa_nan", *input_dataa_nan_w);
    NBL_WIRE *nan_b = node("input_datab_nan", "dffe2", "input_datab_nan", *input_datab_nan_w);
    NBL_WIRE *zero = nullptr, *sign_a = nullptr, *sign_b = nullptr, *mag_eq = nullptr;
    NBL_WIRE *flip = nullptr, *mag_gt = nullptr;
    // The sign, zero and equality signals move through dffe2 together with the NaN flags, as the
    // output logic combines them.
    if (r) {
        zero = node("both_inputs_zero", "dffe2", "both_inputs_zero", *both_inputs_zero);
        sign_a = node("aligned_dataa_sign_adjusted_w", "dffe2", "aligned_dataa_sign_adjusted", *sign_a_adjusted);
        sign_b = node("aligned_datab_sign_adjusted_w", "dffe2", "aligned_datab_sign_adjusted", *sign_b_adjusted);
        mag_eq = node("exp_aeb_w", "dffe2", "exp_aeb_w", *exp_aeb_w);
    }
    // Used outputs that need ordering also make r true, so the sign and zero wires read by the
    // ordering logic further down have been set.
    if (g) {
        flip = node("flip_outputs", "dffe2", "flip_outputs", *flip_outputs_w);
        mag_gt = node("exp_agb_w", "dffe2", "exp_agb_w", *exp_agb_w);
    }

    // Outputs.
    NBL_WIRE *out_unordered_w = wire("out_unordered_w", 1);
    NBL_WIRE *out_aeb_w = wire("out_aeb_w", 1);
    NBL_WIRE *out_agb_w = wire("out_agb_w", 1);
    NBL_WIRE *out_ageb_w = wire("out_ageb_w", 1);
    NBL_WIRE *out_alb_w = wire("out_alb_w", 1);
    NBL_WIRE *out_aleb_w = wire("out_aleb_w", 1);
    NBL_WIRE *out_aneb_w = wire("out_aneb_w", 1);
    NBL_WIRE &u = *out_unordered_w;
    u = *nan_a | *nan_b;
    if (r) {
        // The both-zero term is needed because a zero exponent reads as zero whatever the
        // fraction: two such words with different fractions have unequal magnitudes and must still
        // compare equal.
        NBL_PORT &equal = ((!(*sign_a ^ *sign_b)) & *mag_eq) | *zero;
        *out_aeb_w = equal & !u;
    }
    if (g) {
        // A positive operand is greater than a negative one whatever the magnitudes: 3 against -5
        // is decided here.
        NBL_PORT &sign_gt = (!*sign_a) & *sign_b;
        NBL_PORT &mag_gt_positive = *mag_gt & !*sign_a;
        // Without the zero term, two operands with zero exponents and different fractions would
        // come out as both equal and greater.
        NBL_PORT &gt_positive = sign_gt | (mag_gt_positive & !*zero);
        // For two negative numbers the smaller magnitude is the greater value: with -1 against -2
        // the magnitude is not greater, so this is 1 and so is the result. With -2 against -2 it
        // is 1 as well, which is why the next step removes the equal case.
        NBL_PORT &flip_kept = *flip & !*mag_gt;
        NBL_PORT &gt_any = gt_positive | (flip_kept & !*out_aeb_w);
        *out_agb_w = gt_any & !u;
    }
    // Use of ageb makes both relation_used and order_used true, so the greater and equal wires are
    // driven here.
    if (ageb.is_used()) {
        NBL_PORT &ge = *out_agb_w | *out_aeb_w;
        *out_ageb_w = ge & !u;
    }
    // Built for aleb as well, which is formed from the less-than wire even if the alb port itself
    // is unused.
    if (alb.is_used() || aleb.is_used()) {
        NBL_PORT &not_gt = !*out_agb_w;
        // Less is what remains when neither greater nor equal holds. With a NaN both of those are
        // 0 and this term is 1, so the mask that follows is what keeps alb at 0.
        NBL_PORT &lt = not_gt & !*out_aeb_w;
        *out_alb_w = lt & !u;
    }
    if (aleb.is_used()) {
        NBL_PORT &le = *out_alb_w | *out_aeb_w;
        *out_aleb_w = le & !u;
    }
    // With a NaN operand aneb is 0, unlike the C++ operator !=, which yields true.
    if (aneb.is_used()) {
        NBL_PORT &not_equal = !*out_aeb_w;
        *out_aneb_w = not_equal & !u;
    }

    struct OUTPUT {
        NBL_PORT_OUTPUT &port;
        const char *name;
        NBL_WIRE *source;
    };
    // The order of this table is the order in which the output wires and registers are created,
    // and so affects the wire numbering.
    OUTPUT outputs[] = {{unordered, "unordered", out_unordered_w}, {ageb, "ageb", out_ageb_w},
                        {aleb, "aleb", out_aleb_w},                {alb, "alb", out_alb_w},
                        {agb, "agb", out_agb_w},                   {aeb, "aeb", out_aeb_w},
                        {aneb, "aneb", out_aneb_w}};
    for (OUTPUT &o : outputs) {
        // An unused output gets no register and no connection. The stage dffe3 exists at every
        // latency, so each used output comes straight from a register, such as out_agb_w_dffe3.
        if (!o.port.is_used())
            continue;
        std::string name = std::string("out_") + o.name;
        o.port = *node((name + "_w").c_str(), "dffe3", name, *o.source);
    }
}
