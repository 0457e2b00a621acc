/*
 * Simulates a parallel NOR flash that answers CFI queries and accepts either the Intel or the AMD
 * command set. The constructor builds the query table and the erased array; afterwards everything
 * goes through write() and read(). write() feeds the cycles of a running sequence to the dialect
 * decoder first, then tracks unlock cycles, then decodes new commands, with the mode changes
 * common to both dialects last. Programs and erases change the array immediately, and finish()
 * then sets the status, fault flag and busy window that read() reports. The read mode is kept per
 * die, while the pending sequence, unlock state and status are shared by both dies.
 */
#include "cfi_flash_sim.h"

#include <algorithm>
#include <cstdio>

#include "core_gen.h"

// When `stored_bytes` is set, only that much of the array is held in memory, capped at the part's
// size. Reads beyond it return the erased value, and programs and erases there have no effect on
// storage.
CFI_FLASH_SIM::CFI_FLASH_SIM(CFI_FLASH_CONFIG config)
    : m_config(std::move(config)), m_memory(m_config.stored_bytes != 0 ? std::min(m_config.stored_bytes, m_config.size_bytes) : m_config.size_bytes,
               m_config.erased), m_query(0x200, 0) {
  std::vector<std::uint8_t>& q = m_query;
  q[0x10] = 'Q';
  q[0x11] = 'R';
  q[0x12] = 'Y';
  q[0x13] = m_config.command_set & 0xFF;
  q[0x14] = m_config.command_set >> 8;
  q[0x15] = m_config.ext_address & 0xFF;
  q[0x16] = m_config.ext_address >> 8;
  q[0x1B] = 0x27;
  q[0x1C] = 0x36;
  q[0x1F] = 4;   // 16 us word program
  q[0x20] = 8;   // 256 us buffer program
  q[0x21] = 10;  // 1 s block erase
  q[0x23] = 2;
  q[0x24] = 2;
  q[0x25] = 2;
  // The size field is a power of two and describes one die: a dual-die part of 8 MiB reports 22 (4
  // MiB).
  std::uint32_t exponent = 0;
  std::uint32_t die_bytes = m_config.dual_die ? m_config.size_bytes / 2 : m_config.size_bytes;
  while ((1u << exponent) < die_bytes) ++exponent;
  q[0x27] = static_cast<std::uint8_t>(exponent);
  q[0x28] = m_config.interface_code;
  q[0x2A] = m_config.buffer_exponent;
  q[0x2C] = static_cast<std::uint8_t>(m_config.regions.size());
  // Each region takes four bytes from 0x2D, block count minus one and then block size in units of
  // 256, both low byte first. 127 blocks of 65536 bytes give 7E 00 00 01. The bound stops after
  // four regions, before offset 0x40.
  for (std::size_t i = 0; i < m_config.regions.size() && 0x30 + 4 * i < 0x40; ++i) {
    const std::uint32_t blocks = m_config.regions[i].blocks - 1;
    const std::uint32_t units = m_config.regions[i].block_bytes / 256;
    q[0x2D + 4 * i] = blocks & 0xFF;
    q[0x2E + 4 * i] = (blocks >> 8) & 0xFF;
    q[0x2F + 4 * i] = units & 0xFF;
    q[0x30 + 4 * i] = (units >> 8) & 0xFF;
  }
  const std::uint32_t p = m_config.ext_address;
  // The extended table is written only when it fits entirely inside the query space; otherwise its
  // bytes stay as they were.
  if (p + 5 + m_config.ext_bytes.size() < q.size()) {
    q[p] = 'P';
    q[p + 1] = 'R';
    q[p + 2] = 'I';
    q[p + 3] = static_cast<std::uint8_t>(m_config.ext_major);
    q[p + 4] = static_cast<std::uint8_t>(m_config.ext_minor);
    for (std::size_t i = 0; i < m_config.ext_bytes.size(); ++i) q[p + 5 + i] = m_config.ext_bytes[i];
  }
}

