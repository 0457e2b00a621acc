// The generator classes that build the divider's arithmetic. They are local
// to the divider plug-in: the divider places one of the two signed forms,
// which both build their core from the unsigned subtract-and-select array.
#ifndef TZL_LPM_DIVIDE_INTERNAL_H
#define TZL_LPM_DIVIDE_INTERNAL_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_DIVIDE_LOCAL __attribute__((visibility("hidden")))

class NBL_WIRE;

// Unsigned division core: WIDTH_Q subtract-and-select stages (a restoring
// array) with up to LPM_PIPELINE register banks between them. Latency: the
// smaller of WIDTH_Q and LPM_PIPELINE clock cycles, none when that is not
// positive. den_out is the denominator delayed like the results.
class TZL_DIVIDE_LOCAL TZL_MRV_U_DIV : public NBL_GENERATOR {
public:
    TZL_MRV_U_DIV(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRV_U_DIV() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    NBL_PARAMETER_INTEGER WIDTH_N;
    NBL_PARAMETER_INTEGER WIDTH_D;
    NBL_PARAMETER_INTEGER WIDTH_Q;
    NBL_PARAMETER_INTEGER WIDTH_R;
    NBL_PARAMETER_INTEGER WIDTH_D_MIN;
    NBL_PARAMETER_INTEGER LPM_PIPELINE;
    NBL_PARAMETER_INTEGER PIPELINE_DELAY;
    NBL_PARAMETER_INTEGER MAXIMIZE_SPEED;
    NBL_PARAMETER_INTEGER SKIP_BITS;
    NBL_PARAMETER_STRING DEVICE_FAMILY;

    NBL_PORT_INPUT numerator;
    NBL_PORT_INPUT denominator;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clk_en;
    NBL_PORT_OUTPUT quotient;
    NBL_PORT_OUTPUT remainder;
    NBL_PORT_OUTPUT den_out;

private:
    TZL_MRV_U_DIV(const TZL_MRV_U_DIV &) = delete;
    TZL_MRV_U_DIV &operator=(const TZL_MRV_U_DIV &) = delete;
};

// Division with a remainder that is never negative: the core divides the
// one's complement of a negative numerator and the magnitude of a negative
// denominator, and quotient and remainder are corrected afterwards. A
// pipeline longer than NUM_WIDTH adds an input stage and output stages.
class TZL_DIVIDE_LOCAL TZL_SIGN_DIV_UNSIGN : public NBL_GENERATOR {
public:
    TZL_SIGN_DIV_UNSIGN(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_SIGN_DIV_UNSIGN() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    NBL_PARAMETER_INTEGER NUM_WIDTH;
    NBL_PARAMETER_INTEGER DEN_WIDTH;
    NBL_PARAMETER_INTEGER LPM_PIPELINE;
    NBL_PARAMETER_STRING NUM_REPRESENTATION;
    NBL_PARAMETER_STRING DEN_REPRESENTATION;
    NBL_PARAMETER_INTEGER MAXIMIZE_SPEED;
    NBL_PARAMETER_INTEGER SKIP_BITS;

    NBL_PORT_INPUT numerator;
    NBL_PORT_INPUT denominator;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clken;
    NBL_PORT_OUTPUT quotient;
    NBL_PORT_OUTPUT remainder;

private:
    TZL_SIGN_DIV_UNSIGN(const TZL_SIGN_DIV_UNSIGN &) = delete;
    TZL_SIGN_DIV_UNSIGN &operator=(const TZL_SIGN_DIV_UNSIGN &) = delete;

    // A width-bit adder that yields -x once its dataa is NOT x, its datab
    // the zero wire and its cin the carry-in wire.
    class TZL_LPM_ADD_SUB *negating_adder(const std::string &name, int width);
};

// Division of magnitudes with the signs put back: the quotient is truncated
// toward zero and the remainder takes the numerator's sign.
class TZL_DIVIDE_LOCAL TZL_ABS_DIVIDER : public NBL_GENERATOR {
public:
    TZL_ABS_DIVIDER(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_ABS_DIVIDER() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    NBL_PARAMETER_INTEGER WIDTH_N;
    NBL_PARAMETER_INTEGER WIDTH_D;
    NBL_PARAMETER_STRING NUM_REPRESENTATION;
    NBL_PARAMETER_STRING DEN_REPRESENTATION;
    NBL_PARAMETER_INTEGER LPM_PIPELINE;
    NBL_PARAMETER_INTEGER MAXIMIZE_SPEED;
    NBL_PARAMETER_INTEGER SKIP_BITS;

    NBL_PORT_INPUT numerator;
    NBL_PORT_INPUT denominator;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clk_en;
    NBL_PORT_OUTPUT quotient;
    NBL_PORT_OUTPUT remainder;

private:
    TZL_ABS_DIVIDER(const TZL_ABS_DIVIDER &) = delete;
    TZL_ABS_DIVIDER &operator=(const TZL_ABS_DIVIDER &) = delete;

    // -x through an adder: NOT x plus 1, the carry-in wire made with the
    // first such adder.
    NBL_PORT &negated(NBL_PORT &x, const std::string &name, int width);

    NBL_WIRE *m_vcc_wire = nullptr;
    NBL_WIRE *m_gnd_wire = nullptr;
};

// Non-restoring division array: each row adds or subtracts the denominator
// as a chain of logic cells selects from the sign of the previous partial
// remainder, followed by the quotient decoding and the remainder correction.
// No netlist of the plug-in places it; the unsigned core names it among its
// inheritable sub-generators.
class TZL_DIVIDE_LOCAL TZL_MRV_NONRESTORING_DIVIDE : public NBL_GENERATOR {
public:
    TZL_MRV_NONRESTORING_DIVIDE(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr,
                                int count = 0);
    ~TZL_MRV_NONRESTORING_DIVIDE() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    NBL_PARAMETER_INTEGER WIDTH_N;
    NBL_PARAMETER_INTEGER WIDTH_D;
    NBL_PARAMETER_INTEGER WIDTH_Q;
    NBL_PARAMETER_INTEGER WIDTH_R;
    NBL_PARAMETER_STRING REPRESENTATION_D;
    NBL_PARAMETER_STRING REPRESENTATION_N;
    NBL_PARAMETER_INTEGER LPM_PIPELINE;

    NBL_PORT_INPUT numerator;
    NBL_PORT_INPUT denominator;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clk_ena;
    NBL_PORT_OUTPUT quotient;
    NBL_PORT_OUTPUT remainder;
    NBL_PORT_OUTPUT debug_remainder;

    // The representations read as signed (without regard to case).
    bool numerator_is_signed();
    bool denominator_is_signed();

private:
    TZL_MRV_NONRESTORING_DIVIDE(const TZL_MRV_NONRESTORING_DIVIDE &) = delete;
    TZL_MRV_NONRESTORING_DIVIDE &operator=(const TZL_MRV_NONRESTORING_DIVIDE &) = delete;
};

#endif
