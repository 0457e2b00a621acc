// Verilog module writer: header port list, declarations, wires and the
// continuous assignments of a generator's own module.
#include <ostream>

#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_port.h"
#include "nbl_writer_util.h"

namespace {

using nbl_writer::widths_agree;

// "[W-1:0]" followed by a separator, for widths above 0; scalars get none.
void range(std::ostream &out, int width, const char *separator)
{
    // Width 8 gives [7:0] and width 1 gives [0:0], so a one-bit bus stays distinct from a scalar
    // of width 0.
    if (width > 0)
        out << "[" << width - 1 << ":0]" << separator;
}

// One "assign" statement with its comma-separated assignments.
class ASSIGN_LIST {
public:
    explicit ASSIGN_LIST(std::ostream &out) : m_out(out) {}
    // The semicolon is written when the list goes out of scope, so the scope of the object decides
    // where the statement ends. A list that was never used writes nothing, which avoids an empty
    // assign.
    ~ASSIGN_LIST()
    {
        if (m_count)
            m_out << ";\n";
    }
    // Calling this commits to an assignment: the left side and the equals sign are already written
    // when it returns. The caller must put a right side on the stream before the next call, so
    // drivers are checked first.
    std::ostream &next(const std::string &lhs)
    {
        m_out << (m_count++ ? ",\n" : "\tassign\n") << "\t\t" << lhs << " = ";
        return m_out;
    }

private:
    std::ostream &m_out;
    int m_count = 0;
};

// Default 2 is high impedance; it is written as the Verilog z digit (a
// digit 2 would not be a legal binary literal).
std::string default_text(int width, int value)
{
    // Width 4 with value 2 gives {4{1'bz}}, and width 4 with value 1 gives {4{1'b1}}. Widths 0 and
    // 1 both give a plain one-bit literal. Callers filter out -1 first, since it has no binary
    // digit.
    std::string digit = value == 2 ? "z" : std::to_string(value);
    if (width >= 2)
        return "{" + std::to_string(width) + "{1'b" + digit + "}}";
    return "1'b" + digit;
}

}  // namespace

// Uses the shared rule, under which a scalar and a one-bit bus agree: 0 against 1 is not a
// mismatch, 1 against 8 is.
bool NBL_GENERATOR::not_equal_widths(int a, int b)
{
    return !widths_agree(a, b);
}

// Decides whether a port may drive something inside this generator. It may if it belongs to this
// very instance, or to a direct sub-design that is registered here; a port two levels down is
// refused, as is one without a parent.
bool NBL_GENERATOR::is_child_of_subdesign(NBL_PORT *port)
{
    NBL_GENERATOR *owner = port->get_parent();
    if (owner == this && nbl_equal_nocase(port->get_parent_instance_name(), m_instance_name))
        return true;
    if (!owner || owner->get_parent() != this)
        return false;
    // The parent pointer alone is not enough. The owner is looked up again by its name and
    // instance name, and the entry found must be the same object, so a generator that points here
    // without being registered does not pass.
    NBL_ELEMENT *filed = find_port_object(generate_key_base(owner->get_name(), owner->get_instance_name(), -1));
    return filed == owner;
}

// Writes the module name and the list of port names. The ports chosen must be ones that
// dump_verilog_port_section also declares, so both use the same used and constant-used tests;
// change them together.
void NBL_GENERATOR::dump_verilog_module_section(std::ostream &out)
{
    out << get_entity_name() << std::endl << "\t( " << std::endl;
    std::vector<NBL_PORT *> ports;
    if (has_sorted_port_list()) {
        // A sorted list sets the order in place of the registry. Names in it that match no port
        // are passed over.
        for (const std::string &name : get_sorted_port_list())
            if (NBL_PORT *port = get_port_object(name))
                ports.push_back(port);
    } else {
        ports = registered_ports();
    }
    bool first = true;
    for (NBL_PORT *port : ports) {
        bool declared = port->is_input() || port->is_output() || port->is_bidir();
        bool listed = (declared && port->is_used()) ||
                      (port->is_input() && static_cast<NBL_PORT_INPUT *>(port)->is_constant_used_port());
        if (!listed)
            continue;
        if (!first)
            out << ",\n";
        first = false;
        out << "\t" << port->get_name();
    }
    out << ") ";
}

