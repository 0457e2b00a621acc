// Debug core: open, debug mode entry and exit, registers, memory through
// the base monitor, the memory cache and checksum verification.
#include "quaro2debug.h"

#include "flashprog_globals.h"
#include "monitor_code.h"

#include <algorithm>
#include <cstring>

namespace {

const uint32_t QUARO2DEBUG_UNKNOWN = 0xFFFFFFFFu;
const uint32_t OP_READ_WORDS = 0x08;
const uint32_t OP_READ_HALF = 0x48;
const uint32_t OP_READ_BYTE = 0x88;
const uint32_t OP_WRITE_WORDS = 0x04;
const uint32_t OP_WRITE_HALF = 0x44;
const uint32_t OP_WRITE_BYTE = 0x84;
const uint32_t WINDOW_BYTES = 2048;
const uint32_t OCIMEM_BYTES = QUARO2OCI::OCIMEM_SIZE * 4;

// A byte or halfword the monitor left as the value of a result word, stored
// in the processor's byte order.
class PENDING_OCIMEM_VALUE : public QUARO2OCI::PENDING_OCIMEM {
public:
  PENDING_OCIMEM_VALUE(uint32_t checkpoint, uint32_t address, uint32_t bytes, uint8_t* dest)
      : PENDING_OCIMEM(checkpoint, address, 1, dest), m_bytes(bytes) {}
  void complete(QUARO2OCI* oci) override {
    uint32_t v = captured_word(0);
    uint8_t* d = static_cast<uint8_t*>(m_dest);
    if (m_bytes == 1) {
      d[0] = uint8_t(v);
    } else if (oci->get_big_endian()) {
      d[0] = uint8_t(v >> 8);
      d[1] = uint8_t(v);
    } else {
      d[0] = uint8_t(v);
      d[1] = uint8_t(v >> 8);
    }
  }
  uint32_t m_bytes;
};

} // namespace

const QUARO2OCI::MONITOR_INFO QUARO2DEBUG::s_monitor = {
    monitor_base_code.w, 189, 160, monitor_base_bret.w, 6, 165, 206, 254, 2,
    monitor_base_initial_command, monitor_final_command_2, nullptr, 8, QUARO2DEBUG::modify_monitor_code,
    monitor_base_params, 0};

const QUARO2OCI::MONITOR_INFO QUARO2DEBUG::s_monitor_alt = {
    monitor_alt_code.w, 134, 0, nullptr, 0, 144, 160, 252, 4,
    monitor_zero_command, monitor_final_command_4, nullptr, 0, QUARO2DEBUG::modify_alt_monitor_code,
    monitor_alt_params, 0};

const uint8_t QUARO2DEBUG::s_regid[50] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,   17, 18, 19, 20, 21,   22, 23, 24,
    0xFF, 26, 27, 28, 29, 0xFF, 31, 30, 32, 33, 0xFF, 34, 35, 36, 0xFF, 38, 39, 40, 41, 0xFF, 43, 44, 45, 46, 42};

QUARO2DEBUG::QUARO2DEBUG(const char* cable, int device, int instance)
    : QUARO2OCI(cable, device, instance), m_stop_reason(STOP_UNKNOWN), m_registers(), m_registers_valid(false),
      m_control_changed(false), m_shadow_count(0), m_shadow_present(false), m_shadow_regs(), m_ocibase(0),
      m_resume_address(QUARO2DEBUG_UNKNOWN), m_step_over(false), m_queried(false), m_thread_current_ptr(0),
      m_thread_offset{QUARO2DEBUG_UNKNOWN, QUARO2DEBUG_UNKNOWN, QUARO2DEBUG_UNKNOWN, QUARO2DEBUG_UNKNOWN, QUARO2DEBUG_UNKNOWN}, m_thread_offset_n(0), m_thread_word1(0),
      m_thread_word2(0), m_pm_setting(), m_pm_reading(), m_open(false) {}

