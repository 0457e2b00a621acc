// Dovra 7000S devices.
#pragma once

#include <cstdint>

#include "pgme_algorithm.h"
#include "pgme_hw_algorithm.h"

class PGME_7KS_ALGORITHM : public PGME_JTAG_ALGORITHM {
 public:
  PGME_7KS_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle);

  ~PGME_7KS_ALGORITHM() override;

  // In-socket sequence; each decides from the operation masks whether it
  // has work.
  bool setup_adapter_pins();
  bool bulk_erase();
  bool blank_check_device();
  bool program_device();
  bool verify_device();
  bool secure_device();
  // JTAG mode: the STAPL operations of every device.
  bool run_jam_operations();
  // The socket programmer's hardware object.
  PGME_HW_ALGORITHM* get_hardware() const { return m_hardware; }

 private:
  PGME_HW_ALGORITHM* m_hardware;
};
