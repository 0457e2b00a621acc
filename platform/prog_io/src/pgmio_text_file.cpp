#include "pgmio_text_file.h"

#include <cstdio>
#include <iterator>

#include "core_fileio_whole.h"

namespace {

const char* const kHeader = "PGMIO-TEXT 1";
constexpr std::size_t kMaxData = 1u << 20;
constexpr std::size_t kMaxName = 63;
constexpr std::size_t kMaxHexDigits = 64;
// No reader takes a file larger than the data and its text could make.
constexpr std::size_t kMaxText = 8u << 20;

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
int hex_value(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }
bool is_name_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-' ||
         c == '.';
}

// "0x" and 1 to 8 hexadecimal digits.
bool parse_hex_word(const std::string& value, std::uint32_t* out) {
  if (value.size() < 3 || value.size() > 10 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return false;
  std::uint32_t v = 0;
  for (std::size_t i = 2; i < value.size(); ++i) {
    if (!is_hex(value[i])) return false;
    v = (v << 4) | static_cast<std::uint32_t>(hex_value(value[i]));
  }
  *out = v;
  return true;
}

// 1 to `max_digits` decimal digits, value at most `max`.
bool parse_decimal(const std::string& value, std::uint64_t max, std::uint64_t* out) {
  if (value.empty() || value.size() > 20) return false;
  std::uint64_t v = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (v > (max - digit) / 10) return false;
    v = v * 10 + digit;
  }
  *out = v;
  return true;
}

bool parse_hex_text(const std::string& value, std::string* out) {
  if (value.empty() || value.size() > kMaxHexDigits || value.size() % 2 != 0) return false;
  for (char c : value)
    if (!is_hex(c)) return false;
  *out = value;
  return true;
}

// Two-digit bytes separated by single blanks.
bool parse_data(const std::string& value, std::vector<std::uint8_t>* data) {
  if ((value.size() + 1) % 3 != 0) return false;
  for (std::size_t i = 0; i < value.size(); i += 3) {
    if (!is_hex(value[i]) || !is_hex(value[i + 1])) return false;
    if (i + 2 < value.size() && value[i + 2] != ' ') return false;
    if (data->size() >= kMaxData) return false;
    data->push_back(static_cast<std::uint8_t>(hex_value(value[i]) * 16 + hex_value(value[i + 1])));
  }
  return true;
}

// "-1" or 0 to `max` in decimal.
bool parse_small(const std::string& value, bool allow_minus_one, std::uint64_t max, int* out) {
  if (allow_minus_one && value == "-1") {
    *out = -1;
    return true;
  }
  std::uint64_t v = 0;
  if (!parse_decimal(value, max, &v)) return false;
  *out = static_cast<int>(v);
  return true;
}

// PAGE LANE POSITION ADDRESS OFFSET BYTES, single blanks between.
bool parse_place(const std::string& value, PGMIO_TEXT_PLACE* place) {
  std::vector<std::string> fields(1);
  for (char c : value) {
    if (c != ' ') {
      fields.back() += c;
    } else if (fields.size() < 7) {
      fields.emplace_back();
    }
  }
  if (fields.size() != 6) return false;
  return parse_small(fields[0], true, 255, &place->page) && parse_small(fields[1], true, 255, &place->lane) &&
         parse_small(fields[2], false, 65535, &place->position) && parse_hex_word(fields[3], &place->address) &&
         parse_decimal(fields[4], kMaxData, &place->offset) && parse_decimal(fields[5], kMaxData, &place->bytes);
}

bool fail(std::string* error, std::size_t line, const std::string& why) {
  if (error != nullptr) *error = "line " + std::to_string(line) + ": " + why;
  return false;
}

}  // namespace

