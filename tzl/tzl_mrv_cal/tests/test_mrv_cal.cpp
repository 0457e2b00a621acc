// The transceiver calibration generator as a class: its declarations, its
// version inventory and copies, the choice of model at the top level and
// under a parent, the parameters that change nothing, and the simulation
// model's busy in Icarus and GHDL against a reference.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_rows.h"
#include "generator_testing.h"
#include "nbl_logic.h"
#include "tzl_mrv_cal.h"

namespace test_mrv_cal {

// Builds TZL_MRV_CAL generators, inspects them directly or generates HDL from them, and checks the
// result as text or by running tools on it. Most generating tests go through generated(), which
// writes one top-level file into a scratch directory and then resets the global state it touched.
// The simulation tests work out the expected busy sequence in sim_model_busy() and print it into a
// testbench that compares it clock by clock. Tests that need an external tool skip themselves when
// it is missing.
const std::vector<std::string> ALL_PORTS = {"clock",        "reset",        "start",         "transceiver_init",
                                            "busy",         "dprio_busy",   "dprio_datain",  "dprio_wren",
                                            "dprio_rden",   "dprio_dataout", "dprio_addr",   "quad_addr",
                                            "retain_addr",  "remap_addr",   "testbuses"};

TEST(MrvCalClass, DeclaresItsParametersAndPortsWithTheirDefaults)
{
    // Nothing is set on this generator, so every value read below is a default.
    TZL_MRV_CAL gen;
    EXPECT_EQ(gen.get_instance_basename(), "mrv_cal");
    EXPECT_TRUE(gen.is_primitive());
    // Parameters in declaration order, with what each reads as when unset.
    const NBL_PARAMETER *order[] = {&gen.DEVICE_FAMILY,   &gen.SIM_MODEL_MODE,     &gen.ERROR_SIGNALS,
                                    &gen.CAL_BBPD_FIRST,  &gen.NUMBER_OF_CHANNELS, &gen.CHANNEL_ADDRESS_WIDTH,
                                    &gen.WATCH_LENGTH};
    const char *names[] = {"DEVICE_FAMILY",      "SIM_MODEL_MODE",        "ERROR_SIGNALS", "CAL_BBPD_FIRST",
                           "NUMBER_OF_CHANNELS", "CHANNEL_ADDRESS_WIDTH", "WATCH_LENGTH"};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(order[i]->get_name(), names[i]);
    // Members declared later in a class lie at higher addresses, so rising addresses prove the
    // declaration order. Moving a member in the class fails here even if its name and default stay
    // the same.
    for (int i = 1; i < 7; ++i)
        EXPECT_LT(reinterpret_cast<const char *>(order[i - 1]), reinterpret_cast<const char *>(order[i]));
    // Ports in declaration order (the framework lists them by name).
    const NBL_PORT *ports[] = {&gen.clock,         &gen.reset,        &gen.transceiver_init, &gen.busy,
                               &gen.start,         &gen.dprio_busy,   &gen.dprio_datain,     &gen.dprio_wren,
                               &gen.dprio_rden,    &gen.dprio_dataout, &gen.dprio_addr,      &gen.quad_addr,
                               &gen.retain_addr,   &gen.remap_addr,   &gen.testbuses,        &gen.cal_error};
    for (int i = 1; i < 16; ++i)
        EXPECT_LT(reinterpret_cast<const char *>(ports[i - 1]), reinterpret_cast<const char *>(ports[i]));
    // The last parameter lies before the first port, which together with the two loops fixes the
    // order of the whole list.
    EXPECT_LT(reinterpret_cast<const char *>(order[6]), reinterpret_cast<const char *>(ports[0]));
    EXPECT_EQ(gen.SIM_MODEL_MODE.get_value(true), "FALSE");
    EXPECT_EQ(gen.ERROR_SIGNALS.get_value(true), "FALSE");
    EXPECT_EQ(gen.CAL_BBPD_FIRST.get_value(true), "FALSE");
    // The channel count reads as -1 when unset, while the width and the window have usable
    // defaults. This is why the generating tests here all give a count.
    EXPECT_EQ(gen.NUMBER_OF_CHANNELS.get_value(false), -1);
    EXPECT_EQ(gen.CHANNEL_ADDRESS_WIDTH.get_value(true), 1);
    EXPECT_EQ(gen.WATCH_LENGTH.get_value(true), 100);
    // Unconnected reset, start, remap_addr and testbuses read as 0; the
    // other inputs have no default.
    struct PORT_DEFAULT {
        NBL_PORT_INPUT *port;
        int value;
    } inputs[] = {{&gen.clock, -1},      {&gen.reset, 0},       {&gen.transceiver_init, -1},
                  {&gen.start, 0},       {&gen.dprio_busy, -1}, {&gen.dprio_datain, -1},
                  {&gen.remap_addr, 0},  {&gen.testbuses, 0}};
    // The port name is added to the message because the values alone would not tell which row
    // failed.
    for (const PORT_DEFAULT &p : inputs)
        EXPECT_EQ(p.port->get_default_value(), p.value) << p.port->get_name();
}

// The per-channel ports follow NUMBER_OF_CHANNELS: four test-bus bits and
// one error bit a channel.
TEST(MrvCalClass, PerChannelPortsFollowTheChannelCount)
{
    for (int n : {1, 4}) {
        TZL_MRV_CAL gen;
        // An assertion that stops the test, since the widths below mean nothing if the parameter
        // was not taken. The temporary string lives until the call returns, so its c_str() is
        // valid there.
        ASSERT_TRUE(gen.init_param_list_from_string(("NUMBER_OF_CHANNELS=" + std::to_string(n)).c_str(), false));
        EXPECT_EQ(gen.testbuses.get_bus_width(), 4 * n) << n;
        EXPECT_EQ(gen.cal_error.get_bus_width(), n) << n;
        // The address and quad widths must not follow the count, so they are checked against the
        // same numbers for both.
        EXPECT_EQ(gen.dprio_addr.get_bus_width(), 16);
        EXPECT_EQ(gen.quad_addr.get_bus_width(), 9);
    }
}

TEST(MrvCalClass, VersionInventoryKeepsEntriesAlreadyThereAndRenewsItsOwn)
{
    NBL_VERSION_MAP versions;
    // Stored in capitals but looked up in small letters below, so the test also needs the map to
    // ignore case. Otherwise the lookup would insert an empty string and the comparison would
    // fail.
    versions["TZL_NBL"] = "kept";
    versions["tzl_lpm_mux"] = "kept too";
    versions["tzl_mrv_cal"] = "old";
    get_tzl_mrv_cal_version(versions);
    EXPECT_EQ(versions["tzl_nbl"], "kept");
    EXPECT_EQ(versions["tzl_lpm_mux"], "kept too");
    EXPECT_EQ(versions["tzl_mrv_cal"], "2017:12:04:11:08:00:PN");
    // Uses count() because operator[] would create a missing entry and hide its absence.
    for (const char *name : {"tzl_lpm_add_sub", "tzl_lpm_compare", "tzl_lpm_counter"})
        EXPECT_EQ(versions.count(name), 1u) << name;
}

TEST(MrvCalClass, SelfCopyIsASliceOfItsParent)
{
    TZL_MRV_CAL parent;
    parent.create_self_copy(&parent, 3, "cal_slice");
    NBL_GENERATOR *copy = nullptr;
    // The registry can hold null entries, elements that are not generators and the parent itself.
    // What is left after these is the copy.
    for (auto &entry : parent.get_element_registry())
        if (entry.second && entry.second->is_generator() && entry.second != &parent)
            copy = static_cast<NBL_GENERATOR *>(entry.second);
    ASSERT_NE(copy, nullptr);
    // The copy must be of the same class, not just some generator, which the static_cast above
    // would not show.
    EXPECT_NE(dynamic_cast<TZL_MRV_CAL *>(copy), nullptr);
    EXPECT_EQ(copy->get_slice_index(), 3);
    EXPECT_EQ(copy->get_array_parent(), &parent);
    EXPECT_EQ(copy->get_instance_name(), "cal_slice");
}

// What a top-level generation writes with the given parameters.
std::string generated(const hdl_testing::ScratchDir &dir, const std::string &file, const std::string &parameters,
                      const std::vector<std::string> &ports = ALL_PORTS)
{
    TZL_MRV_CAL gen;
    gen.get_inheritable();
    std::string text = generate_top(gen, dir, file, "DEVICE_FAMILY=Korvel," + parameters, ports);
    // The error count and the language belong to the framework, not to this generator. Without the
    // reset, a VHDL run or a failed one would carry over into the next test in the same process.
    NBL_MSG_HANDLER::reset_error_count();
    NBL_ELEMENT::m_language = 0;
    return text;
}

// The text after the header comments.
std::string body_of(const std::string &text)
{
    size_t at = text.find("\nmodule");
    // With no module line the whole text is returned, so a failed generation shows up as a
    // difference instead of comparing equal as two empty bodies.
    return at == std::string::npos ? text : text.substr(at);
}

// The three parameters that no part of generation uses leave the file as
// it is; the model and the counts do not.
TEST(MrvCalClass, ParametersWithoutEffectGiveTheSameFile)
{
    hdl_testing::ScratchDir dir;
    const std::string base = "NUMBER_OF_CHANNELS=3,WATCH_LENGTH=20";
    // All variants are written under the same file name because the module is named after the
    // file; another name would make the bodies differ by itself.
    std::string reference = generated(dir, "same.v", base);
    ASSERT_NE(reference.find("VALID FILE"), std::string::npos);
    EXPECT_NE(reference.find("cal_state"), std::string::npos);
    for (const char *other : {"CAL_BBPD_FIRST=TRUE", "ERROR_SIGNALS=TRUE", "CHANNEL_ADDRESS_WIDTH=7"}) {
        std::string text = generated(dir, "same.v", base + "," + other);
        EXPECT_EQ(body_of(text), body_of(reference)) << other;
    }
    // The counter-check: a window of 21 instead of 20 has to change the body, which shows that the
    // comparison can see a parameter that matters.
    EXPECT_NE(body_of(generated(dir, "same.v", "NUMBER_OF_CHANNELS=3,WATCH_LENGTH=21")), body_of(reference));
}

// The model by SIM_MODEL_MODE in any letter case; the full controller's
// test-bus multiplexer only with more than one channel.
TEST(MrvCalClass, ChoosesTheModelAndTheMultiplexer)
{
    hdl_testing::ScratchDir dir;
    // The mux column is true only for the full controller with 5 channels; the simulation model
    // has no multiplexer at any count.
    struct CASE {
        const char *parameters;
        bool full, mux;
    } cases[] = {
        {"NUMBER_OF_CHANNELS=1", true, false},
        {"NUMBER_OF_CHANNELS=5", true, true},
        {"NUMBER_OF_CHANNELS=5,SIM_MODEL_MODE=true", false, false},
        {"NUMBER_OF_CHANNELS=1,SIM_MODEL_MODE=True", false, false},
        {"NUMBER_OF_CHANNELS=5,SIM_MODEL_MODE=TRUE", false, false},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.parameters);
        std::string text = generated(dir, "model.v", c.parameters);
        ASSERT_NE(text.find("VALID FILE"), std::string::npos);
        EXPECT_EQ(text.find("cal_state") != std::string::npos, c.full);
        // Each model is known by a name that occurs only in it. Requiring one and excluding the
        // other also catches a file that holds both or neither.
        EXPECT_EQ(text.find("sim_counter_reg") != std::string::npos, !c.full);
        EXPECT_EQ(text.find("testbus_mux") != std::string::npos, c.mux);
    }
}

