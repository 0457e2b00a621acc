// The two sub-generators that the Newton-Raphson floating-point plug-ins
// carry, each plug-in under its own class, module and source names: a
// carry-select adder/subtractor and an AND/OR reduction of a bus.
//
// A plug-in names its copy with a traits type
//     struct NAMES {
//         static constexpr const char *module = "...";   // module and instance base
//         static constexpr const char *source = "...";   // named in internal errors
//         static void version(NBL_VERSION_MAP &versions); // the plug-in's version function
//     };
// and instantiates the class templates below with it in one of its sources.
// Sub-generators with other parameter names (the logarithm's) build the
// same netlists through tzl_mrvfp_carry_select_netlist and
// tzl_mrvfp_and_or_netlist.
#ifndef TZL_MRVFP_NR_PARTS_H
#define TZL_MRVFP_NR_PARTS_H

#include <cmath>
#include <ostream>
#include <string>

#include "less_c_string.h"
#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "nbl_range.h"
#include "tzl_lpm_add_sub.h"
#include "tzl_lpm_compare.h"
#include "tzl_mrvfp_nr_build.h"
#include "tzl_util.h"

// The carry-select adder/subtractor's choices.
struct TZL_MRVFP_CARRY_SELECT {
    int width;
    int pipeline;
    std::string direction;       // copied to every inner adder
    std::string representation;  // copied to every inner adder
    bool carry_select;           // split from 13 bits on
    bool constant_b;             // datab's upper half is zero
};

// Builds in owner result_w = dataa +/- datab (and cout_w, when given) after
// the settings' pipeline. Below 13 bits, or without carry select, one adder
// under the framework's automatic name; else a lower half and two upper
// halves (carry-in 0 and 1), the lower carry choosing between them. With a
// constant datab and a pipeline of at most 1 the upper half of datab is
// taken as zero, only the carry-in-1 upper adder is built, and a pipeline
// of 1 is one register after the selection. add_sub and cin, when given,
// reach every inner adder and the lower one.
inline void tzl_mrvfp_carry_select_netlist(NBL_GENERATOR *owner, const TZL_MRVFP_CARRY_SELECT &settings,
                                           NBL_PORT &dataa, NBL_PORT &datab, NBL_PORT *add_sub, NBL_PORT *cin,
                                           NBL_PORT &clock, NBL_PORT &clken, NBL_PORT &aclr, NBL_WIRE &result_w,
                                           NBL_WIRE *cout_w)
{
    const int w = settings.width;
    const int p = settings.pipeline;
    auto reg = [&](const std::string &name, int width) {
        return mrvfp_nr_register(owner, name, width, clock, clken, aclr);
    };
    // An adder of the given text and width with the direction and
    // representation; pipelined when asked.
    auto adder = [&](const char *text, int width, bool pipelined) {
        TZL_LPM_ADD_SUB *a = new TZL_LPM_ADD_SUB(owner, text, 0);
        a->LPM_WIDTH = width;
        a->LPM_DIRECTION = settings.direction;
        a->LPM_REPRESENTATION = settings.representation;
        if (pipelined && p > 0) {
            a->LPM_PIPELINE = p;
            a->clock = clock;
            a->clken = clken;
            a->aclr = aclr;
        }
        if (add_sub)
            a->add_sub = *add_sub;
        return a;
    };

    if (!settings.carry_select || w < 13) {
        TZL_LPM_ADD_SUB *a = adder("csa", w, true);
        a->dataa = dataa;
        a->datab = datab;
        result_w = a->result;
        if (cin)
            a->cin = *cin;
        if (cout_w)
            *cout_w = a->cout;
        return;
    }
    const int lo = (w + 1) / 2;
    const int hi = w - lo;
    const bool three = !settings.constant_b || p > 1;
    TZL_LPM_ADD_SUB *lower = adder("iname=csa_lower", lo, three);
    lower->dataa = dataa.range(lo - 1, 0);
    lower->datab = datab.range(lo - 1, 0);
    if (cin)
        lower->cin = *cin;
    TZL_LPM_ADD_SUB *upper0 = three ? adder("iname=csa_upper0", hi, true) : nullptr;
    TZL_LPM_ADD_SUB *upper1 = adder("iname=csa_upper1", hi, three);
    for (TZL_LPM_ADD_SUB *upper : {upper0, upper1})
        if (upper) {
            upper->dataa = dataa.range(w - 1, lo);
            upper->datab = datab.range(w - 1, lo);
        }
    upper1->cin = 1;
    NBL_PORT &c = lower->cout;
    if (three) {
        upper0->cin = 0;
        result_w.range(lo - 1, 0) = lower->result;
        // One gate a statement, left first: a compiler evaluates the
        // operands of | in an order of its own.
        NBL_PORT &carried = c & upper1->result;
        NBL_PORT &not_carried = (!c) & upper0->result;
        result_w.range(w - 1, lo) = carried | not_carried;
        if (cout_w) {
            NBL_PORT &carried_out = c & upper1->cout;
            NBL_PORT &not_carried_out = (!c) & upper0->cout;
            *cout_w = carried_out | not_carried_out;
        }
        return;
    }
    NBL_WIRE *adder_upper_w = mrvfp_nr_wire(owner, "adder_upper_w", hi);
    *adder_upper_w = dataa.range(w - 1, lo);
    if (p != 0) {
        if (cout_w) {
            NBL_DFFE *r = reg("csa_cout_reg", 0);
            r->d = c & upper1->cout;
            *cout_w = r->q;
        }
        NBL_DFFE *r = reg("csa_result_reg", w);
        r->d.range(lo - 1, 0) = lower->result;
        NBL_PORT &carried = c & upper1->result;
        NBL_PORT &not_carried = (!c) & *adder_upper_w;
        r->d.range(w - 1, lo) = carried | not_carried;
        result_w = r->q;
    } else {
        result_w.range(lo - 1, 0) = lower->result;
        NBL_PORT &carried = c & upper1->result;
        NBL_PORT &not_carried = (!c) & *adder_upper_w;
        result_w.range(w - 1, lo) = carried | not_carried;
        if (cout_w)
            *cout_w = c & upper1->cout;
    }
}

