// Generator parameters: the base class and the integer and string kinds.
#ifndef NBL_PARAMETER_H
#define NBL_PARAMETER_H

#include <string>

#include "nbl_element.h"
#include "nbl_parameter_expr.h"

class NBL_PARAMETER : public NBL_ELEMENT {
public:
    NBL_PARAMETER(const NBL_PARAMETER &other);
    NBL_PARAMETER &operator=(const NBL_PARAMETER &other);
    ~NBL_PARAMETER() override;

    bool is_parameter() const override { return true; }
    std::string generate_key() override { return generate_key_base(m_name); }
    static std::string generate_key_base(const std::string &name) { return "PAR;" + name; }

    virtual bool is_string_parameter() const { return false; }
    virtual bool is_integer_parameter() const { return false; }
    virtual bool is_vector_parameter() const { return false; }
    virtual bool is_used();

    void set_as_inherit_only();
    void set_as_inherit_never();
    void set_as_inherit_allowed();
    bool is_inherit_only() const { return m_inherit_only; }
    bool is_inherit_never() const { return m_inherit_never; }
    bool is_inherit_allowed() const { return m_inherit_allowed; }
    void set_as_included_in_declaration() { m_included_in_declaration = true; }
    void set_as_not_included_in_declaration() { m_included_in_declaration = false; }
    bool is_included_in_declaration() const { return m_included_in_declaration; }
    void set_not_used_for_hash() { m_used_for_hash = false; }
    bool is_used_for_hash() const { return m_used_for_hash; }
    void set_as_hidden_parameter() { m_hidden = true; }
    bool is_hidden_parameter() const { return m_hidden; }
    void set_as_true_hidden_parameter() { m_hidden = m_true_hidden = true; }
    bool is_true_hidden_parameter() const { return m_true_hidden; }
    void set_as_lpm_hint() { m_lpm_hint = true; }
    bool is_lpm_hint() const { return m_lpm_hint; }
    bool is_parameterized() const { return m_parameterized; }
    void set_as_parameterized();
    bool value_changed() const { return m_value_changed; }
    bool uses_expr_assignment() const { return m_expression != nullptr; }
    NBL_PARAMETER_EXPR *get_expr() const { return m_expression; }
    std::string get_expr_assignment() const;

    // A new expression holding this parameter's name; the receiver of the
    // expression (another parameter) takes ownership.
    NBL_PARAMETER_EXPR &get_parameter();

    bool parameter_assign_error_check(const std::string &value);

protected:
    NBL_PARAMETER(NBL_GENERATOR *generator, const std::string &name);
    // The generator declares options that carry no inheritance flag at all.
    friend class NBL_GENERATOR;
    void assign_expression(NBL_PARAMETER_EXPR &expression);
    void notify_parent();
    // Parses the generator's parameter text, when there is a generator.
    void initialize_parent_params();
    bool parent_exports_all() const { return exports_all(m_parent); }
    static bool exports_all(const NBL_GENERATOR *generator);
    void report_missing_value() const { report_missing_value(m_parent, m_name); }
    static void report_missing_value(NBL_GENERATOR *generator, const std::string &name);
    // The error for an inherit only parameter that nobody assigned at the top.
    static void report_inherit_only_unassigned(NBL_GENERATOR *generator, const std::string &name);
    // What get_hierarchical_name() gives for a parameter `name` of `generator`.
    static std::string hierarchical_name(const NBL_GENERATOR *generator, const std::string &name);
    void report_exposed_get_value() const;

    bool m_value_changed;
    bool m_used;
    bool m_used_for_hash;
    bool m_inherit_only;
    bool m_inherit_never;
    bool m_inherit_allowed;
    bool m_included_in_declaration;
    bool m_hidden;
    bool m_true_hidden;
    bool m_lpm_hint;
    bool m_parameterized;
    NBL_PARAMETER_EXPR *m_expression;
    // Copies share the expression of their source; only the source releases it.
    bool m_owns_expression;
};

class NBL_PARAMETER_INTEGER : public NBL_PARAMETER {
public:
    NBL_PARAMETER_INTEGER(NBL_GENERATOR *generator, const std::string &name, int default_value);
    NBL_PARAMETER_INTEGER(const NBL_PARAMETER_INTEGER &other) = default;

    bool is_integer_parameter() const override { return true; }

    int get_value(bool report = true);
    int get_internal_value(bool report) const;
    int get_default_value() const { return m_default; }
    void update_default_value(int value) { m_default = value; }
    void safely_change_value(int value) { m_value = value; }
    void set_output_as_string_parameter() { m_output_as_string = true; }
    bool is_output_as_string_parameter() const { return m_output_as_string; }

    NBL_PARAMETER_INTEGER &operator=(int value);
    NBL_PARAMETER_INTEGER &operator=(const NBL_PARAMETER_INTEGER &other);
    NBL_PARAMETER_INTEGER &operator=(NBL_PARAMETER_EXPR &expression);