// Both models at the ends of the channel and window ranges, every port
// used: each output has a driver (cal_error included) and each design
// compiles in Icarus.
TEST(MrvCalClass, EveryOutputIsDrivenAtTheEndsOfTheRanges)
{
    hdl_testing::ScratchDir dir;
    std::vector<std::string> ports = ALL_PORTS;
    // The default port list leaves cal_error out, so it is added here; otherwise its driver would
    // go unchecked.
    ports.push_back("cal_error");
    const char *const settings[] = {"NUMBER_OF_CHANNELS=1,WATCH_LENGTH=1", "NUMBER_OF_CHANNELS=2,WATCH_LENGTH=256",
                                    "NUMBER_OF_CHANNELS=256,WATCH_LENGTH=1",
                                    "NUMBER_OF_CHANNELS=1,SIM_MODEL_MODE=TRUE",
                                    "NUMBER_OF_CHANNELS=256,SIM_MODEL_MODE=TRUE"};
    for (size_t i = 0; i < sizeof settings / sizeof settings[0]; ++i) {
        SCOPED_TRACE(settings[i]);
        // Each setting gets its own file and top name, so outputs of an earlier round cannot be
        // taken for the current one.
        const std::string top = "ends" + std::to_string(i);
        std::string text = generated(dir, top + ".v", settings[i], ports);
        ASSERT_NE(text.find("VALID FILE"), std::string::npos);
        hdl_testing::LintResult lint;
        std::vector<std::string> undriven = undriven_outputs(dir.file(top + ".v"), top, {}, dir.path(), lint);
        HDL_TESTING_SKIP_IF_MISSING(lint);
        EXPECT_TRUE(lint.ok) << lint.output;
        // Comparing with an empty list, rather than testing for emptiness, prints the names of the
        // undriven outputs on failure.
        EXPECT_EQ(undriven, std::vector<std::string>{});
        auto compiled = hdl_testing::run_icarus({dir.file(top + ".v")}, top, dir.path());
        EXPECT_TRUE(compiled.ok) << compiled.output;
    }
}

