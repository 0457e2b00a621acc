// Brellin cells: parameters, ports, version and resources.
#include "tzl_korvelii.h"

#include <vector>

#include "cell_model.h"

using namespace tzl_cell_model;

// Shared by the cells of this library, so they all report one stamp; calling it repeatedly on a
// map just rewrites the same entry.
void get_tzl_korvelii_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_korvelii"] = TZL_KORVELII_BUILD_STAMP;
    // Skips the framework's entry when another cell or library has already put it in the map.
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

// Marks the cell as a library primitive with no file of its own, then sets up its ports. The mask
// is 64 bits wide and starts at 0.
TZL_BRELLIN_LCELL_COMB::TZL_BRELLIN_LCELL_COMB(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "brellin_lcell_comb", parameters, count), TRUTH_TABLE(this, "TRUTH_TABLE", 0, 64),
      SHARED_ARITH(this, "SHARED_ARITH", "OFF|ON", 0), EXTENDED_LUT(this, "EXTENDED_LUT", "OFF|ON", 0),
      lut_a(this, "lut_a"), lut_b(this, "lut_b"), lut_c(this, "lut_c"), lut_d(this, "lut_d"), lut_e(this, "lut_e"),
      lut_f(this, "lut_f"), lut_g(this, "lut_g"), carry_in(this, "carry_in"), share_in(this, "share_in"),
      comb_out(this, "comb_out"), sum_out(this, "sum_out"), carry_out(this, "carry_out"),
      share_out(this, "share_out")
{
    set_primitive();
    set_vhdl_primitive();
    dont_generate_file();
    disable_lpm_type_output();
    update_vhdl_library("korvelii.korvelii_components", true);
    set_instance_basename("lcell_comb");
    process_port_widths();
    std::vector<NBL_PORT_INPUT *> inputs = {&lut_a, &lut_b, &lut_c, &lut_d, &lut_e,
                                            &lut_f, &lut_g, &carry_in, &share_in};
    // An open table input then counts as 0 in the table index, and an open carry_in or share_in
    // adds nothing.
    for (NBL_PORT_INPUT *port : inputs)
        port->set_default_port_value(0);
    // Each port must be listed: evaluate_model reads bit i of the inputs and writes bit i of the
    // outputs for cell i of an array.
    widen({&lut_a, &lut_b, &lut_c, &lut_d, &lut_e, &lut_f, &lut_g, &carry_in, &share_in, &comb_out, &sum_out,
           &carry_out, &share_out},
          count);
}

TZL_BRELLIN_LCELL_COMB::~TZL_BRELLIN_LCELL_COMB() = default;

// Makes one element of an array. The count of 0 keeps the copy from being an array again, and the
// array parent and slice index tell which element it stands for.
void TZL_BRELLIN_LCELL_COMB::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_BRELLIN_LCELL_COMB *cell = new TZL_BRELLIN_LCELL_COMB(parent, nullptr, 0);
    cell->set_array_parent(parent);
    cell->set_slice_index(index);
    cell->set_instance_name(name);
}

void TZL_BRELLIN_LCELL_COMB::get_version(NBL_VERSION_MAP &versions) { get_tzl_korvelii_version(versions); }

int TZL_BRELLIN_LCELL_COMB::get_resource_unit(std::string &unit)
{
    unit = "lut";
    return 1;
}

// Unlike the table cell it takes no parameter text, so settings are assigned to the members after
// construction.
TZL_BRELLIN_LCELL_FF::TZL_BRELLIN_LCELL_FF(NBL_GENERATOR *parent, int count)
    : NBL_GENERATOR(parent, "brellin_lcell_ff", "", count), POWER_UP(this, "POWER_UP", "LOW|HIGH", 0),
      X_ON_VIOLATION(this, "X_ON_VIOLATION", "ON|OFF", 0), data_in(this, "data_in"), clk_in(this, "clk_in"),
      async_clear(this, "async_clear"), async_load(this, "async_load"), sync_clear(this, "sync_clear"),
      sync_load(this, "sync_load"), clock_enable(this, "clock_enable"), load_data(this, "load_data"),
      reg_out(this, "reg_out")
{
    set_primitive();
    set_vhdl_primitive();
    dont_generate_file();
    disable_lpm_type_output();
    update_vhdl_library("korvelii.korvelii_components", true);
    set_instance_basename("lcell_ff");
    process_port_widths();
    std::vector<NBL_PORT_INPUT *> inputs = {&data_in,   &clk_in,    &async_clear,  &async_load,
                                            &sync_clear, &sync_load, &clock_enable, &load_data};
    for (NBL_PORT_INPUT *port : inputs)
        port->set_default_port_value(0);
    // Has to follow the loop, which sets this port to 0 as well; with that default an open enable
    // would stop the register from loading.
    clock_enable.set_default_port_value(1);
    widen({&data_in, &clk_in, &async_clear, &async_load, &sync_clear, &sync_load, &clock_enable, &load_data,
           &reg_out},
          count);
}

