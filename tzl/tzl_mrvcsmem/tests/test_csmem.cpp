// The shared-memory controller: the support package text, the core's
// instance with the values passed on and its ports paired with the core's,
// checked in GHDL and Icarus against a stub core of ours.
#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "tzl_mrvcsmem.h"

namespace test_csmem {

// The package text line by line, "\t" a tab; line 10 (index 9) carries the
// port range.
const char *const PACKAGE_LINES[] = {
    "",
    "library ieee;",
    "use ieee.std_logic_1164.all;",
    "use ieee.std_logic_unsigned.all;",
    "",
    "package mrv_csm_const_pkg is",
    "",
    "\tconstant c_async_reset_val\t\t: std_logic := '0'; -- active low reset",
    "\t",
    nullptr,
    "",
    "end mrv_csm_const_pkg;",
    "",
    "",
    "",
    "library ieee;",
    "use ieee.std_logic_1164.all;",
    "use ieee.std_logic_unsigned.all;",
    "",
    "package mrv_csm_func_pkg is",
    "",
    "\tfunction unsigned_num_bits (arg : natural) return natural;",
    "",
    "\tfunction calc_mux_levels (arg : natural) return natural;",
    "",
    "\tfunction unsigned_max_val (arg1, arg2 : natural) return natural;",
    "",
    "end mrv_csm_func_pkg;",
    "",
    "",
    "package body mrv_csm_func_pkg is",
    "",
    "\tfunction unsigned_num_bits (arg : natural) return natural is",
    "\t\tvariable nbits : natural;",
    "\t\tvariable n\t : natural;",
    "\tbegin",
    "\t\tn := arg;",
    "\t\tnbits := 1;",
    "\t\twhile n > 1 loop",
    "\t\t\tnbits := nbits + 1;",
    "\t\t\tn := n / 2;",
    "\t\tend loop;",
    "\t\treturn nbits;",
    "\tend unsigned_num_bits;",
    "",
    "\tfunction calc_mux_levels (arg : natural) return natural is",
    "\t\tvariable levels : natural;",
    "\tbegin",
    "\t\tif (arg > 64) then",
    "\t\t\tlevels := 4;",
    "\t\telsif (arg > 16) then",
    "\t\t\tlevels := 3;",
    "\t\telsif (arg > 4) then",
    "\t\t\tlevels := 2;",
    "\t\telse",
    "\t\t\tlevels := 1;",
    "\t\tend if;",
    "\t\treturn levels;",
    "\tend calc_mux_levels;",
    "",
    "",
    "\tfunction unsigned_max_val (arg1, arg2 : natural ) return natural is",
    "\t\tvariable temp : natural;",
    "\tbegin",
    "\t\ttemp := arg1;",
    "\t\tif (arg2 > arg1) then",
    "\t\t\ttemp := arg2;",
    "\t\tend if;",
    "\t\treturn temp;",
    "\tend unsigned_max_val;",
    "",
    "end mrv_csm_func_pkg;",
    "",
    "",
};

// Builds the whole expected text for n ports. The null entry of PACKAGE_LINES is where the one
// line that depends on n goes in, so n = 8 gives "array (0 to 7)" and n = 1 gives "array (0 to
// 0)". The prefix goes in front of every line, blank ones included, and before a line's own tabs.
// n has to be at least 1, or the range would end at -1.
std::string expected_packages(int n, const std::string &prefix)
{
    std::string text;
    for (const char *line : PACKAGE_LINES)
        text += prefix +
                (line ? std::string(line)
                      : "\ttype port_natural_array_type is array (0 to " + std::to_string(n - 1) + ") of natural;") +
                "\n";
    return text;
}

TEST(CsmemPackages, TextIsExactForEachPortCount)
{
    // A comma lost between two of the literals would make the compiler join them into one entry
    // without a word. The count of 74 catches that before the texts are compared, and it has to
    // change along with any line added or taken away.
    ASSERT_EQ(sizeof(PACKAGE_LINES) / sizeof(PACKAGE_LINES[0]), 74u);
    // 1 and 256 are the ends of the range the controller accepts for a port count, as the refusals
    // of 0 and 257 further down show. Each count is tried with each prefix, nine texts in all.
    for (int n : {1, 8, 256}) {
        for (const char *prefix : {"", "// ", "# "}) {
            std::ostringstream out;
            // The writer is called on the class, with no generator set up, so this test covers the
            // text alone and not the choice of n.
            TZL_MRVCSMEM::write_packages(out, n, prefix);
            // The prefix is printed in quotes so that the empty one can still be seen in a failure
            // message.
            EXPECT_EQ(out.str(), expected_packages(n, prefix)) << n << " '" << prefix << "'";
        }
    }
}

// A stub of the core entity: its generics and ports as the controller's
// instance declares them, no behaviour.
const char *const STUB_VHDL = R"(library ieee;
use ieee.std_logic_1164.all;
use work.mrv_csm_const_pkg.all;
entity mrv_csm_core is
	generic (
		param_topology : string := "FIFO_AND_UNIDPRAM_MODE";
		param_num_a_ports, param_num_b_ports : natural := 1;
		param_aggr_wr_data_a_width, param_aggr_rd_data_b_width : natural := 8;
		param_aggr_addr_a_width, param_aggr_addr_b_width, param_aggr_wr_fifo_level_width,
		param_aggr_rd_fifo_level_width, param_aggr_byte_en_a_width : natural := 1;
		param_port_a_ram_wr_data_width, param_port_b_ram_rd_data_width, param_byte_size : natural := 8;
		param_port_a_ram_addr_width, param_port_b_ram_addr_width : natural := 4;
		param_port_a_ram_byte_en_width, param_num_a_states, param_num_b_states : natural := 1;
		param_use_ext_ram, param_aclr_polarity : natural := 0;
		param_ram_block_type, param_intended_device_family, param_seq_a_rom_mif, param_seq_b_rom_mif : string := "";
		param_a_port_type, param_b_port_type, param_wr_data_a_port_start, param_wr_data_a_port_end,
		param_rd_data_b_port_start, param_rd_data_b_port_end, param_addr_a_port_start, param_addr_a_port_end,
		param_addr_b_port_start, param_addr_b_port_end, param_wr_fifo_level_start, param_wr_fifo_level_end,
		param_rd_fifo_level_start, param_rd_fifo_level_end, param_rd_fifo_lookahead, param_byte_en_a_port_start,
		param_byte_en_a_port_end, param_port_a_port_addr_offset, param_port_b_port_addr_offset, param_rd_latency,
		param_use_common_dp_output_reg, param_port_a_clk_is_sync, param_port_b_clk_is_sync
			: port_natural_array_type := (others => 0));
	port (
		tdm_clk, reset : in std_logic;
		clk_port_a, wr_en_a, com_dpram_cs_a : in std_logic_vector(param_num_a_ports-1 downto 0);
		clk_port_b, read_b, com_dpram_cs_b : in std_logic_vector(param_num_b_ports-1 downto 0);
		wr_data_a : in std_logic_vector(param_aggr_wr_data_a_width-1 downto 0);
		addr_a : in std_logic_vector(param_aggr_addr_a_width-1 downto 0);
		byte_en_a : in std_logic_vector(param_aggr_byte_en_a_width-1 downto 0);
		addr_b : in std_logic_vector(param_aggr_addr_b_width-1 downto 0);
		ext_ram_rd_data_b_in : in std_logic_vector(param_port_b_ram_rd_data_width-1 downto 0);
		rd_data_b : out std_logic_vector(param_aggr_rd_data_b_width-1 downto 0);
		data_valid_b, rd_full, rd_empty : out std_logic_vector(param_num_b_ports-1 downto 0);
		wr_full, wr_empty : out std_logic_vector(param_num_a_ports-1 downto 0);
		wr_level : out std_logic_vector(param_aggr_wr_fifo_level_width-1 downto 0);
		rd_level : out std_logic_vector(param_aggr_rd_fifo_level_width-1 downto 0);
		ext_ram_wr_data_a : out std_logic_vector(param_port_a_ram_wr_data_width-1 downto 0);
		ext_ram_addr_a : out std_logic_vector(param_port_a_ram_addr_width-1 downto 0);
		ext_ram_byte_en_a : out std_logic_vector(param_port_a_ram_byte_en_width-1 downto 0);
		ext_ram_wr_en_a : out std_logic;
		ext_ram_rd_data_b_out : out std_logic_vector(param_port_b_ram_rd_data_width-1 downto 0);
		ext_ram_addr_b : out std_logic_vector(param_port_b_ram_addr_width-1 downto 0));
end mrv_csm_core;
architecture stub of mrv_csm_core is
	function image(a : port_natural_array_type; i : natural) return string is
	begin
		if i = a'high then
			return natural'image(a(i));
		end if;
		return natural'image(a(i)) & "," & image(a, i + 1);
	end function;
begin
	assert false report "core " & param_topology & " latency=" & image(param_rd_latency, 0)
		& " states=" & natural'image(param_num_a_states) & "/" & natural'image(param_num_b_states)
		& " mif=" & param_seq_a_rom_mif & "/" & param_seq_b_rom_mif severity note;
	rd_data_b <= (others => '0');
	data_valid_b <= (others => '0');
	rd_full <= (others => '0');
	rd_empty <= (others => '0');
	wr_full <= (others => '0');
	wr_empty <= (others => '0');
	wr_level <= (others => '0');
	rd_level <= (others => '0');
	ext_ram_wr_data_a <= (others => '0');
	ext_ram_addr_a <= (others => '0');
	ext_ram_byte_en_a <= (others => '0');
	ext_ram_wr_en_a <= '0';
	ext_ram_rd_data_b_out <= (others => '0');
	ext_ram_addr_b <= (others => '0');
end stub;
)";

