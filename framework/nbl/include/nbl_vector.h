// Vector parameters: bit vectors of a fixed width or of a width given by
// integer parameters, with values from text, numbers or wide integers.
#ifndef NBL_VECTOR_H
#define NBL_VECTOR_H

#include <string>

#include "mlib_integer.h"
#include "nbl_parameter.h"

class NBL_PARAMETER_VECTOR : public NBL_PARAMETER {
public:
    // Width 32, no default.
    NBL_PARAMETER_VECTOR(NBL_GENERATOR *generator, const std::string &name);
    // Fixed width; a default of 1 means every bit set.
    NBL_PARAMETER_VECTOR(NBL_GENERATOR *generator, const std::string &name, int value, int width);
    // Width from the named integer parameter (or width expression), computed
    // before generation.
    NBL_PARAMETER_VECTOR(NBL_GENERATOR *generator, const std::string &name, int value,
                         const std::string &width_parameter);
    NBL_PARAMETER_VECTOR(NBL_GENERATOR *generator, const std::string &name, const std::string &text,
                         int width);
    // Starts at width 32 and follows the width of the values assigned.
    NBL_PARAMETER_VECTOR(NBL_GENERATOR *generator, const std::string &name, const std::string &text,
                         const std::string &width_parameter);
    // Copies hold wide values of their own.
    NBL_PARAMETER_VECTOR(const NBL_PARAMETER_VECTOR &other);
    NBL_PARAMETER_VECTOR &operator=(const NBL_PARAMETER_VECTOR &other);
    ~NBL_PARAMETER_VECTOR() override;

    bool is_vector_parameter() const override { return true; }

    int get_width() const { return m_width; }
    void set_to_use_binary_output() { m_binary_output = true; }
    bool uses_binary_output() const { return m_binary_output; }
    void set_as_vhdl_bit_vector() { m_vhdl_bit_vector = true; }
    bool is_vhdl_bit_vector() const { return m_vhdl_bit_vector; }
    void allow_width_override() { m_width_override = true; }
    std::string get_width_parameter_name() const { return m_width_parameter_name; }
    bool has_unassigned_value() const { return !m_unassigned_value.empty(); }
    // True once a value text that could not be read was assigned (its error
    // is posted at the assignment and stands whatever is assigned later).
    bool was_assigned_unreadable_text() const { return m_unreadable_text; }

    MLIB_UINTEGER *get_default_value();
    int get_default_value_as_int() const;
    void set_default_value(int value);
    MLIB_UINTEGER &get_value();

    NBL_PARAMETER_VECTOR &operator=(const std::string &text);
    NBL_PARAMETER_VECTOR &operator=(int value);
    NBL_PARAMETER_VECTOR &operator=(MLIB_UINTEGER value);

    void set_width(int width);
    void assign_unassigned_value();

protected:
    bool overrides_width() const { return m_width_override; }
    void assign_string_value(const std::string &text, bool to_value);

private:
    void init_small_or_wide_default(int value, int width);
    // Width of a new or resized wide value: never below one bit, also while
    // the width is still unknown.
    unsigned storage_width() const { return m_width < 1 ? 1u : static_cast<unsigned>(m_width); }
    MLIB_UINTEGER &value_object();
    MLIB_UINTEGER &default_object();
    // Parses the generator's text and refuses inherit-only assignments made
    // inside rtl_body.
    bool assignment_allowed(const std::string &text);
    // Keeps a text (or number) until the width is known; false when there is
    // nothing to wait for.
    bool hold_until_width_known(const std::string &text);
    void mark_assigned();
    void report_illegal_width() const;

    bool m_width_override;
    bool m_binary_output;
    std::string m_width_parameter_name;
    MLIB_UINTEGER *m_value;
    MLIB_UINTEGER *m_default;
    int m_width;
    int m_small_default;
    bool m_vhdl_bit_vector;
    std::string m_unassigned_value;
    bool m_unreadable_text = false;
};

#endif
