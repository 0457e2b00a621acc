// Dovra II devices.
// The steps come with the algorithm itself; until then each
// reports that it is not available and fails.
#include "pgme_drumlow_algorithm.h"

// Registers the DOVRAII algorithm for two families and answers its step calls. Steps that return
// bool pass on the result of step_unavailable; numeric steps report through it and return 0.
// quiet_open goes unchanged to the base class.
PGME_DOVRAII_ALGORITHM::PGME_DOVRAII_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain,
                                               JLK_CHAIN* chain_handle, bool quiet_open)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "DOVRAII",
                          "JTAG ISP multi-device DOVRAII programming algorithm", "1.0", quiet_open) {
  set_family(40);
  set_family(53);
}

bool PGME_DOVRAII_ALGORITHM::initialize(std::uint32_t) { return step_unavailable("initialize"); }
std::uint32_t PGME_DOVRAII_ALGORITHM::check_silicon_id(std::uint32_t) {
  step_unavailable("check_silicon_id");
  return 0;
}
bool PGME_DOVRAII_ALGORITHM::erase(std::uint32_t) { return step_unavailable("erase"); }
std::uint32_t PGME_DOVRAII_ALGORITHM::program(std::uint32_t) {
  step_unavailable("program");
  return 0;
}
std::uint32_t PGME_DOVRAII_ALGORITHM::blank_check(std::uint32_t) {
  step_unavailable("blank_check");
  return 0;
}
std::uint32_t PGME_DOVRAII_ALGORITHM::examine(std::uint32_t) {
  step_unavailable("examine");
  return 0;
}
std::uint32_t PGME_DOVRAII_ALGORITHM::secure(std::uint32_t) {
  // Reports before it returns 0, while check_conf_done below returns 0 without a report.
  step_unavailable("secure");
  return 0;
}
bool PGME_DOVRAII_ALGORITHM::terminate(std::uint32_t) { return step_unavailable("terminate"); }
bool PGME_DOVRAII_ALGORITHM::set_active_device(std::uint32_t, std::uint32_t) {
  return step_unavailable("set_active_device");
}
// Reports under its own name and leaves the device states alone.
bool PGME_DOVRAII_ALGORITHM::reset_active_devices() { return step_unavailable("reset_active_devices"); }
std::uint32_t PGME_DOVRAII_ALGORITHM::check_conf_done(std::uint32_t) { return 0; }

// Takes two numbers, where the other steps take one; both are ignored.
std::uint32_t PGME_DOVRAII_ALGORITHM::verify(std::uint32_t, std::uint32_t) {
  step_unavailable("verify");
  return 0;
}
