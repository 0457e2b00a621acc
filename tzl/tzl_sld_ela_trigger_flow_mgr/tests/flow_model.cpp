/*
 * Computes cycle by cycle what a generated trigger-flow module should output, by interpreting the
 * same node tree the module is generated from. The constructor walks the tree once and gives
 * configurable nodes their places in the shift chain; this order has to equal the module's own, or
 * settings would reach the wrong nodes. After that step() plays one acq_clk edge and shift() one
 * config_clk edge, both on the shared chain. Within a step, state_word() works out the wishes of a
 * state from its branches, and step() merges them and updates the registers.
 */
#include "flow_model.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Copies bit from - 1 into the bits above it, up to to - 1 and at most bit 63. The 3-bit 101
// extended to 5 bits becomes 11101. A from of 0 or less returns early, since the shift by from - 1
// would be undefined.
std::uint64_t sign_extend(std::uint64_t v, int from, int to)
{
    if (from >= to || from <= 0)
        return v;
    bool negative = (v >> (from - 1)) & 1u;
    for (int i = from; i < to && i < 64; ++i)
        if (negative)
            v |= 1ull << i;
    return v;
}

// -1, 0 or 1 as a is below, equal to or above b, both width bits.
int relation(std::uint64_t a, std::uint64_t b, int width, bool is_signed)
{
    // Different signs settle the order at once. With equal signs the two's complement patterns
    // sort like unsigned numbers: in 4 bits, 1110 (-2) is below 1111 (-1). A signed comparison
    // needs a width of 1 to 64 for the shift.
    if (is_signed) {
        bool na = (a >> (width - 1)) & 1u, nb = (b >> (width - 1)) & 1u;
        if (na != nb)
            return na ? -1 : 1;
    }
    return a < b ? -1 : a > b ? 1 : 0;
}

// Writes value with its lowest bit at index low, replacing what was there. Shifting a 64-bit value
// by 64 or more is undefined, so the bits from 64 up are set to 0 by the k < 64 test.
void put(BITS &bits, int low, int width, std::uint64_t value)
{
    for (int k = 0; k < width; ++k)
        bits[static_cast<size_t>(low + k)] = k < 64 && ((value >> k) & 1u);
}

// The inverse of put(); of a field wider than 64 bits it returns the low 64.
std::uint64_t get(const BITS &bits, int low, int width)
{
    std::uint64_t v = 0;
    for (int k = 0; k < width && k < 64; ++k)
        if (bits[static_cast<size_t>(low + k)])
            v |= 1ull << k;
    return v;
}

// Index 0 is the lowest bit and so comes last in the text.
std::string digits(const BITS &bits)
{
    std::string text;
    for (size_t i = bits.size(); i-- > 0;)
        text += bits[i] ? '1' : '0';
    return text;
}

BITS bits_of(std::uint64_t v, int width)
{
    BITS bits(static_cast<size_t>(width), false);
    put(bits, 0, width, v);
    return bits;
}

// State s has bit s and bit 0 set, so state 1 is 3 and state 3 is 9. State 0 is all zeros, which
// makes the cleared register the idle state.
std::uint64_t code_of(int s) { return s == 0 ? 0 : (1ull << s) | 1u; }

}  // namespace

// The order here is a contract with the concatenations in both testbenches of run_flow_bench(),
// which are compared with this text character by character.
std::string FLOW_OUTPUTS::text() const
{
    std::string t;
    t += config_out ? '1' : '0';
    t += digits(current_resource_value) + digits(current_state) + digits(post_fill_count);
    for (bool b : {use_post_fill_count, final_trigger, segment_trigger, start_store, stop_store})
        t += b ? '1' : '0';
    return t;
}

