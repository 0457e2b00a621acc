// VHDL of generator arrays: the signals of slice ports, the components of
// an array whose slices differ, and the instances: one generate loop for
// an array of like slices, or one instance per slice (the unrolled loop).
#include <ostream>
#include <string>
#include <vector>

#include "mlib_integer.h"
#include "nbl_concat.h"
#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_param_array.h"
#include "nbl_port.h"
#include "nbl_range.h"
#include "nbl_vector.h"
#include "nbl_writer_util.h"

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

// The head of an array component's GENERIC section.
const char *const ARRAY_GENERIC_HEAD = "\t  GENERIC \n\t (\n";

// An output of a slice of an array that is a sub-design of level: slices
// chained one to the next (the carry of slice i - 1 into slice i) read the
// signal that level declares for that output.
bool is_slice_output_at(NBL_GENERATOR *level, NBL_PORT *driver)
{
    // Tolerates a null driver, and a driver whose generator is no slice: a negative slice index
    // leaves array null, so the answer is false and the caller goes on to its next case.
    NBL_GENERATOR *owner = driver ? driver->get_parent() : nullptr;
    NBL_GENERATOR *array = owner && owner->get_slice_index() >= 0 ? owner->get_array_parent() : nullptr;
    return driver && driver->is_output() && array && array->get_parent() == level;
}

// dump_vhdl_wires_for_slice declares the signals of these nodes and dump_vhdl_for_loop_for_slices
// assigns them. Both ask this one test, so that a declared signal also gets its assignment; a
// condition added in just one of them would break the pair.
bool is_loop_node_at(NBL_PORT *port, NBL_GENERATOR *level)
{
    return !port->is_simple_port() && port->need_to_create_vhdl_loop() && port->get_connection_level() == level;
}

// The constant signal of a narrow constant input, declared once per
// architecture.
void declare_constant_signal(std::ostream &out, NBL_PORT *port, NBL_GENERATOR::VHDL_NAME_MAP &signals)
{
    // The map is passed from call to call, so two inputs that yield the same constant name share
    // the first declaration. A second SIGNAL of that name in one architecture would not compile.
    std::string name = constant_signal_name(port);
    if (signals.count(name))
        return;
    // Width 0 is a scalar and declares plain STD_LOGIC; width 1 is a one-element vector, which
    // VHDL treats as a different type.
    declare_signal(out, name, port->get_width() > 0 ? "_VECTOR (0 DOWNTO 0)" : "");
    signals[name] = name;
}

// Bits of slice i inside a generate loop over i, and in the instance of
// slice i, for a port of declared width d.
std::string loop_suffix(int d)
{
    // Widths 0 and 1 both take one bit per slice, hence a plain index. A port of width 8 gives
    // "(i*8+7 DOWNTO i*8)", with i left as the VHDL loop variable.
    if (d < 2)
        return "(i)";
    return "(i*" + std::to_string(d) + "+" + std::to_string(d - 1) + " DOWNTO i*" + std::to_string(d) + ")";
}

// Has to select the same bits as loop_suffix, with the slice number worked out here: d = 8 and i =
// 2 give 8*3-1 = 23 and 8*2 = 16, so "(23 DOWNTO 16)".
std::string slice_suffix(int d, int i)
{
    if (d < 2)
        return "(" + std::to_string(i) + ")";
    return "(" + std::to_string(d * (i + 1) - 1) + " DOWNTO " + std::to_string(d * i) + ")";
}

}  // namespace

// ---------------------------------------------------------------------------
// Signals

void NBL_GENERATOR::decide_vhdl_unrolled_loop(NBL_GENERATOR *level)
{
    // Looks for simple ports that the master leaves unused but a slice uses. The flag is set here
    // and not cleared, so one such port is enough to give the array one instance per slice in
    // dump_vhdl_array_instances.
    if (!m_master_array)
        return;
    for (NBL_PORT *q : ports_of(*this)) {
        if (!q->is_simple_port() || q->check_is_used_flag())
            continue;
        for (int i = 0; i < m_array_width; ++i) {
            NBL_GENERATOR *slice = get_array_slice(i);
            // get_array_slice can hand back this generator itself. Such a position has no ports
            // apart from the master's, so it is passed over, as in the other loops over slices.
            NBL_PORT *p = slice == this ? nullptr : slice->get_port_object(q->get_name());
            if (!p || !p->check_is_used_flag())
                continue;
            // An output or bidir counts wherever it is connected; an input counts only if its
            // connection belongs to level, since that is where its signal would be read.
            if (q->is_output() || q->is_bidir() || (q->is_input() && p->get_connection_level() == level))
                set_vhdl_unroll_loop();
        }
    }
}

