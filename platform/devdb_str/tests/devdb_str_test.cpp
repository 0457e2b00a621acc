#include <gtest/gtest.h>

#include "devdb_str.h"

namespace {

TEST(DevdbStr, UserStringsByKindAndLookUpsByString) {
  DEV_DATABASE::clear();
  DEV_FAMILY_ROW f;
  f.family = 37;
  f.name = "Korvel III";
  DEV_DATABASE::add_family(f);
  DEV_PART_ROW p;
  p.part = 1001;
  p.name = "K3C16F484C6";
  p.family = 37;
  DEV_DATABASE::add_part(p);
  DEV_DEVICE_ROW d;
  d.device = 518;
  d.name = "KFDE16";
  DEV_DATABASE::add_device(d);
  DEV_DATABASE::set_part_trait_name(11, "Any FBGA");

  EXPECT_EQ(dstr_get_user_string(DSTR_FAMILY, 37), "Korvel III");
  EXPECT_EQ(dstr_get_user_string(DSTR_PART, 1001), "K3C16F484C6");
  EXPECT_EQ(dstr_get_device_user_string(518), "KFDE16");
  EXPECT_EQ(dstr_get_user_string(DSTR_PART_TRAIT, 11), "Any FBGA");
  EXPECT_EQ(dstr_get_user_string(DSTR_DEVICE, 519), "");
  EXPECT_EQ(dstr_get_debug_string(DSTR_DEVICE, 519), "device#519");
  EXPECT_TRUE(dstr_exists_dev_part_enum_by_string("k3c16f484c6"));
  EXPECT_EQ(dstr_get_dev_part_enum_by_string("nothing"), DEV_PART_INVALID);
  EXPECT_EQ(dstr_get_dev_family_enum_by_string("korvel iii"), 37u);

  DEV_IO_STANDARD_ROW io;
  io.io_standard = 12;
  io.name = "SSTL-2 Class I";
  DEV_DATABASE::add_io_standard(io);
  DEV_DATABASE::set_name(DSTR_PROGRAMMING_MODE, 3, "Active Serial");
  DEV_DATABASE::set_name(DSTR_PACKAGE, 5, "FBGA");
  EXPECT_EQ(dstr_get_user_string(DSTR_IO_STANDARD, 12), "SSTL-2 Class I");
  EXPECT_EQ(dstr_get_dev_io_standard_enum_by_string("sstl-2 class i"), 12u);
  EXPECT_EQ(dstr_get_dev_io_standard_enum_by_string("LVTTL"), 1u);
  EXPECT_FALSE(dstr_exists_dev_io_standard_enum_by_string("LVTTL"));
  EXPECT_TRUE(dstr_exists_cdb_mgr_programming_mode_enum_by_string("ACTIVE SERIAL"));
  EXPECT_EQ(dstr_get_cdb_mgr_programming_mode_enum_by_string("Active Serial"), 3u);
  EXPECT_EQ(dstr_get_cdb_mgr_programming_mode_enum_by_string("JTAG"), 0u);
  EXPECT_EQ(dstr_get_user_string(DSTR_PACKAGE, 5), "FBGA");
  EXPECT_EQ(dstr_get_user_string(DSTR_VOLTAGE, 5), "") << "tables are kept apart";
  DEV_DATABASE::clear();
}

}  // namespace
