// The file modes of a generation beyond the plain main output: append mode
// (its module-name prefix and the MHDL function header), bodies written in a
// second language, and the MHDL library wrapper of a black box.
#include <fstream>
#include <sys/stat.h>

#include "nbl_generator.h"
#include "nbl_msg.h"
#include "nbl_ofstream.h"
#include "nbl_port.h"
#include "nbl_vector.h"

namespace {

bool path_exists(const std::string &path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

const char *const FILE_CAUSE =
    "The file cannot be created. The file already exists, and is write-protected, or there is not enough space.";

}  // namespace

// ---------------------------------------------------------------------------
// Append mode

// The prefix of the modules of an appended design: the file's base name, the
// text of its name (after any directory) up to the first "." or ":".
std::string NBL_GENERATOR::append_add_on_name_from_file_value(const std::string &value)
{
    size_t slash = value.rfind('\\');
    if (slash == std::string::npos)
        slash = value.rfind('/');
    std::string file = slash == std::string::npos ? value : value.substr(slash + 1);
    return file.substr(0, file.find_first_of(".:"));
}

void NBL_GENERATOR::write_append_function_header()
{
    std::string path = get_file_name();
    NBL_OFSTREAM file(path.c_str(), 2 | 8);
    if (!file) {
        generator_error("File " + path + " cannot be created.", FILE_CAUSE, nullptr);
        return;
    }
    file << "-- Tessel generated function header\n";
    generate_include_file(file);
    file.close();
    if (file.fail())
        post_file_write_error(path);
}

// ---------------------------------------------------------------------------
// A body in a second language

bool NBL_GENERATOR::write_separate_language_file(bool *written)
{
    int language;
    if (m_language != 2 && m_true_vhdl_parameter_array)
        language = 2;
    else if (m_language == 0 && m_mhdl_not_supported)
        language = 1;
    else
        return false;
    std::string name = get_entity_name() + (language == 2 ? ".vhd" : ".v");
    std::string path = get_design_directory() + name;
    int saved = m_language;
    set_gen_language(language);
    const bool whole = write_file(path, 2, language == 2 ? 1 : 2, path);
    if (written)
        *written = whole;
    set_gen_language(saved);
    // The full file name takes the design's folder itself. An append to a
    // Verilog or VHDL file adds nothing to it: the design's file is this one.
    // (An MHDL file appended to takes the function header of the design.)
    if (!m_parent && (!m_append_mode || saved != 0))
        set_full_file_name(name);
    return true;
}

// ---------------------------------------------------------------------------
// MHDL library wrapper

void NBL_GENERATOR::dump_mhdl_library_wrapper()
{
    // The wrapper is MHDL whatever the generation writes otherwise; the
    // language and the entity name are restored however the writing ends.
    struct RESTORE {
        NBL_GENERATOR &generator;
        int language;
        std::string entity;
        ~RESTORE()
        {
            generator.set_gen_language(language);
            generator.m_entity_name = entity;
        }
    } restore{*this, m_language, m_entity_name};
    set_gen_language(0);

    const std::string entity = get_entity_name();
    const std::string directory = get_design_directory();
    if (path_exists(directory + entity))
        return;
    const std::string file_name = entity + ".tdf";
    NBL_OFSTREAM out((directory + file_name).c_str(), 2);
    if (!out)
        return;
    out << "-- " << file_name << std::endl;
    out << "-- tessel generated header file for use with xandel when compiling thrid party tools output\n";
    if (generate_include_header()) {
        out << "include \"" << m_name << ".inc\";\n";
    } else {
        m_entity_name = m_name;
        generate_include_file(out);
        m_entity_name = restore.entity;
    }
    dump_mhdl_initial_parameter_section(out);
    dump_mhdl_subdesign_section_for_wysiwyg(out);
    dump_mhdl_variables_section_for_subdesign_wrapper(out, true);
    dump_mhdl_connections_for_wysiwyg_wrapper(out);
    out.close();
    if (out.fail())
        post_file_write_error(directory + file_name);
}

void NBL_GENERATOR::dump_mhdl_initial_parameter_section(std::ostream &out)
{
    bool started = false;
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element)
            continue;
        std::string text;
        if (element->is_parameter()) {
            NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
            if (!parameter->is_included_in_declaration())
                continue;
            text = "\t" + parameter->get_name();
            if (parameter->is_string_parameter()) {
                std::string initial = static_cast<NBL_PARAMETER_STRING *>(parameter)->get_default_value();
                if (!initial.empty())
                    text += " = \"" + initial + "\"";
            } else if (parameter->is_integer_parameter()) {
                int initial = static_cast<NBL_PARAMETER_INTEGER *>(parameter)->get_default_value();
                if (initial != -1)
                    text += " = " + std::to_string(initial);
            }
        } else if (element->is_port()) {
            NBL_PORT *port = static_cast<NBL_PORT *>(element);
            if (!port->is_input() && !port->is_output())
                continue;
            text = "\t" + port->get_name() + "_port_used = \"UNUSED\"";
        } else {
            continue;
        }
        if (started)
            out << ",\n";
        else
            out << "\nPARAMETERS " << std::endl << "(\n";
        started = true;
        out << text;
    }
    if (started)
        out << "\n);" << std::endl;
}

void NBL_GENERATOR::dump_mhdl_subdesign_section_for_wysiwyg(std::ostream &out)
{
    out << "SUBDESIGN " << get_entity_name() << std::endl << "( " << std::endl;
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_port())
            continue;
        NBL_PORT *port = static_cast<NBL_PORT *>(element);
        if (!port->is_input() && !port->is_output())
            continue;
        out << "\t";
        port->dump_port_description(out, this, true, nullptr);
        out << (port->is_input() ? "\t:\tinput;\n" : "\t:\toutput;\n");
    }
    out << ") " << std::endl;
}

void NBL_GENERATOR::dump_mhdl_variables_section_for_subdesign_wrapper(std::ostream &out, bool all_parameters)
{
    out << "VARIABLE " << std::endl << "\tnb : " << m_name << " WITH (" << std::endl;
    bool first = true;
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_parameter())
            continue;
        NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
        if (!parameter->is_integer_parameter() && !parameter->is_string_parameter() &&
            !parameter->is_vector_parameter())
            continue;
        if (!parameter->is_included_in_declaration() || (!all_parameters && !parameter->is_used()))
            continue;
        if (!first)
            out << ", " << std::endl;
        out << "\t\t" << parameter->get_name() << " = " << parameter->get_name();
        first = false;
    }
    out << ");\n";
}

void NBL_GENERATOR::dump_mhdl_connections_for_wysiwyg_wrapper(std::ostream &out)
{
    out << "BEGIN " << std::endl;
    for (auto &entry : get_element_registry()) {
        NBL_ELEMENT *element = entry.second;
        if (!element || !element->is_port())
            continue;
        NBL_PORT *port = static_cast<NBL_PORT *>(element);
        if (!port->is_input() && !port->is_output())
            continue;
        const std::string &name = port->get_name();
        std::string range;
        if (port->get_original_width() > 0) {
            std::string width = port->get_planb_width();
            range = "[" + (width.empty() ? std::string() : width + "-1..0") + "]";
        }
        out << "\tIF (USED(" << name << ") & " << name << "_port_used == \"USED\") GENERATE\n";
        if (port->is_input())
            out << "\t\tnb." << name << range << " = " << name << range << ";\n";
        else
            out << "\t\t" << name << range << " = nb." << name << range << ";\n";
        out << "\tEND GENERATE;\n";
    }
    out << "END;" << std::endl;
}