// Input 0 of the root is the resource list, and input s from 1 up is the body of state s. Node
// pointers become the keys of the register table, so the tree must stay in place while the model
// is in use.
FLOW_MODEL::FLOW_MODEL(SCI_FLOW_CONTROL_STATE_MACHINE &root, const std::string &bitstream)
    : m_root(root), m_bitstream(bitstream), m_a(root.get_state_count()), m_b(root.get_counter_resource_count()),
      m_c(root.get_flag_resource_count()), m_d(root.get_post_fill_count_width()),
      m_condition_width(root.get_condition_input_width()), m_freeze(!root.is_state_based_start_stop_qualifier())
{
    m_counter_width.assign(static_cast<size_t>(m_b), 0);
    SCI_ADVANCED_TRIGGER_BASE *resources = root.get_input_connection_at(0);
    // Resources take their places before any state does. The register of a counter or flag holds
    // the value it is loaded with in state 0, not its running value.
    for (int i = 0; i < resources->get_num_inputs(); ++i) {
        SCI_ADVANCED_TRIGGER_BASE *r = resources->get_input_connection_at(i);
        if (auto *counter = dynamic_cast<SCI_FLOW_CONTROL_RESOURCE_COUNTER *>(r)) {
            take(r, r->get_output_width());
            m_counter_init[counter->get_index()] = r;
            m_counter_width[static_cast<size_t>(counter->get_index())] = r->get_output_width();
        } else if (auto *flag = dynamic_cast<SCI_FLOW_CONTROL_RESOURCE_FLAG *>(r)) {
            take(r, 1);
            m_flag_init[flag->get_index()] = r;
        }
    }
    for (int s = 1; s < root.get_num_inputs(); ++s) {
        SCI_ADVANCED_TRIGGER_BASE *body = root.get_input_connection_at(s);
        int n = body->get_num_inputs();
        for (int j = 0; j < n; ++j) {
            SCI_ADVANCED_TRIGGER_BASE *branch = body->get_input_connection_at(j);
            // A branch with two inputs is a condition followed by an action list; with one input
            // it is the action list alone.
            if (branch->get_num_inputs() == 2) {
                ++m_kinds["conditional branch"];
                // Steps over the condition node, which has no register, straight to its
                // expression.
                number(branch->get_input_connection_at(0)->get_input_connection_at(0));
            } else {
                ++m_kinds["unconditional branch"];
            }
            number(branch->get_input_connection_at(branch->get_num_inputs() - 1));
        }
        // The last branch still has a condition, so there may be cycles in which no branch is
        // taken; state_word() then holds the state, the flags and the counters.
        if (body->get_input_connection_at(n - 1)->get_num_inputs() == 2)
            ++m_kinds["implicit last branch"];
    }
    ++m_kinds[m_freeze ? "freezing" : "capture"];
    if (m_a == 32)
        ++m_kinds["32 states"];
    // The chain can be sized only now, when the walk has handed out every position.
    m_chain.assign(static_cast<size_t>(m_positions), false);
    m_counters.assign(static_cast<size_t>(m_b), 0);
    m_counter_capture.assign(static_cast<size_t>(m_b), 0);
    m_flags.assign(static_cast<size_t>(m_c), false);
    m_flag_capture.assign(static_cast<size_t>(m_c), false);
}

// Reserves the next width positions for node. With 8 positions taken, a node of width 3 gets 8 to
// 10 and the next one starts at 11.
void FLOW_MODEL::take(SCI_ADVANCED_TRIGGER_BASE *node, int width)
{
    m_config[node] = {m_positions, width};
    m_positions += width;
}

