// Key files: plain text of named hexadecimal keys, one "name value" entry a
// line ("#" in the first column starts a comment line).
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core_fileio.h"

enum CPFQ_KEY_LINE_RESULT {
  CPFQ_KEY_LINE_SKIPPED,       // empty or comment
  CPFQ_KEY_LINE_UNRECOGNIZED,  // no name, or no value after it
  CPFQ_KEY_LINE_SHORT,         // value of fewer than the key's digits
  CPFQ_KEY_LINE_INVALID,       // a key digit that is not hexadecimal
  CPFQ_KEY_LINE_ENTRY,         // name and value
  CPFQ_KEY_LINE_SHORTENED,     // name and value cut to the key's digits
};

// Reads one line (without its line end; a CR left at its end is dropped)
// for keys of `n_digits` hexadecimal digits: the name and the value (only
// the name for SHORT and INVALID).
CPFQ_KEY_LINE_RESULT cpfq_parse_key_file_line(const std::string& line, std::size_t n_digits, std::string* name,
                                              std::string* value);

// The lines of a file's text (LF or CR LF line ends).
std::vector<std::string> cpfq_split_key_file_lines(const std::string& text);

// The text of a key file: "name<TAB>value<LF>" per entry, in order (a
// name that begins with "#" gets a blank in front).
std::string cpfq_format_key_file(const std::vector<std::pair<std::string, std::string>>& entries);

// Writes the entries to `path`, readable and writable by the owner only.
// The file is written beside the target and then put in its place, so a
// write that fails leaves the earlier file (or none) and no partial one; a
// link keeps its link, and a device (/dev/full) is written where it is.
bool cpfq_write_key_file(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries);

// Whether the path names an existing file (false for an empty path).
bool cpfq_file_exists(const FIO_PATH& path);
