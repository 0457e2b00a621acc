// The state machine of the trigger flow: the start state, the state bodies
// with their prioritised branches, the transition, trigger and store
// actions, and the counter and flag resources with their actions, the
// configuration registers and the current resource value.
#include <string>
#include <vector>

#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_shiftreg.h"
#include "tzl_sld_ela_trigger_flow_mgr.h"

namespace {

// Identifies this source in nbl_assert_check messages.
const char *const STATE_SOURCE = "tzl_sld_ela_trigger_flow_mgr_state";

using BUS = TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS;
using DRIVER = TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER;

// The text must match the first conversion and the integers the next ones; a format with fewer
// conversions leaves the extra integers unused. Results longer than 511 characters are cut, which
// could make two long names equal.
std::string format_text(const char *format, const char *text, int first = 0, int second = 0)
{
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), format, text, first, second);
    return buffer;
}

std::string format_number(const char *format, int number)
{
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), format, number);
    return buffer;
}

}  // namespace

// Depends on m_state_name and m_branch_index, which the state body sets, so it gives useful names
// only while a state body is being visited.
std::string TZL_SLD_ELA_TRIGGER_FLOW_MGR::state_text(const char *format) const
{
    return format_text(format, m_state_name.c_str(), m_branch_index);
}

// Adds a third part to the name, such as an operator number or a counter or flag index, to tell
// several objects of one branch apart.
std::string TZL_SLD_ELA_TRIGGER_FLOW_MGR::branch_text(const char *format, int number) const
{
    return format_text(format, m_state_name.c_str(), m_branch_index, number);
}

// --- state machine and state bodies ----------------------------------------------

void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(SCI_FLOW_CONTROL_STATE_MACHINE *node)
{
    // The tree has one input per state, with the resource list standing in the place of the start
    // state. Two is the minimum: the start state and one state body.
    int a = node->get_state_count();
    if (!(node->get_num_inputs() == a && a >= 2))
        tree_error("node->get_num_inputs() == node->get_state_count() && node->get_state_count() >= 2");
    // Slot 0 is the start state and slot i the body at input i. combine_state_buses gets the plain
    // array, so its order must agree with the state numbers.
    std::vector<BUS *> buses(static_cast<size_t>(a), nullptr);
    NBL_WIRE *start_condition = new NBL_WIRE(this, "start_state_condition", a);

    int b = node->get_counter_resource_count();
    // Created before any visit, because the visits take drivers, buses, counter outputs and flag
    // outputs from it.
    m_bus_terminal = new TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_TERMINAL(this, a, b, node->get_flag_resource_count(),
                                                                       node->get_post_fill_count_width());
    // Actions are written to whatever m_current_driver points at. It must stay on this driver
    // while the resource list is visited, since the flags put their initial values there.
    m_current_driver = m_bus_terminal->create_driver("state_driver_start_state");
    // start_acq drives the two low bits of the next state while the machine is in its start state.
    // With five states, bits 4 to 2 are tied to 0 below; with two there are no higher bits and the
    // range would be reversed.
    start_condition->range(1, 0) = port_named("start_acq");
    if (a > 2)
        start_condition->range(a - 1, 2) = 0;
    m_current_driver->set_next_state(*start_condition);
    // Code 4 is the one that a reset action uses, so counters are reset from the start state.
    for (int i = 0; i < b; ++i)
        m_current_driver->set_counter_action(i, 4);
    // Input 0 is the resource list. Visiting it creates the registers for initial values, which
    // therefore come before those of the state bodies on the configuration chain.
    input_of(node, 0)->accept(*this);
    // A counter without a declaration would have no initial value and no
    // value to show.
    for (int i = 0; i < b; ++i)
        nbl_assert_check(m_bus_terminal->counter_connected(i), __LINE__, STATE_SOURCE);
    m_current_driver->complete_from_state_register();
    buses[0] = m_current_driver;
    // Has to follow the resource list, which adds up m_resource_bit_count and connects the
    // counters that this output reads.
    create_current_resource_value_output();
    // Bodies are visited in input order, which sets both their state numbers and the order of
    // their configuration registers.
    for (int i = 1; i < node->get_num_inputs(); ++i)
        buses[static_cast<size_t>(i)] = static_cast<BUS *>(input_of(node, i)->accept(*this));
    m_bus_terminal->combine_state_buses(buses.data());
    return nullptr;
}

