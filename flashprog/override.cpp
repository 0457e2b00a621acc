#include "override.h"

#include "flashprog_globals.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>

namespace {

// Characters of one override file line; a longer line is a syntax error.
constexpr size_t OVERRIDE_LINE_LIMIT = 511;
// Longest path of a file found in an override directory.
constexpr size_t PATH_LIMIT = 255;

const char* const KIT_VARIABLE = "VESK_KIT_QUARO2";
const char* const KIT_PREFIX = "quaro2-flash-override";

// Owner of every text copied into the loaded sections.
std::vector<std::unique_ptr<char[]>>& text_pool()
{
  static std::vector<std::unique_ptr<char[]>> pool;
  return pool;
}

// Reads one physical line without its newline; `too_long` tells that it had
// more than `limit` characters (the rest is consumed, not returned).
bool read_line_override(FILE* stream, std::string& line, size_t limit, bool& too_long)
{
  line.clear();
  too_long = false;
  int c;
  bool any = false;
  while ((c = std::getc(stream)) != EOF) {
    any = true;
    if (c == '\n')
      break;
    if (line.size() < limit)
      line.push_back(static_cast<char>(c));
    else
      too_long = true;
  }
  return any;
}

bool is_space(char c)
{
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

// Built-in sections.  Serial configuration flashes report no layout of their
// own; a few CFI parts report a wrong command set or buffer size.
namespace {
using P = OVERRIDE::PAIR;
constexpr P END{nullptr, nullptr};

std::vector<P> kfds(const char* size, const char* count)
{
  return {P{"sector_size", size}, P{"sector_count", count}, END};
}

std::vector<P> amd_single_region()
{
  return {P{"CFI[0x13]", "0x02"}, P{"CFI[0x14]", "0x00"}, P{"CFI[0x2C]", "0x01"}, END};
}
} // namespace

std::vector<OVERRIDE::SECTION> OVERRIDE::s_loaded;

const std::vector<OVERRIDE::SECTION> OVERRIDE::s_builtin = {
    {"KFDS-10", nullptr, kfds("32768", "4")},
    {"KFDS-202011", nullptr, kfds("32768", "4")},
    {"KFDS-12", nullptr, kfds("65536", "8")},
    {"KFDS-202013", nullptr, kfds("65536", "8")},
    {"KFDS-13", nullptr, kfds("65536", "16")},
    {"KFDS-202015", nullptr, kfds("65536", "32")},
    {"KFDS-202017", nullptr, kfds("65536", "128")},
    {"KFDS-202018", nullptr, kfds("262144", "64")},
    {"KFDS-EF3013", nullptr, kfds("65536", "8")},
    {"KFDS-EF4015", nullptr, kfds("65536", "32")},
    {"KFDS-EF4016", nullptr, kfds("65536", "64")},
    {"KFDS-EF4017", nullptr, kfds("65536", "128")},
    {"KFDS-20BA18", nullptr, kfds("65536", "256")},
    {"KFDS-EF4018", nullptr, kfds("65536", "256")},
    {"KFDS-20BA19", nullptr, kfds("65536", "512")},
    {"FLASH-00BF-2789", nullptr, amd_single_region()},
    {"FLASH-00BF-2780", nullptr, amd_single_region()},
    {"FLASH-00BF-2781", nullptr, amd_single_region()},
    {"FLASH-20-7E", nullptr, {P{"CFI[0x2A]", "0x00"}, P{"CFI[0x2B]", "0x00"}, END}},
};

const char* OVERRIDE::alloc_and_copy(const char* text)
{
  const size_t length = std::strlen(text);
  std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 1]);
  if (!copy)
    return nullptr;
  std::memcpy(copy.get(), text, length + 1);
  try {
    text_pool().push_back(std::move(copy));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return text_pool().back().get();
}

void OVERRIDE::discard_loaded()
{
  s_loaded.clear();
  text_pool().clear();
}

bool OVERRIDE::load_file(const char* path)
{
  FILE* stream = std::fopen(path, "r");
  // A directory opens like a file and reads as an empty one: it would load
  // nothing without a word.
  struct stat status;
  if (stream != nullptr && (fstat(fileno(stream), &status) != 0 || S_ISDIR(status.st_mode))) {
    std::fclose(stream);
    stream = nullptr;
  }
  if (stream == nullptr) {
    std::fprintf(stderr, "Unable to open override file \"%s\"\n", path);
    return false;
  }
  if (debug_opt)
    std::printf("Reading override file \"%s\"\n", path);

  const char* source = alloc_and_copy(path);
  bool ok = true;
  bool in_section = false; // a section header of this file was seen
  unsigned line_number = 0;
  std::string line;
  bool too_long = false;
  while (read_line_override(stream, line, OVERRIDE_LINE_LIMIT, too_long)) {
    ++line_number;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) {
      line.erase(hash);
      too_long = false; // what did not fit was comment
    }
    while (!line.empty() && is_space(line.back()))
      line.pop_back();
    if (line.empty() && !too_long)
      continue;

    bool valid = !too_long && line.find('\0') == std::string::npos;
    if (valid && line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::string name = line.substr(1, line.size() - 2);
      s_loaded.push_back(SECTION{alloc_and_copy(name.c_str()), source, {PAIR{nullptr, nullptr}}});
      in_section = true;
      continue;
    }

    const size_t equals = line.find('=');
    valid = valid && std::isalpha(static_cast<unsigned char>(line.front())) &&
            equals != std::string::npos && in_section;
    if (!valid) {
      std::fprintf(stderr, "Syntax error in override file (line %u)\n", line_number);
      ok = false;
      break;
    }
    size_t key_end = equals;
    while (key_end > 0 && is_space(line[key_end - 1]))
      --key_end;
    size_t value_start = equals + 1;
    while (value_start < line.size() && is_space(line[value_start]))
      ++value_start;
    const std::string key = line.substr(0, key_end);
    const std::string value = line.substr(value_start);

    std::vector<PAIR>& pairs = s_loaded.back().pairs;
    pairs.back() = PAIR{alloc_and_copy(key.c_str()), alloc_and_copy(value.c_str())};
    pairs.push_back(PAIR{nullptr, nullptr});
  }
  // A file that could not be read to its end is refused as one that could
  // not be opened: the sections it holds past the failure would be missing.
  if (ok && std::ferror(stream)) {
    std::fprintf(stderr, "Unable to open override file \"%s\"\n", path);
    ok = false;
  }
  std::fclose(stream);
  return ok;
}

