// Multiplexer generator of the LPM family: drives result with one of
// LPM_SIZE input words of LPM_WIDTH bits, chosen by sel, optionally through
// LPM_PIPELINE register stages. Each result bit is a tree of look-up-table
// nodes, or, for the Brellin family, a tree of two-to-one multiplexers.
//
// Parents construct it on the heap with (this, "iname=NAME", 0), then assign
// the parameter members and connect the port members; the member order below
// is part of the class's interface.
#ifndef TZL_LPM_MUX_H
#define TZL_LPM_MUX_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_parameter.h"
#include "nbl_port.h"

#define TZL_LPM_MUX_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_lpm_mux_version(NBL_VERSION_MAP &versions);

class NBL_DFFE;
class NBL_PORT_OUTPUT_RANGE;

class TZL_LPM_MUX : public NBL_GENERATOR {
public:
    TZL_LPM_MUX(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_LPM_MUX(const TZL_LPM_MUX &other);
    ~TZL_LPM_MUX() override;

    TZL_LPM_MUX &operator[](int index) { return static_cast<TZL_LPM_MUX &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;
    bool pm_has_sim_model() override { return true; }
    void rtl_body(std::ostream &out) override;

    // Enters the estimated logic cells into the resource map.
    void update_resource_count();
    int get_lut_count() const { return m_lut_count; }

    // Parameters, in this order.
    NBL_PARAMETER_INTEGER LPM_WIDTH;
    NBL_PARAMETER_INTEGER LPM_SIZE;
    NBL_PARAMETER_INTEGER LPM_WIDTHS;
    NBL_PARAMETER_INTEGER LPM_PIPELINE;
    NBL_PARAMETER_STRING CASCADE_CHAIN;
    NBL_PARAMETER_STRING DEVICE_FAMILY;
    NBL_PARAMETER_STRING IGNORE_CASCADE_BUFFERS;

    // Ports, in this order.
    NBL_PORT_INPUT data;
    NBL_PORT_INPUT sel;
    NBL_PORT_INPUT clock;
    NBL_PORT_INPUT aclr;
    NBL_PORT_INPUT clken;
    NBL_PORT_OUTPUT result;

protected:
    // Whether a register stage follows level a of a tree of c levels that
    // holds b register stages inside.
    bool need_clock(int a, int b, int c);
    // Whether the balanced tree of opt_muxlut is built; a derived class
    // may choose the builder itself.
    virtual bool opt_impl_is_better();

    // Tree builders (tzl_lpm_mux_trees.cpp, tzl_lpm_mux_brellin.cpp).
    void muxlut_body(int a, int b, int level, int levels, int stages, int remaining, bool top, NBL_WIRE *data_wire,
                     NBL_WIRE *sel_wire, NBL_WIRE *clock_wire, NBL_WIRE *clear_wire, NBL_WIRE *enable_wire,
                     NBL_WIRE *result_wire);
    void opt_muxlut(int n, NBL_WIRE *data_wire, NBL_WIRE *sel_wire, NBL_WIRE *result_wire, NBL_WIRE *clock_wire,
                    NBL_WIRE *clear_wire, NBL_WIRE *enable_wire, int stages, int level, int levels, int size,
                    int base);
    void brellin_mux();

private:
    TZL_LPM_MUX &operator=(const TZL_LPM_MUX &) = delete;

    // Posts the parameter messages; false when one of them is an error.
    bool error_checking();
    // Sizes and pipelines far beyond any device are refused with an error.
    bool within_buildable_limits();
    void three_input_mux(NBL_WIRE *result_node);
    void lut_trees(NBL_WIRE *result_node, int pipeline_inside);
    void output_registers(NBL_WIRE *result_node, int stages);
    // A register whose clock, clear and enable come from the multiplexer's
    // ports, or from the wires handed to the tree builders.
    NBL_DFFE *port_register(int width);
    NBL_DFFE *wire_register(int width, NBL_WIRE *clock_wire, NBL_WIRE *clear_wire, NBL_WIRE *enable_wire);
    NBL_WIRE *new_wire(const std::string &name, int width);
    // Selection nodes of the trees; each returns the number of look-up
    // tables it stands for.
    int two_input_node(NBL_WIRE *node, NBL_PORT &d0, NBL_PORT &d1, NBL_PORT &s0);
    int three_input_node(NBL_WIRE *node, NBL_PORT &d0, NBL_PORT &d1, NBL_PORT &d2, NBL_PORT &s0, NBL_PORT &s1);
    int four_input_node(NBL_WIRE *node, NBL_PORT &d0, NBL_PORT &d1, NBL_PORT &d2, NBL_PORT &d3, NBL_PORT &s0,
                        NBL_PORT &s1);
    int pair_node(NBL_WIRE *node, NBL_PORT &d0, NBL_PORT &d1, NBL_PORT &s0);
    int quad_node(NBL_WIRE *node, NBL_WIRE *t, NBL_PORT &d0, NBL_PORT &d1, NBL_PORT &d2, NBL_PORT &d3, NBL_PORT &s0,
                  NBL_PORT &s1, bool cascade);
    // The term X of the three- and four-input nodes, through a cascade
    // buffer where cascade chains are used.
    NBL_PORT &cascaded(NBL_PORT &term);
    // Whether the nodes put cascade buffers in; asked of the device once.
    bool cascade_chains();
    // Bit k of a select wire, and the inverse of a select bit. Sibling
    // subtrees share a select wire and read the same bits and inverses: the
    // first reading makes them, the next ones find them among the last few
    // read instead of looking them up again by their keys (what is no
    // longer among them is looked up as before). Kept for one tree building.
    NBL_PORT &select_bit(NBL_PORT &select, int k);
    NBL_PORT &inverted(NBL_PORT &port);
    void forget_selects();

    struct SELECT_BIT {
        NBL_PORT *wire;
        int k;
        NBL_PORT_OUTPUT_RANGE *bit;
        NBL_PORT *inverse;  // of bit, once asked for
    };
    static const int RECENT_SELECTS = 16;

    int m_lut_count;
    int m_cascade_chains;  // -1 until asked
    SELECT_BIT m_recent[RECENT_SELECTS];
    int m_next_recent;
};

#endif
