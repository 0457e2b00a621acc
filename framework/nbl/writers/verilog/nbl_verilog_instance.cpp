// Verilog instances of sub-designs and the defparam statements of
// primitives.
#include <ostream>

#include "nbl_generator.h"
#include "nbl_param_array.h"
#include "nbl_port.h"
#include "nbl_vector.h"
#include "nbl_writer_util.h"

namespace {

using nbl_writer::ports_of;
using nbl_writer::widths_agree;

// Builds the part-select for slice i of a bus that packs the slices end to end, slice 0 in the low
// bits. With o = 8 and i = 2 the result is "23:16".
std::string slice_range(int o, int i)
{
    // Widths 0 and 1 both mean one bit per slice, so slice 3 gives "3:3". The general formula
    // would give a reversed range for width 0.
    if (o < 2)
        return std::to_string(i) + ":" + std::to_string(i);
    return std::to_string(o * i + o - 1) + ":" + std::to_string(o * i);
}

// Entries of a connection list, separated by ",\n".
class ENTRIES {
public:
    // Keeps a reference to the stream, so the stream must outlive this object. One object serves
    // one port list, because the count is never reset.
    explicit ENTRIES(std::ostream &out) : m_out(out) {}
    std::ostream &next()
    {
        // The separator goes ahead of every entry but the first, so the list never ends in a stray
        // comma. Callers must therefore call next() only once they are certain to write an entry.
        if (m_count++)
            m_out << ",\n";
        return m_out;
    }

private:
    std::ostream &m_out;
    int m_count = 0;
};

// Tells whether a bidirectional port is connected through its special driver description instead
// of its plain source name. State 2 qualifies with or without a driver, state 0 only with one.
// State 1 does not qualify; for a single instance its driver is written as an assign statement
// after the port list.
bool is_bidir_with_special_driver(NBL_PORT *p)
{
    if (!p->is_bidir())
        return false;
    int lock = static_cast<NBL_PORT_BIDIR *>(p)->get_lock_state();
    return lock == 2 || (lock == 0 && p->get_driver());
}

}  // namespace

