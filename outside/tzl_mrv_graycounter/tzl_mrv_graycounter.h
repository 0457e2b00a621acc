// Gray-code counter (library cell "mrv_graycounter"): q, WIDTH bits with
// bit 0 least significant, is the reflected Gray code n XOR (n / 2) of the
// number n of rising clock edges at which cnt_en was 1 since the count was
// last cleared; past the highest count of its width it wraps to 0. aclr 1
// clears the count at once; sclr 1 clears it at a rising clock edge at which
// cnt_en is 1 (clear before count). Models: tests/models/mrv_graycounter.*.
#ifndef TZL_MRV_GRAYCOUNTER_H
#define TZL_MRV_GRAYCOUNTER_H

#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_MRV_GRAYCOUNTER_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_mrv_graycounter_version(NBL_VERSION_MAP &versions);

class TZL_MRV_GRAYCOUNTER : public NBL_GENERATOR {
public:
    TZL_MRV_GRAYCOUNTER(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRV_GRAYCOUNTER() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    std::string get_entity_name() const override
    {
        return get_external_entity_name().empty() ? get_name() : get_external_entity_name();
    }

    NBL_PARAMETER_INTEGER WIDTH;

    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT cnt_en;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT sclr;
    NBL_PORT_OUTPUT q;

private:
    TZL_MRV_GRAYCOUNTER(const TZL_MRV_GRAYCOUNTER &) = delete;
    TZL_MRV_GRAYCOUNTER &operator=(const TZL_MRV_GRAYCOUNTER &) = delete;
};

#endif