// Registers in the order the module creates them: a node's operands first.
void FLOW_MODEL::number(SCI_ADVANCED_TRIGGER_BASE *node)
{
    if (auto *list = dynamic_cast<SCI_FLOW_CONTROL_ACTION_LIST *>(node)) {
        for (int i = 0; i < list->get_num_inputs(); ++i)
            number(list->get_input_connection_at(i));
        return;
    }
    // A configurable comparison of a counter with a variable thus places the variable's value
    // first and its own three enable bits after it.
    for (int i = 0; i < node->get_num_inputs(); ++i)
        number(node->get_input_connection_at(i));
    if (auto *t = dynamic_cast<SCI_FLOW_CONTROL_ACTION_TRANSITION *>(node)) {
        ++m_kinds[t->is_configurable_state_transition() ? "configurable transition" : "fixed transition"];
        // The register holds a complete state code, one bit per state, and not a state number.
        if (t->is_configurable_state_transition())
            take(node, m_a);
    } else if (auto *tr = dynamic_cast<SCI_FLOW_CONTROL_ACTION_TRIGGER *>(node)) {
        ++m_kinds[tr->is_snap_segment_option() ? "segment trigger" : "final trigger"];
        // A negative count means that the trigger has no post-fill, so there is nothing to
        // configure.
        if (tr->get_post_fill_count() >= 0) {
            ++m_kinds[tr->is_configurable_action() ? "configurable post-fill" : "fixed post-fill"];
            if (tr->is_configurable_action())
                take(node, m_d);
        }
    } else if (auto *st = dynamic_cast<SCI_FLOW_CONTROL_ACTION_STORE *>(node)) {
        ++m_kinds[st->is_start_store_type() ? "start store" : "stop store"];
    } else if (auto *ca = dynamic_cast<SCI_FLOW_CONTROL_ACTION_COUNTER *>(node)) {
        ++m_kinds[ca->is_configurable_action() ? "configurable counter action" : "fixed counter action"];
        // Three bits for the code that step() decodes: reload, direction and count enable, from
        // the top.
        if (ca->is_configurable_action())
            take(node, 3);
    } else if (auto *fa = dynamic_cast<SCI_FLOW_CONTROL_ACTION_FLAG *>(node)) {
        ++m_kinds[fa->is_configurable_action() ? "configurable flag action" : "fixed flag action"];
        if (fa->is_configurable_action())
            take(node, 1);
    } else if (auto *lg = dynamic_cast<SCI_ADVANCED_TRIGGER_LOGICAL *>(node)) {
        ++m_kinds[lg->is_configurable_operator() ? "configurable logical" : "logical"];
        if (lg->is_configurable_operator())
            take(node, 1);
    } else if (dynamic_cast<SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE *>(node)) {
        // This type is tested before the constant comparison because it also passes that cast, as
        // boolean() relies on. The other way round it would count as fixed and get no register,
        // moving all later positions.
        ++m_kinds["configurable comparison"];
        take(node, 3);
    } else if (auto *cmp = dynamic_cast<SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT *>(node)) {
        ++m_kinds["fixed comparison"];
        (void)cmp;
    } else if (dynamic_cast<SCI_ADVANCED_TRIGGER_INPUT_VARIABLE *>(node)) {
        ++m_kinds["variable"];
        take(node, node->get_output_width());
    } else if (dynamic_cast<SCI_ADVANCED_TRIGGER_INPUT_CONSTANT *>(node)) {
        ++m_kinds["constant"];
    } else if (dynamic_cast<SCI_ADVANCED_TRIGGER_UNARY *>(node)) {
        ++m_kinds["unary"];
    } else if (dynamic_cast<SCI_FLOW_CONTROL_RESOURCE_CONDITION *>(node)) {
        ++m_kinds["resource condition"];
    } else if (dynamic_cast<SCI_FLOW_CONTROL_RESOURCE_COUNTER *>(node)) {
        // An operand takes no position here, since the counter got its register from the resource
        // list.
        ++m_kinds["counter operand"];
    } else if (dynamic_cast<SCI_FLOW_CONTROL_RESOURCE_FLAG *>(node)) {
        ++m_kinds["flag operand"];
    }
    // Stands apart from the chain above so that fixed and configurable comparisons are both
    // counted.
    if (auto *cmp = dynamic_cast<SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT *>(node)) {
        if (cmp->get_signed_mode())
            ++m_kinds["signed comparison"];
        if (node->get_input_connection_at(0)->get_output_width() != node->get_input_connection_at(1)->get_output_width())
            ++m_kinds["mixed widths"];
    }
}

// A '1' in the bitstream inverts its position, so a chain cleared by reset reads as the bitstream
// itself: stored 0 with '1' gives 1, stored 1 with '1' gives 0. Positions past the end of the
// string are not inverted.
bool FLOW_MODEL::config_bit(int position) const
{
    bool stored = m_chain[static_cast<size_t>(position)];
    bool inverted = static_cast<size_t>(position) < m_bitstream.size() && m_bitstream[static_cast<size_t>(position)] == '1';
    return stored != inverted;
}

