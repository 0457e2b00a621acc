// Floating-point comparator: declaration, rule check, register stages and
// version entry.
#include "tzl_mrvfp_compare.h"

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_msg.h"
#include "nbl_post_error.h"
#include "tzl_lpm_compare.h"
#include "tzl_mrvfp_version.h"

// Holds everything about the floating-point comparator except its netlist: construction, copying,
// version reporting, the parameter rules and the helpers that insert or skip register stages.
// Before any logic is built, perform_error_check judges the widths, the latency and the set of
// used outputs. The datapath builder then asks relation_used and order_used which parts it needs,
// and sends its signals through the connect_pipeline functions. Those let pipeline_reg decide
// between a flip-flop and a plain join, so the latency rule lives in one place.
extern "C" void get_tzl_mrvfp_compare_version(NBL_VERSION_MAP &versions)
{
    tzl_mrvfp_enter_version(versions, "tzl_mrvfp_compare",
                            {{"tzl_lpm_compare", get_tzl_lpm_compare_version}, {"tzl_nbl", get_tzl_nbl_version}});
}

// Members are constructed in the order the header declares them, not the order of this list, so
// the two should stay in step. The operand width is given as an expression over the parameters:
// with the defaults 8 and 23, dataa and datab have 32 bits, the top one being the sign.
TZL_MRVFP_COMPARE::TZL_MRVFP_COMPARE(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "mrvfp_compare", parameters, count),
      WIDTH_EXP(this, "WIDTH_EXP", 8),
      WIDTH_MAN(this, "WIDTH_MAN", 23),
      PIPELINE(this, "PIPELINE", 3),
      DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1),
      clock(this, "clock"),
      clk_en(this, "clk_en"),
      aclr(this, "aclr"),
      dataa(this, "dataa", "WIDTH_EXP+WIDTH_MAN+1"),
      datab(this, "datab", "WIDTH_EXP+WIDTH_MAN+1"),
      alb(this, "alb"),
      aeb(this, "aeb"),
      agb(this, "agb"),
      ageb(this, "ageb"),
      aneb(this, "aneb"),
      aleb(this, "aleb"),
      unordered(this, "unordered")
{
    set_instance_basename("mrvfp_compare");
    // These values stand in for unconnected control ports: the registers are then enabled and not
    // held in clear.
    clk_en.set_default_port_value(1);
    aclr.set_default_port_value(0);
}

// Copies member by member, so a parameter or port added to the class needs an entry here as well.
TZL_MRVFP_COMPARE::TZL_MRVFP_COMPARE(const TZL_MRVFP_COMPARE &other)
    : NBL_GENERATOR(other), WIDTH_EXP(other.WIDTH_EXP), WIDTH_MAN(other.WIDTH_MAN), PIPELINE(other.PIPELINE),
      DEVICE_FAMILY(other.DEVICE_FAMILY), clock(other.clock), clk_en(other.clk_en), aclr(other.aclr),
      dataa(other.dataa), datab(other.datab), alb(other.alb), aeb(other.aeb), agb(other.agb), ageb(other.ageb),
      aneb(other.aneb), aleb(other.aleb), unordered(other.unordered)
{
}

TZL_MRVFP_COMPARE::~TZL_MRVFP_COMPARE() = default;

void TZL_MRVFP_COMPARE::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // No parameter text is handed over, so the new object does not take this one's parameter
    // values here; only the slice index, array parent and instance name are set.
    TZL_MRVFP_COMPARE *copy = new TZL_MRVFP_COMPARE(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_MRVFP_COMPARE::get_version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_compare_version(versions); }

void TZL_MRVFP_COMPARE::get_inheritable()
{
    // The comparator class reported here is the one build_datapath instantiates. The object exists
    // just for this call and is deleted at once.
    TZL_LPM_COMPARE *temporary = new TZL_LPM_COMPARE(nullptr, nullptr, 0);
    tell_inheritable(*temporary);
    delete temporary;
}

// The unordered output is left out on purpose: it needs neither signs nor magnitudes, so
// build_datapath drops that logic when this returns false.
bool TZL_MRVFP_COMPARE::relation_used()
{
    return alb.is_used() || aeb.is_used() || agb.is_used() || ageb.is_used() || aneb.is_used() || aleb.is_used();
}

// These four relations need a greater-than result, while aeb and aneb manage with equality alone.
// Each port here is also in relation_used, so true here implies true there; build_datapath relies
// on this when it uses sign and zero wires in its ordering logic.
bool TZL_MRVFP_COMPARE::order_used() { return agb.is_used() || alb.is_used() || ageb.is_used() || aleb.is_used(); }

