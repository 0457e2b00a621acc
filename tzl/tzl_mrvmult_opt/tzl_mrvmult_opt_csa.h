// The final adder of the optimised multiplier, private to its plug-in: an
// LPM_WIDTH-bit adder/subtractor that, with CARRY_SELECT "YES" and 13 bits
// or more, splits into a lower half and two upper halves computed for a
// carry in of 0 and of 1, the lower carry choosing between them. With
// DATAB_IS_CONSTANT "YES", a constant datab whose upper half is zero and a
// pipeline of at most 1, the upper half needs one adder only.
//
// overflow is declared for the port list's sake and never driven.
#ifndef TZL_MRVMULT_OPT_CSA_H
#define TZL_MRVMULT_OPT_CSA_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class TZL_LPM_ADD_SUB;

class TZL_MRVMULT_OPT_CSA : public NBL_GENERATOR {
public:
    TZL_MRVMULT_OPT_CSA(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVMULT_OPT_CSA() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER LPM_WIDTH;
    NBL_PARAMETER_INTEGER LPM_PIPELINE;
    NBL_PARAMETER_STRING LPM_REPRESENTATION;
    NBL_PARAMETER_STRING LPM_DIRECTION;
    NBL_PARAMETER_STRING CARRY_SELECT;
    NBL_PARAMETER_STRING DATAB_IS_CONSTANT;

    // Ports, in this order.
    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_INPUT cin;
    NBL_PORT_INPUT add_sub;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clken;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT cout;
    NBL_PORT_OUTPUT overflow;

private:
    TZL_MRVMULT_OPT_CSA(const TZL_MRVMULT_OPT_CSA &) = delete;
    TZL_MRVMULT_OPT_CSA &operator=(const TZL_MRVMULT_OPT_CSA &) = delete;

    // An adder of the given width with the copied direction and
    // representation, add_sub connected when used, and, when pipelined and
    // LPM_PIPELINE is above 0, that pipeline with its clock, enable and clear.
    TZL_LPM_ADD_SUB *new_adder(const char *parameters, int width, bool pipelined);
    // datab is a constant whose bits high..low are all 0.
    bool datab_constant_zero(int high, int low);
};

#endif
