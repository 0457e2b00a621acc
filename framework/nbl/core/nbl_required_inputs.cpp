// The required inputs held back during a top-level generation.
#include "nbl_required_inputs.h"

#include <vector>

#include "nbl_generator.h"
#include "nbl_port.h"

namespace {

// The held inputs of the top-level generators being generated (one, unless
// a generation starts another); each generator outlives its entries.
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

void nbl_release_held_inputs(NBL_GENERATOR *generator, bool connect)
{
    std::vector<NBL_PORT *> &ports = held();
    std::vector<NBL_PORT *> kept;
    for (NBL_PORT *port : ports) {
        if (port->get_parent() != generator)
            kept.push_back(port);
        else if (connect)
            port->set_port_used();
    }
    ports.swap(kept);
}
