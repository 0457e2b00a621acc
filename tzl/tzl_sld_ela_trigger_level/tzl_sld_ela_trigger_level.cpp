// Trigger-level generator: construction, the entry point, the module ports,
// the configuration chain, the delay chains and the nodes it refuses.
#include "tzl_sld_ela_trigger_level.h"

#include <cstdio>
#include <iostream>

#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_post_error.h"
#include "nbl_primitive.h"
#include "nbl_range.h"

namespace {

const char *const SOURCE = "tzl_sld_ela_trigger_level";

}  // namespace

void get_tzl_sld_ela_trigger_level_version(NBL_VERSION_MAP &versions)
{
    versions["tzl_sld_ela_trigger_level"] = TZL_SLD_ELA_TRIGGER_LEVEL_BUILD_STAMP;
    // Adds the base library's entry only once, however many generators report into the same map.
    if (!versions.count("tzl_nbl"))
        get_tzl_nbl_version(versions);
}

void tzl_run_sld_ela_trigger_level(void *generator, SCI_ADVANCED_TRIGGER_BASE *root, const std::string *bitstream,
                                   const char *entity_name, const char *output_directory)
{
    if (!generator)
        return;
    // The class has a second base, the visitor, so the untyped pointer must be turned back into
    // the NBL_GENERATOR it was made from before the step down to this class. Callers must pass it
    // as an NBL_GENERATOR pointer.
    auto *self = static_cast<TZL_SLD_ELA_TRIGGER_LEVEL *>(static_cast<NBL_GENERATOR *>(generator));
    self->run(root, bitstream, entity_name, output_directory);
}

TZL_SLD_ELA_TRIGGER_LEVEL::TZL_SLD_ELA_TRIGGER_LEVEL(NBL_GENERATOR *parent, const char *parameters, int count)
    : NBL_GENERATOR(parent, "twl", parameters, count), m_trigger(this, "trigger", 0), m_config_chain_end(nullptr),
      m_input_suffix("input_"), m_output_suffix("output_"), m_dff_suffix("dff_"), m_advanced_trigger_root(nullptr),
      m_bitstream(nullptr), m_config_bit_position(0), m_tree_refused(false)
{
    set_primitive();
    set_need_include_header();
    set_instance_basename("twl");
}

// Copies the tree and bitstream pointers, not what they point to, so both generators then read the
// same tree and bitstream.
TZL_SLD_ELA_TRIGGER_LEVEL::TZL_SLD_ELA_TRIGGER_LEVEL(const TZL_SLD_ELA_TRIGGER_LEVEL &other)
    : NBL_GENERATOR(other), SCI_ADVANCED_TRIGGER_VISITOR(other), m_trigger(other.m_trigger),
      m_config_chain_end(other.m_config_chain_end), m_input_suffix(other.m_input_suffix),
      m_output_suffix(other.m_output_suffix), m_dff_suffix(other.m_dff_suffix),
      m_advanced_trigger_root(other.m_advanced_trigger_root), m_bitstream(other.m_bitstream),
      m_config_bit_position(other.m_config_bit_position), m_tree_refused(other.m_tree_refused)
{
}

TZL_SLD_ELA_TRIGGER_LEVEL::~TZL_SLD_ELA_TRIGGER_LEVEL() = default;

void TZL_SLD_ELA_TRIGGER_LEVEL::create_self_copy(NBL_GENERATOR *parent, int index, std::string name)
{
    // Built by the ordinary constructor, not the copy constructor, so the new instance starts with
    // no tree, no bitstream and chain position 0.
    TZL_SLD_ELA_TRIGGER_LEVEL *copy = new TZL_SLD_ELA_TRIGGER_LEVEL(parent, nullptr, 0);
    copy->set_slice_index(index);
    copy->set_array_parent(parent);
    copy->set_instance_name(name);
}

