/*
 * Keeps named settings and numbered user settings in one store behind a single mutex. Getters for
 * named settings go through lookup, which tries values set by code before those from the ini file,
 * and then interpret the text. File readers copy the path under the lock, parse without it, and
 * lock again to publish, so slow file access does not block other callers. An ini read replaces
 * the earlier file settings, while a user read merges into the existing numbers.
 */
#include "core_ini.h"


#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>

#include "core_fileio_whole.h"

namespace {

// The lock guards every other field. Keys of both name maps must have gone through lower(), or
// lookup will not find them.
struct Settings {
  std::mutex lock;
  std::map<std::string, std::string> from_file;  // lower-case names
  std::map<std::string, std::string> from_code;
  std::map<int, int> user;
  std::string ini_path;
  std::string user_path;
};

Settings& settings() {
  // Never deleted, so settings can still be used by destructors that run at process exit.
  static Settings* s = new Settings;
  return *s;
}

// Folds ASCII letters only, so keys do not depend on the locale. A null name becomes the empty
// key.
std::string lower(const char* text) {
  std::string out = text != nullptr ? text : "";
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string strip(const std::string& t) {
  std::size_t b = t.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  std::size_t e = t.find_last_not_of(" \t\r\n");
  return t.substr(b, e - b + 1);
}

// Copies the text out while holding the lock, so the caller's value survives later changes to the
// maps. When the name is not set, *value is left alone.
bool lookup(const char* name, std::string* value) {
  Settings& s = settings();
  std::lock_guard<std::mutex> g(s.lock);
  std::string key = lower(name);
  auto it = s.from_code.find(key);
  if (it == s.from_code.end()) {
    it = s.from_file.find(key);
    if (it == s.from_file.end()) return false;
  }
  *value = it->second;
  return true;
}

// Accepts a whole integer with blanks around it and leaves *out unchanged on failure. "0xFFFFFFFF"
// passes the range check as 4294967295 and is stored as -1.
bool parse_int(const std::string& text, int* out) {
  std::string t = strip(text);
  if (t.empty()) return false;
  // strtoll reports overflow through errno but never clears it, so an older error would look like
  // a failure here.
  errno = 0;
  char* end = nullptr;
  // Base 0 follows the prefix: "0x10" is 16, and a leading zero means octal, so "010" is 8.
  long long v = std::strtoll(t.c_str(), &end, 0);
  // Text left after the number rejects the whole value: "12abc" is an error, not 12.
  if (errno != 0 || end == t.c_str() || *end != '\0') return false;
  // Values above INT_MAX up to UINT_MAX are taken as their 32-bit pattern
  // (masks are often written in hexadecimal).
  if (v < INT_MIN || v > static_cast<long long>(UINT_MAX)) return false;
  *out = static_cast<int>(static_cast<unsigned>(v & 0xFFFFFFFFll));
  return true;
}

// Reads "key = value" lines; false when the file cannot be read whole (a
// directory is refused as a missing file).
bool read_pairs(const std::string& path, std::map<std::string, std::string>* out) {
  std::string text;
  if (fio_read_whole_file(path, &text, SIZE_MAX) != FIO_READ_OK) return false;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::string t = strip(line);
    // Comments take whole lines only; in "a = 1 # x" the value is "1 # x".
    if (t.empty() || t[0] == '#' || t[0] == ';') continue;
    // The first "=" splits the line, so "a=b=c" gives the value "b=c". Lines without "=" or
    // without a name are skipped, and a repeated name keeps its last value.
    std::size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    std::string key = strip(t.substr(0, eq));
    if (key.empty()) continue;
    (*out)[lower(key.c_str())] = strip(t.substr(eq + 1));
  }
  return true;
}

}  // namespace

bool cfg_is_on(const char* name, bool default_value) {
  std::string value;
  if (!lookup(name, &value)) return default_value;
  // Values from cfg_set_value are stored as given, so blanks around them are removed here.
  std::string v = lower(strip(value).c_str());
  if (v == "on" || v == "true" || v == "yes" || v == "1") return true;
  if (v == "off" || v == "false" || v == "no" || v == "0") return false;
  return default_value;
}

