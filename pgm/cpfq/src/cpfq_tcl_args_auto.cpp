/*
 * Holds the tables that define the package's commands and turns a command's arguments into the
 * command line for the dialog that comes next. Command, option and value numbers index the tables
 * directly, so table order and enum order must agree. The argument parser gets names translated
 * through functions in each command's definition, and these share one set of maps, built on demand
 * and emptied by cpfq_tcl_args_reset. cpfq_tcl_armed_script only works out the follow-up text; act
 * in cpfq_tcl.cpp does the arming and operates the window.
 */
#include "cpfq_tcl_args_auto.h"

#include <tcl.h>

#include <cstring>

#include "core_msg.h"
#include "core_tclx.h"
#include "cpfq.h"

const char* const CPFQ_TCL_PACKAGE = "::xandel::cpfq";
const char* const CPFQ_TCL_PACKAGE_VERSION = "1.0";

namespace {

const char* const kSource = "cpfq_tcl_args_auto";

// The position is the option's number, so a new name must go in at the same place as its
// enumerator. Entry 0 is empty and is not entered into the lookup map.
const char* const kArgumentNames[CPFQ_ARG_NO_NAME] = {
    "",          "h",      "help",     "long_help", "add_key_entry", "address_mode", "cd_path",
    "compression", "device", "encrypt", "end_hex",  "family",        "hex_address_mode", "hex_start",
    "index",     "key",    "key_file", "method",    "mode",          "ok",           "page",
    "path",      "path1",  "path2",    "row",       "same_key",      "start_hex",    "use_key"};

// Indexed by value number in the same way, with an empty entry 0.
const char* const kValueNames[CPFQ_VALUE_NO_VALUE] = {"",         "absolute", "auto", "block", "diff",  "false",
                                                      "one",      "relative", "same", "start", "true",  "two"};

// Legal words of the enumerated options.
const int kAbsoluteRelative[] = {CPFQ_VALUE_ABSOLUTE, CPFQ_VALUE_RELATIVE, 0};
// Zero closes each list of words. It cannot clash with a real word, because value 0 is the empty
// name.
const int kTrueFalse[] = {CPFQ_VALUE_TRUE, CPFQ_VALUE_FALSE, 0};
const int kAutoBlockStart[] = {CPFQ_VALUE_AUTO, CPFQ_VALUE_BLOCK, CPFQ_VALUE_START, 0};
const int kSameDiff[] = {CPFQ_VALUE_SAME, CPFQ_VALUE_DIFF, 0};
const int kOneTwo[] = {CPFQ_VALUE_ONE, CPFQ_VALUE_TWO, 0};

constexpr std::uint8_t OPT = 1;
constexpr std::uint8_t REQ = 0;

// The loops over option lists in this code stop at option 0 and have no other bound, so every list
// must end with this entry.
#define CPFQ_END_OPTIONS {0, 0, 0, 0, nullptr}
// A command without options still needs a list, because the loops read the first entry without
// testing for null.
const ATCL_OPTION_DEFINITION kNoOptions[] = {CPFQ_END_OPTIONS};
const ATCL_OPTION_DEFINITION kPathRequired[] = {{CPFQ_ARG_PATH, ATCL_ARG_ONE, 0, REQ, nullptr}, CPFQ_END_OPTIONS};
const ATCL_OPTION_DEFINITION kPathOptional[] = {{CPFQ_ARG_PATH, ATCL_ARG_ONE, 0, OPT, nullptr}, CPFQ_END_OPTIONS};
const ATCL_OPTION_DEFINITION kIndex[] = {{CPFQ_ARG_INDEX, ATCL_ARG_INT, 0, REQ, nullptr}, CPFQ_END_OPTIONS};
const ATCL_OPTION_DEFINITION kDevice[] = {{CPFQ_ARG_DEVICE, ATCL_ARG_ONE, 0, REQ, nullptr}, CPFQ_END_OPTIONS};
const ATCL_OPTION_DEFINITION kMode[] = {{CPFQ_ARG_MODE, ATCL_ARG_ONE, 0, REQ, nullptr}, CPFQ_END_OPTIONS};
const ATCL_OPTION_DEFINITION kStartHex[] = {{CPFQ_ARG_START_HEX, ATCL_ARG_ONE, 0, OPT, nullptr}, CPFQ_END_OPTIONS};
const ATCL_OPTION_DEFINITION kRow[] = {{CPFQ_ARG_ROW, ATCL_ARG_INT, 0, REQ, nullptr}, CPFQ_END_OPTIONS};
const ATCL_OPTION_DEFINITION kHexDialog[] = {{CPFQ_ARG_HEX_ADDRESS_MODE, ATCL_ARG_ONE, 0, OPT, kAbsoluteRelative},
                                             {CPFQ_ARG_HEX_START, ATCL_ARG_ONE, 0, OPT, nullptr},
                                             {CPFQ_ARG_PATH, ATCL_ARG_ONE, 0, OPT, nullptr},
                                             CPFQ_END_OPTIONS};
const ATCL_OPTION_DEFINITION kAddDevice[] = {{CPFQ_ARG_DEVICE, ATCL_ARG_ONE, 0, OPT, nullptr},
                                             {CPFQ_ARG_FAMILY, ATCL_ARG_ONE, 0, OPT, nullptr},
                                             CPFQ_END_OPTIONS};
// The union of the options for the different dialogs that Properties can open, which depends on
// the selected row. properties_script sorts out which dialog command they belong to.
const ATCL_OPTION_DEFINITION kProperties[] = {{CPFQ_ARG_ADD_KEY_ENTRY, ATCL_ARG_FLAG, 0, OPT, nullptr},
                                              {CPFQ_ARG_ADDRESS_MODE, ATCL_ARG_ONE, 0, OPT, kAutoBlockStart},
                                              {CPFQ_ARG_COMPRESSION, ATCL_ARG_ONE, 0, OPT, kTrueFalse},
                                              {CPFQ_ARG_END_HEX, ATCL_ARG_ONE, 0, OPT, nullptr},
                                              {CPFQ_ARG_HEX_ADDRESS_MODE, ATCL_ARG_ONE, 0, OPT, kAbsoluteRelative},
                                              {CPFQ_ARG_HEX_START, ATCL_ARG_ONE, 0, OPT, nullptr},
                                              {CPFQ_ARG_KEY_FILE, ATCL_ARG_ONE, 0, OPT, kSameDiff},
                                              {CPFQ_ARG_METHOD, ATCL_ARG_INT, 0, OPT, nullptr},
                                              {CPFQ_ARG_PAGE, ATCL_ARG_MULT, 0, OPT, nullptr},
                                              {CPFQ_ARG_PATH1, ATCL_ARG_ONE, 0, OPT, nullptr},
                                              {CPFQ_ARG_PATH2, ATCL_ARG_ONE, 0, OPT, nullptr},
                                              {CPFQ_ARG_START_HEX, ATCL_ARG_ONE, 0, OPT, nullptr},
                                              CPFQ_END_OPTIONS};
const ATCL_OPTION_DEFINITION kBseSetProperties[] = {{CPFQ_ARG_COMPRESSION, ATCL_ARG_ONE, 0, OPT, kTrueFalse},
                                                    {CPFQ_ARG_ENCRYPT, ATCL_ARG_ONE, 0, OPT, kTrueFalse},
                                                    {CPFQ_ARG_SAME_KEY, ATCL_ARG_ONE, 0, OPT, kSameDiff},
                                                    {CPFQ_ARG_USE_KEY, ATCL_ARG_ONE, 0, OPT, kTrueFalse},
                                                    CPFQ_END_OPTIONS};
const ATCL_OPTION_DEFINITION kBseOpenKeyfile[] = {{CPFQ_ARG_CD_PATH, ATCL_ARG_ONE, 0, OPT, nullptr},
                                                  {CPFQ_ARG_KEY, ATCL_ARG_ONE, 0, OPT, kOneTwo},
                                                  {CPFQ_ARG_PATH, ATCL_ARG_ONE, 0, OPT, nullptr},
                                                  CPFQ_END_OPTIONS};
const ATCL_OPTION_DEFINITION kBseOk[] = {{CPFQ_ARG_OK, ATCL_ARG_ONE, 0, OPT, kTrueFalse}, CPFQ_END_OPTIONS};
// The path is required here, so scripts built for this command write -path even when the file name
// is empty.
const ATCL_OPTION_DEFINITION kFileDialog[] = {{CPFQ_ARG_CD_PATH, ATCL_ARG_ONE, 0, OPT, nullptr},
                                              {CPFQ_ARG_PATH, ATCL_ARG_ONE, 0, REQ, nullptr},
                                              CPFQ_END_OPTIONS};
// Both options are required, whereas the frame command that arms this one leaves them optional and
// passes on only those it was given.
const ATCL_OPTION_DEFINITION kDlgAddDevice[] = {{CPFQ_ARG_DEVICE, ATCL_ARG_ONE, 0, REQ, nullptr},
                                                {CPFQ_ARG_FAMILY, ATCL_ARG_ONE, 0, REQ, nullptr},
                                                CPFQ_END_OPTIONS};
const ATCL_OPTION_DEFINITION kSoffProperties[] = {{CPFQ_ARG_COMPRESSION, ATCL_ARG_ONE, 0, OPT, kTrueFalse},
                                                  CPFQ_END_OPTIONS};
// Takes the page, address and range options of kProperties under the same names, so
// properties_script can pass them through unchanged.
const ATCL_OPTION_DEFINITION kSofdProperties[] = {{CPFQ_ARG_ADDRESS_MODE, ATCL_ARG_ONE, 0, OPT, kAutoBlockStart},
                                                  {CPFQ_ARG_END_HEX, ATCL_ARG_ONE, 0, OPT, nullptr},
                                                  {CPFQ_ARG_PAGE, ATCL_ARG_MULT, 0, OPT, nullptr},
                                                  {CPFQ_ARG_START_HEX, ATCL_ARG_ONE, 0, OPT, nullptr},
                                                  CPFQ_END_OPTIONS};
const ATCL_OPTION_DEFINITION kBseProperties[] = {{CPFQ_ARG_ADD_KEY_ENTRY, ATCL_ARG_FLAG, 0, OPT, nullptr},
                                                 {CPFQ_ARG_PATH1, ATCL_ARG_ONE, 0, OPT, nullptr},
                                                 CPFQ_END_OPTIONS};
const ATCL_OPTION_DEFINITION kPath1[] = {{CPFQ_ARG_PATH1, ATCL_ARG_ONE, 0, OPT, nullptr}, CPFQ_END_OPTIONS};
const ATCL_OPTION_DEFINITION kBseUseKeyfile[] = {{CPFQ_ARG_KEY_FILE, ATCL_ARG_ONE, 0, OPT, kSameDiff},
                                                 {CPFQ_ARG_METHOD, ATCL_ARG_INT, 0, OPT, nullptr},
                                                 {CPFQ_ARG_PATH1, ATCL_ARG_ONE, 0, OPT, nullptr},
                                                 {CPFQ_ARG_PATH2, ATCL_ARG_ONE, 0, OPT, nullptr},
                                                 CPFQ_END_OPTIONS};
const ATCL_OPTION_DEFINITION kPath1Path2[] = {{CPFQ_ARG_PATH1, ATCL_ARG_ONE, 0, OPT, nullptr},
                                              {CPFQ_ARG_PATH2, ATCL_ARG_ONE, 0, OPT, nullptr},
                                              CPFQ_END_OPTIONS};
#undef CPFQ_END_OPTIONS

// The number of a command is its position in kCommands; there is no field for it.
struct COMMAND {
  const char* name;
  const ATCL_OPTION_DEFINITION* options;
  const char* description;
};

// The order must match the CPFQ_CMD numbers. Dispatch in act, the callback table and the armed
// scripts all go by position, so two swapped rows would make each name perform the other's action.
const COMMAND kCommands[CPFQ_N_TCL_COMMANDS] = {
    {"cpfq_frame_trigger_open_cof_file", kPathRequired, "Opens a conversion setup file."},
    {"cpfq_frame_trigger_save_cof_file", kPathRequired, "Saves the conversion setup to a file."},
    {"cpfq_frame_trigger_programming_file_type_selection", kIndex, "Chooses a programming file type by row."},
    {"cpfq_frame_trigger_configuration_device_selection", kDevice, "Chooses a configuration device by name."},
    {"cpfq_frame_trigger_mode_selection", kMode, "Chooses a mode by name."},
    {"cpfq_frame_trigger_options", kStartHex, "Presses Options."},
    {"cpfq_frame_trigger_advanced", kNoOptions, "Presses Advanced and accepts its dialog."},
    {"cpfq_frame_trigger_output_filename", kPathRequired, "Chooses the output file through the browse button."},
    {"cpfq_frame_trigger_output_filename_lineedit", kPathOptional, "Types the output file name."},
    {"cpfq_frame_trigger_add_sof_data", kNoOptions, "Presses Add SOF Page."},
    {"cpfq_frame_trigger_add_hex", kHexDialog, "Presses Add Hex Data."},
    {"cpfq_frame_trigger_file_tree_selection", kRow, "Selects a row of the input files."},
    {"cpfq_frame_trigger_add_file", kPathRequired, "Adds a file through Add File."},
    {"cpfq_frame_trigger_add_device", kAddDevice, "Adds a device through Add Device."},
    {"cpfq_frame_trigger_remove", kNoOptions, "Presses Remove."},
    {"cpfq_frame_trigger_up", kNoOptions, "Presses Up."},
    {"cpfq_frame_trigger_down", kNoOptions, "Presses Down."},
    {"cpfq_frame_trigger_properties", kProperties, "Presses Properties and fills its dialog."},
    {"cpfq_frame_trigger_properties_dlg", kNoOptions, "Presses Properties for a dialog that does not block."},
    {"cpfq_bse_dlg_trigger_set_properties", kBseSetProperties, "Sets options of the open encryption dialog."},
    {"cpfq_bse_dlg_trigger_open_keyfile", kBseOpenKeyfile, "Opens a key file in the open encryption dialog."},
    {"cpfq_bse_dlg_trigger_ok", kBseOk, "Presses OK of the open encryption dialog."},
    {"cpfq_frame_trigger_generate", kNoOptions, "Presses Generate and accepts every dialog it opens."},
    {"cpfq_frame_trigger_close", kNoOptions, "Presses Close."},
    {"cpfq_dlg_trigger_file_dialog", kFileDialog, "Fills the open file dialog."},
    {"cpfq_dlg_trigger_add_device", kDlgAddDevice, "Picks a device in the open device dialog."},
    {"cpfq_dlg_trigger_options_dialog", kStartHex, "Fills the open options dialog."},
    {"cpfq_dlg_trigger_hex_dialog", kHexDialog, "Fills the open HEX data dialog."},
    {"cpfq_dlg_trigger_soff_properties", kSoffProperties, "Sets compression in the open SOF file dialog."},
    {"cpfq_dlg_trigger_sofd_properties", kSofdProperties, "Fills the open SOF data dialog."},
    {"cpfq_dlg_trigger_bse_properties", kBseProperties, "Walks the open encryption dialog through key entry."},
    {"cpfq_dlg_trigger_bse_add_key", kPath1, "Fills and accepts the open key entry dialog."},
    {"cpfq_dlg_trigger_bse_edit_key", kPath1, "Cancels the open key entry dialog."},
    {"cpfq_dlg_trigger_bse_use_keyfile", kBseUseKeyfile, "Walks the open encryption dialog through key files."},
    {"cpfq_dlg_trigger_open_file_dialog", kPath1Path2, "Fills the open file dialog and arms the next step."},
    {"cpfq_modal_dialog_accept", kNoOptions, "Lets the open dialog be accepted."},
    {"cpfq_modal_dialog_recursive_accept", kNoOptions, "Accepts the open dialog and every one after it."},
};

// Tells whether a command needs the functions that translate value names; definitions leaves them
// null for the others.
bool has_enumerated_option(const ATCL_OPTION_DEFINITION* options) {
  for (const ATCL_OPTION_DEFINITION* o = options; o->option != 0; ++o)
    if (o->legal_values != nullptr) return true;
  return false;
}

// The name tables, built on the first lookup of any kind.
struct NAME_TABLES {
  bool built = false;
  TCLX_STRING_INT_MAP options;
  TCLX_STRING_INT_MAP values;
  bool abbreviations_built[CPFQ_N_TCL_COMMANDS] = {};
  TCLX_STRING_INT_MAP abbreviations[CPFQ_N_TCL_COMMANDS];
};

NAME_TABLES& tables() {
  // Allocated and not deleted, so no destructor runs on it at process exit and the reset called
  // from exit_routine can still use it.
  static NAME_TABLES* t = new NAME_TABLES;
  if (!t->built) {
    // Entry 0 is left out, so the empty text does not become a name. A reset clears the flag, and
    // this block then fills the maps again.
    for (int i = CPFQ_ARG_H; i < CPFQ_ARG_NO_NAME; ++i) t->options.insert(kArgumentNames[i], i);
    for (int i = CPFQ_VALUE_ABSOLUTE; i < CPFQ_VALUE_NO_VALUE; ++i) t->values.insert(kValueNames[i], i);
    t->built = true;
  }
  return *t;
}

// The help options are not in the command lists, so cpfq_auto_name_to_option tests for them
// separately.
bool is_own_option(int index, int option) {
  for (const ATCL_OPTION_DEFINITION* o = kCommands[index].options; o->option != 0; ++o)
    if (o->option == option) return true;
  return false;
}

// Every proper prefix of a name of the command's own options, "help" and
// "long_help" that is neither "h" nor one of those names and begins no
// other of them.
void build_abbreviations(int index, TCLX_STRING_INT_MAP* table) {
  // Help and long_help are put in by hand because they compete for prefixes in every command: with
  // them, "he" cannot quietly mean hex_start.
  std::vector<std::pair<std::string, int>> names = {{"help", CPFQ_ARG_HELP}, {"long_help", CPFQ_ARG_LONG_HELP}};
  for (const ATCL_OPTION_DEFINITION* o = kCommands[index].options; o->option != 0; ++o)
    names.emplace_back(kArgumentNames[o->option], o->option);
  // A text that is itself a name must not become an abbreviation of a longer one. "h" is listed
  // here because it is a full option that does not appear in the names above.
  auto is_name = [&names](const std::string& text) {
    if (text == "h") return true;
    for (const auto& n : names)
      if (n.first == text) return true;
    return false;
  };
  for (const auto& n : names) {
    // Stops one short of the full length, as full names are matched before abbreviations are
    // tried.
    for (std::size_t length = 1; length < n.first.size(); ++length) {
      const std::string prefix = n.first.substr(0, length);
      if (is_name(prefix)) continue;
      // The count includes the name that the prefix was cut from, so 1 means unique and 2 or more
      // ambiguous. An ambiguous prefix is not stored, and its lookup then finds no option.
      int starting = 0;
      for (const auto& other : names)
        if (other.first.compare(0, length, prefix) == 0) ++starting;
      if (starting == 1) table->insert(prefix.c_str(), n.second);
    }
  }
}

}  // namespace

