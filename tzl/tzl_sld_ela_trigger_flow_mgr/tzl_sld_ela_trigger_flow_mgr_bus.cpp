// The action words of the flow manager: the data bus and its layout, the
// driver that collects the actions of one block, and the terminal with the
// registers that the action word of the current state feeds.
#include <string>

#include "nbl_concat.h"
#include "nbl_logic.h"
#include "nbl_range.h"
#include "tzl_lpm_counter.h"
#include "tzl_lpm_mux.h"
#include "tzl_sld_ela_trigger_flow_mgr.h"

namespace {

// The text is cut at 127 characters. A format with one conversion ignores second, which C permits
// for surplus arguments.
std::string numbered(const char *format, int first, int second = 0)
{
    char text[128];
    std::snprintf(text, sizeof(text), format, first, second);
    return text;
}

// Bit 0 of a port, or the port itself when it is a single bit.
NBL_PORT &bit0(NBL_PORT &port) { return port.get_width() > 0 ? static_cast<NBL_PORT &>(port[0]) : port; }

}  // namespace

// --- data bus -----------------------------------------------------------------

TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS::TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS(TZL_SLD_ELA_TRIGGER_FLOW_MGR *generator,
                                                                             const std::string &name, int a, int b,
                                                                             int c, int d)
    : NBL_WIRE(generator, name, a + 3 * b + c + d + 5), m_state_width(a), m_counter_count(b), m_flag_count(c),
      m_post_fill_count_width(d), m_total_width(a + 3 * b + c + d + 5), m_generator(generator)
{
    // The layout helpers in the header must add up to this width. With a = 3, b = 2, c = 1, d = 4
    // the word has 3 + 6 + 1 + 4 + 5 = 19 bits: post-fill count 6..3, next state 9..7, counters
    // 12..10 and 15..13, flag 16, start store 17, stop store 18.
    if (get_width() != m_total_width)
        generator->tree_error("Internal Error: total_width() mismatch");
}

TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS::~TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS() = default;

void TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS::drive_constant(int low, int width, std::uint64_t value)
{
    // Shifting a 64-bit value by 64 or more is undefined in C++, so bits from 64 up are driven
    // with 0 explicitly. Bits of value above width are dropped without a message.
    for (int k = 0; k < width; ++k)
        (*this)[low + k] = k < 64 ? static_cast<int>((value >> k) & 1u) : 0;
}

void TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS::drive_by_mux(const std::string &instance_name, NBL_PORT &select,
                                                         NBL_PORT &upper, NBL_PORT &lower)
{
    TZL_LPM_MUX *mux = new TZL_LPM_MUX(m_generator, nullptr, 0);
    mux->set_subdesign_instance_name(instance_name, false);
    // Both inputs are complete action words of the same layout, so one select bit switches every
    // field together. No pipeline stage is set, so the selection adds no clock of delay.
    mux->LPM_WIDTH = m_total_width;
    mux->LPM_SIZE = 2;
    mux->LPM_WIDTHS = 1;
    mux->LPM_PIPELINE = 0;
    // The inner parentheses concatenate the two words, with upper in the high half, which is the
    // input that sel = 1 picks. Swapping the operands would invert the meaning of select.
    mux->data = (upper, lower);
    mux->sel = select;
    // The cast selects the port assignment, which connects the wire. The implicit copy assignment
    // of this class would otherwise hide it.
    static_cast<NBL_PORT &>(*this) = mux->result;
}

// --- driver -----------------------------------------------------------------

TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER::TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER(
    TZL_SLD_ELA_TRIGGER_FLOW_MGR *generator, const std::string &name, int a, int b, int c, int d,
    NBL_DFFE *state_reg, NBL_DFFE *flag_reg)
    : TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS(generator, name, a, b, c, d),
      m_counter_action_set(static_cast<size_t>(b > 0 ? b : 0), false),
      m_flag_action_set(static_cast<size_t>(c > 0 ? c : 0), false), m_state_reg(state_reg), m_flag_reg(flag_reg)
{
}

TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER::~TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER() = default;

void TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER::set_post_fill_count(bool is_used, NBL_PORT *port)
{
    // A used count needs a port even when the count field has no bits; the use bit is then still
    // set but no count is connected.
    if (is_used && !port)
        m_generator->tree_error("!is_used || (is_used && fill_count_value != NULL)");
    m_use_post_fill_count = is_used;
    if (port && m_post_fill_count_width > 0)
        range(m_post_fill_count_width + 2, 3) = *port;
}

