/*
 * Parses text such as "10 mil" into a kind and a number, and prints such a value back. The parser
 * checks the syntax itself, hands the copied number to strtod and scales the result by the unit's
 * row in kUnits, so 10 mil is stored as 0.01 of kind 0 and prints as "0.01 in". Kinds 0 to 4 come
 * from that table, 5 is a number without a unit, and 6 and 7 are fractions of a reference voltage.
 * Both directions rely on this same numbering.
 */
#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "timing_model_in.h"

namespace {

struct UNIT {
  const char* name;
  std::int32_t kind;
  double scale;  // to the kind's base unit
};

// The first unit of each kind is its base unit.
const UNIT kUnits[] = {
    {"in", 0, 1.0},      {"mil", 0, 0.001}, {"mm", 0, 1.0 / 25.4}, {"cm", 0, 1.0 / 2.54},
    {"ohm", 1, 1.0},     {"kohm", 1, 1000.0},
    {"pf", 2, 1.0},      {"ff", 2, 0.001},  {"nf", 2, 1000.0},
    {"nh", 3, 1.0},      {"ph", 3, 0.001},  {"uh", 3, 1000.0},
    {"v", 4, 1.0},       {"mv", 4, 0.001},
};

// Returns the first row of the kind, so moving "mil" ahead of "in" would make stringify label inch
// values as mils.
const char* base_unit(std::int32_t kind) {
  for (const UNIT& u : kUnits)
    if (u.kind == kind) return u.name;
  return nullptr;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// %g keeps six significant digits, so the text can be less exact than the stored number.
std::string SIN_VALUE::stringify() const {
  if (m_kind == 6 || m_kind == 7) {
    const char* of = m_kind == 6 ? "vccio" : "signal swing";
    if (m_number == 0.5) return std::string("half ") + of;
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%g %s", m_number, of);
    return buffer;
  }
  if (m_kind == 5) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%g", m_number);
    return buffer;
  }
  const char* unit = base_unit(m_kind);
  if (unit == nullptr) return std::string();
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%g %s", m_number, unit);
  return buffer;
}

namespace {

// The measurement-voltage keywords: the text with its blanks trimmed and
// runs of blanks made one, compared without regard to case.
bool is_keyword(const char* text, const char* keyword) {
  // A blank is added only after a non-blank, so "  Half \t VCCIO " becomes "Half VCCIO " here,
  // with at most one blank left to strip at the end.
  std::string words;
  for (const char* p = text; *p != '\0'; ++p) {
    if (is_blank(*p)) {
      if (!words.empty() && words.back() != ' ') words += ' ';
    } else {
      words += *p;
    }
  }
  if (!words.empty() && words.back() == ' ') words.pop_back();
  return strcasecmp(words.c_str(), keyword) == 0;
}

}  // namespace

SIN_VALUE SIN_VALUE_UTILS::translate(const char* text) {
  // Every refusal below returns this default-constructed value.
  const SIN_VALUE illegal;
  if (text == nullptr) return illegal;
  if (is_keyword(text, "half vccio")) return SIN_VALUE(6, 0.5);
  if (is_keyword(text, "half signal swing")) return SIN_VALUE(7, 0.5);
  const char* p = text;
  while (is_blank(*p)) ++p;
  // The number, copied for strtod so that only our own syntax reaches it.
  std::string number;
  if (*p == '+' || *p == '-') number += *p++;
  int digits = 0;
  int points = 0;
  while (is_digit(*p) || *p == '.') {
    if (*p == '.') {
      if (++points > 1) return illegal;
    } else {
      ++digits;
    }
    number += *p++;
  }
  // One digit on either side of the point is enough: ".5" and "5." pass, "." and "+" do not.
  if (digits == 0) return illegal;
  if (*p == 'e' || *p == 'E') {
    // An exponent, unless the letter begins a unit (none does: "e" is no
    // unit's first letter).
    number += *p++;
    if (*p == '+' || *p == '-') number += *p++;
    int exponent_digits = 0;
    while (is_digit(*p)) {
      // Leading zeros count too, so "1e0003" is refused.
      if (++exponent_digits > 3) return illegal;
      number += *p++;
    }
    if (exponent_digits == 0) return illegal;
  }
  while (is_blank(*p)) ++p;
  const char* unit_begin = p;
  while (std::isalpha(static_cast<unsigned char>(*p)) != 0) ++p;
  const std::string unit(unit_begin, p);
  while (is_blank(*p)) ++p;
  if (*p != '\0') return illegal;

  const double value = std::strtod(number.c_str(), nullptr);
  // Three exponent digits can still overflow: "1e999" becomes infinity.
  if (!std::isfinite(value)) return illegal;
  if (unit.empty()) return SIN_VALUE(5, value);
  for (const UNIT& u : kUnits) {
    if (strcasecmp(u.name, unit.c_str()) != 0) continue;
    // A finite number can overflow here as well: 1e308 kohm times 1000 is infinite.
    const double scaled = value * u.scale;
    if (!std::isfinite(scaled)) return illegal;
    return SIN_VALUE(u.kind, scaled);
  }
  return illegal;
}

// The result depends on the third argument alone.
bool SIN_VALUE_UTILS::is_advanced_io_analysis_enabled(int, bool, bool enabled, std::uint32_t) { return enabled; }

