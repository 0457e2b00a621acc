// Korvel logic cell: parameters, ports, version and resources.
#include "tzl_korvel.h"

#include <vector>

#include "cell_model.h"

using namespace tzl_cell_model;

void get_tzl_korvel_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_korvel"] = TZL_KORVEL_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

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
    NBL_PORT_INPUT *inputs[] = {&clk_in,    &lut_a,        &lut_b,    &lut_c,        &lut_d,
                                &async_clear, &async_load, &sync_clear, &sync_load, &clock_enable,
                                &carry_in,  &operation_in, &cascade_in};
    for (NBL_PORT_INPUT *port : inputs)
        port->set_default_port_value(0);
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

void TZL_KORVEL_LCELL::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_KORVEL_LCELL *cell = new TZL_KORVEL_LCELL(parent, nullptr, 0);
    cell->set_array_parent(parent);
    cell->set_slice_index(index);
    cell->set_instance_name(name);
}

void TZL_KORVEL_LCELL::get_version(NBL_VERSION_MAP &versions) { get_tzl_korvel_version(versions); }

int TZL_KORVEL_LCELL::get_resource_unit(std::string &unit)
{
    unit = "lut";
    return 1;
}

// Simulation model: the table outputs of each cell, and the value its
// register settles to while the inputs hold (unchanged while the clock is
// disabled).
bool TZL_KORVEL_LCELL::evaluate_model(NBL_SIMULATOR *simulator)
{
    MLIB_UINTEGER table(0xFFFF, 16);
    if (TRUTH_TABLE.is_used())
        table.set_value_from_hex_string(TRUTH_TABLE.get_value(true).c_str());
    bool arith = nbl_equal_nocase(OPERATION_MODE.get_value(true), "ARITHMETIC");
    bool sync = nbl_equal_nocase(SYNCH_MODE.get_value(true), "ON");
    bool cin = nbl_equal_nocase(SUM_LUTC_INPUT.get_value(true), "CIN");
    int n = cells_of(comb_out);
    MLIB_UINTEGER state = simulator->get_port_value(reg_out.get_name());
    std::vector<int> comb(n), carry(n), reg(n);
    for (int i = 0; i < n; ++i) {
        int a = bit_xor(input_bit(simulator, lut_a, i), input_bit(simulator, operation_in, i));
        int b = input_bit(simulator, lut_b, i);
        int c = cin ? input_bit(simulator, carry_in, i) : input_bit(simulator, lut_c, i);
        int d = input_bit(simulator, lut_d, i);
        comb[i] = arith ? table_bit(table, {a, b, c, 1}) : table_bit(table, {a, b, c, d});
        carry[i] = arith ? table_bit(table, {a, b, c, 0}) : 0;
        unsigned bit = static_cast<unsigned>(i) < state.width() ? static_cast<unsigned>(i) : 0u;
        int held = state.is_x(static_cast<int>(bit), 0) ? -1 : static_cast<int>(state.bit(bit));
        int clear = input_bit(simulator, async_clear, i);
        int load = input_bit(simulator, async_load, i);
        int enable = input_bit(simulator, clock_enable, i);
        int sclear = sync ? input_bit(simulator, sync_clear, i) : 0;
        int sload = sync ? input_bit(simulator, sync_load, i) : 0;
        int data = input_bit(simulator, lut_c, i);
        if (clear == 1)
            reg[i] = 0;
        else if (clear < 0 || load < 0)
            reg[i] = -1;
        else if (load == 1)
            reg[i] = data;
        else if (enable == 0)
            reg[i] = held;
        else if (enable < 0 || sclear < 0)
            reg[i] = -1;
        else if (sclear == 1)
            reg[i] = 0;
        else if (sload < 0)
            reg[i] = -1;
        else
            reg[i] = sload == 1 ? data : comb[i];
    }
    set_output(simulator, comb_out, comb);
    set_output(simulator, carry_out, carry);
    set_output(simulator, reg_out, reg);
    return true;
}

void TZL_KORVEL_LCELL::initialize_model(NBL_SIMULATOR *simulator)
{
    set_output(simulator, reg_out, std::vector<int>(static_cast<size_t>(cells_of(reg_out)), 0));
}