int QUARO2DEBUG::open(const char* cable, int device, int instance, QUARO2DEBUG** out, JLK_ERROR* error) {
  return open(cable, device, instance, out, error, false);
}

int QUARO2DEBUG::open(const char* cable, int device, int instance, QUARO2DEBUG** out, JLK_ERROR* error,
                      bool alternative) {
  QUARO2DEBUG* debug = new QUARO2DEBUG(cable, device, instance);
  *out = debug;
  int rc = debug->open_internal("Quaro II debugger", error, alternative);
  if (rc != 0) *out = nullptr;
  return rc;
}

int QUARO2DEBUG::open_internal(const char* owner, JLK_ERROR* error, bool alternative) {
  const char* message = nullptr;
  JLK_ERROR e = open_node(owner, &message, alternative);
  if (e == 0) {
    m_open = true;
    return 0;
  }
  if (error != nullptr) *error = e;
  delete this;
  if (e == 36 || e == 43) return -6;
  if (e == 1 || e == 37 || e == 256 || e == 258 || e == 259) return -10;
  return -9;
}

QUARO2DEBUG::~QUARO2DEBUG() {
  if (m_open && m_monitor_base != nullptr) {
    // Without the node lock nothing can be cleaned up on the target.
    if (!lock()) {
      unlock();
      clear_cache();
      return;
    }
    bool halted_here = false;
    if (m_state == STATE_RUNNING) {
      bool inserted = false;
      for (const POINT& p : m_breaks) inserted = inserted || p.m_where == POINT::SOFTINSERT;
      if (inserted) halted_here = request_debug_mode(false) == 0;
    }
    if (m_state == STATE_DEBUG) {
      if (select(&s_monitor))
        for (POINT& p : m_breaks)
          if (p.m_where == POINT::SOFTINSERT) remove_soft_break(p);
      // No point stays armed: the restart below must not put the break
      // instructions back or arm the registers again.
      for (POINT& p : m_breaks) p.m_use_count = 0;
      for (POINT& p : m_watches) p.m_use_count = 0;
      for (uint32_t k = 0; k < get_hwbreak_count(); ++k) write_break(16 + k, 0);
      for (uint32_t k = 0; k < get_hwwatch_count(); ++k) write_break(24 + k, 0);
      if (halted_here && m_state == STATE_DEBUG && m_registers_valid && !in_window(m_registers[REGISTER_PC]))
        restart(true, false);
      else if (m_state == STATE_DEBUG && m_registers_valid)
        write_ocimem(m_registers + 1, 207, 45, true);
    }
    if (m_monitor != nullptr) remove_monitor(m_resume_on_close);
    unlock();
    check_pending(false);
  }
  clear_cache();
}

bool QUARO2DEBUG::in_window(uint32_t address) const { return address - m_ocibase < OCIMEM_BYTES; }

int QUARO2DEBUG::halted_code() const {
  if (m_state == STATE_RUNNING) return -3;
  return m_state == STATE_DEBUG ? 0 : -4;
}

int QUARO2DEBUG::lock_with(const MONITOR_INFO* monitor) {
  if (!lock()) {
    unlock();
    return -99;
  }
  if (!select(monitor)) {
    unlock();
    return -4;
  }
  return 0;
}

bool QUARO2DEBUG::select(const MONITOR_INFO* monitor) {
  if (m_state != STATE_DEBUG) return false;
  select_custom_monitor(monitor);
  return m_state == STATE_DEBUG;
}

void QUARO2DEBUG::send_command(uint32_t command, bool wait) {
  QUARO2OCI::send_command(&command, wait ? 500 : 0, 1);
}

void QUARO2DEBUG::send_command(uint32_t command, bool wait, uint32_t a1) {
  const uint32_t words[2] = {a1, command};
  QUARO2OCI::send_command(words, wait ? 500 : 0, 2);
}

void QUARO2DEBUG::send_command(uint32_t command, bool wait, uint32_t a1, uint32_t a2) {
  const uint32_t words[3] = {a2, a1, command};
  QUARO2OCI::send_command(words, wait ? 500 : 0, 3);
}

