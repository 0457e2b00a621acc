/*
 * Handles paths as plain text, looks up file types and their extensions in two fixed tables, and
 * wraps a few working-directory and removal calls. The path methods all work on one stored string
 * and split it at its last slash, so they never ask the disk whether a file exists. Relative paths
 * are completed from the process's working directory at the moment of the call, so a change of
 * directory changes later results. A file type leads to its extension in two steps: its row gives
 * an extension type, which is then looked up in the extension table.
 */
#include "core_fileio.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

struct ExtensionType {
  int type;
  const char* extension;
};

// The suite's extension registry, as far as this system uses it.
const ExtensionType kExtensions[] = {
    {80, ".jbc"},   // JEDEC STAPL byte code
    {81, ".jam"},   // Jam STAPL byte code
    {85, ".sof"},   // SRAM object file (passive-serial configuration)
    {99, ".pof"},   // programmer object file
    {104, ".ekp"},  // key programming file
    {112, ".csv"},  // comma-separated values
    {140, ".plc"},  // pin-location cache of a revision
    {185, ".key"},  // key file
    {190, ".cof"},  // conversion setup file
    {191, ".cdf"},  // chain description file
    {192, ".jic"},  // JTAG indirect configuration file
    {193, ".hexout"},  // hexadecimal (Intel-format) output file
    {194, ".rbf"},     // raw binary file
    {195, ".ttf"},     // tabular text file
    {196, ".rpd"},     // raw programming data file
    {197, ".pmsf"},    // partial-masked SRAM object file
    {198, ".msf"},     // merged mask settings file
    {199, ".hiof"},    // HPS I/O file
    {200, ".hex"},     // Intel HEX data file
};

struct FileType {
  int type;
  // Key into kExtensions, which can differ from the file type: file type 95 uses extension type
  // 104, and 167 uses 185.
  int extension_type;
  const char* label;
  unsigned flags;  // FIO_FILE_TYPE_FLAG bits
};

constexpr unsigned kPgm = FIO_FLAG_PROGRAMMING_FILE;

const FileType kFileTypes[] = {
    {80, 80, "JEDEC STAPL Files", kPgm},
    {81, 81, "Jam STAPL Files", kPgm},
    {85, 85, "SRAM Object Files", kPgm},
    {95, 104, "Key Programming Files", kPgm},
    {99, 99, "Programmer Object Files", kPgm},
    {112, 112, "Comma-Separated Values Files", 0},
    {167, 185, "Key Files", 0},
    {190, 190, "Conversion Setup Files", 0},
    {191, 191, "Chain Description Files", 0},
    {192, 192, "JTAG Indirect Configuration Files", kPgm},
    {193, 193, "Hexadecimal (Intel-Format) Output Files", kPgm},
    {194, 194, "Raw Binary Files", kPgm},
    {195, 195, "Tabular Text Files", kPgm},
    {196, 196, "Raw Programming Data Files", kPgm},
    {197, 197, "Partial-Masked SRAM Object Files", kPgm},
    {198, 198, "Merged Mask Settings Files", kPgm},
    {199, 199, "HPS I/O Files", kPgm},
    {200, 200, "Hexadecimal (Intel-Format) Files", 0},
};

std::string current_directory() {
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) == nullptr) return std::string();
  return buffer;
}

