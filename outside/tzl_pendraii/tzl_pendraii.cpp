// Pendra II cells: parameters, ports, version and resources.
#include "tzl_pendraii.h"

#include <vector>

#include "cell_model.h"

using namespace tzl_cell_model;

void get_tzl_pendraii_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_pendraii"] = TZL_PENDRAII_BUILD_STAMP;
    // Guarded so that a map already filled by another library keeps its base entry, while this
    // library's stamp is always rewritten.
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// The parameters and ports register with this object through their own constructors; the body then
// marks the cell as a library primitive, for which no file is generated, and sizes the ports. A
// count above 0 makes an array, with bit i of each port belonging to cell i.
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
    // Inputs left open read 0, so a cell without a carry chain need not connect carry_in.
    for (NBL_PORT_INPUT *port : {&lut_a, &lut_b, &lut_c, &lut_d, &carry_in})
        port->set_default_port_value(0);
    // Inputs and outputs are widened together because evaluate_model uses one index for all of
    // them; a port missing from this list would no longer line up with its cell.
    widen({&lut_a, &lut_b, &lut_c, &lut_d, &carry_in, &comb_out, &carry_out}, count);
}

TZL_PENDRAII_LCELL_COMB::~TZL_PENDRAII_LCELL_COMB() = default;

// Makes the cell for one position of an array. It is built with count 0, so it is a single cell
// and not another array, and with no parameter text, so its parameters start at the constructor
// defaults.
void TZL_PENDRAII_LCELL_COMB::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_PENDRAII_LCELL_COMB *cell = new TZL_PENDRAII_LCELL_COMB(parent, nullptr, 0);
    cell->set_array_parent(parent);
    cell->set_slice_index(index);
    cell->set_instance_name(name);
}

void TZL_PENDRAII_LCELL_COMB::get_version(NBL_VERSION_MAP &versions) { get_tzl_pendraii_version(versions); }

// Reports one unit whatever the array count is.
int TZL_PENDRAII_LCELL_COMB::get_resource_unit(std::string &unit)
{
    unit = "lut";
    return 1;
}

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
    // Must come after the loop, which also sets this port to 0. In the other order an unconnected
    // enable would stay 0 and the register would never load.
    clock_enable.set_default_port_value(1);
    widen({&data_in, &clk_in, &async_clear, &sync_clear, &sync_load, &clock_enable, &sync_data, &reg_cascade_in,
           &reg_out},
          count);
}

TZL_PENDRAII_LCELL_FF::~TZL_PENDRAII_LCELL_FF() = default;

void TZL_PENDRAII_LCELL_FF::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_PENDRAII_LCELL_FF *cell = new TZL_PENDRAII_LCELL_FF(parent, 0);
    cell->set_array_parent(parent);
    cell->set_slice_index(index);
    cell->set_instance_name(name);
}

void TZL_PENDRAII_LCELL_FF::get_version(NBL_VERSION_MAP &versions) { get_tzl_pendraii_version(versions); }

int TZL_PENDRAII_LCELL_FF::get_resource_unit(std::string &unit)
{
    unit = "reg";
    return 1;
}

// Simulation models: the table outputs of each cell, and the value each
// register settles to.
bool TZL_PENDRAII_LCELL_COMB::evaluate_model(NBL_SIMULATOR *simulator)
{
    const MLIB_UINTEGER &table = TRUTH_TABLE.get_value();
    // The comparison ignores case, so "cin" works as well as the listed "CIN"; any other value
    // selects lut_c.
    bool cin = nbl_equal_nocase(SUM_LUTC_INPUT.get_value(true), "CIN");
    // A single cell has ports of width 0 but still needs one pass of the loop, so the count comes
    // from cells_of and not from the raw width.
    int n = cells_of(comb_out);
    std::vector<int> comb(n), carry(n);
    for (int i = 0; i < n; ++i) {
        int a = input_bit(simulator, lut_a, i), b = input_bit(simulator, lut_b, i);
        // Each cell reads its own carry_in bit. carry[i] is not passed on to cell i + 1 here, so a
        // ripple chain has to be wired through the ports.
        int c = cin ? input_bit(simulator, carry_in, i) : input_bit(simulator, lut_c, i);
        // The list runs from weight 1 to weight 8. For 0x5A90 with a = 1, b = 0, c = 0 and d = 1
        // the index is 9 and comb is 1; the carry lookup below uses index 1 and gives 0.
        comb[i] = table_bit(table, {a, b, c, input_bit(simulator, lut_d, i)});
        // The fixed 0 in place of lut_d keeps the lookup in the lower eight bits of the table.
        carry[i] = table_bit(table, {a, b, c, 0});
    }
    set_output(simulator, comb_out, comb);
    set_output(simulator, carry_out, carry);
    return true;
}

bool TZL_PENDRAII_LCELL_FF::evaluate_model(NBL_SIMULATOR *simulator)
{
    int n = cells_of(reg_out);
    // The stored bits live in the simulator as the value of reg_out, not in this object, so they
    // are read before set_output replaces them.
    MLIB_UINTEGER state = simulator->get_port_value(reg_out.get_name());
    std::vector<int> reg(n);
    for (int i = 0; i < n; ++i)
        reg[i] = settled_register(input_bit(simulator, async_clear, i), 0, 0, input_bit(simulator, clock_enable, i),
                                  input_bit(simulator, sync_clear, i), input_bit(simulator, sync_load, i),
                                  input_bit(simulator, sync_data, i), input_bit(simulator, data_in, i),
                                  held_bit(state, i));
    set_output(simulator, reg_out, reg);
    return true;
}

// Gives reg_out a defined 0 in each cell before the first evaluation, which reads that port back
// as the held state.
void TZL_PENDRAII_LCELL_FF::initialize_model(NBL_SIMULATOR *simulator)
{
    set_output(simulator, reg_out, std::vector<int>(static_cast<size_t>(cells_of(reg_out)), 0));
}

TZL_PENDRAII_ASMIBLOCK::TZL_PENDRAII_ASMIBLOCK(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_ASMI_ATOM_ONE_LINE(parent, "pendraii_asmiblock", parameters, count, "pendraii.pendraii_components")
{
}

TZL_PENDRAII_ASMIBLOCK::~TZL_PENDRAII_ASMIBLOCK() = default;

TZL_ASMI_ATOM_COPY(TZL_PENDRAII_ASMIBLOCK)

void TZL_PENDRAII_ASMIBLOCK::get_version(NBL_VERSION_MAP &versions) { get_tzl_pendraii_version(versions); }
