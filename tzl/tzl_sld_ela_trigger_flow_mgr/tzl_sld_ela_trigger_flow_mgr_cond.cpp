// Branch conditions of the trigger flow: the expression tree under a
// condition node becomes gates, comparators and configuration registers
// whose one-bit result selects the branch.
#include <algorithm>
#include <string>

#include "nbl_logic.h"
#include "nbl_mux2.h"
#include "nbl_range.h"
#include "tzl_lpm_compare.h"
#include "tzl_sld_ela_trigger_flow_mgr.h"

namespace {

// Passed to nbl_assert_check together with __LINE__, so a failed check in this source can be told
// from one in the state machine's source, which has its own name.
const char *const COND_SOURCE = "tzl_sld_ela_trigger_flow_mgr_cond";

// A port of width 0 is a single wire without indexes, so it is returned whole and the index is
// ignored. For wider ports the caller must keep the index in range, as no bound is tested here.
NBL_PORT &bit_of(NBL_PORT &port, int index)
{
    return port.get_width() > 0 ? static_cast<NBL_PORT &>(port[index]) : port;
}

// Counts a width-0 port as one bit, so that a single wire and a one-bit bus compare as equally
// wide in the operand checks.
int bus_width(NBL_PORT &port) { return port.get_width() > 0 ? port.get_width() : 1; }

}  // namespace

// Evaluates the operand first, because its real width is known only from the port that comes back.
// By then the operand's wires and registers exist and its configuration bits have been counted.
NBL_PORT &TZL_SLD_ELA_TRIGGER_FLOW_MGR::boolean_operand(SCI_ADVANCED_TRIGGER_BASE *node, int index)
{
    NBL_PORT &value = evaluate(node, index);
    // Only bit 0 of a wider operand would be read.
    if (bus_width(value) != 1)
        refuse_value("The %1!s! node %2!s! of state %3!s! branch %4!d! takes one bit an operand, but its operand "
                     "%5!d! has %6!d!/ETZL_SLD_ELA_TRIGGER_FLOW_MGR_OPERAND_NOT_BOOLEAN",
                     node->get_type() == SCI_TTYPE_LOGICAL ? "logical" : "condition", node->get_name().c_str(),
                     m_state_name.c_str(), m_branch_index, index, bus_width(value));
    return value;
}

// The prefix goes through generate_wire_name, while code that calls new NBL_WIRE directly uses its
// text as the wire's name.
NBL_WIRE *TZL_SLD_ELA_TRIGGER_FLOW_MGR::named_wire(const std::string &prefix, int width)
{
    return new NBL_WIRE(this, generate_wire_name(prefix, ""), width);
}

// Builds a linear chain of two-input ORs and needs a count of at least 1, since no case below
// drives the result otherwise. With four ports the first wire is p0|p1, the loop adds p2, and the
// last statement adds p3 into the named result.
NBL_WIRE *TZL_SLD_ELA_TRIGGER_FLOW_MGR::join_by_logic_or(const std::string &name, int count, NBL_PORT **ports)
{
    NBL_WIRE *result = new NBL_WIRE(this, name, 0);
    if (count == 1) {
        *result = *ports[0];
    } else if (count == 2) {
        *result = *ports[0] | *ports[1];
    } else if (count > 2) {
        NBL_WIRE *t = named_wire(name, 0);
        *t = *ports[0] | *ports[1];
        // Stops one short of the last port, which goes straight into the result. For a count of 3
        // the loop does not run at all.
        for (int k = 2; k <= count - 2; ++k) {
            NBL_WIRE *next = named_wire(name, 0);
            *next = *t | *ports[k];
            t = next;
        }
        *result = *t | *ports[count - 1];
    }
    return result;
}

