// The framework's one-bit two-to-one multiplexer: dataout is dataa while
// outputselect is 0 and datab while it is 1. Inside a parent it is written
// as a few lines of the parent's own text, simplified where an input is tied
// to a constant; with the structural-netlist option it is an instance of the
// library cell "mux21".
#ifndef NBL_MUX2_H
#define NBL_MUX2_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_port.h"

class NBL_MUX21 : public NBL_GENERATOR {
public:
    NBL_MUX21(NBL_GENERATOR *parent, const char *parameters = nullptr, int width = 0);
    ~NBL_MUX21() override;

    std::string get_entity_name() const override;
    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    int get_resource_unit(std::string &unit) override;
    void dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_verilog_custom_wires(std::ostream &out) override;
    void dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_vhdl_custom_wires(std::ostream &out) override;
    void dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    bool dump_mhdl_custom_wires(std::ostream &out, bool header_written) override;
    void customize_declaration_from_parameters() override;

    void set_mux_instance_name(const std::string &name) { set_instance_name(name); }

    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_INPUT outputselect;
    NBL_PORT_OUTPUT dataout;

private:
    NBL_MUX21(const NBL_MUX21 &) = delete;
    NBL_MUX21 &operator=(const NBL_MUX21 &) = delete;

    // The output ports of the multiplexer that get a wire in the parent.
    template <typename WRITE> void for_each_declared_output(WRITE write);
};

#endif
