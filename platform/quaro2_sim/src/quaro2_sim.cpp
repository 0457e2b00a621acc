// The simulated Quaro II target.
#include "quaro2_sim.h"

namespace {

constexpr std::uint32_t kRstr = 1u << 22;
constexpr std::uint32_t kDr = 1u << 21;
constexpr std::uint32_t kBrst = 1u << 19;

// Scans come as packed bits: bit i at bit i % 8 of byte i / 8.
bool bit(const std::uint8_t* v, std::uint32_t length, std::uint32_t i) {
  return i < length && ((v[i >> 3] >> (i & 7)) & 1u) != 0;
}

// Takes a field with its lowest bit first: from a byte 0xA0, 4 bits starting at 4 give 0xA.
std::uint32_t bits_of(const std::uint8_t* v, std::uint32_t length, std::uint32_t first, std::uint32_t count) {
  std::uint32_t r = 0;
  for (std::uint32_t i = 0; i < count; ++i)
    if (bit(v, length, first + i)) r |= 1u << i;
  return r;
}

// Bits past the length are dropped, so a short scan captures just the start of a field. The
// neighbouring bits in the byte are kept.
void put_bit(std::uint8_t* v, std::uint32_t length, std::uint32_t i, bool on) {
  if (i >= length) return;
  const std::uint8_t mask = static_cast<std::uint8_t>(1u << (i & 7));
  v[i >> 3] = static_cast<std::uint8_t>(on ? v[i >> 3] | mask : v[i >> 3] & ~mask);
}

void put_bits(std::uint8_t* v, std::uint32_t length, std::uint32_t first, std::uint32_t count, std::uint64_t value) {
  for (std::uint32_t i = 0; i < count; ++i) put_bit(v, length, first + i, ((value >> i) & 1u) != 0);
}

// Bits 6 to 10 are ignored, so a break instruction matches whatever its 5-bit operand is.
bool is_break(std::uint32_t word) { return (word & ~(0x1Fu << 6)) == QUARO2_SIM::kBreak; }

}  // namespace

QUARO2_SIM::QUARO2_SIM(const QUARO2_SIM_CONFIG& config) : m_cfg(config), m_ram(config.ram_size, 0) {
  // From version 2 on, the block has its own words from 256 up. Before that it takes the first
  // words of the memory, which mem_store() then protects.
  m_config_base = m_cfg.node_version >= 2 ? 256 : 0;
  std::uint32_t* c = &m_mem[m_config_base];
  c[0] = 0;
  // The width is stored relative to 32 bits: log2_dwidth 5 gives 0 and 6 gives 1.
  c[1] = ((m_cfg.log2_dwidth - 5) & 7u) << 13 | (m_cfg.hwbreaks & 0xFFu) << 16 | (m_cfg.hwwatches & 0xFFu) << 24;
  std::uint32_t flags = (m_cfg.log2_trace_depth != 0 ? 1u : 0u) | (m_cfg.big_endian ? 2u : 0u);
  c[2] = flags << 16;
  c[3] = m_cfg.log2_trace_depth & 0xFFu;
  c[4] = (m_cfg.log2_icache & 0xFFu) | (m_cfg.log2_dcache & 0xFFu) << 8 | (m_cfg.pm_count & 0xFFu) << 16 |
         (m_cfg.pm_width & 0xFFu) << 24;
  c[5] = m_cfg.reset_address;
  // Depth 7 gives 128 entries. An empty vector means that there is no trace, and the other methods
  // test for that.
  if (m_cfg.log2_trace_depth != 0) m_trace.assign(std::size_t{1} << m_cfg.log2_trace_depth, 0);
  m_pc = m_cfg.reset_address;
}

// The word at 8 identifies the monitor that the host has loaded. An unknown value counts as no
// monitor.
std::uint32_t QUARO2_SIM::monitor() const {
  std::uint32_t id = m_mem[8];
  return id == MON_BASE || id == MON_ALT || is_flash_monitor(id) ? id : MON_NONE;
}

// Bit 0 of word 255 is a toggle: the host flips it to issue a command, and the monitor is idle
// again once m_toggle has caught up.
bool QUARO2_SIM::monitor_idle() const {
  return m_cpu == CPU_DEBUG && m_running_monitor != MON_NONE && !m_never_idle && !m_monitor_busy &&
         (m_mem[255] & 1u) == m_toggle;
}

