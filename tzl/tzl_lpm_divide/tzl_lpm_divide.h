// Divider generator of the LPM family: divides an unsigned or two's-
// complement numerator of LPM_WIDTHN bits by an unsigned or two's-complement
// denominator of LPM_WIDTHD bits and delivers quotient and remainder,
// optionally through LPM_PIPELINE register stages.
//
// With LPM_REMAINDERPOSITIVE "TRUE" (or two unsigned operands) the remainder
// is never negative: numer = quotient * denom + remain, 0 <= remain < |denom|.
// With "FALSE" and a signed operand the quotient is truncated toward zero and
// the remainder takes the sign of the numerator.
//
// Parents construct it on the heap with (this, "iname=NAME", 0), then assign
// the parameter members and connect the port members; the member order below
// is part of the class's interface.
#ifndef TZL_LPM_DIVIDE_H
#define TZL_LPM_DIVIDE_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_LPM_DIVIDE_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_lpm_divide_version(NBL_VERSION_MAP &versions);

class TZL_LPM_DIVIDE : public NBL_GENERATOR {
public:
    TZL_LPM_DIVIDE(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_LPM_DIVIDE(const TZL_LPM_DIVIDE &other);
    ~TZL_LPM_DIVIDE() override;

    // Slice of an instance array.
    TZL_LPM_DIVIDE &operator[](int index);

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    bool pm_has_sim_model() override { return true; }

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER LPM_WIDTHN;
    NBL_PARAMETER_INTEGER LPM_WIDTHD;
    NBL_PARAMETER_INTEGER LPM_PIPELINE;
    NBL_PARAMETER_STRING LPM_NREPRESENTATION;
    NBL_PARAMETER_STRING LPM_DREPRESENTATION;
    NBL_PARAMETER_INTEGER MAXIMIZE_SPEED;
    NBL_PARAMETER_STRING LPM_REMAINDERPOSITIVE;
    NBL_PARAMETER_INTEGER OPTIMIZE_FOR_SPEED;
    NBL_PARAMETER_INTEGER SKIP_BITS;
    NBL_PARAMETER_STRING DEVICE_FAMILY;

    // Ports, in this order.
    NBL_PORT_INPUT numer;
    NBL_PORT_INPUT denom;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clken;
    NBL_PORT_OUTPUT quotient;
    NBL_PORT_OUTPUT remain;

protected:
    // True when the parameters and ports pass; posts one error per failed
    // rule, every rule being checked.
    bool error_checking();
    // Widens the numerator where the denominator is wider and places the
    // internal divider that fits the representations and remainder rule.
    void gates_lpm_divide();
    void rtl_body(std::ostream &out) override;

private:
    TZL_LPM_DIVIDE &operator=(const TZL_LPM_DIVIDE &) = delete;
};

#endif
