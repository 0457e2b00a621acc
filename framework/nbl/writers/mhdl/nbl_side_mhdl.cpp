// MHDL function prototypes of a module, and the include and wrapper side
// files of a paramodule.
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "less_c_string.h"
#include "nbl_generator.h"
#include "nbl_param_array.h"
#include "nbl_port.h"
#include "nbl_side_files.h"

namespace {

typedef std::map<std::string, int> WIDTH_MAP;

std::string number(int value)
{
    return NBL_ELEMENT::convert_int_to_string(value);
}

// "[hi..0]" of a width, or of a width parameter.
std::string by_parameter(const std::string &name)
{
    return "[" + name + "-1..0]";
}

std::string by_width(int width)
{
    return "[" + number(width - 1) + "..0]";
}

// Both dimensions of a declared port, each by its parameter when it has one.
std::string dimensions(const NBL_SIDE_PORT &p)
{
    std::string text;
    if (!p.width_parameter.empty())
        text += by_parameter(p.width_parameter);
    else if (p.width > 0)
        text += by_width(p.width);
    if (!p.width_2d_parameter.empty())
        text += by_parameter(p.width_2d_parameter);
    else if (p.width_2d > 0)
        text += by_width(p.width_2d);
    return text;
}

// The one range of a two-dimensional input in the inline prototype.
std::string flattened_dimensions(const NBL_SIDE_PORT &p)
{
    bool first = !p.width_parameter.empty() || p.width >= 1;
    bool second = !p.width_2d_parameter.empty() || p.width_2d >= 1;
    if (!first || !second)
        return dimensions(p);
    std::string high;
    if (p.width_parameter.empty() && !p.width_2d_parameter.empty())
        high = number(p.width) + "*" + p.width_2d_parameter + "-1";
    else if (p.width_parameter.empty())
        high = number(p.width_2d * p.width - 1);
    else if (p.width_2d_parameter.empty())
        high = p.width_parameter + "*" + number(p.width_2d) + "-1";
    else
        high = p.width_parameter + "*" + p.width_2d_parameter + "-1";
    return "[" + high + "..0]";
}

// The integer parameters named by the width expressions of the declared
// inputs and outputs, with their defaults.
WIDTH_MAP collect_width_map(NBL_GENERATOR &generator)
{
    WIDTH_MAP widths;
    for (auto &entry : generator.get_element_registry()) {
        NBL_SIDE_PORT p;
        if (!nbl_side_port(entry.second, p) || p.kind == NBL_SIDE_PORT::BIDIR ||
            !p.port->is_included_in_declaration())
            continue;
        if (!p.width_parameter.empty())
            generator.check_expression_for_width_parameters(p.width_parameter, widths);
        if (!p.width_2d_parameter.empty())
            generator.check_expression_for_width_parameters(p.width_2d_parameter, widths);
    }
    return widths;
}

// Appends one entry to a list text, with the separator before all but the
// first entry and the lead before the first.
void add_entry(std::string &list, const std::string &lead, const std::string &separator, const std::string &entry)
{
    list += (list.empty() ? lead : separator) + entry;
}

}  // namespace

// ---------------------------------------------------------------------------
// Prototype of a generated module

