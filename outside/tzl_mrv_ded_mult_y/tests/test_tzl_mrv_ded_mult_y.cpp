#include <gtest/gtest.h>

#include "tzl_mrv_ded_mult_y.h"

namespace {

TEST(TZL_MRV_DED_MULT_YVersion, EntersItsStampAndTheFrameworkOnce)
{
    NBL_VERSION_MAP versions;
    TZL_MRV_DED_MULT_Y gen;
    gen.get_version(versions);
    EXPECT_EQ(versions["tzl_mrv_ded_mult_y"], TZL_MRV_DED_MULT_Y_BUILD_STAMP);
    EXPECT_EQ(versions["tzl_nbl"], TZL_NBL_BUILD_STAMP);
    EXPECT_EQ(versions.size(), 2u);
    EXPECT_EQ(gen.get_name(), "mrv_ded_mult_y");
}

}  // namespace
