// Trigger-level generator: the visits of the expression nodes (output,
// inputs, concatenation, logical, unary and bitwise operators, shift and
// the two comparisons).
#include <climits>
#include <string>

#include "core_gen.h"
#include "nbl_logic.h"
#include "nbl_primitive.h"
#include "nbl_range.h"
#include "tzl_sld_ela_trigger_level.h"

namespace {

// Builds the logic of the expression nodes of a trigger tree, depth first: a visit checks its
// node, evaluates the operands through evaluate, wires them together and returns the result net,
// which the parent takes as its own operand. Every visit here returns an NBL_WIRE pointer as
// void*, so that is the type to cast back from. A failed check throws out of the whole walk, so
// the lines after it can rely on it. Visits also share the position in the default bitstream,
// which adjusted moves on, so the order of evaluation and of adjusted calls decides which
// bitstream character belongs to which setting.
const char *const EXPR_SOURCE = "tzl_sld_ela_trigger_level";

// Operation codes of the logical, unary and bitwise nodes that keep the
// gate chain's value; the others invert it.
bool keeps_value(int operation) { return operation == 0 || operation == 2 || operation == 4; }

// Bit i of a port; a scalar is its own bit 0.
NBL_PORT &bit_of(NBL_PORT &port, int i) { return port.get_width() == 0 ? port : static_cast<NBL_PORT &>(port[i]); }

// Drives bit i of a wire (a scalar wire as a whole), through the assignment
// of the bit's own kind.
template <class DRIVER> void drive_bit(NBL_WIRE &wire, int i, DRIVER &&driver)
{
    // Width 0 marks a scalar net, which takes the driver whole and ignores i, so a caller may
    // drive it only once. A wire of width 1 is still a vector here and is driven through its bit
    // 0.
    if (wire.get_width() == 0)
        wire = driver;
    else
        wire[i] = driver;
}

// Indexed directly by the operation code of a constant comparison, so the order must follow the
// codes: 0 picks "agb", 2 picks "alb", 5 picks "aneb". The range check in that visit keeps the
// index inside the table.
const char *const COMPARE_OUTPUTS[] = {"agb", "ageb", "alb", "aleb", "aeb", "aneb"};

}  // namespace

void TZL_SLD_ELA_TRIGGER_LEVEL::need_bits(SCI_ADVANCED_TRIGGER_BASE *node, const char *kind, int width)
{
    // Zero and negative widths both end here. Callers run this before they size wires, registers
    // or loops by the width.
    if (width < 1)
        refuse_node("The %1!s! node %2!s! has width %3!d!, but it takes at least 1 bit"
                    "/ETZL_SLD_ELA_TRIGGER_LEVEL_NODE_WITHOUT_BITS",
                    kind, node->get_name().c_str(), width);
}

void TZL_SLD_ELA_TRIGGER_LEVEL::need_operands(SCI_ADVANCED_TRIGGER_BASE *node, const char *kind, int least, int most)
{
    const int count = node->get_num_inputs();
    // Both bounds are inclusive. INT_MAX as the upper bound means any number of operands.
    if (count >= least && count <= most)
        return;
    // Only an open-ended node gets the plain "no operands" text; a node with a fixed count, such
    // as a shift with 0 operands, gets the count message below.
    if (count == 0 && most == INT_MAX)
        refuse_node("The %1!s! node %2!s! has no operands, but it takes at least one"
                    "/ETZL_SLD_ELA_TRIGGER_LEVEL_NODE_WITHOUT_OPERANDS",
                    kind, node->get_name().c_str());
    // The wording covers the two kinds of bounds that callers pass: an exact count (0 reads
    // "none", 2 reads "2") or a minimum with INT_MAX. A closed range such as 1 to 3 would be
    // reported as "at least 1", so a caller with one needs new wording here.
    std::string takes = least == most ? (least == 0 ? std::string("none") : std::to_string(least))
                                      : "at least " + std::to_string(least);
    refuse_node("The %1!s! node %2!s! has %3!d! operands, but it takes %4!s!"
                "/ETZL_SLD_ELA_TRIGGER_LEVEL_OPERAND_COUNT",
                kind, node->get_name().c_str(), count, takes.c_str());
}

