// The node's trace buffer: control register, status and frame collection.
#include "quaro2oci.h"

#include "flashprog_globals.h"

#include <cstring>
#include <new>
#include <vector>

namespace {
const uint32_t QUARO2OCI_TRACE_UNKNOWN = 0xFFFFFFFFu;
}

uint32_t QUARO2OCI::get_trace_depth() const {
  uint32_t l = m_config[3] & 0xFF;
  return l != 0 && l <= 10 ? 1u << l : 0;
}

void QUARO2OCI::set_tracectrl(uint32_t mask, uint32_t set) {
  FLASHPROG_REQUIRE((set & ~mask) == 0);
  m_tracectrl = set | (m_tracectrl & ~mask);
}

void QUARO2OCI::write_tracectrl() {
  m_trace_fetched = false;
  m_traceinfo = QUARO2OCI_TRACE_UNKNOWN;
  if (m_tracectrl != m_tracectrl_written) {
    set_overlay(TRACECTRL_INSTR);
    if (m_error == 0) {
      uint32_t value = (m_tracectrl & 0x7FFF) | 0x8000;
      uint8_t write[2] = {uint8_t(value), uint8_t(value >> 8)};
      JLK_ERROR error = m_jtag->access_dr(16, 15, 0, 16, write, 0, 0, nullptr);
      if (error != 0) m_error = error;
    }
  }
  m_tracectrl &= ~0x18u;
  m_tracectrl_written = m_tracectrl;
}

void QUARO2OCI::read_tracectrl() {
  if (get_trace_depth() == 0 || m_traceinfo != QUARO2OCI_TRACE_UNKNOWN) return;
  PENDING_TRACECTRL* p = new PENDING_TRACECTRL(next_checkpoint());
  m_jtag->set_checkpoint(p->m_checkpoint);
  m_pending.push_back(p);
  set_overlay(TRACECTRL_INSTR);
  if (m_error == 0) {
    const uint8_t zero = 0;
    JLK_ERROR error = m_jtag->access_dr(16, 15, 15, 1, &zero, 0, 12, p->m_capture);
    if (error != 0) m_error = error;
  }
}

bool QUARO2OCI::alloc_tracedata(uint32_t entries) {
  if (entries <= m_trace_capacity) return true;
  uint32_t capacity = (entries + 511) / 512 * 512;
  uint64_t* grown = new (std::nothrow) uint64_t[capacity];
  if (grown == nullptr) return false;
  if (m_trace_count != 0) std::memcpy(grown, m_trace, size_t(m_trace_count) * sizeof(uint64_t));
  delete[] m_trace;
  m_trace = grown;
  m_trace_capacity = capacity;
  return true;
}

uint32_t QUARO2OCI::get_tracedata(uint64_t* out, uint32_t skip, uint32_t maximum) {
  const uint32_t depth = get_trace_depth();
  if (depth == 0) return 0;
  if (m_trace_raw == nullptr) {
    m_trace_raw = new (std::nothrow) uint8_t[size_t(depth) * 6]();
    if (m_trace_raw == nullptr) return 0;
  }
  if (!alloc_tracedata(m_trace_count + depth)) return 0;

  if (!m_trace_fetched) {
    std::vector<uint8_t> zeros(depth, 0);
    lock();
    read_tracectrl();
    set_overlay(TRACEDATA_INSTR);
    if (m_error == 0) {
      // Positioning: DR bit 36 set, the frame pointer goes to the start.
      const uint8_t position[3] = {0x00, 0x00, 0x02};
      JLK_ERROR error = m_jtag->access_dr(38, 15, 19, 19, position, 0, 0, nullptr);
      if (error == 0) error = m_jtag->access_dr_batch(38, 15, 37, 1, zeros.data(), 0, 36, m_trace_raw, depth);
      if (error != 0) m_error = error;
    }
    set_tracectrl(0x18, 0x18);
    check_pending(true);
    unlock();

    uint32_t start = 0;
    uint32_t count = 0;
    if (m_traceinfo != QUARO2OCI_TRACE_UNKNOWN) {
      const uint32_t next = (m_traceinfo >> 2) & 0x3FF;
      if ((m_traceinfo & 2) != 0) {
        m_trace_count = 0;
        start = next < depth ? next : 0;
        count = depth;
      } else {
        count = next < depth ? next : depth;
      }
    }
    const bool was_empty = m_trace_count == 0;
    bool first_restart = true;
    bool matching = true;
    size_t r = 0;
    for (uint32_t k = 0; k < count; ++k) {
      const uint8_t* f = m_trace_raw + size_t((start + k) % depth) * 5;
      uint32_t word = uint32_t(f[0]) | uint32_t(f[1]) << 8 | uint32_t(f[2]) << 16 | uint32_t(f[3]) << 24;
      uint32_t tag = f[4] & 0xF;
      if (tag == 10 && matching && r < m_trace_restart.size()) {
        if (word == m_trace_restart[r]) {
          ++r;
          if (!(first_restart && was_empty)) tag = 11;
        } else {
          matching = false;
        }
        first_restart = false;
      }
      m_trace[m_trace_count++] = uint64_t(word) | uint64_t(tag) << 32;
    }
    m_trace_restart.clear();
    m_trace_fetched = true;
  }

  if (out != nullptr && skip < m_trace_count) {
    uint32_t n = m_trace_count - skip;
    if (n > maximum) n = maximum;
    for (uint32_t i = 0; i < n; ++i) out[i] = m_trace[m_trace_count - 1 - skip - i];
  }
  return m_trace_count;
}
