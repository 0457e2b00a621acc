// Messages of the conversion window.
//
// One factory per message: make_msg_<help id> builds a new message object
// (allocated under the module "CPFQ") with its number and its text filled
// from the values, in the order of the placeholder numbers (a number used
// twice is passed once).  The caller shows a prompt (MSG_O / MSG_YN: the
// answer 6 means yes) or posts the message, and deletes it.  The info
// 11988 and the warning 14898 come back as null messages, which post
// nothing, while the default message index suppresses their numbers.
#pragma once

#include <cstdint>

#include "core_msg.h"

MSG_O* make_msg_OCPFQ_CANT_SAVE_FILE(const char* v1);  // 206000
MSG_O* make_msg_OCPFQ_NO_SELECTION_FOR_NEW_FILE();  // 206002
MSG_O* make_msg_OCPFQ_UNRECOGNIZED_FILE_FORMAT();  // 206003
MSG_O* make_msg_OCPFQ_UNSUPPORT_TOP_BOOT_DATA();  // 206004
MSG_O* make_msg_OCPFQ_UNSUPPORT_MULTIPLE_HEX_FILES(const char* v1);  // 206005
MSG_O* make_msg_OCPFQ_NEW_FORMAT(const char* v1);  // 206006
MSG_O* make_msg_OCPFQ_COF_SUCCESSFULLY_SAVED(const char* v1);  // 206007
MSG_O* make_msg_OCPFQ_NO_FILE_NAME();  // 206008
MSG_O* make_msg_OCPFQ_CANT_ADD_SOF_FILE(const char* v1);  // 206009
MSG_O* make_msg_OCPFQ_UNKNOWN_DEVICE(const char* v1);  // 206010
MSG_O* make_msg_OCPFQ_CANNOT_LOAD_RPD_POF();  // 206011
MSG_O* make_msg_OCPFQ_MISSING_KPF();  // 206012
MSG_O* make_msg_OCPFQ_MISMATCH_KEYS();  // 206013
MSG_O* make_msg_OCPFQ_USE_KEYPAD();  // 206014
MSG_O* make_msg_OCPFQ_COF_SUCCESSFULLY_GENERATED(const char* v1);  // 206015
MSG_O* make_msg_OCPFQ_COF_FAILURE(const char* v1);  // 206016
// The same with the reason the programming-file library gave (none: as
// above).
MSG_O* make_msg_OCPFQ_COF_FAILURE(const char* v1, const char* why);  // 206016
MSG_O* make_msg_OCPFQ_INVALID_KEY(const char* v1, const char* v2);  // 206017
MSG_O* make_msg_OCPFQ_LONGER_KEY(const char* v1, const char* v2, int v3, int v4);  // 206018
MSG_O* make_msg_OCPFQ_SHORTER_KEY(const char* v1, const char* v2);  // 206019
MSG_O* make_msg_OCPFQ_MAX_NUM_CHARS(int v1, int v2);  // 206020
MSG_O* make_msg_OCPFQ_INVALID_CHAR(char v1, const char* v2);  // 206021
MSG_O* make_msg_OCPFQ_POF_DATA_MISSING_INPUT_FILE();  // 206022
MSG_O* make_msg_OCPFQ_DUPLICATE_DEVICE(const char* v1);  // 206023
MSG_O* make_msg_OCPFQ_HEX_DATA_MISSING_INPUT_FILE();  // 206024
MSG_O* make_msg_OCPFQ_MISSING_INPUT_FILES();  // 206025
MSG_O* make_msg_OCPFQ_CANT_ADD_RU_LU_SOF(const char* v1);  // 206026
MSG_O* make_msg_OCPFQ_CANT_USE_ENCRYPTION_WITH_COMPRESSION(const char* v1);  // 206027
MSG_O* make_msg_OCPFQ_MISSING_FILE_IN_COF(const char* v1);  // 206028
MSG_O* make_msg_OCPFQ_TWO_PERCENT_NRB();  // 206029
MSG_O* make_msg_OCPFQ_NAND_BOUNDARY_ERROR(const char* v1, std::uint32_t v2);  // 206030
MSG_O* make_msg_OCPFQ_NAND_OPTION_ERROR();  // 206031
MSG_O* make_msg_OCPFQ_CANT_READ_INPUT_FILE(const char* v1, const char* v2);  // 206032
MSG_O* make_msg_OCPFQ_ENCRYPTION_KEYS_NOT_SET(const char* v1);  // 206033
MSG_O* make_msg_OCPFQ_MISMATCH_ON_DEVICE_NAME(const char* v1, const char* v2);  // 11571
MSG_O* make_msg_OCPFQ_PR_REGION_OVERLAP_VERTICALLY_IN_SCRUB();  // 11625
MSG_O* make_msg_OCPFQ_PR_COMPRESSION_NOT_SUPPORTED_WHEN_CVP_ENABLED_AND_PR_ENCRYPTION_DISABLED();  // 11718
MSG_O* make_msg_OCPFQ_PR_COMPRESSION_NOT_SUPPORTED();  // 12271
MSG_O* make_msg_OCPFQ_FAST_SPI_CLK_NOT_SUPPORTED_WITH_CVP_NVDS();  // 11981
MSG_O* make_msg_OCPFQ_EXT_SPI_CLK_NOT_SUPPORTED_WITH_CVP_DS();  // 11980
MSG_O* make_msg_OCPFQ_FAST_SPI_CLK_WITH_CVP_DS();  // 11983
MSG_O* make_msg_OCPFQ_EKP_DEVICE_DIE_TYPE_MISMATCH();  // 12318
MSG_O* make_msg_OCPFQ_EKP_MISSING_KEY_IV_DATA();  // 12319
MSG_O* make_msg_OCPFQ_DEV_NOT_SUPPORT_DECOMPRESSION_IN_THIS_CONFIGURATION_MODE(const char* v1);  // 12315
MSG_O* make_msg_OCPFQ_MISSING_MERGE_INPUT_FILES();  // 12403
MSG_O* make_msg_OCPFQ_COF_LOADED_WITH_CREATE_CVP_FILE_DISABLED();  // 14899
MSG_O* make_msg_OCPFQ_EXTRA_KEY();  // 14909
MSG_O* make_msg_OCPFQ_SETUP_KEY_FAILED();  // 14574
MSG_YN* make_msg_YNCPFQ_OVERWRITE_PROGRAMMING_FILE(const char* v1);  // 206001
MSG_E* make_msg_ECPFQ_KEY_NOT_FOUND(const char* v1, const char* v2);  // 14570
MSG_E* make_msg_ECPFQ_MISSING_KEY(const char* v1);  // 14907
MSG_E* make_msg_ECPFQ_FILE_IO_ERROR(const char* v1);  // 14573
MSG_I* make_msg_ICPFQ_SPI_CLK_RESTRICTION();  // 11988
MSG_W* make_msg_WCPFQ_COF_CVP_NOT_ENABLED_IN_SOF();  // 14898

// The five posted message numbers registered while the library is loaded,
// with their types (0 error, 1 info, 2 warning), in registration order.
constexpr int CPFQ_N_REGISTERED_MSGS = 5;
extern const MSG_ID_TYPE CPFQ_REGISTERED_MSGS[CPFQ_N_REGISTERED_MSGS];
