// Design-security key programming.
#pragma once

#include <cstdint>

#include "pgme_algorithm.h"

class PGME_JTAG_EKP_ALGORITHM : public PGME_JTAG_ALGORITHM {
 public:
  PGME_JTAG_EKP_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle);
  bool initialize(std::uint32_t device_index) override;
  std::uint32_t program(std::uint32_t device_index) override;
  bool terminate(std::uint32_t device_index) override;
  bool set_active_device(std::uint32_t device_index, std::uint32_t op_mask) override;
  bool reset_active_devices() override;
};
