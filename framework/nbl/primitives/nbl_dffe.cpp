// The register primitive: construction, entity name and internal options,
// the choice between behavioural text and library instance, the per-bit
// test, resources, markers and the simulation model.
#include "nbl_dffe.h"

#include <cstring>

#include "mlib_integer.h"
#include "nbl_device_info.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "nbl_simulator.h"
#include "tzl_util.h"

namespace {

// A width-bit value with every bit set (a width of 0 stands for one bit).
MLIB_UINTEGER all_ones(int width)
{
    MLIB_UINTEGER value(0, static_cast<unsigned>(width > 0 ? width : 0));
    value -= 1u;
    return value;
}

bool is_zero_number(const MLIB_UINTEGER &value)
{
    return value == 0u;
}

// Stores 0 into a node with the node's rule for numbers.
void store_zero(NBL_SIMULATION_NODE *node)
{
    if (node)
        node->set_value(0);
}

void store_value(NBL_SIMULATION_NODE *node, const MLIB_UINTEGER &value)
{
    if (node)
        node->set_value(value);
}

// The port that drives a register input, or null for a constant or nothing.
NBL_PORT *driving_port(NBL_PORT &port)
{
    return port.get_driver();
}

bool constant_is_zero_or_absent(NBL_PORT &port)
{
    MLIB_UINTEGER *value = port.constant_driving_value_as_mathlib_int();
    return !value || value->is_zero();
}

}  // namespace

NBL_DFFE::NBL_DFFE(NBL_GENERATOR *parent, int width)
    : NBL_GENERATOR(parent, "dffe", "", width),
      clk(this, "clk"), ena(this, "ena"), clrn(this, "clrn"), prn(this, "prn"), d(this, "d"),
      aload(this, "aload"), adata(this, "adata"), sclr(this, "sclr"), sload(this, "sload"), q(this, "q"),
      power_up(this, "power_up", "high(on)|low(off)|dont_care", 2),
      device_family(this, "DEVICE_FAMILY", "", -1),
      is_wysiwyg(this, "is_wysiwyg", "true|false", 1),
      m_marker_count(0), m_marker_array(nullptr)
{
    device_family.set_as_inherit_only();
    set_vhdl_primitive();
    dont_generate_file();
    set_primitive();
    // A register of N bits has ports N bits wide; each port keeps its
    // declared one-bit width as its creation width.
    process_port_widths();
    set_instance_basename("dffe");
    d.set_default_port_value(0);
    clrn.set_default_port_value(1);
    prn.set_default_port_value(1);
    ena.set_default_port_value(1);
    aload.set_default_port_value(0);
    adata.set_default_port_value(1);
    sclr.set_default_port_value(0);
    sload.set_default_port_value(0);
    q.set_use_verilog_reg();
    set_custom_subdesign_insert_mode();
    set_use_custom_verilog_output();
    set_use_custom_vhdl_output();
    set_no_include_declaration();
    d.set_non_sensitive_custom_port();
    adata.set_non_sensitive_custom_port();
    q.set_use_parent_source_name();
}

// Each copy owns its own marker array.
NBL_DFFE::NBL_DFFE(const NBL_DFFE &other)
    : NBL_GENERATOR(other), clk(other.clk), ena(other.ena), clrn(other.clrn), prn(other.prn), d(other.d),
      aload(other.aload), adata(other.adata), sclr(other.sclr), sload(other.sload), q(other.q),
      power_up(other.power_up), device_family(other.device_family), is_wysiwyg(other.is_wysiwyg),
      m_marker_count(other.m_marker_count), m_marker_array(nullptr)
{
    if (other.m_marker_array) {
        int n = other.get_array_width();
        m_marker_array = new int[n];
        std::memcpy(m_marker_array, other.m_marker_array, sizeof(int) * static_cast<size_t>(n));
    }
}

NBL_DFFE::~NBL_DFFE()
{
    delete[] m_marker_array;
}

