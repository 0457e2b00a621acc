// Multiply-add front end: declarations, hooks, version entry and the
// generation of one register-transfer instance that receives every
// parameter value and the ports in use.
#include "tzl_morvane_mult_add.h"

#include <memory>

#include "tzl_morvane_mult_add_rtl.h"

namespace {

// Turns one configured multiply-add generator into a module that wraps a single register-transfer
// child. The constructor prepares the members, and rtl_body later runs the legality check, builds
// the child, copies parameters to it by name, connects the ports in use and writes the result. The
// two tables below drive those copies, so a new parameter or port reaches the child only when its
// name is added there. SOURCE is the path handed to the assertion calls in rtl_body.
const char *const SOURCE = "tzl/tzl_morvane_mult_add/tzl_morvane_mult_add.cpp";

// The parameters handed on to the register-transfer instance, under the
// names it receives them by (252 assignments).  selected_device_family
// takes the value of DEVICE_FAMILY; the ten pipeline selectors of the sign,
// add/subtract and accumulator-load controls and SELECTED_DEVICE_FAMILY are
// left to the model's defaults, and DEVICE_FAMILY is inherited.
const char *const HANDED_ON[] = {
    "extra_latency", "dedicated_multiplier_circuitry", "dsp_block_balancing", "selected_device_family",
    "width_a",
    "input_register_a0", "input_aclr_a0", "input_source_a0", "input_register_a1", "input_aclr_a1", "input_source_a1",
    "input_register_a2", "input_aclr_a2", "input_source_a2", "input_register_a3", "input_aclr_a3", "input_source_a3",
    "input_a0_latency_clock", "input_a0_latency_aclr", "input_a1_latency_clock", "input_a1_latency_aclr",
    "input_a2_latency_clock", "input_a2_latency_aclr", "input_a3_latency_clock", "input_a3_latency_aclr",
    "width_b",
    "input_register_b0", "input_aclr_b0", "input_source_b0", "input_register_b1", "input_aclr_b1", "input_source_b1",
    "input_register_b2", "input_aclr_b2", "input_source_b2", "input_register_b3", "input_aclr_b3", "input_source_b3",
    "input_b0_latency_clock", "input_b0_latency_aclr", "input_b1_latency_clock", "input_b1_latency_aclr",
    "input_b2_latency_clock", "input_b2_latency_aclr", "input_b3_latency_clock", "input_b3_latency_aclr",
    "width_c",
    "input_register_c0", "input_register_c1", "input_register_c2", "input_register_c3",
    "input_aclr_c0", "input_aclr_c1", "input_aclr_c2", "input_aclr_c3",
    "input_c0_latency_clock", "input_c0_latency_aclr", "input_c1_latency_clock", "input_c1_latency_aclr",
    "input_c2_latency_clock", "input_c2_latency_aclr", "input_c3_latency_clock", "input_c3_latency_aclr",
    "width_result", "output_register", "output_aclr",
    "representation_a", "signed_register_a", "signed_aclr_a", "signed_latency_clock_a", "signed_latency_aclr_a",
    "representation_b", "signed_register_b", "signed_aclr_b", "signed_latency_clock_b", "signed_latency_aclr_b",
    "port_signa", "port_signb", "number_of_multipliers", "multiplier1_direction", "multiplier3_direction",
    "multiplier_register0", "multiplier_aclr0", "multiplier_register1", "multiplier_aclr1",
    "multiplier_register2", "multiplier_aclr2", "multiplier_register3", "multiplier_aclr3",
    "addnsub_multiplier_register1", "addnsub_multiplier_aclr1", "addnsub_multiplier_latency_clock1",
    "addnsub_multiplier_latency_aclr1",
    "addnsub_multiplier_register3", "addnsub_multiplier_aclr3", "addnsub_multiplier_latency_clock3",
    "addnsub_multiplier_latency_aclr3",
    "port_addnsub1", "port_addnsub3",
    "adder1_rounding", "addnsub1_round_register", "addnsub1_round_aclr", "addnsub1_round_pipeline_register",
    "addnsub1_round_pipeline_aclr",
    "adder3_rounding", "addnsub3_round_register", "addnsub3_round_aclr", "addnsub3_round_pipeline_register",
    "addnsub3_round_pipeline_aclr",
    "multiplier01_rounding", "mult01_round_register", "mult01_round_aclr",
    "multiplier23_rounding", "mult23_round_register", "mult23_round_aclr",
    "WIDTH_MSB", "output_rounding", "output_round_type", "output_round_register", "output_round_aclr",
    "output_round_pipeline_register", "output_round_pipeline_aclr",
    "chainout_rounding", "chainout_round_register", "chainout_round_aclr", "chainout_round_pipeline_register",
    "chainout_round_pipeline_aclr", "chainout_round_output_register", "chainout_round_output_aclr",
    "multiplier01_saturation", "mult01_saturation_register", "mult01_saturation_aclr",
    "multiplier23_saturation", "mult23_saturation_register", "mult23_saturation_aclr",
    "port_mult0_is_saturated", "port_mult1_is_saturated", "port_mult2_is_saturated", "port_mult3_is_saturated",
    "WIDTH_SATURATE_SIGN", "output_saturation", "port_output_is_overflow", "output_saturate_type",
    "output_saturate_register", "output_saturate_aclr", "output_saturate_pipeline_register",
    "output_saturate_pipeline_aclr",
    "chainout_saturation", "port_chainout_sat_is_overflow", "chainout_saturate_register", "chainout_saturate_aclr",
    "chainout_saturate_pipeline_register", "chainout_saturate_pipeline_aclr", "chainout_saturate_output_register",
    "chainout_saturate_output_aclr",
    "scanouta_register", "scanouta_aclr", "width_chainin", "chainout_adder", "chainout_register", "chainout_aclr",
    "zero_chainout_output_register", "zero_chainout_output_aclr",
    "shift_mode",
    "rotate_register", "rotate_aclr", "rotate_pipeline_register", "rotate_pipeline_aclr", "rotate_output_register",
    "rotate_output_aclr",
    "shift_right_register", "shift_right_aclr", "shift_right_pipeline_register", "shift_right_pipeline_aclr",
    "shift_right_output_register", "shift_right_output_aclr",
    "zero_loopback_register", "zero_loopback_aclr", "zero_loopback_pipeline_register", "zero_loopback_pipeline_aclr",
    "zero_loopback_output_register", "zero_loopback_output_aclr",
    "accumulator", "accum_direction", "loadconst_value", "use_sload_accum_port", "accum_sload_register",
    "accum_sload_aclr", "accum_sload_latency_clock", "accum_sload_latency_aclr", "loadconst_control_register",
    "loadconst_control_aclr", "double_accum",
    "systolic_delay1", "systolic_delay3", "systolic_aclr1", "systolic_aclr3",
    "preadder_mode", "preadder_direction_0", "preadder_direction_1", "preadder_direction_2", "preadder_direction_3",
    "width_coef",
    "coefsel0_register", "coefsel1_register", "coefsel2_register", "coefsel3_register",
    "coefsel0_aclr", "coefsel1_aclr", "coefsel2_aclr", "coefsel3_aclr",
    "coefsel0_latency_clock", "coefsel0_latency_aclr", "coefsel1_latency_clock", "coefsel1_latency_aclr",
    "coefsel2_latency_clock", "coefsel2_latency_aclr", "coefsel3_latency_clock", "coefsel3_latency_aclr",
    "coef0_0", "coef0_1", "coef0_2", "coef0_3", "coef0_4", "coef0_5", "coef0_6", "coef0_7",
    "coef1_0", "coef1_1", "coef1_2", "coef1_3", "coef1_4", "coef1_5", "coef1_6", "coef1_7",
    "coef2_0", "coef2_1", "coef2_2", "coef2_3", "coef2_4", "coef2_5", "coef2_6", "coef2_7",
    "coef3_0", "coef3_1", "coef3_2", "coef3_3", "coef3_4", "coef3_5", "coef3_6", "coef3_7",
    "latency",
};
// The count is fixed at compile time, so dropping or adding a name without changing 252 stops the
// build. Only the number of entries is compared, not their spelling: a misspelt name still
// compiles and has to be caught in another way.
static_assert(sizeof(HANDED_ON) / sizeof(HANDED_ON[0]) == 252, "every hand-over once");

// One row of the wiring table. The same name is looked up on this generator and on the child, so
// both must know the port under that spelling.
struct WIRED_PORT {
    const char *name;
    // Direction as seen from the module: true means the child drives the port, false means the
    // module's port feeds the child. A wrong flag would reverse the assignment in rtl_body.
    bool output;
};

// The ports wired straight through when in use, in wiring order.
const WIRED_PORT WIRED[] = {
    {"dataa", false}, {"datab", false}, {"datac", false}, {"scanina", false}, {"sourcea", false},
    {"scanouta", true}, {"clock0", false}, {"clock1", false}, {"clock2", false}, {"clock3", false},
    {"aclr0", false}, {"aclr1", false}, {"aclr2", false}, {"aclr3", false}, {"ena0", false},
    {"ena1", false}, {"ena2", false}, {"ena3", false}, {"signa", false}, {"signb", false},
    {"addnsub1", false}, {"addnsub3", false}, {"accum_sload", false}, {"sload_accum", false},
    {"coefsel0", false}, {"coefsel1", false}, {"coefsel2", false}, {"coefsel3", false}, {"result", true},
    {"scaninb", false}, {"sourceb", false}, {"scanoutb", true}, {"mult01_round", false},
    {"mult23_round", false}, {"addnsub1_round", false}, {"addnsub3_round", false}, {"output_round", false},
    {"chainout_round", false}, {"mult01_saturation", false}, {"mult23_saturation", false},
    {"output_saturate", false}, {"chainout_saturate", false}, {"mult0_is_saturated", true},
    {"mult1_is_saturated", true}, {"mult2_is_saturated", true}, {"mult3_is_saturated", true},
    {"chainout_sat_overflow", true}, {"chainin", false}, {"zero_chainout", false}, {"rotate", false},
    {"shift_right", false}, {"zero_loopback", false}, {"overflow", true},
};
// Like the parameter count above, this must be raised together with the table when a port is
// added.
static_assert(sizeof(WIRED) / sizeof(WIRED[0]) == 53, "every port once");

}  // namespace

