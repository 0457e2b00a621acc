// Paramodule rules validator: the legal parameter values and port uses of a
// paramodule, read from its rules file, and the check of a set of values
// against them.
//
// Rules file
// ----------
// A small XML file (by convention the paramodule name followed by
// "_rules.xml"). Only the elements and attributes below are accepted; any
// other element or attribute is an error of the file.
//
//   <?xml version="1.0"?>
//   <rules paramodule="ufm_core">
//     <!-- comments are allowed anywhere between elements -->
//     <parameter name="WIDTH" type="integer" range="1..16" default="8"/>
//     <parameter name="MODE" type="string" range="READ|WRITE"/>
//     <parameter name="DEPTH" type="integer" default="512"/>
//     <port name="clock" required="true"/>
//     <port name="data"/>
//     <macro name="SECTOR_SIZE" range="64|128"/>
//   </rules>
//
// <rules>      the root; paramodule (optional) must name the paramodule the
//              validator is made for, compared without regard to case.
// <parameter>  name (required); type "integer" (default) or "string"; range
//              (optional), the allowed values; default (optional), the value
//              used while none is set. A default must be allowed by the range
//              and, for an integer parameter, be a decimal integer.
// <port>       name (required); required "true" or "false" (default): a
//              required port must be marked in use.
// <macro>      name and range (both required): a named set of values that
//              the generator may read.
// Names are unique within their kind and compared without regard to case.
// The usual five character entities (&amp; &lt; &gt; &quot; &apos;) are
// understood in attribute values; there is no DTD, CDATA or namespace
// support, and text other than blanks between elements is an error.
//
// Range texts: items separated by "|"; an item is either a word (compared
// without regard to case) or an integer interval "low..high" (both ends
// included). The first value of a range is its first item, or the low end of
// an interval.
//
// A rules file that does not exist means that the paramodule has no rules:
// the validator loads no records and reports nothing. Problems of an existing
// file are error messages of the validator, read back with
// reset_error_message_list / get_next_error_message.
//
// Checking (run_validator): every parameter with a value set is checked
// against its type and range, and every required port must have in-use mark
// 1. A parameter without a range has as its alternative value its set value,
// else its default.
#ifndef PM_RULES_VALIDATOR_H
#define PM_RULES_VALIDATOR_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pm_info.h"

// A set of allowed values, built from a range text.
class PM_RANGE_SET {
public:
    explicit PM_RANGE_SET(const std::string &text = std::string());

    // With replace true the set becomes the range of the text, otherwise the
    // items of the text are added to it.
    void set_input(const std::string &text, bool replace);
    // The first value of the set as text; empty for an empty set.
    std::string get_first_value() const;
    bool is_empty() const { return m_items.empty(); }
    bool contains(const std::string &value) const;
    // The range text of the set ("|" between items).
    std::string get_text() const;

private:
    struct ITEM {
        bool interval = false;
        std::string word;
        long long low = 0;
        long long high = 0;
    };
    static bool parse_item(const std::string &text, ITEM &item);
    std::vector<ITEM> m_items;
};

// The record of one parameter of the rules.
class PM_PARAMETER_OBJ {
public:
    PM_PARAMETER_OBJ(const std::string &name, bool integer) : m_name(name), m_integer(integer) {}

    const std::string &get_name() const { return m_name; }
    bool is_integer() const { return m_integer; }
    bool has_range_text() const { return m_has_range; }
    const std::string &get_range_text() const { return m_range; }
    const std::string &get_default_value() const { return m_default; }
    bool has_value() const { return m_has_value; }
    const std::string &get_value() const { return m_value; }
    // The alternative value: for a parameter without a range, its value or
    // else its default, as of the last run (before any run, the default).
    const std::string &get_alt_value() const { return m_alt_value; }
    int get_in_use() const { return m_in_use; }
    void set_in_use(int mark) { m_in_use = mark; }

private:
    friend class PM_RULES_VALIDATOR;
    std::string m_name;
    bool m_integer;
    bool m_has_range = false;
    std::string m_range;
    std::string m_default;
    bool m_has_value = false;
    std::string m_value;
    std::string m_alt_value;
    int m_in_use = 0;
};

