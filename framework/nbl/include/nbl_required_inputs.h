// Required inputs that a top-level generator's caller left out of its port
// list. They stay unused while the generator checks its rules, so that a rule
// on a missing port (a clock needed by a pipeline) sees it missing; the
// netlist's first read of one connects it, and so does a generation that
// ends without errors, as for every other required input at top level.
#ifndef NBL_REQUIRED_INPUTS_H
#define NBL_REQUIRED_INPUTS_H

class NBL_GENERATOR;
class NBL_PORT;

// Holds port back until it is read or the generation ends.
void nbl_hold_required_input(NBL_PORT &port);
// True, with port marked used, when port was held back.
bool nbl_connect_held_input(NBL_PORT &port);
// Connects the held inputs of generator (when connect is set) and forgets
// them.
void nbl_release_held_inputs(NBL_GENERATOR *generator, bool connect);

#endif
