// Floating-point comparator generator: compares two floating-point words of
// WIDTH_EXP exponent and WIDTH_MAN fraction bits and drives any used subset
// of seven outputs (six relations and unordered) after PIPELINE clock cycles.
//
// An exponent field of zero reads as a zero of either sign, whatever the
// fraction; an all-ones exponent is an infinity (zero fraction) or a NaN.
#ifndef TZL_MRVFP_COMPARE_H
#define TZL_MRVFP_COMPARE_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

extern "C" void get_tzl_mrvfp_compare_version(NBL_VERSION_MAP &versions);

class TZL_MRVFP_COMPARE : public NBL_GENERATOR {
public:
    TZL_MRVFP_COMPARE(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFP_COMPARE(const TZL_MRVFP_COMPARE &other);
    ~TZL_MRVFP_COMPARE() override;

    TZL_MRVFP_COMPARE &operator[](int index)
    {
        return static_cast<TZL_MRVFP_COMPARE &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER PIPELINE;
    NBL_PARAMETER_STRING DEVICE_FAMILY;

    // Ports, in this order.
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clk_en;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT dataa;
    NBL_PORT_INPUT datab;
    NBL_PORT_OUTPUT alb;
    NBL_PORT_OUTPUT aeb;
    NBL_PORT_OUTPUT agb;
    NBL_PORT_OUTPUT ageb;
    NBL_PORT_OUTPUT aneb;
    NBL_PORT_OUTPUT aleb;
    NBL_PORT_OUTPUT unordered;

protected:
    // True when the format, the latency and the used outputs pass; posts one
    // error per failed rule.
    bool perform_error_check();
    // Whether the register stage "dffe1", "dffe2" or "dffe3" exists at this
    // latency.
    bool pipeline_reg(const std::string &stage, int pipeline);
    // One register of the stage between the two wires, or the wires joined
    // when the stage does not exist.
    void connect_pipeline_node(const std::string &base, const std::string &stage, int pipeline, NBL_WIRE *in,
                               NBL_WIRE *out);
    void connect_pipeline_bus(const std::string &base, const std::string &stage, int pipeline, NBL_WIRE *in,
                              NBL_WIRE *out, int width);

private:
    TZL_MRVFP_COMPARE &operator=(const TZL_MRVFP_COMPARE &) = delete;

    void connect_pipeline(const std::string &base, const std::string &stage, int pipeline, NBL_WIRE *in,
                          NBL_WIRE *out, int width);
    bool relation_used();
    bool order_used();
    // The datapath, built once the check has passed.
    void build_datapath();
};

#endif
