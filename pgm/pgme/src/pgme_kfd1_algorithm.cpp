// KFD1 configuration devices.
// The steps come with the algorithm itself; until then each reports that
// it is not available and fails.
#include "pgme_kfd1_algorithm.h"

#include "pgm_device.h"

// Sets up the single-device KFD1 algorithm on the first element of the JTAG chain and answers its
// steps through step_unavailable, with numeric steps returning 0. The JTAG chain must not be null;
// when it is empty, m_element is null. make_kfd2_chain stands apart and builds a separate chain
// for the caller.
PGME_KFD1_ALGORITHM::PGME_KFD1_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle)
    : PGME_ALGORITHM(owner, &jtag_chain->device_chain(), chain_handle, "KFD1",
                     "single-device KFD1 programming algorithm", "1.0", false),
      m_element(jtag_chain->size() != 0 ? (*jtag_chain)[0] : nullptr) {
  set_family(20);
}

bool PGME_KFD1_ALGORITHM::initialize(std::uint32_t) { return step_unavailable("initialize"); }
std::uint32_t PGME_KFD1_ALGORITHM::check_silicon_id(std::uint32_t) {
  step_unavailable("check_silicon_id");
  return 0;
}
bool PGME_KFD1_ALGORITHM::erase(std::uint32_t) { return step_unavailable("erase"); }
std::uint32_t PGME_KFD1_ALGORITHM::program(std::uint32_t) {
  step_unavailable("program");
  return 0;
}
std::uint32_t PGME_KFD1_ALGORITHM::blank_check(std::uint32_t) {
  step_unavailable("blank_check");
  return 0;
}
std::uint32_t PGME_KFD1_ALGORITHM::verify(std::uint32_t) {
  step_unavailable("verify");
  return 0;
}
std::uint32_t PGME_KFD1_ALGORITHM::examine(std::uint32_t) {
  step_unavailable("examine");
  return 0;
}
// secure and check_conf_done return 0 without reporting anything.
std::uint32_t PGME_KFD1_ALGORITHM::secure(std::uint32_t) { return 0; }
std::uint32_t PGME_KFD1_ALGORITHM::check_conf_done(std::uint32_t) { return 0; }
bool PGME_KFD1_ALGORITHM::terminate(std::uint32_t) { return step_unavailable("terminate"); }
bool PGME_KFD1_ALGORITHM::set_active_device(std::uint32_t, std::uint32_t) {
  (void)m_element;
  return step_unavailable("set_active_device");
}
// Delegates, so the failure is reported under the name set_active_device.
bool PGME_KFD1_ALGORITHM::reset_active_devices() { return set_active_device(DEFAULT_STATE, DEFAULT_STATE); }

// Returns a chain of exactly one KFD2 element at position 0. The unique pointers hand ownership to
// the caller, so the elements live as long as the returned vector.
std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> PGME_KFD1_ALGORITHM::make_kfd2_chain() {
  std::vector<std::unique_ptr<PGM_CHAIN_ELEMENT>> chain;
  chain.push_back(std::make_unique<PGM_CHAIN_ELEMENT>(PGM_DEVICE_INDEX::lookup_device("KFD2")));
  chain.back()->set_position(0);
  return chain;
}
