// Helpers of the serial-flash read tests.
#include "asmi_read_bench.h"

#include <strings.h>

#include <fstream>

#include "cell_model_files.h"

namespace {

// Writes Verilog test benches for serial-flash read modules and simulates them with Icarus
// Verilog. A READ_CONFIG describes one module; read_parameters and read_ports turn it into
// parameters and ports, and read_bench_module fills the placeholders of BENCH from the same
// fields, so both sides must stay in step. Flash properties come from the record that
// find_flash_device fills in. run_read_bench simulates one configuration, while run_read_benches
// puts several under one top module that waits for them all. The caller supplies the Verilog body,
// written against the tasks in BENCH, and the outcome shows as FAIL and DONE lines.
bool same(const char *a, const char *b) { return strcasecmp(a, b) == 0; }

// Decides how wide the asmi data pins are in the bench: these families get four lines with an
// output enable for each, the others a single line. The pin wiring and the LINES parameter both
// follow from it, so a family added here changes both.
bool four_line_family(const READ_CONFIG &c)
{
    return same(c.family, "Semblor") || same(c.family, "Korvel V") || same(c.family, "Quillo V");
}

// The length test makes sure that something follows the prefix, so that back() is not a letter of
// the prefix. Unlike the family names, the device name is compared with its case: KFDQ64A matches,
// kfdq64a does not.
bool kfdq_a(const READ_CONFIG &c)
{
    std::string d = c.device;
    return d.size() > 4 && d.compare(0, 4, "KFDQ") == 0 && d.back() == 'A';
}

// This is where an unknown device is reported. EXPECT_TRUE records the failure and goes on, so the
// bench is still written, with whatever the record holds. The other lookups in these helpers
// ignore the result, and read_bench_module relies on this call.
int device_addr_bits(const READ_CONFIG &c)
{
    CONFIG_DEVICE_RECORD row;
    EXPECT_TRUE(find_flash_device(c.device, row)) << c.device;
    return row.addr_bits;
}

// The search goes on behind the inserted value, so a value may contain its own key. The FAIL
// rewrite of shared benches needs this: its new text begins with the text it replaces, and a
// search from the same place would run forever. The key must not be empty, since an empty string
// is found at every position.
std::string replaced(std::string text, const std::string &key, const std::string &value)
{
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

// Data is set up after a falling edge of clkin and seen at the next rising
// one; outputs are looked at just after every rising edge (tick). The
// pins: a line that the module drives carries asmi_sdoin, the others the
// flash's output.
const char *const BENCH = R"(
`timescale 1 ns / 1 ps
module @MODULE@;
	localparam W = @W@, SELECTS = @SELECTS@, LINES = @LINES@, BYTE_CLOCKS = @BYTE_CLOCKS@, FAST = @FAST@;
	localparam ADDR_BITS = @ADDR_BITS@;
	reg clkin = 0, rden = 0, strobe = 0, reset = 0, en4b = 0, ex4b = 0, finished = 0;
	// The address bits a read reaches: three bytes from power-up, four
	// after enter_4byte, three again after exit_4byte. The flash reads, and
	// read_address shows, the start address within the device and within
	// that reach, and a read held through its end goes on at address 0.
	integer reach = 24;
	function [31:0] reach_mask(input integer bits);
		reach_mask = bits >= 32 ? 32'hFFFFFFFF : (32'h1 << bits) - 1;
	endfunction
	wire [31:0] amask = reach_mask(ADDR_BITS < reach ? ADDR_BITS : reach);
	reg [W-1:0] addr = 0;
	reg [2:0] sce = 0;
	wire [7:0] dataout;
	wire data_valid, busy, asmi_dclk;
	wire [W-1:0] read_address;
	wire [SELECTS-1:0] asmi_scein;
	wire [LINES-1:0] asmi_sdoin, asmi_dataoe, asmi_dataout;
	wire [3:0] pins, flash_out [0:2];
	integer failures = 0, cycle = 0, valid_count = 0, last_valid = -100, k, n, cs_periods = 0;
	integer busy_fell_at = 0, who = 0, periods_before;
	// Reads restarted by the module itself (a new chip-select period each,
	// the byte after it later than the plain pace).
	integer restarts = 0;
	reg [31:0] expect_addr;

	// A bench of a shared run stops its clock when it is through.
	always #10 if (!finished) clkin = ~clkin;
	always @(posedge clkin) cycle = cycle + 1;
	@TOP@ dut (.clkin(clkin), .rden(rden), .@STROBE@(strobe), .addr(addr), .dataout(dataout), .data_valid(data_valid),
		.busy(busy)@READ_ADDRESS@@SCE@@EN4B@, .asmi_dclk(asmi_dclk), .asmi_scein(asmi_scein), .asmi_sdoin(asmi_sdoin),
		.asmi_dataoe(asmi_dataoe), .asmi_dataout(asmi_dataout));
@FLASHES@
	always @(negedge busy) busy_fell_at = $time;
@PEEK@
	always @(negedge (&asmi_scein)) cs_periods = cs_periods + 1;

	task tick; begin @(posedge clkin); #1; end endtask
	task fail(input [8*80-1:0] what); begin $display("FAIL %0s at cycle %0d", what, cycle); failures = failures + 1; end endtask

	// Strobes a read of address a: the strobe is seen at one rising edge.
	task strobe_read(input [31:0] a); begin
		@(negedge clkin); addr = a; rden = 1; strobe = 1;
		@(negedge clkin); strobe = 0;
	end endtask

	// Waits for the next data_valid: it is high for one rising edge, the
	// byte and its address with it, and BYTE_CLOCKS edges after the last.
	task next_byte(input [31:0] a); begin
		n = 0;
		while (data_valid !== 1'b1 && n < 400) begin tick; n = n + 1; end
		if (data_valid !== 1'b1) fail("no data_valid");
		else begin
			if (valid_count > 0 && (restarts ? cycle - last_valid < BYTE_CLOCKS : cycle - last_valid !== BYTE_CLOCKS)) begin
				$display("FAIL byte %0d came %0d clocks after the last", valid_count, cycle - last_valid);
				failures = failures + 1;
			end
			last_valid = cycle;
			valid_count = valid_count + 1;
			if (dataout !== peek_selected(a & amask)) begin
				$display("FAIL byte at %h: %h, the flash holds %h", a, dataout, peek_selected(a & amask));
				failures = failures + 1;
			end
			if (@CHECK_ADDRESS@ read_address !== (a & amask)) begin
				$display("FAIL read_address %h, expected %h", read_address, a & amask);
				failures = failures + 1;
			end
			tick;
			if (data_valid !== 1'b0) fail("data_valid high for two edges");
		end
	end endtask

	// A read of count bytes from a: rden drops while the last byte is
	// received, and the read ends with it. With again set the strobe is
	// given once more after the first byte, which must not start anything.
	task read_bytes(input [31:0] a, input integer count, input again); begin
		valid_count = 0;
		periods_before = cs_periods;
		strobe_read(a);
		if (busy !== 1'b1) fail("busy low after the strobe");
		for (k = 0; k < count; k = k + 1) begin
			if (k == count - 1) begin @(negedge clkin); rden = 0; end
			next_byte(a + k);
			if (again && k == 0) begin @(negedge clkin); strobe = 1; addr = a + 100; @(negedge clkin); strobe = 0; end
		end
		n = 0;
		while (busy !== 1'b0 && n < 60) begin
			if (data_valid !== 1'b0) fail("data_valid after rden fell");
			tick; n = n + 1;
		end
		if (busy !== 1'b0) fail("busy stays high after the read");
		if (FAST ? busy_fell_at % 20 != 0 : busy_fell_at % 20 != 10) begin
			$display("FAIL busy fell at %0d", busy_fell_at); failures = failures + 1;
		end
		if (cs_periods !== periods_before + 1 + restarts) fail("not one chip-select period a read");
		if (again) begin
			repeat (30) begin tick; if (busy !== 1'b0) fail("a strobe given while busy was taken"); end
			if (cs_periods !== periods_before + 1) fail("a strobe given while busy selected the flash");
		end
	end endtask

	// Enters (four set) or leaves 4-byte addressing.
	task address_mode(input four); begin
		@(negedge clkin); en4b = four; ex4b = !four;
		@(negedge clkin); en4b = 0; ex4b = 0;
		n = 0;
		while (busy !== 1'b0 && n < 400) begin tick; n = n + 1; end
		if (busy !== 1'b0) fail("busy stays high after en4b_addr or ex4b_addr");
		reach = four ? 32 : 24;
	end endtask
	task enter_4byte; address_mode(1); endtask
	task exit_4byte; address_mode(0); endtask

	// A strobe while rden is low is not taken.
	task strobe_without_rden; begin
		periods_before = cs_periods;
		@(negedge clkin); rden = 0; strobe = 1; addr = 9;
		@(negedge clkin); strobe = 0;
		repeat (30) begin tick; if (busy !== 1'b0) fail("a strobe without rden was taken"); end
		if (cs_periods !== periods_before) fail("a strobe without rden selected the flash");
	end endtask

	initial begin
		reset = 1;
		repeat (2) tick;
		@(negedge clkin) reset = 0;
		for (k = 0; k < 64; k = k + 1) begin
@POKES@
		end
		repeat (2) tick;
		if (busy !== 1'b0 || data_valid !== 1'b0) fail("not idle after reset");
@BODY@
@END@
	end
endmodule
)";

}  // namespace

// The width is passed on even when fast is not set, although read_bench_module expects one-line
// timing in that case.
std::string read_parameters(const READ_CONFIG &c)
{
    return std::string("DEVICE_FAMILY=") + c.family + ",KFDS_TYPE=" + c.device + ",DATA_WIDTH=" + c.width +
           ",USE_ASMIBLOCK=" + (c.asmiblock ? "ON" : "OFF") + ",USE_EAB=ON";
}

// The names must cover what the bench connects: clkin, reset and the strobe are there for every
// configuration, while the asmi pins are listed only without the asmi block. The bench connects
// those pins in any case, so it suits configurations with asmiblock off. en4b_addr and ex4b_addr
// are not listed here; a caller that benches with port_4byte set has to add them.
std::vector<std::string> read_ports(const READ_CONFIG &c)
{
    std::vector<std::string> ports = {"clkin", "rden", "addr", c.fast ? "fast_read" : "read", "dataout", "busy",
                                      "data_valid", "reset"};
    if (c.read_address)
        ports.push_back("read_address");
    if (!c.asmiblock)
        ports.insert(ports.end(), {"asmi_dclk", "asmi_scein", "asmi_sdoin", "asmi_dataoe", "asmi_dataout"});
    if (same(c.family, "Semblor"))
        ports.push_back("sce");
    return ports;
}

// Sets the flash model up from the device record, so that model and module agree on the part.
// DIE_BITS and the dummy counts are given only for parts that differ, and the model's own defaults
// hold otherwise. A part with 26 address bits and die erase gets DIE_BITS 25, so a read wraps
// every 2^25 bytes.
std::string flash_model_parameters(const READ_CONFIG &c)
{
    CONFIG_DEVICE_RECORD row;
    find_flash_device(c.device, row);
    std::string p = ".ADDR_BITS(" + std::to_string(row.addr_bits) + "), .HAS_MULTI(" +
                    (row.supports_dual_quad ? "1" : "0") + "), .HAS_4BYTE(" + (row.supports_4byte_addr ? "1" : "0") +
                    "), .HAS_FLAG_STATUS(" + (row.has_flag_status ? "1" : "0") + ")";
    // A part with die erase is two dies: a read wraps at the end of its die.
    if (row.supports_die_erase)
        p += ", .DIE_BITS(" + std::to_string(row.addr_bits - 1) + ")";
    // Dummy clocks after the three address bytes: a KFDQ..A part takes the
    // mode byte within fewer clocks.
    if (kfdq_a(c))
        p += ", .DUMMY_DUAL(4), .DUMMY_QUAD(6)";
    return p;
}

// Adds the asmi block models of all families, not just the one under test, so one list serves
// every configuration and also a shared run that mixes families.
std::vector<std::string> asmi_cell_models()
{
    std::string root = std::string(SUITE_SOURCE_DIR) + "/outside/";
    std::vector<std::string> files = cell_models();
    files.insert(files.end(), {root + "tzl_mrv_graycounter/tests/models/mrv_graycounter.v",
            root + "tzl_pendra/tests/models/pendra_asmiblock.v",
            root + "tzl_pendraii/tests/models/pendraii_asmiblock.v",
            root + "tzl_korvelii/tests/models/korvelii_asmiblock.v",
            root + "tzl_korvelv/models/korvelv_asmiblock.v",
            root + "tzl_quillov/tests/models/quillov_asmiblock.v",
            root + "tzl_semblor/tests/models/semblor_asmiblock.v"});
    return files;
}

// The VHDL counterpart of asmi_cell_models, grouped by library. VHDL needs a unit analysed before
// the units that use it, so order counts: keep each components file ahead of the model it
// accompanies.
std::vector<hdl_testing::VhdlLibrary> asmi_cell_libraries()
{
    std::string root = std::string(SUITE_SOURCE_DIR) + "/outside/";
    std::vector<hdl_testing::VhdlLibrary> libraries = cell_libraries();
    libraries.insert(libraries.end(), {{"graycounter",
             {root + "tzl_mrv_graycounter/tests/models/graycounter_components.vhd",
              root + "tzl_mrv_graycounter/tests/models/mrv_graycounter.vhd"}},
            {"pendra", {root + "tzl_pendra/tests/models/pendra_components.vhd",
                        root + "tzl_pendra/tests/models/pendra_asmiblock.vhd"}},
            {"pendraii", {root + "tzl_pendraii/tests/models/pendraii_components.vhd",
                          root + "tzl_pendraii/tests/models/pendraii_asmiblock.vhd"}},
            {"korvelii", {root + "tzl_korvelii/tests/models/korvelii_components.vhd",
                          root + "tzl_korvelii/tests/models/korvelii_asmiblock.vhd"}},
            {"korvelv", {root + "tzl_korvelv/models/korvelv_components.vhd",
                         root + "tzl_korvelv/models/korvelv_asmiblock.vhd"}},
            {"quillov", {root + "tzl_quillov/tests/models/quillov_components.vhd",
                         root + "tzl_quillov/tests/models/quillov_asmiblock.vhd"}},
            {"semblor", {root + "tzl_semblor/tests/models/semblor_components.vhd",
                         root + "tzl_semblor/tests/models/semblor_asmiblock.vhd"}}});
    return libraries;
}

namespace {

// The bench of one configuration as a module named module; shared marks
// every FAIL line and the DONE line with the module's name, and the end of
// the body sets finished in place of ending the simulation.
std::string read_bench_module(const READ_CONFIG &c, const std::string &module, bool port_4byte, bool shared,
                              const std::string &body)
{
    // The body can use the tasks and registers of BENCH directly, because it is pasted into the
    // initial block. It runs after reset has ended and the first 64 bytes of each flash have been
    // written, so reads meant to return known data should stay within addresses 0 to 63.
    bool four = four_line_family(c);
    bool semblor = same(c.family, "Semblor");
    CONFIG_DEVICE_RECORD row;
    find_flash_device(c.device, row);
    // A byte has 8 bits, so it takes 8 clocks on one line, 4 on two and 2 on four. The width
    // counts only for fast reads; a plain read of a QUAD configuration is still expected to take
    // 8. The bench fails a byte that comes off this pace.
    int byte_clocks = 8;
    if (c.fast && same(c.width, "DUAL"))
        byte_clocks = 4;
    else if (c.fast && same(c.width, "QUAD"))
        byte_clocks = 2;
    int addr_bits = device_addr_bits(c);
    // The bench's address registers follow the module's port: 32 bits with the 4-byte ports, 24
    // without. ADDR_BITS is the size of the device instead, and the bench masks expected addresses
    // with the smaller of device size and current reach.
    int w = port_4byte ? 32 : 24;

    // One flash on every chip-select line; its output lines read 1 where
    // the module drives the pin, and it sees which lines those are.
    std::string flashes;
    int selects = semblor ? 3 : 1;
    std::string host_lines = four ? "asmi_dataoe" : "4'b0001";
    // In a shared run the flash names carry the module name, so that messages of flash0 in one
    // bench can be told from those of flash0 in another.
    std::string tag = shared ? module + "." : "";
    for (int i = 0; i < selects; ++i) {
        std::string n = std::to_string(i);
        flashes += "\tserial_flash_model #(.NAME(\"" + tag + "flash" + n + "\"), " + flash_model_parameters(c) +
                   ") flash" + n + " (.sclk(asmi_dclk), .ncs(asmi_scein[" + n + "]), .din(pins), .dout(flash_out[" +
                   n + "]), .oe(" + host_lines + "));\n";
    }
    // The three flashes share the pins, and the AND lets a line go low when one of them drives it
    // low. It works because an idle output reads 1.
    flashes += "\twire [3:0] from_flash = flash_out[0] & flash_out[1] & flash_out[2];\n";
    std::string from_flash = "from_flash";
    if (four && row.supports_dual_quad) {
        flashes += "\tgenvar line;\n\tgenerate for (line = 0; line < 4; line = line + 1) begin : pin\n"
                   "\t\tassign pins[line] = asmi_dataoe[line] ? asmi_sdoin[line] : " +
                   from_flash + "[line];\n\tend endgenerate\n\tassign asmi_dataout = pins;\n";
    } else if (four) {
        flashes += "\tassign pins = {asmi_sdoin[3:2], " + from_flash + "[1], asmi_sdoin[0]};\n"
                   "\tassign asmi_dataout = {2'b11, " + from_flash + "[1], 1'b1};\n";
    } else {
        flashes += "\tassign pins = {3'b111, asmi_sdoin};\n\tassign asmi_dataout = " + from_flash + "[1];\n";
    }
    // flash_out has three entries whatever the number of selects. The entries without a flash are
    // tied to ones, which leave the AND unchanged; undriven, they would make it unknown.
    for (int i = selects; i < 3; ++i)
        flashes += "\tassign flash_out[" + std::to_string(i) + "] = 4'hF;\n";

    std::string peek = "\tfunction [7:0] peek_selected(input [31:0] a);\n\t\tpeek_selected = ";
    // Expected bytes are read straight from the flash model that who names. Nothing in BENCH sets
    // who or sce after their start value 0, so on Semblor the body must change them together or
    // the bytes are compared with the wrong flash.
    peek += semblor ? "who == 0 ? flash0.peek(a) : who == 1 ? flash1.peek(a) : flash2.peek(a);\n"
                    : "flash0.peek(a);\n";
    peek += "\tendfunction\n";
    std::string pokes;
    // The flashes hold different bytes at equal addresses, so a read from the wrong one shows.
    // Address 1 gets 37 + 11 = 48 in flash 0, 112 in flash 1 and 176 in flash 2. As 37 is odd, the
    // 64 bytes of one flash also differ from each other in their low eight bits, which exposes a
    // wrong address.
    for (int i = 0; i < selects; ++i)
        pokes += "\t\t\tflash" + std::to_string(i) + ".poke(k, k * 37 + " + std::to_string(11 + i * 64) + ");\n";
    std::string bench = BENCH;
    bench = replaced(bench, "@MODULE@", module);
    bench = replaced(bench, "@TOP@", c.name);
    bench = replaced(bench, "@W@", std::to_string(w));
    bench = replaced(bench, "@SELECTS@", std::to_string(selects));
    bench = replaced(bench, "@LINES@", four ? "4" : "1");
    bench = replaced(bench, "@BYTE_CLOCKS@", std::to_string(byte_clocks));
    bench = replaced(bench, "@FAST@", c.fast ? "1" : "0");
    bench = replaced(bench, "@ADDR_BITS@", std::to_string(addr_bits));
    bench = replaced(bench, "@STROBE@", c.fast ? "fast_read" : "read");
    bench = replaced(bench, "@READ_ADDRESS@", c.read_address ? ", .read_address(read_address), .reset(reset)"
                                                              : ", .reset(reset)");
    // Without the port the wire read_address has no driver and would fail each comparison, so the
    // inserted 0 && turns the check off.
    bench = replaced(bench, "@CHECK_ADDRESS@", c.read_address ? "" : "0 &&");
    bench = replaced(bench, "@SCE@", semblor ? ", .sce(sce)" : "");
    bench = replaced(bench, "@EN4B@", port_4byte ? ", .en4b_addr(en4b), .ex4b_addr(ex4b)" : "");
    bench = replaced(bench, "@FLASHES@", flashes);
    bench = replaced(bench, "@POKES@", pokes);
    bench = replaced(bench, "@PEEK@", peek);
    // The body goes in after the placeholders above are filled, so their names in a body are left
    // as they stand. It goes in before the FAIL rewrite below, so the body's own FAIL messages get
    // the module name as well.
    bench = replaced(bench, "@BODY@", body);
    if (shared) {
        bench = replaced(bench, "$display(\"FAIL ", "$display(\"FAIL " + module + ": ");
        // $finish would end the whole simulation while other benches still run. Setting finished
        // stops only this bench's clock and tells the top module that it is through. It is set
        // after failures too; DONE with the module name appears only when there were none.
        bench = replaced(bench, "@END@", "\t\tif (failures == 0) $display(\"DONE " + module + "\");\n\t\tfinished = 1;");
    } else {
        bench = replaced(bench, "@END@", "\t\tif (failures == 0) $display(\"DONE\");\n\t\t$finish;");
    }
    return bench;
}

// Joins all sources of one simulation: cell models, the flash model, the generated designs and the
// bench. The designs must define the modules that the bench instantiates by configuration name.
std::vector<std::string> read_bench_files(const std::vector<std::string> &designs, const std::string &bench)
{
    std::vector<std::string> files = asmi_cell_models();
    files.push_back(std::string(SUITE_SOURCE_DIR) + "/tzl/tzl_mrvasmi_parallel/tests/models/serial_flash_model.v");
    files.insert(files.end(), designs.begin(), designs.end());
    files.push_back(bench);
    return files;
}

}  // namespace

// Runs one configuration with three-byte addressing only: port_4byte is false, so en4b and ex4b
// reach no port. A body that calls enter_4byte here would widen the expected reach without the
// module knowing.
hdl_testing::ToolResult run_read_bench(const READ_CONFIG &c, const std::string &design_file, const std::string &body,
                                       const std::string &workdir)
{
    std::string path = workdir + "/tb.v";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the simulator opens it. The directory must exist already, as a stream does not create
    // one.
    std::ofstream(path) << read_bench_module(c, "tb", false, false, body);
    return hdl_testing::run_icarus(read_bench_files({design_file}, path), "tb", workdir);
}

// Compiles all benches together and simulates them side by side, which saves a simulator start for
// each. The configuration names become module and instance names, so they must be valid Verilog
// names and differ from each other; two equal ones would define the same module twice.
hdl_testing::ToolResult run_read_benches(const std::vector<READ_BENCH_RUN> &runs, const std::string &workdir)
{
    std::string bench;
    std::string top = "module tb;\n";
    // Starts as a true constant so that every term can be added with a leading &&. Runs named a
    // and b give 1'b1 && a.finished && b.finished, and an empty list gives a wait that ends at
    // once.
    std::string all = "1'b1";
    std::vector<std::string> designs;
    for (const READ_BENCH_RUN &r : runs) {
        std::string module = std::string("tb_") + r.config.name;
        bench += read_bench_module(r.config, module, r.port_4byte, true, r.body);
        top += "\t" + module + " " + r.config.name + " ();\n";
        all += " && " + std::string(r.config.name) + ".finished";
        designs.push_back(r.design_file);
    }
    // The bare DONE line says that every bench has ended, not that it passed. The verdict of each
    // bench lies in its own DONE line, which bears the module name, and in its FAIL lines.
    top += "\tinitial begin\n\t\twait (" + all + ");\n\t\t$display(\"DONE\");\n\t\t$finish;\n\tend\nendmodule\n";
    std::string path = workdir + "/tb.v";
    std::ofstream(path) << bench << top;
    return hdl_testing::run_icarus(read_bench_files(designs, path), "tb", workdir);
}