// An index out of range gives an empty string and not null, so callers can build messages from the
// result without a test.
const char* cpfq_tcl_command_name(int index) {
  return index >= 0 && index < CPFQ_N_TCL_COMMANDS ? kCommands[index].name : "";
}

const char* cpfq_auto_argument_to_name(int option) {
  if (option < CPFQ_ARG_H || option >= CPFQ_ARG_NO_NAME)
    MSG_INTERNAL_ERROR::report("The calling function has passed an illegal CPFQ_AUTO_ARGUMENT_ENUM", CPFQ_MODULE,
                               kSource, __LINE__);
  tables();
  return kArgumentNames[option];
}

// "No value" lies outside the accepted range, so a caller has to find out that an option was given
// before asking for its word.
const char* cpfq_auto_value_to_name(int value) {
  if (value < CPFQ_VALUE_ABSOLUTE || value >= CPFQ_VALUE_NO_VALUE)
    MSG_INTERNAL_ERROR::report("The calling function has passed an illegal CPFQ_AUTO_VALUE_ENUM", CPFQ_MODULE,
                               kSource, __LINE__);
  tables();
  return kValueNames[value];
}

// Keeps two failures apart: a null or empty name gives "no value", while a word that is not in the
// table gives CPFQ_VALUE_NONE. Values, unlike options, cannot be abbreviated here.
int cpfq_auto_name_to_value(const char* name) {
  NAME_TABLES& t = tables();
  if (name == nullptr || *name == '\0') return CPFQ_VALUE_NO_VALUE;
  int value = CPFQ_VALUE_NONE;
  t.values.lookup(name, &value);
  return value;
}

