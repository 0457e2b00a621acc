// The register's own text inside its parent: Verilog declarations and
// always blocks, VHDL signals and processes, and the MHDL wrapper file.
#include <fstream>
#include <sstream>
#include <string>

#include "nbl_concat.h"
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "nbl_ofstream.h"
#include "tzl_util.h"

namespace {

// Writes a register into its parent's text in two passes, declarations first and behaviour second,
// for Verilog and for VHDL, and can also write an MHDL wrapper. Small rules such as wire_rule,
// control_signal_rule and data_signal_rule decide which inputs get a named wire, and ref then
// yields the text by which a block reads a port. An array is written either as one vector, through
// its first bit, or bit by bit through its slices; dffe_requires_unroll and the use of the whole
// output steer that choice. Declarations and assignments must reach the same decision, or a name
// is used without being declared.
std::string num_dffe_text(int value) { return tzl_int_to_string(value); }

// Width 8 gives [7:0]. Width 0 would give [-1:0], so the callers that pass get_width() test it
// first and write a scalar instead.
std::string verilog_range(int width) { return "[" + num_dffe_text(width - 1) + ":0]\t"; }

// A binary value, bit N-1 first, as a Verilog literal. A value too long for
// one line is written as a concatenation of shorter literals, one per line:
// a line break inside a based number is not Verilog.
std::string verilog_bits(const std::string &digits, const std::string &target)
{
    const size_t piece = 1024;
    // The sum estimates the length of the finished line, target name included. With 1000 digits
    // and a target of 10 characters it is 4 + 10 + 8 + 1000 = 1022, which stays on one line.
    if (num_dffe_text(static_cast<int>(digits.size())).size() + target.size() + 8 + digits.size() < 2048)
        return num_dffe_text(static_cast<int>(digits.size())) + "'b" + digits;
    std::string text = "{";
    // Pieces are cut from the front, so the highest bits come first, as a Verilog concatenation
    // expects. 3000 digits become literals of 1024, 1024 and 952 bits.
    for (size_t at = 0; at < digits.size(); at += piece) {
        std::string part = digits.substr(at, piece);
        text += (at ? ",\n\t\t\t" : "") + num_dffe_text(static_cast<int>(part.size())) + "'b" + part;
    }
    return text + "}";
}

// The same value as a VHDL string; a long one is continued in pieces joined
// by "&".
std::string vhdl_bits(const std::string &digits)
{
    std::string text = "\"";
    size_t n = digits.size();
    size_t a = 0;
    for (size_t i = 0; i < n; ++i) {
        size_t bit = n - 1 - i;
        // Here n - bit equals i + 1 and a is the index where the current piece began, so a piece
        // closes after 2037 digits. 3000 digits give pieces of 2037 and 963.
        if (n - bit - a + 10 >= 2048) {
            text += "\" &\n\t     \"";
            a = n - bit - 1;
        }
        text += digits[i];
    }
    return text + "\"";
}

std::string description(NBL_PORT *port, NBL_GENERATOR *writer, bool indexed, NBL_PORT *driven)
{
    std::ostringstream text;
    port->dump_port_description(text, writer, indexed, driven);
    return text.str();
}

// Recognises an inverter placed directly on a plain port. Null and non-gates give false, so
// callers may pass a driver unchecked.
bool is_not_of_simple_port(NBL_PORT *port)
{
    if (!port || !port->is_logic())
        return false;
    NBL_PORT_LOGIC *gate = static_cast<NBL_PORT_LOGIC *>(port);
    return gate->is_not_port() && gate->get_first_operand() && gate->get_first_operand()->is_simple_port();
}

bool inverted(NBL_PORT_INPUT &port) { return NBL_DFFE::inverted_driver(port); }

bool valid(NBL_PORT_INPUT &port) { return port.check_port_has_valid_driver(); }

// A port without a constant driver equals no value, not even 0, so an unconnected clear is not
// mistaken for one that is held active.
bool constant_equals(NBL_PORT_INPUT &port, unsigned value)
{
    if (!port.check_port_is_driven_by_constant())
        return false;
    MLIB_UINTEGER *constant = port.constant_driving_value_as_mathlib_int();
    return constant && *constant == value;
}

bool loop_dffe_text(NBL_PORT *port) { return port && NBL_ELEMENT::m_language == 2 && port->need_to_create_vhdl_loop(); }

// A range, concatenation or gate that a custom VHDL hook gives a signal of
// its own in the writer's architecture.
bool has_wire_in_custom_vhdl(NBL_PORT *port, NBL_GENERATOR *writer)
{
    NBL_GENERATOR *g = port->get_parent();
    return g && g->uses_custom_vhdl_output() && port->get_driver_count() > 0 && !port->is_simple_port() &&
           loop_dffe_text(port) && port->get_connection_level() == writer;
}

// A character literal holds exactly one character, so text of several digits must come with vector
// set: "0101" against '1'.
std::string quoted(const std::string &text, bool vector)
{
    return vector ? "\"" + text + "\"" : "'" + text + "'";
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared pieces

// The driver's inversion is absorbed by the opposite edge or level.
bool NBL_DFFE::inverted_driver(NBL_PORT_INPUT &port)
{
    return port.has_inverted_port_driver();
}

// Gives the text that reads or writes a port inside the register's block; with per_bit set, bit
// selects the element. Anything that is not an output is cast to an input, so pass no other kind
// of port.
std::string NBL_DFFE::ref(NBL_PORT &port, NBL_GENERATOR *writer, int bit, bool per_bit)
{
    std::ostringstream text;
    if (port.is_output())
        static_cast<NBL_PORT_OUTPUT &>(port).dump_custom_port_description(text, writer, bit, per_bit);
    else
        static_cast<NBL_PORT_INPUT &>(port).dump_custom_port_description(text, writer, bit, per_bit);
    return text.str();
}

std::string NBL_DFFE::drv(NBL_PORT &port, NBL_GENERATOR *writer)
{
    NBL_PORT *driver = port.get_driver();
    if (!driver)
        return std::string();
    // Verilog text is built with the driven port known to the driver; VHDL text is built without
    // it, and the callers add indexes themselves.
    return description(driver, writer, false, is_verilog() ? &port : nullptr);
}

// A control port with an expression for a driver gets a wire of its own.
bool NBL_DFFE::wire_rule(NBL_PORT_INPUT &port)
{
    NBL_PORT *driver = port.get_driver();
    // An inverted driver gets no wire because the block reads the inverter's source with the
    // opposite polarity. The declaring and the assigning Verilog methods both call this rule,
    // which keeps wire and assign paired.
    return port.is_used() && driver && !inverted(port) && !driver->is_simple_port();
}

// Like wire_rule, but a driver of more than one bit also earns a signal, even when it is a plain
// port or an inverter. With range_condition set, a one-bit range is read in place instead.
bool NBL_DFFE::control_signal_rule(NBL_PORT_INPUT &port, bool range_condition)
{
    NBL_PORT *driver = port.get_driver();
    if (!port.is_used() || !driver)
        return false;
    bool expression = !inverted(port) && !driver->is_simple_port() &&
                      !(range_condition && driver->is_range_port() && driver->get_bus_width() == 1);
    return expression || driver->get_bus_width() > 1;
}

bool NBL_DFFE::data_signal_rule(NBL_PORT_INPUT &port, bool flag)
{
    NBL_PORT *driver = port.get_driver();
    if (!port.is_used() || !driver)
        return false;
    // The flag plays no part for a gate. An AND gate always gets a signal, while an inverter on a
    // plain one-bit port is written inline; an inverter on a 4-bit port gets a signal again.
    if (driver->is_logic())
        return !(is_not_of_simple_port(driver) &&
                 static_cast<NBL_PORT_LOGIC *>(driver)->get_first_operand()->get_bus_width() <= 1);
    return flag && !driver->is_simple_port() &&
           (loop_dffe_text(&port) || driver->is_concat_port());
}

// ---------------------------------------------------------------------------
// Verilog

void NBL_DFFE::dump_verilog_custom_wires(std::ostream &out)
{
    bool unroll = dffe_requires_unroll();
    int n = get_array_width();
    // Nobody reads the array's output as a whole here, so there is no common register to declare,
    // only the array's shared input wires.
    if ((is_master_array() || is_heterogeneous_array()) && n > 0 && !q.check_is_used_flag()) {
        // Bit by bit: each slice declares its own register.
        for (int i = 0; i < n; ++i) {
            // A slice may be the array object itself; calling it again would recurse without end.
            NBL_GENERATOR *slice = get_array_slice(i);
            if (slice != this)
                slice->dump_verilog_custom_wires(out);
        }
        for (NBL_PORT_INPUT *port : {&clk, &clrn, &prn, &aload, &ena, &sclr, &sload})
            if (wire_rule(*port))
                out << "\twire\t" << (port->get_width() > 0 ? verilog_range(port->get_width()) : "")
                    << port->get_source_name(true) << ";\n";
        // Data wires exist only for an unrolled array. Otherwise the block of a slice reads the
        // data expression directly.
        if (unroll)
            for (NBL_PORT_INPUT *port : {&adata, &d}) {
                NBL_PORT *driver = port->get_driver();
                if (port->is_used() && driver && !driver->is_simple_port())
                    out << "\twire\t" << verilog_range(port->get_bus_width()) << port->get_source_name(true) << ";\n";
            }
        return;
    }
    // Every slice arrives here, but only index 0 passes the call on, so the vector is declared a
    // single time.
    if (NBL_GENERATOR *array = whole_port_array_parent()) {
        // The array is declared once, by its first bit.
        if (get_slice_index() == 0)
            array->dump_verilog_custom_wires(out);
        return;
    }
    if (unroll) {
        for (NBL_PORT_INPUT *port : {&d, &adata}) {
            NBL_PORT *driver = port->get_driver();
            if (port->is_used() && driver && !driver->is_simple_port())
                out << "\twire\t" << (port->get_width() > 0 ? verilog_range(port->get_width()) : "")
                    << port->get_source_name(true) << ";\n";
        }
    }
    if (has_morvane_internal_option_assignments()) {
        out << "\t";
        dump_morvane_internal_options(out, "");
    }
    // A register of width 0 is a scalar reg, while width 1 is declared as [0:0]. The VHDL text
    // keeps the same distinction.
    out << "\treg\t" << (q.get_width() > 0 ? verilog_range(q.get_width()) : "") << q.get_source_name(true) << ";\n";
    // A control is shared by all bits of a single register and needs one wire; an unrolled
    // register or an array may have a separate control for each bit, so the port's full width is
    // declared.
    bool whole = unroll || is_master_array() || is_heterogeneous_array();
    for (NBL_PORT_INPUT *port : {&clk, &clrn, &prn, &aload, &ena, &sclr, &sload})
        if (wire_rule(*port))
            out << "\twire\t" << (port->get_width() > 0 && whole ? verilog_range(port->get_width()) : "")
                << port->get_source_name(true) << ";\n";
}

// Writes one register, or bit k of it, in a fixed sequence: power-up value, clocked always block,
// a simulation block for asynchronous load data, and a delayed power-up for simulate mode. A
// register without any live event stops after a constant initial value. The local helpers hide the
// difference between the vector and the per-bit form, so the sequence itself is written once.
void NBL_DFFE::dump_verilog_register_block(std::ostream &out, NBL_GENERATOR *writer, int k, bool per_bit)
{
    bool simulate = is_simulate_mode();
    int width = q.get_bus_width();
    std::string w = num_dffe_text(width);
    std::string qref = ref(q, writer, k, per_bit);
    auto r = [&](NBL_PORT &port) { return ref(port, writer, k, per_bit); };
    // A constant of the register: the whole value in the vector form, one
    // bit of it in the per-bit form, as a based literal.
    auto constant = [&](NBL_PORT_INPUT &port) {
        if (per_bit)
            return "1'b" + port.constant_driving_value(k);
        return w + "'b" + port.constant_driving_value();
    };
    // Width 4 gives {4{1'b1}}, because a sized literal is filled with zeros and not with ones.
    // That filling is also why the zeros below need no repetition.
    auto ones = [&]() { return per_bit ? std::string("1'b1") : "{" + w + "{1'b1}}"; };
    auto zeros = [&]() { return per_bit ? std::string("1'b0") : w + "'b0"; };
    // A default value: a digit for one bit, repeated across a vector.
    auto default_value = [&](NBL_PORT_INPUT &port) {
        std::string digit = num_dffe_text(port.get_default_value());
        return per_bit || width == 1 ? digit : "{" + w + "{1'b" + digit + "}}";
    };
    // Load data comes from a live driver first, then from a constant, and last from the port's
    // default. Asynchronous load, synchronous load and the simulation block share this choice.
    auto load_value = [&]() {
        if (valid(adata))
            return r(adata);
        if (adata.check_port_is_driven_by_constant())
            return constant(adata);
        return default_value(adata);
    };

    // Without a clock or a live asynchronous control the event list would be empty, so the value
    // is fixed once. An active preset wins over an active clear, then comes a load held at 1, then
    // constant data.
    if (!valid(clk) && !valid(aload) && !valid(prn) && !valid(clrn)) {
        // These markers hide the initial statement from synthesis. Simulate mode writes the same
        // text without them.
        if (!simulate)
            out << "\t// synopsys translate_off\n";
        out << "\tinitial \n\t\t " << qref << " = ";
        if (constant_equals(prn, 0))
            out << ones() << ";\n";
        else if (constant_equals(clrn, 0))
            out << "0;\n";
        else if (aload.check_port_is_driven_by_constant() && constant_equals(aload, 1))
            out << (valid(adata) ? r(adata) : constant(adata)) << ";\n";
        else if (d.check_port_is_driven_by_constant())
            out << constant(d) << ";\n";
        else
            out << "0;\n";
        if (!simulate)
            out << "\t// synopsys translate_on\n";
        return;
    }

    bool high = is_power_up_high();
    bool delayed = false;
    if (!simulate)
        out << "\t// synopsys translate_off\n";
    out << "\tinitial\n\t\t" << qref;
    if (is_master_array() && !per_bit) {
        std::string digits = power_up_digits(false);
        // The digits are replaced by as many zeros, so the width of the literal is unchanged. The
        // real value, such as 0110, is assigned by the delayed event at the end of the block.
        if (simulate && digits.find('1') != std::string::npos) {
            delayed = true;
            digits = std::string(digits.size(), '0');
        }
        out << " = " << verilog_bits(digits, qref) << ";\n";
    } else if (!high) {
        out << " = 0;\n";
    } else if (simulate) {
        // Simulate mode starts a high register at 0 and raises it later, so the power-up shows as
        // a change of the signal.
        out << " = 0;\n";
        delayed = true;
    } else {
        out << (per_bit ? " = 1;\n" : " = {" + w + "{1'b1}};\n");
    }
    if (!simulate)
        out << "\t// synopsys translate_on\n";

    out << "\talways @ (";
    bool first = true;
    // Inversion swaps the edge. A clear is active low and gives negedge; behind an inverter, the
    // inverter's source is read and the event becomes posedge.
    auto event = [&](NBL_PORT_INPUT &port, bool rising) {
        if (!valid(port))
            return;
        if (!first)
            out << " or ";
        first = false;
        bool edge = inverted(port) ? !rising : rising;
        out << (edge ? " posedge " : " negedge ") << r(port);
    };
    event(clk, true);
    event(prn, false);
    event(clrn, false);
    event(aload, true);
    out << ")\n";

    bool branch = false;
    // The first live control opens with "if" and later ones with "else if", so the order of the
    // calls below is the priority: preset, clear, then load.
    auto open = [&]() {
        std::string text = branch ? "\t\telse if " : "\t\tif ";
        branch = true;
        return text;
    };
    // Follows the same inversion as event(); edge and level must agree or the branch would not be
    // taken at its own event. For an inverted clear, active_high is false, one becomes true and
    // the test is against 1'b1.
    auto level = [&](NBL_PORT_INPUT &port, bool active_high) {
        bool one = inverted(port) ? !active_high : active_high;
        return "(" + r(port) + " == 1'b" + (one ? "1) " : "0) ");
    };
    if (valid(prn))
        out << open() << level(prn, false) << qref << " <= " << ones() << ";\n";
    if (valid(clrn))
        out << open() << level(clrn, false) << qref << " <= " << zeros() << ";\n";
    if (valid(aload))
        out << open() << level(aload, true) << qref << " <= " << load_value() << ";\n";

    // The clock has no test of its own. It is what remains once the asynchronous levels have
    // failed, so this branch has to stay last.
    if (valid(clk)) {
        // The enable joins the outer chain, which puts synchronous clear and load beneath it: with
        // the enable inactive, neither takes effect.
        if (valid(ena))
            out << (branch ? "\t\telse if " : "\t\tif") << " " << level(ena, true);
        else
            out << "\t\t" << (branch ? "else" : "");
        bool synchronous_clear = valid(sclr);
        if (synchronous_clear)
            out << "\n\t\t\tif " << level(sclr, true) << qref << " <= " << zeros() << ";\n";
        // Clear is tested before load. Both paths end in an open "else" that the data assignment
        // below completes on the same line.
        if (valid(sload))
            out << (synchronous_clear ? "\t\t\telse if " : "\n\t\t\tif ") << level(sload, true) << qref << " <= "
                << load_value() << ";\n"
                << "\t\t\telse";
        else if (synchronous_clear)
            out << "\t\t\telse";
        out << "  " << qref << " <= ";
        if (valid(d)) {
            NBL_PORT *driver = d.get_driver();
            int driver_width = driver ? driver->get_bus_width() : width;
            // A narrow driver is repeated: 8 register bits and 2 driver bits give 4 copies. The
            // division is exact only when the driver's width divides the register's. Without a
            // driver object the widths count as equal and nothing is repeated.
            if (!per_bit && driver && driver_width < width)
                out << "{" << width / driver_width << "{" << r(d) << "}}";
            else
                out << r(d);
        } else if (d.check_port_is_driven_by_constant()) {
            out << constant(d);
        } else {
            out << default_value(d);
        }
        out << ";\n";
    }

    // The main block wakes on edges only and would miss load data that changes while the load
    // stays active. This block also wakes when clear or preset is released, so the load value is
    // taken up again. It is for simulation and hidden from synthesis.
    if (valid(adata) && valid(aload)) {
        out << "\t// synopsys translate_off\n\talways @(" << r(adata);
        // The edges are those at which the load becomes active and at which the active-low
        // controls let go: posedge for each, or negedge behind an inverter.
        for (NBL_PORT_INPUT *port : {&aload, &clrn, &prn})
            if (valid(*port))
                out << (inverted(*port) ? " or negedge " : " or posedge ") << r(*port);
        out << ")\n\t\tif " << level(aload, true) << qref << " <= " << load_value() << ";\n"
            << "\t// synopsys translate_on\n";
    }

    if (delayed) {
        // One event per register (per bit in the per-bit form): a bit select
        // cannot be part of an event name.
        std::string name = q.get_source_name(true) + "_event" + (per_bit ? "_" + num_dffe_text(k) : std::string());
        // The event fires after one time unit, when the zero from the initial statement is already
        // in place. In the per-bit form the name ends in the bit, so bit 3 gets _event_3 and does
        // not clash with its neighbours.
        out << "\tevent " << name << ";\n"
            << "\tinitial\n\t\t#1 ->" << name << ";\n"
            << "\talways @(" << name << ")\n\t\t" << qref;
        // A master array may mix high and low slices, so its digits are written out; any other
        // register that gets here is high in every bit.
        if (is_master_array() && !per_bit)
            out << " <= " << verilog_bits(power_up_digits(false), qref) << ";\n";
        else
            out << (per_bit ? " <= 1;\n" : " <= {" + num_dffe_text(q.get_bus_width()) + "{1'b1}};\n");
    }
}

void NBL_DFFE::dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer)
{
    if (!writer)
        writer = m_parent;
    bool unroll = dffe_requires_unroll();
    int n = get_array_width();
    bool per_bit = unroll && n > 0;
    // An array written as one vector has one block; its bits have one each
    // only when the array is written bit by bit.
    bool blocks = true;
    // An unrolled array leaves the blocks to its slices, and a slice writes one only if its array
    // is unrolled. A register that is neither always writes its own.
    if (is_master_array() || is_heterogeneous_array())
        blocks = !unroll;
    else if (get_slice_index() >= 0)
        blocks = array_requires_unroll();
    if (blocks)
        for (int k = 0; k < (per_bit ? n : 1); ++k)
            dump_verilog_register_block(out, writer, k, per_bit);

    // Repeats a narrow driver up to the port's width, so one bit feeding 8 becomes {8{...}}. The
    // driver is used unchecked; data_wire and wire_rule have already established that there is
    // one.
    auto wrapped = [&](NBL_PORT &port, bool wrap) {
        NBL_PORT *driver = port.get_driver();
        std::string text = drv(port, writer);
        if (wrap && driver->get_bus_width() < port.get_bus_width())
            return "{" + num_dffe_text(port.get_bus_width() / driver->get_bus_width()) + "{" + text + "}}";
        return text;
    };
    auto data_wire = [](NBL_PORT_INPUT &port) {
        return port.is_used() && port.get_driver() && !port.get_driver()->is_simple_port();
    };
    if (per_bit) {
        // All data wires share one assign statement. The flag chooses between the keyword and a
        // comma, and keeps a lone semicolon from being written when there was nothing to assign.
        bool started = false;
        for (NBL_PORT_INPUT *port : {&adata, &d}) {
            if (!data_wire(*port))
                continue;
            out << (started ? ",\n\t\t" : "\tassign\n\t\t") << port->get_source_name(true) << " = "
                << wrapped(*port, true);
            started = true;
        }
        if (started)
            out << ";\n";
    }
    // Controls get a second statement of their own, written in every form, and are widened only
    // when the register is unrolled.
    bool started = false;
    for (NBL_PORT_INPUT *port : {&ena, &sclr, &sload, &clk, &clrn, &prn, &aload}) {
        if (!wire_rule(*port))
            continue;
        out << (started ? ",\n\t\t" : "\tassign\n\t\t") << port->get_source_name(true) << " = "
            << wrapped(*port, unroll);
        started = true;
    }
    if (started)
        out << ";\n";
}

// ---------------------------------------------------------------------------
// VHDL

void NBL_DFFE::dump_vhdl_signal_declaration(std::ostream &out, NBL_PORT &port, bool open_range)
{
    out << "\t SIGNAL\t " << port.get_source_name(true) << "\t:\tSTD_LOGIC";
    // Width 0 stays a plain STD_LOGIC, and width 1 becomes a vector (0 DOWNTO 0). These are
    // different types in VHDL, which is why the assignments further down so often add "(0)".
    // open_range changes only the spacing.
    if (port.get_width() > 0)
        out << (open_range ? "_VECTOR (" : "_VECTOR(") << port.get_width() - 1 << " DOWNTO 0)";
    out << ";\n";
}

void NBL_DFFE::dump_vhdl_custom_wires(std::ostream &out)
{
    bool unroll = dffe_requires_unroll();
    bool simulate = is_simulate_mode();
    int n = get_array_width();
    if ((is_master_array() || is_heterogeneous_array()) && n >= 1 && !q.check_is_used_flag()) {
        set_vhdl_unroll_loop();
        for (int i = 0; i < n; ++i) {
            NBL_GENERATOR *slice = get_array_slice(i);
            if (slice != this)
                slice->dump_vhdl_custom_wires(out);
        }
        // The slices have declared their signals by now; the array's own inverting drivers are
        // released after them and before its shared inputs are declared.
        remove_vhdl_driver_wires();
        for (NBL_PORT_INPUT *port : {&adata, &aload, &clk, &clrn, &d, &ena, &prn, &sclr, &sload}) {
            NBL_PORT *driver = port->get_driver();
            if (port->is_used() && driver &&
                ((!inverted(*port) && !driver->is_simple_port()) || driver->get_bus_width() > 1))
                dump_vhdl_signal_declaration(out, *port, false);
        }
        return;
    }
    NBL_GENERATOR *array = get_array_parent();
    // The output of a heterogeneous array is read as a whole, so the array declares it through bit
    // 0, followed by the signals of its own nodes. The other bits write nothing.
    if (get_slice_index() >= 0 && array && array->is_heterogeneous_array()) {
        NBL_PORT *whole = array->get_port_object(q.get_name());
        if (whole && whole->check_is_used_flag()) {
            if (get_slice_index() == 0) {
                array->dump_vhdl_custom_wires(out);
                static_cast<NBL_DFFE *>(array)->dump_vhdl_heterogeneous_array_parent_wires(out);
            }
            return;
        }
    }
    if (unroll || is_master_array() || is_heterogeneous_array())
        for (NBL_PORT_INPUT *port : {&d, &adata})
            if (data_signal_rule(*port, unroll))
                dump_vhdl_signal_declaration(out, *port, true);
    int width = q.get_width();
    out << "\t SIGNAL\t " << q.get_source_name(true) << "\t:\tSTD_LOGIC";
    if (width > 0)
        out << "_VECTOR(" << width - 1 << " DOWNTO 0)";
    // The marker sits inside the declaration and hides just the initial value. The closing
    // semicolon is written after translate_on, so synthesis still sees a complete declaration.
    if (!simulate)
        out << "\n\t -- synopsys translate_off\n\t ";
    // In simulate mode even a high register begins at 0; its process raises it 1 ps later.
    std::string digit = is_power_up_high() && !simulate ? "1" : "0";
    if (is_master_array())
        out << " := " << vhdl_bits(power_up_digits(simulate));
    else
        out << " := " << (width < 1 ? "'" + digit + "'" : "(OTHERS => '" + digit + "')");
    if (!simulate)
        out << "\n\t -- synopsys translate_on\n\t ";
    out << ";\n";
    if (has_morvane_internal_option_assignments())
        dump_morvane_internal_options(out, q.get_source_name(true) + " : SIGNAL");
    for (NBL_PORT_INPUT *port : {&clk, &clrn, &prn, &aload, &ena, &sclr, &sload}) {
        NBL_PORT *driver = port->get_driver();
        if (!port->is_used() || !driver)
            continue;
        if (control_signal_rule(*port, port == &clk)) {
            int w = port->get_width();
            if (port != &ena || w <= 1 || unroll)
                dump_vhdl_signal_declaration(out, *port, false);
        }
        if (inverted(*port))
            driver->remove_port_as_driver();
    }
    // The nodes that feed the bits of an array written as one vector. A bit
    // has just released its inverting drivers above; releasing them a second
    // time would take the signal from an inverter that others still read.
    if (array && get_slice_index() >= 0 && array->is_master_array() && !array->is_heterogeneous_array())
        dump_vhdl_slice_node_signals(out);
    // Each slice can have gates of its own in front of its data, and their signals belong to the
    // same architecture. A heterogeneous array does not take this path.
    if (is_master_array() && !is_heterogeneous_array())
        for (int i = 0; i < n; ++i) {
            NBL_GENERATOR *slice = get_array_slice(i);
            if (slice != this)
                static_cast<NBL_DFFE *>(slice)->dump_vhdl_slice_wires(out);
        }
}

std::string NBL_DFFE::vhdl_all_text(const std::string &digit, bool per_bit)
{
    int w = q.get_width();
    // Width 8 gives an aggregate when written whole and '0' for one bit. A one-bit vector in the
    // per-bit form is still named without an index unless it is an array wire, so it also takes
    // the aggregate.
    if ((w > 0 && !per_bit) || (w == 1 && per_bit && !q.is_vhdl_array_wire()))
        return "(OTHERS => '" + digit + "')";
    return "'" + digit + "'";
}

// A constant of the register as a literal: the whole value in the vector
// form, bit k of it in the per-bit form.
std::string NBL_DFFE::vhdl_constant_text(NBL_PORT_INPUT &port, int bit, bool per_bit)
{
    if (per_bit) {
        // A one-bit register written whole is a one-element vector.
        bool vector = q.get_width() == 1 && !q.is_vhdl_array_wire();
        return quoted(port.constant_driving_value(bit), vector);
    }
    // A register of width 4 takes a string such as "0101", and one of width 0 a character such as
    // '1'.
    return quoted(port.constant_driving_value(), q.get_width() > 0);
}

// Writes one process for the whole register, or for bit k. The nesting is asynchronous controls,
// clock edge, enable, synchronous clear, synchronous load, data. Most of the helpers exist to
// match types: a one-bit register may be a scalar or a vector of one element, and both sides of an
// assignment have to agree.
void NBL_DFFE::dump_vhdl_register_block(std::ostream &out, NBL_GENERATOR *writer, int k, bool per_bit)
{
    int wq = q.get_width();
    std::string qref = ref(q, writer, k, per_bit);
    auto r = [&](NBL_PORT &port) { return ref(port, writer, k, per_bit); };
    // The literal a control is compared with: a bit, or a one-element vector
    // where the control's text names a vector of one bit.
    auto lit = [&](NBL_PORT_INPUT &port, int value) {
        std::ostringstream text;
        port.dump_custom_constant_port_assignment(text, writer, value, per_bit);
        return text.str();
    };
    auto load_value = [&]() {
        if (valid(adata))
            return r(adata);
        if (adata.check_port_is_driven_by_constant())
            return vhdl_constant_text(adata, k, per_bit);
        return vhdl_all_text(num_dffe_text(adata.get_default_value()), per_bit);
    };
    // "(0)" on a register of one bit whose driver is a scalar or an
    // expression of one bit.
    auto data_suffix = [&]() -> std::string {
        NBL_PORT *x = d.get_driver();
        // A suffix can matter only for a vector of one bit. A scalar has no element to select, a
        // wider register is assigned whole, and an array wire in the per-bit form is left as
        // named.
        if (!x || (per_bit && q.is_vhdl_array_wire()) || wq != 1)
            return std::string();
        // A plain scalar driver has width 0, which is less than 1, so the register's element 0
        // receives it.
        if (x->get_width() < wq && x->is_simple_port())
            return "(0)";
        if (x->is_logic() && x->get_width() == 1 && !loop_dffe_text(x))
            return x->is_std_logic_port() ? "(0)" : "";
        if (x->is_concat_port()) {
            int e = static_cast<NBL_PORT_CONCAT *>(x)->get_elements_width();
            bool one = e == 0 || (e == 1 && static_cast<NBL_PORT_CONCAT *>(x)->need_index());
            return one ? "(0)" : "";
        }
        // A one-bit range is a single bit when written inline. If it has a signal of its own in
        // this architecture, that signal is a vector and is assigned whole.
        if (x->is_range_port() && x->get_width() == 1 && !has_wire_in_custom_vhdl(x, writer) && (!loop_dffe_text(x) || per_bit))
            return "(0)";
        NBL_GENERATOR *g = x->get_parent();
        if (x->get_width() == 1 && g && g->get_array_width() == 1 && x->get_original_width() == 0 &&
            !g->uses_custom_vhdl_output())
            return "(0)";
        return std::string();
    };
    auto load_suffix = [&]() -> std::string {
        NBL_PORT *x = adata.get_driver();
        if (!x || wq != 1)
            return std::string();
        // The same type match for load data: a plain port of another width, or a one-bit gate with
        // a scalar operand, goes to element 0.
        if (x->get_width() != wq && x->is_simple_port())
            return "(0)";
        if (x->is_logic()) {
            NBL_PORT_LOGIC *gate = static_cast<NBL_PORT_LOGIC *>(x);
            NBL_PORT *a = gate->get_first_operand();
            NBL_PORT *b = gate->get_second_operand();
            if (x->get_width() == 1 && a && b && (a->get_width() == 0 || b->get_width() == 0))
                return "(0)";
        }
        return std::string();
    };
    // A one-bit register written bit by bit names its vector whole, while
    // an expression's own signal is read at bit k: select bit 0 of the
    // register as well.
    auto bit_suffix = [&](NBL_PORT_INPUT &port, const std::string &before) -> std::string {
        NBL_PORT *x = port.get_driver();
        // A suffix that is already chosen is returned unchanged, so the index is never written
        // twice.
        if (!before.empty() || !per_bit || k < 0 || q.get_original_width() >= 1 || get_array_width() > 1 ||
            q.is_vhdl_array_wire() || wq != 1 || !x || x->is_simple_port())
            return before;
        bool own_signal = (loop_dffe_text(&port) && x->get_bus_width() > 1) ||
                          x->is_concat_port() || x->is_logic();
        return own_signal ? "(0)" : std::string();
    };

    // With nothing to wait for there is no process, just a concurrent assignment of a fixed value.
    // The priority is the one used in the Verilog block: preset, clear, load, constant data.
    if (!valid(clk) && !valid(aload) && !valid(prn) && !valid(clrn)) {
        out << "\t" << qref << " <= ";
        if (constant_equals(prn, 0))
            out << vhdl_all_text("1", per_bit);
        else if (constant_equals(clrn, 0))
            out << vhdl_all_text("0", per_bit);
        else if (aload.check_port_is_driven_by_constant() && constant_equals(aload, 1))
            out << (valid(adata) ? r(adata) : vhdl_constant_text(adata, k, per_bit));
        else if (d.check_port_is_driven_by_constant())
            out << vhdl_constant_text(d, k, per_bit);
        else
            out << vhdl_all_text("0", per_bit);
        out << ";\n";
        return;
    }

    out << "\tPROCESS (";
    bool first = true;
    for (NBL_PORT_INPUT *port : {&clk, &prn, &clrn, &aload}) {
        if (!valid(*port))
            continue;
        out << (first ? "" : ", ") << r(*port);
        first = false;
    }
    // The load branch tests a level, so the process must also wake when load data changes. Data,
    // enable and the synchronous controls are read at the clock edge and need no place in the
    // list.
    if (valid(aload) && valid(adata)) {
        out << ", ";
        if ((per_bit || is_master_array() || is_heterogeneous_array()) && data_signal_rule(adata, per_bit) &&
            control_signal_rule(adata, false))
            out << adata.get_source_name(true) << (per_bit ? "(" + num_dffe_text(k) + ")" : std::string());
        else
            out << r(adata);
    }
    out << ")\n\tBEGIN\n";

    bool branch = false;
    // The parenthesis is left open for the condition, and the caller closes it with ") THEN".
    auto open = [&]() {
        std::string text = branch ? "\t\tELSIF (" : "\t\tIF (";
        branch = true;
        return text;
    };
    // An inverted driver flips the compared value. An active-low clear is compared with 0, and
    // behind an inverter with 1. The same helper makes an inverted clock a falling edge: compared
    // with 0, together with 'event.
    auto level = [&](NBL_PORT_INPUT &port, bool active_high) {
        bool one = inverted(port) ? !active_high : active_high;
        return r(port) + " = " + lit(port, one ? 1 : 0);
    };
    if (valid(prn))
        out << open() << level(prn, false) << ") THEN " << qref << " <= " << vhdl_all_text("1", per_bit) << ";\n";
    if (valid(clrn))
        out << open() << level(clrn, false) << ") THEN " << qref << " <= " << vhdl_all_text("0", per_bit) << ";\n";
    if (valid(aload)) {
        out << open() << level(aload, true) << ") THEN " << qref;
        if (valid(adata))
            out << load_suffix() << " <= " << r(adata);
        else
            out << " <= " << load_value();
        out << ";\n";
    }

    // The clock is tested after the asynchronous controls, so an active one of them wins over a
    // clock edge that arrives at the same time.
    if (valid(clk)) {
        out << (branch ? "\t\tELSIF (" : "\t\tIF (") << level(clk, true) << " AND " << r(clk) << "'event) THEN ";
        // The enable is nested inside the edge test here, so it does not become part of the clock
        // condition.
        if (valid(ena))
            out << "\n\t\t\tIF (" << level(ena, true) << ") THEN ";
        bool synchronous_clear = valid(sclr);
        if (synchronous_clear)
            out << "\n\t\t\t\tIF (" << level(sclr, true) << ") THEN " << qref << " <= "
                << (wq >= 1 && !per_bit ? "(OTHERS => '0')" : "'0'") << ";\n";
        if (valid(sload))
            out << (synchronous_clear ? "\t\t\t\tELSIF (" : "\n\t\t\t\tIF (") << level(sload, true) << ") THEN "
                << qref << bit_suffix(adata, load_suffix()) << " <= " << load_value() << ";\n"
                << "\t\t\t\tELSE ";
        else if (synchronous_clear)
            out << "\t\t\t\tELSE ";
        out << qref << bit_suffix(d, data_suffix()) << " <= ";
        NBL_PORT *driver = d.get_driver();
        // VHDL has no replication operator, so copies are joined with "&". 8 register bits and a
        // 2-bit driver give four copies in parentheses. As in Verilog, the driver's width has to
        // divide the register's.
        if (valid(d) && driver && !per_bit && driver->get_bus_width() < q.get_bus_width()) {
            std::string text = ref(d, writer, k, false);
            int copies = q.get_bus_width() / driver->get_bus_width();
            out << "(";
            for (int i = 0; i < copies; ++i)
                out << (i ? " & " : "") << text;
            out << ")";
        } else if (valid(d)) {
            out << r(d);
        } else if (d.check_port_is_driven_by_constant()) {
            out << vhdl_constant_text(d, k, per_bit);
        } else {
            out << vhdl_all_text(num_dffe_text(d.get_default_value()), per_bit);
        }
        out << ";\n";
        // The ends repeat the conditions that opened the IFs, from the inside out. A change to an
        // opening test above has to be made here too.
        if (valid(sload) || synchronous_clear)
            out << "\t\t\t\tEND IF;\n";
        if (valid(ena))
            out << "\t\t\tEND IF;\n";
        out << "\t\tEND IF;\n";
    } else {
        // Without a clock one END IF closes the asynchronous chain. At least one branch is open,
        // because a register with no live control has returned earlier.
        out << "\t\tEND IF;\n";
    }

    // A master array gives its high bits their 1 after power-up in simulate
    // mode, also when only some slices are high, as the Verilog text does.
    if (is_simulate_mode() && is_master_array() && !per_bit) {
        std::string digits = power_up_digits(false);
        // Every VHDL process runs once at time zero, so this test is met without an event on an
        // input. If all digits are 0, the declared value is already right and nothing is added.
        if (digits.find('1') != std::string::npos)
            out << "\t\tif (now = 0 ns) then\n\t\t\t" << q.get_source_name(true) << " <= " << vhdl_bits(digits)
                << " after 1 ps;\n\t\tend if;\n";
    } else if (is_simulate_mode() && is_power_up_high()) {
        out << "\t\tif (now = 0 ns) then\n\t\t\t" << q.get_source_name(true) << (per_bit ? "(" + num_dffe_text(k) + ")" : "")
            << " <= " << (wq > 0 && !per_bit ? "(OTHERS => '1')" : "'1'") << " after 1 ps;\n\t\tend if;\n";
    }
    out << "\tEND PROCESS;\n";
}

// Assigns the signals declared for inputs, taking data ports first and controls after them.
// Whether "(0)" or a generate loop is needed depends on the widths of driver and port and on
// whether the driver already has a signal of its own.
void NBL_DFFE::dump_vhdl_connections_of_inputs(std::ostream &out, NBL_GENERATOR *writer, bool per_bit)
{
    bool unroll = dffe_requires_unroll();
    int n = get_array_width();
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_port() || !static_cast<NBL_PORT *>(element)->is_input())
            continue;
        NBL_PORT_INPUT &port = *static_cast<NBL_PORT_INPUT *>(element);
        NBL_PORT *x = port.get_driver();
        if (!port.is_used() || !x)
            continue;
        std::string src = port.get_source_name(true);
        if (port.is_non_sensitive_custom_port()) {
            // In the vector form the process reads these ports' drivers directly, so there is
            // nothing to assign. A plain driver or a one-bit inverter is read in place in the
            // per-bit form too.
            if (!per_bit || x->is_simple_port() || (is_not_of_simple_port(x) && x->get_bus_width() <= 1))
                continue;
            if (x->get_bus_width() < port.get_bus_width()) {
                // The label is fetched once and kept, because END GENERATE must repeat it.
                std::string label = generate_loop_name();
                out << "\t" << label << " : FOR i IN 0 TO " << port.get_bus_width() - 1 << " GENERATE\n"
                    << "\t\t" << src << "(i) <= "
                    << (loop_dffe_text(x) && port.get_driver_count() > 0 ? x->get_source_name(true) : drv(port, writer))
                    << "(i mod " << x->get_bus_width() << ") " << ";\n"
                    << "\tEND GENERATE " << label << ";\n";
            } else {
                out << "\t" << src;
                // The zero index is offered to both sides with the roles exchanged, so either the
                // target or the source can be narrowed to one element.
                writer->dump_vhdl_zero_index(out, &port, x);
                out << " <= " << (loop_dffe_text(x) ? x->get_source_name(true) : drv(port, writer));
                writer->dump_vhdl_zero_index(out, x, &port);
                out << ";\n";
            }
            continue;
        }
        if (!control_signal_rule(port, true))
            continue;
        int wx = x->get_width();
        int wp = port.get_width();
        if (wx < wp) {
            std::string label;
            // An array written as one vector takes the driver in a plain assignment. The label
            // then stays empty, and that is what suppresses the END GENERATE below.
            if (n > 1 && !unroll) {
                out << "\t" << src << " <= ";
            } else {
                label = generate_loop_name();
                out << "\t" << label << " : FOR i IN 0 TO " << port.get_bus_width() - 1 << " GENERATE\n"
                    << "\t\t" << src << "(i) <= ";
            }
            out << drv(port, writer);
            // Inside the loop a driver of several bits is indexed by i modulo its width. A vector
            // of one element supplies its element 0 to every bit.
            if (x->get_bus_width() != 1 && per_bit)
                out << "(i mod " << x->get_bus_width() << ") ";
            else if (wx == 1 && !x->is_range_port() && (!x->is_logic() || loop_dffe_text(x)))
                out << "(0)";
            out << ";\n";
            if (!label.empty())
                out << "\tEND GENERATE " << label << ";\n";
            continue;
        }
        if (x->is_logic() && wp == 1) {
            NBL_PORT_LOGIC *gate = static_cast<NBL_PORT_LOGIC *>(x);
            NBL_PORT *a = gate->get_first_operand();
            NBL_PORT *b = gate->get_second_operand();
            // A special gate goes to element 0 unless it has its own signal, where the vector is
            // assigned whole; a std_logic gate with a signal must also have width 1 for that.
            if (x->is_special_logic_port()) {
                bool drop = loop_dffe_text(x) && (!x->is_std_logic_port() || wx == 1);
                out << "\t" << src << (drop ? "" : "(0)") << " <= " << drv(port, writer) << ";\n";
            } else if (a && b && a->get_width() == 0 && b->get_width() == 0) {
                // A gate with a signal of its own is a one-element vector
                // like the port's: assigned whole.
                out << "\t" << src << (loop_dffe_text(x) ? "" : "(0)") << " <= " << drv(port, writer) << ";\n";
            } else {
                // Mixed operands take element 0 only when the text is inline and is one bit: a
                // lone range operand or a std_logic gate.
                bool index = !loop_dffe_text(x) && ((a && !b && a->is_range_port()) || x->is_std_logic_port());
                out << "\t" << src << (index ? "(0)" : "") << " <= " << drv(port, writer) << ";\n";
            }
            continue;
        }
        // A one-bit range yields a scalar, so a port declared as a vector of one element is
        // assigned at element 0.
        out << "\t" << src << (x->is_range_port() && wp == 1 ? "(0)" : "") << " <= ";
        // The opposite case: the gate is a vector of one element and the port a scalar, so the
        // gate's text is requested in its indexed form.
        if (x->is_logic() && wx == 1 && wp == 0)
            out << description(x, writer, true, &port);
        else
            out << drv(port, writer);
        out << ";\n";
    }
}