void QUARO2_SIM::scan_dr(std::uint32_t overlay, const std::vector<bool>& in, std::vector<bool>& captured) {
  const std::uint32_t length = static_cast<std::uint32_t>(in.size());
  // The extra byte keeps the buffers from being empty when the scan has length 0.
  std::vector<std::uint8_t> in_bytes((length + 7) / 8 + 1, 0), captured_bytes((length + 7) / 8 + 1, 0);
  for (std::uint32_t i = 0; i < length; ++i) put_bit(in_bytes.data(), length, i, in[i]);
  scan_dr_packed(overlay, length, in_bytes.data(), captured_bytes.data());
  for (std::uint32_t i = 0; i < length && i < captured.size(); ++i) captured[i] = bit(captured_bytes.data(), length, i);
}

// Each overlay captures the state from before the scan and then applies the incoming bits.
// Captured bits that an overlay does not set keep the caller's value, so the caller clears the
// buffer.
void QUARO2_SIM::scan_dr_packed(std::uint32_t overlay, std::uint32_t length, const std::uint8_t* in,
                                std::uint8_t* captured) {
  const std::uint32_t n = length;
  switch (overlay) {
    case 0: {
      put_bit(captured, n, 0, monitor_idle());
      put_bits(captured, n, 1, 32, m_address < 264 ? m_mem[m_address] : 0);
      put_bit(captured, n, 35, m_cpu == CPU_DEBUG);
      if (bit(in, n, 35)) {
        // A write steps the address first, while a read captures at the current address and steps
        // afterwards. After an address scan of 0x20, a read returns word 0x20 but a write stores
        // to 0x21. The address wraps from 511 to 0.
        m_address = (m_address + 1) & 511u;
        mem_store(m_address, bits_of(in, n, 3, 32));
      } else if (bit(in, n, 34)) {
        // Bit 8 of the address comes from scan bit 17 and the low eight from bits 26 to 33. The
        // command bits go back to their scan positions, 18 to 25, which is where the k constants
        // expect them.
        address_scan(bits_of(in, n, 17, 1) << 8 | bits_of(in, n, 26, 8), bits_of(in, n, 18, 8) << 18);
      } else {
        m_address = (m_address + 1) & 511u;
      }
      break;
    }
    case 1:
      // Bit 36 rewinds the read position. With bits 36 and 37 both clear, each scan returns one
      // entry and moves on, starting again at the end of the buffer.
      if (bit(in, n, 36)) {
        m_trace_read = 0;
      } else if (!bit(in, n, 37) && !m_trace.empty()) {
        put_bits(captured, n, 0, 36, m_trace[m_trace_read % m_trace.size()]);
        ++m_trace_read;
      }
      break;
    case 2:
      // break_hit() uses entries 0 to 3 as addresses and 16 to 19 as their enables.
      if (bit(in, n, 37)) m_break[bits_of(in, n, 32, 5)] = bits_of(in, n, 0, 32);
      break;
    case 3:
      // Captured before a clear in the same scan takes effect. A next position of 5 with the
      // wrapped flag set reads as 22.
      put_bits(captured, n, 0, 12, (m_trace_wrapped ? 2u : 0u) | (m_trace_next & 0x3FFu) << 2);
      if (bit(in, n, 15)) {
        m_trace_ctrl = bits_of(in, n, 0, 15);
        if ((m_trace_ctrl & 0x8u) != 0) {
          m_trace_next = 0;
          m_trace_wrapped = false;
        }
      }
      break;
    default:
      break;
  }
  // Scans are what moves time on. This comes after the update, so a scan that releases the reset
  // already runs m_speed instructions.
  if (m_cpu == CPU_RUNNING) run(m_speed);
}

// The number of clocks has no effect; one call is one time slice, the same as one scan.
void QUARO2_SIM::idle(std::uint32_t clocks) {
  (void)clocks;
  // The leave command with break-return off lets a parked processor go.
  if (m_cpu == CPU_DEBUG && monitor() == MON_NONE && m_mem[255] == 2 && (m_command & kBrst) == 0)
    leave_debug(false);
  else if (m_cpu == CPU_RUNNING)
    run(m_speed);
}

void QUARO2_SIM::delay(std::uint32_t microseconds) {
  if (m_calibrating) m_calibrated_us += microseconds;
}

