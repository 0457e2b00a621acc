// The JAM/STAPL player: runs one action of a STAPL byte-code program held
// by a chain element.
#pragma once

#include "chain_client.h"
#include "pgme_jtag.h"

class PGME_PROGRAMMER;

class PGME_JBI {
 public:
  explicit PGME_JBI(PGME_PROGRAMMER* owner);
  PGME_JBI(const PGME_JBI&) = delete;
  PGME_JBI& operator=(const PGME_JBI&) = delete;

  // Binds the player's interpreter to the run's scan sink.
  void bind(PGME_JTAG_CHAIN* jtag_chain);
  bool open_device_chain(JLK_CHAIN* chain_handle);
  bool lock_device();
  bool release_device();
  JLK_OPEN* get_device() const { return m_device; }

  // Actions.
  bool erase();
  bool configure();
  bool program();
  bool key_configure();
  bool key_program();
  bool blank_check();
  bool verify();
  bool read_checksum();

 private:
  bool unavailable(const char* action) const;

  PGME_PROGRAMMER* m_owner;
  PGME_JTAG_CHAIN* m_jtag_chain = nullptr;
  JLK_OPEN* m_device = nullptr;
};
