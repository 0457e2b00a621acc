/*
 * Models a serial NOR flash at the level of single clocks, plus a port that feeds whole commands
 * into it. select() opens a window, clock() or clock_lines() gathers bits into m_bytes through
 * on_byte(), and deselect() closes it and lets finish() carry the command out. Reads answer inside
 * the window through next_out(), while writes and erases take effect when it closes. A separate
 * write-enable window must set m_wel before a write is accepted. Busy time is counted in status
 * reads, so a caller has to poll for an operation to end.
 */
#include "spi_flash_sim.h"

#include <algorithm>

#include "spi_flash_as_port.h"

namespace {

enum : std::uint8_t {
  OP_WRITE_STATUS = 0x01,
  OP_PAGE_PROGRAM = 0x02,
  OP_READ = 0x03,
  OP_WRITE_DISABLE = 0x04,
  OP_READ_STATUS = 0x05,
  OP_WRITE_ENABLE = 0x06,
  OP_FAST_READ = 0x0B,
  OP_FLAG_STATUS = 0x70,
  OP_JEDEC_ID = 0x9F,
  OP_SILICON_ID = 0xAB,
  OP_WORD_PROGRAM = 0xAD,
  OP_WRITE_NV_CONFIG = 0xB1,
  OP_READ_NV_CONFIG = 0xB5,
  OP_ENTER_4BYTE = 0xB7,
  OP_BULK_ERASE = 0xC7,
  OP_SECTOR_ERASE = 0xD8,
  OP_EXIT_4BYTE = 0xE9,
  OP_WRITE_VCR = 0x81,
  OP_READ_VCR = 0x85,
  OP_WRITE_EVCR = 0x61,
  OP_READ_EVCR = 0x65,
  OP_CHIP_ERASE = 0x60,
  OP_SUBSECTOR_ERASE = 0x20,
  OP_PAGE_PROGRAM_4B = 0x12,
  OP_READ_4B = 0x13,
  OP_SECTOR_ERASE_4B = 0xDC,
  OP_READ_SECOND = 0x35,
  OP_READ_CONFIG_3F = 0x3F,
  OP_WRITE_CONFIG_3E = 0x3E,
};

// The quad-SPI forms as the base command they stand for.
std::uint8_t base_opcode(std::uint8_t opcode) {
  switch (opcode) {
    case OP_CHIP_ERASE:
      return OP_BULK_ERASE;
    case OP_SUBSECTOR_ERASE:
    case OP_SECTOR_ERASE_4B:
      return OP_SECTOR_ERASE;
    case OP_PAGE_PROGRAM_4B:
      return OP_PAGE_PROGRAM;
    case OP_READ_4B:
      return OP_READ;
    default:
      return opcode;
  }
}

bool four_byte_form(std::uint8_t opcode) {
  return opcode == OP_PAGE_PROGRAM_4B || opcode == OP_READ_4B || opcode == OP_SECTOR_ERASE_4B;
}

constexpr std::uint8_t kBusy = 0x01;
constexpr std::uint8_t kWriteEnabled = 0x02;

bool is_status_read(std::uint8_t opcode) { return opcode == OP_READ_STATUS || opcode == OP_FLAG_STATUS; }

// A mask of 0x1C gives 2. An empty mask gives 8, so protected_address() rules it out first.
unsigned low_bit(std::uint8_t mask) {
  unsigned shift = 0;
  while (shift < 8 && ((mask >> shift) & 1u) == 0) ++shift;
  return shift;
}

}  // namespace

SPI_FLASH_SIM::SPI_FLASH_SIM(const SPI_FLASH_CONFIG& config)
    : m_config(config),
      m_memory(config.size_bytes, 0xFF),
      m_status(static_cast<std::uint8_t>(config.status & ~3u)),
      m_nv_config(config.nv_config),
      m_second(config.second_register),
      m_config_3f(config.config_3f) {
  if (m_config.page_size == 0) m_config.page_size = 256;
  if (m_config.sector_size == 0) m_config.sector_size = 65536;
  m_io_lines = config.io_lines == 4 || config.io_lines == 2 ? config.io_lines : 1;
  // The register has to agree with the line count: finish() reads bit 7 clear as four lines and,
  // failing that, bit 6 clear as two.
  m_evcr = m_io_lines == 4 ? 0x7F : m_io_lines == 2 ? 0xBF : 0xFF;
}

void SPI_FLASH_SIM::select() {
  m_selected = true;
  m_bytes.clear();
  m_in = 0;
  m_in_bits = 0;
  m_out = 0xFF;
}

