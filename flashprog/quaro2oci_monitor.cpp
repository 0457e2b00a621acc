// Monitor programs in the node's memory and their command mailbox.
#include "quaro2oci.h"

#include "flashprog_globals.h"

#include <vector>

namespace {
const uint32_t QUARO2OCI_MONITOR_UNKNOWN = 0xFFFFFFFFu;
}

void QUARO2OCI::install_monitor(const MONITOR_INFO* monitor, const uint32_t* code, bool full) {
  FLASHPROG_REQUIRE(m_monitor == NULL);
  m_monitor = monitor;
  if (code == nullptr) code = monitor->code;
  set_ocimem_cmnd(OCIMEM_MRC, OCIMEM_MRC);

  if (full) {
    m_monitor_base = monitor;
    const uint32_t config = m_jtag->get_version() >= 2 ? OCIMEM_SIZE : 0;
    write_ocimem_cmnd(false, config, m_spare_capture);
    m_config = &m_shadow[config];
    queue_read(new PENDING_OCIMEM_DWORD(next_checkpoint(), config, CONFIG_SIZE, nullptr, true));
    queue_read(new PENDING_OCIMEM_DWORD(next_checkpoint(), 8, 4, nullptr, true));
    // Every word a branch back to word 8, then the idle loop's head.
    uint32_t words[OCIMEM_SIZE - 11];
    words[0] = 0x003FFC06;
    for (uint32_t i = 12; i < OCIMEM_SIZE; ++i) words[i - 11] = (((7 - i) << 8) & 0x3FFF00) | 6;
    write_ocimem(words, 11, OCIMEM_SIZE - 11, false);
    write_ocimem(s_monitor_default_code, 8, 3, false);
    invalidate(0, OCIMEM_SIZE + CONFIG_SIZE);
  }

  m_toggle = false;
  if (monitor->code_size > 4) write_ocimem(code + 4, 12, monitor->code_size - 4, true);
  write_ocimem(monitor->initial_command, monitor->command_offset, monitor->command_size, true);
  write_ocimem(monitor->code, 8, 4, true);

  m_state = STATE_RUNNING;
  m_install_time = now_ms();
  m_first_command = monitor->active_code_size != 0;
  invalidate(monitor->result_offset, monitor->command_offset);
  invalidate(10, 8 + monitor->active_code_size);

  if (full) {
    check_pending(true);
    if (m_jtag->get_version() >= 2) write_ocimem(m_config, 0, CONFIG_SIZE, true);
  }
}

void QUARO2OCI::remove_monitor(bool resume) {
  FLASHPROG_REQUIRE(m_monitor != NULL);
  write_ocimem(s_monitor_default_code, 8, s_monitor_default_size, true);
  if (m_monitor->bret_offset != 0) {
    FLASHPROG_REQUIRE(m_monitor->bret_offset >= BREAK_OFFSET + s_monitor_default_size);
    write_ocimem(m_monitor->bret_code, m_monitor->bret_offset, m_monitor->bret_size, true);
  }
  set_ocimem_cmnd(OCIMEM_MRC, OCIMEM_MRC);
  if (resume) set_ocimem_cmnd(OCIMEM_BRST, 0);
  write_ocimem(m_monitor->final_command, m_monitor->command_offset, m_monitor->command_size, true);
  if (m_error == 0) m_error = m_jtag->run_test_idle(1);
  if (resume && m_jtag->get_version() >= 2) write_ocimem(m_config, 0, CONFIG_SIZE, false);
  m_monitor = nullptr;
  m_state = STATE_DETACHED;
}