// Where a reduction's internal checks fail: the source tag and the lines
// reported for a width below 1 and for an operation that is neither AND
// nor OR.
struct TZL_MRVFP_AND_OR_PLACE {
    const char *source;
    int width_line;
    int operation_line;
};

// Builds in owner result = the AND (or OR) of all width bits of data: a
// tree of gate chains of lut_inputs inputs each (wires connection_r<i>_w
// and operation_r<i>_w per level), with pipeline registers
// connection_dffe<n> spread over its levels; registers beyond the levels
// follow the tree as a 1-bit chain. A width of 1 has no level: the bit
// itself passes through the registers.
inline void tzl_mrvfp_and_or_netlist(NBL_GENERATOR *owner, int width, int pipeline, int lut_inputs,
                                     const std::string &operation, NBL_PORT &data, NBL_PORT &clock, NBL_PORT &clken,
                                     NBL_PORT &aclr, NBL_PORT &result, const TZL_MRVFP_AND_OR_PLACE &place)
{
    owner->nbl_assert_check(width >= 1, place.width_line, place.source);
    const int k = lut_inputs;
    auto reg = [&](const std::string &name, int w) { return mrvfp_nr_register(owner, name, w, clock, clken, aclr); };

    const int levels = tzl_ceil_log(width, k);
    // The registered levels spread the registers evenly over the tree; the
    // spacing is computed in single precision.
    int remaining = pipeline;
    int registered =
        remaining > 0 ? static_cast<int>(std::ceil(static_cast<float>(levels) / static_cast<float>(remaining))) : -1;
    int placed = 0;

    NBL_WIRE *previous = mrvfp_nr_wire(owner, "connection_r0_w", width);
    *previous = data;
    int v = width;
    for (int i = 1; i <= levels; ++i) {
        const int g = static_cast<int>(std::ceil(static_cast<double>(v) / static_cast<double>(k)));
        const std::string level = tzl_int_to_string(i);
        NBL_WIRE *operation_w = mrvfp_nr_wire(owner, "operation_r" + level + "_w", v);
        NBL_WIRE *group_results = mrvfp_nr_wire(owner, "", g);
        for (int j = 0; j < g; ++j) {
            const int s = j * k;
            const int count = j == g - 1 ? v - (g - 1) * k : k;
            (*operation_w)[s] = (*previous)[s];
            for (int b = s + 1; b < s + count; ++b) {
                // The running bit's range is made before the new bit's.
                if (nbl_equal_nocase(operation, "AND")) {
                    NBL_PORT &so_far = (*operation_w)[b - 1];
                    (*operation_w)[b] = so_far & (*previous)[b];
                } else if (nbl_equal_nocase(operation, "OR")) {
                    NBL_PORT &so_far = (*operation_w)[b - 1];
                    (*operation_w)[b] = so_far | (*previous)[b];
                } else {
                    owner->nbl_assert_check(false, place.operation_line, place.source);
                }
            }
            (*group_results)[j] = (*operation_w)[s + count - 1];
        }
        NBL_WIRE *connection = mrvfp_nr_wire(owner, "connection_r" + level + "_w", g);
        if (i == registered) {
            NBL_DFFE *r = reg("connection_dffe" + tzl_int_to_string(placed), g);
            r->d = *group_results;
            *connection = r->q;
            ++placed;
            --remaining;
            registered = remaining > 0 ? i + static_cast<int>(std::ceil(static_cast<float>(levels - i) /
                                                                         static_cast<float>(remaining)))
                                       : -1;
        } else {
            *connection = *group_results;
        }
        previous = connection;
        v = g;
    }

    NBL_PORT &last = (*previous)[v - 1];
    if (placed < pipeline) {
        NBL_DFFE *chain = nullptr;
        for (; placed < pipeline; ++placed) {
            NBL_DFFE *r = reg("connection_dffe" + tzl_int_to_string(placed), 0);
            if (chain)
                r->d = chain->q;
            else
                r->d = last;
            chain = r;
        }
        result = chain->q;
    } else {
        result = last;
    }
}

