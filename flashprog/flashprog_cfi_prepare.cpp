// CFI parallel flash: the probe sequence and the block operations.
#include "flashprog_cfi.h"

#include "flashprog_globals.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t CFI_PREPARE_RAW_BYTES = 1024;
constexpr uint32_t READ_MODE_BYTES = 80;
constexpr uint32_t CFI_PREPARE_PIECE = 4096;

struct PROBE {
  uint32_t offset;
  bool unlock;
};
constexpr PROBE PROBES[] = {{0xAA, false}, {0x55, false}, {0x154, false}, {0xAAAA, true}, {0xAA, true}};

} // namespace

int FLASHPROG_CFI::prepare() {
  std::memset(m_query, 0xFF, sizeof m_query);
  m_query[0x10] = 'Q';
  m_query[0x11] = 'R';
  m_query[0x12] = 'Y';
  m_query_length = 0;
  std::memset(m_extended, 0xFF, sizeof m_extended);
  m_extended_length = 0;
  m_device_size = 0;

  write_command(0, 0xF0, 3);
  write_command(0, 0xFF00FF, 3);
  uint8_t read_mode[READ_MODE_BYTES];
  if (read(0, read_mode, READ_MODE_BYTES) != static_cast<int>(READ_MODE_BYTES))
    std::memset(read_mode, 0xFF, sizeof read_mode);

  // Nine attempt buffers and a spare one shared by the later attempts.
  std::vector<std::vector<uint8_t>> buffers(10, std::vector<uint8_t>(CFI_PREPARE_RAW_BYTES, 0));
  int found = 0;
  int found_buffer = -1;
  int attempts = 0;
  for (size_t p = 0; p < sizeof PROBES / sizeof PROBES[0] && found == 0; ++p) {
    const PROBE& probe = PROBES[p];
    for (int j = 0; j < 3 && found == 0; ++j) {
      write_query_mode(probe.offset, 3 + (j + 1) % 3, probe.unlock);
      write_query_mode(probe.offset, 3 + (j + 2) % 3, probe.unlock);
      write_query_mode(probe.offset, 3 + j, probe.unlock);
      const int index = attempts < 9 ? 3 * static_cast<int>(p) + j : 9;
      ++attempts;
      std::vector<uint8_t>& raw = buffers[index];
      if (read(0, raw.data(), CFI_PREPARE_RAW_BYTES) != static_cast<int>(CFI_PREPARE_RAW_BYTES)) std::fill(raw.begin(), raw.end(), 0xFF);
      if (read_cfi_1616(raw.data())) {
        found = 5;
        read_cfi(2, raw.data());
      } else {
        for (int k = 0; k < 3 && found == 0; ++k) found = read_cfi((j + k) % 3, raw.data());
      }
      if (found != 0) found_buffer = index;
    }
    write_command(probe.offset, 0xAA, 3);
    write_command(probe.offset, 0xAA, 4);
    write_command(probe.offset, 0xAA, 5);
    write_command(0, 0xF0, 3);
    write_command(0, 0xFF00FF, 3);
  }
  if (!m_width_given) m_width_code = found;

  if (m_query_length == 0) {
    std::printf("No CFI table found at address 0x%08X\n", m_base);
    if (debug_opt) {
      std::printf("Original contents (after writing 0x%02X and 0x%02X to address 0x%08X):\n", 0xF0, 0xFF00FF, m_base);
      hexdump(read_mode, 0, READ_MODE_BYTES);
      const int shown = attempts < 9 ? attempts : 9;
      std::vector<bool> done(9, false);
      for (int a = 0; a < shown; ++a) {
        if (done[a]) continue;
        bool first = true;
        for (int b = a; b < shown; ++b) {
          if (done[b] || std::memcmp(buffers[a].data(), buffers[b].data(), READ_MODE_BYTES) != 0) continue;
          done[b] = true;
          const int k = b % 3;
          char format[96];
          std::snprintf(format, sizeof format, "%8s after writing %%%ds0x%%0%dX to address 0x%%08X:\n",
                        first ? "Contents" : "Same", 8 - (2 << k), 2 << k);
          std::printf(format, "", 0x980098 & (k == 0 ? 0xFF : k == 1 ? 0xFFFF : 0xFFFFFFFF),
                      m_base + (PROBES[b / 3].offset << k));
          first = false;
        }
        hexdump(buffers[a].data(), 0, READ_MODE_BYTES);
      }
    }
  } else if (debug_opt) {
    if (bMode_1616)
      std::printf("Found CFI table in %d bit x16||x16 mode\n", 1 << m_width_code);
    else
      std::printf("Found CFI table in %d bit mode\n", 1 << m_width_code);
    std::printf("Raw CFI query table read from device:\n");
    hexdump(buffers[found_buffer].data(), 0, READ_MODE_BYTES);
    std::printf("CFI query table read from device:\n");
    const int count = static_cast<int>(bMode_1616 ? m_query_length / 4 : m_query_length) - 16;
    if (count > 0) hexdump(m_query, 16, static_cast<uint32_t>(count));
    if (m_extended_length != 0) {
      std::printf("CFI extended table read from device:\n");
      hexdump(m_extended, 0, m_extended_length);
    } else {
      std::printf("CFI extended table not present in device\n");
    }
  }

  read_autoselect(read_mode, READ_MODE_BYTES);
  write_command(0, 0xF0, 3);
  write_command(0, 0xFF00FF, 3);
  // A byte write reaches one byte lane only: on a wider bus (two parts side
  // by side, or a big-endian processor) the parts are also reset over the
  // whole bus width.
  if (m_width_code > 3) {
    write_command(0, 0xF000F0, m_width_code);
    write_command(0, 0xFF00FF, m_width_code);
  }

  // Without a table, found or given by override data, there is nothing to
  // interpret.
  if (m_width_code == 0 || m_query_length == 0 || !interpret_cfi()) return 8;

  if (debug_opt) {
    if (m_device_size >= 1048576)
      std::printf("Device size is %dMByte\n", static_cast<int>(m_device_size / 1048576));
    else
      std::printf("Device size is %dKByte\n", static_cast<int>(m_device_size / 1024));
    std::printf("Erase regions are:\n");
    for (const ERASE_REGION& region : m_regions) {
      if (region.size >= 1024)
        std::printf("  offset %8X: %3d x %dK\n", region.offset, static_cast<int>(region.count),
                    static_cast<int>(region.size / 1024));
      else
        std::printf("  offset %8X: %3d x %d\n", region.offset, static_cast<int>(region.count),
                    static_cast<int>(region.size));
    }
    if (m_command_set == 2)
      std::printf("Device supports AMD style programming algorithm\n");
    else if (m_command_set == 1 || m_command_set == 3)
      std::printf("Device supports Intel style programming algorithm\n");
    else
      std::printf("Device supports unknown programming algorithm 0x%04X\n", static_cast<unsigned>(m_command_set));
    if (m_buffer_code != 0)
      std::printf("Multi-byte programming with %d byte buffer\n", static_cast<int>(1u << m_buffer_code));
    else
      std::printf("Multi-byte programming not supported\n");
    print_timeout("Sector erase", m_erase_timeout);
    print_timeout("Word program", m_word_timeout);
    if (m_buffer_code != 0) print_timeout("Buffer program", m_buffer_timeout);
  }
  return 0;
}

