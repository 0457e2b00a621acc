// Dovra 7000S devices.
// The steps come with the algorithm itself; until then each
// reports that it is not available and fails.
#include "pgme_7ks_algorithm.h"

PGME_7KS_ALGORITHM::PGME_7KS_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "7KS", "JTAG ISP multi-device 7KS programming algorithm",
                          "1.0", false),
      m_hardware(new PGME_HW_ALGORITHM(jtag_chain->size() != 0 ? (*jtag_chain)[0] : nullptr, chain_handle, nullptr)) {
  set_family(35);
  set_family(38);
}

PGME_7KS_ALGORITHM::~PGME_7KS_ALGORITHM() { delete m_hardware; }

bool PGME_7KS_ALGORITHM::setup_adapter_pins() { return step_unavailable("setup_adapter_pins"); }
bool PGME_7KS_ALGORITHM::bulk_erase() { return step_unavailable("bulk_erase"); }
bool PGME_7KS_ALGORITHM::blank_check_device() { return step_unavailable("blank_check_device"); }
bool PGME_7KS_ALGORITHM::program_device() { return step_unavailable("program_device"); }
bool PGME_7KS_ALGORITHM::verify_device() { return step_unavailable("verify_device"); }
bool PGME_7KS_ALGORITHM::secure_device() { return step_unavailable("secure_device"); }
bool PGME_7KS_ALGORITHM::run_jam_operations() { return step_unavailable("run_jam_operations"); }
