// PCI Express hard-IP wrapper of the Korvel IV family. Every setting of the
// hard IP is a parameter of the wrapper and every signal a port; generation
// places the hard IP once and hands the settings and signals through
// unchanged. The members are those of tzl_pcie_hip_members.h, in its order;
// the OWN entries stay with the wrapper and reach the hard IP in no way.
#ifndef TZL_MRVPCIE_HIP_H
#define TZL_MRVPCIE_HIP_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "nbl_vector.h"
#include "tzl_pcie_hip_members.h"

#define TZL_MRVPCIE_HIP_BUILD_STAMP "2017:12:04:11:08:00:PN"

extern "C" void get_tzl_mrvpcie_hip_version(NBL_VERSION_MAP &versions);

#define TZL_MRVPCIE_HIP_MEMBER(where, kind, name, a, b) TZL_PCIE_HIP_TYPE_##kind name;

class TZL_MRVPCIE_HIP : public NBL_GENERATOR {
public:
    TZL_MRVPCIE_HIP(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRVPCIE_HIP(const TZL_MRVPCIE_HIP &other);
    ~TZL_MRVPCIE_HIP() override;

    TZL_MRVPCIE_HIP &operator[](int index)
    {
        return static_cast<TZL_MRVPCIE_HIP &>(NBL_GENERATOR::operator[](index));
    }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    TZL_PCIE_HIP_MEMBERS(TZL_MRVPCIE_HIP_MEMBER)

private:
    // Posts an error for each integer setting that its parameter or the
    // hard IP's field cannot hold; true when there is one.
    bool refuse_unheld_settings();

    TZL_MRVPCIE_HIP &operator=(const TZL_MRVPCIE_HIP &) = delete;
};

#undef TZL_MRVPCIE_HIP_MEMBER

#endif
