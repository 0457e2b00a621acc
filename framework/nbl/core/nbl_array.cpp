// Generator arrays: slices made on first use, parameter values copied into
// them, the port widths of the master, the assembly of the master's inputs
// from its slices, and the slices that need a module of their own.
#include <vector>

#include "mlib_integer.h"
#include "nbl_generator.h"
#include "nbl_msg.h"
#include "nbl_port.h"
#include "nbl_vector.h"
#include "tzl_util.h"

namespace {

// The text a parameter's value is handed to a slice in.
bool parameter_value_text(NBL_PARAMETER *parameter, std::string &text)
{
    // Callers must test the result: for a kind of parameter not handled here it is false and text
    // stays untouched, so they pass nothing to the slices.
    if (parameter->is_integer_parameter()) {
        text = tzl_int_to_string(static_cast<NBL_PARAMETER_INTEGER *>(parameter)->get_internal_value(false));
        return true;
    }
    if (parameter->is_string_parameter()) {
        text = static_cast<NBL_PARAMETER_STRING *>(parameter)->get_internal_value(false);
        return true;
    }
    // The "0x" goes in front of the hex digits, so digits 1F are handed over as 0x1F.
    if (parameter->is_vector_parameter()) {
        text = std::string("0x") + static_cast<NBL_PARAMETER_VECTOR *>(parameter)->get_value().as_hex_string();
        return true;
    }
    return false;
}

// Takes a snapshot of the simple ports, in registry order. Callers loop over it while they look up
// ports and make connections, which may file queued elements into the registry; iterating the
// registry itself there would be fragile. The pointers are borrowed, not owned.
std::vector<NBL_PORT *> simple_ports_of(const NBL_ELEMENT_MAP &registry)
{
    std::vector<NBL_PORT *> ports;
    for (auto &entry : registry)
        if (entry.second && entry.second->is_port()) {
            NBL_PORT *port = static_cast<NBL_PORT *>(entry.second);
            if (port->is_simple_port())
                ports.push_back(port);
        }
    return ports;
}

}  // namespace

// ---------------------------------------------------------------------------
// Slices

NBL_GENERATOR &NBL_GENERATOR::operator[](int index)
{
    // A non-array object reports the misuse and returns itself, so the caller's expression still
    // has a valid reference to work on.
    if (m_array_width == 0) {
        generator_error("Generator " + get_hierarchical_name() +
                            " is not an array object, but the array indexing operator is being used on it.",
                        "An array indexing operator [] can be used only on array objects.",
                        "A generator object has been declared as a non-array object. Either change the "
                        "declaration or do not use the array indexing operator.");
        return *this;
    }
    // Valid indexes run from 0 to m_array_width - 1: with a width of 4, index 4 ends here. The
    // test stands before create_slices, so a bad index does not start the building of slices at
    // this point.
    if (index < 0 || index >= m_array_width)
        return *get_array_slice(index);  // reports the index
    // The first valid index builds the slices for the whole width at once, not just the one asked
    // for.
    if (!m_master_array)
        create_slices();
    NBL_GENERATOR *slice = get_array_slice(index);
    // get_array_slice can give back the array itself, here and in the loops below; that case is
    // left out so that the master is not treated as one of its own slices.
    if (slice != this && m_connection_started)
        slice->made_port_connection(std::string("INITIALIZE"));
    return *slice;
}

// Each slice is created and given its values before the next one. The array is declared a master
// only at the end, when the whole set exists and the queued elements have been filed; code that
// tests m_master_array counts on that.
void NBL_GENERATOR::create_slices()
{
    initialize_param_list();
    for (int i = 0; i < m_array_width; ++i) {
        // create_self_copy returns nothing. The copy is reached afterwards by its index, through
        // get_array_slice in assign_parameter_values_to_slice, so the two calls must stay in this
        // order.
        create_self_copy(this, i, m_instance_name);
        assign_parameter_values_to_slice(i);
    }
    transfer_from_list_to_map();
    set_as_master_array();
}

