// Decoder generator of the LPM family: eq[k] is 1 exactly when data equals
// k and enable is 1 (an unconnected enable counts as 1), for k from 0 to
// LPM_DECODES - 1. Combinational; writes a module of its own through the
// custom output hooks.
#ifndef TZL_LPM_DECODE_H
#define TZL_LPM_DECODE_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_LPM_DECODE_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_lpm_decode_version(NBL_VERSION_MAP &versions);

class NBL_SIMULATOR;

class TZL_LPM_DECODE : public NBL_GENERATOR {
public:
    TZL_LPM_DECODE(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_LPM_DECODE() override;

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

    // Parameters, in this order: the data width and the number of outputs.
    NBL_PARAMETER_INTEGER LPM_WIDTH;
    NBL_PARAMETER_INTEGER LPM_DECODES;

    NBL_PORT_INPUT data;
    NBL_PORT_INPUT enable;
    NBL_PORT_OUTPUT eq;

private:
    TZL_LPM_DECODE(const TZL_LPM_DECODE &) = delete;
    TZL_LPM_DECODE &operator=(const TZL_LPM_DECODE &) = delete;

    int width() { return LPM_WIDTH.get_value(true); }
    int decodes() { return LPM_DECODES.get_value(true); }
    // The binary text of k in the data width.
    std::string code(int k);
};

#endif
