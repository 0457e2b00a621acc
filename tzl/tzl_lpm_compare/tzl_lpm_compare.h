// Comparator generator of the LPM family: compares two unsigned or two's-
// complement words of LPM_WIDTH bits and drives up to six relation outputs,
// optionally through LPM_PIPELINE register stages.
//
// Parents construct it on the heap with (this, "iname=NAME", 0), then assign
// the parameter members and connect the port members; the member order below
// is part of the class's interface.
#ifndef TZL_LPM_COMPARE_H
#define TZL_LPM_COMPARE_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_LPM_COMPARE_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_lpm_compare_version(NBL_VERSION_MAP &versions);

class TZL_LPM_COMPARE : public NBL_GENERATOR {
public:
    TZL_LPM_COMPARE(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_LPM_COMPARE(const TZL_LPM_COMPARE &other);
    ~TZL_LPM_COMPARE() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_verilog_custom_wires(std::ostream &out) override;
    void dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_vhdl_custom_wires(std::ostream &out) override;
    void dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    bool dump_mhdl_custom_wires(std::ostream &out, bool header_written) override;
    bool pm_has_sim_model() override { return true; }
    void rtl_body(std::ostream &out) override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER LPM_WIDTH;
    NBL_PARAMETER_STRING LPM_REPRESENTATION;
    NBL_PARAMETER_INTEGER LPM_PIPELINE;
    NBL_PARAMETER_STRING ONE_INPUT_IS_CONSTANT;
    NBL_PARAMETER_STRING DEVICE_FAMILY;

    // Ports, in this order.
    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clken;
    NBL_PORT_OUTPUT alb;
    NBL_PORT_OUTPUT aeb;
    NBL_PORT_OUTPUT agb;
    NBL_PORT_OUTPUT ageb;
    NBL_PORT_OUTPUT aneb;
    NBL_PORT_OUTPUT aleb;

    // True when the parameters pass; posts one error per failed rule.
    bool error_checking();
    // Enters the estimated cells of the behavioural comparator.
    void update_resource_count();

protected:
    // Netlist builders; each builds into this generator.
    void gates_lpm_compare();
    void equality_circuit();
    void gates_lpm_compare_equality_circuit();
    // Pipelined comparison trees of the Korvel lineage: two-bit cells and
    // four-input combining cells, and for the Korvel II class three-bit
    // cells and six-input combining cells.
    void gates_lpm_compare_kvl();
    void gates_lpm_compare_kvl2();

    void dump_verilog_compare_equation(std::ostream &out, const std::string &port_name);
    void dump_vhdl_compare_equation(std::ostream &out, const std::string &port_name);
    void dump_mhdl_compare_equation(std::ostream &out, const std::string &port_name);

private:
    TZL_LPM_COMPARE &operator=(const TZL_LPM_COMPARE &) = delete;

    bool is_signed();
    bool any_output_used();
    bool magnitude_output_used();
    // Which comparison results the behavioural text computes.
    bool computes_less_than();
    bool computes_greater_than();
    bool computes_equal();
    // Clock, enable and clear of a register from the comparator's ports.
    void connect_register_controls(class NBL_DFFE &reg);
    // Widths beyond what the builders can hold are refused with an error.
    bool width_fits_equality_tree();
    // Widths and pipelines far beyond any device are refused with an error.
    bool within_buildable_limits();
    // The comparison tree with first-level cells of cell_bits bits; source
    // names the builder in assertion reports.
    void build_comparison_tree(int cell_bits, const char *source);
};

#endif
