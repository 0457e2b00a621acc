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
  PGM_INSTR_COUNT = 43,
};

constexpr std::uint32_t PGM_INSTR_NO_CODE = 0x3FF;
constexpr std::uint32_t PGM_INSTR_DEFAULT_IR_LENGTH = 10;

// Default code of an instruction name (PGM_INSTR_NO_CODE past the table).
std::uint32_t pgm_default_instruction_code(PGM_INSTR_NAME name);
