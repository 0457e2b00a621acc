/*
 * Computes what a trigger condition shows cycle by cycle, so that a generated circuit can be held
 * against it. The constructor walks the input tree through build, which makes the nodes and hands
 * out chain positions in the order of the walk, so that order decides which chain bit sets what.
 * step then works in passes: values are settled through the cached get, the registers move in
 * edge, and the caches are cleared. Between the first two passes a delayed node keeps its
 * undelayed value in pending.
 */
#include "trigger_model.h"

#include <deque>
#include <utility>

namespace {

// Inputs of one cycle. data points at the caller's bits, so a node must not keep it beyond the
// step call.
struct CTX {
    const BITS *data;
    bool clrn;
};

// n register stages of a value: the output is the input of n cycles ago.
struct DELAY {
    int n = 0;
    std::deque<BITS> stages;
    void init(int count, size_t width)
    {
        // A negative count becomes 0, which the event counter relies on, since it passes its delay
        // less one. The stages start at zero, so the first n outputs are 0 whatever comes in.
        n = count > 0 ? count : 0;
        stages.assign(static_cast<size_t>(n), BITS(width, false));
    }
    // The front stage is the oldest: with n = 2 and inputs 1, 0, 0 the outputs are 0, 0, 1.
    // Reading moves nothing; only push does.
    BITS out(const BITS &in) const { return n == 0 ? in : stages.front(); }
    void push(const BITS &in)
    {
        if (n == 0)
            return;
        stages.pop_front();
        stages.push_back(in);
    }
};

// Codes 0 and 1 share AND, 2 and 3 share OR, and the rest XOR. Inversion is left to keeps and done
// once on the final result, because inverting at each step of a fold over several operands could
// give another value.
bool apply(bool a, bool b, int operation)
{
    if (operation <= 1)
        return a && b;
    if (operation <= 3)
        return a || b;
    return a != b;
}

// False for 1, 3, 5 and 6. With a single operand apply is not reached, so code 6 comes down to a
// plain NOT.
bool keeps(int operation) { return operation == 0 || operation == 2 || operation == 4; }

// -1, 0 or 1 as a is below, equal to or above b.
int compare(const BITS &a, const BITS &b, bool is_signed)
{
    size_t w = a.size();
    // Only unlike signs need a special case; with like signs two's complement order equals
    // unsigned order. In three bits, 111 against 001 gives -1 when signed (-1 and 1) and 1 when
    // unsigned (7 and 1).
    if (is_signed && w > 0 && a[w - 1] != b[w - 1])
        return a[w - 1] ? -1 : 1;
    for (size_t i = w; i-- > 0;)
        if (a[i] != b[i])
            return a[i] ? 1 : -1;
    return 0;
}

// Operation 0 rotates, 1 repeats the top bit on a right shift, and other fills are zero. Going one
// place per round also covers distances beyond the width. Shifting 1000 right by 2 gives 0010,
// 1110 and 0010 for operations 0, 1 and 2.
BITS shifted(BITS r, unsigned distance, bool right, int operation)
{
    size_t w = r.size();
    for (unsigned k = 0; k < distance; ++k) {
        BITS n(w, false);
        for (size_t i = 0; i < w; ++i) {
            if (operation == 0)
                n[i] = right ? r[(i + 1) % w] : r[(i + w - 1) % w];
            else if (right)
                n[i] = i + 1 < w ? r[i + 1] : (operation == 1 ? r[w - 1] : false);
            else
                n[i] = i > 0 ? r[i - 1] : false;
        }
        r = n;
    }
    return r;
}

}  // namespace

struct TRIGGER_MODEL::NODE {
    virtual ~NODE() = default;
    virtual BITS value(const CTX &ctx) = 0;
    virtual void edge(const CTX &) {}
    // Runs value once per cycle and then answers from the cache. step must clear done after the
    // edge, or the next cycle would see old values.
    BITS get(const CTX &ctx)
    {
        if (!done) {
            current = value(ctx);
            done = true;
        }
        return current;
    }
    std::vector<std::unique_ptr<NODE>> kids;
    BITS current;
    bool done = false;
};