// result = dataa +/- datab after PIPELINE cycles (plus one with
// REGISTER_INPUT "YES"). Below 13 bits, or with CARRY_SELECT "NO", one
// adder; else a lower half and two upper halves (carry-in 0 and 1), the
// lower carry choosing between them. With DATAB_IS_CONSTANT "YES" and a
// pipeline of at most 1 the upper half of datab is taken as zero and only
// the carry-in-1 upper adder is built.
template <class NAMES>
class TZL_MRVFP_NR_CSA : public NBL_GENERATOR {
public:
    TZL_MRVFP_NR_CSA(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0)
        : NBL_GENERATOR(parent, NAMES::module, parameters, count),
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
        set_instance_basename(NAMES::module);
        DEVICE_FAMILY.set_as_inherit_only();
        dataa.set_default_port_value(0);
        datab.set_default_port_value(0);
        cin.set_default_port_value(0);
        add_sub.set_default_port_value(1);
        clock.set_default_port_value(0);
        aclr.set_default_port_value(0);
        clken.set_default_port_value(1);
    }
    ~TZL_MRVFP_NR_CSA() override = default;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override
    {
        TZL_MRVFP_NR_CSA *copy = new TZL_MRVFP_NR_CSA(parent, nullptr, 0);
        copy->set_array_parent(parent);
        copy->set_slice_index(index);
        copy->set_instance_name(name);
    }
    void get_version(NBL_VERSION_MAP &versions) override { NAMES::version(versions); }
    void get_inheritable() override
    {
        TZL_LPM_COMPARE comparator(nullptr, nullptr, 0);
        tell_inheritable(comparator);
    }
    void rtl_body(std::ostream &out) override
    {
        const int w = WIDTH.get_value(true);
        int p = PIPELINE.get_value(true);
        const std::string direction = DIRECTION.get_value(true);
        const std::string representation = REPRESENTATION.get_value(true);
        const bool carry_select = nbl_equal_nocase(CARRY_SELECT.get_value(true), "YES");
        const bool register_input = nbl_equal_nocase(REGISTER_INPUT.get_value(true), "YES");
        const bool constant_b = nbl_equal_nocase(DATAB_IS_CONSTANT.get_value(true), "YES");
        auto reg = [&](const std::string &name, int width) {
            return mrvfp_nr_register(this, name, width, clock, clken, aclr);
        };

        NBL_WIRE *dataa_w = mrvfp_nr_wire(this, "dataa_w", w);
        NBL_WIRE *datab_w = mrvfp_nr_wire(this, "datab_w", w);
        NBL_WIRE *add_sub_w = mrvfp_nr_wire(this, "add_sub_w", 0);
        NBL_WIRE *cin_w = mrvfp_nr_wire(this, "cin_w", 0);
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
        NBL_WIRE *result_w = mrvfp_nr_wire(this, "result_w", w);
        NBL_WIRE *cout_w = cout.is_used() ? mrvfp_nr_wire(this, "cout_w", 0) : nullptr;
        TZL_MRVFP_CARRY_SELECT settings{w, p, direction, representation, carry_select, constant_b};
        tzl_mrvfp_carry_select_netlist(this, settings, *dataa_w, *datab_w, add_sub.is_used() ? add_sub_w : nullptr,
                                       cin.is_used() ? cin_w : nullptr, clock, clken, aclr, *result_w, cout_w);
        result = *result_w;
        if (cout_w)
            cout = *cout_w;
        dump_hdl(out);
    }

    NBL_PARAMETER_INTEGER WIDTH;
    NBL_PARAMETER_INTEGER PIPELINE;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING REPRESENTATION;
    NBL_PARAMETER_STRING DIRECTION;
    NBL_PARAMETER_STRING CARRY_SELECT;
    NBL_PARAMETER_STRING REGISTER_INPUT;
    NBL_PARAMETER_STRING DATAB_IS_CONSTANT;
    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_INPUT cin;
    NBL_PORT_INPUT add_sub;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clken;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT cout;
    NBL_PORT_OUTPUT overflow;  // declared, never driven

