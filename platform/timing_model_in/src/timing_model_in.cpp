/*
 * Holds two process-wide tables: board-model values keyed by family and I/O standard, and the set
 * of standards marked differential. The setters fill them, the getters read them, and one call
 * empties both.
 */
#include "timing_model_in.h"

#include <map>
#include <set>
#include <utility>

namespace {
// A function-local static is built on first use, so other static initializers can already call in.
std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<int>>& models() {
  static std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<int>> m;
  return m;
}
std::set<std::uint32_t>& differential() {
  static std::set<std::uint32_t> s;
  return s;
}
}  // namespace

// Uses find because operator[] would insert an empty entry for each unknown pair queried.
std::vector<int> SIN_VALUE_UTILS::get_enums_for_default_board_model(std::uint32_t family, std::uint32_t io_standard) {
  auto it = models().find({family, io_standard});
  return it != models().end() ? it->second : std::vector<int>();
}

void SIN_VALUE_UTILS::set_default_board_model(std::uint32_t family, std::uint32_t io_standard,
                                              const std::vector<int>& enums) {
  // Replaces the earlier list for the pair; nothing is appended.
  models()[{family, io_standard}] = enums;
}

void SIN_VALUE_UTILS::clear_board_models() {
  models().clear();
  differential().clear();
}

bool SIN_VALUE_UTILS::is_differential(std::uint32_t io_standard) { return differential().count(io_standard) != 0; }

void SIN_VALUE_UTILS::set_differential(std::uint32_t io_standard, bool on) {
  if (on)
    differential().insert(io_standard);
  else
    differential().erase(io_standard);
}
