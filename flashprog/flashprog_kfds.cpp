// The serial configuration flash algorithm.
#include "flashprog_kfds.h"

#include "flashprog_globals.h"
#include "override.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Stands for "not located yet" in m_registers until prepare() finds a controller.
constexpr uint32_t KFDS_UNKNOWN = 0xFFFFFFFF;
// Word indexes, not byte offsets: write_register multiplies by 4, so index 5 is 20 bytes past
// register 0.
constexpr uint32_t SPI_CONTROL = 3, SPI_SLAVE_SEL = 5;
constexpr uint32_t KFDS_PIECE = 512, PAGE = 256;
bool s_width_printed = false;

} // namespace

FLASHPROG_KFDS::FLASHPROG_KFDS(KFDS_FLASH_ACCESS* access, uint32_t base, int32_t register_offset)
    : FLASHPROG(access), m_access(access), m_base(base),
      m_registers(register_offset < 0 ? KFDS_UNKNOWN : base + static_cast<uint32_t>(register_offset)) {}

// The value goes out least significant byte first and is read back at once. A result of 1 is an
// answer rather than an error: validate_registers uses it to learn which bits exist. Writing
// 0x00010000 to a register with 16 bits reads back 0 and gives 1.
int FLASHPROG_KFDS::write_register(uint32_t address, uint32_t index, uint32_t value) {
  FLASHPROG_REQUIRE(index < 8);
  const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  if (m_access->write_bus(address + 4 * index, bytes, 4) != 0) {
    std::printf("  Write to KFDS registers failed\n");
    return -1;
  }
  uint8_t back[4] = {0, 0, 0, 0};
  uint32_t done = 0;
  // A short read counts as a failure, since the missing bytes would otherwise compare as zeros.
  if (m_access->read_bus(address + 4 * index, back, 4, &done) != 0 || done != 4) {
    std::printf("  Read from KFDS registers failed\n");
    return -1;
  }
  // Each byte is widened before the shift; a plain uint8_t would become a signed int, and shifting
  // it by 24 could reach the sign bit.
  const uint32_t got = uint32_t(back[0]) | uint32_t(back[1]) << 8 | uint32_t(back[2]) << 16 | uint32_t(back[3]) << 24;
  return got == value ? 0 : 1;
}

