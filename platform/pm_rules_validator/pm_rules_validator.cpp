/*
 * Loads an optional XML rules file for one paramodule into parameter, port and macro records, then
 * checks the values and port uses put on those records against the rules. initialize_validator has
 * to come first, because it drops the old records together with their values; run_validator can
 * then be called after values are set. Errors from loading and from checking are kept in two
 * lists, which get_next_error_message reads one after the other with a single cursor. The vectors
 * own the records, and the maps hold plain pointers to them for look-up by name.
 */
#include "pm_rules_validator.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "pm_rules_xml.h"

namespace {

// Folds ASCII letters only, so the result does not depend on the locale.
char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_nocase(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

// A decimal integer with an optional sign and nothing around it.
bool parse_integer(const std::string &text, long long &value)
{
    // strtoll would skip leading blanks by itself, so they have to be refused before the call.
    if (text.empty() || text[0] == ' ' || text[0] == '\t')
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so a leftover value would
    // look like a failure.
    errno = 0;
    char *end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    // The end pointer must have reached the end of the text: "12x" stops at the x, and "-" has no
    // digits, so both are refused.
    return errno == 0 && end && *end == '\0' && end != text.c_str();
}

bool is_integer_text(const std::string &text)
{
    long long value = 0;
    // parse_integer accepts the range of long long. This narrows it to int, so 2147483648 is
    // refused where int has 32 bits.
    return parse_integer(text, value) && value >= INT_MIN && value <= INT_MAX;
}

std::string trim(const std::string &text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Splits a range text at "|"; false when an item is not a valid item.
bool range_is_valid(const std::string &text)
{
    if (trim(text).empty())
        return false;
    PM_RANGE_SET set;
    // set_input drops bad items silently, so validity is found by comparing counts. "1..3||5" has
    // three items but is kept as "1..3|5" with two, so it is not valid; "5..2" is kept as nothing
    // and fails as well.
    set.set_input(text, true);
    // Every item was kept: count the items of the text and of the set.
    size_t items = 1;
    for (char c : text)
        if (c == '|')
            ++items;
    std::string kept = set.get_text();
    size_t kept_items = kept.empty() ? 0 : 1;
    for (char c : kept)
        if (c == '|')
            ++kept_items;
    return items == kept_items;
}

// Null means that the attribute is absent, which callers tell apart from an empty value. The
// pointer leads into the element and lives no longer than it does.
const char *attribute(const PM_XML_ELEMENT &element, const char *key)
{
    for (const auto &entry : element.attributes)
        if (entry.first == key)
            return entry.second.c_str();
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Range sets

PM_RANGE_SET::PM_RANGE_SET(const std::string &text)
{
    set_input(text, true);
}

// "1..8" becomes an interval with both ends included. "8..1" and "a..b" are refused because of the
// dots and do not fall back to words. Text without dots is kept as a word, even a single number
// such as "5"; contains() deals with its numeric meaning.
bool PM_RANGE_SET::parse_item(const std::string &text, ITEM &item)
{
    std::string word = trim(text);
    if (word.empty())
        return false;
    size_t dots = word.find("..");
    if (dots != std::string::npos) {
        long long low = 0;
        long long high = 0;
        if (!parse_integer(trim(word.substr(0, dots)), low) || !parse_integer(trim(word.substr(dots + 2)), high) ||
            low > high)
            return false;
        item.interval = true;
        item.low = low;
        item.high = high;
        return true;
    }
    item.interval = false;
    item.word = word;
    return true;
}

void PM_RANGE_SET::set_input(const std::string &text, bool replace)
{
    // Without replace the new items are added after the ones already held.
    if (replace)
        m_items.clear();
    size_t start = 0;
    // The <= lets the empty piece after a final bar be looked at too: for "a|" the second round
    // starts at text.size() and finds nothing to keep.
    while (start <= text.size()) {
        size_t bar = text.find('|', start);
        std::string piece = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        ITEM item;
        if (parse_item(piece, item))
            m_items.push_back(item);
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
}

std::string PM_RANGE_SET::get_first_value() const
{
    if (m_items.empty())
        return std::string();
    const ITEM &first = m_items.front();
    // An interval is represented by its lower end, so "2..8|auto" gives "2".
    return first.interval ? std::to_string(first.low) : first.word;
}

bool PM_RANGE_SET::contains(const std::string &value) const
{
    long long number = 0;
    // The value is read as a number once, so that it can match by amount as well as by spelling:
    // "07" matches the word "7" and lies in 1..8. Text that is not a number can match words only,
    // without regard to case.
    bool is_number = parse_integer(trim(value), number);
    for (const ITEM &item : m_items) {
        if (item.interval) {
            if (is_number && number >= item.low && number <= item.high)
                return true;
        } else if (equal_nocase(item.word, trim(value))) {
            return true;
        } else if (is_number) {
            long long word_number = 0;
            if (parse_integer(item.word, word_number) && word_number == number)
                return true;
        }
    }
    return false;
}

std::string PM_RANGE_SET::get_text() const
{
    // The text is rebuilt from the parsed items, so blanks and rejected items are gone: " 1 .. 4 |
    // a" comes back as "1..4|a". A word cannot contain a bar, so each bar separates two items.
    std::string text;
    for (const ITEM &item : m_items) {
        if (!text.empty())
            text += "|";
        text += item.interval ? std::to_string(item.low) + ".." + std::to_string(item.high) : item.word;
    }
    return text;
}

// ---------------------------------------------------------------------------
// The validator

bool PM_RULES_VALIDATOR::NOCASE_LESS::operator()(const std::string &a, const std::string &b) const
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        char x = fold(a[i]);
        char y = fold(b[i]);
        // The first differing letter decides after folding, compared as unsigned char so that
        // bytes above 127 sort alike whether char is signed or not. When one name begins with the
        // other, the shorter comes first.
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    return a.size() < b.size();
}

// Only stores the names; the file is not touched until initialize_validator.
PM_RULES_VALIDATOR::PM_RULES_VALIDATOR(const std::string &function_name, const std::string &rules_file,
                                       const std::string &extra1, const std::string &extra2,
                                       const std::string &extra3, const std::string &extra4,
                                       const std::string &extra5)
    : m_function_name(function_name), m_rules_file(rules_file),
      m_extra{extra1, extra2, extra3, extra4, extra5}
{
}

PM_RULES_VALIDATOR::~PM_RULES_VALIDATOR() = default;

// The maps are emptied before the vectors that own the records, so no map entry outlives its
// record. Pointers that callers got earlier from the get functions are invalid afterwards.
void PM_RULES_VALIDATOR::clear_records()
{
    m_parameter_map.clear();
    m_port_map.clear();
    m_macro_map.clear();
    m_parameters.clear();
    m_ports.clear();
    m_macros.clear();
    m_load_errors.clear();
    m_check_errors.clear();
    m_error_cursor = 0;
    m_has_rules_file = false;
}

// Returns true both for a clean load and when there is no rules file; m_has_rules_file tells the
// two apart. It can be called again, since each call starts from empty records.
bool PM_RULES_VALIDATOR::initialize_validator()
{
    clear_records();
    const std::string where = "Rules file " + m_rules_file;
    struct stat status;
    // An empty name skips stat, which leaves errno without meaning. The test below therefore
    // checks for the empty name before it looks at errno.
    if (m_rules_file.empty() || ::stat(m_rules_file.c_str(), &status) != 0) {
        // No rules file: the paramodule has no rules. Any other reason the
        // status cannot be read is a problem of the file.
        if (m_rules_file.empty() || errno == ENOENT || errno == ENOTDIR)
            return true;
        m_load_errors.push_back(where + " cannot be read.");
        return false;
    }
    m_has_rules_file = true;
    // A directory has no text to read, and opening a named pipe could block until a writer
    // appears.
    if (!S_ISREG(status.st_mode)) {
        m_load_errors.push_back(where + " is not a regular file.");
        return false;
    }
    if (status.st_size > MAX_RULES_FILE_SIZE) {
        m_load_errors.push_back(where + " is larger than " + std::to_string(MAX_RULES_FILE_SIZE) + " bytes.");
        return false;
    }
    std::FILE *file = std::fopen(m_rules_file.c_str(), "rb");
    if (!file) {
        m_load_errors.push_back(where + " cannot be read.");
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, count);
        // The size is checked again while reading, because the file may have grown since stat.
        // Stopping here keeps the text at most one buffer above the limit.
        if (text.size() > static_cast<size_t>(MAX_RULES_FILE_SIZE))
            break;
    }
    // fread also returns 0 on an error, so the error flag tells a failed read from the end of the
    // file. It has to be read before fclose ends the stream.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        m_load_errors.push_back(where + " cannot be read.");
        return false;
    }
    if (text.size() > static_cast<size_t>(MAX_RULES_FILE_SIZE)) {
        m_load_errors.push_back(where + " is larger than " + std::to_string(MAX_RULES_FILE_SIZE) + " bytes.");
        return false;
    }
    load_text(text);
    if (!m_load_errors.empty()) {
        // A file with errors gives no rules at all, only its complaints.
        std::vector<std::string> errors;
        // clear_records would also wipe the messages and the file flag, so the messages are moved
        // aside first and both are put back afterwards.
        errors.swap(m_load_errors);
        clear_records();
        m_has_rules_file = true;
        m_load_errors.swap(errors);
        return false;
    }
    return true;
}

// Unparsable text or a wrong root element ends the load at once. Later problems are collected
// element by element, so one load reports as many of them as it can, each with its line number.
void PM_RULES_VALIDATOR::load_text(const std::string &text)
{
    const std::string where = "Rules file " + m_rules_file;
    std::string problem;
    std::unique_ptr<PM_XML_ELEMENT> root = pm_parse_xml(text, problem);
    if (!root) {
        m_load_errors.push_back(where + ", " + problem + ".");
        return;
    }
    auto at = [&](const PM_XML_ELEMENT &element) {
        return where + ", line " + std::to_string(element.line) + ": ";
    };
    if (root->name != "rules") {
        m_load_errors.push_back(at(*root) + "the root element is <" + root->name + ">, not <rules>.");
        return;
    }
    // The paramodule attribute is optional. When present it must name this paramodule, without
    // regard to case.
    for (const auto &entry : root->attributes) {
        if (entry.first != "paramodule")
            m_load_errors.push_back(at(*root) + "unknown attribute " + entry.first + " of <rules>.");
        else if (!equal_nocase(entry.second, m_function_name))
            m_load_errors.push_back(at(*root) + "the rules are for paramodule " + entry.second + ", not " +
                                    m_function_name + ".");
    }

    for (const auto &child : root->children) {
        const PM_XML_ELEMENT &element = *child;
        const std::string &kind = element.name;
        static const char *const parameter_keys[] = {"name", "type", "range", "default"};
        static const char *const port_keys[] = {"name", "required"};
        static const char *const macro_keys[] = {"name", "range"};
        const char *const *keys = nullptr;
        size_t key_count = 0;
        if (kind == "parameter") {
            keys = parameter_keys;
            key_count = 4;
        } else if (kind == "port") {
            keys = port_keys;
            key_count = 2;
        } else if (kind == "macro") {
            keys = macro_keys;
            key_count = 2;
        } else {
            m_load_errors.push_back(at(element) + "unknown element <" + kind + ">.");
            continue;
        }
        // A fault clears sound but does not end the checks, so further faults of the same element
        // are reported too. Only an element that is still sound becomes a record.
        bool sound = true;
        for (const auto &entry : element.attributes) {
            bool known = false;
            for (size_t i = 0; i < key_count; ++i)
                known = known || entry.first == keys[i];
            if (!known) {
                m_load_errors.push_back(at(element) + "unknown attribute " + entry.first + " of <" + kind + ">.");
                sound = false;
            }
        }
        if (!element.children.empty()) {
            m_load_errors.push_back(at(element) + "<" + kind + "> cannot hold other elements.");
            sound = false;
        }
        const char *name_text = attribute(element, "name");
        std::string name = name_text ? trim(name_text) : std::string();
        if (name.empty()) {
            m_load_errors.push_back(at(element) + "<" + kind + "> has no name.");
            // The messages and maps that follow need a name, so an element without one is left
            // here.
            continue;
        }
        const char *range = attribute(element, "range");
        if (range && !range_is_valid(range)) {
            m_load_errors.push_back(at(element) + "range " + range + " of " + kind + " " + name + " is not valid.");
            sound = false;
        }

        if (kind == "parameter") {
            const char *type = attribute(element, "type");
            // A parameter without a type is an integer. An unknown type leaves this true, so the
            // default is still checked as an integer.
            bool integer = true;
            if (type && std::string(type) == "string")
                integer = false;
            else if (type && std::string(type) != "integer") {
                m_load_errors.push_back(at(element) + "type of parameter " + name + " must be integer or string.");
                sound = false;
            }
            const char *initial = attribute(element, "default");
            // A default gets at most one complaint. With type integer and range 1..8, "x" is
            // reported as not an integer and "9" as outside the range. The range test needs sound
            // to be true, so it is not run against a range already found invalid.
            if (initial && integer && !is_integer_text(initial)) {
                m_load_errors.push_back(at(element) + "default " + initial + " of parameter " + name +
                                        " is not an integer.");
                sound = false;
            } else if (initial && range && sound && !PM_RANGE_SET(range).contains(initial)) {
                m_load_errors.push_back(at(element) + "default " + initial + " of parameter " + name +
                                        " is not in its range " + range + ".");
                sound = false;
            }
            // Only accepted records are in the map, so a second declaration is not called a
            // duplicate when the first one was rejected.
            if (m_parameter_map.count(name)) {
                m_load_errors.push_back(at(element) + "parameter " + name + " is declared twice.");
                continue;
            }
            if (!sound)
                continue;
            std::unique_ptr<PM_PARAMETER_OBJ> record(new PM_PARAMETER_OBJ(name, integer));
            record->m_has_range = range != nullptr;
            record->m_range = range ? range : "";
            record->m_default = initial ? initial : "";
            // The alternative value starts out as the default; for a parameter without a range,
            // run_validator sets it anew.
            record->m_alt_value = record->m_default;
            // The pointer has to be taken before the move below empties record. It stays valid
            // when the vector grows, since only the owning pointers are moved, not the records.
            m_parameter_map[name] = record.get();
            m_parameters.push_back(std::move(record));
        } else if (kind == "port") {
            const char *required = attribute(element, "required");
            if (required && std::string(required) != "true" && std::string(required) != "false") {
                m_load_errors.push_back(at(element) + "required of port " + name + " must be true or false.");
                sound = false;
            }
            if (m_port_map.count(name)) {
                m_load_errors.push_back(at(element) + "port " + name + " is declared twice.");
                continue;
            }
            if (!sound)
                continue;
            // A port without the attribute is not required.
            std::unique_ptr<PM_PORT_OBJ> record(new PM_PORT_OBJ(name, required && std::string(required) == "true"));
            m_port_map[name] = record.get();
            m_ports.push_back(std::move(record));
        } else {
            if (!range) {
                m_load_errors.push_back(at(element) + "macro " + name + " has no range.");
                sound = false;
            }
            if (m_macro_map.count(name)) {
                m_load_errors.push_back(at(element) + "macro " + name + " is declared twice.");
                continue;
            }
            if (!sound)
                continue;
            std::unique_ptr<PM_OBJ_INFO> record(new PM_OBJ_INFO(name, false, MACRO_KIND));
            // The range of a macro is kept as the object's first text, in the spelling of the
            // file.
            record->set_texts(range);
            m_macro_map[name] = record.get();
            m_macros.push_back(std::move(record));
        }
    }
}

// Can be run again after values change: the check errors are rebuilt and the cursor is rewound,
// while the load errors stay and are read first again.
bool PM_RULES_VALIDATOR::run_validator()
{
    m_check_errors.clear();
    m_error_cursor = 0;
    for (const auto &record : m_parameters) {
        PM_PARAMETER_OBJ &p = *record;
        // Without a range the alternative value follows the value that was set, or the default if
        // none was. With a range it is left as it is.
        if (!p.m_has_range)
            p.m_alt_value = p.m_has_value ? p.m_value : p.m_default;
        // A parameter that was given no value has nothing to check here; its default was checked
        // when the file was loaded.
        if (!p.m_has_value)
            continue;
        // The form is checked before the range, so a bad value gives one message: for an integer
        // with range 1..8, "x" is not an integer and "9" is not in the range.
        if (p.m_integer && !is_integer_text(p.m_value)) {
            m_check_errors.push_back("Parameter " + p.m_name + " has value " + p.m_value +
                                     ", which is not an integer.");
        } else if (p.m_has_range && !PM_RANGE_SET(p.m_range).contains(p.m_value)) {
            m_check_errors.push_back("Parameter " + p.m_name + " has value " + p.m_value +
                                     ", which is not in its allowed range " + p.m_range + ".");
        }
    }
    // Only an in-use value of exactly 1 satisfies a required port; any other value, even another
    // nonzero one, is reported.
    for (const auto &record : m_ports)
        if (record->is_required() && record->get_in_use() != 1)
            m_check_errors.push_back("Port " + record->get_name() + " is required but not used.");
    return !has_errors();
}

std::string PM_RULES_VALIDATOR::get_next_error_message()
{
    if (m_error_cursor < m_load_errors.size())
        return m_load_errors[m_error_cursor++];
    // The cursor counts through both lists as if they were joined. With two load errors and one
    // check error, cursor 2 gives index 0 of the check errors, and cursor 3 gives the empty text
    // and stays put.
    size_t index = m_error_cursor - m_load_errors.size();
    if (index < m_check_errors.size()) {
        ++m_error_cursor;
        return m_check_errors[index];
    }
    return std::string();
}

// Gives null for a name without a record. The validator keeps ownership, and the pointer lasts
// until the records are next cleared.
PM_PARAMETER_OBJ *PM_RULES_VALIDATOR::get_parameter_object(const std::string &name)
{
    auto it = m_parameter_map.find(name);
    return it == m_parameter_map.end() ? nullptr : it->second;
}

PM_PORT_OBJ *PM_RULES_VALIDATOR::get_port_object(const std::string &name)
{
    auto it = m_port_map.find(name);
    return it == m_port_map.end() ? nullptr : it->second;
}

// Searches the macros only; parameters and ports have their own look-ups above.
PM_OBJ_INFO *PM_RULES_VALIDATOR::get_pm_obj(const std::string &name)
{
    auto it = m_macro_map.find(name);
    return it == m_macro_map.end() ? nullptr : it->second;
}

void PM_RULES_VALIDATOR::set_integer_parameter_value(const std::string &name, int value)
{
    // Integers are stored as text, so both kinds of value go through the same checks in
    // run_validator.
    set_parameter_value(name, std::to_string(value));
}

void PM_RULES_VALIDATOR::set_string_parameter_value(const std::string &name, const std::string &value)
{
    set_parameter_value(name, value);
}

void PM_RULES_VALIDATOR::set_parameter_value(const std::string &name, const std::string &value)
{
    PM_PARAMETER_OBJ *record = get_parameter_object(name);
    // A name that the rules do not declare is ignored without an error.
    if (!record)
        return;
    record->m_value = value;
    // The flag, not the text, marks a value as given, so an empty string counts as a value too.
    // Nothing is checked until run_validator.
    record->m_has_value = true;
}