// Called for one master port e at a time; does nothing if the master uses e itself. Otherwise the
// ports of the same name in the slices get signals of their own, and the array is marked for
// unrolling along the way, so this has to run before dump_vhdl_array_instances reads the mark.
void NBL_GENERATOR::dump_vhdl_slice_port_signals(std::ostream &out, NBL_GENERATOR *level, NBL_PORT *e,
                                                 VHDL_NAME_MAP &signals)
{
    if (!m_master_array || e->check_is_used_flag() || !e->is_simple_port() || e->is_wire())
        return;
    for (int i = 0; i < m_array_width; ++i) {
        NBL_GENERATOR *slice = get_array_slice(i);
        NBL_PORT *p = slice == this ? nullptr : slice->get_port_object(e->get_name());
        if (!p || !p->check_is_used_flag())
            continue;
        if (e->is_output() || e->is_bidir()) {
            if (e->is_output()) {
                out << "\t SIGNAL  " << p->get_source_name(true) << "\t:\tSTD_LOGIC" << vector_suffix(p->get_width());
                // A value of -1 means that the output starts without an initial value. Otherwise
                // the digit is written as '1' for a scalar and as (OTHERS => '1') for a vector of
                // any length.
                int value = uses_custom_vhdl_output() ? get_custom_vhdl_initial_value(p->get_name()) : -1;
                if (value != -1) {
                    std::string literal = p->get_width() < 1 ? "'" + std::to_string(value) + "'"
                                                             : "(OTHERS => '" + std::to_string(value) + "')";
                    // Outside simulate mode the initial value stands between translate_off and
                    // translate_on, so that synthesis skips it while a simulator still reads it.
                    if (is_simulate_mode())
                        out << " := " << literal;
                    else
                        out << "\n\t -- synopsys translate_off\n\t\t\t := " << literal
                            << "\n\t -- synopsys translate_on\n\t ";
                }
                // The semicolon comes after translate_on on purpose: inside the skipped region it
                // would be lost to synthesis and the declaration would stay open.
                out << ";\n";
            } else if (lock_state(p) == 1) {
                // Among the bidirs, lock state 1 is the one that gets a signal here. The unroll
                // mark below is set for the others as well.
                declare_signal(out, p->get_source_name(true), vector_suffix(p->get_width()));
            }
            // The generate loop takes its port map from the master's ports alone, so a port that
            // matters just to a slice needs the unrolled form.
            set_vhdl_unroll_loop();
            continue;
        }
        if (p->get_connection_level() != level)
            continue;
        // Set before the driver is looked at: an input without a driver object still unrolls the
        // array, though no signal is declared for it here. Signals for constant inputs come from
        // dump_vhdl_wires_for_slice.
        set_vhdl_unroll_loop();
        NBL_PORT *d = p->get_driver();
        if (!d)
            continue;
        // The slice's own loop flag as well: its assignment reads this signal.
        if (d->need_to_create_vhdl_loop() || e->need_to_create_vhdl_loop() || p->need_to_create_vhdl_loop()) {
            declare_signal(out, p->get_source_name(true), vector_suffix(p->get_width()));
        } else if ((d->is_concat_port() || d->is_logic()) && slice->has_disabled_vhdl_concat_wires()) {
            declare_signal(out, p->get_source_name(true), vector_suffix(p->get_width()));
            // One gate may feed inputs of several slices, so its own signal is declared for the
            // first of them and found in the map by the rest.
            std::string gate = d->get_source_name(true);
            if (d->is_logic() && !signals.count(gate)) {
                declare_signal(out, gate, vector_suffix(d->get_width()));
                // The entry also marks the gate as declared but not yet assigned.
                // dump_vhdl_for_loop_for_slices looks it up, writes the gate's logic and erases
                // it, so the same map has to reach that step.
                signals[gate] = gate;
            }
        }
    }
}

// Called on a slice to declare what its statements at level need besides the port signals: the
// expression nodes that become signals, and the constants on its inputs.
void NBL_GENERATOR::dump_vhdl_wires_for_slice(std::ostream &out, NBL_GENERATOR *level, VHDL_NAME_MAP &signals)
{
    for (NBL_PORT *k : ports_of(*this)) {
        if (is_loop_node_at(k, level)) {
            declare_signal(out, k->get_source_name(true), vector_suffix(k->get_width()));
        } else if (k->is_input() && k->get_connection_level() == level && k->is_driven_by_constant()) {
            // From width 2 up a constant has a signal under the port's own name; narrower ones
            // share a signal named after the constant. The assignment in
            // dump_vhdl_for_loop_for_slices and the port map in dump_vhdl_slice_instance split at
            // the same width, so the three must change together.
            if (k->get_width() >= 2)
                declare_signal(out, k->get_source_name(true), vector_suffix(k->get_width()));
            else
                declare_constant_signal(out, k, signals);
        }
    }
}

// ---------------------------------------------------------------------------
// Components