void NBL_GENERATOR::generate_include_file(std::ostream &out)
{
    if (!m_primitive && m_heterogeneous_array) {
        bool needs_own = false;
        std::set<std::string, LESS_C_STRING> written;
        for (int i = 0; i < m_array_width; ++i) {
            NBL_GENERATOR *slice = get_array_slice(i);
            if (slice != this && slice->is_heterogeneous_element() &&
                !nbl_equal_nocase(slice->get_entity_name(), get_entity_name())) {
                if (written.insert(slice->get_entity_name()).second)
                    slice->generate_include_file(out);
            } else {
                needs_own = true;
            }
        }
        if (!needs_own)
            return;
    }
    WIDTH_MAP widths;
    if (m_primitive)
        widths = collect_width_map(*this);
    bool planb = nbl_equal_nocase(option_value(&NBL_OPTION_PARAMETERS::m_tzl_eda_planb), "ON") && generate_primitive_name() != m_name;
    // The first range of a port of a primitive: its parameter, else the
    // plan-B width, else its own width.
    auto primitive_range = [&](const NBL_SIDE_PORT &p, bool allow_planb) {
        if (!p.width_parameter.empty())
            return by_parameter(p.width_parameter);
        std::string planb_width = p.port->get_planb_width();
        if (allow_planb && planb && !planb_width.empty())
            return by_parameter(planb_width);
        return p.original_width > 0 ? by_width(p.original_width) : std::string();
    };
    auto used_range = [](const NBL_SIDE_PORT &p) {
        return p.original_width > 0 ? by_width(p.original_width) : std::string();
    };

    std::string inputs;
    std::string outputs;
    std::string first_output;
    for (auto &entry : get_element_registry()) {
        NBL_SIDE_PORT p;
        if (!nbl_side_port(entry.second, p))
            continue;
        bool declared = p.port->is_included_in_declaration();
        bool mhdl_input = p.kind == NBL_SIDE_PORT::BIDIR && static_cast<NBL_PORT_BIDIR *>(p.port)->is_mhdl_input_port();
        if (!m_primitive) {
            if (p.kind == NBL_SIDE_PORT::INPUT) {
                if (p.port->is_used())
                    add_entry(inputs, "", ", ", p.port->get_source_name(false) + used_range(p));
            } else {
                std::string text = p.port->get_source_name(false) + used_range(p);
                if (first_output.empty())
                    first_output = text;
                if (p.port->is_used())
                    add_entry(outputs, "", ", ", text);
            }
            continue;
        }
        if (!declared)
            continue;
        std::string second = p.width_2d_parameter.empty() ? std::string() : by_parameter(p.width_2d_parameter);
        if (p.kind == NBL_SIDE_PORT::INPUT || mhdl_input)
            add_entry(inputs, "", ", ", p.name + primitive_range(p, true) + second);
        else if (p.kind == NBL_SIDE_PORT::OUTPUT)
            add_entry(outputs, "", ", ", p.name + primitive_range(p, true) + second);
        else
            add_entry(outputs, "", ", ", p.name + primitive_range(p, false));
    }
    if (!m_primitive && outputs.empty())
        outputs = first_output;

    out << "FUNCTION " << get_entity_name() << " (" << inputs << ")" << std::endl;
    if (m_primitive) {
        std::string parameters;
        for (auto &entry : get_element_registry()) {
            NBL_ELEMENT *element = entry.second;
            if (!element)
                continue;
            if (element->is_parameter_array()) {
                NBL_PARAMETER_ARRAY *array = static_cast<NBL_PARAMETER_ARRAY *>(element);
                add_entry(parameters, "WITH ( ", ",", array->get_name() + "0");
                if (array->get_elements().size() > 1 && m_array_width > 1)
                    for (int i = 1; i < m_array_width; ++i)
                        parameters += ", " + array->get_name() + number(i);
            } else if (element->is_parameter()) {
                NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
                auto width = widths.find(parameter->get_name());
                if (!parameter->is_included_in_declaration() && width == widths.end())
                    continue;
                std::string text = parameter->get_name();
                if (width != widths.end())
                    text += " = " + number(width->second);
                add_entry(parameters, "WITH ( ", ", ", text);
            }
        }
        if (!parameters.empty())
            out << parameters << ")" << std::endl;
    }
    out << "RETURNS ( " << outputs << ");" << std::endl;
}

// ---------------------------------------------------------------------------
// Include side file and the inline prototype of the wrapper

void NBL_GENERATOR::generate_stub_include_file(std::ostream &out, bool inline_prototype)
{
    std::string base = side_file_base_name();
    WIDTH_MAP widths;
    if (!inline_prototype) {
        out << "------------------------------------------------------------------\n-- " << base
            << " parameterized paramodule include file\n-- Generated with 'tessel' loader - do not edit\n"
            << "------------------------------------------------------------------\n";
        widths = collect_width_map(*this);
    }
    out << "FUNCTION " << (inline_prototype ? std::string("@TZLI_PARAMETER") : base) << " ("
        << (inline_prototype ? "" : "\n");

    std::string lead = inline_prototype ? "" : "\t";
    std::string separator = inline_prototype ? ", " : ",\n\t";
    std::string inputs;
    std::string returns;
    std::string parameters;
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element)
            continue;
        NBL_SIDE_PORT p;
        if (nbl_side_port(element, p)) {
            if (!p.port->is_included_in_declaration())
                continue;
            if (p.kind == NBL_SIDE_PORT::INPUT)
                add_entry(inputs, lead, separator,
                          p.name + (inline_prototype ? flattened_dimensions(p) : dimensions(p)));
            else
                add_entry(returns, lead, separator, p.name + dimensions(p));
        } else if (element->is_parameter_array()) {
            NBL_PARAMETER_ARRAY *array = static_cast<NBL_PARAMETER_ARRAY *>(element);
            std::string text = "\t" + array->get_name() + "0";
            if (array->get_elements().size() > 1 && m_array_width > 1)
                for (int i = 1; i < m_array_width; ++i)
                    text += ",\n\t" + array->get_name() + number(i);
            add_entry(parameters, "", ",\n", text);
        } else if (element->is_parameter()) {
            NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
            auto width = widths.find(parameter->get_name());
            if (!parameter->is_included_in_declaration() && width == widths.end())
                continue;
            std::string text = "\t" + parameter->get_name();
            if (width != widths.end())
                text += " = " + number(width->second);
            add_entry(parameters, "", ",\n", text);
        }
    }
    out << inputs << (inline_prototype ? ")" : "\n)") << std::endl;
    if (!parameters.empty() && !inline_prototype)
        out << "WITH (\n" << parameters << "\n)" << std::endl;
    out << "RETURNS (" << (inline_prototype ? "" : "\n") << returns << (inline_prototype ? "" : "\n") << ");"
        << std::endl;
}