void QUARO2DEBUG::send_command(uint32_t command, bool wait, uint32_t a1, uint32_t a2, uint32_t a3) {
  const uint32_t words[4] = {a3, a2, a1, command};
  QUARO2OCI::send_command(words, wait ? 500 : 0, 4);
}

int QUARO2DEBUG::setup() {
  m_checkpoint = 0;
  if (!lock()) {
    unlock();
    return -99;
  }
  QUARO2OCI::setup();
  m_jtag->set_checkpoint(0);
  install_monitor(&s_monitor, nullptr, true);
  unlock();
  m_pm_setting[0] = m_pm_setting[1] = 0;
  return 0;
}

int QUARO2DEBUG::enter_debug_mode() { return request_debug_mode(false); }

int QUARO2DEBUG::reset_and_enter_debug_mode() { return request_debug_mode(true); }

int QUARO2DEBUG::request_debug_mode(bool with_reset) {
  // A hung, failed or detached node is reported, not stopped on: only a
  // reset brings a hung processor back.
  if (m_state == STATE_ERROR || m_state == STATE_DETACHED || m_monitor_base == nullptr) return -4;
  FLASHPROG_REQUIRE(m_state == STATE_RUNNING || m_state == STATE_HUNG || (m_state == STATE_DEBUG && with_reset));
  if (m_state == STATE_HUNG && !with_reset) return -4;
  if (!lock()) {
    unlock();
    return -99;
  }
  if (m_state == STATE_RUNNING) FLASHPROG_REQUIRE(m_state != STATE_RUNNING || m_monitor == &s_monitor);
  if (with_reset) reset_processor();
  set_ocimem_cmnd(OCIMEM_DR, OCIMEM_DR);
  write_ocimem_cmnd(true, m_monitor->command_offset, nullptr);
  QUARO2OCI::send_command(nullptr, 500, 0);
  debug_entry_sequence(0);
  if (m_state == STATE_HUNG && with_reset) {
    set_overlay(OCIMEM_INSTR);
    const uint8_t zero = 0;
    if (m_error == 0) {
      JLK_ERROR e = m_jtag->access_dr(36, 1, 34, 2, &zero, 0, 36, m_spare_capture);
      if (e != 0) m_error = e;
    }
    m_address = QUARO2DEBUG_UNKNOWN;
    read_ocimem(m_shadow, 0, OCIMEM_SIZE);
  }
  unlock();
  return m_state == STATE_DEBUG ? 0 : m_state == STATE_HUNG ? -4 : -1;
}

