// Device cells of the Pendra family: the active-serial block
// (TZL_PENDRA_ASMIBLOCK, library cell "pendra_asmiblock", VHDL component
// library pendra.pendra_components; see tzl_asmi_atom.h for its ports).
#ifndef TZL_PENDRA_H
#define TZL_PENDRA_H

#include "tzl_asmi_atom.h"

#define TZL_PENDRA_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_pendra_version(NBL_VERSION_MAP &versions);

class TZL_PENDRA_ASMIBLOCK : public TZL_ASMI_ATOM_ONE_LINE {
    TZL_ASMI_ATOM_MEMBERS(TZL_PENDRA_ASMIBLOCK)
};

#endif
