// The text of a port in the output language: names, descriptions in
// expressions, constants and default values.
#include <ostream>

#include "nbl_generator.h"
#include "nbl_hdl_names.h"
#include "nbl_port.h"
#include "tzl_util.h"

namespace {

// Produces the names, expression texts and constant texts of ports in the output language.
// get_source_name gives the bare or the connection name, and the dump_port_description overrides
// put the instance in front and the index behind it according to port kind, array and writer. When
// the writer is the port's own generator, the port is written without an instance. Constants are
// read from m_constant, whole or one array element at a time, and defaults are built as repeated
// digits. Languages 0 and 3 share the MHDL forms.
bool mhdl_like() { return NBL_ELEMENT::m_language == 0 || NBL_ELEMENT::m_language == 3; }
bool verilog_port_text() { return NBL_ELEMENT::m_language == 1; }
bool vhdl_port_text() { return NBL_ELEMENT::m_language == 2; }

std::string num_port_text(int value) { return tzl_int_to_string(value); }

// The instance prefix of a port read from another generator's netlist.
std::string slice_suffix_port_text(NBL_GENERATOR *g)
{
    // An array of width 4 gives [3..0] if its slices differ and [] if they are alike. A single
    // slice of an array gives its own number, such as [2].
    int a = g->get_array_width();
    int s = g->get_slice_index();
    if (a <= 0)
        return (s >= 0 && g->get_array_parent()) ? "[" + num_port_text(s) + "]" : std::string();
    return g->is_heterogeneous_array() ? "[" + num_port_text(a - 1) + "..0]" : "[]";
}

// VHDL index of a whole bus: "(w-1 DOWNTO 0)", "(0)" for one bit, nothing
// for a scalar.
void vhdl_index(std::ostream &out, int width)
{
    if (width >= 2)
        out << "(" << width - 1 << " DOWNTO 0)";
    else if (width == 1)
        out << "(0)";
}

// The empty brackets stand for the whole bus. Callers check that the width is positive, since
// width 0 would give [-1..0].
void mhdl_index(std::ostream &out, int width, bool indexed)
{
    if (indexed)
        out << "[" << width - 1 << "..0]";
    else
        out << "[]";
}

bool all_same_digit(const std::string &bits, char digit)
{
    // An empty text counts as not uniform, so it is never written as a replicated digit.
    return !bits.empty() && bits.find_first_not_of(digit) == std::string::npos;
}

}  // namespace

// A port named like a VHDL reserved word is written with the prefix "a_",
// so that the generated VHDL stays legal.
std::string NBL_PORT::get_vhdl_name() const
{
    return nbl_hdl_word_in_list(m_name, NBL_VHDL_RESERVED_WORDS, true) ? "a_" + m_name : m_name;
}

// Builds the name of the wire that connects an instance port. Port q on slice 2 of instance u1
// becomes wire_u1_2q, or wire_u1_q if the array has one shared wire. With m_use_parent_source_name
// only the instance and the slice number remain.
std::string NBL_PORT::get_source_name(bool for_connection)
{
    std::string name = m_name;
    if (vhdl_port_text() && is_simple_port())
        name = get_vhdl_name();
    if (is_wire())
        return name;
    bool declared_kind = is_input() || is_output() || is_bidir();
    // Verilog uses a connection wire only for inputs, outputs and bidirectional ports, while VHDL
    // uses one for each kind that reaches this point.
    if (!((vhdl_port_text() && for_connection) || (verilog_port_text() && for_connection && declared_kind)))
        return name;
    std::string result = m_use_parent_source_name ? "" : "wire_";
    std::string instance = get_parent_instance_name();
    if (!m_parent)
        instance.clear();
    if (!instance.empty()) {
        result += instance;
        if (!m_use_parent_source_name)
            result += "_";
    }
    if (m_parent && m_parent->get_slice_index() >= 0 && m_parent->get_array_parent()) {
        NBL_GENERATOR *array_parent = m_parent->get_array_parent();
        NBL_PORT *relative = array_parent->get_port_object(m_name);
        // A used port on the array parent means that one wire serves all slices. The name then has
        // no slice number, and callers add the slice's range instead.
        bool shared = relative && relative->check_is_used_flag();
        bool slice_numbered = verilog_port_text() || (array_parent->has_unrolled_vhdl_loop() &&
                                            (is_input() || is_output()));
        if (slice_numbered && !shared)
            result += num_port_text(m_parent->get_slice_index());
    }
    if (!m_use_parent_source_name)
        result += m_name;
    return result;
}

