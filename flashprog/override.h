// Override data for flash devices whose own description is wrong or missing:
// named sections of key/value texts, from override files and a built-in table.
#ifndef FLASHPROG_OVERRIDE_H
#define FLASHPROG_OVERRIDE_H

#include <cstddef>
#include <vector>

class OVERRIDE {
public:
  struct PAIR {
    const char* key;
    const char* value;
  };
  struct SECTION {
    const char* name;
    // Path of the file the section came from; null for built-in sections.
    const char* source;
    // Ended by a pair whose key is null.
    std::vector<PAIR> pairs;
  };

  // Sections read from files, in load order.  Their texts are owned by the
  // tables for the rest of the process.
  static std::vector<SECTION> s_loaded;
  static const std::vector<SECTION> s_builtin;

  // Reads one override file (the path is used as given) and appends its
  // sections.  False when it cannot be opened or has a syntax error; sections
  // read before the error stay loaded.
  static bool load_file(const char* path);
  // Loads every file of the directory whose name begins with the prefix.  A
  // directory that cannot be opened is not an error; the first file that
  // fails stops the search with false.
  static bool load_files(const char* directory, const char* prefix);
  // Copy of the text, owned by the tables; null when memory runs out.
  static const char* alloc_and_copy(const char* text);
  // Forgets every loaded section (for tests).
  static void discard_loaded();

  OVERRIDE() = default;
  ~OVERRIDE() = default;

  // Selects the first section of that name (exact, case-sensitive): loaded
  // sections first, in load order, then the built-in ones.
  bool select_section(const char* name);
  // The first key (first = true) or the next one; null at the end or when no
  // section is selected.
  const char* next_key(bool first);
  // Value of the first pair with that key in the selected section, or null.
  const char* get_value(const char* key) const;
  // File the selected section came from; null for a built-in section or when
  // none is selected.
  const char* get_source() const;

private:
  const SECTION* current() const;

  bool m_selected = false;
  bool m_builtin = false;
  size_t m_section = 0;
  size_t m_key = 0;
};

// Loads the override file named on the command line (null for none) and then
// the "quaro2-flash-override*" files of the kit's "bin" directory, named by
// the environment variable VESK_KIT_QUARO2.  Returns 0, or 4 when a file
// failed to load.
int load_override_data(const char* override_file);

#endif