// Index of the first character after the last slash: 3 for "/a/b.v", 0 without a slash, and the
// full length when the text ends in a slash, which makes the file name empty.
std::size_t name_start(const std::string& t) {
  std::size_t slash = t.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

// A null pointer becomes an empty path, since a std::string may not be built from null.
FIO_PATH::FIO_PATH(const char* text) : m_text(text != nullptr ? text : "") {}
FIO_PATH::FIO_PATH(const std::string& text) : m_text(text) {}

std::string FIO_PATH::extension() const {
  std::size_t start = name_start(m_text);
  std::size_t dot = m_text.rfind('.');
  // A dot before the name belongs to a folder: "a.b/c" has its dot at 1 and its name at 4, so
  // there is no extension.
  if (dot == std::string::npos || dot < start) return std::string();
  return m_text.substr(dot + 1);
}

std::string FIO_PATH::file_name() const { return m_text.substr(name_start(m_text)); }

std::string FIO_PATH::directory() const {
  std::size_t start = name_start(m_text);
  if (start == 0) return std::string();
  // The slash is itself the folder here: "/a" yields "/", where cutting it off would leave an
  // empty, relative-looking result.
  if (start == 1) return "/";
  return m_text.substr(0, start - 1);
}

// Replaces the text after the name's last dot, so "a.tar.gz" with "v" becomes "a.tar.v". The new
// extension may come with or without its dot; an empty one just strips the old.
void FIO_PATH::set_extension(const std::string& extension) {
  std::size_t start = name_start(m_text);
  std::size_t dot = m_text.rfind('.');
  if (dot != std::string::npos && dot >= start) m_text.resize(dot);
  if (extension.empty()) return;
  if (extension[0] != '.') m_text += '.';
  m_text += extension;
}

void FIO_PATH::set_directory(const std::string& directory) {
  std::string name = file_name();
  // An empty directory leaves the bare name, and a directory already ending in a slash gets no
  // second one.
  m_text = directory.empty() ? name : (directory.back() == '/' ? directory + name : directory + "/" + name);
}

void FIO_PATH::set_file_name(const std::string& file_name) {
  std::string dir = directory();
  m_text = dir.empty() ? file_name : (dir == "/" ? "/" + file_name : dir + "/" + file_name);
}

std::string FIO_PATH::full_path() const {
  if (m_text.empty()) return std::string();
  if (m_text[0] == '/') return m_text;
  std::string cwd = current_directory();
  return cwd == "/" ? "/" + m_text : cwd + "/" + m_text;
}

// Compares both paths as text after making them absolute; "." and ".." parts are not resolved. A
// path outside the base, or equal to it, comes back absolute.
std::string FIO_PATH::get_relative_to(const std::string& base_directory) const {
  std::string full = full_path();
  std::string base = FIO_PATH(base_directory).full_path();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base.empty()) return full;
  if (base == "/") return full.size() > 1 ? full.substr(1) : full;
  // The slash test keeps a match on whole folder names: with base "/w", "/w/a" gives "a", but
  // "/work/a" has 'o' at index 2 and is returned whole.
  if (full.size() > base.size() && full.compare(0, base.size(), base) == 0 && full[base.size()] == '/')
    return full.substr(base.size() + 1);
  return full;
}

const char* FIO_EXTENSION_TYPE_INFO::get_extension_string(int extension_type) {
  for (const ExtensionType& e : kExtensions)
    if (e.type == extension_type) return e.extension;
  // An unknown type gives an empty string, not null, so callers can build a std::string from the
  // result directly.
  return "";
}

const char* fio_get_extension_string(int extension_type) {
  return FIO_EXTENSION_TYPE_INFO::get_extension_string(extension_type);
}

// Builds a label with its pattern, such as "Key Programming Files (*.ekp)" for type 95; an unknown
// type gives an empty string.
std::string fio_get_file_type_filter(int file_type) {
  for (const FileType& f : kFileTypes)
    if (f.type == file_type)
      return std::string(f.label) + " (*" + FIO_EXTENSION_TYPE_INFO::get_extension_string(f.extension_type) + ")";
  return std::string();
}

std::vector<std::string> fio_get_file_type_extensions(unsigned flags) {
  std::vector<std::string> out;
  for (const FileType& f : kFileTypes) {
    // One shared bit is enough to select a row, and flags of 0 select none.
    if ((f.flags & flags) == 0) continue;
    std::string ext = FIO_EXTENSION_TYPE_INFO::get_extension_string(f.extension_type);
    bool seen = false;
    // A linear search drops repeated extensions while keeping the table's order.
    for (const std::string& e : out) seen = seen || e == ext;
    if (!seen) out.push_back(ext);
  }
  return out;
}

std::string fio_get_file_type_trait_string(int trait) {
  return trait == FIO_TRAIT_ALL_FILES ? "All Files (*.*)" : std::string();
}

bool FIO_FILE_SYSTEM::get_current_directory(char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return false;
  std::string cwd = current_directory();
  // The extra byte is for the terminating zero: "/tmp" needs a size of 5. On failure the caller's
  // buffer is left untouched.
  if (cwd.empty() || cwd.size() + 1 > size) return false;
  std::memcpy(buffer, cwd.c_str(), cwd.size() + 1);
  return true;
}

bool FIO_FILE_SYSTEM::set_current_directory(const char* directory) {
  return directory != nullptr && chdir(directory) == 0;
}

bool FIO_FILE_SYSTEM::remove(const char* path) { return path != nullptr && std::remove(path) == 0; }
