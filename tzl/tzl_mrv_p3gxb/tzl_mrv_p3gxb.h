// Transceiver block of the Pendra III GX, Pendra III GL and Pendra IV
// families: per quad a clock management unit and its PLLs, per channel the
// transmit and receive atoms, and a calibration block, tied to the ports
// of the paramodule "mrv_p3gxb".
//
// The declared interface is tzl_mrv_p3gxb_members.h. A family that fails
// the check is refused (the error file); for an accepted family the
// netlist is built in stages (tzl_mrv_p3gxb_netlist.h) from the derived
// settings (tzl_mrv_p3gxb_settings.h), once the counts and port widths
// are found to fit one another (tzl_mrv_p3gxb_checks.cpp).
#ifndef TZL_MRV_P3GXB_H
#define TZL_MRV_P3GXB_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"
#include "tzl_mrv_p3gxb_members.h"

#define TZL_MRV_P3GXB_BUILD_STAMP "2017:12:04:11:08:00:PN"

extern "C" void get_tzl_mrv_p3gxb_version(NBL_VERSION_MAP &versions);

#define TZL_MRV_P3GXB_TYPE_INTEGER NBL_PARAMETER_INTEGER
#define TZL_MRV_P3GXB_TYPE_STRING NBL_PARAMETER_STRING
#define TZL_MRV_P3GXB_TYPE_INPUT NBL_PORT_INPUT
#define TZL_MRV_P3GXB_TYPE_OUTPUT NBL_PORT_OUTPUT
#define TZL_MRV_P3GXB_MEMBER(kind, name, a, b) TZL_MRV_P3GXB_TYPE_##kind name;

class TZL_MRV_P3GXB : public NBL_GENERATOR {
public:
    TZL_MRV_P3GXB(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_MRV_P3GXB(const TZL_MRV_P3GXB &other);
    ~TZL_MRV_P3GXB() override;

    TZL_MRV_P3GXB &operator[](int index) { return static_cast<TZL_MRV_P3GXB &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    void rtl_body(std::ostream &out) override;

    TZL_MRV_P3GXB_MEMBERS(TZL_MRV_P3GXB_MEMBER)

protected:
    // True when device_family, as written, names an accepted family; else
    // posts the error that names the family and the families served.
    bool perform_error_check();
    // Posts an error for each width factor assigned 0; true when none is.
    bool check_width_factors();
    // Posts an error for each per-channel width whose port, over all the
    // channels, would be wider than the block builds; true when none is.
    bool check_channel_widths();

private:
    TZL_MRV_P3GXB &operator=(const TZL_MRV_P3GXB &) = delete;
};

#undef TZL_MRV_P3GXB_MEMBER

#endif