private:
    TZL_MRVFP_NR_CSA(const TZL_MRVFP_NR_CSA &) = delete;
    TZL_MRVFP_NR_CSA &operator=(const TZL_MRVFP_NR_CSA &) = delete;
};

// result = the AND (or OR) of all WIDTH bits of data: a tree of gate chains
// of LUT_INPUT_COUNT inputs each, with PIPELINE registers spread over its
// levels; registers beyond the levels follow the tree as a 1-bit chain.
template <class NAMES>
class TZL_MRVFP_NR_AND_OR : public NBL_GENERATOR {
public:
    TZL_MRVFP_NR_AND_OR(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0)
        : NBL_GENERATOR(parent, NAMES::module, parameters, count),
          WIDTH(this, "WIDTH", 8),
          PIPELINE(this, "PIPELINE", 0),
          LUT_INPUT_COUNT(this, "LUT_INPUT_COUNT", 6),
          DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
          OPERATION(this, "OPERATION", "AND|OR", 0),
          data(this, "data", "WIDTH"),
          clock(this, "clock"),
          aclr(this, "aclr"),
          clken(this, "clken"),
          result(this, "result")
    {
        set_instance_basename(NAMES::module);
        DEVICE_FAMILY.set_as_inherit_only();
        data.set_default_port_value(0);
        clock.set_default_port_value(0);
        aclr.set_default_port_value(0);
        clken.set_default_port_value(1);
    }
    ~TZL_MRVFP_NR_AND_OR() override = default;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override
    {
        TZL_MRVFP_NR_AND_OR *copy = new TZL_MRVFP_NR_AND_OR(parent, nullptr, 0);
        copy->set_array_parent(parent);
        copy->set_slice_index(index);
        copy->set_instance_name(name);
    }
    void get_version(NBL_VERSION_MAP &versions) override { NAMES::version(versions); }
    void get_inheritable() override {}
    void rtl_body(std::ostream &out) override
    {
        tzl_mrvfp_and_or_netlist(this, WIDTH.get_value(true), PIPELINE.get_value(true),
                                 LUT_INPUT_COUNT.get_value(true), OPERATION.get_value(true), data, clock, clken,
                                 aclr, result, {NAMES::source, __LINE__, __LINE__});
        dump_hdl(out);
    }

    NBL_PARAMETER_INTEGER WIDTH;
    NBL_PARAMETER_INTEGER PIPELINE;
    NBL_PARAMETER_INTEGER LUT_INPUT_COUNT;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING OPERATION;
    NBL_PORT_INPUT data;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clken;
    NBL_PORT_OUTPUT result;

private:
    TZL_MRVFP_NR_AND_OR(const TZL_MRVFP_NR_AND_OR &) = delete;
    TZL_MRVFP_NR_AND_OR &operator=(const TZL_MRVFP_NR_AND_OR &) = delete;
};

#endif