int cfg_get_int_value(const char* name, int default_value) {
  std::string value;
  int n = 0;
  if (!lookup(name, &value) || !parse_int(value, &n)) return default_value;
  return n;
}

std::string cfg_get_value(const char* name, const char* default_value) {
  std::string value;
  if (!lookup(name, &value)) return default_value != nullptr ? default_value : "";
  return value;
}

void cfg_set_value(const char* name, const char* value) {
  Settings& s = settings();
  std::lock_guard<std::mutex> g(s.lock);
  // Null is stored as empty text, which still counts as set: cfg_get_value then returns "" and not
  // the default.
  s.from_code[lower(name)] = value != nullptr ? value : "";
}

void cfg_remove_value(const char* name) {
  Settings& s = settings();
  std::lock_guard<std::mutex> g(s.lock);
  // Erased from both maps, or the file's value would show through. Reading the ini file again can
  // bring the name back.
  s.from_code.erase(lower(name));
  s.from_file.erase(lower(name));
}

void cfg_set_ini_file_path(const char* path) {
  Settings& s = settings();
  std::lock_guard<std::mutex> g(s.lock);
  s.ini_path = path != nullptr ? path : "";
}

bool cfg_read_ini_file() {
  Settings& s = settings();
  std::string path;
  {
    std::lock_guard<std::mutex> g(s.lock);
    path = s.ini_path;
  }
  std::map<std::string, std::string> pairs;
  // A failed read returns before the swap and keeps the earlier file settings. With no path, pairs
  // stays empty and the swap clears them.
  if (!path.empty() && !read_pairs(path, &pairs)) return false;
  std::lock_guard<std::mutex> g(s.lock);
  s.from_file.swap(pairs);
  return true;
}

int cfg_get_user_ini_int_value(int number) {
  Settings& s = settings();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.user.find(number);
  return it == s.user.end() ? 0 : it->second;
}

bool cfg_user_ini_is_on(int number, bool default_value) {
  Settings& s = settings();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.user.find(number);
  // Tests for presence, not value: a stored 0 is off even when the default is on.
  return it == s.user.end() ? default_value : it->second != 0;
}

void cfg_set_user_ini_int_value(int number, int value) {
  Settings& s = settings();
  std::lock_guard<std::mutex> g(s.lock);
  s.user[number] = value;
}

void cfg_set_user_ini_file_path(const char* path) {
  Settings& s = settings();
  std::lock_guard<std::mutex> g(s.lock);
  s.user_path = path != nullptr ? path : "";
}

bool cfg_read_user_ini_file() {
  Settings& s = settings();
  std::string path;
  {
    std::lock_guard<std::mutex> g(s.lock);
    path = s.user_path;
  }
  if (path.empty()) return true;
  std::map<std::string, std::string> pairs;
  if (!read_pairs(path, &pairs)) return false;
  std::lock_guard<std::mutex> g(s.lock);
  // Numbers that the file does not mention keep their current value, and lines that do not parse
  // as two integers are skipped.
  for (const auto& p : pairs) {
    int number = 0, value = 0;
    if (parse_int(p.first, &number) && parse_int(p.second, &value)) s.user[number] = value;
  }
  return true;
}

bool cfg_write_user_ini_file() {
  Settings& s = settings();
  // Held through the file write, so two writers cannot overlap and no value changes while the text
  // is built.
  std::lock_guard<std::mutex> g(s.lock);
  if (s.user_path.empty()) return true;
  std::string text;
  // The map iterates in ascending number order, so equal settings produce identical files.
  for (const auto& p : s.user) text += std::to_string(p.first) + " = " + std::to_string(p.second) + "\n";
  // Written beside the file and moved over it only when complete, so that a
  // failed write (a full disk) leaves the old settings in place.  A link
  // keeps its link: the file it leads to is replaced.  A device or a pipe
  // is written where it is (and a directory refused).
  return fio_write_whole_file(s.user_path, text);
}

// Clears memory only; the files on disk stay as they are.
void cfg_reset_all() {
  Settings& s = settings();
  std::lock_guard<std::mutex> g(s.lock);
  s.from_file.clear();
  s.from_code.clear();
  s.user.clear();
  s.ini_path.clear();
  s.user_path.clear();
}