int QUARO2DEBUG::debug_entry_sequence(int reason) {
  FLASHPROG_REQUIRE(m_locked);
  m_state = STATE_DEBUG;
  m_step_over = false;
  set_ocimem_cmnd(OCIMEM_DR, 0);

  uint8_t capture[5] = {};
  write_ocimem_cmnd(false, 206, capture);
  queue_read(new PENDING_OCIMEM_DWORD(next_checkpoint(), 206, 46, m_registers, true));
  read_tracectrl();
  check_pending(true);
  if (m_error != 0) {
    m_state = STATE_HUNG;
  } else {
    m_registers_valid = true;
    m_control_changed = false;
    if (m_registers[37] != 0)
      m_registers[42] >>= 8 * (m_thread_offset[1] & 3);
    else
      m_registers[42] = QUARO2DEBUG_UNKNOWN;
    if ((capture[4] & 0x08) == 0) m_state = STATE_HUNG;

    m_ocibase = m_registers[25] & ~0x7FFu;
    uint32_t& pc = m_registers[REGISTER_PC];
    const bool at_resume = pc == m_resume_address;

    if (m_state == STATE_DEBUG) {
      readout_pm();
      m_stop_reason = STOP_UNKNOWN;
      uint32_t saved = 0;
      if (check_breakpoint_softinsert(pc, &saved)) m_registers[0] = saved;
      if (reason == 3) m_stop_reason = STOP_STEP;
      if (pc == get_config(5)) {
        init_cpu_cache_internal();
      } else if (in_window(pc)) {
        for (uint32_t i = 1; i < 32; ++i)
          if (i != 25) m_registers[i] = 0xDEADBEEF;
        for (uint32_t i = 32; i < 46; ++i) m_registers[i] = 0;
        m_registers[REGISTER_PC] = m_ocibase + 32;
        m_stop_reason = STOP_BREAK_2;
        init_cpu_cache_internal();
      }
    }

    if (m_state == STATE_DEBUG && !m_queried && select(&s_monitor_alt)) {
      m_queried = true;
      send_command(12, true);
      read_ocimem(&m_registers[46], 160, 1);
    }

    if (m_state == STATE_DEBUG && (m_registers[32] & (0x3Fu << 10)) != 0) {
      m_shadow_present = true;
      m_shadow_count = (m_registers[32] >> 10) & 0x3F;
      if (select(&s_monitor_alt)) {
        send_command(m_shadow_count << 16 | 28, true);
        read_ocimem(m_shadow_regs, 160, 32);
      }
    }

    if (m_state == STATE_DEBUG) {
      const uint32_t placed = 1u << POINT::RESET_ADDRESS | 1u << POINT::HARDWARE | 1u << POINT::SOFTINSERT;
      if (m_stop_reason == STOP_UNKNOWN && check_breakpoint(pc, placed) >= 0) {
        m_stop_reason = STOP_BREAKPOINT;
      } else if (m_stop_reason == STOP_UNKNOWN && reason == 0) {
        m_stop_reason = STOP_REQUEST;
      } else if (m_stop_reason == STOP_UNKNOWN || (m_stop_reason == STOP_STEP && at_resume)) {
        const uint32_t insn = m_registers[0];
        if ((insn & ~(0x1Fu << 6)) == BREAK_INSTRUCTION) {
          const uint32_t code = (insn >> 6) & 0x1F;
          if (code == 1) {
            m_stop_reason = STOP_BREAK_1;
          } else if (code == 2) {
            m_stop_reason = STOP_BREAK_2;
          } else if (at_resume) {
            pc += 4;
            if (reason == 1) m_step_over = true;
          }
        }
      }
      if (m_stop_reason == STOP_UNKNOWN) m_stop_reason = STOP_BREAKPOINT;
    }
  }

  if (m_error == JLK_ERR_NOT_MET) {
    m_state = STATE_HUNG;
    m_error = 0;
  } else if (m_error != 0) {
    m_state = STATE_ERROR;
  }
  return 0;
}

int QUARO2DEBUG::leave_debug_mode() {
  if (m_state != STATE_DEBUG) return -4;
  FLASHPROG_REQUIRE(m_registers_valid);
  if (in_window(m_registers[REGISTER_PC])) return 0;
  m_install_time = now_ms();
  if (!lock()) {
    unlock();
    return -99;
  }
  restart(true, false);
  unlock();
  check_pending(true);
  if (m_error != 0) return 0;
  m_registers_valid = false;
  m_state = STATE_RUNNING;
  m_install_time = now_ms();
  return 0;
}

bool QUARO2DEBUG::debug_mode() {
  bool taken = false;
  if (m_state == STATE_RUNNING) {
    bool stopped = false;
    if (m_locked) {
      set_overlay(OCIMEM_INSTR);
      const uint8_t zero = 0;
      uint8_t status = 0;
      if (m_error == 0) {
        JLK_ERROR e = m_jtag->access_dr(36, 15, 34, 2, &zero, 0, 1, &status);
        if (e != 0) m_error = e;
      }
      m_address = QUARO2DEBUG_UNKNOWN;
      check_pending(true);
      stopped = m_error == 0 && (status & 1) != 0;
    } else {
      bool triggered = false;
      stopped = m_jtag->get_watch_triggered(&triggered) == 0 && triggered;
    }
    if (stopped) {
      taken = true;
      if (lock()) debug_entry_sequence(1);
    }
  }
  if (m_state == STATE_DEBUG && m_step_over) {
    if (!taken) {
      taken = true;
      lock();
    }
    if (m_locked) restart(true, false);
  }
  if (taken) unlock();
  if (m_state == STATE_RUNNING && !m_locked && m_instr == int(OCIMEM_INSTR)) enable_watching();
  return m_state == STATE_DEBUG;
}