// Indexes 0 and 1 answer with the identifiers even in query mode, so those two table entries are
// never returned.
std::uint32_t CFI_FLASH_SIM::query_value(std::uint32_t index) const {
  if (index == 0) return m_config.manufacturer;
  if (index == 1) return m_config.device;
  return index < m_query.size() ? m_query[index] : 0;
}

std::uint32_t CFI_FLASH_SIM::identifier_value(std::uint32_t index) const {
  switch (index) {
    case 0:
      return m_config.manufacturer;
    case 1:
      return m_config.device;
    case 14:
      return m_config.ext_id1;
    case 15:
      return m_config.ext_id2;
    default:
      return 0;
  }
}

std::uint32_t CFI_FLASH_SIM::die_of(std::uint32_t address) const {
  if (!m_config.dual_die) return 0;
  const std::uint64_t byte = static_cast<std::uint64_t>(address) * (m_config.width / 8);
  return byte >= m_config.size_bytes / 2 ? 1 : 0;
}

// Turns a bus address into a table index. The second die's base is subtracted so that it answers
// from the same table as the first. An x8 part normally places entries on even addresses, so
// address 0x20 reads entry 0x10 ('Q'); with `byte_packed_query` a query uses the address
// unchanged.
std::int64_t CFI_FLASH_SIM::table_index(std::uint32_t address, bool query) const {
  std::uint32_t offset = address;
  if (die_of(address) == 1) offset -= m_config.size_bytes / 2 / (m_config.width / 8);
  if (m_config.width == 8 && !(query && m_config.byte_packed_query)) return offset / 2;
  return offset;
}

// The command decoder sees the x8 byte addresses 0xAAA and 0x555 on its
// own address lines: one line fewer for each doubling of the data width.
std::uint32_t CFI_FLASH_SIM::width_shift() const { return m_config.width == 32 ? 2 : m_config.width == 16 ? 1 : 0; }
std::uint32_t CFI_FLASH_SIM::command_mask() const { return 0xFFFu >> width_shift(); }
// The unlock pair is 0xAAA/0x555 on x8, 0x555/0x2AA on x16 and 0x2AA/0x155 on x32.
std::uint32_t CFI_FLASH_SIM::unlock_address(int cycle) const { return (cycle == 1 ? 0xAAAu : 0x555u) >> width_shift(); }

std::uint32_t CFI_FLASH_SIM::wrap(std::uint32_t address) const {
  const std::uint32_t units = m_config.size_bytes / (m_config.width / 8);
  return units == 0 ? address : address % units;
}

// Takes one bus write cycle; addresses count data units, not bytes, and wrap at the end of the
// part. The log records the wrapped address.
void CFI_FLASH_SIM::write(std::uint32_t bus_address, std::uint32_t data) {
  const std::uint32_t address = wrap(bus_address);
  char line[32];
  std::snprintf(line, sizeof line, "%X:%X", address, data);
  m_writes.push_back(line);
  const std::uint32_t die = die_of(address);
  const std::uint32_t command = data & 0xFF;
  const std::uint32_t a = address & command_mask();
  const std::uint32_t unlock1 = unlock_address(1);
  const std::uint32_t unlock2 = unlock_address(2);
  // Data and confirm cycles of a running sequence are not commands.
  if (m_pending == WORD || m_pending == BUFFER_COUNT || m_pending == BUFFER_DATA || m_pending == BUFFER_CONFIRM ||
      (intel() && m_pending != NONE)) {
    // This must come before command decoding, since program data may equal a command code such as
    // 0xAA or 0xF0. An AMD erase setup is not caught here, because its second unlock pair still
    // has to be decoded below.
    const bool handled = intel() ? write_intel(address, data) : write_amd(address, data, 0);
    if (handled) return;
  }
  // The cycle after the bypass 0x90 is consumed whatever it holds, but only 0x00 leaves bypass
  // mode.
  if (m_pending == BYPASS_EXIT) {
    m_pending = NONE;
    if (command == 0x00) m_bypass = false;
    return;
  }
  if (command == 0xAA && a == unlock1) {
    m_unlock = 1;
    return;
  }
  if (command == 0x55 && a == unlock2 && m_unlock == 1) {
    m_unlock = 2;
    return;
  }
  const int unlocked = m_unlock;
  // An unlock pair serves just the next command, so it is cleared before that command is decoded.
  m_unlock = 0;
  if (intel() ? write_intel(address, data) : write_amd(address, data, unlocked)) return;
  switch (command) {
    case 0x98:
      m_mode[die] = QUERY;
      break;
    case 0xF0:
    case 0xFF:
      m_mode[die] = READ_ARRAY;
      m_busy = false;
      break;
    case 0x90:
      // The AMD set needs the unlock pair and the first unlock address here. In bypass mode 0x90
      // never gets this far, as write_amd() takes it as the start of the bypass exit.
      if (intel() || (unlocked == 2 && a == unlock1)) m_mode[die] = IDENTIFIER;
      break;
    case 0x70:
      m_mode[die] = STATUS;
      break;
    default:
      break;
  }
}

