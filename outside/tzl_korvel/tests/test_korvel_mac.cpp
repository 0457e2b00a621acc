#include <gtest/gtest.h>

#include "tzl_korvel_mac.h"

namespace {

TEST(KorvelMacAtoms, NameThemselvesAndEnterTheKorvelStamp)
{
    NBL_VERSION_MAP versions;
    TZL_KORVEL_MAC_MULT mult;
    TZL_KORVEL_MAC_OUT out;
    mult.get_version(versions);
    out.get_version(versions);
    EXPECT_EQ(versions["tzl_korvel"], TZL_KORVEL_BUILD_STAMP);
    EXPECT_EQ(versions.size(), 2u);
    EXPECT_EQ(mult.get_name(), "korvel_mac_mult");
    EXPECT_EQ(out.get_name(), "korvel_mac_out");
}

}  // namespace
