// Active-serial programming.  The flash commands come with the algorithm
// itself; until then each step reports that it is not available and fails.
#include "pgme_asc_algorithm.h"

#include "pgmio_flash_manager.h"

// Sets up the active-serial algorithm and its flash manager; each step hands its own name to
// step_unavailable and returns that result. The constructor reads the chain's size for the
// manager, so the chain pointer must not be null. The flash manager belongs to this object from
// construction to destruction.
PGME_ASC_ALGORITHM::PGME_ASC_ALGORITHM(PGME_PROGRAMMER* owner, const std::vector<PGM_CHAIN_ELEMENT*>* chain,
                                       JLK_CHAIN* chain_handle)
    : PGME_ALGORITHM(owner, chain, chain_handle, "ASP", "ASP programming algorithm", "1.0", false),
      m_flash_manager(new PGMIO_FLASH_MANAGER(false, static_cast<std::uint32_t>(chain->size()), false, false)) {
  set_family(10);
}

// Frees the manager that the constructor made with new; nothing else in this code deletes it.
PGME_ASC_ALGORITHM::~PGME_ASC_ALGORITHM() { delete m_flash_manager; }

// Every step follows this pattern, and the name passed is the text that identifies the step, so it
// should stay equal to the method name.
bool PGME_ASC_ALGORITHM::initialize() { return step_unavailable("initialize"); }
bool PGME_ASC_ALGORITHM::enter_four_byte_mode() { return step_unavailable("enter_four_byte_mode"); }
bool PGME_ASC_ALGORITHM::check_nv_config_register() { return step_unavailable("check_nv_config_register"); }
bool PGME_ASC_ALGORITHM::clear_protection() { return step_unavailable("clear_protection"); }
bool PGME_ASC_ALGORITHM::erase() { return step_unavailable("erase"); }
bool PGME_ASC_ALGORITHM::examine() { return step_unavailable("examine"); }
bool PGME_ASC_ALGORITHM::blank_check() { return step_unavailable("blank_check"); }
bool PGME_ASC_ALGORITHM::program() { return step_unavailable("program"); }
bool PGME_ASC_ALGORITHM::verify() { return step_unavailable("verify"); }
bool PGME_ASC_ALGORITHM::exit_four_byte_mode() { return step_unavailable("exit_four_byte_mode"); }
bool PGME_ASC_ALGORITHM::terminate() { return step_unavailable("terminate"); }
