/*
 * Runs a generated module and the software model through the same random input and turns the
 * model's answers into the expected values of a simulator testbench. The model is advanced
 * completely before the simulator starts, and its chain, state and counters carry over from one
 * phase to the next, so the calls on it must stay in the order in which the testbench replays
 * them. Stimulus and expectations travel as strings of 0 and 1, top bit first, through files in
 * the scratch directory. The verdict comes back as a word in the simulator's output.
 */
#include "flow_bench.h"

#include <sstream>
#include <vector>

#include "cell_model_files.h"

namespace {

// Ends every entry with a newline, the last one too, so that $readmemb finds one memory word per
// line.
std::string lines(const std::vector<std::string> &all)
{
    std::string text;
    for (const std::string &l : all)
        text += l + "\n";
    return text;
}

// The two lists run in parallel: entry t of expected holds the outputs that belong to entry t of
// stimulus.
struct PHASE {
    std::vector<std::string> stimulus;  // reset, start_acq, condition_met from its top bit
    std::vector<std::string> expected;
};

// Advances the model by the given number of cycles and records both sides. The number and order of
// the rng draws decide the whole run for a given seed, so an added or moved draw changes every
// later value.
PHASE acquire(FLOW_MODEL &model, std::mt19937 &rng, int cycles, bool with_reset)
{
    PHASE phase;
    int width = model.condition_width();
    for (int t = 0; t < cycles; ++t) {
        // With resets wanted, cycle 0 has one for certain and later cycles about one in 30. The
        // short circuit draws nothing from rng at cycle 0 or when resets are not wanted.
        bool reset = with_reset && (t == 0 || rng() % 30 == 0);
        // High in about three cycles of four, so that the flow leaves its idle state soon but also
        // sees cycles without a start.
        bool start = (rng() & 3u) != 0;
        BITS condition(static_cast<size_t>(width));
        std::string line = std::string(1, reset ? '1' : '0') + (start ? '1' : '0');
        // Counts down because the leftmost character is the top bit, while condition[i] stays bit
        // i for the model. A width of 4 with only bit 0 set gives the characters 0001 after the
        // two control bits.
        for (int i = width - 1; i >= 0; --i) {
            condition[static_cast<size_t>(i)] = (rng() & 1u) != 0;
            line += condition[static_cast<size_t>(i)] ? '1' : '0';
        }
        phase.stimulus.push_back(line);
        // The model returns the outputs as they stand before the clock edge, with a reset already
        // in effect. The testbench therefore compares after driving the inputs and before raising
        // acq_clk.
        phase.expected.push_back(model.step(reset, start, condition).text());
    }
    return phase;
}

}  // namespace

