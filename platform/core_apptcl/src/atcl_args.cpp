/*
 * Parses one call of a Tcl command against its definition table and builds the help text from the
 * same table. The parser walks the words from left to right, resolves each name through the
 * definition's callbacks, finds the option's record in the ATCL_CMD and has the value checked
 * before it is stored. Accepted values are kept by option number, and the readers look them up
 * there after the parse. Refusals go through one function that keeps the text and passes it to the
 * application's interpreter when there is one. The parser keeps the command's pointer for the
 * readers, so the ATCL_CMD must outlive that use.
 */
#include "atcl_args.h"

#include <tcl.h>

#include <cctype>
#include <climits>
#include <cstring>

#include "core_apptcl.h"

namespace {

const char* kind_placeholder(int kind) {
  switch (kind) {
    case ATCL_ARG_FLAG: return "";
    case ATCL_ARG_INT: return " <integer>";
    case ATCL_ARG_MULT: return " <text> ...";
    default: return " <text>";
  }
}

// A std::string must not be built from a null pointer, so a name callback that gives null yields
// an empty name.
std::string safe(const char* text) { return text != nullptr ? text : ""; }

// A word that starts another option rather than continuing a list: "-"
// followed by a letter or an underscore.
bool looks_like_option(const char* word) {
  // A negative number such as -2 does not count as an option, so a list can hold it. A lone "-"
  // does not end a list either, as word[1] is then the terminator.
  return word != nullptr && word[0] == '-' &&
         (std::isalpha(static_cast<unsigned char>(word[1])) != 0 || word[1] == '_');
}

// An integer as Tcl writes one: an optional sign, then decimal digits or
// 0x, 0o or 0b and digits of that base; false for anything else or a value
// outside the int range.
bool read_int(const char* word, int* value) {
  if (word == nullptr) return false;
  const char* p = word;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int base = 10;
  // The test of p[1] against the terminator is needed because strchr also finds the end of its
  // string, and a plain "0" would pass for a prefix. A leading zero alone keeps base 10, so 007 is
  // 7.
  if (p[0] == '0' && p[1] != '\0' && std::strchr("xXoObB", p[1]) != nullptr) {
    base = p[1] == 'x' || p[1] == 'X' ? 16 : p[1] == 'o' || p[1] == 'O' ? 8 : 2;
    p += 2;
  }
  // Refuses an empty word, a bare sign and a bare prefix such as 0x, which leave no digit to read.
  if (*p == '\0') return false;
  long long magnitude = 0;
  for (; *p != '\0'; ++p) {
    int digit = -1;
    if (std::isdigit(static_cast<unsigned char>(*p)) != 0)
      digit = *p - '0';
    else if (std::isxdigit(static_cast<unsigned char>(*p)) != 0)
      digit = std::tolower(static_cast<unsigned char>(*p)) - 'a' + 10;
    // A character that is no hex digit is still -1 here; a digit too large for the base is refused
    // as well, such as the 2 in 0b102.
    if (digit < 0 || digit >= base) return false;
    magnitude = magnitude * base + digit;
    // Checked after each digit, so a long word cannot overflow magnitude. The limit is one above
    // INT_MAX because the sign is applied later: 2147483648 must get through for -2147483648 to be
    // read.
    if (magnitude > static_cast<long long>(INT_MAX) + 1) return false;
  }
  const long long v = negative ? -magnitude : magnitude;
  if (v > INT_MAX || v < INT_MIN) return false;
  *value = static_cast<int>(v);
  return true;
}

}  // namespace

ATCL_CMD::ATCL_CMD(const ATCL_CMD_DEFINITION* definition) : m_definition(definition) {}

const char* ATCL_CMD::get_name() const {
  return m_definition != nullptr && m_definition->name != nullptr ? m_definition->name : "";
}

const ATCL_OPTION_DEFINITION* ATCL_CMD::find_option(int option) const {
  // 0 ends the list and is also the answer for an unknown name, so it must not match a record.
  if (m_definition == nullptr || m_definition->options == nullptr || option == 0) return nullptr;
  for (const ATCL_OPTION_DEFINITION* o = m_definition->options; o->option != 0; ++o)
    if (o->option == option) return o;
  return nullptr;
}