int QUARO2DEBUG::get_stop_reason() {
  FLASHPROG_REQUIRE(m_state == STATE_DEBUG);
  return m_stop_reason;
}

uint8_t QUARO2DEBUG::get_regid(uint32_t number) {
  if (number > 49) return 0xFF;
  const uint32_t flags = get_config(2) >> 16;
  if (number == 38 && (flags & 0x04) == 0) return 0xFF;
  if (number >= 41 && number <= 43 && (flags & 0x08) == 0) return 0xFF;
  if (number >= 46 && number <= 48 && (flags & 0x10) == 0) return 0xFF;
  if ((number == 40 || number == 45) && (flags & 0x40) == 0) return 0xFF;
  return s_regid[number];
}

int QUARO2DEBUG::read_register(uint32_t slot, uint32_t* value) {
  if (int rc = halted_code()) return rc;
  if (slot < 1 || slot > 46) {
    *value = 0;
    return 0;
  }
  if (m_shadow_present && slot < 32 && slot != REGISTER_PC)
    *value = m_shadow_regs[slot];
  else
    *value = m_registers[slot];
  return 0;
}

int QUARO2DEBUG::write_register(uint32_t slot, uint32_t value) {
  if (int rc = halted_code()) return rc;
  if (slot < 1 || slot > 46) return 0;
  uint32_t& reg = m_shadow_present && slot < 32 && slot != REGISTER_PC ? m_shadow_regs[slot] : m_registers[slot];
  if (reg == value) return 0;
  reg = value;
  if (slot == REGISTER_PC) m_registers[0] = QUARO2DEBUG_UNKNOWN;
  if (slot == 34 || slot == 39 || slot == 41) m_control_changed = true;
  return 0;
}

int QUARO2DEBUG::read_memory(uint32_t address, uint8_t* buffer, uint32_t length, uint32_t* length_out,
                             int access_type) {
  if (int rc = halted_code()) return rc;
  if (int rc = lock_with(&s_monitor)) return rc;
  read_memory_internal(address, buffer, length, access_type);
  if (m_error != 0) {
    // The monitor did not answer: the buffer holds nothing valid.
    unlock();
    return -4;
  }
  // Callers see memory without the break instructions.
  for (const POINT& p : m_breaks) {
    if (p.m_where != POINT::SOFTINSERT) continue;
    for (uint32_t k = 0; k < 4; ++k) {
      uint32_t a = p.address + k;
      if (a - address < length) buffer[a - address] = uint8_t(p.m_saved >> (8 * k));
    }
  }
  if (length_out != nullptr) *length_out = length;
  unlock();
  return 0;
}

void QUARO2DEBUG::read_memory_internal(uint32_t address, uint8_t* buffer, uint32_t length, int access_type) {
  FLASHPROG_REQUIRE(m_state == STATE_DEBUG);
  FLASHPROG_REQUIRE(m_locked);
  FLASHPROG_REQUIRE(m_registers_valid);
  const uint32_t res = m_monitor->result_offset;
  const uint32_t chunk_max = m_monitor->command_offset - m_monitor->result_offset;
  uint32_t a = address;
  uint8_t* p = buffer;
  uint32_t left = length;
  auto value_read = [&](uint32_t op, uint32_t bytes) {
    send_command(1u << 16 | res << 8 | op, true, a);
    queue_read(new PENDING_OCIMEM_VALUE(next_checkpoint(), res, bytes, p));
    a += bytes;
    p += bytes;
    left -= bytes;
  };
  if (left != 0 && (access_type == 1 || (access_type == 0 && (a & 1) != 0))) {
    value_read(OP_READ_BYTE, 1);
    if (access_type == 1) {
      check_pending(true);
      return;
    }
  }
  if (left >= 2 && (access_type == 2 || (access_type == 0 && (a & 3) == 2))) value_read(OP_READ_HALF, 2);
  while (left >= 4) {
    uint32_t n = std::min(left / 4, chunk_max);
    send_command(n << 16 | res << 8 | OP_READ_WORDS, true, a);
    queue_read(new PENDING_OCIMEM_BYTE(next_checkpoint(), res, n * 4, p));
    a += n * 4;
    p += n * 4;
    left -= n * 4;
  }
  if (left >= 2) value_read(OP_READ_HALF, 2);
  if (left >= 1) value_read(OP_READ_BYTE, 1);
  check_pending(true);
}

