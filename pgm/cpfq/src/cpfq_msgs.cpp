// The window's message catalog and its load-time registration.
#include "cpfq_msgs.h"

#include <cstdarg>

#include "core_mem.h"
#include "cpfq.h"

namespace {

const char* const kSite = "cpfq_msgs";

template <typename T>
T* make() {
  return new (CPFQ_MODULE, kSite) T();
}

bool is_suppressed(std::uint32_t number) {
  const MSG_INDEX* index = MSG_INDEX::get_default_index();
  return index != nullptr && index->is_suppressed(number);
}

// Fills the literal from the values that follow and sets the number.
template <typename T>
T* fill(T* msg, std::uint32_t number, const char* literal, ...) {
  va_list values;
  va_start(values, literal);
  msg->vfill_args(literal, values);
  va_end(values);
  msg->set_id(number);
  return msg;
}

}  // namespace

const MSG_ID_TYPE CPFQ_REGISTERED_MSGS[CPFQ_N_REGISTERED_MSGS] = {
    {11988, MSG_KIND_INFO}, {14898, MSG_KIND_WARNING}, {14570, MSG_KIND_ERROR},
    {14907, MSG_KIND_ERROR}, {14573, MSG_KIND_ERROR},
};

MSG_O* make_msg_OCPFQ_CANT_SAVE_FILE(const char* v1) {
  return fill(make<MSG_O>(), 206000, "Cannot save file %1!s!/OCPFQ_CANT_SAVE_FILE", v1);
}

MSG_O* make_msg_OCPFQ_NO_SELECTION_FOR_NEW_FILE() {
  return fill(make<MSG_O>(), 206002, "No insertion point specified for file/OCPFQ_NO_SELECTION_FOR_NEW_FILE");
}

MSG_O* make_msg_OCPFQ_UNRECOGNIZED_FILE_FORMAT() {
  return fill(make<MSG_O>(), 206003, "Unrecognized file format/OCPFQ_UNRECOGNIZED_FILE_FORMAT");
}

MSG_O* make_msg_OCPFQ_UNSUPPORT_TOP_BOOT_DATA() {
  return fill(make<MSG_O>(), 206004, "Top Boot Data is not supported in current version of the Xandel II software/OCPFQ_UNSUPPORT_TOP_BOOT_DATA");
}

MSG_O* make_msg_OCPFQ_UNSUPPORT_MULTIPLE_HEX_FILES(const char* v1) {
  return fill(make<MSG_O>(), 206005, "Cannot add multiple HEX files to %1!s! item/OCPFQ_UNSUPPORT_MULTIPLE_HEX_FILES", v1);
}

MSG_O* make_msg_OCPFQ_NEW_FORMAT(const char* v1) {
  return fill(make<MSG_O>(), 206006, "Conversion Setup File %1!s! is in an older Conversion Setup File format/OCPFQ_NEW_FORMAT", v1);
}

MSG_O* make_msg_OCPFQ_COF_SUCCESSFULLY_SAVED(const char* v1) {
  return fill(make<MSG_O>(), 206007, "Saved Conversion Setup File %1!s!/OCPFQ_COF_SUCCESSFULLY_SAVED", v1);
}

MSG_O* make_msg_OCPFQ_NO_FILE_NAME() {
  return fill(make<MSG_O>(), 206008, "No file name specified for Conversion Setup File/OCPFQ_NO_FILE_NAME");
}

MSG_O* make_msg_OCPFQ_CANT_ADD_SOF_FILE(const char* v1) {
  return fill(make<MSG_O>(), 206009, "Cannot find file %1!s!/OCPFQ_CANT_ADD_SOF_FILE", v1);
}

MSG_O* make_msg_OCPFQ_UNKNOWN_DEVICE(const char* v1) {
  return fill(make<MSG_O>(), 206010, "Cannot load Programmer Object File in POF Data item -- POF contains unknown device %1!s!/OCPFQ_UNKNOWN_DEVICE", v1);
}

MSG_O* make_msg_OCPFQ_CANNOT_LOAD_RPD_POF() {
  return fill(make<MSG_O>(), 206011, "Cannot add Programmer Object File to POF Data item-- only Programmer Object Files for serial configuration devices can be converted into Raw Programming Data Files/OCPFQ_CANNOT_LOAD_RPD_POF");
}

MSG_O* make_msg_OCPFQ_MISSING_KPF() {
  return fill(make<MSG_O>(), 206012, "Missing key programming file output file name/OCPFQ_MISSING_KPF");
}