void SPI_FLASH_SIM::deselect() {
  if (!m_selected) return;
  m_selected = false;
  if (m_bytes.empty()) return;
  if (m_in_bits != 0) {
    ignore();  // chip select rose inside a byte
    return;
  }
  finish();
}

void SPI_FLASH_SIM::clock_lines(std::uint8_t dq) {
  if (!m_selected) return;
  const std::uint32_t lines = m_io_lines;
  const std::uint8_t value = static_cast<std::uint8_t>(dq & ((1u << lines) - 1u));
  m_in = static_cast<std::uint8_t>((m_in << lines) | value);
  m_in_bits += lines;
  if (m_in_bits >= 8) {
    m_in_bits = 0;
    on_byte(m_in);
    m_in = 0;
  }
}

bool SPI_FLASH_SIM::clock(bool si) {
  if (!m_selected) return true;
  if (m_io_lines != 1) {
    // On a wider bus a single-wire clock still puts a value on every line: si on DQ0 and the rest
    // high. In quad mode eight such clocks make four bytes, and the opcode can only come out as
    // 0xEE, 0xEF, 0xFE or 0xFF.
    clock_lines(static_cast<std::uint8_t>(0xE | (si ? 1u : 0u)));
    return true;
  }
  // The output byte is picked once, on the first clock of a byte and before that clock's input is
  // taken. Status reads count busy time down inside next_out(), so calling it per bit would end an
  // operation too early. While the opcode arrives the line reads high.
  if (m_in_bits == 0) m_out = m_bytes.empty() ? 0xFF : next_out();
  const bool so = ((m_out >> (7 - m_in_bits)) & 1u) != 0;
  m_in = static_cast<std::uint8_t>((m_in << 1) | (si ? 1u : 0u));
  if (++m_in_bits == 8) {
    m_in_bits = 0;
    on_byte(m_in);
    m_in = 0;
  }
  return so;
}

std::uint8_t SPI_FLASH_SIM::transfer(std::uint8_t out) {
  std::uint8_t in = 0;
  for (int bit = 7; bit >= 0; --bit)
    in = static_cast<std::uint8_t>((in << 1) | (clock(((out >> bit) & 1u) != 0) ? 1u : 0u));
  return in;
}

std::vector<std::uint8_t> SPI_FLASH_SIM::command(const std::vector<std::uint8_t>& out, std::size_t n_in) {
  std::vector<std::uint8_t> in;
  select();
  for (std::uint8_t byte : out) transfer(byte);
  // The zeros sent while reading count as received bytes, so finish() sees them in n. Opcode 0x61
  // with one data byte and an n_in of 1 makes three bytes and is rejected.
  for (std::size_t i = 0; i < n_in; ++i) in.push_back(transfer(0));
  deselect();
  return in;
}

std::uint8_t SPI_FLASH_SIM::read_byte(std::uint32_t address) const {
  address %= m_config.size_bytes;
  std::uint8_t value = m_memory[address];
  // Stuck bits alter the value read and not the stored one: 0x5A with mask 0x0F and value 0x03
  // reads 0x53.
  auto it = m_faults.stuck_bits.find(address);
  if (it != m_faults.stuck_bits.end())
    value = static_cast<std::uint8_t>((value & ~it->second.first) | (it->second.second & it->second.first));
  return value;
}

std::uint8_t SPI_FLASH_SIM::status() const {
  return static_cast<std::uint8_t>(m_status | (m_wel ? kWriteEnabled : 0) | (busy() ? kBusy : 0));
}

bool SPI_FLASH_SIM::protected_address(std::uint32_t address) const {
  const std::uint8_t mask = m_config.protect_mask;
  if (mask == 0) return false;
  // The protect field picks a power-of-two share of the array. With mask 0x1C, seven levels and
  // status 0x0C the level is 3 and the shift 4, so a 1 MiB part protects 64 KiB, at the top unless
  // the bottom bit is set. Level 0 protects nothing, level 7 everything.
  const unsigned level = static_cast<unsigned>((m_status & mask) >> low_bit(mask));
  if (level == 0) return false;
  if (level >= m_config.protect_levels) return true;
  const std::uint32_t shift = m_config.protect_levels - level;
  const std::uint32_t bytes = shift >= 32 ? 0 : m_config.size_bytes >> shift;
  address %= m_config.size_bytes;
  if (m_config.bottom_protect_bit != 0 && (m_status & m_config.bottom_protect_bit) != 0) return address < bytes;
  return address >= m_config.size_bytes - bytes;
}

