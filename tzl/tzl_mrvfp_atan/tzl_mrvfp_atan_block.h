// What the arctangent's sub-generator sources share: the common operations
// of a block and its registers and wires.
#ifndef TZL_MRVFP_ATAN_BLOCK_H
#define TZL_MRVFP_ATAN_BLOCK_H

#include <string>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_mrvfp_atan_parts.h"
#include "tzl_mrvfp_nr_build.h"
#include "tzl_subgenerator.h"

// The destructor, the copy under a new parent, the plug-in's version entry
// and the class told for inheritance.
#define TZL_MRVFP_ATAN_BLOCK_DEFINE(CLASS, TOLD) TZL_SUBGENERATOR_DEFINE(CLASS, get_tzl_mrvfp_atan_version, TOLD)

// A register of a block with a clock, clk_en and aclr.
template <class BLOCK>
NBL_DFFE *tzl_mrvfp_atan_reg(BLOCK *block, const std::string &name, int width)
{
    return mrvfp_nr_register(block, name, width, block->clock, block->clk_en, block->aclr);
}

#endif