void NBL_GENERATOR::dump_vhdl_port_section_for_arrays(std::ostream &out)
{
    // With a single slice, or without a master array, there is nothing to merge and the ordinary
    // wrapper section fits.
    if (!m_master_array || m_array_width <= 1) {
        dump_vhdl_port_section_for_wrapper(out);
        return;
    }
    out << "\t PORT\n\t ( " << std::endl;
    // Separators are written ahead of an entry, not after it, because VHDL allows no semicolon
    // after the last port.
    bool first = true;
    for (NBL_PORT *p : ports_of(*this)) {
        const char *mode = nullptr;
        const char *w_name = nullptr;
        const char *w2_name = nullptr;
        // A used input with neither a driver nor a constant is left out of the component. The port
        // maps below skip it by the same condition, so the two agree.
        if (p->is_input() && p->is_used() && (p->get_driver() || p->is_driven_by_constant())) {
            mode = "IN";
            w_name = static_cast<NBL_PORT_INPUT *>(p)->get_width_parameter_name();
            w2_name = static_cast<NBL_PORT_INPUT *>(p)->get_2d_width_parameter_name();
        } else if (p->is_output() && p->is_used()) {
            mode = "OUT";
            w_name = static_cast<NBL_PORT_OUTPUT *>(p)->get_width_parameter_name();
            w2_name = static_cast<NBL_PORT_OUTPUT *>(p)->get_2d_width_parameter_name();
        } else if (p->is_bidir() && p->is_used()) {
            mode = "INOUT";
            w_name = static_cast<NBL_PORT_BIDIR *>(p)->get_width_parameter_name();
            w2_name = static_cast<NBL_PORT_BIDIR *>(p)->get_2d_width_parameter_name();
        } else {
            continue;
        }
        if (!first)
            out << ";\n";
        first = false;
        // The component describes one slice, so the declared width counts and not the width across
        // the array. Width 8 gives "(7 DOWNTO 0)", 1 gives "(0 DOWNTO 0)", and 0 gives a scalar. A
        // width parameter name takes precedence over the number.
        int w = p->get_original_width();
        // Both names are needed for a two-dimensional port; with the first alone the port is an
        // ordinary vector.
        bool two_d = has_text(w_name) && has_text(w2_name);
        out << "\t\t" << p->get_vhdl_name();
        if (two_d)
            out << "\t:\t" << mode << " STD_LOGIC_2D(" << w_name << "-1 DOWNTO 0, " << w2_name << "-1 DOWNTO 0)";
        else if (has_text(w_name))
            out << "\t:\t" << mode << " STD_LOGIC_VECTOR(" << w_name << "-1 DOWNTO 0)";
        else if (w <= 0)
            out << "\t:\t" << mode << "  STD_LOGIC";
        else
            out << "\t:\t" << mode << "  STD_LOGIC_VECTOR(" << w - 1 << " DOWNTO 0)";
        // Just inputs carry a default. Here -1 stands for none and 2 for high impedance, written
        // as Z.
        int v = p->is_input() ? p->get_default_value() : -1;
        if (v != -1) {
            out << " := " << (two_d ? "(OTHERS => " : "");
            std::string digit = v == 2 ? "Z" : std::to_string(v);
            // A port sized by a parameter is a vector even if its numeric width is 0, so it needs
            // the aggregate. For two dimensions the aggregates nest: "(OTHERS => (OTHERS =>
            // '0'))".
            if (w <= 0 && !two_d && !has_text(w_name))
                out << "'" << digit << "'";
            else
                out << "(OTHERS => '" << digit << "')";
            out << (two_d ? ")" : "");
        }
    }
    out << "\n\t ); " << std::endl;
}

// A parameter array in the array GENERIC section, from this generator's
// array of the name and the slices' arrays that are used: a true VHDL array
// is one generic, declared by the first of them; otherwise each element that
// any of them uses is a generic of its own, declared once.
bool NBL_GENERATOR::dump_vhdl_array_parameter_generics(std::ostream &out, NBL_PARAMETER_ARRAY *own, bool opened)
{
    // The order matters for a true VHDL array, where the first user supplies the declaration: this
    // generator's array comes first if it is used, then the slices by rising index.
    std::vector<NBL_PARAMETER_ARRAY *> users;
    if (own->is_used())
        users.push_back(own);
    for (int i = 0; i < m_array_width; ++i) {
        NBL_GENERATOR *slice = get_array_slice(i);
        NBL_PARAMETER_ARRAY *array = slice == this ? nullptr : slice->get_parameter_array_object(own->get_name());
        if (array && array->is_used())
            users.push_back(array);
    }
    // Hands back the caller's state untouched, so that the next entry still knows whether the
    // section head has been written.
    if (users.empty())
        return opened;
    if (has_true_vhdl_parameter_array())
        return users.front()->dump_vhdl_generic_declaration(out, opened, false, ARRAY_GENERIC_HEAD);
    // Shared by all the users in the loop below, so an element that two slices both use is
    // declared by the first and skipped by the second.
    VHDL_NAME_MAP declared;
    for (NBL_PARAMETER_ARRAY *array : users)
        opened = array->dump_vhdl_generic_declaration_for_arrays(out, opened, declared, ARRAY_GENERIC_HEAD);
    return opened;
}

