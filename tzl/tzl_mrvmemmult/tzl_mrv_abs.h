// Registered conditional negation: the negate flag is registered from
// abs AND sign_bit, and on each enabled rising clock edge result takes
// sload_data when sload is 1, else data, negated (two's complement) when
// the flag is 1. Built of the family's logic cells where it has known ones
// (Brellin and Korvel III, Pendra II and III, Korvel), else of an adder.
#ifndef TZL_MRV_ABS_H
#define TZL_MRV_ABS_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class NBL_DFFE;

class TZL_MRV_ABS : public NBL_GENERATOR {
public:
    TZL_MRV_ABS(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRV_ABS(const TZL_MRV_ABS &other);
    ~TZL_MRV_ABS() override;

    TZL_MRV_ABS &operator[](int index) { return static_cast<TZL_MRV_ABS &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    NBL_PARAMETER_INTEGER LPM_WIDTH;
    NBL_PARAMETER_STRING DEVICE_FAMILY;

    NBL_PORT_INPUT data;
    NBL_PORT_INPUT sload;
    NBL_PORT_INPUT sload_data;
    NBL_PORT_INPUT abs;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clken;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT sign_bit;
    NBL_PORT_OUTPUT result;

private:
    TZL_MRV_ABS &operator=(const TZL_MRV_ABS &) = delete;

    // Clock, enable from clken and clear from NOT aclr, each when used.
    void clocking(NBL_DFFE *reg);
    // The w-bit register of result: loads sload_data on sload, else value.
    void result_register(int w, NBL_PORT &value);
};

#endif
