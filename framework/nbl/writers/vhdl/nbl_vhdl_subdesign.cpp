// VHDL writer, sub-design half: library lists and clauses, the component
// pre-pass, the signals and COMPONENT declarations that sub-design
// instances need, and the instance statements with their port maps.
#include <ostream>
#include <set>
#include <vector>

#include "mlib_integer.h"
#include "nbl_concat.h"
#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_port.h"
#include "nbl_range.h"
#include "nbl_writer_util.h"
#include "pm_info.h"

namespace {

using nbl_writer::lock_state;
using nbl_writer::ports_of;
using nbl_writer::PORT_MAP;
using nbl_writer::is_on;
using nbl_writer::is_off;
using nbl_writer::vector_suffix;
using nbl_writer::declare_signal;
using nbl_writer::constant_signal_name;
using nbl_writer::has_text;
using nbl_writer::is_range_of_bidir;

// The list is a snapshot in registry order, with empty entries dropped. That order carries over to
// the passes below: it decides which sub-design sets the reference declaration for an entity name
// and the order in which COMPONENT blocks appear.
std::vector<NBL_GENERATOR *> subdesigns_of(NBL_GENERATOR &g)
{
    std::vector<NBL_GENERATOR *> subs;
    for (auto &entry : g.get_element_registry())
        if (entry.second && entry.second->is_generator())
            subs.push_back(static_cast<NBL_GENERATOR *>(entry.second));
    return subs;
}

// Cuts at the first dot, so "a.b" gives "a". Without a dot, find returns npos and substr hands
// back the whole item.
std::string short_library_name(const std::string &item) { return item.substr(0, item.find('.')); }

// A gate, range or concatenation node.
bool is_node(NBL_PORT *port) { return !port->is_simple_port(); }

// dump_vhdl_wires uses this test to declare a node's signal and dump_vhdl_subdesign_connection
// uses it to assign that signal. Keeping one predicate for both means no node is assigned without
// being declared.
bool is_loop_node_at_vhdl_subdesign(NBL_PORT *port, NBL_GENERATOR *level)
{
    return is_node(port) && port->need_to_create_vhdl_loop() && port->get_connection_level() == level;
}

// The one-bit index a concatenation of one-bit width needs on the left.
bool concat_needs_zero_index(NBL_PORT *driver)
{
    if (!driver->is_concat_port())
        return false;
    NBL_PORT_CONCAT *concat = static_cast<NBL_PORT_CONCAT *>(driver);
    int e = concat->get_elements_width();
    // An element width of 0 means the right side is written as a scalar, which VHDL will not
    // assign to a one-element vector, so the target must be indexed with (0). A single element of
    // width 1 that is a range is treated the same way.
    return e == 0 || (e == 1 && concat->element_is_range_port(0));
}

const char *width_2d_parameter_name_vhdl_subdesign(NBL_PORT *port)
{
    // The cast holds only for inputs, so other directions give a null pointer. Callers pass the
    // result through has_text before they use it.
    if (port->is_input())
        return static_cast<NBL_PORT_INPUT *>(port)->get_2d_width_parameter_name();
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Library lists

NBL_GENERATOR::VHDL_NAME_MAP NBL_GENERATOR::get_vhdl_library_list()
{
    VHDL_NAME_MAP list;
    const std::string &text = m_vhdl_library;
    size_t start = 0;
    // The bound includes text.size() so that a trailing semicolon leads to one last, empty item,
    // which ends the loop. An empty item ends the parse wherever it stands: "a.x;b.y;" gives two
    // entries, while "a.x;;b.y" gives only the first.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        std::string item = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (item.empty())
            break;
        list[item] = item;  // a second spelling keeps the first key
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return list;
}

// The key is the full item, and the value is what the USE clause will print. With keep_full off,
// "a.b" is stored as "a"; a later call with keep_full on replaces that value with "a.b". An item
// from "work" is stored in full either way.
void NBL_GENERATOR::add_to_vhdl_library_list(VHDL_NAME_MAP &list, const std::string &item, bool keep_full)
{
    auto found = list.find(item);
    if (found != list.end() && nbl_equal_nocase(found->second, item))
        return;  // a full entry never falls back to its library alone
    std::string short_name = short_library_name(item);
    list[item] = (keep_full || nbl_equal_nocase(short_name, "work")) ? item : short_name;
}

void NBL_GENERATOR::add_subdesign_vhdl_libraries(VHDL_NAME_MAP &list, NBL_GENERATOR *c)
{
    if (!c->uses_custom_vhdl_output()) {
        // An ordinary sub-design adds no libraries by this route. It has to be a VHDL primitive,
        // or a primitive while the wrapper option is off, because a wrapped primitive is
        // instantiated through an entity of its own.
        bool takes_part = c->is_vhdl_primitive() || (c->is_primitive() && is_off(option_value(&NBL_OPTION_PARAMETERS::m_tzl_vhdl_wrappers)));
        if (c->needs_vhdl_component() && c->get_vhdl_library().empty())
            takes_part = false;
        if (takes_part) {
            bool keep_full = c->has_no_vhdl_component_declarations();
            // Under this option a primitive whose entity name differs from its own name
            // contributes its special library, if it has one, in place of its regular list.
            if (c->is_primitive() && !nbl_equal_nocase(c->get_name(), c->get_entity_name()) &&
                is_on(option_value(&NBL_OPTION_PARAMETERS::m_tzl_eda_planb))) {
                if (!c->get_special_primitive_library().empty())
                    add_to_vhdl_library_list(list, c->get_special_primitive_library(), keep_full);
            } else {
                for (auto &entry : c->get_vhdl_library_list())
                    add_to_vhdl_library_list(list, entry.first, keep_full);
            }
        }
    }
    if (c->uses_custom_subdesign_insert_mode() && c->uses_custom_vhdl_output())
        add_custom_vhdl_library(list, c->get_custom_vhdl_library());
}

void NBL_GENERATOR::add_custom_vhdl_library(VHDL_NAME_MAP &list, const std::string &library)
{
    // An entry already under this key is left alone, even when its value was shortened to the
    // library name. A new entry is stored uncut.
    if (!library.empty() && !list.count(library))
        list[library] = library;
}

void NBL_GENERATOR::dump_vhdl_library_clauses(std::ostream &out, const VHDL_NAME_MAP &list)
{
    if (list.empty())
        return;
    out << "\n";
    // The LIBRARY name comes from the key and the USE text from the value, so an entry with key
    // "a.b" and value "a.b" prints LIBRARY a and USE a.b.all. The work library gets no LIBRARY
    // clause because VHDL makes it visible to every design unit.
    for (auto &entry : list) {
        std::string short_name = short_library_name(entry.first);
        if (!nbl_equal_nocase(short_name, "work"))
            out << " LIBRARY " << short_name << ";\n";
        out << " USE " << entry.second << ".all;\n\n";
    }
}

// ---------------------------------------------------------------------------
// Sub-designs of one entity name with differing declarations cannot share a
// COMPONENT declaration; they are taken from their library package instead.
// A sub-design that is written as an entity of its own is named after its
// own declaration when it is generated (after this pass), so it never shares
// its name with a differing declaration: it keeps its COMPONENT, which no
// package could supply.

void NBL_GENERATOR::exclude_subdesigns_from_having_component_declarations()
{
    // Two passes are needed. The first sub-design of a name is visited before a differing one can
    // turn up, so the names are collected first and all their holders are marked afterwards.
    std::map<std::string, std::string, LESS_C_STRING> first_declaration;
    std::set<std::string, LESS_C_STRING> differing;
    auto key_of = [](NBL_GENERATOR *c) {
        std::string entity = c->get_entity_name();
        return entity.empty() ? c->get_name() : entity;
    };
    std::vector<NBL_GENERATOR *> subs = subdesigns_of(*this);
    for (NBL_GENERATOR *c : subs) {
        if (c->uses_custom_vhdl_output() || c->has_no_vhdl_component_declarations())
            continue;
        // This is the counterpart of the skip in dump_vhdl_component_declarations: a primitive
        // that would get no COMPONENT there must not count as a conflict here. A change to either
        // condition has to be made in both.
        bool own_name = !c->is_primitive() || nbl_equal_nocase(c->get_primitive_name(), c->get_name()) ||
                        !is_on(option_value(&NBL_OPTION_PARAMETERS::m_tzl_eda_planb));
        bool declarable = !c->is_master_array() || c->is_vhdl_primitive() ||
                          (c->is_primitive() && !is_on(option_value(&NBL_OPTION_PARAMETERS::m_tzl_vhdl_wrappers)));
        if (!own_name || !declarable || (!c->is_primitive() && c->get_entity_name().empty()))
            continue;
        std::string key = key_of(c);
        std::string declared = c->get_declared_parameter_and_port_list();
        // Each declaration is compared with the first one seen for its name, which is enough: if
        // all equal the first, they equal each other. When the first declaration is empty, nothing
        // is recorded as differing for that name.
        auto found = first_declaration.find(key);
        if (found == first_declaration.end())
            first_declaration[key] = declared;
        else if (!found->second.empty() && found->second != declared)
            differing.insert(key);
    }
    // This loop tests every sub-design, including those the first pass skipped, so one that merely
    // shares a conflicting name is marked as well.
    for (NBL_GENERATOR *c : subs) {
        if (!differing.count(key_of(c)))
            continue;
        c->set_use_no_vhdl_component_declarations(true);
        bool obtained = false;
        if (c->get_vhdl_library().empty()) {
            // The package is looked up by the sub-design's name, and only when it has no library
            // yet. The result is taken over only if the lookup reports no errors and names a
            // library; otherwise the warning below tells the user to supply one.
            PM_INFO info;
            info.set_function_name(c->get_name(), "");
            if (!info.has_errors() && !info.get_vhdl_library().empty()) {
                c->update_vhdl_library(info.get_vhdl_library(), true);
                obtained = true;
            }
        }
        if (!obtained)
            c->generator_warning("VHDL library declaration is needed for the subdesign entity.", c->get_name(),
                                 "");
    }
}

// ---------------------------------------------------------------------------
// Declarations

void NBL_GENERATOR::dump_vhdl_component_declarations(std::ostream &out)
{
    VHDL_NAME_MAP components;
    VHDL_NAME_MAP types;
    for (NBL_GENERATOR *s : subdesigns_of(*this)) {
        if (s->uses_custom_vhdl_output() || s->has_no_vhdl_component_declarations())
            continue;
        if (s->is_primitive() && !nbl_equal_nocase(s->get_primitive_name(), s->get_name()) &&
            is_on(option_value(&NBL_OPTION_PARAMETERS::m_tzl_eda_planb)))
            continue;
        // The call stands last in the condition, so it runs only for array masters that are not
        // written as primitives. It shares the components and types maps with this loop, and a
        // false result means no ordinary COMPONENT is written for this sub-design.
        if (s->is_master_array() && !s->is_vhdl_primitive() && (!s->is_primitive() || is_on(option_value(&NBL_OPTION_PARAMETERS::m_tzl_vhdl_wrappers))) &&
            !s->dump_vhdl_component_section_for_hetero_arrays(out, components, types))
            continue;
        std::string entity = s->get_entity_name();
        // Several instances of one entity share a single COMPONENT, as a second declaration of the
        // same name in one declarative region is an error in VHDL. The name is recorded at the end
        // of the loop body, once the block is complete.
        if (components.count(entity))
            continue;
        // Array types have to come before the COMPONENT line, since a component declaration cannot
        // contain type declarations. The returned map replaces the old one, so the next sub-design
        // is told which types came before.
        types = s->dump_vhdl_array_type_declarations(out, types);
        out << "\t COMPONENT  " << entity << "\n";
        if (s->is_vhdl_primitive() || (s->is_primitive() && is_off(option_value(&NBL_OPTION_PARAMETERS::m_tzl_vhdl_wrappers)))) {
            if (s->has_vhdl_used_port_parameter_only_component()) {
                s->dump_vhdl_generic_section_for_wrapper(out);
                s->dump_vhdl_port_section_for_wrapper(out);
            } else {
                s->dump_vhdl_generic_section_for_primitives(out);
                s->dump_vhdl_port_section_for_primitives(out);
            }
        } else {
            // An ordinary sub-design is an entity of its own with its
            // parameters fixed: its component has no generics.
            s->dump_vhdl_port_section_for_wrapper(out);
        }
        out << "\t END COMPONENT;\n";
        components[entity] = entity;
    }
}

// The signal of an output or bidirectional port of this sub-design, with
// the initial value a custom VHDL writer may ask for.
void NBL_GENERATOR::dump_vhdl_instance_port_signal(std::ostream &out, NBL_PORT *port, bool with_initial_value)
{
    int w = port->get_width();
    int declared = port->get_original_width();
    std::string shape;
    // Outside an array the signal follows the declared width of the port. A port declared scalar
    // still becomes a one-element vector if it is an array wire, and the port map then has to pick
    // element (0). In a real array the full width across the slices counts.
    if (m_array_width <= 1)
        shape = declared > 0 ? vector_suffix(declared)
                             : (port->is_vhdl_array_wire() ? "_VECTOR (0 DOWNTO 0)" : std::string());
    else
        shape = vector_suffix(w);
    out << "\t SIGNAL  " << port->get_source_name(true) << "\t:\tSTD_LOGIC" << shape;
    // The value -1 stands for no initial value. The custom writer is asked only when the caller
    // wants an initial value and this sub-design has custom output.
    int value = with_initial_value && uses_custom_vhdl_output() ? get_custom_vhdl_initial_value(port->get_name()) : -1;
    if (value != -1) {
        // The literal must have the shape chosen above: a value of 1 becomes '1' for a scalar and
        // (OTHERS => '1') for a vector. This condition therefore has to change together with the
        // shape.
        bool scalar = (m_array_width > 1 && w <= 0) ||
                      (m_array_width <= 1 && declared <= 0 && !port->is_vhdl_array_wire());
        std::string literal = scalar ? "'" + std::to_string(value) + "'"
                                     : "(OTHERS => '" + std::to_string(value) + "')";
        // Outside simulation mode the initial value sits between translate_off and translate_on,
        // so synthesis does not read it. The closing semicolon is written after the pair, which
        // ends the declaration whether or not the value is read.
        if (m_simulate_mode)
            out << " := " << literal;
        else
            out << "\n\t -- synopsys translate_off\n\t\t\t := " << literal << "\n\t -- synopsys translate_on\n\t ";
    }
    out << ";\n";
}

bool NBL_GENERATOR::vhdl_input_has_2d_signal(NBL_PORT *port)
{
    // Only connected inputs of primitives qualify. The same test governs the declaration of the
    // _2d signal, the loops that fill it and its use in the port map, so the three stay in step.
    if (!m_primitive || !port->is_input() || !(port->get_driver() || port->is_driven_by_constant()))
        return false;
    int w = port->get_width();
    return w >= 1 && (port->get_2d_width() >= 1 || has_text(width_2d_parameter_name_vhdl_subdesign(port)));
}

int NBL_GENERATOR::vhdl_2d_width(NBL_PORT *port)
{
    // A stored width wins over the parameter expression, which is evaluated only when the stored
    // one is below 1. The result is never below 1 because callers divide by it.
    int m = port->get_2d_width();
    if (m < 1 && has_text(width_2d_parameter_name_vhdl_subdesign(port)))
        m = evaluate_port_width_expression(width_2d_parameter_name_vhdl_subdesign(port));
    return m < 1 ? 1 : m;
}

// The input of this sub-design reads a signal of its own: a width that
// needs a generate loop, a gate, or a concatenation written apart.
bool NBL_GENERATOR::vhdl_input_reads_own_signal(NBL_PORT *port, NBL_PORT *driver)
{
    // The loop test comes first and does not need a driver; the second test guards against a null
    // one. The answer must be the same when the signal is declared, when it is assigned and when
    // it is named in a port map, or one of them refers to a signal that does not exist.
    if (port->need_to_create_vhdl_loop())
        return true;
    return driver && (driver->is_logic() || (driver->is_concat_port() && nbl_writer::nbl_vhdl_expression_signals(*this)));
}

void NBL_GENERATOR::dump_vhdl_wires(std::ostream &out, NBL_GENERATOR *level, VHDL_NAME_MAP &signals)
{
    if (!m_custom_subdesign_insert) {
        decide_vhdl_unrolled_loop(level);
        for (NBL_GENERATOR *x : subdesigns_of(*this))
            if (x->get_array_parent() == this && x->get_slice_index() >= 0)
                x->dump_vhdl_wires_for_slice(out, level, signals);
        for (NBL_PORT *e : ports_of(*this)) {
            dump_vhdl_slice_port_signals(out, level, e, signals);
            int w = e->get_width();
            NBL_PORT *d = e->get_driver();
            if (e->is_output() && e->check_is_used_flag())
                dump_vhdl_instance_port_signal(out, e, true);
            // A bidirectional port driven by another bidirectional port normally needs no signal,
            // as the port map connects it to that driver directly. Lock state 1, or a driver of
            // another kind, calls for a signal that can be assigned.
            if (e->is_bidir() && e->check_is_used_flag() && (lock_state(e) == 1 || (d && !d->is_bidir())))
                dump_vhdl_instance_port_signal(out, e, false);
            if (e->is_input() && e->get_connection_level() == level) {
                if (d) {
                    if (vhdl_input_reads_own_signal(e, d)) {
                        declare_signal(out, e->get_source_name(true), vector_suffix(w));
                        std::string gate = d->get_source_name(true);
                        // Several inputs may read one gate, so its signal is declared on first
                        // sight and remembered by name. The entry also tells
                        // dump_vhdl_subdesign_connection that the gate's assignment is still to be
                        // written, so the declarations must run first with the same map.
                        if (d->is_logic() && !d->need_to_create_vhdl_loop() && !signals.count(gate)) {
                            declare_signal(out, gate, vector_suffix(d->get_width()));
                            signals[gate] = gate;
                        }
                    }
                } else if (e->is_driven_by_constant()) {
                    if (m_array_width >= 1 || w >= 2)
                        declare_signal(out, e->get_source_name(true), vector_suffix(w));
                    // Constants of at most one bit use a signal named by constant_signal_name,
                    // declared once per name and shared by the inputs that map to it. Its shape
                    // follows the width: a one-element vector for width 1, a scalar for width 0.
                    if (w <= 1) {
                        std::string name = constant_signal_name(e);
                        if (!signals.count(name)) {
                            declare_signal(out, name, w > 0 ? "_VECTOR (0 DOWNTO 0)" : "");
                            signals[name] = name;
                        }
                    }
                }
            }
            if (vhdl_input_has_2d_signal(e)) {
                int n = w > 0 ? w : 1;
                int m = vhdl_2d_width(e);
                const char *type =
                    nbl_equal_nocase(m_vhdl_library, "morvane_pm.morvane_pm_components") ? "MORVANE_PM_LOGIC_2D"
                                                                                           : "STD_LOGIC_2D";
                // The first index counts words and the second counts bits within a word. A port of
                // width 12 with a 2D width of 4 gives (2 DOWNTO 0, 3 DOWNTO 0).
                out << "\t SIGNAL  " << e->get_source_name(true) << "_2d\t:\t" << type << "(" << n / m - 1
                    << " DOWNTO 0, " << m - 1 << " DOWNTO 0);\n";
            }
            if (is_loop_node_at_vhdl_subdesign(e, level))
                declare_signal(out, e->get_source_name(true), vector_suffix(w));
        }
    }
    if (uses_custom_vhdl_output() && m_heterogeneous_array) {
        for (int i = 0; i < m_array_width; ++i) {
            NBL_GENERATOR *slice = get_array_slice(i);
            // get_array_slice may hand back this very object; without the check the call would
            // recurse into itself without end.
            if (slice != this)
                slice->dump_vhdl_wires(out, level, signals);
        }
    } else if (uses_custom_vhdl_output() && m_custom_subdesign_insert) {
        dump_vhdl_custom_wires(out);
        for (NBL_PORT *port : ports_of(*this))
            if (port->port_has_wire_in_custom_vhdl(level))
                declare_signal(out, port->get_source_name(true),
                               "_VECTOR (" + std::to_string(port->get_width() > 0 ? port->get_width() - 1 : 0) +
                                   " DOWNTO 0)");
    }
}

// ---------------------------------------------------------------------------
// Statements

// The assignment of a sub-design input (or locked bidirectional port) from
// its driver; a narrower driver is repeated across the port, bit i taking
// driver bit i mod the driver's bus width, as in the Verilog replication.
void NBL_GENERATOR::dump_vhdl_loop_assignment(std::ostream &out, NBL_GENERATOR *level, NBL_PORT *port,
                                              NBL_PORT *driver)
{
    int bp = port->get_bus_width();
    int bd = driver->get_bus_width();
    std::string label;
    // Equal bus widths allow one whole assignment; otherwise a generate loop writes bit by bit.
    // With a port of 8 bits and a driver of 2, i runs from 0 to 7 and bit 5 takes driver bit 5 MOD
    // 2 = 1.
    if (bd != bp) {
        label = level->generate_loop_name();
        out << "\t" << label << " : FOR i IN 0 TO " << bp - 1 << " GENERATE\n";
        out << "\t\t" << port->get_source_name(true) << "(i) <= ";
    } else {
        out << "\t" << port->get_source_name(true);
        if (port->get_width() == 1 && concat_needs_zero_index(driver))
            out << "(0)";
        out << " <= ";
    }
    // A driver that needs a loop is read through its own signal. An input port of the enclosing
    // level is the exception and is described in the usual way.
    if (driver->need_to_create_vhdl_loop() && !(driver->is_input() && driver->get_parent() == level))
        out << driver->get_source_name(true);
    else
        driver->dump_port_description(out, level, false, port);
    if (bd != bp) {
        // A one-bit driver is repeated without MOD. It takes the index (0) only when its width is
        // 1, that is, a one-element vector; a width of 0 is a scalar, which cannot be indexed.
        if (bd != 1)
            out << "(i MOD " << bd << ") ";
        else if (driver->get_width() == 1)
            out << "(0)";
    }
    out << ";\n";
    if (bd != bp)
        out << "\tEND GENERATE " << label << ";\n";
}

// The signal of a range or concatenation node of this sub-design.
void NBL_GENERATOR::dump_vhdl_node_assignment(std::ostream &out, NBL_GENERATOR *level, NBL_PORT *node)
{
    // A gate writes its whole statement itself, target included, so nothing may be written to the
    // stream before this call.
    if (node->is_logic()) {
        static_cast<NBL_PORT_LOGIC *>(node)->dump_vhdl_for_generate_loop(out, level);
        return;
    }
    out << "\t" << node->get_source_name(true);
    if (node->get_width() == 1 &&
        (node->is_range_port() ||
         (node->is_concat_port() && static_cast<NBL_PORT_CONCAT *>(node)->get_elements_width() == 0)))
        out << "(0)";
    out << " <= ";
    node->dump_port_description(out, level, false, nullptr);
    out << ";\n";
}

void NBL_GENERATOR::dump_vhdl_subdesign_connection(NBL_GENERATOR *level, std::ostream &out, VHDL_NAME_MAP &signals)
{
    // In custom insert mode the sub-design supplies its own text, so none of the ordinary
    // assignments below apply and both paths return early. A heterogeneous array only passes the
    // call on to its slices.
    if (m_custom_subdesign_insert) {
        if (m_heterogeneous_array) {
            for (int i = 0; i < m_array_width; ++i) {
                NBL_GENERATOR *slice = get_array_slice(i);
                if (slice != this)
                    slice->dump_vhdl_subdesign_connection(level, out, signals);
            }
            return;
        }
        dump_vhdl_custom_output(out, level);
        for (NBL_PORT *p : ports_of(*this)) {
            if (!p->port_has_wire_in_custom_vhdl(level))
                continue;
            if (p->is_logic() || !p->is_concat_port()) {
                dump_vhdl_node_assignment(out, level, p);
                continue;
            }
            out << "\t" << p->get_source_name(true);
            if (p->get_width() == 1) {
                NBL_PORT_CONCAT *concat = static_cast<NBL_PORT_CONCAT *>(p);
                int e = concat->get_elements_width();
                if (e == 0 || (e == 1 && concat->need_index()))
                    out << "(0)";
            }
            out << " <= ";
            p->dump_port_description(out, level, false, nullptr);
            out << ";\n";
        }
        return;
    }
    for (NBL_PORT *p : ports_of(*this)) {
        NBL_PORT *d = p->get_driver();
        bool here = p->get_connection_level() == level;
        int w = p->get_width();
        if (is_loop_node_at_vhdl_subdesign(p, level))
            dump_vhdl_node_assignment(out, level, p);
        if (p->is_bidir() && here) {
            // Lock state 1 makes the port behave like an input, assigned from its driver or
            // constant. Otherwise an assignment is written only for a driver that is neither
            // bidirectional nor a range of a bidirectional port, as those are joined in the port
            // map.
            if (d && lock_state(p) == 1) {
                dump_vhdl_loop_assignment(out, level, p, d);
            } else if (p->is_driven_by_constant() && lock_state(p) == 1) {
                out << "\t" << p->get_source_name(true) << " <= " << vhdl_constant_literal(p) << ";\n";
            } else if (d && !d->is_bidir() && !is_range_of_bidir(d)) {
                out << "\t" << p->get_source_name(true);
                if (w == 1 && d->is_range_port())
                    out << "(0)";
                out << " <= ";
                d->dump_port_description(out, level, false, nullptr);
                if (p->get_original_width() != d->get_width() && d->get_width() == 1 &&
                    p->get_original_width() == 0 && m_array_width == 1 && d->is_simple_port())
                    out << "(0)";
                out << ";\n";
            }
        }
        if (!p->is_input() || !here)
            continue;
        // The order matters: a port that needs a loop may also have a gate or concatenation as its
        // driver, and must take the loop form. Single-bit constants outside an array fall through,
        // since the port map names their shared signal.
        if (d && p->need_to_create_vhdl_loop()) {
            dump_vhdl_loop_assignment(out, level, p, d);
        } else if (p->is_driven_by_constant() && (m_array_width > 1 || w > 1)) {
            out << "\t" << p->get_source_name(true) << " <= " << vhdl_constant_literal(p) << ";\n";
        } else if (d && vhdl_input_reads_own_signal(p, d)) {
            if (d->is_concat_port()) {
                out << "\t" << p->get_source_name(true);
                if (w == 1 && concat_needs_zero_index(d))
                    out << "(0)";
                out << " <= ";
                d->dump_port_description(out, level, false, p);
                out << ";\n";
            } else {
                int wd = d->get_width();
                std::string gate = d->get_source_name(true);
                // The widths differ here when a scalar meets a one-element vector. With port width
                // 1 and gate width 0 the text is port(0) <= gate; with 0 and 1 it is port <=
                // gate(0).
                out << "\t" << p->get_source_name(true) << (wd != w && w == 1 ? "(0)" : "") << " <= " << gate
                    << (wd != w && wd == 1 ? "(0)" : "") << ";\n";
                // A gate read by several inputs is written once.
                if (!d->need_to_create_vhdl_loop() && signals.count(gate)) {
                    static_cast<NBL_PORT_LOGIC *>(d)->dump_vhdl_for_generate_loop(out, level);
                    // Erasing the name marks the gate as written, so the next input that reads it
                    // adds only its own assignment and the gate signal does not get a second
                    // driver.
                    signals.erase(gate);
                }
            }
        }
        if (vhdl_input_has_2d_signal(p)) {
            int m = vhdl_2d_width(p);
            std::string outer = level->generate_loop_name();
            std::string inner = level->generate_loop_name();
            // The loops unpack the flat bus row by row. With 12 bits and m = 4, i runs from 0 to 2
            // and j from 0 to 3, and element (1, 2) takes bit 1*4+2 = 6.
            out << "\t" << outer << " : FOR i IN 0 TO " << p->get_bus_width() / m - 1 << " GENERATE\n";
            out << "\t\t" << inner << " : FOR j IN 0 TO " << m - 1 << " GENERATE\n";
            out << "\t\t\t" << p->get_source_name(true) << "_2d(i, j) <= ";
            // A simple driver is read directly because its name can take the index. A gate, range
            // or concatenation is an expression, so the port's own signal is indexed instead, as
            // it is for a constant, which has no driver.
            if (d && d->is_simple_port())
                d->dump_port_description(out, level, false, nullptr);
            else
                out << p->get_source_name(true);
            out << "(i*" << m << "+j);\n";
            out << "\t\tEND GENERATE " << inner << ";\n";
            out << "\tEND GENERATE " << outer << ";\n";
        }
    }
    dump_vhdl_array_instances(out, level, signals);
}

// One instance statement of a sub-design that is not an array.
void NBL_GENERATOR::dump_vhdl_instance(std::ostream &out, NBL_GENERATOR *level)
{
    int n = m_array_width;
    NBL_GENERATOR *slice0 = n == 1 ? get_array_slice(0) : this;
    // The bare entity name makes this a component instantiation, so the name must be visible
    // through a COMPONENT declaration or a package named in a USE clause.
    out << "\t" << m_instance_name << " :  " << get_entity_name() << std::endl;
    if (m_vhdl_primitive || (m_primitive && is_off(option_value(&NBL_OPTION_PARAMETERS::m_tzl_vhdl_wrappers))))
        (slice0 != this && slice0->is_heterogeneous_element() ? slice0 : this)
            ->dump_vhdl_parameter_mappings_for_wrapper(out);
    out << "\t  PORT MAP ( " << std::endl;
    PORT_MAP entries(out);
    for (NBL_PORT *p : ports_of(*this)) {
        // In an array of one element the connection may sit on slice 0 instead of the array. A
        // port unused here is replaced by the slice's port of the same name, and left out if there
        // is none.
        if (n == 1 && (p->is_input() || p->is_output()) && !p->check_is_used_flag()) {
            p = slice0 != this ? slice0->get_port_object(p->get_name()) : nullptr;
            if (!p)
                continue;
        }
        NBL_PORT *d = p->get_driver();
        int w = p->get_width();
        int declared = p->get_original_width();
        if (p->is_input() && p->is_used() && (d || p->is_driven_by_constant())) {
            bool shaped_2d = m_primitive && (p->get_2d_width() >= 1 || has_text(width_2d_parameter_name_vhdl_subdesign(p)));
            if (vhdl_input_has_2d_signal(p)) {
                entries.next() << "\t\t" << p->get_vhdl_name() << " => " << p->get_source_name(true) << "_2d";
            } else if (p->is_driven_by_constant()) {
                std::ostream &entry = entries.next() << "\t\t" << p->get_vhdl_name() << " => ";
                // The shared constant signal is a vector when the width is 1, so a port declared
                // scalar on a one-element array must take its element (0).
                if (w < 2) {
                    entry << constant_signal_name(p);
                    if (w == 1 && declared == 0 && n == 1)
                        entry << "(0)";
                } else {
                    entry << p->get_source_name(true) << (shaped_2d ? "_2d" : "");
                }
            } else if (p->get_connection_level() == level && vhdl_input_reads_own_signal(p, d)) {
                std::ostream &entry = entries.next() << "\t\t" << p->get_vhdl_name() << " => "
                                                     << p->get_source_name(true) << (shaped_2d ? "_2d" : "");
                if (((d->need_to_create_vhdl_loop() || p->need_to_create_vhdl_loop()) && w > 0 && declared == 0) ||
                    ((d->is_logic() || d->is_concat_port()) && n == 1 && declared == 0 && w == 1))
                    entry << "(0)";
            } else if (level->is_child_of_subdesign(d)) {
                int wd = d->get_width();
                if (declared != wd && wd < declared) {
                    // The driver is narrower than the formal, so the index goes on the formal
                    // side: a scalar driver on a port declared with width 1 is written as P(0) =>
                    // signal.
                    entries.next() << "\t\t" << p->get_vhdl_name() << "(0) => ";
                    d->dump_port_description(out, level, false, p);
                } else if (declared != wd) {
                    NBL_GENERATOR *g = d->get_parent();
                    // No index is requested when the driver is declared scalar, is not an array
                    // wire and belongs to a one-element array without custom output.
                    // dump_vhdl_instance_port_signal declares such a signal as a plain STD_LOGIC,
                    // which has no elements to pick.
                    bool indexed = !(d->get_original_width() == 0 && !d->is_vhdl_array_wire() && g &&
                                     !g->uses_custom_vhdl_output() && g->get_array_width() == 1);
                    entries.next() << "\t\t" << p->get_vhdl_name() << " => ";
                    d->dump_port_description(out, level, indexed, p);
                    if (d->get_original_width() == 1 && declared == 0 && g && g->get_slice_index() < 0 &&
                        g != level && d->is_output() && !indexed)
                        out << "(0)";
                } else {
                    entries.next() << "\t\t" << p->get_vhdl_name() << " => ";
                    d->dump_port_description(out, level, false, p);
                }
            } else {
                entries.next() << "\t\t" << p->get_vhdl_name() << " => ";
                level->report_invalid_driver(p, d);
            }
        } else if (p->is_output() && p->is_used()) {
            // The (0) mirrors the declaration: an array wire on a port declared scalar has a
            // one-element vector as its signal, while the formal takes a single bit.
            entries.next() << "\t\t" << p->get_vhdl_name() << " => " << p->get_source_name(true)
                           << (p->is_vhdl_array_wire() && declared == 0 ? "(0)" : "");
        } else if (p->is_bidir() && p->is_used()) {
            NBL_PORT_BIDIR *b = static_cast<NBL_PORT_BIDIR *>(p);
            int lock = b->is_locked_bidir_port();
            std::ostream &entry = entries.next() << "\t\t" << p->get_vhdl_name() << " => ";
            if (lock == 2 || (lock == 0 && d) || is_range_of_bidir(d)) {
                // A bidirectional driver has to be joined directly in the port map, because a
                // signal assignment would carry values one way only. Any other driver reaches the
                // port through the port's own signal, assigned in dump_vhdl_subdesign_connection.
                if ((d && d->is_bidir()) || lock == 2 || is_range_of_bidir(d))
                    b->dump_special_driver_description(out, level, -1);
                else
                    entry << p->get_source_name(true);
            } else {
                entry << p->get_source_name(true) << (p->is_vhdl_array_wire() && declared == 0 ? "(0)" : "");
            }
        }
    }
    out << "\n\t  );\n";
}
