// Host-sequenced CFI flash operations.
#include "cfi_host.h"

#include "core_gen.h"
#include "flashprog_globals.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t CFI_HOST_PIECE = 4096;

} // namespace

bool CFI_HOST::debug_read(uint32_t address, uint8_t* bytes, uint32_t length) {
  const bool ok = m_bus->bus_read(address, bytes, length) == 0;
  if (debug_opt) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < length && i < 4; ++i) value |= uint32_t(bytes[i]) << (8 * i);
    char format[64];
    std::snprintf(format, sizeof format, "  Read  address 0x%%08X => 0x%%0%dX\n", static_cast<int>(2 * length));
    std::printf(format, address, value);
  }
  return ok;
}

bool CFI_HOST::debug_write(uint32_t address, const uint8_t* bytes, uint32_t length) {
  if (debug_opt) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < length && i < 4; ++i) value |= uint32_t(bytes[i]) << (8 * i);
    char format[64];
    std::snprintf(format, sizeof format, "  Write address 0x%%08X <= 0x%%0%dX\n", static_cast<int>(2 * length));
    std::printf(format, address, value);
  }
  return m_bus->bus_write(address, bytes, length) == 0;
}

bool CFI_HOST::write_value(uint32_t address, uint32_t value, uint32_t length) {
  const bool big = m_bus->bus_big_endian();
  uint8_t bytes[4];
  for (uint32_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * (big ? length - 1 - i : i)));
  return debug_write(address, bytes, length);
}

int CFI_HOST::write_bus(uint32_t address, const uint8_t* bytes, uint32_t count) {
  return m_bus->bus_write(address, bytes, count) == 0 ? 0 : -1;
}

int CFI_HOST::read_bus(uint32_t address, uint8_t* bytes, uint32_t count, uint32_t* done) {
  *done = 0;
  if (m_bus->bus_read(address, bytes, count) != 0) return -1;
  *done = count;
  return 0;
}

uint32_t CFI_HOST::intel_width() const { return bMode_1616 ? 4 : 1u << (m_width_code - 3); }

// The byte of a bus word of w bytes that the part's D7..0 drive: the
// word's least significant byte, first in memory on a little-endian target
// and last on a big-endian one.  Status bytes are read and single command
// bytes written there.
uint32_t CFI_HOST::low_lane(uint32_t w) const { return m_bus->bus_big_endian() ? w - 1 : 0; }

bool CFI_HOST::select_cfi_flash(uint32_t, int command_set, int width_code, uint32_t buffer_code, uint32_t span,
                                uint32_t word_timeout_us, uint32_t buffer_timeout_us, uint32_t erase_timeout_us) {
  m_width_code = width_code;
  m_buffer_code = buffer_code;
  m_span = span;
  m_word_timeout = word_timeout_us;
  m_buffer_timeout = buffer_timeout_us;
  m_erase_timeout = erase_timeout_us;
  m_erase = nullptr;
  m_program = nullptr;
  if (width_code < 3 || width_code > 5) return false;
  if (command_set == 1 || command_set == 3) {
    m_erase = &CFI_HOST::host_erase_intel;
    m_program = &CFI_HOST::host_program_intel_word;
  } else if (command_set == 2) {
    m_erase = &CFI_HOST::host_erase_amd;
    m_program = buffer_code != 0 ? &CFI_HOST::host_program_amd_buffer : &CFI_HOST::host_program_amd_word;
  }
  return m_erase != nullptr;
}

// ---------------------------------------------------------------------------
// Intel command sets

