// Netlist simulator of one generator, with one child simulator per
// sub-generator. Every port-like element of the netlist becomes a node that
// holds a wide value whose bits may be undefined; evaluation repeats cycles
// over the nodes, the generators' models and the child simulators until no
// value changes.
//
// A cycle evaluates only the nodes that could come out differently: those
// never evaluated, those whose own value was set since their last
// evaluation or changed by it, and those one of whose drivers (or
// concatenation segments) changed since. Any other node would keep its value
// and report no change, so the cycles, their order, their values and their
// count are those of evaluating every node. A change marks its readers in
// their own simulator, which may be a parent or a child: a reader after the
// current node in the walk is evaluated in this cycle, one before it in the
// next.
#ifndef NBL_SIMULATOR_H
#define NBL_SIMULATOR_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "less_c_string.h"
#include "mlib_integer.h"

class NBL_GENERATOR;
class NBL_PORT;
class NBL_SIMULATOR;

class NBL_SIMULATION_NODE {
public:
    explicit NBL_SIMULATION_NODE(NBL_PORT *port);

    std::string get_name() const;
    NBL_PORT *get_port() const { return m_port; }
    MLIB_UINTEGER *get_value() const { return const_cast<MLIB_UINTEGER *>(&m_value); }
    bool has_changed() const { return m_changed; }
    void set_value(const MLIB_UINTEGER &value);
    // The same, taking over a freshly computed value's storage.
    void set_value(MLIB_UINTEGER &&value);
    void set_value(int value);
    // All bits undefined again; has_changed tells whether any was defined.
    void initialize();
    // Recomputes the value from the node's driver.
    void evaluate(NBL_SIMULATOR *simulator);

private:
    struct SEGMENT {
        NBL_SIMULATION_NODE *node;
        int high;
        int low;
    };

    friend class NBL_SIMULATOR;

    int port_value_width() const;
    // Marks the node and its readers for evaluation; called whenever the
    // node reports a change.
    void note_change();
    // Applies the defined bits of source (from bit offset on) to bits
    // high..low of the value.
    void apply_bits(const MLIB_UINTEGER &source, int high, int low, int offset);
    NBL_SIMULATION_NODE *look_up(NBL_SIMULATOR *simulator, NBL_PORT *port);

    // What evaluate does once the drivers are resolved, so that later cycles
    // need not ask the port again.
    enum class KIND { UNRESOLVED, RANGE, NOT_GATE, AND_GATE, OR_GATE, XOR_GATE, DRIVEN };
    // Finds the drivers of a range, a gate or a driven port and sets the kind.
    void resolve(NBL_SIMULATOR *simulator);
    void evaluate_resolved();

    NBL_PORT *m_port;
    KIND m_kind = KIND::UNRESOLVED;
    int m_range_low = 0;
    MLIB_UINTEGER m_value;
    bool m_changed;
    // Concatenations only (their kind stays UNRESOLVED): whether their
    // drivers and segments have been looked up.
    bool m_drivers_resolved;
    std::vector<NBL_SIMULATION_NODE *> m_drivers;
    // The nodes whose drivers or segments include this one, in any
    // simulator.
    std::vector<NBL_SIMULATION_NODE *> m_readers;
    // The simulator that owns the node and the node's place in its walk.
    NBL_SIMULATOR *m_owner = nullptr;
    int m_position = 0;
    // Concatenations only: the segments in concatenation order, the last
    // entry without a node.
    std::vector<SEGMENT> m_segments;
};

class NBL_SIMULATOR {
public:
    NBL_SIMULATOR(NBL_GENERATOR *generator, NBL_SIMULATOR *parent);
    virtual ~NBL_SIMULATOR();

    void create_simulation_objects();
    void initialize();
    int get_simulation_node_count() const;
    bool single_cycle_evaluate();
    bool evaluate();
    void initialize_generators_to_simulation_state();

    void set_port_value(const std::string &name, const MLIB_UINTEGER &value);
    void set_port_value(const std::string &name, int value);
    MLIB_UINTEGER get_port_value(const std::string &name) const;
    bool node_exists(const std::string &name) const;
    NBL_SIMULATION_NODE *get_node(const std::string &name) const;
    NBL_SIMULATION_NODE *get_node(NBL_PORT *port, bool search_parent);
    NBL_SIMULATOR *get_simulator_for_generator(NBL_GENERATOR *generator);
    void update_stimulus_from_simulator(NBL_SIMULATOR *other);

    NBL_SIMULATOR *get_parent() const { return m_parent; }
    NBL_SIMULATOR *get_parent_simulator() const { return m_parent; }
    NBL_GENERATOR *get_generator() const { return m_generator; }

    // The warning posted when evaluation stops at the iteration limit.
    static std::string iteration_limit_warning(const std::string &hierarchical_name);
    // The number of cycles evaluate runs before it gives up on n nodes: n
    // squared, kept within a fixed amount of node evaluations for large n.
    static double iteration_limit(int node_count);

private:
    friend class NBL_SIMULATION_NODE;

    NBL_SIMULATOR(const NBL_SIMULATOR &) = delete;
    NBL_SIMULATOR &operator=(const NBL_SIMULATOR &) = delete;

    bool is_leaf() const;
    // Marks the node at a place of the walk for evaluation.
    void mark(int position)
    {
        m_marked[static_cast<std::size_t>(position) >> 6] |= std::uint64_t(1) << (position & 63);
    }
    // Marks every node of the walk for evaluation.
    void mark_every_node();
    // Before this simulator and its children are deleted while others live
    // on: takes their nodes off the reader lists of the nodes that remain.
    void detach_readers();

    std::map<std::string, NBL_SIMULATION_NODE *, LESS_C_STRING> m_nodes;
    std::map<std::string, NBL_SIMULATOR *, LESS_C_STRING> m_children;
    std::vector<NBL_SIMULATION_NODE *> m_node_list;
    std::vector<NBL_SIMULATOR *> m_child_list;
    // One bit per place in m_node_list: the nodes to evaluate.
    std::vector<std::uint64_t> m_marked;
    NBL_GENERATOR *m_generator;
    NBL_SIMULATOR *m_parent;
};

#endif