void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(SCI_FLOW_CONTROL_STATE_BODY *node)
{
    // Advanced before use, so the first body gets the number after the start state's. A transition
    // adds 1 to its target index for the same reason.
    m_state_number += 1;
    m_state_name = node->get_name();
    // Branch and operator numbers restart with each state; names stay apart because they contain
    // the state name.
    m_branch_index = 0;
    m_op_index = 0;
    int n = node->get_num_inputs();
    // A state without branches has no action word.
    nbl_assert_check(n >= 1, __LINE__, STATE_SOURCE);
    for (int i = 0; i < n; ++i) {
        SCI_ADVANCED_TRIGGER_BASE *branch = input_of(node, i);
        // Two inputs are a condition followed by its actions, one input is actions alone.
        int inputs = branch->get_num_inputs();
        if (inputs != 2 && inputs != 1)
            tree_error("node->get_input_connection_at(i)->get_num_inputs() == 1");
        // Only the last branch may be unconditional: an earlier one would
        // have no select in the priority chain.
        nbl_assert_check(inputs == 2 || i == n - 1, __LINE__, STATE_SOURCE);
    }
    // When the last branch has a condition, one more word is needed for the case that no condition
    // holds. Two conditional branches thus give three words, the third without actions and
    // completed with the state's own code.
    bool last_unconditional = input_of(node, n - 1)->get_num_inputs() == 1;
    int k_words = last_unconditional ? n : n + 1;
    std::uint32_t own_code = encode_state(m_state_number);

    std::vector<DRIVER *> words;
    for (int k = 0; k < k_words; ++k)
        words.push_back(m_bus_terminal->create_driver(format_text("bus_driver_state_%s_branch_%d",
                                                                  m_state_name.c_str(), k)));
    // Reached only for a single unconditional branch, where there is nothing to select and so no
    // mux.
    if (k_words == 1) {
        m_current_driver = words[0];
        input_of(input_of(node, 0), 0)->accept(*this);
        words[0]->complete_with_state(own_code);
        return words[0];
    }
    // The entry of the last word stays null. That is harmless to the mux loop, which starts at
    // k_words - 2 and so reads conditions of conditional branches only.
    std::vector<NBL_PORT *> conditions(static_cast<size_t>(k_words), nullptr);
    for (int j = 0; j < k_words; ++j) {
        // Set before the branch is visited, because the action visits write to the current driver.
        // The condition is evaluated before the actions, which puts its registers first on the
        // chain.
        m_current_driver = words[static_cast<size_t>(j)];
        if (j < n) {
            SCI_ADVANCED_TRIGGER_BASE *branch = input_of(node, j);
            if (branch->get_num_inputs() == 2) {
                conditions[static_cast<size_t>(j)] = &evaluate(branch, 0);
                input_of(branch, 1)->accept(*this);
            } else {
                input_of(branch, 0)->accept(*this);
            }
        }
        m_current_driver->complete_with_state(own_code);
        m_branch_index += 1;
    }
    // Built from the back so that branch 0 ends up outermost and wins. With three words, the first
    // mux chooses between words 1 and 2 by condition 1, and the next between word 0 and that
    // result by condition 0. If both conditions hold, word 0 is taken.
    BUS *v = words[static_cast<size_t>(k_words - 1)];
    for (int i = k_words - 2; i >= 0; --i) {
        BUS *chosen = m_bus_terminal->create_bus(
            format_text("bus_mux_state_%s_branch_%d_%d_out", m_state_name.c_str(), i, i + 1));
        chosen->drive_by_mux(format_text("bus_mux_state_%s_branch_%d_%d", m_state_name.c_str(), i, i + 1),
                             *conditions[static_cast<size_t>(i)], *words[static_cast<size_t>(i)], *v);
        v = chosen;
    }
    return v;
}

