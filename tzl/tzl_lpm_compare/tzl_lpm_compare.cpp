// Comparator: declaration, parameter checks, the choice of implementation,
// resource estimate, version entry and the plug-in interface.
#include "tzl_lpm_compare.h"

#include <climits>

#include "nbl_device_info.h"
#include "nbl_dffe.h"
#include "nbl_post_error.h"
#include "tzl_lpm_add_sub.h"

namespace {

// x + 0.5 truncated, in double precision.
long long rounded(double x) { return static_cast<long long>(x + 0.5); }

// The widest comparator and the deepest pipeline the generator builds: far
// beyond what any device holds, and small enough for the netlist builders.
const int WIDEST_COMPARATOR = 65536;
const int DEEPEST_PIPELINE = 65536;

}  // namespace

// Enters its own stamp first and then descends into the generators it builds on. Entries already
// in the map are not visited again, so a caller can collect several generators into one map.
extern "C" void get_tzl_lpm_compare_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_lpm_compare"] = TZL_LPM_COMPARE_BUILD_STAMP;
    if (!versions.count("tzl_lpm_add_sub"))
        get_tzl_lpm_add_sub_version(versions);
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// The initial width of -1 is below 1, so a comparator whose width was never set is refused by
// error_checking(). The pipeline starts at 0, a combinational comparator, and index 0 selects
// UNSIGNED and NO.
TZL_LPM_COMPARE::TZL_LPM_COMPARE(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "lpm_compare", parameters, count),
      LPM_WIDTH(this, "LPM_WIDTH", -1),
      LPM_REPRESENTATION(this, "LPM_REPRESENTATION", "UNSIGNED|SIGNED", 0),
      LPM_PIPELINE(this, "LPM_PIPELINE", 0),
      ONE_INPUT_IS_CONSTANT(this, "ONE_INPUT_IS_CONSTANT", "NO|YES", 0),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      dataa(this, "dataa", "LPM_WIDTH"), datab(this, "datab", "LPM_WIDTH"), clock(this, "clock"),
      aclr(this, "aclr"), clken(this, "clken"), alb(this, "alb"), aeb(this, "aeb"), agb(this, "agb"),
      ageb(this, "ageb"), aneb(this, "aneb"), aleb(this, "aleb")
{
    ONE_INPUT_IS_CONSTANT.set_as_lpm_hint();
    DEVICE_FAMILY.set_as_inherit_only();
    // Values for ports that are left unconnected. The clock enable is the one that defaults to 1:
    // with 0 the registers of a pipeline without clken would never load.
    dataa.set_default_port_value(0);
    datab.set_default_port_value(0);
    clock.set_default_port_value(0);
    aclr.set_default_port_value(0);
    clken.set_default_port_value(1);
    update_vhdl_library("lpm.lpm_components", true);
    set_instance_basename("cmpr");
}

// A parameter or port added to the class has to be added to this list as well: a member that a
// written copy constructor leaves out is default-initialized, not copied.
TZL_LPM_COMPARE::TZL_LPM_COMPARE(const TZL_LPM_COMPARE &other)
    : NBL_GENERATOR(other), LPM_WIDTH(other.LPM_WIDTH), LPM_REPRESENTATION(other.LPM_REPRESENTATION),
      LPM_PIPELINE(other.LPM_PIPELINE), ONE_INPUT_IS_CONSTANT(other.ONE_INPUT_IS_CONSTANT),
      DEVICE_FAMILY(other.DEVICE_FAMILY), dataa(other.dataa), datab(other.datab), clock(other.clock),
      aclr(other.aclr), clken(other.clken), alb(other.alb), aeb(other.aeb), agb(other.agb), ageb(other.ageb),
      aneb(other.aneb), aleb(other.aleb)
{
}

TZL_LPM_COMPARE::~TZL_LPM_COMPARE() = default;