// Hands down only parameters whose value has changed; the others keep what the slice's constructor
// gave them.
void NBL_GENERATOR::assign_parameter_values_to_slice(int index)
{
    NBL_GENERATOR *slice = get_array_slice(index);
    if (slice == this)
        return;
    // Handing the master's values down makes neither the slice nor the
    // master heterogeneous: only a value given to one slice does.
    bool element = slice->m_heterogeneous_element;
    bool heterogeneous = m_heterogeneous_array;
    bool unrolled = m_unrolled_vhdl_loop;
    // Parameters are filed under "PAR;" and their name, so they sit
    // together in the registry: only that run of it is read.
    std::vector<NBL_PARAMETER *> changed;
    const NBL_ELEMENT_MAP &registry = get_element_registry();
    const std::string first = NBL_PARAMETER::generate_key_base(std::string());
    std::string past = first;
    // With first as "PAR;" the last character steps up to give "PAR<", so a key such as
    // "PAR;WIDTH" lies between the two bounds. The increment needs a key base that is not empty.
    ++past.back();  // the least key after every key that starts with `first`
    const auto end = registry.lower_bound(past);
    for (auto it = registry.lower_bound(first); it != end; ++it)
        if (it->second && it->second->is_parameter() &&
            static_cast<NBL_PARAMETER *>(it->second)->value_changed())
            changed.push_back(static_cast<NBL_PARAMETER *>(it->second));
    // The parameters were gathered beforehand, so no registry iterator is held while
    // assign_value_to_parameter runs.
    for (NBL_PARAMETER *parameter : changed) {
        std::string text;
        if (parameter_value_text(parameter, text))
            slice->assign_value_to_parameter(parameter->get_name(), text);
    }
    // The assignments above may have set these three flags, so the saved values go back. A return
    // added between saving and restoring would leave a homogeneous array marked as heterogeneous.
    slice->m_heterogeneous_element = element;
    m_heterogeneous_array = heterogeneous;
    m_unrolled_vhdl_loop = unrolled;
}

// Pushes the master's present value of one parameter into its slices. An empty key is built from
// the name; a given key is used as it stands, which is why the name of the element found is
// checked as well.
void NBL_GENERATOR::update_heterogeneous_slices(const std::string &name, const std::string &key)
{
    NBL_ELEMENT *element = find_port_object(key.empty() ? NBL_PARAMETER::generate_key_base(name) : key);
    if (!element || !element->is_parameter() || !nbl_equal_nocase(element->get_name(), name))
        return;
    std::string text;
    if (!parameter_value_text(static_cast<NBL_PARAMETER *>(element), text))
        return;
    bool heterogeneous = m_heterogeneous_array;
    bool unrolled = m_unrolled_vhdl_loop;
    for (int i = 0; i < m_array_width; ++i) {
        NBL_GENERATOR *slice = get_array_slice(i);
        if (slice == this)
            continue;
        // The element flag belongs to the slice and is restored for each one; the two flags of the
        // array are restored once, after the loop.
        bool was_element = slice->m_heterogeneous_element;
        slice->assign_value_to_parameter(element->get_name(), text);
        slice->m_heterogeneous_element = was_element;
    }
    m_heterogeneous_array = heterogeneous;
    m_unrolled_vhdl_loop = unrolled;
}

// The index must be one that get_array_slice accepts, since its result is used unchecked. The port
// may belong to the array itself; multiply_array_port_widths compares parents to tell.
NBL_PORT *NBL_GENERATOR::get_port_object_from_slice(int index, const std::string &name)
{
    return get_array_slice(index)->get_port_object(name);
}

