// The accumulator's checks, support rules, netlist names and cell masks,
// version inventory and plug-in exports, and the adder form checked against
// the reference accumulator.
#include <dlfcn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accumulate_support.h"
#include "generator_testing.h"
#include "nbl_dffe.h"
#include "tzl_mrvaccumulate.h"

namespace {

// Fixture for the tests that generate text in this process. The error count and the language
// setting are static, so they outlive the generator objects a test creates and have to be put back
// between tests.
class AccumulateTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT as well, so a test that stops early in its loop still leaves a
    // zero count for the next one.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// At top level the flow marks a clock without default used; with a default
// the clock can stay unconnected, as in a parent that leaves it open.
class ACCUM_OPEN_CLOCK : public TZL_MRVACCUMULATE {
public:
    // Runs after the base constructor and so replaces its default for clock, which reads -1 on the
    // plain generator. With a default of 0, leaving "clock" out of the port list reaches the
    // accumulator's own clock check.
    ACCUM_OPEN_CLOCK() { clock.set_default_port_value(0); }
};

// The accumulator's own messages (help ids beginning ETZL_MRVACCUMULATE).
std::vector<std::string> own_messages(NBL_GENERATOR &gen)
{
    // The slash in the search string is the separator between message text and help id, so a
    // mention of the id inside the text alone does not match. Order is kept, which lets callers
    // compare the whole list and thereby the order of the checks. Ids outside this prefix, such as
    // ETZL_PARAMETER_NEGATIVE_VALUE, are dropped.
    std::vector<std::string> own;
    for (const std::string &m : messages_of(gen, true))
        if (m.find("/ETZL_MRVACCUMULATE") != std::string::npos)
            own.push_back(m);
    return own;
}

// The size test has to come first: with a tail longer than the text the unsigned difference would
// wrap and compare would throw out_of_range.
bool ends_with(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Counts matches that do not overlap, since the search resumes behind the last one: "aa" in "aaaa"
// gives 2. The word must not be empty, or the position would never advance. Matches inside longer
// names count too.
size_t count_of(const std::string &text, const std::string &word)
{
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++n;
    return n;
}

// One parameter string trips all five checks. WIDTH_OUT is not given and reads as -1, so shift 3
// is not below it, WIDTH_IN 0 is neither positive nor at most -1, and WIDTH_OUT itself is not
// positive. Leaving clock out of the ports adds the fifth message.
TEST_F(AccumulateTest, TheFiveChecksPostInOrderAndSkipNoElementOfPositiveWidth)
{
    hdl_testing::ScratchDir dir;
    ACCUM_OPEN_CLOCK gen;
    std::string text = generate_top(gen, dir, "accum.v", "WIDTH_IN=0,RIGHT_SHIFT_DISTANCE=3,DEVICE_FAMILY=Korvel II",
                                    {"data", "result"});
    EXPECT_EQ(gen.generator_result(), 1);
    std::vector<std::string> expected = {
        "ERROR: Parameter error: RIGHT_SHIFT_DISTANCE parameter value is 3, but must be less than value -1 of "
        "WIDTH_OUT parameter/ETZL_MRVACCUMULATE_RIGHT_SHIFT_DISTANCE_SHOULD_BE_LESS_THAN_WIDTH_OUT",
        "ERROR: Parameter error: WIDTH_IN parameter value is 0, but must be greater than "
        "0/ETZL_MRVACCUMULATE_WIDTH_IN_SHOULD_BE_GREATER_THAN_ZERO",
        "ERROR: Parameter error: WIDTH_OUT parameter value is -1, but must be greater than "
        "0/ETZL_MRVACCUMULATE_WIDTH_OUT_SHOULD_BE_GREATER_THAN_ZERO",
        "ERROR: clock port must always be connected/ETZL_MRVACCUMULATE_CLOCK_SHOULD_ALWAYS_BE_USED",
        "ERROR: Parameter error: WIDTH_IN parameter value is 0, but must be less than or equal to value -1 of "
        "WIDTH_OUT parameter/ETZL_MRVACCUMULATE_WIDTH_IN_SHOULD_BE_LESS_THAN_WIDTH_OUT",
    };
    // Compares the full vector, so a reordered, missing or additional accumulator message fails,
    // not just a changed text.
    EXPECT_EQ(own_messages(gen), expected);
    // No builder ran: no cell, no register.
    EXPECT_EQ(text.find("acc_cell"), std::string::npos) << text;
    EXPECT_EQ(text.find("acc_ff"), std::string::npos) << text;
    EXPECT_TRUE(ends_with(text, "//ERROR FILE\n")) << text;
}

// A failed check still builds the netlist, which the file ends as an error.
TEST_F(AccumulateTest, FailedChecksOfBuildableWidthsStillWriteTheNetlist)
{
    struct CASE {
        const char *parameters;
        std::vector<std::string> messages;
    };
    // The first row fails on the clock alone, as 4 fits into 6. The second fails three checks:
    // shift 7 is not less than 6, clock is open, and 8 is more than 6. Both widths are positive in
    // each row, so neither positive-width message appears and cells are still expected in the
    // text.
    const CASE cases[] = {
        {"WIDTH_IN=4,WIDTH_OUT=6,DEVICE_FAMILY=Korvel",
         {"ERROR: clock port must always be connected/ETZL_MRVACCUMULATE_CLOCK_SHOULD_ALWAYS_BE_USED"}},
        {"WIDTH_IN=8,WIDTH_OUT=6,RIGHT_SHIFT_DISTANCE=7,DEVICE_FAMILY=Pendra II",
         {"ERROR: Parameter error: RIGHT_SHIFT_DISTANCE parameter value is 7, but must be less than value 6 of "
          "WIDTH_OUT parameter/ETZL_MRVACCUMULATE_RIGHT_SHIFT_DISTANCE_SHOULD_BE_LESS_THAN_WIDTH_OUT",
          "ERROR: clock port must always be connected/ETZL_MRVACCUMULATE_CLOCK_SHOULD_ALWAYS_BE_USED",
          "ERROR: Parameter error: WIDTH_IN parameter value is 8, but must be less than or equal to value 6 of "
          "WIDTH_OUT parameter/ETZL_MRVACCUMULATE_WIDTH_IN_SHOULD_BE_LESS_THAN_WIDTH_OUT"}},
    };
    for (const CASE &c : cases) {
        hdl_testing::ScratchDir dir;
        ACCUM_OPEN_CLOCK gen;
        std::string text = generate_top(gen, dir, "accum.v", c.parameters, {"data", "result"});
        EXPECT_EQ(gen.generator_result(), 1) << c.parameters;
        EXPECT_EQ(own_messages(gen), c.messages) << c.parameters;
        EXPECT_NE(text.find("acc_cell"), std::string::npos) << text;
        EXPECT_TRUE(ends_with(text, "//ERROR FILE\n")) << text;
        // The count is shared by all generators, so it is cleared here to keep the errors of one
        // row from reaching the next.
        NBL_MSG_HANDLER::reset_error_count();
    }
}

// Result 0 means the netlist was generated, 1 that it was refused with an error message, and 2
// that the configuration is not supported, which the test requires to happen without any message.
struct SUPPORT_CASE {
    const char *parameters;
    std::vector<std::string> ports;
    int result;
};

// Families, extra latency on Korvel, the one-bit exception and the
// pipelined shift that no stage register can feed.
TEST_F(AccumulateTest, GenerationResultFollowsFamilyLatencyAndShift)
{
    const std::vector<std::string> plain = {"data", "clock", "result"};
    const std::vector<std::string> one_bit = {"data", "clock", "result", "add_sub"};
    // Rows are meant to be read in pairs that differ in one thing. At width 4 Korvel takes latency
    // 4 but not 5, while Korvel II and Pendra II take 5. At width 1 only the used add_sub turns
    // result 2 into 0. A shift of 8 at width 8 moves out every bit: unsigned then feeds back zeros
    // and is accepted, signed still needs the top bit for its fill and is refused with latency 2.
    const SUPPORT_CASE cases[] = {
        {"WIDTH_IN=4,WIDTH_OUT=4,DEVICE_FAMILY=Halden", plain, 2},
        {"WIDTH_IN=4,WIDTH_OUT=4,DEVICE_FAMILY=Dovra7000A", plain, 2},
        {"WIDTH_IN=4,WIDTH_OUT=4,EXTRA_LATENCY=4,DEVICE_FAMILY=Korvel", plain, 0},
        {"WIDTH_IN=4,WIDTH_OUT=4,EXTRA_LATENCY=5,DEVICE_FAMILY=Korvel", plain, 2},
        {"WIDTH_IN=4,WIDTH_OUT=4,EXTRA_LATENCY=5,DEVICE_FAMILY=Korvel II", plain, 0},
        {"WIDTH_IN=4,WIDTH_OUT=4,EXTRA_LATENCY=5,DEVICE_FAMILY=Pendra II", plain, 0},
        {"WIDTH_IN=1,WIDTH_OUT=1,EXTRA_LATENCY=3,DEVICE_FAMILY=Korvel", one_bit, 0},
        {"WIDTH_IN=1,WIDTH_OUT=1,EXTRA_LATENCY=3,DEVICE_FAMILY=Korvel", plain, 2},
        // A negative latency is refused by name, not read as the default 0.
        {"WIDTH_IN=4,WIDTH_OUT=4,EXTRA_LATENCY=-3,DEVICE_FAMILY=Korvel", plain, 1},
        {"WIDTH_IN=8,WIDTH_OUT=8,EXTRA_LATENCY=2,RIGHT_SHIFT_DISTANCE=1,DEVICE_FAMILY=Korvel", plain, 0},
        {"WIDTH_IN=8,WIDTH_OUT=8,EXTRA_LATENCY=2,RIGHT_SHIFT_DISTANCE=1,DEVICE_FAMILY=Korvel II", plain, 1},
        {"WIDTH_IN=8,WIDTH_OUT=8,EXTRA_LATENCY=2,RIGHT_SHIFT_DISTANCE=8,LPM_REPRESENTATION=SIGNED,"
         "DEVICE_FAMILY=Pendra II",
         plain, 1},
        {"WIDTH_IN=8,WIDTH_OUT=8,EXTRA_LATENCY=2,RIGHT_SHIFT_DISTANCE=8,DEVICE_FAMILY=Pendra II", plain, 0},
        {"WIDTH_IN=8,WIDTH_OUT=8,EXTRA_LATENCY=8,RIGHT_SHIFT_DISTANCE=3,DEVICE_FAMILY=Korvel II", plain, 0},
        // Far beyond any device: refused before anything is built.
        {"WIDTH_IN=4,WIDTH_OUT=100000,EXTRA_LATENCY=100000,DEVICE_FAMILY=Korvel II", plain, 1},
        // A chain length of 0 never restarts the chain.
        {"WIDTH_IN=8,WIDTH_OUT=8,CARRY_CHAIN_LENGTH=0,DEVICE_FAMILY=Korvel II", plain, 0},
    };
    for (const SUPPORT_CASE &c : cases) {
        hdl_testing::ScratchDir dir;
        TZL_MRVACCUMULATE gen;
        std::string text = generate_top(gen, dir, "accum.v", c.parameters, c.ports);
        EXPECT_EQ(gen.generator_result(), c.result) << c.parameters << "\n" << text;
        std::vector<std::string> messages = messages_of(gen, true);
        if (c.result == 2) {
            EXPECT_TRUE(messages.empty()) << c.parameters;
        }
        // The expected message is chosen by searching the parameter string, and a result of 1 that
        // matches neither "=-3" nor "100000" is taken for the shift error. A new row that is
        // refused for another reason needs its own branch ahead of the last one.
        if (c.result == 1 && std::string(c.parameters).find("=-3") != std::string::npos) {
            EXPECT_EQ(messages, (std::vector<std::string>{"ERROR: Parameter error: EXTRA_LATENCY parameter value -3 is "
                                                          "negative, but the parameter takes no negative value"
                                                          "/ETZL_PARAMETER_NEGATIVE_VALUE"}));
        } else if (c.result == 1 && std::string(c.parameters).find("100000") != std::string::npos) {
            // The product of the two values is 10000000000, far above the limit of 16777216 and
            // also beyond a 32-bit integer, so this row covers the size check with numbers that
            // would overflow narrow arithmetic.
            std::vector<std::string> expected = {
                "ERROR: Parameter error: WIDTH_OUT parameter value 100000 and EXTRA_LATENCY parameter value 100000 "
                "need more than 16777216 registers/ETZL_MRVACCUMULATE_SIZE_EXCEEDS_LIMIT"};
            EXPECT_EQ(messages, expected);
        } else if (c.result == 1) {
            // The text fixes the latency at 2 and knows only the distances 1 and 8, so rows that
            // land here must use those values. The comma in "DISTANCE=1," keeps a distance such as
            // 10 from being read as 1.
            std::vector<std::string> expected = {
                "ERROR: Parameter error: RIGHT_SHIFT_DISTANCE parameter value " +
                std::string(std::string(c.parameters).find("DISTANCE=1,") != std::string::npos ? "1" : "8") +
                " cannot be combined with EXTRA_LATENCY parameter value 2: a shifted bit would come from a later "
                "pipeline stage/ETZL_MRVACCUMULATE_RIGHT_SHIFT_DISTANCE_CROSSES_PIPELINE_STAGE"};
            EXPECT_EQ(messages, expected);
            EXPECT_EQ(text.find("acc_cell"), std::string::npos) << text;
        }
        NBL_MSG_HANDLER::reset_error_count();
    }
}

// What the Verilog text of a configuration holds.
struct TEXT_CASE {
    const char *name;
    const char *parameters;
    std::vector<std::string> ports;
    // Names of registers and wires are only tested for being present or absent; masks and cell
    // names must occur exactly this often.
    std::vector<std::pair<std::string, size_t>> counts;  // word, times it occurs
};

TEST_F(AccumulateTest, CellsMasksAndRegisterNamesAreThoseOfEachBuilder)
{
    // The counts follow from width and chain length. A used cout makes all 4 Korvel cells carry
    // "96E8"; without it the top cell changes to "9696" in normal mode, leaving 3. Pendra II with
    // width 5 and chain 2 restarts twice, after bits 2 and 4, and gets 5 + 2 + 2 = 9 cells. Width
    // 6 with chain 4 restarts once, and with chain 0 not at all. Latency 2 gives the stages
    // acc_ff0 to acc_ff2, so acc_ff3 must be absent.
    const TEXT_CASE cases[] = {
        {"korvel_carry_out", "WIDTH_IN=4,WIDTH_OUT=4,DEVICE_FAMILY=Korvel", {"data", "clock", "result", "cout"},
         {{"korvel_lcell", 4}, {"\"96E8\"", 4}, {"\"9696\"", 0}, {"\"NORMAL\"", 0}}},
        {"korvel_top_cell_normal", "WIDTH_IN=4,WIDTH_OUT=4,DEVICE_FAMILY=Korvel", {"data", "clock", "result"},
         {{"\"96E8\"", 3}, {"\"9696\"", 1}, {"\"NORMAL\"", 1}}},
        {"korvel_chain_restarts", "WIDTH_IN=70,WIDTH_OUT=70,DEVICE_FAMILY=Korvel", {"data", "clock", "result", "cout"},
         {{"\"F0F0\"", 2}, {"\"00CC\"", 2}}},
        {"korvel_extra_registers", "WIDTH_IN=4,WIDTH_OUT=6,EXTRA_LATENCY=2,DEVICE_FAMILY=Korvel",
         {"data", "clock", "result", "cout", "overflow", "sign_data"},
         {{"extra_result_regrs", 1}, {"extra_cout_regrs", 1}, {"extra_overflow_regrs", 1}, {"sign_data_regr", 1}}},
        {"brellin_add_sub", "WIDTH_IN=6,WIDTH_OUT=6,CARRY_CHAIN_LENGTH=4,DEVICE_FAMILY=Korvel II",
         {"data", "clock", "result", "add_sub"},
         {{"64'h000033CC0000AAAA", 6}, {"64'h0000CCCC00000000", 1}, {"64'h000000000000AAAA", 1}, {"acc_ffa", 1}}},
        {"brellin_without_add_sub", "WIDTH_IN=6,WIDTH_OUT=6,CARRY_CHAIN_LENGTH=0,DEVICE_FAMILY=Brellin",
         {"data", "clock", "result"}, {{"64'h000033330000AAAA", 6}, {"64'h0000CCCC00000000", 0}}},
        {"brellin_pipeline", "WIDTH_IN=10,WIDTH_OUT=10,EXTRA_LATENCY=2,DEVICE_FAMILY=Korvel II",
         {"data", "clock", "result", "add_sub", "sload", "sign_data", "overflow"},
         {{"acc_ff0", 1}, {"acc_ff1", 1}, {"acc_ff2", 1}, {"acc_ff3", 0}, {"sload_wire", 1}, {"sload_reg", 1},
          {"add_sub_reg", 1}, {"sign_data_reg", 1}, {"carryout_reg", 1}, {"res_regr", 1}, {"data_regr", 1},
          {"ovrflw_regr", 1}}},
        {"pendra", "WIDTH_IN=5,WIDTH_OUT=5,CARRY_CHAIN_LENGTH=2,DEVICE_FAMILY=Pendra II",
         {"data", "clock", "result", "add_sub"},
         {{"pendraii_lcell_comb", 9}, {"16'h96E8", 5}, {"16'hF0F0", 2}, {"16'hAAAA", 2}, {"data_wire", 1}}},
    };
    for (const TEXT_CASE &c : cases) {
        hdl_testing::ScratchDir dir;
        TZL_MRVACCUMULATE gen;
        std::string text = generate_top(gen, dir, "accum.v", c.parameters, c.ports);
        // Stops the whole test at the first row that does not generate, because counting words in
        // an error text would only bury the cause under further failures.
        ASSERT_EQ(gen.generator_result(), 0) << c.name << "\n" << text;
        for (const auto &count : c.counts) {
            size_t found = count_of(text, count.first);
            // A register or wire name shows up in its declaration and again at its uses, so its
            // exact count would depend on how the text is laid out. For these words the table's
            // number is reduced to zero or not zero.
            if (count.first.find("acc_ff") != std::string::npos || count.first.find("_regr") != std::string::npos ||
                count.first.find("_reg") != std::string::npos || count.first.find("_wire") != std::string::npos)
                EXPECT_EQ(found > 0, count.second > 0) << c.name << ": " << count.first << "\n" << text;
            else
                EXPECT_EQ(found, count.second) << c.name << ": " << count.first << "\n" << text;
        }
        NBL_MSG_HANDLER::reset_error_count();
    }
}

TEST_F(AccumulateTest, DeclaresItsParametersPortsAndSimulationModel)
{
    TZL_MRVACCUMULATE gen;
    EXPECT_EQ(gen.get_name(), "mrvaccumulate");
    EXPECT_TRUE(gen.CARRY_CHAIN.is_inherit_allowed());
    EXPECT_TRUE(gen.CARRY_CHAIN_LENGTH.is_inherit_allowed());
    EXPECT_FALSE(gen.USE_WYS.is_inherit_allowed());
    // These defaults stand in for unconnected ports: an open add_sub adds and an open clken keeps
    // the clock enabled. The reference accumulator likewise sets add to 1 when add_sub is not
    // used.
    EXPECT_EQ(gen.cin.get_default_value(), 2);
    EXPECT_EQ(gen.add_sub.get_default_value(), 1);
    EXPECT_EQ(gen.clken.get_default_value(), 1);
    EXPECT_EQ(gen.clock.get_default_value(), -1);
    EXPECT_TRUE(gen.pm_has_sim_model());
    // Naming the parameter is enough to lose the simulation model, even with a distance of 0 that
    // shifts nothing.
    TZL_MRVACCUMULATE shifted(nullptr, "RIGHT_SHIFT_DISTANCE=0", 0);
    EXPECT_FALSE(shifted.pm_has_sim_model());
}

// The map is filled with one library beforehand to show that the function adds entries without
// overwriting those already there.
TEST(AccumulateVersion, EntersItsStampAndTheFiveLibrariesOnce)
{
    NBL_VERSION_MAP versions;
    versions["tzl_korvel"] = "kept";
    get_tzl_mrvaccumulate_version(versions);
    EXPECT_EQ(versions["tzl_mrvaccumulate"], "2017:12:04:11:08:00:PN");
    EXPECT_EQ(versions["tzl_korvel"], "kept");
    // Uses count because operator[] would insert a missing library and so spoil the size check
    // below. The 6 entries are the accumulator, the four libraries listed here and the prefilled
    // tzl_korvel.
    for (const char *library : {"tzl_pendraii", "tzl_lpm_add_sub", "tzl_nbl", "tzl_korvelii"})
        EXPECT_EQ(versions.count(library), 1u) << library;
    EXPECT_EQ(versions.size(), 6u);
}

// The helper's list of missing names is compared with an empty one, so a failure prints exactly
// the exports that are absent.
TEST(AccumulatePlugin, ExportsTheInterfaceAndItsVersionFunction)
{
    EXPECT_EQ(missing_exports(ACCUMULATE_PLUGIN, {"get_tzl_mrvaccumulate_version"}), std::vector<std::string>{});
}

TEST(AccumulatePlugin, HostReportsTheResultAndTheMessages)
{
    hdl_testing::ScratchDir dir;
    // The command passes through a shell, so the parameter string is quoted for the space in
    // "Korvel II". Redirecting stdout first and then stderr to it collects both in host.out.
    std::string command = std::string(HOST_PROGRAM) + " " + ACCUMULATE_PLUGIN +
                          " \"WIDTH_IN=9,WIDTH_OUT=8,DEVICE_FAMILY=Korvel II,TZL_FILE=" + dir.file("accum.v") +
                          "\" data clock result > " + dir.file("host.out") + " 2>&1";
    int status = std::system(command.c_str());
    // The exit code below has a meaning only if the process ended normally, hence the ASSERT. The
    // expected 1 is the generator result of a failed check, here WIDTH_IN 9 above WIDTH_OUT 8.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string output = read_text(dir.file("host.out"));
    EXPECT_NE(output.find("WIDTH_IN parameter value is 9, but must be less than or equal to value 8"),
              std::string::npos)
        << output;
}

// The adder form, which no family takes, built by a generator of its own.
class ADDER_ACCUM : public TZL_MRVACCUMULATE {
public:
    // Replaces the choice of builder by family with a direct call, so the family parameter does
    // not select the cells here. The builder has to run before dump_hdl, which writes what has
    // been built.
    void rtl_body(std::ostream &out) override
    {
        brellin_accum();
        dump_hdl(out);
    }
};

// Repeats the cleanup of AccumulateTest because a parameterized test derives from a different
// base.
class AdderAccumulate : public ::testing::TestWithParam<ACCUM_CONFIG> {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// Takes one configuration through three consumers that must agree: the parameter string for the
// generator, the wrapper around its module, and the reference model that predicts each result. A
// field that changes the hardware has to reach all of them, or the comparison fails for the wrong
// reason.
TEST_P(AdderAccumulate, VerilogMatchesTheReference)
{
    const ACCUM_CONFIG &c = GetParam();
    hdl_testing::ScratchDir dir;
    ADDER_ACCUM gen;
    std::string parameters = "WIDTH_IN=" + std::to_string(c.width_in) + ",WIDTH_OUT=" + std::to_string(c.width) +
                             ",LPM_REPRESENTATION=" + (c.is_signed ? "SIGNED" : "UNSIGNED") +
                             ",EXTRA_LATENCY=" + std::to_string(c.latency) +
                             ",RIGHT_SHIFT_DISTANCE=" + std::to_string(c.shift) + ",DEVICE_FAMILY=Korvel II";
    std::string text = generate_top(gen, dir, "accum.v", parameters, accum_used_ports(c));
    // Ends the test before simulation, since an error netlist has nothing to compare.
    ASSERT_EQ(gen.generator_result(), 0) << text;
    // Looks for the register name of the adder form, as a sign that the overridden body produced
    // the text.
    EXPECT_NE(text.find("acc_reg"), std::string::npos) << text;
    // The name passed here must be that of the module generated into accum.v. The wrapper delays
    // cout by one clock so that it lines up with the registered result, and has to be written
    // before the directory is searched for sources.
    std::string wrap = dir.write("wrap.v", accum_wrapper_verilog(c, "accum"));
    std::vector<std::string> sources = files_with(dir.path(), ".v");
    auto result = hdl_testing::check_verilog(accum_operator_test(c, 5), sources, dir.path());
    // Has to precede the check of ok, so that an environment without the needed tools skips the
    // test instead of failing it.
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

// Makes the reference follow sign_data alone whenever that port is used. For width 7 and signed
// 5-bit data 0x10, sign_data 0 extends to 0x10 and sign_data 1 to 0x70; without the flag both
// would give 0x70. Configurations without sign_data behave as before.
ACCUM_CONFIG adder_config(int w, int w_in, bool is_signed, std::set<std::string> ports, int latency, int shift)
{
    ACCUM_CONFIG c = accum_config(w, w_in, is_signed, std::move(ports), latency, shift);
    c.sign_data_decides = true;
    return c;
}

// The forms spread the options. In the first, a used cin replaces the implied carry of a
// subtraction: 10 minus 3 gives 6 with cin 0 and 7 with cin 1. In the second, a fed-back 0x84
// shifted by 2 becomes 0x21, or 0xE1 with sign_data 1. The third pairs latency 2 with shift 1,
// which the Korvel II cells refuse at width 8. The fourth has equal widths, so no extension takes
// place, and the deepest pipeline.
INSTANTIATE_TEST_SUITE_P(
    Forms, AdderAccumulate,
    ::testing::Values(adder_config(8, 5, false, {"add_sub", "sload", "cin", "cout", "overflow"}, 0, 0),
                      adder_config(8, 4, false, {"sign_data", "add_sub", "sload", "cout", "overflow"}, 0, 2),
                      adder_config(7, 5, true, {"sign_data", "add_sub", "overflow"}, 2, 1),
                      adder_config(6, 6, true, {"add_sub", "sload", "cout", "overflow"}, 3, 0)));

}  // namespace
