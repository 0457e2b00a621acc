// Information XML side file of a paramodule.
#include <ostream>
#include <string>

#include "less_c_string.h"
#include "nbl_generator.h"
#include "nbl_port.h"
#include "nbl_side_files.h"
#include "nbl_vector.h"
#include "pm_strutil.h"

namespace {

// An attribute value with the characters that XML reserves replaced by
// their entities.
std::string xml_text(const std::string &text)
{
    // Each character is translated once and the result is not scanned again, so the ampersand that
    // begins an inserted entity is not escaped a second time.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string number_side_xml(int value)
{
    return NBL_ELEMENT::convert_int_to_string(value);
}

// Left without its closing so that each user can end it differently: the registry loop closes it
// at once, while the inherited loop first adds the LPM_HINT mark.
const char *const INTENDED_DEVICE_FAMILY =
    "\t\t<PARAMETER NAME=\"INTENDED_DEVICE_FAMILY\" TYPE=\"STRING\" VALUE=\"UNUSED\"";

}  // namespace

// Writes the parameters before the ports, each in registry order, with inherited parameters after
// the generator's own. It relies on the driver having updated the parameters, as it does no
// updating itself.
void NBL_GENERATOR::generate_stub_xml_file(std::ostream &out)
{
    out << "<?xml version=\"1.0\"?>\n<ROOT>\n";
    if (!get_vhdl_library().empty())
        out << "\t<FUNCTION_INFORMATION>\n\t\t<VHDL_LIBRARY NAME=\"" << xml_text(get_vhdl_library())
            << "\" />\n\t</FUNCTION_INFORMATION>\n";
    out << "\t<PARAMETERS>\n";

    // Remembers whether the registry loop wrote an LPM_HINT entry, so that the fallback after the
    // loops does not add a second one.
    bool has_hint_parameter = false;
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_parameter())
            continue;
        NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
        // Names are upper-cased before they are compared and printed, so the two special names
        // below match in any case.
        std::string name = to_upper_case(parameter->get_name());
        if (!parameter->is_included_in_declaration()) {
            // An undeclared parameter is normally left out. The device family string of a
            // non-primitive is the exception and appears under its INTENDED_ name.
            if (!m_primitive && parameter->is_string_parameter() && name == "DEVICE_FAMILY")
                out << INTENDED_DEVICE_FAMILY << " />\n";
            continue;
        }
        if (name == "LPM_HINT")
            has_hint_parameter = true;
        out << "\t\t<PARAMETER NAME=\"" << xml_text(name) << "\"";
        if (parameter->is_string_parameter()) {
            NBL_PARAMETER_STRING *text = static_cast<NBL_PARAMETER_STRING *>(parameter);
            out << " TYPE=\"STRING\"";
            // The index refers to a position in the value list, so without a list neither
            // attribute is written. An index of -1 means that no value is the default.
            if (!text->get_value_list().empty()) {
                out << " VALUE=\"" << xml_text(text->get_value_list()) << "\"";
                if (text->get_default_value_index() != -1)
                    out << " DEFAULT_VALUE_INDEX=\"" << text->get_default_value_index() << "\"";
            }
        } else if (parameter->is_integer_parameter()) {
            int value = static_cast<NBL_PARAMETER_INTEGER *>(parameter)->get_default_value();
            out << " TYPE=\"INTEGER\"";
            // -1 stands for no default, so a real default of -1 cannot be expressed here.
            if (value != -1)
                out << " DEFAULT_VALUE=\"" << value << "\"";
        } else if (parameter->is_vector_parameter()) {
            NBL_PARAMETER_VECTOR *vector = static_cast<NBL_PARAMETER_VECTOR *>(parameter);
            out << " TYPE=\"VECTOR\"";
            // The default may be null, in which case the attribute is dropped; the width is tested
            // on its own and can appear without it.
            if (MLIB_UINTEGER *value = vector->get_default_value())
                out << " DEFAULT_VALUE=\"" << value->as_bin_string() << "\"";
            if (vector->get_width() > 0)
                out << " WIDTH=\"" << vector->get_width() << "\"";
        }
        if (parameter->is_lpm_hint())
            out << " LPM_HINT=\"ON\"";
        out << " />\n";
    }

    for (auto &entry : m_inherited_parameters) {
        NBL_PARAMETER *parameter = entry.second;
        if (!parameter)
            continue;
        std::string name = to_upper_case(parameter->get_name());
        // An inherited parameter is listed when it is both inherit-only and declared, and it gets
        // a type but no value. Whatever is neither string nor integer is written as VECTOR.
        if (parameter->is_inherit_only() && parameter->is_included_in_declaration()) {
            out << "\t\t<PARAMETER NAME=\"" << xml_text(name) << "\""
                << (parameter->is_string_parameter()    ? " TYPE=\"STRING\""
                    : parameter->is_integer_parameter() ? " TYPE=\"INTEGER\""
                                                        : " TYPE=\"VECTOR\"")
                << " LPM_HINT=\"ON\" />\n";
        } else if (!m_primitive && parameter->is_string_parameter() && name == "DEVICE_FAMILY") {
            out << INTENDED_DEVICE_FAMILY << " LPM_HINT=\"ON\" />\n";
        }
    }

    if (!has_hint_parameter)
        out << "\t\t<PARAMETER NAME=\"LPM_HINT\" TYPE=\"STRING\" VALUE=\"UNUSED\" />\n";
    out << "\t\t<PARAMETER NAME=\"LPM_TYPE\" TYPE=\"STRING\" VALUE=\"" << xml_text(side_file_base_name())
        << "\" />\n\t</PARAMETERS>\n";

    out << "\t<PORTS>\n";
    for (auto &entry : get_element_registry()) {
        // A fresh shape for each entry keeps one port's values from reaching the next. The shape
        // must be filled before p.port is read, since that pointer is null until nbl_side_port
        // returns true.
        NBL_SIDE_PORT p;
        if (!nbl_side_port(entry.second, p) || !p.port->is_included_in_declaration())
            continue;
        out << "\t\t<PORT NAME=\"" << xml_text(p.name) << "\""
            << (p.kind == NBL_SIDE_PORT::INPUT    ? " TYPE=\"INPUT\""
                : p.kind == NBL_SIDE_PORT::OUTPUT ? " TYPE=\"OUTPUT\""
                                                  : " TYPE=\"BIDIR\"");
        // With no width parameter and no positive width the port is a single bit, and both width
        // attributes are left out.
        if (!p.width_parameter.empty() || p.width > 0) {
            // The first of three sources wins: the default of an undeclared parameter, then the
            // parameter's name, then the port's own number. A declared WIDTH_A prints as WIDTH_A,
            // an undeclared one with default 8 prints 8, and a port without a parameter prints its
            // own width, such as 16.
            int value = nbl_side_numeric_width(this, p.width_2d_parameter);
            if (value != -1)
                out << " WIDTH2D=\"" << value << "\"";
            else if (!p.width_2d_parameter.empty())
                out << " WIDTH2D=\"" << xml_text(p.width_2d_parameter) << "\"";
            else if (p.width_2d > 0)
                out << " WIDTH2D=\"" << p.width_2d << "\"";
            value = nbl_side_numeric_width(this, p.width_parameter);
            if (value != -1)
                out << " WIDTH=\"" << value << "\"";
            else if (!p.width_parameter.empty())
                out << " WIDTH=\"" << xml_text(p.width_parameter) << "\"";
            else if (p.width > 0)
                out << " WIDTH=\"" << number_side_xml(p.width) << "\"";
        }
        // -1 means no default was given. The value 2 marks high impedance and is written as Z, so
        // 0 and 1 come out as digits.
        if (p.kind == NBL_SIDE_PORT::INPUT && p.default_value != -1) {
            if (p.default_value == 2)
                out << " DEFAULT_VALUE=\"Z\"";
            else
                out << " DEFAULT_VALUE=\"" << p.default_value << "\"";
        }
        out << " />\n";
    }
    out << "\t</PORTS>\n</ROOT>\n";
}
