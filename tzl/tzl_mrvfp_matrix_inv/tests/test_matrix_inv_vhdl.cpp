// The whole inverter written in VHDL and run in GHDL beside the same design
// written in Verilog and run in Icarus: the same inputs and control on the
// same clocks give the same words on the same clocks, and the inverse meets
// the bound of an inverse through the factorisation.
#include <unistd.h>

#include <future>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "hdl_testing.h"
#include "matrix_inv_top_testing.h"

namespace {

using namespace matrix_inv_top_testing;

// The VHDL twin of top_bench: the same stimulus on the same clocks and the
// same lines printed, each bit printed as 0, 1 or x (any other value) so
// that both traces read alike.
std::string vhdl_top_bench(int d, const std::vector<float> &first, const std::vector<float> &second, int idle)
{
    // Formats one matrix as a VHDL aggregate body, with a comma before each element but the first.
    // The line break comes before elements 5, 11, 17 and so on. The stream goes back to decimal
    // after each word, so hexadecimal covers only the literal's digits.
    auto words = [&](const std::vector<float> &m) {
        std::ostringstream text;
        for (int k = 0; k < d * d; ++k)
            text << (k ? ", " : "") << (k % 6 == 5 ? "\n    " : "") << "x\"" << std::hex << word_of(m[k])
                 << std::dec << "\"";
        return text.str();
    };
    // The stimulus changes load and datain just after the falling edge, 5 ns before the rising
    // edge that samples them. Three ticks pass around the first reset, so the first line reads "L
    // 3" and edge 3 takes the first word. run_until_done leaves its loop once done is anything but
    // '0', or after 200000 more ticks, then adds four ticks so that the last changes still get
    // printed. The closing wait stops the clock, and the bench then creates no more events.
    std::ostringstream tb;
    const int n = d * d;
    // The monitor samples at the rising edge and raises clock afterwards, so a printed number is
    // the index of that edge, counted from 0. A C line appears only when busy, done or outvalid
    // differs from the edge before; last starts as "xxx", so a design that powers up undefined
    // prints nothing until a bit settles. In hex, nibble 0 lands in character 8, and digits is
    // indexed from 1: bits 1010 give v = 10 and digits(11) = 'a'. One unknown bit turns its whole
    // digit into x.
    tb << "library ieee;\nuse ieee.std_logic_1164.all;\nuse std.textio.all;\n\nentity tb is\nend tb;\n\n"
       << "architecture bench of tb is\n"
       << "  type words is array (natural range <>) of std_logic_vector(31 downto 0);\n"
       << "  constant first : words(0 to " << n - 1 << ") := (" << words(first) << ");\n"
       << "  constant second : words(0 to " << n - 1 << ") := (" << words(second) << ");\n"
       << "  signal sysclk, load : std_logic := '0';\n  signal enable, reset : std_logic := '1';\n"
       << "  signal datain : std_logic_vector(31 downto 0) := (others => '0');\n"
       << "  signal busy, outvalid, done : std_logic;\n  signal dataout : std_logic_vector(31 downto 0);\n"
       << "  signal clock : natural := 0;\n"
       << "  function bit_of(b : std_logic) return character is\n  begin\n"
       << "    if b = '1' then return '1'; elsif b = '0' then return '0'; end if;\n    return 'x';\n"
       << "  end function;\n"
       << "  function hex(x : std_logic_vector(31 downto 0)) return string is\n"
       << "    constant digits : string(1 to 16) := \"0123456789abcdef\";\n"
       << "    variable text : string(1 to 8);\n    variable v : natural;\n    variable known : boolean;\n"
       << "  begin\n    for n in 0 to 7 loop\n      v := 0;\n      known := true;\n"
       << "      for b in 3 downto 0 loop\n        v := 2 * v;\n"
       << "        if x(4 * n + b) = '1' then v := v + 1; elsif x(4 * n + b) /= '0' then known := false; end if;\n"
       << "      end loop;\n      text(8 - n) := digits(v + 1);\n"
       << "      if not known then text(8 - n) := 'x'; end if;\n    end loop;\n    return text;\n"
       << "  end function;\n"
       << "begin\n"
       << "  dut : entity work.mi port map (sysclk => sysclk, enable => enable, reset => reset, load => load,\n"
       << "    datain => datain, busy => busy, dataout => dataout, outvalid => outvalid, done => done);\n"
       << "  monitor : process (sysclk)\n    variable l : line;\n"
       << "    variable last : string(1 to 3) := \"xxx\";\n    variable seen : string(1 to 3);\n  begin\n"
       << "    if rising_edge(sysclk) then\n"
       << "      seen := bit_of(busy) & bit_of(done) & bit_of(outvalid);\n"
       << "      if seen /= last then\n"
       << "        write(l, \"C \" & integer'image(clock) & \" \" & seen(1) & \" \" & seen(2) & \" \" & seen(3));\n"
       << "        writeline(output, l);\n      end if;\n      last := seen;\n"
       << "      if outvalid = '1' then\n"
       << "        write(l, \"O \" & integer'image(clock) & \" \" & hex(dataout));\n        writeline(output, l);\n"
       << "      end if;\n      clock <= clock + 1;\n    end if;\n  end process;\n"
       << "  stimulus : process\n    variable l : line;\n    variable waited : natural;\n"
       << "    procedure tick is\n    begin\n      wait for 5 ns; sysclk <= '1'; wait for 5 ns; sysclk <= '0';\n"
       << "    end procedure;\n"
       << "    procedure say(text : string) is\n    begin\n      write(l, text); writeline(output, l);\n"
       << "    end procedure;\n"
       << "    procedure run_until_done is\n    begin\n      waited := 0; tick;\n"
       << "      while done = '0' and waited < 200000 loop tick; waited := waited + 1; end loop;\n"
       << "      for k in 1 to 4 loop tick; end loop;\n    end procedure;\n"
       << "  begin\n"
       << "    tick; tick; reset <= '0'; tick;\n"
       << "    say(\"L \" & integer'image(clock));\n"
       << "    for k in first'range loop load <= '1'; datain <= first(k); tick; end loop;\n"
       << "    load <= '0'; datain <= (others => '0');\n    run_until_done;\n"
       << "    say(\"L \" & integer'image(clock));\n"
       << "    for k in second'range loop load <= '1'; datain <= second(k); tick; end loop;\n"
       << "    load <= '0'; datain <= (others => '0');\n    for k in 1 to " << idle << " loop tick; end loop;\n"
       << "    say(\"R\"); reset <= '1'; tick; tick; reset <= '0'; tick;\n"
       << "    say(\"L \" & integer'image(clock));\n"
       << "    for k in second'range loop load <= '1'; datain <= second(k); tick; end loop;\n"
       << "    load <= '0'; datain <= (others => '0');\n    run_until_done;\n"
       << "    wait;\n  end process;\nend bench;\n";
    return tb.str();
}

// The three inversions of one bench's trace, as read_trace splits them.
std::vector<RUN> runs_of(const std::string &output)
{
    // Starts false, so the expectation below holds only if read_trace reports the reset.
    bool reset_seen = false;
    std::vector<RUN> runs = read_trace(output, reset_seen);
    // A non-fatal check, because the fatal gtest macros need a function that returns void. The
    // caller still gets the runs and asserts their number itself.
    EXPECT_TRUE(reset_seen) << output.substr(0, 4000);
    return runs;
}

// One single-precision design, generated once in Verilog and once in VHDL,
// each in its own directory with the real compiler: GHDL sees the words
// that Icarus sees on the same clocks, and busy, done and outvalid change
// on the same clocks, through an inversion, a load after done and an
// inversion after a reset.
TEST_F(MatrixInvTop, VhdlDesignInGhdlGivesTheVerilogWordsOnTheSameClocks)
{
    use_real_compiler();
    // With 8 rows the generator takes the path that compiles kernels, not the fixed cores of 4 and
    // 6, and each matrix has 64 words.
    const DESIGN c{"eight", 8, 2, "Korvel V"};
    // The fixed seed gives the same two matrices on every run. Both benches are built from these
    // vectors, so any difference between the traces comes from the designs or the simulators.
    std::mt19937_64 rng(87);
    const std::vector<float> first = random_spd(c.d, rng), second = random_spd(c.d, rng);
    // Clocks between the end of the second load and the reset. They must be too few for the
    // inversion to deliver a word, since the middle run is expected to have none.
    const int idle = 400;

    // Icarus runs the Verilog design while the VHDL one is generated and
    // run in GHDL.
    hdl_testing::ScratchDir verilog_dir;
    // The generator writes its kernels to the current working directory, so each language needs
    // its own directory as the current one before it is generated.
    ASSERT_EQ(chdir(verilog_dir.path().c_str()), 0);
    std::vector<std::string> messages;
    std::string text;
    std::vector<std::string> design = generate_verilog(c, verilog_dir, messages, text);
    ASSERT_NE(text.find("VALID FILE"), std::string::npos) << text.substr(0, 2000);
    design.push_back(verilog_dir.file("mi.v"));
    for (const std::string &model : primitive_models::verilog_files())
        design.push_back(model);
    design.push_back(verilog_dir.write("tb.v", top_bench(c.d, first, second, idle)));
    // The task holds its own copies of the file list and path, because design is reassigned below
    // and the working directory changes while Icarus runs. The future is declared after
    // verilog_dir and so is destroyed first. Its destructor waits for the task, so an early return
    // from a failed assertion cannot destroy the directory object under a running simulation.
    std::future<hdl_testing::ToolResult> icarus =
        std::async(std::launch::async, [design, path = verilog_dir.path()] {
            return hdl_testing::run_icarus(design, "tb", path);
        });

    hdl_testing::ScratchDir dir;
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    TZL_MRVFP_MATRIX_INV gen;
    text = generate_top(gen, dir, "mi.vhd", design_parameters(c), kTopPorts);
    ASSERT_NE(text.find("VALID FILE"), std::string::npos) << text.substr(0, 2000);
    messages = messages_of(gen);
    // The streamed messages[0] is evaluated only when the expectation fails, so an empty vector is
    // never indexed.
    EXPECT_TRUE(messages.empty()) << messages[0];
    // The compile cycle leaves its work in this directory; no .c file and no .out report may
    // remain once generation ends.
    EXPECT_TRUE(files_with(dir.path(), ".c").empty());
    EXPECT_TRUE(files_with(dir.path(), ".out").empty());
    // The core library first: the kernels and the design instantiate it.
    design = {dir.file("mrvfp_matrix_1st_core.vhd")};
    // The core library and mi.vhd are skipped because their places are fixed: the library comes
    // first and the top after the kernels it instantiates. The bench follows last, since "entity
    // work.mi" needs that entity already analysed.
    for (const std::string &f : files_with(dir.path(), ".vhd"))
        if (f != design[0] && f != dir.file("mi.vhd"))
            design.push_back(f);
    EXPECT_EQ(design.size(), 9u) << "the core library, four kernels and their wrappers";
    design.push_back(dir.file("mi.vhd"));
    design.push_back(dir.write("tb.vhd", vhdl_top_bench(c.d, first, second, idle)));
    hdl_testing::Tools tools;
    // Lets GHDL accept the non-standard Synopsys packages in library ieee.
    tools.ghdl_flags = {"-fsynopsys"};
    tools.vhdl_libraries = primitive_models::vhdl_libraries();
    const hdl_testing::ToolResult ghdl = hdl_testing::run_ghdl(design, "tb", dir.path(), tools);
    const hdl_testing::ToolResult sim = icarus.get();
    // Goes back to the fixture's directory before the skips and assertions, any of which can end
    // the test early.
    ASSERT_EQ(chdir(m_dir.path().c_str()), 0);
    HDL_TESTING_SKIP_IF_MISSING(sim);
    ASSERT_TRUE(sim.ok) << sim.output.substr(0, 4000);
    HDL_TESTING_SKIP_IF_MISSING(ghdl);
    ASSERT_TRUE(ghdl.ok) << ghdl.output.substr(0, 4000);
    const std::vector<RUN> verilog = runs_of(sim.output);
    const std::vector<RUN> vhdl = runs_of(ghdl.output);
    // Fatal, because the code below indexes runs 0 to 2 of both traces.
    ASSERT_EQ(verilog.size(), 3u) << sim.output.substr(0, 4000);
    ASSERT_EQ(vhdl.size(), 3u) << ghdl.output.substr(0, 4000);

    const char *names[] = {"first matrix", "load after done", "second matrix after the reset"};
    for (size_t r = 0; r < vhdl.size(); ++r) {
        SCOPED_TRACE(names[r]);
        EXPECT_EQ(vhdl[r].load, verilog[r].load);
        EXPECT_EQ(vhdl[r].clocks, verilog[r].clocks);
        EXPECT_EQ(vhdl[r].words, verilog[r].words);
        // Fatal, because the loop reads both change lists with one index.
        ASSERT_EQ(vhdl[r].changes.size(), verilog[r].changes.size());
        for (size_t k = 0; k < vhdl[r].changes.size(); ++k) {
            const RUN::CHANGE &h = vhdl[r].changes[k], &v = verilog[r].changes[k];
            EXPECT_TRUE(h.clock == v.clock && h.busy == v.busy && h.done == v.done && h.outvalid == v.outvalid)
                << "change " << k << ": GHDL at clock " << h.clock << " " << h.busy << h.done << h.outvalid
                << ", Icarus at clock " << v.clock << " " << v.busy << v.done << v.outvalid;
        }
    }
    {
        SCOPED_TRACE("GHDL, first matrix");
        // Only the GHDL words are checked against the matrix. The Icarus words were compared with
        // them for equality above, so the bound covers both.
        check_inversion(vhdl[0], c.d, first);
    }
    EXPECT_TRUE(vhdl[1].words.empty());
    {
        SCOPED_TRACE("GHDL, second matrix after the reset");
        check_inversion(vhdl[2], c.d, second);
    }
}

}  // namespace
