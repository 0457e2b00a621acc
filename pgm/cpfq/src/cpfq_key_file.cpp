#include "cpfq_key_file.h"

#include <sys/stat.h>

#include "core_fileio_whole.h"

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t'; }
bool is_hex_char(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

CPFQ_KEY_LINE_RESULT cpfq_parse_key_file_line(const std::string& text, std::size_t n_digits, std::string* name,
                                              std::string* value) {
  std::string line = text;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  name->clear();
  value->clear();
  if (line.empty() || line[0] == '#') return CPFQ_KEY_LINE_SKIPPED;
  std::size_t p = 0;
  while (p < line.size() && is_separator(line[p])) ++p;
  const std::size_t name_start = p;
  while (p < line.size() && !is_separator(line[p])) ++p;
  if (p == name_start || p == line.size()) return CPFQ_KEY_LINE_UNRECOGNIZED;
  *name = line.substr(name_start, p - name_start);
  while (p < line.size() && is_separator(line[p])) ++p;
  const std::size_t value_start = p;
  while (p < line.size() && !is_separator(line[p])) ++p;
  if (p == value_start) {
    name->clear();
    return CPFQ_KEY_LINE_UNRECOGNIZED;
  }
  std::string digits = line.substr(value_start, p - value_start);
  if (digits.size() < n_digits) return CPFQ_KEY_LINE_SHORT;
  const bool shortened = digits.size() > n_digits;
  digits.resize(n_digits);
  for (char c : digits)
    if (!is_hex_char(c)) return CPFQ_KEY_LINE_INVALID;
  *value = digits;
  return shortened ? CPFQ_KEY_LINE_SHORTENED : CPFQ_KEY_LINE_ENTRY;
}

std::vector<std::string> cpfq_split_key_file_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string cpfq_format_key_file(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string text;
  // A name that begins with "#" (read from a line that began with a blank)
  // keeps a blank in front, so that it is not read back as a comment.
  for (const auto& entry : entries)
    text += (entry.first.empty() || entry.first[0] != '#' ? "" : " ") + entry.first + "\t" + entry.second + "\n";
  return text;
}

bool cpfq_write_key_file(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  return !path.empty() && fio_write_whole_file(path, cpfq_format_key_file(entries), FIO_WRITE_OWNER_ONLY);
}

bool cpfq_file_exists(const FIO_PATH& path) {
  struct stat status;
  return !path.empty() && ::stat(path.full_path().c_str(), &status) == 0 && S_ISREG(status.st_mode);
}
