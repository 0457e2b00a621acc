// The plug-in interface of the I2C user-flash interface: the exported
// functions that a host drives, over a TZL_MRVUFM_I2C object.
#include "tzl_mrvufm_i2c.h"
#include "tzl_plugin.h"

TZL_GENERATOR_PLUGIN(TZL_MRVUFM_I2C)
