// Optimised unsigned multiplier: each operand is split into a high and a low
// half, and three half-width products (low halves, high halves and the sums
// of the halves) are combined by two rows of carry-save adders and a final
// adder into the full product. The product appears exactly LPM_PIPELINE
// clocks after the operands (3 at least); clken (default 1) holds every
// stage and aclr (active high, default 0) clears every stage.
//
// The narrower operand must be wider than half of the wider one, and
// LPM_WIDTHP must be LPM_WIDTHA + LPM_WIDTHB; widths above
// TZL_MRVMULT_OPT_MAX_WIDTH and pipelines above TZL_MRVMULT_OPT_MAX_PIPELINE
// are refused as well. A failed check builds nothing.
//
// Parents construct it on the heap with (this, "iname=NAME", 0), then assign
// the parameter members and connect the port members; the member order below
// is part of the class's interface.
#ifndef TZL_MRVMULT_OPT_H
#define TZL_MRVMULT_OPT_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRVMULT_OPT_BUILD_STAMP "2017:12:04:11:08:00:PN"

constexpr int TZL_MRVMULT_OPT_MAX_WIDTH = 4096;
constexpr int TZL_MRVMULT_OPT_MAX_PIPELINE = 256;

extern "C" void get_tzl_mrvmult_opt_version(NBL_VERSION_MAP &versions);

class TZL_MRVMULT_OPT : public NBL_GENERATOR {
public:
    TZL_MRVMULT_OPT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVMULT_OPT(const TZL_MRVMULT_OPT &other);
    ~TZL_MRVMULT_OPT() override;

    TZL_MRVMULT_OPT &operator[](int index)
    {
        return static_cast<TZL_MRVMULT_OPT &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER LPM_WIDTHA;
    NBL_PARAMETER_INTEGER LPM_WIDTHB;
    NBL_PARAMETER_INTEGER LPM_WIDTHP;
    NBL_PARAMETER_INTEGER LPM_PIPELINE;
    NBL_PARAMETER_INTEGER MAXIMIZE_SPEED;
    NBL_PARAMETER_STRING DEVICE_FAMILY;

    // Ports, in this order.
    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clken;
    NBL_PORT_INPUT aclr;
    NBL_PORT_OUTPUT result;

protected:
    // Posts an error for every failed check; true when all pass.
    bool perform_error_check();
    // Delays input by count register stages (count at least 1) into output;
    // stage i is named after the input with "_reg" and i.
    void connect_pipeline_bus(int count, NBL_WIRE *input, NBL_WIRE *output);

private:
    TZL_MRVMULT_OPT &operator=(const TZL_MRVMULT_OPT &) = delete;

    NBL_WIRE *new_wire(const std::string &name, int width);
};

#endif
