// Device cells of the Semblor family: the active-serial block
// (TZL_SEMBLOR_ASMIBLOCK, library cell "semblor_asmiblock", VHDL component
// library semblor.semblor_components; see tzl_asmi_atom.h for its ports).
#ifndef TZL_SEMBLOR_H
#define TZL_SEMBLOR_H

#include "tzl_asmi_atom.h"

#define TZL_SEMBLOR_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_semblor_version(NBL_VERSION_MAP &versions);

class TZL_SEMBLOR_ASMIBLOCK : public TZL_ASMI_ATOM_FOUR_LINES {
    TZL_ASMI_ATOM_MEMBERS(TZL_SEMBLOR_ASMIBLOCK)
};

#endif