void TZL_SLD_ELA_TRIGGER_LEVEL::need_operation(SCI_ADVANCED_TRIGGER_BASE *node, const char *kind, int operation,
                                               int highest)
{
    // The highest code is itself allowed. Callers pass the last code of their own set, since the
    // same number means different things to a gate, a shift and a comparison.
    if (operation < 0 || operation > highest)
        refuse_node("The %1!s! node %2!s! has operation code %3!d!, but it takes 0 to %4!d!"
                    "/ETZL_SLD_ELA_TRIGGER_LEVEL_UNKNOWN_OPERATION",
                    kind, node->get_name().c_str(), operation, highest);
}

void TZL_SLD_ELA_TRIGGER_LEVEL::need_type(SCI_ADVANCED_TRIGGER_BASE *node, const char *kind, int type)
{
    if (node->get_type() != type)
        refuse_node("The %1!s! node %2!s! has type code %3!d!, but its kind has %4!d!"
                    "/ETZL_SLD_ELA_TRIGGER_LEVEL_NODE_TYPE",
                    kind, node->get_name().c_str(), node->get_type(), type);
}

void TZL_SLD_ELA_TRIGGER_LEVEL::need_operand_bits(SCI_ADVANCED_TRIGGER_BASE *node, int index, const char *kind,
                                                  int width, NBL_PORT &value)
{
    // The bus width is compared, not get_width(), which is 0 for a scalar: callers ask for 1 bit
    // when a scalar operand is expected.
    const int bits = value.get_bus_width();
    if (bits != width)
        refuse_node("The %1!s! node %2!s! takes %3!d! bits, but its operand %4!d! has %5!d!"
                    "/ETZL_SLD_ELA_TRIGGER_LEVEL_OPERAND_WIDTH",
                    kind, node->get_name().c_str(), width, index, bits);
}

NBL_PORT &TZL_SLD_ELA_TRIGGER_LEVEL::operand(SCI_ADVANCED_TRIGGER_BASE *node, int index, const char *kind, int width)
{
    // Evaluating builds the operand's whole subtree and uses up its bitstream positions, so it
    // must happen once per operand. Code that already holds the value calls need_operand_bits
    // instead.
    NBL_PORT &value = evaluate(node, index);
    need_operand_bits(node, index, kind, width, value);
    return value;
}

NBL_PORT &TZL_SLD_ELA_TRIGGER_LEVEL::gate(NBL_PORT &a, NBL_PORT &b, int operation)
{
    // Codes pair up: 0 and 1 are AND, 2 and 3 OR, 4 and 5 XOR. The odd code of a pair gives the
    // same gate, and finish_gate_chain inverts the end of the chain. With code 3 and operands 1
    // and 0, the gate gives 1 and the final result is 0, a NOR. Code 6 (NOT) must not get here, as
    // it would fall through to XOR.
    if (operation <= 1)
        return a & b;
    if (operation <= 3)
        return a | b;
    return a ^ b;
}

void *TZL_SLD_ELA_TRIGGER_LEVEL::visit(SCI_ADVANCED_TRIGGER_OUTPUT *node)
{
    need_operands(node, "output", 1, 1);
    NBL_WIRE *wire = new_wire(generate_wire_name(prefix_of(node), ""), 0);
    *wire = evaluate(node, 0);
    // A delay of 0 or less adds no registers, and the undelayed wire itself is the result.
    int delay = node->get_modified_delay();
    if (delay < 1)
        return wire;
    return create_delay_chain(wire, node->get_name().c_str(), delay, 1);
}

