// The engine's message catalogue and its factories.
#include "pgme_msgs.h"

#include <cstdarg>

namespace {

struct PGME_MSG_DEF {
  std::uint32_t number;
  MSG_KIND kind;
  const char* literal;  // "text/IDENTIFIER"
};

const char* const kSite = "pgm/pgme/pgme_msgs";

// Builds the message of `def`, filling its placeholders from the values
// that follow (in the order of their numbers).  The definition comes by
// pointer: va_start on a reference parameter is undefined.
MSG_BASE* build(const PGME_MSG_DEF* defp, ...) {
  const PGME_MSG_DEF& def = *defp;
  MSG_INDEX* index = MSG_INDEX::get_default_index();
  const bool suppressed = index != nullptr && index->is_suppressed(def.number);
  MSG_BASE* msg = nullptr;
  switch (def.kind) {
    case MSG_KIND_INFO:
      if (suppressed) return new (PGME_MODULE, kSite) MSG_I_NULL();
      msg = new (PGME_MODULE, kSite) MSG_I();
      break;
    case MSG_KIND_WARNING:
      if (suppressed) return new (PGME_MODULE, kSite) MSG_W_NULL();
      msg = new (PGME_MODULE, kSite) MSG_W();
      break;
    case MSG_KIND_PROMPT:
      msg = new (PGME_MODULE, kSite) MSG_O();
      break;
    default:
      msg = new (PGME_MODULE, kSite) MSG_E();
      break;
  }
  va_list values;
  va_start(values, defp);
  msg->vfill_args(def.literal, values);
  va_end(values);
  msg->set_id(def.number);
  return msg;
}

constexpr PGME_MSG_DEF kEPGME_JAM_DEVICE_VERIFY_ERROR = {209000, MSG_KIND_ERROR,
                                                         "Can't verify device/EPGME_JAM_DEVICE_VERIFY_ERROR"};
constexpr PGME_MSG_DEF kEPGME_JAM_DEVICE_IDCODE_ERROR = {
    209001, MSG_KIND_ERROR,
    "JTAG ID code specified in JEDEC STAPL Format File does not match any valid JTAG ID codes for "
    "device/EPGME_JAM_DEVICE_IDCODE_ERROR"};
constexpr PGME_MSG_DEF kEPGME_JAM_DEVICE_BLANK_CHECK_ERROR = {
    209002, MSG_KIND_ERROR, "Blank-Check failed on device/EPGME_JAM_DEVICE_BLANK_CHECK_ERROR"};
constexpr PGME_MSG_DEF kEPGME_PROCESSING_ERROR = {209004, MSG_KIND_ERROR,
                                                  "Programming error: %1!s!/EPGME_PROCESSING_ERROR"};
constexpr PGME_MSG_DEF kIPGME_JBI_MESSAGE = {209005, MSG_KIND_INFO, "Programming status: %1!s!/IPGME_JBI_MESSAGE"};
constexpr PGME_MSG_DEF kIPGME_JBI_DUMMY_MESSAGE = {209006, MSG_KIND_INFO, "%1!s!/IPGME_JBI_DUMMY_MESSAGE"};
constexpr PGME_MSG_DEF kIPGME_CONFIGURATION_SUCCEEDED = {
    209007, MSG_KIND_INFO, "Configuration succeeded -- %1!d! device(s) configured/IPGME_CONFIGURATION_SUCCEEDED"};
constexpr PGME_MSG_DEF kEPGME_CONFIGURATION_FAILED = {209008, MSG_KIND_ERROR,
                                                      "Configuration failed/EPGME_CONFIGURATION_FAILED"};
constexpr PGME_MSG_DEF kEPGME_PASSIVESERIAL_NODATASENT = {
    209009, MSG_KIND_ERROR, "Unable to reset device before configuration/EPGME_PASSIVESERIAL_NODATASENT"};
constexpr PGME_MSG_DEF kEPGME_PASSIVESERIAL_FAILED = {
    209010, MSG_KIND_ERROR,
    "Device did not accept configuration data (after %1!d! bits sent)/EPGME_PASSIVESERIAL_FAILED"};
constexpr PGME_MSG_DEF kIPGME_OPERATION_SUCCEEDED = {209011, MSG_KIND_INFO,
                                                     "Successfully performed operation(s)/IPGME_OPERATION_SUCCEEDED"};
constexpr PGME_MSG_DEF kEPGME_OPERATION_FAILED = {209012, MSG_KIND_ERROR, "Operation failed/EPGME_OPERATION_FAILED"};
constexpr PGME_MSG_DEF kEPGME_CONDONE_ERROR = {209013, MSG_KIND_ERROR,
                                               "CONF_DONE pin failed to go high/EPGME_CONDONE_ERROR"};
constexpr PGME_MSG_DEF kEPGME_DEVICE_CONDONE_ERROR = {
    209014, MSG_KIND_ERROR, "CONF_DONE pin failed to go high in device %1!d!/EPGME_DEVICE_CONDONE_ERROR"};
constexpr PGME_MSG_DEF kEPGME_DEVICE_IDCODE_ERROR = {
    209015, MSG_KIND_ERROR,
    "Can't configure device. Expected JTAG ID code 0x%2!s! for device %1!d!, but found JTAG ID code "
    "0x%3!s!./EPGME_DEVICE_IDCODE_ERROR"};
constexpr PGME_MSG_DEF kIPGME_JTAG_CONFIG_STARTED = {209016, MSG_KIND_INFO,
                                                     "Configuring device index %1!d!/IPGME_JTAG_CONFIG_STARTED"};
constexpr PGME_MSG_DEF kIPGME_DISPLAY_IDCODE = {209017, MSG_KIND_INFO,
                                                "Device %1!d! contains JTAG ID code 0x%2!s!/IPGME_DISPLAY_IDCODE"};
constexpr PGME_MSG_DEF kIPGME_DISPLAY_SIID = {209018, MSG_KIND_INFO,
                                              "Device %1!d! silicon ID is %2!s!/IPGME_DISPLAY_SIID"};
constexpr PGME_MSG_DEF kIPGME_PERFORMING_BLANK_CHECK = {209019, MSG_KIND_INFO,
                                                        "Blank-checking device(s)/IPGME_PERFORMING_BLANK_CHECK"};
constexpr PGME_MSG_DEF kIPGME_PERFORMING_BLANK_CHECK_ON_DEVICE = {
    209020, MSG_KIND_INFO, "Blank-checking device %1!d!/IPGME_PERFORMING_BLANK_CHECK_ON_DEVICE"};
constexpr PGME_MSG_DEF kIPGME_PERFORMING_VERIFY = {209021, MSG_KIND_INFO,
                                                   "Performing %1!s!verification on device(s)/IPGME_PERFORMING_VERIFY"};
constexpr PGME_MSG_DEF kIPGME_PERFORMING_VERIFY_ON_DEVICE = {
    209022, MSG_KIND_INFO, "Performing %1!s!verification on device %2!d!/IPGME_PERFORMING_VERIFY_ON_DEVICE"};
constexpr PGME_MSG_DEF kIPGME_PERFORMING_PROGRAM = {209023, MSG_KIND_INFO,
                                                    "Programming device(s)/IPGME_PERFORMING_PROGRAM"};
constexpr PGME_MSG_DEF kIPGME_PERFORMING_PROGRAM_ON_DEVICE = {
    209024, MSG_KIND_INFO, "Programming device %1!d!/IPGME_PERFORMING_PROGRAM_ON_DEVICE"};
constexpr PGME_MSG_DEF kEPGME_DEVICE_SIID_ERROR = {
    209025, MSG_KIND_ERROR, "Can't recognize silicon ID for device %1!d!/EPGME_DEVICE_SIID_ERROR"};
constexpr PGME_MSG_DEF kEPGME_DEVICE_BLANK_CHECK_ERROR = {
    209026, MSG_KIND_ERROR, "Blank-Check failed on device %1!d!/EPGME_DEVICE_BLANK_CHECK_ERROR"};
constexpr PGME_MSG_DEF kEPGME_DEVICE_VERIFY_ERROR = {
    209027, MSG_KIND_ERROR, "Verification failed for device number %1!d!/EPGME_DEVICE_VERIFY_ERROR"};
constexpr PGME_MSG_DEF kIPGME_OPERATION_CANCELLED = {209028, MSG_KIND_INFO,
                                                     "Operation canceled/IPGME_OPERATION_CANCELLED"};
constexpr PGME_MSG_DEF kEPGME_TRACEWELL_OPEN_PROGRAMMER_FAILURE = {
    209029, MSG_KIND_ERROR, "Can't invoke Programmer to configure device/EPGME_TRACEWELL_OPEN_PROGRAMMER_FAILURE"};
constexpr PGME_MSG_DEF kEPGME_HARDWARE_UNAVAILABLE = {
    209030, MSG_KIND_ERROR, "Can't access programming hardware %1!s!/EPGME_HARDWARE_UNAVAILABLE"};
constexpr PGME_MSG_DEF kEPGME_CHAIN_LENGTH_MISMATCH = {
    209031, MSG_KIND_ERROR,
    "Device chain in Chain Description File does not match physical device chain -- expected %1!d! device(s) but found "
    "%2!d! device(s)./EPGME_CHAIN_LENGTH_MISMATCH"};
constexpr PGME_MSG_DEF kEPGME_OUT_OF_MEMORY = {209032, MSG_KIND_ERROR, "JTAG Server out of memory/EPGME_OUT_OF_MEMORY"};
constexpr PGME_MSG_DEF kIPGME_SERVER_ERROR = {209033, MSG_KIND_INFO, "JTAG Server not running/IPGME_SERVER_ERROR"};
constexpr PGME_MSG_DEF kEPGME_NET_DOWN = {209034, MSG_KIND_ERROR, "Can't find JTAG Server/EPGME_NET_DOWN"};
constexpr PGME_MSG_DEF kEPGME_CHAIN_IN_USE = {209035, MSG_KIND_ERROR, "Device chain in use/EPGME_CHAIN_IN_USE"};
constexpr PGME_MSG_DEF kEPGME_UNKNOWN_HARDWARE = {209036, MSG_KIND_ERROR,
                                                  "Unknown hardware detected/EPGME_UNKNOWN_HARDWARE"};
constexpr PGME_MSG_DEF kEPGME_SERVER_HARDWARE_UNAVAILABLE = {
    209037, MSG_KIND_ERROR, "JTAG Server can't access selected programming hardware/EPGME_SERVER_HARDWARE_UNAVAILABLE"};
constexpr PGME_MSG_DEF kIPGME_PERFORMING_EXAMINE = {209038, MSG_KIND_INFO,
                                                    "Examining devices/IPGME_PERFORMING_EXAMINE"};
constexpr PGME_MSG_DEF kIPGME_PERFORMING_EXAMINE_ON_DEVICE = {
    209039, MSG_KIND_INFO, "Examining device %1!d!/IPGME_PERFORMING_EXAMINE_ON_DEVICE"};
constexpr PGME_MSG_DEF kEPGME_BAD_JTAG_CHAIN = {209040, MSG_KIND_ERROR, "Can't access JTAG chain/EPGME_BAD_JTAG_CHAIN"};
constexpr PGME_MSG_DEF kEPGME_PORT_IN_USE = {209041, MSG_KIND_ERROR, "Selected port is busy/EPGME_PORT_IN_USE"};
constexpr PGME_MSG_DEF kEPGME_DEVICE_IN_USE = {209042, MSG_KIND_ERROR,
                                               "Application %1!s! is using the target device/EPGME_DEVICE_IN_USE"};
constexpr PGME_MSG_DEF kIPGME_PERFORMING_ERASE_ON_DEVICE = {209043, MSG_KIND_INFO,
                                                            "Erasing device %1!d!/IPGME_PERFORMING_ERASE_ON_DEVICE"};
constexpr PGME_MSG_DEF kIPGME_PERFORMING_ERASE = {209044, MSG_KIND_INFO,
                                                  "Erasing %1!s! configuration device(s)/IPGME_PERFORMING_ERASE"};
constexpr PGME_MSG_DEF kEPGME_BACKWARDS_CHECK_ERROR = {
    209045, MSG_KIND_ERROR, "Orientation of device in socket is backwards/EPGME_BACKWARDS_CHECK_ERROR"};
constexpr PGME_MSG_DEF kEPGME_WRONG_ADAPTER_ERROR = {
    209046, MSG_KIND_ERROR, "Current adapter cannot be used with device %1!s!/EPGME_WRONG_ADAPTER_ERROR"};
constexpr PGME_MSG_DEF kEPGME_UNSUPPORTED_ADAPTER = {209047, MSG_KIND_ERROR,
                                                     "Adapter not recognized/EPGME_UNSUPPORTED_ADAPTER"};
constexpr PGME_MSG_DEF kEPGME_OPERATION_FAILED_FOR_DEVICE = {
    209048, MSG_KIND_ERROR, "%1!s! failure on device number %2!d!/EPGME_OPERATION_FAILED_FOR_DEVICE"};
constexpr PGME_MSG_DEF kEPGME_SOCKET_EMPTY = {209050, MSG_KIND_ERROR, "Socket must contain device/EPGME_SOCKET_EMPTY"};
constexpr PGME_MSG_DEF kEPGME_MULTIPLE_DEVICES = {209051, MSG_KIND_ERROR,
                                                  "Multiple devices in adapter/EPGME_MULTIPLE_DEVICES"};
constexpr PGME_MSG_DEF kEPGME_NOT_RESPONDING = {209052, MSG_KIND_ERROR, "Device not responding/EPGME_NOT_RESPONDING"};
constexpr PGME_MSG_DEF kEPGME_UNEXPECTED_ERROR = {
    209053, MSG_KIND_ERROR, "Unexpected error in JTAG server -- error code %1!d!/EPGME_UNEXPECTED_ERROR"};
constexpr PGME_MSG_DEF kEPGME_UNSUPPORTED_COMPATIBILTY_MODE = {
    209054, MSG_KIND_ERROR,
    "Can't program %2!s! device with %1!s! Programmer Object File in current version of the Xandel II "
    "software/EPGME_UNSUPPORTED_COMPATIBILTY_MODE"};
constexpr PGME_MSG_DEF kEPGME_MULTIPLE_CHAINS = {209055, MSG_KIND_ERROR,
                                                 "Multiple files specified in Programmer/EPGME_MULTIPLE_CHAINS"};
constexpr PGME_MSG_DEF kEPGME_PASSIVESERIAL_FAILED_INDEX = {
    209056, MSG_KIND_ERROR,
    "Device number %1!d! failed to configure in passive serial chain/EPGME_PASSIVESERIAL_FAILED_INDEX"};
constexpr PGME_MSG_DEF kEPGME_MUTLIPLE_EXAMINE = {
    209057, MSG_KIND_ERROR, "Can't examine more than one device in Chain Description File/EPGME_MUTLIPLE_EXAMINE"};
constexpr PGME_MSG_DEF kEPGME_FAILED_CONTINUITY = {209058, MSG_KIND_ERROR,
                                                   "Device has pin continuity failure/EPGME_FAILED_CONTINUITY"};
constexpr PGME_MSG_DEF kIPGME_PROG_START_TIME = {209060, MSG_KIND_INFO,
                                                 "Started Programmer operation at %1!s!/IPGME_PROG_START_TIME"};
constexpr PGME_MSG_DEF kIPGME_PROG_END_TIME = {209061, MSG_KIND_INFO,
                                               "Ended Programmer operation at %1!s!/IPGME_PROG_END_TIME"};
constexpr PGME_MSG_DEF kEPGME_SFL_NOT_FOUND = {209062, MSG_KIND_ERROR,
                                               "Flash Loader IP not loaded on device %1!d!/EPGME_SFL_NOT_FOUND"};
constexpr PGME_MSG_DEF kEPGME_FLASH_ACCESS_TIME_OUT = {
    209064, MSG_KIND_ERROR, "Failed to get access to the flash interface/EPGME_FLASH_ACCESS_TIME_OUT"};
constexpr PGME_MSG_DEF kEPGME_UNABLE_TO_DEFINE_NO_IDCODE_DEVICE = {
    209065, MSG_KIND_ERROR,
    "The %1!s! device at position %2!d! with instruction register length = %3!d! in the JTAG chain couldn't be "
    "automatically defined/EPGME_UNABLE_TO_DEFINE_NO_IDCODE_DEVICE"};
constexpr PGME_MSG_DEF kEPGME_UNKNOWN_JTAG_IR_LENGTH = {
    209066, MSG_KIND_ERROR,
    "The instruction register length for the %1!s! device at position %2!d! in the JTAG chain is "
    "unknown/EPGME_UNKNOWN_JTAG_IR_LENGTH"};
constexpr PGME_MSG_DEF kEPGME_CFI_IP_SIZE_MISMATCH = {
    209067, MSG_KIND_ERROR,
    "The attached CFI Flash device, CFI_%1!d!Mb, is larger than the size selected in the PFL paramodule, "
    "CFI_%2!d!Mb/EPGME_CFI_IP_SIZE_MISMATCH"};
constexpr PGME_MSG_DEF kEPGME_CFI_POF_SIZE_MISMATCH = {
    209068, MSG_KIND_ERROR,
    "The attached Programmer Object File, CFI_%1!d!Mb, is larger than the CFI Flash device, "
    "CFI_%2!d!Mb/EPGME_CFI_POF_SIZE_MISMATCH"};
constexpr PGME_MSG_DEF kEPGME_IP_POF_SIZE_MISMATCH = {
    209069, MSG_KIND_ERROR,
    "The attached Programmer Object File, CFI_%1!d!Mb, is larger than the size selected in the PFL Paramodule, "
    "CFI_%2!d!Mb/EPGME_IP_POF_SIZE_MISMATCH"};
constexpr PGME_MSG_DEF kWPGME_WARN_CFI_IP_SIZE_MISMATCH = {
    209070, MSG_KIND_WARNING,
    "The attached CFI Flash device, CFI_%1!d!Mb, is larger than the size selected in the PFL Paramodule, CFI_%2!d!Mb "
    "-- %3!d! higher-order address lines are assumed to be driven low during PFL paramodule "
    "operation/WPGME_WARN_CFI_IP_SIZE_MISMATCH"};
constexpr PGME_MSG_DEF kIPGME_PERFORMING_KEY_SECURE_PROGRAM_ON_DEVICE = {
    209071, MSG_KIND_INFO,
    "Programming the %1!s! device at position %2!d! for exclusive-secure bitstream "
    "configuration/IPGME_PERFORMING_KEY_SECURE_PROGRAM_ON_DEVICE"};
constexpr PGME_MSG_DEF kEPGME_SFL_VERSION_INCONSISTENCE = {
    209072, MSG_KIND_ERROR,
    "SFL IP version loaded in the device chain is not consistent./EPGME_SFL_VERSION_INCONSISTENCE"};
constexpr PGME_MSG_DEF kEPGME_PGME_SRAM_DEVICE_TOO_LARGE = {
    209073, MSG_KIND_ERROR,
    "The firmware of the connected EthernetWisp download cable does not support configuration of the %1!s! device at "
    "position %2!d!.  Upgrade the EthernetWisp firmware to the latest available version to configure this "
    "device./EPGME_PGME_SRAM_DEVICE_TOO_LARGE"};
constexpr PGME_MSG_DEF kWPGME_PGME_SPI_SPECIAL_SUPPORT = {
    209074, MSG_KIND_WARNING,
    "The attached JTAG Indirect Confgiuration File (.jic) or Programming Object File (.pof), %1!d!Mb, is larger than "
    "the Serial Flash device, %2!d!Mb at device %3!d! -- Only the first %2!d!Mb JTAG Indirect Configuration File or "
    "Programming Object File data will be programmed to the device/WPGME_PGME_SPI_SPECIAL_SUPPORT"};
constexpr PGME_MSG_DEF kEPGME_SFL_GRANTED_FAILED = {
    209075, MSG_KIND_ERROR,
    "Serial Flash Loader Active Serial Memory Interface on device %1!d! is not granted ./EPGME_SFL_GRANTED_FAILED"};
constexpr PGME_MSG_DEF kOPGME_SFL_CANT_PROGRAM_UNKNOWN_DEVICE_CHAIN = {
    209076, MSG_KIND_PROMPT,
    "Operation on ASP configuration devices fails because the JTAG chain contains unknown "
    "device./OPGME_SFL_CANT_PROGRAM_UNKNOWN_DEVICE_CHAIN"};
constexpr PGME_MSG_DEF kEPGME_SECTOR_PROTECT_ERROR = {
    209077, MSG_KIND_ERROR, "Can't erase or program protected sectors in the KFDS device/EPGME_SECTOR_PROTECT_ERROR"};
constexpr PGME_MSG_DEF kWPGME_WARN_POF_SIZE_IS_SMALLER_THAN_CFI_FLASH_SIZE = {
    209078, MSG_KIND_WARNING,
    "The Programmer Object File assigned to device %3!d! (CFI_%2!d!Mb) is for a smaller capacity device "
    "(CFI_%1!d!Mb)./WPGME_WARN_POF_SIZE_IS_SMALLER_THAN_CFI_FLASH_SIZE"};
constexpr PGME_MSG_DEF kEPGME_QPFL_POF_SIZE_MISMATCH = {209079, MSG_KIND_ERROR,
                                                        "Programmer Object File (%1!d!Mb) is larger than the Quad SPI "
                                                        "Flash device QSPI_%2!d!Mb/EPGME_QPFL_POF_SIZE_MISMATCH"};
constexpr PGME_MSG_DEF kEPGME_INCOMPATIBLE_SFL_IP = {
    209080, MSG_KIND_ERROR,
    "Can't perform operation on KFDS%1!d! with current SFL IP version for device %2!d!/EPGME_INCOMPATIBLE_SFL_IP"};
constexpr PGME_MSG_DEF kEPGME_HARDWARE_IS_DISABLED = {
    11098, MSG_KIND_ERROR, "Selected on-board programming hardware is disabled/EPGME_HARDWARE_IS_DISABLED"};
constexpr PGME_MSG_DEF kEPGME_DRUMLOW_GALDRIM_ERROR = {
    11504, MSG_KIND_ERROR,
    "Device %1!d! is detected as KFD device instead of DOVRAII/DOVRAV./EPGME_DRUMLOW_GALDRIM_ERROR"};
constexpr PGME_MSG_DEF kEPGME_DEVICE_SLD_ERROR = {11708, MSG_KIND_ERROR,
                                                  "Can't recognize SLD node for device %1!d!/EPGME_DEVICE_SLD_ERROR"};
constexpr PGME_MSG_DEF kEPGME_PR_ACCESS_TIMEOUT = {
    12872, MSG_KIND_ERROR,
    "Partial Reconfiguration status: Can't access the Partial Reconfiguration paramodule in JTAG debug "
    "mode/EPGME_PR_ACCESS_TIMEOUT"};
constexpr PGME_MSG_DEF kIPGME_PR_MESSAGE = {12895, MSG_KIND_INFO,
                                            "Partial Reconfiguration status: %1!s!/IPGME_PR_MESSAGE"};
constexpr PGME_MSG_DEF kEPGME_PR_IP_NOT_IN_CHAIN = {
    12896, MSG_KIND_ERROR,
    "Partial Reconfiguration status: Can't recognize Partial Reconfiguration paramodule in the device "
    "chain/EPGME_PR_IP_NOT_IN_CHAIN"};
constexpr PGME_MSG_DEF kEPGME_PR_ERROR_MESSAGE = {12897, MSG_KIND_ERROR,
                                                  "Partial Reconfiguration status: %1!s!/EPGME_PR_ERROR_MESSAGE"};
constexpr PGME_MSG_DEF kIPGME_PARTIAL_RECONFIG_STARTED = {
    12898, MSG_KIND_INFO, "Performing Partial Reconfiguration at device index %1!d!/IPGME_PARTIAL_RECONFIG_STARTED"};

// Numbers registered with their kinds: every error, info and warning of the
// catalogue, and three numbers the engine shares without building them.
const MSG_ID_TYPE kRegistered[] = {
    {11098, 0},  {11504, 0},  {11650, 2},  {11708, 0},  {12872, 0},  {12895, 1},  {12896, 0},  {12897, 0},  {12898, 1},
    {209000, 0}, {209001, 0}, {209002, 0}, {209003, 0}, {209004, 0}, {209005, 1}, {209006, 1}, {209007, 1}, {209008, 0},
    {209009, 0}, {209010, 0}, {209011, 1}, {209012, 0}, {209013, 0}, {209014, 0}, {209015, 0}, {209016, 1}, {209017, 1},
    {209018, 1}, {209019, 1}, {209020, 1}, {209021, 1}, {209022, 1}, {209023, 1}, {209024, 1}, {209025, 0}, {209026, 0},
    {209027, 0}, {209028, 1}, {209029, 0}, {209030, 0}, {209031, 0}, {209032, 0}, {209033, 1}, {209034, 0}, {209035, 0},
    {209036, 0}, {209037, 0}, {209038, 1}, {209039, 1}, {209040, 0}, {209041, 0}, {209042, 0}, {209043, 1}, {209044, 1},
    {209045, 0}, {209046, 0}, {209047, 0}, {209048, 0}, {209049, 0}, {209050, 0}, {209051, 0}, {209052, 0}, {209053, 0},
    {209054, 0}, {209055, 0}, {209056, 0}, {209057, 0}, {209058, 0}, {209060, 1}, {209061, 1}, {209062, 0}, {209064, 0},
    {209065, 0}, {209066, 0}, {209067, 0}, {209068, 0}, {209069, 0}, {209070, 2}, {209071, 1}, {209072, 0}, {209073, 0},
    {209074, 2}, {209075, 0}, {209077, 0}, {209078, 2}, {209079, 0}, {209080, 0},
};

const MSG_ID_REGISTRAR kRegistrar(kRegistered, sizeof kRegistered / sizeof kRegistered[0]);

}  // namespace