// Fixture for the tests that run a whole generator. GoogleTest builds a new fixture object for
// each test, so each has its own scratch directory, and file names may be used again from one test
// to the next.
class CsmemTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The error count and the language belong to the classes and not to one generator. Without
        // the reset, the errors a refusal test provokes on purpose, or a language left set, would
        // still be there for the next test in the same process.
        NBL_MSG_HANDLER::reset_error_count();
        NBL_ELEMENT::m_language = 0;
    }
    // Takes the generated files, the stub core and what GHDL leaves behind. Tests that loop over
    // cases write the same file name again in each round.
    hdl_testing::ScratchDir m_dir;
};

// Ports marked as used, under the controller's names and not the core's: aclr reaches the core as
// reset, and ram_addr_a as ext_ram_addr_a.
const std::vector<std::string> SOME_PORTS = {"tdm_clk", "clk_port_a", "clk_port_b", "wr_data_a", "wr_en_a",
                                             "read_b",  "rd_data_b",  "aclr",       "ram_addr_a"};

// The VHDL output carries the packages as the text above, the instance the
// values assigned, and elaborates in GHDL with the stub core.
TEST_F(CsmemTest, VhdlPackagesAndInstanceElaborateInGhdl)
{
    TZL_MRVCSMEM gen;
    // The two port counts differ so that a mix-up of the sides shows. The sequence states are
    // picked to fall on either side of them: A asks for 4 states with 3 ports and the core gets 4,
    // while B asks for 2 with 5 ports and the core gets 5.
    std::string text = generate_top(gen, m_dir, "csm.vhd",
                                    "param_num_a_ports=3,param_num_b_ports=5,param_rd_latency_2=3,"
                                    "param_a_port_1_type=0,param_num_a_seq_states=4,param_num_b_seq_states=2,"
                                    "param_topology=FIFO_COMMON_CLOCK_MODE_1_TO_N,"
                                    "param_seq_a_rom_mif=seq_a.mif,param_seq_b_rom_mif=seq_b.mif",
                                    SOME_PORTS);
    ASSERT_EQ(gen.generator_result(), 0) << text;
    // The array type is sized by the larger port count, here 5 from 3 and 5, so its range is 0 to
    // 4. The search text holds the heading and the full packages in one piece, so nothing may
    // stand between them.
    EXPECT_NE(text.find("--  package definitions\n" + expected_packages(5, "")), std::string::npos) << text;
    // An array generic lists the elements that were assigned and leaves the rest to OTHERS. The
    // param_a_port_type text stops after its first element, so the value its OTHERS gets is not
    // checked here.
    for (const char *generic : {"param_rd_latency => (  2 => 3, OTHERS => 0)", "param_a_port_type => (  1 => 0,",
                                "param_num_a_states => 4", "param_num_b_states => 5", "param_num_a_ports => 3",
                                "param_topology => \"FIFO_COMMON_CLOCK_MODE_1_TO_N\"", "reset => aclr"})
        EXPECT_NE(text.find(generic), std::string::npos) << generic << "\n" << text;
    std::string stub = m_dir.write("stub.vhd", STUB_VHDL);
    // The packages use the std_logic_unsigned package.
    hdl_testing::Tools tools;
    // std_logic_unsigned is a Synopsys package and not part of the IEEE standard, so GHDL refuses
    // the use clauses unless this flag is given.
    tools.ghdl_flags = {"-fsynopsys"};
    // The generated file has to come first: the stub uses mrv_csm_const_pkg, which is analysed
    // from csm.vhd. The instance goes through a component, so the core entity itself may follow
    // later. The stub's report is a concurrent assertion that fires as simulation starts, so a
    // very short run is enough.
    hdl_testing::ToolResult run = hdl_testing::run_ghdl({m_dir.file("csm.vhd"), stub}, "csm", m_dir.path(), tools, "1ns");
    // The checks on the text have already run by this point, so a machine without GHDL still tests
    // those.
    HDL_TESTING_SKIP_IF_MISSING(run);
    EXPECT_TRUE(run.ok) << run.output;
    // The stub prints the latency array from element 0 up to its highest index. Five values with
    // the 3 in third place show both that the range is 0 to 4 and that param_rd_latency_2 landed
    // on element 2.
    EXPECT_NE(run.output.find("core FIFO_COMMON_CLOCK_MODE_1_TO_N latency=0,0,3,0,0 states=4/5 "
                              "mif=seq_a.mif/seq_b.mif"),
              std::string::npos)
        << run.output;
}

