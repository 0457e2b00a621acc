// Dovra II and Dovra V CPLDs programmed in the system: all selected devices
// take the same instruction and word position in lock-step, and a device
// leaves the scans when its configuration flash is done.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pgme_algorithm.h"

struct PGMIO_DRUMLOW_CONSTANTS;

class PGME_DOVRAII_ALGORITHM : public PGME_JTAG_ALGORITHM {
 public:
  PGME_DOVRAII_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle,
                         bool quiet_open = false);
  ~PGME_DOVRAII_ALGORITHM() override;
  bool initialize(std::uint32_t device_index) override;
  std::uint32_t check_silicon_id(std::uint32_t device_index) override;
  bool erase(std::uint32_t device_index) override;
  std::uint32_t program(std::uint32_t device_index) override;
  std::uint32_t blank_check(std::uint32_t device_index) override;
  std::uint32_t examine(std::uint32_t device_index) override;
  std::uint32_t secure(std::uint32_t device_index) override;
  bool terminate(std::uint32_t device_index) override;
  bool set_active_device(std::uint32_t device_index, std::uint32_t op_mask) override;
  bool reset_active_devices() override;
  std::uint32_t check_conf_done(std::uint32_t device_index) override;

  // Verify with a read mode: 14 normal, 13 high margin, 12 low margin.
  std::uint32_t verify(std::uint32_t device_index, std::uint32_t mode);
  using PGME_JTAG_ALGORITHM::verify;

  bool select_area_devices(std::uint32_t area, std::uint32_t word_offset, std::uint32_t device_index,
                           std::uint32_t op_mask);
  bool shift_address(std::uint32_t area, JLK_OPEN* const* handles, std::uint32_t device_index, std::uint32_t address);
  void disable_isp(std::uint32_t device_index);
  std::uint32_t count_non_galdrim_devices();
  std::uint32_t chunk_bytes(std::uint32_t word_offset) const;
  bool in_isp() const { return m_in_isp; }
  bool real_time_isp() const { return m_real_time_isp; }

 private:
  bool program_user_flash(std::uint32_t device_index);
  bool blank_check_user_flash(std::uint32_t device_index);
  bool verify_user_flash(std::uint32_t device_index, std::uint32_t read_instruction);
  // The user-flash read-back of both: the selected devices' user flash read
  // with `read_instruction` and compared with all ones (`blank`) or with
  // their images.
  bool compare_user_flash(std::uint32_t device_index, std::uint32_t read_instruction, bool blank);
  // Word loop over the configuration flash shared by the reading and
  // programming passes; `scan` does one iteration and advances the word.
  bool cfm_loop(std::uint32_t device_index, std::uint32_t op_mask, std::uint32_t first_instruction,
                std::uint32_t readdress_instruction, bool (PGME_DOVRAII_ALGORITHM::*scan)(std::uint32_t&, JLK_OPEN* const*));
  bool program_scan(std::uint32_t& word, JLK_OPEN* const* handles);
  bool blank_check_scan(std::uint32_t& word, JLK_OPEN* const* handles);
  bool verify_scan(std::uint32_t& word, JLK_OPEN* const* handles);
  bool examine_scan(std::uint32_t& word, JLK_OPEN* const* handles);
  // Reads the user flash of the devices active for examine into `buffers`
  // (one per chain position).
  bool examine_user_flash(std::vector<std::vector<std::uint8_t>>& buffers, std::uint32_t device_index);
  // Loads words 0 to 3 with the control bits changed (secure / terminate).
  bool program_control_words(JLK_OPEN* const* handles, bool completion, bool security);
  bool load_words(JLK_OPEN* const* handles, const std::vector<std::uint16_t>& words);
  bool lock(JLK_OPEN** handles);
  bool unlock();
  bool flush();
  bool delay(std::uint32_t time);
  bool read_words(std::uint32_t words, std::vector<std::vector<std::uint8_t>>& buffers, JLK_OPEN* const* handles);
  void report_progress(std::uint32_t words_now);
  bool user_stop_requested() const { return user_stop(); }
  bool check_elements(std::uint32_t device_index);
  void leave_after_failure();

  std::uint32_t m_read_instruction = 14;
  bool m_program_done = false;
  bool m_word_end_hit = false;
  bool m_real_time_isp = false;
  bool m_override = false;
  bool m_in_isp = false;
  std::uint32_t m_reference_words[4] = {0, 0, 0, 0};
  std::unique_ptr<std::uint32_t[]> m_erase_pulses;
  std::uint32_t m_max_cfm_words = 0;
  std::uint32_t m_max_ufm_words = 0;
  std::uint32_t m_progress_done = 0;
  JLK_OPEN* m_locked = nullptr;
  std::vector<JLK_OPEN*> m_handles;
  // Configuration-flash images read by the examine pass, by chain position.
  std::vector<std::vector<std::uint8_t>> m_examined;
};
