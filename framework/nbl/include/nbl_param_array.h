// Parameter arrays: families of integer or string parameters that share a
// name and differ by a decimal index (element 3 of TAPS is TAPS3).
#ifndef NBL_PARAM_ARRAY_H
#define NBL_PARAM_ARRAY_H

#include <map>
#include <ostream>
#include <string>

#include "less_c_string.h"
#include "nbl_element.h"
#include "nbl_parameter.h"

class NBL_PARAMETER_ARRAY : public NBL_ELEMENT {
public:
    typedef std::map<int, NBL_PARAMETER *> ELEMENTS;
    typedef std::map<int, std::string> VALUES;

    // Copies hold element objects of their own.
    NBL_PARAMETER_ARRAY(const NBL_PARAMETER_ARRAY &other);
    ~NBL_PARAMETER_ARRAY() override;

    bool is_parameter_array() const override { return true; }
    std::string generate_key() override { return generate_key_base(m_name); }
    static std::string generate_key_base(const std::string &name) { return "PAR_ARY;" + name; }

    virtual bool is_string_parameter_array() const { return false; }
    virtual bool is_integer_parameter_array() const { return false; }
    virtual std::string get_default_value() { return std::string(); }

    std::string generate_type_key() const;

    void set_as_inherit_only();
    void set_as_inherit_never();
    void set_as_inherit_allowed();
    bool is_inherit_only() const { return m_inherit_only; }
    bool is_inherit_never() const { return m_inherit_never; }
    bool is_inherit_allowed() const { return m_inherit_allowed; }

    void set_array_type(const std::string &type) { m_array_type = type; }
    const std::string &get_array_type() const { return m_array_type; }
    void set_array_width(int width) { m_array_width = width; }
    int get_array_width() const { return m_array_width; }

    // The elements in index order.
    const ELEMENTS &get_elements() const { return m_elements; }
    bool is_used();
    // Enters the value of every element that has one at an index that M does
    // not hold yet, so the first array visited wins.
    void collect_values(VALUES &values);
    std::string generate_parameter_array_header_declarations();

    // HDL text; each takes whether an entry was already written into the
    // enclosing list and returns the updated flag. A GENERIC declaration
    // that opens the list writes its head first.
    bool dump_vhdl_generic_declaration(std::ostream &out, bool started, bool per_element,
                                       const char *head = "\t GENERIC \n\t (\n");
    bool dump_vhdl_generic_declaration_for_arrays(std::ostream &out, bool started,
                                                  std::map<std::string, std::string, LESS_C_STRING> &declared,
                                                  const char *head = "\t GENERIC \n\t (\n");
    std::map<std::string, std::string, LESS_C_STRING> &
    dump_vhdl_type_declarations(std::ostream &out, std::map<std::string, std::string, LESS_C_STRING> &types);
    bool dump_vhdl_parameter_array_assignment(std::ostream &out, bool started, bool per_element);
    bool dump_verilog_parameter_array_assignment(std::ostream &out, bool started, int slice_index);
    bool dump_mhdl_parameter_array_assignment(std::ostream &out, bool started, bool values);

protected:
    NBL_PARAMETER_ARRAY(NBL_GENERATOR *generator, const std::string &name);
    // Used by the kinds' assignments, so that an array never takes the
    // elements of the other kind.
    NBL_PARAMETER_ARRAY &operator=(const NBL_PARAMETER_ARRAY &other);

    std::string element_name(int index) const { return m_name + convert_int_to_string(index); }
    // A new element of the array's kind, named for the index, not yet entered.
    virtual NBL_PARAMETER *new_element(int index) const = 0;
    // A copy of an element of either kind.
    static NBL_PARAMETER *copy_element(const NBL_PARAMETER &element);
    // The element at the index, created when missing.
    NBL_PARAMETER &element_at(int index);
    // Builds an element for every collected value and consumes the values.
    void construct_parameter_list();
    void release_elements();
    // The value of an element as written into HDL text; quoted for strings
    // when asked.
    static std::string element_value(NBL_PARAMETER &element, bool quote_strings);
    static bool is_declared_element(NBL_PARAMETER &element);

    ELEMENTS m_elements;
    VALUES m_collected_values;
    std::string m_array_type;
    bool m_inherit_only;
    bool m_inherit_never;
    bool m_inherit_allowed;
    bool m_used;
    int m_array_width;
};

class NBL_PARAMETER_INTEGER_ARRAY : public NBL_PARAMETER_ARRAY {
public:
    NBL_PARAMETER_INTEGER_ARRAY(NBL_GENERATOR *generator, const std::string &name, int default_value);
    NBL_PARAMETER_INTEGER_ARRAY(const NBL_PARAMETER_INTEGER_ARRAY &other);
    NBL_PARAMETER_INTEGER_ARRAY &operator=(const NBL_PARAMETER_INTEGER_ARRAY &other);

    bool is_integer_parameter_array() const override { return true; }
    std::string get_default_value() override;
    int get_default() const { return m_default; }

    NBL_PARAMETER_INTEGER &operator[](int index);

protected:
    NBL_PARAMETER *new_element(int index) const override;

private:
    int m_default;
};

class NBL_PARAMETER_STRING_ARRAY : public NBL_PARAMETER_ARRAY {
public:
    NBL_PARAMETER_STRING_ARRAY(NBL_GENERATOR *generator, const std::string &name,
                               const std::string &value_list, int default_index);
    NBL_PARAMETER_STRING_ARRAY(const NBL_PARAMETER_STRING_ARRAY &other);
    NBL_PARAMETER_STRING_ARRAY &operator=(const NBL_PARAMETER_STRING_ARRAY &other);

    bool is_string_parameter_array() const override { return true; }
    std::string get_default_value() override;
    const std::string &get_value_list() const { return m_value_list; }
    int get_default_index() const { return m_default_index; }

    NBL_PARAMETER_STRING &operator[](int index);

protected:
    NBL_PARAMETER *new_element(int index) const override;

private:
    std::string m_value_list;
    int m_default_index;
};

#endif
