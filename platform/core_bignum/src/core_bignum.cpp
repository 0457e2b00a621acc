/*
 * Checks and converts digit strings of any length by long division on single digits, and parses,
 * converts and prints time values. Both halves refuse bad input with false or an empty string.
 * Time conversion goes through a base of seconds or hertz, and the tables of scales and names are
 * indexed by the unit's enum value, so their order must follow the enum.
 */
#include "core_bignum.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// The 99 for any other character is above every radix, so the one comparison in
// big_string_is_legal rejects both foreign characters and digits too high for the radix.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

bool radix_ok(int radix) { return radix == 2 || radix == 8 || radix == 10 || radix == 16; }

bool is_frequency(int unit) { return unit >= BIG_TIME_UNIT_HZ && unit <= BIG_TIME_UNIT_GHZ; }
bool is_period(int unit) { return unit >= BIG_TIME_UNIT_FS && unit <= BIG_TIME_UNIT_S; }

// Seconds per period unit, hertz per frequency unit.
double scale_of(int unit) {
  static const double period[] = {1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 1.0};
  static const double frequency[] = {1.0, 1e3, 1e6, 1e9};
  if (is_period(unit)) return period[unit];
  if (is_frequency(unit)) return frequency[unit - BIG_TIME_UNIT_HZ];
  // Zero marks a unit without a scale, BIG_TIME_UNIT_NONE included; to_string_without_unit tests
  // for it before dividing.
  return 0.0;
}

}  // namespace

bool big_string_is_legal(const char* text, int radix) {
  if (text == nullptr || *text == '\0' || !radix_ok(radix)) return false;
  for (; *text != '\0'; ++text)
    if (digit_value(*text) >= radix) return false;
  return true;
}

std::string big_radix_conversion(const char* text, int from_radix, int to_radix) {
  if (!radix_ok(to_radix) || !big_string_is_legal(text, from_radix)) return "";
  // Repeated division of the digit string by the target radix.
  std::vector<int> digits;
  for (const char* p = text; *p != '\0'; ++p) digits.push_back(digit_value(*p));
  std::string out;
  // Each pass divides the whole number by to_radix and yields one output digit, lowest first. "ff"
  // from 16 to 10 leaves remainder 5 and quotient 19 (hexadecimal), then 5 and 2, then 2 and
  // nothing: "255".
  while (!digits.empty()) {
    std::vector<int> quotient;
    int remainder = 0;
    for (int d : digits) {
      // At most 15 * 16 + 15 = 255, so an int is ample however long the text is.
      const int acc = remainder * from_radix + d;
      const int q = acc / to_radix;
      remainder = acc % to_radix;
      // Leading zeros are left out, so the quotient becomes empty once the value reaches zero,
      // which ends the outer loop.
      if (!quotient.empty() || q != 0) quotient.push_back(q);
    }
    out.insert(out.begin(), "0123456789ABCDEF"[remainder]);
    digits.swap(quotient);
  }
  // Strip leading zeros of the input's own value ("000" gives "0").
  const std::size_t first = out.find_first_not_of('0');
  return first == std::string::npos ? "0" : out.substr(first);
}

const char* BIG_TIME::get_time_unit_string(int unit) {
  static const char* const names[] = {"fs", "ps", "ns", "us", "ms", "s", "", "Hz", "KHz", "MHz", "GHz"};
  if (unit < 0 || unit > BIG_TIME_UNIT_GHZ) return "";
  return names[unit];
}

bool BIG_TIME::set_time(const char* text, bool allow_frequency) {
  if (text == nullptr) return false;
  while (*text == ' ' || *text == '\t') ++text;
  // The number, read without the C locale's decimal point.
  const char* p = text;
  std::string number;
  while ((*p >= '0' && *p <= '9') || *p == '.') number += *p++;
  // Refuses a lone point and a second point, while "5." and ".5" are accepted.
  if (number.empty() || number == "." || number.find('.') != number.rfind('.')) return false;
  double value = 0.0;
  double fraction = 0.0;
  double weight = 0.1;
  bool after_point = false;
  for (char c : number) {
    if (c == '.') { after_point = true; continue; }
    if (after_point) { fraction += (c - '0') * weight; weight /= 10.0; }
    else value = value * 10.0 + (c - '0');
  }
  value += fraction;
  // A number too long for a double is not a time.
  if (!std::isfinite(value)) return false;
  while (*p == ' ' || *p == '\t') ++p;
  std::string unit_text(p);
  while (!unit_text.empty() && (unit_text.back() == ' ' || unit_text.back() == '\t')) unit_text.pop_back();
  int unit = -1;
  if (unit_text.empty()) {
    unit = BIG_TIME_UNIT_PS;
  } else {
    for (int u = 0; u <= BIG_TIME_UNIT_GHZ; ++u) {
      const char* name = get_time_unit_string(u);
      if (*name != '\0' && strcasecmp(name, unit_text.c_str()) == 0) unit = u;
    }
  }
  if (unit < 0 || (is_frequency(unit) && !allow_frequency)) return false;
  // The members are assigned only after every check has passed, which keeps the earlier value on
  // failure.
  m_value = value;
  m_unit = static_cast<BIG_TIME_UNIT>(unit);
  return true;
}

std::string BIG_TIME::to_string_without_unit(int unit, int decimals, bool trim) const {
  if (scale_of(unit) == 0.0 || decimals < 0 || decimals > 15) return "";
  double base = m_value * scale_of(m_unit);  // seconds or hertz
  if (is_frequency(unit) != is_frequency(m_unit)) {
    if (base == 0.0) return "";
    // A period is the inverse of a frequency: 25 MHz is 2.5e7 Hz, hence 4e-8 s, which prints as 40
    // in nanoseconds.
    base = 1.0 / base;
  }
  const double value = base / scale_of(unit);
  if (!std::isfinite(value)) return "";
  // Every digit of the integer part is written, however many there are.
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  if (length <= 0) return "";
  // One character more than the length, for the terminator snprintf writes; the resize below drops
  // it again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(&text[0], text.size(), "%.*f", decimals, value);
  text.resize(static_cast<std::size_t>(length));
  // Without a decimal point nothing is trimmed, or "100" would shrink to "1".
  if (trim && text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}