void *TZL_SLD_ELA_TRIGGER_LEVEL::visit(SCI_ADVANCED_TRIGGER_INPUT_WIRE *node)
{
    // Ample for an int in base 10, which needs at most 10 digits, a sign and the terminator.
    char digits[34];
    need_operands(node, "wire", 0, 0);
    int index = node->get_name_index();
    NBL_PORT &data_in = port_named("data_in");
    const int data_bits = data_in.get_width() > 0 ? data_in.get_width() : 1;
    // Checked before data_in is indexed. With 8 data bits, indexes 0 to 7 pass and 8 is refused.
    if (index < 0 || index >= data_bits)
        refuse_node("The wire node %1!s! reads bit %2!d! of data_in, but data_in has bits 0 to %3!d!"
                    "/ETZL_SLD_ELA_TRIGGER_LEVEL_WIRE_OUTSIDE_DATA",
                    node->get_name().c_str(), index, data_bits - 1);
    // The net is named after the data bit it reads, not after the node: index 5 gives the base
    // name "data_in_5_", which the delay chain uses too.
    std::string name = std::string("data_in_") + gen_itoa(index, digits, 10) + "_";
    NBL_WIRE *wire = new_wire(generate_wire_name(name, ""), 0);
    *wire = data_in[index];
    int delay = node->get_modified_delay();
    if (delay < 1)
        return wire;
    return create_delay_chain(wire, name.c_str(), delay, 1);
}

void *TZL_SLD_ELA_TRIGGER_LEVEL::visit(SCI_ADVANCED_TRIGGER_INPUT_CONSTANT *node)
{
    std::int64_t value = node->get_value();
    int width = node->get_output_width();
    need_operands(node, "constant", 0, 0);
    need_bits(node, "constant", width);
    // A wider value would be cut to its low bits.
    if (!node->value_fits_width())
        refuse_node("The constant node %1!s! is %2!s!, which does not fit its width of %3!d! bits"
                    "/ETZL_SLD_ELA_TRIGGER_LEVEL_CONSTANT_TOO_WIDE",
                    node->get_name().c_str(), std::to_string(value).c_str(), width);
    NBL_WIRE *wire = new_wire(generate_wire_name(prefix_of(node), ""), width);
    for (int i = 0; i < width; ++i) {
        // The unsigned cast makes the shift yield the two's complement bits of the value. Shifting
        // a 64-bit value by 64 or more is undefined, so bits from 64 up are driven to 0 without a
        // shift. Value 5 in width 4 drives bits 0 to 3 with 1, 0, 1, 0.
        int bit = i < 64 ? static_cast<int>((static_cast<std::uint64_t>(value) >> i) & 1u) : 0;
        drive_bit(*wire, i, bit);
    }
    return wire;
}

void *TZL_SLD_ELA_TRIGGER_LEVEL::visit(SCI_ADVANCED_TRIGGER_INPUT_VARIABLE *node)
{
    int width = node->get_output_width();
    need_operands(node, "variable", 0, 0);
    need_bits(node, "variable", width);
    NBL_PORT *reg = create_config_shiftreg(width);
    NBL_WIRE *wire = new_wire(generate_wire_name(prefix_of(node), ""), width);
    // Runs from the top bit down because each adjusted call takes the next bitstream character, so
    // the first one belongs to the highest bit. With "101" at the current position and a register
    // of zeros, bits 2 and 0 are inverted and the wire reads 5. Counting upwards would mirror the
    // default value.
    for (int i = width - 1; i >= 0; --i)
        drive_bit(*wire, i, adjusted((*reg)[i]));
    return wire;
}