MSG_O* make_msg_OCPFQ_MISMATCH_KEYS() {
  return fill(make<MSG_O>(), 206013, "The keys you entered do not match/OCPFQ_MISMATCH_KEYS");
}

MSG_O* make_msg_OCPFQ_USE_KEYPAD() {
  return fill(make<MSG_O>(), 206014, "Use the keypad to enter the encryption key/OCPFQ_USE_KEYPAD");
}

MSG_O* make_msg_OCPFQ_COF_SUCCESSFULLY_GENERATED(const char* v1) {
  return fill(make<MSG_O>(), 206015, "Generated %1!s! successfully/OCPFQ_COF_SUCCESSFULLY_GENERATED", v1);
}

MSG_O* make_msg_OCPFQ_COF_FAILURE(const char* v1) {
  return fill(make<MSG_O>(), 206016, "Failed to generate %1!s!/OCPFQ_COF_FAILURE", v1);
}

MSG_O* make_msg_OCPFQ_COF_FAILURE(const char* v1, const char* why) {
  if (why == nullptr || *why == '\0') return make_msg_OCPFQ_COF_FAILURE(v1);
  return fill(make<MSG_O>(), 206016, "Failed to generate %1!s!: %2!s!/OCPFQ_COF_FAILURE", v1, why);
}

MSG_O* make_msg_OCPFQ_INVALID_KEY(const char* v1, const char* v2) {
  return fill(make<MSG_O>(), 206017, "%1!s! in Key %2!s! file is ignored because it contains an invalid character./OCPFQ_INVALID_KEY", v1, v2);
}

MSG_O* make_msg_OCPFQ_LONGER_KEY(const char* v1, const char* v2, int v3, int v4) {
  return fill(make<MSG_O>(), 206018, "%1!s! in Key %2!s! file is longer than %3!d! characters. Only the first %4!d! characters will be used./OCPFQ_LONGER_KEY", v1, v2, v3, v4);
}

MSG_O* make_msg_OCPFQ_SHORTER_KEY(const char* v1, const char* v2) {
  return fill(make<MSG_O>(), 206019, "%1!s! in Key %2!s! file will be ignored because it does not have enough characters./OCPFQ_SHORTER_KEY", v1, v2);
}

MSG_O* make_msg_OCPFQ_MAX_NUM_CHARS(int v1, int v2) {
  return fill(make<MSG_O>(), 206020, "Key is %1!d! bits (%2!d! hexadecimal characters). You have reached this limit./OCPFQ_MAX_NUM_CHARS", v1, v2);
}

MSG_O* make_msg_OCPFQ_INVALID_CHAR(char v1, const char* v2) {
  return fill(make<MSG_O>(), 206021, "'%1!c!' is not a valid %2!s! character. Please enter a valid %2!s! character./OCPFQ_INVALID_CHAR", v1, v2);
}

MSG_O* make_msg_OCPFQ_POF_DATA_MISSING_INPUT_FILE() {
  return fill(make<MSG_O>(), 206022, "POF Data item missing input file/OCPFQ_POF_DATA_MISSING_INPUT_FILE");
}

MSG_O* make_msg_OCPFQ_DUPLICATE_DEVICE(const char* v1) {
  return fill(make<MSG_O>(), 206023, "Device name %1!s! already exists/OCPFQ_DUPLICATE_DEVICE", v1);
}

MSG_O* make_msg_OCPFQ_HEX_DATA_MISSING_INPUT_FILE() {
  return fill(make<MSG_O>(), 206024, "HEX Data item missing input file/OCPFQ_HEX_DATA_MISSING_INPUT_FILE");
}

MSG_O* make_msg_OCPFQ_MISSING_INPUT_FILES() {
  return fill(make<MSG_O>(), 206025, "No input file specified/OCPFQ_MISSING_INPUT_FILES");
}

MSG_O* make_msg_OCPFQ_CANT_ADD_RU_LU_SOF(const char* v1) {
  return fill(make<MSG_O>(), 206026, "%1!s! does not support remote update and local update/OCPFQ_CANT_ADD_RU_LU_SOF", v1);
}

MSG_O* make_msg_OCPFQ_CANT_USE_ENCRYPTION_WITH_COMPRESSION(const char* v1) {
  return fill(make<MSG_O>(), 206027, "Device %1!s! supports using either bitstream encryption or bitstream compression.  The Xandel II software is disabling bitstream compression and using bitstream encryption./OCPFQ_CANT_USE_ENCRYPTION_WITH_COMPRESSION", v1);
}

