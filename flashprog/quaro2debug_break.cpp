// Breakpoints, watchpoints, restart and single step, the monitor patches,
// performance counters, trace status and the thread list.
#include "quaro2debug.h"

#include "flashprog_globals.h"
#include "monitor_code.h"

#include <algorithm>

namespace {
const uint32_t QUARO2DEBUG_BREAK_OP_READ_WORDS = 0x08;
const uint32_t QUARO2DEBUG_BREAK_OP_WRITE_WORDS = 0x04;
const uint32_t ALL_ONES = 0xFFFFFFFFu;

bool is_watch(uint32_t type) { return (type & 0x30) != 0; }
bool is_range(uint32_t size, uint32_t mask) { return size != 4 || (mask != 0 && mask != ALL_ONES); }
} // namespace

QUARO2DEBUG::POINT& QUARO2DEBUG::POINT::operator=(const ZVX::BREAKPOINT& request) {
  type = request.type;
  address = request.address;
  size = request.size;
  data = request.data;
  mask = request.mask;
  extra = request.extra;
  m_where = NOT_PLACED;
  m_use_count = 1;
  m_further = 0;
  return *this;
}

bool QUARO2DEBUG::POINT::same(const ZVX::BREAKPOINT& r) const {
  return type == r.type && address == r.address && size == r.size && data == r.data && mask == r.mask &&
         extra == r.extra;
}

uint32_t QUARO2DEBUG::break_control(const POINT& p) const {
  uint32_t c = (p.type & 3) << 27;
  if ((p.type & 0x04) != 0)
    c |= 1u << 30;
  else if ((p.type & 0x08) != 0)
    c |= 1u << 29;
  else if ((p.type & 0x10) != 0)
    c |= 1u << 31;
  if ((p.type & 0x10000) != 0)
    c |= 1u << 19;
  else if ((p.type & 0x20000) != 0)
    c |= 1u << 18;
  if ((p.extra & 1) != 0) c |= 1u << 21;
  if ((p.extra & 2) != 0) c |= 1u << 20;
  const int version = m_jtag->get_version();
  if (version == 0 && (c & (0xFu << 18)) != (3u << 20)) return 0;
  if (is_watch(p.type)) return c;
  if ((c & 0x80000000u) == 0 && (version != 0 || ((c >> 27) & 3) == 1)) return c;
  return 0;
}

uint32_t QUARO2DEBUG::enable_breakpoint(const ZVX::BREAKPOINT& request, bool flag) {
  (void)flag;
  POINT wanted;
  wanted = request;
  if (request.size == 0 || break_control(wanted) == 0) return 0;
  if (is_watch(request.type)) {
    uint32_t used = 0;
    for (size_t i = 0; i < m_watches.size(); ++i) {
      POINT& w = m_watches[i];
      if (w.m_use_count == 0) continue;
      if (w.same(request)) {
        ++w.m_use_count;
        return uint32_t(i) + 1 + 0x10000;
      }
      used += w.size != 4 ? 2 : 1;
    }
    const uint32_t need = is_range(request.size, request.mask) ? 2 : 1;
    if (used + need > get_hwwatch_count()) return 0;
    size_t i = 0;
    while (i < m_watches.size() && m_watches[i].m_use_count != 0) ++i;
    if (i == m_watches.size()) m_watches.emplace_back();
    m_watches[i] = request;
    return uint32_t(i) + 1 + 0x10000;
  }
  if ((request.address & 3) != 0) return 0;
  for (size_t i = 0; i < m_breaks.size(); ++i) {
    if (m_breaks[i].m_use_count != 0 && m_breaks[i].same(request)) {
      ++m_breaks[i].m_use_count;
      return uint32_t(i) + 1;
    }
  }
  size_t i = 0;
  while (i < m_breaks.size() && !(m_breaks[i].m_use_count == 0 && m_breaks[i].m_where == POINT::NOT_PLACED)) ++i;
  if (i == m_breaks.size()) m_breaks.emplace_back();
  m_breaks[i] = request;
  if (!select_breakpoint_type(i)) {
    m_breaks[i].m_use_count = 0;
    return 0;
  }
  return uint32_t(i) + 1;
}

