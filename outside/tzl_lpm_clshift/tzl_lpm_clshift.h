// Shifter generator of the LPM family: result is data shifted logically by
// distance bits, zeros entering and the bits shifted out dropped, to the
// left (towards the most significant bit) when direction is 0 and to the
// right when it is 1; a distance of the width or more gives zero. The result
// appears LPM_PIPELINE enabled clock edges after its inputs, through
// registers clocked by clock, enabled by clken and cleared at once by aclr
// (active high); LPM_PIPELINE 0 is combinational.
//
// Only the logical shift is built. overflow and underflow are not computed:
// when used they read 0.
//
// The generator builds its shift levels and registers as a netlist, which
// the framework writes in every language.
#ifndef TZL_LPM_CLSHIFT_H
#define TZL_LPM_CLSHIFT_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_LPM_CLSHIFT_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_lpm_clshift_version(NBL_VERSION_MAP &versions);

class TZL_LPM_CLSHIFT : public NBL_GENERATOR {
public:
    TZL_LPM_CLSHIFT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_LPM_CLSHIFT() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void rtl_body(std::ostream &out) override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER LPM_WIDTH;      // data and result width
    NBL_PARAMETER_INTEGER LPM_WIDTHDIST;  // distance width
    NBL_PARAMETER_STRING LPM_SHIFTTYPE;   // "LOGICAL"
    NBL_PARAMETER_INTEGER LPM_PIPELINE;   // register stages; 0 combinational

    // Ports, in this order.
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clken;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT data;
    NBL_PORT_INPUT distance;
    NBL_PORT_INPUT direction;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT overflow;
    NBL_PORT_OUTPUT underflow;

private:
    TZL_LPM_CLSHIFT(const TZL_LPM_CLSHIFT &) = delete;
    TZL_LPM_CLSHIFT &operator=(const TZL_LPM_CLSHIFT &) = delete;

    // True when the parameters can be built; posts one error per failure.
    bool check();
    void build();
};

#endif
