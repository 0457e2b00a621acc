// The arctangent's own sub-generators: the delay line, the leading-one
// position block and the 36-bit leading-zero counter built from it, the
// arctangent table, the two reciprocal tables, the reciprocal estimate and
// the Newton-Raphson reciprocal core. Each is written as a module of its
// own; none has checks.
#ifndef TZL_MRVFP_ATAN_PARTS_H
#define TZL_MRVFP_ATAN_PARTS_H

#include <cstdint>
#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "tzl_subgenerator.h"

extern "C" void get_tzl_mrvfp_atan_version(NBL_VERSION_MAP &versions);

// Word i of the arctangent table: floor(atan(i / 512) * 2^35), i < 1024.
std::uint64_t tzl_mrvfp_atan_lut_word(int i);
// Word i of the reciprocal value table: round(2^31 (513 + i) / (1025 + 2i)^2).
unsigned tzl_mrvfp_atan_lut0_word(int i);
// Word i of the reciprocal slope table: round(2^31 / (1025 + 2i)^2).
unsigned tzl_mrvfp_atan_lut1_word(int i);

// The operations every block overrides alike.
#define TZL_MRVFP_ATAN_BLOCK_OPERATIONS(CLASS) TZL_SUBGENERATOR_OPERATIONS(CLASS)

// cc = aa delayed by pipes clock cycles (pipes at least 1).
class TZL_MRVFP_ATAN_DEL : public NBL_GENERATOR {
public:
    TZL_MRVFP_ATAN_BLOCK_OPERATIONS(TZL_MRVFP_ATAN_DEL)
    NBL_PARAMETER_INTEGER width;
    NBL_PARAMETER_INTEGER pipes;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clk_en;
    NBL_PORT_INPUT aa;
    NBL_PORT_OUTPUT cc;
};

// position = start + the leading zeros of the 6-bit ingroup, 0 for a zero
// group; combinational.
class TZL_MRVFP_ATAN_POS52 : public NBL_GENERATOR {
public:
    TZL_MRVFP_ATAN_BLOCK_OPERATIONS(TZL_MRVFP_ATAN_POS52)
    NBL_PARAMETER_INTEGER start;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT ingroup;
    NBL_PORT_OUTPUT position;
};

// leading = the leading zeros of the 36-bit mantissa, 0 for zero;
// combinational.
class TZL_MRVFP_ATAN_CLZ36 : public NBL_GENERATOR {
public:
    TZL_MRVFP_ATAN_BLOCK_OPERATIONS(TZL_MRVFP_ATAN_CLZ36)
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT mantissa;
    NBL_PORT_OUTPUT leading;
};

// data = word add of the arctangent table; combinational.
class TZL_MRVFP_ATAN_LUT : public NBL_GENERATOR {
public:
    TZL_MRVFP_ATAN_BLOCK_OPERATIONS(TZL_MRVFP_ATAN_LUT)
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT add;
    NBL_PORT_OUTPUT data;
};

// data = word add of the reciprocal value table (20 bits); combinational.
class TZL_MRVFP_ATAN_LUT0 : public NBL_GENERATOR {
public:
    TZL_MRVFP_ATAN_BLOCK_OPERATIONS(TZL_MRVFP_ATAN_LUT0)
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT add;
    NBL_PORT_OUTPUT data;
};

// data = word add of the reciprocal slope table (11 bits); combinational.
class TZL_MRVFP_ATAN_LUT1 : public NBL_GENERATOR {
public:
    TZL_MRVFP_ATAN_BLOCK_OPERATIONS(TZL_MRVFP_ATAN_LUT1)
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT add;
    NBL_PORT_OUTPUT data;
};

// invdivisor = the 18-bit estimate of 2^18 / D, D = 1 + divisor[17:0] / 2^18,
// 5 clock cycles after divisor.
class TZL_MRVFP_ATAN_DIVEST : public NBL_GENERATOR {
public:
    TZL_MRVFP_ATAN_BLOCK_OPERATIONS(TZL_MRVFP_ATAN_DIVEST)
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clk_en;
    NBL_PORT_INPUT divisor;
    NBL_PORT_OUTPUT invdivisor;
};

// quotient = about 2^70 / divisor for a divisor with bit 35 set, 12 clock
// cycles after divisor.
class TZL_MRVFP_ATAN_INVCORE : public NBL_GENERATOR {
public:
    TZL_MRVFP_ATAN_BLOCK_OPERATIONS(TZL_MRVFP_ATAN_INVCORE)
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clk_en;
    NBL_PORT_INPUT divisor;
    NBL_PORT_OUTPUT quotient;
};

#endif
