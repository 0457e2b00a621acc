// Shift register of the LPM family: LPM_WIDTH flip-flops that shift one
// place at each rising clock edge while enable is 1 (an unconnected enable
// counts as 1) and clear asynchronously while aclr is 1.  With the
// direction "RIGHT" the serial input enters the most significant bit and
// the serial output is bit 0; with "LEFT" the serial input enters bit 0 and
// the serial output is the most significant bit.  Writes a module of its
// own through the custom output hooks.
#ifndef TZL_LPM_SHIFTREG_H
#define TZL_LPM_SHIFTREG_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_LPM_SHIFTREG_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_lpm_shiftreg_version(NBL_VERSION_MAP &versions);

class TZL_LPM_SHIFTREG : public NBL_GENERATOR {
public:
    TZL_LPM_SHIFTREG(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_LPM_SHIFTREG() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_verilog_custom_wires(std::ostream &out) override;
    void dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_vhdl_custom_wires(std::ostream &out) override;
    void dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    bool dump_mhdl_custom_wires(std::ostream &out, bool header_written) override;
    void rtl_body(std::ostream &out) override;

    NBL_PARAMETER_INTEGER LPM_WIDTH;
    NBL_PARAMETER_STRING LPM_DIRECTION;

    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT enable;
    NBL_PORT_INPUT shiftin;
    NBL_PORT_INPUT aclr;
    NBL_PORT_OUTPUT q;
    NBL_PORT_OUTPUT shiftout;

private:
    TZL_LPM_SHIFTREG(const TZL_LPM_SHIFTREG &) = delete;
    TZL_LPM_SHIFTREG &operator=(const TZL_LPM_SHIFTREG &) = delete;

    int width() { return LPM_WIDTH.get_value(true); }
    bool right() { return nbl_equal_nocase(LPM_DIRECTION.get_value(true), "RIGHT"); }
};

#endif
