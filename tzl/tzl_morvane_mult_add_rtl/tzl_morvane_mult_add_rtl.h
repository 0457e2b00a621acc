// Register-transfer class of the multiply-add unit: a primitive that the
// framework writes as one instance of the outside simulation model
// morvane_mult_add_rtl (VHDL library morvane_lnsim, component package
// morvane_lnsim_components).  It declares the whole multiply-add interface
// and builds no netlist; unconnected inputs take their default values in
// the instance itself, for synthesis as well.
#ifndef TZL_MORVANE_MULT_ADD_RTL_H
#define TZL_MORVANE_MULT_ADD_RTL_H

#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "tzl_morvane_mult_add_decl.h"

#define TZL_MORVANE_MULT_ADD_RTL_BUILD_STAMP "2017:12:04:11:08:00:PN"

extern "C" void get_tzl_morvane_mult_add_rtl_version(NBL_VERSION_MAP &versions);

class TZL_MORVANE_MULT_ADD_RTL : public NBL_GENERATOR {
public:
    TZL_MORVANE_MULT_ADD_RTL(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MORVANE_MULT_ADD_RTL(const TZL_MORVANE_MULT_ADD_RTL &other);
    ~TZL_MORVANE_MULT_ADD_RTL() override;

    TZL_MORVANE_MULT_ADD_RTL &operator[](int index)
    {
        return static_cast<TZL_MORVANE_MULT_ADD_RTL &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;

    // Ports, then parameters, in declaration order.
    TZL_MORVANE_MULT_ADD_DECLARE_MEMBERS

protected:
    TZL_MORVANE_MULT_ADD_DECLARE_CHOICE_LISTS

private:
    TZL_MORVANE_MULT_ADD_RTL &operator=(const TZL_MORVANE_MULT_ADD_RTL &) = delete;
};

#endif