// Defines one static choice-list member per list entry; the stem is pasted into the member name,
// so a stem foo would define m_foo_choices. The declarations come from the class body, and both
// sides must use the same stems or the link or the build fails.
#define TZL_MORVANE_MULT_ADD_DEFINE_LIST(stem, text) const char *const TZL_MORVANE_MULT_ADD::m_##stem##_choices = text;
TZL_MORVANE_MULT_ADD_CHOICE_LISTS(TZL_MORVANE_MULT_ADD_DEFINE_LIST)
#undef TZL_MORVANE_MULT_ADD_DEFINE_LIST

#define TZL_MORVANE_MULT_ADD_DEFINE_KEYWORD(stem, text) \
    const char *const TZL_MORVANE_MULT_ADD::m_##stem##_string = text;
TZL_MORVANE_MULT_ADD_KEYWORDS(TZL_MORVANE_MULT_ADD_DEFINE_KEYWORD)
#undef TZL_MORVANE_MULT_ADD_DEFINE_KEYWORD

extern "C" void get_tzl_morvane_mult_add_version(NBL_VERSION_MAP &versions)
{
    // The entry for this class is stored first, so a later test of the map for this name already
    // finds it while the dependencies are being collected.
    versions["tzl_morvane_mult_add"] = TZL_MORVANE_MULT_ADD_BUILD_STAMP;
    // Dependencies are asked for their versions only when the map has no entry for them yet. When
    // several generators share one map, a class that was already collected is not gathered a
    // second time.
    if (!versions.count("tzl_morvane_mult_add_rtl"))
        get_tzl_morvane_mult_add_rtl_version(versions);
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// The four port usage parameters default to PORT_UNUSED here (index 1).
TZL_MORVANE_MULT_ADD::TZL_MORVANE_MULT_ADD(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "morvane_mult_add", parameters, count) TZL_MORVANE_MULT_ADD_INIT_MEMBERS(1)
{
    // These settings belong to the generator itself and are made in the constructor, so they are
    // in place before a parent assigns parameters or connects ports.
    set_vhdl_library("morvane_lnsim.morvane_lnsim_components", true);
    set_connect_default_input_ports_in_verilog_for_synthesis();
    // The family value comes from the surroundings rather than from an explicit hand-over. This is
    // why rtl_body passes it to the child under selected_device_family and the table has no entry
    // for DEVICE_FAMILY.
    DEVICE_FAMILY.set_as_inherit_only();
    // Coefficients may be below zero, so a value such as -5 has to be storable here. Whether it
    // suits the chosen operand signs is decided later by the legality check, which walks the list
    // from this same helper.
    for (NBL_PARAMETER_INTEGER *coefficient : tzl_morvane_mult_add_coefficients(*this))
        coefficient->set_accepts_negative_values();
    set_instance_basename("morvane_mult_add");
    // The macro brings its own statement endings, which is why no semicolon follows it.
    TZL_MORVANE_MULT_ADD_SET_INPUT_DEFAULTS
}

// The base class is copied first and the macro then continues the initialiser list with the
// members, supplying its own leading comma. A member left out of that macro would be
// default-constructed in the copy instead of taking the value from other.
TZL_MORVANE_MULT_ADD::TZL_MORVANE_MULT_ADD(const TZL_MORVANE_MULT_ADD &other)
    : NBL_GENERATOR(other) TZL_MORVANE_MULT_ADD_COPY_MEMBERS
{
}

TZL_MORVANE_MULT_ADD::~TZL_MORVANE_MULT_ADD() = default;

// Builds one element of a generator array. It uses the ordinary constructor and not the copy
// constructor, so the element starts from default parameter values and takes nothing from this
// object but its class. The pointer is neither returned nor deleted here.
void TZL_MORVANE_MULT_ADD::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_MORVANE_MULT_ADD *copy = new TZL_MORVANE_MULT_ADD(parent, nullptr, 0);
    // The array parent, slice index and name are set after construction because the constructor
    // has no arguments for them; index and name are what tell elements with the same parent apart.
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_MORVANE_MULT_ADD::get_version(NBL_VERSION_MAP &versions) { get_tzl_morvane_mult_add_version(versions); }

void TZL_MORVANE_MULT_ADD::get_inheritable()
{
    // A temporary child is built without a parent just to be questioned about what it inherits.
    // The unique_ptr frees it when the function ends, so tell_inheritable has to finish with it
    // before then.
    std::unique_ptr<TZL_MORVANE_MULT_ADD_RTL> rtl(new TZL_MORVANE_MULT_ADD_RTL(nullptr, nullptr, 0));
    tell_inheritable(*rtl);
}

// The module is written as an instance of a Verilog model, also where MHDL
// is asked for.
void TZL_MORVANE_MULT_ADD::customize_declaration_from_parameters() { set_mhdl_unsupported(true); }

// Produces the module body in a fixed order: check, build the child, set its parameters, connect
// its ports, write. Each step relies on the one before it.
void TZL_MORVANE_MULT_ADD::rtl_body(std::ostream &out)
{
    // The check posts its messages itself and returns true for a refusal, hence the negation. It
    // comes before the child is built so that the refusal is raised first. The two rules that only
    // report leave the result false, and generation goes on past them.
    nbl_assert_check(!ports_parameters_legality_check(), __LINE__, SOURCE);

    // The child takes this generator as its parent, which makes it part of the module being
    // written. It is created with new and not deleted in this function, so it must not be held in
    // a smart pointer here.
    TZL_MORVANE_MULT_ADD_RTL *rtl = new TZL_MORVANE_MULT_ADD_RTL(this, nullptr, 0);
    nbl_assert_check(rtl != nullptr, __LINE__, SOURCE);

    // Each value is read from this generator and assigned under the same name on the child. For
    // example, width_a is an integer here and ends up in parameter_integer("width_a") of the
    // child.
    for (const char *name : HANDED_ON) {
        const bool family = std::string(name) == "selected_device_family";
        // This one name has its source elsewhere: selected_device_family reads DEVICE_FAMILY,
        // while the other names are looked up as they stand. A lookup that returns null sets
        // nothing, and the child keeps its own default for that name.
        NBL_PARAMETER *source = family ? &DEVICE_FAMILY : get_parameter_object(name);
        // The kind test decides which cast is valid, since a static_cast does no checking at run
        // time. Whatever is not an integer parameter is treated as a string parameter.
        if (source && source->is_integer_parameter())
            rtl->parameter_integer(name) = static_cast<NBL_PARAMETER_INTEGER *>(source)->get_value();
        else if (source)
            rtl->parameter_string(name) = static_cast<NBL_PARAMETER_STRING *>(source)->get_value();
    }

    // Wiring follows the table from top to bottom, so the order of the assignments is the order of
    // its rows.
    for (const WIRED_PORT &wired : WIRED) {
        NBL_PORT &mine = port(wired.name);
        // Unused ports are skipped on both sides, which leaves the matching child port unconnected
        // and free to take its default.
        if (!mine.is_used())
            continue;
        // The assignment target is the driven side. For result the module's port receives the
        // child's port; for dataa the child's port receives the module's.
        if (wired.output)
            mine = rtl->port(wired.name);
        else
            rtl->port(wired.name) = mine;
    }

    // Writing comes last because it has to see the child with its parameters and connections
    // complete.
    dump_hdl(out);
}
