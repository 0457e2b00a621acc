#include <gtest/gtest.h>

#include "devdb_mgr.h"

namespace {

TEST(DevdbMgr, OneCurrentDeviceAtATime) {
  DEV_DATABASE::clear();
  DEV_FAMILY_ROW f;
  f.family = 37;
  f.auto_default_part = 1001;
  DEV_DATABASE::add_family(f);
  DEV_FAMILY_ROW none;
  none.family = 51;
  DEV_DATABASE::add_family(none);
  for (DEV_PART_ENUM p : {1001u, 1002u}) {
    DEV_PART_ROW r;
    r.part = p;
    r.family = 37;
    r.device = 3000 + p;
    DEV_DATABASE::add_part(r);
  }
  EXPECT_EQ(DMGR_UTILITY::get_current_device(), nullptr);
  DEV_DEVICE* a = DMGR_UTILITY::create_device(1002, {1001});
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->get_device_enum(), 4002u);
  EXPECT_EQ(a->get_basic_info()->get_part_enum(), 1002u);
  EXPECT_EQ(a->get_migration_list(), DEV_PART_LIST{1001});
  EXPECT_EQ(DMGR_UTILITY::get_current_device(), a);
  DEV_DEVICE* typical = DMGR_UTILITY::create_typical_device(37);
  ASSERT_NE(typical, nullptr);
  EXPECT_EQ(typical->get_device_enum(), 4001u);
  EXPECT_EQ(DMGR_UTILITY::get_current_device(), typical);
  EXPECT_EQ(DMGR_UTILITY::create_typical_device(51), nullptr);
  EXPECT_EQ(DMGR_UTILITY::get_current_device(), nullptr);
  EXPECT_EQ(DMGR_UTILITY::create_device(9999), nullptr);
  DMGR_UTILITY::create_device(1001);
  DMGR_UTILITY::destroy_device();
  EXPECT_EQ(DMGR_UTILITY::get_current_device(), nullptr);
  DEV_DATABASE::clear();
}

}  // namespace
