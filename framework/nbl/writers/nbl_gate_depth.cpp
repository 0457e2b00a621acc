// Long chains of gates cut into named wires: a gate's inline expression opens
// a pair of parentheses per gate of the chain below it, and the tools that
// read the text refuse expressions nested a thousand or ten thousand deep.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "nbl_generator.h"
#include "nbl_logic.h"
#include "nbl_port.h"

namespace {

// The gates written in level's body: those at its connection level in its
// own registry, in the registries of its sub-designs and of their slices.
std::vector<NBL_PORT_LOGIC *> gates_written_in(NBL_GENERATOR *level)
{
    std::vector<NBL_PORT_LOGIC *> gates;
    auto collect = [&](NBL_GENERATOR *owner) {
        for (NBL_PORT *port : owner->netlist_ports())
            if (port->is_logic() && port->get_connection_level() == level)
                gates.push_back(static_cast<NBL_PORT_LOGIC *>(port));
    };
    collect(level);
    std::vector<NBL_GENERATOR *> subdesigns;
    for (auto &entry : level->get_netlist_registry())
        if (entry.second && entry.second->is_generator())
            subdesigns.push_back(static_cast<NBL_GENERATOR *>(entry.second));
    for (NBL_GENERATOR *subdesign : subdesigns) {
        collect(subdesign);
        if (!subdesign->is_master_array())  // no slices made: nothing more to read
            continue;
        for (int i = 0; i < subdesign->get_array_width(); ++i) {
            NBL_GENERATOR *slice = subdesign->get_array_slice(i);
            if (slice && slice != subdesign)
                collect(slice);
        }
    }
    return gates;
}

// How the writers of the current language write a gate.
struct LANGUAGE_RULES {
    bool verilog;
    bool vhdl;

    // Written inline, its operands in its parentheses.
    bool inline_gate(NBL_PORT *port) const
    {
        if (!port || !port->is_logic())
            return false;
        NBL_PORT_LOGIC *gate = static_cast<NBL_PORT_LOGIC *>(port);
        if (gate->is_named_wire() || !gate->get_first_operand())
            return false;
        if (gate->get_parent() && gate->get_parent()->generate_structural_netlist())
            return false;
        return !(vhdl && gate->need_to_create_vhdl_loop());
    }
    // The braces of a Verilog replication around an operand narrower than
    // the other.
    int replication(NBL_PORT *operand, NBL_PORT *partner) const
    {
        if (!verilog || !partner)
            return 0;
        int own = operand->get_bus_width();
        return own > 0 && own < partner->get_bus_width() ? 2 : 0;
    }
};

}  // namespace

void NBL_GENERATOR::name_deep_gates()
{
    for (NBL_PORT_LOGIC *gate : m_named_gates)
        gate->set_named_wire(false);
    m_named_gates.clear();
    const int language = NBL_ELEMENT::m_language;
    if (language != 0 && language != 1 && language != 2)
        return;
    if (language == 0 && uses_custom_mhdl_output())
        return;
    const LANGUAGE_RULES rules{language == 1, language == 2};
    const std::vector<NBL_PORT_LOGIC *> gates = gates_written_in(this);
    const std::unordered_set<NBL_PORT_LOGIC *> nameable(gates.begin(), gates.end());

    // The nesting of each gate's inline text, operands first: a gate opens
    // one level, a replication two more, and a plain operand at most one
    // (an index). An operand gate that would take its reader past the limit
    // is named, and counts as a plain operand from then on; so every gate
    // ends within the limit, and a chain within it keeps its text.
    std::unordered_map<NBL_PORT_LOGIC *, int> depth;
    struct FRAME {
        NBL_PORT_LOGIC *gate;
        bool opened;
    };
    std::vector<FRAME> frames;
    for (NBL_PORT_LOGIC *root : gates) {
        if (!rules.inline_gate(root) || depth.count(root))
            continue;
        frames.assign(1, {root, false});
        while (!frames.empty()) {
            FRAME &frame = frames.back();
            NBL_PORT_LOGIC *gate = frame.gate;
            const bool binary = !gate->is_not_port() && gate->get_second_operand();
            NBL_PORT *operands[2] = {gate->get_first_operand(), binary ? gate->get_second_operand() : nullptr};
            if (!frame.opened) {
                if (depth.count(gate)) {  // reached again through another reader
                    frames.pop_back();
                    continue;
                }
                frame.opened = true;
                depth.emplace(gate, 0);  // on the walk: a cycle reads it as plain
                for (NBL_PORT *operand : operands)
                    if (rules.inline_gate(operand) && operand != gate &&
                        !depth.count(static_cast<NBL_PORT_LOGIC *>(operand)))
                        frames.push_back({static_cast<NBL_PORT_LOGIC *>(operand), false});
                continue;
            }
            frames.pop_back();
            int deepest = 0;
            for (int i = 0; i < 2; ++i) {
                NBL_PORT *operand = operands[i];
                if (!operand)
                    continue;
                const int braces = rules.replication(operand, operands[1 - i]);
                int inner = 1;
                if (rules.inline_gate(operand) && operand != gate) {
                    NBL_PORT_LOGIC *operand_gate = static_cast<NBL_PORT_LOGIC *>(operand);
                    inner = std::max(1, depth[operand_gate]);
                    if (1 + braces + inner > NBL_GATE_NESTING_LIMIT && nameable.count(operand_gate)) {
                        if (rules.vhdl) {
                            operand_gate->set_create_vhdl_loop();
                        } else {
                            operand_gate->set_named_wire(true);
                            m_named_gates.push_back(operand_gate);
                        }
                        inner = 1;
                    }
                }
                deepest = std::max(deepest, braces + inner);
            }
            depth[gate] = 1 + deepest;
        }
    }
}
