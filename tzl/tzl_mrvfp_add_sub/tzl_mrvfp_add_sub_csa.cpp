// The adder stages of the adder/subtractor: one adder, or a carry-select
// adder whose upper half is chosen by the carry out of the lower half.
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_mrvfp_add_sub.h"

namespace {

const char *const CSA_SOURCE = "tzl_mrvfp_add_sub";

}  // namespace

void TZL_MRVFP_ADD_SUB::carry_select_adder(const std::string &name, int width, const std::string &direction,
                                           const std::string &representation, int pipeline, bool increment_only,
                                           NBL_WIRE *dataa_w, NBL_WIRE *datab_w, NBL_WIRE *add_sub_w,
                                           NBL_WIRE *cin_w, NBL_WIRE *result_w, NBL_WIRE *cout_w)
{
    nbl_assert_check(dataa_w != nullptr, __LINE__, CSA_SOURCE);
    nbl_assert_check(datab_w != nullptr, __LINE__, CSA_SOURCE);
    nbl_assert_check(result_w != nullptr, __LINE__, CSA_SOURCE);
    const int depth = module_reg(name, pipeline);
    const bool split = module_opt(name, pipeline);
    if (!dataa_w || !datab_w || !result_w)
        return;
    const int w = width;
    const int l = (w + 1) / 2;
    const int u = w - l;

    // An adder of the stage; pipelined ones run on the generator's clock,
    // and on Pendra II pack their registers.
    auto adder = [&](const char *text, int adder_width, bool pipelined) {
        TZL_LPM_ADD_SUB *made = new TZL_LPM_ADD_SUB(this, text, 0);
        made->LPM_WIDTH = adder_width;
        made->LPM_DIRECTION = direction;
        made->LPM_REPRESENTATION = representation;
        // Every parameter before the first connection.
        if (pipelined && depth > 0) {
            made->LPM_PIPELINE = depth;
            if (family_index == 1)
                made->REGISTER_PACKING = "ON";
            made->clock = clock;
            made->aclr = aclr;
            made->clken = clk_en;
        }
        if (add_sub_w)
            made->add_sub = *add_sub_w;
        return made;
    };

    if (!split || w <= 12) {
        // The stage name sets no parameter: the adder takes the framework's
        // name for an unnamed sub-generator.
        TZL_LPM_ADD_SUB *single = adder(name.c_str(), w, true);
        single->dataa = *dataa_w;
        single->datab = *datab_w;
        if (cin_w)
            single->cin = *cin_w;
        *result_w = single->result;
        if (cout_w)
            *cout_w = single->cout;
        return;
    }

    const std::string lower_text = "iname=" + name + "_lower";
    const std::string upper0_text = "iname=" + name + "_upper0";
    const std::string upper1_text = "iname=" + name + "_upper1";
    if (!increment_only || depth > 1) {
        TZL_LPM_ADD_SUB *lower = adder(lower_text.c_str(), l, true);
        TZL_LPM_ADD_SUB *upper0 = adder(upper0_text.c_str(), u, true);
        TZL_LPM_ADD_SUB *upper1 = adder(upper1_text.c_str(), u, true);
        lower->dataa = dataa_w->range(l - 1, 0);
        lower->datab = datab_w->range(l - 1, 0);
        upper0->dataa = dataa_w->range(w - 1, l);
        upper0->datab = datab_w->range(w - 1, l);
        upper1->dataa = dataa_w->range(w - 1, l);
        upper1->datab = datab_w->range(w - 1, l);
        upper0->cin = 0;
        upper1->cin = 1;
        if (cin_w)
            lower->cin = *cin_w;
        NBL_PORT &c = lower->cout;
        // Operands that both make gates are made one a statement, left
        // first: a compiler evaluates a gate's operands in an order of its
        // own, and every new gate takes the next wire number.
        if (cout_w) {
            NBL_PORT &high_cout = c & upper1->cout;
            *cout_w = high_cout | ((!c) & upper0->cout);
        }
        result_w->range(l - 1, 0) = lower->result;
        NBL_PORT &high = c & upper1->result;
        result_w->range(w - 1, l) = high | ((!c) & upper0->result);
        return;
    }

    // Increment form: the upper half of datab is zero, so the upper result
    // is dataa's upper half, or that plus one when the lower half carries.
    TZL_LPM_ADD_SUB *lower = adder(lower_text.c_str(), l, false);
    TZL_LPM_ADD_SUB *upper1 = adder(upper1_text.c_str(), u, false);
    NBL_WIRE *adder_upper_w = new NBL_WIRE(this, "adder_upper_w", u > 1 ? u : 0);
    *adder_upper_w = dataa_w->range(w - 1, l);
    lower->dataa = dataa_w->range(l - 1, 0);
    lower->datab = datab_w->range(l - 1, 0);
    upper1->dataa = dataa_w->range(w - 1, l);
    upper1->datab = datab_w->range(w - 1, l);
    upper1->cin = 1;
    if (cin_w)
        lower->cin = *cin_w;
    NBL_PORT &c = lower->cout;
    NBL_PORT &upper_carried = c & upper1->result;
    NBL_PORT &upper = upper_carried | ((!c) & *adder_upper_w);
    NBL_PORT &carry = c & upper1->cout;
    if (depth == 0) {
        result_w->range(l - 1, 0) = lower->result;
        result_w->range(w - 1, l) = upper;
        if (cout_w)
            *cout_w = carry;
        return;
    }
    // One register stage after the selection.
    if (cout_w) {
        NBL_DFFE *cout_reg = stage_register(name + "_cout_reg", 0);
        cout_reg->d = carry;
        *cout_w = cout_reg->q;
    }
    NBL_DFFE *result_reg = stage_register(name + "_result_reg", w);
    result_reg->d.range(l - 1, 0) = lower->result;
    result_reg->d.range(w - 1, l) = upper;
    *result_w = result_reg->q;
}