// Returns the command state to power-up conditions; the array, write log and operation counters
// are kept.
void CFI_FLASH_SIM::reset() {
  m_pending = NONE;
  m_mode[0] = m_mode[1] = READ_ARRAY;
  m_bypass = false;
  m_busy = false;
  m_busy_until = 0;
  m_unlock = 0;
  m_status = 0x80;
}

bool CFI_FLASH_SIM::busy_now() const { return m_busy_until != 0 && gen_get_time_us() < m_busy_until; }

std::uint32_t CFI_FLASH_SIM::read(std::uint32_t bus_address) const {
  const std::uint32_t address = wrap(bus_address);
  const std::uint32_t die = die_of(address);
  // A 32-bit width is handled apart because shifting a 32-bit value by 32 is undefined.
  const std::uint32_t mask = m_config.width == 32 ? 0xFFFFFFFFu : (1u << m_config.width) - 1u;
  switch (m_mode[die]) {
    case QUERY: {
      const std::int64_t i = table_index(address, true);
      return query_value(static_cast<std::uint32_t>(i)) & mask;
    }
    case IDENTIFIER: {
      const std::int64_t i = table_index(address, false);
      return identifier_value(static_cast<std::uint32_t>(i)) & mask;
    }
    case STATUS:
      // Bit 7 is masked while the busy window lasts, so the final status, error bits included, is
      // already stored and ready shows once the time has passed.
      return busy_now() ? m_status & 0x7Fu : m_status;
    case READ_ARRAY:
    default: {
      // DQ7 not yet the data; DQ5 on a fault.
      if (m_busy || (m_config.busy_forever && !intel()))
        return (~m_last_data & 0x80u) | (m_config.busy_forever ? 0x00u : 0x20u);
      // During the timed window bit 7 is the complement of the last data written: after
      // programming 0x41 a poll reads 0x80, and the array itself once the window ends.
      if (busy_now()) return ~m_last_data & 0x80u;
      const std::uint32_t bytes = m_config.width / 8;
      const std::uint64_t start = static_cast<std::uint64_t>(address) * bytes;
      std::uint32_t value = 0;
      for (std::uint32_t i = 0; i < bytes; ++i)
        value |= static_cast<std::uint32_t>(start + i < m_memory.size() ? m_memory[start + i] : m_config.erased)
                 << (8 * i);
      return value;
    }
  }
}

