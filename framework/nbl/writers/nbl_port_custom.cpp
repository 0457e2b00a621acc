// Port texts for the custom output hooks: generators that write their own
// Verilog or VHDL (behavioural registers and the like) name their inputs and
// outputs through these, so that the text matches the signals the writers
// declare in the parent.
#include <ostream>

#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_port.h"

namespace {

// Writes the text by which custom Verilog or VHDL refers to a port. An output is named by its
// connection wire, with a range when one element or one slice is meant. An input is named by its
// driver, by its own wire when the driver is an expression, or through the same port of the array
// parent when a slice has no driver itself. dump_custom_constant_port_assignment follows the same
// search to decide whether a constant must be a bit or a vector. Languages other than these two
// get no text.
bool verilog() { return NBL_ELEMENT::m_language == 1; }
bool vhdl() { return NBL_ELEMENT::m_language == 2; }

// The port of the same name on the array parent of a slice's generator.
NBL_PORT *array_parent_port(NBL_PORT *port)
{
    // Null means that the port is not on a slice, or that the array parent has no port of this
    // name. Callers must handle both.
    NBL_GENERATOR *g = port->get_parent();
    if (!g || g->get_slice_index() < 0 || !g->get_array_parent())
        return nullptr;
    return g->get_array_parent()->get_port_object(port->get_name());
}

NBL_PORT_INPUT *array_parent_input(NBL_PORT *port)
{
    NBL_PORT *relative = array_parent_port(port);
    // The kind is checked before the cast, because the lookup goes by name only and may return
    // another kind of port.
    return relative && relative->is_input() ? static_cast<NBL_PORT_INPUT *>(relative) : nullptr;
}

// The operand of a NOT gate over a simple port, else null.
NBL_PORT *inverted_simple_operand(NBL_PORT *driver)
{
    // is_logic must be tested first, since it is what makes the cast to NBL_PORT_LOGIC valid.
    if (!driver || !driver->is_logic())
        return nullptr;
    NBL_PORT_LOGIC *gate = static_cast<NBL_PORT_LOGIC *>(driver);
    NBL_PORT *operand = gate->get_first_operand();
    if (gate->get_operation() != NBL_PORT_LOGIC::NOT_OPERATION || !operand || !operand->is_simple_port())
        return nullptr;
    return operand;
}

// An expression has no signal name of its own, so no bit can be selected from it directly. The
// writers below then name the wire of the input.
bool is_expression(NBL_PORT *port) { return port && (port->is_concat_port() || port->is_logic()); }

// One bit of a bus: nothing unless indexed with a bit.
void index_part(std::ostream &out, int index, bool indexed)
{
    if (!indexed || index < 0)
        return;
    if (verilog())
        out << "[" << index << ":" << index << "]";
    else
        out << "(" << index << ")";
}

}  // namespace

bool NBL_PORT::port_has_wire_in_custom_vhdl(NBL_GENERATOR *writer)
{
    // True for a driven, non-simple port that has a loop signal at the level of this writer. The
    // text can then name that signal.
    NBL_GENERATOR *g = m_parent;
    return g && g->uses_custom_vhdl_output() && m_driver_count > 0 && !is_simple_port() && vhdl() &&
           m_create_vhdl_loop && m_connection_level == writer;
}

void NBL_PORT_OUTPUT::dump_custom_port_description(std::ostream &out, NBL_GENERATOR *, int index, bool indexed)
{
    if (!verilog() && !vhdl())
        return;
    out << get_source_name(true);
    NBL_GENERATOR *g = m_parent;
    // The width of one element; a scalar counts as one bit so that the range arithmetic below
    // works for it.
    int o = m_original_width != 0 ? m_original_width : 1;
    int s = g ? g->get_slice_index() : -1;
    NBL_PORT *shared = s >= 0 ? array_parent_port(this) : nullptr;
    bool in_shared_wire = shared && shared->check_is_used_flag();
    // An explicit index picks an element of o bits and takes precedence over the slice position.
    // With o = 4, index 2 gives [11:8] in Verilog and (11 DOWNTO 8) in VHDL.
    if (indexed && index >= 0) {
        if (verilog()) {
            out << "[" << (index + 1) * o - 1 << ":" << index * o << "]";
        } else if (m_original_width >= 2) {
            out << "(" << (index + 1) * o - 1 << " DOWNTO " << index * o << ")";
        } else {
            // A std_logic signal cannot be indexed in VHDL, so the index is dropped when the
            // signal is a scalar: original width 0, no array of two or more, and no array wire.
            bool scalar_signal = m_original_width == 0 && (!g || g->get_array_width() <= 1) && !m_vhdl_array_wire;
            if (!scalar_signal)
                out << "(" << index << ")";
        }
        return;
    }
    // Without a shared wire the name already stands for this slice alone. With one, the slice
    // takes its part: o = 4 and s = 1 give bits 7 to 4.
    if (!in_shared_wire)
        return;
    if (verilog())
        out << "[" << o * (s + 1) - 1 << ":" << s * o << "]";
    else if (m_original_width > 1)
        out << "(" << o * (s + 1) - 1 << " DOWNTO " << s * o << ")";
    else
        out << "(" << s << ")";
}

