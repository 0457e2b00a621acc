// Both circuits simulated with the flash block and counter cell models:
// reads at exactly the cycles of the state sequence, held and waiting
// requests, writes and erases with the busy wait, conflicting requests, a
// busy that never ends; one read and one write in GHDL; Verilator's lint
// and a structural check of the nets.
#include <cstdio>
#include <cstdlib>
#include <map>

#include <gtest/gtest.h>

#include "counter_support.h"
#include "parallel_support.h"

namespace {

const int TIME = 1600000;  // program and erase time, ns

// What one configuration needs for its bench: the content file, one address in each half of the
// address range, and the values that reads of them must give before anything is written.
struct SCENARIO {
    PARALLEL_CONFIG config;
    std::string file;  // content file
    // All data bits set, which is also what an erased word reads as.
    unsigned mask;
    int a1, a2;        // addresses in sector 0 and sector 1
    unsigned e1, e2;   // what reads of them return
};

// The fixture read back through a circuit: the file's words (16 bits wide,
// 8 for data widths up to 8) left-aligned in the flash, the top WIDTH_DATA
// bits on dataout.
unsigned expected_read(int a, int data_width)
{
    // The width has to follow the rule for files named .hex, since scenario() writes content.hex.
    int file_width = data_width > 8 ? 16 : 8;
    unsigned flash = (fixture_word(a, file_width) << (16 - file_width)) | ((1u << (16 - file_width)) - 1u);
    // For 5 data bits the file has bytes: the byte moves up by 8, the low byte is filled with
    // ones, and the shift by 11 leaves the top five bits of the byte. For 12 data bits the word is
    // 16 bits wide and the shift by 4 drops its lowest four.
    return flash >> (16 - data_width);
}

SCENARIO scenario(const PARALLEL_CONFIG &c, const hdl_testing::ScratchDir &dir)
{
    SCENARIO s;
    s.config = c;
    s.file = write_fixture(dir, "content.hex", c.address_width, c.data_width > 8 ? 16 : 8);
    s.mask = (1u << c.data_width) - 1u;
    // The top address bit selects the sector. The masks keep both addresses in range for narrow
    // configurations: three address bits give half = 4, a1 = 5 & 3 = 1 and a2 = 4 | 3 = 7, while
    // nine bits give 5 and 259.
    int half = 1 << (c.address_width - 1);
    s.a1 = 5 & (half - 1);
    s.a2 = half | (3 & (half - 1));
    s.e1 = expected_read(s.a1, c.data_width);
    s.e2 = expected_read(s.a2, c.data_width);
    return s;
}

// The literal has no size, so Verilog extends dataout with zeros when comparing; v must therefore
// have no bit set above the data width.
std::string hex(unsigned v) { return "'h" + ([v] { char b[16]; snprintf(b, sizeof b, "%x", v); return std::string(b); })(); }

// Reads of both sectors, a held request that repeats, a request that waits
// for bgpbusy.
std::string read_body(const SCENARIO &s, const std::string &ufm)
{
    // Returns only the statements of the bench. The tasks, the counters took, k, arclks and
    // failures, and the dut instance have to be declared by the bench that run_parallel_bench puts
    // around them.
    std::string a1 = std::to_string(s.a1), a2 = std::to_string(s.a2);
    // A read takes 29 edges. In the held case k starts at 1 because the edge that began the repeat
    // has already passed; releasing nread during the repeat must let it finish and start no third.
    // In the busy case one edge takes the request, 28 more must leave nbusy low, and the next one
    // ends the read. Inputs change on the falling edge, away from the rising edges that next_edge
    // counts, and !== makes an unknown value fail as well.
    return "\t\texpect_read(" + a1 + ", " + hex(s.e1) + ");\n"
           "\t\texpect_read(" + a2 + ", " + hex(s.e2) + ");\n"
           // Held: the next read is taken at once and repeats the word.
           "\t\toperate(0, " + a2 + ", 0, 1);\n"
           "\t\tif (took !== 29 || dataout !== " + hex(s.e2) + ") begin $display(\"FAIL held read\"); failures = failures + 1; end\n"
           "\t\tnext_edge;\n"
           "\t\tif (nbusy !== 1'b0 || data_valid !== 1'b0) begin $display(\"FAIL held request did not repeat\"); failures = failures + 1; end\n"
           "\t\t@(negedge osc) nread = 1;\n"
           "\t\tk = 1; while (nbusy !== 1'b1 && k < 100) begin next_edge; k = k + 1; end\n"
           "\t\tif (k !== 29 || data_valid !== 1'b1 || dataout !== " + hex(s.e2) + ") begin $display(\"FAIL repeated read took %0d\", k); failures = failures + 1; end\n"
           "\t\tnext_edge;\n"
           "\t\tif (nbusy !== 1'b1) begin $display(\"FAIL released request repeated\"); failures = failures + 1; end\n"
           // bgpbusy: nbusy low, nothing starts; the request is taken at the
           // first edge after it falls.
           "\t\t@(negedge osc) begin dut." + ufm + ".bgp_hold = 1; addr = " + a1 + "; nread = 0; end\n"
           "\t\tk = arclks;\n"
           "\t\trepeat (6) begin next_edge; if (nbusy !== 1'b0) begin $display(\"FAIL nbusy high during bgpbusy\"); failures = failures + 1; end end\n"
           "\t\tif (arclks !== k) begin $display(\"FAIL address clocked during bgpbusy\"); failures = failures + 1; end\n"
           "\t\t@(negedge osc) dut." + ufm + ".bgp_hold = 0;\n"
           "\t\tnext_edge;\n"
           "\t\t@(negedge osc) nread = 1;\n"
           "\t\trepeat (28) next_edge;\n"
           "\t\tif (nbusy !== 1'b0 || data_valid !== 1'b0) begin $display(\"FAIL waiting read ended early\"); failures = failures + 1; end\n"
           "\t\tnext_edge;\n"
           "\t\tif (nbusy !== 1'b1 || data_valid !== 1'b1 || dataout !== " + hex(s.e1) + ") begin $display(\"FAIL waiting read\"); failures = failures + 1; end\n";
}

// Erase of sector 0 (sector 1 kept), writes, and two requests at once.
std::string write_body(const SCENARIO &s)
{
    // The steps build on each other. Sector 0 is erased first, so a1 reads as all ones, while a2
    // in sector 1 must keep its fixture word. Two writes without an erase between them then show
    // that programming only clears bits.
    std::string a1 = std::to_string(s.a1), a2 = std::to_string(s.a2), t = std::to_string(TIME);
    // With 16 data bits the second write leaves A5A5 & 3C3C = 2424; with 3 bits the values are 5
    // and 4, leaving 4.
    unsigned d = 0xA5A5u & s.mask, d2 = 0x3C3Cu & s.mask;
    // In the conflict part k keeps the address clock count from before the first pair of requests,
    // and both later comparisons use it. Forty edges are more than the 29 of a read, so a read
    // that started would show. The last read checks that a single request is served again and that
    // the word has not changed.
    return "\t\texpect_wait(2, " + a1 + ", 0, " + t + ");\n"
           "\t\texpect_read(" + a1 + ", " + hex(s.mask) + ");\n"
           "\t\texpect_read(" + a2 + ", " + hex(s.e2) + ");\n"
           "\t\texpect_wait(1, " + a1 + ", " + hex(d) + ", " + t + ");\n"
           "\t\texpect_read(" + a1 + ", " + hex(d) + ");\n"
           "\t\texpect_wait(1, " + a1 + ", " + hex(d2) + ", " + t + ");\n"
           "\t\texpect_read(" + a1 + ", " + hex(d & d2) + ");\n"
           "\t\t@(negedge osc) begin nread = 0; nwrite = 0; end\n"
           "\t\tk = arclks;\n"
           "\t\trepeat (40) begin next_edge; if (nbusy !== 1'b1) begin $display(\"FAIL two requests started\"); failures = failures + 1; end end\n"
           "\t\tif (arclks !== k) begin $display(\"FAIL address clocked for two requests\"); failures = failures + 1; end\n"
           "\t\t@(negedge osc) begin nread = 1; nerase = 0; end\n"
           "\t\trepeat (40) begin next_edge; if (nbusy !== 1'b1) begin $display(\"FAIL write and erase started\"); failures = failures + 1; end end\n"
           "\t\t@(negedge osc) nread = 0;\n"
           "\t\trepeat (40) begin next_edge; if (nbusy !== 1'b1) begin $display(\"FAIL three requests started\"); failures = failures + 1; end end\n"
           "\t\tif (arclks !== k) begin $display(\"FAIL address clocked for conflicting requests\"); failures = failures + 1; end\n"
           "\t\t@(negedge osc) begin nread = 1; nwrite = 1; nerase = 1; end\n"
           "\t\texpect_read(" + a1 + ", " + hex(d & d2) + ");\n";
}

class ParallelHdl : public ::testing::TestWithParam<PARALLEL_CONFIG> {
protected:
    void TearDown() override
    {
        NBL_MSG_HANDLER::reset_error_count();
        // The output language is a static member, so it is put back together with the error count
        // before another test generates its file.
        NBL_ELEMENT::m_language = 0;
    }
};

TEST_P(ParallelHdl, OperationsRunCycleByCycleInIcarus)
{
    const PARALLEL_CONFIG &c = GetParam();
    hdl_testing::ScratchDir dir;
    // Must run before the generator, because it writes the content file named in LPM_FILE.
    SCENARIO s = scenario(c, dir);
    TZL_MRVUFM_PARALLEL gen;
    std::string file = config_name(c) + ".v";
    // The erase time is cut to the shortest accepted value. The default of 500000000 ns would make
    // the simulated erase over 300 times as long.
    std::string text = generate_top(gen, dir, file, parallel_parameters(c, "LPM_FILE=" + s.file + ",ERASE_TIME=" + std::to_string(TIME)), parallel_ports(c.read_write));
    ASSERT_EQ(gen.generator_result(), 0) << text;
    std::string ufm = ufm_flash_instance(text);
    // The bench reaches into the flash model by this instance name, as in dut.name.bgp_hold; with
    // an empty name it would not compile.
    ASSERT_FALSE(ufm.empty()) << text;
    // The reads have to come first: they expect the fixture word at a1, which the erase in
    // write_body destroys.
    std::string body = read_body(s, ufm) + (c.read_write ? write_body(s) : std::string());
    auto result = run_parallel_bench(c, dir.file(file), ufm, body, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(bench_passed(result));

    hdl_testing::LintOptions options;
    options.top = config_name(c);
    // The flash block's model waits on delays; the lint sees its ports only.
    std::vector<std::string> sources = cell_models();
    // The ports-only cell stands in for the simulation model just for the lint; the bench before
    // it ran with the behaviour.
    sources.push_back(dir.write("dovraii_ufm_ports.v", UFM_CELL_PORTS));
    sources.push_back(dir.file(file));
    auto lint = hdl_testing::lint_verilog(sources, options, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(lint);
    EXPECT_TRUE(lint.errors.empty()) << lint.output;
}

// Both sides of the 8-bit limit between byte and word content files are covered for each circuit,
// along with the smallest and largest address widths, 3 and 9.
INSTANTIATE_TEST_SUITE_P(Widths, ParallelHdl,
                         ::testing::Values(PARALLEL_CONFIG{false, 9, 16}, PARALLEL_CONFIG{false, 7, 8},
                                           PARALLEL_CONFIG{false, 3, 5}, PARALLEL_CONFIG{false, 8, 13},
                                           PARALLEL_CONFIG{true, 9, 16}, PARALLEL_CONFIG{true, 7, 8},
                                           PARALLEL_CONFIG{true, 3, 3}, PARALLEL_CONFIG{true, 9, 9},
                                           PARALLEL_CONFIG{true, 5, 12}),
                         [](const ::testing::TestParamInfo<PARALLEL_CONFIG> &info) { return config_name(info.param); });

// A flash block that stays busy (the longest program time) holds the write
// in state 17 with nbusy low.
TEST(ParallelHdlTest, BusyThatNeverFallsKeepsNbusyLow)
{
    PARALLEL_CONFIG c{true, 9, 16};
    hdl_testing::ScratchDir dir;
    SCENARIO s = scenario(c, dir);
    TZL_MRVUFM_PARALLEL gen;
    std::string file = config_name(c) + ".v";
    // 100000000 is the largest program time that is accepted unchanged; one more would fall back
    // to the short default and the write would end.
    std::string text = generate_top(gen, dir, file, parallel_parameters(c, "LPM_FILE=" + s.file + ",PROGRAM_TIME=100000000"),
                                    parallel_ports(true));
    // Done before the assertion because a plain TEST has no TearDown to do it after an early
    // return.
    NBL_MSG_HANDLER::reset_error_count();
    ASSERT_EQ(gen.generator_result(), 0) << text;
    std::string ufm = ufm_flash_instance(text);
    // The write has to run into the bench's edge limit, and the state bits, read from q4 down to
    // q0, must be 10001, which is 17. Checking busy in the flash model as well shows that the
    // circuit is waiting for the block and is not stuck for another reason.
    std::string body =
        "\t\toperate(1, " + std::to_string(s.a1) + ", 'h1234, 0);\n"
        "\t\tif (took !== LIMIT || nbusy !== 1'b0 || {dut.q4, dut.q3, dut.q2, dut.q1, dut.q0} !== 5'd17 || dut." + ufm +
        ".busy !== 1'b1)\n"
        "\t\t\tbegin $display(\"FAIL write ended without busy falling (%0d edges)\", took); failures = failures + 1; end\n";
    auto result = run_parallel_bench(c, dir.file(file), ufm, body, dir.path());
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(bench_passed(result));
}

// A read of the fixture, a write over it (programming clears bits only) and
// the read back, in the VHDL of the read/write circuit.
const char *const VHDL_BENCH = R"(
LIBRARY ieee;
USE ieee.std_logic_1164.all;
USE ieee.numeric_std.all;

ENTITY tb IS
END tb;

ARCHITECTURE bench OF tb IS
	SIGNAL nread, nwrite, nerase, oscena : STD_LOGIC := '1';
	SIGNAL addr : STD_LOGIC_VECTOR(8 DOWNTO 0) := (OTHERS => '0');
	SIGNAL datain, dataout : STD_LOGIC_VECTOR(15 DOWNTO 0) := (OTHERS => '0');
	SIGNAL nbusy, data_valid, osc : STD_LOGIC;
BEGIN
	dut : ENTITY work.@TOP@ PORT MAP (addr => addr, data_valid => data_valid, datain => datain, dataout => dataout,
		nbusy => nbusy, nerase => nerase, nread => nread, nwrite => nwrite, osc => osc, oscena => oscena);

	PROCESS
		VARIABLE took : INTEGER;
		PROCEDURE next_edge IS
		BEGIN
			WAIT UNTIL rising_edge(osc); WAIT FOR 1 ns;
		END PROCEDURE;
		PROCEDURE operate(kind : INTEGER; a : INTEGER; d : STD_LOGIC_VECTOR(15 DOWNTO 0)) IS
		BEGIN
			WAIT UNTIL falling_edge(osc);
			addr <= STD_LOGIC_VECTOR(to_unsigned(a, 9)); datain <= d;
			IF kind = 0 THEN nread <= '0'; ELSE nwrite <= '0'; END IF;
			next_edge;
			ASSERT nbusy = '1' REPORT "FAIL nbusy low at the request" SEVERITY failure;
			nread <= '1'; nwrite <= '1';
			next_edge; took := 1;
			ASSERT nbusy = '0' REPORT "FAIL nbusy did not fall" SEVERITY failure;
			WHILE nbusy /= '1' AND took < 20000 LOOP
				ASSERT data_valid = '0' REPORT "FAIL data_valid during the operation" SEVERITY failure;
				next_edge; took := took + 1;
			END LOOP;
		END PROCEDURE;
	BEGIN
		FOR i IN 1 TO 3 LOOP next_edge; END LOOP;
		operate(0, @A1@, X"0000");
		ASSERT took = 29 AND data_valid = '1' AND dataout = X"@E1@" REPORT "FAIL read" SEVERITY failure;
		operate(1, @A1@, X"@D@");
		ASSERT took > 8889 AND took < 8940 AND data_valid = '0' AND dataout = X"@E1@"
			REPORT "FAIL write took " & INTEGER'image(took) SEVERITY failure;
		operate(0, @A1@, X"0000");
		ASSERT took = 29 AND data_valid = '1' AND dataout = X"@E2@" REPORT "FAIL read back" SEVERITY failure;
		REPORT "DONE";
		WAIT;
	END PROCESS;
END bench;
)";

TEST(ParallelHdlTest, ReadAndWriteInGhdl)
{
    // The widths are fixed in the bench text, as the ranges 8 DOWNTO 0 and 15 DOWNTO 0 and in
    // to_unsigned(a, 9), so this configuration cannot change alone.
    PARALLEL_CONFIG c{true, 9, 16};
    hdl_testing::ScratchDir dir;
    SCENARIO s = scenario(c, dir);
    TZL_MRVUFM_PARALLEL gen;
    std::string file = config_name(c) + ".vhd";
    std::string text = generate_top(gen, dir, file, parallel_parameters(c, "LPM_FILE=" + s.file), parallel_ports(true));
    NBL_MSG_HANDLER::reset_error_count();
    // Put back here so that later tests start from the default language, even if the assertion
    // that follows ends this one.
    NBL_ELEMENT::m_language = 0;
    ASSERT_EQ(gen.generator_result(), 0) << text;
    // A VHDL literal X"..." has four bits per digit, so exactly four digits are needed to match
    // the 16-bit vectors. The mask also bounds the length, which keeps the result within the
    // buffer.
    auto hex4 = [](unsigned v) {
        char b[8];
        snprintf(b, sizeof b, "%04X", v & 0xFFFFu);
        return std::string(b);
    };
    // The word is not erased before the write, so the read back expects the fixture word ANDed
    // with 5A0F and not 5A0F alone.
    std::map<std::string, std::string> values = {{"@TOP@", config_name(c)},
                                                 {"@A1@", std::to_string(s.a1)},
                                                 {"@E1@", hex4(s.e1)},
                                                 {"@D@", hex4(0x5A0F)},
                                                 {"@E2@", hex4(s.e1 & 0x5A0F)}};
    std::string bench = VHDL_BENCH;
    // Each placeholder is replaced wherever it occurs; @A1@ stands in three calls. The search
    // starts again from the beginning, which ends because no inserted value contains a
    // placeholder.
    for (const auto &v : values)
        for (size_t at = bench.find(v.first); at != std::string::npos; at = bench.find(v.first))
            bench.replace(at, v.first.size(), v.second);
    hdl_testing::Tools tools;
    tools.vhdl_libraries = ufm_models_vhdl();
    // The stop time has to leave room for the write, which waits out the default program time of
    // 1.6 ms, and for the two reads around it.
    auto result = hdl_testing::run_ghdl({dir.file(file), dir.write("tb.vhd", bench)}, "tb", dir.path(), tools, "2ms");
    HDL_TESTING_SKIP_IF_MISSING(result);
    EXPECT_TRUE(bench_passed(result));
}

// yosys elaborates both circuits against the cells' ports and finds no net
// without a driver or with two.
TEST(ParallelHdlTest, YosysFindsEveryNetDrivenOnce)
{
    if (!hdl_testing::find_program("yosys"))
        GTEST_SKIP() << "yosys is not installed";
    for (bool rw : {false, true}) {
        PARALLEL_CONFIG c{rw, 7, 12};
        hdl_testing::ScratchDir dir;
        TZL_MRVUFM_PARALLEL gen;
        std::string file = config_name(c) + ".v";
        std::string text = generate_top(gen, dir, file, parallel_parameters(c), parallel_ports(rw));
        NBL_MSG_HANDLER::reset_error_count();
        ASSERT_EQ(gen.generator_result(), 0) << text;
        // With -lib yosys takes only the ports of a module and treats it as a black box, so just
        // the generated circuit is examined inside.
        std::string script = "read_verilog -lib " + dir.write("dovraii_ufm_ports.v", UFM_CELL_PORTS) + "\n";
        for (const std::string &model : cell_models())
            script += "read_verilog -lib " + model + "\n";
        // hierarchy -check fails on an instance of an unknown module. proc has to come before
        // check, because it turns the always blocks into cells that count as drivers; -assert then
        // turns a reported problem into a failed run.
        script += "read_verilog " + dir.file(file) + "\nhierarchy -check -top " + config_name(c) +
                  "\nproc\ncheck -assert\n";
        // The exit status carries the verdict; the output goes to a log that is read only for the
        // failure message.
        std::string command = "yosys -q -s " + dir.write("check.ys", script) + " > " + dir.file("yosys.log") + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << read_text(dir.file("yosys.log"));
    }
}

}  // namespace