bool CFI_FLASH_SIM::write_intel(std::uint32_t address, std::uint32_t data) {
  const std::uint32_t command = data & 0xFF;
  const std::uint32_t die = die_of(address);
  // Program cycles are consumed first, so the switches below see only erase and lock confirmations
  // or new commands.
  if (write_program_cycle(address, data)) return true;
  switch (m_pending) {
    case ERASE_CONFIRM:
      m_pending = NONE;
      if (command == 0xD0) {
        finish(true, erase_block(address));
      } else {
        // A wrong confirm erases nothing and sets both error bits along with ready.
        m_status = 0xB0;
      }
      m_mode[die] = STATUS;
      return true;
    case LOCK_CONFIRM:
      // The second lock cycle is accepted with any value and changes no state.
      m_pending = NONE;
      return true;
    default:
      break;
  }
  switch (command) {
    case 0x40:
    case 0x10:
      m_pending = WORD;
      return true;
    case 0xE8:
    case 0xE9:
      m_pending = BUFFER_COUNT;
      // The loader can poll for ready before it sends the count.
      m_mode[die] = STATUS;
      return true;
    case 0x20:
      m_pending = ERASE_CONFIRM;
      return true;
    case 0x60:
      m_pending = LOCK_CONFIRM;
      return true;
    case 0x50:
      // With `busy_forever`, a status that has lost its ready bit cannot be restored by clearing
      // it.
      if (!m_config.busy_forever || (m_status & 0x80) != 0) m_status = 0x80;
      return true;
    default:
      // Codes such as 0xFF, 0x90, 0x98 and 0x70 are left to the common switch in write().
      return false;
  }
}

bool CFI_FLASH_SIM::write_amd(std::uint32_t address, std::uint32_t data, int unlocked) {
  const std::uint32_t command = data & 0xFF;
  const std::uint32_t a = address & command_mask();
  // Bypass mode stands in for the unlock pair for word and buffer programs only; erase commands
  // still need it.
  const bool open = unlocked == 2 || m_bypass;
  if (write_program_cycle(address, data)) return true;
  if (command == 0xA0 && open) {
    m_pending = WORD;
    return true;
  }
  if (command == 0x25 && open) {
    m_pending = BUFFER_COUNT;
    return true;
  }
  if (command == 0x80 && unlocked == 2) {
    m_pending = ERASE_SETUP;
    return true;
  }
  // The setup survives the second unlock pair because write() returns on those cycles without
  // calling this method.
  if (command == 0x30 && unlocked == 2 && m_pending == ERASE_SETUP) {
    m_pending = NONE;
    finish(true, erase_block(address));
    return true;
  }
  // Any other command arriving here abandons an erase setup.
  m_pending = NONE;
  if (command == 0x20 && unlocked == 2 && a == unlock_address(1)) {
    m_bypass = true;
    return true;
  }
  if (command == 0x90 && m_bypass) {
    m_pending = BYPASS_EXIT;
    return true;
  }
  return false;
}

bool CFI_FLASH_SIM::write_program_cycle(std::uint32_t address, std::uint32_t data) {
  const std::uint32_t die = die_of(address);
  switch (m_pending) {
    case WORD: {
      m_pending = NONE;
      const bool fail = start_program();
      program_unit(address, data, fail);
      finish(false, fail);
      break;
    }
    case BUFFER_COUNT:
      // The count is sent minus one: 0x0F announces 16 data cycles.
      m_buffer_left = (data & 0xFFFF) + 1;
      m_buffer.clear();
      m_pending = BUFFER_DATA;
      return true;
    case BUFFER_DATA:
      // Data is only collected here; nothing reaches the array until the confirm cycle, and a
      // wrong confirm drops it.
      m_buffer.emplace_back(address, data);
      if (--m_buffer_left == 0) m_pending = BUFFER_CONFIRM;
      return true;
    case BUFFER_CONFIRM:
      m_pending = NONE;
      if ((data & 0xFF) == (intel() ? 0xD0u : 0x29u)) {
        const bool fail = start_program();
        for (const auto& w : m_buffer) program_unit(w.first, w.second, fail);
        finish(false, fail);
      } else if (intel()) {
        m_status = 0xB0;  // command sequence error
      }
      break;
    default:
      return false;
  }
  if (intel()) m_mode[die] = STATUS;
  return true;
}

