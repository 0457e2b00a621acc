// Process-wide state of the flash programmer and the check used for broken
// internal preconditions.
#ifndef FLASHPROG_GLOBALS_H
#define FLASHPROG_GLOBALS_H

#include <csignal>

// No progress or information lines.
extern bool quiet_opt;
// Detailed dumps; the command line clears quiet_opt when this is set.
extern bool debug_opt;
// Set by the handler of SIGINT, SIGTERM and SIGHUP; every long loop polls it.
extern volatile std::sig_atomic_t quit;
// A CFI flash answered as two x16 chips side by side on a 32-bit bus.
extern bool bMode_1616;

// Stops the program with the condition text.  Used only for conditions that
// valid input cannot reach.
[[noreturn]] void flashprog_precondition_failed(const char* condition, const char* file, int line);

#define FLASHPROG_REQUIRE(cond) \
  ((cond) ? (void)0 : flashprog_precondition_failed(#cond, __FILE__, __LINE__))

#endif
