// The processor's view of one simulated CFI part, or two x16 parts side by
// side, on a data bus of 1, 2 or 4 bytes.  Narrow accesses drive only their
// byte lanes (the part sees 0 on the others); wide ones are split into bus
// cycles.
#ifndef CFI_PARTS_BUS_H
#define CFI_PARTS_BUS_H

#include "cfi_flash_sim.h"
#include "cfi_host.h"

#include <vector>

namespace flashtest {

class PartsBus : public CFI_HOST_BUS {
public:
  PartsBus(uint32_t base, uint32_t bus_bytes, std::vector<CFI_FLASH_SIM*> parts)
      : m_base(base), m_bus(bus_bytes), m_parts(std::move(parts)) {}

  bool big = false;
  uint64_t reads = 0;

  bool bus_big_endian() const override { return big; }
  int bus_write(uint32_t address, const uint8_t* bytes, uint32_t count) override {
    const uint32_t a = address - m_base;
    if (count >= m_bus) {
      for (uint32_t k = 0; k < count; k += m_bus) cycle(a + k, bytes + k, m_bus);
    } else {
      cycle(a, bytes, count);
    }
    return 0;
  }
  int bus_read(uint32_t address, uint8_t* bytes, uint32_t count) override {
    const uint32_t a = address - m_base;
    ++reads;
    uint32_t unit = 0xFFFFFFFF, value = 0;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t at = a + i;
      if (at / m_bus != unit) value = word(unit = at / m_bus);
      bytes[i] = static_cast<uint8_t>(value >> (8 * lane(at % m_bus)));
    }
    return 0;
  }

private:
  uint32_t lane(uint32_t i) const { return big ? m_bus - 1 - i : i; }
  void cycle(uint32_t a, const uint8_t* bytes, uint32_t count) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < count; ++i) value |= uint32_t(bytes[i]) << (8 * lane((a + i) % m_bus));
    const uint32_t unit = a / m_bus;
    if (m_parts.size() == 2) {
      m_parts[0]->write(unit, value & 0xFFFF);
      m_parts[1]->write(unit, value >> 16);
    } else {
      m_parts[0]->write(unit, value);
    }
  }
  uint32_t word(uint32_t unit) const {
    if (m_parts.size() == 2) return (m_parts[0]->read(unit) & 0xFFFF) | (m_parts[1]->read(unit) << 16);
    return m_parts[0]->read(unit);
  }
  uint32_t m_base;
  uint32_t m_bus;
  std::vector<CFI_FLASH_SIM*> m_parts;
};

// A 128 KiB part of the given bus width, interface and command set, with
// eight 8 KiB boot blocks at the bottom and one 64 KiB block.
inline CFI_FLASH_CONFIG small_part(uint32_t width, uint8_t interface_code, uint16_t command_set,
                                   uint8_t buffer) {
  CFI_FLASH_CONFIG c;
  c.width = width;
  c.byte_packed_query = width == 8;
  c.interface_code = interface_code;
  c.command_set = command_set;
  c.buffer_exponent = buffer;
  c.size_bytes = 128u << 10;
  c.regions = {{8, 8192}, {1, 65536}};
  c.ext_bytes.assign(0x10 - 5, 0);
  c.ext_bytes[0x0F - 5] = 2; // bottom boot
  return c;
}

} // namespace flashtest

#endif
