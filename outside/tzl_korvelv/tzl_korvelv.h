// Device cells of the Korvel V family.
//
// TZL_KORVELV_MAC is one variable-precision DSP block, placed as a primitive
// that the writers instantiate as the library cell "korvelv_mac" (VHDL
// component library korvelv.korvelv_components; the simulation models are
// models/korvelv_mac.v and models/korvelv_mac.vhd).
//
// Operation mode "m36x36_dynamic", the only one modelled: two chained blocks
// that form, as the control input complex selects at run time, either two
// sums of 18 x 18 products or one 36 x 36 product.
//   complex = 1: the block with chain_position 0 gives ax*ay + bx*by, the
//     block with chain_position 1 gives bx*by - ax*ay; each operand is
//     signed when its <operand>_signed is "true", unsigned otherwise.
//   complex = 0: each block forms ax*ay + 2^18 bx*by, that is the 36-bit
//     operand {bx, ax} times the 18-bit operand ay (= by); ax is the low,
//     unsigned half and bx the high half, signed after bx_signed.  On block
//     0 ay and by are the low, unsigned half of the other operand; block 1
//     takes them as its high half (signed after ay_signed / by_signed) and
//     adds chainin.  Block 0 hands its sum shifted right by 18 bits (sign
//     kept) to chainout, so that block 1's resulta holds bits 18 and up of
//     the 72-bit product and block 0's resulta bits 17..0 of it.
// resulta holds the low result_a_width bits of the sum.  The block has two
// register stages, both clocked by clk, enabled by ena and cleared at once by
// aclr: the operands and the control input, then the result; chainout comes
// from the first stage.
#ifndef TZL_KORVELV_H
#define TZL_KORVELV_H

#include <string>

#include "nbl_generator.h"
#include "tzl_asmi_atom.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_KORVELV_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_korvelv_version(NBL_VERSION_MAP &versions);

class TZL_KORVELV_MAC : public NBL_GENERATOR {
public:
    TZL_KORVELV_MAC(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_KORVELV_MAC() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    // The library cell's name.
    std::string get_entity_name() const override
    {
        return get_external_entity_name().empty() ? get_name() : get_external_entity_name();
    }

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER ax_width;
    NBL_PARAMETER_INTEGER ay_width;
    NBL_PARAMETER_STRING ay_use_scan_in;
    NBL_PARAMETER_INTEGER bx_width;
    NBL_PARAMETER_INTEGER by_width;
    NBL_PARAMETER_STRING by_use_scan_in;
    NBL_PARAMETER_INTEGER result_a_width;
    NBL_PARAMETER_STRING operation_mode;
    NBL_PARAMETER_INTEGER chain_position;
    // The clock (of clk) of each register: "0".
    NBL_PARAMETER_STRING ax_clock;
    NBL_PARAMETER_STRING ay_clock;
    NBL_PARAMETER_STRING bx_clock;
    NBL_PARAMETER_STRING by_clock;
    NBL_PARAMETER_STRING complex_clock;
    NBL_PARAMETER_STRING output_clock;
    NBL_PARAMETER_STRING ax_signed;
    NBL_PARAMETER_STRING ay_signed;
    NBL_PARAMETER_STRING bx_signed;
    NBL_PARAMETER_STRING by_signed;

    // Ports, in this order.
    NBL_PORT_INPUT clk;
    NBL_PORT_INPUT ena;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT complex;
    NBL_PORT_INPUT ax;
    NBL_PORT_INPUT ay;
    NBL_PORT_INPUT bx;
    NBL_PORT_INPUT by;
    NBL_PORT_INPUT chainin;
    NBL_PORT_OUTPUT resulta;
    NBL_PORT_OUTPUT chainout;

private:
    TZL_KORVELV_MAC(const TZL_KORVELV_MAC &) = delete;
    TZL_KORVELV_MAC &operator=(const TZL_KORVELV_MAC &) = delete;
};

// The active-serial block (library cell "korvelv_asmiblock"; ports in
// tzl_asmi_atom.h).
class TZL_KORVELV_ASMIBLOCK : public TZL_ASMI_ATOM_FOUR_LINES {
    TZL_ASMI_ATOM_MEMBERS(TZL_KORVELV_ASMIBLOCK)
};

#endif
