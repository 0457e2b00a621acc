// A top-level design unit around one named device primitive, described at
// run time: the caller names the primitive, adds its ports and parameters,
// sets parameter values and port constants from "NAME=VALUE" texts, marks
// ports used and generates. The design holds one instance of the primitive
// with the declared parameters, the used ports connected and the inputs
// given a constant tied to it.
#ifndef TZL_PRIMITIVE_WRAPPER_H
#define TZL_PRIMITIVE_WRAPPER_H

#include <map>
#include <ostream>
#include <string>

#include "less_c_string.h"
#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

class TZL_PRIMITIVE_WRAPPER : public NBL_GENERATOR {
public:
    explicit TZL_PRIMITIVE_WRAPPER(const std::string &name);
    ~TZL_PRIMITIVE_WRAPPER() override;

    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override {}
    void rtl_body(std::ostream &out) override;

    NBL_PORT_INPUT *add_input_port(const std::string &name, int width, int second_dimension);
    NBL_PORT_INPUT *add_input_port(const std::string &name, const std::string &width,
                                   const std::string &second_dimension);
    NBL_PORT_OUTPUT *add_output_port(const std::string &name, int width, int second_dimension);
    NBL_PORT_OUTPUT *add_output_port(const std::string &name, const std::string &width,
                                     const std::string &second_dimension);
    NBL_PORT_BIDIR *add_bidir_port(const std::string &name, int width, int second_dimension);
    NBL_PORT_BIDIR *add_bidir_port(const std::string &name, const std::string &width,
                                   const std::string &second_dimension);
    NBL_PARAMETER_STRING *add_string_parameter(const std::string &name);
    NBL_PARAMETER_INTEGER *add_integer_parameter(const std::string &name);

    // "NAME=VALUE", split at the first "=": false without one, or for an
    // unknown name or a parameter of another kind. An integer takes the
    // leading decimal integer of VALUE (0 when there is none).
    bool set_parameter_value(const std::string &assignment);
    bool set_port_to_used(const std::string &name);
    // "NAME=VALUE" for an input: "VCC", "GND" (any case) or a number the
    // outside utility converts to binary; a later text for the same port
    // replaces an earlier one.
    bool set_port_to_constant_value(const std::string &assignment);
    void add_intended_device_family_in_primitive() { m_intended_device_family = true; }
    bool adds_intended_device_family() const { return m_intended_device_family; }

private:
    TZL_PRIMITIVE_WRAPPER(const TZL_PRIMITIVE_WRAPPER &) = delete;
    TZL_PRIMITIVE_WRAPPER &operator=(const TZL_PRIMITIVE_WRAPPER &) = delete;

    std::map<std::string, std::string, LESS_C_STRING> m_port_constants;
    bool m_intended_device_family;
};

#endif