bool OVERRIDE::load_files(const char* directory, const char* prefix)
{
  DIR* dir = opendir(directory);
  if (dir == nullptr)
    return true;
  const size_t prefix_length = std::strlen(prefix);
  bool ok = true;
  while (const dirent* entry = readdir(dir)) {
    if (std::strncmp(entry->d_name, prefix, prefix_length) != 0)
      continue;
    const std::string path = std::string(directory) + "/" + entry->d_name;
    if (path.size() > PATH_LIMIT)
      continue;
    if (!load_file(path.c_str())) {
      ok = false;
      break;
    }
  }
  closedir(dir);
  return ok;
}

const OVERRIDE::SECTION* OVERRIDE::current() const
{
  if (!m_selected)
    return nullptr;
  const std::vector<SECTION>& table = m_builtin ? s_builtin : s_loaded;
  return m_section < table.size() ? &table[m_section] : nullptr;
}

bool OVERRIDE::select_section(const char* name)
{
  m_selected = false;
  m_key = 0;
  for (size_t i = 0; i < s_loaded.size(); ++i) {
    if (s_loaded[i].name != nullptr && std::strcmp(s_loaded[i].name, name) == 0) {
      m_selected = true;
      m_builtin = false;
      m_section = i;
      return true;
    }
  }
  for (size_t i = 0; i < s_builtin.size(); ++i) {
    if (std::strcmp(s_builtin[i].name, name) == 0) {
      m_selected = true;
      m_builtin = true;
      m_section = i;
      return true;
    }
  }
  return false;
}

const char* OVERRIDE::next_key(bool first)
{
  const SECTION* section = current();
  if (section == nullptr || section->pairs.empty() || section->pairs.front().key == nullptr)
    return nullptr;
  if (first)
    m_key = 0;
  else if (section->pairs[m_key].key != nullptr)
    ++m_key;
  return section->pairs[m_key].key;
}

const char* OVERRIDE::get_value(const char* key) const
{
  const SECTION* section = current();
  if (section == nullptr)
    return nullptr;
  for (const PAIR& pair : section->pairs) {
    if (pair.key == nullptr)
      break;
    if (std::strcmp(pair.key, key) == 0)
      return pair.value;
  }
  return nullptr;
}

const char* OVERRIDE::get_source() const
{
  const SECTION* section = current();
  return section != nullptr ? section->source : nullptr;
}

int load_override_data(const char* override_file)
{
  if (override_file != nullptr && !OVERRIDE::load_file(override_file))
    return 4;
  // An empty value would name the system's own /bin; it counts as unset.
  const char* kit = std::getenv(KIT_VARIABLE);
  if (kit != nullptr && *kit != '\0') {
    const std::string directory = std::string(kit) + "/bin";
    if (!OVERRIDE::load_files(directory.c_str(), KIT_PREFIX))
      return 4;
  }
  return 0;
}
