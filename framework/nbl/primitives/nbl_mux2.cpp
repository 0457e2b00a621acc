// The two-to-one multiplexer primitive: construction, identity and the text
// it inserts into its parent in each language.
#include "nbl_mux2.h"
#include "nbl_slices.h"

#include <sstream>

#include "mlib_integer.h"
#include "nbl_logic.h"
#include "tzl_util.h"

namespace {

// One input of the multiplexer as its text writers see it.
struct OPERAND {
    NBL_PORT *driver;   // the port or expression assigned, or null
    bool constant;      // tied to a constant
    unsigned value;     // the constant read as a number; 0 when there is none
    std::string text;   // the constant's digits
};

// Takes a snapshot of what feeds an input so that the three language writers choose their cases
// from the same facts. The driver and the constant are recorded independently; the writers decide
// which one counts.
OPERAND operand_of(NBL_PORT_INPUT &port)
{
    OPERAND x;
    x.driver = port.get_driver();
    x.constant = port.is_driven_by_constant();
    MLIB_UINTEGER *number = port.constant_driving_value_as_mathlib_int();
    // A missing number reads as 0, so value means something only together with the constant flag.
    x.value = number ? number->uint() : 0u;
    x.text = port.constant_driving_value();
    // A constant that comes without digits still needs text to be written, so one digit is made
    // from its value: 0 gives "0", anything else gives "1".
    if (x.constant && x.text.empty())
        x.text = x.value ? "1" : "0";
    return x;
}

// Turns the stream-based port description into a string that can be placed inside a larger
// expression. The driver is dereferenced at once, so callers test it for null first.
std::string description_mux2(NBL_PORT *driver, NBL_GENERATOR *writer, bool indexed, NBL_PORT *driven)
{
    std::ostringstream text;
    driver->dump_port_description(text, writer, indexed, driven);
    return text.str();
}

// Builds the range part of a declaration in the caller's punctuation. Width 8 with "[", ":" and
// "]" gives "[7:0]", width 1 gives "[0:0]", and width 0 gives an empty string, which declares a
// scalar.
std::string width_text(int width, const char *open, const char *separator, const char *close)
{
    return width > 0 ? open + tzl_int_to_string(width - 1) + separator + "0" + close : std::string();
}

}  // namespace

// A null parameter string is replaced by an empty one before it reaches the base class.
NBL_MUX21::NBL_MUX21(NBL_GENERATOR *parent, const char *parameters, int width)
    : NBL_GENERATOR(parent, "mux21", parameters ? parameters : "", width),
      dataa(this, "dataa"), datab(this, "datab"), outputselect(this, "outputselect"), dataout(this, "dataout")
{
    set_primitive();
    set_instance_basename("mux21");
    set_custom_subdesign_insert_mode();
    set_use_custom_verilog_output();
    set_use_custom_vhdl_output();
    set_use_custom_mhdl_output();
    disable_lpm_type_output();
}

NBL_MUX21::~NBL_MUX21() = default;

std::string NBL_MUX21::get_entity_name() const { return m_name; }

// Makes one slice of an array. The slice is built with width 0 and no parameters, so it does not
// take on the array's width, and then receives its index, its array and its name. The pointer is
// not returned.
void NBL_MUX21::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    NBL_MUX21 *slice = new NBL_MUX21(parent, "", 0);
    slice->set_slice_index(index);
    slice->set_array_parent(parent);
    slice->set_instance_name(name);
}

void NBL_MUX21::get_version(NBL_VERSION_MAP &versions) { versions["tzl_nbl"] = TZL_NBL_BUILD_STAMP; }

int NBL_MUX21::get_resource_unit(std::string &unit)
{
    unit = "mux21";
    return 1;
}

// When a structural netlist is generated, the custom text that the constructor switched on is
// switched off again.
void NBL_MUX21::customize_declaration_from_parameters()
{
    if (generate_structural_netlist())
        disable_custom_output();
}

// Calls write for the output ports that belong to this cell itself. The wire writers of all three
// languages go through here, so they declare the same set of ports.
template <typename WRITE> void NBL_MUX21::for_each_declared_output(WRITE write)
{
    for (auto &entry : get_netlist_registry()) {
        NBL_ELEMENT *element = entry.second;
        // The registry can hold null entries, elements that are not ports and ports of other
        // parents. The port test must pass before the cast below.
        if (!element || !element->is_port() || element->get_parent() != this)
            continue;
        NBL_PORT *port = static_cast<NBL_PORT *>(element);
        // A port that is both input and output is declared only while it is unused; once used, it
        // is left out here.
        if (port->is_output() && !(port->is_input() && port->is_used()))
            write(*port);
    }
}

// ---------------------------------------------------------------------------
// Verilog

