// The SRT architecture of the floating-point divider: a carry-select
// adder/subtractor ("mrvfp_div_csa"), the radix-4 quotient-digit selection
// ("qds_block"), one SRT iteration ("srt_block_int") and the whole divider
// of two normalised mantissas ("mrvfp_div_srt_ext"). These classes are
// sub-generators of TZL_MRVFP_DIV and share its version function.
#ifndef TZL_MRVFP_DIV_SRT_H
#define TZL_MRVFP_DIV_SRT_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

// result = dataa + datab + cin (or the difference, by LPM_DIRECTION and
// add_sub) modulo 2^LPM_WIDTH, cout its carry, after LPM_PIPELINE cycles.
// With CARRY_SELECT "YES" and 13 bits or more the upper half is computed for
// both carries and chosen by the lower half's carry-out; with
// DATAB_IS_CONSTANT "YES" and a pipeline of at most 1 the upper half of
// datab is taken as zero.
class TZL_MRVFP_DIV_CSA : public NBL_GENERATOR {
public:
    TZL_MRVFP_DIV_CSA(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_DIV_CSA() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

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

private:
    TZL_MRVFP_DIV_CSA(const TZL_MRVFP_DIV_CSA &) = delete;
    TZL_MRVFP_DIV_CSA &operator=(const TZL_MRVFP_DIV_CSA &) = delete;
};

// The threshold word of divisor estimate i (0 to 15): from the low byte up
// -3d, -d, d and 3d as 8-bit two's-complement numbers, d = 16 + i.
unsigned tzl_mrvfp_div_qds_thresholds(unsigned i);

// One clock after decoder_bus (bits 11..4 a signed remainder estimate R,
// bits 3..0 the divisor bits after its leading one, d = 16 + those), the
// digit q of {-2..2} by comparing 2R with -3d, -d, d and 3d, coded as
// (negative, magnitude 2, magnitude 1). FIRST_QDS "YES" drops the sign.
class TZL_MRVFP_DIV_QDS : public NBL_GENERATOR {
public:
    TZL_MRVFP_DIV_QDS(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_DIV_QDS() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    NBL_PARAMETER_STRING FIRST_QDS;

    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clken;
    NBL_PORT_INPUT decoder_bus;
    NBL_PORT_OUTPUT decoder_output;

private:
    TZL_MRVFP_DIV_QDS(const TZL_MRVFP_DIV_QDS &) = delete;
    TZL_MRVFP_DIV_QDS &operator=(const TZL_MRVFP_DIV_QDS &) = delete;
};

// One radix-4 SRT iteration: the digit q of the remainder Rk and divisor,
// and Rk_next = 4 Rk - q D (Rk - q D in the FIRST position), two cycles
// later (one in the LAST position). OPTIMIZE "SPEED" forms all candidate
// remainders beside the selection; otherwise one adder follows it.
class TZL_MRVFP_DIV_SRT_INT : public NBL_GENERATOR {
public:
    TZL_MRVFP_DIV_SRT_INT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_DIV_SRT_INT() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    NBL_PARAMETER_INTEGER WIDTH_ROM;
    NBL_PARAMETER_INTEGER WIDTH_ROM_ADD;
    NBL_PARAMETER_INTEGER WIDTH_DIV;
    NBL_PARAMETER_INTEGER WIDTH_RK_IN;
    NBL_PARAMETER_INTEGER WIDTH_RK_OUT;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING OPTIMIZE;
    NBL_PARAMETER_STRING POSITION;

    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clken;
    NBL_PORT_INPUT Rk;
    NBL_PORT_INPUT divider;
    NBL_PORT_OUTPUT rom;
    NBL_PORT_OUTPUT Rk_next;
    NBL_PORT_OUTPUT divider_reg;

private:
    TZL_MRVFP_DIV_SRT_INT(const TZL_MRVFP_DIV_SRT_INT &) = delete;
    TZL_MRVFP_DIV_SRT_INT &operator=(const TZL_MRVFP_DIV_SRT_INT &) = delete;

    // The SPEED and AREA remainder paths; each returns the next remainder.
    NBL_PORT &speed_path(int ro, int wd, int a, bool first, bool middle, NBL_PORT &rk, NBL_PORT &one_d,
                         NBL_PORT &two_d, NBL_PORT &digit);
    NBL_PORT &area_path(int ri, int ro, int a, bool first, NBL_PORT &rk, NBL_PORT &one_d, NBL_PORT &two_d,
                        NBL_PORT &digit);
};

// N * 4^(ITERATION-1) = quotient * D + remain with 0 <= remain < D, for
// numer N and denom D of WIDTH_DIV bits with their top bits set, all
// outputs 2 * ITERATION cycles after the operands.
class TZL_MRVFP_DIV_SRT_EXT : public NBL_GENERATOR {
public:
    TZL_MRVFP_DIV_SRT_EXT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_DIV_SRT_EXT() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    NBL_PARAMETER_INTEGER WIDTH_DIV;
    NBL_PARAMETER_INTEGER ITERATION;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING OPTMIZE;  // spelled so in the HDL

    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clken;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT numer;
    NBL_PORT_INPUT denom;
    NBL_PORT_OUTPUT quotient;
    NBL_PORT_OUTPUT remain;
    NBL_PORT_OUTPUT divider;

private:
    TZL_MRVFP_DIV_SRT_EXT(const TZL_MRVFP_DIV_SRT_EXT &) = delete;
    TZL_MRVFP_DIV_SRT_EXT &operator=(const TZL_MRVFP_DIV_SRT_EXT &) = delete;
};

#endif
