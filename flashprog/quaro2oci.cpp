// The debug node: scans, shadow memory, queued reads, break registers, lock
// and state.
#include "quaro2oci.h"

#include "flashprog_globals.h"

#include <sys/time.h>

#include <cstring>

const uint32_t QUARO2OCI::s_monitor_default_code[4] = {0x0032E03A, 0xC800603A, 0x00000006, 0x003FFC06};

namespace {

const uint32_t UNKNOWN = 0xFFFFFFFFu;
// The current address after a write: never equal to a 9-bit address.
const uint32_t ADDRESS_MARK = 0x80000000u;
const uint32_t SCAN_FLAGS = 15;
const uint32_t IMPLEMENTED_BREAKS = 0x0F0FFF0Fu;

} // namespace

uint32_t QUARO2OCI::PENDING_OCIMEM::captured_word(uint32_t i) const {
  const uint8_t* p = m_capture + 4 * i;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void QUARO2OCI::PENDING_OCIMEM_DWORD::cancel_ocimem_update(uint32_t address, uint32_t words) {
  if (address < m_address + m_words && address + words > m_address) m_update = false;
}

void QUARO2OCI::PENDING_OCIMEM_DWORD::complete(QUARO2OCI* oci) {
  uint32_t words[OCIMEM_SIZE];
  for (uint32_t i = 0; i < m_words; ++i) words[i] = captured_word(i);
  if (m_dest != nullptr) std::memcpy(m_dest, words, m_words * 4);
  if (m_update) oci->set_ocimem_data(words, m_address, m_words);
}

void QUARO2OCI::PENDING_OCIMEM_BYTE::complete(QUARO2OCI* oci) {
  uint8_t* dest = static_cast<uint8_t*>(m_dest);
  const uint32_t swap = oci->get_big_endian() ? 3 : 0;
  for (uint32_t i = 0; i < m_bytes; ++i) dest[i] = m_capture[i ^ swap];
}

void QUARO2OCI::PENDING_TRACECTRL::complete(QUARO2OCI* oci) {
  oci->set_traceinfo(uint32_t(m_capture[0]) | uint32_t(m_capture[1] & 0x0F) << 8);
}

QUARO2OCI::QUARO2OCI(const char* cable, int device, int instance)
    : m_jtag(new JtagJlk(cable, device, instance)), m_monitor(nullptr), m_monitor_base(nullptr),
      m_first_command(false), m_error(0), m_lock_count(0), m_locked(false), m_instr(-1), m_watch_interval(0),
      m_install_time(0), m_checkpoint(0), m_address(UNKNOWN), m_cmnd(0), m_last_cmnd(UNKNOWN), m_shadow(),
      m_shadow_valid(), m_config(m_shadow), m_spare_capture(), m_tracectrl(0), m_tracectrl_written(0), m_traceinfo(UNKNOWN),
      m_trace_raw(nullptr), m_trace(nullptr), m_trace_capacity(0), m_trace_count(0), m_trace_fetched(false),
      m_toggle(false), m_state(STATE_RUNNING), m_dump_due(false) {
  for (uint32_t& b : m_ocibreak) b = UNKNOWN;
}

QUARO2OCI::~QUARO2OCI() {
  m_jtag->close_device();
  delete m_jtag;
  delete[] m_trace_raw;
  delete[] m_trace;
  for (PENDING* p : m_pending) delete p;
}

JLK_ERROR QUARO2OCI::open_node(const char* owner, const char** message, bool alternative) {
  if (alternative) return m_jtag->open(owner, message, true);
  return m_jtag->open(owner, message);
}

void QUARO2OCI::get_info(const char** name, int* device, int* instance) const {
  m_jtag->get_info(name, device, instance);
}

uint64_t QUARO2OCI::now_ms() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  return uint64_t(tv.tv_sec) * 1000 + uint64_t(tv.tv_usec) / 1000;
}

void QUARO2OCI::setup() {
  m_cmnd = OCIMEM_BRST;
  m_last_cmnd = UNKNOWN;
  invalidate(0, OCIMEM_SIZE + CONFIG_SIZE);
  for (uint32_t r = 0; r < BREAK_COUNT; ++r) {
    m_ocibreak[r] = UNKNOWN;
    write_break(r, 0);
  }
  m_tracectrl = 0x278;
  m_tracectrl_written = 0;
  write_tracectrl();
}