bool QUARO2DEBUG::select_breakpoint_type(size_t index) {
  if (m_breaks[index].address == get_config(5)) {
    m_breaks[index].m_where = POINT::RESET_ADDRESS;
    return true;
  }
  uint32_t hardware = 0;
  for (size_t i = 0; i < m_breaks.size(); ++i)
    if (i != index && m_breaks[i].m_use_count != 0 && m_breaks[i].m_where == POINT::HARDWARE) ++hardware;
  if (hardware < get_hwbreak_count()) {
    m_breaks[index].m_where = POINT::HARDWARE;
    return true;
  }
  if (m_state != STATE_DEBUG) return false;
  bool placed = false;
  if (lock()) {
    placed = insert_soft_break(m_breaks[index]);
    if (!placed) {
      // Memory that cannot hold a break instruction: move a hardware point
      // that can live in memory to make room.
      m_breaks[index].m_further = 2;
      for (size_t i = 0; i < m_breaks.size() && !placed; ++i) {
        POINT& other = m_breaks[i];
        if (i == index || other.m_use_count == 0 || other.m_where != POINT::HARDWARE || other.m_further == 2)
          continue;
        if (insert_soft_break(other)) {
          m_breaks[index].m_where = POINT::HARDWARE;
          placed = true;
        } else {
          other.m_further = 2;
        }
      }
    }
  }
  unlock();
  return placed;
}

bool QUARO2DEBUG::insert_soft_break(POINT& point) {
  FLASHPROG_REQUIRE(point.type == ZVX::BREAKPOINT::EXECUTE);
  if (!select(&s_monitor)) return false;
  const uint32_t res = m_monitor->result_offset;
  uint32_t saved = 0;
  uint32_t readback = 0;
  send_command(1u << 16 | res << 8 | QUARO2DEBUG_BREAK_OP_READ_WORDS, true, point.address);
  queue_read(new PENDING_OCIMEM_DWORD(next_checkpoint(), res, 1, &saved, true));
  const uint32_t brk = BREAK_INSTRUCTION;
  write_ocimem(&brk, res, 1, true);
  send_command(1u << 16 | res << 8 | QUARO2DEBUG_BREAK_OP_WRITE_WORDS, true, point.address);
  send_command(1u << 16 | res << 8 | QUARO2DEBUG_BREAK_OP_READ_WORDS, true, point.address);
  queue_read(new PENDING_OCIMEM_DWORD(next_checkpoint(), res, 1, &readback, true));
  if (!check_pending(true)) return false;
  point.m_saved = saved;
  if (readback == BREAK_INSTRUCTION) {
    point.m_where = POINT::SOFTINSERT;
    return true;
  }
  write_ocimem(&saved, res, 1, true);
  send_command(1u << 16 | res << 8 | QUARO2DEBUG_BREAK_OP_WRITE_WORDS, true, point.address);
  check_pending(true);
  return false;
}

void QUARO2DEBUG::remove_soft_break(POINT& point) {
  FLASHPROG_REQUIRE(point.m_where == POINT::SOFTINSERT);
  if (!select(&s_monitor)) return;
  const uint32_t res = m_monitor->result_offset;
  write_ocimem(&point.m_saved, res, 1, true);
  send_command(1u << 16 | res << 8 | QUARO2DEBUG_BREAK_OP_WRITE_WORDS, true, point.address);
  check_pending(false);
  point.m_where = POINT::NOT_PLACED;
}

uint32_t QUARO2DEBUG::find_breakpoint(const ZVX::BREAKPOINT& request) {
  for (size_t i = 0; i < m_breaks.size(); ++i)
    if (m_breaks[i].m_use_count != 0 && m_breaks[i].same(request)) return uint32_t(i) + 1;
  for (size_t i = 0; i < m_watches.size(); ++i)
    if (m_watches[i].m_use_count != 0 && m_watches[i].same(request)) return uint32_t(i) + 1 + 0x10000;
  return 0;
}

int QUARO2DEBUG::disable_breakpoint(uint32_t id) {
  if (id == 0) return 1;
  if ((id & 0x10000) != 0) {
    id -= 0x10001;
    FLASHPROG_REQUIRE(id < m_watches.size());
    FLASHPROG_REQUIRE(m_watches[id].m_use_count > 0);
    --m_watches[id].m_use_count;
  } else {
    id -= 1;
    FLASHPROG_REQUIRE(id < m_breaks.size());
    FLASHPROG_REQUIRE(m_breaks[id].m_use_count > 0);
    --m_breaks[id].m_use_count;
  }
  return 1;
}

void QUARO2DEBUG::disable_all_breakpoints() {
  for (POINT& p : m_breaks) p.m_use_count = 0;
}

int QUARO2DEBUG::check_breakpoint(uint32_t address, uint32_t mask) const {
  for (size_t i = 0; i < m_breaks.size(); ++i) {
    const POINT& p = m_breaks[i];
    if (p.m_use_count != 0 && p.type == ZVX::BREAKPOINT::EXECUTE && (mask & (1u << p.m_where)) != 0 &&
        p.address == address)
      return int(i);
  }
  return -1;
}