// Operations count from 1 and a whole buffer is one operation, so `failing_programs` holding 2
// fails the second word or buffer program.
bool CFI_FLASH_SIM::start_program() {
  ++m_program_operations;
  const std::vector<std::uint32_t>& failing = m_config.failing_programs;
  return m_config.program_error ||
         std::find(failing.begin(), failing.end(), m_program_operations) != failing.end();
}

void CFI_FLASH_SIM::program_unit(std::uint32_t address, std::uint32_t data, bool fail) {
  ++m_programs;
  // Recorded even when nothing is stored, since polling compares against it.
  m_last_data = data;
  if (m_config.silent_program || fail || m_config.busy_forever) return;
  const std::uint32_t bytes = m_config.width / 8;
  const std::uint64_t start = static_cast<std::uint64_t>(address) * bytes;
  for (std::uint32_t i = 0; i < bytes; ++i)
    if (start + i < m_memory.size())
      m_memory[start + i] &= static_cast<std::uint8_t>((data >> (8 * i)) | m_config.stuck_bits);
}

// Read from the table the part answers, as a programmer reads it.
bool CFI_FLASH_SIM::top_boot() const {
  const std::size_t p = m_config.ext_address;
  return !intel() && p != 0 && p + 0x0F < m_query.size() && m_query[p] == 'P' && m_query[p + 0x0F] == 3;
}

// Top-boot parts list their regions in the reverse of address order, so the list is turned round
// before blocks are located.
std::vector<CFI_REGION> CFI_FLASH_SIM::erase_layout() const {
  std::vector<CFI_REGION> regions = m_config.regions;
  if (top_boot()) std::reverse(regions.begin(), regions.end());
  return regions;
}

// Erases the block containing the address and returns true when the erase is to be reported as
// failed.
bool CFI_FLASH_SIM::erase_block(std::uint32_t address) {
  ++m_erases;
  // Erased data has bit 7 set, so polls during the erase see it as 0.
  m_last_data = 0xFFFFFFFFu;
  const std::vector<std::uint32_t>& failing = m_config.failing_erases;
  const bool fail = m_config.erase_error || std::find(failing.begin(), failing.end(), m_erases) != failing.end();
  if (fail || m_config.busy_forever) return fail;
  std::uint64_t byte = static_cast<std::uint64_t>(address) * (m_config.width / 8);
  std::uint64_t base = 0;
  std::vector<CFI_REGION> regions = erase_layout();
  if (m_config.dual_die && byte >= m_config.size_bytes / 2) {
    base = m_config.size_bytes / 2;
    byte -= base;
    // The second die mirrors the first, with its regions in opposite order.
    std::reverse(regions.begin(), regions.end());
  }
  std::uint64_t start = 0;
  for (const CFI_REGION& r : regions) {
    const std::uint64_t end = start + static_cast<std::uint64_t>(r.blocks) * r.block_bytes;
    if (byte < end) {
      // Rounds down to the block start: with 64 KiB blocks from 0x10000, byte 0x25000 gives
      // 0x20000.
      const std::uint64_t first = base + start + (byte - start) / r.block_bytes * r.block_bytes;
      for (std::uint64_t i = first; i < first + r.block_bytes && i < m_memory.size(); ++i) m_memory[i] = m_config.erased;
      return false;
    }
    start = end;
  }
  return false;
}

// Runs after the array change. A busy time of 0 completes at once. On the Intel set a failed erase
// leaves 0xA0 and a failed program 0x90.
void CFI_FLASH_SIM::finish(bool erase, bool error) {
  const std::uint32_t busy_us = erase ? m_config.erase_busy_us : m_config.program_busy_us;
  m_busy_until = busy_us != 0 ? gen_get_time_us() + busy_us : 0;
  if (intel()) {
    m_status = m_config.busy_forever ? 0x00 : static_cast<std::uint8_t>(0x80 | (error ? (erase ? 0x20 : 0x10) : 0));
    return;
  }
  // An AMD failure keeps reads returning poll values until 0xF0, 0xFF, reset() or a later
  // successful operation clears the flag.
  m_busy = m_config.busy_forever || error;
}
