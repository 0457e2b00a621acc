// Multiply-add generator class. Other generators construct it without a parent
// only to learn its inheritable parameters; it has no netlist of its own yet.
#ifndef TZL_MRVMULT_ADD_H
#define TZL_MRVMULT_ADD_H

#include <string>

#include "nbl_generator.h"

#define TZL_MRVMULT_ADD_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_mrvmult_add_version(NBL_VERSION_MAP &versions);

class TZL_MRVMULT_ADD : public NBL_GENERATOR {
public:
    TZL_MRVMULT_ADD(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_MRVMULT_ADD() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;

private:
    TZL_MRVMULT_ADD(const TZL_MRVMULT_ADD &) = delete;
    TZL_MRVMULT_ADD &operator=(const TZL_MRVMULT_ADD &) = delete;
};

#endif