// Tries exact names first, then the command's abbreviations. A known name counts as exact only
// when the command owns it. For cpfq_dlg_trigger_bse_add_key, "path" is the name of an option it
// lacks, so the lookup goes on and finds it as the abbreviation of path1. For
// cpfq_dlg_trigger_open_file_dialog, "path" begins both path1 and path2 and gives CPFQ_ARG_NONE.
int cpfq_auto_name_to_option(int index, const char* name) {
  NAME_TABLES& t = tables();
  if (name == nullptr || *name == '\0') return CPFQ_ARG_NO_NAME;
  if (index < 0 || index >= CPFQ_N_TCL_COMMANDS) return CPFQ_ARG_NONE;
  int option = CPFQ_ARG_NONE;
  t.options.lookup(name, &option);
  if (option == CPFQ_ARG_H || option == CPFQ_ARG_HELP || option == CPFQ_ARG_LONG_HELP || is_own_option(index, option))
    return option;
  if (!t.abbreviations_built[index]) {
    build_abbreviations(index, &t.abbreviations[index]);
    t.abbreviations_built[index] = true;
  }
  // The first lookup may have left another command's option here. Without this line, a name that
  // is no abbreviation either would return that foreign option.
  option = CPFQ_ARG_NONE;
  t.abbreviations[index].lookup(name, &option);
  return option;
}