// The record of one port of the rules.
class PM_PORT_OBJ {
public:
    PM_PORT_OBJ(const std::string &name, bool required) : m_name(name), m_required(required) {}

    const std::string &get_name() const { return m_name; }
    bool is_required() const { return m_required; }
    int get_in_use() const { return m_in_use; }
    void set_in_use(int mark) { m_in_use = mark; }

private:
    std::string m_name;
    bool m_required;
    int m_in_use = 0;
};

class PM_RULES_VALIDATOR {
public:
    // Kind code of the information record of a macro (get_pm_obj).
    static constexpr int MACRO_KIND = 8;
    // Files larger than this are refused rather than read.
    static constexpr long MAX_RULES_FILE_SIZE = 1024L * 1024L;

    // The paramodule name and the path of its rules file, opened as given
    // (never through a shell). The five further texts are kept for callers
    // that pass settings of their own; this validator does not read them.
    PM_RULES_VALIDATOR(const std::string &function_name, const std::string &rules_file,
                       const std::string &extra1, const std::string &extra2, const std::string &extra3,
                       const std::string &extra4, const std::string &extra5);
    ~PM_RULES_VALIDATOR();
    PM_RULES_VALIDATOR(const PM_RULES_VALIDATOR &) = delete;
    PM_RULES_VALIDATOR &operator=(const PM_RULES_VALIDATOR &) = delete;

    // Reads the rules file. True when it loaded without errors (a missing
    // file loads no rules and is no error); the problems of the file become
    // error messages. Reading again replaces the records.
    bool initialize_validator();
    // Checks the values and marks set so far. True when they pass; the
    // complaints replace those of the previous run.
    bool run_validator();

    const std::string &get_function_name() const { return m_function_name; }
    const std::string &get_rules_file() const { return m_rules_file; }
    // Whether the last initialization found a rules file.
    bool has_rules_file() const { return m_has_rules_file; }

    bool has_errors() const { return !m_load_errors.empty() || !m_check_errors.empty(); }
    void reset_error_message_list() { m_error_cursor = 0; }
    // The waiting messages one by one (those of the file first, then those of
    // the last run); an empty text after the last.
    std::string get_next_error_message();

    // Records by name (without regard to case), or null when the rules do
    // not know the name.
    PM_PARAMETER_OBJ *get_parameter_object(const std::string &name);
    PM_PORT_OBJ *get_port_object(const std::string &name);
    // The information record of a macro (kind MACRO_KIND, its range as first
    // text), or null.
    PM_OBJ_INFO *get_pm_obj(const std::string &name);

    // Values for the next run; names the rules do not know are ignored.
    void set_integer_parameter_value(const std::string &name, int value);
    void set_string_parameter_value(const std::string &name, const std::string &value);
    void set_parameter_value(const std::string &name, const std::string &value);

private:
    struct NOCASE_LESS {
        bool operator()(const std::string &a, const std::string &b) const;
    };
    void clear_records();
    void load_text(const std::string &text);

    std::string m_function_name;
    std::string m_rules_file;
    std::vector<std::string> m_extra;
    bool m_has_rules_file = false;
    std::vector<std::string> m_load_errors;
    std::vector<std::string> m_check_errors;
    size_t m_error_cursor = 0;
    // Records in file order, and their look-up by name.
    std::vector<std::unique_ptr<PM_PARAMETER_OBJ>> m_parameters;
    std::vector<std::unique_ptr<PM_PORT_OBJ>> m_ports;
    std::vector<std::unique_ptr<PM_OBJ_INFO>> m_macros;
    std::map<std::string, PM_PARAMETER_OBJ *, NOCASE_LESS> m_parameter_map;
    std::map<std::string, PM_PORT_OBJ *, NOCASE_LESS> m_port_map;
    std::map<std::string, PM_OBJ_INFO *, NOCASE_LESS> m_macro_map;
};

#endif
