// Unsigned squarer: result is WIDTH_RESULT bits of the 2 x WIDTH_DATA-bit
// square of data, its most significant bits with RESULT_ALIGNMENT "MSB" and
// its least significant ones with "LSB". The result appears PIPELINE
// enabled clock edges after data, through registers clocked by clock,
// enabled by ena and cleared at once by aclr (active high); PIPELINE 0 is
// combinational.
//
// The square is the product of an LPM multiplier with data on both inputs.
#ifndef TZL_MRVSQUARE_H
#define TZL_MRVSQUARE_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRVSQUARE_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_mrvsquare_version(NBL_VERSION_MAP &versions);

class TZL_MRVSQUARE : public NBL_GENERATOR {
public:
    TZL_MRVSQUARE(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVSQUARE() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER WIDTH_DATA;
    NBL_PARAMETER_INTEGER WIDTH_RESULT;
    NBL_PARAMETER_INTEGER PIPELINE;
    NBL_PARAMETER_STRING REPRESENTATION;    // "UNSIGNED"
    NBL_PARAMETER_STRING RESULT_ALIGNMENT;  // "MSB" or "LSB"

    // Ports, in this order.
    NBL_PORT_INPUT data;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT ena;
    NBL_PORT_INPUT aclr;
    NBL_PORT_OUTPUT result;

private:
    TZL_MRVSQUARE(const TZL_MRVSQUARE &) = delete;
    TZL_MRVSQUARE &operator=(const TZL_MRVSQUARE &) = delete;

    // True when the parameters can be built; posts one error per failure.
    bool check();
    void build();
};

#endif
