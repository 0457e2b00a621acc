// The carry-select adder/subtractor of the reciprocal square root.
#include "tzl_mrvfp_inv_sqrt_parts.h"

template class TZL_MRVFP_NR_CSA<TZL_MRVFP_INV_SQRT_CSA_NAMES>;
