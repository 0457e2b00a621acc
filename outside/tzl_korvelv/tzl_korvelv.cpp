// Korvel V DSP block: parameters, ports and version.
#include "tzl_korvelv.h"

namespace {

// Builds the Korvel V DSP block as a library primitive with its parameters, ports and open-input
// defaults, and defines the flash-access cell on top of a shared base class. Both cells report
// their version through get_tzl_korvelv_version. The DSP block is configured entirely in its
// constructor, which create_self_copy runs again for each copy.
const char *const BOOLEAN_CHOICES = "false|true";

}  // namespace

void get_tzl_korvelv_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_korvelv"] = TZL_KORVELV_BUILD_STAMP;
    // Checking first lets several cells fill one map without entering the base library again.
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// Operand and result ports take their widths from parameters looked up by name, so "ax_width" must
// match in both places. The chain ports are fixed at 64 bits.
TZL_KORVELV_MAC::TZL_KORVELV_MAC(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "korvelv_mac", parameters, count),
      ax_width(this, "ax_width", 18), ay_width(this, "ay_width", 18),
      ay_use_scan_in(this, "ay_use_scan_in", "false", 0), bx_width(this, "bx_width", 18),
      by_width(this, "by_width", 18), by_use_scan_in(this, "by_use_scan_in", "false", 0),
      result_a_width(this, "result_a_width", 64), operation_mode(this, "operation_mode", "m36x36_dynamic", 0),
      chain_position(this, "chain_position", 0), ax_clock(this, "ax_clock", "0", 0),
      ay_clock(this, "ay_clock", "0", 0), bx_clock(this, "bx_clock", "0", 0), by_clock(this, "by_clock", "0", 0),
      complex_clock(this, "complex_clock", "0", 0), output_clock(this, "output_clock", "0", 0),
      ax_signed(this, "ax_signed", BOOLEAN_CHOICES, 0), ay_signed(this, "ay_signed", BOOLEAN_CHOICES, 0),
      bx_signed(this, "bx_signed", BOOLEAN_CHOICES, 0), by_signed(this, "by_signed", BOOLEAN_CHOICES, 0),
      clk(this, "clk"), ena(this, "ena"), aclr(this, "aclr"), complex(this, "complex"),
      ax(this, "ax", "ax_width"), ay(this, "ay", "ay_width"), bx(this, "bx", "bx_width"), by(this, "by", "by_width"),
      chainin(this, "chainin", 64), resulta(this, "resulta", "result_a_width"), chainout(this, "chainout", 64)
{
    set_primitive();
    set_vhdl_primitive();
    dont_generate_file();
    disable_lpm_type_output();
    update_vhdl_library("korvelv.korvelv_components", true);
    set_instance_basename("mac");
    // Turns the width parameters into port widths; with the defaults, ax becomes 18 bits and
    // resulta 64.
    process_port_widths();
    for (NBL_PORT_INPUT *port : {&clk, &aclr, &complex, &ax, &ay, &bx, &by, &chainin})
        port->set_default_port_value(0);
    // ena is kept out of the loop above because an open enable must read 1, or the block would
    // never be clocked.
    ena.set_default_port_value(1);
}

TZL_KORVELV_MAC::~TZL_KORVELV_MAC() = default;

void TZL_KORVELV_MAC::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // No parameter texts are passed, so the copy starts from the defaults. The pointer is not
    // returned or kept here, which leaves the parent as the only link to it.
    TZL_KORVELV_MAC *copy = new TZL_KORVELV_MAC(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_KORVELV_MAC::get_version(NBL_VERSION_MAP &versions) { get_tzl_korvelv_version(versions); }

// Adds no members or settings of its own; the base class receives the cell name and the VHDL
// component library and does the rest.
TZL_KORVELV_ASMIBLOCK::TZL_KORVELV_ASMIBLOCK(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_ASMI_ATOM_FOUR_LINES(parent, "korvelv_asmiblock", parameters, count, "korvelv.korvelv_components", 1)
{
}

TZL_KORVELV_ASMIBLOCK::~TZL_KORVELV_ASMIBLOCK() = default;

TZL_ASMI_ATOM_COPY(TZL_KORVELV_ASMIBLOCK)

void TZL_KORVELV_ASMIBLOCK::get_version(NBL_VERSION_MAP &versions) { get_tzl_korvelv_version(versions); }