void QUARO2OCI::select_custom_monitor(const MONITOR_INFO* monitor) {
  FLASHPROG_REQUIRE(m_locked);
  FLASHPROG_REQUIRE(m_monitor != NULL);
  FLASHPROG_REQUIRE(monitor != NULL);
  FLASHPROG_REQUIRE(m_state == STATE_DEBUG);

  const uint32_t* code = monitor->code;
  std::vector<uint32_t> copy;
  uint32_t modify_start = 0;
  uint32_t modify_count = 0;
  if (monitor->modify != nullptr) {
    copy.assign(monitor->code, monitor->code + monitor->code_size);
    uint32_t rc = monitor->modify(this, copy.data(), monitor->modify_params);
    modify_start = rc & 0xFFF;
    modify_count = (rc >> 12) & 0xFFF;
    FLASHPROG_REQUIRE(rc == 0 || modify_start >= monitor->active_code_size);
    code = copy.data();
  }
  // Only code below the result area counts.
  const uint32_t limit = monitor->result_offset - 8;
  if (modify_start >= limit)
    modify_count = 0;
  else if (modify_start + modify_count > limit)
    modify_count = limit - modify_start;

  if (monitor == m_monitor) {
    bool same = true;
    for (uint32_t i = 0; i < modify_count && same; ++i) {
      uint32_t a = 8 + modify_start + i;
      same = m_shadow_valid[a] && m_shadow[a] == code[modify_start + i];
    }
    if (same) return;
  }

  if (monitor->initial_registers != nullptr) {
    uint32_t first = 1;
    while (first < 32 && monitor->initial_registers[first] == 0) ++first;
    if (first < 32) {
      uint32_t last = 31;
      while (monitor->initial_registers[last] == 0) --last;
      FLASHPROG_REQUIRE(monitor != m_monitor_base);
      select_custom_monitor(m_monitor_base);
      write_ocimem(monitor->initial_registers + first, m_monitor_base->register_offset + first, last - first + 1,
                   true);
    }
  }

  remove_monitor(false);
  install_monitor(monitor, code, false);
  send_command(nullptr, 500, 0);
  check_pending(true);

  if (m_error != 0) {
    m_state = STATE_HUNG;
    m_dump_due = true;
  } else {
    m_state = STATE_DEBUG;
  }
  if (m_dump_due) debug_dump();
}

void QUARO2OCI::reset_processor() {
  set_ocimem_cmnd(OCIMEM_RSTR | OCIMEM_DR, OCIMEM_RSTR | OCIMEM_DR);
  write_ocimem_cmnd(false, m_monitor != nullptr ? m_monitor->command_offset : QUARO2OCI_MONITOR_UNKNOWN, nullptr);
  m_monitor = nullptr;
  invalidate(0, OCIMEM_SIZE + CONFIG_SIZE);
  install_monitor(m_monitor_base, nullptr, false);
  set_ocimem_cmnd(OCIMEM_RSTR, 0);
}

void QUARO2OCI::send_command(const uint32_t* words, uint32_t wait, uint32_t size) {
  FLASHPROG_REQUIRE(m_locked);
  FLASHPROG_REQUIRE(m_monitor != NULL);
  if (words != nullptr) {
    FLASHPROG_REQUIRE(size > 0 && size <= m_monitor->command_size);
    if (m_first_command) {
      invalidate(10, 8 + m_monitor->active_code_size);
      m_first_command = false;
    }
    m_toggle = !m_toggle;
    std::vector<uint32_t> copy(words, words + size);
    if (m_toggle) copy[size - 1] |= 1;
    set_ocimem_cmnd(OCIMEM_MRC, OCIMEM_MRC);
    write_ocimem(copy.data(), m_monitor->command_offset + m_monitor->command_size - size, size, true);
    invalidate(m_monitor->result_offset, m_monitor->command_offset);
  }
  if (wait != 0) status_wait(wait);
}

void QUARO2OCI::status_wait(uint32_t count) {
  if (m_error == 0) {
    set_overlay(OCIMEM_INSTR);
    const uint8_t zero = 0;
    const uint8_t mask = 1;
    const uint8_t value = 1;
    m_error = m_jtag->access_dr_repeat(36, 15, 34, 2, &zero, 0, 1, nullptr, &mask, &value, nullptr, nullptr, count);
  }
  m_address = QUARO2OCI_MONITOR_UNKNOWN;
}