// Returns the tables to their state before the first lookup. Fetching them builds them if need be,
// so calling this before any lookup, or twice, is harmless.
void cpfq_tcl_args_reset() {
  NAME_TABLES& t = tables();
  t.options.clear();
  t.values.clear();
  for (int i = 0; i < CPFQ_N_TCL_COMMANDS; ++i) {
    t.abbreviations[i].clear();
    // The flag has to go together with its table; left set, later lookups would search an empty
    // table and find no abbreviation.
    t.abbreviations_built[i] = false;
  }
  t.built = false;
}

namespace {

// One name-to-option function per command, as core_apptcl calls it with
// the name alone.
template <int INDEX>
int name_to_option_of(const char* name) {
  return cpfq_auto_name_to_option(INDEX, name);
}

template <int... I>
struct INDICES {};
// Builds the number list for the definitions in the way MAKE_SEQUENCE does for callbacks:
// MAKE_INDICES<2> becomes <1, 1>, then <0, 0, 1>, which yields INDICES<0, 1>.
template <int N, int... I>
struct MAKE_INDICES : MAKE_INDICES<N - 1, N - 1, I...> {};
template <int... I>
struct MAKE_INDICES<0, I...> {
  typedef INDICES<I...> type;
};

// Expands to one definition per command. The name function gets its command number through the
// template argument, because the parser passes it a name alone. Commands with a list of legal
// words, such as the HEX dialog, also get the two value functions; one that takes only a path gets
// nulls.
template <int... I>
const ATCL_CMD_DEFINITION* definitions(INDICES<I...>) {
  static const ATCL_CMD_DEFINITION table[] = {
      {"cpfq", kCommands[I].name, cpfq_auto_argument_to_name, name_to_option_of<I>,
       has_enumerated_option(kCommands[I].options) ? cpfq_auto_value_to_name : nullptr,
       has_enumerated_option(kCommands[I].options) ? cpfq_auto_name_to_value : nullptr, kCommands[I].options,
       kCommands[I].description}...};
  return table;
}

}  // namespace