bool QUARO2OCI::set_overlay(uint32_t instruction) {
  if (m_instr != int(instruction)) {
    if (m_jtag->access_overlay(instruction, nullptr) != 0) return false;
    m_instr = int(instruction);
  }
  return true;
}

void QUARO2OCI::set_ocimem_cmnd(uint32_t mask, uint32_t set) {
  const uint32_t allowed = OCIMEM_MRC | OCIMEM_RSTC | OCIMEM_GOS | OCIMEM_RSTR | OCIMEM_DR | OCIMEM_BRST;
  FLASHPROG_REQUIRE((mask & ~allowed) == 0);
  FLASHPROG_REQUIRE((set & ~mask) == 0);
  m_cmnd = set | (m_cmnd & ~mask);
}

JLK_ERROR QUARO2OCI::write_ocimem_cmnd(bool skip_unchanged, uint32_t address, uint8_t* capture) {
  uint32_t bits = m_cmnd & ~((1u << 20) | (1u << 18));
  if ((bits & OCIMEM_DR) == 0) bits |= 1u << 20;
  if ((bits & OCIMEM_BRST) == 0) bits |= 1u << 18;
  m_cmnd = bits;
  if (skip_unchanged && (address == UNKNOWN || address == m_address) && bits == m_last_cmnd) return 0;
  if (address == UNKNOWN) address = m_monitor != nullptr ? m_monitor->command_offset : 0;
  address &= 511;

  JLK_ERROR error = 0;
  if (!set_overlay(OCIMEM_INSTR)) {
    error = JLK_ERR_BAD_HANDLE;
  } else if (m_error == 0) {
    // DR bits 17..35: address bit 8, command bits 18..25, address bits 0..7,
    // then 1 and 0.
    uint32_t item = (address >> 8) | ((bits >> 18) & 0xFF) << 1 | (address & 0xFF) << 9 | 1u << 17;
    uint8_t write[3] = {uint8_t(item), uint8_t(item >> 8), uint8_t(item >> 16)};
    error = m_jtag->access_dr(36, SCAN_FLAGS, 17, 19, write, 0, capture != nullptr ? 36 : 0, capture);
    if (error != 0) m_error = error;
  }
  m_cmnd &= ~(OCIMEM_GOS | OCIMEM_RSTC | OCIMEM_MRC);
  if (error != 0) {
    m_address = UNKNOWN;
    m_last_cmnd = UNKNOWN;
    return error;
  }
  m_address = address;
  m_last_cmnd = bits;
  return 0;
}

void QUARO2OCI::write_ocimem(const uint32_t* words, uint32_t address, uint32_t count, bool skip_unchanged) {
  FLASHPROG_REQUIRE(address >= BREAK_OFFSET || m_jtag->get_version() >= 2);
  FLASHPROG_REQUIRE(address < OCIMEM_SIZE);
  FLASHPROG_REQUIRE(address + count <= OCIMEM_SIZE);
  for (PENDING* p : m_pending) p->cancel_ocimem_update(address, count);

  uint32_t first = 0;
  uint32_t end = count;
  if (skip_unchanged) {
    while (first < end && m_shadow_valid[address + first] && m_shadow[address + first] == words[first]) ++first;
    while (end > first && m_shadow_valid[address + end - 1] && m_shadow[address + end - 1] == words[end - 1]) --end;
    if (first == end) return;
  }
  const uint32_t n = end - first;
  set_overlay(OCIMEM_INSTR);
  write_ocimem_cmnd(true, (address + first - 1) & 511, nullptr);
  std::vector<uint8_t> items(size_t(n) * 5);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t a = address + first + i;
    uint32_t w = words[first + i];
    uint8_t* item = &items[size_t(i) * 5];
    item[0] = uint8_t(w);
    item[1] = uint8_t(w >> 8);
    item[2] = uint8_t(w >> 16);
    item[3] = uint8_t(w >> 24);
    item[4] = 1;
    m_shadow[a] = w;
    m_shadow_valid[a] = true;
  }
  if (m_error == 0) {
    JLK_ERROR error = m_jtag->access_dr_batch(36, SCAN_FLAGS, 3, 33, items.data(), 0, 0, nullptr, n);
    if (error != 0) m_error = error;
  }
  m_address = (address + end - 1) | ADDRESS_MARK;
}

