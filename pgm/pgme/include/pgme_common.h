// What the engine's algorithms and flash loaders share: the time a JTAG lock
// is waited for, the owner name the cable client is told, the all-ones word
// and the posting of a message that a factory made (pgme_post).
#pragma once

#include <cstdint>

#include "pgme_diag.h"

namespace pgme {

// Milliseconds a lock of the chain or of a device is waited for.
inline constexpr std::uint32_t kLockTimeoutMs = 10000;

// The owner the engine opens the chain and its devices as.
inline constexpr const char* kOwnerName = "Xandel Programmer";

// Every bit set: all operations of a mask, all devices, an erased word.
inline constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;

}  // namespace pgme
