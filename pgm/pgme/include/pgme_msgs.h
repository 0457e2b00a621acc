// Messages of the programming engine.
//
// One factory per message: make_msg_<identifier> builds a new message object
// (allocated under the module "PGME") with its number and text, ready for
// posting.  The caller posts it and deletes it at once; a prompt is shown
// with MSG_O::prompt and deleted.  Info and warning factories return a null
// message (MSG_I_NULL / MSG_W_NULL) when the default message index
// suppresses the number; error and prompt factories always build.
#pragma once

#include <cstdint>

#include "core_msg.h"

// Module tag of the engine's memory blocks and messages.
#define PGME_MODULE "PGME"

MSG_E* make_msg_EPGME_JAM_DEVICE_VERIFY_ERROR();                                             // 209000
MSG_E* make_msg_EPGME_JAM_DEVICE_IDCODE_ERROR();                                             // 209001
MSG_E* make_msg_EPGME_JAM_DEVICE_BLANK_CHECK_ERROR();                                        // 209002
MSG_E* make_msg_EPGME_PROCESSING_ERROR(const char* v1);                                      // 209004
MSG_I* make_msg_IPGME_JBI_MESSAGE(const char* v1);                                           // 209005
MSG_I* make_msg_IPGME_JBI_DUMMY_MESSAGE(const char* v1);                                     // 209006
MSG_I* make_msg_IPGME_CONFIGURATION_SUCCEEDED(int v1);                                       // 209007
MSG_E* make_msg_EPGME_CONFIGURATION_FAILED();                                                // 209008
MSG_E* make_msg_EPGME_PASSIVESERIAL_NODATASENT();                                            // 209009
MSG_E* make_msg_EPGME_PASSIVESERIAL_FAILED(int v1);                                          // 209010
MSG_I* make_msg_IPGME_OPERATION_SUCCEEDED();                                                 // 209011
MSG_E* make_msg_EPGME_OPERATION_FAILED();                                                    // 209012
MSG_E* make_msg_EPGME_CONDONE_ERROR();                                                       // 209013
MSG_E* make_msg_EPGME_DEVICE_CONDONE_ERROR(int v1);                                          // 209014
MSG_E* make_msg_EPGME_DEVICE_IDCODE_ERROR(int v1, const char* v2, const char* v3);           // 209015
MSG_I* make_msg_IPGME_JTAG_CONFIG_STARTED(int v1);                                           // 209016
MSG_I* make_msg_IPGME_DISPLAY_IDCODE(int v1, const char* v2);                                // 209017
MSG_I* make_msg_IPGME_DISPLAY_SIID(int v1, const char* v2);                                  // 209018
MSG_I* make_msg_IPGME_PERFORMING_BLANK_CHECK();                                              // 209019
MSG_I* make_msg_IPGME_PERFORMING_BLANK_CHECK_ON_DEVICE(int v1);                              // 209020
MSG_I* make_msg_IPGME_PERFORMING_VERIFY(const char* v1);                                     // 209021
MSG_I* make_msg_IPGME_PERFORMING_VERIFY_ON_DEVICE(const char* v1, int v2);                   // 209022
MSG_I* make_msg_IPGME_PERFORMING_PROGRAM();                                                  // 209023
MSG_I* make_msg_IPGME_PERFORMING_PROGRAM_ON_DEVICE(int v1);                                  // 209024
MSG_E* make_msg_EPGME_DEVICE_SIID_ERROR(int v1);                                             // 209025
MSG_E* make_msg_EPGME_DEVICE_BLANK_CHECK_ERROR(int v1);                                      // 209026
MSG_E* make_msg_EPGME_DEVICE_VERIFY_ERROR(int v1);                                           // 209027
MSG_I* make_msg_IPGME_OPERATION_CANCELLED();                                                 // 209028
MSG_E* make_msg_EPGME_TRACEWELL_OPEN_PROGRAMMER_FAILURE();                                   // 209029
MSG_E* make_msg_EPGME_HARDWARE_UNAVAILABLE(const char* v1);                                  // 209030
MSG_E* make_msg_EPGME_CHAIN_LENGTH_MISMATCH(int v1, int v2);                                 // 209031
MSG_E* make_msg_EPGME_OUT_OF_MEMORY();                                                       // 209032
MSG_I* make_msg_IPGME_SERVER_ERROR();                                                        // 209033
MSG_E* make_msg_EPGME_NET_DOWN();                                                            // 209034
MSG_E* make_msg_EPGME_CHAIN_IN_USE();                                                        // 209035
MSG_E* make_msg_EPGME_UNKNOWN_HARDWARE();                                                    // 209036
MSG_E* make_msg_EPGME_SERVER_HARDWARE_UNAVAILABLE();                                         // 209037
MSG_I* make_msg_IPGME_PERFORMING_EXAMINE();                                                  // 209038
MSG_I* make_msg_IPGME_PERFORMING_EXAMINE_ON_DEVICE(int v1);                                  // 209039
MSG_E* make_msg_EPGME_BAD_JTAG_CHAIN();                                                      // 209040
MSG_E* make_msg_EPGME_PORT_IN_USE();                                                         // 209041
MSG_E* make_msg_EPGME_DEVICE_IN_USE(const char* v1);                                         // 209042
MSG_I* make_msg_IPGME_PERFORMING_ERASE_ON_DEVICE(int v1);                                    // 209043
MSG_I* make_msg_IPGME_PERFORMING_ERASE(const char* v1);                                      // 209044
MSG_E* make_msg_EPGME_BACKWARDS_CHECK_ERROR();                                               // 209045
MSG_E* make_msg_EPGME_WRONG_ADAPTER_ERROR(const char* v1);                                   // 209046
MSG_E* make_msg_EPGME_UNSUPPORTED_ADAPTER();                                                 // 209047
MSG_E* make_msg_EPGME_OPERATION_FAILED_FOR_DEVICE(const char* v1, int v2);                   // 209048
MSG_E* make_msg_EPGME_SOCKET_EMPTY();                                                        // 209050
MSG_E* make_msg_EPGME_MULTIPLE_DEVICES();                                                    // 209051
MSG_E* make_msg_EPGME_NOT_RESPONDING();                                                      // 209052
MSG_E* make_msg_EPGME_UNEXPECTED_ERROR(int v1);                                              // 209053
MSG_E* make_msg_EPGME_UNSUPPORTED_COMPATIBILTY_MODE(const char* v1, const char* v2);         // 209054
MSG_E* make_msg_EPGME_MULTIPLE_CHAINS();                                                     // 209055
MSG_E* make_msg_EPGME_PASSIVESERIAL_FAILED_INDEX(int v1);                                    // 209056
MSG_E* make_msg_EPGME_MUTLIPLE_EXAMINE();                                                    // 209057
MSG_E* make_msg_EPGME_FAILED_CONTINUITY();                                                   // 209058
MSG_I* make_msg_IPGME_PROG_START_TIME(const char* v1);                                       // 209060
MSG_I* make_msg_IPGME_PROG_END_TIME(const char* v1);                                         // 209061
MSG_E* make_msg_EPGME_SFL_NOT_FOUND(int v1);                                                 // 209062
MSG_E* make_msg_EPGME_FLASH_ACCESS_TIME_OUT();                                               // 209064
MSG_E* make_msg_EPGME_UNABLE_TO_DEFINE_NO_IDCODE_DEVICE(const char* v1, int v2, int v3);     // 209065
MSG_E* make_msg_EPGME_UNKNOWN_JTAG_IR_LENGTH(const char* v1, int v2);                        // 209066
MSG_E* make_msg_EPGME_CFI_IP_SIZE_MISMATCH(int v1, int v2);                                  // 209067
MSG_E* make_msg_EPGME_CFI_POF_SIZE_MISMATCH(int v1, int v2);                                 // 209068
MSG_E* make_msg_EPGME_IP_POF_SIZE_MISMATCH(int v1, int v2);                                  // 209069
MSG_W* make_msg_WPGME_WARN_CFI_IP_SIZE_MISMATCH(int v1, int v2, int v3);                     // 209070
MSG_I* make_msg_IPGME_PERFORMING_KEY_SECURE_PROGRAM_ON_DEVICE(const char* v1, int v2);       // 209071
MSG_E* make_msg_EPGME_SFL_VERSION_INCONSISTENCE();                                           // 209072
MSG_E* make_msg_EPGME_PGME_SRAM_DEVICE_TOO_LARGE(const char* v1, int v2);                    // 209073
MSG_W* make_msg_WPGME_PGME_SPI_SPECIAL_SUPPORT(int v1, int v2, int v3);                      // 209074
MSG_E* make_msg_EPGME_SFL_GRANTED_FAILED(int v1);                                            // 209075
MSG_O* make_msg_OPGME_SFL_CANT_PROGRAM_UNKNOWN_DEVICE_CHAIN();                               // 209076
MSG_E* make_msg_EPGME_SECTOR_PROTECT_ERROR();                                                // 209077
MSG_W* make_msg_WPGME_WARN_POF_SIZE_IS_SMALLER_THAN_CFI_FLASH_SIZE(int v1, int v2, int v3);  // 209078
MSG_E* make_msg_EPGME_QPFL_POF_SIZE_MISMATCH(int v1, int v2);                                // 209079
MSG_E* make_msg_EPGME_INCOMPATIBLE_SFL_IP(int v1, int v2);                                   // 209080
MSG_E* make_msg_EPGME_HARDWARE_IS_DISABLED();                                                // 11098
MSG_E* make_msg_EPGME_DRUMLOW_GALDRIM_ERROR(int v1);                                         // 11504
MSG_E* make_msg_EPGME_DEVICE_SLD_ERROR(int v1);                                              // 11708
MSG_E* make_msg_EPGME_PR_ACCESS_TIMEOUT();                                                   // 12872
MSG_I* make_msg_IPGME_PR_MESSAGE(const char* v1);                                            // 12895
MSG_E* make_msg_EPGME_PR_IP_NOT_IN_CHAIN();                                                  // 12896
MSG_E* make_msg_EPGME_PR_ERROR_MESSAGE(const char* v1);                                      // 12897
MSG_I* make_msg_IPGME_PARTIAL_RECONFIG_STARTED(int v1);                                      // 12898