void QUARO2OCI::write_ocimem(const uint8_t* bytes, uint32_t address, uint32_t count, bool skip_unchanged) {
  std::vector<uint32_t> words(count);
  for (uint32_t i = 0; i < count; ++i) words[i] = byte2word(bytes + 4 * i);
  write_ocimem(words.data(), address, count, skip_unchanged);
}

uint32_t QUARO2OCI::byte2word(const uint8_t* b) const {
  if (get_big_endian()) return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  return uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
}

uint32_t QUARO2OCI::next_checkpoint() { return ++m_checkpoint; }

void QUARO2OCI::queue_read(PENDING_OCIMEM* pending) {
  m_jtag->set_checkpoint(pending->m_checkpoint);
  m_pending.push_back(pending);
  read_ocimem(pending);
}

void QUARO2OCI::read_ocimem(PENDING_OCIMEM* pending) {
  const uint32_t start = pending->m_address;
  const uint32_t count = pending->m_words;
  FLASHPROG_REQUIRE(start < OCIMEM_SIZE + CONFIG_SIZE);
  FLASHPROG_REQUIRE(start + count <= OCIMEM_SIZE + CONFIG_SIZE);
  set_overlay(OCIMEM_INSTR);
  write_ocimem_cmnd(true, start, nullptr);
  if (m_error == 0 && count != 0) {
    std::vector<uint8_t> zeros(count, 0);
    JLK_ERROR error = m_jtag->access_dr_batch(36, SCAN_FLAGS, 34, 2, zeros.data(), 1, 32, pending->m_capture, count);
    if (error != 0) m_error = error;
  }
  invalidate(start, start + count);
  m_address = (start + count) & 511;
}

void QUARO2OCI::read_ocimem(uint32_t* dest, uint32_t address, uint32_t count) {
  queue_read(new PENDING_OCIMEM_DWORD(next_checkpoint(), address, count, dest, true));
  check_pending(true);
}

void QUARO2OCI::set_ocimem_data(const uint32_t* words, uint32_t address, uint32_t count) {
  for (uint32_t i = 0; i < count && address + i < OCIMEM_SIZE + CONFIG_SIZE; ++i) {
    m_shadow[address + i] = words[i];
    m_shadow_valid[address + i] = true;
  }
}

void QUARO2OCI::invalidate(uint32_t from, uint32_t to) {
  for (uint32_t a = from; a < to && a < OCIMEM_SIZE + CONFIG_SIZE; ++a) m_shadow_valid[a] = false;
}

bool QUARO2OCI::check_pending(bool flush) {
  if (flush && m_locked && m_error == 0) {
    // Only a busy chain is asked again: after any other failure the queued
    // scans are gone, and a second flush would report their loss as success.
    JLK_ERROR error = 0;
    for (int i = 0; i < 4; ++i) {
      error = m_jtag->flush();
      if (error != JLK_ERR_BUSY) break;
    }
    m_error = error;
  }
  uint32_t executed = 0;
  JLK_ERROR error = m_jtag->get_checkpoint(&executed);
  // Without the executed checkpoint no queued read can be trusted.
  if (error != 0 && m_error == 0) m_error = error;
  for (size_t i = 0; i < m_pending.size();) {
    PENDING* p = m_pending[i];
    if (int32_t(executed - p->m_checkpoint) >= 0) {
      p->complete(this);
    } else if (m_error == 0) {
      ++i;
      continue;
    }
    delete p;
    m_pending.erase(m_pending.begin() + std::ptrdiff_t(i));
    i = 0;
  }
  FLASHPROG_REQUIRE(!flush || m_pending.empty());
  return m_error == 0;
}

