// VHDL writer: the entity's GENERIC and PORT sections, the sections of
// COMPONENT declarations, and the architecture of a generator's own netlist
// (signal declarations and concurrent statements).
#include <ostream>
#include <vector>

#include "mlib_integer.h"
#include "nbl_concat.h"
#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_param_array.h"
#include "nbl_port.h"
#include "nbl_vector.h"
#include "nbl_writer_util.h"

namespace {

using nbl_writer::vector_suffix;
using nbl_writer::declare_signal;
using nbl_writer::has_text;

// None of the heads is written until SECTION sees a first entry, and the closing strings start
// with a newline because entries end without one. That keeps the last entry free of a semicolon,
// which VHDL does not allow before the closing parenthesis.
const char *const GENERIC_HEAD = "\t GENERIC \n\t (\n";
const char *const GENERIC_CLOSE = "\n\t );\n";
const char *const COMPONENT_PORT_HEAD = "\t PORT\n\t ( \n";
const char *const PORT_CLOSE = "\n\t ); \n";
// The order matters: dump_vhdl_connections picks the value by index. The first two are scalars and
// get the character literals '0' and '1'; the last two get the string literals "0" and "1", so
// they must be vectors of one element.
const char *const CONSTANT_SIGNALS[] = {"wire_gnd", "wire_vcc", "wire_gnd_vector", "wire_vcc_vector"};

// The registry is copied first: describing a port may file new elements.
std::vector<NBL_ELEMENT *> elements_of(const NBL_ELEMENT_MAP &registry)
{
    // Null entries are dropped, so the walks can dereference what they get. Elements filed while a
    // walk is running are not visited by it; a later call of this function picks them up.
    std::vector<NBL_ELEMENT *> elements;
    for (auto &entry : registry)
        if (entry.second)
            elements.push_back(entry.second);
    return elements;
}

// A default or initial bit: 2 stands for high impedance.
std::string bit_text(int value)
{
    // 0 and 1 come out as their digit and 2 as Z. The value -1 means no default in this writer and
    // would be printed as -1, which is no bit literal.
    return value == 2 ? std::string("Z") : std::to_string(value);
}

// The literal of a default value for a port of declared width w: a bit for
// a single bit, every bit of a bus otherwise.
std::string default_literal(int value, bool bus)
{
    // The aggregate form names no width, so it also fits a bus whose range is given by a generic.
    // A value of 2 on a bus gives (OTHERS => 'Z'), and 1 on a single bit gives '1'.
    return bus ? "(OTHERS => '" + bit_text(value) + "')" : "'" + bit_text(value) + "'";
}

bool is_declared_kind(NBL_PORT *port) { return port->is_input() || port->is_output() || port->is_bidir(); }

// Such an input fails the test in dump_vhdl_port_section and is not in the entity's PORT clause.
// It becomes an internal signal instead: dump_vhdl_variables_and_subdesigns declares it and
// dump_vhdl_connections gives it its default, both by this same test.
bool is_unused_constant_wire(NBL_PORT *port)
{
    if (!port->is_input())
        return false;
    NBL_PORT_INPUT *input = static_cast<NBL_PORT_INPUT *>(port);
    return input->is_a_constant_wire() && !input->is_used() && !input->is_constant_used_port();
}

// level_removes is the removal option of level, read once per walk over its
// registry instead of once per wire.
bool is_removable_wire(NBL_PORT *port, NBL_GENERATOR *level, bool level_removes)
{
    // A wire goes only if its own parent allows removal and it drives nothing. The declaration
    // walk and the assignment walk both ask this function, so a dropped signal is not assigned and
    // a declared one is not forgotten; change the rule here and not in one of the walks.
    NBL_GENERATOR *g = port->get_parent();
    if (!port->is_wire() || !g)
        return false;
    bool removes = g == level ? level_removes : g->allow_removal_of_optional_wires();
    return removes && !port->port_is_a_driver();
}

// The accessor belongs to the derived port classes, so the kind is tested before each cast. Other
// kinds give null, and callers check the result with has_text before using it as text.
const char *width_parameter_name(NBL_PORT *port)
{
    if (port->is_input())
        return static_cast<NBL_PORT_INPUT *>(port)->get_width_parameter_name();
    if (port->is_output())
        return static_cast<NBL_PORT_OUTPUT *>(port)->get_width_parameter_name();
    if (port->is_bidir())
        return static_cast<NBL_PORT_BIDIR *>(port)->get_width_parameter_name();
    return nullptr;
}

const char *width_2d_parameter_name(NBL_PORT *port)
{
    if (port->is_input())
        return static_cast<NBL_PORT_INPUT *>(port)->get_2d_width_parameter_name();
    if (port->is_output())
        return static_cast<NBL_PORT_OUTPUT *>(port)->get_2d_width_parameter_name();
    if (port->is_bidir())
        return static_cast<NBL_PORT_BIDIR *>(port)->get_2d_width_parameter_name();
    return nullptr;
}

// A range node, concatenation or gate of the generator that needs a signal
// of its own.
bool is_loop_node(NBL_PORT *port, NBL_GENERATOR *level)
{
    // Simple ports are left out because dump_vhdl_port_statement writes their loop directly. For
    // the nodes accepted here a signal named get_source_name(true) is declared, and the level test
    // ties that signal to the one generator where the node is connected.
    return !port->is_simple_port() && port->need_to_create_vhdl_loop() && port->get_connection_level() == level;
}

// Opens a list section with its head before the first entry and separates
// the others; closes it only when something was written.
class SECTION {
public:
    // The head is copied but the separator is kept as a pointer, so it has to outlive the section;
    // string literals do.
    SECTION(std::ostream &out, const std::string &head, const char *separator)
        : m_out(out), m_head(head), m_separator(separator) {}
    // Call this exactly once per entry, since each call writes the head or a separator. Two
    // entries A and B come out as head, A, separator, B, with nothing after B.
    std::ostream &next()
    {
        m_out << (m_opened ? m_separator : m_head.c_str());
        m_opened = true;
        return m_out;
    }
    bool opened() const { return m_opened; }
    // Needed for code that writes entries straight to the stream: it reports back whether the list
    // is open, so that the next entry gets a separator and not a second head.
    void set_opened(bool opened) { m_opened = opened; }

private:
    std::ostream &m_out;
    std::string m_head;
    const char *m_separator;
    bool m_opened = false;
};

}  // namespace

