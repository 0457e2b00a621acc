// Adder/subtractor generator of the LPM family: dataa plus or minus datab
// with carry-in, carry-out and overflow, optionally pipelined.
//
// Subtraction computes dataa + NOT datab + cin, that is dataa - datab when
// cin is 1 (its default while subtracting) and dataa - datab - 1 when cin is
// 0; cout is then 1 exactly when no borrow occurs. overflow is the two's-
// complement overflow for "SIGNED", and the carry out of an addition (the
// borrow of a subtraction) for "UNSIGNED". Every output appears LPM_PIPELINE
// clocks after its inputs.
//
// The generator writes a module of its own, in Verilog, VHDL or MHDL,
// through the custom output hooks.
#ifndef TZL_LPM_ADD_SUB_H
#define TZL_LPM_ADD_SUB_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_LPM_ADD_SUB_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_lpm_add_sub_version(NBL_VERSION_MAP &versions);

class NBL_SIMULATOR;

class TZL_LPM_ADD_SUB : public NBL_GENERATOR {
public:
    TZL_LPM_ADD_SUB(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_LPM_ADD_SUB() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_verilog_custom_wires(std::ostream &out) override;
    void dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_vhdl_custom_wires(std::ostream &out) override;
    void dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    bool dump_mhdl_custom_wires(std::ostream &out, bool header_written) override;
    bool evaluate_model(NBL_SIMULATOR *simulator) override;
    void rtl_body(std::ostream &out) override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER LPM_WIDTH;
    NBL_PARAMETER_STRING LPM_REPRESENTATION;
    NBL_PARAMETER_STRING LPM_DIRECTION;
    NBL_PARAMETER_INTEGER LPM_PIPELINE;
    // "YES" when datab is a constant; a hint only.
    NBL_PARAMETER_STRING ONE_INPUT_IS_CONSTANT;
    // Implementation hints that do not change the function.
    NBL_PARAMETER_STRING ADDER_STYLE;
    NBL_PARAMETER_STRING REGISTER_PACKING;

    // Ports, in this order.
    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_INPUT cin;
    NBL_PORT_INPUT add_sub;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clken;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT cout;
    NBL_PORT_OUTPUT overflow;

private:
    TZL_LPM_ADD_SUB(const TZL_LPM_ADD_SUB &) = delete;
    TZL_LPM_ADD_SUB &operator=(const TZL_LPM_ADD_SUB &) = delete;

    int width();
    int pipeline();
    bool is_signed();
    // 1 fixed addition, 0 fixed subtraction, -1 chosen by add_sub.
    int fixed_operation();
};

#endif
