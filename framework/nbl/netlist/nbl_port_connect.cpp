// Port connections: assignment of drivers and constants, and the checks
// made on both sides.
#include "nbl_generator.h"
#include "nbl_port.h"
#include "tzl_util.h"

#include <tuple>

static const char *const PORT_CONNECT_ALREADY_ASSIGNED_CAUSE =
    "The port was already assigned a value (either a port or a constant value). The new value "
    "can not be reassigned.";
static const char *const PORT_CONNECT_HETEROGENEOUS_CAUSE =
    "Ports of heterogeneous arrays (arrays with different parameters assigned to different "
    "slices) cannot be assigned on the parent array object. If such arrays have different widths "
    "on the different slices, they can be assigned only on the individual slices.";
static const char *const PORT_CONNECT_SINK_CAUSE =
    "An attempt was made to use a source port as a sink. Input ports of subdesigns and output "
    "ports of self and their ranges can only be used on the LHS of a port assignment. Concatenated "
    "or logic objects cannot be used on the LHS of a port assignment.";
static const char *const SOURCE_CAUSE =
    "An attempt was made to use a sink port as a source. Output ports of subdesigns and input "
    "ports of self and their ranges can only be used on the RHS of a port assignment. "
    "Concatenated and logic objects can also be used on the RHS of a port assignment.";
static const char *const PORT_CONNECT_OUTSIDE_BODY_CAUSE =
    "An attempt has been made to make port connections outside of the rtl_body.";
static const char *const PORT_CONNECT_OUTSIDE_BODY_ACTION = "Make port connections inside rtl_body only.";
static const char *const PORT_CONNECT_UNCONNECTED_INPUT_CAUSE =
    "An attempt was made to use an unconnected input port. The input port should either be "
    "connected or should have a default value.";

static std::string level_name_port_connect(NBL_GENERATOR *level)
{
    return level ? level->get_hierarchical_name() : std::string();
}

NBL_GENERATOR *NBL_PORT::compute_connection_level() const
{
    if (!m_parent)
        return nullptr;
    if (m_parent->is_in_rtl_body())
        return m_parent;
    return m_parent->get_parent() ? m_parent->get_parent()->current_connection_level() : nullptr;
}

std::string NBL_PORT::slices_text() const
{
    if (m_parent && m_parent->is_master_array())
        return "is already assigned in one of the slices and is again being assigned on the master "
               "array";
    return "is already assigned in the master array and is being again assigned on one of the "
           "slices";
}

std::string NBL_PORT::constant_text() const
{
    if (m_driver)
        return m_driver->get_hierarchical_name();
    if (m_driven_by_constant && m_constant)
        return std::string(" the constant value ") + m_constant->as_hex_string();
    return std::string();
}

bool NBL_PORT::assignment_preamble()
{
    if (!m_parent)
        return false;
    m_parent->made_port_connection(m_name);
    return true;
}

// ---------------------------------------------------------------------------
// Sources and sinks

bool NBL_PORT::check_lhs(NBL_GENERATOR *level)
{
    if (is_input())
        return m_parent != level;
    if (is_output())
        return m_parent == level;
    if (is_concat_port() || is_logic())
        return false;
    return true;
}

bool NBL_PORT::check_rhs(NBL_GENERATOR *level)
{
    if (is_input())
        return m_parent == level;
    if (is_output())
        return m_parent != level;
    if (is_range_port())
        return check_range_driver_validity(level);
    return true;
}

// ---------------------------------------------------------------------------
// Slice checks

bool NBL_PORT::check_slices()
{
    if (!m_parent)
        return true;
    if (m_parent->is_master_array())
        return m_parent->check_slices_for_port_assignment(m_name, m_original_width, 0, m_width - 1);
    int s = m_parent->get_slice_index();
    if (s >= 0 && m_parent->get_array_parent()) {
        NBL_PORT *relative = m_parent->get_array_parent()->get_port_object(m_name);
        if (relative) {
            int b = get_bus_width();
            return relative->check_port_assignment(s * b, b * (s + 1) - 1);
        }
    }
    return true;
}

bool NBL_PORT::check_port_assignment(int low, int high)
{
    if (m_driven_by_constant)
        return false;
    if (!m_driver)
        return true;
    if (!m_driver->is_concat_port())
        return false;
    return !m_driver->has_bits_assigned(low, high);
}

