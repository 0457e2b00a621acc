// Device cells of the Quillo V family: the active-serial block; generators
// that may place a cell of the family enter the library's version.
#ifndef TZL_QUILLOV_H
#define TZL_QUILLOV_H

#include "nbl_generator.h"
#include "tzl_asmi_atom.h"

#define TZL_QUILLOV_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_quillov_version(NBL_VERSION_MAP &versions);

// The active-serial block (library cell "quillov_asmiblock"; ports in
// tzl_asmi_atom.h).
class TZL_QUILLOV_ASMIBLOCK : public TZL_ASMI_ATOM_FOUR_LINES {
    TZL_ASMI_ATOM_MEMBERS(TZL_QUILLOV_ASMIBLOCK)
};

#endif