// ---------------------------------------------------------------------------
// Entity sections

void NBL_GENERATOR::dump_vhdl_top_level_parameter_section(std::ostream &out)
{
    SECTION section(out, GENERIC_HEAD, ";\n");
    for (NBL_ELEMENT *element : elements_of(get_element_registry())) {
        if (!element->is_parameter())
            continue;
        NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
        if (!parameter->is_parameterized() || !parameter->is_used())
            continue;
        // next() is called inside the branches, so a parameter that is neither integer nor string,
        // such as a vector, leaves no stray separator behind.
        if (parameter->is_integer_parameter()) {
            NBL_PARAMETER_INTEGER *integer = static_cast<NBL_PARAMETER_INTEGER *>(parameter);
            int value = integer->get_internal_value(true);
            // An integer flagged this way keeps its number but changes type: 8 is declared as
            // STRING := "8" where another integer would be NATURAL := 8.
            if (integer->is_output_as_string_parameter())
                section.next() << "\t\t" << parameter->get_name() << "\t:\tSTRING := \"" << value << "\"";
            else
                section.next() << "\t\t" << parameter->get_name() << "\t:\tNATURAL := " << value;
        } else if (parameter->is_string_parameter()) {
            section.next() << "\t\t" << parameter->get_name() << "\t:\tSTRING := \""
                           << static_cast<NBL_PARAMETER_STRING *>(parameter)->get_internal_value(true) << "\"";
        }
    }
    if (section.opened())
        out << GENERIC_CLOSE;
}

