/*
 * Configures TZL_MRVMULT_ACCUM generators in memory and compares their answers about clocks,
 * clears and atom choice with tables of expected values; no HDL is produced. In the table-driven
 * tests a fresh generator goes through apply, which sets the parameters and then the used ports,
 * before it is queried, so no setting leaks from one row to the next. Selections come back as an
 * index string such as "2" or as "unused", the usage queries return 1 or 0, and the Pendra II
 * strings keep the parameter form such as "CLOCK0". Several tables hold pointers to member
 * functions, so a single loop can drive different queries.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_mrvmult_accum.h"

namespace {

// The ASSERT macros need a function returning void, and on failure they leave only this helper.
// The calling test then goes on with a partly configured generator, so its later failures may just
// follow from the first one.
void apply(TZL_MRVMULT_ACCUM &gen, const char *family, const std::vector<std::string> &assignments,
           const std::vector<std::string> &ports, int a = 16, int b = 16, int r = 40)
{
    // With the default widths and the Korvel II family the text starts
    // "WIDTH_A=16,WIDTH_B=16,WIDTH_RESULT=40,DEVICE_FAMILY=Korvel II", and the assignments follow
    // it, each behind a comma. An assignment must therefore be a complete NAME=VALUE pair.
    std::string text = "WIDTH_A=" + std::to_string(a) + ",WIDTH_B=" + std::to_string(b) +
                       ",WIDTH_RESULT=" + std::to_string(r) + ",DEVICE_FAMILY=" + family;
    for (const std::string &assignment : assignments)
        text += "," + assignment;
    ASSERT_TRUE(gen.init_param_list_from_string(text.c_str(), false)) << text;
    for (const std::string &port : ports)
        ASSERT_TRUE(gen.set_port_to_used(port.c_str())) << port;
}

// ---------------------------------------------------------------------------
// Selections

TEST(MultAccumSelection, DefaultsSelectClockAndClearZeroForPresentRegisters)
{
    TZL_MRVMULT_ACCUM gen;
    apply(gen, "Korvel II", {}, {});
    // Casting the counter relies on the enumerators running from 0 up to ATOM_REGISTER_COUNT
    // without gaps.
    for (int reg = 0; reg < TZL_MRVMULT_ACCUM::ATOM_REGISTER_COUNT; ++reg) {
        auto r = static_cast<TZL_MRVMULT_ACCUM::ATOM_REGISTER>(reg);
        // No port is marked used, so only the two operand registers, the multiplier register and
        // the output register count as present. The others must answer "unused" for both queries
        // instead of falling back to index 0.
        bool always = r == TZL_MRVMULT_ACCUM::REG_DATAA || r == TZL_MRVMULT_ACCUM::REG_DATAB ||
                      r == TZL_MRVMULT_ACCUM::REG_MULTIPLIER || r == TZL_MRVMULT_ACCUM::REG_OUTPUT;
        EXPECT_EQ(gen.register_clock(r), always ? "0" : "unused") << reg;
        EXPECT_EQ(gen.register_clear(r), always ? "0" : "unused") << reg;
    }
}

TEST(MultAccumSelection, PresenceAndUnregisteredClocks)
{
    // A row names the pair of queries it checks through member pointers, so a register with its
    // own accessor needs only a new row and no new loop.
    struct CASE {
        const char *name;
        std::vector<std::string> assignments, ports;
        std::string (TZL_MRVMULT_ACCUM::*clock)();
        std::string (TZL_MRVMULT_ACCUM::*clear)();
        const char *expected_clock, *expected_clear;
    };
    using G = TZL_MRVMULT_ACCUM;
    // Two conditions decide a selection: the register must be clocked and the ports it depends on
    // must be used. INPUT_ACLR_A=ACLR2 still gives "unused" when INPUT_REG_A is UNREGISTERED, and
    // CLOCK3 on the mult_round register counts only once that port is used. The upper data
    // register needs accum_sload as well as its own port. For the sign, PORT_SIGNA overrides the
    // port list in both directions. Lower-case values are accepted: clock2 gives "2".
    const CASE cases[] = {
        {"unregistered dataa", {"INPUT_REG_A=UNREGISTERED", "INPUT_ACLR_A=ACLR2"}, {}, &G::wys_dataa_clock, &G::wys_dataa_clear, "unused", "unused"},
        {"datab on 2/3", {"INPUT_REG_B=clock2", "INPUT_ACLR_B=aclr3"}, {}, &G::wys_datab_clock, &G::wys_datab_clear, "2", "3"},
        {"mult_round without port", {"MULT_ROUND_REG=CLOCK3"}, {}, &G::wys_mult_round_clock, &G::wys_mult_round_clear, "unused", "unused"},
        {"mult_round with port", {"MULT_ROUND_REG=CLOCK3", "MULT_ROUND_ACLR=ACLR1"}, {"mult_round"}, &G::wys_mult_round_clock, &G::wys_mult_round_clear, "3", "1"},
        {"upper data without sload", {"ACCUM_SLOAD_UPPER_DATA_REG=CLOCK1"}, {"accum_sload_upper_data"}, &G::wys_accum_sload_upper_data_clock, &G::wys_accum_sload_upper_data_clear, "unused", "unused"},
        {"upper data pipeline with sload", {"ACCUM_SLOAD_UPPER_DATA_PIPELINE_REG=CLOCK1"}, {"accum_sload_upper_data", "accum_sload"}, &G::wys_accum_sload_upper_data_pipeline_clock, &G::wys_accum_sload_upper_data_pipeline_clear, "1", "0"},
        {"signa unused by parameter", {"PORT_SIGNA=PORT_UNUSED", "SIGN_REG_A=CLOCK1"}, {"signa"}, &G::wys_signa_clock, &G::wys_signa_clear, "unused", "unused"},
        {"signa used by parameter", {"PORT_SIGNA=PORT_USED", "SIGN_PIPELINE_REG_A=CLOCK1"}, {}, &G::wys_signa_pipeline_clock, &G::wys_signa_pipeline_clear, "1", "0"},
        {"addnsub pipeline", {"ADDNSUB_PIPELINE_REG=CLOCK2"}, {"addnsub"}, &G::wys_addnsub0_pipeline_clock, &G::wys_addnsub0_pipeline_clear, "2", "0"},
        {"zeroacc", {"ACCUM_SLOAD_ACLR=ACLR3"}, {"accum_sload"}, &G::wys_zeroacc_clock, &G::wys_zeroacc_clear, "0", "3"},
        {"output unregistered", {"OUTPUT_REG=UNREGISTERED"}, {}, &G::wys_output_clock, &G::wys_output_clear, "unused", "unused"},
    };
    for (const CASE &c : cases) {
        TZL_MRVMULT_ACCUM gen;
        apply(gen, "Korvel II", c.assignments, c.ports);
        // The parentheses around the member access are required, because a call binds tighter than
        // the .* operator.
        EXPECT_EQ((gen.*c.clock)(), c.expected_clock) << c.name;
        EXPECT_EQ((gen.*c.clear)(), c.expected_clear) << c.name;
    }
}

TEST(MultAccumSelection, LevelsAndTranslatedSelections)
{
    {
        // The first used register of the level decides, on any family.
        for (const char *family : {"Korvel II", "Korvel III", "Pendra"}) {
            TZL_MRVMULT_ACCUM gen;
            // Both operand registers are taken out of the level, which leaves the accum_sload
            // register to decide. Its CLOCK2 and ACLR1 must come back as "2" and "1".
            apply(gen, family, {"INPUT_REG_A=UNREGISTERED", "INPUT_REG_B=UNREGISTERED", "ACCUM_SLOAD_REG=CLOCK2",
                                "ACCUM_SLOAD_ACLR=ACLR1"}, {"accum_sload"});
            EXPECT_EQ(gen.gorsk_first_level_register(), "2") << family;
            EXPECT_EQ(gen.gorsk_first_level_clear(), "1") << family;
        }
    }
    {
        TZL_MRVMULT_ACCUM gen;
        // No control port is used, so without the multiplier register nothing is left in the
        // second level to supply a clock or a clear.
        apply(gen, "Korvel III", {"MULTIPLIER_REG=UNREGISTERED"}, {});
        EXPECT_EQ(gen.gorsk_second_level_register(), "unused");
        EXPECT_EQ(gen.gorsk_second_level_clear(), "unused");
    }
    // The tr_ queries give the selection after the family's mapping, while wys_datab_clock gives
    // the register's own. Keeping both in a row shows that the mapping leaves the own selection
    // unchanged.
    struct CASE {
        const char *family;
        std::vector<std::string> assignments, ports;
        const char *tr_datab_clock, *wys_datab_clock, *tr_signa_pipeline_clear;
    };
    // In the first row datab is set to CLOCK0, but its translated clock is "1", the one of dataa,
    // and the signa pipeline clear becomes the multiplier's "2". An unregistered datab stays
    // "unused" after translation. The same settings on Korvel II give the own selections, all "0".
    const CASE cases[] = {
        {"Korvel III", {"INPUT_REG_A=CLOCK1", "INPUT_REG_B=CLOCK0", "MULTIPLIER_ACLR=ACLR2"}, {"signa"}, "1", "0", "2"},
        {"Korvel III", {"INPUT_REG_A=CLOCK1", "INPUT_REG_B=UNREGISTERED"}, {}, "unused", "unused", "unused"},
        {"Korvel II", {"INPUT_REG_A=CLOCK1", "INPUT_REG_B=CLOCK0", "MULTIPLIER_ACLR=ACLR2"}, {"signa"}, "0", "0", "0"},
        // an illegal port leaves the Korvel III-class mapping: own selections
        {"Korvel III", {"INPUT_REG_A=CLOCK1", "INPUT_REG_B=CLOCK0", "MULTIPLIER_ACLR=ACLR2"}, {"signa", "sourcea"}, "0", "0", "0"},
    };
    for (const CASE &c : cases) {
        TZL_MRVMULT_ACCUM gen;
        apply(gen, c.family, c.assignments, c.ports);
        EXPECT_EQ(gen.tr_wys_datab_clock(), c.tr_datab_clock) << c.family;
        EXPECT_EQ(gen.wys_datab_clock(), c.wys_datab_clock) << c.family;
        EXPECT_EQ(gen.tr_wys_signa_pipeline_clear(), c.tr_signa_pipeline_clear) << c.family;
        // dataa comes out the same with and without translation in every row, whichever family it
        // uses.
        EXPECT_EQ(gen.tr_wys_dataa_clock(), gen.wys_dataa_clock());
    }
}

TEST(MultAccumSelection, UpperDataLoadAtom)
{
    // The mismatch and the choice of atom are expected separately, because a mismatch does not
    // always rule the load atom out.
    struct CASE {
        const char *name;
        const char *family;
        int a, b, r;
        std::vector<std::string> assignments, ports;
        bool mismatched, sload_atom;
    };
    const std::vector<std::string> load = {"accum_sload", "accum_sload_upper_data"};
    // At 18 by 18 bits with a 44-bit result, 28 bits of upper data still fit the load atom and 29
    // do not. A sign register on another clock or clear than the default 0 is a mismatch and loses
    // the atom at 44 bits, but not at 52, which is 18 + 18 + 16. An unregistered sign has no clock
    // to differ and is no mismatch.
    const CASE cases[] = {
        {"no sign controls", "Korvel II", 18, 18, 44, {"WIDTH_UPPER_DATA=28"}, load, false, true},
        {"upper data too wide", "Korvel II", 18, 18, 44, {"WIDTH_UPPER_DATA=29"}, load, false, false},
        {"sign clock differs", "Korvel II", 18, 18, 44, {"SIGN_REG_A=CLOCK1"}, {"accum_sload", "accum_sload_upper_data", "signa"}, true, false},
        {"full result ignores mismatch", "Korvel II", 18, 18, 52, {"SIGN_REG_A=CLOCK1"}, {"accum_sload", "accum_sload_upper_data", "signa"}, true, true},
        {"sign clear differs", "Korvel II", 18, 18, 44, {"SIGN_ACLR_B=ACLR2"}, {"accum_sload", "accum_sload_upper_data", "signb"}, true, false},
        {"unregistered sign", "Korvel II", 18, 18, 44, {"SIGN_REG_A=UNREGISTERED"}, {"accum_sload", "accum_sload_upper_data", "signa"}, false, true},
        {"not Brellin", "Korvel", 18, 18, 52, {}, load, false, false},
        {"no sload port", "Korvel II", 18, 18, 52, {}, {"accum_sload_upper_data"}, false, false},
    };
    for (const CASE &c : cases) {
        TZL_MRVMULT_ACCUM gen;
        apply(gen, c.family, c.assignments, c.ports, c.a, c.b, c.r);
        EXPECT_EQ(gen.mismatched_accum_sload_upper_data(), c.mismatched) << c.name;
        EXPECT_EQ(gen.using_sload_atom(), c.sload_atom) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Clock and clear usage per atom

TEST(MultAccumUsage, DefaultsUseIndexZeroOnly)
{
    TZL_MRVMULT_ACCUM gen;
    apply(gen, "Korvel II", {}, {"dataa", "datab", "result"});
    for (const char *index : {"0", "1", "2", "3"}) {
        bool zero = std::string(index) == "0";
        EXPECT_EQ(gen.using_clear_mult(index), zero ? 1 : 0) << index;
        EXPECT_EQ(gen.using_clock_multout(index), zero ? 1 : 0) << index;
        EXPECT_EQ(gen.using_clear_multout(index), zero ? 1 : 0) << index;
        // The three ports in use bring no register into the load atom, so even index 0 is not used
        // there.
        EXPECT_EQ(gen.using_clock_multsload(index), 0) << index;
        EXPECT_EQ(gen.using_clear_multsload(index), 0) << index;
    }
    // The index is matched as a whole string: "00" and the parameter form "CLOCK0" give 0,
    // although "0" gives 1.
    EXPECT_EQ(gen.using_clear_mult("00"), 0);
    EXPECT_EQ(gen.using_clock_multout("CLOCK0"), 0);
}

TEST(MultAccumUsage, GroupsAndFamilies)
{
    struct CASE {
        const char *name, *family;
        std::vector<std::string> assignments, ports;
        int (TZL_MRVMULT_ACCUM::*query)(const std::string &);
        const char *index;
        int expected;
    };
    using G = TZL_MRVMULT_ACCUM;
    // MULTIPLIER_ACLR is set to ACLR1 on purpose while its register is unclocked, so a query that
    // looked at the clear alone would wrongly report index 1.
    const std::vector<std::string> unregistered = {"INPUT_REG_A=UNREGISTERED", "INPUT_REG_B=UNREGISTERED",
                                                   "MULTIPLIER_REG=UNREGISTERED", "MULTIPLIER_ACLR=ACLR1"};
    // A copy is extended, which keeps the shared list free of latency for the "no latency" row.
    std::vector<std::string> latency = unregistered;
    latency.push_back("EXTRA_MULTIPLIER_LATENCY=2");
    // Rows often come in pairs that differ in one setting. Extra latency makes clear 0 used but
    // not clear 1, and MULTIPLIER_REG=CLOCK1 counts in the output atom for Korvel II but not for
    // Korvel.
    const CASE cases[] = {
        {"latency clears on 0", "Korvel II", latency, {}, &G::using_clear_mult, "0", 1},
        {"latency not on 1", "Korvel II", latency, {}, &G::using_clear_mult, "1", 0},
        {"no latency", "Korvel II", unregistered, {}, &G::using_clear_mult, "0", 0},
        {"accum_round clock, Korvel", "Korvel", {"ACCUM_ROUND_REG=CLOCK3"}, {"accum_round"}, &G::using_clock_multout, "3", 0},
        {"accum_round clock, Brellin", "Korvel II", {"ACCUM_ROUND_REG=CLOCK3"}, {"accum_round"}, &G::using_clock_multout, "3", 1},
        {"accum_round clock, Korvel III", "Korvel III", {"ACCUM_ROUND_REG=CLOCK3"}, {"accum_round"}, &G::using_clock_multout, "3", 1},
        {"mult_round in sload atom", "Korvel II", {"MULT_ROUND_REG=CLOCK2"}, {"mult_round"}, &G::using_clock_multsload, "2", 1},
        {"mult_round not in output atom", "Korvel II", {"MULT_ROUND_REG=CLOCK2"}, {"mult_round"}, &G::using_clock_multout, "2", 0},
        {"mult_round clear, Brellin", "Korvel II", {"MULT_ROUND_ACLR=ACLR2"}, {"mult_round"}, &G::using_clear_mult, "2", 1},
        {"mult_round clear, Korvel", "Korvel", {"MULT_ROUND_ACLR=ACLR2"}, {"mult_round"}, &G::using_clear_mult, "2", 0},
        {"unclocked register never clears", "Korvel II", {"OUTPUT_REG=UNREGISTERED", "OUTPUT_ACLR=ACLR3"}, {}, &G::using_clear_multout, "3", 0},
        {"sign clear in sload atom", "Korvel II", {"SIGN_ACLR_A=ACLR3"}, {"signa"}, &G::using_clear_multsload, "3", 1},
        {"multiplier clock in Brellin output", "Korvel II", {"MULTIPLIER_REG=CLOCK1"}, {}, &G::using_clock_multout, "1", 1},
        {"multiplier clock in Korvel output", "Korvel", {"MULTIPLIER_REG=CLOCK1"}, {}, &G::using_clock_multout, "1", 0},
    };
    for (const CASE &c : cases) {
        TZL_MRVMULT_ACCUM gen;
        apply(gen, c.family, c.assignments, c.ports);
        EXPECT_EQ((gen.*c.query)(c.index), c.expected) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Logic-cell fallback and Pendra II clocking

TEST(MultAccumPendraII, SwitchToLogicAndBlockClock)
{
    // An empty clock or clear means that the block has none; otherwise the full parameter value is
    // expected, in upper case.
    struct CASE {
        const char *name;
        std::vector<std::string> assignments, ports;
        bool switched;
        const char *clock, *clear;
    };
    const std::vector<std::string> none = {"INPUT_REG_A=UNREGISTERED", "INPUT_REG_B=UNREGISTERED",
                                           "MULTIPLIER_REG=UNREGISTERED"};
    // Differing clocks force the switch to logic cells only while dedicated circuitry is allowed
    // and the registers concerned are in play. SIGN_REG_A=CLOCK2 has no effect until signa is
    // used. clock0 and CLOCK0 count as the same clock. After a switch the strings are still
    // filled: the "two clocks" row gives CLOCK0 and ACLR2, both from the dataa register.
    const CASE cases[] = {
        {"nothing registered", none, {}, false, "", ""},
        {"same clock any case", {"INPUT_REG_B=UNREGISTERED", "MULTIPLIER_REG=clock0"}, {}, false, "CLOCK0", "ACLR0"},
        {"two clocks", {"MULTIPLIER_REG=CLOCK1", "INPUT_ACLR_A=ACLR2"}, {}, true, "CLOCK0", "ACLR2"},
        {"two clocks without DSP block", {"MULTIPLIER_REG=CLOCK1", "DEDICATED_MULTIPLIER_CIRCUITRY=NO"}, {}, false, "CLOCK0", "ACLR0"},
        {"sign clock not considered", {"SIGN_REG_A=CLOCK2"}, {}, false, "CLOCK0", "ACLR0"},
        {"sign clock considered", {"SIGN_REG_A=CLOCK2"}, {"signa"}, true, "CLOCK0", "ACLR0"},
        {"clear named none", {"INPUT_REG_A=UNREGISTERED", "INPUT_REG_B=CLOCK3", "INPUT_ACLR_B=none", "MULTIPLIER_REG=UNREGISTERED"}, {}, false, "CLOCK3", ""},
    };
    for (const CASE &c : cases) {
        TZL_MRVMULT_ACCUM gen;
        apply(gen, "Pendra II", c.assignments, c.ports);
        EXPECT_EQ(gen.switch_to_les(), c.switched) << c.name;
        // The "x" placeholders make a call that leaves its arguments untouched fail, even where
        // the expected string is empty.
        std::string clock = "x", clear = "x";
        gen.get_pdii_mult_clock_clear_strings(clock, clear);
        EXPECT_EQ(clock, c.clock) << c.name;
        EXPECT_EQ(clear, c.clear) << c.name;
    }
}

TEST(MultAccumPendraII, PortLookupsAndClassifiers)
{
    // These queries work from their argument alone, so the generator needs no parameters first.
    TZL_MRVMULT_ACCUM gen;
    EXPECT_TRUE(gen.is_legal_pendraii_clock("Clock0"));
    EXPECT_TRUE(gen.is_legal_pendraii_clock("unREGISTERED"));
    EXPECT_FALSE(gen.is_legal_pendraii_clock("CLOCK1"));
    EXPECT_TRUE(gen.is_legal_pendraii_aclr("aclr0"));
    EXPECT_FALSE(gen.is_legal_pendraii_aclr("ACLR1"));
    EXPECT_FALSE(gen.is_legal_pendraii_aclr("CLOCK0"));

    // Comparing addresses checks that the lookup returns a reference to the generator's own port
    // member and not a copy of it.
    EXPECT_EQ(&gen.get_clock_for_parameter("CLOCK2"), &gen.clock2);
    EXPECT_EQ(&gen.get_enable_for_parameter("clock1"), &gen.ena1);
    EXPECT_EQ(&gen.get_aclr_for_parameter("CLOCK0"), &gen.aclr0);
    // Nothing reported so far, not even for a CLOCK0 argument to the clear lookup, so the one
    // message counted below belongs to the ACLR1 lookup.
    EXPECT_TRUE(messages_of(gen).empty());
    EXPECT_EQ(&gen.get_aclr_for_parameter("ACLR1"), &gen.aclr3);
    EXPECT_EQ(messages_of(gen).size(), 1u);

    // Used clear ports are counted, not their highest index: aclr0 with aclr3 makes two and
    // passes, and adding aclr1 exceeds the limit.
    TZL_MRVMULT_ACCUM two, three;
    apply(two, "Pendra II", {}, {"aclr0", "aclr3"});
    apply(three, "Pendra II", {}, {"aclr0", "aclr1", "aclr3"});
    EXPECT_FALSE(two.check_more_than_2_aclr());
    EXPECT_TRUE(three.check_more_than_2_aclr());
}

}  // namespace
