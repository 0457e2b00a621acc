// Barrel-shifter generator class. Other generators construct it without a
// parent only to learn its inheritable parameters; it has no netlist of its
// own yet.
#ifndef TZL_MRVBARREL_SHIFT_H
#define TZL_MRVBARREL_SHIFT_H

#include "nbl_generator.h"

#define TZL_MRVBARREL_SHIFT_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_mrvbarrel_shift_version(NBL_VERSION_MAP &versions);

class TZL_MRVBARREL_SHIFT : public NBL_GENERATOR {
public:
    TZL_MRVBARREL_SHIFT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVBARREL_SHIFT() override;

    void get_version(NBL_VERSION_MAP &versions) override;

private:
    TZL_MRVBARREL_SHIFT(const TZL_MRVBARREL_SHIFT &) = delete;
    TZL_MRVBARREL_SHIFT &operator=(const TZL_MRVBARREL_SHIFT &) = delete;
};

#endif