void SPI_FLASH_SIM::clear_history() {
  m_opcodes.clear();
  m_erased_sectors.clear();
  m_bulk_erases = 0;
  m_programmed.clear();
  m_nv_writes = 0;
  m_status_writes = 0;
  m_ignored = 0;
}

std::uint32_t SPI_FLASH_SIM::address_bytes() const {
  return m_four_byte || (!m_bytes.empty() && four_byte_form(m_bytes[0])) ? 4u : 3u;
}

std::uint32_t SPI_FLASH_SIM::address_from(std::size_t first) const {
  std::uint32_t address = 0;
  // Callers must first make sure that all the address bytes have arrived. The high byte comes
  // first, and an address past the end of the array wraps.
  for (std::size_t i = 0; i < address_bytes(); ++i) address = (address << 8) | m_bytes[first + i];
  return address % m_config.size_bytes;
}

void SPI_FLASH_SIM::on_byte(std::uint8_t byte) {
  if (m_bytes.empty()) m_opcodes.push_back(byte);
  m_bytes.push_back(byte);
}

std::uint8_t SPI_FLASH_SIM::status_read() {
  // The value is taken before the countdown, so the read that uses up the last count still reports
  // the state before it.
  const std::uint8_t value = status();
  if (m_busy_left > 0) --m_busy_left;
  return value;
}

// The byte the flash shifts out next, once m_bytes.size() bytes were
// received in this window.
std::uint8_t SPI_FLASH_SIM::next_out() {
  const std::uint8_t opcode = base_opcode(m_bytes[0]);
  const std::size_t n = m_bytes.size();
  if (busy() && !is_status_read(opcode)) return 0xFF;
  switch (opcode) {
    case OP_READ_STATUS:
      return status_read();
    case OP_FLAG_STATUS: {
      const bool was_busy = busy();
      status_read();
      // The debt is paid only by a read that finds the flash ready; a 0x00 answer leaves it open,
      // and finish() goes on refusing array writes.
      if (!was_busy) m_flag_status_owed = false;
      return was_busy ? 0x00 : 0x80;
    }
    case OP_JEDEC_ID:
      // n includes the opcode, so an n of 1 to 3 gives jedec[0] to jedec[2] and an n of 4 gives
      // jedec_more[0].
      if (n > 3) return n - 4 < m_config.jedec_more.size() && !m_faults.wrong_identifier ? m_config.jedec_more[n - 4] : 0xFF;
      return m_faults.wrong_identifier ? 0x00 : m_config.jedec[n - 1];
    case OP_SILICON_ID:
      if (n < 4) return 0xFF;
      if (m_faults.wrong_identifier) return 0x00;
      return m_config.silicon_id != 0 ? m_config.silicon_id : 0xFF;
    case OP_READ_EVCR:
      return n == 1 ? m_evcr : 0xFF;
    case OP_READ_VCR:
      return n == 1 ? m_vcr : 0xFF;
    case OP_READ_SECOND:
      return m_config.has_second_register && n == 1 ? m_second : 0xFF;
    case OP_READ_CONFIG_3F:
      return m_config.has_config_3f && n == 1 ? m_config_3f : 0xFF;
    case OP_READ_NV_CONFIG:
      if (!m_config.has_nv_config || n > 2) return 0xFF;
      return static_cast<std::uint8_t>(n == 1 ? m_nv_config & 0xFF : m_nv_config >> 8);
    case OP_READ:
    case OP_FAST_READ: {
      // The header is the opcode, the address and, for the fast read, one dummy byte. With three
      // address bytes a fast read returns its first data byte at an n of 5, and 6 gives the next
      // address; read_byte() wraps at the end of the array.
      const std::size_t header = 1 + address_bytes() + (opcode == OP_FAST_READ ? 1 : 0);
      if (n < header) return 0xFF;
      return read_byte(address_from(1) + static_cast<std::uint32_t>(n - header));
    }
    default:
      return 0xFF;
  }
}

void SPI_FLASH_SIM::start_busy(std::uint32_t reads) {
  m_busy_left = reads;
  if (m_faults.busy_forever) m_busy_forever_armed = true;
}

bool SPI_FLASH_SIM::writable(bool protected_target) {
  // A refusal leaves m_wel as it was, so a write blocked by protection does not use up the enable.
  if (!m_wel || protected_target) {
    ignore();
    return false;
  }
  return true;
}

