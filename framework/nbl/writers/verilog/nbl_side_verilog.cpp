// Verilog black-box and simulation declarations of a paramodule.
#include <ostream>
#include <string>

#include "less_c_string.h"
#include "nbl_generator.h"
#include "nbl_port.h"
#include "nbl_side_files.h"
#include "nbl_vector.h"

namespace {

std::string number_side_verilog(int value)
{
    return NBL_ELEMENT::convert_int_to_string(value);
}

}  // namespace

void NBL_GENERATOR::generate_stub_v_bb_file(std::ostream &out, bool simulation)
{
    std::string base = side_file_base_name();
    const std::string rule(74, '/');
    out << rule << "\n// " << base << " parameterized paramodule component declaration\n"
        << "// Generated with 'tessel' loader - do not edit\n"
        << rule << "\nmodule\t" << base << "\n";

    bool started = false;
    auto separator = [&]() {
        out << (started ? ",\n" : "#(");
        started = true;
    };
    bool hint = false;
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_parameter())
            continue;
        NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
        const std::string &name = parameter->get_name();
        bool hint_name = nbl_equal_nocase(name, "lpm_hint");
        if (parameter->is_included_in_declaration()) {
            if (parameter->is_lpm_hint() || hint_name) {
                hint = true;
                continue;
            }
            separator();
            out << "\tparameter\t" << change_to_lower_case(name);
            if (parameter->is_string_parameter()) {
                std::string value = static_cast<NBL_PARAMETER_STRING *>(parameter)->get_default_value();
                out << " = \"" << (value.empty() ? std::string("unused") : value) << "\"";
            } else if (parameter->is_integer_parameter()) {
                int value = static_cast<NBL_PARAMETER_INTEGER *>(parameter)->get_default_value();
                out << " = " << (value == -1 ? 1 : value);
            } else if (parameter->is_vector_parameter()) {
                NBL_PARAMETER_VECTOR *vector = static_cast<NBL_PARAMETER_VECTOR *>(parameter);
                MLIB_UINTEGER *value = vector->get_default_value();
                out << " = " << vector->get_width() << "'b" << (value ? value->as_bin_string() : "0");
            }
        } else if (parameter->is_string_parameter() && nbl_equal_nocase(name, "DEVICE_FAMILY") && !m_primitive) {
            if (is_lpm_function()) {
                hint = true;
            } else {
                separator();
                out << "\tparameter\tintended_device_family = \"unused\"";
            }
        } else if (hint_name) {
            hint = true;
        }
    }
    out << (started ? ",\n" : "#(") << "\tparameter\tlpm_type = \"" << base << "\"";
    if (hint || !m_primitive)
        out << ",\n\tparameter\tlpm_hint = \"unused\"";
    out << ")\n";

    // A width by parameter is written through the parameter, or through its
    // default when the parameter itself is not declared.
    auto factor = [&](const std::string &parameter, int width) {
        int value = nbl_side_numeric_width(this, parameter);
        if (value != -1)
            return number_side_verilog(value);
        if (!parameter.empty())
            return change_to_lower_case(parameter);
        return number_side_verilog(width);
    };
    bool ports = false;
    auto port_separator = [&]() {
        out << (ports ? ",\n" : "(");
        ports = true;
    };
    for (auto &entry : get_element_registry()) {
        NBL_SIDE_PORT p;
        if (!nbl_side_port(entry.second, p) || !p.port->is_included_in_declaration())
            continue;
        port_separator();
        out << (p.kind == NBL_SIDE_PORT::INPUT    ? "\tinput\twire\t"
                : p.kind == NBL_SIDE_PORT::OUTPUT ? "\toutput\twire\t"
                                                  : "\tinout\twire\t");
        if (p.width_parameter.empty() && p.width < 1) {
            // a single bit
        } else if (p.width_2d < 1 && p.width_2d_parameter.empty()) {
            int value = nbl_side_numeric_width(this, p.width_parameter);
            if (p.width_parameter.empty())
                out << "[" << p.width - 1 << ":0]\t";
            else if (value != -1)
                out << "[" << value - 1 << ":0]\t";
            else
                out << "[" << change_to_lower_case(p.width_parameter) << "-1:0]\t";
        } else {
            out << "[" << factor(p.width_parameter, p.width) << "*" << factor(p.width_2d_parameter, p.width_2d)
                << "-1:0]\t";
        }
        out << p.name;
    }
    if (simulation)
        for (auto &entry : get_simulation_only_ports()) {
            port_separator();
            out << (entry.second.empty() ? "\toutput\t" : "\tinput\t") << entry.first;
        }
    // A module without ports still ends its header.
    out << (ports ? ")" : "") << "/* synthesis syn_black_box=1 */;\n";
    out << "\nendmodule //" << base << "\n\n";
}
