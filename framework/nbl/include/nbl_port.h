// Ports, wires and the other signals of a netlist.
#ifndef NBL_PORT_H
#define NBL_PORT_H

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "mlib_integer.h"
#include "nbl_element.h"
#include "nbl_lazy.h"

class NBL_GENERATOR;
class NBL_PORT_CONCAT;

// The widest port, in bits, that a generator may set: far beyond what any
// device holds, and below what the HDL tools accept (Verilator refuses
// vectors of more than 2^28 bits, Icarus warns above 2^30). The same bound
// the multiplexer puts on its data bits.
constexpr int NBL_PORT_WIDEST = 1 << 20;

// The width-parameter names and the plan-B width text a declared port may
// carry. Most ports (those of cells above all) have none, so the texts cost
// one pointer until one is set; an unset text reads as empty.
class NBL_PORT_WIDTH_TEXTS {
public:
    NBL_PORT_WIDTH_TEXTS() = default;
    NBL_PORT_WIDTH_TEXTS(const std::string &width, const std::string &width_2d);
    NBL_PORT_WIDTH_TEXTS(const NBL_PORT_WIDTH_TEXTS &other);
    NBL_PORT_WIDTH_TEXTS &operator=(const NBL_PORT_WIDTH_TEXTS &other);

    const std::string &width() const { return m_texts ? m_texts->width : empty(); }
    const std::string &width_2d() const { return m_texts ? m_texts->width_2d : empty(); }
    const std::string &planb() const { return m_texts ? m_texts->planb : empty(); }
    void set_width(const std::string &text) { texts().width = text; }
    void set_planb(const std::string &text) { texts().planb = text; }

private:
    struct TEXTS {
        std::string width;
        std::string width_2d;
        std::string planb;
    };
    TEXTS &texts();
    static const std::string &empty();
    std::unique_ptr<TEXTS> m_texts;
};

class NBL_PORT : public NBL_ELEMENT {
public:
    NBL_PORT(const NBL_PORT &other);
    ~NBL_PORT() override;

    bool is_port() const override { return true; }
    std::string generate_key() override { return generate_key_base(m_name); }
    static std::string generate_key_base(const std::string &name) { return "PORT;" + name; }
    // A port filed under the text generate_key() gives reads it from there
    // (the keys of the gates and ranges over it embed it), without a copy.
    const std::string &key_in_place(std::string &scratch) override
    {
        const std::string &key = get_key();
        if (key.size() == 5 + m_name.size() && key.compare(0, 5, "PORT;") == 0 &&
            key.compare(5, m_name.size(), m_name) == 0)
            return key;
        scratch = generate_key();
        return scratch;
    }

    virtual bool is_bidir() const { return false; }
    virtual bool is_input() const { return false; }
    virtual bool is_output() const { return false; }
    virtual bool is_wire() const { return false; }
    virtual bool is_range_port() const { return false; }
    virtual bool is_concat_port() const { return false; }
    virtual bool is_logic() const { return false; }
    bool is_simple_port() const { return is_input() || is_output() || is_wire() || is_bidir(); }

    // --- widths ------------------------------------------------------------
    virtual int get_width();
    int get_bus_width();
    int get_original_width() const { return m_original_width; }
    int get_2d_width() const { return m_2d_width; }
    NBL_PORT &set_width(int width, bool set_original);
    NBL_PORT &set_width_safe(int width, bool set_original);
    bool is_divisible(int n);
    virtual bool is_std_logic_port() { return get_width() == 0; }

    // --- connections -------------------------------------------------------
    NBL_PORT &operator=(NBL_PORT &driver);
    NBL_PORT &operator=(int value);
    NBL_PORT &operator=(const MLIB_UINTEGER &value);

    bool check_lhs(NBL_GENERATOR *level);
    bool check_rhs(NBL_GENERATOR *level);
    virtual bool check_range_driver_validity(NBL_GENERATOR *) { return true; }
    // Whether any element of a concatenation covers one of the bits.
    virtual bool has_bits_assigned(int, int) { return false; }
    bool check_slices();
    bool check_port_assignment(int low, int high);
    bool check_if_driven_at_bits(int low, int high);
    bool check_port_has_valid_driver();
    bool check_port_is_driven_by_constant();
    int get_port_constant_driving_value();
    int constant_driving_value_as_int() const;
    MLIB_UINTEGER *constant_driving_value_as_mathlib_int() const { return m_constant; }
    void replace_driver(NBL_PORT *driver);
    void replace_driver(int value);
    void replace_driver(const MLIB_UINTEGER &value);
    void remove_driver();
    void remove_constant_driver();
    static bool check_port_equality_across_hierarchies(NBL_PORT *a, NBL_PORT *b);
    static bool check_port_equivalence_across_hierarchies(NBL_PORT *a, NBL_PORT *b);