void NBL_MUX21::dump_verilog_custom_wires(std::ostream &out)
{
    // An array whose slices exist is written slice by slice.
    if (nbl_for_each_slice(*this, [&](NBL_GENERATOR &slice) { slice.dump_verilog_custom_wires(out); }))
        return;
    // An eight-bit output gives a "[7:0]" wire, and one of width 0 gives a plain wire.
    for_each_declared_output([&](NBL_PORT &port) {
        out << "\twire\t" << width_text(port.get_width(), "[", ":", "]") << port.get_source_name(true) << ";\n";
    });
}

void NBL_MUX21::dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer)
{
    // The writer writes the slices of an array themselves.
    if (is_master_array())
        return;
    // The output equals datab when the select is 1 and dataa when it is 0. The branches below
    // reduce that rule for inputs tied to constants, and their order matters: each one relies on
    // the earlier tests having failed.
    OPERAND a = operand_of(dataa), b = operand_of(datab), s = operand_of(outputselect);
    // The driven input is handed along to the description here; the VHDL and MHDL writers pass
    // null in its place.
    auto desc = [&](const OPERAND &x, NBL_PORT_INPUT &port) {
        return x.driver ? description_mux2(x.driver, writer, false, &port) : std::string();
    };
    // The driver, else the constant, else nothing.
    auto either = [&](const OPERAND &x, NBL_PORT_INPUT &port) {
        return x.driver ? desc(x, port) : x.constant ? x.text : std::string();
    };
    std::string name = dataout.get_source_name(true);
    std::string assign = "\tassign\n\t\t" + name + " = ";
    std::string sel = desc(s, outputselect);

    // A constant select leaves no logic at all, whatever the data inputs are, so this is tested
    // before them.
    if (s.constant) {
        out << assign << (s.value ? either(b, datab) : either(a, dataa)) << ";\n";
    } else if (a.constant && a.value) {
        // With dataa at 1 the function is "datab or not select": select 0 gives 1, select 1 gives
        // datab. If datab has neither driver nor constant, the method returns without writing
        // anything.
        if (b.driver)
            out << "\tor(" << name << ", " << desc(b, datab) << ", ~(" << sel << "));\n";
        else if (!b.constant)
            return;
        else if (b.value == 1)
            out << assign << "1;\n";
        else
            out << assign << "~(" << sel << ");\n";
    } else if (a.constant) {
        // With dataa at 0 the function is "datab and select". A nonzero constant datab reduces it
        // to the select itself, and a zero one to constant 0.
        if (b.driver)
            out << "\tand(" << name << ", " << desc(b, datab) << ", " << sel << ");\n";
        else if (!b.constant)
            return;
        else if (b.value)
            out << assign << sel << ";\n";
        else
            out << assign << "0;\n";
    } else if (b.constant) {
        // Here dataa is known not to be constant, so without a driver there is nothing to write.
        if (!a.driver)
            return;
        // With datab at 1 the output is "dataa or select"; with datab at 0 it is "dataa and not
        // select".
        if (b.value)
            out << "\tor(" << name << ", " << desc(a, dataa) << ", " << sel << ");\n";
        else
            out << "\tand(" << name << ", " << desc(a, dataa) << ", ~(" << sel << "));\n";
    } else {
        out << "\tassign\t\t" << name << " = ";
        // The case equality gives 0 for an unknown or floating select, so such a select picks
        // dataa instead of spreading unknown bits to the output.
        if (s.driver)
            out << "(" << sel << " === 1'b1)";
        out << " ? " << either(b, datab) << " : " << either(a, dataa) << ";\n";
    }
}

// ---------------------------------------------------------------------------
// VHDL

void NBL_MUX21::dump_vhdl_custom_wires(std::ostream &out)
{
    for_each_declared_output([&](NBL_PORT &port) {
        out << "\t SIGNAL\t" << port.get_source_name(true) << "\t:\tSTD_LOGIC"
            << width_text(port.get_width(), "_VECTOR(", " DOWNTO ", ")") << ";\n";
    });
}

