// Trigger flow manager of the embedded logic analyzer: turns the compiled
// trigger flow (a state machine of states, prioritised branches, counters,
// flags, triggers and storage qualifiers, as a tree of sld_trigtree nodes)
// into one synchronous module.  Every acq_clk the branch that fires in the
// current state selects one action word; registers built from that word
// drive the outputs.  Configurable values sit in shift registers on one
// serial chain from config_in to config_out, whose cleared state stands for
// the default bitstream.
#ifndef TZL_SLD_ELA_TRIGGER_FLOW_MGR_H
#define TZL_SLD_ELA_TRIGGER_FLOW_MGR_H

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "nbl_dffe.h"
#include "nbl_generator.h"
#include "nbl_port.h"
#include "nbl_post_error.h"
#include "sld_trigtree.h"

#define TZL_SLD_ELA_TRIGGER_FLOW_MGR_BUILD_STAMP "2017:12:04:11:08:01:PN"

class TZL_LPM_COUNTER;
class TZL_SLD_ELA_TRIGGER_FLOW_MGR;

extern "C" void get_tzl_sld_ela_trigger_flow_mgr_version(NBL_VERSION_MAP &versions);

// The analyzer compiler's entry: generates the module of the state machine
// (not owned; null gives a module without ports) with the default bitstream
// (not owned; null counts as empty).  The outcome is in the generator's
// messages; one call per generator object.
extern "C" void tzl_sld_ela_trigger_flow_mgr(void *generator, SCI_FLOW_CONTROL_STATE_MACHINE *state_machine,
                                             const std::string *bitstream, const char *entity_name,
                                             const char *output_directory, const char *hdl_language,
                                             const char *device_family);

// One action word: a wire of a + 3b + c + d + 5 bits (a states, b counters,
// c flags, d bits of post-fill count).  Bit 0 final trigger, 1 segment
// trigger, 2 use post-fill count, then the post-fill count, the next state,
// three bits per counter, one per flag, start store and stop store.
class TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS : public NBL_WIRE {
public:
    TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS(TZL_SLD_ELA_TRIGGER_FLOW_MGR *generator, const std::string &name, int a,
                                          int b, int c, int d);
    ~TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS() override;

    int total_width() const { return m_total_width; }
    int post_fill_low() const { return 3; }
    int next_state_low() const { return m_post_fill_count_width + 3; }
    int counter_low(int i) const { return m_state_width + m_post_fill_count_width + 3 * i + 3; }
    int flag_bit(int j) const { return m_state_width + m_post_fill_count_width + 3 * m_counter_count + 3 + j; }
    int start_store_bit() const { return flag_bit(m_flag_count); }
    int stop_store_bit() const { return start_store_bit() + 1; }

    // This bus = upper when select is 1, else lower, through a multiplexer
    // sub-design named instance_name.
    void drive_by_mux(const std::string &instance_name, NBL_PORT &select, NBL_PORT &upper, NBL_PORT &lower);

protected:
    // Drives bits low + width - 1 .. low with the low bits of value.
    void drive_constant(int low, int width, std::uint64_t value);

    int m_state_width;
    int m_counter_count;
    int m_flag_count;
    int m_post_fill_count_width;
    int m_total_width;
    TZL_SLD_ELA_TRIGGER_FLOW_MGR *m_generator;
};

// The actions of one action block, completed once into its action word.
class TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER : public TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS {
public:
    TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER(TZL_SLD_ELA_TRIGGER_FLOW_MGR *generator, const std::string &name,
                                                 int a, int b, int c, int d, NBL_DFFE *state_reg,
                                                 NBL_DFFE *flag_reg);
    ~TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER() override;

    void set_final_trigger(bool value) { m_final_trigger = value; }
    void set_segment_trigger(bool value) { m_segment_trigger = value; }
    void set_post_fill_count(bool is_used, NBL_PORT *port);
    void set_post_fill_count(bool is_used, int value);
    void set_next_state(std::uint32_t code);
    void set_next_state(NBL_PORT &port);
    void set_counter_action(int index, int code);
    void set_counter_action(int index, NBL_PORT &port);
    void set_flag_action(int index, int value);
    void set_flag_action(int index, NBL_PORT &port);
    void set_start_store(bool value) { m_start_store = value; }
    void set_stop_store(bool value) { m_stop_store = value; }
    void complete_from_state_register() { complete(false, 0); }
    void complete_with_state(std::uint32_t code) { complete(true, code); }

private:
    void mark_transition();
    void mark_counter(int index);
    void mark_flag(int index);
    void complete(bool with_code, std::uint32_t code);

