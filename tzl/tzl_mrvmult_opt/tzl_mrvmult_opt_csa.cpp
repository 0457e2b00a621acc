// Final adder of the optimised multiplier: a single adder, or a carry-select
// adder of a lower half and speculative upper halves.
#include "tzl_mrvmult_opt_csa.h"

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_mrvmult_opt.h"

namespace {

const char *const CSA_SOURCE = "tzl/tzl_mrvmult_opt/tzl_mrvmult_opt_csa";
const char *const BASE_NAME = "csa";
// Below this width the split gains nothing.
const int SMALLEST_SPLIT = 13;

}  // namespace

TZL_MRVMULT_OPT_CSA::TZL_MRVMULT_OPT_CSA(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvmult_opt_csa", parameters, count),
      LPM_WIDTH(this, "LPM_WIDTH", -1),
      LPM_PIPELINE(this, "LPM_PIPELINE", 0),
      LPM_REPRESENTATION(this, "LPM_REPRESENTATION", "SIGNED|UNSIGNED", 0),
      LPM_DIRECTION(this, "LPM_DIRECTION", "ADD|SUB|DEFAULT|UNUSED", 2),
      CARRY_SELECT(this, "CARRY_SELECT", "YES|NO|UNUSED", 0),
      DATAB_IS_CONSTANT(this, "DATAB_IS_CONSTANT", "YES|NO|UNUSED", 1),
      dataa(this, "dataa", "LPM_WIDTH"), datab(this, "datab", "LPM_WIDTH"), cin(this, "cin"),
      add_sub(this, "add_sub"), clock(this, "clock"), aclr(this, "aclr"), clken(this, "clken"),
      result(this, "result", "LPM_WIDTH"), cout(this, "cout"), overflow(this, "overflow")
{
    set_instance_basename("mrvmult_opt_csa");
    // Inputs a parent leaves unconnected take these values: the data, carry in and clear are 0,
    // while clken is 1 so that pipeline registers advance.
    dataa.set_default_port_value(0);
    datab.set_default_port_value(0);
    cin.set_default_port_value(0);
    add_sub.set_default_port_value(1);
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clken.set_default_port_value(1);
}

TZL_MRVMULT_OPT_CSA::~TZL_MRVMULT_OPT_CSA() = default;

void TZL_MRVMULT_OPT_CSA::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVMULT_OPT_CSA *copy = new TZL_MRVMULT_OPT_CSA(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

// The adder has no stamp of its own; it reports under the multiplier's entry.
void TZL_MRVMULT_OPT_CSA::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvmult_opt_version(versions); }

void TZL_MRVMULT_OPT_CSA::get_inheritable()
{
    TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(nullptr, nullptr, 0);
    tell_inheritable(*adder);
    delete adder;
    TZL_LPM_COMPARE *compare = new TZL_LPM_COMPARE(nullptr, nullptr, 0);
    tell_inheritable(*compare);
    delete compare;
}

// Callers connect the data and carry ports themselves. With LPM_PIPELINE at 0 the pipelined
// request is ignored, and the adder gets neither a latency nor clock connections.
TZL_LPM_ADD_SUB *TZL_MRVMULT_OPT_CSA::new_adder(const char *parameters, int width, bool pipelined)
{
    TZL_LPM_ADD_SUB *adder = new TZL_LPM_ADD_SUB(this, parameters, 0);
    nbl_assert_check(adder != nullptr, __LINE__, CSA_SOURCE);
    // Every parameter before the first connection.
    adder->LPM_WIDTH = width;
    adder->LPM_DIRECTION = LPM_DIRECTION.get_value(true);
    adder->LPM_REPRESENTATION = LPM_REPRESENTATION.get_value(true);
    int pipeline = LPM_PIPELINE.get_value(true);
    pipelined = pipelined && pipeline > 0;
    if (pipelined)
        adder->LPM_PIPELINE = pipeline;
    if (add_sub.is_used())
        adder->add_sub = add_sub;
    if (pipelined) {
        adder->clock = clock;
        adder->clken = clken;
        adder->aclr = aclr;
    }
    return adder;
}

bool TZL_MRVMULT_OPT_CSA::datab_constant_zero(int high, int low)
{
    if (!datab.check_port_is_driven_by_constant())
        return false;
    // An undefined bit anywhere in the constant, even outside the range asked about, makes the
    // answer false, because no bit may then be taken as 0.
    const MLIB_UINTEGER *value = datab.constant_driving_value_as_mathlib_int();
    if (!value || value->has_x())
        return false;
    // Bits beyond the constant's own width count as 0: a 4-bit constant passes for bits 12 to 7
    // without any bit being read.
    for (int i = low; i <= high; ++i)
        if (static_cast<int>(value->width()) > i && value->bit(static_cast<unsigned>(i)))
            return false;
    return true;
}

void TZL_MRVMULT_OPT_CSA::rtl_body(std::ostream &out)
{
    const int w = LPM_WIDTH.get_value(true);
    const int pipeline = LPM_PIPELINE.get_value(true);
    const std::string base = BASE_NAME;
    NBL_WIRE *result_w = new NBL_WIRE(this, "result_w", w);
    nbl_assert_check(result_w != nullptr, __LINE__, CSA_SOURCE);
    // Stays null when cout is unused, and each later step tests it, so no carry logic is built
    // that nobody reads.
    NBL_WIRE *cout_w = nullptr;
    if (cout.is_used()) {
        cout_w = new NBL_WIRE(this, "cout_w", 0);
        nbl_assert_check(cout_w != nullptr, __LINE__, CSA_SOURCE);
    }

    // Both forms write result_w and cout_w, and the output ports are driven from those at the end.
    if (!nbl_equal_nocase(CARRY_SELECT.get_value(true), "YES") || w < SMALLEST_SPLIT) {
        TZL_LPM_ADD_SUB *adder = new_adder(BASE_NAME, w, true);
        adder->dataa = dataa;
        adder->datab = datab;
        if (cin.is_used())
            adder->cin = cin;
        *result_w = adder->result;
        if (cout_w)
            *cout_w = adder->cout;
    } else {
        // The lower half takes the odd bit: 13 bits split into 7 lower and 6 upper.
        const int l = (w + 1) / 2;
        // The upper half of dataa stands for the upper sum without a carry
        // only when the constant datab adds nothing there.
        const std::string direction = LPM_DIRECTION.get_value(true);
        // Any direction other than ADD or SUB counts as adding only while add_sub is unconnected,
        // since a connected add_sub could change the operation at run time.
        const bool adding = nbl_equal_nocase(direction, "ADD") ||
                            (!nbl_equal_nocase(direction, "SUB") && !add_sub.is_used());
        // The short form registers the selected result here, in one stage at most, so a longer
        // pipeline has to use the three pipelined adders.
        const bool two_adders = nbl_equal_nocase(DATAB_IS_CONSTANT.get_value(true), "YES") && pipeline <= 1 &&
                                adding && datab_constant_zero(w - 1, l);
        // In the short form the adders stay combinational, as the register comes after the
        // selection; pipelining them as well would add a second clock of latency.
        TZL_LPM_ADD_SUB *lower = new_adder(("iname=" + base + "_lower").c_str(), l, !two_adders);
        lower->dataa = dataa.range(l - 1, 0);
        lower->datab = datab.range(l - 1, 0);
        if (cin.is_used())
            lower->cin = cin;
        TZL_LPM_ADD_SUB *upper1 = new_adder(("iname=" + base + "_upper1").c_str(), w - l, !two_adders);
        upper1->dataa = dataa.range(w - 1, l);
        upper1->datab = datab.range(w - 1, l);
        // This half assumes that the lower half will carry, so it need not wait to find out.
        upper1->cin = 1;
        NBL_PORT &carry = lower->cout;

        if (!two_adders) {
            TZL_LPM_ADD_SUB *upper0 = new_adder(("iname=" + base + "_upper0").c_str(), w - l, true);
            upper0->dataa = dataa.range(w - 1, l);
            upper0->datab = datab.range(w - 1, l);
            upper0->cin = 0;
            result_w->range(l - 1, 0) = lower->result;
            // The lower carry gates one candidate and its inverse the other, so at most one side
            // is nonzero and the or works as a multiplexer. All three adders have the same
            // latency, so the carry meets the upper sums of the same operands.
            NBL_PORT &carried = carry & upper1->result;
            NBL_PORT &not_carried = (!carry) & upper0->result;
            result_w->range(w - 1, l) = carried | not_carried;
            if (cout_w) {
                NBL_PORT &carried_out = carry & upper1->cout;
                NBL_PORT &not_carried_out = (!carry) & upper0->cout;
                *cout_w = carried_out | not_carried_out;
            }
        } else {
            // With datab's upper half 0, the upper sum without a carry is dataa's upper half
            // itself, which saves the third adder.
            NBL_WIRE *adder_upper_w = new NBL_WIRE(this, "adder_upper_w", w - l);
            nbl_assert_check(adder_upper_w != nullptr, __LINE__, CSA_SOURCE);
            *adder_upper_w = dataa.range(w - 1, l);
            NBL_PORT &carried = carry & upper1->result;
            NBL_PORT &not_carried = (!carry) & *adder_upper_w;
            NBL_PORT &high = carried | not_carried;
            // Without a lower carry, adding 0 to the upper half cannot overflow, so only upper1
            // can produce a carry out. For a 6-bit upper half of 63, a lower carry gives 0 with
            // carry out 1.
            NBL_PORT &carry_out = carry & upper1->cout;
            if (pipeline != 0) {
                if (cout_w) {
                    // Uses the same clock, enable and clear as the result register, so that cout
                    // and result always belong to the same addition.
                    NBL_DFFE *cout_reg = new NBL_DFFE(this, 0);
                    nbl_assert_check(cout_reg != nullptr, __LINE__, CSA_SOURCE);
                    cout_reg->set_dffe_instance_name(base + "_cout_reg");
                    cout_reg->clk = clock;
                    cout_reg->ena = clken;
                    cout_reg->clrn = !aclr;
                    cout_reg->d = carry_out;
                    *cout_w = cout_reg->q;
                }
                NBL_DFFE *result_reg = new NBL_DFFE(this, w);
                nbl_assert_check(result_reg != nullptr, __LINE__, CSA_SOURCE);
                result_reg->set_dffe_instance_name(base + "_result_reg");
                result_reg->clk = clock;
                result_reg->ena = clken;
                result_reg->clrn = !aclr;
                // The lower sum is registered together with the selected upper half; feeding it
                // straight through would put it one clock ahead.
                result_reg->d.range(l - 1, 0) = lower->result;
                result_reg->d.range(w - 1, l) = high;
                *result_w = result_reg->q;
            } else {
                result_w->range(l - 1, 0) = lower->result;
                result_w->range(w - 1, l) = high;
                if (cout_w)
                    *cout_w = carry_out;
            }
        }
    }

    result = *result_w;
    if (cout_w)
        cout = *cout_w;
    dump_hdl(out);
}
