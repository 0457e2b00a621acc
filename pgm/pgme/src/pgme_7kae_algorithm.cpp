// Dovra 7000AE devices, one element at a time.
// The steps come with the algorithm itself; until then each
// reports that it is not available and fails.
#include "pgme_7kae_algorithm.h"

PGME_7KAE_ALGORITHM::PGME_7KAE_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "7KAE", "JTAG ISP multi-device 7KAE programming algorithm",
                          "1.0", false) {
  set_family(34);
  set_family(36);
  set_family(37);
}

bool PGME_7KAE_ALGORITHM::initialize(std::uint32_t) { return step_unavailable("initialize"); }
std::uint32_t PGME_7KAE_ALGORITHM::check_silicon_id(std::uint32_t) {
  step_unavailable("check_silicon_id");
  return 0;
}
bool PGME_7KAE_ALGORITHM::erase(std::uint32_t) { return step_unavailable("erase"); }
std::uint32_t PGME_7KAE_ALGORITHM::program(std::uint32_t) {
  step_unavailable("program");
  return 0;
}
std::uint32_t PGME_7KAE_ALGORITHM::blank_check(std::uint32_t) {
  step_unavailable("blank_check");
  return 0;
}
std::uint32_t PGME_7KAE_ALGORITHM::verify(std::uint32_t) {
  step_unavailable("verify");
  return 0;
}
std::uint32_t PGME_7KAE_ALGORITHM::examine(std::uint32_t) {
  step_unavailable("examine");
  return 0;
}
std::uint32_t PGME_7KAE_ALGORITHM::secure(std::uint32_t) {
  step_unavailable("secure");
  return 0;
}
bool PGME_7KAE_ALGORITHM::terminate(std::uint32_t) { return step_unavailable("terminate"); }
bool PGME_7KAE_ALGORITHM::set_active_device(std::uint32_t, std::uint32_t) {
  return step_unavailable("set_active_device");
}
std::uint32_t PGME_7KAE_ALGORITHM::check_conf_done(std::uint32_t) { return 0; }

bool PGME_7KAE_ALGORITHM::reset_active_devices() { return set_active_device(DEFAULT_STATE, DEFAULT_STATE); }

std::uint32_t PGME_7KAE_ALGORITHM::margin_verify(std::uint32_t) {
  step_unavailable("margin_verify");
  return 0;
}
