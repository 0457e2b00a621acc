// The carry-select adder/subtractor of the reciprocal.
#include "tzl_mrvfp_inv_parts.h"

template class TZL_MRVFP_NR_CSA<TZL_MRVFP_INV_CSA_NAMES>;