FLOW_BENCH_RESULT run_flow_bench(SCI_FLOW_CONTROL_STATE_MACHINE &root, const std::string &bitstream,
                                 const std::string &module_file, const std::string &top,
                                 const hdl_testing::ScratchDir &dir, std::mt19937 &rng, int cycles, bool vhdl)
{
    FLOW_BENCH_RESULT result;
    FLOW_MODEL model(root, bitstream);
    int length = model.chain_length();

    // Junk shifted in before the reset, so that the reset has work to do.
    std::vector<std::string> junk;
    // Two bits more than the chain is long, so each position is overwritten, and the memory and
    // its file are not empty even when the chain has length 0.
    for (int j = 0; j < length + 2; ++j) {
        bool bit = (rng() & 1u) != 0;
        junk.push_back(bit ? "1" : "0");
        model.shift(bit);
    }
    // The reset of the first cycle clears the junk from the chain, so this phase runs on the
    // default settings.
    PHASE before = acquire(model, rng, cycles, true);
    // Settings: 2 L bits (at least 4), of which the last L stay.
    int count = length > 2 ? 2 * length : 4;
    std::vector<std::string> shift_in, shift_out;
    // The reset phase left the chain at zero, so the first L bits that come out are 0 and the next
    // L are the first L that went in. With L = 3 there are six shifts: three zeros come out, then
    // input bits 0 to 2, while bits 3 to 5 stay as the settings.
    for (int j = 0; j < count; ++j) {
        bool bit = (rng() & 1u) != 0;
        shift_in.push_back(bit ? "1" : "0");
        shift_out.push_back(model.shift(bit) ? "1" : "0");
    }
    // Runs without a reset, which would clear the settings just shifted in. State, counters and
    // flags go on from where the first phase left them, in the model as in the module.
    PHASE after = acquire(model, rng, cycles, false);

    int cw = model.condition_width();
    // The width is taken from the first expected line, so cycles must be at least 1.
    int ow = static_cast<int>(before.expected.front().size());
    // The positions in this array are used as files[0] to files[6] in the $readmemb calls below,
    // so the order here must match them.
    std::string files[] = {dir.write("junk.txt", lines(junk)),           dir.write("stim_a.txt", lines(before.stimulus)),
                           dir.write("exp_a.txt", lines(before.expected)), dir.write("shift_in.txt", lines(shift_in)),
                           dir.write("shift_out.txt", lines(shift_out)), dir.write("stim_b.txt", lines(after.stimulus)),
                           dir.write("exp_b.txt", lines(after.expected))};
    std::ostringstream tb;
    // The order of the signals in observed must be that of FLOW_OUTPUTS::text(). The comparison
    // uses !==, so an unknown or floating output counts as an error instead of passing. Reset is
    // taken low before the second shift, because the last cycle of the first phase may have left
    // it high. config_in returns to 0 after shifting, since an empty chain passes it straight to
    // config_out, where the model expects 0 during cycles.
    tb << "`timescale 1ns/1ns\nmodule tb;\n"
       << " reg acq_clk = 0, reset = 0, start_acq = 0, config_clk = 0, config_enable = 0, config_in = 0;\n"
       << " reg [" << cw - 1 << ":0] condition_met = 0;\n"
       << " wire config_out, final_trigger, segment_trigger, use_post_fill_count, start_store, stop_store;\n"
       << " wire [" << model.post_fill_width() - 1 << ":0] post_fill_count;\n"
       << " wire [" << model.state_count() - 1 << ":0] current_state;\n"
       << " wire [" << model.resource_width() - 1 << ":0] current_resource_value;\n"
       << " wire [" << ow - 1 << ":0] observed = {config_out, current_resource_value, current_state, post_fill_count,"
       << " use_post_fill_count, final_trigger, segment_trigger, start_store, stop_store};\n"
       << " reg [" << cw + 1 << ":0] stim_a [0:" << cycles - 1 << "], stim_b [0:" << cycles - 1 << "];\n"
       << " reg [" << ow - 1 << ":0] exp_a [0:" << cycles - 1 << "], exp_b [0:" << cycles - 1 << "];\n"
       << " reg junk [0:" << junk.size() - 1 << "];\n reg shift_in [0:" << count - 1 << "], shift_out [0:"
       << count - 1 << "];\n integer i, errors = 0;\n"
       << " " << top << " dut(.acq_clk(acq_clk), .reset(reset), .start_acq(start_acq), .condition_met(condition_met),"
       << " .start_store(start_store), .stop_store(stop_store), .segment_trigger(segment_trigger),"
       << " .final_trigger(final_trigger), .use_post_fill_count(use_post_fill_count),"
       << " .post_fill_count(post_fill_count), .current_state(current_state), .config_clk(config_clk),"
       << " .config_enable(config_enable), .config_in(config_in),"
       << " .current_resource_value(current_resource_value), .config_out(config_out));\n"
       << " task cycle(input [" << cw + 1 << ":0] s, input [" << ow - 1 << ":0] e, input integer phase);\n"
       << "  begin {reset, start_acq, condition_met} = s; #4;\n"
       << "   if (observed !== e) begin errors = errors + 1;\n"
       << "    if (errors < 8) $display(\"phase %0d cycle %0d: %b expected %b\", phase, i, observed, e); end\n"
       << "   acq_clk = 1; #5 acq_clk = 0; #1; end\n endtask\n"
       << " initial begin\n"
       << "  $readmemb(\"" << files[0] << "\", junk);\n  $readmemb(\"" << files[1] << "\", stim_a);\n"
       << "  $readmemb(\"" << files[2] << "\", exp_a);\n  $readmemb(\"" << files[3] << "\", shift_in);\n"
       << "  $readmemb(\"" << files[4] << "\", shift_out);\n  $readmemb(\"" << files[5] << "\", stim_b);\n"
       << "  $readmemb(\"" << files[6] << "\", exp_b);\n"
       << "  config_enable = 1;\n"
       << "  for (i = 0; i < " << junk.size() << "; i = i + 1) begin config_in = junk[i]; #2 config_clk = 1;"
       << " #2 config_clk = 0; #1; end\n"
       << "  config_enable = 0; config_in = 0;\n"
       << "  for (i = 0; i < " << cycles << "; i = i + 1) cycle(stim_a[i], exp_a[i], 1);\n"
       << "  reset = 0; config_enable = 1;\n"
       << "  for (i = 0; i < " << count << "; i = i + 1) begin config_in = shift_in[i]; #1;\n"
       << "   if (config_out !== shift_out[i]) begin errors = errors + 1;\n"
       << "    if (errors < 8) $display(\"shift %0d: config_out %b expected %b\", i, config_out, shift_out[i]); end\n"
       << "   #1 config_clk = 1; #2 config_clk = 0; #1; end\n"
       << "  config_enable = 0; config_in = 0;\n"
       << "  for (i = 0; i < " << cycles << "; i = i + 1) cycle(stim_b[i], exp_b[i], 2);\n"
       << "  if (errors == 0) $display(\"PASS\"); else $display(\"FAIL %0d\", errors);\n  $finish;\n end\nendmodule\n";
    // The VHDL testbench reads a single script in place of the seven files; the order of the four
    // loops below is the order in which the phases run.
    if (vhdl) {
        // One command a line: J junk bit, C stimulus expected, S bit expected.
        std::string script;
        for (const std::string &j : junk)
            script += "J " + j + "\n";
        for (size_t t = 0; t < before.stimulus.size(); ++t)
            script += "C " + before.stimulus[t] + " " + before.expected[t] + "\n";
        for (size_t j = 0; j < shift_in.size(); ++j)
            script += "S " + shift_in[j] + " " + shift_out[j] + "\n";
        for (size_t t = 0; t < after.stimulus.size(); ++t)
            script += "C " + after.stimulus[t] + " " + after.expected[t] + "\n";
        std::string script_file = dir.write("script.txt", script);
        // Declares a signal that starts at zero; a width of 1 gives 0 downto 0, still a vector, as
        // the port needs.
        auto vector = [](const char *name, int width) {
            return std::string("\tsignal ") + name + " : std_logic_vector(" + std::to_string(width - 1) +
                   " downto 0) := (others => '0');\n";
        };
        // Delays and signal order follow the Verilog testbench. The end of a J or S command takes
        // config_enable low, but a following J or S command sets it high again before time moves
        // on, so no gap appears within a run of shifts. The function bits puts the leftmost
        // character at the highest index. The closing wait stops the process, and with no events
        // left the simulation ends.
        std::ostringstream vt;
        vt << "library ieee;\nuse ieee.std_logic_1164.all;\nuse std.textio.all;\nentity tb is\nend tb;\n"
           << "architecture sim of tb is\n"
           << "\tsignal acq_clk, reset, start_acq, config_clk, config_enable, config_in : std_logic := '0';\n"
           << "\tsignal config_out, final_trigger, segment_trigger, use_post_fill_count, start_store, stop_store"
           << " : std_logic;\n"
           << vector("condition_met", cw) << vector("post_fill_count", model.post_fill_width())
           << vector("current_state", model.state_count())
           << vector("current_resource_value", model.resource_width())
           << "\tfunction bits(s : string) return std_logic_vector is\n"
           << "\t\tvariable v : std_logic_vector(s'length - 1 downto 0);\n\tbegin\n"
           << "\t\tfor i in 0 to s'length - 1 loop\n"
           << "\t\t\tif s(s'low + i) = '1' then v(s'length - 1 - i) := '1'; else v(s'length - 1 - i) := '0'; end if;\n"
           << "\t\tend loop;\n\t\treturn v;\n\tend function;\n"
           << "begin\n\tdut : entity work." << top << " port map (acq_clk => acq_clk, reset => reset,"
           << " start_acq => start_acq, condition_met => condition_met, start_store => start_store,"
           << " stop_store => stop_store, segment_trigger => segment_trigger, final_trigger => final_trigger,"
           << " use_post_fill_count => use_post_fill_count, post_fill_count => post_fill_count,"
           << " current_state => current_state, config_clk => config_clk, config_enable => config_enable,"
           << " config_in => config_in, current_resource_value => current_resource_value,"
           << " config_out => config_out);\n"
           << "\tprocess\n\t\tfile f : text open read_mode is \"" << script_file << "\";\n"
           << "\t\tvariable l : line;\n\t\tvariable kind, blank : character;\n"
           << "\t\tvariable stim : string(1 to " << cw + 2 << ");\n"
           << "\t\tvariable expect : string(1 to " << ow << ");\n\t\tvariable bit, shifted : string(1 to 1);\n"
           << "\t\tvariable s : std_logic_vector(" << cw + 1 << " downto 0);\n"
           << "\t\tvariable errors : integer := 0;\n\tbegin\n"
           << "\t\twhile not endfile(f) loop\n\t\t\treadline(f, l);\n\t\t\tread(l, kind);\n\t\t\tread(l, blank);\n"
           << "\t\t\tif kind = 'J' then\n\t\t\t\tread(l, bit);\n"
           << "\t\t\t\tconfig_enable <= '1'; config_in <= bits(bit)(0); wait for 2 ns;\n"
           << "\t\t\t\tconfig_clk <= '1'; wait for 2 ns; config_clk <= '0'; wait for 1 ns;\n"
           << "\t\t\t\tconfig_enable <= '0'; config_in <= '0';\n"
           << "\t\t\telsif kind = 'S' then\n\t\t\t\tread(l, bit); read(l, blank); read(l, shifted);\n"
           << "\t\t\t\treset <= '0'; config_enable <= '1'; config_in <= bits(bit)(0); wait for 1 ns;\n"
           << "\t\t\t\tif config_out /= bits(shifted)(0) then errors := errors + 1;\n"
           << "\t\t\t\t\treport \"shift: config_out wrong\"; end if;\n"
           << "\t\t\t\twait for 1 ns; config_clk <= '1'; wait for 2 ns; config_clk <= '0'; wait for 1 ns;\n"
           << "\t\t\t\tconfig_enable <= '0'; config_in <= '0';\n"
           << "\t\t\telse\n\t\t\t\tread(l, stim); read(l, blank); read(l, expect);\n"
           << "\t\t\t\ts := bits(stim);\n\t\t\t\treset <= s(" << cw + 1 << "); start_acq <= s(" << cw
           << ");\n\t\t\t\tcondition_met <= s(" << cw - 1 << " downto 0);\n\t\t\t\twait for 4 ns;\n"
           << "\t\t\t\tif (config_out & current_resource_value & current_state & post_fill_count &"
           << " use_post_fill_count & final_trigger & segment_trigger & start_store & stop_store) /= bits(expect)"
           << " then\n\t\t\t\t\terrors := errors + 1;\n"
           << "\t\t\t\t\tif errors < 8 then report \"cycle: outputs differ from \" & expect; end if;\n"
           << "\t\t\t\tend if;\n"
           << "\t\t\t\tacq_clk <= '1'; wait for 5 ns; acq_clk <= '0'; wait for 1 ns;\n\t\t\tend if;\n"
           << "\t\tend loop;\n"
           << "\t\tif errors = 0 then report \"PASS\"; else report \"FAIL \" & integer'image(errors); end if;\n"
           << "\t\twait;\n\tend process;\nend sim;\n";
        hdl_testing::Tools tools;
        tools.vhdl_libraries = cell_libraries();
        // The testbench instantiates the entity from work directly, and VHDL wants such an entity
        // analysed first, so the module file stands before it.
        result.run = hdl_testing::run_ghdl({module_file, dir.write("tb.vhd", vt.str())}, "tb", dir.path(), tools);
    } else {
        std::vector<std::string> sources = {dir.write("tb.v", tb.str()), module_file};
        for (const std::string &model_file : cell_models())
            sources.push_back(model_file);
        result.run = hdl_testing::run_icarus(sources, "tb", dir.path());
    }
    // Both words are checked, so a simulation that stops before its verdict does not pass, and
    // neither does one that printed FAIL.
    result.passed = result.run.ok && result.run.output.find("PASS") != std::string::npos &&
                    result.run.output.find("FAIL") == std::string::npos;
    return result;
}
