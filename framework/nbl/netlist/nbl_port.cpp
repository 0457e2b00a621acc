// Ports: construction, widths, flags, used state and internal options.
#include "nbl_port.h"

#include "nbl_generator.h"
#include "tzl_util.h"

#include <utility>

NBL_PORT::NBL_PORT(NBL_GENERATOR *generator, std::string name, int width, int width_2d)
    : NBL_ELEMENT(generator, std::move(name)), m_driven_by_constant(false), m_create_vhdl_loop(false), m_used(false),
      m_width(width_2d != 0 ? width * width_2d : width), m_2d_width(width_2d), m_original_width(width),
      m_driver_count(0), m_signed(false), m_heterogeneous(false), m_vhdl_array_wire(false),
      m_included_in_declaration(true), m_use_parent_source_name(false), m_driver_removal_done(false),
      m_driver(nullptr), m_constant(nullptr), m_connection_level(nullptr)
{
}

NBL_PORT::NBL_PORT(const NBL_PORT &other)
    : NBL_ELEMENT(other), m_driven_by_constant(other.m_driven_by_constant),
      m_create_vhdl_loop(other.m_create_vhdl_loop), m_used(other.m_used), m_width(other.m_width),
      m_2d_width(other.m_2d_width), m_original_width(other.m_original_width),
      m_driver_count(other.m_driver_count), m_signed(other.m_signed), m_heterogeneous(other.m_heterogeneous),
      m_vhdl_array_wire(other.m_vhdl_array_wire), m_included_in_declaration(other.m_included_in_declaration),
      m_use_parent_source_name(other.m_use_parent_source_name),
      m_driver_removal_done(other.m_driver_removal_done), m_driver(other.m_driver),
      // A copy gets a constant of its own: no constant is owned twice.
      m_constant(other.m_constant ? new MLIB_UINTEGER(*other.m_constant) : nullptr),
      m_connection_level(other.m_connection_level), m_internal_options(other.m_internal_options)
{
}

NBL_PORT::~NBL_PORT()
{
    delete m_constant;
    m_constant = nullptr;
}

void NBL_PORT::report(const std::string &text, const char *cause, const char *action) const
{
    if (m_parent)
        m_parent->generator_error(text, cause, action);
}

// ---------------------------------------------------------------------------
// Widths

int NBL_PORT::get_width()
{
    if (m_parent)
        m_parent->made_port_connection(m_name);
    return m_width;
}

int NBL_PORT::get_bus_width()
{
    int width = get_width();
    return width == 0 ? 1 : width;
}

NBL_PORT &NBL_PORT::set_width(int width, bool set_original)
{
    if (!m_parent)
        return *this;
    if (!m_parent->is_in_update_port_widths()) {
        report("Port " + get_hierarchical_name() +
                   "'s port width is being changed outside of update_port_widths() function.",
               "Port widths cannot be changed outside the update_port_widths function.",
               "Avoid changing the port widths. Port widths should be specified in the "
               "constructor itself.");
        return *this;
    }
    return set_width_safe(width, set_original);
}

NBL_PORT &NBL_PORT::set_width_safe(int width, bool set_original)
{
    if (!m_parent)
        return *this;
    if (width < 0) {
        report("Port " + get_hierarchical_name() + " has negative port width " +
                   tzl_int_to_string(width) + " set.",
               "Illegal port width. Width must be 0 (for wire) or greater (for bus). The most likely "
               "causes of the error are either: the array width of the generator object is not set "
               "properly resulting in negative port widths, or the port width expression is "
               "illegal.",
               nullptr);
        return *this;
    }
    if (width > NBL_PORT_WIDEST) {
        const std::string widest = tzl_int_to_string(NBL_PORT_WIDEST);
        const std::string cause = "Illegal port width. A port is at most " + widest +
                                  " bits wide: a wider port is far beyond what any device holds and beyond "
                                  "what HDL tools accept. The most likely cause is a parameter that gives the "
                                  "port width set far too large.";
        report("Port " + get_hierarchical_name() + " has port width " + tzl_int_to_string(width) +
                   " set, more than the largest port width " + widest + ".",
               cause.c_str(), "Specify a smaller value for the parameter that gives the port width.");
        return *this;
    }
    m_width = width;
    if (set_original)
        m_original_width = width;
    return *this;
}

bool NBL_PORT::is_divisible(int n)
{
    int width = get_bus_width();
    if (n == width)
        return true;
    if (n > width || n <= 0)
        return false;
    return width % n == 0;
}

// ---------------------------------------------------------------------------
// Flags and used state

void NBL_PORT::set_create_vhdl_loop()
{
    if (m_language == 2)
        m_create_vhdl_loop = true;
}

bool NBL_PORT::need_to_create_vhdl_loop() const
{
    return m_language == 2 && m_create_vhdl_loop;
}