int QUARO2DEBUG::write_memory(uint32_t address, const uint8_t* data, uint32_t length, int access_type) {
  if (int rc = halted_code()) return rc;
  if (length == 0) return 0;
  if (uint64_t(address) < uint64_t(m_ocibase) + WINDOW_BYTES && uint64_t(address) + length > m_ocibase) return -2;
  if (int rc = lock_with(&s_monitor)) return rc;
  for (POINT& p : m_breaks)
    if (p.m_where == POINT::SOFTINSERT && uint64_t(p.address) + 4 > address && p.address < uint64_t(address) + length)
      remove_soft_break(p);
  const bool written = write_memory_internal(address, data, length, access_type);
  unlock();
  return written ? 0 : -4;
}

bool QUARO2DEBUG::write_memory_internal(uint32_t address, const uint8_t* data, uint32_t length, int access_type) {
  const uint32_t res = m_monitor->result_offset;
  const uint32_t cmd = m_monitor->command_offset;
  const uint32_t chunk_max = cmd - res;
  uint32_t a = address;
  const uint8_t* p = data;
  uint32_t left = length;
  auto value_write = [&](uint32_t op, uint32_t bytes) {
    uint32_t v = p[0];
    if (bytes == 2) v = get_big_endian() ? uint32_t(p[0]) << 8 | p[1] : uint32_t(p[1]) << 8 | p[0];
    write_ocimem(&v, res, 1, true);
    send_command(1u << 16 | res << 8 | op, true, a);
    check_pending(false);
    a += bytes;
    p += bytes;
    left -= bytes;
  };
  if (left != 0 && (access_type == 1 || (access_type == 0 && (a & 1) != 0))) {
    value_write(OP_WRITE_BYTE, 1);
    if (access_type == 1) return check_pending(true);
  }
  if (left >= 2 && (access_type == 2 || (access_type == 0 && (a & 3) == 2))) value_write(OP_WRITE_HALF, 2);
  while (left >= 4) {
    uint32_t n = std::min(left / 4, chunk_max);
    write_ocimem(p, cmd - n, n, true);
    send_command(n << 16 | (cmd - n) << 8 | OP_WRITE_WORDS, true, a);
    check_pending(false);
    a += n * 4;
    p += n * 4;
    left -= n * 4;
  }
  if (left >= 2) value_write(OP_WRITE_HALF, 2);
  if (left >= 1) value_write(OP_WRITE_BYTE, 1);
  return check_pending(true);
}

int QUARO2DEBUG::read_memory_cached(uint32_t address, uint8_t* buffer, uint32_t length) {
  if (length == 0) return 0;
  const uint64_t end = uint64_t(address) + length;
  for (uint64_t block = address & ~1023u; block < end; block += 1024) {
    auto it = m_cache.begin();
    while (it != m_cache.end() && it->address != block) ++it;
    if (it != m_cache.end()) {
      m_cache.splice(m_cache.begin(), m_cache, it);
    } else {
      if (m_cache.size() >= 32) {
        m_cache.splice(m_cache.begin(), m_cache, std::prev(m_cache.end()));
      } else {
        m_cache.emplace_front();
      }
      CACHE_BLOCK& b = m_cache.front();
      b.address = uint32_t(block);
      uint32_t got = 0;
      int rc = read_memory(uint32_t(block), b.data, 1024, &got, 0);
      if (rc != 0 || got != 1024) {
        m_cache.pop_front();
        return rc != 0 ? rc : -2;
      }
    }
    const CACHE_BLOCK& b = m_cache.front();
    const uint64_t from = std::max<uint64_t>(block, address);
    const uint64_t to = std::min<uint64_t>(block + 1024, end);
    std::memcpy(buffer + (from - address), b.data + (from - block), size_t(to - from));
  }
  return 0;
}

