// Floating-point sine or cosine generator: sin(data) or cos(data) of a
// single-precision angle in radians (WIDTH_EXP 8, WIDTH_MAN 23), chosen by
// OPERATION, after CORDIC_DEPTH + 18 (SIN) or CORDIC_DEPTH + 17 (COS) clock
// cycles.
//
// The magnitude is reduced to a fraction of a full turn, 96 bits of it from
// a window of 96 binary digits of 1 / 2 pi chosen by the exponent (so that
// the turn is right to 2^-72 at every exponent); its two top bits give the
// quadrant, the rest is turned into radians and rotated by a pipelined
// CORDIC block; the fixed-point result is normalised and rounded. Within
// 2^-8 of a turn from a zero of the function the result is the distance
// from that zero in radians, itself below 2^-12, else through r - r^3 / 6,
// where the rotation's fixed-point result is too coarse. The sine of an
// input below 2^-12 in magnitude is the input word itself (a denormal is
// flushed to a zero of its sign); up to 2^-5 it is x - x^3 / 6. Results
// lie within 2.5 units in the last place of the correctly rounded ones.
// Zeros, infinities and NaNs go through the datapath like other numbers.
#ifndef TZL_MRVFP_SINCOS_H
#define TZL_MRVFP_SINCOS_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

extern "C" void get_tzl_mrvfp_sincos_version(NBL_VERSION_MAP &versions);

class TZL_MRVFP_SINCOS : public NBL_GENERATOR {
public:
    TZL_MRVFP_SINCOS(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVFP_SINCOS(const TZL_MRVFP_SINCOS &other);
    ~TZL_MRVFP_SINCOS() override;

    TZL_MRVFP_SINCOS &operator[](int index)
    {
        return static_cast<TZL_MRVFP_SINCOS &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void customize_declaration_from_parameters() override;
    void rtl_body(std::ostream &out) override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_INTEGER PIPELINE;
    NBL_PARAMETER_INTEGER CORDIC_WIDTH;  // 0: 34 for SIN, 32 for COS
    NBL_PARAMETER_INTEGER CORDIC_DEPTH;  // 0: 18
    NBL_PARAMETER_INTEGER INDEXPOINT;    // 0: 2 for SIN, 3 for COS
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING ROUNDING;
    NBL_PARAMETER_STRING OPERATION;

    // Ports, in this order.
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clk_en;
    NBL_PORT_INPUT data;
    NBL_PORT_OUTPUT result;
    NBL_PORT_OUTPUT nan;
    NBL_PORT_OUTPUT zero;

protected:
    bool operation_is_sin();
    bool operation_is_cos();
    // The latency of the unit for the current OPERATION and CORDIC_DEPTH.
    int calculate_pipeline();
    // The smaller of a and WIDTH_MAN + b + 1.
    int bit_width_check(int a, int b);
    // True when every rule passes; posts one error per failed rule.
    bool perform_error_check();

    // The range reduction's latency; 11 once rtl_body has started.
    int range_latency;

private:
    TZL_MRVFP_SINCOS &operator=(const TZL_MRVFP_SINCOS &) = delete;

    // True when the CORDIC settings (after their defaults) fit the netlist;
    // posts one error per setting that does not.
    bool cordic_settings_check(int width, int depth, int indexpoint);
    // The netlist for CORDIC width c, depth d and index point x.
    void build_datapath(int c, int d, int x);
};

#endif
