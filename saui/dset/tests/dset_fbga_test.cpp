// FBGA row letters and the Twinmatch move of a ball to a centred package.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core_msg.h"
#include "dset_fbga.h"

namespace dset_fbga_test {

// Every row up to a few hundred goes to letters of the 20-letter set and
// back to the same number, and no two rows share a name.
TEST(DsetFbgaRows, RoundTripUsesOnlyTheBallRowLetters) {
  const std::string allowed = "ABCDEFGHJKLMNPRTUVWY";
  std::set<std::string> seen;
  for (int row = 1; row <= 900; ++row) {
    const std::string letters = dset_fbga_row_letters(row);
    ASSERT_FALSE(letters.empty()) << row;
    EXPECT_EQ(letters.find_first_not_of(allowed), std::string::npos) << row << " " << letters;
    EXPECT_EQ(dset_fbga_row_index(letters), row) << letters;
    EXPECT_TRUE(seen.insert(letters).second) << letters << " twice";
  }
  const struct {
    int row;
    const char* letters;
  } known[] = {{1, "A"}, {8, "H"}, {9, "J"}, {20, "Y"}, {21, "AA"}, {22, "AB"}, {40, "AY"}, {41, "BA"}, {420, "YY"},
               {421, "AAA"}};
  for (const auto& k : known) {
    EXPECT_EQ(dset_fbga_row_letters(k.row), k.letters);
    EXPECT_EQ(dset_fbga_row_index(k.letters), k.row);
  }
  EXPECT_EQ(dset_fbga_row_letters(0), "");
  EXPECT_EQ(dset_fbga_row_letters(-3), "");
}

TEST(DsetFbgaRows, LettersOutsideTheSetAreInternalErrors) {
  MSG_CAPTURE capture;
  for (const char* bad : {"I", "AI", "O", "a", "Ab", "Z"}) {
    SCOPED_TRACE(bad);
    try {
      dset_fbga_row_index(bad);
      ADD_FAILURE() << "accepted";
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
      EXPECT_EQ(e.condition, "Given pin name is not valid FBGA pin name");
      EXPECT_EQ(e.module, "DSET");
    }
  }
}

TEST(DsetFbgaTwinmatch, BallsMoveToTheCentredPackage) {
  const struct {
    int old_rows, old_columns, new_rows, new_columns;
    const char* name;
    bool differ;
    const char* moved;
  } cases[] = {
      {22, 22, 26, 26, "A1", true, "C3"},
      {22, 22, 26, 26, "Y20", true, "AB22"},
      {26, 26, 22, 22, "C3", true, "A1"},
      {26, 26, 22, 22, "B1", true, "OUTSIDE"},    // row 0
      {26, 26, 22, 22, "AF3", true, "OUTSIDE"},   // row 24 of 22
      {26, 26, 22, 22, "C26", true, "OUTSIDE"},   // column 24 of 22
      {22, 22, 23, 23, "A1", true, "A1"},         // an odd difference truncates to no shift
      {23, 23, 22, 22, "A1", true, "A1"},         // likewise when shrinking
      {22, 22, 26, 26, "A1", false, "A1"},        // same pin count: kept
      {22, 22, 26, 26, "ZZ9", false, "ZZ9"},      // kept without looking at it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dset_twinmatch_pin_name(c.old_rows, c.old_columns, c.new_rows, c.new_columns, c.name, c.differ), c.moved);
  }
}

}  // namespace dset_fbga_test
