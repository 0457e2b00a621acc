// Trigger-level generator of the embedded logic analyzer: turns one advanced
// trigger condition, a tree of sld_trigtree nodes, into a Verilog module.
// Every run-time setting of the condition sits in a configuration shift
// register on one serial chain from "setup_bit_in" to "setup_bit_out"; the
// default bitstream decides the polarity with which each bit is used.
#ifndef TZL_SLD_ELA_TRIGGER_LEVEL_H
#define TZL_SLD_ELA_TRIGGER_LEVEL_H

#include <cstdint>
#include <ostream>
#include <string>

#include "nbl_generator.h"
#include "nbl_port.h"
#include "nbl_post_error.h"
#include "sld_trigtree.h"

#define TZL_SLD_ELA_TRIGGER_LEVEL_BUILD_STAMP "2017:12:04:11:08:01:PN"

extern "C" void get_tzl_sld_ela_trigger_level_version(NBL_VERSION_MAP &versions);

// The analyzer compiler's entry: generates the module for the tree under
// root (not owned) with the default bitstream (not owned; null counts as
// empty) as entity in directory.  The outcome is in the generator's
// messages.
extern "C" void tzl_run_sld_ela_trigger_level(void *generator, SCI_ADVANCED_TRIGGER_BASE *root,
                                              const std::string *bitstream, const char *entity_name,
                                              const char *output_directory);

class TZL_SLD_ELA_TRIGGER_LEVEL : public NBL_GENERATOR, public SCI_ADVANCED_TRIGGER_VISITOR {
public:
    TZL_SLD_ELA_TRIGGER_LEVEL(NBL_GENERATOR *parent = nullptr, const char *parameters = nullptr, int count = 0);
    TZL_SLD_ELA_TRIGGER_LEVEL(const TZL_SLD_ELA_TRIGGER_LEVEL &other);
    ~TZL_SLD_ELA_TRIGGER_LEVEL() override;

    void create_self_copy(NBL_GENERATOR *parent, int index, std::string name) override;
    void get_version(NBL_VERSION_MAP &versions) override;
    void get_inheritable() override {}

    void set_data(SCI_ADVANCED_TRIGGER_BASE *root) { m_advanced_trigger_root = root; }
    void set_bitstream(const std::string *bitstream) { m_bitstream = bitstream; }
    void set_top_level_entity_name(const char *entity_name, const char *output_directory);
    // The whole generation behind the entry point.
    void run(SCI_ADVANCED_TRIGGER_BASE *root, const std::string *bitstream, const char *entity_name,
             const char *output_directory);

    NBL_GENERATOR &operator[](int index) { return NBL_GENERATOR::operator[](index); }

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

protected:
    void rtl_body(std::ostream &out) override;

private:
    TZL_SLD_ELA_TRIGGER_LEVEL &operator=(const TZL_SLD_ELA_TRIGGER_LEVEL &) = delete;

    NBL_PORT *create_config_shiftreg(int width);
    NBL_WIRE *create_delay_chain(NBL_WIRE *source, const char *name, int delay, int width);

    // A tree that the generator cannot take: posts the text as an internal
    // error and ends rtl_body; the entry point then removes the error file.
    [[noreturn]] void tree_error(const char *text);
    // A node the analyzer should never send (no operands, no bits): posts
    // the refusal that names it and ends rtl_body the same way.
    template <typename... ARGS> [[noreturn]] void refuse_node(const char *literal, ARGS... args)
    {
        m_tree_refused = true;
        nbl_post_error(*this, literal, args...);
        throw false;
    }
    // Refuses node, of the kind named, when width is below 1.
    void need_bits(SCI_ADVANCED_TRIGGER_BASE *node, const char *kind, int width);
    // Refuses node when it has fewer than least or more than most operands.
    void need_operands(SCI_ADVANCED_TRIGGER_BASE *node, const char *kind, int least, int most);
    // Refuses node when its operation code lies outside 0..highest.
    void need_operation(SCI_ADVANCED_TRIGGER_BASE *node, const char *kind, int operation, int highest);
    // Refuses node when the analyzer gave it another type code than its class.
    void need_type(SCI_ADVANCED_TRIGGER_BASE *node, const char *kind, int type);
    // The kind of node, as the refusals name it.
    static const char *kind_of(SCI_ADVANCED_TRIGGER_BASE *node);
    // Evaluates input index of node, refused by name when its result is not
    // width bits wide: the port it drives would repeat its bits to fill.
    NBL_PORT &operand(SCI_ADVANCED_TRIGGER_BASE *node, int index, const char *kind, int width);
    // The same check of an operand already evaluated.
    void need_operand_bits(SCI_ADVANCED_TRIGGER_BASE *node, int index, const char *kind, int width, NBL_PORT &value);
    // Evaluates input index of node through its accept.
    NBL_PORT &evaluate(SCI_ADVANCED_TRIGGER_BASE *node, int index);
    SCI_ADVANCED_TRIGGER_BASE *input_of(SCI_ADVANCED_TRIGGER_BASE *node, int index);
    // The configuration bit as the node uses it: inverted where the
    // bitstream holds "1" at the next position.
    NBL_PORT &adjusted(NBL_PORT &bit);
    NBL_WIRE *new_wire(const std::string &name, int width);
    NBL_PORT &port_named(const char *name);
    static std::string prefix_of(SCI_ADVANCED_TRIGGER_BASE *node) { return node->get_name() + "_"; }
    // The gate chain over the inputs of a logical or bitwise node (check:
    // the number of the check of a second input under NOT).
    NBL_WIRE *gate_chain(SCI_ADVANCED_TRIGGER_BASE *node, int width, int operation, int check);
    // The delay chain after a gate chain, then the result wire (made here
    // when null) with the final inversion (check: the number of the check of
    // an unknown operation).
    NBL_WIRE *finish_gate_chain(SCI_ADVANCED_TRIGGER_BASE *node, NBL_WIRE *acc, int width, int operation, int check,
                                NBL_WIRE *result);
    // One gate of the chain of the logical, unary and bitwise nodes.
    static NBL_PORT &gate(NBL_PORT &a, NBL_PORT &b, int operation);

    NBL_PORT_OUTPUT m_trigger;
    NBL_PORT *m_config_chain_end;
    std::string m_input_suffix;
    std::string m_output_suffix;
    std::string m_dff_suffix;
    SCI_ADVANCED_TRIGGER_BASE *m_advanced_trigger_root;
    const std::string *m_bitstream;
    std::uint32_t m_config_bit_position;
    bool m_tree_refused;
};

#endif
