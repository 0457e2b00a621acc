// Pipelined priority encoder: q is the bit index, counted from 0 at the
// least significant bit, of the most significant 1 of data, or with
// LSB_PRIORITY "YES" of the least significant 1; data without any 1 gives 0.
// An index that does not fit WIDTHAD bits keeps its low WIDTHAD bits. q
// appears PIPELINE enabled clock edges after data, through registers clocked
// by clock, enabled by clken and cleared at once by aclr (active high);
// PIPELINE 0 is combinational.
//
// The generator writes a module of its own, in Verilog, VHDL or MHDL,
// through the custom output hooks.
#ifndef TZL_MRVPRIORITY_ENCODER_H
#define TZL_MRVPRIORITY_ENCODER_H

#include <ostream>
#include <string>
#include <vector>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRVPRIORITY_ENCODER_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_mrvpriority_encoder_version(NBL_VERSION_MAP &versions);

class NBL_SIMULATOR;
struct TZL_HDL_CONTROLS;
struct TZL_HDL_STAGE;

class TZL_MRVPRIORITY_ENCODER : public NBL_GENERATOR {
public:
    TZL_MRVPRIORITY_ENCODER(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVPRIORITY_ENCODER() override;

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
    NBL_PARAMETER_INTEGER WIDTH;    // data width
    NBL_PARAMETER_INTEGER WIDTHAD;  // index width
    NBL_PARAMETER_STRING LSB_PRIORITY;
    NBL_PARAMETER_INTEGER PIPELINE;  // register stages; 0 combinational

    // Ports, in this order.
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clken;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT data;
    NBL_PORT_OUTPUT q;

private:
    TZL_MRVPRIORITY_ENCODER(const TZL_MRVPRIORITY_ENCODER &) = delete;
    TZL_MRVPRIORITY_ENCODER &operator=(const TZL_MRVPRIORITY_ENCODER &) = delete;

    // Posts the error of a failed check (value fills its placeholder) and
    // ends the generation of the module.
    [[noreturn]] void refuse(const char *literal, int value = 0);
    int width();
    int index_width();
    int pipeline();
    bool lowest_first();
    // The data bits in the order of their priority, the first winning.
    std::vector<int> priority_order();
    // The index of data bit i as index_width() binary digits.
    std::string index_digits(int i);
    TZL_HDL_CONTROLS controls();
    // The register stages with their inputs, in MHDL or in the other
    // languages' form; last is set to the text of the index.
    std::vector<TZL_HDL_STAGE> stages(bool mhdl, std::string &last);
};

#endif
