/*
 * Defines the process-wide flags once, and the abort path behind FLASHPROG_REQUIRE, which flushes
 * pending progress text before the error.
 */
#include "flashprog_globals.h"

#include <cstdio>
#include <cstdlib>

bool quiet_opt = false;
bool debug_opt = false;
volatile std::sig_atomic_t quit = 0;
bool bMode_1616 = false;

void flashprog_precondition_failed(const char* condition, const char* file, int line)
{
  std::fflush(stdout);
  std::fprintf(stderr, "%s:%d: internal error: %s\n", file, line, condition);
  std::abort();
}