NBL_ELEMENT *NBL_PORT::find_object(const std::string &key)
{
    return m_parent ? m_parent->find_port_object(key) : nullptr;
}

bool NBL_PORT::is_used()
{
    if (!m_parent)
        return m_used;
    if (m_used)
        return true;
    if (m_parent->is_master_array())
        return m_parent->slice_uses_port(*this);
    if (m_parent->get_slice_index() >= 0 && m_parent->get_array_parent()) {
        NBL_PORT *port = m_parent->get_array_parent()->get_port_object(m_name);
        return port && port->check_is_used_flag();
    }
    return false;
}

bool NBL_PORT::are_all_bits_used()
{
    return true;
}

// Shared by inputs and outputs.
static bool all_bits_used(NBL_PORT &port, NBL_GENERATOR *generator, bool used)
{
    if (!generator)
        return used;
    if (generator->is_master_array()) {
        for (int i = 0; i < generator->get_array_width(); ++i) {
            NBL_GENERATOR *slice = generator->get_array_slice(i);
            if (slice == generator)
                continue;
            NBL_PORT *relative = slice->get_port_object(port.get_name());
            if (relative && !relative->check_is_used_flag())
                return false;
        }
        return true;
    }
    int s = generator->get_slice_index();
    if (s >= 0 && generator->get_array_parent()) {
        if (used)
            return true;
        NBL_PORT *relative = generator->get_array_parent()->get_port_object(port.get_name());
        int b = port.get_bus_width();
        return relative && relative->check_if_driven_at_bits(s * b, (s + 1) * b - 1);
    }
    return used;
}

bool NBL_PORT_INPUT::are_all_bits_used()
{
    return all_bits_used(*this, m_parent, m_used);
}

bool NBL_PORT_OUTPUT::are_all_bits_used()
{
    return all_bits_used(*this, m_parent, m_used);
}

bool NBL_PORT::declare_port()
{
    if (!m_parent)
        return true;
    if (is_wire() && m_driver_count <= 0 && m_parent->allow_removal_of_optional_wires())
        return false;
    return true;
}

void NBL_PORT::set_morvane_internal_option(const std::string &setting)
{
    if (!m_parent)
        return;  // nowhere to report or to record the setting
    std::string text = "Port " + get_hierarchical_name() +
                       " has been assigned the morvane internal option setting " + setting;
    if (!is_simple_port()) {
        report(text, "An Morvane internal option setting has been specified on an unsupported port type.",
               "Morvane internal option settings are supported only on input, output, bidir ports "
               "and wires.");
        return;
    }
    if (m_parent->is_primitive()) {
        report(text, "An Morvane internal option setting has been specified on a port of a primitive.",
               "Morvane internal option settings are supported only on input, output, bidir ports "
               "and wires of non-primitive entities.");
        return;
    }
    m_parent->set_use_morvane_internal_option();
    if (m_language == 0)
        m_parent->set_morvane_internal_option("{-to " + m_name + "} " + setting);
    else
        m_internal_options.make().push_back(setting);
}

// ---------------------------------------------------------------------------
// Declared kinds

NBL_PORT_INPUT::NBL_PORT_INPUT(NBL_GENERATOR *generator, const std::string &name, int width,
                               int width_2d)
    : NBL_PORT(generator, name, width, width_2d), m_constant_wire(false), m_non_sensitive(false),
      m_constant_used(false), m_default(-1)
{
}

NBL_PORT_INPUT::NBL_PORT_INPUT(NBL_GENERATOR *generator, const std::string &name,
                               const std::string &width_parameter,
                               const std::string &width_2d_parameter)
    : NBL_PORT(generator, name, 0, 0), m_constant_wire(false), m_non_sensitive(false),
      m_constant_used(false), m_default(-1), m_width_texts(width_parameter, width_2d_parameter)
{
}

NBL_PORT_WIDTH_TEXTS::NBL_PORT_WIDTH_TEXTS(const std::string &width, const std::string &width_2d)
{
    if (!width.empty() || !width_2d.empty())
        m_texts.reset(new TEXTS{width, width_2d, std::string()});
}

NBL_PORT_WIDTH_TEXTS::NBL_PORT_WIDTH_TEXTS(const NBL_PORT_WIDTH_TEXTS &other)
    : m_texts(other.m_texts ? new TEXTS(*other.m_texts) : nullptr)
{
}

NBL_PORT_WIDTH_TEXTS &NBL_PORT_WIDTH_TEXTS::operator=(const NBL_PORT_WIDTH_TEXTS &other)
{
    if (this != &other)
        m_texts.reset(other.m_texts ? new TEXTS(*other.m_texts) : nullptr);
    return *this;
}

