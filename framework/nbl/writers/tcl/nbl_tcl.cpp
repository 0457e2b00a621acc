// Tcl port interface: one "set" command per used port, telling a host script
// the direction and width of every port the design uses.
#include <ostream>

#include "nbl_generator.h"
#include "nbl_port.h"
#include "tzl_util.h"

void NBL_GENERATOR::dump_tcl_port_interface(std::ostream &out)
{
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_port())
            continue;
        NBL_PORT *port = static_cast<NBL_PORT *>(element);
        const char *kind = port->is_bidir()    ? "bidir"
                           : port->is_output() ? "output"
                           : port->is_input()  ? "input"
                                               : nullptr;
        if (!kind || !port->is_used())
            continue;
        out << "set {intrfc_port(" << port->get_name() << ")} {" << kind << " "
            << tzl_int_to_string(port->get_width()) << "}" << std::endl;
    }
}
