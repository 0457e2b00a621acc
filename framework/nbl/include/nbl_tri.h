// The framework's tri-state buffer: out follows in while oe is 1 and is
// high-impedance otherwise. In Verilog and VHDL it writes conditional
// assignments into its parent's body; in MHDL it is an instance of "TRI".
// A width N > 0 makes an array of N buffers with N-bit ports, whose in and
// oe may be driven by buses or by one bit shared by every buffer.
#ifndef NBL_TRI_H
#define NBL_TRI_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_port.h"

class NBL_TRI : public NBL_GENERATOR {
public:
    NBL_TRI(NBL_GENERATOR *parent, int width = 0);
    ~NBL_TRI() override;

    NBL_TRI &operator[](int index) { return static_cast<NBL_TRI &>(NBL_GENERATOR::operator[](index)); }

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void dump_verilog_custom_output(std::ostream &os, NBL_GENERATOR *writer) override;
    void dump_verilog_custom_wires(std::ostream &os) override;
    void dump_vhdl_custom_output(std::ostream &os, NBL_GENERATOR *writer) override;
    void dump_vhdl_custom_wires(std::ostream &os) override;
    void customize_declaration_from_parameters() override;

    // Signals of a slice's loop-written gate drivers.
    void dump_vhdl_slice_wires(std::ostream &os);
    void set_tri_instance_name(const std::string &name) { set_instance_name(name); }

    NBL_PORT_INPUT in;
    NBL_PORT_INPUT oe;
    NBL_PORT_OUTPUT out;

private:
    NBL_TRI(const NBL_TRI &) = delete;
    NBL_TRI &operator=(const NBL_TRI &) = delete;

    // A master or heterogeneous array, written slice by slice.
    bool is_array() const { return is_master_array() || is_heterogeneous_array(); }
    bool is_slice_of_array() const;
    bool declares_own_signals();
    NBL_TRI *slice(int index);
    // One assignment per bit: a bus drives in or oe.
    bool wide_mode(bool vhdl);
    std::string cdesc(NBL_PORT &port, NBL_GENERATOR *writer, int index, bool wide);
    std::string desc(NBL_PORT &port, NBL_GENERATOR *writer);
    bool vhdl_needs_zero_index(int out_width);
    void dump_vhdl_driver_assignment(std::ostream &os, NBL_GENERATOR *writer, NBL_PORT_INPUT &port);
};

#endif