    virtual bool is_driven_by_constant() const { return m_driven_by_constant; }
    NBL_PORT *get_driver() const { return m_driver; }
    void set_connection_level(NBL_GENERATOR *level) { m_connection_level = level; }
    NBL_GENERATOR *get_connection_level() const { return m_connection_level; }
    bool same_as_parent(const NBL_GENERATOR *generator) const { return m_parent == generator; }
    NBL_ELEMENT *find_object(const std::string &key);

    // --- descriptions (text of the port in the output language) ------------
    virtual std::string get_source_name(bool for_connection);
    std::string get_vhdl_name() const;
    virtual void dump_port_description(std::ostream &out, NBL_GENERATOR *writer, bool indexed,
                                       NBL_PORT *driven);
    virtual void dump_structural_netlist(std::ostream &, NBL_GENERATOR *) {}
    virtual std::string constant_driving_value();
    virtual std::string constant_driving_value(int element);
    void dump_morvane_internal_options(std::ostream &out);
    // Whether a custom VHDL hook of the port's generator reads this node
    // through a signal of its own (nbl_port_custom.cpp).
    bool port_has_wire_in_custom_vhdl(NBL_GENERATOR *writer);

    // --- range, concatenation and gate kinds (nbl_range.cpp, nbl_concat.cpp,
    //     nbl_logic.cpp, nbl_bidir.cpp) ----------------------------------------
    // (The elaborated class names below declare the kinds at namespace scope.)
    class NBL_PORT_OUTPUT_RANGE &range(int high, int low);
    class NBL_PORT_OUTPUT_RANGE &operator[](int index);
    bool check_range_for_arrays(int high, int low);
    bool check_slices(int high, int low);
    virtual NBL_PORT_CONCAT &operator,(NBL_PORT_CONCAT &concat);
    virtual NBL_PORT_CONCAT &operator,(int value);
    virtual NBL_PORT_CONCAT &operator,(NBL_PORT &other);
    class NBL_PORT_LOGIC &operator&(NBL_PORT &other);
    class NBL_PORT_LOGIC &operator|(NBL_PORT &other);
    class NBL_PORT_LOGIC &operator^(NBL_PORT &other);
    class NBL_PORT_LOGIC &operator!();
    class NBL_PORT_LOGIC &operator~();
    class NBL_PORT_LOGIC &bitwise_and();
    class NBL_PORT_LOGIC &bitwise_or();
    class NBL_PORT_LOGIC &bitwise_xor();
    // Bits high..low of this port are driven by the source (slice by slice).
    NBL_PORT &make_connection(NBL_PORT &source, int high, int low, NBL_GENERATOR *level, bool check);
    NBL_PORT &make_connection(int value, int high, int low, NBL_GENERATOR *level, bool check);
    NBL_PORT &make_connection(const MLIB_UINTEGER &value, int high, int low, NBL_GENERATOR *level,
                              bool check);
    // Comparison of ranges, concatenations and gates across hierarchy levels.
    static bool composite_equality_across_hierarchies(NBL_PORT *a, NBL_PORT *b);
    static bool composite_equivalence_across_hierarchies(NBL_PORT *a, NBL_PORT *b);
    // The step of composite_equality_across_hierarchies at one pair: whether
    // the two match but for their parts, whose pairs go on pending.
    static bool composite_equal_parts(NBL_PORT *a, NBL_PORT *b, std::vector<std::pair<NBL_PORT *, NBL_PORT *>> &pending);

protected:
    NBL_PORT *new_constant_holder(const std::string &value_text, int high, int low, bool check);
    NBL_PORT &connect_constant_holder(NBL_PORT *holder, int high, int low, NBL_GENERATOR *level,
                                      const std::string &value_text);

public:
    // (end of range, concatenation and gate kinds)