// The constant form keeps the low bits that fit: with a width of 4, a value of 20 (binary 10100)
// is driven as 4. Range checks therefore belong to the caller.
void TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER::set_post_fill_count(bool is_used, int value)
{
    m_use_post_fill_count = is_used;
    if (m_post_fill_count_width > 0)
        drive_constant(post_fill_low(), m_post_fill_count_width, static_cast<std::uint32_t>(value));
}

// The next-state field can have one source per action block. The mark also tells complete() not to
// fill in the default state.
void TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER::mark_transition()
{
    if (m_transition_set)
        m_generator->tree_error("Cannot make state transition in one action block");
    m_transition_set = true;
}

// The index must lie in 0 .. m_counter_count - 1, since the vector access does not check it. The
// mark guards against two drivers on the same three bits and keeps complete() from adding the idle
// code.
void TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER::mark_counter(int index)
{
    if (m_counter_action_set[static_cast<size_t>(index)])
        m_generator->tree_error("Cannot make multiple counter action on the same counter in one action block");
    m_counter_action_set[static_cast<size_t>(index)] = true;
}

void TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER::mark_flag(int index)
{
    if (m_flag_action_set[static_cast<size_t>(index)])
        m_generator->tree_error("Cannot make multiple flag action on the same flag in one action block");
    m_flag_action_set[static_cast<size_t>(index)] = true;
}

// The code uses the register's form from encode_state(), not plain one-hot: state 2 of three is
// binary 101, the start state 000.
void TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER::set_next_state(std::uint32_t code)
{
    mark_transition();
    drive_constant(next_state_low(), m_state_width, code);
}

void TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER::set_next_state(NBL_PORT &port)
{
    mark_transition();
    range(next_state_low() + m_state_width - 1, next_state_low()) = port;
}

// The three bits are wired up in connect_counter(): bit 0 enables counting, bit 1 selects up, bit
// 2 loads the initial value. So 3 counts up, 1 counts down, 4 loads and 0 leaves the counter
// alone.
void TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER::set_counter_action(int index, int code)
{
    mark_counter(index);
    drive_constant(counter_low(index), 3, static_cast<std::uint32_t>(code));
}

void TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER::set_counter_action(int index, NBL_PORT &port)
{
    mark_counter(index);
    range(counter_low(index) + 2, counter_low(index)) = port;
}

// Any non-zero value sets the flag. The bit is the flag's next value, not a request to change it,
// so a flag without an action needs its old value fed back in complete().
void TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER::set_flag_action(int index, int value)
{
    mark_flag(index);
    (*this)[flag_bit(index)] = value != 0 ? 1 : 0;
}

void TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER::set_flag_action(int index, NBL_PORT &port)
{
    mark_flag(index);
    (*this)[flag_bit(index)] = bit0(port);
}

// Drives the fields that the block's actions left open, so that no bit of the word stays undriven.
// It must run after the setters, because it relies on their marks and on the stored trigger and
// store values.
void TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER::complete(bool with_code, std::uint32_t code)
{
    (*this)[0] = m_final_trigger ? 1 : 0;
    (*this)[1] = m_segment_trigger ? 1 : 0;
    (*this)[2] = m_use_post_fill_count ? 1 : 0;
    if (!m_use_post_fill_count && m_post_fill_count_width > 0)
        drive_constant(post_fill_low(), m_post_fill_count_width, 0);
    // Without a transition the next state is either the constant given by the caller or the state
    // register's own output, which makes the machine stay where it is.
    if (!m_transition_set) {
        if (with_code)
            drive_constant(next_state_low(), m_state_width, code);
        else
            range(next_state_low() + m_state_width - 1, next_state_low()) = m_state_reg->q;
    }
    // Code 0 neither counts nor loads, so an unmentioned counter holds its value.
    for (int i = 0; i < m_counter_count; ++i)
        if (!m_counter_action_set[static_cast<size_t>(i)])
            drive_constant(counter_low(i), 3, 0);
    // The flag register loads a new word on the clock, so an untouched flag must be fed its own
    // output or it would lose its value.
    for (int j = 0; j < m_flag_count; ++j)
        if (!m_flag_action_set[static_cast<size_t>(j)])
            (*this)[flag_bit(j)] = m_flag_count > 1 ? static_cast<NBL_PORT &>(m_flag_reg->q[j]) : bit0(m_flag_reg->q);
    (*this)[start_store_bit()] = m_start_store ? 1 : 0;
    (*this)[stop_store_bit()] = m_stop_store ? 1 : 0;
}

// --- terminal -------------------------------------------------------------

NBL_DFFE *TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_TERMINAL::new_register(const char *name, int width, bool cleared)
{
    // The clear input of the flip-flop is active low, hence the inverted reset.
    NBL_DFFE *reg = new NBL_DFFE(m_generator, width);
    reg->set_dffe_instance_name(name);
    reg->clk = m_generator->port_named("acq_clk");
    if (cleared)
        reg->clrn = !m_generator->port_named("reset");
    return reg;
}

