// The socket programmer.  Its command protocol comes with the socket
// support; until then the adapter set-up reports that it is not available.
#include "pgme_hw_algorithm.h"

#include "pgme_diag.h"

PGME_HW_ALGORITHM::PGME_HW_ALGORITHM(PGM_CHAIN_ELEMENT* element, JLK_OPEN* device, JLK_CHAIN* chain_handle)
    : m_element(element), m_device(device), m_chain_handle(chain_handle) {}

bool PGME_HW_ALGORITHM::run_adapter() {
  (void)m_element;
  (void)m_device;
  pgme_debug_log("HW: run_adapter is not available in this build");
  return false;
}
