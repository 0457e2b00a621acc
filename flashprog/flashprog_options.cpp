#include "flashprog_options.h"

#include <cctype>

namespace {

int hex_digit_value(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

} // namespace

bool decode_int_option(int32_t* value, const char* text, int32_t minimum, int32_t maximum,
                       const char** end)
{
  if (text == nullptr)
    return false;
  const char* p = text;
  while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p)))
    ++p;

  // Numbers are gathered in 64 bits so that anything that does not fit in
  // 32 bits is refused instead of wrapping round to a small value.
  uint64_t number = 0;
  bool too_big = false;
  auto add_digit = [&](unsigned base, int digit) {
    if (too_big)
      return;
    number = number * base + static_cast<uint64_t>(digit);
    too_big = number > 0xFFFFFFFFu;
  };
  if (p[0] == '0' && p[1] == 'x' && hex_digit_value(p[2]) >= 0) {
    p += 2;
    for (int d; (d = hex_digit_value(*p)) >= 0; ++p)
      add_digit(16, d);
  } else {
    if (!std::isdigit(static_cast<unsigned char>(*p)))
      return false;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
      add_digit(10, *p - '0');
    if (*p == 'K' || *p == 'k') {
      number *= 1024;
      ++p;
    } else if (*p == 'M' || *p == 'm') {
      number *= 1048576;
      ++p;
    }
    if (*p == 'u')
      ++p;
  }
  if (too_big || number > 0xFFFFFFFFu)
    return false;

  const int32_t result = static_cast<int32_t>(static_cast<uint32_t>(number));
  if (result < minimum || result > maximum)
    return false;
  if (end != nullptr)
    *end = p;
  else if (*p != '\0')
    return false;
  *value = result;
  return true;
}

bool decode_range(uint32_t* start, uint32_t* size, const char* text)
{
  int32_t first = 0;
  const char* p = nullptr;
  if (!decode_int_option(&first, text, 0, 0x7FFFFFFF, &p))
    return false;
  const char separator = *p;
  if (separator != '+' && separator != ',' && separator != '-')
    return false;
  int32_t second = 0;
  if (!decode_int_option(&second, p + 1, 0, 0x7FFFFFFF))
    return false;
  if (separator == '-') {
    if (second < first)
      return false;
    second -= first;
  }
  *start = static_cast<uint32_t>(first);
  *size = static_cast<uint32_t>(second);
  return true;
}
