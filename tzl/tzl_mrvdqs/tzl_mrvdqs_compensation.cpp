// DQS generator: the lookup in the DQS compensation data file.
#include "tzl_mrvdqs_compensation.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core_fileio_whole.h"

#include <cstdint>

namespace {

const size_t LONGEST_LINE = 1023;

// Reads the file line by line, ending after a line that was too long.
class LINES {
public:
    explicit LINES(std::istream &file) : m_file(file) {}
    // The first three tokens of the next line; false at the end.
    bool next(std::vector<std::string> &tokens)
    {
        std::string line;
        if (m_ended || !std::getline(m_file, line))
            return false;
        if (line.size() > LONGEST_LINE) {
            line.resize(LONGEST_LINE);
            m_ended = true;
        }
        tokens.clear();
        size_t at = 0;
        while (tokens.size() < 3) {
            at = line.find_first_not_of(" \t\n", at);
            if (at == std::string::npos)
                break;
            size_t end = line.find_first_of(" \t\n", at);
            tokens.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end;
        }
        return true;
    }

private:
    std::istream &m_file;
    bool m_ended = false;
};

int read_number(const std::string &token)
{
    size_t start = token.size() > 0 && (token[0] == '+' || token[0] == '-') ? 1 : 0;
    if (start >= token.size() || token[start] < '0' || token[start] > '9')
        return 0;
    errno = 0;
    long value = std::strtol(token.c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return 0;
    return static_cast<int>(value);
}

bool is_header(const std::vector<std::string> &tokens) { return !tokens.empty() && tokens[0] == "speed_grade"; }

// Reads up to the header of grade (nullptr: the first header that names one).
bool find_section(LINES &lines, const char *grade)
{
    std::vector<std::string> tokens;
    while (lines.next(tokens))
        if (is_header(tokens) && tokens.size() > 1 && (!grade || tokens[1] == grade))
            return true;
    return false;
}

// Reads the section's lines up to the entry of key that has a value; the
// next header or the end ends the search. value is the entry's number.
bool find_entry(LINES &lines, int key, int &value)
{
    std::vector<std::string> tokens;
    while (lines.next(tokens)) {
        if (is_header(tokens))
            return false;
        if (tokens.size() == 3 && tokens[0] == "DQS_COMPENSATION" && read_number(tokens[1]) == key) {
            value = read_number(tokens[2]);
            return true;
        }
    }
    return false;
}

}  // namespace

std::string tzl_mrvdqs_compensation_file(const std::string &directory)
{
    if (!directory.empty() && directory.back() != '/')
        return directory + "..\\libraries\\paramodules\\devdb_pendraii.dqs";
    return directory + "../libraries/paramodules/devdb_pendraii.dqs";
}

bool read_dqs_compensation(const std::string &directory, const char *grade, int key, int &main_delay,
                           int &m_delay)
{
    std::string path = tzl_mrvdqs_compensation_file(directory);
    // A folder, or a file that cannot be read to its end, is refused like a
    // missing one.
    std::string text;
    const bool readable = fio_read_whole_file(path, &text, SIZE_MAX) == FIO_READ_OK;
    std::istringstream file(text);
    if (!readable) {
        std::printf("Error: Can't access file %s!\n", path.c_str());
        std::fflush(stdout);
        return false;
    }
    LINES lines(file);
    if (!find_section(lines, grade)) {
        std::printf("Error: Can't find speed grade!\n");
        std::fflush(stdout);
        main_delay = 0;
        return false;
    }
    int value = 0;
    if (!find_entry(lines, key, value) || value == 0) {
        std::printf("Error: Can't find DQS compensation delay!\n");
        std::fflush(stdout);
        main_delay = 0;
        return false;
    }
    main_delay = value;
    int m_value = 0;
    m_delay = find_section(lines, "m") && find_entry(lines, key, m_value) ? m_value : 0;
    return true;
}

bool tzl_mrvdqs_module_directory(const std::string &module_path, std::string &directory)
{
    size_t separator = module_path.find_last_of("/\\");
    if (separator == std::string::npos)
        return false;
    directory = module_path.substr(0, separator + 1);
    return true;
}

bool read_dqs_compensation_for_module(const std::string &module_path, const char *grade, int key,
                                      int &main_delay, int &m_delay)
{
    std::string directory;
    if (!tzl_mrvdqs_module_directory(module_path, directory)) {
        std::printf("Error: Can't access file %s!\n", tzl_mrvdqs_compensation_file(directory).c_str());
        std::fflush(stdout);
        return false;
    }
    return read_dqs_compensation(directory, grade, key, main_delay, m_delay);
}
