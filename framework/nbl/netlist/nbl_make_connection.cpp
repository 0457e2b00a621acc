// Slice-wise connections: bits high..low of a port driven by a port or a
// constant, collected in one concatenation that drives the whole port.
#include "nbl_concat.h"
#include "nbl_generator.h"
#include "nbl_port.h"
#include "tzl_util.h"

namespace {

const char *const ALREADY_ASSIGNED_CAUSE =
    "The port was already assigned a value (either a port or a constant value). The new value "
    "can not be reassigned.";
const char *const MISSING_BIT_CAUSE = "An attempt was made to assign a bit that is not there in the port.";

std::string num_make_connection(int value) { return tzl_int_to_string(value); }

}  // namespace

bool NBL_PORT::check_slices(int high, int low)
{
    if (!m_parent)
        return true;
    if (m_parent->is_master_array())
        return m_parent->check_slices_for_port_assignment(m_name, m_original_width, low, high);
    int s = m_parent->get_slice_index();
    if (s >= 0 && m_parent->get_array_parent()) {
        NBL_PORT *relative = m_parent->get_array_parent()->get_port_object(m_name);
        if (relative) {
            int b = get_bus_width();
            return relative->check_port_assignment(low + s * b, high + s * b);
        }
    }
    return true;
}

NBL_PORT &NBL_PORT::make_connection(NBL_PORT &y, int high, int low, NBL_GENERATOR *level, bool check)
{
    if (!m_parent)
        return *this;
    m_parent->made_port_connection(m_name);
    // The names are spelt out only for a report.
    auto xn = [this] { return get_hierarchical_name(); };
    auto yn = [&y] { return y.get_hierarchical_name(); };
    auto bits = [high, low] { return " in the range " + num_make_connection(high) + " to " + num_make_connection(low); };
    if (check && !check_slices(high, low)) {
        report("Port " + xn() + slices_text() + " with " + yn() + bits(), ALREADY_ASSIGNED_CAUSE, nullptr);
        return *this;
    }
    int bw = get_bus_width();
    if (high > bw - 1) {
        report("Port " + xn() + " of width " + num_make_connection(bw) + " is being made an assignment of " + yn() + bits(),
               MISSING_BIT_CAUSE, nullptr);
        return *this;
    }
    NBL_PORT_CONCAT *concat = nullptr;
    if (!m_driver && !m_driven_by_constant) {
        concat = new NBL_PORT_CONCAT(m_parent, get_width());
    } else if (m_driver && m_driver->is_concat_port()) {
        concat = static_cast<NBL_PORT_CONCAT *>(m_driver);
    } else {
        // A constant holds the whole port: the slice would be a second driver.
        report("Port " + xn() + " has already been assigned " + constant_text() +
                   ", and is again being assigned " + yn(),
               ALREADY_ASSIGNED_CAUSE, nullptr);
        return *this;
    }
    int by = y.get_bus_width();
    if (by == high - low + 1 || by < 1) {
        concat->add_at_index(&y, high, low, this);
    } else {
        for (long long i = low; i <= high; i += by)
            concat->add_at_index(&y, static_cast<int>(i + by - 1), static_cast<int>(i), this);
    }
    if (!m_driver) {
        m_driver = concat;
        concat->set_port_is_a_driver();
        if (is_input() || is_output() || is_bidir())
            m_used = true;
    }
    m_connection_level = level;
    mark_source(y);
    y.set_port_is_a_driver();
    return *this;
}

// The checks of a constant slice connection; the constant holder of bits
// high to low when they pass, else null.
NBL_PORT *NBL_PORT::new_constant_holder(const std::string &v, int high, int low, bool check)
{
    m_parent->made_port_connection(m_name);
    // The name and the bits are spelt out only for a report.
    auto xn = [this] { return get_hierarchical_name(); };
    auto bits = [high, low] { return " in the range " + num_make_connection(high) + " to " + num_make_connection(low); };
    if (check && !check_slices(high, low)) {
        report("Port " + xn() + slices_text() + " with the constant value " + v + bits(), ALREADY_ASSIGNED_CAUSE,
               nullptr);
        return nullptr;
    }
    int bw = get_bus_width();
    // A slice without bits (high below low) has no holder to make.
    if (high > bw - 1 || high < low) {
        report("Port " + xn() + " of width " + num_make_connection(bw) + " is being made an assignment of constant value " + v + bits(),
               MISSING_BIT_CAUSE, nullptr);
        return nullptr;
    }
    return new NBL_PORT(m_parent, m_parent->generate_wire_name(m_name, ""), high - low + 1, 0);
}

NBL_PORT &NBL_PORT::make_connection(int value, int high, int low, NBL_GENERATOR *level, bool check)
{
    if (!m_parent)
        return *this;
    const std::string v = num_make_connection(value);
    NBL_PORT *holder = new_constant_holder(v, high, low, check);
    if (!holder)
        return *this;
    *holder = value;
    return connect_constant_holder(holder, high, low, level, v);
}

NBL_PORT &NBL_PORT::make_connection(const MLIB_UINTEGER &value, int high, int low, NBL_GENERATOR *level,
                                    bool check)
{
    if (!m_parent)
        return *this;
    const std::string v = value.as_hex_string();
    NBL_PORT *holder = new_constant_holder(v, high, low, check);
    if (!holder)
        return *this;
    *holder = value;
    return connect_constant_holder(holder, high, low, level, v);
}

// The constant holder of a slice joins the concatenation that drives the port.
NBL_PORT &NBL_PORT::connect_constant_holder(NBL_PORT *holder, int high, int low, NBL_GENERATOR *level,
                                            const std::string &value_text)
{
    if (!m_driver && !m_driven_by_constant) {
        NBL_PORT_CONCAT *concat = new NBL_PORT_CONCAT(m_parent, get_width());
        concat->add_at_index(holder, high, low, this);
        m_driver = concat;
        concat->set_port_is_a_driver();
        m_connection_level = level;
        if (is_input() || is_output() || is_bidir())
            m_used = true;
    } else if (m_driver && m_driver->is_concat_port()) {
        static_cast<NBL_PORT_CONCAT *>(m_driver)->add_at_index(holder, high, low, this);
        m_connection_level = level;
    } else {
        report("Port " + get_hierarchical_name() + " has already been assigned " + constant_text() +
                   ", and is again being assigned the constant value " + value_text,
               ALREADY_ASSIGNED_CAUSE, nullptr);
    }
    return *this;
}
