// The Korvel DSP multiply-accumulate atoms: parameters, ports and version.
#include "tzl_korvel_mac.h"

namespace {

const char *const SELECTIONS = "unused|0|1|2|3";
// On the Korvel block the seven extra output registers of the Brellin-class
// block do not exist.
const char *const EXTRA_OUTPUT_SELECTIONS = "none|unused|0|1|2|3";

}  // namespace

TZL_KORVEL_MAC_MULT::TZL_KORVEL_MAC_MULT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "korvel_mac_mult", parameters, count),
      dataa_width(this, "dataa_width", 18), datab_width(this, "datab_width", 18),
      dataa_clock(this, "dataa_clock", SELECTIONS, 0), datab_clock(this, "datab_clock", SELECTIONS, 0),
      signa_clock(this, "signa_clock", SELECTIONS, 0), signb_clock(this, "signb_clock", SELECTIONS, 0),
      output_clock(this, "output_clock", SELECTIONS, 0), round_clock(this, "round_clock", SELECTIONS, 0),
      saturate_clock(this, "saturate_clock", SELECTIONS, 0), dataa_clear(this, "dataa_clear", SELECTIONS, 0),
      datab_clear(this, "datab_clear", SELECTIONS, 0), signa_clear(this, "signa_clear", SELECTIONS, 0),
      signb_clear(this, "signb_clear", SELECTIONS, 0), output_clear(this, "output_clear", SELECTIONS, 0),
      round_clear(this, "round_clear", SELECTIONS, 0), saturate_clear(this, "saturate_clear", SELECTIONS, 0),
      bypass_multiplier(this, "bypass_multiplier", "no|yes", 0),
      dataa(this, "dataa", "dataa_width"), datab(this, "datab", "datab_width"), signa(this, "signa", 0),
      signb(this, "signb", 0), scanina(this, "scanina", "dataa_width"), scaninb(this, "scaninb", "datab_width"),
      sourcea(this, "sourcea", 0), sourceb(this, "sourceb", 0), round(this, "round", 0),
      saturate(this, "saturate", 0), clk(this, "clk", 4), ena(this, "ena", 4), aclr(this, "aclr", 4),
      dataout(this, "dataout", "dataa_width+datab_width"), scanouta(this, "scanouta", "dataa_width"),
      scanoutb(this, "scanoutb", "datab_width")
{
    set_primitive();
    set_vhdl_primitive();
    dont_generate_file();
    disable_lpm_type_output();
    update_vhdl_library("korvel.korvel_components", true);
    set_instance_basename("mac_mult");
    for (NBL_PORT_INPUT *port : {&dataa, &datab, &signa, &signb, &scanina, &scaninb, &sourcea, &sourceb, &round,
                                 &saturate, &clk, &aclr})
        port->set_default_port_value(0);
    ena.set_default_port_value(1);
}

TZL_KORVEL_MAC_MULT::~TZL_KORVEL_MAC_MULT() = default;

void TZL_KORVEL_MAC_MULT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_KORVEL_MAC_MULT *copy = new TZL_KORVEL_MAC_MULT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_KORVEL_MAC_MULT::get_version(NBL_VERSION_MAP &versions) { get_tzl_korvel_version(versions); }

int TZL_KORVEL_MAC_MULT::get_resource_unit(std::string &unit)
{
    unit = "dsp_mult";
    return 1;
}

