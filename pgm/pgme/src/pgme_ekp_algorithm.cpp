// Design-security key programming.
// The steps come with the algorithm itself; until then each
// reports that it is not available and fails.
#include "pgme_ekp_algorithm.h"

// Registers the key-programming algorithm for its list of families and answers the few steps it
// overrides. Each of them reports through step_unavailable; program then returns 0.
PGME_JTAG_EKP_ALGORITHM::PGME_JTAG_EKP_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain,
                                                 JLK_CHAIN* chain_handle)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "EKP", "JTAG multi-device EKP programming algorithm", "2.0",
                          false) {
  set_family(6);
  set_family(7);
  set_family(8);
  set_family(9);
  set_family(17);
  set_family(42);
  set_family(46);
  set_family(47);
  set_family(48);
  set_family(49);
  set_family(50);
  set_family(51);
}

bool PGME_JTAG_EKP_ALGORITHM::initialize(std::uint32_t) { return step_unavailable("initialize"); }
std::uint32_t PGME_JTAG_EKP_ALGORITHM::program(std::uint32_t) {
  step_unavailable("program");
  return 0;
}
bool PGME_JTAG_EKP_ALGORITHM::terminate(std::uint32_t) { return step_unavailable("terminate"); }
bool PGME_JTAG_EKP_ALGORITHM::set_active_device(std::uint32_t, std::uint32_t) {
  return step_unavailable("set_active_device");
}

// Goes through set_active_device, so the report names that step and not this one.
bool PGME_JTAG_EKP_ALGORITHM::reset_active_devices() { return set_active_device(DEFAULT_STATE, DEFAULT_STATE); }
