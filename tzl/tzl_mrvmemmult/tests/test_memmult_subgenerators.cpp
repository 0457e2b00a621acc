// The absolute-value and shift-register sub-generators against cycle models
// in Icarus Verilog (with clock-enable stalls and Verilator's lint) and
// GHDL, with the device cell models; the shift register's distance check.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_model_files.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "tzl_mrv_abs.h"
#include "tzl_mrvshiftreg.h"

namespace {

using hdl_testing::Bits;
using hdl_testing::Port;

// A mask of the low w bits, so w = 3 gives 7. Width 64 takes its own branch because shifting a
// 64-bit value by 64 is undefined in C++.
std::uint64_t mask_of_memmult_subgenerators(int w) { return w >= 64 ? ~0ULL : (1ULL << w) - 1; }

// Runs the check of the generated file (Verilog: stalls of enable when it
// names a port, and the lint; VHDL: enable held at 1).
void check_file(hdl_testing::OperatorTest t, const hdl_testing::ScratchDir &dir, const std::string &file,
                const std::string &enable)
{
    // The language follows from the file name's ending. The size test comes first so that the
    // subtraction cannot wrap on a very short name.
    const bool verilog = file.size() > 2 && file.compare(file.size() - 2, 2, ".v") == 0;
    hdl_testing::CheckResult result;
    if (verilog) {
        if (!enable.empty()) {
            t.design.clock_enable = enable;
            // Single stalls and one run of three (40 to 42), so that the register must hold its
            // value for longer than one clock as well.
            t.stalls = {3, 40, 41, 42, 90, 200};
        }
        std::vector<std::string> sources{dir.file(file)};
        for (const std::string &model : cell_models())
            sources.push_back(model);
        result = hdl_testing::check_verilog(t, sources, dir.path());
    } else {
        // The test's own inputs and model know nothing of enable, so the port is tied to 1 here
        // and the model needs no hold case.
        if (!enable.empty())
            t.design.held.push_back({Port::bit(enable), Bits(1, 1)});
        hdl_testing::Tools tools;
        tools.vhdl_libraries = cell_libraries();
        result = hdl_testing::check_vhdl(t, {dir.file(file)}, dir.path(), tools);
    }
    // The skip comes before the expectation, so that a missing simulator is reported as a skipped
    // test and not as a failed design.
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << read_text(dir.file(file));
    if (!verilog)
        return;
    // Only Verilog gets this far. The lint reads the same files as the simulation, cell models
    // included, since the design instantiates cells that they define.
    std::vector<std::string> sources{dir.file(file)};
    for (const std::string &model : cell_models())
        sources.push_back(model);
    hdl_testing::LintOptions options;
    options.top = t.design.top;
    hdl_testing::LintResult lint = hdl_testing::lint_verilog(sources, options, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
}

class SubgeneratorTest : public ::testing::Test {
protected:
    // The error count and the language are static, hence shared by all tests of the process.
    // Without the reset, a VHDL case or a refused configuration could affect the test that runs
    // after it.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// --- Absolute value -----------------------------------------------------------

struct ABS_CASE {
    const char *family;
    int width;
    bool vhdl;
};

class MrvAbsHdl : public SubgeneratorTest, public ::testing::WithParamInterface<ABS_CASE> {};

// The flag is registered from abs AND sign_bit; the result register loads
// sload_data, or data negated by the flag as it stood before the edge.
TEST_P(MrvAbsHdl, NegatesOneClockAfterTheFlagAndLoadsUnchanged)
{
    const ABS_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    TZL_MRV_ABS gen;
    const std::string file = c.vhdl ? "abs_gen.vhd" : "abs_gen.v";
    std::string text = generate_top(gen, dir, file,
                                    "LPM_WIDTH=" + std::to_string(c.width) + ",DEVICE_FAMILY=" + c.family,
                                    {"data", "sload", "sload_data", "abs", "sign_bit", "clock", "clken", "result"});
    // An assertion rather than an expectation: after a failed generation there is no design to
    // simulate.
    ASSERT_EQ(gen.generator_result(), 0) << text;
    const unsigned w = static_cast<unsigned>(c.width);
    hdl_testing::OperatorTest t;
    t.design.top = "abs_gen";
    // abs is a reserved word of VHDL: the writer names the port a_abs there.
    t.design.inputs = {Port::vec("data", w), Port::bit("sload"), Port::vec("sload_data", w),
                       Port::bit(c.vhdl ? "a_abs" : "abs"), Port::bit("sign_bit")};
    t.design.outputs = {Port::vec("result", w)};
    t.design.clock = "clock";
    t.design.latency = 1;
    // The model's one bit of state. It sits behind a shared pointer because check_file takes the
    // test by value: the copied model must go on using the same flag, and the lambda can change it
    // without being mutable.
    auto flag = std::make_shared<bool>(false);
    const std::uint64_t mask = mask_of_memmult_subgenerators(c.width);
    t.model = [flag, mask, w](const std::vector<Bits> &in) {
        std::uint64_t data = in[0].to_u64();
        // The value is worked out before the flag is updated, which gives the flag its one clock
        // of delay. The mask keeps the negative in the width: with 6 bits, 1 becomes 63, and 32
        // stays 32, as the most negative number has no positive counterpart.
        std::uint64_t value = in[1].to_u64() ? in[2].to_u64() : (*flag ? (0 - data) & mask : data);
        *flag = in[3].to_u64() && in[4].to_u64();
        return std::vector<Bits>{Bits(w, value)};
    };
    // The flag rises and falls with abs and sign_bit both 1 or not; the
    // extremes of the data.
    const std::uint64_t extremes[] = {0, 1, mask, mask >> 1, (mask >> 1) + 1};
    // The extremes repeat every five vectors, altered by k / 5. Both abs and sign_bit are 1 when k
    // % 6 is 3, 4 or 5. At width 6, k = 4 raises the flag, so k = 5 with data 0 ^ 1 = 1 expects
    // 63. One vector in nine loads sload_data instead, which must pass unchanged even while the
    // flag is up.
    for (int k = 0; k < 40; ++k)
        t.corner_cases.push_back({Bits(w, extremes[k % 5] ^ (k / 5)), Bits(1, k % 9 == 4), Bits(w, 0x5A5A5A5A & mask),
                                  Bits(1, (k / 3) % 2), Bits(1, (k / 2) % 3 != 0)});
    check_file(t, dir, file, "clken");
}

// Width 1 is the edge case: modulo 2 the negative of a bit is the bit itself, so the flag makes no
// difference to the result.
const ABS_CASE ABS_CASES[] = {{"Korvel II", 6, false}, {"Korvel III", 1, false}, {"Pendra II", 7, false},
                              {"Pendra III", 2, false}, {"Korvel", 5, false},    {"Korvel", 1, false},
                              {"Tamsk6000", 8, false},  {"Korvel II", 6, true},  {"Pendra II", 7, true},
                              {"Korvel", 5, true},      {"Tamsk6000", 8, true}};

INSTANTIATE_TEST_SUITE_P(Families, MrvAbsHdl, ::testing::ValuesIn(ABS_CASES),
                         [](const ::testing::TestParamInfo<ABS_CASE> &info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // blanks of the family are dropped: "Korvel II", 6, true becomes
                             // KorvelII_6_vhdl. The language suffix keeps the two runs of one
                             // family and width apart.
                             std::string name;
                             for (const char *p = info.param.family; *p; ++p)
                                 if (*p != ' ')
                                     name += *p;
                             return name + "_" + std::to_string(info.param.width) +
                                    (info.param.vhdl ? "_vhdl" : "_verilog");
                         });

// --- Shift register -----------------------------------------------------------

struct SHIFT_CASE {
    // Used unchanged as the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char *name;
    int width;
    // Also the width of the shiftin and shiftout ports. The model needs it to lie between 1 and
    // the width.
    int distance;
    bool right;
    bool is_signed;
    std::set<std::string> ports;  // used among shiftin, load, sclr, sset, enable
    int svalue;                   // -1: LPM_SVALUE not set
    bool vhdl;
};

class MrvShiftregHdl : public SubgeneratorTest, public ::testing::WithParamInterface<SHIFT_CASE> {};

TEST_P(MrvShiftregHdl, ShiftsLoadsClearsAndSetsLikeTheModel)
{
    const SHIFT_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    TZL_MRVSHIFTREG gen;
    const std::string file = c.vhdl ? "shift_gen.vhd" : "shift_gen.v";
    std::string params = "LPM_WIDTH=" + std::to_string(c.width) + ",SHIFT_DISTANCE=" + std::to_string(c.distance) +
                         ",LPM_DIRECTION=" + (c.right ? "RIGHT" : "LEFT") +
                         ",LPM_REPRESENTATION=" + (c.is_signed ? "SIGNED" : "UNSIGNED");
    if (c.svalue >= 0)
        params += ",LPM_SVALUE=" + std::to_string(c.svalue);
    std::vector<std::string> used{"clock", "q", "shiftout"};
    // data is not listed in a case's ports: it goes with load, here and in the inputs of the test
    // below.
    if (c.ports.count("load"))
        used.push_back("data");
    for (const std::string &p : c.ports)
        used.push_back(p);
    std::string text = generate_top(gen, dir, file, params, used);
    ASSERT_EQ(gen.generator_result(), 0) << text;

    const unsigned w = static_cast<unsigned>(c.width);
    const unsigned d = static_cast<unsigned>(c.distance);
    hdl_testing::OperatorTest t;
    t.design.top = "shift_gen";
    // Runs parallel to design.inputs: entry k names input k, and the model finds its values by
    // these names. Add to both together. enable is left out because check_file drives it.
    std::vector<std::string> names;
    if (c.ports.count("load")) {
        t.design.inputs.push_back(Port::vec("data", w));
        names.push_back("data");
    }
    if (c.ports.count("shiftin")) {
        t.design.inputs.push_back(Port::vec("shiftin", d));
        names.push_back("shiftin");
    }
    for (const char *p : {"load", "sclr", "sset"}) {
        if (c.ports.count(p)) {
            t.design.inputs.push_back(Port::bit(p));
            names.push_back(p);
        }
    }
    t.design.outputs = {Port::vec("q", w), Port::vec("shiftout", d)};
    t.design.clock = "clock";
    t.design.latency = 1;
    // The register's content before each clock, shared by the copies of the model and starting
    // from 0.
    auto q = std::make_shared<std::uint64_t>(0);
    const SHIFT_CASE config = c;
    t.model = [q, names, config, w, d](const std::vector<Bits> &in) {
        // An input the case does not use keeps its 0, so an absent control never acts.
        std::uint64_t v[5] = {0, 0, 0, 0, 0};  // data, shiftin, load, sclr, sset
        const char *order[] = {"data", "shiftin", "load", "sclr", "sset"};
        for (std::size_t k = 0; k < names.size(); ++k)
            for (int j = 0; j < 5; ++j)
                if (names[k] == order[j])
                    v[j] = in[k].to_u64();
        const std::uint64_t mask = mask_of_memmult_subgenerators(config.width);
        const std::uint64_t dmask = mask_of_memmult_subgenerators(config.distance);
        // The controls rank clear, set, load, then shift. A set without LPM_SVALUE gives all ones.
        if (v[3]) {
            *q = 0;
        } else if (v[4]) {
            *q = config.svalue >= 0 ? static_cast<std::uint64_t>(config.svalue) & mask : mask;
        } else if (v[2]) {
            *q = v[0];
        } else {
            // The bits that move in: shiftin if the port exists, else copies of the old sign bit
            // for a signed register in either direction, else zeros. Width 7, distance 2, shifting
            // right from 0x40: the fill is 3, and 0x10 | (3 << 5) gives 0x70.
            std::uint64_t fill = config.ports.count("shiftin") ? v[1]
                                 : (config.is_signed && ((*q >> (config.width - 1)) & 1)) ? dmask
                                                                                          : 0;
            // No old bit survives a shift by the whole width. The separate branch also avoids a
            // shift count equal to the width, which would be undefined at 64 bits.
            if (config.distance == config.width)
                *q = fill;
            else if (config.right)
                *q = (*q >> config.distance) | (fill << (config.width - config.distance));
            else
                *q = ((*q << config.distance) | fill) & mask;
        }
        // Taken from the new content: the bits that the next shift would push out. They are the
        // low ones going right and the top ones going left, so width 9 and distance 3 to the left
        // give q >> 6.
        std::uint64_t out = config.right ? (*q & dmask) : (*q >> (config.width - config.distance));
        return std::vector<Bits>{Bits(w, *q), Bits(d, out)};
    };
    // Long runs of shifting between the controls.
    for (int k = 0; k < 120; ++k) {
        std::vector<Bits> vector;
        for (const std::string &n : names) {
            // One value is pushed for each name, so the vector's size so far is the index of the
            // current port.
            const Port &p = t.design.inputs[vector.size()];
            std::uint64_t value = 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(k + 1) >> 17;
            // The periods 17, 29 and 23 spread the controls out, leaving runs of plain shifts
            // between them. At k = 103 load and sset are both 1, which checks that the set wins.
            if (n == "load")
                value = k % 17 == 1 || k == 60;
            else if (n == "sclr")
                value = k % 29 == 20;
            else if (n == "sset")
                value = k % 23 == 11;
            vector.push_back(Bits(p.width, value));
        }
        t.corner_cases.push_back(vector);
    }
    t.random_vectors = 60;
    check_file(t, dir, file, c.ports.count("enable") ? "enable" : "");
}

// The one_bit row and the distance_is_width rows take the model's whole-width branch. 0xA5 and
// 0x35 read differently when reversed, so a set value with its bits in the wrong order would show.
const SHIFT_CASE SHIFT_CASES[] = {
    {"right_by_2_loaded", 8, 2, true, false, {"shiftin", "load", "enable"}, -1, false},
    {"left_by_3_loaded", 9, 3, false, false, {"shiftin", "load", "sclr", "enable"}, -1, false},
    {"right_signed_fill", 7, 2, true, true, {"load", "sclr"}, -1, false},
    {"left_signed_fill", 6, 1, false, true, {"load"}, -1, false},
    {"distance_is_width", 4, 4, true, false, {"shiftin", "sset", "load"}, -1, false},
    {"set_to_value", 8, 2, false, false, {"shiftin", "sset", "sclr", "load"}, 0xA5, false},
    {"one_bit", 1, 1, true, false, {"shiftin", "sset", "sclr"}, -1, false},
    {"right_signed_fill_vhdl", 7, 2, true, true, {"load", "sclr"}, -1, true},
    {"set_to_value_vhdl", 8, 2, false, false, {"shiftin", "sset", "sclr", "load", "enable"}, 0x35, true},
    {"distance_is_width_vhdl", 4, 4, true, false, {"shiftin", "sset", "load"}, -1, true}};

INSTANTIATE_TEST_SUITE_P(Configs, MrvShiftregHdl, ::testing::ValuesIn(SHIFT_CASES),
                         [](const ::testing::TestParamInfo<SHIFT_CASE> &info) { return info.param.name; });

TEST_F(SubgeneratorTest, ADistanceAboveTheWidthIsAnError)
{
    hdl_testing::ScratchDir dir;
    TZL_MRVSHIFTREG gen;
    std::string text = generate_top(gen, dir, "shift_gen.v", "LPM_WIDTH=3,SHIFT_DISTANCE=5,LPM_DIRECTION=RIGHT",
                                    {"clock", "load", "data", "q"});
    EXPECT_EQ(gen.generator_result(), 1) << text;
    std::vector<std::string> messages = messages_of(gen, true);
    // Calling front() on an empty vector is undefined, so the test must stop here if no message
    // came.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "ERROR: Parameter error: value 5 for SHIFT_DISTANCE parameter of lpm_shiftreg paramodule "
                                "must be less than or equal to value 3 for LPM_WIDTH "
                                "parameter/ETZL_MRVMEMMULT_WRONG_SHIFT_DISTANCE")
        << text;
}

// The asynchronous set and clear act at once, the clear winning; the set
// value is LPM_AVALUE when it is given, else all ones.
TEST_F(SubgeneratorTest, AsynchronousClearWinsOverSet)
{
    // -1 leaves LPM_AVALUE out, and the set then gives 15; 5 is passed on and expected back.
    for (int avalue : {-1, 5}) {
        for (bool vhdl : {false, true}) {
            hdl_testing::ScratchDir dir;
            TZL_MRVSHIFTREG gen;
            const std::string file = vhdl ? "shift_gen.vhd" : "shift_gen.v";
            std::string params = "LPM_WIDTH=4,LPM_DIRECTION=LEFT";
            if (avalue >= 0)
                params += ",LPM_AVALUE=" + std::to_string(avalue);
            std::string text = generate_top(gen, dir, file, params, {"clock", "shiftin", "aclr", "aset", "q"});
            ASSERT_EQ(gen.generator_result(), 0) << text;
            // TearDown runs only once, after all four combinations, so the shared state is also
            // reset inside the loop.
            NBL_MSG_HANDLER::reset_error_count();
            NBL_ELEMENT::m_language = 0;
            const unsigned set_value = avalue >= 0 ? static_cast<unsigned>(avalue) : 15u;
            // Each step: shiftin, aclr, aset, then q before the clock edge
            // (the asynchronous inputs applied) and after it.
            struct STEP {
                int shiftin, aclr, aset;
                unsigned before, after;
            };
            // Each row starts from the content the last one left. With a set value of 5, the first
            // edge keeps 5 because aset is still on, and the second shifts in a 1: (5 << 1 | 1) &
            // 15 = 11. The third row has both inputs on and must read 0, then two shifts give 1
            // and 3.
            std::vector<STEP> steps{{1, 0, 1, set_value, set_value},
                                    {1, 0, 0, set_value, ((set_value << 1) | 1u) & 15u},
                                    {0, 1, 1, 0, 0},
                                    {1, 0, 0, 0, 1},
                                    {1, 0, 0, 1, 3},
                                    {0, 1, 0, 0, 0},
                                    {0, 0, 1, set_value, set_value}};
            std::string bench;
            // Four binary digits, highest bit first, as both languages write their literals: 5
            // becomes 0101.
            auto bits = [](unsigned v) {
                std::string s;
                for (int i = 3; i >= 0; --i)
                    s += ((v >> i) & 1) ? '1' : '0';
                return s;
            };
            if (!vhdl) {
                bench = "`timescale 1ns/1ns\nmodule tb;\n reg clock = 0, shiftin = 0, aclr = 0, aset = 0;\n wire [3:0] q;\n"
                        " integer errors = 0;\n shift_gen dut(.clock(clock), .shiftin(shiftin), .aclr(aclr), .aset(aset), "
                        ".q(q));\n initial begin\n";
                for (const STEP &s : steps) {
                    bench += "  shiftin = " + std::to_string(s.shiftin) + "; aclr = " + std::to_string(s.aclr) +
                             "; aset = " + std::to_string(s.aset) + "; #2;\n";
                    // The operator !== also compares unknown bits, so a q that was never set
                    // counts as a failure; with != the condition would be unknown and the check
                    // would pass silently.
                    bench += "  if (q !== 4'b" + bits(s.before) + ") begin errors = errors + 1; $display(\"FAIL before %b\", q); end\n";
                    // The set is released before the clear: released together, which
                    // one lets go first is a race of the simulator's deltas.
                    bench += "  clock = 1; #2; aset = 0; #1; aclr = 0; clock = 0; #1;\n";
                    bench += "  if (q !== 4'b" + bits(s.after) + ") begin errors = errors + 1; $display(\"FAIL after %b\", q); end\n";
                }
                bench += "  $display(\"DONE\");\n  $finish;\n end\nendmodule\n";
                auto result = hdl_testing::run_icarus({dir.write("tb.v", bench), dir.file(file)}, "tb", dir.path());
                HDL_TESTING_SKIP_IF_MISSING(result);
                EXPECT_TRUE(bench_passed(result)) << text;
            } else {
                // shiftin is a vector of one element in the generated entity, so the bench's
                // single signal is connected to its element 0.
                bench = "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\nENTITY tb IS END tb;\nARCHITECTURE sim OF tb IS\n"
                        " SIGNAL clock, shiftin, aclr, aset : STD_LOGIC := '0';\n SIGNAL q : STD_LOGIC_VECTOR(3 DOWNTO 0);\n"
                        "BEGIN\n dut: ENTITY work.shift_gen PORT MAP (clock => clock, aclr => aclr, "
                        "aset => aset, q => q, shiftin(0) => shiftin);\n PROCESS\n BEGIN\n";
                for (const STEP &s : steps) {
                    bench += "  shiftin <= '" + std::to_string(s.shiftin) + "'; aclr <= '" + std::to_string(s.aclr) +
                             "'; aset <= '" + std::to_string(s.aset) + "'; WAIT FOR 2 ns;\n";
                    bench += "  IF q /= \"" + bits(s.before) + "\" THEN REPORT \"FAIL before\"; END IF;\n";
                    bench += "  clock <= '1'; WAIT FOR 2 ns; aset <= '0'; WAIT FOR 1 ns; aclr <= '0'; clock <= '0'; "
                             "WAIT FOR 1 ns;\n";
                    bench += "  IF q /= \"" + bits(s.after) + "\" THEN REPORT \"FAIL after\"; END IF;\n";
                }
                // The final WAIT has no condition and suspends the process for good. With no
                // events left, the simulation ends by itself.
                bench += "  REPORT \"DONE\";\n  WAIT;\n END PROCESS;\nEND sim;\n";
                // The design goes before the bench: the bench instantiates work.shift_gen
                // directly, so that entity must already be analysed.
                auto result = hdl_testing::run_ghdl({dir.file(file), dir.write("tb.vhd", bench)}, "tb", dir.path());
                HDL_TESTING_SKIP_IF_MISSING(result);
                EXPECT_TRUE(bench_passed(result)) << text;
            }
        }
    }
}

}  // namespace
