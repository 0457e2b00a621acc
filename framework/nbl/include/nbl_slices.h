// The slices of a master array, for a generator whose own text (its custom
// output hooks) is written slice by slice once the slices exist: the
// writers then write each slice's text, and the master's hooks declare and
// write what its slices do instead of text of their own.
#ifndef NBL_SLICES_H
#define NBL_SLICES_H

#include <string>

#include "nbl_generator.h"
#include "nbl_port.h"

// Calls visit with every slice of generator, the generator itself left
// out; false (and no call) when generator is no master array.
template <typename VISIT> bool nbl_for_each_slice(NBL_GENERATOR &generator, VISIT visit)
{
    if (!generator.is_master_array() || generator.get_array_width() <= 0)
        return false;
    for (int i = 0; i < generator.get_array_width(); ++i) {
        NBL_GENERATOR *slice = generator.get_array_slice(i);
        if (slice && slice != &generator)
            visit(*slice);
    }
    return true;
}

// The first port of a slice of generator that is used where the master's
// port of that name is not (the slices connected one by one), or null.
inline NBL_PORT *nbl_slice_connected_port(NBL_GENERATOR &generator)
{
    NBL_PORT *found = nullptr;
    nbl_for_each_slice(generator, [&](NBL_GENERATOR &slice) {
        for (NBL_PORT *port : slice.registered_ports()) {
            if (found || port->is_wire() || !port->check_is_used_flag())
                continue;
            NBL_PORT *whole = generator.get_port_object(port->get_name());
            if (whole && !whole->check_is_used_flag())
                found = port;
        }
    });
    return found;
}

// For a generator whose text in `language` stands for its array's ports as
// a whole: an array connected slice by slice is refused with an error that
// names it (true), rather than written with slices that read nothing.
inline bool nbl_refuse_slice_connections(NBL_GENERATOR &generator, const char *language)
{
    NBL_PORT *port = nbl_slice_connected_port(generator);
    if (!port)
        return false;
    NBL_GENERATOR *parent = generator.get_parent();
    const std::string where = parent ? " in " + parent->get_hierarchical_name() : std::string();
    generator.generator_error("The array " + generator.get_instance_name() + " of " + generator.get_name() + where +
                                  " has its slices connected one by one (port " + port->get_name() + " of slice " +
                                  std::to_string(port->get_parent()->get_slice_index()) + "), which its " +
                                  language + " output does not write.",
                              (std::string("The generator writes its own ") + language +
                               " text for the ports of its array as a whole; a slice's own connection would be lost.")
                                  .c_str(),
                              "Connect the ports of the array as a whole, make the slices separate generators, or "
                              "write Verilog.");
    return true;
}

// For a generator whose text in `language` is that of one unit over its own
// ports: an array of several slices connected as a whole (its slices never
// made) is refused with an error that names it (true), rather than written
// as one unit over the ports of all its slices.
inline bool nbl_refuse_whole_array(NBL_GENERATOR &generator, const char *language)
{
    if (generator.get_array_width() < 2 || generator.is_master_array())
        return false;
    NBL_GENERATOR *parent = generator.get_parent();
    const std::string where = parent ? " in " + parent->get_hierarchical_name() : std::string();
    generator.generator_error("The array " + generator.get_instance_name() + " of " + generator.get_name() + where +
                                  " of " + std::to_string(generator.get_array_width()) +
                                  " slices is connected as a whole, which its " + language +
                                  " output does not write.",
                              (std::string("The generator writes its own ") + language +
                               " text for one unit; the ports of all the slices would make one wide unit.")
                                  .c_str(),
                              "Connect the slices of the array one by one, or make them separate generators.");
    return true;
}

#endif