// A simple port is written by name; another kind is written only if a constant drives it, and
// otherwise leaves the stream unchanged.
void NBL_PORT::dump_port_description(std::ostream &out, NBL_GENERATOR *writer, bool indexed, NBL_PORT *)
{
    if (is_simple_port()) {
        NBL_GENERATOR *g = m_parent;
        if (g && writer != g) {
            if (!verilog_port_text()) {
                out << get_parent_instance_name();
                int a = g->get_array_width();
                int s = g->get_slice_index();
                if (a > 0)
                    out << "[]";
                else if (s >= 0 && g->get_array_parent())
                    out << "[" << s << "]";
            }
            out << ".";
        }
        out << get_source_name(false);
        int width = get_width();
        if (vhdl_port_text()) {
            if (indexed)
                vhdl_index(out, width);
        } else if (mhdl_like() && width > 0) {
            // In an array, the instance part already stands for all slices, so the index covers
            // only the width of one slice.
            int a = g ? g->get_array_width() : 0;
            if (a > 0) {
                if (m_original_width > 0)
                    mhdl_index(out, m_original_width, indexed);
            } else {
                mhdl_index(out, width, indexed);
            }
        }
        return;
    }
    if (!is_driven_by_constant())
        return;
    std::string bits = constant_driving_value();
    if (vhdl_port_text()) {
        if (bits.size() <= 1000) {
            out << "\"" << bits << "\"";
            return;
        }
        // Long literals go out in pieces so that no line is unbounded.
        for (size_t i = 0; i < bits.size(); i += 1000) {
            if (i)
                out << " & ";
            out << "\"" << bits.substr(i, 1000) << "\"\n";
        }
    } else if (verilog_port_text()) {
        int bw = get_bus_width();
        // The bus width is used here, so a scalar and a one-bit vector both give 1'b.
        if (bw == 1)
            out << "1'b" << bits;
        else if (all_same_digit(bits, '0'))
            out << "{" << bw << "{1'b0}}";
        else if (all_same_digit(bits, '1'))
            out << "{" << bw << "{1'b1}}";
        else
            out << bw << "'b" << bits;
    } else {
        out << "B\"" << bits << "\"";
    }
}

void NBL_PORT_INPUT::dump_port_description(std::ostream &out, NBL_GENERATOR *writer, bool indexed, NBL_PORT *)
{
    NBL_GENERATOR *g = m_parent;
    if (g && writer != g) {
        if (!verilog_port_text())
            out << get_parent_instance_name() << slice_suffix_port_text(g);
        out << ".";
    }
    out << get_source_name(false);
    int width = get_width();
    // In Verilog the name refers to the whole port, so no range is added.
    if (verilog_port_text())
        return;
    if (vhdl_port_text()) {
        if (indexed)
            vhdl_index(out, width);
        return;
    }
    if (width <= 0)
        return;
    int a = g ? g->get_array_width() : 0;
    if (a > 0) {
        if (m_original_width > 0)
            mhdl_index(out, m_original_width, indexed);
        return;
    }
    // A two-dimensional port of a primitive takes two indexes, the outer one first: an outer size
    // of 4 and width 8 give [3..0][7..0]. If the outer size is known only as text, it is written
    // as [].
    if (g && g->is_primitive() && (m_2d_width > 0 || !m_width_texts.width_2d().empty())) {
        if (indexed && m_2d_width > 0)
            out << "[" << m_2d_width - 1 << "..0]";
        else
            out << "[]";
    }
    mhdl_index(out, width, indexed);
}