void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(SCI_FLOW_CONTROL_RESOURCE_CONDITION *node)
{
    // In the resource list a condition input declares nothing: unlike counters and flags it has no
    // initial value, so no register is made and no resource bit is counted.
    if (m_in_resource_list)
        return nullptr;
    int i = node->get_input_index();
    // A bit beyond the port would be a selection the framework refuses.
    const int bits = bus_width(port_named("condition_met"));
    if (i < 0 || i >= bits)
        refuse_value("The condition node %1!s! of state %2!s! branch %3!d! reads bit %4!d! of condition_met, but "
                     "condition_met has bits 0 to %5!d!/ETZL_SLD_ELA_TRIGGER_FLOW_MGR_CONDITION_OUTSIDE_INPUT",
                     node->get_name().c_str(), m_state_name.c_str(), m_branch_index, i, bits - 1);
    char prefix[64];
    std::snprintf(prefix, sizeof(prefix), "condition_met_%d", i);
    // The prefix depends on the bit alone, so two nodes that read bit 3 both ask for
    // condition_met_3. That is why the name is generated instead of used as it stands.
    NBL_WIRE *bit = named_wire(prefix, 0);
    *bit = bit_of(port_named("condition_met"), i);
    return bit;
}

void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(SCI_FLOW_CONTROL_CONDITION *node)
{
    if (node->get_num_inputs() != 1)
        tree_error("CONDITION node, root of the expression tree, has more than one child");
    // State name and branch index are enough for this name, because a branch evaluates one
    // condition root. The index is still that of the current branch here; the state body advances
    // it after the branch's actions.
    NBL_WIRE *result = new NBL_WIRE(this, state_text("state_%s_branch_%d_bool_expr"), 0);
    *result = bit_of(boolean_operand(node, 0), 0);
    return result;
}

void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(SCI_ADVANCED_TRIGGER_UNARY *node)
{
    if (node->get_num_inputs() != 1)
        tree_error("Unary operator has more than one operands");
    if (node->get_input_width() != 1)
        tree_error("Unary operand is not an boolean expression");
    // The number is taken before the operand is evaluated, so a NOT numbered 2 has an operand that
    // starts at 3. The binary operators do it the other way round and number themselves after
    // their operands.
    int k = m_op_index++;
    NBL_WIRE *result = named_wire(branch_text("state_%s_branch_%d_op_%d", k), 0);
    if (node->get_operation() != SCI_LOGICAL_NOT)
        tree_error("Unexpected unary operator");
    *result = !bit_of(evaluate(node, 0), 0);
    return result;
}

void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(SCI_ADVANCED_TRIGGER_LOGICAL *node)
{
    if (node->get_num_inputs() != 2)
        tree_error("Logical operator has more than two operands");
    // The two operands are evaluated in separate statements to fix their order. Evaluation may
    // append configuration registers to the chain, so swapping these lines would move bits in the
    // bitstream.
    NBL_PORT &x = bit_of(boolean_operand(node, 0), 0);
    NBL_PORT &y = bit_of(boolean_operand(node, 1), 0);
    if (node->is_configurable_operator()) {
        // The number is read here and advanced only after the mux is built, so that register, mux
        // and result wire carry the same k.
        int k = m_op_index;
        NBL_WIRE *reg = create_config_shiftreg(branch_text("config_state_%s_branch_%d_logic_op_%d", k), 1);
        NBL_MUX21 *mux = new NBL_MUX21(this);
        mux->set_mux_instance_name(branch_text("state_%s_branch_%d_logic_op_%d_mux", k));
        // Both gates are built and the one-bit register on outputselect picks between them, so the
        // operator can be changed by loading the configuration chain without generating the module
        // again.
        mux->dataa = x & y;
        mux->datab = x | y;
        mux->outputselect = bit_of(*reg, 0);
        m_op_index += 1;
        NBL_WIRE *result = named_wire(branch_text("state_%s_branch_%d_op_%d", k), 0);
        *result = mux->dataout;
        return result;
    }
    int k = m_op_index++;
    NBL_WIRE *result = named_wire(branch_text("state_%s_branch_%d_op_%d", k), 0);
    // A fixed operator may be AND or OR; other operation codes end in tree_error.
    if (node->get_operation() == SCI_LOGICAL_AND)
        *result = x & y;
    else if (node->get_operation() == SCI_LOGICAL_OR)
        *result = x | y;
    else
        tree_error("Invalid logical operator");
    return result;
}

