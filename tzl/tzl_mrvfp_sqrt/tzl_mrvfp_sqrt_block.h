// The square-root array of the floating-point square root: root_result =
// floor(sqrt(rad' 2^(WIDTH_SQRT-1))), rad' being rad with bit 0 taken as 0,
// for 2^(WIDTH_SQRT-1) <= rad < 2^(WIDTH_SQRT+1), by the non-restoring
// method, one adder per result bit. Every row is registered (latency
// WIDTH_SQRT), or, when PIPELINE is WIDTH_SQRT - floor(WIDTH_SQRT / 2) + 3,
// every second row (latency ceil(WIDTH_SQRT / 2)).
//
// Internal to the plug-in: not exported.
#ifndef TZL_MRVFP_SQRT_BLOCK_H
#define TZL_MRVFP_SQRT_BLOCK_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class __attribute__((visibility("hidden"))) TZL_MRVFP_SQRT_BLOCK : public NBL_GENERATOR {
public:
    TZL_MRVFP_SQRT_BLOCK(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVFP_SQRT_BLOCK() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    NBL_PARAMETER_INTEGER WIDTH_SQRT;
    NBL_PARAMETER_INTEGER PIPELINE;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT clken;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT rad;
    NBL_PORT_OUTPUT root_result;

private:
    TZL_MRVFP_SQRT_BLOCK(const TZL_MRVFP_SQRT_BLOCK &) = delete;
    TZL_MRVFP_SQRT_BLOCK &operator=(const TZL_MRVFP_SQRT_BLOCK &) = delete;
};

#endif
