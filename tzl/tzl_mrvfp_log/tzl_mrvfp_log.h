// Floating-point natural logarithm generator: result = ln(data) for single
// precision (WIDTH_EXP 8, WIDTH_MAN 23) and for formats with WIDTH_EXP 11
// to 31 and WIDTH_MAN 31 to 52, after 3k + 2s + 10 clock cycles (k range
// reduction stages, s = 1 for single precision only): 21 to 34 cycles.
//
// The input 2^E0 * Y0, Y0 in [0.75, 1.5), gives E0 ln 2 + ln(Y0). ln(Y0)
// comes from a table reciprocal and k table factors that bring Y0 close to
// 1, their summed logarithms and a remainder z with ln(1 + z) = z - z^2/2;
// close to 1 (E0 = 0, Y0 - 1 below 2^-Pk) from Y0 - 1 directly. The result
// is rounded to nearest even. +0 and denormals give -infinity, +infinity
// gives +infinity, +1 gives +0 (zero flag), and a NaN or any negative input
// gives a NaN (nan flag).
#ifndef TZL_MRVFP_LOG_H
#define TZL_MRVFP_LOG_H

#include <ostream>
#include <string>
#include <vector>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

extern "C" void get_tzl_mrvfp_log_version(NBL_VERSION_MAP &versions);

// The quantities that the widths fix (every one an integer).
struct TZL_MRVFP_LOG_SHAPE {
    int e = 0, m = 0;
    int s = 0;   // 1 for single precision
    int g = 0;   // guard bits
    int a = 0;   // width of the table logarithm sum
    int l = 0;   // M + g
    int lw = 0;  // A + E
    int k = 0;   // range reduction stages
    int pk = 0, wz = 0;
    int cm = 0, ce = 0, cl = 0;
    int d = 0;
    int latency = 0;
    std::vector<int> p, w;  // P[0..k], W[0..k]
};

// The shape of format (e, m); m at least 7.
TZL_MRVFP_LOG_SHAPE tzl_mrvfp_log_shape(int e, int m);

class TZL_MRVFP_LOG : public NBL_GENERATOR {
public:
    TZL_MRVFP_LOG(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFP_LOG(const TZL_MRVFP_LOG &other);
    ~TZL_MRVFP_LOG() override;

    TZL_MRVFP_LOG &operator[](int index) { return static_cast<TZL_MRVFP_LOG &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void customize_declaration_from_parameters() override;
    void rtl_body(std::ostream &out) override;

    // True when every rule passes; posts one error per failed rule.
    bool perform_error_check();
    // The a + b binary digits of round(ln 2 * 2^(a + b)), most significant
    // first, for a + b = 27 or 36 to 57; "" for any other sum.
    std::string const_log2(int a, int b);
    // out = in delayed by count (at least 1) registers named after in.
    void connect_pipeline_bus(int count, NBL_PORT &in, NBL_PORT &out);
    // a^n (1 for n = 0).
    unsigned power(int a, int n);

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER PIPELINE;
    NBL_PARAMETER_STRING DEVICE_FAMILY;

    // Ports, in this order.
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clk_en;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT data;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT nan;
    NBL_PORT_OUTPUT zero;

private:
    TZL_MRVFP_LOG &operator=(const TZL_MRVFP_LOG &) = delete;

    // The netlist, built once the check has passed.
    void build_datapath();
};

#endif
