// The plug-in interface of the floating-point matrix multiplier.
#include "tzl_mrvfp_matrix_mult.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVFP_MATRIX_MULT)