TZL_BRELLIN_LCELL_FF::~TZL_BRELLIN_LCELL_FF() = default;

void TZL_BRELLIN_LCELL_FF::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_BRELLIN_LCELL_FF *cell = new TZL_BRELLIN_LCELL_FF(parent, 0);
    cell->set_array_parent(parent);
    cell->set_slice_index(index);
    cell->set_instance_name(name);
}

void TZL_BRELLIN_LCELL_FF::get_version(NBL_VERSION_MAP &versions) { get_tzl_korvelii_version(versions); }

int TZL_BRELLIN_LCELL_FF::get_resource_unit(std::string &unit)
{
    unit = "reg";
    return 1;
}

// Simulation models: the combinational outputs of each cell, and the value
// each register settles to.
bool TZL_BRELLIN_LCELL_COMB::evaluate_model(NBL_SIMULATOR *simulator)
{
    const MLIB_UINTEGER &table = TRUTH_TABLE.get_value();
    bool shared = nbl_equal_nocase(SHARED_ARITH.get_value(true), "ON");
    // The width of one output gives the number of cells, which relies on the constructor widening
    // all ports alike.
    int n = cells_of(sum_out);
    std::vector<int> comb(n), sum(n), carry(n), share(n);
    for (int i = 0; i < n; ++i) {
        int a = input_bit(simulator, lut_a, i), b = input_bit(simulator, lut_b, i);
        int c = input_bit(simulator, lut_c, i), d = input_bit(simulator, lut_d, i);
        int e = input_bit(simulator, lut_e, i), f = input_bit(simulator, lut_f, i);
        int cin = input_bit(simulator, carry_in, i);
        // The list starts with the lowest index bit, so {a, b, c, d, 0, 0} reaches bits 0 to 15
        // and a final 1 moves the lookup to bit 32 and up. With b, c and d at 1 and a at 0 the
        // lookups are bits 14 and 46.
        int first = table_bit(table, {a, b, c, d, 0, 0});
        int second_table = table_bit(table, {a, b, c, f, 0, 1});
        // A negative lookup result means no known bit and is passed on as -1; inverting it
        // directly would give 1 - (-1) = 2, which is no bit value.
        int second = shared ? input_bit(simulator, share_in, i) : second_table < 0 ? -1 : 1 - second_table;
        comb[i] = table_bit(table, {a, b, c, d, e, f});
        sum[i] = bit_xor(bit_xor(first, second), cin);
        carry[i] = majority(first, second, cin);
        // The share reads d as its fourth input where the second addend reads f, and is 0 without
        // shared arithmetic.
        share[i] = shared ? table_bit(table, {a, b, c, d, 0, 1}) : 0;
    }
    set_output(simulator, comb_out, comb);
    set_output(simulator, sum_out, sum);
    set_output(simulator, carry_out, carry);
    set_output(simulator, share_out, share);
    return true;
}

bool TZL_BRELLIN_LCELL_FF::evaluate_model(NBL_SIMULATOR *simulator)
{
    int n = cells_of(reg_out);
    // Read before anything is written, as it supplies the old value for cells that hold their
    // state.
    MLIB_UINTEGER state = simulator->get_port_value(reg_out.get_name());
    std::vector<int> reg(n);
    for (int i = 0; i < n; ++i) {
        // One load_data bit serves both the asynchronous and the synchronous load, hence it is
        // passed twice below. The arguments of settled_register are all plain bits, so the
        // compiler would not notice two of them swapped.
        int value = input_bit(simulator, load_data, i);
        reg[i] = settled_register(input_bit(simulator, async_clear, i), input_bit(simulator, async_load, i), value,
                                  input_bit(simulator, clock_enable, i), input_bit(simulator, sync_clear, i),
                                  input_bit(simulator, sync_load, i), value, input_bit(simulator, data_in, i),
                                  held_bit(state, i));
    }
    set_output(simulator, reg_out, reg);
    return true;
}

void TZL_BRELLIN_LCELL_FF::initialize_model(NBL_SIMULATOR *simulator)
{
    // Writes a 0 for each cell, giving the first evaluate_model call a defined state to read back.
    set_output(simulator, reg_out, std::vector<int>(static_cast<size_t>(cells_of(reg_out)), 0));
}

// The base class does the work; this type adds only its entity name and VHDL library, with the
// version supplied below.
TZL_KORVELII_ASMIBLOCK::TZL_KORVELII_ASMIBLOCK(NBL_GENERATOR *parent, const char *parameters, int count)
    : TZL_ASMI_ATOM_ONE_LINE(parent, "korvelii_asmiblock", parameters, count, "korvelii.korvelii_components")
{
}

TZL_KORVELII_ASMIBLOCK::~TZL_KORVELII_ASMIBLOCK() = default;

TZL_ASMI_ATOM_COPY(TZL_KORVELII_ASMIBLOCK)

void TZL_KORVELII_ASMIBLOCK::get_version(NBL_VERSION_MAP &versions) { get_tzl_korvelii_version(versions); }