namespace {

using MODEL_NODE = TRIGGER_MODEL::NODE;

// A node whose value passes through a delay line before the last step.
struct DELAYED : MODEL_NODE {
    DELAY delay;
    BITS pending;
    // pending is set by value, so value must have run in this cycle before the edge.
    void edge(const CTX &) override { delay.push(pending); }
};

struct WIRE_NODE : DELAYED {
    int index = 0;
    BITS value(const CTX &ctx) override
    {
        pending = BITS{index < static_cast<int>(ctx.data->size()) && (*ctx.data)[static_cast<size_t>(index)]};
        return delay.out(pending);
    }
};

struct OUTPUT_NODE : DELAYED {
    BITS value(const CTX &ctx) override
    {
        pending = BITS{kids[0]->get(ctx)[0]};
        return delay.out(pending);
    }
};

struct FIXED_NODE : MODEL_NODE {
    BITS bits;
    BITS value(const CTX &) override { return bits; }
};

struct CONCAT_NODE : DELAYED {
    size_t width = 0;
    BITS value(const CTX &ctx) override
    {
        BITS r(width, false);
        size_t k = 0;
        // Input 0 lands in the low bits. Bits past width are dropped and missing ones stay 0.
        for (auto &kid : kids)
            for (bool b : kid->get(ctx))
                if (k < width)
                    r[k++] = b;
                else
                    ++k;
        pending = r;
        return delay.out(pending);
    }
};

struct GATES_NODE : DELAYED {
    int operation = 0;
    int kind = 0;  // 0 logical, 1 unary, 2 bitwise
    BITS value(const CTX &ctx) override
    {
        BITS acc;
        if (kind == 1) {
            BITS v = kids[0]->get(ctx);
            bool a = v[0];
            for (size_t i = 1; i < v.size(); ++i)
                a = apply(a, v[i], operation);
            acc = BITS{a};
        } else {
            acc = kids[0]->get(ctx);
            if (kind == 0)
                acc.resize(1);
            for (size_t j = 1; j < kids.size(); ++j) {
                BITS v = kids[j]->get(ctx);
                // The first operand sets the width; bits that a narrower one lacks count as 0.
                for (size_t i = 0; i < acc.size(); ++i)
                    acc[i] = apply(acc[i], i < v.size() && v[i], operation);
            }
        }
        pending = acc;
        BITS out = delay.out(pending);
        // The inversion sits behind the delay line, so the zeros the line starts with come out as
        // ones: a NAND with delay 1 shows 1 in its first cycle.
        if (!keeps(operation))
            out.flip();
        return out;
    }
};

struct SHIFT_NODE : DELAYED {
    int operation = 0;
    bool right = false;
    unsigned distance = 0;
    BITS value(const CTX &ctx) override
    {
        pending = shifted(kids[0]->get(ctx), distance, right, operation);
        return delay.out(pending);
    }
};

struct COMPARE_NODE : DELAYED {
    bool is_signed = false;
    int operation = -1;    // fixed relation, or -1 for the configured one
    bool enables[3] = {};  // less, greater, equal
    BITS value(const CTX &ctx) override
    {
        int c = compare(kids[0]->get(ctx), kids[1]->get(ctx), is_signed);
        if (operation >= 0) {
            // The operation code is the index here, so the order must stay.
            const bool relation[6] = {c > 0, c >= 0, c < 0, c <= 0, c == 0, c != 0};
            pending = BITS{relation[operation]};
            return delay.out(pending);
        }
        // The enables act behind the delay line. Even with all three set, the output is 0 until
        // the line's starting zeros have left it.
        pending = BITS{c < 0, c > 0, c == 0};
        BITS d = delay.out(pending);
        return BITS{(d[0] && enables[0]) || (d[1] && enables[1]) || (d[2] && enables[2])};
    }
};

struct MATCH_NODE : DELAYED {
    std::vector<int> codes;  // per data bit
    BITS previous;
    BITS now;
    BITS value(const CTX &ctx) override
    {
        now = kids[0]->get(ctx);
        bool match = true;
        for (size_t i = 0; i < codes.size(); ++i) {
            bool d = now[i], p = previous[i];
            // Indexed by the three-bit code: ignore, low, high, rising, falling, changed,
            // unchanged, never. previous starts at 0, so a bit that is high in the first cycle
            // counts as rising.
            const bool ok[8] = {true, !d, d, d && !p, !d && p, d != p, d == p, false};
            match = match && ok[codes[i]];
        }
        pending = BITS{match};
        return delay.out(pending);
    }
    void edge(const CTX &ctx) override
    {
        previous = now;
        DELAYED::edge(ctx);
    }
};

// Compares the count from before the edge, so an event shows one cycle later. With target 2, the
// event held high and all modes off, the count runs 0, 1, 2, 0 and every third cycle matches.
struct COUNTER_NODE : DELAYED {
    int width = 1;
    unsigned long long target = 0;
    bool edge_mode = false, clear_on_low = false, hold_mode = false, raw_hold_bit = false;
    unsigned long long count = 0;
    bool before = false, held = false;
    bool event = false, match = false;
    BITS value(const CTX &ctx) override
    {
        event = kids[0]->get(ctx)[0];
        // A low clrn drops a held match within the same cycle, while count goes to 0 only at the
        // edge.
        if (!ctx.clrn)
            held = false;
        match = count == target || held;
        pending = BITS{match};
        return delay.out(pending);
    }
    void edge(const CTX &ctx) override
    {
        // Clearing wins over counting, so an event in a clearing cycle is not counted.
        bool clear = !ctx.clrn || (!raw_hold_bit && match) || (clear_on_low && !event);
        bool enable = edge_mode ? (event && !before) : event;
        if (clear)
            count = 0;
        else if (enable)
            count = (count + 1) & ((1ull << width) - 1);
        // Follows the event through a clear too, so one that stays high is not taken for a new
        // rising edge.
        before = event;
        if (!ctx.clrn)
            held = false;
        else if (hold_mode)
            held = match;
        DELAYED::edge(ctx);
    }
};

}  // namespace

