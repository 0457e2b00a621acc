// Partial reconfiguration: streams a partial bitstream into the
// reconfiguration node of a configured FPGA's debug hub.  It serves no
// family: its devices are collected apart.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pgme_algorithm.h"
#include "pgme_sld.h"
#include "sld_hostapi.h"

class PGME_PR_ALGORITHM : public PGME_JTAG_ALGORITHM {
 public:
  PGME_PR_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle,
                    std::uint32_t hardware_id = 0);
  ~PGME_PR_ALGORITHM() override;
  bool initialize(std::uint32_t device_index) override;
  std::uint32_t program(std::uint32_t device_index) override;
  bool terminate(std::uint32_t device_index) override;
  bool set_active_device(std::uint32_t device_index, std::uint32_t op_mask) override;

  // Chain positions of the elements marked for partial reconfiguration
  // whose operation word is `op`; returns how many were found.
  std::uint32_t collect_pr_devices(std::uint32_t op);
  std::vector<std::uint32_t> get_device_indices() const { return m_pr_devices; }

  // Counts the PR_DONE instructions of a bitstream of `n_words` 16-bit
  // words (`n_bytes` bytes of data behind `bits`); `first` receives the
  // word index of the first one, `compressed` whether a compressed one was
  // seen.  True when there are exactly two.
  static bool find_pr_done(const std::uint8_t* bits, std::uint32_t n_bytes, std::uint32_t n_words,
                           std::uint32_t* first, bool* compressed);
  // The 16 bits from `bit`, least significant first; bits past the data
  // read as 0.
  static std::uint16_t get_data_word(std::uint32_t bit, const std::uint8_t* bits, std::uint32_t n_bytes);
  // True when an error bit of the status is set; posts what it found.
  static bool report_pr_errors(std::uint32_t status);
  static void dump_pr_status(std::uint32_t status);

 private:
  // `code` (when given) gets the hub's answer to a load that failed.
  bool select_node_instruction(SLD_NODE node, std::uint32_t instruction, SLD_ERROR* code = nullptr);
  bool read_pr_status(SLD_NODE node, std::uint32_t* status, bool wait);
  // One read of the status register (its instruction loaded), its capture
  // in the algorithm's capture words; false when the access or the flush
  // failed.
  bool read_status_word(SLD_NODE node, std::uint32_t* status);
  bool node_ok(SLD_ERROR code) { return m_fault.note(code); }
  bool check_pr_error(SLD_NODE node, bool* error);
  bool reset_pr_ip(SLD_NODE node);
  bool find_node(std::uint32_t position, SLD_HUB hub, std::uint8_t count);
  bool program_element(PGM_CHAIN_ELEMENT* element, bool* ready, bool* error);
  bool stream(const std::uint8_t* bits, std::uint32_t n_bytes, std::uint32_t n_words, std::uint32_t double_point,
              bool double_cycle, bool* error);

  PGME_JTAG_CHAIN* m_pr_chain;
  std::uint32_t m_hardware_id;
  bool m_pr_ip_found = false;
  bool m_double_cycle;
  std::vector<std::uint32_t> m_pr_devices;
  SLD_NODE m_node = 0;
  std::unique_ptr<SLD_HUB[]> m_hubs;
  std::uint32_t m_node_instruction = 15;
  PGME_SLD_CAPTURES m_captures;
  PGME_SLD_FAULT m_fault;
};
