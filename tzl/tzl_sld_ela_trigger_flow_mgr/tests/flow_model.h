// Cycle-exact reference of a trigger flow: what the module generated for a
// state machine shows on its outputs, cycle by cycle, for given inputs, a
// default bitstream and the contents of the configuration chain.  Written
// from the description of the circuit, not from the generator.
#ifndef FLOW_MODEL_H
#define FLOW_MODEL_H

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sld_trigtree.h"

using BITS = std::vector<bool>;  // bit 0 first

// The outputs of one cycle, read before the clock edge that ends it.
struct FLOW_OUTPUTS {
    bool final_trigger = false, segment_trigger = false, use_post_fill_count = false;
    bool start_store = false, stop_store = false, config_out = false;
    BITS post_fill_count, current_state, current_resource_value;

    // The concatenation the test bench compares, most significant first:
    // config_out, current_resource_value, current_state, post_fill_count,
    // use_post_fill_count, final_trigger, segment_trigger, start_store,
    // stop_store.
    std::string text() const;
};

class FLOW_MODEL {
public:
    FLOW_MODEL(SCI_FLOW_CONTROL_STATE_MACHINE &root, const std::string &bitstream);

    int chain_length() const { return m_positions; }
    // Widths of the outputs as the module declares them.
    int resource_width() const;
    int post_fill_width() const { return m_d > 0 ? m_d : 1; }
    int condition_width() const { return m_condition_width > 0 ? m_condition_width : 1; }
    int state_count() const { return m_a; }
    bool freezing() const { return m_freeze; }

    // One acq_clk cycle: the outputs with these inputs, then the edge.
    FLOW_OUTPUTS step(bool reset, bool start_acq, const BITS &condition_met);
    // One config_clk edge with config_enable 1: config_out before it.
    bool shift(bool config_in);

    // Kinds of node and action met while the model was built, for the test
    // that the random flows reach every kind.
    const std::map<std::string, int> &kinds() const { return m_kinds; }

private:
    struct WORD {
        bool final_trigger = false, segment_trigger = false, use_post_fill = false;
        std::uint64_t post_fill = 0;
        std::uint64_t next_state = 0;
        std::vector<int> counter_code;
        BITS flags;
        bool start_store = false, stop_store = false;
    };

    void number(SCI_ADVANCED_TRIGGER_BASE *node);
    void take(SCI_ADVANCED_TRIGGER_BASE *node, int width);
    std::uint64_t config_value(SCI_ADVANCED_TRIGGER_BASE *node) const;
    bool config_bit(int position) const;
    // Value and width of an operand; a boolean is one bit.
    std::uint64_t value(SCI_ADVANCED_TRIGGER_BASE *node, const BITS &condition_met, int &width) const;
    bool boolean(SCI_ADVANCED_TRIGGER_BASE *node, const BITS &condition_met) const;
    void apply_actions(SCI_ADVANCED_TRIGGER_BASE *list, WORD &word) const;
    WORD state_word(int s, bool start_acq, const BITS &condition_met) const;
    std::uint64_t mask(int width) const { return width >= 64 ? ~0ull : (1ull << width) - 1; }
    FLOW_OUTPUTS outputs() const;

    SCI_FLOW_CONTROL_STATE_MACHINE &m_root;
    std::string m_bitstream;
    int m_a, m_b, m_c, m_d, m_condition_width;
    bool m_freeze;
    int m_positions = 0;
    std::map<SCI_ADVANCED_TRIGGER_BASE *, std::pair<int, int>> m_config;  // first position, width
    std::map<int, SCI_ADVANCED_TRIGGER_BASE *> m_counter_init, m_flag_init;
    std::vector<int> m_counter_width;
    std::map<std::string, int> m_kinds;

    BITS m_chain;
    // Registers.
    bool m_final = false, m_segment = false, m_use_post_fill = false, m_start = false, m_stop = false;
    std::uint64_t m_post_fill = 0, m_state = 0, m_shown_state = 0;
    std::vector<std::uint64_t> m_counters, m_counter_capture;
    BITS m_flags, m_flag_capture;
    bool m_delay1 = false;
};

// Random flows: 2 to max_states states, counters and flags, every branch and
// action kind, conditions of every supported expression kind.
std::unique_ptr<SCI_FLOW_CONTROL_STATE_MACHINE> random_flow(std::mt19937 &rng, int max_states);

#endif