// Works in two passes over the same ports: first the directions, then the pull nets of inputs with
// a default. The second pass comes later so that the pulls can share one pair of guards.
void NBL_GENERATOR::dump_verilog_port_section(std::ostream &out)
{
    std::vector<NBL_PORT *> ports = registered_ports();
    for (NBL_PORT *port : ports) {
        bool declared = port->is_input() || port->is_output() || port->is_bidir();
        bool constant_used =
            port->is_input() && static_cast<NBL_PORT_INPUT *>(port)->is_constant_used_port();
        if (declared && port->is_used()) {
            out << (port->is_input() ? "\tinput   " : port->is_output() ? "\toutput   " : "\tinout   ");
            if (port->is_signed())
                out << "signed\t";
            range(out, port->get_original_width(), "  ");
            out << port->get_name();
            port->dump_morvane_internal_options(out);
            out << ";\n";
        } else if (constant_used) {
            out << "\tinput   ";
            if (port->is_signed())
                out << "signed\t";
            range(out, port->get_original_width(), "  ");
            out << port->get_name() << ";\n";
        }
    }
    bool pulls = false;
    for (NBL_PORT *port : ports) {
        if (!port->is_input())
            continue;
        NBL_PORT_INPUT *input = static_cast<NBL_PORT_INPUT *>(port);
        int value = input->get_default_value();
        // Defaults 0 and 1 become tri0 and tri1 nets, which give that value when the input is left
        // unconnected. The high impedance default 2 and the missing default -1 need no pull, so
        // they are skipped.
        if (!(input->is_constant_used_port() || input->is_used()) || (value != 0 && value != 1))
            continue;
        // The opening guard waits for the first pull, and the closing one is written if that
        // happened, so the pair is balanced or absent. Defining the macro drops both synthesis
        // directives, which leaves the pull nets visible to synthesis.
        if (!pulls)
            out << "`ifndef MORVANE_RESERVED_ZDR\n// synopsys translate_off\n`endif\n";
        pulls = true;
        out << (value == 1 ? "\ttri1   " : "\ttri0   ");
        range(out, input->get_original_width(), "  ");
        out << input->get_name() << ";\n";
    }
    if (pulls)
        out << "`ifndef MORVANE_RESERVED_ZDR\n// synopsys translate_on\n`endif\n";
}

void NBL_GENERATOR::dump_verilog_top_level_parameter_section(std::ostream &out)
{
    bool any = false;
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_parameter())
            continue;
        NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
        if (!parameter->is_parameterized() || !parameter->is_used())
            continue;
        // The blank lines around the section depend on a parameter having passed the test above,
        // so a module without any gets no stray gap.
        if (!any)
            out << "\n\n";
        any = true;
        if (parameter->is_integer_parameter())
            out << "\tparameter\t" << parameter->get_name() << " = "
                << static_cast<NBL_PARAMETER_INTEGER *>(parameter)->get_internal_value(true) << ";\n";
        else if (parameter->is_string_parameter())
            out << "\tparameter\t" << parameter->get_name() << " = "
                << static_cast<NBL_PARAMETER_STRING *>(parameter)->get_internal_value(true) << ";\n";
    }
    if (any)
        out << "\n";
}

