// The wire-or-register wrapper that the overflow and netlist code build
// logic against.
#include "less_c_string.h"
#include "nbl_dffe.h"
#include "tzl_mrvmult_accum.h"

// Decides once whether the element is a wire or something else, and passes the instance name on to
// a flip-flop. The element is only pointed to, not owned.
TZL_UNRESOLVED_ELEMENT::TZL_UNRESOLVED_ELEMENT(NBL_ELEMENT *element, const char *instance_name)
    : m_element(element), m_kind(m_port_kind)
{
    if (element->is_port()) {
        if (static_cast<NBL_PORT *>(element)->is_wire())
            m_kind = m_wire_kind;
        return;
    }
    if (!element->is_generator())
        return;
    m_kind = element->get_name();
    if (nbl_equal_nocase(m_kind, m_dffe_kind) && instance_name)
        static_cast<NBL_DFFE *>(element)->set_dffe_instance_name(instance_name);
}

TZL_UNRESOLVED_ELEMENT::~TZL_UNRESOLVED_ELEMENT() = default;

NBL_PORT &TZL_UNRESOLVED_ELEMENT::get_input_port()
{
    // A wire is its own input and output, so both getters return the same port.
    if (m_kind == m_wire_kind)
        return *static_cast<NBL_PORT *>(m_element);
    // Anything but a wire is taken as a flip-flop, so wrap only those two.
    return static_cast<NBL_DFFE *>(m_element)->d;
}

NBL_PORT &TZL_UNRESOLVED_ELEMENT::get_output_port()
{
    if (m_kind == m_wire_kind)
        return *static_cast<NBL_PORT *>(m_element);
    return static_cast<NBL_DFFE *>(m_element)->q;
}