// Gives null for a number out of range. The table is made once and stays for the life of the
// process, so the returned pointer may be kept.
const ATCL_CMD_DEFINITION* cpfq_tcl_command_definition(int index) {
  if (index < 0 || index >= CPFQ_N_TCL_COMMANDS) return nullptr;
  static const ATCL_CMD_DEFINITION* table = definitions(MAKE_INDICES<CPFQ_N_TCL_COMMANDS>::type());
  return &table[index];
}

// Tcl_Merge quotes each word as needed, so that Tcl splits the line back into the same words. A
// path such as "/my files/a.sof" becomes {/my files/a.sof} and stays one argument; joining with
// plain spaces would break it in two.
std::string cpfq_tcl_command_line(const std::vector<std::string>& words) {
  // Holds pointers into the strings of the word list, which must not change until the merge is
  // done.
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  char* merged = Tcl_Merge(static_cast<int>(argv.size()), argv.data());
  std::string line = merged;
  // The merged line belongs to the caller and has to go back through Tcl's own release function,
  // after it was copied.
  Tcl_Free(merged);
  return line;
}

namespace {

// Collects a command word by word and leaves all quoting to text(), so paths are added here
// exactly as given.
struct SCRIPT {
  std::vector<std::string> words;
  void add(const char* word) { words.emplace_back(word); }
  void add(const std::string& word) { words.push_back(word); }
  // A script without words gives empty text and does not call the merge at all.
  std::string text() const { return words.empty() ? std::string() : cpfq_tcl_command_line(words); }
};

// Always marks the script as armed, even when its text is empty. That differs from kNothingArmed,
// for which act makes no arming call.
CPFQ_ARMED_SCRIPT armed(const SCRIPT& s) { return {true, s.text()}; }
CPFQ_ARMED_SCRIPT armed(const char* text) { return {true, text}; }
const CPFQ_ARMED_SCRIPT kNothingArmed = {false, std::string()};

// An option given as an empty string cannot be told from an omitted one; both count as not given.
bool given(const ATCL_ARGS& args, int option) { return !args.get_one_arg_option(option).empty(); }
bool enum_given(const ATCL_ARGS& args, int option) {
  return args.get_enum_arg_option(option) != CPFQ_VALUE_NO_VALUE;
}

// "cpfq_dlg_trigger_file_dialog -path" P
SCRIPT file_dialog_script(const std::string& path) {
  SCRIPT s;
  s.add(kCommands[CPFQ_CMD_DLG_FILE_DIALOG].name);
  s.add("-path");
  s.add(path);
  return s;
}

// The HEX data dialog's mode and start: the start goes with relative
// addressing only.
void add_hex_mode(const ATCL_ARGS& args, SCRIPT* s) {
  const int mode = args.get_enum_arg_option(CPFQ_ARG_HEX_ADDRESS_MODE);
  if (mode == CPFQ_VALUE_NO_VALUE) return;
  s->add("-hex_address_mode");
  if (mode == CPFQ_VALUE_RELATIVE) {
    s->add("relative");
    if (given(args, CPFQ_ARG_HEX_START)) {
      s->add("-hex_start");
      s->add(args.get_one_arg_option(CPFQ_ARG_HEX_START));
    }
  } else {
    s->add("absolute");
  }
}

// Builds the command for the one dialog that the options point to. The branches are tried in order
// and the first match wins: -compression together with -page gives the SOF file command without
// the page. Paths and the method are appended after the branches, whichever was taken. With no
// options at all the script stays empty.
SCRIPT properties_script(const ATCL_ARGS& args) {
  SCRIPT s;
  const int compression = args.get_enum_arg_option(CPFQ_ARG_COMPRESSION);
  const int address_mode = args.get_enum_arg_option(CPFQ_ARG_ADDRESS_MODE);
  const std::vector<std::string>* pages = args.get_mult_arg_option(CPFQ_ARG_PAGE);
  const std::string start = args.get_one_arg_option(CPFQ_ARG_START_HEX);
  const std::string end = args.get_one_arg_option(CPFQ_ARG_END_HEX);
  if (compression != CPFQ_VALUE_NO_VALUE) {
    s.add(kCommands[CPFQ_CMD_DLG_SOFF_PROPERTIES].name);
    s.add("-compression");
    s.add(compression == CPFQ_VALUE_TRUE ? "true" : "false");
  } else if (pages != nullptr || address_mode != CPFQ_VALUE_NO_VALUE || !start.empty() || !end.empty()) {
    s.add(kCommands[CPFQ_CMD_DLG_SOFD_PROPERTIES].name);
    if (pages != nullptr) {
      s.add("-page");
      // All pages follow a single -page, each as its own word.
      for (const std::string& p : *pages) s.add(p);
    }
    if (address_mode != CPFQ_VALUE_NO_VALUE) {
      s.add("-address_mode");
      s.add(kValueNames[address_mode]);
      // The start is passed on only for the modes that use one. Mode "auto" drops both addresses,
      // "start" drops the end, and "block" keeps both.
      if ((address_mode == CPFQ_VALUE_BLOCK || address_mode == CPFQ_VALUE_START) && !start.empty()) {
        s.add("-start_hex");
        s.add(start);
      }
      if (address_mode == CPFQ_VALUE_BLOCK && !end.empty()) {
        s.add("-end_hex");
        s.add(end);
      }
    }
  } else if (enum_given(args, CPFQ_ARG_HEX_ADDRESS_MODE) || given(args, CPFQ_ARG_HEX_START)) {
    s.add(kCommands[CPFQ_CMD_DLG_HEX_DIALOG].name);
    add_hex_mode(args, &s);
  } else if (args.get_no_arg_option(CPFQ_ARG_ADD_KEY_ENTRY)) {
    s.add(kCommands[CPFQ_CMD_DLG_BSE_PROPERTIES].name);
    s.add("-add_key_entry");
  } else if (enum_given(args, CPFQ_ARG_KEY_FILE)) {
    s.add(kCommands[CPFQ_CMD_DLG_BSE_USE_KEYFILE].name);
    s.add("-key_file");
    s.add(args.get_enum_arg_option(CPFQ_ARG_KEY_FILE) == CPFQ_VALUE_SAME ? "same" : "diff");
  }
  if (given(args, CPFQ_ARG_PATH1)) {
    s.add("-path1");
    s.add(args.get_one_arg_option(CPFQ_ARG_PATH1));
  }
  if (given(args, CPFQ_ARG_PATH2)) {
    s.add("-path2");
    s.add(args.get_one_arg_option(CPFQ_ARG_PATH2));
  }
  // The flag separates a method given as 0 from one not given, which the number alone could not
  // show.
  bool method_given = false;
  const int method = args.get_int_arg_option(CPFQ_ARG_METHOD, &method_given);
  if (method_given) {
    s.add("-method");
    s.add(std::to_string(method));
  }
  return s;
}

}  // namespace

