// String helpers: case-blind and natural comparison, integer text.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>

#include "core_gen.h"

namespace {

// Used only when the environment variable is unset or empty.
std::string g_xandel_path;

// Folds ASCII letters only, whatever the locale. Taking unsigned char keeps bytes above 0x7F
// positive, so they sort after ASCII.
int fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int gen_local_atoi(const char* text) {
  if (text == nullptr) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  // Consumes at most one sign; a second one is no digit and ends the number at 0.
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  long long value = 0;
  for (; is_digit(*text); ++text) {
    value = value * 10 + (*text - '0');
    // Clamping after each digit keeps long long from overflowing. The limit is one above INT_MAX
    // so that "-2147483648" still comes out exactly; a positive value there is cut to INT_MAX
    // below.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

int gen_stricmp(const char* a, const char* b) {
  // Null sorts before any text, even the empty one, and two nulls are equal.
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  for (;; ++a, ++b) {
    const int ca = fold(static_cast<unsigned char>(*a));
    const int cb = fold(static_cast<unsigned char>(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

int gen_lexcmp(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  while (*a != '\0' && *b != '\0') {
    // Runs count as numbers only when both sides stand at a digit. "EP2" against "EP10": after
    // "EP" the runs have 1 and 2 digits, so EP2 comes first.
    if (is_digit(*a) && is_digit(*b)) {
      // Compare the digit runs by value: skip leading zeros, then the
      // longer run is larger, else the first differing digit decides.
      while (*a == '0' && is_digit(a[1])) ++a;
      while (*b == '0' && is_digit(b[1])) ++b;
      // The zero skipping leaves at least one digit, so "000" and "0" both arrive here as "0".
      const char* ea = a;
      const char* eb = b;
      while (is_digit(*ea)) ++ea;
      while (is_digit(*eb)) ++eb;
      if (ea - a != eb - b) return (ea - a) < (eb - b) ? -1 : 1;
      for (; a != ea; ++a, ++b)
        if (*a != *b) return *a < *b ? -1 : 1;
      // Equal runs: both pointers now stand just past them, and either text may have ended.
      continue;
    }
    const int ca = fold(static_cast<unsigned char>(*a));
    const int cb = fold(static_cast<unsigned char>(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    ++a;
    ++b;
  }
  // At least one text has ended here. The shorter one sorts first, so "F256" precedes "F256A".
  if (*a == *b) return 0;
  return *a == '\0' ? -1 : 1;
}

// The caller's buffer must hold the longest result: 33 chars for a negative value in radix 2,
// terminator included.
char* gen_itoa(int value, char* buffer, int radix) {
  if (buffer == nullptr) return nullptr;
  buffer[0] = '\0';
  if (radix < 2 || radix > 36) return buffer;
  // Other radixes write the two's-complement bits, as the C library does.
  unsigned long long magnitude = (radix == 10 && value < 0)
                                     ? static_cast<unsigned long long>(-static_cast<long long>(value))
                                     : static_cast<unsigned>(value);
  char digits[34];
  int n = 0;
  // Runs at least once, so 0 gives "0". Digits come out lowest first and are copied back in
  // reverse.
  do {
    const int d = static_cast<int>(magnitude % static_cast<unsigned>(radix));
    digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
    magnitude /= static_cast<unsigned>(radix);
  } while (magnitude != 0);
  int pos = 0;
  if (radix == 10 && value < 0) buffer[pos++] = '-';
  while (n > 0) buffer[pos++] = digits[--n];
  buffer[pos] = '\0';
  return buffer;
}

std::string gen_get_xandel_path() {
  std::string path;
  const char* env = std::getenv("XANDEL_ROOTDIR");
  if (env != nullptr && *env != '\0') path = env;
  else path = g_xandel_path;
  // Callers can append a file name directly. An empty path stays empty, as a lone "/" would mean
  // the root directory.
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

void gen_set_xandel_path(const char* path) { g_xandel_path = path != nullptr ? path : ""; }
