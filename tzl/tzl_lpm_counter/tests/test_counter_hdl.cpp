// Generated counters simulated against the reference model: in Icarus the
// behavioural text and a configuration per branch of every family builder,
// in GHDL one netlist per family builder with the cell models analysed into
// the libraries the netlists name.
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "counter_support.h"
#include "tzl_lpm_counter.h"

using hdl_testing::Bits;

namespace {

// Generates counters as Verilog or VHDL and simulates them against COUNTER_MODEL, using the
// stimulus that counter_test derives from the same configuration. An HDL_CASE pairs the
// generator's parameters with the COUNTER_CONFIG the model reads, and generate_counter turns it
// into a file in a scratch directory. CounterHdl runs the Verilog cases, CounterVhdl reuses its
// fixture for netlists in VHDL, and CounterModulus builds behavioural counters around the modulus
// limits and also lints them. Generation is checked before any simulator is needed, and a test is
// skipped when its tool is not installed.
struct HDL_CASE {
    const char *name;
    const char *family;
    const char *parameters;  // besides LPM_WIDTH and DEVICE_FAMILY
    // Width, modulus and ports reach the generator from here, but avalue, svalue, down and
    // power_up do not. A case has to state those twice, as in LPM_SVALUE=5 with svalue 5 and
    // LPM_DIRECTION=DOWN with down set to true, or the model and the counter will disagree.
    COUNTER_CONFIG config;
};

// A case prints as its name in test listings.
void PrintTo(const HDL_CASE &c, std::ostream *out) { *out << c.name; }

// Leaves avalue and svalue at -1, which the model reads as all ones. Cases that need other values
// or a down counter wrap the result in with().
COUNTER_CONFIG config(int width, std::set<std::string> ports, int modulus = 0, long long power_up = 0)
{
    COUNTER_CONFIG c;
    c.width = width;
    c.ports = std::move(ports);
    // q is added to every configuration, so the count itself is always compared and the cases need
    // not list it.
    c.ports.insert("q");
    c.modulus = modulus;
    // A power_up of -1 makes the model expect don't-care outputs until an asynchronous control or
    // a synchronous clear, set or load defines the count.
    c.power_up = power_up;
    return c;
}

// Works on its own copy and returns it, so it can wrap config() inside a table initializer. It
// overwrites all three fields; an unused avalue or svalue is passed as -1.
COUNTER_CONFIG with(COUNTER_CONFIG c, long long avalue, long long svalue, bool down = false)
{
    c.avalue = avalue;
    c.svalue = svalue;
    c.down = down;
    return c;
}

// Builds the parameter string of a case. For korvel_n_updown_cin it yields
// "LPM_WIDTH=5,DEVICE_FAMILY=Korvel,LPM_MODULUS=20,LPM_SVALUE=17".
std::string parameters_of(const HDL_CASE &c)
{
    std::string text = "LPM_WIDTH=" + std::to_string(c.config.width) + ",DEVICE_FAMILY=" + c.family;
    // A modulus of 0 means none, so the parameter is left out rather than passed as 0. Rows must
    // not repeat LPM_MODULUS in their own parameters.
    if (c.config.modulus)
        text += ",LPM_MODULUS=" + std::to_string(c.config.modulus);
    // The comma is added only when something follows it, so the string never ends in one.
    if (*c.parameters)
        text += std::string(",") + c.parameters;
    return text;
}

class CounterHdl : public ::testing::TestWithParam<HDL_CASE> {
protected:
    // CounterVhdl inherits this. Its tests write VHDL in the same process as the Verilog tests, so
    // the static language has to return to 0 along with the error count.
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

// Writes the counter of `c` into `file` and returns the text.
std::string generate_counter(const HDL_CASE &c, const hdl_testing::ScratchDir &dir, const char *file, int &result)
{
    auto gen = std::make_unique<TZL_LPM_COUNTER>(nullptr, "", 0);
    // The set yields the ports in alphabetical order, whatever order the case lists them in. Clock
    // is not part of the configuration and is added afterwards.
    std::vector<std::string> ports(c.config.ports.begin(), c.config.ports.end());
    ports.push_back("clock");
    std::string text = generate_top(*gen, dir, file, parameters_of(c), ports);
    // Read after generate_top has run. The generator is destroyed on return, so the caller keeps
    // only the text, this code and the files in the directory.
    result = gen->generator_result();
    return text;
}

TEST_P(CounterHdl, SimulatesLikeTheReferenceModel)
{
    const HDL_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    // Starts at -1, which is none of the generator's result codes, so a status that was never set
    // cannot pass as success.
    int status = -1;
    std::string text = generate_counter(c, dir, "counter.v", status);
    ASSERT_EQ(status, 0) << text;
    // Picks up all Verilog files in the scratch directory, then adds the cell models that the
    // netlists instantiate. Behavioural counters get the models as well, so one path serves both
    // kinds.
    std::vector<std::string> sources = files_with(dir.path(), ".v");
    for (const std::string &model : cell_models())
        sources.push_back(model);
    // The top name "counter" has to match the generated module, which is why the file is called
    // counter.v.
    hdl_testing::CheckResult result = hdl_testing::check_verilog(counter_test("counter", c.config), sources, dir.path());
    // Placed after the status check, so a generator failure is still reported on a machine without
    // the simulator.
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

// The last argument of config() is the value q shows before the first edge, and it is not always
// LPM_PVALUE. brellin_a starts at its LPM_PVALUE of 6, brellin_b expects 0 in spite of
// LPM_PVALUE=3, and pendraiii_s_aset starts at its preset 9 and not at 3. korvel_a_sclr gives no
// preset, so all ones, 15 at width 4, is expected. Names have to be unique, since they become test
// names and case_named looks rows up by them.
const HDL_CASE CASES[] = {
    // Behavioural text of a family outside the device netlists.
    {"behavioural_modulus_enables", "Halden", "", config(4, {"clk_en", "cnt_en", "sclr", "sset"}, 10)},
    {"behavioural_updown_async", "Dovra7000A", "LPM_SVALUE=6",
     with(config(3, {"updown", "aclr", "sclr", "sset", "clk_en"}, 6), -1, 6)},
    // Brellin: branches D, E, A, B, C and L.
    {"brellin_d_modulus_updown_cout_eq", "Brellin", "",
     config(4, {"updown", "cnt_en", "clk_en", "cin", "sclr", "sset", "sload", "data", "cout", "eq"}, 10)},
    {"brellin_d_down_aclr", "Brellin", "LPM_DIRECTION=DOWN,LPM_SVALUE=5",
     with(config(5, {"aclr", "sset", "cout", "eq"}, 21), -1, 5, true)},
    {"brellin_e_aload_modulus_sset", "Brellin", "LPM_SVALUE=3",
     with(config(4, {"aload", "data", "aclr", "sset", "cnt_en", "cout"}, 12), -1, 3)},
    {"brellin_e_aload_plain", "Brellin", "", config(3, {"aload", "sload", "data", "clk_en", "sclr"})},
    {"brellin_a_pvalue_inverted_bits", "Brellin", "LPM_AVALUE=5,LPM_PVALUE=6,LPM_SVALUE=3",
     with(config(4, {"aset", "sclr", "sset", "sload", "data", "cnt_en"}, 0, 6), 5, 3)},
    {"brellin_b_aset_aclr", "Brellin", "LPM_PVALUE=3",
     config(4, {"aset", "aclr", "sclr", "updown", "cout"}, 0, 0)},
    {"brellin_c_pvalue_sclr", "Brellin", "LPM_PVALUE=9",
     config(4, {"sclr", "sload", "data", "cnt_en", "eq"}, 12, 9)},
    {"brellin_l_aset_aload", "Brellin", "LPM_AVALUE=7",
     with(config(4, {"aset", "aload", "aclr", "data", "sclr", "sset", "updown"}, 11, -1), 7, -1)},
    // Korvel: branches L, S, M, A and N with their mask rules.
    {"korvel_l_aset_aload", "Korvel", "LPM_AVALUE=10",
     with(config(4, {"aset", "aload", "data", "sclr", "cnt_en"}, 0, -1), 10, -1)},
    {"korvel_s_aset_aclr_sset", "Korvel", "LPM_AVALUE=9,LPM_SVALUE=6",
     with(config(4, {"aset", "aclr", "sset", "cnt_en", "sclr"}), 9, 6)},
    {"korvel_m_aload_modulus", "Korvel", "",
     config(4, {"aload", "data", "sload", "sclr", "aclr", "cnt_en", "cout"}, 10)},
    {"korvel_a_updown", "Korvel", "LPM_AVALUE=5,LPM_SVALUE=9",
     with(config(4, {"aset", "updown", "sclr", "sset", "sload", "data", "cout"}, 13, 5), 5, 9)},
    {"korvel_a_cnt_en", "Korvel", "LPM_AVALUE=6",
     with(config(4, {"aset", "cnt_en", "sclr", "sset", "data", "sload"}, 11, 6), 6, -1)},
    {"korvel_a_sclr", "Korvel", "", config(4, {"aset", "sclr", "sload", "data"}, 10, 15)},
    {"korvel_a_sset", "Korvel", "LPM_AVALUE=3,LPM_SVALUE=12",
     with(config(4, {"aset", "sset", "sclr", "sload", "data"}, 0, 3), 3, 12)},
    {"korvel_n_updown_aload", "Korvel", "",
     config(4, {"updown", "aload", "data", "sload", "sclr", "aclr", "cout", "eq"})},
    {"korvel_n_updown_cin", "Korvel", "LPM_SVALUE=17",
     with(config(5, {"updown", "sset", "sload", "data", "sclr", "cin", "cout"}, 20), -1, 17)},
    {"korvel_n_cnt_en_aload", "Korvel", "", config(4, {"cnt_en", "aload", "data", "sload", "clk_en", "eq"})},
    {"korvel_n_cnt_en_down", "Korvel", "LPM_DIRECTION=DOWN,LPM_SVALUE=4",
     with(config(4, {"cnt_en", "sset", "sload", "data", "sclr", "cin", "cout"}, 9), -1, 4, true)},
    {"korvel_n_sset_down", "Korvel", "LPM_DIRECTION=DOWN,LPM_SVALUE=2",
     with(config(3, {"sset", "sclr", "sload", "data", "cout"}, 6), -1, 2, true)},
    {"korvel_n_one_bit", "Korvel", "", config(1, {"clk_en"})},
    {"korvel_n_plain_eq", "Korvel", "", config(5, {"sclr", "clk_en", "eq"})},
    // Pendra II: branches D, C, S, L and the adder form.
    {"pendraii_d_modulus_updown", "Pendra II", "",
     config(4, {"updown", "cnt_en", "clk_en", "cin", "sclr", "sset", "sload", "data", "cout", "eq"}, 10)},
    {"pendraii_c_pvalue", "Pendra II", "LPM_PVALUE=5", config(4, {"sclr", "sload", "data", "cnt_en"}, 12, 5)},
    {"pendraii_s_aset", "Pendra II", "LPM_AVALUE=5",
     with(config(4, {"aset", "sclr", "sset", "updown", "cout"}, 0, 5), 5, -1)},
    {"pendraii_l_aload", "Pendra II", "", config(4, {"aload", "data", "aclr", "sclr", "sset", "cnt_en"}, 11, -1)},
    {"pendraii_v_adder", "Pendra II", "", config(3, {}, 5)},
    {"pendraii_v_adder_down_cin", "Pendra II", "LPM_DIRECTION=DOWN",
     with(config(3, {"cin", "cout", "aclr", "cnt_en"}, 5), -1, -1, true)},
    // Korvel III: branches N, P and L.
    {"korveliii_n_pvalue_aclr", "Korvel III", "LPM_PVALUE=10",
     config(4, {"aclr", "updown", "sclr", "sset", "sload", "data", "cout", "eq"}, 13, 10)},
    {"korveliii_p_avalue", "Korvel III", "LPM_AVALUE=6",
     with(config(3, {"aset", "sset", "sload", "data"}, 0, 6), 6, -1)},
    {"korveliii_p_pvalue_sets_all_ones", "Korvel III", "LPM_PVALUE=9", config(4, {"aset", "cnt_en", "sclr"}, 0, 9)},
    {"korveliii_p_aset_alone", "Korvel III", "", config(4, {"aset", "sclr", "cnt_en"}, 0, 0)},
    {"korveliii_l_aload_pvalue", "Korvel III", "LPM_PVALUE=3",
     config(4, {"aload", "data", "aset", "sclr", "cnt_en"}, 0, 3)},
    {"korveliii_l_aset_aclr", "Korvel III", "LPM_AVALUE=12",
     with(config(4, {"aset", "aclr", "updown", "cout"}, 0, -1), 12, -1)},
    // Pendra III: branches N, S, L and the adder form.
    {"pendraiii_n_pvalue_aclr", "Pendra III", "LPM_PVALUE=6",
     config(4, {"aclr", "sclr", "sload", "data", "cnt_en", "cout"}, 0, 6)},
    {"pendraiii_s_aset", "Pendra III", "LPM_AVALUE=9,LPM_PVALUE=3",
     with(config(4, {"aset", "sset", "updown"}, 0, 9), 9, -1)},
    {"pendraiii_l_aload", "Pendra III", "LPM_PVALUE=3", config(4, {"aload", "data", "sclr", "cnt_en", "eq"}, 0, -1)},
    {"pendraiii_v_adder", "Pendra III", "", config(2, {"cin", "cout"}, 3)},
    // Korvel III class, preset without clear or load: a preset value of 0,
    // given or read as 0 (a negative value), or taken from lpm_pvalue,
    // must still load the synchronous value.
    {"korveliii_p_avalue_zero", "Korvel III", "LPM_AVALUE=0,LPM_SVALUE=7",
     with(config(4, {"aset", "sset", "sload", "data", "cnt_en"}, 10, 0), 0, 7)},
    {"korveliii_p_avalue_minus_one", "Korvel III", "LPM_AVALUE=-1",
     with(config(4, {"aset", "sload", "data", "sclr"}, 0, 15), 15, -1)},
    {"korveliii_p_pvalue_zero", "Quillo V", "LPM_PVALUE=0,LPM_SVALUE=3",
     with(config(4, {"aset", "sset", "sload", "data", "updown"}, 10, 0), -1, 3)},
    {"korveliii_p_avalue_one", "Korvel III", "LPM_AVALUE=1,LPM_SVALUE=8",
     with(config(4, {"aset", "sset", "sload", "data", "cnt_en"}, 10, 1), 1, 8)},
    {"korveliii_p_avalue_other", "Quillo V", "LPM_AVALUE=6",
     with(config(4, {"aset", "sset", "sload", "data", "updown"}, 10, 6), 6, -1)},
};

// Negative values load their two's complement of the width, and values of
// a counter wider than 31 bits load as given, beyond the int range too.
const HDL_CASE GIVEN_VALUES[] = {
    {"behavioural_svalue_minus_one", "Halden", "LPM_SVALUE=-1", with(config(8, {"sset", "sclr"}), -1, 255)},
    {"korvel_avalue_svalue_minus_one", "Korvel", "LPM_AVALUE=-1,LPM_SVALUE=-1",
     with(config(3, {"aset", "aclr", "sset", "cnt_en", "sclr"}), 7, 7)},
    {"pendraii_avalue_minus_one", "Pendra II", "LPM_AVALUE=-1",
     with(config(3, {"aset", "sclr", "sset", "cout"}, 0, 7), 7, -1)},
    {"behavioural_wide_svalue", "Halden", "LPM_SVALUE=3000000000",
     with(config(40, {"sset", "sclr"}), -1, 3000000000ll)},
    {"korvel_wide_svalue", "Korvel", "LPM_SVALUE=3000000000",
     with(config(40, {"sset", "sclr", "cnt_en"}), -1, 3000000000ll)},
    {"brellin_wide_avalue", "Brellin", "LPM_AVALUE=8589934591,LPM_SVALUE=4294967295",
     with(config(40, {"aset", "sset", "sclr"}), 8589934591ll, 4294967295ll)},
    {"pendraii_wide_negative_avalue", "Pendra II", "LPM_AVALUE=-5,LPM_SVALUE=-1",
     with(config(40, {"aset", "sset", "sclr"}, 0, (1ll << 40) - 5), (1ll << 40) - 5, -1)},
    {"korveliii_wide_avalue", "Korvel III", "LPM_AVALUE=4294967295",
     with(config(40, {"aset", "sclr", "cnt_en"}, 0, 4294967295ll), 4294967295ll, -1)},
    {"pendraiii_wide_svalue", "Pendra III", "LPM_SVALUE=8589934591",
     with(config(36, {"sset", "sclr", "aclr"}), -1, 8589934591ll)},
};

INSTANTIATE_TEST_SUITE_P(GivenValues, CounterHdl, ::testing::ValuesIn(GIVEN_VALUES),
                         [](const ::testing::TestParamInfo<HDL_CASE> &info) { return info.param.name; });

// Shares the test body with the other instantiations of CounterHdl; the prefix keeps them apart,
// as in Families/CounterHdl.SimulatesLikeTheReferenceModel/korvel_n_one_bit.
INSTANTIATE_TEST_SUITE_P(Families, CounterHdl, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<HDL_CASE> &info) { return info.param.name; });

// Behavioural counters with moduli inside, at and beyond the range of the
// count, in every direction: a modulus the range check rejects is no
// modulus, and Verilator finds no value cut to a narrower width.
struct MODULUS_CASE {
    // Kept small, so the 240 cycles of the stimulus give the count many chances to wrap.
    int width;
    // Passed to the generator as it stands, even when it is larger than 2 to the width.
    int modulus;
    // "up", "down" (by parameter), "updown" (port connected), "port_used"
    // and "port_used_open" (LPM_PORT_UPDOWN=PORT_USED, updown connected or
    // not).
    std::string direction;
};

// Supplies both the printed parameter and the test name, so its output must stay within letters,
// digits and underscores, for example w3_m67_updown.
void PrintTo(const MODULUS_CASE &c, std::ostream *out)
{
    *out << "w" << c.width << "_m" << c.modulus << "_" << c.direction;
}

// Yields 36 cases from three widths, four moduli and three directions, plus 4 for the PORT_USED
// forms.
std::vector<MODULUS_CASE> modulus_cases()
{
    std::vector<MODULUS_CASE> cases;
    // For width 3 the moduli are 7, 8, 9 and 67. The last one tests for a cut constant: its final
    // count 66 has the low three bits 010, so a comparison trimmed to 3 bits would wrap the
    // counter at 2 and the simulation would differ from the model.
    for (int w = 2; w <= 4; ++w)
        for (int m : {(1 << w) - 1, 1 << w, (1 << w) + 1, (8 << w) + 3})
            for (const char *direction : {"up", "down", "updown"})
                cases.push_back({w, m, direction});
    // At width 3, 6 is a modulus in range and 12 is beyond it, so both forms of PORT_USED are
    // tried with and without a wrap.
    for (int m : {6, 12})
        for (const char *direction : {"port_used", "port_used_open"})
            cases.push_back({3, m, direction});
    return cases;
}

// Verilator's width warnings that cut a value: a constant too large for its
// width, or an expression wider than the place it goes to.
std::vector<std::string> truncations(const hdl_testing::LintResult &lint)
{
    std::vector<std::string> cut;
    for (const std::string &warning : lint.warnings) {
        // Warnings are read as text of the form "expects N bits ... generates M bits". Only M
        // greater than N loses bits: 5 bits going into 4 count, whereas a 4-bit zero assigned to a
        // 5-bit register does not.
        size_t expects = warning.find("expects ");
        size_t generates = warning.find("generates ");
        // Both words must be found before the numbers are read, because adding to npos would give
        // a wrong offset. The offsets 10 and 8 skip "generates " and "expects ", and stoi stops at
        // the first character after the digits.
        bool wider = expects != std::string::npos && generates != std::string::npos &&
                     std::stoi(warning.substr(generates + 10)) > std::stoi(warning.substr(expects + 8));
        // Covers the warnings that state no pair of widths: constants reported as too large and
        // those named by their WIDTHTRUNC tag.
        if (wider || warning.find("too large") != std::string::npos ||
            warning.find("WIDTHTRUNC") != std::string::npos)
            cut.push_back(warning);
    }
    return cut;
}

class CounterModulus : public ::testing::TestWithParam<MODULUS_CASE> {
protected:
    void TearDown() override { NBL_MSG_HANDLER::reset_error_count(); }
};

TEST_P(CounterModulus, WrapsOnlyAtAModulusInRange)
{
    const MODULUS_CASE &m = GetParam();
    COUNTER_CONFIG c = config(m.width, {"sclr", "cnt_en", "clk_en"});
    // The model gets no modulus when the value is 2 to the width or more, while the generator
    // below receives the raw number. At width 4, 15 stays, 16 becomes 0 because the counter wraps
    // there anyway, and 17 becomes 0 because the range check rejects it.
    c.modulus = m.modulus < (1 << m.width) ? m.modulus : 0;
    std::string parameters =
        "LPM_WIDTH=" + std::to_string(m.width) + ",LPM_MODULUS=" + std::to_string(m.modulus) + ",DEVICE_FAMILY=Halden";
    if (m.direction == "down") {
        parameters += ",LPM_DIRECTION=DOWN";
        c.down = true;
    }
    // Compares the first nine characters, so port_used and port_used_open both match. Only
    // port_used goes on to connect the port; for the open form the model sees no updown and no
    // down flag, and so counts up.
    if (m.direction.compare(0, 9, "port_used") == 0)
        parameters += ",LPM_PORT_UPDOWN=PORT_USED";
    // An updown port left open counts up.
    if (m.direction == "updown" || m.direction == "port_used")
        c.ports.insert("updown");

    hdl_testing::ScratchDir dir;
    TZL_LPM_COUNTER gen(nullptr, "", 0);
    // Copied only after updown may have been added, so the generator and the model work with the
    // same ports.
    std::vector<std::string> ports(c.ports.begin(), c.ports.end());
    ports.push_back("clock");
    std::string text = generate_top(gen, dir, "counter.v", parameters, ports);
    ASSERT_EQ(gen.generator_result(), 0) << text;
    // Makes sure the text is behavioural. A netlist of cells could simulate correctly without
    // testing the modulus comparison at all.
    ASSERT_NE(text.find("always @("), std::string::npos) << text;

    // No cell models are passed, since behavioural text instantiates none.
    hdl_testing::CheckResult result =
        hdl_testing::check_verilog(counter_test("counter", c), files_with(dir.path(), ".v"), dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;

    hdl_testing::LintResult lint = hdl_testing::lint_verilog({dir.file("counter.v")}, {"counter", false, {}}, dir.path());
    // The linter is a separate tool from the simulator, so it has its own skip; by then the
    // simulation result has already been checked.
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.ok) << lint.output;
    // Checked apart from lint.ok, so a cut value fails the test by itself and harmless width
    // warnings do not.
    EXPECT_TRUE(truncations(lint).empty()) << lint.output << text;
}

INSTANTIATE_TEST_SUITE_P(Behavioural, CounterModulus, ::testing::ValuesIn(modulus_cases()),
                         [](const ::testing::TestParamInfo<MODULUS_CASE> &info) {
                             // Builds the name with PrintTo, so the name of a test and its printed
                             // parameter cannot drift apart.
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

// Lets the VHDL list pick rows by name, so inserting a row into CASES does not change the
// selection. The reference stays valid because CASES lives as long as the program.
const HDL_CASE &case_named(const std::string &name)
{
    for (const HDL_CASE &c : CASES)
        if (name == c.name)
            return c;
    // A misspelt name throws while the parameters are being generated, so it cannot quietly drop a
    // case from the run.
    throw std::invalid_argument("no counter case " + name);
}

// A fixture of its own gives VHDL a separate test body and a separate choice of cases, while the
// cleanup is inherited.
class CounterVhdl : public CounterHdl {};

TEST_P(CounterVhdl, SimulatesLikeTheReferenceModel)
{
    const HDL_CASE &c = GetParam();
    hdl_testing::ScratchDir dir;
    int status = -1;
    // The .vhd extension selects the language; the rest of the request is the same as for Verilog.
    std::string text = generate_counter(c, dir, "counter.vhd", status);
    ASSERT_EQ(status, 0) << text;
    // A netlist of device cells, not behavioural text.
    EXPECT_NE(text.find("LIBRARY "), std::string::npos) << text;
    // Rules out behavioural text, so only rows of families that have a cell netlist can be used
    // with this test. A Halden row would already fail at the status check, since such a request in
    // VHDL is not supported.
    EXPECT_NE(text.find("_lcell"), std::string::npos) << text;
    hdl_testing::Tools tools;
    // The cell models go in as libraries here and not as extra sources, because the netlists refer
    // to them by library name.
    tools.vhdl_libraries = cell_libraries();
    hdl_testing::CheckResult result =
        hdl_testing::check_vhdl(counter_test("counter", c.config), files_with(dir.path(), ".vhd"), dir.path(), tools);
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(result.ok) << result.report() << text;
}

// One netlist per family builder, each with a chain, a modulus or a
// power-up value so the cells' carry and register paths are all exercised.
INSTANTIATE_TEST_SUITE_P(Families, CounterVhdl,
                         ::testing::Values(case_named("korvel_n_updown_cin"),
                                           case_named("brellin_d_modulus_updown_cout_eq"),
                                           case_named("pendraii_d_modulus_updown"),
                                           case_named("korveliii_n_pvalue_aclr"),
                                           case_named("pendraiii_n_pvalue_aclr"), case_named("korveliii_p_avalue_zero"),
                                           case_named("korveliii_p_pvalue_zero"),
                                           case_named("korveliii_p_avalue_other"),
                                           case_named("korveliii_p_avalue_minus_one")),
                         [](const ::testing::TestParamInfo<HDL_CASE> &info) { return info.param.name; });

// Rows are chosen by position: 4 is korvel_wide_svalue and 6 is pendraii_wide_negative_avalue,
// whose -5 is expected as 2^40 - 5. Inserting a row before them shifts the choice, possibly onto a
// behavioural row that this test cannot build, so new rows belong at the end of the table.
INSTANTIATE_TEST_SUITE_P(GivenValues, CounterVhdl, ::testing::Values(GIVEN_VALUES[4], GIVEN_VALUES[6]),
                         [](const ::testing::TestParamInfo<HDL_CASE> &info) { return info.param.name; });

// One-bit counters of every family builder, plain and with each
// asynchronous control: the selections of the single bit must agree on both
// sides of every VHDL assignment.
const HDL_CASE ONE_BIT[] = {
    {"korvel", "Korvel", "", config(1, {"cnt_en"})},
    {"korvel_aload", "Korvel", "", config(1, {"aload", "data", "sload"})},
    {"korvel_aset", "Korvel", "", config(1, {"aset", "sclr"}, 0, 1)},
    {"korvel_aclr", "Korvel", "", config(1, {"aclr", "cout"})},
    {"korvel_aset_aclr", "Korvel", "", config(1, {"aset", "aclr"}, 0, -1)},
    {"brellin", "Brellin", "", config(1, {"cnt_en"})},
    {"brellin_aload", "Brellin", "", config(1, {"aload", "data", "sload"})},
    {"brellin_aset", "Brellin", "", config(1, {"aset", "sclr"})},
    {"brellin_aclr", "Brellin", "", config(1, {"aclr", "cout"})},
    {"brellin_aset_aclr", "Brellin", "", config(1, {"aset", "aclr"})},
    {"pendraii", "Pendra II", "", config(1, {"cnt_en"})},
    {"pendraii_aload", "Pendra II", "", config(1, {"aload", "data", "sload"}, 0, -1)},
    {"pendraii_aset", "Pendra II", "", config(1, {"aset", "sclr"}, 0, 1)},
    {"pendraii_aclr", "Pendra II", "", config(1, {"aclr", "cout"})},
    {"pendraii_aset_aclr", "Pendra II", "", config(1, {"aset", "aclr"}, 0, -1)},
    {"korveliii", "Korvel III", "", config(1, {"cnt_en"})},
    {"korveliii_aload", "Korvel III", "", config(1, {"aload", "data", "sload"}, 0, -1)},
    {"korveliii_aset", "Korvel III", "", config(1, {"aset", "sclr"})},
    {"korveliii_aclr", "Korvel III", "", config(1, {"aclr", "cout"})},
    {"korveliii_aset_aclr", "Korvel III", "", config(1, {"aset", "aclr"}, 0, -1)},
    // A preset value of 0 clears the bit: the register's enable and load are
    // gates of the array read at the bit, compared with a bit.
    {"korveliii_aset_avalue_zero", "Korvel III", "LPM_AVALUE=0", with(config(1, {"aset", "sset", "clk_en"}), 0, -1)},
    {"quillov_aset_avalue_zero", "Quillo V", "LPM_AVALUE=0", with(config(1, {"aset", "sload", "data"}), 0, -1)},
    {"pendraiii", "Pendra III", "", config(1, {"cnt_en"})},
    {"pendraiii_aload", "Pendra III", "", config(1, {"aload", "data", "sload"}, 0, -1)},
    {"pendraiii_aset", "Pendra III", "", config(1, {"aset", "sclr"}, 0, 1)},
    {"pendraiii_aclr", "Pendra III", "", config(1, {"aclr", "cout"})},
    {"pendraiii_aset_aclr", "Pendra III", "", config(1, {"aset", "aclr"}, 0, -1)},
};

// Runs the whole table in VHDL, where a vector of one element and a single bit are different types
// and a mismatch stops the analysis. Every row therefore has to name a family with a netlist.
INSTANTIATE_TEST_SUITE_P(OneBit, CounterVhdl, ::testing::ValuesIn(ONE_BIT),
                         [](const ::testing::TestParamInfo<HDL_CASE> &info) { return info.param.name; });
// Simulates the same rows in Verilog, so a failure in just one language points to how the text is
// written and not to the counter's logic. With one bit, an unset avalue or svalue of -1 is masked
// to 1.
INSTANTIATE_TEST_SUITE_P(OneBit, CounterHdl, ::testing::ValuesIn(ONE_BIT),
                         [](const ::testing::TestParamInfo<HDL_CASE> &info) { return info.param.name; });

}  // namespace
