// The data register of a simulated device as it shifts: what Capture-DR
// loaded comes out first, what TDI brought in follows; after the scan the
// register holds the last `width` bits shifted in.
#pragma once

#include <cstdint>
#include <vector>

class SIM_SHIFT_REGISTER {
 public:
  void capture(std::uint64_t value, std::uint32_t width) {
    m_captured = value;
    m_width = width;
    m_in.clear();
  }
  bool tdo() const {
    const std::size_t k = m_in.size();
    return k < m_width ? ((m_captured >> k) & 1u) != 0 : m_in[k - m_width] != 0;
  }
  void shift(bool tdi) { m_in.push_back(tdi ? 1 : 0); }
  // Bit i of the register now (i below the width).
  bool bit(std::uint32_t i) const {
    const std::size_t k = m_in.size();
    return i + k < m_width ? ((m_captured >> (i + k)) & 1u) != 0 : m_in[i + k - m_width] != 0;
  }
  std::uint64_t value() const {
    std::uint64_t v = 0;
    for (std::uint32_t i = 0; i < m_width && i < 64; ++i)
      if (bit(i)) v |= 1ull << i;
    return v;
  }
  std::uint32_t width() const { return m_width; }
  // Bits shifted in since the capture.
  std::size_t shifted() const { return m_in.size(); }

 private:
  std::uint64_t m_captured = 0;
  std::uint32_t m_width = 0;
  std::vector<std::uint8_t> m_in;
};