void QUARO2_SIM::mem_store(std::uint32_t address, std::uint32_t value) {
  if (address >= 256) return;  // configuration block: read-only
  // Before version 2 the configuration block lies in these words.
  if (m_cfg.node_version < 2 && address < 8) return;
  m_mem[address] = value;
  if (address == 8) {
    // Storing word 8 can change which monitor is present, so the hand-over is done here, as soon
    // as the identity changes.
    std::uint32_t now = monitor();
    if (now != m_running_monitor) {
      // The base monitor loads the processor's registers from its save
      // area when it hands over.
      if (m_running_monitor == MON_BASE)
        for (std::uint32_t i = 0; i < 46; ++i) m_regs[i] = m_mem[206 + i];
      m_monitor_busy = false;
      m_calibrating = false;
      m_running_monitor = m_cpu == CPU_DEBUG ? now : MON_NONE;
      // Takes the present bit as already seen, so that an old command word is not run by the new
      // monitor.
      m_toggle = m_mem[255] & 1u;
    }
  }
  // The command runs within this store, so the host must write its arguments in words 253 and 254
  // before word 255.
  if (address == 255) check_command();
}

// Reset holds while its bit is set; the first address scan without it releases the processor. With
// the debug request set in that scan, it stops at the reset address before running an instruction.
void QUARO2_SIM::address_scan(std::uint32_t address, std::uint32_t command) {
  m_address = address;
  m_command = command;
  if ((command & kRstr) != 0) {
    m_cpu = CPU_RESET;
    return;
  }
  if (m_cpu == CPU_RESET) {
    for (std::uint32_t i = 207; i < 252; ++i) m_mem[i] = 0;
    m_pc = m_cfg.reset_address;
    if ((command & kDr) != 0)
      enter_debug(m_pc);
    else
      m_cpu = CPU_RUNNING;
    return;
  }
  if ((command & kDr) != 0 && m_cpu == CPU_RUNNING) enter_debug(m_pc);
}

// Looks up the monitor again and takes the current toggle as seen, so the monitor starts out idle
// rather than running a stale command.
void QUARO2_SIM::enter_debug(std::uint32_t pc) {
  m_cpu = CPU_DEBUG;
  m_pc = pc;
  m_running_monitor = monitor();
  m_toggle = m_mem[255] & 1u;
  if (m_running_monitor != MON_BASE) return;
  // The base monitor saves the processor's state in its register area.
  m_mem[206] = read(pc, 4);
  // leave_debug() resumes from this word, so a host can change the resume address by writing word
  // 236.
  m_mem[206 + 30] = pc;
  m_mem[206 + 25] = m_cfg.oci_base + 0x100;
}

void QUARO2_SIM::leave_debug(bool step) {
  m_pc = m_mem[206 + 30];
  if (!m_trace.empty()) trace(m_pc, 10);
  m_cpu = CPU_RUNNING;
  // Without this, a hardware breakpoint on the resume address would stop the processor again
  // before it moved.
  m_ignore_hw_once = true;
  if (step) {
    step_one();
    // Skipped if the step itself ran into a break, as step_one() has then entered debug already.
    if (m_cpu == CPU_RUNNING) enter_debug(m_pc);
  }
}

// Unlike leave_debug(), this does not set m_ignore_hw_once, nor does it add a trace entry.
void QUARO2_SIM::run_from(std::uint32_t pc) {
  m_cpu = CPU_RUNNING;
  m_pc = pc;
}

bool QUARO2_SIM::break_hit(std::uint32_t pc) const {
  for (std::uint32_t k = 0; k < m_cfg.hwbreaks && k < 4; ++k)
    if (m_break[16 + k] != 0 && m_break[k] == pc) return true;
  return false;
}

// Instructions are not executed: a step checks for a break and otherwise moves the address on by
// 4. On a break the address stays at the breaking instruction.
void QUARO2_SIM::step_one() {
  std::uint32_t word = read(m_pc, 4);
  bool hw = !m_ignore_hw_once && break_hit(m_pc);
  m_ignore_hw_once = false;
  if (is_break(word) || hw) {
    enter_debug(m_pc);
    return;
  }
  m_pc += 4;
}

void QUARO2_SIM::run(std::uint32_t count) {
  for (std::uint32_t i = 0; i < count && m_cpu == CPU_RUNNING; ++i) step_one();
}

