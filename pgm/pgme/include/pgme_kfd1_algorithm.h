// KFD1 configuration devices (single device).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pgme_algorithm.h"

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

  // A one-element chain for the device "KFD2", used to probe whether a
  // KFD2 answers where a KFD1 is expected.  The caller owns the elements.
  static std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> make_kfd2_chain();

 private:
  PGM_CHAIN_ELEMENT* m_element;
};