bool NBL_GENERATOR::slice_uses_port(const NBL_PORT &port)
{
    // Remembered answers count only while m_netlist_changes still has the value they were stored
    // under.
    if (m_slice_use_at == m_netlist_changes) {
        auto known = m_slice_use.find(&port);
        if (known != m_slice_use.end())
            return known->second;
    }
    bool used = false;
    // One slice that uses the port settles the answer, so the loop stops there. A slice without
    // such a port counts as not using it.
    for (int i = 0; i < m_array_width && !used; ++i) {
        NBL_GENERATOR *slice = get_array_slice(i);
        if (slice == this)
            continue;
        NBL_PORT *relative = slice->get_port_object(port.get_name());
        used = relative && relative->check_is_used_flag();
    }
    // The look-ups may have filed queued elements: the answer is of the
    // registries as they are now, and older answers may no longer hold.
    if (m_slice_use_at != m_netlist_changes) {
        // The stamp is compared after the look-ups, not before. If it was 7 and the look-ups moved
        // the counter to 9, the old answers are dropped and this one is stored under 9.
        m_slice_use.clear();
        m_slice_use_at = m_netlist_changes;
    }
    m_slice_use[&port] = used;
    return used;
}

// ---------------------------------------------------------------------------
// Port widths

void NBL_GENERATOR::multiply_array_port_widths()
{
    if (m_array_width <= 0)
        return;
    // Elements still queued are filed first, or their ports would be missing from m_registry and
    // keep the width of a single slice.
    transfer_pending_elements();
    for (NBL_PORT *port : simple_ports_of(m_registry)) {
        int declared = port->get_original_width();
        // In an array of 4, a port declared 8 wide is expected to be 32 wide, and one declared
        // with width 0 to be 4 wide, one bit for each slice. Starting from the original width
        // keeps an earlier multiplication out of the sum.
        int expected = declared > 0 ? declared * m_array_width : m_array_width;
        int width = expected;
        if (m_master_array) {
            width = 0;
            for (int i = 0; i < m_array_width; ++i) {
                NBL_PORT *relative = get_port_object_from_slice(i, port->get_name());
                // A port owned by the array itself is left out, because its width is not that of
                // one slice.
                if (relative && relative->get_parent() != this)
                    width += relative->get_bus_width();
            }
            // Slices of 8, 8, 8 and 4 bits add up to 28 instead of 32, which marks both the array
            // and this port as heterogeneous. The port then gets the real sum.
            if (width != expected) {
                set_as_heterogeneous_array();
                port->set_as_heterogeneous_port();
            }
        }
        port->set_width(width, false);
    }
}

// ---------------------------------------------------------------------------
// Slice checks

bool NBL_GENERATOR::check_slices_for_port_assignment(const std::string &name, int original_width, int low,
                                                     int high)
{
    if (!m_master_array)
        return true;
    // Turns bit positions into slice numbers: with an original width of 8, bits 8 to 23 touch
    // slices 1 to 2. With width 0 the bit number already is the slice number, and the division
    // must be skipped.
    if (original_width != 0) {
        low /= original_width;
        high /= original_width;
    }
    bool answer = true;
    for (int s = low; s <= high; ++s) {
        if (s < 0 || s >= m_array_width)
            continue;
        NBL_GENERATOR *slice = get_array_slice(s);
        if (slice == this)
            continue;
        NBL_PORT *port = slice->get_port_object(name);
        // The slice's port counts as a whole: a driver or constant on it refuses the assignment
        // even if only some of its bits are asked for.
        if (port && (port->get_driver() || port->is_driven_by_constant()))
            answer = false;
    }
    return answer;
}

// The opposite direction of check_slices_for_port_assignment: a slice asks the port of the same
// name on its array. An object that is no slice, or an array without that port, raises no
// objection.
bool NBL_GENERATOR::check_parent_for_port_assignment(const std::string &name, int, int low, int high)
{
    if (m_slice_index < 0 || !m_array_parent)
        return true;
    NBL_PORT *port = m_array_parent->get_port_object(name);
    return port ? port->check_port_assignment(low, high) : true;
}

// ---------------------------------------------------------------------------
// Inputs of the master assembled from its slices

void NBL_GENERATOR::dump_hdl_group_subdesign_slices(NBL_GENERATOR *level)
{
    transfer_pending_elements();
    // The arrays are listed first because group_input_assignments makes connections, which should
    // not happen during a walk over this registry.
    std::vector<NBL_GENERATOR *> arrays;
    for (auto &entry : m_registry)
        if (entry.second && entry.second->is_generator()) {
            NBL_GENERATOR *sub = static_cast<NBL_GENERATOR *>(entry.second);
            if (sub->is_master_array() && sub->get_array_width() > 0)
                arrays.push_back(sub);
        }
    for (NBL_GENERATOR *array : arrays)
        array->group_input_assignments(level);
}