void SPI_FLASH_SIM::finish() {
  const std::uint8_t opcode = base_opcode(m_bytes[0]);
  const std::size_t n = m_bytes.size();
  const std::size_t with_address = 1 + address_bytes();
  // The busy test comes before the opcode is looked at, so even a write enable is ignored while
  // busy and has to be sent again.
  if (busy() && !is_status_read(opcode)) {
    ignore();
    return;
  }
  const bool array_write = opcode == OP_PAGE_PROGRAM || opcode == OP_SECTOR_ERASE || opcode == OP_BULK_ERASE ||
                           opcode == OP_WORD_PROGRAM;
  if (array_write && m_config.needs_flag_status_read && m_flag_status_owed) {
    ignore();
    return;
  }
  switch (opcode) {
    case OP_WRITE_ENABLE:
      m_wel = true;
      return;
    case OP_WRITE_DISABLE:
      m_wel = false;
      // Write disable is also what ends a word-program run; until then 0xAD frames are read in
      // their short form.
      m_word_sequence = false;
      return;
    case OP_READ_STATUS:
    case OP_FLAG_STATUS:
    case OP_READ:
    case OP_FAST_READ:
    case OP_JEDEC_ID:
    case OP_SILICON_ID:
      return;
    case OP_READ_NV_CONFIG:
      if (!m_config.has_nv_config) ignore();
      return;
    case OP_READ_EVCR:
    case OP_READ_VCR:
    case OP_READ_SECOND:
    case OP_READ_CONFIG_3F:
      return;
    case OP_WRITE_CONFIG_3E:
      if (!m_config.has_config_3f || n != 2) {
        ignore();
        return;
      }
      if (!writable(false)) return;
      m_config_3f = m_bytes[1];
      m_wel = false;
      start_busy(m_config.register_write_busy_reads);
      return;
    case OP_WRITE_EVCR:
    case OP_WRITE_VCR:
      if (n != 2) {
        ignore();
        return;
      }
      if (!writable(false)) return;
      if (opcode == OP_WRITE_VCR) {
        m_vcr = m_bytes[1];
      } else {
        m_evcr = m_bytes[1];
        m_io_lines = (m_evcr & 0x80) == 0 ? 4 : (m_evcr & 0x40) == 0 ? 2 : 1;
      }
      m_wel = false;
      return;
    case OP_WRITE_STATUS:
      if (n < 2 || !writable(false)) return;
      // Stuck bits keep their old value: with mask 0x1C and an m_status of 0, writing 0x3C stores
      // 0x20.
      m_status = static_cast<std::uint8_t>(((m_bytes[1] & ~m_faults.status_stuck_mask) |
                                            (m_status & m_faults.status_stuck_mask)) &
                                           ~3u);
      if (n >= 3 && m_config.has_second_register)
        m_second = static_cast<std::uint8_t>((m_bytes[2] & ~m_faults.second_stuck_mask) |
                                             (m_second & m_faults.second_stuck_mask));
      ++m_status_writes;
      m_wel = false;
      start_busy(m_config.register_write_busy_reads);
      return;
    case OP_WRITE_NV_CONFIG:
      if (!m_config.has_nv_config || n != 3) {
        ignore();
        return;
      }
      if (!writable(false)) return;
      m_nv_config = static_cast<std::uint16_t>(m_bytes[1] | (m_bytes[2] << 8));
      ++m_nv_writes;
      m_wel = false;
      start_busy(m_config.register_write_busy_reads);
      return;
    case OP_ENTER_4BYTE:
    case OP_EXIT_4BYTE:
      if (!m_config.four_byte_commands || n != 1) {
        ignore();
        return;
      }
      m_four_byte = opcode == OP_ENTER_4BYTE;
      return;
    case OP_BULK_ERASE:
      if (n != 1 || !writable((m_status & m_config.protect_mask) != 0)) return;
      if (m_faults.bulk_erase_ignored) {
        m_wel = false;
        ignore();
        return;
      }
      // With this fault the erase is still counted and goes busy, so only reading the array back
      // reveals it.
      if (!m_faults.erase_does_nothing) std::fill(m_memory.begin(), m_memory.end(), 0xFF);
      ++m_bulk_erases;
      break;
    case OP_SECTOR_ERASE: {
      if (n != with_address) {
        ignore();
        return;
      }
      // The address may lie anywhere in the sector: with 64 KiB sectors, 0x12345 gives sector 1
      // and start 0x10000. The end is clipped for an array that is no multiple of the sector size.
      const std::uint32_t sector = address_from(1) / m_config.sector_size;
      const std::uint32_t start = sector * m_config.sector_size;
      if (!writable(protected_address(start))) return;
      const std::uint32_t end = std::min(start + m_config.sector_size, m_config.size_bytes);
      if (!m_faults.erase_does_nothing) std::fill(m_memory.begin() + start, m_memory.begin() + end, 0xFF);
      m_erased_sectors.push_back(sector);
      start_busy(m_config.sector_erase_busy_reads);
      m_wel = false;
      if (m_config.needs_flag_status_read) m_flag_status_owed = true;
      return;
    }
    case OP_PAGE_PROGRAM: {
      if (n <= with_address) {
        ignore();
        return;
      }
      const std::uint32_t address = address_from(1);
      if (!writable(protected_address(address))) return;
      const std::uint32_t page = m_config.page_size;
      const std::uint32_t base = address - address % page;
      const std::size_t count = n - with_address;
      // Only the last page of data stays in the page buffer.
      const std::size_t skip = count > page ? count - page : 0;
      for (std::size_t k = skip; k < count; ++k) {
        // Data wraps inside the page: with 256-byte pages, four bytes at 0x1FE go to 0x1FE, 0x1FF,
        // 0x100 and 0x101.
        const std::uint32_t target = base + static_cast<std::uint32_t>((address % page + k) % page);
        // Programming can only clear bits, so 0x0F written over 0xF0 leaves 0x00 until an erase.
        if (!m_faults.program_does_nothing && target < m_config.size_bytes)
          m_memory[target] = static_cast<std::uint8_t>(m_memory[target] & m_bytes[with_address + k]);
      }
      m_programmed.push_back(address);
      start_busy(m_config.program_busy_reads);
      m_wel = false;
      if (m_config.needs_flag_status_read) m_flag_status_owed = true;
      return;
    }
    case OP_WORD_PROGRAM: {
      if (!m_config.word_program) {
        ignore();
        return;
      }
      std::size_t data;
      // The first frame carries an address and two data bytes; later ones have just the opcode and
      // two bytes and go on at m_word_address.
      if (!m_word_sequence) {
        if (n != with_address + 2) {
          ignore();
          return;
        }
        if (!writable(protected_address(address_from(1)))) return;
        m_word_address = address_from(1) & ~1u;
        data = with_address;
      } else {
        if (n != 3 || protected_address(m_word_address)) {
          ignore();
          return;
        }
        data = 1;
      }
      for (std::uint32_t k = 0; k < 2; ++k) {
        const std::uint32_t target = (m_word_address + k) % m_config.size_bytes;
        if (!m_faults.program_does_nothing)
          m_memory[target] = static_cast<std::uint8_t>(m_memory[target] & m_bytes[data + k]);
      }
      m_programmed.push_back(m_word_address);
      m_word_address += 2;
      m_word_sequence = true;
      start_busy(m_config.program_busy_reads);
      if (m_config.needs_flag_status_read) m_flag_status_owed = true;
      // m_wel stays set here, unlike after a page program; write disable clears it at the end of
      // the run.
      return;
    }
    default:
      ignore();
      return;
  }
  // Bulk erase.
  m_wel = false;
  start_busy(m_config.bulk_erase_busy_reads);
  if (m_config.needs_flag_status_read) m_flag_status_owed = true;
}

