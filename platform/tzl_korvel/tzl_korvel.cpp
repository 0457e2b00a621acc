// Korvel logic cell: parameters, ports, version and resources.
#include "tzl_korvel.h"

// Records this library's stamp, then the base library's unless the map already has it, so several
// cell libraries can add to one map.
void get_tzl_korvel_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_korvel"] = TZL_KORVEL_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// Builds one cell, or an array when count is positive. With a count of 0 the ports keep their
// declared widths, which is how create_self_copy makes a single cell.
TZL_KORVEL_LCELL::TZL_KORVEL_LCELL(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "korvel_lcell", parameters, count),
      OPERATION_MODE(this, "OPERATION_MODE", "NORMAL|ARITHMETIC", 0),
      SYNCH_MODE(this, "SYNCH_MODE", "OFF|ON", 0),
      SUM_LUTC_INPUT(this, "SUM_LUTC_INPUT", "DATAC|CIN", 0),
      TRUTH_TABLE(this, "TRUTH_TABLE", "", -1),
      clk_in(this, "clk_in"), lut_a(this, "lut_a"), lut_b(this, "lut_b"), lut_c(this, "lut_c"),
      lut_d(this, "lut_d"), async_clear(this, "async_clear"), async_load(this, "async_load"),
      sync_clear(this, "sync_clear"), sync_load(this, "sync_load"), clock_enable(this, "clock_enable"),
      carry_in(this, "carry_in"), operation_in(this, "operation_in"), cascade_in(this, "cascade_in"),
      comb_out(this, "comb_out"), reg_out(this, "reg_out"), carry_out(this, "carry_out")
{
    set_primitive();
    set_vhdl_primitive();
    dont_generate_file();
    disable_lpm_type_output();
    update_vhdl_library("korvel.korvel_components", true);
    set_instance_basename("lcell");
    process_port_widths();
    // Used for both the defaults and the widths, so a new input port has to be listed here to get
    // either.
    NBL_PORT_INPUT *inputs[] = {&clk_in,    &lut_a,        &lut_b,    &lut_c,        &lut_d,
                                &async_clear, &async_load, &sync_clear, &sync_load, &clock_enable,
                                &carry_in,  &operation_in, &cascade_in};
    for (NBL_PORT_INPUT *port : inputs)
        port->set_default_port_value(0);
    // The loop above has set these two to 0 as well, so the lines that raise them to 1 must come
    // after it.
    clock_enable.set_default_port_value(1);
    cascade_in.set_default_port_value(1);
    if (count > 0) {
        for (NBL_PORT_INPUT *port : inputs)
            port->set_width_safe(count, false);
        NBL_PORT_OUTPUT *outputs[] = {&comb_out, &reg_out, &carry_out};
        for (NBL_PORT_OUTPUT *port : outputs)
            port->set_width_safe(count, false);
    }
}

TZL_KORVEL_LCELL::~TZL_KORVEL_LCELL() = default;

// The copy takes neither the parameter text nor the count of this cell. It is not stored or
// returned here; parent is the one object it is handed to.
void TZL_KORVEL_LCELL::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_KORVEL_LCELL *cell = new TZL_KORVEL_LCELL(parent, nullptr, 0);
    cell->set_array_parent(parent);
    (void)index;
    cell->set_instance_name(name);
}

void TZL_KORVEL_LCELL::get_version(NBL_VERSION_MAP &versions) { get_tzl_korvel_version(versions); }

// Gives the unit's name through the argument and the amount as the result, which stays 1 even for
// an array.
int TZL_KORVEL_LCELL::get_resource_unit(std::string &unit)
{
    unit = "lut";
    return 1;
}