TZL_KORVEL_MAC_OUT::TZL_KORVEL_MAC_OUT(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "korvel_mac_out", parameters, count),
      operation_mode(this, "operation_mode", "accumulator", 0),
      multiplier1_direction(this, "multiplier1_direction", "add|sub", 0),
      multiplier3_direction(this, "multiplier3_direction", "add|sub", 0),
      accum_direction(this, "accum_direction", "add|sub", 0), dataa_width(this, "dataa_width", 1),
      datab_width(this, "datab_width", 1), datac_width(this, "datac_width", 1), datad_width(this, "datad_width", 1),
      dataout_width(this, "dataout_width", 52), addnsub0_clock(this, "addnsub0_clock", SELECTIONS, 0),
      zeroacc_clock(this, "zeroacc_clock", SELECTIONS, 0), signa_clock(this, "signa_clock", SELECTIONS, 0),
      signb_clock(this, "signb_clock", SELECTIONS, 0), output_clock(this, "output_clock", SELECTIONS, 0),
      output1_clock(this, "output1_clock", EXTRA_OUTPUT_SELECTIONS, 0),
      output2_clock(this, "output2_clock", EXTRA_OUTPUT_SELECTIONS, 0),
      output3_clock(this, "output3_clock", EXTRA_OUTPUT_SELECTIONS, 0),
      output4_clock(this, "output4_clock", EXTRA_OUTPUT_SELECTIONS, 0),
      output5_clock(this, "output5_clock", EXTRA_OUTPUT_SELECTIONS, 0),
      output6_clock(this, "output6_clock", EXTRA_OUTPUT_SELECTIONS, 0),
      output7_clock(this, "output7_clock", EXTRA_OUTPUT_SELECTIONS, 0),
      addnsub0_clear(this, "addnsub0_clear", SELECTIONS, 0), zeroacc_clear(this, "zeroacc_clear", SELECTIONS, 0),
      signa_clear(this, "signa_clear", SELECTIONS, 0), signb_clear(this, "signb_clear", SELECTIONS, 0),
      output_clear(this, "output_clear", SELECTIONS, 0),
      addnsub0_pipeline_clock(this, "addnsub0_pipeline_clock", SELECTIONS, 0),
      zeroacc_pipeline_clock(this, "zeroacc_pipeline_clock", SELECTIONS, 0),
      signa_pipeline_clock(this, "signa_pipeline_clock", SELECTIONS, 0),
      signb_pipeline_clock(this, "signb_pipeline_clock", SELECTIONS, 0),
      addnsub0_pipeline_clear(this, "addnsub0_pipeline_clear", SELECTIONS, 0),
      zeroacc_pipeline_clear(this, "zeroacc_pipeline_clear", SELECTIONS, 0),
      signa_pipeline_clear(this, "signa_pipeline_clear", SELECTIONS, 0),
      signb_pipeline_clear(this, "signb_pipeline_clear", SELECTIONS, 0),
      multiplier01_clock(this, "multiplier01_clock", SELECTIONS, 0),
      multiplier01_clear(this, "multiplier01_clear", SELECTIONS, 0),
      multiplier23_clock(this, "multiplier23_clock", SELECTIONS, 0),
      multiplier23_clear(this, "multiplier23_clear", SELECTIONS, 0),
      round0_clock(this, "round0_clock", SELECTIONS, 0), round0_clear(this, "round0_clear", SELECTIONS, 0),
      round0_pipeline_clock(this, "round0_pipeline_clock", SELECTIONS, 0),
      round0_pipeline_clear(this, "round0_pipeline_clear", SELECTIONS, 0),
      saturate_clock(this, "saturate_clock", SELECTIONS, 0), saturate_clear(this, "saturate_clear", SELECTIONS, 0),
      saturate_pipeline_clock(this, "saturate_pipeline_clock", SELECTIONS, 0),
      saturate_pipeline_clear(this, "saturate_pipeline_clear", SELECTIONS, 0),
      multabsaturate_clock(this, "multabsaturate_clock", SELECTIONS, 0),
      multabsaturate_clear(this, "multabsaturate_clear", SELECTIONS, 0),
      multabsaturate_pipeline_clock(this, "multabsaturate_pipeline_clock", SELECTIONS, 0),
      multabsaturate_pipeline_clear(this, "multabsaturate_pipeline_clear", SELECTIONS, 0),
      round_mode(this, "round_mode", "nearest_integer|nearest_even", 0), round_width(this, "round_width", 15),
      saturate_mode(this, "saturate_mode", "asymmetric|symmetric", 0), saturate_width(this, "saturate_width", 1),
      dataa(this, "dataa", "dataa_width"), datab(this, "datab", "datab_width"), datac(this, "datac", "datac_width"),
      datad(this, "datad", "datad_width"), signa(this, "signa", 0), signb(this, "signb", 0),
      zeroacc(this, "zeroacc", 0), addnsub0(this, "addnsub0", 0), round0(this, "round0", 0),
      saturate(this, "saturate", 0), multabsaturate(this, "multabsaturate", 0), clk(this, "clk", 4),
      ena(this, "ena", 4), aclr(this, "aclr", 4), dataout(this, "dataout", "dataout_width"),
      accoverflow(this, "accoverflow", 0)
{
    set_primitive();
    set_vhdl_primitive();
    dont_generate_file();
    disable_lpm_type_output();
    update_vhdl_library("korvel.korvel_components", true);
    set_instance_basename("mac_out");
    for (NBL_PORT_INPUT *port : {&dataa, &datab, &datac, &datad, &signa, &signb, &zeroacc, &round0, &saturate,
                                 &multabsaturate, &clk, &aclr})
        port->set_default_port_value(0);
    addnsub0.set_default_port_value(1);
    ena.set_default_port_value(1);
}

TZL_KORVEL_MAC_OUT::~TZL_KORVEL_MAC_OUT() = default;

void TZL_KORVEL_MAC_OUT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_KORVEL_MAC_OUT *copy = new TZL_KORVEL_MAC_OUT(parent, nullptr, 0);
    copy->set_array_parent(parent);
    copy->set_slice_index(index);
    copy->set_instance_name(name);
}

void TZL_KORVEL_MAC_OUT::get_version(NBL_VERSION_MAP &versions) { get_tzl_korvel_version(versions); }

int TZL_KORVEL_MAC_OUT::get_resource_unit(std::string &unit)
{
    unit = "dsp_out";
    return 1;
}