// For a register at positions 8 to 10, position 8 supplies bit 2 and position 10 bit 0. A node
// that take() has not seen throws, which shows that the constructor's walk and the evaluation
// disagree.
std::uint64_t FLOW_MODEL::config_value(SCI_ADVANCED_TRIGGER_BASE *node) const
{
    auto found = m_config.find(node);
    if (found == m_config.end())
        throw std::logic_error("no configuration register");
    int first = found->second.first, width = found->second.second;
    std::uint64_t v = 0;
    // The first position holds the most significant bit.
    for (int i = 0; i < width && i < 64; ++i)
        if (config_bit(first + (width - 1 - i)))
            v |= 1ull << i;
    return v;
}

// Returns the number and reports its width, which the comparison needs for sign extension.
// Whatever is not a constant, variable or counter is evaluated as a condition one bit wide.
std::uint64_t FLOW_MODEL::value(SCI_ADVANCED_TRIGGER_BASE *node, const BITS &condition_met, int &width) const
{
    if (auto *c = dynamic_cast<SCI_ADVANCED_TRIGGER_INPUT_CONSTANT *>(node)) {
        width = node->get_output_width();
        // The mask cuts a negative constant down to its pattern in the node's width.
        return static_cast<std::uint64_t>(c->get_value()) & mask(width);
    }
    if (dynamic_cast<SCI_ADVANCED_TRIGGER_INPUT_VARIABLE *>(node)) {
        width = node->get_output_width();
        return config_value(node);
    }
    if (auto *counter = dynamic_cast<SCI_FLOW_CONTROL_RESOURCE_COUNTER *>(node)) {
        width = m_counter_width[static_cast<size_t>(counter->get_index())];
        return m_counters[static_cast<size_t>(counter->get_index())];
    }
    width = 1;
    return boolean(node, condition_met) ? 1 : 0;
}

// Falls back on value() as value() falls back on this function, so a node type has to be handled
// in one of them for the recursion to end.
bool FLOW_MODEL::boolean(SCI_ADVANCED_TRIGGER_BASE *node, const BITS &condition_met) const
{
    if (auto *rc = dynamic_cast<SCI_FLOW_CONTROL_RESOURCE_CONDITION *>(node))
        return condition_met[static_cast<size_t>(rc->get_input_index())];
    if (auto *flag = dynamic_cast<SCI_FLOW_CONTROL_RESOURCE_FLAG *>(node))
        return m_flags[static_cast<size_t>(flag->get_index())];
    if (dynamic_cast<SCI_ADVANCED_TRIGGER_UNARY *>(node))
        return !boolean(node->get_input_connection_at(0), condition_met);
    if (auto *lg = dynamic_cast<SCI_ADVANCED_TRIGGER_LOGICAL *>(node)) {
        bool x = boolean(node->get_input_connection_at(0), condition_met);
        bool y = boolean(node->get_input_connection_at(1), condition_met);
        // A configurable operator is one bit: 0 selects AND, 1 selects OR.
        bool use_or = lg->is_configurable_operator() ? config_value(node) != 0 : lg->get_operation() == SCI_LOGICAL_OR;
        return use_or ? (x || y) : (x && y);
    }
    if (auto *cmp = dynamic_cast<SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT *>(node)) {
        int wx = 0, wy = 0;
        std::uint64_t x = value(node->get_input_connection_at(0), condition_met, wx);
        std::uint64_t y = value(node->get_input_connection_at(1), condition_met, wy);
        int w = std::max(wx, wy);
        bool is_signed = cmp->get_signed_mode();
        // Unsigned operands already have zeros above their width. Signed ones must first reach a
        // common width: the 4-bit 1111 against the 8-bit 11111110 becomes 11111111, and -1 is
        // above -2.
        if (is_signed) {
            x = sign_extend(x, wx, w);
            y = sign_extend(y, wy, w);
        }
        int r = relation(x, y, w, is_signed);
        if (dynamic_cast<SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE *>(node)) {
            // Several enables may be set together: 3 means greater or equal, 6 means different,
            // and 0 is never true.
            std::uint64_t enables = config_value(node);  // bit 2 less, bit 1 greater, bit 0 equal
            return (r < 0 && (enables & 4)) || (r > 0 && (enables & 2)) || (r == 0 && (enables & 1));
        }
        switch (cmp->get_operation()) {
        case SCI_COMPARE_GREATER: return r > 0;
        case SCI_COMPARE_GREATER_OR_EQUAL: return r >= 0;
        case SCI_COMPARE_LESS: return r < 0;
        case SCI_COMPARE_LESS_OR_EQUAL: return r <= 0;
        case SCI_COMPARE_EQUAL: return r == 0;
        default: return r != 0;
        }
    }
    if (dynamic_cast<SCI_FLOW_CONTROL_CONDITION *>(node))
        return boolean(node->get_input_connection_at(0), condition_met);
    int width = 0;
    return (value(node, condition_met, width) & 1u) != 0;
}