// Shared by the fixed and the configurable comparison; the latter's node class derives from this
// parameter type. It connects the operands and leaves the choice of output to the caller.
TZL_LPM_COMPARE &TZL_SLD_ELA_TRIGGER_FLOW_MGR::build_compare(SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT *node)
{
    TZL_LPM_COMPARE *compare = new TZL_LPM_COMPARE(this, nullptr, 0);
    if (node->get_num_inputs() != 2)
        tree_error("Ralational operator doesn't have two operands");
    // The number is read before the operands are evaluated, so it can differ from that of the
    // result. Starting at 0 with a counter against a constant, the instance is op_0, the constant
    // also takes 0, and the result becomes op_1_compare_out.
    compare->set_subdesign_instance_name(branch_text("state_%s_branch_%d_op_%d_compare_inst", m_op_index), false);
    compare->LPM_WIDTH = node->get_input_width();
    // Only a constant node counts. A variable node is held in configuration registers and can
    // change after generation, so it must not be announced to the comparator as constant.
    bool constant = input_of(node, 0)->get_type() == SCI_TTYPE_INPUT_CONSTANT ||
                    input_of(node, 1)->get_type() == SCI_TTYPE_INPUT_CONSTANT;
    compare->ONE_INPUT_IS_CONSTANT = constant ? "YES" : "NO";
    bool is_signed = node->get_signed_mode();
    compare->LPM_REPRESENTATION = is_signed ? "SIGNED" : "UNSIGNED";
    // Left before right, since the operands' registers join the configuration chain in the order
    // of evaluation.
    NBL_PORT &x = evaluate(node, 0);
    NBL_PORT &y = evaluate(node, 1);
    int wx = bus_width(x), wy = bus_width(y);
    // The comparator is as wide as the wider operand: a narrower one would
    // cut a counter's high bits, a wider one have bits that nothing drives.
    if (node->get_input_width() != std::max(wx, wy))
        refuse_value("The comparison node %1!s! of state %2!s! branch %3!d! has width %4!d!, but its wider operand "
                     "has %5!d! bits/ETZL_SLD_ELA_TRIGGER_FLOW_MGR_COMPARISON_WIDTH",
                     node->get_name().c_str(), m_state_name.c_str(), m_branch_index, node->get_input_width(),
                     std::max(wx, wy));
    // The narrower operand is extended, with its sign when signed.
    auto extend = [&](NBL_PORT &target, NBL_PORT &narrow, int narrow_width, int wide_width) {
        // A signed 4-bit 1010 (-6) widened to 8 bits copies bit 3 into bits 4 to 7 and stays -6 as
        // 11111010. Unsigned, the same bits get zeros and stay 10 as 00001010.
        for (int i = narrow_width; i < wide_width; ++i) {
            if (is_signed)
                target[i] = bit_of(narrow, narrow_width - 1);
            else
                target[i] = 0;
        }
        // A one-bit operand may be a single wire without indexes, so it is connected through
        // bit_of instead of a range.
        if (narrow_width == 1)
            target[0] = bit_of(narrow, 0);
        else
            target.range(narrow_width - 1, 0) = narrow;
    };
    if (wx == wy) {
        compare->dataa = x;
        compare->datab = y;
    } else if (wx > wy) {
        compare->dataa = x;
        extend(compare->datab, y, wy, wx);
    } else {
        extend(compare->dataa, x, wx, wy);
        compare->datab = y;
    }
    return *compare;
}