void QUARO2_SIM::check_command() {
  if (m_cpu != CPU_DEBUG || m_running_monitor == MON_NONE || m_never_idle) return;
  std::uint32_t word = m_mem[255];
  if ((word & 1u) == m_toggle) return;
  m_toggle = word & 1u;
  // Bit 0 is stripped before decoding, so the same command has one form whichever way the toggle
  // stands: 0x00029008 and 0x00029009 both give 0x00029008.
  std::uint32_t cmd = word & ~1u;
  m_command_log.push_back(cmd);
  if (m_running_monitor == MON_BASE)
    base_command(cmd, m_mem[254]);
  else if (m_running_monitor == MON_ALT)
    alt_command(cmd, m_mem[254], m_mem[253]);
  else if (m_running_monitor == MON_CKSUM)
    cksum_command(cmd, m_mem[254]);
  else if (m_running_monitor == MON_KFDS)
    kfds_command(cmd, m_mem[254]);
  else
    flash_command(cmd);
}

void QUARO2_SIM::base_command(std::uint32_t cmd, std::uint32_t arg) {
  // 0x00029008 decodes as count 2, buffer word 0x90 and operation 0x08, which reads two words from
  // arg into words 144 and 145.
  const std::uint32_t count = cmd >> 16, buf = (cmd >> 8) & 0xFFu;
  if ((cmd & 0x7Fu) == 0) {
    // Go (0x80: with interrupts held off); with the debug request still
    // set, one instruction only.
    leave_debug((m_command & kDr) != 0);
    return;
  }
  switch (cmd & 0xFFu) {
    case 0x08:
      // Results go straight into m_mem rather than through mem_store(), so they cannot start a
      // command or a monitor change. The buffer index stops at 255.
      for (std::uint32_t i = 0; i < count && buf + i < 256; ++i) m_mem[buf + i] = read(arg + 4 * i, 4);
      break;
    case 0x48:
      m_mem[buf] = read(arg, 2);
      break;
    case 0x88:
      m_mem[buf] = read(arg, 1);
      break;
    case 0x04:
      for (std::uint32_t i = 0; i < count && buf + i < 256; ++i) write(arg + 4 * i, 4, m_mem[buf + i]);
      break;
    case 0x44:
      write(arg, 2, m_mem[buf]);
      break;
    case 0x84:
      write(arg, 1, m_mem[buf]);
      break;
    default:
      break;
  }
}

void QUARO2_SIM::alt_command(std::uint32_t cmd, std::uint32_t arg, std::uint32_t arg2) {
  (void)arg2;
  const std::uint32_t buf = (cmd >> 8) & 0xFFu;
  switch (cmd & 0xFFu) {
    case 12:
      m_mem[160] = 0;
      break;
    case 28:
      for (std::uint32_t i = 160; i < 192; ++i) m_mem[i] = 0;
      break;
    case 0x10: {
      std::uint32_t sum = 0;
      // The length field holds the byte count less 4: a field of 12 sums 16 bytes, which is four
      // words. The sum wraps at 32 bits.
      std::uint32_t bytes = (cmd >> 16) + 4;
      for (std::uint32_t i = 0; i + 4 <= bytes; i += 4) sum += read(arg + i, 4);
      m_mem[buf] = sum;
      break;
    }
    case 20:     // thread list from the current-thread pointer at the address
    case 148: {  // thread list after the record at the address
      // The record offsets are those the host patched into the monitor.
      static const std::uint32_t patched[5] = {68, 75, 76, 78, 80};
      std::uint32_t offset[5];
      // The offset is a field starting at bit 6 of the patched word, reduced to a multiple of 4;
      // 0x400 there gives offset 16.
      for (int i = 0; i < 5; ++i) offset[i] = (m_mem[8 + patched[i]] >> 6) & 0x7FFCu;
      // The upper half holds a byte count and a record is five words, so 40 bytes ask for two
      // records.
      const std::uint32_t records = (cmd >> 18) / 5;
      std::uint32_t p = (cmd & 0xFFu) == 20 ? read(arg, 4) : read(arg + offset[0], 4);
      // The buffer takes 22 records at most: the last starts at word 249 and ends at 253, short of
      // the command words 254 and 255.
      for (std::uint32_t r = 0; r < records && 144 + 5 * r + 4 < 256; ++r) {
        std::uint32_t* rec = &m_mem[144 + 5 * r];
        rec[0] = p;
        // The zero pointer is stored first and marks the end of the list; the other four words of
        // that record keep their old contents.
        if (p == 0) break;
        for (int j = 1; j < 5; ++j) rec[j] = read(p + offset[j], 4);
        p = read(p + offset[0], 4);
      }
      break;
    }
    default:  // cache initialisation and the rest: nothing to model
      break;
  }
}

