// The tri-state buffer primitive and its Verilog and VHDL text.
#include "nbl_tri.h"

#include <sstream>

#include "nbl_concat.h"
#include "nbl_logic.h"
#include "nbl_range.h"

namespace {

std::string num_tri(int value) { return std::to_string(value); }

// A range, a concatenation or a gate result: not a port or wire.
bool is_composite(NBL_PORT *port)
{
    // A null port counts as not composite, so callers can pass the result of get_driver directly.
    return port && (port->is_range_port() || port->is_concat_port() || port->is_logic());
}

// Width 8 gives "[7:0]" and a tab; width 0 gives nothing, which declares a scalar wire.
std::string verilog_width(int width) { return width > 0 ? "[" + num_tri(width - 1) + ":0]\t" : std::string(); }

std::string vhdl_signal(NBL_PORT &port)
{
    int width = port.get_width();
    std::string text = "\t SIGNAL\t " + port.get_source_name(true) + "\t:\tSTD_LOGIC";
    // Width 1 is still declared as a vector, "(0 DOWNTO 0)"; only width 0 gives a plain STD_LOGIC.
    // That difference is why the VHDL writer has to decide when to add "(0)".
    if (width > 0)
        text += "_VECTOR(" + num_tri(width - 1) + " DOWNTO 0)";
    return text + ";\n";
}

}  // namespace

NBL_TRI::NBL_TRI(NBL_GENERATOR *parent, int width)
    : NBL_GENERATOR(parent, "TRI", "", width), in(this, "in"), oe(this, "oe"), out(this, "out")
{
    set_primitive();
    set_vhdl_primitive();
    update_vhdl_library("morvane.morvane_primitives_components", true);
    // The ordinary width processing runs first, so the array width set below is the one that
    // remains.
    process_port_widths();
    int array_width = get_array_width();
    // In an array the three ports are widened together: an array of 8 has eight bits of in, oe and
    // out. A width of 0 leaves them as they are.
    if (array_width > 0) {
        NBL_PORT *ports[] = {&in, &oe, &out};
        for (NBL_PORT *port : ports)
            port->set_width_safe(array_width, false);
    }
    set_custom_subdesign_insert_mode();
    set_use_custom_verilog_output();
    set_use_custom_vhdl_output();
    set_instance_basename("tri_buf");
    in.set_non_sensitive_custom_port();
}

NBL_TRI::~NBL_TRI() = default;

