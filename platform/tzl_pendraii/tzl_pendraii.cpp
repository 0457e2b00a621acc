// Pendra II cells: parameters, ports, version and resources.
#include "tzl_pendraii.h"

#include <vector>

namespace {

// Every port of an array of count cells is count bits wide.
void widen(const std::vector<NBL_PORT *> &ports, int count)
{
    // A count of 0 or less leaves the declared widths alone; both create_self_copy methods depend
    // on this when they pass 0.
    if (count > 0)
        for (NBL_PORT *port : ports)
            port->set_width_safe(count, false);
}

}  // namespace

// Both cell classes report through this function. The base library's entry is added only if
// another library has not put it in the map yet.
void get_tzl_pendraii_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_pendraii"] = TZL_PENDRAII_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// The combinational cell: a positive count turns it into an array with ports count bits wide.
TZL_PENDRAII_LCELL_COMB::TZL_PENDRAII_LCELL_COMB(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "pendraii_lcell_comb", parameters, count), TRUTH_TABLE(this, "TRUTH_TABLE", 0, 16),
      SUM_LUTC_INPUT(this, "SUM_LUTC_INPUT", "DATAC|CIN", 0), lut_a(this, "lut_a"), lut_b(this, "lut_b"),
      lut_c(this, "lut_c"), lut_d(this, "lut_d"), carry_in(this, "carry_in"), comb_out(this, "comb_out"),
      carry_out(this, "carry_out")
{
    set_primitive();
    set_vhdl_primitive();
    dont_generate_file();
    disable_lpm_type_output();
    update_vhdl_library("pendraii.pendraii_components", true);
    set_instance_basename("lcell_comb");
    process_port_widths();
    for (NBL_PORT_INPUT *port : {&lut_a, &lut_b, &lut_c, &lut_d, &carry_in})
        port->set_default_port_value(0);
    // Inputs and outputs go in one list because widen takes pointers to their common base. A port
    // left out would keep its declared width while the others grow to count bits.
    widen({&lut_a, &lut_b, &lut_c, &lut_d, &carry_in, &comb_out, &carry_out}, count);
}

TZL_PENDRAII_LCELL_COMB::~TZL_PENDRAII_LCELL_COMB() = default;

// Makes a single cell with default parameters, then attaches and names it, since the constructor
// takes no name.
void TZL_PENDRAII_LCELL_COMB::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_PENDRAII_LCELL_COMB *cell = new TZL_PENDRAII_LCELL_COMB(parent, nullptr, 0);
    cell->set_array_parent(parent);
    (void)index;
    cell->set_instance_name(name);
}

void TZL_PENDRAII_LCELL_COMB::get_version(NBL_VERSION_MAP &versions) { get_tzl_pendraii_version(versions); }

// The amount is fixed at 1 and does not grow with the count.
int TZL_PENDRAII_LCELL_COMB::get_resource_unit(std::string &unit)
{
    unit = "lut";
    return 1;
}

// The register cell. Unlike the combinational one it takes no parameter text and passes an empty
// one to the base class, so its parameters start from the defaults given here.
TZL_PENDRAII_LCELL_FF::TZL_PENDRAII_LCELL_FF(NBL_GENERATOR *parent, int count)
    : NBL_GENERATOR(parent, "pendraii_lcell_ff", "", count), POWER_UP(this, "POWER_UP", "LOW|HIGH", 0),
      X_ON_VIOLATION(this, "X_ON_VIOLATION", "ON|OFF", 0),
      REGISTER_CASCADE_MODE(this, "REGISTER_CASCADE_MODE", "OFF|ON", 0), data_in(this, "data_in"),
      clk_in(this, "clk_in"), async_clear(this, "async_clear"), sync_clear(this, "sync_clear"),
      sync_load(this, "sync_load"), clock_enable(this, "clock_enable"), sync_data(this, "sync_data"),
      reg_cascade_in(this, "reg_cascade_in"), reg_out(this, "reg_out")
{
    set_primitive();
    set_vhdl_primitive();
    dont_generate_file();
    disable_lpm_type_output();
    update_vhdl_library("pendraii.pendraii_components", true);
    set_instance_basename("lcell_ff");
    process_port_widths();
    for (NBL_PORT_INPUT *port :
         {&data_in, &clk_in, &async_clear, &sync_clear, &sync_load, &clock_enable, &sync_data, &reg_cascade_in})
        port->set_default_port_value(0);
    // Must follow the loop, which has just set the enable to 0 with the other inputs.
    clock_enable.set_default_port_value(1);
    // Repeats the inputs of the loop above and adds the output, so a new input port belongs in
    // both lists.
    widen({&data_in, &clk_in, &async_clear, &sync_clear, &sync_load, &clock_enable, &sync_data, &reg_cascade_in,
           &reg_out},
          count);
}

TZL_PENDRAII_LCELL_FF::~TZL_PENDRAII_LCELL_FF() = default;

// As for the combinational cell, the copy starts from default parameters and a count of 0.
void TZL_PENDRAII_LCELL_FF::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_PENDRAII_LCELL_FF *cell = new TZL_PENDRAII_LCELL_FF(parent, 0);
    cell->set_array_parent(parent);
    (void)index;
    cell->set_instance_name(name);
}

void TZL_PENDRAII_LCELL_FF::get_version(NBL_VERSION_MAP &versions) { get_tzl_pendraii_version(versions); }

// Counted as "reg", apart from the "lut" of the combinational cell.
int TZL_PENDRAII_LCELL_FF::get_resource_unit(std::string &unit)
{
    unit = "reg";
    return 1;
}
