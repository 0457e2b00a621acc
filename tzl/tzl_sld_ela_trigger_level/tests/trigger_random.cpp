// Random trigger-condition trees built with the tree builder.
#include "trigger_model.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "sld_trigtree_builder.h"

namespace {

// Holds the state shared by the recursive makers. random_trigger_tree fills the fields by
// position, so the order of the first five must stay. Wires draw their index up to data_width - 1,
// which needs a data_width of at least 1.
struct TREE_MAKER {
    std::mt19937 &rng;
    int data_width;
    bool with_counter;
    SCI_TRIGGER_TREE_BUILDER b;
    int budget = 30;

    using N = SCI_TRIGGER_TREE_BUILDER::NODE;

    // A call whose arguments draw from rng draws them in named steps first,
    // last argument first: the order in which a compiler evaluates arguments
    // is its own, and the trees must not depend on it.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(int percent) { return pick(0, 99) < percent; }
    int delay() { return pick(0, 2); }
    // A constant value that w bits hold, read unsigned or as two's
    // complement.
    std::int64_t fitting(int w)
    {
        const std::int64_t v = static_cast<std::int64_t>((static_cast<std::uint64_t>(rng()) << 32) ^ rng());
        if (w >= 63)
            return v;
        // The result runs from -2^(w-1) to 2^w - 1: for w = 3, low is -4 and span 12, giving -4 to
        // 7. From w = 63 on the span would not fit in 64 bits, hence the early return.
        const std::int64_t low = -(std::int64_t(1) << (w - 1)), span = (std::int64_t(3) << (w - 1));
        return low + static_cast<std::int64_t>(static_cast<std::uint64_t>(v) % static_cast<std::uint64_t>(span));
    }
    // Gate operations in turn, so that every code comes up.
    int turn = 0;
    // Works like turn, over the six relation codes. 0 means not started, which is why the first
    // draw begins at 1; a start of 6 gives code 0 first.
    int relation_turn = 0;
    int relation()
    {
        if (relation_turn == 0)
            relation_turn = pick(1, 6);
        return relation_turn++ % 6;
    }
    int gate_operation()
    {
        if (turn == 0)
            turn = pick(1, 7);
        // From a start of 5 the codes run 5, 6, 0, 1 and so on, so seven calls in a row use each
        // code once.
        return turn++ % 7;
    }
    int operand_width()
    {
        int r = pick(0, 9);
        // One draw in ten gives 70 bits, past a 64-bit word, two give a single bit, and seven give
        // 2 to 9 bits.
        return r == 0 ? 70 : r < 3 ? 1 : pick(2, 9);
    }

    N leaf1()
    {
        switch (pick(0, 3)) {
        case 0:
            return b.constant(pick(0, 1), 1);
        case 1:
            return b.variable(1);
        default: {
            const int d = delay();
            return b.wire(pick(0, data_width - 1), d);
        }
        }
    }

