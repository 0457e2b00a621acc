// CPLDs programmed in the system through JTAG.
#pragma once

#include <cstdint>

#include "pgme_algorithm.h"

class PGME_CPLD_ALGORITHM : public PGME_JTAG_ALGORITHM {
 public:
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
};