    // --- array and slice forms (nbl_array*.cpp) ------------------------------
    // (end of array and slice forms)

    // --- bus-interface connections (nbl_quintor.cpp) --------------------------
    // Cuts a port off when a bus interface stops bringing it out: its driver
    // or constant goes (the driver counts one reader less), and so do its
    // connection level and its used flag.
    void disconnect_for_bus_interface();
    // (end of bus-interface connections)

    // --- kind hooks ----------------------------------------------------------
    virtual void set_create_wire() {}
    virtual void set_has_special_bidir_driver() {}
    virtual bool has_special_bidir_driver() const { return false; }
    virtual NBL_PORT *get_driven_bidir_port() const { return nullptr; }
    virtual void check_bidir_validity(NBL_GENERATOR *, bool, NBL_PORT *) {}
    virtual void set_create_vhdl_loop();
    bool need_to_create_vhdl_loop() const;
    virtual bool is_used();
    virtual bool check_is_used_flag() const { return m_used; }
    virtual int get_default_value() const { return -1; }
    virtual void set_range_port_used() {}
    virtual void set_generate_constant_wire() {}
    virtual std::string get_planb_width() const { return std::string(); }
    virtual bool is_special_logic_port() const { return false; }
    virtual bool are_all_bits_used();
    bool declare_port();

    // --- flags ---------------------------------------------------------------
    void set_port_used() { set_used_flag(true); }
    void set_port_unused() { set_used_flag(false); }
    void set_port_is_signed() { m_signed = true; }
    bool is_signed() const { return m_signed; }
    void set_as_heterogeneous_port() { m_heterogeneous = true; }
    bool is_heterogeneous_port() const { return m_heterogeneous; }
    void set_vhdl_array_wire() { m_vhdl_array_wire = true; }
    bool is_vhdl_array_wire() const { return m_vhdl_array_wire; }
    void set_as_not_included_in_declaration() { m_included_in_declaration = false; }
    bool is_included_in_declaration() const { return m_included_in_declaration; }
    void set_use_parent_source_name() { m_use_parent_source_name = true; }
    void disable_use_parent_source_name() { m_use_parent_source_name = false; }
    bool uses_parent_source_name() const { return m_use_parent_source_name; }
    void set_port_is_a_driver() { ++m_driver_count; }
    void remove_port_as_driver() { --m_driver_count; }
    bool port_is_a_driver() const { return m_driver_count > 0; }
    int get_driver_count() const { return m_driver_count; }
    void set_driver_removal_done() { m_driver_removal_done = true; }
    bool driver_removal_done() const { return m_driver_removal_done; }
    void set_morvane_internal_option(const std::string &setting);
    const std::vector<std::string> &get_internal_options() const { return m_internal_options.get(); }

protected:
    NBL_PORT(NBL_GENERATOR *generator, std::string name, int width, int width_2d);
    // Assigning a generator to a port does not compile in a plug-in.
    NBL_PORT &operator=(NBL_GENERATOR &) { return *this; }
    // The generator level whose rtl_body connects this port now.
    NBL_GENERATOR *compute_connection_level() const;
    // Marks a source port as used after it drives this one.
    void mark_source(NBL_PORT &source);
    void report(const std::string &text, const char *cause, const char *action) const;
    std::string slices_text() const;
    std::string constant_text() const;
    // Every turn of the used flag is counted (NBL_ELEMENT::m_netlist_changes).
    void set_used_flag(bool used)
    {
        if (m_used == used)
            return;
        m_used = used;
        netlist_changed();
    }

    // Flags and counts first, pointers last: a netlist holds many thousands
    // of ports, so the layout leaves no padding between the members.
    bool m_driven_by_constant;
    bool m_create_vhdl_loop;
    bool m_used;
    int m_width;
    int m_2d_width;
    int m_original_width;
    int m_driver_count;
    bool m_signed;
    bool m_heterogeneous;
    bool m_vhdl_array_wire;
    bool m_included_in_declaration;
    bool m_use_parent_source_name;
    bool m_driver_removal_done;
    NBL_PORT *m_driver;
    MLIB_UINTEGER *m_constant;
    NBL_GENERATOR *m_connection_level;
    NBL_LAZY<std::vector<std::string>> m_internal_options;

private:
    // Assigning one port object to another is a connection; see the kinds.
    NBL_PORT &operator=(const NBL_PORT &);
    bool assignment_preamble();
    bool constant_assignment_allowed(const std::string &value_text, bool legal);
};

