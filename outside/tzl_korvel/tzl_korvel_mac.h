// The DSP multiply-accumulate atoms of the Korvel family: the multiplier
// half and the output half of a slice. Other generators construct them
// without a parent only to learn their inheritable parameters; they have no
// netlist of their own yet.
#ifndef TZL_KORVEL_MAC_H
#define TZL_KORVEL_MAC_H

#include <string>

#include "nbl_generator.h"
#include "tzl_korvel.h"

class TZL_KORVEL_MAC_MULT : public NBL_GENERATOR {
public:
    TZL_KORVEL_MAC_MULT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_KORVEL_MAC_MULT() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;

private:
    TZL_KORVEL_MAC_MULT(const TZL_KORVEL_MAC_MULT &) = delete;
    TZL_KORVEL_MAC_MULT &operator=(const TZL_KORVEL_MAC_MULT &) = delete;
};

class TZL_KORVEL_MAC_OUT : public NBL_GENERATOR {
public:
    TZL_KORVEL_MAC_OUT(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_KORVEL_MAC_OUT() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;

private:
    TZL_KORVEL_MAC_OUT(const TZL_KORVEL_MAC_OUT &) = delete;
    TZL_KORVEL_MAC_OUT &operator=(const TZL_KORVEL_MAC_OUT &) = delete;
};

#endif
