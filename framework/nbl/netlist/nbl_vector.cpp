#include "nbl_vector.h"

#include <vector>

#include "nbl_generator.h"
#include "tzl_util.h"

namespace {

const char *const WIDTH_CAUSE =
    "The parameter is being used to specify the width of a vector parameter. But the parameter "
    "does not exist, or is a string parameter. Only integer parameters can be used to specify "
    "widths of vector parameters.";
const char *const WIDTH_ACTION = "Use a valid integer parameter name to specify vector parameter widths.";

}  // namespace

// ---------------------------------------------------------------------------
// Construction

NBL_PARAMETER_VECTOR::NBL_PARAMETER_VECTOR(NBL_GENERATOR *generator, const std::string &name)
    : NBL_PARAMETER(generator, name), m_width_override(false), m_binary_output(false),
      m_value(nullptr), m_default(nullptr), m_width(32), m_small_default(-1),
      m_vhdl_bit_vector(false)
{
    set_as_inherit_never();
}

NBL_PARAMETER_VECTOR::NBL_PARAMETER_VECTOR(NBL_GENERATOR *generator, const std::string &name,
                                           int value, int width)
    : NBL_PARAMETER(generator, name), m_width_override(false), m_binary_output(false),
      m_value(nullptr), m_default(nullptr), m_width(width), m_small_default(-1),
      m_vhdl_bit_vector(false)
{
    set_as_inherit_never();
    init_small_or_wide_default(value, width);
}

NBL_PARAMETER_VECTOR::NBL_PARAMETER_VECTOR(NBL_GENERATOR *generator, const std::string &name,
                                           int value, const std::string &width_parameter)
    : NBL_PARAMETER(generator, name), m_width_override(true), m_binary_output(false),
      m_width_parameter_name(width_parameter), m_value(nullptr), m_default(nullptr), m_width(-1),
      m_small_default(-1), m_vhdl_bit_vector(false)
{
    set_as_inherit_never();
    init_small_or_wide_default(value, 32);
}

NBL_PARAMETER_VECTOR::NBL_PARAMETER_VECTOR(NBL_GENERATOR *generator, const std::string &name,
                                           const std::string &text, int width)
    : NBL_PARAMETER(generator, name), m_width_override(false), m_binary_output(false),
      m_value(nullptr), m_default(nullptr), m_width(width), m_small_default(-1),
      m_vhdl_bit_vector(false)
{
    set_as_inherit_never();
    default_object();
    assign_string_value(text, false);
}

NBL_PARAMETER_VECTOR::NBL_PARAMETER_VECTOR(NBL_GENERATOR *generator, const std::string &name,
                                           const std::string &text, const std::string &width_parameter)
    : NBL_PARAMETER(generator, name), m_width_override(true), m_binary_output(false),
      m_width_parameter_name(width_parameter), m_value(nullptr), m_default(nullptr), m_width(32),
      m_small_default(-1), m_vhdl_bit_vector(false)
{
    set_as_inherit_never();
    default_object();
    assign_string_value(text, false);
}

NBL_PARAMETER_VECTOR::NBL_PARAMETER_VECTOR(const NBL_PARAMETER_VECTOR &other)
    : NBL_PARAMETER(other), m_width_override(other.m_width_override),
      m_binary_output(other.m_binary_output), m_width_parameter_name(other.m_width_parameter_name),
      m_value(other.m_value ? new MLIB_UINTEGER(*other.m_value) : nullptr),
      m_default(other.m_default ? new MLIB_UINTEGER(*other.m_default) : nullptr),
      m_width(other.m_width), m_small_default(other.m_small_default),
      m_vhdl_bit_vector(other.m_vhdl_bit_vector), m_unassigned_value(other.m_unassigned_value),
      m_unreadable_text(other.m_unreadable_text)
{
}

NBL_PARAMETER_VECTOR &NBL_PARAMETER_VECTOR::operator=(const NBL_PARAMETER_VECTOR &other)
{
    if (this == &other)
        return *this;
    NBL_PARAMETER::operator=(other);
    m_width_override = other.m_width_override;
    m_binary_output = other.m_binary_output;
    m_width_parameter_name = other.m_width_parameter_name;
    delete m_value;
    m_value = other.m_value ? new MLIB_UINTEGER(*other.m_value) : nullptr;
    delete m_default;
    m_default = other.m_default ? new MLIB_UINTEGER(*other.m_default) : nullptr;
    m_width = other.m_width;
    m_small_default = other.m_small_default;
    m_vhdl_bit_vector = other.m_vhdl_bit_vector;
    m_unassigned_value = other.m_unassigned_value;
    m_unreadable_text = other.m_unreadable_text;
    return *this;
}

NBL_PARAMETER_VECTOR::~NBL_PARAMETER_VECTOR()
{
    delete m_value;
    delete m_default;
}

