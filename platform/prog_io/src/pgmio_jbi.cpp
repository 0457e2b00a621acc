// STAPL byte-code services of the programming-file library.
#include "pgmio_jbi.h"

#include <cctype>
#include <cstring>

namespace {

std::uint32_t be32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

// A null-terminated text at `at` that lies wholly inside the program, or null.
const char* text_at(const std::uint8_t* program, std::uint32_t length, std::uint64_t at) {
  if (at >= length) return nullptr;
  const void* end = std::memchr(program + at, 0, length - at);
  return end == nullptr ? nullptr : reinterpret_cast<const char*>(program + at);
}

}  // namespace

std::uint32_t PGMIO_JBI_JTAG::jbi_uncompress(const std::uint8_t* in, std::uint32_t in_length, std::uint8_t* out,
                                             std::uint32_t out_length, int) {
  if (in == nullptr || out == nullptr || in_length < 4) return 0;
  std::uint32_t want = jbi_get_dword(in);
  if (want > out_length) want = out_length;
  std::uint32_t i = 4;
  std::uint32_t o = 0;
  while (o < want && i < in_length) {
    const std::uint8_t h = in[i];
    if (h < 0x80) {
      const std::uint32_t n = h + 1u;
      if (in_length - i - 1 < n || want - o < n) break;
      std::memcpy(out + o, in + i + 1, n);
      i += 1 + n;
      o += n;
    } else {
      const std::uint32_t n = (h - 0x80u) + 2u;
      if (in_length - i < 2 || want - o < n) break;
      std::memset(out + o, in[i + 1], n);
      i += 2;
      o += n;
    }
  }
  return o;
}

int PGMIO_JBI_JTAG::jbi_get_note(const std::uint8_t* program, std::int32_t program_length, std::int32_t* offset,
                                 const char* key, char* value, std::int32_t value_length) {
  if (program == nullptr || key == nullptr || program_length <= 52) return 2;
  const std::uint32_t length = static_cast<std::uint32_t>(program_length);
  const std::uint32_t first = be32(program);
  if (first != 0x4A414D00u && first != 0x4A414D01u) return 2;
  const std::uint32_t d = (first & 1u) * 8u;
  if (length < 52u + 2u * d) return 2;
  const std::uint32_t strings = be32(program + 4 + d);
  const std::uint32_t table = be32(program + 8 + d);
  const std::uint32_t count = be32(program + 44 + 2 * d);
  if (count == 0) return 4;
  if (table > length || (length - table) / 8u < count) return 11;
  std::uint32_t start = 0;
  if (offset != nullptr) {
    if (*offset < 0) return 11;
    start = static_cast<std::uint32_t>(*offset);
  }
  for (std::uint32_t i = start; i < count; ++i) {
    const std::uint8_t* entry = program + table + 8u * i;
    const char* k = text_at(program, length, static_cast<std::uint64_t>(strings) + be32(entry));
    const char* v = text_at(program, length, static_cast<std::uint64_t>(strings) + be32(entry + 4));
    if (k == nullptr || v == nullptr) return 11;
    if (jbi_stricmp(k, key) != 0) continue;
    if (value != nullptr && value_length > 0) jbi_strncpy(value, v, static_cast<std::size_t>(value_length - 1));
    if (offset != nullptr) *offset = static_cast<std::int32_t>(i + 1);
    return 0;
  }
  return 4;
}

std::uint32_t jbi_get_dword(const std::uint8_t* buffer) {
  return buffer[0] | (static_cast<std::uint32_t>(buffer[1]) << 8) | (static_cast<std::uint32_t>(buffer[2]) << 16) |
         (static_cast<std::uint32_t>(buffer[3]) << 24);
}

void jbi_make_dword(std::uint8_t* buffer, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) buffer[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::int32_t jbi_atol(const char* text) {
  if (text == nullptr) return 0;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  std::uint32_t value = 0;
  while (*text >= '0' && *text <= '9') value = value * 10u + static_cast<std::uint32_t>(*text++ - '0');
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

void jbi_ltoa(char* buffer, std::int32_t value) {
  char digits[12];
  int n = 0;
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10u);
    magnitude /= 10u;
  } while (magnitude != 0);
  if (value < 0) *buffer++ = '-';
  while (n > 0) *buffer++ = digits[--n];
  *buffer = '\0';
}

std::size_t jbi_strlen(const char* text) { return text == nullptr ? 0 : std::strlen(text); }

void jbi_strncpy(char* to, const char* from, std::size_t count) {
  std::size_t i = 0;
  for (; i < count && from[i] != '\0'; ++i) to[i] = from[i];
  to[i] = '\0';
}

int jbi_stricmp(const char* left, const char* right) {
  for (;; ++left, ++right) {
    const int a = std::toupper(static_cast<unsigned char>(*left));
    const int b = std::toupper(static_cast<unsigned char>(*right));
    if (a != b) return a - b;
    if (a == 0) return 0;
  }
}