void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(SCI_FLOW_CONTROL_ACTION_TRANSITION *node)
{
    // Tested for both kinds of transition, so a configurable one needs a valid index too although
    // its register supplies the target.
    int index = node->get_state_index();
    if (index < 0)
        tree_error("Invalid state transition");
    if (node->is_configurable_state_transition()) {
        NBL_WIRE *reg = create_config_shiftreg(state_text("config_state_%s_branch_%d_state_transition"),
                                               m_flow_control_root->get_state_count());
        m_current_driver->set_next_state(*reg);
    } else {
        // A target past the last state is refused like the other broken
        // references: its code would not fit the state register.
        nbl_assert_check(index + 1 < m_flow_control_root->get_state_count(), __LINE__, STATE_SOURCE);
        // Index 0 is the first state body, but the first code belongs to the start state, hence
        // the added 1. With four states, index 2 becomes state 3 and is the highest accepted.
        m_current_driver->set_next_state(encode_state(index + 1));
    }
    return nullptr;
}

void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(SCI_FLOW_CONTROL_ACTION_TRIGGER *node)
{
    if (node->is_snap_segment_option())
        m_current_driver->set_segment_trigger(true);
    else
        m_current_driver->set_final_trigger(true);
    // A negative count means that the trigger brings no post-fill count. Returning here also keeps
    // a configurable action from adding a register to the chain.
    if (node->get_post_fill_count() < 0)
        return nullptr;
    if (node->is_configurable_action()) {
        NBL_WIRE *reg = create_config_shiftreg(state_text("config_state_%s_branch_%d_post_fill"),
                                               m_flow_control_root->get_post_fill_count_width());
        m_current_driver->set_post_fill_count(true, reg);
    } else {
        // A count that its field cannot hold would be cut to its low bits.
        const int count = node->get_post_fill_count();
        const int width = m_flow_control_root->get_post_fill_count_width();
        // With 4 bits the limit is 1 << 4 = 16, so 15 passes and 16 is refused. The test on 31
        // avoids shifting into the sign bit of an int; a non-negative int fits such a field
        // anyway.
        if (width < 1 || (width < 31 && count >= (1 << width)))
            refuse_value("The post-fill count of state %1!s! branch %2!d! is %3!d!, but the post-fill count field "
                         "holds %4!d! bits/ETZL_SLD_ELA_TRIGGER_FLOW_MGR_POST_FILL_COUNT_TOO_WIDE",
                         m_state_name.c_str(), m_branch_index, count, width < 0 ? 0 : width);
        m_current_driver->set_post_fill_count(true, count);
    }
    return nullptr;
}

void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(SCI_FLOW_CONTROL_ACTION_STORE *node)
{
    if (node->is_start_store_type())
        m_current_driver->set_start_store(true);
    else
        m_current_driver->set_stop_store(true);
    return nullptr;
}

// --- resources --------------------------------------------------------------