std::string ATCL_CMD::help_text(int help_option) const {
  const ATCL_CMD_DEFINITION* d = m_definition;
  std::string usage = "Usage: " + std::string(get_name()) + " [-h | -help | -long_help]";
  if (d == nullptr || d->options == nullptr || d->option_to_name == nullptr) return usage;
  for (const ATCL_OPTION_DEFINITION* o = d->options; o->option != 0; ++o) {
    std::string part = "-" + safe(d->option_to_name(o->option)) + kind_placeholder(o->kind);
    usage += o->optional != 0 ? " [" + part + "]" : " " + part;
  }
  if (help_option == ATCL_OPTION_H) return usage;
  std::string text = usage;
  if (d->description != nullptr && *d->description != '\0') text += "\n" + std::string(d->description);
  for (const ATCL_OPTION_DEFINITION* o = d->options; o->option != 0; ++o) {
    text += "\n  -" + safe(d->option_to_name(o->option)) + kind_placeholder(o->kind) +
            (o->optional != 0 ? "  (optional)" : "  (required)");
    // The words are listed for -long_help only; -help shows the same lines without them.
    if (help_option == ATCL_OPTION_LONG_HELP && o->legal_values != nullptr && d->value_to_name != nullptr) {
      text += "  one of:";
      for (const int* v = o->legal_values; *v != 0; ++v) text += " " + safe(d->value_to_name(*v));
    }
  }
  return text;
}

// Returns TCL_ERROR so that a caller can refuse in a single return statement.
int ATCL_ARGS::fail(const std::string& message) {
  m_message = message;
  if (Tcl_Interp* interp = atcl_get_interpreter())
    Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), static_cast<int>(message.size())));
  return TCL_ERROR;
}

bool ATCL_ARGS::read_value(const ATCL_OPTION_DEFINITION& record, const std::string& name, const char* word,
                           VALUE* value) {
  const ATCL_CMD_DEFINITION* d = m_command->get_definition();
  if (record.kind == ATCL_ARG_INT) {
    if (!read_int(word, &value->number)) {
      fail("expected integer but got \"" + safe(word) + "\" for option \"-" + name + "\"");
      return false;
    }
    return true;
  }
  if (record.legal_values != nullptr) {
    // An empty word becomes 0 here instead of going to name_to_value, which would answer with the
    // value of "absent". As 0 also ends legal_values, it matches no entry and the word is refused.
    const int v = d->name_to_value != nullptr && word != nullptr && *word != '\0' ? d->name_to_value(word) : 0;
    bool legal = false;
    // A word known to the enumeration is still refused when this option does not list it, since
    // the command's options share one name_to_value.
    for (const int* l = record.legal_values; *l != 0 && !legal; ++l) legal = *l == v;
    if (!legal) {
      std::string words;
      for (const int* l = record.legal_values; *l != 0; ++l) {
        // Reading l[1] is within the list because *l is not its terminator. A 0 there marks the
        // last word, so three values read "a, b or c".
        if (!words.empty()) words += l[1] == 0 ? " or " : ", ";
        words += d->value_to_name != nullptr ? safe(d->value_to_name(*l)) : std::to_string(*l);
      }
      fail("bad value \"" + safe(word) + "\" for option \"-" + name + "\": must be " + words);
      return false;
    }
    // The word itself is stored below as well, so an enumerated option can be read as a number or
    // as text.
    value->number = v;
  }
  if (record.kind == ATCL_ARG_MULT)
    value->words.push_back(safe(word));
  else
    value->text = safe(word);
  return true;
}

