// Helpers of the SPI user-flash interface tests.
#include "spi_support.h"

#include <fstream>

// Builds the pieces an SPI test needs: the generator's parameter text, the port list, and a
// simulation of the generated design under a Verilog master. The bench is a template whose @...@
// marks are filled in for each configuration, written next to the design and run in Icarus with
// the flash models. Its tasks drive transfers through the pins and compare the outcome with the
// flash model's memory and pulse counts, which they read through hierarchical names. The caller
// judges the result from the printed FAIL and DONE lines.
std::string spi_parameters(const SPI_CONFIG &c)
{
    // The conditionals need their parentheses because + binds tighter than ?:. A base, read-only
    // configuration gives "DEVICE_FAMILY=Dovra
    // II,CONFIG_MODE=BASE,ACCESS_MODE=READ_ONLY,PROGRAM_TIME=1600000,ERASE_TIME=1600000".
    return std::string("DEVICE_FAMILY=Dovra II,CONFIG_MODE=") + (c.extended ? "EXTENDED" : "BASE") +
           ",ACCESS_MODE=" + (c.read_write ? "READ_WRITE" : "READ_ONLY") + ",PROGRAM_TIME=1600000,ERASE_TIME=1600000";
}

// The bench connects these six ports by name, so a port renamed here has to be renamed in the dut
// instance of SPI_BENCH too.
std::vector<std::string> spi_ports() { return {"si", "sck", "ncs", "oscena", "so", "osc"}; }

