// The Mossik transceiver atoms: construction, copies and version.
#include "tzl_mossik.h"

// Registers the version stamp and expands one shared macro for each transceiver cell, tying its
// class to a member table, a lower-case module name, the library and this version function. The
// framework's stamp is added only when the map lacks it, so several libraries can fill one map.
void get_tzl_mossik_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_mossik"] = TZL_MOSSIK_BUILD_STAMP;
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

#define TZL_MOSSIK_LIBRARY "mossik.mossik_components"

// The member table named here must be the one the header passes to TZL_OUTSIDE_CELL_CLASS for the
// same class, since both expansions describe the same members.
TZL_OUTSIDE_CELL_DEFINITION(TZL_MOSSIK_HSSI_CMU, TZL_MOSSIK_HSSI_CMU_MEMBERS, "mossik_hssi_cmu", "cent_unit",
                            TZL_MOSSIK_LIBRARY, get_tzl_mossik_version)
TZL_OUTSIDE_CELL_DEFINITION(TZL_MOSSIK_HSSI_TX_PMA, TZL_MOSSIK_HSSI_TX_PMA_MEMBERS, "mossik_hssi_tx_pma",
                            "transmit_pma", TZL_MOSSIK_LIBRARY, get_tzl_mossik_version)
TZL_OUTSIDE_CELL_DEFINITION(TZL_MOSSIK_HSSI_TX_PCS, TZL_MOSSIK_HSSI_TX_PCS_MEMBERS, "mossik_hssi_tx_pcs",
                            "transmit_pcs", TZL_MOSSIK_LIBRARY, get_tzl_mossik_version)
TZL_OUTSIDE_CELL_DEFINITION(TZL_MOSSIK_HSSI_RX_PCS, TZL_MOSSIK_HSSI_RX_PCS_MEMBERS, "mossik_hssi_rx_pcs",
                            "receive_pcs", TZL_MOSSIK_LIBRARY, get_tzl_mossik_version)
TZL_OUTSIDE_CELL_DEFINITION(TZL_MOSSIK_HSSI_RX_PMA, TZL_MOSSIK_HSSI_RX_PMA_MEMBERS, "mossik_hssi_rx_pma",
                            "receive_pma", TZL_MOSSIK_LIBRARY, get_tzl_mossik_version)
TZL_OUTSIDE_CELL_DEFINITION(TZL_MOSSIK_HSSI_CALIBRATION_BLOCK, TZL_MOSSIK_HSSI_CALIBRATION_BLOCK_MEMBERS,
                            "mossik_hssi_calibration_block", "cal_blk", TZL_MOSSIK_LIBRARY, get_tzl_mossik_version)