void *TZL_SLD_ELA_TRIGGER_LEVEL::visit(SCI_ADVANCED_TRIGGER_CONCATENATE *node)
{
    int width = node->get_output_width();
    need_operands(node, "concatenation", 1, INT_MAX);
    need_bits(node, "concatenation", width);
    NBL_WIRE *wire = new_wire(generate_wire_name(prefix_of(node), ""), width);
    // The operands fill the node's bits, no more and no fewer.
    auto refuse_width = [this, node, width](const std::string &bits) {
        refuse_node("The concatenation node %1!s! has width %2!d!, but its operands have %3!s! bits together"
                    "/ETZL_SLD_ELA_TRIGGER_LEVEL_CONCATENATION_WIDTH",
                    node->get_name().c_str(), width, bits.c_str());
    };
    // k is the lowest bit not yet driven, so operand 0 lands in the low bits. Operands of 1 and 3
    // bits in a width of 4 fill bit 0 and then bits 1 to 3.
    int k = 0;
    for (int j = 0; j < node->get_num_inputs(); ++j) {
        NBL_PORT &part = evaluate(node, j);
        int part_width = part.get_bus_width();
        // Tested before driving, so no bit beyond the wire is indexed. The widths of later
        // operands are not known yet, hence "at least" unless this is the last one: in width 4,
        // operands of 3 and 2 bits with a third to come report "at least 5".
        if (part_width > width - k)
            refuse_width((j + 1 == node->get_num_inputs() ? "" : "at least ") + std::to_string(k + part_width));
        // A one-bit part may be a scalar, which has no bits to index, so it is driven whole.
        if (part_width == 1) {
            drive_bit(*wire, k, part);
            ++k;
            continue;
        }
        for (int b = 0; b < part_width; ++b)
            drive_bit(*wire, k + b, part[b]);
        k += part_width;
    }
    // Too many bits were refused inside the loop, so this catches the shortfall, which would leave
    // the top bits of the wire without a driver.
    if (k != width)
        refuse_width(std::to_string(k));
    if (node->get_delay() < 1)
        return wire;
    return create_delay_chain(wire, node->get_name().c_str(), node->get_delay(), width);
}

NBL_WIRE *TZL_SLD_ELA_TRIGGER_LEVEL::gate_chain(SCI_ADVANCED_TRIGGER_BASE *node, int width, int operation,
                                                int check)
{
    // Without an operand the chain would have no driver.
    const char *kind = node->get_type() == SCI_TTYPE_BITWISE ? "bitwise" : "logical";
    // NOT inverts its one operand; the other codes join any number.
    need_operands(node, kind, 1, operation == SCI_LOGICAL_NOT ? 1 : INT_MAX);
    need_operation(node, kind, operation, SCI_LOGICAL_NOT);
    // Width 0 makes the chain scalar, as the logical node asks; the operands are then held to 1
    // bit each.
    NBL_WIRE *acc = new_wire(generate_wire_name(prefix_of(node), ""), width);
    for (int j = 0; j < node->get_num_inputs(); ++j) {
        if (j == 0) {
            *acc = operand(node, 0, kind, width > 0 ? width : 1);
            continue;
        }
        // Reached only from the second operand on, so NOT, which is limited to one operand above,
        // never gets to a gate.
        nbl_assert_check(operation < 6, check, EXPR_SOURCE);
        // Each gate gets a wire of its own, since driving acc again would give one net two
        // drivers. Operands a, b, c under AND become w0 = a, w1 = w0 & b, w2 = w1 & c, and w2 is
        // returned.
        NBL_WIRE *next = new_wire(generate_wire_name(prefix_of(node), ""), width);
        *next = gate(*acc, operand(node, j, kind, width > 0 ? width : 1), operation);
        acc = next;
    }
    return acc;
}

NBL_WIRE *TZL_SLD_ELA_TRIGGER_LEVEL::finish_gate_chain(SCI_ADVANCED_TRIGGER_BASE *node, NBL_WIRE *acc, int width,
                                                       int operation, int check, NBL_WIRE *result)
{
    // The delay goes on the uninverted chain value; the inversion follows it.
    if (node->get_delay() >= 1) {
        NBL_WIRE *delayed = new_wire(generate_wire_name(node->get_name(), m_dff_suffix), width);
        *delayed = *create_delay_chain(acc, node->get_name().c_str(), node->get_delay(), width > 0 ? width : 1);
        acc = delayed;
    }
    nbl_assert_check(operation < 7, check, EXPR_SOURCE);
    // The bitwise visit passes in a wire it made earlier; the logical and unary visits pass null.
    if (!result)
        result = new_wire(generate_wire_name(node->get_name(), m_output_suffix), width);
    // Codes 0, 2 and 4 pass the value on. Codes 1, 3 and 5 turn it into NAND, NOR and XNOR, and 6
    // inverts the single operand of NOT.
    if (keeps_value(operation))
        *result = *acc;
    else
        *result = !*acc;
    return result;
}