// ---------------------------------------------------------------------------
// Wrapper side file

void NBL_GENERATOR::generate_stub_tdf_file(std::ostream &out)
{
    // The wrapper is MHDL whatever language was generated last: its
    // comments are MHDL comments.
    int language = m_language;
    m_language = 0;
    const std::string rule = "------------------------------------------------------------------\n";
    out << rule << "-- " << m_name << " parameterized paramodule\n-- Generated with 'tessel' loader - do not edit\n"
        << rule;
    char *version = get_xandel_version();
    out << "\n\n" << dump_copyright_header() << "\n" << comment_string() << "  " << (version ? version : "") << "\n\n";
    delete[] version;
    out << "OPTIONS NAME_SUBSTITUTION = ON;\n\nOPTIONS TREAT_DEFAULT_VALUE_AS_UNUSED = ON;\n\n";

    bool started = false;
    auto separator = [&]() {
        out << (started ? ",\n" : "PARAMETERS\n(\n");
        started = true;
    };
    std::vector<NBL_SIDE_PORT> ports;
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element)
            continue;
        NBL_SIDE_PORT p;
        if (nbl_side_port(element, p)) {
            if (p.port->is_included_in_declaration())
                ports.push_back(p);
        } else if (element->is_parameter_array()) {
            NBL_PARAMETER_ARRAY *array = static_cast<NBL_PARAMETER_ARRAY *>(element);
            std::string value = array->get_default_value();
            std::string clause;
            if (!value.empty())
                clause = " = " + (array->is_string_parameter_array() ? "\"" + value + "\"" : value);
            separator();
            out << "\t" << array->get_name() << "0" << clause;
            if (array->get_elements().size() > 1 && m_array_width > 1)
                for (int i = 1; i < m_array_width; ++i)
                    out << ",\n\t" << array->get_name() << i << clause;
        } else if (element->is_parameter()) {
            NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
            if (!parameter->is_included_in_declaration())
                continue;
            separator();
            out << "\t" << parameter->get_name();
            if (parameter->is_string_parameter()) {
                std::string value = static_cast<NBL_PARAMETER_STRING *>(parameter)->get_default_value();
                if (!value.empty())
                    out << " = \"" << value << "\"";
            } else if (parameter->is_integer_parameter()) {
                int value = static_cast<NBL_PARAMETER_INTEGER *>(parameter)->get_default_value();
                if (value != -1)
                    out << " = " << value;
            }
        }
    }
    separator();
    out << "\tTZLI_PARAMETER = \"NOTHING\"\n);\n";
    generate_stub_include_file(out, true);
    out << "\n\n";

    out << "SUBDESIGN " << m_name << "\n(\n";
    for (const NBL_SIDE_PORT &p : ports) {
        out << "\t" << p.name << dimensions(p);
        if (p.kind == NBL_SIDE_PORT::INPUT)
            out << "\t\t:\tINPUT"
                << (p.default_value == 1 ? " = VCC;\n" : p.default_value == 0 ? " = GND;\n" : ";\n");
        else if (p.kind == NBL_SIDE_PORT::OUTPUT)
            out << "\t\t:\tOUTPUT;\n";
        else
            out << "\t\t:\tBIDIR;\n";
    }
    out << ")\n";
    out << "VARIABLE\n\tIF TZLI_PARAMETER != \"NOTHING\" GENERATE\n"
           "\t\tauto_generated : @TZLI_PARAMETER WITH ( TZLI_PARAMETER = \"NOTHING\" );\n\tEND GENERATE;\n"
           "BEGIN\n\tASSERT (TZLI_PARAMETER != \"NOTHING\")\n"
           "\tREPORT \"Valid tessel generator not found or Errors encountered during tessel generation\"\n"
           "\tSEVERITY ERROR;\n"
           "\tIF (TZLI_PARAMETER != \"NOTHING\") GENERATE\n";
    for (const NBL_SIDE_PORT &p : ports) {
        std::string b1 = p.width > 0 || !p.width_parameter.empty() ? "[]" : "";
        std::string b2 = p.width_2d > 0 || !p.width_2d_parameter.empty() ? "[]" : "";
        out << "\t\tIF USED(" << p.name << ") GENERATE\n";
        if (p.kind == NBL_SIDE_PORT::INPUT) {
            out << "\t\t\tauto_generated." << p.name << b1 << " = " << p.name << b1 << b2 << ";\n";
        } else {
            out << "\t\t\t" << p.name << b1 << b2 << " = auto_generated." << p.name << b1 << ";\n";
            if (p.kind == NBL_SIDE_PORT::OUTPUT)
                out << "\t\tELSE GENERATE\n\t\t\t" << p.name << b1 << b2 << " = GND;\n";
        }
        out << "\t\tEND GENERATE;\n";
    }
    out << "\tEND GENERATE;\nEND;\n";
    m_language = language;
}
