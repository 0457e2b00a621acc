// The framework's register: a D flip-flop, or a vector of them, with clock
// enable, asynchronous clear, preset and load, and synchronous clear and
// load. Written as behavioural text inside its parent, or as an instance of
// a library register.
#ifndef NBL_DFFE_H
#define NBL_DFFE_H

#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_port.h"

class NBL_SIMULATOR;

class NBL_DFFE : public NBL_GENERATOR {
public:
    NBL_DFFE(NBL_GENERATOR *parent, int width = 0);
    NBL_DFFE(const NBL_DFFE &other);
    ~NBL_DFFE() override;

    std::string get_entity_name() const override;
    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    int get_resource_unit(std::string &unit) override;
    void dump_verilog_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_verilog_custom_wires(std::ostream &out) override;
    void dump_vhdl_custom_output(std::ostream &out, NBL_GENERATOR *writer) override;
    void dump_vhdl_custom_wires(std::ostream &out) override;
    bool evaluate_model(NBL_SIMULATOR *simulator) override;
    void initialize_model(NBL_SIMULATOR *simulator) override;
    void initialize_to_simulation_state(NBL_SIMULATOR *simulator) override;
    void customize_declaration_from_parameters() override;
    int get_custom_vhdl_initial_value(std::string name) override;

    void set_dffe_instance_name(const std::string &name) { set_instance_name(name); }
    // One bit of a register array: its slice, made at the first use.
    NBL_DFFE &operator[](int index) { return static_cast<NBL_DFFE &>(NBL_GENERATOR::operator[](index)); }
    // The power-up digits of a master array, bit N-1 first: a slice's own
    // power_up where it was given, else the master's. In simulate mode a
    // slice's own high level reads 0 when ones_as_zero is set.
    std::string power_up_digits(bool ones_as_zero);
    std::string get_morvane_internal_option();
    bool dffe_requires_unroll();
    int get_marker_count(int bit);
    void increment_marker_count(int bit);
    bool has_marker_array() const { return m_marker_array != nullptr; }
    void generate_dffe_wrapper_tdf_file();
    // The power-up value is "high" (without regard to case).
    bool is_power_up_high();
    // The input is driven by the inversion of a simple signal.
    static bool inverted_driver(NBL_PORT_INPUT &port);

    // VHDL text of register arrays (nbl_dffe_array_text.cpp).
    void dump_vhdl_heterogeneous_array_parent_wires(std::ostream &out);
    void dump_vhdl_heterogeneous_array_parent_wire_connections(std::ostream &out, NBL_GENERATOR *writer);
    void dump_vhdl_slice_wires(std::ostream &out);
    void dump_vhdl_slice_wire_connections(std::ostream &out, NBL_GENERATOR *writer);
    // Lowers the reader count of the inverting drivers of the controls.
    void remove_vhdl_driver_wires();

    NBL_PORT_INPUT clk;
    NBL_PORT_INPUT ena;
    NBL_PORT_INPUT clrn;
    NBL_PORT_INPUT prn;
    NBL_PORT_INPUT d;
    NBL_PORT_INPUT aload;
    NBL_PORT_INPUT adata;
    NBL_PORT_INPUT sclr;
    NBL_PORT_INPUT sload;
    NBL_PORT_OUTPUT q;
    NBL_PARAMETER_STRING power_up;
    NBL_PARAMETER_STRING device_family;
    NBL_PARAMETER_STRING is_wysiwyg;

private:
    NBL_DFFE &operator=(const NBL_DFFE &) = delete;

    NBL_DFFE *array_head();
    // The array this register is a bit of, when the array's q is used as a
    // whole; null otherwise.
    NBL_GENERATOR *whole_port_array_parent();
    bool control_port_requires_unroll(NBL_PORT_INPUT &port);
    // Text pieces shared by the Verilog and VHDL writers (nbl_dffe_text.cpp).
    std::string ref(NBL_PORT &port, NBL_GENERATOR *writer, int bit, bool per_bit);
    std::string drv(NBL_PORT &port, NBL_GENERATOR *writer);
    bool wire_rule(NBL_PORT_INPUT &port);
    bool control_signal_rule(NBL_PORT_INPUT &port, bool range_condition);
    bool data_signal_rule(NBL_PORT_INPUT &port, bool flag);
    std::string vhdl_all_text(const std::string &digit, bool per_bit);
    std::string vhdl_constant_text(NBL_PORT_INPUT &port, int bit, bool whole_quotes_by_width);
    void dump_verilog_register_block(std::ostream &out, NBL_GENERATOR *writer, int bit, bool per_bit);
    void dump_vhdl_register_block(std::ostream &out, NBL_GENERATOR *writer, int bit, bool per_bit);
    void dump_vhdl_connections_of_inputs(std::ostream &out, NBL_GENERATOR *writer, bool per_bit);
    void dump_vhdl_signal_declaration(std::ostream &out, NBL_PORT &port, bool open_range);
    bool is_slice_of_array();
    std::string drv_of(NBL_PORT *node, NBL_GENERATOR *writer);
    void dump_vhdl_slice_node_assignments(std::ostream &out, NBL_GENERATOR *writer);
    void dump_vhdl_slice_node_signals(std::ostream &out);

    int m_marker_count;
    int *m_marker_array;
    // Whether the array is written bit by bit, as its first bit found it for
    // the text being written (-1 before); the other bits read it from here.
    int m_bits_unrolled = -1;
    bool array_requires_unroll();
};

#endif
