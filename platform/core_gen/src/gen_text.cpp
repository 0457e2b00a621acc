/*
 * Creates temporary files and offers small text helpers and two process-wide flags.
 * gen_make_temp_file builds on gen_get_temp_directory and leaves an empty file on disk, which the
 * caller has to remove. The flags read false until gen_set_process_facts sets both together.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "core_gen.h"

namespace {
bool g_is_xandel_exe = false;
bool g_is_qt = false;
}  // namespace

std::string gen_get_temp_directory() {
  const char* dir = std::getenv("TMPDIR");
  if (dir == nullptr || *dir == '\0') dir = "/tmp";
  // Trailing slashes go, since the caller adds its own; a lone "/" is kept.
  std::string d(dir);
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  return d;
}

std::string gen_make_temp_file(const char* prefix, const char* extension) {
  std::string name = gen_get_temp_directory() + "/";
  // The prefix and extension become part of a file name: keep path
  // separators out of them.
  for (const char* p = prefix != nullptr ? prefix : ""; *p != '\0'; ++p) name += *p == '/' ? '_' : *p;
  // mkstemps needs these six characters directly before the suffix, whose length it is told: "JAM"
  // and ".jbc" give "JAMXXXXXX.jbc" with length 4.
  name += "XXXXXX";
  std::string ext = extension != nullptr ? extension : "";
  for (char& c : ext)
    if (c == '/') c = '_';
  name += ext;
  // mkstemps writes the chosen name into its argument, so it needs a writable, terminated copy.
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  int fd = mkstemps(buffer.data(), static_cast<int>(ext.size()));
  if (fd < 0) return std::string();
  // Sets owner read and write exactly, whatever the umask left.
  fchmod(fd, S_IRUSR | S_IWUSR);
  // Only the name is passed on; the file itself stays and keeps the name taken.
  close(fd);
  return std::string(buffer.data());
}

int gen_strcmp(const char* a, const char* b) {
  // Null counts as 0 and text as 1, so null sorts before "" and two nulls are equal.
  if (a == nullptr || b == nullptr) return (a == nullptr ? 0 : 1) - (b == nullptr ? 0 : 1);
  return std::strcmp(a, b);
}

char gen_ascii_tolower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string gen_ascii_tolower(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = gen_ascii_tolower(c);
  return out;
}

std::string gen_strip(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  // For all-blank text b has reached e, so this yields an empty string.
  return text.substr(b, e - b);
}

double gen_local_atof(const char* text) {
  if (text == nullptr) return 0.0;
  std::istringstream in{std::string(text)};
  // Keeps "." as the decimal point even when the global locale uses a comma.
  in.imbue(std::locale::classic());
  double value = 0.0;
  in >> value;
  return in.fail() ? 0.0 : value;
}

bool gen_get_is_xandel_exe() { return g_is_xandel_exe; }
bool gen_get_is_qt() { return g_is_qt; }
void gen_set_process_facts(bool is_xandel_exe, bool is_qt) {
  g_is_xandel_exe = is_xandel_exe;
  g_is_qt = is_qt;
}

const char* gen_get_bitstream_encryption_legal_text() {
  return "Bitstream encryption is subject to export regulations.\n"
         "By enabling it you confirm that you are entitled to use it.";
}