// Describes a run of slices in one MHDL reference: slice 0 with last_slice 3 gives u1[3..0].d.
// With no run to merge, in another language, or inside the port's own generator, it falls back to
// the ordinary description.
void NBL_PORT_INPUT::dump_port_description(std::ostream &out, NBL_GENERATOR *writer, bool indexed,
                                           int last_slice)
{
    NBL_GENERATOR *g = m_parent;
    int s = g ? g->get_slice_index() : -1;
    if (writer == g || last_slice == -1 || NBL_ELEMENT::m_language != 0 || s >= last_slice) {
        dump_port_description(out, writer, indexed, static_cast<NBL_PORT *>(nullptr));
        return;
    }
    out << get_parent_instance_name();
    // A slice number of 0 or more is only possible with a generator, so testing it first protects
    // the access to g.
    if (s >= 0 && g->get_array_parent())
        out << "[" << last_slice << ".." << s << "]";
    out << "." << get_source_name(false);
    int width = get_width();
    if (width > 0)
        mhdl_index(out, width, indexed);
}

void NBL_PORT_OUTPUT::dump_port_description(std::ostream &out, NBL_GENERATOR *writer, bool indexed, NBL_PORT *)
{
    NBL_GENERATOR *g = m_parent;
    int s = g ? g->get_slice_index() : -1;
    int width = get_width();
    if (mhdl_like()) {
        if (g && writer != g) {
            // A custom subdesign inserted into the text has no instance to refer to with a dot.
            // Its output is named as a plain signal such as u1_2_q.
            if (g->uses_custom_mhdl_output() && g->uses_custom_subdesign_insert_mode()) {
                out << get_parent_instance_name() << "_";
                if (s >= 0)
                    out << s << "_";
            } else {
                out << get_parent_instance_name() << slice_suffix_port_text(g) << ".";
            }
        }
        out << get_source_name(false);
        if (width < 1)
            return;
        int a = g ? g->get_array_width() : 0;
        if (a <= 0)
            mhdl_index(out, width, indexed);
        else
            // An array output of original width 0 is declared with the
            // whole bus, as the MHDL writer declares it.
            mhdl_index(out, m_original_width > 0 ? m_original_width : width, indexed);
        return;
    }
    // Inside its own generator the output is an ordinary port. From outside it is read through the
    // connection wire named below.
    if (!g || writer == g) {
        out << get_source_name(false);
        if (vhdl_port_text() && indexed)
            vhdl_index(out, width);
        return;
    }
    out << get_source_name(true);
    NBL_GENERATOR *array_parent = g->get_array_parent();
    if (s >= 0 && array_parent && array_parent->get_array_width() >= 2) {
        int bw = get_bus_width();
        NBL_PORT *relative = array_parent->get_port_object(m_name);
        // On a shared wire each slice owns bw bits: bw = 4 and s = 1 give bits 7 to 4. Otherwise
        // the slice has its own signal, numbered from 0.
        if (relative && relative->check_is_used_flag()) {
            if (vhdl_port_text()) {
                if (width < 2)
                    out << "(" << s << ")";
                else
                    out << "(" << bw * (s + 1) - 1 << " DOWNTO " << bw * s << ")";
            } else {
                out << "[" << bw * (s + 1) - 1 << ":" << bw * s << "]";
            }
        } else if (vhdl_port_text()) {
            if (width >= 2)
                out << "(" << bw - 1 << " DOWNTO 0)";
        } else if (width >= 1) {
            // A slice's own signal of width 0 is a scalar: no part select.
            out << "[" << bw - 1 << ":0]";
        }
        return;
    }
    if (vhdl_port_text() && indexed && width == 1) {
        // The signal is a plain std_logic in exactly this case, and (0) on it would not compile.
        // In other cases a one-bit output is a vector and needs the index to give a bit.
        bool bare = g->get_array_width() == 1 && m_original_width == 0 && !m_vhdl_array_wire &&
                    (g->is_master_array() || !g->uses_custom_vhdl_output());
        if (!bare)
            out << "(0)";
    }
}

