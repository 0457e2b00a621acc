// Pipelined barrel shifter: data shifted logically by distance bits, to the
// left (towards the most significant bit) or to the right, zeros entering
// and the bits shifted out dropped; a distance of the data width or more
// gives zero. DIRECTION "VARIABLE" lets the direction input choose: 0 shifts
// left and 1 right. SHIFTTYPE names the kind of shift; only "LOGICAL" is
// built. The result appears PIPELINE enabled clock edges after its
// inputs, through registers clocked by clock, enabled by clken and cleared
// at once by aclr (active high); PIPELINE 0 is combinational.
//
// With REGISTER_INPUT "YES" the first of the PIPELINE register stages holds
// the data and the distance before the shift and the others hold the
// result; with "NO" every stage holds the result. The latency is the same.
//
// The generator writes a module of its own, in Verilog, VHDL or MHDL,
// through the custom output hooks.
#ifndef TZL_MRVBARREL_SHIFT_H
#define TZL_MRVBARREL_SHIFT_H

#include <ostream>
#include <string>
#include <vector>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRVBARREL_SHIFT_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_mrvbarrel_shift_version(NBL_VERSION_MAP &versions);

class NBL_SIMULATOR;
struct TZL_HDL_CONTROLS;
struct TZL_HDL_STAGE;

class TZL_MRVBARREL_SHIFT : public NBL_GENERATOR {
public:
    TZL_MRVBARREL_SHIFT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVBARREL_SHIFT() override;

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
    NBL_PARAMETER_INTEGER WIDTH;      // data and result width
    NBL_PARAMETER_INTEGER WIDTHDIST;  // distance width
    NBL_PARAMETER_INTEGER PIPELINE;   // register stages; 0 combinational
    NBL_PARAMETER_STRING DIRECTION;   // "LEFT", "RIGHT" or "VARIABLE"
    NBL_PARAMETER_STRING REGISTER_INPUT;
    NBL_PARAMETER_STRING SHIFTTYPE;   // "LOGICAL"

    // Ports, in this order.
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clken;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT data;
    NBL_PORT_INPUT distance;
    NBL_PORT_OUTPUT result;
    NBL_PORT_INPUT direction;  // with DIRECTION "VARIABLE": 0 left, 1 right

private:
    TZL_MRVBARREL_SHIFT(const TZL_MRVBARREL_SHIFT &) = delete;
    TZL_MRVBARREL_SHIFT &operator=(const TZL_MRVBARREL_SHIFT &) = delete;

    // Posts the error of a failed check (value fills its placeholder) and
    // ends the generation of the module.
    [[noreturn]] void refuse(const char *literal, int value = 0);
    int width();
    int distance_width();
    int pipeline();
    bool shifts_left();
    // The direction input decides (DIRECTION "VARIABLE").
    bool variable();
    // The text of the direction bit that the levels read, in the form of the
    // language (0 Verilog, 1 VHDL, 2 MHDL).
    std::string direction_bit(int language);
    // The register stage before the shift exists.
    bool input_stage();
    TZL_HDL_CONTROLS controls();
    // The register stages with their inputs, in MHDL or in the other
    // languages' form; last is set to the text of the result.
    std::vector<TZL_HDL_STAGE> stages(bool mhdl, std::string &last);
};

#endif