// Declares the nets that the assignments of this module refer to. Its tests mirror those in
// dump_verilog_port_connections: a net assigned there must be declared here, so a change to one
// side needs the same change on the other.
void NBL_GENERATOR::dump_verilog_variables_section(std::ostream &out)
{
    out << "\n";
    // The elements are copied first, so the loop does not hold a registry iterator while the
    // sub-designs run their own writers.
    std::vector<NBL_ELEMENT *> elements;
    for (auto &entry : get_element_registry())
        if (entry.second)
            elements.push_back(entry.second);
    // The options read for every element are read once.
    const bool structural = generate_structural_netlist();
    const bool removal = allow_removal_of_optional_wires();
    for (NBL_ELEMENT *element : elements) {
        if (element->is_generator()) {
            static_cast<NBL_GENERATOR *>(element)->dump_verilog_wires(out, this);
            continue;
        }
        if (!element->is_port())
            continue;
        NBL_PORT *port = static_cast<NBL_PORT *>(element);
        if (port->is_wire()) {
            NBL_GENERATOR *g = port->get_parent();
            // A wire without drivers is dropped if the generator that owns it allows this; a wire
            // without an owner is kept. The assignment writer repeats this test, and if the two
            // differed it could assign an undeclared net.
            bool pruned = port->get_driver_count() <= 0 && g &&
                          (g == this ? removal : g->allow_removal_of_optional_wires());
            if (!pruned) {
                out << (static_cast<NBL_WIRE *>(port)->uses_verilog_reg() ? "\treg  " : "\twire  ");
                range(out, port->get_width(), "  ");
                out << port->get_name();
                port->dump_morvane_internal_options(out);
                out << ";\n";
            }
        }
        if (port->is_input()) {
            NBL_PORT_INPUT *input = static_cast<NBL_PORT_INPUT *>(port);
            // Such an input is left out of the header and the port section, so it becomes an
            // internal wire here. The assignment writer gives it its default value under the same
            // condition.
            if (input->is_a_constant_wire() && !input->is_used() && !input->is_constant_used_port()) {
                out << "\twire ";
                range(out, port->get_width(), "  ");
                out << port->get_name() << ";\n";
            }
        }
        // The output was already declared with its direction; a value set from procedural code
        // needs this reg declaration as well.
        if (port->is_output() && port->is_used() && static_cast<NBL_PORT_OUTPUT *>(port)->uses_verilog_reg()) {
            out << "\treg   ";
            range(out, port->get_width(), "   ");
            out << port->get_source_name(true) << ";\n";
        }
        if (structural && port->is_logic() && port->get_connection_level() == this) {
            out << "\twire  ";
            range(out, port->get_width(), "  ");
            out << port->get_source_name(true) << ";\n";
        }
    }
    // One wire for each named gate, to be assigned by the second list in
    // dump_verilog_port_connections.
    for (NBL_PORT_LOGIC *gate : named_gates()) {
        out << "\twire  ";
        range(out, gate->get_width(), "  ");
        out << gate->get_source_name(true) << ";\n";
    }
    if (uses_custom_verilog_output())
        dump_verilog_custom_wires(out);
    out << "\n";
}