void NBL_DFFE::dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer)
{
    if (!writer)
        writer = m_parent;
    bool unroll = dffe_requires_unroll();
    int n = get_array_width();
    bool per_bit = unroll && n >= 1;
    NBL_GENERATOR *array = get_array_parent();
    // A slice of an array written as one vector gets no process. Bit 0 makes the array write its
    // own, and the slice then carries on with its connections below.
    if (get_slice_index() >= 0 && array && !array_requires_unroll()) {
        // An array written as one vector: its first bit writes it.
        if (get_slice_index() == 0)
            array->dump_vhdl_custom_output(out, writer);
    } else if ((is_master_array() || is_heterogeneous_array()) && unroll) {
        // The master passes the work on and writes no block itself; each slice goes through this
        // method again with the same writer.
        for (int i = 0; i < n; ++i) {
            NBL_GENERATOR *slice = get_array_slice(i);
            if (slice != this)
                slice->dump_vhdl_custom_output(out, writer);
        }
    } else {
        for (int k = 0; k < (per_bit ? n : 1); ++k)
            dump_vhdl_register_block(out, writer, k, per_bit);
    }
    // This follows whichever branch ran, since an array, its slices and a single register can each
    // have declared input signals.
    dump_vhdl_connections_of_inputs(out, writer, per_bit);
    if (get_slice_index() >= 0 && array && array->is_master_array() && !array->is_heterogeneous_array())
        dump_vhdl_slice_node_assignments(out, writer);
    if (get_slice_index() == 0 && array && array->is_heterogeneous_array()) {
        // The nodes of the array are assigned under the condition that declared them: bit 0, with
        // the whole output in use.
        NBL_PORT *whole = array->get_port_object(q.get_name());
        if (whole && whole->check_is_used_flag())
            static_cast<NBL_DFFE *>(array)->dump_vhdl_heterogeneous_array_parent_wire_connections(out, writer);
    }
    // The gates of the slices are written by the master here; in the unrolled form the slices
    // write their own text above.
    if (is_master_array() && !is_heterogeneous_array() && !unroll)
        for (int i = 0; i < n; ++i) {
            NBL_GENERATOR *slice = get_array_slice(i);
            if (slice != this)
                static_cast<NBL_DFFE *>(slice)->dump_vhdl_slice_wire_connections(out, writer);
        }
}

