// A generator that writes its own VHDL architecture through the custom
// output hook is instantiated in its parent by a direct entity instance.
#include <ostream>
#include <sstream>

#include "nbl_dffe.h"
#include "nbl_generator.h"
#include "nbl_port.h"

namespace {

// A register of one bit declares its output signal a one-element vector.
bool vector_register_output(NBL_PORT *port)
{
    auto *reg = dynamic_cast<NBL_DFFE *>(port->get_parent());
    return reg && port == &reg->q && reg->q.get_width() > 0;
}

}  // namespace

void NBL_GENERATOR::dump_vhdl_entity_instance(std::ostream &out, NBL_GENERATOR *parent)
{
    out << "\t" << m_instance_name << " : ENTITY work." << get_entity_name() << std::endl << "\t  PORT MAP ( "
        << std::endl;
    bool first = true;
    for (auto &entry : get_element_registry()) {
        if (!entry.second || !entry.second->is_port())
            continue;
        NBL_PORT *p = static_cast<NBL_PORT *>(entry.second);
        if (!(p->is_input() || p->is_output() || p->is_bidir()) || !p->is_used())
            continue;
        std::ostringstream text;
        std::string formal;
        if (p->is_output()) {
            text << p->get_source_name(true);
        } else if (p->is_driven_by_constant()) {
            text << parent->vhdl_constant_literal(p);
        } else if (NBL_PORT *d = p->get_driver()) {
            if (p->get_connection_level() == parent && vhdl_input_reads_own_signal(p, d)) {
                // The parent gave the expression a signal of its own: an
                // actual must be a name, not a concatenation or a gate.
                int w = p->get_width();
                text << p->get_source_name(true);
                if (w >= 1 && p->get_original_width() == 0)
                    text << "(0)";
            } else {
                d->dump_port_description(text, parent, false, p);
                // A single bit meets a port of the other kind: a one-bit
                // vector signal gives a scalar port its only element, and a
                // scalar signal drives the only element of a one-bit vector
                // port.
                bool formal_scalar = p->get_original_width() == 0;
                bool actual_scalar = d->get_original_width() == 0 && !vector_register_output(d);
                if (d->is_simple_port() && !d->is_vhdl_array_wire() && d->get_width() <= 1 && p->get_width() <= 1 &&
                    formal_scalar != actual_scalar) {
                    if (formal_scalar)
                        text << "(0)";
                    else
                        formal = "(0)";
                }
            }
        } else {
            continue;
        }
        out << (first ? "" : ",\n") << "\t\t" << p->get_vhdl_name() << formal << " => " << text.str();
        first = false;
    }
    out << "\n\t  );\n";
}