// Treats an input in one of two ways. If it is already used and connected at this level, the
// slices' own drivers are laid over their bits. If it has no driver and the output is MHDL, it is
// assembled from the slices, but only when they all supply a value.
void NBL_GENERATOR::group_input_assignments(NBL_GENERATOR *level)
{
    transfer_pending_elements();
    for (NBL_PORT *port : simple_ports_of(m_registry)) {
        if (!port->is_input())
            continue;
        NBL_PORT_INPUT *input = static_cast<NBL_PORT_INPUT *>(port);
        if (input->get_connection_level() == level && input->is_used()) {
            for (int i = 0; i < m_array_width; ++i) {
                NBL_GENERATOR *slice = get_array_slice(i);
                NBL_PORT *relative = slice == this ? nullptr : slice->get_port_object(input->get_name());
                if (!relative)
                    continue;
                int w = relative->get_bus_width();
                if (NBL_PORT *driver = relative->get_driver()) {
                    // Slice i owns the bits from i * w upwards: with w at 8, slice 2 drives bits
                    // 23 down to 16. A slice without a driver or constant leaves its bits as the
                    // array's own connection set them.
                    input->make_connection(*driver, (i + 1) * w - 1, i * w, level, false);
                } else if (relative->is_driven_by_constant()) {
                    MLIB_UINTEGER *value = relative->constant_driving_value_as_mathlib_int();
                    if (value)
                        input->make_connection(*value, (i + 1) * w - 1, i * w, level, false);
                    else
                        input->make_connection(0, (i + 1) * w - 1, i * w, level, false);
                }
            }
            continue;
        }
        if (!is_mhdl() || input->get_2d_width() != 0 || input->get_width_parameter_name() ||
            input->get_driver() || input->check_is_used_flag())
            continue;
        // Connections are made as the loop goes, before it is known whether the set is complete; a
        // gap clears this and the block after the loop takes them back.
        bool all = true;
        for (int i = 0; i < m_array_width; ++i) {
            NBL_GENERATOR *slice = get_array_slice(i);
            NBL_PORT *relative = slice == this ? nullptr : slice->get_port_object(input->get_name());
            if (!relative || !relative->is_used() ||
                (!relative->get_driver() && !relative->is_driven_by_constant())) {
                all = false;
                break;
            }
            int w = relative->get_bus_width();
            if (NBL_PORT *driver = relative->get_driver()) {
                input->make_connection(*driver, (i + 1) * w - 1, i * w, level, false);
            } else {
                MLIB_UINTEGER *value = relative->constant_driving_value_as_mathlib_int();
                if (value)
                    input->make_connection(*value, (i + 1) * w - 1, i * w, level, false);
                else
                    input->make_connection(0, (i + 1) * w - 1, i * w, level, false);
            }
        }
        if (all) {
            // Marking it used at this level makes it an ordinary connected input, so a later call
            // for the same level takes the first branch.
            input->set_port_used();
            input->set_connection_level(level);
        } else {
            // If slices 0 and 1 were connected and slice 2 has no driver, the two connections
            // already made must go, or the input would stay half driven.
            input->remove_driver();
            input->set_port_unused();
            input->set_connection_level(nullptr);
        }
    }
}

// ---------------------------------------------------------------------------
// Slices with a module of their own

void NBL_GENERATOR::customize_slice_declarations()
{
    if (!m_heterogeneous_array)
        return;
    for (int i = 0; i < m_array_width; ++i) {
        NBL_GENERATOR *slice = get_array_slice(i);
        if (slice != this)
            slice->customize_declaration_from_parameters();
    }
}