// Tells the custom writer that the input is the inverse of a simple port.
// dump_custom_port_description writes only the operand in that case, so the inversion is not in
// its text.
bool NBL_PORT_INPUT::has_inverted_port_driver()
{
    if (!check_port_has_valid_driver())
        return false;
    NBL_PORT *driver = m_driver;
    if (!driver) {
        NBL_PORT *relative = array_parent_port(this);
        driver = relative ? relative->get_driver() : nullptr;
    }
    if (!inverted_simple_operand(driver))
        return false;
    // In VHDL only narrow drivers count as inverted, because wider ones are read through the wire
    // of the input, which already holds the inverted value.
    return !vhdl() || driver->get_bus_width() < 2;
}

void NBL_PORT_INPUT::dump_custom_port_description(std::ostream &out, NBL_GENERATOR *writer, int index, bool indexed)
{
    if ((!verilog() && !vhdl()) || !check_port_has_valid_driver())
        return;
    NBL_GENERATOR *g = m_parent;
    int s = g ? g->get_slice_index() : -1;
    NBL_PORT *d = m_driver;
    bool flag = m_non_sensitive;

    if (verilog()) {
        if (d) {
            NBL_PORT *operand = inverted_simple_operand(d);
            if (d->is_logic() && !flag) {
                if (operand) {
                    operand->dump_port_description(out, writer, true, this);
                    // A select is written only if the operand is a bus; a scalar net cannot take
                    // one in Verilog.
                    if (operand->get_bus_width() >= 2)
                        index_part(out, index, indexed);
                } else {
                    out << get_source_name(true);
                    index_part(out, index, indexed);
                }
                return;
            }
            // A non-sensitive input may have its expression written in place, but not when a bit
            // is asked for, because a select needs a name in front of it.
            if (!d->is_simple_port() && (!flag || indexed)) {
                out << get_source_name(true);
                index_part(out, index, indexed);
                return;
            }
            d->dump_port_description(out, writer, !d->is_simple_port(), this);
            // The index refers to the bits of this input, so it is passed on only when the driver
            // has the same bus width and is declared as a vector.
            if (d->is_simple_port() && indexed && index >= 0 && d->get_bus_width() == get_bus_width() &&
                d->get_width() >= 1)
                out << "[" << index << ":" << index << "]";
            return;
        }
        NBL_PORT_INPUT *q = array_parent_input(this);
        if (!q)
            return;
        // The slice has no driver, so the array parent's input is described with the slice number
        // as its bit index.
        if (flag) {
            q->dump_custom_port_description(out, writer, s, true);
            return;
        }
        q->dump_custom_port_description(out, writer, index, indexed);
        NBL_PORT *dq = q->get_driver();
        // A one-bit simple driver, or an inverted one, is shared by all slices and has no bit to
        // select.
        if (q->has_inverted_port_driver() || !dq || (dq->is_simple_port() && dq->get_bus_width() < 2))
            return;
        out << "[" << s << ":" << s << "]";
        return;
    }

    // VHDL
    if (d) {
        if (d->is_logic() && !flag) {
            NBL_PORT *operand = inverted_simple_operand(d);
            if (operand && operand->get_bus_width() < 2) {
                NBL_GENERATOR *og = operand->get_parent();
                // The plain name is enough only for a scalar outside an array. Otherwise the
                // operand is asked for its index, so that a one-bit vector is written with (0) and
                // matches a std_logic.
                bool bare = operand->get_original_width() < 1 && (!og || og->get_array_width() < 2) && !indexed;
                operand->dump_port_description(out, writer, !bare, this);
                return;
            }
            out << get_source_name(true);
            index_part(out, index, indexed);
            return;
        }
        bool own_signal = (need_to_create_vhdl_loop() && d->get_bus_width() > 1) ||
                          (is_expression(d) && g);
        // The input's own signal is used here because VHDL cannot index an expression. A
        // non-sensitive input takes this path only when indexed.
        if (own_signal && (!flag || (indexed && !d->is_simple_port()))) {
            out << get_source_name(true);
            index_part(out, index, indexed);
            return;
        }
        if (d->port_has_wire_in_custom_vhdl(writer) || (d->need_to_create_vhdl_loop() && !indexed)) {
            out << d->get_source_name(true);
            if (indexed && index >= 0)
                out << "(" << index << ")";
            else if (d->get_width() == 1 && (get_width() == 0 || (d->is_range_port() && !flag)))
                out << "(0)";
            return;
        }
        if (d->is_logic() && d->is_std_logic_port() && !d->need_to_create_vhdl_loop()) {
            d->dump_port_description(out, writer, true, nullptr);
            return;
        }
        // Asks for the driver's index only when the widths differ: a driver of width 1 on a scalar
        // input needs its (0). The bit select below requires equal widths, so it never follows a
        // requested range.
        d->dump_port_description(out, writer, d->get_width() != get_width(), nullptr);
        NBL_GENERATOR *dg = d->get_parent();
        if (!d->is_range_port() && indexed && index >= 0 && d->get_width() == get_width() &&
            (d->get_original_width() >= 1 || (dg && dg->get_array_width() >= 2)))
            out << "(" << index << ")";
        return;
    }
    NBL_PORT_INPUT *q = array_parent_input(this);
    if (!q)
        return;
    NBL_PORT *dq = q->get_driver();
    bool inverted = q->has_inverted_port_driver();
    bool q_flag = q->is_non_sensitive_custom_port();
    // A non-sensitive expression would be written in place by the recursive call, and the slice
    // select below could not follow it. The parent's wire name is used instead.
    if (!dq || dq->is_simple_port() || inverted || !q_flag)
        q->dump_custom_port_description(out, writer, index, indexed);
    else
        out << q->get_source_name(true);
    if (inverted)
        return;
    NBL_GENERATOR *ap = q->get_parent();
    if (q->need_to_create_vhdl_loop() || (is_expression(dq) && ap)) {
        // The slice's part of the array signal: width 4 and s = 2 give (11 DOWNTO 8), and a width
        // below 2 gives (2).
        int w = get_width();
        if (w < 2)
            out << "(" << s << ")";
        else
            out << "(" << (s + 1) * w - 1 << " DOWNTO " << s * w << ")";
    } else if (dq && ((dq->is_simple_port() && dq->get_width() >= 2) || (!dq->is_simple_port() && q_flag))) {
        out << "(" << s << ")";
    }
}

