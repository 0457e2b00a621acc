// Constants, process-wide settings and small helpers that the parts of the
// parallel flash loader share (class and checks, identification, erase and
// programming).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core_msg.h"
#include "pgm_chain_element.h"
#include "pgme_common.h"
#include "pgme_msgs.h"

namespace pgme_pfl {


inline constexpr const char* kPflSource = "pgm/pgme/pgme_pfl_algorithm";
inline constexpr std::uint32_t kAllOps = pgme::kAllOnes;
inline constexpr std::uint32_t kPflAll = pgme::kAllOnes;
inline constexpr std::uint32_t kRawQueryBytes = 576;
inline constexpr std::uint32_t kReadbackWindow = 8192;
inline constexpr std::uint32_t kCrcWindow = 2048;
inline constexpr std::uint32_t kExamineChunk = 8192;

// Node instructions.
inline constexpr std::uint32_t kIrControl = 0x11;
inline constexpr std::uint32_t kIrRead = 0x12;
inline constexpr std::uint32_t kIrAddress = 0x14;
inline constexpr std::uint32_t kIrData = 0x18;
inline constexpr std::uint32_t kIrCrcStart = 0x1C;
inline constexpr std::uint32_t kIrCrcStartFast = 0x1E;
inline constexpr std::uint32_t kIrCrcRead = 0x1D;

// Chain-element marks.
inline constexpr std::uint32_t kLoaderFound = PGM_FLAG_PFL_FOUND;
inline constexpr std::uint32_t kExamined = PGM_FLAG_LOADER_READBACK;
inline constexpr std::uint32_t kTop = PGM_FLAG_PFL_TOP;
inline constexpr std::uint32_t kLoaderDesign = PGM_FLAG_INIT_CONFIGURATION;

// Process-wide loader values and settings (one programming run at a time).
struct SETTINGS {
  std::uint32_t loader_version = 0;
  std::uint32_t control_bits = 23;
  std::uint32_t word_pulse_us = 0;
  std::uint32_t buffer_pulse_us = 0;
  std::uint32_t program_retries = 2;
  bool use_word_mode = false;
  bool default_mode = false;
  bool overwrite_set = false;
  bool set_intel = false;
  bool overwrite_mode = false;
  bool mode_word = false;
  std::uint32_t fifosm_retries = 2;
  bool overwrite_read_status = false;
  std::uint32_t read_status = 2000;
  std::uint32_t second_attempts = 2;
  std::uint32_t third_attempts = 2;
  bool overwrite_id = false;
  std::uint32_t device_id = 0;
  std::uint32_t device_id_ext = 0;
  bool force_fast = false;
  int extra_clocks = 2;
  bool extensive_debug = false;
};

SETTINGS& settings();

inline bool enhanced_mode() { return settings().loader_version >= 5 && !settings().default_mode; }

inline constexpr auto& post_pfl = pgme_post;

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A progress line of the loader ("Programming status: ...").
inline void post_status(const std::string& text) { post_pfl(make_msg_IPGME_JBI_MESSAGE(text.c_str())); }

inline std::uint32_t mbit(std::uint64_t bits) { return static_cast<std::uint32_t>(bits >> 20); }

[[noreturn]] void internal_error(const char* text, int line);

}  // namespace pgme_pfl
