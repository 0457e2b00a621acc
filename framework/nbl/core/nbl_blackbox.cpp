// Black boxes: the decision to write a generator as an instance of its
// paramodule, the simulation-only declarations of a primitive, and the
// wrapper module that the base rtl_body writes.
#include <fstream>
#include <ostream>
#include <sstream>
#include <sys/stat.h>

#include "nbl_body_flag.h"
#include "nbl_generator.h"
#include "nbl_msg.h"
#include "nbl_param_array.h"
#include "nbl_port.h"
#include "nbl_vector.h"
#include "pm_info.h"

namespace {

// Longest line of a black-box list file that is compared; longer lines are
// compared by their first part only.
const size_t BLACKBOX_LINE_LIMIT = 8191;

// Only a regular file counts. A directory that happens to have the name of a listed entity is not
// taken for a list file, and an empty path is refused without asking the system.
bool names_existing_file(const std::string &path)
{
    struct stat status;
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// An input of the wrapper: used, and fed by a driver or a constant.
bool wrapper_input(NBL_PORT *port)
{
    return port->is_input() && port->is_used() && (port->get_driver() || port->is_driven_by_constant());
}

// Used for both the Verilog port list and the port declarations, so the two name the same ports.
// An input that is used but not fed is left out of both.
bool wrapper_port(NBL_PORT *port)
{
    if (port->is_input())
        return wrapper_input(port);
    return (port->is_output() || port->is_bidir()) && port->is_used();
}

// The items of a VHDL library text ("lib.package;other"), cut at ";" up to
// the first empty item, keyed without regard to case.
std::map<std::string, std::string, LESS_C_STRING> library_items(const std::string &text)
{
    std::map<std::string, std::string, LESS_C_STRING> items;
    size_t start = 0;
    // The bound includes the size itself: after a trailing ";" the start equals the size, the item
    // is empty and the loop ends. From "a.b;c;;d" only a.b and c are taken.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        std::string item = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (item.empty())
            break;
        // Names that differ only in case share one entry, which keeps the first spelling as its
        // key; rtl_body writes the key, so a library is not named twice.
        items[item] = item;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return items;
}

// Entries of a generic or port map: the head before the first, ",\n"
// between the others.
class MAP_LIST {
public:
    // Nothing is written until next() is first called, so a list without entries leaves no empty
    // map in the text. Stream and head are only referred to and must outlive the object.
    MAP_LIST(std::ostream &out, const char *head) : m_out(out), m_head(head) {}
    std::ostream &next()
    {
        m_out << (m_opened ? ",\n" : m_head);
        m_opened = true;
        return m_out;
    }
    bool opened() const { return m_opened; }
    // For a caller that lets other code write entries straight to the stream and must then bring
    // the separator state up to date.
    void set_opened(bool value) { m_opened = value; }

private:
    std::ostream &m_out;
    const char *m_head;
    bool m_opened = false;
};

// Appends to a comma-separated text: "A=1" followed by name B and value 2 gives "A=1, B=2". An
// empty value adds the name alone, which lets a ready-made hint text be passed as the name.
void add_hint(std::string &hints, const std::string &name, const std::string &value)
{
    if (!hints.empty())
        hints += ", ";
    hints += name;
    if (!value.empty())
        hints += "=" + value;
}

}  // namespace

// Both "ON" and "ALL" count here, while is_full_blackbox_mode takes only "ALL"; the full mode
// therefore implies this one.
bool NBL_GENERATOR::is_blackbox_mode()
{
    std::string mode = option_value(&NBL_OPTION_PARAMETERS::m_tzl_auto_blackbox);
    return nbl_equal_nocase(mode, "ON") || nbl_equal_nocase(mode, "ALL");
}

bool NBL_GENERATOR::is_full_blackbox_mode()
{
    return nbl_equal_nocase(option_value(&NBL_OPTION_PARAMETERS::m_tzl_auto_blackbox), "ALL");
}

bool NBL_GENERATOR::use_tessel_2_tag()
{
    return m_append_mode && is_full_blackbox_mode();
}

// Marks the generator as a primitive, which sends it to generate_primitive instead of through its
// own body. In VHDL (m_language 2) a two-dimensional port also switches off component
// declarations.
void NBL_GENERATOR::set_blackbox_state()
{
    m_primitive = true;
    m_needs_tessel_tag = false;
    if (has_2d_port() && m_language == 2)
        m_no_vhdl_component_declarations = true;
}

// Clears m_primitive whatever set it, so a "-name" entry in the list can undo what the automatic
// mode has just done.
void NBL_GENERATOR::reset_blackbox_state()
{
    m_primitive = false;
    m_needs_tessel_tag = true;
    if (m_no_vhdl_component_declarations && m_language == 2)
        m_no_vhdl_component_declarations = false;
}

// A top-level generator becomes a black box only in the full mode.
void NBL_GENERATOR::apply_blackbox(bool top)
{
    if (!top || is_full_blackbox_mode())
        set_blackbox_state();
}

void NBL_GENERATOR::check_blackbox_list()
{
    bool top = m_parent == nullptr;
    // The automatic mode comes first and only takes generators that are not primitives yet and
    // have a simulation model. The explicit list below is read afterwards and so has the last
    // word.
    if (option_is_used(&NBL_OPTION_PARAMETERS::m_tzl_auto_blackbox) && !m_primitive && is_blackbox_mode() && pm_has_sim_model())
        apply_blackbox(top);

    if (!option_is_used(&NBL_OPTION_PARAMETERS::m_tzl_blackbox_list))
        return;
    std::string value = option_value(&NBL_OPTION_PARAMETERS::m_tzl_blackbox_list);
    if (nbl_equal_nocase(value, "NONE"))
        return;
    // For a generator named foo, the entry "-foo" keeps it from being a black box.
    const std::string undo = "-" + m_name;

    // The option value is either the path of a list file, with one name on each line, or the list
    // itself. An existing regular file wins.
    if (names_existing_file(value)) {
        std::ifstream file(value.c_str());
        if (!file.is_open())
            return;
        std::string line;
        while (std::getline(file, line)) {
            if (line.size() > BLACKBOX_LINE_LIMIT)
                line.erase(BLACKBOX_LINE_LIMIT);
            // getline leaves the carriage return of files with CRLF line ends in place, and the
            // names would not match with it.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // The first line that matches decides, whether it sets or undoes the black box; later
            // lines are not read.
            if (nbl_equal_nocase(line, m_name)) {
                apply_blackbox(top);
                return;
            }
            if (line == undo) {
                reset_blackbox_state();
                return;
            }
        }
        // Once the value has named a file it is not read as a list too, even if no line matched.
        return;
    }

    std::string list = option_parameters().m_tzl_blackbox_list.get_value_list();
    // A generator below the top whose own list is "NONE" follows the list of its top-level parent.
    if (nbl_equal_nocase(list, "NONE") && !top)
        list = get_top_level_parent()->option_parameters().m_tzl_blackbox_list.get_value_list();
    // An empty token marks the end of the list, so this loop needs no count. As in the file, the
    // first matching entry decides.
    for (int i = 0;; ++i) {
        std::string entry = NBL_PARAMETER_STRING::get_token(list, i);
        if (entry.empty())
            return;
        if (nbl_equal_nocase(entry, m_name)) {
            apply_blackbox(top);
            return;
        }
        if (nbl_equal_nocase(entry, undo)) {
            reset_blackbox_state();
            return;
        }
    }
}

bool NBL_GENERATOR::pm_has_sim_model()
{
    PM_INFO info;
    // A primitive is looked up by its entity name, any other generator by m_name. A failed look-up
    // is answered as having no simulation model.
    info.set_function_name(m_primitive ? get_entity_name() : m_name, "");
    if (info.has_errors())
        return false;
    return info.has_simulation_model();
}

// Walks the objects that PM_INFO lists for the entity and records what the generator lacks or must
// treat specially: simulation-only ports, simulation-only parameters, and parameters to be passed
// as hints. dump_vhdl_parameter_mappings_for_wrapper reads the results, so this has to run before
// a wrapper is written.
void NBL_GENERATOR::add_simulation_only_ports_and_parameters()
{
    PM_INFO info;
    info.set_function_name(get_entity_name(), "");
    info.reset_pm_obj_map();
    for (PM_OBJ_INFO *object = info.get_next_pm_obj(); object; object = info.get_next_pm_obj()) {
        const std::string &name = object->get_name();
        if (object->is_port()) {
            // A port counts as simulation-only if it is flagged so, or if it has a simulation
            // model, is no hint and is not a port of this generator.
            bool simulation_only = object->is_simulation_only() ||
                                   (object->has_simulation_model() && !object->is_hint() && !get_port_object(name));
            // An entry already recorded is kept, so running this a second time changes nothing for
            // it.
            if (!simulation_only || m_simulation_only_ports.count(name))
                continue;
            std::string value;
            if (object->get_kind() == 1) {
                const std::string &second = object->get_second_text();
                // The second text is preferred when it is not empty. If the two differ only in
                // case, the spelling of the first is kept.
                value = !second.empty() && !nbl_equal_nocase(second, object->get_first_text())
                            ? second
                            : object->get_first_text();
            }
            m_simulation_only_ports[name] = value;
            continue;
        }
        int kind = object->get_kind();
        if (kind != 5 && kind != 6 && kind != 7)
            continue;
        if (object->is_simulation_only()) {
            if (m_simulation_only_parameters.count(name))
                continue;
            std::string parameter = object->get_first_text();
            // The generator is asked for this value under the shorter name, while the entry keeps
            // the name under which the paramodule knows it.
            if (nbl_equal_nocase(parameter, "INTENDED_DEVICE_FAMILY"))
                parameter = "DEVICE_FAMILY";
            // What is stored is the name of the generator's parameter, not its value; the value is
            // read when the generic map is written.
            if (get_parameter_object(parameter))
                m_simulation_only_parameters[name] = parameter;
        } else if (object->is_hint()) {
            NBL_PARAMETER *parameter = get_parameter_object(name);
            if (!parameter || parameter->is_lpm_hint())
                continue;
            parameter->set_as_lpm_hint();
            // Slices own separate parameter objects, so marking the master's alone would leave
            // theirs to be written as ordinary generics.
            if (m_master_array)
                for (int i = 0; i < m_array_width; ++i) {
                    NBL_GENERATOR *slice = get_array_slice(i);
                    NBL_PARAMETER *same = slice && slice != this ? slice->get_parameter_object(name) : nullptr;
                    if (same)
                        same->set_as_lpm_hint();
                }
        }
    }
}

// ---------------------------------------------------------------------------
// The wrapper: a module of the entity name around an instance "nb" of the
// paramodule.

void NBL_GENERATOR::dump_verilog_module_section_for_wrapper(std::ostream &out)
{
    out << get_entity_name() << std::endl << "\t( " << std::endl;
    bool first = true;
    for (auto &entry : get_element_registry()) {
        // The registry also holds other kinds of elements and may hold null entries; both tests
        // are needed before the cast.
        if (!entry.second || !entry.second->is_port())
            continue;
        NBL_PORT *port = static_cast<NBL_PORT *>(entry.second);
        if (!wrapper_port(port))
            continue;
        if (!first)
            out << ",\n";
        first = false;
        out << "\t" << port->get_name();
    }
    out << ") ";
}

void NBL_GENERATOR::dump_verilog_port_section_for_wrapper(std::ostream &out)
{
    for (auto &entry : get_element_registry()) {
        if (!entry.second || !entry.second->is_port())
            continue;
        NBL_PORT *port = static_cast<NBL_PORT *>(entry.second);
        if (!wrapper_port(port))
            continue;
        out << (port->is_input() ? "\tinput   " : port->is_output() ? "\toutput " : "\tinout ");
        int width = port->get_original_width();
        // An original width of 8 is written as [7:0]; width 0 is a single signal and gets no
        // range.
        if (width > 0)
            out << "[" << width - 1 << ":0]  ";
        out << port->get_name() << ";\n";
    }
}

void NBL_GENERATOR::dump_verilog_connections_for_subdesign_wrapper(std::ostream &out)
{
    out << "\t" << get_name() << "\tnb (\n";
    bool first = true;
    for (auto &entry : get_element_registry()) {
        if (!entry.second || !entry.second->is_port())
            continue;
        NBL_PORT *port = static_cast<NBL_PORT *>(entry.second);
        bool connected = port->is_input() ? (port->get_driver() || port->is_driven_by_constant()) : port->is_output();
        if (!connected)
            continue;
        if (!first)
            out << ",\n";
        first = false;
        // Ports are tied by name to the wrapper's port of the same name, as in ".q(q)", so their
        // order need not match that of the paramodule.
        out << "\t." << port->get_name() << "(" << port->get_name() << ")";
    }
    out << "); " << std::endl;
}

void NBL_GENERATOR::dump_vhdl_parameter_mappings_for_wrapper(std::ostream &out)
{
    // A slice of a homogeneous array maps its array's parameters.
    NBL_GENERATOR *g = this;
    // The climb stops at a heterogeneous slice, because that one has values of its own to map.
    while (g->m_slice_index >= 0 && !g->m_heterogeneous_element && g->m_array_parent)
        g = g->m_array_parent;
    // Hints are not written as they are met but gathered in the text below, since they share a
    // single generic.
    MAP_LIST list(out, "\t  GENERIC MAP (\n");
    std::string hints;
    bool port_flags = g->m_primitive && !nbl_equal_nocase(g->get_primitive_name(), g->m_name) &&
                      nbl_equal_nocase(g->option_value(&NBL_OPTION_PARAMETERS::m_tzl_eda_planb), "ON");
    for (NBL_ELEMENT *element : g->registered_declaration_elements()) {
        if (element->is_parameter_array()) {
            NBL_PARAMETER_ARRAY *array = static_cast<NBL_PARAMETER_ARRAY *>(element);
            // The array writes its entries straight to the stream. It is told whether the list is
            // open and returns the new state, so the next entry gets the right separator.
            list.set_opened(
                array->dump_vhdl_parameter_array_assignment(out, list.opened(), !g->has_true_vhdl_parameter_array()));
            continue;
        }
        if (element->is_port()) {
            NBL_PORT *port = static_cast<NBL_PORT *>(element);
            // A used port clk gives the entry clk_port_used => "USED".
            if (port_flags && (port->is_input() || port->is_output()) && port->is_used())
                list.next() << "\t\t" << port->get_name() << "_port_used => \"USED\"";
            continue;
        }
        if (!element->is_parameter())
            continue;
        NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
        if (!parameter->is_used() || !parameter->is_included_in_declaration())
            continue;
        const std::string &name = parameter->get_name();
        if (parameter->is_integer_parameter()) {
            // The value is read only where it is written: a parameter
            // mapped to an expression may have none.
            NBL_PARAMETER_INTEGER *integer = static_cast<NBL_PARAMETER_INTEGER *>(parameter);
            // A hint goes into the shared text as name=value and must not appear as a generic as
            // well.
            if (integer->is_lpm_hint()) {
                add_hint(hints, name, std::to_string(integer->get_value(true)));
                continue;
            }
            std::string value = integer->uses_expr_assignment() ? integer->get_expr_assignment()
                                                                : std::to_string(integer->get_value(true));
            if (integer->is_output_as_string_parameter())
                list.next() << "\t\t" << name << " => \"" << value << "\"";
            else
                list.next() << "\t\t" << name << " => " << value;
        } else if (parameter->is_string_parameter()) {
            // The value is read only where it is written: a parameter
            // mapped to an expression may have none.
            NBL_PARAMETER_STRING *text = static_cast<NBL_PARAMETER_STRING *>(parameter);
            // The text of a parameter called lpm_hint joins the gathered hints whole; writing it
            // here would produce the generic twice.
            if (nbl_equal_nocase(name, "lpm_hint")) {
                add_hint(hints, text->get_value(true), "");
            } else if (text->is_lpm_hint()) {
                add_hint(hints, name, text->get_value(true));
            } else if (text->uses_expr_assignment()) {
                // An expression is written bare, since quotes would turn it into a string literal.
                list.next() << "\t\t" << name << " => " << text->get_expr_assignment();
            } else {
                std::string value = text->get_value(true);
                list.next() << "\t\t" << name << " => \"" << value << "\"";
            }
        } else if (parameter->is_vector_parameter()) {
            NBL_PARAMETER_VECTOR *vector = static_cast<NBL_PARAMETER_VECTOR *>(parameter);
            MLIB_UINTEGER &value = vector->get_value();
            // A bit vector is written as a hex literal such as X"1F"; other vectors are written as
            // a string of binary digits.
            if (vector->is_vhdl_bit_vector())
                list.next() << "\t\t" << name << " => X\"" << value.as_hex_string() << "\"";
            else
                list.next() << "\t\t" << name << " => \"" << value.as_bin_string() << "\"";
        }
    }
    if (g->m_primitive) {
        // Each entry pairs the paramodule's name with the name of a parameter of this generator. A
        // string parameter gives its value in quotes, an integer one its value without them.
        for (auto &entry : g->m_simulation_only_parameters) {
            std::string value = entry.second;
            bool quoted = true;
            if (NBL_PARAMETER *named = g->get_parameter_object(value)) {
                if (named->is_string_parameter()) {
                    value = static_cast<NBL_PARAMETER_STRING *>(named)->get_value(true);
                } else if (named->is_integer_parameter()) {
                    value = std::to_string(static_cast<NBL_PARAMETER_INTEGER *>(named)->get_value(true));
                    quoted = false;
                }
            }
            if (quoted)
                list.next() << "\t\t" << entry.first << " => \"" << value << "\"";
            else
                list.next() << "\t\t" << entry.first << " => " << value;
        }
    }
    // This has to follow the loop, because only then are the hints complete.
    if (!hints.empty())
        list.next() << "\t\tlpm_hint => \"" << hints << "\"";
    // The closing bracket is written only if an entry has opened the map; otherwise the whole
    // clause is absent.
    if (list.opened())
        out << "\n\t  )\n";
}

void NBL_GENERATOR::dump_vhdl_connections_for_wrapper(std::ostream &out)
{
    out << "\t PORT MAP (\n";
    bool first = true;
    for (auto &entry : get_element_registry()) {
        if (!entry.second || !entry.second->is_port())
            continue;
        NBL_PORT *port = static_cast<NBL_PORT *>(entry.second);
        if (!(port->is_input() || port->is_output() || port->is_bidir()) || !port->is_used())
            continue;
        if (!first)
            out << ",\n";
        first = false;
        // Both sides carry the same name: the component's port on the left, the entity's port on
        // the right.
        out << "\t\t" << port->get_vhdl_name() << " => " << port->get_vhdl_name();
    }
    out << "\n\t );\n" << std::endl;
}

void NBL_GENERATOR::rtl_body(std::ostream &out)
{
    // Widths named by parameters are computed by the first width query; a
    // wrapper makes no connection that would do it.
    for (auto &entry : get_element_registry())
        if (entry.second && entry.second->is_port()) {
            // The result is dropped on purpose; the call is made for its effect on the widths, and
            // it must come before any port is written.
            static_cast<NBL_PORT *>(entry.second)->get_width();
            break;
        }
    if (m_language == 2) {
        const std::string entity = get_entity_name();
        out << " LIBRARY ieee;\n USE ieee.std_logic_1164.all;\n\n";
        // The item "lib.package" gives LIBRARY lib and USE lib.package.all: the library is the
        // part before the first dot, or the whole item if it has none.
        if (!(m_needs_vhdl_component && m_vhdl_library.empty()))
            for (auto &item : library_items(m_vhdl_library))
                out << " LIBRARY " << item.first.substr(0, item.first.find('.')) << ";\n USE " << item.first
                    << ".all;\n\n";
        out << " ENTITY  " << entity << " IS " << std::endl;
        dump_vhdl_port_section_for_wrapper(out);
        out << " END " << entity << ";\n\n";
        out << " ARCHITECTURE RTL OF " << entity << " IS\n\n";
        out << "\t ATTRIBUTE synthesis_tessel : boolean;\n";
        out << "\t ATTRIBUTE synthesis_tessel OF RTL : ARCHITECTURE IS true;\n";
        out << "\t COMPONENT " << m_name << "\n";
        dump_vhdl_generic_section_for_wrapper(out);
        // The port section is written twice, for the entity and for the component it wraps, so
        // that the port map can join them name by name.
        dump_vhdl_port_section_for_wrapper(out);
        out << "\t END COMPONENT;\n";
        out << " BEGIN\n\n";
        out << " \t" << m_name << "_component  :  " << m_name << "\n";
        dump_vhdl_parameter_mappings_for_wrapper(out);
        dump_vhdl_connections_for_wrapper(out);
        out << "\n END RTL;\n";
    } else if (m_language == 1) {
        // The module has the entity name while the instance inside is of the paramodule, so the
        // two names must differ. generate_primitive checks this before it calls here.
        out << "module  ";
        dump_verilog_module_section_for_wrapper(out);
        out << "/* synthesis synthesis_tessel=1 */;\n";
        dump_verilog_port_section_for_wrapper(out);
        dump_verilog_connections_for_subdesign_wrapper(out);
        dump_verilog_parameter_section(out, true, -1);
        out << "\n\nendmodule\n";
    } else {
        out << "include \"" << m_name << ".inc\";\n\n";
        dump_mhdl_subdesign_section(out);
        out << "VARIABLE \n\tnb : " << m_name << " WITH (\n";
        bool first = true;
        for (auto &entry : get_element_registry()) {
            if (!entry.second || !entry.second->is_parameter())
                continue;
            NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(entry.second);
            if (!parameter->is_used() || !parameter->is_included_in_declaration())
                continue;
            // Each parameter is handed through under its own name, as in "WIDTH = WIDTH", so the
            // instance follows whatever the wrapper is given.
            out << (first ? "" : ", \n") << "\t\t" << parameter->get_name() << " = " << parameter->get_name();
            first = false;
        }
        out << ");\n";
        dump_mhdl_connections_for_subdesign_wrapper(out);
    }
}

// Body of the MHDL wrapper: the instance nb takes the wrapper's inputs and
// drives its used outputs.
void NBL_GENERATOR::dump_mhdl_connections_for_subdesign_wrapper(std::ostream &out)
{
    out << "BEGIN \n";
    for (auto &entry : get_element_registry()) {
        if (!entry.second || !entry.second->is_port())
            continue;
        NBL_PORT *p = static_cast<NBL_PORT *>(entry.second);
        // The description goes into a string first because it stands on both sides of the
        // assignment.
        std::ostringstream description;
        p->dump_port_description(description, this, false, nullptr);
        if (p->is_input() && (p->get_driver() || p->is_driven_by_constant()))
            out << "\tnb." << description.str() << " = " << description.str() << ";\n";
        else if (p->is_output() && p->is_used())
            out << "\t" << description.str() << " = nb." << description.str() << ";\n";
    }
    out << "END;\n";
}

// ---------------------------------------------------------------------------
// The parts of the generation flow that concern black boxes and primitives.

// A run that writes nothing and only counts resources or collects the
// simulation libraries.
void NBL_GENERATOR::run_counting_generation(std::ostream &out)
{
    // The list must be read first: it may set or clear m_primitive, which chooses the branch
    // below.
    check_blackbox_list();
    customize_declaration_from_parameters();
    if (!m_primitive) {
        check_all_required_ports_and_parameters();
        NBL_MSG_HANDLER::reset_error_count();
        NBL_BODY_FLAG_RESET body_end(m_in_rtl_body);
        set_in_rtl_body();
        try {
            // A body can break off by throwing a bool. Both values are swallowed here because no
            // error file is wanted from a run that only counts; generate_primitive does tell them
            // apart.
            rtl_body(out);
        } catch (bool) {
        }
        set_out_of_rtl_body();
        return;
    }
    // A primitive has no body to run, so all that is left is its simulation libraries, and those
    // only for a generator without a parent.
    if (m_simulation_library_mode && !m_parent)
        collect_own_simulation_libraries();
}

// A primitive (or black box): its simulation-only declarations, the VHDL
// wrapper when asked for, and the verdict on a primitive at the top level.
void NBL_GENERATOR::generate_primitive(std::ostream &out, bool top)
{
    add_simulation_only_ports_and_parameters();
    // A wrapper stands between the parent and the component it wraps. A
    // primitive that writes its own text into its parent's (a gate, a
    // register) is instantiated by nobody, and a wrapper named as what it
    // wraps would instantiate itself: neither gets one.
    bool wrap = m_language == 2 && !m_vhdl_primitive && nbl_equal_nocase(option_value(&NBL_OPTION_PARAMETERS::m_tzl_vhdl_wrappers), "ON") &&
                !(m_custom_vhdl && m_custom_subdesign_insert);
    if (wrap) {
        bool own_wrapper = true;
        if (m_master_array) {
            bool left_to_wrapper = false;
            bool custom_mhdl = false, custom_vhdl = false, custom_verilog = false, insert_mode = false;
            // The same comparison as in generate_array_slice_subdesigns: slices with the array's
            // header share its wrapper, and the others are generated separately. A null slice is
            // left to the wrapper too.
            std::string own_header = dump_header(false);
            for (int i = 0; i < m_array_width; ++i) {
                NBL_GENERATOR *slice = get_array_slice(i);
                if (!slice || slice == this ||
                    (!slice->m_heterogeneous_element && nbl_equal_nocase(slice->dump_header(false), own_header))) {
                    left_to_wrapper = true;
                    continue;
                }
                slice->generate_subdesign(out);
                custom_mhdl |= slice->m_custom_mhdl;
                custom_vhdl |= slice->m_custom_vhdl;
                custom_verilog |= slice->m_custom_verilog;
                insert_mode |= slice->m_custom_subdesign_insert;
                slice->count_total_subdesign_resources(m_resource_map);
            }
            if (!left_to_wrapper) {
                // Every slice has written its own text, so a wrapper for the array would have no
                // user.
                own_wrapper = false;
                // With a single slice, the array takes that slice's entity name, so that it refers
                // to the module that was really written.
                if (m_array_width == 1) {
                    NBL_GENERATOR *slice = get_array_slice(0);
                    if (slice)
                        set_entity_name(slice->get_entity_name());
                }
                m_custom_mhdl |= custom_mhdl;
                m_custom_vhdl |= custom_vhdl;
                m_custom_verilog |= custom_verilog;
                m_custom_subdesign_insert |= insert_mode;
            }
        }
        if (own_wrapper) {
            // The entity name is settled before the test below, which compares it with m_name to
            // keep a wrapper from instantiating itself.
            set_entity_name(get_subdesign_name());
            if (!m_dont_generate_file && !nbl_equal_nocase(get_entity_name(), m_name)) {
                // The wrapper is the base text whatever netlist the class
                // would build: a black box has none of its own.
                NBL_BODY_FLAG_RESET body_end(m_in_rtl_body);
                set_in_rtl_body();
                // Assignments are frozen before the text is written, so that the values in the
                // maps cannot change halfway through.
                freeze_parameter_assignments();
                try {
                    // The qualified name bypasses virtual dispatch; a plain call would run the
                    // subclass's own body.
                    NBL_GENERATOR::rtl_body(out);
                } catch (bool value) {
                    // False asks for an error file in place of the wrapper; true ends the body
                    // without one.
                    set_out_of_rtl_body();
                    if (!value)
                        dump_error_file(out);
                }
            }
        }
    }
    if (top) {
        // Counting starts anew here, before the verdict, so an error raised below is not cleared
        // with the earlier ones.
        NBL_MSG_HANDLER::reset_error_count();
        // A primitive at the top is legitimate only as a black box of the full mode with a
        // simulation model; that gives a message, anything else an error.
        if (is_full_blackbox_mode() && pm_has_sim_model()) {
            post_info_msg(("Top level generator entity " + m_name + " is blackboxed.").c_str());
            set_not_supported();
        } else {
            generator_error("Generator entity " + m_name + " is specified as a primitive with no parent.",
                            "Top level entity is specified as a primitive or primitive has no parent. All "
                            "primitive objects in tessel should have non-NULL parents and top level entities "
                            "cannot be primitives.",
                            "The constructor of the entity still has the set_primitive () function, or the "
                            "parent of the primitive object is set to NULL.");
        }
    }
    // Picks the custom flag of the language in use: 0 is MHDL, 1 Verilog, 2 VHDL. Any other value
    // gives false.
    bool custom = m_language == 0 ? m_custom_mhdl : m_language == 2 ? m_custom_vhdl : m_language == 1 && m_custom_verilog;
    if (custom)
        m_needs_tessel_tag = false;
    // Also closes the body opened for the wrapper when it returned normally; the handler above
    // does so only after a thrown bool.
    set_out_of_rtl_body();
}