// An entity without ports has no PORT clause at all: an empty port list is
// not legal VHDL.
void NBL_GENERATOR::dump_vhdl_port_section(std::ostream &out)
{
    // A sorted list, when there is one, decides the order of the ports, and names in it that have
    // no port object are skipped. Otherwise the order of registration is used.
    std::vector<NBL_PORT *> ports;
    if (has_sorted_port_list()) {
        for (const std::string &name : get_sorted_port_list())
            if (NBL_PORT *port = get_port_object(name))
                ports.push_back(port);
    } else {
        ports = registered_ports();
    }
    SECTION section(out, "\t PORT \n\t ( \n", ";\n");
    for (NBL_PORT *port : ports) {
        // An input is also declared when it is unused but marked as a constant used port; outputs
        // and bidirectional ports must be used. Wires and the other kinds fail both tests and stay
        // out of the entity.
        bool declared;
        if (port->is_input())
            declared = port->is_used() || static_cast<NBL_PORT_INPUT *>(port)->is_constant_used_port();
        else
            declared = (port->is_output() || port->is_bidir()) && port->is_used();
        if (!declared)
            continue;
        // Width 0 means a scalar and width 1 a vector of one element. SIGNED is an array type, so
        // a signed port of width 0 falls back to STD_LOGIC, while a signed port of width 8 becomes
        // SIGNED (7 DOWNTO 0).
        int w = port->get_original_width();
        bool is_signed = port->is_signed() && w > 0;
        std::ostream &entry = section.next() << "\t\t " << port->get_vhdl_name() << "\t:\t";
        if (port->is_input()) {
            if (is_signed)
                entry << "IN  SIGNED (" << w - 1 << " DOWNTO 0)";
            else
                entry << "IN  STD_LOGIC" << vector_suffix(w);
            if (port->get_default_value() != -1)
                entry << " := " << default_literal(port->get_default_value(), w > 0);
        } else {
            // Together with the OUT written next this makes the mode INOUT, so bidirectional ports
            // share the output branch.
            if (port->is_bidir())
                entry << "IN";
            if (is_signed)
                entry << "OUT  SIGNED (" << w - 1 << " DOWNTO 0)";
            else
                entry << "OUT  STD_LOGIC" << vector_suffix(w);
        }
    }
    if (section.opened())
        out << PORT_CLOSE;
}

// ---------------------------------------------------------------------------
// Component sections

namespace {

// Whether an instance of g maps the parameter: g's own is used, or that of
// one of its slices (which may each take values of their own).
bool mapped_by_an_instance(NBL_GENERATOR &g, const std::string &name)
{
    NBL_PARAMETER *own = g.get_parameter_object(name);
    if (own && own->is_used())
        return true;
    // The array test sits in the loop condition, so a generator that is not a master array never
    // enters the loop. A slice may be null or the generator itself, and both are skipped.
    for (int i = 0; g.is_master_array() && i < g.get_array_width(); ++i) {
        NBL_GENERATOR *slice = g.get_array_slice(i);
        NBL_PARAMETER *sliced = slice && slice != &g ? slice->get_parameter_object(name) : nullptr;
        if (sliced && sliced->is_used())
            return true;
    }
    return false;
}

}  // namespace