    N one(int depth)
    {
        // budget is shared by one and wide and drops only while depth is left. From 30, 29 such
        // calls may choose an inner node; after that only leaves are made, which bounds the tree.
        if (depth <= 0 || --budget <= 0)
            return leaf1();
        // Without the counter the range ends at 10, so the default case cannot be drawn; with it,
        // 11 and 12 both lead there.
        switch (pick(0, with_counter ? 12 : 10)) {
        case 0:
        case 1: {
            int op = gate_operation();
            // Code 6 is given a single operand, for which the reference model computes a NOT.
            int n = op == 6 ? 1 : pick(1, 3);
            std::vector<N> kids;
            for (int j = 0; j < n; ++j)
                kids.push_back(one(depth - 1));
            return b.logical(op, delay(), std::move(kids));
        }
        case 2:
        case 10: {
            int op = gate_operation();
            // The same limit for the unary gate: code 6 gets a one-bit operand, the others any
            // width.
            int w = op == 6 ? 1 : operand_width();
            N x = wide(w, depth - 1);
            return b.unary(op, w, delay(), std::move(x));
        }
        case 3:
        case 4: {
            int w = operand_width();
            N a = wide(w, depth - 1);
            N c = wide(w, depth - 1);
            const bool s = chance(50);
            const int d = delay();
            return b.compare(relation(), w, d, s, std::move(a), std::move(c));
        }
        case 5: {
            int w = operand_width();
            N a = wide(w, depth - 1);
            N c = wide(w, depth - 1);
            const bool s = chance(50);
            return b.compare_variable(w, delay(), s, std::move(a), std::move(c));
        }
        case 6: {
            int w = pick(1, 4);
            N x = wide(w, depth - 1);
            const int p9 = pick(0, 9);
            const int p3 = pick(0, 3);
            return b.pattern_match(w, delay(), p3, p9, std::move(x));
        }
        case 7: {
            int op = gate_operation();
            int n = op == 6 ? 1 : pick(1, 2);
            std::vector<N> kids;
            for (int j = 0; j < n; ++j)
                kids.push_back(one(depth - 1));
            return b.bitwise(op, 1, delay(), std::move(kids));
        }
        case 8: {
            N x = one(depth - 1);
            const int d = delay();
            return b.shift(pick(0, 2), 1, d, std::move(x));
        }
        case 9: {
            const int d = delay();
            return b.wire(pick(0, data_width - 1), d);
        }
        default: {
            N x = one(depth - 1);
            const int p3 = pick(0, 3);
            return b.event_counter(pick(1, 4), p3, std::move(x));
        }
        }
    }

    N wide(int w, int depth)
    {
        // Single bits go to one before the budget is touched, so they are not charged twice.
        if (w == 1)
            return one(depth);
        if (depth <= 0 || --budget <= 0) {
            switch (pick(0, 2)) {
            case 0: {
                std::int64_t v = fitting(w);
                return b.constant(v, w);
            }
            case 1:
                return b.variable(w);
            default:
                // Ends the recursion: at depth 0 concat makes only wires, variables and constants.
                return concat(w, 0);
            }
        }
        switch (pick(0, 3)) {
        case 0:
            return concat(w, depth);
        case 1: {
            int op = gate_operation();
            int n = op == 6 ? 1 : pick(1, 3);
            std::vector<N> kids;
            for (int j = 0; j < n; ++j)
                kids.push_back(wide(w, depth - 1));
            return b.bitwise(op, w, delay(), std::move(kids));
        }
        case 2: {
            N x = wide(w, depth - 1);
            const int d = delay();
            return b.shift(pick(0, 2), w, d, std::move(x));
        }
        default:
            // Stopping here in one case of four, even with depth left, varies the shape of the
            // trees.
            return b.variable(w);
        }
    }

    // w bits from one to three parts; input 0 fills the low bits.
    N concat(int w, int depth)
    {
        std::vector<N> kids;
        int left = w;
        while (left > 0) {
            // The third part takes all that is left, so the widths add up to w exactly. For w = 9
            // the draws might be 4 and 2, which leaves 3. A first draw of 9 gives a single input.
            int part = kids.size() == 2 ? left : pick(1, left);
            if (part == 1)
                if (depth > 0) {
                    kids.push_back(one(depth - 1));
                } else {
                    const int d = delay();
                    kids.push_back(b.wire(pick(0, data_width - 1), d));
                }
            else if (depth > 0)
                kids.push_back(wide(part, depth - 1));
            else
                kids.push_back(chance(50) ? b.variable(part) : b.constant(fitting(part), part));
            left -= part;
        }
        return b.concatenate(w, delay(), std::move(kids));
    }
};

}  // namespace

// Builds a one-bit condition at most four levels of one and wide deep before leaves are forced,
// then wraps it in the output node with a delay of 0 to 2.
std::unique_ptr<SCI_ADVANCED_TRIGGER_OUTPUT> random_trigger_tree(std::mt19937 &rng, int data_width, bool with_counter)
{
    TREE_MAKER maker{rng, data_width, with_counter, SCI_TRIGGER_TREE_BUILDER("n"), 30};
    SCI_TRIGGER_TREE_BUILDER::NODE body = maker.one(4);
    int modified_delay = maker.pick(0, 2);
    return maker.b.output(data_width, modified_delay, std::move(body));
}