void NBL_PARAMETER_VECTOR::init_small_or_wide_default(int value, int width)
{
    if (value == 0 || value == 1) {
        m_small_default = value;
        return;
    }
    m_default = new MLIB_UINTEGER(static_cast<unsigned>(value), width < 1 ? 1u : static_cast<unsigned>(width));
}

MLIB_UINTEGER &NBL_PARAMETER_VECTOR::value_object()
{
    if (!m_value)
        m_value = new MLIB_UINTEGER(0, storage_width());
    return *m_value;
}

MLIB_UINTEGER &NBL_PARAMETER_VECTOR::default_object()
{
    if (!m_default)
        m_default = new MLIB_UINTEGER(0, storage_width());
    return *m_default;
}

// ---------------------------------------------------------------------------
// Defaults

MLIB_UINTEGER *NBL_PARAMETER_VECTOR::get_default_value()
{
    if (!m_default) {
        MLIB_UINTEGER &value = default_object();
        if (m_small_default == 1)
            --value;
        else
            value = static_cast<unsigned>(m_small_default);
    }
    return m_default;
}

int NBL_PARAMETER_VECTOR::get_default_value_as_int() const
{
    return m_default ? static_cast<int>(m_default->uint()) : m_small_default;
}

void NBL_PARAMETER_VECTOR::set_default_value(int value)
{
    if (value == 0 || value == 1) {
        m_small_default = value;
        delete m_default;
        m_default = nullptr;
        return;
    }
    default_object() = static_cast<unsigned>(value);
}

// ---------------------------------------------------------------------------
// Text conversion and assignment

void NBL_PARAMETER_VECTOR::assign_string_value(const std::string &text, bool to_value)
{
    if (text.empty())
        return;
    int width_before = m_width;
    std::string bits;
    bool legal = tzl_convert_numeric_string_to_binary_format(text, bits);
    MLIB_UINTEGER &target = to_value ? value_object() : default_object();
    if (!bits.empty()) {
        if (width_before < 0 || bits.size() > static_cast<size_t>(width_before)) {
            if (!m_width_override && width_before >= 0)
                bits.erase(0, bits.size() - static_cast<size_t>(width_before));
            else
                m_width = static_cast<int>(bits.size());
        }
        target.set_value_from_bin_string(bits.c_str());
        // A fixed width only changes when it was still unknown; the value is
        // then kept at the width it took.
        target.bitwidth(storage_width());
    }
    if (to_value && !legal)
        m_unreadable_text = true;
    if (!legal && m_parent)
        m_parent->generator_error(
            "Vector parameter " + get_hierarchical_name() + " is being assigned illegal string value " + text,
            "String inputs assigned to vector parameters can be only hex strings (start with 0x) or "
            "binary strings (start with 0b) or decimal strings.",
            "Specify the correct identifier at the beginning of the string being assigned to the "
            "vector parameter.");
}

bool NBL_PARAMETER_VECTOR::assignment_allowed(const std::string &text)
{
    NBL_GENERATOR *top = nullptr;
    if (m_parent) {
        m_parent->initialize_param_list();
        top = m_parent->get_top_level_parent();
    }
    if (top && top->parameter_assignments_frozen() && m_inherit_only) {
        m_parent->generator_error(
            "Inherit only parameter " + get_hierarchical_name() + " is being assigned a value " + text +
                " inside rtl_body.",
            "When assigning a value to an inherit only parameter values can be assigned only at "
            "the top level, through the tessel interface or through the Xandel II software. No "
            "explicit assignments can be made inside an rtl_body.",
            "Remove assignments to inherit only parameters inside the rtl_body or change the "
            "inheritance type to inherit allowed, if explicit assignments can be made to the "
            "parameter from inside the rtl_body.");
        return false;
    }
    return true;
}

void NBL_PARAMETER_VECTOR::report_illegal_width() const
{
    if (m_parent)
        m_parent->generator_error("Illegal width setting for Vector parameter " + get_hierarchical_name(),
                                  WIDTH_CAUSE, WIDTH_ACTION);
}

bool NBL_PARAMETER_VECTOR::hold_until_width_known(const std::string &text)
{
    if (m_width != -1)
        return false;
    if (!m_width_parameter_name.empty())
        m_unassigned_value = text;
    else
        report_illegal_width();
    return true;
}

void NBL_PARAMETER_VECTOR::mark_assigned()
{
    m_value_changed = true;
    notify_parent();
}

NBL_PARAMETER_VECTOR &NBL_PARAMETER_VECTOR::operator=(const std::string &text)
{
    if (!assignment_allowed(text) || hold_until_width_known(text))
        return *this;
    assign_string_value(text, true);
    mark_assigned();
    return *this;
}

NBL_PARAMETER_VECTOR &NBL_PARAMETER_VECTOR::operator=(int value)
{
    std::string text = convert_int_to_string(value);
    if (!assignment_allowed(text) || hold_until_width_known(text))
        return *this;
    MLIB_UINTEGER &target = value_object();
    target = static_cast<unsigned>(value);
    if (!m_width_override)
        target.bitwidth(storage_width());
    mark_assigned();
    return *this;
}