void NBL_MUX21::dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer)
{
    // A true result means that no text is written for this cell.
    if (nbl_refuse_slice_connections(*this, "VHDL"))
        return;
    OPERAND a = operand_of(dataa), b = operand_of(datab), s = operand_of(outputselect);
    // A one-bit gate is written in its scalar form; a one-bit vector is
    // indexed to reach its only bit.
    auto opnd = [&](const OPERAND &x) {
        if (!x.driver)
            return std::string();
        NBL_PORT *d = x.driver;
        bool loop = d->need_to_create_vhdl_loop();
        // A gate that needs a loop is read through a vector signal, so it does not qualify for the
        // scalar form even at width 1.
        bool scalar_gate = d->is_logic() && d->get_width() <= 1 && !loop;
        std::string text = description_mux2(d, writer, scalar_gate, nullptr);
        // A port q of width 1 is written "q(0)", while one of width 0 stays "q". Ranges are left
        // alone, and a gate already written in scalar form gets no index.
        if (d->get_width() == 1 && !d->is_range_port() && (!d->is_logic() || loop))
            text += "(0)";
        return text;
    };
    auto constant = [](const OPERAND &x) { return x.constant ? "'" + x.text + "'" : std::string(); };
    auto either = [&](const OPERAND &x) { return x.driver ? opnd(x) : constant(x); };

    // The statement is collected first and written at the end, so the early returns leave no
    // half-written line behind.
    std::string body;
    if (s.constant) {
        body = s.value ? either(b) : either(a);
    } else if (a.constant && a.value) {
        if (b.driver)
            body = opnd(b) + " OR NOT(" + opnd(s) + ")";
        else if (!b.constant)
            return;
        else if (b.value == 1)
            body = "'1'";
        else
            body = "NOT (" + opnd(s) + ")";
    } else if (a.constant) {
        if (b.driver)
            body = opnd(b) + " AND " + opnd(s);
        else if (!b.constant)
            return;
        else if (b.value)
            body = opnd(s);
        else
            body = "'0'";
    } else if (!b.constant) {
        // Neither data input nor the select is constant here, so the full conditional assignment
        // is needed.
        body = either(b) + " WHEN " + either(s) + " = '1' " + " ELSE " + either(a);
    } else {
        if (!a.driver)
            return;
        // The same reduction as in Verilog: datab at 1 gives "a OR s", datab at 0 gives "a AND
        // NOT(s)".
        body = opnd(a) + (b.value ? " OR " + opnd(s) : " AND NOT(" + opnd(s) + ")");
    }
    out << "\t" << dataout.get_source_name(true) << " <= " << body << ";\n";
}

// ---------------------------------------------------------------------------
// MHDL

bool NBL_MUX21::dump_mhdl_custom_wires(std::ostream &out, bool header_written)
{
    for_each_declared_output([&](NBL_PORT &port) {
        // The section keyword is written just before the first declaration, so a cell with nothing
        // to declare leaves no empty section.
        if (!header_written) {
            out << "VARIABLE\n";
            header_written = true;
        }
        // The name is the port extension followed by the port's name. The assignment in
        // dump_mhdl_custom_output builds it the same way, and the two must stay in step.
        out << "\t" << get_mhdl_port_extension() << port.get_name() << width_text(port.get_width(), "[", "..", "]")
            << "\t:\tWIRE;\n";
    });
    // The updated flag goes back to the caller, who can pass it on so that the keyword is not
    // written twice.
    return header_written;
}

void NBL_MUX21::dump_mhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer)
{
    if (nbl_refuse_slice_connections(*this, "MHDL"))
        return;
    OPERAND a = operand_of(dataa), b = operand_of(datab), s = operand_of(outputselect);
    auto desc = [&](const OPERAND &x) {
        return x.driver ? description_mux2(x.driver, writer, false, nullptr) : std::string();
    };
    auto either = [&](const OPERAND &x) {
        // Constants are written as binary literals: the digits 101 become B"101".
        return x.driver ? desc(x) : x.constant ? "B\"" + x.text + "\"" : std::string();
    };

    std::string body;
    if (s.constant) {
        body = s.value ? either(b) : either(a);
    } else if (a.constant && a.value) {
        // In this language "#" is or, "&" is and, "!" is not. The reductions follow the same truth
        // table as in the other two writers.
        if (b.driver)
            body = desc(b) + " # !(" + desc(s) + ")";
        else if (!b.constant)
            return;
        else if (b.value == 1)
            body = "'1'";
        else
            body = "!(" + desc(s) + ")";
    } else if (a.constant) {
        if (b.driver)
            body = desc(b) + " & " + desc(s);
        else if (!b.constant)
            return;
        else if (!b.value)
            body = "B\"0\"";
        else
            body = desc(s);
    } else if (b.constant) {
        if (!a.driver)
            return;
        body = b.value ? desc(a) + " # " + desc(s) : desc(a) + " & !(" + desc(s) + ")";
    } else {
        // The general case is written as a sum of products: select and datab, or not select and
        // dataa. The select text therefore appears twice.
        body = either(s) + " & " + either(b) + " # !(" + either(s) + ") & " + either(a);
    }
    // An output with a positive width is assigned as a whole group by the "[]" suffix; one of
    // width 0 takes its bare name.
    out << "\t" << get_mhdl_port_extension() << dataout.get_name() << (dataout.get_width() > 0 ? "[]" : "")
        << " = " << body << ";\n";
}