// A parent that places the controller as a sub-design.
class CAL_PARENT : public NBL_GENERATOR {
public:
    // The model string is kept as a pointer and read only in rtl_body(), so it must outlive the
    // generation. The callers pass string literals.
    explicit CAL_PARENT(const char *model)
        : NBL_GENERATOR(nullptr, "cal_parent", ""), clock(this, "clock"), busy(this, "busy"),
          DEVICE_FAMILY(this, "DEVICE_FAMILY", "", -1), m_model(model)
    {
    }

    void rtl_body(std::ostream &out) override
    {
        TZL_MRV_CAL *cal = new TZL_MRV_CAL(this, "iname=cal1", 0);
        cal->SIM_MODEL_MODE = m_model;
        cal->NUMBER_OF_CHANNELS = 2;
        cal->clock = clock;
        // These three inputs have no default and must be tied. The unconnected reset, start,
        // remap_addr and testbuses read as 0.
        cal->transceiver_init = 0;
        cal->dprio_busy = 0;
        cal->dprio_datain = 0;
        busy = cal->busy;
        dump_hdl(out);
    }

    NBL_PORT_INPUT clock;
    NBL_PORT_OUTPUT busy;
    NBL_PARAMETER_STRING DEVICE_FAMILY;

private:
    const char *m_model;
};

