#include <gtest/gtest.h>

#include "tzl_mrvmult_add.h"

namespace {

TEST(TZL_MRVMULT_ADDVersion, EntersItsStampAndTheFrameworkOnce)
{
    NBL_VERSION_MAP versions;
    TZL_MRVMULT_ADD gen;
    gen.get_version(versions);
    EXPECT_EQ(versions["tzl_mrvmult_add"], TZL_MRVMULT_ADD_BUILD_STAMP);
    EXPECT_EQ(versions["tzl_nbl"], TZL_NBL_BUILD_STAMP);
    EXPECT_EQ(versions.size(), 2u);
    EXPECT_EQ(gen.get_name(), "mrvmult_add");
}

}  // namespace
