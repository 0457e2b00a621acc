// The carry-select adder/subtractor of the reciprocal square root.
#include "tzl_mrvfp_inv_sqrt_parts.h"

#include "less_c_string.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_mrvfp_inv_sqrt_build.h"

TZL_MRVFP_INV_SQRT_CSA::TZL_MRVFP_INV_SQRT_CSA(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_inv_sqrt_csa", parameters, count),
      WIDTH(this, "WIDTH", -1),
      PIPELINE(this, "PIPELINE", 0),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      REPRESENTATION(this, "REPRESENTATION", "SIGNED|UNSIGNED", 0),
      DIRECTION(this, "DIRECTION", "ADD|SUB|DEFAULT|UNUSED", 2),
      CARRY_SELECT(this, "CARRY_SELECT", "YES|NO|UNUSED", 0),
      REGISTER_INPUT(this, "REGISTER_INPUT", "YES|NO|UNUSED", 1),
      DATAB_IS_CONSTANT(this, "DATAB_IS_CONSTANT", "YES|NO|UNUSED", 1),
      dataa(this, "dataa", "WIDTH"),
      datab(this, "datab", "WIDTH"),
      cin(this, "cin"),
      add_sub(this, "add_sub"),
      clock(this, "clock"),
      aclr(this, "aclr"),
      clken(this, "clken"),
      result(this, "result", "WIDTH"),
      cout(this, "cout"),
      overflow(this, "overflow")
{
    set_instance_basename("mrvfp_inv_sqrt_csa");
    DEVICE_FAMILY.set_as_inherit_only();
    dataa.set_default_port_value(0);
    datab.set_default_port_value(0);
    cin.set_default_port_value(0);
    add_sub.set_default_port_value(1);
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clken.set_default_port_value(1);
}

TZL_MRVFP_INV_SQRT_CSA::~TZL_MRVFP_INV_SQRT_CSA() = default;

void TZL_MRVFP_INV_SQRT_CSA::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MRVFP_INV_SQRT_CSA *copy = new TZL_MRVFP_INV_SQRT_CSA(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MRVFP_INV_SQRT_CSA::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_inv_sqrt_version(versions); }

void TZL_MRVFP_INV_SQRT_CSA::get_inheritable()
{
    TZL_LPM_COMPARE comparator(nullptr, nullptr, 0);
    tell_inheritable(comparator);
}

void TZL_MRVFP_INV_SQRT_CSA::rtl_body(std::ostream &out)
{
    const int w = WIDTH.get_value(true);
    int p = PIPELINE.get_value(true);
    const std::string direction = DIRECTION.get_value(true);
    const std::string representation = REPRESENTATION.get_value(true);
    const bool carry_select = nbl_equal_nocase(CARRY_SELECT.get_value(true), "YES");
    const bool register_input = nbl_equal_nocase(REGISTER_INPUT.get_value(true), "YES");
    const bool constant_b = nbl_equal_nocase(DATAB_IS_CONSTANT.get_value(true), "YES");
    auto reg = [&](const std::string &name, int width) {
        return inv_sqrt_register(this, name, width, clock, clken, aclr);
    };

    NBL_WIRE *dataa_w = inv_sqrt_wire(this, "dataa_w", w);
    NBL_WIRE *datab_w = inv_sqrt_wire(this, "datab_w", w);
    NBL_WIRE *add_sub_w = inv_sqrt_wire(this, "add_sub_w", 0);
    NBL_WIRE *cin_w = inv_sqrt_wire(this, "cin_w", 0);
    if (!register_input) {
        *dataa_w = dataa;
        *datab_w = datab;
        if (add_sub.is_used())
            *add_sub_w = add_sub;
        if (cin.is_used())
            *cin_w = cin;
    } else {
        NBL_DFFE *a = reg("csa_dataa_reg", w);
        a->d = dataa;
        *dataa_w = a->q;
        NBL_DFFE *b = reg("csa_datab_reg", w);
        b->d = datab;
        *datab_w = b->q;
        if (add_sub.is_used()) {
            NBL_DFFE *r = reg("csa_add_sub_reg", 0);
            r->d = add_sub;
            *add_sub_w = r->q;
        }
        if (cin.is_used()) {
            NBL_DFFE *r = reg("csa_cin_reg", 0);
            r->d = cin;
            *cin_w = r->q;
        }
        // The input registers take one stage; none is left below zero.
        p = p > 0 ? p - 1 : 0;
    }
    NBL_WIRE *result_w = inv_sqrt_wire(this, "result_w", w);
    NBL_WIRE *cout_w = cout.is_used() ? inv_sqrt_wire(this, "cout_w", 0) : nullptr;

    // An adder of the given text and width with the direction and
    // representation; pipelined when asked.
    auto adder = [&](const char *text, int width, bool pipelined) {
        TZL_LPM_ADD_SUB *a = new TZL_LPM_ADD_SUB(this, text, 0);
        a->LPM_WIDTH = width;
        a->LPM_DIRECTION = direction;
        a->LPM_REPRESENTATION = representation;
        if (pipelined && p > 0) {
            a->LPM_PIPELINE = p;
            a->clock = clock;
            a->clken = clken;
            a->aclr = aclr;
        }
        if (add_sub.is_used())
            a->add_sub = *add_sub_w;
        return a;
    };

    if (!carry_select || w < 13) {
        TZL_LPM_ADD_SUB *a = adder("csa", w, true);
        a->dataa = *dataa_w;
        a->datab = *datab_w;
        *result_w = a->result;
        if (cin.is_used())
            a->cin = *cin_w;
        if (cout_w)
            *cout_w = a->cout;
    } else {
        const int lo = (w + 1) / 2;
        const int hi = w - lo;
        const bool three = !constant_b || p > 1;
        TZL_LPM_ADD_SUB *lower = adder("iname=csa_lower", lo, three);
        lower->dataa = dataa_w->range(lo - 1, 0);
        lower->datab = datab_w->range(lo - 1, 0);
        if (cin.is_used())
            lower->cin = *cin_w;
        TZL_LPM_ADD_SUB *upper0 = three ? adder("iname=csa_upper0", hi, true) : nullptr;
        TZL_LPM_ADD_SUB *upper1 = adder("iname=csa_upper1", hi, three);
        for (TZL_LPM_ADD_SUB *upper : {upper0, upper1})
            if (upper) {
                upper->dataa = dataa_w->range(w - 1, lo);
                upper->datab = datab_w->range(w - 1, lo);
            }
        upper1->cin = 1;
        NBL_PORT &c = lower->cout;
        if (three) {
            upper0->cin = 0;
            result_w->range(lo - 1, 0) = lower->result;
            result_w->range(w - 1, lo) = (c & upper1->result) | ((!c) & upper0->result);
            if (cout_w)
                *cout_w = (c & upper1->cout) | ((!c) & upper0->cout);
        } else {
            NBL_WIRE *adder_upper_w = inv_sqrt_wire(this, "adder_upper_w", hi);
            *adder_upper_w = dataa_w->range(w - 1, lo);
            if (p != 0) {
                if (cout_w) {
                    NBL_DFFE *r = reg("csa_cout_reg", 0);
                    r->d = c & upper1->cout;
                    *cout_w = r->q;
                }
                NBL_DFFE *r = reg("csa_result_reg", w);
                r->d.range(lo - 1, 0) = lower->result;
                r->d.range(w - 1, lo) = (c & upper1->result) | ((!c) & *adder_upper_w);
                *result_w = r->q;
            } else {
                result_w->range(lo - 1, 0) = lower->result;
                result_w->range(w - 1, lo) = (c & upper1->result) | ((!c) & *adder_upper_w);
                if (cout_w)
                    *cout_w = c & upper1->cout;
            }
        }
    }
    result = *result_w;
    if (cout_w)
        cout = *cout_w;
    dump_hdl(out);
}