void NBL_DFFE::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // Slices are made by the array support of the generator; a slice is a
    // scalar register under its master.
    NBL_DFFE *slice = new NBL_DFFE(parent, 0);
    slice->set_slice_index(index);
    slice->set_array_parent(parent);
    slice->set_instance_name(name);
}

void NBL_DFFE::get_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_nbl"] = TZL_NBL_BUILD_STAMP;
}

bool NBL_DFFE::is_power_up_high()
{
    return nbl_equal_nocase(power_up.get_value(false), "HIGH");
}

std::string NBL_DFFE::get_entity_name() const
{
    std::string name = get_external_entity_name();
    if (!name.empty())
        return name;
    NBL_DFFE *self = const_cast<NBL_DFFE *>(this);
    name = m_name;
    bool synchronous = self->sclr.is_used() || self->sload.is_used();
    if (self->aload.is_used() || synchronous)
        name += "a";
    if (synchronous)
        name += "s";
    return name;
}

std::string NBL_DFFE::get_morvane_internal_option()
{
    if (!power_up.is_used() || is_simulate_mode())
        return std::string();
    return std::string("POWER_UP_LEVEL=") + (is_power_up_high() ? "HIGH" : "LOW");
}

void NBL_DFFE::customize_declaration_from_parameters()
{
    std::string option = get_morvane_internal_option();
    if (!option.empty()) {
        NBL_GENERATOR *array_parent = get_array_parent();
        if (is_heterogeneous_element() && array_parent && array_parent->get_parent()) {
            std::string index = tzl_int_to_string(get_slice_index());
            std::string target = is_mhdl() ? "{-to " + get_instance_name() + index + "} "
                                           : "{-to " + get_instance_name() + "[" + index + "]} ";
            NBL_GENERATOR *owner = array_parent->get_parent();
            owner->set_morvane_internal_option(target + option);
            owner->set_use_morvane_internal_option();
        } else {
            set_morvane_internal_option(option);
        }
    }
    std::string name = m_name;
    bool synchronous = sclr.is_used() || sload.is_used();
    if (aload.is_used() || synchronous)
        name += "a";
    if (synchronous) {
        name += "s";
        if (!nbl_equal_nocase(adata.get_name(), "asdata"))
            update_port_name(adata.get_name(), "asdata");
    }
    if (aload.is_used()) {
        set_morvane_internal_option("suppress_da_rule_internal=a101");
        set_morvane_internal_option("suppress_da_rule_internal=s102");
    }
    set_entity_name(name);
    if (is_vhdl() && has_morvane_internal_option_assignments() && m_parent)
        m_parent->set_use_morvane_internal_option();
    if (generate_structural_netlist() || nbl_equal_nocase(is_wysiwyg.get_value(false), "TRUE")) {
        q.disable_use_parent_source_name();
        // A library instance drives q: it is a net, not a register.
        q.clear_use_verilog_reg();
        disable_custom_output();
        update_vhdl_library("morvane.morvane_primitives_components", true);
    }
}