// Both component styles share this body. With primitive_style set, every parameter included in the
// declaration is listed; without it, only those that are also used. The result tells whether a
// GENERIC clause was written at all.
bool NBL_GENERATOR::dump_vhdl_generic_sections(std::ostream &out, bool primitive_style)
{
    // From here on parameters are read from g, not from this. For a wrapper the climb passes
    // through nested arrays and stops at a heterogeneous element, which keeps its own parameters;
    // for a primitive g stays this.
    NBL_GENERATOR *g = this;
    // A slice of a homogeneous array is declared with its array's parameters.
    if (!primitive_style)
        while (g->get_slice_index() >= 0 && !g->is_heterogeneous_element() && g->get_array_parent())
            g = g->get_array_parent();
    SECTION section(out, GENERIC_HEAD, ";\n");
    // Hint parameters only raise this flag, whether they are met as integer or as string. The
    // generic is then written once near the end, because two generics of the same name would be
    // rejected by VHDL.
    bool lpm_hint = false;
    for (NBL_ELEMENT *element : elements_of(g->get_element_registry())) {
        // A parameter array writes its own entries to the stream, so it is told whether the clause
        // is already open, and its answer is stored back in the section. Without that the
        // following entry could repeat the head.
        if (element->is_parameter_array()) {
            NBL_PARAMETER_ARRAY *array = static_cast<NBL_PARAMETER_ARRAY *>(element);
            if (primitive_style || array->is_used())
                section.set_opened(
                    array->dump_vhdl_generic_declaration(out, section.opened(), !g->has_true_vhdl_parameter_array()));
            continue;
        }
        if (!element->is_parameter())
            continue;
        NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
        if (!parameter->is_included_in_declaration() || (!primitive_style && !parameter->is_used()))
            continue;
        // An instance maps only the parameters that are used: a generic with
        // no default that none maps would be left without a value.
        const std::string &name = parameter->get_name();
        // A string generic without a default that this instance does not map
        // would be left without a value: it takes the framework's word for
        // an unset value.
        const bool unset = primitive_style && parameter->is_string_parameter() &&
                           static_cast<NBL_PARAMETER_STRING *>(parameter)->get_default_value().empty() &&
                           !mapped_by_an_instance(*g, name);
        if (parameter->is_integer_parameter()) {
            NBL_PARAMETER_INTEGER *integer = static_cast<NBL_PARAMETER_INTEGER *>(parameter);
            if (integer->is_lpm_hint()) {
                lpm_hint = true;
                continue;
            }
            int value = integer->get_default_value();
            std::ostream &entry = section.next() << "\t\t" << name;
            if (integer->is_output_as_string_parameter()) {
                entry << "\t:\tSTRING";
                // NATURAL has no negative values, so a default of -1 leaves the generic without
                // one and the instance has to map it.
                if (value >= 0)
                    entry << " := \"" << value << "\"";
            } else {
                entry << "\t:\tNATURAL";
                if (value >= 0)
                    entry << " := " << value;
            }
        } else if (parameter->is_string_parameter()) {
            if (parameter->is_lpm_hint() || nbl_equal_nocase(name, "lpm_hint")) {
                lpm_hint = true;
                continue;
            }
            std::string value = static_cast<NBL_PARAMETER_STRING *>(parameter)->get_default_value();
            std::ostream &entry = section.next() << "\t\t" << name << "\t:\tSTRING";
            // There are three outcomes: a default is quoted as it is, an empty default that an
            // instance maps leaves the generic without a value, and an empty one that none maps
            // gets "UNUSED". The last needs primitive_style, so wrappers do not produce it.
            if (!value.empty())
                entry << " := \"" << value << "\"";
            else if (unset)
                entry << " := \"UNUSED\"";
        } else if (parameter->is_vector_parameter()) {
            NBL_PARAMETER_VECTOR *vector = static_cast<NBL_PARAMETER_VECTOR *>(parameter);
            MLIB_UINTEGER *value = vector->get_default_value();
            std::ostream &entry = section.next() << "\t\t" << name;
            // BIT_VECTOR is declared without a range, so the value supplied sets its length; a
            // zero default is written as the single hex digit X"0". The other branch fixes the
            // range from the width, 7 DOWNTO 0 for a width of 8, and writes the default in binary.
            if (vector->is_vhdl_bit_vector()) {
                entry << "\t:\tBIT_VECTOR";
                if (value)
                    entry << " := X\"" << (value->is_zero() ? "0" : value->as_hex_string()) << "\"";
            } else {
                entry << "\t:\tSTD_LOGIC_VECTOR(" << vector->get_width() - 1 << " DOWNTO 0)";
                if (value)
                    entry << " := \"" << value->as_bin_string() << "\"";
            }
        }
    }
    if (g->is_primitive()) {
        // The stored text may be the name of another parameter, whose current value then replaces
        // it. If it names an integer parameter with value 4, the entry becomes NATURAL := 4; text
        // that names no parameter is quoted unchanged as a STRING.
        for (auto &entry : g->get_simulation_only_parameters()) {
            std::string value = entry.second;
            bool natural = false;
            if (NBL_PARAMETER *named = g->get_parameter_object(value)) {
                if (named->is_string_parameter()) {
                    value = static_cast<NBL_PARAMETER_STRING *>(named)->get_value(true);
                } else if (named->is_integer_parameter()) {
                    value = std::to_string(static_cast<NBL_PARAMETER_INTEGER *>(named)->get_value(true));
                    natural = true;
                }
            }
            if (natural)
                section.next() << "\t\t" << entry.first << "\t:\tNATURAL := " << value;
            else
                section.next() << "\t\t" << entry.first << "\t:\tSTRING := \"" << value << "\"";
        }
    }
    if (lpm_hint)
        section.next() << "\t\tlpm_hint\t:\tSTRING := \"UNUSED\"";
    // This entry brings its own separator and skips next(), so it is valid only after another
    // generic has opened the clause. A primitive with no other generic therefore gets no lpm_type
    // and no GENERIC clause.
    if (primitive_style && section.opened() && use_lpm_type_output())
        out << ";\n\t\tlpm_type\t:\tSTRING := \"" << get_primitive_name() << "\"";
    if (section.opened())
        out << GENERIC_CLOSE;
    return section.opened();
}

