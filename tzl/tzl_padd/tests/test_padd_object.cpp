/*
 * Checks what the adder objects report about themselves, without simulating any hardware. Most
 * tests add terms or operands to an adder under a bare parent generator and compare term counts,
 * depths or column positions with values worked out by hand. The result width needs a full
 * generation through PADD_TOP, and the tree depth needs a parent that knows the device family.
 * Errors go to a global counter, which the fixture clears around each test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "nbl_msg.h"
#include "padd_harness.h"
#include "tzl_padd_bitwise_adder.h"

namespace {

// The error count is shared by the whole process, so it is cleared on both sides: a test starts
// from zero and leaves no expected error behind for the next one.
class PaddObject : public ::testing::Test {
protected:
    void SetUp() override { NBL_MSG_HANDLER::reset_error_count(); }
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }

    NBL_PORT_INPUT *input(int width)
    {
        // The running number gives each port of the parent its own name. Width 0 asks for a
        // single-bit port, used for clocks and dynamic controls.
        return new NBL_PORT_INPUT(&parent, "in" + std::to_string(count++), width);
    }

    NBL_GENERATOR parent{nullptr, "padd_parent", ""};
    int count = 0;
};

TEST_F(PaddObject, CountsTermsAndPipelineHeadroom)
{
    // Five stages are requested and the latest term enters at level 3, which leaves 5 - 3 = 2
    // stages for the adder. With the pipeline set to 3 the headroom is 0.
    TEST_PADD padd(&parent, 5, nullptr, nullptr, nullptr);
    TZL_PADD_TERM early(input(4), 0, 1, TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED, nullptr, nullptr);
    TZL_PADD_TERM late(input(4), 2, 3, TZL_PADD_OP_DYNAMIC, TZL_PADD_REP_UNSIGNED, nullptr, input(0));
    padd.add_term(&early).add_term(&late);
    EXPECT_EQ(padd.get_num_add_term(), 2u);  // the dynamic term counts once
    EXPECT_EQ(padd.get_max_pipe_level_entered(), 3u);
    EXPECT_EQ(padd.get_modified_pipeline(), 2u);
    padd.set_pipeline(3);
    EXPECT_EQ(padd.get_modified_pipeline(), 0u);
    EXPECT_EQ(padd.get_max_input_per_add(), 2u);
    EXPECT_EQ(padd.get_opt_carry_length(), 16u);
    // Both ends of a range are inclusive: 0 to 7 and 4 to 11 share columns 4 to 7, so 4. Ranges
    // that merely touch, 0 to 3 and 4 to 7, share none, and a one-column range inside another
    // counts as 1.
    struct {
        int a_lo, a_hi, b_lo, b_hi;
        unsigned overlap;
    } overlaps[] = {{0, 7, 4, 11, 4}, {0, 3, 4, 7, 0}, {-2, 5, 0, 0, 1}, {3, 9, 0, 20, 7}};
    for (const auto &o : overlaps)
        EXPECT_EQ(TEST_PADD::count_overlap(o.a_lo, o.a_hi, o.b_lo, o.b_hi), o.overlap);
}

// The top column: the operand columns' carries, one more for corrections.
TEST_F(PaddObject, ResultWidthFollowsTheOperandAndCorrectionTops)
{
    // The widths follow from the largest sums: two 8-bit operands reach 510 and need 9 bits, four
    // 4-bit operands reach 60 and need 6. A subtracted 5-bit operand goes down to -31, which takes
    // 6 bits in two's complement. A forced top of 0 leaves the natural width, 5 bits for 15 + 15 =
    // 30, while a forced top of 2 loses the carry column and gives 4.
    struct {
        const char *name;
        std::vector<PADD_OPERAND> operands;
        int forced;
        int width;
    } cases[] = {
        {"one operand", {{6, 0, TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED}}, -1, 6},
        {"two operands", {{8, 0, TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED}, {8, 0, TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED}},
         -1, 9},
        {"four operands",
         {{4, 0, TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED},
          {4, 0, TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED},
          {4, 0, TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED},
          {4, 0, TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED}},
         -1, 6},
        {"subtracted", {{5, 0, TZL_PADD_OP_SUB, TZL_PADD_REP_UNSIGNED}}, -1, 6},
        // The columns above a forced top still come out, without carries.
        {"forced top", {{4, 0, TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED}, {4, 0, TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED}},
         2, 4},
        {"forced 0 ignored",
         {{4, 0, TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED}, {4, 0, TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED}}, 0, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PADD_CASE pc{c.name, "Dovra V", c.operands, 0, PADD_BUILD::CIRCUIT, c.forced};
        PADD_TOP gen(pc);
        hdl_testing::ScratchDir dir;
        // The width is known only after generation has run; until then result_width holds -1.
        generate_top(gen, dir, "padd_top.v", "DEVICE_FAMILY=Dovra V", {});
        EXPECT_EQ(gen.generator_result(), 0);
        EXPECT_EQ(gen.result_width, c.width);
    }
}

TEST_F(PaddObject, CopiesShareOneAdderAndFreeItOnce)
{
    TZL_PADD_TERM term(input(4), 0, 0, TZL_PADD_OP_SUB, TZL_PADD_REP_SIGNED, nullptr, nullptr);
    // The first handle lives on the heap so that it can be destroyed while the copy is still in
    // use.
    TEST_PADD *first = new TEST_PADD(&parent, 0, nullptr, nullptr, nullptr);
    first->add_term(&term);
    TEST_PADD copy(*first);
    // A term added through the copy shows up in the first handle too, and the same term added
    // twice counts as two.
    copy.add_term(&term);
    EXPECT_EQ(first->get_num_add_term(), 2u);
    // Destroying one handle must leave the shared terms alive for the other, so the copy still
    // reports both.
    delete first;
    EXPECT_EQ(copy.get_num_add_term(), 2u);
    // Clearing empties the list but keeps the adder usable: the next term added is counted as the
    // first.
    copy.delete_add_term_list();
    EXPECT_EQ(copy.get_num_add_term(), 0u);
    copy.add_term(&term);
    EXPECT_EQ(copy.get_num_add_term(), 1u);
    // Building twice answers the first result and builds nothing more (the
    // connections made outside a generation are not checked here).
    NBL_PORT *result = &copy.construct_circuit().get_result();
    // The addresses are compared, not the values, which shows that the second call returns the
    // very same result port.
    EXPECT_EQ(&copy.construct_circuit().get_result(), result);
}

// The low result bits that only the first (lowest-shift) term reaches.
TEST_F(PaddObject, DirectOutputShift)
{
    // The count runs from bit 0, not from the lowest shift. With shifts 4 and 1 the answer is 4:
    // the higher term starts at column 4, and below it there is at most the lower term. The order
    // in which the terms are added does not matter. Two terms with equal shifts at 0 leave no
    // direct bits.
    struct {
        std::vector<std::pair<int, int>> terms;  // width, shift
        int direct;
    } cases[] = {
        {{{8, 0}, {8, 3}, {8, 5}}, 3},
        {{{8, 2}}, 2},
        {{{4, 6}}, 4},  // a single term's shift at or above its width: the width
        {{{8, 0}, {8, 0}}, 0},
        {{{6, 4}, {6, 1}}, 4},
    };
    for (const auto &c : cases) {
        TEST_PADD padd(&parent, 0, nullptr, nullptr, nullptr);
        for (const auto &t : c.terms) {
            TZL_PADD_TERM term(input(t.first), t.second, 0, TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED, nullptr, nullptr);
            padd.add_term(&term);
        }
        EXPECT_EQ(padd.get_direct_output_shift(), c.direct) << c.terms.size() << " terms";
    }
}

// The deepest column tree as the operands fill it: a column holds as many
// bits as an adder takes (two, three on Brellin) before it grows a level.
TEST_F(PaddObject, MaxTreeDepthFollowsTheFullestColumn)
{
    const TZL_PADD_OPERATOR ADD = TZL_PADD_OP_ADD, SUB = TZL_PADD_OP_SUB, DYN = TZL_PADD_OP_DYNAMIC;
    const TZL_PADD_REPRESENTATION U = TZL_PADD_REP_UNSIGNED;
    // With two inputs per adder, a column of 2 bits needs one level, 3 or 4 need two, and 5 need
    // three. With three inputs the limits are 3, 9 and 27, so nine operands still fit in two
    // levels and the tenth opens a third. In the dynamic case the lowest column holds two operand
    // bits and one correction, three in all, hence depth 2. An empty adder has depth 0, while a
    // lone operand already counts as 1.
    struct {
        const char *name;
        const char *family;
        std::vector<PADD_OPERAND> operands;
        unsigned depth;
    } cases[] = {
        {"no operand", "Dovra V", {}, 0},
        {"one operand", "Dovra V", {{8, 0, ADD, U}}, 1},
        {"two in a column", "Dovra V", {{8, 0, ADD, U}, {8, 0, ADD, U}}, 1},
        {"three in a column", "Dovra V", {{4, 0, ADD, U}, {4, 0, ADD, U}, {4, 0, ADD, U}}, 2},
        {"four in a column", "Dovra V", {{4, 0, ADD, U}, {4, 0, ADD, U}, {4, 0, ADD, U}, {4, 0, ADD, U}}, 2},
        {"five in a column", "Dovra V",
         {{4, 0, ADD, U}, {4, 0, ADD, U}, {4, 0, ADD, U}, {4, 0, ADD, U}, {4, 0, ADD, U}}, 3},
        // Columns 3 and 4 hold three bits each.
        {"staggered shifts", "Dovra V", {{5, 0, ADD, U}, {4, 2, ADD, U}, {4, 3, ADD, U}}, 2},
        {"apart", "Dovra V", {{4, 0, ADD, U}, {4, 4, ADD, U}}, 1},
        // Corrections only enter with the initial construction.
        {"subtracted", "Dovra V", {{4, 0, SUB, U}, {4, 0, ADD, U}}, 1},
        // A dynamic operator adds its one-bit correction in the lowest column.
        {"dynamic operator", "Dovra V", {{4, 0, DYN, U}, {4, 0, ADD, U}}, 2},
        {"three on Brellin", "Korvel II", {{4, 0, ADD, U}, {4, 0, ADD, U}, {4, 0, ADD, U}}, 1},
        {"four on Brellin", "Korvel II", {{4, 0, ADD, U}, {4, 0, ADD, U}, {4, 0, ADD, U}, {4, 0, ADD, U}}, 2},
        {"nine on Brellin", "Korvel II", std::vector<PADD_OPERAND>(9, PADD_OPERAND{3, 0, ADD, U}), 2},
        {"ten on Brellin", "Korvel II", std::vector<PADD_OPERAND>(10, PADD_OPERAND{3, 0, ADD, U}), 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // PADD_TOP serves as the parent because it declares the DEVICE_FAMILY parameter. Its own
        // ports are private, so the loop below creates separate ones for the terms.
        PADD_TOP top(PADD_CASE{c.name, c.family, c.operands, 0});
        std::string family = std::string("DEVICE_FAMILY=") + c.family;
        // The family has to reach the parent before the depth is read, since it alone separates
        // depth 2 from depth 1 for the same three operands. A failure here ends the test, as the
        // depths would mean nothing.
        ASSERT_TRUE(top.init_param_list_from_string(family.c_str(), false));
        TEST_PADD padd(&top, 0, nullptr, nullptr, nullptr);
        for (size_t i = 0; i < c.operands.size(); ++i) {
            const PADD_OPERAND &o = c.operands[i];
            NBL_PORT *in = new NBL_PORT_INPUT(&top, "in" + std::to_string(i), static_cast<int>(o.width));
            NBL_PORT *control = o.op == DYN ? new NBL_PORT_INPUT(&top, "c" + std::to_string(i), 0) : nullptr;
            TZL_PADD_TERM term(in, o.shift, 0, o.op, o.rep, nullptr, control);
            padd.add_term(&term);
        }
        EXPECT_EQ(padd.get_max_tree_depth(), c.depth);
    }
}

// The column above the corrections' summed magnitudes, and the operand
// columns' top with their carries.
TEST_F(PaddObject, CorrectionAndOperandTops)
{
    struct OPERAND {
        int width, shift;
        bool is_signed, negative;
    };
    // A negative signed operand inverts its lower bits but not its sign bit, so 4 bits give 1 + 2
    // + 4 = 7 and a top of 3. A signed operand of 3 bits at shift 5 inverts column 7 alone, which
    // puts the correction top at 8. In the gap case the carry out of column 0 stops at column 1,
    // and the lone bit in column 3 sets the operand top.
    struct {
        const char *name;
        std::vector<OPERAND> operands;
        int correction_top, operand_top;
    } cases[] = {
        {"nothing inverted", {{4, 0, false, false}}, 0, 3},
        {"two unsigned", {{4, 0, false, false}, {4, 0, false, false}}, 0, 4},
        {"four two-bit", {{2, 0, false, false}, {2, 0, false, false}, {2, 0, false, false}, {2, 0, false, false}},
         0, 3},
        // 1 + 2 + 4 + 8 below column 4.
        {"negative unsigned", {{4, 0, false, true}}, 4, 3},
        {"signed", {{4, 0, true, false}}, 4, 3},
        // Two corrections of 8 make 16; the corrected top bits carry nothing.
        {"two signed", {{4, 0, true, false}, {4, 0, true, false}}, 5, 3},
        {"negative signed", {{4, 0, true, true}}, 3, 3},
        {"shifted signed", {{3, 5, true, false}}, 8, 7},
        {"gap between columns", {{1, 0, false, false}, {1, 0, false, false}, {1, 3, false, false}}, 0, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TZL_PADD_BITWISE_ADDER adder(&parent, 2, 0, nullptr, nullptr, nullptr);
        for (const OPERAND &o : c.operands)
            adder.add_operand(input(o.width), o.shift, o.is_signed, o.negative, 0);
        EXPECT_EQ(adder.get_correction_top(), c.correction_top);
        EXPECT_EQ(adder.get_operand_top(), c.operand_top);
    }
}

TEST_F(PaddObject, AdderNeededWhenTermsMeetOrOverlap)
{
    const TZL_PADD_OPERATOR ADD = TZL_PADD_OP_ADD, SUB = TZL_PADD_OP_SUB;
    const TZL_PADD_REPRESENTATION U = TZL_PADD_REP_UNSIGNED, S = TZL_PADD_REP_SIGNED;
    // Plain means added and unsigned. For two plain terms the lower one's shift plus width is
    // compared with the higher shift, and equality counts as meeting: 0 + 4 reaches 4 but not 5.
    // If one term is plain, its own top is compared with the larger shift, so a plain term lying
    // above gives true at 9 + 4 = 13 against 9. If neither is plain, an adder is needed even
    // across a gap.
    struct {
        int a_width, a_shift;
        TZL_PADD_OPERATOR a_op;
        TZL_PADD_REPRESENTATION a_rep;
        int b_width, b_shift;
        TZL_PADD_OPERATOR b_op;
        TZL_PADD_REPRESENTATION b_rep;
        bool needed;
    } cases[] = {
        {4, 0, ADD, U, 4, 4, ADD, U, true},    // one ends where the other starts
        {4, 0, ADD, U, 4, 5, ADD, U, false},   // strictly below
        {4, 0, ADD, U, 4, 2, ADD, U, true},    // overlapping
        {4, -3, ADD, U, 4, -1, ADD, U, true},  // negative shifts
        {4, 0, ADD, S, 4, 9, ADD, U, true},    // only b plain: its top reaches the larger shift
        {4, 9, ADD, U, 4, 0, SUB, U, true},
        {4, 0, ADD, U, 4, 9, SUB, S, false},   // only b not plain: a's top below b's shift
        {4, 0, SUB, S, 4, 9, ADD, S, true},
    };
    for (const auto &c : cases) {
        TZL_PADD_TERM a(input(c.a_width), c.a_shift, 0, c.a_op, c.a_rep, nullptr, nullptr);
        TZL_PADD_TERM b(input(c.b_width), c.b_shift, 0, c.b_op, c.b_rep, nullptr, nullptr);
        EXPECT_EQ(TEST_PADD::adder_will_be_needed(a, b), c.needed) << c.a_shift << " " << c.b_shift;
    }
}

TEST_F(PaddObject, RegisterStagesEvenPipeDepths)
{
    TEST_PADD padd(&parent, 0, input(0), nullptr, nullptr);
    NBL_PORT *in = input(4);
    TZL_PADD_TERM a(in, 0, 1, TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED, nullptr, nullptr);
    TZL_PADD_TERM b(input(4), 0, 3, TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED, nullptr, nullptr);
    // Zero stages must leave the term as it was, with the same input port and the same depth.
    padd.add_register_stage(a, 0);
    EXPECT_EQ(a.get_input(), in);
    EXPECT_EQ(a.get_pipe_depth(), 1u);
    // The shallower term catches up: a goes from depth 1 to 3 and gets a new input of unchanged
    // width, while b is already at 3.
    padd.normalize_pipe_depths(a, b);
    EXPECT_EQ(a.get_pipe_depth(), 3u);
    EXPECT_EQ(b.get_pipe_depth(), 3u);
    EXPECT_NE(a.get_input(), in);
    EXPECT_EQ(a.get_input()->get_width(), 4);
    NBL_PORT *kept = b.get_input();
    // Once the depths are equal, a second call adds no registers, so b keeps the same port.
    padd.normalize_pipe_depths(a, b);
    EXPECT_EQ(b.get_input(), kept);
}

TEST_F(PaddObject, MissingTermIsAnErrorOfTheParent)
{
    // A null term is reported through the message handler and is not added to the list.
    TEST_PADD padd(&parent, 0, nullptr, nullptr, nullptr);
    padd.add_term(nullptr);
    EXPECT_GT(NBL_MSG_HANDLER::get_error_count(), 0);
    EXPECT_EQ(padd.get_num_add_term(), 0u);
}

}  // namespace