void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT *node)
{
    // Checked before the comparator is built, because the code later indexes the table of six
    // outputs.
    int operation = node->get_operation();
    // A relation without a comparator output would leave the result undriven.
    nbl_assert_check(operation >= 0 && operation <= 5, __LINE__, COND_SOURCE);
    TZL_LPM_COMPARE &compare = build_compare(node);
    int k = m_op_index++;
    NBL_WIRE *result = new NBL_WIRE(this, branch_text("state_%s_branch_%d_op_%d_compare_out", k), 0);
    // The order of this table is the meaning of the operation codes: 0 is greater, 1 greater or
    // equal, 2 less, 3 less or equal, 4 equal and 5 not equal.
    NBL_PORT *outputs[] = {&compare.agb, &compare.ageb, &compare.alb, &compare.aleb, &compare.aeb, &compare.aneb};
    *result = *outputs[operation];
    return result;
}

void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE *node)
{
    // Operands come first, so their registers precede the relation register on the chain and
    // m_op_index has already moved past their numbers.
    TZL_LPM_COMPARE &compare = build_compare(node);
    int k = m_op_index;
    // One enable per relation: bit 2 for less, bit 1 for greater, bit 0 for equal. The value 101
    // gives less or equal, 110 gives not equal, and 000 is false for whatever operands.
    NBL_WIRE *reg = create_config_shiftreg(branch_text("config_state_%s_branch_%d_op_%d_compare", k), 3);
    NBL_WIRE *enabled = new NBL_WIRE(this, branch_text("state_%s_branch_%d_op_%d_compare_out_var", k), 3);
    (*enabled)[0] = compare.alb & (*reg)[2];
    (*enabled)[1] = compare.agb & (*reg)[1];
    (*enabled)[2] = compare.aeb & (*reg)[0];
    m_op_index += 1;
    NBL_WIRE *result = new NBL_WIRE(this, branch_text("state_%s_branch_%d_op_%d_compare_out", k), 0);
    // One range a statement, in bit order: the operands of | may be
    // evaluated in either order, and each new range takes a wire number.
    NBL_PORT &less = (*enabled)[0];
    NBL_PORT &greater = (*enabled)[1];
    NBL_PORT &either = less | greater;
    NBL_PORT &equal = (*enabled)[2];
    *result = either | equal;
    return result;
}

void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(SCI_ADVANCED_TRIGGER_INPUT_CONSTANT *node)
{
    std::int64_t value = node->get_value();
    int w = node->get_output_width();
    // A wider value would compare as its low bits.
    if (!node->value_fits_width())
        refuse_value("The constant %1!s! of state %2!s! branch %3!d! is %4!s!, which does not fit its width of "
                     "%5!d! bits/ETZL_SLD_ELA_TRIGGER_FLOW_MGR_CONSTANT_TOO_WIDE",
                     node->get_name().c_str(), m_state_name.c_str(), m_branch_index, std::to_string(value).c_str(),
                     w);
    int k = m_op_index++;
    NBL_WIRE *result = new NBL_WIRE(this, branch_text("state_%s_branch_%d_op_%d", k), w);
    // Converting to unsigned makes the shift of a negative value well defined: -3 in 4 bits is
    // driven as 1101. The bound of 64 keeps the shift count below the word size, beyond which a
    // shift is undefined.
    for (int i = 0; i < w; ++i)
        (*result)[i] = i < 64 ? static_cast<int>((static_cast<std::uint64_t>(value) >> i) & 1u) : 0;
    return result;
}

void *TZL_SLD_ELA_TRIGGER_FLOW_MGR::visit(SCI_ADVANCED_TRIGGER_INPUT_VARIABLE *node)
{
    // Read without advancing, so the register and the wire that copies it share one number. The
    // copy gives a variable the same style of op name that a constant has.
    int k = m_op_index;
    NBL_WIRE *reg = create_config_shiftreg(branch_text("config_state_%s_branch_%d_op_%d_var", k),
                                           node->get_output_width());
    m_op_index += 1;
    NBL_WIRE *result = new NBL_WIRE(this, branch_text("state_%s_branch_%d_op_%d", k), node->get_output_width());
    *result = *reg;
    return result;
}