void *TZL_SLD_ELA_TRIGGER_LEVEL::visit(SCI_ADVANCED_TRIGGER_LOGICAL *node)
{
    need_type(node, "logical", SCI_TTYPE_LOGICAL);
    int operation = node->get_operation();
    NBL_WIRE *acc = gate_chain(node, 0, operation, 199);
    return finish_gate_chain(node, acc, 0, operation, 235, nullptr);
}

void *TZL_SLD_ELA_TRIGGER_LEVEL::visit(SCI_ADVANCED_TRIGGER_UNARY *node)
{
    need_type(node, "unary", SCI_TTYPE_UNARY);
    need_operands(node, "unary", 1, 1);
    need_operation(node, "unary", node->get_operation(), SCI_LOGICAL_NOT);
    need_bits(node, "unary", node->get_input_width());
    // NOT inverts one bit; the other codes reduce the operand's bits.
    if (node->get_operation() == SCI_LOGICAL_NOT && node->get_input_width() > 1)
        refuse_node("The unary node %1!s! has operation code 6 (NOT) over %2!d! bits, but NOT takes 1 bit"
                    "/ETZL_SLD_ELA_TRIGGER_LEVEL_NOT_OF_BITS",
                    node->get_name().c_str(), node->get_input_width());
    // This local hides the operand member function, so evaluation and the width check are called
    // separately.
    NBL_PORT &operand = evaluate(node, 0);
    need_operand_bits(node, 0, "unary", node->get_input_width(), operand);
    NBL_WIRE *acc = new_wire(generate_wire_name(prefix_of(node), ""), 0);
    int width = node->get_input_width();
    int operation = node->get_operation();
    // Folds the operand's bits into one, from bit 0 up. For 1011 under code 4 (XOR) the chain goes
    // 1, 0, 0, 1 and the result is 1; under code 5 it is 0. A one-bit operand makes no gate, which
    // is why NOT is allowed at that width alone.
    for (int i = 0; i < width; ++i) {
        if (i == 0) {
            *acc = bit_of(operand, 0);
            continue;
        }
        nbl_assert_check(operation < 6, 302, EXPR_SOURCE);
        NBL_WIRE *next = new_wire(generate_wire_name(prefix_of(node), ""), 0);
        *next = gate(*acc, bit_of(operand, i), operation);
        acc = next;
    }
    return finish_gate_chain(node, acc, 0, operation, 338, nullptr);
}

void *TZL_SLD_ELA_TRIGGER_LEVEL::visit(SCI_ADVANCED_TRIGGER_BITWISE *node)
{
    int width = node->get_input_width();
    // Each result bit is the gate of the operands' bits at its place.
    if (width != node->get_output_width())
        refuse_node("The bitwise node %1!s! has operand width %2!d! and result width %3!d!, but they are one width"
                    "/ETZL_SLD_ELA_TRIGGER_LEVEL_BITWISE_WIDTHS",
                    node->get_name().c_str(), width, node->get_output_width());
    int operation = node->get_operation();
    // The result wire is made before the chain.
    NBL_WIRE *result = new_wire(generate_wire_name(node->get_name(), m_output_suffix), width);
    // The gates work on whole buses, so one chain serves all bit places, and each operand must
    // have exactly this width.
    NBL_WIRE *acc = gate_chain(node, width, operation, 405);
    return finish_gate_chain(node, acc, width, operation, 438, result);
}