// One component serves the whole array, so its generics are gathered from the master and the
// slices together: a parameter that the master leaves unused is still declared if a slice needs
// it. Names, types and defaults are taken from the master's parameter.
void NBL_GENERATOR::dump_vhdl_generic_section_for_hetero_arrays(std::ostream &out)
{
    bool opened = false;
    bool hint_seen = false;
    // Starts an entry: the section head before the first one, a separator before later ones. If
    // nothing qualifies, neither head nor closing bracket is written, since VHDL does not accept
    // an empty GENERIC list.
    auto entry = [&]() -> std::ostream & {
        out << (opened ? ";\n" : ARRAY_GENERIC_HEAD);
        opened = true;
        return out;
    };
    for (auto &item : get_element_registry()) {
        if (item.second && item.second->is_parameter_array()) {
            // Array parameters write their own head and separators, so the state goes in and comes
            // back; dropping the result could open the section twice.
            opened = dump_vhdl_array_parameter_generics(out, static_cast<NBL_PARAMETER_ARRAY *>(item.second), opened);
            continue;
        }
        if (!item.second || !item.second->is_parameter())
            continue;
        NBL_PARAMETER *e = static_cast<NBL_PARAMETER *>(item.second);
        bool hint_name = nbl_equal_nocase(e->get_name(), "lpm_hint");
        bool declared = false;
        if (e->is_integer_parameter() || e->is_string_parameter()) {
            bool is_string = e->is_string_parameter();
            if (e->is_used()) {
                // A hint is not declared where it is found. It is only noted, and one lpm_hint
                // generic is written after the loop, however many parameters or slices carry one.
                if (e->is_lpm_hint() || (is_string && hint_name))
                    hint_seen = true;
                else
                    declared = true;
            } else {
                for (int i = 0; i < m_array_width && !declared; ++i) {
                    NBL_GENERATOR *slice = get_array_slice(i);
                    NBL_PARAMETER *sp = slice == this ? nullptr : slice->get_parameter_object(e->get_name());
                    if (!sp)
                        continue;
                    // An integer assigned an expression has no value to
                    // read here: it is assigned all the same.
                    bool qualifies = is_string ? sp->is_used()
                                               : sp->is_integer_parameter() &&
                                                     (sp->uses_expr_assignment() ||
                                                      static_cast<NBL_PARAMETER_INTEGER *>(sp)->get_value(true) > 0);
                    // A string qualifies by its used flag, an integer by its value: in a slice, an
                    // integer of 0 without an expression does not bring about a declaration, while
                    // a value of 4 does.
                    if (!qualifies)
                        continue;
                    if (sp->is_lpm_hint() || (is_string && hint_name)) {
                        hint_seen = true;
                        break;
                    }
                    declared = true;
                }
            }
        } else if (e->is_vector_parameter()) {
            // The master's own use settles it at once; otherwise the loop stops at the first slice
            // that uses the vector.
            declared = e->is_used();
            for (int i = 0; i < m_array_width && !declared; ++i) {
                NBL_GENERATOR *slice = get_array_slice(i);
                NBL_PARAMETER *sp = slice == this ? nullptr : slice->get_parameter_object(e->get_name());
                declared = sp && sp->is_used();
            }
        }
        // The master's parameter can still keep itself out of the declaration, even if a slice
        // uses it. This has to come before entry(), which would already have written a separator.
        if (!declared || !e->is_included_in_declaration())
            continue;
        entry() << "\t\t" << e->get_name() << "\t:\t";
        if (e->is_integer_parameter()) {
            NBL_PARAMETER_INTEGER *ip = static_cast<NBL_PARAMETER_INTEGER *>(e);
            // A negative default means none. An integer passed on as a string keeps its digits in
            // quotes, so 8 becomes := "8" for STRING and := 8 for NATURAL.
            int def = ip->get_default_value();
            if (ip->is_output_as_string_parameter()) {
                out << "STRING";
                if (def >= 0)
                    out << " := \"" << def << "\"";
            } else {
                out << "NATURAL";
                if (def >= 0)
                    out << " := " << def;
            }
        } else if (e->is_string_parameter()) {
            std::string def = static_cast<NBL_PARAMETER_STRING *>(e)->get_default_value();
            out << "STRING";
            if (!def.empty())
                out << " := \"" << def << "\"";
        } else {
            NBL_PARAMETER_VECTOR *vp = static_cast<NBL_PARAMETER_VECTOR *>(e);
            // May be null, in which case the generic is declared without a default. A BIT_VECTOR
            // default is written in hexadecimal, a STD_LOGIC_VECTOR default as binary digits.
            MLIB_UINTEGER *def = vp->get_default_value();
            if (vp->is_vhdl_bit_vector()) {
                out << "BIT_VECTOR";
                if (def)
                    out << " :=X\"" << (def->is_zero() ? std::string("0") : std::string(def->as_hex_string()))
                        << "\"";
            } else {
                out << "STD_LOGIC_VECTOR(" << vp->get_width() - 1 << " DOWNTO 0)";
                if (def)
                    out << " := \"" << def->as_bin_string() << "\"";
            }
        }
    }
    // Runs through entry() like the rest, so a hint that is the sole generic still opens the
    // section.
    if (hint_seen)
        entry() << "\t\tlpm_hint\t:\tSTRING := \"UNUSED\"";
    if (opened)
        out << "\n\t  );\n";
}