// Declares, in the enclosing module, the nets that connect one sub-design. The port walk handles
// the generator's own ports and, for a master array, those used by single slices; gates at the
// parent's level are declared when the netlist is structural.
void NBL_GENERATOR::dump_verilog_wires(std::ostream &out, NBL_GENERATOR *parent)
{
    int a = m_array_width;
    bool custom = uses_custom_verilog_output();
    const bool structural = generate_structural_netlist();
    // A sub-design with its own insert mode takes no part in the port walk. If it also has custom
    // output, its wires are written by its own method further down.
    if (!uses_custom_subdesign_insert_mode()) {
        for (NBL_PORT *p : registered_ports()) {
            if (p->is_output() && p->check_is_used_flag()) {
                out << (static_cast<NBL_PORT_OUTPUT *>(p)->uses_verilog_reg() ? "\treg   " : "\twire  ");
                range(out, p->get_width(), "   ");
                out << p->get_source_name(true) << ";\n";
            } else if (p->is_bidir() && p->check_is_used_flag() &&
                       static_cast<NBL_PORT_BIDIR *>(p)->get_lock_state() == 1) {
                out << "\twire  ";
                range(out, p->get_width(), "   ");
                out << p->get_source_name(true) << ";\n";
            } else if (structural && parent && p->is_logic() &&
                       p->get_connection_level() == parent) {
                out << "\twire  ";
                range(out, p->get_width(), "  ");
                out << p->get_source_name(true) << ";\n";
            }
            NBL_PORT *d = p->get_driver();
            if (a > 0) {
                // Each slice of an array takes its part of the input, and Verilog selects parts
                // from a net but not from an expression, so such a driver needs a net. With an
                // 8-bit original width an 8-bit driver agrees and goes straight in, while a 32-bit
                // driver gets a net.
                if (p->is_input() && d &&
                    (d->is_range_port() || d->is_concat_port() ||
                     !widths_agree(p->get_original_width(), d->get_width()) ||
                     (custom && !d->is_simple_port()))) {
                    out << "\twire  ";
                    range(out, p->get_width(), "   ");
                    out << p->get_source_name(true) << ";\n";
                } else if ((p->is_output() || p->is_bidir()) && !p->check_is_used_flag() && m_master_array) {
                    for (int i = 0; i < a; ++i) {
                        NBL_GENERATOR *slice = get_array_slice(i);
                        // The array may contain this generator as one of its slices. That slice
                        // yields null here, so its ports are not handled a second time.
                        NBL_PORT *q = slice == this ? nullptr : slice->get_port_object(p->get_name());
                        if (!q || !q->is_used())
                            continue;
                        if (q->is_output()) {
                            out << (static_cast<NBL_PORT_OUTPUT *>(q)->uses_verilog_reg() ? "\treg   " : "\twire  ");
                            // A scalar output of a slice is declared with width 1, so it appears
                            // as [0:0] and not as a plain wire.
                            range(out, q->get_width() ? q->get_width() : 1, "   ");
                            out << q->get_source_name(true) << ";\n";
                        } else if (static_cast<NBL_PORT_BIDIR *>(q)->get_lock_state() == 1) {
                            out << "\twire ";
                            range(out, q->get_bus_width(), "   ");
                            out << q->get_source_name(true) << ";\n";
                        }
                    }
                }
            }
            if (custom) {
                if (p->is_input() && d &&
                    (!d->is_simple_port() || !widths_agree(d->get_width(), p->get_original_width()))) {
                    // Built once and reused. Without an array the net x is declared as it stands;
                    // with three slices the same text is completed to x_0, x_1 and x_2, the names
                    // that dump_verilog_subdesign_wire_connections assigns.
                    std::string text = "\twire  ";
                    if (p->get_original_width() > 0)
                        text += "[" + std::to_string(p->get_width() - 1) + ":0]   ";
                    text += p->get_source_name(true);
                    if (a == 0)
                        out << text << ";\n";
                    else
                        for (int i = 0; i < a; ++i)
                            out << text << "_" << i << ";\n";
                } else if (p->is_input() && !p->check_is_used_flag() && m_master_array && a > 0) {
                    for (int i = 0; i < a; ++i) {
                        NBL_GENERATOR *slice = get_array_slice(i);
                        NBL_PORT *q = slice == this ? nullptr : slice->get_port_object(p->get_name());
                        NBL_PORT *dq = q ? q->get_driver() : nullptr;
                        // A slice whose driver is a simple port of agreeing width can be connected
                        // directly and gets no net.
                        if (!dq || (dq->is_simple_port() && widths_agree(dq->get_width(), q->get_original_width())))
                            continue;
                        out << "\twire  ";
                        if (q->get_original_width() > 0)
                            out << "[" << q->get_width() - 1 << ":0]";
                        out << q->get_source_name(true) << ";\n";
                    }
                }
            }
        }
    }
    if (custom) {
        if (m_heterogeneous_array) {
            for (int i = 0; i < a; ++i) {
                NBL_GENERATOR *slice = get_array_slice(i);
                // Slices that differ from each other each declare their own nets, with this
                // generator passed as parent. Leaving out this generator itself keeps the call
                // from recursing without end.
                if (slice != this)
                    slice->dump_verilog_wires(out, this);
            }
        } else if (uses_custom_subdesign_insert_mode()) {
            dump_verilog_custom_wires(out);
        }
    }
    // Gates built in the parent over the ports of array slices.
    if (structural)
        for (int i = 0; i < a; ++i) {
            NBL_GENERATOR *slice = get_array_slice(i);
            // Here the slices receive the outer parent, because a gate is matched by the level at
            // which it is connected, and these gates belong to that level.
            if (slice != this)
                slice->dump_verilog_structural_netlist_wires(out, parent);
        }
}

void NBL_GENERATOR::dump_verilog_structural_netlist_wires(std::ostream &out, NBL_GENERATOR *parent)
{
    // Each slice checks its own option again, and without a parent there is no level to compare
    // with, so nothing is written.
    if (!generate_structural_netlist() || !parent)
        return;
    for (NBL_PORT *p : registered_ports())
        if (p->is_logic() && p->get_connection_level() == parent) {
            out << "\twire  ";
            range(out, p->get_width(), "  ");
            out << p->get_source_name(true) << ";\n";
        }
}

// ---------------------------------------------------------------------------
// Continuous assignments

void NBL_GENERATOR::write_bus_width_form(std::ostream &out, NBL_PORT *driver, NBL_PORT *port, bool by_width)
{
    // Writes a driver as the right side of an assignment, repeated when the port is wider. The
    // caller has already written the left side, so each path must produce an expression.
    int bp = port->get_bus_width();
    int bd = driver->get_bus_width();
    // Sub-design connections compare the full widths, while the module's own assignments compare
    // the bus widths. The repeat count below uses bus widths in both cases.
    bool plain = by_width ? port->get_width() == driver->get_width() : bp == bd;
    if (plain) {
        driver->dump_port_description(out, this, false, port);
        return;
    }
    // A port bus of 8 and a driver bus of 2 give a count of 4, hence {4{driver}}. The division is
    // by whole numbers, so the port's bus width has to be a multiple of the driver's, and the
    // driver's must not be zero.
    out << "{" << bp / bd << "{";
    driver->dump_port_description(out, this, false, port);
    out << "}}";
}