bool NBL_PORT::check_if_driven_at_bits(int low, int high)
{
    if (!m_driver)
        return false;
    if (m_driver->is_concat_port())
        return m_driver->has_bits_assigned(low, high);
    return true;
}

// ---------------------------------------------------------------------------
// Driver queries

static NBL_PORT *array_parent_port_port_connect(NBL_PORT *port)
{
    NBL_GENERATOR *generator = port->get_parent();
    if (!generator || generator->get_slice_index() < 0 || !generator->get_array_parent())
        return nullptr;
    return generator->get_array_parent()->get_port_object(port->get_name());
}

bool NBL_PORT::check_port_has_valid_driver()
{
    if (m_driver)
        return true;
    NBL_PORT *relative = array_parent_port_port_connect(this);
    return relative ? relative->check_port_has_valid_driver() : false;
}

bool NBL_PORT::check_port_is_driven_by_constant()
{
    if (m_driven_by_constant)
        return true;
    NBL_PORT *relative = array_parent_port_port_connect(this);
    return relative ? relative->check_port_is_driven_by_constant() : false;
}

int NBL_PORT::get_port_constant_driving_value()
{
    NBL_PORT *port = this;
    while (!port->is_driven_by_constant()) {
        NBL_PORT *relative = array_parent_port_port_connect(port);
        if (!relative)
            break;
        port = relative;
    }
    return port->constant_driving_value_as_int();
}

int NBL_PORT::constant_driving_value_as_int() const
{
    return m_constant ? static_cast<int>(m_constant->uint()) : 0;
}

// ---------------------------------------------------------------------------
// Assignment

void NBL_PORT::mark_source(NBL_PORT &source)
{
    if (source.is_output() || source.is_bidir())
        source.set_port_used();
    if (source.is_input()) {
        bool used = source.is_used();
        if (source.get_default_value() == -1 && !used)
            report("Input port " + source.get_hierarchical_name() + " is being assigned to " +
                       get_hierarchical_name() +
                       " but the input port has no default value and has not been connected.",
                   PORT_CONNECT_UNCONNECTED_INPUT_CAUSE, nullptr);
        else if (!used)
            source.set_generate_constant_wire();
    }
}

