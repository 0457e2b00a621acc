// Verilog texts of a sub-design's ports for generators that write their own
// wiring around an instance: a wire per used port, an assignment per used
// input, and the connection entries fed by one sub-design.
#include <ostream>

#include "nbl_generator.h"
#include "nbl_port.h"

namespace {

std::vector<NBL_PORT *> registry_ports(const NBL_ELEMENT_MAP &registry)
{
    std::vector<NBL_PORT *> ports;
    for (auto &entry : registry)
        if (entry.second && entry.second->is_port())
            ports.push_back(static_cast<NBL_PORT *>(entry.second));
    return ports;
}

}  // namespace

void NBL_GENERATOR::dump_verilog_subdesign_port_wires(std::ostream &out)
{
    for (NBL_PORT *p : registry_ports(get_element_registry())) {
        if (!(p->is_input() || p->is_output()) || !p->is_used())
            continue;
        out << "\twire\t";
        // A scalar has no index range; "[-1:0]" would declare two bits.
        if (p->get_width() > 0)
            out << "[" << p->get_width() - 1 << ":0]\t";
        out << p->get_source_name(true) << ";\n";
    }
}

void NBL_GENERATOR::dump_verilog_subdesign_input_wire_connections(std::ostream &out, NBL_GENERATOR *parent)
{
    int count = 0;
    for (NBL_PORT *p : registry_ports(get_element_registry())) {
        if (!p->is_input() || !p->is_used())
            continue;
        out << (count++ ? ",\n" : "\tassign\n") << "\t\t" << p->get_source_name(true) << " = ";
        NBL_PORT *d = p->get_driver();
        if (d) {
            d->dump_port_description(out, parent, false, p);
        } else if (p->is_driven_by_constant()) {
            out << verilog_constant_literal(p);
        } else if (p->get_default_value() != -1) {
            // A literal needs a size of at least 1, and the high-impedance
            // default 2 is the digit z.
            int value = p->get_default_value();
            out << p->get_bus_width() << "'b" << (value == 2 ? std::string("z") : std::to_string(value));
        }
    }
    if (count)
        out << ";\n";
}

void NBL_GENERATOR::dump_verilog_output_connections_with_subdesign(NBL_GENERATOR *subdesign, std::ostream &out)
{
    for (NBL_PORT *p : registry_ports(get_element_registry())) {
        if (!p->is_input() && !p->is_wire())
            continue;
        NBL_PORT *d = p->get_driver();
        if (!d || d->get_parent() != subdesign || d->is_concat_port() || d->is_range_port())
            continue;
        out << ",\n\t." << d->get_source_name(false) << "(";
        if (p->is_input())
            out << "wire_" << d->get_parent_instance_name() << "_" << d->get_source_name(false);
        else
            out << p->get_source_name(false);
        out << ")";
    }
    out << ");\n";
}