bool CFI_HOST::intel_wait(uint32_t address, uint32_t w, uint32_t timeout_us) {
  const uint64_t deadline = gen_get_time_us() + timeout_us;
  uint8_t status[4] = {0, 0, 0, 0};
  const uint32_t n = bMode_1616 ? 4 : 1;
  // Two parts side by side: the low bytes of both 16-bit halves.
  const uint32_t lo = low_lane(bMode_1616 ? 2 : w), hi = bMode_1616 ? 2 + lo : lo;
  const uint32_t at = bMode_1616 ? address : address + lo;
  const auto ready = [&] { return bMode_1616 ? (status[lo] & status[hi] & 0x80) != 0 : (status[0] & 0x80) != 0; };
  bool ok = true;
  for (;;) {
    if (!debug_read(at, status, n)) {
      ok = false;
      break;
    }
    if (ready()) break;
    if (gen_get_time_us() > deadline) {
      ok = false;
      break;
    }
  }
  if (ok && debug_read(at, status, n)) {
    const uint8_t bits = bMode_1616 ? status[lo] & status[hi] : status[0];
    if (bits & 0x3A) {
      ok = false;
      write_value(address, 0x00500050, w);
    }
  } else {
    ok = false;
  }
  write_value(address, 0x00FF00FF, w);
  return ok;
}

bool CFI_HOST::intel_clearlock(uint32_t address, uint32_t w) {
  uint8_t status[4] = {0, 0, 0, 0};
  if (bMode_1616) {
    write_value(address, 0x00900090, 4);
    if (!debug_read(address + 4, status, 4)) return false;
    const uint32_t lo = low_lane(2);
    if (!(status[lo] & 1) && !(status[2 + lo] & 1)) return true;
    write_value(address, 0x00600060, 4);
    write_value(address, 0x00D000D0, 4);
  } else {
    write_value(address, 0x90, w);
    if (!debug_read(address + 4, status, w)) return false;
    if (!(status[low_lane(w)] & 1)) return true;
    write_value(address + low_lane(w), 0x60, 1);
    write_value(address + low_lane(w), 0xD0, 1);
  }
  return intel_wait(address, w, m_erase_timeout);
}

uint32_t CFI_HOST::host_program_intel_word(uint32_t base, uint32_t sector, uint32_t offset, const uint8_t* data,
                                           uint32_t) {
  const uint32_t w = intel_width();
  if (!intel_clearlock(base + sector, w)) return 0;
  write_value(base + offset, 0x00FF00FF, w);
  write_value(base + offset, 0x00400040, w);
  debug_write(base + offset, data, w);
  return intel_wait(base + offset, w, m_word_timeout) ? w : 0;
}

int CFI_HOST::host_erase_intel(uint32_t base, uint32_t offset) {
  if (debug_opt) std::printf("Erase sequence:\n");
  const uint32_t w = intel_width();
  if (!intel_clearlock(base + offset, w)) return 1;
  write_value(base + offset, 0x00200020, w);
  write_value(base + offset, 0x00D000D0, w);
  return intel_wait(base + offset, w, m_erase_timeout) ? 0 : 1;
}

// ---------------------------------------------------------------------------
// AMD command set

bool CFI_HOST::amd_wait(uint32_t address, uint8_t expected, uint32_t timeout_us) {
  const uint64_t deadline = gen_get_time_us() + timeout_us;
  uint8_t byte = 0;
  for (;;) {
    if (!debug_read(address, &byte, 1)) return false;
    if ((byte & 0xA0) != ((expected & 0x80) ^ 0x80)) break;
    if (gen_get_time_us() > deadline) return false;
  }
  return byte == expected;
}

void CFI_HOST::amd_command(uint32_t address, uint8_t command) {
  write_value(address + low_lane(1u << (m_width_code - 3)), command, 1);
}

void CFI_HOST::amd_unlock(uint32_t base) {
  const uint32_t mask = (0xFFFFu << (m_width_code - 3)) & (m_span - 1);
  amd_command(base + (mask & 0xAAAA), 0xAA);
  amd_command(base + (mask & 0x5555), 0x55);
}

uint32_t CFI_HOST::host_program_amd_word(uint32_t base, uint32_t, uint32_t offset, const uint8_t* data, uint32_t) {
  if (debug_opt) std::printf("Program sequence:\n");
  const uint32_t w = 1u << (m_width_code - 3);
  const uint32_t mask = (0xFFFFu << (m_width_code - 3)) & (m_span - 1);
  amd_command(base, 0xF0);
  amd_unlock(base);
  amd_command(base + (mask & 0xAAAA), 0xA0);
  debug_write(base + offset, data, w);
  return amd_wait(base + offset + low_lane(w), data[low_lane(w)], m_word_timeout) ? w : 0;
}

