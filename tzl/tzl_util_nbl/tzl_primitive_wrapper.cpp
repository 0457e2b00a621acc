/*
 * Collects a run-time description of one primitive and turns it into a design that instantiates
 * it. The add methods create ports and parameters on the wrapper itself; the setters then find
 * them by name, so an element must be added before it is set. Parameter values and used marks are
 * kept on those objects, while constant texts wait in m_port_constants. rtl_body comes last: it
 * mirrors the declared elements onto an inner primitive, joins the two and writes the HDL.
 */
#include "tzl_primitive_wrapper.h"

#include <cctype>
#include <climits>
#include <vector>

#include "mlib_integer.h"
#include "nbl_primitive.h"
#include "nbl_vector.h"
#include "tzl_util.h"
#include "tzl_util_nbl.h"

namespace {

// Only the first equals sign divides the text, so A=B=C gives name A and value B=C. Blanks are
// kept on both sides; without a sign, name and value stay untouched.
bool split_assignment(const std::string &assignment, std::string &name, std::string &value)
{
    size_t equals = assignment.find('=');
    if (equals == std::string::npos)
        return false;
    name = assignment.substr(0, equals);
    value = assignment.substr(equals + 1);
    return true;
}

// Optional blanks and sign, then digits; 0 when there are none. Values
// beyond the int range stop at its ends.
int leading_integer(const std::string &text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping one above INT_MAX keeps the accumulator from overflowing on long digit strings
        // and still lets a minus sign reach INT_MIN. With a 32-bit int, 9999999999 is held at
        // 2147483648 and then lowered to 2147483647, while -9999999999 becomes -2147483648.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

// The constant an input is tied to, at the port's bus width.
MLIB_UINTEGER constant_for(const std::string &text, int width)
{
    MLIB_UINTEGER value(0, static_cast<unsigned>(width));
    if (nbl_equal_nocase(text, "VCC")) {
        // Zero minus one wraps to all ones at the value's width, so a width of 4 gives 1111.
        value -= 1u;
        return value;
    }
    if (nbl_equal_nocase(text, "GND"))
        return value;
    std::string bits;
    if (tzl_convert_numeric_string_to_binary_format(text, bits) && !bits.empty()) {
        // Excess digits are dropped from the front: 10110 for a width of 3 becomes 110. A text
        // that does not convert leaves the value at zero.
        if (bits.size() > static_cast<size_t>(width))
            bits.erase(0, bits.size() - static_cast<size_t>(width));
        value.set_value_from_bin_string(bits.c_str());
    }
    return value;
}

}  // namespace

// The null parent makes this the top of its own hierarchy. The name serves twice, since rtl_body
// gives it to the inner primitive as well.
TZL_PRIMITIVE_WRAPPER::TZL_PRIMITIVE_WRAPPER(const std::string &name)
    : NBL_GENERATOR(nullptr, name.c_str(), "", 0), m_intended_device_family(false)
{
}

TZL_PRIMITIVE_WRAPPER::~TZL_PRIMITIVE_WRAPPER() = default;

void TZL_PRIMITIVE_WRAPPER::get_version(NBL_VERSION_MAP &versions) { get_tzl_util_nbl_version(versions); }

// Passing this to the port's constructor ties the port to the wrapper, where the setters and
// rtl_body look it up later.
NBL_PORT_INPUT *TZL_PRIMITIVE_WRAPPER::add_input_port(const std::string &name, int width, int second_dimension)
{
    return new NBL_PORT_INPUT(this, name, width, second_dimension);
}

// Width and second dimension are handed on as texts and are not parsed here.
NBL_PORT_INPUT *TZL_PRIMITIVE_WRAPPER::add_input_port(const std::string &name, const std::string &width,
                                                      const std::string &second_dimension)
{
    return new NBL_PORT_INPUT(this, name, width, second_dimension);
}

NBL_PORT_OUTPUT *TZL_PRIMITIVE_WRAPPER::add_output_port(const std::string &name, int width, int second_dimension)
{
    return new NBL_PORT_OUTPUT(this, name, width, second_dimension);
}

NBL_PORT_OUTPUT *TZL_PRIMITIVE_WRAPPER::add_output_port(const std::string &name, const std::string &width,
                                                        const std::string &second_dimension)
{
    return new NBL_PORT_OUTPUT(this, name, width, second_dimension);
}

NBL_PORT_BIDIR *TZL_PRIMITIVE_WRAPPER::add_bidir_port(const std::string &name, int width, int second_dimension)
{
    return new NBL_PORT_BIDIR(this, name, width, second_dimension);
}

NBL_PORT_BIDIR *TZL_PRIMITIVE_WRAPPER::add_bidir_port(const std::string &name, const std::string &width,
                                                      const std::string &second_dimension)
{
    return new NBL_PORT_BIDIR(this, name, width, second_dimension);
}

NBL_PARAMETER_STRING *TZL_PRIMITIVE_WRAPPER::add_string_parameter(const std::string &name)
{
    NBL_PARAMETER_STRING *parameter = new NBL_PARAMETER_STRING(this, name, "", -1);
    // The parameter is allocated here, so it is put on the generator's delete list; the caller
    // must not delete the returned pointer.
    add_to_nbl_delete_list(parameter);
    return parameter;
}

NBL_PARAMETER_INTEGER *TZL_PRIMITIVE_WRAPPER::add_integer_parameter(const std::string &name)
{
    NBL_PARAMETER_INTEGER *parameter = new NBL_PARAMETER_INTEGER(this, name, -1);
    add_to_nbl_delete_list(parameter);
    return parameter;
}

bool TZL_PRIMITIVE_WRAPPER::set_parameter_value(const std::string &assignment)
{
    std::string name, value;
    if (!split_assignment(assignment, name, value))
        return false;
    NBL_PARAMETER *parameter = get_parameter_object(name);
    if (!parameter)
        return false;
    // The kind tests guard the static casts: each cast is valid only for the kind just confirmed.
    if (parameter->is_integer_parameter())
        *static_cast<NBL_PARAMETER_INTEGER *>(parameter) = leading_integer(value);
    else if (parameter->is_vector_parameter())
        *static_cast<NBL_PARAMETER_VECTOR *>(parameter) = value;
    else if (parameter->is_string_parameter())
        *static_cast<NBL_PARAMETER_STRING *>(parameter) = value;
    else
        return false;
    return true;
}

bool TZL_PRIMITIVE_WRAPPER::set_port_to_used(const std::string &name)
{
    NBL_PORT *port = get_port_object(name);
    if (!port)
        return false;
    port->set_port_used();
    return true;
}

bool TZL_PRIMITIVE_WRAPPER::set_port_to_constant_value(const std::string &assignment)
{
    std::string name, value;
    if (!split_assignment(assignment, name, value))
        return false;
    // Only the port's existence is checked. The value stays a text because converting it needs the
    // bus width, which rtl_body reads from the port.
    if (!get_port_object(name))
        return false;
    m_port_constants[name] = value;
    return true;
}

void TZL_PRIMITIVE_WRAPPER::rtl_body(std::ostream &out)
{
    NBL_PRIMITIVE *primitive = new NBL_PRIMITIVE(this, get_name().c_str(), "", 0);
    nbl_assert_check(primitive != nullptr, __LINE__, __FILE__);
    if (m_intended_device_family)
        primitive->add_string_parameter_to_primitive("INTENDED_DEVICE_FAMILY")->set_as_included_in_declaration();

    // The registry changes while the primitive is filled; walk a copy.
    transfer_from_list_to_map();
    // The primitive was created with this wrapper as its parent, so it is left out along with null
    // entries; what remains is what the caller's description supplied.
    std::vector<NBL_ELEMENT *> elements;
    for (auto &entry : get_element_registry())
        if (entry.second && entry.second != primitive)
            elements.push_back(entry.second);

    // Parameters first: a generator takes its parameter values before any
    // port connection.
    for (NBL_ELEMENT *element : elements) {
        if (!element->is_parameter())
            continue;
        NBL_PARAMETER *parameter = static_cast<NBL_PARAMETER *>(element);
        // Parameters not included in the declaration are left off the primitive too.
        if (!parameter->is_included_in_declaration())
            continue;
        const std::string &name = parameter->get_name();
        if (parameter->is_string_parameter()) {
            *primitive->add_string_parameter_to_primitive(name) =
                static_cast<NBL_PARAMETER_STRING *>(parameter)->get_value();
        } else if (parameter->is_integer_parameter()) {
            *primitive->add_integer_parameter_to_primitive(name) =
                static_cast<NBL_PARAMETER_INTEGER *>(parameter)->get_value();
        } else if (parameter->is_vector_parameter()) {
            // The primitive's vector parameter is declared at the wrapper's own width before it
            // takes the value.
            NBL_PARAMETER_VECTOR *vector = static_cast<NBL_PARAMETER_VECTOR *>(parameter);
            *primitive->add_vector_parameter_to_primitive(name, vector->get_width()) = MLIB_UINTEGER(vector->get_value());
        }
    }

    // Ports are declared on the primitive whether used or not; without a used mark or a constant
    // they stay unconnected.
    for (NBL_ELEMENT *element : elements) {
        if (!element->is_port())
            continue;
        NBL_PORT *port = static_cast<NBL_PORT *>(element);
        const std::string &name = port->get_name();
        // A two-dimensional port reports its flat width; the primitive's
        // port is declared with the same two dimensions.
        int second = port->get_2d_width();
        // A flat width of 12 with a second dimension of 3 gives 4. The test for a positive second
        // dimension also avoids dividing by zero for one-dimensional ports.
        int width = second > 0 ? port->get_width() / second : port->get_width();
        if (port->is_bidir()) {
            NBL_PORT_BIDIR *inner = primitive->add_bidir_port_to_primitive(name, width, second);
            if (port->is_used())
                *inner = *port;
        } else if (port->is_input()) {
            NBL_PORT_INPUT *inner = primitive->add_input_port_to_primitive(name, width, second);
            // A constant wins over the used mark, so an input with both is tied to the constant
            // and not connected to the wrapper's port.
            auto constant = m_port_constants.find(name);
            if (constant != m_port_constants.end())
                *inner = constant_for(constant->second, port->get_bus_width());
            else if (port->is_used())
                *inner = *port;
        } else if (port->is_output()) {
            // Here the assignment runs the other way, because the primitive drives the wrapper's
            // port.
            NBL_PORT_OUTPUT *inner = primitive->add_output_port_to_primitive(name, width, second);
            if (port->is_used())
                *port = *inner;
        }
    }
    // Writing comes last so that the output holds the parameters and connections made above.
    dump_hdl(out);
}
