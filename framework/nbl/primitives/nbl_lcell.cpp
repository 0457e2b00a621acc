// The logic-cell buffers and the carry-sum cell: construction, identity,
// resource counts and simulation models.
#include "nbl_lcell.h"

#include "nbl_concat.h"
#include "nbl_dffe.h"
#include "nbl_parameter.h"
#include "nbl_range.h"
#include "nbl_simulator.h"

namespace {

const char *const PRIMITIVES_LIBRARY = "morvane.morvane_primitives_components";

int at_least_one(int n) { return n > 1 ? n : 1; }

// The cell's output node takes the input's value when the input is used.
void pass_through(NBL_SIMULATOR *simulator, NBL_PORT &input, const char *in, const char *out)
{
    if (!input.is_used())
        return;
    NBL_SIMULATION_NODE *node = simulator->get_node(out);
    if (node)
        node->set_value(simulator->get_port_value(in));
}

// The register whose output q a port is, or null.
NBL_DFFE *register_of_output(NBL_PORT *port)
{
    NBL_GENERATOR *owner = port->get_parent();
    if (!owner || !nbl_equal_nocase(owner->get_name(), "dffe") || !nbl_equal_nocase(port->get_name(), "q"))
        return nullptr;
    return static_cast<NBL_DFFE *>(owner);
}

// What one more carry-sum cell fed by a register output costs: the first
// costs nothing, the second 2 and every further one 1.
int cost_of_marker(int count) { return count == 1 ? 2 : count > 1 ? 1 : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Carry-sum cell

NBL_CARRY_SUM::NBL_CARRY_SUM(NBL_GENERATOR *parent, int width)
    : NBL_GENERATOR(parent, "carry_sum", "", width),
      cin(this, "cin"), sin(this, "sin"), cout(this, "cout"), sout(this, "sout")
{
    set_primitive();
    set_vhdl_primitive();
    update_vhdl_library(PRIMITIVES_LIBRARY, true);
    process_port_widths();
    set_instance_basename("cs");
    dont_generate_file();
}

NBL_CARRY_SUM::~NBL_CARRY_SUM() = default;

void NBL_CARRY_SUM::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    NBL_CARRY_SUM *slice = new NBL_CARRY_SUM(parent, 0);
    slice->set_slice_index(index);
    slice->set_array_parent(parent);
    slice->set_instance_name(name);
}

void NBL_CARRY_SUM::get_version(NBL_VERSION_MAP &versions) { versions["tzl_nbl"] = TZL_NBL_BUILD_STAMP; }

bool NBL_CARRY_SUM::evaluate_model(NBL_SIMULATOR *simulator)
{
    pass_through(simulator, sin, "sin", "sout");
    pass_through(simulator, cin, "cin", "cout");
    return true;
}

int NBL_CARRY_SUM::count_for_driver(NBL_PORT *driver, int n)
{
    if (driver->is_concat_port())
        return get_resource_count_for_concat_port(driver, n);
    if (driver->is_range_port())
        return get_resource_count_for_range_port(driver, n);
    return get_resource_count_for_regular_port(driver, n);
}

void NBL_CARRY_SUM::count_total_subdesign_resources(std::map<std::string, int, LESS_C_STRING> &resources)
{
    NBL_PORT *driver = sin.get_driver();
    int n = get_array_width();
    int count = 0;
    if (n < 1) {
        if (driver)
            count = driver->is_range_port() ? get_resource_count_for_range_port(driver, 0)
                                            : get_resource_count_for_regular_port(driver, 0);
        else if (sin.is_driven_by_constant())
            count = 1;
    } else if (driver) {
        count = count_for_driver(driver, n);
    } else if (sin.is_driven_by_constant()) {
        count = n;
    } else {
        for (int i = 0; i < n; ++i)
            if (NBL_GENERATOR *slice = get_array_slice(i))
                slice->count_total_subdesign_resources(resources);
        return;
    }
    if (count >= 1)
        add_to_resource_map(resources, "lut", count);
}

int NBL_CARRY_SUM::get_resource_count_for_regular_port(NBL_PORT *port, int n)
{
    if (NBL_DFFE *reg = register_of_output(port)) {
        int k = n <= 0 ? 1 : n / at_least_one(port->get_width());
        int own_width = get_array_width();
        int total = 0;
        for (int i = 0; i < k; ++i) {
            if (own_width > 0 && reg->has_marker_array()) {
                for (int j = 0; j < own_width; ++j) {
                    int m = reg->get_marker_count(j);
                    reg->increment_marker_count(j);
                    total += cost_of_marker(m);
                }
            } else {
                int m = reg->get_marker_count(-1);
                reg->increment_marker_count(-1);
                if (m == 1)
                    total = n <= 0 ? 2 : 2 * n;
                else if (m > 1)
                    total = n <= 0 ? 1 : n;
            }
        }
        return total;
    }
    if (port->is_wire()) {
        if (NBL_PORT *driver = port->get_driver()) {
            int k = n <= 0 ? 1 : n / port->get_bus_width();
            int total = 0;
            for (int i = 0; i < k; ++i)
                total += count_for_driver(driver, port->get_width());
            return total;
        }
        return port->is_driven_by_constant() ? at_least_one(n) : 0;
    }
    return at_least_one(n);
}

int NBL_CARRY_SUM::get_resource_count_for_range_port(NBL_PORT *range, int n)
{
    NBL_GENERATOR *owner = range->get_parent();
    if (!owner || !nbl_equal_nocase(owner->get_name(), "dffe") || !range->is_range_port())
        return at_least_one(n);
    NBL_PORT_OUTPUT_RANGE *r = static_cast<NBL_PORT_OUTPUT_RANGE *>(range);
    int low = r->get_low_index();
    int high = r->get_high_index();
    NBL_PORT *source = r->get_range_driver();
    while (source && source->is_range_port()) {
        NBL_PORT_OUTPUT_RANGE *up = static_cast<NBL_PORT_OUTPUT_RANGE *>(source);
        low += up->get_low_index();
        high += up->get_low_index();
        source = up->get_range_driver();
    }
    if (!source)
        return at_least_one(n);
    if (source->is_concat_port())
        return get_resource_count_for_concat_port(source, n);
    if (!nbl_equal_nocase(source->get_name(), "q"))
        return at_least_one(n);
    NBL_DFFE *reg = static_cast<NBL_DFFE *>(owner);
    int k = n <= 0 ? 1 : n / (high - low + 1);
    int total = 0;
    for (int i = 0; i < k; ++i)
        for (int j = low; j <= high; ++j) {
            total += cost_of_marker(reg->get_marker_count(j));
            reg->increment_marker_count(j);
        }
    return total;
}

int NBL_CARRY_SUM::get_resource_count_for_concat_port(NBL_PORT *concat, int n)
{
    NBL_PORT_CONCAT *c = static_cast<NBL_PORT_CONCAT *>(concat);
    int k = n < 1 ? 1 : n / at_least_one(c->get_width());
    int total = 0;
    for (int i = 0; i < k; ++i) {
        for (int e = 0; e < c->get_num_concat_elements(); ++e) {
            NBL_SUBCONCAT *segment = c->get_concat_element(e);
            NBL_PORT *source = segment ? segment->get_port() : nullptr;
            if (!source)
                continue;
            int bits = segment->get_high() - segment->get_low() + 1;
            if (source->is_range_port()) {
                total += get_resource_count_for_range_port(source, bits);
            } else if (source->is_concat_port()) {
                total += get_resource_count_for_concat_port(source, bits);
            } else {
                int width = at_least_one(source->get_width());
                int repeats = at_least_one(bits) / width;
                for (int r = 0; r < repeats; ++r)
                    total += get_resource_count_for_regular_port(source, width);
            }
        }
    }
    return total;
}

// ---------------------------------------------------------------------------
// Soft buffer

const char *const NBL_SOFT::m_in_port_name = "in";
const char *const NBL_SOFT::m_out_port_name = "out";

NBL_SOFT::NBL_SOFT(NBL_GENERATOR *parent, int width)
    : NBL_GENERATOR(parent, "soft", "", width), in(this, m_in_port_name), out(this, m_out_port_name)
{
    set_primitive();
    set_vhdl_primitive();
    update_vhdl_library(PRIMITIVES_LIBRARY, true);
    process_port_widths();
    set_instance_basename("sft");
    dont_generate_file();
}

NBL_SOFT::~NBL_SOFT() = default;

void NBL_SOFT::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    NBL_SOFT *slice = new NBL_SOFT(parent, 0);
    slice->set_slice_index(index);
    slice->set_array_parent(parent);
    slice->set_instance_name(name);
}

