// timing_model_in: the board models of the I/O standards, per family.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A board value: a kind and a number in the kind's base unit.  Kinds:
//   -1 not a legal value,  0 length (in),  1 resistance (ohm),
//    2 capacitance (pf),   3 inductance (nh),  4 voltage (v),
//    5 a bare number,      6 a fraction of VCCIO, 7 a fraction of the
//    signal swing (the measurement-voltage keywords, 0.5).
class SIN_VALUE {
 public:
  SIN_VALUE() = default;
  SIN_VALUE(std::int32_t kind, double number) : m_kind(kind), m_number(number) {}
  std::int32_t get_kind() const { return m_kind; }
  double get_number() const { return m_number; }
  // The value's text: the number (shortest form) and, but for a bare
  // number, a blank and the kind's base unit ("0 in", "1.5 ohm"); the
  // keyword for a half ("half vccio"); "" for an illegal value.
  std::string stringify() const;

 private:
  std::int32_t m_kind = -1;
  double m_number = 0.0;
};

class SIN_VALUE_UTILS {
 public:
  // Reads a board value: blanks, an optional sign, a decimal number (digits
  // with at most one point, at least one digit, an optional exponent "e"
  // with up to three digits), blanks, an optional unit (any letter case)
  // and blanks.  Units: in, mil, mm, cm (length); ohm, kohm (resistance);
  // ff, pf, nf (capacitance); ph, nh, uh (inductance); mv, v (voltage).  Or
  // one of the keywords "Half VCCIO" and "Half Signal Swing" (any case, any
  // blanks between the words).  Any other text, a null text, or a number
  // out of the double range is kind -1.
  static SIN_VALUE translate(const char* text);
  // Whether advanced I/O timing applies: `enabled` (the project's setting)
  // for a family that knows board models; the access method and `flag` do
  // not narrow it here.
  static bool is_advanced_io_analysis_enabled(int access_method, bool flag, bool enabled, std::uint32_t family);
  // Differential I/O standards (as a program or test declares them).
  static bool is_differential(std::uint32_t io_standard);
  static void set_differential(std::uint32_t io_standard, bool differential);

  // The board-model enumerations of the default board model of an I/O
  // standard in a family, in model order; empty when it has none.
  static std::vector<int> get_enums_for_default_board_model(std::uint32_t family, std::uint32_t io_standard);
  // Sets the enumerations a family's I/O standard has (a program or a test
  // loads its models); `clear_board_models` forgets them all.
  static void set_default_board_model(std::uint32_t family, std::uint32_t io_standard, const std::vector<int>& enums);
  // Also forgets the differential I/O standards.
  static void clear_board_models();
};
