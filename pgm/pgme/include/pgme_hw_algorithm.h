// The socket programmer: a device in the socket adapter of a programming
// hardware reached through the JTAG client.
#pragma once

#include "chain_client.h"
#include "pgm_chain_element.h"

class PGME_HW_ALGORITHM {
 public:
  PGME_HW_ALGORITHM(PGM_CHAIN_ELEMENT* element, JLK_OPEN* device, JLK_CHAIN* chain_handle);
  PGME_HW_ALGORITHM(const PGME_HW_ALGORITHM&) = delete;
  PGME_HW_ALGORITHM& operator=(const PGME_HW_ALGORITHM&) = delete;

  // Identifies the adapter and sets it up for the element's device.
  bool run_adapter();
  JLK_CHAIN* get_chain_handle() const { return m_chain_handle; }

 private:
  PGM_CHAIN_ELEMENT* m_element;
  JLK_OPEN* m_device;
  JLK_CHAIN* m_chain_handle;
};
