// The HDL driver: dump_hdl frames the section writers of the output
// language; shared pieces of text (comments, attributes, constant literals)
// and the error file.
#include <cstdlib>
#include <ostream>

#include "mlib_integer.h"
#include "nbl_generator.h"
#include "nbl_msg.h"
#include "nbl_port.h"
#include "nbl_simulator.h"

namespace {

// Writes a generator out in the language that m_language selects: 1 is Verilog, 2 VHDL, 3 a Tcl
// port interface and 0 MHDL. dump_hdl first prepares the netlist and its subdesigns, then takes at
// most one output route: resource counts, simulation libraries, an error file, the Tcl interface
// or the full design. The full design goes through dump_hdl_frame, which calls the section writers
// in the order the language needs. The error file keeps the entity and its ports but has only
// messages for a body. The small helpers above these supply escaped message text and short
// constant literals.
bool all_ones(const MLIB_UINTEGER &value)
{
    // Adding one to an all-ones value carries out of the top bit, so cutting the result back to
    // the old width leaves zero: 1111 at width 4 becomes 10000, then 0000. This is done on a copy
    // because the callers still print the value afterwards.
    MLIB_UINTEGER next(value);
    ++next;
    next.bitwidth(value.width());
    return next.is_zero();
}

// Message text inside an HDL string literal: quotes, backslashes and line
// breaks would end the literal, so they are escaped for the language.
std::string literal_text(const char *text)
{
    std::string out;
    // A null text is treated as empty, so a message without text still gives a legal empty
    // literal.
    for (const char *c = text ? text : ""; *c; ++c) {
        switch (*c) {
        case '"':
            // Verilog escapes a quote with a backslash, while the other languages write it twice.
            out += NBL_ELEMENT::m_language == 1 ? "\\\"" : "\"\"";
            break;
        case '\\':
            // Only Verilog treats the backslash as an escape character. Doubling it for VHDL would
            // print two.
            out += NBL_ELEMENT::m_language == 1 ? "\\\\" : "\\";
            break;
        case '%':
            // The Verilog message is a $display format: a percent sign
            // of the text stands for itself.
            out += NBL_ELEMENT::m_language == 1 ? "%%" : "%";
            break;
        // Each break character becomes one space, so a CR LF pair leaves two.
        case '\n':
        case '\r':
            out += ' ';
            break;
        default:
            out += *c;
        }
    }
    return out;
}

}  // namespace

std::string NBL_GENERATOR::comment_string()
{
    return m_language == 1 ? "//" : "--";
}