// Fetches all words in one access and only then decodes them, so `values` is untouched when the
// result is -1. The limit of 8 matches the 32-byte buffer.
int FLASHPROG_KFDS::read_registers(uint32_t address, uint32_t* values, uint32_t count) {
  FLASHPROG_REQUIRE(count <= 8);
  uint8_t bytes[32] = {};
  uint32_t done = 0;
  if (m_access->read_bus(address, bytes, 4 * count, &done) != 0 || done != 4 * count) {
    std::printf("  Read from KFDS registers failed\n");
    return -1;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* b = bytes + 4 * i;
    values[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  }
  return static_cast<int>(count);
}

// Tests by reading first and by writing only if the six words look plausible. On success the
// control register is 0 and slave 0 is selected; a refusal after the first write tries to put the
// old contents back.
int FLASHPROG_KFDS::validate_registers(uint32_t address) {
  if (debug_opt && !s_width_printed) {
    s_width_printed = true;
    std::printf("Processor data bus width is %d bits\n", 1 << m_access->data_width_log2());
  }
  if (debug_opt) std::printf("Looking for KFDS registers at address 0x%08lX (with %dbit alignment)\n",
                             static_cast<unsigned long>(address), 32);
  uint32_t r[6];
  const int rc = read_registers(address, r, 6);
  if (rc < 0) return rc;
  if (debug_opt)
    std::printf("  Initial values: %08lX %08lX %08lX %08lX %08lX %08lX\n", static_cast<unsigned long>(r[0]),
                static_cast<unsigned long>(r[1]), static_cast<unsigned long>(r[2]), static_cast<unsigned long>(r[3]),
                static_cast<unsigned long>(r[4]), static_cast<unsigned long>(r[5]));
  // Nothing has been written so far, so a candidate refused here is left exactly as it was found.
  for (uint32_t i = 0; i < 6; ++i) {
    if (r[i] > 0xFFFF || r[1] != 0) {
      if (debug_opt) std::printf("  Not here: reserved fields are non-zero\n");
      return -1;
    }
  }
  const uint32_t control = r[SPI_CONTROL], select = r[SPI_SLAVE_SEL];
  // Failures while restoring are ignored because the candidate is refused either way.
  auto reject = [&]() {
    write_register(address, SPI_SLAVE_SEL, select);
    write_register(address, SPI_CONTROL, control);
    return -1;
  };
  if (control != 0 && write_register(address, SPI_CONTROL, 0) != 0) {
    if (debug_opt) std::printf("  Not here: can't write 0 to SPI_CONTROL\n");
    return reject();
  }
  int bits = 0;
  bool gap = false;
  // Walks a single one through all 32 positions to count the bits that hold a value. With three
  // slave lines, bits 0 to 2 read back, bits 3 to 31 do not, and `bits` ends as 3. Ordinary memory
  // would keep all 32 and fail the limit of 16 below.
  for (int b = 0; b < 32; ++b) {
    const uint32_t value = 1u << b;
    const int w = write_register(address, SPI_SLAVE_SEL, value);
    if (w < 0) {
      if (debug_opt) std::printf("  Not here: can't write 0x%lX to SPI_SLAVE_SEL\n", static_cast<unsigned long>(value));
      return reject();
    }
    if (w != 0) {
      gap = true;
      continue;
    }
    // The working bits must run without a break from bit 0; one that works after one that did not
    // rules the address out.
    if (gap) {
      if (debug_opt) std::printf("  Not here: bit %d of SPI_SLAVE_SEL works but bit %d doesn't\n", b, bits);
      return reject();
    }
    ++bits;
  }
  if (bits == 0 || bits > 16) {
    if (debug_opt)
      std::printf("  Not here: SPI_SLAVE_SEL has %d valid bits (should be between 1 and 16)\n", bits);
    return reject();
  }
  // The walk ended on bit 31, so slave 0 has to be selected again before any transfer.
  write_register(address, SPI_SLAVE_SEL, 1);
  if (debug_opt) std::printf("  Valid registers found\n");
  return 0;
}

// Returns the length used, 4 or 5, so `out` needs room for 5 bytes. Code 0x03 at 0x012345 gives 03
// 01 23 45, or 03 00 01 23 45 with four-byte addressing.
uint32_t FLASHPROG_KFDS::command(uint8_t* out, uint8_t code, uint32_t address) const {
  uint32_t n = 0;
  out[n++] = code;
  if (m_four_byte) out[n++] = uint8_t(address >> 24);
  out[n++] = uint8_t(address >> 16);
  out[n++] = uint8_t(address >> 8);
  out[n++] = uint8_t(address);
  return n;
}

// The write enable has to come directly before the mode command.
int FLASHPROG_KFDS::enter_4_byte_address_mode() {
  const uint8_t wren = 0x06, enter = 0xB7;
  if (m_access->spi_command(m_registers, &wren, 1, nullptr, 0, true, true) != 0) {
    std::printf("KFDS write-enable command to enter 4-byte mode failed.\n");
    return 8;
  }
  if (m_access->spi_command(m_registers, &enter, 1, nullptr, 0, true, true) != 0) {
    std::printf("KFDS enable 4-byte mode failed.\n");
    return 8;
  }
  return 0;
}

// Counterpart of enter_4_byte_address_mode: read, erase_block and program_block call the two as a
// pair, so the flash is in four-byte mode only during an operation.
int FLASHPROG_KFDS::exit_4_byte_address_mode() {
  const uint8_t wren = 0x06, leave = 0xE9;
  if (m_access->spi_command(m_registers, &wren, 1, nullptr, 0, true, true) != 0) return 8;
  if (m_access->spi_command(m_registers, &leave, 1, nullptr, 0, true, true) != 0) {
    std::printf("KFDS disable 4-byte mode failed.\n");
    return 8;
  }
  return 0;
}

// Locates the controller, identifies the flash, then takes its layout from the override data. This
// must succeed before read or program_block, whose range checks use the m_device_size set here.
int FLASHPROG_KFDS::prepare() {
  if (m_registers == KFDS_UNKNOWN) {
    // Tries the base and the four addresses 0x100 apart above it, stopping at the first match. For
    // base 0x01000000 the last try is 0x01000400.
    for (uint32_t i = 0; i < 5 && m_registers == KFDS_UNKNOWN; ++i)
      if (validate_registers(m_base + 0x100 * i) == 0) m_registers = m_base + 0x100 * i;
    if (m_registers == KFDS_UNKNOWN) {
      std::printf("No KFDS registers found: tried looking at addresses\n    ");
      for (uint32_t i = 0; i < 5; ++i)
        std::printf(" 0x%08X%s", m_base + 0x100 * i, i < 3 ? "," : i == 3 ? " and" : "");
      std::printf("\n");
      return 8;
    }
  } else if (validate_registers(m_registers) != 0) {
    std::printf("No KFDS registers found at address 0x%08X\n", m_registers);
    return 8;
  }
  // The signature command is followed by three dummy bytes before the flash answers.
  const uint8_t res[4] = {0xAB, 0, 0, 0};
  uint8_t signature = 0;
  if (m_access->spi_command(m_registers, res, 4, &signature, 1, false, false) != 0) {
    std::printf("KFDS signature read failed\n");
    return 8;
  }
  if (debug_opt) std::printf("KFDS signature is 0x%02X\n", signature);
  const uint8_t rdid = 0x9F;
  uint8_t id[3] = {0, 0, 0};
  if (m_access->spi_command(m_registers, &rdid, 1, id, 3, false, false) != 0) {
    std::printf("KFDS identifier read failed\n");
    return 8;
  }
  const uint32_t identifier = uint32_t(id[0]) << 16 | uint32_t(id[1]) << 8 | id[2];
  char section[32];
  std::snprintf(section, sizeof section, "KFDS-%06X", identifier);
  // All ones means nothing drove the data line for RDID, so the section is named after the
  // one-byte signature instead. m_four_byte then keeps its value; testing the low byte 0xFF would
  // have switched it on.
  if (identifier == 0xFFFFFF) {
    if (debug_opt) std::printf("KFDS device doesn't support RDID command\n");
    std::snprintf(section, sizeof section, "KFDS-%02X", signature);
  } else {
    if (debug_opt) std::printf("KFDS identifier is 0x%06X\n", identifier);
    // Three address bytes carry 24 bits. An identifier ending in 0x19 is 25 and needs the fourth
    // byte; one ending in 0x18 is 24 and does not.
    m_four_byte = (identifier & 0xFF) > 24;
  }
  OVERRIDE data;
  if (!data.select_section(section)) {
    if (identifier == 0xFFFFFF && signature == 0xFF)
      std::printf("KFDS identifier and signature are all ones - please check for data stuck high\n");
    std::printf("No KFDS layout data - looking for section [%s]\n", section);
    std::printf("Unable to use KFDS device\n");
    return 8;
  }
  if (debug_opt) std::printf("Using KFDS size information from section [%s]\n", section);
  const char* size_text = data.get_value("sector_size");
  const char* count_text = data.get_value("sector_count");
  // A missing key and text without a leading decimal number both become 0, which the two checks
  // below reject.
  const unsigned long sector_size = size_text != nullptr ? std::strtoul(size_text, nullptr, 10) : 0;
  const unsigned long sector_count = count_text != nullptr ? std::strtoul(count_text, nullptr, 10) : 0;
  if (sector_size == 0) {
    std::printf("KFDS bad sector_size in section [%s]\n", section);
    return 8;
  }
  if (sector_count == 0) {
    std::printf("KFDS bad sector_count value in section [%s]\n", section);
    return 8;
  }
  // One region starting at offset 0 describes the device, so all sectors have the same size.
  m_regions = {{0, static_cast<uint32_t>(sector_count), static_cast<uint32_t>(sector_size)}};
  m_device_size = static_cast<uint32_t>(sector_size * sector_count);
  if (debug_opt) {
    if (m_device_size >= 1048576)
      std::printf("Device size is %dMByte (%dMbit)\n", static_cast<int>(m_device_size / 1048576),
                  static_cast<int>(m_device_size / 131072));
    else
      std::printf("Device size is %dKByte (%dMbit)\n", static_cast<int>(m_device_size / 1024),
                  static_cast<int>(m_device_size / 131072));
    std::printf("Erase regions are:\n");
    std::printf("  offset  0: %ld x %ldK\n", static_cast<long>(sector_count), static_cast<long>(sector_size / 1024));
  }
  const uint8_t rdsr = 0x05;
  uint8_t status = 0;
  if (m_access->spi_command(m_registers, &rdsr, 1, &status, 1, false, false) != 0) {
    std::printf("KFDS read status failed\n");
    return 4;
  }
  if (debug_opt) std::printf("KFDS status is 0x%02X\n", status);
  return 0;
}

// Returns `length`, or -1 once a transfer fails, in which case the buffer may be partly filled. A
// length of 0 sends no read command.
int FLASHPROG_KFDS::read(uint32_t offset, uint8_t* buffer, uint32_t length) {
  FLASHPROG_REQUIRE(uint64_t{offset} + length <= m_device_size);
  if (m_four_byte) enter_4_byte_address_mode();
  int result = static_cast<int>(length);
  // Each piece is a complete command with its own address: 1300 bytes go as 512, 512 and 276.
  for (uint32_t at = 0; at < length; at += KFDS_PIECE) {
    const uint32_t piece = length - at < KFDS_PIECE ? length - at : KFDS_PIECE;
    uint8_t out[5];
    const uint32_t n = command(out, 0x03, offset + at);
    if (m_access->spi_command(m_registers, out, n, buffer + at, piece, false, false) != 0) {
      result = -1;
      break;
    }
  }
  if (m_four_byte) exit_4_byte_address_mode();
  return result;
}

int FLASHPROG_KFDS::erase_block(uint32_t offset) {
  FLASHPROG_REQUIRE(offset <= m_device_size);
  if (m_four_byte) enter_4_byte_address_mode();
  uint8_t out[5];
  const uint32_t n = command(out, 0xD8, offset);
  // The result is kept rather than returned at once, so that four-byte mode is also left after a
  // failed erase.
  const int result = m_access->spi_command(m_registers, out, n, nullptr, 0, true, true) != 0 ? -1 : 0;
  if (m_four_byte) exit_4_byte_address_mode();
  return result;
}

// `data_offset` is already relative to the start of the device, so the block offset is not needed.
// Programming can only clear bits, so the range must have been erased where ones are needed.
int FLASHPROG_KFDS::program_block(uint32_t, uint32_t data_offset, const uint8_t* data, uint32_t length) {
  FLASHPROG_REQUIRE(uint64_t{data_offset} + length <= m_device_size);
  if (m_four_byte) enter_4_byte_address_mode();
  int result = static_cast<int>(length);
  // Every page waits until the flash is no longer busy: a page sent while
  // the previous one is still being written is ignored by the flash (and
  // so is its write enable), which would lose its data unnoticed whenever
  // the link outpaces the flash.
  const bool wait_each = true;
  std::vector<uint8_t> out(5 + PAGE);
  for (uint32_t at = 0; at < length;) {
    const uint32_t address = data_offset + at;
    // A page program that runs past the end of its page wraps to the page's start, so the first
    // piece stops at the boundary. 300 bytes at 0x1F0 go as 16, 256 and 28.
    uint32_t piece = PAGE - address % PAGE;
    if (piece > length - at) piece = length - at;
    const uint32_t n = command(out.data(), 0x02, address);
    std::copy(data + at, data + at + piece, out.begin() + n);
    if (m_access->spi_command(m_registers, out.data(), n + piece, nullptr, 0, true, wait_each) != 0) {
      result = -1;
      break;
    }
    at += piece;
  }
  if (result >= 0 && length > PAGE) {
    const uint8_t rdsr = 0x05;
    if (m_access->spi_command(m_registers, &rdsr, 1, nullptr, 0, false, false) != 0) result = 4;
  }
  if (m_four_byte) exit_4_byte_address_mode();
  return result;
}
