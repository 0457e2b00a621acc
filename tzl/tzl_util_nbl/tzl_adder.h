// An adder of two or three unsigned operands of WIDTH bits. On Brellin
// devices with USE_WYS "ON" it is a chain of Brellin combinational cells
// with shared arithmetic, written as a sub-design of its own; otherwise a
// behavioural sum that the writers insert into the parent's HDL text.
//
// Parents construct it on the heap with (this, "iname=NAME", 0), then assign
// the parameters and connect the ports; the member order below is part of
// the class's interface.
#ifndef TZL_ADDER_H
#define TZL_ADDER_H

#include <ostream>
#include <string>
#include <vector>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class NBL_SIMULATOR;

class TZL_ADDER : public NBL_GENERATOR {
public:
    TZL_ADDER(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int width = 0);
    ~TZL_ADDER() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_verilog_custom_wires(std::ostream &out) override;
    void dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_vhdl_custom_wires(std::ostream &out) override;
    void dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    bool dump_mhdl_custom_wires(std::ostream &out, bool header_written) override;
    bool evaluate_model(NBL_SIMULATOR *simulator) override;
    void rtl_body(std::ostream &out) override;

    bool using_wysiwyg_implementation() const;
    void construct_wysiwyg_implementation();
    void add_resource_count();

    NBL_PARAMETER_INTEGER WIDTH;
    NBL_PARAMETER_STRING USE_WYS;
    NBL_PARAMETER_STRING DEVICE_FAMILY;

    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_INPUT datac;
    NBL_PORT_OUTPUT result;

private:
    TZL_ADDER(const TZL_ADDER &) = delete;
    TZL_ADDER &operator=(const TZL_ADDER &) = delete;

    // The used operands, in the order dataa, datab, datac.
    std::vector<NBL_PORT_INPUT *> used_operands();
    // An operand driven by a gate result or a concatenation is read through
    // a signal of its own.
    static bool has_own_signal(NBL_PORT_INPUT &port);
    // The operand as it appears in the sum, in the current language.
    std::string operand_text(NBL_PORT_INPUT &port, NBL_GENERATOR *writer);
    std::string driver_text(NBL_PORT_INPUT &port, NBL_GENERATOR *writer);
};

#endif