// At its defaults the core gets the empty text for the two file names,
// which its component declares without a default: the file analyses and
// elaborates, and the core sees one port and empty names.
TEST_F(CsmemTest, DefaultsAnalyseAndElaborateInGhdl)
{
    TZL_MRVCSMEM gen;
    std::string text = generate_top(gen, m_dir, "dflt.vhd", "", SOME_PORTS);
    ASSERT_EQ(gen.generator_result(), 0) << text;
    EXPECT_TRUE(messages_of(gen).empty());
    EXPECT_NE(text.find("--  package definitions\n" + expected_packages(1, "")), std::string::npos) << text;
    // The second text ends at its closing quote, so it matches whether or not another generic
    // follows it in the map.
    for (const char *generic : {"\t\tparam_seq_a_rom_mif => \"\",\n", "\t\tparam_seq_b_rom_mif => \"\""})
        EXPECT_NE(text.find(generic), std::string::npos) << generic << "\n" << text;
    std::string stub = m_dir.write("stub.vhd", STUB_VHDL);
    hdl_testing::Tools tools;
    tools.ghdl_flags = {"-fsynopsys"};
    hdl_testing::ToolResult run = hdl_testing::run_ghdl({m_dir.file("dflt.vhd"), stub}, "dflt", m_dir.path(), tools, "1ns");
    HDL_TESTING_SKIP_IF_MISSING(run);
    EXPECT_TRUE(run.ok) << run.output;
    // A single latency value means that the array has one element, as the stub's recursion stops
    // at once when index 0 is also the highest. With both file names empty, only the slash between
    // them is left after "mif=".
    EXPECT_NE(run.output.find("core FIFO_AND_UNIDPRAM_MODE latency=0 states=1/1 mif=/"), std::string::npos)
        << run.output;
}

