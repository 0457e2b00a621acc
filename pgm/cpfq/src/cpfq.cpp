// Shared constants and tables of the conversion window, its debug trace and
// what the library sets up while it is loaded.
#include "cpfq.h"

#include "core_ini.h"
#include "core_mem.h"
#include "core_msg.h"
#include "cpfq_msgs.h"

const char* const CPFQ_START_ADDRESS_TEXT = "0x0";
const char* const CPFQ_END_ADDRESS_TEXT = "0xFFFFFFFF";
const char* const CPFQ_DEFAULT_USER_CODE = "FFFFFFFF";
const char* const CPFQ_CLOCK_SOURCE_INTERNAL = "Internal";
const char* const CPFQ_CLOCK_SOURCE_EXTERNAL = "External";
const char* const CPFQ_CLOCK_FREQUENCIES[4] = {"10 MHz", "33 MHz", "50 MHz", "66 MHz"};
const char* const CPFQ_SAVE_TITLE = "Save";
const char* const CPFQ_OPEN_TITLE = "Open";
const char* const CPFQ_WINDOW_TITLE = "Convert Programming Files";
const char* const CPFQ_ADD_FILE_TEXT = "Add &File...";
const char* const CPFQ_ADD_DEVICE_TEXT = "Add Dev&ice...";
const char* const CPFQ_DEFAULT_OUTPUT_NAME = "output_file";
const char* const CPFQ_SELECT_INPUT_FILE_TITLE = "Select Input File";
const char* const CPFQ_SELECT_FILE_TITLE = "Select File";
const char* const CPFQ_DIFF_SUFFIX = "_diff";
const char* const CPFQ_OPTIONS_TITLE = "Options";
const char* const CPFQ_HEX_DATA_PROPERTIES_TITLE = "HEX Data Properties";
const char* const CPFQ_RESERVED_PAGE_NAMES[2] = {"UFM", "CFM"};
const char* const CPFQ_PAGE_ADDRESS_MODES[3] = {"Auto", "Block", "Start"};

const char* const CPFQ_AREA_NAMES[CPFQ_N_AREA_NAMES] = {
    "Top Boot Data",        // 0
    "Main Block Data",      // 1
    "SOF Data",             // 2
    "MSF Data",             // 3
    "",                     // 4
    "PMSF Data",            // 5
    "",                     // 6
    "Bottom Boot Data",     // 7
    "",                     // 8
    "Bit ",                 // 9: the lane number follows
    "",                     // 10
    "POF Data",             // 11
    "",                     // 12
    "Flash Loader",         // 13
    "Hex User Data",        // 14
    "Hex Data",             // 15
    "Options",              // 16
    "",                     // 17
    "Configuration Master",  // 18
    "Low Byte (D[7...0])",   // 19
    "High Byte (D[15...8])",  // 20
    "NAND Flash Reserved Block",  // 21
};

const char* const CPFQ_ADDRESSING_NAMES[CPFQ_N_ADDRESSING_NAMES] = {
    "Absolute addressing", "Relative addressing", "Relative addressing", ""};

// Extension types of core_fileio.
namespace {
enum {
  kExtHexout = 193,
  kExtPof = 99,
  kExtRbf = 194,
  kExtTtf = 195,
  kExtRpd = 196,
  kExtJic = 192,
  kExtPmsf = 197,
  kExtMsf = 198,
  kExtHiof = 199,
};
}  // namespace

const CPFQ_FILE_TYPE_ROW CPFQ_FILE_TYPE_ROWS[CPFQ_N_FILE_TYPES] = {
    {"Hexadecimal (Intel-Format) Output File for SRAM (.hexout)", kExtHexout},
    {"Programmer Object File (.pof)", kExtPof},
    {"Raw Binary File (.rbf)", kExtRbf},
    {"Tabular Text File (.ttf)", kExtTtf},
    {"Programmer Object File for Remote Update (.pof)", kExtPof},
    {"Programmer Object File for Local Update (.pof)", kExtPof},
    {"Raw Programming Data File (.rpd)", kExtRpd},
    {"JTAG Indirect Configuration File (.jic)", kExtJic},
    {"Partial-Masked SRAM Object File (.pmsf)", kExtPmsf},
    {"Raw Binary File for Partial Reconfiguration (.rbf)", kExtRbf},
    {"Merged Mask Settings File (.msf)", kExtMsf},
    {"Merged Partial-Masked SRAM Object File (.pmsf)", kExtPmsf},
    {"HPS IO File (.hiof)", kExtHiof},
    {"Hexadecimal (Intel-Format) Output File for KFDE(4|8|16)/KFD(4|8|16) (.hexout)", kExtHexout},
};

bool cpfq_kfde_type_row_enabled() {
  return cfg_is_on("PGM_ALLOW_GALDRIM_DEVICE", false) || cfg_is_on("PGM_ALLOW_KFDE_DEVICE", true);
}

const CPFQ_MODE CPFQ_MODES[CPFQ_N_MODES] = {
    {0, 1, 1, "1-bit Passive Serial"},
    {1, 2, 2, "2-bit Passive Serial"},
    {2, 4, 4, "4-bit Passive Serial"},
    {3, 8, 8, "8-bit Passive Serial"},
    {4, 8, 1, "Passive Parallel Asynchronous"},
    {5, 8, 1, "Passive Parallel Synchronous"},
    {6, 8, 1, "Fast Passive Parallel x8"},
    {11, 16, 1, "Fast Passive Parallel x16"},
    {12, 32, 1, "Fast Passive Parallel x32"},
    {7, 1, 1, "Active Serial"},
    {13, 4, 1, "Active Serial x4"},
    {8, 8, 3, "Active Parallel"},
};

void cpfq_debug(const char* format, ...) {
  va_list values;
  va_start(values, format);
  msg_local_vdebug(CPFQ_MODULE, 2, format, values);
  va_end(values);
}

namespace {

// Set up while the library is loaded, in this order, and taken down in the
// reverse order when it is unloaded.
MEM_INITIALIZER g_pool(CPFQ_MODULE);
MSG_ID_REGISTRAR g_registrar(CPFQ_REGISTERED_MSGS, CPFQ_N_REGISTERED_MSGS);

}  // namespace
