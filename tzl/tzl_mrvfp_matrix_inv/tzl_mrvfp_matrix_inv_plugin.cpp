// The plug-in interface of the floating-point matrix inverse generator.
#include "tzl_mrvfp_matrix_inv.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVFP_MATRIX_INV)