    bool m_final_trigger = false;
    bool m_segment_trigger = false;
    bool m_use_post_fill_count = false;
    bool m_transition_set = false;
    std::vector<bool> m_counter_action_set;
    std::vector<bool> m_flag_action_set;
    NBL_DFFE *m_state_reg;
    NBL_DFFE *m_flag_reg;
    bool m_start_store = false;
    bool m_stop_store = false;
};

// The action word of the current state and the registers it feeds.
class TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_TERMINAL : public TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS {
public:
    TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_TERMINAL(TZL_SLD_ELA_TRIGGER_FLOW_MGR *generator, int a, int b, int c,
                                                   int d);
    ~TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_TERMINAL() override;

    TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS *create_bus(const std::string &name);
    TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER *create_driver(const std::string &name);
    // buses[s] is the action word of state s (a of them).
    void combine_state_buses(TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS *const *buses);
    NBL_WIRE *get_final_trigger_output() { return m_final_trigger_reg_out; }
    NBL_WIRE *get_counter_output(int i);
    NBL_WIRE *get_flag_output() { return m_flag_resource_reg_out; }
    void connect_counter(int i, int width, NBL_PORT *init_value);
    bool counter_connected(int i) const { return m_counter_outputs[static_cast<size_t>(i)] != nullptr; }

private:
    NBL_DFFE *new_register(const char *name, int width, bool cleared);

    NBL_DFFE *m_final_trigger_reg = nullptr;
    NBL_WIRE *m_final_trigger_reg_out = nullptr;
    NBL_DFFE *m_segment_trigger_reg = nullptr;
    NBL_DFFE *m_state_reg = nullptr;
    std::vector<TZL_LPM_COUNTER *> m_counters;
    std::vector<NBL_WIRE *> m_counter_outputs;
    NBL_DFFE *m_flag_resource_reg = nullptr;
    NBL_WIRE *m_flag_resource_reg_out = nullptr;
    NBL_DFFE *m_start_store_reg = nullptr;
    NBL_DFFE *m_stop_store_reg = nullptr;
};

