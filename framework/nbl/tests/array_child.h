// A small child generator for array tests: y = a ^ b on WIDTH bits, the
// one-bit z = NOT en (en defaulting to 1) and msb, the top bit of a (a bit
// selection inside the child's own body).
#ifndef ARRAY_CHILD_H
#define ARRAY_CHILD_H

#include <string>

#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_port.h"
#include "nbl_range.h"

class ARRAY_CHILD : public NBL_GENERATOR {
public:
    explicit ARRAY_CHILD(NBL_GENERATOR *parent, int array_width = 0, const char *text = "")
        : NBL_GENERATOR(parent, "array_child", text, array_width),
          width(this, "WIDTH", 8), a(this, "a", "WIDTH"), b(this, "b", "WIDTH"), y(this, "y", "WIDTH"),
          en(this, "en"), z(this, "z"), msb(this, "msb")
    {
        en.set_default_port_value(1);
    }

    void create_self_copy(NBL_GENERATOR *master, int index, std::string name) override
    {
        ARRAY_CHILD *slice = new ARRAY_CHILD(master, 0, nullptr);
        slice->set_slice_index(index);
        slice->set_array_parent(master);
        slice->set_instance_name(name);
    }

    void get_version(NBL_VERSION_MAP &versions) override
    {
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }

    void rtl_body(std::ostream &out) override
    {
        y = a ^ b;
        z = !en;
        msb = a[width.get_value() - 1];
        dump_hdl(out);
    }

    ARRAY_CHILD &operator[](int index) { return static_cast<ARRAY_CHILD &>(NBL_GENERATOR::operator[](index)); }
    using NBL_GENERATOR::set_instance_name;

    NBL_PARAMETER_INTEGER width;
    NBL_PORT_INPUT a;
    NBL_PORT_INPUT b;
    NBL_PORT_OUTPUT y;
    NBL_PORT_INPUT en;
    NBL_PORT_OUTPUT z;
    NBL_PORT_OUTPUT msb;
};

#endif