// Actions are applied in list order, so a later one that sets the same field, such as a second
// transition, replaces the earlier.
void FLOW_MODEL::apply_actions(SCI_ADVANCED_TRIGGER_BASE *list, WORD &word) const
{
    for (int i = 0; i < list->get_num_inputs(); ++i) {
        SCI_ADVANCED_TRIGGER_BASE *node = list->get_input_connection_at(i);
        if (auto *t = dynamic_cast<SCI_FLOW_CONTROL_ACTION_TRANSITION *>(node)) {
            // Transition targets count from 0 while state codes count from 1, hence the + 1:
            // target 0 gives code 3. A configured value is taken as it is and may select several
            // states or none.
            word.next_state = t->is_configurable_state_transition() ? config_value(node)
                                                                     : code_of(t->get_state_index() + 1);
        } else if (auto *tr = dynamic_cast<SCI_FLOW_CONTROL_ACTION_TRIGGER *>(node)) {
            (tr->is_snap_segment_option() ? word.segment_trigger : word.final_trigger) = true;
            if (tr->get_post_fill_count() >= 0) {
                word.use_post_fill = true;
                word.post_fill = tr->is_configurable_action() ? config_value(node)
                                                              : static_cast<std::uint64_t>(tr->get_post_fill_count());
            }
        } else if (auto *st = dynamic_cast<SCI_FLOW_CONTROL_ACTION_STORE *>(node)) {
            (st->is_start_store_type() ? word.start_store : word.stop_store) = true;
        } else if (auto *ca = dynamic_cast<SCI_FLOW_CONTROL_ACTION_COUNTER *>(node)) {
            // Bit 2 reloads, bit 1 gives the direction and bit 0 enables counting, so 4 is reset,
            // 3 counts up and 1 counts down. Reset is asked first and wins over an increment.
            int code = ca->is_configurable_action() ? static_cast<int>(config_value(node))
                       : ca->get_reset_operation()  ? 4
                       : ca->get_increment_operation() ? 3
                                                       : 1;
            word.counter_code[static_cast<size_t>(ca->get_counter_index())] = code;
        } else if (auto *fa = dynamic_cast<SCI_FLOW_CONTROL_ACTION_FLAG *>(node)) {
            word.flags[static_cast<size_t>(fa->get_flag_index())] =
                fa->is_configurable_action() ? config_value(node) != 0 : fa->is_set_operation();
        }
    }
}

// Starts from a word that changes nothing, with counter code 0 and the present flags, and lets the
// chosen branch overwrite parts of it.
FLOW_MODEL::WORD FLOW_MODEL::state_word(int s, bool start_acq, const BITS &condition_met) const
{
    WORD word;
    word.counter_code.assign(static_cast<size_t>(m_b), 0);
    word.flags = m_flags;
    if (s == 0) {
        // The idle state waits for start_acq and then goes to state 1, whose code is 3. Meanwhile
        // it reloads the counters and flags in every cycle.
        word.next_state = start_acq ? 3 : 0;
        for (int &code : word.counter_code)
            code = 4;
        for (auto &[index, node] : m_flag_init)
            word.flags[static_cast<size_t>(index)] = config_value(node) != 0;
        return word;
    }
    // Without a transition the state stays where it is.
    word.next_state = code_of(s);
    SCI_ADVANCED_TRIGGER_BASE *body = m_root.get_input_connection_at(s);
    for (int j = 0; j < body->get_num_inputs(); ++j) {
        SCI_ADVANCED_TRIGGER_BASE *branch = body->get_input_connection_at(j);
        // The first branch that holds wins and the rest are not looked at, so the order of the
        // branches is their priority.
        if (branch->get_num_inputs() == 1 || boolean(branch->get_input_connection_at(0), condition_met)) {
            apply_actions(branch->get_input_connection_at(branch->get_num_inputs() - 1), word);
            break;
        }
    }
    return word;
}