// Returns true if the master's own component is still needed and left to the caller, false if this
// call has dealt with all of them. Both maps carry over between calls: components holds the
// entities already declared, and types is replaced by the result of each type declaration step.
bool NBL_GENERATOR::dump_vhdl_component_section_for_hetero_arrays(std::ostream &out, VHDL_NAME_MAP &components,
                                                                 VHDL_NAME_MAP &types)
{
    if (m_vhdl_primitive || (m_primitive && is_off(option_value(&NBL_OPTION_PARAMETERS::m_tzl_vhdl_wrappers)))) {
        // Types go out ahead of the component, because its declaration may name them and VHDL
        // needs a type declared before its use.
        types = dump_vhdl_array_type_declarations(out, types);
        std::string entity = get_entity_name();
        if (components.count(entity))
            return false;
        out << "\t COMPONENT  " << entity << "\n";
        dump_vhdl_generic_section_for_hetero_arrays(out);
        dump_vhdl_port_section_for_arrays(out);
        out << "\t END COMPONENT;\n";
        components[entity] = entity;
        return false;
    }
    bool master_needed = false;
    // Worked out once before the loop, as it is compared with the header of one slice after
    // another.
    std::string own_header = dump_header(false);
    for (int i = 0; i < m_array_width; ++i) {
        NBL_GENERATOR *slice = get_array_slice(i);
        // A slice with the master's header can be an instance of the master's entity.
        // dump_vhdl_slice_instance picks the entity by the opposite test; if the two drift apart,
        // an instance could name an entity whose component was not declared.
        if (slice == this ||
            (!slice->is_heterogeneous_element() && nbl_equal_nocase(slice->dump_header(false), own_header))) {
            master_needed = true;
            continue;
        }
        types = slice->dump_vhdl_array_type_declarations(out, types);
        std::string entity = slice->get_entity_name();
        // Slices that differ from the master may still share an entity among themselves; the first
        // one declares it.
        if (components.count(entity))
            continue;
        out << "\t COMPONENT  " << entity << "\n";
        slice->dump_vhdl_port_section_for_wrapper(out);
        out << "\t END COMPONENT;\n";
        components[entity] = entity;
    }
    return master_needed;
}

// ---------------------------------------------------------------------------
// Statements

void NBL_GENERATOR::dump_vhdl_for_loop_for_slices(std::ostream &out, NBL_GENERATOR *level, bool with_inputs,
                                                  VHDL_NAME_MAP &signals)
{
    // Writes the assignments for signals declared by dump_vhdl_slice_port_signals and
    // dump_vhdl_wires_for_slice. With with_inputs false, the copies of drivers into inputs marked
    // for a loop are left out, while expression nodes, wide constants and gate outputs are still
    // assigned.
    for (NBL_PORT *p : ports_of(*this)) {
        NBL_PORT *d = p->get_driver();
        bool here = p->get_connection_level() == level;
        if (is_loop_node_at(p, level)) {
            if (p->is_logic()) {
                // A logic node writes its own generate loop; for other nodes a single assignment
                // of the described expression is enough.
                static_cast<NBL_PORT_LOGIC *>(p)->dump_vhdl_for_generate_loop(out, level);
            } else {
                out << "\t\t" << p->get_source_name(true) << " <= ";
                p->dump_port_description(out, level, false, nullptr);
                out << ";\n";
            }
            continue;
        }
        if (!p->is_input() || !here)
            continue;
        if (with_inputs && d && p->need_to_create_vhdl_loop()) {
            int bp = p->get_bus_width();
            int bd = d->get_bus_width();
            std::string label;
            // Equal bus widths need one plain assignment. Otherwise the port is filled bit by bit
            // in a generate loop, whose label is kept because END GENERATE has to repeat it.
            if (bd == bp) {
                out << "\t\t" << p->get_source_name(true) << " <= ";
            } else {
                label = level->generate_loop_name();
                out << "\t" << label << " : FOR i IN 0 TO " << bp - 1 << " GENERATE\n";
                out << "\t\t" << p->get_source_name(true) << "(i) <= ";
            }
            if (d->need_to_create_vhdl_loop())
                out << d->get_source_name(true);
            else
                d->dump_port_description(out, level, false, p);
            // A narrower driver repeats across the port, as in Verilog.
            if (bd != bp) {
                // With a port of 8 bits and a driver of 3, i runs from 0 to 7 and reads driver
                // bits 0, 1, 2, 0, 1, 2, 0, 1. A one-element vector is read at (0) each time, and
                // a scalar takes no index at all.
                if (bd != 1)
                    out << "(i MOD " << bd << ") ";
                else if (d->get_width() == 1)
                    out << "(0)";
            }
            out << ";\n";
            if (bd != bp)
                out << "\tEND GENERATE " << label << ";\n";
        } else if (p->is_driven_by_constant() && p->get_width() > 1) {
            // Constants of width 0 or 1 are not assigned here, as they read the shared signal from
            // declare_constant_signal.
            out << "\t" << p->get_source_name(true) << " <= " << vhdl_constant_literal(p) << ";\n";
        } else if (d && !p->need_to_create_vhdl_loop() &&
                   (d->is_logic() || (d->is_concat_port() && nbl_writer::nbl_vhdl_expression_signals(*this)))) {
            int w = p->get_width();
            if (d->is_concat_port()) {
                NBL_PORT_CONCAT *concat = static_cast<NBL_PORT_CONCAT *>(d);
                int e = concat->get_elements_width();
                // VHDL does not assign a scalar to a one-element vector. If the concatenation
                // counts as a scalar, that is of element width 0, or width 1 made of a range port,
                // the target is its bit (0).
                out << "\t" << p->get_source_name(true)
                    << (w == 1 && (e == 0 || (e == 1 && concat->element_is_range_port(0))) ? "(0)" : "") << " <= ";
                d->dump_port_description(out, level, false, p);
                out << ";\n";
            } else {
                int wd = d->get_width();
                std::string gate = d->get_source_name(true);
                // The index goes on whichever side is the vector: port width 1 and gate width 0
                // give "port(0) <= gate", port width 0 and gate width 1 give "port <= gate(0)".
                out << "\t" << p->get_source_name(true) << (wd != w && w == 1 ? "(0)" : "") << " <= " << gate
                    << (wd != w && wd == 1 ? "(0)" : "") << ";\n";
                // The first reader of a gate writes its logic, and erasing the entry stops later
                // readers from writing it again, which would put a second driver on the signal.
                // Concurrent statements have no order in VHDL, so the logic may follow its reader.
                if (!d->need_to_create_vhdl_loop() && signals.count(gate)) {
                    static_cast<NBL_PORT_LOGIC *>(d)->dump_vhdl_for_generate_loop(out, level);
                    signals.erase(gate);
                }
            }
        }
    }
}

