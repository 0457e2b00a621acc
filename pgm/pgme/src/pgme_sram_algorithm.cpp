// SRAM configuration of FPGAs through JTAG.  The families are the configured (SRAM)
// The steps come with the algorithm itself; until then each
// reports that it is not available and fails.
#include "pgme_sram_algorithm.h"

// Registers the SRAM configuration algorithm for a fixed set of device families and routes its
// steps through one shared report. The constructor passes the name and description to the base
// class, then adds the families one by one; the ids have gaps, so 10, 12 and 13, for example, are
// not served. The steps that would reach the device end in step_unavailable, which is given the
// step's own name.
PGME_JTAG_SRAM_ALGORITHM::PGME_JTAG_SRAM_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain,
                                                   JLK_CHAIN* chain_handle)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "SRAM",
                          "JTAG ISP/PASSIVE SERIAL multi-device SRAM programming algorithm", "1.0", false) {
  set_family(1);
  set_family(2);
  set_family(3);
  set_family(4);
  set_family(5);
  set_family(6);
  set_family(7);
  set_family(8);
  set_family(9);
  set_family(11);
  set_family(14);
  set_family(15);
  set_family(16);
  set_family(17);
  set_family(18);
  set_family(22);
  set_family(24);
  set_family(25);
  set_family(26);
  set_family(27);
  set_family(42);
  set_family(44);
  set_family(46);
  set_family(47);
  set_family(48);
  set_family(49);
  set_family(50);
  set_family(51);
  set_family(52);
  set_family(56);
}

bool PGME_JTAG_SRAM_ALGORITHM::initialize(std::uint32_t) { return step_unavailable("initialize"); }
std::uint32_t PGME_JTAG_SRAM_ALGORITHM::program(std::uint32_t) {
  // The report's result is dropped because this method returns a number; callers get 0.
  step_unavailable("program");
  return 0;
}
std::uint32_t PGME_JTAG_SRAM_ALGORITHM::check_conf_done(std::uint32_t) {
  step_unavailable("check_conf_done");
  return 0;
}
bool PGME_JTAG_SRAM_ALGORITHM::terminate(std::uint32_t) { return step_unavailable("terminate"); }
bool PGME_JTAG_SRAM_ALGORITHM::set_active_device(std::uint32_t, std::uint32_t) {
  return step_unavailable("set_active_device");
}

// Goes through set_active_device with DEFAULT_STATE for both arguments, so its result is whatever
// that step returns.
bool PGME_JTAG_SRAM_ALGORITHM::reset_active_devices() { return set_active_device(DEFAULT_STATE, DEFAULT_STATE); }

bool PGME_JTAG_SRAM_ALGORITHM::open_active_devices() { return step_unavailable("open_active_devices"); }

// A plain answer, not a failure: nothing is reported here.
bool PGME_JTAG_SRAM_ALGORITHM::has_special_treat_device() { return false; }

bool PGME_JTAG_SRAM_ALGORITHM::shift_special_treat_instruction(bool) {
  return step_unavailable("shift_special_treat_instruction");
}
