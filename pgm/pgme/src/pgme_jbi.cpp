// The JAM/STAPL player.  The byte-code interpreter comes with the player
// itself; until then every action reports that it is not available.
#include "pgme_jbi.h"

#include "pgme_diag.h"

// Answers the player's actions by writing a debug line and returning false, and keeps the owner
// and the chain given to it. Only release_device succeeds.
PGME_JBI::PGME_JBI(PGME_PROGRAMMER* owner) : m_owner(owner) {}

// Stores the pointer without taking ownership, so the chain must outlive its use here.
void PGME_JBI::bind(PGME_JTAG_CHAIN* jtag_chain) { m_jtag_chain = jtag_chain; }

// Common end of the failing actions; action is the text put into the debug line.
bool PGME_JBI::unavailable(const char* action) const {
  (void)m_owner;
  pgme_debug_log("JAM Player: %s is not available in this build", action);
  return false;
}

bool PGME_JBI::open_device_chain(JLK_CHAIN*) { return unavailable("open_device_chain"); }
bool PGME_JBI::lock_device() { return unavailable("lock_device"); }
// Succeeds because lock_device never takes a lock, so there is nothing to give back.
bool PGME_JBI::release_device() { return true; }
bool PGME_JBI::erase() { return unavailable("erase"); }
bool PGME_JBI::configure() { return unavailable("configure"); }
bool PGME_JBI::program() { return unavailable("program"); }
bool PGME_JBI::key_configure() { return unavailable("key_configure"); }
bool PGME_JBI::key_program() { return unavailable("key_program"); }
bool PGME_JBI::blank_check() { return unavailable("blank_check"); }
bool PGME_JBI::verify() { return unavailable("verify"); }
bool PGME_JBI::read_checksum() { return unavailable("read_checksum"); }