// Under a parent the controller stays a primitive, placed by its
// paramodule name and not written, whichever model it is set to.
TEST(MrvCalClass, UnderAParentItIsPlacedByName)
{
    for (const char *model : {"FALSE", "TRUE"}) {
        SCOPED_TRACE(model);
        hdl_testing::ScratchDir dir;
        CAL_PARENT parent(model);
        std::string text = generate_top(parent, dir, "parent.v", "DEVICE_FAMILY=Korvel", {"clock", "busy"});
        NBL_MSG_HANDLER::reset_error_count();
        EXPECT_NE(text.find("VALID FILE"), std::string::npos) << ::testing::PrintToString(messages_of(parent));
        // The module name and the instance name given by iname stand together only where the
        // sub-design is placed. The two checks after it make sure that neither model's body was
        // written into the parent's file.
        EXPECT_NE(text.find("mrv_cal   cal1"), std::string::npos) << text;
        EXPECT_EQ(text.find("cal_state"), std::string::npos);
        EXPECT_EQ(text.find("sim_counter_reg"), std::string::npos);
    }
}

// --- the simulation model ----------------------------------------------------

// busy of the simulation model in each clock for the reset pulses given:
// low in the first clock, then high while its counter runs from 0 to 14.
std::vector<bool> sim_model_busy(int cycles, const std::vector<int> &reset_at)
{
    std::vector<bool> busy;
    bool started = false;
    int counter = 0;
    for (int i = 0; i < cycles; ++i) {
        // Recorded before the counter moves, so a reset in clock i shows from clock i + 1. Without
        // resets busy is high in clocks 1 to 15 and low from clock 16.
        busy.push_back(started && counter != 15);
        bool reset = false;
        for (int at : reset_at)
            reset = reset || at == i;
        // Reset wins over counting, and the counter stops at 15 instead of wrapping, so busy stays
        // low until the next reset.
        counter = (reset || !started) ? 0 : counter == 15 ? 15 : counter + 1;
        started = true;
    }
    return busy;
}

