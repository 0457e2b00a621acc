// timing_model_in: the board models of the I/O standards, per family.
#pragma once

#include <cstdint>
#include <vector>

class SIN_VALUE_UTILS {
 public:
  // The board-model enumerations of the default board model of an I/O
  // standard in a family, in model order; empty when it has none.
  static std::vector<int> get_enums_for_default_board_model(std::uint32_t family, std::uint32_t io_standard);
  // Sets the enumerations a family's I/O standard has (a program or a test
  // loads its models); `clear_board_models` forgets them all.
  static void set_default_board_model(std::uint32_t family, std::uint32_t io_standard, const std::vector<int>& enums);
  static void clear_board_models();
};