MSG_O* make_msg_OCPFQ_MISSING_FILE_IN_COF(const char* v1) {
  return fill(make<MSG_O>(), 206028, "Unable to load all the programming files specified in %1!s!. See the System tab of the Messages window for more details./OCPFQ_MISSING_FILE_IN_COF", v1);
}

MSG_O* make_msg_OCPFQ_TWO_PERCENT_NRB() {
  return fill(make<MSG_O>(), 206029, "You must reserve at least 2% of memory density for NAND flash reserved block/OCPFQ_TWO_PERCENT_NRB");
}

MSG_O* make_msg_OCPFQ_NAND_BOUNDARY_ERROR(const char* v1, std::uint32_t v2) {
  return fill(make<MSG_O>(), 206030, "%1!s! address %2!X! is not a valid block address./OCPFQ_NAND_BOUNDARY_ERROR", v1, v2);
}

MSG_O* make_msg_OCPFQ_NAND_OPTION_ERROR() {
  return fill(make<MSG_O>(), 206031, "Option bit address range cannot overlap with NAND flash reserved block address range./OCPFQ_NAND_OPTION_ERROR");
}

MSG_O* make_msg_OCPFQ_CANT_READ_INPUT_FILE(const char* v1, const char* v2) {
  return fill(make<MSG_O>(), 206032, "Cannot use file %1!s!: %2!s!/OCPFQ_CANT_READ_INPUT_FILE", v1, v2);
}

MSG_O* make_msg_OCPFQ_ENCRYPTION_KEYS_NOT_SET(const char* v1) {
  return fill(make<MSG_O>(), 206033, "Cannot encrypt %1!s!: its encryption keys could not be set up. See the System tab of the Messages window for more details./OCPFQ_ENCRYPTION_KEYS_NOT_SET", v1);
}

MSG_O* make_msg_OCPFQ_MISMATCH_ON_DEVICE_NAME(const char* v1, const char* v2) {
  return fill(make<MSG_O>(), 11571, "Found mismatched device name for MSF and SOF files. MSF: %1!s!, SOF: %2!s!/OCPFQ_MISMATCH_ON_DEVICE_NAME", v1, v2);
}

MSG_O* make_msg_OCPFQ_PR_REGION_OVERLAP_VERTICALLY_IN_SCRUB() {
  return fill(make<MSG_O>(), 11625, "Found Partial Reconfiguration regions vertically overlapped in SCRUB mode/OCPFQ_PR_REGION_OVERLAP_VERTICALLY_IN_SCRUB");
}

MSG_O* make_msg_OCPFQ_PR_COMPRESSION_NOT_SUPPORTED_WHEN_CVP_ENABLED_AND_PR_ENCRYPTION_DISABLED() {
  return fill(make<MSG_O>(), 11718, "Partial Reconfiguration compression feature is not supported when CvP feature is enabled and Partial Reconfiguration encryption feature is disabled/OCPFQ_PR_COMPRESSION_NOT_SUPPORTED_WHEN_CVP_ENABLED_AND_PR_ENCRYPTION_DISABLED");
}

MSG_O* make_msg_OCPFQ_PR_COMPRESSION_NOT_SUPPORTED() {
  return fill(make<MSG_O>(), 12271, "Cannot generate a Partial Reconfiguration bitstream with the Compression option enabled./OCPFQ_PR_COMPRESSION_NOT_SUPPORTED");
}

MSG_O* make_msg_OCPFQ_FAST_SPI_CLK_NOT_SUPPORTED_WITH_CVP_NVDS() {
  return fill(make<MSG_O>(), 11981, "File conversion is not allowed for internal active serial clock source that is greater than 12.5 MHz when you enable the CvP and non-volatile design security features/OCPFQ_FAST_SPI_CLK_NOT_SUPPORTED_WITH_CVP_NVDS");
}

MSG_O* make_msg_OCPFQ_EXT_SPI_CLK_NOT_SUPPORTED_WITH_CVP_DS() {
  return fill(make<MSG_O>(), 11980, "File conversion is not allowed for external active serial clock source when you enable the CvP and design security features/OCPFQ_EXT_SPI_CLK_NOT_SUPPORTED_WITH_CVP_DS");
}

