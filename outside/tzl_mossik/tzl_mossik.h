// The Mossik transceiver atoms of the Pendra III GX, Pendra III GL and
// Pendra IV families: the clock management unit (one per quad), the
// transmit and receive PMA and PCS (one each per channel) and the
// calibration block (one per quad).
//
// Each atom is a cell declared from one member table
// (tzl_mossik_members.h) that holds every setting and signal the
// transceiver block gives it, of the kind it assigns and at the width it
// connects. Each writes an instance of a library module of the same name in
// lower case; its simulation models (models/) declare the module and drive
// every output low.
#ifndef TZL_MOSSIK_H
#define TZL_MOSSIK_H

#include "tzl_mossik_members.h"
#include "tzl_outside_cell.h"

#define TZL_MOSSIK_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_mossik_version(NBL_VERSION_MAP &versions);

TZL_OUTSIDE_CELL_CLASS(TZL_MOSSIK_HSSI_CMU, TZL_MOSSIK_HSSI_CMU_MEMBERS)
TZL_OUTSIDE_CELL_CLASS(TZL_MOSSIK_HSSI_TX_PMA, TZL_MOSSIK_HSSI_TX_PMA_MEMBERS)
TZL_OUTSIDE_CELL_CLASS(TZL_MOSSIK_HSSI_TX_PCS, TZL_MOSSIK_HSSI_TX_PCS_MEMBERS)
TZL_OUTSIDE_CELL_CLASS(TZL_MOSSIK_HSSI_RX_PCS, TZL_MOSSIK_HSSI_RX_PCS_MEMBERS)
TZL_OUTSIDE_CELL_CLASS(TZL_MOSSIK_HSSI_RX_PMA, TZL_MOSSIK_HSSI_RX_PMA_MEMBERS)
TZL_OUTSIDE_CELL_CLASS(TZL_MOSSIK_HSSI_CALIBRATION_BLOCK, TZL_MOSSIK_HSSI_CALIBRATION_BLOCK_MEMBERS)

#endif