bool TZL_MRVFP_COMPARE::perform_error_check()
{
    int e = WIDTH_EXP.get_value(true);
    int w = WIDTH_MAN.get_value(true);
    int p = PIPELINE.get_value(true);
    bool single = e == 8 && w == 23;
    bool passed = true;
    // Records the failure without returning, so one run reports every broken rule. With WIDTH_EXP
    // 5 and WIDTH_MAN 10, for example, both minimum rules and both single precision rules post an
    // error.
    auto error = [&](const char *literal, auto... args) {
        nbl_post_error(*this, literal, args...);
        passed = false;
    };
    // The sum in 64 bits: the widths may be anything a user typed.
    if (static_cast<long long>(e) + w >= 64)
        error("In the mrvfp_compare paramodule, the value of the WIDTH_EXP parameter is %1!d! and the value of the "
              "WIDTH_MAN parameter is %2!d!. However, the value of [WIDTH_EXP + WIDTH_MAN] must be less than 64."
              "/ETZL_MRVFP_COMPARE_EXCEED_TOTAL_WIDTH",
              e, w);
    if (e < 8)
        error("In the mrvfp_compare paramodule, the value of WIDTH_EXP parameter is %1!d!.  The value of WIDTH_EXP "
              "parameter must be at least 8./ETZL_MRVFP_COMPARE_BELOW_MININUM_WIDTH_EXP",
              e);
    if (w < 23)
        error("In the mrvfp_compare paramodule, the value of the WIDTH_MAN is %1!d!. The value of the WIDTH_MAN must "
              "be at least 23./ETZL_MRVFP_COMPARE_BELOW_MININUM_WIDTH_MAN",
              w);
    // Between them, this rule and the next one leave two kinds of format: exactly 8 and 23, or at
    // least 11 and 31. A mix such as 8 and 52 fails here, and 11 and 23 fails at the next.
    if (e < 11 && !single)
        error("WIDTH_EXP parameter of the mrvfp_compare paramodule has value %1!d!. However, the WIDTH_EXP parameter "
              "value must be 8 and the WIDTH_MAN parameter value must be 23 for a single precision floating point "
              "format./ETZL_MRVFP_COMPARE_INCORRECT_SINGLE_PRECISION_WIDTH_EXP",
              e);
    if (w < 31 && !single)
        error("WIDTH_MAN parameter of the mrvfp_compare paramodule has value %1!d!. However, the WIDTH_MAN parameter "
              "value must be 23 and the WIDTH_EXP parameter value must be 8 for a single precision floating point "
              "format./ETZL_MRVFP_COMPARE_INCORRECT_SINGLE_PRECISION_WIDTH_MAN",
              w);
    // Equal widths are refused too: 31 and 31 meet all the rules above, with a sum of 62, and fail
    // only here. 31 and 32 pass.
    if (e >= w)
        error("In the mrvfp_compare paramodule, the value of WIDTH_EXP parameter is %1!d!. However, the value of "
              "WIDTH_EXP parameter must be less than the value of the WIDTH_MAN parameter, which is %2!d!."
              "/ETZL_MRVFP_COMPARE_INCORRECT_WIDTH_EXP_WIDTH_MAN",
              e, w);
    if (p < 1 || p > 3)
        error("In the mrvfp_compare paramodule, the value of PIPELINE parameter is %1!d!. However, the value of "
              "PIPELINE parameter but must be between 1 and 3/ETZL_MRVFP_COMPARE_INVALID_PIPELINE_VALUE",
              p);
    // With no output used this is an error. With unordered as the sole used output the check still
    // passes, and the message in the other branch is only information.
    if (!relation_used() && !unordered.is_used())
        error("In the mrvfp_compare paramodule, at least one output port must be used"
              "/ETZL_MRVFP_COMPARE_OUTPUT_PORT_MUST_BE_USED");
    else if (!relation_used()) {
        NBL_MSG_I *info = new NBL_MSG_I;
        info->fill_args("Sign bits are not needed for only unordered comparison in the mrvfp_compare paramodule"
                        "/ITZL_MRVFP_COMPARE_SIGN_BITS_DO_NOT_DRIVE_LOGIC");
        post_msg(info);  // takes the message over
    }
    return passed;
}

// Maps the latency to its registers: 1 gives dffe3 alone, 2 gives dffe1 and dffe3, 3 gives all of
// them. The number of stages that exist thus equals PIPELINE, provided perform_error_check has
// limited it to 1 to 3. An unknown stage name counts as absent, so its wires are simply joined.
bool TZL_MRVFP_COMPARE::pipeline_reg(const std::string &stage, int pipeline)
{
    if (nbl_equal_nocase(stage, "dffe3"))
        return true;
    if (nbl_equal_nocase(stage, "dffe1"))
        return pipeline > 1;
    if (nbl_equal_nocase(stage, "dffe2"))
        return pipeline == 3;
    return false;
}

// Signals that meet in later logic must pass through the same stages, or they would belong to
// different clock cycles. A width of 0 stands for a single-bit register.
void TZL_MRVFP_COMPARE::connect_pipeline(const std::string &base, const std::string &stage, int pipeline,
                                         NBL_WIRE *in, NBL_WIRE *out, int width)
{
    if (!pipeline_reg(stage, pipeline)) {
        *out = *in;
        return;
    }
    NBL_DFFE *reg = new NBL_DFFE(this, width);
    nbl_assert_check(reg != nullptr, __LINE__, __FILE__);
    // The base and stage make up the register's name, such as man_a_not_zero_w_dffe1, so each
    // signal of a stage needs a base of its own.
    reg->set_dffe_instance_name(base + "_" + stage);
    reg->clk = clock;
    reg->ena = clk_en;
    // The register's clear is active low while the aclr port is active high, hence the inversion.
    reg->clrn = !aclr;
    reg->d = *in;
    *out = reg->q;
}

void TZL_MRVFP_COMPARE::connect_pipeline_node(const std::string &base, const std::string &stage, int pipeline,
                                              NBL_WIRE *in, NBL_WIRE *out)
{
    connect_pipeline(base, stage, pipeline, in, out, 0);
}

void TZL_MRVFP_COMPARE::connect_pipeline_bus(const std::string &base, const std::string &stage, int pipeline,
                                             NBL_WIRE *in, NBL_WIRE *out, int width)
{
    connect_pipeline(base, stage, pipeline, in, out, width);
}