void *TZL_SLD_ELA_TRIGGER_LEVEL::visit(SCI_ADVANCED_TRIGGER_SHIFT *node)
{
    int width = node->get_input_width();
    need_operands(node, "shift", 1, 1);
    // The distance needs an operand of at least one bit.
    need_bits(node, "shift", width);
    need_operation(node, "shift", node->get_operation(), SCI_SHIFT_LOGICAL);
    NBL_PRIMITIVE *shifter = new NBL_PRIMITIVE(this, "lpm_clshift", "", 0);
    shifter->set_instance_basename(prefix_of(node));
    // Finds the fewest bits that can hold every distance from 0 to width - 1: width 8 gives 3,
    // width 5 also gives 3, and width 1 gives 0, which is handled apart below. The 64-bit constant
    // keeps the shift from overflowing for large int widths.
    int distance_width = 0;
    while ((1LL << distance_width) < width)
        ++distance_width;
    int operation = node->get_operation();
    *shifter->add_integer_parameter_to_primitive("lpm_width") = width;
    // A one-bit operand cannot move: its distance is a single bit held at 0.
    *shifter->add_integer_parameter_to_primitive("lpm_widthdist") = width == 1 ? 1 : distance_width;
    *shifter->add_string_parameter_to_primitive("lpm_shifttype") =
        operation == 0 ? "ROTATE" : operation == 1 ? "ARITHMETIC" : "LOGICAL";
    NBL_PORT *direction = shifter->add_input_port_to_primitive("direction", 1, 0);
    // The direction takes its bitstream character before the operand is evaluated, and the
    // distance takes its own after it. Moving any of these steps would shift the meaning of the
    // default bitstream.
    NBL_PORT *direction_reg = create_config_shiftreg(1);
    *direction = adjusted((*direction_reg)[0]);
    *shifter->add_input_port_to_primitive("data", width, 0) = operand(node, 0, "shift", width);
    if (width == 1) {
        *shifter->add_input_port_to_primitive("distance", 1, 0) = 0;
    } else {
        NBL_PORT *distance = shifter->add_input_port_to_primitive("distance", distance_width, 0);
        NBL_WIRE *wire = new_wire(generate_wire_name(node->get_name(), m_input_suffix), distance_width);
        NBL_PORT *reg = create_config_shiftreg(distance_width);
        // Highest bit first, the same bitstream order as in the variable node.
        for (int i = distance_width - 1; i >= 0; --i)
            drive_bit(*wire, i, adjusted((*reg)[i]));
        *distance = *wire;
    }
    int output_width = node->get_output_width();
    NBL_PORT *out = shifter->add_output_port_to_primitive("result", output_width, 0);
    NBL_WIRE *result = new_wire(generate_wire_name(node->get_name(), m_output_suffix), output_width);
    *result = *out;
    if (node->get_delay() < 1)
        return result;
    return create_delay_chain(result, node->get_name().c_str(), node->get_delay(), output_width);
}

namespace {

// The comparator of both comparison nodes with its operands connected.
NBL_PRIMITIVE *comparator(TZL_SLD_ELA_TRIGGER_LEVEL *self, SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT *node,
                          SCI_ADVANCED_TRIGGER_BASE *a, SCI_ADVANCED_TRIGGER_BASE *b, NBL_PORT &acq_clk)
{
    NBL_PRIMITIVE *compare = new NBL_PRIMITIVE(self, "lpm_compare", "", 0);
    compare->set_instance_basename(node->get_name() + "_");
    int width = node->get_input_width();
    *compare->add_integer_parameter_to_primitive("lpm_width") = width;
    *compare->add_integer_parameter_to_primitive("LPM_PIPELINE") = node->get_delay();
    // Only the operands' type codes are looked at here, so the comparator can be made before
    // either operand is evaluated.
    bool constant = a->get_type() == SCI_TTYPE_INPUT_CONSTANT || b->get_type() == SCI_TTYPE_INPUT_CONSTANT;
    *compare->add_string_parameter_to_primitive("one_input_is_constant") = constant ? "YES" : "NO";
    *compare->add_string_parameter_to_primitive("lpm_representation") =
        node->get_signed_mode() ? "SIGNED" : "UNSIGNED";
    // The delay is the comparator's own pipeline depth, so neither comparison visit adds a delay
    // chain. The clock input is connected only when there are pipeline stages to drive.
    if (node->get_delay() > 0)
        *compare->add_input_port_to_primitive("clock", 0, 0) = acq_clk;
    return compare;
}

}  // namespace