// Reports the error and writes no Verilog. Callers use it in place of an assignment, so the list
// stays well formed and the port is left without one.
void NBL_GENERATOR::report_invalid_driver(NBL_PORT *port, NBL_PORT *driver)
{
    generator_error("Port object " + port->get_hierarchical_name() + " is being driven by invalid port " +
                        driver->get_hierarchical_name(),
                    "The port is driven at this level by a port whose parent is not in this design or "
                    "one of its sub-designs. A port can be driven by only its parent's child ports or one "
                    "of the sub-designs' child ports.",
                    "Make sure the parent of the driver port has its parent set correctly.");
}

// Sub-designs come first, then structural gates, the module's own assignments, named gates and
// custom text. Error messages go last, so that those reported on the way can still be included.
void NBL_GENERATOR::dump_verilog_port_connections(std::ostream &out)
{
    bool seen_subdesign = false;
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (element && element->is_generator()) {
            seen_subdesign = true;
            static_cast<NBL_GENERATOR *>(element)->dump_verilog_subdesign_description(this, out);
        } else if (seen_subdesign) {
            // Stops at the first entry after a sub-design that is not one itself. This counts on
            // the registry keeping its generators next to each other; one placed after a gap would
            // not be written.
            break;
        }
    }
    std::vector<NBL_PORT *> ports = registered_ports();
    const bool removal = allow_removal_of_optional_wires();
    if (generate_structural_netlist())
        for (NBL_PORT *p : ports)
            if (p->is_logic() && p->get_connection_level() == this)
                p->dump_structural_netlist(out, this);
    {
        // The inner block ends this list, and so writes its semicolon, before the gate list below
        // starts a statement of its own.
        ASSIGN_LIST list(out);
        for (NBL_PORT *p : ports) {
            NBL_PORT *d = p->get_driver();
            if (p->is_output()) {
                // The sources are tried in order: a driver, then a constant, then a default other
                // than -1. An output with none of them gets no assignment, and one with an invalid
                // driver does not fall back to the others.
                if (d) {
                    if (is_child_of_subdesign(d))
                        write_bus_width_form(list.next(p->get_name()), d, p, false);
                    else
                        report_invalid_driver(p, d);
                } else if (p->is_driven_by_constant()) {
                    list.next(p->get_name()) << verilog_constant_literal(p);
                } else if (p->get_default_value() != -1) {
                    list.next(p->get_name()) << default_text(p->get_width(), p->get_default_value());
                }
            } else if (p->is_wire()) {
                NBL_GENERATOR *g = p->get_parent();
                // Must match the test in dump_verilog_variables_section, which leaves the same
                // wires undeclared.
                bool pruned = p->get_driver_count() <= 0 && g &&
                              (g == this ? removal : g->allow_removal_of_optional_wires());
                if (!pruned) {
                    if (d) {
                        if (is_child_of_subdesign(d))
                            write_bus_width_form(list.next(p->get_source_name(false)), d, p, false);
                        else
                            report_invalid_driver(p, d);
                    } else if (p->is_driven_by_constant()) {
                        list.next(p->get_source_name(false)) << verilog_constant_literal(p);
                    } else if (p->get_default_value() != -1) {
                        list.next(p->get_name()) << default_text(p->get_width(), p->get_default_value());
                    }
                }
            }
            if (p->is_input()) {
                NBL_PORT_INPUT *input = static_cast<NBL_PORT_INPUT *>(p);
                // The counterpart of the internal wire declared for an unused constant input; the
                // default drives it here.
                if (input->is_a_constant_wire() && !input->is_used() && !input->is_constant_used_port())
                    list.next(p->get_name()) << default_text(p->get_width(), p->get_default_value());
            }
            if (p->is_bidir()) {
                // A bidirectional port with a special driver gets no assignment from this list. A
                // constant is used if there is no driver at all.
                if (d && !p->has_special_bidir_driver())
                    write_bus_width_form(list.next(p->get_name()), d, p, false);
                else if (!d && p->is_driven_by_constant())
                    list.next(p->get_name()) << verilog_constant_literal(p);
            }
        }
    }
    {
        ASSIGN_LIST list(out);
        for (NBL_PORT_LOGIC *gate : named_gates())
            gate->dump_named_wire_expression(list.next(gate->get_source_name(true)), this);
    }
    if (uses_custom_verilog_output())
        dump_verilog_custom_output(out, m_parent);
    dump_error_messages(out);
}