void TZL_SLD_ELA_TRIGGER_LEVEL::get_version(NBL_VERSION_MAP &versions)
{
    get_tzl_sld_ela_trigger_level_version(versions);
}

void TZL_SLD_ELA_TRIGGER_LEVEL::set_top_level_entity_name(const char *entity_name, const char *output_directory)
{
    parameter_string("TZL_HDL_LANGUAGE") = "Verilog";
    reset_primitive_state();
    nbl_assert_check(entity_name != nullptr, 1334, SOURCE);
    nbl_assert_check(output_directory != nullptr, 1335, SOURCE);
    if (!entity_name || !output_directory)
        return;
    // A file name that is already set wins, and the output directory is then left alone as well.
    NBL_PARAMETER_STRING &file = parameter_string("TZL_FILE");
    if (file.is_used())
        return;
    file = entity_name;
    // An empty directory name leaves the parameter as it was.
    if (*output_directory)
        parameter_string("TZL_OUTPUT_DIRECTORY") = output_directory;
}

// Stores the inputs first, because rtl_body reads them from the members during generate_subdesign.
// root and bitstream are kept as given, so both must outlive the call.
void TZL_SLD_ELA_TRIGGER_LEVEL::run(SCI_ADVANCED_TRIGGER_BASE *root, const std::string *bitstream,
                                    const char *entity_name, const char *output_directory)
{
    set_bitstream(bitstream);
    set_data(root);
    set_top_level_entity_name(entity_name, output_directory);
    // Without both names there is nothing to write to.
    if (!entity_name || !output_directory)
        return;
    // Reset for each run, so that an earlier refusal cannot delete the file of this one.
    m_tree_refused = false;
    generate_subdesign(std::cout);
    std::cout.flush();
    // A refused tree leaves no half-written module behind.
    if (m_tree_refused) {
        const char *file = get_file_name();
        if (file && *file)
            std::remove(file);
    }
}

void TZL_SLD_ELA_TRIGGER_LEVEL::tree_error(const char *text)
{
    // Set before the error is reported and thrown, since run looks at the flag afterwards to
    // decide whether the file goes.
    m_tree_refused = true;
    generator_error(std::string(text), nullptr, nullptr);
    throw false;
}

void TZL_SLD_ELA_TRIGGER_LEVEL::rtl_body(std::ostream &out)
{
    // Positions count from 0 within one module, so both chain members start afresh before the tree
    // is visited.
    m_config_bit_position = 0;
    m_config_chain_end = nullptr;
    // The module always shows its trigger, driven or not.
    m_trigger.set_port_used();
    if (m_advanced_trigger_root) {
        if (m_advanced_trigger_root->get_type() == SCI_TTYPE_OUTPUT) {
            auto *root = static_cast<SCI_ADVANCED_TRIGGER_OUTPUT *>(m_advanced_trigger_root);
            const char *const scalars[] = {"tck", "acq_clk", "setup_ena", "clrn", "trigger_level_ena", "reset_all",
                                           "setup_bit_in"};
            // The ports have to exist before the tree is visited, because the helpers look up tck,
            // setup_ena, reset_all and acq_clk by name.
            NBL_PORT_INPUT *data_in = new NBL_PORT_INPUT(this, "data_in", root->get_data_port_width());
            data_in->set_port_used();
            for (const char *name : scalars)
                (new NBL_PORT_INPUT(this, name, 0))->set_port_used();
            // The chain begins at the input pin. Each shift register made during the visit moves
            // this end on, so setup_bit_out can be joined only after accept. A tree without
            // settings connects setup_bit_in straight to setup_bit_out.
            m_config_chain_end = get_port_object("setup_bit_in");
            m_trigger = *static_cast<NBL_PORT *>(root->accept(*this));
            NBL_PORT_OUTPUT *setup_bit_out = new NBL_PORT_OUTPUT(this, "setup_bit_out", 0);
            *setup_bit_out = *m_config_chain_end;
        } else {
            // Only an output node can be the root: the module would have no
            // chain to show.
            nbl_post_error(*this, "The root of the advanced trigger condition is not an output "
                                  "node/ETZL_SLD_ELA_TRIGGER_LEVEL_ROOT_IS_NOT_OUTPUT");
        }
    }
    // Also reached without a root; trigger is then the only port this method has marked.
    dump_hdl(out);
}

