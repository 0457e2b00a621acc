// The Korvel IV device library: the PCI Express hard IP block.
//
// TZL_KZR_HSSI_PCIE_HIP (library cell "kzr_hssi_pcie_hip") carries one
// parameter for each setting and one port for each signal that the PCI
// Express wrapper hands through (the FWD entries of tzl_pcie_hip_members.h),
// of the same kind, default and width. The block writes an instance of the
// cell; its simulation models (models/) declare the cell and drive every
// output low.
#ifndef TZL_KZR_H
#define TZL_KZR_H

#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "nbl_vector.h"
#include "tzl_pcie_hip_members.h"

#define TZL_KZR_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_kzr_version(NBL_VERSION_MAP &versions);

#define TZL_KZR_MEMBER_FWD(kind, name, a, b) TZL_PCIE_HIP_TYPE_##kind name;
#define TZL_KZR_MEMBER_OWN(kind, name, a, b)
#define TZL_KZR_MEMBER(where, kind, name, a, b) TZL_KZR_MEMBER_##where(kind, name, a, b)

class TZL_KZR_HSSI_PCIE_HIP : public NBL_GENERATOR {
public:
    TZL_KZR_HSSI_PCIE_HIP(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    ~TZL_KZR_HSSI_PCIE_HIP() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    std::string get_entity_name() const override
    {
        return get_external_entity_name().empty() ? get_name() : get_external_entity_name();
    }

    TZL_PCIE_HIP_MEMBERS(TZL_KZR_MEMBER)

private:
    TZL_KZR_HSSI_PCIE_HIP(const TZL_KZR_HSSI_PCIE_HIP &) = delete;
    TZL_KZR_HSSI_PCIE_HIP &operator=(const TZL_KZR_HSSI_PCIE_HIP &) = delete;
};

#undef TZL_KZR_MEMBER
#undef TZL_KZR_MEMBER_OWN
#undef TZL_KZR_MEMBER_FWD

#endif
