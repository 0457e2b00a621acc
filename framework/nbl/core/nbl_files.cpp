// Output file names, the file options, and the comparison of an existing
// file with what the generator would write now.
#include "nbl_generator.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>

#include "tzl_util.h"

namespace {

bool path_exists_files(const std::string &path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

// Splits a TZL_FILE value into its directory part (with the separator) and
// the rest: at the last backslash when there is one, else at the last slash.
void split_directory(const std::string &value, std::string &directory, std::string &rest)
{
    size_t cut = value.rfind('\\');
    if (cut == std::string::npos)
        cut = value.rfind('/');
    if (cut == std::string::npos) {
        directory.clear();
        rest = value;
    } else {
        directory = value.substr(0, cut + 1);
        rest = value.substr(cut + 1);
    }
}

// The text between the first ":" and the next ":" (or the end).
std::string mode_text(const std::string &text, size_t colon)
{
    size_t next = text.find(':', colon + 1);
    return text.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
}

const size_t MAX_LINE = 8191;

// Reads one line of at most MAX_LINE characters (the rest of a longer line is
// skipped); false at the end of the file or on a read error.
bool read_raw_line(std::FILE *file, std::string &line, size_t limit)
{
    line.clear();
    int c = std::fgetc(file);
    if (c == EOF)
        return false;
    while (c != EOF && c != '\n') {
        if (line.size() < limit)
            line += static_cast<char>(c);
        c = std::fgetc(file);
    }
    return true;
}

// A line as the comparison sees it: without a trailing carriage return and,
// when longer than two characters, without its comment prefix.
std::string comparison_line(std::string line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > 2)
        line.erase(0, 2);
    return line;
}

std::string read_line(std::FILE *file, size_t limit = MAX_LINE)
{
    std::string line;
    read_raw_line(file, line, limit);
    return comparison_line(line);
}

// The last line of the file, found from 15 characters before its end.
std::string read_closing_line(std::FILE *file)
{
    if (std::fseek(file, -15, SEEK_END) != 0)
        std::fseek(file, 0, SEEK_SET);
    std::string dropped;
    read_raw_line(file, dropped, MAX_LINE);
    return read_line(file, 13);
}

// True when the word is a decimal number that reads back as itself.
bool is_plain_decimal(const std::string &word)
{
    if (word.empty())
        return false;
    errno = 0;
    char *end = nullptr;
    long value = std::strtol(word.c_str(), &end, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX || *end)
        return false;
    return tzl_int_to_string(static_cast<int>(value)) == word;
}

// "unit count unit count ..." of a resources line, as "count unit; " items.
// A unit name may hold blanks: words join it until a number follows.
std::string resource_text_from_line(const std::string &line)
{
    size_t equals = line.find('=');
    if (equals == std::string::npos)
        return std::string();
    std::string list = line.substr(equals + 1);
    if (!list.empty() && list[0] == ' ')
        list.erase(0, 1);
    std::vector<std::string> words;
    size_t start = 0;
    while (true) {
        size_t blank = list.find(' ', start);
        words.push_back(list.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    std::string text;
    size_t i = 0;
    while (i < words.size()) {
        std::string unit = words[i++];
        std::string count = i < words.size() ? words[i++] : std::string();
        while (!is_plain_decimal(count) && i < words.size()) {
            unit += " " + count;
            count = words[i++];
        }
        if (!unit.empty() && is_plain_decimal(count))
            text += count + " " + unit + "; ";
    }
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// File names

const char *NBL_GENERATOR::get_file_name()
{
    if (!m_full_file_name.empty() || m_primitive)
        return m_full_file_name.c_str();
    if (m_parent) {
        const char *extension = m_language == 2 ? ".vhd" : m_language == 1 ? ".v" : ".tdf";
        m_full_file_name = get_design_directory() + get_entity_name() + extension;
        return m_full_file_name.c_str();
    }
    // Without an assigned TZL_FILE there is no name yet.
    if (!option_is_used(&NBL_OPTION_PARAMETERS::m_tzl_file))
        return m_full_file_name.c_str();
    std::string value = option_value(&NBL_OPTION_PARAMETERS::m_tzl_file);
    if (nbl_is_unused(value))
        return m_full_file_name.c_str();
    std::string directory, name;
    split_directory(value, directory, name);
    size_t colon = name.find(':');
    if (colon != std::string::npos) {
        if (nbl_equal_nocase(mode_text(name, colon), "a"))
            m_append_mode = true;
        name.erase(colon);
    }
    m_full_file_name = (option_is_used(&NBL_OPTION_PARAMETERS::m_tzl_output_directory) ? get_directory_path() : directory) + name;
    return m_full_file_name.c_str();
}

std::string NBL_GENERATOR::get_design_directory()
{
    if (option_is_used(&NBL_OPTION_PARAMETERS::m_tzl_output_directory))
        return get_directory_path();
    NBL_GENERATOR *top = get_top_level_parent();
    if (!top->option_is_used(&NBL_OPTION_PARAMETERS::m_tzl_file))
        return std::string();
    std::string value = top->option_value(&NBL_OPTION_PARAMETERS::m_tzl_file);
    if (nbl_is_unused(value))
        return std::string();
    std::string directory, name;
    split_directory(value, directory, name);
    return directory;
}

void NBL_GENERATOR::set_file_name(const std::string &name)
{
    if (!option_is_used(&NBL_OPTION_PARAMETERS::m_tzl_file))
        option_parameters().m_tzl_file = name;
    if (m_parent)
        return;
    FILE_VALUE_NAMES names;
    if (!file_value_names(names))
        return;
    if (names.append) {
        m_append_mode = true;
        if (m_language != 0)
            m_entity_add_on_name = names.base;
    }
    if (names.names_entity)
        m_entity_name = names.entity;
}

bool NBL_GENERATOR::file_value_names(FILE_VALUE_NAMES &names)
{
    std::string value = option_value(&NBL_OPTION_PARAMETERS::m_tzl_file);
    // A refused assignment leaves no name to take the entity name from.
    if (!option_is_used(&NBL_OPTION_PARAMETERS::m_tzl_file) || nbl_is_unused(value))
        return false;
    // The entity is named after the file, not after the directory it is in;
    // the base name also stops before a mode suffix.
    std::string directory, file;
    split_directory(value, directory, file);
    size_t colon = file.find(':');
    names.base = file.substr(0, std::min(file.find('.'), colon));
    names.append = colon != std::string::npos && nbl_equal_nocase(mode_text(file, colon), "a");
    names.names_entity = true;
    names.entity = names.base;
    if (names.append) {
        size_t second = file.find(':', colon + 1);
        names.entity = second == std::string::npos ? std::string() : file.substr(second + 1);
        names.names_entity = !names.entity.empty();
    }
    return true;
}

void NBL_GENERATOR::set_full_file_name(const std::string &name)
{
    m_full_file_name = get_design_directory() + name;
}

std::string NBL_GENERATOR::get_side_file_name(const std::string &file_value, const std::string &extension)
{
    // Cut at the first "." of the file's own name: a "." in a folder name
    // (./sub, a.b) is no extension.
    std::string directory, name;
    split_directory(file_value, directory, name);
    if (option_is_used(&NBL_OPTION_PARAMETERS::m_tzl_output_directory))
        directory.clear();
    return directory + name.substr(0, name.find('.')) + extension;
}

std::string NBL_GENERATOR::get_side_file_path(const std::string &side_file_name)
{
    // The design goes to the output directory too (get_file_name).
    return (option_is_used(&NBL_OPTION_PARAMETERS::m_tzl_output_directory) ? get_directory_path() : std::string()) +
           side_file_name;
}

std::string NBL_GENERATOR::search_file_paths_for_file(const std::string &name)
{
    if (path_exists_files(name))
        return name;
    std::string directory = get_directory_path();
    if (!directory.empty() && path_exists_files(directory + name))
        return directory + name;
    if (!option_is_used(&NBL_OPTION_PARAMETERS::m_tzl_library_path))
        return std::string();
    std::string paths = option_value(&NBL_OPTION_PARAMETERS::m_tzl_library_path);
    size_t start = 0;
    while (start <= paths.size()) {
        size_t semicolon = paths.find(';', start);
        std::string piece =
            paths.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start);
        // An empty piece would turn into the root directory.
        if (!piece.empty()) {
            add_trailing_slashes_to_directory_name(piece);
            if (path_exists_files(piece + name))
                return piece + name;
        }
        if (semicolon == std::string::npos)
            break;
        start = semicolon + 1;
    }
    return std::string();
}

bool NBL_GENERATOR::generate_single_output_file()
{
    return nbl_equal_nocase(option_value(&NBL_OPTION_PARAMETERS::m_tzl_single_output_file), "ON");
}

bool NBL_GENERATOR::forced_file_generation()
{
    return nbl_equal_nocase(option_value(&NBL_OPTION_PARAMETERS::m_tzl_force_hdl_generation), "ON") || option_is_used(&NBL_OPTION_PARAMETERS::m_tzl_file);
}

bool NBL_GENERATOR::generate_structural_netlist()
{
    return nbl_equal_nocase(option_value(&NBL_OPTION_PARAMETERS::m_tzl_structural_netlist), "ON") && m_language == 1;
}

// ---------------------------------------------------------------------------
// File comparison

int NBL_GENERATOR::check_if_file_matches_current_settings(const std::string &path)
{
    if (!path_exists_files(path))
        return 0;
    return are_files_same(path, dump_header(true));
}

int NBL_GENERATOR::are_files_same(const std::string &path, const std::string &header)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 2;
    std::string line1 = read_line(file);
    std::string line2 = read_line(file);
    std::string version = dump_version_header();
    bool fixed_prefix = is_fixed_prefix_mode();
    std::string line3 = fixed_prefix ? read_line(file) : std::string();

    int result;
    if (nbl_equal_nocase(line1, header)) {
        std::string closing = read_closing_line(file);
        if (nbl_equal_nocase(closing, "ERROR FILE"))
            result = 3;
        else if (nbl_equal_nocase(line2, version) && nbl_equal_nocase(closing, "VALID FILE"))
            result = 1;
        else if (nbl_equal_nocase(closing, "VALID FILE"))
            result = 4;
        else
            result = 2;
    } else if (fixed_prefix) {
        std::string expected = "TZLI_INSTANCE_NAME=\"" + option_value(&NBL_OPTION_PARAMETERS::m_tzli_instance_name) + "\"";
        result = nbl_equal_nocase(line3, expected) ? 4 : 2;
    } else {
        result = 2;
    }

    if (result == 1 && !dump_timing_assignments_header().empty())
        result = 2;

    if (result == 1 && m_language == 0) {
        std::rewind(file);
        std::string line;
        std::string text;
        while (read_raw_line(file, line, MAX_LINE)) {
            if (line.find("synthesis_resources = ") != std::string::npos) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                text = resource_text_from_line(line);
                break;
            }
        }
        // Reused sub-designs are looked up by module name: the key is the
        // file name without its directory and extension.
        size_t slash = path.find_last_of("/\\");
        std::string file_name = slash == std::string::npos ? path : path.substr(slash + 1);
        std::string key = file_name.substr(0, file_name.find('.'));
        if (!text.empty() && !key.empty())
            get_top_level_parent()->add_to_subdesign_resc_count_list(key, text);
    }
    std::fclose(file);
    return result;
}