// Finds a port that was made earlier; it does not create one, so a name asked for too early trips
// the check.
NBL_PORT &TZL_SLD_ELA_TRIGGER_LEVEL::port_named(const char *name)
{
    NBL_PORT *port = get_port_object(name);
    nbl_assert_check(port != nullptr, 143, SOURCE);
    return *port;
}

NBL_WIRE *TZL_SLD_ELA_TRIGGER_LEVEL::new_wire(const std::string &name, int width)
{
    return new NBL_WIRE(this, name, width);
}

const char *TZL_SLD_ELA_TRIGGER_LEVEL::kind_of(SCI_ADVANCED_TRIGGER_BASE *node)
{
    // Indexed by the node type code, so the order must follow the type values: 0 gives "logical"
    // and 14 "state machine". Codes outside the table give "unknown".
    static const char *const kinds[] = {"logical",       "bitwise",      "unary",          "shift",
                                        "comparison",    "output",       "wire",           "constant",
                                        "variable",      "concatenation", "pattern match", "incremental pattern match",
                                        "event counter", "flow control", "state machine"};
    const int type = node->get_type();
    return type >= 0 && type < static_cast<int>(sizeof(kinds) / sizeof(kinds[0])) ? kinds[type] : "unknown";
}

SCI_ADVANCED_TRIGGER_BASE *TZL_SLD_ELA_TRIGGER_LEVEL::input_of(SCI_ADVANCED_TRIGGER_BASE *node, int index)
{
    SCI_ADVANCED_TRIGGER_BASE *child = node->get_input_connection_at(index);
    // A missing input would leave the port it feeds undriven.
    if (!child)
        refuse_node("The %1!s! node %2!s! has no operand %3!d!, but it takes one there"
                    "/ETZL_SLD_ELA_TRIGGER_LEVEL_OPERAND_MISSING",
                    kind_of(node), node->get_name().c_str(), index);
    return child;
}

// Visits operand index and gives back the port that carries its result. The void pointer is cast
// straight to NBL_PORT, so a visit must return exactly that pointer type and not one to a derived
// class.
NBL_PORT &TZL_SLD_ELA_TRIGGER_LEVEL::evaluate(SCI_ADVANCED_TRIGGER_BASE *node, int index)
{
    void *result = input_of(node, index)->accept(*this);
    nbl_assert_check(result != nullptr, 169, SOURCE);
    return *static_cast<NBL_PORT *>(result);
}

// Adds a register of width bits to the end of the configuration chain, so the order of calls is
// the order of the chain. It shifts right, so bits enter at the top: with width 3, q[2] is nearest
// setup_bit_in and q[0] feeds the next register. reset_all clears it to zeros, and adjusted turns
// those into the default settings.
NBL_PORT *TZL_SLD_ELA_TRIGGER_LEVEL::create_config_shiftreg(int width)
{
    NBL_PRIMITIVE *reg = new NBL_PRIMITIVE(this, "lpm_shiftreg", "", 0);
    reg->set_instance_basename("config_shiftreg_");
    *reg->add_integer_parameter_to_primitive("lpm_width") = width;
    *reg->add_string_parameter_to_primitive("lpm_direction") = "RIGHT";
    *reg->add_input_port_to_primitive("clock", 0, 0) = port_named("tck");
    *reg->add_input_port_to_primitive("enable", 0, 0) = port_named("setup_ena");
    *reg->add_input_port_to_primitive("aclr", 0, 0) = port_named("reset_all");
    *reg->add_input_port_to_primitive("shiftin", 0, 0) = *m_config_chain_end;
    // Moved only after shiftin has been joined to the old end; the other way round the register
    // would feed itself.
    m_config_chain_end = reg->add_output_port_to_primitive("shiftout", 0, 0);
    return reg->add_output_port_to_primitive("q", width, 0);
}

