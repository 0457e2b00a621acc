// The logarithm's own sub-generators: the range-reduction block with its
// tables, the carry-select adder/subtractor and the AND/OR reduction, and
// the table words they are built from.
#ifndef TZL_MRVFP_LOG_PARTS_H
#define TZL_MRVFP_LOG_PARTS_H

#include <ostream>
#include <string>
#include <vector>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "tzl_subgenerator.h"

extern "C" void get_tzl_mrvfp_log_version(NBL_VERSION_MAP &versions);

// A table word or a constant of up to 128 bits.
using TZL_MRVFP_LOG_WORD = unsigned __int128;

// The reciprocal factor of stage 0 for the top five mantissa bits j, in
// units of 2^-5: ceil(32 / Y0low) for the smallest Y0 that j selects.
unsigned tzl_mrvfp_log_inverse_word(int j);
// -ln(r_j / 32) as a v-bit two's-complement fraction (v from 39 to 83).
TZL_MRVFP_LOG_WORD tzl_mrvfp_log_table0_word(int v, int j);
// -ln(1 - d_a 2^-(p+5)) as a v-bit fraction, for stage index a; p = 4 is
// the first stage, whose d_a steps by 2 from a = 8 on.
TZL_MRVFP_LOG_WORD tzl_mrvfp_log_stage_word(int v, int p, int a);
// round(ln 2 * 2^n) for n up to 120.
TZL_MRVFP_LOG_WORD tzl_mrvfp_log_ln2_word(int n);

// The stage widths of the range reduction for y0 width u and almostlog
// width v: P[0..k], W'[1..k+1] (index 0 unused) and s[1..k] (index 0
// unused).
struct TZL_MRVFP_LOG_STAGES {
    int k = 0;
    std::vector<int> p, w, s;
};
TZL_MRVFP_LOG_STAGES tzl_mrvfp_log_stages(int u, int v);

// out = in delayed by count registers of in's width, named after in's
// source name, "_reg" and the stage number, on the given clock, enable and
// clear.
void tzl_mrvfp_log_register_chain(NBL_GENERATOR *owner, NBL_PORT &clock, NBL_PORT &enable, NBL_PORT &clear,
                                  int count, NBL_PORT &in, NBL_PORT &out);

// result = dataa +/- datab (cout the carry) after LPM_PIPELINE cycles; from
// 13 bits on with CARRY_SELECT "YES" a lower half and two speculative upper
// halves.
class TZL_MRVFP_LOG_CSA : public NBL_GENERATOR {
public:
    TZL_SUBGENERATOR_OPERATIONS(TZL_MRVFP_LOG_CSA)
    NBL_PARAMETER_INTEGER LPM_WIDTH;
    NBL_PARAMETER_INTEGER LPM_PIPELINE;
    NBL_PARAMETER_STRING LPM_REPRESENTATION;
    NBL_PARAMETER_STRING LPM_DIRECTION;
    NBL_PARAMETER_STRING CARRY_SELECT;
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
};

// result = the AND (or OR) of the WIDTH bits of data, in chains of
// LUT_INPUT_COUNT bits, after PIPELINE registers.
class TZL_MRVFP_LOG_AND_OR : public NBL_GENERATOR {
public:
    TZL_SUBGENERATOR_OPERATIONS(TZL_MRVFP_LOG_AND_OR)
    NBL_PARAMETER_INTEGER WIDTH;
    NBL_PARAMETER_INTEGER PIPELINE;
    NBL_PARAMETER_INTEGER LUT_INPUT_COUNT;
    NBL_PARAMETER_STRING OPERATION;
    NBL_PORT_INPUT data;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clken;
    NBL_PORT_OUTPUT result;
};

// The range reduction of y0_in (1 <= Y0 < 1.5 or 0.75 <= Y0 < 1, one
// integer bit): z, the final remainder Y0 * factors - 1 below its implied
// leading zeros, and almostlog, the sum of -ln of the factors as a
// WIDTH_ALMOSTLOG-bit two's-complement fraction, 3k + 2 + s1 cycles after
// the inputs (s1 = 1 for a 25-bit y0_in).
class TZL_MRVFP_LOG_RR_BLOCK : public NBL_GENERATOR {
public:
    TZL_SUBGENERATOR_OPERATIONS(TZL_MRVFP_LOG_RR_BLOCK)
    void customize_declaration_from_parameters() override;
    NBL_PARAMETER_INTEGER WIDTH_Y0;
    NBL_PARAMETER_INTEGER WIDTH_ALMOSTLOG;
    NBL_PARAMETER_INTEGER WIDTH_Z;
    NBL_PARAMETER_STRING PIPELINE;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clk_en;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT a0_in;
    NBL_PORT_INPUT y0_in;
    NBL_PORT_OUTPUT almostlog;
    NBL_PORT_OUTPUT z;

private:
    void build();
};

#endif