NBL_PORT &NBL_PORT::operator=(NBL_PORT &y)
{
    if (!assignment_preamble())
        return *this;
    NBL_PORT &x = *this;
    // The names are spelt out only for a report.
    auto xn = [&x] { return x.get_hierarchical_name(); };
    auto yn = [&y] { return y.get_hierarchical_name(); };
    bool connect = false;
    if (m_parent->is_heterogeneous_array() && m_heterogeneous) {
        report("Heterogeneous port " + xn() + " is being assigned on the array parent object with " + yn(),
               PORT_CONNECT_HETEROGENEOUS_CAUSE, nullptr);
    } else if (m_driver || m_driven_by_constant) {
        report("Port " + xn() + " has already been assigned " + constant_text() +
                   ", and is again being assigned " + yn(),
               PORT_CONNECT_ALREADY_ASSIGNED_CAUSE, nullptr);
    } else {
        int bx = x.get_bus_width();
        int by = y.get_bus_width();
        if (by != bx && !x.is_divisible(by))
            report("Port object " + xn() + " of width  " + tzl_int_to_string(bx) + " is being assigned the port " +
                       yn() + " of width " + tzl_int_to_string(by) +
                       " which is illegal, as port widths dont match nor are multiples.",
                   "The port widths are mismatched in the mentioned assignment. The port widths of the "
                   "connected ports should match or the LHS port width should be a multiple of the "
                   "RHS port width.",
                   "Check the port widths of the connected ports. Logical operation results in a port "
                   "width equal to the larger of the two ports and concatenation results in a port "
                   "width equal to the sum of the individual port widths. Double check for such cases.");
        NBL_GENERATOR *level = compute_connection_level();
        m_connection_level = level;
        if (!level) {
            report("Range object " + xn() + " is being assigned " + yn() + " outside of rtl_body.",
                   PORT_CONNECT_OUTSIDE_BODY_CAUSE, PORT_CONNECT_OUTSIDE_BODY_ACTION);
        } else if (!check_slices()) {
            report("Port " + xn() + slices_text() + " with " + yn(), PORT_CONNECT_ALREADY_ASSIGNED_CAUSE, nullptr);
        } else {
            bool lhs = x.check_lhs(level);
            bool rhs = y.check_rhs(level);
            if (!lhs)
                report("Port object " + xn() + " is being assigned " + yn() +
                           ", but the port object can't be used on LHS in this connection level " +
                           level_name_port_connect(level),
                       PORT_CONNECT_SINK_CAUSE, nullptr);
            if (!rhs)
                report("Port object " + yn() + " is being assigned to " + xn() +
                           ", but the port object can't be used on RHS in this connection level " +
                           level_name_port_connect(level),
                       SOURCE_CAUSE, nullptr);
            connect = lhs && rhs;
            if (connect) {
                m_driver = &y;
                if (y.is_range_port())
                    y.set_connection_level(level);
                int array_width = m_parent->get_array_width() > 0 ? m_parent->get_array_width() : 0;
                int ow = x.get_original_width();
                int yw = y.get_width();
                bool widths_differ = ow != yw && !((ow == 1 && yw == 0) || (ow == 0 && yw == 1));
                if ((by != bx || (array_width > 0 && widths_differ)) &&
                    (array_width == 0 || ow != y.get_original_width())) {
                    x.set_create_vhdl_loop();
                    if (!y.is_simple_port())
                        y.set_create_vhdl_loop();
                }
                if (x.is_input() || x.is_output() || x.is_bidir())
                    x.set_port_used();
                if (y.is_output() || y.is_bidir())
                    y.set_port_used();
                if (y.is_input())
                    mark_source(y);
                if (y.is_range_port())
                    y.set_range_port_used();
                y.set_port_is_a_driver();
            }
        }
    }
    if (y.is_bidir())
        y.check_bidir_validity(m_parent, x.is_bidir(), &x);
    if (x.is_bidir())
        x.set_has_special_bidir_driver();
    return *this;
}

// The checks of a constant assignment, in the order their reports come;
// true when the constant may be recorded.
bool NBL_PORT::constant_assignment_allowed(const std::string &v, bool legal)
{
    // The name is spelt out only for a report.
    auto xn = [this] { return get_hierarchical_name(); };
    if (m_parent->is_heterogeneous_array() && m_heterogeneous) {
        report("Heterogeneous port " + xn() +
                   " is being assigned on the array parent object with the constant value " + v,
               PORT_CONNECT_HETEROGENEOUS_CAUSE, nullptr);
        return false;
    }
    if (m_driver || m_driven_by_constant) {
        report("Port " + xn() + " has already been assigned " + constant_text() +
                   ", and is again being assigned the constant value " + v,
               PORT_CONNECT_ALREADY_ASSIGNED_CAUSE, nullptr);
        return false;
    }
    if (!legal) {
        report("Port object " + xn() + " of width " + tzl_int_to_string(get_bus_width()) +
                   " is being assigned a constant value of " + v + " which is illegal.",
               "An illegal value exists for a constant wire or bus.  The value must be: 0 to "
               "2^width - 1.",
               nullptr);
        return false;
    }
    NBL_GENERATOR *level = compute_connection_level();
    m_connection_level = level;
    if (!level) {
        report("Port object " + xn() + " is being assigned the constant value " + v + " outside of rtl_body.",
               PORT_CONNECT_OUTSIDE_BODY_CAUSE, PORT_CONNECT_OUTSIDE_BODY_ACTION);
        return false;
    }
    if (!check_slices()) {
        report("Port " + xn() + slices_text() + " with the constant value " + v, PORT_CONNECT_ALREADY_ASSIGNED_CAUSE,
               nullptr);
        return false;
    }
    if (!check_lhs(level)) {
        report("Port object " + xn() + " is being assigned the constant value " + v +
                   ", but the port object can't be used on LHS in this connection level " +
                   level_name_port_connect(level),
               PORT_CONNECT_SINK_CAUSE, nullptr);
        return false;
    }
    return true;
}