NBL_WIRE *TZL_SLD_ELA_TRIGGER_FLOW_MGR::create_config_shiftreg(const std::string &name, int width)
{
    // A register without bits holds no value.
    nbl_assert_check(width >= 1, __LINE__, STATE_SOURCE);
    // Registers form one serial chain in the order of the calls to this method. Adding, dropping
    // or reordering a call moves the bitstream positions of the registers that follow.
    TZL_LPM_SHIFTREG *reg = new TZL_LPM_SHIFTREG(this, nullptr, 0);
    reg->set_subdesign_instance_name(name, false);
    reg->LPM_WIDTH = width;
    reg->LPM_DIRECTION = "RIGHT";
    reg->clock = port_named("config_clk");
    reg->enable = port_named("config_enable");
    reg->aclr = port_named("reset");
    // Takes the previous end of the chain; the new shiftout becomes the end further down, so
    // reading the old end must come first.
    reg->shiftin = *m_config_chain_end;
    NBL_WIRE *shiftout = new NBL_WIRE(this, name + "_shiftout", 0);
    *shiftout = reg->shiftout;
    m_config_chain_end = shiftout;
    NBL_WIRE *out = new NBL_WIRE(this, name + "_out", width);
    // Bitstream characters are taken from the highest bit down. A 3-bit register starting at
    // position 5 uses character 5 for bit 2, 6 for bit 1 and 7 for bit 0.
    for (int i = width - 1; i >= 0; --i) {
        std::int32_t p = m_config_bit_position;
        // The reset clears the register to 0, so inverting the output where the bitstream has '1'
        // makes the configuration read as the bitstream before anything is shifted in. A null
        // bitstream, a position past its end or another character leaves the bit as it is.
        bool invert = m_bitstream && p >= 0 && static_cast<size_t>(p) < m_bitstream->size() && (*m_bitstream)[p] == '1';
        if (invert)
            (*out)[i] = !reg->q[i];
        else
            (*out)[i] = reg->q[i];
        // Advances even without a bitstream, so the position stays the total width of the
        // registers made so far.
        m_config_bit_position += 1;
    }
    return out;
}

void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(SCI_FLOW_CONTROL_RESOURCE_COUNTER *node)
{
    int index = node->get_index();
    if (index < 0 || index >= m_flow_control_root->get_counter_resource_count())
        tree_error("Counter reference is not valid");
    // The same node kind plays two roles: in the resource list it declares the counter, within a
    // condition it reads the counter's value.
    if (m_in_resource_list) {
        int width = node->get_output_width();
        // A counter without bits counts nothing and its register holds nothing.
        if (width < 1)
            refuse_value("The counter node %1!s! has width %2!d!, but it takes at least 1 bit"
                         "/ETZL_SLD_ELA_TRIGGER_FLOW_MGR_COUNTER_WITHOUT_BITS",
                         node->get_name().c_str(), width);
        NBL_WIRE *reg = create_config_shiftreg(
            format_text("config_resource_counter_%s_init_val", node->get_name().c_str()), width);
        // The register becomes the counter's initial value. Until this call the terminal has no
        // output for the index, which the state machine checks after the resource list.
        m_bus_terminal->connect_counter(index, width, reg);
        m_resource_bit_count += width;
        return nullptr;
    }
    NBL_WIRE *value = m_bus_terminal->get_counter_output(index);
    nbl_assert_check(value != nullptr, __LINE__, STATE_SOURCE);
    return value;
}

void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(SCI_FLOW_CONTROL_RESOURCE_FLAG *node)
{
    int index = node->get_index();
    if (index < 0 || index >= m_flow_control_root->get_flag_resource_count())
        tree_error("Flag reference is not valid");
    if (m_in_resource_list) {
        NBL_WIRE *reg =
            create_config_shiftreg(format_text("config_resource_flag_%s_init_val", node->get_name().c_str()), 1);
        // Declaring a flag sets an action on the current driver, which is the start state's during
        // the resource list, so the flag takes its configured initial value from there.
        m_current_driver->set_flag_action(index, *reg);
        m_resource_bit_count += 1;
        return nullptr;
    }
    // A flag read twice in one branch's condition is the same signal: the
    // second use takes the wire of the first rather than a clashing name.
    std::string name = branch_text("terminal_flag_state_%s_branch_%d_f_%d", index);
    if (NBL_PORT *known = get_port_object(name))
        return known;
    NBL_WIRE *flag = new NBL_WIRE(this, name, 0);
    NBL_WIRE &flags = *m_bus_terminal->get_flag_output();
    *flag = flags.get_width() > 0 ? static_cast<NBL_PORT &>(flags[index]) : flags;
    return flag;
}

