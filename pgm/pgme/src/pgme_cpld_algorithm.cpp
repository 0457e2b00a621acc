// CPLDs programmed in the system through JTAG.
// The steps come with the algorithm itself; until then each
// reports that it is not available and fails.
#include "pgme_cpld_algorithm.h"

// Registers the CPLD algorithm and answers its step calls. Steps that return bool pass on the
// result of step_unavailable; steps that return a number report through it and then return 0. Only
// device selection does work of its own, by handing over to standard_set_active_device.
PGME_CPLD_ALGORITHM::PGME_CPLD_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle,
                                         bool quiet_open)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "CPLD", "JTAG ISP multi-device CPLD programming algorithm",
                          "1.0", quiet_open) {
  set_family(21);
}

bool PGME_CPLD_ALGORITHM::initialize(std::uint32_t) { return step_unavailable("initialize"); }
std::uint32_t PGME_CPLD_ALGORITHM::check_silicon_id(std::uint32_t) {
  // The bool result is dropped because this step returns a number; 0 stands for nothing done.
  step_unavailable("check_silicon_id");
  return 0;
}
bool PGME_CPLD_ALGORITHM::erase(std::uint32_t) { return step_unavailable("erase"); }
std::uint32_t PGME_CPLD_ALGORITHM::program(std::uint32_t) {
  step_unavailable("program");
  return 0;
}
std::uint32_t PGME_CPLD_ALGORITHM::blank_check(std::uint32_t) {
  step_unavailable("blank_check");
  return 0;
}
std::uint32_t PGME_CPLD_ALGORITHM::verify(std::uint32_t) {
  step_unavailable("verify");
  return 0;
}
std::uint32_t PGME_CPLD_ALGORITHM::examine(std::uint32_t) {
  step_unavailable("examine");
  return 0;
}
bool PGME_CPLD_ALGORITHM::terminate(std::uint32_t) { return step_unavailable("terminate"); }
// Returns 0 without any report, unlike the steps above, and so does check_conf_done.
std::uint32_t PGME_CPLD_ALGORITHM::secure(std::uint32_t) { return 0; }
std::uint32_t PGME_CPLD_ALGORITHM::check_conf_done(std::uint32_t) { return 0; }

bool PGME_CPLD_ALGORITHM::set_active_device(std::uint32_t device_index, std::uint32_t op_mask) {
  return standard_set_active_device(device_index, op_mask);
}

// Passes DEFAULT_STATE for both the device and the operation mask, so reset takes the same path as
// a normal selection.
bool PGME_CPLD_ALGORITHM::reset_active_devices() { return set_active_device(DEFAULT_STATE, DEFAULT_STATE); }
