// Shared constants and helpers of the serial flash loader's source files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core_msg.h"
#include "pgme_common.h"

namespace pgme_sfl {

constexpr const char* kSflSource = "pgm/pgme/pgme_sfl_algorithm";
constexpr std::uint32_t kAll = pgme::kAllOnes;
constexpr std::uint32_t k256Mbit = 268435456u;
constexpr std::uint32_t k16Mbit = 16777216u;

// Read-back operations.
constexpr std::uint32_t kOpVerify = 2;
constexpr std::uint32_t kOpBlankCheck = 4;
constexpr std::uint32_t kOpExamine = 8;

// Loader control values of the enhanced loader that are not command pairs.
constexpr std::uint32_t kControlGrant = 0xFFF;        // grant request / end of pin words
constexpr std::uint32_t kControlReset = 0xF00;        // release the flash interface
constexpr std::uint32_t kControlPins = 0xAAA;         // pin words follow
constexpr std::uint32_t kControlAddressMode = 0x111;  // one bit: 4-byte addresses

inline constexpr auto& post_sfl = pgme_post;
// The step's opening message: examine (8), blank-check (4) or verify.
void post_performing(std::uint32_t op, const char* verify_kind);
// CRC-16 of polynomial 0x1021, initial value 0, as the loader computes it;
// `reverse_bits` turns each byte around first (image bytes as they reach
// the flash).
std::uint16_t crc16(const std::uint8_t* data, std::size_t n, bool reverse_bits);
[[noreturn]] void internal_error_sfl(const char* condition, int line);

}  // namespace pgme_sfl