class TZL_SLD_ELA_TRIGGER_FLOW_MGR : public NBL_GENERATOR, public SCI_ADVANCED_TRIGGER_VISITOR {
public:
    TZL_SLD_ELA_TRIGGER_FLOW_MGR(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_SLD_ELA_TRIGGER_FLOW_MGR(const TZL_SLD_ELA_TRIGGER_FLOW_MGR &other);
    ~TZL_SLD_ELA_TRIGGER_FLOW_MGR() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override;

    void set_root(SCI_FLOW_CONTROL_STATE_MACHINE *root) { m_flow_control_root = root; }
    void set_bitstream(const std::string *bitstream) { m_bitstream = bitstream; }
    void set_top_level_entity_name(const char *entity_name, const char *output_directory, const char *hdl_language);
    // The whole generation behind the entry point.
    void run(SCI_FLOW_CONTROL_STATE_MACHINE *root, const std::string *bitstream, const char *entity_name,
             const char *output_directory, const char *hdl_language, const char *device_family);
    bool gen_current_resource_val_by_freezing() const { return m_freeze_resources; }

    NBL_GENERATOR &operator[](int index) { return NBL_GENERATOR::operator[](index); }

    // A flow that the generator cannot take: posts the text as an internal
    // error and ends rtl_body; the entry point then removes the error file.
    [[noreturn]] void tree_error(const char *text);
    // A value of the flow that its field cannot hold: posts the message
    // (with its help id) and ends rtl_body the same way.
    template <typename... ARGS> [[noreturn]] void refuse_value(const char *literal, ARGS... args)
    {
        m_tree_refused = true;
        nbl_post_error(*this, literal, args...);
        throw false;
    }
    // The port or wire of this generator named name.
    NBL_PORT &port_named(const char *name);
    // Evaluates input index of a logical or condition node, refused by
    // name unless it is one bit.
    NBL_PORT &boolean_operand(SCI_ADVANCED_TRIGGER_BASE *node, int index);

    void *visit(SCI_FLOW_CONTROL_RESOURCE_CONDITION *node) override;
    void *visit(SCI_FLOW_CONTROL_RESOURCE_FLAG *node) override;
    void *visit(SCI_FLOW_CONTROL_RESOURCE_COUNTER *node) override;
    void *visit(SCI_FLOW_CONTROL_RESOURCE_LIST *node) override;
    void *visit(SCI_FLOW_CONTROL_ACTION_STORE *node) override;
    void *visit(SCI_FLOW_CONTROL_ACTION_TRANSITION *node) override;
    void *visit(SCI_FLOW_CONTROL_ACTION_TRIGGER *node) override;
    void *visit(SCI_FLOW_CONTROL_ACTION_FLAG *node) override;
    void *visit(SCI_FLOW_CONTROL_ACTION_COUNTER *node) override;
    void *visit(SCI_FLOW_CONTROL_ACTION_LIST *node) override;
    void *visit(SCI_FLOW_CONTROL_CONDITION *node) override;
    void *visit(SCI_FLOW_CONTROL_BRANCH *node) override;
    void *visit(SCI_FLOW_CONTROL_STATE_BODY *node) override;
    void *visit(SCI_FLOW_CONTROL_STATE_MACHINE *node) override;
    void *visit(SCI_ADVANCED_TRIGGER_EVENT_COUNTER *node) override;
    void *visit(SCI_ADVANCED_TRIGGER_IMBPM *node) override;
    void *visit(SCI_ADVANCED_TRIGGER_MBPM *node) override;
    void *visit(SCI_ADVANCED_TRIGGER_CONCATENATE *node) override;
    void *visit(SCI_ADVANCED_TRIGGER_INPUT_VARIABLE *node) override;
    void *visit(SCI_ADVANCED_TRIGGER_INPUT_CONSTANT *node) override;
    void *visit(SCI_ADVANCED_TRIGGER_INPUT_WIRE *node) override;
    void *visit(SCI_ADVANCED_TRIGGER_OUTPUT *node) override;
    void *visit(SCI_ADVANCED_TRIGGER_SHIFT *node) override;
    void *visit(SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE *node) override;
    void *visit(SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT *node) override;
    void *visit(SCI_ADVANCED_TRIGGER_BITWISE *node) override;
    void *visit(SCI_ADVANCED_TRIGGER_UNARY *node) override;
    void *visit(SCI_ADVANCED_TRIGGER_LOGICAL *node) override;

    // The state code of state s: 0 for the start state, else bit s and bit 0.
    static std::uint32_t encode_state(int s);

protected:
    void rtl_body(std::ostream &out) override;

private:
    TZL_SLD_ELA_TRIGGER_FLOW_MGR &operator=(const TZL_SLD_ELA_TRIGGER_FLOW_MGR &) = delete;

    NBL_WIRE *join_by_logic_or(const std::string &name, int count, NBL_PORT **ports);
    void traverse_children(SCI_ADVANCED_TRIGGER_BASE *node);
    NBL_WIRE *create_config_shiftreg(const std::string &name, int width);
    void create_current_resource_value_output();

    SCI_ADVANCED_TRIGGER_BASE *input_of(SCI_ADVANCED_TRIGGER_BASE *node, int index);
    NBL_PORT &evaluate(SCI_ADVANCED_TRIGGER_BASE *node, int index);
    // Names with the state name, the branch index and one more number.
    std::string branch_text(const char *format, int number) const;
    std::string state_text(const char *format) const;
    NBL_WIRE *named_wire(const std::string &prefix, int width);
    // The comparator of a comparison node, steps shared by both kinds.
    class TZL_LPM_COMPARE &build_compare(SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT *node);
    void unsupported(int line);

    SCI_FLOW_CONTROL_STATE_MACHINE *m_flow_control_root;
    NBL_WIRE *m_config_chain_end;
    const std::string *m_bitstream;
    std::int32_t m_config_bit_position;
    std::int32_t m_state_number;
    std::string m_state_name;
    std::int32_t m_branch_index;
    std::int32_t m_op_index;
    std::int32_t m_resource_bit_count;
    bool m_freeze_resources;
    bool m_in_resource_list;
    TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_TERMINAL *m_bus_terminal;
    TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER *m_current_driver;
    bool m_tree_refused;
    bool m_generated;
};

#endif