void QUARO2OCI::write_break(uint32_t reg, uint32_t value) {
  FLASHPROG_REQUIRE(m_locked);
  FLASHPROG_REQUIRE(reg < BREAK_COUNT);
  if (m_jtag->get_version() == 0 && reg >= 16 && reg <= 19) value = (value & (1u << 27)) != 0 ? 0x80000000u : 0;
  if (value == m_ocibreak[reg] || (IMPLEMENTED_BREAKS & (1u << reg)) == 0) return;
  set_overlay(BREAK_INSTR);
  if (m_error == 0) {
    uint8_t write[5] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24),
                        uint8_t(reg | 0x20)};
    JLK_ERROR error = m_jtag->access_dr(38, SCAN_FLAGS, 0, 38, write, 0, 0, nullptr);
    if (error != 0) m_error = error;
  }
  m_ocibreak[reg] = value;
}

bool QUARO2OCI::lock() {
  if (m_lock_count++ != 0) return m_locked;
  FLASHPROG_REQUIRE(!m_locked);
  m_error = m_jtag->lock(10000, JLK_PACK_STYLE_2);
  if (m_error != 0) return false;
  m_locked = true;
  if (m_dump_due) debug_dump();
  return true;
}

void QUARO2OCI::unlock() {
  FLASHPROG_REQUIRE(m_lock_count > 0);
  if (--m_lock_count != 0) return;
  m_watch_interval = 0;
  m_locked = false;
  if (m_state == STATE_RUNNING) set_overlay(OCIMEM_INSTR);
  m_jtag->unlock();
  if (m_error != 0) {
    m_state = STATE_HUNG;
    m_dump_due = true;
  }
  if (m_state == STATE_RUNNING) {
    // The watch scans with the memory instruction; without it no watch.
    if (m_instr == int(OCIMEM_INSTR))
      enable_watching();
    else
      m_state = STATE_ERROR;
  }
}

void QUARO2OCI::enable_watching() {
  FLASHPROG_REQUIRE(m_state == STATE_RUNNING);
  FLASHPROG_REQUIRE(m_instr == int(OCIMEM_INSTR));
  uint64_t now = now_ms();
  uint64_t since = now - m_install_time;
  if (since > 0x3FFFFFFF) m_install_time += 0x1FFFFFFF;
  uint32_t interval = since < 2000 ? 100 : since < 60000 ? 250 : 1000;
  if (interval == m_watch_interval) return;
  const uint8_t zero = 0;
  const uint8_t value = 0;
  const uint8_t mask = 1;
  JLK_ERROR error = m_jtag->watch_dr(36, SCAN_FLAGS, 34, 2, &zero, 0, 1, &value, &mask, interval);
  m_address = UNKNOWN;
  if (error != 0) {
    m_state = STATE_ERROR;
    return;
  }
  m_watch_interval = interval;
}

void QUARO2OCI::debug_dump() {
  FLASHPROG_REQUIRE(m_state == STATE_HUNG);
  m_error = 0;
  m_dump_due = false;
  write_ocimem_cmnd(false, 0, m_spare_capture);
  read_ocimem(m_shadow, 0, OCIMEM_SIZE);
}

bool QUARO2OCI::get_big_endian() const { return (m_config[2] >> 16 & 0x2) != 0; }
uint32_t QUARO2OCI::get_log2_dwidth() const { return (m_config[1] >> 13 & 0x7) + 5; }
uint32_t QUARO2OCI::get_dcache_size() const {
  uint32_t l = m_config[4] >> 8 & 0xFF;
  return l != 0 && l < 32 ? 1u << l : 0;
}
uint32_t QUARO2OCI::get_icache_size() const {
  uint32_t l = m_config[4] & 0xFF;
  return l != 0 && l < 32 ? 1u << l : 0;
}
uint32_t QUARO2OCI::get_hwbreak_count() const {
  uint32_t n = m_config[1] >> 16 & 0xFF;
  return n > 4 ? 4 : n;
}
uint32_t QUARO2OCI::get_hwwatch_count() const {
  uint32_t n = m_config[1] >> 24 & 0xFF;
  return n > 4 ? 4 : n;
}
uint32_t QUARO2OCI::get_pm_count() const { return m_config[4] >> 16 & 0xFF; }
uint32_t QUARO2OCI::get_pm_width() const { return m_config[4] >> 24 & 0xFF; }
