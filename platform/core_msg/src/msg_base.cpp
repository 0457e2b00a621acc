// Message objects: literal splitting and placeholder filling.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>

#include "core_mem.h"
#include "core_msg.h"

namespace {

struct Placeholder {
  std::size_t begin;   // offset of '%'
  std::size_t end;     // one past the closing '!'
  unsigned number;     // 1-based
  char type;           // s d u x X c
};

bool is_type_letter(char c) {
  return c == 's' || c == 'd' || c == 'u' || c == 'x' || c == 'X' || c == 'c' || c == 'i';
}

// Finds every "%N!t!" of the text; anything else (a lone '%', "2%") stays
// literal.
std::vector<Placeholder> scan(const std::string& text) {
  std::vector<Placeholder> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    std::size_t j = i + 1;
    unsigned number = 0;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9' && number < 1000) {
      number = number * 10 + static_cast<unsigned>(text[j] - '0');
      ++j;
    }
    if (j == i + 1 || number == 0) continue;
    if (j + 2 < text.size() && text[j] == '!' && is_type_letter(text[j + 1]) && text[j + 2] == '!') {
      out.push_back({i, j + 3, number, text[j + 1] == 'i' ? 'd' : text[j + 1]});
      i = j + 2;
    }
  }
  return out;
}

}  // namespace

void* MSG_BASE::operator new(std::size_t size) {
  void* p = mem_alloc(size, "MSG", __FILE__);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* MSG_BASE::operator new(std::size_t size, const char* module, const char* site) {
  void* p = mem_alloc(size, module, site);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void MSG_BASE::operator delete(void* block) { mem_free(block); }
void MSG_BASE::operator delete(void* block, const char*, const char*) { mem_free(block); }

void MSG_BASE::fill_args(const char* literal, ...) {
  va_list values;
  va_start(values, literal);
  vfill_args(literal, values);
  va_end(values);
}

void MSG_BASE::vfill_args(const char* literal, va_list values) {
  std::string whole = literal != nullptr ? literal : "";
  // Split before filling, so a slash inside a value never moves the split.
  std::string text = whole;
  std::size_t slash = whole.rfind('/');
  if (slash != std::string::npos) {
    text = whole.substr(0, slash);
    m_help_id = whole.substr(slash + 1);
  } else {
    m_help_id.clear();
  }

  std::vector<Placeholder> holders = scan(text);
  std::map<unsigned, char> types;
  unsigned highest = 0;
  for (const Placeholder& h : holders) {
    types.emplace(h.number, h.type);
    if (h.number > highest) highest = h.number;
  }
  // Read the values in the order of their numbers; a number that no
  // placeholder uses is read as an int.
  std::map<unsigned, std::string> rendered;
  va_list copy;
  va_copy(copy, values);
  for (unsigned n = 1; n <= highest; ++n) {
    auto it = types.find(n);
    char type = it == types.end() ? 'd' : it->second;
    char buffer[32];
    switch (type) {
      case 's': {
        const char* s = va_arg(copy, const char*);
        rendered[n] = s != nullptr ? s : "";
        break;
      }
      case 'd':
        std::snprintf(buffer, sizeof buffer, "%d", va_arg(copy, int));
        rendered[n] = buffer;
        break;
      case 'u':
        std::snprintf(buffer, sizeof buffer, "%u", va_arg(copy, unsigned));
        rendered[n] = buffer;
        break;
      case 'x':
        std::snprintf(buffer, sizeof buffer, "%x", va_arg(copy, unsigned));
        rendered[n] = buffer;
        break;
      case 'X':
        std::snprintf(buffer, sizeof buffer, "%X", va_arg(copy, unsigned));
        rendered[n] = buffer;
        break;
      case 'c':
        rendered[n] = std::string(1, static_cast<char>(va_arg(copy, int)));
        break;
    }
  }
  va_end(copy);

  std::string out;
  std::size_t at = 0;
  for (const Placeholder& h : holders) {
    out.append(text, at, h.begin - at);
    out += rendered[h.number];
    at = h.end;
  }
  out.append(text, at, std::string::npos);
  m_text = out;
}

MSG_REPORT* MSG_REPORT::get_default_report() {
  static MSG_REPORT report;
  return &report;
}