int FLOW_MODEL::resource_width() const
{
    int r = static_cast<int>(m_flag_init.size());
    for (int w : m_counter_width)
        r += w;
    // Without resources the port is still one bit wide; outputs() leaves that bit 0.
    return r > 0 ? r : 1;
}

FLOW_OUTPUTS FLOW_MODEL::outputs() const
{
    FLOW_OUTPUTS out;
    out.final_trigger = m_final;
    out.segment_trigger = m_segment;
    out.use_post_fill_count = m_use_post_fill;
    out.start_store = m_start;
    out.stop_store = m_stop;
    out.config_out = m_positions > 0 && m_chain.back();
    out.post_fill_count = bits_of(m_d > 0 ? m_post_fill : 0, post_fill_width());
    // A freezing flow stops its live registers after the final trigger and can show them directly;
    // the capture variant keeps running and shows copies.
    std::uint64_t shown = m_freeze ? m_state : m_shown_state;
    // Flipping bit 0 turns the code into one-hot: 0 becomes 1 for state 0, and 9 becomes 8 for
    // state 3.
    out.current_state = bits_of(shown ^ 1u, m_a);
    out.current_resource_value = BITS(static_cast<size_t>(resource_width()), false);
    // Flags fill the low bits and the counters follow by index. Two flags and an 8-bit counter
    // give bits 0 to 1 and 2 to 9.
    int offset = 0;
    for (int j = 0; j < m_c; ++j)
        out.current_resource_value[static_cast<size_t>(offset++)] =
            m_freeze ? m_flags[static_cast<size_t>(j)] : m_flag_capture[static_cast<size_t>(j)];
    for (int i = 0; i < m_b; ++i) {
        int w = m_counter_width[static_cast<size_t>(i)];
        put(out.current_resource_value, offset, w,
            m_freeze ? m_counters[static_cast<size_t>(i)] : m_counter_capture[static_cast<size_t>(i)]);
        offset += w;
    }
    return out;
}

