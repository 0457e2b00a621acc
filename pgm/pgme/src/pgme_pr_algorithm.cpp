// Partial reconfiguration.  It serves no family: its devices are collected apart.
// The steps come with the algorithm itself; until then each
// reports that it is not available and fails.
#include "pgme_pr_algorithm.h"

#include "core_fileio.h"

PGME_PR_ALGORITHM::PGME_PR_ALGORITHM(PGME_PROGRAMMER* owner, PGME_JTAG_CHAIN* jtag_chain, JLK_CHAIN* chain_handle,
                                     std::uint32_t hardware_id)
    : PGME_JTAG_ALGORITHM(owner, jtag_chain, chain_handle, "PR", "PR programming algorithm", "1.0", false),
      m_hardware_id(hardware_id) {}

bool PGME_PR_ALGORITHM::initialize(std::uint32_t) { return step_unavailable("initialize"); }
std::uint32_t PGME_PR_ALGORITHM::program(std::uint32_t) {
  step_unavailable("program");
  return 0;
}
bool PGME_PR_ALGORITHM::terminate(std::uint32_t) { return step_unavailable("terminate"); }
bool PGME_PR_ALGORITHM::set_active_device(std::uint32_t, std::uint32_t) {
  return step_unavailable("set_active_device");
}

std::uint32_t PGME_PR_ALGORITHM::collect_pr_devices(std::uint32_t op) {
  m_pr_devices.clear();
  for (const PGM_CHAIN_ELEMENT* element : get_chain()) {
    const bool marked = (element->get_flags() & PGM_FLAG_PARTIAL_RECONFIG) != 0 ||
                        !FIO_PATH(element->get_pr_path()).file_name().empty();
    if (marked && element->get_pr_operation() == op) m_pr_devices.push_back(element->get_position());
  }
  return static_cast<std::uint32_t>(m_pr_devices.size());
}