int NBL_DFFE::get_custom_vhdl_initial_value(std::string name)
{
    if (!nbl_equal_nocase(name, "Q"))
        return -1;
    return is_power_up_high() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Per-bit test

bool NBL_DFFE::control_port_requires_unroll(NBL_PORT_INPUT &port)
{
    NBL_PORT *driver = port.get_driver();
    if (port.is_used() && driver) {
        int driver_width = driver->get_width();
        if (driver_width > 1)
            return true;
        if (driver->get_bus_width() < port.get_bus_width() && !inverted_driver(port) &&
            !driver->is_simple_port())
            return true;
    }
    return port.is_used() && !port.check_is_used_flag();
}

bool NBL_DFFE::dffe_requires_unroll()
{
    if (get_array_width() <= 0)
        return false;
    NBL_PORT_INPUT *controls[] = {&clk, &clrn, &prn, &aload, &sclr, &sload, &ena};
    bool unroll = false;
    for (NBL_PORT_INPUT *port : controls)
        if (control_port_requires_unroll(*port)) {
            unroll = true;
            break;
        }
    if (!unroll && !d.check_port_has_valid_driver())
        unroll = true;
    if (!unroll && is_vhdl() && adata.is_used() && adata.get_driver() && !adata.get_driver()->is_simple_port())
        unroll = true;
    if ((is_master_array() || is_heterogeneous_array()) && !q.check_is_used_flag())
        unroll = true;
    return unroll;
}

// ---------------------------------------------------------------------------
// Resources and markers

int NBL_DFFE::get_resource_unit(std::string &unit)
{
    if (!clk.is_used())
        return 0;
    if (!d.get_driver() && !d.is_driven_by_constant() && !d.is_used())
        return 0;
    // Only reads: counting twice gives the same answer.
    auto counts_as_used = [](NBL_PORT_INPUT &port) {
        if (port.is_driven_by_constant())
            return port.constant_driving_value_as_mathlib_int() != nullptr;
        return port.is_used();
    };
    std::string family = device_family.is_used() ? device_family.get_value(false) : std::string();
    if (device_family.is_used() && ::family_sellanii(family.c_str())) {
        unit = "SLCell";
        int count = 3;
        if (counts_as_used(ena)) {
            MLIB_UINTEGER *constant = ena.is_driven_by_constant() ? ena.constant_driving_value_as_mathlib_int()
                                                                   : nullptr;
            if (!constant || *constant != all_ones(q.get_width()))
                count = 4;
        }
        if (counts_as_used(sload))
            count += 1;
        if (counts_as_used(aload))
            count += 2;
        return count;
    }
    unit = device_family.is_used() && ::family_counts_registers(family.c_str()) ? "reg" : "lut";
    return 1;
}

NBL_DFFE *NBL_DFFE::array_head()
{
    NBL_DFFE *head = this;
    while (head->get_slice_index() != -1 && head->get_array_parent())
        head = static_cast<NBL_DFFE *>(head->get_array_parent());
    return head;
}

int NBL_DFFE::get_marker_count(int bit)
{
    NBL_DFFE *head = array_head();
    if (bit == -1)
        return head->m_marker_count;
    int n = head->get_array_width();
    if (!head->m_marker_array && n > 0) {
        head->m_marker_array = new int[n];
        for (int i = 0; i < n; ++i)
            head->m_marker_array[i] = head->m_marker_count;
    }
    if (bit < 0 || bit >= n)
        return -1;
    return head->m_marker_array[bit];
}

void NBL_DFFE::increment_marker_count(int bit)
{
    NBL_DFFE *head = array_head();
    int n = head->get_array_width();
    if (bit == -1) {
        ++head->m_marker_count;
        if (head->m_marker_array)
            for (int i = 0; i < n; ++i)
                ++head->m_marker_array[i];
        return;
    }
    if (head->m_marker_array && bit >= 0 && bit < n)
        ++head->m_marker_array[bit];
}

// ---------------------------------------------------------------------------
// Simulation model

bool NBL_DFFE::evaluate_model(NBL_SIMULATOR *simulator)
{
    NBL_SIMULATION_NODE *node = simulator->get_node("q");
    if (prn.is_used() && is_zero_number(simulator->get_port_value("prn"))) {
        store_value(node, all_ones(q.get_width()));
        return true;
    }
    if (clrn.is_used() && is_zero_number(simulator->get_port_value("clrn"))) {
        store_zero(node);
        return true;
    }
    store_value(node, simulator->get_port_value("d"));
    return true;
}

void NBL_DFFE::initialize_model(NBL_SIMULATOR *simulator)
{
    NBL_SIMULATION_NODE *node = simulator->get_node("q");
    if (is_power_up_high())
        store_value(node, all_ones(q.get_width()));
    else
        store_zero(node);
}

void NBL_DFFE::initialize_to_simulation_state(NBL_SIMULATOR *simulator)
{
    MLIB_UINTEGER v = simulator->get_port_value("q");
    MLIB_UINTEGER ones = all_ones(q.get_width());
    auto take_option_again = [this]() {
        std::string option = get_morvane_internal_option();
        if (!option.empty()) {
            set_morvane_internal_option(option);
            if (m_parent)
                m_parent->set_use_morvane_internal_option();
        }
    };
    // The connection of one asynchronous control moves to the other.
    auto move_control = [](NBL_PORT_INPUT &from, NBL_PORT_INPUT &to) {
        if (NBL_PORT *source = driving_port(from)) {
            to = *source;
            from.remove_driver();
        } else if (from.is_driven_by_constant() && constant_is_zero_or_absent(from)) {
            to = 0;
            from.remove_constant_driver();
        }
    };
    if (!v.has_x()) {
        std::string option = get_morvane_internal_option();
        if (!option.empty()) {
            remove_morvane_internal_option(option);
            if (m_parent)
                m_parent->reset_use_morvane_internal_option();
        }
    }
    if (v == ones) {
        power_up.safely_change_value("HIGH");
        take_option_again();
        move_control(clrn, prn);
        return;
    }
    if (v == 0u) {
        if (is_power_up_high())
            power_up.safely_change_value("LOW");
        take_option_again();
        move_control(prn, clrn);
        return;
    }
    // A vector whose bits settled to different values is split into one-bit
    // slices with their own power-up levels; the clear or preset signal goes
    // to each bit's matching control.
    int bits = q.get_bus_width();
    if (v.has_x() || q.get_width() <= 1 || is_master_array() || (driving_port(clrn) && driving_port(prn)))
        return;
    NBL_PORT *source = driving_port(clrn);
    if (source) {
        clrn.remove_driver();
    } else if ((source = driving_port(prn)) != nullptr) {
        prn.remove_driver();
    }
    create_slices();
    for (int i = 0; i < bits; ++i) {
        NBL_GENERATOR *slice = get_array_slice(i);
        if (slice == this)
            continue;
        bool one = v.bit(static_cast<unsigned>(i));
        slice->parameter_string("POWER_UP") = one ? "HIGH" : "LOW";
        NBL_PORT &target = slice->port(one ? "prn" : "clrn");
        if (source) {
            int width = source->get_bus_width();
            if (width <= 1)
                target = *source;
            else
                target = source->range(i % width, i % width);
        }
        slice->port(one ? "clrn" : "prn").remove_driver();
        std::string option = static_cast<NBL_DFFE *>(slice)->get_morvane_internal_option();
        if (!option.empty() && m_parent) {
            m_parent->set_morvane_internal_option("{-to " + get_instance_name() + "[" + tzl_int_to_string(i) +
                                                  "]} " + option);
            m_parent->set_use_morvane_internal_option();
        }
    }
}

NBL_GENERATOR *NBL_DFFE::whole_port_array_parent()
{
    NBL_GENERATOR *array = get_array_parent();
    if (get_slice_index() < 0 || !array || !(array->is_master_array() || array->is_heterogeneous_array()))
        return nullptr;
    NBL_PORT *whole = array->get_port_object(q.get_name());
    return whole && whole->check_is_used_flag() ? array : nullptr;
}

// The bits of an array ask in index order; asking the array each time would
// cost the width of the array per bit.
bool NBL_DFFE::array_requires_unroll()
{
    NBL_DFFE *array = static_cast<NBL_DFFE *>(get_array_parent());
    if (!array)
        return false;
    if (get_slice_index() == 0 || array->m_bits_unrolled < 0)
        array->m_bits_unrolled = array->dffe_requires_unroll() ? 1 : 0;
    return array->m_bits_unrolled == 1;
}

std::string NBL_DFFE::power_up_digits(bool ones_as_zero)
{
    std::string digits;
    bool master_high = is_power_up_high();
    for (int n = get_array_width() - 1; n >= 0; --n) {
        NBL_GENERATOR *slice = get_array_slice(n);
        NBL_DFFE *bit = slice == this ? nullptr : static_cast<NBL_DFFE *>(slice);
        bool one = bit && bit->power_up.is_used() ? bit->is_power_up_high() && !ones_as_zero : master_high;
        digits += one ? '1' : '0';
    }
    return digits;
}
