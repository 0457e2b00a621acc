// Absolute-value generator of the LPM family: result is the magnitude of
// the two's-complement input data, LPM_WIDTH bits wide; overflow is 1 for
// the most negative input, whose magnitude does not fit (result then equals
// the input). Combinational; writes a module of its own through the custom
// output hooks.
#ifndef TZL_LPM_ABS_H
#define TZL_LPM_ABS_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_LPM_ABS_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_lpm_abs_version(NBL_VERSION_MAP &versions);

class NBL_SIMULATOR;

class TZL_LPM_ABS : public NBL_GENERATOR {
public:
    TZL_LPM_ABS(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_LPM_ABS() override;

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

    NBL_PARAMETER_INTEGER LPM_WIDTH;

    NBL_PORT_INPUT data;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT overflow;

private:
    TZL_LPM_ABS(const TZL_LPM_ABS &) = delete;
    TZL_LPM_ABS &operator=(const TZL_LPM_ABS &) = delete;

    int width() { return LPM_WIDTH.get_value(true); }
};

#endif
