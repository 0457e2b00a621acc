// Trigger flow manager: construction, the entry point, the module ports, the
// tree traversal and the node kinds it refuses.
#include "tzl_sld_ela_trigger_flow_mgr.h"

#include <cstdio>
#include <iostream>

#include "nbl_post_error.h"
#include "tzl_lpm_compare.h"
#include "tzl_lpm_counter.h"
#include "tzl_lpm_mux.h"
#include "tzl_lpm_shiftreg.h"

namespace {

// Walks a trigger flow tree as a visitor and builds a netlist that is written out as HDL. The
// entry function turns its handle into a generator and calls run(), which stores the tree, the
// bitstream and the file names and then starts the generation. rtl_body() declares the ports,
// begins the configuration chain at config_in, lets the root accept the visitor and ties the end
// of the chain to config_out. The chain end, the bitstream position and the resource list flag are
// members shared during the walk, so the order of visits matters. A malformed tree is refused by
// an exception plus a flag, after which run() deletes the output file.
const char *const SOURCE = "tzl_sld_ela_trigger_flow_mgr";

// The state codes are 32-bit words.
const int MAX_STATES = 32;

}  // namespace

// The generator's own stamp is written unconditionally, while a library is asked only if its key
// is absent, so entries another generator has already put into a shared map are kept.
void get_tzl_sld_ela_trigger_flow_mgr_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_sld_ela_trigger_flow_mgr"] = TZL_SLD_ELA_TRIGGER_FLOW_MGR_BUILD_STAMP;
    if (!versions.count("tzl_lpm_compare"))
        get_tzl_lpm_compare_version(versions);
    if (!versions.count("tzl_lpm_counter"))
        get_tzl_lpm_counter_version(versions);
    if (!versions.count("tzl_lpm_mux"))
        get_tzl_lpm_mux_version(versions);
    if (!versions.count("tzl_lpm_shiftreg"))
        get_tzl_lpm_shiftreg_version(versions);
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

void tzl_sld_ela_trigger_flow_mgr(void *generator, SCI_FLOW_CONTROL_STATE_MACHINE *state_machine,
                                  const std::string *bitstream, const char *entity_name,
                                  const char *output_directory, const char *hdl_language, const char *device_family)
{
    if (!generator)
        return;
    // The handle is read as an NBL_GENERATOR before it is cast down. The class also has a visitor
    // base, so the address passed in must be that of the generator part.
    auto *self = static_cast<TZL_SLD_ELA_TRIGGER_FLOW_MGR *>(static_cast<NBL_GENERATOR *>(generator));
    self->run(state_machine, bitstream, entity_name, output_directory, hdl_language, device_family);
}

TZL_SLD_ELA_TRIGGER_FLOW_MGR::TZL_SLD_ELA_TRIGGER_FLOW_MGR(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "sld_ela_trigger_flow_mgr", parameters, count), m_flow_control_root(nullptr),
      m_config_chain_end(nullptr), m_bitstream(nullptr), m_config_bit_position(0), m_state_number(0),
      m_branch_index(0), m_op_index(0), m_resource_bit_count(0), m_freeze_resources(false),
      m_in_resource_list(false), m_bus_terminal(nullptr), m_current_driver(nullptr), m_tree_refused(false),
      m_generated(false)
{
    set_primitive();
    set_need_include_header();
    set_instance_basename("sld_ela_trigger_flow_mgr");
}

// Copies the pointers to the tree, the bitstream and the chain, not what they point to. The
// m_generated flag is copied too, so a copy of a used generator also refuses to run.
TZL_SLD_ELA_TRIGGER_FLOW_MGR::TZL_SLD_ELA_TRIGGER_FLOW_MGR(const TZL_SLD_ELA_TRIGGER_FLOW_MGR &other)
    : NBL_GENERATOR(other), SCI_ADVANCED_TRIGGER_VISITOR(other), m_flow_control_root(other.m_flow_control_root),
      m_config_chain_end(other.m_config_chain_end), m_bitstream(other.m_bitstream),
      m_config_bit_position(other.m_config_bit_position), m_state_number(other.m_state_number),
      m_state_name(other.m_state_name), m_branch_index(other.m_branch_index), m_op_index(other.m_op_index),
      m_resource_bit_count(other.m_resource_bit_count), m_freeze_resources(other.m_freeze_resources),
      m_in_resource_list(other.m_in_resource_list), m_bus_terminal(other.m_bus_terminal),
      m_current_driver(other.m_current_driver), m_tree_refused(other.m_tree_refused),
      m_generated(other.m_generated)
{
}

