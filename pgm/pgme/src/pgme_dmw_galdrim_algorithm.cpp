// Galdrim configuration devices programmed through a Dovra II device.
// The steps come with the algorithm itself; until then each
// reports that it is not available and fails.
#include "pgme_dmw_galdrim_algorithm.h"

// Registers the algorithm for configuration devices behind another device and answers its step
// calls. Steps that return bool pass on the result of step_unavailable, while numeric steps report
// through it and return 0. Selection is unavailable here too, so no device is marked active by
// this class.
PGME_DMW_GALDRIM_ALGORITHM::PGME_DMW_GALDRIM_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain,
                                                       JLK_CHAIN* chain_handle)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "DRUMLOW GALDRIM",
                          "JTAG ISP multi-device GALDRIM/DRUMLOW GALDRIM programming algorithm", "1.0", false) {
  set_family(54);
}

bool PGME_DMW_GALDRIM_ALGORITHM::initialize(std::uint32_t) { return step_unavailable("initialize"); }
std::uint32_t PGME_DMW_GALDRIM_ALGORITHM::check_silicon_id(std::uint32_t) {
  // The report is the only effect; the returned 0 is fixed and does not come from the call.
  step_unavailable("check_silicon_id");
  return 0;
}
bool PGME_DMW_GALDRIM_ALGORITHM::erase(std::uint32_t) { return step_unavailable("erase"); }
std::uint32_t PGME_DMW_GALDRIM_ALGORITHM::program(std::uint32_t) {
  step_unavailable("program");
  return 0;
}
std::uint32_t PGME_DMW_GALDRIM_ALGORITHM::blank_check(std::uint32_t) {
  step_unavailable("blank_check");
  return 0;
}
std::uint32_t PGME_DMW_GALDRIM_ALGORITHM::verify(std::uint32_t) {
  step_unavailable("verify");
  return 0;
}
std::uint32_t PGME_DMW_GALDRIM_ALGORITHM::examine(std::uint32_t) {
  step_unavailable("examine");
  return 0;
}
bool PGME_DMW_GALDRIM_ALGORITHM::terminate(std::uint32_t) { return step_unavailable("terminate"); }
// Returns 0 silently, as check_conf_done does: neither posts that a step is missing.
std::uint32_t PGME_DMW_GALDRIM_ALGORITHM::secure(std::uint32_t) { return 0; }
std::uint32_t PGME_DMW_GALDRIM_ALGORITHM::check_conf_done(std::uint32_t) { return 0; }

// Reports under its own name rather than going through set_active_device, which here takes a third
// argument.
bool PGME_DMW_GALDRIM_ALGORITHM::reset_active_devices() { return step_unavailable("reset_active_devices"); }

bool PGME_DMW_GALDRIM_ALGORITHM::set_active_device(std::uint32_t, std::uint32_t, bool) {
  return step_unavailable("set_active_device");
}