// Chooses the form of the instances: custom output, one instance per slice, a generate loop, or a
// single plain instance. The signals must have been declared beforehand with the same map, since
// that step may set the unroll mark and leaves the gates still to be assigned.
void NBL_GENERATOR::dump_vhdl_array_instances(std::ostream &out, NBL_GENERATOR *level, VHDL_NAME_MAP &signals)
{
    int n = m_array_width;
    if (uses_custom_vhdl_output()) {
        if (!m_master_array && !m_heterogeneous_array) {
            dump_vhdl_custom_output(out, level);
            return;
        }
        for (int i = 0; i < n; ++i) {
            NBL_GENERATOR *slice = get_array_slice(i);
            if (slice == this)
                continue;
            // Custom output replaces the instance but not the wiring, so the slice's input
            // assignments are still written.
            slice->dump_vhdl_for_loop_for_slices(out, level, true, signals);
            slice->dump_vhdl_custom_output(out, level);
        }
        return;
    }
    // In this form the slices' input signals are read by the instances, so the assignments are
    // written with inputs included, for all slices, ahead of the first instance.
    if (n > 1 && m_master_array && m_unrolled_vhdl_loop) {
        for (int i = 0; i < n; ++i) {
            NBL_GENERATOR *slice = get_array_slice(i);
            if (slice != this)
                slice->dump_vhdl_for_loop_for_slices(out, level, true, signals);
        }
        // What every instance reads of the master, worked out once: its
        // ports, and its header only if a slice's header is compared with it.
        VHDL_SLICE_INSTANCES master{registered_simple_ports(), std::string(), false};
        for (int i = 0; i < n; ++i)
            dump_vhdl_slice_instance(out, level, i, master);
        return;
    }
    // The loop instance is wired from the master's ports, so the slices write their assignments
    // without the copies into inputs.
    if (n >= 1 && m_master_array)
        for (int i = 0; i < n; ++i) {
            NBL_GENERATOR *slice = get_array_slice(i);
            if (slice != this)
                slice->dump_vhdl_for_loop_for_slices(out, level, false, signals);
        }
    // A width of 0 or 1 gets a plain instance without a loop or an index in its name.
    if (n > 1)
        dump_vhdl_loop_instance(out, level);
    else
        dump_vhdl_instance(out, level);
}