bool pgmio_text_file_parse(const std::string& text, PGMIO_TEXT_FILE* file, std::string* error) {
  if (text.size() > kMaxText) return fail(error, 0, "file too large");
  PGMIO_TEXT_FILE out;
  bool header = false;
  bool seen_device = false, seen_update = false, seen_capabilities = false, seen_key = false, seen_iv = false,
       seen_die = false, seen_bits = false;
  std::uint64_t bits = 0;
  std::size_t line_number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (!header) {
      if (line != kHeader) return fail(error, line_number, "not a PGMIO-TEXT 1 file");
      header = true;
      continue;
    }
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos || blank == 0) return fail(error, line_number, "keyword and value expected");
    const std::string keyword = line.substr(0, blank);
    const std::string value = line.substr(blank + 1);
    auto once = [&](bool* seen) {
      if (*seen) return false;
      *seen = true;
      return true;
    };
    bool ok = true;
    if (keyword == "device") {
      ok = once(&seen_device) && !value.empty() && value.size() <= kMaxName;
      for (char c : value) ok = ok && is_name_char(c);
      if (ok) out.device = value;
    } else if (keyword == "update") {
      ok = once(&seen_update) && parse_hex_word(value, &out.traits.update_bits);
    } else if (keyword == "capabilities") {
      ok = once(&seen_capabilities) && parse_hex_word(value, &out.traits.capabilities);
    } else if (keyword == "key") {
      ok = once(&seen_key) && parse_hex_text(value, &out.traits.key);
    } else if (keyword == "iv") {
      ok = once(&seen_iv) && parse_hex_text(value, &out.traits.iv);
    } else if (keyword == "die") {
      std::uint64_t die = 0;
      ok = once(&seen_die) && parse_decimal(value, 255, &die);
      out.traits.die = static_cast<std::uint32_t>(die);
    } else if (keyword == "bits") {
      ok = once(&seen_bits) && parse_decimal(value, 8ull * kMaxData, &bits);
    } else if (keyword == "place") {
      PGMIO_TEXT_PLACE place;
      ok = parse_place(value, &place);
      if (ok) out.places.push_back(place);
    } else if (keyword == "data") {
      ok = parse_data(value, &out.data);
    } else {
      return fail(error, line_number, "unknown keyword \"" + keyword + "\"");
    }
    if (!ok) return fail(error, line_number, "bad or repeated \"" + keyword + "\"");
  }
  if (!header) return fail(error, line_number, "not a PGMIO-TEXT 1 file");
  if (!seen_device) return fail(error, line_number, "no device");
  if (!seen_bits) bits = 8ull * out.data.size();
  if ((bits + 7) / 8 != out.data.size()) return fail(error, line_number, "bits do not match the data");
  for (const PGMIO_TEXT_PLACE& place : out.places)
    if (place.offset + place.bytes > out.data.size()) return fail(error, line_number, "a place outside the data");
  out.bits = bits;
  *file = out;
  return true;
}

bool pgmio_text_file_read(const std::string& path, PGMIO_TEXT_FILE* file, std::string* error) {
  // A directory, or a file that fails part way, is refused as a missing one.
  std::string text;
  switch (fio_read_whole_file(path, &text, kMaxText)) {
    case FIO_READ_OK:
      return pgmio_text_file_parse(text, file, error);
    case FIO_READ_TOO_LARGE:
      return fail(error, 0, "file too large");
    case FIO_READ_CANNOT_OPEN:
      break;
  }
  return fail(error, 0, "cannot open " + path);
}

std::string pgmio_text_file_format(const PGMIO_TEXT_FILE& file) {
  std::string out = std::string(kHeader) + "\n";
  out += "device " + file.device + "\n";
  char word[16];
  if (file.traits.update_bits != 0) {
    std::snprintf(word, sizeof word, "0x%02X", file.traits.update_bits);
    out += std::string("update ") + word + "\n";
  }
  if (file.traits.capabilities != 0) {
    std::snprintf(word, sizeof word, "0x%08X", file.traits.capabilities);
    out += std::string("capabilities ") + word + "\n";
  }
  if (!file.traits.key.empty()) out += "key " + file.traits.key + "\n";
  if (!file.traits.iv.empty()) out += "iv " + file.traits.iv + "\n";
  if (file.traits.die != 0) out += "die " + std::to_string(file.traits.die) + "\n";
  if (file.bits != 8ull * file.data.size()) out += "bits " + std::to_string(file.bits) + "\n";
  for (const PGMIO_TEXT_PLACE& place : file.places) {
    std::snprintf(word, sizeof word, "0x%08X", place.address);
    out += "place " + std::to_string(place.page) + " " + std::to_string(place.lane) + " " +
           std::to_string(place.position) + " " + word + " " + std::to_string(place.offset) + " " +
           std::to_string(place.bytes) + "\n";
  }
  for (std::size_t i = 0; i < file.data.size(); i += 16) {
    out += "data";
    for (std::size_t j = i; j < file.data.size() && j < i + 16; ++j) {
      std::snprintf(word, sizeof word, " %02X", file.data[j]);
      out += word;
    }
    out += "\n";
  }
  return out;
}

bool pgmio_text_file_write(const std::string& path, const PGMIO_TEXT_FILE& file) {
  return fio_write_whole_file(path, pgmio_text_file_format(file));
}
