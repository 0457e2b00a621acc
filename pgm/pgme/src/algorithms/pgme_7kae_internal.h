// Constants and helpers shared by the two sources of the Dovra 7000AE
// algorithm.
#pragma once

#include <cstdint>

#include "pgm_chain_element.h"
#include "pgme_common.h"

namespace pgme_7kae {

constexpr const char* k7kaeSource = "pgm/pgme/pgme_7kae_algorithm";
// Row images, silicon-ID bytes, security and done words: 256 words each.
constexpr std::uint32_t kImageWords = 256;
// Scan buffers of a row and of an address.
constexpr std::uint32_t kMaxRowBits = 4096;
constexpr std::uint32_t kMaxAddressBits = 320;
// Operation-mask bit that asks for the ISP clamp.
constexpr std::uint32_t kIspClampRequest = 0x40;

// Instruction indices.
constexpr PGM_INSTR_NAME kInstrSample = 1;
constexpr PGM_INSTR_NAME kInstrEnterIsp = 4;
constexpr PGM_INSTR_NAME kInstrLeaveIsp = 6;
constexpr PGM_INSTR_NAME k7kaeInstrAddress = 9;
constexpr PGM_INSTR_NAME kInstrBulkErase = 10;
constexpr PGM_INSTR_NAME kInstrProgramPulse = 11;
constexpr PGM_INSTR_NAME kInstrRowData = 14;

[[noreturn]] void internal_error_7kae(const char* condition, int line);
// Geometry of the element's selected variant (null without one) and the
// length of its row scan.
const PGMIO_ROW_GEOMETRY* geometry(const PGM_CHAIN_ELEMENT* element);
std::uint32_t row_bits(const PGM_CHAIN_ELEMENT* element);

}  // namespace pgme_7kae
