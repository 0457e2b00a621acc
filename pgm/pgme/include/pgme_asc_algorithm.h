// Active-serial programming of serial configuration devices.  The run
// calls the algorithm's own step operations, not the base's slots.
#pragma once

#include <cstdint>
#include <vector>

#include "pgme_algorithm.h"

class PGMIO_FLASH_MANAGER;

class PGME_ASC_ALGORITHM : public PGME_ALGORITHM {
 public:
  PGME_ASC_ALGORITHM(PGME_PROGRAMMER* owner, const std::vector<PGM_CHAIN_ELEMENT*>* chain, JLK_CHAIN* chain_handle);
  ~PGME_ASC_ALGORITHM() override;

  bool initialize();
  bool enter_four_byte_mode();
  bool check_nv_config_register();
  bool clear_protection();
  bool erase();
  bool examine();
  bool blank_check();
  bool program();
  bool verify();
  bool exit_four_byte_mode();
  bool terminate();

  using PGME_ALGORITHM::blank_check;
  using PGME_ALGORITHM::erase;
  using PGME_ALGORITHM::examine;
  using PGME_ALGORITHM::initialize;
  using PGME_ALGORITHM::program;
  using PGME_ALGORITHM::terminate;
  using PGME_ALGORITHM::verify;

 private:
  PGMIO_FLASH_MANAGER* m_flash_manager;
};
