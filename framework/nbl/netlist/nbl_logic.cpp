// Gate expressions: the gate operators and reductions, keys, and the text of
// a gate inline, as gate primitives and as a VHDL generate loop.
#include "nbl_logic.h"
#include "nbl_concat.h"

#include "nbl_generator.h"
#include "nbl_key.h"
#include "nbl_range.h"
#include "tzl_util.h"

#include <cstring>
#include <vector>

namespace {

const char *const LOGIC_OUTSIDE_BODY_CAUSE =
    "An attempt has been made to make port connections outside of the rtl_body.";
const char *const LOGIC_OUTSIDE_BODY_ACTION = "Make port connections inside rtl_body only.";
const char *const LOGIC_UNCONNECTED_INPUT_CAUSE =
    "An attempt was made to use an unconnected input port. The input port should either be "
    "connected or should have a default value.";
const char *const LOGIC_RHS_CAUSE =
    "This logic operation cannot be performed on the operand in the RHS. The operand cannot be used as a "
    "source object; the objects are mostly input ports of subdesigns or output ports of self.";
const char *const LOGIC_RHS_ACTION =
    "Do not use output ports of generators on the RHS in the generator's rtl_body and do not use input "
    "ports of instantiated subdesigns in the RHS of the rtl_body.";

std::string num_logic(int value) { return tzl_int_to_string(value); }

const char *operation_name(int operation)
{
    switch (operation) {
    case NBL_PORT_LOGIC::NOT_OPERATION:
        return "NOT";
    case NBL_PORT_LOGIC::AND_OPERATION:
        return "AND";
    case NBL_PORT_LOGIC::OR_OPERATION:
        return "OR";
    case NBL_PORT_LOGIC::XOR_OPERATION:
        return "XOR";
    default:
        return "";
    }
}

int gate_width(NBL_PORT *first, NBL_PORT *second)
{
    int width = first ? first->get_bus_width() : 0;
    if (second && second->get_bus_width() > width)
        width = second->get_bus_width();
    return width;
}

// The name a gate's own name is made from, read in place.
const std::string &logic_operand_name(NBL_PORT *first)
{
    static const std::string none;
    return first ? first->get_name() : none;
}

NBL_PORT_LOGIC *as_logic(NBL_ELEMENT *element) { return dynamic_cast<NBL_PORT_LOGIC *>(element); }

NBL_PORT_LOGIC *new_gate(NBL_GENERATOR *generator, int operation, NBL_PORT *first, NBL_PORT *second)
{
    NBL_PORT_LOGIC *gate = new NBL_PORT_LOGIC(generator, operation, first, second);
    nbl_keep_orphan(gate);
    return gate;
}

// The key of an operand's generator (get_parent_key) appended to key.
void append_parent_key(std::string &key, NBL_PORT *port)
{
    if (NBL_GENERATOR *parent = port->get_parent())
        parent->append_generated_key(key);
}

// Room for the text of a generator's key.
size_t parent_key_room(NBL_PORT *port)
{
    NBL_GENERATOR *parent = port ? port->get_parent() : nullptr;
    return parent ? 20 + parent->get_name().size() + parent->get_instance_name().size() : 0;
}

// The key of the gate of this operation and operands: generate_key_base of
// the operation and the operand keys, built in one buffer. A nested gate's
// key stands in it as its short handle (nbl_key.h), so the key of a gate at
// the end of a long chain is no longer than the first one's.
std::string gate_key(int operation, NBL_PORT *first, NBL_PORT *second)
{
    std::string first_scratch, second_scratch;
    const std::string &first_key = first ? first->key_in_place(first_scratch) : first_scratch;
    const std::string &second_key = second ? second->key_in_place(second_scratch) : second_scratch;
    const char *name = operation_name(operation);
    std::string key;
    key.reserve(8 + std::strlen(name) + first_key.size() + parent_key_room(first) + second_key.size() +
                parent_key_room(second));
    key.append("LGC;").append(name).append(1, ';');
    if (first) {
        key.append(first_key).append(1, ';');
        append_parent_key(key, first);
    }
    if (second) {
        key.append(1, ';').append(second_key).append(1, ';');
        append_parent_key(key, second);
    }
    return nbl_key_finish(std::move(key));
}

// The gate filed under key, if any.
NBL_PORT_LOGIC *find_gate(NBL_GENERATOR *generator, const std::string &key)
{
    return generator ? as_logic(generator->find_port_object(key)) : nullptr;
}

NBL_PORT_LOGIC *find_gate(NBL_GENERATOR *generator, int operation, NBL_PORT *first, NBL_PORT *second)
{
    if (!generator)
        return nullptr;
    return find_gate(generator, gate_key(operation, first, second));
}

// A new gate whose key the caller worked out already (empty without a
// generator: no look-up took place).
NBL_PORT_LOGIC *new_gate(NBL_GENERATOR *generator, int operation, NBL_PORT *first, NBL_PORT *second,
                         std::string key)
{
    if (!generator)
        return new_gate(generator, operation, first, second);
    NBL_PORT_LOGIC *gate = new NBL_PORT_LOGIC(generator, operation, first, second, std::move(key));
    nbl_keep_orphan(gate);
    return gate;
}

// Marks an operand of a gate as a source; partner is empty for NOT.
void mark_operand(NBL_GENERATOR *generator, NBL_PORT &port, const std::string &operation, NBL_PORT *partner_port)
{
    if (port.is_output() || port.is_bidir()) {
        port.set_port_used();
    } else if (port.is_range_port()) {
        port.set_range_port_used();
    } else if (port.is_input()) {
        bool used = port.is_used();
        if (port.get_default_value() == -1 && !used) {
            const std::string partner = partner_port ? partner_port->get_hierarchical_name() : std::string();
            std::string with = partner.empty() ? std::string() : " with " + partner;
            generator->generator_error("Input port " + port.get_hierarchical_name() +
                                           " is being used in logical operation " + operation + with +
                                           " but the input port has no default value and has not been connected.",
                                       LOGIC_UNCONNECTED_INPUT_CAUSE, nullptr);
        } else if (!used) {
            port.set_generate_constant_wire();
        }
    }
}

NBL_PORT_LOGIC &binary_gate(NBL_PORT &a, NBL_PORT &b, int operation)
{
    const std::string op = operation_name(operation);
    NBL_GENERATOR *g = a.get_parent();
    std::string key = g ? gate_key(operation, &a, &b) : std::string();
    if (NBL_PORT_LOGIC *found = find_gate(g, key))
        return *found;
    int ba = a.get_bus_width();
    int bb = b.get_bus_width();
    if (ba != bb && ba != 1 && bb != 1) {
        if (g)
            g->generator_error("Logical operation " + op + " performed between " + a.get_hierarchical_name() +
                                   " of width " + num_logic(ba) + " and " + b.get_hierarchical_name() + " of width " +
                                   num_logic(bb) +
                                   " is illegal as the port widths dont match, and neither of the port widths are 1.",
                               "The port widths are mismatched in the logic operator. Port widths of the operands "
                               "in a logic operation should be the same or if the operands are of different "
                               "widths, one of them must be 1 bit wide.",
                               nullptr);
        return *new_gate(g, operation, &a, &b);
    }
    if (!g)
        return *new_gate(g, operation, &a, &b);
    NBL_GENERATOR *level = nbl_connection_level(g);
    if (!level) {
        g->generator_error("Logical operation " + op + " between " + a.get_hierarchical_name() + " and " +
                               b.get_hierarchical_name() + " is being done outside of rtl_body.",
                           LOGIC_OUTSIDE_BODY_CAUSE, LOGIC_OUTSIDE_BODY_ACTION);
        return *new_gate(g, operation, &a, &b);
    }
    bool a_ok = a.check_rhs(level);
    bool b_ok = b.check_rhs(level);
    NBL_PORT *operands[2] = {&a, &b};
    bool ok[2] = {a_ok, b_ok};
    for (int i = 0; i < 2; ++i)
        if (!ok[i])
            g->generator_error("Logical operation " + op + " cannot be performed on port " +
                                   operands[i]->get_hierarchical_name() + " with " +
                                   operands[1 - i]->get_hierarchical_name() +
                                   ", as port cannot appear in the RHS at the level " + level->get_hierarchical_name(),
                               LOGIC_RHS_CAUSE, LOGIC_RHS_ACTION);
    if (!a_ok || !b_ok)
        return *new_gate(g, operation, &a, &b);

    NBL_PORT_LOGIC *gate = new_gate(g, operation, &a, &b, std::move(key));
    gate->set_connection_level(level);
    if (ba == bb) {
        if (a.get_width() == b.get_width()) {
            for (NBL_PORT *operand : operands)
                if (operand->is_logic() && operand->is_special_logic_port())
                    operand->set_create_vhdl_loop();
        } else {
            gate->set_special_logic_port();
        }
    } else {
        gate->set_create_vhdl_loop();
        for (NBL_PORT *operand : operands)
            if (!operand->is_simple_port())
                operand->set_create_vhdl_loop();
    }
    for (NBL_PORT *operand : operands)
        if (operand->is_range_port())
            operand->set_connection_level(level);
    if (a.is_range_port() && a.get_width() == 1 && b.is_logic())
        gate->set_create_vhdl_loop();
    mark_operand(g, a, op, &b);
    mark_operand(g, b, op, &a);
    b.set_port_is_a_driver();
    a.set_port_is_a_driver();
    return *gate;
}

NBL_PORT_LOGIC &reduction(NBL_PORT &x, int operation, const char *name)
{
    int width = x.get_width();
    if (width >= 2) {
        // Bit 0's range is made before bit 1's: the order of a call's
        // arguments is left to the compiler, the ranges' names are not.
        NBL_PORT &bit0 = x[0];
        NBL_PORT &bit1 = x[1];
        NBL_PORT_LOGIC *chain = &binary_gate(bit0, bit1, operation);
        for (int i = 2; i < width; ++i)
            chain = &binary_gate(*chain, x[i], operation);
        return *chain;
    }
    NBL_GENERATOR *g = x.get_parent();
    if (g)
        g->generator_error(std::string("Logical operation bitwise ") + name + " cannot be performed on port " +
                               x.get_hierarchical_name() + ", as port is not a bus ",
                           "Bitwise operators can be used only on ports that are atleast 2 bits wide.",
                           "Remove the bitwise operator function or check the bus width size.");
    // A gate of the same operands may exist already: it is handed back
    // rather than filed twice under one key.
    if (NBL_PORT_LOGIC *found = find_gate(g, operation, &x, &x))
        return *found;
    return *new_gate(g, operation, &x, &x);
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and keys

NBL_PORT_LOGIC::NBL_PORT_LOGIC(NBL_GENERATOR *generator, int operation, NBL_PORT *first, NBL_PORT *second,
                               std::string gate_key)
    : NBL_PORT(generator, get_wire_name_from_parent(generator, "lg", logic_operand_name(first)),
               gate_width(first, second), 0),
      m_special(false), m_operation(operation), m_first(first), m_second(second), m_gate_key(std::move(gate_key))
{
}

NBL_PORT_LOGIC::NBL_PORT_LOGIC(NBL_GENERATOR *generator, int operation, NBL_PORT *first, NBL_PORT *second)
    : NBL_PORT(generator, get_wire_name_from_parent(generator, "lg", logic_operand_name(first)),
               gate_width(first, second), 0),
      m_special(false), m_operation(operation), m_first(first), m_second(second)
{
    switch (m_operation) {
    case NOT_OPERATION:
        m_gate_key = gate_key(m_operation, m_first, nullptr);
        break;
    case AND_OPERATION:
    case OR_OPERATION:
    case XOR_OPERATION:
        m_gate_key = gate_key(m_operation, m_first, m_second);
        break;
    default:
        // No operation to file it under: its own (unique) name keeps it apart.
        m_gate_key = "LGC;;" + m_name;
    }
}

NBL_PORT_LOGIC::NBL_PORT_LOGIC(const NBL_PORT_LOGIC &other)
    : NBL_PORT(other), m_special(other.m_special), m_operation(other.m_operation), m_first(other.m_first),
      m_second(other.m_second), m_gate_key(other.m_gate_key.empty() ? other.get_key() : other.m_gate_key)
{
}

NBL_PORT_LOGIC::~NBL_PORT_LOGIC() {}

std::string NBL_PORT_LOGIC::generate_key_base(const std::string &operation, const std::string &key_one,
                                              const std::string &key_two)
{
    std::string key;
    key.reserve(6 + operation.size() + key_one.size() + key_two.size());
    key.append("LGC;").append(operation).append(1, ';').append(key_one);
    if (!key_two.empty())
        key.append(1, ';').append(key_two);
    return nbl_key_finish(std::move(key));
}

std::string NBL_PORT_LOGIC::operand_key(NBL_PORT *port)
{
    if (!port)
        return std::string();
    std::string scratch;
    const std::string &own = port->key_in_place(scratch);
    const std::string parent = port->get_parent_key();
    std::string key;
    key.reserve(own.size() + 1 + parent.size());
    key.append(own).append(1, ';').append(parent);
    return key;
}

// Once the registry holds the gate's key, the gate lets its own copy go and
// reads the registry's: the keys of nested gates run long.
std::string NBL_PORT_LOGIC::generate_key() { return own_key_until_filed(m_gate_key); }

// The expression in words, spelt out down through the operand gates (a list
// of what is still to write stands in for a call per gate).
std::string NBL_PORT_LOGIC::get_hierarchical_name() const
{
    std::string name;
    // A text to write, or (text null) an operand to spell out; the next at
    // the back.
    std::vector<std::pair<const char *, const NBL_PORT *>> steps(1, {nullptr, this});
    while (!steps.empty()) {
        auto step = steps.back();
        steps.pop_back();
        if (step.first) {
            name += step.first;
            continue;
        }
        if (!step.second)
            continue;
        if (!step.second->is_logic()) {
            name += step.second->get_hierarchical_name();
            continue;
        }
        const NBL_PORT_LOGIC *gate = static_cast<const NBL_PORT_LOGIC *>(step.second);
        if (gate->m_operation == NOT_OPERATION) {
            name += "NOT ";
            steps.push_back({nullptr, gate->m_first});
            continue;
        }
        const char *op = gate->m_operation == AND_OPERATION  ? " AND "
                         : gate->m_operation == OR_OPERATION ? " OR "
                         : gate->m_operation == XOR_OPERATION ? " EXOR "
                                                              : " UNKNOWN ";
        steps.push_back({nullptr, gate->m_second});
        steps.push_back({op, nullptr});
        steps.push_back({nullptr, gate->m_first});
    }
    return name;
}

void NBL_PORT_LOGIC::replace_first_operand(NBL_PORT *port)
{
    if (m_first)
        m_first->remove_port_as_driver();
    m_first = port;
    ++s_operand_changes;
    if (m_first)
        m_first->set_port_is_a_driver();
}

void NBL_PORT_LOGIC::replace_second_operand(NBL_PORT *port)
{
    if (m_second)
        m_second->remove_port_as_driver();
    m_second = port;
    ++s_operand_changes;
    if (m_second)
        m_second->set_port_is_a_driver();
}

// ---------------------------------------------------------------------------
// The operators

NBL_PORT_LOGIC &NBL_PORT::operator&(NBL_PORT &b) { return binary_gate(*this, b, NBL_PORT_LOGIC::AND_OPERATION); }
NBL_PORT_LOGIC &NBL_PORT::operator|(NBL_PORT &b) { return binary_gate(*this, b, NBL_PORT_LOGIC::OR_OPERATION); }
NBL_PORT_LOGIC &NBL_PORT::operator^(NBL_PORT &b) { return binary_gate(*this, b, NBL_PORT_LOGIC::XOR_OPERATION); }
NBL_PORT_LOGIC &NBL_PORT::operator~() { return operator!(); }
NBL_PORT_LOGIC &NBL_PORT::bitwise_and() { return reduction(*this, NBL_PORT_LOGIC::AND_OPERATION, "AND"); }
NBL_PORT_LOGIC &NBL_PORT::bitwise_or() { return reduction(*this, NBL_PORT_LOGIC::OR_OPERATION, "OR"); }
NBL_PORT_LOGIC &NBL_PORT::bitwise_xor() { return reduction(*this, NBL_PORT_LOGIC::XOR_OPERATION, "XOR"); }

NBL_PORT_LOGIC &NBL_PORT::operator!()
{
    const int op = NBL_PORT_LOGIC::NOT_OPERATION;
    std::string key = m_parent ? gate_key(op, this, nullptr) : std::string();
    if (NBL_PORT_LOGIC *found = find_gate(m_parent, key))
        return *found;
    if (!m_parent)
        return *new_gate(m_parent, op, this, nullptr);
    NBL_GENERATOR *level = nbl_connection_level(m_parent);
    if (!level) {
        m_parent->generator_error("NOT operation on " + get_hierarchical_name() + " is being done outside rtl_body.",
                                  LOGIC_OUTSIDE_BODY_CAUSE, LOGIC_OUTSIDE_BODY_ACTION);
        return *new_gate(m_parent, op, this, nullptr);
    }
    if (!check_rhs(level)) {
        m_parent->generator_error("Logical operation NOT cannot be performed on port " + get_hierarchical_name() +
                                      ", as port cannot appear in the RHS at the level " +
                                      level->get_hierarchical_name(),
                                  LOGIC_RHS_CAUSE, LOGIC_RHS_ACTION);
        return *new_gate(m_parent, op, this, nullptr);
    }
    NBL_PORT_LOGIC *gate = new_gate(m_parent, op, this, nullptr, std::move(key));
    gate->set_connection_level(level);
    if (is_range_port())
        set_connection_level(level);
    mark_operand(m_parent, *this, "NOT", nullptr);
    if (gate->get_width() != get_width()) {
        gate->set_create_vhdl_loop();
        if (!is_simple_port())
            set_create_vhdl_loop();
    }
    set_port_is_a_driver();
    return *gate;
}

// ---------------------------------------------------------------------------
// Queries

unsigned long NBL_PORT_LOGIC::s_operand_changes = 0;

// Marks the gate, and the operands at its connection level down through the
// gates among them, to be written as VHDL generate loops (no other writer
// reads the marks). The walk is kept on a list, not the stack. A walk leaves
// each gate it passes "settled" when every operand it reached could be
// marked: none was left behind for being at another connection level, which
// could change. A later walk takes nothing new from a settled gate, whose
// operands have not changed since, and stops there: a chain to which each
// step adds a gate costs a step or two a walk, not the whole chain.
void NBL_PORT_LOGIC::set_create_vhdl_loop()
{
    if (m_language != 2)
        return;
    static unsigned long walks = 0;
    const unsigned long walk = ++walks;
    struct FRAME {
        NBL_PORT_LOGIC *gate;
        bool opened;
    };
    std::vector<FRAME> frames(1, {this, false});
    while (!frames.empty()) {
        NBL_PORT_LOGIC *gate = frames.back().gate;
        NBL_PORT *operands[2] = {gate->m_first, gate->m_second};
        auto reached = [gate](NBL_PORT *operand) {
            return operand && operand != gate && !operand->is_simple_port() &&
                   operand->get_connection_level() == gate->m_connection_level;
        };
        if (frames.back().opened) {
            // Its gate operands are walked: settled if they all are.
            frames.pop_back();
            bool settled = gate->m_walk_left_none;
            for (NBL_PORT *operand : operands)
                if (reached(operand) && operand->is_logic())
                    settled = settled && static_cast<NBL_PORT_LOGIC *>(operand)->is_settled();
            gate->m_walk_settled = settled;
            continue;
        }
        if (gate->m_walk == walk || gate->is_settled()) {
            frames.pop_back();
            continue;
        }
        frames.back().opened = true;
        gate->m_walk = walk;
        gate->m_walk_settled = false;  // until its operands are walked
        gate->m_walk_shape = s_operand_changes;
        gate->m_create_vhdl_loop = true;
        gate->m_walk_left_none = true;
        for (NBL_PORT *operand : operands) {
            if (!operand || operand == gate || operand->is_simple_port())
                continue;
            if (!reached(operand))
                gate->m_walk_left_none = false;
            else if (operand->is_logic())
                frames.push_back({static_cast<NBL_PORT_LOGIC *>(operand), false});
            else
                operand->set_create_vhdl_loop();
        }
    }
}

bool NBL_PORT_LOGIC::is_settled() const { return m_walk_settled && m_walk_shape == s_operand_changes; }

// Whether any operand down the gates is a single bit (a scalar, or a range
// of one bit): the first operand only, for NOT or a gate without a second.
bool NBL_PORT_LOGIC::is_std_logic_port()
{
    std::vector<NBL_PORT_LOGIC *> gates(1, this);
    while (!gates.empty()) {
        NBL_PORT_LOGIC *gate = gates.back();
        gates.pop_back();
        if (!gate->m_first) {
            if (gate->get_width() == 0)
                return true;
            continue;
        }
        NBL_PORT *operands[2] = {gate->m_first, gate->m_operation == NOT_OPERATION ? nullptr : gate->m_second};
        for (NBL_PORT *operand : operands) {
            if (!operand)
                continue;
            if (operand->is_logic())
                gates.push_back(static_cast<NBL_PORT_LOGIC *>(operand));
            else if (operand->is_std_logic_port())
                return true;
        }
    }
    return false;
}

bool NBL_PORT_LOGIC::need_vhdl_index()
{
    int width = get_width();
    if (width != 0 && width != 1)
        return false;
    if (m_operation == NOT_OPERATION)
        return false;
    for (NBL_PORT *operand : {m_first, m_second}) {
        if (!operand)
            continue;
        if (operand->is_range_port() || operand->is_logic())
            return false;
        if (operand->get_width() == 0)
            return false;
        if (operand->get_width() == 1 && operand->need_to_create_vhdl_loop())
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Inline text

namespace {

// Whether an operand is written with its whole index in VHDL, given the
// other operand of the gate.
bool index_rule(NBL_PORT *operand, NBL_PORT *partner)
{
    if (partner->get_width() < operand->get_width())
        return true;
    if (partner->is_range_port() && partner->get_width() == 1)
        return true;
    if (partner->is_logic() && !partner->need_to_create_vhdl_loop()) {
        NBL_PORT_LOGIC *gate = static_cast<NBL_PORT_LOGIC *>(partner);
        NBL_PORT *first = gate->get_first_operand();
        NBL_PORT *second = gate->get_second_operand();
        return (first && first->is_range_port()) || (second && second->is_range_port());
    }
    return false;
}

}  // namespace

namespace {

// One step of writing a gate inline: a text, or a port to describe (a gate
// among them is taken apart into further steps rather than described by a
// call of its own, so that a chain of gates takes no stack frame per gate).
struct INLINE_STEP {
    const char *text;  // written as it stands, when port is null
    NBL_PORT *port;
    NBL_PORT *partner;  // the other operand of the gate that reads port
    bool indexed;
};

}  // namespace

void NBL_PORT_LOGIC::dump_port_description(std::ostream &out, NBL_GENERATOR *writer, bool indexed, NBL_PORT *)
{
    dump_inline(out, writer, indexed, false);
}

void NBL_PORT_LOGIC::dump_named_wire_expression(std::ostream &out, NBL_GENERATOR *writer)
{
    dump_inline(out, writer, false, true);
}

void NBL_PORT_LOGIC::dump_inline(std::ostream &out, NBL_GENERATOR *writer, bool indexed, bool expand_named_root)
{
    static const char *const VERILOG_TEXT[] = {" & ", " | ", " ^ "};
    static const char *const VHDL_TEXT[] = {" AND ", " OR ", " XOR "};
    static const char *const MHDL_TEXT[] = {" & ", " # ", " $ "};
    const bool verilog = m_language == 1;
    const bool vhdl = m_language == 2;
    // Steps still to take, the next at the back.
    std::vector<INLINE_STEP> steps;
    auto text = [&](const char *t) { steps.push_back({t, nullptr, nullptr, false}); };
    auto port = [&](NBL_PORT *p, NBL_PORT *partner, bool i) { steps.push_back({nullptr, p, partner, i}); };

    // Writes a gate's own text, or lays out the steps of its expression
    // (pushed last step first).
    auto expand = [&](NBL_PORT_LOGIC *gate, bool gate_indexed) {
        int width = gate->get_width();
        if (gate->m_named_wire && !vhdl && !(gate == this && expand_named_root)) {
            // A scalar wire takes no index.
            out << gate->get_source_name(true);
            if (gate_indexed && width > 0) {
                if (verilog)
                    out << "[" << width - 1 << ":0]";
                else
                    out << "[" << width - 1 << "..0]";
            } else if (!verilog && width > 0) {
                out << "[]";
            }
            return;
        }
        if (gate->m_parent && gate->m_parent->generate_structural_netlist()) {
            out << gate->get_source_name(true);
            if (gate_indexed)
                out << (width <= 1 ? std::string("[0:0]") : "[" + num_logic(width - 1) + ":0]");
            return;
        }
        if (vhdl && gate->m_create_vhdl_loop) {
            out << gate->get_source_name(true);
            if (gate_indexed)
                out << (width <= 1 ? std::string("(0)") : "(" + num_logic(width - 1) + " DOWNTO 0)");
            return;
        }
        if (!gate->m_first)
            return;
        if (gate->m_operation == NOT_OPERATION) {
            out << "(" << (verilog ? "~ " : vhdl ? "NOT " : "! ");
            text(")");
            port(gate->m_first, nullptr, gate_indexed);
            return;
        }
        if (!gate->m_second || gate->m_operation < AND_OPERATION || gate->m_operation > XOR_OPERATION)
            return;
        int op = gate->m_operation - AND_OPERATION;
        out << "(";
        text(")");
        port(gate->m_second, gate->m_first, gate_indexed);
        text(verilog ? VERILOG_TEXT[op] : vhdl ? VHDL_TEXT[op] : MHDL_TEXT[op]);
        port(gate->m_first, gate->m_second, gate_indexed);
    };

    expand(this, indexed);
    while (!steps.empty()) {
        INLINE_STEP step = steps.back();
        steps.pop_back();
        if (!step.port) {
            out << step.text;
            continue;
        }
        // An operand of a binary gate: indexed whole as the other operand
        // asks, and in Verilog a narrower one repeated to the other's width.
        bool operand_indexed = step.indexed;
        if (step.partner) {
            if (vhdl && index_rule(step.port, step.partner))
                operand_indexed = true;
            int own = step.port->get_bus_width();
            int other = step.partner->get_bus_width();
            if (verilog && own < other && own > 0) {
                out << "{" << other / own << "{";
                text("}}");
                port(step.port, nullptr, operand_indexed);
                continue;
            }
        }
        if (step.port->is_logic())
            expand(static_cast<NBL_PORT_LOGIC *>(step.port), operand_indexed);
        else
            step.port->dump_port_description(out, writer, operand_indexed, nullptr);
    }
}

// ---------------------------------------------------------------------------
// Verilog gate primitives, one per bit

namespace {

// Bit `bit` of a port as a Verilog expression: a name, a bit select of a
// name or of a range's port, and for a concatenation (which Verilog does not
// index) the bit of the element that holds it.
void dump_port_bit(std::ostream &out, NBL_GENERATOR *writer, NBL_PORT *port, int bit)
{
    if (port->get_width() == 0) {
        port->dump_port_description(out, writer, false, nullptr);
        return;
    }
    if (port->is_range_port()) {
        if (port->get_width() > 1)
            static_cast<NBL_PORT_OUTPUT_RANGE *>(port)->dump_port_description(out, writer, false, nullptr, bit, bit);
        else
            port->dump_port_description(out, writer, false, nullptr);
        return;
    }
    if (port->is_concat_port()) {
        NBL_PORT_CONCAT *concat = static_cast<NBL_PORT_CONCAT *>(port);
        for (int n = 0; n < concat->get_num_concat_elements(); ++n) {
            NBL_SUBCONCAT *e = concat->get_concat_element(n);
            NBL_PORT *element = e ? e->get_port() : nullptr;
            if (!element || bit < e->get_low() || bit > e->get_high())
                continue;
            // An element written k times over holds its bits k times.
            dump_port_bit(out, writer, element, (bit - e->get_low()) % element->get_bus_width());
            return;
        }
        // A bit that no element drives: the concatenation's own text reports it.
    }
    port->dump_port_description(out, writer, false, nullptr);
    out << "[" << bit << "]";
}

}  // namespace

void NBL_PORT_LOGIC::dump_operand_bit(std::ostream &out, NBL_GENERATOR *writer, NBL_PORT *operand, int bit)
{
    if (operand->get_width() == 0 || operand->is_range_port()) {
        dump_port_bit(out, writer, operand, bit);
        return;
    }
    dump_port_bit(out, writer, operand,
                  static_cast<int>(static_cast<long long>(bit) * operand->get_bus_width() / get_bus_width()));
}

void NBL_PORT_LOGIC::dump_structural_netlist(std::ostream &out, NBL_GENERATOR *writer)
{
    static const char *const PRIMITIVE[] = {"not(", "and(", "or(", "xor("};
    if (!m_first || m_operation < NOT_OPERATION || m_operation > XOR_OPERATION)
        return;
    bool binary = m_operation != NOT_OPERATION && m_second;
    int width = get_width();
    for (int i = 0; i < get_bus_width(); ++i) {
        out << "\t" << PRIMITIVE[m_operation - 1] << get_source_name(true);
        if (width > 0)
            out << "[" << i << "]";
        out << ", ";
        dump_operand_bit(out, writer, m_first, i);
        if (binary) {
            out << ", ";
            dump_operand_bit(out, writer, m_second, i);
        }
        out << ");\n";
    }
}

// ---------------------------------------------------------------------------
// VHDL generate loop

namespace {

// The output operand of a custom-output slice whose array parent (a master
// of width 1) uses the port of that name.
bool slice_used_rule(NBL_PORT *operand)
{
    if (!operand->is_output())
        return false;
    NBL_GENERATOR *g = operand->get_parent();
    if (!g || !g->uses_custom_vhdl_output() || g->get_slice_index() < 0)
        return false;
    NBL_GENERATOR *array_parent = g->get_array_parent();
    if (!array_parent || !array_parent->is_master_array() || array_parent->get_array_width() != 1)
        return false;
    NBL_PORT *relative = array_parent->get_port_object(operand->get_name());
    return relative && relative->check_is_used_flag();
}

}  // namespace

void NBL_PORT_LOGIC::dump_loop_operand(std::ostream &out, NBL_GENERATOR *writer, NBL_PORT *operand, bool first)
{
    const bool vhdl = m_language == 2;
    bool simple = operand->is_simple_port();
    if (vhdl && operand->need_to_create_vhdl_loop() && !simple)
        out << operand->get_source_name(true);
    else
        operand->dump_port_description(out, writer, !simple, nullptr);
    int width = get_width();
    int ow = operand->get_width();
    if (ow >= 2) {
        out << "(i)";
        return;
    }
    bool needs = (vhdl && operand->need_to_create_vhdl_loop()) ||
                 (width == 1 && ((operand->is_logic() && static_cast<NBL_PORT_LOGIC *>(operand)->need_vhdl_index()) ||
                                 (!operand->is_logic() && !operand->is_range_port()))) ||
                 (width == 0 && slice_used_rule(operand));
    if (needs) {
        if (ow == 1 || (ow == 0 && slice_used_rule(operand)))
            out << "(0)";
        return;
    }
    if (ow == 1 && simple) {
        bool index;
        if (first) {
            NBL_GENERATOR *g = operand->get_parent();
            index = !g || g->get_array_width() < 2;
        } else {
            index = get_bus_width() >= 2;
        }
        if (index)
            out << "(0)";
    }
}

void NBL_PORT_LOGIC::dump_vhdl_for_generate_loop(std::ostream &out, NBL_GENERATOR *writer)
{
    const bool vhdl = m_language == 2;
    int width = get_width();
    NBL_PORT *a = m_first;
    if (m_operation == NOT_OPERATION && width == 1 && a && !a->need_to_create_vhdl_loop()) {
        bool operand_indexed = !vhdl || a->get_original_width() >= 1 || a->is_vhdl_array_wire();
        bool zero;
        int aw = a->get_width();
        NBL_GENERATOR *ag = a->get_parent();
        if (!a->is_output())
            zero = aw <= 1;
        else if (ag == writer || (ag && ag->get_slice_index() >= 0))
            zero = aw == 1 || (aw == 0 && !(slice_used_rule(a) && !operand_indexed));
        else
            zero = aw == 0 ||
                   (a->get_original_width() == 0 && !a->is_vhdl_array_wire() && ag && !ag->uses_custom_vhdl_output()) ||
                   operand_indexed;
        out << "\t" << get_source_name(true);
        if (zero)
            out << "(0)";
        out << " <= NOT ";
        a->dump_port_description(out, writer, operand_indexed, nullptr);
        out << ";\n";
        return;
    }
    std::string label;
    if (width <= 1) {
        out << "\t" << get_source_name(true);
    } else {
        NBL_GENERATOR *namer = m_parent ? m_parent : writer;
        label = namer ? namer->generate_loop_name() : std::string("loop");
        out << "\t" << label << " : FOR i IN 0 TO " << width - 1 << " GENERATE \n";
        out << "\t\t" << get_source_name(true);
    }
    if (width >= 2)
        out << "(i)";
    else if (width == 1)
        out << "(0)";
    out << " <= ";
    if (m_operation == NOT_OPERATION)
        out << "NOT ";
    if (a)
        dump_loop_operand(out, writer, a, true);
    if (m_operation != NOT_OPERATION && m_second) {
        static const char *const TEXT[] = {" AND ", " OR ", " XOR "};
        if (m_operation >= AND_OPERATION && m_operation <= XOR_OPERATION)
            out << TEXT[m_operation - AND_OPERATION];
        dump_loop_operand(out, writer, m_second, false);
    }
    out << ";\n";
    if (width >= 2)
        out << "\tEND GENERATE " << label << ";\n";
}
