// The JAM/STAPL player: runs one action of a STAPL byte-code program held
// by a chain element and turns the result into engine messages.
#pragma once

#include <cstdint>

#include "chain_client.h"
#include "pgm_chain_element.h"
#include "pgme_jbi_algorithm.h"
#include "pgme_jtag.h"

class PGME_PROGRAMMER;

// Action kinds of the player.
enum PGME_JBI_KIND : int {
  JBI_KIND_PROGRAM = 1,
  JBI_KIND_VERIFY = 2,
  JBI_KIND_BLANK_CHECK = 3,
  JBI_KIND_CONFIGURE = 4,
  JBI_KIND_READ_CHECKSUM = 5,
  JBI_KIND_EXAMINE = 6,
  JBI_KIND_KEY_PROGRAM = 7,
  JBI_KIND_KEY_CONFIGURE = 8,
  JBI_KIND_ERASE = 9,
};

class PGME_JBI {
 public:
  // Entries of the initialisation list: 16 texts, then nulls.
  static constexpr int kInitListSize = 21;

  explicit PGME_JBI(PGME_PROGRAMMER* owner);
  ~PGME_JBI();
  PGME_JBI(const PGME_JBI&) = delete;
  PGME_JBI& operator=(const PGME_JBI&) = delete;

  // Binds the player's interpreter to the run's scan sink.
  void bind(PGME_JTAG_CHAIN* jtag_chain);
  bool open_device_chain(JLK_CHAIN* chain_handle);
  bool lock_device();
  // Unlocks and closes the device; false, each error posted, when either
  // failed (the device is forgotten all the same).
  bool release_device();
  JLK_OPEN* get_device() const { return m_interpreter->get_device(); }
  PGME_JBI_ALGORITHM* get_interpreter() const { return m_interpreter; }
  bool is_high_speed() const { return m_high_speed; }

  // Fills `list` ("DO_...=0/1" texts, then nulls) for an action of `kind`.
  void make_jam_init_list(const char* list[kInitListSize], int kind, std::uint32_t op_mask,
                          const PGM_CHAIN_ELEMENT* element) const;

  // Actions.
  bool program(PGM_CHAIN_ELEMENT* element);
  bool verify(PGM_CHAIN_ELEMENT* element);
  bool blank_check(PGM_CHAIN_ELEMENT* element);
  bool configure(PGM_CHAIN_ELEMENT* element);
  bool read_checksum(PGM_CHAIN_ELEMENT* element);
  bool examine(PGM_CHAIN_ELEMENT* element, void* context);
  bool key_program(PGM_CHAIN_ELEMENT* element);
  bool key_configure(PGM_CHAIN_ELEMENT* element);
  bool erase(PGM_CHAIN_ELEMENT* element);

  // Text of an interpreter status ("Unknown error" for codes it does not
  // name).
  static const char* status_text(int status);

  // With `defer`, an action that succeeded says so only when post_successes
  // is called (once the device has been given back) or before a later
  // action's failure; post_successes posts the success of each deferred
  // since the last call.
  void defer_successes(bool defer) { m_defer_successes = defer; }
  void post_successes();

 private:
  bool run_action(int kind, PGM_CHAIN_ELEMENT* element, void* context);
  void post_failure(int status, std::int32_t exit_code) const;

  PGME_PROGRAMMER* m_owner;
  PGME_JBI_ALGORITHM* m_interpreter;
  bool m_high_speed = false;
  bool m_defer_successes = false;
  int m_successes = 0;  // actions succeeded, their success not posted yet
};