// VHDL tells the bit '1' from the one-element vector "1", and assigning the wrong form does not
// compile. The choice must therefore match the signal that dump_custom_port_description names for
// the same input.
void NBL_PORT_INPUT::dump_custom_constant_port_assignment(std::ostream &out, NBL_GENERATOR *, int value,
                                                          bool indexed)
{
    if (!vhdl())
        return;
    const std::string bit = "'" + std::to_string(value) + "'";
    const std::string vector = "\"" + std::to_string(value) + "\"";
    NBL_PORT_INPUT *p = this;
    // Climbs from a slice to the nearest array parent with a driver. If the port found there is
    // not an input, nothing is written.
    while (!p->m_driver && array_parent_port(p)) {
        p = array_parent_input(p);
        if (!p)
            return;
    }
    if (p->m_original_width > 1) {
        out << vector;
        return;
    }
    NBL_PORT *d = p->m_driver;
    if (!d)
        return;
    // Only a port of width 1 and original width 0, read without an index, may be either a bit or a
    // vector. The rest below settles that case from the driver.
    if (p->get_width() != 1 || p->m_original_width != 0 || indexed) {
        out << bit;
        return;
    }
    NBL_GENERATOR *g = p->m_parent;
    bool flag = p->m_non_sensitive;
    bool loop = p->need_to_create_vhdl_loop();
    bool disabled_wires = g != nullptr;
    if (d->is_logic() && !flag) {
        // A slice of one bit reads its bit of the array's own signal for the
        // gate (dump_custom_port_description selects it): a bit, whether or
        // not the array's slices differ.
        bool slice_bit = p != this && get_width() < 2;
        bool is_bit = inverted_simple_operand(d) ||
                      (!p->has_inverted_port_driver() && (loop || disabled_wires) && g &&
                       (g->is_heterogeneous_array() || slice_bit));
        out << (is_bit ? bit : vector);
        return;
    }
    if ((loop || (is_expression(d) && disabled_wires)) && !flag)
        out << vector;
    else if ((d->get_original_width() != 1 || d->is_range_port()) && d->get_original_width() <= 1)
        out << bit;
    else
        out << vector;
}
