// Declarations shared by the programming-file conversion window and its
// dialogs: the module tag, the constant texts, the type rows, the mode and
// device records and the configuration-device options record.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

// Module tag of the window's memory blocks, messages and traces.
#define CPFQ_MODULE "CPFQ"

// Constant texts of the window and its dialogs.
extern const char* const CPFQ_START_ADDRESS_TEXT;       // "0x0"
extern const char* const CPFQ_END_ADDRESS_TEXT;         // "0xFFFFFFFF"
extern const char* const CPFQ_DEFAULT_USER_CODE;        // "FFFFFFFF"
extern const char* const CPFQ_CLOCK_SOURCE_INTERNAL;    // "Internal"
extern const char* const CPFQ_CLOCK_SOURCE_EXTERNAL;    // "External"
extern const char* const CPFQ_CLOCK_FREQUENCIES[4];     // "10 MHz" (the default) .. "66 MHz"
extern const char* const CPFQ_SAVE_TITLE;               // "Save"
extern const char* const CPFQ_OPEN_TITLE;               // "Open"
extern const char* const CPFQ_WINDOW_TITLE;             // "Convert Programming Files"
extern const char* const CPFQ_ADD_FILE_TEXT;            // "Add &File..."
extern const char* const CPFQ_ADD_DEVICE_TEXT;          // "Add Dev&ice..."
extern const char* const CPFQ_DEFAULT_OUTPUT_NAME;      // "output_file"
extern const char* const CPFQ_SELECT_INPUT_FILE_TITLE;  // "Select Input File"
extern const char* const CPFQ_SELECT_FILE_TITLE;        // "Select File"
extern const char* const CPFQ_DIFF_SUFFIX;              // "_diff"
extern const char* const CPFQ_OPTIONS_TITLE;            // "Options"
extern const char* const CPFQ_HEX_DATA_PROPERTIES_TITLE;  // "HEX Data Properties"
extern const char* const CPFQ_RESERVED_PAGE_NAMES[2];   // "UFM", "CFM"
extern const char* const CPFQ_PAGE_ADDRESS_MODES[3];    // "Auto", "Block", "Start"

// Labels of the input tree's areas, by item kind (22; some empty).
constexpr int CPFQ_N_AREA_NAMES = 22;
extern const char* const CPFQ_AREA_NAMES[CPFQ_N_AREA_NAMES];
// Names of the addressing modes of hex areas (0 absolute, 1 relative with
// automatic start, 2 relative with a start address, 3 not applicable).
constexpr int CPFQ_N_ADDRESSING_NAMES = 4;
extern const char* const CPFQ_ADDRESSING_NAMES[CPFQ_N_ADDRESSING_NAMES];

// Programming-file type rows of the type combo; the row number is the type
// number of the window.
enum CPFQ_FILE_TYPE {
  CPFQ_TYPE_HEXOUT = 0,
  CPFQ_TYPE_POF = 1,
  CPFQ_TYPE_RBF = 2,
  CPFQ_TYPE_TTF = 3,
  CPFQ_TYPE_POF_REMOTE_UPDATE = 4,
  CPFQ_TYPE_POF_LOCAL_UPDATE = 5,
  CPFQ_TYPE_RPD = 6,
  CPFQ_TYPE_JIC = 7,
  CPFQ_TYPE_PMSF = 8,
  CPFQ_TYPE_RBF_PR = 9,
  CPFQ_TYPE_MSF = 10,
  CPFQ_TYPE_MERGED_PMSF = 11,
  CPFQ_TYPE_HIOF = 12,
  CPFQ_TYPE_HEXOUT_KFDE = 13,
  CPFQ_N_FILE_TYPES = 14
};

struct CPFQ_FILE_TYPE_ROW {
  const char* label;
  int extension_type;  // core_fileio extension type of the output
};
extern const CPFQ_FILE_TYPE_ROW CPFQ_FILE_TYPE_ROWS[CPFQ_N_FILE_TYPES];
// Whether row 13 (hexadecimal output for the enhanced configuration
// devices) is offered: "PGM_ALLOW_GALDRIM_DEVICE" (default off) or
// "PGM_ALLOW_KFDE_DEVICE" (default on).
bool cpfq_kfde_type_row_enabled();

// A configuration mode: the programming-file library's configuration
// scheme, the data width in bits, the number of parallel data streams of a
// SOF Data area, and the display name.
struct CPFQ_MODE {
  std::uint32_t scheme;
  std::uint32_t width;
  std::uint32_t streams;
  const char* name;
};

constexpr int CPFQ_N_MODES = 12;
// The modes, by mode number.
extern const CPFQ_MODE CPFQ_MODES[CPFQ_N_MODES];

// A list of modes offered in the mode combo.
struct CPFQ_MODE_LIST {
  int n_modes;
  int modes[CPFQ_N_MODES];
};
// Mode numbers that the window treats specially.
constexpr int CPFQ_MODE_FPP_X8 = 6;  // "Fast Passive Parallel x8"
constexpr int CPFQ_MODE_AS = 9;      // "Active Serial"
constexpr int CPFQ_MODE_AS_X4 = 10;  // "Active Serial x4"
constexpr int CPFQ_MODE_AP = 11;     // "Active Parallel"

constexpr int CPFQ_N_MODE_LISTS = 4;
constexpr int CPFQ_MODE_LIST_ALL = 3;

// Device families the window tells apart.
enum : std::uint32_t {
  CPFQ_FAMILY_NONE = 0,
  DEV_FAMILY_ASC = 10,   // serial configuration devices
  CPFQ_FAMILY_CD20 = 20,  // configuration devices configured in 1-bit passive serial
  CPFQ_FAMILY_CD21 = 21,
  CPFQ_FAMILY_FLASH = 33,  // CFI and NAND flash memories
  CPFQ_FAMILY_KFDE = 54,   // enhanced configuration devices
};
// Device-kind code of a configuration device in the device index.
constexpr std::uint32_t CPFQ_KIND_CONFIGURATION_DEVICE = 18;

struct CPFQ_DEVICE_ENTRY {
  std::string name;
  std::uint32_t id = 0;
  std::uint32_t family = 0;
  bool nand = false;
  std::uint32_t size = 0;
};
constexpr int CPFQ_MAX_DEVICES = 100;

// The configuration-device options record (edited in place by the
// configuration-device options dialog; field order is shared with it).
struct CPFQ_CDO_OPTIONS {
  std::uint32_t device_id = 0;
  std::uint8_t update1 = 0;
  std::uint8_t update2 = 0;
  std::uint8_t checksum_as_user_code = 0;
  std::string user_code;
  std::uint8_t auto_increment_user_code = 0;
  std::uint8_t resources = 0;
  std::uint8_t compression = 0;
  std::uint8_t low_voltage = 0;
  std::string clock_source;
  std::string frequency;
  std::string divide_factor;
  std::uint16_t count = 0;
  std::uint8_t setup = 0;
};

// Debug trace of the module (module "CPFQ", level 2).
void cpfq_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
