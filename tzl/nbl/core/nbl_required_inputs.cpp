// The required inputs held back during a top-level generation.
#include "nbl_required_inputs.h"

#include <vector>

#include "nbl_port.h"

namespace {

// The held inputs all belong to the one top-level generator being
// generated, which outlives them in this list.
std::vector<NBL_PORT *> &held()
{
    static std::vector<NBL_PORT *> ports;
    return ports;
}

}  // namespace

void nbl_hold_required_input(NBL_PORT &port) { held().push_back(&port); }

bool nbl_connect_held_input(NBL_PORT &port)
{
    std::vector<NBL_PORT *> &ports = held();
    for (size_t i = 0; i < ports.size(); ++i) {
        if (ports[i] == &port) {
            ports.erase(ports.begin() + static_cast<long>(i));
            port.set_port_used();
            return true;
        }
    }
    return false;
}

void nbl_release_held_inputs(bool connect)
{
    std::vector<NBL_PORT *> ports;
    ports.swap(held());
    if (connect)
        for (NBL_PORT *port : ports)
            port->set_port_used();
}