const int SIM_CYCLES = 60;
// The pulses come after the first run has ended. Busy rises again in clock 26, is held by the
// resets, and falls in clock 43, well inside the 60 clocks simulated.
const std::vector<int> SIM_RESETS = {25, 26, 27};

TEST(MrvCalSimulationModel, BusyFollowsTheReferenceAndThePortIsQuietInIcarus)
{
    hdl_testing::ScratchDir dir;
    std::string text = generated(dir, "cal_sim.v", "NUMBER_OF_CHANNELS=2,WATCH_LENGTH=7,SIM_MODEL_MODE=True",
                                 {"clock", "reset", "busy", "dprio_wren", "dprio_rden", "dprio_dataout",
                                  "dprio_addr", "quad_addr", "retain_addr", "cal_error", "testbuses"});
    ASSERT_NE(text.find("VALID FILE"), std::string::npos);
    std::vector<bool> busy = sim_model_busy(SIM_CYCLES, SIM_RESETS);
    // Each cycle sets reset, waits 4 ns, checks the outputs and only then raises the clock, so it
    // sees the state left by earlier edges. The !== operator also counts unknown and undriven bits
    // as errors. The test buses carry a non-zero pattern, yet all port outputs must stay 0.
    std::ostringstream tb;
    tb << "`timescale 1ns/1ns\nmodule tb;\n reg clock = 0, reset = 0;\n wire busy, wren, rden, retain;\n"
       << " wire [15:0] dataout, addr;\n wire [8:0] quad;\n wire [1:0] err;\n integer errors = 0;\n"
       << " cal_sim dut(.clock(clock), .reset(reset), .busy(busy), .dprio_wren(wren), .dprio_rden(rden),"
       << " .dprio_dataout(dataout), .dprio_addr(addr), .quad_addr(quad), .retain_addr(retain), .cal_error(err),"
       << " .testbuses(8'hA5));\n"
       << " task cycle(input r, input b);\n  begin\n   reset = r; #4;\n"
       << "   if (busy !== b || {wren, rden, retain, dataout, addr, quad, err} !== 0) begin\n"
       << "    errors = errors + 1; $display(\"%0t busy %b expected %b\", $time, busy, b);\n   end\n"
       << "   clock = 1; #5 clock = 0; #1;\n  end\n endtask\n initial begin\n";
    for (int i = 0; i < SIM_CYCLES; ++i) {
        bool reset = false;
        for (int at : SIM_RESETS)
            reset = reset || at == i;
        tb << "  cycle(" << reset << ", " << busy[static_cast<size_t>(i)] << ");\n";
    }
    tb << "  if (errors == 0) $display(\"PASS\"); else $display(\"FAIL %0d\", errors);\n  $finish;\n end\nendmodule\n";
    auto run = hdl_testing::run_icarus({dir.write("tb.v", tb.str()), dir.file("cal_sim.v")}, "tb", dir.path());
    HDL_TESTING_SKIP_IF_MISSING(run);
    // A mismatch only prints a line and does not stop the simulator, so the PASS text is needed
    // besides a good exit.
    EXPECT_TRUE(run.ok && run.output.find("PASS") != std::string::npos) << run.output;
}