// Builds the registers around this word before anything drives its bits; combine_state_buses()
// supplies them later. The state and flag registers have to exist first because create_driver()
// hands them to the drivers, which feed them back as hold values.
TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_TERMINAL::TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_TERMINAL(
    TZL_SLD_ELA_TRIGGER_FLOW_MGR *generator, int a, int b, int c, int d)
    : TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS(generator, "bus_terminal", a, b, c, d)
{
    TZL_SLD_ELA_TRIGGER_FLOW_MGR &gen = *generator;
    bool freezing = gen.gen_current_resource_val_by_freezing();

    m_final_trigger_reg = new_register("final_trigger_reg", 1, true);
    // Operands that make ranges are made one a statement, left first: a
    // compiler may evaluate the operands of | in either order.
    NBL_PORT &first_bit = (*this)[0];
    NBL_PORT &held = m_final_trigger_reg->q[0];
    // The OR with its own output makes the trigger sticky: once the action word raises bit 0, the
    // register stays 1 until reset.
    m_final_trigger_reg->d = first_bit | held;
    m_final_trigger_reg_out = new NBL_WIRE(&gen, "final_trigger_reg_out", 0);
    *m_final_trigger_reg_out = m_final_trigger_reg->q[0];
    gen.port_named("final_trigger") = *m_final_trigger_reg_out;

    m_segment_trigger_reg = new_register("segment_trigger_reg", 1, true);
    // Unlike the final trigger this one is not held; it follows bit 1 of the word one clock later.
    m_segment_trigger_reg->d = (*this)[1];
    gen.port_named("segment_trigger") = m_segment_trigger_reg->q[0];

    NBL_DFFE *use_post_fill = new_register("use_post_fill_count_reg", 1, true);
    use_post_fill->d = (*this)[2];
    gen.port_named("use_post_fill_count") = use_post_fill->q[0];
    // On the clock that sets the final trigger the enable is still 1, so the setting that came
    // with the trigger is captured; from the next clock on it can no longer be overwritten.
    if (!freezing)
        use_post_fill->ena = !*m_final_trigger_reg_out;

    if (d > 0) {
        NBL_DFFE *post_fill = new_register("post_fill_count_reg", d, true);
        post_fill->d = range(d + 2, 3);
        gen.port_named("post_fill_count") = post_fill->q;
        if (!freezing)
            post_fill->ena = !*m_final_trigger_reg_out;
    } else {
        gen.port_named("post_fill_count") = 0;
    }

    // Reset clears the register to 0, which is the code of the start state. With freezing, the
    // state that follows the triggering action is still loaded and then kept.
    m_state_reg = new_register("state_reg", a, true);
    if (freezing)
        m_state_reg->ena = !*m_final_trigger_reg_out;
    m_state_reg->d = range(next_state_low() + a - 1, next_state_low());

    // The register is one-hot but for bit 0, which is inverted: the output
    // shows a plain one-hot word.
    NBL_PORT &current_state = gen.port_named("current_state");
    NBL_PORT *shown;
    if (freezing) {
        NBL_WIRE *out = new NBL_WIRE(&gen, "current_state_out", a);
        *out = m_state_reg->q;
        shown = out;
    } else {
        // Without freezing the machine runs on after the trigger, so a copy is stopped instead. It
        // samples the state before the clock edge and thus ends up showing the state in which the
        // final trigger fired.
        NBL_DFFE *held = new_register("current_state_out_reg", a, false);
        held->d = m_state_reg->q;
        held->ena = !*m_final_trigger_reg_out;
        shown = &held->q;
    }
    // With three states the code 000 is shown as 001 and the code 101 of state 2 as 100.
    current_state[0] = !(*shown)[0];
    current_state.range(a - 1, 1) = shown->range(a - 1, 1);

    // The counters are only created here; their width and initial value arrive with
    // connect_counter(). Until then the null output entry marks a counter as unconnected.
    for (int i = 0; i < b; ++i) {
        TZL_LPM_COUNTER *counter = new TZL_LPM_COUNTER(&gen, nullptr, 0);
        counter->set_subdesign_instance_name(numbered("counter_resource_inst_%i", i), false);
        m_counters.push_back(counter);
        m_counter_outputs.push_back(nullptr);
    }

    // Without flags both the register and its output wire stay null, and get_flag_output() returns
    // null.
    if (c > 0) {
        m_flag_resource_reg = new_register("flag_resource_reg", c, true);
        m_flag_resource_reg->d = range(flag_bit(c - 1), flag_bit(0));
        if (freezing)
            m_flag_resource_reg->ena = !*m_final_trigger_reg_out;
        m_flag_resource_reg_out = new NBL_WIRE(&gen, "flag_resource_reg_out", c);
        *m_flag_resource_reg_out = m_flag_resource_reg->q;
    }

    m_start_store_reg = new_register("start_store_reg", 0, true);
    m_start_store_reg->d = (*this)[start_store_bit()];
    gen.port_named("start_store") = m_start_store_reg->q;
    m_stop_store_reg = new_register("stop_store_reg", 0, true);
    m_stop_store_reg->d = (*this)[stop_store_bit()];
    gen.port_named("stop_store") = m_stop_store_reg->q;
}

TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_TERMINAL::~TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_TERMINAL() = default;

// The bus has the terminal's own widths, so it can be joined with other words in drive_by_mux() or
// passed to combine_state_buses().
TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS *TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_TERMINAL::create_bus(const std::string &name)
{
    return new TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS(m_generator, name, m_state_width, m_counter_count, m_flag_count,
                                                     m_post_fill_count_width);
}

TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER *
TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_TERMINAL::create_driver(const std::string &name)
{
    return new TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_DRIVER(m_generator, name, m_state_width, m_counter_count,
                                                            m_flag_count, m_post_fill_count_width, m_state_reg,
                                                            m_flag_resource_reg);
}

// Selects the word of the active state with an AND-OR network rather than a wide multiplexer,
// which works because exactly one select is 1 for a valid state code.
void TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_TERMINAL::combine_state_buses(
    TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS *const *buses)
{
    int a = m_state_width, w = m_total_width;
    // Group s of the two-dimensional wire is the word of state s while it is
    // active.
    NBL_WIRE *and_bus = new NBL_WIRE(m_generator, "state_machine_and", a, w);
    for (int s = 0; s < a; ++s) {
        // Bit 0 is stored inverted, so state 0 is active when it is 0. For code 101 the selects of
        // states 0, 1 and 2 are 0, 0 and 1.
        NBL_PORT &select = s == 0 ? static_cast<NBL_PORT &>(!m_state_reg->q[0]) : m_state_reg->q[s];
        for (int k = 0; k < w; ++k)
            and_bus->range(s, s)[k] = select & (*buses[s])[k];
    }
    // Each bit of the word gets a chain of a - 1 OR wires, with bit and state in their names to
    // keep them unique. The chain starts from the terms of states 0 and 1, so at least two states
    // are needed.
    for (int k = 0; k < w; ++k) {
        NBL_WIRE *previous = nullptr;
        for (int s = 1; s < a; ++s) {
            NBL_WIRE *next = new NBL_WIRE(m_generator, numbered("state_machine_or_bus_%d_state_%d", k, s), 0);
            if (s == 1) {
                NBL_PORT &term0 = and_bus->range(0, 0)[k];
                NBL_PORT &term1 = and_bus->range(1, 1)[k];
                *next = term0 | term1;
            } else
                *next = *previous | and_bus->range(s, s)[k];
            previous = next;
        }
        (*this)[k] = *previous;
    }
}

// Returns null until connect_counter() has run for this index, so test counter_connected() first.
NBL_WIRE *TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_TERMINAL::get_counter_output(int i)
{
    return m_counter_outputs[static_cast<size_t>(i)];
}

// Finishes a counter made in the constructor, to be called once per index. The width sets both the
// counter and its output wire; init_value is what the load bit of the action word brings in.
void TZL_SLD_ELA_TRIGGER_FLOW_MGR_DATA_BUS_TERMINAL::connect_counter(int i, int width, NBL_PORT *init_value)
{
    if (!init_value)
        m_generator->tree_error("init_value != NULL");
    TZL_LPM_COUNTER &counter = *m_counters[static_cast<size_t>(i)];
    counter.lpm_width = width;
    counter.clock = m_generator->port_named("acq_clk");
    counter.aclr = m_generator->port_named("reset");
    int low = counter_low(i);
    if (m_generator->gen_current_resource_val_by_freezing()) {
        // The range is made in its own statement to keep the order of creation fixed, as in the
        // constructor. With freezing, the held final trigger then turns the count enable off.
        NBL_PORT &bit = (*this)[low];
        counter.cnt_en = bit & !*m_final_trigger_reg_out;
    } else
        counter.cnt_en = (*this)[low];
    counter.updown = (*this)[low + 1];
    counter.sload = (*this)[low + 2];
    counter.data = *init_value;
    NBL_WIRE *out = new NBL_WIRE(m_generator, numbered("counter_%d_out", i), width);
    *out = counter.q;
    m_counter_outputs[static_cast<size_t>(i)] = out;
}