FLOW_OUTPUTS FLOW_MODEL::step(bool reset, bool start_acq, const BITS &condition_met)
{
    // The clear acts before the outputs are read, so it shows in the same cycle, without an edge.
    // It also empties the chain, returning to the default settings. The capture copies and
    // m_delay1 are left alone.
    if (reset) {
        m_final = m_segment = m_use_post_fill = m_start = m_stop = false;
        m_post_fill = m_state = 0;
        std::fill(m_counters.begin(), m_counters.end(), 0);
        std::fill(m_flags.begin(), m_flags.end(), false);
        std::fill(m_chain.begin(), m_chain.end(), false);
    }
    FLOW_OUTPUTS out = outputs();

    // The action word of the current state: the words of every state whose
    // select is 1, ORed bit by bit.
    int w = m_a + 3 * m_b + m_c + m_d + 5;
    // Fields lie from bit 0 up: three trigger bits, post-fill, next state, counter codes, flags,
    // start and stop store. With m_a = 3, m_b = 1, m_c = 2 and m_d = 4, post-fill is at 3 to 6,
    // next state at 7 to 9, the counter code at 10 to 12, flags at 13 and 14, and the store bits
    // at 15 and 16.
    BITS terminal(static_cast<size_t>(w), false);
    for (int s = 0; s < m_a; ++s) {
        // State 0 is selected by a clear bit 0, the others by their own bit. A configured code can
        // select more than one: 7 runs states 1 and 2 together, while 1 selects none and leads to
        // code 0.
        bool select = s == 0 ? !(m_state & 1u) : ((m_state >> s) & 1u) != 0;
        if (!select)
            continue;
        WORD word = state_word(s, start_acq, condition_met);
        BITS bits(static_cast<size_t>(w), false);
        bits[0] = word.final_trigger;
        bits[1] = word.segment_trigger;
        bits[2] = word.use_post_fill;
        put(bits, 3, m_d, word.use_post_fill ? word.post_fill : 0);
        put(bits, m_d + 3, m_a, word.next_state);
        for (int i = 0; i < m_b; ++i)
            put(bits, m_a + m_d + 3 * i + 3, 3, static_cast<std::uint64_t>(word.counter_code[static_cast<size_t>(i)]));
        for (int j = 0; j < m_c; ++j)
            bits[static_cast<size_t>(m_a + m_d + 3 * m_b + 3 + j)] = word.flags[static_cast<size_t>(j)];
        bits[static_cast<size_t>(m_a + m_c + m_d + 3 * m_b + 3)] = word.start_store;
        bits[static_cast<size_t>(m_a + m_c + m_d + 3 * m_b + 4)] = word.stop_store;
        // Next-state codes 3 and 9 from two selected states merge into 11, which selects both
        // states 1 and 3.
        for (int k = 0; k < w; ++k)
            terminal[static_cast<size_t>(k)] = terminal[static_cast<size_t>(k)] || bits[static_cast<size_t>(k)];
    }

    // The edge: registers without a clear load even under reset.
    bool was_final = m_final;
    // These copies read the registers before the updates below, as one clock edge does. The state
    // copy stops at the edge after the one that sets m_final, keeping the state that triggered.
    // m_delay1 lets flags and counters load once more, so they show the values after that state's
    // actions.
    if (!m_freeze) {
        m_flag_capture = m_delay1 ? m_flags : m_flag_capture;
        if (m_delay1)
            m_counter_capture = m_counters;
        if (!was_final)
            m_shown_state = m_state;
    }
    m_delay1 = !was_final;
    // Registers with a clear keep their zeros while reset is high.
    if (reset)
        return out;
    // The final trigger stays set until a reset; the segment trigger follows the word and can fall
    // again at the next edge.
    m_final = terminal[0] || was_final;
    m_segment = terminal[1];
    bool holds = !m_freeze && was_final;  // post-fill registers after the trigger
    if (!holds) {
        m_use_post_fill = terminal[2];
        m_post_fill = get(terminal, 3, m_d);
    }
    // In the freezing variant, state, flags and counting stand still once the trigger is out.
    bool frozen = m_freeze && was_final;
    if (!frozen)
        m_state = get(terminal, m_d + 3, m_a);
    for (int i = 0; i < m_b; ++i) {
        int low = m_a + m_d + 3 * i + 3;
        int width = m_counter_width[static_cast<size_t>(i)];
        std::uint64_t &q = m_counters[static_cast<size_t>(i)];
        // Reload comes first, so codes 4 and 3 merged into 7 reload the counter, and freezing does
        // not hold it back. A counter missing from the resource list restarts at 0.
        if (terminal[static_cast<size_t>(low + 2)]) {
            auto init = m_counter_init.find(i);
            q = init == m_counter_init.end() ? 0 : config_value(init->second);
        } else if (terminal[static_cast<size_t>(low)] && !frozen) {
            // Counting wraps at the counter's width: with 8 bits, 255 goes up to 0 and 0 goes down
            // to 255.
            q = (terminal[static_cast<size_t>(low + 1)] ? q + 1 : q - 1) & mask(width);
        }
    }
    // The word carries the complete next value of the flags, unchanged ones included, so it is
    // copied whole.
    if (!frozen)
        for (int j = 0; j < m_c; ++j)
            m_flags[static_cast<size_t>(j)] = terminal[static_cast<size_t>(m_a + m_d + 3 * m_b + 3 + j)];
    m_start = terminal[static_cast<size_t>(m_a + m_c + m_d + 3 * m_b + 3)];
    m_stop = terminal[static_cast<size_t>(m_a + m_c + m_d + 3 * m_b + 4)];
    return out;
}

// Returns what config_out shows before the config_clk edge, which is when the testbench samples
// it. Without a chain the input passes straight through.
bool FLOW_MODEL::shift(bool config_in)
{
    if (m_positions == 0)
        return config_in;
    bool out = m_chain.back();
    // Moves from the far end so that each position is read before it is overwritten. In a chain of
    // three, a bit reaches the last position after three shifts and is returned by the fourth.
    for (size_t p = m_chain.size() - 1; p > 0; --p)
        m_chain[p] = m_chain[p - 1];
    m_chain[0] = config_in;
    return out;
}