TZL_SLD_ELA_TRIGGER_FLOW_MGR::~TZL_SLD_ELA_TRIGGER_FLOW_MGR() = default;

// Makes a fresh generator under the given parent, not a duplicate: neither parameters nor flow
// state are passed on, only the slice index, array parent and instance name.
void TZL_SLD_ELA_TRIGGER_FLOW_MGR::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    TZL_SLD_ELA_TRIGGER_FLOW_MGR *copy = new TZL_SLD_ELA_TRIGGER_FLOW_MGR(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_SLD_ELA_TRIGGER_FLOW_MGR::get_version(NBL_VERSION_MAP &versions)
{
    get_tzl_sld_ela_trigger_flow_mgr_version(versions);
}

// The four library generators are temporaries without a parent, needed only while
// tell_inheritable() looks at them.
void TZL_SLD_ELA_TRIGGER_FLOW_MGR::get_inheritable()
{
    TZL_LPM_COMPARE compare(nullptr, nullptr, 0);
    tell_inheritable(compare);
    TZL_LPM_COUNTER counter(nullptr, nullptr, 0);
    tell_inheritable(counter);
    TZL_LPM_MUX mux(nullptr, nullptr, 0);
    tell_inheritable(mux);
    TZL_LPM_SHIFTREG shiftreg(nullptr, nullptr, 0);
    tell_inheritable(shiftreg);
}

void TZL_SLD_ELA_TRIGGER_FLOW_MGR::set_top_level_entity_name(const char *entity_name, const char *output_directory,
                                                             const char *hdl_language)
{
    // Applied before the file name is looked at, so the language changes even when a file is
    // already set. A null language keeps the current one.
    if (hdl_language)
        parameter_string("TZL_HDL_LANGUAGE") = hdl_language;
    reset_primitive_state();
    nbl_assert_check(entity_name != nullptr, __LINE__, SOURCE);
    nbl_assert_check(output_directory != nullptr, __LINE__, SOURCE);
    if (!entity_name || !output_directory)
        return;
    NBL_PARAMETER_STRING &file = parameter_string("TZL_FILE");
    // A file name that is already set wins, and the directory passed in is then ignored as well.
    if (file.is_used())
        return;
    file = entity_name;
    if (*output_directory)
        parameter_string("TZL_OUTPUT_DIRECTORY") = output_directory;
}

void TZL_SLD_ELA_TRIGGER_FLOW_MGR::run(SCI_FLOW_CONTROL_STATE_MACHINE *root, const std::string *bitstream,
                                       const char *entity_name, const char *output_directory,
                                       const char *hdl_language, const char *device_family)
{
    // The framework keeps the netlist of the first generation, and the
    // state numbering runs on: a second flow needs a new generator.
    if (m_generated) {
        nbl_post_error(*this, "The trigger flow manager generates one flow per generator; create a new "
                              "generator for another flow/ETZL_SLD_ELA_TRIGGER_FLOW_MGR_SECOND_GENERATION");
        return;
    }
    // Set before anything can fail, so a run that stops for a missing name or a refused tree uses
    // up the generator too.
    m_generated = true;
    // The family is one value: a comma in it starts no other assignment.
    if (device_family)
        assign_value_to_parameter("DEVICE_FAMILY", device_family);
    set_root(root);
    set_bitstream(bitstream);
    set_top_level_entity_name(entity_name, output_directory, hdl_language);
    // Without both names there is nothing to write to.
    if (!entity_name || !output_directory)
        return;
    // The flag, not the exception, tells run() about a refusal: tree_error() sets it before it
    // throws, and it is read once generate_subdesign() has come back.
    m_tree_refused = false;
    generate_subdesign(std::cout);
    std::cout.flush();
    // A refused flow leaves no half-written module behind.
    if (m_tree_refused) {
        const char *file = get_file_name();
        if (file && *file)
            std::remove(file);
    }
}

// Never returns, so callers such as input_of() can go on as if the condition held. The thrown
// value is a bool, which a handler must catch as such.
void TZL_SLD_ELA_TRIGGER_FLOW_MGR::tree_error(const char *text)
{
    m_tree_refused = true;
    generator_error(std::string(text), nullptr, nullptr);
    throw false;
}

// The port must already exist: rtl_body() creates config_in before it asks for it here.
NBL_PORT &TZL_SLD_ELA_TRIGGER_FLOW_MGR::port_named(const char *name)
{
    NBL_PORT *port = get_port_object(name);
    nbl_assert_check(port != nullptr, __LINE__, SOURCE);
    return *port;
}

// State 0 is all zeros; any other state sets its own bit and bit 0, so state 1 gives binary 11 and
// state 3 gives 1001. The current_state output shows the same code with bit 0 inverted: states 0,
// 1 and 2 appear as 001, 010 and 100. The argument must stay below 32, the width of the word being
// shifted, which the limit on the state count ensures for valid state numbers.
std::uint32_t TZL_SLD_ELA_TRIGGER_FLOW_MGR::encode_state(int s)
{
    if (s <= 0)
        return 0;
    return (std::uint32_t(1) << s) | 1u;
}

void TZL_SLD_ELA_TRIGGER_FLOW_MGR::rtl_body(std::ostream &out)
{
    // Bitstream characters are taken by position, so the count has to start from 0 before the
    // walk.
    m_config_bit_position = 0;
    if (m_flow_control_root) {
        SCI_FLOW_CONTROL_STATE_MACHINE *root = m_flow_control_root;
        if (root->get_type() != SCI_TTYPE_STATE_MACHINE)
            tree_error("m_flow_control_root->get_type() == SCI_TTYPE_STATE_MACHINE");
        // State codes are 32-bit words: refused before anything is built.
        nbl_assert_check(root->get_state_count() <= MAX_STATES, __LINE__, SOURCE);
        // Must be settled before root->accept() below, because the flag is there for the visits to
        // read.
        m_freeze_resources = !root->is_state_based_start_stop_qualifier();

        for (const char *name : {"acq_clk", "reset", "start_acq"})
            (new NBL_PORT_INPUT(this, name, 0))->set_port_used();
        (new NBL_PORT_INPUT(this, "condition_met", root->get_condition_input_width()))->set_port_used();
        for (const char *name : {"start_store", "stop_store", "segment_trigger", "final_trigger",
                                 "use_post_fill_count"})
            new NBL_PORT_OUTPUT(this, name, 0);
        // A flow without a post-fill count still gets a one-bit port, so the port list is the same
        // for each flow.
        int d = root->get_post_fill_count_width();
        new NBL_PORT_OUTPUT(this, "post_fill_count", d > 0 ? d : 1);
        new NBL_PORT_OUTPUT(this, "current_state", root->get_state_count());
        for (const char *name : {"config_clk", "config_enable", "config_in"})
            (new NBL_PORT_INPUT(this, name, 0))->set_port_used();

        // Head of the configuration chain. Visits that add settings move m_config_chain_end
        // forward; if none does, config_out simply repeats config_in.
        NBL_WIRE *config_in_int = new NBL_WIRE(this, "config_in_int", 0);
        *config_in_int = port_named("config_in");
        m_config_chain_end = config_in_int;
        root->accept(*this);
        // Created after the walk, since only then does m_config_chain_end point to the last
        // element of the chain.
        NBL_PORT_OUTPUT *config_out = new NBL_PORT_OUTPUT(this, "config_out", 0);
        *config_out = *m_config_chain_end;
    }
    // Also reached without a tree, in which case none of the ports above have been declared.
    dump_hdl(out);
}

SCI_ADVANCED_TRIGGER_BASE *TZL_SLD_ELA_TRIGGER_FLOW_MGR::input_of(SCI_ADVANCED_TRIGGER_BASE *node, int index)
{
    SCI_ADVANCED_TRIGGER_BASE *child = node->get_input_connection_at(index);
    if (!child)
        tree_error("node->get_input_connection_at(index) != NULL");
    return child;
}

// The visits return void pointers, so one whose result is used as an operand must return exactly
// an NBL_PORT pointer. A pointer to another base of the same object would be misread by the cast.
NBL_PORT &TZL_SLD_ELA_TRIGGER_FLOW_MGR::evaluate(SCI_ADVANCED_TRIGGER_BASE *node, int index)
{
    void *result = input_of(node, index)->accept(*this);
    // An operand that yields nothing (a resource condition of the resource
    // list) cannot drive logic.
    nbl_assert_check(result != nullptr, __LINE__, SOURCE);
    return *static_cast<NBL_PORT *>(result);
}

// Visits the inputs in index order and drops their results, so it suits nodes that act through
// members. The order also fixes which bitstream characters a child gets: changing it would shift
// the settings of the children that follow.
void TZL_SLD_ELA_TRIGGER_FLOW_MGR::traverse_children(SCI_ADVANCED_TRIGGER_BASE *node)
{
    for (int i = 0; i < node->get_num_inputs(); ++i)
        input_of(node, i)->accept(*this);
}

void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(SCI_FLOW_CONTROL_ACTION_LIST *node)
{
    traverse_children(node);
    return nullptr;
}

void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(SCI_FLOW_CONTROL_RESOURCE_LIST *node)
{
    // Lets the visits below tell a resource being declared from one used as an operand. If a child
    // throws, the flag stays set, which has no effect because the generator takes no second flow.
    m_in_resource_list = true;
    traverse_children(node);
    m_in_resource_list = false;
    return nullptr;
}

// The line comes from the caller, so the report points to the refused class and not to this
// function.
void TZL_SLD_ELA_TRIGGER_FLOW_MGR::unsupported(int line) { nbl_assert_check(false, line, SOURCE); }

// Branches are read by their state body; the other kinds belong to the
// trigger level.
#define TZL_TRIGGER_FLOW_MGR_REFUSES(CLASS)                                                                  \
    void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(CLASS *)                                                      \
    {                                                                                                       \
        unsupported(__LINE__);                                                                              \
        return nullptr;                                                                                     \
    }

// One use per line: inside a macro __LINE__ is the line of the use, so two on one line could not
// be told apart in the report. Each use expands to a whole function definition and takes no
// semicolon.
TZL_TRIGGER_FLOW_MGR_REFUSES(SCI_FLOW_CONTROL_BRANCH)
TZL_TRIGGER_FLOW_MGR_REFUSES(SCI_ADVANCED_TRIGGER_EVENT_COUNTER)
TZL_TRIGGER_FLOW_MGR_REFUSES(SCI_ADVANCED_TRIGGER_IMBPM)
TZL_TRIGGER_FLOW_MGR_REFUSES(SCI_ADVANCED_TRIGGER_MBPM)
TZL_TRIGGER_FLOW_MGR_REFUSES(SCI_ADVANCED_TRIGGER_CONCATENATE)
TZL_TRIGGER_FLOW_MGR_REFUSES(SCI_ADVANCED_TRIGGER_INPUT_WIRE)
TZL_TRIGGER_FLOW_MGR_REFUSES(SCI_ADVANCED_TRIGGER_OUTPUT)
TZL_TRIGGER_FLOW_MGR_REFUSES(SCI_ADVANCED_TRIGGER_SHIFT)
TZL_TRIGGER_FLOW_MGR_REFUSES(SCI_ADVANCED_TRIGGER_BITWISE)