// The core's per-port arrays span 0 to n-1 for the larger port count n: an
// element assigned at or above it is refused, each with its own message;
// the top element below it passes.
TEST_F(CsmemTest, PerPortElementsBeyondThePortCountAreRefused)
{
    // One parameter string and the messages it has to raise, in the order they are reported. An
    // empty list marks a case that must generate.
    struct CASE {
        const char *assignment;
        std::vector<std::string> messages;
    };
    // Puts together a message as messages_of returns it: the text, a slash, then the message's
    // identifier. n is the larger port count, not the count of the side the parameter belongs to.
    auto refused = [](const char *parameter, int element, const char *array, int n) {
        return "ERROR: Parameter error : " + std::string(parameter) + " sets element " + std::to_string(element) +
               " of " + array + ", but the controller has " + std::to_string(n) +
               " port(s) (the larger of param_num_a_ports and param_num_b_ports)"
               "/ETZL_MRVCSMEM_PORT_INDEX_OUT_OF_RANGE_ERROR";
    };
    // The first case keeps the default of one port, so element 1 is already out. In the second the
    // larger of 3 and 2 is 3: element 2 passes, 3 and 255 do not, and the messages come in another
    // order than the assignments. In the third, B alone raises the size to 4, which makes element
    // 3 the top one.
    const CASE cases[] = {
        {"param_seq_a_rom_mif=a.mif,param_seq_b_rom_mif=b.mif,param_rd_latency_1=3",
         {refused("param_rd_latency_1", 1, "param_rd_latency", 1)}},
        {"param_num_a_ports=3,param_num_b_ports=2,param_port_b_clk_is_sync_255=1,param_a_port_3_type=0,"
         "param_a_port_2_type=1",
         {refused("param_a_port_3_type", 3, "param_a_port_type", 3),
          refused("param_port_b_clk_is_sync_255", 255, "param_port_b_clk_is_sync", 3)}},
        {"param_num_b_ports=4,param_rd_latency_3=2", {}},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.assignment);
        TZL_MRVCSMEM gen;
        std::string text = generate_top(gen, m_dir, "index.vhd", c.assignment, SOME_PORTS);
        // Compares the full list, so an extra message, a missing one or a change of order fails as
        // well.
        EXPECT_EQ(messages_of(gen, true), c.messages);
        if (!c.messages.empty()) {
            // The result is 1 for two refused elements just as for one. It tells that generation
            // failed, not how often.
            EXPECT_EQ(gen.generator_result(), 1);
            EXPECT_EQ(text.find("mrv_csm_core"), std::string::npos) << text;
            continue;
        }
        EXPECT_EQ(gen.generator_result(), 0) << text;
        // Reached by the accepted case alone and written for its values. Another accepted case
        // would need an expectation of its own.
        EXPECT_NE(text.find("param_rd_latency => (  3 => 2, OTHERS => 0)"), std::string::npos) << text;
    }
}