int ATCL_ARGS::process_tcl_command_arguments(const ATCL_CMD* command, bool* answered, int argc,
                                             const char* const* argv) {
  m_command = command;
  // Drops what an earlier parse left, so one object can serve several calls.
  m_values.clear();
  m_message.clear();
  if (answered != nullptr) *answered = false;
  if (command == nullptr || command->get_definition() == nullptr ||
      command->get_definition()->name_to_option == nullptr)
    return fail("command without option definitions");
  const ATCL_CMD_DEFINITION* d = command->get_definition();
  const std::string cmd_name = command->get_name();

  int i = 1;
  while (i < argc) {
    const char* word = argv[i] != nullptr ? argv[i] : "";
    if (word[0] != '-' || word[1] == '\0')
      return fail("unexpected argument \"" + std::string(word) + "\" to " + cmd_name);
    const std::string name = word + 1;
    const int option = d->name_to_option(name.c_str());
    // Help ends the parse at once: later words are not looked at and required options are not
    // checked. Options read before it stay stored, so a command must test *answered and not rely
    // on TCL_OK alone.
    if (option == ATCL_OPTION_H || option == ATCL_OPTION_HELP || option == ATCL_OPTION_LONG_HELP) {
      if (answered != nullptr) *answered = true;
      m_message = command->help_text(option);
      if (Tcl_Interp* interp = atcl_get_interpreter())
        Tcl_SetObjResult(interp, Tcl_NewStringObj(m_message.c_str(), static_cast<int>(m_message.size())));
      return TCL_OK;
    }
    const ATCL_OPTION_DEFINITION* record = command->find_option(option);
    if (record == nullptr) return fail("unknown or ambiguous option \"" + std::string(word) + "\" to " + cmd_name);
    // Messages about values show the option's full name even when an abbreviation was typed.
    const std::string full = d->option_to_name != nullptr ? safe(d->option_to_name(option)) : name;
    ++i;
    // Each mention starts from an empty value, so a repeated list replaces the earlier one:
    // "-items a -items b" leaves only b.
    VALUE value;
    switch (record->kind) {
      case ATCL_ARG_FLAG:
        break;
      case ATCL_ARG_ONE:
      case ATCL_ARG_INT:
        // The next word is taken even when it looks like an option, so "-name -x" gives the text
        // "-x".
        if (i >= argc) return fail("option \"-" + full + "\" needs a value");
        if (!read_value(*record, full, argv[i], &value)) return TCL_ERROR;
        ++i;
        break;
      case ATCL_ARG_MULT:
        if (i >= argc || looks_like_option(argv[i])) return fail("option \"-" + full + "\" needs a value");
        while (i < argc && !looks_like_option(argv[i])) {
          if (!read_value(*record, full, argv[i], &value)) return TCL_ERROR;
          ++i;
        }
        break;
      default:
        return fail("option \"-" + full + "\" of " + cmd_name + " has a kind that cannot be read");
    }
    // Reached only when the whole value was accepted. A flag stores an empty VALUE, and its
    // presence is what get_no_arg_option reports.
    m_values[option] = value;
  }
  // Options may come in any order, so this check has to wait for the last word. The first missing
  // one in table order is reported.
  for (const ATCL_OPTION_DEFINITION* o = d->options; o != nullptr && o->option != 0; ++o)
    if (o->optional == 0 && m_values.find(o->option) == m_values.end())
      return fail("missing required option \"-" + (d->option_to_name != nullptr ? safe(d->option_to_name(o->option)) : std::string()) +
                  "\" to " + cmd_name);
  return TCL_OK;
}

bool ATCL_ARGS::get_no_arg_option(int option) const { return m_values.find(option) != m_values.end(); }

std::string ATCL_ARGS::get_one_arg_option(int option) const {
  auto it = m_values.find(option);
  return it != m_values.end() ? it->second.text : std::string();
}

int ATCL_ARGS::get_enum_arg_option(int option) const {
  auto it = m_values.find(option);
  if (it != m_values.end()) return it->second.number;
  // m_command is null until the first parse, and the answer is then 0.
  const ATCL_CMD_DEFINITION* d = m_command != nullptr ? m_command->get_definition() : nullptr;
  return d != nullptr && d->name_to_value != nullptr ? d->name_to_value("") : 0;
}

int ATCL_ARGS::get_int_arg_option(int option, bool* given) const {
  auto it = m_values.find(option);
  if (given != nullptr) *given = it != m_values.end();
  return it != m_values.end() ? it->second.number : 0;
}

const std::vector<std::string>* ATCL_ARGS::get_mult_arg_option(int option) const {
  auto it = m_values.find(option);
  // The pointer leads into m_values, so it is valid only until the next parse or the end of this
  // object.
  return it != m_values.end() ? &it->second.words : nullptr;
}
