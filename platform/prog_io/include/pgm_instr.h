// Instruction names of JTAG devices and their codes.
//
// The programming algorithms name device instructions by number
// (PGM_INSTR_NAME, 0 to 42); a device's PGM_JTAG_INFO turns a name into
// the device's instruction code.  The table below gives the default
// 10-bit codes of this library; a device may override any of them, and
// PGM_INSTR_NO_CODE (all ones in 10 bits) marks a name the device does not
// implement.  Simulated devices read the same table.
//
//  name  role                                   code
//   0    BYPASS (only its length is used)       0x3FF (all ones)
//   1    SAMPLE / PRELOAD                       0x005
//   2    IDCODE                                 0x006
//   3    EXTEST                                 0x00F
//   4    CLAMP                                  0x00A
//   5    silicon-id read select                 0x00D
//   9    address shift                          0x010
//  11    configuration data                     0x002
//  13    erase                                  0x0F2
//  14    read                                   0x011
//  15    configuration status                   0x00B
//  16    program                                0x0F4
//  17    verify                                 0x0F5
//  18    start-up                               0x003
//  21    halt-on-chip / IOCSR preload           0x013
//  22    USER1: data access to a hub node       0x00E
//  23    USER0: write of the hub's IR field     0x00C
//  24    ISC enable                             0x2CC
//  25    ISC disable                            0x201
//  27    loader release / key block reload      0x03B
//  28    key block: fuse program                0x03C
//  29    key block: non-volatile key enable     0x03D
//  30    key block: non-volatile key            0x03E
//  31    key block: volatile key                0x03F
//  32    key block: key status                  0x040
//  33    key block: secure non-volatile key     0x041
//  34    key block: secure volatile key         0x042
//  35    key block: secure fuse                 0x043
//  36    key block: key enable                  0x044
//  37    after a failed configuration           0x045
//  38    before configuration                   0x046
//  39    pre-configuration of flagged devices   0x047
//  any other name up to 42 (device-specific)    0x020 + name
#pragma once

#include <cstdint>

typedef std::uint32_t PGM_INSTR_NAME;

enum : PGM_INSTR_NAME {
  PGM_INSTR_BYPASS = 0,
  PGM_INSTR_SAMPLE = 1,
  PGM_INSTR_IDCODE = 2,
  PGM_INSTR_EXTEST = 3,
  PGM_INSTR_CONFIG_DATA = 11,
  PGM_INSTR_CONFIG_STATUS = 15,
  PGM_INSTR_STARTUP = 18,
  PGM_INSTR_HALT_ON_CHIP = 21,
  PGM_INSTR_USER1 = 22,
  PGM_INSTR_USER0 = 23,
  PGM_INSTR_ISC_ENABLE = 24,
  PGM_INSTR_ISC_DISABLE = 25,
  PGM_INSTR_LOADER_RELEASE = 27,
  PGM_INSTR_KEY_FUSE_PROGRAM = 28,
  PGM_INSTR_KEY_NV_ENABLE = 29,
  PGM_INSTR_KEY_NONVOLATILE = 30,
  PGM_INSTR_KEY_VOLATILE = 31,
  PGM_INSTR_KEY_STATUS = 32,
  PGM_INSTR_KEY_SECURE_NONVOLATILE = 33,
  PGM_INSTR_KEY_SECURE_VOLATILE = 34,
  PGM_INSTR_KEY_SECURE_FUSE = 35,
  PGM_INSTR_KEY_ENABLE = 36,
  PGM_INSTR_CONFIG_FAILED = 37,
  PGM_INSTR_PRE_CONFIG = 38,
  PGM_INSTR_PRE_CONFIG_DEVICE = 39,
  PGM_INSTR_COUNT = 43,
};

constexpr std::uint32_t PGM_INSTR_NO_CODE = 0x3FF;
constexpr std::uint32_t PGM_INSTR_DEFAULT_IR_LENGTH = 10;

// Default code of an instruction name (PGM_INSTR_NO_CODE past the table).
std::uint32_t pgm_default_instruction_code(PGM_INSTR_NAME name);
