// The two sub-generators of the reciprocal square root: a carry-select
// adder/subtractor and an AND/OR reduction of a bus.
#ifndef TZL_MRVFP_INV_SQRT_PARTS_H
#define TZL_MRVFP_INV_SQRT_PARTS_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

extern "C" void get_tzl_mrvfp_inv_sqrt_version(NBL_VERSION_MAP &versions);

// result = dataa +/- datab after PIPELINE cycles (plus one with
// REGISTER_INPUT "YES"). Below 13 bits, or with CARRY_SELECT "NO", one
// adder; else a lower half and two upper halves (carry-in 0 and 1), the
// lower carry choosing between them. With DATAB_IS_CONSTANT "YES" and a
// pipeline of at most 1 the upper half of datab is taken as zero and only
// the carry-in-1 upper adder is built.
class TZL_MRVFP_INV_SQRT_CSA : public NBL_GENERATOR {
public:
    TZL_MRVFP_INV_SQRT_CSA(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_INV_SQRT_CSA() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    NBL_PARAMETER_INTEGER WIDTH;
    NBL_PARAMETER_INTEGER PIPELINE;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING REPRESENTATION;
    NBL_PARAMETER_STRING DIRECTION;
    NBL_PARAMETER_STRING CARRY_SELECT;
    NBL_PARAMETER_STRING REGISTER_INPUT;
    NBL_PARAMETER_STRING DATAB_IS_CONSTANT;
    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_INPUT cin;
    NBL_PORT_INPUT add_sub;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clken;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT cout;
    NBL_PORT_OUTPUT overflow;  // declared, never driven

private:
    TZL_MRVFP_INV_SQRT_CSA(const TZL_MRVFP_INV_SQRT_CSA &) = delete;
    TZL_MRVFP_INV_SQRT_CSA &operator=(const TZL_MRVFP_INV_SQRT_CSA &) = delete;
};

// result = the AND (or OR) of all WIDTH bits of data: a tree of gate chains
// of LUT_INPUT_COUNT inputs each, with PIPELINE registers spread over its
// levels; registers beyond the levels follow the tree as a 1-bit chain.
class TZL_MRVFP_INV_SQRT_AND_OR : public NBL_GENERATOR {
public:
    TZL_MRVFP_INV_SQRT_AND_OR(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_INV_SQRT_AND_OR() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    NBL_PARAMETER_INTEGER WIDTH;
    NBL_PARAMETER_INTEGER PIPELINE;
    NBL_PARAMETER_INTEGER LUT_INPUT_COUNT;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING OPERATION;
    NBL_PORT_INPUT data;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clken;
    NBL_PORT_OUTPUT result;

private:
    TZL_MRVFP_INV_SQRT_AND_OR(const TZL_MRVFP_INV_SQRT_AND_OR &) = delete;
    TZL_MRVFP_INV_SQRT_AND_OR &operator=(const TZL_MRVFP_INV_SQRT_AND_OR &) = delete;
};

#endif