// Connection operators of the declared kinds: assigning one port object to
// another is always a connection, never a copy of fields.
#define NBL_PORT_ASSIGNMENTS(KIND)                                                       \
    NBL_PORT &operator=(const KIND &driver)                                              \
    {                                                                                    \
        return NBL_PORT::operator=(const_cast<KIND &>(driver));                          \
    }                                                                                    \
    NBL_PORT &operator=(NBL_PORT &driver) { return NBL_PORT::operator=(driver); }        \
    NBL_PORT &operator=(int value) { return NBL_PORT::operator=(value); }                \
    NBL_PORT &operator=(const MLIB_UINTEGER &value) { return NBL_PORT::operator=(value); }

class NBL_PORT_INPUT : public NBL_PORT {
public:
    NBL_PORT_INPUT(NBL_GENERATOR *generator, const std::string &name, int width = 0, int width_2d = 0);
    NBL_PORT_INPUT(NBL_GENERATOR *generator, const std::string &name, const std::string &width_parameter,
                   const std::string &width_2d_parameter = std::string());
    NBL_PORT_INPUT(const NBL_PORT_INPUT &other) = default;
    NBL_PORT_ASSIGNMENTS(NBL_PORT_INPUT)

    bool is_input() const override { return true; }
    int get_default_value() const override { return m_default; }
    void set_default_port_value(int value);
    void set_generate_constant_wire() override { m_constant_wire = true; }
    bool is_a_constant_wire() const { return m_constant_wire; }
    void set_non_sensitive_custom_port() { m_non_sensitive = true; }
    bool is_non_sensitive_custom_port() const { return m_non_sensitive; }
    void set_constant_used()
    {
        m_constant_used = true;
        set_used_flag(false);
    }
    bool is_constant_used_port() const { return m_constant_used; }
    void set_planb_width(const std::string &width) { m_width_texts.set_planb(width); }
    std::string get_planb_width() const override { return m_width_texts.planb(); }
    int get_default_width() const { return m_width; }
    const char *get_width_parameter_name() const;
    const char *get_2d_width_parameter_name() const;
    bool are_all_bits_used() override;
    void dump_port_description(std::ostream &out, NBL_GENERATOR *writer, bool indexed,
                               NBL_PORT *driven) override;
    // Connects a run of array slices at once (MHDL sub-design connections).
    void dump_port_description(std::ostream &out, NBL_GENERATOR *writer, bool indexed, int last_slice);
    std::string get_default_value_as_string(int count) const;
    // Texts for the custom output hooks of generators that write their own
    // HDL (nbl_port_custom.cpp).
    void dump_custom_port_description(std::ostream &out, NBL_GENERATOR *writer, int index, bool indexed);
    void dump_custom_constant_port_assignment(std::ostream &out, NBL_GENERATOR *writer, int value, bool indexed);
    bool has_inverted_port_driver();

protected:
    NBL_PORT &operator=(NBL_GENERATOR &) { return *this; }

private:
    bool m_constant_wire;
    bool m_non_sensitive;
    bool m_constant_used;
    int m_default;
    NBL_PORT_WIDTH_TEXTS m_width_texts;
};

class NBL_PORT_OUTPUT : public NBL_PORT {
public:
    NBL_PORT_OUTPUT(NBL_GENERATOR *generator, const std::string &name, int width = 0, int width_2d = 0);
    NBL_PORT_OUTPUT(NBL_GENERATOR *generator, const std::string &name, const std::string &width_parameter,
                    const std::string &width_2d_parameter = std::string());
    NBL_PORT_OUTPUT(const NBL_PORT_OUTPUT &other) = default;
    NBL_PORT_ASSIGNMENTS(NBL_PORT_OUTPUT)

