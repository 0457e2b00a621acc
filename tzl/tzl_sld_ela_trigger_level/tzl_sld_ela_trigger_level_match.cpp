// Trigger-level generator: the pattern match, the pattern match over
// incrementally routed nodes and the event counter.
#include "nbl_dffe.h"
#include "nbl_logic.h"
#include "nbl_mux2.h"
#include "nbl_post_error.h"
#include "nbl_primitive.h"
#include "nbl_range.h"
#include "tzl_sld_ela_trigger_level.h"

// Builds netlist logic for three kinds of trigger condition and hands back, as a void pointer, the
// signal that carries the outcome. The pattern match and the event counter read their settings
// from configuration shift registers, so these can change without a new netlist. The pattern match
// leaves its delay to the primitive's PIPELINE parameter, while the counter appends a delay chain
// to its result. The other two visits post an error first, yet still go on to return a signal.
void *TZL_SLD_ELA_TRIGGER_LEVEL::visit(SCI_ADVANCED_TRIGGER_MBPM *node)
{
    int width = node->get_input_width();
    need_operands(node, "pattern match", 1, 1);
    need_bits(node, "pattern match", width);
    NBL_PRIMITIVE *match = new NBL_PRIMITIVE(this, "sld_mbpmg", "", 0);
    match->set_instance_basename(prefix_of(node));
    *match->add_integer_parameter_to_primitive("DATA_BITS") = width;
    *match->add_integer_parameter_to_primitive("ASYNC_ENABLED") = 0;
    *match->add_integer_parameter_to_primitive("SYNC_ENABLED") = 1;
    *match->add_integer_parameter_to_primitive("PIPELINE") = node->get_delay();
    *match->add_integer_parameter_to_primitive("IP_MAJOR_VERSION") = node->get_major_ip_version();
    *match->add_integer_parameter_to_primitive("IP_MINOR_VERSION") = node->get_minor_ip_version();
    *match->add_input_port_to_primitive("acq_clk", 0, 0) = port_named("acq_clk");
    *match->add_input_port_to_primitive("data_in", width, 0) = operand(node, 0, "pattern match", width);
    // Three configuration bits serve one data bit, so a width of 8 takes 24. Register length and
    // port width must stay equal, because the loop pairs them index by index.
    NBL_PORT *reg = create_config_shiftreg(3 * width);
    NBL_PORT *pattern = match->add_input_port_to_primitive("pattern_in", 3 * width, 0);
    for (int i = 3 * width - 1; i >= 0; --i)
        (*pattern)[i] = adjusted((*reg)[i]);
    NBL_PORT *out = match->add_output_port_to_primitive("match_out", 0, 0);
    NBL_WIRE *result = new_wire(generate_wire_name(node->get_name(), m_output_suffix), 0);
    *result = *out;
    return result;
}

void *TZL_SLD_ELA_TRIGGER_LEVEL::visit(SCI_ADVANCED_TRIGGER_IMBPM *node)
{
    nbl_post_error(*this, "Advanced trigger contains a condition for incrementally routed nodes which is no longer "
                          "supported by this version of Xandel II software/ETZL_SLD_ELA_TRIGGER_LEVEL_IMBPM_USE_ERROR");
    // No operand is evaluated here. The condition reads as constantly true, so ANDed with another
    // condition it leaves that one to decide.
    NBL_WIRE *result = new_wire(generate_wire_name(node->get_name(), m_output_suffix), 0);
    *result = 1;
    return result;
}

