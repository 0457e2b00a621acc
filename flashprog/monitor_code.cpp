// Monitor code tables.
#include "monitor_code.h"

namespace {

// Entry words 1 to 3 of every monitor: two no-operations and a branch to
// the body at word 12.
template <std::size_t N> constexpr MONITOR_WORDS<N> monitor(uint32_t identity) {
  MONITOR_WORDS<N> m{};
  for (std::size_t i = 0; i < N; ++i) m.w[i] = MONITOR_NOP;
  m.w[0] = identity;
  m.w[3] = 0x00000006;
  // Last word: branch back to the entry.
  m.w[N - 1] = ((uint32_t(-int32_t(N) + 7) << 8) & 0x3FFF00) | 6;
  return m;
}

constexpr MONITOR_WORDS<189> base() {
  MONITOR_WORDS<189> m = monitor<189>(MONITOR_ID_BASE);
  m.w[182] = 0x00000006;  // branch, aimed at word 53 by the patch
  return m;
}

constexpr MONITOR_WORDS<134> alt() {
  MONITOR_WORDS<134> m = monitor<134>(MONITOR_ID_ALT);
  // Loads whose offsets the patch fills in (low 22 bits 0x17).
  m.w[68] = 0x10800017;
  m.w[75] = 0x10C00017;
  m.w[76] = 0x11000017;
  m.w[78] = 0x11400017;
  m.w[80] = 0x11800017;
  return m;
}

template <std::size_t N> constexpr MONITOR_WORDS<N> flash(uint32_t identity, std::size_t patch) {
  MONITOR_WORDS<N> m = monitor<N>(identity);
  m.w[patch] = 0;  // filled in before installation
  return m;
}

constexpr MONITOR_WORDS<93> kfds() {
  MONITOR_WORDS<93> m = monitor<93>(MONITOR_ID_KFDS);
  // Accesses to the SPI controller's registers, offsets 0 to 0x18.
  for (uint32_t i = 0; i < 7; ++i) m.w[20 + i] = 0xA0000035 | (i * 4) << 6;
  return m;
}

} // namespace

const MONITOR_WORDS<189> monitor_base_code = base();
const MONITOR_WORDS<6> monitor_base_bret = {{MONITOR_NOP, MONITOR_NOP, MONITOR_NOP, MONITOR_NOP, 0x0001303A,
                                             0x003FFC06}};
const MONITOR_WORDS<134> monitor_alt_code = alt();
const MONITOR_WORDS<84> monitor_intel_8_code = flash<84>(MONITOR_ID_INTEL_8, 83);
const MONITOR_WORDS<84> monitor_intel_16_code = flash<84>(MONITOR_ID_INTEL_16, 83);
const MONITOR_WORDS<84> monitor_intel_32_code = flash<84>(MONITOR_ID_INTEL_32, 83);
const MONITOR_WORDS<84> monitor_intel_1616_code = flash<84>(MONITOR_ID_INTEL_1616, 83);
const MONITOR_WORDS<98> monitor_amd_8_code = flash<98>(MONITOR_ID_AMD_8, 97);
const MONITOR_WORDS<98> monitor_amd_16_code = flash<98>(MONITOR_ID_AMD_16, 97);
const MONITOR_WORDS<98> monitor_amd_32_code = flash<98>(MONITOR_ID_AMD_32, 97);
const MONITOR_WORDS<116> monitor_amd_8_mw_code = flash<116>(MONITOR_ID_AMD_8_MW, 115);
const MONITOR_WORDS<116> monitor_amd_16_mw_code = flash<116>(MONITOR_ID_AMD_16_MW, 115);
const MONITOR_WORDS<116> monitor_amd_32_mw_code = flash<116>(MONITOR_ID_AMD_32_MW, 115);
const MONITOR_WORDS<43> monitor_intel_cal_code = monitor<43>(MONITOR_ID_INTEL_CAL);
const MONITOR_WORDS<92> monitor_cksum_code = monitor<92>(MONITOR_ID_CKSUM);
const MONITOR_WORDS<93> monitor_kfds_code = kfds();

const uint32_t monitor_base_initial_command[2] = {0, 0x8008};
const uint32_t monitor_zero_command[4] = {0, 0, 0, 0};
const uint32_t monitor_final_command_2[2] = {0, 2};
const uint32_t monitor_final_command_3[3] = {0, 0, 2};
const uint32_t monitor_final_command_4[4] = {0, 0, 0, 2};

// Index:                                  15   16    17    18    19    20    21    22    23    24  (25)  26
const uint32_t monitor_intel_registers[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                              0, 0xFF, 0x60, 0xD0, 0x40, 0x20, 0x50, 0x70, 0x90, 0x80, 0, 0x3A};
const uint32_t monitor_intel_1616_registers[32] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00FF00FF, 0x00600060, 0x00D000D0, 0x00400040,
    0x00200020, 0x00500050, 0x00700070, 0x00900090, 0x00800080, 0, 0x003A003A};
const uint32_t monitor_amd_8_registers[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                              0, 0xF0, 0x55, 0xAA, 0x80, 0x30, 0xA0, 0, 0xAAAA, 0x5555};
const uint32_t monitor_amd_16_registers[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                               0, 0xF0, 0x55, 0xAA, 0x80, 0x30, 0xA0, 0, 0xAAAA, 0x5554};
const uint32_t monitor_amd_32_registers[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                               0, 0xF0, 0x55, 0xAA, 0x80, 0x30, 0xA0, 0, 0xAAA8, 0x5554};
const uint32_t monitor_amd_8_mw_registers[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                 1, 0xF0, 0x55, 0xAA, 0x80, 0x30, 0x25, 0x29, 0xAAAA, 0x5555};
const uint32_t monitor_amd_16_mw_registers[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                  1, 0xF0, 0x55, 0xAA, 0x80, 0x30, 0x25, 0x29, 0xAAAA, 0x5554};
const uint32_t monitor_amd_32_mw_registers[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                  1, 0xF0, 0x55, 0xAA, 0x80, 0x30, 0x25, 0x29, 0xAAA8, 0x5554};

const uint32_t monitor_base_params[5] = {47, 182, 53, 0, 2};
const uint32_t monitor_alt_params[5] = {68, 75, 76, 78, 80};
const uint32_t monitor_intel_params[1] = {83};
const uint32_t monitor_amd_params[1] = {97};
const uint32_t monitor_amd_mw_params[1] = {115};
const uint32_t monitor_kfds_params[3] = {93, 0, 2};
