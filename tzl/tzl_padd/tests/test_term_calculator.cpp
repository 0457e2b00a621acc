/*
 * Exercises the operand class, the register-stage distributor and the version inventory through
 * their public calls, without building a netlist, so ports are null or made-up addresses. The term
 * tests cover constructor argument order, predicates, negation, copying and comparison. The
 * calculator tests collect through stages_of the positions that get a register and compare that
 * list with the expected one. The tests share no state and can run in any order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tzl_padd.h"

namespace {

TEST(PaddTerm, DefaultsAndCrosswiseControlPorts)
{
    TZL_PADD_TERM t;
    EXPECT_EQ(t.get_input(), nullptr);
    EXPECT_EQ(t.get_shift(), 0);
    EXPECT_EQ(t.get_pipe_depth(), 0u);
    EXPECT_EQ(t.get_operator(), TZL_PADD_OP_ADD);
    EXPECT_EQ(t.get_representation(), TZL_PADD_REP_UNSIGNED);
    EXPECT_EQ(t.get_priority_level(), 0u);
    EXPECT_EQ(t.get_width(), 0);

    // Both addresses are only compared in this test, so no port objects are needed; dereferencing
    // either would be undefined behaviour.
    NBL_PORT *sign = reinterpret_cast<NBL_PORT *>(0x10);
    NBL_PORT *add_sub = reinterpret_cast<NBL_PORT *>(0x20);
    TZL_PADD_TERM u(nullptr, -3, 2, TZL_PADD_OP_DYNAMIC, TZL_PADD_REP_DYNAMIC, sign, add_sub);
    EXPECT_EQ(u.get_dynamic_sign(), sign);
    EXPECT_EQ(u.get_dynamic_add_sub(), add_sub);
    u.set_dynamic_sign(sign);  // sets the add/subtract control
    EXPECT_EQ(u.get_dynamic_add_sub(), sign);
    u.set_dynamic_representation(add_sub);
    EXPECT_EQ(u.get_dynamic_sign(), add_sub);
}

TEST(PaddTerm, Predicates)
{
    // The flags stand in the order of the checks below. A dynamic term is neither a pure add nor a
    // pure subtract, yet can_be_sub holds because its control may select subtraction;
    // can_be_signed treats a dynamic representation the same way.
    struct {
        TZL_PADD_OPERATOR op;
        TZL_PADD_REPRESENTATION rep;
        bool add, sub, dyn_op, can_sub, sig, uns, dyn_rep, can_sig;
    } cases[] = {
        {TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED, true, false, false, false, false, true, false, false},
        {TZL_PADD_OP_SUB, TZL_PADD_REP_SIGNED, false, true, false, true, true, false, false, true},
        {TZL_PADD_OP_DYNAMIC, TZL_PADD_REP_DYNAMIC, false, false, true, true, false, false, true, true},
    };
    for (const auto &c : cases) {
        TZL_PADD_TERM t(nullptr, 0, 0, c.op, c.rep, nullptr, nullptr);
        // Names the row in a failure message by its two enum values, since the checks themselves
        // are the same text for each row.
        SCOPED_TRACE(std::to_string(c.op) + "/" + std::to_string(c.rep));
        EXPECT_EQ(t.pure_add_term(), c.add);
        EXPECT_EQ(t.pure_sub_term(), c.sub);
        EXPECT_EQ(t.dynamic_add_sub(), c.dyn_op);
        EXPECT_EQ(t.can_be_sub(), c.can_sub);
        EXPECT_EQ(t.pure_signed_term(), c.sig);
        EXPECT_EQ(t.pure_unsigned_term(), c.uns);
        EXPECT_EQ(t.dynamic_representation(), c.dyn_rep);
        EXPECT_EQ(t.can_be_signed(), c.can_sig);
    }
}

TEST(PaddTerm, NegationCopyAndOrder)
{
    TZL_PADD_TERM add(nullptr, 5, 1, TZL_PADD_OP_ADD, TZL_PADD_REP_SIGNED, nullptr, nullptr);
    add.set_priority_level(7);
    // Negation yields a new term with the operator swapped and the priority back at 0 (7 here),
    // while shift and representation carry over.
    TZL_PADD_TERM neg = -add;
    EXPECT_EQ(neg.get_operator(), TZL_PADD_OP_SUB);
    EXPECT_EQ(neg.get_priority_level(), 0u);
    EXPECT_EQ(neg.get_shift(), 5);
    EXPECT_EQ(neg.get_representation(), TZL_PADD_REP_SIGNED);
    EXPECT_EQ((-neg).get_operator(), TZL_PADD_OP_ADD);
    // A dynamic operator has no fixed opposite to swap to, so negation leaves it DYNAMIC; the
    // priority is still reset, here from 3.
    TZL_PADD_TERM dyn(nullptr, 0, 0, TZL_PADD_OP_DYNAMIC, TZL_PADD_REP_UNSIGNED, nullptr, nullptr);
    dyn.set_priority_level(3);
    EXPECT_EQ((-dyn).get_operator(), TZL_PADD_OP_DYNAMIC);
    EXPECT_EQ((-dyn).get_priority_level(), 0u);

    // Copy construction leaves the link behind, assignment takes it over.
    add.set_next(&neg);
    EXPECT_EQ(TZL_PADD_TERM(add).get_next(), nullptr);
    TZL_PADD_TERM assigned;
    assigned = add;
    EXPECT_EQ(assigned.get_next(), &neg);

    // A smaller pipe depth wins whatever the shifts; otherwise the shifts.
    TZL_PADD_TERM early(nullptr, 9, 0, TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED, nullptr, nullptr);
    TZL_PADD_TERM late(nullptr, -2, 3, TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED, nullptr, nullptr);
    // Depth 0 is below depth 3, which settles it although shift 9 is above -2.
    EXPECT_TRUE(early < late);
    EXPECT_TRUE(late < early);  // equal-or-greater depth compares shifts
    // With equal depths of 3 the shifts decide, and 9 < -2 is false. The pair before it compares
    // true in both directions, so this operator is not the strict weak ordering that std::sort
    // requires.
    TZL_PADD_TERM same(nullptr, 9, 3, TZL_PADD_OP_ADD, TZL_PADD_REP_UNSIGNED, nullptr, nullptr);
    EXPECT_FALSE(same < late);
}

// The stages that insert_stage_at answers true for, out of 0 .. T-1.
std::vector<unsigned> stages_of(const TZL_PADD_PIPELINE_CALCULATOR &calc)
{
    // Positions are asked in ascending order, so the list comes out sorted and can be compared
    // directly with the expected one.
    std::vector<unsigned> yes;
    for (unsigned i = 0; i < calc.get_total_stages(); ++i)
        if (calc.insert_stage_at(i))
            yes.push_back(i);
    return yes;
}

TEST(PaddPipelineCalculator, SpreadsStagesEvenly)
{
    // T is the number of positions, P the number of registers wanted. With P at or above T each
    // position gets one (T=3, P=7 gives 0, 1, 2). A single register sits at the last position for
    // offset 0 (T=6 gives 5) and moves down to 2 for offset 3.
    struct {
        unsigned t, p, offset;
        std::vector<unsigned> stages;
    } cases[] = {
        {5, 3, 0, {0, 1, 2}},  // the special case
        {5, 3, 4, {0, 1, 2}},
        {4, 2, 0, {1, 3}},
        {4, 2, 2, {0, 2}},
        {4, 0, 0, {}},
        {4, 4, 0, {0, 1, 2, 3}},
        {3, 7, 2, {0, 1, 2}},
        {6, 1, 0, {5}},
        {6, 1, 3, {2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("T=" + std::to_string(c.t) + " P=" + std::to_string(c.p) + " offset=" + std::to_string(c.offset));
        TZL_PADD_PIPELINE_CALCULATOR calc(c.t, c.p);
        calc.set_offset(c.offset);
        EXPECT_EQ(stages_of(calc), c.stages);
    }
    TZL_PADD_PIPELINE_CALCULATOR wide(3, 7);
    // Registers beyond the number of positions count as external: of P=7 with T=3, three fit
    // inside and four are left over. With P=2 and T=4 none are left over.
    EXPECT_EQ(wide.get_internal_dff_stages(), 3u);
    EXPECT_EQ(wide.get_external_dff_stages(), 4u);
    TZL_PADD_PIPELINE_CALCULATOR narrow(4, 2);
    EXPECT_EQ(narrow.get_internal_dff_stages(), 2u);
    EXPECT_EQ(narrow.get_external_dff_stages(), 0u);
}

TEST(PaddPipelineCalculator, ForcedStagesAndCopies)
{
    // With T=4 and P=4 the unforced plan would register all four positions, so the empty list
    // below shows that forcing replaces the plan instead of adding to it.
    TZL_PADD_PIPELINE_CALCULATOR calc(4, 4);
    calc.set_force_pipe(1, false);  // forcing false still switches to forced mode
    EXPECT_EQ(stages_of(calc), std::vector<unsigned>{});
    calc.set_force_pipe(2, true);
    EXPECT_EQ(stages_of(calc), std::vector<unsigned>{2});
    EXPECT_TRUE(calc.get_force_pipe(2));
    calc.set_force_pipe(9, true);  // no such position: ignored
    EXPECT_FALSE(calc.get_force_pipe(9));

    // The special case T=5, P=3 takes precedence over forced positions too: forcing 4 changes
    // nothing.
    TZL_PADD_PIPELINE_CALCULATOR special(5, 3);
    special.set_force_pipe(4, true);
    EXPECT_EQ(stages_of(special), (std::vector<unsigned>{0, 1, 2}));

    // Assignment copies T, P and the forced plan but keeps the offset.
    TZL_PADD_PIPELINE_CALCULATOR copy(2, 1);
    copy.set_offset(1);
    copy = calc;
    EXPECT_EQ(copy.get_total_stages(), 4u);
    EXPECT_EQ(stages_of(copy), std::vector<unsigned>{2});
    TZL_PADD_PIPELINE_CALCULATOR plain(4, 2);
    // T=9 and P=9 would register all nine positions; after the assignment the plan is that of T=4,
    // P=2.
    TZL_PADD_PIPELINE_CALCULATOR shifted(9, 9);
    shifted.set_offset(1);
    shifted = plain;
    EXPECT_EQ(stages_of(shifted), (std::vector<unsigned>{1, 3}));

    // No positions at all: nothing is registered (and nothing divides by 0).
    TZL_PADD_PIPELINE_CALCULATOR empty;
    EXPECT_FALSE(empty.insert_stage_at(0));
    // The setters take effect on a default-constructed object as well: T=2 and P=2 then register
    // both positions.
    empty.set_total_stages(2);
    empty.set_pipeline_stage(2);
    EXPECT_EQ(stages_of(empty), (std::vector<unsigned>{0, 1}));
}

TEST(PaddVersion, InventoryHoldsTheLibraryAndItsDependencies)
{
    // The entry goes in as "TZL_NBL" and is found again as "tzl_nbl", so this map's ordering
    // ignores case. The existing value must survive, which shows that a dependency already listed
    // is not entered again.
    NBL_VERSION_MAP versions;
    versions["TZL_NBL"] = "kept";
    get_tzl_padd_version(versions);
    EXPECT_EQ(versions["tzl_padd"], "2017:12:04:11:08:01:PN");
    // count is used because operator[] would insert a missing key.
    EXPECT_EQ(versions.count("tzl_lpm_add_sub"), 1u);
    EXPECT_EQ(versions.count("tzl_util_nbl"), 1u);
    EXPECT_EQ(versions["tzl_nbl"], "kept");
}

}  // namespace