int QUARO2DEBUG::read_memory_cached(uint32_t address, uint32_t* words, uint32_t count) {
  return read_memory_cached(address, reinterpret_cast<uint8_t*>(words), count * 4);
}

void QUARO2DEBUG::clear_cache() { m_cache.clear(); }

int QUARO2DEBUG::verify_memory(uint32_t address, const uint8_t* data, uint32_t length, bool* match) {
  if (int rc = halted_code()) return rc;
  bool same = true;
  uint32_t lead = (4 - (address & 3)) & 3;
  if (lead > length) lead = length;
  auto compare_bytes = [&](uint32_t at, const uint8_t* expected, uint32_t n) -> int {
    uint8_t got[4];
    uint32_t got_length = 0;
    int rc = read_memory(at, got, n, &got_length, 0);
    if (rc == 0 && std::memcmp(got, expected, n) != 0) same = false;
    return rc;
  };
  if (lead != 0) {
    int rc = compare_bytes(address, data, lead);
    if (rc != 0) return rc;
  }
  const uint32_t start = address + lead;
  const uint32_t aligned = (length - lead) & ~3u;
  if (aligned >= 4) {
    if (int rc = lock_with(&s_monitor_alt)) return rc;
    uint32_t sum = 0;
    uint32_t slot = 144;
    for (uint32_t done = 0; done < aligned;) {
      uint32_t bytes = std::min<uint32_t>(aligned - done, 0x10000);
      send_command((bytes - 4) << 16 | slot << 8 | 0x10, true, start + done);
      done += bytes;
      if (slot == 251 || done == aligned) {
        uint32_t sums[108];
        read_ocimem(sums, 144, slot - 144 + 1);
        if (m_error != 0) {
          unlock();
          return -4;
        }
        for (uint32_t i = 0; i < slot - 144 + 1; ++i) sum += sums[i];
        slot = 144;
      } else {
        ++slot;
      }
    }
    unlock();
    for (const POINT& p : m_breaks)
      if (p.m_where == POINT::SOFTINSERT && p.address - start < aligned) sum += p.m_saved - BREAK_INSTRUCTION;
    uint32_t host = 0;
    for (uint32_t i = 0; i < aligned; i += 4) host += byte2word(data + lead + i);
    if (sum != host) same = false;
  }
  // Bytes after the last whole word are compared too.
  const uint32_t tail = length - lead - aligned;
  if (tail != 0) {
    int rc = compare_bytes(start + aligned, data + lead + aligned, tail);
    if (rc != 0) return rc;
  }
  *match = same;
  return 0;
}

int QUARO2DEBUG::init_cpu_cache() {
  if (int rc = halted_code()) return rc;
  if (!lock()) {
    unlock();
    return -99;
  }
  init_cpu_cache_internal();
  unlock();
  return 0;
}

void QUARO2DEBUG::init_cpu_cache_internal() {
  uint32_t size = std::max(get_icache_size(), get_dcache_size());
  size = (size + 3) & ~3u;
  if (size == 0 || !select(&s_monitor_alt)) return;
  const bool second = ((get_config(2) >> 16) & 0x10) != 0;
  for (uint32_t a = 0; a < size;) {
    uint32_t bytes = std::min<uint32_t>(size - a, 0x10000);
    if (second)
      send_command((bytes - 4) << 16 | 4, true, a, 1);
    else
      send_command((bytes - 4) << 16 | 4, true, a);
    a += bytes;
  }
}