MSG_O* make_msg_OCPFQ_FAST_SPI_CLK_WITH_CVP_DS() {
  return fill(make<MSG_O>(), 11983, "Volatile key programming mode is selected. File conversion is allowed. However, file conversion is not allowed if non-volatile programming mode is selected/OCPFQ_FAST_SPI_CLK_WITH_CVP_DS");
}

MSG_O* make_msg_OCPFQ_EKP_DEVICE_DIE_TYPE_MISMATCH() {
  return fill(make<MSG_O>(), 12318, "Failed to use the selected key programming file. Found device database mismatch between key programming file and the target device/OCPFQ_EKP_DEVICE_DIE_TYPE_MISMATCH");
}

MSG_O* make_msg_OCPFQ_EKP_MISSING_KEY_IV_DATA() {
  return fill(make<MSG_O>(), 12319, "Failed to use the selected key programming file. Missing key information to generate encrypted bitstream for Partial Reconfiguration design/OCPFQ_EKP_MISSING_KEY_IV_DATA");
}

MSG_O* make_msg_OCPFQ_DEV_NOT_SUPPORT_DECOMPRESSION_IN_THIS_CONFIGURATION_MODE(const char* v1) {
  return fill(make<MSG_O>(), 12315, "Decompression feature is not supported in AS and FPP configuration scheme for device(s): %1!s!. The decompression feature is disabled automatically/OCPFQ_DEV_NOT_SUPPORT_DECOMPRESSION_IN_THIS_CONFIGURATION_MODE", v1);
}

MSG_O* make_msg_OCPFQ_MISSING_MERGE_INPUT_FILES() {
  return fill(make<MSG_O>(), 12403, "You must specify two or more data input files/OCPFQ_MISSING_MERGE_INPUT_FILES");
}

MSG_O* make_msg_OCPFQ_COF_LOADED_WITH_CREATE_CVP_FILE_DISABLED() {
  return fill(make<MSG_O>(), 14899, "Current design SOF does not support CvP. Unable to enable \"Create CvP Files\" checkbox. See the System tab of the Messages window for more details./OCPFQ_COF_LOADED_WITH_CREATE_CVP_FILE_DISABLED");
}

MSG_O* make_msg_OCPFQ_EXTRA_KEY() {
  return fill(make<MSG_O>(), 14909, "Key2 will be ignored as device only supports one encryption key./OCPFQ_EXTRA_KEY");
}

MSG_O* make_msg_OCPFQ_SETUP_KEY_FAILED() {
  return fill(make<MSG_O>(), 14574, "Failed to setup encryption keys. See the System tab of the Messages window for more details./OCPFQ_SETUP_KEY_FAILED");
}

MSG_YN* make_msg_YNCPFQ_OVERWRITE_PROGRAMMING_FILE(const char* v1) {
  return fill(make<MSG_YN>(), 206001, "Programming File %1!s! already exists. Do you want to overwrite file?/YNCPFQ_OVERWRITE_PROGRAMMING_FILE", v1);
}

MSG_E* make_msg_ECPFQ_KEY_NOT_FOUND(const char* v1, const char* v2) {
  return fill(make<MSG_E>(), 14570, "File %1!s! does not contain key %2!s!. /ECPFQ_KEY_NOT_FOUND", v1, v2);
}

MSG_E* make_msg_ECPFQ_MISSING_KEY(const char* v1) {
  return fill(make<MSG_E>(), 14907, "%1!s! not found. /ECPFQ_MISSING_KEY", v1);
}

MSG_E* make_msg_ECPFQ_FILE_IO_ERROR(const char* v1) {
  return fill(make<MSG_E>(), 14573, "File name \"%1!s!\" does not exist/ECPFQ_FILE_IO_ERROR", v1);
}

MSG_I* make_msg_ICPFQ_SPI_CLK_RESTRICTION() {
  if (is_suppressed(11988)) return make<MSG_I_NULL>();
  return fill(make<MSG_I>(), 11988, "Current design is compliant. File conversion is allowed. However, file conversion is not allowed for internal active serial clock source greater than 12.5 MHz when you enable the CvP and non-volatile design security features/ICPFQ_SPI_CLK_RESTRICTION");
}

MSG_W* make_msg_WCPFQ_COF_CVP_NOT_ENABLED_IN_SOF() {
  if (is_suppressed(14898)) return make<MSG_W_NULL>();
  return fill(make<MSG_W>(), 14898, "Create CvP files option is enabled in the specified Conversion Setup File. However, this option will be disabled as the current SOF file loaded does not have CvP feature enabled./WCPFQ_COF_CVP_NOT_ENABLED_IN_SOF");
}
