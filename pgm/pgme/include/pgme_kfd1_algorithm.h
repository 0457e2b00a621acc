// KFD1 configuration devices (single device).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pgme_algorithm.h"
#include "pgme_hw_algorithm.h"

class PGME_KFD1_ALGORITHM : public PGME_ALGORITHM {
 public:
  PGME_KFD1_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle);

  bool initialize(std::uint32_t device_index) override;
  std::uint32_t check_silicon_id(std::uint32_t device_index) override;
  bool erase(std::uint32_t device_index) override;
  std::uint32_t program(std::uint32_t device_index) override;
  std::uint32_t blank_check(std::uint32_t device_index) override;
  std::uint32_t verify(std::uint32_t device_index) override;
  std::uint32_t examine(std::uint32_t device_index) override;
  std::uint32_t secure(std::uint32_t device_index) override;
  std::uint32_t check_conf_done(std::uint32_t device_index) override;
  bool terminate(std::uint32_t device_index) override;
  bool set_active_device(std::uint32_t device_index, std::uint32_t op_mask) override;
  bool reset_active_devices() override;
  bool request_hardware() override;

  // A one-element chain for the device "KFD2", used to probe whether a
  // KFD2 answers where a KFD1 is expected.  The caller owns the elements.
  std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> make_kfd2_chain() const;

 private:
  bool setup_socket();
  bool read_ranges(std::uint32_t operation, std::uint32_t mode, std::uint32_t h);
  bool match_silicon_id(const std::vector<std::uint32_t>& read);
  void copy_read_to_expected(std::uint32_t variant);
  bool clear_option_bit();
  void restore_option_bit();
  // 'H' with `h`, then the operation's voltages; false on a client error.
  bool set_read_voltages(std::uint32_t h, std::uint32_t operation, bool use_result);
  JLK_ERROR send(char letter, std::uint32_t value);
  JLK_ERROR send_buffer(char letter, const SET_PARAMETER_BUFFER& buffer);
  // Reads `count` words with 'e' into `words`; false at the first error.
  bool read_words(std::uint32_t count, std::vector<std::uint32_t>* words);
  // The variant in force, its table word and its data ranges.
  PGMIO_PCF_FILE_INFO* variant() const;
  std::uint32_t table_word(std::uint32_t index) const;
  std::vector<PGMIO_HW_DATA_RANGE*> data_ranges() const;
  void restore_table();
  // Fails the step with a processing error when the element lacks socket
  // data.
  bool has_socket_data() const;

  PGM_CHAIN_ELEMENT* m_element;
  PGME_ALG_OP_MASK m_state;
  std::uint32_t m_saved_candidate = 0;
};
