// Random trigger flows built with the tree builder.
#include <algorithm>

#include "flow_model.h"
#include "sld_trigtree_builder.h"

namespace {

using NODE = SCI_TRIGGER_TREE_BUILDER::NODE;

// Holds what the picks for one flow share: the random engine, the tree builder, the shape and the
// counter widths. Shape and widths must be filled before a condition or action is drawn, because
// the picks take their index ranges from them.
struct MAKER {
    std::mt19937 &rng;
    SCI_TRIGGER_TREE_BUILDER b;
    SCI_FLOW_CONTROL_STATE_MACHINE::SHAPE shape;
    std::vector<int> counter_width;

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool chance(int percent) { return pick(0, 99) < percent; }

    // An operand of a comparison and its width.
    NODE operand(int &width)
    {
        int kind = pick(0, 2);
        // Without counters kind 0 falls through to the constant at the end, so a constant is then
        // drawn two times in three.
        if (kind == 0 && shape.counter_resource_count > 0) {
            int i = pick(0, shape.counter_resource_count - 1);
            width = counter_width[static_cast<size_t>(i)];
            return b.counter(i, width);
        }
        // With width 4 the constant below lies between -8 and 15.
        width = pick(1, 10);
        if (kind == 1)
            return b.variable(width);
        // Any value the width holds, read unsigned or as two's complement.
        std::int64_t value = std::uniform_int_distribution<std::int64_t>(-(std::int64_t(1) << (width - 1)),
                                                                          (std::int64_t(1) << width) - 1)(rng);
        return b.constant(value, width);
    }

    NODE comparison()
    {
        // Separate statements fix the order of the random draws; as arguments of one call their
        // order would be unspecified, and one seed could give different flows.
        int wx = 0, wy = 0;
        NODE x = operand(wx);
        NODE y = operand(wy);
        bool is_signed = chance(40);
        // The comparison takes the width of its wider operand, 8 for an 8-bit counter against a
        // 3-bit constant; the flow manager refuses a narrower or a wider one.
        int width = std::max(wx, wy);
        if (chance(30))
            return b.compare_variable(width, 0, is_signed, std::move(x), std::move(y));
        return b.compare(pick(0, 5), width, 0, is_signed, std::move(x), std::move(y));
    }

    // Depth 0 leaves kinds 0 to 2, which hold no further boolean, so the recursion ends; depth 2
    // nests at most two operators over a leaf.
    NODE boolean(int depth)
    {
        int kind = pick(0, depth > 0 ? 5 : 2);
        if (kind == 0)
            return b.condition_input(pick(0, shape.condition_input_width - 1));
        // Without flags, kind 1 becomes a comparison through the next test.
        if (kind == 1 && shape.flag_resource_count > 0)
            return b.flag(pick(0, shape.flag_resource_count - 1));
        if (kind <= 2)
            return comparison();
        if (kind == 3)
            return b.unary(SCI_LOGICAL_NOT, 1, 0, boolean(depth - 1));
        NODE x = boolean(depth - 1);
        NODE y = boolean(depth - 1);
        int operation = chance(50) ? SCI_LOGICAL_AND : SCI_LOGICAL_OR;
        if (chance(30))
            return b.logical_configurable(operation, std::move(x), std::move(y));
        std::vector<NODE> both;
        both.push_back(std::move(x));
        both.push_back(std::move(y));
        return b.logical(operation, 0, std::move(both));
    }

    // Draws at most one transition and one action per counter and flag, since a second one in the
    // same block is refused. The list may stay empty.
    NODE actions()
    {
        std::vector<NODE> list;
        // Targets count from the first state body, so 3 states allow 0 and 1.
        if (chance(60))
            list.push_back(b.go_to(pick(0, shape.state_count - 2), chance(20)));
        if (chance(25)) {
            // A count fits its field; without post-fill bits there is none.
            const int d = shape.post_fill_count_width;
            // -1 stands for no count; with d = 3 a count runs from 0 to 7.
            int post_fill = d < 1 || chance(30) ? -1 : pick(0, (1 << d) - 1);
            bool configurable = shape.post_fill_count_width > 0 && post_fill >= 0 && chance(30);
            list.push_back(b.trigger(chance(50), post_fill, configurable));
        }
        if (chance(30))
            list.push_back(b.store(true));
        if (chance(30))
            list.push_back(b.store(false));
        for (int i = 0; i < shape.counter_resource_count; ++i)
            if (chance(40))
                list.push_back(b.counter_action(i, chance(30), chance(50), chance(20)));
        for (int j = 0; j < shape.flag_resource_count; ++j)
            if (chance(40))
                list.push_back(b.flag_action(j, chance(50), chance(20)));
        std::shuffle(list.begin(), list.end(), rng);
        return b.actions(std::move(list));
    }
};

}  // namespace

std::unique_ptr<SCI_FLOW_CONTROL_STATE_MACHINE> random_flow(std::mt19937 &rng, int max_states)
{
    MAKER m{rng, SCI_TRIGGER_TREE_BUILDER("n"), {}, {}};
    // The reference writes into the maker itself, so the picks below see these fields.
    SCI_FLOW_CONTROL_STATE_MACHINE::SHAPE &shape = m.shape;
    // max_states must be at least 2, or the range of the pick is empty.
    shape.state_count = m.chance(15) ? max_states : m.pick(2, std::min(6, max_states));
    shape.counter_resource_count = m.pick(0, 3);
    shape.flag_resource_count = m.pick(0, 3);
    shape.post_fill_count_width = m.chance(25) ? 0 : m.pick(1, 10);
    shape.condition_input_width = m.pick(1, 8);
    shape.state_based_start_stop_qualifier = m.chance(50);

    std::vector<NODE> resources;
    for (int i = 0; i < shape.counter_resource_count; ++i) {
        // Kept by counter index, so that an operand names the counter with the width declared
        // here.
        m.counter_width.push_back(m.chance(20) ? m.pick(17, 40) : m.pick(1, 8));
        resources.push_back(m.b.counter(i, m.counter_width.back()));
    }
    for (int j = 0; j < shape.flag_resource_count; ++j)
        resources.push_back(m.b.flag(j));
    std::shuffle(resources.begin(), resources.end(), rng);
    NODE list = m.b.resource_list(std::move(resources));

    std::vector<NODE> bodies;
    // State 0 gets no body: 4 states give the bodies s1 to s3.
    for (int s = 1; s < shape.state_count; ++s) {
        int n = m.pick(1, 3);
        std::vector<NODE> branches;
        for (int j = 0; j < n; ++j) {
            // Only the last branch may go without a condition; an earlier one is refused.
            bool unconditional = j == n - 1 && m.chance(50);
            NODE condition = unconditional ? nullptr : m.boolean(2);
            NODE actions = m.actions();
            branches.push_back(m.b.branch(std::move(condition), std::move(actions)));
        }
        bodies.push_back(m.b.state_body("s" + std::to_string(s), std::move(branches)));
    }
    return m.b.state_machine(shape, std::move(list), std::move(bodies));
}
