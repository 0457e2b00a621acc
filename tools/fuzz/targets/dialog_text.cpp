// The text readers of the device dialogs: the integer reader of the option
// fields, the command-line splitter that starts the helper programs, and
// the assignment values read back as text, switch and number.  Each reader
// is held to a plain model of what it reads, and what it writes reads back
// the same.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

#include "assign_db.h"
#include "assign_store_ui.h"
#include "core_gen.h"
#include "thr_command_line.h"

namespace {

constexpr ACF_VARIABLE_TYPE_ENUM kVariable = 1056;

// Blanks or tabs, a sign, decimal digits; the value saturates at the ends
// of the int range; anything after the digits is ignored.
int atoi_model(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = std::min<long long>(value * 10 + (*p - '0'), 1LL << 40);
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// The text as an int: optional white space and sign, then only decimal
// digits, within the int range; `fallback` otherwise.
int int_model(const std::string& text, int fallback) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return fallback;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return fallback;
    value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL << 40);
  }
  if (negative) value = -value;
  return value < INT_MIN || value > INT_MAX ? fallback : static_cast<int>(value);
}

// A word written so that the splitter gives it back unchanged.
std::string quoted(const std::string& word) {
  if (word.empty()) return "\"\"";
  std::string out;
  for (char c : word) {
    if (c == '\\' || c == '"' || c == ' ' || c == '\t') out += '\\';
    out += c;
  }
  return out;
}

void check_split(const char* text) {
  std::vector<std::string> words;
  if (!thr_split_command_line(text, &words)) return;
  if (words.empty()) std::abort();
  std::string line;
  for (const std::string& w : words) line += (line.empty() ? "" : " ") + quoted(w);
  std::vector<std::string> again;
  if (!thr_split_command_line(line.c_str(), &again) || again != words) std::abort();
}

void check_assignment(const std::string& text) {
  static bool defined = false;
  ACF_MANAGER store;  // a store of its own each time: it logs every access
  if (!defined) {
    acf_clear_variables();
    ACF_VARIABLE_INFO info;
    info.variable = kVariable;
    info.name = "USER_CODE";
    acf_define_variable(info);
    defined = true;
  }
  if (!store.write_lock(false)) std::abort();
  setdq_set_acf_value(kVariable, text, &store);
  store.write_unlock(true);
  if (!store.read_lock()) std::abort();
  const bool assigned = !text.empty();
  if (setdq_get_acf_value(kVariable, &store, std::string("-")) != (assigned ? text : "-")) std::abort();
  for (const bool fallback : {false, true}) {
    bool want = fallback;
    if (assigned && strcasecmp(text.c_str(), "On") == 0) want = true;
    if (assigned && strcasecmp(text.c_str(), "Off") == 0) want = false;
    if (setdq_get_acf_value(kVariable, &store, fallback) != want) std::abort();
  }
  for (const int fallback : {-7, INT_MIN}) {
    const int want = assigned ? int_model(text, fallback) : fallback;
    if (setdq_get_acf_value(kVariable, &store, fallback) != want) std::abort();
  }
  store.read_unlock();
}

void check_int_round_trip(int value) {
  ACF_MANAGER store;
  if (!store.write_lock(false)) std::abort();
  setdq_set_acf_value(kVariable, value, &store);
  store.write_unlock(true);
  if (setdq_get_acf_value(kVariable, &store, value == 0 ? 1 : 0) != value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string c_text = text.substr(0, text.find('\0'));
  if (gen_local_atoi(c_text.c_str()) != atoi_model(c_text.c_str())) std::abort();
  check_split(c_text.c_str());
  check_assignment(c_text);
  int value = 0;
  for (std::size_t i = 0; i < 4 && i < size; ++i) value = static_cast<int>(static_cast<unsigned>(value) << 8 | data[i]);
  check_int_round_trip(value);
  return 0;
}