void *TZL_SLD_ELA_TRIGGER_LEVEL::visit(SCI_ADVANCED_TRIGGER_EVENT_COUNTER *node)
{
    nbl_post_error(*this, "Advanced trigger contains an event counter which is no longer supported by this version of "
                          "Xandel II software/ETZL_SLD_ELA_TRIGGER_LEVEL_EVENT_COUNTER_USE_ERROR");
    int width = node->get_counter_width();
    need_bits(node, "event counter", width);
    NBL_PORT &event = evaluate(node, 0);
    // Bits width+2..3: the count to match; 2: edge mode; 1: clear on low;
    // 0: hold.
    NBL_PORT *reg = create_config_shiftreg(width + 3);
    NBL_PORT &acq_clk = port_named("acq_clk");
    NBL_PORT &clrn = port_named("clrn");
    NBL_WIRE *result = new_wire(generate_wire_name(node->get_name(), m_output_suffix), 0);

    // Keeps event from one clock earlier for the edge compare, sampling on every clock whether or
    // not the counter advances.
    NBL_DFFE *previous = new NBL_DFFE(this, 0);
    previous->d = event;
    previous->clk = acq_clk;
    previous->ena = 1;

    // Edge mode picks datab, wired at the end once the edge comparator exists. For event 0,1,1,0,1
    // plain mode counts 3 and edge mode 2.
    NBL_MUX21 *count_select = new NBL_MUX21(this, "", 0);
    count_select->dataa = event;
    // With clear on low set, a low event restarts the count, so the highs must be consecutive:
    // 1,1,0,1 counts 1,2,0,1 and never reaches 3.
    NBL_MUX21 *low_clear = new NBL_MUX21(this, "", 0);
    low_clear->dataa = 0;
    low_clear->datab = !event;
    NBL_MUX21 *clear_select = new NBL_MUX21(this, "", 0);
    clear_select->dataa = low_clear->dataout;
    clear_select->datab = 1;
    // A low clrn forces the counter's synchronous clear, which therefore needs a clock edge. With
    // clrn high, dataa decides, and a match can clear the count.
    NBL_MUX21 *forced_clear = new NBL_MUX21(this, "", 0);
    forced_clear->datab = 1;
    forced_clear->outputselect = !clrn;
    clear_select->outputselect = forced_clear->dataout;

    NBL_PRIMITIVE *counter = new NBL_PRIMITIVE(this, "lpm_counter", "", 0);
    counter->set_instance_basename(prefix_of(node));
    *counter->add_integer_parameter_to_primitive("LPM_WIDTH") = width;
    *counter->add_string_parameter_to_primitive("LPM_DIRECTION") = "up";
    *counter->add_input_port_to_primitive("clock", 0, 0) = acq_clk;
    *counter->add_input_port_to_primitive("cnt_en", 0, 0) = count_select->dataout;
    *counter->add_input_port_to_primitive("sclr", 0, 0) = clear_select->dataout;

    NBL_PRIMITIVE *value_compare = new NBL_PRIMITIVE(this, "lpm_compare", "", 0);
    value_compare->set_instance_basename(prefix_of(node));
    *value_compare->add_integer_parameter_to_primitive("LPM_WIDTH") = width;
    *value_compare->add_input_port_to_primitive("dataa", width, 0) =
        *counter->add_output_port_to_primitive("q", width, 0);
    NBL_PORT *datab = value_compare->add_input_port_to_primitive("datab", width, 0);
    // The count starts above the three mode bits: for width 4, register bits 6..3 feed datab bits
    // 3..0. A configured count of 0 matches a cleared counter without any event.
    for (int k = width - 1; k >= 0; --k)
        (*datab)[k] = adjusted((*reg)[k + 3]);

    count_select->outputselect = adjusted((*reg)[2]);
    low_clear->outputselect = adjusted((*reg)[1]);

    NBL_PORT *equal = value_compare->add_output_port_to_primitive("aeb", 0, 0);
    // Feeds its own output back through match, so once enabled it keeps a match after the count
    // moves on, until clrn goes low.
    NBL_DFFE *hold = new NBL_DFFE(this, 0);
    NBL_PORT &match = *equal | hold->q;
    hold->d = match;
    hold->clk = acq_clk;
    hold->ena = adjusted((*reg)[0]);
    hold->clrn = clrn;

    // The raw register bit, without the bitstream's polarity.
    forced_clear->dataa = (!(*reg)[0]) & match;
    *result = match;

    NBL_PRIMITIVE *edge_compare = new NBL_PRIMITIVE(this, "lpm_compare", "", 0);
    edge_compare->set_instance_basename(prefix_of(node));
    *edge_compare->add_integer_parameter_to_primitive("LPM_WIDTH") = 2;
    // Current event in bit 1 and previous in bit 0 equal binary 10 just on a rising edge.
    NBL_PORT *now_and_before = edge_compare->add_input_port_to_primitive("dataa", 2, 0);
    (*now_and_before)[1] = event;
    (*now_and_before)[0] = previous->q;
    NBL_PORT *rising = edge_compare->add_input_port_to_primitive("datab", 2, 0);
    (*rising)[1] = 1;
    (*rising)[0] = 0;
    count_select->datab = *edge_compare->add_output_port_to_primitive("aeb", 0, 0);

    // The counter's register already accounts for one clock, so a delay of 3 adds two stages and a
    // delay of 0 or 1 adds none.
    if (node->get_delay() < 2)
        return result;
    return create_delay_chain(result, node->get_name().c_str(), node->get_delay() - 1, node->get_output_width());
}
