// core_fileio: paths, the file-type and extension registry, and the
// process's current directory.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A file path split into directory, base name and extension.
class FIO_PATH {
 public:
  FIO_PATH() = default;
  FIO_PATH(const char* text);  // NOLINT: paths convert from text
  FIO_PATH(const std::string& text);  // NOLINT

  const std::string& text() const { return m_text; }
  const char* c_str() const { return m_text.c_str(); }
  bool empty() const { return m_text.empty(); }

  // Extension without its dot ("" when none): "a/b.POF" gives "POF".
  std::string extension() const;
  // File name with extension: "a/b.pof" gives "b.pof".
  std::string file_name() const;
  // Directory part without the final slash ("" when none).
  std::string directory() const;
  // Replaces the extension (given with or without a dot).
  void set_extension(const std::string& extension);
  void set_directory(const std::string& directory);
  void set_file_name(const std::string& file_name);
  // Absolute form: relative paths are taken from the current directory.
  std::string full_path() const;
  // This path relative to `base_directory` when it lies inside it, else the
  // full path.
  std::string get_relative_to(const std::string& base_directory) const;

 private:
  std::string m_text;
};

// Extension registry: extension type number -> extension with its dot.
class FIO_EXTENSION_TYPE_INFO {
 public:
  // ".jbc" for 80 (JEDEC STAPL byte code) ... ; "" for an unknown type.
  static const char* get_extension_string(int extension_type);
};

const char* fio_get_extension_string(int extension_type);
// Filter text of a file type for file dialogs, e.g.
// "JEDEC STAPL Files (*.jbc)"; "" for an unknown type.
std::string fio_get_file_type_filter(int file_type);
// Kinds of file types, as bits that may be combined.
enum FIO_FILE_TYPE_FLAG : unsigned {
  FIO_FLAG_PROGRAMMING_FILE = 1u,  // a programming file a device or programmer takes
  FIO_FLAG_ALL_TYPES = 0xFFFFFFFFu,
};
// Extensions (with their dots, each once, registry order) of the file types
// that have any of `flags`.
std::vector<std::string> fio_get_file_type_extensions(unsigned flags);
// Texts of file-type traits; FIO_TRAIT_ALL_FILES gives the all-files filter.
enum { FIO_TRAIT_ALL_FILES = 0 };
std::string fio_get_file_type_trait_string(int trait);

class FIO_FILE_SYSTEM {
 public:
  // Copies the current directory into `buffer` (size in characters);
  // false when it does not fit or cannot be read.
  static bool get_current_directory(char* buffer, std::size_t size);
  static bool set_current_directory(const char* directory);
  // Deletes a file; false when it cannot be deleted.
  static bool remove(const char* path);
};