void NBL_GENERATOR::dump_vhdl_generic_section_for_wrapper(std::ostream &out)
{
    dump_vhdl_generic_sections(out, false);
}

void NBL_GENERATOR::dump_vhdl_generic_section_for_primitives(std::ostream &out)
{
    dump_vhdl_generic_sections(out, true);
}

// Ports are listed only when used, with numeric ranges taken from the original width. Signed ports
// are written as STD_LOGIC_VECTOR here, unlike in the entity's own PORT section.
void NBL_GENERATOR::dump_vhdl_port_section_for_wrapper(std::ostream &out)
{
    SECTION section(out, COMPONENT_PORT_HEAD, ";\n");
    for (NBL_PORT *port : registered_ports()) {
        if (!is_declared_kind(port) || !port->is_used())
            continue;
        int w = port->get_original_width();
        std::ostream &entry = section.next() << "\t\t" << port->get_vhdl_name() << "\t:\t";
        if (port->is_input()) {
            entry << "IN  STD_LOGIC";
            if (w > 0)
                entry << "_VECTOR(" << w - 1 << " DOWNTO 0)";
            if (port->get_default_value() != -1)
                entry << " := " << default_literal(port->get_default_value(), w > 0);
        } else {
            if (port->is_bidir())
                entry << "IN";
            entry << "OUT  STD_LOGIC";
            if (w > 0)
                entry << "_VECTOR(" << w - 1 << " DOWNTO 0)";
        }
    }
    if (section.opened())
        out << PORT_CLOSE;
}

void NBL_GENERATOR::dump_vhdl_port_section_for_primitives(std::ostream &out)
{
    // The range of a width given by a parameter name: a parameter that is
    // not a generic of the component is replaced by its default.
    auto range = [this](const char *name) {
        // An integer parameter that is no generic and has a default of 8 gives 7 DOWNTO 0. With a
        // default of -1, or when no such parameter exists, the name itself is kept and the range
        // reads name-1 DOWNTO 0.
        NBL_PARAMETER *parameter = get_parameter_object(name);
        if (parameter && parameter->is_integer_parameter() && !parameter->is_included_in_declaration()) {
            int value = static_cast<NBL_PARAMETER_INTEGER *>(parameter)->get_default_value();
            if (value != -1)
                return std::to_string(value - 1) + " DOWNTO 0";
        }
        return std::string(name) + "-1 DOWNTO 0";
    };
    SECTION section(out, COMPONENT_PORT_HEAD, ";\n");
    for (NBL_PORT *port : registered_ports()) {
        if (!is_declared_kind(port) || !port->is_included_in_declaration())
            continue;
        int w = port->get_original_width();
        const char *w1 = width_parameter_name(port);
        const char *w2 = width_2d_parameter_name(port);
        std::ostream &entry = section.next() << "\t\t" << port->get_vhdl_name() << "\t:\t"
                                             << (port->is_input() ? "IN " : port->is_output() ? "OUT " : "INOUT ")
                                             << "STD_LOGIC";
        // A width given by a parameter name takes precedence over the number, so the component
        // stays valid for other values of that generic. The numeric width is used only when there
        // is no name, and a port with neither is a scalar.
        if (has_text(w1)) {
            if (has_text(w2))
                entry << "_2D(" << range(w1) << ", " << range(w2) << ")";
            else
                entry << "_VECTOR(" << range(w1) << ")";
        } else if (w > 0) {
            entry << "_VECTOR(" << w - 1 << " DOWNTO 0)";
        }
        if (port->is_input() && port->get_default_value() != -1)
            entry << " := " << default_literal(port->get_default_value(), w > 0 || has_text(w1) || has_text(w2));
    }
    if (section.opened())
        out << PORT_CLOSE;
}