TRIGGER_MODEL::TRIGGER_MODEL(SCI_ADVANCED_TRIGGER_OUTPUT &root, const std::string &bitstream, const BITS &chain)
    : m_bitstream(bitstream), m_chain(chain)
{
    m_root = build(&root);
}

// Defined here because the unique_ptr member needs the complete NODE to delete it.
TRIGGER_MODEL::~TRIGGER_MODEL() = default;

int TRIGGER_MODEL::take(int n)
{
    int first = m_positions;
    m_positions += n;
    return first;
}

std::unique_ptr<TRIGGER_MODEL::NODE> TRIGGER_MODEL::build(SCI_ADVANCED_TRIGGER_BASE *node)
{
    // The configured value of chain position p.
    auto config = [this](int p) {
        // The bitstream inverts chain bits, so an all-zero chain yields the bitstream's own
        // values.
        bool raw = p < static_cast<int>(m_chain.size()) && m_chain[static_cast<size_t>(p)];
        bool invert = p < static_cast<int>(m_bitstream.size()) && m_bitstream[static_cast<size_t>(p)] == '1';
        return raw != invert;
    };
    // Bit i of a register of width n that starts at position first.
    auto reg_bit = [&](int first, int n, int i) { return config(first + n - 1 - i); };
    auto kid = [&](int i) { return build(node->get_input_connection_at(i)); };
    std::unique_ptr<MODEL_NODE> made;
    switch (node->get_type()) {
    case SCI_TTYPE_OUTPUT: {
        auto n = std::make_unique<OUTPUT_NODE>();
        n->kids.push_back(kid(0));
        n->delay.init(static_cast<SCI_ADVANCED_TRIGGER_OUTPUT *>(node)->get_modified_delay(), 1);
        made = std::move(n);
        break;
    }
    case SCI_TTYPE_INPUT_WIRE: {
        auto *wire = static_cast<SCI_ADVANCED_TRIGGER_INPUT_WIRE *>(node);
        auto n = std::make_unique<WIRE_NODE>();
        n->index = wire->get_name_index();
        n->delay.init(wire->get_modified_delay(), 1);
        made = std::move(n);
        break;
    }
    case SCI_TTYPE_INPUT_CONSTANT: {
        auto n = std::make_unique<FIXED_NODE>();
        auto value = static_cast<std::uint64_t>(static_cast<SCI_ADVANCED_TRIGGER_INPUT_CONSTANT *>(node)->get_value());
        // Bits from 64 on are 0; shifting a 64-bit value that far would be undefined.
        for (int i = 0; i < node->get_output_width(); ++i)
            n->bits.push_back(i < 64 && ((value >> i) & 1u));
        made = std::move(n);
        break;
    }
    case SCI_TTYPE_INPUT_VARIABLE: {
        auto n = std::make_unique<FIXED_NODE>();
        int w = node->get_output_width();
        // The highest bit comes first: with first = 5 and w = 3, bit 2 is at position 5 and bit 0
        // at position 7.
        int first = take(w);
        for (int i = 0; i < w; ++i)
            n->bits.push_back(reg_bit(first, w, i));
        made = std::move(n);
        break;
    }
    case SCI_TTYPE_CONCATENATE: {
        auto n = std::make_unique<CONCAT_NODE>();
        for (int j = 0; j < node->get_num_inputs(); ++j)
            n->kids.push_back(kid(j));
        n->width = static_cast<size_t>(node->get_output_width());
        n->delay.init(node->get_delay(), n->width);
        made = std::move(n);
        break;
    }
    case SCI_TTYPE_LOGICAL:
    case SCI_TTYPE_UNARY:
    case SCI_TTYPE_BITWISE: {
        auto n = std::make_unique<GATES_NODE>();
        int type = node->get_type();
        n->kind = type == SCI_TTYPE_LOGICAL ? 0 : type == SCI_TTYPE_UNARY ? 1 : 2;
        n->operation = type == SCI_TTYPE_LOGICAL ? static_cast<SCI_ADVANCED_TRIGGER_LOGICAL *>(node)->get_operation()
                       : type == SCI_TTYPE_UNARY ? static_cast<SCI_ADVANCED_TRIGGER_UNARY *>(node)->get_operation()
                                                 : static_cast<SCI_ADVANCED_TRIGGER_BITWISE *>(node)->get_operation();
        for (int j = 0; j < node->get_num_inputs(); ++j)
            n->kids.push_back(kid(j));
        n->delay.init(node->get_delay(), n->kind == 2 ? static_cast<size_t>(node->get_input_width()) : 1);
        made = std::move(n);
        break;
    }
    case SCI_TTYPE_SHIFT: {
        auto n = std::make_unique<SHIFT_NODE>();
        int w = node->get_input_width();
        n->operation = static_cast<SCI_ADVANCED_TRIGGER_SHIFT *>(node)->get_operation();
        // The direction takes its position before the operand's, the distance after them. Moving
        // kid(0) would renumber the chain.
        n->right = config(take(1));
        n->kids.push_back(kid(0));
        int d = 0;
        // Finds the smallest d with 2^d >= w: 0 for 1, 3 for 5 and 3 for 8. At width 5 a distance
        // of up to 7 can thus be set.
        while ((1 << d) < w)
            ++d;
        int first = take(d);
        for (int i = 0; i < d; ++i)
            n->distance |= static_cast<unsigned>(reg_bit(first, d, i)) << i;
        n->delay.init(node->get_delay(), static_cast<size_t>(node->get_output_width()));
        made = std::move(n);
        break;
    }
    case SCI_TTYPE_COMPARE: {
        auto *c = static_cast<SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT *>(node);
        auto n = std::make_unique<COMPARE_NODE>();
        n->is_signed = c->get_signed_mode();
        n->kids.push_back(kid(0));
        n->kids.push_back(kid(1));
        // Both comparison kinds have the same type code, so the cast tells them apart. Only the
        // variable one takes chain positions.
        if (dynamic_cast<SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE *>(node)) {
            int first = take(3);
            n->enables[0] = reg_bit(first, 3, 2);
            n->enables[1] = reg_bit(first, 3, 1);
            n->enables[2] = reg_bit(first, 3, 0);
            n->delay.init(node->get_delay(), 3);
        } else {
            n->operation = c->get_operation();
            n->delay.init(node->get_delay(), 1);
        }
        made = std::move(n);
        break;
    }
    case SCI_TTYPE_MBPM: {
        auto n = std::make_unique<MATCH_NODE>();
        int w = node->get_input_width();
        n->kids.push_back(kid(0));
        // With w = 2 and first = 0, data bit 1 has its code at positions 0 to 2 and data bit 0 at
        // 3 to 5.
        int first = take(3 * w);
        for (int i = 0; i < w; ++i)
            n->codes.push_back(reg_bit(first, 3 * w, 3 * i) | (reg_bit(first, 3 * w, 3 * i + 1) << 1) |
                               (reg_bit(first, 3 * w, 3 * i + 2) << 2));
        n->previous.assign(static_cast<size_t>(w), false);
        n->delay.init(node->get_delay(), 1);
        made = std::move(n);
        break;
    }
    case SCI_TTYPE_IMBPM: {
        auto n = std::make_unique<FIXED_NODE>();
        // A constant 1. The operand is not built, so nothing below it takes chain positions.
        n->bits = BITS{true};
        made = std::move(n);
        break;
    }
    case SCI_TTYPE_EVENT_COUNTER: {
        auto n = std::make_unique<COUNTER_NODE>();
        int w = static_cast<SCI_ADVANCED_TRIGGER_EVENT_COUNTER *>(node)->get_counter_width();
        n->width = w;
        n->kids.push_back(kid(0));
        int first = take(w + 3);
        for (int k = 0; k < w; ++k)
            n->target |= static_cast<unsigned long long>(reg_bit(first, w + 3, k + 3)) << k;
        n->edge_mode = reg_bit(first, w + 3, 2);
        n->clear_on_low = reg_bit(first, w + 3, 1);
        n->hold_mode = reg_bit(first, w + 3, 0);
        int raw = first + w + 2;
        // Same position as hold_mode, but without the bitstream's inversion. With 0 on the chain
        // and '1' in the bitstream, a match is held while the count is still cleared after it.
        n->raw_hold_bit = raw < static_cast<int>(m_chain.size()) && m_chain[static_cast<size_t>(raw)];
        n->delay.init(node->get_delay() - 1, 1);
        made = std::move(n);
        break;
    }
    default:
        break;
    }
    // Operands enter the list before the node that uses them. The plain pointers stay good because
    // moving a unique_ptr does not move its node.
    if (made)
        m_all.push_back(made.get());
    return made;
}

bool TRIGGER_MODEL::step(const BITS &data_in, bool clrn)
{
    CTX ctx{&data_in, clrn};
    bool trigger = m_root->get(ctx)[0];
    // Every node must have its value before the first register moves, as edge works on what value
    // stored.
    for (MODEL_NODE *n : m_all)
        n->get(ctx);
    for (MODEL_NODE *n : m_all)
        n->edge(ctx);
    for (MODEL_NODE *n : m_all)
        n->done = false;
    return trigger;
}
