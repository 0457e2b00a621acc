// The AND/OR reduction of the reciprocal.
#include "tzl_mrvfp_inv_parts.h"

template class TZL_MRVFP_NR_AND_OR<TZL_MRVFP_INV_AND_OR_NAMES>;
