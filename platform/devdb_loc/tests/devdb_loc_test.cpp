#include <gtest/gtest.h>

#include "devdb_loc.h"

namespace {

TEST(DevdbLoc, PinNamesAndLocationsBothWays) {
  struct { const char* location; bool ok; const char* pin; } extract[] = {
      {"PIN_A5", true, "A5"}, {"pin_AB12", true, "AB12"}, {"A5", false, ""}, {"PIN_", false, ""},
      {"PIN_A 5", false, ""}, {nullptr, false, ""}};
  for (const auto& c : extract) {
    std::string pin = "stale";
    EXPECT_EQ(dloc_extract_pin_name_from_location_string(c.location, &pin), c.ok);
    EXPECT_EQ(pin, c.pin);
  }
  std::string location;
  EXPECT_TRUE(dloc_create_location_string_from_pin_name("ab12", &location, true));
  EXPECT_EQ(location, "PIN_AB12");
  EXPECT_TRUE(dloc_create_location_string_from_pin_name("ab12", &location, false));
  EXPECT_EQ(location, "PIN_ab12");
  EXPECT_FALSE(dloc_create_location_string_from_pin_name("", &location, true));
  EXPECT_EQ(location, "");
}

}  // namespace