TEST(MrvCalSimulationModel, BusyFollowsTheReferenceAndThePortIsQuietInGhdl)
{
    hdl_testing::ScratchDir dir;
    std::string text = generated(dir, "cal_sim.vhd",
                                 "NUMBER_OF_CHANNELS=2,SIM_MODEL_MODE=TRUE,TZL_HDL_LANGUAGE=VHDL",
                                 {"clock", "reset", "busy", "dprio_wren", "dprio_rden", "dprio_dataout",
                                  "dprio_addr", "quad_addr", "retain_addr", "cal_error"});
    ASSERT_NE(text.find("VALID FILE"), std::string::npos);
    std::vector<bool> busy = sim_model_busy(SIM_CYCLES, SIM_RESETS);
    // The sequences go in as strings indexed from 1, so character i stands for clock i - 1 of the
    // vector. Both need exactly SIM_CYCLES characters to fit their declared range. The three
    // inputs tied to 0 in the port map are there because VHDL does not let an input without a
    // default stay open.
    std::ostringstream tb;
    tb << "library ieee;\nuse ieee.std_logic_1164.all;\nentity tb is\nend tb;\narchitecture sim of tb is\n"
       << " signal clock, reset, busy, wren, rden, retain : std_logic := '0';\n"
       << " signal dataout, addr : std_logic_vector(15 downto 0);\n signal quad : std_logic_vector(8 downto 0);\n"
       << " signal err : std_logic_vector(1 downto 0);\n"
       << " constant RESETS : string(1 to " << SIM_CYCLES << ") := \"";
    for (int i = 0; i < SIM_CYCLES; ++i) {
        bool reset = false;
        for (int at : SIM_RESETS)
            reset = reset || at == i;
        tb << (reset ? '1' : '0');
    }
    tb << "\";\n constant EXPECTED_BUSY : string(1 to " << SIM_CYCLES << ") := \"";
    for (bool b : busy)
        tb << (b ? '1' : '0');
    tb << "\";\nbegin\n"
       << " dut: entity work.cal_sim port map (clock => clock, reset => reset, busy => busy, dprio_wren => wren,"
       << " dprio_rden => rden, dprio_dataout => dataout, dprio_addr => addr, quad_addr => quad,"
       << " retain_addr => retain, cal_error => err, transceiver_init => '0', dprio_busy => '0',"
       << " dprio_datain => (others => '0'));\n"
       << " process\n  variable errors : integer := 0;\n  variable expected : std_logic;\n begin\n"
       << "  for i in 1 to " << SIM_CYCLES << " loop\n"
       << "   if RESETS(i) = '1' then reset <= '1'; else reset <= '0'; end if;\n"
       << "   if EXPECTED_BUSY(i) = '1' then expected := '1'; else expected := '0'; end if;\n   wait for 4 ns;\n"
       << "   if busy /= expected or wren /= '0' or rden /= '0' or retain /= '0' or dataout /= x\"0000\" or"
       << " addr /= x\"0000\" or quad /= \"000000000\" or err /= \"00\" then\n"
       << "    errors := errors + 1; report \"cycle \" & integer'image(i) & \" differs\";\n   end if;\n"
       << "   clock <= '1'; wait for 5 ns; clock <= '0'; wait for 1 ns;\n  end loop;\n"
       << "  if errors = 0 then report \"PASS\"; else report \"FAIL \" & integer'image(errors); end if;\n"
       << "  wait;\n end process;\nend sim;\n";
    hdl_testing::Tools tools;
    tools.vhdl_libraries = {
        {"morvane_pm", {std::string(SUITE_SOURCE_DIR) + "/outside/tzl_korvel/tests/models/morvane_pm_components.vhd"}}};
    // The generated design comes before the testbench because GHDL must have analysed the entity
    // in work before it is instantiated directly.
    auto run = hdl_testing::run_ghdl({dir.file("cal_sim.vhd"), dir.write("tb.vhd", tb.str())}, "tb", dir.path(), tools);
    HDL_TESTING_SKIP_IF_MISSING(run);
    EXPECT_TRUE(run.ok && run.output.find("PASS") != std::string::npos) << run.output;
}

}  // namespace test_mrv_cal
