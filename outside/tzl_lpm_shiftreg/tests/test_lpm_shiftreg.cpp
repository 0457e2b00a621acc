// The shift register against a cycle model, in Icarus Verilog and GHDL, and
// its version entry.
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "hdl_testing.h"
#include "tzl_lpm_shiftreg.h"

namespace {

// Replays the steps of a C++ model against the generated shift register in real simulators.
// run_model makes the list of STEPs, verilog_bench or vhdl_bench turns it into a self-checking
// bench, and the tests look for PASS in what the simulator prints. The parameterized tests take
// width and direction from CONFIGS; the others cover a register inside a parent, the MHDL text, a
// refused width and array slices. The message error count and NBL_ELEMENT::m_language are static
// state, so tests that generate text put both back for the next one.
struct STEP {
    // Each is 0 or 1 and is applied before the edge. The benches drop aclr again after the edge,
    // so a clear lasts for one step.
    int shiftin, enable, aclr;
    std::string before;  // q while aclr is applied, before the edge
    std::string after;   // q after the edge
};

// Random stimulus and the register's values: "RIGHT" moves every bit one
// place down and takes shiftin into the top bit.
std::vector<STEP> run_model(int width, bool right, unsigned seed)
{
    // The seed fixes the whole sequence, so a failing step comes back on the next run.
    std::mt19937 rng(seed);
    // Character 0 is bit width - 1 and the last character is bit 0, the order of a binary literal,
    // so the benches can paste the string as it is.
    std::string q(static_cast<size_t>(width), '0');  // MSB first
    std::vector<STEP> steps;
    for (int k = 0; k < 60; ++k) {
        // The braces evaluate from left to right, which keeps the order of the random draws fixed.
        // enable is 1 in about three steps of four and aclr in about one of ten.
        STEP s{static_cast<int>(rng() & 1), (rng() % 4) != 0, (rng() % 10) == 0, "", ""};
        if (s.aclr)
            q.assign(static_cast<size_t>(width), '0');
        // Taken after the clear but before the shift: an asynchronous clear must show zeros
        // without waiting for the edge.
        s.before = q;
        // aclr wins over enable at the edge. With either one blocking the shift, after stays equal
        // to before.
        if (!s.aclr && s.enable) {
            char in = static_cast<char>('0' + s.shiftin);
            // With q "0110" and shiftin 1, "RIGHT" gives "1" + "011" = "1011" and "LEFT" gives
            // "110" + "1" = "1101". At width 1 both substrings are empty and q becomes the input
            // alone.
            q = right ? std::string(1, in) + q.substr(0, q.size() - 1) : q.substr(1) + in;
        }
        s.after = q;
        steps.push_back(s);
    }
    return steps;
}

// Each step takes 6 ns: inputs change while the clock is low, q is compared 2 ns later, the clock
// is high for 3 ns, and q and shiftout are compared 1 ns after it falls.
std::string verilog_bench(const std::string &top, int width, bool right, const std::vector<STEP> &steps)
{
    std::ostringstream tb;
    tb << "`timescale 1ns/1ns\nmodule tb;\n reg clock = 0, enable = 0, shiftin = 0, aclr = 0;\n wire [" << width - 1
       << ":0] q;\n wire shiftout;\n integer errors = 0;\n " << top
       << " dut(.clock(clock), .enable(enable), .shiftin(shiftin), .aclr(aclr), .q(q), .shiftout(shiftout));\n"
       << " initial begin\n";
    for (const STEP &s : steps) {
        tb << "  shiftin = " << s.shiftin << "; enable = " << s.enable << "; aclr = " << s.aclr << "; #2;\n";
        // The operator !== also counts x and z bits as different, where != would give x and let
        // the error pass unnoticed.
        tb << "  if (q !== " << width << "'b" << s.before << ") begin errors = errors + 1; $display(\"before %b\", q); end\n";
        // aclr stays high across the rising edge, so a step with aclr and enable both 1 also shows
        // that the edge does not shift.
        tb << "  clock = 1; #3; aclr = 0; clock = 0; #1;\n";
        // The serial output is the last character (bit 0) for "RIGHT" and the first (top bit) for
        // "LEFT": after "0011" they are 1 and 0.
        tb << "  if (q !== " << width << "'b" << s.after << " || shiftout !== 1'b"
           << s.after[right ? s.after.size() - 1 : 0] << ") begin errors = errors + 1; $display(\"after %b %b\", q, shiftout); end\n";
    }
    tb << "  if (errors == 0) $display(\"PASS\"); else $display(\"FAIL %0d\", errors);\n  $finish;\n end\nendmodule\n";
    return tb.str();
}

// Same schedule and comparisons as the Verilog bench, so both can use the same list of steps.
std::string vhdl_bench(const std::string &top, int width, bool right, const std::vector<STEP> &steps)
{
    std::ostringstream tb;
    tb << "LIBRARY ieee;\nUSE ieee.std_logic_1164.all;\nENTITY tb IS END tb;\nARCHITECTURE sim OF tb IS\n"
       << " SIGNAL clock, enable, shiftin, aclr, shiftout : STD_LOGIC := '0';\n SIGNAL q : STD_LOGIC_VECTOR(" << width - 1
       << " DOWNTO 0);\nBEGIN\n dut: ENTITY work." << top
       << " PORT MAP (clock => clock, enable => enable, shiftin => shiftin, aclr => aclr, q => q, shiftout => shiftout);\n"
       << " PROCESS\n VARIABLE errors : INTEGER := 0;\n BEGIN\n";
    for (const STEP &s : steps) {
        tb << "  shiftin <= '" << s.shiftin << "'; enable <= '" << s.enable << "'; aclr <= '" << s.aclr
           << "'; WAIT FOR 2 ns;\n";
        tb << "  IF q /= \"" << s.before << "\" THEN errors := errors + 1; END IF;\n";
        tb << "  clock <= '1'; WAIT FOR 3 ns; aclr <= '0'; clock <= '0'; WAIT FOR 1 ns;\n";
        tb << "  IF q /= \"" << s.after << "\" OR shiftout /= '" << s.after[right ? s.after.size() - 1 : 0]
           << "' THEN errors := errors + 1; END IF;\n";
    }
    // A failure assertion stops the run before PASS is reported. The closing WAIT keeps the
    // process from starting over, and with no more events the simulation ends by itself.
    tb << "  ASSERT errors = 0 REPORT \"FAIL\" SEVERITY failure;\n  REPORT \"PASS\";\n  WAIT;\n END PROCESS;\nEND sim;\n";
    return tb.str();
}

struct CONFIG {
    const char *name;
    int width;
    const char *direction;
};

// Width 1 has no bits to move and takes a branch of its own in the generator; at width 2 the moved
// slice is a single bit.
const CONFIG CONFIGS[] = {{"right_1", 1, "RIGHT"}, {"right_2", 2, "RIGHT"}, {"right_7", 7, "RIGHT"},
                          {"right_12", 12, "RIGHT"}, {"left_5", 5, "LEFT"}};

class LpmShiftregHdl : public ::testing::TestWithParam<CONFIG> {
protected:
    void TearDown() override
    {
        // Done here and not at the end of each test, because an ASSERT that fails or a skip leaves
        // the test body early.
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }

    std::string generate(const hdl_testing::ScratchDir &dir, const std::string &file)
    {
        TZL_LPM_SHIFTREG gen;
        // For right_7 the parameter text is LPM_WIDTH=7,LPM_DIRECTION=RIGHT. All six ports are
        // named, so the text with clear and enable is the one simulated.
        std::string text =
            generate_top(gen, dir, file, std::string("LPM_WIDTH=") + std::to_string(GetParam().width) +
                                             ",LPM_DIRECTION=" + GetParam().direction,
                         {"clock", "enable", "shiftin", "aclr", "q", "shiftout"});
        EXPECT_EQ(gen.generator_result(), 0) << text;
        return text;
    }

    bool right() const { return std::string(GetParam().direction) == "RIGHT"; }
};

TEST_P(LpmShiftregHdl, VerilogShiftsAndClearsLikeTheModel)
{
    hdl_testing::ScratchDir dir;
    generate(dir, "shift.v");
    // The width goes into the seed, so configurations of different width get different stimulus.
    auto steps = run_model(GetParam().width, right(), 7u + static_cast<unsigned>(GetParam().width));
    std::string tb = dir.write("tb.v", verilog_bench("shift", GetParam().width, right(), steps));
    auto result = hdl_testing::run_icarus({tb, dir.file("shift.v")}, "tb", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    ASSERT_TRUE(result.ok) << result.output;
    // A clean exit is not enough: the bench also ends with $finish after printing FAIL, so the
    // word PASS has to be found.
    EXPECT_NE(result.output.find("PASS"), std::string::npos) << result.output;
    auto lint = hdl_testing::lint_verilog({dir.file("shift.v")}, {"shift", false, {}}, dir.path());
    EXPECT_TRUE(lint.ok) << lint.output;
}

TEST_P(LpmShiftregHdl, VhdlShiftsAndClearsLikeTheModel)
{
    hdl_testing::ScratchDir dir;
    generate(dir, "shift.vhd");
    auto steps = run_model(GetParam().width, right(), 11u + static_cast<unsigned>(GetParam().width));
    std::string tb = dir.write("tb.vhd", vhdl_bench("shift", GetParam().width, right(), steps));
    // The design comes before the bench because the bench instantiates ENTITY work.shift directly,
    // which must be analysed first.
    auto result = hdl_testing::run_ghdl({dir.file("shift.vhd"), tb}, "tb", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.output;
    EXPECT_NE(result.output.find("PASS"), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Configs, LpmShiftregHdl, ::testing::ValuesIn(CONFIGS), RowName());

// A parent that places the register as a sub-design, the way the trigger
// flow manager places its configuration registers.
class SHIFTING_PARENT : public NBL_GENERATOR {
public:
    // The 6 bits of q match the LPM_WIDTH given to the register in rtl_body and the width the test
    // passes to the model; the three have to change together.
    SHIFTING_PARENT()
        : NBL_GENERATOR(nullptr, "shifting_parent", ""), clock(this, "clock"), enable(this, "enable"),
          shiftin(this, "shiftin"), aclr(this, "aclr"), q(this, "q", 6), shiftout(this, "shiftout")
    {
    }

    void get_version(NBL_VERSION_MAP &versions) override { get_tzl_lpm_shiftreg_version(versions); }

    void rtl_body(std::ostream &out) override
    {
        TZL_LPM_SHIFTREG *reg = new TZL_LPM_SHIFTREG(this, nullptr, 0);
        reg->set_subdesign_instance_name("config_reg", true);
        reg->LPM_WIDTH = 6;
        reg->LPM_DIRECTION = "RIGHT";
        reg->clock = clock;
        reg->enable = enable;
        reg->shiftin = shiftin;
        reg->aclr = aclr;
        q = reg->q;
        shiftout = reg->shiftout;
        // Written last, when the register has its parameters and its connections.
        dump_hdl(out);
    }

    NBL_PORT_INPUT clock, enable, shiftin, aclr;
    NBL_PORT_OUTPUT q, shiftout;
};

TEST(LpmShiftreg, PlacedInAParentItShiftsLikeTheModel)
{
    hdl_testing::ScratchDir dir;
    SHIFTING_PARENT parent;
    std::string text = generate_top(parent, dir, "parent.v", "", {});
    ASSERT_EQ(parent.generator_result(), 0) << text;
    // Reset right after generation, before the simulator checks that can leave the test early.
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
    // Collected before tb.v is written; otherwise the bench would be in the list twice and its
    // module defined twice.
    std::vector<std::string> sources = files_with(dir.path(), ".v");
    auto steps = run_model(6, true, 3u);
    sources.push_back(dir.write("tb.v", verilog_bench("parent", 6, true, steps)));
    auto result = hdl_testing::run_icarus(sources, "tb", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    ASSERT_TRUE(result.ok) << result.output << text;
    EXPECT_NE(result.output.find("PASS"), std::string::npos) << result.output;
}

TEST(LpmShiftreg, MhdlTextShiftsIntoTheTopBit)
{
    hdl_testing::ScratchDir dir;
    TZL_LPM_SHIFTREG gen;
    std::string text = generate_top(gen, dir, "shift.tdf", "LPM_WIDTH=4,LPM_DIRECTION=RIGHT",
                                    {"clock", "enable", "shiftin", "aclr", "q", "shiftout"});
    EXPECT_EQ(gen.generator_result(), 0) << text;
    EXPECT_NE(text.find("\tshiftreg_q[3..0]\t:\tDFFE;\n"), std::string::npos) << text;
    // The top flip-flop takes shiftin, and bits 3..1 move into 2..0, one place down.
    EXPECT_NE(text.find("\tshiftreg_q[3].d = shiftin;\n\tshiftreg_q[2..0].d = shiftreg_q[3..1].q;\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\tshiftout = shiftreg_q[0].q;\n"), std::string::npos) << text;
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
}

TEST(LpmShiftreg, WidthBelowOneIsRefusedAndTheVersionIsEntered)
{
    hdl_testing::ScratchDir dir;
    TZL_LPM_SHIFTREG gen;
    generate_top(gen, dir, "shift.v", "LPM_WIDTH=0", {"clock", "q"});
    // rtl_body posts the error and throws before any module text is written, which shows here as
    // result 1.
    EXPECT_EQ(gen.generator_result(), 1);
    auto messages = messages_of(gen, true);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "ERROR: Value of LPM_WIDTH parameter must be greater than "
                               "0/ETZL_LPM_SHIFTREG_LPM_WIDTH_GREATER_THAN_ZERO");
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;

    NBL_VERSION_MAP versions;
    get_tzl_lpm_shiftreg_version(versions);
    // The stamp is spelled out here, so a change of TZL_LPM_SHIFTREG_BUILD_STAMP needs the same
    // change in this line.
    EXPECT_EQ(versions["tzl_lpm_shiftreg"], "2017:12:04:11:08:01:PN");
    EXPECT_EQ(versions.count("tzl_nbl"), 1u);
}

// Slices made by the array operator carry their index and their master,
// as every copy must.
TEST(LpmShiftregArray, ArraySlicesKeepTheirCopyIndex)
{
    struct PARENT : NBL_GENERATOR {
        PARENT() : NBL_GENERATOR(nullptr, "parent", nullptr, 0) {}
    } parent;
    TZL_LPM_SHIFTREG *array = new TZL_LPM_SHIFTREG(&parent, nullptr, 3);
    for (int i = 0; i < 3; ++i) {
        // The cast to the base class makes the index go through the operator of NBL_GENERATOR.
        NBL_GENERATOR *slice = &static_cast<NBL_GENERATOR &>(*array)[i];
        ASSERT_TRUE(array->is_master_array()) << i;
        EXPECT_NE(dynamic_cast<TZL_LPM_SHIFTREG *>(slice), nullptr) << i;
        EXPECT_EQ(slice->get_slice_index(), i);
        // A slice must name the array it was taken from, not the design around it.
        EXPECT_EQ(slice->get_array_parent(), array) << i;
    }
    NBL_MSG_HANDLER::reset_error_count();
}

}  // namespace
