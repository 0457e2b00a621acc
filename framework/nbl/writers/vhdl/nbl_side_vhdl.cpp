// VHDL component declarations of a paramodule.
#include <ostream>
#include <string>

#include "less_c_string.h"
#include "nbl_generator.h"
#include "nbl_port.h"
#include "nbl_side_files.h"
#include "nbl_vector.h"

namespace {

std::string number_side_vhdl(int value)
{
    return NBL_ELEMENT::convert_int_to_string(value);
}

// The initial value of a port bit for an input default: 1, or 0 for any
// other value (a high-impedance default is written as 0 too).
char default_digit(int value)
{
    return value == 1 ? '1' : '0';
}

}  // namespace

void NBL_GENERATOR::generate_stub_vhdl_component_file(std::ostream &out, bool simulation)
{
    std::string base = side_file_base_name();
    const std::string rule(66, '-');
    out << rule << "\n-- " << base << " parameterized paramodule component declaration\n"
        << "-- Generated with 'tessel' loader - do not edit\n"
        << rule << "\n";

    std::string generics = "component " + base + "\n";
    bool generic_started = false;
    auto generic_separator = [&]() {
        generics += generic_started ? ";\n" : "\tgeneric (\n";
        generic_started = true;
    };
    std::string ports;
    auto port_separator = [&]() { ports += ports.empty() ? "\tport(\n" : ";\n"; };
    bool hint = false;
    bool two_dimensional = false;
    auto range = [&](const std::string &parameter, int width) {
        if (parameter.empty())
            return number_side_vhdl(width - 1) + " downto 0";
        int value = nbl_side_numeric_width(this, parameter);
        if (value != -1)
            return number_side_vhdl(value - 1) + " downto 0";
        return change_to_lower_case(parameter) + "-1 downto 0";
    };

    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element)
            continue;
        if (element->is_parameter()) {
            NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
            const std::string &name = parameter->get_name();
            bool hint_name = nbl_equal_nocase(name, "lpm_hint");
            if (parameter->is_included_in_declaration() && !parameter->is_lpm_hint() && !hint_name) {
                generic_separator();
                generics += "\t\t" + change_to_lower_case(name);
                if (parameter->is_string_parameter()) {
                    std::string value = static_cast<NBL_PARAMETER_STRING *>(parameter)->get_default_value();
                    generics += "\t:\tstring";
                    if (!value.empty())
                        generics += " := \"" + value + "\"";
                } else if (parameter->is_integer_parameter()) {
                    int value = static_cast<NBL_PARAMETER_INTEGER *>(parameter)->get_default_value();
                    generics += "\t:\tnatural";
                    if (value != -1)
                        generics += " := " + number_side_vhdl(value);
                } else if (parameter->is_vector_parameter()) {
                    NBL_PARAMETER_VECTOR *vector = static_cast<NBL_PARAMETER_VECTOR *>(parameter);
                    generics += "\t:\tstd_logic_vector(" + number_side_vhdl(vector->get_width() - 1) + " downto 0)";
                    if (MLIB_UINTEGER *value = vector->get_default_value())
                        generics += " := \"" + std::string(value->as_bin_string()) + "\"";
                }
            } else if (parameter->is_lpm_hint() && parameter->is_included_in_declaration()) {
                hint = true;
            } else if (parameter->is_string_parameter() && nbl_equal_nocase(name, "DEVICE_FAMILY") && !m_primitive) {
                if (is_lpm_function()) {
                    hint = true;
                } else {
                    generic_separator();
                    generics += "\t\tintended_device_family\t:\tstring := \"unused\"";
                }
            } else if (hint_name) {
                hint = true;
            }
            continue;
        }
        NBL_SIDE_PORT p;
        if (!nbl_side_port(element, p) || !p.port->is_included_in_declaration())
            continue;
        port_separator();
        ports += "\t\t" + p.name +
                 (p.kind == NBL_SIDE_PORT::INPUT    ? "\t:\tin std_logic"
                  : p.kind == NBL_SIDE_PORT::OUTPUT ? "\t:\tout std_logic"
                                                    : "\t:\tinout std_logic");
        bool single = p.width_parameter.empty() && p.width <= 0;
        bool matrix = false;
        if (single) {
            // one std_logic
        } else if (p.width_2d <= 0 && p.width_2d_parameter.empty()) {
            ports += "_vector(" + range(p.width_parameter, p.width) + ")";
        } else {
            ports += "_2d(" + range(p.width_parameter, p.width) + ", " + range(p.width_2d_parameter, p.width_2d) + ")";
            two_dimensional = matrix = true;
        }
        if (p.kind == NBL_SIDE_PORT::INPUT && p.default_value != -1) {
            char digit = default_digit(p.default_value);
            if (single)
                ports += std::string(" := '") + digit + "'";
            else if (matrix)  // an aggregate of rows, each an aggregate of bits
                ports += std::string(" := (others => (others => '") + digit + "'))";
            else
                ports += std::string(" := (others => '") + digit + "')";
        }
    }

    generics += generic_started ? ";\n" : "\tgeneric (\n";
    if (hint || !m_primitive)
        generics += "\t\tlpm_hint\t:\tstring := \"UNUSED\";\n";
    generics += "\t\tlpm_type\t:\tstring := \"" + base + "\"\n\t);\n";

    if (simulation)
        for (auto &entry : get_simulation_only_ports()) {
            port_separator();
            ports += "\t\t" + entry.first +
                     (entry.second.empty() ? std::string("\t:\tout std_logic")
                                           : "\t:\tin std_logic := '" + entry.second + "'");
        }
    if (!ports.empty())
        ports += "\n\t);\n";

    if (two_dimensional)
        out << "--type std_logic_2d is array (natural range <>, natural range <>) of std_logic;\n";
    out << generics << ports << "end component;\n\n";
}
