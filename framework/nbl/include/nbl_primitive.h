// A primitive whose entity name, ports and parameters are chosen at run
// time by the generator that places it: a device cell or library component
// without a class of its own, written as an instance of that entity.
#ifndef NBL_PRIMITIVE_H
#define NBL_PRIMITIVE_H

#include <string>

#include "nbl_generator.h"
#include "nbl_port.h"

class NBL_PARAMETER_VECTOR;

class NBL_PRIMITIVE : public NBL_GENERATOR {
public:
    NBL_PRIMITIVE(NBL_GENERATOR *parent, const char *name, const char *parameters = "", int width = 0);
    ~NBL_PRIMITIVE() override;

    // A copy carries the entity name only, none of the added ports and
    // parameters.
    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;

    // Width 0 makes a one-bit scalar port; a second dimension of 0 a plain
    // port. The text forms take width expressions over the primitive's
    // integer parameters. The ports are destroyed with the primitive.
    NBL_PORT_INPUT *add_input_port_to_primitive(const std::string &name, int width, int second_dimension);
    NBL_PORT_INPUT *add_input_port_to_primitive(const std::string &name, const std::string &width,
                                                const std::string &second_dimension);
    NBL_PORT_OUTPUT *add_output_port_to_primitive(const std::string &name, int width, int second_dimension);
    NBL_PORT_OUTPUT *add_output_port_to_primitive(const std::string &name, const std::string &width,
                                                  const std::string &second_dimension);
    NBL_PORT_BIDIR *add_bidir_port_to_primitive(const std::string &name, int width, int second_dimension);

    // Parameters without a default (an integer's default is -1), destroyed
    // with the primitive.
    NBL_PARAMETER_STRING *add_string_parameter_to_primitive(const std::string &name);
    NBL_PARAMETER_INTEGER *add_integer_parameter_to_primitive(const std::string &name);
    NBL_PARAMETER_VECTOR *add_vector_parameter_to_primitive(const std::string &name, int width);

    // The library and package of the cell's VHDL component; no component
    // declaration is written for it afterwards.
    void set_primitive_vhdl_library(const std::string &library);
    void set_primitive_instance_name(const std::string &name) { set_instance_name(name); }

private:
    NBL_PRIMITIVE(const NBL_PRIMITIVE &) = delete;
    template <class PORT> PORT *added(PORT *port);
    NBL_PRIMITIVE &operator=(const NBL_PRIMITIVE &) = delete;
};

#endif