uint32_t CFI_HOST::host_program_amd_buffer(uint32_t base, uint32_t sector, uint32_t offset, const uint8_t* data,
                                           uint32_t size) {
  if (debug_opt) std::printf("Program sequence:\n");
  const uint32_t w = 1u << (m_width_code - 3);
  const uint32_t buffer = 1u << m_buffer_code;
  amd_command(base, 0xF0);
  amd_unlock(base);
  amd_command(base + offset, 0x25);
  uint32_t n = buffer - offset % buffer;
  if (n > size) n = size;
  write_value(base + offset, n / w - 1, w);
  for (uint32_t i = 0; i < n; i += w) debug_write(base + offset + i, data + i, w);
  amd_command(base + sector, 0x29);
  // The part reports its progress at the last address loaded, with the
  // data written there.
  const uint32_t last = (n >= w ? n - w : 0) + low_lane(w);
  return amd_wait(base + offset + last, data[last], m_buffer_timeout) ? n : 0;
}

int CFI_HOST::host_erase_amd(uint32_t base, uint32_t offset) {
  if (debug_opt) std::printf("Erase sequence:\n");
  const uint32_t mask = (0xFFFFu << (m_width_code - 3)) & (m_span - 1);
  amd_command(base, 0xF0);
  amd_unlock(base);
  amd_command(base + (mask & 0xAAAA), 0x80);
  amd_unlock(base);
  amd_command(base + offset, 0x30);
  return amd_wait(base + offset + low_lane(1u << (m_width_code - 3)), 0xFF, m_erase_timeout) ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Operations

int CFI_HOST::erase(uint32_t base, uint32_t offset) {
  FLASHPROG_REQUIRE(m_erase != nullptr);
  return (this->*m_erase)(base, offset);
}

int CFI_HOST::program(uint32_t base, uint32_t block_offset, uint32_t data_offset, const uint8_t* data,
                      uint32_t length) {
  if (length == 0) return 0;
  FLASHPROG_REQUIRE(m_program != nullptr && data_offset % 4 == 0 && length % 4 == 0);
  uint32_t done = 0;
  while (done < length && !quit) {
    const uint32_t n = (this->*m_program)(base, block_offset, data_offset + done, data + done, length - done);
    if (n == 0) break;
    done += n;
  }
  return static_cast<int>(done);
}

int CFI_HOST::verify(uint32_t base, uint32_t offset, const uint8_t* data, uint32_t length) {
  std::vector<uint8_t> buffer(CFI_HOST_PIECE);
  int result = 0;
  for (uint32_t at = 0; at < length; at += CFI_HOST_PIECE) {
    const uint32_t piece = length - at < CFI_HOST_PIECE ? length - at : CFI_HOST_PIECE;
    if (m_bus->bus_read(base + offset + at, buffer.data(), piece) != 0) return 2;
    for (uint32_t i = 0; i < piece; ++i) {
      if (buffer[i] == data[at + i]) continue;
      if ((buffer[i] & data[at + i]) != data[at + i]) return 2;
      result = 1;
    }
  }
  return result;
}

int CFI_HOST::checksum(uint32_t base, const SECTOR_INFO* sectors, SECTOR_STATE* states, uint32_t count) {
  const bool big = m_bus->bus_big_endian();
  std::vector<uint8_t> buffer(CFI_HOST_PIECE);
  for (uint32_t s = 0; s < count; ++s) {
    uint32_t sum = 0;
    bool erased = true;
    for (uint32_t at = 0; at < sectors[s].length; at += CFI_HOST_PIECE) {
      const uint32_t piece = sectors[s].length - at < CFI_HOST_PIECE ? sectors[s].length - at : CFI_HOST_PIECE;
      if (m_bus->bus_read(base + sectors[s].offset + at, buffer.data(), piece) != 0) return 4;
      for (uint32_t i = 0; i + 3 < piece; i += 4) {
        const uint8_t* b = buffer.data() + i;
        sum += big ? (uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3])
                   : (uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0]);
        if ((b[0] & b[1] & b[2] & b[3]) != 0xFF) erased = false;
      }
    }
    states[s].checksum = sum;
    states[s].erased = erased;
  }
  return 0;
}