// The map is taken by value, so the caller learns of newly declared types only through the result.
// It has to pass that result to the next call, or STD_LOGIC_2D could be declared twice in one
// scope.
NBL_GENERATOR::VHDL_NAME_MAP NBL_GENERATOR::dump_vhdl_array_type_declarations(std::ostream &out,
                                                                              VHDL_NAME_MAP declared)
{
    bool looked_for_2d = false;
    for (NBL_ELEMENT *element : elements_of(get_element_registry())) {
        if (element->is_parameter_array()) {
            if (has_true_vhdl_parameter_array())
                static_cast<NBL_PARAMETER_ARRAY *>(element)->dump_vhdl_type_declarations(out, declared);
            continue;
        }
        if (!element->is_port() || looked_for_2d || !(is_primitive() || !is_supported()) ||
            has_no_vhdl_component_declarations())
            continue;
        NBL_PORT *port = static_cast<NBL_PORT *>(element);
        if (!port->is_input() || !has_text(width_parameter_name(port)) || !has_text(width_2d_parameter_name(port)))
            continue;
        // One hit is enough, since the type is unconstrained and fits every size. The flag is used
        // instead of leaving the loop because parameter arrays further on still have to declare
        // their types.
        looked_for_2d = true;
        if (!declared.count("std_logic_2d")) {
            declared["std_logic_2d"] = "std_logic_2d";
            out << "\t type STD_LOGIC_2D is array (NATURAL RANGE <>, NATURAL RANGE <>) of STD_LOGIC;\n";
        }
    }
    return declared;
}

void NBL_GENERATOR::dump_vhdl_zero_index(std::ostream &out, NBL_PORT *port, NBL_PORT *driver)
{
    if (m_language != 2 || !driver)
        return;
    int w = port->get_width();
    // VHDL keeps a scalar and a vector of one element apart, so (0) selects the only element. With
    // a port of width 1, a concatenation whose elements have width 0 gets the index, and so does
    // one of width 1 that starts with a range node; an elements width of 3 gets none.
    if (w == 1 && driver->is_concat_port()) {
        NBL_PORT_CONCAT *concat = static_cast<NBL_PORT_CONCAT *>(driver);
        int e = concat->get_elements_width();
        if (e == 0 || (e == 1 && concat->element_is_range_port(0)))
            out << "(0)";
        return;
    }
    if ((w == 0 || w == 1) && driver->is_range_port())
        out << "(0)";
}

// ---------------------------------------------------------------------------
// Architecture declarations

void NBL_GENERATOR::dump_vhdl_variables_and_subdesigns(std::ostream &out, VHDL_NAME_MAP &signals)
{
    // The sub-designs receive the signals map while their wires are written. dump_vhdl_connections
    // later looks up constant names in such a map, so declarations have to be written before the
    // statements and with the same map.
    if (!uses_custom_subdesign_insert_mode()) {
        const bool removes = allow_removal_of_optional_wires();
        for (NBL_ELEMENT *element : elements_of(get_element_registry())) {
            if (element->is_generator())
                static_cast<NBL_GENERATOR *>(element)->dump_vhdl_wires(out, this, signals);
            if (!element->is_port())
                continue;
            NBL_PORT *port = static_cast<NBL_PORT *>(element);
            int w = port->get_width();
            if (port->is_wire() && !is_removable_wire(port, this, removes)) {
                out << "\t SIGNAL  " << port->get_vhdl_name() << " :\tSTD_LOGIC" << vector_suffix(w);
                // Synthesis skips the text between the two directives, while a simulator reads
                // them as comments and sees the initial value. The semicolon therefore stands
                // after translate_on; inside the pair it would be lost to synthesis and leave the
                // declaration open.
                int initial = static_cast<NBL_WIRE *>(port)->get_initial_value();
                if (initial != -1)
                    out << "\n\t -- synopsys translate_off\n\t  := " << default_literal(initial, w >= 1)
                        << "\n\t -- synopsys translate_on\n\t ;\n";
                else
                    out << ";\n";
            }
            if (port->is_simple_port())
                port->dump_morvane_internal_options(out);
            // The name and bus width must agree with dump_vhdl_connections, which assigns this
            // signal under get_source_name(true) after the same test.
            if (port->port_is_a_driver() && is_loop_node(port, this))
                declare_signal(out, port->get_source_name(true), vector_suffix(port->get_bus_width()));
            if (is_unused_constant_wire(port))
                declare_signal(out, port->get_vhdl_name(), vector_suffix(port->get_original_width()));
        }
        dump_vhdl_component_declarations(out);
    }
    if (uses_custom_vhdl_output()) {
        dump_vhdl_custom_wires(out);
        // In this mode the walk above did not run, so the ports' signals are declared here. They
        // are vectors in every case: widths 0 and 1 both give (0 DOWNTO 0).
        if (uses_custom_subdesign_insert_mode())
            for (NBL_PORT *port : registered_ports())
                if (port->port_has_wire_in_custom_vhdl(this))
                    declare_signal(out, port->get_source_name(true),
                                   "_VECTOR (" + std::to_string(port->get_width() > 0 ? port->get_width() - 1 : 0) +
                                       " DOWNTO 0)");
    }
}