    bool is_output() const override { return true; }
    int get_default_value() const override { return m_default; }
    void set_default_port_value(int value);
    void set_use_verilog_reg() { m_use_verilog_reg = true; }
    void clear_use_verilog_reg() { m_use_verilog_reg = false; }
    bool uses_verilog_reg() const { return m_use_verilog_reg; }
    void set_create_wire() override { m_create_wire = true; }
    bool need_to_create_wire() const { return m_create_wire; }
    void set_planb_width(const std::string &width) { m_width_texts.set_planb(width); }
    std::string get_planb_width() const override { return m_width_texts.planb(); }
    int get_default_width() const { return m_width; }
    const char *get_width_parameter_name() const;
    const char *get_2d_width_parameter_name() const;
    void set_width_parameter_name(const std::string &name) { m_width_texts.set_width(name); }
    bool are_all_bits_used() override;
    void dump_port_description(std::ostream &out, NBL_GENERATOR *writer, bool indexed,
                               NBL_PORT *driven) override;
    std::string get_default_value_as_string(int count) const;
    void dump_custom_port_description(std::ostream &out, NBL_GENERATOR *writer, int index, bool indexed);

protected:
    NBL_PORT &operator=(NBL_GENERATOR &) { return *this; }

private:
    bool m_use_verilog_reg;
    bool m_create_wire;
    int m_default;
    NBL_PORT_WIDTH_TEXTS m_width_texts;
};

class NBL_PORT_BIDIR : public NBL_PORT {
public:
    NBL_PORT_BIDIR(NBL_GENERATOR *generator, const std::string &name, int width = 0, int width_2d = 0);
    NBL_PORT_BIDIR(NBL_GENERATOR *generator, const std::string &name, const std::string &width_parameter,
                   const std::string &width_2d_parameter = std::string());
    NBL_PORT_BIDIR(const NBL_PORT_BIDIR &other) = default;
    NBL_PORT_ASSIGNMENTS(NBL_PORT_BIDIR)

    bool is_bidir() const override { return true; }
    void set_has_special_bidir_driver() override { m_special_bidir_driver = true; }
    bool has_special_bidir_driver() const override { return m_special_bidir_driver; }
    NBL_PORT *get_driven_bidir_port() const override { return m_driven_bidir; }
    int get_default_width() const { return m_width; }
    const char *get_width_parameter_name() const;
    const char *get_2d_width_parameter_name() const;
    int get_lock_state() const { return m_lock_state; }
    // Bidirectional use (nbl_bidir.cpp).
    void lock_bidir_port(int state) { m_lock_state = state; }
    int is_locked_bidir_port() const { return m_lock_state; }
    void set_driven_bidir_port(NBL_PORT *port) { m_driven_bidir = port; }
    void set_as_mhdl_input_port() { m_mhdl_input = true; }
    bool is_mhdl_input_port() const { return m_mhdl_input; }
    void check_bidir_validity(NBL_GENERATOR *generator, bool drives_bidir, NBL_PORT *driven) override;
    void dump_special_driver_description(std::ostream &out, NBL_GENERATOR *writer, int bit);
    void dump_port_description(std::ostream &out, NBL_GENERATOR *writer, bool indexed,
                               NBL_PORT *driven) override;

protected:
    bool m_special_bidir_driver;
    bool m_mhdl_input;
    int m_lock_state;
    NBL_PORT_WIDTH_TEXTS m_width_texts;
    NBL_PORT *m_driven_bidir;
};

class NBL_WIRE : public NBL_PORT {
public:
    NBL_WIRE(NBL_GENERATOR *generator, const std::string &name, int width = 0, int width_2d = 0);
    NBL_WIRE(const NBL_WIRE &other) = default;
    NBL_PORT_ASSIGNMENTS(NBL_WIRE)

    bool is_wire() const override { return true; }
    int get_default_value() const override { return m_default; }
    void set_default_port_value(int value) { m_default = value; }
    void set_use_verilog_reg() { m_use_verilog_reg = true; }
    bool uses_verilog_reg() const { return m_use_verilog_reg; }
    void set_initial_value(int value) { m_initial = value; }
    int get_initial_value() const { return m_initial; }
    std::string get_default_value_as_string(int count) const;

private:
    NBL_PORT &operator=(NBL_GENERATOR &) { return *this; }

    bool m_use_verilog_reg;
    int m_default;
    int m_initial;
};

// Wire names made by the framework.
std::string get_wire_name_from_parent(NBL_GENERATOR *generator, const std::string &base,
                                      const std::string &suffix);
std::string fix_wire_name(NBL_GENERATOR *generator, const std::string &name, int width);

#endif
