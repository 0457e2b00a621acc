// core_apptcl: commands with named options.  A package describes each of
// its commands by an ATCL_CMD_DEFINITION (its options, their kinds and the
// words an enumerated option accepts); ATCL_ARGS parses one call of the
// command against it, answers the help options and refuses what does not
// fit, and the command reads the options it was given.
//
// Option numbers are the package's own enumeration.  By the suite's
// convention its values 1, 2 and 3 are the help options "h", "help" and
// "long_help", which every command accepts; 0 means "no such option".  The
// same holds for value enumerations: 0 is "no such value", and what the
// name-to-value function gives for an empty word is the value of "absent".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum ATCL_HELP_OPTION_ENUM { ATCL_OPTION_H = 1, ATCL_OPTION_HELP = 2, ATCL_OPTION_LONG_HELP = 3 };

// Kinds of options.
enum ATCL_ARG_KIND_ENUM {
  ATCL_ARG_FLAG = 0,  // no value
  ATCL_ARG_ONE = 1,   // one word (one of the legal values when they are given)
  ATCL_ARG_INT = 3,   // one integer
  ATCL_ARG_MULT = 5,  // one or more words, up to the next word that looks like an option
};

// One option of a command.  A command's list ends with a record whose
// option is 0.
struct ATCL_OPTION_DEFINITION {
  std::int32_t option;
  std::int32_t kind;
  std::uint8_t reserved;
  std::uint8_t optional;
  // Zero-terminated values of an enumerated option, else null.
  const int* legal_values;
};

typedef const char* (*ATCL_ENUM_TO_NAME_FN)(int value);
typedef int (*ATCL_NAME_TO_ENUM_FN)(const char* name);

struct ATCL_CMD_DEFINITION {
  const char* package;  // short name of the package
  const char* name;     // the command
  ATCL_ENUM_TO_NAME_FN option_to_name;
  // Resolves an option name written without its "-" (abbreviations are the
  // command's business): 0 for a name it does not know.
  ATCL_NAME_TO_ENUM_FN name_to_option;
  // Given only for commands with an enumerated option, else null.
  ATCL_ENUM_TO_NAME_FN value_to_name;
  ATCL_NAME_TO_ENUM_FN name_to_value;
  const ATCL_OPTION_DEFINITION* options;
  // A line of description shown by -help and -long_help (may be null).
  const char* description;
};

// A command: its definition (kept by pointer; it must outlive the object).
class ATCL_CMD {
 public:
  explicit ATCL_CMD(const ATCL_CMD_DEFINITION* definition);

  const ATCL_CMD_DEFINITION* get_definition() const { return m_definition; }
  const char* get_name() const;
  // The command's record of `option`, or null when it has no such option.
  const ATCL_OPTION_DEFINITION* find_option(int option) const;
  // The help text of -h (usage line), -help (and each option) or
  // -long_help (and the words of every enumerated option).
  std::string help_text(int help_option) const;

 private:
  const ATCL_CMD_DEFINITION* m_definition;
};

// The options of one call of a command.
class ATCL_ARGS {
 public:
  ATCL_ARGS() = default;

  // Parses argv[1..argc-1] (argv[0] is the command word) against the
  // command.  A help option sets *answered and the help text as the result
  // and returns TCL_OK.  An unknown option, a missing value, a value outside
  // the option's words, a value of the wrong kind, a word that belongs to no
  // option and a missing required option return TCL_ERROR with the reason
  // as the result.  The result goes to core_apptcl's interpreter when there
  // is one, and is kept in get_message() always.
  int process_tcl_command_arguments(const ATCL_CMD* command, bool* answered, int argc, const char* const* argv);

  // Readers of what was given (the last of several mentions counts).
  bool get_no_arg_option(int option) const;
  // The text, "" when absent.
  std::string get_one_arg_option(int option) const;
  // The value of the word; absent: the enumeration's "absent" value.
  int get_enum_arg_option(int option) const;
  // The integer and whether it was given; absent: 0.
  int get_int_arg_option(int option, bool* given) const;
  // The words of a list option, or null when absent.
  const std::vector<std::string>* get_mult_arg_option(int option) const;

  const std::string& get_message() const { return m_message; }

 private:
  struct VALUE {
    std::string text;
    int number = 0;
    std::vector<std::string> words;
  };
  int fail(const std::string& message);
  bool read_value(const ATCL_OPTION_DEFINITION& record, const std::string& name, const char* word, VALUE* value);

  const ATCL_CMD* m_command = nullptr;
  std::map<int, VALUE> m_values;
  std::string m_message;
};
