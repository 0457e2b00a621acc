// Code words of the monitor programs that run in the debug node's memory.
//
// These are not machine code of a real processor: each table has the size,
// entry, areas and patch points that the host relies on, and its word 0 is
// an identity word by which the simulated target recognises the monitor
// and carries out its mailbox commands.
#ifndef MONITOR_CODE_H
#define MONITOR_CODE_H

#include <cstddef>
#include <cstdint>

template <std::size_t N> struct MONITOR_WORDS {
  uint32_t w[N];
};

// The no-operation word and the break instruction (code in bits 6 to 10).
const uint32_t MONITOR_NOP = 0x0001883A;
const uint32_t BREAK_INSTRUCTION = 0x003DA03A;

// Identity words.
enum : uint32_t {
  MONITOR_ID_BASE = 0x0DB60001,
  MONITOR_ID_ALT = 0x0DB60002,
  MONITOR_ID_INTEL_8 = 0x0DB60010,
  MONITOR_ID_INTEL_16 = 0x0DB60011,
  MONITOR_ID_INTEL_32 = 0x0DB60012,
  MONITOR_ID_INTEL_1616 = 0x0DB60013,
  MONITOR_ID_AMD_8 = 0x0DB60020,
  MONITOR_ID_AMD_16 = 0x0DB60021,
  MONITOR_ID_AMD_32 = 0x0DB60022,
  MONITOR_ID_AMD_8_MW = 0x0DB60028,
  MONITOR_ID_AMD_16_MW = 0x0DB60029,
  MONITOR_ID_AMD_32_MW = 0x0DB6002A,
  MONITOR_ID_INTEL_CAL = 0x0DB60030,
  MONITOR_ID_CKSUM = 0x0DB60040,
  MONITOR_ID_KFDS = 0x0DB60050,
};

extern const MONITOR_WORDS<189> monitor_base_code;
extern const MONITOR_WORDS<6> monitor_base_bret;
extern const MONITOR_WORDS<134> monitor_alt_code;
extern const MONITOR_WORDS<84> monitor_intel_8_code, monitor_intel_16_code, monitor_intel_32_code,
    monitor_intel_1616_code;
extern const MONITOR_WORDS<98> monitor_amd_8_code, monitor_amd_16_code, monitor_amd_32_code;
extern const MONITOR_WORDS<116> monitor_amd_8_mw_code, monitor_amd_16_mw_code, monitor_amd_32_mw_code;
extern const MONITOR_WORDS<43> monitor_intel_cal_code;
extern const MONITOR_WORDS<92> monitor_cksum_code;
extern const MONITOR_WORDS<93> monitor_kfds_code;

// Mailbox contents written at installation and at removal.
extern const uint32_t monitor_base_initial_command[2];
extern const uint32_t monitor_zero_command[4];
extern const uint32_t monitor_final_command_2[2];
extern const uint32_t monitor_final_command_3[3];
extern const uint32_t monitor_final_command_4[4];

// Register values the flash monitors expect (32 words each).
extern const uint32_t monitor_intel_registers[32];
extern const uint32_t monitor_intel_1616_registers[32];
extern const uint32_t monitor_amd_8_registers[32];
extern const uint32_t monitor_amd_16_registers[32];
extern const uint32_t monitor_amd_32_registers[32];
extern const uint32_t monitor_amd_8_mw_registers[32];
extern const uint32_t monitor_amd_16_mw_registers[32];
extern const uint32_t monitor_amd_32_mw_registers[32];

// Patch points of the monitors.
extern const uint32_t monitor_base_params[5];
extern const uint32_t monitor_alt_params[5];
extern const uint32_t monitor_intel_params[1];
extern const uint32_t monitor_amd_params[1];
extern const uint32_t monitor_amd_mw_params[1];
extern const uint32_t monitor_kfds_params[3];

#endif