// Uses up one position per call, inverted or not, so it must be called once for each chain bit and
// in chain order. With the bitstream "010" only the second call inverts. A missing or short
// bitstream leaves the bit as it is.
NBL_PORT &TZL_SLD_ELA_TRIGGER_LEVEL::adjusted(NBL_PORT &bit)
{
    std::uint32_t position = m_config_bit_position++;
    bool invert = m_bitstream && position < m_bitstream->size() && (*m_bitstream)[position] == '1';
    return invert ? static_cast<NBL_PORT &>(!bit) : bit;
}

// Passes source through delay flip-flops on acq_clk, the acquisition side, while the settings
// shift on tck. A delay of 2 makes three wires and two flip-flops; 0 makes one wire that follows
// source directly.
NBL_WIRE *TZL_SLD_ELA_TRIGGER_LEVEL::create_delay_chain(NBL_WIRE *source, const char *name, int delay, int width)
{
    NBL_WIRE *current = new_wire(generate_wire_name(name, m_dff_suffix), width);
    *current = *source;
    for (int stage = 0; stage < delay; ++stage) {
        NBL_DFFE *flop = new NBL_DFFE(this, width);
        flop->set_instance_basename(name);
        flop->clk = port_named("acq_clk");
        flop->d = *current;
        NBL_WIRE *next = new_wire(generate_wire_name(name, m_dff_suffix), width);
        *next = flop->q;
        // The next flip-flop takes its input from this stage; without the step all of them would
        // sample the same wire.
        current = next;
    }
    return current;
}

// The flow-control nodes belong to the trigger flow manager.
#define TZL_TRIGGER_LEVEL_REFUSES(CLASS)                                                                    \
    void *TZL_SLD_ELA_TRIGGER_LEVEL::visit(CLASS *) { tree_error("Invalid visiting object"); }

// These bodies need no return value because tree_error leaves by a throw. It also marks the tree
// as refused, which makes run delete the output file.
TZL_TRIGGER_LEVEL_REFUSES(SCI_FLOW_CONTROL_RESOURCE_CONDITION)
TZL_TRIGGER_LEVEL_REFUSES(SCI_FLOW_CONTROL_RESOURCE_FLAG)
TZL_TRIGGER_LEVEL_REFUSES(SCI_FLOW_CONTROL_RESOURCE_COUNTER)
TZL_TRIGGER_LEVEL_REFUSES(SCI_FLOW_CONTROL_RESOURCE_LIST)
TZL_TRIGGER_LEVEL_REFUSES(SCI_FLOW_CONTROL_ACTION_STORE)
TZL_TRIGGER_LEVEL_REFUSES(SCI_FLOW_CONTROL_ACTION_TRANSITION)
TZL_TRIGGER_LEVEL_REFUSES(SCI_FLOW_CONTROL_ACTION_TRIGGER)
TZL_TRIGGER_LEVEL_REFUSES(SCI_FLOW_CONTROL_ACTION_FLAG)
TZL_TRIGGER_LEVEL_REFUSES(SCI_FLOW_CONTROL_ACTION_COUNTER)
TZL_TRIGGER_LEVEL_REFUSES(SCI_FLOW_CONTROL_ACTION_LIST)
TZL_TRIGGER_LEVEL_REFUSES(SCI_FLOW_CONTROL_CONDITION)
TZL_TRIGGER_LEVEL_REFUSES(SCI_FLOW_CONTROL_BRANCH)
TZL_TRIGGER_LEVEL_REFUSES(SCI_FLOW_CONTROL_STATE_BODY)
TZL_TRIGGER_LEVEL_REFUSES(SCI_FLOW_CONTROL_STATE_MACHINE)
