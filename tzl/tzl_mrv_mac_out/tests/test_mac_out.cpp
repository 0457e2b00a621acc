/*
 * Tests the output stage in three ways: resolved widths and netlist text in process, exit codes
 * and messages through a host program that loads the plug-in, and generated Verilog and VHDL
 * simulated against C++ models. One table of cases feeds both simulation languages, and each entry
 * yields the port list, the wrapper and the operator test for its run. A model finds its operands
 * by position, so the order of an entry's inputs, the indices its model reads and the register
 * stages named in its parameter string must agree. The accumulator models keep state between
 * vectors, so each test builds its own model and feeds it in order.
 */
#include <dlfcn.h>
#include <sys/wait.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "stage_wrapper.h"
#include "tzl_mrv_mac_out.h"
#include "zaccum_model.h"

using hdl_testing::Bits;
using hdl_testing::Port;

namespace {

// An empty part is found at position 0, so it matches any text; table rows without a message rely
// on this.
bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// ---------------------------------------------------------------------------
// Result width

TEST(MacOutWidth, NaturalWidthByModeAndAssignedLimit)
{
    struct CASE {
        const char *mode;
        int a, b;
        const char *loadable;
        int output_width;  // -1: unassigned
        int expected;
    };
    // The accumulator adds 16 bits to its data operand: 36 + 16 = 52. In the loadable row the data
    // operand is B, so 8 and 36 also give 52. One adder level adds one bit to the wider operand
    // (20 + 1 = 21), two levels add two (22), and the multiply mode sums both widths (18 + 20 =
    // 38).
    const CASE cases[] = {
        {"ACCUMULATOR", 36, 1, "NO", -1, 52},
        {"ACCUMULATOR", 8, 36, "YES", -1, 52},
        {"accumulator", 20, 1, "NO", -1, 36},
        {"OUTPUT_ONLY", 20, 1, "NO", -1, 20},
        {"ONE_LEVEL_ADDER", 18, 20, "NO", -1, 21},
        {"TWO_LEVEL_ADDER", 18, 20, "NO", -1, 22},
        {"36_BIT_MULTIPLY", 18, 20, "NO", -1, 38},
        {"ACCUMULATOR", 36, 1, "NO", 40, 40},
        {"ACCUMULATOR", 36, 1, "NO", 60, 60},  // the assigned width stays; the result is 52 wide
        {"ONE_LEVEL_ADDER", 18, 1, "NO", -1, 19},  // B defaults to 1
    };
    for (const CASE &c : cases) {
        TZL_MRV_MAC_OUT gen;
        gen.OPERATION_MODE = c.mode;
        gen.DATAA_WIDTH = c.a;
        // A width of 1 is left unassigned, so those rows also exercise the parameter's default.
        if (c.b != 1)
            gen.DATAB_WIDTH = c.b;
        gen.LOADABLE_ACCUM_SUPPORTED = c.loadable;
        // Only an unassigned OUTPUT_WIDTH is derived from the mode; assigning the -1 marker would
        // test something else.
        if (c.output_width >= 0)
            gen.OUTPUT_WIDTH = c.output_width;
        // Derivation reads the mode and the operand widths, so it must follow all the assignments
        // above and precede the read of OUTPUT_WIDTH.
        gen.update_legacy_parameter_values();
        EXPECT_EQ(gen.OUTPUT_WIDTH.get_value(true), c.expected) << c.mode << " " << c.a << " " << c.b;
    }
    EXPECT_EQ(TZL_MRV_MAC_OUT::MODE_ACCUM_MAX_DATA_WIDTH, 52);
}

// ---------------------------------------------------------------------------
// Through the host.

int run_host(const std::string &parameters, const std::string &ports, const hdl_testing::ScratchDir &dir,
             std::string *output)
{
    // The parameters are quoted to reach the host as one argument, while the ports stay unquoted
    // so that the shell splits them into one argument each. Standard error is joined to the
    // captured file, so a message is found whichever stream carries it.
    std::string command = std::string(HOST_PROGRAM) + " " + MAC_OUT_PLUGIN + " \"" + parameters +
                          ",TZL_FILE=" + dir.file("stage.v") + "\" " + ports + " > " + dir.file("host.out") + " 2>&1";
    int status = std::system(command.c_str());
    *output = read_text(dir.file("host.out"));
    // When the command did not end by a normal exit the result is -1, which no row expects, so a
    // crash cannot pass for an error code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The exit code separates the outcomes: 0 for a stage that was built, 1 for a bad or missing
// value, which must also be named in the output, and 2 for a configuration that the stage cannot
// build.
TEST(MacOutHost, UnbuildableConfigurationsAndBadValues)
{
    struct CASE {
        const char *parameters;
        const char *ports;
        int result;
        const char *message;
    };
    // The adder rows differ only in the control port: signa or round1 gives 2, but addnsub0 gives
    // 0. Widths of 2147483647 would overflow an int as soon as the growth of 16 or 1 bits were
    // added, so the range message has to come before any such sum. The last row shows that
    // DATAD_WIDTH is checked even in OUTPUT_ONLY mode, where datad is not connected.
    const CASE cases[] = {
        {"OPERATION_MODE=36_BIT_MULTIPLY,DATAA_WIDTH=18,DATAB_WIDTH=18", "dataa datab dataout", 2, ""},
        {"OPERATION_MODE=ONE_LEVEL_ADDER,DATAA_WIDTH=8,DATAB_WIDTH=8", "dataa datab signa dataout", 2, ""},
        {"OPERATION_MODE=ONE_LEVEL_ADDER,DATAA_WIDTH=8,DATAB_WIDTH=8", "dataa datab round1 dataout", 2, ""},
        {"OPERATION_MODE=TWO_LEVEL_ADDER,DATAA_WIDTH=8,DATAB_WIDTH=8", "dataa datab multcdsaturate dataout", 2, ""},
        {"OPERATION_MODE=ONE_LEVEL_ADDER,DATAA_WIDTH=8,DATAB_WIDTH=8", "dataa datab addnsub0 dataout", 0, ""},
        {"DATAA_WIDTH=8", "dataa dataout", 1, "OPERATION_MODE has no default value"},
        {"OPERATION_MODE=OUTPUT_ONLY,DATAA_WIDTH=2147483647", "dataa dataout", 1,
         "Value of DATAA_WIDTH parameter must be from 1 to 1000"},
        {"OPERATION_MODE=ACCUMULATOR,DATAA_WIDTH=2147483647", "dataa clk dataout", 1,
         "Value of DATAA_WIDTH parameter must be from 1 to 1000"},
        {"OPERATION_MODE=ONE_LEVEL_ADDER,DATAA_WIDTH=8,DATAB_WIDTH=0", "dataa datab dataout", 1,
         "Value of DATAB_WIDTH parameter must be from 1 to 1000"},
        // An assigned -1 is refused by name, not read as the default width.
        {"OPERATION_MODE=TWO_LEVEL_ADDER,DATAA_WIDTH=8,DATAC_WIDTH=-1", "dataa datab datac dataout", 1,
         "ERROR: Parameter error: DATAC_WIDTH parameter value -1 is negative, but the parameter takes no negative "
         "value"},
        {"OPERATION_MODE=OUTPUT_ONLY,DATAA_WIDTH=-1", "dataa dataout", 1,
         "ERROR: Parameter error: DATAA_WIDTH parameter value -1 is negative, but the parameter takes no negative "
         "value"},
        {"OPERATION_MODE=OUTPUT_ONLY,DATAA_WIDTH=8,DATAD_WIDTH=2147483647", "dataa dataout", 1,
         "Value of DATAD_WIDTH parameter must be from 1 to 1000"},
    };
    for (const CASE &c : cases) {
        // A new directory for each row keeps a stage.v or host.out of an earlier row from being
        // read as this row's result.
        hdl_testing::ScratchDir dir;
        std::string output;
        EXPECT_EQ(run_host(c.parameters, c.ports, dir, &output), c.result) << c.parameters << "\n" << output;
        EXPECT_TRUE(has(output, c.message)) << c.parameters << "\n" << output;
    }
}

TEST(MacOutPlugin, ExportsTheInterfaceAndItsVersionFunction)
{
    // RTLD_NOW resolves undefined functions at load time, so a missing dependency fails here and
    // not at a later call.
    void *library = dlopen(MAC_OUT_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    // The test must stop on a null handle: glibc takes null in dlsym as a search of the whole
    // program, which is itself linked with the stage and could supply some of the names.
    ASSERT_NE(library, nullptr) << dlerror();
    std::vector<std::string> names = plugin_interface_exports();
    names.push_back("get_tzl_mrv_mac_out_version");
    for (const std::string &name : names)
        EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
    dlclose(library);
    NBL_VERSION_MAP versions;
    // This calls the function linked into the test program, not the one looked up in the plug-in,
    // so it still works after dlclose.
    get_tzl_mrv_mac_out_version(versions);
    EXPECT_EQ(versions["tzl_mrv_mac_out"], "2017:12:04:11:08:00:PN");
    // The stage reports its own entry and one more. The lookup above would insert a missing key,
    // so the size alone does not prove that the stage's entry was reported.
    EXPECT_EQ(versions.size(), 2u);
}

// ---------------------------------------------------------------------------
// Named registers of the control chains.

TEST(MacOutNetlist, ControlRegistersAreNamedAndClockedByTheirSelectors)
{
    // The selectors differ on purpose: ZEROACC takes clock bit 1 but clear bit 2, so a mix-up of
    // the two shows in the text. ADDNSUB0 has only its pipeline clock assigned, so one register of
    // its chain must exist and the other must not.
    hdl_testing::ScratchDir dir;
    TZL_MRV_MAC_OUT gen;
    std::string text = generate_top(gen, dir, "stage.v",
                                    "OPERATION_MODE=ACCUMULATOR,DATAA_WIDTH=8,ZEROACC_CLOCK=A_1,ZEROACC_CLEAR=A_2,"
                                    "ADDNSUB0_PIPELINE_CLOCK=A_0,OUTPUT_CLOCK=NONE",
                                    {"dataa", "zeroacc", "addnsub0", "clk", "aclr", "dataout", "accoverflow"});
    ASSERT_EQ(gen.generator_result(), 0) << text;
    EXPECT_TRUE(has(text, "zeroacc_reg")) << text;
    EXPECT_TRUE(has(text, "addnsub0_pipereg")) << text;
    // This name is not a substring of addnsub0_pipereg, so the pipeline register cannot trigger
    // the check by accident.
    EXPECT_FALSE(has(text, "addnsub0_reg")) << text;
    EXPECT_TRUE(has(text, "wire_zeroacc_reg_clk = clk[1]")) << text;
    // The register's clear is active low, hence the inversion of the aclr bit.
    EXPECT_TRUE(has(text, "wire_zeroacc_reg_clrn = (~ aclr[2])")) << text;
    EXPECT_TRUE(has(text, "wire_addnsub0_pipereg_clk = clk[0]")) << text;
    // The accumulator runs on clk[3] when OUTPUT_CLOCK is "NONE".
    EXPECT_TRUE(has(text, ".clock(clk[3])")) << text;
    // The accumulator grows the 8 data bits by 16, giving 24.
    EXPECT_TRUE(has(text, "width_in=8 width_out=24")) << text;
}

// ---------------------------------------------------------------------------
// Simulation against C++ models at the exact latency.

struct SIM_CASE {
    const char *name;
    const char *parameters;
    std::vector<Port> inputs;  // besides clk, ena, aclr
    int output_width;
    // True when accoverflow is connected and compared as a second output after dataout.
    bool accoverflow;
    // Index into the clk bus; it must match the selectors in the parameters, for example 2 for
    // A_2.
    int clock_bit;  // -1: combinational
    // Clock edges from a vector to its result; used only when clock_bit is not negative.
    unsigned latency;
    // Stateful model, one call per vector in order.
    std::function<std::function<std::vector<Bits>(const std::vector<Bits> &)>()> make_model;
};

// Reads the low bits as a two's complement number: at width 5, 31 has its top bit set and gives 31
// - 32 = -1, while 15 stays 15. Higher bits are masked off first. The width must be at least 1 and
// below 63 to keep the shifts and the subtraction in range.
std::int64_t value_of(std::uint64_t bits, int width)
{
    bits &= (std::uint64_t(1) << width) - 1;
    if ((bits >> (width - 1)) & 1)
        return static_cast<std::int64_t>(bits) - (std::int64_t(1) << width);
    return static_cast<std::int64_t>(bits);
}

// The inverse of value_of: a negative value wraps to its two's complement pattern, so -3 at width
// 10 becomes 1021. The width must stay below 64.
Bits low_bits(std::int64_t value, int width)
{
    return Bits(static_cast<unsigned>(width), static_cast<std::uint64_t>(value) & ((std::uint64_t(1) << width) - 1));
}

// A model whose result is a pure function of the current vector.
std::function<std::function<std::vector<Bits>(const std::vector<Bits> &)>()>
pure(std::function<std::vector<Bits>(const std::vector<Bits> &)> f)
{
    return [f]() { return f; };
}

// Accumulator model: controls reach the accumulator after their register
// stages (history of the inputs kept here), the data at once.
struct ACCUM_SETUP {
    int win = 8, wout = 24;
    bool rounding = false, saturation = false, loadable = false, load = false, mult_saturation = false;
    int a_width = 8;
    // Input positions (-1: not a port) and register stages of the controls.
    int data = 0, load_data = -1, zeroacc = -1, addnsub0 = -1, signa = -1, signb = -1, round0 = -1,
        saturate = -1, multab = -1;
    // Each count must equal the number of registers that the parameter string places on that
    // control; 0 takes the control from the current vector.
    int d_zeroacc = 0, d_addnsub0 = 0, d_signa = 0, d_signb = 0, d_round0 = 0, d_saturate = 0;
};

// Returns a function that stands for one clock edge per call and yields dataout and accoverflow.
// Results that depend on a register's power-up value are marked as don't care instead of being
// predicted.
std::function<std::vector<Bits>(const std::vector<Bits> &)> accumulator_model(const ACCUM_SETUP &s)
{
    // State is held through shared pointers because std::function copies its target; all copies
    // must advance the same accumulator and history.
    auto z = std::make_shared<ZACCUM_MODEL>();
    z->width_in = s.win;
    z->width_out = s.wout;
    z->round_bits = std::min(15, s.wout - 1);
    z->rounding = s.rounding ? -1 : 0;
    z->saturation = s.saturation ? -1 : 0;
    auto history = std::make_shared<std::deque<std::vector<Bits>>>();
    struct STATUS {
        unsigned sq = 0, sc = 0, mq = 0, mc = 0;
        int steps = 0;
    };
    auto st = std::make_shared<STATUS>();
    return [z, history, st, s](const std::vector<Bits> &in) {
        // The newest vector sits at the front, so the index into the history is the delay in clock
        // edges. Eight entries serve delays up to 7.
        history->push_front(in);
        if (history->size() > 8)
            history->pop_back();
        // Gives the control as the accumulator sees it: the fallback when the port is absent, -1
        // while the register chain is still filling, otherwise the delayed input. With a delay of
        // 2, the first two vectors give -1 and the third gives the value of the first.
        auto bit = [&](int position, int delay, unsigned fallback) -> int {
            if (position < 0)
                return static_cast<int>(fallback);
            if (static_cast<size_t>(delay) >= history->size())
                return -1;  // still the register's power-up value
            return static_cast<int>((*history)[static_cast<size_t>(delay)][static_cast<size_t>(position)].to_u64());
        };
        ZACCUM_MODEL::INPUTS x;
        // An absent addnsub0 means add and absent sign inputs mean signed, while the other
        // controls default to inactive.
        int zero = bit(s.zeroacc, s.d_zeroacc, 0), add = bit(s.addnsub0, s.d_addnsub0, 1);
        int sa = bit(s.signa, s.d_signa, 1), sb = bit(s.signb, s.d_signb, 1);
        int rnd = bit(s.round0, 0 + s.d_round0, 0), sat = bit(s.saturate, s.d_saturate, 0);
        bool warm = zero >= 0 && add >= 0 && sa >= 0 && sb >= 0 && rnd >= 0 && sat >= 0;
        std::uint64_t data = in[static_cast<size_t>(s.data)].to_u64();
        unsigned multab = s.multab >= 0 ? static_cast<unsigned>(in[static_cast<size_t>(s.multab)].to_u64()) : 0;
        bool widest = s.wout == 52;
        // At width 52 an active multabsaturate clears data bit 0 before accumulation; the original
        // bit is still needed below for the status.
        if (s.mult_saturation && widest && s.multab >= 0 && multab)
            data &= ~std::uint64_t(1);
        x.data = data;
        // Load data is aligned to the top of the result: with 28 result bits and 8 load bits the
        // shift is 20, so 0xAB becomes 0xAB00000.
        if (s.load)
            x.load_data = in[static_cast<size_t>(s.load_data)].to_u64() << (s.wout - s.a_width);
        x.zero_accum = static_cast<unsigned>(zero > 0);
        x.add_sub = static_cast<unsigned>(add != 0);
        // The sign controls count only when both ports are connected, and then either one makes
        // the data signed; otherwise the data is signed.
        x.sign_data = (s.signa >= 0 && s.signb >= 0) ? static_cast<unsigned>(sa | sb) : 1;
        x.round = static_cast<unsigned>(rnd > 0);
        x.saturate = static_cast<unsigned>(sat > 0);
        // Saved before the step, because a status register on the same edge captures the value
        // from before that edge.
        unsigned previous_sat_ovf = z->saturate_overflow;
        bool previous_known = z->known;
        // With a control still unknown, neither the state going into the step nor the one coming
        // out can be predicted, so the flag is cleared on both sides of it, whatever the step
        // sets.
        if (!warm)
            z->known = false;
        z->step(x);
        if (!warm)
            z->known = false;
        // The status registers sample on the same edge.
        bool status_known = previous_known && warm;
        st->sq = previous_sat_ovf;
        st->sc = x.saturate;
        // Takes data bit 0 from the input vector and not from x.data, where it may have been
        // masked.
        st->mq = static_cast<unsigned>(in[static_cast<size_t>(s.data)].to_u64() & 1);
        st->mc = multab;
        if (!z->known)
            return std::vector<Bits>{Bits::dont_care(static_cast<unsigned>(s.wout)), Bits::dont_care(1)};
        Bits out(static_cast<unsigned>(s.wout), z->result);
        // At width 52 bit 2 carries the saturation status from before this edge, but only while
        // the saturate control is set; otherwise it stays an accumulator bit. If the status or the
        // control is unknown, only this bit becomes don't care.
        if (widest && s.saturation) {
            if (!status_known)
                out.set_dont_care(2);
            else if (st->sc)
                out.set_bit(2, st->sq != 0);
        }
        // In the same way bit 1 shows the unmasked data bit 0 while multabsaturate was set.
        if (widest && s.mult_saturation && st->mc)
            out.set_bit(1, st->mq != 0);
        return std::vector<Bits>{out, Bits(1, z->overflow)};
    };
}

std::vector<SIM_CASE> sim_cases()
{
    std::vector<SIM_CASE> cases;
    // Output only: dataa's low bits through two registers.
    cases.push_back({"output_only_registered",
                     "OPERATION_MODE=OUTPUT_ONLY,DATAA_WIDTH=12,OUTPUT_WIDTH=9,FIRST_ADDER0_CLOCK=A_2,"
                     "FIRST_ADDER0_CLEAR=A_2,OUTPUT_CLOCK=A_2",
                     {Port::vec("dataa", 12), Port::bit("signa"), Port::bit("signb")}, 9, false, 2, 2,
                     pure([](const std::vector<Bits> &in) {
                         // The 12-bit operand is cut to the assigned 9 bits, so 0xFFF gives 0x1FF.
                         // The connected sign inputs must have no effect here.
                         return std::vector<Bits>{Bits(9, in[0].to_u64() & 0x1FF)};
                     })});
    cases.push_back({"output_only_combinational", "OPERATION_MODE=OUTPUT_ONLY,DATAA_WIDTH=7",
                     {Port::vec("dataa", 7)}, 7, false, -1, 0,
                     pure([](const std::vector<Bits> &in) { return std::vector<Bits>{in[0]}; })});
    // One-level adder: sign-extended sum or difference by addnsub0.
    cases.push_back({"one_level_add_sub", "OPERATION_MODE=ONE_LEVEL_ADDER,DATAA_WIDTH=9,DATAB_WIDTH=6",
                     {Port::vec("dataa", 9), Port::vec("datab", 6), Port::bit("addnsub0")}, 10, false, -1, 0,
                     pure([](const std::vector<Bits> &in) {
                         std::int64_t a = value_of(in[0].to_u64(), 9), b = value_of(in[1].to_u64(), 6);
                         // Ten bits hold every result: the extreme -256 - 31 = -287 lies above
                         // -512.
                         return std::vector<Bits>{low_bits(in[2].to_u64() ? a + b : a - b, 10)};
                     })});
    cases.push_back({"one_level_add_registered",
                     "OPERATION_MODE=ONE_LEVEL_ADDER,DATAA_WIDTH=5,DATAB_WIDTH=8,OUTPUT_CLOCK=A_1",
                     {Port::vec("dataa", 5), Port::vec("datab", 8)}, 9, false, 1, 1,
                     pure([](const std::vector<Bits> &in) {
                         // The narrower operand must be sign-extended: -16 + -128 = -144, which
                         // reads as 368 in 9 bits.
                         return std::vector<Bits>{
                             low_bits(value_of(in[0].to_u64(), 5) + value_of(in[1].to_u64(), 8), 9)};
                     })});
    // Two-level adder: (a +/- b) + (c +/- d), registered.
    cases.push_back({"two_level_registered",
                     "OPERATION_MODE=TWO_LEVEL_ADDER,DATAA_WIDTH=7,DATAB_WIDTH=7,DATAC_WIDTH=5,DATAD_WIDTH=6,"
                     "OUTPUT_CLOCK=A_0,OUTPUT_CLEAR=A_0",
                     {Port::vec("dataa", 7), Port::vec("datab", 7), Port::vec("datac", 5), Port::vec("datad", 6),
                      Port::bit("addnsub0"), Port::bit("addnsub1")},
                     9, false, 0, 1, pure([](const std::vector<Bits> &in) {
                         std::int64_t a = value_of(in[0].to_u64(), 7), b = value_of(in[1].to_u64(), 7);
                         std::int64_t c = value_of(in[2].to_u64(), 5), d = value_of(in[3].to_u64(), 6);
                         std::int64_t first = in[4].to_u64() ? a + b : a - b;
                         std::int64_t second = in[5].to_u64() ? c + d : c - d;
                         // Each first-level result wraps at the output width before the second
                         // addition. With these operands nothing is lost: a - b reaches at most 63
                         // + 64 = 127, and adding 15 + 32 = 47 gives 174, below 256.
                         return std::vector<Bits>{low_bits(value_of(static_cast<std::uint64_t>(first), 9) +
                                                               value_of(static_cast<std::uint64_t>(second), 9),
                                                           9)};
                     })});
    cases.push_back({"two_level_adds_without_controls",
                     "OPERATION_MODE=TWO_LEVEL_ADDER,DATAA_WIDTH=4,DATAB_WIDTH=4,DATAC_WIDTH=4,DATAD_WIDTH=4",
                     {Port::vec("dataa", 4), Port::vec("datab", 4), Port::vec("datac", 4), Port::vec("datad", 4)}, 6,
                     false, -1, 0, pure([](const std::vector<Bits> &in) {
                         // Without addnsub ports both levels add. The smallest sum, 4 * -8 = -32,
                         // still fits in 6 bits.
                         std::int64_t sum = 0;
                         for (int k = 0; k < 4; ++k)
                             sum += value_of(in[static_cast<size_t>(k)].to_u64(), 4);
                         return std::vector<Bits>{low_bits(sum, 6)};
                     })});
    // Accumulator with registered controls, sign_data from signa or signb.
    {
        ACCUM_SETUP s;
        s.win = 10;
        s.wout = 26;
        s.a_width = 10;
        s.zeroacc = 1;
        s.addnsub0 = 2;
        s.signa = 3;
        s.signb = 4;
        s.d_zeroacc = 1;
        // Two stages, as both SIGNA_CLOCK and SIGNA_PIPELINE_CLOCK are assigned; zeroacc has one,
        // and addnsub0 and signb have none.
        s.d_signa = 2;
        cases.push_back({"accumulator_registered_controls",
                         "OPERATION_MODE=ACCUMULATOR,DATAA_WIDTH=10,OUTPUT_CLOCK=A_1,ZEROACC_CLOCK=A_1,"
                         "SIGNA_CLOCK=A_1,SIGNA_PIPELINE_CLOCK=A_1",
                         {Port::vec("dataa", 10), Port::bit("zeroacc"), Port::bit("addnsub0"), Port::bit("signa"),
                          Port::bit("signb")},
                         26, true, 1, 1, [s]() { return accumulator_model(s); }});
    }
    // Width 52 with rounding and saturation: bit 2 shows the registered
    // saturation status while the registered saturate control is set.
    {
        ACCUM_SETUP s;
        s.win = 36;
        s.wout = 52;
        s.a_width = 36;
        s.rounding = true;
        s.saturation = true;
        s.zeroacc = 1;
        s.round0 = 2;
        s.saturate = 3;
        // Only saturate has a register here; round0 acts on the current vector.
        s.d_saturate = 1;
        cases.push_back({"accumulator_width_52_saturation",
                         "OPERATION_MODE=ACCUMULATOR,DATAA_WIDTH=36,USING_ROUNDING=YES,USING_SATURATION=YES,"
                         "OUTPUT_CLOCK=A_0,SATURATE_CLOCK=A_0",
                         {Port::vec("dataa", 36), Port::bit("zeroacc"), Port::bit("round0"), Port::bit("saturate")},
                         52, true, 0, 1, [s]() { return accumulator_model(s); }});
    }
    // Loadable: load data aligned to the top, data from datab.
    {
        ACCUM_SETUP s;
        s.win = 12;
        s.wout = 28;
        s.a_width = 8;
        s.loadable = s.load = true;
        // Positions follow the port list: datab, at 1, is accumulated, and dataa, at 0, is the
        // load value.
        s.data = 1;
        s.load_data = 0;
        s.zeroacc = 2;
        s.addnsub0 = 3;
        cases.push_back({"accumulator_load_data",
                         "OPERATION_MODE=ACCUMULATOR,DATAA_WIDTH=8,DATAB_WIDTH=12,LOADABLE_ACCUM_SUPPORTED=YES,"
                         "USING_LOADABLE_ACCUM=YES,OUTPUT_CLOCK=A_3",
                         {Port::vec("dataa", 8), Port::vec("datab", 12), Port::bit("zeroacc"), Port::bit("addnsub0")},
                         28, true, 3, 1, [s]() { return accumulator_model(s); }});
    }
    // Width 52 with mult saturation: data bit 0 masked by multabsaturate,
    // bit 1 shows the registered datab[0] while the registered control is set.
    {
        ACCUM_SETUP s;
        s.win = 36;
        s.wout = 52;
        s.a_width = 8;
        s.loadable = true;
        s.mult_saturation = true;
        // With dataa left unconnected, datab is the first input and so has position 0.
        s.data = 0;
        s.zeroacc = 1;
        s.multab = 2;
        cases.push_back({"accumulator_width_52_mult_saturation",
                         "OPERATION_MODE=ACCUMULATOR,DATAA_WIDTH=8,DATAB_WIDTH=36,LOADABLE_ACCUM_SUPPORTED=YES,"
                         "USING_MULT_SATURATION=YES,OUTPUT_CLOCK=A_2",
                         {Port::vec("datab", 36), Port::bit("zeroacc"), Port::bit("multabsaturate")}, 52, true, 2, 1,
                         [s]() { return accumulator_model(s); }});
    }
    return cases;
}

// Names the ports to connect on the generator. A port left out counts as unused there, which can
// change what is built, so a combinational case gets no clk, ena or aclr.
std::vector<std::string> used_ports(const SIM_CASE &c)
{
    std::vector<std::string> ports;
    for (const Port &p : c.inputs)
        ports.push_back(p.name);
    ports.push_back("dataout");
    if (c.accoverflow)
        ports.push_back("accoverflow");
    if (c.clock_bit >= 0) {
        ports.push_back("clk");
        ports.push_back("ena");
        ports.push_back("aclr");
    }
    return ports;
}

STAGE_WRAPPER wrapper_of(const SIM_CASE &c, const std::string &top)
{
    STAGE_WRAPPER w;
    w.top = top;
    w.inputs = c.inputs;
    w.outputs = {Port::vec("dataout", static_cast<unsigned>(c.output_width))};
    if (c.accoverflow)
        w.outputs.push_back(Port::bit("accoverflow"));
    w.clock_bit = c.clock_bit;
    w.controls = c.clock_bit >= 0;
    return w;
}

// Couples the case's ports with a new model instance. The outputs come from wrapper_of, so the
// simulated design and the wrapper agree on their number and order.
hdl_testing::OperatorTest operator_test(const SIM_CASE &c)
{
    hdl_testing::OperatorTest t;
    t.design.top = "stage_wrap";
    t.design.inputs = c.inputs;
    t.design.outputs = wrapper_of(c, "").outputs;
    if (c.clock_bit >= 0) {
        t.design.clock = "clock";
        t.design.latency = c.latency;
    }
    // Made once per test: the captured model keeps its state through all vectors, corner cases
    // first, and must not be shared with another run.
    auto model = c.make_model();
    bool accoverflow = c.accoverflow;
    int width = c.output_width;
    t.model = [model, accoverflow, width](const std::vector<Bits> &in) {
        std::vector<Bits> out = model(in);
        if (!accoverflow)
            out.resize(1);
        (void)width;
        return out;
    };
    // Start with a restart of the accumulator (zeroacc is input 1 or 2 where
    // it exists), then extreme operands.
    for (int k = 0; k < 6; ++k) {
        // Even rounds give vectors the top bit alone, the most negative value, and odd rounds all
        // ones, which is -1. zeroacc stays set for three rounds because signa may pass two
        // registers: the model first knows all controls at the third vector, and a zeroacc delayed
        // by one is then still set and restarts the accumulator.
        std::vector<Bits> v;
        for (const Port &p : c.inputs) {
            if (p.name == "zeroacc")
                v.push_back(Bits(1, k < 3));
            else if (p.width == 1 && p.scalar)
                v.push_back(Bits(1, k & 1));
            else
                v.push_back(Bits(p.width, k % 2 ? ~std::uint64_t(0) : std::uint64_t(1) << (p.width - 1)));
        }
        t.corner_cases.push_back(v);
    }
    t.random_vectors = 300;
    return t;
}

class MacOutSimulation : public ::testing::TestWithParam<SIM_CASE> {
protected:
    void TearDown() override
    {
        // The error count and the language are static and outlive a test, so they are reset to
        // keep a failed or VHDL run from affecting the next one.
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
};

TEST_P(MacOutSimulation, VerilogMatchesTheModelAndLintsClean)
{
    const SIM_CASE &c = GetParam();
    // The last argument selects VHDL when true. operator_test is evaluated here, so each language
    // starts from a model without history.
    expect_stage_matches_model<TZL_MRV_MAC_OUT>(c.parameters, used_ports(c), wrapper_of(c, ""), operator_test(c),
                                                false);
}

TEST_P(MacOutSimulation, VhdlMatchesTheModel)
{
    const SIM_CASE &c = GetParam();
    expect_stage_matches_model<TZL_MRV_MAC_OUT>(c.parameters, used_ports(c), wrapper_of(c, ""), operator_test(c),
                                                true);
}

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MacOutSimulation, ::testing::ValuesIn(sim_cases()),
                         [](const ::testing::TestParamInfo<SIM_CASE> &info) { return info.param.name; });

}  // namespace
