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
    d.pins = {{"A5", 7, {{2, "DIFFIO_L1p"}}}, {"B6", 9, {}}};
    d.pkg_int_data[1] = 3;
    d.pads = {{7, {{4, true}}}, {9, {}}};
    d.io_standards = {12, 99};
    d.voltage_list = {"1.2V", "1.1V"};
    DEV_DATABASE::add_device(d);
    DEV_IO_STANDARD_ROW io;
    io.io_standard = 12;
    io.name = "SSTL-2 Class I";
    io.string_data[27] = "sstl2_model";
    DEV_DATABASE::add_io_standard(io);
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
  // The automatic device names the generic part, which is no listed part.
  EXPECT_EQ(mgr.get_part_enum_by_string("Auto"), DEV_PART_GENERIC);
  EXPECT_FALSE(mgr.exists_part_enum_by_string("AUTO"));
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

  const DEV_PKG_INFO* pkg = device.get_pkg_info();
  EXPECT_EQ(pkg->get_pin_count(), 2);
  EXPECT_EQ(pkg->get_pad_ids(), (std::vector<int>{7, 9}));
  EXPECT_EQ(pkg->get_pin_name(9), "B6");
  EXPECT_TRUE(pkg->is_valid_pin_string_data(7, 2));
  EXPECT_EQ(pkg->get_pin_string_data(7, 2), "DIFFIO_L1p");
  EXPECT_FALSE(pkg->is_valid_pin_string_data(9, 2));
  EXPECT_EQ(pkg->get_int_data(1), 3);
  const DEV_PAD_INFO* pads = device.get_pad_info();
  ASSERT_NE(pads->get_pad(7), nullptr);
  EXPECT_TRUE(pads->get_pad(7)->get_bool_data(4));
  EXPECT_FALSE(pads->get_pad(9)->is_valid_bool_enum(4));
  EXPECT_EQ(pads->get_pad(8), nullptr);
  ASSERT_EQ(pads->get_io_standard_descs().size(), 1u) << "unknown standards are left out";
  ASSERT_NE(pads->get_io_standard_desc(12), nullptr);
  EXPECT_EQ(pads->get_io_standard_desc(12)->get_string_data(27), "sstl2_model");
  EXPECT_FALSE(pads->get_io_standard_desc(12)->is_valid_int_enum(27));
  DEV_OPERATING_CONDITIONS conditions(910);
  EXPECT_EQ(conditions.get_voltage_list(), (std::vector<std::string>{"1.2V", "1.1V"}));
  EXPECT_EQ(conditions.get_default_max_temp(), 85);
  DEV_DEVICE unknown(4242, 10);
  EXPECT_EQ(unknown.get_pkg_info()->get_pin_count(), 0);
  EXPECT_EQ(unknown.get_pad_info()->get_pad_count(), 0);
}

}  // namespace
