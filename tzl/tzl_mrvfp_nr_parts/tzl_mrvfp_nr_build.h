// Registers and wires of the floating-point netlists built from indexed
// register chains.
#ifndef TZL_MRVFP_NR_BUILD_H
#define TZL_MRVFP_NR_BUILD_H

#include <string>

#include "nbl_dffe.h"
#include "nbl_generator.h"
#include "nbl_port.h"

// A register of the given width (0: one flip-flop) named name, clocked by
// clock, enabled by enable and cleared by clear.
inline NBL_DFFE *mrvfp_nr_register(NBL_GENERATOR *owner, const std::string &name, int width, NBL_PORT &clock,
                                   NBL_PORT &enable, NBL_PORT &clear)
{
    NBL_DFFE *reg = new NBL_DFFE(owner, width);
    reg->set_dffe_instance_name(name);
    reg->clk = clock;
    reg->ena = enable;
    reg->clrn = !clear;
    return reg;
}

inline NBL_WIRE *mrvfp_nr_wire(NBL_GENERATOR *owner, const std::string &name, int width)
{
    return new NBL_WIRE(owner, name, width);
}

#endif
