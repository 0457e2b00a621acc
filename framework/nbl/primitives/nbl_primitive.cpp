// The generic named primitive.
#include "nbl_primitive.h"

#include "nbl_parameter.h"
#include "nbl_vector.h"

NBL_PRIMITIVE::NBL_PRIMITIVE(NBL_GENERATOR *parent, const char *name, const char *parameters, int width)
    : NBL_GENERATOR(parent, name, parameters, width)
{
    set_primitive();
    set_instance_basename("nbl_prim");
    disable_lpm_type_output();
}

NBL_PRIMITIVE::~NBL_PRIMITIVE() = default;

// Makes one slice under the same primitive name, with empty parameters and width 0. Ports and
// parameters added to this object through the add methods are not repeated on the copy here.
void NBL_PRIMITIVE::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    NBL_PRIMITIVE *copy = new NBL_PRIMITIVE(parent, get_name().c_str(), "", 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

// A port added after construction takes its width now, as declared ports
// do at construction: from the parameters' values for a width expression,
// times the array width for an array of cells.
template <class PORT> PORT *NBL_PRIMITIVE::added(PORT *port)
{
    // The port was constructed with this primitive as its parent before this call, since the
    // argument is evaluated first. Without the call, a port added late would keep an unprocessed
    // width.
    process_port_widths();
    return port;
}

NBL_PORT_INPUT *NBL_PRIMITIVE::add_input_port_to_primitive(const std::string &name, int width, int second_dimension)
{
    return added(new NBL_PORT_INPUT(this, name, width, second_dimension));
}

// Takes the widths as expressions in text form; they are turned into numbers when added processes
// the port widths.
NBL_PORT_INPUT *NBL_PRIMITIVE::add_input_port_to_primitive(const std::string &name, const std::string &width,
                                                           const std::string &second_dimension)
{
    return added(new NBL_PORT_INPUT(this, name, width, second_dimension));
}

NBL_PORT_OUTPUT *NBL_PRIMITIVE::add_output_port_to_primitive(const std::string &name, int width,
                                                             int second_dimension)
{
    return added(new NBL_PORT_OUTPUT(this, name, width, second_dimension));
}

NBL_PORT_OUTPUT *NBL_PRIMITIVE::add_output_port_to_primitive(const std::string &name, const std::string &width,
                                                             const std::string &second_dimension)
{
    return added(new NBL_PORT_OUTPUT(this, name, width, second_dimension));
}

// Bidirectional ports are offered with numeric widths only, unlike inputs and outputs.
NBL_PORT_BIDIR *NBL_PRIMITIVE::add_bidir_port_to_primitive(const std::string &name, int width, int second_dimension)
{
    return added(new NBL_PORT_BIDIR(this, name, width, second_dimension));
}

NBL_PARAMETER_STRING *NBL_PRIMITIVE::add_string_parameter_to_primitive(const std::string &name)
{
    NBL_PARAMETER_STRING *parameter = new NBL_PARAMETER_STRING(this, name, "", -1);
    // The parameter goes on the delete list, so the returned pointer is for use by the caller and
    // not for deletion. The integer and vector variants follow the same rule.
    add_to_nbl_delete_list(parameter);
    return parameter;
}

NBL_PARAMETER_INTEGER *NBL_PRIMITIVE::add_integer_parameter_to_primitive(const std::string &name)
{
    NBL_PARAMETER_INTEGER *parameter = new NBL_PARAMETER_INTEGER(this, name, -1);
    add_to_nbl_delete_list(parameter);
    return parameter;
}

NBL_PARAMETER_VECTOR *NBL_PRIMITIVE::add_vector_parameter_to_primitive(const std::string &name, int width)
{
    // A vector parameter starts with an empty value and takes its width from the caller, where the
    // string and integer variants pass a fixed -1.
    NBL_PARAMETER_VECTOR *parameter = new NBL_PARAMETER_VECTOR(this, name, std::string(), width);
    add_to_nbl_delete_list(parameter);
    return parameter;
}

void NBL_PRIMITIVE::set_primitive_vhdl_library(const std::string &library) { update_vhdl_library(library, true); }