// ---------------------------------------------------------------------------
// MHDL wrapper file

void NBL_DFFE::generate_dffe_wrapper_tdf_file()
{
    // The parts are joined without a separator, so the directory text has to end with its own.
    std::string path = get_design_directory() + get_entity_name() + ".tdf";
    NBL_OFSTREAM out(path.c_str(), 2);
    if (!out)
        return;
    out << comment_string() << m_name << " ";
    dump_morvane_internal_options(out, "");
    out << "\n";
    out << comment_string() << dump_version_header() << "\n";
    // The options of the register appear once, in the comment line above;
    // the OPTIONS line of the wrapper itself carries no second clause.
    out << "OPTIONS MORVANE_INTERNAL_OPTION = \"\";\n\n";
    dump_mhdl_subdesign_section_for_wysiwyg(out);
    // The dffea primitive has the asynchronous load and its data ports, which dffe lacks. Using
    // either port is enough to need it.
    out << "VARIABLE\n\tint_dff\t:\t" << (aload.is_used() || adata.is_used() ? "dffea" : "dffe") << ";\n";
    out << "BEGIN\n";
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_port())
            continue;
        NBL_PORT *port = static_cast<NBL_PORT *>(element);
        // The registry also holds elements that are not inputs or outputs of the register; those
        // have no counterpart on the primitive.
        if (!port->is_input() && !port->is_output())
            continue;
        const std::string &name = port->get_name();
        // The test is made for each instance, so a port that is left open is not wired to the
        // primitive. An input such as d gives int_dff.d = d, and an output is written the other
        // way round.
        out << "\tIF USED(" << name << ") GENERATE\n\t\t";
        if (port->is_input())
            out << "int_dff." << name << " = " << name;
        else
            out << name << " = int_dff." << name;
        out << ";\n\tEND GENERATE;\n";
    }
    out << "END;\n";
    // The marker is written last, so a file that was cut short does not carry it.
    out << comment_string() << "VALID FILE\n";
    // Closing flushes the buffered text, and a failure may show only then, so the stream is tested
    // after the close.
    out.close();
    if (out.fail())
        post_file_write_error(path);
}
