// Device cells of the Korvel II class (the Brellin cells).
//
// TZL_BRELLIN_LCELL_COMB: a combinational cell with a 64-bit table and an
// adder stage. With idx4 = 8d + 4c + 2b + a and idx4f = 8f + 4c + 2b + a
// (a to f the inputs lut_a to lut_f), F0 = table[idx4] and
// F2 = table[32 + idx4]:
//   comb_out  = table[32f + 16e + 8d + 4c + 2b + a];
//   SHARED_ARITH "OFF": the stage adds F0 and NOT table[32 + idx4f];
//   SHARED_ARITH "ON":  the stage adds F0 and share_in, and share_out = F2
//                      (0 when the mode is off);
//   sum_out = the two addends XOR carry_in, carry_out their majority with
//   carry_in.
// So with shared arithmetic a table whose F0 is the XOR and F2 the carry
// term of two or three operands makes a carry-save adder chain, and without
// it lut_f chooses per cell between adding nothing and adding 1 to lut_d.
//
// TZL_BRELLIN_LCELL_FF: a register; async_clear forces 0 at once and wins
// over async_load, which forces load_data at once; on a rising clk_in edge
// with clock_enable 1 it stores 0 on sync_clear, else load_data on
// sync_load, else data_in; it powers up at 0.
//
// Both are primitives instantiated as the library cells
// "brellin_lcell_comb" and "brellin_lcell_ff" (VHDL component library
// korvelii.korvelii_components); a count N makes an array of N cells.
#ifndef TZL_KORVELII_H
class NBL_SIMULATOR;

#define TZL_KORVELII_H

#include <string>

#include "nbl_generator.h"
#include "tzl_asmi_atom.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "nbl_vector.h"

#define TZL_KORVELII_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_korvelii_version(NBL_VERSION_MAP &versions);

class TZL_BRELLIN_LCELL_COMB : public NBL_GENERATOR {
public:
    TZL_BRELLIN_LCELL_COMB(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_BRELLIN_LCELL_COMB() override;

    TZL_BRELLIN_LCELL_COMB &operator[](int index)
    {
        return static_cast<TZL_BRELLIN_LCELL_COMB &>(NBL_GENERATOR::operator[](index));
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
    NBL_PARAMETER_STRING SHARED_ARITH;
    NBL_PARAMETER_STRING EXTENDED_LUT;

    NBL_PORT_INPUT lut_a;
    NBL_PORT_INPUT lut_b;
    NBL_PORT_INPUT lut_c;
    NBL_PORT_INPUT lut_d;
    NBL_PORT_INPUT lut_e;
    NBL_PORT_INPUT lut_f;
    NBL_PORT_INPUT lut_g;
    NBL_PORT_INPUT carry_in;
    NBL_PORT_INPUT share_in;
    NBL_PORT_OUTPUT comb_out;
    NBL_PORT_OUTPUT sum_out;
    NBL_PORT_OUTPUT carry_out;
    NBL_PORT_OUTPUT share_out;

private:
    TZL_BRELLIN_LCELL_COMB(const TZL_BRELLIN_LCELL_COMB &) = delete;
    TZL_BRELLIN_LCELL_COMB &operator=(const TZL_BRELLIN_LCELL_COMB &) = delete;
};

class TZL_BRELLIN_LCELL_FF : public NBL_GENERATOR {
public:
    TZL_BRELLIN_LCELL_FF(NBL_GENERATOR *parent = nullptr, int count = 0);
    ~TZL_BRELLIN_LCELL_FF() override;

    TZL_BRELLIN_LCELL_FF &operator[](int index)
    {
        return static_cast<TZL_BRELLIN_LCELL_FF &>(NBL_GENERATOR::operator[](index));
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

    NBL_PORT_INPUT data_in;
    NBL_PORT_INPUT clk_in;
    NBL_PORT_INPUT async_clear;
    NBL_PORT_INPUT async_load;
    NBL_PORT_INPUT sync_clear;
    NBL_PORT_INPUT sync_load;
    NBL_PORT_INPUT clock_enable;
    NBL_PORT_INPUT load_data;
    NBL_PORT_OUTPUT reg_out;

private:
    TZL_BRELLIN_LCELL_FF(const TZL_BRELLIN_LCELL_FF &) = delete;
    TZL_BRELLIN_LCELL_FF &operator=(const TZL_BRELLIN_LCELL_FF &) = delete;
};

// The active-serial block (library cell "korvelii_asmiblock"; ports in
// tzl_asmi_atom.h).
class TZL_KORVELII_ASMIBLOCK : public TZL_ASMI_ATOM_ONE_LINE {
    TZL_ASMI_ATOM_MEMBERS(TZL_KORVELII_ASMIBLOCK)
};

#endif
