// Device cells of the Pendra II family.
//
// TZL_PENDRAII_LCELL_COMB: a combinational cell with a 16-bit table
// (TRUTH_TABLE, "0x" and four hexadecimal digits, bit 15 first). c is
// carry_in when SUM_LUTC_INPUT is "CIN" (either case), lut_c otherwise:
//   comb_out  = table[8d + 4c + 2b + a];
//   carry_out = table[4c + 2b + a] (the lower half).
//
// TZL_PENDRAII_LCELL_FF: a register; async_clear forces 0 at once; on a
// rising clk_in edge with clock_enable 1 it stores 0 on sync_clear, else
// sync_data on sync_load, else data_in; it powers up at 0 and has no
// asynchronous load. reg_cascade_in has no effect in simulation.
//
// Both are primitives instantiated as the library cells
// "pendraii_lcell_comb" and "pendraii_lcell_ff" (VHDL component library
// pendraii.pendraii_components); a count N makes an array of N cells.
#ifndef TZL_PENDRAII_H
class NBL_SIMULATOR;

#define TZL_PENDRAII_H

#include <string>

#include "nbl_generator.h"
#include "tzl_asmi_atom.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "nbl_vector.h"

#define TZL_PENDRAII_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_pendraii_version(NBL_VERSION_MAP &versions);

class TZL_PENDRAII_LCELL_COMB : public NBL_GENERATOR {
public:
    TZL_PENDRAII_LCELL_COMB(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_PENDRAII_LCELL_COMB() override;

    TZL_PENDRAII_LCELL_COMB &operator[](int index)
    {
        return static_cast<TZL_PENDRAII_LCELL_COMB &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    // The library cell's name.
    std::string get_entity_name() const override
    {
        return get_external_entity_name().empty() ? get_name() : get_external_entity_name();
    }
    int get_resource_unit(std::string &unit) override;
    bool evaluate_model(NBL_SIMULATOR *simulator) override;

    NBL_PARAMETER_VECTOR TRUTH_TABLE;
    NBL_PARAMETER_STRING SUM_LUTC_INPUT;

    NBL_PORT_INPUT lut_a;
    NBL_PORT_INPUT lut_b;
    NBL_PORT_INPUT lut_c;
    NBL_PORT_INPUT lut_d;
    NBL_PORT_INPUT carry_in;
    NBL_PORT_OUTPUT comb_out;
    NBL_PORT_OUTPUT carry_out;

private:
    TZL_PENDRAII_LCELL_COMB(const TZL_PENDRAII_LCELL_COMB &) = delete;
    TZL_PENDRAII_LCELL_COMB &operator=(const TZL_PENDRAII_LCELL_COMB &) = delete;
};

class TZL_PENDRAII_LCELL_FF : public NBL_GENERATOR {
public:
    TZL_PENDRAII_LCELL_FF(NBL_GENERATOR *parent = nullptr, int count = 0);
    ~TZL_PENDRAII_LCELL_FF() override;

    TZL_PENDRAII_LCELL_FF &operator[](int index)
    {
        return static_cast<TZL_PENDRAII_LCELL_FF &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    // The library cell's name.
    std::string get_entity_name() const override
    {
        return get_external_entity_name().empty() ? get_name() : get_external_entity_name();
    }
    int get_resource_unit(std::string &unit) override;
    bool evaluate_model(NBL_SIMULATOR *simulator) override;
    void initialize_model(NBL_SIMULATOR *simulator) override;
    using NBL_GENERATOR::set_instance_basename;

    NBL_PARAMETER_STRING POWER_UP;
    NBL_PARAMETER_STRING X_ON_VIOLATION;
    NBL_PARAMETER_STRING REGISTER_CASCADE_MODE;

    NBL_PORT_INPUT data_in;
    NBL_PORT_INPUT clk_in;
    NBL_PORT_INPUT async_clear;
    NBL_PORT_INPUT sync_clear;
    NBL_PORT_INPUT sync_load;
    NBL_PORT_INPUT clock_enable;
    NBL_PORT_INPUT sync_data;
    NBL_PORT_INPUT reg_cascade_in;
    NBL_PORT_OUTPUT reg_out;

private:
    TZL_PENDRAII_LCELL_FF(const TZL_PENDRAII_LCELL_FF &) = delete;
    TZL_PENDRAII_LCELL_FF &operator=(const TZL_PENDRAII_LCELL_FF &) = delete;
};

// The active-serial block (library cell "pendraii_asmiblock"; ports in
// tzl_asmi_atom.h).
class TZL_PENDRAII_ASMIBLOCK : public TZL_ASMI_ATOM_ONE_LINE {
    TZL_ASMI_ATOM_MEMBERS(TZL_PENDRAII_ASMIBLOCK)
};

#endif