// Builds a new comparator with default parameters under the given parent; the values of this
// object are not carried over. Nothing is returned, so the caller reaches the new one through the
// parent.
void TZL_LPM_COMPARE::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_LPM_COMPARE *copy = new TZL_LPM_COMPARE(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_LPM_COMPARE::get_version(NBL_VERSION_MAP &versions) { get_tzl_lpm_compare_version(versions); }

// Uses a parentless adder/subtracter just to pass on what it can inherit. It is deleted right
// away, so tell_inheritable() must not keep a reference to it.
void TZL_LPM_COMPARE::get_inheritable()
{
    TZL_LPM_ADD_SUB *temporary = new TZL_LPM_ADD_SUB(nullptr, nullptr, 0);
    tell_inheritable(*temporary);
    delete temporary;
}

bool TZL_LPM_COMPARE::is_signed() { return nbl_equal_nocase(LPM_REPRESENTATION.get_value(true), "SIGNED"); }

// The four outputs that need an order and not just equality. rtl_body() relies on this to choose
// the equality circuit when none of them is used.
bool TZL_LPM_COMPARE::magnitude_output_used()
{
    return agb.is_used() || ageb.is_used() || alb.is_used() || aleb.is_used();
}

bool TZL_LPM_COMPARE::any_output_used() { return aeb.is_used() || aneb.is_used() || magnitude_output_used(); }

// Runs through all checks without stopping at the first failure, so one run reports each violated
// rule.
bool TZL_LPM_COMPARE::error_checking()
{
    bool passed = true;
    if (!any_output_used()) {
        nbl_post_error(*this, "lpm_compare paramodule must use at least one output port"
                              "/ETZL_LPM_COMPARE_TZL_LPM_COMPARE_OUTPUT_PORT_MUST_BE_USED");
        passed = false;
    }
    if (LPM_WIDTH.get_value(true) < 1) {
        nbl_post_error(*this, "Parameter error:  In lpm_compare paramodule, LPM_WIDTH parameter must be greater than 0"
                              "/ETZL_LPM_COMPARE_TZL_LPM_COMPARE_WIDTH_GREATER_THAN_ZERO");
        passed = false;
    }
    int pipeline = LPM_PIPELINE.get_value(true);
    // Clock and pipeline must agree: a clock with pipeline 0 is refused, and so is pipeline 2
    // without a clock. A negative pipeline without a clock passes and counts as unregistered.
    if ((clock.is_used() && pipeline < 1) || (!clock.is_used() && pipeline > 0)) {
        nbl_post_error(*this,
                       "lpm_compare paramodule must use clock port when LPM_PIPELINE parameter is greater than 0, "
                       "or when lpm_compare paramodule uses clock port, LPM_PIPELINE parameter must be greater "
                       "than 0/ETZL_LPM_COMPARE_TZL_LPM_COMPARE_CLOCK_USED_IF_PIPELINE");
        passed = false;
    }
    return passed;
}

// Both limits are inclusive: 65536 is built, 65537 is refused. The callers evaluate this after
// error_checking() with short-circuit operators, so limit messages appear only when the basic
// checks have passed.
bool TZL_LPM_COMPARE::within_buildable_limits()
{
    bool passed = true;
    if (LPM_WIDTH.get_value(true) > WIDEST_COMPARATOR) {
        nbl_post_error(*this,
                       "Parameter error:  In lpm_compare paramodule, LPM_WIDTH parameter must not be greater than "
                       "%1!d!/ETZL_LPM_COMPARE_TZL_LPM_COMPARE_WIDTH_EXCEEDS_LIMIT",
                       WIDEST_COMPARATOR);
        passed = false;
    }
    if (LPM_PIPELINE.get_value(true) > DEEPEST_PIPELINE) {
        nbl_post_error(*this,
                       "Parameter error:  In lpm_compare paramodule, LPM_PIPELINE parameter must not be greater "
                       "than %1!d!/ETZL_LPM_COMPARE_TZL_LPM_COMPARE_PIPELINE_EXCEEDS_LIMIT",
                       DEEPEST_PIPELINE);
        passed = false;
    }
    return passed;
}

// A chain of cases in which the first match wins, so their order is part of the logic. Each path
// calls dump_hdl() exactly once, as its last step, also when the parameters were refused; whatever
// shapes the output has to be set before that call.
void TZL_LPM_COMPARE::rtl_body(std::ostream &out)
{
    int pipeline = LPM_PIPELINE.get_value(true);
    NBL_DEVICE_INFO *family = get_device_info();

    // This path returns before the shared check further down and therefore runs both checks
    // itself.
    if (generate_structural_netlist()) {
        if (error_checking() && within_buildable_limits())
            gates_lpm_compare();
        dump_hdl(out);
        return;
    }
    // Applies to a top-level comparator only; one with a parent continues to the cases below.
    if (is_in_resource_count_mode() && !m_parent) {
        set_not_supported();
        dump_hdl(out);
        return;
    }
    // The parameter checks hold on every path: no builder or text below is
    // defined for a width below 1, an unused comparator or a pipeline
    // without clock.
    if (!error_checking() || !within_buildable_limits()) {
        dump_hdl(out);
        return;
    }
    // Stands before the pipeline cases, so a comparator with only aeb or aneb never becomes a
    // comparison tree, whatever its pipeline. When the width doesn't fit, no circuit is built and
    // only dump_hdl() runs.
    if ((aeb.is_used() || aneb.is_used()) && !magnitude_output_used()) {
        if (width_fits_equality_tree())
            gates_lpm_compare_equality_circuit();
        dump_hdl(out);
        return;
    }
    if (family->family_korvel() && pipeline == 2) {
        gates_lpm_compare();
        dump_hdl(out);
        return;
    }
    // Deeper pipelines of the Korvel lineage are comparison trees; the
    // Brellin and Korvel III classes, which belong to the lineage too, are
    // tested first for their wider cells.
    if ((family->family_brellin() || family->family_korveliii()) && pipeline > 2) {
        gates_lpm_compare_kvl2();
        dump_hdl(out);
        return;
    }
    if (family->family_korvel() && pipeline > 2) {
        gates_lpm_compare_kvl();
        dump_hdl(out);
        return;
    }
    // What no builder has taken so far and belongs to a family outside the Korvel lineage is, at
    // top level, only estimated and marked as not supported. With a parent the same comparator
    // goes on to the custom text.
    if (!m_parent && (!family->family_korvel() || pipeline >= 2)) {
        update_resource_count();
        update_resource_map(get_name(), -1);
        set_not_supported();
        dump_hdl(out);
        return;
    }
    // A top-level comparator that gets here belongs to the Korvel lineage and has a pipeline of at
    // most 1. It is written as custom text in each language and not as a netlist.
    set_use_custom_verilog_output();
    set_use_custom_vhdl_output();
    set_use_custom_mhdl_output();
    set_custom_subdesign_insert_mode();
    set_custom_vhdl_library("ieee.numeric_std");
    // As part of a parent the comparator writes no file of its own.
    if (m_parent)
        dont_generate_file();
    made_port_connection("aeb");
    update_resource_count();
    dump_hdl(out);
}

void TZL_LPM_COMPARE::update_resource_count()
{
    NBL_DEVICE_INFO *family = get_device_info();
    // The estimate is computed in 64 bits, so that any width and pipeline
    // the parameters hold give a count; it is entered saturated at the
    // largest int.
    long long w = LPM_WIDTH.get_value(true);
    long long p = LPM_PIPELINE.get_value(true);
    NBL_PORT_OUTPUT *outputs[] = {&aeb, &aneb, &alb, &aleb, &agb, &ageb};
    long long n = 0;
    for (NBL_PORT_OUTPUT *port : outputs)
        n += port->is_used() ? 1 : 0;
    // The inclusive outputs count twice, as equality and as magnitude: aleb alone sets both e and
    // l, so it is estimated as an equality with one direction.
    bool e = aeb.is_used() || aleb.is_used() || ageb.is_used() || aneb.is_used();
    bool l = alb.is_used() || aleb.is_used();
    bool g = agb.is_used() || ageb.is_used();
    bool brellin = family->family_brellin();
    // Can be true only together with brellin, so the formulas below must test sellan first.
    bool sellan = brellin && family->family_cobbin();

    // The first stage counts 2 * w, as for two operands, and each further stage counts one for
    // each used output. Outside the brellin case, width 8, pipeline 3 and two outputs give 16 + 2
    // * 2 = 20. With sellan the additions are larger, and larger still with a clock enable: at
    // width 8 and pipeline 1, 16 + 32 = 48 without it and 16 + 48 = 64 with it.
    long long count = 0;
    if (brellin) {
        if (p > 0) {
            count = 2 * w;
            if (sellan)
                count += clken.is_used() ? 6 * w : 4 * w;
        }
        if (p > 1) {
            long long t = (p - 1) * n;
            count += t;
            if (sellan)
                count += clken.is_used() ? 3 * t : 2 * t;
        }
    } else {
        if (p > 0)
            count = 2 * w;
        if (p > 1)
            count += (p - 1) * n;
    }

    // The formulas depend on which of equality, less and greater are needed. For width 8 with all
    // three, sellan gives 40, brellin 32 / 3 rounded to 11, and the rest 5 + 8 + 1 = 14. Without a
    // used output the value stays 0.
    long long logic = 0;
    if (sellan) {
        if (e && l && g)
            logic = 5 * w;
        else if (e && (l || g))
            logic = rounded(24.0 * w / 5.0);
        else if (e)
            logic = rounded(9.0 * w / 4.0);
        else if (l && g)
            logic = rounded(11.0 * w / 2.0);
        else if (l || g)
            logic = rounded(14.0 * w / 5.0);
    } else if (brellin) {
        if (e && l && g)
            logic = rounded(4.0 * w / 3.0);
        else if (e && (l || g))
            logic = rounded(5.0 * w / 4.0);
        else if (e)
            logic = rounded(4.0 * w / 7.0);
        else if (l && g)
            logic = rounded(7.0 * w / 4.0);
        else if (l || g)
            logic = w - 1;
    } else {
        if (e && l && g)
            logic = rounded(2.0 * w / 3.0) + w + 1;
        else if (e && (l || g))
            logic = rounded(2.0 * w / 3.0) + w;
        else if (e)
            logic = rounded(2.0 * w / 3.0);
        else if (l && g)
            logic = w + rounded(2.0 * w / 3.0);
        else if (l || g)
            logic = w;
    }
    // Register and logic estimates are entered as one sum under a single resource name. Clamping
    // comes before the cast, as a total outside the range of int would not survive the conversion.
    long long total = count + logic;
    update_resource_map(sellan ? "SLCell" : "lut",
                        total > INT_MAX ? INT_MAX : total < INT_MIN ? INT_MIN : static_cast<int>(total));
}