// Writes the instantiation of this generator inside parent, in one of three ways: custom output, a
// single instance when the array width is 0, or one instance per slice. The single and sliced
// forms build the port list first and then hand over to close_verilog_instance, which ends the
// list and adds the defparam statements for primitives.
void NBL_GENERATOR::dump_verilog_subdesign_description(NBL_GENERATOR *parent, std::ostream &out)
{
    int a = m_array_width;
    if (uses_custom_verilog_output() && uses_custom_subdesign_insert_mode()) {
        // In a master or heterogeneous array each slice writes its own custom output. A slice that
        // is this generator itself is skipped in the loop, and the generator is written once
        // afterwards only if it is a primitive.
        if (a > 0 && (m_master_array || m_heterogeneous_array)) {
            for (int i = 0; i < a; ++i) {
                NBL_GENERATOR *slice = get_array_slice(i);
                if (slice != this)
                    slice->dump_verilog_custom_output(out, parent);
            }
            if (m_primitive)
                dump_verilog_custom_output(out, parent);
        } else {
            dump_verilog_custom_output(out, parent);
        }
        if (!uses_custom_subdesign_insert_mode())
            dump_verilog_subdesign_wire_connections(out, parent);
        return;
    }
    // Width 0 means no array, so the instance name gets no suffix. A width of 1 still takes the
    // array path and yields a name ending in "_0".
    if (a == 0) {
        std::vector<NBL_PORT *> ports = ports_of(*this);
        out << "\t" << get_entity_name() << "   " << m_instance_name << std::endl << "\t( " << std::endl;
        ENTRIES entries(out);
        bool needs_defaults = false;
        for (NBL_PORT *p : ports) {
            NBL_PORT *d = p->get_driver();
            if (p->is_input() && p->is_used()) {
                // A constant takes precedence over a driver here. The array path below tests the
                // driver first.
                if (p->is_driven_by_constant()) {
                    entries.next() << "\t." << p->get_name() << "(" << verilog_constant_literal(p) << ")";
                } else if (d) {
                    // The driver must belong to a child of parent's sub-design. The test comes
                    // before entries.next(), so a rejected driver is reported without leaving a
                    // dangling separator in the list.
                    if (parent->is_child_of_subdesign(d)) {
                        entries.next() << "\t." << p->get_name() << "(";
                        parent->write_bus_width_form(out, d, p, false);
                        out << ")";
                    } else {
                        parent->report_invalid_driver(p, d);
                    }
                }
            } else if (p->is_output()) {
                // An unused output is listed with empty parentheses for declared ports of
                // primitives; for other entities it is left out of the list.
                if (p->is_used())
                    entries.next() << "\t." << p->get_name() << "(" << p->get_source_name(true) << ")";
                else if (m_primitive && p->is_included_in_declaration())
                    entries.next() << "\t." << p->get_name() << "()";
            } else if (p->is_bidir() && p->is_used()) {
                entries.next() << "\t." << p->get_name() << "(";
                // The -1 says that no array slice is involved; the array path passes the slice
                // number instead.
                if (is_bidir_with_special_driver(p))
                    static_cast<NBL_PORT_BIDIR *>(p)->dump_special_driver_description(out, parent, -1);
                else
                    out << p->get_source_name(true);
                out << ")";
            }
            // A default value of -1 means the port has no default. The flag only records that some
            // input needs one; the connections themselves are written when the instance is closed.
            if (p->is_input() && !p->is_used() && p->get_default_value() != -1 &&
                p->is_included_in_declaration())
                needs_defaults = true;
        }
        close_verilog_instance(out, needs_defaults, -1);
        int assignments = 0;
        const bool structural = generate_structural_netlist();
        // This needs a second pass because assign statements can only stand after the instance has
        // been closed.
        for (NBL_PORT *p : ports) {
            if (p->is_bidir() && p->is_used() && static_cast<NBL_PORT_BIDIR *>(p)->get_lock_state() == 1) {
                NBL_PORT *d = p->get_driver();
                if (d || p->is_driven_by_constant()) {
                    // All assignments share one statement: the first opens it with "assign", later
                    // ones are joined by commas, and the count decides whether a closing semicolon
                    // is due.
                    out << (assignments++ ? ",\n" : "\tassign\n") << "\t\t" << p->get_source_name(true) << " = ";
                    if (d)
                        parent->write_bus_width_form(out, d, p, true);
                    else
                        out << verilog_constant_literal(p);
                }
            }
            if (structural && p->is_logic() && p->get_connection_level() == parent)
                p->dump_structural_netlist(out, parent);
        }
        if (assignments)
            out << ";\n";
        return;
    }
    // Only inputs, outputs and bidirectional ports make connections here.
    std::vector<NBL_PORT *> ports = registered_simple_ports();
    for (int i = 0; i < a; ++i) {
        NBL_GENERATOR *slice = get_array_slice(i);
        // True only for a separate slice object that is a heterogeneous element. Such a slice
        // supplies its own entity name, unless this is a primitive, and its own parameters.
        bool own_slice = slice != this && slice->is_heterogeneous_element();
        std::string entity = (m_heterogeneous_array && !m_primitive && own_slice) ? slice->get_entity_name()
                                                                                 : get_entity_name();
        // The suffix must match the one dump_verilog_parameter_section appends, since defparam
        // finds the instance by this name: instance "u", slice 2 is "u_2" in both places.
        out << "\t" << entity << "   " << m_instance_name << "_" << i << std::endl << "\t( " << std::endl;
        ENTRIES entries(out);
        bool needs_defaults = false;
        for (NBL_PORT *p : ports) {
            int o = p->get_original_width();
            NBL_PORT *d = p->get_driver();
            // p is the port of the array as a whole and q the port of the same name on the slice.
            // q is null when the slice is this generator, so every use below has to check it.
            NBL_PORT *q = (slice != this) ? slice->get_port_object(p->get_name()) : nullptr;
            if (p->is_input() && p->check_is_used_flag()) {
                // Each slice takes its own part of the constant, selected by i. A port width of 0
                // is written as a one-bit literal.
                if (!d && p->is_driven_by_constant()) {
                    entries.next() << "\t." << p->get_name() << (o < 1 ? "(1'b" : "(" + std::to_string(o) + "'b")
                                   << p->constant_driving_value(i) << ")";
                } else if (d) {
                    entries.next() << "\t." << p->get_name() << "(";
                    // A driver as wide as one slice is connected whole to every slice. Otherwise
                    // the slice picks its part of the source bus, for example [15:8] for width 8
                    // and slice 1. Range and concatenation drivers always go through the source
                    // name.
                    if (!d->is_range_port() && !d->is_concat_port() && widths_agree(o, d->get_width()))
                        d->dump_port_description(out, parent, false, p);
                    else
                        out << p->get_source_name(true) << "[" << slice_range(o, i) << "]";
                    out << ")";
                }
            }
            if (p->is_output() && p->check_is_used_flag())
                entries.next() << "\t." << p->get_name() << "(" << p->get_source_name(true) << "["
                               << slice_range(o, i) << "])";
            if (p->is_bidir() && p->check_is_used_flag()) {
                if (is_bidir_with_special_driver(p)) {
                    NBL_PORT_BIDIR *b = static_cast<NBL_PORT_BIDIR *>(p);
                    entries.next() << "\t." << p->get_name() << "(";
                    b->dump_special_driver_description(out, parent, i);
                    NBL_PORT *driven = b->get_driven_bidir_port();
                    // The part-select is added only where the described driver spans more than
                    // this slice: with a simple port as driver, or in state 2 when the driven port
                    // is not itself a range and is wider than one slice.
                    if ((d && d->is_simple_port()) ||
                        (b->get_lock_state() == 2 && driven && !driven->is_range_port() && driven->get_width() > o))
                        out << "[" << slice_range(o, i) << "]";
                    out << ")";
                } else {
                    entries.next() << "\t." << p->get_name() << "(" << p->get_source_name(true) << "["
                                   << slice_range(o, i) << "])";
                }
            }
            // An input unused on the array level may still be connected on the individual slice of
            // a master array. The slice's driver is tried first, then its constant; with neither,
            // the input is left to the defaults.
            if (p->is_input() && !p->check_is_used_flag() && m_master_array) {
                NBL_PORT *dq = q ? q->get_driver() : nullptr;
                if (!q) {
                    needs_defaults = true;
                } else if (dq) {
                    entries.next() << "\t." << p->get_name() << "(";
                    dq->dump_port_description(out, parent, false, q);
                    out << ")";
                } else if (q->is_driven_by_constant()) {
                    int qo = q->get_original_width();
                    entries.next() << "\t." << q->get_name() << (qo < 1 ? "(1'b" : "(" + std::to_string(qo) + "'b")
                                   << q->constant_driving_value() << ")";
                } else {
                    needs_defaults = true;
                }
            }
            if (p->is_input() && !p->is_used() && p->get_default_value() != -1 && p->is_included_in_declaration())
                needs_defaults = true;
            if ((p->is_output() || p->is_bidir()) && !p->check_is_used_flag()) {
                if (!m_master_array) {
                    if (m_primitive && p->is_included_in_declaration())
                        entries.next() << "\t." << p->get_name() << "()";
                } else if (q && (q->is_output() || q->is_bidir())) {
                    // The slice's port has its own source, so the range starts at 0 and does not
                    // depend on i. A width of 0 is treated as 1 and gives "[0:0]".
                    if (q->is_used())
                        entries.next() << "\t." << q->get_name() << "(" << q->get_source_name(true) << "["
                                       << (q->get_width() ? q->get_width() : 1) - 1 << ":0])";
                    else if (m_primitive && p->is_included_in_declaration())
                        entries.next() << "\t." << q->get_name() << "()";
                }
            }
            if (p->is_bidir() && !p->check_is_used_flag() && m_master_array && q && q->is_bidir() && q->is_used()) {
                entries.next() << "\t." << q->get_name() << "(";
                if (is_bidir_with_special_driver(p))
                    static_cast<NBL_PORT_BIDIR *>(p)->dump_special_driver_description(out, parent, i);
                else
                    out << q->get_source_name(true) << "[" << q->get_bus_width() - 1 << ":0]";
                out << ")";
            }
        }
        // Slices of a heterogeneous array can differ in their parameters, so the values come from
        // the slice. The defparam prefix still names the array instance, because a slice takes it
        // from its array parent.
        NBL_GENERATOR *parameters_of = (m_heterogeneous_array && own_slice) ? slice : this;
        close_verilog_instance(out, needs_defaults, i, parameters_of);
        if (generate_structural_netlist() && slice != this)
            slice->dump_verilog_structural_netlist_connections(out, parent);
    }
    dump_verilog_subdesign_wire_connections(out, parent);
}