bool QUARO2DEBUG::check_breakpoint_softinsert(uint32_t address, uint32_t* saved) const {
  for (const POINT& p : m_breaks) {
    if (p.m_where == POINT::SOFTINSERT && p.address == address) {
      *saved = p.m_saved;
      return true;
    }
  }
  return false;
}

bool QUARO2DEBUG::insert_breakpoints(bool allow, uint32_t start, uint32_t end) {
  FLASHPROG_REQUIRE(m_state == STATE_DEBUG);
  FLASHPROG_REQUIRE(m_locked);
  const uint32_t pc = m_registers[REGISTER_PC];
  bool free_run = true;
  for (POINT& p : m_breaks)
    if (p.m_where == POINT::SOFTINSERT && (p.m_use_count == 0 || (p.address == pc && !allow))) remove_soft_break(p);
  for (POINT& p : m_breaks)
    if (p.m_use_count != 0 && p.m_where == POINT::NOT_PLACED && (p.address != pc || allow)) insert_soft_break(p);

  uint32_t k = 0;
  for (const POINT& p : m_breaks) {
    if (p.m_use_count == 0 || p.type != ZVX::BREAKPOINT::EXECUTE || p.m_where != POINT::HARDWARE) continue;
    if (p.address == pc && !allow) continue;
    FLASHPROG_REQUIRE(k <= get_hwbreak_count());
    write_break(k, p.address);
    write_break(16 + k, break_control(p));
    if (p.address >= start && p.address < end) free_run = false;
    ++k;
  }
  for (; k < get_hwbreak_count(); ++k) write_break(16 + k, 0);

  uint32_t l = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (POINT& p : m_watches) {
      if (p.m_use_count == 0 || is_range(p.size, p.mask) != (pass == 0)) continue;
      uint32_t control = break_control(p) + (p.mask != 0 ? 0x6000000u : 0x2000000u);
      if ((p.type & 0x20) != 0) control += 0x1000000;
      if ((p.type & 0x10) != 0) control += 0x800000;
      p.m_where = POINT::HARDWARE;
      if (pass == 0) {
        FLASHPROG_REQUIRE(l + 2 <= get_hwwatch_count());
        write_break(l + 8, p.address);
        write_break(l + 9, p.address + p.size - 4);
        write_break(l + 12, p.data);
        write_break(l + 13, p.mask);
        write_break(l + 24, control + 0x400000);
        write_break(l + 25, 0);
        l += 2;
      } else {
        FLASHPROG_REQUIRE(l + 1 <= get_hwwatch_count());
        write_break(l + 8, p.address);
        write_break(l + 12, p.data);
        write_break(l + 24, control);
        l += 1;
      }
      free_run = false;
    }
  }
  for (; l < get_hwwatch_count(); ++l) write_break(l + 24, 0);
  return free_run;
}

int QUARO2DEBUG::restart(bool allow, bool step) {
  FLASHPROG_REQUIRE(m_locked);
  FLASHPROG_REQUIRE(m_registers_valid);
  FLASHPROG_REQUIRE(m_registers[REGISTER_PC] < m_ocibase || m_registers[REGISTER_PC] >= m_ocibase + OCIMEM_SIZE * 4);
  const uint32_t pc = m_registers[REGISTER_PC];
  insert_breakpoints(allow, 0, 0);
  clear_cache();
  prepare_pm();
  prepare_trace(pc);

  if (m_shadow_present && select(&s_monitor_alt)) {
    write_ocimem(m_shadow_regs, 160, 32, true);
    send_command(m_shadow_count << 16 | 32, true);
    check_pending(true);
  }
  if (!select(&s_monitor)) return -1;

  uint32_t go = 0;
  if (step) {
    go = 0x20000;
    if ((m_registers[32] & 1) != 0 || (m_registers[0] & ~(0x1Fu << 17)) != 0x0001313A) go = 0x20080;
  }
  write_ocimem(m_registers + 1, 207, 45, true);
  m_registers_valid = false;
  m_resume_address = pc;
  if (step) set_ocimem_cmnd(OCIMEM_DR, OCIMEM_DR);
  set_ocimem_cmnd(OCIMEM_GOS, OCIMEM_GOS);
  send_command(go, false, m_thread_current_ptr);
  if (m_error == 0) m_error = m_jtag->run_test_idle(1);
  if (m_state == STATE_DEBUG) {
    m_state = STATE_RUNNING;
    m_install_time = now_ms();
  }
  m_stop_reason = STOP_UNKNOWN;
  if (!step) return -1;
  if (m_error == 0) QUARO2OCI::send_command(nullptr, 500, 0);
  return debug_entry_sequence(3);
}