// The copy has width 0, so it skips the widening in the constructor. Index, array and name then
// mark it as a slice, which is what is_slice_of_array looks for.
void NBL_TRI::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    NBL_TRI *copy = new NBL_TRI(parent, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void NBL_TRI::get_version(NBL_VERSION_MAP &versions) { versions["tzl_nbl"] = TZL_NBL_BUILD_STAMP; }

void NBL_TRI::customize_declaration_from_parameters()
{
    NBL_GENERATOR *parent = get_parent();
    // The options are passed on only if there are some, there is a parent to receive them, and the
    // language is 1 or 2.
    if (!has_morvane_internal_option_assignments() || !parent || (m_language != 1 && m_language != 2))
        return;
    // Each option is bound to the output's name: an option X for an output q is handed to the
    // parent as "{-to q} X".
    for (const std::string &option : get_internal_options())
        parent->set_morvane_internal_option("{-to " + out.get_source_name(true) + "} " + option);
}

// An index alone is not enough: the array parent must also exist and be a master or a
// heterogeneous array. Callers rely on this when they dereference the array parent.
bool NBL_TRI::is_slice_of_array() const
{
    NBL_GENERATOR *parent = get_array_parent();
    return get_slice_index() >= 0 && parent && (parent->is_master_array() || parent->is_heterogeneous_array());
}

// A slice declares signals of its own only when its array leaves the
// declarations to the slices (the array's out is not connected as a whole).
bool NBL_TRI::declares_own_signals()
{
    // A buffer outside an array has nobody else to declare its signals.
    if (!is_slice_of_array())
        return true;
    NBL_PORT *master_out = get_array_parent()->get_port_object("out");
    return !master_out || !master_out->check_is_used_flag();
}

// The cast is unchecked, so the slices of this array must be NBL_TRI objects, as create_self_copy
// makes them.
NBL_TRI *NBL_TRI::slice(int index) { return static_cast<NBL_TRI *>(get_array_slice(index)); }

// Tells whether the array must be written bit by bit, with an assignment for each index, instead
// of as one vector assignment. The declarations and the assignments both depend on the answer and
// must ask with the same language flag.
bool NBL_TRI::wide_mode(bool vhdl)
{
    if (get_array_width() <= 0)
        return false;
    NBL_PORT *oe_driver = oe.get_driver();
    NBL_PORT *in_driver = in.get_driver();
    // An enable driver wider than one bit, such as eight enables for an array of 8, means that
    // bits can be switched separately, which one shared condition cannot express.
    bool wide_oe = oe.is_used() && oe_driver && oe_driver->get_width() > 1;
    // In VHDL a plain port as data does not force the bitwise form, whatever its width.
    bool wide_in = in.is_used() && in_driver && in_driver->get_width() > 1 && (!vhdl || !in_driver->is_simple_port());
    // In VHDL an enable expression spread over the array is a vector signal
    // of its own, which only a comparison bit by bit can read.
    bool spread_oe = vhdl && oe.is_used() && is_composite(oe_driver) && oe.get_width() > 1;
    return wide_oe || wide_in || spread_oe;
}

// Describes one of the buffer's own ports, as a whole or at one index in wide mode. For the
// right-hand side that feeds in or oe, desc is used instead.
std::string NBL_TRI::cdesc(NBL_PORT &port, NBL_GENERATOR *writer, int index, bool wide)
{
    std::ostringstream text;
    // An enable driven by an expression is read through its own signal,
    // which the buffer declares and assigns: the shared description would
    // name the operand of an inversion and lose the inversion.
    if (&port == &oe && is_composite(oe.get_driver()) && (m_language == 1 || m_language == 2) &&
        declares_own_signals()) {
        text << oe.get_source_name(true);
        // At index 3 this gives "[3:3]" for language 1 and "(3)" for language 2.
        if (wide && index >= 0)
            text << (m_language == 1 ? "[" + num_tri(index) + ":" + num_tri(index) + "]" : "(" + num_tri(index) + ")");
        return text.str();
    }
    // The direction decides the cast, because the description method is reached through the output
    // and input classes and not through NBL_PORT.
    if (port.is_output())
        static_cast<NBL_PORT_OUTPUT &>(port).dump_custom_port_description(text, writer, index, wide);
    else
        static_cast<NBL_PORT_INPUT &>(port).dump_custom_port_description(text, writer, index, wide);
    return text.str();
}

// Describes what drives the port, not the port itself, and gives an empty string when nothing
// does.
std::string NBL_TRI::desc(NBL_PORT &port, NBL_GENERATOR *writer)
{
    std::ostringstream text;
    NBL_PORT *driver = port.get_driver();
    if (driver)
        driver->dump_port_description(text, writer, false, m_language == 1 ? &port : nullptr);
    return text.str();
}

// ---------------------------------------------------------------------------
// Verilog

void NBL_TRI::dump_verilog_custom_wires(std::ostream &os)
{
    int n = get_array_width();
    // When the array's output is not connected as a whole, the slices declare their own wires and
    // the array declares none.
    if (is_array() && n >= 1 && !out.check_is_used_flag()) {
        for (int i = 0; i < n; ++i)
            slice(i)->dump_verilog_custom_wires(os);
        return;
    }
    bool wide = wide_mode(false);
    NBL_PORT *in_driver = in.get_driver();
    // In wide mode the bits of in are read one at a time. An expression cannot be indexed like
    // that, so it gets a wire, which dump_verilog_custom_output assigns under the same condition.
    if (wide && in.is_used() && in_driver && !in_driver->is_simple_port())
        os << "\twire\t" << verilog_width(in.get_width()) << in.get_source_name(true) << ";\n";
    // A slice whose output has width 0 is declared "[0:0]" rather than as a scalar.
    bool scalar_slice = get_slice_index() >= 0 && get_array_parent() && out.get_width() == 0;
    os << "\twire\t" << (scalar_slice ? std::string("[0:0]\t") : verilog_width(out.get_width()))
       << out.get_source_name(true) << ";\n";
    if (oe.is_used() && is_composite(oe.get_driver()))
        os << "\twire\t" << verilog_width(oe.get_width()) << oe.get_source_name(true) << ";\n";
}

void NBL_TRI::dump_verilog_custom_output(std::ostream &os, NBL_GENERATOR *writer)
{
    // A buffer whose output is not used writes nothing, not even the assignments to its input
    // wires.
    if (!out.is_used())
        return;
    int n = get_array_width();
    bool wide = wide_mode(false);
    // An array of 8, or a cell of array width 8 in wide mode, gets eight assignments; otherwise
    // one assignment covers the output.
    int count = n >= 1 && (is_array() || wide) ? n : 1;
    int slice_width = wide ? out.get_original_width() : out.get_width();
    // Literals need a size of at least one, so width 0 is written as "1'bz".
    std::string w = num_tri(slice_width > 0 ? slice_width : 1);
    for (int i = 0; i < count; ++i) {
        os << "\tassign\t" << cdesc(out, writer, i, wide) << " = ";
        // Without a driven enable the condition is left out and the assignment is just high
        // impedance.
        if (oe.check_port_has_valid_driver()) {
            // With case equality an unknown enable compares as 0, so the output floats instead of
            // turning unknown.
            os << "(" << cdesc(oe, writer, i, wide) << " === 1'b1) ? ";
            if (in.check_port_has_valid_driver())
                os << cdesc(in, writer, i, wide);
            else if (in.check_port_is_driven_by_constant())
                os << w << "'b" << in.constant_driving_value(i);
            else
                os << w << "'bz";
            os << " : ";
        }
        os << w << "'bz;\n";
    }
    NBL_PORT *in_driver = in.get_driver();
    if (wide && in.is_used() && in_driver && !in_driver->is_simple_port())
        os << "\tassign\n\t\t" << in.get_source_name(true) << " = " << desc(in, writer) << ";\n";
    NBL_PORT *oe_driver = oe.get_driver();
    if (oe.is_used() && oe_driver && !oe_driver->is_simple_port()) {
        os << "\tassign\n\t\t" << oe.get_source_name(true) << " = ";
        // A driver narrower than the enable is replicated to fill it: a one-bit driver for an
        // eight-bit enable gives "{8{...}}", a two-bit one "{4{...}}". The count is an integer
        // division, so the driver's width has to divide the enable's.
        int driver_width = oe_driver->get_bus_width();
        if (driver_width < oe.get_bus_width())
            os << "{" << oe.get_bus_width() / driver_width << "{" << desc(oe, writer) << "}}";
        else
            os << desc(oe, writer);
        os << ";\n";
    }
}

// ---------------------------------------------------------------------------
// VHDL

void NBL_TRI::dump_vhdl_custom_wires(std::ostream &os)
{
    int n = get_array_width();
    if (is_array() && n >= 1 && !out.check_is_used_flag()) {
        // Set before the slices write anything, since from here on the array is handled slice by
        // slice.
        set_vhdl_unroll_loop();
        for (int i = 0; i < n; ++i)
            slice(i)->dump_vhdl_custom_wires(os);
        return;
    }
    os << vhdl_signal(out);
    NBL_PORT *oe_driver = oe.get_driver();
    // A plain port wider than one bit also gets an enable signal here. dump_vhdl_custom_output
    // assigns the signal in that case too.
    if (oe.is_used() && oe_driver && (is_composite(oe_driver) || oe_driver->get_width() > 1))
        os << vhdl_signal(oe);
    if (in.is_used() && is_composite(in.get_driver()))
        os << vhdl_signal(in);
    // This has an effect only if the buffer is itself a slice; the loop below covers the slices of
    // an array.
    dump_vhdl_slice_wires(os);
    if (is_array())
        for (int i = 0; i < n; ++i)
            slice(i)->dump_vhdl_slice_wires(os);
}

// Declares the vector signals for gates that VHDL must compute in a loop. It applies to slices
// only, and dump_vhdl_custom_output writes the matching loops.
void NBL_TRI::dump_vhdl_slice_wires(std::ostream &os)
{
    if (!is_slice_of_array())
        return;
    for (NBL_PORT *port : {static_cast<NBL_PORT *>(&in), static_cast<NBL_PORT *>(&oe)}) {
        NBL_PORT *driver = port->get_driver();
        if (driver && driver->is_logic() && driver->need_to_create_vhdl_loop())
            os << "\t SIGNAL  " << driver->get_source_name(true) << "\t:\tSTD_LOGIC_VECTOR ("
               << driver->get_bus_width() - 1 << " DOWNTO 0);\n";
    }
}

// The "(0)" after the output's name: a one-bit signal on either side that
// VHDL reads as a vector.
bool NBL_TRI::vhdl_needs_zero_index(int out_width)
{
    // Without a driven data input there are no two sides to match, so no index is needed.
    if (!in.check_port_has_valid_driver())
        return false;
    NBL_PORT *d = in.get_driver();
    if (!d)
        return false;
    // A plain port whose width differs from that of in needs the index whatever the output's
    // width; the rules further down apply only to an output of width 1.
    if (d->get_width() != in.get_width() && d->is_simple_port())
        return true;
    if (out_width != 1)
        return false;
    if (d->is_logic() && d->get_width() == 1) {
        NBL_PORT_LOGIC *gate = static_cast<NBL_PORT_LOGIC *>(d);
        NBL_PORT *first = gate->get_first_operand();
        NBL_PORT *second = gate->get_second_operand();
        if (first && second) {
            // One scalar operand, or one range of a single bit, is enough to make the gate's
            // result a scalar.
            for (NBL_PORT *operand : {first, second})
                if (operand->get_width() == 0 || (operand->is_range_port() && operand->get_width() == 1))
                    return true;
        }
    }
    if (d->is_concat_port() && static_cast<NBL_PORT_CONCAT *>(d)->get_elements_width() == 0)
        return true;
    if (d->is_range_port() && d->get_width() == 1)
        return true;
    // The driver was a scalar that became a vector of one because its cell is an array of one.
    // This counts only when that cell does not write its own VHDL.
    NBL_GENERATOR *g = d->get_parent();
    return d->get_width() == 1 && g && g->get_array_width() == 1 && d->get_original_width() == 0 &&
           !g->uses_custom_vhdl_output();
}

void NBL_TRI::dump_vhdl_custom_output(std::ostream &os, NBL_GENERATOR *writer)
{
    int n = get_array_width();
    // An array leaves everything to its slices, so the code below runs for a cell that is not
    // itself an array.
    if (is_array()) {
        for (int i = 0; i < n; ++i)
            slice(i)->dump_vhdl_custom_output(os, writer);
        return;
    }
    bool wide = wide_mode(true);
    int count = wide && n >= 1 ? n : 1;
    int out_width = out.get_width();
    // A vector target takes an aggregate, while a scalar or a single bit in wide mode takes a
    // character. An output of width 8 outside wide mode therefore gets "(OTHERS => 'Z')".
    std::string high_impedance = out_width >= 1 && !wide ? "(OTHERS => 'Z')" : "'Z'";
    bool zero_index = vhdl_needs_zero_index(out_width);
    for (int i = 0; i < count; ++i) {
        os << "\t" << cdesc(out, writer, i, wide) << (zero_index ? "(0)" : "") << " <= ";
        // Without an enable the buffer is always high-impedance, as in
        // Verilog; a condition on nothing would not analyse.
        if (!oe.check_port_has_valid_driver()) {
            os << high_impedance << ";\n";
            continue;
        }
        if (in.check_port_has_valid_driver()) {
            os << cdesc(in, writer, i, wide);
        } else if (in.check_port_is_driven_by_constant()) {
            // Vector constants need double quotes and single bits need single quotes. In wide
            // mode, or when the target is indexed with "(0)", one bit is assigned, so the
            // character form is used.
            bool vector = !wide && !zero_index && in.get_width() >= 1;
            std::string quote = vector ? "\"" : "'";
            os << quote << (wide ? in.constant_driving_value(i) : in.constant_driving_value()) << quote;
        } else {
            os << high_impedance;
        }
        os << " WHEN " << cdesc(oe, writer, i, wide) << " = ";
        oe.dump_custom_constant_port_assignment(os, writer, 1, wide);
        os << " ELSE " << high_impedance << ";\n";
    }
    // The buffer reads in and oe through signals of its own when their drivers are expressions,
    // and those signals are assigned here. A slice whose array keeps the declarations skips this
    // step.
    for (NBL_PORT_INPUT *port : {&in, &oe}) {
        NBL_PORT *driver = port->get_driver();
        if (!port->is_used() || !driver || !declares_own_signals())
            continue;
        if (!driver->is_simple_port() || (port == &oe && driver->get_width() > 1))
            dump_vhdl_driver_assignment(os, writer, *port);
    }
    if (!is_slice_of_array())
        return;
    for (NBL_PORT *port : {static_cast<NBL_PORT *>(&in), static_cast<NBL_PORT *>(&oe)}) {
        NBL_PORT *driver = port->get_driver();
        // Drivers from another connection level are left out, so that this writer gives text only
        // for signals at its own level.
        if (!driver || driver->get_connection_level() != writer || !driver->need_to_create_vhdl_loop())
            continue;
        if (driver->is_logic()) {
            static_cast<NBL_PORT_LOGIC *>(driver)->dump_vhdl_for_generate_loop(os, writer);
        } else if (driver->is_range_port() || driver->is_concat_port()) {
            // A single-bit source still goes into a signal declared as a vector, so its only
            // element is addressed with "(0)".
            bool one_bit = driver->get_width() == 1 &&
                           (driver->is_range_port() ||
                            static_cast<NBL_PORT_CONCAT *>(driver)->get_elements_width() == 0);
            os << "\t" << driver->get_source_name(true) << (one_bit ? "(0)" : "") << " <= ";
            driver->dump_port_description(os, writer, false, nullptr);
            os << ";\n";
        }
    }
}

// Connects a driver to the buffer's own signal for in or oe. The driver must not be null; the
// caller has checked it.
void NBL_TRI::dump_vhdl_driver_assignment(std::ostream &os, NBL_GENERATOR *writer, NBL_PORT_INPUT &port)
{
    NBL_PORT *driver = port.get_driver();
    int bus = port.get_bus_width();
    int driver_bus = driver->get_bus_width();
    if (driver_bus < bus) {
        // The label is taken from the writer when there is one, and it is kept because the END
        // GENERATE line must repeat it.
        std::string label = writer ? writer->generate_loop_name() : generate_loop_name();
        os << "\t" << label << " : FOR i IN 0 TO " << bus - 1 << " GENERATE\n";
        os << "\t\t" << port.get_source_name(true) << "(i) <= " << desc(port, writer);
        if (driver_bus == 1 && driver->get_width() == 1 && !driver->is_range_port())
            os << "(0)";
        else if (driver->get_width() > 1)
            os << "(i/" << bus / driver_bus << ") ";
        os << ";\n\tEND GENERATE " << label << ";\n";
        return;
    }
    bool zero = false;
    // The signal is a vector of one while the gate's result can be a scalar, as with two operands
    // of width 0; the target is then indexed to make the types agree.
    if (port.get_width() == 1 && driver->is_logic()) {
        NBL_PORT_LOGIC *gate = static_cast<NBL_PORT_LOGIC *>(driver);
        NBL_PORT *first = gate->get_first_operand();
        NBL_PORT *second = gate->get_second_operand();
        zero = gate->is_special_logic_port() ||
               (first && second && first->get_width() == 0 && second->get_width() == 0);
    }
    os << "\t" << port.get_source_name(true) << (zero ? "(0) <= " : " <= ");
    // The opposite case: the gate has width 1 but the signal is a scalar, so the driver is asked
    // for its indexed form.
    bool scalar_form = driver->is_logic() && driver->get_width() == 1 && port.get_width() == 0;
    driver->dump_port_description(os, writer, scalar_form, nullptr);
    os << ";\n";
}
