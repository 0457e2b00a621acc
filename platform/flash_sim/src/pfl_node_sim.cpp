/*
 * Simulates a JTAG node that gives a host access to parallel flash, either one chip or two side by
 * side on a 32-bit bus. The host can make single bus cycles through an address register, or start
 * a state machine that queues unlock, data and confirm cycles and polls the flash between them.
 * Scans and idle clocks are turned into simulated time, and each of them pumps the queue again. A
 * CRC over a block of flash can also be requested, which becomes ready after enough idle clocks.
 */
#include "pfl_node_sim.h"

#include "core_gen.h"

namespace {

// Shifting a 32-bit value by 32 is undefined, so the full width is handled apart.
std::uint32_t mask_of(std::uint32_t bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; }

}  // namespace

PFL_NODE_SIM::PFL_NODE_SIM(PFL_NODE_CONFIG config, std::vector<PFL_LOCATION> locations)
    : m_config(config), m_locations(std::move(locations)) {}

// Works from the top bit down with polynomial 0x1021 and start value 0. The single byte 0x01 gives
// 0x1021: seven shifts move its bit to 0x8000, and the eighth drops it and applies the polynomial.
std::uint16_t PFL_NODE_SIM::crc16(const std::uint8_t* bytes, std::size_t count) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < count; ++i) {
    crc = static_cast<std::uint16_t>(crc ^ (bytes[i] << 8));
    for (int b = 0; b < 8; ++b)
      crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

std::uint32_t PFL_NODE_SIM::width(std::uint32_t instruction) const {
  switch (instruction) {
    case 0x11:
      return m_config.version >= 6 ? 32 : 23;
    case 0x14:
      // The address counts bus units: 24 configured bits become 25 on an 8-bit bus and 23 on a
      // 32-bit one.
      return m_config.address_bits + (m_config.bus_width == 8 ? 1 : 0) - (m_config.bus_width == 32 ? 1 : 0);
    case 0x0B:
      return width(0x14);
    case 0x12:
    case 0x18:
    case 0x05:
      // The extra bit sits below the data word and tells whether the address is held.
      return m_config.bus_width + 1;
    case 0x1D:
      return 16;
    case 0x0D:
      return m_config.version < 6 ? 12 : m_config.version < 8 ? 13 : 15;
    case 0x0C:
      return m_config.version < 6 ? 16 : 32;
    case 0x0A:
      return 3;
    default:
      return 1;
  }
}

std::uint32_t PFL_NODE_SIM::access_ir(std::uint32_t instruction) {
  const std::uint32_t previous = m_instruction;
  m_instruction = instruction & 0x1F;
  if (m_instruction == 0) {
    m_granted = false;
    m_requests = 0;
  }
  // Loading the instruction only starts the CRC; run_test_idle computes it.
  if (m_instruction == 0x1C || m_instruction == 0x1E) {
    m_crc_running = true;
    m_crc_clocks = 0;
    ++m_crc_starts;
  }
  if (!has_state_machine()) return previous;
  const bool x8 = m_config.bus_width == 8;
  switch (m_instruction) {
    case 0x1F:
    case 0x0F:
      sm_restart(false);
      break;
    case 0x01:
      sm_restart(true);
      break;
    case 0x03:
      sm_queue(x8 ? 0xAAA : 0x555, command_value(0xAA), false, false);
      break;
    case 0x04:
      sm_queue(x8 ? 0x555 : 0x2AA, command_value(0x55), false, false);
      break;
    case 0x0E:
      sm_queue(x8 ? 0xAAA : 0x555, command_value(0x20), false, false);
      break;
    case 0x06:
      if (!m_sm_running) break;
      m_sm_in_buffer = true;
      // The start is remembered because the confirm goes back to it after the data words have
      // moved the address on.
      m_sm_buffer_start = m_sm_address;
      m_sm_buffer_words = 0;
      sm_queue(m_sm_address, command_value(m_sm_buffer_command & 0xFF), false, false);
      break;
    case 0x07:
      // These bits go out as they stand, without command_value, so for a pair they must already
      // carry both halves.
      if (m_sm_in_buffer) sm_queue(m_sm_address, m_sm_buffer_command >> 8, false, false);
      break;
    default:
      break;
  }
  return previous;
}

// Each chip of a pair needs the command on its own 16 bits, so 0xAA becomes 0x00AA00AA.
std::uint32_t PFL_NODE_SIM::command_value(std::uint32_t command) {
  PFL_LOCATION* loc = current();
  return loc != nullptr && loc->upper ? command | command << 16 : command;
}

// Turns clocks into whole microseconds and keeps the remainder, so that short scans add up. At 10
// MHz, 25 clocks pass 2 microseconds and leave 5 clocks for the next call. A rate of 0 turns this
// off.
void PFL_NODE_SIM::pass_clocks(std::uint64_t clocks) {
  if (m_config.tck_mhz == 0) return;
  m_clock_rest += clocks;
  const std::uint64_t us = m_clock_rest / m_config.tck_mhz;
  m_clock_rest %= m_config.tck_mhz;
  if (us != 0) gen_pass_external_time_us(us);
}

void PFL_NODE_SIM::sm_restart(bool run) {
  // What a run left behind is dropped, and the flash brought back to its
  // array by its reset input.
  if (!m_sm_queue.empty() || m_sm_waiting || m_sm_full || m_sm_in_buffer) {
    PFL_LOCATION* loc = current();
    if (loc != nullptr && loc->flash) loc->flash->reset();
    if (loc != nullptr && loc->upper) loc->upper->reset();
  }
  m_sm_queue.clear();
  m_sm_queued_data = 0;
  m_sm_in_buffer = false;
  m_sm_waiting = false;
  m_sm_full = false;
  m_sm_error = false;
  m_sm_running = run;
}

// Only data words count against fifo_words. A data word that finds no room is dropped and sets the
// full flag, and from then on cycles are ignored until sm_restart.
void PFL_NODE_SIM::sm_queue(std::uint32_t address, std::uint32_t data, bool data_word, bool starts) {
  if (!m_sm_running || m_sm_full) return;
  if (data_word && m_sm_queued_data >= m_config.fifo_words) {
    m_sm_full = true;
    return;
  }
  m_sm_queue.push_back(SM_CYCLE{address, data, data_word, starts});
  if (data_word) ++m_sm_queued_data;
  sm_pump();
}

// Buffer words are queued without a wait, since programming starts at the confirm. Outside a
// buffer, hold sends a plain cycle at an unchanged address, while a word without hold is a program
// of its own that must finish before the next cycle goes out.
void PFL_NODE_SIM::sm_data(std::uint32_t value, bool hold) {
  if (m_sm_in_buffer) {
    sm_queue(m_sm_address++, value, true, false);
    ++m_sm_buffer_words;
  } else if (hold) {
    sm_queue(m_sm_address, value, false, false);
  } else {
    sm_queue(m_sm_address++, value, true, true);
  }
}

void PFL_NODE_SIM::sm_confirm(bool intel) {
  if (!m_sm_in_buffer) return;
  m_sm_in_buffer = false;
  // The configured cycle count must match the buffer that went out.
  const std::uint32_t cycles = m_sm_buffer_words + (intel ? 3 : 5);
  if ((m_sm_config & 0xFFu) != (cycles & 0xFFu)) m_sm_error = true;
  // The confirm is not a data word, so polling stays on the last word of the buffer.
  sm_queue(m_sm_buffer_start, command_value(intel ? 0xD0 : 0x29), false, true);
}

bool PFL_NODE_SIM::sm_flash_ready(bool* error) {
  PFL_LOCATION* loc = current();
  const bool paired = loc != nullptr && loc->upper;
  const std::uint32_t value = bus_read(m_sm_poll_address);
  *error = false;
  if (sm_intel()) {
    // Intel flashes show ready in bit 7 and a program error in bit 4; a pair is ready only when
    // both halves are.
    const bool ready = (value & 0x80u) != 0 && (!paired || (value & 0x800000u) != 0);
    *error = ready && (value & (paired ? 0x100010u : 0x10u)) != 0;
    return ready;
  }
  // Other flashes return the written bit 7 only once programming is done. Until then bit 5 signals
  // a timeout, which ends the wait as an error.
  if (((value ^ m_sm_poll_data) & (paired ? 0x800080u : 0x80u)) == 0) return true;
  *error = (value & (paired ? 0x200020u : 0x20u)) != 0;
  return *error;
}

// Sends cycles until the queue is empty or the flash is busy. It returns instead of blocking, so
// it has to be called again after time has passed.
void PFL_NODE_SIM::sm_pump() {
  for (;;) {
    if (m_sm_waiting) {
      bool error = false;
      if (!sm_flash_ready(&error)) return;
      m_sm_waiting = false;
      if (error) {
        m_sm_error = true;
        // Takes the flash out of its error state, because the cycles still queued go on after a
        // failure.
        bus_write(m_sm_poll_address, command_value(sm_intel() ? 0x50 : 0xF0));
      }
    }
    if (m_sm_queue.empty()) return;
    const SM_CYCLE cycle = m_sm_queue.front();
    m_sm_queue.pop_front();
    if (cycle.data_word) {
      --m_sm_queued_data;
      m_sm_poll_address = cycle.address;
      m_sm_poll_data = cycle.data;
    }
    bus_write(cycle.address, cycle.data);
    if (cycle.starts) m_sm_waiting = true;
  }
}

std::uint32_t PFL_NODE_SIM::sm_status() const {
  std::uint32_t status = 0;
  if (m_sm_full) status |= 4;
  // An empty queue alone does not mean done, since the last cycle leaves it before the flash has
  // finished.
  if (m_sm_queue.empty() && !m_sm_waiting) status |= 2;
  if (m_sm_error) status |= 1;
  return status;
}

// Null when the selected location does not exist; bus reads then give 0 and writes are dropped.
PFL_LOCATION* PFL_NODE_SIM::current() {
  return m_location < m_locations.size() ? &m_locations[m_location] : nullptr;
}

std::uint32_t PFL_NODE_SIM::bus_read(std::uint32_t address) {
  PFL_LOCATION* loc = current();
  if (loc == nullptr || !loc->flash) return 0;
  if (loc->upper) return (loc->flash->read(address) & 0xFFFF) | ((loc->upper->read(address) & 0xFFFF) << 16);
  return loc->flash->read(address) & mask_of(m_config.bus_width);
}

void PFL_NODE_SIM::bus_write(std::uint32_t address, std::uint32_t value) {
  PFL_LOCATION* loc = current();
  if (loc == nullptr || !loc->flash) return;
  if (loc->upper) {
    loc->flash->write(address, value & 0xFFFF);
    loc->upper->write(address, value >> 16);
    return;
  }
  loc->flash->write(address, value & mask_of(m_config.bus_width));
}

std::uint32_t PFL_NODE_SIM::control_capture() const {
  std::uint32_t word = 0;
  // Version 0 reports the grant with inverted sense.
  const bool granted = m_config.version == 0 ? !m_granted : m_granted;
  if (granted) word |= 1u << 2;
  // The width is sent as its excess over 19, so address_bits must not be less. 24 puts 5 in bits 3
  // to 5; 27 puts 0 there and sets bit 22 for the extra 8.
  std::uint32_t extra = m_config.address_bits - 19;
  if (extra >= 8) {
    word |= 1u << 22;
    extra -= 8;
  }
  word |= (extra & 7u) << 3;
  word |= ((m_config.option_address / 8192) & 0xFFFFu) << 6;
  const std::uint32_t count =
      m_config.reported_locations != 0 ? m_config.reported_locations : static_cast<std::uint32_t>(m_locations.size());
  // The register of versions below 6 has 23 bits and ends just before this field.
  word |= (count & 0xFu) << 23;
  if (m_config.flag31) word |= 1u << 31;
  return word;
}

void PFL_NODE_SIM::capture_dr() {
  const std::uint32_t bits = width(m_instruction);
  std::uint64_t value = 0;
  switch (m_instruction) {
    case 0x11:
      value = control_capture();
      break;
    case 0x12:
      // Bit 0 is left free for the hold flag; with a 32-bit bus the value needs 33 bits, hence the
      // wide type.
      value = static_cast<std::uint64_t>(bus_read(m_address)) << 1;
      break;
    case 0x0A:
      // Pumping first lets the status show what the flash has finished by now.
      sm_pump();
      value = sm_status();
      ++m_sm_status_reads;
      break;
    case 0x14:
      value = m_address;
      break;
    case 0x1D:
      value = m_crc;
      break;
    default:
      break;
  }
  m_shift.assign(bits, false);
  m_head = 0;
  for (std::uint32_t i = 0; i < bits && i < 64; ++i) m_shift[i] = ((value >> i) & 1u) != 0;
}

bool PFL_NODE_SIM::tdo() const { return !m_shift.empty() && m_shift[m_head]; }

// The register is a ring: the cell at the head leaves on TDO and takes TDI,
// and the head moves on, so that register bit i is the cell i after it.
void PFL_NODE_SIM::shift_dr(bool tdi) {
  if (m_shift.empty()) return;
  m_shift[m_head] = tdi;
  m_head = m_head + 1 == m_shift.size() ? 0 : m_head + 1;
}

void PFL_NODE_SIM::update_dr() {
  std::uint64_t value = 0;
  const std::size_t n = m_shift.size();
  // The whole register is taken, so a scan must shift its full width or captured bits remain in
  // the value.
  for (std::size_t i = 0; i < n && i < 64; ++i)
    if (m_shift[(m_head + i) % n]) value |= std::uint64_t{1} << i;
  switch (m_instruction) {
    case 0x11: {
      const std::uint32_t word = static_cast<std::uint32_t>(value);
      m_control_writes.push_back(word);
      if (width(0x11) == 32) m_location = word >> 27;
      // A request wins over a release in the same word.
      if ((word & 1u) != 0) {
        ++m_requests;
        if (!m_config.never_grant && m_requests >= m_config.grant_after) m_granted = true;
      } else if ((word & 2u) != 0) {
        m_granted = false;
        m_requests = 0;
      }
      break;
    }
    case 0x14:
      m_address = static_cast<std::uint32_t>(value);
      break;
    case 0x18:
      // Such cycles are not data words: they neither count against the queue limit nor start a
      // wait.
      if (m_sm_running)
        sm_queue(m_address, static_cast<std::uint32_t>(value >> 1), false, false);
      else
        bus_write(m_address, static_cast<std::uint32_t>(value >> 1));
      if ((value & 1u) == 0) ++m_address;
      break;
    case 0x0B:
      m_sm_address = static_cast<std::uint32_t>(value);
      break;
    case 0x0C:
      m_sm_buffer_command = static_cast<std::uint32_t>(value);
      break;
    case 0x0D:
      m_sm_config = static_cast<std::uint32_t>(value);
      break;
    case 0x05:
      if (m_sm_running) sm_data(static_cast<std::uint32_t>(value >> 1), (value & 1u) != 0);
      break;
    case 0x08:
    case 0x09:
      if (m_sm_running && (value & 1u) != 0) sm_confirm(m_instruction == 0x08);
      break;
    case 0x12:
      if ((value & 1u) == 0) ++m_address;
      break;
    default:
      break;
  }
  // Time passes before the pump, so an operation that ends during this scan is noticed at once.
  pass_clocks(m_shift.size() + 5);
  sm_pump();
}

void PFL_NODE_SIM::run_test_idle(std::uint32_t clocks) {
  pass_clocks(clocks);
  sm_pump();
  if (!m_crc_running) return;
  m_crc_clocks += clocks;
  // Clocks add up over several calls, and until 4096 have passed the old CRC value stays.
  if (m_crc_clocks < 4096) return;
  m_crc_running = false;
  PFL_LOCATION* loc = current();
  m_crc = 0;
  if (loc == nullptr || !loc->flash) return;
  std::vector<std::uint8_t> bytes(2048, 0);
  const std::uint32_t word_bytes = m_config.bus_width / 8;
  // The block starts at m_address, which is not moved. A 16-bit bus reads 1024 words and splits
  // each one low byte first.
  for (std::uint32_t w = 0; w < 2048 / word_bytes; ++w) {
    const std::uint32_t v = bus_read(m_address + w);
    for (std::uint32_t b = 0; b < word_bytes; ++b) bytes[w * word_bytes + b] = static_cast<std::uint8_t>(v >> (8 * b));
  }
  m_crc = crc16(bytes.data(), bytes.size());
  if (m_config.wrong_crc) ++m_crc;
}
