// KFD2 configuration devices programmed in the system through JTAG: all
// active devices of the chain are served by the same scans, one 64-bit
// memory word at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core_msg.h"
#include "pgme_algorithm.h"

class PGME_CPLD_ALGORITHM : public PGME_JTAG_ALGORITHM {
 public:
  // Words of 64 bits in a device, and the memory in bytes.
  static constexpr std::uint32_t kWords = 26496;
  static constexpr std::uint32_t kImageBytes = kWords * 8;

  PGME_CPLD_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle,
                      bool quiet_open = false);
  bool initialize(std::uint32_t device_index) override;
  std::uint32_t check_silicon_id(std::uint32_t device_index) override;
  bool erase(std::uint32_t device_index) override;
  std::uint32_t program(std::uint32_t device_index) override;
  std::uint32_t blank_check(std::uint32_t device_index) override;
  std::uint32_t verify(std::uint32_t device_index) override;
  std::uint32_t examine(std::uint32_t device_index) override;
  bool terminate(std::uint32_t device_index) override;
  std::uint32_t secure(std::uint32_t device_index) override;
  std::uint32_t check_conf_done(std::uint32_t device_index) override;
  bool set_active_device(std::uint32_t device_index, std::uint32_t op_mask) override;
  bool reset_active_devices() override;

  // Polls the 3-bit status of the active devices until none is busy, for
  // about `time` microseconds; false on an error status or a time-out.
  bool wait_for_ready(std::uint32_t time, JLK_OPEN* const* handles, std::uint32_t device_index);

  bool is_rev_c() const { return m_rev_c; }
  bool is_programmed() const { return m_programmed; }

 private:
  enum READ_KIND { READ_BLANK_CHECK, READ_VERIFY, READ_EXAMINE };
  // The frame of a memory step: progress reset, the announcement posted,
  // the devices activated for `op_mask` and locked, `body` with their
  // handles, the unlock; a failed step closes every device.
  bool memory_step(std::uint32_t device_index, std::uint32_t op_mask, MSG_BASE* announcement,
                   const std::function<bool()>& precheck, const std::function<bool(JLK_OPEN* const*)>& body);
  bool program_words(JLK_OPEN* const* handles);
  // The memory of every active device read block by block.
  bool read_memory(READ_KIND kind, JLK_OPEN* const* handles);
  // Handles of the active devices, chain order.
  std::vector<JLK_OPEN*> active_handles();
  // Programming data of every active element; posts the processing error
  // and fails when an element has none or too little.
  bool check_images();

  PGME_JTAG_CHAIN* m_scan_chain;
  std::uint32_t m_read_instruction = 14;
  bool m_programmed = false;
  bool m_rev_c = false;
};
