#include <gtest/gtest.h>

#include "devdb_dev.h"

namespace {

class DevdbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DEV_DATABASE::clear();
    DEV_FAMILY_ROW f;
    f.family = 37;
    f.name = "Korvel";
    f.traits = {120};
    f.auto_default_part = 10;
    DEV_DATABASE::add_family(f);
    DEV_DATABASE::set_part_trait_name(11, "Any FBGA");
    auto part = [](DEV_PART_ENUM p, const char* name, const char* pkg, int pins, const char* speed,
                   std::vector<DEV_PART_TRAIT_ENUM> traits) {
      DEV_PART_ROW r;
      r.part = p;
      r.name = name;
      r.family = 37;
      r.device = 900 + p;
      r.package = pkg;
      r.pin_count = pins;
      r.speed_grade = speed;
      r.part_traits = std::move(traits);
      return r;
    };
    DEV_PART_ROW a = part(10, "K10F256C6", "FBGA", 256, "6", {11});
    a.migration = {11};
    a.incompatible = {12};
    a.migration_status = 4 | 1;
    DEV_PART_ROW b = part(11, "K20F256C8", "FBGA", 256, "8", {11});
    b.migration_status = 4;
    DEV_PART_ROW c = part(12, "K20Q144C8", "PQFP", 144, "8", {});
    c.migration = {10};
    for (const auto& r : {a, b, c}) DEV_DATABASE::add_part(r);
    DEV_DEVICE_ROW d;
    d.device = 910;
    d.name = "K10";
    d.int_data[3] = 42;
    DEV_DATABASE::add_device(d);
  }
  void TearDown() override { DEV_DATABASE::clear(); }
};

TEST_F(DevdbTest, FilterPartListTakesAnyFastestAndThePackageGroup) {
  DEV_PART_MANAGER mgr;
  DEV_PART_LIST parts;
  struct { const char* pkg; const char* pins; const char* speed; DEV_PART_LIST expected; } cases[] = {
      {"Any", "Any", "Any", {10, 11, 12}}, {"FBGA", "Any", "Any", {10, 11}}, {"Any", "144", "Any", {12}},
      {"Any", "Any", "Fastest", {10}},     {"Any", "Any", "8", {11, 12}},   {"any fbga", "Any", "Any", {10, 11}},
      {"BGA", "Any", "Any", {}}};
  for (const auto& c : cases) {
    mgr.filter_part_list(&parts, 37, c.pkg, c.pins, c.speed, true, false);
    EXPECT_EQ(parts, c.expected) << c.pkg << " " << c.pins << " " << c.speed;
  }
  EXPECT_EQ(mgr.filter_part_list(&parts, 37, "Any", "Any", "Any", true, false, 2), 2);
  // Devices 911 and 912 are not in the database: not installed.
  EXPECT_EQ(mgr.filter_part_list(&parts, 37, "Any", "Any", "Any", true, true), 1);
}

TEST_F(DevdbTest, FamiliesPartsAndMigration) {
  DEV_FAMILY_MANAGER fam;
  DEV_PART_MANAGER mgr;
  EXPECT_EQ(fam.get_family_enum_by_string("KORVEL"), 37u);
  EXPECT_EQ(fam.get_family_enum_by_string("nothing"), DEV_FAMILY_NONE);
  EXPECT_EQ(fam.get_base_family_enum(37), 37u);
  EXPECT_TRUE(fam.test_trait_of(37, 120));
  EXPECT_EQ(fam.get_auto_default_part_of(37), 10u);
  EXPECT_EQ(mgr.get_part_enum_by_string("k20q144c8"), 12u);
  EXPECT_EQ(mgr.get_pin_count_of(11), 256);

  DEV_PART_LIST violators, incompatible;
  EXPECT_TRUE(mgr.migration_is_valid(10, {11}, &violators, &incompatible));
  EXPECT_FALSE(mgr.migration_is_valid(11, {12}, &violators, &incompatible));
  EXPECT_EQ(violators, DEV_PART_LIST{12});
  EXPECT_FALSE(mgr.migration_is_valid(10, {12}, nullptr, &incompatible));
  EXPECT_EQ(incompatible, DEV_PART_LIST{12});

  DEV_PART_LIST path;
  EXPECT_EQ(mgr.get_migration_path(10, &path, true, nullptr, 16, false), 5);
  EXPECT_EQ(path, (DEV_PART_LIST{10, 11, 12}));
  EXPECT_EQ(mgr.get_migration_status(10, {10, 11}), 4);
  EXPECT_EQ(mgr.get_migration_status(11, {12}), 0);

  DEV_DEVICE device(910, 10);
  ASSERT_TRUE(device.get_basic_info()->is_valid_int_enum(3));
  EXPECT_EQ(device.get_basic_info()->get_int_data(3), 42);
  EXPECT_FALSE(device.get_basic_info()->is_valid_int_enum(4));
}

}  // namespace