// Ends a port list left open by the caller and, for primitives, appends the defparam section. A
// null parameters_of means this generator's own parameters; slice is -1 for a single instance.
void NBL_GENERATOR::close_verilog_instance(std::ostream &out, bool needs_defaults, int slice,
                                           NBL_GENERATOR *parameters_of)
{
    // Anything but a primitive gets neither default connections nor defparams, even when
    // needs_defaults is set.
    if (!m_primitive) {
        out << ");\n";
        return;
    }
    // The default connections already end with the simulation-only ports, so only the other branch
    // has to write those itself.
    if (needs_defaults) {
        dump_verilog_default_input_port_connections(out, slice);
        out << "\n\t);\n";
    } else {
        dump_verilog_simulation_only_ports(out, true);
        // The simulation-only text can end in a "//" comment, so the closing parenthesis has to
        // start a new line or it would become part of that comment. With an empty list nothing was
        // written and it can follow directly.
        out << (m_simulation_only_ports.empty() ? ");\n" : "\n\t);\n");
    }
    (parameters_of ? parameters_of : this)->dump_verilog_parameter_section(out, false, slice);
}

// Adds connections for unconnected inputs that have a default value, then the simulation-only
// ports. It continues a list that is already open, so each entry brings its own leading comma.
void NBL_GENERATOR::dump_verilog_default_input_port_connections(std::ostream &out, int slice)
{
    bool guarded = !m_connect_default_inputs_verilog && !m_simulate_mode;
    if (guarded)
        out << "\n\t`ifndef FORMAL_VERIFICATION" << "\n\t// synopsys translate_off" << "\n\t`endif\n";
    bool first = true;
    auto entry = [&](NBL_PORT *x) {
        if (first && guarded)
            out << "\t";
        first = false;
        // With the comma in front, a tool that skips the guarded region also skips the comma, and
        // the list before it stays well formed.
        out << ",\n\t." << x->get_name() << "(";
        int value = x->get_default_value();
        // A default of 2 leaves the parentheses empty. Otherwise the bit is repeated over the port
        // width: value 1 and width 8 give "{8{1'b1}}", while width 0 gives a plain one-bit
        // literal.
        if (value != 2) {
            int o = x->get_original_width();
            if (o != 0)
                out << "{" << o << "{1'b" << (value == 1 ? "1" : "0") << "}}";
            else
                out << "1'b" << value;
        }
        out << ")";
    };
    for (NBL_PORT *p : registered_simple_ports()) {
        // For a slice of a master array, the slice's own port decides whether a default is needed
        // and which value it has. The array port contributes only its direction, declaration and
        // the fact that a default exists.
        if (m_master_array && slice != -1 && p->get_default_value() != -1 && p->is_included_in_declaration()) {
            NBL_GENERATOR *s = get_array_slice(slice);
            NBL_PORT *q = s != this ? s->get_port_object(p->get_name()) : nullptr;
            if (q && !q->is_used() && p->is_input())
                entry(q);
        } else if (p->is_input() && !p->is_used() && p->get_default_value() != -1 &&
                   p->is_included_in_declaration()) {
            entry(p);
        }
    }
    if (guarded)
        out << "\n\t`ifndef FORMAL_VERIFICATION" << "\n\t// synopsys translate_on" << "\n\t`endif";
    dump_verilog_simulation_only_ports(out, true);
}

