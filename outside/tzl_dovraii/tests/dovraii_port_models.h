// The ports of the Dovra II user-flash block and I/O pad as plain modules,
// with trivial bodies, for the tools that read a design without simulating
// it (lint, synthesis checks): the flash block's model waits on delays,
// which they do not take. A string literal, so that a file can be written
// with a line of its own before it.
#ifndef DOVRAII_PORT_MODELS_H
#define DOVRAII_PORT_MODELS_H

#define DOVRAII_PORT_MODELS                                                                                  \
    "module dovraii_ufm (prog, erase, oscena, arclk, arshft, ardin, drclk, drshft, drdin, busy, osc, drdout,\n" \
    "                    bgpbusy);\n"                                                                         \
    "\tparameter address_width = 9, init_file = \"none\", osc_frequency = 180000, program_time = 1600000;\n"  \
    "\tparameter erase_time = 500000000;\n"                                                                   \
    "\tparameter [8191:0] mem_init = {8192{1'b1}};\n"                                                         \
    "\tinput prog, erase, oscena, arclk, arshft, ardin, drclk, drshft, drdin;\n"                              \
    "\toutput busy, osc, drdout, bgpbusy;\n"                                                                  \
    "\tassign busy = prog ^ erase ^ arclk ^ arshft ^ ardin;\n"                                                \
    "\tassign osc = oscena;\n"                                                                                \
    "\tassign drdout = drclk ^ drshft ^ drdin;\n"                                                             \
    "\tassign bgpbusy = 1'b0;\n"                                                                              \
    "endmodule\n"                                                                                             \
    "module dovraii_io (datain, oe, padio, combout);\n"                                                       \
    "\tparameter operation_mode = \"bidir\", open_drain_output = \"false\";\n"                                \
    "\tinput datain, oe;\n"                                                                                   \
    "\tinout padio;\n"                                                                                        \
    "\toutput combout;\n"                                                                                     \
    "\tassign padio = (oe && !datain) ? 1'b0 : 1'bz;\n"                                                       \
    "\tassign combout = padio;\n"                                                                             \
    "endmodule\n"

#endif
