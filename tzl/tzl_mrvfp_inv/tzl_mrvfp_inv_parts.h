// The two sub-generators of the reciprocal: a carry-select adder/subtractor
// and an AND/OR reduction of a bus, under this plug-in's names.
#ifndef TZL_MRVFP_INV_PARTS_H
#define TZL_MRVFP_INV_PARTS_H

#include "nbl_generator.h"
#include "tzl_mrvfp_nr_parts.h"

extern "C" void get_tzl_mrvfp_inv_version(NBL_VERSION_MAP &versions);

struct TZL_MRVFP_INV_CSA_NAMES {
    static constexpr const char *module = "mrvfp_inv_csa";
    static constexpr const char *source = "tzl_mrvfp_inv_csa";
    static void version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_inv_version(versions); }
};

struct TZL_MRVFP_INV_AND_OR_NAMES {
    static constexpr const char *module = "mrvfp_inv_and_or";
    static constexpr const char *source = "tzl_mrvfp_inv_and_or";
    static void version(NBL_VERSION_MAP &versions) { get_tzl_mrvfp_inv_version(versions); }
};

// Instantiated in tzl_mrvfp_inv_csa and tzl_mrvfp_inv_and_or.
extern template class TZL_MRVFP_NR_CSA<TZL_MRVFP_INV_CSA_NAMES>;
extern template class TZL_MRVFP_NR_AND_OR<TZL_MRVFP_INV_AND_OR_NAMES>;

using TZL_MRVFP_INV_CSA = TZL_MRVFP_NR_CSA<TZL_MRVFP_INV_CSA_NAMES>;
using TZL_MRVFP_INV_AND_OR = TZL_MRVFP_NR_AND_OR<TZL_MRVFP_INV_AND_OR_NAMES>;

#endif
