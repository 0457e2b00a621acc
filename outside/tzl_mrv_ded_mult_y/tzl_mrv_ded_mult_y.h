// Dedicated multiplier generator class. Other generators construct it without a parent
// only to learn its inheritable parameters; it has no netlist of its own yet.
#ifndef TZL_MRV_DED_MULT_Y_H
#define TZL_MRV_DED_MULT_Y_H

#include <string>

#include "nbl_generator.h"

#define TZL_MRV_DED_MULT_Y_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_mrv_ded_mult_y_version(NBL_VERSION_MAP &versions);

class TZL_MRV_DED_MULT_Y : public NBL_GENERATOR {
public:
    TZL_MRV_DED_MULT_Y(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRV_DED_MULT_Y() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;

private:
    TZL_MRV_DED_MULT_Y(const TZL_MRV_DED_MULT_Y &) = delete;
    TZL_MRV_DED_MULT_Y &operator=(const TZL_MRV_DED_MULT_Y &) = delete;
};

#endif
