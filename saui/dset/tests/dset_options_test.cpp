/*
 * Pins down the default values of the device and pin options record and the independence of its
 * copies. The first test compares a fresh record with a table of expected values; the second fills
 * nested lists, copies the record and then alters the original to see that the copy keeps its own
 * data.
 */
#include <gtest/gtest.h>

#include "dset_options.h"

namespace {

TEST(DsetOptionRecord, FreshRecordHoldsTheConstructorValues) {
  // Declared const without an initializer, which compiles only while the record's type supplies
  // its own default values.
  const DSET_DEVICE_PIN_OPTIONS r;
  // Widening to long long lets flags, integers and enumerations share one table: a true flag
  // compares as 1, and a -1 default matches only if its field is signed.
  struct { const char* name; long long value; long long expected; } cases[] = {
      {"options_changed", r.options_changed, 1}, {"acf_1071", r.acf_1071, 1}, {"acf_1077", r.acf_1077, 1},
      {"acf_571", r.acf_571, 1},                 {"acf_1028", r.acf_1028, 1}, {"acf_927", r.acf_927, 1},
      {"acf_1080", r.acf_1080, 0},               {"acf_618", r.acf_618, 0},   {"acf_619", r.acf_619, 0},
      {"acf_620", r.acf_620, 0},                 {"acf_621", r.acf_621, 0},   {"acf_631", r.acf_631, 1},
      {"acf_632", r.acf_632, 1},                 {"acf_580", r.acf_580, 0},   {"acf_587", r.acf_587, 132},
      {"acf_581", r.acf_581, 132},               {"acf_1066", r.acf_1066, 345}, {"acf_602", r.acf_602, 10},
      {"acf_866", r.acf_866, 148},               {"acf_1069", r.acf_1069, 12}, {"acf_1500", r.acf_1500, 428},
      {"acf_909", r.acf_909, 229},               {"family_enum", r.family_enum, 0},
      {"base_family_enum", r.base_family_enum, 0}, {"sheet_value", r.sheet_value, 0},
      {"acf_892_enabled", r.acf_892_enabled, 1}, {"acf_781", r.acf_781, -1}, {"acf_782", r.acf_782, -1},
      {"acf_783", r.acf_783, -1},                {"acf_784", r.acf_784, -1},  {"acf_627", r.acf_627, -1},
      {"acf_595", r.acf_595, 0},                 {"acf_627_min", r.acf_627_min, -1},
      {"acf_627_max", r.acf_627_max, -1},        {"acf_627_enabled", r.acf_627_enabled, 1},
      {"acf_627_user_set", r.acf_627_user_set, 1}, {"acf_627_unassigned", r.acf_627_unassigned, 1},
      {"acf_627_default", r.acf_627_default, -1}, {"advanced_io_timing", r.advanced_io_timing, 1},
      {"core_voltage_not_0_9v", r.core_voltage_not_0_9v, 1}, {"acf_628", r.acf_628, 1},
      {"acf_899", r.acf_899, 0},                 {"acf_930", r.acf_930, 0},
  };
  // A non-fatal check, so one run reports each wrong default by name.
  for (const auto& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;
  EXPECT_TRUE(r.cap_loading.empty());
  EXPECT_TRUE(r.board_trace.empty());
  EXPECT_TRUE(r.board_trace_loaded.empty());
  EXPECT_TRUE(r.dual_purpose_pins.empty());
  // Pointers, because a braced list of the strings themselves would copy them.
  for (const std::string* s : {&r.acf_1038, &r.acf_1056, &r.acf_1065, &r.acf_1030, &r.part_name, &r.acf_892,
                               &r.acf_1239, &r.acf_230, &r.acf_230_copy, &r.acf_1501_arg4, &r.acf_1502_arg5})
    EXPECT_TRUE(s->empty());
}

TEST(DsetOptionRecord, CopiesEveryMemberIncludingTheSubRecords) {
  DSET_DEVICE_PIN_OPTIONS a;
  a.acf_1080 = true;
  a.acf_1056 = "0000ABCD";
  DSET_BOARD_INFO board;
  board.io_standard = "SSTL-2";
  DSET_BOARD_PARAM param;
  EXPECT_EQ(param.model_enum, 27);
  EXPECT_FALSE(param.changed);
  param.value = "0.5";
  board.params.push_back(param);
  // The list takes a copy of the board, so its parameters have to be filled in before this line.
  a.board_trace.push_back(board);
  DSET_DP_STRUCT pin;
  pin.variable = 1045;
  pin.values = {"Use as regular IO", "Reserved"};
  a.dual_purpose_pins.push_back(pin);

  DSET_DEVICE_PIN_OPTIONS b = a;
  // Changes the original two levels down. With shared sub-records the copy would read "9" instead
  // of "0.5", and its pin would have no values left instead of two.
  a.board_trace[0].params[0].value = "9";
  a.dual_purpose_pins[0].values.clear();
  EXPECT_TRUE(b.acf_1080);
  EXPECT_EQ(b.acf_1056, "0000ABCD");
  // The bounds-checked access throws if the copy lost an entry, which ends the test before the
  // unchecked index on the next line.
  EXPECT_EQ(b.board_trace.at(0).params.at(0).value, "0.5");
  // Never set in this test, so 1 is the board record's own default carried through the copy.
  EXPECT_EQ(b.board_trace[0].io_standard_enum, 1u);
  EXPECT_EQ(b.dual_purpose_pins.at(0).values.size(), 2u);
}

}  // namespace
