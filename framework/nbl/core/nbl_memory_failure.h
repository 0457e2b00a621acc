// Memory that ran out in a generation. An allocation can fail half way
// through a change of a netlist's registries, which then hold entries that
// no longer match their elements: such a netlist is not taken apart, and
// its memory is left to the end of the process.
#ifndef NBL_MEMORY_FAILURE_H
#define NBL_MEMORY_FAILURE_H

// Marks the netlists of the process as left by a failed allocation.
void nbl_abandon_netlists_after_memory_failure();
// Whether a generation of the process ran out of memory.
bool nbl_netlists_abandoned_after_memory_failure();

#endif