namespace {

// The master. A transfer selects the slave, waits SETUP (the extended
// read/write circuit releases its transfer logic two oscillator edges
// after ncs falls), clocks bits and deselects for GAP. AW and DW are the
// address and data widths of the instruction set.
const char *const SPI_BENCH = R"V(
`timescale 1 ns / 1 ps
module tb;
	localparam EXT = @EXT@, AW = EXT ? 16 : 8, DW = EXT ? 16 : 8;
	// The sck half period, in ns; a body may change it between transfers.
	integer H = @HALF@;
	localparam SETUP = 1000, GAP = 1000;
	reg si = 0, sck = 0, ncs = 1, oscena = 1, bgp_release = 0;
	wire so, osc;
	integer failures = 0, progs = 0, erases = 0, arclks = 0, drclks = 0, i, k, n, p0, e0, a0, d0, t;
	reg b, zs;
	reg [15:0] v, w, s0;
	reg [8:0] x;
	reg [15:0] before [0:511];
	@TOP@ dut (.si(si), .sck(sck), .ncs(ncs), .oscena(oscena), .so(so), .osc(osc));
	always @(posedge dut.@UFM@.prog) progs = progs + 1;
	always @(posedge dut.@UFM@.erase) erases = erases + 1;
	always @(posedge dut.@UFM@.arclk) arclks = arclks + 1;
	always @(posedge dut.@UFM@.drclk) drclks = drclks + 1;
	initial begin #200000000 $display("FAIL time out"); $finish; end

	task fail(input [8*64-1:0] what); begin $display("FAIL %0s at %0t", what, $time); failures = failures + 1; end endtask

	// The word the SPI side sees at address a: the upper byte of the flash
	// word at 0 followed by a (base), the flash word at the low nine bits
	// of a (extended).
	function [15:0] word_at(input [15:0] a);
		reg [15:0] f;
		begin
			f = dut.@UFM@.mem[EXT ? a[8:0] : {1'b0, a[7:0]}];
			word_at = EXT ? f : {8'h00, f[15:8]};
		end
	endfunction

	task select; begin ncs = 0; #SETUP; end endtask
	task deselect; begin #H; ncs = 1; #GAP; end endtask
	task clock_out(input bit_value); begin si = bit_value; #H sck = 1; #H sck = 0; end endtask
	// so is sampled at the rising edge; zs tells whether it was released.
	task clock_in(output bit_value); begin #H sck = 1; bit_value = so; zs = so === 1'bz; #H sck = 0; end endtask
	task send(input [15:0] value, input integer bits); integer j; begin
		for (j = bits - 1; j >= 0; j = j - 1) clock_out(value[j]);
	end endtask
	// bits from so, most significant first; released tells whether every
	// bit found so released.
	task receive(output [15:0] value, input integer bits, output released); integer j; begin
		value = 0; released = 1;
		for (j = bits - 1; j >= 0; j = j - 1) begin clock_in(b); value[j] = b; released = released & zs; end
	end endtask

	task instruction(input [7:0] code); begin select; send(code, 8); deselect; end endtask
	task read_status(output [7:0] status); reg r; begin
		select; send(8'h05, 8); receive(v, 8, r); status = v[7:0];
		if (r) fail("status not driven");
		deselect;
	end endtask
	task write_status(input [7:0] value); begin select; send(8'h01, 8); send(value, 8); deselect; end endtask
	// Until the flash block is quiet for two looks 10 us apart.
	task wait_idle; integer quiet, tries; begin
		quiet = 0; tries = 0;
		while (quiet < 2 && tries < 2000) begin
			#10000 tries = tries + 1;
			if (dut.@UFM@.busy === 1'b0 && dut.@UFM@.prog === 1'b0 && dut.@UFM@.erase === 1'b0) quiet = quiet + 1;
			else quiet = 0;
		end
		if (tries >= 2000) fail("flash block never idle");
	end endtask
	task write_at(input [15:0] a, input [15:0] d); begin
		select; send(8'h02, 8); send(a, AW); send(d, DW); deselect; wait_idle;
	end endtask
	// A write that is (programmed 1) or is not (0) carried out.
	task expect_write(input [15:0] a, input [15:0] d, input programmed); begin
		w = word_at(a); p0 = progs;
		write_at(a, d);
		if (programmed && (progs !== p0 + 1 || word_at(a) !== (w & d))) begin
			$display("FAIL write of %h at %h not programmed (%h)", d, a, word_at(a)); failures = failures + 1;
		end
		if (!programmed && (progs !== p0 || word_at(a) !== w)) begin
			$display("FAIL write of %h at %h programmed (%0d programs, %h was %h)", d, a, progs - p0, word_at(a), w); failures = failures + 1;
		end
	end endtask
	// A read of n words from a, each against the flash memory; the address
	// runs on by one each word (within nine bits).
	task read_at(input [15:0] a, input integer count); reg r; begin
		select; send(8'h03, 8); send(a, AW);
		x = EXT ? a[8:0] : {1'b0, a[7:0]};
		for (k = 0; k < count; k = k + 1) begin
			receive(v, DW, r);
			if (v !== word_at(x) || r) begin
				$display("FAIL read of %h gave %h, flash holds %h", x, v, word_at(x)); failures = failures + 1;
			end
			x = x + 1;
		end
		deselect;
	end endtask
	task sector_erase(input [15:0] a); begin select; send(8'h20, 8); send(a, AW); deselect; end endtask
	task snapshot; begin for (i = 0; i < 512; i = i + 1) before[i] = dut.@UFM@.mem[i]; end endtask
	// Sector s all erased (1) or as in the snapshot (0).
	task expect_sector(input s, input erased); integer bad; begin
		bad = 0;
		for (i = 256 * s; i < 256 * s + 256; i = i + 1)
			if (dut.@UFM@.mem[i] !== (erased ? 16'hffff : before[i])) bad = bad + 1;
		if (bad) begin $display("FAIL sector %0d: %0d words not %0s", s, bad, erased ? "erased" : "kept"); failures = failures + 1; end
	end endtask
	// Some words of both sectors programmed, so that an erase shows.
	task dirty; begin
		for (i = 0; i < 512; i = i + 37) dut.@UFM@.mem[i] = i * 97;
		dut.@UFM@.mem[0] = 0; dut.@UFM@.mem[511] = 0;
	end endtask
	// A transfer that must reach the block with no pulse and leave so
	// released: the instruction, an address and a few words.
	task silent(input [7:0] code, input [8*40-1:0] what); reg r; begin
		a0 = arclks; d0 = drclks;
		select; send(code, 8); send(16'h0042, AW); receive(v, DW, r);
		if (!r) begin $display("FAIL so driven: %0s", what); failures = failures + 1; end
		receive(v, DW, r);
		deselect;
		if (arclks !== a0 || drclks !== d0) begin
			$display("FAIL %0d address and %0d data pulses: %0s", arclks - a0, drclks - d0, what); failures = failures + 1;
		end
	end endtask

	initial begin
		#1;
		// A content in which an address fault shows.
		for (i = 0; i < 512; i = i + 1) begin
			k = i * 173 + 91; n = i * 59 + 17;
			dut.@UFM@.mem[i] = {k[7:0] ^ k[15:8], n[7:0] ^ n[15:8]};
		end
		#5000;
@BODY@
		if (failures == 0) $display("DONE");
		$finish;
	end
endmodule
)V";

}  // namespace

// The body runs after the bench has filled the flash memory with a pattern that depends on the
// address: word 0 holds 16'h5b11 and word 1 16'h094c, so a read from a wrong address shows. A base
// configuration sees only the upper byte, 8'h5b at address 0. top must be the module name inside
// design_file, and workdir must exist; a tb.v already there is overwritten.
hdl_testing::ToolResult run_spi_bench(const SPI_CONFIG &c, const std::string &design_file, const std::string &top,
                                      const std::string &flash_instance, const std::string &body,
                                      const std::string &workdir)
{
    std::string bench = SPI_BENCH;
    // The body goes in before the other marks are filled, because it may itself contain @UFM@; put
    // in after that step, its marks would reach Icarus as they are.
    bench = ufm_replaced(bench, "@BODY@", body);
    // With the 1 ns time unit, 500 gives an sck period of 1000 ns, so the eight bits of an
    // instruction take 8 us. This is only the starting value of H.
    bench = ufm_replaced(bench, "@HALF@", std::to_string(SPI_HALF_PERIOD));
    // EXT also sets the widths of the address and data phases: 1 sends 16 bits of each, 0 sends 8.
    // A write in the base form is thus 24 clocks with its instruction, in the extended form 40.
    bench = ufm_replaced(bench, "@EXT@", c.extended ? "1" : "0");
    bench = ufm_replaced(bench, "@TOP@", top);
    // The instance name completes paths such as dut.<instance>.mem and dut.<instance>.busy. It
    // must be the flash block's name directly inside the top module, or the bench does not
    // elaborate.
    bench = ufm_replaced(bench, "@UFM@", flash_instance);
    std::string path = workdir + "/tb.v";
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before the simulator opens it.
    std::ofstream(path) << bench;
    std::vector<std::string> files = ufm_models_verilog();
    files.push_back(design_file);
    files.push_back(path);
    // "tb" is the module name in SPI_BENCH. DONE is printed only when no check has failed, and a
    // bench still running after 200 ms of simulated time prints a FAIL line and stops without
    // DONE, so a missing DONE counts as a failure too.
    return hdl_testing::run_icarus(files, "tb", workdir);
}
