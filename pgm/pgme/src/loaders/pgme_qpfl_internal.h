// Shared constants and helpers of the quad-SPI flash loader's source files.
#pragma once

#include <cstdint>

#include "core_msg.h"
#include "pgme_common.h"

namespace pgme_qpfl {

constexpr const char* kQpflSource = "pgm/pgme/pgme_qpfl_algorithm";
constexpr std::uint32_t kQpflAll = pgme::kAllOnes;
constexpr std::uint32_t kCommandFrameBits = 49;
constexpr std::uint32_t kPageFrameBits = 268;
constexpr std::uint32_t kFrameBytes = 33;

// Loader instructions.
enum : std::uint32_t {
  kLoaderReset = 0,
  kLoaderControl = 1,
  kFirstPass = 2,
  kSecond1Byte = 3,
  kSecond3Bytes = 4,
  kSecond5Bytes = 5,
  kPageFirst = 8,
  kCompareStart = 9,
  kIdle = 16,
  kSecond2Bytes = 19,
  kSecond4Bytes = 20,
  kSecondId = 21,
  kPageNext = 24,
  kCompareRead = 25,
  kPinWords = 250,
  kLeave = 255,
};

inline constexpr auto& post_qpfl = pgme_post;
[[noreturn]] void internal_error_qpfl(const char* condition, int line);
std::uint64_t now_s_qpfl();

}  // namespace pgme_qpfl
