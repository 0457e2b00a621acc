// The sine/cosine unit's own sub-generators: the CORDIC rotation with its
// arctangent constants and start values, and the range reduction with its
// table. Each is written as a module of its own.
#ifndef TZL_MRVFP_SINCOS_PARTS_H
#define TZL_MRVFP_SINCOS_PARTS_H

#include <cstdint>
#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "tzl_subgenerator.h"

extern "C" void get_tzl_mrvfp_sincos_version(NBL_VERSION_MAP &versions);

// Entry i (0 to 47) of the arctangent table: round(atan(2^-i) * 2^46).
std::uint64_t tzl_mrvfp_sincos_atan_word(int i);
// Entry s (0 to 15) of the start table: round(2^34 / prod_{i >= s}
// sqrt(1 + 2^-2i)).
std::uint64_t tzl_mrvfp_sincos_start_word(int s);

// One row of the range table for the biased exponent e (110 to 255).
struct TZL_MRVFP_SINCOS_TABLE_ROW {
    std::uint64_t basefraction;  // turn fraction of 2^(e-127), 36 bits
    std::uint64_t incmantissa;   // 56-bit mantissa of the per-unit increment
    int incexponent;             // leading zeros of the per-unit increment
};
TZL_MRVFP_SINCOS_TABLE_ROW tzl_mrvfp_sincos_table_row(int e);
// The stored 56-bit increment mantissa for e (110 to 255).
std::uint64_t tzl_mrvfp_sincos_incmantissa(int e);

// The turn window for the biased exponent e: the 96 binary digits of
// 1 / 2 pi from the place of 2^(e - 150) on, that is floor(2^(e - 54) /
// 2 pi) modulo 2^96 (high holds the top 32 bits), so that the low 96 bits
// of the 24-bit significand times the window are the angle's fraction of a
// full turn to within 2^-72. Zero below e = 110 (the cosine is 1 there)
// and for 255.
struct TZL_MRVFP_SINCOS_TURN_WINDOW {
    std::uint32_t high;
    std::uint64_t low;
};
TZL_MRVFP_SINCOS_TURN_WINDOW tzl_mrvfp_sincos_turn_window(int e);
// round(pi 2^26), the 28-bit constant that turns the near-zero path's
// normalised half-turn fraction into radians.
constexpr std::uint64_t TZL_MRVFP_SINCOS_PI_28 = 0xC90FDAA;

// sincos = y + x z (sincosbit 1) or x - y z (sincosbit 0) after DEPTH - 4
// rotation stages of radians, DEPTH cycles after radians.
class TZL_MRVFP_SINCOS_CORDIC_M : public NBL_GENERATOR {
public:
    TZL_SUBGENERATOR_OPERATIONS(TZL_MRVFP_SINCOS_CORDIC_M)
    NBL_PARAMETER_INTEGER WIDTH;
    NBL_PARAMETER_INTEGER DEPTH;
    NBL_PARAMETER_INTEGER INDEXPOINT;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clken;
    NBL_PORT_INPUT radians;
    NBL_PORT_INPUT indexbit;
    NBL_PORT_INPUT sincosbit;
    NBL_PORT_OUTPUT sincos;

    // True when WIDTH, DEPTH and INDEXPOINT pass; posts one error per rule.
    bool cordic_param_check();
};

// arctan = the WIDTH top bits of atan(2^-START), or of atan(2^-(START +
// indexpoint)) scaled by 2^indexpoint when indexbit is 1; combinational.
class TZL_MRVFP_SINCOS_CORDIC_ATAN : public NBL_GENERATOR {
public:
    TZL_SUBGENERATOR_OPERATIONS(TZL_MRVFP_SINCOS_CORDIC_ATAN)
    NBL_PARAMETER_INTEGER START;
    NBL_PARAMETER_INTEGER WIDTH;
    NBL_PARAMETER_INTEGER indexpoint;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT indexbit;
    NBL_PORT_OUTPUT arctan;
};

// value = the WIDTH top bits of start table entry index; combinational.
class TZL_MRVFP_SINCOS_CORDIC_START : public NBL_GENERATOR {
public:
    TZL_SUBGENERATOR_OPERATIONS(TZL_MRVFP_SINCOS_CORDIC_START)
    NBL_PARAMETER_INTEGER WIDTH;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT index;
    NBL_PORT_OUTPUT value;
};

// circle = frac(|data| / 2 pi) * 2^36 and negcircle = its negation modulo
// 2^36, 11 cycles after data.
class TZL_MRVFP_SINCOS_RANGE : public NBL_GENERATOR {
public:
    TZL_SUBGENERATOR_OPERATIONS(TZL_MRVFP_SINCOS_RANGE)
    NBL_PARAMETER_INTEGER WIDTH_EXP;
    NBL_PARAMETER_INTEGER WIDTH_MAN;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clken;
    NBL_PORT_INPUT data;
    NBL_PORT_OUTPUT circle;
    NBL_PORT_OUTPUT negcircle;
};

// The range table row of the exponent address (zero below 110);
// combinational.
class TZL_MRVFP_SINCOS_SRRT : public NBL_GENERATOR {
public:
    TZL_SUBGENERATOR_OPERATIONS(TZL_MRVFP_SINCOS_SRRT)
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT address;
    NBL_PORT_OUTPUT basefraction;
    NBL_PORT_OUTPUT incmantissa;
    NBL_PORT_OUTPUT incexponent;
};

#endif