NBL_PARAMETER_VECTOR &NBL_PARAMETER_VECTOR::operator=(MLIB_UINTEGER value)
{
    if (!assignment_allowed(value.as_hex_string()))
        return *this;
    int given = static_cast<int>(value.width());
    if ((m_width_override && given != m_width) || m_width == -1) {
        m_width = given;
        if (m_value)
            m_value->bitwidth(storage_width());
    }
    MLIB_UINTEGER &target = value_object();
    target = value;
    // A fixed width stays the width of the value too.
    target.bitwidth(storage_width());
    mark_assigned();
    return *this;
}

// ---------------------------------------------------------------------------
// Reading and widths

MLIB_UINTEGER &NBL_PARAMETER_VECTOR::get_value()
{
    if (!is_used() && m_parent)
        m_parent->generator_error("Vector parameter " + get_hierarchical_name() + " has not been assigned a value.",
                                  "The vector parameter has not been assigned a value.",
                                  "Vector parameters should always be assigned a value.");
    if (!m_inherit_never && m_parent)
        m_parent->generator_error(
            "Vector parameter " + get_hierarchical_name() +
                " allows inheritance, but vector parameters dont support inheritance.",
            "Inheritance of values from parents are not supported for vector parameters.",
            "Do not override the default inheritance of the vector parameter.");
    if (m_width_override && m_parent && m_parent->is_in_rtl_body() && !m_parent->made_port_connection())
        m_parent->made_port_connection(m_name);
    return value_object();
}

void NBL_PARAMETER_VECTOR::set_width(int width)
{
    if (!m_width_override) {
        if (m_parent)
            m_parent->generator_error(
                "Vector parameter " + get_hierarchical_name() + " doesn't allow it's width to be overridden.",
                "The vector parameter has a fixed width specified. This width cannot be overridden. ",
                " Declare the vector parameter with support for width override, or do not override "
                "the vector parameter's width. ");
        return;
    }
    m_width_override = false;
    m_width = width;
    if (m_value)
        m_value->bitwidth(storage_width());
    if (m_default)
        m_default->bitwidth(storage_width());
}

void NBL_PARAMETER_VECTOR::assign_unassigned_value()
{
    std::string text = m_unassigned_value;
    m_unassigned_value.clear();
    assign_string_value(text, true);
    // The text was given before the connections; it is applied now only
    // because the width has just been settled.
    m_value_changed = true;
    if (m_parent)
        m_parent->held_parameter_value_applied(m_name, get_key());
}

// ---------------------------------------------------------------------------
// Generator members

void NBL_GENERATOR::set_vector_parameter_widths()
{
    transfer_from_list_to_map();
    // Collect first: evaluating widths may register substitute parameters.
    std::vector<NBL_PARAMETER_VECTOR *> vectors;
    for (auto &entry : m_registry) {
        NBL_ELEMENT *element = entry.second;
        if (element && element->is_parameter() &&
            static_cast<NBL_PARAMETER *>(element)->is_vector_parameter())
            vectors.push_back(static_cast<NBL_PARAMETER_VECTOR *>(element));
    }
    for (NBL_PARAMETER_VECTOR *vector : vectors) {
        std::string width_name = vector->get_width_parameter_name();
        if (width_name.empty() || vector->get_width() != -1)
            continue;
        int width = evaluate_port_width_expression(width_name.c_str());
        if (width < 1) {
            generator_error("Invalid parameter " + width_name +
                                " is used to specify the width of vector parameter " +
                                vector->get_hierarchical_name() + ".",
                            WIDTH_CAUSE, WIDTH_ACTION);
            continue;
        }
        vector->set_width(width);
        if (vector->has_unassigned_value())
            vector->assign_unassigned_value();
    }
}

NBL_PARAMETER_VECTOR &NBL_GENERATOR::parameter_vector(const char *name)
{
    std::string text = name ? name : "";
    NBL_PARAMETER *parameter = get_parameter_object(text);
    if (parameter && parameter->is_vector_parameter())
        return *static_cast<NBL_PARAMETER_VECTOR *>(parameter);
    NBL_PARAMETER_VECTOR *substitute = new NBL_PARAMETER_VECTOR(nullptr, text);
    add_to_nbl_delete_list(substitute);
    generator_error("No parameter object " + text + " exists in " + get_hierarchical_name(),
                    "The parameter object does not exist or is of a different parameter type.",
                    "Tessel parameter names are case insensitive. Check for spelling mistakes or "
                    "for the use of incorrect accessor functions (using parameter_integer () "
                    "function for a string parameter or vice versa).");
    return *substitute;
}

void NBL_GENERATOR::assign_value_to_vector_parameter(NBL_PARAMETER &parameter, const std::string &value)
{
    if (parameter.is_vector_parameter())
        static_cast<NBL_PARAMETER_VECTOR &>(parameter) = value;
}
