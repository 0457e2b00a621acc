// Device cells of the Korvel family.
//
// TZL_KORVEL_LCELL is one logic cell (or, with a count N, an array of N
// cells whose ports are N bits wide, bit i belonging to cell i): a 16-bit
// look-up table, a carry chain and a register. Netlists place it as a
// primitive that the writers instantiate as the library cell
// "korvel_lcell" (VHDL component library korvel.korvel_components).
//
// Table: TRUTH_TABLE is four hexadecimal digits, bit 15 first. The operand
// a is lut_a XOR operation_in; c is carry_in when SUM_LUTC_INPUT is "CIN"
// (either case), lut_c otherwise.
//   NORMAL:     comb_out = table[8d + 4c + 2b + a]; carry_out = 0.
//   ARITHMETIC: comb_out = table[8 + 4c + 2b + a] (upper half),
//               carry_out = table[4c + 2b + a] (lower half).
// Register: async_clear clears it at once, else async_load loads lut_c at
// once; on a rising clk_in edge with clock_enable 1 it takes, with
// SYNCH_MODE "ON", 0 on sync_clear, else lut_c on sync_load, else comb_out
// (comb_out alone when SYNCH_MODE is "OFF"); reg_out is the register, which
// powers up at 0.
#ifndef TZL_KORVEL_H
#define TZL_KORVEL_H

#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class NBL_SIMULATOR;

#define TZL_KORVEL_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_korvel_version(NBL_VERSION_MAP &versions);

class TZL_KORVEL_LCELL : public NBL_GENERATOR {
public:
    TZL_KORVEL_LCELL(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_KORVEL_LCELL() override;

    // Cell i of an array.
    TZL_KORVEL_LCELL &operator[](int index) { return static_cast<TZL_KORVEL_LCELL &>(NBL_GENERATOR::operator[](index)); }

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

    NBL_PARAMETER_STRING OPERATION_MODE;
    NBL_PARAMETER_STRING SYNCH_MODE;
    NBL_PARAMETER_STRING SUM_LUTC_INPUT;
    NBL_PARAMETER_STRING TRUTH_TABLE;

    NBL_PORT_INPUT clk_in;
    NBL_PORT_INPUT lut_a;
    NBL_PORT_INPUT lut_b;
    NBL_PORT_INPUT lut_c;
    NBL_PORT_INPUT lut_d;
    NBL_PORT_INPUT async_clear;
    NBL_PORT_INPUT async_load;
    NBL_PORT_INPUT sync_clear;
    NBL_PORT_INPUT sync_load;
    NBL_PORT_INPUT clock_enable;
    NBL_PORT_INPUT carry_in;
    NBL_PORT_INPUT operation_in;
    NBL_PORT_INPUT cascade_in;
    NBL_PORT_OUTPUT comb_out;
    NBL_PORT_OUTPUT reg_out;
    NBL_PORT_OUTPUT carry_out;

private:
    TZL_KORVEL_LCELL(const TZL_KORVEL_LCELL &) = delete;
    TZL_KORVEL_LCELL &operator=(const TZL_KORVEL_LCELL &) = delete;
};

#endif
