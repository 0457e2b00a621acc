// The declaration hook that the floating-point operator generators share:
// on a Korvel V device family the generator is marked as not writable in
// MHDL, so that the framework writes Verilog where MHDL was asked for.
//
// A generator class declares
//     void customize_declaration_from_parameters() override;
// and its source defines it with
//     TZL_MRVFP_KORVELV_CUSTOMIZE_DECLARATION(CLASS)
#ifndef TZL_MRVFP_KORVELV_CUSTOMIZE_H
#define TZL_MRVFP_KORVELV_CUSTOMIZE_H

#include "nbl_device_info.h"
#include "nbl_generator.h"

#define TZL_MRVFP_KORVELV_CUSTOMIZE_DECLARATION(CLASS)      \
    void CLASS::customize_declaration_from_parameters()     \
    {                                                       \
        if (NBL_DEVICE_INFO(this).family_korvelv())         \
            set_mhdl_unsupported(true);                     \
    }

#endif