// One instance per slice.
void NBL_GENERATOR::dump_vhdl_slice_instance(std::ostream &out, NBL_GENERATOR *level, int i,
                                             VHDL_SLICE_INSTANCES &master)
{
    NBL_GENERATOR *slice = get_array_slice(i);
    bool has_slice = slice != this;
    bool wrapped_primitive = m_primitive && !is_on(option_value(&NBL_OPTION_PARAMETERS::m_tzl_vhdl_wrappers));
    // The header is built on first demand and kept in master, which the calls for all slices
    // share. A slice marked heterogeneous takes its own entity without asking for it.
    auto own_header = [&]() -> const std::string & {
        if (!master.header_known) {
            master.header = dump_header(false);
            master.header_known = true;
        }
        return master.header;
    };
    // Starts from the master's entity. Primitives written without wrappers keep it even if a slice
    // differs, because the array has a single component for them, and the differences go into the
    // generic map instead.
    std::string entity = get_entity_name();
    if (m_master_array && has_slice &&
        (slice->is_heterogeneous_element() || !nbl_equal_nocase(slice->dump_header(false), own_header())) &&
        !m_vhdl_primitive && !wrapped_primitive)
        entity = slice->get_entity_name();
    // The slice number makes the label unique: instance "u" of width 2 yields u_0 and u_1.
    out << "\t" << m_instance_name << "_" << i << " :  " << entity << std::endl;
    if (m_vhdl_primitive || (m_primitive && is_off(option_value(&NBL_OPTION_PARAMETERS::m_tzl_vhdl_wrappers))))
        (m_heterogeneous_array && has_slice && slice->is_heterogeneous_element() ? slice : this)
            ->dump_vhdl_parameter_mappings_for_wrapper(out);
    out << "\t  PORT MAP ( " << std::endl;
    PORT_MAP entries(out);
    int n = m_array_width;
    for (NBL_PORT *p : master.ports) {
        if (p->is_wire())
            continue;
        NBL_PORT *d = p->get_driver();
        // The master's signal spans the array while the port map connects one slice, so the width
        // declared for one slice decides which bits are taken.
        int declared = p->get_original_width();
        // A port used by the master is connected through the master's signals, cut to slice i.
        // Failing that, the slice's port of the same name is tried further down.
        if (p->check_is_used_flag()) {
            if (p->is_input() && (d || p->is_driven_by_constant())) {
                std::ostream &entry = entries.next() << "\t\t" << p->get_vhdl_name() << " => ";
                if (vhdl_input_has_2d_signal(p)) {
                    entry << p->get_source_name(true) << "_2d";
                } else if (p->is_driven_by_constant()) {
                    if (n < 1)
                        entry << vhdl_constant_literal(p);
                    else
                        entry << p->get_source_name(true) << slice_suffix(declared, i);
                } else if (p->get_connection_level() == level && vhdl_input_reads_own_signal(p, d)) {
                    entry << p->get_source_name(true) << slice_suffix(declared, i);
                } else if (level->is_child_of_subdesign(d)) {
                    // If the driver is exactly as wide as one slice, each instance reads all of
                    // it. Otherwise it is cut up: for a declared width of 8 and a driver of 32,
                    // slice 1 reads "(15 DOWNTO 8)".
                    d->dump_port_description(out, level, false, p);
                    if (declared != d->get_width())
                        out << slice_suffix(declared, i);
                } else {
                    level->report_invalid_driver(p, d);
                }
            } else if (p->is_output()) {
                entries.next() << "\t\t" << p->get_vhdl_name() << " => " << p->get_source_name(true)
                               << (n < 1 ? std::string() : slice_suffix(declared, i));
            } else if (p->is_bidir()) {
                NBL_PORT_BIDIR *b = static_cast<NBL_PORT_BIDIR *>(p);
                int lock = b->is_locked_bidir_port();
                std::ostream &entry = entries.next() << "\t\t" << p->get_vhdl_name() << " => ";
                // These bidirs connect straight to what drives them, and the slice number lets
                // that description pick its part. The others use their slice of the port's own
                // signal.
                if (lock == 2 || (lock == 0 && d) || is_range_of_bidir(d))
                    b->dump_special_driver_description(out, level, i);
                else
                    entry << p->get_source_name(true) << slice_suffix(declared, i);
            }
            continue;
        }
        // Signals of a slice's own port belong to that slice alone, so the names below carry no
        // slice range. A port that the slice lacks gets no entry.
        NBL_PORT *q = has_slice ? slice->get_port_object(p->get_name()) : nullptr;
        if (!q)
            continue;
        NBL_PORT *d2 = q->get_driver();
        if (q->is_input() && (d2 || q->is_driven_by_constant())) {
            if (q->is_driven_by_constant()) {
                entries.next() << "\t\t" << q->get_vhdl_name() << " => "
                               << (q->get_width() < 2 ? constant_signal_name(q) : q->get_source_name(true));
            } else if (q->get_connection_level() == level && slice->vhdl_input_reads_own_signal(q, d2)) {
                entries.next() << "\t\t" << q->get_vhdl_name() << " => " << q->get_source_name(true);
                // The signal is a vector but the port was declared as a scalar, so the association
                // has to name the single element.
                if ((d2->need_to_create_vhdl_loop() || q->need_to_create_vhdl_loop()) && q->get_width() >= 1 &&
                    q->get_original_width() == 0)
                    out << "(0)";
            } else if (level->is_child_of_subdesign(d2) || is_slice_output_at(level, d2)) {
                // For a scalar driver (0) on a one-element port (1) the index goes on the formal
                // side, "port(0) => driver". A driver wider than the port is flagged in the call
                // instead, through wd > wq.
                int wd = d2->get_width();
                int wq = q->get_width();
                if (wd < wq) {
                    entries.next() << "\t\t" << q->get_vhdl_name() << "(0) => ";
                    d2->dump_port_description(out, level, false, q);
                } else {
                    entries.next() << "\t\t" << q->get_vhdl_name() << " => ";
                    d2->dump_port_description(out, level, wd > wq, q);
                }
            } else {
                entries.next() << "\t\t" << q->get_vhdl_name() << " => ";
                level->report_invalid_driver(q, d2);
            }
        } else if (q->is_output() && q->is_used()) {
            entries.next() << "\t\t" << q->get_vhdl_name() << " => " << q->get_source_name(true);
        } else if (q->is_bidir() && q->is_used()) {
            NBL_PORT_BIDIR *b = static_cast<NBL_PORT_BIDIR *>(q);
            int lock = b->is_locked_bidir_port();
            std::ostream &entry = entries.next() << "\t\t" << q->get_vhdl_name() << " => ";
            // Same choice as for the master's bidirs, but with -1 for the slice number, as this
            // port is not divided among slices.
            if (lock == 2 || (lock == 0 && d2) || is_range_of_bidir(d2))
                b->dump_special_driver_description(out, level, -1);
            else
                entry << q->get_source_name(true);
        }
    }
    out << "\n\t  );\n";
}

