// core_bignum: numbers of any length as digit strings (legality checks and
// radix conversion) and time values with units.
#pragma once

#include <string>

// Whether `text` is a non-empty string of digits of `radix` (2, 8, 10 or
// 16; hexadecimal digits in either case).
bool big_string_is_legal(const char* text, int radix);
// `text` (digits of `from_radix`) written in `to_radix` without leading
// zeros (upper-case hexadecimal digits); "" when the text is not legal or a
// radix is not one of 2, 8, 10, 16.
std::string big_radix_conversion(const char* text, int from_radix, int to_radix);

// Units of a time value.  Periods 0..5, frequencies 7..10.
enum BIG_TIME_UNIT {
  BIG_TIME_UNIT_FS = 0,
  BIG_TIME_UNIT_PS = 1,
  BIG_TIME_UNIT_NS = 2,
  BIG_TIME_UNIT_US = 3,
  BIG_TIME_UNIT_MS = 4,
  BIG_TIME_UNIT_S = 5,
  BIG_TIME_UNIT_NONE = 6,
  BIG_TIME_UNIT_HZ = 7,
  BIG_TIME_UNIT_KHZ = 8,
  BIG_TIME_UNIT_MHZ = 9,
  BIG_TIME_UNIT_GHZ = 10,
};

// A time value: a number and the unit it was given in.
class BIG_TIME {
 public:
  BIG_TIME() = default;
  // Reads "<number> <unit>" (blanks around and between optional, unit
  // names without regard to case).  A frequency unit is accepted only when
  // `allow_frequency` is true.  A bare number is taken in picoseconds.
  // False (and the value unchanged) for a text that cannot be read, a
  // number too large for a double among them.
  bool set_time(const char* text, bool allow_frequency);
  BIG_TIME_UNIT get_unit() const { return m_unit; }
  // The value in its own unit.
  double get_value() const { return m_value; }
  // The name of a unit ("MHz", "ns", ...); "" for an unknown one.
  static const char* get_time_unit_string(int unit);
  // The value converted to `unit` (a period and a frequency convert into
  // each other), written with `decimals` decimals; `trim` drops trailing
  // zeros and a trailing decimal point.  "" when the value cannot be
  // converted (a zero value to the other kind, or a result too large for a
  // double).
  std::string to_string_without_unit(int unit, int decimals, bool trim) const;

 private:
  double m_value = 0.0;
  BIG_TIME_UNIT m_unit = BIG_TIME_UNIT_PS;
};