NBL_PORT &NBL_PORT::operator=(int value)
{
    if (!assignment_preamble())
        return *this;
    int width = get_width();
    bool legal = width >= 32 || value == 0 || value == 1 ||
                 (value >= 0 && static_cast<long long>(value) < (1LL << width));
    if (!constant_assignment_allowed(tzl_int_to_string(value), legal))
        return *this;
    m_driven_by_constant = true;
    m_constant = new MLIB_UINTEGER(0, static_cast<unsigned>(width));
    *m_constant = static_cast<unsigned>(value);
    if (is_input() || is_output() || is_bidir())
        set_used_flag(true);
    return *this;
}

NBL_PORT &NBL_PORT::operator=(const MLIB_UINTEGER &value)
{
    if (!assignment_preamble())
        return *this;
    bool legal = static_cast<int>(value.width()) <= get_bus_width();
    if (!constant_assignment_allowed(value.as_hex_string(), legal))
        return *this;
    int width = get_width();
    m_driven_by_constant = true;
    m_constant = new MLIB_UINTEGER(0, static_cast<unsigned>(width));
    *m_constant = value;
    m_constant->bitwidth(static_cast<unsigned>(width));
    if (is_input() || is_output() || is_bidir())
        set_used_flag(true);
    return *this;
}

// ---------------------------------------------------------------------------
// Driver replacement

void NBL_PORT::replace_driver(NBL_PORT *driver)
{
    if (m_driver)
        m_driver->remove_port_as_driver();
    m_driver = driver;
    if (m_driver)
        m_driver->set_port_is_a_driver();
    delete m_constant;
    m_constant = nullptr;
}

void NBL_PORT::replace_driver(int value)
{
    if (m_driver)
        m_driver->remove_port_as_driver();
    m_driver = nullptr;
    delete m_constant;
    m_constant = new MLIB_UINTEGER(0, static_cast<unsigned>(get_width()));
    *m_constant = static_cast<unsigned>(value);
    m_driven_by_constant = true;
}

void NBL_PORT::replace_driver(const MLIB_UINTEGER &value)
{
    if (m_driver)
        m_driver->remove_port_as_driver();
    m_driver = nullptr;
    delete m_constant;
    unsigned width = static_cast<unsigned>(get_width());
    m_constant = new MLIB_UINTEGER(0, width);
    *m_constant = value;
    m_constant->bitwidth(width);
    m_driven_by_constant = true;
}

void NBL_PORT::remove_driver()
{
    m_driver = nullptr;
    m_connection_level = nullptr;
    set_used_flag(false);
}

void NBL_PORT::remove_constant_driver()
{
    delete m_constant;
    m_constant = nullptr;
    m_connection_level = nullptr;
    set_used_flag(false);
}

// ---------------------------------------------------------------------------
// Comparison across hierarchy levels

// Two ports are equal across hierarchy levels when they are one port, or two
// simple ports of one name in one generator, or ranges, concatenations or
// gates of equal parts. The parts still to compare wait on a list, so that
// two long chains of gates are compared without a call per gate.
bool NBL_PORT::check_port_equality_across_hierarchies(NBL_PORT *a, NBL_PORT *b)
{
    std::vector<std::pair<NBL_PORT *, NBL_PORT *>> pending(1, {a, b});
    while (!pending.empty()) {
        std::tie(a, b) = pending.back();
        pending.pop_back();
        if (!a && !b)
            continue;
        if (!a || !b)
            return false;
        if (a->get_parent() == b->get_parent()) {
            if (a == b)
                continue;
            if (!a->is_simple_port() || !b->is_simple_port() || !nbl_equal_nocase(a->get_name(), b->get_name()))
                return false;
            continue;
        }
        if (!composite_equal_parts(a, b, pending))
            return false;
    }
    return true;
}

bool NBL_PORT::check_port_equivalence_across_hierarchies(NBL_PORT *a, NBL_PORT *b)
{
    if (!a && !b)
        return true;
    if (!a || !b)
        return false;
    if (a->get_parent() == b->get_parent())
        return a == b;
    if (!a->get_parent() || !b->get_parent() ||
        !nbl_equal_nocase(a->get_parent()->get_name(), b->get_parent()->get_name()))
        return false;
    if (a->is_simple_port() && b->is_simple_port())
        return nbl_equal_nocase(a->get_name(), b->get_name());
    return composite_equivalence_across_hierarchies(a, b);
}