// The core's array generics make the framework write the body in VHDL
// whatever the language asked for: a Verilog request leaves the entity's
// VHDL file, packages as they are.
TEST_F(CsmemTest, VerilogRequestWritesTheVhdlBody)
{
    TZL_MRVCSMEM gen;
    generate_top(gen, m_dir, "csm.v",
                 "param_num_a_ports=2,param_seq_a_rom_mif=a.mif,param_seq_b_rom_mif=b.mif",
                 {"tdm_clk", "clk_port_a", "wr_data_a", "rd_data_b"});
    ASSERT_EQ(gen.generator_result(), 0);
    // The request names csm.v, but the text is read from csm.vhd. The text generate_top returns is
    // not used here for that reason.
    std::string text = read_text(m_dir.file("csm.vhd"));
    EXPECT_NE(text.find("--  package definitions\n" + expected_packages(2, "")), std::string::npos) << text;
}

// Which core ports are driven, tied or open: used ports by name or by
// "ext_", unused inputs at their defaults, unused outputs unconnected, reset
// from aclr whether used or not. At top level the inputs without a default
// (tdm_clk, clk_port_b) are the host's to connect, so they are used even
// when the port list leaves them out.
TEST_F(CsmemTest, PortsPairWithTheCore)
{
    TZL_MRVCSMEM gen;
    std::string text = generate_top(gen, m_dir, "pairs.vhd", "param_seq_a_rom_mif=a.mif,param_seq_b_rom_mif=b.mif",
                                    {"clk_port_a", "wr_en_a", "rd_level", "ram_rd_data_b_in", "ram_wr_en_a"});
    ASSERT_EQ(gen.generator_result(), 0) << text;
    // The names of the core's ports also occur ahead of the instance, in the component
    // declaration. Cutting the text at the port map keeps those from being taken for connections.
    size_t map = text.find("PORT MAP");
    ASSERT_NE(map, std::string::npos) << text;
    std::string ports = text.substr(map);
    // A port of the core and the exact signal expected opposite it in the port map.
    struct PAIR {
        const char *core;
        const char *driven_by;  // null: not in the port map
    };
    // Used inputs are tied straight to the controller's port, while used outputs go through a wire
    // named after the instance. The unused inputs differ: wr_data_a has a wire of its own, whose
    // zeros are checked below, and addr_b takes the shared ground vector.
    const PAIR pairs[] = {
        {"clk_port_a", "clk_port_a"},
        {"wr_en_a", "wr_en_a"},
        {"rd_level", "wire_mrv_csm_core1_rd_level"},
        {"ext_ram_rd_data_b_in", "ram_rd_data_b_in"},
        {"ext_ram_wr_en_a", "wire_mrv_csm_core1_ext_ram_wr_en_a"},
        {"wr_data_a", "wire_mrv_csm_core1_wr_data_a"},
        {"addr_b", "wire_gnd_vector"},
        {"reset", "aclr"},
        {"tdm_clk", "tdm_clk"},
        {"clk_port_b", "clk_port_b"},
        {"rd_data_b", nullptr},
        {"wr_full", nullptr},
    };
    for (const PAIR &p : pairs) {
        // The tabs in front make the name match from its start. Without them "addr_b => " would
        // also be found inside "ext_ram_addr_b => ".
        std::string entry = std::string("\t\t") + p.core + " => ";
        size_t at = ports.find(entry);
        if (!p.driven_by) {
            EXPECT_EQ(at, std::string::npos) << p.core << "\n" << ports;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << p.core << "\n" << ports;
        // Takes what stands between the arrow and the next comma or line end. The line end matters
        // for the last entry of the map, which has no comma: "reset => aclr," and "reset => aclr"
        // both give "aclr".
        std::string actual = ports.substr(at + entry.size(), ports.find_first_of(",\n", at + entry.size()) -
                                                                  (at + entry.size()));
        EXPECT_EQ(actual, p.driven_by) << p.core;
    }
    EXPECT_NE(text.find("wire_mrv_csm_core1_wr_data_a <= (OTHERS => '0');"), std::string::npos) << text;
    // aclr was not marked used: it reads its default 1.
    EXPECT_NE(text.find("aclr <= '1'"), std::string::npos) << text;
}

// Resource counts and simulation-library queries write no package text;
// values that overflow or run away are refused and no core is written.
TEST_F(CsmemTest, QueriesWriteNoPackagesAndOversizedValuesAreRefused)
{
    {
        TZL_MRVCSMEM gen;
        ASSERT_TRUE(gen.init_param_list_from_string("param_num_b_ports=2", false));
        gen.set_port_to_used("rd_data_b");
        std::ostringstream out;
        gen.get_resource_count();
        EXPECT_TRUE(messages_of(gen).empty());
    }
    // A value just or far outside its range, with the upper limit the message has to quote. The
    // lower limit is 1 in each case.
    struct CASE {
        const char *assignment;
        const char *name;
        int value;
        int top;
        const char *port;  // the port the value would make wider than any port may be
    };
    // Port counts go up to 256 and widths up to 65536. INT_MAX also passes the framework's own
    // limit of 1048576 bits for a port, so that case raises a second message. 65537 is over the
    // parameter's limit but well under the port's, so it raises one.
    const CASE cases[] = {
        {"param_num_a_ports=257", "param_num_a_ports", 257, 256, nullptr},
        {"param_num_b_ports=0", "param_num_b_ports", 0, 256, nullptr},
        {"param_aggr_wr_data_a_width=2147483647", "param_aggr_wr_data_a_width", INT_MAX, 65536, "wr_data_a"},
        {"param_port_b_ram_addr_width=65537", "param_port_b_ram_addr_width", 65537, 65536, nullptr},
        {"param_aggr_addr_a_width=0", "param_aggr_addr_a_width", 0, 65536, nullptr},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.assignment);
        TZL_MRVCSMEM gen;
        std::string text = generate_top(gen, m_dir, "refused.vhd", c.assignment, {"rd_data_b"});
        EXPECT_EQ(gen.generator_result(), 1);
        std::vector<std::string> expected = {"ERROR: Parameter error : " + std::string(c.name) + " value is " +
                                             std::to_string(c.value) + ", which is out of the range from 1 to " +
                                             std::to_string(c.top) + "/ETZL_MRVCSMEM_VALUE_OUT_OF_RANGE_ERROR"};
        // The message about the port width comes after the range message, and the list is compared
        // in order.
        if (c.port)
            expected.push_back("ERROR: NBL_INTERNAL_ERROR: Port mrvcsmem|" + std::string(c.port) + " has port width " +
                               std::to_string(c.value) + " set, more than the largest port width 1048576. CAUSE : "
                               "Illegal port width. A port is at most 1048576 bits wide: a wider port is far beyond "
                               "what any device holds and beyond what HDL tools accept. The most likely cause is a "
                               "parameter that gives the port width set far too large. ACTION : Specify a smaller "
                               "value for the parameter that gives the port width./");
        EXPECT_EQ(messages_of(gen, true), expected);
        EXPECT_EQ(text.find("mrv_csm_core"), std::string::npos) << text;
        // A refused run must leave out the packages too and not just the instance. What it writes
        // instead is recognised by the words "ERROR FILE".
        EXPECT_EQ(text.find("package"), std::string::npos) << text;
        EXPECT_NE(text.find("ERROR FILE"), std::string::npos) << text;
    }
}

}  // namespace test_csmem