int QUARO2DEBUG::single_step(bool allow_interrupts) {
  FLASHPROG_REQUIRE(!allow_interrupts);
  if (int rc = halted_code()) return rc;
  if (in_window(m_registers[REGISTER_PC])) return 0;
  if (!lock()) {
    unlock();
    return -99;
  }
  restart(false, true);
  unlock();
  return 0;
}

uint32_t QUARO2DEBUG::modify_monitor_code(QUARO2OCI* oci, uint32_t* code, const uint32_t* params) {
  QUARO2DEBUG* debug = static_cast<QUARO2DEBUG*>(oci);
  const uint32_t nopblock_offset = params[0];
  const uint32_t branch = params[1];
  const uint32_t target = params[2];
  FLASHPROG_REQUIRE(code[nopblock_offset] == 0x0001883A);
  FLASHPROG_REQUIRE(code[nopblock_offset + 1] == 0x0001883A);
  FLASHPROG_REQUIRE(code[nopblock_offset + 2] == 0x0001883A);
  if (debug->m_thread_current_ptr != 0) {
    code[nopblock_offset] = 0x10800017;
    code[nopblock_offset + 1] = 0x10000126;
    code[nopblock_offset + 2] = 0x10C00017 + ((debug->m_thread_offset[1] & 0x7FFC) << 6);
  }
  code[branch] = ((((target - branch - 1) * 4) & 0xFFFF) << 6) + 6;
  return nopblock_offset + ((branch - nopblock_offset + 1) << 12);
}

uint32_t QUARO2DEBUG::modify_alt_monitor_code(QUARO2OCI* oci, uint32_t* code, const uint32_t* params) {
  QUARO2DEBUG* debug = static_cast<QUARO2DEBUG*>(oci);
  FLASHPROG_REQUIRE(params[0] < params[1]);
  FLASHPROG_REQUIRE(params[1] < params[2]);
  FLASHPROG_REQUIRE(params[2] < params[3]);
  FLASHPROG_REQUIRE(params[3] < params[4]);
  for (int i = 0; i < 5; ++i) FLASHPROG_REQUIRE((code[params[i]] & 0x003FFFFF) == 0x00000017);
  FLASHPROG_REQUIRE(code[params[3] - 1] == 0x0001883A);
  FLASHPROG_REQUIRE(code[params[4] - 1] == 0x0001883A);
  if (debug->m_thread_current_ptr != 0) {
    FLASHPROG_REQUIRE(debug->m_thread_offset_n == 5);
    for (int i = 0; i < 5; ++i) code[params[i]] |= (debug->m_thread_offset[i] & 0x7FFC) << 6;
    for (int i = 3; i < 5; ++i) {
      if ((debug->m_thread_offset[i] & (1u << 24)) == 0) continue;
      const uint32_t r = (code[params[2]] & 0x7C00000) << 5;
      code[params[i] - 1] = r | 0x126;
      code[params[i]] = (code[params[i]] & 0x7FFFFFF) | r;
    }
  }
  return params[0] + ((params[4] - params[0] + 1) << 12);
}

void QUARO2DEBUG::setup_pm(uint32_t counter, uint32_t setting) {
  if (counter < 2) m_pm_setting[counter] = setting;
}

uint64_t QUARO2DEBUG::read_pm(uint32_t counter) const {
  return counter < 2 && m_pm_setting[counter] != 0 ? m_pm_reading[counter] : 0;
}

void QUARO2DEBUG::prepare_pm() {
  const uint32_t counters = std::min<uint32_t>(2, get_pm_count());
  uint32_t blocks[16] = {};
  uint32_t n = 0;
  for (uint32_t i = 0; i < counters; ++i) {
    if (m_pm_setting[i] == 0) continue;
    blocks[8 * n] = 5;
    blocks[8 * n + 2] = m_pm_setting[i];
    ++n;
  }
  if (n == 0 || !select(&s_monitor)) return;
  const uint32_t words = n * 8 - 5;
  const uint32_t buffer = m_monitor->command_offset - words;
  write_ocimem(blocks, buffer, words, true);
  send_command(words << 16 | buffer << 8 | QUARO2DEBUG_BREAK_OP_WRITE_WORDS, true, m_ocibase + 0x440);
  check_pending(false);
}

