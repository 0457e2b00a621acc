// Device-family names: the fixed table of families and the written forms
// by which hosts and users name them.
#ifndef NBL_FAMILY_TABLE_H
#define NBL_FAMILY_TABLE_H

// One row per family, in table order.
enum NBL_FAMILY_ROW {
    NBL_FAMILY_QUILLO_10,
    NBL_FAMILY_QUILLO_GX,
    NBL_FAMILY_QUILLO_II_GX,
    NBL_FAMILY_QUILLO_II_GZ,
    NBL_FAMILY_QUILLO_V_GZ,
    NBL_FAMILY_QUILLO_V,
    NBL_FAMILY_PENDRA_II,
    NBL_FAMILY_PENDRA_III_LS,
    NBL_FAMILY_PENDRA_III,
    NBL_FAMILY_PENDRA_IV_E,
    NBL_FAMILY_PENDRA_IV_GX,
    NBL_FAMILY_PENDRA_V,
    NBL_FAMILY_PENDRA,
    NBL_FAMILY_SELLAN_II,
    NBL_FAMILY_SELLAN_III,
    NBL_FAMILY_SELLAN_IV,
    NBL_FAMILY_DOVRA_10_FPGA,
    NBL_FAMILY_DOVRA_II,
    NBL_FAMILY_DOVRA_V,
    NBL_FAMILY_DOVRA3000A,
    NBL_FAMILY_DOVRA7000A,
    NBL_FAMILY_DOVRA7000AE,
    NBL_FAMILY_DOVRA7000B,
    NBL_FAMILY_DOVRA7000S,
    NBL_FAMILY_KORVEL_GX,
    NBL_FAMILY_KORVEL_II_GX,
    NBL_FAMILY_KORVEL_II,
    NBL_FAMILY_KORVEL_III,
    NBL_FAMILY_KORVEL_IV,
    NBL_FAMILY_KORVEL_V,
    NBL_FAMILY_KORVEL,
    NBL_FAMILY_LUMET_28_HPM,
    NBL_FAMILY_TAMSK6000,
    NBL_FAMILY_TAMSK8000,
    NBL_FAMILY_TAMSK10K,
    NBL_FAMILY_TAMSK10KE,
    NBL_FAMILY_ORVO20K,
    NBL_FAMILY_ORVO20KE,
    NBL_FAMILY_ORVOII,
    NBL_FAMILY_HALDEN,
    NBL_FAMILY_KORVELSL,
    NBL_FAMILY_BRASK,
    NBL_FAMILY_ROW_COUNT
};

// True when the name equals one of the row's written forms, ASCII letters
// compared without regard to case and nothing trimmed.
bool nbl_family_row_accepts(NBL_FAMILY_ROW row, const char *name);
// The row that accepts the name, or -1 when none does.
int nbl_family_row_of(const char *name);
// The canonical name of a row, or null for a row without one.
const char *nbl_family_canonical_name(NBL_FAMILY_ROW row);
// The canonical name of the row that accepts the name; the name itself when
// no row with a canonical name accepts it.
const char *canonical_device_family_name(const char *name);

#endif
