// Bit arrays of the programming-file library: bit 0 first, packed into
// bytes (bit i is bit i mod 8 of byte i / 8), so that the storage can be
// handed to the JTAG client as a scan buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PGM_BIT_ARRAY;

// One assignable bit of a PGM_BIT_ARRAY.
class PGM_BIT {
 public:
  PGM_BIT(PGM_BIT_ARRAY* array, std::uint32_t index) : m_array(array), m_index(index) {}
  PGM_BIT& operator=(bool value);
  PGM_BIT& operator=(const PGM_BIT& other) { return *this = static_cast<bool>(other); }
  operator bool() const;  // NOLINT: reads as a bool

 private:
  PGM_BIT_ARRAY* m_array;
  std::uint32_t m_index;
};

class PGM_BIT_ARRAY {
 public:
  PGM_BIT_ARRAY() = default;
  explicit PGM_BIT_ARRAY(std::uint32_t n_bits, bool value = false) { init_array(value, n_bits); }

  std::uint32_t n_bits() const { return m_bits; }
  // New length; added bits are 0.
  void resize(std::uint32_t n_bits);
  // All bits `value`.
  void init_array(bool value, std::uint32_t n_bits);
  // Bits taken from bytes, bit 0 of byte 0 first.
  void init_array(const std::uint8_t* bytes, std::uint32_t n_bits);
  // The low `n_bits` bits of a word (n_bits at most 32).
  void copy(std::uint32_t word, std::uint32_t n_bits);
  // `count` bits (at most 32 / 16) from bit `first`, bit `first` as bit 0 of
  // the result; bits past the end read 0.
  std::uint32_t get_data_in_dword(std::uint32_t first, std::uint32_t count) const;
  std::uint16_t get_data_in_word(std::uint32_t first, std::uint32_t count) const;
  // Same length and bits.
  bool compare(const PGM_BIT_ARRAY& other) const;
  bool operator==(const PGM_BIT_ARRAY& other) const { return compare(other); }
  PGM_BIT operator[](std::uint32_t index) { return PGM_BIT(this, index); }
  bool operator[](std::uint32_t index) const { return get(index); }
  bool get(std::uint32_t index) const;
  void set(std::uint32_t index, bool value);
  // Empties the array.
  void erase();

  std::uint8_t* data() { return m_bytes.data(); }
  const std::uint8_t* data() const { return m_bytes.data(); }
  std::size_t byte_size() const { return m_bytes.size(); }

 private:
  std::uint32_t m_bits = 0;
  std::vector<std::uint8_t> m_bytes;
};