// Works out what should run in the dialog that follows a command, without touching the window or
// arming anything. Many results are commands of this same package, which ask here for their own
// follow-up when they run, so a chain of dialogs is built one link at a time. A new command that
// opens a dialog needs a case here and an arm call in act.
CPFQ_ARMED_SCRIPT cpfq_tcl_armed_script(int index, const ATCL_ARGS& args) {
  const std::string path = args.get_one_arg_option(CPFQ_ARG_PATH);
  const std::string path1 = args.get_one_arg_option(CPFQ_ARG_PATH1);
  const std::string path2 = args.get_one_arg_option(CPFQ_ARG_PATH2);
  switch (index) {
    case CPFQ_CMD_OPEN_COF_FILE:
    case CPFQ_CMD_SAVE_COF_FILE:
    case CPFQ_CMD_OUTPUT_FILENAME:
    case CPFQ_CMD_ADD_FILE:
      return armed(file_dialog_script(path));
    case CPFQ_CMD_OPTIONS:
    case CPFQ_CMD_DLG_OPTIONS_DIALOG: {
      // The dialog command is the end of its chain; only the frame command, which opens the
      // dialog, has something to arm.
      if (index == CPFQ_CMD_DLG_OPTIONS_DIALOG) return kNothingArmed;
      SCRIPT s;
      if (given(args, CPFQ_ARG_START_HEX)) {
        s.add(kCommands[CPFQ_CMD_DLG_OPTIONS_DIALOG].name);
        s.add("-start_hex");
        s.add(args.get_one_arg_option(CPFQ_ARG_START_HEX));
      }
      // Without -start_hex the script is armed with empty text, which is not the same as nothing
      // armed.
      return armed(s);
    }
    case CPFQ_CMD_ADVANCED:
    case CPFQ_CMD_BSE_OK:
      return armed(kCommands[CPFQ_CMD_MODAL_DIALOG_ACCEPT].name);
    case CPFQ_CMD_GENERATE:
    case CPFQ_CMD_MODAL_DIALOG_RECURSIVE_ACCEPT:
      // The recursive command names itself here, so each run prepares the next one. Generate
      // starts that chain.
      return armed(kCommands[CPFQ_CMD_MODAL_DIALOG_RECURSIVE_ACCEPT].name);
    case CPFQ_CMD_ADD_HEX: {
      SCRIPT s;
      s.add(kCommands[CPFQ_CMD_DLG_HEX_DIALOG].name);
      // The path goes along in the dialog command, which in turn arms the file dialog.
      // "-hex_address_mode absolute -path a.hex" first runs the HEX dialog command with both
      // options; that run then arms "cpfq_dlg_trigger_file_dialog -path a.hex".
      add_hex_mode(args, &s);
      if (!path.empty()) {
        s.add("-path");
        s.add(path);
      }
      return armed(s);
    }
    case CPFQ_CMD_ADD_DEVICE: {
      SCRIPT s;
      s.add(kCommands[CPFQ_CMD_DLG_ADD_DEVICE].name);
      if (given(args, CPFQ_ARG_FAMILY)) {
        s.add("-family");
        s.add(args.get_one_arg_option(CPFQ_ARG_FAMILY));
      }
      if (given(args, CPFQ_ARG_DEVICE)) {
        s.add("-device");
        s.add(args.get_one_arg_option(CPFQ_ARG_DEVICE));
      }
      return armed(s);
    }
    case CPFQ_CMD_PROPERTIES:
      return armed(properties_script(args));
    case CPFQ_CMD_BSE_OPEN_KEYFILE: {
      // With no key file named, the text is empty and -cd_path is not used.
      if (path.empty()) return armed("");
      SCRIPT s = file_dialog_script(path);
      if (given(args, CPFQ_ARG_CD_PATH)) {
        s.add("-cd_path");
        s.add(args.get_one_arg_option(CPFQ_ARG_CD_PATH));
      }
      return armed(s);
    }
    case CPFQ_CMD_DLG_FILE_DIALOG:
      // Only a run that was given a directory needs a second pass over the dialog. If no file is
      // named for that pass, the dialog is simply accepted.
      if (!given(args, CPFQ_ARG_CD_PATH)) return kNothingArmed;
      if (path.empty()) return armed(kCommands[CPFQ_CMD_MODAL_DIALOG_ACCEPT].name);
      return armed(file_dialog_script(path));
    case CPFQ_CMD_DLG_OPEN_FILE_DIALOG:
      // A second path is meant for another file dialog. Without one, the chain goes on to the key
      // entry dialog.
      if (!path2.empty()) return armed(file_dialog_script(path2));
      return armed(kCommands[CPFQ_CMD_DLG_BSE_ADD_KEY].name);
    case CPFQ_CMD_DLG_HEX_DIALOG:
      if (path.empty()) return kNothingArmed;
      return armed(file_dialog_script(path));
    // The start of the key entry chain. With "-add_key_entry -path1 k.key" the scripts run in the
    // order bse_add_key, bse_edit_key, open_file_dialog, each handing on "-path1 k.key" until the
    // file dialog uses it.
    case CPFQ_CMD_DLG_BSE_PROPERTIES: {
      if (!args.get_no_arg_option(CPFQ_ARG_ADD_KEY_ENTRY)) return armed("");
      SCRIPT s;
      s.add(kCommands[CPFQ_CMD_DLG_BSE_ADD_KEY].name);
      s.add("-path1");
      s.add(path1);
      return armed(s);
    }
    case CPFQ_CMD_DLG_BSE_ADD_KEY: {
      SCRIPT s;
      // The add step does not use the path itself; it only carries it on to the edit step.
      s.add(kCommands[CPFQ_CMD_DLG_BSE_EDIT_KEY].name);
      if (!path1.empty()) {
        s.add("-path1");
        s.add(path1);
      }
      return armed(s);
    }
    case CPFQ_CMD_DLG_BSE_EDIT_KEY: {
      // The key file's save dialog follows: without a file named for it, it
      // is left empty (and so closed without a file) instead of waiting
      // with no script armed.
      SCRIPT s;
      s.add(kCommands[CPFQ_CMD_DLG_OPEN_FILE_DIALOG].name);
      if (!path1.empty()) {
        s.add("-path1");
        s.add(path1);
      }
      return armed(s);
    }
    case CPFQ_CMD_DLG_BSE_USE_KEYFILE: {
      // A file for key 2 alone still makes a command (the key 1 dialog is
      // left empty), so that the key 2 dialog gets its file.
      SCRIPT s;
      // With neither path the script stays empty. "-path2 b.key" alone gives
      // "cpfq_dlg_trigger_open_file_dialog -path2 b.key", whose own run then arms the file dialog
      // command for b.key.
      if (!path1.empty() || !path2.empty()) s.add(kCommands[CPFQ_CMD_DLG_OPEN_FILE_DIALOG].name);
      if (!path1.empty()) {
        s.add("-path1");
        s.add(path1);
      }
      if (!path2.empty()) {
        s.add("-path2");
        s.add(path2);
      }
      return armed(s);
    }
    default:
      // Commands without a case here have no follow-up, so any script armed earlier is left as it
      // was.
      return kNothingArmed;
  }
}