// Connects ports that exist only in the simulation model of a primitive. The unnamed bool has no
// effect.
void NBL_GENERATOR::dump_verilog_simulation_only_ports(std::ostream &out, bool)
{
    if (!m_primitive || m_simulation_only_ports.empty())
        return;
    if (!m_simulate_mode)
        out << "\n\t// synopsys translate_off\n";
    bool first = true;
    for (auto &entry : m_simulation_only_ports) {
        // A name that is also a real port of this generator is skipped, because the ordinary port
        // list deals with it and a second connection would be a duplicate.
        if (get_port_object(entry.first))
            continue;
        if (first && !m_simulate_mode)
            out << "\t";
        first = false;
        out << ",\n\t." << entry.first;
        // The stored text is the bit value: "0" becomes "(1'b0)", and an empty text leaves the
        // port open.
        if (entry.second.empty())
            out << "()";
        else
            out << "(1'b" << entry.second << ")";
    }
    // No line break follows this comment, so whatever is written next must begin with one.
    if (!m_simulate_mode)
        out << "\n\t// synopsys translate_on";
}

// Writes the netlist connections of one array slice. Only logic ports connected at the level of
// parent count; a single instance does the same within its own port loop.
void NBL_GENERATOR::dump_verilog_structural_netlist_connections(std::ostream &out, NBL_GENERATOR *parent)
{
    if (!generate_structural_netlist() || !parent)
        return;
    for (NBL_PORT *p : ports_of(*this))
        if (p->is_logic() && p->get_connection_level() == parent)
            p->dump_structural_netlist(out, parent);
}