std::string NBL_GENERATOR::change_to_lower_case(const std::string &text)
{
    std::string out(text);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The result depends on the type of the port. Width 0 is a std_logic scalar and takes a quoted
// character such as '1', while width 1 and up is a vector, even with a single bit, and takes an
// aggregate or a string. A vector port without a constant gives an empty string.
std::string NBL_GENERATOR::vhdl_constant_literal(NBL_PORT *port)
{
    if (port->get_width() == 0)
        return "'" + port->constant_driving_value() + "'";
    MLIB_UINTEGER *value = port->constant_driving_value_as_mathlib_int();
    if (!value)
        return std::string();
    // The aggregate fits a vector of any length, so wide constants stay short.
    if (value->is_zero())
        return "(OTHERS => '0')";
    if (all_ones(*value))
        return "(OTHERS => '1')";
    return "\"" + std::string(value->as_bin_string()) + "\"";
}

// Verilog needs no distinction between a scalar and a one-bit vector, so both take the 1'b form.
// Wider values use a replication when all bits agree: zero at width 8 gives {8{1'b0}}, and 0101 at
// width 4 gives 4'b0101.
std::string NBL_GENERATOR::verilog_constant_literal(NBL_PORT *port)
{
    int width = port->get_width();
    if (width == 0 || width == 1)
        return "1'b" + port->constant_driving_value();
    MLIB_UINTEGER *value = port->constant_driving_value_as_mathlib_int();
    if (!value)
        return std::string();
    if (value->is_zero())
        return "{" + std::to_string(width) + "{1'b0}}";
    if (all_ones(*value))
        return "{" + std::to_string(width) + "{1'b1}}";
    return std::to_string(port->get_bus_width()) + "'b" + value->as_bin_string();
}

// Where this is called matters. A Verilog attribute applies to the item after it, so the call must
// come just before "module". The VHDL text belongs in the declarative part of the architecture,
// after its IS and before BEGIN. An empty target means the architecture RTL itself.
void NBL_GENERATOR::dump_morvane_internal_options(std::ostream &out, const std::string &target)
{
    bool verilog = m_language == 1;
    bool vhdl = m_language == 2;
    if (m_internal_options.empty()) {
        // The generator has no options of its own here, but attribute specifications written
        // elsewhere in the architecture still need the attribute declared.
        if (m_uses_internal_option && vhdl)
            out << "\t ATTRIBUTE MORVANE_ATTRIBUTE : string;\n";
    } else {
        if (verilog) {
            out << "(* MORVANE_ATTRIBUTE = {\"";
        } else if (vhdl) {
            if (!m_primitive)
                out << "\t ATTRIBUTE MORVANE_ATTRIBUTE : string;\n";
            if (target.empty())
                out << "\t ATTRIBUTE MORVANE_ATTRIBUTE OF RTL : ARCHITECTURE IS \"";
            else
                out << "\t ATTRIBUTE MORVANE_ATTRIBUTE OF " << target << " IS \"";
        } else {
            out << "OPTIONS MORVANE_INTERNAL_OPTION = \"";
        }
        // Counts the characters of the options in the current literal, without separators. Once it
        // reaches 1600, the next option starts a new piece: lengths 1000, 700 and 5 put the first
        // two in one piece and the third in the next.
        size_t count = 0;
        bool first = true;
        for (const std::string &option : m_internal_options) {
            // Empty options are skipped before the separator is written, so "A=1", "" and "B=2"
            // give "A=1;B=2" with no stray semicolon.
            if (option.empty())
                continue;
            if (!first) {
                if (count < 1600) {
                    out << ";";
                } else {
                    count = 0;
                    // Verilog and VHDL continue the same value as a further string, so the
                    // semicolon stays inside the text. MHDL instead closes the statement and opens
                    // a new OPTIONS statement, which needs no separator.
                    if (verilog)
                        out << ";\",\n\t\t\"";
                    else if (vhdl)
                        out << ";\" & \n\t \"";
                    else
                        out << "\";\nOPTIONS MORVANE_INTERNAL_OPTION = \"";
                }
            }
            first = false;
            out << option;
            count += option.size();
        }
        if (verilog)
            out << "\"} *)\n";
        else
            out << "\";\n\n";
    }
    if (verilog || vhdl) {
        // These attributes are written whether or not there are internal options, but only for
        // Verilog and VHDL.
        for (const std::string &attribute : m_hdl_attributes) {
            if (attribute.empty())
                continue;
            if (verilog)
                out << "(* " << attribute << " *)\n";
            else
                out << "\t ATTRIBUTE " << attribute << " : boolean;\n\t ATTRIBUTE " << attribute
                    << " OF RTL : ARCHITECTURE IS true;\n";
        }
    }
}

void NBL_GENERATOR::dump_error_messages(std::ostream &out)
{
    bool verilog = m_language == 1;
    bool vhdl = m_language == 2;
    int written = 0;
    // The loop uses the generator's own message cursor, so nothing called inside it may reset or
    // advance that list.
    reset_msg_list();
    while (move_to_next_msg()) {
        NBL_MSG *msg = get_cur_msg();
        if (!msg)
            continue;
        std::string type = msg->get_msg_type();
        std::string text = literal_text(msg->get_msg_text());
        if (verilog) {
            // The initial block is opened by the first message that is really written, and closed
            // below only if one was. With no messages the module gets no empty block.
            if (!written)
                out << "\tinitial/*synthesis enable_verilog_initial_construct*/\n \tbegin\n";
            std::string word = type == "ERROR" ? "Error" : type == "WARNING" ? "Warning" : "Info";
            out << "\t\t$display(\"" << word << ": " << text << "\");\n";
        } else {
            // The condition is constantly false, so the report always fires. VHDL has no severity
            // called INFO, its lowest level being NOTE, hence the mapping. Other types pass
            // through as they are.
            out << "\tASSERT " << (vhdl ? " FALSE \n" : "(0) \n") << "\tREPORT \"" << text << "\"\n"
                << "\tSEVERITY " << (vhdl && type == "INFO" ? "NOTE" : type) << ";\n";
        }
        ++written;
    }
    if (verilog && written)
        out << "\tend\n";
}

// Writes a design with the real name and ports, so that a parent can still bind to it, and with
// the messages as its body. Language 3 gets nothing.
void NBL_GENERATOR::dump_error_file(std::ostream &out)
{
    if (m_language == 1) {
        out << "module ";
        dump_verilog_module_section(out);
        out << "/* synthesis synthesis_tessel=1 */;\n";
        dump_verilog_port_section(out);
        dump_error_messages(out);
        out << "endmodule \n";
    } else if (m_language == 2) {
        out << " LIBRARY ieee;\n USE ieee.std_logic_1164.all;\n\n";
        out << " ENTITY  " << get_entity_name() << " IS " << std::endl;
        dump_vhdl_port_section(out);
        out << " END " << get_entity_name() << ";\n\n";
        out << " ARCHITECTURE RTL OF " << get_entity_name() << " IS\n";
        out << "\t ATTRIBUTE synthesis_tessel : boolean;\n";
        out << "\t ATTRIBUTE synthesis_tessel OF RTL : ARCHITECTURE IS true;\n";
        out << "\n BEGIN\n";
        dump_error_messages(out);
        out << "\n END RTL; \n";
    } else if (m_language == 0) {
        dump_mhdl_subdesign_section(out);
        out << "BEGIN \n";
        dump_error_messages(out);
        out << "END;\n";
    }
}

// The order of the steps matters: naming, slices and the list-to-map transfer come before
// subdesigns are generated, and all of this comes before any text of this design. The Tcl
// interface skips simulation and subdesigns.
void NBL_GENERATOR::dump_hdl(std::ostream &out)
{
    if (!is_supported())
        set_entity_name(m_name);
    if (is_quintor_interface_mode())
        update_quintor_interface_connections();
    dump_hdl_group_subdesign_slices(this);
    set_out_of_rtl_body();
    transfer_from_list_to_map();
    set_subdesign_auto_generated_instance_names();
    if (m_language != 3) {
        if (m_simulator) {
            m_simulator->create_simulation_objects();
            m_simulator->evaluate();
        }
        dump_hdl_generate_subdesigns(out);
        if (m_simulator) {
            // The second evaluation takes in what generating the subdesigns added. The generators
            // are then set to the simulated state with the RTL body flag raised only for that
            // call.
            m_simulator->evaluate();
            set_in_rtl_body();
            m_simulator->initialize_generators_to_simulation_state();
            set_out_of_rtl_body();
        }
        get_primitive_subdesign_morvane_internal_options();
        generate_timing_assignments();
    }
    // Counting resources takes precedence over the other modes. In this mode dump_resources
    // appends to m_resource_text and leaves the stream untouched.
    if (m_resource_count_mode) {
        if (m_simulation_library_mode)
            dump_simulation_libraries();
        else
            dump_resources(out);
    } else if (m_simulation_library_mode) {
        dump_simulation_libraries();
    } else if (m_dont_generate_file) {
        // Only the top generator reports errors this way, so one failed run does not write an
        // error file for each nested subdesign.
        if (NBL_MSG_HANDLER::m_error_count > 0 && !m_parent && m_language != 3)
            dump_error_file(out);
    } else if (m_language == 3) {
        dump_tcl_port_interface(out);
    } else {
        // Pruning must come before the frame, since the frame writes out the wires that remain.
        if (allow_removal_of_optional_wires())
            prune_optional_wires();
        out << comment_string() << "synthesis_resources = ";
        dump_resources(out);
        out << std::endl;
        dump_hdl_frame(out);
    }
    if (m_custom_subdesign_insert && generate_single_output_file() && m_parent && m_language != 0)
        get_top_level_parent()->remove_from_list_of_subdesigns(get_entity_name());
}

// The module of the current language around the section writers.
void NBL_GENERATOR::dump_hdl_frame(std::ostream &out)
{
    name_deep_gates();
    if (m_language == 1) {
        // The translate_off and translate_on pair hides the timescale directive from synthesis. In
        // simulate mode the directive stands alone.
        if (!m_simulate_mode)
            out << comment_string() << "synopsys translate_off\n";
        out << "`timescale 1 ps / 1 ps\n";
        if (!m_simulate_mode)
            out << comment_string() << "synopsys translate_on\n";
        dump_morvane_internal_options(out, "");
        out << "module  ";
        dump_verilog_module_section(out);
        // Tag 1 is written whenever the generator does not use tag 2. Tag 2 is written only if it
        // is also needed, so some modules carry neither. The tag must stand before the semicolon
        // that ends the module header.
        if (!use_tessel_2_tag())
            out << "/* synthesis synthesis_tessel=1 */";
        else if (m_needs_tessel_tag)
            out << "/* synthesis synthesis_tessel=2 */";
        out << ";" << std::endl;
        dump_verilog_port_section(out);
        dump_verilog_top_level_parameter_section(out);
        dump_verilog_variables_section(out);
        dump_verilog_port_connections(out);
        out << "endmodule " << comment_string() << get_entity_name() << "\n";
    } else if (m_language == 2) {
        out << " LIBRARY ieee;\n USE ieee.std_logic_1164.all;\n\n";
        out << " ENTITY  " << get_entity_name() << " IS " << std::endl;
        dump_vhdl_top_level_parameter_section(out);
        dump_vhdl_port_section(out);
        out << " END " << get_entity_name() << ";\n\n";
        out << " ARCHITECTURE RTL OF " << get_entity_name() << " IS\n\n";
        if (!use_tessel_2_tag()) {
            out << "\t ATTRIBUTE synthesis_tessel : natural;\n";
            out << "\t ATTRIBUTE synthesis_tessel OF RTL : ARCHITECTURE IS 1;\n";
        } else if (m_needs_tessel_tag) {
            out << "\t ATTRIBUTE synthesis_tessel : natural;\n";
            out << "\t ATTRIBUTE synthesis_tessel OF RTL : ARCHITECTURE IS 2;\n";
        }
        dump_morvane_internal_options(out, "");
        // One name map, empty at first, is handed to the declarations and then to the connections,
        // so both work from the same signal names.
        VHDL_NAME_MAP signals;
        dump_vhdl_variables_and_subdesigns(out, signals);
        dump_vhdl_connections(out, signals);
        out << comment_string() << get_entity_name() << "\n";
    } else {
        dump_morvane_internal_options(out, "");
        dump_mhdl_top_level_parameter_section(out);
        dump_mhdl_subdesign_section(out);
        dump_mhdl_variables_section(out);
        dump_mhdl_connections(out);
    }
}

// Resource counts of the resources line: "unit count " per unit; a unit key
// "unit/n" counts in groups of n.
void NBL_GENERATOR::dump_resources(std::ostream &out)
{
    // For example, the key "mem/8" with count 20 gives (20 + 7) / 8 = 3, written as "mem 3 " on
    // the resources line or "3 mem;" in count mode.
    for (auto &entry : m_resource_map) {
        int count = entry.second;
        if (count <= 0)
            continue;
        std::string unit = entry.first;
        size_t slash = unit.find('/');
        if (slash != std::string::npos) {
            long parsed = std::strtol(unit.c_str() + slash + 1, nullptr, 10);
            // A group that is not a number, not positive or not below 1000000 becomes 0. The
            // suffix is then still cut off, but the count stays undivided.
            int group = parsed > 0 && parsed < 1000000 ? static_cast<int>(parsed) : 0;
            unit = unit.substr(0, slash);
            if (group > 0)
                count = (count + group - 1) / group;
        }
        if (m_resource_count_mode)
            m_resource_text += std::to_string(count) + " " + unit + ";";
        else
            out << unit << " " << count << " ";
    }
}
