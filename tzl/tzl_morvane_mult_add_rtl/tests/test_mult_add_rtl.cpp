// The register-transfer class of the multiply-add unit on its own: what a
// fresh object declares of its own, its copies and its version function.
#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_morvane_mult_add_rtl.h"

namespace {

TEST(MultAddRtl, FreshObjectIsAPrimitiveOfTheModelWithItsOwnPortUsageDefaults)
{
    TZL_MORVANE_MULT_ADD_RTL rtl;
    EXPECT_EQ(rtl.get_name(), "morvane_mult_add_rtl");
    EXPECT_EQ(rtl.get_instance_basename(), "morvane_mult_add_rtl");
    EXPECT_TRUE(rtl.is_primitive());
    EXPECT_EQ(rtl.get_vhdl_library(), "morvane_lnsim.morvane_lnsim_components");
    for (NBL_PARAMETER_STRING *p : {&rtl.port_addnsub1, &rtl.port_addnsub3, &rtl.port_signa, &rtl.port_signb})
        EXPECT_EQ(p->get_value(false), "PORT_CONNECTIVITY") << p->get_name();
    EXPECT_TRUE(rtl.DEVICE_FAMILY.is_inherit_only());
    EXPECT_EQ(rtl.MULT01_SATURATION_ACLR.get_value(false), "ACLR0");
    EXPECT_EQ(rtl.DSP_BLOCK_BALANCING.get_value(false), "Auto");
    const struct {
        NBL_PORT *port;
        int value;
    } defaults[] = {{&rtl.clock2, 1}, {&rtl.ena0, 1}, {&rtl.addnsub3, 1}, {&rtl.aclr1, 0},
                    {&rtl.signb, 0},  {&rtl.accum_sload, 0}, {&rtl.datab, 0}, {&rtl.result, -1}};
    for (auto &d : defaults)
        EXPECT_EQ(d.port->get_default_value(), d.value) << d.port->get_name();

    rtl.port_signa = "PORT_USED";
    rtl.WIDTH_A = 7;
    TZL_MORVANE_MULT_ADD_RTL copy(rtl);
    EXPECT_EQ(copy.port_signa.get_value(false), "PORT_USED");
    EXPECT_EQ(copy.port_signb.get_value(false), "PORT_CONNECTIVITY");
    EXPECT_EQ(copy.WIDTH_A.get_value(false), 7);
}

TEST(MultAddRtl, VersionFunctionEntersItselfAndAsksForTheFrameworkOnlyWhenMissing)
{
    NBL_VERSION_MAP fresh;
    get_tzl_morvane_mult_add_rtl_version(fresh);
    EXPECT_EQ(fresh["tzl_morvane_mult_add_rtl"], "2017:12:04:11:08:00:PN");
    EXPECT_EQ(fresh["tzl_nbl"], TZL_NBL_BUILD_STAMP);

    NBL_VERSION_MAP present = {{"TZL_NBL", "kept"}, {"Tzl_Morvane_Mult_Add_Rtl", "old"}};
    get_tzl_morvane_mult_add_rtl_version(present);
    EXPECT_EQ(present, (NBL_VERSION_MAP{{"TZL_NBL", "kept"}, {"Tzl_Morvane_Mult_Add_Rtl", "2017:12:04:11:08:00:PN"}}));

    TZL_MORVANE_MULT_ADD_RTL rtl;
    NBL_VERSION_MAP through_class;
    rtl.get_version(through_class);
    EXPECT_EQ(through_class, fresh);
}

}  // namespace
