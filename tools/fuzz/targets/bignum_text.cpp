// The text conversions of the device dialogs' number and time helpers: digit
// strings between radixes and time values with units.  A conversion gives
// a legal digit string that converts back to the same value, and a time
// read from text writes out, in every unit and precision, as a number that
// reads back as the same time.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core_bignum.h"

namespace {

const int kRadixes[] = {2, 8, 10, 16};

void check_radix(const std::string& text, int from, int to) {
  const std::string out = big_radix_conversion(text.c_str(), from, to);
  if (out.empty() != !big_string_is_legal(text.c_str(), from)) std::abort();
  if (out.empty()) return;
  if (!big_string_is_legal(out.c_str(), to)) std::abort();
  if (out.size() > 1 && out[0] == '0') std::abort();  // leading zero left
  // Back to the first radix: the text without its leading zeros.
  if (big_radix_conversion(out.c_str(), to, from) != big_radix_conversion(text.c_str(), from, from)) std::abort();
}

double seconds_or_hertz(const BIG_TIME& t) {
  static const double scale[] = {1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 1.0, 0.0, 1.0, 1e3, 1e6, 1e9};
  return t.get_value() * scale[t.get_unit()];
}

void check_time(const std::string& text, bool allow_frequency, int decimals, bool trim) {
  BIG_TIME t;
  if (!t.set_time(text.c_str(), allow_frequency)) {
    if (t.get_value() != 0.0 || t.get_unit() != BIG_TIME_UNIT_PS) std::abort();  // changed on failure
    return;
  }
  if (!(t.get_value() >= 0.0)) std::abort();
  if (!allow_frequency && t.get_unit() >= BIG_TIME_UNIT_HZ) std::abort();
  const double base = seconds_or_hertz(t);
  const bool frequency = t.get_unit() >= BIG_TIME_UNIT_HZ;
  for (int unit = BIG_TIME_UNIT_FS; unit <= BIG_TIME_UNIT_GHZ; ++unit) {
    const std::string out = t.to_string_without_unit(unit, decimals, trim);
    if (unit == BIG_TIME_UNIT_NONE) {
      if (!out.empty()) std::abort();
      continue;
    }
    if (out.empty()) continue;
    BIG_TIME back;
    const std::string written = out + " " + BIG_TIME::get_time_unit_string(unit);
    if (!back.set_time(written.c_str(), true)) std::abort();  // not a number
    double expected = base;
    if ((unit >= BIG_TIME_UNIT_HZ) != frequency) expected = 1.0 / base;
    const double got = seconds_or_hertz(back);
    // Off by at most the rounding of the last decimal written.
    const double unit_scale = seconds_or_hertz([&] {
      BIG_TIME one;
      (void)one.set_time((std::string("1 ") + BIG_TIME::get_time_unit_string(unit)).c_str(), true);
      return one;
    }());
    const double slack = std::pow(10.0, -decimals) * unit_scale + std::fabs(expected) * 1e-9;
    if (std::fabs(got - expected) > slack) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1024) return 0;
  const std::uint8_t shape = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (text.find('\0') != std::string::npos) return 0;
  check_radix(text, kRadixes[shape & 3], kRadixes[(shape >> 2) & 3]);
  check_time(text, (shape & 0x10) != 0, (shape >> 5) & 7 ? ((shape >> 5) & 7) * 2 : 0, (shape & 0x10) == 0);
  return 0;
}