int FLASHPROG_CFI::read(uint32_t offset, uint8_t* buffer, uint32_t length) {
  uint32_t done_total = 0;
  while (done_total < length) {
    const uint32_t piece = length - done_total < CFI_PREPARE_PIECE ? length - done_total : CFI_PREPARE_PIECE;
    uint32_t done = 0;
    if (m_access->read_bus(m_base + offset + done_total, buffer + done_total, piece, &done) != 0 || done != piece)
      return -1;
    done_total += piece;
  }
  return static_cast<int>(length);
}

int FLASHPROG_CFI::verify(uint32_t offset, const uint8_t* data, uint32_t length) {
  // The target compares whole words; an unaligned head and tail are read
  // back here.
  const uint32_t head = std::min<uint32_t>((4 - offset % 4) % 4, length);
  const uint32_t tail = (length - head) % 4;
  const uint32_t middle = length - head - tail;
  uint8_t bytes[4];
  if (head != 0 && (read(offset, bytes, head) != static_cast<int>(head) || std::memcmp(bytes, data, head) != 0))
    return -1;
  if (tail != 0 && (read(offset + head + middle, bytes, tail) != static_cast<int>(tail) ||
                    std::memcmp(bytes, data + head + middle, tail) != 0))
    return -1;
  if (middle == 0) return 0;
  return m_access->verify(m_base, offset + head, data + head, middle) == 0 ? 0 : -1;
}

int FLASHPROG_CFI::erase_block(uint32_t offset) { return m_access->erase(m_base, offset); }

int FLASHPROG_CFI::program_block(uint32_t block_offset, uint32_t data_offset, const uint8_t* data, uint32_t length) {
  return m_access->program(m_base, block_offset, data_offset, data, length);
}

void FLASHPROG_CFI::checksum_blocks(BLOCK_LIST& blocks) {
  std::vector<CFI_FLASH_ACCESS::SECTOR_INFO> sectors;
  std::vector<CFI_FLASH_ACCESS::SECTOR_STATE> states;
  for (const BLOCK& block : blocks) {
    sectors.push_back({block.offset, block.size});
    states.push_back({0, false});
    for (const BLOCK::FRAG& frag : block.fragments) {
      sectors.push_back({block.offset + frag.offset, frag.size});
      // A state the target leaves unfilled reads "not erased, not matching".
      states.push_back({~frag.checksum, false});
    }
  }
  if (!sectors.empty())
    m_access->checksum(m_base, sectors.data(), states.data(), static_cast<uint32_t>(sectors.size()));
  size_t at = 0;
  for (BLOCK& block : blocks) {
    block.erased = states[at++].erased;
    block.checksums_match = true;
    for (BLOCK::FRAG& frag : block.fragments) {
      const CFI_FLASH_ACCESS::SECTOR_STATE& state = states[at++];
      frag.erased = state.erased;
      if (state.checksum != frag.checksum) block.checksums_match = false;
    }
  }
}