// ---------------------------------------------------------------------------
// The cable's active-serial port.

JLK_ERROR SPI_FLASH_AS_PORT::command(std::uint32_t bits_out, const std::uint8_t* data_out, std::uint32_t bits_in,
                                     std::uint8_t* data_in) {
  ++m_commands;
  if (m_fail_at != 0 && m_commands == m_fail_at) return m_fail_code;
  m_flash.select();
  // Bits go out high bit first. Bits out and bits in together should come to whole bytes, because
  // deselect() ignores a window that ends inside one.
  for (std::uint32_t i = 0; i < bits_out; ++i) m_flash.clock(((data_out[i / 8] >> (7 - i % 8)) & 1u) != 0);
  if (data_in != nullptr)
    for (std::uint32_t i = 0; i < (bits_in + 7) / 8; ++i) data_in[i] = 0;
  // Bits are ORed in, which is why the buffer is cleared first. With a bits_in of 12 the low half
  // of the second byte stays zero.
  for (std::uint32_t i = 0; i < bits_in; ++i)
    if (m_flash.clock(false)) data_in[i / 8] = static_cast<std::uint8_t>(data_in[i / 8] | (0x80u >> (i % 8)));
  m_flash.deselect();
  return JLK_OK;
}

void SPI_FLASH_AS_PORT::fail_command(std::uint32_t n, JLK_ERROR code) {
  // n counts from now: after five commands, an n of 1 makes the sixth fail, once. An n of 0 hits
  // no later command.
  m_fail_at = m_commands + n;
  m_fail_code = code;
}