void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(SCI_FLOW_CONTROL_ACTION_COUNTER *node)
{
    int index = node->get_counter_index();
    if (index < 0 || index >= m_flow_control_root->get_counter_resource_count())
        tree_error("Counter reference is not valid");
    if (node->is_configurable_action()) {
        // Named after the counter index, not an operator number. Three bits are needed because the
        // largest of the action codes below, 4, is binary 100.
        NBL_WIRE *reg = create_config_shiftreg(branch_text("config_state_%s_branch_%d_counter_action_%d", index), 3);
        m_current_driver->set_counter_action(index, *reg);
    } else {
        // Reset is tested first and gives 4, increment gives 3, and what is neither gives 1.
        int code = node->get_reset_operation() ? 4 : node->get_increment_operation() ? 3 : 1;
        m_current_driver->set_counter_action(index, code);
    }
    return nullptr;
}

void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(SCI_FLOW_CONTROL_ACTION_FLAG *node)
{
    int index = node->get_flag_index();
    if (index < 0 || index >= m_flow_control_root->get_flag_resource_count())
        tree_error("Flag reference is not valid");
    if (node->is_configurable_action()) {
        NBL_WIRE *reg = create_config_shiftreg(branch_text("config_state_%s_branch_%d_flag_action_%d", index), 1);
        m_current_driver->set_flag_action(index, *reg);
    } else {
        // The fixed action uses the same encoding as the one-bit register above: 1 sets the flag
        // and 0 clears it.
        m_current_driver->set_flag_action(index, node->is_set_operation() ? 1 : 0);
    }
    return nullptr;
}

void TZL_SLD_ELA_TRIGGER_FLOW_MGR::create_current_resource_value_output()
{
    int flags = m_flow_control_root->get_flag_resource_count();
    int counters = m_flow_control_root->get_counter_resource_count();
    // The port keeps at least one bit, tied to 0, when there are no resources, so the module's
    // port exists in either case.
    NBL_PORT_OUTPUT *value =
        new NBL_PORT_OUTPUT(this, "current_resource_value", m_resource_bit_count > 1 ? m_resource_bit_count : 1);
    if (m_resource_bit_count < 1) {
        *value = 0;
        return;
    }
    // The layout must fill the output exactly: every resource declared once.
    int total = flags;
    for (int i = 0; i < counters; ++i)
        total += m_bus_terminal->get_counter_output(i)->get_width() > 0
                     ? m_bus_terminal->get_counter_output(i)->get_width()
                     : 1;
    nbl_assert_check(total == m_resource_bit_count, __LINE__, STATE_SOURCE);
    NBL_WIRE *flag_out = m_bus_terminal->get_flag_output();
    // Stays null when m_freeze_resources is set; the output then shows the resources directly
    // instead of through registers of its own.
    NBL_PORT *enable = nullptr;
    if (!m_freeze_resources) {
        NBL_DFFE *delay = new NBL_DFFE(this, 0);
        delay->set_dffe_instance_name("final_trigger_delay1");
        delay->clk = port_named("acq_clk");
        // The enable is the inverted final trigger one clock late. The clock edge that samples the
        // trigger still loads the display registers, and from the next one they hold for as long
        // as the trigger stays high.
        delay->d = !*m_bus_terminal->get_final_trigger_output();
        enable = &delay->q;
    }
    auto shown = [&](const std::string &name, NBL_PORT &source, int width) -> NBL_PORT & {
        if (!enable)
            return source;
        NBL_DFFE *reg = new NBL_DFFE(this, width);
        reg->set_dffe_instance_name(name);
        reg->clk = port_named("acq_clk");
        reg->d = source;
        reg->ena = *enable;
        return reg->q;
    };
    if (flags > 0 && flag_out)
        value->range(flags - 1, 0) = shown("current_flag_out_reg", *flag_out, flags);
    // Flags fill the lowest bits and counters follow in index order. Two flags with counters of 8
    // and 4 bits give flags at 1 to 0, counter 0 at 9 to 2 and counter 1 at 13 to 10, 14 bits
    // together.
    int offset = flags;
    for (int i = 0; i < counters; ++i) {
        NBL_WIRE *counter = m_bus_terminal->get_counter_output(i);
        int w = counter->get_width() > 0 ? counter->get_width() : 1;
        value->range(offset + w - 1, offset) = shown(format_number("current_counter_%d_out_reg", i), *counter, w);
        offset += w;
    }
}
