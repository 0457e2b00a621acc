#include <gtest/gtest.h>

#include "core_tclx.h"

namespace {

TEST(CoreTclxStringMap, ExactLookupReplaceAndRemove) {
  TCLX_STRING_INT_MAP map;
  map.insert("path", 21);
  map.insert("path1", 22);
  map.insert(nullptr, 5);
  int v = -1;
  EXPECT_TRUE(map.lookup("path", &v));
  EXPECT_EQ(v, 21);
  v = -1;
  EXPECT_FALSE(map.lookup("pat", &v));   // no prefix matching
  EXPECT_FALSE(map.lookup("PATH", &v));  // case counts
  EXPECT_FALSE(map.lookup(nullptr, &v));
  EXPECT_EQ(v, -1);
  map.insert("path", 7);
  EXPECT_TRUE(map.lookup("path", &v));
  EXPECT_EQ(v, 7);
  EXPECT_EQ(map.size(), 2u);
  map.remove("path");
  EXPECT_FALSE(map.contains("path"));
  map.clear();
  EXPECT_TRUE(map.empty());
}

}  // namespace