void NBL_SOFT::get_version(NBL_VERSION_MAP &versions) { versions["tzl_nbl"] = TZL_NBL_BUILD_STAMP; }

int NBL_SOFT::get_resource_unit(std::string &unit)
{
    unit.clear();
    return 0;
}

bool NBL_SOFT::evaluate_model(NBL_SIMULATOR *simulator)
{
    pass_through(simulator, in, m_in_port_name, m_out_port_name);
    return true;
}

// ---------------------------------------------------------------------------
// Cascade buffer

NBL_CASCADE::NBL_CASCADE(NBL_GENERATOR *parent, int width)
    : NBL_GENERATOR(parent, "cascade", "", width), in(this, "in"), out(this, "out")
{
    set_primitive();
    set_vhdl_primitive();
    update_vhdl_library(PRIMITIVES_LIBRARY, true);
    process_port_widths();
    set_instance_basename("csc");
}

NBL_CASCADE::~NBL_CASCADE() = default;

void NBL_CASCADE::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    NBL_CASCADE *slice = new NBL_CASCADE(parent, 0);
    slice->set_slice_index(index);
    slice->set_array_parent(parent);
    slice->set_instance_name(name);
}

void NBL_CASCADE::get_version(NBL_VERSION_MAP &versions) { versions["tzl_nbl"] = TZL_NBL_BUILD_STAMP; }

int NBL_CASCADE::get_resource_unit(std::string &unit)
{
    unit = "lut";
    return 1;
}

// ---------------------------------------------------------------------------
// Logic-cell buffer

const char *const NBL_LCELL::m_in_port_name = "in";
const char *const NBL_LCELL::m_out_port_name = "out";

NBL_LCELL::NBL_LCELL(NBL_GENERATOR *parent, int width)
    : NBL_GENERATOR(parent, "lcell", "", width), in(this, m_in_port_name), out(this, m_out_port_name)
{
    set_primitive();
    set_vhdl_primitive();
    update_vhdl_library("morvane_pm.morvane_pm_components", true);
    process_port_widths();
    set_instance_basename("le");
    dont_generate_file();
}

NBL_LCELL::~NBL_LCELL() = default;

void NBL_LCELL::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    NBL_LCELL *slice = new NBL_LCELL(parent, 0);
    slice->set_slice_index(index);
    slice->set_array_parent(parent);
    slice->set_instance_name(name);
}

void NBL_LCELL::get_version(NBL_VERSION_MAP &versions) { versions["tzl_nbl"] = TZL_NBL_BUILD_STAMP; }

int NBL_LCELL::get_resource_unit(std::string &unit)
{
    unit = "lut";
    return 1;
}