NBL_PORT_WIDTH_TEXTS::TEXTS &NBL_PORT_WIDTH_TEXTS::texts()
{
    if (!m_texts)
        m_texts.reset(new TEXTS());
    return *m_texts;
}

const std::string &NBL_PORT_WIDTH_TEXTS::empty()
{
    static const std::string none;
    return none;
}

static const char *name_or_null(const std::string &name)
{
    return name.empty() ? nullptr : name.c_str();
}

const char *NBL_PORT_INPUT::get_width_parameter_name() const { return name_or_null(m_width_texts.width()); }
const char *NBL_PORT_INPUT::get_2d_width_parameter_name() const { return name_or_null(m_width_texts.width_2d()); }
const char *NBL_PORT_OUTPUT::get_width_parameter_name() const { return name_or_null(m_width_texts.width()); }
const char *NBL_PORT_OUTPUT::get_2d_width_parameter_name() const { return name_or_null(m_width_texts.width_2d()); }
const char *NBL_PORT_BIDIR::get_width_parameter_name() const { return name_or_null(m_width_texts.width()); }
const char *NBL_PORT_BIDIR::get_2d_width_parameter_name() const { return name_or_null(m_width_texts.width_2d()); }

static bool default_settable(NBL_GENERATOR *generator)
{
    return !generator || (!generator->is_in_update_port_widths() && !generator->is_in_rtl_body());
}

void NBL_PORT_INPUT::set_default_port_value(int value)
{
    if (default_settable(m_parent)) {
        m_default = value;
        return;
    }
    report("Input port " + get_hierarchical_name() +
               " is being specified a default value outside of the parent's constructor.",
           "The default value for input ports can be set only in the parent's constructor.",
           "Move the set_default_port_value () function to the parent of the port's constructor.");
}

NBL_PORT_OUTPUT::NBL_PORT_OUTPUT(NBL_GENERATOR *generator, const std::string &name, int width,
                                 int width_2d)
    : NBL_PORT(generator, name, width, width_2d), m_use_verilog_reg(false), m_create_wire(false),
      m_default(-1)
{
}

NBL_PORT_OUTPUT::NBL_PORT_OUTPUT(NBL_GENERATOR *generator, const std::string &name,
                                 const std::string &width_parameter,
                                 const std::string &width_2d_parameter)
    : NBL_PORT(generator, name, 0, 0), m_use_verilog_reg(false), m_create_wire(false), m_default(-1),
      m_width_texts(width_parameter, width_2d_parameter)
{
}

void NBL_PORT_OUTPUT::set_default_port_value(int value)
{
    if (default_settable(m_parent)) {
        m_default = value;
        return;
    }
    report("Output port " + get_hierarchical_name() +
               " is being specified a default value outside of the parent's constructor.",
           "The default value for input ports can be set only in the parent's constructor.",
           "Move the set_default_port_value () function to the parent of the port's constructor.");
}

NBL_PORT_BIDIR::NBL_PORT_BIDIR(NBL_GENERATOR *generator, const std::string &name, int width,
                               int width_2d)
    : NBL_PORT(generator, name, width, width_2d), m_special_bidir_driver(false), m_mhdl_input(false),
      m_lock_state(0), m_driven_bidir(nullptr)
{
}

NBL_PORT_BIDIR::NBL_PORT_BIDIR(NBL_GENERATOR *generator, const std::string &name,
                               const std::string &width_parameter,
                               const std::string &width_2d_parameter)
    : NBL_PORT(generator, name, 0, 0), m_special_bidir_driver(false), m_mhdl_input(false),
      m_lock_state(0), m_width_texts(width_parameter, width_2d_parameter), m_driven_bidir(nullptr)
{
}

NBL_WIRE::NBL_WIRE(NBL_GENERATOR *generator, const std::string &name, int width, int width_2d)
    : NBL_PORT(generator,
               name.empty() ? get_wire_name_from_parent(generator, "", "")
                            : fix_wire_name(generator, name, width + width_2d),
               width, width_2d),
      m_use_verilog_reg(false), m_default(-1), m_initial(-1)
{
}

// ---------------------------------------------------------------------------
// Framework wire names

std::string get_wire_name_from_parent(NBL_GENERATOR *generator, const std::string &base,
                                      const std::string &suffix)
{
    if (generator)
        return generator->generate_wire_name(base, suffix);
    return "wire_" + base + suffix + "0";
}

std::string fix_wire_name(NBL_GENERATOR *generator, const std::string &name, int width)
{
    std::string result = name;
    if (NBL_ELEMENT::m_language == 0 && width > 0 && !result.empty() && result.back() >= '0' &&
        result.back() <= '9')
        result += "w";
    if (generator && !generator->check_wire_name_collision(result))
        return get_wire_name_from_parent(generator, "", "");
    return result;
}