void QUARO2DEBUG::readout_pm() {
  const uint32_t counters = std::min<uint32_t>(2, get_pm_count());
  uint32_t armed[2];
  uint32_t n = 0;
  for (uint32_t i = 0; i < counters; ++i)
    if (m_pm_setting[i] != 0) armed[n++] = i;
  if (n == 0 || !select(&s_monitor)) return;
  const uint32_t words = n * 8 - 6;
  const uint32_t res = m_monitor->result_offset;
  uint32_t values[16] = {};
  send_command(words << 16 | res << 8 | QUARO2DEBUG_BREAK_OP_READ_WORDS, true, m_ocibase + 0x450);
  read_ocimem(values, res, words);
  for (uint32_t i = 0; i < n; ++i) m_pm_reading[armed[i]] = values[8 * i] | uint64_t(values[8 * i + 1]) << 32;
}

uint32_t QUARO2DEBUG::get_tracestatus() const {
  if (get_trace_depth() == 0) return 0;
  const uint32_t c = m_tracectrl;
  uint32_t status = (c & 0x40) != 0 ? 3 : 1;
  if ((c & 0x04) != 0) status |= 0x08;
  if ((c & 0x200) != 0) status |= 0x10;
  if (((get_config(2) >> 16) & 1) != 0) {
    status |= 0x04;
    if ((c & 0x1000) != 0) status |= 0x20;
    if ((c & 0x400) != 0) status |= 0x40;
    if ((c & 0x800) != 0) status |= 0x80;
  }
  return status;
}

void QUARO2DEBUG::set_tracestatus(uint32_t flags) {
  static const uint32_t table[][2] = {{0x02, 0x40}, {0x08, 0x04}, {0x10, 0x200},
                                      {0x20, 0x1000}, {0x40, 0x400}, {0x80, 0x800}};
  for (const auto& row : table) set_tracectrl(row[1], (flags & row[0]) != 0 ? row[1] : 0);
}

void QUARO2DEBUG::prepare_trace(uint32_t address) {
  const uint32_t depth = get_trace_depth();
  if (depth == 0) return;
  set_tracectrl(0x180, depth <= 32 ? 0x80 : depth <= 256 ? 0x100 : 0x180);
  write_tracectrl();
  add_trace_restart(address);
}

void QUARO2DEBUG::setup_tlist_parms(uint32_t current_ptr, const uint32_t* offsets, uint32_t count,
                                    uint32_t word1, uint32_t word2) {
  FLASHPROG_REQUIRE(count <= 5);
  m_thread_current_ptr = current_ptr;
  m_thread_offset_n = count;
  for (uint32_t i = 0; i < 5; ++i) {
    m_thread_offset[i] = i < count ? offsets[i] : ALL_ONES;
    if (current_ptr != 0 && i < count) FLASHPROG_REQUIRE((m_thread_offset[i] & 0xFFFF) < 0x8000);
  }
  m_thread_word1 = word1;
  m_thread_word2 = word2;
}

uint32_t QUARO2DEBUG::get_tlist(uint32_t address, bool cont, const uint32_t** out) {
  FLASHPROG_REQUIRE(m_thread_current_ptr != 0);
  *out = nullptr;
  if (!lock()) {
    unlock();
    return 0;
  }
  const uint32_t n = m_thread_offset_n;
  if (n == 0 || !select(&s_monitor_alt)) {
    unlock();
    return 0;
  }
  if (cont) address -= m_thread_offset[0] & 0x7FFC;
  const uint32_t k = 108 / n;
  uint32_t records = 0;
  std::vector<uint32_t> links;
  bool more = true;
  bool continuing = cont;
  while (more) {
    size_t need = size_t(records + k) * n;
    if (m_tlist.size() < need) m_tlist.resize((need + 511) / 512 * 512);
    send_command((continuing ? 148u : 20u) | 0x9000 | (n * k) << 18, true, address, m_thread_word1,
                 m_thread_word2);
    uint32_t* buffer = m_tlist.data() + size_t(records) * n;
    read_ocimem(buffer, 144, n * k);
    if (m_error != 0) break;
    for (uint32_t r = 0; r < k; ++r) {
      uint32_t* rec = buffer + size_t(r) * n;
      const uint32_t link = rec[0];
      if (link == 0 || (link & 3) != 0 || link < m_thread_word1 || link >= m_thread_word2 ||
          std::find(links.begin(), links.end(), link) != links.end()) {
        more = false;
        break;
      }
      links.push_back(link);
      for (uint32_t j = 1; j < n; ++j) rec[j] >>= 8 * (m_thread_offset[j] & 3);
      ++records;
      address = link;
    }
    // The next request continues from the last link.
    continuing = true;
  }
  unlock();
  *out = m_tlist.data();
  return records;
}
