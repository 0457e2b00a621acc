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
    // An array connected as a whole (its slices never made) is a generate
    // loop of its one entity, each instance on its slice of every signal.
    const int n = m_array_width;
    if (n > 1 && !m_master_array) {
        const std::string label = parent->generate_loop_name();
        out << "\t" << label << " : FOR i IN 0 TO " << n - 1 << " GENERATE \n";
        dump_vhdl_entity_instance_text(out, parent, "\t  " + m_instance_name, get_entity_name(), true);
        out << "\tEND GENERATE " << label << ";\n";
        return;
    }
    // A slice of an array connected slice by slice: an instance of its own
    // label, of the entity its master wrote for the slices alike.
    std::string label = m_instance_name, entity = get_entity_name();
    NBL_GENERATOR *master = m_slice_index >= 0 ? m_array_parent : nullptr;
    if (master) {
        label += "_" + std::to_string(m_slice_index);
        if (entity.empty())
            entity = master->get_entity_name();
    }
    dump_vhdl_entity_instance_text(out, parent, "\t" + label, entity, false);
}

void NBL_GENERATOR::dump_vhdl_entity_instance_text(std::ostream &out, NBL_GENERATOR *parent, const std::string &label,
                                                   const std::string &entity, bool in_loop)
{
    // Bits of slice i inside the loop, for a port of declared width d.
    auto loop_bits = [](int d) {
        if (d < 2)
            return std::string("(i)");
        return "(i*" + std::to_string(d) + "+" + std::to_string(d - 1) + " DOWNTO i*" + std::to_string(d) + ")";
    };
    out << label << " : ENTITY work." << entity << std::endl << "\t  PORT MAP ( " << std::endl;
    bool first = true;
    for (auto &entry : get_element_registry()) {
        if (!entry.second || !entry.second->is_port())
            continue;
        NBL_PORT *p = static_cast<NBL_PORT *>(entry.second);
        if (!(p->is_input() || p->is_output() || p->is_bidir()) || !p->is_used())
            continue;
        std::ostringstream text;
        std::string formal;
        if (in_loop) {
            // The array's signals: its own for an output or an input given
            // one, else its driver whole.
            NBL_PORT *d = p->get_driver();
            if (p->is_output() || (d && p->get_connection_level() == parent && vhdl_input_reads_own_signal(p, d))) {
                text << p->get_source_name(true) << loop_bits(p->get_original_width());
            } else if (p->is_driven_by_constant()) {
                // A constant of all zeros or all ones is every slice's; any
                // other gives each slice bits of its own, which the loop
                // cannot write.
                const std::string all = parent->vhdl_constant_literal(p);
                const bool same = all == "(OTHERS => '0')" || all == "(OTHERS => '1')";
                if (!same) {
                    generator_error("The array " + m_instance_name + " of " + m_name + " in " +
                                        parent->get_hierarchical_name() + " has its port " + p->get_name() +
                                        " tied to a constant that differs from slice to slice, which its VHDL "
                                        "output does not write.",
                                    "The slices of an array connected as a whole are written as one generate loop.",
                                    "Tie the port of every slice to the same value, connect the slices one by one, "
                                    "or write Verilog.");
                    continue;
                }
                text << (p->get_original_width() < 1 ? all.substr(11, 3) : all);
            } else if (d) {
                d->dump_port_description(text, parent, false, p);
                if (p->get_original_width() != d->get_width())
                    text << loop_bits(p->get_original_width());
            } else {
                continue;
            }
        } else if (p->is_output()) {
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
