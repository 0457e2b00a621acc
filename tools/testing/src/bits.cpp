/*
 * Holds a bit vector as a string of '0', '1' and '-' with the most significant digit first, so bit
 * i sits at width() - 1 - i. The constructor, parse, dont_care and random build such strings, and
 * the indexed accessors check their index before touching a digit. Reading a '-' as a bit or as an
 * integer gives 0, so callers must ask for it separately.
 */
#include "hdl_testing.h"

#include <ostream>
#include <stdexcept>

namespace hdl_testing {

Bits::Bits(unsigned width, std::uint64_t value) : digits_(width, '0') {
  // Value bits at or above width are dropped and digits above bit 63 stay '0'; width 4 with value
  // 5 gives "0101".
  for (unsigned i = 0; i < width && i < 64; ++i)
    if ((value >> i) & 1u) digits_[width - 1 - i] = '1';
}

Bits Bits::parse(std::string_view text) {
  Bits b;
  for (char c : text) {
    switch (c) {
      case '0':
      case '1':
        b.digits_ += c;
        break;
      case '-':
      case 'x':
      case 'X':
        b.digits_ += '-';
        break;
      case '_':
        break;
      default:
        throw std::invalid_argument("bad bit '" + std::string(1, c) + "' in \"" +
                                    std::string(text) + "\"");
    }
  }
  return b;
}

Bits Bits::dont_care(unsigned width) {
  Bits b;
  b.digits_.assign(width, '-');
  return b;
}

Bits Bits::random(unsigned width, std::mt19937_64& rng) {
  Bits b(width);
  std::uint64_t word = 0;
  for (unsigned i = 0; i < width; ++i) {
    // A fresh word is drawn for every 64 bits, so width 65 uses two draws.
    if (i % 64 == 0) word = rng();
    b.digits_[width - 1 - i] = ((word >> (i % 64)) & 1u) ? '1' : '0';
  }
  return b;
}

static void check_index(unsigned i, unsigned width) {
  if (i >= width)
    throw std::out_of_range("bit " + std::to_string(i) + " of a " + std::to_string(width) +
                            "-bit value");
}

bool Bits::bit(unsigned i) const {
  check_index(i, width());
  return digits_[width() - 1 - i] == '1';
}

bool Bits::is_dont_care(unsigned i) const {
  check_index(i, width());
  return digits_[width() - 1 - i] == '-';
}

bool Bits::has_dont_care() const { return digits_.find('-') != std::string::npos; }

void Bits::set_bit(unsigned i, bool value) {
  check_index(i, width());
  digits_[width() - 1 - i] = value ? '1' : '0';
}

void Bits::set_dont_care(unsigned i) {
  check_index(i, width());
  digits_[width() - 1 - i] = '-';
}

std::uint64_t Bits::to_u64() const {
  std::uint64_t v = 0;
  const unsigned w = width();
  // Bits above 63 are ignored; the bound also keeps the shift defined.
  for (unsigned i = 0; i < w && i < 64; ++i)
    if (digits_[w - 1 - i] == '1') v |= std::uint64_t{1} << i;
  return v;
}

std::ostream& operator<<(std::ostream& os, const Bits& b) { return os << b.str(); }

}  // namespace hdl_testing