// ---------------------------------------------------------------------------
// Constants and defaults

std::string NBL_PORT::constant_driving_value()
{
    return m_constant ? std::string(m_constant->as_bin_string()) : std::string();
}

// Bits low .. low + count - 1 of value as its binary text writes them, most
// significant first, without writing the whole text: each slice of an array
// reads its own bits of a constant as wide as the array.
static std::string constant_bits(const MLIB_UINTEGER &value, int low, int count)
{
    std::string text(static_cast<size_t>(count), '0');
    for (int k = 0; k < count; ++k) {
        // The text starts with the top bit, so k counts down from it: low = 4 and count = 4 read
        // bits 7, 6, 5 and 4.
        int index = low + count - 1 - k;
        // Unknown bits are tested first, so that they come out as x and not as a digit.
        if (value.is_x(index))
            text[static_cast<size_t>(k)] = 'x';
        else if (value.bit(static_cast<unsigned>(index)))
            text[static_cast<size_t>(k)] = '1';
    }
    return text;
}

// Returns the part of a constant that belongs to one array element. Element 0 takes the lowest
// bits: with 12 bits and an original width of 4, it reads bits 3 to 0.
std::string NBL_PORT::constant_driving_value(int element)
{
    int bw = m_constant ? static_cast<int>(m_constant->width()) : 0;
    int o = m_original_width;
    if (o != 0 && o != 1) {
        int start = bw - (element + 1) * o;
        // Rejects elements before the first or past the last. A null constant has width 0 and
        // always ends here, so the dereference below is not reached with null.
        if (start < 0 || start >= bw)
            return std::string();
        // The o bits from the text's position start: bits element * o up.
        return constant_bits(*m_constant, element * o, o);
    }
    // For one-bit elements an index outside the constant reads as "0", where the wider case gives
    // an empty text. This also covers a null constant.
    if (element >= bw || element < 0)
        return "0";
    return constant_bits(*m_constant, element, 1);
}

static std::string default_text_port_text(int default_value, int count)
{
    // A count of zero or less stands for a scalar and gives one digit. Any default other than 1 is
    // written as zeros.
    int n = count > 0 ? count : 1;
    std::string digits(static_cast<size_t>(n), default_value == 1 ? '1' : '0');
    // Verilog and VHDL get the bare digits, so the caller adds the quotes or the size. MHDL gets a
    // finished literal: count 3 and default 1 give B"111", and a single bit gives VCC.
    if (NBL_ELEMENT::m_language == 1 || NBL_ELEMENT::m_language == 2)
        return digits;
    if (count > 1)
        return "B\"" + digits + "\"";
    return default_value == 1 ? "VCC" : "GND";
}

std::string NBL_PORT_INPUT::get_default_value_as_string(int count) const { return default_text_port_text(m_default, count); }
std::string NBL_PORT_OUTPUT::get_default_value_as_string(int count) const { return default_text_port_text(m_default, count); }
std::string NBL_WIRE::get_default_value_as_string(int count) const { return default_text_port_text(m_default, count); }

void NBL_PORT::dump_morvane_internal_options(std::ostream &out)
{
    std::string settings;
    for (const std::string &option : m_internal_options) {
        if (option.empty())
            continue;
        if (!settings.empty())
            settings += ";";
        settings += option;
    }
    // The test is on the list and not on the joined text, so a list with only empty options still
    // writes the attribute, with an empty value.
    if (m_internal_options.empty())
        return;
    if (verilog_port_text())
        out << "/* synthesis MORVANE_ATTRIBUTE=\"" << settings << "\" */";
    else if (vhdl_port_text())
        out << "\t ATTRIBUTE MORVANE_ATTRIBUTE OF " << get_vhdl_name() << " : SIGNAL IS \"" << settings << "\";\n";
    else
        out << settings;
}