// One instance statement repeated by a generate loop over the slices.
void NBL_GENERATOR::dump_vhdl_loop_instance(std::ostream &out, NBL_GENERATOR *level)
{
    // The loop's instance reads the master's ports and parameters for every i, which is why arrays
    // whose slices use other ports are unrolled instead.
    std::string label = level->generate_loop_name();
    out << "\t" << label << " : FOR i IN 0 TO " << m_array_width - 1 << " GENERATE \n";
    out << "\t  " << m_instance_name << " :  " << get_entity_name() << std::endl;
    if (m_vhdl_primitive || (m_primitive && is_off(option_value(&NBL_OPTION_PARAMETERS::m_tzl_vhdl_wrappers))))
        dump_vhdl_parameter_mappings_for_wrapper(out);
    out << "\t  PORT MAP ( " << std::endl;
    PORT_MAP entries(out);
    for (NBL_PORT *p : ports_of(*this)) {
        // ports_of also yields expression nodes, which are no ports of the entity and must not
        // appear in the port map.
        if (!p->is_simple_port() || p->is_wire())
            continue;
        NBL_PORT *d = p->get_driver();
        int declared = p->get_original_width();
        if (p->is_input() && p->is_used() && (d || p->is_driven_by_constant())) {
            std::ostream &entry = entries.next() << "\t\t" << p->get_vhdl_name() << " => ";
            if (vhdl_input_has_2d_signal(p)) {
                entry << p->get_source_name(true) << "_2d";
            } else if (p->is_driven_by_constant()) {
                entry << p->get_source_name(true) << loop_suffix(declared);
            } else if (p->get_connection_level() == level && vhdl_input_reads_own_signal(p, d)) {
                entry << p->get_source_name(true) << loop_suffix(declared);
            } else if (level->is_child_of_subdesign(d)) {
                d->dump_port_description(out, level, false, p);
                // As in the unrolled form, a driver as wide as one slice goes whole to every
                // instance; a range in terms of i is added only if the widths differ.
                if (declared != d->get_width())
                    out << loop_suffix(declared);
            } else {
                level->report_invalid_driver(p, d);
            }
        } else if (p->is_output() && p->is_used()) {
            entries.next() << "\t\t" << p->get_vhdl_name() << " => " << p->get_source_name(true)
                           << loop_suffix(declared);
        } else if (p->is_bidir() && p->is_used()) {
            NBL_PORT_BIDIR *b = static_cast<NBL_PORT_BIDIR *>(p);
            int lock = b->is_locked_bidir_port();
            std::ostream &entry = entries.next() << "\t\t" << p->get_vhdl_name() << " => ";
            if (lock == 2 || (lock == 0 && d) || is_range_of_bidir(d)) {
                // The slice number is not known here, as i exists only in the VHDL text. The
                // description is therefore asked for with -1 and the range in i is appended after
                // it.
                if ((d && d->is_bidir()) || lock == 2 || is_range_of_bidir(d))
                    b->dump_special_driver_description(out, level, -1);
                else
                    entry << p->get_source_name(true);
                out << loop_suffix(declared);
            } else {
                entry << p->get_source_name(true) << loop_suffix(declared);
            }
        }
    }
    out << "\n\t  );\n";
    out << "\tEND GENERATE " << label << ";\n";
}
