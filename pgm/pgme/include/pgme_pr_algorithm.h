// Partial reconfiguration.  It serves no family: its devices are collected apart.
#pragma once

#include <cstdint>
#include <vector>

#include "pgme_algorithm.h"

class PGME_PR_ALGORITHM : public PGME_JTAG_ALGORITHM {
 public:
  PGME_PR_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle,
                    std::uint32_t hardware_id = 0);
  bool initialize(std::uint32_t device_index) override;
  std::uint32_t program(std::uint32_t device_index) override;
  bool terminate(std::uint32_t device_index) override;
  bool set_active_device(std::uint32_t device_index, std::uint32_t op_mask) override;

  // Chain positions of the elements marked for partial reconfiguration
  // whose operation word is `op`; returns how many were found.
  std::uint32_t collect_pr_devices(std::uint32_t op);
  std::vector<std::uint32_t> get_device_indices() const { return m_pr_devices; }

 private:
  std::uint32_t m_hardware_id;
  std::vector<std::uint32_t> m_pr_devices;
};
