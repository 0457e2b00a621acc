// The flat test generator: parameters of both simple kinds, an input whose
// width is a parameter name, a scalar input with a default, three outputs
// and a named wire.
#ifndef FLAT_GEN_H
#define FLAT_GEN_H

#include "nbl_generator.h"
#include "nbl_port.h"

// Provides a generator that copies its inputs to its outputs, data through a named wire to q and
// en to flag, with zero held at 0, and a parent that places two of them at widths 4 and 8 on one
// shared input. Both bodies make their connections first and call dump_hdl() last.
class FLAT_GEN : public NBL_GENERATOR {
public:
    explicit FLAT_GEN(NBL_GENERATOR *parent = nullptr, const char *text = "")
        : NBL_GENERATOR(parent, "flat_gen", text),
          width(this, "WIDTH", 4), mode(this, "MODE", "A|B", 0),
          data(this, "data", "WIDTH"), en(this, "en"),
          q(this, "q", "WIDTH"), flag(this, "flag"), zero(this, "zero", 2)
    {
        en.set_default_port_value(1);
    }

    void get_version(NBL_VERSION_MAP &versions) override
    {
        if (!versions.count("tzl_nbl"))
            get_tzl_nbl_version(versions);
    }

    void rtl_body(std::ostream &out) override
    {
        // The width is read here and not in the constructor's own code, so a WIDTH=8 setting gives
        // an 8-bit wire to match data and q.
        NBL_WIRE *inner = new NBL_WIRE(this, "inner", width.get_value());
        *inner = data;
        q = *inner;
        flag = en;
        zero = 0;
        if (fail_inside_body) {
            generator_error("forced failure", "the test asked for it", nullptr);
            exit_if_error();
        }
        dump_hdl(out);
    }

    // Set it before the body runs; the error is then raised after the connections but ahead of
    // dump_hdl().
    bool fail_inside_body = false;

    NBL_PARAMETER_INTEGER width;
    NBL_PARAMETER_STRING mode;
    NBL_PORT_INPUT data;
    NBL_PORT_INPUT en;
    NBL_PORT_OUTPUT q;
    NBL_PORT_OUTPUT flag;
    NBL_PORT_OUTPUT zero;
};

// Two sub-designs of different headers.
class PAIR_TOP : public NBL_GENERATOR {
public:
    PAIR_TOP() : NBL_GENERATOR(nullptr, "pair_top", ""), a(this, "a", 4), y1(this, "y1", 4), y2(this, "y2", 8) {}
    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_nbl_version(versions); }
    void rtl_body(std::ostream &out) override
    {
        u1 = new FLAT_GEN(this, "iname=u1,WIDTH=4,MODE=A");
        u2 = new FLAT_GEN(this, "iname=u2,WIDTH=8,MODE=B");
        u1->data = a;
        u2->data = a;
        y1 = u1->q;
        y2 = u2->q;
        dump_hdl(out);
    }
    // Both pointers stay null until rtl_body() has created the sub-designs, so read them only
    // after generation.
    FLAT_GEN *u1 = nullptr;
    FLAT_GEN *u2 = nullptr;
    NBL_PORT_INPUT a;
    NBL_PORT_OUTPUT y1, y2;
};

#endif