    // A parameter whose values may be negative (a coefficient, a preset
    // value): an assigned negative value is read as given. Any other
    // parameter reads a negative value as not assigned and falls back on its
    // default, the framework's own marker of a missing value.
    void set_accepts_negative_values() { m_accepts_negative = true; }
    bool accepts_negative_values() const { return m_accepts_negative; }
    // Whether a parameter text gave a value below zero (whatever the
    // parameter makes of it; a value assigned by code is not one a user
    // gave), and the value last assigned.
    bool negative_value_given() const { return m_from_text && m_value < 0; }
    int get_assigned_value() const { return m_value; }

    // Assignment from a parameter text: the number is read in 64 bits and
    // the parameter takes it saturated at the int range; the value as given
    // stays readable through get_wide_value.
    void assign_text(const std::string &text);
    // The value a text gave beyond the int range: has_wide_value is true when
    // the number did not fit in an int, wide_value_overflows when it did not
    // even fit in 64 bits (get_wide_value is then saturated there too).
    bool has_wide_value() const { return m_wide; }
    // A generator that reads get_wide_value marks the parameter so; the
    // header then records the value as given.
    void set_accepts_wide_values() { m_accepts_wide = true; }
    bool accepts_wide_values() const { return m_accepts_wide; }
    bool wide_value_overflows() const { return m_wide_overflow; }
    long long get_wide_value() const { return m_wide ? m_wide_value : m_value; }

    // Reads a decimal number the way the C library's atoll does (leading
    // blanks, a sign, digits up to the first other character), saturated
    // at the 64-bit range; `overflow` tells whether it was.
    static long long parse_text(const std::string &text, bool &overflow);
    // The number of a text saturated at the int range.
    static int saturate_to_int(long long value);

private:
    bool holds_own_value() const { return m_value >= 0 || (m_assigned && m_accepts_negative); }

    int m_default;
    int m_value;
    bool m_output_as_string;
    bool m_accepts_negative = false;
    bool m_assigned = false;
    bool m_from_text = false;
    bool m_wide = false;
    bool m_accepts_wide = false;
    bool m_wide_overflow = false;
    long long m_wide_value = 0;
};

class NBL_PARAMETER_STRING : public NBL_PARAMETER {
public:
    NBL_PARAMETER_STRING(NBL_GENERATOR *generator, const std::string &name,
                         const std::string &value_list, int default_index);
    NBL_PARAMETER_STRING(const NBL_PARAMETER_STRING &other) = default;

    bool is_string_parameter() const override { return true; }
    virtual std::string get_value(bool report = true);
    virtual std::string get_internal_value(bool report) const;

    NBL_PARAMETER_STRING &operator=(const char *value);
    NBL_PARAMETER_STRING &operator=(const std::string &value);
    NBL_PARAMETER_STRING &operator=(const NBL_PARAMETER_STRING &other);
    NBL_PARAMETER_STRING &operator=(NBL_PARAMETER_EXPR &expression);

    void safely_change_value(const std::string &value);
    void update_default_value(const std::string &value);
    std::string get_default_value() const;
    int get_default_value_index() const { return m_default_index; }
    int get_value_index() const { return m_value_index; }
    const std::string &get_value_list() const { return m_value_list; }
    bool comparenocase(const std::string &text);
    void set_allow_all_values() { m_allow_all_values = true; }
    bool parameter_allows_all_values() const { return m_allow_all_values; }

    static std::string get_token(const std::string &list, int index);
    static std::string strip_alias_values(const std::string &entry);
    static bool compare_alias_values(const std::string &entry, const std::string &value);
    static bool is_inherit_only_name(const std::string &name);

private:
    // The generator reads the options it has not built through read_value.
    friend class NBL_GENERATOR;
    // What get_internal_value reads from a string parameter `name` of
    // `generator` holding these values, indices and inheritance; the
    // reports go to `generator`.
    static std::string read_value(NBL_GENERATOR *generator, const std::string &name,
                                  const std::string &value_list, int value_index, int default_index,
                                  bool inherit_only, bool inherit_never, bool strip_aliases, bool report);
    void assign(const std::string &value, bool checked);
    // Whether a value-list entry of the parameter `name` is a family name as
    // the device-family table writes it ("Quillo V (SX)"): such an entry is
    // one name, its parentheses no alias list.
    static bool is_whole_family_entry(const std::string &name, const std::string &entry);
    // Entry matching of this parameter: a whole family name compares whole,
    // any other entry by its name and aliases.
    bool entry_matches(const std::string &entry, const std::string &value) const;
    // The entry at an index of a value list, "UNUSED" with the missing-value
    // report when it is empty; `found` tells whether a value came out.
    static std::string entry_or_missing(NBL_GENERATOR *generator, const std::string &name,
                                        const std::string &value_list, int index, bool report, bool &found);

    std::string m_value_list;
    int m_default_index;
    int m_value_index;
    bool m_strip_aliases;
    bool m_allow_all_values;
};

// "UNUSED" compared with A-Z folded.
bool nbl_is_unused(const std::string &value);

#endif
