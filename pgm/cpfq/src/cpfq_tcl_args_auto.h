// Commands of the window's Tcl package: their table positions, options,
// option and value names and the lookups (with abbreviations) that the
// argument parser of core_apptcl uses; and the scripts that the window
// commands arm for the dialogs they open.  Nothing here touches a window.
#pragma once

#include <string>
#include <vector>

#include "atcl_args.h"

enum CPFQ_AUTO_ARGUMENT_ENUM {
  CPFQ_ARG_NONE = 0,
  CPFQ_ARG_H = 1,
  CPFQ_ARG_HELP = 2,
  CPFQ_ARG_LONG_HELP = 3,
  CPFQ_ARG_ADD_KEY_ENTRY = 4,
  CPFQ_ARG_ADDRESS_MODE = 5,
  CPFQ_ARG_CD_PATH = 6,
  CPFQ_ARG_COMPRESSION = 7,
  CPFQ_ARG_DEVICE = 8,
  CPFQ_ARG_ENCRYPT = 9,
  CPFQ_ARG_END_HEX = 10,
  CPFQ_ARG_FAMILY = 11,
  CPFQ_ARG_HEX_ADDRESS_MODE = 12,
  CPFQ_ARG_HEX_START = 13,
  CPFQ_ARG_INDEX = 14,
  CPFQ_ARG_KEY = 15,
  CPFQ_ARG_KEY_FILE = 16,
  CPFQ_ARG_METHOD = 17,
  CPFQ_ARG_MODE = 18,
  CPFQ_ARG_OK = 19,
  CPFQ_ARG_PAGE = 20,
  CPFQ_ARG_PATH = 21,
  CPFQ_ARG_PATH1 = 22,
  CPFQ_ARG_PATH2 = 23,
  CPFQ_ARG_ROW = 24,
  CPFQ_ARG_SAME_KEY = 25,
  CPFQ_ARG_START_HEX = 26,
  CPFQ_ARG_USE_KEY = 27,
  CPFQ_ARG_NO_NAME = 28,
};

enum CPFQ_AUTO_VALUE_ENUM {
  CPFQ_VALUE_NONE = 0,
  CPFQ_VALUE_ABSOLUTE = 1,
  CPFQ_VALUE_AUTO = 2,
  CPFQ_VALUE_BLOCK = 3,
  CPFQ_VALUE_DIFF = 4,
  CPFQ_VALUE_FALSE = 5,
  CPFQ_VALUE_ONE = 6,
  CPFQ_VALUE_RELATIVE = 7,
  CPFQ_VALUE_SAME = 8,
  CPFQ_VALUE_START = 9,
  CPFQ_VALUE_TRUE = 10,
  CPFQ_VALUE_TWO = 11,
  CPFQ_VALUE_NO_VALUE = 12,
};

// Positions of the commands in the package's command table.
enum CPFQ_TCL_COMMAND_ENUM {
  CPFQ_CMD_OPEN_COF_FILE,
  CPFQ_CMD_SAVE_COF_FILE,
  CPFQ_CMD_FILE_TYPE_SELECTION,
  CPFQ_CMD_DEVICE_SELECTION,
  CPFQ_CMD_MODE_SELECTION,
  CPFQ_CMD_OPTIONS,
  CPFQ_CMD_ADVANCED,
  CPFQ_CMD_OUTPUT_FILENAME,
  CPFQ_CMD_OUTPUT_FILENAME_LINEEDIT,
  CPFQ_CMD_ADD_SOF_DATA,
  CPFQ_CMD_ADD_HEX,
  CPFQ_CMD_FILE_TREE_SELECTION,
  CPFQ_CMD_ADD_FILE,
  CPFQ_CMD_ADD_DEVICE,
  CPFQ_CMD_REMOVE,
  CPFQ_CMD_UP,
  CPFQ_CMD_DOWN,
  CPFQ_CMD_PROPERTIES,
  CPFQ_CMD_PROPERTIES_DLG,
  CPFQ_CMD_BSE_SET_PROPERTIES,
  CPFQ_CMD_BSE_OPEN_KEYFILE,
  CPFQ_CMD_BSE_OK,
  CPFQ_CMD_GENERATE,
  CPFQ_CMD_CLOSE,
  CPFQ_CMD_DLG_FILE_DIALOG,
  CPFQ_CMD_DLG_ADD_DEVICE,
  CPFQ_CMD_DLG_OPTIONS_DIALOG,
  CPFQ_CMD_DLG_HEX_DIALOG,
  CPFQ_CMD_DLG_SOFF_PROPERTIES,
  CPFQ_CMD_DLG_SOFD_PROPERTIES,
  CPFQ_CMD_DLG_BSE_PROPERTIES,
  CPFQ_CMD_DLG_BSE_ADD_KEY,
  CPFQ_CMD_DLG_BSE_EDIT_KEY,
  CPFQ_CMD_DLG_BSE_USE_KEYFILE,
  CPFQ_CMD_DLG_OPEN_FILE_DIALOG,
  CPFQ_CMD_MODAL_DIALOG_ACCEPT,
  CPFQ_CMD_MODAL_DIALOG_RECURSIVE_ACCEPT,
  CPFQ_N_TCL_COMMANDS
};

extern const char* const CPFQ_TCL_PACKAGE;          // "::xandel::cpfq"
extern const char* const CPFQ_TCL_PACKAGE_VERSION;  // "1.0"

// Name of the command at a table position ("" outside the table).
const char* cpfq_tcl_command_name(int index);
// Definition of the command at a table position (null outside the table).
const ATCL_CMD_DEFINITION* cpfq_tcl_command_definition(int index);

// Lookups given to core_apptcl.  An option or value outside the
// enumeration is an internal error.
const char* cpfq_auto_argument_to_name(int option);
const char* cpfq_auto_value_to_name(int value);
int cpfq_auto_name_to_value(const char* name);
// The option that `name` (without its "-") means for the command at a
// table position: exact names, help options and the command's unambiguous
// abbreviations; 0 for anything else, CPFQ_ARG_NO_NAME for an empty name.
int cpfq_auto_name_to_option(int index, const char* name);

// Forgets the name tables and the abbreviation tables (process end).
void cpfq_tcl_args_reset();

// The word list `words` as one Tcl command line: every word quoted so that
// the interpreter sees it unchanged and substitutes nothing in it.
std::string cpfq_tcl_command_line(const std::vector<std::string>& words);

// What a command arms for the next modal dialog, from its parsed options:
// whether it arms anything and the script text (which may be empty).
struct CPFQ_ARMED_SCRIPT {
  bool armed;
  std::string text;
};
CPFQ_ARMED_SCRIPT cpfq_tcl_armed_script(int index, const ATCL_ARGS& args);