// ---------------------------------------------------------------------------
// Architecture statements

// The assignment of a wire, output or bidirectional port of this generator.
void NBL_GENERATOR::dump_vhdl_port_statement(std::ostream &out, NBL_PORT *port)
{
    NBL_PORT *driver = port->get_driver();
    int wp = port->get_width();
    if (port->need_to_create_vhdl_loop() && driver) {
        // The driver is repeated across the wider port, as in the Verilog
        // replication of the same connection: bit i takes driver bit i mod
        // the driver's bus width.
        std::string label = generate_loop_name();
        // A width of 0 still gives one pass, 0 TO 0. The label is kept in a variable because END
        // GENERATE has to repeat the one that opened the loop.
        out << "\t" << label << " : FOR i IN 0 TO " << (wp > 0 ? wp - 1 : 0) << " GENERATE\n";
        out << "\t\t" << port->get_vhdl_name() << "(i) <= ";
        // A driver that needs a loop itself is read through its signal, and others are described
        // in place. The index follows the driver's width: none for a scalar, (0) for width 1,
        // otherwise MOD. A port of width 4 on a driver of width 2 takes bits 0, 1, 0, 1.
        if (driver->need_to_create_vhdl_loop())
            out << driver->get_source_name(true);
        else
            driver->dump_port_description(out, this, false, port);
        int wd = driver->get_width();
        if (wd != 0 && wd != 1)
            out << "(i MOD " << driver->get_bus_width() << ") ";
        else if (wd == 1)
            out << "(0)";
        out << ";\n\tEND GENERATE " << label << ";\n";
        return;
    }
    // A constant comes first, then the default value, and with neither nothing is written. An
    // output must be used to get its default, because an unused one is not in the entity and the
    // assignment would name an undeclared port.
    if (!driver || (port->is_bidir() && port->has_special_bidir_driver())) {
        int value = port->get_default_value();
        if (port->is_driven_by_constant())
            out << "\t" << port->get_source_name(false) << " <= " << vhdl_constant_literal(port) << ";\n";
        else if (value != -1 && (port->is_wire() || (port->is_output() && port->is_used())))
            out << "\t" << port->get_vhdl_name() << " <= " << default_literal(value, wp > 0) << ";\n";
        return;
    }
    // This test has to come before the target name is written, so that a rejected driver leaves no
    // half statement in the output.
    if (!is_child_of_subdesign(driver)) {
        report_invalid_driver(port, driver);
        return;
    }
    int wd = driver->get_width();
    out << "\t" << port->get_source_name(false);
    bool indexed = false;
    // The target is cut to a range or element: a port of width 8 becomes (7 DOWNTO 0), and a port
    // of width 1 with a scalar driver becomes (0). When the driver is the wider side, the target
    // stays whole and the driver's description is asked for an index instead.
    if (wp > wd) {
        out << (wp > 1 ? "(" + std::to_string(wp - 1) + " DOWNTO 0)" : std::string("(0)"));
    } else if (wp < wd) {
        indexed = true;
    } else if (!driver->is_concat_port()) {
        bool simple = driver->is_simple_port();
        NBL_GENERATOR *g = driver->get_parent();
        // A scalar port of a single sub-design has a scalar signal, unless
        // the signal is declared as a one-element vector (an array wire).
        bool scalar_of_single = simple && driver->get_original_width() == 0 && g && g->get_array_width() == 1 &&
                                !g->uses_custom_subdesign_insert_mode() && !driver->is_vhdl_array_wire();
        // With both widths at 1, a driver that is not a simple port has both sides indexed. For a
        // scalar signal only the target gets (0), since a scalar cannot be indexed.
        if (wp == 1 && (!simple || scalar_of_single))
            out << "(0)";
        indexed = wp == 1 && !simple;
    } else {
        // For a concatenation the width of its elements is compared, not the width of the port
        // object. A port of width 4 with elements of width 6 has the driver indexed; a port of
        // width 1 with elements of width 0 gets (0) on the target.
        NBL_PORT_CONCAT *concat = static_cast<NBL_PORT_CONCAT *>(driver);
        int e = concat->get_elements_width();
        if (wp == e) {
            if (concat->need_index())
                out << "(0)";
        } else if (wp < e) {
            indexed = true;
        } else if (wp == 1) {
            out << "(0)";
        }
    }
    out << " <= ";
    driver->dump_port_description(out, this, indexed, port);
    out << ";\n";
}