MSG_E* make_msg_EPGME_JAM_DEVICE_VERIFY_ERROR() { return static_cast<MSG_E*>(build(&kEPGME_JAM_DEVICE_VERIFY_ERROR)); }
MSG_E* make_msg_EPGME_JAM_DEVICE_IDCODE_ERROR() { return static_cast<MSG_E*>(build(&kEPGME_JAM_DEVICE_IDCODE_ERROR)); }
MSG_E* make_msg_EPGME_JAM_DEVICE_BLANK_CHECK_ERROR() {
  return static_cast<MSG_E*>(build(&kEPGME_JAM_DEVICE_BLANK_CHECK_ERROR));
}
MSG_E* make_msg_EPGME_PROCESSING_ERROR(const char* v1) {
  return static_cast<MSG_E*>(build(&kEPGME_PROCESSING_ERROR, v1));
}
MSG_I* make_msg_IPGME_JBI_MESSAGE(const char* v1) { return static_cast<MSG_I*>(build(&kIPGME_JBI_MESSAGE, v1)); }
MSG_I* make_msg_IPGME_JBI_DUMMY_MESSAGE(const char* v1) {
  return static_cast<MSG_I*>(build(&kIPGME_JBI_DUMMY_MESSAGE, v1));
}
MSG_I* make_msg_IPGME_CONFIGURATION_SUCCEEDED(int v1) {
  return static_cast<MSG_I*>(build(&kIPGME_CONFIGURATION_SUCCEEDED, v1));
}
MSG_E* make_msg_EPGME_CONFIGURATION_FAILED() { return static_cast<MSG_E*>(build(&kEPGME_CONFIGURATION_FAILED)); }
MSG_E* make_msg_EPGME_PASSIVESERIAL_NODATASENT() { return static_cast<MSG_E*>(build(&kEPGME_PASSIVESERIAL_NODATASENT)); }
MSG_E* make_msg_EPGME_PASSIVESERIAL_FAILED(int v1) {
  return static_cast<MSG_E*>(build(&kEPGME_PASSIVESERIAL_FAILED, v1));
}
MSG_I* make_msg_IPGME_OPERATION_SUCCEEDED() { return static_cast<MSG_I*>(build(&kIPGME_OPERATION_SUCCEEDED)); }
MSG_E* make_msg_EPGME_OPERATION_FAILED() { return static_cast<MSG_E*>(build(&kEPGME_OPERATION_FAILED)); }
MSG_E* make_msg_EPGME_CONDONE_ERROR() { return static_cast<MSG_E*>(build(&kEPGME_CONDONE_ERROR)); }
MSG_E* make_msg_EPGME_DEVICE_CONDONE_ERROR(int v1) {
  return static_cast<MSG_E*>(build(&kEPGME_DEVICE_CONDONE_ERROR, v1));
}
MSG_E* make_msg_EPGME_DEVICE_IDCODE_ERROR(int v1, const char* v2, const char* v3) {
  return static_cast<MSG_E*>(build(&kEPGME_DEVICE_IDCODE_ERROR, v1, v2, v3));
}
MSG_I* make_msg_IPGME_JTAG_CONFIG_STARTED(int v1) { return static_cast<MSG_I*>(build(&kIPGME_JTAG_CONFIG_STARTED, v1)); }
MSG_I* make_msg_IPGME_DISPLAY_IDCODE(int v1, const char* v2) {
  return static_cast<MSG_I*>(build(&kIPGME_DISPLAY_IDCODE, v1, v2));
}
MSG_I* make_msg_IPGME_DISPLAY_SIID(int v1, const char* v2) {
  return static_cast<MSG_I*>(build(&kIPGME_DISPLAY_SIID, v1, v2));
}
MSG_I* make_msg_IPGME_PERFORMING_BLANK_CHECK() { return static_cast<MSG_I*>(build(&kIPGME_PERFORMING_BLANK_CHECK)); }
MSG_I* make_msg_IPGME_PERFORMING_BLANK_CHECK_ON_DEVICE(int v1) {
  return static_cast<MSG_I*>(build(&kIPGME_PERFORMING_BLANK_CHECK_ON_DEVICE, v1));
}
MSG_I* make_msg_IPGME_PERFORMING_VERIFY(const char* v1) {
  return static_cast<MSG_I*>(build(&kIPGME_PERFORMING_VERIFY, v1));
}
MSG_I* make_msg_IPGME_PERFORMING_VERIFY_ON_DEVICE(const char* v1, int v2) {
  return static_cast<MSG_I*>(build(&kIPGME_PERFORMING_VERIFY_ON_DEVICE, v1, v2));
}
MSG_I* make_msg_IPGME_PERFORMING_PROGRAM() { return static_cast<MSG_I*>(build(&kIPGME_PERFORMING_PROGRAM)); }
MSG_I* make_msg_IPGME_PERFORMING_PROGRAM_ON_DEVICE(int v1) {
  return static_cast<MSG_I*>(build(&kIPGME_PERFORMING_PROGRAM_ON_DEVICE, v1));
}
MSG_E* make_msg_EPGME_DEVICE_SIID_ERROR(int v1) { return static_cast<MSG_E*>(build(&kEPGME_DEVICE_SIID_ERROR, v1)); }
MSG_E* make_msg_EPGME_DEVICE_BLANK_CHECK_ERROR(int v1) {
  return static_cast<MSG_E*>(build(&kEPGME_DEVICE_BLANK_CHECK_ERROR, v1));
}
MSG_E* make_msg_EPGME_DEVICE_VERIFY_ERROR(int v1) { return static_cast<MSG_E*>(build(&kEPGME_DEVICE_VERIFY_ERROR, v1)); }
MSG_I* make_msg_IPGME_OPERATION_CANCELLED() { return static_cast<MSG_I*>(build(&kIPGME_OPERATION_CANCELLED)); }
MSG_E* make_msg_EPGME_TRACEWELL_OPEN_PROGRAMMER_FAILURE() {
  return static_cast<MSG_E*>(build(&kEPGME_TRACEWELL_OPEN_PROGRAMMER_FAILURE));
}
MSG_E* make_msg_EPGME_HARDWARE_UNAVAILABLE(const char* v1) {
  return static_cast<MSG_E*>(build(&kEPGME_HARDWARE_UNAVAILABLE, v1));
}
MSG_E* make_msg_EPGME_CHAIN_LENGTH_MISMATCH(int v1, int v2) {
  return static_cast<MSG_E*>(build(&kEPGME_CHAIN_LENGTH_MISMATCH, v1, v2));
}
MSG_E* make_msg_EPGME_OUT_OF_MEMORY() { return static_cast<MSG_E*>(build(&kEPGME_OUT_OF_MEMORY)); }
MSG_I* make_msg_IPGME_SERVER_ERROR() { return static_cast<MSG_I*>(build(&kIPGME_SERVER_ERROR)); }
MSG_E* make_msg_EPGME_NET_DOWN() { return static_cast<MSG_E*>(build(&kEPGME_NET_DOWN)); }
MSG_E* make_msg_EPGME_CHAIN_IN_USE() { return static_cast<MSG_E*>(build(&kEPGME_CHAIN_IN_USE)); }
MSG_E* make_msg_EPGME_UNKNOWN_HARDWARE() { return static_cast<MSG_E*>(build(&kEPGME_UNKNOWN_HARDWARE)); }
MSG_E* make_msg_EPGME_SERVER_HARDWARE_UNAVAILABLE() {
  return static_cast<MSG_E*>(build(&kEPGME_SERVER_HARDWARE_UNAVAILABLE));
}
MSG_I* make_msg_IPGME_PERFORMING_EXAMINE() { return static_cast<MSG_I*>(build(&kIPGME_PERFORMING_EXAMINE)); }
MSG_I* make_msg_IPGME_PERFORMING_EXAMINE_ON_DEVICE(int v1) {
  return static_cast<MSG_I*>(build(&kIPGME_PERFORMING_EXAMINE_ON_DEVICE, v1));
}
MSG_E* make_msg_EPGME_BAD_JTAG_CHAIN() { return static_cast<MSG_E*>(build(&kEPGME_BAD_JTAG_CHAIN)); }
MSG_E* make_msg_EPGME_PORT_IN_USE() { return static_cast<MSG_E*>(build(&kEPGME_PORT_IN_USE)); }
MSG_E* make_msg_EPGME_DEVICE_IN_USE(const char* v1) { return static_cast<MSG_E*>(build(&kEPGME_DEVICE_IN_USE, v1)); }
MSG_I* make_msg_IPGME_PERFORMING_ERASE_ON_DEVICE(int v1) {
  return static_cast<MSG_I*>(build(&kIPGME_PERFORMING_ERASE_ON_DEVICE, v1));
}
MSG_I* make_msg_IPGME_PERFORMING_ERASE(const char* v1) {
  return static_cast<MSG_I*>(build(&kIPGME_PERFORMING_ERASE, v1));
}
MSG_E* make_msg_EPGME_BACKWARDS_CHECK_ERROR() { return static_cast<MSG_E*>(build(&kEPGME_BACKWARDS_CHECK_ERROR)); }
MSG_E* make_msg_EPGME_WRONG_ADAPTER_ERROR(const char* v1) {
  return static_cast<MSG_E*>(build(&kEPGME_WRONG_ADAPTER_ERROR, v1));
}
MSG_E* make_msg_EPGME_UNSUPPORTED_ADAPTER() { return static_cast<MSG_E*>(build(&kEPGME_UNSUPPORTED_ADAPTER)); }
MSG_E* make_msg_EPGME_OPERATION_FAILED_FOR_DEVICE(const char* v1, int v2) {
  return static_cast<MSG_E*>(build(&kEPGME_OPERATION_FAILED_FOR_DEVICE, v1, v2));
}
MSG_E* make_msg_EPGME_SOCKET_EMPTY() { return static_cast<MSG_E*>(build(&kEPGME_SOCKET_EMPTY)); }
MSG_E* make_msg_EPGME_MULTIPLE_DEVICES() { return static_cast<MSG_E*>(build(&kEPGME_MULTIPLE_DEVICES)); }
MSG_E* make_msg_EPGME_NOT_RESPONDING() { return static_cast<MSG_E*>(build(&kEPGME_NOT_RESPONDING)); }
MSG_E* make_msg_EPGME_UNEXPECTED_ERROR(int v1) { return static_cast<MSG_E*>(build(&kEPGME_UNEXPECTED_ERROR, v1)); }
MSG_E* make_msg_EPGME_UNSUPPORTED_COMPATIBILTY_MODE(const char* v1, const char* v2) {
  return static_cast<MSG_E*>(build(&kEPGME_UNSUPPORTED_COMPATIBILTY_MODE, v1, v2));
}
MSG_E* make_msg_EPGME_MULTIPLE_CHAINS() { return static_cast<MSG_E*>(build(&kEPGME_MULTIPLE_CHAINS)); }
MSG_E* make_msg_EPGME_PASSIVESERIAL_FAILED_INDEX(int v1) {
  return static_cast<MSG_E*>(build(&kEPGME_PASSIVESERIAL_FAILED_INDEX, v1));
}
MSG_E* make_msg_EPGME_MUTLIPLE_EXAMINE() { return static_cast<MSG_E*>(build(&kEPGME_MUTLIPLE_EXAMINE)); }
MSG_E* make_msg_EPGME_FAILED_CONTINUITY() { return static_cast<MSG_E*>(build(&kEPGME_FAILED_CONTINUITY)); }
MSG_I* make_msg_IPGME_PROG_START_TIME(const char* v1) { return static_cast<MSG_I*>(build(&kIPGME_PROG_START_TIME, v1)); }
MSG_I* make_msg_IPGME_PROG_END_TIME(const char* v1) { return static_cast<MSG_I*>(build(&kIPGME_PROG_END_TIME, v1)); }
MSG_E* make_msg_EPGME_SFL_NOT_FOUND(int v1) { return static_cast<MSG_E*>(build(&kEPGME_SFL_NOT_FOUND, v1)); }
MSG_E* make_msg_EPGME_FLASH_ACCESS_TIME_OUT() { return static_cast<MSG_E*>(build(&kEPGME_FLASH_ACCESS_TIME_OUT)); }
MSG_E* make_msg_EPGME_UNABLE_TO_DEFINE_NO_IDCODE_DEVICE(const char* v1, int v2, int v3) {
  return static_cast<MSG_E*>(build(&kEPGME_UNABLE_TO_DEFINE_NO_IDCODE_DEVICE, v1, v2, v3));
}
MSG_E* make_msg_EPGME_UNKNOWN_JTAG_IR_LENGTH(const char* v1, int v2) {
  return static_cast<MSG_E*>(build(&kEPGME_UNKNOWN_JTAG_IR_LENGTH, v1, v2));
}
MSG_E* make_msg_EPGME_CFI_IP_SIZE_MISMATCH(int v1, int v2) {
  return static_cast<MSG_E*>(build(&kEPGME_CFI_IP_SIZE_MISMATCH, v1, v2));
}
MSG_E* make_msg_EPGME_CFI_POF_SIZE_MISMATCH(int v1, int v2) {
  return static_cast<MSG_E*>(build(&kEPGME_CFI_POF_SIZE_MISMATCH, v1, v2));
}
MSG_E* make_msg_EPGME_IP_POF_SIZE_MISMATCH(int v1, int v2) {
  return static_cast<MSG_E*>(build(&kEPGME_IP_POF_SIZE_MISMATCH, v1, v2));
}
MSG_W* make_msg_WPGME_WARN_CFI_IP_SIZE_MISMATCH(int v1, int v2, int v3) {
  return static_cast<MSG_W*>(build(&kWPGME_WARN_CFI_IP_SIZE_MISMATCH, v1, v2, v3));
}
MSG_I* make_msg_IPGME_PERFORMING_KEY_SECURE_PROGRAM_ON_DEVICE(const char* v1, int v2) {
  return static_cast<MSG_I*>(build(&kIPGME_PERFORMING_KEY_SECURE_PROGRAM_ON_DEVICE, v1, v2));
}
MSG_E* make_msg_EPGME_SFL_VERSION_INCONSISTENCE() {
  return static_cast<MSG_E*>(build(&kEPGME_SFL_VERSION_INCONSISTENCE));
}
MSG_E* make_msg_EPGME_PGME_SRAM_DEVICE_TOO_LARGE(const char* v1, int v2) {
  return static_cast<MSG_E*>(build(&kEPGME_PGME_SRAM_DEVICE_TOO_LARGE, v1, v2));
}
MSG_W* make_msg_WPGME_PGME_SPI_SPECIAL_SUPPORT(int v1, int v2, int v3) {
  return static_cast<MSG_W*>(build(&kWPGME_PGME_SPI_SPECIAL_SUPPORT, v1, v2, v3));
}
MSG_E* make_msg_EPGME_SFL_GRANTED_FAILED(int v1) { return static_cast<MSG_E*>(build(&kEPGME_SFL_GRANTED_FAILED, v1)); }
MSG_O* make_msg_OPGME_SFL_CANT_PROGRAM_UNKNOWN_DEVICE_CHAIN() {
  return static_cast<MSG_O*>(build(&kOPGME_SFL_CANT_PROGRAM_UNKNOWN_DEVICE_CHAIN));
}
MSG_E* make_msg_EPGME_SECTOR_PROTECT_ERROR() { return static_cast<MSG_E*>(build(&kEPGME_SECTOR_PROTECT_ERROR)); }
MSG_W* make_msg_WPGME_WARN_POF_SIZE_IS_SMALLER_THAN_CFI_FLASH_SIZE(int v1, int v2, int v3) {
  return static_cast<MSG_W*>(build(&kWPGME_WARN_POF_SIZE_IS_SMALLER_THAN_CFI_FLASH_SIZE, v1, v2, v3));
}
MSG_E* make_msg_EPGME_QPFL_POF_SIZE_MISMATCH(int v1, int v2) {
  return static_cast<MSG_E*>(build(&kEPGME_QPFL_POF_SIZE_MISMATCH, v1, v2));
}
MSG_E* make_msg_EPGME_INCOMPATIBLE_SFL_IP(int v1, int v2) {
  return static_cast<MSG_E*>(build(&kEPGME_INCOMPATIBLE_SFL_IP, v1, v2));
}
MSG_E* make_msg_EPGME_HARDWARE_IS_DISABLED() { return static_cast<MSG_E*>(build(&kEPGME_HARDWARE_IS_DISABLED)); }
MSG_E* make_msg_EPGME_DRUMLOW_GALDRIM_ERROR(int v1) {
  return static_cast<MSG_E*>(build(&kEPGME_DRUMLOW_GALDRIM_ERROR, v1));
}
MSG_E* make_msg_EPGME_DEVICE_SLD_ERROR(int v1) { return static_cast<MSG_E*>(build(&kEPGME_DEVICE_SLD_ERROR, v1)); }
MSG_E* make_msg_EPGME_PR_ACCESS_TIMEOUT() { return static_cast<MSG_E*>(build(&kEPGME_PR_ACCESS_TIMEOUT)); }
MSG_I* make_msg_IPGME_PR_MESSAGE(const char* v1) { return static_cast<MSG_I*>(build(&kIPGME_PR_MESSAGE, v1)); }
MSG_E* make_msg_EPGME_PR_IP_NOT_IN_CHAIN() { return static_cast<MSG_E*>(build(&kEPGME_PR_IP_NOT_IN_CHAIN)); }
MSG_E* make_msg_EPGME_PR_ERROR_MESSAGE(const char* v1) {
  return static_cast<MSG_E*>(build(&kEPGME_PR_ERROR_MESSAGE, v1));
}
MSG_I* make_msg_IPGME_PARTIAL_RECONFIG_STARTED(int v1) {
  return static_cast<MSG_I*>(build(&kIPGME_PARTIAL_RECONFIG_STARTED, v1));
}