// Returns true when the array's own module is still wanted, and false when every slice wrote its
// own or the width is not positive.
bool NBL_GENERATOR::generate_array_slice_subdesigns(std::ostream &out)
{
    if (!m_master_array)
        return true;
    if (m_array_width <= 0)
        return false;
    std::string own_header = dump_header(false);
    bool left_to_master = false;
    bool custom_mhdl = false, custom_vhdl = false, custom_verilog = false, insert_mode = false;
    std::string custom_library;
    for (int i = 0; i < m_array_width; ++i) {
        NBL_GENERATOR *slice = get_array_slice(i);
        // A slice with the same header as the array, ignoring case, can share the array's module,
        // unless it is marked heterogeneous.
        if (slice == this ||
            (!slice->is_heterogeneous_element() && nbl_equal_nocase(slice->dump_header(false), own_header))) {
            left_to_master = true;
            continue;
        }
        // A slice found only by its differing header is marked before it is generated, so that
        // later code also treats it as an element with its own module.
        slice->set_as_heterogeneous_element();
        set_as_heterogeneous_array();
        slice->generate_subdesign(out);
        slice->count_total_subdesign_resources(m_resource_map);
        custom_mhdl = custom_mhdl || slice->uses_custom_mhdl_output();
        custom_vhdl = custom_vhdl || slice->uses_custom_vhdl_output();
        custom_verilog = custom_verilog || slice->uses_custom_verilog_output();
        insert_mode = insert_mode || slice->uses_custom_subdesign_insert_mode();
        // If several slices name a library, the last one that is not empty is kept.
        if (!slice->get_custom_vhdl_library().empty())
            custom_library = slice->get_custom_vhdl_library();
    }
    if (left_to_master)
        return true;
    // Reached only when no slice relies on the array's module. The array then takes over the
    // output modes its slices asked for; otherwise they would wrongly colour the module it writes
    // itself.
    if (custom_mhdl)
        set_use_custom_mhdl_output();
    if (custom_vhdl)
        set_use_custom_vhdl_output();
    if (custom_verilog)
        set_use_custom_verilog_output();
    if (insert_mode)
        set_custom_subdesign_insert_mode();
    if (!custom_library.empty())
        set_custom_vhdl_library(custom_library);
    return false;
}

// Makes the array look like a single slice while its body is written: ports go back to their
// original widths and the slices leave the registry. The returned state must be given to
// leave_array_body. Without a positive width it is empty, and leaving does nothing.
NBL_GENERATOR::NBL_ARRAY_BODY NBL_GENERATOR::enter_array_body()
{
    NBL_ARRAY_BODY state;
    if (m_array_width <= 0)
        return state;
    transfer_pending_elements();
    for (NBL_PORT *port : simple_ports_of(m_registry)) {
        state.widths.emplace_back(port, port->get_width());
        port->set_width_safe(port->get_original_width(), false);
        // A port that only the slices use is a port of the slice's module.
        if (!port->check_is_used_flag() && port->is_used()) {
            port->set_port_used();
            state.marked_used.push_back(port);
        }
    }
    for (auto it = m_registry.begin(); it != m_registry.end();) {
        NBL_ELEMENT *element = it->second;
        if (element && element->is_generator() &&
            static_cast<NBL_GENERATOR *>(element)->m_array_parent == this &&
            static_cast<NBL_GENERATOR *>(element)->m_slice_index >= 0) {
            // The entry is copied before it is erased, because leave_array_body needs the key to
            // file the slice again. Both unfile_key and m_key_index use the live entry, so they
            // must come before the erase.
            state.slices.push_back(*it);
            element->unfile_key(&it->first);
            unindex_name(element);
            m_key_index.erase(it);
            it = m_registry.erase(it);
            netlist_changed();
        } else {
            // Only slices of this very array are taken out; other sub-generators stay and are part
            // of the body.
            ++it;
        }
    }
    return state;
}

void NBL_GENERATOR::leave_array_body(const NBL_ARRAY_BODY &state)
{
    // Undoes enter_array_body: slices are filed under their old keys, widths return to the
    // array's, and only ports that were marked used on entry are unmarked.
    for (auto &entry : state.slices)
        register_element(entry.first, entry.second);
    for (auto &entry : state.widths)
        entry.first->set_width_safe(entry.second, false);
    for (NBL_PORT *port : state.marked_used)
        port->set_port_unused();
}