void *TZL_SLD_ELA_TRIGGER_LEVEL::visit(SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT *node)
{
    int operation = node->get_operation();
    need_operands(node, "comparison", 2, 2);
    // Only the six relations have a comparator output.
    need_operation(node, "comparison", operation, SCI_COMPARE_NOT_EQUAL);
    need_bits(node, "comparison", node->get_input_width());
    NBL_PRIMITIVE *compare = comparator(this, node, input_of(node, 0), input_of(node, 1), port_named("acq_clk"));
    int width = node->get_input_width();
    *compare->add_input_port_to_primitive("dataa", width, 0) = operand(node, 0, "comparison", width);
    *compare->add_input_port_to_primitive("datab", width, 0) = operand(node, 1, "comparison", width);
    // Only the output for the chosen relation is added: code 4 connects "aeb" and nothing else.
    NBL_PORT *out = compare->add_output_port_to_primitive(COMPARE_OUTPUTS[operation], 0, 0);
    NBL_WIRE *result = new_wire(generate_wire_name(node->get_name(), m_output_suffix), 0);
    *result = *out;
    return result;
}

void *TZL_SLD_ELA_TRIGGER_LEVEL::visit(SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE *node)
{
    need_operands(node, "comparison", 2, 2);
    need_bits(node, "comparison", node->get_input_width());
    NBL_PRIMITIVE *compare = comparator(this, node, input_of(node, 0), input_of(node, 1), port_named("acq_clk"));
    int width = node->get_input_width();
    *compare->add_input_port_to_primitive("dataa", width, 0) = operand(node, 0, "comparison", width);
    *compare->add_input_port_to_primitive("datab", width, 0) = operand(node, 1, "comparison", width);
    // Three run-time bits choose the relation by enabling its parts: bit 2 less, bit 1 greater,
    // bit 0 equal. Effective values 1, 0, 1 give "less or equal", 1, 1, 0 give "not equal", and 0,
    // 0, 0 never match. The adjusted calls below run in the order 2, 1, 0 and come after both
    // operands, so the bitstream holds these characters in that order behind the operands' own.
    NBL_PORT *reg = create_config_shiftreg(3);
    NBL_PORT *alb = compare->add_output_port_to_primitive("alb", 0, 0);
    NBL_WIRE *less = new_wire(generate_wire_name(prefix_of(node), ""), 0);
    *less = *alb & adjusted((*reg)[2]);
    NBL_PORT *agb = compare->add_output_port_to_primitive("agb", 0, 0);
    NBL_WIRE *greater = new_wire(generate_wire_name(prefix_of(node), ""), 0);
    *greater = *agb & adjusted((*reg)[1]);
    NBL_WIRE *unequal = new_wire(generate_wire_name(node->get_name(), m_output_suffix), 0);
    *unequal = *less | *greater;
    NBL_PORT *aeb = compare->add_output_port_to_primitive("aeb", 0, 0);
    NBL_WIRE *equal = new_wire(generate_wire_name(prefix_of(node), ""), 0);
    *equal = *aeb & adjusted((*reg)[0]);
    // At most one of the three comparator outputs is high for a pair of operands, so the OR yields
    // the enable bit of the relation that holds.
    NBL_WIRE *result = new_wire(generate_wire_name(node->get_name(), m_output_suffix), 0);
    *result = *unequal | *equal;
    return result;
}