void NBL_GENERATOR::dump_vhdl_connections(std::ostream &out, VHDL_NAME_MAP &signals)
{
    out << " BEGIN\n\n";
    if (!uses_custom_subdesign_insert_mode()) {
        for (auto &entry : signals) {
            const char *value = nullptr;
            // VHDL names ignore case, so the comparison does too, while the assignment keeps the
            // spelling found in the map. Signals with other names get no value here.
            if (nbl_equal_nocase(entry.first, CONSTANT_SIGNALS[0]))
                value = "'0'";
            else if (nbl_equal_nocase(entry.first, CONSTANT_SIGNALS[1]))
                value = "'1'";
            else if (nbl_equal_nocase(entry.first, CONSTANT_SIGNALS[2]))
                value = "\"0\"";
            else if (nbl_equal_nocase(entry.first, CONSTANT_SIGNALS[3]))
                value = "\"1\"";
            if (value)
                out << "\t" << entry.first << " <= " << value << ";\n";
        }
        const bool removes = allow_removal_of_optional_wires();
        for (NBL_ELEMENT *element : elements_of(get_element_registry())) {
            if (!element->is_port())
                continue;
            NBL_PORT *port = static_cast<NBL_PORT *>(element);
            // The wire test repeats the one used for the declarations, so each assigned wire has a
            // signal.
            if ((port->is_wire() && !is_removable_wire(port, this, removes)) || port->is_output() ||
                port->is_bidir())
                dump_vhdl_port_statement(out, port);
            if (port->port_is_a_driver() && is_loop_node(port, this)) {
                // A gate writes its own generate loop. Other nodes are assigned as a whole, except
                // that a range node of width 1 is a single bit and has to go into element (0) of
                // its signal.
                if (port->is_logic()) {
                    static_cast<NBL_PORT_LOGIC *>(port)->dump_vhdl_for_generate_loop(out, this);
                } else {
                    out << "\t" << port->get_source_name(true);
                    if (port->get_width() == 1 && port->is_range_port())
                        out << "(0)";
                    out << " <= ";
                    port->dump_port_description(out, this, false, nullptr);
                    out << ";\n";
                }
            }
            if (is_unused_constant_wire(port))
                out << "\t" << port->get_vhdl_name() << " <= "
                    << default_literal(port->get_default_value(), port->get_original_width() > 0) << ";\n";
        }
        // The registry is copied again because the walk above may have filed new elements, and
        // sub-designs among them need their instances too.
        for (NBL_ELEMENT *element : elements_of(get_element_registry()))
            if (element->is_generator())
                static_cast<NBL_GENERATOR *>(element)->dump_vhdl_subdesign_connection(this, out, signals);
        dump_error_messages(out);
    }
    if (uses_custom_vhdl_output())
        dump_vhdl_custom_output(out, this);
    // VHDL requires the name after END to match the architecture's own, so RTL can change only
    // together with the architecture header.
    out << "\n END RTL; ";
}
