// The AND/OR reduction of the reciprocal square root.
#include "tzl_mrvfp_inv_sqrt_parts.h"

template class TZL_MRVFP_NR_AND_OR<TZL_MRVFP_INV_SQRT_AND_OR_NAMES>;
