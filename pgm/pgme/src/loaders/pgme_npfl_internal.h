// Constants and small helpers that the parts of the NAND flash loader share
// (class and node commands, bad-block table and ECC, erase, program and
// read-back).
#pragma once

#include <cstdint>
#include <string>

#include "pgme_common.h"
#include "pgme_pfl_internal.h"

namespace pgme_npfl {

inline constexpr const char* kNpflSource = "pgm/pgme/pgme_npfl_algorithm";
inline constexpr std::uint32_t kNpflAll = pgme::kAllOnes;
inline constexpr std::uint32_t kNandFamily = 33;
inline constexpr std::uint32_t kSmallPageWaitUs = 15;
inline constexpr std::uint32_t kHeaderComplete = 0xA101;
inline constexpr std::uint32_t kHeaderPartial = 0xA100;
inline constexpr std::uint32_t kSecondTablePage = 16;

// Node instructions (low bits; the node gets 0x10 OR them).
inline constexpr std::uint32_t kRelease = 0;
inline constexpr std::uint32_t kAccess = 1;
inline constexpr std::uint32_t kDataIn = 2;
inline constexpr std::uint32_t kDataOut = 3;
inline constexpr std::uint32_t kCommand = 4;
inline constexpr std::uint32_t kAddress = 5;
inline constexpr std::uint32_t kHeader = 6;

// Chain-element flags.
inline constexpr std::uint32_t kLoaderFlag = PGM_FLAG_NPFL_FOUND;
inline constexpr std::uint32_t kFlashFlag = PGM_FLAG_NPFL_READBACK;

using pgme_pfl::format;
using pgme_pfl::post_pfl;

[[noreturn]] void internal_error_npfl(const char* text, int line);
// A programming-status message.
void status_message(const std::string& text);

}  // namespace pgme_npfl