// Called on the sub-design, but the text belongs to the enclosing module. Drivers are therefore
// checked, described and reported through the parent, while the names on the left come from the
// sub-design's ports.
void NBL_GENERATOR::dump_verilog_subdesign_wire_connections(std::ostream &out, NBL_GENERATOR *parent)
{
    int a = m_array_width;
    bool custom = uses_custom_verilog_output();
    const bool structural = generate_structural_netlist();
    ASSIGN_LIST list(out);
    for (NBL_PORT *p : registered_ports()) {
        NBL_PORT *d = p->get_driver();
        if (p->is_input() && p->check_is_used_flag() && d) {
            if (!parent->is_child_of_subdesign(d)) {
                parent->report_invalid_driver(p, d);
            } else {
                // An array input needs its net when slices cannot select from the driver or the
                // widths differ. Outside an array only custom text that reads a driver more
                // complex than a simple port calls for one.
                bool needed = a > 0 ? (d->is_range_port() || d->is_concat_port() ||
                                       !widths_agree(p->get_original_width(), d->get_width()))
                                    : (custom && !d->is_simple_port());
                if (needed) {
                    parent->write_bus_width_form(list.next(p->get_source_name(true)), d, p, true);
                    // Splits the net into one bit for each slice: with two slices, x_0 takes
                    // x[0:0] and x_1 takes x[1:1]. The assignment to x itself has to be in the
                    // list as well, as it is the source of both.
                    if (custom && !d->is_simple_port() && a > 0)
                        for (int i = 0; i < a; ++i)
                            list.next(p->get_source_name(true) + "_" + std::to_string(i))
                                << p->get_source_name(true) << "[" << i << ":" << i << "]";
                }
            }
        } else if (p->is_input() && !p->check_is_used_flag() && m_master_array && custom && a > 0) {
            // The master's own input is unused here, so each slice may have a driver of its own.
            // Slices without a driver, and the slice that is this generator, are passed over.
            for (int i = 0; i < a; ++i) {
                NBL_GENERATOR *slice = get_array_slice(i);
                NBL_PORT *q = slice == this ? nullptr : slice->get_port_object(p->get_name());
                NBL_PORT *dq = q ? q->get_driver() : nullptr;
                if (!dq)
                    continue;
                if (!parent->is_child_of_subdesign(dq))
                    parent->report_invalid_driver(q, dq);
                else if (!dq->is_simple_port())
                    parent->write_bus_width_form(list.next(q->get_source_name(true)), dq, q, true);
            }
        }
        // Shared by the port itself and by its counterparts in the slices. A valid driver wins
        // over a constant, and with neither the net gets no assignment.
        auto bidir_assignment = [&](NBL_PORT *b) {
            NBL_PORT *db = b->get_driver();
            if (db) {
                if (!parent->is_child_of_subdesign(db))
                    parent->report_invalid_driver(b, db);
                else
                    parent->write_bus_width_form(list.next(b->get_source_name(true)), db, b, true);
            } else if (b->is_driven_by_constant()) {
                list.next(b->get_source_name(true)) << verilog_constant_literal(b);
            }
        };
        // Lock state 1 is also the condition under which dump_verilog_wires declares a net for a
        // bidirectional port, so other states must not be assigned here.
        if (p->is_bidir() && p->check_is_used_flag() && static_cast<NBL_PORT_BIDIR *>(p)->get_lock_state() == 1)
            bidir_assignment(p);
        else if (p->is_bidir() && !p->check_is_used_flag() && m_master_array && custom && a > 0)
            for (int i = 0; i < a; ++i) {
                NBL_GENERATOR *slice = get_array_slice(i);
                NBL_PORT *q = slice == this ? nullptr : slice->get_port_object(p->get_name());
                if (q && q->is_bidir() && static_cast<NBL_PORT_BIDIR *>(q)->get_lock_state() == 1)
                    bidir_assignment(q);
            }
        if (structural && p->is_logic() && p->get_connection_level() == parent)
            p->dump_structural_netlist(out, parent);
    }
}