// Writes all parameters as one defparam statement: entry() opens it on first use, later entries
// add commas, and the semicolon comes last. Hints are collected on the way and written as a single
// lpm_hint string at the end.
void NBL_GENERATOR::dump_verilog_parameter_section(std::ostream &out, bool wrapper, int slice)
{
    std::string prefix;
    if (wrapper) {
        prefix = "nb.";
    } else {
        // An array slice uses the name of its array parent, since the emitted instances are named
        // after the array. Parent "u" with slice 2 gives the prefix "u_2.".
        prefix = (m_slice_index >= 0 && m_array_parent) ? m_array_parent->get_instance_name() : m_instance_name;
        if (slice != -1)
            prefix += "_" + std::to_string(slice);
        prefix += ".";
    }
    // Differs from prefix only in wrapper mode, where the simulation-only parameters are addressed
    // through the instance name instead of "nb.".
    std::string instance_prefix = prefix;
    if (wrapper) {
        instance_prefix = (m_slice_index >= 0 && m_array_parent) ? m_array_parent->get_instance_name() : m_instance_name;
        if (slice != -1)
            instance_prefix += "_" + std::to_string(slice);
        instance_prefix += ".";
    }
    auto name_of = [&](const std::string &name) {
        return m_preserve_parameter_case ? name : change_to_lower_case(name);
    };
    bool written = false;
    auto entry = [&](const std::string &prefix_used) -> std::ostream & {
        out << (written ? ",\n" : "\tdefparam\n") << "\t\t" << prefix_used;
        written = true;
        return out;
    };
    std::string hints;
    // Collects pairs such as "A=1, B=2". Hints do not set written, so a section made up only of
    // hints is handled separately below.
    auto add_hint = [&](const std::string &name, const std::string &value) {
        if (!hints.empty())
            hints += ", ";
        hints += name;
        if (!value.empty())
            hints += "=" + value;
    };
    bool planb = m_primitive && nbl_equal_nocase(option_value(&NBL_OPTION_PARAMETERS::m_tzl_eda_planb), "ON") &&
                 !nbl_equal_nocase(get_primitive_name(), m_name);
    for (NBL_ELEMENT *element : registered_declaration_elements()) {
        if (element->is_port()) {
            NBL_PORT *p = static_cast<NBL_PORT *>(element);
            if (planb && (p->is_input() || p->is_output()) && p->is_used())
                entry(prefix) << p->get_name() << "_port_used = \"used\"";
            continue;
        }
        if (element->is_parameter_array()) {
            // The array writes its own assignment. It is told whether the statement is already
            // open, and a true result marks it as open so that the next entry starts with a comma.
            if (static_cast<NBL_PARAMETER_ARRAY *>(element)->dump_verilog_parameter_array_assignment(out, written, slice))
                written = true;
            continue;
        }
        if (!element->is_parameter())
            continue;
        NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
        if (!parameter->is_used() || !parameter->is_included_in_declaration())
            continue;
        std::string name = parameter->get_name();
        if (parameter->is_integer_parameter()) {
            NBL_PARAMETER_INTEGER *integer = static_cast<NBL_PARAMETER_INTEGER *>(parameter);
            if (parameter->is_lpm_hint()) {
                add_hint(name, std::to_string(integer->get_value(true)));
                continue;
            }
            std::string value = parameter->uses_expr_assignment() ? parameter->get_expr_assignment()
                                                                  : std::to_string(integer->get_value(true));
            if (integer->is_output_as_string_parameter())
                entry(prefix) << name_of(name) << " = \"" << value << "\"";
            else
                entry(prefix) << name_of(name) << " = " << value;
        } else if (parameter->is_string_parameter()) {
            NBL_PARAMETER_STRING *text = static_cast<NBL_PARAMETER_STRING *>(parameter);
            if (parameter->is_lpm_hint()) {
                add_hint(name, text->get_value(true));
            } else if (nbl_equal_nocase(name, "lpm_hint")) {
                // The text of an lpm_hint parameter is taken over as it stands. The empty value
                // keeps add_hint from appending an equals sign.
                add_hint(text->get_value(true), "");
            } else if (parameter->uses_expr_assignment()) {
                // An expression is written without quotes, so that Verilog evaluates it instead of
                // taking it as text.
                entry(prefix) << name_of(name) << " = " << parameter->get_expr_assignment();
            } else {
                std::string value = text->get_value(true);
                if (m_lower_case_verilog_values)
                    value = change_to_lower_case(value);
                entry(prefix) << name_of(name) << " = \"" << value << "\"";
            }
        } else if (parameter->is_vector_parameter()) {
            NBL_PARAMETER_VECTOR *vector = static_cast<NBL_PARAMETER_VECTOR *>(parameter);
            const MLIB_UINTEGER &value = vector->get_value();
            if (vector->uses_binary_output()) {
                entry(prefix) << name_of(name) << " = " << vector->get_width() << "'b" << value.as_bin_string();
            } else {
                std::string hex = value.as_hex_string();
                // The literal's width follows the number of hex digits, not the declared width:
                // the digits "1F" give 8'h1F even for a 5-bit vector. The binary form uses the
                // declared width.
                entry(prefix) << name_of(name) << " = " << 4 * hex.size() << "'h" << hex;
            }
        }
    }
    if (m_primitive && !m_simulation_only_parameters.empty()) {
        for (auto &item : m_simulation_only_parameters) {
            std::string value = item.second;
            bool integer = false;
            // The stored text may name another parameter, in which case that parameter's current
            // value is used. Integers are then written bare; everything else is quoted.
            if (NBL_PARAMETER *named = get_parameter_object(value)) {
                if (named->is_string_parameter()) {
                    value = static_cast<NBL_PARAMETER_STRING *>(named)->get_value(true);
                } else if (named->is_integer_parameter()) {
                    value = std::to_string(static_cast<NBL_PARAMETER_INTEGER *>(named)->get_value(true));
                    integer = true;
                }
            }
            entry(instance_prefix) << name_of(item.first) << (integer ? " = " + value : " = \"" + value + "\"");
        }
    } else if (!written) {
        // No defparam is open at this point, so the hints need a complete statement of their own.
        // Without hints nothing is written at all, and lpm_type is left out in both cases.
        if (!hints.empty())
            out << "\tdefparam" << std::endl << "\t\t" << prefix << "lpm_hint = \"" << hints << "\";\n";
        return;
    }
    // From here on the statement is known to be open, which is why both additions can start with a
    // comma.
    if (m_primitive && use_lpm_type_output())
        out << ",\n\t\t" << prefix << "lpm_type = \"" << get_primitive_name() << "\"";
    if (!hints.empty())
        out << ",\n\t\t" << prefix << "lpm_hint = \"" << hints << "\"";
    out << ";\n";
}