std::uint8_t QUARO2_SIM::peek8(std::uint32_t a) const {
  auto from_word = [this](std::uint32_t word, std::uint32_t k) {
    return static_cast<std::uint8_t>(m_cfg.big_endian ? word >> (24 - 8 * k) : word >> (8 * k));
  };
  // The subtraction is unsigned, so an address below the base wraps to a large number and one
  // comparison checks both ends of the range.
  if (a - m_cfg.ram_base < m_cfg.ram_size) return m_ram[a - m_cfg.ram_base];
  if (a - m_cfg.rom_base < m_cfg.rom_size) return 0xFF;
  if (a - m_cfg.oci_base < 1024u) return from_word(m_mem[(a - m_cfg.oci_base) / 4], a & 3u);
  if (a - m_cfg.oci_base < 2048u) return from_word(m_pm[((a - m_cfg.oci_base - 1024) / 4) & 255u], a & 3u);
  if (a - m_cfg.sysid_base < 8u)
    return from_word(a - m_cfg.sysid_base < 4 ? m_cfg.sysid_id : m_cfg.sysid_timestamp, a & 3u);
  return 0;
}

// Writes to the ROM, the system ID or an unmapped address are dropped. Register words are merged
// one byte at a time, in the processor's byte order.
void QUARO2_SIM::poke8(std::uint32_t a, std::uint8_t v) {
  auto into_word = [this, v](std::uint32_t& word, std::uint32_t k) {
    std::uint32_t shift = m_cfg.big_endian ? 24 - 8 * k : 8 * k;
    word = (word & ~(0xFFu << shift)) | static_cast<std::uint32_t>(v) << shift;
  };
  if (a - m_cfg.ram_base < m_cfg.ram_size)
    m_ram[a - m_cfg.ram_base] = v;
  else if (a - m_cfg.oci_base < 1024u)
    into_word(m_mem[(a - m_cfg.oci_base) / 4], a & 3u);
  else if (a - m_cfg.oci_base < 2048u)
    into_word(m_pm[((a - m_cfg.oci_base - 1024) / 4) & 255u], a & 3u);
}

std::uint32_t QUARO2_SIM::read(std::uint32_t address, std::uint32_t size) const {
  // A device gets the access whole, since its size decides the bus cycles of a flash. Devices are
  // looked up before the memories, so they win where ranges overlap.
  if (const DEVICE* d = device_at(address)) return d->device->bus_read(address - d->base, size);
  std::uint32_t v = 0;
  for (std::uint32_t k = 0; k < size; ++k) {
    std::uint32_t b = peek8(address + k);
    v |= m_cfg.big_endian ? b << (8 * (size - 1 - k)) : b << (8 * k);
  }
  return v;
}

void QUARO2_SIM::write(std::uint32_t address, std::uint32_t size, std::uint32_t value) {
  if (const DEVICE* d = device_at(address)) {
    d->device->bus_write(address - d->base, size, value);
    return;
  }
  for (std::uint32_t k = 0; k < size; ++k) {
    std::uint32_t shift = m_cfg.big_endian ? 8 * (size - 1 - k) : 8 * k;
    poke8(address + k, static_cast<std::uint8_t>(value >> shift));
  }
}

// These two go through the devices as well: peeking at a CFI flash counts as a read for its hook,
// and poking one is a bus write, not a direct change of its memory.
std::uint32_t QUARO2_SIM::peek32(std::uint32_t address) const { return read(address, 4); }
void QUARO2_SIM::poke32(std::uint32_t address, std::uint32_t value) { write(address, 4, value); }

void QUARO2_SIM::trace(std::uint32_t word, std::uint32_t tag) {
  if (m_trace.empty()) return;
  // Entries are 36 bits wide, with the tag above the word, matching the 36 bits that a trace scan
  // returns.
  m_trace[m_trace_next] = word | static_cast<std::uint64_t>(tag & 0xFu) << 32;
  if (++m_trace_next == m_trace.size()) {
    m_trace_next = 0;
    m_trace_wrapped = true;
  }
}
